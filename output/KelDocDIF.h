// The cell table as a DIF document (Data Interchange Format): every cell a
// string value. Plain object owned by its creator, one thread.
#pragma once

#include "foundation/KelBasic.h"
#include "output/KelColumnSpecificationObj.h"

#include <cstdint>
#include <string>

class TDocDIF {
public:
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

    // The whole document, lines ended by CR LF except the last ("EOD").
    // Control characters other than TAB, CR and LF are dropped from the texts.
    void GetText(std::string& AText) const;
    // Writes GetText in Encoding without byte-order mark (65002 always has
    // one), replacing the file safely. False when the file cannot be
    // created; a failing write raises EFileWriteError and keeps the old file.
    bool SaveToFile(const std::string& AFileName) const;

private:
    TStrArray2D FData;
    TColumnSpecificationObj FColumnSpecifications;
};
