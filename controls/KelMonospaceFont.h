// Picking a fixed-pitch font and sizing a font to a pixel height, without a
// control. GUI thread only (they ask Qt's font database).
#pragma once

#include "foundation/KelBasic.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The families tried in order by GetMonospaceFontName.
const TStrArray& MonospaceFontCandidates();

// The first candidate that occurs in AInstalled (whole name, case-sensitive);
// ADefault when none does.
std::string PickMonospaceFontName(const TStrArray& AInstalled, std::string_view ADefault);

// The first installed candidate. When none is installed, the family that Qt
// resolves for the system's fixed-pitch font; ADefault only when even that
// gives no family.
std::string GetMonospaceFontName(std::string_view ADefault);

// Sizes are tried up to this point size and no further, so that a font whose
// height never reaches the target cannot loop for ever.
inline constexpr std::int32_t kMaxFontSizeForHeight = 500;

// The smallest point size from 1 up at which AHeightOfSize(size) >= AHeight;
// kMaxFontSizeForHeight when no size up to it reaches the height.
std::int32_t FindFontSizeForHeight(std::int32_t AHeight,
                                   const std::function<std::int32_t(std::int32_t)>& AHeightOfSize);

// The same with the line height of "Wg" in the family AFontName.
std::int32_t GetFontSizeForHeight(std::string_view AFontName, std::int32_t AHeight);
