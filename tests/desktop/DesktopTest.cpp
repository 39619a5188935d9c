/*
 * Tests the desktop helpers: file URIs, file-list clipboard formats, the program's own
 * file-properties dialog, and handing the file manager a path over D-Bus, with a fallback to the
 * own dialog. They also cover opening a file through the xdg-open found on PATH. The DesktopTemp
 * fixture gives each test a fresh temporary folder and default format settings. It removes every
 * top-level widget afterwards, so dialogs left by one test cannot be found by the next.
 */
#include "desktop/DesktopClipboard.h"
#include "desktop/DesktopFileProperties.h"
#include "desktop/DesktopOpen.h"

#include "foundation/KelFormatSettings.h"

#include "tests/desktop/PrivateSessionBus.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class DesktopTemp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer. A null
        // result fails the set-up.
        std::string tmpl = (fs::temp_directory_path() / "dorvane-desktop-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        FRoot = tmpl;
        // The expected texts below, such as "1.500 KB", are checked against these default format
        // settings.
        FormatSettings = DefaultFormatSettings();
    }
    void TearDown() override
    {
        // Deleting every top-level window keeps a dialog from this test out of the next test's
        // WaitForDialog.
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during tear-down.
        fs::remove_all(FRoot, ec);
    }

    // Runs the event loop in slices of at most 50 ms until a top-level TFilePropertiesDialog
    // appears or AMs milliseconds pass, then returns it or nullptr. A short AMs (300 below) is
    // used to check that none comes up.
    static TFilePropertiesDialog* WaitForDialog(int AMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < AMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFilePropertiesDialog*>(w))
                    return d;
        }
        return nullptr;
    }

    // The temporary folder's path, with no trailing slash.
    std::string FRoot;
};

TEST(DesktopClipboard, UrisKeepEveryByte)
{
    // A space becomes %20, # becomes %23 and % becomes %25. The UTF-8 bytes and the lone 0xFF byte
    // are escaped in upper-case hex. ~, _ and - stay as they are.
    EXPECT_EQ(FilePathToUri("/home/me/a b#%.txt"), "file:///home/me/a%20b%23%25.txt");
    EXPECT_EQ(FilePathToUri("/t/\xC3\xA4\xFF"), "file:///t/%C3%A4%FF");
    EXPECT_EQ(FilePathToUri("/a/~x_y-z"), "file:///a/~x_y-z");
    const std::string relative = FilePathToUri("rel.txt");
    EXPECT_EQ(relative.rfind("file:///", 0), 0u);
    EXPECT_EQ(relative.substr(relative.size() - 8), "/rel.txt");
}

TEST(DesktopClipboard, FileListFormats)
{
    const TStrArray paths = {"/a/one.txt", "/b/tw o"};
    std::unique_ptr<QMimeData> copy(CreateFileListMimeData(paths, kDropEffectNone));
    // The uri-list ends every line with CRLF, including the last. The GNOME format starts with the
    // verb, then lists the URIs separated by \n with no final line break.
    EXPECT_EQ(copy->data("text/uri-list"), QByteArray("file:///a/one.txt\r\nfile:///b/tw%20o\r\n"));
    EXPECT_EQ(copy->data("x-special/gnome-copied-files"), QByteArray("copy\nfile:///a/one.txt\nfile:///b/tw%20o"));
    ASSERT_EQ(copy->urls().size(), 2);
    EXPECT_EQ(copy->urls()[1].toLocalFile(), QStringLiteral("/b/tw o"));

    std::unique_ptr<QMimeData> cut(CreateFileListMimeData(paths, kDropEffectMove));
    EXPECT_TRUE(cut->data("x-special/gnome-copied-files").startsWith("cut\n"));
    std::unique_ptr<QMimeData> link(CreateFileListMimeData(paths, kDropEffectLink));
    // Only the move effect maps to "cut"; the none and link effects both give "copy".
    EXPECT_TRUE(link->data("x-special/gnome-copied-files").startsWith("copy\n"));

    CopyFilesToClipboard(paths, kDropEffectMove);
    const QMimeData* onClipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(onClipboard, nullptr);
    EXPECT_EQ(onClipboard->data("x-special/gnome-copied-files"), QByteArray("cut\nfile:///a/one.txt\nfile:///b/tw%20o"));
}

