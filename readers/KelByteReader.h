// TByteReader: the one bounds-checked way every format reader reads bytes,
// over a file or over bytes in memory (so fuzz targets and table tests need
// no file).
//
// Nothing a file says is trusted: every read checks `n > Size() - Pos()`
// before it copies or allocates, so a length from the file can never size an
// allocation beyond the bytes that are really there. A read that does not fit
// throws EReadPastEnd and leaves the position where it was; a format reader
// turns that into its short-read result. Reads that may come up short by
// design say so in their name (ReadZeroFilled, ReadSome, PeekAt).
//
// Files are read through a window of kWindowSize bytes (at the start of a
// page, reused by the thread's next reader; see PlatformReadBuffer); the optional stop
// flag is tested at every refill, so a long scan gives up with EReadCanceled
// soon after the flag is set. Positions are 64-bit. Files are opened plainly
// for reading (no locking).
//
// One object per file, used by one thread.
#pragma once

#include "foundation/KelErrors.h"
#include "platform/PlatformReadBuffer.h"
#include "platform/PlatformSafeFile.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// A read reached past the end of the data. Derived from EFileReadError so
// that a reader that lets it go is still caught as a read failure.
class EReadPastEnd : public EFileReadError {
public:
    using EFileReadError::EFileReadError;
};

// Numbers from raw bytes (at least as many as the number is wide).
inline std::uint16_t LoadU16LE(const void* AData)
{
    const auto* b = static_cast<const unsigned char*>(AData);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
inline std::uint16_t LoadU16BE(const void* AData)
{
    const auto* b = static_cast<const unsigned char*>(AData);
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}
inline std::uint32_t LoadU24BE(const void* AData)
{
    const auto* b = static_cast<const unsigned char*>(AData);
    return (std::uint32_t(b[0]) << 16) | (std::uint32_t(b[1]) << 8) | b[2];
}
inline std::uint32_t LoadU32LE(const void* AData)
{
    const auto* b = static_cast<const unsigned char*>(AData);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}
inline std::uint32_t LoadU32BE(const void* AData)
{
    const auto* b = static_cast<const unsigned char*>(AData);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
           std::uint32_t(b[3]);
}
inline std::uint64_t LoadU64LE(const void* AData)
{
    const auto* b = static_cast<const unsigned char*>(AData);
    return std::uint64_t(LoadU32LE(b)) | (std::uint64_t(LoadU32LE(b + 4)) << 32);
}
// Four 7-bit groups, most significant first (ID3v2); the top bit of each
// byte is ignored.
inline std::uint32_t LoadSynchsafe32(const void* AData)
{
    const auto* b = static_cast<const unsigned char*>(AData);
    return (std::uint32_t(b[0] & 0x7F) << 21) | (std::uint32_t(b[1] & 0x7F) << 14) |
           (std::uint32_t(b[2] & 0x7F) << 7) | std::uint32_t(b[3] & 0x7F);
}

class TByteReader {
public:
    static constexpr std::size_t kWindowSize = 64 * 1024;

    // Over ABytes, which must outlive the reader. AStop, when given, is
    // tested by CheckStop only (memory needs no refills).
    explicit TByteReader(std::string_view ABytes, const std::atomic<bool>* AStop = nullptr);
    // A temporary string would be gone before the first read.
    explicit TByteReader(std::string&& ABytes, const std::atomic<bool>* AStop = nullptr) = delete;
    // Over nothing until OpenFile.
    TByteReader();
    ~TByteReader();
    TByteReader(const TByteReader&) = delete;
    TByteReader& operator=(const TByteReader&) = delete;

    // False when AFileName is missing or not a regular file (FIFOs and
    // devices are never opened). A file that exists but cannot be opened
    // raises EFileOpenError.
    bool OpenFile(const std::string& AFileName, const std::atomic<bool>* AStop = nullptr);

    // The file name for messages; empty over memory.
    const std::string& Name() const { return FName; }
    std::uint64_t Size() const { return FSize; }
    std::uint64_t Pos() const { return FPos; }
    std::uint64_t Remaining() const { return FSize - FPos; }

    // Any position from 0 to Size(); beyond it EReadPastEnd.
    void Seek(std::uint64_t APos);
    void Skip(std::uint64_t ACount);

    // Exactly ACount bytes or EReadPastEnd (position unchanged).
    void Read(void* ADest, std::size_t ACount);
    // What is left of ACount bytes; the rest of ADest is zero-filled.
    // Returns the number of bytes really read.
    std::size_t ReadZeroFilled(void* ADest, std::size_t ACount);
    // ACount bytes as a string; the length is checked before allocating.
    std::string ReadBytes(std::uint64_t ACount);

    std::uint8_t U8();
    std::uint16_t U16LE();
    std::uint16_t U16BE();
    std::uint32_t U24BE();
    std::uint32_t U32LE();
    std::uint32_t U32BE();
    std::uint64_t U64LE();
    std::uint32_t Synchsafe32();

    // Up to ACount (at most kWindowSize) bytes from APos, fewer at the end,
    // without moving the position. The view lives until the next call on the
    // reader. Made for scans that look at every byte.
    std::string_view Window(std::uint64_t APos, std::size_t ACount);
    // The bytes from APos on that the reader holds, at least one unless APos
    // is at the end, without moving the position: the rest of the window
    // when APos lies in it, else a window refilled from APos. The view lives
    // until the next call on the reader. Made for scans that step forward
    // through what is at hand, so that no byte is read from the file twice.
    std::string_view HeldFrom(std::uint64_t APos);
    // ACount bytes from APos into ADest without moving the position and
    // without disturbing the window; false (ADest zero-filled) when they do
    // not all lie inside the data. For look-ahead far from the scan.
    bool PeekAt(std::uint64_t APos, void* ADest, std::size_t ACount);

    // Bytes taken from the file so far (0 over memory): what a read costs,
    // counted for tests and benchmarks.
    std::uint64_t FileBytesRead() const { return FFileBytesRead; }

    // EReadCanceled when the stop flag is set.
    void CheckStop() const;
    // For the parsers a reader hands its bytes to.
    const std::atomic<bool>* Stop() const { return FStop; }

private:
    // Fills the window from APos (file mode).
    void Refill(std::uint64_t APos);
    // ACount bytes from APos straight from the file, past the window.
    void ReadFileAt(std::uint64_t APos, void* ADest, std::size_t ACount);
    [[noreturn]] void ThrowPastEnd(std::uint64_t ACount) const;

    std::string FName;
    const std::atomic<bool>* FStop = nullptr;
    std::uint64_t FSize = 0;
    std::uint64_t FPos = 0;
    // Memory mode: the bytes. File mode: the window over [FWinStart, FWinStart + FWindowSize).
    std::string_view FBytes;
    std::unique_ptr<TPlatformInputFile> FFile;
    TPlatformReadBuffer FWindow;
    std::size_t FWindowSize = 0;
    std::uint64_t FWinStart = 0;
    std::uint64_t FFileBytesRead = 0;
};
