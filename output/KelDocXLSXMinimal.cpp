/*
 * Writes a minimal Office Open XML workbook from separate parts: content types, package and
 * workbook relationships, a workbook naming one sheet, an optional style sheet and the worksheet,
 * all handed to SavePackage. The style sheet part, its content-type override and its relationship
 * each depend on NeedsStyles, so the three appear together or not at all. SheetPieces builds the
 * worksheet as a head with optional <cols>, one <row> per source row, and the closing tags. Each
 * cell gets a type from its column's data type and its text. It also gets a style index from the
 * percentage case or the column alignment, pointing into GetStylesXML's cellXfs list.
 */
#include "output/KelDocXLSXMinimal.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicFormat.h"

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";
constexpr const char* kDeclarationStandalone = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)";
constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kPackageRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kStylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* kSheetMainType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

// "_x", one to four hexadecimal digits and "_" starting at APos.
bool EscapeLikeRunAt(std::string_view AText, std::size_t APos)
{
    // The shortest run, "_xH_", has four characters. The size test comes first, so APos + 1 is
    // never read past the end.
    if (AText.size() - APos < 4 || AText[APos] != '_' || AText[APos + 1] != 'x')
        return false;
    std::size_t i = APos + 2;
    // At most four hex digits are taken, and the next character must then be "_". For "_x41_", i
    // stops on the underscore at 4 and the result is true. For "_x12345_", i stops at the '5'
    // after four digits, which is not "_", so the result is false.
    while (i < AText.size() && i - APos - 2 < 4 && HexDigit(AText[i]) >= 0)
        ++i;
    return i > APos + 2 && i < AText.size() && AText[i] == '_';
}

// A text value of the workbook. Spreadsheet programs read "_xHHHH_" in it as
// one character (LibreOffice also with fewer digits), so the underscore that
// begins such a run is itself written as "_x005F_", as Excel does. The runs
// are looked for in the XML text as written: a dropped control character can
// join one, and no entity holds an underscore or splits a run.
void AppendTextValue(std::string& AOut, std::string_view AText)
{
    // The text is escaped for XML first and scanned afterwards, so the runs checked are the ones a
    // reader will see. Text without "_x" is left exactly as written.
    const std::size_t start = AOut.size();
    AppendXMLValue(AOut, AText);
    const std::string_view written(AOut.data() + start, AOut.size() - start);
    if (written.find("_x") == std::string_view::npos)
        return;
    std::string escaped;
    // Each escape turns one byte into seven, so 14 extra bytes cover two escapes; more just makes
    // the string grow.
    escaped.reserve(written.size() + 14);
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '_' && EscapeLikeRunAt(written, i))
            escaped += "_x005F_";
        else
            escaped += written[i];
    }
    // Truncating back to start drops the unescaped copy before the escaped one is appended.
    AOut.resize(start);
    AOut += escaped;
}

void AppendCell(std::string& AOut, const std::string& AColumnLetters, const std::string& ARowNumber,
                const std::string& AText, TCSDataType AType, TCSAlignment AAlign)
{
    // A cell is an inline string unless its column type and text select another type below.
    const char* type = "inlineStr";
    std::string number;
    bool percent = false;
    std::string_view value = AText;
    switch (AType) {
    case csDataDynamic:
        if (IsIntegerText(AText))
            type = "n";
        break;
    case csDataNumber:
        // "<v>abc</v>" would make the whole sheet invalid.
        if (IsNumberText(AText))
            type = "n";
        break;
    case csDataPercentage:
        if (TDocBaseSpreadsheetMinimal::TryGetNumberText(AText, number)) {
            type = "n";
            percent = true;
            value = number;
        }
        break;
    case csDataBoolean:
        if (AText == "true" || AText == "1") {
            type = "b";
            value = "1";
        } else if (AText == "false" || AText == "0") {
            type = "b";
            value = "0";
        }
        break;
    case csDataFormula:
        // Formula columns always get t="str", with their text written into <f> unchecked.
        type = "str";
        break;
    default:
        break;
    }
    AOut += "<c r=\"";
    AOut += AColumnLetters;
    AOut += ARowNumber;
    AOut += "\" t=\"";
    AOut += type;
    AOut += '"';
    if (percent) {
        // Style 5, the percentage format, takes the place of any alignment, so a percentage cell
        // loses its column's alignment.
        AOut += " s=\"5\"";
    } else {
        switch (AAlign) {
        case csAlignLeft:
            // Styles 1 to 4 are the aligned cellXfs entries of GetStylesXML. The default alignment
            // writes no s, leaving entry 0.
            AOut += " s=\"1\"";
            break;
        case csAlignCenter:
            AOut += " s=\"2\"";
            break;
        case csAlignRight:
            AOut += " s=\"3\"";
            break;
        case csAlignJustify:
            AOut += " s=\"4\"";
            break;
        default:
            break;
        }
    }
    AOut += '>';
    // The branch follows the chosen type. Formulas go in <f>, and inline strings go through
    // AppendTextValue with its "_x" escaping. Numbers and booleans go in <v>.
    const std::string_view kind = type;
    if (kind == "str") {
        AOut += "<f>";
        AppendXMLValue(AOut, value);
        AOut += "</f>";
    } else if (kind == "inlineStr") {
        AOut += "<is><t>";
        AppendTextValue(AOut, value);
        AOut += "</t></is>";
    } else {
        AOut += "<v>";
        AppendXMLValue(AOut, value);
        AOut += "</v>";
    }
    AOut += "</c>";
}

} // namespace