TEST_F(DesktopTemp, OwnDialogShowsMetadataOnly)
{
    const std::string file = FRoot + "/report.txt";
    // 1536 bytes are 1.5 × 1024, which the size row must show as "1.500 KB".
    std::ofstream(file) << std::string(1536, 'x');
    // Mode 0640 is expected to appear as -rw-r-----.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // The captions are reset and only Size is set, so the size row can be found by its caption
    // alone.
    FilePropertiesCaptions = TFilePropertiesCaptions{};
    FilePropertiesCaptions.StrSize = "Size";
    TFilePropertiesDialog* d = ShowOwnFilePropertiesDialog(file);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("report.txt"));
    bool sawSize = false, sawMode = false, sawFolder = false;
    for (const auto& [caption, value] : d->Rows()) {
        sawSize |= caption == "Size" && value == "1.500 KB";
        sawMode |= value == "-rw-r-----";
        sawFolder |= value == FRoot;
    }
    EXPECT_TRUE(sawSize);
    EXPECT_TRUE(sawMode);
    EXPECT_TRUE(sawFolder);

    // A FIFO must not be opened to find its type.
    const std::string fifo = FRoot + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TFilePropertiesDialog* p = ShowOwnFilePropertiesDialog(fifo);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("pipe"));
    // The first letter of the permissions tells the kind of file.
    const auto permissions = [](const TFilePropertiesDialog* ADialog) {
        // Finds the 10-character value whose characters after the first are only -, r, w or x, and
        // returns an empty string when no row has one.
        for (const auto& [caption, value] : ADialog->Rows())
            if (value.size() == 10 && value.find_first_not_of("-rwx", 1) == std::string::npos)
                return value;
        return std::string();
    };
    // Mode 0600 on a FIFO reads "prw-------". /dev/null is a character device, shown with a
    // leading 'c'.
    EXPECT_EQ(permissions(p), "prw-------");
    TFilePropertiesDialog* device = ShowOwnFilePropertiesDialog("/dev/null");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(permissions(device), "crw-rw-rw-");
}

// Names are file data: "<b>" must show as typed, and an image tag in a folder
// name must not be read (so never loaded) as markup.
TEST_F(DesktopTemp, OwnDialogShowsMarkupInNamesAsText)
{
    // The slash makes two folders, "<img src=" and "etc" inside it; create_directories makes both.
    const std::string folder = FRoot + "/<img src=/etc";
    ASSERT_TRUE(fs::create_directories(folder));
    const std::string name = "<b>&amp;\" quote.txt";
    std::ofstream(folder + "/" + name) << "x";
    // The first caption holds a tag too, so captions are also checked to be shown as typed.
    FilePropertiesCaptions = TFilePropertiesCaptions{"<i>Folder", "Type", "Size", "Modified", "Created",
                                                     "Accessed", "Permissions", "Owner"};
    TFilePropertiesDialog* d = ShowOwnFilePropertiesDialog(folder + "/" + name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle().toStdString(), name);
    QStringList shown;
    // Every label with text must use PlainText, and the name, the full folder path and the caption
    // must appear verbatim.
    for (const QLabel* label : d->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        shown << label->text();
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    EXPECT_TRUE(shown.contains(QString::fromStdString(name))) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString(folder)));
    EXPECT_TRUE(shown.contains(QStringLiteral("<i>Folder")));
}

TEST_F(DesktopTemp, FallsBackWithoutAFileManager)
{
    // The test bus address leads nowhere: our own dialog must come up.
    ShowFileProperties("  " + FRoot + "/ ");
    TFilePropertiesDialog* d = WaitForDialog(60000); // returns when the dialog is up
    ASSERT_NE(d, nullptr);
    // FRoot has no trailing slash, so filename() gives the folder's own name. The surrounding
    // spaces and the trailing slash of the argument must not change the title.
    EXPECT_EQ(d->windowTitle().toStdString(), fs::path(FRoot).filename().string());
}

