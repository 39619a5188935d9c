/*
 * Holds the rows of an owner-data list view as plain data and implements the operations that need
 * no window: columns, items, cell texts, sorting, filtering, editing, deleting, dropping and
 * conversion to and from a 2D string array. Each item holds one string per text column and one
 * 64-bit integer per integer column, addressed by a column's index within its kind. FDisplayOrder
 * maps display positions to column descriptions. While filtering is on, a shown row is a position
 * in FFilteredIndexes, which ItemIndexOfRow translates to an item index. Changes reach the derived
 * widget through the virtual Do... hooks and reach owners through the On... callbacks.
 */
#include "controls/VirtualListViewCore.h"

#include "foundation/KelBasicFormat.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelSortSlots.h"
#include "foundation/KelUnicode.h"

#include <algorithm>

namespace {

// True for every text except the kNotGiven marker, which the defaulted parameters of AddItem
// carry.
bool IsGiven(std::string_view AText)
{
    return AText != TVirtualListViewCore::kNotGiven;
}

// Dynamic text columns keep their values in Strings too, so both kinds raise FStrColumnCount and
// both accept SetCellText.
bool IsTextKind(TVirtualListViewColumnType AType)
{
    return AType == vlvColCustomStr || AType == vlvColCustomStrDynamic;
}

// The low 32 bits as a signed number, as the narrow formats read a value.
std::int32_t Low32(std::int64_t AValue)
{
    // Going through uint64 and uint32 keeps the narrowing well defined: 4294967301 (2^32 + 5)
    // gives 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(AValue)));
}

// Picks the shown text of an integer cell by the column's FormatType. Option, time, file-date and
// leading-zero formats read only the low 32 bits, while byte sizes, percent and the default use
// the whole 64-bit value.
std::string IntDisplayText(const TVirtualListViewColumnInfo& AColumn, std::int64_t AValue)
{
    const std::int32_t low = Low32(AValue);
    switch (AColumn.FormatType) {
    case vlvFormatShowOption: return VirtualListViewOptionText(AColumn.Entries, low);
    case vlvFormatSecToHMS: return SecondsToHMS(low, ":");
    case vlvFormatSecToMSorHMS: return SecondsToDurationText(low, ":");
    case vlvFormatBytesToBestUnit: return FileSizeToBestUnitStr(AValue);
    case vlvFormatFileDate: return PackedFileDateToText(static_cast<std::uint32_t>(low));
    // Hundredths to percent: 1234 becomes 12.34, which is then formatted with two decimals and
    // gets the " %" suffix.
    case vlvFormat100To1Percent: return FormatNumber(static_cast<double>(AValue) / 100.0, 2, false) + " %";
    case vlvFormatLeadingZeros2: return PadLeft(std::to_string(low), '0', 2);
    case vlvFormatLeadingZeros3: return PadLeft(std::to_string(low), '0', 3);
    case vlvFormatLeadingZeros4: return PadLeft(std::to_string(low), '0', 4);
    case vlvFormatDefault:
    default: return std::to_string(AValue);
    }
}

// The value paired with a key in a text column's options, the key itself
// when no pair has it.
std::string OptionValueOfKey(const TVirtualListViewColumnInfo& AColumn, const std::string& AKey)
{
    // Options are filled only for vlvColCustomStr columns that were given entries (see AddColumn);
    // a key not found is shown unchanged.
    const std::int32_t index = AColumn.Options.IndexOfKey(AKey);
    return index >= 0 ? AColumn.Options.GetValueAt(index) : AKey;
}

bool TextFilterPasses(const TVirtualListViewFilterRec& AFilter, const std::string& AText)
{
    // Operation numbering follows TVirtualListViewFilterRec; any other number never passes.
    switch (AFilter.Operation) {
    case 0: return AText == AFilter.Text;
    case 1: return AText != AFilter.Text;
    // An empty text occurs nowhere: find("") would match every text.
    case 2: return !AFilter.Text.empty() && AText.find(AFilter.Text) != std::string::npos;
    // Compares over the filter's length: "Apple" begins with "App", while "Ap" fails against
    // "App". An empty filter text passes every text.
    case 3: return AText.compare(0, AFilter.Text.size(), AFilter.Text) == 0;
    default: return false;
    }
}

} // namespace

// With entries {"Low","High"}, 1 gives "High", while 2 and -1 give "2" and "-1".
std::string VirtualListViewOptionText(const TStrArray& AEntries, std::int32_t AValue)
{
    if (AValue >= 0 && static_cast<std::size_t>(AValue) < AEntries.size())
        return AEntries[static_cast<std::size_t>(AValue)];
    return std::to_string(AValue);
}

// --- columns ----------------------------------------------------------------

