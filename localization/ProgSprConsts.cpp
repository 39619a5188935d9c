/*
 * Fills the program's text IDs, from ProgTextBase up, of a text table for one language number.
 * InstallProgramTexts stores SetProgramTexts as LanguageChangeHook, so each SwitchLanguage first
 * refills the general texts and then calls SetProgramTexts to refill the program part of SprTable.
 * FillProgramTexts writes in a fixed order: fixed texts, then English, then the language's table
 * from ProgramTranslations, then texts composed from what is already there. ProgramTranslations is
 * shared state that SetProgramTranslation replaces. TSprTextsOfAllLanguages runs the same general
 * and program fills into private tables to recognise a text in any language.
 */
#include "localization/ProgSprConsts.h"

#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"
#include "localization/SprConsts.h"

#include <algorithm>
#include <array>

namespace {

// The base of every language: FillProgramTexts writes it before the translation, so an ID a
// translation does not list keeps this English text.
constexpr TSprText kEnglishProgramTexts[] = {
#include "localization/ProgSprConstsEnglish.inc"
};

// The same in every language.
constexpr TSprText kFixedProgramTexts[] = {
    {916, "HTML"},
    {917, "CSV"},
    {918, "FPS"},
    {919, "MD5"},
    {920, "CRC32"},
    {921, "CRC32B"},
    {922, "SHA1"},
    {923, "SHA224"},
    {924, "SHA256"},
    {925, "SHA384"},
    {926, "SHA512"},
    {927, "BOM"},
};

// "{N}" is the current text of ID N (see ComposeSprText). These come after the
// language's program table because some refer to program texts (787, 919...).
constexpr TSprText kDerivedProgramTexts[] = {
    {839, "{162} {468}"},
    {840, "{162} {181}"},
    {841, "{162} {488}"},
    {842, "{162} HTML"},
    {843, "{162} CSV"},
    {844, "{162} {484}"},
    {845, "{164} {468}"},
    {846, "{164} {488}"},
    {847, "{164} HTML"},
    {848, "{164} CSV"},
    {849, "{164} {484}"},
    {850, "{469} (TXT)"},
    {851, "{488} (BMP)"},
    {852, "{488} (PNG)"},
    {853, "{488} (JPG)"},
    {854, "Comma Separated Values (CSV)"},
    {855, "{477} (HTML)"},
    {856, "Excel {484} (XLSX)"},
    {857, "Open Document {484} (ODS)"},
    {858, "Data Interchange Format (DIF)"},
    {859, "{182}"},
    {860, "{87} - {257}"},
    {861, "{87} - {256}"},
    {862, "{87} - {258}"},
    {863, "{588} - {592}"},
    {864, "{588} - {593}"},
    {865, "{588} - {594}"},
    {866, "{588} - {595}"},
    {867, "{588} - {596}"},
    {868, "{588} - {393}"},
    {869, "{588} - {597}"},
    {870, "{588} - {598}"},
    {871, "{588} - {599}"},
    {872, "{588} - {600}"},
    {873, "{588} - {601}"},
    {874, "{604} - {533}"},
    {875, "{604} - {534}"},
    {876, "{604} - {535}"},
    {877, "{604} - {596}"},
    {878, "{604} - {606}"},
    {879, "{489} - {533}"},
    {880, "{489} - {534}"},
    {881, "{489} - {535}"},
    {882, "{489} - {541}"},
    {883, "{489} - {543}"},
    {884, "{489} - {544}"},
    {885, "{489} - {545}"},
    {886, "{468} - {234}"},
    {887, "{468} - {927}"},
    {888, "{468} - {234} + BOM"},
    {889, "{468} - {100}"},
    {890, "{468} - {104}"},
    {891, "{468} - {323}"},
    {892, "{468} - {326}"},
    {893, "{482} - {607}"},
    {894, "{482} - {593}"},
    {895, "{482} - {527}"},
    {896, "{10} {300}"},
    {897, "{199} {300}"},
    {898, "{239} {300}"},
    {899, "{240} {300}"},
    {900, "{787} - {533}"},
    {901, "{787} - {534}"},
    {902, "{787} - {535}"},
    {903, "{787} - {596}"},
    {904, "{261} - {266}"},
    {905, "{261} - {264}"},
    {906, "{261} - {271}"},
    {907, "{261} - {475}"},
    {910, "{298} ({323}):"},
    {911, "{242}:"},
    {912, "{533} ({489}/{605})"},
    {913, "{534} ({489}/{605})"},
    {914, "{535} ({489}/{605})"},
    {915, "{596} ({588}/{605})"},
    {928, "{542} - Dots per Inch (dpi)"},
    {929, "{542} - {488}"},
    {930, "{542} - Dots per Centimeter (dpc)"},
    {931, "{192} - Inch (in)"},
    {932, "{192} - {396} (cm)"},
    {933, "{280} - {919}"},
    {934, "{280} - {920}"},
    {935, "{280} - {921}"},
    {936, "{280} - {922}"},
    {937, "{280} - {923}"},
    {938, "{280} - {924}"},
    {939, "{280} - {925}"},
    {940, "{280} - {926}"},
};

// Upper-case forms of "Yes" and "No".
constexpr TSprText kUpperCaseProgramTexts[] = {
    {908, "{146}"},
    {909, "{147}"},
};

// The built-in translations of the program's texts, each listing exactly the
// IDs that language writes.
constexpr TSprText kGermanProgramTexts[] = {
#include "localization/ProgSprConstsGerman.inc"
};

constexpr TSprText kDanishProgramTexts[] = {
#include "localization/ProgSprConstsDanish.inc"
};

constexpr TSprText kBrazilianPortugueseProgramTexts[] = {
#include "localization/ProgSprConstsBrazilianPortuguese.inc"
};

constexpr TSprText kSpanishProgramTexts[] = {
#include "localization/ProgSprConstsSpanish.inc"
};

constexpr TSprText kSimplifiedChineseProgramTexts[] = {
#include "localization/ProgSprConstsSimplifiedChinese.inc"
};

constexpr TSprText kFrenchProgramTexts[] = {
#include "localization/ProgSprConstsFrench.inc"
};

constexpr TSprText kRussianProgramTexts[] = {
#include "localization/ProgSprConstsRussian.inc"
};

constexpr TSprText kDutchProgramTexts[] = {
#include "localization/ProgSprConstsDutch.inc"
};

constexpr TSprText kItalianProgramTexts[] = {
#include "localization/ProgSprConstsItalian.inc"
};

constexpr TSprText kJapaneseProgramTexts[] = {
#include "localization/ProgSprConstsJapanese.inc"
};

constexpr TSprText kPolishProgramTexts[] = {
#include "localization/ProgSprConstsPolish.inc"
};

// By language number; English (0) and Serbian (11) have none.
constexpr std::array<TSprTextTable, LanguageCount> kBuiltInProgramTranslations = {{
    {},
    kGermanProgramTexts,
    kDanishProgramTexts,
    kBrazilianPortugueseProgramTexts,
    kSpanishProgramTexts,
    kSimplifiedChineseProgramTexts,
    kFrenchProgramTexts,
    kRussianProgramTexts,
    kDutchProgramTexts,
    kItalianProgramTexts,
    kJapaneseProgramTexts,
    {},
    kPolishProgramTexts,
}};

// What the hook writes; tests may put other tables in.
std::array<TSprTextTable, LanguageCount> ProgramTranslations = kBuiltInProgramTranslations;

// Only IDs from ProgTextBase up to the table's current Count are written. A program table
// therefore never overwrites a general text, and an entry past the grown table is dropped.
void WriteProgramTexts(TSprTable& ATarget, TSprTextTable ATable)
{
    for (const TSprText& t : ATable)
        if (t.ID >= ProgTextBase && t.ID < ATarget.Count())
            ATarget.SetText(t.ID, t.Text);
}

// The program's texts of a language into a table whose general texts are in.
void FillProgramTexts(TSprTable& ATable, std::int32_t ALanguageNumber)
{
    // Fresh program entries; the general texts below 770 stay as the switch left them.
    ATable.SetLength(ProgTextBase);
    // After the shrink, this growth makes room for the program IDs. Without the shrink, an ID the
    // new language does not write could keep the previous language's text.
    ATable.SetLength(ProgTextBase + ProgTextCount);

    // Fixed texts go first and English second, so an ID listed in both would end up with its
    // English text; a translation then overrides either.
    WriteProgramTexts(ATable, kFixedProgramTexts);
    WriteProgramTexts(ATable, kEnglishProgramTexts);
    // This check also guards the array index. Numbers 0, 11 and anything out of range keep the
    // English texts, while the hook still received the number as given.
    if (IsTranslatedLanguageNumber(ALanguageNumber))
        WriteProgramTexts(ATable, ProgramTranslations[static_cast<std::size_t>(ALanguageNumber)]);

    // Composed only after the translation is in, so "{162} {468}" for ID 839 joins the current
    // language's texts 162 and 468, for example "A B" when they read "A" and "B". The array is
    // composed in order, so a pattern can only see another derived ID that comes earlier in it.
    for (const TSprText& d : kDerivedProgramTexts)
        ATable.SetText(d.ID, ComposeSprText(d.Text, ATable));
    // Composed last and then upper-cased, so 908 always follows whatever 146 reads in this
    // language.
    for (const TSprText& d : kUpperCaseProgramTexts)
        ATable.SetText(d.ID, Utf8UpperCase(ComposeSprText(d.Text, ATable)));
}

} // namespace

