#include "filelist/FileListParallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <numeric>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

// Every index is gone over exactly once, parts in order and without gaps,
// for counts smaller than, equal to and larger than the number of parts.
TEST(FileListParallel, PartsCoverTheRangeOnce)
{
    for (const std::size_t count : {0u, 1u, 2u, 7u, 8u, 9u, 1000u})
        for (const std::size_t parts : {1u, 2u, 3u, 8u}) {
            std::vector<std::atomic<int>> seen(count);
            std::vector<std::pair<std::size_t, std::size_t>> ranges(parts, {1, 0});
            RunInParts(count, parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
                ranges[APart] = {ABegin, AEnd};
                for (std::size_t i = ABegin; i < AEnd; ++i)
                    ++seen[i];
            });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(seen[i], 1) << count << " " << parts << " " << i;
            std::size_t next = 0;
            for (const auto& [begin, end] : ranges) {
                if (begin > end)
                    continue; // a part not needed for so few items
                EXPECT_EQ(begin, next);
                next = end;
            }
            EXPECT_EQ(next, count);
        }
    EXPECT_EQ(PartsFor(10, 100), 1u);
    EXPECT_GE(PartsFor(1000000, 1), 1u);
    EXPECT_LE(PartsFor(1000000, 1), 8u);
}

// A part that throws does not stop the others; its exception comes out once
// all have ended.
TEST(FileListParallel, AFailingPartIsReportedAfterTheOthersEnd)
{
    std::atomic<int> done{0};
    EXPECT_THROW(RunInParts(4000, 4,
                            [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
                                if (APart == 1)
                                    throw std::runtime_error("part 1");
                                done += static_cast<int>(AEnd - ABegin);
                            }),
                 std::runtime_error);
    EXPECT_EQ(done, 3000);
}

namespace {

// ACount pairs of a random key below AKeys and their place, the stable
// order's tie-break; with them, one sort of them.
std::pair<std::vector<std::pair<int, int>>, std::vector<std::pair<int, int>>>
RandomPairsAndTheirSort(std::mt19937& ARandom, std::size_t ACount, unsigned AKeys)
{
    std::vector<std::pair<int, int>> items;
    for (std::size_t i = 0; i < ACount; ++i)
        items.emplace_back(static_cast<int>(ARandom() % AKeys), static_cast<int>(i));
    auto sorted = items;
    std::sort(sorted.begin(), sorted.end());
    return {items, sorted};
}

} // namespace

// A sort in steps gives one sort's order, and no step compares much more
// than its slice: a long sort lets the window answer between them.
TEST(FileListParallel, SortInStepsEqualsOneSortAndStepsOften)
{
    std::mt19937 random(7);
    for (const std::size_t count : {0u, 1u, 2u, 63u, 64u, 65u, 1000u, 20001u}) {
        const auto [items, expected] = RandomPairsAndTheirSort(random, count, 100);
        for (const std::size_t slice : {1u, 7u, 64u, 4096u}) {
            SCOPED_TRACE(std::to_string(count) + " by " + std::to_string(slice));
            auto sorted = items;
            std::size_t compared = 0;
            std::size_t mostBetweenSteps = 0;
            // Once every slice is sorted, a step only merges: at most one
            // comparison per item taken, also where one round of merges
            // ends and the next begins.
            const std::size_t sliceSorts = (count + slice - 1) / slice;
            std::size_t mostInAMerge = 0;
            std::size_t steps = 0;
            const auto step = [&] {
                mostBetweenSteps = std::max(mostBetweenSteps, compared);
                if (steps >= sliceSorts)
                    mostInAMerge = std::max(mostInAMerge, compared);
                compared = 0;
            };
            SortInSteps(
                sorted,
                [&compared](const auto& a, const auto& b) {
                    ++compared;
                    return a < b;
                },
                slice,
                [&] {
                    step();
                    ++steps;
                });
            step();
            EXPECT_EQ(sorted, expected);
            // A slice sorted, or a slice's items merged.
            const std::size_t log = static_cast<std::size_t>(std::bit_width(slice));
            EXPECT_LE(mostBetweenSteps, 4 * slice * (log + 1));
            EXPECT_LE(mostInAMerge, slice);
            EXPECT_GE(steps, count / slice);
        }
    }
    // A step that throws ends the sort.
    std::vector<int> many(10000);
    std::iota(many.rbegin(), many.rend(), 0);
    std::size_t steps = 0;
    EXPECT_THROW(SortInSteps(many, std::less<>(), 100,
                             [&steps] {
                                 if (++steps == 150)
                                     throw std::runtime_error("canceled");
                             }),
                 std::runtime_error);
    EXPECT_EQ(steps, 150u);
}

// Sorted in parts and merged: the order of one sort, for one to nine parts
// (odd counts leave a run without a partner in a merge round).
TEST(FileListParallel, SortInPartsEqualsOneSort)
{
    std::mt19937 random(5);
    for (const std::size_t count : {0u, 1u, 2u, 3u, 5u, 17u, 1000u, 20001u}) {
        const auto [items, expected] = RandomPairsAndTheirSort(random, count, 10);
        for (std::size_t parts = 1; parts <= 9; ++parts) {
            auto sorted = items;
            SortInParts(sorted, std::less<>(), parts);
            EXPECT_EQ(sorted, expected) << count << " " << parts;
        }
    }
}