std::int32_t TVirtualListViewCore::AddColumn(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind,
                                             std::string_view ACaption, std::int32_t AWidth, std::int32_t AID,
                                             TAlignment AAlignment, TVirtualListViewEditType AEditType,
                                             TVirtualListViewFormatType AFormatType, const TStrArray& AEntries)
{
    // A negative index within the kind is rejected as well.
    if (AColumnType == vlvColNone || AIndexInKind < 0)
        return -1;
    // Looks for a description with the same kind and index. When one is found it is overwritten in
    // place rather than duplicated, although a display position is still appended below.
    std::size_t infoIndex = 0;
    while (infoIndex < FColumnInfos.size() &&
           !(FColumnInfos[infoIndex].ColumnType == AColumnType && FColumnInfos[infoIndex].Index == AIndexInKind))
        ++infoIndex;
    if (infoIndex == FColumnInfos.size())
        FColumnInfos.emplace_back();
    TVirtualListViewColumnInfo& info = FColumnInfos[infoIndex];
    info.ColumnType = AColumnType;
    info.ID = AID;
    info.Caption = std::string(ACaption);
    info.Index = AIndexInKind;
    info.Width = AWidth;
    info.Alignment = AAlignment;
    info.FormatType = AFormatType;
    info.EditType = AEditType;
    // An empty list clears the option texts. Entries are parsed only for vlvColCustomInt and
    // vlvColCustomStr, so a dynamic text column keeps the Entries its slot had.
    if (AEntries.empty()) {
        info.Entries.clear();
    } else if (AColumnType == vlvColCustomInt) {
        // Integer options are positional: the value v shows Entries[v].
        info.Entries = AEntries;
    } else if (AColumnType == vlvColCustomStr) {
        info.Options.Items.clear();
        info.Entries.clear();
        // Each entry is either "key=value", split at the first '=' with both sides trimmed by
        // kTrimCharSet, or a bare text that serves as both key and value. Entries receives the
        // values in order, for the drop-down lines.
        for (const auto& entry : AEntries) {
            const auto eq = entry.find('=');
            if (eq == std::string::npos) {
                info.Entries.push_back(entry);
                info.Options.Add(entry, entry);
            } else {
                const std::string key = TrimChars(std::string_view(entry).substr(0, eq), kTrimCharSet);
                const std::string value = TrimChars(std::string_view(entry).substr(eq + 1), kTrimCharSet);
                info.Entries.push_back(value);
                info.Options.Add(key, value);
            }
        }
    }
    // Every call appends a display position, so positions follow the order of the AddColumn calls.
    FDisplayOrder.push_back(static_cast<std::int32_t>(infoIndex));
    // Items need a slot for each index up to the highest one used. Adding a text column with index
    // 2 while FStrColumnCount is 1 raises the count to 3 and grows each existing item's Strings to
    // 3. The counts never shrink.
    const std::int32_t needed = AIndexInKind + 1;
    if (IsTextKind(AColumnType) && needed > FStrColumnCount) {
        FStrColumnCount = needed;
        for (auto& item : FItems)
            item.Strings.resize(static_cast<std::size_t>(needed));
    } else if (AColumnType == vlvColCustomInt && needed > FIntColumnCount) {
        FIntColumnCount = needed;
        for (auto& item : FItems)
            item.Ints.resize(static_cast<std::size_t>(needed), 0);
    }
    DoColumnsChanged();
    return static_cast<std::int32_t>(FDisplayOrder.size()) - 1;
}

void TVirtualListViewCore::SetColumnCaption(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind,
                                            std::string_view ACaption)
{
    // Only the first matching description changes. With no match, nothing happens and no hook
    // runs.
    for (auto& info : FColumnInfos) {
        if (info.ColumnType == AColumnType && info.Index == AIndexInKind) {
            info.Caption = std::string(ACaption);
            DoColumnsChanged();
            return;
        }
    }
}

bool TVirtualListViewCore::GetColumnAt(std::int32_t ADisplayPosition, TVirtualListViewColumnType& AColumnType,
                                       std::int32_t& AIndexInKind) const
{
    // Outputs vlvColNone and 0 for a missing position, so callers may test the type instead of the
    // result.
    const auto* info = ColumnAt(ADisplayPosition);
    AColumnType = info ? info->ColumnType : vlvColNone;
    AIndexInKind = info ? info->Index : 0;
    return info != nullptr;
}

const TVirtualListViewColumnInfo* TVirtualListViewCore::ColumnAt(std::int32_t ADisplayPosition) const
{
    if (ADisplayPosition < 0 || static_cast<std::size_t>(ADisplayPosition) >= FDisplayOrder.size())
        return nullptr;
    // FDisplayOrder holds indexes into FColumnInfos. The returned pointer lasts only until
    // AddColumn grows that vector.
    return &FColumnInfos[static_cast<std::size_t>(FDisplayOrder[static_cast<std::size_t>(ADisplayPosition)])];
}

// --- items ------------------------------------------------------------------

