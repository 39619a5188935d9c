#include "filelist/gui/KelProgressDialogs.h"

#include "filelist/gui/FileListView.h"
#include "tests/foundation/TempFolder.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A clock the test moves by hand.
struct TFakeClock {
    std::int64_t Now = 100000;
    TProgressClock Clock()
    {
        return [this] { return Now; };
    }
};

std::string Text(const QLabel* ALabel)
{
    return ALabel ? ALabel->text().toStdString() : std::string("<no label>");
}

} // namespace

TEST(ProgressDialog, RefreshIsRateLimitedByTheInterval)
{
    TFakeClock clock;
    TBaseProgressDialogObj progress(0);
    progress.Clock = clock.Clock();
    progress.ShowLabelStatus = true;
    progress.AutoRefreshGUIOnValueChange = false;
    // Before the window exists nothing fails.
    progress.Refresh();
    progress.Show();
    progress.SetCurrentFile("a");
    clock.Now += 200;
    progress.Refresh();
    EXPECT_EQ(Text(progress.StatusValue), "1");
    progress.SetCurrentFile("b");
    clock.Now += 50;
    progress.Refresh();
    EXPECT_EQ(Text(progress.StatusValue), "1");
    clock.Now += 150; // 200 after the last update
    progress.Refresh();
    EXPECT_EQ(Text(progress.StatusValue), "2");
    // A clock that went back starts a fresh interval instead of waiting.
    progress.SetCurrentFile("c");
    clock.Now -= 1000;
    progress.Refresh();
    EXPECT_EQ(Text(progress.StatusValue), "3");
}

TEST(ProgressDialog, KnownFileCountShowsABarAndATotal)
{
    TFakeClock clock;
    TBaseProgressDialogObj progress(10);
    progress.Clock = clock.Clock();
    progress.ShowLabelStatus = true;
    progress.Show();
    for (int i = 0; i < 4; ++i) {
        clock.Now += 200;
        progress.SetCurrentFile("same");
    }
    EXPECT_EQ(progress.CurrentFileNumber(), 4);
    ASSERT_NE(progress.ProgressBar, nullptr);
    EXPECT_EQ(progress.ProgressBar->maximum(), 10);
    EXPECT_EQ(progress.ProgressBar->value(), 4);
    EXPECT_EQ(Text(progress.StatusValue), "4 / 10");
    // Only the rows switched on exist.
    EXPECT_EQ(progress.CurrentFileValue, nullptr);
    EXPECT_EQ(progress.SearchedFilesValue, nullptr);
}

