// The rows of the list's output table (GetExportTable's layout) made one at
// a time from the entries, so that writers never hold the whole table.
#pragma once

#include "filelist/FileListViewCore.h"
#include "output/KelTableRows.h"

class TFileListExportTableRows : public TTableRowSource {
public:
    // AGrouped as the list's IsExportGrouped, or false for the flat rows of
    // a grouped list. The groups are found here, once; the list must not
    // change while the object lives.
    TFileListExportTableRows(TFileListViewCore& AList, bool AGrouped, bool AWithHeaderRow, bool AWithGroupHeaderRows);

    std::size_t ColumnCount() const override { return FColumns; }
    std::size_t RowCount() const override { return FRowCount; }
    std::unique_ptr<TTableRowCursor> OpenRows() const override;
    void GetRow(std::size_t AIndex, TStrArray& ARow) const override;

private:
    class TCursor;
    // A group's lead row (AStep 0 the empty row between groups, 1 its title,
    // 2 the caption row) or its entry AStep - 3.
    void GetGroupRow(std::size_t AGroup, std::size_t AStep, TStrArray& ARow) const;
    TFileListViewCore& FList;
    bool FGrouped;
    bool FHeaderRow;
    bool FCaptionRows;
    std::size_t FColumns;
    std::size_t FRowCount = 0;
    TStrArray FCaptions;
    TFileListViewExportGroupArray FGroups;
    // The first row of each group.
    std::vector<std::size_t> FGroupStarts;
    TStrArray FPatterns;
};
