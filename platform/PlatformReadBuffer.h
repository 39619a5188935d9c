// The buffer a file's bulk is read into (checksums, whole-file statistics,
// text files, copies, the readers' window): aligned to a page. Some
// processors copy from the page cache into a destination 8 or 16 bytes off
// a 32-byte boundary several times slower, and new[], malloc and
// std::string of a MiB give just such addresses (16 bytes past a page).
// Plain C++; the reuse below is per thread, so threads never share a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Every read of more bytes than this lands in a buffer aligned to at least
// kPlatformReadAlignment (TPlatformInputFile reads larger ranges into any
// other destination through a TPlatformReadBuffer).
inline constexpr std::size_t kPlatformBulkRead = 4096;
inline constexpr std::size_t kPlatformReadAlignment = 64;

// True when a read into AData counts as aligned.
inline bool PlatformReadAligned(const void* AData)
{
    return reinterpret_cast<std::uintptr_t>(AData) % kPlatformReadAlignment == 0;
}

// A lease of at least ASize bytes at the start of a page, not zero-filled.
// Released buffers are kept for the next lease on the same thread (a few,
// the largest first), so a reader that reads file after file allocates and
// faults its buffer in once. Movable; owned by one thread at a time.
class TPlatformReadBuffer {
public:
    TPlatformReadBuffer() = default;
    // Throws std::bad_alloc.
    explicit TPlatformReadBuffer(std::size_t ASize);
    ~TPlatformReadBuffer();
    TPlatformReadBuffer(TPlatformReadBuffer&& AOther) noexcept;
    TPlatformReadBuffer& operator=(TPlatformReadBuffer&& AOther) noexcept;
    TPlatformReadBuffer(const TPlatformReadBuffer&) = delete;
    TPlatformReadBuffer& operator=(const TPlatformReadBuffer&) = delete;

    std::uint8_t* Data() const { return FData; }
    char* Chars() const { return reinterpret_cast<char*>(FData); }
    std::size_t Size() const { return FSize; }
    // The first ACount bytes.
    std::string_view View(std::size_t ACount) const { return {Chars(), ACount}; }

private:
    void Release() noexcept;
    std::uint8_t* FBlock = nullptr;
    std::size_t FBlockSize = 0;
    std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
};

// Benchmark knob: leases made from now on start AShift bytes past the page
// (0: at it), to show what an unaligned buffer costs. Never set in the
// program.
void SetPlatformReadBufferShiftForBenchmark(std::size_t AShift);
