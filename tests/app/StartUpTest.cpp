// The format settings the program takes from the locale at start-up: the
// half-day words come from Qt, and the locale's time pattern shows them.
#include "app/StartUp.h"

#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"
#include "tests/DateTimeTestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(StartUpFormatSettings, HalfDayWordsFollowTheLocale)
{
    // The words are Qt 6.4's amText()/pmText() on Debian 12; Korean puts
    // them before the hour.
    const struct {
        const char* Locale;
        const char* AM;
        const char* PM;
        const char* LongTimeAt1405;
    } cases[] = {
        {"en_US", "AM", "PM", "2:05:09 PM"},
        {"ko_KR", "\xEC\x98\xA4\xEC\xA0\x84", "\xEC\x98\xA4\xED\x9B\x84",
         "\xEC\x98\xA4\xED\x9B\x84 2\xEC\x8B\x9C 5\xEB\xB6\x84 9\xEC\xB4\x88"},
        {"de_DE", "AM", "PM", "14:05:09"},
    };
    const TFormatSettings saved = FormatSettings;
    for (const auto& c : cases) {
        FormatSettings = DefaultFormatSettings();
        const QLocale locale{QString::fromLatin1(c.Locale)};
        FillFormatSettingsFromLocale(locale);
        EXPECT_EQ(FormatSettings.TimeAMString, locale.amText().toStdString()) << c.Locale;
        EXPECT_EQ(FormatSettings.TimeAMString, c.AM) << c.Locale;
        EXPECT_EQ(FormatSettings.TimePMString, c.PM) << c.Locale;
        EXPECT_EQ(FormatDateTime(FormatSettings.LongTimeFormat, MakeDate(2023, 6, 5, 14, 5, 9)), c.LongTimeAt1405)
            << c.Locale << ": " << FormatSettings.LongTimeFormat;
    }
    FormatSettings = saved;
}
