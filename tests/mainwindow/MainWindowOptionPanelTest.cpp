// The option tables applied to the option panel's core: the IDs the handlers
// read, the columns of a fresh start, the saved section texts, and values
// that survive a save and a load.
#include "mainwindow/MainWindowOptionPanel.h"

#include "foundation/KelDocINI.h"
#include "foundation/KelFormatSettings.h"
#include "tests/foundation/TempFolder.h"
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

class TMainPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Copied before anything changes it, so TearDown can put the caller's settings back even
        // when a fatal assertion ends the test body early.
        FSaved = FormatSettings;
        FormatSettings = TFormatSettings();
        FormatSettings.ShortDateFormat = "DD.MM.YYYY";
        FormatSettings.LongTimeFormat = "HH:NN:SS";
    }
    void TearDown() override { FormatSettings = FSaved; }

    TDialogRecorder Recorder;
    TFormatSettings FSaved;
};

// The settings file as Python's configparser reads it: "section/key" to value.
std::map<std::string, std::string> ReadWithPython(const std::string& AFile)
{
    // The script lies two folders above the test data folder: for a data folder
    // /x/tests/foundation/data the path becomes /x/tests/settings/data/read_ini.py.
    const std::filesystem::path script =
        std::filesystem::path(DORVANE_TEST_DATA_DIR).parent_path().parent_path() / "settings/data/read_ini.py";
    // popen hands this line to the shell, so both paths are wrapped in single quotes to keep any
    // spaces inside one argument; the interpreter path is fixed.
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + AFile + "'";
    std::map<std::string, std::string> values;
    FILE* pipe = popen(command.c_str(), "r");
    // When the pipe can't be opened the map stays empty, and the caller's
    // ASSERT_FALSE(values.empty()) turns that into one clear failure instead of a row of
    // mismatches.
    if (!pipe)
        return values;
    std::string output;
    char buffer[4096];
    // fread returns the number of bytes it read, zero at the end of the output, and only those n
    // bytes are appended.
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // A nonzero exit status, such as a failing script or a missing interpreter, discards all
    // output read so far and leaves the map empty.
    if (pclose(pipe) != 0)
        return values;
    // Each output line is "section/key", a tab, then the value; for "column_name/active\t1" the
    // map gets column_name/active → 1. A last line without a newline still counts. Lines without a
    // tab are skipped. The value keeps any further tabs, and a repeated key keeps its last value.
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            values[line.substr(0, tab)] = line.substr(tab + 1);
        start = end + 1;
    }
    return values;
}

} // namespace

// Every table control with a nonzero ID must come out of BuildMainOptionPanel registered, on the
// tab and under the INI key the table gives; the panel's own control 0 is checked below as a
// label.
TEST_F(TMainPanelTest, EveryControlGetsTheIDOfTheTables)
{
    TSettingsContainerCore panel;
    BuildMainOptionPanel(panel);
    ASSERT_EQ(panel.TabCount(), MainTabCount);
    for (const TMainControlDef& control : AllMainControls()) {
        if (control.ControlID == 0)
            continue;
        SCOPED_TRACE(control.ControlID);
        const TSettingsContainerControl& record = panel.Control(control.ControlID);
        EXPECT_TRUE(record.Used);
        EXPECT_EQ(record.TabID, control.Tab);
        EXPECT_EQ(record.INIKey, control.Key);
    }
    // Labels and radio buttons fill the numbers between, as the tables expect.
    EXPECT_EQ(panel.Control(0).Kind, scCtrlLabel);
    EXPECT_EQ(panel.Control(16).Kind, scCtrlLabel);
    EXPECT_EQ(panel.Control(23).Kind, scCtrlRadioGroupItem);
    EXPECT_EQ(panel.Control(23).ItemKey, "maxcharlength");
    // Group tabs hold their members.
    EXPECT_EQ(panel.Tab(5).ParentGroup, 0);
    EXPECT_EQ(panel.Tab(8).ParentGroup, -1);
    EXPECT_EQ(panel.Tab(83).ParentGroup, 78);
    EXPECT_TRUE(panel.Tab(78).BoldCaption);
    EXPECT_TRUE(panel.Tab(5).ExecuteValueChangeAlsoIfThisTabIsNotActive);
}

