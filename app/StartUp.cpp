#include "app/StartUp.h"

#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"

#include <QLocale>

void FillFormatSettingsFromSystem()
{
    FillFormatSettingsFromLocale(QLocale::system());
}

void FillFormatSettingsFromLocale(const QLocale& ALocale)
{
    const QLocale& locale = ALocale;
    FormatSettings.DecimalSeparator = locale.decimalPoint().toStdString();
    FormatSettings.ThousandSeparator = locale.groupSeparator().toStdString();
    const std::string date = TranslateQtDatePattern(locale.dateFormat(QLocale::ShortFormat).toStdString());
    const std::string time = TranslateQtDatePattern(locale.timeFormat(QLocale::LongFormat).toStdString());
    if (!date.empty())
        FormatSettings.ShortDateFormat = date;
    if (!time.empty())
        FormatSettings.LongTimeFormat = time;
    if (!locale.amText().isEmpty())
        FormatSettings.TimeAMString = locale.amText().toStdString();
    if (!locale.pmText().isEmpty())
        FormatSettings.TimePMString = locale.pmText().toStdString();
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
