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
