// Entry point: the main window, whose program object runs the start
// (language, splash, start settings, the command line, menus) and the close
// query.
#include "app/DorvaneApplication.h"
#include "app/StartUp.h"
#include "foundation/KelBasic.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/MainWindow.h"
#include "output/qt/KelPrintQueue.h"
#include "platform/PlatformLargeArrays.h"
#include "settings/gui/SettingsDialog.h"
#include "shell/KelSystemIntegrationDialogsSpr.h"
#include "shell/KelSplashScreen.h"
#include "shell/VornProgObj.h"

int main(int argc, char* argv[])
{
    PlatformGiveBackLargeFrees();
    SetCmdLineParams(argc, argv);
    TDorvaneApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvane"));
    FillFormatSettingsFromSystem();
    InstallProgramTexts();
    InstallQtTranslations();
    SwitchLanguage(0);
    // The settings dialog's system-integration page opens the shell's dialogs.
    SetFileAssociationsEntry(RunFileAssociationsDialog);
    SetAutostartEntry(RunAutostartDialog);

    Tprog prog([](TVornProgObj& ASP) {
        ASP.System.ShowError = [](const std::exception_ptr& AError) { TDorvaneApplication::ShowError(AError); };
    });
    if (prog.SP->TerminateRequested)
        return prog.SP->BatchFailed ? 1 : 0;
    if (prog.SP->ShowMainForm)
        prog.show();
    // Window managers keep the splash above; without one it must be raised.
    if (TSplashScreen* splash = CurrentSplashScreen())
        splash->raise();
    const int result = app.exec();
    // A print job whose wait was canceled may still be ending on its thread
    // (its job canceled there): it gets a second at most, then is left to
    // end with the program.
    WaitForPrintSystemQuestions(std::chrono::seconds(1));
    return result;
}
