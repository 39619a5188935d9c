// Every output of one mixed list, flat and grouped, against the bytes the
// writers produced when the references were made (data/output/identity-*):
// the writers may change how they work, never what they write. The
// spreadsheet packages are compared member by member after unzipping.
#include "filelist/FileListViewCore.h"

#include "foundation/KelTextFiles.h"

#include "foundation/KelFormatSettings.h"
#include "tests/MemoryTestSupport.h"
#include "tests/filelist/ExportReference.h"
#include "tests/filelist/FileListTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "output/KelDocODSMinimal.h"
#include "output/KelDocXLSXMinimal.h"

#include <gtest/gtest.h>

namespace {

// A member's path as one file name beside the others.
std::string ReferenceName(std::string AMember)
{
    for (char& c : AMember)
        if (c == '/')
            c = '_';
    return AMember;
}

// Separators pinned to "," decimal and "." thousands.
class OutputIdentity : public TPinnedFormatTest {
protected:
    void SetUp() override
    {
        TPinnedFormatTest::SetUp();
        FillMixedList(FList);
    }

    TFileListViewCore FList;
    TTempFolder FFolder;
};

struct TTextCase {
    const char* Name;
    std::int32_t Format;
    std::int32_t HTMLLevel;
};

} // namespace

TEST_F(OutputIdentity, TextOutputsKeepTheirBytes)
{
    const TTextCase cases[] = {{"txt", 0, 2}, {"csv", 1, 2}, {"level0.html", 3, 0}, {"level1.html", 3, 1},
                               {"level2.html", 3, 2}, {"dif", 4, 2}};
    for (const bool grouped : {false, true}) {
        FList.GroupedOutput = grouped;
        for (const TTextCase& c : cases) {
            FList.ExportFormatInfo.HTMLFormattingLevel = c.HTMLLevel;
            std::string text = "stale";
            FList.ExportToText(c.Format, text);
            ExpectReference(std::string("identity-") + (grouped ? "grouped." : "flat.") + c.Name, text);
        }
        std::string tab;
        FList.ExportAsTabSeparated(tab);
        ExpectReference(std::string("identity-") + (grouped ? "grouped" : "flat") + "-tab.csv", tab);
    }
}

TEST_F(OutputIdentity, TextOutputsWithoutFramingKeepTheirBytes)
{
    TFileListViewExportFormatInfo& f = FList.ExportFormatInfo;
    f.TitleLine = false;
    f.HeaderRow = false;
    f.TXTUnderline = false;
    f.GroupTitles = false;
    f.GroupSummaries = false;
    f.NameAsLink = false;
    f.CSVQuoteOnlyIfNecessary = false;
    f.CSVSeparator = ",";
    for (const bool grouped : {false, true}) {
        FList.GroupedOutput = grouped;
        for (const std::int32_t format : {0, 1, 3}) {
            std::string text;
            FList.ExportToText(format, text);
            const char* ext = format == 0 ? "txt" : (format == 1 ? "csv" : "html");
            ExpectReference(std::string("identity-bare-") + (grouped ? "grouped." : "flat.") + ext, text);
        }
    }
}

TEST_F(OutputIdentity, SpreadsheetMembersAndDIFFileKeepTheirBytes)
{
    const char* const xlsxMembers[] = {"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels",
                                       "xl/workbook.xml", "xl/styles.xml", "xl/worksheets/sheet.xml"};
    const char* const odsMembers[] = {"mimetype", "content.xml", "META-INF/manifest.xml"};
    for (const bool grouped : {false, true}) {
        FList.GroupedOutput = grouped;
        const std::string prefix = std::string("identity-") + (grouped ? "grouped" : "flat");
        const std::string xlsx = FFolder.File("list.xlsx");
        ASSERT_TRUE(FList.SaveToXLSXFile(xlsx));
        for (const char* member : xlsxMembers)
            ExpectReference(prefix + ".xlsx-" + ReferenceName(member), Member(xlsx, member));
        const std::string ods = FFolder.File("list.ods");
        ASSERT_TRUE(FList.SaveToODSFile(ods));
        for (const char* member : odsMembers)
            ExpectReference(prefix + ".ods-" + ReferenceName(member), Member(ods, member));
        const std::string dif = FFolder.File("list.dif");
        ASSERT_TRUE(FList.SaveToDIFFile(dif));
        ExpectReference(prefix + "-file.dif", ReadBytes(dif));
    }
}

