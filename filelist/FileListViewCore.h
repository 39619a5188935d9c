// TFileListViewCore: everything of the file list that needs no window: the
// entries and their read-out records, the columns, the add filters and the
// whole adding procedure, saved path lists, and the list's own texts. The
// widget TFileListView derives from it and answers the virtual hooks (row
// count, update block); tests drive the core alone.
//
// GUI thread only. Reader threads never touch it; they hand results over on
// the GUI thread.
#pragma once

#include "filelist/FileListColumns.h"
#include "filelist/FileListExportTypes.h"
#include "filelist/FileListReadOut.h"
#include "filelist/FileListPathIndex.h"
#include "filelist/FileListTypes.h"
#include "filelist/FileListViewFilter.h"
#include "filelist/KelFileFilterObjects.h"
#include "foundation/KelBasic.h"
#include "foundation/KelDocINI.h"
#include "foundation/KelHashTables.h"
#include "output/KelColumnSpecificationObj.h"
#include "output/KelOutputText.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

class TFileFinderObj;
class TFileListTextLines;
struct TFileListExportMeasure;
struct TExportColumnMeasure;
struct TPlatformFileInfo;

// The progress window of a folder search, as the list drives it. The window
// itself belongs to the dialogs; a walk runs with or without one. While it
// lets the message loop run, it must keep the user away from the list (an
// application-modal window): the list may be neither re-entered by a drop nor
// destroyed while the walk is on the stack.
class TFileSearchProgress {
public:
    virtual ~TFileSearchProgress() = default;
    // Title, the five row captions (each already followed by ":"), the button.
    virtual void Start(const std::string& ATitle, const std::string& AFound, const std::string& ALastFound,
                       const std::string& ACurrentFolder, const std::string& ASearchedFiles,
                       const std::string& ASearchedFolders, const std::string& ACancel) = 0;
    virtual void ShowFound(const std::string& APath, std::int32_t AFilesSearched, std::int32_t AFoldersSearched) = 0;
    virtual void ShowFolder(const std::string& AFolder, std::int32_t AFilesSearched, std::int32_t AFoldersSearched) = 0;
    // Repaints when its interval has passed and lets the message loop run.
    virtual void Refresh() = 0;
    virtual bool Canceled() const = 0;
};

// The list's own user-interface texts, English after construction; the
// language-aware list replaces them after each language switch.
struct TFileListViewTexts {
    std::string OK = "OK", Cancel = "Cancel", Yes = "Yes", No = "No";
    std::string Reset = "Reset", ResetToDefault = "Reset to Default";
    std::string Character = "Character", Characters = "Characters", Word = "Word", Words = "Words";
    std::string SearchSubfolders = "Search Subfolders";
    std::string SearchFolder = "Search Folder";
    std::string AddFilesFromFolder = "Add Files from Folder";
    std::string AddFiles = "Add Files", AddFiles2 = "Add Files";
    std::string Error = "Error", Note = "Note";
    std::string DirectoryNotFound = "Directory not found.", FileNotFound = "File not found.";
    std::string CannotOpenFile =
        "The file could not be opened. Perhaps no program is set up to open files of this kind.";
    std::string CurrentFile = "Current File", CurrentFolder = "Current Folder";
    std::string SearchedFiles = "Searched Files", SearchedFolders = "Searched Folders";
    std::string Found = "Found", LastFound = "Last Found";
    std::string PopUpOpen = "Open", PopUpOpenFolder = "Open containing Folder", PopUpRemoveAll = "Remove all",
                PopUpRemoveSelected = "Remove selected", PopUpRemoveNotSelected = "Remove not selected",
                PopUpRemoveWithStatus = "Remove Files with Status",
                PopUpRemoveWithoutStatus = "Remove Files with not Status", PopUpImport = "Import File List",
                PopUpExport = "Export File List", PopUpCopy = "Copy to Clipboard", PopUpProperties = "Properties",
                PopUpColumns = "Columns";
    std::string UpdateAfterFilterChange = "Update File List after Filter Change", Always = "Always",
                Ask = "Ask", Never = "Never", Update = "Update", Settings = "Settings",
                Application = "Application", AllowedFormats = "Allowed Formats";
    std::string Colors = "Colors";
    std::string DataMedium = "Data Medium";
    std::string FolderDialogTitle; // empty: no override
    std::string AddDriveOrFolder = "Add Drive or Folder";
    std::string FileListFileName = "File List";
    std::string SavingFailed = "Saving Failed";
    std::string SavingCanceled = "Saving was canceled. Nothing was saved.";
    // Words of the output, empty until the language is first set.
    std::string FileList, File, Files, Line, Lines;
    std::array<std::string, 10> StatusTexts = {
        "New", "Changed", "Not Changed", "Error", "Error - File not found", "Error - Invalid Filename",
        "Error - File already exists", "Error - Loading Failed", "Error - Processing Failed",
        "Error - Saving Failed"};
    std::array<std::string, 13> TypeNames;
    std::array<std::string, 13> TypeNamesPlural;
    // Texts of the dialogs, the pop-up menu and the column chooser.
    std::string FileLists = "File Lists", TextFile = "Text File", TextFiles = "Text Files",
                AllFiles = "All Files";
    std::string FilterChangeNotMatching =
        "Your file list contains files not matching your modified filter settings.";
    std::string FilterChangeQuestion = "Do you want to remove those files?";
    std::string Filter = "Filter";
    std::string Name = "Name", Extension = "Extension", Format = "Format", Options = "Options",
                InterpretAsRegEx = "Interpret as Regular Expression",
                MultipleTermsHint = "Multiple terms can be separated by a comma or a semicolon (Example: word1,word2)",
                IncludeHidden = "Include Hidden Files and Folders", MatchCase = "Match Case",
                OnlyTextFiles = "Only Text Files";
    std::string ApplyFilterOnlyWhenSearching = "Apply Filter only when searching Folders",
                ApplyFilterForSingleFiles = "Apply Filter also when adding single Files";
    std::string Column = "Column", Columns = "Columns", Category = "Category";
};

// "d", "m" and "yy" grown to "dd", "mm" and "yyyy" in the lower-cased system
// short date and long time patterns, joined by a blank.
std::string BuildListDateFormat(std::string_view AShortDateFormat, std::string_view ALongTimeFormat);

class TFileListViewCore {
public:
    TFileListViewCore();
    virtual ~TFileListViewCore();
    TFileListViewCore(const TFileListViewCore&) = delete;
    TFileListViewCore& operator=(const TFileListViewCore&) = delete;

