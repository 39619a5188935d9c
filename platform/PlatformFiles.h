// Plain POSIX facts about files and folders: kinds, sizes, modes and times
// (birth time through statx where the file system keeps one), and folder
// listings that never open anything but folders, so FIFOs, sockets and
// devices cannot block a walk. Stateless; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

enum TPlatformFileKind : std::int32_t {
    pfkMissing = 0,
    pfkFile = 1,   // regular file
    pfkFolder = 2, // directory
    pfkOther = 3,  // FIFO, socket, device, dangling link
};

struct TPlatformTime {
    std::int64_t Seconds = 0; // since 1970-01-01 UTC
    std::uint32_t NanoSeconds = 0;
    bool Valid = false;
};

struct TPlatformFileInfo {
    TPlatformFileKind Kind = pfkMissing;
    // The path itself is a symbolic link; the other fields describe its target.
    bool IsSymlink = false;
    std::uint64_t Size = 0;
    std::uint32_t Mode = 0; // st_mode bits
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint32_t Uid = 0;
    std::uint32_t Gid = 0;
    TPlatformTime ModifyTime;
    TPlatformTime AccessTime;
    TPlatformTime ChangeTime;
    // Invalid where the file system keeps no birth time.
    TPlatformTime BirthTime;
};

// Follows symbolic links. False (Kind pfkMissing) when nothing is there; a
// dangling link gives true with Kind pfkOther.
bool PlatformGetFileInfo(const std::string& APath, TPlatformFileInfo& AInfo);

struct TPlatformFolderEntry {
    std::string Name;
    TPlatformFileInfo Info;
};

// The entries of a folder without "." and "..", in the order the system
// gives them. The folder is read completely and closed before the result is
// returned, so recursive walks hold one descriptor at a time. False when the
// path is no folder or cannot be opened.
bool PlatformListFolder(const std::string& AFolder, std::vector<TPlatformFolderEntry>& AEntries);

// The names of a folder's entries with their kinds (links followed), without
// "." and "..", in the order the system gives them. The kind comes from the
// listing itself where the file system reports one; only links and entries
// of unknown kind cost a stat. AVisit returns false to stop early. False when
// the path is no folder or cannot be opened.
using TPlatformFolderKindVisitor = std::function<bool(const std::string& AName, TPlatformFileKind AKind)>;
bool PlatformListFolderKinds(const std::string& AFolder, const TPlatformFolderKindVisitor& AVisit);

// Remembers the folders a walk has entered by (device, inode), so that a
// folder reached again through a symbolic link is skipped.
class TPlatformWalkGuard {
public:
    // True the first time a folder is seen.
    bool Enter(const TPlatformFileInfo& AFolder)
    {
        return FSeen.insert({AFolder.Device, AFolder.Inode}).second;
    }

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> FSeen;
};

// Names of a user and a group id; the number as text when there is no name.
std::string PlatformUserName(std::uint32_t AUid);
std::string PlatformGroupName(std::uint32_t AGid);

// Joins a folder and a name with exactly one "/".
std::string PlatformJoinPath(const std::string& AFolder, const std::string& AName);