// Lists whose texts exceed the writers' piece size: the pieces handed on join
// to the text built whole, in every format, flat and grouped. The bare
// grouped TXT starts with the blanks of a right-aligned number and ends with
// a line break, so its trimming spans pieces.
TEST_F(OutputIdentity, PiecesJoinToTheWholeText)
{
    TFileListViewCore list;
    FillMixedList(list, 14000);
    for (const bool bare : {false, true}) {
        TFileListViewExportFormatInfo& f = list.ExportFormatInfo;
        f.TitleLine = !bare;
        f.HeaderRow = !bare;
        f.GroupTitles = !bare;
        f.GroupHeaderRows = !bare;
        f.SummaryFileCount = f.SummarySize = f.SummaryDuration = f.SummaryLineCount = f.SummaryCharCount = !bare;
        for (const bool grouped : {false, true}) {
            list.GroupedOutput = grouped;
            for (const std::int32_t format : {0, 1, 3, 4}) {
                std::string whole;
                list.ExportToText(format, whole);
                std::string joined;
                std::size_t pieces = 0;
                list.ExportToText(format, [&](std::string_view APiece) {
                    joined.append(APiece);
                    ++pieces;
                });
                EXPECT_GT(whole.size(), 1u << 20);
                EXPECT_GT(pieces, 1u) << format;
                EXPECT_TRUE(joined == whole) << "format " << format << " grouped " << grouped << " bare " << bare;
            }
        }
    }
}

// Rows made in parts on several threads (widths, the padded text table, the
// totals): the same bytes as the references, and for a long list the same
// text as made on one thread, in every format, flat and grouped.
TEST_F(OutputIdentity, OutputsMadeInPartsKeepTheirBytes)
{
    FList.RowsPerThread = 1;
    const TTextCase cases[] = {{"txt", 0, 2}, {"csv", 1, 2}, {"level2.html", 3, 2}, {"dif", 4, 2}};
    for (const bool grouped : {false, true}) {
        FList.GroupedOutput = grouped;
        FList.ExportFormatInfo.GroupHeaderRows = grouped;
        for (const TTextCase& c : cases) {
            FList.ExportFormatInfo.HTMLFormattingLevel = c.HTMLLevel;
            std::string text;
            FList.ExportToText(c.Format, text);
            if (!grouped)
                ExpectReference(std::string("identity-flat.") + c.Name, text);
            std::string oneThread;
            FList.RowsPerThread = SIZE_MAX;
            FList.ExportToText(c.Format, oneThread);
            FList.RowsPerThread = 1;
            EXPECT_TRUE(text == oneThread) << c.Name << " grouped " << grouped;
        }
    }
    FList.GroupedOutput = false;
    FList.ExportFormatInfo.GroupHeaderRows = false;
    const std::string xlsx = FFolder.File("list.xlsx");
    ASSERT_TRUE(FList.SaveToXLSXFile(xlsx));
    ExpectReference("identity-flat.xlsx-xl_worksheets_sheet.xml", Member(xlsx, "xl/worksheets/sheet.xml"));

    TFileListViewCore list;
    FillMixedList(list, 14000);
    // Text and audio records for the totals under the table.
    for (std::int32_t i = 0; i < 14000; i += 3) {
        TFileListViewTextInfo text;
        text.Lines = i % 97;
        text.Words = i % 1013;
        text.Chars = i;
        list.TextInfos.push_back(text);
        list.Items()[static_cast<std::size_t>(i)].TextInfoIndex = static_cast<std::int32_t>(list.TextInfos.size() - 1);
        TFileListViewAudioInfo audio;
        audio.Duration = 0.125 * (i % 40);
        list.AudioInfos.push_back(audio);
        list.Items()[static_cast<std::size_t>(i)].AudioInfoIndex = static_cast<std::int32_t>(list.AudioInfos.size() - 1);
    }
    TFileListViewExportFormatInfo& f = list.ExportFormatInfo;
    f.SummaryFileCount = f.SummarySize = f.SummaryDuration = f.SummaryLineCount = f.SummaryCharCount =
        f.SummaryWordCount = true;
    list.RowsPerThread = 1000;
    const std::string summary = list.GetSummaryText();
    for (const std::int64_t total : {list.GetTotalLineCount(), list.GetTotalWordCount(), list.GetTotalCharCount()})
        EXPECT_NE(summary.find(std::to_string(total)), std::string::npos) << summary;
    list.RowsPerThread = SIZE_MAX;
    EXPECT_EQ(summary, list.GetSummaryText());
    for (const bool grouped : {false, true}) {
        list.GroupedOutput = grouped;
        for (const std::int32_t format : {0, 1, 3, 4}) {
            list.RowsPerThread = 1000;
            std::string parts;
            list.ExportToText(format, parts);
            std::string pieces;
            list.ExportToText(format, [&](std::string_view APiece) { pieces.append(APiece); });
            list.RowsPerThread = SIZE_MAX;
            std::string oneThread;
            list.ExportToText(format, oneThread);
            EXPECT_TRUE(parts == oneThread) << "format " << format << " grouped " << grouped;
            EXPECT_TRUE(pieces == oneThread) << "format " << format << " grouped " << grouped;
        }
    }
}

