#include "foundation/KelUnicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>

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

TEST(KelUnicode, IllFormedSequencesBecomeReplacementCharacters)
{
    // Python 3.11's bytes.decode('utf-8', 'replace'): one U+FFFD for each
    // maximal part of a sequence that could begin a character.
    struct TCase {
        const char* Bytes;
        const char* Text;
    };
    const TCase cases[] = {
        {"a\xE2\x82x", "a\uFFFDx"},
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF7\xBF\xBF\xBF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},
        {"\xF0\x9F\x98", "\uFFFD"},
        {"\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x8F\xBF\xBF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\x80\xBF", "\uFFFD\uFFFD"},
        {"\xF1\x80\x80\xE1\x80\xC2", "\uFFFD\uFFFD\uFFFD"},
        {"caf\xC3\xA9\xF0\x9F\x98\x80", "café😀"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bytes);
        EXPECT_EQ(Utf8WithReplacements(c.Bytes), c.Text);
        EXPECT_TRUE(IsValidUtf8(Utf8WithReplacements(c.Bytes)));
    }
}

// The form that appends gives what Utf8UpperCase gives, after what the buffer
// held: texts whose upper case is longer or meets another's, invalid bytes.
TEST(KelUnicode, UpperCaseAppendAddsTheUpperCase)
{
    const std::string texts[] = {"", "plain ascii 09", "stra\xC3\x9F" "e", "\xC4\xB1stanbul", "\xCF\x83\xCF\x82",
                                 "\xEF\xAC\x81le", "a\xFF" "b\xC3", "\xE2\x82", "\xF0\x90\x90\xA8x"};
    for (const std::string& text : texts) {
        std::string out = "kept ";
        Utf8UpperCaseAppend(out, text);
        EXPECT_EQ(out, "kept " + Utf8UpperCase(text)) << text;
    }
    // Final and medial sigma both become capital sigma (Python's str.upper()).
    EXPECT_EQ(Utf8UpperCase("\xCF\x83\xCF\x82"), "\xCE\xA3\xCE\xA3");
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

TEST(KelUnicode, DisplayWidthOfCharacters)
{
    // Each value agrees with glibc 2.36 wcwidth() in C.UTF-8, except the
    // hexagram U+4DC0 (glibc widens it beyond East Asian Width, which says N)
    // and the unassigned U+2FFFD (glibc gives no width).
    const struct {
        char32_t CodePoint;
        std::int32_t Width;
    } cases[] = {
        {U'a', 1},     {0x00E9, 1},  {0x00AD, 1},  // soft hyphen is drawn
        {0x0301, 0},   {0x20DD, 0},                 // combining acute (Mn), enclosing circle (Me)
        {0x200B, 0},   {0x200D, 0},  {0x200F, 0},   // zero-width space, joiner, right-to-left mark
        {0x0600, 1},                                // Arabic number sign is drawn
        {0x3042, 2},   {0x65E5, 2},  {0x3000, 2},   // hiragana, kanji, ideographic space
        {0xFF21, 2},   {0xFF71, 1},                 // fullwidth A, halfwidth katakana
        {0x3099, 0},                                // combining voicing mark: wide, yet combining
        {0x1100, 2},   {0x1161, 0},  {0x11A8, 0},   // Hangul jamo: initial, vowel, final
        {0xAC00, 2},   {0x1F600, 2}, {0x20B9F, 2},  // Hangul syllable, emoji, CJK extension B
        {0x2FFFD, 2},                               // unassigned in plane 2: wide by default
        {0xE000, 1},   {0x2329, 2},  {0x4DC0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePointDisplayWidth(c.CodePoint), c.Width) << std::hex << static_cast<std::uint32_t>(c.CodePoint);
}

TEST(KelUnicode, DisplayWidthOfTexts)
{
    EXPECT_EQ(Utf8DisplayWidth(""), 0u);
    EXPECT_EQ(Utf8DisplayWidth("plain.txt"), 9u);
    // Nine kanji and kana, then ".txt".
    EXPECT_EQ(Utf8DisplayWidth("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
                               "\xE3\x83\xAB\xE5\x90\x8D.txt"),
              22u);
    // Decomposed and precomposed accents, three kanji.
    EXPECT_EQ(Utf8DisplayWidth("Re\xCC\x81sum\xC3\xA9 \xE5\xB1\xA5\xE6\xAD\xB4\xE6\x9B\xB8"), 13u);
    // A Korean syllable written as three jamo (as macOS stores names) is as wide as the composed one.
    EXPECT_EQ(Utf8DisplayWidth("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"), Utf8DisplayWidth("\xED\x95\x9C"));
    // Invalid bytes count one each, a truncated wide character too.
    EXPECT_EQ(Utf8DisplayWidth("a\xFF" "b\xE6\x97"), 5u);
    // Runs of ASCII (control characters too, a column each) of every length
    // before and after wide, combining and invalid ones, wherever they fall
    // among groups of eight bytes.
    for (std::size_t lead = 0; lead < 18; ++lead) {
        const std::string text = std::string(lead, 'x') + "\xE6\x97\xA5" + "e\xCC\x81" + "\t\x01" + "\xFF" +
                                 std::string(lead % 11, 'y') + "\xC3\xA9" + std::string(9, 'z');
        EXPECT_EQ(Utf8DisplayWidth(text), lead + 2 + 1 + 2 + 1 + lead % 11 + 1 + 9) << lead;
    }
}

namespace {

// The display width a character at a time, as it was counted before runs
// of ASCII were taken eight bytes at a time.
std::size_t DisplayWidthByteByByte(std::string_view AText)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < AText.size();) {
        if (static_cast<unsigned char>(AText[i]) < 0x80) {
            ++width;
            ++i;
            continue;
        }
        std::size_t len = 0;
        const char32_t cp = Utf8DecodeAt(AText, i, len);
        width += len == 1 ? 1 : static_cast<std::size_t>(CodePointDisplayWidth(cp));
        i += len;
    }
    return width;
}

} // namespace

