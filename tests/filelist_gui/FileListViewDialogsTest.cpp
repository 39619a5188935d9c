/*
 * Tests that drive the file list view's dialogs without a user. Each test installs a runner scope
 * whose callback works the dialog: TFileListDialogRunnerScope for Qt file and option dialogs,
 * TFolderRunnerScope for the folder dialog. The test then calls a Show... method on the list and
 * checks its items, remembered folder and options afterwards. TBoxCatcher records the code-built
 * message boxes and answers them. TFiles lays out a small temporary tree. The platform read and
 * write hooks inject failures into opening, saving and reading.
 */
#include "filelist/gui/FileListView.h"
#include "filelist/gui/KelProgressDialogs.h"

#include "controls/CheckBoxML.h"
#include "controls/KelCodeDialogs.h"
#include "controls/KelTextMeasurer.h"
#include "filelist/gui/DirTreeView.h"
#include "filelist/gui/KelDirSelectDialog.h"
#include "platform/PlatformSafeFile.h"
#include "tests/filelist_gui/FileListDialogTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The code-built message and question boxes: what they showed, and the answer given.
class TBoxCatcher {
public:
    // One recorded box: its caption, its text taken from the "lb_text" label ("?" when no such
    // label exists), and whether a progress window was visible at that moment.
    struct TBox {
        std::string Caption, Text;
        // A progress window was still shown beside the box.
        bool ProgressShown = false;
    };
    // Installs a runner that records every box and returns AAnswer for each one;
    // SetCodeDialogRunner hands back the runner it replaces, which is kept in FPrevious.
    explicit TBoxCatcher(int AAnswer = mrOK)
        : FPrevious(SetCodeDialogRunner([this, AAnswer](TCodeDialog& ADialog) {
              const auto* text = ADialog.findChild<QLabel*>(QStringLiteral("lb_text"));
              // All top-level windows are scanned while the box runs, so ProgressShown tells
              // whether a progress window was still visible when the box came up.
              const QWidgetList windows = QApplication::topLevelWidgets();
              const bool progress = std::any_of(windows.begin(), windows.end(), [](const QWidget* AWindow) {
                  return qobject_cast<const TProgressDialogWindow*>(AWindow) && AWindow->isVisible();
              });
              Boxes.push_back(
                  {ADialog.windowTitle().toStdString(), text ? text->text().toStdString() : "?", progress});
              return AAnswer;
          }))
    {
    }
    // Puts the replaced runner back, so boxes after this catcher's scope no longer land in Boxes.
    ~TBoxCatcher() { SetCodeDialogRunner(std::move(FPrevious)); }
    std::vector<TBox> Boxes;

private:
    // Declared after Boxes, so Boxes already exists when the member initializer installs the
    // recording runner.
    TCodeDialogRunner FPrevious;
};

// Throws instead of returning null when the runner is handed some other dialog, so a wrong dialog
// ends the test with an exception rather than a crash.
QFileDialog& AsFileDialog(QDialog& ADialog)
{
    auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
    if (!dialog)
        throw std::runtime_error("not a file dialog");
    return *dialog;
}

// Chooses files as a user would and closes with OK.
void Choose(QDialog& ADialog, const std::string& AFolder, const QStringList& ANames)
{
    // Several names are each quoted and followed by a space, then trimmed: {"a.txt", "b.txt"}
    // becomes "\"a.txt\" \"b.txt\"". A single name is passed bare.
    QFileDialog& dialog = AsFileDialog(ADialog);
    dialog.setDirectory(ToQ(AFolder));
    QString names;
    for (const QString& name : ANames)
        names += (ANames.size() > 1 ? QStringLiteral("\"%1\" ").arg(name) : name);
    dialog.selectFile(names.trimmed());
    static_cast<QDialog&>(dialog).done(QDialog::Accepted);
}

// The items' file paths in list order; tests compare whole arrays, so both order and count matter.
TStrArray Paths(const TFileListView& AList)
{
    TStrArray paths;
    for (const auto& item : AList.Items())
        paths.push_back(item.FilePath);
    return paths;
}

