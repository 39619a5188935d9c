// The cell texts of the file list: made anew for every cell the view asks
// for, from the entry, its read-out records and the display options. No I/O,
// no locks; only a dynamic column's handler may do more.

#include "filelist/FileListCellFormats.h"
#include "filelist/FileListViewCore.h"

#include "foundation/KelBasicFormat.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelDateTime.h"
#include "readers/KelAudioInfoConsts.h"

namespace {

// Placeholder of a per-kind column whose entry has no record of that kind.
const std::string kNoRecord = " ";

// Returns the list's own yes and no captions, so these cells follow whatever texts the core holds.
std::string YesNo(bool AValue, const TFileListViewCore& AList)
{
    return AValue ? AList.YesText : AList.NoText;
}

} // namespace

// Ignores AType and returns the same marker text for every column type.
std::string TFileListViewCore::DefaultColumnTitleProvider(TFileListViewColumnType /*AType*/)
{
    return "NOT IMPLEMENTED";
}

// Maps a view row to an entry index. With the filter on, row r is FilteredIndexes[r]; with it off,
// row and entry are the same number. For example, row 2 with FilteredIndexes {0, 5, 9} gives 9 if
// FItems holds at least ten items, else -1. A negative row, or a row past the filtered list, also
// gives -1.
std::int32_t TFileListViewCore::GetEntryIndexOfRow(std::int32_t ARow) const
{
    if (ARow < 0)
        return -1;
    std::int32_t entry = ARow;
    if (FilterOn) {
        if (static_cast<std::size_t>(ARow) >= FilteredIndexes.size())
            return -1;
        entry = FilteredIndexes[static_cast<std::size_t>(ARow)];
    }
    // The final range check applies on both paths, so an entry number taken from FilteredIndexes
    // that lies outside FItems also gives -1.
    return entry >= 0 && entry < GetItemCount() ? entry : -1;
}

// Fills ATexts with one text per shown column, in header order. Each text comes through
// GetRowCellText, so it gets the same dynamic-column handling as a single cell. ATexts is cleared
// first, so it stays empty when false is returned (no entry for the row, or no shown columns).
bool TFileListViewCore::GetRowTexts(std::int32_t ARow, TStrArray& ATexts)
{
    ATexts.clear();
    const std::int32_t entry = GetEntryIndexOfRow(ARow);
    if (entry < 0 || ShownColumns.empty())
        return false;
    ATexts.reserve(ShownColumns.size());
    for (std::size_t i = 0; i < ShownColumns.size(); ++i)
        ATexts.push_back(GetRowCellText(ARow, static_cast<std::int32_t>(i)));
    return true;
}

// Resolves the row to its entry and the header column to its column info before building the text;
// if either one is missing, the result is an empty string.
std::string TFileListViewCore::GetRowCellText(std::int32_t ARow, std::int32_t AHeaderColumn)
{
    const std::int32_t entry = GetEntryIndexOfRow(ARow);
    const TFileListViewColumnInfo* column = ShownColumnInfo(AHeaderColumn);
    if (entry < 0 || !column)
        return std::string();
    // A dynamic column's handler runs the caller's code, which may change the
    // columns under the reference: it gets a copy.
    if (column->ColumnType == flvColCustomDynamicContent)
        return GetEntryCellText(entry, TFileListViewColumnInfo(*column));
    return GetEntryCellText(entry, *column);
}