std::string TDocXLSXMinimal::GetContentTypesXML() const
{
    std::string out = kDeclaration;
    out += "<Types xmlns=\"";
    out += kContentTypesNamespace;
    out += "\"><Default Extension=\"xml\" ContentType=\"";
    out += kSheetMainType;
    out += "\"/><Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\" />"
           "<Override PartName=\"/xl/workbook.xml\" ContentType=\"";
    out += kSheetMainType;
    out += "\"/>";
    // This override is present exactly when SaveToFile adds styles.xml.
    if (ColumnSpecifications().NeedsStyles())
        out += "<Override PartName=\"/xl/styles.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    out += "</Types>";
    return out;
}

std::string TDocXLSXMinimal::GetRelsXML()
{
    std::string out = kDeclarationStandalone;
    out += "<Relationships xmlns=\"";
    out += kPackageRelationshipsNamespace;
    out += "\"><Relationship Id=\"rId1\" Type=\"";
    out += kOfficeDocumentType;
    out += "\" Target=\"xl/workbook.xml\"/></Relationships>";
    return out;
}

std::string TDocXLSXMinimal::GetWorkbookRelsXML() const
{
    std::string out = kDeclarationStandalone;
    out += "<Relationships xmlns=\"";
    out += kPackageRelationshipsNamespace;
    out += "\"><Relationship Id=\"rId1\" Type=\"";
    out += kWorksheetType;
    out += "\" Target=\"worksheets/sheet.xml\"/>";
    if (ColumnSpecifications().NeedsStyles()) {
        out += "<Relationship Id=\"rId2\" Type=\"";
        out += kStylesType;
        out += "\" Target=\"styles.xml\"/>";
    }
    out += "</Relationships>";
    return out;
}

std::string TDocXLSXMinimal::GetWorkbookXML()
{
    std::string out = kDeclaration;
    out += "<x:workbook xmlns:r=\"";
    out += kRelationshipsNamespace;
    out += "\" xmlns:x=\"";
    out += kMainNamespace;
    // This rId1 is the worksheet relationship in workbook.xml.rels, not the one in the package's
    // .rels.
    out += "\"><x:sheets><x:sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\" /></x:sheets></x:workbook>";
    return out;
}

void TDocXLSXMinimal::GetStylesXML(std::string& AText) const
{
    // cellXfs has six entries. Entry 0 is plain, entries 1 to 4 align left, center, right and
    // justify, and entry 5 applies the 0.00% format with custom ID 164. AppendCell's s values
    // index this list.
    AText = kDeclarationStandalone;
    AText += "<styleSheet xmlns=\"";
    AText += kMainNamespace;
    // openpyxl refuses a bare "<fill />", so the one fill names its pattern.
    AText += "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts>"
             "<fonts count=\"1\"><font /> </fonts>"
             "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
             "<borders count=\"1\"><border /></borders>"
             "<cellStyleXfs count=\"1\"><xf /></cellStyleXfs>"
             "<cellXfs count=\"6\"><xf />"
             "<xf applyAlignment=\"1\"><alignment horizontal=\"left\"/></xf>"
             "<xf applyAlignment=\"1\"><alignment horizontal=\"center\"/></xf>"
             "<xf applyAlignment=\"1\"><alignment horizontal=\"right\"/></xf>"
             "<xf applyAlignment=\"1\"><alignment horizontal=\"justify\"/></xf>"
             "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
}

