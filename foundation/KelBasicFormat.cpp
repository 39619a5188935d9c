/*
 * Turns numbers, file sizes, proportions and durations into display text and reads decimal numbers
 * back, using the separators in the global FormatSettings. Parsing first rewrites the input into a
 * canonical text with "." so std::from_chars can read it. Formatting goes the other way:
 * std::to_chars writes a fixed-point text, and its "." and integer digits are then swapped for the
 * locale's separators. The duration helpers build on one another, from SecondsToHMS up to
 * DurationToText, and share a half-to-even rounding helper with RoundHalfEven.
 */
#include "foundation/KelBasicFormat.h"

#include "foundation/KelFormatSettings.h"
#include "foundation/KelUnicode.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace {

// Unit suffixes indexed by unit number, 0 for bytes up to 4 for TB; the same number gives the
// power of 1024 in UnitDivisor.
constexpr const char* kUnitTexts[] = {" Byte", " KB", " MB", " GB", " TB"};

double UnitDivisor(int AUnit)
{
    // 2 to the power 10 * AUnit: 1 for bytes, 1024 for KB, 1048576 for MB and so on.
    return std::ldexp(1.0, 10 * AUnit);
}

// Strict decimal number: sign, digits, one decimal separator, exponent.
bool ParseDecimal(std::string_view AText, std::string_view ADecimalSep, double& AValue)
{
    // Collects the accepted text with "." as the decimal point and any leading "+" dropped, since
    // std::from_chars takes neither a locale separator nor a plus sign; "-1,5e3" with separator
    // "," becomes "-1.5e3".
    std::string canonical;
    std::size_t i = 0;
    if (i < AText.size() && (AText[i] == '+' || AText[i] == '-')) {
        if (AText[i] == '-')
            canonical += '-';
        ++i;
    }
    bool digits = false;
    while (i < AText.size() && AText[i] >= '0' && AText[i] <= '9') {
        canonical += AText[i++];
        digits = true;
    }
    if (!ADecimalSep.empty() && AText.substr(i, ADecimalSep.size()) == ADecimalSep) {
        i += ADecimalSep.size();
        canonical += '.';
        while (i < AText.size() && AText[i] >= '0' && AText[i] <= '9') {
            canonical += AText[i++];
            digits = true;
        }
    }
    // At least one digit is needed before or after the separator, so a lone sign or separator
    // fails; digits in the exponent alone do not count.
    if (!digits)
        return false;
    if (i < AText.size() && (AText[i] == 'e' || AText[i] == 'E')) {
        canonical += 'e';
        ++i;
        if (i < AText.size() && (AText[i] == '+' || AText[i] == '-'))
            canonical += AText[i++];
        bool expDigits = false;
        while (i < AText.size() && AText[i] >= '0' && AText[i] <= '9') {
            canonical += AText[i++];
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    // Anything left over, such as blanks or a second separator, rejects the whole text.
    if (i != AText.size())
        return false;
    double v = 0;
    const auto res = std::from_chars(canonical.data(), canonical.data() + canonical.size(), v);
    // Out-of-range values make from_chars report an error, and the finiteness test keeps
    // infinities out as well.
    if (res.ec != std::errc() || !std::isfinite(v))
        return false;
    AValue = v;
    return true;
}

// Puts the thousands separator before each digit that has a multiple of three digits after it, so
// "1234567" gives "1,234,567" with ",". Expects digits only, without a sign.
std::string GroupThousands(std::string_view ADigits)
{
    std::string out;
    const std::size_t n = ADigits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += FormatSettings.ThousandSeparator;
        out += ADigits[i];
    }
    return out;
}

// An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and -2.5 gives -2 because
// its floor is -3 and fmod(-3, 2) is -1, not 0.
double RoundHalfEvenExact(double AValue)
{
    const double fl = std::floor(AValue);
    const double diff = AValue - fl;
    if (diff > 0.5)
        return fl + 1;
    if (diff < 0.5)
        return fl;
    return std::fmod(fl, 2.0) == 0 ? fl : fl + 1;
}

} // namespace

double StrToFloatDefAnySep(std::string_view AText, double ADefault)
{
    double v = 0;
    return TryStrToFloatAnySep(AText, v) ? v : ADefault;
}

