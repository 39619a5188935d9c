// Number conversions the format readers share.
#pragma once

#include "foundation/KelBasicFormat.h"

#include <algorithm>
#include <string>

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

// The same rounding, but 0 for a value that does not fit 32 bits (and for
// NaN and infinities): a bit rate from absurd figures shows as none.
inline std::int32_t RoundToInt32OrZero(double AValue)
{
    if (!std::isfinite(AValue) || AValue > double(INT32_MAX) || AValue < double(INT32_MIN))
        return 0;
    return static_cast<std::int32_t>(std::nearbyint(AValue));
}

// Minutes as seconds, 0 for a count whose seconds do not fit 32 bits.
inline std::int32_t MinutesToSeconds(std::int32_t AMinutes)
{
    const std::int64_t seconds = std::int64_t(AMinutes) * 60;
    return (seconds > INT32_MAX || seconds < INT32_MIN) ? 0 : static_cast<std::int32_t>(seconds);
}

// The larger side over the smaller one and the reduced ratio, larger term
// first ("16:9"); left alone unless both sides are positive.
inline void SetAspectRatio(std::int32_t AWidth, std::int32_t AHeight, double& AFactor, std::string& AText)
{
    if (AWidth < 1 || AHeight < 1)
        return;
    AFactor = double(std::max(AWidth, AHeight)) / double(std::min(AWidth, AHeight));
    AText = FormatAspectRatio(AWidth, AHeight, 2, true, ":");
}
