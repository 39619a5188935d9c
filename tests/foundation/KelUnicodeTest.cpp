#include "foundation/KelUnicode.h"

#include <gtest/gtest.h>

// Expected values from Python 3's str.upper()/str.lower(), which implement the
// same default full case mapping.
TEST(KelUnicode, CaseMappingTable)
{
    struct Case {
        const char* Text;
        const char* Upper;
        const char* Lower;
    };
    const Case cases[] = {
        {"", "", ""},
        {"abc XYZ 09", "ABC XYZ 09", "abc xyz 09"},
        {"stra\xC3\x9F" "e", "STRASSE", "stra\xC3\x9F" "e"},               // ß -> SS
        {"\xC4\xB1", "I", "\xC4\xB1"},                                       // dotless i
        {"\xC5\xBF", "S", "\xC5\xBF"},                                       // long s
        {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},
        {"\xD0\xB6\xD0\x96", "\xD0\x96\xD0\x96", "\xD0\xB6\xD0\xB6"},         // Cyrillic zhe
        {"\xC4\xB0", "\xC4\xB0", "i\xCC\x87"},                               // I with dot above
        {"\xEF\xAC\x81", "FI", "\xEF\xAC\x81"},                              // fi ligature
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},         // Deseret, 4 bytes
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8UpperCase(c.Text), c.Upper) << c.Text;
        EXPECT_EQ(Utf8LowerCase(c.Text), c.Lower) << c.Text;
    }
}

TEST(KelUnicode, InvalidBytesPassThroughUntouched)
{
    const std::string bad = "a\xFF" "b\xC3" "c\xE2\x82" "d\xED\xA0\x80" "e";
    const std::string upper = Utf8UpperCase(bad);
    EXPECT_EQ(upper, "A\xFF" "B\xC3" "C\xE2\x82" "D\xED\xA0\x80" "E");
    EXPECT_EQ(Utf8Length(bad), 12u); // every invalid byte counts as one character
}

TEST(KelUnicode, LengthAndSequences)
{
    EXPECT_EQ(Utf8Length(""), 0u);
    EXPECT_EQ(Utf8Length("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
    EXPECT_EQ(Utf8SeqLen("\xE2\x82\xAC", 0), 3u);
    EXPECT_EQ(Utf8SeqLen("\xE2\x82", 0), 1u);       // truncated
    EXPECT_EQ(Utf8SeqLen("\xC0\x80", 0), 1u);       // overlong
    std::string out;
    Utf8Append(out, 0x1F600);
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

TEST(KelUnicode, UpperCaseMapKeepsSourcePositions)
{
    const std::string text = "a\xC3\x9F" "b"; // a ß b
    const TUpperCaseMap map = Utf8UpperCaseMapped(text);
    ASSERT_EQ(map.Text, "ASSB");
    const std::vector<std::uint32_t> pos{0, 1, 1, 3, 4};
    const std::vector<bool> start{true, true, false, true, true};
    EXPECT_EQ(map.SourcePos, pos);
    EXPECT_EQ(map.IsStart, start);
}
