#include "filelist/FileListParallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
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

// Chunks cover the range once, each part's in ascending order; the calling
// thread tells its progress between its own chunks while the others work
// on, with the items done so far, growing.
TEST(FileListParallel, ChunksCoverTheRangeOnceAndTellTheirProgressOnTheCallingThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (const std::size_t count : {0u, 1u, 7u, 64u, 1000u})
        for (const std::size_t parts : {1u, 3u, 8u})
            for (const std::size_t chunk : {1u, 10u, 4096u}) {
                SCOPED_TRACE(std::to_string(count) + " " + std::to_string(parts) + " " + std::to_string(chunk));
                std::vector<std::atomic<int>> seen(count);
                std::vector<std::size_t> lastBegin(parts, 0);
                std::vector<char> ascending(parts, 1);
                std::vector<std::size_t> told;
                bool toldElsewhere = false;
                RunInChunks(
                    count, parts, chunk,
                    [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
                        ASSERT_LE(AEnd - ABegin, chunk);
                        if (ABegin < lastBegin[APart])
                            ascending[APart] = 0;
                        lastBegin[APart] = ABegin;
                        for (std::size_t i = ABegin; i < AEnd; ++i)
                            ++seen[i];
                    },
                    [&](std::size_t ADone) {
                        toldElsewhere = toldElsewhere || std::this_thread::get_id() != caller;
                        told.push_back(ADone);
                    });
                for (std::size_t i = 0; i < count; ++i)
                    ASSERT_EQ(seen[i], 1) << i;
                for (std::size_t part = 0; part < parts; ++part)
                    EXPECT_TRUE(ascending[part]) << part;
                EXPECT_FALSE(toldElsewhere);
                EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
                if (!told.empty()) {
                    EXPECT_LE(told.back(), count);
                }
                // Alone, the calling thread tells after every chunk.
                if (parts == 1) {
                    EXPECT_EQ(told.size(), count / chunk + (count % chunk != 0));
                }
            }
}

// A Cancel between chunks, or a part that fails, stops every part at its
// next chunk; the exception comes out once all have ended. The other parts
// wait in their first chunk until the stop and take a while for each chunk
// after it, so that they cannot end the walk before the stop is seen.
TEST(FileListParallel, ChunksStopAtACancelOrAFailure)
{
    constexpr std::size_t kCount = 100000, kChunk = 100, kParts = 4;
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "a cancel between chunks" : "a part fails");
        std::atomic<std::size_t> worked{0};
        std::atomic<bool> stopped{false};
        const auto work = [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
            if (stopped) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            } else if (!cancel && APart == 1) {
                stopped = true;
                throw std::runtime_error("part 1");
            } else if (APart != 0 || !cancel) {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (!stopped && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();
            }
            worked += AEnd - ABegin;
        };
        const auto between = [&](std::size_t) {
            if (cancel) {
                stopped = true;
                throw std::runtime_error("canceled");
            }
        };
        EXPECT_THROW(RunInChunks(kCount, kParts, kChunk, work, between), std::runtime_error);
        // Without the stop the parts would go on to the end (over a second).
        EXPECT_LT(worked.load(), kCount / 2);
    }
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
