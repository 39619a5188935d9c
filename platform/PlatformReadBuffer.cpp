#include "platform/PlatformReadBuffer.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kPage = 4096;
// A reader may hold a lease (the byte reader's window) while it takes
// another (a long range read through a buffer of its own): a few are kept.
constexpr std::size_t kKeptPerThread = 4;

struct TBlock {
    std::uint8_t* Memory = nullptr;
    std::size_t Size = 0;
};

// Trivially destructible, so a lease released late in a thread's exit
// still finds it; the cleaner below gives the blocks back at that exit.
struct TKeptBlocks {
    std::array<TBlock, kKeptPerThread> Blocks;
    bool Closed;
};
thread_local TKeptBlocks tKept{};

struct TKeptCleaner {
    ~TKeptCleaner()
    {
        for (TBlock& block : tKept.Blocks) {
            std::free(block.Memory);
            block = {};
        }
        tKept.Closed = true;
    }
};
thread_local TKeptCleaner tCleaner;

std::atomic<std::size_t> gShift{0};

TBlock Allocate(std::size_t ASize)
{
    if (ASize > std::numeric_limits<std::size_t>::max() - kPage)
        throw std::bad_alloc();
    const std::size_t size = (ASize + kPage - 1) / kPage * kPage;
    void* memory = std::aligned_alloc(kPage, size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return {static_cast<std::uint8_t*>(memory), size};
}

// The smallest kept block that holds ANeed bytes, else a new one, which
// replaces the largest kept (too small) block: the thread's buffer grows.
TBlock Take(std::size_t ANeed)
{
    [[maybe_unused]] const TKeptCleaner* arm = &tCleaner;
    TBlock* fit = nullptr;
    TBlock* largest = nullptr;
    for (TBlock& block : tKept.Blocks) {
        if (block.Memory == nullptr)
            continue;
        if (block.Size >= ANeed && (fit == nullptr || block.Size < fit->Size))
            fit = &block;
        if (largest == nullptr || block.Size > largest->Size)
            largest = &block;
    }
    if (fit != nullptr)
        return std::exchange(*fit, TBlock{});
    const TBlock made = Allocate(ANeed);
    if (largest != nullptr)
        std::free(std::exchange(*largest, TBlock{}).Memory);
    return made;
}

// Keeps ABlock for the next lease, in place of the smallest kept block when
// all places are taken and it is larger.
void Keep(TBlock ABlock) noexcept
{
    if (tKept.Closed) {
        std::free(ABlock.Memory);
        return;
    }
    // A lease may be released on a thread that never took one: the blocks
    // it keeps are given back at that thread's exit too.
    [[maybe_unused]] const TKeptCleaner* arm = &tCleaner;
    TBlock* smallest = nullptr;
    for (TBlock& block : tKept.Blocks) {
        if (block.Memory == nullptr) {
            block = ABlock;
            return;
        }
        if (smallest == nullptr || block.Size < smallest->Size)
            smallest = &block;
    }
    if (smallest->Size < ABlock.Size)
        std::swap(*smallest, ABlock);
    std::free(ABlock.Memory);
}

} // namespace

TPlatformReadBuffer::TPlatformReadBuffer(std::size_t ASize)
{
    const std::size_t shift = gShift.load(std::memory_order_relaxed);
    const std::size_t size = ASize > 0 ? ASize : 1;
    if (size > std::numeric_limits<std::size_t>::max() - shift)
        throw std::bad_alloc();
    const TBlock block = Take(size + shift);
    FBlock = block.Memory;
    FBlockSize = block.Size;
    FData = FBlock + shift;
    FSize = size;
}

TPlatformReadBuffer::~TPlatformReadBuffer()
{
    Release();
}

TPlatformReadBuffer::TPlatformReadBuffer(TPlatformReadBuffer&& AOther) noexcept
    : FBlock(std::exchange(AOther.FBlock, nullptr)), FBlockSize(std::exchange(AOther.FBlockSize, 0)),
      FData(std::exchange(AOther.FData, nullptr)), FSize(std::exchange(AOther.FSize, 0))
{
}

TPlatformReadBuffer& TPlatformReadBuffer::operator=(TPlatformReadBuffer&& AOther) noexcept
{
    if (this != &AOther) {
        Release();
        FBlock = std::exchange(AOther.FBlock, nullptr);
        FBlockSize = std::exchange(AOther.FBlockSize, 0);
        FData = std::exchange(AOther.FData, nullptr);
        FSize = std::exchange(AOther.FSize, 0);
    }
    return *this;
}

void TPlatformReadBuffer::Release() noexcept
{
    if (FBlock != nullptr)
        Keep(TBlock{FBlock, FBlockSize});
    FBlock = nullptr;
    FBlockSize = 0;
    FData = nullptr;
    FSize = 0;
}

void SetPlatformReadBufferShiftForBenchmark(std::size_t AShift)
{
    gShift.store(AShift, std::memory_order_relaxed);
}
