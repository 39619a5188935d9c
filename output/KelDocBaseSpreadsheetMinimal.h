// The common base of the XLSX and ODS writers: the cell table, the two
// switches, the owned column specification, the per-column data types and
// alignments derived from them, and the safe package save both writers use.
// Plain object owned by its creator, one thread.
#pragma once

#include "foundation/KelBasic.h"
#include "output/KelColumnSpecificationObj.h"
#include "output/KelTableRows.h"
#include "output/KelZIPObjects.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Pads every row to the length of the longest one with empty cells.
void PadTableRows(TStrArray2D& ATable);

// Appends AText as an XML text or attribute value: "&" first, then "<", ">",
// "'" and the double quote become entities; CR, LF and TAB become character
// references (XML normalization would turn them into blanks); the other
// characters XML 1.0 forbids and the control characters DEL and U+0080 to
// U+009F are dropped; a byte outside a valid UTF-8 sequence becomes a blank.
void AppendXMLValue(std::string& AOut, std::string_view AText);

// An optional sign and decimal digits within 32 bits.
bool IsIntegerText(std::string_view AText);
// A number as a spreadsheet stores it: optional sign, digits, "." fraction,
// exponent; no blanks, no "," and nothing infinite.
bool IsNumberText(std::string_view AText);
// Up to 15 significant digits, "." as decimal separator, no grouping.
std::string FloatToGeneralText(double AValue);

class TDocBaseSpreadsheetMinimal {
public:
    TDocBaseSpreadsheetMinimal() = default;
    virtual ~TDocBaseSpreadsheetMinimal() = default;
    TDocBaseSpreadsheetMinimal(const TDocBaseSpreadsheetMinimal&) = delete;
    TDocBaseSpreadsheetMinimal& operator=(const TDocBaseSpreadsheetMinimal&) = delete;

    // Every column starts as csDataDynamic instead of csDataDefault.
    bool DynamicCellFormat = false;
    // Columns without a record are csWidthDynamic, and the column section is written.
    bool DynamicColumnWidth = false;

    TColumnSpecificationObj& ColumnSpecifications() { return FColumnSpecifications; }
    const TColumnSpecificationObj& ColumnSpecifications() const { return FColumnSpecifications; }
    const TStrArray2D& Data() const { return FData; }

    // Replaces the table and pads its rows; the moving form takes the
    // caller's table without a copy.
    void SetData(const TStrArray2D& ATable);
    void SetData(TStrArray2D&& ATable);
    // Writes the rows of ARows instead of Data(), made while the file is
    // written; ARows must outlive the writing calls. Null goes back to Data().
    void SetRows(const TTableRowSource* ARows) { FRows = ARows; }

    void GetColumnDataTypes(TCSDataTypeArr& ATypes) const;
    void GetColumnAlignments(TCSAlignmentArr& AAligns) const;

    // The canonical number text of a number or percentage cell ("12.5 %"
    // gives 0.125); False and an empty text when it is no number.
    static bool TryGetNumberText(std::string_view AText, std::string& ANumberText);

protected:
    struct TPackagePart {
        std::string Name; // entry name, "/" separated
        bool WithBOM;
        // A small part's text, or else (Text empty) the producer of a large
        // part's bytes, made while the part is packed.
        std::function<std::string()> Text;
        std::function<TZipPieces()> Open;
    };
    // A producer of a part made of a head, one text per row of Rows() (rows
    // numbered from 1, padded to ColumnCount()) and an end, in pieces of
    // about 64 KiB; the rows are made as they are written.
    std::function<TZipPieces()> RowPieces(
        std::function<void(std::string&)> AHead,
        std::function<void(std::string&, std::size_t, const TStrArray&)> ARow,
        std::function<void(std::string&)> AEnd) const;
    // Runs a producer to its end into AOut.
    static void AppendAll(std::string& AOut, const std::function<TZipPieces()>& AOpen);

    const TTableRowSource& Rows() const { return FRows ? *FRows : FDataRows; }
    std::int32_t ColumnCount() const;
    bool ColumnSectionWanted() const;
    // The width type of column c, csWidthDynamic or csWidthDefault without a record.
    TCSWidthType ColumnWidthType(std::int32_t AColumn, double& AWidth) const;
    // The most characters of any cell of each column (a walk over the rows).
    std::vector<std::size_t> LongestCellLengths() const;

    // Zips the parts, each made while it is packed, into a file in a new
    // work folder beside AFileName and renames that over AFileName. True only when the new file is in
    // place; otherwise AFileName is unchanged. The work folder is removed on
    // every path.
    bool SavePackage(const std::string& AFileName, const std::vector<TPackagePart>& AParts,
                     bool AFirstEntryStored) const;

private:
    TStrArray2D FData;
    TTableRowsOfTable FDataRows{FData};
    const TTableRowSource* FRows = nullptr;
    TColumnSpecificationObj FColumnSpecifications;
};

// Test seam: replaces the zip step of SavePackage (an empty function means
// the real one). Set only while no other thread saves.
void SetSpreadsheetZipStepForTest(std::function<bool(TZipperFilelist&)> AStep);
