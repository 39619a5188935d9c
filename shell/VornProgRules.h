// The program object's rules that need no window: version texts from the
// build date, the referrer suffix and web addresses, the start language,
// the text IDs of the option-page wrappers, and the window size against the
// screen. Plain functions, any thread (they read nothing global except the
// language codes of the localization unit).
#pragma once

#include "foundation/KelDocINI.h"
#include "localization/SprConsts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// The build date "YYYY/MM/DD" fixed when the build was configured
// (SOURCE_DATE_EPOCH when set, else the configure time, in UTC).
std::string BuildCompilationDate();

// --- Version texts from a compilation date --------------------------------
// Empty unless the date is longer than 5 characters; then its first four
// characters when they are a number, else its last four likewise.
std::string CompilationYearFromDate(std::string_view ADate);
// "2020/11/03" gives "20.11.3"; "03.11.2020" the same. Dates of 9 characters
// or fewer and dates of neither form come back unchanged.
std::string VersionFromDate(std::string_view ADate);
// The same two forms as six digits with leading zeros: "201103".
std::string VersionAsYYMMDDFromDate(std::string_view ADate);

// --- Web addresses ----------------------------------------------------------
// "&rf=" + the program code in lower case + the kind letter + "w" + the
// language's two-letter code + the six-digit version: "&rf=dvmwen201103".
std::string URLRefText(std::string_view AProgID, std::string_view AKind, std::int32_t ALanguage,
                       std::string_view AVersionAsYYMMDD);

// The program's four addresses: host and path without scheme.
struct TProgWebsites {
    std::string DE;
    std::string EN;
    std::string ES;
    std::string FR;
};
// Kind 1 the program's page, 2 help, 3 all functions, 4 questions and answers;
// the address of the language (German 1, Spanish 4, French 6, else English)
// with the page's suffix in that language.
std::string InfoURL(const TProgWebsites& AWebsites, std::int32_t ALanguage, std::int32_t AKind);
// The address a web entry opens: "&" removed (menus double it), the scheme
// put in front, a caption's " - label" cut off, the referrer appended to the
// maker's addresses (those holding "pelgrave") without an anchor, and a "/"
// put between a bare ".de" or ".com" host and the referrer.
std::string WebPageAddress(std::string_view AAddress, std::string_view AReferrer);

// --- Language ---------------------------------------------------------------
// The start language: the lang.cfg value when not empty, else the system's
// interface language ("pt_BR", "en-DE", "de_AT.UTF-8", "C"). The file's value
// must equal a language's code ("de", "ptbr", "zhsimp"); the system language
// must equal a language's two-letter code, Brazilian Portuguese also needs the
// region BR. Only offered languages count; the tests run in the order Danish,
// Brazilian Portuguese, Spanish, German, French, Chinese, Russian, Dutch,
// Italian, Japanese, Polish, Serbian, the last hit winning; no hit gives 0.
std::int32_t ChooseLanguageNumber(std::string_view ALangCfgValue, std::string_view ASystemLanguage,
                                  const TLanguageSet& ALanguages);

// --- Text IDs of the option-page wrappers ----------------------------------
// What a caller hands as a program text: a number of any kind, or something
// that is none (text, Boolean, nothing).
using TVariant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::uint64_t, double, std::string>;
// The integer value of a number (doubles rounded half to even, values beyond
// 32 bits give -1); -1 when the value is no number.
std::int32_t VariantToTextID(const TVariant& AValue);
// The UI text ID of a program text: the value + 770; -1 when it is no number.
std::int32_t ProgTextIDFromVariant(const TVariant& AValue);

// --- Window size ------------------------------------------------------------
struct TWindowBounds {
    bool Maximized = false;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};
struct TScreenSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

inline constexpr std::string_view WindowSizeSection = "windowsize";

// Writes "maximized", "top", "left", "width" and "height".
void WriteWindowBounds(TDocINI& ADocument, const TWindowBounds& ABounds);
// The bounds after loading: a stored maximised window keeps the other bounds
// as they were; otherwise top and left are taken only when they exist, are not
// negative and leave 50 pixels of the window on the screen, width and height
// whenever they exist.
TWindowBounds ReadWindowBounds(const TDocINI& ADocument, const TWindowBounds& ACurrent, TScreenSize AScreen);
// True unless the window leaves 50 pixels free both ways.
bool IsTooBigForScreen(std::int32_t AWidth, std::int32_t AHeight, TScreenSize AScreen);
