/*
 * Tests the minimal XLSX and ODS writers. Fill helpers set column specifications and a small table
 * of strings. Each test then either saves a package into the fixture's folder or asks for the
 * sheet or content XML. The result is checked against stored member files, Python checkers
 * (zipfile, openpyxl, odfpy, LibreOffice) or exact XML fragments. Other tests inject failures
 * through the platform write calls and the zip step. TearDown resets both, so an injection never
 * reaches a later test.
 */
#include "OutputTestSupport.h"

#include "foundation/KelErrors.h"
#include "output/KelDocODSMinimal.h"
#include "output/KelDocXLSXMinimal.h"
#include "platform/PlatformSafeFile.h"

#include <cerrno>
#include <cstring>

using namespace outputtest;

namespace {

// Columns: left dynamic, right fixed 4.5 cm, centred percentage, Boolean,
// justified dynamic type; the sixth column has no record.
void FillStyledXLSX(TDocXLSXMinimal& AWriter)
{
    // With dynamic widths on, openpyxl later reads widths 18, 22, none, none, none and 12. The
    // fixed 4.5 cm column gives 22, and the sixth column, which has no record, gives 12.
    AWriter.DynamicColumnWidth = true;
    TColumnSpecificationObj& columns = AWriter.ColumnSpecifications();
    columns.AddColumn(csDataStr, csWidthDynamic, 0, csAlignLeft);
    columns.AddColumn(csDataNumber, csWidthFixed, 4.5, csAlignRight);
    columns.AddColumn(csDataPercentage, csWidthDefault, 0, csAlignCenter);
    columns.AddColumn(csDataBoolean, csWidthDefault, 0, csAlignDefault);
    columns.AddColumn(csDataDynamic, csWidthDefault, 0, csAlignJustify);
    // The header row stays text. Under a typed column only fitting texts change type: "1.5"
    // becomes a number but "abc" stays text, and "true" and "0" become Booleans but "yes" stays
    // text. Under the dynamic column "42" becomes a number but "2147483648" stays text. The \x01
    // byte is dropped from the written cell.
    AWriter.SetData(TStrArray2D{
        {"Name", "Size", "Share", "Flag", "Count", "Date"},
        {"a<b&c''", "1.5", "12.5 %", "true", "42", "2020-01-31"},
        {"K\xC3\xA4se \xE2\x82\xAC line\r\nbreak", "abc", "none", "yes", "-7", "x"},
        {"ctrl\x01" "char\ttab", "-2e3", "50%", "0", "2147483648"},
    });
}

// The helper has no column specifications, so only DynamicCellFormat chooses types. The tests
// expect "1", "-2" and "007" to become numbers and "1.5" to stay text, in both formats.
void FillPlain(TDocBaseSpreadsheetMinimal& AWriter)
{
    // The switch sits on the shared base type, so one helper fills both an XLSX and an ODS writer.
    AWriter.DynamicCellFormat = true;
    AWriter.SetData(TStrArray2D{{"1", "x"}, {"-2", "line\r\nbreak"}, {"1.5", "007"}});
}

// Columns: left dynamic, right fixed 3.25 cm, centred percentage, Boolean,
// justified date, a dynamic string column and a formula column.
void FillColumnsODS(TDocODSMinimal& AWriter)
{
    // odfpy later reads these widths: "3.2cm" for the dynamic first column, "3.25cm" for the fixed
    // one, "4cm" for the dynamic string column and "2.5cm" for the formula column.
    AWriter.DynamicColumnWidth = true;
    TColumnSpecificationObj& columns = AWriter.ColumnSpecifications();
    columns.AddColumn(csDataStr, csWidthDynamic, 0, csAlignLeft);
    columns.AddColumn(csDataNumber, csWidthFixed, 3.25, csAlignRight);
    columns.AddColumn(csDataPercentage, csWidthDefault, 0, csAlignCenter);
    columns.AddColumn(csDataBoolean, csWidthDefault, 0, csAlignDefault);
    columns.AddColumn(csDataDate, csWidthDefault, 0, csAlignJustify);
    columns.AddColumn(csDataStr, csWidthDynamic, 0, csAlignDefault);
    columns.AddColumn(csDataFormula, csWidthDynamic, 0, csAlignDefault);
    // The last row has six cells, so its seventh is read as an empty string. Only valid dates such
    // as "2020-01-31" become dates; "2020-02-30" and "2020/01/31" stay text. "12,5 %" is read as
    // the percentage 0.125. The formula column's texts are read back as strings.
    AWriter.SetData(TStrArray2D{
        {"Name", "Size", "Share", "Flag", "Date", "Long", "Formula"},
        {"a<b&c''", "1.5", "25%", "1", "2020-01-31", "12345678901234567890", "=1+2"},
        {"line\nbreak ctrl\x01", "abc", "x", "no", "2020-02-30", "", "SUM(A1)"},
        {"K\xC3\xA4se", "-4", "12,5 %", "false", "2020/01/31", "z"},
    });
}

// The expected members, in archive order. Only the styled package carries xl/styles.xml, placed
// before the sheet.
const std::vector<std::string> kXLSXStyledMembers = {"[Content_Types].xml", "_rels/.rels",
                                                     "xl/_rels/workbook.xml.rels", "xl/workbook.xml",
                                                     "xl/styles.xml", "xl/worksheets/sheet.xml"};
const std::vector<std::string> kXLSXPlainMembers = {"[Content_Types].xml", "_rels/.rels",
                                                    "xl/_rels/workbook.xml.rels", "xl/workbook.xml",
                                                    "xl/worksheets/sheet.xml"};
// mimetype must come first in the ODS package, as the stored-entry check below also requires.
const std::vector<std::string> kODSMembers = {"mimetype", "content.xml", "META-INF/manifest.xml"};

// The entry names in archive order, as Python's zipfile lists them.
std::vector<std::string> EntryNames(const std::string& AArchive, std::string& ALines)
{
    // zip_check.py prints one "name|..." line per entry plus other status lines. The raw output
    // goes back through ALines so a failing comparison can show it.
    const TPythonResult result = RunChecker("zip_check.py", {AArchive});
    ALines = result.Output;
    std::vector<std::string> names;
    std::istringstream in(result.Output);
    std::string line;
    // Only lines with a '|' are entries, and the name is the text before the first '|'. A line
    // such as "ok" is skipped.
    while (std::getline(in, line))
        if (line.find('|') != std::string::npos)
            names.push_back(line.substr(0, line.find('|')));
    return names;
}

class SpreadsheetWriters : public TempFolderTest {
protected:
    // Both test seams are reset before the base teardown, so an injected write call or zip step
    // cannot outlive the test that set it.
    void TearDown() override
    {
        ResetPlatformWriteCallsForTest();
        SetSpreadsheetZipStepForTest(nullptr);
        TempFolderTest::TearDown();
    }

