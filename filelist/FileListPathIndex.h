// The exact duplicate test of the list behind its Bloom filter: a hash set of
// entry indexes (open addressing), each slot 8 bytes with the path's hash, so
// no path is copied into it. Reading a path list uses one as well, over the
// paths it has kept, to drop a repeated line as it is read. Owned by its
// user, GUI thread only.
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
    void Add(const TFileListViewItems& AItems, std::int32_t AIndex)
    {
        AddPath(AItems[static_cast<std::size_t>(AIndex)].FilePath, AIndex);
    }
    bool Contains(const TFileListViewItems& AItems, std::string_view APath) const
    {
        return ContainsPath(APath, [&AItems](std::int32_t AIndex) -> std::string_view {
            return AItems[static_cast<std::size_t>(AIndex)].FilePath;
        });
    }
    void Clear();

    // The same over any array: element AIndex, whose path is APath; and
    // whether an element has the path APath, APathOf(n) giving element n's.
    void AddPath(std::string_view APath, std::int32_t AIndex);
    template <typename TPathOf>
    bool ContainsPath(std::string_view APath, const TPathOf& APathOf) const;

private:
    struct TSlot {
        std::uint32_t Hash = 0;
        std::int32_t Index = -1; // -1: free
    };
    static std::uint32_t HashOf(std::string_view APath);
    void Insert(std::uint32_t AHash, std::int32_t AIndex);
    void Grow(std::size_t AMinimum);
    TLargeArray<TSlot> FSlots; // a power of two, at most half full
    std::size_t FCount = 0;
};

template <typename TPathOf>
bool TFileListPathIndex::ContainsPath(std::string_view APath, const TPathOf& APathOf) const
{
    if (FSlots.empty())
        return false;
    const std::uint32_t hash = HashOf(APath);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        if (slot.Index < 0)
            return false;
        if (slot.Hash == hash && std::string_view(APathOf(slot.Index)) == APath)
            return true;
    }
}
