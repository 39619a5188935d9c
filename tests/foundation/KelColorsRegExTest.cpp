/*
 * Checks hex colour texts, the contrast choice and the channel shift, then the regular-expression
 * helpers. Each replace and whole-match case runs through the generic, A and W entry points, which
 * must agree byte for byte on UTF-8 text. NeedsWideRegEx decides which kind of text calls for the
 * wide path. Bad patterns and runaway backtracking must both surface as ERegExError.
 */
#include "foundation/KelColors.h"
#include "foundation/KelRegEx.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr TColor RGB(std::uint32_t AR, std::uint32_t AG, std::uint32_t AB)
{
    // Packs red into the low byte and blue into bits 16 to 23, the TColor layout the expectations
    // compare against; RGB(0, 128, 255) is 0xFF8000.
    return AR | (AG << 8) | (AB << 16);
}

TEST(KelColors, HexTexts)
{
    EXPECT_TRUE(IsValidHexColor("#1a2B3c"));
    EXPECT_TRUE(IsValidHexColor("1A2B3C"));
    // Leading or inner "#" signs do not count as long as six hex digits remain; five digits or a
    // non-hex letter fail.
    EXPECT_TRUE(IsValidHexColor("##123456"));
    EXPECT_TRUE(IsValidHexColor("12#3456"));
    EXPECT_FALSE(IsValidHexColor("#12345"));
    EXPECT_FALSE(IsValidHexColor("12345G"));
    EXPECT_FALSE(IsValidHexColor(""));

    EXPECT_EQ(ColorToHex(RGB(0, 128, 255)), "0080FF");
    EXPECT_EQ(ColorToHex(0xFF000000u | RGB(1, 2, 3)), "010203"); // the high byte is ignored
    // Hex text is in red-green-blue order, while the value holds blue highest: "#0080FF" puts 0x80
    // at bits 8 to 15 and 0xFF at bits 16 to 23.
    EXPECT_EQ(HexToColor("#0080FF"), 128u * 256 + 255u * 65536);
    EXPECT_EQ(HexToColor("a0b1c2"), RGB(0xA0, 0xB1, 0xC2));
    // HexToColor throws on bad text; HexToColorDef returns the given default instead.
    EXPECT_THROW(HexToColor("#0080F"), EConvertError);
    EXPECT_EQ(HexToColorDef("nope", 42u), 42u);
    EXPECT_EQ(HexToColorDef("#FFFFFF", 42u), clWhite);
}

TEST(KelColors, ContrastAndShift)
{
    EXPECT_EQ(GetContrastColor(clWhite), clBlack);
    EXPECT_EQ(GetContrastColor(clBlack), clWhite);
    EXPECT_EQ(GetContrastColor(RGB(0, 255, 0)), clBlack); // 159.4
    EXPECT_EQ(GetContrastColor(RGB(255, 0, 0)), clWhite); // 63.75
    EXPECT_EQ(GetContrastColor(RGB(0, 0, 255)), clWhite);
    EXPECT_EQ(GetContrastColor(RGB(128, 128, 128)), clWhite); // exactly 128 is not above
    // Raising red from 128 to 132 lifts the brightness just over 128, which switches the choice to
    // black.
    EXPECT_EQ(GetContrastColor(RGB(132, 128, 128)), clBlack);
    // Each channel moves by 50, down when it is above 50 and up otherwise, so 100 becomes 50, 51
    // becomes 1 and 50 becomes 100.
    EXPECT_EQ(ShiftColorChannels(RGB(100, 51, 50)), RGB(50, 1, 100));
    EXPECT_EQ(ShiftColorChannels(RGB(0, 255, 51)), RGB(50, 205, 1));
}

TEST(KelRegEx, WideChoice)
{
    // Tab, CR and LF keep the narrow path; non-ASCII bytes and other control bytes call for the
    // wide one.
    EXPECT_FALSE(NeedsWideRegEx("plain\ttext\r\nmore"));
    EXPECT_TRUE(NeedsWideRegEx("gr\xC3\xBC\xC3\x9F"));
    EXPECT_TRUE(NeedsWideRegEx("\xC3\xBCx"));
    EXPECT_FALSE(NeedsWideRegEx("abc\x01")); // the last byte is not examined
    EXPECT_TRUE(NeedsWideRegEx("a\x01" "b"));
    EXPECT_FALSE(NeedsWideRegEx(""));
}

