// Settings files and folders: the per-user settings folder, small text files
// and ".cfg" key=value files in it or in the program folder, and
// TConfigSaver, the settings document handed to every load and save handler.
//
// Per-user folder: $XDG_CONFIG_HOME (default ~/.config) / "Pelgrave Works" /
// <sub-folder> /. Sub-folder and file names are single names: empty names,
// "." and "..", and names holding "/" or a control character are refused
// (as an unwritable folder fails: false, or the empty text), so nothing
// outside the maker's folder or the program folder is written, read or
// deleted.
//
// The savers give true only when their own write succeeded. Stateless; the
// environment is read on every call.
#pragma once

#include <string>
#include <string_view>

#include "foundation/KelDocINI.h"

// The per-user settings folder with a trailing "/"; not created.
std::string GetUserSettingsFolder(std::string_view ASubFolder);

// Text files are written 7-bit (every character beyond ASCII becomes "?"),
// without a mark; missing folders are created. False when a name is refused
// or the write fails (the old file then stays as it was).
bool SaveTextToUserFolder(std::string_view ASubFolder, std::string_view AFileName, std::string_view AText);
bool SaveTextToProgramFolder(std::string_view AFileName, std::string_view AText);
// The file's text with its code page detected; empty when a name is refused
// or the file is missing. Read as settings files are: a file larger than
// kMaxSettingsFileBytes raises EFileTooLargeError, one that is there but
// cannot be read (also a folder in its place) an EFileError with the reason.
std::string LoadTextFromUserFolder(std::string_view ASubFolder, std::string_view AFileName);
std::string LoadTextFromProgramFolder(std::string_view AFileName);

// Removes the per-user settings folder with everything in it; symbolic links
// inside are removed, never followed. True when the folder is gone afterwards
// (also when it never existed); false for a refused sub-folder name or when
// something could not be removed.
bool DeleteUserSettingsFolder(std::string_view ASubFolder);

// The value of the first line that begins with AKey + "=" (case-sensitive,
// nothing trimmed); empty when a name or the key is empty, the file is
// missing, or no line has the key. A file that cannot be read raises, as
// LoadTextFromUserFolder does.
std::string ReadCfgValueFromUserFolder(std::string_view ASubFolder, std::string_view AFileName,
                                       std::string_view AKey);
std::string ReadCfgValueFromProgramFolder(std::string_view AFileName, std::string_view AKey);
// Both places, the one named by AProgramFolderFirst first; an empty value
// counts as not found.
std::string ReadCfgValue(std::string_view ASubFolder, std::string_view AFileName, std::string_view AKey,
                         bool AProgramFolderFirst);

// The settings document of one load or save run. Its creator owns it; GUI thread.
class TConfigSaver : public TDocINI {
public:
    TConfigSaver() = default;
    ~TConfigSaver() override = default;

    bool SaveToUserFolder(std::string_view AFileName, std::string_view ASubFolder) const;
    bool SaveToProgramFolder(std::string_view AFileName) const;
    bool LoadFromUserFolder(std::string_view AFileName, std::string_view ASubFolder);
    bool LoadFromProgramFolder(std::string_view AFileName);
    bool LoadFromFolders(std::string_view AFileName, std::string_view ASubFolder, bool AProgramFolderFirst);
};
