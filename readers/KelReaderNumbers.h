// Number conversions the format readers share.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

// The nearest whole number, halves to the even neighbour, held in 32 bits:
// values beyond are clamped, NaN gives 0.
inline std::int32_t RoundToInt32(double AValue)
{
    if (std::isnan(AValue))
        return 0;
    const double r = std::nearbyint(AValue);
    if (r >= double(INT32_MAX))
        return INT32_MAX;
    if (r <= double(INT32_MIN))
        return INT32_MIN;
    return static_cast<std::int32_t>(r);
}