    // Every member of the package equals the reviewed reference file
    // data/reference/<AFolder>/<member>.
    void ExpectReferenceMembers(const std::string& AArchive, const std::string& AFolder,
                                const std::vector<std::string>& AMembers)
    {
        std::string lines;
        // The comparison covers names and order, so an extra, missing or reordered member fails
        // here.
        EXPECT_EQ(EntryNames(AArchive, lines), AMembers) << lines;
        for (const std::string& member : AMembers) {
            TZipFileExtractor extractor(AArchive);
            std::string content;
            extractor.ExtractFile(member, content);
            const std::string reference = DataPath("reference/" + AFolder + "/" + member);
            // With DORVANE_WRITE_REFERENCES set, the stored files are rewritten from the current
            // output first. The comparison that follows then passes by construction.
            if (std::getenv("DORVANE_WRITE_REFERENCES") != nullptr) {
                std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
                WriteBytes(reference, content);
            }
            EXPECT_EQ(content, ReadBytes(reference)) << AFolder << "/" << member;
        }
    }

    // Every call overwrites the same expected.json in the test folder and returns its path for a
    // checker.
    std::string WriteExpected(const std::string& AJson)
    {
        const std::string path = FFolder + "expected.json";
        WriteBytes(path, AJson);
        return path;
    }
};

} // namespace

