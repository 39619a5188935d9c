#include "readers/KelByteArrays.h"
#include "readers/KelByteReader.h"

#include <gtest/gtest.h>

namespace {

TByteArr ByteArr(std::initializer_list<int> AValues)
{
    TByteArr result;
    for (int v : AValues)
        result.push_back(static_cast<std::uint8_t>(v));
    return result;
}

TEST(ByteArrays, HexToBytes)
{
    struct TCase {
        const char* Hex;
        const char* Separator;
        TByteArr Expected;
    };
    const TCase cases[] = {
        {"48656C6C6F", "", ByteArr({0x48, 0x65, 0x6C, 0x6C, 0x6F})},
        {"48656C6C6F7", "", ByteArr({0x48, 0x65, 0x6C, 0x6C, 0x6F})}, // a last odd digit is ignored
        {"FF,1,zz", ",", ByteArr({0xFF, 0x01, 0x00})},
        {"1FF", ",", ByteArr({0xFF})},                                // low 8 bits
        {"4 41", "", ByteArr({0x00, 0x41})},                          // a blank makes its pair invalid
        {"", "", {}},
        {"", ",", ByteArr({0x00})},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(HexToBytes(c.Hex, c.Separator), c.Expected) << c.Hex << " / " << c.Separator;
}

TEST(ByteArrays, MarksAndText)
{
    EXPECT_EQ(GetBOMCodePage({}), 0);
    EXPECT_EQ(BytesToString({}), "");
    EXPECT_EQ(BytesToText({}), "");
    EXPECT_EQ(GetBOMCodePage(ByteArr({0xFF, 0xFE})), 1200);
    EXPECT_EQ(GetBOMCodePage(ByteArr({0xFE, 0xFF, 0})), 1201);
    EXPECT_EQ(GetBOMCodePage(ByteArr({0xEF, 0xBB, 0xBF})), 65001);
    EXPECT_EQ(GetBOMCodePage(ByteArr({0xEF, 0xBB})), 0);
    // UTF-16 keeps its mark as U+FEFF.
    EXPECT_EQ(BytesToText(ByteArr({0xFE, 0xFF, 0x00, 0x41})), "\xEF\xBB\xBF" "A");
    EXPECT_EQ(BytesToText(ByteArr({0xFF, 0xFE, 0x41, 0x00})), "\xEF\xBB\xBF" "A");
    EXPECT_EQ(BytesToText(ByteArr({0xFF, 0xFE})), "");
    EXPECT_EQ(BytesToText(ByteArr({0xFE, 0xFF, 0x03, 0xA9, 0x00})), "\xEF\xBB\xBF\xCE\xA9"); // odd byte ignored
    // A U+0000 unit does not stop the byte order from applying to what follows.
    EXPECT_EQ(BytesToText(ByteArr({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00, 0x03, 0xA9})),
              std::string("\xEF\xBB\xBF" "A\0\xCE\xA9", 7));
    // UTF-8 with a mark: the text after it.
    EXPECT_EQ(BytesToText(ByteArr({0xEF, 0xBB, 0xBF, 'o', 'k'})), "ok");
    // No mark: unchanged, valid UTF-8 or not.
    EXPECT_EQ(BytesToText(ByteArr({'a', 0xE9, 0x80})), "a\xE9\x80");
}

TEST(ByteArrays, StreamToBytesReadsFromTheStartAndRewinds)
{
    const std::string data = "0123456789";
    TByteReader reader(data);
    reader.Seek(7);
    const TByteArr bytes = StreamToBytes(reader);
    EXPECT_EQ(BytesToString(bytes), data);
    EXPECT_EQ(reader.Pos(), 0u);
}

} // namespace
