/*
 * Converts between TDateTime day counts, calendar fields, Unix seconds and file times, and writes
 * and reads date texts. Dates are encoded and decoded through DaysFromCivil and CivilFromDays,
 * which count days from 1970-01-01, shifted by kUnixDateDelta to TDateTime's day numbers. Combine
 * and DecodeDateTime keep the rule that a negative date-time's fraction still counts forward from
 * midnight. FormatDateTime writes the stamps and packed file dates, while TranslateQtDatePattern
 * and AppendLiteral produce patterns in the letters and quoting it reads. Local conversions use
 * localtime_r and mktime and so follow the process's time zone; names and half-day words come from
 * FormatSettings.
 */
#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"

#include "foundation/KelBasic.h"

#include <cmath>
#include <ctime>


namespace {

constexpr std::int64_t kMSecsPerDay = 86400000;
// TDateTime of 0001-01-01 and the day after 9999-12-31.
constexpr double kMinDateTime = -693593.0;
// Exclusive bound: DecodeDateTime refuses any value whose whole-day part reaches it.
constexpr double kMaxDateTimeExcl = 2958466.0;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t AYear, std::int64_t AMonth, std::int64_t ADay)
{
    // Years are counted from March, so the leap day falls at the end of a counted year; January
    // and February belong to the year before.
    AYear -= AMonth <= 2 ? 1 : 0;
    // Floors the division for negative years, since / truncates toward zero; each 400-year era
    // holds 146097 days.
    const std::int64_t era = (AYear >= 0 ? AYear : AYear - 399) / 400;
    const std::int64_t yoe = AYear - era * 400;
    // Day of the year from March 1, 0 to 365; (153*m+2)/5 gives the days before shifted month m by
    // the 31/30 pattern.
    const std::int64_t doy = (153 * (AMonth + (AMonth > 2 ? -3 : 9)) + 2) / 5 + ADay - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Trace of 1970-01-01: year 1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4*146097+135080-719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t ADays, std::int32_t& AYear, std::int32_t& AMonth, std::int32_t& ADay)
{
    ADays += 719468;
    const std::int64_t era = (ADays >= 0 ? ADays : ADays - 146096) / 146097;
    const std::int64_t doe = ADays - era * 146097;
    // Year of era from day of era, taking out the leap days counted so far.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    ADay = static_cast<std::int32_t>(doy - (153 * mp + 2) / 5 + 1);
    // mp 0 is March; 10 and 11 are January and February of the next year, hence the +1 on the
    // year. Day 0 gives doe 135080, yoe 369, doy 306, mp 10: 1970-01-01.
    AMonth = static_cast<std::int32_t>(mp < 10 ? mp + 3 : mp - 9);
    AYear = static_cast<std::int32_t>(yoe + era * 400 + (AMonth <= 2 ? 1 : 0));
}

// Combines a day number and a time of day the way negative date-times count.
TDateTime Combine(double ADay, double ATime)
{
    // For a negative day the time is subtracted: day -1 with 0.25 gives -1.25, 06:00 of the day
    // before. Day 0 is not negative and adds.
    return ADay < 0 ? ADay - ATime : ADay + ATime;
}

std::string IntToStrPad(std::int64_t AValue, int AWidth)
{
    // Pads the magnitude, then puts the sign in front: -5 at width 2 gives "-05".
    std::string s = std::to_string(AValue < 0 ? -AValue : AValue);
    if (static_cast<int>(s.size()) < AWidth)
        s.insert(0, static_cast<std::size_t>(AWidth) - s.size(), '0');
    if (AValue < 0)
        s.insert(0, 1, '-');
    return s;
}

char AsciiUpper(char AChar)
{
    return AChar >= 'a' && AChar <= 'z' ? static_cast<char>(AChar - 32) : AChar;
}

bool IsAsciiLetter(char AChar)
{
    return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z');
}

bool StartsWithNoCase(std::string_view AText, std::size_t APos, std::string_view APrefix)
{
    if (APos + APrefix.size() > AText.size())
        return false;
    for (std::size_t i = 0; i < APrefix.size(); ++i)
        if (AsciiUpper(AText[APos + i]) != AsciiUpper(APrefix[i]))
            return false;
    return true;
}

