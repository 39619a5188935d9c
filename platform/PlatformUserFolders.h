// The user's folders by freedesktop conventions: home, and the XDG user
// folders (desktop ...) from $XDG_CONFIG_HOME/user-dirs.dirs. Paths come
// without a trailing "/". Stateless; any thread (reads the environment).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// $HOME, else the home folder of the user's passwd entry; "" when neither.
std::string PlatformHomeFolder();

// The XDG base folders: the variable when it holds an absolute path, else the
// default ($HOME/.config, $HOME/.local/share). Relative entries are ignored.
std::string PlatformXdgConfigHome();
std::string PlatformXdgDataHome();
// The colon-separated lists in order of preference (defaults /etc/xdg and
// /usr/local/share, /usr/share); never empty.
std::vector<std::string> PlatformXdgConfigDirs();
std::vector<std::string> PlatformXdgDataDirs();

// The value of XDG_<AName>_DIR in user-dirs.dirs text ("$HOME/..." or an
// absolute path); "" when the key is missing or malformed.
std::string PlatformParseUserDirs(std::string_view AText, std::string_view AName, std::string_view AHome);

// An XDG user folder such as "DESKTOP"; falls back to $HOME/Desktop for the
// desktop and to $HOME for the others, as xdg-user-dir does.
std::string PlatformXdgUserDir(std::string_view AName);