    // --- Properties (values after construction) -------------------------
    bool AllowDublicates = true;
    bool AllowItemRearranging = true;
    bool AllowSortingColumnHeaders = true;
    bool AllowDelKey = true;
    bool AllowColumnCustomization = false;
    bool AllowFileListExport = true;
    bool AllowFileListImport = true;
    bool ApplyFilterForSingleFiles = false;
    bool FilterOn = false;
    bool AddFiles = true;
    bool AddFolders = false;
    bool AddFilesFromFolders = true;
    bool AddHiddenFiles = false;
    bool AddOnlyTextFiles = false;
    bool AddOnlyTextFilesDefault = false;
    bool SearchSubDirectories = true;
    TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;
    bool OpenFileOnDoubleClick = true;
    bool ShowFileIcons = true;
    bool ShowFileSearchProgressDialog = true;
    bool ShowStandardPopUpMenu = false;
    bool ShowPopUpMenuFileAddingOptions = true;
    bool ShowPopUpMenuOpenFile = true;
    bool ShowFilterOptOnlyTextFiles = false;
    bool SortStable = true;
    TSizeType FileSizeType = sizeTypeBestUnit;
    std::int32_t FileSizeDecimalPlaces = 3;
    bool FileSizeIncludeUnit = true;
    std::string DateFormat;
    std::int32_t FileLimit = 0;
    bool CollectFilesRemoved = false;
    TFileListViewColumnTypeIndexRecArr ExportColumns;
    std::string FileListExportExt = "filelist";
    bool ReadOutTextInfo = false;
    bool ReadOutImageInfo = false;
    bool ReadOutVolumeInfo = false;
    bool ReadOutAudioInfo = false;
    bool ReadOutVideoInfo = false;
    bool ReadOutDocumentInfo = false;
    bool ReadOutCheckSums = false;
    bool ReadOutAttributes = false;
    bool ReadOutFolderInfo = true;
    bool ReadOutDates = false;
    bool ColumnAutoSize = false;

    // Display options read by the cell texts.
    std::int32_t FolderColumnLevel = -1;
    bool TextEncodingShowBOM = false;
    bool AudioSampleRateIncludeUnit = true;
    bool AudioBitRateIncludeUnit = true;
    bool AudioTrackNumberOnly = false;
    bool AudioDurationShowMilliseconds = false;
    std::int32_t ImageAspectRatioFormat = 0;
    std::int32_t VideoAspectRatioFormat = 0;
    bool VideoDurationShowMilliseconds = false;
    std::int32_t CombinedAspectRatioFormat = 0;
    bool CombinedDurationShowMilliseconds = false;
    std::string YesText = "Yes";
    std::string NoText = "No";
    std::string ColorsText = "Colors";

    // Numbers of custom text and integer columns each new entry gets.
    std::int32_t CustomStrColumnCount = 0;
    std::int32_t CustomIntColumnCount = 0;

    TFileListViewTexts Texts;

    // --- Data ----------------------------------------------------------
    const TFileListViewColumnInfos& ColumnInfos() const { return FColumnInfos; }
    const TFileListViewItems& Items() const { return FItems; }
    // Whoever may change the entries may move them: the path index is built again.
    TFileListViewItems& Items()
    {
        FPathIndexValid = false;
        ContentChanged();
        return FItems;
    }
    TFileExtensionFilterObj& FileExtensionFilter() { return *FFileExtensionFilter; }
    TFileNameFilterObj& FileNameFilter() { return *FFileNameFilter; }

    TFileListViewFolderInfoArray FolderInfos;
    TFileListViewVolumeInfoArray VolumeInfos;
    TFileListViewTextInfoArray TextInfos;
    TFileListViewAudioInfoArray AudioInfos;
    TFileListViewVideoInfoArray VideoInfos;
    TFileListViewImageInfoArray ImageInfos;
    TFileListViewDocumentInfoArray DocumentInfos;
    TFileListViewAttributeInfoArray AttributeInfos;
    TFileListViewCheckSumInfoArray CheckSumInfos;

    TIntArray FilteredIndexes;
    TIntArray RecentlyAdded;
    TStrArray RemovedPaths;
    // Indexes into ColumnInfos: the header in display order, and every column in the chooser's order.
    TIntArray ShownColumns;
    TIntArray ColumnOrder;
    std::array<bool, flvReaderKindCount> ReaderBusy{};
    std::array<bool, flvReaderKindCount> ReaderRestartPending{};
    std::array<std::int32_t, flvReaderKindCount> LastReadOutIndex{};
    std::int32_t LastSelectedIndex = -1;
    bool SortDescendingNext = true;
    std::string LastUsedFolder;

    const TBloomFilter& DuplicateFilter() const { return *FBloomFilter; }
    std::int32_t DuplicateFilterThreshold() const { return FBloomThreshold; }
    bool FolderSearchRunning() const { return FFolderSearchRunning; }

    // --- Events (GUI thread) --------------------------------------------
    std::function<void(TFileListViewCore& ASender, const TIntArray& ARecentlyAddedItems)> OnAddingDone;
    std::function<void(TFileListViewCore& ASender, std::int32_t AIndex, const std::string& AFileName,
                       std::int32_t& AID, TStrArray& ACustomStrColumns, TInt64Array& ACustomIntColumns)>
        OnFetchCustomColumnContent;

    // Gives the system-icon index of a path (set by the widget; -1 without).
    std::function<std::int32_t(const std::string& APath, bool AIsFolder)> IconIndexProvider;
    // Creates the progress window of a folder search (set by the widget).
    std::function<std::unique_ptr<TFileSearchProgress>()> SearchProgressFactory;
    // While a progress window is shown, a full array of entries or records
    // is grown ahead of the next entry, this many bytes of its new block
    // made ready at a time with the window refreshed between: growing a
    // large array never stops the window for the whole block.
    std::size_t GrowthStepBytes = std::size_t{4} << 20;

    // --- Operations -------------------------------------------------------
    void ClearItemsAndColumns();
    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(FItems.size()); }
    bool IsReadingOutDone() const;
    void RefreshItems();
    void EndAdding();
    std::string GetFileTypeName(std::int32_t ACategory, bool APlural) const;
    std::string GetStatusText(std::int32_t AStatus) const;
    // Header captions of the shown columns, in display order.
    TStrArray GetHeaderCaptions() const;

    void AddFile(std::string_view APath, bool ARefresh);
    void AddPaths(const TStrArray& APaths, bool ARefresh);
    void AddDroppedFiles(const TStrArray& APaths, bool ARefresh);
    void AddFilesFromStrings(const TStrArray& AStrings, bool ARefresh);
    void AddFilesAndFolders(const TStrArray& AFiles, const TStrArray& AFolders, bool ARefresh);
    void AddFolder(std::string_view APath);
    void AddFolderContents(std::string_view APath, bool ARecursive, bool ARefresh);
    bool IsDuplicate(std::string_view APath) const;
    // The exact duplicate test keeps its own index of the entries' paths; code
    // that removes or rearranges entries outside this class calls this after.
    void RebuildDuplicateIndex();

    // False when the file could not be written, or when paths had to be left
    // out (a line break or bytes that are not UTF-8 cannot be stored).
    bool SaveFileListToFile(std::string_view AFileName) const;
    bool ImportFileList(std::string_view AFileName, bool ARefresh);
    bool ImportFileLists(const TStrArray& AFileNames, bool ARefresh);

    // Rows: nested update blocks; the hooks run at the outermost level.
    void BeginUpdate();
    void EndUpdate();
    std::int32_t RowCount() const;

    // ==== Cell texts (FileListCellTexts.cpp) =====================================
