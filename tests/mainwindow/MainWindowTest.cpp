// The main window offscreen, with HOME and XDG_CONFIG_HOME in a temporary
// folder: a fresh start, settings that survive a restart, the storage
// formats and their preview, the language switch, a drop, the status line,
// and one run from adding a folder to every written format, checked by
// independent readers.
#include "mainwindow/MainWindow.h"

#include "controls/CheckBoxML.h"
#include "controls/CollapsiblePanel.h"
#include "controls/FoldHeader.h"
#include "controls/ComboBoxSpr.h"
#include "controls/StyleSplitter.h"
#include "controls/PaddingButton.h"
#include "controls/ImageScrollBox.h"
#include "controls/KelControlHelpers.h"
#include "filelist/gui/FileListPicture.h"
#include "foundation/KelFormatSettings.h"
#include "foundation/KelTextFiles.h"
#include "mainwindow/KelSaveFileDialogSpr.h"
#include "mainwindow/MainWindowPreview.h"
#include "platform/PlatformSafeFile.h"
#include "settings/gui/SettingsContainerSpr.h"
#include "settings/gui/SettingsDialog.h"
#include "settings/KelSettingsObject.h"
#include "shell/VornProgObj.h"
#include "tests/filelist_gui/FileListDialogTestSupport.h"
#include "tests/filelist_gui/ListPictureTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "tests/MemoryTestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

