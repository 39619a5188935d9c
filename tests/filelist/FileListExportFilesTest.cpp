// The list saved as XLSX, ODS and DIF files and copied as DIF text. The
// spreadsheet files are read back by openpyxl and odfpy (the output tests'
// checker, Debian's python3); DIF texts are compared with reviewed
// reference files.
#include "filelist/FileListViewCore.h"

#include "foundation/KelFormatSettings.h"
#include "foundation/KelErrors.h"
#include "tests/filelist/ExportReference.h"
#include "tests/foundation/TempFolder.h"
#include "tests/output/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>

namespace {

const std::string kDataDir = DORVANE_TEST_DATA_DIR;
const std::string kChecker = kDataDir + "/../../output/data/spreadsheet_check.py";

// Three output columns aligned left, right and centre; names with markup,
// quotes, a line break, a control character and non-ASCII text; two type groups.
void FillList(TFileListViewCore& AList)
{
    const struct {
        const char* Name;
        std::int32_t Type;
        std::int64_t Size;
    } entries[] = {
        {"Tom & Jerry <1>.mp3", 3, 5000000},
        {"say \"hi\".txt", 1, 1234},
        {"two\r\nlines.txt", 1, 0},
        {"K\xC3\xA4se \xE2\x82\xAC.mp3", 3, 10},
    };
    for (const auto& e : entries) {
        TFileListViewItem item;
        item.FileName = e.Name;
        item.FilePath = std::string("/data/") + e.Name;
        item.TypeCategory = e.Type;
        item.Size = e.Size;
        AList.Items().push_back(item);
    }
    AList.ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColType, 0}};
    AList.ExportFormatInfo.ColumnFormats[flvColType].Alignment = taCenter;
    AList.Texts.FileList = "File List";
    AList.GroupingColumns = {flvColType};
}

class ExportFiles : public testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings;
        FormatSettings = DefaultFormatSettings();
        FillList(FList);
    }
    void TearDown() override { FormatSettings = FSaved; }

    // The checker's expectation: every cell a string with its column's alignment.
    std::string ExpectedCells(bool AXLSX)
    {
        TStrArray2D table;
        FList.GetExportTable(true, false, true, table);
        const char* aligns[] = {"\"left\"", "\"right\"", "\"center\""};
        std::string json = "{\"cells\": [";
        for (std::size_t r = 0; r < table.size(); ++r) {
            json += r == 0 ? "[" : ",[";
            for (std::size_t c = 0; c < table[r].size(); ++c) {
                json += c == 0 ? "" : ",";
                json += AXLSX ? "[\"s\"," + outputtest::JsonString(table[r][c]) + "," + aligns[c] + "]"
                              : "[\"string\"," + outputtest::JsonString(table[r][c]) + "]";
            }
            json += "]";
        }
        json += "]}";
        const std::string path = FFolder.File("expected.json");
        WriteBytes(path, json);
        return path;
    }

    void ExpectChecked(const std::string& AMode, const std::string& AFile, const std::string& AExpected)
    {
        DORVANE_EXPECT_CHECKER_OK(outputtest::RunCheckerAt(kChecker, {AMode, AFile, AExpected}));
    }

    TFileListViewCore FList;
    TTempFolder FFolder;

private:
    TFormatSettings FSaved;
};


} // namespace

TEST_F(ExportFiles, ColumnSpecificationFollowsTheOutputColumns)
{
    const TColumnSpecificationObj columns = FList.CreateColumnSpecification();
    ASSERT_EQ(columns.Count(), 3);
    const TCSAlignment aligns[] = {csAlignLeft, csAlignRight, csAlignCenter};
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(columns.Columns()[i].DataType, csDataStr);
        EXPECT_EQ(columns.Columns()[i].WidthType, csWidthDynamic);
        EXPECT_EQ(columns.Columns()[i].Width, 0.0);
        EXPECT_EQ(columns.Columns()[i].Alignment, aligns[i]);
    }
}

