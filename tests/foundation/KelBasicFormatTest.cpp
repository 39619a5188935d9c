/*
 * Checks the text formatting helpers: file sizes in byte units, aspect ratios, numbers read with
 * either decimal separator, spreadsheet column letters, greatest common divisors, counted captions
 * and durations. The size, ratio and number tests run through a parameterized fixture. The fixture
 * swaps the global FormatSettings for each locale and puts it back afterwards, so each expected
 * text is written once with placeholders and translated before comparing. The remaining tests call
 * the helpers directly with an explicit separator, and the duration tests pin down rounding,
 * carrying and the inputs that yield an empty string.
 */
#include "foundation/KelBasicFormat.h"
#include "foundation/KelFormatSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>

namespace {

// Runs every case under "." decimal / "," thousands and under "," / ".";
// expected texts use # for the decimal and _ for the thousands separator.
class FormatUnderLocale : public ::testing::TestWithParam<bool> {
protected:
    // Starting from the defaults keeps separators left by earlier tests from leaking in; only the
    // true parameter swaps the pair.
    void SetUp() override
    {
        FSaved = FormatSettings;
        FormatSettings = DefaultFormatSettings();
        if (GetParam()) {
            FormatSettings.DecimalSeparator = ",";
            FormatSettings.ThousandSeparator = ".";
        }
    }
    // Restoring here keeps the swapped separators from reaching the non-parameterized tests that
    // run later in the same process.
    void TearDown() override { FormatSettings = FSaved; }

    // Only the first byte of each separator is used, which holds while both separators are
    // one-byte characters, as here; under the comma locale "1#500 KB" becomes "1,500 KB".
    std::string L(std::string AText) const
    {
        for (char& c : AText) {
            if (c == '#')
                c = FormatSettings.DecimalSeparator[0];
            else if (c == '_')
                c = FormatSettings.ThousandSeparator[0];
        }
        return AText;
    }

private:
    TFormatSettings FSaved;
};

// The lambda names both instantiations so a failure report shows which separator pair was active.
INSTANTIATE_TEST_SUITE_P(Locales, FormatUnderLocale, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "CommaDecimal" : "DotDecimal"; });

