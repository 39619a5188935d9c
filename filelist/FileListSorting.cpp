// Sorting and rearranging of the list's entries. The entry array is the row
// order; records never move, so entries keep their record indexes.
#include "filelist/FileListParallel.h"
#include "filelist/FileListViewCore.h"

#include "foundation/KelErrors.h"

#include "foundation/KelBasicPaths.h"
#include "foundation/KelSortSlots.h"
#include "foundation/KelUnicode.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

enum TSortKeyKind { skNone, skText, skInt, skFloat };

TSortKeyKind SortKeyKindOf(TFileListViewColumnType AKind)
{
    switch (AKind) {
    case flvColName:
    case flvColExt:
    case flvColPath:
    case flvColFolder:
    case flvColVolumeName:
    case flvColAudioArtist:
    case flvColAudioTitle:
    case flvColAudioAlbum:
    case flvColAudioTrack:
    case flvColAudioYear:
    case flvColAudioGenre:
    case flvColAudioComment:
    case flvColDocumentAuthor:
    case flvColDocumentTitle:
    case flvColAttributeLink:
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512:
    case flvColCustomStr:
    case flvColCustomDynamicContent:
        return skText;
    case flvColDate:
    case flvColDateModified:
    case flvColDateAccessed:
    case flvColDateCreated:
    case flvColImageAspectRatio:
    case flvColAudioDuration:
    case flvColVideoAspectRatio:
    case flvColVideoDuration:
    case flvColVideoFPS:
    case flvColCombinedAspectRatio:
    case flvColCombinedDuration:
        return skFloat;
    case flvColNone:
    case flvColMax:
        return skNone;
    default:
        break;
    }
    return AKind > flvColNone && AKind < flvColMax ? skInt : skNone;
}

// A text key with its first eight bytes as a number, most significant first
// (missing bytes 0): most comparisons end there without reading the text.
struct TPrefixedText {
    TPrefixedText() = default;
    explicit TPrefixedText(const std::string& AText) : Text(&AText)
    {
        for (std::size_t i = 0; i < 8; ++i)
            Prefix = (Prefix << 8) | (i < AText.size() ? static_cast<unsigned char>(AText[i]) : 0u);
    }
    std::uint64_t Prefix = 0;
    const std::string* Text = nullptr;
};

// Orders as std::string::compare (bytes unsigned, a text before its
// longer continuations): where the prefixes differ, they differ at a byte
// both texts have, or where the shorter one has ended before a nonzero byte.
int ComparePrefixedTexts(const TPrefixedText& a, const TPrefixedText& b)
{
    if (a.Prefix != b.Prefix)
        return a.Prefix < b.Prefix ? -1 : 1;
    const int c = a.Text->compare(*b.Text);
    return (c > 0) - (c < 0);
}

template <typename T>
int CompareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