struct TFiles {
    // Temp is declared before Base, so it is built first and Base can read its path.
    TTempFolder Temp;
    // Base is the temp path without its last character; every path below is built as Base plus
    // "/...".
    std::string Base = Temp.Path().substr(0, Temp.Path().size() - 1);
    TFiles()
    {
        fs::create_directories(Base + "/docs/deeper");
        WriteBytes(Base + "/docs/a.txt", "text a");
        WriteBytes(Base + "/docs/b.txt", "text b");
        // Binary content with NUL bytes; the explicit length 10 keeps std::string from stopping at
        // the first NUL. The filter tests use this file as the non-text one.
        WriteBytes(Base + "/docs/c.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
        // A dot-named file; only the follow-up test adds it, as a single file.
        WriteBytes(Base + "/docs/.hidden.txt", "hidden");
        WriteBytes(Base + "/docs/deeper/d.txt", "text d");
    }
};

TEST(FileListViewDialogs, AddFilesRemembersTheFolder)
{
    TFiles f;
    TFileListView list;
    // With no folder remembered, the dialog is expected to open in the process's current folder
    // (checked below).
    list.LastUsedFolder.clear(); // no folder used yet: the current folder
    std::string title, startFolder;
    {
        // The block ends this runner's scope before the Cancel runner is set up.
        TFileListDialogRunnerScope hand([&](QDialog& ADialog) {
            QFileDialog& dialog = AsFileDialog(ADialog);
            title = dialog.windowTitle().toStdString();
            startFolder = dialog.directory().absolutePath().toStdString();
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
            Choose(ADialog, f.Base + "/docs", {"a.txt", "b.txt"});
        });
        list.ShowAddFilesDialog();
    }
    EXPECT_EQ(title, "Add Files");
    EXPECT_EQ(startFolder, fs::current_path().string());
    EXPECT_EQ(Paths(list), (TStrArray{f.Base + "/docs/a.txt", f.Base + "/docs/b.txt"}));
    // The folder of the chosen files becomes the remembered folder, and the next dialog starts
    // there.
    EXPECT_EQ(list.LastUsedFolder, f.Base + "/docs");

    // The next dialog starts there; Cancel adds nothing.
    TFileListDialogRunnerScope cancel([&](QDialog& ADialog) {
        startFolder = AsFileDialog(ADialog).directory().absolutePath().toStdString();
        ADialog.done(QDialog::Rejected);
    });
    list.ShowAddFilesDialog();
    EXPECT_EQ(startFolder, f.Base + "/docs");
    EXPECT_EQ(list.GetItemCount(), 2);
}

TEST(FileListViewDialogs, FolderDialogCaptionsFollowTheListsOptions)
{
    struct TCase {
        bool Adding, AddFiles, AddFolders;
        std::string Override, Caption;
    };
    // Adding with files only gives "Add Files from Folder"; any case with folders on gives "Search
    // Folder". An override replaces the caption only when adding; the plain form ignores it and
    // shows "Add Drive or Folder".
    const TCase cases[] = {
        {true, true, false, "", "Add Files from Folder"}, {true, true, true, "", "Search Folder"},
        {true, false, true, "", "Search Folder"},         {true, true, false, "Mine", "Mine"},
        {false, true, false, "Mine", "Add Drive or Folder"},
    };
    for (const TCase& c : cases) {
        // A fresh list for each case, so options cannot carry over from the case before.
        TFileListView list;
        list.AddFiles = c.AddFiles;
        list.AddFolders = c.AddFolders;
        list.Texts.FolderDialogTitle = c.Override;
        std::string caption;
        bool fileSearch = false;
        TFolderRunnerScope hand([&](TDirSelectDialog& ADialog) {
            caption = ADialog.Window->windowTitle().toStdString();
            fileSearch = ADialog.FileSearchDialog;
            return int(QDialog::Rejected);
        });
        list.ShowDirSelectDialog(c.Adding);
        EXPECT_EQ(caption, c.Caption);
        EXPECT_EQ(fileSearch, c.Adding);
    }
}

TEST(FileListViewDialogs, FolderDialogAddsWithTheChosenOptions)
{
    TFiles f;
    TFileListView list;
    list.LastUsedFolder = f.Base;
    list.FileExtensionFilter().SetExtensions("txt,png");
    list.FileNameFilter().SetFilter("x", false, true);
    TFolderRunnerScope hand([&](TDirSelectDialog& ADialog) {
        // The list's options arrive in the dialog.
        EXPECT_EQ(ADialog.InitialDir, f.Base);
        EXPECT_TRUE(ADialog.SearchSubDirs);
        // The list's extensions reach the dialog in upper case, comma-joined: "txt,png" arrives as
        // "TXT,PNG".
        EXPECT_EQ(ADialog.FilterExtensionCurrent, "TXT,PNG");
        EXPECT_EQ(ADialog.FilterNameStr, "x");
        EXPECT_EQ(ADialog.StrOk, "OK");
        ADialog.PathEdit->setText(ToQ(f.Base + "/docs"));
        ADialog.SearchSubDirsBox1->setChecked(false);
        ADialog.NameEdit->setText("");
        ADialog.ExtensionEdit->setText("txt");
        // OK is clicked through the dialog's own button, and the window's result is returned, so
        // the list sees the result that button set.
        ADialog.OkButton->click();
        return ADialog.Window->result();
    });
    list.ShowAddFolderDialog();
    TStrArray added = Paths(list);
    // Sorted because the folder search order is not fixed. Subfolders off keeps deeper/d.txt out,
    // the extension "txt" keeps c.png out, and .hidden.txt is not added either.
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (TStrArray{f.Base + "/docs/a.txt", f.Base + "/docs/b.txt"}));
    EXPECT_EQ(list.LastUsedFolder, f.Base + "/docs");
    EXPECT_FALSE(list.SearchSubDirectories);
    EXPECT_EQ(list.FileExtensionFilter().GetExtensionsText(","), "TXT");
    // An empty name field leaves the name filter allowing every name.
    EXPECT_TRUE(list.FileNameFilter().AllowAllNames);
}

