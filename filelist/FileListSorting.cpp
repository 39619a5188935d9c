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
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

enum TSortKeyKind { skNone, skText, skInt, skFloat };

TSortKeyKind SortKeyKindOf(TFileListViewColumnType AKind)
{
    if (CheckSumColumnSlot(AKind) >= 0)
        return skText;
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

// A text key as it is sorted: its first sixteen bytes as two numbers, most
// significant first (missing bytes 0), so most comparisons end without
// reading the text; its length up to 17 (17: longer); its entry. The bytes
// of a longer key past the sixteenth are kept aside, by entry.
struct TTextSlot {
    std::uint64_t Head;
    std::uint64_t Tail;
    std::int32_t Index;
    std::uint32_t ShortLength;
};
constexpr std::size_t kHeldKeyBytes = 16;

struct TKeyRest {
    const char* Bytes;
    std::size_t Size;
};

std::uint64_t WordOf(const unsigned char* ABytes)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i)
        word = (word << 8) | ABytes[i];
    return word;
}

// Orders as std::string::compare (bytes unsigned, a text before its longer
// continuations). Equal held bytes with a key of 16 bytes or fewer: the
// shorter key is the start of the other (the missing bytes count as 0 and
// the longer key's are 0 there too).
int CompareTextSlots(const TTextSlot& a, const TTextSlot& b, const TKeyRest* ARests)
{
    if (a.Head != b.Head)
        return a.Head < b.Head ? -1 : 1;
    if (a.Tail != b.Tail)
        return a.Tail < b.Tail ? -1 : 1;
    if (a.ShortLength <= kHeldKeyBytes || b.ShortLength <= kHeldKeyBytes)
        return a.ShortLength < b.ShortLength ? -1 : (a.ShortLength > b.ShortLength ? 1 : 0);
    const TKeyRest& ra = ARests[a.Index];
    const TKeyRest& rb = ARests[b.Index];
    const int c = std::string_view(ra.Bytes, ra.Size).compare(std::string_view(rb.Bytes, rb.Size));
    return (c > 0) - (c < 0);
}

// The bytes of long keys past the sixteenth, in blocks that never move; one
// store per part of the key making, so parts never share one.
class TKeyRests {
public:
    TKeyRest Add(std::string_view ABytes)
    {
        if (ABytes.size() > FLeft) {
            const std::size_t size = std::max(ABytes.size(), kBlockSize);
            FBlocks.push_back(std::unique_ptr<char[]>(new char[size]));
            FAt = FBlocks.back().get();
            FLeft = size;
        }
        std::memcpy(FAt, ABytes.data(), ABytes.size());
        const TKeyRest rest{FAt, ABytes.size()};
        FAt += ABytes.size();
        FLeft -= ABytes.size();
        return rest;
    }

private:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FAt = nullptr;
    std::size_t FLeft = 0;
};

