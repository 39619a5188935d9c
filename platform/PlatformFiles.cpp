/*
 * Reads what a path or a folder's entries are without opening anything that could block, and walks
 * nested folders by descriptor. InfoAt asks statx relative to a folder descriptor and fills a
 * TPlatformFileInfo, describing a symlink by its target while marking it as a link. Path arguments
 * go through TPlatformPathAt, and lookups are made relative to its Dir and Rest. TPlatformFolder
 * owns one folder descriptor and lists it; TPlatformFolderChain keeps the descriptors of a walk's
 * nested folders, holding at most kChainOpenFolders open at its end and reopening the others by
 * path or through "..". User and group ids are turned into names, falling back to the number.
 */
#include "platform/PlatformFiles.h"

#include "platform/PlatformPathAt.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <vector>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Valid is set because only times statx reported reach here.
TPlatformTime FromStatx(const struct statx_timestamp& ATime)
{
    TPlatformTime t;
    t.Seconds = ATime.tv_sec;
    t.NanoSeconds = ATime.tv_nsec;
    t.Valid = true;
    return t;
}

void FillFromStatx(const struct statx& ASt, TPlatformFileInfo& AInfo)
{
    const unsigned mode = ASt.stx_mode;
    if (S_ISREG(mode))
        AInfo.Kind = pfkFile;
    else if (S_ISDIR(mode))
        AInfo.Kind = pfkFolder;
    else
        AInfo.Kind = pfkOther;
    // Size is kept only for regular files; a folder, device or FIFO gets 0.
    AInfo.Size = AInfo.Kind == pfkFile ? ASt.stx_size : 0;
    AInfo.Mode = mode;
    AInfo.Device = makedev(ASt.stx_dev_major, ASt.stx_dev_minor);
    AInfo.Inode = ASt.stx_ino;
    AInfo.Uid = ASt.stx_uid;
    AInfo.Gid = ASt.stx_gid;
    AInfo.ModifyTime = FromStatx(ASt.stx_mtime);
    AInfo.AccessTime = FromStatx(ASt.stx_atime);
    AInfo.ChangeTime = FromStatx(ASt.stx_ctime);
    // Birth time is only taken when the filesystem reported it in stx_mask; otherwise it keeps the
    // default InfoAt reset it to.
    if (ASt.stx_mask & STATX_BTIME)
        AInfo.BirthTime = FromStatx(ASt.stx_btime);
}

// statx never opens the file, so a FIFO or device cannot block here.
bool InfoAt(int ADirFd, const char* APath, TPlatformFileInfo& AInfo)
{
    AInfo = TPlatformFileInfo{};
    constexpr unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    struct statx st {};
    // The first statx does not follow a link, so a symlink is seen as one before its target is
    // asked for.
    if (::statx(ADirFd, APath, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, mask, &st) != 0)
        return false;
    if (!S_ISLNK(st.stx_mode)) {
        FillFromStatx(st, AInfo);
        return true;
    }
    // A link is described by its target, with IsSymlink set; the second statx follows it.
    AInfo.IsSymlink = true;
    struct statx target {};
    if (::statx(ADirFd, APath, AT_STATX_SYNC_AS_STAT, mask, &target) != 0) {
        AInfo.Kind = pfkOther; // dangling or looping link
        // True all the same, since the link itself exists; only IsSymlink and Kind are set.
        return true;
    }
    FillFromStatx(target, AInfo);
    return true;
}

} // namespace

namespace {

std::function<void(const std::string&)>& FileInfoHook()
{
    // Empty until a test sets it; PlatformGetFileInfo calls it with every path, even an empty one,
    // before looking.
    static std::function<void(const std::string&)> hook;
    return hook;
}

} // namespace

void SetPlatformFileInfoHookForTest(std::function<void(const std::string& APath)> AHook)
{
    FileInfoHook() = std::move(AHook);
}

bool PlatformGetFileInfo(const std::string& APath, TPlatformFileInfo& AInfo)
{
    if (FileInfoHook())
        FileInfoHook()(APath);
    AInfo = TPlatformFileInfo{};
    // An empty path fails before TPlatformPathAt sees it, with AInfo already reset.
    if (APath.empty())
        return false;
    const TPlatformPathAt at(AT_FDCWD, APath);
    return at.Valid() && InfoAt(at.Dir(), at.Rest(), AInfo);
}

