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

// A non-positive exponent gives 1; there is no overflow check, so callers keep the result small
// through PowerFactors.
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
    // Position 0 returns no factors, so a units digit is added as it is.
    if (APosition <= 0)
        return factors;
    if (APosition <= 3) {
        factors.push_back(IntPower(ABase, APosition));
        return factors;
    }
    // The chunk keeps base^chunk times 61 under 2^31: 10^6, 16^5 and 62^3 all qualify. E.g. base
    // 10, position 14 gives factors 10^6, 10^6, 10^2.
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

// 0-9 map to 0-9, A-Z to 10-35 and a-z to 36-61; any other character yields 0 rather than an
// error.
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

// A value outside 0-61 gives an empty string, so ToString writes nothing for it.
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

// Digits are added place by place, least significant first; carries are left to Normalize.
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

// One pass from low to high; a carry pushed as a new top digit is still visited because the loop
// rereads the size. E.g. radix 10, [25] becomes [5, 2].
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

// The parsed value is added to whatever the number already holds. Bases up to 36 fold lowercase to
// uppercase, so 'f' and 'F' are both 15. Bytes below 33 are trimmed from both ends, and text that
// trims to empty leaves the number unchanged.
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

    // When the bases match, the characters are taken directly as digits, reversed so the least
    // significant comes first.
    if (ABase == Radix) {
        std::vector<std::int32_t> digits;
        digits.reserve(text.size());
        for (auto it = text.rbegin(); it != text.rend(); ++it)
            digits.push_back(CharToDigit(*it));
        AddDigits(digits);
        return;
    }
    const auto count = static_cast<std::int32_t>(text.size());
    // Each nonzero source digit d at position i is added as d * base^i in the target radix. E.g.
    // "1F" from 16 to 10: 15 gives [5, 1], then 1 * 16 gives [6, 1]; their sum [11, 2] normalizes
    // to [1, 3], "31".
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
    // The target base is checked by the TBigNumber constructor.
    TBigNumber number(ATargetBase);
    number.Parse(AValue, ASourceBase);
    return number.ToString();
}

// --- Path shortening ---------------------------------------------------------------------

std::string ShortenPathToWidth(std::string_view APath, const TTextWidthFunc& AMeasure, std::int32_t AMaxWidth)
{
    const std::size_t lastSlash = APath.rfind('/');
    // A path with no slash, or one that already fits, is returned unchanged.
    if (lastSlash == std::string_view::npos || AMeasure(APath) <= AMaxWidth)
        return std::string(APath);
    const std::string_view name = APath.substr(lastSlash + 1);
    std::string_view folders = APath.substr(0, lastSlash + 1);
    // The "drive" of a Linux path: its leading "/" (however many).
    const std::size_t rootLength = folders.find_first_not_of('/');
    // When only slashes come before the name, the name alone is returned.
    if (rootLength == std::string_view::npos)
        return std::string(name);
    const std::string_view root = folders.substr(0, rootLength);
    folders.remove_prefix(rootLength);

    // Candidate k drops the first k folders; they narrow as k grows. The
    // fewest dropped that fit are found by halving, so a path thousands of
    // folders deep costs a dozen measurements, not one per folder.
    std::vector<std::size_t> starts; // where the folders left after k drops begin
    // starts[k] is where the folders begin once k + 1 leading folders are dropped. E.g.
    // "/home/u/docs/f.txt": folders "home/u/docs/", starts [5, 7, 12], so candidate 0 is
    // "/.../u/docs/f.txt" and candidate 2 is "/.../f.txt".
    for (std::size_t slash = folders.find('/'); slash != std::string_view::npos; slash = folders.find('/', slash + 1))
        starts.push_back(slash + 1);
    const auto candidate = [&](std::size_t AIndex) {
        std::string text;
        const std::string_view rest = folders.substr(starts[AIndex]);
        text.reserve(root.size() + 4 + rest.size() + name.size());
        text.append(root).append(".../").append(rest).append(name);
        return text;
    };
    // This finds the smallest index whose candidate fits; low equal to starts.size() means even
    // the shortest candidate is too wide, so the bare name is returned.
    std::size_t low = 0, high = starts.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (AMeasure(candidate(middle)) <= AMaxWidth)
            high = middle;
        else
            low = middle + 1;
    }
    return low < starts.size() ? candidate(low) : std::string(name);
}
