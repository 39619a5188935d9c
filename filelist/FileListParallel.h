// Loops over the list cut into parts that run side by side while the calling
// thread waits for them (fork and join). Only for work that reads the list:
// the GUI thread is the one caller and nothing changes the list under the
// parts (RunInChunks lets the calling thread tell an output's progress
// meanwhile, and the list holds every change while an output runs).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

// How many parts ACount items are cut into: at most one per usable CPU (and
// at most 8), each part at least AMinPart items; at least 1.
std::size_t PartsFor(std::size_t ACount, std::size_t AMinPart);

// Calls AWork(begin, end, part) for AParts consecutive parts of [0, ACount),
// part 0 on the calling thread, and returns when every part has ended. The
// first exception a part throws is thrown again then. Where no thread can be
// made, the parts run one after the other on the calling thread.
void RunInParts(std::size_t ACount, std::size_t AParts,
                const std::function<void(std::size_t ABegin, std::size_t AEnd, std::size_t APart)>& AWork);

// [0, ACount) in chunks of at most AChunk items, which AParts parts running
// side by side take in turn: AWork(begin, end, part) once for every chunk,
// a part's chunks in ascending order, part 0 on the calling thread. After
// each chunk of its own the calling thread calls ABetween(done), done being
// the items of every chunk ended so far, while the other parts go on: a long
// walk tells its progress there, or ends with an exception. A part that
// throws, or ABetween, stops every part at its next chunk; the first
// exception is thrown again once all have ended. Where no thread can be
// made, the calling thread works every chunk.
void RunInChunks(std::size_t ACount, std::size_t AParts, std::size_t AChunk,
                 const std::function<void(std::size_t ABegin, std::size_t AEnd, std::size_t APart)>& AWork,
                 const std::function<void(std::size_t ADone)>& ABetween);

// Sorts AItems by ALess, which must order them totally (no two items
// equivalent), so the result is the same however they are cut: AParts parts
// sorted side by side, then merged pairwise.
template <typename T, typename TAllocator, typename TLess>
void SortInParts(std::vector<T, TAllocator>& AItems, const TLess& ALess, std::size_t AParts)
{
    const std::size_t count = AItems.size();
    const std::size_t parts = std::min(AParts, count);
    if (parts < 2) {
        std::sort(AItems.begin(), AItems.end(), ALess);
        return;
    }
    // Run r is [bounds[r], bounds[r + 1]); the parts of RunInParts cut alike.
    std::vector<std::size_t> bounds;
    for (std::size_t part = 0; part <= parts; ++part)
        bounds.push_back(count * part / parts);
    RunInParts(count, parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t) {
        std::sort(AItems.begin() + static_cast<std::ptrdiff_t>(ABegin),
                  AItems.begin() + static_cast<std::ptrdiff_t>(AEnd), ALess);
    });
    std::vector<T, TAllocator> merged(count);
    while (bounds.size() > 2) {
        const std::size_t runs = bounds.size() - 1;
        const std::size_t pairs = (runs + 1) / 2;
        RunInParts(pairs, pairs, [&](std::size_t ABegin, std::size_t AEnd, std::size_t) {
            for (std::size_t pair = ABegin; pair < AEnd; ++pair) {
                const auto at = [&](std::size_t ARun) {
                    return AItems.begin() + static_cast<std::ptrdiff_t>(bounds[std::min(ARun, runs)]);
                };
                // A last run without a partner is only copied.
                std::merge(at(2 * pair), at(2 * pair + 1), at(2 * pair + 1), at(2 * pair + 2),
                           merged.begin() + static_cast<std::ptrdiff_t>(bounds[2 * pair]), ALess);
            }
        });
        AItems.swap(merged);
        std::vector<std::size_t> next;
        for (std::size_t run = 0; run < runs; run += 2)
            next.push_back(bounds[run]);
        next.push_back(count);
        bounds.swap(next);
    }
}

// Sorts AItems by ALess, a total order, in steps that each sort or merge at
// most ASlice items; AAfterStep runs between the steps, on the calling
// thread, so a long sort can tell its progress or end with an exception
// (AItems then holds its items in some order, or some moved from). The
// result is the one std::sort gives.
template <typename T, typename TLess, typename TAfterStep>
void SortInSteps(std::vector<T>& AItems, const TLess& ALess, std::size_t ASlice, const TAfterStep& AAfterStep)
{
    const std::size_t count = AItems.size();
    const std::size_t slice = std::max<std::size_t>(ASlice, 1);
    const auto at = [](std::vector<T>& AVector, std::size_t AIndex) {
        return AVector.begin() + static_cast<std::ptrdiff_t>(AIndex);
    };
    for (std::size_t begin = 0; begin < count; begin += slice) {
        std::sort(at(AItems, begin), at(AItems, std::min(count, begin + slice)), ALess);
        AAfterStep();
    }
    if (count <= slice)
        return;
    // Runs of width items merged pairwise, width doubling, slice items a
    // step, counted on across the rounds.
    std::vector<T> merged(count);
    std::size_t sinceStep = 0;
    for (std::size_t width = slice; width < count; width *= 2) {
        std::size_t out = 0;
        const auto take = [&](T& AItem) {
            merged[out++] = std::move(AItem);
            if (++sinceStep == slice) {
                sinceStep = 0;
                AAfterStep();
            }
        };
        for (std::size_t left = 0; left < count; left += 2 * width) {
            const std::size_t middle = std::min(count, left + width);
            const std::size_t right = std::min(count, left + 2 * width);
            std::size_t i = left;
            std::size_t j = middle;
            while (i < middle && j < right)
                take(ALess(AItems[j], AItems[i]) ? AItems[j++] : AItems[i++]);
            while (i < middle)
                take(AItems[i++]);
            while (j < right)
                take(AItems[j++]);
        }
        AItems.swap(merged);
    }
}
