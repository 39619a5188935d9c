// KelColors: colour values as the settings files, the HTML output and the
// colour pickers write them, and a readable text colour for a background.
// Stateless; any thread.
#pragma once

#include "foundation/KelErrors.h"

#include <cstdint>
#include <string>
#include <string_view>

// $00BBGGRR: red in the lowest byte; the highest byte is not used here.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

// A text that should hold a value and does not.
class EConvertError : public EDorvaneError {
public:
    using EDorvaneError::EDorvaneError;
};

// Six hexadecimal digits RRGGBB once every "#" is removed.
bool IsValidHexColor(std::string_view AText);
// RRGGBB in upper case, without "#".
std::string ColorToHex(TColor AColor);
// Throws EConvertError when the text is no valid colour.
TColor HexToColor(std::string_view AText);
TColor HexToColorDef(std::string_view AText, TColor ADefault);
// Black on light backgrounds, white on dark ones.
TColor GetContrastColor(TColor AColor);
// Each channel moves 50 away from its nearer end.
TColor ShiftColorChannels(TColor AColor);
