// Entry point. Until the main window exists the program shows an empty window.
#include "foundation/KelBasic.h"
#include "foundation/KelFormatSettings.h"
#include "localization/ProgSprConsts.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

namespace {

// Separators follow the user's locale; the date and time patterns keep the
// program's defaults until their translation from the locale's letters exists.
void FillFormatSettingsFromSystem()
{
    const QLocale locale = QLocale::system();
    FormatSettings.DecimalSeparator = locale.decimalPoint().toStdString();
    FormatSettings.ThousandSeparator = locale.groupSeparator().toStdString();
}

} // namespace

int main(int argc, char* argv[])
{
    SetCmdLineParams(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvane"));
    FillFormatSettingsFromSystem();
    InstallProgramTexts();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Dorvane"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
