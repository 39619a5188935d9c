// The spreadsheet preview on a long list: choosing XLSX or ODS, a header
// click, a view filter and a language switch make only the cells the grid
// shows (counted, not timed), and the grid shows the table the spreadsheet
// files get, row for row and cell for cell, in every shape of that table,
// also after a reorder that failed.
#include "mainwindow/MainWindow.h"

#include "controls/ComboBoxSpr.h"
#include "foundation/KelErrors.h"
#include "localization/ErrorBoxTexts.h"
#include "settings/KelSettingsObject.h"
#include "settings/gui/SettingsContainerSpr.h"
#include "shell/VornProgObj.h"
#include "tests/foundation/TempFolder.h"
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class TGridPreviewTest : public testing::Test, protected TTestHome {
protected:
    TDialogRecorder Recorder;
};

// AList holds ACount made-up entries in 100 folders, of four kinds.
void FillGridList(TFileListViewCore& AList, std::int32_t ACount)
{
    const char* exts[] = {"txt", "jpg", "mp3", "pdf"};
    const std::int32_t types[] = {1, 2, 3, 5};
    auto& items = AList.Items();
    items.reserve(static_cast<std::size_t>(ACount));
    for (std::int32_t i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        const std::size_t kind = static_cast<std::size_t>((i * 7) % 4);
        item.FileName = "file " + std::to_string((std::int64_t{i} * 7919) % ACount) + "." + exts[kind];
        item.FilePath = "/data/folder" + std::to_string(i % 100) + "/" + item.FileName;
        item.FileExt = exts[kind];
        item.TypeCategory = types[kind];
        item.Size = (std::int64_t{i} * 104729) % 5000000;
        item.Date = 45000 + (i % 1000) / 10.0;
        items.push_back(std::move(item));
    }
    AList.RefreshItems();
}

void GridSwitchLanguage(Tprog& AProg, std::int32_t ALanguage)
{
    TSettingsObj* settings = AProg.SP->Settings().SettingsObject();
    settings->SetLanguage(ALanguage);
    if (settings->OnLanguageChange)
        settings->OnLanguageChange(ALanguage);
}

void GridChooseFormat(Tprog& AProg, std::int32_t AFormat)
{
    AProg.cb_storageformat->SetSelectedIntId(AFormat);
    AProg.RefreshStorageFormat(AFormat);
    AProg.CreatePreview();
}

// Every cell of the grid as shown (the cells here are short).
TStrArray2D GridCells(const QAbstractItemModel& AGrid)
{
    TStrArray2D cells(static_cast<std::size_t>(AGrid.rowCount()));
    for (int r = 0; r < AGrid.rowCount(); ++r)
        for (int c = 0; c < AGrid.columnCount(); ++c)
            cells[static_cast<std::size_t>(r)].push_back(AGrid.index(r, c).data().toString().toStdString());
    return cells;
}

} // namespace