TEST_P(FormatUnderLocale, BestUnitSizes)
{
    // Sizes are divided by powers of 1024 and shown with three decimals: 1000 / 1024 = 0.9765625
    // gives "0#977", and 10^16 / 1024^4 = 9094.947 gives a grouped TB figure. In these
    // expectations the unit follows the count of decimal digits: 999 stays in bytes, 999999 is KB,
    // the seven-digit 1048575 is MB.
    const struct {
        std::int64_t Size;
        const char* Expected;
    } cases[] = {
        {0, "0 Byte"},
        {999, "999 Byte"},
        {1000, "0#977 KB"},
        {1536, "1#500 KB"},
        {999999, "976#562 KB"},
        {1048575, "1#000 MB"}, // seven digits pick MB even below 1 MB
        {1048576, "1#000 MB"},
        {123456789, "117#738 MB"},
        {1234567890123, "1#123 TB"},
        {10000000000000000, "9_094#947 TB"},
        {-5, "-5 Byte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSizeToBestUnitStr(c.Size), L(c.Expected)) << c.Size;
}

// Here sizeTypeBestUnit switches at 1024 instead: 1023 stays "1023 Byte" while 1024 becomes "1
// KB". Without grouping, 2047 / 1024 = 1.999 truncates to 1, whereas 1792 / 1024 = 1.75 with
// grouping rounds to 2; 5 TB in GB is 5 * 1024 = 5120.
TEST_P(FormatUnderLocale, SizesInChosenUnit)
{
    const struct {
        std::int64_t Size;
        TSizeType Type;
        int Decimals;
        bool Unit;
        bool Thousands;
        const char* Expected;
    } cases[] = {
        {1536, sizeTypeBestUnit, 2, true, false, "1#50 KB"},
        {1536, sizeTypeKB, 0, false, false, "1"},
        {2047, sizeTypeKB, 0, true, false, "1 KB"},     // whole numbers truncate
        {1792, sizeTypeKB, 0, true, true, "2 KB"},      // the formatted path rounds
        {1023, sizeTypeBestUnit, 0, true, false, "1023 Byte"},
        {1024, sizeTypeBestUnit, 0, true, false, "1 KB"},
        {1234567, sizeTypeByte, 0, true, true, "1_234_567 Byte"},
        {1234567, sizeTypeByte, 2, false, false, "1234567"},
        {1073741824, sizeTypeBestUnit, 1, true, false, "1#0 GB"},
        {1099511627776, sizeTypeBestUnit, 0, true, false, "1 TB"},
        {5 * 1099511627776LL, sizeTypeGB, 0, true, true, "5_120 GB"},
        {-5, sizeTypeBestUnit, 0, true, false, "-5 Byte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSizeToStr(c.Size, c.Type, c.Decimals, c.Unit, c.Thousands), L(c.Expected)) << c.Size;
}

// Mode 0 prints the reduced ratio unless both terms reach 20, mode 1 always the quotient, mode 2
// always the ratio. 1366x768 reduces by 2 to 683:384, so mode 0 shows 1366 / 768 = 1.778 as
// "1#78". LargerFirst puts the longer side first, so 1080x1920 gives 16:9 rather than 9:16.
TEST_P(FormatUnderLocale, AspectRatios)
{
    // With one side zero the divisor is the other side, so 0x600 reduces by 600 to 0:1; 0x0 has
    // divisor 0 and shows 1:1.
    const struct {
        int W, H, Mode;
        bool LargerFirst;
        const char* Expected;
    } cases[] = {
        {1920, 1080, 0, false, "16:9"},  {1080, 1920, 0, true, "16:9"},  {1080, 1920, 0, false, "9:16"},
        {2560, 1097, 0, false, "2#33"}, // both reduced terms 20 or more
        {1366, 768, 0, false, "1#78"},   {1366, 768, 2, false, "683:384"}, {800, 800, 1, false, "1#00"},
        {800, 800, 0, false, "1:1"},     {0, 600, 1, false, "0#00"},     {1080, 1920, 1, true, "1#78"},
        {1080, 1920, 1, false, "0#56"},  {2520, 1080, 0, false, "7:3"},  {1600, 1200, 2, true, "4:3"},
        // A zero side never divides by zero.
        {0, 600, 0, false, "0:1"},       {600, 0, 2, true, "1:0"},       {0, 0, 0, false, "1:1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAspectRatio(c.W, c.H, c.Mode, c.LargerFirst, ":"), L(c.Expected)) << c.W << "x" << c.H;
}

// Spaces around the number and exponents are accepted, trailing text is not, and every failure
// returns the given default -1.
TEST_P(FormatUnderLocale, ReadsEitherDecimalSeparator)
{
    double v = 0;
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("1.5", -1), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("1,5", -1), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep(" -0,25 ", -1), -0.25);
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("1e3", -1), 1000);
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("0", -1), 0);
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("1", -1), 1);
    // Only the first separator is exchanged: grouped numbers are no numbers.
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("1.234,5", -1), -1);
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("1,234.5", -1), -1);
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("", -1), -1);
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("abc", -1), -1);
    EXPECT_DOUBLE_EQ(StrToFloatDefAnySep("1.5x", -1), -1);
    // On failure the Try variant writes 0 into its output.
    EXPECT_FALSE(TryStrToFloatAnySep("x", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(TryStrToFloatAnySep("2,75", v));
    EXPECT_DOUBLE_EQ(v, 2.75);
}

// The reference file must hold one name per line for 1 to 18278, which is 26 + 26^2 + 26^3, every
// name of up to three letters; counting lines makes a short file fail the final check.
TEST(KelBasicFormat, LettersAgreeWithOpenpyxl)
{
    // Generated with openpyxl.utils.get_column_letter(i) for i in 1..18278.
    std::ifstream in(DORVANE_TEST_DATA_DIR "/column-letters-openpyxl.txt");
    ASSERT_TRUE(in);
    std::string line;
    std::int64_t i = 0;
    while (std::getline(in, line)) {
        ++i;
        ASSERT_EQ(NumberToLetters(i, true), line) << i;
        // ColumnIndexToLetters covers only 1 to 702, that is 26 + 26^2; 0 and 703 give empty text.
        if (i <= 702) {
            ASSERT_EQ(ColumnIndexToLetters(static_cast<std::int32_t>(i)), line) << i;
        }
    }
    EXPECT_EQ(i, 18278);
    // A false second argument gives lower-case letters.
    EXPECT_EQ(NumberToLetters(28, false), "ab");
    EXPECT_EQ(NumberToLetters(0, true), "");
    EXPECT_EQ(ColumnIndexToLetters(0), "");
    EXPECT_EQ(ColumnIndexToLetters(703), "");
}

// Zero acts as the identity, so the divisor of 7 and 0 is 7, and of 0 and 0 is 0.
TEST(KelBasicFormat, GreatestCommonDivisorWithZero)
{
    EXPECT_EQ(GreatestCommonDivisor(1920, 1080), 120);
    EXPECT_EQ(GreatestCommonDivisor(1080, 1920), 120);
    EXPECT_EQ(GreatestCommonDivisor(7, 0), 7);
    EXPECT_EQ(GreatestCommonDivisor(0, 7), 7);
    EXPECT_EQ(GreatestCommonDivisor(0, 0), 0);
}

// The count is appended in parentheses only when above zero. Both flags true or both false pick
// the combined caption, a single true flag picks its own caption, and an empty combined caption
// falls back to the first.
TEST(KelBasicFormat, CaptionWithCount)
{
    EXPECT_EQ(CaptionWithCount(0, true, true, "Files", "Folders", "Files and Folders"), "Files and Folders");
    EXPECT_EQ(CaptionWithCount(5, true, true, "Files", "Folders", "Files and Folders"), "Files and Folders (5)");
    EXPECT_EQ(CaptionWithCount(2, true, false, "Files", "Folders", "Both"), "Files (2)");
    EXPECT_EQ(CaptionWithCount(0, false, true, "Files", "Folders", "Both"), "Folders");
    EXPECT_EQ(CaptionWithCount(0, false, false, "Files", "Folders", "Both"), "Both");
    EXPECT_EQ(CaptionWithCount(0, false, false, "Files", "Folders", ""), "Files");
}

// SecondsToHMS always shows hours, also past two digits (360000 s is 100 h); SecondsToDurationText
// drops the hour field below 3600 s. The MS variant appends milliseconds as a last field, 125.5 s
// giving "02:05:500".
TEST(KelBasicFormat, Durations)
{
    EXPECT_EQ(SecondsToHMS(3725, ":"), "01:02:05");
    EXPECT_EQ(SecondsToHMS(360000, ":"), "100:00:00");
    EXPECT_EQ(SecondsToDurationText(125, ":"), "02:05");
    EXPECT_EQ(SecondsToDurationText(3599, ":"), "59:59");
    EXPECT_EQ(SecondsToDurationText(3600, "."), "01.00.00");
    EXPECT_EQ(SecondsToDurationTextMS(125.5, ":"), "02:05:500");
    EXPECT_EQ(SecondsToDurationTextMS(0.0004, ":"), "00:00:000");
    // 999.6 ms would print as "1000": it carries into the seconds.
    EXPECT_EQ(SecondsToDurationTextMS(59.9996, ":"), "01:00:000");
    // 3599.9999 s is 3599 s and 999.9 ms; the milliseconds round to 1000 and carry through seconds
    // and minutes into a new hour field.
    EXPECT_EQ(SecondsToDurationTextMS(3599.9999, ":"), "01:00:00:000");
    // Whole seconds round half to even.
    const struct {
        double Seconds;
        const char* Expected;
    } cases[] = {{0.5, "00:00"}, {1.5, "00:02"}, {2.5, "00:02"}, {3.5, "00:04"},
                 {2.4, "00:02"}, {2.6, "00:03"}, {3599.5, "01:00:00"}};
    // 3599.5 rounds to the even 3600 and so gains an hour field.
    for (const auto& c : cases)
        EXPECT_EQ(DurationToText(false, ":", c.Seconds), c.Expected) << c.Seconds;
    // With milliseconds the fraction stays as 500 ms instead of being rounded into the seconds.
    EXPECT_EQ(DurationToText(true, ":", 2.5), "00:02:500");
}

// Seconds past a 64-bit count (a damaged MP4 header's 2^64 - 2 s showed
// "-30:-8") and seconds that are no number have no text; the largest count
// below 2^63 a double holds still shows.
TEST(KelBasicFormat, DurationsPastAnyClock)
{
    const double inf = std::numeric_limits<double>::infinity();
    // These are 2^64 - 2, 2^63 and -2^64, all outside a signed 64-bit count, plus both infinities
    // and NaN.
    for (const double seconds : {18446744073709551614.0, 9223372036854775808.0, -9223372036854775808.0 * 2, inf,
                                 -inf, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(DurationToText(false, ":", seconds), "");
        EXPECT_EQ(DurationToText(true, ":", seconds), "");
        EXPECT_EQ(SecondsToDurationTextMS(seconds, ":"), "");
    }
    // 9223372036854774784 is 2^63 - 1024; it splits into 2562047788015215 h and 784 s, which is 13
    // min 4 s.
    EXPECT_EQ(DurationToText(false, ":", 9223372036854774784.0), "2562047788015215:13:04");
    EXPECT_EQ(DurationToText(true, ":", 9223372036854774784.0), "2562047788015215:13:04:000");
}

// No length is negative: a damaged FLV's -65.5 s showed "-1:-6". Such a
// figure has no text; a zero with a sign is still nothing long.
TEST(KelBasicFormat, NegativeDurationsHaveNoText)
{
    // -0.4 would round to zero yet still has no text, while -0.0 below prints as zero.
    for (const double seconds : {-65.5, -0.4, -3725.0, -9223372036854775808.0}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(DurationToText(false, ":", seconds), "");
        EXPECT_EQ(DurationToText(true, ":", seconds), "");
        EXPECT_EQ(SecondsToDurationTextMS(seconds, ":"), "");
    }
    EXPECT_EQ(DurationToText(false, ":", -0.0), "00:00");
    EXPECT_EQ(DurationToText(true, ":", -0.0), "00:00:000");
}

} // namespace