// Spreadsheets of many rows, their sheets made in many pieces while packed,
// hold the XML the writers make from the whole table.
TEST_F(OutputIdentity, LargeSheetsEqualTheWholeTablesXML)
{
    TFileListViewCore list;
    FillMixedList(list, 6000);
    for (const bool grouped : {false, true}) {
        list.GroupedOutput = grouped;
        TStrArray2D table;
        list.GetExportTable(true, false, true, table);

        TDocXLSXMinimal xlsx;
        xlsx.DynamicColumnWidth = true;
        xlsx.ColumnSpecifications().Assign(list.CreateColumnSpecification());
        xlsx.SetData(table);
        std::string sheet;
        xlsx.GetSheetXML(sheet);
        const std::string xlsxFile = FFolder.File("big.xlsx");
        ASSERT_TRUE(list.SaveToXLSXFile(xlsxFile));
        EXPECT_TRUE(Member(xlsxFile, "xl/worksheets/sheet.xml") == "\xEF\xBB\xBF" + sheet) << grouped;

        TDocODSMinimal ods;
        ods.DynamicColumnWidth = true;
        ods.ColumnSpecifications().Assign(list.CreateColumnSpecification());
        ods.SetData(table);
        std::string content;
        ods.GetContentXML(content);
        const std::string odsFile = FFolder.File("big.ods");
        ASSERT_TRUE(list.SaveToODSFile(odsFile));
        EXPECT_TRUE(Member(odsFile, "content.xml") == content) << grouped;
        EXPECT_GT(content.size(), 1u << 20);
    }
}

// Saving a large list never holds the whole output or the cell table (about
// 40 MB of cells here): the peak memory a save adds stays far below the size
// of the file it writes (10 MB of CSV, 33 MB of HTML, 14 MB of TXT, 19 MB of
// DIF; the XLSX and ODS packages unzip to several times their 6 and 2 MB).
TEST(OutputMemory, SavingALargeListAddsLittleMemory)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
#endif
    TFileListViewCore list;
    FillMixedList(list, 100000);
    TTempFolder folder;
    const struct {
        const char* Name;
        std::int32_t Format; // 10 XLSX, 11 ODS, 12 DIF file
        bool Grouped;
    } cases[] = {{"csv", 1, false}, {"html", 3, true}, {"txt", 0, true}, {"xlsx", 10, false},
                 {"ods", 11, true}, {"dif", 12, false}};
    for (const auto& c : cases) {
        list.GroupedOutput = c.Grouped;
        const std::string path = folder.File(std::string("big.") + c.Name);
        const TPeakGrowth growth = MeasurePeakGrowthInChild(
            [&] {
                switch (c.Format) {
                case 10: return list.SaveToXLSXFile(path);
                case 11: return list.SaveToODSFile(path);
                case 12: return list.SaveToDIFFile(path);
                default:
                    return WriteTextFileInPieces(path, 65001, true, [&](const TTextPieceWriter& AWrite) {
                        list.ExportToText(c.Format, AWrite);
                    });
                }
            },
            1LL << 30);
        ASSERT_TRUE(growth.Completed) << c.Name;
        EXPECT_LT(growth.Bytes, 12LL << 20) << c.Name;
    }
}