namespace {

std::string RunCommand(const std::string& ACommand)
{
    std::string output;
    FILE* pipe = popen(ACommand.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

std::string ReadOutput(const std::string& AKind, const std::string& AFile, const std::string& AExtra = "")
{
    return RunCommand("/usr/bin/python3 -W ignore '" DORVANE_TEST_DATA_DIR "/read_output.py' " + AKind + " '" + AFile + "' " +
               AExtra);
}

// A change on an output page as the settings dialog makes it: the settings
// object takes the text, then the window hears of it by the control's index.
void ChangePageValue(Tprog& AProg, TMainPageControlID AID, const std::string& AText, std::int32_t AValue)
{
    const std::int32_t index = AProg.PageIndex(AID);
    AProg.SP->Settings().SettingsObject()->ReadCustomValue(index, AText);
    AProg.SPSettingsCustomInputChange(index, AText, AValue);
}

class TMainWindowTest : public testing::Test, protected TTestHome {
protected:
    void SetUp() override
    {
        SetSaveFileDialogRunner([this](const TSaveFileDialogRequest& ARequest) {
            Requests.push_back(ARequest);
            return Answer;
        });
    }
    void TearDown() override { SetSaveFileDialogRunner(nullptr); }

    static TStrArray Columns(const TFileListViewCore& AList)
    {
        TStrArray keys;
        for (const auto& c : AList.ExportColumns)
            keys.push_back(TFileListViewCore::ColumnTypeToKey(c.ColumnType, c.Number));
        return keys;
    }

    // Entries file0.txt, file1.txt ... of the test folder.
    void AddPathEntries(Tprog& AProg, int ACount)
    {
        for (int i = 0; i < ACount; ++i) {
            TFileListViewItem item;
            item.FileName = "file" + std::to_string(i) + ".txt";
            item.FilePath = Data.File(item.FileName);
            AProg.lv_files->Items().push_back(item);
        }
    }
    // Answers the path list's file dialog with saved.filelist in the test folder.
    void SavePathListAs(QDialog& ADialog)
    {
        auto& dialog = static_cast<QFileDialog&>(ADialog);
        dialog.setDirectory(QString::fromStdString(Data.Path()));
        dialog.selectFile(QStringLiteral("saved.filelist"));
        ADialog.done(QDialog::Accepted);
    }

    TDialogRecorder Recorder;
    TTempFolder Data;
    std::vector<TSaveFileDialogRequest> Requests;
    std::string Answer;
};

} // namespace

TEST(MainWindowSplits, ClampsOfTheSavedPositions)
{
    EXPECT_EQ(ClampSplitPosition(100, 1079, 450, 240), 450);
    EXPECT_EQ(ClampSplitPosition(5000, 1079, 450, 240), 799);
    EXPECT_EQ(ClampSplitPosition(600, 1079, 450, 240), 600);
    // The upper bound wins when the two collide.
    EXPECT_EQ(ClampSplitPosition(100, 600, 450, 240), 320);
    EXPECT_EQ(SplitRatioTag(396, 792), 5000);
    EXPECT_EQ(SplitRatioTag(1, 3), 3333);
    EXPECT_EQ(SplitRatioTag(5, 0), 0);
    // Between 200 and the height less 240.
    EXPECT_EQ(SplitPositionFromTag(5000, 700, 200, 200), 350);
    EXPECT_EQ(SplitPositionFromTag(1000, 700, 200, 200), 200);
    EXPECT_EQ(SplitPositionFromTag(9500, 700, 200, 200), 460);
}

TEST(MainWindowPlacement, CentredInTheArea)
{
    EXPECT_EQ(CenteredWindowStart(0, 1280, 1079), 100);
    EXPECT_EQ(CenteredWindowStart(0, 900, 792), 54);
    EXPECT_EQ(CenteredWindowStart(1920, 1280, 1079), 2020);
    // Longer than the area: at the area's start.
    EXPECT_EQ(CenteredWindowStart(0, 600, 792), 0);
    EXPECT_EQ(CenteredWindowStart(24, 600, 792), 24);
}

// Without saved bounds the window is placed itself, not left to the window
// manager (which put it at 0,0).
TEST_F(TMainWindowTest, AFirstStartPlacesTheWindowInTheScreensMiddle)
{
    Tprog prog;
    EXPECT_TRUE(prog.testAttribute(Qt::WA_Moved));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(prog.pos(), QPoint(CenteredWindowStart(area.x(), area.width(), prog.width()),
                                 CenteredWindowStart(area.y(), area.height(), prog.height())));
}

TEST_F(TMainWindowTest, AFreshStartShowsFourColumnsAndTheTextFormat)
{
    Tprog prog;
    EXPECT_EQ(Columns(*prog.lv_files), (TStrArray{"name", "ext", "size", "path"}));
    TStrArray header = prog.lv_files->GetHeaderCaptions();
    EXPECT_EQ(header, (TStrArray{"Name", "Format", "Size", "Path"}));
    EXPECT_EQ(prog.cb_storageformat->SelectedStrId(), "txt");
    EXPECT_EQ(prog.bt_save->text().toStdString(), "Save...");
    EXPECT_EQ(prog.findChild<QWidget*>("lv_files"), prog.lv_files);
    EXPECT_NE(prog.findChild<QAction*>("m_exportfilelist"), nullptr);
    EXPECT_FALSE(prog.lv_files->ReadOutAudioInfo);
    EXPECT_FALSE(prog.pa_status->isVisibleTo(&prog));
}

TEST_F(TMainWindowTest, StorageFormatsChooseTheirPreviewAndTheSaveCaption)
{
    Tprog prog;
    prog.show();
    prog.RefreshStorageFormat(sfPrint);
    EXPECT_EQ(prog.bt_save->text().toStdString(), "Print...");
    EXPECT_TRUE(prog.imagescrollbox_preview->isVisible());
    prog.RefreshStorageFormat(sfXLSX);
    EXPECT_EQ(prog.bt_save->text().toStdString(), "Save...");
    EXPECT_TRUE(prog.grid_preview->isVisible());
    EXPECT_FALSE(prog.memo_preview->isVisible());
    // An empty list: an empty grid without fixed row or column.
    prog.CreatePreview();
    const QAbstractItemModel* grid = prog.grid_preview->model();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->columnCount(), 0);

    WriteBytes(Data.File("a.txt"), "one\n");
    WriteBytes(Data.File("b.txt"), "two two\n");
    prog.SPOpenFiles({Data.File("a.txt"), Data.File("b.txt")}, {});
    ASSERT_EQ(grid->rowCount(), 3); // captions and two entries
    EXPECT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString().toStdString(), "A");
    EXPECT_EQ(grid->headerData(2, Qt::Vertical).toString().toStdString(), "3");
    EXPECT_EQ(grid->index(0, 0).data().toString().toStdString(), "Name");
    EXPECT_EQ(grid->index(2, 0).data().toString().toStdString(), "b.txt");
    EXPECT_TRUE(grid->index(1, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

    prog.RefreshStorageFormat(sfCSV);
    prog.CreatePreview();
    EXPECT_EQ(prog.memo_preview->toPlainText().toStdString().substr(0, 31),
              "Name;Format;Size;Path\na.txt;TXT");
    prog.RefreshStorageFormat(sfPNG);
    prog.CreatePreview();
    EXPECT_GT(prog.imagescrollbox_preview->PictureSize().width(), 0);
    // A format without a preview says so.
    prog.RefreshStorageFormat(-1);
    prog.CreatePreview();
    EXPECT_EQ(prog.memo_preview->toPlainText().toStdString(), "The preview for this format is disabled.");
}

// A list too long for a JPEG (4,000 rows of 12 pt are taller than 65,500 px)
// shows why in place of the picture; as PNG the picture is there again.
TEST_F(TMainWindowTest, APicturePreviewThatCannotBeMadeSaysWhy)
{
    Tprog prog;
    prog.show();
    for (int i = 0; i < 4000; ++i) {
        TFileListViewItem item;
        item.FileName = "f" + std::to_string(i);
        item.FilePath = "/data/" + item.FileName;
        prog.lv_files->Items().push_back(item);
    }
    prog.RefreshStorageFormat(sfJPG);
    prog.CreatePreview();
    EXPECT_TRUE(prog.memo_preview->isVisible());
    EXPECT_FALSE(prog.imagescrollbox_preview->isVisible());
    EXPECT_EQ(prog.memo_preview->toPlainText().toStdString().rfind("The picture would be too large to be created", 0),
              0U)
        << prog.memo_preview->toPlainText().toStdString();
    // Emptied, the list has no picture and no message of the list before.
    auto items = std::move(prog.lv_files->Items());
    prog.lv_files->Items().clear();
    prog.CreatePreview();
    EXPECT_FALSE(prog.memo_preview->isVisible());
    EXPECT_TRUE(prog.imagescrollbox_preview->isVisible());
    prog.lv_files->Items() = std::move(items);

    prog.RefreshStorageFormat(sfPNG);
    prog.CreatePreview();
    EXPECT_FALSE(prog.memo_preview->isVisible());
    EXPECT_TRUE(prog.imagescrollbox_preview->isVisible());
    EXPECT_GT(prog.imagescrollbox_preview->PictureSize().height(), 65500);

    // Too tall for any picture by its lines alone: refused before a cell is
    // measured, so the message gives the least size it knows (the captions'
    // width), not a width it never measured.
    prog.lv_files->ExportFormatInfo.ImageLineSpacing = 5000;
    prog.CreatePreview();
    const std::string message = prog.memo_preview->toPlainText().toStdString();
    EXPECT_TRUE(prog.memo_preview->isVisible());
    EXPECT_NE(message.find("\nAt least "), std::string::npos) << message;
    EXPECT_EQ(message.find('?'), std::string::npos) << message;
}

// A picture refused for its size names the size it would have or, measured
// only in part, the least it would have: 100,000 entries of 12 pt are
// 1.9 million px high and refused after their first rows, whose names and
// paths are the shortest. A click on a column header sorts the list and
// shows the refusal again without laying the picture out; entries changed
// behind the preview's back, other columns and other options lay it out anew.
TEST_F(TMainWindowTest, ARefusedPictureNamesItsSizeAndASortDoesNotLayItOutAgain)
{
    Tprog prog;
    prog.resize(1000, 760);
    prog.show();
    for (int i = 0; i < 100000; ++i) {
        TFileListViewItem item;
        item.FileName = "file-" + std::to_string(i) + ".txt";
        item.FilePath = "/data/folder" + std::to_string(i % 7) + "/" + item.FileName;
        item.FileExt = "TXT";
        item.Size = 1000 + (i * 37) % 5000;
        prog.lv_files->Items().push_back(item);
    }
    prog.lv_files->ExportFormatInfo.ImageFontName = "DejaVu Sans";
    prog.RefreshStorageFormat(sfPNG);
    prog.CreatePreview();
    QApplication::processEvents();
    ASSERT_TRUE(prog.memo_preview->isVisible());
    const std::string message = prog.memo_preview->toPlainText().toStdString();

    // The last line gives the size: "W x H" as measured whole, or "At least W x H".
    std::smatch size;
    const std::string last = message.substr(message.rfind('\n') + 1);
    ASSERT_TRUE(std::regex_match(last, size, std::regex("(At least )?([0-9]+) \xC3\x97 ([0-9]+)"))) << message;
    const std::int64_t width = std::stoll(size[2]), height = std::stoll(size[3]);
    const TListPictureSize real = MeasureListPictureSize(*prog.lv_files);
    EXPECT_GT(width * height, TImageAndPrintObj::kMaxImagePixels);
    if (size[1].matched) {
        EXPECT_LE(width, real.Width);
        EXPECT_LE(height, real.Height);
    } else {
        EXPECT_EQ(width, real.Width);
        EXPECT_EQ(height, real.Height);
    }

    const auto click = [&](int ASection) {
        ClickHeaderSection(prog, ASection);
        QApplication::processEvents();
    };
    const std::int64_t layouts = prog.lv_files->PictureLayoutCount();
    std::int32_t builds = prog.PreviewBuildCount();
    // Read through the const list: the writable one counts as a change.
    const TFileListView& list = *prog.lv_files;
    const auto order = [&list] {
        std::string names;
        for (std::size_t i = 0; i < 5; ++i)
            names += list.Items()[i].FileName + " ";
        return names;
    };
    for (const int section : {0, 0, 2}) { // name, name again, size
        SCOPED_TRACE(section);
        const std::string before = order();
        click(section);
        EXPECT_NE(order(), before);
        EXPECT_EQ(prog.PreviewBuildCount(), ++builds);
        EXPECT_EQ(prog.lv_files->PictureLayoutCount(), layouts);
        EXPECT_TRUE(prog.memo_preview->isVisible());
        EXPECT_EQ(prog.memo_preview->toPlainText().toStdString(), message);
    }

    // A text changed without a new preview (as a reader hands over values):
    // the next sort lays the picture out.
    prog.lv_files->Items()[5].FileName = "a much longer name than any other in the list.txt";
    click(0);
    EXPECT_EQ(prog.lv_files->PictureLayoutCount(), layouts + 1);
    click(0);
    EXPECT_EQ(prog.lv_files->PictureLayoutCount(), layouts + 1);
    const std::function<void()> changes[] = {
        [&] { prog.lv_files->ExportColumns = {{flvColName, 0}, {flvColSize, 0}}; },
        [&] { prog.lv_files->ExportFormatInfo.ImageMarginLeft = 40; },
    };
    for (const auto& change : changes) {
        const std::int64_t before = prog.lv_files->PictureLayoutCount();
        change();
        prog.CreatePreview();
        EXPECT_EQ(prog.lv_files->PictureLayoutCount(), before + 1);
        click(2);
        EXPECT_EQ(prog.lv_files->PictureLayoutCount(), before + 1);
        EXPECT_TRUE(prog.memo_preview->isVisible());
    }
}

// The picture preview of a long list draws only the rows on screen, also
// after a sort, which keeps the widths measured before; what it shows is the
// whole picture's part there at every scroll position, grouped or not.
TEST_F(TMainWindowTest, ThePicturePreviewDrawsOnlyWhatIsOnScreen)
{
    Tprog prog;
    prog.resize(1000, 760);
    prog.show();
    for (int i = 0; i < 3000; ++i) {
        TFileListViewItem item;
        char name[32];
        std::snprintf(name, sizeof name, "file-%04d.txt", (i * 7919) % 3000);
        item.FileName = name;
        item.FilePath = "/data/folder" + std::to_string(i % 7) + "/" + item.FileName;
        item.FileExt = "TXT";
        item.Size = 1000 + (i * 37) % 5000;
        prog.lv_files->Items().push_back(item);
    }
    prog.lv_files->ExportFormatInfo.ImageFontName = "DejaVu Sans";
    prog.lv_files->GroupingColumns = {flvColFolder};
    prog.RefreshStorageFormat(sfPNG);
    prog.CreatePreview();
    QApplication::processEvents();
    TImageScrollBox& box = *prog.imagescrollbox_preview;
    ASSERT_TRUE(box.isVisible());
    const TFileListPicture* picture = prog.PicturePreview();
    ASSERT_NE(picture, nullptr);
    const std::int32_t h = prog.lv_files->CreateImageAndPrintObj(0)->GetLineHeight();
    ASSERT_GT(picture->Size().height(), 50 * box.viewport()->height());
    // The rows on screen and a few around, for glyphs that stand out of their rows.
    const std::int64_t onScreen = box.viewport()->height() / h + 8;
    const auto drawnByRepaint = [&] {
        const std::int64_t before = prog.PicturePreview()->DrawnRowCount();
        box.ImageWidget()->update();
        QApplication::processEvents();
        return prog.PicturePreview()->DrawnRowCount() - before;
    };
    EXPECT_GT(drawnByRepaint(), 0);
    EXPECT_LE(drawnByRepaint(), onScreen);

    prog.lv_files->SortItems(flvColSize, 0, false);
    QApplication::processEvents();
    ASSERT_NE(prog.PicturePreview(), nullptr);
    EXPECT_LE(prog.PicturePreview()->LayoutMeasuredTextCount(), 4); // the summary line
    EXPECT_LE(prog.PicturePreview()->DrawnRowCount(), 3 * onScreen);
    EXPECT_LE(drawnByRepaint(), onScreen);

    for (const bool grouped : {false, true}) {
        prog.lv_files->GroupedOutput = grouped;
        prog.CreatePreview();
        QApplication::processEvents();
        const auto whole = prog.lv_files->CreateImageAndPrintObj(0);
        const QImage& full = whole->GetBitmap();
        ASSERT_EQ(prog.PicturePreview()->Size(), full.size());
        QScrollBar* vertical = box.verticalScrollBar();
        QScrollBar* horizontal = box.horizontalScrollBar();
        for (const int y : {0, 1, 9999, 54321, vertical->maximum()}) {
            for (const int x : {0, horizontal->maximum()}) {
                SCOPED_TRACE("grouped " + std::to_string(grouped) + " at " + std::to_string(x) + "," +
                             std::to_string(y));
                vertical->setValue(y);
                horizontal->setValue(x);
                const QImage shown = box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QPoint at = box.ImageWidget()->mapTo(box.viewport(), QPoint(0, 0));
                const QRect visible = QRect(at, full.size()) & QRect(QPoint(0, 0), shown.size());
                ASSERT_FALSE(visible.isEmpty());
                EXPECT_TRUE(shown.copy(visible) == full.copy(visible.translated(-at)));
            }
        }
    }
}

TEST_F(TMainWindowTest, SettingsSurviveARestart)
{
    {
        Tprog prog;
        prog.SC->ControlValueChanged(180, prog.SC->EditChange(180, "Digest"));
        prog.SC->ControlValueChanged(283, TSettingsContainerChange{"down", 1, 0});
        prog.SC->SetTabActive(70, true);
        ChangePageValue(prog, mpcImageMarginLeft, "40", 40);
        ChangePageValue(prog, mpcImageMarginBottom, "5", 5);
        prog.cb_storageformat->SetSelectedStrId("ods");
        EXPECT_EQ(Columns(*prog.lv_files), (TStrArray{"name", "ext", "size", "checksum_sha256", "path"}));
        EXPECT_EQ(prog.lv_files->ExportFormatInfo.ImageMarginLeft, 40);
        prog.cb_openfileaftercreation->setChecked(false);
        // The settings object writes the start file at the close query.
        prog.SP->SetSettingsAutoSaveOnExit(true);
        prog.close();
    }
    const std::string file = Home.Path() + ".config/Pelgrave Works/Dorvane/start.dvs";
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::filesystem::path script =
        std::filesystem::path(DORVANE_TEST_DATA_DIR).parent_path().parent_path() / "settings/data/read_ini.py";
    const std::string python = RunCommand("/usr/bin/python3 '" + script.string() + "' '" + file + "'");
    for (const char* line : {"main/add_files\t1", "main/add_folders\t0", "main/show_preview\t1",
                             "main/storage_format\tods",
                             "main/open_after_creation\t0", "column_hash_sha256/header\tDigest",
                             "grouping/group_order\tdown", "export_image/margin_left\t40",
                             "export_text/horizontalseparator\t-", "export_csv/fieldseparator\t;",
                             "export_html/fontsize\t12px", "column_size/decimalplaces\t3"})
        EXPECT_NE(python.find(std::string(line) + "\n"), std::string::npos) << line;

    // The start loads the file again.
    Tprog restarted;
    EXPECT_FALSE(restarted.cb_openfileaftercreation->isChecked());
    EXPECT_TRUE(restarted.cb_files->isChecked());
    const auto& f = restarted.lv_files->ExportFormatInfo;
    EXPECT_EQ(f.ColumnFormats[flvColCheckSumSHA2_256].Caption, "Digest");
    EXPECT_EQ(restarted.lv_files->GroupSortOrder, 1);
    EXPECT_EQ(f.ImageMarginLeft, 40);
    EXPECT_EQ(f.ImageMarginBottom, 5);
    EXPECT_EQ(f.ImageMarginTop, 15);
    EXPECT_EQ(f.FolderLevel, -1);
    EXPECT_EQ(restarted.CurrentStorageFormat, sfODS);
    EXPECT_TRUE(restarted.grid_preview->isVisibleTo(&restarted));
    EXPECT_EQ(Columns(*restarted.lv_files), (TStrArray{"name", "ext", "size", "checksum_sha256", "path"}));
    EXPECT_TRUE(restarted.lv_files->ReadOutCheckSums);
}

// A settings file that names only a few keys, as the start file or as a
// profile on the command line, changes only those: the columns the window
// had stay, in their order, in the list and in the preview.
TEST_F(TMainWindowTest, APartialSettingsFileKeepsTheColumns)
{
    const std::string folder = Data.File("files");
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/a.txt", "hello");
    WriteBytes(folder + "/b.txt", "");
    const std::string start = Home.Path() + ".config/Pelgrave Works/Dorvane/start.dvs";
    std::filesystem::create_directories(std::filesystem::path(start).parent_path());
    const char* texts[] = {
        "[export_image]\r\nlinespacing=2\r\n",
        "[main]\r\nadd_files=1\r\n",
        "[filelist]\r\ncolumns=name=1|size=1\r\n",
    };
    // The preview's first line: the column headers, padded with blanks.
    const auto previewHeader = [](const Tprog& AProg) {
        std::istringstream line(AProg.memo_preview->toPlainText().section('\n', 0, 0).toStdString());
        TStrArray words;
        for (std::string word; line >> word;)
            words.push_back(word);
        return words;
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        WriteBytes(start, text);
        Tprog prog;
        EXPECT_EQ(Columns(*prog.lv_files), (TStrArray{"name", "ext", "size", "path"}));

        // The user's own columns: the checksum on, the size moved to the front.
        prog.SC->SetTabActive(70, true);
        TIntArray order = prog.SC->Control(199).IntList;
        const auto size = std::find_if(order.begin(), order.end(),
                                       [&prog](std::int32_t AItem) { return prog.SC->Control(AItem).ItemIntID == 4; });
        ASSERT_NE(size, order.end());
        std::rotate(order.begin(), size, size + 1);
        prog.SC->ListOrderChanged(199, order);
        const TStrArray columns{"size", "name", "ext", "checksum_sha256", "path"};
        ASSERT_EQ(Columns(*prog.lv_files), columns);

        const std::string profile = Data.File("partial.dvs");
        WriteBytes(profile, text);
        prog.SP->ProcessParameters(false, {profile, folder});
        ASSERT_EQ(prog.lv_files->GetItemCount(), 2);
        EXPECT_EQ(Columns(*prog.lv_files), columns);
        const TStrArray captions{"Size", "Name", "Format", "SHA256", "Path"};
        EXPECT_EQ(prog.lv_files->GetHeaderCaptions(), captions);
        EXPECT_EQ(previewHeader(prog), captions);
    }
    // The profile was read.
    WriteBytes(Data.File("partial.dvs"), texts[0]);
    Tprog prog;
    prog.SP->ProcessParameters(false, {Data.File("partial.dvs")});
    EXPECT_EQ(prog.lv_files->ExportFormatInfo.ImageLineSpacing, 2);
}

TEST_F(TMainWindowTest, GroupingByArtistStartsAndStopsTheAudioReader)
{
    Tprog prog;
    prog.SC->ControlValueChanged(280, TSettingsContainerChange{"audio_artist", 34, 0});
    EXPECT_FALSE(prog.lv_files->ReadOutAudioInfo);
    prog.SC->ControlValueChanged(279, TSettingsContainerChange{"1", 1, 0});
    EXPECT_TRUE(prog.lv_files->ReadOutAudioInfo);
    EXPECT_TRUE(prog.lv_files->GroupedOutput);
    prog.SC->ControlValueChanged(279, TSettingsContainerChange{"0", 0, 0});
    EXPECT_FALSE(prog.lv_files->ReadOutAudioInfo);
    // Rating starts the attribute reader, hidden alone does not.
    prog.SC->SetTabActive(60, true);
    EXPECT_FALSE(prog.lv_files->ReadOutAttributes);
    prog.SC->SetTabActive(62, true);
    EXPECT_TRUE(prog.lv_files->ReadOutAttributes);
    // No column at all: nothing to output.
    for (std::int32_t tab : {1, 2, 4, 5, 60, 62})
        prog.SC->SetTabActive(tab, false);
    EXPECT_TRUE(prog.lv_files->ExportColumns.empty());
}

TEST_F(TMainWindowTest, TypedYesNoTextsSurviveALanguageSwitch)
{
    Tprog prog;
    prog.SC->SetTabActive(50, true);
    prog.SC->ControlValueChanged(140, prog.SC->EditChange(140, "with mark"));
    EXPECT_EQ(prog.lv_files->ExportFormatInfo.BOMYesText, "with mark");
    SwitchLanguage(1);
    prog.SPLanguageChange(1);
    EXPECT_EQ(prog.lv_files->ExportFormatInfo.BOMYesText, "with mark");
    // An untouched default follows the language.
    EXPECT_EQ(prog.lv_files->ExportFormatInfo.HiddenYesText, SprTable[908]);
    EXPECT_EQ(prog.bt_clipbrd->text().toStdString(), SprTable[449]);
    SwitchLanguage(0);
    prog.SPLanguageChange(0);
}

// A language switch as the settings dialog's language page makes it.
static void SwitchProgramLanguage(Tprog& AProg, std::int32_t ALanguage)
{
    TSettingsObj* settings = AProg.SP->Settings().SettingsObject();
    settings->SetLanguage(ALanguage);
    if (settings->OnLanguageChange)
        settings->OnLanguageChange(ALanguage);
}

TEST_F(TMainWindowTest, ThePreviewFollowsALanguageSwitch)
{
    Tprog prog;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        WriteBytes(Data.File(name), "x");
    prog.SPOpenFiles({Data.File("a.txt"), Data.File("b.txt"), Data.File("c.txt"), Data.File("d.txt")}, {});
    const auto preview = [&prog] { return prog.memo_preview->toPlainText().toStdString(); };
    EXPECT_NE(preview().find("4 Files"), std::string::npos) << preview();
    SwitchProgramLanguage(prog, 1);
    EXPECT_NE(preview().find("4 Dateien"), std::string::npos) << preview();
    EXPECT_EQ(preview().find("Files"), std::string::npos) << preview();
    EXPECT_NE(preview().find("Größe"), std::string::npos) << preview();
    SwitchProgramLanguage(prog, 0);
    EXPECT_NE(preview().find("4 Files"), std::string::npos) << preview();
}

// A switch changes many texts of the option panel at once (every untouched
// caption and yes/no text); each change is a value change of the panel, but
// the preview, which reads every row, is built once per switch, in the
// picture formats and the grid too, and shows the new language's texts. An
// edit of the user's own still builds it.
TEST_F(TMainWindowTest, ALanguageSwitchBuildsThePreviewOnce)
{
    for (const char* name : {"a.txt", "b.txt"})
        WriteBytes(Data.File(name), "x");
    Tprog prog;
    prog.SPOpenFiles({Data.File("a.txt"), Data.File("b.txt")}, {});
    // The name column's caption, one of the texts that follow the language.
    constexpr std::int32_t kNameHeader = 4;
    std::int32_t changes = 0;
    const auto handler = prog.SC->OnCustomTabValueChange;
    prog.SC->OnCustomTabValueChange = [&](TSettingsContainerCore& APanel, std::int32_t AID, const std::string& AText,
                                          std::int32_t AInt, double ADouble) {
        ++changes;
        handler(APanel, AID, AText, AInt, ADouble);
    };
    const auto shownText = [&prog] {
        std::string text;
        prog.lv_files->ExportAsTXT(text);
        return text;
    };
    for (const std::int32_t format : {sfTXT, sfPNG, sfXLSX, sfTXT}) {
        prog.cb_storageformat->SetSelectedIntId(format);
        prog.RefreshStorageFormat(format);
        prog.CreatePreview();
        for (const std::int32_t language : {1, 0, 7, 0}) {
            SCOPED_TRACE(std::to_string(format) + " to " + std::to_string(language));
            changes = 0;
            const std::int32_t builds = prog.PreviewBuildCount();
            SwitchProgramLanguage(prog, language);
            EXPECT_GT(changes, 1);
            EXPECT_EQ(prog.PreviewBuildCount(), builds + 1);
            EXPECT_EQ(prog.lv_files->ExportFormatInfo.ColumnFormats[flvColName].Caption, SprTable[189]);
            if (format == sfTXT) {
                EXPECT_EQ(prog.memo_preview->Text(), shownText());
                EXPECT_EQ(prog.memo_preview->Text().rfind(SprTable[189], 0), 0u);
            }
            if (format == sfXLSX) {
                TStrArray2D table;
                prog.lv_files->GetExportTable(true, false, true, table);
                const QAbstractItemModel& grid = *prog.grid_preview->model();
                ASSERT_EQ(grid.rowCount(), static_cast<int>(table.size()));
                for (std::size_t r = 0; r < table.size(); ++r)
                    for (std::size_t c = 0; c < table[r].size(); ++c)
                        EXPECT_EQ(grid.index(static_cast<int>(r), static_cast<int>(c)).data().toString().toStdString(),
                                  table[r][c]);
            }
        }
    }

    // Picked in the settings window, whose pages take the new texts too.
    prog.SP->Settings().ShowSettingsDialog(SettingsPageLanguage);
    auto* window = prog.findChild<TSOWindow*>();
    ASSERT_NE(window, nullptr);
    for (const std::int32_t language : {1, 0}) {
        auto* radio = window->findChild<QRadioButton*>(QStringLiteral("rb_language_%1").arg(language));
        ASSERT_NE(radio, nullptr);
        const std::int32_t builds = prog.PreviewBuildCount();
        radio->click();
        EXPECT_EQ(prog.PreviewBuildCount(), builds + 1) << language;
        EXPECT_EQ(prog.memo_preview->Text(), shownText());
        EXPECT_EQ(prog.memo_preview->Text().rfind(SprTable[189], 0), 0u);
    }
    window->close();

    // The user's own caption: each edit builds the preview and shows it.
    auto* nameHeader = qobject_cast<QLineEdit*>(prog.SC->ControlWidget(kNameHeader));
    ASSERT_NE(nameHeader, nullptr);
    std::int32_t builds = prog.PreviewBuildCount();
    for (const char* typed : {"Fi", "File"}) {
        nameHeader->setText(QString::fromUtf8(typed));
        EXPECT_EQ(prog.PreviewBuildCount(), ++builds) << typed;
        EXPECT_EQ(prog.memo_preview->Text(), shownText());
        EXPECT_EQ(prog.memo_preview->Text().rfind(typed, 0), 0u) << prog.memo_preview->Text();
    }
    // Typed, it stays through a switch, which still builds once.
    SwitchProgramLanguage(prog, 1);
    EXPECT_EQ(prog.PreviewBuildCount(), ++builds);
    EXPECT_EQ(prog.memo_preview->Text().rfind("File", 0), 0u);
    EXPECT_NE(prog.memo_preview->Text().find("2 Dateien"), std::string::npos) << prog.memo_preview->Text();
    SwitchProgramLanguage(prog, 0);
}

// A switch measures the cells of a column again only where they are texts
// of the language (the type names here): with the columns a new list shows
// none, with the type column ticked that column's. Captions, the summary
// and the yes/no texts of columns not shown follow without a measure; the
// preview is the whole text byte for byte.
TEST_F(TMainWindowTest, ALanguageSwitchMeasuresOnlyTheColumnsOfItsTexts)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteBytes(Data.File(name), "x");
    Tprog prog;
    prog.SPOpenFiles({Data.File("a.txt"), Data.File("b.txt"), Data.File("c.txt")}, {});
    constexpr std::int32_t kTypeTab = 3;
    const auto shownText = [&prog] {
        std::string text;
        prog.lv_files->ExportAsTXT(text);
        return text;
    };
    for (const bool typeShown : {false, true}) {
        prog.SC->SetTabActive(kTypeTab, typeShown);
        ASSERT_EQ(prog.lv_files->ExportColumns.size(), typeShown ? 5u : 4u);
        for (const std::int32_t language : {1, 0}) {
            SCOPED_TRACE(std::to_string(typeShown) + " to " + std::to_string(language));
            const std::uint64_t cells = prog.lv_files->ExportCellsMeasured();
            SwitchProgramLanguage(prog, language);
            EXPECT_EQ(prog.lv_files->ExportCellsMeasured() - cells, typeShown ? 3u : 0u);
            EXPECT_EQ(prog.memo_preview->Text(), shownText());
            EXPECT_EQ(prog.memo_preview->Text().rfind(SprTable[189], 0), 0u) << prog.memo_preview->Text();
        }
    }
}

// A switch that fails halfway (a step after the texts changed throws)
// still leaves a preview of the list as the steps done left it, and the
// error goes on to the caller; the next switch builds it as usual.
TEST_F(TMainWindowTest, ALanguageSwitchThatFailsShowsThePreviewOfWhatChanged)
{
    for (const char* name : {"a.txt", "b.txt"})
        WriteBytes(Data.File(name), "x");
    Tprog prog;
    prog.SPOpenFiles({Data.File("a.txt"), Data.File("b.txt")}, {});
    prog.cb_storageformat->SetSelectedIntId(sfTXT);
    prog.RefreshStorageFormat(sfTXT);
    prog.CreatePreview();
    const auto shownText = [&prog] {
        std::string text;
        prog.lv_files->ExportAsTXT(text);
        return text;
    };
    const auto changed = prog.SP->OnLanguageChange;
    prog.SP->OnLanguageChange = [&changed](std::int32_t ALanguage) {
        changed(ALanguage);
        throw std::runtime_error("failed after the texts changed");
    };
    // The lines shown, not the text made when asked for.
    const auto shownLines = [&prog] {
        std::string lines;
        for (std::size_t i = 0; i < prog.memo_preview->Lines().LineCount(); ++i)
            lines += (i > 0 ? "\r\n" : "") + prog.memo_preview->LineText(i).toStdString();
        return lines;
    };
    EXPECT_THROW(SwitchProgramLanguage(prog, 1), std::runtime_error);
    EXPECT_EQ(shownText().rfind(SprTable[189], 0), 0u);
    EXPECT_EQ(shownLines(), shownText());
    prog.SP->OnLanguageChange = changed;
    const std::int32_t builds = prog.PreviewBuildCount();
    SwitchProgramLanguage(prog, 0);
    EXPECT_EQ(prog.PreviewBuildCount(), builds + 1);
    EXPECT_EQ(shownLines(), shownText());
}

// Column captions and the overall heading the user has not typed follow
// every switch, and a save, a load or a restart in another language (or a
// file written with another language's captions) gives the current
// language's words; a typed caption stays in every language. The list's
// output captions and the preview follow the fields.
TEST_F(TMainWindowTest, UntouchedCaptionsFollowEveryLanguage)
{
    constexpr std::int32_t kNameHeader = 4;
    constexpr std::int32_t kSizeHeader = 14;
    constexpr std::int32_t kOverallHeading = 269;
    WriteBytes(Data.File("a.txt"), "a");
    const auto field = [](Tprog& AProg, std::int32_t AID) {
        const auto* edit = qobject_cast<QLineEdit*>(AProg.SC->ControlWidget(AID));
        return edit ? edit->text().toStdString() : std::string("(no edit)");
    };
    const auto expectCaptions = [&field](Tprog& AProg, const std::string& AStep) {
        SCOPED_TRACE(AStep);
        EXPECT_EQ(AProg.SC->GetValueText(kNameHeader, ""), SprTable[189]);
        EXPECT_EQ(field(AProg, kNameHeader), SprTable[189]);
        EXPECT_EQ(AProg.SC->GetValueText(kOverallHeading, ""), SprTable[203]);
        EXPECT_EQ(field(AProg, kOverallHeading), SprTable[203]);
        EXPECT_EQ(AProg.SC->GetValueText(kSizeHeader, ""), "Bytes");
        EXPECT_EQ(field(AProg, kSizeHeader), "Bytes");
        const auto& formats = AProg.lv_files->ExportFormatInfo;
        EXPECT_EQ(formats.ColumnFormats[flvColName].Caption, SprTable[189]);
        EXPECT_EQ(formats.ColumnFormats[flvColSize].Caption, "Bytes");
        EXPECT_EQ(formats.TitleText, SprTable[203]);
        const std::string preview = AProg.memo_preview->toPlainText().section('\n', 0, 0).toStdString();
        EXPECT_EQ(preview.rfind(SprTable[189], 0), 0u) << preview;
    };
    TSettingsObj* settings = nullptr;
    {
        Tprog prog;
        settings = prog.SP->Settings().SettingsObject();
        prog.SPOpenFiles({Data.File("a.txt")}, {});
        auto* sizeHeader = qobject_cast<QLineEdit*>(prog.SC->ControlWidget(kSizeHeader));
        ASSERT_NE(sizeHeader, nullptr);
        sizeHeader->setText(QStringLiteral("Bytes"));
        expectCaptions(prog, "en");
        for (const std::int32_t language : {7, 0, 1, 10, 0}) {
            SwitchProgramLanguage(prog, language);
            expectCaptions(prog, "switch to " + std::to_string(language));
        }
        // Saved in German, loaded in English.
        SwitchProgramLanguage(prog, 1);
        ASSERT_TRUE(settings->SaveSettings(1, settings->StartFileName(), false));
        SwitchProgramLanguage(prog, 0);
        ASSERT_TRUE(settings->LoadSettings(settings->StartFileName(), false));
        expectCaptions(prog, "German start settings loaded in English");
        SwitchProgramLanguage(prog, 7);
        expectCaptions(prog, "then Russian");

        // A profile holding another language's words, as an earlier version
        // wrote them, loaded in English.
        SwitchProgramLanguage(prog, 0);
        const std::string profile = Data.File("russian.dvs");
        WriteBytes(profile, "[column_name]\r\nactive=1\r\nheader=\xD0\x98\xD0\xBC\xD1\x8F\r\n"
                            "[column_size]\r\nactive=1\r\nheader=Bytes\r\n"
                            "[additional_information]\r\noverallheading_text="
                            "\xD0\xA1\xD0\xBF\xD0\xB8\xD1\x81\xD0\xBE\xD0\xBA "
                            "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xBE\xD0\xB2\r\n");
        ASSERT_TRUE(settings->LoadSettings(profile, false));
        expectCaptions(prog, "profile with Russian captions");

        // Saved in Russian; the restart in Japanese reads it.
        SwitchProgramLanguage(prog, 7);
        ASSERT_TRUE(settings->SaveSettings(1, settings->StartFileName(), false));
        SwitchProgramLanguage(prog, 0);
    }
    WriteBytes(Home.Path() + ".config/Pelgrave Works/Dorvane/lang.cfg", "lang=ja");
    {
        Tprog restarted;
        ASSERT_EQ(restarted.SP->Language(), 10);
        restarted.SPOpenFiles({Data.File("a.txt")}, {});
        expectCaptions(restarted, "restarted in Japanese");
        SwitchProgramLanguage(restarted, 0);
        expectCaptions(restarted, "then English");
    }
}

// The settings window is a window of the main window (a dialog of it: the
// window manager keeps it above the main window), Escape closes it, and its
// title, to which the platform adds the program's name, is set after that
// name follows the language (zh -> de "Mirrowan", de -> en "Dorvane").
TEST_F(TMainWindowTest, TheSettingsWindowBelongsToTheMainWindow)
{
    Tprog prog;
    prog.show();
    prog.SP->Settings().ShowSettingsDialog(SettingsPageLanguage);
    auto* window = prog.findChild<TSOWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), prog.windowHandle());

    // The program name in use whenever the window takes a new title.
    struct TTitleWatch : QObject {
        std::vector<std::string> Names;
        bool eventFilter(QObject* AWatched, QEvent* AEvent) override
        {
            if (AEvent->type() == QEvent::WindowTitleChange)
                Names.push_back(QGuiApplication::applicationDisplayName().toStdString());
            return QObject::eventFilter(AWatched, AEvent);
        }
    } watch;
    window->installEventFilter(&watch);
    const auto pick = [window](std::int32_t ALanguage) {
        auto* radio = window->findChild<QRadioButton*>(QStringLiteral("rb_language_%1").arg(ALanguage));
        ASSERT_NE(radio, nullptr);
        radio->click();
    };
    pick(5);
    pick(1);
    pick(0);
    EXPECT_EQ(watch.Names, (std::vector<std::string>{"Dorvane", "Mirrowan", "Dorvane"}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
    window->removeEventFilter(&watch);

    // Escape closes it as its close box does, also from a control inside.
    QPointer<TSOWindow> open = window;
    QWidget* focused = window->findChild<QRadioButton*>(QStringLiteral("rb_language_0"));
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    prog.SP->Settings().ShowSettingsDialog(SettingsPageLanguage);
    ASSERT_NE(prog.findChild<TSOWindow*>(), nullptr);
    QTest::keyClick(prog.findChild<TSOWindow*>(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(prog.findChild<TSOWindow*>(), nullptr);
}

// Loading settings puts the split between the list and the right-hand panel
// where it was saved, however often it is loaded.
TEST_F(TMainWindowTest, LoadingSettingsKeepsThePanelWidths)
{
    Tprog prog;
    prog.resize(1079, 792);
    prog.show();
    QApplication::processEvents();
    TSettingsObj* settings = prog.SP->Settings().SettingsObject();
    for (const int moved : {0, 500, 900}) { // 900: the right-hand panel at its narrowest
        SCOPED_TRACE(moved);
        if (moved != 0) {
            prog.splitter_left_right->setSizes({moved, prog.splitter_left_right->width() - moved});
            QApplication::processEvents();
        }
        const int left = prog.pa_left->width();
        const int right = prog.pa_right->width();
        ASSERT_TRUE(settings->SaveSettings(1, settings->StartFileName(), false));
        for (int load = 0; load < 3; ++load) {
            ASSERT_TRUE(settings->LoadSettings(settings->StartFileName(), false));
            QApplication::processEvents();
            EXPECT_EQ(prog.pa_left->width(), left) << load;
            EXPECT_EQ(prog.pa_right->width(), right) << load;
        }
    }
}

// Every column caption of the option panel can be read whole in every
// language at the window's designed size: a long caption takes a second
// line, and where a word is still longer than the room, the whole caption is
// the row's tool tip. No two rows read the same.
TEST_F(TMainWindowTest, EveryColumnCaptionCanBeReadInEveryLanguage)
{
    Tprog prog;
    prog.resize(1079, 792);
    prog.show();
    for (std::int32_t tab = 0; tab < prog.SC->TabCount(); ++tab)
        prog.SC->SetTabOpen(tab, true);
    for (const std::int32_t language : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        SwitchProgramLanguage(prog, language);
        QApplication::processEvents();
        std::map<std::string, std::int32_t> seen;
        for (std::int32_t tab = 0; tab < prog.SC->TabCount(); ++tab) {
            const QCheckBox* box = prog.SC->TabCheckBox(tab);
            if (!box || !box->isVisible())
                continue;
            const std::string caption = box->text().toStdString();
            SCOPED_TRACE("language " + std::to_string(language) + ", tab " + std::to_string(tab) + ": " + caption);
            EXPECT_EQ(caption, prog.SC->Tab(tab).Caption);
            // Within one group (the same word may stand in two, as "Duration"
            // under audio and video).
            const auto [other, added] = seen.emplace(std::to_string(prog.SC->Tab(tab).ParentGroup) + caption, tab);
            EXPECT_TRUE(added) << "the same caption as tab " << other->second;
            // The room beside the box, and the caption wrapped into it word by word.
            QStyleOptionButton option;
            option.initFrom(box);
            const int textLeft = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).right() + 1 +
                                 box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
            const int room = box->width() - textLeft;
            const QFontMetrics metrics(box->font());
            bool fits = true;
            int lines = 0;
            QString line;
            for (const QString& word : box->text().split(QLatin1Char(' '))) {
                const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > room) {
                    ++lines;
                    line = word;
                } else {
                    line = candidate;
                }
                fits = fits && metrics.horizontalAdvance(word) <= room;
            }
            ++lines;
            fits = fits && lines * metrics.height() <= box->height();
            EXPECT_TRUE(fits || box->toolTip() == box->text())
                << "room " << room << ", height " << box->height() << ", lines " << lines;
        }
        EXPECT_GT(seen.size(), 60u);
    }
    SwitchProgramLanguage(prog, 0);
}

// After Japanese, German captions and items are longer: the option panel's
// column must still fit the panel, so that no "Optionen" button is cut and no
// group arrow is pushed out of sight.
TEST_F(TMainWindowTest, TheOptionPanelFitsItsWidthAfterALanguageSwitch)
{
    Tprog prog;
    prog.resize(1079, 792);
    prog.show();
    prog.splitter_left_right->setSizes({2000, 240});
    for (std::int32_t tab = 0; tab < prog.SC->TabCount(); ++tab)
        prog.SC->SetTabOpen(tab, true);
    QApplication::processEvents();
    for (const std::int32_t language : {10, 1, 7}) {
        SwitchProgramLanguage(prog, language);
        SettleLayouts();
        const QWidget* viewport = prog.SC->viewport();
        EXPECT_LE(prog.SC->widget()->width(), viewport->width()) << language;
        for (std::int32_t tab = 0; tab < prog.SC->TabCount(); ++tab) {
            const QWidget* button = prog.SC->TabOptionButton(tab);
            if (!button || !button->isVisible())
                continue;
            const int right = button->mapTo(prog.SC->widget(), QPoint(button->width(), 0)).x();
            EXPECT_LE(right, viewport->width()) << language << " tab " << tab;
            EXPECT_EQ(button->width(), button->sizeHint().width()) << language << " tab " << tab;
        }
    }
    SwitchProgramLanguage(prog, 0);
}

// Every caption of the option panel (group headers, tab captions, labels,
// check boxes, radio buttons, the Options buttons) is whole at the window's
// smallest size, with every group open so that the vertical scroll bar takes
// its part of the width, and none reaches past the panel's visible width.
static void ExpectWholeCaptionsAtTheSmallestSize(Tprog& AProg, const std::string& AStep)
{
    SCOPED_TRACE(AStep);
    AProg.resize(AProg.minimumSize());
    SettleLayouts();
    ASSERT_EQ(AProg.size(), AProg.minimumSize());
    ASSERT_TRUE(AProg.SC->verticalScrollBar()->isVisible());
    const QWidget* viewport = AProg.SC->viewport();
    int captions = 0;
    for (const QWidget* widget : AProg.SC->widget()->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const QString text = label ? label->text() : button ? button->text() : QString();
        if (text.isEmpty() || !widget->isVisibleTo(&AProg))
            continue;
        ++captions;
        SCOPED_TRACE("\"" + text.toStdString() + "\" " + widget->objectName().toStdString());
        EXPECT_EQ(CaptionCut(widget), "");
        EXPECT_LE(widget->mapTo(viewport, QPoint(widget->width(), 0)).x(), viewport->width());
    }
    EXPECT_GT(captions, 300);
    // A tab's caption takes a second line only where its row has no room for
    // it on one.
    for (std::int32_t tab = 0; tab < AProg.SC->TabCount(); ++tab) {
        const QLabel* label = AProg.SC->TabLabel(tab);
        if (!label || !label->isVisibleTo(&AProg))
            continue;
        const QWidget* header = label->parentWidget();
        const QLayout* row = header->layout();
        int room = header->width() - row->contentsMargins().left() - row->contentsMargins().right();
        for (const QWidget* other : header->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != label && other->isVisibleTo(header))
                room -= other->width() + row->spacing();
        const int oneLine = static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text())));
        if (oneLine <= room) {
            const QRect line = QFontMetrics(label->font())
                                   .boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextWordWrap, label->text());
            EXPECT_EQ(label->height(), line.height())
                << label->text().toStdString() << ": " << oneLine << " px in a room of " << room;
        }
    }
}