void TFileListViewCore::SortItems(TFileListViewColumnType AColumnType, std::int32_t ANumber, bool AAscending)
{
    if (FItems.size() < 2)
        return;
    const TSortKeyKind keyKind = SortKeyKindOf(AColumnType);
    if (keyKind == skNone)
        return;

    // Keys first: an exception from the dynamic-content handler leaves the order untouched.
    // They live here, not in the entries, so no entry carries a key between sorts.
    std::vector<std::string> textKeys(keyKind == skText ? FItems.size() : 0);
    std::vector<std::int64_t> intKeys(keyKind == skInt ? FItems.size() : 0);
    std::vector<double> floatKeys(keyKind == skFloat ? FItems.size() : 0);
    const auto makeKey = [&](std::size_t n) {
        std::string unusedText;
        std::int64_t unusedInt = 0;
        double unusedFloat = 0;
        TFileListViewItem& item = FItems[n];
        const auto* audio = RecordAt(AudioInfos, item.AudioInfoIndex);
        const auto* video = FoundRecordAt(VideoInfos, item.VideoInfoIndex);
        const auto* image = FoundRecordAt(ImageInfos, item.ImageInfoIndex);
        const auto* text = FoundRecordAt(TextInfos, item.TextInfoIndex);
        const auto* document = RecordAt(DocumentInfos, item.DocumentInfoIndex);
        const auto* attributes = RecordAt(AttributeInfos, item.AttributeInfoIndex);
        const auto* folder = RecordAt(FolderInfos, item.FolderInfoIndex);
        const auto* volume = RecordAt(VolumeInfos, item.VolumeInfoIndex);
        std::string& s = keyKind == skText ? textKeys[n] : unusedText;
        std::int64_t& k = keyKind == skInt ? intKeys[n] : unusedInt;
        double& f = keyKind == skFloat ? floatKeys[n] : unusedFloat;
        switch (AColumnType) {
        case flvColName: s = Utf8UpperCase(item.FileName); break;
        case flvColExt: s = Utf8UpperCase(item.FileExt); break;
        case flvColPath: s = Utf8UpperCase(item.FilePath); break;
        case flvColFolder: s = Utf8UpperCase(GetFolderNameByLevel(item.FilePath, FolderColumnLevel)); break;
        case flvColType: k = item.TypeCategory; break;
        case flvColSize: k = item.Size; break;
        case flvColDate: f = item.Date; break;
        case flvColDateModified: f = item.DateModified; break;
        case flvColDateAccessed: f = item.DateAccessed; break;
        case flvColDateCreated: f = item.DateCreated; break;
        case flvColNumbering: k = 0; break;
        case flvColPathLength: k = item.PathLength; break;
        case flvColFolderLevel: k = item.FolderLevel; break;
        case flvColStatus: k = item.Status; break;
        case flvColFileCountDirect: k = folder ? folder->FileCountDirect : 0; break;
        case flvColFolderCountDirect: k = folder ? folder->FolderCountDirect : 0; break;
        case flvColFileCountAll: k = folder ? folder->FileCountAll : 0; break;
        case flvColFolderCountAll: k = folder ? folder->FolderCountAll : 0; break;
        case flvColFolderDeepness: k = folder ? folder->Deepness : 0; break;
        case flvColVolumeName: s = volume ? volume->VolumeName.str() : std::string(); break;
        case flvColTextEncoding: k = text ? static_cast<std::int64_t>(text->Encoding) : -1; break;
        case flvColTextBOM: k = text ? (text->BOM ? 1 : 0) : -1; break;
        case flvColTextEncodingWithBOM:
            k = text ? static_cast<std::int64_t>(text->Encoding) * 10 + (text->BOM ? 1 : 0) : -1;
            break;
        case flvColTextLineBreakType: k = text ? static_cast<std::int64_t>(text->LineBreak) : -1; break;
        case flvColTextLineCount: k = text ? text->Lines : -1; break;
        case flvColTextCharCount: k = text ? text->Chars : -1; break;
        case flvColTextWordCount: k = text ? text->Words : -1; break;
        case flvColImageWidth: k = image ? image->Width : -1; break;
        case flvColImageHeight: k = image ? image->Height : -1; break;
        case flvColImageColorDepth: k = image ? image->ColorDepth : -1; break;
        case flvColImageResHoriz: k = image ? image->ResolutionHoriz : -1; break;
        case flvColImageResVert: k = image ? image->ResolutionVert : -1; break;
        case flvColImageImgCount: k = image ? image->ImageCount : -1; break;
        case flvColImageAspectRatio: f = image ? image->AspectRatio : 0; break;
        case flvColAudioArtist: s = audio ? audio->Artist : std::string(); break;
        case flvColAudioTitle: s = audio ? audio->Title : std::string(); break;
        case flvColAudioAlbum: s = audio ? audio->Album : std::string(); break;
        case flvColAudioTrack: s = audio ? audio->Track : std::string(); break;
        case flvColAudioYear: s = audio ? audio->Year : std::string(); break;
        case flvColAudioGenre: s = audio ? audio->Genre : std::string(); break;
        case flvColAudioComment: s = audio ? audio->Comment : std::string(); break;
        case flvColAudioDuration: f = audio ? audio->Duration : 0; break;
        case flvColAudioSampleRate: k = audio ? audio->SampleRate : 0; break;
        case flvColAudioBitRate: k = audio ? audio->BitRate : 0; break;
        case flvColAudioChannels: k = AudioChannelsFound(audio) ? audio->Channels : -1; break;
        case flvColVideoWidth: k = video ? video->Width : -1; break;
        case flvColVideoHeight: k = video ? video->Height : -1; break;
        case flvColVideoAspectRatio: f = video ? video->AspectRatio : 0; break;
        case flvColVideoDuration: f = video ? video->Duration : 0; break;
        case flvColVideoFPS: f = video ? video->FramesPerSecond : 0; break;
        case flvColDocumentAuthor: s = document ? document->Author : std::string(); break;
        case flvColDocumentTitle: s = document ? document->Title : std::string(); break;
        case flvColDocumentPageCount: k = DocumentPageCountFound(document) ? document->PageCount : -1; break;
        case flvColAttributeHidden: k = item.Hidden ? 1 : 0; break;
        case flvColAttributeReadOnly: k = item.ReadOnly ? 1 : 0; break;
        case flvColAttributeRating: k = attributes ? attributes->Rating : -1; break;
        case flvColAttributeLink: s = attributes ? attributes->Link.str() : std::string(); break;
        case flvColCheckSumMD5:
        case flvColCheckSumCRC32:
        case flvColCheckSumCRC32B:
        case flvColCheckSumSHA1:
        case flvColCheckSumSHA2_224:
        case flvColCheckSumSHA2_256:
        case flvColCheckSumSHA2_384:
        case flvColCheckSumSHA2_512:
            s = CheckSumInfos.Text(item.CheckSumInfoIndex, AColumnType - flvColCheckSumMD5);
            break;
        case flvColCombinedWidth: k = image ? image->Width : video ? video->Width : -1; break;
        case flvColCombinedHeight: k = image ? image->Height : video ? video->Height : -1; break;
        case flvColCombinedAspectRatio: f = image ? image->AspectRatio : video ? video->AspectRatio : 0; break;
        case flvColCombinedDuration:
            f = AudioDurationFound(audio) ? audio->Duration : video ? video->Duration : 0;
            break;
        case flvColCustomStr:
            s = ANumber >= 0 && static_cast<std::size_t>(ANumber) < item.CustomStrColumns.size()
                    ? Utf8UpperCase(item.CustomStrColumns[static_cast<std::size_t>(ANumber)])
                    : std::string();
            break;
        case flvColCustomInt:
            k = ANumber >= 0 && static_cast<std::size_t>(ANumber) < item.CustomIntColumns.size()
                    ? item.CustomIntColumns[static_cast<std::size_t>(ANumber)]
                    : 0;
            break;
        case flvColCustomDynamicContent:
            if (OnFetchDynamicColumnContent) {
                // The handler gets copies: it must not reach into the array it
                // could change. A handler that adds or removes entries ends the sort.
                const std::size_t count = FItems.size();
                const std::string path = item.FilePath;
                std::int32_t id = item.ID;
                std::string content;
                OnFetchDynamicColumnContent(*this, static_cast<std::int32_t>(n), ANumber, path, id, content);
                if (FItems.size() != count)
                    throw EUsageError("LIST CHANGED WHILE SORTING");
                item.ID = id;
                s = Utf8UpperCase(content);
            } else {
                s = "?";
            }
            break;
        case flvColNone:
        case flvColMax:
            break;
        }
    };
    if (AColumnType == flvColCustomDynamicContent) {
        // The handler is called on this thread, entry after entry.
        for (std::size_t n = 0; n < FItems.size(); ++n)
            makeKey(n);
    } else {
        // Every other key only reads its entry: made in parts side by side.
        RunInParts(FItems.size(), PartsFor(FItems.size(), RowsPerThread),
                   [&](std::size_t ABegin, std::size_t AEnd, std::size_t) {
                       for (std::size_t n = ABegin; n < AEnd; ++n)
                           makeKey(n);
                   });
    }

    const bool stable = SortStable;
    const auto count = FItems.size();
    if (stable)
        for (std::size_t n = 0; n < count; ++n)
            FItems[n].SortPosition = static_cast<std::int32_t>(n);

    std::vector<std::int32_t> order(count);
    const auto collect = [&](auto AKeyOf, const auto& ALess) {
        using TKey = decltype(AKeyOf(std::size_t{0}));
        std::vector<TSortSlot<TKey>> slots;
        slots.reserve(count);
        for (std::size_t n = 0; n < count; ++n)
            slots.push_back({AKeyOf(n), static_cast<std::int32_t>(n)});
        slots = SortSlots(std::move(slots), AAscending, stable, ALess);
        for (std::size_t n = 0; n < count; ++n)
            order[n] = slots[n].Index;
    };
    // A stable order is the order by key, equal keys by their index before:
    // one total order, which parts sorted side by side and merged give alike.
    const std::size_t parts = PartsFor(count, RowsPerThread);
    const auto collectStable = [&](auto AKeyOf, const auto& ACompare) {
        using TKey = decltype(AKeyOf(std::size_t{0}));
        std::vector<TSortSlot<TKey>> slots(count);
        RunInParts(count, parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t) {
            for (std::size_t n = ABegin; n < AEnd; ++n)
                slots[n] = {AKeyOf(n), static_cast<std::int32_t>(n)};
        });
        const int direction = AAscending ? 1 : -1;
        SortInParts(
            slots,
            [&](const TSortSlot<TKey>& a, const TSortSlot<TKey>& b) {
                const int c = ACompare(a.Key, b.Key) * direction;
                return c != 0 ? c < 0 : a.Index < b.Index;
            },
            parts);
        for (std::size_t n = 0; n < count; ++n)
            order[n] = slots[n].Index;
    };
    // On one thread the quicksort is the faster way to the same order. NaN
    // compares false both ways; the quicksort alone knows where it ends up.
    const bool noNaN = keyKind != skFloat ||
                       std::none_of(floatKeys.begin(), floatKeys.end(), [](double d) { return std::isnan(d); });
    if (stable && parts >= 2 && noNaN) {
        switch (keyKind) {
        case skText:
            collectStable([&](std::size_t n) { return TPrefixedText(textKeys[n]); },
                          [](const TPrefixedText& a, const TPrefixedText& b) { return ComparePrefixedTexts(a, b); });
            break;
        case skInt:
            collectStable([&](std::size_t n) { return intKeys[n]; },
                          [](std::int64_t a, std::int64_t b) { return CompareValues(a, b); });
            break;
        case skFloat:
            collectStable([&](std::size_t n) { return floatKeys[n]; },
                          [](double a, double b) { return CompareValues(a, b); });
            break;
        case skNone:
            return;
        }
    } else {
        switch (keyKind) {
        case skText:
            collect([&](std::size_t n) { return static_cast<const std::string*>(&textKeys[n]); }, TTextKeyLess());
            break;
        case skInt:
            collect([&](std::size_t n) { return intKeys[n]; }, [](std::int64_t a, std::int64_t b) { return a < b; });
            break;
        case skFloat:
            collect([&](std::size_t n) { return floatKeys[n]; }, [](double a, double b) { return a < b; });
            break;
        case skNone:
            return;
        }
    }

    ApplyOrderInPlace(FItems, order);
    RebuildDuplicateIndex();

    if (FilterOn) {
        try {
            ApplyFilter();
        } catch (...) {
            // The old indexes point at moved entries: show every entry rather than wrong ones.
            FilterOn = false;
            DoRowCountChanged(RowCount());
            throw;
        }
    } else {
        DoRowCountChanged(RowCount());
    }
    if (OnSortingDone)
        OnSortingDone(*this);
}

