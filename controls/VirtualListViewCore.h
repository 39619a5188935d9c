// TVirtualListViewCore: the data of the owner-data list view without a
// window: items with texts and 64-bit integers, typed column descriptions,
// the display order, cell texts, sorting, filtering, the edit protocol,
// deleting, dropping and the conversion to and from a TStrArray2D. The widget
// TVirtualListView derives from it and answers the Do... hooks; tests drive
// it directly. GUI thread only.
#pragma once

#include "foundation/KelArrayObjects.h"
#include "foundation/KelBasic.h"
#include "foundation/KelColors.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum TVirtualListViewColumnType : std::int32_t {
    vlvColNone = 0,
    vlvColCustomStr = 1,
    vlvColCustomInt = 2,
    vlvColCustomStrDynamic = 3,
};

enum TVirtualListViewFormatType : std::int32_t {
    vlvFormatDefault = 0,
    vlvFormatShowOption = 1,
    vlvFormatSecToHMS = 2,
    vlvFormatSecToMSorHMS = 3,
    vlvFormatBytesToBestUnit = 4,
    vlvFormatFileDate = 5,
    vlvFormat100To1Percent = 6,
    vlvFormatLeadingZeros2 = 7,
    vlvFormatLeadingZeros3 = 8,
    vlvFormatLeadingZeros4 = 9,
};

enum TVirtualListViewEditType : std::int32_t {
    vlvEditNone = 0,
    vlvEditText = 1,
    vlvEditDropDown = 2,
    vlvEditDropDownList = 3,
};

struct TVirtualListViewColumnInfo {
    std::int32_t ID = 0;
    TVirtualListViewColumnType ColumnType = vlvColNone;
    std::string Caption;
    std::int32_t Index = 0; // within its kind: position in Strings or Ints
    std::int32_t Width = 0;
    TAlignment Alignment = taLeftJustify;
    TVirtualListViewFormatType FormatType = vlvFormatDefault;
    TVirtualListViewEditType EditType = vlvEditNone;
    TStrArray Entries;         // option texts: drop-down lines and vlvFormatShowOption texts
    TKeyValueArrayObj Options; // key=value entries of a text column
};
using TVirtualListViewColumnInfos = std::vector<TVirtualListViewColumnInfo>;

// Font styles of a row, as bits.
enum TVirtualListViewFontStyle : std::uint8_t {
    vlvFontBold = 1,
    vlvFontItalic = 2,
    vlvFontUnderline = 4,
    vlvFontStrikeOut = 8,
};

struct TVirtualListViewItem {
    std::int32_t ImageIndex = -1;
    std::int32_t ID = 0;
    std::int32_t ID2 = 0;
    TStrArray Strings;
    TInt64Array Ints;
    std::string SortText;
    std::int64_t SortInt = 0;
    TColor FontColor = clBlack;
    TColor BackColor = clWhite; // stored, never read
    std::uint8_t FontStyle = 0;          // TVirtualListViewFontStyle bits
    std::int32_t Position = 0;
    bool Enabled = true;
    bool Checked = false;
};
using TVirtualListViewItems = std::vector<TVirtualListViewItem>;

// One cell as the editing events see it. Row is the shown row (-1: none),
// standing for the platform list item.
struct TVirtualListViewCellInfo {
    std::int32_t ItemID = -1;
    std::int32_t ColumnID = -1;
    std::int32_t ItemID2 = 0;
    std::int32_t ItemIndex = -1;
    std::int32_t DisplayPosition = -1;
    std::int32_t ColumnInfoIndex = -1;
    std::int32_t Row = -1;
    TVirtualListViewColumnType ColumnType = vlvColNone;
    TVirtualListViewEditType EditType = vlvEditNone;
    TVirtualListViewFormatType FormatType = vlvFormatDefault;
    std::string Text;
};

struct TVirtualListViewFilterRec {
    TVirtualListViewColumnType ColumnType = vlvColNone;
    std::int32_t Index = 0;
    std::string Text;
    std::int32_t Value = 0;
    std::int32_t Operation = 0; // text: 0 equal, 1 not equal, 2 contains, 3 begins with; number: 0 equal, 1 not equal
    std::int32_t Reserved = 0;
    std::int32_t Kind = 0;      // 0 text filter, 1 number filter
};
using TVirtualListViewFilterArray = std::vector<TVirtualListViewFilterRec>;

class TVirtualListViewCore;

using TVirtualListViewNotifyProc = std::function<void(TVirtualListViewCore& ASender)>;
// ARow is the shown row (the platform list item).
using TVirtualListViewSelectItemProc = std::function<void(TVirtualListViewCore& ASender, std::int32_t ARow,
                                                          bool ASelected, std::int32_t AIndex, std::int32_t AID)>;
