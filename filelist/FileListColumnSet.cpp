// The list's columns: registering and finding column infos, the shown
// columns and the header they make, the chooser's order and visibility, and
// the texts of the cell under a point.

#include "filelist/FileListViewCore.h"

#include "foundation/KelBasicFormat.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"

#include <algorithm>

// Returns the index of the info for this type and number. With AAdd, a missing info is appended
// with default values in its other fields, and the new index is returned. Without AAdd,
// FindColumnInfoIndex's not-found result is passed back.
std::int32_t TFileListViewCore::FindColumnInfo(TFileListViewColumnType AType, std::int32_t ANumber, bool AAdd)
{
    const std::int32_t index = FindColumnInfoIndex(AType, ANumber);
    if (index >= 0 || !AAdd)
        return index;
    TFileListViewColumnInfo info;
    info.ColumnType = AType;
    info.Number = ANumber;
    FColumnInfos.push_back(std::move(info));
    return static_cast<std::int32_t>(FColumnInfos.size() - 1);
}

std::int32_t TFileListViewCore::RegisterColumn(TFileListViewColumnType AType, std::int32_t ANumber,
                                               const std::string& ACaption, std::int32_t AWidth,
                                               std::int32_t AColumnData, TAlignment AAlignment,
                                               TFileListViewEditType AEditType, TFileListViewFormatType AFormatType,
                                               const TStrArray& ADropDownValues, bool ASelectable, bool AVisible)
{
    // Finds the info or appends it, then sets current and default values alike through
    // SetColumnInfo. Registering an existing column again therefore replaces its current width and
    // visibility too.
    const std::int32_t index = FindColumnInfo(AType, ANumber, true);
    auto& info = FColumnInfos[static_cast<std::size_t>(index)];
    const bool wasSelectable = info.Selectable;
    SetColumnInfo(index, ACaption, AWidth, AColumnData, AAlignment, AEditType, AFormatType, ADropDownValues,
                  ASelectable, AVisible);
    // Selectable columns are numbered in registration order, so the chooser
    // and the settings reset see each of them in a place of its own.
    if (ASelectable && !wasSelectable) {
        // The place is the count of the other selectable infos. For example, a fourth selectable
        // column gets place 3. A column that was already selectable keeps its earlier place.
        std::int32_t place = 0;
        for (std::size_t i = 0; i < FColumnInfos.size(); ++i)
            if (FColumnInfos[i].Selectable && static_cast<std::int32_t>(i) != index)
                ++place;
        info.DefaultPosition = place;
        info.Position = place;
    }
    return index;
}

bool TFileListViewCore::SetColumnInfo(std::int32_t AIndex, const std::string& ACaption, std::int32_t AWidth,
                                      std::int32_t AColumnData, TAlignment AAlignment,
                                      TFileListViewEditType AEditType, TFileListViewFormatType AFormatType,
                                      const TStrArray& ADropDownValues, bool ASelectable, bool AVisible)
{
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FColumnInfos.size())
        return false;
    auto& info = FColumnInfos[static_cast<std::size_t>(AIndex)];
    info.Alignment = AAlignment;
    info.Caption = ACaption;
    info.DefaultWidth = AWidth;
    info.Width = AWidth;
    info.DefaultVisible = AVisible;
    info.Visible = AVisible;
    info.ColumnData = AColumnData;
    info.Selectable = ASelectable;
    info.EditType = AEditType;
    info.FormatType = AFormatType;
    info.DropDownValues = ADropDownValues;
    return true;
}

void TFileListViewCore::SetVisibleColumns(const TFileListViewColumnTypeIndexRecArr& AColumns)
{
    TIntArray shown;
    shown.reserve(AColumns.size());
    // Each requested pair is found or registered on the spot, so an unknown pair becomes a new
    // column with default settings. Repeated pairs appear as repeated header columns.
    for (const auto& column : AColumns)
        shown.push_back(FindColumnInfo(column.ColumnType, column.Number, true));
    ShownColumns.swap(shown);
    UpdateColumns(true, true, true);
}

void TFileListViewCore::SetVisibleColumnTypes(const TFileListViewColumnTypeArr& ATypes)
{
    TFileListViewColumnTypeIndexRecArr columns;
    columns.reserve(ATypes.size());
    // In this type-only form, every column is requested with number 0.
    for (TFileListViewColumnType type : ATypes)
        columns.push_back({type, 0});
    SetVisibleColumns(columns);
}

