// What the program does at start-up before the main window exists: the
// format settings from the user's locale. GUI thread.
#pragma once

class QLocale;

// Separators, date and time patterns and the names of months and days follow
// the user's locale; the patterns are translated from Qt's letters.
void FillFormatSettingsFromSystem();
// The same from a given locale.
void FillFormatSettingsFromLocale(const QLocale& ALocale);
