// Hashing of files and streams by numeric algorithm ID: the one entry into
// the hashing library for the rest of the program. Called on the checksum
// reader thread; keeps no state, so several threads may call it at once.
#pragma once

#include "hashing/KelHash64Funcs.h"

#include "foundation/KelErrors.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Hash algorithm IDs. The thousands digit names the family.
inline constexpr std::int32_t haAdler32 = 1000;
inline constexpr std::int32_t haWhirlpool = 1001;
inline constexpr std::int32_t haCRC32_BZIP2_Reversed = 2001;  // the "CRC32" column
inline constexpr std::int32_t haCRC32_PKZIP = 2002;           // the "CRC32B" column
inline constexpr std::int32_t haCRC32_PKZIP_Reversed = 2003;
inline constexpr std::int32_t haGost = 3001;
inline constexpr std::int32_t haMD2 = 5001;
inline constexpr std::int32_t haMD4 = 5002;
inline constexpr std::int32_t haMD5 = 5003;
inline constexpr std::int32_t haRIPEMD = 6000;
inline constexpr std::int32_t haRIPEMD128 = 6001;
inline constexpr std::int32_t haRIPEMD160 = 6002;
inline constexpr std::int32_t haRIPEMD256 = 6003;
inline constexpr std::int32_t haRIPEMD320 = 6004;
inline constexpr std::int32_t haSHA1 = 7001;
inline constexpr std::int32_t haSHA2_224 = 7002;
inline constexpr std::int32_t haSHA2_256 = 7003;
inline constexpr std::int32_t haSHA2_384 = 7004;
inline constexpr std::int32_t haSHA2_512 = 7005;
inline constexpr std::int32_t haSHA3_224 = 7006;
inline constexpr std::int32_t haSHA3_256 = 7007;
inline constexpr std::int32_t haSHA3_384 = 7008;
inline constexpr std::int32_t haSHA3_512 = 7009;

// A new algorithm object for the ID, or null for an unknown ID.
std::unique_ptr<THashBase> CreateHashAlgorithm(std::int32_t AAlgorithmID);

// The digest of the stream from its position to its end, as upper-case
// hexadecimal (base 16) or the same number in another base from 2 to 62
// (see ConvertNumberBase). An unknown ID gives "" in base 16, "0" otherwise.
// Errors of the stream (EFileReadError) reach the caller.
std::string GetStreamHash(THashInputStream& AStream, std::int32_t AAlgorithmID, std::int32_t ABase);

// The digest of a whole regular file, read in chunks of 1 MiB (a smaller file
// by one read). "" when no regular file of that name exists (folders, FIFOs
// and devices are opened without blocking and refused before any read). A file that
// cannot be opened raises EFileOpenError, a failing read EFileReadError: a
// truncated read never passes for the file's checksum. So does a file that
// ends before the size it had when opened, or whose size or modification
// time changed while it was read.
std::string GetFileHash(std::string_view AFileName, std::int32_t AAlgorithmID, std::int32_t ABase);

// The same, tested before every read against AStop (set from another
// thread), so a long digest ends within one chunk when its reader must stop
// (EReadCanceled).
std::string GetFileHash(std::string_view AFileName, std::int32_t AAlgorithmID, std::int32_t ABase,
                        const std::atomic<bool>& AStop);

// The digests of one file for several algorithms (in the order of the IDs)
// from a single pass over its bytes; the rules of GetFileHash apply to each.
std::vector<std::string> GetFileHashes(std::string_view AFileName, std::span<const std::int32_t> AAlgorithmIDs,
                                       std::int32_t ABase, const std::atomic<bool>& AStop);

// A read-only stream over an open file descriptor, which it owns and closes.
// Reads are retried on EINTR; a failing read raises EFileReadError.
class TFileHashStream : public THashInputStream {
public:
    TFileHashStream(int AFileDescriptor, std::string APath);
    ~TFileHashStream() override;
    TFileHashStream(const TFileHashStream&) = delete;
    TFileHashStream& operator=(const TFileHashStream&) = delete;
    std::int64_t GetPosition() const override { return FPosition; }
    std::int64_t GetSize() const override { return FSize; }
    std::size_t Read(std::uint8_t* ABuffer, std::size_t ACount) override;

private:
    int FHandle;
    std::string FPath;
    std::int64_t FPosition = 0;
    std::int64_t FSize = 0;
};