TTextSlot MakeTextSlot(std::string_view AKey, std::size_t AIndex, TKeyRest* ARests, TKeyRests& AStore)
{
    unsigned char held[kHeldKeyBytes] = {};
    if (!AKey.empty())
        std::memcpy(held, AKey.data(), std::min(AKey.size(), kHeldKeyBytes));
    TTextSlot slot{WordOf(held), WordOf(held + 8), static_cast<std::int32_t>(AIndex),
                   static_cast<std::uint32_t>(std::min(AKey.size(), kHeldKeyBytes + 1))};
    if (AKey.size() > kHeldKeyBytes)
        ARests[AIndex] = AStore.Add(AKey.substr(kHeldKeyBytes));
    return slot;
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
    const std::size_t count = FItems.size();
    const bool stable = SortStable;
    const std::size_t parts = PartsFor(count, RowsPerThread);
    // Keys first: an exception from the dynamic-content handler leaves the order untouched.
    // They live here, not in the entries, so no entry carries a key between sorts.
    TLargeArray<TTextSlot> textSlots(keyKind == skText ? count : 0);
    // Only the entries of long keys are written and read.
    const std::unique_ptr<TKeyRest[]> rests(keyKind == skText ? new TKeyRest[count] : nullptr);
    TLargeArray<TSortSlot<std::int64_t>> intSlots(keyKind == skInt ? count : 0);
    TLargeArray<TSortSlot<double>> floatSlots(keyKind == skFloat ? count : 0);
    std::vector<TKeyRests> restStores(parts);
    const auto makeKey = [&](std::size_t n, std::string& AScratch, TKeyRests& AStore) {
        // Upper-cased texts are made in one buffer per part, not a string per entry.
        const auto upper = [&AScratch](std::string_view AText) {
            AScratch.clear();
            Utf8UpperCaseAppend(AScratch, AText);
            return std::string_view(AScratch);
        };
        std::string_view s;
        std::int64_t k = 0;
        double f = 0;
        TFileListViewItem& item = FItems[n];
        const auto* audio = RecordAt(AudioInfos, item.AudioInfoIndex);
        const auto* video = FoundRecordAt(VideoInfos, item.VideoInfoIndex);
        const auto* image = FoundRecordAt(ImageInfos, item.ImageInfoIndex);
        const auto* text = FoundRecordAt(TextInfos, item.TextInfoIndex);
        const auto* document = RecordAt(DocumentInfos, item.DocumentInfoIndex);
        const auto* attributes = RecordAt(AttributeInfos, item.AttributeInfoIndex);
        const auto* folder = RecordAt(FolderInfos, item.FolderInfoIndex);
        const auto* volume = RecordAt(VolumeInfos, item.VolumeInfoIndex);
        switch (AColumnType) {
        case flvColName: s = upper(item.FileName); break;
        case flvColExt: s = upper(item.FileExt); break;
        case flvColPath: s = upper(item.FilePath); break;
        case flvColFolder: s = upper(GetFolderNameByLevel(item.FilePath, FolderColumnLevel)); break;
        case flvColType: k = item.TypeCategory; break;
        case flvColSize: k = item.Size; break;
        case flvColDate: f = item.Date; break;
        case flvColDateModified: f = item.DateModified; break;
        case flvColDateAccessed: f = item.DateAccessed; break;
        case flvColDateCreated: f = DateCreatedFound(item) ? item.DateCreated : 0; break;
        case flvColNumbering: k = 0; break;
        case flvColPathLength: k = item.PathLength; break;
        case flvColFolderLevel: k = item.FolderLevel; break;
        case flvColStatus: k = item.Status; break;
        case flvColFileCountDirect: k = folder ? folder->FileCountDirect : 0; break;
        case flvColFolderCountDirect: k = folder ? folder->FolderCountDirect : 0; break;
        case flvColFileCountAll: k = folder ? folder->FileCountAll : 0; break;
        case flvColFolderCountAll: k = folder ? folder->FolderCountAll : 0; break;
        case flvColFolderDeepness: k = folder ? folder->Deepness : 0; break;
        case flvColVolumeName: s = volume ? volume->VolumeName.View() : std::string_view(); break;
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
        case flvColAudioArtist: s = audio ? std::string_view(audio->Artist) : std::string_view(); break;
        case flvColAudioTitle: s = audio ? std::string_view(audio->Title) : std::string_view(); break;
        case flvColAudioAlbum: s = audio ? std::string_view(audio->Album) : std::string_view(); break;
        case flvColAudioTrack: s = audio ? std::string_view(audio->Track) : std::string_view(); break;
        case flvColAudioYear: s = audio ? std::string_view(audio->Year) : std::string_view(); break;
        case flvColAudioGenre: s = audio ? std::string_view(audio->Genre) : std::string_view(); break;
        case flvColAudioComment: s = audio ? std::string_view(audio->Comment) : std::string_view(); break;
        case flvColAudioDuration: f = audio ? audio->Duration : 0; break;
        case flvColAudioSampleRate: k = audio ? audio->SampleRate : 0; break;
        case flvColAudioBitRate: k = audio ? audio->BitRate : 0; break;
        case flvColAudioChannels: k = AudioChannelsFound(audio) ? audio->Channels : -1; break;
        case flvColVideoWidth: k = video ? video->Width : -1; break;
        case flvColVideoHeight: k = video ? video->Height : -1; break;
        case flvColVideoAspectRatio: f = video ? video->AspectRatio : 0; break;
        case flvColVideoDuration: f = video ? video->Duration : 0; break;
        case flvColVideoFPS: f = video ? video->FramesPerSecond : 0; break;
        case flvColDocumentAuthor: s = document ? std::string_view(document->Author) : std::string_view(); break;
        case flvColDocumentTitle: s = document ? std::string_view(document->Title) : std::string_view(); break;
        case flvColDocumentPageCount: k = DocumentPageCountFound(document) ? document->PageCount : -1; break;
        case flvColAttributeHidden: k = item.Hidden ? 1 : 0; break;
        case flvColAttributeReadOnly: k = item.ReadOnly ? 1 : 0; break;
        case flvColAttributeRating: k = attributes ? attributes->Rating : -1; break;
        case flvColAttributeLink: s = attributes ? attributes->Link.View() : std::string_view(); break;
        case flvColCheckSumMD5:
        case flvColCheckSumCRC32:
        case flvColCheckSumCRC32B:
        case flvColCheckSumSHA1:
        case flvColCheckSumSHA2_224:
        case flvColCheckSumSHA2_256:
        case flvColCheckSumSHA2_384:
        case flvColCheckSumSHA2_512: {
            // The digest's bytes sort as its hexadecimal text does: each
            // byte is two digits, in the same order.
            const auto digest = CheckSumInfos.Digest(item.CheckSumInfoIndex, CheckSumColumnSlot(AColumnType));
            s = std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size());
            break;
        }
        case flvColCombinedWidth: k = image ? image->Width : video ? video->Width : -1; break;
        case flvColCombinedHeight: k = image ? image->Height : video ? video->Height : -1; break;
        case flvColCombinedAspectRatio: f = image ? image->AspectRatio : video ? video->AspectRatio : 0; break;
        case flvColCombinedDuration:
            f = AudioDurationFound(audio) ? audio->Duration : video ? video->Duration : 0;
            break;
        case flvColCustomStr:
            s = ANumber >= 0 && static_cast<std::size_t>(ANumber) < item.CustomStrColumns.size()
                    ? upper(item.CustomStrColumns[static_cast<std::size_t>(ANumber)])
                    : std::string_view();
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
                const std::string path = item.FilePath;
                std::int32_t id = item.ID;
                std::string content;
                OnFetchDynamicColumnContent(*this, static_cast<std::int32_t>(n), ANumber, path, id, content);
                if (FItems.size() != count)
                    throw EUsageError("LIST CHANGED WHILE SORTING");
                FItems[n].ID = id;
                s = upper(content);
            } else {
                s = "?";
            }
            break;
        case flvColNone:
        case flvColMax:
            break;
        }
        switch (keyKind) {
        case skText: textSlots[n] = MakeTextSlot(s, n, rests.get(), AStore); break;
        case skInt: intSlots[n] = {k, static_cast<std::int32_t>(n)}; break;
        case skFloat: floatSlots[n] = {f, static_cast<std::int32_t>(n)}; break;
        case skNone: break;
        }
    };
    if (AColumnType == flvColCustomDynamicContent) {
        // The handler is called on this thread, entry after entry.
        std::string scratch;
        for (std::size_t n = 0; n < count; ++n)
            makeKey(n, scratch, restStores[0]);
    } else {
        // Every other key only reads its entry: made in parts side by side.
        RunInParts(count, parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
            std::string scratch;
            for (std::size_t n = ABegin; n < AEnd; ++n)
                makeKey(n, scratch, restStores[APart]);
        });
    }

    // A stable order is the order by key, equal keys by their index before:
    // one total order, which parts sorted side by side and merged give alike,
    // and which a sort on one thread gives alike.
    const int direction = AAscending ? 1 : -1;
    const auto sortStable = [&](auto& ASlots, const auto& ACompare) {
        using TSlot = typename std::decay_t<decltype(ASlots)>::value_type;
        SortInParts(
            ASlots,
            [&](const TSlot& a, const TSlot& b) {
                const int c = ACompare(a, b) * direction;
                return c != 0 ? c < 0 : a.Index < b.Index;
            },
            parts);
    };
    const auto compareText = [&](const TTextSlot& a, const TTextSlot& b) {
        return CompareTextSlots(a, b, rests.get());
    };
    const auto compareKeys = [](const auto& a, const auto& b) { return CompareValues(a.Key, b.Key); };
    // NaN compares false both ways: the quicksort alone knows where it ends up.
    const bool noNaN = std::none_of(floatSlots.begin(), floatSlots.end(),
                                    [](const TSortSlot<double>& ASlot) { return std::isnan(ASlot.Key); });
    TLargeArray<std::int32_t> order(count);
    const auto takeOrder = [&](const auto& ASlots) {
        for (std::size_t n = 0; n < count; ++n)
            order[n] = ASlots[n].Index;
    };
    switch (keyKind) {
    case skText:
        if (stable) {
            sortStable(textSlots, compareText);
        } else {
            // Unstable: the order the quicksort leaves, so only its comparisons count.
            const auto self = [](const TTextSlot& ASlot) -> const TTextSlot& { return ASlot; };
            if (AAscending)
                QuickSortSlots(textSlots, 0, static_cast<std::int32_t>(count) - 1, self,
                               [&](const TTextSlot& a, const TTextSlot& b) { return compareText(a, b) < 0; });
            else
                QuickSortSlots(textSlots, 0, static_cast<std::int32_t>(count) - 1, self,
                               [&](const TTextSlot& a, const TTextSlot& b) { return compareText(b, a) < 0; });
        }
        takeOrder(textSlots);
        break;
    case skInt:
        if (stable)
            sortStable(intSlots, compareKeys);
        else
            intSlots = SortSlots(std::move(intSlots), AAscending, false,
                                 [](std::int64_t a, std::int64_t b) { return a < b; });
        takeOrder(intSlots);
        break;
    case skFloat:
        if (stable && noNaN)
            sortStable(floatSlots, compareKeys);
        else
            floatSlots = SortSlots(std::move(floatSlots), AAscending, stable, [](double a, double b) { return a < b; });
        takeOrder(floatSlots);
        break;
    case skNone:
        return;
    }
    // The keys are done with before the entries move.
    TLargeArray<TTextSlot>().swap(textSlots);
    TLargeArray<TSortSlot<std::int64_t>>().swap(intSlots);
    TLargeArray<TSortSlot<double>>().swap(floatSlots);
    restStores.clear();

    // Each entry's index before the sort is noted as it moves: no pass of its own.
    if (stable)
        ApplyOrderInPlace(FItems, order,
                          [](TFileListViewItem& AItem, std::size_t AFrom) {
                              AItem.SortPosition = static_cast<std::int32_t>(AFrom);
                          });
    else
        ApplyOrderInPlace(FItems, order);
    ++FOrderGeneration;
    // The entries stand in their new order: whoever shows them by number
    // hears of it however the rest ends, and the error follows.
    const std::exception_ptr error = RefreshAfterMove();
    if (OnSortingDone)
        OnSortingDone(*this);
    if (error)
        std::rethrow_exception(error);
}