TEST_F(TMainPanelTest, AFreshStartShowsNameFormatSizeAndPath)
{
    TSettingsContainerCore panel;
    BuildMainOptionPanel(panel);
    // With true, only the active tabs of control 199 come back, in their stored order. A fresh
    // panel has four, which SelectMainColumns turns into the name, format, size and path columns
    // in that order.
    const TIntArray tabs = panel.ReadOrderAsIntIDs(199, true);
    EXPECT_EQ(tabs, (TIntArray{1, 2, 4, 5}));
    const TMainColumnSelection columns = SelectMainColumns(tabs, false, {});
    EXPECT_EQ(columns.Columns, (TFileListViewColumnTypeIndexRecArr{{flvColName, 0}, {flvColExt, 0},
                                                                   {flvColSize, 0}, {flvColPath, 0}}));
    // With false, every tab of the order comes back: 66 of them, starting at 7 and ending at 5,
    // the last of the active four as well.
    const TIntArray all = panel.ReadOrderAsIntIDs(199, false);
    ASSERT_EQ(all.size(), 66U);
    EXPECT_EQ(all.front(), 7);
    EXPECT_EQ(all.back(), 5);
    // No active column tab: nothing to output.
    for (std::int32_t tab : {1, 2, 4, 5})
        panel.SetTabActive(tab, false);
    // With all four tabs off, SelectMainColumns has nothing to choose, and the column list is
    // empty rather than some default set.
    EXPECT_TRUE(SelectMainColumns(panel.ReadOrderAsIntIDs(199, true), false, {}).Columns.empty());
}

TEST_F(TMainPanelTest, SavedDefaultsAsPythonReadsThem)
{
    TSettingsContainerCore panel;
    BuildMainOptionPanel(panel);
    TDocINI doc;
    panel.SaveSettings(doc);
    TTempFolder folder;
    const std::string file = folder.File("start.dvs");
    ASSERT_TRUE(doc.SaveToFile(file));
    // A separate INI parser checks that section names, key names and value spellings read the same
    // in another program, not only when TDocINI reads them back.
    auto values = ReadWithPython(file);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values["column_name/active"], "1");
    EXPECT_EQ(values["column_type/active"], "0");
    EXPECT_EQ(values["column_size/unit"], "BestUnit");
    EXPECT_EQ(values["column_size/decimalplaces"], "3");
    EXPECT_EQ(values["column_size/align"], "right");
    EXPECT_EQ(values["column_path/path_max_len"], "65");
    EXPECT_EQ(values["column_date_modified/format"], "dd.mm.yyyy hh:nn:ss");
    EXPECT_EQ(values["column_hash_sha256/header"], "SHA256");
    EXPECT_EQ(values["grouping/groupingcol1"], "type");
    EXPECT_EQ(values["grouping/groupingcol2"], "none");
    EXPECT_EQ(values["grouping/group_order"], "up");
    EXPECT_EQ(values["additional_information/overallheading_text"], "File List");
    // Only the first 19 characters are compared: the first three entries and their bars.
    EXPECT_EQ(values["order_columns/column_order"].substr(0, 19), "number|name|format|");
}

TEST_F(TMainPanelTest, ChangedValuesHoldAfterSaveAndLoad)
{
    TSettingsContainerCore panel;
    BuildMainOptionPanel(panel);
    // EditChange lets the panel build the change record for the edit control from its text; the
    // next two records are written by hand.
    panel.ControlValueChanged(180, panel.EditChange(180, "Digest"));
    panel.ControlValueChanged(283, TSettingsContainerChange{"down", 1, 0});
    panel.ControlValueChanged(43, TSettingsContainerChange{"directfolder", 1, 0});
    panel.SetTabActive(70, true);
    TDocINI doc;
    panel.SaveSettings(doc);

    TSettingsContainerCore restarted;
    BuildMainOptionPanel(restarted);
    TDocINI reread;
    // The text goes through GetText and SetText instead of a file, so this round trip needs no
    // temporary folder.
    ASSERT_TRUE(reread.SetText(doc.GetText()));
    restarted.LoadSettings(reread);
    TFileListViewCore list;
    TMainOptionPanelValues values(restarted);
    // Every page value here is the caller's default, so only what the reloaded panel holds can
    // change the list.
    struct TNoPages : TMainPageValues {
        std::string GetCustomValueText(TMainPageControlID, const std::string& ADefault) const override { return ADefault; }
        bool GetCustomValueBool(TMainPageControlID, bool ADefault) const override { return ADefault; }
        std::int32_t GetCustomValueInt(TMainPageControlID, std::int32_t ADefault) const override { return ADefault; }
        TColor GetCustomValueColor(TMainPageControlID, TColor ADefault) const override { return ADefault; }
    } pages;
    ApplyExportOptions(list, values, pages);
    EXPECT_EQ(list.ExportFormatInfo.ColumnFormats[flvColCheckSumSHA2_256].Caption, "Digest");
    EXPECT_EQ(list.GroupSortOrder, 1);
    EXPECT_EQ(list.ExportFormatInfo.FolderLevel, -1);
    const TIntArray tabs = restarted.ReadOrderAsIntIDs(199, true);
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), 70), tabs.end());
}
