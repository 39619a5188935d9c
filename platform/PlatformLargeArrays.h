// Memory for arrays that can grow to hundreds of megabytes (the list's
// entries and read-out records at a million files). Blocks from a few
// megabytes up are mapped on their own and asked for huge pages, so filling
// them costs a page fault per 2 MiB instead of per 4 KiB; the fault handling
// was most of the time of adding a large tree. Smaller blocks come from the
// normal heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

// Plain allocation of ASize bytes (a multiple of the page size is not
// required); never returns null, throws std::bad_alloc.
void* PlatformAllocateLargeBlock(std::size_t ASize);
void PlatformFreeLargeBlock(void* ABlock, std::size_t ASize) noexcept;

// Blocks from this size up take the mapped path.
inline constexpr std::size_t PlatformLargeBlockThreshold = std::size_t{4} << 20;

// The C library's allocator keeps what is freed for reuse, and after a
// large block its thresholds rise with it (up to 32 MiB for mapping, twice
// that for giving memory back), so a list emptied of cells of megabytes
// kept that much per reader thread. From here on every block of
// PlatformLargeBlockThreshold and up is mapped on its own and given back
// when freed, and a heap keeps at most that much free at its end. Called
// once at start, before any thread.
void PlatformGiveBackLargeFrees();

template <typename T>
struct TLargeArrayAllocator {
    using value_type = T;

    TLargeArrayAllocator() noexcept = default;
    template <typename U>
    TLargeArrayAllocator(const TLargeArrayAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t ACount)
    {
        // A mapped block is aligned to the page only.
        static_assert(alignof(T) <= 4096, "element alignment beyond a page");
        if (ACount > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = ACount * sizeof(T);
        if (bytes >= PlatformLargeBlockThreshold)
            return static_cast<T*>(PlatformAllocateLargeBlock(bytes));
        return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
    }
    void deallocate(T* ABlock, std::size_t ACount) noexcept
    {
        const std::size_t bytes = ACount * sizeof(T);
        if (bytes >= PlatformLargeBlockThreshold)
            PlatformFreeLargeBlock(ABlock, bytes);
        else
            ::operator delete(ABlock, std::align_val_t{alignof(T)});
    }
};

// Any two allocators, of any element types, free each other's blocks.
template <typename T, typename U>
bool operator==(const TLargeArrayAllocator<T>&, const TLargeArrayAllocator<U>&) noexcept
{
    return true;
}

// A growable array of the list's bulk data.
template <typename T>
using TLargeArray = std::vector<T, TLargeArrayAllocator<T>>;