public:
    // Display options of the colour-depth and resolution columns: format 0 and
    // no unit after construction.
    std::int32_t ImageColorDepthFormat = 0; // 0 bits, 1 number of colours, 2 name
    bool ImageColorDepthIncludeUnit = false;
    std::int32_t ImageResHorizFormat = 0; // 0 as stored, 1 dpi, 2 dpc, 3 inches, 4 centimetres
    bool ImageResHorizIncludeUnit = false;
    std::int32_t ImageResVertFormat = 0;
    bool ImageResVertIncludeUnit = false;

    // Title of a column kind for the columns dialog; the language-aware list
    // installs its lookup in the UI texts.
    using TFileListViewColumnTitleProvider = std::string (*)(TFileListViewColumnType AType);
    static std::string DefaultColumnTitleProvider(TFileListViewColumnType AType);
    TFileListViewColumnTitleProvider ColumnTitleProvider = &DefaultColumnTitleProvider;

    // A row's selection changed (ARow stands for the platform's item).
    std::function<void(TFileListViewCore& ASender, std::int32_t ARow, bool ASelected, std::int32_t AIndex,
                       std::int32_t AID, const std::string& AFileName)>
        OnSelectFileListItem;
    // Content of a dynamic column's cell, asked while painting. The handler
    // may change the entry's ID through AID.
    std::function<void(TFileListViewCore& ASender, std::int32_t AIndex, std::int32_t AFetchID,
                       const std::string& AFileName, std::int32_t& AID, std::string& AContent)>
        OnFetchDynamicColumnContent;

    // The entry a row shows (through FilteredIndexes while FilterOn); -1 when
    // the row shows none.
    std::int32_t GetEntryIndexOfRow(std::int32_t ARow) const;
    // The texts of a row, one per shown column in display order; false (and
    // no texts) when the row shows no entry or no column is shown.
    bool GetRowTexts(std::int32_t ARow, TStrArray& ATexts);
    // The text of one cell: the row's entry under the shown column at a header position.
    std::string GetRowCellText(std::int32_t ARow, std::int32_t AHeaderColumn);
    // The text an entry shows in a column. Not const: a dynamic column's
    // handler may change the entry's ID.
    std::string GetEntryCellText(std::int32_t AIndex, const TFileListViewColumnInfo& AColumn);

    // The platform's selection event of a row (-1: no item).
    void HandleSelectItem(std::int32_t ARow, bool ASelected);

    // Sets the caption of the column info of that kind and number, when there is one.
    void SetColumnCaption(TFileListViewColumnType AType, std::string_view ACaption);
    void SetColumnCaption(TFileListViewColumnType AType, std::int32_t ANumber, std::string_view ACaption);
    void GetColumnTypeTitle(TFileListViewColumnType AType, std::string& ATitle) const;

protected:
    // The widget's side: column captions changed, the header shows them anew.
    virtual void DoColumnCaptionsChanged() {}

public:

    // ==== End of cell texts ======================================================

    // ==== Sorting and the view filter (FileListSorting.cpp, FileListViewFilter.cpp)
public:
    // Reorders the entries by one column kind; ANumber picks the custom
    // column or the fetch ID of a dynamic one. Records stay where they are.
    // Kinds without a sort key change nothing and fire nothing. Once the
    // entries moved, OnSortingDone fires also when what follows fails (the
    // view filter's expression); the error is thrown after it.
    void SortItems(TFileListViewColumnType AColumnType, std::int32_t ANumber, bool AAscending);
    void SortAscending(TFileListViewColumnType AColumnType, std::int32_t ANumber) { SortItems(AColumnType, ANumber, true); }
    void SortDescending(TFileListViewColumnType AColumnType, std::int32_t ANumber) { SortItems(AColumnType, ANumber, false); }
    // A click on header column AHeaderIndex (the widget clears the selection
    // first): sorts by that shown column in the direction SortDescendingNext
    // gives and flips the flag. False when nothing was sorted.
    bool SortByHeaderClick(std::int32_t AHeaderIndex);

    // Rearranging by dragging. A drag is accepted only from the list itself.
    // Never while an output of the list runs: its rows keep the order.
    bool CanAcceptItemDrag(bool ASourceIsThisList) const
    {
        return AllowItemRearranging && ASourceIsThisList && !OutputRunning();
    }
    // Moves the selected rows (ASelectedRows[r] for row r) before or after
    // the row they are dropped on, or to the end for ATargetRow < 0 (below
    // the last row, empty space). While FilterOn the rows stand for the
    // entries in FilteredIndexes and the filter is evaluated again after.
    // Fires OnRearrangingDone, as a sort fires its event also when the
    // filter fails; nothing happens unless a drag was acceptable.
    void HandleItemDrop(bool ASourceIsThisList, const TBooleanArray& ASelectedRows, std::int32_t ATargetRow);
    void MoveSelectedItems(const TBooleanArray& ASelectedRows, std::int32_t ATargetRow);

    std::function<void(TFileListViewCore& ASender)> OnSortingDone;
    std::function<void(TFileListViewCore& ASender)> OnRearrangingDone;

    // View filter: rows combined by "or"; see TFileListViewFilterRec.
    TFileListViewFilterArray ViewFilters;
    // Switches FilterOn: on evaluates the filter, off shows every entry.
    // When the evaluation fails, FilterOn stays off and the error is thrown.
    void SetFilterOn(bool AValue);
    // Rebuilds FilteredIndexes from ViewFilters and, while FilterOn, the rows.
    // Throws ERegExError for an expression that does not compile or exceeds
    // the match limits; FilteredIndexes and the rows are then unchanged.
    void ApplyFilter();
    // One row against one entry (false for an entry index outside the list).
    bool ViewFilterMatches(const TFileListViewFilterRec& AFilter, std::int32_t AIndex) const;

private:
    // The duplicate index and the rows after entries moved: the view filter
    // evaluated again, or, when that fails, every entry shown. What failed is
    // handed back, to be thrown once the move's notice fired.
    std::exception_ptr RefreshAfterMove();

