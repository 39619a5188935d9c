/*
 * Builds a minimal OpenDocument spreadsheet package made of the media type, content.xml and the
 * manifest, saved through SavePackage. ContentPieces produces content.xml in three parts joined by
 * RowPieces. The head holds the automatic styles for column widths and alignments, the table
 * opening and its column elements. Then comes one table row per source row, then the closing tags.
 * GetContentXML runs the same pieces into a single string. Each cell's type comes from its
 * column's data type and whether the text fits it; otherwise the cell stays a string.
 */
#include "output/KelDocODSMinimal.h"

#include "foundation/KelDateTime.h"

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kMediaType = "application/vnd.oasis.opendocument.spreadsheet";

// A text that does not fit its column's type stays a string cell, with the text as its string
// value. For percentages, the value attribute gets the number from TryGetNumberText while the
// paragraph keeps the original text. Booleans accept only true/1 and false/0; any other text stays
// a string.
void AppendCell(std::string& AOut, const std::string& AText, TCSDataType AType)
{
    const char* type = "string";
    const char* attribute = "office:string-value";
    std::string number;
    std::string_view value = AText;
    switch (AType) {
    case csDataDynamic:
        if (IsIntegerText(AText)) {
            type = "float";
            attribute = "office:value";
        }
        break;
    case csDataNumber:
        if (IsNumberText(AText)) {
            type = "float";
            attribute = "office:value";
        }
        break;
    case csDataPercentage:
        if (TDocBaseSpreadsheetMinimal::TryGetNumberText(AText, number)) {
            type = "percentage";
            attribute = "office:value";
            value = number;
        }
        break;
    case csDataDate:
        if (IsValidDateText(AText, "-")) {
            type = "date";
            attribute = "office:date-value";
        }
        break;
    case csDataBoolean:
        if (AText == "true" || AText == "1") {
            type = "boolean";
            attribute = "office:boolean-value";
            value = "true";
        } else if (AText == "false" || AText == "0") {
            type = "boolean";
            attribute = "office:boolean-value";
            value = "false";
        }
        break;
    default:
        // Formula columns too: the table has no formula form.
        break;
    }
    AOut += "<table:table-cell office:value-type=\"";
    AOut += type;
    AOut += "\" ";
    AOut += attribute;
    AOut += "=\"";
    AppendXMLValue(AOut, value);
    // Readers that take a cell's text from its paragraph see what the list shows.
    if (AText.empty()) {
        AOut += "\"/>";
        return;
    }
    AOut += "\"><text:p>";
    AppendXMLValue(AOut, AText);
    AOut += "</text:p></table:table-cell>";
}

} // namespace

void TDocODSMinimal::GetContentXML(std::string& AText) const
{
    AText.clear();
    AppendAll(AText, ContentPieces());
}