TEST_F(DesktopTemp, AsksTheFileManagerOverDBus)
{
    if (!TPrivateSessionBus::Installed())
        GTEST_SKIP() << "dbus-daemon is not installed";
    TPrivateSessionBus daemon;
    // Start sets DBUS_SESSION_BUS_ADDRESS, which has to happen before the first sessionBus() call
    // below.
    ASSERT_TRUE(daemon.Start());

    {
        // Qt opens the session bus once per process; ctest runs every test
        // in a process of its own.
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            GTEST_SKIP() << "the session bus was opened earlier in this process; run this test alone";
        // The inner block ends the fake's life, and its unregistering on the bus, before the
        // daemon's destructor kills the daemon.
        TFakeFileManager fake;
        ASSERT_TRUE(fake.Register());

        ShowFilePropertiesDialog(FRoot + "/a b.txt");
        fake.WaitFor(1);
        ASSERT_EQ(fake.Received.size(), 1);
        // FRoot starts with '/', so the URI has three slashes. The space is sent as %20. The file
        // itself is never created.
        EXPECT_EQ(fake.Received[0].toStdString(), "file://" + FRoot + "/a%20b.txt");
        EXPECT_EQ(WaitForDialog(300), nullptr); // no fallback when the file manager answered
    }
}

} // namespace


// The desktop's opener is a stand-in script on PATH: what it was handed, and
// what it says when it fails, reach the caller.
TEST_F(DesktopTemp, OpeningReportsTheOpenersFailureAndItsWords)
{
    const std::string bin = FRoot + "/bin";
    fs::create_directories(bin);
    const std::string log = FRoot + "/opened";
    {
        // The script appends its first argument to the log. When that argument contains "fails",
        // it writes two lines to standard error and exits with 3; otherwise it exits with 0.
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log << "'\n"
               << "case \"$1\" in *fails*) echo 'program output' >&2; "
                  "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3;; esac\nexit 0\n";
    }
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const QByteArray oldPath = qgetenv("PATH");
    // Putting the folder first on PATH makes this script the xdg-open that is found.
    qputenv("PATH", QByteArray::fromStdString(bin) + ":" + oldPath);

    struct TCase {
        std::string Path;
        bool Fails;
    } cases[] = {{FRoot + "/list works.ods", false}, {FRoot + "/list fails.ods", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        bool called = false;
        std::string reason;
        ASSERT_TRUE(OpenWithItsProgram(c.Path, [&](const std::string& AReason) {
            called = true;
            reason = AReason;
        }));
        // The call returns before the opener ends; its end is waited for here.
        if (c.Fails) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return called; }, 10000));
            // Only the last line of the script's error output is expected as the reason. The
            // opener is given the file's URI, not its raw path.
            EXPECT_EQ(reason, "xdg-open: no method available for opening '" + FilePathToUri(c.Path) + "'");
        } else {
            // Half a second gives a successful opener time to end, so a wrong failure report would
            // be seen.
            QTest::qWait(500);
            EXPECT_FALSE(called);
        }
    }
    qputenv("PATH", oldPath);
    std::ifstream opened(log);
    std::string first, second;
    // The log's lines are in call order, so the first line belongs to the working case.
    std::getline(opened, first);
    std::getline(opened, second);
    EXPECT_EQ(first, FilePathToUri(FRoot + "/list works.ods"));
    EXPECT_EQ(second, FilePathToUri(FRoot + "/list fails.ods"));
}

// A program the opener starts keeps its error output after the opener has
// ended: writing there must neither fail nor end it.
TEST_F(DesktopTemp, AProgramStartedByTheOpenerOutlivesIt)
{
    const std::string bin = FRoot + "/bin";
    fs::create_directories(bin);
    const std::string marker = FRoot + "/still running";
    {
        std::ofstream script(bin + "/xdg-open");
        // The background subshell writes the marker only if its late write to standard error
        // succeeds (&&), so the marker proves that write neither failed nor was stopped.
        script << "#!/bin/sh\n(sleep 1; echo 'late words' >&2 && echo done > '" << marker << "') &\nexit 0\n";
    }
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin) + ":" + oldPath);
    bool called = false;
    ASSERT_TRUE(OpenWithItsProgram(FRoot + "/list.ods", [&](const std::string&) { called = true; }));
    // PATH is restored as soon as the call returns; the rest of the test waits only on the
    // script's background work.
    qputenv("PATH", oldPath);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(marker); }, 10000));
    // The script exits with 0, so no failure may be reported.
    EXPECT_FALSE(called);
}
