// main() of test executables that need Qt's event loop but no window: a
// QCoreApplication, so they build and run without the widget libraries.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
