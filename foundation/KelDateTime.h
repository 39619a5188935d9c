// KelDateTime: the program's date-time type, its conversions to and from
// calendar fields and Unix time, the date pattern formatter, the translator
// from the system locale's pattern letters, and the date helpers of the file
// list (14-digit stamps, ISO texts, reading by pattern).
//
// Stateless apart from the global FormatSettings (filled once at start-up on the
// GUI thread, read afterwards); every function may run on any thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// Days since 1899-12-30 00:00 local time; the fraction is the time of day.
// For negative values the fraction still counts forward from midnight
// (-1.25 is 1899-12-29 06:00).
using TDateTime = double;

// Day 25569 is 1970-01-01.
inline constexpr double kUnixDateDelta = 25569.0;

struct TDateTimeFields {
    std::int32_t Year = 0;
    std::int32_t Month = 0;
    std::int32_t Day = 0;
    std::int32_t Hour = 0;
    std::int32_t Minute = 0;
    std::int32_t Second = 0;
    std::int32_t MilliSecond = 0;
    // 1 = Sunday ... 7 = Saturday.
    std::int32_t DayOfWeek = 0;
};

// Calendar checks: year 1 to 9999, month 1 to 12, day within the month;
// hour up to 23, minute and second up to 59, milliseconds up to 999.
bool IsLeapYear(std::int32_t AYear);
std::int32_t DaysInMonth(std::int32_t AYear, std::int32_t AMonth);
bool IsValidDate(std::int32_t AYear, std::int32_t AMonth, std::int32_t ADay);
bool IsValidTime(std::int32_t AHour, std::int32_t AMinute, std::int32_t ASecond,
                 std::int32_t AMilliSecond = 0);

bool TryEncodeDate(std::int32_t AYear, std::int32_t AMonth, std::int32_t ADay, TDateTime& AResult);
bool TryEncodeTime(std::int32_t AHour, std::int32_t AMinute, std::int32_t ASecond,
                   std::int32_t AMilliSecond, TDateTime& AResult);
// Both parts valid: the date plus the time of day.
bool TryEncodeDateTime(const TDateTimeFields& AFields, TDateTime& AResult);
// Calendar fields of a date-time, rounded to the millisecond. Values outside
// the years 1 to 9999 give all fields 0 and false.
bool DecodeDateTime(TDateTime ADateTime, TDateTimeFields& AFields);

// Unix time (seconds since 1970 UTC, with nanoseconds) to local date-time by
// the time zone's rules for that moment; 0 when the system cannot convert.
TDateTime UnixTimeToLocalDateTime(std::int64_t ASeconds, std::uint32_t ANanoSeconds = 0);
// Local date-time to Unix seconds (the zone decides summer time); false when
// the date-time is not a valid local time the system can convert.
bool LocalDateTimeToUnixTime(TDateTime ADateTime, std::int64_t& ASeconds);
// The same conversions without a time zone (the date-time read as UTC).
TDateTime UnixTimeToUTCDateTime(std::int64_t ASeconds, std::uint32_t ANanoSeconds = 0);
std::int64_t UTCDateTimeToUnixTime(TDateTime ADateTime);
// The current local date-time.
TDateTime NowDateTime();

// Formats a date-time by the program's pattern letters (case is ignored):
//   d dd ddd dddd   day, day with two digits, short and long day name
//   m mm mmm mmmm   month, two digits, short and long name; m and mm right
//                   after h or hh (other characters between allowed) are minutes
//   yy yyyy         year with two or four digits (y counts as yy, yyy as yyyy)
//   h hh            hour; 12-hour clock when the pattern holds a half-day
//                   token (ampm, am/pm or a/p): 12 at midnight and noon
//   n nn            minutes;  s ss  seconds;  z zzz  milliseconds
//   ampm            the half of the day in the locale's words (FormatSettings)
//   am/pm a/p       the half of the day, in the letter case the pattern uses
//   '...' "..."     literal text
// Every other character is copied.
std::string FormatDateTime(std::string_view APattern, TDateTime ADateTime);

// Turns a date or time pattern in Qt's letters (d, M, y, h/H, m, s, z, AP/ap,
// t, quoted text) into the program's letters; AP in any case becomes ampm,
// the locale's words. Time zones ("t") have no letter
// and are dropped together with the blanks that would be left at an end.
std::string TranslateQtDatePattern(std::string_view AQtPattern);

// --- Stamps and texts the file list reads and writes --------------------
std::string DateTimeToStamp14(TDateTime ADateTime);
TDateTime Stamp14ToDateTime(std::string_view AStamp, TDateTime ADefault);
std::string Stamp14ToText(std::string_view AStamp);
// yyyy-mm-dd, optionally followed by one character and hh:nn:ss. 0 when the
// text holds no valid date (a valid time without a valid date is no date).
TDateTime ISODateTimeToDateTime(std::string_view AText);
TDateTime ParseDateTimeByFormat(std::string_view AText, std::string_view AFormat, TDateTime ADefault);
bool IsValidDateText(std::string_view AText, std::string_view ASeparator);
// Follows the quotes of a date pattern character by character: true while
// AChar stands in quoted text (its opening quote included, the closing one not).
bool InQuotes(char AChar, char& AQuote);
// The format without its half-day tokens (ampm, am/pm, a/p in any case,
// outside quotes), each with one blank beside it, so that the hours read on
// the 24-hour clock: "m/d/yy h:nn:ss am/pm" gives "m/d/yy h:nn:ss".
std::string StripAMPMFromFormat(std::string_view AFormat);

// The calendar time and the local time of a file time (100-ns units since
// 1601-01-01 UTC); 0 when a conversion fails.
TDateTime FileTimeToLocalDateTime(std::uint64_t AFileTime);

// A packed file date and time (date in the high 16 bits, time in the low 16)
// in the system's short date and long time, the time left out at midnight;
// "" when the value holds no valid date or time.
std::string PackedFileDateToText(std::uint32_t AValue);
