// Entry point: the main window and its program object, which runs the start
// (language, splash, start settings, the command line, menus) and the close
// query.
#include "app/DorvaneApplication.h"
#include "app/StartUp.h"
#include "foundation/KelBasic.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/MainWindow.h"
#include "shell/KelSplashScreen.h"
#include "shell/VornProgObj.h"

int main(int argc, char* argv[])
{
    SetCmdLineParams(argc, argv);
    TDorvaneApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvane"));
    FillFormatSettingsFromSystem();
    InstallProgramTexts();
    SwitchLanguage(0);

    Tprog prog;
    // The window keeps its own start file until it registers its parts with
    // the settings object.
    prog.LoadStartSettings();
    TVornProgObj SP(&prog);
    AssignDorvaneProgramValues(SP);
    SP.SetHelpTexts(std::int32_t{171}, std::int32_t{172}, std::int32_t{173});
    SP.System.ShowError = [](const std::exception_ptr& AError) { TDorvaneApplication::ShowError(AError); };
    SP.OnLanguageChange = [&prog](std::int32_t ALanguage) { prog.SPLanguageChange(ALanguage); };
    SP.OnOpenFiles = [&prog](const TStrArray& AFiles, const TStrArray& AFolders) {
        prog.SPOpenFiles(AFiles, AFolders);
    };
    SP.StartUp();
    if (SP.TerminateRequested)
        return SP.BatchFailed ? 1 : 0;
    // The start chose the language: the window takes its captions again.
    prog.SPLanguageChange(SP.Language());
    if (SP.ShowMainForm)
        prog.show();
    // Window managers keep the splash above; without one it must be raised.
    if (TSplashScreen* splash = CurrentSplashScreen())
        splash->raise();
    return app.exec();
}
