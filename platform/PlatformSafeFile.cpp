#include "platform/PlatformSafeFile.h"

#include "platform/PlatformLinks.h"
#include "platform/PlatformPathAt.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <endian.h>
#include <fcntl.h>
#include <limits>
#include <linux/magic.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

TPlatformWriteCalls& Calls()
{
    static TPlatformWriteCalls calls;
    return calls;
}

int CallOpen(const char* APath, int AFlags, mode_t AMode)
{
    if (Calls().Open)
        return Calls().Open(APath, AFlags, AMode);
    return ::open(APath, AFlags, AMode);
}

ssize_t CallWrite(int AHandle, const void* AData, std::size_t ACount)
{
    if (Calls().Write)
        return Calls().Write(AHandle, AData, ACount);
    return ::write(AHandle, AData, ACount);
}

int CallSync(int AHandle)
{
    if (Calls().Sync)
        return Calls().Sync(AHandle);
    return ::fsync(AHandle);
}

int CallClose(int AHandle)
{
    if (Calls().Close)
        return Calls().Close(AHandle);
    return ::close(AHandle);
}

// The writer works relative to the folder it holds; a replaced call is
// handed the paths as that folder was named.
int CallOpenAt(int AFolder, const std::string& AName, const std::string& APath, int AFlags, mode_t AMode)
{
    if (Calls().Open)
        return Calls().Open(APath.c_str(), AFlags, AMode);
    return ::openat(AFolder, AName.c_str(), AFlags, AMode);
}

int CallRenameAt(int AFromFolder, const std::string& AFrom, int AToFolder, const std::string& ATo,
                 const std::string& AFromPath, const std::string& AToPath)
{
    if (Calls().Rename)
        return Calls().Rename(AFromPath.c_str(), AToPath.c_str());
    return ::renameat(AFromFolder, AFrom.c_str(), AToFolder, ATo.c_str());
}

TPlatformReadCalls& ReadCalls()
{
    static TPlatformReadCalls calls;
    return calls;
}

TPlatformFileResult Failed(TPlatformFileStatus AStatus, int AErrorCode)
{
    return TPlatformFileResult{AStatus, AErrorCode};
}

// The code for a name that is there but no regular file, as the writers
// report it too.
int NotRegularReason(mode_t AMode)
{
    return S_ISDIR(AMode) ? EISDIR : kPlatformNotRegularFile;
}

// Read steps: files are read in pieces of at most kReadChunk; a small file
// in one of at least kSmallStep.
constexpr std::size_t kReadChunk = std::size_t{1} << 20;
constexpr std::size_t kSmallStep = 4096;