// Spanish cut "Orden de los archivos", "Información adicional" and
// "Configuración específica del formato" at their Options buttons, more so
// with the scroll bar: the tab captions did not wrap and the panel's minimum
// width left out the buttons and the scroll bar. In every language, started in
// it or switched to, the captions are whole at the smallest window, which is
// as wide as the layout needs and never narrower than 700 pixels (English
// needs 722, for the storage-format box's longest item); opening the groups
// does not change it.
TEST_F(TMainWindowTest, EveryCaptionOfTheOptionPanelIsWholeAtTheSmallestWindow)
{
    const char* const codes[] = {"en", "de", "da", "ptbr", "es", "zhsimp", "fr", "ru", "nl", "it", "ja", "sr", "pl"};
    const std::string folder = Home.Path() + ".config/Pelgrave Works/Dorvane/";
    std::filesystem::create_directories(folder);
    const auto openEveryTab = [](Tprog& AProg) {
        for (std::int32_t tab = 0; tab < AProg.SC->TabCount(); ++tab)
            AProg.SC->SetTabOpen(tab, true);
        SettleLayouts();
    };
    for (const std::int32_t language : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        WriteBytes(folder + "lang.cfg", std::string("lang=") + codes[language]);
        Tprog prog;
        ASSERT_EQ(prog.SP->Language(), language);
        // Not maximised, as a window too large for the test screen starts.
        prog.showNormal();
        SettleLayouts();
        const int closedGroups = prog.minimumWidth();
        EXPECT_GE(closedGroups, 700);
        if (language == 0) {
            EXPECT_EQ(closedGroups, 722);
        }
        openEveryTab(prog);
        EXPECT_EQ(prog.minimumWidth(), closedGroups) << codes[language];
        ExpectWholeCaptionsAtTheSmallestSize(prog, std::string("started in ") + codes[language]);
    }
    std::filesystem::remove(folder + "lang.cfg");
    Tprog prog;
    prog.showNormal();
    openEveryTab(prog);
    for (const std::int32_t language : {4, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 0}) {
        SwitchProgramLanguage(prog, language);
        SettleLayouts();
        ExpectWholeCaptionsAtTheSmallestSize(prog, std::string("switched to ") + codes[language]);
    }
}