std::int32_t TVirtualListViewCore::AddItem(bool AChecked, std::int32_t AID, std::string_view AText1,
                                           std::string_view AText2, std::string_view AText3, std::string_view AText4,
                                           std::string_view AText5, std::string_view AText6)
{
    // The new item gets a slot for every existing column, with integers set to zero, so later code
    // can index it by a column's Index without growing it.
    TVirtualListViewItem item;
    item.ID = AID;
    item.Checked = AChecked;
    item.Strings.resize(static_cast<std::size_t>(FStrColumnCount));
    item.Ints.resize(static_cast<std::size_t>(FIntColumnCount), 0);
    // Texts go into Strings by storage index, not by display position. Texts beyond
    // FStrColumnCount are dropped, and the marker leaves the slot empty.
    const auto store = [&item](std::size_t AIndex, std::string_view AText) {
        if (IsGiven(AText) && AIndex < item.Strings.size())
            item.Strings[AIndex] = std::string(AText);
    };
    // Text 1 is always given: even the marker is stored as it came.
    if (!item.Strings.empty())
        item.Strings[0] = std::string(AText1);
    store(1, AText2);
    store(2, AText3);
    store(3, AText4);
    // Texts 5 and 6 are read only when text 4 was given.
    if (IsGiven(AText4)) {
        store(4, AText5);
        store(5, AText6);
    }
    FItems.push_back(std::move(item));
    // Under BeginUpdate, the row count is left for EndUpdate to publish. While filtering is on,
    // the new item is not in FFilteredIndexes until ApplyFilter runs, so it is not shown yet.
    if (!FUpdating)
        RefreshRowCount();
    return static_cast<std::int32_t>(FItems.size()) - 1;
}

void TVirtualListViewCore::ClearItems()
{
    FItems.clear();
    // With filtering off, the filtered indexes are left alone; SetFilterOn rebuilds them when
    // filtering is turned on again.
    if (FFilterOn)
        FFilteredIndexes.clear();
    RefreshRowCount();
}

void TVirtualListViewCore::DeleteAllItems()
{
    // The hooks run in this order: row count, selection, then OnDeletionDone.
    ClearItems();
    DoClearSelection();
    if (OnDeletionDone)
        OnDeletionDone(*this);
}

void TVirtualListViewCore::BeginUpdate()
{
    FUpdating = true;
}

// There is no nesting count: one EndUpdate ends any number of BeginUpdate calls and always
// publishes the row count.
void TVirtualListViewCore::EndUpdate()
{
    FUpdating = false;
    RefreshRowCount();
}

void TVirtualListViewCore::RefreshRowCount()
{
    // This is the one place that sets FRowCount; the widget learns of each change through
    // DoRowCountChanged.
    FRowCount = static_cast<std::int32_t>(FFilterOn ? FFilteredIndexes.size() : FItems.size());
    DoRowCountChanged(FRowCount);
}

void TVirtualListViewCore::SetItemLimit(std::int32_t AValue)
{
    // Only trims: items past the limit, at the end of the list, are dropped, and raising the limit
    // adds none. A negative value acts as 0, so setting 0 or less from another value removes all
    // items.
    if (AValue == FItemLimit)
        return;
    FItemLimit = AValue;
    const auto limit = static_cast<std::size_t>(std::max(AValue, 0));
    if (FItems.size() > limit) {
        FItems.resize(limit);
        // The filtered indexes may point past the shortened list, so they are rebuilt before the
        // count is taken.
        if (FFilterOn)
            ApplyFilter();
        RefreshRowCount();
    }
}

std::int32_t TVirtualListViewCore::ItemIndexOfRow(std::int32_t ARow) const
{
    // While filtering, a row inside FFilteredIndexes is translated: with indexes {2,5,7}, row 1 is
    // item 5. Otherwise the row is taken as the item index, and anything outside the items gives
    // -1.
    std::int32_t index = ARow;
    if (FFilterOn && ARow >= 0 && static_cast<std::size_t>(ARow) < FFilteredIndexes.size())
        index = FFilteredIndexes[static_cast<std::size_t>(ARow)];
    if (index < 0 || static_cast<std::size_t>(index) >= FItems.size())
        return -1;
    return index;
}

void TVirtualListViewCore::SelectItemEvent(std::int32_t ARow, bool ASelected)
{
    const std::int32_t index = ItemIndexOfRow(ARow);
    // Rows without an item raise no event. The handler receives the shown row and also the item
    // index with its ID.
    if (index >= 0 && OnSelectVirtualListItem)
        OnSelectVirtualListItem(*this, ARow, ASelected, index, FItems[static_cast<std::size_t>(index)].ID);
}

// --- cell texts -------------------------------------------------------------

std::string TVirtualListViewCore::GetCellText(std::int32_t AItemIndex, std::int32_t ADisplayPosition) const
{
    // Returns stored values unformatted, with integers as full 64-bit decimals as SaveToStrArray2D
    // writes them. CellInfoAt and the edit methods compare against this text.
    const auto* info = ColumnAt(ADisplayPosition);
    if (!info || AItemIndex < 0 || static_cast<std::size_t>(AItemIndex) >= FItems.size())
        return std::string();
    const auto& item = FItems[static_cast<std::size_t>(AItemIndex)];
    const auto index = static_cast<std::size_t>(info->Index);
    switch (info->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic: return index < item.Strings.size() ? item.Strings[index] : std::string();
    case vlvColCustomInt: return index < item.Ints.size() ? std::to_string(item.Ints[index]) : std::string();
    default: return "?";
    }
}