bool TryStrToFloatAnySep(std::string_view AText, double& AValue)
{
    // AValue is 0 whenever the text is rejected.
    AValue = 0;
    std::string t = Trim(AText);
    const std::string& dec = FormatSettings.DecimalSeparator;
    const char from = dec == "," ? '.' : ',';
    // Only the first occurrence of the other separator is swapped. Under "," the text "3.14"
    // becomes "3,14" and reads as 3.14, but a grouped "1.234.567" becomes "1,234.567" and fails.
    const std::size_t pos = t.find(from);
    if (pos != std::string::npos)
        t[pos] = dec == "," ? ',' : '.';
    // The text now uses the locale's separator ("." for locales with neither).
    if (dec == "," || dec == ".")
        return ParseDecimal(t, dec, AValue);
    // For a separator other than "," or ".", the first comma was turned into ".", so the text is
    // tried with the locale separator and then with ".".
    return ParseDecimal(t, dec, AValue) || ParseDecimal(t, ".", AValue);
}

std::string NumberToLetters(std::int64_t ANumber, bool AUpperCase)
{
    std::string out;
    // Bijective base 26: a remainder of 0 stands for Z and borrows one from the quotient. 26 gives
    // "Z"; 52 gives Z, then 51 / 26 = 1 gives A, reversed to "AZ". Zero or negative numbers give
    // an empty text.
    while (ANumber > 0) {
        const std::int64_t r = ANumber % 26;
        if (r != 0) {
            // 64 + r and 96 + r are the ASCII letters just past '@' and '`', so r from 1 to 25
            // gives A to Y or a to y.
            out += static_cast<char>((AUpperCase ? 64 : 96) + r);
        } else {
            out += AUpperCase ? 'Z' : 'z';
            --ANumber;
        }
        ANumber /= 26;
    }
    return std::string(out.rbegin(), out.rend());
}

std::string ColumnIndexToLetters(std::int32_t AIndex)
{
    if (AIndex < 1 || AIndex > 702)
        return std::string();
    if (AIndex <= 26)
        return std::string(1, static_cast<char>('A' + AIndex - 1));
    std::string out;
    // For 27 to 702 the first letter lies (AIndex - 1) / 26 - 1 past A and the second (AIndex - 1)
    // % 26 past A: 28 gives "AB", 702 gives "ZZ".
    out += static_cast<char>('A' + (AIndex - 1) / 26 - 1);
    out += static_cast<char>('A' + (AIndex - 1) % 26);
    return out;
}

std::int64_t GreatestCommonDivisor(std::int64_t A, std::int64_t B)
{
    // Magnitudes are taken in unsigned arithmetic so that negating the most negative 64-bit value
    // does not overflow.
    std::uint64_t a = A < 0 ? 0 - static_cast<std::uint64_t>(A) : static_cast<std::uint64_t>(A);
    std::uint64_t b = B < 0 ? 0 - static_cast<std::uint64_t>(B) : static_cast<std::uint64_t>(B);
    if (a < b)
        std::swap(a, b);
    // Euclid's algorithm: 1920 and 1080 go through the remainders 840, 240, 120 and 0, giving 120.
    // gcd(0, 0) is 0.
    while (b != 0) {
        const std::uint64_t r = a % b;
        a = b;
        b = r;
    }
    return static_cast<std::int64_t>(a);
}