std::exception_ptr TFileListViewCore::RefreshAfterMove()
{
    try {
        RebuildDuplicateIndex();
        if (!FilterOn) {
            DoRowCountChanged(RowCount());
            return {};
        }
        try {
            ApplyFilter();
        } catch (...) {
            // The old indexes point at moved entries: show every entry rather than wrong ones.
            FilterOn = false;
            DoRowCountChanged(RowCount());
            throw;
        }
    } catch (...) {
        return std::current_exception();
    }
    return {};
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

    // Room for all first: once an entry has left the array nothing may fail
    // before every entry is back in it.
    static_assert(std::is_nothrow_move_constructible_v<TFileListViewItem> &&
                  std::is_nothrow_move_assignable_v<TFileListViewItem>);
    TFileListViewItems packed;
    TFileListViewItems block;
    packed.reserve(static_cast<std::size_t>(count));
    block.reserve(static_cast<std::size_t>(std::count(selected.begin(), selected.end(), true)));
    BeginUpdate();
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
    ++FOrderGeneration;
    LastSelectedIndex = -1;
    // As after a sort: the notice follows however the rest ends.
    const std::exception_ptr error = RefreshAfterMove();
    EndUpdate();
    if (OnRearrangingDone)
        OnRearrangingDone(*this);
    if (error)
        std::rethrow_exception(error);
}
