// The translation of Qt's locale patterns checked against Qt itself: for each
// locale, QLocale::toString of a pattern must read the same as our formatter
// with the translated pattern and the locale's month and day names.
#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

void FillNames(const QLocale& ALocale)
{
    for (int m = 1; m <= 12; ++m) {
        FormatSettings.ShortMonthNames[m - 1] = ALocale.monthName(m, QLocale::ShortFormat).toStdString();
        FormatSettings.LongMonthNames[m - 1] = ALocale.monthName(m, QLocale::LongFormat).toStdString();
    }
    for (int d = 1; d <= 7; ++d) {
        FormatSettings.ShortDayNames[d % 7] = ALocale.dayName(d, QLocale::ShortFormat).toStdString();
        FormatSettings.LongDayNames[d % 7] = ALocale.dayName(d, QLocale::LongFormat).toStdString();
    }
    FormatSettings.TimeAMString = ALocale.amText().toStdString();
    FormatSettings.TimePMString = ALocale.pmText().toStdString();
}

TEST(LocalePatterns, FormatLikeQt)
{
    // Locales with Latin digits; the program has no letter for time zones,
    // so Qt's zone text is taken out of its result.
    const char* locales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "fr_CA", "ja_JP", "zh_CN", "ru_RU", "es_ES",
                             "it_IT", "nl_NL", "pt_BR", "pl_PL", "sv_SE", "tr_TR", "cs_CZ", "fi_FI", "hu_HU",
                             "bg_BG", "da_DK", "hi_IN", "ko_KR", "el_GR"};
    const QDateTime qt(QDate(2023, 6, 5), QTime(14, 7, 9, 45), QTimeZone::utc());
    TDateTimeFields f;
    f.Year = 2023;
    f.Month = 6;
    f.Day = 5;
    f.Hour = 14;
    f.Minute = 7;
    f.Second = 9;
    f.MilliSecond = 45;
    TDateTime ours = 0;
    ASSERT_TRUE(TryEncodeDateTime(f, ours));
    const TFormatSettings saved = FormatSettings;
    for (const char* name : locales) {
        const QLocale locale(QString::fromLatin1(name));
        FillNames(locale);
        for (const QString& pattern : {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
                                       locale.timeFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::LongFormat)}) {
            // The program shows the half-day words as the locale gives them,
            // which is Qt's "aP" (its "AP" writes them in upper case).
            QString asIs = pattern;
            asIs.replace(QStringLiteral("AP"), QStringLiteral("aP"));
            QString expected = locale.toString(qt, asIs);
            expected.remove(QStringLiteral("(UTC)")).remove(QStringLiteral("UTC"));
            const std::string translated = TranslateQtDatePattern(pattern.toStdString());
            EXPECT_EQ(FormatDateTime(translated, ours), expected.trimmed().toStdString())
                << name << ": " << pattern.toStdString() << " -> " << translated;
        }
    }
    FormatSettings = saved;
}

} // namespace
