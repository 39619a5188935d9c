// Entry point: the main window, its start settings, and the files and
// folders named on the command line.
#include "app/DorvaneApplication.h"
#include "app/StartUp.h"
#include "foundation/KelBasic.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/MainWindow.h"

int main(int argc, char* argv[])
{
    SetCmdLineParams(argc, argv);
    TDorvaneApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvane"));
    FillFormatSettingsFromSystem();
    InstallProgramTexts();
    SwitchLanguage(0);

    Tprog prog;
    prog.setWindowTitle(QStringLiteral("Dorvane"));
    prog.LoadStartSettings();
    prog.show();
    AddCommandLinePaths(*prog.lv_files, GetCmdLineParams());
    return app.exec();
}