// Builds one cell for entry AIndex, which is an index into FItems, not a view row. The records of
// every kind are looked up once, up front, and each case uses only the one it needs. A per-kind
// column shows kNoRecord where its pointer is null. Text, image and video go through
// FoundRecordAt, while the other kinds use RecordAt.
std::string TFileListViewCore::GetEntryCellText(std::int32_t AIndex, const TFileListViewColumnInfo& AColumn)
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return std::string();
    const TFileListViewItem& item = FItems[static_cast<std::size_t>(AIndex)];
    const auto* folder = RecordAt(FolderInfos, item.FolderInfoIndex);
    const auto* text = FoundRecordAt(TextInfos, item.TextInfoIndex);
    // An entry without a text record has texts of its own; a record that
    // holds nothing read shows blank cells.
    const bool textRecord = RecordAt(TextInfos, item.TextInfoIndex) != nullptr;
    // noText gives the blank placeholder when a text record exists but FoundRecordAt gave null. It
    // gives the passed default, such as BINARY or 0, when the entry has no text record at all.
    const auto noText = [textRecord](const char* AWithoutRecord) {
        return textRecord ? kNoRecord : std::string(AWithoutRecord);
    };
    const auto* image = FoundRecordAt(ImageInfos, item.ImageInfoIndex);
    const auto* audio = RecordAt(AudioInfos, item.AudioInfoIndex);
    const auto* video = FoundRecordAt(VideoInfos, item.VideoInfoIndex);
    const auto* document = RecordAt(DocumentInfos, item.DocumentInfoIndex);
    const auto* attribute = RecordAt(AttributeInfos, item.AttributeInfoIndex);

    switch (AColumn.ColumnType) {
    // --- The entry itself
    case flvColName: return item.FileName;
    case flvColExt: return item.FileExt;
    case flvColType: return GetFileTypeName(item.TypeCategory, false);
    case flvColSize: return FileSizeToStr(item.Size, FileSizeType, FileSizeDecimalPlaces, FileSizeIncludeUnit, true);
    case flvColDate: return FileDateToText(DateFormat, item.Date);
    case flvColPath: return item.FilePath;
    case flvColFolder: return GetFolderNameByLevel(item.FilePath, FolderColumnLevel);
    // The place among all entries, also while a view filter hides some.
    case flvColNumbering: return std::to_string(static_cast<std::int64_t>(AIndex) + 1);
    case flvColPathLength: return std::to_string(item.PathLength);
    case flvColFolderLevel: return std::to_string(item.FolderLevel);
    case flvColDateModified: return FileDateToText(DateFormat, item.DateModified);
    case flvColDateAccessed: return FileDateToText(DateFormat, item.DateAccessed);
    case flvColDateCreated:
        // The creation date is formatted only when DateCreatedFound accepts it for this item;
        // otherwise the cell shows the blank placeholder.
        return DateCreatedFound(item) ? FileDateToText(DateFormat, item.DateCreated) : kNoRecord;
    case flvColAttributeHidden: return YesNo(item.Hidden, *this);
    case flvColAttributeReadOnly: return YesNo(item.ReadOnly, *this);
    case flvColStatus: return GetStatusText(item.Status);

    // --- Folder figures and volume
    case flvColFileCountDirect: return folder ? std::to_string(folder->FileCountDirect) : kNoRecord;
    case flvColFolderCountDirect: return folder ? std::to_string(folder->FolderCountDirect) : kNoRecord;
    case flvColFileCountAll: return folder ? std::to_string(folder->FileCountAll) : kNoRecord;
    case flvColFolderCountAll: return folder ? std::to_string(folder->FolderCountAll) : kNoRecord;
    case flvColFolderDeepness: return folder ? std::to_string(folder->Deepness) : kNoRecord;
    case flvColVolumeName: {
        const auto* volume = RecordAt(VolumeInfos, item.VolumeInfoIndex);
        return volume ? volume->VolumeName.str() : kNoRecord;
    }

    // --- Text files
    case flvColTextEncoding:
        // With TextEncodingShowBOM set, this column shows the same BOM-aware label as
        // flvColTextEncodingWithBOM; otherwise it names only the code page.
        if (!text)
            return noText("BINARY");
        return TextEncodingShowBOM ? GetCodePageLabelBOM(static_cast<std::int32_t>(text->Encoding), text->BOM)
                                   : GetCodePageLabel(static_cast<std::int32_t>(text->Encoding));
    case flvColTextBOM: return text ? YesNo(text->BOM, *this) : noText("0");
    case flvColTextEncodingWithBOM:
        return text ? GetCodePageLabelBOM(static_cast<std::int32_t>(text->Encoding), text->BOM) : noText("BINARY");
    case flvColTextLineBreakType:
        return text ? GetLineBreakLabel(static_cast<std::int32_t>(text->LineBreak)) : noText("UNKNOWN");
    case flvColTextLineCount: return text ? std::to_string(text->Lines) : noText("0");
    case flvColTextCharCount: return text ? std::to_string(text->Chars) : noText("0");
    case flvColTextWordCount: return text ? std::to_string(text->Words) : noText("0");

    // --- Images
    case flvColImageWidth: return image ? std::to_string(image->Width) : kNoRecord;
    case flvColImageHeight: return image ? std::to_string(image->Height) : kNoRecord;
    case flvColImageAspectRatio:
        return image ? FormatAspectRatio(image->Width, image->Height, ImageAspectRatioFormat, true, ":") : kNoRecord;
    case flvColImageColorDepth:
        return image ? ColorDepthToText(image->ColorDepth, ImageColorDepthFormat, ImageColorDepthIncludeUnit,
                                        ColorsText)
                     : kNoRecord;
    case flvColImageResHoriz:
        return image ? ResolutionToText(image->ResolutionHoriz, image->Width, image->ResolutionUnit,
                                        ImageResHorizFormat, ImageResHorizIncludeUnit)
                     : kNoRecord;
    case flvColImageResVert:
        return image ? ResolutionToText(image->ResolutionVert, image->Height, image->ResolutionUnit,
                                        ImageResVertFormat, ImageResVertIncludeUnit)
                     : kNoRecord;
    case flvColImageImgCount: return image ? std::to_string(image->ImageCount) : kNoRecord;

    // --- Audio
    case flvColAudioArtist: return audio ? audio->Artist : kNoRecord;
    case flvColAudioTitle: return audio ? audio->Title : kNoRecord;
    case flvColAudioAlbum: return audio ? audio->Album : kNoRecord;
    case flvColAudioYear: return audio ? audio->Year : kNoRecord;
    case flvColAudioGenre: return audio ? audio->Genre : kNoRecord;
    case flvColAudioComment: return audio ? audio->Comment : kNoRecord;
    case flvColAudioTrack: return audio ? GetTrackNumberText(audio->Track, AudioTrackNumberOnly) : kNoRecord;
    // The Found tests receive the audio pointer as looked up, possibly null, and the value is read
    // only when they accept it. An audio record that lacks this one value therefore still shows
    // the placeholder.
    case flvColAudioDuration:
        return AudioDurationFound(audio) ? DurationToText(AudioDurationShowMilliseconds, ":", audio->Duration)
                                         : kNoRecord;
    case flvColAudioSampleRate:
        return AudioSampleRateFound(audio) ? GetSampleRateText(audio->SampleRate, AudioSampleRateIncludeUnit)
                                           : kNoRecord;
    case flvColAudioBitRate:
        return AudioBitRateFound(audio) ? GetBitRateText(audio->BitRate, AudioBitRateIncludeUnit) : kNoRecord;
    case flvColAudioChannels: {
        if (!AudioChannelsFound(audio))
            return kNoRecord;
        // GetAudioChannelsText fills an out string rather than returning one, so the text is
        // collected here first.
        std::string channels;
        GetAudioChannelsText(audio->Channels, channels);
        return channels;
    }

    // --- Video
    case flvColVideoWidth: return video ? std::to_string(video->Width) : kNoRecord;
    case flvColVideoHeight: return video ? std::to_string(video->Height) : kNoRecord;
    case flvColVideoAspectRatio:
        return video ? FormatAspectRatio(video->Width, video->Height, VideoAspectRatioFormat, true, ":") : kNoRecord;
    case flvColVideoDuration:
        return video ? DurationToText(VideoDurationShowMilliseconds, ":", video->Duration) : kNoRecord;
    case flvColVideoFPS: return video ? FramesPerSecondToText(video->FramesPerSecond) : kNoRecord;

    // --- Documents and attributes
    case flvColDocumentAuthor: return document ? document->Author : kNoRecord;
    case flvColDocumentTitle: return document ? document->Title : kNoRecord;
    case flvColDocumentPageCount:
        // Uses the same pattern as the audio values: the page count is read only after
        // DocumentPageCountFound accepts the possibly null document pointer.
        return DocumentPageCountFound(document) ? std::to_string(document->PageCount) : kNoRecord;
    case flvColAttributeRating: return attribute ? std::to_string(attribute->Rating) : kNoRecord;
    case flvColAttributeLink: return attribute ? attribute->Link.str() : kNoRecord;

    // --- One column for two kinds: the image (or audio) record first, else the video record
    case flvColCombinedWidth:
        // Width and height take the image record whenever it exists and fall back to video only
        // without one. An entry with both records therefore shows the image sizes.
        return image ? std::to_string(image->Width) : video ? std::to_string(video->Width) : kNoRecord;
    case flvColCombinedHeight:
        return image ? std::to_string(image->Height) : video ? std::to_string(video->Height) : kNoRecord;
    case flvColCombinedAspectRatio:
        if (image)
            return FormatAspectRatio(image->Width, image->Height, CombinedAspectRatioFormat, true, ":");
        if (video)
            return FormatAspectRatio(video->Width, video->Height, CombinedAspectRatioFormat, true, ":");
        return kNoRecord;
    case flvColCombinedDuration:
        // Duration prefers the audio record, but only when its duration was found. An audio record
        // without a duration falls through to the video record, and only then to the placeholder.
        if (AudioDurationFound(audio))
            return DurationToText(CombinedDurationShowMilliseconds, ":", audio->Duration);
        if (video)
            return DurationToText(CombinedDurationShowMilliseconds, ":", video->Duration);
        return kNoRecord;

    // --- Columns of the caller
    case flvColCustomStr:
        // Number picks one of the entry's own custom values. A number outside this entry's list
        // gives an empty cell, not the blank placeholder.
        if (AColumn.Number < 0 || static_cast<std::size_t>(AColumn.Number) >= item.CustomStrColumns.size())
            return std::string();
        return item.CustomStrColumns[static_cast<std::size_t>(AColumn.Number)];
    case flvColCustomInt:
        if (AColumn.Number < 0 || static_cast<std::size_t>(AColumn.Number) >= item.CustomIntColumns.size())
            return std::string();
        // The custom integer gets the list's file-size settings, so a column shown as bytes
        // matches the Size column's unit, decimals and unit text.
        return CustomIntToText(item.CustomIntColumns[static_cast<std::size_t>(AColumn.Number)], AColumn.FormatType,
                               AColumn.DropDownValues,
                               TFileListViewSizeFormat{FileSizeType, FileSizeDecimalPlaces, FileSizeIncludeUnit});
    case flvColCustomDynamicContent: {
        // Without a handler the cell shows a question mark.
        if (!OnFetchDynamicColumnContent)
            return "?";
        // The ID and path are copied out before the call, so the handler receives values that do
        // not depend on item while it runs. The ID goes in by reference and may come back changed.
        std::int32_t id = item.ID;
        const std::string path = item.FilePath;
        std::string content;
        OnFetchDynamicColumnContent(*this, AIndex, AColumn.Number, path, id, content);
        // The handler may have removed entries; its ID change goes only to an entry still there.
        if (AIndex < GetItemCount())
            FItems[static_cast<std::size_t>(AIndex)].ID = id;
        return content;
    }

    // flvColNone and flvColMax name no real column and give an empty cell.
    case flvColNone:
    case flvColMax: return std::string();
    // The checksums: empty until a digest is there.
    default: {
        // Every other type is looked up as a checksum column. A slot below zero gives an empty
        // cell; otherwise the cell is the digest's hex text, which is empty while no digest is
        // stored.
        const std::int32_t slot = CheckSumColumnSlot(AColumn.ColumnType);
        return slot >= 0 ? CheckSumInfos.Text(item.CheckSumInfoIndex, slot) : std::string();
    }
    }
}

