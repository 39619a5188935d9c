// A date-time from calendar fields for tests; the fields must be valid.
#pragma once

#include "foundation/KelDateTime.h"

#include <gtest/gtest.h>

inline TDateTime MakeDate(std::int32_t AYear, std::int32_t AMonth, std::int32_t ADay, std::int32_t AHour = 0,
                          std::int32_t AMinute = 0, std::int32_t ASecond = 0, std::int32_t AMilliSecond = 0)
{
    TDateTimeFields f;
    f.Year = AYear;
    f.Month = AMonth;
    f.Day = ADay;
    f.Hour = AHour;
    f.Minute = AMinute;
    f.Second = ASecond;
    f.MilliSecond = AMilliSecond;
    TDateTime result = 0;
    EXPECT_TRUE(TryEncodeDateTime(f, result));
    return result;
}
