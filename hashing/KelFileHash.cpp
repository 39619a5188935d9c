// Hashing of files and streams by algorithm ID.
#include "hashing/KelFileHash.h"

#include "foundation/KelErrors.h"
#include "hashing/KelNumbers.h"
#include "platform/PlatformReadBuffer.h"
#include "platform/PlatformSafeFile.h"

#include <cerrno>
#include <cstring>
#include <span>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<THashBase> CreateHashAlgorithm(std::int32_t AAlgorithmID)
{
    switch (AAlgorithmID) {
    case haAdler32: return std::make_unique<THashAdler32>();
    case haWhirlpool: return std::make_unique<THashWhirlPool>();
    case haCRC32_BZIP2_Reversed: return std::make_unique<THashCRC32_BZIP2_REVERSED>();
    case haCRC32_PKZIP: return std::make_unique<THashCRC32_PKZIP>();
    case haCRC32_PKZIP_Reversed: return std::make_unique<THashCRC32_PKZIP_REVERSED>();
    case haGost: return std::make_unique<THashGost>();
    case haMD2: return std::make_unique<THashMD2>();
    case haMD4: return std::make_unique<THashMD4>();
    case haMD5: return std::make_unique<THashMD5>();
    case haRIPEMD: return std::make_unique<THashRIPEMD>();
    case haRIPEMD128: return std::make_unique<THashRIPEMD128>();
    case haRIPEMD160: return std::make_unique<THashRIPEMD160>();
    case haRIPEMD256: return std::make_unique<THashRIPEMD256>();
    case haRIPEMD320: return std::make_unique<THashRIPEMD320>();
    case haSHA1: return std::make_unique<THashSHA1>();
    case haSHA2_224: return std::make_unique<THashSHA2_224>();
    case haSHA2_256: return std::make_unique<THashSHA2_256>();
    case haSHA2_384: return std::make_unique<THashSHA2_384>();
    case haSHA2_512: return std::make_unique<THashSHA2_512>();
    case haSHA3_224: return std::make_unique<THashSHA3_224>();
    case haSHA3_256: return std::make_unique<THashSHA3_256>();
    case haSHA3_384: return std::make_unique<THashSHA3_384>();
    case haSHA3_512: return std::make_unique<THashSHA3_512>();
    default: return nullptr;
    }
}

namespace {

// Files are read in larger chunks than the framework's 64 KiB: fewer system
// calls, and network file systems see requests of their usual size.
constexpr std::int32_t kFileChunkSize = 1 << 20;

void CheckOutputBase(std::int32_t ABase)
{
    if (ABase < kMinNumberBase || ABase > kMaxNumberBase)
        throw EUsageError("NUMBER BASE MUST BE 2 TO 62");
}

std::string FormatDigest(const std::string& AText, std::int32_t ABase)
{
    if (ABase == 16)
        return AText;
    return ConvertNumberBase(AText, 16, static_cast<std::uint8_t>(ABase));
}

}  // namespace

std::string GetStreamHash(THashInputStream& AStream, std::int32_t AAlgorithmID, std::int32_t ABase)
{
    CheckOutputBase(ABase);
    std::string text;
    if (std::unique_ptr<THashBase> hash = CreateHashAlgorithm(AAlgorithmID)) {
        hash->SetBufferSize(THashBase::kStreamChunkSize);
        text = hash->ComputeStream(&AStream, -1).ToString(false);
    }
    return FormatDigest(text, ABase);
}

// --- TFileHashStream -------------------------------------------------------------------

namespace {

// One read, retried on EINTR; a failure raises EFileReadError. Through the
// platform's read seam, so tests can count the reads of a file.
// True when the open file's size or modification time now differ from
// AAtOpen's, or can no longer be asked.
bool StampChanged(int AHandle, const struct stat& AAtOpen)
{
    struct stat now {};
    return ::fstat(AHandle, &now) != 0 || now.st_size != AAtOpen.st_size ||
           now.st_mtim.tv_sec != AAtOpen.st_mtim.tv_sec || now.st_mtim.tv_nsec != AAtOpen.st_mtim.tv_nsec;
}

std::size_t ReadOnce(int AHandle, std::uint8_t* ABuffer, std::size_t ACount, const std::string& APath)
{
    for (;;) {
        const ssize_t n = PlatformRead(AHandle, ABuffer, ACount);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR) {
            const int error = errno;
            throw EFileReadError("Cannot read file \"" + APath + "\": " + std::strerror(error), APath, error);
        }
    }
}

}  // namespace

TFileHashStream::TFileHashStream(int AFileDescriptor, std::string APath)
    : FHandle(AFileDescriptor), FPath(std::move(APath))
{
    struct stat st{};
    if (::fstat(FHandle, &st) == 0)
        FSize = static_cast<std::int64_t>(st.st_size);
    const off_t position = ::lseek(FHandle, 0, SEEK_CUR);
    FPosition = position > 0 ? static_cast<std::int64_t>(position) : 0;
}