std::string FormatNumber(double AValue, std::int32_t ADecimals, bool AThousands)
{
    if (ADecimals < 0)
        ADecimals = 0;
    if (ADecimals > 30)
        ADecimals = 30;
    // The longest fixed-point text of a double has 309 integer digits, so with a sign, a point and
    // at most 30 decimals it fits in 400 bytes.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed, ADecimals);
    if (res.ec != std::errc())
        return std::string();
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string out;
    // The sign is taken off before grouping so that no separator lands next to it.
    if (!text.empty() && text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    const std::string_view intPart = text.substr(0, dot);
    out += AThousands ? GroupThousands(intPart) : std::string(intPart);
    // With 0 decimals to_chars writes no point, so no decimal separator is added.
    if (dot != std::string_view::npos) {
        out += FormatSettings.DecimalSeparator;
        out.append(text.substr(dot + 1));
    }
    return out;
}

std::string FileSizeToBestUnitStr(std::int64_t ASize)
{
    // The unit follows the count of decimal digits while the divisor is a power of 1024. 1023 has
    // 4 digits and shows as 0.999 KB, 1500 as 1.465 KB, and 13 or more digits always give TB.
    const std::size_t digits = std::to_string(ASize).size();
    int unit = 4;
    if (digits <= 3)
        unit = 0;
    else if (digits <= 6)
        unit = 1;
    else if (digits <= 9)
        unit = 2;
    else if (digits <= 12)
        unit = 3;
    if (unit == 0)
        return FormatNumber(static_cast<double>(ASize), 0, true) + kUnitTexts[0];
    return FormatNumber(static_cast<double>(ASize) / UnitDivisor(unit), 3, true) + kUnitTexts[unit];
}

std::string FileSizeToStr(std::int64_t ASize, TSizeType ASizeType, std::int32_t ADecimals, bool AShowUnit,
                          bool AThousandSeparators)
{
    int unit = 0;
    switch (ASizeType) {
    case sizeTypeByte: unit = 0; break;
    case sizeTypeKB: unit = 1; break;
    case sizeTypeMB: unit = 2; break;
    case sizeTypeGB: unit = 3; break;
    case sizeTypeTB: unit = 4; break;
    // sizeTypeBestUnit and any value outside the enumeration pick the largest binary unit the size
    // reaches; 1536 is at least 1024 and below 2^20, so KB.
    default:
        if (ASize < 1024)
            unit = 0;
        else if (ASize < (std::int64_t{1} << 20))
            unit = 1;
        else if (ASize < (std::int64_t{1} << 30))
            unit = 2;
        else if (ASize < (std::int64_t{1} << 40))
            unit = 3;
        else
            unit = 4;
        break;
    }
    std::string out;
    // This path rounds, and bytes never get decimals: 1792 / 1024 = 1.75 shows as "2" with 0
    // decimals and separators. The plain path below truncates by integer division, so there 1792
    // gives "1".
    if (ADecimals > 0 || AThousandSeparators) {
        if (unit == 0)
            out = FormatNumber(static_cast<double>(ASize), 0, AThousandSeparators);
        else
            out = FormatNumber(static_cast<double>(ASize) / UnitDivisor(unit), ADecimals, AThousandSeparators);
    } else {
        out = std::to_string(unit == 0 ? ASize : ASize / (std::int64_t{1} << (10 * unit)));
    }
    if (AShowUnit)
        out += kUnitTexts[unit];
    return out;
}

std::string FormatAspectRatio(std::int32_t AWidth, std::int32_t AHeight, std::int32_t AMode, bool ALargerFirst,
                              std::string_view ASeparator)
{
    const std::string sep(ASeparator);
    // Equal sides, both zero included, give 1: "1.00" with the locale separator in mode 1, else
    // "1", the separator and "1".
    if (AWidth == AHeight)
        return AMode == 1 ? FormatNumber(1.0, 2, false) : "1" + sep + "1";
    if (AMode == 1) {
        if (AWidth == 0 || AHeight == 0)
            return FormatNumber(0.0, 2, false);
        double q = static_cast<double>(AWidth) / AHeight;
        // ALargerFirst turns the quotient so that it is at least 1: 1080 by 1920 gives 1.78
        // instead of 0.56.
        if (ALargerFirst && !(AWidth > AHeight))
            q = static_cast<double>(AHeight) / AWidth;
        return FormatNumber(q, 2, false);
    }
    // Reduces by the gcd. 1920 by 1080 gives 16 and 9, shown as a ratio because 16 is below 20;
    // 2560 by 1080 gives 64 and 27, both 20 or more, so mode 0 shows 2.37. Mode values other than
    // 1 and 2 act as mode 0.
    const std::int64_t g = GreatestCommonDivisor(AWidth, AHeight);
    std::int64_t a = g == 0 ? AWidth : AWidth / g;
    std::int64_t b = g == 0 ? AHeight : AHeight / g;
    if (ALargerFirst && !(a > b))
        std::swap(a, b);
    if (AMode == 2 || a < 20 || b < 20)
        return std::to_string(a) + sep + std::to_string(b);
    return FormatNumber(static_cast<double>(a) / static_cast<double>(b), 2, false);
}

std::string CaptionWithCount(std::int32_t ACount, bool AFirst, bool ASecond, std::string_view AFirstCaption,
                             std::string_view ASecondCaption, std::string_view ABothCaption)
{
    std::string out;
    // With neither flag set, the both-caption is used unless it is empty, and then the first
    // caption.
    if (AFirst && ASecond)
        out = ABothCaption;
    else if (AFirst)
        out = AFirstCaption;
    else if (ASecond)
        out = ASecondCaption;
    else
        out = ABothCaption.empty() ? AFirstCaption : ABothCaption;
    // A count of zero or less adds nothing; a count of 5 adds " (5)".
    if (ACount > 0)
        out += " (" + std::to_string(ACount) + ")";
    return out;
}

std::string SecondsToHMS(std::int64_t ASeconds, std::string_view ASeparator)
{
    const std::string sep(ASeparator);
    // Hours are not limited to 24, and each field is padded to two digits: 3725 gives "01:02:05"
    // with ":".
    return PadLeft(std::to_string(ASeconds / 3600), '0', 2) + sep +
           PadLeft(std::to_string(ASeconds % 3600 / 60), '0', 2) + sep +
           PadLeft(std::to_string(ASeconds % 60), '0', 2);
}

std::string SecondsToDurationText(std::int64_t ASeconds, std::string_view ASeparator)
{
    // Under an hour only minutes and seconds are shown: 125 gives "02:05".
    if (ASeconds / 3600 <= 0)
        return PadLeft(std::to_string(ASeconds % 3600 / 60), '0', 2) + std::string(ASeparator) +
               PadLeft(std::to_string(ASeconds % 60), '0', 2);
    return SecondsToHMS(ASeconds, ASeparator);
}

namespace {

// Whole seconds (not negative) that a 64-bit count holds: 2^63 itself is
// one too many.
bool SecondsFit(double AWholeSeconds)
{
    return AWholeSeconds < 9223372036854775808.0;
}

} // namespace

std::string SecondsToDurationTextMS(double ASeconds, std::string_view ASeparator)
{
    // No length is negative: such a figure is a damaged header's.
    if (!std::isfinite(ASeconds) || ASeconds < 0)
        return std::string();
    // The fraction is rounded to milliseconds after truncating. 59.9996 gives 999.6, rounded to
    // 1000, which carries to 60 seconds and 0 ms and shows as "01:00:000" with ":", the same
    // separator being used before the milliseconds.
    double whole = std::trunc(ASeconds);
    auto ms = static_cast<std::int64_t>(std::llround((ASeconds - whole) * 1000.0));
    if (ms >= 1000) {
        ms -= 1000;
        whole += 1;
    }
    // The test comes after the carry, so the count it checks is the one that gets converted and
    // shown.
    if (!SecondsFit(whole))
        return std::string();
    return SecondsToDurationText(static_cast<std::int64_t>(whole), ASeparator) + std::string(ASeparator) +
           PadLeft(std::to_string(ms), '0', 3);
}

std::string DurationToText(bool AWithMilliseconds, std::string_view ASeparator, double ASeconds)
{
    if (AWithMilliseconds)
        return SecondsToDurationTextMS(ASeconds, ASeparator);
    if (!std::isfinite(ASeconds) || ASeconds < 0)
        return std::string();
    // Rounded half to even, so 2.5 seconds show as "00:02" and 3.5 as "00:04".
    const double whole = RoundHalfEvenExact(ASeconds);
    if (!SecondsFit(whole))
        return std::string();
    return SecondsToDurationText(static_cast<std::int64_t>(whole), ASeparator);
}

std::int32_t RoundHalfEven(double AValue)
{
    if (!std::isfinite(AValue))
        return 0;
    const double rounded = RoundHalfEvenExact(AValue);
    // Values beyond the 32-bit range clamp to its ends; 3e9 gives 2147483647.
    if (rounded >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}