// A new list's folder dialog starts in the home folder, not in the folder
// the program file lies in.
TEST(FileListViewDialogs, FolderDialogStartsAtHomeWhenNothingIsRemembered)
{
    TFiles f;
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because setenv may overwrite the string that getenv returned.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", (f.Base + "/docs").c_str(), 1);
    TFileListView list;
    std::string start;
    TFolderRunnerScope hand([&](TDirSelectDialog& ADialog) {
        start = ADialog.InitialDir;
        return int(QDialog::Rejected);
    });
    list.ShowAddFolderDialog();
    // HOME is restored before the expectation, so a failing check still leaves the environment as
    // it was.
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(start, f.Base + "/docs");
}

TEST(FileListViewDialogs, FolderGoneBeforeOkShowsTheErrorAndKeepsTheOptions)
{
    TFiles f;
    TFileListView list;
    TBoxCatcher boxes;
    TFolderRunnerScope hand([&](TDirSelectDialog& ADialog) {
        ADialog.PathEdit->setText(ToQ(f.Base + "/docs/deeper"));
        ADialog.HiddenBox->setChecked(true);
        // The folder is removed after it was typed but before the dialog reports Accepted, so the
        // list meets a folder that is gone.
        fs::remove_all(f.Base + "/docs/deeper");
        return int(QDialog::Accepted);
    });
    list.ShowAddFolderDialog();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
    EXPECT_EQ(boxes.Boxes[0].Text, "Directory not found.");
    EXPECT_EQ(list.GetItemCount(), 0);
    // The hidden-files option and the typed folder are kept even though nothing was added.
    EXPECT_TRUE(list.AddHiddenFiles);
    EXPECT_EQ(list.LastUsedFolder, f.Base + "/docs/deeper");
}

TEST(FileListViewDialogs, TypedRelativeFolderIsMadeAbsolute)
{
    TFiles f;
    TFileListView list;
    const fs::path before = fs::current_path();
    fs::current_path(f.Base);
    TFolderRunnerScope hand([&](TDirSelectDialog& ADialog) {
        ADialog.PathEdit->setText("docs/deeper");
        return int(QDialog::Accepted);
    });
    list.ShowAddFolderDialog();
    fs::current_path(before);
    EXPECT_EQ(list.LastUsedFolder, f.Base + "/docs/deeper");
    EXPECT_EQ(Paths(list), TStrArray{f.Base + "/docs/deeper/d.txt"});

    // The plain form stores the folder and adds nothing.
    TFolderRunnerScope plain([&](TDirSelectDialog& ADialog) {
        ADialog.PathEdit->setText(ToQ(f.Base + "/docs"));
        return int(QDialog::Accepted);
    });
    // The plain form only stores the folder, so the one entry from the first part stays the only
    // one.
    list.ShowDirSelectDialog(false);
    EXPECT_EQ(list.LastUsedFolder, f.Base + "/docs");
    EXPECT_EQ(list.GetItemCount(), 1);
}