void TFileListViewCore::SetVisibleColumnTypeList(TFileListViewColumnType A1, TFileListViewColumnType A2,
                                                 TFileListViewColumnType A3, TFileListViewColumnType A4,
                                                 TFileListViewColumnType A5, TFileListViewColumnType A6,
                                                 TFileListViewColumnType A7, TFileListViewColumnType A8,
                                                 TFileListViewColumnType A9)
{
    TFileListViewColumnTypeArr types;
    // flvColNone marks unused arguments and is dropped, so fewer than nine types may be passed.
    for (TFileListViewColumnType type : {A1, A2, A3, A4, A5, A6, A7, A8, A9})
        if (type != flvColNone)
            types.push_back(type);
    SetVisibleColumnTypes(types);
}

bool TFileListViewCore::GetColumnTypeAt(std::int32_t AHeaderIndex, TFileListViewColumnType& AType,
                                        std::int32_t& ANumber) const
{
    // The outputs are reset first, so on false they hold flvColNone and 0.
    AType = flvColNone;
    ANumber = 0;
    const TFileListViewColumnInfo* info = ShownColumnInfo(AHeaderIndex);
    if (!info)
        return false;
    AType = info->ColumnType;
    ANumber = info->Number;
    return true;
}

const TFileListViewColumnInfo* TFileListViewCore::ShownColumnInfo(std::int32_t AHeaderIndex) const
{
    if (AHeaderIndex < 0 || static_cast<std::size_t>(AHeaderIndex) >= ShownColumns.size())
        return nullptr;
    return RecordAt(FColumnInfos, ShownColumns[static_cast<std::size_t>(AHeaderIndex)]);
}

bool TFileListViewCore::IsColumnKindShown(TFileListViewColumnType AType) const
{
    // True when any header column has this type, whatever its number. Stored indexes outside
    // FColumnInfos are skipped.
    return std::any_of(ShownColumns.begin(), ShownColumns.end(), [&](std::int32_t AIndex) {
        return AIndex >= 0 && static_cast<std::size_t>(AIndex) < FColumnInfos.size() &&
               FColumnInfos[static_cast<std::size_t>(AIndex)].ColumnType == AType;
    });
}

void TFileListViewCore::UpdateColumns(bool ACaptions, bool AWidths, bool AStructure)
{
    // Under the header lock nothing is rebuilt, and checksum read-out is not restarted.
    if (HeaderLock)
        return;
    DoUpdateColumns(ACaptions, AWidths, AStructure);
    // The shown checksum columns decide which digests are made.
    if (ReadOutCheckSums)
        StartReadOutCheckSums(true);
}

// Scales the widths to fill the control less 25 pixels, keeping their proportions. Widths 100 and
// 300 in a 425-pixel control have 400 pixels of room and stay 100 and 300; in an 825-pixel control
// they become 200 and 600. Each width is floored, so the total can fall a few pixels short. If the
// sum or the room is not positive, the widths come back unchanged.
TIntArray TFileListViewCore::AutoSizeColumnWidths(const TIntArray& AWidths, std::int32_t AControlWidth)
{
    std::int64_t sum = 0;
    for (std::int32_t width : AWidths)
        sum += width;
    const std::int64_t room = static_cast<std::int64_t>(AControlWidth) - 25;
    if (sum <= 0 || room <= 0)
        return AWidths;
    // Integers: in floating point a width that is exactly whole can lose a pixel.
    TIntArray result;
    result.reserve(AWidths.size());
    for (std::int32_t width : AWidths) {
        const std::int64_t product = static_cast<std::int64_t>(width) * room;
        std::int64_t quotient = product / sum;
        if (product % sum != 0 && product < 0)
            --quotient; // floor for negative widths
        result.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(quotient, INT32_MIN, INT32_MAX)));
    }
    return result;
}

void TFileListViewCore::SetColumnAutoSize(bool AValue)
{
    // Only a real change triggers an update, and that update refreshes only the widths.
    if (ColumnAutoSize == AValue)
        return;
    ColumnAutoSize = AValue;
    UpdateColumns(false, true, false);
}