TEST(ProgressDialog, SearchWindowRowsAndUnchangedValues)
{
    TFakeClock clock;
    TFileSearchProgressObj progress;
    progress.Clock = clock.Clock();
    EXPECT_EQ(progress.FileCount(), 0);
    EXPECT_EQ(progress.StrStatus, "Found:");
    EXPECT_EQ(progress.StrCurrentFile, "Last found:");
    progress.Start("Add Files", "Found:", "Last Found:", "Current Folder:", "Searched Files:", "Searched Folders:",
                   "Cancel");
    EXPECT_FALSE(progress.AutoRefreshGUIOnValueChange);
    TProgressDialogWindow* window = progress.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_GE(window->width(), 700);
    EXPECT_EQ(progress.ProgressBar, nullptr);
    EXPECT_EQ(window->windowTitle(), "Add Files");
    EXPECT_EQ(Text(progress.TitleLabel), "Add Files");
    EXPECT_EQ(Text(progress.StatusLabel), "Found:");
    EXPECT_EQ(Text(progress.CurrentFileLabel), "Last Found:");
    EXPECT_EQ(Text(progress.CurrentFolderLabel), "Current Folder:");
    EXPECT_EQ(Text(progress.SearchedFilesLabel), "Searched Files:");
    EXPECT_EQ(Text(progress.SearchedFoldersLabel), "Searched Folders:");
    EXPECT_EQ(progress.TargetFileLabel, nullptr);
    EXPECT_EQ(progress.CancelButton->text(), "Cancel");
    // The values line up behind captions of one width.
    EXPECT_EQ(progress.StatusValue->x(), progress.SearchedFoldersValue->x());

    progress.AutoRefreshGUIOnValueChange = true;
    progress.SetSearchedFiles(0); // unchanged: no refresh
    clock.Now += 1000;
    progress.SetSearchedFiles(0);
    EXPECT_EQ(Text(progress.SearchedFilesValue), "");
    progress.SetSearchedFiles(7);
    EXPECT_EQ(Text(progress.SearchedFilesValue), "7");
    EXPECT_EQ(Text(progress.StatusValue), "0");

    // Paths are shown as plain text and shortened to the label.
    progress.AutoRefreshGUIOnValueChange = false;
    const std::string deep = "/home/user/" + std::string(300, 'x') + "/<b>name</b>.txt";
    clock.Now += 1000;
    progress.ShowFound(deep, 8, 2);
    progress.Refresh();
    EXPECT_EQ(Text(progress.StatusValue), "1");
    EXPECT_EQ(progress.CurrentFileValue->textFormat(), Qt::PlainText);
    EXPECT_LT(progress.CurrentFileValue->fontMetrics().horizontalAdvance(progress.CurrentFileValue->text()),
              progress.CurrentFileValue->width());
    EXPECT_TRUE(progress.CurrentFileValue->text().endsWith("<b>name</b>.txt"));
    EXPECT_EQ(Text(progress.SearchedFoldersValue), "2");
    clock.Now += 1000;
    progress.ShowFolder("/home/user/music", 9, 3);
    progress.Refresh();
    EXPECT_EQ(Text(progress.CurrentFolderValue), "/home/user/music");
    EXPECT_EQ(Text(progress.SearchedFilesValue), "9");
}

// An output's window shows once ShowAfter has passed and what is left looks
// at least as long as the time so far suggests; one nearly done shows none
// (it would only flash), and the events are let through all the same.
TEST(ProgressDialog, AnOutputNearlyDoneShowsNoWindowButAnswers)
{
    struct TCase {
        const char* Name;
        std::int64_t Elapsed;
        std::int32_t Step; // of three
        std::int64_t Done; // of 10 (of nothing past the bar)
        bool Shown;
        bool Answered;
    };
    const TCase cases[] = {
        {"before ShowAfter", 200, 0, 0, false, false},
        {"nothing done yet", 300, 0, 0, true, true},
        {"a third done: 600 ms left", 300, 1, 0, true, true},
        {"five sixths done: 60 ms left", 300, 2, 5, false, true},
        {"eleven fifteenths done after 1 s: 360 ms left", 1000, 2, 2, true, true},
        {"a step past the bar that counts nothing (a print waiting for the print system)", 300, 3, 0, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeClock clock;
        TOutputProgressObj progress(3);
        progress.Clock = clock.Clock();
        EXPECT_TRUE(progress.Step(0, 0, 10));
        bool answered = false;
        QTimer::singleShot(0, [&answered] { answered = true; });
        clock.Now += c.Elapsed;
        EXPECT_TRUE(progress.Step(c.Step, c.Done, c.Step < 3 ? 10 : 0));
        EXPECT_EQ(progress.Window() != nullptr, c.Shown);
        EXPECT_EQ(answered, c.Answered);
        QApplication::processEvents();
    }
}

// Work before an output's first step (the sums of a summary line) counts
// towards ShowAfter once the output has started its progress: the message
// loop waits no longer than ShowAfter in all.
TEST(ProgressDialog, AnOutputsWindowCountsFromItsStart)
{
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "started" : "from the first step");
        TFakeClock clock;
        TOutputProgressObj progress(3);
        progress.Clock = clock.Clock();
        if (started)
            progress.Start();
        clock.Now += 300;
        bool answered = false;
        QTimer::singleShot(0, [&answered] { answered = true; });
        EXPECT_TRUE(progress.Step(1, 0, 10));
        EXPECT_EQ(progress.Window() != nullptr, started);
        EXPECT_EQ(answered, started);
        QApplication::processEvents();
    }
}

