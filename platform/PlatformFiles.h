// Plain POSIX facts about files and folders: kinds, sizes, modes and times
// (birth time through statx where the file system keeps one), and folder
// listings that never open anything but folders, so FIFOs, sockets and
// devices cannot block a walk. Paths of any length, also beyond PATH_MAX
// (see PlatformPathAt.h). Stateless; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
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

// Test seam: called with the path of every PlatformGetFileInfo, so tests
// can count lookups. Set only while no other thread looks files up; empty
// switches it off.
void SetPlatformFileInfoHookForTest(std::function<void(const std::string& APath)> AHook);

struct TPlatformFolderEntry {
    std::string Name;
    TPlatformFileInfo Info;
};

// The entries of a folder without "." and "..", in the order the system
// gives them. The folder is read completely and closed before the result is
// returned, so recursive walks hold one descriptor at a time. False when the
// path is no folder or cannot be opened.
bool PlatformListFolder(const std::string& AFolder, std::vector<TPlatformFolderEntry>& AEntries);

// A folder held open, so that what lies below it is reached relative to it:
// a walk then costs one short lookup per entry however deep it goes, and
// reaches files whose full path is longer than one system call takes.
// Closed by the destructor; movable. One thread.
class TPlatformFolder {
public:
    TPlatformFolder() = default;
    ~TPlatformFolder() { Close(); }
    TPlatformFolder(TPlatformFolder&& AOther) noexcept : FHandle(AOther.FHandle) { AOther.FHandle = -1; }
    TPlatformFolder& operator=(TPlatformFolder&& AOther) noexcept;
    TPlatformFolder(const TPlatformFolder&) = delete;
    TPlatformFolder& operator=(const TPlatformFolder&) = delete;

    // APath, or ARelative (a name, or names joined by "/") below the open
    // folder AParent. False when it is no folder or cannot be opened; the
    // object is closed then.
    bool Open(const std::string& APath);
    bool Open(const TPlatformFolder& AParent, std::string_view ARelative);
    void Close();
    bool IsOpen() const { return FHandle >= 0; }
    // The entries as PlatformListFolder gives them, from the first.
    bool List(std::vector<TPlatformFolderEntry>& AEntries) const;
    // The facts of the folder itself.
    bool Info(TPlatformFileInfo& AInfo) const;

private:
    bool OpenAt(int ADir, std::string_view APath);
    int FHandle = -1;
};

// The folders of a depth-first walk, from its start down to the current
// one, each opened relative to the one above it: the walk costs one short
// lookup per folder however deep it goes, and reaches folders whose full
// path is longer than a system call takes. Only the last few stay open; a
// folder closed on the way down is opened again from the one below it
// through ".." when that still leads to it (not so behind a link), else by
// its path. One thread.
class TPlatformFolderChain {
public:
    // Empties the chain and makes APath (a folder with the facts AInfo) its
    // first folder.
    void Start(const std::string& APath, const TPlatformFileInfo& AInfo);
    // Makes the subfolder AName of the current folder (with the facts AInfo)
    // the current one, opened relative to its parent. It stays current, also
    // when it cannot be opened (List then fails), until Ascend.
    void Descend(std::string_view AName, const TPlatformFileInfo& AInfo);
    // The entries of the current folder; false when it could not be opened
    // or read.
    bool List(std::vector<TPlatformFolderEntry>& AEntries);
    // Makes the parent current again. AParentGoesOn: the walk may still
    // enter more of the parent's subfolders, so it is worth keeping open.
    void Ascend(bool AParentGoesOn);
    bool Empty() const { return FLinks.empty(); }
    // The current folder's path, ending in "/".
    const std::string& Path() const { return FPath; }

private:
    struct TLink {
        TPlatformFolder Folder;
        std::size_t PathLength = 0;
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
    };
    void Push(TLink&& ALink);
    std::vector<TLink> FLinks;
    // The open folders are FLinks[FFirstOpen] to the last (none when equal to the size).
    std::size_t FFirstOpen = 0;
    std::string FPath;
};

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