public:

    // ==== End of sorting and the view filter =====================================

    // ==== Removing, selection and columns (FileListRemoval.cpp, FileListColumnSet.cpp)
    // Rows stand for the platform's list items (-1: no item); while FilterOn
    // they map to entries through FilteredIndexes.
public:
    // Fired per entry a rule picked, before anything is removed; the handler
    // keeps the entry by setting ACanDelete false. ARow is -1 for an entry
    // the view filter hides.
    std::function<void(TFileListViewCore& ASender, std::int32_t ARow, std::int32_t AIndex, std::int32_t AID,
                       bool& ACanDelete)>
        OnDeleteItem;
    // After every removal; RemovedPaths holds the removed paths only during the call.
    std::function<void(TFileListViewCore& ASender)> OnDeletionDone;
    std::function<void(TFileListViewCore& ASender, std::int32_t ARow, std::int32_t AIndex, std::int32_t AID,
                       const std::string& AFileName)>
        OnDblClickItem;

    // Selected rows take the selection once; a handler's exception leaves
    // the list as it was.
    void RemoveSelected() { RemoveItems(false); }
    void RemoveNotSelected() { RemoveItems(true); }
    void RemoveItems(bool ANotSelected);
    void RemoveAll();
    void RemoveFilesOrFolders(bool ARemoveFiles, bool ARemoveFolders);
    void RemoveByStatus(std::int32_t AStatus, bool AEqual);
    void EndRemoving();

    // The folder holding an entry ("/" for a file in "/"); empty out of range.
    std::string GetContainingFolder(std::int32_t AIndex) const;
    // The first selected row: its entry's path, ID and index, and the row.
    bool GetSelectedItemInfo(std::string& AFileName, std::int32_t& AID, std::int32_t& AIndex,
                             std::int32_t& ARow) const;
    // Entry indexes of the selected rows, in entry order.
    TIntArray GetSelectedEntries() const;
    // One flag per row (the widget reads its selection model by ranges).
    TBooleanArray GetRowSelection() const;
    bool HasSelection() const { return GetFirstSelectedRow() >= 0; }
    void SelectAll() { DoSelectAll(); }
    void ClearSelection() { DoClearSelection(); }
    // Cuts the entries above a new positive limit (no refresh, no events).
    void SetFileLimit(std::int32_t AValue);

    // The selection of the core without a widget: one flag per row.
    TBooleanArray SelectedRows;

    // While set, UpdateColumns does nothing (captions are being swapped).
    bool HeaderLock = false;
    TFileListViewPopUpCustomItemArray PopUpCustomItems;
    // The cell of an in-place edit; the list opens no editor itself.
    TFileListViewCellInfo EditCellInfo;
    bool Editing = false;
    void CloseCellEditor();

    std::int32_t FindColumnInfo(TFileListViewColumnType AType, std::int32_t ANumber, bool AAdd);
    std::int32_t RegisterColumn(TFileListViewColumnType AType, std::int32_t ANumber, const std::string& ACaption,
                                std::int32_t AWidth, std::int32_t AColumnData, TAlignment AAlignment,
                                TFileListViewEditType AEditType, TFileListViewFormatType AFormatType,
                                const TStrArray& ADropDownValues, bool ASelectable, bool AVisible);
    bool SetColumnInfo(std::int32_t AIndex, const std::string& ACaption, std::int32_t AWidth,
                       std::int32_t AColumnData, TAlignment AAlignment, TFileListViewEditType AEditType,
                       TFileListViewFormatType AFormatType, const TStrArray& ADropDownValues, bool ASelectable,
                       bool AVisible);
    void SetVisibleColumns(const TFileListViewColumnTypeIndexRecArr& AColumns);
    void SetVisibleColumnTypes(const TFileListViewColumnTypeArr& ATypes);
    void SetVisibleColumnTypeList(TFileListViewColumnType A1, TFileListViewColumnType A2 = flvColNone,
                                  TFileListViewColumnType A3 = flvColNone, TFileListViewColumnType A4 = flvColNone,
                                  TFileListViewColumnType A5 = flvColNone, TFileListViewColumnType A6 = flvColNone,
                                  TFileListViewColumnType A7 = flvColNone, TFileListViewColumnType A8 = flvColNone,
                                  TFileListViewColumnType A9 = flvColNone);
    bool GetColumnTypeAt(std::int32_t AHeaderIndex, TFileListViewColumnType& AType, std::int32_t& ANumber) const;
    // The column info behind a header column; null for a header index out of range.
    const TFileListViewColumnInfo* ShownColumnInfo(std::int32_t AHeaderIndex) const;
    bool IsColumnKindShown(TFileListViewColumnType AType) const;
    void UpdateColumns(bool ACaptions, bool AWidths, bool AStructure);
    void SetColumnSet(bool ARebuildHeader, bool ASetReadOutFlags, const TFileListViewColumnVisInfoArray& AVisInfo);
    void GetColumnVisInfo(TFileListViewColumnVisInfoArray& AVisInfo) const;
    void GetDefaultColumnVisInfo(TFileListViewColumnVisInfoArray& AVisInfo) const;
    void StoreColumnWidths();
    void SyncColumnVisibility();
    void SetColumnAutoSize(bool AValue);
    // Header widths that fill AControlWidth less 25 pixels in the
    // proportions of AWidths; AWidths itself when that cannot be done.
    static TIntArray AutoSizeColumnWidths(const TIntArray& AWidths, std::int32_t AControlWidth);
    // The cell info's text of an entry under a header column.
    void GetCellTextAt(std::int32_t AIndex, std::int32_t AHeaderIndex, std::string& AText);
    // The cell info of a row (-1: none) and header column (-1: none).
    void FillCellInfo(std::int32_t ARow, std::int32_t AHeaderIndex, TFileListViewCellInfo& AInfo);
    // The output caption of a column kind.
    void SetExportColumnCaption(TFileListViewColumnType AType, std::string_view ACaption);

protected:
    // The widget's side of the selection; the core alone uses SelectedRows.
    virtual void DoGetRowSelection(TBooleanArray& ARows) const;
    virtual std::int32_t GetFirstSelectedRow() const;
    virtual void DoSelectAll();
    virtual void DoClearSelection();
    // The header follows ShownColumns (see UpdateColumns).
    virtual void DoUpdateColumns(bool /*ACaptions*/, bool /*AWidths*/, bool /*AStructure*/) {}

private:
    // Decides every entry, asks OnDeleteItem, then compacts in one pass.
    void RemoveEntries(const std::vector<bool>& ACandidates, bool AFromSelection);
    // Moves the kept entries together; the indexes kept elsewhere follow.
    void CompactEntries(const std::vector<bool>& AGoes);
    // Empties the nine per-kind record arrays.
    void ClearRecordArrays();
public:

    // ==== End of removing, selection and columns =================================

    // ==== Filter follow-up (FileListFilterFollowUp.cpp) ===========================
    // After the add filters change, entries that no longer pass them can go.