// The widest item of the storage-format box, measured in the box's font.
static std::pair<QString, int> LongestStorageFormat(const QComboBox& ABox)
{
    std::pair<QString, int> longest;
    for (int i = 0; i < ABox.count(); ++i) {
        const int width = ABox.fontMetrics().horizontalAdvance(ABox.itemText(i));
        if (width > longest.second)
            longest = {ABox.itemText(i), width};
    }
    return longest;
}

// The storage-format box at the window's least size: the text field the style
// gives it (less the pixel the label keeps free on each side) holds its
// longest item, and the box stands whole within the right-hand column.
static void ExpectTheLongestStorageFormatWhole(Tprog& AProg, const std::string& AStep)
{
    SCOPED_TRACE(AStep);
    SettleLayouts();
    AProg.resize(AProg.minimumSize());
    SettleLayouts();
    ASSERT_EQ(AProg.size(), AProg.minimumSize());
    const QComboBox* box = AProg.cb_storageformat;
    ASSERT_EQ(box->count(), 10);
    const auto [text, width] = LongestStorageFormat(*box);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    EXPECT_GE(field.width() - 2, width) << text.toStdString() << " in a box " << box->width() << " wide";
    const int right = box->mapTo(AProg.pa_right, QPoint(box->width(), 0)).x();
    EXPECT_LE(right, AProg.pa_right->width());
}

// Spanish cut "Open Document Hoja de cálculo (ODS)" after its parenthesis:
// the box took the right-hand column's width whatever its items needed. In
// every language, started in Spanish or switched to at run time, the box at
// the window's least size shows its longest item whole.
TEST_F(TMainWindowTest, TheStorageFormatBoxShowsItsLongestItemInEveryLanguage)
{
    const char* const codes[] = {"en", "de", "da", "ptbr", "es", "zhsimp", "fr", "ru", "nl", "it", "ja", "sr", "pl"};
    const std::string folder = Home.Path() + ".config/Pelgrave Works/Dorvane/";
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "lang.cfg", "lang=es");
    Tprog prog;
    ASSERT_EQ(prog.SP->Language(), 4);
    prog.showNormal();
    ExpectTheLongestStorageFormatWhole(prog, "started in es");
    std::filesystem::remove(folder + "lang.cfg");
    for (const std::int32_t language : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 4}) {
        SwitchProgramLanguage(prog, language);
        ExpectTheLongestStorageFormatWhole(prog, std::string("switched to ") + codes[language]);
    }
    SwitchProgramLanguage(prog, 0);
}