TEST_F(SpreadsheetWriters, XLSXMembersMatchTheReviewedReferences)
{
    TDocXLSXMinimal styled;
    FillStyledXLSX(styled);
    ASSERT_TRUE(styled.SaveToFile(FFolder + "styled.xlsx"));
    ExpectReferenceMembers(FFolder + "styled.xlsx", "xlsx-styled", kXLSXStyledMembers);

    TDocXLSXMinimal plain;
    FillPlain(plain);
    ASSERT_TRUE(plain.SaveToFile(FFolder + "plain.xlsx"));
    ExpectReferenceMembers(FFolder + "plain.xlsx", "xlsx-plain", kXLSXPlainMembers);
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"plain.xlsx", "styled.xlsx"}));
}

TEST_F(SpreadsheetWriters, ODSMembersMatchTheReviewedReferences)
{
    TDocODSMinimal columns;
    FillColumnsODS(columns);
    ASSERT_TRUE(columns.SaveToFile(FFolder + "columns.ods"));
    ExpectReferenceMembers(FFolder + "columns.ods", "ods-columns", kODSMembers);
    std::string lines;
    EntryNames(FFolder + "columns.ods", lines);
    // The first entry line must show mimetype stored with method 0, at offset 0 with no extra
    // field, holding the 46-byte media type. "mimetype|0|0|0|46\n" is exactly 18 characters.
    EXPECT_EQ(lines.substr(0, 18), "mimetype|0|0|0|46\n");

    TDocODSMinimal plain;
    FillPlain(plain);
    ASSERT_TRUE(plain.SaveToFile(FFolder + "plain.ods"));
    ExpectReferenceMembers(FFolder + "plain.ods", "ods-plain", kODSMembers);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"columns.ods", "plain.ods"}));
}

// openpyxl's reading of every cell: type, value, alignment, and the widths.
TEST_F(SpreadsheetWriters, OpenpyxlReadsEveryXLSXCell)
{
    TDocXLSXMinimal styled;
    FillStyledXLSX(styled);
    ASSERT_TRUE(styled.SaveToFile(FFolder + "styled.xlsx"));
    // Each cell is [type, value, horizontal alignment], where "s" is text, "n" a number and "b" a
    // Boolean. The percentage numbers carry no alignment, while the text "none" in that column is
    // centred. The sixth cell of the last row is read as "".
    const std::string expected = WriteExpected(
        R"({"cells": [)"
        R"([["s","Name","left"],["s","Size","right"],["s","Share","center"],["s","Flag",null],["s","Count","justify"],["s","Date",null]],)"
        R"([["s","a<b&c''","left"],["n",1.5,"right"],["n",0.125,null],["b",true,null],["n",42,"justify"],["s","2020-01-31",null]],)"
        R"([["s",)" + JsonString("K\xC3\xA4se \xE2\x82\xAC line\r\nbreak") +
        R"(,"left"],["s","abc","right"],["s","none","center"],["s","yes",null],["n",-7,"justify"],["s","x",null]],)"
        R"([["s",)" + JsonString("ctrlchar\ttab") +
        R"(,"left"],["n",-2000.0,"right"],["n",0.5,null],["b",false,null],["s","2147483648","justify"],["s","",null]]],)"
        R"("widths": [18, 22, null, null, null, 12]})");
    DORVANE_EXPECT_CHECKER_OK(RunChecker("spreadsheet_check.py", {"xlsx", FFolder + "styled.xlsx", expected}));

    TDocXLSXMinimal plain;
    FillPlain(plain);
    ASSERT_TRUE(plain.SaveToFile(FFolder + "plain.xlsx"));
    // The plain workbook has no column records, so no cell has an alignment and no column a width.
    const std::string expectedPlain = WriteExpected(
        R"({"cells": [[["n",1,null],["s","x",null]],[["n",-2,null],["s","line\r\nbreak",null]],)"
        R"([["s","1.5",null],["n",7,null]]], "widths": [null, null]})");
    DORVANE_EXPECT_CHECKER_OK(RunChecker("spreadsheet_check.py", {"xlsx", FFolder + "plain.xlsx", expectedPlain}));
}

