/*
 * Owns the language switch and the language lookups. FillGeneralTexts resets a table to
 * GeneralTextCount empty texts, then writes fixed texts, English, the chosen language's table from
 * GeneralTranslations, derived texts and language captions, in that order. SwitchLanguage runs
 * this on SprTable and then calls LanguageChangeHook with the same number, so the program's texts
 * are refilled after the general ones they refer to. Language numbers index kLanguageInfos, while
 * TLanguages ordinals index kLanguageEntries, which maps each ordinal to its number.
 */
#include "localization/SprConsts.h"

#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"

#include <array>

// Stays null until InstallProgramTexts runs; a switch before that fills only the general texts.
TLanguageChangeHook LanguageChangeHook = nullptr;

namespace {

// Codes of one language, one entry per language number.
struct TLanguageInfo {
    std::string_view Code;
    std::string_view ISOCode;
};

// Indexed by language number.
constexpr std::array<TLanguageInfo, LanguageCount> kLanguageInfos = {{
    {"EN", "en"},
    {"DE", "de"},
    {"DA", "da"},
    {"PTBR", "pt"},
    {"ES", "es"},
    {"ZHSIMP", "zh"},
    {"FR", "fr"},
    {"RU", "ru"},
    {"NL", "nl"},
    {"IT", "it"},
    {"JA", "ja"},
    {"SR", "sr"},
    {"PL", "pl"},
}};

// Maps a dialog ordinal to its language number. For example, langES (ordinal 3) is number 4, and
// langPTBR (ordinal 8) is number 3.
struct TLanguageEntry {
    std::int32_t Number;
    std::string_view Name;
};

// Indexed by TLanguages ordinal.
constexpr std::array<TLanguageEntry, LanguageCount> kLanguageEntries = {{
    {0, "English"},
    {1, "Deutsch"},
    {2, "Dansk"},
    {4, "Español"},
    {6, "Français"},
    {9, "Italiano"},
    {8, "Nederlands"},
    {12, "Polski"},
    {3, "Português do Brasil"},
    {7, "Русский"},
    {11, "Српски"},
    {10, "日本語"},
    {5, "简体中文"},
}};

// The base of every language: an ID a translation does not list keeps this text.
constexpr TSprText kEnglishGeneralTexts[] = {
#include "localization/SprConstsEnglish.inc"
};

// The same in every language.
constexpr TSprText kFixedGeneralTexts[] = {
    {752, "Deutsch"},
    {753, "Ελληνικά"},
    {754, "English"},
    {755, "Español"},
    {756, "Français"},
    {757, "Русский"},
    {764, "URL-Encode (ab cd → ab%20cd)"},
    {765, "URL-Decode (ab%20cd → ab cd)"},
};

// Built from the table once the language's own texts are in, so they follow it.
constexpr TSprText kDerivedGeneralTexts[] = {
    {339, "{327} (Abc)"},
    {340, "{328} (Abc)"},
    {341, "{329} (ABC)"},
    {342, "{330} (abc)"},
    {343, "{331} (ABC)"},
    {344, "{332} (abc)"},
    {345, "{335} (aBc)"},
    {397, "{317} (0-9)"},
    {398, "{358} (A-Z)"},
    {399, "{359} (a-z)"},
    {400, "{360} (ÄÁÅ...)"},
    {401, "{361} (äáå...)"},
    {402, "{362} (А-Я)"},
    {403, "{363} (а-я)"},
    {404, "{364} (Α-Ω)"},
    {405, "{365} (α-ω)"},
    {433, "{432}..."},
};

// Language captions: the fixed native name, with the interface language's
// word for it in parentheses unless the two are the same.
struct TLanguageCaption {
    // The ID the caption is written to.
    std::int32_t ID;
    // A fixed text holding the language's own name.
    std::int32_t NativeID;
    // The interface language's word for that language.
    std::int32_t WordID;
};
// For example, 758 joins 752 and 373. When both read "Deutsch" the caption is just "Deutsch";
// otherwise it is "Deutsch (word)".
constexpr TLanguageCaption kLanguageCaptions[] = {
    {758, 752, 373},
    {759, 753, 369},
    {760, 754, 372},
    {761, 755, 375},
    {762, 756, 374},
    {763, 757, 376},
};

// The built-in translations: each lists exactly the IDs that language writes;
// every other ID keeps its English text.
constexpr TSprText kGermanGeneralTexts[] = {
#include "localization/SprConstsGerman.inc"
};

constexpr TSprText kDanishGeneralTexts[] = {
#include "localization/SprConstsDanish.inc"
};

constexpr TSprText kBrazilianPortugueseGeneralTexts[] = {
#include "localization/SprConstsBrazilianPortuguese.inc"
};

constexpr TSprText kSpanishGeneralTexts[] = {
#include "localization/SprConstsSpanish.inc"
};

constexpr TSprText kSimplifiedChineseGeneralTexts[] = {
#include "localization/SprConstsSimplifiedChinese.inc"
};

constexpr TSprText kFrenchGeneralTexts[] = {
#include "localization/SprConstsFrench.inc"
};

constexpr TSprText kRussianGeneralTexts[] = {
#include "localization/SprConstsRussian.inc"
};

constexpr TSprText kDutchGeneralTexts[] = {
#include "localization/SprConstsDutch.inc"
};

constexpr TSprText kItalianGeneralTexts[] = {
#include "localization/SprConstsItalian.inc"
};

constexpr TSprText kJapaneseGeneralTexts[] = {
#include "localization/SprConstsJapanese.inc"
};

constexpr TSprText kPolishGeneralTexts[] = {
#include "localization/SprConstsPolish.inc"
};

// By language number; English (0) and Serbian (11) have none.
constexpr std::array<TSprTextTable, LanguageCount> kBuiltInGeneralTranslations = {{
    {},
    kGermanGeneralTexts,
    kDanishGeneralTexts,
    kBrazilianPortugueseGeneralTexts,
    kSpanishGeneralTexts,
    kSimplifiedChineseGeneralTexts,
    kFrenchGeneralTexts,
    kRussianGeneralTexts,
    kDutchGeneralTexts,
    kItalianGeneralTexts,
    kJapaneseGeneralTexts,
    {},
    kPolishGeneralTexts,
}};

// What the switch writes; tests may put other tables in.
std::array<TSprTextTable, LanguageCount> GeneralTranslations = kBuiltInGeneralTranslations;

// Serves both language numbers and TLanguages ordinals, since both run from 0 to LanguageCount -
// 1.
bool IsLanguageNumber(std::int32_t ANumber)
{
    return ANumber >= 0 && ANumber < LanguageCount;
}

// Entries with a negative ID or one at or past Count are dropped, so a table can never grow
// SprTable.
void WriteTexts(TSprTable& ATarget, TSprTextTable ATable)
{
    for (const TSprText& t : ATable)
        if (t.ID >= 0 && t.ID < ATarget.Count())
            ATarget.SetText(t.ID, t.Text);
}

} // namespace

