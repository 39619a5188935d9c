// ProgSprConsts: the program's own texts, IDs 770 to 950 of SprTable (main
// window actions, output options, storage formats, column groups, the export
// check's messages, the info dialog's help page, the picture size messages,
// those of a print job the print server may print unconfirmed, that of a
// canceled save and that of a print job the server printed as far as it got
// it).
//
// SetProgramTexts runs as SwitchLanguage's hook, so the program's texts always
// follow the general ones. GUI thread only.
#pragma once

#include "localization/SprResGlobal.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The hook: grows SprTable to 951 texts and fills IDs 770 to 950 for the
// language number the switch received (English for numbers without a table).
void SetProgramTexts(std::int32_t ALanguageNumber);

// Whether a text is what a text ID reads in one of the languages (general and
// program texts as the switch and SetProgramTexts write them); the empty text
// never is. Tells a default text the program wrote from one the user typed.
// The languages' tables are built aside on the first question (SprTable and
// the hook are not touched) and kept for the object's life: make one per
// load or switch.
class TSprTextsOfAllLanguages {
public:
    bool IsTextOf(std::int32_t AID, std::string_view AText);

private:
    std::vector<TSprTable> FTables;
};

// Installs SetProgramTexts as LanguageChangeHook. Called once at start-up,
// before the first SwitchLanguage.
void InstallProgramTexts();

// Replaces the program table of a translated language (numbers 1 to 10 and
// 12); the hook uses the built-in tables until then. The table must outlive
// its use. Other numbers throw EUsageError.
void SetProgramTranslation(std::int32_t ALanguageNumber, TSprTextTable ATable);
// The compiled-in program table of a language number (IDs 770 to 838 and 941
// to 950 that the language writes, ascending); empty where there is none.
TSprTextTable BuiltInProgramTranslation(std::int32_t ALanguageNumber);