// odfpy's reading of every cell's value type and value, and the columns.
TEST_F(SpreadsheetWriters, OdfpyReadsEveryODSCell)
{
    TDocODSMinimal columns;
    FillColumnsODS(columns);
    ASSERT_TRUE(columns.SaveToFile(FFolder + "columns.ods"));
    // "cells" holds odfpy's value type and value, "columns" each column's style name and width,
    // and "texts" the paragraph text of each cell. The \x01 in the third row is absent from both
    // value and text.
    const std::string expected = WriteExpected(
        R"({"cells": [)"
        R"([["string","Name"],["string","Size"],["string","Share"],["string","Flag"],["string","Date"],["string","Long"],["string","Formula"]],)"
        R"([["string","a<b&c''"],["float","1.5"],["percentage","0.25"],["boolean","true"],["date","2020-01-31"],["string","12345678901234567890"],["string","=1+2"]],)"
        R"j([["string","line\nbreak ctrl"],["string","abc"],["string","x"],["string","no"],["string","2020-02-30"],["string",""],["string","SUM(A1)"]],)j"
        R"([["string",)" + JsonString("K\xC3\xA4se") +
        R"(],["float","-4"],["percentage","0.125"],["boolean","false"],["string","2020/01/31"],["string","z"],["string",""]]],)"
        R"("columns": [["cellalleft","3.2cm"],["cellalright","3.25cm"],["cellalcenter",null],[null,null],)"
        R"(["cellaljustify",null],[null,"4cm"],[null,"2.5cm"]],)"
        // Every cell's paragraph holds the text as the list shows it.
        R"("texts": [["Name","Size","Share","Flag","Date","Long","Formula"],)"
        R"(["a<b&c''","1.5","25%","1","2020-01-31","12345678901234567890","=1+2"],)"
        R"j(["line\nbreak ctrl","abc","x","no","2020-02-30","","SUM(A1)"],)j"
        R"([)" + JsonString("K\xC3\xA4se") + R"(,"-4","12,5 %","false","2020/01/31","z",""]]})");
    DORVANE_EXPECT_CHECKER_OK(RunChecker("spreadsheet_check.py", {"ods", FFolder + "columns.ods", expected}));

    TDocODSMinimal plain;
    FillPlain(plain);
    ASSERT_TRUE(plain.SaveToFile(FFolder + "plain.ods"));
    // "007" is typed float yet keeps its written form as the value. No column records means an
    // empty "columns" list.
    const std::string expectedPlain = WriteExpected(
        R"({"cells": [[["float","1"],["string","x"]],[["float","-2"],["string","line\r\nbreak"]],)"
        R"([["string","1.5"],["float","007"]]], "columns": [],)"
        R"("texts": [["1","x"],["-2","line\r\nbreak"],["1.5","007"]]})");
    DORVANE_EXPECT_CHECKER_OK(RunChecker("spreadsheet_check.py", {"ods", FFolder + "plain.ods", expectedPlain}));
}