// Random texts of every length from ASCII (control characters too), wide,
// combining, zero-width and four-byte characters, invalid and cut sequences,
// seen whole and through views starting anywhere in a buffer exactly as long
// as the text: the width is the one counted a character at a time.
TEST(KelUnicode, DisplayWidthIsTheWidthCountedACharacterAtATime)
{
    const std::string_view pieces[] = {
        "a", "Z", " ", "\x01", "\t", "\x7F", "\r\n", "\xC3\xA9", "\xE6\x97\xA5", "\xCC\x81", "\xE2\x80\x8B",
        "\xF0\x9F\x98\x80", "\x80", "\xFF", "\xE6\x97", "\xF0\x9F", "\xC2\x85", "\xED\xA0\x80", "\xEF\xBF\xBD",
    };
    std::mt19937 random(20261216);
    const auto pick = [&random](std::size_t ACount) {
        return std::uniform_int_distribution<std::size_t>(0, ACount - 1)(random);
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t length = pick(40);
        // Mostly ASCII, so that runs of eight and more come up.
        while (text.size() < length)
            text += pick(3) == 0 ? pieces[pick(std::size(pieces))] : std::string_view(pieces[pick(2)]);
        const auto buffer = std::make_unique<char[]>(text.size());
        std::copy(text.begin(), text.end(), buffer.get());
        const std::string_view whole(buffer.get(), text.size());
        const std::size_t from = pick(text.size() + 1);
        const std::string_view view = whole.substr(from, pick(text.size() - from + 1));
        ASSERT_EQ(Utf8DisplayWidth(whole), DisplayWidthByteByByte(whole)) << round;
        ASSERT_EQ(Utf8DisplayWidth(view), DisplayWidthByteByByte(view)) << round;
    }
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

// The kinds of line break a text holds, told apart as the outputs need them
// (those that write CR and LF as blanks still break at the others), at every
// place among the eight bytes a scan passes at once.
TEST(KelUnicode, LineBreakKinds)
{
    struct TCase {
        std::string_view Text;
        bool Any;
        bool Other;
    };
    const TCase cases[] = {
        {"", false, false},
        {"plain ascii", false, false},
        {"\r", true, false},
        {"\n", true, false},
        {"\r\n", true, false},
        {"\t\x0B\x0C", false, false},
        {"\xE2\x80\xA8", true, true},
        {"\xE2\x80\xA9", true, true},
        {"\xEF\xB7\x90", true, true},
        {"\xEF\xB7\x91", true, true},
        {"\r\n\xE2\x80\xA8", true, true},
        // Cut or other sequences of the same lead bytes break nothing.
        {"\xE2\x80", false, false},
        {"\xE2\x80\xA7", false, false},
        {"\xEF\xB7\x92", false, false},
        {"\xC2\x85", false, false},
    };
    for (const TCase& c : cases) {
        for (std::size_t place = 0; place < 10; ++place) {
            const std::string text = std::string(place, 'x') + std::string(c.Text) + "yz";
            const TTextLineBreakKinds kinds = TextLineBreakKinds(text);
            EXPECT_EQ(kinds.Any, c.Any) << place << " " << testing::PrintToString(c.Text);
            EXPECT_EQ(kinds.Other, c.Other) << place << " " << testing::PrintToString(c.Text);
            EXPECT_EQ(kinds.Any, HasTextLineBreak(text));
        }
    }
}
