#include "platform/PlatformLargeArrays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Growing across the size where blocks move from the heap to their own
// mapping must keep every element, strings with heap storage included, and
// shrinking back must free the mapping without a leak (the sanitizer run
// would see one).
TEST(PlatformLargeArrays, GrowingAcrossTheMappedSizeKeepsTheElements)
{
    TLargeArray<std::string> texts;
    const std::size_t count = PlatformLargeBlockThreshold / sizeof(std::string) * 3;
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back("entry number " + std::to_string(i) + " with a text longer than the inline buffer");
    ASSERT_EQ(texts.size(), count);
    for (std::size_t i = 0; i < count; i += 997)
        EXPECT_EQ(texts[i], "entry number " + std::to_string(i) + " with a text longer than the inline buffer");
    texts.resize(10);
    texts.shrink_to_fit();
    EXPECT_EQ(texts.back(), "entry number 9 with a text longer than the inline buffer");

    TLargeArray<std::int64_t> numbers(PlatformLargeBlockThreshold / sizeof(std::int64_t) + 1, 7);
    EXPECT_EQ(numbers.front(), 7);
    EXPECT_EQ(numbers.back(), 7);
    TLargeArray<std::int64_t> copy = numbers;
    EXPECT_EQ(copy, numbers);
}

// Allocators compare across element types too (a container's rebound node
// allocator against the one it was given): all of them are equal.
TEST(PlatformLargeArrays, AllocatorsOfAnyTypeAreEqual)
{
    const TLargeArrayAllocator<std::int64_t> numbers;
    const TLargeArrayAllocator<std::string> texts;
    EXPECT_TRUE(numbers == texts);
    EXPECT_FALSE(numbers != texts);
    EXPECT_TRUE(numbers == TLargeArrayAllocator<std::int64_t>(texts));
}

TEST(PlatformLargeArrays, AnImpossibleSizeThrows)
{
    TLargeArrayAllocator<std::int64_t> allocator;
    EXPECT_THROW((void)allocator.allocate(static_cast<std::size_t>(-1) / 4), std::bad_alloc);
    EXPECT_THROW((void)allocator.allocate(std::size_t{1} << 60), std::bad_alloc);
}

// Cells of megabytes freed on a reader thread, as a list emptied of them
// frees them: a block past the threshold (which used to raise the C
// library's thresholds to its size) and then several below it. What was
// freed is given back to the system, not kept free in the thread's heap.
// The test process keeps the setting, as the program does.
TEST(PlatformLargeArrays, LargeFreesAreGivenBack)
{
    PlatformGiveBackLargeFrees();
    const auto heldFree = [] { return mallinfo2().fordblks; };
    const std::size_t before = heldFree();
    std::thread reader([] {
        const auto touched = [](std::size_t ASize) {
            auto block = std::make_unique<char[]>(ASize);
            std::memset(block.get(), 'x', ASize);
            return block;
        };
        touched(8 << 20).reset();
        std::vector<std::unique_ptr<char[]>> cells;
        for (int i = 0; i < 4; ++i)
            cells.push_back(touched(3 << 20));
    });
    reader.join();
    const std::size_t after = heldFree();
    // Without the setting the thread's heap kept the 12 MiB of cells.
    EXPECT_LT(after, before + PlatformLargeBlockThreshold) << "held free before " << before << ", after " << after;
}
