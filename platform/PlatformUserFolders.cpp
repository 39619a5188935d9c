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
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buf(static_cast<std::size_t>(size));
    passwd pw{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return StripTrailingSlashes(result->pw_dir);
    return std::string();
}

std::string PlatformParseUserDirs(std::string_view AText, std::string_view AName, std::string_view AHome)
{
    const std::string key = "XDG_" + std::string(AName) + "_DIR";
    std::string found;
    std::size_t start = 0;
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
        if (path.rfind("$HOME", 0) == 0 && (path.size() == 5 || path[5] == '/'))
            path = std::string(AHome) + path.substr(5);
        else if (path.empty() || path.front() != '/')
            continue;
        found = StripTrailingSlashes(path);
    }
    return found;
}

std::string PlatformXdgUserDir(std::string_view AName)
{
    const std::string home = PlatformHomeFolder();
    std::string config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        config = xdg;
    else if (!home.empty())
        config = home + "/.config";
    if (!config.empty()) {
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
