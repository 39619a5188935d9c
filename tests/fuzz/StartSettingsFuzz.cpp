// A start settings file from outside (edited by hand, or by another program)
// loaded into the main window's settings object, then the window's small
// list drawn as a picture and as a print layout with what was loaded. The
// window, its list of three small files and the application are made once;
// every input starts from the defaults.
#include "controls/KelCodeDialogs.h"
#include "foundation/KelErrors.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/MainWindow.h"
#include "output/qt/KelImageAndPrintObj.h"
#include "platform/PlatformSafeFile.h"
#include "settings/KelSettingsObject.h"
#include "shell/VornProgObj.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {

std::string gFolder;
Tprog* gWindow = nullptr;

// The list's readers hand their results over through the event loop.
void WaitForReadOuts()
{
    QElapsedTimer guard;
    guard.start();
    while (!gWindow->lv_files->IsReadingOutDone() && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

void WriteFile(const std::string& APath, const char* AData, std::size_t ASize)
{
    std::ofstream out(APath, std::ios::binary | std::ios::trunc);
    out.write(AData, static_cast<std::streamsize>(ASize));
}

} // namespace

// Caches of fontconfig and of Qt's font database live until the end.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\n";
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/dorvane-fuzz-settings-XXXXXX";
    if (!::mkdtemp(pattern))
        std::abort();
    gFolder = pattern;
    std::atexit([] { PlatformRemoveFolderTree(gFolder); });
    // No settings of the user's own, no start file: the window starts with
    // its defaults.
    setenv("HOME", gFolder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (gFolder + "/config").c_str(), 1);
    // Only the program's name: the fuzzer's own arguments are no paths to add.
    static int argc = 1;
    static char name[] = "fuzz_start_settings";
    static char* argv[] = {name, nullptr};
    // Made once and never destroyed: the window lives to the end of the
    // process, and Qt must not tear down beneath it at exit.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    InstallProgramTexts();
    SwitchLanguage(0);
    // A message (a failed load) is confirmed without a modal loop.
    SetCodeDialogRunner([](TCodeDialog&) { return int(mrOK); });
    gWindow = new Tprog([](TVornProgObj& AProgram) { AProgram.SplashScreenAutoShow = false; });
    TStrArray files;
    for (const char* file : {"alpha.txt", "beta.csv", "gamma \xC3\xA4.txt"}) {
        files.push_back(gFolder + "/" + file);
        WriteFile(files.back(), "one line\ntwo\n", 13);
    }
    gWindow->lv_files->AddPaths(files, true);
    WaitForReadOuts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string file = gFolder + "/input.dvs";
    WriteFile(file, reinterpret_cast<const char*>(AData), ASize);
    TSettingsObj& settings = *gWindow->SP->Settings().SettingsObject();
    settings.ResetSettings();
    settings.LoadSettings(file, false);
    WaitForReadOuts();
    // 0: a picture with the picture settings; 2: the print layout with the
    // print settings.
    for (std::int32_t mode : {0, 2}) {
        try {
            gWindow->lv_files->CreateImageAndPrintObj(mode);
        } catch (const EDorvaneError&) {
            // A refusal with its reason (a picture too large) is an answer.
        }
    }
    return 0;
}
