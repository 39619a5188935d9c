// The list saved as XLSX, ODS and DIF files: every cell a string, the output
// columns' alignments, widths from their longest texts.
#include "filelist/FileListExportRows.h"
#include "filelist/FileListViewCore.h"

#include "output/KelDocDIF.h"
#include "output/KelDocODSMinimal.h"
#include "output/KelDocXLSXMinimal.h"

namespace {

// The rows are walked twice (widths, then cells), both inside the packing,
// which compresses each piece of cells as it is made: a save's progress is
// told through the packing too.
template <class TWriter>
bool SaveSpreadsheet(TFileListViewCore& AList, const std::string& AFileName)
{
    TWriter writer;
    writer.DynamicCellFormat = false;
    writer.DynamicColumnWidth = true;
    writer.ColumnSpecifications().Assign(AList.CreateColumnSpecification());
    const auto rows = SpreadsheetRows(AList);
    writer.SetRows(rows.get());
    return writer.SaveToFile(AFileName);
}

} // namespace

TColumnSpecificationObj TFileListViewCore::CreateColumnSpecification() const
{
    TFileListViewExportColumnFormatInfoArray infos;
    GetExportColumnFormatInfos(infos);
    TColumnSpecificationObj columns;
    for (const TFileListViewExportColumnFormatInfo& info : infos)
        columns.AddColumn(csDataStr, csWidthDynamic, 0.0, AlignmentToCSAlignment(info.Alignment));
    return columns;
}

bool TFileListViewCore::SaveToXLSXFile(const std::string& AFileName)
{
    return SaveSpreadsheet<TDocXLSXMinimal>(*this, AFileName);
}

bool TFileListViewCore::SaveToODSFile(const std::string& AFileName)
{
    return SaveSpreadsheet<TDocODSMinimal>(*this, AFileName);
}

bool TFileListViewCore::SaveToDIFFile(const std::string& AFileName)
{
    TDocDIF writer;
    writer.ColumnSpecifications().Assign(CreateColumnSpecification());
    const auto rows = SpreadsheetRows(*this);
    // One walk, which writes.
    rows->FirstProgressStep = 1;
    writer.SetRows(rows.get());
    writer.SheetName = Texts.FileList;
    return writer.SaveToFile(AFileName);
}