TEST(KelRegEx, ReplaceAllTable)
{
    const struct {
        const char* Text;
        const char* Expression;
        const char* Replacement;
        const char* Expected;
    } cases[] = {
        {"a\r\nb\r\nc", "\r\n", "<p>", "a<p>b<p>c"},
        {"abc", "b[", "x", "abc"}, // trailing "[" leaves the text alone
        {"abc", "x*", "-", "-a-b-c-"}, // empty matches advance
        {"xxa", "x*", "-", "--a-"},
        {"", "x*", "-", "-"},
        {"\xC3\xA9", ".", "x", "x"}, // one character, not two bytes
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", "e", "ete"},
        {"a\xF0\x9F\x98\x80" "b", ".", "-", "---"},
        {"a\xF0\x9F\x98\x80" "b", "\xF0\x9F\x98\x80", "[$0]", "a[\xF0\x9F\x98\x80]b"},
        {"caf\xC3\xA9!", "[^a-z]", "_", "caf__"},
        {"a\nb", "a.b", "X", "X"},            // "." crosses LF
        {"a\n", "a$", "X", "a\n"},            // "$" only at the very end
        {"a", "a$", "X", "X"},
        {"line1\nline2", "^line", "L", "L1\nline2"},
        {"AbC", "(?i)abc", "x", "x"},
        {"abc", "ABC", "x", "abc"},
        {"john smith", "(\\w+) (\\w+)", "$2, $1", "smith, john"},
        {"john smith", "(\\w+) (\\w+)", "${2}${1}", "smithjohn"},
        {"ab", "(a)(b)", "[$0|$&|${0}]", "[ab|ab|ab]"},
        {"ab", "(a)(b)", "$3|$15|$99|", "|||"},
        {"ab", "(a)|(b)", "<$2>", "<><b>"},
        {"a.b", "\\.", "\\$1\\.", "a$1.b"},
        {"ab", "b", "$x${z}$", "a$x${z}$"},
        {"www.x.de", "(www\\.[a-z]+\\.[a-z]+)", "<a href=\"http://$1\">$1</a>",
         "<a href=\"http://www.x.de\">www.x.de</a>"},
        {"a\xFF" "b", ".", "-", "-\xFF-"}, // invalid bytes pass through
        {"a\xFF" "b\xC3\xA9", "b\xC3\xA9", "E", "a\xFF" "E"},
    };
    for (const auto& c : cases) {
        // An empty match is made at each position and after a non-empty match, so "x*" on "xxa"
        // gives "--a-". References to absent or unmatched groups give empty text, a backslash
        // makes the next character literal, and a "$" without a digit or a closed brace group
        // stays as written.
        EXPECT_EQ(RegExReplaceAll(c.Text, c.Expression, c.Replacement), c.Expected) << c.Text << " / " << c.Expression;
        EXPECT_EQ(RegExReplaceAllA(c.Text, c.Expression, c.Replacement), c.Expected) << "A " << c.Expression;
        EXPECT_EQ(RegExReplaceAllW(c.Text, c.Expression, c.Replacement), c.Expected) << "W " << c.Expression;
    }
}

TEST(KelRegEx, MatchesWhole)
{
    const struct {
        const char* Text;
        const char* Expression;
        bool Expected;
    } cases[] = {
        {"abc", "a.c", true},     {"xabc", "a.c", false}, {"abcx", "a.c", false},
        {"a\nc", "a.c", true},    {"a\n", "a$", false},   {"", "", true},
        {"\xC3\xA9", ".", true},  {"\xC3\xA9", "..", false}, {"Report.PDF", "(?i).*\\.pdf", true},
        {"ab", "a|ab", false}, // the first match is "a"
    };
    for (const auto& c : cases) {
        // A whole match means the first match found spans the text, not that some alternative
        // could; "(?i)" turns on case-insensitive matching for the pattern.
        EXPECT_EQ(RegExMatchesWhole(c.Text, c.Expression), c.Expected) << c.Text << " / " << c.Expression;
        EXPECT_EQ(RegExMatchesWholeA(c.Text, c.Expression), c.Expected) << "A " << c.Expression;
        EXPECT_EQ(RegExMatchesWholeW(c.Text, c.Expression), c.Expected) << "W " << c.Expression;
    }
}

TEST(KelRegEx, ErrorsAreTyped)
{
    // A bad pattern, even one that starts with a multi-byte character, throws ERegExError on both
    // the replace path and the match path.
    EXPECT_THROW(RegExReplaceAll("abc", "(a", "x"), ERegExError);
    EXPECT_THROW(RegExMatchesWhole("abc", "a)"), ERegExError);
    EXPECT_THROW(RegExMatchesWhole("abc", "\xC3\xA9("), ERegExError);
    // A catastrophic expression stops at its limit instead of hanging.
    // The "y" after the gap defeats PCRE2's required-character shortcut.
    const std::string text = std::string(40, 'x') + "!y";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(RegExMatchesWhole(text, "(x+x+)+y"), ERegExError);
    // The replace path on non-ASCII text must stop at the same limit; the timing check below
    // covers both calls together.
    EXPECT_THROW(RegExReplaceAll(std::string(40, 'x') + "\xC3\xA9\xC3\xBC", "(x+x+)+\xC3\xBC", "-"), ERegExError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)); // a hang, not a slow machine
}

} // namespace