// Not const because the dynamic-content handler receives the item's ID by reference and may change
// the stored ID as well as the returned text.
std::string TVirtualListViewCore::GetDisplayText(std::int32_t AItemIndex, std::int32_t ADisplayPosition)
{
    const auto* info = ColumnAt(ADisplayPosition);
    if (!info || AItemIndex < 0 || static_cast<std::size_t>(AItemIndex) >= FItems.size())
        return std::string();
    auto& item = FItems[static_cast<std::size_t>(AItemIndex)];
    const auto index = static_cast<std::size_t>(info->Index);
    switch (info->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic: {
        // The stored string is the starting text, and the handler of a dynamic column may replace
        // it. The result is still mapped through the options when the format asks for it.
        std::string text = index < item.Strings.size() ? item.Strings[index] : std::string();
        if (info->ColumnType == vlvColCustomStrDynamic && OnFetchDynamicStrColumnContent)
            OnFetchDynamicStrColumnContent(*this, AItemIndex, info->Index, item.ID, text);
        return info->FormatType == vlvFormatShowOption ? OptionValueOfKey(*info, text) : text;
    }
    case vlvColCustomInt: return index < item.Ints.size() ? IntDisplayText(*info, item.Ints[index]) : std::string();
    // Unlike GetCellText, a vlvColNone column shows an empty text here.
    default: return std::string();
    }
}

bool TVirtualListViewCore::SetCellText(std::int32_t AItemIndex, std::int32_t ADisplayPosition, std::string_view AText)
{
    const auto* info = ColumnAt(ADisplayPosition);
    if (!info || AItemIndex < 0 || static_cast<std::size_t>(AItemIndex) >= FItems.size())
        return false;
    auto& item = FItems[static_cast<std::size_t>(AItemIndex)];
    const auto index = static_cast<std::size_t>(info->Index);
    // Text kinds store the text verbatim, including dynamic columns whose shown text comes from
    // the handler.
    if (IsTextKind(info->ColumnType) && index < item.Strings.size()) {
        item.Strings[index] = std::string(AText);
        return true;
    }
    if (info->ColumnType == vlvColCustomInt && index < item.Ints.size()) {
        // Integer cells accept only trimmed text that parses as a 32-bit number. On failure the
        // cell keeps its value and false is returned, so values outside 32 bits cannot be entered
        // through this method.
        std::int32_t value = 0;
        if (!TryStrToInt32(TrimChars(AText, kTrimCharSet), value))
            return false;
        item.Ints[index] = value;
        return true;
    }
    return false;
}

// --- sorting and filtering --------------------------------------------------

void TVirtualListViewCore::SortItems(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind,
                                     bool ADescending)
{
    // With fewer than two items or a negative index, nothing moves and OnSortingDone is not
    // raised.
    if (FItems.size() < 2 || AIndexInKind < 0)
        return;
    const auto column = static_cast<std::size_t>(AIndexInKind);
    const auto count = static_cast<std::int32_t>(FItems.size());
    TIntArray order;
    order.reserve(FItems.size());
    if (AColumnType == vlvColCustomStr) {
        // Keys travel inside the slots: comparing them never reaches into the items.
        std::vector<TSortSlot<std::string>> keyed;
        keyed.reserve(FItems.size());
        for (std::int32_t i = 0; i < count; ++i) {
            auto& item = FItems[static_cast<std::size_t>(i)];
            // With SortStable, Position records each item's index before this sort; without it,
            // Position keeps its old value.
            item.Position = SortStable ? i : item.Position;
            // The key is the UTF-8 upper-case form of the text, so case is ignored and the
            // uppercased keys are compared with std::string's operator<. An item without the
            // column sorts as an empty text.
            keyed.push_back({column < item.Strings.size() ? Utf8UpperCase(item.Strings[column]) : std::string(), i});
        }
        const auto less = [](const std::string& a, const std::string& b) { return a < b; };
        // The returned slot order becomes the new item order, and each slot's key is kept in the
        // item's SortText.
        for (auto& slot : SortSlots(std::move(keyed), !ADescending, SortStable, less)) {
            FItems[static_cast<std::size_t>(slot.Index)].SortText = std::move(slot.Key);
            order.push_back(slot.Index);
        }
    } else if (AColumnType == vlvColCustomInt) {
        std::vector<TSortSlot<std::int64_t>> keyed;
        keyed.reserve(FItems.size());
        for (std::int32_t i = 0; i < count; ++i) {
            auto& item = FItems[static_cast<std::size_t>(i)];
            // A missing integer column sorts as 0; SortInt keeps the key.
            item.SortInt = column < item.Ints.size() ? item.Ints[column] : 0;
            item.Position = SortStable ? i : item.Position;
            keyed.push_back({item.SortInt, i});
        }
        const auto less = [](std::int64_t a, std::int64_t b) { return a < b; };
        for (const auto& slot : SortSlots(std::move(keyed), !ADescending, SortStable, less))
            order.push_back(slot.Index);
    } else {
        return;
    }
    // order lists the old item indexes in their new sequence.
    ApplyOrderInPlace(FItems, order);
    // Filtered indexes point at item positions, which just changed, so they are rebuilt and the
    // row count is published; otherwise a repaint is enough. The selection is not cleared here.
    if (FFilterOn)
        ApplyFilter();
    else
        DoRepaint();
    if (OnSortingDone)
        OnSortingDone(*this);
}

