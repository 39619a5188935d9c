#include <gtest/gtest.h>

#include "platform/PlatformIconv.h"

// Expected bytes from `iconv -c` and Python's cp1252 codec.
TEST(PlatformIconv, SingleByteCodePages)
{
    std::string out;
    ASSERT_TRUE(PlatformCodePageToUtf8("\x80\x9F", "CP1252", out));
    EXPECT_EQ(out, "\xE2\x82\xAC\xC5\xB8");
    // 0x81 is not defined in Windows-1252.
    ASSERT_TRUE(PlatformCodePageToUtf8("a\x81z", "CP1252", out));
    EXPECT_EQ(out, "a\xEF\xBF\xBDz");

    // Characters the page lacks and bytes that are no UTF-8 are left out.
    ASSERT_TRUE(PlatformUtf8ToCodePage("a\xC3\xA9\xE4\xB8\xAD\xFFz", "CP1252", out));
    EXPECT_EQ(out, "a\xE9z");
    ASSERT_TRUE(PlatformUtf8ToCodePage("\xC5\xA1", "ISO-8859-2", out));
    EXPECT_EQ(out, "\xB9");
    ASSERT_TRUE(PlatformUtf8ToCodePage("end\xC3", "CP1252", out));
    EXPECT_EQ(out, "end");

    // Larger than one conversion buffer.
    const std::string big(10000, 'x');
    ASSERT_TRUE(PlatformUtf8ToCodePage(big + "\xC3\xA9", "CP1252", out));
    EXPECT_EQ(out, big + "\xE9");

    EXPECT_FALSE(PlatformCodePageToUtf8("a", "NO-SUCH-CHARSET", out));
    EXPECT_EQ(out, "");
}

// A decoder fed in pieces gives what one conversion of the joined bytes
// gives, however a multi-byte sequence is cut; a sequence still open after
// the last piece is one U+FFFD. Expected bytes from
// `printf 'a\x82\xa0b\x88\x9f!' | iconv -f SHIFT_JIS -t UTF-8` and the same
// for GB18030 with '\x84\x31\x95\x33\x81\x30\x81\x30x' (four-byte sequences).
TEST(PlatformIconv, DecoderInPiecesEqualsOneConversion)
{
    struct TCase {
        const char* Charset;
        std::string Bytes;
        std::string UTF8;
    };
    const TCase cases[] = {
        {"SHIFT_JIS", "a\x82\xA0" "b\x88\x9F!", "a\xE3\x81\x82" "b\xE4\xBA\x9C!"},
        {"GB18030", "\x84\x31\x95\x33\x81\x30\x81\x30x", "\xEF\xBB\xBF\xC2\x80x"},
        {"SHIFT_JIS", "ab\x82", "ab\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        std::string whole;
        ASSERT_TRUE(PlatformCodePageToUtf8(c.Bytes, c.Charset, whole));
        EXPECT_EQ(whole, c.UTF8);
        for (std::size_t first = 0; first <= c.Bytes.size(); ++first)
            for (std::size_t second = first; second <= c.Bytes.size(); ++second) {
                TPlatformCodePageDecoder decoder(c.Charset);
                ASSERT_TRUE(decoder.Valid());
                std::string out;
                decoder.Decode(std::string_view(c.Bytes).substr(0, first), out);
                decoder.Decode(std::string_view(c.Bytes).substr(first, second - first), out);
                decoder.Decode(std::string_view(c.Bytes).substr(second), out);
                decoder.Finish(out);
                EXPECT_EQ(out, c.UTF8) << first << " " << second;
            }
    }
    EXPECT_FALSE(TPlatformCodePageDecoder("NO-SUCH-CHARSET").Valid());
}
