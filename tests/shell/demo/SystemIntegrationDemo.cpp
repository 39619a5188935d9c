// Shows the two system-integration dialogs side by side, modeless, so that a
// screenshot catches both; for looking at them, not part of the product.
// Run it with HOME and the XDG variables pointing at a scratch folder:
//
//   dorvane_shell_demo                  the dialogs on the folders as they are
//   dorvane_shell_demo --sample-state   first writes a tray autostart entry and
//                                       three associations (ours, another
//                                       program's, none)
#include "localization/SprConsts.h"
#include "shell/KelSystemIntegration.h"
#include "shell/KelSystemIntegrationDialogsSpr.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SwitchLanguage(0);
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    if (argc > 1 && std::strcmp(argv[1], "--sample-state") == 0) {
        TFileAssociationOptions options;
        SetAutostartRegistry("Dorvane", program, "-tray", false, false);
        AssociateFileExtension("dvs", "Dorvane Settings", program, options);
        AssociateFileExtension("dvo", "Other Viewer", "/usr/bin/other-viewer", options);
    }
    TSystemIntegrationAutostartDialog autostart("Dorvane", siModeAutostartEntry, 7, program);
    autostart.move(20, 20);
    autostart.show();

    TKeyValueArrayObj pairs;
    pairs.Add("dvs", "Settings");
    pairs.Add("dvo", "Output Files");
    pairs.Add("dvl", "File Lists");
    TSystemIntegrationFileAssociationsDialog associations("Dorvane", pairs, program);
    associations.move(520, 20);
    associations.show();
    return app.exec();
}
