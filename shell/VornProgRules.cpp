/*
 * Turns a build date into version and referrer texts, builds web addresses, picks the start
 * language, maps program-text values to text IDs, and stores window bounds in an INI document.
 * SplitCompilationDate parses both date forms once for VersionFromDate and
 * VersionAsYYMMDDFromDate, and URLRefText takes the six-digit form the latter yields.
 * ReadWindowBounds reads the same section and keys WriteWindowBounds writes. It shares its
 * 50-pixel margin with IsTooBigForScreen. Nothing keeps state beyond constant tables.
 */
#include "shell/VornProgRules.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicFormat.h"
#include "foundation/KelUnicode.h"
#include "shell/KelBuildDate.h"

#include <cmath>
#include <limits>

namespace {

bool IsNumber(std::string_view AText, std::int32_t& AValue)
{
    return TryStrToInt32(AText, AValue);
}

bool IsNumber(std::string_view AText)
{
    std::int32_t value = 0;
    return IsNumber(AText, value);
}

// The year's last two digits, the month and the day as written, from either
// form; false for anything else or a date of 9 characters or fewer.
bool SplitCompilationDate(std::string_view ADate, std::string_view& AYear, std::string_view& AMonth,
                          std::string_view& ADay)
{
    // Both forms are ten characters, so every substr below stays in range once this check passes.
    if (ADate.size() <= 9)
        return false;
    // "YYYY/MM/DD"
    if (IsNumber(ADate.substr(2, 2)) && IsNumber(ADate.substr(5, 2)) && IsNumber(ADate.substr(8, 2))) {
        // The slash form is tried first: "2020/11/03" gives year "20", month "11", day "03".
        AYear = ADate.substr(2, 2);
        AMonth = ADate.substr(5, 2);
        ADay = ADate.substr(8, 2);
        return true;
    }
    // "DD.MM.YYYY"
    if (IsNumber(ADate.substr(0, 2)) && IsNumber(ADate.substr(3, 2)) && IsNumber(ADate.substr(8, 2))) {
        // Only the year's last two digits are kept, so "03.11.2020" also gives "20".
        AYear = ADate.substr(8, 2);
        AMonth = ADate.substr(3, 2);
        ADay = ADate.substr(0, 2);
        return true;
    }
    return false;
}

std::string AsNumber(std::string_view AText)
{
    std::int32_t value = 0;
    // Only called on parts already accepted by IsNumber; the parse drops a leading zero, so "03"
    // becomes "3".
    IsNumber(AText, value);
    return std::to_string(value);
}

bool Contains(std::string_view AText, std::string_view APart)
{
    return AText.find(APart) != std::string_view::npos;
}

} // namespace

std::string BuildCompilationDate()
{
    return DORVANE_BUILD_DATE;
}

std::string CompilationYearFromDate(std::string_view ADate)
{
    // "2020/11/03" takes its first four characters; "03.11.2020" fails that test and takes its
    // last four.
    if (ADate.size() <= 5)
        return {};
    if (IsNumber(ADate.substr(0, 4)))
        return std::string(ADate.substr(0, 4));
    if (IsNumber(ADate.substr(ADate.size() - 4)))
        return std::string(ADate.substr(ADate.size() - 4));
    return {};
}

std::string VersionFromDate(std::string_view ADate)
{
    std::string_view year, month, day;
    if (!SplitCompilationDate(ADate, year, month, day))
        return std::string(ADate);
    // Month and day lose leading zeros here but keep them in VersionAsYYMMDDFromDate.
    return std::string(year) + "." + AsNumber(month) + "." + AsNumber(day);
}

std::string VersionAsYYMMDDFromDate(std::string_view ADate)
{
    std::string_view year, month, day;
    if (!SplitCompilationDate(ADate, year, month, day))
        return std::string(ADate);
    return std::string(year) + std::string(month) + std::string(day);
}

std::string URLRefText(std::string_view AProgID, std::string_view AKind, std::int32_t ALanguage,
                       std::string_view AVersionAsYYMMDD)
{
    return "&rf=" + Utf8LowerCase(AProgID) + std::string(AKind) + "w" + GetLanguageISOCode(ALanguage, false) +
        std::string(AVersionAsYYMMDD);
}

std::string InfoURL(const TProgWebsites& AWebsites, std::int32_t ALanguage, std::int32_t AKind)
{
    // German, Spanish, French, everyone else.
    const int column = ALanguage == 1 ? 0 : ALanguage == 4 ? 1 : ALanguage == 6 ? 2 : 3;
    const std::string* const addresses[4] = {&AWebsites.DE, &AWebsites.ES, &AWebsites.FR, &AWebsites.EN};
    static const char* const kHelp[4] = {"-hilfe", "-ayuda", "-aide", "-help"};
    static const char* const kFunctions[4] = {"-funktionen", "-funciones", "-fonctions", "-functions"};
    const std::string& address = *addresses[column];
    switch (AKind) {
    case 2:
        return address + kHelp[column];
    case 3:
        return address + kFunctions[column];
    case 4:
        return address + "-faq";
    default:
        return address;
    }
}

std::string WebPageAddress(std::string_view AAddress, std::string_view AReferrer)
{
    std::string address = StrReplaceAll(AAddress, "&", "");
    if (address.starts_with("es.") || address.starts_with("fr."))
        address = "http://" + address;
    else
        address = "http://www." + address;
    const std::size_t label = address.find(" - ");
    if (label != std::string::npos)
        address.resize(label);
    // The referrer goes on before the slash step below, so "…example.de" + "&rf=…" ends as
    // "…example.de/&rf=…".
    if (Contains(Utf8UpperCase(address), "PELGRAVE") && !Contains(address, "#"))
        address += AReferrer;
    address = StrReplaceAll(address, ".de&", ".de/&");
    address = StrReplaceAll(address, ".com&", ".com/&");
    return address;
}