// 100,000 entries: each step rebuilds the grid and paints it. The cells of
// entries made for that are at most those of the rows on screen (the grid's
// first row, the captions, costs none). Before, each step made the whole
// table: 400,000 cells.
TEST_F(TGridPreviewTest, AStepMakesOnlyTheCellsOnScreen)
{
    constexpr std::int32_t kEntries = 100000;
    Tprog prog;
    FillGridList(*prog.lv_files, kEntries);
    prog.resize(1079, 792);
    prog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prog));
    QTableView* grid = prog.grid_preview;
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"XLSX chosen", [&] { GridChooseFormat(prog, sfXLSX); }},
        {"a click on Name", [&] { ClickHeaderSection(prog, 0); }},
        {"a click on Size", [&] { ClickHeaderSection(prog, 2); }},
        {"a view filter", [&] {
             prog.lv_files->ViewFilters = {{flvColExt, "MP3", flvFilterMatchEqual, true, 0}};
             prog.lv_files->SetFilterOn(true);
         }},
        {"German", [&] { GridSwitchLanguage(prog, 1); }},
        {"ODS chosen", [&] { GridChooseFormat(prog, sfODS); }},
        {"English", [&] { GridSwitchLanguage(prog, 0); }},
        {"the view filter off", [&] { prog.lv_files->SetFilterOn(false); }},
        {"the grid scrolled to its end", [&] { grid->scrollToBottom(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        const std::uint64_t made = prog.lv_files->ExportCellsMade();
        step();
        // The step's paint.
        QApplication::processEvents();
        const std::uint64_t cells = prog.lv_files->ExportCellsMade() - made;
        ASSERT_TRUE(grid->isVisible());
        ASSERT_EQ(grid->model()->rowCount(), kEntries + 1);
        const int columns = grid->model()->columnCount();
        ASSERT_EQ(columns, 4);
        const int first = grid->rowAt(0);
        const int last = grid->rowAt(grid->viewport()->height() - 1);
        ASSERT_GE(first, 0);
        ASSERT_GT(last, first);
        const auto onScreen = static_cast<std::uint64_t>(last - first + 1) * static_cast<std::uint64_t>(columns);
        EXPECT_LE(cells, onScreen);
        // The last row's number is shown whole (the 40 pixels of a short
        // list cut "100001" off at both ends).
        const QHeaderView* numbers = grid->verticalHeader();
        EXPECT_GE(numbers->width(), numbers->fontMetrics().horizontalAdvance(QStringLiteral("100001")) +
                                        2 * numbers->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, numbers));
        // What is shown is the table the files get.
        TStrArray2D table;
        prog.lv_files->GetExportTable(true, false, true, table);
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < columns; ++c)
                ASSERT_EQ(grid->model()->index(r, c).data().toString().toStdString(),
                          table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                    << r << " " << c;
    }
}

// A table of shapes: the grid's cells are the spreadsheet table's, with
// and without the caption row, grouped with and without group titles and
// caption rows, sorted, filtered and in another language; rows are
// numbered, columns lettered.
TEST_F(TGridPreviewTest, TheGridShowsTheSpreadsheetTableInEveryShape)
{
    Tprog prog;
    FillGridList(*prog.lv_files, 40);
    prog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prog));
    GridChooseFormat(prog, sfXLSX);
    TFileListViewCore& list = *prog.lv_files;
    const auto group = [&](const char* AKey) {
        prog.SC->ControlValueChanged(279, TSettingsContainerChange{"1", 1, 0});
        prog.SC->ControlValueChanged(280, TSettingsContainerChange{AKey, 1, 0});
    };
    const auto options = [&](bool AHeaderRow, bool AGroupTitles, bool AGroupHeaderRows) {
        list.ExportFormatInfo.HeaderRow = AHeaderRow;
        list.ExportFormatInfo.GroupTitles = AGroupTitles;
        list.ExportFormatInfo.GroupHeaderRows = AGroupHeaderRows;
        prog.CreatePreview();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> shapes{
        {"flat", [] {}},
        {"flat without the caption row", [&] { options(false, true, true); }},
        {"sorted by size", [&] {
             options(true, true, true);
             ClickHeaderSection(prog, 2);
         }},
        {"filtered", [&] {
             list.ViewFilters = {{flvColExt, "JPG", flvFilterMatchEqual, true, 0}};
             list.SetFilterOn(true);
         }},
        {"grouped by format", [&] { group("ext"); }},
        {"grouped without titles", [&] { options(true, false, true); }},
        {"grouped without caption rows", [&] { options(true, true, false); }},
        {"grouped, bare", [&] { options(true, false, false); }},
        {"grouped, in German", [&] {
             options(true, true, true);
             GridSwitchLanguage(prog, 1);
         }},
        {"grouped, sorted by name", [&] { ClickHeaderSection(prog, 0); }},
        {"flat again, in English", [&] {
             prog.SC->ControlValueChanged(279, TSettingsContainerChange{"0", 0, 0});
             GridSwitchLanguage(prog, 0);
         }},
    };
    for (const auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        shape();
        QApplication::processEvents();
        TStrArray2D table;
        list.GetExportTable(true, false, true, table);
        const QAbstractItemModel& grid = *prog.grid_preview->model();
        ASSERT_EQ(grid.rowCount(), static_cast<int>(table.size()));
        ASSERT_EQ(grid.columnCount(), static_cast<int>(table.front().size()));
        EXPECT_EQ(GridCells(grid), table);
        EXPECT_EQ(grid.headerData(grid.rowCount() - 1, Qt::Vertical).toString().toStdString(),
                  std::to_string(table.size()));
        EXPECT_EQ(grid.headerData(3, Qt::Horizontal).toString().toStdString(), "D");
        EXPECT_EQ(prog.grid_preview->verticalHeader()->width(), 40);
    }
    EXPECT_TRUE(Recorder.Dialogs.empty());
}