std::function<TZipPieces()> TDocODSMinimal::ContentPieces() const
{
    auto head = [this](std::string& AOut) {
        AOut += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<office:document-content office:version=\"1.2\""
                " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                " xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">";
        const std::int32_t columns = ColumnCount();
        std::string columnElements;
        std::vector<std::size_t> longest;
        // One table-column style is written per column, named col1, col2 and so on. The
        // table:table-column elements that refer to them are gathered in columnElements and
        // written after the table opens, because they belong inside the table.
        if (ColumnSectionWanted()) {
            AOut += "<office:automatic-styles>";
            for (std::int32_t c = 0; c < columns; ++c) {
                const std::string name = "col" + std::to_string(c + 1);
                double width = 0;
                const TCSWidthType type = ColumnWidthType(c, width);
                AOut += "<style:style style:name=\"" + name +
                        "\" style:family=\"table-column\"><style:table-column-properties";
                if (type != csWidthDefault) {
                    if (type == csWidthDynamic)
                    {
                        // LongestCellLengths is fetched at the first dynamic column only and
                        // reused for the rest.
                        if (longest.empty())
                            longest = LongestCellLengths();
                        // A dynamic width is 0.2 cm per character of the column's longest cell,
                        // with a floor of 2.5 cm. A longest cell of 30 characters gives 6 cm; one
                        // of 10 gives 2 cm, raised to 2.5.
                        width = std::max(0.2 * static_cast<double>(longest[static_cast<std::size_t>(c)]), 2.5);
                    }
                    AOut += " style:column-width=\"" + FloatToGeneralText(width) + "cm\"";
                }
                // Dynamic columns carry the optimal-width flag in addition to the estimated width.
                if (type == csWidthDynamic)
                    AOut += " style:use-optimal-column-width=\"true\"";
                AOut += "/></style:style>";

                columnElements += "<table:table-column table:style-name=\"" + name + '"';
                switch (ColumnSpecifications().GetColumnAlignment(c, csAlignDefault)) {
                case csAlignLeft:
                    columnElements += " table:default-cell-style-name=\"cellalleft\"";
                    break;
                case csAlignCenter:
                    columnElements += " table:default-cell-style-name=\"cellalcenter\"";
                    break;
                case csAlignRight:
                    columnElements += " table:default-cell-style-name=\"cellalright\"";
                    break;
                case csAlignJustify:
                    columnElements += " table:default-cell-style-name=\"cellaljustify\"";
                    break;
                default:
                    break;
                }
                columnElements += "/>";
            }
            // These four cell styles are the targets of the default-cell-style-name attributes set
            // per column above.
            if (ColumnSpecifications().HasAlignmentSpecifications()) {
                static constexpr const char* kStyles[][2] = {
                    {"cellalleft", "start"}, {"cellalcenter", "center"}, {"cellalright", "end"}, {"cellaljustify", "justify"}};
                for (const auto& style : kStyles) {
                    AOut += "<style:style style:name=\"";
                    AOut += style[0];
                    AOut += "\" style:family=\"table-cell\"><style:paragraph-properties fo:text-align=\"";
                    AOut += style[1];
                    AOut += "\"/></style:style>";
                }
            }
            AOut += "</office:automatic-styles>";
        }
        AOut += "<office:body><office:spreadsheet><table:table table:name=\"Sheet\">";
        AOut += columnElements;
    };
    // The column types are read once, when the pieces are built. The row lambda may run after this
    // function returns, and the shared_ptr keeps the types alive for it.
    auto types = std::make_shared<TCSDataTypeArr>();
    GetColumnDataTypes(*types);
    auto row = [types](std::string& AOut, std::size_t /*ANumber*/, const TStrArray& ARow) {
        AOut += "<table:table-row>";
        // Types are indexed by cell position, so a row must not have more cells than the type
        // array has entries.
        for (std::size_t c = 0; c < ARow.size(); ++c)
            AppendCell(AOut, ARow[c], (*types)[c]);
        AOut += "</table:table-row>";
    };
    auto end = [](std::string& AOut) {
        AOut += "</table:table></office:spreadsheet></office:body></office:document-content>";
    };
    return RowPieces(head, row, end);
}

void TDocODSMinimal::GetManifestXML(std::string& AText) const
{
    AText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
            "<manifest:file-entry manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\""
            " manifest:version=\"1.2\" manifest:full-path=\"/\"/>"
            "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"content.xml\"/>"
            "</manifest:manifest>";
}

bool TDocODSMinimal::SaveToFile(const std::string& AFileName) const
{
    std::vector<TPackagePart> parts;
    // The mimetype part comes first and holds only the media type text, with no XML around it.
    parts.push_back({"mimetype", false, [] { return std::string(kMediaType); }, nullptr});
    parts.push_back({"content.xml", false, nullptr, ContentPieces()});
    // The manifest lists the package root under the spreadsheet media type and content.xml under
    // text/xml.
    parts.push_back({"META-INF/manifest.xml", false, [this] {
                         std::string manifest;
                         GetManifestXML(manifest);
                         return manifest;
                     }, nullptr});
    return SavePackage(AFileName, parts, true);
}
