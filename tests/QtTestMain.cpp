// main() of every test executable that needs a QApplication: offscreen unless
// a display is chosen (test discovery runs the binary during the build), a
// pinned font so pixel figures are stable, and no way to the user's session bus
// or to the machine's print server.
// A test executable may name its own application class (a QApplication) in
// DORVANE_TEST_APPLICATION and its header in DORVANE_TEST_APPLICATION_HEADER.
#include <QApplication>
#include <QFont>

#ifdef DORVANE_TEST_APPLICATION
#include DORVANE_TEST_APPLICATION_HEADER
using TTestApplication = DORVANE_TEST_APPLICATION;
#else
using TTestApplication = QApplication;
#endif

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char* argv[])
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Tests that need a bus start their own.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/dorvane-test-bus", 1);
    // Tests that need a print server start their own; a real queue named in
    // DORVANE_TEST_CUPS_QUEUE is reached through the machine's.
    const char* queue = std::getenv("DORVANE_TEST_CUPS_QUEUE");
    if (!queue || !*queue)
        setenv("CUPS_SERVER", "/nonexistent/dorvane-test-cups.sock", 1);
    ::testing::InitGoogleTest(&argc, argv);
    TTestApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    return RUN_ALL_TESTS();
}
