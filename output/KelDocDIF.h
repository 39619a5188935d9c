// The cell table as a DIF document (Data Interchange Format): every cell a
// string value. Plain object owned by its creator, one thread.
#pragma once

#include "foundation/KelBasic.h"
#include "output/KelColumnSpecificationObj.h"
#include "output/KelOutputText.h"
#include "output/KelTableRows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TDocDIF {
public:
    TDocDIF() = default;
    TDocDIF(const TDocDIF&) = delete;
    TDocDIF& operator=(const TDocDIF&) = delete;

    // Code-page ID of the file SaveToFile writes.
    std::int32_t Encoding = 65001;
    // The title line of the header.
    std::string SheetName = "Sheet";

    // Kept for the callers' symmetry with the spreadsheet writers; DIF has
    // no widths, alignments or types.
    TColumnSpecificationObj& ColumnSpecifications() { return FColumnSpecifications; }
    const TStrArray2D& Data() const { return FData; }

    // Replaces the table and pads its rows; the moving form takes the
    // caller's table without a copy.
    void SetData(const TStrArray2D& ATable);
    void SetData(TStrArray2D&& ATable);

    // Writes the rows of ARows instead of Data(); ARows must outlive the
    // writing calls. Null goes back to Data().
    void SetRows(const TTableRowSource* ARows) { FRows = ARows; }

    // The whole document, lines ended by CR LF except the last ("EOD").
    // Control characters other than TAB, CR and LF are dropped from the texts.
    void GetText(std::string& AText) const;

    // The document's parts, for writers that pass it on in pieces: the header
    // for ARows rows of AColumns cells, one row, the end.
    static void AppendHead(std::string& AOut, std::string_view ASheetName, std::size_t AColumns, std::size_t ARows);
    static void AppendRow(std::string& AOut, const TStrArray& ARow);
    // A row's lines: its start, then two a cell (the cell's start, then its
    // text in quotes, written by kCellText), then its end.
    static constexpr std::string_view kRowStart = "BOT";
    static constexpr std::string_view kCellStart = "1,0";
    static constexpr std::string_view kRowEnd = "-1,0";
    static constexpr TTextRewrite kCellText{trDIF, '"'};
    static void AppendEnd(std::string& AOut) { AOut += "EOD"; }
    // Writes GetText in Encoding without byte-order mark (65002 always has
    // one), replacing the file safely. False when the file cannot be
    // created; a failing write raises EFileWriteError and keeps the old file.
    bool SaveToFile(const std::string& AFileName) const;

private:
    // AWrite gets the document in pieces of about a MiB, each after a whole row.
    void Write(const std::function<void(std::string_view)>& AWrite) const;
    const TTableRowSource& Rows() const;

    TStrArray2D FData;
    TTableRowsOfTable FDataRows{FData};
    const TTableRowSource* FRows = nullptr;
    TColumnSpecificationObj FColumnSpecifications;
};
