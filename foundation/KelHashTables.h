// KelHashTables: MurmurHash2 over UTF-8 bytes, a text-to-integer hash table
// and a one-hash Bloom filter. Not thread-safe: one thread uses an object at a
// time; the creator owns it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 32-bit MurmurHash2 of the text's bytes with the program's fixed seed.
std::uint32_t MurmurHash2Str(std::string_view AText);

class TStrIntHashTable {
public:
    // ABucketCount is fixed for the table's life (at least 1); there is no resizing.
    explicit TStrIntHashTable(std::uint32_t ABucketCount);

    void SetValue(std::string_view AKey, std::int32_t AValue);
    std::int32_t GetValue(std::string_view AKey, std::int32_t ADefault) const;
    bool ContainsKey(std::string_view AKey) const;
    void Clear();
    std::int32_t Count() const;
    bool ContainsItems() const;

private:
    struct TEntry {
        std::string Key;
        std::int32_t Value;
    };
    const TEntry* Find(std::string_view AKey) const;
    std::vector<TEntry>& BucketOf(std::string_view AKey);

    std::vector<std::vector<TEntry>> FBuckets;
};

class TBloomFilter {
public:
    // AFilterSize in bits (at least 1).
    explicit TBloomFilter(std::uint32_t AFilterSize);

    void Add(std::string_view AText);
    // False: certainly not added since the last Clear. True: maybe added.
    bool MayContain(std::string_view AText) const;
    void Clear();

    std::uint32_t FilterSize() const { return FFilterSize; }
    std::int32_t CountItemsAdded() const { return FCountItemsAdded; }
    std::size_t ByteCount() const { return FBits.size(); }

private:
    std::uint32_t FFilterSize;
    std::int32_t FCountItemsAdded = 0;
    std::vector<std::uint8_t> FBits;
};
