// Entry point. Until the main window exists the program shows the file list
// in a plain window; the program object runs the start (language, splash,
// start settings, command line, menus) and the close query.
#include "app/DorvaneApplication.h"
#include "app/StartUp.h"
#include "filelist/gui/FileListViewSpr.h"
#include "foundation/KelBasic.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "shell/KelSplashScreen.h"
#include "shell/VornProgObj.h"

#include <QMainWindow>

int main(int argc, char* argv[])
{
    SetCmdLineParams(argc, argv);
    TDorvaneApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvane"));
    FillFormatSettingsFromSystem();
    InstallProgramTexts();

    QMainWindow window;
    auto* list = new TFileListViewSpr(&window);
    list->SetShowStandardPopUpMenu(true);
    window.setCentralWidget(list);
    window.resize(900, 600);

    TVornProgObj program(&window);
    AssignDorvaneProgramValues(program);
    program.SetHelpTexts(std::int32_t{171}, std::int32_t{172}, std::int32_t{173});
    program.AttachFileListView(list, "filelist");
    program.System.ShowError = [](const std::exception_ptr& AError) { TDorvaneApplication::ShowError(AError); };
    program.OnLanguageChange = [list](std::int32_t) { list->SetLanguage(); };
    program.OnOpenFiles = [list](const TStrArray& AFiles, const TStrArray& AFolders) {
        TStrArray paths = AFiles;
        paths.insert(paths.end(), AFolders.begin(), AFolders.end());
        AddCommandLinePaths(*list, paths);
    };
    list->SetLanguage();
    program.StartUp();
    // The start chose the language: the list takes its captions again.
    list->SetLanguage();
    if (program.TerminateRequested)
        return program.BatchFailed ? 1 : 0;
    if (program.ShowMainForm)
        window.show();
    // Window managers keep the splash above; without one it must be raised.
    if (TSplashScreen* splash = CurrentSplashScreen())
        splash->raise();
    return app.exec();
}
