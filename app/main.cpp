// Entry point. Until the main window exists the program shows the file list
// alone, filled with the files and folders named on the command line.
#include "app/DorvaneApplication.h"
#include "app/StartUp.h"
#include "filelist/gui/FileListViewSpr.h"
#include "foundation/KelBasic.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"

int main(int argc, char* argv[])
{
    SetCmdLineParams(argc, argv);
    TDorvaneApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvane"));
    FillFormatSettingsFromSystem();
    InstallProgramTexts();
    SwitchLanguage(0);

    TFileListViewSpr window;
    window.SetLanguage();
    window.SetShowStandardPopUpMenu(true);
    window.setWindowTitle(QStringLiteral("Dorvane"));
    window.resize(900, 600);
    window.show();
    AddCommandLinePaths(window, GetCmdLineParams());
    return app.exec();
}
