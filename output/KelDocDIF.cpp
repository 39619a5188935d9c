/*
 * Writes the cell table as DIF text: a fixed header with the sheet name and the column and row
 * counts, then each row as BOT with one "1,0" string entry per cell, then EOD. Write takes rows
 * from Rows(), which is the source set by SetRows or else the table held by SetData. It hands the
 * text on in pieces. GetText gathers those pieces into one string, and SaveToFile passes them to
 * the file writer.
 */
#include "output/KelDocDIF.h"

#include "foundation/KelTextFiles.h"
#include "output/KelDocBaseSpreadsheetMinimal.h"
#include "output/KelOutputText.h"

#include <algorithm>

namespace {

// A DIF string ends at its line: each CR, LF or CR LF inside becomes one
// blank; other control characters but TAB are dropped.
void AppendDIFText(std::string& AOut, std::string_view AText)
{
    AppendRewritten(AOut, AText, {trDIF});
}

} // namespace

void TDocDIF::SetData(const TStrArray2D& ATable)
{
    FData = ATable;
    PadTableRows(FData);
}

void TDocDIF::SetData(TStrArray2D&& ATable)
{
    FData = std::move(ATable);
    PadTableRows(FData);
}

const TTableRowSource& TDocDIF::Rows() const
{
    // A null FRows falls back to the table stored by SetData.
    return FRows ? *FRows : FDataRows;
}

void TDocDIF::AppendHead(std::string& AOut, std::string_view ASheetName, std::size_t AColumns, std::size_t ARows)
{
    AOut += "TABLE\r\n0,1\r\n\"";
    AppendDIFText(AOut, ASheetName);
    AOut += "\"\r\nVECTORS\r\n0,";
    AOut += std::to_string(AColumns);
    AOut += "\r\n\"\"\r\nTUPLES\r\n0,";
    AOut += std::to_string(ARows);
    // The counts are written before any row, so a row source must report a RowCount and
    // ColumnCount that agree with what ForEachRow yields.
    AOut += "\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n-1,0\r\n";
}

void TDocDIF::AppendRow(std::string& AOut, const TStrArray& ARow)
{
    AOut.append(kRowStart).append("\r\n");
    for (const std::string& cell : ARow) {
        AOut.append(kCellStart).append("\r\n\"");
        // Its quotes doubled.
        AppendRewritten(AOut, cell, kCellText);
        AOut += "\"\r\n";
    }
    AOut.append(kRowEnd).append("\r\n");
}

void TDocDIF::Write(const std::function<void(std::string_view)>& AWrite) const
{
    // 1 << 20 is 1,048,576 bytes. The size is checked only after each whole row, so a piece can
    // exceed it by up to one row.
    constexpr std::size_t kPieceBytes = std::size_t(1) << 20;
    const TTableRowSource& rows = Rows();
    const std::size_t columns = rows.ColumnCount();
    std::string out;
    AppendHead(out, SheetName, columns, rows.RowCount());
    rows.ForEachRow([&](const TStrArray& ARow) {
        // Short rows count as padded with empty cells.
        if (ARow.size() < columns) {
            TStrArray padded = ARow;
            padded.resize(columns);
            AppendRow(out, padded);
        } else {
            AppendRow(out, ARow);
        }
        if (out.size() >= kPieceBytes) {
            AWrite(out);
            out.clear();
        }
    });
    // The last piece always carries EOD, even right after a flush, so AWrite is called at least
    // once.
    AppendEnd(out);
    AWrite(out);
}

void TDocDIF::GetText(std::string& AText) const
{
    // Clearing first makes GetText replace the caller's text rather than append to it.
    AText.clear();
    Write([&AText](std::string_view APiece) { AText.append(APiece); });
}

bool TDocDIF::SaveToFile(const std::string& AFileName) const
{
    return WriteTextFileInPieces(AFileName, Encoding, false, [this](const TTextPieceWriter& AWrite) { Write(AWrite); });
}