// Excludes 0 (English, the base) and 11 (Serbian), which matches the empty slots of the
// translation arrays.
bool IsTranslatedLanguageNumber(std::int32_t ALanguageNumber)
{
    return ALanguageNumber >= 1 && ALanguageNumber < LanguageCount && ALanguageNumber != 11;
}

void SetGeneralTranslation(std::int32_t ALanguageNumber, TSprTextTable ATable)
{
    if (!IsTranslatedLanguageNumber(ALanguageNumber))
        throw EUsageError("SPR-TRANSLATION-NUMBER " + std::to_string(ALanguageNumber));
    // Takes effect at the next SwitchLanguage.
    GeneralTranslations[static_cast<std::size_t>(ALanguageNumber)] = ATable;
}

TSprTextTable BuiltInGeneralTranslation(std::int32_t ALanguageNumber)
{
    if (!IsTranslatedLanguageNumber(ALanguageNumber))
        return {};
    // Reads the compiled-in array, so the original table stays reachable after a replacement.
    return kBuiltInGeneralTranslations[static_cast<std::size_t>(ALanguageNumber)];
}

// Scans left to right. At a '{' that has a closing '}' with one to six decimal digits between
// them, it appends ATable[id] and jumps past the '}'. Any other character, including a '{' that
// does not start a reference, is copied and scanning resumes at the next character. For example,
// "{162} HTML" gives close 4, digits 3, id 162, then copies " HTML" one character at a time. "{}",
// "{x}" and a '{' without a closing '}' are kept literally.
std::string ComposeSprText(std::string_view APattern, const TSprTable& ATable)
{
    std::string result;
    std::size_t pos = 0;
    while (pos < APattern.size()) {
        const std::size_t close =
            APattern[pos] == '{' ? APattern.find('}', pos) : std::string_view::npos;
        const std::size_t digits = close == std::string_view::npos ? 0 : close - pos - 1;
        std::int32_t id = 0;
        // The six-digit cap keeps id at most 999999, well inside std::int32_t.
        bool isRef = digits >= 1 && digits <= 6;
        for (std::size_t i = pos + 1; isRef && i < close; ++i) {
            isRef = APattern[i] >= '0' && APattern[i] <= '9';
            id = id * 10 + (APattern[i] - '0');
        }
        if (isRef) {
            result += ATable[id];
            pos = close + 1;
        } else {
            // Copying a single character means a literal '{' (as in "{{12}") is kept, and the scan
            // retries at the next position, where "{12}" still resolves.
            result += APattern[pos++];
        }
    }
    return result;
}