namespace {

// O_DIRECTORY refuses anything but a folder before it could be opened;
// O_NONBLOCK makes sure nothing else could wait either.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

DIR* OpenFolderStream(const std::string& AFolder)
{
    if (AFolder.empty())
        return nullptr;
    const TPlatformPathAt at(AT_FDCWD, AFolder);
    const int fd = at.Valid() ? ::openat(at.Dir(), at.Rest(), kFolderFlags) : -1;
    if (fd < 0)
        return nullptr;
    // On success fdopendir owns fd and closedir later closes it, so fd is only closed here when
    // fdopendir fails.
    DIR* dir = ::fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
}

} // namespace

TPlatformFolder& TPlatformFolder::operator=(TPlatformFolder&& AOther) noexcept
{
    // A self-move is skipped so the folder does not close its own descriptor; the source gets -1
    // so its Close does nothing.
    if (this != &AOther) {
        Close();
        FHandle = AOther.FHandle;
        AOther.FHandle = -1;
    }
    return *this;
}

bool TPlatformFolder::OpenAt(int ADir, std::string_view APath)
{
    // The previous descriptor is closed first, so a failed open leaves the folder closed with
    // FHandle -1.
    Close();
    if (APath.empty())
        return false;
    const TPlatformPathAt at(ADir, APath);
    FHandle = at.Valid() ? ::openat(at.Dir(), at.Rest(), kFolderFlags) : -1;
    return FHandle >= 0;
}

bool TPlatformFolder::Open(const std::string& APath)
{
    return OpenAt(AT_FDCWD, APath);
}

bool TPlatformFolder::Open(const TPlatformFolder& AParent, std::string_view ARelative)
{
    // A closed parent closes this folder too, so it never keeps a descriptor from before.
    if (!AParent.IsOpen()) {
        Close();
        return false;
    }
    return OpenAt(AParent.FHandle, ARelative);
}

void TPlatformFolder::Close()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
}

bool TPlatformFolder::List(std::vector<TPlatformFolderEntry>& AEntries) const
{
    AEntries.clear();
    if (FHandle < 0)
        return false;
    // The stream gets a descriptor of its own; rewinding it starts from the
    // first entry however often the folder is listed.
    const int fd = ::dup(FHandle);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        // Skips "." and "..", which every folder lists.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        TPlatformFolderEntry entry;
        entry.Name = n;
        // Looked up by name relative to FHandle, not to the dup'd stream's descriptor.
        if (!InfoAt(FHandle, n, entry.Info))
            continue; // vanished while listing
        AEntries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return true;
}

bool TPlatformFolder::Info(TPlatformFileInfo& AInfo) const
{
    AInfo = TPlatformFileInfo{};
    // "." relative to the own descriptor describes this very folder, even if its path now leads
    // elsewhere.
    return FHandle >= 0 && InfoAt(FHandle, ".", AInfo);
}

namespace {

// Folders of a chain held open at once.
constexpr std::size_t kChainOpenFolders = 32;

} // namespace

void TPlatformFolderChain::Start(const std::string& APath, const TPlatformFileInfo& AInfo)
{
    FLinks.clear();
    FFirstOpen = 0;
    // The path always ends with "/" so Descend can append names: "/home" becomes "/home/",
    // PathLength 6. The first link is pushed even when it could not be opened.
    FPath = !APath.empty() && APath.back() == '/' ? APath : APath + "/";
    TLink link;
    link.Folder.Open(FPath);
    link.PathLength = FPath.size();
    link.Device = AInfo.Device;
    link.Inode = AInfo.Inode;
    Push(std::move(link));
}

void TPlatformFolderChain::Descend(std::string_view AName, const TPlatformFileInfo& AInfo)
{
    // Needs a link from Start. When Push's limit closed the parent, it is reopened by its path and
    // becomes the first open link.
    TLink& parent = FLinks.back();
    if (!parent.Folder.IsOpen()) {
        // Nothing above is open either: the parent again by its path.
        parent.Folder.Open(FPath.substr(0, parent.PathLength));
        FFirstOpen = FLinks.size() - 1;
    }
    TLink link;
    link.Folder.Open(parent.Folder, AName);
    FPath.append(AName).append("/");
    link.PathLength = FPath.size();
    link.Device = AInfo.Device;
    link.Inode = AInfo.Inode;
    Push(std::move(link));
}