// Nine entries of three types, grouped by type with XLSX chosen, and a view
// filter on the path whose second row, an expression of nested repeats,
// meets only paths without a "/". Once the filter is on, one path becomes
// forty "a" and "!": every reorder then moves the entries and fails in the
// filter at the expression's match limit (pcre2test 10.42 answers
// "Failed: error -47: match limit exceeded" for that subject). The error
// box names that failure, and the grid is afterwards the table the
// spreadsheet files get, cell for cell. Before, the grid kept the rows of
// the old order: texts under the heading of the audio files and the other
// way round, until something else rebuilt the preview.
TEST_F(TGridPreviewTest, AReorderWhoseFilterFailsLeavesTheGridWhole)
{
    struct TCase {
        const char* Name;
        std::function<void(TFileListViewCore&)> Reorder;
    };
    const auto rows = [](std::initializer_list<int> ASelected) {
        TBooleanArray selected(9, false);
        for (const int row : ASelected)
            selected[static_cast<std::size_t>(row)] = true;
        return selected;
    };
    const std::vector<TCase> cases{
        {"a sort by size", [](TFileListViewCore& AList) { AList.SortDescending(flvColSize, 0); }},
        {"a rearrange", [&](TFileListViewCore& AList) { AList.MoveSelectedItems(rows({0, 1}), 5); }},
        {"an item drop", [&](TFileListViewCore& AList) { AList.HandleItemDrop(true, rows({7, 8}), 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Tprog prog;
        TFileListViewCore& list = *prog.lv_files;
        const char* exts[] = {"txt", "mp3", "jpg"};
        const std::int32_t types[] = {1, 3, 2};
        for (std::int32_t i = 0; i < 9; ++i) {
            TFileListViewItem item;
            item.FileName = std::string(1, static_cast<char>('a' + i)) + "." + exts[i % 3];
            item.FilePath = "/data/" + item.FileName;
            item.FileExt = exts[i % 3];
            item.TypeCategory = types[i % 3];
            item.Size = (i + 1) * 100;
            list.Items().push_back(std::move(item));
        }
        list.RefreshItems();
        prog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prog));
        GridChooseFormat(prog, sfXLSX);
        prog.SC->ControlValueChanged(279, TSettingsContainerChange{"1", 1, 0});
        prog.SC->ControlValueChanged(280, TSettingsContainerChange{"type", 1, 0});
        list.ViewFilters = {{flvColPath, "/", flvFilterMatchContains, false, 0},
                            {flvColPath, "^(a+)+$", flvFilterMatchRegEx, false, 0}};
        list.SetFilterOn(true);
        ASSERT_EQ(list.RowCount(), 9);
        list.Items()[4].FilePath = std::string(40, 'a') + "!";
        QApplication::processEvents();
        const QAbstractItemModel& grid = *prog.grid_preview->model();
        // Three groups of three entries, each with its title and caption row.
        ASSERT_EQ(grid.rowCount(), 17);

        std::exception_ptr error;
        try {
            c.Reorder(list);
        } catch (const ERegExError&) {
            error = std::current_exception();
        }
        ASSERT_TRUE(error);
        const TErrorBoxText box = GetErrorBoxText(error);
        EXPECT_EQ(box.Caption, "Error");
        EXPECT_EQ(box.Text, "Processing Failed\nRegular Expression: match limit exceeded");
        QApplication::processEvents();
        TStrArray2D table;
        list.GetExportTable(true, false, true, table);
        ASSERT_EQ(table.size(), 17u);
        EXPECT_EQ(GridCells(grid), table);
        EXPECT_TRUE(Recorder.Dialogs.empty());
    }
}