public:
    // The entry passes the current add filters: kind, name, extension (always
    // the current list), hidden and, with AddOnlyTextFiles, its content. A
    // file whose content cannot be read passes the text test.
    bool PassesFilters(std::int32_t AIndex) const;
    // Stops at the first entry that fails.
    bool HasFilteredOutItems() const;
    // Removes every entry that fails PassesFilters (one OnDeletionDone).
    void RemoveFilteredOut();


    // ==== View settings (FileListViewSettings.cpp) ===============================
public:
    // Grouping of the output: kinds in order, group order (0 ascending,
    // 1 descending, 2 order of first appearance) and the switch.
    TFileListViewColumnTypeArr GroupingColumns{flvColType};
    std::int32_t GroupSortOrder = 0;
    bool GroupedOutput = false;

    // Add filters, folder-search options, the last folder and (where allowed)
    // the column set and widths in one section of a settings document.
    void SaveSettings(TDocINI& ADoc, bool ASaveWidths, std::string_view ASection);
    void LoadSettings(const TDocINI& ADoc, std::string_view ASection);
    void ResetSettings();

    // The fixed settings key of a column ("name", "str5"; "unknown" for none).
    static std::string ColumnTypeToKey(TFileListViewColumnType AColumnType, std::int32_t ANumber);
    // False and kind flvColNone for a key that names no column.
    static bool KeyToColumnType(std::string_view AKey, TFileListViewColumnType& AColumnType, std::int32_t& ANumber);
    // Returns the number of grouping columns minus one (-1 for none).
    std::int32_t SetGroupingColumns(std::string_view AKey1, std::string_view AKey2, std::string_view AKey3);
    static std::int32_t AddColumnType(TFileListViewColumnTypeArr& AArray, TFileListViewColumnType AColumnType);

protected:
    // The widget's side of the view settings. The current width of each
    // header column, in header order (empty without a header).
    virtual TIntArray GetHeaderColumnWidths() const { return {}; }
    // The header is to be rebuilt from ShownColumns: in full, or the widths only.
    virtual void DoRebuildHeader(bool /*AFull*/) {}
    // A loaded column set changed the shown columns: the read-outs follow
    // them, and checksum columns that are new get their digests.
    virtual void DoShownColumnsLoaded() { ShownColumnsChanged(); }

private:
    std::int32_t FindColumnInfoIndex(TFileListViewColumnType AColumnType, std::int32_t ANumber) const;
    void ApplyDefaultColumnSet();
public:

    // ==== End of view settings ===================================================

    // ==== End of view settings ===================================================

    // ==== Reading out (FileListReadOut.cpp) ======================================
    // One reader thread per kind reads in the background; results come back
    // by queued calls on the GUI thread, which alone writes the records. A
    // run's results are dropped when the list was emptied since its launch.
    // The list stops and joins its threads before it goes away.
public:
    // Status captions by kind; the language switch sets all but the volume's.
    std::array<std::string, flvReaderKindCount> ReaderCaption = {
        "Audio Files", "Videos", "Images", "Text Files", "Documents", "Attributes", "Check Sums", "Data Medium"};
    // The read-out properties as loaded (text, image, audio, video,
    // document, folder, checksums, attributes, volume): their construction
    // values, then whatever code or a settings load writes through the
    // read-out setters below. SetReadOutFlagsFromColumns or-s the columns'
    // needs in over them, so a column change never switches off a read-out
    // that was asked for itself (folder figures are on from the start).
    std::array<bool, 9> ReadOutBaseFlags{};
    // Takes the nine read-out properties as they stand as the base flags: the
    // after-loading step for code that wrote the property fields directly.
    void StoreReadOutBaseFlags();

    // Readers by kind, made on the reader thread for each run. Until their
    // readers exist, audio, video, image and attributes give every
    // file its cleared result (audio: artist and title from the name).
    TFileListPropertyReaderFactory<TFileListViewAudioInfo> AudioReaderFactory;
    TFileListPropertyReaderFactory<TFileListViewVideoInfo> VideoReaderFactory;
    TFileListPropertyReaderFactory<TFileListViewImageInfo> ImageReaderFactory;
    TFileListPropertyReaderFactory<TFileListViewDocumentInfo> DocumentReaderFactory;
    TFileListPropertyReaderFactory<TFileListViewTextInfo> TextInfoReaderFactory;
    TFileListPropertyReaderFactory<TFileListViewAttributeInfo> AttributeReaderFactory;
    TFileListPropertyReaderFactory<TFileListViewVolumeInfo> VolumeInfoReaderFactory;
    TFileListCheckSumHasher CheckSumHasher;
    // The threads' clock for the hand-over interval (tests inject their own).
    TFileListTickCount ReadOutTickCount;
    // Files the checksum read-out hashes at once; 0: one per CPU this process
    // may run on, at most four.
    std::uint32_t CheckSumWorkers = 0;
    // Entries per thread at least where sorting and outputs go over the
    // entries in parts side by side: a list of fewer than twice as many is
    // gone over on the calling thread alone.
    std::size_t RowsPerThread = 16384;

    std::function<void(TFileListViewCore& ASender, std::int32_t AFileCurrent, std::int32_t AFileCount,
                       const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr)>
        OnReadingOutStatus;
    std::function<void(TFileListViewCore& ASender)> OnReadingOutDone;

    // Fires OnAddingDone, empties the recently added list and launches every
    // read-out that is on.
    void StartReadOuts();
    void StartReadOutAudio(bool ARescan);
    void StartReadOutVideo(bool ARescan);
    void StartReadOutImage(bool ARescan);
    void StartReadOutDocument(bool ARescan);
    void StartReadOutText(bool ARescan);
    void StartReadOutAttributes(bool ARescan);
    void StartReadOutVolume(bool ARescan);
    void StartReadOutCheckSums(bool ARescan);
    // Read-out property writers: a change to true launches the kind (rescan);
    // volume launches and folder figures are read on every write of true.
    void SetReadOutAudioInfo(bool AValue);
    void SetReadOutVideoInfo(bool AValue);
    void SetReadOutImageInfo(bool AValue);
    void SetReadOutDocumentInfo(bool AValue);
    void SetReadOutTextInfo(bool AValue);
    void SetReadOutAttributes(bool AValue);
    void SetReadOutCheckSums(bool AValue);
    void SetReadOutVolumeInfo(bool AValue);
    void SetReadOutFolderInfo(bool AValue);
    void SetReadOutFlagsFromColumns();
    // After ShownColumns changed: the read-out flags follow them and, while
    // the checksum read-out stays on, a rescan computes the digests of newly
    // shown checksum columns.
    void ShownColumnsChanged();
    // Folder figures of the folder entries still lacking them (GUI thread).
    void ReadFolderInfos();
    static std::int32_t AddThreadFile(TFileListViewThreadFileList& AQueue, const TSharedText& AFilePath,
                                      std::int32_t ARecordIndex);
    void ReportReadingOutStatus();
    void CheckReadingOutDone();
    // Results of runs launched before this call are dropped (the list was
    // emptied); the code that empties the list calls it.
    void ReadOutListEmptied();
    // Stops every reader thread and waits for it; pending results are dropped.
    void StopReadOuts() noexcept;

    struct TReadOutState;
    // Hand-over entry points of the threads' queued calls (GUI thread).
    void ReadOutHandedOver(TFileListViewReaderKind AKind, std::int32_t ALastRecordIndex);
    // A hand-over of the records AFirstRecord to ALastRecord (at most) of AKind.
    void ReadOutHandedOver(TFileListViewReaderKind AKind, std::int32_t AFirstRecord, std::int32_t ALastRecord);
    void ReadOutRunDone(TFileListViewReaderKind AKind, std::uint64_t ARunID);
    // Every queued call of the threads (a hand-over, a run's end) comes
    // here. While an output runs it is held, and every call after it, and
    // they run in their order once no output runs: an output writes the list
    // as it stood when it began, whatever its progress lets through.
    void ReadOutArrived(std::function<void()> ACall);
    TReadOutState& ReadOutState() { return *FReadOut; }

