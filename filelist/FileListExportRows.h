// The rows of the list's output table (GetExportTable's layout) made one at
// a time from the entries, so that writers never hold the whole table, and
// its cells one at a time, so that a view makes only those it shows.
#pragma once

#include "filelist/FileListViewCore.h"
#include "output/KelTableRows.h"

class TFileListExportTableRows : public TTableRowSource {
public:
    // AGrouped as the list's IsExportGrouped, or false for the flat rows of
    // a grouped list. The groups and the rows' layout (caption rows, group
    // titles) are found here, once: the rows walked or asked for whole must
    // be of an unchanged list, while a cell alone may be asked for after a
    // change (a view that paints before it is given new rows).
    TFileListExportTableRows(TFileListViewCore& AList, bool AGrouped, bool AWithHeaderRow, bool AWithGroupHeaderRows);

    std::size_t ColumnCount() const override { return FColumns; }
    std::size_t RowCount() const override { return FRowCount; }
    // A walk tells a save's progress (TFileListViewCore::TellOutputProgress):
    // the first as step FirstProgressStep, every later one as step 1 (the
    // rows written).
    std::unique_ptr<TTableRowCursor> OpenRows() const override;
    std::int32_t FirstProgressStep = 0;
    void GetRow(std::size_t AIndex, TStrArray& ARow) const override;
    // One cell made from the list as it stands now: a cell of an entry the
    // list no longer holds, of a column it no longer shows, or of any entry
    // once the entries' numbers stand for others (OrderGeneration), is empty.
    std::string_view CellView(std::size_t AIndex, std::size_t AColumn, std::string& AMade) const override;

private:
    class TCursor;
    // The group of grouped row AIndex and its step there (as GetGroupRow's).
    std::pair<std::size_t, std::size_t> GroupStepOf(std::size_t AIndex) const;
    // A group's lead row (AStep 0 the empty row between groups, 1 its title,
    // 2 the caption row) or its entry AStep - 3.
    void GetGroupRow(std::size_t AGroup, std::size_t AStep, TStrArray& ARow) const;
    // The cells of entry AEntry, counted.
    void EntryRow(std::int32_t AEntry, TStrArray& ARow) const;
    TFileListViewCore& FList;
    mutable std::int32_t FWalks = 0;
    bool FGrouped;
    bool FHeaderRow;
    bool FCaptionRows;
    bool FGroupTitles;
    std::size_t FColumns;
    std::size_t FRowCount = 0;
    TStrArray FCaptions;
    TFileListViewExportGroupArray FGroups;
    // The first row of each group.
    std::vector<std::size_t> FGroupStarts;
    TStrArray FPatterns;
    // The order the rows were laid out for.
    std::uint64_t FOrder;
};

// The rows the spreadsheet files (XLSX, ODS, DIF) get, and the grid preview
// shows: the caption row and the entries, or the groups with their lead rows.
std::unique_ptr<TFileListExportTableRows> SpreadsheetRows(TFileListViewCore& AList);
