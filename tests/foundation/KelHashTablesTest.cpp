#include "foundation/KelHashTables.h"

#include <gtest/gtest.h>

// Expected values from the murmurhash-js package (npm, murmur2 with seed
// 0x9747B28C), fed each text's bytes as a binary string.
TEST(KelHashTables, MurmurHash2MatchesReference)
{
    struct Case {
        std::string Text;
        std::uint32_t Hash;
    };
    const Case cases[] = {
        {"", 0x106E08D9u},
        {"a", 0xA2D0B27Cu},
        {"ab", 0x12D8262Au},
        {"abc", 0x1C94221Bu},
        {"abcd", 0xB11AB5F4u},
        {"abcde", 0x1B897EDDu},
        {"Hello, world!", 0xBEBA9B12u},
        {"/home/user/Music/track 01.flac", 0x99D88BE8u},
        {"Stra\xc3\x9f" "e \xe2\x98\x83 \xf0\x9f\x98\x80", 0xB0C11747u},
        {std::string(4, '\0'), 0x32B89340u},
        {"\xff\xfe\xfd", 0x3B85FE24u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MurmurHash2Str(c.Text), c.Hash) << c.Text;
}

TEST(KelHashTables, StrIntHashTable)
{
    TStrIntHashTable table(7);
    EXPECT_FALSE(table.ContainsItems());
    EXPECT_EQ(table.Count(), 0);
    table.SetValue("txt", 1);
    table.SetValue("txt", 2);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.GetValue("txt", -1), 2);
    EXPECT_TRUE(table.ContainsItems());
    EXPECT_FALSE(table.ContainsKey("TXT"));
    EXPECT_EQ(table.GetValue("missing", -9), -9);
    table.Clear();
    EXPECT_FALSE(table.ContainsItems());
    EXPECT_FALSE(table.ContainsKey("txt"));

    // One bucket: every key collides and still keeps its own value.
    TStrIntHashTable single(1);
    for (int i = 0; i < 100; ++i)
        single.SetValue("k" + std::to_string(i), i);
    EXPECT_EQ(single.Count(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(single.GetValue("k" + std::to_string(i), -1), i);
}

TEST(KelHashTables, BloomFilter)
{
    TBloomFilter filter(10);
    EXPECT_EQ(filter.ByteCount(), 2u);
    EXPECT_EQ(filter.FilterSize(), 10u);
    filter.Add("/a/b.txt");
    EXPECT_TRUE(filter.MayContain("/a/b.txt"));
    EXPECT_EQ(filter.CountItemsAdded(), 1);
    filter.Add("/a/b.txt");
    EXPECT_EQ(filter.CountItemsAdded(), 2);
    filter.Clear();
    EXPECT_EQ(filter.CountItemsAdded(), 0);
    for (const char* text : {"/a/b.txt", "", "x", "y", "z"})
        EXPECT_FALSE(filter.MayContain(text)) << text;

    // The bit of a text is its hash modulo the size: "" (0x106E08D9) sets bit 1 of byte 0.
    TBloomFilter small(8);
    small.Add("");
    EXPECT_TRUE(small.MayContain(""));
    EXPECT_EQ(MurmurHash2Str("abc") % 8u, 3u);
    EXPECT_FALSE(small.MayContain("abc")); // bit 3 is still clear

    // A large filter gives no false negatives.
    TBloomFilter big(1u << 20);
    for (int i = 0; i < 5000; ++i)
        big.Add("/path/" + std::to_string(i));
    for (int i = 0; i < 5000; ++i)
        EXPECT_TRUE(big.MayContain("/path/" + std::to_string(i)));
}