// Number of consecutive copies of the letter at APos, case ignored.
std::size_t RunLength(std::string_view AText, std::size_t APos)
{
    const char c = AsciiUpper(AText[APos]);
    std::size_t n = 1;
    while (APos + n < AText.size() && AsciiUpper(AText[APos + n]) == c)
        ++n;
    return n;
}

// Length of the half-day token ("am/pm", "ampm" or "a/p", any case) at
// APos, 0 when none starts there.
std::size_t HalfDayTokenLength(std::string_view APattern, std::size_t APos)
{
    if (StartsWithNoCase(APattern, APos, "am/pm"))
        return 5;
    if (StartsWithNoCase(APattern, APos, "ampm"))
        return 4;
    if (StartsWithNoCase(APattern, APos, "a/p"))
        return 3;
    return 0;
}

bool PatternHasHalfDay(std::string_view APattern)
{
    // Tracks quotes so that a half-day word inside quoted text does not switch the hours to the
    // 12-hour clock.
    char quote = 0;
    for (std::size_t i = 0; i < APattern.size(); ++i)
        if (!InQuotes(APattern[i], quote) && HalfDayTokenLength(APattern, i) > 0)
            return true;
    return false;
}

bool AllDigits(std::string_view AText)
{
    for (char c : AText)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::int32_t DigitsToInt(std::string_view AText)
{
    std::int32_t v = 0;
    // Callers pass at most nine digits (fixed slices, runs capped in ParseDateTimeByFormat), and
    // 999999999 fits in int32.
    for (char c : AText)
        v = v * 10 + (c - '0');
    return v;
}

// A stamp filled on the right with "0" to 14 digits; empty when it is longer
// or holds a non-digit.
std::string PrepareStamp14(std::string_view AStamp)
{
    if (AStamp.size() > 14)
        return std::string();
    std::string s(AStamp);
    // Padding comes before the digit test: "19700101" becomes "19700101000000", midnight.
    s.append(14 - s.size(), '0');
    return AllDigits(s) ? s : std::string();
}

// Appends literal text in the program's pattern form.
void AppendLiteral(std::string& AOut, std::string_view AText)
{
    // Letters and double quotes are gathered into single quotes, since FormatDateTime reads a
    // letter as a token and a double quote as opening text; a single quote becomes "'" in double
    // quotes; other characters go bare. "o'clock" gives 'o'"'"'clock'.
    std::string run;
    auto flush = [&]() {
        if (!run.empty()) {
            AOut += '\'';
            AOut += run;
            AOut += '\'';
            run.clear();
        }
    };
    for (char c : AText) {
        if (c == '\'') {
            flush();
            AOut += "\"'\"";
        } else if (IsAsciiLetter(c) || c == '"') {
            run += c;
        } else {
            flush();
            AOut += c;
        }
    }
    flush();
}

} // namespace

bool InQuotes(char AChar, char& AQuote)
{
    // A quote opens only when none is open and closes only on the same character, so a double
    // quote inside single quotes is plain text.
    if (AQuote == 0 && (AChar == '\'' || AChar == '"'))
        AQuote = AChar;
    else if (AQuote != 0 && AChar == AQuote)
        AQuote = 0;
    return AQuote != 0;
}