// Handles a selection change for view row ARow. It maps the row to an entry the way
// GetEntryIndexOfRow does, then passes both row and entry to OnSelectFileListItem. A negative row
// clears LastSelectedIndex, and a row past the filtered list returns with it unchanged. An entry
// outside FItems is still stored in LastSelectedIndex, but the handler is not called.
void TFileListViewCore::HandleSelectItem(std::int32_t ARow, bool ASelected)
{
    if (ARow < 0) {
        LastSelectedIndex = -1;
        return;
    }
    std::int32_t entry = ARow;
    if (FilterOn) {
        if (static_cast<std::size_t>(ARow) >= FilteredIndexes.size())
            return;
        entry = FilteredIndexes[static_cast<std::size_t>(ARow)];
    }
    if (entry >= 0 && entry < GetItemCount() && OnSelectFileListItem) {
        const TFileListViewItem& item = FItems[static_cast<std::size_t>(entry)];
        // ID and path are copied so the handler gets values instead of references into FItems.
        const std::int32_t id = item.ID;
        const std::string path = item.FilePath;
        OnSelectFileListItem(*this, ARow, ASelected, entry, id, path);
    }
    LastSelectedIndex = entry;
}

// Short form that targets the column of this type with number 0, the number the type-only
// visibility calls use.
void TFileListViewCore::SetColumnCaption(TFileListViewColumnType AType, std::string_view ACaption)
{
    SetColumnCaption(AType, 0, ACaption);
}

// Changes the caption of the first column info whose type and number both match. When none
// matches, nothing happens; this never adds a column.
void TFileListViewCore::SetColumnCaption(TFileListViewColumnType AType, std::int32_t ANumber,
                                         std::string_view ACaption)
{
    for (auto& info : FColumnInfos) {
        if (info.ColumnType == AType && info.Number == ANumber) {
            info.Caption = std::string(ACaption);
            // Under the header lock the header is rebuilt once, at the end.
            if (!HeaderLock)
                DoColumnCaptionsChanged();
            return;
        }
    }
}

void TFileListViewCore::GetColumnTypeTitle(TFileListViewColumnType AType, std::string& ATitle) const
{
    // Without a provider, ATitle keeps whatever the caller put in it.
    if (ColumnTitleProvider)
        ATitle = ColumnTitleProvider(AType);
}