void TVirtualListViewCore::SortAscending(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind)
{
    SortItems(AColumnType, AIndexInKind, false);
}

void TVirtualListViewCore::SortDescending(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind)
{
    SortItems(AColumnType, AIndexInKind, true);
}

void TVirtualListViewCore::ColumnClick(std::int32_t ADisplayPosition)
{
    // The selection is cleared on every header click, even when no sort follows.
    DoClearSelection();
    TVirtualListViewColumnType type = vlvColNone;
    std::int32_t index = 0;
    GetColumnAt(ADisplayPosition, type, index);
    if (type == vlvColNone || !AllowSortingColumnHeaders)
        return;
    // One flag serves all columns and flips on each sorting click. Clicking column A sorts it
    // ascending, and a following click on column B sorts B descending.
    if (FSortAscendingNext) {
        FSortAscendingNext = false;
        SortAscending(type, index);
    } else {
        FSortAscendingNext = true;
        SortDescending(type, index);
    }
}

void TVirtualListViewCore::SetFilterOn(bool AValue)
{
    if (AValue == FFilterOn)
        return;
    // Turning filtering off leaves FFilteredIndexes in place. ItemIndexOfRow and RefreshRowCount
    // read them only while FFilterOn is set.
    FFilterOn = AValue;
    if (AValue)
        ApplyFilter();
    else
        RefreshRowCount();
}

void TVirtualListViewCore::ApplyFilter()
{
    // Filters combine by OR: an item is listed as soon as one filter passes, and the break keeps
    // it from being listed twice. With an empty Filters list, no item passes. The indexes come out
    // ascending, which ApplyOrder relies on.
    FFilteredIndexes.clear();
    for (std::size_t n = 0; n < FItems.size(); ++n) {
        const auto& item = FItems[n];
        for (const auto& filter : Filters) {
            const auto index = static_cast<std::size_t>(filter.Index);
            bool passes = false;
            // A filter counts only when Kind and ColumnType agree (0 with vlvColCustomStr, 1 with
            // vlvColCustomInt) and the index exists in the item; dynamic text columns never pass.
            if (filter.Kind == 0 && filter.ColumnType == vlvColCustomStr && filter.Index >= 0 &&
                index < item.Strings.size())
                passes = TextFilterPasses(filter, item.Strings[index]);
            else if (filter.Kind == 1 && filter.ColumnType == vlvColCustomInt && filter.Index >= 0 &&
                     index < item.Ints.size())
                passes = (filter.Operation == 0 && item.Ints[index] == filter.Value) ||
                         (filter.Operation == 1 && item.Ints[index] != filter.Value);
            if (passes) {
                FFilteredIndexes.push_back(static_cast<std::int32_t>(n));
                break;
            }
        }
    }
    // The list is rebuilt even with filtering off, but the row count is published only when
    // filtering is on.
    if (FFilterOn)
        RefreshRowCount();
}

// --- editing ----------------------------------------------------------------

TVirtualListViewCellInfo TVirtualListViewCore::CellInfoAt(std::int32_t ARow, std::int32_t ADisplayPosition) const
{
    // Fills the fields in stages. A row without an item leaves all defaults, and a missing display
    // position leaves only the row and item fields filled. Text is the raw GetCellText value,
    // which StoreCellEdit later treats as the old content.
    TVirtualListViewCellInfo cell;
    const std::int32_t index = ItemIndexOfRow(ARow);
    if (index < 0)
        return cell;
    const auto& item = FItems[static_cast<std::size_t>(index)];
    cell.Row = ARow;
    cell.ItemIndex = index;
    cell.ItemID = item.ID;
    cell.ItemID2 = item.ID2;
    const auto* info = ColumnAt(ADisplayPosition);
    if (!info)
        return cell;
    cell.DisplayPosition = ADisplayPosition;
    cell.ColumnInfoIndex = FDisplayOrder[static_cast<std::size_t>(ADisplayPosition)];
    cell.ColumnID = info->ID;
    cell.ColumnType = info->ColumnType;
    cell.EditType = info->EditType;
    cell.FormatType = info->FormatType;
    cell.Text = GetCellText(index, ADisplayPosition);
    return cell;
}

