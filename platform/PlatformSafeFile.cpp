#include "platform/PlatformSafeFile.h"

#include "platform/PlatformPathAt.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

int CallRename(const char* AFrom, const char* ATo)
{
    if (Calls().Rename)
        return Calls().Rename(AFrom, ATo);
    return ::rename(AFrom, ATo);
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

// The errno that stands for a name that is there but no regular file, as
// the writers report it too.
int NotRegularReason(mode_t AMode)
{
    return S_ISDIR(AMode) ? EISDIR : EINVAL;
}

thread_local TPlatformFileResult LastWriteFailure;

// Every public writer answers through here, so its failure is kept.
TPlatformFileResult Recorded(TPlatformFileResult AResult)
{
    if (AResult.Status != pfsOk)
        LastWriteFailure = AResult;
    return AResult;
}

std::string FolderOf(const std::string& APath)
{
    const auto slash = APath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return APath.substr(0, slash);
}

// Creates AFolder and its missing parents; true when it is a folder afterwards.
bool MakeFolders(const std::string& AFolder)
{
    struct stat st {};
    if (::stat(AFolder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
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

bool WriteAll(int AHandle, std::string_view AData, int& AErrorCode)
{
    std::size_t done = 0;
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

// Makes a rename in the folder of APath durable; a failure here loses nothing.
void SyncFolderOf(const std::string& APath)
{
    const int folder = ::open(FolderOf(APath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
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

std::string TemporaryName(const std::string& ATarget)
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
    std::string name = FolderPartOf(ATarget) + kTemporaryPrefix;
    for (int i = 0; i < 6; ++i) {
        name += kLetters[stamp % 62];
        stamp /= 62;
    }
    return name;
}

// A link another user put in a folder everyone may write to but only owners
// may delete from (sticky, as /tmp) is not followed, as the kernel refuses
// it with fs.protected_symlinks: a stranger would choose where the user's
// file goes. Links of the user's own and of the folder's owner are followed.
bool MayFollowLink(const std::string& ALink, const struct stat& ALinkStat, int& AErrorCode)
{
    if (ALinkStat.st_uid == ::geteuid())
        return true;
    struct stat folder {};
    if (::stat(FolderOf(ALink).c_str(), &folder) != 0) {
        AErrorCode = errno;
        return false;
    }
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH) || folder.st_uid == ALinkStat.st_uid)
        return true;
    AErrorCode = EACCES;
    return false;
}

// Links followed before a write gives up with ELOOP, as the kernel's limit.
constexpr int kMaxLinksFollowed = 40;

// The file a write to APath lands in: the end of its chain of symbolic links,
// so that the link stays and the file it names is written. Followed by hand
// because realpath gives up on a link to nothing, and a file written in the
// link's place would break the user's link. A relative target counts from
// the link's own folder. A link to nothing is written where it points, in a
// folder that must be there; a loop or a missing folder fails with errno's
// reason. A path that is no link is its own target.
bool ResolveTarget(const std::string& APath, std::string& ATarget, int& AErrorCode)
{
    ATarget = APath;
    for (int followed = 0;; ++followed) {
        struct stat st {};
        if (::lstat(ATarget.c_str(), &st) != 0) {
            // Nothing at the path itself: the writer makes it (or its folders).
            if (followed == 0)
                return true;
            if (errno != ENOENT) {
                AErrorCode = errno;
                return false;
            }
            struct stat folder {};
            if (::stat(FolderOf(ATarget).c_str(), &folder) != 0) {
                AErrorCode = errno;
                return false;
            }
            if (!S_ISDIR(folder.st_mode)) {
                AErrorCode = ENOTDIR;
                return false;
            }
            return true;
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        if (!MayFollowLink(ATarget, st, AErrorCode))
            return false;
        if (followed == kMaxLinksFollowed) {
            AErrorCode = ELOOP;
            return false;
        }
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(ATarget.c_str(), buffer, sizeof buffer);
        if (length < 0) {
            AErrorCode = errno;
            return false;
        }
        if (static_cast<std::size_t>(length) == sizeof buffer) {
            AErrorCode = ENAMETOOLONG;
            return false;
        }
        if (length == 0) {
            // Some file systems (FUSE, old NFS) can hand back an empty link.
            AErrorCode = ENOENT;
            return false;
        }
        const std::string next(buffer, static_cast<std::size_t>(length));
        ATarget = next.front() == '/' ? next : FolderPartOf(ATarget) + next;
    }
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
    constexpr std::size_t kChunk = 1 << 20;
    constexpr std::size_t kSmallStep = 4096;
    while (AData.size() < ACount) {
        // What the file held when opened bounds a step, so that a small file
        // costs no MiB of buffer; one that grew is read on in further steps.
        const std::uint64_t left = FSize > FPosition ? FSize - FPosition : 0;
        const std::size_t want = std::min({kChunk, ACount - AData.size(),
                                           static_cast<std::size_t>(std::max<std::uint64_t>(left, kSmallStep))});
        const std::size_t old = AData.size();
        AData.resize(old + want);
        const ssize_t n = PlatformRead(FHandle, AData.data() + old, want);
        if (n < 0) {
            AData.resize(old);
            if (errno == EINTR)
                continue;
            AResult = Failed(pfsIOFailed, errno);
            return false;
        }
        AData.resize(old + static_cast<std::size_t>(n));
        FPosition += static_cast<std::uint64_t>(n);
        if (n == 0)
            break;
    }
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
    while (ADone < ACount) {
        if (AOffset + ADone > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            break;
        const ssize_t n = ::pread(FHandle, out + ADone, ACount - ADone, static_cast<off_t>(AOffset + ADone));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            AResult = Failed(pfsIOFailed, errno);
            return false;
        }
        if (n == 0)
            break;
        ADone += static_cast<std::size_t>(n);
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
        std::string rest;
        AData.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), SIZE_MAX / 2)));
        do {
            if (!file.Read(rest, 1 << 20, result))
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
        ::unlink(FTemporary.c_str());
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
    int reason = 0;
    if (!ResolveTarget(APath, FTarget, reason))
        return Recorded(Failed(pfsOpenFailed, reason));
    if (ACreateFolders && !MakeFolders(FolderOf(FTarget)))
        return Recorded(Failed(pfsOpenFailed, errno));

    struct stat st {};
    FExists = ::stat(FTarget.c_str(), &st) == 0;
    if (FExists && !S_ISREG(st.st_mode))
        return Recorded(Failed(pfsOpenFailed, S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    FMode = st.st_mode & 07777;

    // Made with the old file's permissions: the new contents are no more
    // readable to others while written than the old ones were.
    const mode_t mode = FExists ? (FMode & 0777) : 0666;
    int handle = -1;
    for (int attempt = 0; attempt < 100 && handle < 0; ++attempt) {
        FTemporary = TemporaryName(FTarget);
        handle = CallOpen(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (handle < 0 && errno != EEXIST)
            break;
    }
    if (handle < 0)
        return Recorded(Failed(pfsOpenFailed, errno));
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
    // The new file keeps the old one's permissions; best effort.
    if (FExists)
        (void)::fchmod(FHandle, FMode);
    if (CallSync(FHandle) != 0)
        return Fail(errno);
    const int handle = FHandle;
    FHandle = -1;
    int error = 0;
    bool ok = true;
    if (CallClose(handle) != 0) {
        error = errno;
        ok = false;
    }
    if (ok && CallRename(FTemporary.c_str(), FTarget.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(FTemporary.c_str());
        return Recorded(Failed(pfsIOFailed, error));
    }
    SyncFolderOf(FTarget);
    return {};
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
    if (ACreateFolders && !MakeFolders(FolderOf(APath)))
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
    std::string target;
    int reason = 0;
    if (!ResolveTarget(APath, target, reason))
        return Failed(pfsOpenFailed, reason);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return Failed(pfsOpenFailed, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    const int handle = ::open(ASource.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return Failed(pfsOpenFailed, errno);
    if (exists)
        (void)::fchmod(handle, st.st_mode & 07777);
    int error = 0;
    bool ok = true;
    if (CallSync(handle) != 0) {
        error = errno;
        ok = false;
    }
    ::close(handle);
    if (ok && CallRename(ASource.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok)
        return Failed(pfsIOFailed, error);
    SyncFolderOf(target);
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

void SetPlatformReadCallsForTest(const TPlatformReadCalls& ACalls)
{
    ReadCalls() = ACalls;
}

void ResetPlatformReadCallsForTest()
{
    ReadCalls() = TPlatformReadCalls{};
}
