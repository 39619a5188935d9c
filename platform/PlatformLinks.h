// Symbolic links and user extended attributes: the two plain OS facts the
// link and rating columns need. Stateless; any thread.
#pragma once

#include <string>

// The canonical path of APath (every link resolved, "." and ".." gone), as
// realpath(3) gives it, also for paths longer than PATH_MAX; empty when
// APath does not exist.
std::string PlatformRealPath(const std::string& APath);

// The folder APath names a file in: "." for a bare name, "/" for one at the root.
std::string PlatformFolderOf(const std::string& APath);

// True when APath itself is a symbolic link (not followed).
bool PlatformIsSymlink(const std::string& APath);

// The canonical path that a symbolic link resolves to, through every link of
// a chain; empty when APath is no link or the target is missing (dangling
// link, loop).
std::string PlatformSymlinkTarget(const std::string& APath);

// The chain of symbolic links APath names, followed by hand (realpath gives
// up on a link to nothing): a relative target counts from its link's folder.
// A link another user put in a sticky folder all may write to (as /tmp) is
// not followed, as the kernel's fs.protected_symlinks: a stranger would
// choose where the user's file goes. More than 40 links count as a loop.
struct TPlatformLinkChain {
    // Where the chain stopped: its end, or the link that could not be followed.
    std::string End;
    // Links followed.
    int Followed = 0;
    // Why a link could not be followed (errno: EACCES for a stranger's,
    // ELOOP, readlink's), 0 when End is the end.
    int Error = 0;
    // Why End could not be looked at (lstat's errno: ENOENT when nothing is
    // there), 0 when something is.
    int EndError = 0;
};
TPlatformLinkChain PlatformFollowLinkChain(const std::string& APath);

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
