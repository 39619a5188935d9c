#include "platform/PlatformLargeArrays.h"

#include <malloc.h>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t ASize) { return (ASize + kHugePage - 1) & ~(kHugePage - 1); }

} // namespace

void* PlatformAllocateLargeBlock(std::size_t ASize)
{
    const std::size_t size = Rounded(ASize);
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: where huge pages are off or short, normal pages serve.
    ::madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

void PlatformFreeLargeBlock(void* ABlock, std::size_t ASize) noexcept
{
    if (ABlock)
        ::munmap(ABlock, Rounded(ASize));
}

void PlatformGiveBackLargeFrees()
{
    // Setting either fixes both: the thresholds no longer follow the
    // largest block freed so far.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(PlatformLargeBlockThreshold));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(PlatformLargeBlockThreshold));
}
