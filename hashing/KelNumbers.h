// KelNumbers: whole numbers of any length written in bases 2 to 62, and the
// shortening of a path to a display width. Stateless; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::int32_t kMinNumberBase = 2;
inline constexpr std::int32_t kMaxNumberBase = 62;

// Digit alphabet: '0'-'9' are 0-9, 'A'-'Z' 10-35, 'a'-'z' 36-61.
// Any other character has the value 0.
std::int32_t CharToDigit(char AChar);
// The character of a value from 0 to 61.
std::string DigitToChar(std::int32_t AValue);

// A non-negative whole number kept as digits of its radix, least significant
// first; no digits is zero.
class TBigNumber {
public:
    explicit TBigNumber(std::uint8_t ARadix);

    // Adds the number written in AText in base ABase. Bases up to 36 ignore
    // letter case. Bytes below 33 at both ends are ignored, characters outside
    // the alphabet count as 0, and a digit not below the base counts at its
    // face value. The same base as the radix keeps leading zeros.
    void Parse(std::string_view AText, std::uint8_t ABase);
    void AddInt(std::int32_t AValue);
    void AddDigits(const std::vector<std::int32_t>& ADigits);
    void MulInt(std::int32_t AFactor);
    // Carries digits of the radix or more into the next digit.
    void Normalize();
    std::string ToString() const;
    std::vector<std::int32_t> GetDigits() const { return Digits; }

    std::uint8_t Radix;
    bool AutoNormalize = true;

private:
    std::vector<std::int32_t> Digits;
};

// AValue written in ASourceBase, rewritten in ATargetBase. Both bases must lie
// from 2 to 62 (EUsageError otherwise). An empty or blank text gives "0".
std::string ConvertNumberBase(std::string_view AValue, std::uint8_t ASourceBase, std::uint8_t ATargetBase);

// Width of a text in pixels as some drawing surface measures it.
using TTextWidthFunc = std::function<std::int32_t(std::string_view AText)>;

// Shortens a "/" path for display until it fits AMaxWidth: keeps the leading
// "/" and the file name and replaces leading folders by "...", dropping one
// more folder each time; when nothing fits, the bare name (never cut). A text
// without "/" or one that fits comes back unchanged.
std::string ShortenPathToWidth(std::string_view APath, const TTextWidthFunc& AMeasure, std::int32_t AMaxWidth);