void TFileListViewCore::SetColumnSet(bool ARebuildHeader, bool ASetReadOutFlags,
                                     const TFileListViewColumnVisInfoArray& AVisInfo)
{
    // Rebuilds ColumnOrder and ShownColumns from the chooser's list. Each listed info takes its
    // list place as Position and takes its Visible flag; the visible ones form the header in that
    // order. An index out of range, or listed a second time, is skipped, and its first listing
    // wins.
    TIntArray order;
    TIntArray shown;
    std::vector<bool> placed(FColumnInfos.size(), false);
    for (const auto& element : AVisInfo) {
        if (element.Index < 0 || static_cast<std::size_t>(element.Index) >= FColumnInfos.size() ||
            placed[static_cast<std::size_t>(element.Index)])
            continue;
        auto& info = FColumnInfos[static_cast<std::size_t>(element.Index)];
        placed[static_cast<std::size_t>(element.Index)] = true;
        info.Visible = element.Visible;
        info.Position = static_cast<std::int32_t>(order.size());
        order.push_back(element.Index);
        if (element.Visible)
            shown.push_back(element.Index);
    }
    // A selectable column the chooser lost (a row deleted there) stays
    // selectable: hidden, at the end.
    for (std::size_t i = 0; i < FColumnInfos.size(); ++i) {
        auto& info = FColumnInfos[i];
        if (!info.Selectable || placed[i])
            continue;
        info.Visible = false;
        info.Position = static_cast<std::int32_t>(order.size());
        order.push_back(static_cast<std::int32_t>(i));
    }
    ColumnOrder.swap(order);
    ShownColumns.swap(shown);
    if (ARebuildHeader)
        UpdateColumns(true, true, true);
    // The read-out flags are derived from the columns, so this runs after the new lists are in
    // place.
    if (ASetReadOutFlags)
        SetReadOutFlagsFromColumns();
}

namespace {

// Puts each selectable info at its default or current position, then lists them in position order
// with the matching visibility. Positions outside the info count are left out. When two infos
// share a position, the one with the higher index takes it and the other is not listed.
void CollectVisInfo(const TFileListViewColumnInfos& AInfos, bool ADefault, TFileListViewColumnVisInfoArray& AVisInfo)
{
    std::vector<std::int32_t> slots(AInfos.size(), -1);
    for (std::size_t i = 0; i < AInfos.size(); ++i) {
        const auto& info = AInfos[i];
        const std::int32_t position = ADefault ? info.DefaultPosition : info.Position;
        if (info.Selectable && position >= 0 && static_cast<std::size_t>(position) < AInfos.size())
            slots[static_cast<std::size_t>(position)] = static_cast<std::int32_t>(i);
    }
    AVisInfo.clear();
    for (std::int32_t index : slots)
        if (index >= 0) {
            const auto& info = AInfos[static_cast<std::size_t>(index)];
            AVisInfo.push_back({index, ADefault ? info.DefaultVisible : info.Visible});
        }
}

} // namespace

void TFileListViewCore::GetColumnVisInfo(TFileListViewColumnVisInfoArray& AVisInfo) const
{
    CollectVisInfo(FColumnInfos, false, AVisInfo);
}

void TFileListViewCore::GetDefaultColumnVisInfo(TFileListViewColumnVisInfoArray& AVisInfo) const
{
    CollectVisInfo(FColumnInfos, true, AVisInfo);
}

void TFileListViewCore::StoreColumnWidths()
{
    // Copies the header's current widths into the shown infos, pairing header column i with
    // ShownColumns[i]. Extra entries on either side are ignored.
    const TIntArray widths = GetHeaderColumnWidths();
    for (std::size_t i = 0; i < widths.size() && i < ShownColumns.size(); ++i) {
        const std::int32_t index = ShownColumns[i];
        if (index >= 0 && static_cast<std::size_t>(index) < FColumnInfos.size())
            FColumnInfos[static_cast<std::size_t>(index)].Width = widths[i];
    }
}

void TFileListViewCore::SyncColumnVisibility()
{
    // Afterwards Visible is true only for infos listed in ShownColumns, so the flags match the
    // header's contents.
    for (auto& info : FColumnInfos)
        info.Visible = false;
    for (std::int32_t index : ShownColumns)
        if (index >= 0 && static_cast<std::size_t>(index) < FColumnInfos.size())
            FColumnInfos[static_cast<std::size_t>(index)].Visible = true;
}

void TFileListViewCore::SetExportColumnCaption(TFileListViewColumnType AType, std::string_view ACaption)
{
    // ColumnFormats is indexed by type, from 0 up to flvColMax inclusive; any other type is
    // ignored.
    if (AType >= 0 && AType <= flvColMax)
        ExportFormatInfo.ColumnFormats[static_cast<std::size_t>(AType)].Caption = std::string(ACaption);
}

// --- Cell info ---------------------------------------------------------------------