bool TVirtualListViewCore::PrepareCellEdit(const TVirtualListViewCellInfo& ACellInfo, std::string& AStartText)
{
    const auto* info = ColumnAt(ACellInfo.DisplayPosition);
    // EditType is read from the cell info, not from the column description.
    if (!info || ACellInfo.EditType == vlvEditNone || ACellInfo.ItemIndex < 0 ||
        static_cast<std::size_t>(ACellInfo.ItemIndex) >= FItems.size())
        return false;
    const auto& item = FItems[static_cast<std::size_t>(ACellInfo.ItemIndex)];
    // Disabled items cannot be edited.
    if (!item.Enabled)
        return false;
    const std::int32_t itemID = item.ID;
    const std::string cellText = GetCellText(ACellInfo.ItemIndex, ACellInfo.DisplayPosition);
    std::string value = cellText;
    bool canChange = true;
    bool showEditInput = true;
    // The handler sees the raw cell text. It may replace it, veto with ACanChange, set the
    // not-given marker to cancel, or clear AShowEditInput to supply the new value itself.
    if (OnCellChangeInit)
        OnCellChangeInit(*this, ACellInfo, ACellInfo.ItemIndex, itemID, value, canChange, showEditInput);
    if (value == kNotGiven || !canChange)
        return false;
    if (!showEditInput) {
        // The owner took the input itself: only a new value changes the cell.
        if (value != cellText) {
            // OnCellChange may still veto. The cell then stays as it was, and neither the done
            // event nor a repaint follows.
            if (OnCellChange)
                OnCellChange(*this, ACellInfo, ACellInfo.ItemIndex, itemID, cellText, value, canChange);
            if (canChange) {
                SetCellText(ACellInfo.ItemIndex, ACellInfo.DisplayPosition, value);
                if (OnCellChangeDone)
                    OnCellChangeDone(*this);
                DoRepaint();
            }
        }
        // No editor is shown in this branch, whether the value changed or not.
        return false;
    }
    // The editor works with shown texts. An integer option cell starts with its entry text, and a
    // text option cell starts with the value its key maps to. An integer that fails to parse
    // becomes -1, which shows as "-1".
    if (info->FormatType == vlvFormatShowOption) {
        if (info->ColumnType == vlvColCustomInt) {
            std::int32_t n = -1;
            if (!TryStrToInt32(value, n))
                n = -1;
            AStartText = VirtualListViewOptionText(info->Entries, n);
        } else {
            AStartText = OptionValueOfKey(*info, value);
        }
    } else {
        AStartText = value;
    }
    return true;
}

void TVirtualListViewCore::StoreCellEdit(const TVirtualListViewCellInfo& ACellInfo, std::string_view AEditorText)
{
    const auto* info = ColumnAt(ACellInfo.DisplayPosition);
    if (!info || ACellInfo.ItemIndex < 0 || static_cast<std::size_t>(ACellInfo.ItemIndex) >= FItems.size())
        return;
    // The old content is the text captured when CellInfoAt ran, not a fresh read of the cell.
    const std::string old = ACellInfo.Text;
    std::string value(AEditorText);
    bool canChange = true;
    // Maps the shown text back to what is stored. For an integer column, entries {"Low","High"}
    // and editor text "High" store "1", and text not among the entries becomes the marker, so
    // nothing is stored. A text column stores the key whose value matches, with an empty fallback.
    if (info->FormatType == vlvFormatShowOption) {
        if (info->ColumnType == vlvColCustomInt) {
            const auto found = std::find(info->Entries.begin(), info->Entries.end(), value);
            value = found == info->Entries.end() ? std::string(kNotGiven)
                                                 : std::to_string(found - info->Entries.begin());
        } else {
            value = info->Options.GetKeyOfValue(value, "");
        }
    }
    if (value != kNotGiven && value != old) {
        if (OnCellChange)
            OnCellChange(*this, ACellInfo, ACellInfo.ItemIndex, FItems[static_cast<std::size_t>(ACellInfo.ItemIndex)].ID,
                         old, value, canChange);
        if (canChange)
            SetCellText(ACellInfo.ItemIndex, ACellInfo.DisplayPosition, value);
    }
    // OnCellChangeDone fires whenever no handler vetoed, including when the value was unchanged;
    // no repaint is requested here.
    if (canChange && OnCellChangeDone)
        OnCellChangeDone(*this);
}