protected:
    // The widget redraws its visible rows after a hand-over.
    virtual void DoReadOutResults() {}

private:
    template <typename TRecord>
    void LaunchQueueReader(TFileListViewReaderKind AKind, bool ARescan, TLargeArray<TRecord>& ARecords,
                           std::int32_t TFileListViewItem::*AIndexField, std::int32_t ACreateMark,
                           const std::function<bool(const TFileListViewItem&)>& AOfKind,
                           const TFileListPropertyReaderFactory<TRecord>& AFactory);
    bool BeginLaunch(TFileListViewReaderKind AKind);
    // Runs the held calls while no output runs.
    void RunHeldReadOuts();
    // After an output: the held calls run from the event loop, outside the
    // output's callers.
    void ReleaseHeldReadOuts() noexcept;
    // A read-out setter's value becomes the base flag, unless the setter runs
    // for SetReadOutFlagsFromColumns.
    void SetReadOutBaseFlag(std::size_t AFlag, bool AValue);
    std::unique_ptr<TReadOutState> FReadOut;
    bool FSettingReadOutFlagsFromColumns = false;

public:

    // ==== End of reading out =====================================================

    // ==== Output (FileListExportTable.cpp, FileListExportText.cpp) ===============
    // The list as a table of cell texts, flat or grouped, and as TXT, CSV,
    // tab-separated text and HTML. Every output covers every entry in list
    // order, whatever the view filter shows, and reads only ExportFormatInfo
    // (never the screen's display options). Built anew on each call; the
    // caller owns the result.
