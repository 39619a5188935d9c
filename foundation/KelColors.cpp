/*
 * Converts TColor values, which hold red in the low byte, to and from six-digit RRGGBB text, and
 * derives new colours from a colour's channels. Channel extracts one byte by shift. Every function
 * walks red, green and blue at shifts 0, 8 and 16 and never reads the top byte.
 */
#include "foundation/KelColors.h"

#include "foundation/KelBasic.h"

namespace {

// Every "#" is dropped wherever it appears, so "#12#34#56" is read as "123456".
std::string WithoutHash(std::string_view AText)
{
    std::string s;
    for (char c : AText)
        if (c != '#')
            s += c;
    return s;
}

std::uint32_t Channel(TColor AColor, int AShift)
{
    return (AColor >> AShift) & 0xFF;
}

} // namespace

bool IsValidHexColor(std::string_view AText)
{
    const std::string s = WithoutHash(AText);
    if (s.size() != 6)
        return false;
    for (char c : s)
        if (HexDigit(c) < 0)
            return false;
    return true;
}

std::string ColorToHex(TColor AColor)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (int shift : {0, 8, 16}) {
        const std::uint32_t v = Channel(AColor, shift);
        s += kDigits[v >> 4];
        s += kDigits[v & 15];
    }
    return s;
}

TColor HexToColor(std::string_view AText)
{
    if (!IsValidHexColor(AText))
        throw EConvertError("INVALID HEX COLOR: " + std::string(AText));
    const std::string s = WithoutHash(AText);
    TColor c = 0;
    for (int i = 0; i < 3; ++i) {
        // The first digit pair goes to the low byte: "FF8000" gives 0x0080FF.
        const auto v = static_cast<TColor>(HexDigit(s[2 * i]) * 16 + HexDigit(s[2 * i + 1]));
        c |= v << (8 * i);
    }
    return c;
}

TColor HexToColorDef(std::string_view AText, TColor ADefault)
{
    return IsValidHexColor(AText) ? HexToColor(AText) : ADefault;
}

TColor GetContrastColor(TColor AColor)
{
    // Each product is taken in single precision before the sum.
    const float r = static_cast<float>(0.25 * Channel(AColor, 0));
    // The weights add up to 1, so the sum ranges from 0 to 255. Pure green scores 159.375 and gets
    // black; pure red scores 63.75 and gets white.
    const float g = static_cast<float>(0.625 * Channel(AColor, 8));
    const float b = static_cast<float>(0.125 * Channel(AColor, 16));
    const double sum = static_cast<double>(r) + static_cast<double>(g) + static_cast<double>(b);
    return sum > 128 ? clBlack : clWhite;
}

TColor ShiftColorChannels(TColor AColor)
{
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const std::uint32_t v = Channel(AColor, shift);
        // 30 becomes 80, 200 becomes 150 and 51 becomes 1. The top byte is left at zero.
        out |= (v <= 50 ? v + 50 : v - 50) << shift;
    }
    return out;
}
