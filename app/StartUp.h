// What the program does at start-up before the main window exists: the
// format settings from the user's locale and the paths named on the command
// line. GUI thread.
#pragma once

#include "foundation/KelBasic.h"

class TFileListView;

// Separators, date and time patterns and the names of months and days follow
// the user's locale; the patterns are translated from Qt's letters.
void FillFormatSettingsFromSystem();

// Adds the paths to the list in one run. A path that fails (a path list
// without read rights) is reported in the error box and the other paths are
// still added.
void AddCommandLinePaths(TFileListView& AList, const TStrArray& APaths);
