// The process-wide number and date format settings. Filled from the system
// locale once at start-up (GUI thread) before any reader thread runs, read by
// everyone afterwards; tests set it explicitly.
#pragma once

#include <array>
#include <string>

struct TFormatSettings {
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";
    // Patterns in the program's own date letters (d, m, y, h, n, s, z, ampm).
    std::string ShortDateFormat = "yyyy-mm-dd";
    std::string LongTimeFormat = "hh:nn:ss";
    // The words of the ampm letter, before and after noon.
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    // Names for the ddd/dddd and mmm/mmmm letters; index 0 is January and Sunday.
    std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames = {"January", "February", "March",     "April",
                                                  "May",     "June",     "July",      "August",
                                                  "September", "October", "November", "December"};
    std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

    bool operator==(const TFormatSettings&) const = default;
};

extern TFormatSettings FormatSettings;

// The settings a test starts from: "." decimal, "," thousands, ISO date,
// 24-hour time, English names.
TFormatSettings DefaultFormatSettings();