TFileHashStream::~TFileHashStream()
{
    ::close(FHandle);
}

std::size_t TFileHashStream::Read(std::uint8_t* ABuffer, std::size_t ACount)
{
    std::size_t done = 0;
    while (done < ACount) {
        const std::size_t n = ReadOnce(FHandle, ABuffer + done, ACount - done, FPath);
        if (n == 0)
            break;
        done += n;
        FPosition += static_cast<std::int64_t>(n);
    }
    return done;
}

// --- GetFileHash ---------------------------------------------------------------------------

namespace {

class TDescriptorGuard {
public:
    explicit TDescriptorGuard(int AHandle) : FHandle(AHandle) {}
    ~TDescriptorGuard() { ::close(FHandle); }
    TDescriptorGuard(const TDescriptorGuard&) = delete;
    TDescriptorGuard& operator=(const TDescriptorGuard&) = delete;

private:
    int FHandle;
};

// Small files are the common case in a list, so the path is kept to open,
// fstat, read and close: no stat by name first, no zero-filled buffer, and a
// small file is read whole by one read of its size + 1.
std::vector<std::string> HashFile(std::string_view AFileName, std::span<const std::int32_t> AIDs, std::int32_t ABase,
                                  const std::atomic<bool>* AStop)
{
    CheckOutputBase(ABase);
    std::vector<std::string> out(AIDs.size());
    const std::string path(AFileName);
    if (path.empty())
        return out;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; fstat below then
    // refuses everything that is not a regular file before the first read.
    const int fd = PlatformOpenForReading(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st{};
    if (fd < 0) {
        const int error = errno;
        // Only an existing regular file that cannot be opened is an error;
        // a missing name or a socket gives "".
        if (!PlatformIsRegularFile(path))
            return out;
        throw EFileOpenError("Cannot open file \"" + path + "\": " + std::strerror(error), path, error);
    }
    TDescriptorGuard guard(fd);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return out;
    std::vector<std::unique_ptr<THashBase>> hashes;
    hashes.reserve(AIDs.size());
    for (const std::int32_t id : AIDs) {
        hashes.push_back(CreateHashAlgorithm(id));
        if (hashes.back())
            hashes.back()->Initialize();
    }
    const auto size = static_cast<std::int64_t>(st.st_size);
    const bool small = size < kFileChunkSize;
    const std::size_t chunkSize = static_cast<std::size_t>(small ? size + 1 : kFileChunkSize);
    if (!small)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    TPlatformReadBuffer buffer(chunkSize);
    std::uint8_t* data = buffer.Data();
    std::int64_t total = 0;
    for (;;) {
        if (AStop && AStop->load(std::memory_order_relaxed))
            throw EReadCanceled("HASHING CANCELED");
        // Regular files ignore O_NONBLOCK, so it may stay set.
        const std::size_t count = ReadOnce(fd, data, chunkSize, path);
        if (count == 0)
            break;
        for (const auto& hash : hashes)
            if (hash)
                hash->TransformBytes({data, count}, 0, count);
        total += static_cast<std::int64_t>(count);
        // Past its size at open: a growing file fails now, not at its end.
        if (total > size && StampChanged(fd, st))
            throw EFileReadError("File \"" + path + "\" changed while it was read", path, 0);
        // A short read at or past the size fstat gave is the end: saves the
        // read that would return 0.
        if (count < chunkSize && total >= size)
            break;
    }
    // A file that ended early, grew, or was written to while it was read
    // gives a digest of no version of it: no digest. More bytes than its
    // size from a file that did not change are a file of the system's own
    // (/proc gives 0 as the size): their digest is kept.
    if (total < size || StampChanged(fd, st))
        throw EFileReadError("File \"" + path + "\" changed while it was read", path, 0);
    for (std::size_t i = 0; i < hashes.size(); ++i)
        out[i] = FormatDigest(hashes[i] ? hashes[i]->TransformFinal().ToString(false) : std::string(), ABase);
    return out;
}

std::string HashFile(std::string_view AFileName, std::int32_t AAlgorithmID, std::int32_t ABase,
                     const std::atomic<bool>* AStop)
{
    return std::move(HashFile(AFileName, std::span<const std::int32_t>(&AAlgorithmID, 1), ABase, AStop)[0]);
}

} // namespace

std::string GetFileHash(std::string_view AFileName, std::int32_t AAlgorithmID, std::int32_t ABase)
{
    return HashFile(AFileName, AAlgorithmID, ABase, nullptr);
}

std::string GetFileHash(std::string_view AFileName, std::int32_t AAlgorithmID, std::int32_t ABase,
                        const std::atomic<bool>& AStop)
{
    return HashFile(AFileName, AAlgorithmID, ABase, &AStop);
}

std::vector<std::string> GetFileHashes(std::string_view AFileName, std::span<const std::int32_t> AAlgorithmIDs,
                                       std::int32_t ABase, const std::atomic<bool>& AStop)
{
    return HashFile(AFileName, AAlgorithmIDs, ABase, &AStop);
}