void FillGeneralTexts(TSprTable& ATable, std::int32_t ALanguageNumber)
{
    // Start from empty texts so nothing of the previous language survives.
    ATable.SetLength(0);
    // Shrinking to 0 and growing back leaves every entry empty before the fill, so no text of the
    // previous language survives.
    ATable.SetLength(GeneralTextCount);

    // Fixed texts go first, so English or a translation would override an ID listed in both.
    WriteTexts(ATable, kFixedGeneralTexts);
    WriteTexts(ATable, kEnglishGeneralTexts);
    if (IsTranslatedLanguageNumber(ALanguageNumber))
        WriteTexts(ATable, GeneralTranslations[static_cast<std::size_t>(ALanguageNumber)]);

    // Composed after the translation, so 433 becomes the current language's 432 followed by "...".
    for (const TSprText& d : kDerivedGeneralTexts)
        ATable.SetText(d.ID, ComposeSprText(d.Text, ATable));
    // Runs last, so both the native name and the interface word are already final.
    for (const TLanguageCaption& c : kLanguageCaptions) {
        const std::string& native = ATable[c.NativeID];
        const std::string& word = ATable[c.WordID];
        ATable.SetText(c.ID, native == word ? native : native + " (" + word + ")");
    }
}

// General texts come first so that the hook's derived program texts see the new language's general
// IDs.
void SwitchLanguage(std::int32_t ALanguageNumber)
{
    FillGeneralTexts(SprTable, ALanguageNumber);
    if (LanguageChangeHook)
        LanguageChangeHook(ALanguageNumber);
}

// Out-of-range numbers give an empty code rather than indexing past the array.
std::string GetLanguageCode(std::int32_t ALanguageNumber)
{
    if (!IsLanguageNumber(ALanguageNumber))
        return {};
    return std::string(kLanguageInfos[static_cast<std::size_t>(ALanguageNumber)].Code);
}

// For example, number 3 gives "pt", or "PT" with AUpperCase; any unknown number gives "xx" or
// "XX".
std::string GetLanguageISOCode(std::int32_t ALanguageNumber, bool AUpperCase)
{
    const std::string_view code = IsLanguageNumber(ALanguageNumber)
        ? kLanguageInfos[static_cast<std::size_t>(ALanguageNumber)].ISOCode
        : std::string_view("xx");
    return AUpperCase ? Utf8UpperCase(code) : std::string(code);
}

// Ordinals share the range 0 to 12, so the language-number bounds check applies here as well.
std::int32_t LanguageToNumber(TLanguages ALanguage)
{
    if (!IsLanguageNumber(ALanguage))
        return -1;
    return kLanguageEntries[static_cast<std::size_t>(ALanguage)].Number;
}

// Indexed by the same ordinal as LanguageToNumber, so the name and the number always describe the
// same entry.
std::string GetLanguageName(TLanguages ALanguage)
{
    if (!IsLanguageNumber(ALanguage))
        return {};
    return std::string(kLanguageEntries[static_cast<std::size_t>(ALanguage)].Name);
}