void TPlatformFolderChain::Push(TLink&& ALink)
{
    // A folder that could not be opened is left again at once (its listing
    // fails), so the open ones stay a run at the end of the chain.
    const bool open = ALink.Folder.IsOpen();
    FLinks.push_back(std::move(ALink));
    // With 33 open links from FFirstOpen 0, link 0 is closed and FFirstOpen becomes 1.
    if (open && FLinks.size() - FFirstOpen > kChainOpenFolders)
        FLinks[FFirstOpen++].Folder.Close();
}

bool TPlatformFolderChain::List(std::vector<TPlatformFolderEntry>& AEntries)
{
    AEntries.clear();
    return !FLinks.empty() && FLinks.back().Folder.List(AEntries);
}

void TPlatformFolderChain::Ascend(bool AParentGoesOn)
{
    const std::size_t last = FLinks.size() - 1;
    // When the link being left is the only open one and its parent will be listed further, the
    // parent is reopened through "..", and taken only if its device and inode match those
    // recorded, so a folder moved or replaced meanwhile is not mistaken for it; otherwise Descend
    // reopens it by path.
    if (AParentGoesOn && last > 0 && FFirstOpen == last && FLinks[last].Folder.IsOpen()) {
        TLink& parent = FLinks[last - 1];
        TPlatformFolder up;
        TPlatformFileInfo info;
        if (up.Open(FLinks[last].Folder, "..") && up.Info(info) && info.Device == parent.Device &&
            info.Inode == parent.Inode) {
            parent.Folder = std::move(up);
            FFirstOpen = last - 1;
        }
    }
    FLinks.pop_back();
    // After the pop FFirstOpen may lie past the end, e.g. 3 with two links left, so it is clamped.
    FFirstOpen = std::min(FFirstOpen, FLinks.size());
    if (!FLinks.empty())
        FPath.resize(FLinks.back().PathLength);
}

bool PlatformListFolder(const std::string& AFolder, std::vector<TPlatformFolderEntry>& AEntries)
{
    AEntries.clear();
    TPlatformFolder folder;
    return folder.Open(AFolder) && folder.List(AEntries);
}

bool PlatformListFolderKinds(const std::string& AFolder, const TPlatformFolderKindVisitor& AVisit)
{
    DIR* dir = OpenFolderStream(AFolder);
    if (!dir)
        return false;
    // Closes the stream on every way out, also when AVisit throws.
    struct TCloser {
        DIR* Dir;
        ~TCloser() { ::closedir(Dir); }
    } closer{dir};
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        TPlatformFileKind kind = pfkOther;
        // d_type is trusted where the filesystem gives it; a link or an unknown type is resolved
        // with fstatat, which follows links.
        switch (e->d_type) {
        case DT_REG: kind = pfkFile; break;
        case DT_DIR: kind = pfkFolder; break;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat st {};
            if (::fstatat(::dirfd(dir), n, &st, 0) != 0) {
                // ENOENT while following may mean a dangling link: if the entry itself is also
                // gone it is skipped, else it counts as pfkOther, as does any other failure.
                if (errno == ENOENT && ::fstatat(::dirfd(dir), n, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // vanished while listing
                kind = pfkOther; // a dangling link
            } else {
                kind = S_ISREG(st.st_mode) ? pfkFile : S_ISDIR(st.st_mode) ? pfkFolder : pfkOther;
            }
            break;
        }
        default: break;
        }
        // A false from AVisit ends the listing early; the result is still true.
        if (!AVisit(std::string(n), kind))
            break;
    }
    return true;
}

std::string PlatformJoinPath(const std::string& AFolder, const std::string& AName)
{
    // "/tmp" and "a" give "/tmp/a", "/" and "a" give "/a", and an empty folder gives the name
    // alone.
    if (AFolder.empty())
        return AName;
    if (AFolder.back() == '/')
        return AFolder + AName;
    return AFolder + "/" + AName;
}

std::string PlatformUserName(std::uint32_t AUid)
{
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    // An unknown uid or a failed lookup gives the number as text, e.g. 1000 becomes "1000".
    if (::getpwuid_r(AUid, &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name)
        return result->pw_name;
    return std::to_string(AUid);
}

std::string PlatformGroupName(std::uint32_t AGid)
{
    std::vector<char> buf(16384);
    group gr{};
    group* result = nullptr;
    // As for users: an unknown gid comes back as its number in text.
    if (::getgrgid_r(AGid, &gr, buf.data(), buf.size(), &result) == 0 && result && result->gr_name)
        return result->gr_name;
    return std::to_string(AGid);
}