std::int32_t ChooseLanguageNumber(std::string_view ALangCfgValue, std::string_view ASystemLanguage,
                                  const TLanguageSet& ALanguages)
{
    // The test order; the last hit wins.
    static constexpr TLanguages kOrder[] = {langDA, langPTBR, langES, langDE, langFR,    langZHSIMP,
                                            langRU, langNL,   langIT, langJA, langPL,    langSR};
    // Stays 0 when no offered language matches.
    std::int32_t result = 0;
    if (!ALangCfgValue.empty()) {
        const std::string value = AsciiLowerCase(ALangCfgValue);
        // No break: a later language in kOrder that also matches replaces an earlier one.
        for (TLanguages language : kOrder) {
            const std::int32_t number = LanguageToNumber(language);
            if (ALanguages.Contains(language) && AsciiLowerCase(GetLanguageCode(number)) == value)
                result = number;
        }
        // A non-empty file value decides alone, even when nothing matches and 0 comes back.
        return result;
    }
    // "de_AT.UTF-8@euro", "pt-BR": language, then region.
    std::string_view name = ASystemLanguage;
    // "de_AT.UTF-8@euro" becomes "de_AT", then language "de" and region "at".
    name = name.substr(0, name.find_first_of(".@"));
    const std::size_t separator = name.find_first_of("_-");
    const std::string language = AsciiLowerCase(name.substr(0, separator));
    const std::string region =
        separator == std::string_view::npos ? std::string() : AsciiLowerCase(name.substr(separator + 1));
    for (TLanguages candidate : kOrder) {
        const std::int32_t number = LanguageToNumber(candidate);
        if (!ALanguages.Contains(candidate) || GetLanguageISOCode(number, false) != language)
            continue;
        // Brazilian Portuguese needs its two-letter code and region "br"; "pt" alone or "pt_PT"
        // skips it.
        if (candidate == langPTBR && region != "br")
            continue;
        result = number;
    }
    return result;
}

std::int32_t VariantToTextID(const TVariant& AValue)
{
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // A bool or string alternative matches none of these branches and falls through to -1.
    if (const auto* v = std::get_if<std::int32_t>(&AValue))
        return *v;
    if (const auto* v = std::get_if<std::int64_t>(&AValue))
        return *v >= kMin && *v <= kMax ? static_cast<std::int32_t>(*v) : -1;
    if (const auto* v = std::get_if<std::uint64_t>(&AValue))
        return *v <= static_cast<std::uint64_t>(kMax) ? static_cast<std::int32_t>(*v) : -1;
    if (const auto* v = std::get_if<double>(&AValue)) {
        // Range is checked before rounding, so NaN, infinities and values past the limits give -1
        // instead of an undefined conversion.
        if (!std::isfinite(*v) || *v < kMin || *v > kMax)
            return -1;
        return RoundHalfEven(*v);
    }
    return -1;
}

std::int32_t ProgTextIDFromVariant(const TVariant& AValue)
{
    // No number gives -1 already; a number near the limit must not wrap.
    const std::int32_t id = VariantToTextID(AValue);
    // A negative number, including a genuine -1, is also rejected, so every result below 0 means
    // no ID.
    return id < 0 || id > std::numeric_limits<std::int32_t>::max() - ProgTextBase ? -1 : id + ProgTextBase;
}

void WriteWindowBounds(TDocINI& ADocument, const TWindowBounds& ABounds)
{
    // These keys and the section are the ones ReadWindowBounds reads back.
    ADocument.WriteBool(WindowSizeSection, "maximized", ABounds.Maximized);
    ADocument.WriteInteger(WindowSizeSection, "top", ABounds.Top);
    ADocument.WriteInteger(WindowSizeSection, "left", ABounds.Left);
    ADocument.WriteInteger(WindowSizeSection, "width", ABounds.Width);
    ADocument.WriteInteger(WindowSizeSection, "height", ABounds.Height);
}

TWindowBounds ReadWindowBounds(const TDocINI& ADocument, const TWindowBounds& ACurrent, TScreenSize AScreen)
{
    TWindowBounds bounds = ACurrent;
    // A maximised window returns at once, keeping the other fields of ACurrent.
    if (ADocument.ReadBool(WindowSizeSection, "maximized", false)) {
        bounds.Maximized = true;
        return bounds;
    }
    std::int32_t value = 0;
    // 64-bit sums: a stored value near the integer limit must not wrap.
    if (ADocument.TryReadInteger(WindowSizeSection, "top", value) && value >= 0 &&
        std::int64_t{value} + 50 < AScreen.Height)
        bounds.Top = value;
    if (ADocument.TryReadInteger(WindowSizeSection, "left", value) && value >= 0 &&
        std::int64_t{value} + 50 < AScreen.Width)
        bounds.Left = value;
    // Width and height are not checked against the screen here; callers can test them with
    // IsTooBigForScreen.
    if (ADocument.TryReadInteger(WindowSizeSection, "width", value))
        bounds.Width = value;
    if (ADocument.TryReadInteger(WindowSizeSection, "height", value))
        bounds.Height = value;
    return bounds;
}

bool IsTooBigForScreen(std::int32_t AWidth, std::int32_t AHeight, TScreenSize AScreen)
{
    // With screen width 1920, width 1870 already counts as too big, since 1920 < 1920 fails.
    return !(std::int64_t{AHeight} + 50 < AScreen.Height && std::int64_t{AWidth} + 50 < AScreen.Width);
}