bool TFileListViewCore::SortByHeaderClick(std::int32_t AHeaderIndex)
{
    TFileListViewColumnType kind = flvColNone;
    std::int32_t number = 0;
    GetColumnTypeAt(AHeaderIndex, kind, number);
    if (kind == flvColNone || !AllowSortingColumnHeaders)
        return false;
    // One flag for the whole list: every click takes the other direction.
    const bool descending = SortDescendingNext;
    SortDescendingNext = !descending;
    SortItems(kind, number, !descending);
    return true;
}

void TFileListViewCore::HandleItemDrop(bool ASourceIsThisList, const TBooleanArray& ASelectedRows,
                                       std::int32_t ATargetRow)
{
    if (CanAcceptItemDrag(ASourceIsThisList))
        MoveSelectedItems(ASelectedRows, ATargetRow);
}

void TFileListViewCore::MoveSelectedItems(const TBooleanArray& ASelectedRows, std::int32_t ATargetRow)
{
    const auto count = static_cast<std::int32_t>(FItems.size());
    // Work on entry indexes: while the view filter is on, rows stand for the
    // entries listed in FilteredIndexes.
    std::vector<bool> selected(static_cast<std::size_t>(count), false);
    std::int32_t target = count;
    const auto rowCount = static_cast<std::int32_t>(ASelectedRows.size());
    for (std::int32_t row = 0; row < rowCount; ++row) {
        if (!ASelectedRows[static_cast<std::size_t>(row)])
            continue;
        const std::int32_t entry = FilterOn ? (static_cast<std::size_t>(row) < FilteredIndexes.size()
                                                   ? FilteredIndexes[static_cast<std::size_t>(row)]
                                                   : -1)
                                            : row;
        if (entry >= 0 && entry < count)
            selected[static_cast<std::size_t>(entry)] = true;
    }
    if (ATargetRow >= 0) {
        const std::int32_t entry = FilterOn ? (static_cast<std::size_t>(ATargetRow) < FilteredIndexes.size()
                                                   ? FilteredIndexes[static_cast<std::size_t>(ATargetRow)]
                                                   : -1)
                                            : ATargetRow;
        if (entry >= 0 && entry < count)
            target = entry;
    }

    BeginUpdate();
    TFileListViewItems packed;
    TFileListViewItems block;
    std::int32_t selectedBefore = 0;
    for (std::int32_t n = 0; n < count; ++n) {
        auto& item = FItems[static_cast<std::size_t>(n)];
        if (selected[static_cast<std::size_t>(n)]) {
            block.push_back(std::move(item));
            if (n < target)
                ++selectedBefore;
        } else {
            packed.push_back(std::move(item));
        }
    }
    std::size_t insertAt = packed.size();
    if (target < count) {
        const std::int32_t q = selectedBefore <= 1 ? target : target - selectedBefore + 1;
        // Rows dropped onto themselves near the end would reach past the list.
        insertAt = std::min(static_cast<std::size_t>(q), packed.size());
    }
    packed.insert(packed.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(block.begin()),
                  std::make_move_iterator(block.end()));
    FItems.swap(packed);
    RebuildDuplicateIndex();
    LastSelectedIndex = -1;

    if (FilterOn) {
        try {
            ApplyFilter();
        } catch (...) {
            FilterOn = false;
            DoRowCountChanged(RowCount());
            EndUpdate();
            throw;
        }
    } else {
        DoRowCountChanged(RowCount());
    }
    EndUpdate();
    if (OnRearrangingDone)
        OnRearrangingDone(*this);
}