// Spreadsheet programs decode "_x" + hexadecimal digits + "_" in a text as
// one character (Excel every "_xHHHH_"; LibreOffice, see
// LibreOfficeRoundTripTest, those naming a control character or the
// underscore, also with fewer digits). The underscore that begins such a run
// is written as "_x005F_", the form Excel itself writes; every other text
// stays as it is.
TEST_F(SpreadsheetWriters, XLSXTextsThatLookLikeEscapesKeepTheirUnderscore)
{
    // Text is the cell's input; Raw is the exact text expected between <is><t> and </t></is> in
    // the sheet XML.
    struct TCase {
        const char* Text;
        const char* Raw;
    };
    const TCase cases[] = {
        {"_x0042_", "_x005F_x0042_"},
        {"_x005F_", "_x005F_x005F_"},
        {"_x0001_", "_x005F_x0001_"},
        {"_x3_", "_x005F_x3_"},
        {"_x00e9_ _x12_ _x123_", "_x005F_x00e9_ _x005F_x12_ _x005F_x123_"},
        {"Q_x005F_x0042_.txt", "Q_x005F_x005F_x005F_x0042_.txt"},
        {"wv_x6_extra_cyrillic.wv", "wv_x005F_x6_extra_cyrillic.wv"},
        {"very_high_x3_16bit_44k.wv", "very_high_x005F_x3_16bit_44k.wv"},
        // Two runs sharing an underscore: both underscores are escaped.
        {"_x0001_x0002_", "_x005F_x0001_x005F_x0002_"},
        {"__x41__", "__x005F_x41__"},
        // A dropped control character must not join a run.
        {"_\x01x0001_", "_x005F_x0001_"},
        {"a&_x0041_<", "a&amp;_x005F_x0041_&lt;"},
        // No run: as before, byte for byte.
        {"snake_case_name_x.txt", "snake_case_name_x.txt"},
        {"_x12345_ _X0001_ _x_ _x0001 x0001_ _xg1_ _x-1_", "_x12345_ _X0001_ _x_ _x0001 x0001_ _xg1_ _x-1_"},
        {"__ _ _x", "__ _ _x"},
        {"", ""},
    };
    // All cases sit in one row, so their inline strings appear in case order.
    TStrArray row;
    for (const TCase& c : cases)
        row.push_back(c.Text);
    TDocXLSXMinimal xlsx;
    xlsx.SetData(TStrArray2D{row});
    std::string sheet;
    xlsx.GetSheetXML(sheet);
    std::size_t at = 0;
    // Each search starts where the previous cell ended, so every case is matched against its own
    // cell, including the empty one.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::size_t begin = sheet.find("<is><t>", at);
        ASSERT_NE(begin, std::string::npos);
        const std::size_t end = sheet.find("</t></is>", begin);
        ASSERT_NE(end, std::string::npos);
        // Adding 7 skips the "<is><t>" opening, which is seven characters long.
        EXPECT_EQ(sheet.substr(begin + 7, end - begin - 7), c.Raw);
        at = end;
    }
    // A formula is read as written (no spreadsheet program decodes it there).
    TDocXLSXMinimal formula;
    // A formula column writes its cell as <f>. There the text gets only XML escaping: quotes
    // become &quot; and no _x005F_ is added.
    formula.ColumnSpecifications().AddColumn(csDataFormula, csWidthDefault, 0, csAlignDefault);
    formula.SetData(TStrArray2D{{"\"a_x0001_b\""}});
    formula.GetSheetXML(sheet);
    EXPECT_NE(sheet.find("<f>&quot;a_x0001_b&quot;</f>"), std::string::npos) << sheet;
}

