/*
 * Checks the date-time helpers: day numbers counted from 1899-12-30 with the time of day as the
 * fraction, the pattern formatter and its letters, and the translation of Qt locale patterns into
 * the program's letters. It also covers 14-digit stamps, ISO texts, parsing by pattern, the
 * removal of half-day tokens, half-day words taken from the global FormatSettings, and conversions
 * between Unix, file and local times. Tests that change TZ or FormatSettings restore them before
 * they end, because later conversions and formats read them.
 */
#include "foundation/KelDateTime.h"
#include "foundation/KelBasic.h"
#include "foundation/KelFormatSettings.h"
#include "tests/DateTimeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

// Sets TZ for the life of the object (each test runs in its own process).
class TimeZoneScope {
public:
    // Keeps the old TZ, if there was one, so the destructor can restore it exactly; tzset after
    // each change makes the C library read the variable again.
    explicit TimeZoneScope(const char* AZone)
    {
        const char* old = std::getenv("TZ");
        FHadOld = old != nullptr;
        if (old)
            FOld = old;
        setenv("TZ", AZone, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        // Unsetting instead of setting an empty value matters, since an empty TZ selects UTC while
        // an unset one selects the system zone.
        if (FHadOld)
            setenv("TZ", FOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool FHadOld = false;
    std::string FOld;
};

TEST(KelDateTime, CalendarDayNumbers)
{
    // Day numbers from python: (date(y, m, d) - date(1899, 12, 30)).days
    EXPECT_EQ(MakeDate(1899, 12, 30), 0.0);
    // For example, 2023-06-15 is 45092 days after day 0; dates before day 0, down to year 1, are
    // negative.
    EXPECT_EQ(MakeDate(2023, 6, 15), 45092.0);
    EXPECT_EQ(MakeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(MakeDate(9999, 12, 31), 2958465.0);
    // 12:30 adds 12.5 / 24 = 0.5208333... of a day.
    EXPECT_DOUBLE_EQ(MakeDate(2023, 6, 15, 12, 30), 45092.0 + 0.5208333333333334);

    TDateTimeFields f;
    ASSERT_TRUE(DecodeDateTime(45092.5208333333333, f));
    EXPECT_EQ(f.Year, 2023);
    EXPECT_EQ(f.Month, 6);
    EXPECT_EQ(f.Day, 15);
    EXPECT_EQ(f.Hour, 12);
    EXPECT_EQ(f.Minute, 30);
    EXPECT_EQ(f.Second, 0);
    // DayOfWeek counts Sunday as 1, so Thursday is 5.
    EXPECT_EQ(f.DayOfWeek, 5); // Thursday
    // Before day 0 the fraction still counts forward from midnight.
    ASSERT_TRUE(DecodeDateTime(-1.25, f));
    // -1.25 is day -1, 1899-12-29, plus a quarter day, so 06:00 and not 18:00.
    EXPECT_EQ(f.Day, 29);
    EXPECT_EQ(f.Hour, 6);
    // 3e6 lies past 9999-12-31, day 2958465, so decoding fails.
    EXPECT_FALSE(DecodeDateTime(3e6, f));
    EXPECT_FALSE(IsValidDate(2023, 2, 29));
    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is.
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
}

TEST(KelDateTime, FormatterLetters)
{
    // The last argument is milliseconds, which "zzz" shows as 045 and "z" as 45.
    const TDateTime d = MakeDate(2023, 6, 5, 14, 7, 9, 45); // a Monday
    const struct {
        const char* Pattern;
        const char* Expected;
    } cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2023-06-05 14:07:09"},
        {"d.m.yy", "5.6.23"},
        {"dddd, d mmmm yyyy", "Monday, 5 June 2023"},
        {"ddd dd mmm", "Mon 05 Jun"},
        {"hh:mm", "14:07"},          // m right after h is minutes
        {"hh:mm dd.mm", "14:07 05.06"}, // ... and only then
        {"HH:NN:SS", "14:07:09"},    // letters ignore case
        {"h:nn am/pm", "2:07 pm"},
        {"hh:nn AM/PM", "02:07 PM"},
        {"h a/p", "2 p"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"s.z", "9.45"},
        {"'day' d, \"yy\" yy", "day 5, yy 23"},
        {"yyyymmddhhnnss", "20230605140709"},
        {"x/y", "x/23"},
    };
    // "am/pm" and "a/p" switch to the 12-hour clock and copy their own case, quoted text in either
    // kind of quote is literal, and a lone "y" still prints two digits, as "x/y" shows.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.Pattern, d), c.Expected) << c.Pattern;
    // The 12-hour clock shows both midnight and noon as 12.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", MakeDate(2023, 6, 5, 0, 30)), "12:30 am");
    EXPECT_EQ(FormatDateTime("h:nn a/p", MakeDate(2023, 6, 5, 12, 0)), "12:00 p");
    // yyyy pads years below 1000 to four digits.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", MakeDate(23, 6, 15)), "0023-06-15");
}

TEST(KelDateTime, TranslatesQtLocalePatterns)
{
    // Qt patterns as QLocale gives them for en_US, de_DE, fr_CA, ja_JP, es_ES, en_GB.
    const struct {
        const char* Qt;
        const char* Program;
        const char* Formatted;
    } cases[] = {
        {"M/d/yy", "m/d/yy", "6/5/23"},
        {"dd.MM.yy", "dd.mm.yy", "05.06.23"},
        {"yyyy-MM-dd", "yyyy-mm-dd", "2023-06-05"},
        {"h:mm:ss AP t", "h:nn:ss ampm", "2:07:09 PM"},
        {"HH:mm:ss t", "hh:nn:ss", "14:07:09"},
        {"H:mm:ss (t)", "h:nn:ss", "14:07:09"},
        {"t HH:mm:ss", "hh:nn:ss", "14:07:09"},
        {"H:mm:ss", "h:nn:ss", "14:07:09"},
        {"h:mm ap", "h:nn ampm", "2:07 PM"},
        {"HH 'h' mm 'min' ss 's' t", "hh 'h' nn 'min' ss 's'", "14 h 07 min 09 s"},
        {"yyyy/MM/dd", "yyyy/mm/dd", "2023/06/05"},
        {"yyyy\xE5\xB9\xB4M\xE6\x9C\x88" "d\xE6\x97\xA5", "yyyy\xE5\xB9\xB4m\xE6\x9C\x88" "d\xE6\x97\xA5",
         "2023\xE5\xB9\xB4" "6\xE6\x9C\x88" "5\xE6\x97\xA5"},
        {"dddd, d 'de' MMMM 'de' yyyy", "dddd, d 'de' mmmm 'de' yyyy", "Monday, 5 de June de 2023"},
        {"dd/MM/yyyy", "dd/mm/yyyy", "05/06/2023"},
        {"h 'o''clock' AP", "h 'o'\"'\"'clock' ampm", "2 o'clock PM"},
        {"d. MMM yyyy", "d. mmm yyyy", "5. Jun 2023"},
    };
    const TDateTime d = MakeDate(2023, 6, 5, 14, 7, 9, 45);
    for (const auto& c : cases) {
        // Qt's M becomes m, its mm becomes nn for minutes, AP and ap become ampm, and t, the zone,
        // is dropped with the blank or parentheses around it, so "HH:mm:ss t" and "t HH:mm:ss"
        // both give "hh:nn:ss".
        const std::string program = TranslateQtDatePattern(c.Qt);
        // A doubled apostrophe inside Qt quotes becomes a closing single quote, a double-quoted
        // apostrophe and a reopened single quote.
        EXPECT_EQ(program, c.Program) << c.Qt;
        EXPECT_EQ(FormatDateTime(program, d), c.Formatted) << c.Qt;
    }
}

TEST(KelDateTime, Stamps)
{
    const TDateTime def = -7;
    // Stamps are fourteen digits, yyyymmddhhnnss.
    EXPECT_EQ(DateTimeToStamp14(MakeDate(2023, 6, 15, 12, 30)), "20230615123000");
    EXPECT_EQ(Stamp14ToDateTime("20230615123000", def), MakeDate(2023, 6, 15, 12, 30));
    // Eight digits give midnight of that date, so missing trailing fields count as zero.
    EXPECT_EQ(Stamp14ToDateTime("20230615", def), MakeDate(2023, 6, 15));
    EXPECT_EQ(Stamp14ToDateTime("2023", def), def); // month 00
    EXPECT_EQ(Stamp14ToDateTime("", def), def);
    // A non-digit, an impossible date, hour 24 or minute 60, and a fifteenth digit each give the
    // default.
    EXPECT_EQ(Stamp14ToDateTime("2023061512300x", def), def);
    EXPECT_EQ(Stamp14ToDateTime("20230230000000", def), def);
    EXPECT_EQ(Stamp14ToDateTime("20230615246000", def), def);
    EXPECT_EQ(Stamp14ToDateTime("202306151230001", def), def);

    EXPECT_EQ(Stamp14ToText("20230615123000"), "2023-06-15 12:30:00");
    EXPECT_EQ(Stamp14ToText("202306151230001"), "");
    // Empty text gives all-zero fields, while a wrong length or non-digits give empty text.
    EXPECT_EQ(Stamp14ToText(""), "0000-00-00 00:00:00");
    EXPECT_EQ(Stamp14ToText("2023-06"), "");
    EXPECT_EQ(Stamp14ToText("20231399"), "2023-13-99 00:00:00"); // digits are copied unchecked
}

TEST(KelDateTime, ISOTexts)
{
    EXPECT_EQ(ISODateTimeToDateTime("2023-06-15"), MakeDate(2023, 6, 15));
    EXPECT_EQ(ISODateTimeToDateTime("2023-06-15T12:30:00"), MakeDate(2023, 6, 15, 12, 30));
    // Surrounding blanks, and a blank in place of "T", are accepted.
    EXPECT_EQ(ISODateTimeToDateTime("  2023-06-15 12:30:00 "), MakeDate(2023, 6, 15, 12, 30));
    // An invalid or incomplete time, such as hour 25 or a missing seconds field, is dropped and
    // the date kept at midnight.
    EXPECT_EQ(ISODateTimeToDateTime("2023-06-15 25:00:00"), MakeDate(2023, 6, 15));
    EXPECT_EQ(ISODateTimeToDateTime("2023-06-15 12:30"), MakeDate(2023, 6, 15));
    // An invalid date with a valid time is no date, not noon of 1899-12-30.
    EXPECT_EQ(ISODateTimeToDateTime("2023-02-30 12:00:00"), 0.0);
    // Any text that yields no valid date gives 0.0.
    EXPECT_EQ(ISODateTimeToDateTime("2023-06"), 0.0);
    EXPECT_EQ(ISODateTimeToDateTime("abcd-06-15"), 0.0);
}

TEST(KelDateTime, ParseByFormat)
{
    const TDateTime def = -7;
    // Each number in the text fills the next letter group of the pattern, and the counts must
    // agree.
    EXPECT_EQ(ParseDateTimeByFormat("15.06.2023 12:30", "dd.mm.yyyy hh:nn", def), MakeDate(2023, 6, 15, 12, 30));
    EXPECT_EQ(ParseDateTimeByFormat("15.06.2023", "dd.mm.yyyy hh:nn", def), def); // 3 numbers, 5 letters
    EXPECT_EQ(ParseDateTimeByFormat("", "dd.mm.yyyy", def), def);
    EXPECT_EQ(ParseDateTimeByFormat("15.06.2023", "", def), def);
    EXPECT_EQ(ParseDateTimeByFormat("31.02.2023", "dd.mm.yyyy", def), def);
    EXPECT_EQ(ParseDateTimeByFormat("23/6/15", "yy/m/d", def), MakeDate(23, 6, 15)); // years as written
    EXPECT_EQ(ParseDateTimeByFormat("2023 2024 6 1", "yy/yy m d", def), def); // yy/yy is one letter
    // A number too large for its field gives the default.
    EXPECT_EQ(ParseDateTimeByFormat("99999999999.6.1", "y.m.d", def), def);
}

TEST(KelDateTime, DateTextsAndAmPm)
{
    // The text must be four, two and two digits joined by exactly the given separator, and must
    // form a real date.
    EXPECT_TRUE(IsValidDateText("2023-06-15", "-"));
    EXPECT_FALSE(IsValidDateText("2023-02-30", "-"));
    EXPECT_FALSE(IsValidDateText("2023/06/15", "-"));
    EXPECT_FALSE(IsValidDateText("2023-6-15", "-"));
    EXPECT_FALSE(IsValidDateText("2023-06-1x", "-"));
    EXPECT_TRUE(IsValidDateText("2024.02.29", "."));

}

TEST(KelDateTime, StripAMPMTakesTheWholeHalfDayToken)
{
    const struct {
        const char* Format;
        const char* Expected;
    } cases[] = {
        // The list's default pattern in an en_US locale, old and new form.
        {"m/d/yy h:nn:ss am/pm", "m/d/yy h:nn:ss"},
        {"m/d/yy h:nn:ss ampm", "m/d/yy h:nn:ss"},
        {"hh:nn AM/PM", "hh:nn"},
        {"h:nn a/p", "h:nn"},
        {"h:nn A/p", "h:nn"},
        {"hh:nnAmPm", "hh:nn"},
        // At the start (ko_KR puts it first), the blank after it goes.
        {"ampm h:nn", "h:nn"},
        {"AM/PM hh:nn:ss", "hh:nn:ss"},
        // In the middle: one blank goes, the other stays.
        {"yyyy-mm-dd ampm hh:nn", "yyyy-mm-dd hh:nn"},
        {"hh am/pm:nn", "hh:nn"},
        // Twice.
        {"am/pm hh:nn a/p", "hh:nn"},
        {"hh:nn ampm am/pm", "hh:nn"},
        // Quoted text stays, in either kind of quote.
        {"hh:nn 'am/pm'", "hh:nn 'am/pm'"},
        {"hh:nn \"ampm\"", "hh:nn \"ampm\""},
        {"hh'a'nn", "hh'a'nn"},
        {"'x' hh:nn a/p 'a/p'", "'x' hh:nn 'a/p'"},
        // No half-day token: a lone "a" is text, "mmm" a month name.
        {"hh:nn", "hh:nn"},
        {"yyyy a", "yyyy a"},
        {"d mmm yyyy am", "d mmm yyyy am"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripAMPMFromFormat(c.Format), c.Expected) << c.Format;
    // What the output shows with the default pattern: the 24-hour clock.
    EXPECT_EQ(FormatDateTime(StripAMPMFromFormat("m/d/yy h:nn:ss am/pm"), MakeDate(2026, 12, 14, 18, 11, 22)),
              "12/14/26 18:11:22");
}

TEST(KelDateTime, HalfDayLettersInTwoLocales)
{
    // The words are QLocale("en_US") and QLocale("ko_KR") amText()/pmText()
    // of Qt 6.4 on Debian 12 (the start-up test reads them from Qt).
    const struct {
        const char* Locale;
        const char* AM;
        const char* PM;
    } locales[] = {
        {"en_US", "AM", "PM"},
        {"ko_KR", "\xEC\x98\xA4\xEC\xA0\x84", "\xEC\x98\xA4\xED\x9B\x84"},
    };
    const TDateTime times[] = {MakeDate(2023, 6, 5, 0, 0), MakeDate(2023, 6, 5, 11, 59), MakeDate(2023, 6, 5, 12, 0),
                               MakeDate(2023, 6, 5, 23, 59)};
    // "%A" and "%P" stand for the locale's words.
    const struct {
        const char* Pattern;
        const char* Expected[4];
    } cases[] = {
        {"h:nn ampm", {"12:00 %A", "11:59 %A", "12:00 %P", "11:59 %P"}},
        {"hh:nn AMPM", {"12:00 %A", "11:59 %A", "12:00 %P", "11:59 %P"}},
        {"ampm h:nn", {"%A 12:00", "%A 11:59", "%P 12:00", "%P 11:59"}},
        {"h:nn am/pm", {"12:00 am", "11:59 am", "12:00 pm", "11:59 pm"}},
        {"hh:nn AM/PM", {"12:00 AM", "11:59 AM", "12:00 PM", "11:59 PM"}},
        {"h:nn Am/pM", {"12:00 Am", "11:59 Am", "12:00 pM", "11:59 pM"}},
        {"h a/p", {"12 a", "11 a", "12 p", "11 p"}},
        {"h:nn A/P", {"12:00 A", "11:59 A", "12:00 P", "11:59 P"}},
        {"hh:mm ampm", {"12:00 %A", "11:59 %A", "12:00 %P", "11:59 %P"}},
        {"hh:nn 'ampm'", {"00:00 ampm", "11:59 ampm", "12:00 ampm", "23:59 ampm"}},
        {"h:nn", {"0:00", "11:59", "12:00", "23:59"}},
    };
    // FormatSettings is global, so it is saved here and restored after the loop; each locale
    // starts from DefaultFormatSettings before its words are set.
    const TFormatSettings saved = FormatSettings;
    for (const auto& locale : locales) {
        FormatSettings = DefaultFormatSettings();
        FormatSettings.TimeAMString = locale.AM;
        FormatSettings.TimePMString = locale.PM;
        for (const auto& c : cases)
            for (std::size_t t = 0; t < 4; ++t) {
                // Placeholders are filled with the locale's words so one table serves both
                // locales: "ampm" in any case prints the locale word, while "am/pm", "a/p" and
                // their case variants print the pattern's own letters.
                std::string expected = c.Expected[t];
                expected = ReplaceTextEx(expected, "%A", locale.AM, rfReplaceAll);
                expected = ReplaceTextEx(expected, "%P", locale.PM, rfReplaceAll);
                EXPECT_EQ(FormatDateTime(c.Pattern, times[t]), expected) << locale.Locale << ": " << c.Pattern;
            }
    }
    FormatSettings = saved;
    // The words of the issue: 14:05 is not "14:05 a6p6".
    EXPECT_EQ(FormatDateTime("hh:nn ampm", MakeDate(2023, 6, 5, 14, 5)), "02:05 PM");
}

TEST(KelDateTime, SummerTimeFollowsTheDateNotToday)
{
    // The zone database is needed to resolve the zone name and give the offsets below, so without
    // it the test is skipped.
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"))
        GTEST_SKIP() << "tzdata is not installed (no /usr/share/zoneinfo/Europe/Berlin)";
    TimeZoneScope zone("Europe/Berlin");
    // calendar.timegm((2023, 7, 15, 12, 0, 0)) and ((2023, 1, 15, 12, 0, 0)).
    const std::int64_t july = 1689422400, january = 1673784000;
    const auto fileTime = [](std::int64_t AUnix) {
        // File time counts 100-nanosecond ticks from 1601: Unix seconds are shifted by the seconds
        // between the two epochs and multiplied by ten million.
        return static_cast<std::uint64_t>(AUnix + 11644473600LL) * 10000000ULL;
    };
    EXPECT_EQ(FileTimeToLocalDateTime(fileTime(july)), MakeDate(2023, 7, 15, 14, 0));
    EXPECT_EQ(FileTimeToLocalDateTime(fileTime(january)), MakeDate(2023, 1, 15, 13, 0));
    EXPECT_EQ(UnixTimeToLocalDateTime(july), MakeDate(2023, 7, 15, 14, 0));
    std::int64_t back = 0;
    // Converting back uses the zone too, and in July local 14:00 maps to the same Unix second.
    ASSERT_TRUE(LocalDateTimeToUnixTime(MakeDate(2023, 7, 15, 14, 0), back));
    EXPECT_EQ(back, july);
    // Five million ticks are half a second, which comes back as 500 milliseconds.
    EXPECT_EQ(FileTimeToLocalDateTime(fileTime(july) + 5000000), MakeDate(2023, 7, 15, 14, 0, 0, 500));
}

TEST(KelDateTime, UTCConversions)
{
    // Unix time 0 maps to kUnixDateDelta, the day number of 1970-01-01.
    EXPECT_EQ(UnixTimeToUTCDateTime(0), kUnixDateDelta);
    EXPECT_EQ(UnixTimeToUTCDateTime(1689422400), MakeDate(2023, 7, 15, 12, 0));
    EXPECT_EQ(UTCDateTimeToUnixTime(MakeDate(2023, 7, 15, 12, 0)), 1689422400);
    // Negative Unix times reach before 1970: one day and one hour back is 23:00 on 1969-12-30, in
    // both directions.
    EXPECT_EQ(UnixTimeToUTCDateTime(-86400 - 3600), MakeDate(1969, 12, 30, 23, 0));
    EXPECT_EQ(UTCDateTimeToUnixTime(MakeDate(1969, 12, 30, 23, 0)), -86400 - 3600);
}

} // namespace