using TVirtualListViewCheckItemProc = std::function<void(TVirtualListViewCore& ASender, std::int32_t ARow,
                                                         bool AChecked, std::int32_t AIndex, std::int32_t AID)>;
using TVirtualListViewCellChangeInitProc =
    std::function<void(TVirtualListViewCore& ASender, const TVirtualListViewCellInfo& ACellInfo, std::int32_t AIndex,
                       std::int32_t AID, std::string& AValue, bool& ACanChange, bool& AShowEditInput)>;
using TVirtualListViewCellChangeProc =
    std::function<void(TVirtualListViewCore& ASender, const TVirtualListViewCellInfo& ACellInfo, std::int32_t AIndex,
                       std::int32_t AID, const std::string& AOldContent, const std::string& ANewContent,
                       bool& ACanChange)>;
using TVirtualListViewDeleteItemProc =
    std::function<void(TVirtualListViewCore& ASender, std::int32_t ARow, std::int32_t AIndex, std::int32_t AID,
                       bool& ACanDelete, bool& AApplyToAll)>;
using TVirtualListViewFetchDynamicStrColumnContentProc =
    std::function<void(TVirtualListViewCore& ASender, std::int32_t AItemIndex, std::int32_t AStrColumnIndex,
                       std::int32_t& AID, std::string& AContent)>;
using TVirtualListViewAddingDoneProc =
    std::function<void(TVirtualListViewCore& ASender, const TIntArray& ARecentlyAddedItems)>;
using TVirtualListViewReplacingDoneProc =
    std::function<void(TVirtualListViewCore& ASender, std::int32_t AItemIndexReplaced)>;

class TVirtualListViewCore {
public:
    TVirtualListViewCore() = default;
    virtual ~TVirtualListViewCore() = default;
    TVirtualListViewCore(const TVirtualListViewCore&) = delete;
    TVirtualListViewCore& operator=(const TVirtualListViewCore&) = delete;

    // --- settings (plain stores unless a setter says otherwise)
    bool AllowDublicates = false; // never consulted
    bool AllowDelKey = true;
    bool AllowSortingColumnHeaders = true;
    bool CheckboxViaRow = false;
    bool DefaultDraw = false;
    bool SortStable = true;
    // No operation of the view adds filters; owners fill the list and call ApplyFilter.
    TVirtualListViewFilterArray Filters;

    // --- events
    TVirtualListViewSelectItemProc OnSelectVirtualListItem;
    TVirtualListViewCheckItemProc OnCheckItem;
    TVirtualListViewCellChangeInitProc OnCellChangeInit;
    TVirtualListViewCellChangeProc OnCellChange;
    TVirtualListViewNotifyProc OnCellChangeDone;
    TVirtualListViewDeleteItemProc OnDeleteItem;
    TVirtualListViewNotifyProc OnDeletionDone;
    TVirtualListViewNotifyProc OnRearrangingDone;
    TVirtualListViewNotifyProc OnSortingDone;
    TVirtualListViewFetchDynamicStrColumnContentProc OnFetchDynamicStrColumnContent;
    TVirtualListViewNotifyProc OnCopy;
    TVirtualListViewNotifyProc OnPaste;
    TVirtualListViewAddingDoneProc OnAddingDone;         // declared; never raised
    TVirtualListViewReplacingDoneProc OnReplacingDone;   // declared; never raised

    // --- columns
    // Returns the new display position, -1 for vlvColNone.
    std::int32_t AddColumn(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind,
                           std::string_view ACaption, std::int32_t AWidth, std::int32_t AID,
                           TAlignment AAlignment = taLeftJustify, TVirtualListViewEditType AEditType = vlvEditNone,
                           TVirtualListViewFormatType AFormatType = vlvFormatDefault,
                           const TStrArray& AEntries = {});
    void SetColumnCaption(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind, std::string_view ACaption);
    const TVirtualListViewColumnInfos& ColumnInfos() const { return FColumnInfos; }
    // Display position -> index into ColumnInfos.
    const TIntArray& DisplayOrder() const { return FDisplayOrder; }
    std::int32_t StrColumnCount() const { return FStrColumnCount; }
    std::int32_t IntColumnCount() const { return FIntColumnCount; }
    bool GetColumnAt(std::int32_t ADisplayPosition, TVirtualListViewColumnType& AColumnType,
                     std::int32_t& AIndexInKind) const;
    // The column description shown at a display position, or null.
    const TVirtualListViewColumnInfo* ColumnAt(std::int32_t ADisplayPosition) const;

