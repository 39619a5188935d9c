// Numbers in other bases and path shortening.
#include "hashing/KelNumbers.h"

#include "foundation/KelErrors.h"

#include <algorithm>

namespace {

void CheckBase(std::int32_t ABase)
{
    if (ABase < kMinNumberBase || ABase > kMaxNumberBase)
        throw EUsageError("NUMBER BASE MUST BE 2 TO 62");
}

std::int32_t IntPower(std::int32_t ABase, std::int32_t AExponent)
{
    std::int32_t result = 1;
    for (std::int32_t i = 0; i < AExponent; ++i)
        result *= ABase;
    return result;
}

// The factors whose product is ABase^APosition, each small enough that a
// digit below the radix (at most 61) times the factor stays below 2^31.
std::vector<std::int32_t> PowerFactors(std::int32_t ABase, std::int32_t APosition)
{
    std::vector<std::int32_t> factors;
    if (APosition <= 0)
        return factors;
    if (APosition <= 3) {
        factors.push_back(IntPower(ABase, APosition));
        return factors;
    }
    std::int32_t chunk;
    if (ABase > 16)
        chunk = 3;
    else if (ABase <= 10)
        chunk = 6;
    else
        chunk = 5;
    if (APosition < chunk) {
        factors.push_back(IntPower(ABase, APosition));
        return factors;
    }
    for (std::int32_t i = 0; i < APosition / chunk; ++i)
        factors.push_back(IntPower(ABase, chunk));
    if (APosition % chunk != 0)
        factors.push_back(IntPower(ABase, APosition % chunk));
    return factors;
}

}  // namespace

std::int32_t CharToDigit(char AChar)
{
    if (AChar >= '0' && AChar <= '9')
        return AChar - '0';
    if (AChar >= 'A' && AChar <= 'Z')
        return AChar - 'A' + 10;
    if (AChar >= 'a' && AChar <= 'z')
        return AChar - 'a' + 36;
    return 0;
}

std::string DigitToChar(std::int32_t AValue)
{
    if (AValue >= 0 && AValue <= 9)
        return std::string(1, static_cast<char>('0' + AValue));
    if (AValue >= 10 && AValue <= 35)
        return std::string(1, static_cast<char>('A' + AValue - 10));
    if (AValue >= 36 && AValue <= 61)
        return std::string(1, static_cast<char>('a' + AValue - 36));
    return {};
}

// --- TBigNumber --------------------------------------------------------------------------

TBigNumber::TBigNumber(std::uint8_t ARadix) : Radix(ARadix)
{
    CheckBase(ARadix);
}

void TBigNumber::AddInt(std::int32_t AValue)
{
    if (Digits.empty())
        Digits.push_back(0);
    Digits[0] += AValue;
    if (AutoNormalize)
        Normalize();
}

void TBigNumber::AddDigits(const std::vector<std::int32_t>& ADigits)
{
    if (Digits.size() < ADigits.size())
        Digits.resize(ADigits.size(), 0);
    for (std::size_t i = 0; i < ADigits.size(); ++i)
        Digits[i] += ADigits[i];
    if (AutoNormalize)
        Normalize();
}

void TBigNumber::MulInt(std::int32_t AFactor)
{
    for (std::int32_t& digit : Digits)
        digit *= AFactor;
    if (AutoNormalize)
        Normalize();
}

void TBigNumber::Normalize()
{
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        if (Digits[i] < Radix)
            continue;
        const std::int32_t carry = Digits[i] / Radix;
        Digits[i] %= Radix;
        if (i + 1 == Digits.size())
            Digits.push_back(carry);
        else
            Digits[i + 1] += carry;
    }
}

void TBigNumber::Parse(std::string_view AText, std::uint8_t ABase)
{
    CheckBase(ABase);
    std::string text(AText);
    if (ABase <= 36)
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) < 33)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) < 33)
        --last;
    text = text.substr(first, last - first);
    if (text.empty())
        return;

    if (ABase == Radix) {
        std::vector<std::int32_t> digits;
        digits.reserve(text.size());
        for (auto it = text.rbegin(); it != text.rend(); ++it)
            digits.push_back(CharToDigit(*it));
        AddDigits(digits);
        return;
    }
    const auto count = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t d = CharToDigit(text[static_cast<std::size_t>(count - 1 - i)]);
        if (d == 0)
            continue;
        TBigNumber term(Radix);
        term.AddInt(d);
        for (std::int32_t factor : PowerFactors(ABase, i))
            term.MulInt(factor);
        AddDigits(term.Digits);
    }
}

std::string TBigNumber::ToString() const
{
    if (Digits.empty())
        return "0";
    std::string text;
    text.reserve(Digits.size());
    for (auto it = Digits.rbegin(); it != Digits.rend(); ++it)
        text += DigitToChar(*it);
    return text;
}

std::string ConvertNumberBase(std::string_view AValue, std::uint8_t ASourceBase, std::uint8_t ATargetBase)
{
    CheckBase(ASourceBase);
    TBigNumber number(ATargetBase);
    number.Parse(AValue, ASourceBase);
    return number.ToString();
}

// --- Path shortening ---------------------------------------------------------------------

std::string ShortenPathToWidth(std::string_view APath, const TTextWidthFunc& AMeasure, std::int32_t AMaxWidth)
{
    const std::size_t lastSlash = APath.rfind('/');
    if (lastSlash == std::string_view::npos || AMeasure(APath) <= AMaxWidth)
        return std::string(APath);
    std::string name(APath.substr(lastSlash + 1));
    std::string folders(APath.substr(0, lastSlash + 1));
    // The "drive" of a Linux path: its leading "/" (however many).
    const std::size_t rootLength = folders.find_first_not_of('/');
    if (rootLength == std::string::npos)
        return name;
    const std::string root = folders.substr(0, rootLength);
    folders.erase(0, rootLength);

    std::string candidate;
    bool fits = false;
    while (!folders.empty()) {
        const std::size_t slash = folders.find('/');
        if (slash == std::string::npos)
            break;
        folders.erase(0, slash + 1);
        candidate = root + ".../" + folders + name;
        fits = AMeasure(candidate) <= AMaxWidth;
        if (fits)
            break;
    }
    return fits ? candidate : name;
}
