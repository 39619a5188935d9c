/*
 * Reads and writes small settings files in two places: the program's folder, and a per-user folder
 * built from the freedesktop configuration home, a fixed maker folder and a sub-folder named by
 * the caller. Each entry point checks its names with IsValidName before building a path, so each
 * name stays a single path element; an invalid name gives false or "". Values are read from
 * key=value lines through CfgValue. ReadCfgValue and LoadFromFolders try one place and fall back
 * to the other. DeleteUserSettingsFolder removes a whole sub-folder tree through RemoveTreeAt.
 */
#include "foundation/KelConfig.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "foundation/KelErrors.h"
#include "foundation/KelProgramFolder.h"
#include "foundation/KelTextFiles.h"
#include "platform/PlatformUserFolders.h"

namespace {

constexpr std::string_view kMakerFolder = "Pelgrave Works";
// Beyond this nesting depth, RemoveTreeAt stops with false instead of recursing further.
constexpr int kMaxTreeDepth = 256;

// A sub-folder or file name must stay one name inside its folder: not empty,
// not "." or "..", no "/" and no control character (NUL, line breaks...).
bool IsValidName(std::string_view AName)
{
    if (AName.empty() || AName == "." || AName == "..")
        return false;
    for (const char c : AName) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// The freedesktop per-user configuration folder, without a trailing "/".
std::string ConfigHome()
{
    const std::string config = PlatformXdgConfigHome();
    // Neither $HOME nor a passwd entry: the home is taken to be "/".
    return config.empty() ? std::string("/.config") : config;
}

bool WriteText7Bit(const std::string& APath, std::string_view AText)
{
    // Only EFileWriteError is turned into false; any other exception from WriteTextFile reaches
    // the caller.
    try {
        return WriteTextFile(AText, APath, 0, false, false);
    } catch (const EFileWriteError&) {
        return false;
    }
}

// Example: for the text "Width=800\nHeight=600" and the key "Height", the result is "600". The key
// must match exactly, blanks and case included, and the first matching line wins. A missing key
// and an empty value both give "".
std::string CfgValue(std::string_view AText, std::string_view AKey)
{
    if (AText.empty())
        return {};
    const std::string prefix = std::string(AKey) + "=";
    TStrArray lines;
    SplitTextFileLines(lines, AText);
    for (const auto& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return {};
}

// Removes AName inside the folder AParent and, for a folder, everything in
// it. Symbolic links are removed as links.
bool RemoveTreeAt(int AParent, const char* AName, int ADepth)
{
    struct stat st {};
    // The link itself is examined, not its target. A name that is already gone counts as removed.
    if (::fstatat(AParent, AName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(AParent, AName, 0) == 0 || errno == ENOENT;
    if (ADepth > kMaxTreeDepth)
        return false;
    // O_NOFOLLOW makes the open fail, rather than enter a link's target, if the entry has become a
    // link since the stat.
    const int handle = ::openat(AParent, AName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return false;
    DIR* dir = ::fdopendir(handle);
    if (!dir) {
        ::close(handle);
        return false;
    }
    // All names are gathered before anything is removed, so readdir never walks a folder while its
    // entries are being deleted.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    bool ok = true;
    for (const auto& name : names)
        ok = RemoveTreeAt(::dirfd(dir), name.c_str(), ADepth + 1) && ok;
    ::closedir(dir);
    if (!ok)
        return false;
    return ::unlinkat(AParent, AName, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

} // namespace

std::string GetUserSettingsFolder(std::string_view ASubFolder)
{
    return ConfigHome() + "/" + std::string(kMakerFolder) + "/" + std::string(ASubFolder) + "/";
}

bool SaveTextToUserFolder(std::string_view ASubFolder, std::string_view AFileName, std::string_view AText)
{
    if (!IsValidName(ASubFolder) || !IsValidName(AFileName))
        return false;
    return WriteText7Bit(GetUserSettingsFolder(ASubFolder) + std::string(AFileName), AText);
}

bool SaveTextToProgramFolder(std::string_view AFileName, std::string_view AText)
{
    // Empty text is refused here, unlike in SaveTextToUserFolder.
    if (!IsValidName(AFileName) || AText.empty())
        return false;
    return WriteText7Bit(GetProgramFolder() + std::string(AFileName), AText);
}

std::string LoadTextFromUserFolder(std::string_view ASubFolder, std::string_view AFileName)
{
    if (!IsValidName(ASubFolder) || !IsValidName(AFileName))
        return {};
    // Reading is capped at kMaxSettingsFileBytes for both folders.
    return ReadTextFileWithinLimit(GetUserSettingsFolder(ASubFolder) + std::string(AFileName), kMaxSettingsFileBytes);
}

std::string LoadTextFromProgramFolder(std::string_view AFileName)
{
    if (!IsValidName(AFileName))
        return {};
    return ReadTextFileWithinLimit(GetProgramFolder() + std::string(AFileName), kMaxSettingsFileBytes);
}

bool DeleteUserSettingsFolder(std::string_view ASubFolder)
{
    if (!IsValidName(ASubFolder))
        return false;
    std::string folder = GetUserSettingsFolder(ASubFolder);
    // The trailing "/" is removed so that the last path element names the sub-folder itself for
    // fstatat and unlinkat.
    folder.pop_back();
    // The result is ignored; success is judged only by whether the path still exists afterwards.
    RemoveTreeAt(AT_FDCWD, folder.c_str(), 0);
    struct stat st {};
    // True only when lstat reports the path as missing. Any other lstat error, or a surviving
    // entry, gives false.
    return ::lstat(folder.c_str(), &st) != 0 && errno == ENOENT;
}

std::string ReadCfgValueFromUserFolder(std::string_view ASubFolder, std::string_view AFileName,
                                       std::string_view AKey)
{
    // An empty key would match every line that starts with "=", so it is refused here.
    if (AKey.empty())
        return {};
    return CfgValue(LoadTextFromUserFolder(ASubFolder, AFileName), AKey);
}

std::string ReadCfgValueFromProgramFolder(std::string_view AFileName, std::string_view AKey)
{
    if (AKey.empty())
        return {};
    return CfgValue(LoadTextFromProgramFolder(AFileName), AKey);
}

std::string ReadCfgValue(std::string_view ASubFolder, std::string_view AFileName, std::string_view AKey,
                         bool AProgramFolderFirst)
{
    std::string value = AProgramFolderFirst ? ReadCfgValueFromProgramFolder(AFileName, AKey)
                                            : ReadCfgValueFromUserFolder(ASubFolder, AFileName, AKey);
    // A key that is present but empty looks the same as a missing one, so the other place is read
    // in that case too.
    if (value.empty())
        value = AProgramFolderFirst ? ReadCfgValueFromUserFolder(ASubFolder, AFileName, AKey)
                                    : ReadCfgValueFromProgramFolder(AFileName, AKey);
    return value;
}

// --- TConfigSaver ------------------------------------------------------------

bool TConfigSaver::SaveToUserFolder(std::string_view AFileName, std::string_view ASubFolder) const
{
    if (!IsValidName(ASubFolder) || !IsValidName(AFileName))
        return false;
    return SaveToFile(GetUserSettingsFolder(ASubFolder) + std::string(AFileName));
}

bool TConfigSaver::SaveToProgramFolder(std::string_view AFileName) const
{
    if (!IsValidName(AFileName))
        return false;
    return SaveToFile(GetProgramFolder() + std::string(AFileName));
}

bool TConfigSaver::LoadFromUserFolder(std::string_view AFileName, std::string_view ASubFolder)
{
    if (!IsValidName(ASubFolder) || !IsValidName(AFileName))
        return false;
    return LoadFromFile(GetUserSettingsFolder(ASubFolder) + std::string(AFileName));
}

bool TConfigSaver::LoadFromProgramFolder(std::string_view AFileName)
{
    if (!IsValidName(AFileName))
        return false;
    return LoadFromFile(GetProgramFolder() + std::string(AFileName));
}

bool TConfigSaver::LoadFromFolders(std::string_view AFileName, std::string_view ASubFolder,
                                   bool AProgramFolderFirst)
{
    // Short-circuit evaluation: the second place is loaded only when loading from the first
    // returns false.
    if (AProgramFolderFirst)
        return LoadFromProgramFolder(AFileName) || LoadFromUserFolder(AFileName, ASubFolder);
    return LoadFromUserFolder(AFileName, ASubFolder) || LoadFromProgramFolder(AFileName);
}