    // --- items
    // Texts 2 to 6 default to the not-given marker; texts 5 and 6 need text 4.
    std::int32_t AddItem(bool AChecked, std::int32_t AID, std::string_view AText1,
                         std::string_view AText2 = kNotGiven, std::string_view AText3 = kNotGiven,
                         std::string_view AText4 = kNotGiven, std::string_view AText5 = kNotGiven,
                         std::string_view AText6 = kNotGiven);
    void ClearItems();
    void DeleteAllItems();
    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(FItems.size()); }
    TVirtualListViewItems& Items() { return FItems; }
    const TVirtualListViewItems& Items() const { return FItems; }
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdating; }
    // Rows shown: the filtered indexes while FilterOn, else the items.
    void RefreshRowCount();
    std::int32_t RowCount() const { return FRowCount; }
    std::int32_t ItemLimit() const { return FItemLimit; }
    void SetItemLimit(std::int32_t AValue);
    // The item a shown row stands for, -1 outside the item list.
    std::int32_t ItemIndexOfRow(std::int32_t ARow) const;

    // --- cell texts
    // The stored value without formatting; "?" for vlvColNone, "" for a
    // display position that does not exist.
    std::string GetCellText(std::int32_t AItemIndex, std::int32_t ADisplayPosition) const;
    // What the cell shows (formats, options, dynamic content).
    std::string GetDisplayText(std::int32_t AItemIndex, std::int32_t ADisplayPosition);
    bool SetCellText(std::int32_t AItemIndex, std::int32_t ADisplayPosition, std::string_view AText);

    // --- sorting and filtering
    void SortItems(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind, bool ADescending);
    void SortAscending(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind);
    void SortDescending(TVirtualListViewColumnType AColumnType, std::int32_t AIndexInKind);
    // A header click on a display position (the selection is the widget's).
    void ColumnClick(std::int32_t ADisplayPosition);
    bool NextHeaderSortAscending() const { return FSortAscendingNext; }
    bool FilterOn() const { return FFilterOn; }
    void SetFilterOn(bool AValue);
    void ApplyFilter();
    const TIntArray& FilteredIndexes() const { return FFilteredIndexes; }

    // --- editing
    // The cell of a shown row and display position (Row and item fields
    // only when APosition is outside the columns).
    TVirtualListViewCellInfo CellInfoAt(std::int32_t ARow, std::int32_t ADisplayPosition) const;
    // Runs the start of an edit: the init event, and the change without an
    // editor when the owner asks for none. True when an editor is to be
    // shown, with its start text.
    bool PrepareCellEdit(const TVirtualListViewCellInfo& ACellInfo, std::string& AStartText);
    // Stores an editor's text for the current cell and raises the events.
    void StoreCellEdit(const TVirtualListViewCellInfo& ACellInfo, std::string_view AEditorText);
    // The next (previous) editable cell from a cell for Tab: the same row
    // first, then the following (preceding) row. False when there is none.
    bool FindTabCell(std::int32_t ARow, std::int32_t ADisplayPosition, bool AForward, std::int32_t& ANewRow,
                     std::int32_t& ANewPosition) const;

    // --- check boxes, deleting, rearranging
    // Toggles the check box of a shown row when its item is enabled.
    bool ToggleCheckedAtRow(std::int32_t ARow);
    // Deletes the items of the selected rows (ascending), asking OnDeleteItem.
    void DeleteRows(const TIntArray& ASelectedRows);
    // Moves the items of the selected rows (ascending) to a target row (-1:
    // behind the last row), as a drop does.
    void DropRows(const TIntArray& ASelectedRows, std::int32_t ATargetRow);

    // --- persistence
    void SaveToStrArray2D(bool AWithIDs, bool AWithChecked, bool AWithHeader, TStrArray2D& AArray) const;
    void LoadFromStrArray2D(bool AWithIDs, bool AWithChecked, const TStrArray2D& AArray, bool AClearFirst);

    static constexpr std::string_view kNotGiven{"\0", 1};

protected:
    // The shown row count changed (the widget resets its model).
    virtual void DoRowCountChanged(std::int32_t) {}
    // Cells changed without a change of the row count.
    virtual void DoRepaint() {}
    // A column was added, or captions changed.
    virtual void DoColumnsChanged() {}
    // The selection is gone (rows moved or were deleted).
    virtual void DoClearSelection() {}

    void SelectItemEvent(std::int32_t ARow, bool ASelected);

private:
    void ApplyOrder(const TIntArray& ANewRowOrder);

    TVirtualListViewItems FItems;
    TVirtualListViewColumnInfos FColumnInfos;
    TIntArray FDisplayOrder;
    std::int32_t FStrColumnCount = 0;
    std::int32_t FIntColumnCount = 0;
    TIntArray FFilteredIndexes;
    bool FFilterOn = false;
    bool FUpdating = false;
    bool FSortAscendingNext = true;
    std::int32_t FItemLimit = 0;
    std::int32_t FRowCount = 0;
};

// The option text of an integer value: Entries[v] inside the entries, else v.
std::string VirtualListViewOptionText(const TStrArray& AEntries, std::int32_t AValue);