TEST_F(SpreadsheetWriters, SectionsFollowTheSwitchesAndRecords)
{
    // With no column records and no switches the sheet has no <cols>, and the row carries no r or
    // spans attributes.
    TDocXLSXMinimal xlsx;
    xlsx.SetData(TStrArray2D{{"a"}});
    std::string sheet;
    xlsx.GetSheetXML(sheet);
    EXPECT_EQ(sheet.find("<cols>"), std::string::npos);
    EXPECT_NE(sheet.find("<row><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>"), std::string::npos);
    // A date column alone brings the styles part; a fixed width alone the columns.
    xlsx.ColumnSpecifications().AddColumn(csDataDate, csWidthFixed, 4.5, csAlignDefault);
    xlsx.GetSheetXML(sheet);
    // A fixed width of 4.5 cm is written as width 22 with customWidth set.
    EXPECT_NE(sheet.find("<cols><col min=\"1\" max=\"1\" width=\"22\" customWidth=\"1\"/></cols>"),
              std::string::npos);
    // Once styling is present, rows gain their number and span.
    EXPECT_NE(sheet.find("<row r=\"1\" spans=\"1:1\">"), std::string::npos);
    ASSERT_TRUE(xlsx.SaveToFile(FFolder + "date.xlsx"));
    std::string lines;
    // Saving the date workbook must produce the styled member list, including xl/styles.xml.
    EXPECT_EQ(EntryNames(FFolder + "date.xlsx", lines), kXLSXStyledMembers) << lines;

    // Columns past ZZ keep their letters.
    TDocXLSXMinimal wide;
    // Column 703 is the first three-letter column: A to Z are 26 and AA to ZZ 676 more, 702 in
    // all, so the 703rd is AAA.
    wide.SetData(TStrArray2D{TStrArray(703, "v")});
    wide.GetSheetXML(sheet);
    EXPECT_NE(sheet.find("<c r=\"AAA1\""), std::string::npos);

    // Without cells there is no column section to write.
    TDocXLSXMinimal emptyXLSX;
    // Dynamic widths are on, but with no cells the sheet gets no <cols> and an empty <sheetData>.
    emptyXLSX.DynamicColumnWidth = true;
    emptyXLSX.GetSheetXML(sheet);
    EXPECT_EQ(sheet.find("<cols>"), std::string::npos);
    EXPECT_NE(sheet.find("<sheetData></sheetData>"), std::string::npos);

    // A single ODS cell without column records needs neither automatic styles nor table-column
    // elements.
    TDocODSMinimal ods;
    ods.SetData(TStrArray2D{{"a"}});
    std::string content;
    ods.GetContentXML(content);
    EXPECT_EQ(content.find("automatic-styles"), std::string::npos);
    EXPECT_EQ(content.find("table-column"), std::string::npos);
    // An empty table still makes a valid package.
    TDocODSMinimal empty;
    // An ODS writer with no data must still save, and odfpy must read it as a table with no cells.
    ASSERT_TRUE(empty.SaveToFile(FFolder + "empty.ods"));
    DORVANE_EXPECT_CHECKER_OK(RunChecker("spreadsheet_check.py",
                                         {"ods", FFolder + "empty.ods", WriteExpected(R"({"cells": []})")}));
}

// Every workbook the tests above write opens whole in LibreOffice: each row
// and cell is there, read as values (LibreOffice 7.4 headless to CSV gave
// the typed forms once; the texts are those of the list).
TEST_F(SpreadsheetWriters, LibreOfficeOpensEveryXLSXWhole)
{
    // Five workbooks are saved side by side so the checker can open them in one run.
    TDocXLSXMinimal styled;
    FillStyledXLSX(styled);
    ASSERT_TRUE(styled.SaveToFile(FFolder + "styled.xlsx"));
    TDocXLSXMinimal plain;
    FillPlain(plain);
    ASSERT_TRUE(plain.SaveToFile(FFolder + "plain.xlsx"));
    TDocXLSXMinimal date;
    date.SetData(TStrArray2D{{"a"}});
    date.ColumnSpecifications().AddColumn(csDataDate, csWidthFixed, 4.5, csAlignDefault);
    ASSERT_TRUE(date.SaveToFile(FFolder + "date.xlsx"));
    TDocXLSXMinimal wide;
    wide.SetData(TStrArray2D{TStrArray(703, "v")});
    ASSERT_TRUE(wide.SaveToFile(FFolder + "wide.xlsx"));
    TDocXLSXMinimal empty;
    empty.DynamicColumnWidth = true;
    ASSERT_TRUE(empty.SaveToFile(FFolder + "empty.xlsx"));

    // The wide sheet is one row of 703 "v" cells, as a JSON array.
    std::string wideRow = "[";
    for (int c = 0; c < 703; ++c)
        wideRow += c == 0 ? "\"v\"" : ",\"v\"";
    wideRow += "]";
    // These are the values LibreOffice shows as text. "12.5 %" reads as "12.5%", Booleans as TRUE
    // and FALSE, "-2e3" as "-2000" and "007" as "7".
    const std::string expected = WriteExpected(
        R"({"styled": [["Name","Size","Share","Flag","Count","Date"],)"
        R"(["a<b&c''","1.5","12.5%","TRUE","42","2020-01-31"],)"
        R"([)" + JsonString("K\xC3\xA4se \xE2\x82\xAC line\r\nbreak") + R"(,"abc","none","yes","-7","x"],)"
        R"([)" + JsonString("ctrlchar\ttab") + R"(,"-2000","50%","FALSE","2147483648",""]],)"
        R"("plain": [["1","x"],["-2",)" + JsonString("line\r\nbreak") + R"(],["1.5","7"]],)"
        R"("date": [["a"]],)"
        R"("wide": [)" + wideRow + R"(],)"
        // An empty sheet is one empty line.
        R"("empty": [[]]})");
    // The folder argument drops the trailing separator from FFolder.
    DORVANE_EXPECT_CHECKER_OK(RunChecker(
        "libreoffice_check.py", {FFolder.substr(0, FFolder.size() - 1), expected, FFolder + "styled.xlsx",
                                 FFolder + "plain.xlsx", FFolder + "date.xlsx", FFolder + "wide.xlsx",
                                 FFolder + "empty.xlsx"}));
}

