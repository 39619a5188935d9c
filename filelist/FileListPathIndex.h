// The exact duplicate test of the list behind its Bloom filter: a hash set of
// entry indexes (open addressing), each slot 8 bytes with the path's hash, so
// no path is copied into it. Owned by the list core, GUI thread only.
#pragma once

#include "filelist/FileListTypes.h"

#include <cstdint>
#include <string_view>
#include <vector>

class TFileListPathIndex {
public:
    // Every entry of AItems, replacing what was there.
    void Build(const TFileListViewItems& AItems);
    // Entry AIndex of AItems, just appended.
    void Add(const TFileListViewItems& AItems, std::int32_t AIndex);
    bool Contains(const TFileListViewItems& AItems, std::string_view APath) const;
    void Clear();

private:
    struct TSlot {
        std::uint32_t Hash = 0;
        std::int32_t Index = -1; // -1: free
    };
    void Insert(std::uint32_t AHash, std::int32_t AIndex);
    void Grow(std::size_t AMinimum);
    TLargeArray<TSlot> FSlots; // a power of two, at most half full
    std::size_t FCount = 0;
};
