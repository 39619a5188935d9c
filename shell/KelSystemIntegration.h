// System integration on the freedesktop: starting with the session (XDG
// autostart entries), launchers (desktop entries) and file associations
// (a MIME type, a handler entry and the default in mimeapps.list), and the
// administrator test. Free functions without state and without windows;
// every folder comes from the XDG variables when called. GUI thread (the
// association routines wait for the desktop's database tools).
//
// Autostart: the entry <name>.desktop in $XDG_CONFIG_HOME/autostart (current
// user, the folder is made when missing) or in <first of
// $XDG_CONFIG_DIRS>/autostart (all users). A shortcut in a startup folder is
// the same file, so the two views of it stay consistent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Shortcut folder kinds.
inline constexpr std::int32_t sfkDesktop = 0;
inline constexpr std::int32_t sfkStartup = 1;
inline constexpr std::int32_t sfkCommonDesktop = 2; // no freedesktop counterpart
inline constexpr std::int32_t sfkCommonStartup = 3;
inline constexpr std::int32_t sfkSendTo = 4; // no freedesktop counterpart
inline constexpr std::int32_t sfkGivenFolder = 5;

// The autostart folder of the current user or of all users ("" when none).
std::string AutostartFolder(bool AAllUsers);

// Writes (or with ADelete removes) the autostart entry AName for the
// program with the given parameters ("-tray"). Writing is true when the
// entry reads back as written; removing is true when no entry of that name
// is left (also when there was none). False when name or path is empty or
// the name cannot be a file name.
bool SetAutostartRegistry(std::string_view AName, std::string_view AProgramPath, std::string_view AParameters,
                          bool ADelete, bool AAllUsers);
// True when the entry AName exists, is not hidden and starts exactly this
// program; AParameters receives the rest of its command line.
bool ReadAutostartRegistry(std::string_view AName, std::string_view AProgramPath, bool AAllUsers,
                           std::string& AParameters);

// <folder of the kind>/<name>.desktop; "" for kinds without a folder here
// (2, 4), an unresolved folder, an empty given folder or a bad name.
std::string GetShortcutPath(std::string_view AName, std::int32_t AFolderKind, std::string_view AFolder);
// A launcher (Type=Application, Exec, Path = the program's folder), made
// executable so that file managers start it. Replaces an existing file.
// Only the user's startup folder is created when missing.
bool CreateShortcut(std::string_view AProgramPath, std::string_view AArguments, std::string_view AName,
                    std::string_view AFolder, std::int32_t AFolderKind);
bool ShortcutExists(std::string_view AName, std::int32_t AFolderKind, std::string_view AFolder);
// True when the file does not exist afterwards; false for kinds without a folder.
bool DeleteShortcut(std::string_view AName, std::int32_t AFolderKind, std::string_view AFolder);

struct TFileAssociationOptions {
    // Rebuild the user's MIME and desktop databases afterwards.
    bool NotifyShell = true;
    // An icon name or file for the handler entry; empty for none.
    std::string Icon;
    // The command's argument; "%1" (quoted or not) stands for the file.
    std::string CommandArgument = "\"%1\"";
};

// The extension in the form every routine uses: lower case, without the
// leading "."; "" when it cannot name files by a glob ("/", "*", "?", "[",
// control characters, invalid UTF-8, empty).
std::string NormalizeAssociationExtension(std::string_view AExtension);
// The type ID of a description: every blank removed, then every character
// that cannot be part of a file name or MIME type replaced by "_".
std::string AssociationTypeID(std::string_view ADescription);
// The MIME type files of the extension have: our own type for the extension
// when we defined one, else the one the shared MIME database knows ("" for
// none).
std::string AssociationMimeType(std::string_view AExtension);
// The default desktop entry (file ID) for a MIME type by the lookup order
// of the mimeapps.list files; "" when none is installed.
std::string DefaultDesktopEntryID(std::string_view AMimeType);

// Makes the program the default for files of the extension: the MIME type
// (our own application/x-<type ID> with the glob *.<ext> when the database
// knows none), the handler <type ID>.desktop in $XDG_DATA_HOME/applications
// and the default in $XDG_CONFIG_HOME/mimeapps.list.
bool AssociateFileExtension(std::string_view AExtension, std::string_view ATypeDescription,
                            std::string_view AProgramPath, const TFileAssociationOptions& AOptions);
// Removes this extension's default, its glob (kept while an earlier default
// of another program still needs the type) and, when no association uses it
// any more, the handler entry. False without changes when the extension's
// type has no default of the user's.
bool RemoveFileAssociation(std::string_view AExtension, bool ANotify);
// The program of the default handler of the extension's type; the NUL
// marker when there is none.
std::string GetAssociatedProgram(std::string_view AExtension);

// Rebuilds the user's MIME and desktop databases with update-mime-database
// and update-desktop-database (argument lists, never a shell); missing
// tools are skipped.
void NotifyFileAssociationChange();

// The process runs as root.
bool IsAdmin();
