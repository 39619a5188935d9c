// Shows the splash window and the info window at once, so that a screenshot
// catches both; for looking at them, not part of the product.
//
//   dorvane_program_demo        English
//   dorvane_program_demo --de   German (the German name on the pictures)
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "shell/KelInfoDialogObj.h"
#include "shell/KelSplashScreen.h"
#include "shell/VornProgArtwork.h"

#include <QApplication>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool german = argc > 1 && std::strcmp(argv[1], "--de") == 0;
    const char* name = german ? "Mirrowan" : "Dorvane";
    InstallProgramTexts();
    SwitchLanguage(german ? 1 : 0);

    TInfoDialogObj info;
    info.HelpTexts = {941, 942, 943};
    info.OnFetchHeaderImage = [name](std::int32_t, QImage& APicture) { APicture = DrawHeaderPicture(name); };
    info.SetLanguage(german ? 1 : 0);
    info.ShowDialog(InfoPageIntroduction);
    info.Dialog()->move(10, 10);

    TSplashScreen* splash = ShowSplashPicture(DrawSplashPicture(name), 600000);
    splash->move(760, 60);
    return app.exec();
}