// At the window's narrowest width the export panel's check boxes wrap their
// captions ("Abrir el archivo después de crearlo" in Spanish): each line must
// get its height, not only the first.
TEST_F(TMainWindowTest, TheExportPanelsCheckBoxesShowTheirWholeCaption)
{
    Tprog prog;
    prog.resize(1079, 792);
    prog.show();
    for (const std::int32_t language : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        SwitchProgramLanguage(prog, language);
        prog.resize(prog.minimumSizeHint().width(), 880);
        QApplication::processEvents();
        for (const TCheckBoxML* box : {prog.cb_openfileaftercreation, prog.cb_showpreview})
            EXPECT_TRUE(box->CaptionFits()) << "language " << language << ": " << box->text().toStdString() << " in "
                                            << box->width() << " x " << box->height();
    }
    SwitchProgramLanguage(prog, 0);
}

TEST_F(TMainWindowTest, FilesDroppedOnTheWindowAndTheFilesOption)
{
    Tprog prog;
    WriteBytes(Data.File("dropped.txt"), "x");
    std::filesystem::create_directory(Data.File("sub"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(Data.File("dropped.txt")))});
    EXPECT_TRUE(prog.FormDropFiles(mime));
    ASSERT_EQ(prog.lv_files->GetItemCount(), 1);
    EXPECT_EQ(prog.la_files->text().toStdString(), "Files (1)");

    // Unticking "Files" removes the files at once; ticking again brings none back.
    prog.cb_folders->setChecked(true);
    prog.SPOpenFiles({}, {Data.File("sub")});
    EXPECT_EQ(prog.lv_files->GetItemCount(), 2);
    prog.cb_files->setChecked(false);
    EXPECT_EQ(prog.lv_files->GetItemCount(), 1);
    prog.cb_files->setChecked(true);
    EXPECT_EQ(prog.lv_files->GetItemCount(), 1);
}

TEST_F(TMainWindowTest, StatusLineWhileReadersRun)
{
    Tprog prog;
    prog.lv_filesReadingOutStatus(0, 1, {{"Audio Files", 0, 1}});
    EXPECT_TRUE(prog.pa_status->isVisibleTo(&prog));
    EXPECT_EQ(prog.la_status->text().toStdString(),
              "File Information is being read out: Audio Files (0/1) - 0.00 % ");
    EXPECT_EQ(prog.pb_status->value(), 0);
    prog.lv_filesReadingOutStatus(3, 4, {});
    EXPECT_EQ(prog.pb_status->value(), 75);
}

TEST_F(TMainWindowTest, ButtonsAndMenusOpenTheListsDialogs)
{
    Tprog prog;
    std::vector<std::string> titles;
    TFileListDialogRunnerScope hand([&](QDialog& ADialog) {
        titles.push_back(ADialog.windowTitle().toStdString());
        ADialog.done(QDialog::Rejected);
    });
    prog.bt_addfiles->click();
    prog.bt_searchdir->click();
    prog.bt_filter->click();
    prog.m_importfilelist->trigger();
    prog.m_exportfilelist->trigger();
    EXPECT_EQ(titles, (std::vector<std::string>{"Add Files", "Add Files from Folder", "Filter", "Import File List",
                                                "Export File List"}));
}

// A reader that ends while the path list is written would rebuild the
// preview in the middle of the write (seconds for a long grouped list): the
// window builds it once, after.
TEST_F(TMainWindowTest, ThePathListIsWrittenBeforeThePreviewIsBuiltAgain)
{
    Tprog prog;
    AddPathEntries(prog, 3 * static_cast<int>(TFileListViewCore::kRowsPerOutputProgress));
    prog.CreatePreview();
    const std::string saved = Data.File("saved.filelist");
    TFileListDialogRunnerScope hand([this](QDialog& ADialog) { SavePathListAs(ADialog); });
    const std::int32_t before = prog.PreviewBuildCount();
    std::vector<std::int32_t> buildsWhileWriting;
    prog.lv_files->NewOutputProgress = [&] {
        auto progress = std::make_unique<TOutputProgressObj>(1);
        progress->ShowAfter = INT32_MAX;
        // Each report: a reader's done-notice, as the message loop may run one.
        progress->Clock = [&] {
            prog.lv_files->OnReadingOutDone(*prog.lv_files);
            buildsWhileWriting.push_back(prog.PreviewBuildCount());
            return std::int64_t(0);
        };
        return progress;
    };
    for (QAction* action : {prog.m_exportfilelist, static_cast<QAction*>(nullptr)}) {
        SCOPED_TRACE(action ? "menu" : "the list's own pop-up");
        buildsWhileWriting.clear();
        const std::int32_t start = prog.PreviewBuildCount();
        if (action)
            action->trigger();
        else
            prog.lv_files->ShowExportFileListDialog();
        ASSERT_GE(buildsWhileWriting.size(), 3u);
        for (const std::int32_t builds : buildsWhileWriting)
            EXPECT_EQ(builds, start);
        EXPECT_EQ(prog.PreviewBuildCount(), start + 1);
        EXPECT_EQ(ReadBytes(saved).rfind(Data.File("file0.txt") + "\r\n", 0), 0u);
    }
    EXPECT_EQ(prog.PreviewBuildCount(), before + 2);
}

// The preview held while the path list is written is built once the
// write's progress is gone: a grouped picture in text style makes the
// list's text, whose rows would ask that progress again, and a Cancel there
// would say that nothing was saved of a list written whole.
TEST_F(TMainWindowTest, ThePreviewBuiltAfterThePathListAsksNotItsProgress)
{
    Tprog prog;
    AddPathEntries(prog, 3);
    prog.cb_storageformat->SetSelectedIntId(sfPNG);
    prog.RefreshStorageFormat(sfPNG);
    prog.lv_files->ExportFormatInfo.ImageTextStyle = true;
    prog.lv_files->GroupedOutput = true;
    prog.lv_files->GroupingColumns = {flvColType};
    prog.CreatePreview();
    const std::string saved = Data.File("saved.filelist");
    TFileListDialogRunnerScope hand([this](QDialog& ADialog) { SavePathListAs(ADialog); });
    const std::int32_t start = prog.PreviewBuildCount();
    std::int32_t asksWhileBuilding = 0;
    prog.lv_files->NewOutputProgress = [&] {
        auto progress = std::make_unique<TOutputProgressObj>(1);
        progress->ShowAfter = 0;
        TOutputProgressObj* shown = progress.get();
        // While writing: a reader's done-notice, which asks for the preview;
        // once it is being built: the user's Cancel.
        progress->Clock = [&prog, &asksWhileBuilding, shown, start] {
            if (prog.PreviewBuildCount() == start) {
                prog.lv_files->OnReadingOutDone(*prog.lv_files);
            } else {
                ++asksWhileBuilding;
                shown->SetCanceled(true);
            }
            return std::int64_t(0);
        };
        return progress;
    };
    prog.m_exportfilelist->trigger();
    EXPECT_EQ(prog.PreviewBuildCount(), start + 1);
    EXPECT_EQ(asksWhileBuilding, 0);
    for (const auto& dialog : Recorder.Dialogs)
        ADD_FAILURE() << dialog.Caption << ": " << dialog.Text;
    EXPECT_EQ(ReadBytes(saved), Data.File("file0.txt") + "\r\n" + Data.File("file1.txt") + "\r\n" +
                                    Data.File("file2.txt") + "\r\n");
}

TEST_F(TMainWindowTest, FromAFolderToEveryFormat)
{
    const std::string folder = Data.File("fixture");
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/alpha.txt", "alpha\n");
    WriteBytes(folder + "/beta.csv", "b;e;t;a\n");
    WriteBytes(folder + "/gamma.txt", "g\xC3\xA4mma\n");
    const TTempFolder out;

    Tprog prog;
    prog.Flows().OpenFile = [](const std::string&) { return true; };
    prog.ShowAddFolderDialog = [&] { prog.lv_files->AddFilesAndFolders({}, {folder}, true); };
    prog.bt_searchdir->click();
    ASSERT_EQ(prog.lv_files->GetItemCount(), 3);
    // Show the line count, filter the view, sort by name descending.
    prog.SC->SetTabActive(52, true);
    EXPECT_TRUE(prog.lv_files->ReadOutTextInfo);
    // Events until the readers are done; the limit only ends a hang.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.lv_files->IsReadingOutDone(); }, 60000));
    prog.lv_files->SortItems(flvColName, 0, false);
    EXPECT_EQ(prog.lv_files->Items()[0].FileName, "gamma.txt");
    // The view shows one entry; the output covers all of them.
    TFileListViewFilterRec filter;
    filter.ColumnType = flvColPath;
    filter.FilterText = "alpha";
    filter.MatchMode = flvFilterMatchContains;
    prog.lv_files->ViewFilters = {filter};
    prog.lv_files->SetFilterOn(true);
    EXPECT_EQ(prog.lv_files->RowCount(), 1);

    auto save = [&](std::int32_t AFormat, const std::string& AName) {
        Answer = out.File(AName);
        prog.RefreshStorageFormat(AFormat);
        prog.bt_saveClick();
        return Answer;
    };
    // TXT in UTF-16 LE with a mark, read back by iconv.
    ChangePageValue(prog, mpcTextEncoding, "utf16le", 0);
    ChangePageValue(prog, mpcTextBOM, "1", 1);
    const std::string txt = save(sfTXT, "list.txt");
    EXPECT_EQ(ReadBytes(txt).substr(0, 2), "\xFF\xFE");
    const std::string fromIconv = RunCommand("iconv -f UTF-16 -t UTF-8 '" + txt + "'");
    EXPECT_NE(fromIconv.find("Name"), std::string::npos);
    EXPECT_LT(fromIconv.find("gamma.txt"), fromIconv.find("alpha.txt"));
    EXPECT_NE(fromIconv.find("3 Files"), std::string::npos);
    // And in Windows-1252.
    ChangePageValue(prog, mpcTextEncoding, "windows1252", 0);
    ChangePageValue(prog, mpcTextBOM, "0", 0);
    const std::string ansi = save(sfTXT, "ansi.txt");
    EXPECT_EQ(RunCommand("iconv -f WINDOWS-1252 -t UTF-8 '" + ansi + "'").substr(0, 4), "Name");

    const std::string csv = ReadOutput("csv", save(sfCSV, "list.csv"));
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "Name\tFormat\tSize\tLines\tPath");
    EXPECT_NE(csv.find("gamma.txt\tTXT\t"), std::string::npos);
    EXPECT_NE(csv.find("beta.csv\tCSV\t8 Byte\t2\t" + folder + "/beta.csv\n"), std::string::npos) << csv;

    const std::string html = ReadOutput("html", save(sfHTML, "list.html"));
    EXPECT_NE(html.find("Name\tFormat\tSize\tLines\tPath"), std::string::npos);
    EXPECT_NE(html.find("alpha.txt\tTXT"), std::string::npos);

    const std::string xlsx = ReadOutput("xlsx", save(sfXLSX, "list.xlsx"));
    EXPECT_EQ(xlsx.substr(0, xlsx.find('\n')), "Name\tFormat\tSize\tLines\tPath");
    EXPECT_NE(xlsx.find("beta.csv\tCSV"), std::string::npos);

    const std::string ods = ReadOutput("ods", save(sfODS, "list.ods"));
    EXPECT_EQ(ods.substr(0, ods.find('\n')), "Name\tFormat\tSize\tLines\tPath");
    EXPECT_NE(ods.find("gamma.txt\tTXT"), std::string::npos);

    const std::string dif = ReadBytes(save(sfDIF, "list.dif"));
    EXPECT_EQ(dif.substr(0, 6), "TABLE\r");
    EXPECT_NE(dif.find("\"gamma.txt\""), std::string::npos);

    for (const auto& [format, name, kind] : {std::tuple{sfBMP, "list.bmp", "BMP3"}, std::tuple{sfPNG, "list.png", "PNG"},
                                             std::tuple{sfJPG, "list.jpg", "JPEG"}}) {
        const std::string identify = RunCommand("identify '" + save(format, name) + "'");
        EXPECT_NE(identify.find(std::string(" ") + kind + " "), std::string::npos) << identify;
    }

    const std::string pdf = out.File("printed.pdf");
    prog.Flows().RunPrintDialog = [&](QPrinter& APrinter) {
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    prog.RefreshStorageFormat(sfPrint);
    prog.bt_saveClick();
    const std::string text = RunCommand("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("gamma.txt"), std::string::npos);
    EXPECT_NE(RunCommand("pdfinfo '" + pdf + "'").find("Pages:"), std::string::npos);
    EXPECT_TRUE(Recorder.Dialogs.empty());
}

TEST_F(TMainWindowTest, PreviewSplitStartsAtHalfAndComesBack)
{
    Tprog prog;
    prog.resize(1079, 792);
    prog.show();
    QApplication::processEvents();
    EXPECT_NEAR(prog.PreviewSplitTag, 5000, 10);
    const int top = prog.splitter_files_preview->sizes().front();
    EXPECT_NEAR(top, prog.splitter_files_preview->height() / 2, 12);

    // Off: the list takes the whole column; on: the split returns from the ratio.
    prog.cb_showpreview->setChecked(false);
    QApplication::processEvents();
    EXPECT_FALSE(prog.pa_preview->isVisible());
    EXPECT_FALSE(prog.ShowPreviewOn);
    prog.cb_showpreview->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(prog.pa_preview->isVisible());
    EXPECT_NEAR(prog.splitter_files_preview->sizes().front(), top, 12);
}

// A path list on the command line that cannot be opened: one error box, and
// the paths after it are still added.
TEST_F(TMainWindowTest, UnreadablePathListOnTheCommandLine)
{
    const std::string list = Data.File("saved.filelist");
    WriteBytes(Data.File("a.txt"), "a");
    WriteBytes(Data.File("b.txt"), "b");
    WriteBytes(list, Data.File("a.txt") + "\r\n");
    Tprog prog;
    TPlatformReadCalls calls;
    calls.Open = [list](const char* APath, int AFlags) {
        if (list == APath) {
            errno = EACCES;
            return -1;
        }
        return ::open(APath, AFlags);
    };
    SetPlatformReadCallsForTest(calls);
    prog.SP->ProcessParameters(false, {Data.File("a.txt"), list, Data.File("b.txt")});
    ResetPlatformReadCallsForTest();
    ASSERT_EQ(Recorder.Dialogs.size(), 1U);
    EXPECT_EQ(Recorder.Dialogs[0].Caption, "Error");
    ASSERT_EQ(prog.lv_files->GetItemCount(), 2);
    EXPECT_EQ(prog.lv_files->Items()[0].FileName, "a.txt");
    EXPECT_EQ(prog.lv_files->Items()[1].FileName, "b.txt");
}

TEST_F(TMainWindowTest, MenuItemsAndButtonsForwardWithTheirCaptions)
{
    Tprog prog;
    struct TCaption {
        QAction* Action;
        const char* Text;
    };
    for (const TCaption& c : {TCaption{prog.m_save, "Save List..."}, TCaption{prog.m_print, "Print List..."},
                              TCaption{prog.m_clipbrd, "Copy List to Clipboard"},
                              TCaption{prog.m_addfiles, "Add Files..."}, TCaption{prog.m_removeall, "Remove All"},
                              TCaption{prog.m_exportfilelist, "Export File List..."},
                              TCaption{prog.m_importfilelist, "Import File List..."}, TCaption{prog.m_exit, "Exit"}})
        EXPECT_EQ(c.Action->text().toStdString(), c.Text);
    EXPECT_EQ(prog.m_file->title().toStdString(), "File");

    // Printing an empty list is refused with the check's message.
    prog.m_print->trigger();
    ASSERT_EQ(Recorder.Dialogs.size(), 1U);
    EXPECT_EQ(Recorder.Dialogs[0].Caption, "Error");

    WriteBytes(Data.File("a.txt"), "a");
    WriteBytes(Data.File("b.txt"), "b");
    prog.SPOpenFiles({Data.File("a.txt"), Data.File("b.txt")}, {});
    ASSERT_EQ(prog.lv_files->GetItemCount(), 2);
    // The menu's Remove All acts like the button.
    prog.m_removeall->trigger();
    EXPECT_EQ(prog.lv_files->GetItemCount(), 0);
    EXPECT_EQ(prog.la_files->text().toStdString(), "Files");

    // The save button prints while the print format is chosen; a cancelled dialog prints nothing.
    prog.SPOpenFiles({Data.File("a.txt")}, {});
    int asked = 0;
    prog.Flows().RunPrintDialog = [&](QPrinter&) {
        ++asked;
        return false;
    };
    prog.RefreshStorageFormat(sfPrint);
    prog.bt_save->click();
    prog.m_print->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Requests.empty());
}

