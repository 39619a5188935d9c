/*
 * Keeps checksum digests as packed bytes, one array per slot, and converts them to and from
 * upper-case hexadecimal. Append only raises FCount. A slot's Lengths and Bytes arrays catch up
 * through GrowTo when ReserveSlot or Set runs, which is why Digest checks the index against both
 * FCount and Lengths. Each slot stores Width bytes per record, starting at its algorithm's digest
 * size. Widen re-lays the whole slot when a longer digest arrives, and Text hexes a record's bytes
 * only when asked.
 */
#include "filelist/FileListCheckSumRecords.h"

#include "readers/KelByteArrays.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The digest size of each slot's algorithm; a longer digest (only a stand-in
// hasher gives one) widens the slot.
constexpr std::size_t kSlotWidths[kCheckSumSlots] = {16, 4, 4, 20, 28, 32, 48, 64};

// Grows an array to ASize elements. The first growth is exact (a launch over
// a long list knows its size); later ones leave room, so adding files in
// small steps does not copy the whole array each time.
void GrowTo(TLargeArray<std::uint8_t>& AArray, std::size_t ASize)
{
    // Example: an array with size and capacity 1000, grown to 1010, reserves 1500, so the next 490
    // records need no new block. From an empty array, the reserve is exactly ASize.
    if (AArray.size() >= ASize)
        return;
    if (AArray.capacity() < ASize)
        AArray.reserve(std::max(ASize, AArray.capacity() + AArray.capacity() / 2));
    AArray.resize(ASize);
}

bool ValidSlot(std::int32_t ASlot)
{
    return ASlot >= 0 && ASlot < kCheckSumSlots;
}

} // namespace

void TFileListViewCheckSumInfoArray::clear() noexcept
{
    // Assigning a fresh TSlot also sets Width back to 0, so the next ReserveSlot starts again from
    // the table's width.
    for (TSlot& slot : FSlots)
        slot = TSlot();
    FCount = 0;
}

std::size_t TFileListViewCheckSumInfoArray::Append(std::size_t ACount)
{
    // Only the count moves here. Records past a slot's Lengths read as having no digest until
    // ReserveSlot or Set grows that slot.
    const std::size_t first = FCount;
    FCount += ACount;
    return first;
}

void TFileListViewCheckSumInfoArray::ReserveSlot(std::int32_t ASlot)
{
    if (!ValidSlot(ASlot))
        return;
    TSlot& slot = FSlots[static_cast<std::size_t>(ASlot)];
    // A width set earlier, including one Widen raised, is kept; only a fresh slot takes the
    // table's width.
    if (slot.Width == 0)
        slot.Width = kSlotWidths[ASlot];
    GrowTo(slot.Lengths, FCount);
    // Example: with 100 records and the 32-byte width, Bytes grows to 3200 bytes and Lengths to
    // 100 entries.
    GrowTo(slot.Bytes, FCount * slot.Width);
}

std::span<const std::uint8_t> TFileListViewCheckSumInfoArray::Digest(std::int32_t AIndex,
                                                                     std::int32_t ASlot) const noexcept
{
    if (AIndex < 0 || !ValidSlot(ASlot))
        return {};
    const TSlot& slot = FSlots[static_cast<std::size_t>(ASlot)];
    const auto index = static_cast<std::size_t>(AIndex);
    if (index >= FCount || index >= slot.Lengths.size())
        return {};
    // Record i's digest starts at i times Width in Bytes and runs for its length byte.
    return {slot.Bytes.data() + index * slot.Width, slot.Lengths[index]};
}

std::string TFileListViewCheckSumInfoArray::Text(std::int32_t AIndex, std::int32_t ASlot) const
{
    return DigestToHex(Digest(AIndex, ASlot));
}

// Copies each stored digest into a new array with the wider stride. For example, going from width
// 16 to 20 moves record 3 from offset 48 to 60. Records with length 0 are skipped.
void TFileListViewCheckSumInfoArray::Widen(TSlot& ASlot, std::size_t AWidth)
{
    TLargeArray<std::uint8_t> bytes(ASlot.Lengths.size() * AWidth);
    for (std::size_t i = 0; i < ASlot.Lengths.size(); ++i)
        if (ASlot.Lengths[i] != 0)
            std::memcpy(bytes.data() + i * AWidth, ASlot.Bytes.data() + i * ASlot.Width, ASlot.Lengths[i]);
    ASlot.Bytes.swap(bytes);
    ASlot.Width = AWidth;
}

void TFileListViewCheckSumInfoArray::Set(std::int32_t AIndex, std::int32_t ASlot,
                                         std::span<const std::uint8_t> ADigest)
{
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FCount || !ValidSlot(ASlot) ||
        ADigest.size() > kMaxDigestBytes)
        return;
    const auto index = static_cast<std::size_t>(AIndex);
    TSlot& slot = FSlots[static_cast<std::size_t>(ASlot)];
    // Clearing a digest for a record the slot has never grown to needs no work, because the record
    // already reads as empty; so no array is made.
    if (ADigest.empty() && index >= slot.Lengths.size())
        return;
    ReserveSlot(ASlot);
    // The length check above caps ADigest at kMaxDigestBytes, so a widened slot's length still
    // fits the uint8 length byte.
    if (ADigest.size() > slot.Width)
        Widen(slot, ADigest.size());
    if (!ADigest.empty())
        std::memcpy(slot.Bytes.data() + index * slot.Width, ADigest.data(), ADigest.size());
    // The length byte is written even for an empty digest. A length of 0 makes Digest return an
    // empty span for that record, whatever bytes remain in the slot.
    slot.Lengths[index] = static_cast<std::uint8_t>(ADigest.size());
}

bool TFileListViewCheckSumInfoArray::SetText(std::int32_t AIndex, std::int32_t ASlot, std::string_view AHex)
{
    std::vector<std::uint8_t> bytes;
    if (!AppendDigestFromHex(AHex, bytes))
        return false;
    // True means the text parsed as hexadecimal; the index and slot are checked only inside Set.
    Set(AIndex, ASlot, bytes);
    return true;
}

bool AppendDigestFromHex(std::string_view AHex, std::vector<std::uint8_t>& ABytes)
{
    // Every digit is checked before any byte is appended, so on failure ABytes keeps its earlier
    // contents. Example: "a1F0" appends 0xA1 and 0xF0.
    if (AHex.size() % 2 != 0 || AHex.size() / 2 > kMaxDigestBytes)
        return false;
    for (char digit : AHex)
        if (HexDigit(digit) < 0)
            return false;
    for (std::size_t i = 0; i < AHex.size(); i += 2)
        ABytes.push_back(static_cast<std::uint8_t>(HexDigit(AHex[i]) * 16 + HexDigit(AHex[i + 1])));
    return true;
}

std::string DigestToHex(std::span<const std::uint8_t> ADigest)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(ADigest.size() * 2, '\0');
    for (std::size_t i = 0; i < ADigest.size(); ++i) {
        // Each byte yields its high nibble, then its low one; for example, 0x3C becomes "3C".
        text[2 * i] = kDigits[ADigest[i] >> 4];
        text[2 * i + 1] = kDigits[ADigest[i] & 15];
    }
    return text;
}