public:
    TFileListViewExportFormatInfo ExportFormatInfo;

    // The output is grouped when GroupedOutput is on and a grouping column is set.
    bool IsExportGrouped() const { return GroupedOutput && !GroupingColumns.empty(); }

    // Caption and alignment of every output column, from the kind's ColumnFormats.
    void GetExportColumnFormatInfos(TFileListViewExportColumnFormatInfoArray& AInfos) const;
    // The grouped table when the output is grouped (AWithGroupHeaderRows
    // used), else the flat table (AWithHeaderRow and AWithTitleRow used).
    void GetExportTable(bool AWithHeaderRow, bool AWithTitleRow, bool AWithGroupHeaderRows, TStrArray2D& ATable);
    // One row per entry; a caption row first when asked and HeaderRow is on,
    // the summary in the first cell of a last row when asked and not empty.
    void GetExportTableFlat(bool AWithHeaderRow, bool AWithTitleRow, TStrArray2D& ATable);
    // The groups laid out as one table; no overall caption or summary row.
    void GetExportTableGrouped(bool AWithHeaderRow, bool AWithTitleRow, bool AWithGroupHeaderRows,
                               TStrArray2D& ATable);
    // Groups by the key of GroupingColumns, in GroupSortOrder, with their rows and totals.
    void BuildExportGroups(TFileListViewExportGroupArray& AGroups);
    // The same groups without their rows' cells: captions, entries and totals.
    void BuildExportGroupEntries(TFileListViewExportGroupArray& AGroups);
    // The date pattern of every output column, for GetExportRow.
    TStrArray GetExportDatePatterns() const;
    // The cells of one entry in the output columns, into ARow (resized, its
    // strings reused).
    void GetExportRow(std::int32_t AIndex, const TStrArray& APatterns, TStrArray& ARow) const;
    void FlattenExportGroups(bool AWithGroupHeaderRows, TStrArray2D& ATable,
                             const TFileListViewExportGroupArray& AGroups) const;
    // The group key of an entry: the key parts of the grouping columns joined by " > ".
    std::string GetExportGroupKey(std::int32_t AIndex) const;

    // The output text of an entry in a column kind.
    std::string GetExportCellText(std::int32_t AIndex, TFileListViewColumnType AKind) const;
    // The same text with the kind's date pattern, without a copy where the
    // entry or a record holds it: the view lasts while the list and AMade,
    // which holds a text made, stay as they are.
    std::string_view GetExportCellView(std::int32_t AIndex, TFileListViewColumnType AKind,
                                       const std::string& ADatePattern, std::string& AMade) const;
    // What the output texts of AKind read beyond the entries, their records
    // and the number and date settings.
    TExportCellTextKey GetExportCellTextKey(TFileListViewColumnType AKind) const;
    std::string GetExportPathText(std::string_view AFullPath) const;
    std::string GetExportEncodingText(std::int32_t ATextInfoIndex) const;
    std::string GetExportCombinedWidthText(std::int32_t AIndex) const;
    std::string GetExportCombinedHeightText(std::int32_t AIndex) const;
    std::string GetExportCombinedAspectRatioText(std::int32_t AIndex) const;
    std::string GetExportCombinedDurationText(std::int32_t AIndex) const;
    std::string GetExportHiddenText(std::int32_t AIndex) const;
    std::string GetExportReadOnlyText(std::int32_t AIndex) const;

    // Summary line: the parts chosen by the Summary... switches, joined by " - ".
    bool HasSummary() const;
    std::string GetSummaryText() const;
    std::string GetGroupSummaryText(std::int64_t AItemCount, std::int64_t ATotalSize, double ATotalDuration,
                                    std::int64_t ALineCount, std::int64_t AWordCount,
                                    std::int64_t ACharCount) const;
    std::int64_t GetTotalSize() const;
    double GetTotalDuration() const;
    std::int64_t GetTotalLineCount() const;
    std::int64_t GetTotalCharCount() const;
    std::int64_t GetTotalWordCount() const;

    // AFormat: a TFileListViewTextFormat; any other number gives "". A list
    // without entries gives "" in every format.
    void ExportToText(std::int32_t AFormat, std::string& AText);
    void ExportToTextFlat(std::int32_t AFormat, std::string& AText);
    void ExportToTextGrouped(std::int32_t AFormat, std::string& AText);
    // The same text handed to AWrite in pieces of about a MiB, each ending
    // after a whole line, instead of held whole.
    void ExportToText(std::int32_t AFormat, const TExportPieceWriter& AWrite);
    void ExportAsTXT(std::string& AText) { ExportToText(flvTextTXT, AText); }
    void ExportAsCSV(std::string& AText) { ExportToText(flvTextCSV, AText); }
    void ExportAsHTML(std::string& AText) { ExportToText(flvTextHTML, AText); }
    // The data rows (grouped: with the groups' title and caption rows) as DIF,
    // titled with Texts.FileList; no caption row of its own.
    void ExportAsDIFText(std::string& AText) { ExportToText(flvTextDIF, AText); }
    // CSV with a TAB between cells, enclosed only where needed; ExportFormatInfo stays as it is.
    void ExportAsTabSeparated(std::string& AText);
    // The text of ExportToText(AFormat) as lines made when they are read
    // (the preview): only the lines asked for are made. What the rows need
    // of every entry (the cells' widths, the rows' widths, whether a cell
    // breaks a line) is measured and kept with the list, each column's
    // apart: it is used again while the entries, the records a column shows
    // and what else its cells read (GetExportCellTextKey) stay as they were
    // (a sort or a drag keeps it), so a column change measures only the
    // columns that are new, values a reader handed over only the columns
    // that show that reader's records, and a caption, a title or a language
    // switch only the columns whose cells are texts of that language. CSV
    // and HTML rows are measured whole, again after any change they read.
    std::unique_ptr<TFileListTextLines> ExportToTextLines(std::int32_t AFormat);
    // Entries' rows the text outputs have made (tests bound a refresh's work
    // by it); measuring some columns of every entry counts every entry.
    std::uint64_t ExportRowsMade() const { return FExportRowsMade.load(std::memory_order_relaxed); }
    void CountExportRows(std::uint64_t ACount) const { FExportRowsMade.fetch_add(ACount, std::memory_order_relaxed); }

    // ==== A save of the list that lets the window answer ====
    // Asked while a file of the list is written (its rows made, encoded,
    // packed): step AStep (0 the widths, 1 the rows written) has ADone of
    // ATotal done; false stops the save with EOutputCanceled. It is asked on
    // the GUI thread at least every kRowsPerOutputProgress rows, between the
    // parts of a walk and never while parts run on other threads, so it may
    // let the message loop run. Empty: nothing is asked.
    using TOutputProgress = std::function<bool(std::int32_t AStep, std::int64_t ADone, std::int64_t ATotal)>;
    static constexpr std::size_t kRowsPerOutputProgress = 4096;
    // Asks the output's progress; EOutputCanceled when it answers false. A call made
    // while it runs (a preview rebuilt by an event it let through) asks nothing.
    void TellOutputProgress(std::int32_t AStep, std::int64_t ADone, std::int64_t ATotal) const;
    // Runs AOutput with AProgress as the output's progress (none when
    // empty); the list is without it after, however AOutput ends, and the
    // readers' hand-overs held meanwhile follow from the event loop.
    void RunOutput(TOutputProgress AProgress, const std::function<void()>& AOutput);
    // While an output runs, nothing that events start may change the
    // entries, their order or their values: drops are refused, the readers'
    // hand-overs held (ReadOutArrived). Counted, GUI thread.
    bool OutputRunning() const { return FOutputsRunning > 0; }
    // Entries whose group key the groups of an output were formed from.
    std::uint64_t ExportGroupKeysMade() const { return FExportGroupKeysMade.load(std::memory_order_relaxed); }
    // Cells of entries the output table has made whole or one by one (tests
    // bound a view's work by it).
    std::uint64_t ExportCellsMade() const { return FExportCellsMade.load(std::memory_order_relaxed); }
    void CountExportCells(std::uint64_t ACount) const { FExportCellsMade.fetch_add(ACount, std::memory_order_relaxed); }
    // Cells the preview's measure has made, one column of one entry each.
    std::uint64_t ExportCellsMeasured() const { return FExportCellsMeasured.load(std::memory_order_relaxed); }
    // Bytes a grouped TXT written in pieces has looked at for blanks to hold back.
    std::uint64_t ExportBlanksScanned() const { return FExportBlanksScanned.load(std::memory_order_relaxed); }
    void CountExportBlanksScanned(std::uint64_t ACount) const
    {
        FExportBlanksScanned.fetch_add(ACount, std::memory_order_relaxed);
    }

private:
    void InitExportFormatInfo();
    // Cells of one output column for every entry, into rows AFirstRow on.
    void FillExportColumn(TStrArray2D& ATable, std::size_t AFirstRow, std::size_t AColumn,
                          TFileListViewColumnType AKind) const;
    std::string GetExportCellText(std::int32_t AIndex, TFileListViewColumnType AKind,
                                  const std::string& ADatePattern) const;
    std::string GetExportDatePattern(TFileListViewColumnType AKind) const;
    void ExportToTextAs(std::int32_t AFormat, const TCSVFormat& ACSV, std::string& AText,
                        const TExportPieceWriter* AWrite);
    std::shared_ptr<const TFileListExportMeasure> FExportMeasure;
    // The kept measure brought up to date for AFormat.
    std::shared_ptr<const TFileListExportMeasure> UpdateExportMeasure(std::int32_t AFormat, const TCSVFormat& ACSV);
    // Every entry's cells of the columns of AKinds, AMeasures[k] for AKinds[k].
    void MeasureExportCells(const TFileListViewColumnTypeArr& AKinds, std::vector<TExportColumnMeasure>& AMeasures);
    // What the records of AKind's cells come from, as a stamp that grows with
    // each hand-over or launch of those readers.
    std::uint64_t ExportValuesStamp(TFileListViewColumnType AKind) const;
    mutable std::atomic<std::uint64_t> FExportRowsMade{0};
    std::int32_t FOutputsRunning = 0;
    TOutputProgress FOutputProgress;
    mutable bool FTellingOutputProgress = false;
    mutable std::atomic<std::uint64_t> FExportCellsMeasured{0};
    mutable std::atomic<std::uint64_t> FExportCellsMade{0};
    std::atomic<std::uint64_t> FExportGroupKeysMade{0};
    mutable std::atomic<std::uint64_t> FExportBlanksScanned{0};