TEST(FileListViewDialogs, ExportAndImportRoundTrip)
{
    TFiles f;
    TFileListView list;
    // Added unsorted (b, a, c), and the export below keeps that order, each path ending in CRLF.
    list.AddPaths({f.Base + "/docs/b.txt", f.Base + "/docs/a.txt", f.Base + "/docs/c.png"}, true);
    std::string title, filter, fileName;
    {
        TFileListDialogRunnerScope hand([&](QDialog& ADialog) {
            QFileDialog& dialog = AsFileDialog(ADialog);
            title = dialog.windowTitle().toStdString();
            filter = dialog.nameFilters().join(";;").toStdString();
            fileName = QFileInfo(dialog.selectedFiles().value(0)).fileName().toStdString();
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            Choose(ADialog, f.Base, {"saved.filelist"});
        });
        list.ShowExportFileListDialog();
    }
    EXPECT_EQ(title, "Export File List");
    EXPECT_EQ(filter, "File List (*.filelist);;Text File (*.txt)");
    // The save dialog proposes "File List" as its file name.
    EXPECT_EQ(fileName, "File List");
    EXPECT_EQ(ReadBytes(f.Base + "/saved.filelist"),
              f.Base + "/docs/b.txt\r\n" + f.Base + "/docs/a.txt\r\n" + f.Base + "/docs/c.png\r\n");

    TFileListView other;
    {
        TFileListDialogRunnerScope hand([&](QDialog& ADialog) {
            QFileDialog& dialog = AsFileDialog(ADialog);
            title = dialog.windowTitle().toStdString();
            filter = dialog.nameFilters().join(";;").toStdString();
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
            Choose(ADialog, f.Base, {"saved.filelist"});
        });
        other.ShowImportFileListDialog();
    }
    EXPECT_EQ(title, "Import File List");
    EXPECT_EQ(filter, "File Lists (*.filelist);;Text Files (*.txt);;All Files (*)");
    EXPECT_EQ(Paths(other), Paths(list));

    // A chosen list that is gone imports nothing.
    fs::remove(f.Base + "/saved.filelist");
    TFileListView third;
    // The chosen list file no longer exists, so the import adds nothing.
    TFileListDialogRunnerScope gone([&](QDialog& ADialog) { Choose(ADialog, f.Base, {"saved.filelist"}); });
    third.ShowImportFileListDialog();
    EXPECT_EQ(third.GetItemCount(), 0);
}

