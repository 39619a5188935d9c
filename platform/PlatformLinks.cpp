/*
 * Resolves symbolic links and canonical paths, also for paths of PATH_MAX and longer, and reads
 * extended attributes. PlatformRealPath uses realpath(3) where it can and otherwise falls back to
 * LongRealPath, which walks name by name below an O_PATH descriptor. PlatformFollowLinkChain
 * follows links one step at a time with readlink, stopping at a link MayFollowLink refuses or
 * after kMaxLinks links. PlatformGetUserAttribute reads an attribute by path, or for a long path
 * through a descriptor opened relative to its folders; TDescriptor closes each descriptor opened
 * on the way.
 */
#include "platform/PlatformLinks.h"

#include "platform/PlatformPathAt.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Links followed on one path before it counts as a loop, as the system counts.
constexpr int kMaxLinks = 40;

// A descriptor closed with its scope.
class TDescriptor {
public:
    explicit TDescriptor(int AHandle = -1) : FHandle(AHandle) {}
    ~TDescriptor() { Reset(-1); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FHandle; }
    // Closes the held descriptor before taking the new one; a negative AHandle from a failed open
    // leaves it empty, which callers then see through Get.
    void Reset(int AHandle)
    {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = AHandle;
    }

private:
    int FHandle;
};

// Starts with 256 bytes and doubles while readlinkat fills the buffer completely, since a full
// buffer may hold a cut target: a 300-byte target gives 256 first, then 300 of 512 ends the loop.
// An error gives an empty string, which callers treat as failure.
std::string ReadLinkAt(int ADir, const char* AName)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(ADir, AName, target.data(), target.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Links of the user's own and of the folder's owner are followed; another
// user's in a sticky folder everyone may write to is not (EACCES).
bool MayFollowLink(const std::string& ALink, const struct stat& ALinkStat, int& AErrorCode)
{
    // Only a sticky folder that everyone may write to restricts links, and then only those whose
    // owner is neither the effective user nor the folder's owner.
    if (ALinkStat.st_uid == ::geteuid())
        return true;
    struct stat folder {};
    if (::stat(PlatformFolderOf(ALink).c_str(), &folder) != 0) {
        AErrorCode = errno;
        return false;
    }
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH) || folder.st_uid == ALinkStat.st_uid)
        return true;
    AErrorCode = EACCES;
    return false;
}

