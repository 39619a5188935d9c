// Allocations of a test program, counted while a test asks: a step that
// copies a cell of megabytes allocates for it. Include it in one source
// file of a test program only: it replaces the program's operator new.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DORVANE_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef DORVANE_ADDRESS_SANITIZER
#define DORVANE_ADDRESS_SANITIZER 0
#endif

namespace {
std::atomic<bool> GCountAllocations{false};
std::atomic<std::uint64_t> GAllocations{0};
std::atomic<std::uint64_t> GAllocatedBytes{0};
} // namespace

namespace {
void CountAllocation(std::size_t ASize) noexcept
{
    if (GCountAllocations.load(std::memory_order_relaxed)) {
        GAllocations.fetch_add(1, std::memory_order_relaxed);
        GAllocatedBytes.fetch_add(ASize, std::memory_order_relaxed);
    }
}
} // namespace

#if DORVANE_ADDRESS_SANITIZER
// AddressSanitizer keeps its own new and delete, which tell a delete that
// does not match its new: its allocation hook counts instead (every
// allocation, malloc's too).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*AMallocHook)(const volatile void*, std::size_t),
                                                         void (*AFreeHook)(const volatile void*));
namespace {
const bool GCountingHooked = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, std::size_t ASize) { CountAllocation(ASize); }, [](const volatile void*) {}) != 0;
} // namespace
#else
namespace {
void* CountedAllocation(std::size_t ASize) noexcept
{
    CountAllocation(ASize);
    return std::malloc(ASize == 0 ? 1 : ASize);
}
} // namespace

// The replaced forms pair malloc with free, which GCC takes for a new freed
// by free where it inlines both into a caller.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Every unaligned form, so that each block is freed by the form that made it.
void* operator new(std::size_t ASize)
{
    if (void* block = CountedAllocation(ASize))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t ASize)
{
    if (void* block = CountedAllocation(ASize))
        return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t ASize, const std::nothrow_t&) noexcept
{
    return CountedAllocation(ASize);
}
void* operator new[](std::size_t ASize, const std::nothrow_t&) noexcept
{
    return CountedAllocation(ASize);
}
void operator delete(void* ABlock) noexcept
{
    std::free(ABlock);
}
void operator delete[](void* ABlock) noexcept
{
    std::free(ABlock);
}
void operator delete(void* ABlock, std::size_t) noexcept
{
    std::free(ABlock);
}
void operator delete[](void* ABlock, std::size_t) noexcept
{
    std::free(ABlock);
}
void operator delete(void* ABlock, const std::nothrow_t&) noexcept
{
    std::free(ABlock);
}
void operator delete[](void* ABlock, const std::nothrow_t&) noexcept
{
    std::free(ABlock);
}
#pragma GCC diagnostic pop
#endif

namespace {

// Counts the allocations of its lifetime (while no other counts).
class TAllocationCount {
public:
    TAllocationCount()
    {
        GAllocations = 0;
        GAllocatedBytes = 0;
        GCountAllocations = true;
    }
    ~TAllocationCount() { GCountAllocations = false; }
    TAllocationCount(const TAllocationCount&) = delete;
    TAllocationCount& operator=(const TAllocationCount&) = delete;
    std::uint64_t Allocations() const { return GAllocations.load(); }
    std::uint64_t Bytes() const { return GAllocatedBytes.load(); }
};

// The allocations and bytes AWork asks for.
struct TAllocationTally {
    std::uint64_t Allocations = 0;
    std::uint64_t Bytes = 0;
};

template <typename TWork>
TAllocationTally CountAllocationsOf(TWork&& AWork)
{
    const TAllocationCount count;
    AWork();
    return {count.Allocations(), count.Bytes()};
}

} // namespace