TEST(FileListViewDialogs, ExportThatFailsShowsTheError)
{
    TFiles f;
    TFileListView list;
    list.AddPaths({f.Base + "/docs/a.txt"}, true);
    TBoxCatcher boxes;
    TFileListDialogRunnerScope hand([&](QDialog& ADialog) { Choose(ADialog, f.Base, {"saved.filelist"}); });

    // The target cannot be created.
    TPlatformWriteCalls calls;
    // Every open for writing fails with ENOSPC; the hook is reset before the assertions, so a
    // failing ASSERT cannot leave it in place for later tests.
    calls.Open = [](const char*, int, mode_t) {
        errno = ENOSPC;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    list.ShowExportFileListDialog();
    ResetPlatformWriteCallsForTest();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
    EXPECT_EQ(boxes.Boxes[0].Text, "Saving Failed");
    // The failed save leaves no file at the target.
    EXPECT_FALSE(fs::exists(f.Base + "/saved.filelist"));

    // Written, but a path this format cannot hold was left out.
    list.Items()[0].FilePath = f.Base + "/line\nbreak.txt";
    list.ShowExportFileListDialog();
    EXPECT_EQ(boxes.Boxes.size(), 2u);
    list.Items()[0].FilePath = f.Base + "/docs/a.txt";
    list.ShowExportFileListDialog();
    EXPECT_EQ(boxes.Boxes.size(), 2u);
}

// A long path list is written behind the progress window: its Cancel,
// pressed half-way, keeps the old list byte for byte with nothing beside
// it, and a box says that nothing was saved. The window is asked again
// every few thousand paths.
TEST(FileListViewDialogs, ExportCanceledHalfWayKeepsTheOldList)
{
    TFiles f;
    TFileListView list;
    for (int i = 0; i < 20000; ++i) {
        TFileListViewItem item;
        item.FilePath = f.Base + "/many/file" + std::to_string(i) + ".txt";
        list.Items().push_back(item);
    }
    const std::string saved = f.Base + "/saved.filelist";
    WriteBytes(saved, "old list\r\n");
    // Counts the entries in Base, so a leftover temporary file beside the list would show up after
    // the canceled save.
    const auto filesBeside = [&] { return std::distance(fs::directory_iterator(f.Base), fs::directory_iterator()); };
    const auto before = filesBeside();
    TBoxCatcher boxes;
    TFileListDialogRunnerScope hand([&](QDialog& ADialog) { Choose(ADialog, f.Base, {"saved.filelist"}); });
    std::vector<std::int64_t> asked; // the progress's clock, read once a report
    // The clock returns 1, 2, 3, ... and records each read, so the size of "asked" is the number
    // of progress reports.
    list.NewOutputProgress = [&] {
        auto progress = std::make_unique<TOutputProgressObj>(1);
        progress->Clock = [&] {
            asked.push_back(static_cast<std::int64_t>(asked.size()));
            return static_cast<std::int64_t>(asked.size());
        };
        // ShowAfter is at its largest value, so the window never appears during this full run.
        progress->ShowAfter = INT32_MAX;
        return progress;
    };
    // Without Cancel: every report, and the whole list.
    list.ShowExportFileListDialog();
    // At least one report per kRowsPerOutputProgress paths: 20000 paths give at least 20000 /
    // kRowsPerOutputProgress reads.
    EXPECT_GE(asked.size(), 20000U / TFileListViewCore::kRowsPerOutputProgress);
    EXPECT_TRUE(boxes.Boxes.empty());
    // 17 is the length of "/many/file0.txt\r\n" (6 + 5 + 4 + 2), so this compares exactly the
    // first line.
    EXPECT_EQ(ReadBytes(saved).substr(0, f.Base.size() + 17), f.Base + "/many/file0.txt\r\n");
    WriteBytes(saved, "old list\r\n");

    // Cancel at the third report.
    list.NewOutputProgress = [&] {
        auto progress = std::make_unique<TOutputProgressObj>(1);
        // Each call counts up from 1; with ShowAfter 2 and a refresh interval of 0, the window
        // shows early and handles events at each report.
        progress->Clock = [reports = std::int64_t(0)]() mutable { return ++reports; };
        progress->ShowAfter = 2;
        progress->RefreshGUIInterval = 0;
        // The raw pointer stays valid after the unique_ptr is handed to the list, which owns the
        // window when the queued click runs.
        auto* shown = progress.get();
        // The zero-delay timer fires only when events are processed, i.e. while the shown progress
        // window refreshes, not inside this factory.
        QTimer::singleShot(0, [shown] { shown->CancelButton->click(); });
        return progress;
    };
    list.ShowExportFileListDialog();
    EXPECT_EQ(ReadBytes(saved), "old list\r\n");
    EXPECT_EQ(filesBeside(), before);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Saving was canceled. Nothing was saved.");
    // The progress window went before the box came.
    EXPECT_FALSE(boxes.Boxes[0].ProgressShown);
}

// The filter options dialog, worked through its window as a user would.
struct TFilterHand {
    std::string Extensions;
    // Null leaves every radio button as it is.
    const char* Update = nullptr; // "Always", "Ask" or "Never"
    bool TextOnly = false;
    bool Ok = true;
    // Widgets are found by tooltip prefix or by their visible text. The OK or Cancel button is
    // clicked last, after every field has been set.
    void operator()(QDialog& ADialog) const
    {
        for (QLineEdit* edit : ADialog.findChildren<QLineEdit*>())
            if (edit->toolTip().startsWith("Multiple terms"))
                edit->setText(ToQ(Extensions));
        for (QRadioButton* radio : ADialog.findChildren<QRadioButton*>())
            if (Update && radio->text() == Update)
                radio->setChecked(true);
        for (QCheckBox* box : ADialog.findChildren<QCheckBox*>())
            if (box->text() == "Only Text Files")
                box->setChecked(TextOnly);
        for (QPushButton* button : ADialog.findChildren<QPushButton*>())
            if (button->text() == (Ok ? "OK" : "Cancel"))
                button->click();
    }
};

// Three entries (a.txt, b.txt, c.png), the "Only Text Files" option shown, and a counter of
// deletion passes through OnDeletionDone.
struct TFollowUp : TFiles {
    TFileListView List;
    int Deletions = 0;
    TFollowUp()
    {
        List.ShowFilterOptOnlyTextFiles = true;
        List.AddPaths({Base + "/docs/a.txt", Base + "/docs/b.txt", Base + "/docs/c.png"}, true);
        List.OnDeletionDone = [this](TFileListViewCore&) { ++Deletions; };
    }
};

TEST(FileListViewDialogs, FilterFollowUpTable)
{
    struct TCase {
        const char* Name;
        const char* Extensions;
        const char* Update;
        bool TextOnly;
        bool Ok;
        int Answer; // of the question, when one is asked
        std::size_t Questions;
        TStrArray Kept;
        int Deletions;
    };
    const std::string a = "/docs/a.txt", b = "/docs/b.txt", c = "/docs/c.png";
    // "txt,png" lets every entry pass, so no question is asked; "txt" leaves c.png out. Always and
    // Never decide without a question; Cancel changes nothing. An empty extension list with
    // text-only removes the binary c.png.
    const TCase cases[] = {
        {"ask, nothing fails", "txt,png", "Ask", false, true, mrYes, 0, {a, b, c}, 0},
        {"ask, answered no", "txt", "Ask", false, true, mrNo, 1, {a, b, c}, 0},
        {"ask, answered yes", "txt", "Ask", false, true, mrYes, 1, {a, b}, 1},
        {"always removes at once", "txt", "Always", false, true, mrNo, 0, {a, b}, 1},
        {"never keeps", "txt", "Never", false, true, mrYes, 0, {a, b, c}, 0},
        {"cancel changes nothing", "txt", "Always", false, false, mrYes, 0, {a, b, c}, 0},
        {"binary content goes", "", "Always", true, true, mrYes, 0, {a, b}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFollowUp f;
        TBoxCatcher boxes(c.Answer);
        TFileListDialogRunnerScope hand(TFilterHand{c.Extensions, c.Update, c.TextOnly, c.Ok});
        f.List.ShowFilterOptionsDialog();
        // The filter dialog is shown exactly once per call.
        EXPECT_EQ(hand.Runs, 1);
        ASSERT_EQ(boxes.Boxes.size(), c.Questions);
        if (c.Questions) {
            // The box shows the two line breaks as lines.
            EXPECT_EQ(boxes.Boxes[0].Caption, "Note");
            EXPECT_EQ(boxes.Boxes[0].Text, "Your file list contains files not matching your modified filter "
                                           "settings.\n\nDo you want to remove those files?");
        }
        TStrArray kept;
        for (const auto& rel : c.Kept)
            kept.push_back(f.Base + rel);
        EXPECT_EQ(Paths(f.List), kept);
        EXPECT_EQ(f.Deletions, c.Deletions);
        // Cancel leaves the follow-up option at Ask; otherwise it takes the chosen radio button.
        EXPECT_EQ(f.List.UpdateFileListAfterFilterChange,
                  !c.Ok ? anaOptAsk : std::string(c.Update) == "Always" ? anaOptAlways
                                   : std::string(c.Update) == "Never" ? anaOptNever : anaOptAsk);
    }
}

TEST(FileListViewDialogs, FollowUpRemovesWhatTheFiltersLetInAsSingleFiles)
{
    TFollowUp f;
    // Added while the filters applied only to folder searches.
    f.List.FileNameFilter().SetFilter("b", false, true);
    f.List.AddPaths({f.Base + "/docs/.hidden.txt"}, true);
    EXPECT_EQ(f.List.GetItemCount(), 4);
    // Entry 0 is a.txt, which fails the name "b"; entry 1 is b.txt, which passes.
    EXPECT_FALSE(f.List.PassesFilters(0));
    EXPECT_TRUE(f.List.PassesFilters(1));
    EXPECT_TRUE(f.List.HasFilteredOutItems());
    TFileListDialogRunnerScope hand(TFilterHand{"", "Always"});
    f.List.ShowFilterOptionsDialog();
    // Always removes every entry that fails (a.txt, c.png and .hidden.txt) in one deletion pass.
    EXPECT_EQ(Paths(f.List), TStrArray{f.Base + "/docs/b.txt"});
    EXPECT_EQ(f.Deletions, 1);
}

TEST(FileListViewDialogs, FollowUpKeepsAFileThatCannotBeRead)
{
    TFollowUp f;
    TPlatformReadCalls calls;
    // Only c.png fails to open, with EIO; every other path goes to the real open.
    calls.Open = [](const char* APath, int AFlags) {
        if (std::string(APath).ends_with("c.png")) {
            errno = EIO;
            return -1;
        }
        return ::open(APath, AFlags);
    };
    SetPlatformReadCallsForTest(calls);
    TFileListDialogRunnerScope hand(TFilterHand{"", "Always", true});
    f.List.ShowFilterOptionsDialog();
    ResetPlatformReadCallsForTest();
    // With text-only on, the unreadable c.png is kept, and no deletion pass runs.
    EXPECT_EQ(f.List.GetItemCount(), 3);
    EXPECT_EQ(f.Deletions, 0);
}

TEST(FileListViewDialogs, ColumnChooserAppliesOnlyOnOk)
{
    // Selectable columns: name shown by default, the artist not; the artist is shown now.
    TFileListView list;
    const auto add = [&](TFileListViewColumnType AType, const char* ACaption, bool AVisible) {
        return list.RegisterColumn(AType, 0, ACaption, 100, 0, taLeftJustify, flvEditNone, flvFormatDefault, {},
                                   true, AVisible);
    };
    const std::int32_t name = add(flvColName, "Name", true);
    const std::int32_t artist = add(flvColAudioArtist, "Artist", false);
    // The artist is made visible here, against its registered default.
    list.SetColumnSet(true, true, {{name, true}, {artist, true}});
    ASSERT_EQ(list.ShownColumns, (TIntArray{name, artist}));
    ASSERT_TRUE(list.ReadOutAudioInfo);

    // Builds a runner that clicks Reset (back to the defaults: name shown, artist hidden) and then
    // closes with AResult.
    const auto resetThen = [](int AResult) {
        return [AResult](QDialog& ADialog) {
            for (QPushButton* button : ADialog.findChildren<QPushButton*>())
                if (button->text() == "Reset")
                    button->click();
            ADialog.done(AResult);
        };
    };
    std::string title;
    {
        TFileListDialogRunnerScope hand([&](QDialog& ADialog) {
            title = ADialog.windowTitle().toStdString();
            resetThen(mrCancel)(ADialog);
        });
        list.ShowColumnsDialog();
    }
    EXPECT_EQ(title, "Columns");
    // Cancel discards the reset, so the artist stays shown and audio read-out stays on.
    EXPECT_EQ(list.ShownColumns, (TIntArray{name, artist}));
    EXPECT_TRUE(list.ReadOutAudioInfo);

    TFileListDialogRunnerScope ok(resetThen(mrOK));
    list.ShowColumnsDialog();
    EXPECT_EQ(ok.Runs, 1);
    EXPECT_EQ(list.ShownColumns, TIntArray{name});
    // With the artist column gone, audio information is no longer read out.
    EXPECT_FALSE(list.ReadOutAudioInfo);
}

TEST(FileListViewDialogs, PopUpItemsOpenTheListsDialogs)
{
    TFiles f;
    TFileListView list;
    list.AllowColumnCustomization = true;
    list.AddPaths({f.Base + "/docs/a.txt"}, true);
    list.SetShowStandardPopUpMenu(true);
    std::vector<std::string> titles;
    TFileListDialogRunnerScope hand([&](QDialog& ADialog) {
        titles.push_back(ADialog.windowTitle().toStdString());
        ADialog.done(QDialog::Rejected);
    });
    TFolderRunnerScope folder([&](TDirSelectDialog& ADialog) {
        titles.push_back(ADialog.Window->windowTitle().toStdString());
        return int(QDialog::Rejected);
    });
    // Only actions whose kind property is 10 to 15 are triggered, in menu order. The titles show
    // which dialog each one opened.
    for (QAction* action : list.PopUpMenu()->actions()) {
        const int kind = action->property("dorvanePopUpKind").toInt();
        if (kind >= 10 && kind <= 15)
            action->trigger();
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Add Files", "Add Files from Folder", "Import File List",
                                                "Export File List", "Filter", "Columns"}));
}

} // namespace