// Up to ACount bytes of AHandle (of ASize bytes at open) from AOffset into
// AOut; ADone tells how many. 0, or the errno.
int ReadRange(int AHandle, std::uint64_t ASize, std::uint64_t AOffset, char* AOut, std::size_t ACount,
              std::size_t& ADone)
{
    ADone = 0;
    while (ADone < ACount) {
        if (AOffset + ADone > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            break;
        const ssize_t n = PlatformReadAt(AHandle, AOut + ADone, ACount - ADone, static_cast<off_t>(AOffset + ADone));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        ADone += static_cast<std::size_t>(n);
        // The end, or the end as far as the size at open knows: asking again
        // here would read into the middle of the buffer.
        if (n == 0 || AOffset + ADone >= ASize)
            break;
    }
    return 0;
}

thread_local TPlatformFileResult LastWriteFailure;

// Every public writer answers through here, so its failure is kept.
TPlatformFileResult Recorded(TPlatformFileResult AResult)
{
    if (AResult.Status != pfsOk)
        LastWriteFailure = AResult;
    return AResult;
}

// Creates AFolder and its missing parents; true when it is a folder
// afterwards, else false with errno (ENOTDIR for a file in its place).
bool MakeFolders(const std::string& AFolder)
{
    struct stat st {};
    if (::stat(AFolder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const auto slash = AFolder.find_last_not_of('/');
    if (slash == std::string::npos)
        return false;
    const std::string trimmed = AFolder.substr(0, slash + 1);
    const auto parentEnd = trimmed.rfind('/');
    if (parentEnd != std::string::npos && parentEnd > 0 && !MakeFolders(trimmed.substr(0, parentEnd)))
        return false;
    if (::mkdir(trimmed.c_str(), 0777) == 0)
        return true;
    return errno == EEXIST && ::stat(trimmed.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ADone, when given, counts the bytes written, also when it fails.
bool WriteAll(int AHandle, std::string_view AData, int& AErrorCode, std::size_t* ADone = nullptr)
{
    std::size_t scratch = 0;
    std::size_t& done = ADone != nullptr ? *ADone : scratch;
    done = 0;
    while (done < AData.size()) {
        const ssize_t n = CallWrite(AHandle, AData.data() + done, AData.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            AErrorCode = errno;
            return false;
        }
        if (n == 0) {
            AErrorCode = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes AData and closes AHandle in any case; false with the first error.
bool WriteAllAndClose(int AHandle, std::string_view AData, int& AErrorCode)
{
    bool ok = WriteAll(AHandle, AData, AErrorCode);
    if (CallClose(AHandle) != 0 && ok) {
        AErrorCode = errno;
        ok = false;
    }
    return ok;
}

// Temporary names have a fixed length, so that every legal target name (up
// to NAME_MAX bytes) can be saved: ".dorvane-" and six letters or digits.
constexpr char kTemporaryPrefix[] = ".dorvane-";

std::string FolderPartOf(const std::string& APath)
{
    const auto slash = APath.rfind('/');
    return slash == std::string::npos ? std::string() : APath.substr(0, slash + 1);
}

// The name in the target's folder.
std::string NameOf(const std::string& APath)
{
    const auto slash = APath.rfind('/');
    const std::string name = slash == std::string::npos ? APath : APath.substr(slash + 1);
    // A path ending in "/" names a folder.
    return name.empty() ? std::string(".") : name;
}

// A name for a work file beside the target.
std::string TemporaryName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t stamp = static_cast<std::uint64_t>(std::time(nullptr)) ^
                          (static_cast<std::uint64_t>(::getpid()) << 20) ^
                          (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    // Mixed so that neighbouring counts give unlike names.
    stamp ^= stamp >> 31;
    stamp *= 0xBF58476D1CE4E5B9ull;
    stamp ^= stamp >> 29;
    std::string name = kTemporaryPrefix;
    for (int i = 0; i < 6; ++i) {
        name += kLetters[stamp % 62];
        stamp /= 62;
    }
    return name;
}

// The file a write to APath lands in: the end of its chain of symbolic links,
// so that the link stays and the file it names is written (a stranger's link
// in a sticky folder is not followed). A link to nothing is written where it
// points, in a folder that must be there; a loop or a missing folder fails
// with errno's reason. A path that is no link is its own target.
bool ResolveTarget(const std::string& APath, std::string& ATarget, int& AErrorCode)
{
    const TPlatformLinkChain chain = PlatformFollowLinkChain(APath);
    ATarget = chain.End;
    if (chain.Error != 0) {
        AErrorCode = chain.Error;
        return false;
    }
    // Something there, or nothing at the path itself: the writer makes it
    // (or its folders).
    if (chain.EndError == 0 || chain.Followed == 0)
        return true;
    if (chain.EndError != ENOENT) {
        AErrorCode = chain.EndError;
        return false;
    }
    struct stat folder {};
    if (::stat(PlatformFolderOf(ATarget).c_str(), &folder) != 0) {
        AErrorCode = errno;
        return false;
    }
    if (!S_ISDIR(folder.st_mode)) {
        AErrorCode = ENOTDIR;
        return false;
    }
    return true;
}

// Where a replacing write lands, found once: the folder, held open so that
// every later step names the file relative to it, the name there, and the
// old file when there is one. Closes what it holds.
struct TTargetPlace {
    // The target with its links followed, for the seams.
    std::string Path;
    int Folder = -1;
    std::string Name;
    // The old file, or -1: open for writing when it has several names (it is
    // rewritten in place), else for reading, or as a handle of the name only
    // (O_PATH) when the saver may not read it.
    int Old = -1;
    bool InPlace = false;

    TTargetPlace() = default;
    TTargetPlace(const TTargetPlace&) = delete;
    TTargetPlace& operator=(const TTargetPlace&) = delete;
    ~TTargetPlace()
    {
        if (Old >= 0)
            ::close(Old);
        if (Folder >= 0)
            ::close(Folder);
    }
};

// The regular file AName in AFolder opened for writing, waiting until the
// holder of a lease on it lets go, as any writer of the file would. It is
// opened again through its handle of the name, once that showed a regular
// file: what is put at the name meanwhile is never waited for. -1 with
// AErrorCode otherwise (EWOULDBLOCK without /proc).
int OpenBreakingLease(int AFolder, const std::string& AName, int& AErrorCode)
{
    const int name = ::openat(AFolder, AName.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
    if (name < 0) {
        AErrorCode = errno;
        return -1;
    }
    struct stat st {};
    int handle = -1;
    if (::fstat(name, &st) != 0) {
        AErrorCode = errno;
    } else if (S_ISLNK(st.st_mode)) {
        AErrorCode = ELOOP;
    } else if (!S_ISREG(st.st_mode)) {
        AErrorCode = NotRegularReason(st.st_mode);
    } else {
        handle = ::open(("/proc/self/fd/" + std::to_string(name)).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        AErrorCode = handle >= 0 ? 0 : errno == ENOENT ? EWOULDBLOCK : errno;
    }
    ::close(name);
    return handle;
}

TPlatformFileResult OpenTarget(const std::string& APath, bool ACreateFolders, TTargetPlace& APlace)
{
    int reason = 0;
    if (!ResolveTarget(APath, APlace.Path, reason))
        return Failed(pfsOpenFailed, reason);
    const std::string folder = PlatformFolderOf(APlace.Path);
    if (ACreateFolders && !MakeFolders(folder))
        return Failed(pfsOpenFailed, errno);
    {
        // A folder the saver may write and enter but not list (a drop box)
        // is held by a handle of the name: making, renaming and removing in
        // it need no more, only the flush of its entries does (skipped then).
        const TPlatformPathAt at(AT_FDCWD, folder);
        APlace.Folder = at.Valid() ? ::openat(at.Dir(), at.Rest(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (at.Valid() && APlace.Folder < 0 && errno == EACCES)
            APlace.Folder = ::openat(at.Dir(), at.Rest(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        reason = errno;
    }
    if (APlace.Folder < 0)
        return Failed(pfsOpenFailed, reason);
    APlace.Name = NameOf(APlace.Path);
    struct stat st {};
    if (::fstatat(APlace.Folder, APlace.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? TPlatformFileResult{} : Failed(pfsOpenFailed, errno);
    // A link put there after its chain was followed is not followed again.
    if (S_ISLNK(st.st_mode))
        return Failed(pfsOpenFailed, ELOOP);
    if (!S_ISREG(st.st_mode))
        return Failed(pfsOpenFailed, NotRegularReason(st.st_mode));
    APlace.InPlace = st.st_nlink > 1;
    // Not blocking, not following: what is put in the file's place meanwhile
    // is neither waited for nor taken for it.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    APlace.Old = ::openat(APlace.Folder, APlace.Name.c_str(), (APlace.InPlace ? O_WRONLY : O_RDONLY) | kFlags);
    // EWOULDBLOCK: another program holds a lease on the file (a file server
    // for a client that has it open). Only its attributes are read here, and
    // a handle of the name breaks no lease.
    if (APlace.Old < 0 && !APlace.InPlace && (errno == EACCES || errno == EPERM || errno == EWOULDBLOCK))
        APlace.Old = ::openat(APlace.Folder, APlace.Name.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
    reason = errno;
    if (APlace.Old < 0 && APlace.InPlace && reason == EWOULDBLOCK)
        APlace.Old = OpenBreakingLease(APlace.Folder, APlace.Name, reason);
    if (APlace.Old < 0)
        return Failed(pfsOpenFailed, reason);
    if (::fstat(APlace.Old, &st) != 0)
        return Failed(pfsOpenFailed, errno);
    if (!S_ISREG(st.st_mode))
        return Failed(pfsOpenFailed, NotRegularReason(st.st_mode));
    return {};
}

constexpr char kAclAttribute[] = "system.posix_acl_access";
// Attributes that belong to the old contents, not to the file: a file
// capability is a privilege as the set-ID bits are (the kernel drops it at a
// write into the file too), and the integrity attributes hold a hash or a
// signature of the old bytes, which would make an appraising kernel refuse
// the new ones.
bool BelongsToTheOldContents(const std::string& AName)
{
    return AName == "security.capability" || AName == "security.ima" || AName == "security.evm";
}

// The extended attributes of the old file. A handle of the name only
// (O_PATH) is read through its entry in /proc, which leads to the same file
// without naming its folder again, where the kernel refuses the handle itself.
class TAttributeReader {
public:
    explicit TAttributeReader(int AHandle) : FHandle(AHandle) {}

    // False (errno set) when they cannot be listed.
    bool Names(std::vector<std::string>& ANames)
    {
        ANames.clear();
        std::string list;
        if (!Fetch(list, [this](char* ABuffer, std::size_t ASize) {
                return FByPath ? ::listxattr(FPath.c_str(), ABuffer, ASize) : ::flistxattr(FHandle, ABuffer, ASize);
            }))
            return false;
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = std::min(list.find('\0', at), list.size());
            if (end > at)
                ANames.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return true;
    }

    // 0, or the errno of the failing call.
    int Value(const std::string& AName, std::string& AValue)
    {
        return Fetch(AValue,
                     [this, &AName](char* ABuffer, std::size_t ASize) {
                         return FByPath ? ::getxattr(FPath.c_str(), AName.c_str(), ABuffer, ASize)
                                        : ::fgetxattr(FHandle, AName.c_str(), ABuffer, ASize);
                     })
                   ? 0
                   : errno;
    }

private:
    // Asks the size, then the bytes; again when they grew in between.
    template <typename TCall> bool Fetch(std::string& AOut, TCall ACall)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            ssize_t size = ACall(nullptr, 0);
            if (size < 0 && errno == EBADF && !FByPath) {
                FByPath = true;
                FPath = "/proc/self/fd/" + std::to_string(FHandle);
                size = ACall(nullptr, 0);
            }
            if (size < 0)
                return false;
            // A call with no room only asks the size again: an empty value is read.
            if (size == 0) {
                AOut.clear();
                return true;
            }
            AOut.resize(static_cast<std::size_t>(size));
            const ssize_t got = ACall(AOut.data(), AOut.size());
            if (got >= 0) {
                AOut.resize(static_cast<std::size_t>(got));
                return true;
            }
            if (errno != ERANGE)
                return false;
        }
        errno = ERANGE;
        return false;
    }

    int FHandle;
    bool FByPath = false;
    std::string FPath;
};

// A failure that means the saver may not carry that attribute: its
// namespace is closed to the saver, or the file system keeps none such.
bool MayNotCarry(int AErrorCode)
{
    return AErrorCode == EPERM || AErrorCode == EACCES || AErrorCode == ENOTSUP;
}

// In an ACL as the kernel stores it, for a new owning group: narrows the
// owning group's entry to what the old owning group, the others and every
// named group were all granted, which is no more than any member of the new
// group had (those that matched a named group keep at most that, the rest had
// the old group's or the others' rights). The old group's members are now
// among the others, so the others' entry gets no more than the old group had.
// AMode's bits follow (the group's only without a mask, where they are the
// owning group's entry). False for an ACL of another form.
bool NarrowOwningGroup(std::string& AAcl, mode_t& AMode)
{
    constexpr std::size_t kHeader = sizeof(posix_acl_xattr_header);
    constexpr std::size_t kEntry = sizeof(posix_acl_xattr_entry);
    if (AAcl.size() < kHeader || (AAcl.size() - kHeader) % kEntry != 0)
        return false;
    posix_acl_xattr_header header {};
    std::memcpy(&header, AAcl.data(), kHeader);
    if (le32toh(header.a_version) != POSIX_ACL_XATTR_VERSION)
        return false;
    constexpr std::uint16_t kAll = ACL_READ | ACL_WRITE | ACL_EXECUTE;
    std::uint16_t allowed = kAll;
    std::uint16_t oldGroup = kAll;
    std::uint16_t mask = kAll;
    std::uint16_t others = 0;
    bool hasMask = false;
    std::size_t owningGroup = std::string::npos;
    std::size_t other = std::string::npos;
    posix_acl_xattr_entry entry {};
    for (std::size_t at = kHeader; at < AAcl.size(); at += kEntry) {
        std::memcpy(&entry, AAcl.data() + at, kEntry);
        const std::uint16_t tag = le16toh(entry.e_tag);
        const std::uint16_t perm = le16toh(entry.e_perm) & kAll;
        if (tag == ACL_GROUP_OBJ) {
            owningGroup = at;
            oldGroup = perm;
        } else if (tag == ACL_OTHER) {
            other = at;
            others = perm;
        } else if (tag == ACL_MASK) {
            hasMask = true;
            mask = perm;
        }
        if (tag == ACL_GROUP_OBJ || tag == ACL_GROUP || tag == ACL_OTHER)
            allowed &= perm;
    }
    if (owningGroup == std::string::npos || other == std::string::npos)
        return false;
    others &= oldGroup & mask;
    for (const auto& [at, perm] : {std::pair{owningGroup, allowed}, std::pair{other, others}}) {
        std::memcpy(&entry, AAcl.data() + at, kEntry);
        entry.e_perm = htole16(perm);
        std::memcpy(AAcl.data() + at, &entry, kEntry);
    }
    AMode = (AMode & ~mode_t(07)) | others;
    if (!hasMask)
        AMode = (AMode & ~mode_t(070)) | mode_t(allowed) << 3;
    return true;
}

// Gives ANew, the saver's finished file, what the old file AOld carries. It
// was made readable by its maker only and stays so until the last two steps,
// so no order of the calls lets anyone in whom the old file kept out:
// - owner and group, where the saver may set them (root always; its own
//   file's owner may give it a group it belongs to). Otherwise the new file
//   is the saver's, with the saver's group (or the folder's);
// - the extended attributes, while the saver may still write ANew (user
//   attributes need that), in every namespace the saver may read and set;
// - the ACL, with the owning group's and the others' entries narrowed when
//   the group changed, or, without one, no ACL (one the folder's default
//   gave it goes);
// - the old permissions without set-ID bits; without an ACL, a changed group
//   and the others (the old group's members now among them) get no more
//   than the old group and the others both had. Where the ACL
//   could not be read (no right to read the file, no /proc) or set (a
//   sandbox that does not map the users it names), only the owner's bits.
// 0, or the errno that stops the save.
int CarryOver(int ANew, int AOld)
{
    struct stat old {};
    if (::fstat(AOld, &old) != 0)
        return errno;
    // What the file system made of it is looked at afterwards, whatever it
    // answered (a FUSE or FAT file system may refuse any owner).
    if (::fchown(ANew, old.st_uid, old.st_gid) != 0)
        (void)::fchown(ANew, static_cast<uid_t>(-1), old.st_gid);
    struct stat made {};
    if (::fstat(ANew, &made) != 0)
        return errno;
    const bool groupKept = made.st_gid == old.st_gid;

    TAttributeReader reader(AOld);
    std::vector<std::string> names;
    bool aclKnown = reader.Names(names) || errno == ENOTSUP;
    std::string acl;
    bool hasAcl = false;
    for (const std::string& name : names) {
        if (BelongsToTheOldContents(name))
            continue;
        std::string value;
        const int error = reader.Value(name, value);
        if (name == kAclAttribute) {
            hasAcl = error == 0;
            aclKnown = error == 0 || error == ENODATA;
            acl = std::move(value);
            continue;
        }
        // Gone meanwhile, or not the saver's to read.
        if (error == ENODATA || MayNotCarry(error))
            continue;
        if (error != 0)
            return error;
        if (::fsetxattr(ANew, name.c_str(), value.data(), value.size(), 0) != 0 && !MayNotCarry(errno))
            return errno;
    }

    mode_t mode = old.st_mode & (0777 | S_ISVTX);
    if (hasAcl && !groupKept && !NarrowOwningGroup(acl, mode)) {
        hasAcl = false;
        aclKnown = false;
    }
    // One that names users or groups a sandbox does not map (EINVAL) cannot
    // be set either.
    if (hasAcl && ::fsetxattr(ANew, kAclAttribute, acl.data(), acl.size(), 0) != 0) {
        if (errno != EINVAL && !MayNotCarry(errno))
            return errno;
        hasAcl = false;
        aclKnown = false;
    }
    if (!hasAcl) {
        if (::fremovexattr(ANew, kAclAttribute) != 0 && errno != ENODATA && errno != ENOTSUP)
            return errno;
        // An ACL that may have shut out a user or group whom the others' bits
        // let in is not carried: only the owner keeps access.
        if (!aclKnown)
            mode &= mode_t(0700 | S_ISVTX);
        else if (!groupKept) {
            // The new group, and the others (now the old group's members too),
            // get what the old group and the others both had.
            const mode_t both = (mode >> 3) & mode & 07;
            mode = (mode & ~mode_t(077)) | both << 3 | both;
        }
    }
    // The ACL set the same bits; this adds the sticky bit. A file system that
    // keeps no modes (FAT) refuses, and the file stays as private as made.
    (void)::fchmod(ANew, mode);
    return 0;
}

// Writes the bytes [AFrom, ATo) of ANew at the same place in AOld. AWrote,
// when given, is set once a byte reached AOld. 0, or the errno.
int CopyRange(int ANew, int AOld, std::uint64_t AFrom, std::uint64_t ATo, bool* AWrote = nullptr)
{
    if (AFrom >= ATo)
        return 0;
    if (::lseek(AOld, static_cast<off_t>(AFrom), SEEK_SET) < 0)
        return errno;
    TPlatformReadBuffer buffer(static_cast<std::size_t>(std::min<std::uint64_t>(ATo - AFrom, kReadChunk)));
    for (std::uint64_t at = AFrom; at < ATo;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.Size(), ATo - at));
        const ssize_t n = PlatformReadAt(ANew, buffer.Data(), want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        int error = 0;
        std::size_t done = 0;
        const bool ok = WriteAll(AOld, buffer.View(static_cast<std::size_t>(n)), error, &done);
        if (AWrote != nullptr && done > 0)
            *AWrote = true;
        if (!ok)
            return error;
        at += static_cast<std::uint64_t>(n);
    }
    return 0;
}

// Writes zeros over the bytes [AFrom, ATo) of AOld. 0, or the errno.
int WriteZeros(int AOld, std::uint64_t AFrom, std::uint64_t ATo)
{
    static const std::string zeros(1 << 16, '\0');
    if (AFrom < ATo && ::lseek(AOld, static_cast<off_t>(AFrom), SEEK_SET) < 0)
        return errno;
    for (std::uint64_t at = AFrom; at < ATo;) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), ATo - at));
        int error = 0;
        if (!WriteAll(AOld, std::string_view(zeros.data(), count), error))
            return error;
        at += count;
    }
    return 0;
}

// The holes of AOld before AEnd where its file system tells none (NFS before
// 4.2, CIFS, FUSE: SEEK_HOLE finds only the end) though the file takes fewer
// blocks than its length: every run of zero bytes in whole units of 512, the
// smallest block a hole can be, is written as zeros. A file the saver cannot
// read is taken to have none. 0, or the errno.
int FillZeroRuns(int AOld, std::uint64_t AEnd)
{
    constexpr std::size_t kUnit = 512;
    static const char kZeroUnit[kUnit] = {};
    TPlatformInputFile reader;
    if (reader.Open("/proc/self/fd/" + std::to_string(AOld)).Status != pfsOk)
        return 0;
    TPlatformReadBuffer buffer(static_cast<std::size_t>(std::min<std::uint64_t>(AEnd, kReadChunk)));
    constexpr std::uint64_t kNoRun = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t run = kNoRun;
    std::uint64_t at = 0;
    int error = 0;
    while (at < AEnd && error == 0) {
        // Read whole, so that the units stay on multiples of 512.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.Size(), AEnd - at));
        std::size_t got = 0;
        if (TPlatformFileResult result; !reader.ReadAt(at, buffer.Data(), want, got, result))
            return result.ErrorCode;
        for (std::size_t unit = 0; unit < got && error == 0; unit += kUnit) {
            const std::size_t length = std::min(kUnit, got - unit);
            const bool zero = std::memcmp(buffer.Data() + unit, kZeroUnit, length) == 0;
            if (zero && run == kNoRun) {
                run = at + unit;
            } else if (!zero && run != kNoRun) {
                error = WriteZeros(AOld, run, at + unit);
                run = kNoRun;
            }
        }
        at += got;
        if (got < want)
            break;
    }
    if (error == 0 && run != kNoRun)
        error = WriteZeros(AOld, run, at);
    return error;
}

// Writes zeros into the holes of AOld before AEnd. They read the same, and
// the new text written there later needs no room the file system has not
// given yet. 0, or the errno.
int FillHoles(int AOld, std::uint64_t AEnd)
{
    struct stat st {};
    if (AEnd == 0)
        return 0;
    if (::fstat(AOld, &st) != 0)
        return errno;
    const off_t first = ::lseek(AOld, 0, SEEK_HOLE);
    if ((first < 0 || first >= st.st_size) && static_cast<std::uint64_t>(st.st_blocks) * 512 <
                                                   static_cast<std::uint64_t>(st.st_size))
        return FillZeroRuns(AOld, AEnd);
    for (std::uint64_t at = 0; at < AEnd;) {
        const off_t hole = ::lseek(AOld, static_cast<off_t>(at), SEEK_HOLE);
        if (hole < 0)
            return errno == ENXIO || errno == EINVAL || errno == EOPNOTSUPP ? 0 : errno;
        if (static_cast<std::uint64_t>(hole) >= AEnd)
            return 0;
        off_t data = ::lseek(AOld, hole, SEEK_DATA);
        if (data < 0 && errno != ENXIO)
            return errno;
        const std::uint64_t end = data < 0 ? AEnd : std::min(static_cast<std::uint64_t>(data), AEnd);
        if (const int error = WriteZeros(AOld, static_cast<std::uint64_t>(hole), end); error != 0)
            return error;
        at = end;
    }
    return 0;
}

// Whether overwriting the bytes of the file AHandle needs free room as
// writing new ones does: file systems that write changed bytes to new places
// (Btrfs, ZFS, bcachefs, NILFS) keep the old ones until the new are written.
bool OverwritingTakesRoom(int AHandle)
{
    struct statfs fs {};
    if (::fstatfs(AHandle, &fs) != 0)
        return false;
    constexpr std::uint32_t kWritingAnew[] = {BTRFS_SUPER_MAGIC, 0x2FC12FC1, 0xCA451A4E, NILFS_SUPER_MAGIC};
    return std::find(std::begin(kWritingAnew), std::end(kWritingAnew), static_cast<std::uint32_t>(fs.f_type)) !=
           std::end(kWritingAnew);
}

// Copies the finished file ANew into AOld, the old file of several names,
// which keeps its names, owner, ACL and attributes. The room the new text
// needs is taken before the first old byte changes: asked for where the file
// system can promise it, else taken with bytes that leave the old text as it
// reads (zeros in its holes, the new text past its end) and flushed, so that
// a network file system tells of a full disk or quota now; where overwriting
// takes room too, the free room must hold the bytes overwritten, and more.
// A failure before the first old byte changes cuts the file back to its old
// length. The set-ID bits go before the first new byte (and come back when
// the old text stays). ATouched tells whether the old text changed when it
// fails. 0, or the errno.
int CopyIntoOldFile(int ANew, int AOld, bool& ATouched)
{
    ATouched = false;
    struct stat made {};
    struct stat old {};
    if (::fstat(ANew, &made) != 0 || ::fstat(AOld, &old) != 0)
        return errno;
    const auto size = static_cast<std::uint64_t>(made.st_size);
    const auto oldSize = static_cast<std::uint64_t>(old.st_size);
    const std::uint64_t head = std::min(size, oldSize);
    const bool promised = size == 0 || ::fallocate(AOld, FALLOC_FL_KEEP_SIZE, 0, made.st_size) == 0;
    int error = 0;
    if (!promised && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EIO))
        error = errno;
    // Whoever may not change the mode is not the owner: the kernel drops the
    // bits at that writer's first write.
    const bool setId = (old.st_mode & (S_ISUID | S_ISGID)) != 0;
    if (error == 0 && setId && ::fchmod(AOld, old.st_mode & (0777 | S_ISVTX)) != 0 && errno != EPERM)
        error = errno;
    if (error == 0 && !promised)
        error = FillHoles(AOld, head);
    if (error == 0)
        error = CopyRange(ANew, AOld, oldSize, size);
    if (error == 0 && !promised && CallSync(AOld) != 0)
        error = errno;
    if (error == 0 && head > 0 && OverwritingTakesRoom(AOld)) {
        // Such a file system counts its free room once what was written is
        // committed, and needs room for what it notes of the new bytes too:
        // an eighth more and a MiB.
        struct statvfs room {};
        if (::syncfs(AOld) != 0 || ::fstatvfs(AOld, &room) != 0)
            error = errno;
        else if (static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize < head + head / 8 + (1 << 20))
            error = ENOSPC;
    }
    if (error == 0)
        error = CopyRange(ANew, AOld, 0, head, &ATouched);
    if (error != 0) {
        if (!ATouched) {
            // What was taken past the old end goes again.
            if (::ftruncate(AOld, old.st_size) != 0)
                ATouched = true;
            if (setId)
                (void)::fchmod(AOld, old.st_mode & 07777);
        }
        return error;
    }
    ATouched = true;
    if (::ftruncate(AOld, made.st_size) != 0)
        return errno;
    return CallSync(AOld) != 0 ? errno : 0;
}

// Whether the saved name AName in AFolder still names AOld, the old file of
// several names as opened when the save began. Should another program have
// removed the name or put another file there meanwhile, rewriting AOld would
// leave the name without the new text: it goes to the name as for a file of
// one name then, ANew, the finished work file, taking what AOld carries and
// flushed again, and AInPlace turns false. 0, or the errno.
int CheckTheNameStillNamesTheOldFile(int AFolder, const std::string& AName, int ANew, int AOld, bool& AInPlace)
{
    struct stat old {};
    struct stat named {};
    if (::fstat(AOld, &old) != 0)
        return errno;
    if (::fstatat(AFolder, AName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0) {
        if (named.st_dev == old.st_dev && named.st_ino == old.st_ino)
            return 0;
    } else if (errno != ENOENT) {
        return errno;
    }
    AInPlace = false;
    if (const int error = CarryOver(ANew, AOld); error != 0)
        return error;
    return CallSync(ANew) != 0 ? errno : 0;
}

// Puts the finished, flushed work file ATemporaryName in AFolder, read
// through ASource (its own descriptor: what is put at its name meanwhile is
// never copied), into the old file AOld of several names, then removes it.
// Closes ASource. A failure before the first old byte changes (a full disk or
// quota among them) removes it and leaves the old text; after that it stays,
// the whole new text beside the partly rewritten old file. The saved name
// AName (ATarget as a path) is looked at again once the old file holds the
// new text: should another program have removed or replaced it during the
// copy, the work file goes there as for a file of one name.
TPlatformFileResult RewriteInPlace(int AFolder, const std::string& ATemporaryName, const std::string& AName,
                                   const std::string& ATarget, int ASource, int AOld)
{
    // Its name is made durable too: from here a crash leaves the new text.
    ::fsync(AFolder);
    bool touched = false;
    int error = CopyIntoOldFile(ASource, AOld, touched);
    if (error != 0) {
        ::close(ASource);
        if (!touched)
            ::unlinkat(AFolder, ATemporaryName.c_str(), 0);
        return Failed(pfsIOFailed, error);
    }
    bool inPlace = true;
    error = CheckTheNameStillNamesTheOldFile(AFolder, AName, ASource, AOld, inPlace);
    ::close(ASource);
    if (error == 0 && !inPlace) {
        if (CallRenameAt(AFolder, ATemporaryName, AFolder, AName, FolderPartOf(ATarget) + ATemporaryName,
                         ATarget) == 0) {
            ::fsync(AFolder);
            return {};
        }
        error = errno;
    }
    // The old file holds the whole new text: the work file is not needed.
    ::unlinkat(AFolder, ATemporaryName.c_str(), 0);
    if (error != 0)
        return Failed(pfsIOFailed, error);
    ::fsync(AFolder);
    return {};
}

} // namespace

TPlatformInputFile::~TPlatformInputFile()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

TPlatformFileResult TPlatformInputFile::Open(const std::string& APath)
{
    if (FHandle >= 0) {
        ::close(FHandle);
        FHandle = -1;
    }
    struct stat st {};
    if (!PlatformStatAt(AT_FDCWD, APath, st, true))
        return Failed(pfsMissing, errno);
    if (!S_ISREG(st.st_mode))
        return Failed(pfsMissing, NotRegularReason(st.st_mode));
    // O_NONBLOCK: should the name become a FIFO between stat and open, the
    // open does not wait for a writer; fstat then refuses it.
    FHandle = PlatformOpenForReading(APath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (FHandle < 0)
        return Failed(errno == ENOENT ? pfsMissing : pfsOpenFailed, errno);
    int reason = 0;
    if (::fstat(FHandle, &st) != 0)
        reason = errno;
    else if (!S_ISREG(st.st_mode))
        reason = NotRegularReason(st.st_mode);
    if (reason != 0) {
        ::close(FHandle);
        FHandle = -1;
        return Failed(pfsMissing, reason);
    }
    FSize = static_cast<std::uint64_t>(st.st_size);
    FModifySeconds = st.st_mtim.tv_sec;
    FModifyNanoSeconds = st.st_mtim.tv_nsec;
    FPosition = 0;
    return {};
}

bool TPlatformInputFile::Changed() const
{
    struct stat st {};
    if (FHandle < 0 || ::fstat(FHandle, &st) != 0)
        return true;
    return static_cast<std::uint64_t>(st.st_size) != FSize || st.st_mtim.tv_sec != FModifySeconds ||
           st.st_mtim.tv_nsec != FModifyNanoSeconds;
}

bool TPlatformInputFile::Read(std::string& AData, std::size_t ACount, TPlatformFileResult& AResult)
{
    AData.clear();
    AResult = {};
    if (FHandle < 0) {
        AResult = Failed(pfsIOFailed, EBADF);
        return false;
    }
    if (ACount == 0)
        return true;
    // What the file held when opened bounds the buffer, so that a small file
    // costs no MiB of it; one that grew is read on in further steps.
    const std::uint64_t left = FSize > FPosition ? FSize - FPosition : 0;
    TPlatformReadBuffer buffer(
        std::min({kReadChunk, ACount, static_cast<std::size_t>(std::max<std::uint64_t>(left, kSmallStep))}));
    std::string_view piece;
    while (AData.size() < ACount) {
        if (!Read(buffer, ACount - AData.size(), piece, AResult))
            return false;
        if (piece.empty())
            break;
        AData.append(piece);
    }
    return true;
}

bool TPlatformInputFile::Read(TPlatformReadBuffer& ABuffer, std::size_t ACount, std::string_view& AData,
                              TPlatformFileResult& AResult)
{
    AData = {};
    AResult = {};
    if (FHandle < 0) {
        AResult = Failed(pfsIOFailed, EBADF);
        return false;
    }
    const std::size_t count = std::min(ACount, ABuffer.Size());
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = PlatformRead(FHandle, ABuffer.Data() + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            AResult = Failed(pfsIOFailed, errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
        FPosition += static_cast<std::uint64_t>(n);
        // The end, or the end as far as the size at Open knows: asking again
        // here would read into the middle of the buffer.
        if (n == 0 || (done < count && FPosition >= FSize))
            break;
    }
    AData = ABuffer.View(done);
    return true;
}

bool TPlatformInputFile::Rewind()
{
    if (FHandle < 0) {
        errno = EBADF;
        return false;
    }
    if (::lseek(FHandle, 0, SEEK_SET) != 0)
        return false;
    FPosition = 0;
    return true;
}

bool TPlatformInputFile::ReadAt(std::uint64_t AOffset, void* ABuffer, std::size_t ACount, std::size_t& ADone,
                                TPlatformFileResult& AResult)
{
    ADone = 0;
    AResult = {};
    if (FHandle < 0) {
        AResult = Failed(pfsIOFailed, EBADF);
        return false;
    }
    auto* out = static_cast<char*>(ABuffer);
    if (ACount <= kPlatformBulkRead || PlatformReadAligned(out)) {
        const int error = ReadRange(FHandle, FSize, AOffset, out, ACount, ADone);
        AResult = error != 0 ? Failed(pfsIOFailed, error) : TPlatformFileResult{};
        return error == 0;
    }
    TPlatformReadBuffer buffer(std::min(ACount, kReadChunk));
    while (ADone < ACount) {
        const std::size_t want = std::min(buffer.Size(), ACount - ADone);
        std::size_t got = 0;
        const int error = ReadRange(FHandle, FSize, AOffset + ADone, buffer.Chars(), want, got);
        std::memcpy(out + ADone, buffer.Data(), got);
        ADone += got;
        if (error != 0) {
            AResult = Failed(pfsIOFailed, error);
            return false;
        }
        if (got < want)
            break;
    }
    return true;
}

bool PlatformIsRegularFile(const std::string& APath)
{
    struct stat st {};
    return PlatformStatAt(AT_FDCWD, APath, st, true) && S_ISREG(st.st_mode);
}

TPlatformFileResult PlatformReadFile(const std::string& APath, std::string& AData, std::size_t AMaxBytes)
{
    AData.clear();
    TPlatformInputFile file;
    TPlatformFileResult result = file.Open(APath);
    if (result.Status != pfsOk)
        return result;
    // The size is a hint only: the file may grow or shrink while it is read.
    std::size_t want = AMaxBytes;
    if (AMaxBytes == SIZE_MAX) {
        AData.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), SIZE_MAX / 2)));
        TPlatformReadBuffer buffer(
            static_cast<std::size_t>(std::clamp<std::uint64_t>(file.Size(), kSmallStep, kReadChunk)));
        std::string_view rest;
        do {
            if (!file.Read(buffer, buffer.Size(), rest, result))
                return result;
            AData += rest;
        } while (!rest.empty());
        return result;
    }
    file.Read(AData, want, result);
    return result;
}

TPlatformReplacingFile::~TPlatformReplacingFile()
{
    Discard();
}

void TPlatformReplacingFile::Discard() noexcept
{
    if (FHandle >= 0) {
        ::close(FHandle);
        FHandle = -1;
        ::unlinkat(FFolder, FTemporaryName.c_str(), 0);
    }
    if (FOld >= 0) {
        ::close(FOld);
        FOld = -1;
    }
    if (FFolder >= 0) {
        ::close(FFolder);
        FFolder = -1;
    }
}

TPlatformFileResult TPlatformReplacingFile::Fail(int AErrorCode)
{
    Discard();
    return Recorded(Failed(pfsIOFailed, AErrorCode));
}

TPlatformFileResult TPlatformReplacingFile::Open(const std::string& APath, bool ACreateFolders)
{
    Discard();
    TTargetPlace place;
    const TPlatformFileResult result = OpenTarget(APath, ACreateFolders, place);
    if (result.Status != pfsOk)
        return Recorded(result);
    FTarget = place.Path;
    FName = place.Name;
    FOldInPlace = place.InPlace;
    std::swap(FFolder, place.Folder);
    std::swap(FOld, place.Old);

    // Over an old file, only its maker may read the new text until Commit
    // gives it the old file's owner, ACL and permissions: its group is not
    // the old one yet, and a default ACL of the folder may name others. A new
    // file gets the usual permissions (the umask, or the folder's default ACL).
    const mode_t mode = FOld >= 0 ? 0600 : 0666;
    int handle = -1;
    for (int attempt = 0; attempt < 100 && handle < 0; ++attempt) {
        FTemporaryName = TemporaryName();
        FTemporary = FolderPartOf(FTarget) + FTemporaryName;
        handle = CallOpenAt(FFolder, FTemporaryName, FTemporary, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (handle < 0 && errno != EEXIST)
            break;
    }
    if (handle < 0) {
        const int error = errno;
        Discard();
        return Recorded(Failed(pfsOpenFailed, error));
    }
    FHandle = handle;
    FPosition = 0;
    FSize = 0;
    return {};
}

TPlatformFileResult TPlatformReplacingFile::Write(std::string_view AData)
{
    if (FHandle < 0)
        return Recorded(Failed(pfsIOFailed, EBADF));
    int error = 0;
    if (!WriteAll(FHandle, AData, error))
        return Fail(error);
    FPosition += AData.size();
    FSize = std::max(FSize, FPosition);
    return {};
}

TPlatformFileResult TPlatformReplacingFile::Seek(std::uint64_t AOffset)
{
    if (FHandle < 0)
        return Recorded(Failed(pfsIOFailed, EBADF));
    if (::lseek(FHandle, static_cast<off_t>(AOffset), SEEK_SET) < 0)
        return Fail(errno);
    FPosition = AOffset;
    return {};
}

TPlatformFileResult TPlatformReplacingFile::Commit()
{
    if (FHandle < 0)
        return Recorded(Failed(pfsIOFailed, EBADF));
    if (FOld >= 0 && !FOldInPlace) {
        if (const int error = CarryOver(FHandle, FOld); error != 0)
            return Fail(error);
    }
    if (CallSync(FHandle) != 0)
        return Fail(errno);
    // Looked at once the new text is flushed, as late as can be.
    if (FOldInPlace) {
        if (const int error = CheckTheNameStillNamesTheOldFile(FFolder, FName, FHandle, FOld, FOldInPlace);
            error != 0)
            return Fail(error);
    }
    const int handle = FHandle;
    FHandle = -1;
    int error = 0;
    bool ok = true;
    // A file of several names takes the text through this descriptor, not
    // through the work file's name, which others of a shared folder may
    // replace once it is closed.
    const int source = FOldInPlace ? ::fcntl(handle, F_DUPFD_CLOEXEC, 0) : -1;
    if (FOldInPlace && source < 0) {
        error = errno;
        ok = false;
    }
    if (CallClose(handle) != 0 && ok) {
        error = errno;
        ok = false;
    }
    TPlatformFileResult result;
    if (ok && FOldInPlace) {
        result = RewriteInPlace(FFolder, FTemporaryName, FName, FTarget, source, FOld);
    } else {
        if (source >= 0)
            ::close(source);
        if (ok && CallRenameAt(FFolder, FTemporaryName, FFolder, FName, FTemporary, FTarget) != 0) {
            error = errno;
            ok = false;
        }
        if (ok) {
            ::fsync(FFolder);
        } else {
            ::unlinkat(FFolder, FTemporaryName.c_str(), 0);
            result = Failed(pfsIOFailed, error);
        }
    }
    Discard();
    return Recorded(result);
}

static TPlatformFileResult WriteFileReplacing(const std::string& APath, std::string_view AData,
                                              bool ACreateFolders)
{
    TPlatformReplacingFile file;
    TPlatformFileResult result = file.Open(APath, ACreateFolders);
    if (result.Status == pfsOk)
        result = file.Write(AData);
    if (result.Status == pfsOk)
        result = file.Commit();
    return result;
}

static TPlatformFileResult AppendToFile(const std::string& APath, std::string_view AData, bool ACreateFolders)
{
    // The file the replacing writers would write: links are followed the
    // same way, and opened no further.
    std::string target;
    int reason = 0;
    if (!ResolveTarget(APath, target, reason))
        return Failed(pfsOpenFailed, reason);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return PlatformWriteFileReplacing(APath, AData, ACreateFolders);
    if (!S_ISREG(st.st_mode))
        return Failed(pfsOpenFailed, NotRegularReason(st.st_mode));
    // Not blocking, and looked at once open: a FIFO or device put in the
    // file's place meanwhile is neither waited for nor written to.
    const int handle =
        CallOpen(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (handle < 0)
        return Failed(pfsOpenFailed, errno);
    if (::fstat(handle, &st) != 0)
        reason = errno;
    else if (!S_ISREG(st.st_mode))
        reason = NotRegularReason(st.st_mode);
    else if (const int flags = ::fcntl(handle, F_GETFL);
             flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0)
        reason = errno;
    if (reason != 0) {
        ::close(handle);
        return Failed(pfsOpenFailed, reason);
    }
    int error = 0;
    return WriteAllAndClose(handle, AData, error) ? TPlatformFileResult{} : Failed(pfsIOFailed, error);
}

static TPlatformFileResult WriteNewFile(const std::string& APath, std::string_view AData, bool ACreateFolders)
{
    if (ACreateFolders && !MakeFolders(PlatformFolderOf(APath)))
        return Failed(pfsOpenFailed, errno);
    const int handle = CallOpen(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle < 0)
        return Failed(pfsOpenFailed, errno);
    int error = 0;
    if (!WriteAllAndClose(handle, AData, error)) {
        ::unlink(APath.c_str());
        return Failed(pfsIOFailed, error);
    }
    return {};
}

static bool MakeWorkFolder(const std::string& APath, std::string& AFolder)
{
    AFolder.clear();
    std::string target;
    int reason = 0;
    if (!ResolveTarget(APath, target, reason)) {
        errno = reason;
        return false;
    }
    std::string pattern = FolderPartOf(target) + kTemporaryPrefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    AFolder = pattern;
    return true;
}

bool PlatformRemoveFolderTree(const std::string& AFolder)
{
    struct stat st {};
    if (::lstat(AFolder.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(AFolder.c_str()) == 0;
    bool ok = true;
    if (DIR* dir = ::opendir(AFolder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            ok = PlatformRemoveFolderTree(AFolder + "/" + name) && ok;
        }
        ::closedir(dir);
    } else {
        ok = false;
    }
    return ::rmdir(AFolder.c_str()) == 0 && ok;
}

static TPlatformFileResult ReplaceFileWith(const std::string& ASource, const std::string& APath)
{
    TTargetPlace place;
    TPlatformFileResult result = OpenTarget(APath, false, place);
    if (result.Status != pfsOk)
        return result;
    const int handle = ::open(ASource.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return Failed(pfsOpenFailed, errno);
    int error = 0;
    if (place.Old >= 0 && !place.InPlace)
        error = CarryOver(handle, place.Old);
    // Beside the old file it is its maker's alone, as a work file of the
    // replacing writer is.
    if (place.InPlace && ::fchmod(handle, 0600) != 0)
        error = errno;
    if (error == 0 && CallSync(handle) != 0)
        error = errno;
    if (error == 0 && place.InPlace)
        error = CheckTheNameStillNamesTheOldFile(place.Folder, place.Name, handle, place.Old, place.InPlace);
    if (error != 0 || !place.InPlace)
        ::close(handle);
    if (error != 0)
        return Failed(pfsIOFailed, error);
    if (place.InPlace) {
        // A second name beside the old file first: should the copy into it
        // fail half-way, the new text is there, not only in the caller's work
        // folder, which goes. The copy reads the file opened above.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TemporaryName();
            if (::linkat(AT_FDCWD, ASource.c_str(), place.Folder, name.c_str(), 0) == 0)
                return RewriteInPlace(place.Folder, name, place.Name, place.Path, handle, place.Old);
            if (errno != EEXIST)
                break;
        }
        error = errno;
        ::close(handle);
        return Failed(pfsIOFailed, error);
    }
    if (CallRenameAt(AT_FDCWD, ASource, place.Folder, place.Name, ASource, place.Path) != 0)
        return Failed(pfsIOFailed, errno);
    ::fsync(place.Folder);
    return {};
}

TPlatformFileResult PlatformWriteFileReplacing(const std::string& APath, std::string_view AData,
                                               bool ACreateFolders)
{
    return Recorded(WriteFileReplacing(APath, AData, ACreateFolders));
}

TPlatformFileResult PlatformAppendToFile(const std::string& APath, std::string_view AData, bool ACreateFolders)
{
    return Recorded(AppendToFile(APath, AData, ACreateFolders));
}

TPlatformFileResult PlatformWriteNewFile(const std::string& APath, std::string_view AData, bool ACreateFolders)
{
    return Recorded(WriteNewFile(APath, AData, ACreateFolders));
}

bool PlatformMakeWorkFolder(const std::string& APath, std::string& AFolder)
{
    if (MakeWorkFolder(APath, AFolder))
        return true;
    Recorded(Failed(pfsOpenFailed, errno));
    return false;
}

TPlatformFileResult PlatformReplaceFileWith(const std::string& ASource, const std::string& APath)
{
    return Recorded(ReplaceFileWith(ASource, APath));
}

TPlatformFileResult PlatformLastWriteFailure()
{
    return LastWriteFailure;
}

void PlatformClearLastWriteFailure()
{
    LastWriteFailure = {};
}

void SetPlatformWriteCallsForTest(const TPlatformWriteCalls& ACalls)
{
    Calls() = ACalls;
}

void ResetPlatformWriteCallsForTest()
{
    Calls() = TPlatformWriteCalls{};
}

int PlatformOpenForReading(const char* APath, int AFlags)
{
    if (ReadCalls().Open)
        return ReadCalls().Open(APath, AFlags);
    const TPlatformPathAt at(AT_FDCWD, APath);
    return at.Valid() ? ::openat(at.Dir(), at.Rest(), AFlags) : -1;
}

ssize_t PlatformRead(int AHandle, void* AData, std::size_t ACount)
{
    if (ReadCalls().Read)
        return ReadCalls().Read(AHandle, AData, ACount);
    return ::read(AHandle, AData, ACount);
}

ssize_t PlatformReadAt(int AHandle, void* AData, std::size_t ACount, off_t AOffset)
{
    if (ReadCalls().ReadAt)
        return ReadCalls().ReadAt(AHandle, AData, ACount, AOffset);
    return ::pread(AHandle, AData, ACount, AOffset);
}

void SetPlatformReadCallsForTest(const TPlatformReadCalls& ACalls)
{
    ReadCalls() = ACalls;
}

void ResetPlatformReadCallsForTest()
{
    ReadCalls() = TPlatformReadCalls{};
}

std::string PlatformErrorText(int AErrorCode)
{
    if (AErrorCode == kPlatformNotRegularFile)
        return "Not a regular file";
    return std::generic_category().message(AErrorCode);
}