bool TVirtualListViewCore::FindTabCell(std::int32_t ARow, std::int32_t ADisplayPosition, bool AForward,
                                       std::int32_t& ANewRow, std::int32_t& ANewPosition) const
{
    const auto columns = static_cast<std::int32_t>(FDisplayOrder.size());
    // Editability comes from the column descriptions only; the item's Enabled flag is not checked.
    // The lambda is called only for positions inside the columns.
    const auto editable = [this](std::int32_t APosition) { return ColumnAt(APosition)->EditType != vlvEditNone; };
    const std::int32_t step = AForward ? 1 : -1;
    std::int32_t position = ADisplayPosition + step;
    while (position >= 0 && position < columns && !editable(position))
        position += step;
    std::int32_t row = ARow;
    // Off the edge, the search moves one row and restarts from the first (or last) position. All
    // rows share the columns, so a failure there means no column is editable. With three columns
    // where 0 and 2 are editable, going forward from row 4, position 2 gives row 5, position 0.
    if (position < 0 || position >= columns) {
        row += step;
        // The bound is the shown row count, not the item count.
        if (row < 0 || row >= FRowCount || columns == 0)
            return false;
        position = AForward ? 0 : columns - 1;
        while (position >= 0 && position < columns && !editable(position))
            position += step;
        if (position < 0 || position >= columns)
            return false;
    }
    ANewRow = row;
    ANewPosition = position;
    return true;
}

// --- check boxes, deleting, rearranging ------------------------------------

bool TVirtualListViewCore::ToggleCheckedAtRow(std::int32_t ARow)
{
    // Rows without an item and disabled items are refused with false and raise no event. The event
    // carries the new state.
    const std::int32_t index = ItemIndexOfRow(ARow);
    if (index < 0)
        return false;
    auto& item = FItems[static_cast<std::size_t>(index)];
    if (!item.Enabled)
        return false;
    item.Checked = !item.Checked;
    if (OnCheckItem)
        OnCheckItem(*this, ARow, item.Checked, index, item.ID);
    DoRepaint();
    return true;
}

void TVirtualListViewCore::DeleteRows(const TIntArray& ASelectedRows)
{
    if (ASelectedRows.empty())
        return;
    // Shortcut: with no handler to ask and no filter, as many rows as items are taken as all of
    // them, and DeleteAllItems clears everything.
    if (!OnDeleteItem && !FFilterOn && ASelectedRows.size() == FItems.size()) {
        DeleteAllItems();
        return;
    }
    // Items are only marked while the handler is asked, so item indexes stay valid until the list
    // is rebuilt in one pass below.
    std::vector<bool> remove(FItems.size(), false);
    bool applyToAll = false;
    bool allAnswer = true;
    for (const std::int32_t row : ASelectedRows) {
        const std::int32_t index = ItemIndexOfRow(row);
        // Rows without an item are skipped without asking.
        if (index < 0)
            continue;
        bool canDelete = true;
        if (OnDeleteItem) {
            // Once the handler sets AApplyToAll, the answer it gave then is reused for the
            // remaining rows without asking again.
            if (applyToAll) {
                canDelete = allAnswer;
            } else {
                bool toAll = false;
                OnDeleteItem(*this, row, index, FItems[static_cast<std::size_t>(index)].ID, canDelete, toAll);
                if (toAll) {
                    applyToAll = true;
                    allAnswer = canDelete;
                }
            }
        }
        // A row listed twice is asked twice, and its last answer counts.
        remove[static_cast<std::size_t>(index)] = canDelete;
    }
    TVirtualListViewItems kept;
    kept.reserve(FItems.size());
    // Survivors keep their relative order.
    for (std::size_t n = 0; n < FItems.size(); ++n)
        if (!remove[n])
            kept.push_back(std::move(FItems[n]));
    FItems = std::move(kept);
    DoClearSelection();
    // The filtered indexes refer to old positions and are rebuilt. RefreshRowCount then publishes
    // the count even when filtering is off.
    if (FFilterOn)
        ApplyFilter();
    RefreshRowCount();
    if (OnDeletionDone)
        OnDeletionDone(*this);
}

void TVirtualListViewCore::DropRows(const TIntArray& ASelectedRows, std::int32_t ATargetRow)
{
    // A target past the rows means behind the last row.
    if (ATargetRow >= FRowCount)
        ATargetRow = -1;
    // Rows outside the shown range are ignored, and duplicates collapse into one flag.
    std::vector<bool> selected(static_cast<std::size_t>(FRowCount), false);
    for (const std::int32_t row : ASelectedRows)
        if (row >= 0 && row < FRowCount)
            selected[static_cast<std::size_t>(row)] = true;
    TIntArray rest;
    TIntArray block;
    // above counts the selected rows in front of the target. They leave rest, so the target's
    // place in rest moves up by that many.
    std::int32_t above = 0;
    for (std::int32_t row = 0; row < FRowCount; ++row) {
        if (selected[static_cast<std::size_t>(row)]) {
            block.push_back(row);
            if (ATargetRow >= 0 && row < ATargetRow)
                ++above;
        } else {
            rest.push_back(row);
        }
    }
    if (!block.empty()) {
        std::size_t insertAt = rest.size();
        if (ATargetRow >= 0)
            insertAt = std::min(rest.size(), static_cast<std::size_t>(above == 0 ? ATargetRow : ATargetRow - above + 1));
        rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(insertAt), block.begin(), block.end());
        ApplyOrder(rest);
    }
    // The selection is cleared and the events are raised even when nothing was selected.
    DoClearSelection();
    RefreshRowCount();
    if (OnRearrangingDone)
        OnRearrangingDone(*this);
}