// The start's refreshes (columns, output options, storage format, preview
// area) each ask for the preview; with files named on the command line it
// is built once, not three times.
TEST_F(TMainWindowTest, ThePreviewIsBuiltOnceAtStart)
{
    WriteBytes(Data.File("a.txt"), "a");
    WriteBytes(Data.File("b.txt"), "b");
    {
        Tprog prog;
        EXPECT_EQ(prog.PreviewBuildCount(), 1);
    }
    SetCmdLineParams({Data.File("a.txt"), Data.File("b.txt")});
    Tprog prog;
    SetCmdLineParams(TStrArray{});
    ASSERT_EQ(prog.lv_files->GetItemCount(), 2);
    EXPECT_EQ(prog.PreviewBuildCount(), 1);
    std::string text;
    prog.lv_files->ExportAsTXT(text);
    EXPECT_EQ(prog.memo_preview->Text(), text);
    // A grouping choice asks twice (grouping, then the change itself), a
    // settings reset three times: each builds once.
    prog.SC->ControlValueChanged(280, TSettingsContainerChange{"name", 1, 0});
    EXPECT_EQ(prog.PreviewBuildCount(), 2);
    prog.SPSettingsReset();
    EXPECT_EQ(prog.PreviewBuildCount(), 3);
    // Off, nothing is built; on again, once.
    prog.cb_showpreview->setChecked(false);
    prog.SC->ControlValueChanged(280, TSettingsContainerChange{"none", 0, 0});
    EXPECT_EQ(prog.PreviewBuildCount(), 3);
    prog.cb_showpreview->setChecked(true);
    EXPECT_EQ(prog.PreviewBuildCount(), 4);
}

// The view holds each text format's output as the list writes it; it gives
// the text back as QPlainTextEdit did (line breaks as "\n").
TEST_F(TMainWindowTest, ThePreviewShowsTheListsText)
{
    WriteBytes(Data.File("a.txt"), "one\n");
    WriteBytes(Data.File("b c.txt"), "two two\n");
    Tprog prog;
    prog.SPOpenFiles({Data.File("a.txt"), Data.File("b c.txt")}, {});
    const std::tuple<std::int32_t, void (TFileListViewCore::*)(std::string&)> formats[] = {
        {sfTXT, &TFileListViewCore::ExportAsTXT},
        {sfCSV, &TFileListViewCore::ExportAsCSV},
        {sfHTML, &TFileListViewCore::ExportAsHTML},
        {sfDIF, &TFileListViewCore::ExportAsDIFText},
    };
    for (const auto& [format, exporter] : formats) {
        prog.cb_storageformat->SetSelectedIntId(format);
        prog.RefreshStorageFormat(format);
        prog.CreatePreview();
        std::string text;
        (prog.lv_files->*exporter)(text);
        EXPECT_EQ(prog.memo_preview->Text(), text) << format;
        QPlainTextEdit edit;
        edit.setPlainText(QString::fromStdString(text));
        EXPECT_EQ(prog.memo_preview->toPlainText(), edit.toPlainText()) << format;
    }
    // The font the storage format's page sets.
    prog.RefreshStorageFormat(sfTXT);
    const QString family = prog.memo_preview->font().family();
    ChangePageValue(prog, mpcTextPreviewFontName, "DejaVu Serif", 0);
    EXPECT_EQ(prog.memo_preview->font().family(), QStringLiteral("DejaVu Serif"));
    ChangePageValue(prog, mpcTextPreviewFontName, family.toStdString(), 0);
}

TEST_F(TMainWindowTest, SelectAllAndCopyFromThePreview)
{
    WriteBytes(Data.File("a.txt"), "one\n");
    Tprog prog;
    prog.show();
    prog.SPOpenFiles({Data.File("a.txt")}, {});
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(prog.memo_preview, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(prog.memo_preview, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, prog.memo_preview->toPlainText());
    EXPECT_NE(copied.indexOf(QStringLiteral("a.txt")), -1) << copied.toStdString();
    EXPECT_EQ(copied.indexOf(u'\r'), -1);
}

// A click on a column header sorts the list; the preview follows, built once.
TEST_F(TMainWindowTest, SortingRefreshesThePreview)
{
    // Sizes in an order that neither name order gives.
    WriteBytes(Data.File("b.txt"), "bbb");
    WriteBytes(Data.File("a.txt"), "aa");
    WriteBytes(Data.File("c.txt"), "c");
    Tprog prog;
    prog.resize(1079, 792);
    prog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prog));
    prog.SPOpenFiles({Data.File("b.txt"), Data.File("a.txt"), Data.File("c.txt")}, {});
    // The names in the order the preview shows them.
    const auto shown = [&prog] {
        const std::string text = prog.memo_preview->Text();
        std::vector<std::pair<std::size_t, std::string>> found;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            found.emplace_back(text.find(name), name);
        std::sort(found.begin(), found.end());
        std::string names;
        for (const auto& item : found)
            names += item.second + " ";
        return names;
    };
    const auto listed = [&prog] {
        std::string names;
        for (const auto& item : prog.lv_files->Items())
            names += item.FileName + " ";
        return names;
    };
    EXPECT_EQ(shown(), "b.txt a.txt c.txt ");
    const auto click = [&](int ASection) { ClickHeaderSection(prog, ASection); };
    std::int32_t builds = prog.PreviewBuildCount();
    std::string before = shown();
    for (const int section : {0, 0, 2, 2}) { // name, name again, size, size again
        click(section);
        EXPECT_EQ(prog.PreviewBuildCount(), ++builds) << section;
        EXPECT_NE(shown(), before) << section;
        EXPECT_EQ(shown(), listed()) << section;
        std::string text;
        prog.lv_files->ExportAsTXT(text);
        EXPECT_EQ(prog.memo_preview->Text(), text);
        before = shown();
    }
}

namespace {

// The lines a preview shows, all of them.
std::vector<std::string> ShownLines(const TPreviewTextView& AView)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < AView.Lines().LineCount(); ++i)
        lines.push_back(AView.Lines().MakeLine(i));
    return lines;
}

// The window at the size of a first start, shown, with files and folders added.
void ShowWithPaths(Tprog& AProg, const TStrArray& AFiles, const TStrArray& AFolders)
{
    AProg.resize(1079, 792);
    AProg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&AProg));
    AProg.SPOpenFiles(AFiles, AFolders);
}

// The lines a plain-text editor makes of AText.
std::vector<std::string> EditorLines(const std::string& AText)
{
    TPreviewTextLines lines(AText);
    std::vector<std::string> result;
    for (std::size_t i = 0; i < lines.LineCount(); ++i)
        result.emplace_back(lines.Line(i));
    return result;
}

} // namespace

// A click on a header with the preview on costs the sort: the preview makes
// the rows of the lines it shows, not of every entry; each of its lines is
// still the line of the text the list writes, flat and grouped.
TEST_F(TMainWindowTest, ASortMakesOnlyThePreviewLinesOnScreen)
{
    constexpr int kFiles = 3000;
    const std::string folder = Data.File("many");
    std::filesystem::create_directory(folder);
    for (int i = 0; i < kFiles; ++i)
        WriteBytes(folder + "/file" + std::to_string((i * 7919) % kFiles) + (i % 3 == 0 ? ".txt" : ".dat"),
                   std::string(static_cast<std::size_t>(i % 17), 'x'));
    Tprog prog;
    ShowWithPaths(prog, {}, {folder});
    ASSERT_EQ(prog.lv_files->GetItemCount(), kFiles);
    QApplication::processEvents();
    const std::size_t onScreen =
        static_cast<std::size_t>(prog.memo_preview->viewport()->height() / prog.memo_preview->LineHeight() + 2);
    for (const bool grouped : {false, true}) {
        if (grouped) {
            prog.SC->ControlValueChanged(279, TSettingsContainerChange{"1", 1, 0});
            prog.SC->ControlValueChanged(280, TSettingsContainerChange{"ext", 1, 0});
        }
        ASSERT_EQ(prog.lv_files->IsExportGrouped(), grouped);
        for (const int section : {0, 2}) { // name, size
            const std::uint64_t made = prog.lv_files->ExportRowsMade();
            ClickHeaderSection(prog, section);
            prog.memo_preview->viewport()->repaint();
            EXPECT_LE(prog.lv_files->ExportRowsMade() - made, 2 * onScreen) << section << " grouped " << grouped;
            std::string text;
            prog.lv_files->ExportAsTXT(text);
            EXPECT_TRUE(ShownLines(*prog.memo_preview) == EditorLines(text)) << section << " grouped " << grouped;
        }
    }
}

// Names that break their line (a line separator, a paragraph separator; an
// LF, which the text table writes as a blank and CSV keeps): a click on a
// header still makes the rows of the preview's lines on screen and those of
// the names that break, not the whole text, in the text table and in CSV;
// each line shown is the line of the text the list writes.
TEST_F(TMainWindowTest, ASortWithNamesThatBreakLinesMakesOnlyTheirRowsAndThoseOnScreen)
{
    constexpr int kFiles = 1500;
    const std::string folder = Data.File("broken");
    std::filesystem::create_directory(folder);
    for (int i = 0; i < kFiles; ++i)
        WriteBytes(folder + "/file" + std::to_string((i * 7919) % kFiles) + ".txt", "x");
    const char* const breaking[] = {"live\xE2\x80\xA8recording.mp3", "notes\xE2\x80\xA9" "draft.txt",
                                    "two\nlines.txt"};
    for (const char* name : breaking)
        WriteBytes(folder + "/" + name, "x");
    Tprog prog;
    ShowWithPaths(prog, {}, {folder});
    ASSERT_EQ(prog.lv_files->GetItemCount(), kFiles + static_cast<std::int32_t>(std::size(breaking)));
    QApplication::processEvents();
    const std::size_t onScreen =
        static_cast<std::size_t>(prog.memo_preview->viewport()->height() / prog.memo_preview->LineHeight() + 2);
    for (const std::int32_t format : {sfTXT, sfCSV}) {
        prog.RefreshStorageFormat(format);
        prog.CreatePreview();
        prog.memo_preview->viewport()->repaint();
        for (const int section : {0, 2}) { // name, size
            const std::uint64_t made = prog.lv_files->ExportRowsMade();
            ClickHeaderSection(prog, section);
            prog.memo_preview->viewport()->repaint();
            EXPECT_LE(prog.lv_files->ExportRowsMade() - made, 2 * onScreen + std::size(breaking))
                << format << " " << section;
            std::string text;
            if (format == sfTXT)
                prog.lv_files->ExportAsTXT(text);
            else
                prog.lv_files->ExportAsCSV(text);
            EXPECT_TRUE(ShownLines(*prog.memo_preview) == EditorLines(text)) << format << " " << section;
        }
    }
}