void TFileListViewCore::GetCellTextAt(std::int32_t AIndex, std::int32_t AHeaderIndex, std::string& AText)
{
    // AText starts empty and stays so for a header index with no column or an index outside
    // FItems; AIndex is an entry index. Unlike the cell texts, the date uses the FormatSettings
    // short date and long time patterns, and a custom integer shows its raw number. Any type not
    // listed gives a question mark.
    AText.clear();
    TFileListViewColumnType kind = flvColNone;
    std::int32_t number = 0;
    if (!GetColumnTypeAt(AHeaderIndex, kind, number) || AIndex < 0 || AIndex >= GetItemCount())
        return;
    const auto& item = FItems[static_cast<std::size_t>(AIndex)];
    const auto* audio = RecordAt(AudioInfos, item.AudioInfoIndex);
    switch (kind) {
    case flvColName: AText = item.FileName; break;
    case flvColExt: AText = item.FileExt; break;
    case flvColPath: AText = item.FilePath; break;
    case flvColType: AText = GetFileTypeName(item.TypeCategory, false); break;
    case flvColSize:
        // A folder shows the blank placeholder instead of a size.
        AText = item.IsFolder ? " "
                              : FileSizeToStr(item.Size, FileSizeType, FileSizeDecimalPlaces, FileSizeIncludeUnit, true);
        break;
    case flvColDate:
        AText = FormatDateTime(FormatSettings.ShortDateFormat + " " + FormatSettings.LongTimeFormat, item.Date);
        break;
    case flvColFolder: AText = GetFolderNameByLevel(item.FilePath, FolderColumnLevel); break;
    case flvColNumbering: AText = std::to_string(AIndex + 1); break;
    case flvColPathLength: AText = std::to_string(item.PathLength); break;
    case flvColFolderLevel: AText = std::to_string(item.FolderLevel); break;
    case flvColVolumeName:
        if (const auto* volume = RecordAt(VolumeInfos, item.VolumeInfoIndex))
            AText = volume->VolumeName;
        break;
    case flvColAudioArtist: AText = audio ? audio->Artist : ""; break;
    case flvColAudioTitle: AText = audio ? audio->Title : ""; break;
    case flvColAudioAlbum: AText = audio ? audio->Album : ""; break;
    case flvColAudioTrack: AText = audio ? audio->Track : ""; break;
    case flvColAudioYear: AText = audio ? audio->Year : ""; break;
    case flvColAudioGenre: AText = audio ? audio->Genre : ""; break;
    case flvColAudioComment: AText = audio ? audio->Comment : ""; break;
    case flvColStatus: AText = GetStatusText(item.Status); break;
    case flvColCustomStr:
        if (number >= 0 && static_cast<std::size_t>(number) < item.CustomStrColumns.size())
            AText = item.CustomStrColumns[static_cast<std::size_t>(number)];
        break;
    case flvColCustomInt:
        if (number >= 0 && static_cast<std::size_t>(number) < item.CustomIntColumns.size())
            AText = std::to_string(item.CustomIntColumns[static_cast<std::size_t>(number)]);
        break;
    default: AText = "?"; break;
    }
}

// Describes the cell at a view row and header column: the row's entry and ID, the column's data,
// type, edit and format settings, and its text. A row without an entry leaves those fields as
// default-constructed. A header index with no valid column returns before any column field or text
// is set.
void TFileListViewCore::FillCellInfo(std::int32_t ARow, std::int32_t AHeaderIndex, TFileListViewCellInfo& AInfo)
{
    AInfo = TFileListViewCellInfo();
    const std::int32_t entry = GetEntryIndexOfRow(ARow);
    if (entry >= 0) {
        AInfo.Row = ARow;
        AInfo.Index = entry;
        AInfo.ID = FItems[static_cast<std::size_t>(entry)].ID;
    }
    if (AHeaderIndex < 0 || static_cast<std::size_t>(AHeaderIndex) >= ShownColumns.size())
        return;
    const std::int32_t column = ShownColumns[static_cast<std::size_t>(AHeaderIndex)];
    if (column < 0 || static_cast<std::size_t>(column) >= FColumnInfos.size())
        return;
    const auto& info = FColumnInfos[static_cast<std::size_t>(column)];
    AInfo.HeaderIndex = AHeaderIndex;
    AInfo.ColumnIndex = column;
    AInfo.ColumnData = info.ColumnData;
    AInfo.ColumnType = info.ColumnType;
    AInfo.EditType = info.EditType;
    AInfo.FormatType = info.FormatType;
    // GetCellTextAt takes entry indexes, so the entry found above is passed, not the row.
    GetCellTextAt(AInfo.Index, AHeaderIndex, AInfo.Text);
}
