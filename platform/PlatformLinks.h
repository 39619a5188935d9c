// Symbolic links and user extended attributes: the two plain OS facts the
// link and rating columns need. Stateless; any thread.
#pragma once

#include <string>

// The canonical path of APath (every link resolved, "." and ".." gone), as
// realpath(3) gives it, also for paths longer than PATH_MAX; empty when
// APath does not exist.
std::string PlatformRealPath(const std::string& APath);

// True when APath itself is a symbolic link (not followed).
bool PlatformIsSymlink(const std::string& APath);

// The canonical path that a symbolic link resolves to, through every link of
// a chain; empty when APath is no link or the target is missing (dangling
// link, loop).
std::string PlatformSymlinkTarget(const std::string& APath);

// Where a write to APath lands: the end of the chain of symbolic links
// that APath names (a relative target counts from its link's folder), which
// need not exist; APath itself when it is no link. False for a loop, a link
// that cannot be read, or a link another user put in a sticky folder all
// may write to (writers do not follow it either).
bool PlatformLinkChainEnd(const std::string& APath, std::string& AEnd);

// The value of the extended attribute AName ("user.<name>") of the file
// (links followed), at most AMaxSize bytes. False when the file has no such
// attribute, the file system keeps none, or the value is longer.
bool PlatformGetUserAttribute(const std::string& APath, const std::string& AName, std::string& AValue,
                              std::size_t AMaxSize = 256);