// realpath(3) for an absolute path too long for it, resolved name by name
// below an open folder, so that the cost stays linear in the length.
std::string LongRealPath(const std::string& APath)
{
    std::string resolved = "/";
    const auto append = [&resolved](const std::string& AName) {
        if (resolved.size() > 1)
            resolved += '/';
        resolved += AName;
    };
    TDescriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // The names still to resolve, without the leading "/"; a link's target is put in front of what
    // remains, and pos starts over at 0.
    std::string pending = APath.substr(1);
    std::size_t pos = 0;
    int links = 0;
    while (pos < pending.size()) {
        if (folder.Get() < 0)
            return {};
        std::size_t end = pending.find('/', pos);
        if (end == std::string::npos)
            end = pending.size();
        const std::string name = pending.substr(pos, end - pos);
        pos = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            // The folder so far holds no links: its parent is the one above.
            const std::size_t cut = resolved.rfind('/');
            // Cuts the last name: "/a/b" becomes "/a", and "/a" or "/" becomes "/".
            resolved.resize(cut == 0 ? 1 : cut);
            folder.Reset(::openat(folder.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            continue;
        }
        struct stat st {};
        if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return {};
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks)
                return {};
            const std::string target = ReadLinkAt(folder.Get(), name.c_str());
            if (target.empty())
                return {};
            // For "/a/l/b" with l pointing to "x/y", pending becomes "x/y/b" while resolved stays
            // "/a" and folder stays open on it, so a relative target is resolved from the link's
            // folder; an absolute target also resets both to the root.
            pending = pos < pending.size() ? target + "/" + pending.substr(pos) : target;
            pos = 0;
            if (target.front() == '/') {
                resolved = "/";
                folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            }
            continue;
        }
        // Anything but a folder may only be the last name; a file with names after it fails.
        if (!S_ISDIR(st.st_mode)) {
            if (pos < pending.size())
                return {};
            append(name);
            return resolved;
        }
        append(name);
        folder.Reset(::openat(folder.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    // Empty when the last openat failed.
    return folder.Get() >= 0 ? resolved : std::string();
}

} // namespace

std::string PlatformFolderOf(const std::string& APath)
{
    const auto slash = APath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return APath.substr(0, slash);
}

std::string PlatformRealPath(const std::string& APath)
{
    if (APath.empty())
        return {};
    // realpath cannot take a path this long; only an absolute one can be walked from the root, so
    // a relative one gives an empty result.
    if (APath.size() >= PATH_MAX)
        return APath.front() == '/' ? LongRealPath(APath) : std::string();
    if (char* resolved = ::realpath(APath.c_str(), nullptr)) {
        std::string real(resolved);
        std::free(resolved);
        return real;
    }
    // Links can make the canonical path longer than the one asked for.
    return errno == ENAMETOOLONG && APath.front() == '/' ? LongRealPath(APath) : std::string();
}

bool PlatformIsSymlink(const std::string& APath)
{
    struct stat st {};
    return PlatformStatAt(AT_FDCWD, APath, st, false) && S_ISLNK(st.st_mode);
}

std::string PlatformSymlinkTarget(const std::string& APath)
{
    if (!PlatformIsSymlink(APath))
        return {};
    // The target with every link resolved, as PlatformRealPath gives it, not the text stored in
    // the link.
    return PlatformRealPath(APath);
}

TPlatformLinkChain PlatformFollowLinkChain(const std::string& APath)
{
    TPlatformLinkChain chain;
    chain.End = APath;
    for (;; ++chain.Followed) {
        struct stat link {};
        // A failing lstat means the end is missing: EndError is set while Error stays 0.
        if (::lstat(chain.End.c_str(), &link) != 0) {
            chain.EndError = errno;
            return chain;
        }
        if (!S_ISLNK(link.st_mode))
            return chain;
        if (!MayFollowLink(chain.End, link, chain.Error))
            return chain;
        // Checked after a link is found, so 40 links are followed and the 41st gives ELOOP.
        if (chain.Followed == kMaxLinks) {
            chain.Error = ELOOP;
            return chain;
        }
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(chain.End.c_str(), buffer, sizeof buffer);
        if (length < 0) {
            chain.Error = errno;
            return chain;
        }
        // A full buffer may hold a cut target, so it counts as too long.
        if (static_cast<std::size_t>(length) == sizeof buffer) {
            chain.Error = ENAMETOOLONG;
            return chain;
        }
        if (length == 0) {
            // Some file systems (FUSE, old NFS) can hand back an empty link.
            chain.Error = ENOENT;
            return chain;
        }
        const std::string next(buffer, static_cast<std::size_t>(length));
        const std::size_t slash = chain.End.rfind('/');
        // A relative target counts from the link's folder: "/a/b/l" holding "c" gives "/a/b/c"; a
        // bare name without "/" becomes the target as it is.
        chain.End = next.front() == '/' || slash == std::string::npos ? next : chain.End.substr(0, slash + 1) + next;
    }
}

bool PlatformLinkChainEnd(const std::string& APath, std::string& AEnd)
{
    const TPlatformLinkChain chain = PlatformFollowLinkChain(APath);
    AEnd = chain.End;
    // Only Error counts, not EndError, so a chain that ends at a missing file still gives true
    // with that end.
    return chain.Error == 0;
}

bool PlatformGetUserAttribute(const std::string& APath, const std::string& AName, std::string& AValue,
                              std::size_t AMaxSize)
{
    // AMaxSize caps the value; getxattr fails (ERANGE) for a larger one, giving false.
    std::string buffer(AMaxSize, '\0');
    ssize_t got = -1;
    if (APath.size() < PATH_MAX) {
        got = ::getxattr(APath.c_str(), AName.c_str(), buffer.data(), buffer.size());
    } else {
        // No call takes a longer name: the file itself is opened, relative
        // to its folders, and only when it is a file or a folder.
        const TPlatformPathAt at(AT_FDCWD, APath);
        struct stat st {};
        // fstatat with flag 0 follows links; only files and folders are opened, and O_NONBLOCK
        // with O_NOCTTY keeps the open from waiting or taking a terminal.
        if (!at.Valid() || ::fstatat(at.Dir(), at.Rest(), &st, 0) != 0 ||
            !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
            return false;
        const TDescriptor file(::openat(at.Dir(), at.Rest(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (file.Get() < 0)
            return false;
        got = ::fgetxattr(file.Get(), AName.c_str(), buffer.data(), buffer.size());
    }
    if (got < 0)
        return false;
    buffer.resize(std::size_t(got));
    AValue = std::move(buffer);
    return true;
}
