// The quicksort shared by the program's lists: keys are sorted as slots of
// (key, index before the sort), so the caller moves its own records once at
// the end. Stable sorting re-sorts every run of equal keys by that index.
// Header only; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One slot per record: its key and its index before the sort. The sort moves
// slots; the entries are moved once at the end.
template <typename TKey>
struct TSortSlot {
    TKey Key;
    std::int32_t Index;
};

// Quicksort on L..R. Comparisons only use ALess, so keys that compare false
// both ways (NaN) stop both scans and still end every partition. The
// smaller part is sorted by recursion, the larger by the loop: the stack
// stays logarithmic.
template <typename TSlot, typename TAlloc, typename TKeyOf, typename TLess>
void QuickSortSlots(std::vector<TSlot, TAlloc>& ASlots, std::int32_t L, std::int32_t R, const TKeyOf& AKeyOf,
                    const TLess& ALess)
{
    while (L < R) {
        std::int32_t i = L;
        std::int32_t j = R;
        const auto pivot = AKeyOf(ASlots[static_cast<std::size_t>(L + (R - L) / 2)]);
        do {
            while (ALess(AKeyOf(ASlots[static_cast<std::size_t>(i)]), pivot))
                ++i;
            while (ALess(pivot, AKeyOf(ASlots[static_cast<std::size_t>(j)])))
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(ASlots[static_cast<std::size_t>(i)], ASlots[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - L < R - i) {
            if (L < j)
                QuickSortSlots(ASlots, L, j, AKeyOf, ALess);
            L = i;
        } else {
            if (i < R)
                QuickSortSlots(ASlots, i, R, AKeyOf, ALess);
            R = j;
        }
    }
}

// Texts equal byte for byte, numbers equal by value (NaN equals nothing).
inline bool KeysEqual(const std::string& a, const std::string& b) { return a == b; }
inline bool KeysEqual(std::int64_t a, std::int64_t b) { return a == b; }
inline bool KeysEqual(double a, double b) { return a == b; }

// Sorts by key in the given direction, then (stable) re-sorts every run of
// equal keys by the index before the sort. Gives the new order of indexes.
template <typename TKey, typename TAlloc, typename TLess>
std::vector<TSortSlot<TKey>, TAlloc> SortSlots(std::vector<TSortSlot<TKey>, TAlloc> ASlots, bool AAscending,
                                              bool AStable, const TLess& ALess)
{
    const auto count = static_cast<std::int32_t>(ASlots.size());
    const auto keyOf = [](const TSortSlot<TKey>& s) -> const TKey& { return s.Key; };
    if (AAscending)
        QuickSortSlots(ASlots, 0, count - 1, keyOf, ALess);
    else
        QuickSortSlots(ASlots, 0, count - 1, keyOf, [&ALess](const TKey& a, const TKey& b) { return ALess(b, a); });
    if (!AStable)
        return ASlots;
    const auto positionOf = [](const TSortSlot<TKey>& s) { return static_cast<std::int64_t>(s.Index); };
    const auto lessPosition = [](std::int64_t a, std::int64_t b) { return a < b; };
    std::int32_t runStart = 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        if (i < count && KeysEqual(ASlots[static_cast<std::size_t>(i)].Key, ASlots[static_cast<std::size_t>(runStart)].Key))
            continue;
        if (i - runStart >= 2)
            QuickSortSlots(ASlots, runStart, i - 1, positionOf, lessPosition);
        runStart = i;
    }
    return ASlots;
}

// Rearranges AItems so that the new item k is the old item AOrder[k], in
// place along the permutation's cycles: no second copy of a large list.
// AOrder must name every index exactly once. APlaced(item, its index before)
// is called for every item at its new place. On a large list each step reads
// an item from a far place: the items a few steps further along the cycle
// are asked for early, so the reads overlap instead of waiting one by one.
template <typename TItem, typename TAlloc, typename TOrder, typename TPlaced>
void ApplyOrderInPlace(std::vector<TItem, TAlloc>& AItems, const TOrder& AOrder, const TPlaced& APlaced)
{
    constexpr std::size_t kStepsAhead = 8;
    const auto fetchEarly = [&AItems](std::size_t AIndex) {
        const char* at = reinterpret_cast<const char*>(&AItems[AIndex]);
        for (std::size_t offset = 0; offset < sizeof(TItem); offset += 64)
            __builtin_prefetch(at + offset);
    };
    const std::size_t count = AItems.size();
    std::vector<bool> placed(count, false);
    for (std::size_t start = 0; start < count; ++start) {
        if (placed[start])
            continue;
        auto from = static_cast<std::size_t>(AOrder[start]);
        placed[start] = true;
        if (from == start) {
            APlaced(AItems[start], start);
            continue;
        }
        std::size_t ahead = from;
        for (std::size_t step = 0; step < kStepsAhead && ahead != start; ++step) {
            fetchEarly(ahead);
            ahead = static_cast<std::size_t>(AOrder[ahead]);
        }
        TItem first = std::move(AItems[start]);
        std::size_t slot = start;
        while (from != start) {
            AItems[slot] = std::move(AItems[from]);
            APlaced(AItems[slot], from);
            if (ahead != start) {
                fetchEarly(ahead);
                ahead = static_cast<std::size_t>(AOrder[ahead]);
            }
            slot = from;
            placed[slot] = true;
            from = static_cast<std::size_t>(AOrder[slot]);
        }
        AItems[slot] = std::move(first);
        APlaced(AItems[slot], start);
    }
}

template <typename TItem, typename TAlloc, typename TOrder>
void ApplyOrderInPlace(std::vector<TItem, TAlloc>& AItems, const TOrder& AOrder)
{
    ApplyOrderInPlace(AItems, AOrder, [](TItem&, std::size_t) {});
}
