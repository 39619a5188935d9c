#include "filelist/FileListPathIndex.h"

#include "foundation/KelHashTables.h"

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
        Insert(MurmurHash2Str(AItems[n].FilePath), static_cast<std::int32_t>(n));
}

void TFileListPathIndex::Add(const TFileListViewItems& AItems, std::int32_t AIndex)
{
    if ((FCount + 1) * 2 > FSlots.size())
        Grow(FCount + 1);
    Insert(MurmurHash2Str(AItems[static_cast<std::size_t>(AIndex)].FilePath), AIndex);
}

bool TFileListPathIndex::Contains(const TFileListViewItems& AItems, std::string_view APath) const
{
    if (FSlots.empty())
        return false;
    const std::uint32_t hash = MurmurHash2Str(APath);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        if (slot.Index < 0)
            return false;
        if (slot.Hash == hash && AItems[static_cast<std::size_t>(slot.Index)].FilePath == APath)
            return true;
    }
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
    std::size_t size = FSlots.empty() ? 16 : FSlots.size();
    while (size < AMinimum * 2)
        size *= 2;
    TLargeArray<TSlot> old(size);
    old.swap(FSlots);
    FCount = 0;
    for (const TSlot& slot : old)
        if (slot.Index >= 0)
            Insert(slot.Hash, slot.Index);
}
