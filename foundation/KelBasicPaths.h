// KelBasicPaths: taking paths apart and shortening them for display. Pure
// text rules on Linux paths: "/" is the only delimiter, the "drive part" of a
// path is its leading "/" (empty for a relative path). Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// --- Extensions and names -----------------------------------------------
// The text after the last "." when no "/" follows it; "archive.tar.gz" gives
// "gz", ".config" gives "config", "name." and "/dir.x/file" give "".
std::string ExtractFileExtNoDot(std::string_view AFileName);
// Extensions compared without dots and in ASCII lower case; a name whose only
// dot is its first character has no extension.
bool HasFileExt(std::string_view AFileName, std::string_view AExtension);
bool HasFileExt2(std::string_view AFileName, std::string_view AExtension1, std::string_view AExtension2);
std::string ExtractFileNameNoExt(std::string_view APath);
bool SplitNameAndExt(std::string_view AFileName, std::string& AName, std::string& AExt);
// Splits at the last "/" (the name speaks of the other delimiter; callers use it by that name).
bool SplitAtLastBackslash(std::string_view APath, std::string& AFolder, std::string& AName);
bool SplitPathNameExt(std::string_view APath, std::string& AFolder, std::string& AName, std::string& AExt);

// --- Folders of a path -----------------------------------------------------
// Level 0 is the drive part ("/" for an absolute path), 1 the first folder;
// -1 the folder that holds the last element. "" when out of range.
std::string GetFolderNameByLevel(std::string_view APath, std::int32_t ALevel);
std::string GetPathFromLevel(std::string_view APath, std::int32_t ALevel);
// Number of "/" minus 1, at least 0: "/a/b/file" has depth 2.
std::int32_t GetFolderDepth(std::string_view APath);
// At most AMaxLength characters: leading folders give way to "...", then the
// middle of the text. Always terminates.
std::string ShortenPath(std::string_view APath, std::int32_t AMaxLength);
void DropFirstFolder(std::string& AText);

// --- Paths the user typed ---------------------------------------------------
// A relative path joined to the working folder, its "." and empty parts
// dropped and its ".." parts taken back as a shell does; an absolute path and
// "" stay as they are. The working folder is the process's (getcwd).
std::string AbsolutePathFromWorkingFolder(std::string_view APath);

// --- The program's own place --------------------------------------------
// The program folder ends in ".zip/" (case ignored): started from inside an
// archive that a file manager opened (gvfs archive mounts look like that).
bool IsRunningFromZip();

// --- Short paths -----------------------------------------------------------
// Linux has no 8.3 names: the short path is the path itself.
std::string GetShortPath(std::string_view APath);
// The path itself when it exists, else "".
std::string GetShortPathByAPI(std::string_view APath);
// The 8.3-like form made by rule from each part of the path.
std::string BuildShortPath(std::string_view APath);