TEST_F(SpreadsheetWriters, ReplacesTheTargetAndKeepsAFolderNamedLikeTheOldWorkFolder)
{
    // An older target file and a user folder named target plus ".temp" already exist. The save
    // must replace the file and leave that folder and its content alone.
    const std::string target = FFolder + "list.xlsx";
    WriteBytes(target, "old file");
    std::filesystem::create_directory(target + ".temp");
    WriteBytes(target + ".temp/mine.txt", "user's own");
    TDocXLSXMinimal xlsx;
    FillPlain(xlsx);
    ASSERT_TRUE(xlsx.SaveToFile(target));
    // "PK" is the ZIP signature, so the old text was replaced by an archive.
    EXPECT_EQ(ReadBytes(target).substr(0, 2), "PK");
    EXPECT_EQ(ReadBytes(target + ".temp/mine.txt"), "user's own");
    // Only the two names remain, so the save leaves no other file or folder in the folder.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"list.xlsx", "list.xlsx.temp"}));

    // A symbolic link keeps its link; the file it points to is replaced.
    const std::string real = FFolder + "real.ods";
    WriteBytes(real, "old ods");
    // The save goes through a symbolic link to an existing file.
    std::filesystem::create_symlink(real, FFolder + "link.ods");
    TDocODSMinimal ods;
    FillPlain(ods);
    ASSERT_TRUE(ods.SaveToFile(FFolder + "link.ods"));
    EXPECT_TRUE(std::filesystem::is_symlink(FFolder + "link.ods"));
    // A ZIP local file header has 30 fixed bytes before the entry name, so the first name,
    // mimetype, starts at byte 30.
    EXPECT_EQ(ReadBytes(real).substr(30, 8), "mimetype");

    // A folder as target, or a missing folder, gives False.
    std::filesystem::create_directory(FFolder + "folder.ods");
    // Both calls must return false and leave nothing behind, as the folder listing below checks.
    EXPECT_FALSE(ods.SaveToFile(FFolder + "folder.ods"));
    EXPECT_FALSE(ods.SaveToFile(FFolder + "missing/list.ods"));
    EXPECT_EQ(FolderNames(),
              (std::vector<std::string>{"folder.ods", "link.ods", "list.xlsx", "list.xlsx.temp", "real.ods"}));
}