TEST_F(ExportFiles, XLSXCellsAreStyledStringsOfTheirColumns)
{
    const std::string file = FFolder.File("list.xlsx");
    WriteBytes(file, "old");
    ASSERT_TRUE(FList.SaveToXLSXFile(file));
    const std::string sheet = Member(file, "xl/worksheets/sheet.xml");
    EXPECT_NE(sheet.find("<c r=\"A2\" t=\"inlineStr\" s=\"1\">"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"B2\" t=\"inlineStr\" s=\"3\">"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"C2\" t=\"inlineStr\" s=\"2\">"), std::string::npos);
    EXPECT_NE(sheet.find("<row r=\"5\" spans=\"1:3\">"), std::string::npos);
    // The longest name has 19 characters, the other columns get the least width.
    EXPECT_NE(sheet.find("<cols><col min=\"1\" max=\"1\" width=\"19\" customWidth=\"1\"/>"
                         "<col min=\"2\" max=\"2\" width=\"12\" customWidth=\"1\"/>"),
              std::string::npos);
    EXPECT_FALSE(Member(file, "xl/styles.xml").empty());
    ExpectChecked("xlsx", file, ExpectedCells(true));
}

TEST_F(ExportFiles, ODSColumnsNameTheirAlignmentStyles)
{
    const std::string file = FFolder.File("list.ods");
    ASSERT_TRUE(FList.SaveToODSFile(file));
    const std::string content = Member(file, "content.xml");
    EXPECT_NE(content.find("<table:table-column table:style-name=\"col1\" table:default-cell-style-name=\"cellalleft\"/>"
                           "<table:table-column table:style-name=\"col2\" table:default-cell-style-name=\"cellalright\"/>"
                           "<table:table-column table:style-name=\"col3\" table:default-cell-style-name=\"cellalcenter\"/>"),
              std::string::npos);
    // 19 characters give 3.8 cm.
    EXPECT_NE(content.find("style:column-width=\"3.8cm\" style:use-optimal-column-width=\"true\""),
              std::string::npos);
    ExpectChecked("ods", file, ExpectedCells(false));

    // Grouped, the groups' layout is saved.
    FList.GroupedOutput = true;
    ASSERT_TRUE(FList.SaveToODSFile(file));
    TStrArray2D grouped;
    FList.GetExportTable(true, false, true, grouped);
    EXPECT_GT(grouped.size(), 5u);
    ExpectChecked("ods", file, ExpectedCells(false));
}

TEST_F(ExportFiles, DIFFileHasTheCaptionRowAndTheListTitle)
{
    const std::string file = FFolder.File("list.dif");
    WriteBytes(file, "an older and much longer file than the new one will be ......................");
    ASSERT_TRUE(FList.SaveToDIFFile(file));
    const std::string dif = ReadBytes(file);
    ExpectReference("flat-file.dif", dif);
    EXPECT_EQ(dif.rfind("TABLE\r\n0,1\r\n\"File List\"\r\n", 0), 0u);
    EXPECT_NE(dif.find("-1,0\r\nBOT\r\n1,0\r\n\"Name\"\r\n1,0\r\n\"Size\"\r\n1,0\r\n\"Type\"\r\n-1,0\r\n"),
              std::string::npos);
    // No folder can be made below a file.
    WriteBytes(FFolder.File("plain"), "x");
    EXPECT_FALSE(FList.SaveToDIFFile(FFolder.File("plain/list.dif")));
    EXPECT_FALSE(FList.SaveToXLSXFile(FFolder.File("plain/list.xlsx")));
    EXPECT_FALSE(FList.SaveToODSFile(FFolder.File("plain/list.ods")));
}