// The new row k shows the item of old row ANewRowOrder[k]. While filtered,
// the shown items trade places among the slots they held; hidden items stay.
void TVirtualListViewCore::ApplyOrder(const TIntArray& ANewRowOrder)
{
    // ANewRowOrder must list each shown row once, as DropRows builds it. The item index of every
    // row is read before any item moves.
    TIntArray itemOfRow;
    for (std::int32_t row = 0; row < FRowCount; ++row)
        itemOfRow.push_back(ItemIndexOfRow(row));
    TVirtualListViewItems moved;
    moved.reserve(ANewRowOrder.size());
    for (const std::int32_t row : ANewRowOrder)
        moved.push_back(std::move(FItems[static_cast<std::size_t>(itemOfRow[static_cast<std::size_t>(row)])]));
    // Filtered slots are ascending item indexes, so row k goes to the k-th slot.
    for (std::size_t k = 0; k < moved.size(); ++k)
        FItems[static_cast<std::size_t>(itemOfRow[k])] = std::move(moved[k]);
    // The same passing items sit in the same slots, and ApplyFilter also republishes the row
    // count.
    if (FFilterOn)
        ApplyFilter();
}

// --- persistence ------------------------------------------------------------

void TVirtualListViewCore::SaveToStrArray2D(bool AWithIDs, bool AWithChecked, bool AWithHeader,
                                            TStrArray2D& AArray) const
{
    // Each row holds ID and ID2 when asked, then "1" or "0" for Checked, then all text slots and
    // all integer slots in storage order, independent of display order. All items are written,
    // whether filtered or not.
    const std::size_t leading = (AWithIDs ? 2 : 0) + (AWithChecked ? 1 : 0);
    const std::size_t width =
        leading + static_cast<std::size_t>(FStrColumnCount) + static_cast<std::size_t>(FIntColumnCount);
    AArray.clear();
    if (AWithHeader) {
        TStrArray header(width);
        // Header captions follow display order after empty leading cells. The width bound stops
        // captions that would run past the row, and unused cells stay empty.
        for (std::size_t p = 0; p < FDisplayOrder.size() && leading + p < width; ++p)
            header[leading + p] = FColumnInfos[static_cast<std::size_t>(FDisplayOrder[p])].Caption;
        AArray.push_back(std::move(header));
    }
    for (const auto& item : FItems) {
        TStrArray row;
        row.reserve(width);
        if (AWithIDs) {
            row.push_back(std::to_string(item.ID));
            row.push_back(std::to_string(item.ID2));
        }
        if (AWithChecked)
            row.push_back(item.Checked ? "1" : "0");
        for (const auto& text : item.Strings)
            row.push_back(text);
        for (const std::int64_t value : item.Ints)
            row.push_back(std::to_string(value));
        AArray.push_back(std::move(row));
    }
}

void TVirtualListViewCore::LoadFromStrArray2D(bool AWithIDs, bool AWithChecked, const TStrArray2D& AArray,
                                              bool AClearFirst)
{
    // Without clearing, loaded items are appended after the existing ones.
    if (AClearFirst)
        FItems.clear();
    const std::size_t width = static_cast<std::size_t>(FStrColumnCount) + static_cast<std::size_t>(FIntColumnCount) +
                              (AWithIDs ? 2 : 0) + (AWithChecked ? 1 : 0);
    const bool wasUpdating = FUpdating;
    // The caller's update state is restored after the loop.
    FUpdating = true;
    for (const auto& row : AArray) {
        // Rows shorter than the layout are skipped, and extra cells are ignored. No row is treated
        // as a header, so a header row of full width loads as an item.
        if (row.size() < width)
            continue;
        TVirtualListViewItem item;
        std::size_t cell = 0;
        if (AWithIDs) {
            // IDs that fail to parse become 0; Checked is true only for exactly "1".
            if (!TryStrToInt32(row[cell++], item.ID))
                item.ID = 0;
            if (!TryStrToInt32(row[cell++], item.ID2))
                item.ID2 = 0;
        }
        if (AWithChecked)
            item.Checked = row[cell++] == "1";
        for (std::int32_t i = 0; i < FStrColumnCount; ++i)
            item.Strings.push_back(row[cell++]);
        for (std::int32_t i = 0; i < FIntColumnCount; ++i) {
            // 64-bit: values that SaveToStrArray2D wrote must come back whole.
            std::int64_t value = 0;
            if (!TryStrToInt64(row[cell++], value))
                value = 0;
            item.Ints.push_back(value);
        }
        FItems.push_back(std::move(item));
    }
    FUpdating = wasUpdating;
    // ApplyFilter publishes the count itself when filtering is on. The plain refresh follows
    // unless an outer BeginUpdate is active.
    if (FFilterOn)
        ApplyFilter();
    if (!wasUpdating)
        RefreshRowCount();
}
