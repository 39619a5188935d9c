// Entry point. Until the main window exists the program shows the file list
// alone, filled with the files and folders named on the command line.
#include "app/DorvaneApplication.h"
#include "filelist/gui/FileListView.h"
#include "foundation/KelBasic.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelErrors.h"
#include "foundation/KelFormatSettings.h"
#include "localization/SprConsts.h"
#include "localization/ProgSprConsts.h"

#include <QLocale>

namespace {

// Separators, date and time patterns and the names of months and days follow
// the user's locale; the patterns are translated from Qt's letters.
void FillFormatSettingsFromSystem()
{
    const QLocale locale = QLocale::system();
    FormatSettings.DecimalSeparator = locale.decimalPoint().toStdString();
    FormatSettings.ThousandSeparator = locale.groupSeparator().toStdString();
    const std::string date = TranslateQtDatePattern(locale.dateFormat(QLocale::ShortFormat).toStdString());
    const std::string time = TranslateQtDatePattern(locale.timeFormat(QLocale::LongFormat).toStdString());
    if (!date.empty())
        FormatSettings.ShortDateFormat = date;
    if (!time.empty())
        FormatSettings.LongTimeFormat = time;
    for (int month = 1; month <= 12; ++month) {
        FormatSettings.ShortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat).toStdString();
        FormatSettings.LongMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat).toStdString();
    }
    // Qt counts days from Monday (1) to Sunday (7), the program from Sunday.
    for (int day = 1; day <= 7; ++day) {
        FormatSettings.ShortDayNames[day % 7] = locale.dayName(day, QLocale::ShortFormat).toStdString();
        FormatSettings.LongDayNames[day % 7] = locale.dayName(day, QLocale::LongFormat).toStdString();
    }
}

// A path that cannot be read (a path list without read rights) is reported
// and the other paths are still added.
void AddCommandLinePaths(TFileListView& AList)
{
    AList.BeginUpdate();
    for (const auto& path : GetCmdLineParams()) {
        try {
            AList.AddFile(path, false);
        } catch (const EDorvaneError& e) {
            TDorvaneApplication::ShowError(QString::fromUtf8(e.what()));
        }
    }
    AList.EndUpdate();
    AList.EndAdding();
}

} // namespace

int main(int argc, char* argv[])
{
    SetCmdLineParams(argc, argv);
    TDorvaneApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvane"));
    FillFormatSettingsFromSystem();
    InstallProgramTexts();
    SwitchLanguage(0);

    TFileListView window;
    window.setWindowTitle(QStringLiteral("Dorvane"));
    window.resize(900, 600);
    window.show();
    AddCommandLinePaths(window);
    return app.exec();
}
