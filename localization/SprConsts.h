// SprConsts: the languages, their numbers and codes, and the language switch
// that refills SprTable: fixed texts, the English general texts, the chosen
// language's texts over them, the texts derived by rule, then the program's
// hook for IDs 770 and up.
//
// GUI thread only, like SprTable itself.
#pragma once

#include "localization/SprResGlobal.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// The languages in the order the settings dialog offers them. The ordinals
// are not the language numbers; LanguageToNumber converts.
enum TLanguages : std::int32_t {
    langEN = 0,
    langDE,
    langDA,
    langES,
    langFR,
    langIT,
    langNL,
    langPL,
    langPTBR,
    langRU,
    langSR,
    langJA,
    langZHSIMP,
};
constexpr std::int32_t LanguageCount = 13;

// A set of TLanguages (the languages a program offers). Values outside the
// enumeration are never members.
class TLanguageSet {
public:
    constexpr TLanguageSet() = default;
    constexpr TLanguageSet(std::initializer_list<TLanguages> ALanguages)
    {
        for (TLanguages l : ALanguages)
            Include(l);
    }
    constexpr bool Contains(TLanguages ALanguage) const
    {
        return IsValid(ALanguage) && (FBits & Bit(ALanguage)) != 0;
    }
    constexpr void Include(TLanguages ALanguage)
    {
        if (IsValid(ALanguage))
            FBits |= Bit(ALanguage);
    }
    constexpr void Exclude(TLanguages ALanguage)
    {
        if (IsValid(ALanguage))
            FBits &= ~Bit(ALanguage);
    }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool operator==(const TLanguageSet&) const = default;

private:
    static constexpr bool IsValid(TLanguages ALanguage)
    {
        return ALanguage >= 0 && ALanguage < LanguageCount;
    }
    static constexpr std::uint32_t Bit(TLanguages ALanguage)
    {
        return std::uint32_t{1} << static_cast<std::uint32_t>(ALanguage);
    }
    std::uint32_t FBits = 0;
};

// The OnLanguageChange events of objects: the new language number.
using TLanguageChangeNotification = std::function<void(std::int32_t ANewLanguage)>;

// Called at the end of every switch with the language number it received;
// empty at start. The program installs its own texts here at start-up.
using TLanguageChangeHook = void (*)(std::int32_t ANewLanguage);
extern TLanguageChangeHook LanguageChangeHook;

// Refills SprTable for a language number: 770 general texts, then the hook.
// Any number is accepted; those without a table (0, 11, anything unknown)
// give English, and the hook still receives the number as given.
void SwitchLanguage(std::int32_t ALanguageNumber);
// The general part of the switch into any table; no hook runs.
void FillGeneralTexts(TSprTable& ATable, std::int32_t ALanguageNumber);

// "EN", "DE", "DA", "PTBR", ... for the numbers 0 to 12; empty for others.
std::string GetLanguageCode(std::int32_t ALanguageNumber);
// "en", "de", ... ("pt" for 3, "zh" for 5); "xx" for unknown numbers.
std::string GetLanguageISOCode(std::int32_t ALanguageNumber, bool AUpperCase);
// The language number of a TLanguages value; -1 outside the enumeration.
std::int32_t LanguageToNumber(TLanguages ALanguage);
// The language's own name ("Deutsch", "Русский"), the same in every interface
// language; empty outside the enumeration.
std::string GetLanguageName(TLanguages ALanguage);

// Replaces the general table of a translated language (numbers 1 to 10 and
// 12); the switch uses the built-in tables until then. The table must outlive
// its use. Other numbers throw EUsageError: English is the base, not a
// translation.
void SetGeneralTranslation(std::int32_t ALanguageNumber, TSprTextTable ATable);
// The compiled-in general table of a language number: exactly the IDs that
// language writes, ascending. Empty for English, Serbian and unknown numbers.
TSprTextTable BuiltInGeneralTranslation(std::int32_t ALanguageNumber);
// Whether a language number can carry a translation table.
bool IsTranslatedLanguageNumber(std::int32_t ALanguageNumber);

// Builds a text from a pattern in which "{N}" stands for the text of ID N in
// ATable; everything else is copied. Derived texts are written this way.
std::string ComposeSprText(std::string_view APattern, const TSprTable& ATable = SprTable);
