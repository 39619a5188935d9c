/*
 * Finds the user's home folder and the freedesktop base and user folders from the environment, the
 * passwd entry and the user-dirs.dirs file. PlatformXdgUserDir ties the steps together: it takes
 * the home and the config home, reads the file whole, hands its text to PlatformParseUserDirs and
 * falls back to the home folder when no valid entry is found. Every path passes through
 * StripTrailingSlashes, and relative values from the environment or the file are dropped, so
 * callers get absolute paths or "".
 */
#include "platform/PlatformUserFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

std::string StripTrailingSlashes(std::string APath)
{
    // Stops at one character so that "/" stays the root instead of becoming ""; "/home/u//"
    // becomes "/home/u".
    while (APath.size() > 1 && APath.back() == '/')
        APath.pop_back();
    return APath;
}

std::string_view TrimBlanks(std::string_view AText)
{
    while (!AText.empty() && (AText.front() == ' ' || AText.front() == '\t' || AText.front() == '\r'))
        AText.remove_prefix(1);
    while (!AText.empty() && (AText.back() == ' ' || AText.back() == '\t' || AText.back() == '\r'))
        AText.remove_suffix(1);
    return AText;
}

} // namespace

std::string PlatformHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return StripTrailingSlashes(home);
    // sysconf answers -1 when the system sets no limit, so a fixed buffer size is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buf(static_cast<std::size_t>(size));
    passwd pw{};
    passwd* result = nullptr;
    // A missing entry returns zero with result left null, so both are checked before pw_dir is
    // used.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return StripTrailingSlashes(result->pw_dir);
    return std::string();
}

std::string PlatformParseUserDirs(std::string_view AText, std::string_view AName, std::string_view AHome)
{
    const std::string key = "XDG_" + std::string(AName) + "_DIR";
    std::string found;
    std::size_t start = 0;
    // The test is <= so that a last line without a newline is still read; an empty text yields one
    // empty line and nothing else.
    while (start <= AText.size()) {
        std::size_t end = AText.find('\n', start);
        if (end == std::string_view::npos)
            end = AText.size();
        std::string_view line = TrimBlanks(AText.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || TrimBlanks(line.substr(0, eq)) != key)
            continue;
        std::string_view value = TrimBlanks(line.substr(eq + 1));
        // Only a value in double quotes counts; an unquoted one is skipped, not taken as it
        // stands.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        std::string path;
        // Backslash escapes the next character, as the file's writer does.
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            path += value[i];
        }
        // "$HOME" is replaced only as a whole first component: with AHome "/home/u",
        // "$HOME/Pictures" gives "/home/u/Pictures", while "$HOMEX" is not absolute and is
        // skipped.
        if (path.rfind("$HOME", 0) == 0 && (path.size() == 5 || path[5] == '/'))
            path = std::string(AHome) + path.substr(5);
        else if (path.empty() || path.front() != '/')
            continue;
        // The loop goes on after a match, so when a key appears twice the last valid line wins.
        found = StripTrailingSlashes(path);
    }
    return found;
}

namespace {

std::string XdgHome(const char* AVariable, std::string_view ADefault)
{
    const char* value = std::getenv(AVariable);
    // An empty or relative value falls through to the default under the home folder, which is ""
    // when no home is known.
    if (value && *value == '/')
        return StripTrailingSlashes(value);
    const std::string home = PlatformHomeFolder();
    return home.empty() ? std::string() : home + std::string(ADefault);
}

std::vector<std::string> XdgDirs(const char* AVariable, std::vector<std::string> ADefault)
{
    std::vector<std::string> dirs;
    if (const char* value = std::getenv(AVariable)) {
        std::string_view rest(value);
        // Empty and relative items are skipped: "/a::b:/c/" gives "/a" and "/c".
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view item = rest.substr(0, colon);
            if (!item.empty() && item.front() == '/')
                dirs.push_back(StripTrailingSlashes(std::string(item)));
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    // The defaults apply only when no item survived, which includes an unset variable.
    return dirs.empty() ? ADefault : dirs;
}

} // namespace

std::string PlatformXdgConfigHome()
{
    return XdgHome("XDG_CONFIG_HOME", "/.config");
}

std::string PlatformXdgDataHome()
{
    return XdgHome("XDG_DATA_HOME", "/.local/share");
}

std::vector<std::string> PlatformXdgConfigDirs()
{
    return XdgDirs("XDG_CONFIG_DIRS", {"/etc/xdg"});
}

std::vector<std::string> PlatformXdgDataDirs()
{
    return XdgDirs("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

std::string PlatformXdgUserDir(std::string_view AName)
{
    const std::string home = PlatformHomeFolder();
    const std::string config = PlatformXdgConfigHome();
    if (!config.empty()) {
        // Read whole in binary mode; a missing or unreadable file leads straight to the fallback
        // below.
        std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            const std::string dir = PlatformParseUserDirs(text.str(), AName, home);
            if (!dir.empty())
                return dir;
        }
    }
    if (home.empty())
        return std::string();
    return AName == "DESKTOP" ? home + "/Desktop" : home;
}