bool IsLeapYear(std::int32_t AYear)
{
    return (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
}

std::int32_t DaysInMonth(std::int32_t AYear, std::int32_t AMonth)
{
    static constexpr std::int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 0 for a month outside 1 to 12 makes IsValidDate fail.
    if (AMonth < 1 || AMonth > 12)
        return 0;
    return AMonth == 2 && IsLeapYear(AYear) ? 29 : kDays[AMonth - 1];
}

bool IsValidDate(std::int32_t AYear, std::int32_t AMonth, std::int32_t ADay)
{
    return AYear >= 1 && AYear <= 9999 && AMonth >= 1 && AMonth <= 12 && ADay >= 1 &&
           ADay <= DaysInMonth(AYear, AMonth);
}

bool IsValidTime(std::int32_t AHour, std::int32_t AMinute, std::int32_t ASecond, std::int32_t AMilliSecond)
{
    return AHour >= 0 && AHour <= 23 && AMinute >= 0 && AMinute <= 59 && ASecond >= 0 && ASecond <= 59 &&
           AMilliSecond >= 0 && AMilliSecond <= 999;
}

bool TryEncodeDate(std::int32_t AYear, std::int32_t AMonth, std::int32_t ADay, TDateTime& AResult)
{
    if (!IsValidDate(AYear, AMonth, ADay))
        return false;
    // Moves from days since 1970-01-01 to TDateTime's day 0, 1899-12-30.
    AResult = static_cast<double>(DaysFromCivil(AYear, AMonth, ADay)) + kUnixDateDelta;
    return true;
}

bool TryEncodeTime(std::int32_t AHour, std::int32_t AMinute, std::int32_t ASecond, std::int32_t AMilliSecond,
                   TDateTime& AResult)
{
    if (!IsValidTime(AHour, AMinute, ASecond, AMilliSecond))
        return false;
    // 06:00:00.000 is 21600000 ms, 0.25 of a day.
    const std::int64_t ms = ((AHour * 60LL + AMinute) * 60 + ASecond) * 1000 + AMilliSecond;
    AResult = static_cast<double>(ms) / static_cast<double>(kMSecsPerDay);
    return true;
}

bool TryEncodeDateTime(const TDateTimeFields& AFields, TDateTime& AResult)
{
    TDateTime d = 0, t = 0;
    if (!TryEncodeDate(AFields.Year, AFields.Month, AFields.Day, d) ||
        !TryEncodeTime(AFields.Hour, AFields.Minute, AFields.Second, AFields.MilliSecond, t))
        return false;
    AResult = Combine(d, t);
    return true;
}

bool DecodeDateTime(TDateTime ADateTime, TDateTimeFields& AFields)
{
    // Cleared first, so every false return leaves all fields 0.
    AFields = TDateTimeFields{};
    // -693593.5 is noon of day -693593, so negative values down to just above kMinDateTime - 1
    // pass.
    if (!std::isfinite(ADateTime) || ADateTime <= kMinDateTime - 1.0 || ADateTime >= kMaxDateTimeExcl)
        return false;
    std::int64_t day = 0;
    std::int64_t ms = 0;
    if (ADateTime >= 0) {
        // Rounding to milliseconds before splitting lets a fraction just under a whole day carry
        // to 00:00:00.000 of the next day.
        const std::int64_t total = std::llround(ADateTime * static_cast<double>(kMSecsPerDay));
        day = total / kMSecsPerDay;
        ms = total % kMSecsPerDay;
    } else {
        // The whole part is the day and the distance back to it is the time: -1.25 gives day -1
        // and 21600000 ms.
        const double whole = std::trunc(ADateTime);
        day = static_cast<std::int64_t>(whole);
        ms = std::llround((whole - ADateTime) * static_cast<double>(kMSecsPerDay));
        // Rounding may reach a full day; carrying would change the day, so the time is held at
        // 23:59:59.999.
        if (ms >= kMSecsPerDay)
            ms = kMSecsPerDay - 1;
    }
    // Checked again because rounding can carry a day up to kMaxDateTimeExcl.
    if (day < static_cast<std::int64_t>(kMinDateTime) || day >= static_cast<std::int64_t>(kMaxDateTimeExcl))
        return false;
    CivilFromDays(day - static_cast<std::int64_t>(kUnixDateDelta), AFields.Year, AFields.Month, AFields.Day);
    AFields.Hour = static_cast<std::int32_t>(ms / 3600000);
    AFields.Minute = static_cast<std::int32_t>(ms / 60000 % 60);
    AFields.Second = static_cast<std::int32_t>(ms / 1000 % 60);
    AFields.MilliSecond = static_cast<std::int32_t>(ms % 1000);
    // The double modulo keeps negative days in 0 to 6: day 0 gives ((-1)%7+7)%7+1 = 7, Saturday;
    // day 1 gives 1, Sunday.
    AFields.DayOfWeek = static_cast<std::int32_t>(((day - 1) % 7 + 7) % 7 + 1);
    return true;
}

TDateTime UnixTimeToLocalDateTime(std::int64_t ASeconds, std::uint32_t ANanoSeconds)
{
    const std::time_t t = static_cast<std::time_t>(ASeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return 0;
    TDateTimeFields f;
    f.Year = tm.tm_year + 1900;
    f.Month = tm.tm_mon + 1;
    f.Day = tm.tm_mday;
    f.Hour = tm.tm_hour;
    f.Minute = tm.tm_min;
    // A leap second shows as :59 rather than failing.
    f.Second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    TDateTime result = 0;
    if (!TryEncodeDateTime(f, result))
        return 0;
    // The sub-second part is added as a day fraction rather than as milliseconds; the modulo keeps
    // it below one second.
    return result + static_cast<double>(ANanoSeconds % 1000000000u) / 1e9 / 86400.0;
}

bool LocalDateTimeToUnixTime(TDateTime ADateTime, std::int64_t& ASeconds)
{
    TDateTimeFields f;
    if (!DecodeDateTime(ADateTime, f))
        return false;
    std::tm tm{};
    tm.tm_year = f.Year - 1900;
    tm.tm_mon = f.Month - 1;
    tm.tm_mday = f.Day;
    tm.tm_hour = f.Hour;
    tm.tm_min = f.Minute;
    tm.tm_sec = f.Second;
    // -1 lets mktime decide from the zone's rules whether summer time applies.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // -1 is also the real result for one second before the epoch, which falls locally in 1969 or
    // 1970, so those years still accept it. Milliseconds are dropped.
    if (t == static_cast<std::time_t>(-1) && !(f.Year == 1969 || f.Year == 1970))
        return false;
    ASeconds = static_cast<std::int64_t>(t);
    return true;
}

TDateTime UnixTimeToUTCDateTime(std::int64_t ASeconds, std::uint32_t ANanoSeconds)
{
    // Floors both parts so rem stays 0 to 86399: -1 second gives day -1 and 86399, 23:59:59.
    std::int64_t days = ASeconds / 86400;
    std::int64_t rem = ASeconds % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    const double day = static_cast<double>(days) + kUnixDateDelta;
    const double time = (static_cast<double>(rem) + static_cast<double>(ANanoSeconds % 1000000000u) / 1e9) / 86400.0;
    return Combine(day, time);
}

std::int64_t UTCDateTimeToUnixTime(TDateTime ADateTime)
{
    TDateTimeFields f;
    if (!DecodeDateTime(ADateTime, f))
        return 0;
    // No zone is applied and milliseconds are dropped; an undecodable value gives 0, the same as
    // the epoch.
    return DaysFromCivil(f.Year, f.Month, f.Day) * 86400 + f.Hour * 3600 + f.Minute * 60 + f.Second;
}

TDateTime NowDateTime()
{
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    return UnixTimeToLocalDateTime(ts.tv_sec, static_cast<std::uint32_t>(ts.tv_nsec));
}

std::string FormatDateTime(std::string_view APattern, TDateTime ADateTime)
{
    TDateTimeFields f;
    // The result is ignored: an undecodable value prints its zero fields, "yyyymmdd" giving
    // "00000000", and its names are left out.
    DecodeDateTime(ADateTime, f);
    // Decided once for the whole pattern, so every hour token uses the same clock.
    const bool twelveHour = PatternHasHalfDay(APattern);
    std::string out;
    // Non-letters and quoted text don't change it, so in "h:mm" the m run still follows the hour
    // and becomes minutes; any other letter between makes m a month again.
    char lastToken = 0;
    std::size_t i = 0;
    while (i < APattern.size()) {
        const char c = APattern[i];
        if (c == '\'' || c == '"') {
            // Text up to the matching quote is copied without quotes; an unclosed quote copies the
            // rest of the pattern.
            const std::size_t close = APattern.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? APattern.size() : close;
            out.append(APattern.substr(i + 1, end - i - 1));
            i = end == APattern.size() ? end : end + 1;
            continue;
        }
        char token = AsciiUpper(c);
        if (!IsAsciiLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        if (token == 'M' && lastToken == 'H')
            token = 'N';
        lastToken = token;
        const std::size_t count = RunLength(APattern, i);
        switch (token) {
        case 'Y':
            // For 1970, "y" and "yy" give "70", three or more letters "1970".
            out += count <= 2 ? IntToStrPad(f.Year % 100, 2) : IntToStrPad(f.Year, 4);
            i += count;
            break;
        case 'M':
            if (count == 1)
                out += std::to_string(f.Month);
            else if (count == 2)
                out += IntToStrPad(f.Month, 2);
            else if (f.Month >= 1)
                out += count == 3 ? FormatSettings.ShortMonthNames[f.Month - 1] : FormatSettings.LongMonthNames[f.Month - 1];
            i += count;
            break;
        case 'D': {
            // Capped at 4, so "ddddd" gives the long day name followed by the day number.
            const std::size_t n = count > 4 ? 4 : count;
            if (n == 1)
                out += std::to_string(f.Day);
            else if (n == 2)
                out += IntToStrPad(f.Day, 2);
            else if (f.DayOfWeek >= 1)
                out += n == 3 ? FormatSettings.ShortDayNames[f.DayOfWeek - 1] : FormatSettings.LongDayNames[f.DayOfWeek - 1];
            i += n;
            break;
        }
        case 'H': {
            std::int32_t hour = f.Hour;
            if (twelveHour) {
                // Hours 0 and 12 both show as 12; 13 shows as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += count == 1 ? std::to_string(hour) : IntToStrPad(hour, 2);
            i += count;
            break;
        }
        case 'N':
            out += count == 1 ? std::to_string(f.Minute) : IntToStrPad(f.Minute, 2);
            i += count;
            break;
        case 'S':
            out += count == 1 ? std::to_string(f.Second) : IntToStrPad(f.Second, 2);
            i += count;
            break;
        case 'Z':
            out += count <= 2 ? std::to_string(f.MilliSecond) : IntToStrPad(f.MilliSecond, 3);
            i += count;
            break;
        case 'A':
            switch (HalfDayTokenLength(APattern, i)) {
            case 5:
                // Copies "am" or "pm" out of the pattern itself, so "AM/PM" at 14:00 gives "PM".
                out.append(APattern.substr(f.Hour < 12 ? i : i + 3, 2));
                i += 5;
                break;
            case 4:
                out += f.Hour < 12 ? FormatSettings.TimeAMString : FormatSettings.TimePMString;
                i += 4;
                break;
            case 3:
                out += APattern[f.Hour < 12 ? i : i + 2];
                i += 3;
                break;
            default:
                out += c;
                ++i;
                break;
            }
            break;
        default:
            out += c;
            ++i;
            break;
        }
    }
    return out;
}

std::string TranslateQtDatePattern(std::string_view AQtPattern)
{
    std::string out;
    std::size_t i = 0;
    const std::size_t n = AQtPattern.size();
    while (i < n) {
        const char c = AQtPattern[i];
        if (c == '\'') {
            // Two quotes outside quoted text stand for one literal quote.
            if (i + 1 < n && AQtPattern[i + 1] == '\'') {
                AppendLiteral(out, "'");
                i += 2;
                continue;
            }
            // Quoted text; a doubled quote inside stands for one quote.
            std::string text;
            std::size_t j = i + 1;
            while (j < n) {
                if (AQtPattern[j] == '\'') {
                    if (j + 1 < n && AQtPattern[j + 1] == '\'') {
                        text += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += AQtPattern[j++];
            }
            AppendLiteral(out, text);
            i = j < n ? j + 1 : n;
            continue;
        }
        if (!IsAsciiLetter(c)) {
            AppendLiteral(out, std::string_view(&AQtPattern[i], 1));
            ++i;
            continue;
        }
        // Runs count the same letter in the same case, since here M is the month and m the minute.
        std::size_t count = 1;
        while (i + count < n && AQtPattern[i + count] == c)
            ++count;
        switch (c) {
        case 'd':
            // Beyond four d's, four are used and the rest read as the next run: "ddddd" gives
            // "dddd" and "d".
            out.append(count > 4 ? 4 : count, 'd');
            if (count > 4)
                count = 4;
            break;
        case 'M':
            out.append(count > 4 ? 4 : count, 'm');
            if (count > 4)
                count = 4;
            break;
        case 'y':
            // Only exactly two y's give the two-digit year.
            out += count == 2 ? "yy" : "yyyy";
            break;
        case 'h':
        case 'H':
            // h and H map alike; FormatDateTime picks the clock from the half-day token.
            out += count == 1 ? "h" : "hh";
            break;
        case 'm':
            out += count == 1 ? "n" : "nn";
            break;
        case 's':
            out += count == 1 ? "s" : "ss";
            break;
        case 'z':
            out += "zzz";
            break;
        case 'A':
        case 'a':
            // The run is read anew: A or a alone, or followed by P or p, becomes one "ampm".
            count = 1;
            if (i + 1 < n && (AQtPattern[i + 1] == 'P' || AQtPattern[i + 1] == 'p'))
                count = 2;
            // Qt writes its words in upper or lower case; the locale's own words
            // are what the program shows.
            out += "ampm";
            break;
        case 't':
            // "(t)" goes as a whole.
            if (!out.empty() && out.back() == '(' && i + count < n && AQtPattern[i + count] == ')') {
                out.pop_back();
                ++count;
            }
            break;
        default:
            AppendLiteral(out, AQtPattern.substr(i, count));
            break;
        }
        i += count;
    }
    return TrimChars(out, TCharSet(" "));
}

std::string DateTimeToStamp14(TDateTime ADateTime)
{
    // mm follows yyyy, so it is the month; nn holds the minutes. An undecodable value gives
    // fourteen zeros, which Stamp14ToDateTime turns into ADefault.
    return FormatDateTime("yyyymmddhhnnss", ADateTime);
}

TDateTime Stamp14ToDateTime(std::string_view AStamp, TDateTime ADefault)
{
    const std::string s = PrepareStamp14(AStamp);
    if (s.empty())
        return ADefault;
    TDateTimeFields f;
    f.Year = DigitsToInt(s.substr(0, 4));
    f.Month = DigitsToInt(s.substr(4, 2));
    f.Day = DigitsToInt(s.substr(6, 2));
    f.Hour = DigitsToInt(s.substr(8, 2));
    f.Minute = DigitsToInt(s.substr(10, 2));
    f.Second = DigitsToInt(s.substr(12, 2));
    TDateTime result = 0;
    return TryEncodeDateTime(f, result) ? result : ADefault;
}

std::string Stamp14ToText(std::string_view AStamp)
{
    const std::string s = PrepareStamp14(AStamp);
    if (s.empty())
        return std::string();
    // No calendar check: any fourteen digits are laid out, month 13 included.
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(8, 2) + ":" +
           s.substr(10, 2) + ":" + s.substr(12, 2);
}

TDateTime ISODateTimeToDateTime(std::string_view AText)
{
    const std::string t = Trim(AText);
    if (t.size() < 10)
        return 0;
    std::int32_t year = 0, month = 0, day = 0;
    // The separators at positions 4 and 7 are not checked.
    if (!TryStrToInt32(std::string_view(t).substr(0, 4), year) ||
        !TryStrToInt32(std::string_view(t).substr(5, 2), month) ||
        !TryStrToInt32(std::string_view(t).substr(8, 2), day))
        return 0;
    TDateTime result = 0;
    // A time without a valid date would be a time on 1899-12-30: no date at all.
    if (!TryEncodeDate(year, month, day, result))
        return 0;
    // A time is read only at exactly 19 characters; any other length, or an invalid time, gives
    // the date at midnight.
    if (t.size() == 19) {
        std::int32_t hour = 0, minute = 0, second = 0;
        TDateTime time = 0;
        if (TryStrToInt32(std::string_view(t).substr(11, 2), hour) &&
            TryStrToInt32(std::string_view(t).substr(14, 2), minute) &&
            TryStrToInt32(std::string_view(t).substr(17, 2), second) &&
            TryEncodeTime(hour, minute, second, 0, time))
            result = Combine(result, time);
    }
    return result;
}

TDateTime ParseDateTimeByFormat(std::string_view AText, std::string_view AFormat, TDateTime ADefault)
{
    if (AText.empty() || AFormat.empty())
        return ADefault;
    // A letter equal to the last one kept is dropped: "yyyy-mm-dd hh:nn" gives "ymdhn". Upper-case
    // letters are skipped, and m is always the month.
    std::string letters;
    for (char c : AFormat) {
        if ((c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') &&
            (letters.empty() || letters.back() != c))
            letters += c;
    }
    std::vector<std::string> numbers;
    std::size_t i = 0;
    while (i < AText.size()) {
        if (AText[i] >= '0' && AText[i] <= '9') {
            std::size_t j = i;
            while (j < AText.size() && AText[j] >= '0' && AText[j] <= '9')
                ++j;
            numbers.emplace_back(AText.substr(i, j - i));
            i = j;
        } else {
            ++i;
        }
    }
    // Each letter needs exactly one digit run: "1970-01-01" against "yyyy-mm-dd hh:nn" gives
    // ADefault.
    if (numbers.size() != letters.size())
        return ADefault;
    TDateTimeFields f;
    for (std::size_t k = 0; k < letters.size(); ++k) {
        // Runs of more than nine digits cannot be a valid field.
        const std::int32_t v = numbers[k].size() > 9 ? -1 : DigitsToInt(numbers[k]);
        switch (letters[k]) {
        case 'y': f.Year = v; break;
        case 'm': f.Month = v; break;
        case 'd': f.Day = v; break;
        case 'h': f.Hour = v; break;
        case 'n': f.Minute = v; break;
        case 's': f.Second = v; break;
        }
    }
    // Missing time fields stay 0, midnight; a missing y, m or d leaves the date invalid.
    TDateTime result = 0;
    return TryEncodeDateTime(f, result) ? result : ADefault;
}

bool IsValidDateText(std::string_view AText, std::string_view ASeparator)
{
    const std::size_t sep = ASeparator.size();
    // With "-" the text must be exactly 10 characters.
    if (sep == 0 || AText.size() != 8 + 2 * sep)
        return false;
    const std::string_view y = AText.substr(0, 4), m = AText.substr(4 + sep, 2), d = AText.substr(6 + 2 * sep, 2);
    if (AText.substr(4, sep) != ASeparator || AText.substr(6 + sep, sep) != ASeparator)
        return false;
    if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d))
        return false;
    return IsValidDate(DigitsToInt(y), DigitsToInt(m), DigitsToInt(d));
}

std::string StripAMPMFromFormat(std::string_view AFormat)
{
    // Removing single letters would leave "m/pm", a month and a "p".
    std::string out;
    char quote = 0;
    std::size_t i = 0;
    while (i < AFormat.size()) {
        const std::size_t len = InQuotes(AFormat[i], quote) ? 0 : HalfDayTokenLength(AFormat, i);
        if (len == 0) {
            out += AFormat[i++];
            continue;
        }
        i += len;
        // One blank leaves with the token, the one after it or else the one before: "h:nn ampm"
        // and "ampm h:nn" both give "h:nn".
        if (i < AFormat.size() && AFormat[i] == ' ')
            ++i;
        else if (!out.empty() && out.back() == ' ')
            out.pop_back();
    }
    return out;
}

TDateTime FileTimeToLocalDateTime(std::uint64_t AFileTime)
{
    constexpr std::uint64_t kTicksPerSecond = 10000000;
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    const std::int64_t seconds = static_cast<std::int64_t>(AFileTime / kTicksPerSecond) - kSecondsFrom1601To1970;
    // Leftover ticks are 100 ns each, at most 999999900 nanoseconds.
    const auto nanos = static_cast<std::uint32_t>(AFileTime % kTicksPerSecond * 100);
    return UnixTimeToLocalDateTime(seconds, nanos);
}

std::string PackedFileDateToText(std::uint32_t AValue)
{
    // Date word: year since 1980 in bits 15 to 9, month 8 to 5, day 4 to 0; time word: hours 15 to
    // 11, minutes 10 to 5, halved seconds 4 to 0.
    const std::uint32_t date = AValue >> 16;
    const std::uint32_t time = AValue & 0xFFFFu;
    TDateTimeFields f;
    f.Year = 1980 + static_cast<std::int32_t>(date >> 9);
    f.Month = static_cast<std::int32_t>((date >> 5) & 0x0Fu);
    f.Day = static_cast<std::int32_t>(date & 0x1Fu);
    f.Hour = static_cast<std::int32_t>(time >> 11);
    f.Minute = static_cast<std::int32_t>((time >> 5) & 0x3Fu);
    // A stored 30 gives 60 seconds, which TryEncodeDateTime refuses, like month 0, and the result
    // is then "".
    f.Second = static_cast<std::int32_t>(time & 0x1Fu) * 2;
    TDateTime value = 0;
    if (!TryEncodeDateTime(f, value))
        return std::string();
    std::string out = FormatDateTime(FormatSettings.ShortDateFormat, value);
    // A zero time word counts as no time, so midnight shows only the date.
    if (time != 0)
        out += " " + FormatDateTime(FormatSettings.LongTimeFormat, value);
    return out;
}
