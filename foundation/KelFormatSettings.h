// The process-wide number and date format settings. Filled from the system
// locale once at start-up (GUI thread) before any reader thread runs, read by
// everyone afterwards; tests set it explicitly.
#pragma once

#include <string>

struct TFormatSettings {
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";
    // Patterns in the program's own date letters (d, m, y, h, n, s, z, am/pm).
    std::string ShortDateFormat = "yyyy-mm-dd";
    std::string LongTimeFormat = "hh:nn:ss";
};

extern TFormatSettings FormatSettings;

// The settings a test starts from: "." decimal, "," thousands, ISO date, 24-hour time.
TFormatSettings DefaultFormatSettings();