protected:
    // Entries, their values or their records changed (a sort only moves them).
    void ContentChanged()
    {
        ++FContentGeneration;
        ++FEntriesGeneration;
        FAllEntriesChanged = FContentGeneration;
    }
    // Only the records of one reader kind changed (a launch, a hand-over).
    void ReaderValuesChanged(TFileListViewReaderKind AKind)
    {
        ++FContentGeneration;
        ++FReaderValuesGeneration[static_cast<std::size_t>(AKind)];
        FAllEntriesChanged = FContentGeneration;
    }
    // Only the records AFirst to ALast of one reader kind changed.
    void ReaderRecordsChanged(TFileListViewReaderKind AKind, std::int32_t AFirst, std::int32_t ALast);

private:
    std::uint64_t FContentGeneration = 0;
    // The last change that may have touched every entry's values.
    std::uint64_t FAllEntriesChanged = 0;
    // The last hand-overs: the records they changed and when.
    struct TRecordsChanged {
        std::uint64_t Generation = 0;
        TFileListViewReaderKind Kind = flvReaderAudio;
        std::int32_t First = 0;
        std::int32_t Last = 0;
    };
    std::deque<TRecordsChanged> FRecordsChanged;
    // Changes other than a reader kind's records, and those per kind.
    std::uint64_t FEntriesGeneration = 0;
    std::array<std::uint64_t, flvReaderKindCount> FReaderValuesGeneration{};
    // Sorts, drags, removals and emptying: an entry's number may since
    // stand for another entry.
    std::uint64_t FOrderGeneration = 0;
public:
    // Grows whenever an entry's number may come to stand for another entry
    // (a sort, a drag, a removal, the list emptied); appending and new
    // values leave it.
    std::uint64_t OrderGeneration() const { return FOrderGeneration; }
    // Counts changes of the entries, their values or their records; a sort
    // only moves them and leaves it.
    std::uint64_t ContentGeneration() const { return FContentGeneration; }
    // The content generation at which the values of entry AIndex may last
    // have changed: a hand-over of a record it reads, or a change of all
    // entries or of all records of a kind. A sort leaves it.
    std::uint64_t EntryValuesStamp(std::int32_t AIndex) const;

    // ==== Spreadsheet and DIF files (FileListExportFiles.cpp) ====================
    // The output columns as string columns of dynamic width with their
    // alignments; then the cell table with its caption row (grouped: the
    // groups' layout) handed to the writer, which replaces the file only once
    // the new one is complete. False when the file could not be written.
    TColumnSpecificationObj CreateColumnSpecification() const;
    bool SaveToXLSXFile(const std::string& AFileName);
    bool SaveToODSFile(const std::string& AFileName);
    // UTF-8 without byte-order mark, titled with Texts.FileList.
    bool SaveToDIFFile(const std::string& AFileName);

    // ==== End of output ==========================================================

protected:
    // The widget's side: the row count changed (and the rows are to be redrawn).
    virtual void DoRowCountChanged(std::int32_t /*ARowCount*/) {}
    virtual void DoBeginUpdate() {}
    virtual void DoEndUpdate() {}

private:
    struct TEntryFacts;
    void AddFileInternal(std::string_view APath);
    // AddFileInternal after the path's lookup.
    void AddLookedUp(const std::string& APath, const TEntryFacts& AFacts);
    bool PassesCommonTests(const std::string& APath, const TEntryFacts& AFacts);
    // The only-text test of a file added by its path; a Cancel during it
    // sets FAddingCanceled.
    bool IsBinaryFileStoppable(const std::string& APath);
    bool PassesExtensionTest(const std::string& APath) const;
    void Fill(const std::string& APath, const TEntryFacts& AFacts);
    // AArray grown in steps when it is full, large and a progress window is
    // shown (see GrowthStepBytes).
    template <typename TArray>
    void GrowWhenFull(TArray& AArray);
    // Room for the next entry and its records, ahead of the tests of its path.
    void MakeRoomForAnEntry();
    // Room for ACount more entries (and the records adding makes for each)
    // when the caller knows how many are coming.
    void ReserveEntries(std::size_t ACount);
    void AddToDuplicateFilter(const std::string& APath);
    void ImportFileListInternal(const std::string& AFileName);
    // Lists named in a list are read through a stack of these, not by
    // recursion, so a long chain of lists cannot exhaust the stack.
    struct TPathListFrame;
    bool OpenPathList(const std::string& AFileName, std::vector<TPathListFrame>& AStack);
    bool ImportsAsPathList(std::string_view APath) const;
    struct TListProgressScope;
    // Refreshes the progress window while path lists are read (with the
    // list being read, when the window is the import's own); false once
    // its Cancel was pressed.
    bool ImportProgressGoesOn(const std::string* AListFile);
    bool ImportCanceled() const { return FSearchProgress && FSearchProgress->Canceled(); }
    void FinderFileFound(TFileFinderObj& AFinder, const std::string& APath, const TEntryFacts& AFacts,
                         std::int32_t AFilesSearched, std::int32_t AFoldersSearched);
    void EndAddingAfterError() noexcept;
    // Runs an adding step; with ARefresh the run ends with EndAdding, also
    // when the step fails.
    template <typename TBody>
    void RunAdding(bool ARefresh, TBody&& ABody);
    void RefreshSearchProgress(TFileFinderObj& AFinder);
    struct TSearchScope;

    TFileListViewItems FItems;
    TFileListViewColumnInfos FColumnInfos;
    std::unique_ptr<TFileExtensionFilterObj> FFileExtensionFilter;
    std::unique_ptr<TFileNameFilterObj> FFileNameFilter;
    std::unique_ptr<TBloomFilter> FBloomFilter;
    std::int32_t FBloomThreshold = 3500;
    // Exact duplicate test behind the Bloom filter: the entries by path.
    // Built on the first duplicate test and kept up while duplicates are
    // refused; while they are allowed, adding drops it, as most big lists
    // never ask. Removing entries moves them, so it drops it too.
    mutable TFileListPathIndex FPathIndex;
    mutable bool FPathIndexValid = false;
    bool FFolderSearchRunning = false;
    std::int32_t FUpdateDepth = 0;
    // Path lists being imported (canonical paths), so a list naming itself stops.
    std::set<std::string> FImportingLists;
    // A list whose lines were just read: adding it as a file must not read it again.
    std::string FSkipImportOf;
    TFileSearchProgress* FSearchProgress = nullptr;
    // Lines read by the import whose progress window is shown, and the
    // searched files and folders a folder search showed last.
    std::int64_t FListLinesRead = 0;
    std::pair<std::int32_t, std::int32_t> FSearchCounts;
    // Cancel was pressed during the text test of a file added by its path:
    // the files after it in the same adding are passed over.
    bool FAddingCanceled = false;
};