TEST_F(SpreadsheetWriters, AFailingStepLeavesTheOldTargetAndNothingElse)
{
    const std::string target = FFolder + "list.ods";
    struct TCase {
        const char* Step;
        std::function<void()> Inject;
    };
    // Counts calls through the write seam across the whole test. The second call fails with
    // ENOSPC, and the final check that it reached at least 2 shows the injection fired.
    int writes = 0;
    const std::vector<TCase> cases = {
        {"second part write",
         [&] {
             TPlatformWriteCalls calls;
             calls.Write = [&](int AHandle, const void* AData, std::size_t ACount) -> ssize_t {
                 if (++writes == 2) {
                     errno = ENOSPC;
                     return -1;
                 }
                 return ::write(AHandle, AData, ACount);
             };
             SetPlatformWriteCallsForTest(calls);
         }},
        {"zip", [] { SetSpreadsheetZipStepForTest([](TZipperFilelist&) { return false; }); }},
        {"zip raising",
         [] {
             // This step raises an error instead. The loop below catches it as EFileError and
             // counts it as a failed save.
             SetSpreadsheetZipStepForTest(
                 [](TZipperFilelist& AZipper) -> bool { throw EFileWriteError("injected", AZipper.ZipFileName()); });
         }},
        {"final rename",
         [&] {
             TPlatformWriteCalls calls;
             // Only the rename onto the target fails, with EIO; any other rename passes through to
             // the system call.
             calls.Rename = [&](const char* AFrom, const char* ATo) {
                 if (std::string(ATo) == target) {
                     errno = EIO;
                     return -1;
                 }
                 return ::rename(AFrom, ATo);
             };
             SetPlatformWriteCallsForTest(calls);
         }},
    };
    for (const TCase& c : cases) {
        // Each case starts from the same old bytes and an existing target plus ".temp" folder, so
        // every case checks the same outcome.
        WriteBytes(target, "old bytes \x01\x02");
        std::filesystem::create_directories(target + ".temp");
        c.Inject();
        TDocODSMinimal ods;
        FillColumnsODS(ods);
        bool result = true;
        try {
            result = ods.SaveToFile(target);
        } catch (const EFileError&) {
            result = false;
        }
        // The seams are reset right after the save, before the checks, so the next case starts
        // with only its own injection.
        ResetPlatformWriteCallsForTest();
        SetSpreadsheetZipStepForTest(nullptr);
        EXPECT_FALSE(result) << c.Step;
        // Whichever step fails, the old target keeps its bytes and only the two starting names
        // remain.
        EXPECT_EQ(ReadBytes(target), "old bytes \x01\x02") << c.Step;
        EXPECT_EQ(FolderNames(), (std::vector<std::string>{"list.ods", "list.ods.temp"})) << c.Step;
    }
    EXPECT_GE(writes, 2);
}

// Names up to 255 bytes are legal: the work folder beside the target must fit
// whatever the target's length.
TEST_F(SpreadsheetWriters, TargetNamesOfTheLongestLegalLengthAreWritten)
{
    // ACharacter repeated, then "s" up to 255 bytes with the extension.
    const auto longName = [](const std::string& ACharacter, const std::string& AExtension) {
        // Repeats ACharacter while it still fits with the extension, then pads with 's' to exactly
        // 255 bytes. With the 3-byte euro sign and ".ods", 83 signs make 249 bytes and two 's' are
        // added. With "a" and ".xlsx", 250 letters fill it and no padding is needed.
        std::string name;
        while (name.size() + ACharacter.size() + AExtension.size() <= 255)
            name += ACharacter;
        name.append(255 - name.size() - AExtension.size(), 's');
        return name + AExtension;
    };
    // Both a one-byte and a three-byte character, each with both extensions, so the padding path
    // is taken too.
    for (const char* character : {"a", "\xE2\x82\xAC"}) {
        for (const bool xlsx : {true, false}) {
            const std::string name = longName(character, xlsx ? ".xlsx" : ".ods");
            SCOPED_TRACE(name);
            ASSERT_EQ(name.size(), 255u);
            const std::string target = FFolder + name;
            WriteBytes(target, "old");
            bool saved = false;
            if (xlsx) {
                TDocXLSXMinimal writer;
                FillPlain(writer);
                saved = writer.SaveToFile(target);
            } else {
                TDocODSMinimal writer;
                FillPlain(writer);
                saved = writer.SaveToFile(target);
            }
            EXPECT_TRUE(saved);
            EXPECT_EQ(ReadBytes(target).substr(0, 2), "PK");
            // Only the target remains, so the work folder made beside a 255-byte name is gone
            // again.
            EXPECT_EQ(FolderNames(), (std::vector<std::string>{name}));
            std::filesystem::remove(target);
        }
    }
}
