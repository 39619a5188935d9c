// Freedesktop desktop entries and mimeapps.list files: the one writer of
// every desktop entry the program makes (autostart entries, launchers, file
// handlers), the quoting of Exec values and their parsing, and the line
// editor that changes single keys of mimeapps.list without touching the rest.
// Plain C++, stateless; any thread.
#pragma once

#include "foundation/KelBasic.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Ordered key/value pairs of the [Desktop Entry] group, values unescaped.
using TDesktopEntryKeys = std::vector<std::pair<std::string, std::string>>;

// The string escapes of desktop-entry values: "\\", "\n", "\t", "\r", and
// "\s" for a leading or trailing blank. False (nothing appended) for text that cannot be
// a value: invalid UTF-8 or control characters other than the escaped ones.
bool EscapeDesktopEntryValue(std::string_view AValue, std::string& AEscaped);
std::string UnescapeDesktopEntryValue(std::string_view AValue);

// One Exec argument in double quotes: backslash before '"', '`', '$' and
// '\', "%%" for '%'. False for a line break, a control character other than
// tab or invalid UTF-8: such an argument cannot be written, so nothing is.
bool QuoteExecArgument(std::string_view AArgument, std::string& AQuoted);

// The Exec value (before the string escapes): the quoted program, then the
// arguments. Field codes ("%f", "%F", "%u", "%U") are written bare, other
// arguments are quoted when they hold a character the rules reserve.
bool BuildExecValue(std::string_view AProgram, const TStrArray& AArguments, std::string& AExec);

// Splits an Exec value (string escapes already undone) into its arguments:
// blanks separate, double quotes group with backslash escapes inside, "%%"
// is "%". False for an unterminated quote.
bool ParseExecValue(std::string_view AExec, TStrArray& AArguments);

// The text of a desktop entry with one [Desktop Entry] group; false when a
// value cannot be written (see EscapeDesktopEntryValue).
bool DesktopEntryText(const TDesktopEntryKeys& AKeys, std::string& AText);

// Writes the entry through a temporary file that replaces APath; the folder
// is created only with ACreateFolder. False when nothing could be written.
bool WriteDesktopEntryFile(const std::string& APath, const TDesktopEntryKeys& AKeys, bool ACreateFolder);

// The keys of the [Desktop Entry] group (unescaped, localized keys such as
// "Name[de]" kept as they are); false when there is no such group or the
// file cannot be read.
bool ParseDesktopEntryText(std::string_view AText, TDesktopEntryKeys& AKeys);
bool ReadDesktopEntryFile(const std::string& APath, TDesktopEntryKeys& AKeys);
std::string DesktopEntryValue(const TDesktopEntryKeys& AKeys, std::string_view AKey);

// The items of a ";"-separated list value (empty items dropped).
TStrArray SplitDesktopEntryList(std::string_view AValue);
std::string JoinDesktopEntryList(const TStrArray& AItems);

// mimeapps.list (and any key file of the same syntax): the list of a key in
// a group, and the text with that key replaced (an empty list removes the
// key; a missing group is appended). Every other line stays as it was.
TStrArray MimeAppsListItems(std::string_view AText, std::string_view AGroup, std::string_view AKey);
std::string SetMimeAppsListItems(std::string_view AText, std::string_view AGroup, std::string_view AKey,
                                 const TStrArray& AItems);
// Keys of a group that list AItem.
TStrArray MimeAppsListKeysNaming(std::string_view AText, std::string_view AGroup, std::string_view AItem);

// The shared MIME database's globs2 text: the type of the highest weight
// above AWeight whose glob is "*.<extension>" (the extension in lower case;
// case-sensitive globs must match it exactly). AWeight receives that weight;
// "" when no glob matches.
std::string GlobsMimeType(std::string_view AText, std::string_view AExtension, int& AWeight);
