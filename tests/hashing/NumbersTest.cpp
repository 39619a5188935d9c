// Numbers in other bases (expected values from Python's int arithmetic) and
// path shortening with a fake measurer.
#include "hashing/KelNumbers.h"

#include "foundation/KelErrors.h"

#include <gtest/gtest.h>

TEST(ConvertNumberBase, Table)
{
    struct TCase {
        const char* Value;
        int From, To;
        const char* Expected;
    };
    const TCase cases[] = {
        {"FF", 16, 10, "255"},
        {"ff", 16, 10, "255"},  // bases up to 36 ignore case
        {"  1a \t", 16, 10, "26"},
        {"G", 16, 10, "16"},  // a digit past the base counts at face value
        {"", 16, 10, "0"},
        {"   ", 16, 10, "0"},
        {"0", 16, 10, "0"},
        {"0000", 16, 10, "0"},
        {"00FF", 16, 10, "255"},  // other base: no leading zeros
        {"00FF", 16, 16, "00FF"},  // same base: digits as written
        {"007", 10, 10, "007"},
        {"D41D8CD98F00B204E9800998ECF8427E", 16, 10, "281949768489412648962353822266799178366"},
        {"D41D8CD98F00B204E9800998ECF8427E", 16, 62, "6SFsQFoWZKg7DZ3I6vLDPK"},
        {"D41D8CD98F00B204E9800998ECF8427E", 16, 36, "CK2U8J60R58FU0SGYXRIGM3CU"},
        {"CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD"
         "47417A81A538327AF927DA3E",
         16, 10,
         "108684505586712474431520269471603385056837452666586510517180659834878789629878576028293152492157964442084"
         "88632888003673539585986066311769564391053988452926"},
        {"12345678901234567890", 10, 62, "EhzL6HwZ5ow"},
        {"12345678901234567890", 10, 16, "AB54A98CEB1F0AD2"},
        {"12345678901234567890", 10, 2, "1010101101010100101010011000110011101011000111110000101011010010"},
        {"EhzL6HwZ5ow", 62, 10, "12345678901234567890"},
        {"zz", 62, 10, "3843"},  // above 36 case matters
        {"Zz", 62, 10, "2231"},
        {"1010101101010100101010011000110011101011000111110000101011010010", 2, 10, "12345678901234567890"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ConvertNumberBase(c.Value, static_cast<std::uint8_t>(c.From), static_cast<std::uint8_t>(c.To)),
                  c.Expected)
            << c.Value << " " << c.From << "->" << c.To;
}

TEST(ConvertNumberBase, BasesOutsideTheAlphabetAreRefused)
{
    EXPECT_THROW(ConvertNumberBase("1", 16, 1), EUsageError);
    EXPECT_THROW(ConvertNumberBase("1", 0, 10), EUsageError);
    EXPECT_THROW(ConvertNumberBase("1", 16, 63), EUsageError);
    EXPECT_THROW(ConvertNumberBase("1", 200, 10), EUsageError);
    EXPECT_NO_THROW(ConvertNumberBase("1", 2, 62));
}

TEST(BigNumber, DigitsAndCarries)
{
    TBigNumber n(10);
    EXPECT_EQ(n.ToString(), "0");
    n.AddInt(95);
    EXPECT_EQ(n.GetDigits(), (std::vector<std::int32_t>{5, 9}));
    n.MulInt(12);
    EXPECT_EQ(n.ToString(), "1140");
    n.AddDigits({1, 1, 1, 1, 1});
    EXPECT_EQ(n.ToString(), "12251");
    EXPECT_EQ(CharToDigit('z'), 61);
    EXPECT_EQ(CharToDigit('-'), 0);
    EXPECT_EQ(DigitToChar(35), "Z");
    EXPECT_EQ(DigitToChar(36), "a");
}

namespace {

// Every byte is 10 pixels wide.
std::int32_t FakeWidth(std::string_view AText)
{
    return static_cast<std::int32_t>(AText.size()) * 10;
}

}  // namespace

TEST(ShortenPathToWidth, Table)
{
    const std::string path = "/home/Documents/Projects/list.txt";  // 33 bytes
    struct TCase {
        std::string Path;
        std::int32_t Width;
        std::string Expected;
    };
    const TCase cases[] = {
        {path, 330, path},                                  // fits
        {path, 329, "/.../Documents/Projects/list.txt"},   // one folder dropped
        {path, 230, "/.../Projects/list.txt"},
        {path, 130, "/.../list.txt"},
        {path, 129, "list.txt"},                             // nothing fits: the bare name
        {path, 10, "list.txt"},                              // never cut
        {path, 0, "list.txt"},
        {path, -5, "list.txt"},
        {"a-very-long-name-without-folders.txt", 10, "a-very-long-name-without-folders.txt"},
        {"/name-directly-below-root.txt", 10, "name-directly-below-root.txt"},
        {"relative/folder/name.txt", 180, ".../name.txt"},
        {"//server/share/a/name.txt", 220, "//.../share/a/name.txt"},
        {"//server/share/a/name.txt", 219, "//.../a/name.txt"},
        {"", 0, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ShortenPathToWidth(c.Path, FakeWidth, c.Width), c.Expected) << c.Path << " in " << c.Width;
}

// A path thousands of folders deep was measured once per folder dropped
// (2.7 s for one 4,000-character path in the progress window): the path
// and a dozen candidates are measured, and the answer is the same.
TEST(ShortenPathToWidth, DeepPathTakesFewMeasurements)
{
    std::string path = "/";
    for (int i = 0; i < 2000; ++i)
        path += "d/";
    path += "name.txt"; // 4,009 bytes
    // "/.../", the last AFolders folders and the name.
    const auto keeping = [&path](std::size_t AFolders) { return "/.../" + path.substr(path.size() - 8 - 2 * AFolders); };
    struct TCase {
        std::int32_t Width;
        std::string Expected;
    };
    const TCase cases[] = {
        {40'090, path},
        {40'089, keeping(1997)}, // ".../" is wider than one folder: three go
        {20'000, keeping(993)},  // 1,999 bytes
        {130, keeping(0)},
        {129, "name.txt"},
    };
    for (const TCase& c : cases) {
        int calls = 0;
        const auto measure = [&calls](std::string_view AText) {
            ++calls;
            return FakeWidth(AText);
        };
        const std::string shortened = ShortenPathToWidth(path, measure, c.Width);
        EXPECT_TRUE(shortened == c.Expected) << c.Width << ": " << shortened.size() << " bytes";
        // The path, then halving among 2,000 candidates.
        EXPECT_LE(calls, 1 + 12) << c.Width;
    }
}

TEST(ShortenPathToWidth, MeasuresCharactersNotBytes)
{
    // A measurer that counts characters: multi-byte names are handled by it.
    const auto measure = [](std::string_view AText) {
        std::int32_t n = 0;
        for (char c : AText)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++n;
        return n;
    };
    EXPECT_EQ(ShortenPathToWidth("/Ördner/Ünter/Äpfel.txt", measure, 23), "/Ördner/Ünter/Äpfel.txt");
    EXPECT_EQ(ShortenPathToWidth("/Ördner/Ünter/Äpfel.txt", measure, 22), "/.../Ünter/Äpfel.txt");
}
