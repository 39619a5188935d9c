// Hashing of files and streams by algorithm ID.
#include "hashing/KelFileHash.h"

#include "foundation/KelErrors.h"
#include "hashing/KelNumbers.h"

#include <cerrno>
#include <cstring>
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

std::string HashStream(THashInputStream& AStream, std::int32_t AAlgorithmID, std::int32_t ABase,
                       std::int32_t AChunkSize)
{
    CheckOutputBase(ABase);
    std::string text;
    if (std::unique_ptr<THashBase> hash = CreateHashAlgorithm(AAlgorithmID)) {
        hash->SetBufferSize(AChunkSize);
        text = hash->ComputeStream(&AStream, -1).ToString(false);
    }
    if (ABase == 16)
        return text;
    return ConvertNumberBase(text, 16, static_cast<std::uint8_t>(ABase));
}

}  // namespace

std::string GetStreamHash(THashInputStream& AStream, std::int32_t AAlgorithmID, std::int32_t ABase)
{
    return HashStream(AStream, AAlgorithmID, ABase, THashBase::kStreamChunkSize);
}

// --- TFileHashStream -------------------------------------------------------------------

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
        const ssize_t n = ::read(FHandle, ABuffer + done, ACount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            throw EFileReadError("Cannot read file \"" + FPath + "\": " + std::strerror(error), FPath, error);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
        FPosition += n;
    }
    return done;
}

// --- GetFileHash ---------------------------------------------------------------------------

namespace {

class TStoppableStream : public THashInputStream {
public:
    TStoppableStream(THashInputStream& AStream, const std::atomic<bool>* AStop) : FStream(AStream), FStop(AStop) {}
    std::int64_t GetPosition() const override { return FStream.GetPosition(); }
    std::int64_t GetSize() const override { return FStream.GetSize(); }
    std::size_t Read(std::uint8_t* ABuffer, std::size_t ACount) override
    {
        if (FStop && FStop->load(std::memory_order_relaxed))
            throw EReadCanceled("HASHING CANCELED");
        return FStream.Read(ABuffer, ACount);
    }

private:
    THashInputStream& FStream;
    const std::atomic<bool>* FStop;
};

std::string HashFile(std::string_view AFileName, std::int32_t AAlgorithmID, std::int32_t ABase,
                     const std::atomic<bool>* AStop)
{
    CheckOutputBase(ABase);
    const std::string path(AFileName);
    struct stat st{};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // O_NONBLOCK: should the name turn into a FIFO after the test, opening it
    // must not wait for a writer; fstat below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        throw EFileOpenError("Cannot open file \"" + path + "\": " + std::strerror(error), path, error);
    }
    TFileHashStream stream(fd, path);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    TStoppableStream stoppable(stream, AStop);
    return HashStream(stoppable, AAlgorithmID, ABase, kFileChunkSize);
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