// Japanese, mixed and ASCII names: the preview's columns line up (wide
// characters take two cells of the monospace grid), as in the saved TXT.
TEST_F(TMainWindowTest, JapaneseRowsOfThePreviewLineUp)
{
    const std::string folder = Data.File("names");
    std::filesystem::create_directory(folder);
    const std::string names[] = {
        "readme.txt",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt",
        "mixed \xE6\x97\xA5\xE6\x9C\xAC name.txt",
        "\xE5\x86\x99\xE7\x9C\x9F.jpg",
    };
    for (const std::string& name : names)
        WriteBytes(folder + "/" + name, "abc");
    Tprog prog;
    ShowWithPaths(prog, {}, {folder});
    ASSERT_EQ(prog.lv_files->GetItemCount(), static_cast<std::int32_t>(std::size(names)));
    const TPreviewTextView& view = *prog.memo_preview;
    // The Path column is last; the first "/" of a row starts it.
    std::vector<int> starts;
    for (std::size_t line = 0; line < view.Lines().LineCount(); ++line) {
        const QString text = view.LineText(line);
        const qsizetype slash = text.indexOf(u'/');
        if (slash < 0 || !text.contains(QStringLiteral(".")))
            continue;
        starts.push_back(view.PointOf({line, static_cast<std::int32_t>(slash)}).x());
    }
    ASSERT_EQ(starts.size(), std::size(names));
    for (const int x : starts)
        EXPECT_EQ(x, starts.front());
}

// A column caption of a megabyte (a settings value): its caption line, its
// rule and every row are that wide. The preview measures only the first
// characters of the lines it shows; its range still reaches their end.
TEST_F(TMainWindowTest, AVeryLongCaptionIsMeasuredInPart)
{
    constexpr std::size_t kLong = std::size_t(1) << 20;
    WriteBytes(Data.File("a.txt"), "a");
    WriteBytes(Data.File("b.txt"), "bb");
    Tprog prog;
    ShowWithPaths(prog, {Data.File("a.txt"), Data.File("b.txt")}, {});
    prog.lv_files->SetExportColumnCaption(flvColName, std::string(kLong, 'N'));
    TPreviewTextView& view = *prog.memo_preview;
    const std::uint64_t measured = view.MeasuredChars();
    prog.CreatePreview();
    view.viewport()->repaint();
    const std::size_t onScreen = static_cast<std::size_t>(view.viewport()->height() / view.LineHeight() + 2);
    EXPECT_LE(view.MeasuredChars() - measured,
              (onScreen + TPreviewTextLines::kMeasuredLines) * TPreviewTextView::kMeasuredChars);
    EXPECT_GE(view.TextWidth(), static_cast<double>(kLong) * view.CellWidth());
    std::string text;
    prog.lv_files->ExportAsTXT(text);
    EXPECT_TRUE(ShownLines(view) == EditorLines(text));
}

// A keyboard user reaches every control: Tab from the storage format comes
// round again through the file list, which takes one press like any other
// control, and no list of the window (the file list, the grid preview, the
// option panel's lists) keeps Tab or Shift+Tab.
TEST_F(TMainWindowTest, TabPassesEveryListOfTheWindow)
{
    TStrArray files;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        WriteBytes(Data.File(name), name);
        files.push_back(Data.File(name));
    }
    Tprog prog;
    prog.show();
    QApplication::setActiveWindow(&prog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prog));
    prog.SPOpenFiles(files, {});
    ASSERT_EQ(prog.lv_files->model()->rowCount(), 3);

    prog.cb_storageformat->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), prog.cb_storageformat);
    int inList = 0;
    bool roundAgain = false;
    for (int press = 0; press < 400 && !roundAgain; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (focus == prog.lv_files)
            ++inList;
        roundAgain = focus == prog.cb_storageformat;
    }
    EXPECT_TRUE(roundAgain);
    EXPECT_EQ(inList, 1);

    prog.cb_storageformat->SetSelectedIntId(sfXLSX);
    prog.RefreshStorageFormat(sfXLSX);
    prog.CreatePreview();
    ASSERT_TRUE(prog.grid_preview->isVisible());
    std::size_t tried = 0;
    for (QAbstractItemView* view : prog.findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || view->focusPolicy() == Qt::NoFocus || !view->model() ||
            view->model()->rowCount() == 0)
            continue;
        ++tried;
        for (const bool back : {false, true}) {
            SCOPED_TRACE(view->objectName().toStdString() + (back ? " Shift+Tab" : " Tab"));
            view->setFocus(Qt::TabFocusReason);
            view->setCurrentIndex(view->model()->index(0, 0));
            ASSERT_EQ(QApplication::focusWidget(), view);
            QTest::keyClick(view, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus != view && !view->isAncestorOf(focus));
        }
    }
    EXPECT_GE(tried, 2U); // the file list and the grid preview at least
}

TEST_F(TMainWindowTest, TheOptionPanelsGroupsOpenFromTheKeyboard)
{
    Tprog prog;
    prog.show();
    QApplication::setActiveWindow(&prog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prog));
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto press = [&focused](Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), AKey, AModifiers);
        return focused();
    };
    // Tabs 20, 22 and 34: the groups Data medium, Audio and Video; 23 is Artist.
    const auto headerOf = [&prog](std::int32_t ATab) { return prog.SC->TabLabel(ATab)->parentWidget(); };
    ASSERT_FALSE(prog.SC->Tab(22).TabOpen);

    // The include options, the option panel, the storage format: as shown.
    prog.bt_filter->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(press(Qt::Key_Tab), headerOf(0));
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), prog.bt_filter);
    headerOf(78)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(press(Qt::Key_Tab), prog.pa_storageformat->Header());
    EXPECT_EQ(press(Qt::Key_Tab), prog.cb_storageformat);

    headerOf(20)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), headerOf(20));
    EXPECT_EQ(press(Qt::Key_Tab), headerOf(22));
    press(Qt::Key_Space);
    EXPECT_TRUE(prog.SC->Tab(22).TabOpen);
    EXPECT_EQ(press(Qt::Key_Tab), prog.SC->TabCheckBox(23));
    EXPECT_EQ(press(Qt::Key_Tab), prog.SC->TabOptionButton(23));
    press(Qt::Key_Space);
    ASSERT_TRUE(prog.SC->Tab(23).TabOpen);
    EXPECT_TRUE(prog.SC->TabContent(23)->isAncestorOf(press(Qt::Key_Tab)));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), headerOf(22));
    press(Qt::Key_Return);
    EXPECT_FALSE(prog.SC->Tab(22).TabOpen);
    EXPECT_EQ(press(Qt::Key_Tab), headerOf(34));

    // Through the whole panel, with a group and a tab of it open, Tab goes
    // from top to bottom.
    prog.SC->SetTabOpen(22, true);
    QApplication::processEvents();
    headerOf(0)->setFocus(Qt::TabFocusReason);
    QWidget* column = prog.SC->widget();
    QRect previous = focused()->geometry().translated(focused()->parentWidget()->mapTo(column, QPoint()));
    int stops = 0;
    for (QWidget* focus = press(Qt::Key_Tab); column->isAncestorOf(focus) && stops < 500; focus = press(Qt::Key_Tab)) {
        const QRect now = focus->geometry().translated(focus->parentWidget()->mapTo(column, QPoint()));
        SCOPED_TRACE(focus->objectName().toStdString() + " after " + std::to_string(previous.top()));
        EXPECT_GT(now.bottom(), previous.top());
        previous = now;
        ++stops;
    }
    EXPECT_GT(stops, 30);
}

namespace {

// The widgets Tab should stop at in AWindow: visible, enabled, taking Tab focus
// themselves (a widget with a focus proxy hands it on).
std::vector<QWidget*> ExpectedTabStops(QWidget& AWindow)
{
    std::vector<QWidget*> result;
    for (QWidget* widget : AWindow.findChildren<QWidget*>())
        if (widget->window() == &AWindow && widget->isVisible() && widget->isEnabled() && !widget->focusProxy() &&
            (widget->focusPolicy() & Qt::TabFocus))
            result.push_back(widget);
    return result;
}

std::string NameOf(const QWidget* AWidget)
{
    if (!AWidget)
        return "(none)";
    std::string name = AWidget->metaObject()->className();
    for (const QWidget* w = AWidget; w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return name + " " + w->objectName().toStdString();
    return name;
}

// Tab from AStart until the focus comes back to it; the stops in order, or an
// empty list when it never comes back (a trap) or repeats a stop.
std::vector<QWidget*> WalkTabChain(QWidget* AStart, bool ABack, std::string& AProblem)
{
    std::vector<QWidget*> stops{AStart};
    AStart->setFocus(Qt::TabFocusReason);
    for (int press = 0; press < 1000; ++press) {
        QTest::keyClick(QApplication::focusWidget(), ABack ? Qt::Key_Backtab : Qt::Key_Tab,
                        ABack ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        if (focus == AStart)
            return stops;
        if (!focus || std::find(stops.begin(), stops.end(), focus) != stops.end()) {
            AProblem = "caught at " + NameOf(focus) + " after " + NameOf(stops.back());
            return {};
        }
        stops.push_back(focus);
    }
    AProblem = "no way back to the start";
    return {};
}

// Every stop reached once each way, the backward walk the forward one reversed.
void ExpectAClosedTabChain(QWidget& AWindow, QWidget* AStart)
{
    std::string problem;
    const std::vector<QWidget*> forward = WalkTabChain(AStart, false, problem);
    ASSERT_FALSE(forward.empty()) << problem;
    std::vector<QWidget*> backward = WalkTabChain(AStart, true, problem);
    ASSERT_FALSE(backward.empty()) << problem;
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward.size(), forward.size());
    for (std::size_t i = 0; i < std::min(backward.size(), forward.size()); ++i)
        if (backward[i] != forward[i]) {
            ADD_FAILURE() << "stop " << i << ": Tab reaches " << NameOf(forward[i]) << ", Shift+Tab "
                          << NameOf(backward[i]);
            break;
        }
    for (QWidget* widget : ExpectedTabStops(AWindow))
        EXPECT_NE(std::find(forward.begin(), forward.end(), widget), forward.end())
            << NameOf(widget) << " is never reached by Tab";
}

} // namespace

TEST_F(TMainWindowTest, TabReachesEveryControlOfTheWindowOnceAndComesBack)
{
    Tprog prog;
    prog.show();
    QApplication::setActiveWindow(&prog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prog));
    const auto openEveryGroup = [&prog] {
        for (std::int32_t tab = 0; tab < prog.SC->TabCount(); ++tab)
            prog.SC->SetTabOpen(tab, true);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"as started", [] {}},
        {"every group open", openEveryGroup},
        {"another language", [&prog] { SwitchProgramLanguage(prog, 1); }},
        {"the grid preview", [&prog] {
             prog.cb_storageformat->SetSelectedIntId(sfXLSX);
             prog.RefreshStorageFormat(sfXLSX);
         }},
        {"settings reset, groups opened again", [&prog, openEveryGroup] {
             prog.SPSettingsReset();
             openEveryGroup();
         }},
        {"all closed", [&prog] {
             for (std::int32_t tab = 0; tab < prog.SC->TabCount(); ++tab)
                 prog.SC->SetTabOpen(tab, false);
             prog.pa_include->SetOpen(false);
             prog.pa_storageformat->SetOpen(false);
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        QApplication::processEvents();
        ExpectAClosedTabChain(prog, prog.lv_files);
    }
    SwitchProgramLanguage(prog, 0);
}

TEST_F(TMainWindowTest, TabReachesEveryControlOfEachSettingsPageOnceAndComesBack)
{
    Tprog prog;
    prog.show();
    prog.SP->Settings().ShowSettingsDialog(SettingsPageLanguage);
    auto* window = prog.findChild<TSOWindow*>();
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (int page = 0; page < window->pc->count(); ++page) {
        SCOPED_TRACE(window->pc->widget(page)->objectName().toStdString());
        window->pc->setCurrentIndex(page);
        QApplication::processEvents();
        ExpectAClosedTabChain(*window, window->pc->tabBar());
    }
}

TEST_F(TMainWindowTest, TabIntoTheOptionPanelShowsTheFocusedControl)
{
    Tprog prog;
    prog.show();
    QApplication::setActiveWindow(&prog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prog));
    for (std::int32_t tab = 0; tab < prog.SC->TabCount(); ++tab)
        prog.SC->SetTabOpen(tab, true);
    QApplication::processEvents();
    QWidget* viewport = prog.SC->viewport();
    const auto shown = [viewport](QWidget* AWidget) {
        const QRect rect(AWidget->mapTo(viewport, QPoint()), AWidget->size());
        return viewport->rect().intersects(rect);
    };
    // In from below, with the panel scrolled to its top; in from above, with
    // it scrolled to its end.
    prog.SC->verticalScrollBar()->setValue(0);
    prog.pa_storageformat->Header()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(prog.SC->widget()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(shown(QApplication::focusWidget()));
    prog.SC->verticalScrollBar()->setValue(prog.SC->verticalScrollBar()->maximum());
    prog.bt_filter->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(prog.SC->widget()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(shown(QApplication::focusWidget()));
}

// Readers hand their values over while the preview shows the list: its next
// paint shows the rows as they are now, as a preview built anew does, not
// the rows it kept from the paint before.
TEST_F(TMainWindowTest, ThePreviewPaintsValuesHandedOverSinceItsLastPaint)
{
    const std::string folder = Data.File("handed");
    std::filesystem::create_directory(folder);
    for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt"})
        WriteBytes(folder + "/" + name, "x");
    Tprog prog;
    ShowWithPaths(prog, {}, {folder});
    ASSERT_EQ(prog.lv_files->GetItemCount(), 3);
    for (const std::int32_t format : {sfTXT, sfCSV}) {
        SCOPED_TRACE(format);
        prog.cb_storageformat->SetSelectedIntId(format);
        prog.RefreshStorageFormat(format);
        prog.CreatePreview();
        QApplication::processEvents();
        TPreviewTextView& view = *prog.memo_preview;
        const QImage before = view.viewport()->grab().toImage();
        // Nothing changed: the list painted, the preview's lines are not made again.
        const std::uint64_t made = prog.lv_files->ExportRowsMade();
        prog.lv_files->viewport()->repaint();
        view.viewport()->repaint();
        EXPECT_EQ(prog.lv_files->ExportRowsMade(), made);
        // As a reader hands over: the list's values change, the preview is not built anew.
        prog.lv_files->Items()[1].FileName[0] ^= 0x20; // the first letter's case
        const QImage painted = view.viewport()->grab().toImage();
        std::string text;
        if (format == sfTXT)
            prog.lv_files->ExportAsTXT(text);
        else
            prog.lv_files->ExportAsCSV(text);
        const std::vector<std::string> lines = EditorLines(text);
        ASSERT_EQ(view.Lines().LineCount(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(view.LineText(i).toStdString(), lines[i]) << i;
        prog.CreatePreview();
        const QImage built = view.viewport()->grab().toImage();
        EXPECT_NE(built, before);
        EXPECT_EQ(painted, built);
    }
}

namespace {

// Documents "file N.rtf" with a title each; the title of entry ALongAt holds
// ALength bytes.
void FillTitledList(TFileListViewCore& AList, std::int32_t ACount, std::int32_t ALongAt, std::size_t ALength)
{
    for (std::int32_t i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        item.FileName = "file " + std::to_string(i) + ".rtf";
        item.FilePath = "/home/user/docs/" + item.FileName;
        item.FileExt = ".rtf";
        item.Size = 1000 + i;
        item.DocumentInfoIndex = i;
        AList.Items().push_back(std::move(item));
        TFileListViewDocumentInfo document;
        document.Done = true;
        document.Title = i == ALongAt ? std::string(ALength, 'T') : "Title " + std::to_string(i);
        AList.DocumentInfos.push_back(std::move(document));
    }
    AList.ExportColumns = {{flvColName, 0}, {flvColDocumentTitle, 0}, {flvColSize, 0}};
    AList.ExportFormatInfo.HeaderRow = true;
    AList.ExportFormatInfo.TXTUnderline = true;
}

void ShowPreviewView(TPreviewTextView& AView)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    AView.setFont(font);
    AView.resize(900, 400);
    AView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&AView));
}

// Bytes a paint of the shown lines may make: per line the characters
// measured for the range and the pieces around the clip, however long it is.
std::uint64_t ScreenBytes(const TPreviewTextView& AView)
{
    const auto lines = static_cast<std::uint64_t>(AView.viewport()->height() / AView.LineHeight() + 2);
    return lines * 16 * 1024;
}

} // namespace

// Rows padded to 8 MiB by one title, as one long title pads every row of the
// text table: the first paint, a scroll to the far end and back, to the last
// row and ten wheel steps each make what is on screen of the lines shown,
// and the view keeps no more than what is on screen.
TEST_F(TMainWindowTest, ThePreviewMakesWhatIsOnScreenOfRowsPaddedToMegabytes)
{
    TFileListViewCore list;
    FillTitledList(list, 101, 50, std::size_t(8) << 20);
    TPreviewTextView view;
    ShowPreviewView(view);
    std::uint64_t made = view.MadeBytes();
    view.SetSource(MakeListPreviewSource(list, 0));
    view.viewport()->repaint();
    QApplication::processEvents(); // the range the paint found
    const std::uint64_t bound = ScreenBytes(view);
    EXPECT_LE(view.MadeBytes() - made, bound) << "first paint";
    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    ASSERT_GT(across->maximum(), 8000000);
    std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"to the far end", [&] { across->setValue(across->maximum()); }},
        {"back", [&] { across->setValue(0); }},
        {"to the long title", [&] { down->setValue(45); }},
        {"its far end", [&] { across->setValue(across->maximum()); }},
        {"its middle", [&] { across->setValue(across->maximum() / 2); }},
        {"to the last row", [&] { down->setValue(down->maximum()); }},
        {"back to the start", [&] { across->setValue(0); }},
    };
    for (int wheel = 0; wheel < 10; ++wheel)
        steps.emplace_back("wheel step " + std::to_string(wheel), [&] {
            QWheelEvent event(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view.viewport(), &event);
        });
    for (const auto& [what, step] : steps) {
        const int top = down->value();
        made = view.MadeBytes();
        step();
        view.viewport()->repaint();
        EXPECT_LE(view.MadeBytes() - made, bound) << what;
        // The lines shown, and the long title's cell where its row is shown.
        EXPECT_LE(view.KeptBytes(), (std::size_t(8) << 20) + (std::size_t(1) << 20)) << what;
        if (what.rfind("wheel", 0) == 0) {
            EXPECT_LT(down->value(), top) << what;
        }
    }
}