TEST_F(ExportFiles, DIFTextHoldsDataRowsFlatAndTheGroupLayoutGrouped)
{
    std::string text = "stale";
    FList.ExportAsDIFText(text);
    ExpectReference("flat.dif", text);
    FList.GroupedOutput = true;
    FList.ExportAsDIFText(text);
    ExpectReference("grouped.dif", text);

    TFileListViewCore empty;
    empty.ExportColumns = {{flvColName, 0}};
    empty.ExportAsDIFText(text);
    EXPECT_EQ(text, "");
}

// A save's progress is asked while libzip packs the rows it makes: whatever
// ends the save there (the user's Cancel, a failed write, memory running
// out) comes out of the save as itself, and the old file stays byte for
// byte with no work file beside it; the next save is whole.
TEST_F(ExportFiles, AFailureWhileTheRowsArePackedKeepsTheOldFile)
{
    for (int i = 0; i < 20000; ++i) {
        TFileListViewItem item;
        item.FileName = "entry " + std::to_string(i) + ".txt";
        item.FilePath = "/data/" + item.FileName;
        FList.Items().push_back(item);
    }
    const auto entriesInFolder = [&] {
        return std::distance(std::filesystem::directory_iterator(FFolder.Path()), {});
    };
    enum TFailure { fCancel, fWrite, fMemory };
    using TSave = bool (TFileListViewCore::*)(const std::string&);
    struct TFormat {
        const char* Name;
        TSave Save;
        // Reports of a walk of the widths, if any, and one of the cells.
        std::int32_t Early, Late;
    };
    // Five reports a walk of 20,000 rows; DIF walks once.
    for (const TFormat& format : {TFormat{"list.xlsx", &TFileListViewCore::SaveToXLSXFile, 4, 8},
                                  TFormat{"list.ods", &TFileListViewCore::SaveToODSFile, 4, 8},
                                  TFormat{"list.dif", &TFileListViewCore::SaveToDIFFile, 2, 4}}) {
        for (const auto& [failure, at] :
             {std::pair{fCancel, format.Early}, std::pair{fWrite, format.Late}, std::pair{fMemory, format.Early},
              std::pair{fCancel, format.Late}, std::pair{fMemory, format.Late}}) {
            SCOPED_TRACE(std::string(format.Name) + " " + std::to_string(failure) + " at " + std::to_string(at));
            const std::string file = FFolder.File(format.Name);
            WriteBytes(file, "old file");
            std::int32_t reports = 0;
            std::ptrdiff_t inFolderThen = 0;
            const auto progress = [&](std::int32_t, std::int64_t, std::int64_t) {
                if (++reports < at)
                    return true;
                // Half-way: the package (or the text) is being made beside the old file.
                inFolderThen = entriesInFolder();
                switch (failure) {
                case fCancel: return false;
                case fWrite: throw EFileWriteError("NO ROOM", file, 28);
                case fMemory: throw std::bad_alloc();
                }
                return true;
            };
            const auto save = [&] { FList.RunOutput(progress, [&] { (FList.*format.Save)(file); }); };
            switch (failure) {
            case fCancel: EXPECT_THROW(save(), EOutputCanceled); break;
            case fWrite: EXPECT_THROW(save(), EFileWriteError); break;
            case fMemory: EXPECT_THROW(save(), std::bad_alloc); break;
            }
            EXPECT_EQ(reports, at);
            EXPECT_EQ(inFolderThen, 2);
            EXPECT_TRUE(ReadBytes(file) == "old file");
            EXPECT_EQ(entriesInFolder(), 1);
        }
        const std::string file = FFolder.File(format.Name);
        std::int32_t reports = 0;
        bool saved = false;
        FList.RunOutput([&](std::int32_t, std::int64_t, std::int64_t) { return ++reports > 0; },
                        [&] { saved = (FList.*format.Save)(file); });
        ASSERT_TRUE(saved);
        EXPECT_GE(reports, 20000 / static_cast<std::int32_t>(TFileListViewCore::kRowsPerOutputProgress));
        EXPECT_TRUE(ReadBytes(file) != "old file");
        EXPECT_EQ(entriesInFolder(), 1);
        std::filesystem::remove(file);
    }
}
