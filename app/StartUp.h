// What the program does at start-up before the main window exists: the
// format settings from the user's locale. GUI thread.
#pragma once

// Separators, date and time patterns and the names of months and days follow
// the user's locale; the patterns are translated from Qt's letters.
void FillFormatSettingsFromSystem();
