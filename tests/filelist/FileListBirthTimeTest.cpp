// Files whose file system keeps no birth time. A file of /proc is one: its
// statx gives no STATX_BTIME, and coreutils' stat prints a birth of 0 for it.
// Its Created cell is blank on screen and in every output, and it sorts and
// groups with the entries whose dates were not read, not as 30.12.1899.
#include "filelist/FileListViewCore.h"

#include "tests/FormatSettingsTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/output/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kNoBirthFile = "/proc/version";
const std::string kOutputReader = std::string(DORVANE_TESTS_DIR) + "/mainwindow/data/read_output.py";

// What a command prints, without its last line break.
std::string PrintedBy(const std::string& ACommand)
{
    std::string out = outputtest::RunCommand(ACommand).Output;
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string NamesInOrder(const TFileListViewCore& AList)
{
    std::string names;
    for (const TFileListViewItem& item : AList.Items())
        names += (names.empty() ? "" : " ") + item.FileName;
    return names;
}

class NoBirthTime : public TPinnedFormatTest {
protected:
    void SetUp() override
    {
        TPinnedFormatTest::SetUp();
        FBorn = FFolder.File("born.txt");
        WriteBytes(FBorn, "x");
        WriteBytes(FFolder.File("unread.txt"), "y");
        // coreutils' stat: the birth in seconds since 1970, 0 when the file system keeps none.
        if (PrintedBy("stat -c %W " + outputtest::ShellQuote(kNoBirthFile)) != "0")
            GTEST_SKIP() << kNoBirthFile << " has a birth time on this system";
        FBornAt = PrintedBy("stat -c %W " + outputtest::ShellQuote(FBorn));
        if (FBornAt.empty() || FBornAt == "0")
            GTEST_SKIP() << "the temporary folder's file system keeps no birth time";

        // The file of /proc, one with a birth time, one added while dates were not read.
        FList.DateFormat = "dd.mm.yyyy hh:nn:ss";
        FList.ReadOutDates = true;
        FList.AddFile(kNoBirthFile, false);
        FList.AddFile(FBorn, false);
        FList.ReadOutDates = false;
        FList.AddFile(FFolder.File("unread.txt"), true);
        ASSERT_EQ(NamesInOrder(FList), "version born.txt unread.txt");
    }

    // The birth time by GNU date, in the local time zone as the list's.
    std::string BornText(const char* AFormat) const
    {
        return PrintedBy("date -d @" + FBornAt + " " + outputtest::ShellQuote(AFormat));
    }

    std::string CreatedOnScreen(std::int32_t ARow)
    {
        for (std::size_t i = 0; i < FList.ColumnInfos().size(); ++i)
            if (FList.ColumnInfos()[i].ColumnType == flvColDateCreated)
                FList.ShownColumns = {static_cast<std::int32_t>(i)};
        return FList.GetRowCellText(ARow, 0);
    }

    TTempFolder FFolder;
    std::string FBorn;
    std::string FBornAt;
    TFileListViewCore FList;
};

} // namespace

TEST_F(NoBirthTime, CreatedCellIsBlankOnScreenAndInTheOutputCells)
{
    EXPECT_EQ(CreatedOnScreen(0), " ");
    EXPECT_EQ(CreatedOnScreen(1), BornText("+%d.%m.%Y %H:%M:%S"));
    EXPECT_EQ(CreatedOnScreen(2), " ");

    // The output's own pattern.
    FList.ExportFormatInfo.DateFormatCreated = "yyyy-mm-dd hh:nn";
    EXPECT_EQ(FList.GetExportCellText(0, flvColDateCreated), "");
    EXPECT_EQ(FList.GetExportCellText(1, flvColDateCreated), BornText("+%Y-%m-%d %H:%M"));
    EXPECT_EQ(FList.GetExportCellText(2, flvColDateCreated), "");
}

TEST_F(NoBirthTime, SortsWithTheEntriesWhoseDatesWereNotRead)
{
    FList.SortStable = true;
    FList.SortItems(flvColDateCreated, 0, true);
    EXPECT_EQ(NamesInOrder(FList), "version unread.txt born.txt");
    FList.SortItems(flvColDateCreated, 0, false);
    EXPECT_EQ(NamesInOrder(FList), "born.txt version unread.txt");
    EXPECT_EQ(CreatedOnScreen(1), " ");
}

TEST_F(NoBirthTime, GroupsWithTheOthersAndItsGroupRowShowsABlank)
{
    FList.ExportColumns = {{flvColName, 0}, {flvColDateCreated, 0}};
    FList.ExportFormatInfo.DateFormatCreated = "yyyy-mm-dd";
    FList.GroupedOutput = true;
    // A date gives a group key no part: every entry falls in one group.
    FList.GroupingColumns = {flvColDateCreated};
    TFileListViewExportGroupArray groups;
    FList.BuildExportGroups(groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Caption, "");
    ASSERT_EQ(groups[0].Rows.size(), 3u);
    EXPECT_EQ(groups[0].Rows[0], (TStrArray{"version", ""}));
    EXPECT_EQ(groups[0].Rows[1], (TStrArray{"born.txt", BornText("+%Y-%m-%d")}));
    EXPECT_EQ(groups[0].Rows[2], (TStrArray{"unread.txt", ""}));

    // Grouped by extension, the file of /proc heads a group of its own.
    FList.GroupingColumns = {flvColExt};
    FList.BuildExportGroups(groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Caption, "");
    EXPECT_EQ(groups[0].Rows, (TStrArray2D{{"version", ""}}));
}

// The CSV text and the XLSX file read back by Python's csv module and openpyxl:
// a blank cell, not a date and not a serial number of 1899.
TEST_F(NoBirthTime, CSVAndXLSXShowABlankCell)
{
    FList.ExportColumns = {{flvColName, 0}, {flvColDateCreated, 0}};
    FList.ExportFormatInfo.DateFormatCreated = "yyyy-mm-dd";
    const std::string expected = "Name\tCreated\nversion\t\nborn.txt\t" + BornText("+%Y-%m-%d") + "\nunread.txt\t\n";

    std::string csv;
    FList.ExportAsCSV(csv);
    const std::string csvFile = FFolder.File("list.csv");
    WriteBytes(csvFile, csv);
    auto read = outputtest::RunCheckerAt(kOutputReader, {"csv", csvFile, ";"});
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    EXPECT_EQ(read.Output, expected);

    const std::string xlsxFile = FFolder.File("list.xlsx");
    ASSERT_TRUE(FList.SaveToXLSXFile(xlsxFile));
    read = outputtest::RunCheckerAt(kOutputReader, {"xlsx", xlsxFile});
    if (read.Output.find("No module named 'openpyxl'") != std::string::npos)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    // openpyxl may warn first that the workbook names no default style.
    const std::size_t rows = read.Output.find("Name\tCreated\n");
    EXPECT_EQ(read.Output.substr(rows == std::string::npos ? 0 : rows), expected);

    std::string dif;
    FList.ExportAsDIFText(dif);
    EXPECT_EQ(dif.find("1899"), std::string::npos);
}