// Escape does nothing. Cancel and the close box the window manager draws
// both set Canceled and leave the window to the operation, which ends it:
// the search window (adding files, folders, an import) and the window of an
// output (pictures, printing) alike.
TEST(ProgressDialog, EscapeDoesNothingAndTheCloseBoxDoesWhatCancelDoes)
{
    const auto searchWindow = [] {
        auto progress = std::make_unique<TFileSearchProgressObj>();
        progress->Start("Search Folder", "Found:", "Last Found:", "Current Folder:", "Searched Files:",
                        "Searched Folders:", "Cancel");
        return std::unique_ptr<TBaseProgressDialogObj>(std::move(progress));
    };
    const auto outputWindow = [] {
        auto progress = std::make_unique<TOutputProgressObj>(3);
        progress->ShowAfter = 0;
        progress->Step(0, 1, 10);
        return std::unique_ptr<TBaseProgressDialogObj>(std::move(progress));
    };
    for (const bool search : {true, false}) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::string(search ? "search window" : "output window") +
                         (closeBox ? ", close box" : ", Cancel"));
            const std::unique_ptr<TBaseProgressDialogObj> progress = search ? searchWindow() : outputWindow();
            TProgressDialogWindow* window = progress->Window();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QTest::keyClick(window, Qt::Key_Escape);
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(progress->GetCanceled());
            if (closeBox)
                EXPECT_FALSE(window->close()) << "the window went before the operation";
            else
                QTest::mouseClick(progress->CancelButton, Qt::LeftButton);
            EXPECT_TRUE(progress->GetCanceled());
            EXPECT_TRUE(window->isVisible());
        }
    }
}

// The user presses Cancel, or the window's close box, during the 30th
// refresh of a real walk: the walk stops there.
TEST(ProgressDialog, TheListShowsTheSearchWindowAndCancelStopsARealWalk)
{
    TTempFolder temp;
    constexpr int kFolders = 20;
    constexpr int kFiles = 10;
    for (int f = 0; f < kFolders; ++f) {
        const std::string folder = temp.File("folder" + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFiles; ++i)
            WriteBytes(folder + "/file" + std::to_string(i) + ".txt", "x");
    }

    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        TFileListView list;
        ASSERT_TRUE(list.SearchProgressFactory);
        {
            auto made = list.SearchProgressFactory();
            EXPECT_NE(dynamic_cast<TFileSearchProgressObj*>(made.get()), nullptr);
        }
        // The window the list makes, with a clock that lets every refresh
        // through.
        TFakeClock clock;
        TFileSearchProgressObj* shown = nullptr;
        int refreshes = 0;
        bool wasModal = false;
        bool escapeKeptItOpen = false;
        std::string title;
        const auto user = [&] {
            TProgressDialogWindow* window = shown->Window();
            wasModal = QApplication::activeModalWidget() == window;
            title = window->windowTitle().toStdString();
            QTest::keyClick(window, Qt::Key_Escape);
            escapeKeptItOpen = window->isVisible();
            if (closeBox)
                window->close();
            else
                QTest::mouseClick(shown->CancelButton, Qt::LeftButton);
        };
        const auto installed = list.SearchProgressFactory;
        list.SearchProgressFactory = [&] {
            auto made = installed();
            shown = dynamic_cast<TFileSearchProgressObj*>(made.get());
            shown->Clock = [&] {
                if (++refreshes == 30)
                    QTimer::singleShot(0, user);
                return clock.Now += 250;
            };
            return made;
        };
        list.AddFolder(temp.Path());
        EXPECT_TRUE(wasModal);
        EXPECT_TRUE(escapeKeptItOpen);
        EXPECT_EQ(title, "Add Files");
        // Every found entry and every folder entered refreshes once.
        EXPECT_GT(list.GetItemCount(), 20);
        EXPECT_LT(list.GetItemCount(), 30);
        // The window went with the walk.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(list.FolderSearchRunning());
    }

    // Without Cancel the same walk finds everything.
    TFileListView full;
    full.AddFolder(temp.Path());
    EXPECT_EQ(full.GetItemCount(), kFolders * kFiles);
}
