/*
 * A linear-probing hash table of hash and index slots, kept a power of two in size and at most
 * half full. A lookup compares the stored hash first, then the path through a callback.
 */
#include "filelist/FileListPathIndex.h"

#include "foundation/KelHashTables.h"

std::uint32_t TFileListPathIndex::HashOf(std::string_view APath)
{
    return MurmurHash2Str(APath);
}

void TFileListPathIndex::Clear()
{
    FSlots = {};
    FCount = 0;
}

void TFileListPathIndex::Build(const TFileListViewItems& AItems)
{
    Clear();
    Grow(AItems.size());
    for (std::size_t n = 0; n < AItems.size(); ++n)
        Insert(HashOf(AItems[n].FilePath), static_cast<std::int32_t>(n));
}

void TFileListPathIndex::AddPath(std::string_view APath, std::int32_t AIndex)
{
    // Growing before the insert keeps a free slot, so probing ends. With 16 slots and 8 entries,
    // the 9th gives 18 > 16 and grows the table to 32.
    if ((FCount + 1) * 2 > FSlots.size())
        Grow(FCount + 1);
    Insert(HashOf(APath), AIndex);
}

void TFileListPathIndex::Insert(std::uint32_t AHash, std::int32_t AIndex)
{
    const std::size_t mask = FSlots.size() - 1;
    std::size_t i = AHash & mask;
    while (FSlots[i].Index >= 0)
        i = (i + 1) & mask;
    FSlots[i] = {AHash, AIndex};
    ++FCount;
}

void TFileListPathIndex::Grow(std::size_t AMinimum)
{
    // An empty table starts at 16 slots.
    std::size_t size = FSlots.empty() ? 16 : FSlots.size();
    while (size < AMinimum * 2)
        size *= 2;
    TLargeArray<TSlot> old(size);
    old.swap(FSlots);
    // Reset because Insert counts each slot again.
    FCount = 0;
    for (const TSlot& slot : old)
        if (slot.Index >= 0)
            Insert(slot.Hash, slot.Index);
}
