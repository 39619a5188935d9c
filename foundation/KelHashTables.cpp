/*
 * Hashes text with 32-bit MurmurHash2 and builds two structures on that hash. One is a chained
 * table of text keys with integer values, whose bucket is the hash modulo a fixed bucket count.
 * The other is a Bloom filter that sets and tests one bit per text, at the hash modulo its size in
 * bits. Neither structure resizes, so a fuller table only makes its bucket chains longer.
 */
#include "foundation/KelHashTables.h"

#include <algorithm>

std::uint32_t MurmurHash2Str(std::string_view AText)
{
    constexpr std::uint32_t m = 0x5BD1E995u;
    constexpr int r = 24;
    constexpr std::uint32_t seed = 0x9747B28Cu;
    const auto* data = reinterpret_cast<const unsigned char*>(AText.data());
    std::size_t len = AText.size();
    std::uint32_t h = seed ^ static_cast<std::uint32_t>(len);

    while (len >= 4) {
        // The four bytes are read as a little-endian word whatever the machine's byte order, so
        // the same text always gives the same hash.
        std::uint32_t k = std::uint32_t(data[0]) | (std::uint32_t(data[1]) << 8) |
                          (std::uint32_t(data[2]) << 16) | (std::uint32_t(data[3]) << 24);
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        len -= 4;
    }
    // The 0 to 3 bytes left over are mixed in through the fallthrough. A 3-byte text such as "abc"
    // skips the loop and takes all three cases.
    switch (len) {
    case 3:
        h ^= std::uint32_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= std::uint32_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= std::uint32_t(data[0]);
        h *= m;
        break;
    default:
        break;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

// --- TStrIntHashTable ----------------------------------------------------

TStrIntHashTable::TStrIntHashTable(std::uint32_t ABucketCount)
    : FBuckets(std::max<std::uint32_t>(ABucketCount, 1))
{
}

std::vector<TStrIntHashTable::TEntry>& TStrIntHashTable::BucketOf(std::string_view AKey)
{
    // Only SetValue uses this writable bucket. Find repeats the same index because it is const.
    return FBuckets[MurmurHash2Str(AKey) % FBuckets.size()];
}

const TStrIntHashTable::TEntry* TStrIntHashTable::Find(std::string_view AKey) const
{
    const auto& bucket = FBuckets[MurmurHash2Str(AKey) % FBuckets.size()];
    for (const auto& entry : bucket)
        if (entry.Key == AKey)
            return &entry;
    return nullptr;
}

void TStrIntHashTable::SetValue(std::string_view AKey, std::int32_t AValue)
{
    auto& bucket = BucketOf(AKey);
    // An existing key keeps its place and takes the new value, so a key is never stored twice.
    for (auto& entry : bucket) {
        if (entry.Key == AKey) {
            entry.Value = AValue;
            return;
        }
    }
    bucket.push_back({std::string(AKey), AValue});
}

std::int32_t TStrIntHashTable::GetValue(std::string_view AKey, std::int32_t ADefault) const
{
    const TEntry* entry = Find(AKey);
    return entry ? entry->Value : ADefault;
}

bool TStrIntHashTable::ContainsKey(std::string_view AKey) const
{
    return Find(AKey) != nullptr;
}

void TStrIntHashTable::Clear()
{
    // Empties every bucket but keeps the bucket count.
    for (auto& bucket : FBuckets)
        bucket.clear();
}

std::int32_t TStrIntHashTable::Count() const
{
    std::size_t n = 0;
    for (const auto& bucket : FBuckets)
        n += bucket.size();
    // Walks every bucket, so the cost grows with the bucket count as well as the entries.
    return static_cast<std::int32_t>(n);
}

bool TStrIntHashTable::ContainsItems() const
{
    return std::any_of(FBuckets.begin(), FBuckets.end(), [](const auto& b) { return !b.empty(); });
}

// --- TBloomFilter --------------------------------------------------------

TBloomFilter::TBloomFilter(std::uint32_t AFilterSize)
    : FFilterSize(std::max<std::uint32_t>(AFilterSize, 1)), FBits(static_cast<std::size_t>((std::uint64_t{FFilterSize} + 7) / 8), 0)
{
}

void TBloomFilter::Add(std::string_view AText)
{
    const std::uint32_t bit = MurmurHash2Str(AText) % FFilterSize;
    // Example: bit 13 of the filter is bit 5 of byte 1.
    FBits[bit / 8] = static_cast<std::uint8_t>(FBits[bit / 8] | (1u << (bit % 8)));
    // Counts calls, so adding the same text twice counts 2 even though no new bit is set.
    ++FCountItemsAdded;
}

bool TBloomFilter::MayContain(std::string_view AText) const
{
    const std::uint32_t bit = MurmurHash2Str(AText) % FFilterSize;
    // False only when the bit is unset. Any other added text with the same bit index also makes
    // this true.
    return (FBits[bit / 8] >> (bit % 8)) & 1u;
}

void TBloomFilter::Clear()
{
    std::fill(FBits.begin(), FBits.end(), 0);
    FCountItemsAdded = 0;
}
