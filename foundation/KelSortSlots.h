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
template <typename TSlot, typename TKeyOf, typename TLess>
void QuickSortSlots(std::vector<TSlot>& ASlots, std::int32_t L, std::int32_t R, const TKeyOf& AKeyOf,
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
inline bool KeysEqual(const std::string* a, const std::string* b) { return *a == *b; }
inline bool KeysEqual(const std::string& a, const std::string& b) { return a == b; }
inline bool KeysEqual(std::int64_t a, std::int64_t b) { return a == b; }
inline bool KeysEqual(double a, double b) { return a == b; }

// Sorts by key in the given direction, then (stable) re-sorts every run of
// equal keys by the index before the sort. Gives the new order of indexes.
template <typename TKey, typename TLess>
std::vector<TSortSlot<TKey>> SortSlots(std::vector<TSortSlot<TKey>> ASlots, bool AAscending, bool AStable,
                                      const TLess& ALess)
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

struct TTextKeyLess {
    bool operator()(const std::string* a, const std::string* b) const { return a->compare(*b) < 0; }
};

// Rearranges AItems so that the new item k is the old item AOrder[k], in
// place along the permutation's cycles: no second copy of a large list.
// AOrder must name every index exactly once.
template <typename TItem, typename TAlloc>
void ApplyOrderInPlace(std::vector<TItem, TAlloc>& AItems, const std::vector<std::int32_t>& AOrder)
{
    std::vector<bool> placed(AItems.size(), false);
    for (std::size_t start = 0; start < AItems.size(); ++start) {
        if (placed[start])
            continue;
        TItem first = std::move(AItems[start]);
        std::size_t slot = start;
        while (true) {
            placed[slot] = true;
            const auto from = static_cast<std::size_t>(AOrder[slot]);
            if (from == start) {
                AItems[slot] = std::move(first);
                break;
            }
            AItems[slot] = std::move(AItems[from]);
            slot = from;
        }
    }
}