void TDocXLSXMinimal::GetSheetXML(std::string& AText) const
{
    AText.clear();
    AppendAll(AText, SheetPieces());
}

std::function<TZipPieces()> TDocXLSXMinimal::SheetPieces() const
{
    // An empty <cols> breaks the schema (it needs one <col>).
    const bool section = ColumnSectionWanted() && ColumnCount() > 0;
    // section is computed once and captured by both head and row. Rows carry r and spans only when
    // <cols> was written.
    auto head = [this, section](std::string& AOut) {
        AOut += kDeclaration;
        AOut += "<worksheet xmlns=\"";
        AOut += kMainNamespace;
        AOut += "\" xmlns:r=\"";
        AOut += kRelationshipsNamespace;
        AOut += "\">";
        const std::int32_t columns = ColumnCount();
        if (section) {
            // longest is fetched at the first dynamic column only.
            std::vector<std::size_t> longest;
            AOut += "<cols>";
            for (std::int32_t c = 0; c < columns; ++c) {
                double width = 0;
                const TCSWidthType type = ColumnWidthType(c, width);
                AOut += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) + '"';
                if (type != csWidthDefault) {
                    std::int64_t chars = 0;
                    if (type == csWidthDynamic) {
                        if (longest.empty())
                            longest = LongestCellLengths();
                        // A dynamic width is the longest cell's length in characters, at least 12:
                        // a length of 8 gives 12, and 20 gives 20.
                        chars = static_cast<std::int64_t>(std::max<std::size_t>(longest[static_cast<std::size_t>(c)], 12));
                    } else {
                        // A fixed width is multiplied by 5 and truncated, so 3.7 gives 18.
                        chars = static_cast<std::int64_t>(width * 5);
                    }
                    AOut += " width=\"" + std::to_string(chars) + "\" customWidth=\"1\"";
                }
                AOut += "/>";
            }
            AOut += "</cols>";
        }
        AOut += "<sheetData>";
    };
    struct TColumns {
        TCSDataTypeArr Types;
        TCSAlignmentArr Aligns;
        TStrArray Letters;
    };
    // The column data are built once and shared with the row lambda, which can outlive this call.
    auto columns = std::make_shared<TColumns>();
    GetColumnDataTypes(columns->Types);
    GetColumnAlignments(columns->Aligns);
    columns->Letters.resize(static_cast<std::size_t>(ColumnCount()));
    for (std::size_t c = 0; c < columns->Letters.size(); ++c)
        columns->Letters[c] = NumberToLetters(static_cast<std::int64_t>(c) + 1, true);
    auto row = [columns, section](std::string& AOut, std::size_t ANumber, const TStrArray& ARow) {
        // One number string serves both the row's r and every cell reference in that row.
        const std::string number = std::to_string(ANumber);
        if (section) {
            AOut += "<row r=\"";
            AOut += number;
            AOut += "\" spans=\"1:";
            // spans runs from 1 to this row's cell count.
            AOut += std::to_string(ARow.size());
            AOut += "\">";
        } else {
            AOut += "<row>";
        }
        for (std::size_t c = 0; c < ARow.size(); ++c)
            AppendCell(AOut, columns->Letters[c], number, ARow[c], columns->Types[c], columns->Aligns[c]);
        AOut += "</row>";
    };
    auto end = [](std::string& AOut) { AOut += "</sheetData></worksheet>"; };
    return RowPieces(head, row, end);
}

bool TDocXLSXMinimal::SaveToFile(const std::string& AFileName) const
{
    // styles.xml is included under the same test that GetContentTypesXML and GetWorkbookRelsXML
    // apply.
    const bool styles = ColumnSpecifications().NeedsStyles();
    std::vector<TPackagePart> parts;
    parts.push_back({"[Content_Types].xml", true, [this] { return GetContentTypesXML(); }, nullptr});
    parts.push_back({"_rels/.rels", true, [] { return GetRelsXML(); }, nullptr});
    parts.push_back({"xl/_rels/workbook.xml.rels", true, [this] { return GetWorkbookRelsXML(); }, nullptr});
    parts.push_back({"xl/workbook.xml", true, [] { return GetWorkbookXML(); }, nullptr});
    if (styles)
        parts.push_back({"xl/styles.xml", true, [this] {
                             std::string text;
                             GetStylesXML(text);
                             return text;
                         }, nullptr});
    parts.push_back({"xl/worksheets/sheet.xml", true, nullptr, SheetPieces()});
    return SavePackage(AFileName, parts, false);
}
