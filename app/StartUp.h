// What the program does at start-up before the main window exists: the
// format settings from the user's locale, Qt's own texts in the program's
// language. GUI thread.
#pragma once

#include <cstdint>

class QLocale;

// Separators, date and time patterns and the names of months and days follow
// the user's locale; the patterns are translated from Qt's letters.
void FillFormatSettingsFromSystem();
// The same from a given locale.
void FillFormatSettingsFromLocale(const QLocale& ALocale);

// Chains a language hook after the one installed (the program's texts): every
// language switch also switches Qt's own texts (file, print and message
// dialogs, standard buttons) to Qt's translation of that language, read from
// Qt's translations folder. Call once, after InstallProgramTexts.
void InstallQtTranslations();

// Loads Qt's translation of a language number; English and a language Qt
// has no translation for show Qt's English texts. Needs the application object.
void SwitchQtTranslations(std::int32_t ALanguageNumber);