// Writes into the global SprTable. As the hook it runs after FillGeneralTexts, so any general ID a
// derived pattern refers to already holds the new language's text.
void SetProgramTexts(std::int32_t ALanguageNumber)
{
    FillProgramTexts(SprTable, ALanguageNumber);
}

// The first call builds one complete table per language number from 0 to 12, general texts before
// program texts as in a switch; later calls only compare. The tables reflect the translation
// tables in force at that first call, so replacements made afterwards are not seen by this object.
bool TSprTextsOfAllLanguages::IsTextOf(std::int32_t AID, std::string_view AText)
{
    if (FTables.empty()) {
        FTables.resize(LanguageCount);
        for (std::int32_t number = 0; number < LanguageCount; ++number) {
            TSprTable& table = FTables[static_cast<std::size_t>(number)];
            FillGeneralTexts(table, number);
            FillProgramTexts(table, number);
        }
    }
    // True if AText equals the text of AID in any language, not only the current one. For example,
    // a German default is still recognised after switching to English. An ID that a language left
    // empty never matches.
    return std::any_of(FTables.begin(), FTables.end(), [AID, AText](const TSprTable& ATable) {
        const std::string& text = ATable[AID];
        return !text.empty() && text == AText;
    });
}

void InstallProgramTexts()
{
    // Only stores the pointer; nothing is refilled until the next SwitchLanguage.
    LanguageChangeHook = &SetProgramTexts;
}

void SetProgramTranslation(std::int32_t ALanguageNumber, TSprTextTable ATable)
{
    // Rejects 0, 11 and out-of-range numbers, which also keeps the index below LanguageCount.
    if (!IsTranslatedLanguageNumber(ALanguageNumber))
        throw EUsageError("SPR-PROGRAM-TRANSLATION-NUMBER " + std::to_string(ALanguageNumber));
    // Takes effect at the next switch, or in a TSprTextsOfAllLanguages that builds its tables
    // afterwards.
    ProgramTranslations[static_cast<std::size_t>(ALanguageNumber)] = ATable;
}

TSprTextTable BuiltInProgramTranslation(std::int32_t ALanguageNumber)
{
    if (!IsTranslatedLanguageNumber(ALanguageNumber))
        return {};
    // Reads the compiled-in array, not ProgramTranslations, so the original table stays reachable
    // after SetProgramTranslation has replaced it.
    return kBuiltInProgramTranslations[static_cast<std::size_t>(ALanguageNumber)];
}
