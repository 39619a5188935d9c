// Shows the folder dialog in English; for looking at it, not part of the
// product:
//
//   dorvane_folder_dialog_demo --plain [FOLDER]
//   dorvane_folder_dialog_demo --search [FOLDER] [--filters] [--formats]
//
// FOLDER is shown first; --filters presses the filter button once the window
// is up, --formats offers general extensions as check options.
#include "filelist/gui/KelDirSelectDialogSpr.h"
#include "localization/SprConsts.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SwitchLanguage(0);
    bool search = false, filters = false, formats = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--search") == 0)
            search = true;
        else if (std::strcmp(argv[i], "--filters") == 0)
            filters = true;
        else if (std::strcmp(argv[i], "--formats") == 0)
            formats = true;
        else if (std::strcmp(argv[i], "--plain") != 0)
            folder = argv[i];
    }
    TDirSelectDialogSpr dialog(search);
    dialog.InitialDir = folder;
    dialog.FilterNameStr = "holiday";
    dialog.ShowOptionOnlyTextFiles = true;
    dialog.FilterExtensionCurrent = formats ? "PNG,JPG" : "jpg;png";
    if (formats)
        dialog.FilterExtensionGeneral = "TXT,PNG,JPG,GIF,BMP,TIFF,PDF";
    SetDirSelectDialogRunner([filters](TDirSelectDialog& ADialog) {
        if (filters)
            QTimer::singleShot(300, ADialog.Window, [&ADialog] { ADialog.FilterButton->click(); });
        return ADialog.Window->exec();
    });
    return dialog.Execute() ? 0 : 1;
}