// Copying rows padded to megabytes makes each row whole once, for the copy:
// the rows the view keeps for the screen do not hold on to them afterwards.
// Measured as the bytes the heap holds before and after the copy.
TEST_F(TMainWindowTest, CopyingPaddedRowsLeavesNoRowMadeWholeBehind)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's heap gives no figures";
#endif
    constexpr std::size_t kTitle = std::size_t(2) << 20;
    TFileListViewCore list;
    FillTitledList(list, 30, 3, kTitle);
    TPreviewTextView view;
    ShowPreviewView(view);
    view.SetSource(MakeListPreviewSource(list, 0));
    view.viewport()->repaint();
    const auto held = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
    };
    const std::int64_t before = held();
    view.Select({2, 3}, {12, 5});
    EXPECT_GT(static_cast<std::size_t>(view.SelectedText().size()), 10 * kTitle);
    // Double clicks on the rows: a word of each.
    for (std::size_t line = 2; line < 12; ++line) {
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                           view.PointOf({line, 1}) + QPoint(2, view.LineHeight() / 2));
    }
    EXPECT_LT(held() - before, static_cast<std::int64_t>(4 * kTitle));
}

// What the lines told in parts show is what the whole text shows: the same
// pixels as a view of the list's whole TXT text at the start, the middle
// and the far end of rows padded to a megabyte, flat and grouped, with
// fills of one and of two characters and one of a character of two bytes.
TEST_F(TMainWindowTest, ThePreviewOfPaddedRowsShowsWhatTheWholeTextShows)
{
    for (const char* fill : {" ", "ab", "\xC2\xB7"}) {
        for (const bool grouped : {false, true}) {
            SCOPED_TRACE(std::string(fill) + (grouped ? " grouped" : " flat"));
            TFileListViewCore list;
            FillTitledList(list, 24, 6, std::size_t(1) << 20);
            list.ExportFormatInfo.TXTFillText = fill;
            list.ExportFormatInfo.ColumnFormats[flvColName].Alignment = taCenter;
            list.ExportFormatInfo.GroupTitles = true;
            list.ExportFormatInfo.SummaryFileCount = true;
            list.GroupedOutput = grouped;
            list.SetGroupingColumns("ext", "none", "none");
            std::string whole;
            list.ExportToText(0, whole);
            TPreviewTextView views[2];
            for (TPreviewTextView& view : views)
                ShowPreviewView(view);
            views[0].SetSource(MakeListPreviewSource(list, 0));
            views[1].SetText(whole);
            for (TPreviewTextView& view : views)
                view.viewport()->repaint();
            QApplication::processEvents();
            ASSERT_EQ(views[0].Lines().LineCount(), views[1].Lines().LineCount());
            ASSERT_EQ(views[0].horizontalScrollBar()->maximum(), views[1].horizontalScrollBar()->maximum());
            const int far = views[1].horizontalScrollBar()->maximum();
            for (const auto& [across, down] : {std::pair{0, 0}, std::pair{far / 2 + 3, 0}, std::pair{far, 4},
                                               std::pair{far - 77, 9}, std::pair{0, 9}}) {
                for (TPreviewTextView& view : views) {
                    view.verticalScrollBar()->setValue(down);
                    view.horizontalScrollBar()->setValue(across);
                }
                EXPECT_EQ(views[0].viewport()->grab().toImage(), views[1].viewport()->grab().toImage())
                    << across << " " << down;
            }
        }
    }
}

// A hand-over of two entries' records makes their rows again, not the other
// rows shown; a change of all records makes every row shown again. The
// pixels are those of a preview built anew (values as wide as before: the
// widths are measured when the preview is built).
TEST_F(TMainWindowTest, AHandOverMakesAgainOnlyTheRowsItChanged)
{
    TFileListViewCore list;
    FillTitledList(list, 40, -1, 0);
    TPreviewTextView view;
    ShowPreviewView(view);
    view.SetSource(MakeListPreviewSource(list, 0));
    view.viewport()->repaint();
    std::uint64_t lines = view.LinesMade();
    list.DocumentInfos[3].Title = "TITLE 3";
    list.DocumentInfos[4].Title = "TITLE 4";
    list.ReadOutHandedOver(flvReaderDocument, 3, 4);
    view.viewport()->repaint();
    EXPECT_EQ(view.LinesMade() - lines, 2u);
    TPreviewTextView built;
    ShowPreviewView(built);
    built.SetSource(MakeListPreviewSource(list, 0));
    QApplication::processEvents();
    EXPECT_EQ(view.viewport()->grab().toImage(), built.viewport()->grab().toImage());
    // Records not told apart: every row shown.
    list.DocumentInfos[9].Title = "TITLE 9";
    lines = view.LinesMade();
    list.ReadOutHandedOver(flvReaderDocument, 9);
    view.viewport()->repaint();
    const auto rowsShown = static_cast<std::uint64_t>(view.viewport()->height() / view.LineHeight()) - 2;
    EXPECT_GE(view.LinesMade() - lines, rowsShown);
    built.SetSource(MakeListPreviewSource(list, 0));
    QApplication::processEvents();
    EXPECT_EQ(view.viewport()->grab().toImage(), built.viewport()->grab().toImage());
}

// Ten documents with titles of a megabyte, their title column ticked: each
// hand-over and the preview built at the read's end make what is on screen,
// not the rows padded to a megabyte again.
TEST_F(TMainWindowTest, AtTheReadsEndThePreviewMakesWhatIsOnScreen)
{
    const std::string folder = Data.File("titled");
    std::filesystem::create_directory(folder);
    for (int i = 0; i < 30; ++i)
        WriteBytes(folder + "/note " + std::to_string(i) + ".txt", "x");
    for (int i = 0; i < 10; ++i)
        WriteBytes(folder + "/long " + std::to_string(i) + ".rtf",
                   "{\\rtf1\\ansi{\\info{\\title " + std::string(std::size_t(1) << 20, static_cast<char>('A' + i)) +
                       "}}Body}");
    Tprog prog;
    ShowWithPaths(prog, {}, {folder});
    ASSERT_EQ(prog.lv_files->GetItemCount(), 40);
    prog.cb_storageformat->SetSelectedIntId(sfTXT);
    prog.RefreshStorageFormat(sfTXT);
    prog.CreatePreview();
    QApplication::processEvents();
    TPreviewTextView& view = *prog.memo_preview;
    const std::uint64_t bound = ScreenBytes(view);
    std::vector<std::uint64_t> handOvers;
    std::uint64_t atTheEnd = 0;
    const auto status = prog.lv_files->OnReadingOutStatus;
    prog.lv_files->OnReadingOutStatus = [&](TFileListViewCore& AList, std::int32_t ACurrent, std::int32_t ACount,
                                            const TFileListViewReadingOutStatusInfoArray& AInfos) {
        const std::uint64_t made = view.MadeBytes();
        status(AList, ACurrent, ACount, AInfos);
        view.viewport()->repaint();
        handOvers.push_back(view.MadeBytes() - made);
    };
    const auto done = prog.lv_files->OnReadingOutDone;
    prog.lv_files->OnReadingOutDone = [&](TFileListViewCore& AList) {
        const std::uint64_t made = view.MadeBytes();
        done(AList);
        view.viewport()->repaint();
        atTheEnd = view.MadeBytes() - made;
    };
    prog.SC->SetTabActive(57, true); // Documents > Title
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.lv_files->IsReadingOutDone(); }, 60000));
    QApplication::processEvents();
    EXPECT_FALSE(handOvers.empty());
    for (std::size_t i = 0; i < handOvers.size(); ++i)
        EXPECT_LE(handOvers[i], bound) << "hand-over " << i;
    EXPECT_LE(atTheEnd, bound);
    // The titles are shown, padded as the whole text pads them.
    std::string text;
    prog.lv_files->ExportAsTXT(text);
    const std::vector<std::string> lines = EditorLines(text);
    ASSERT_EQ(view.Lines().LineCount(), lines.size());
    ASSERT_GT(lines[0].size(), std::size_t(1) << 20);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(view.LineText(i).toStdString() == lines[i]) << i;
}
