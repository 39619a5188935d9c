// RTF's tokens: where a run of raw bytes that a reader passes over ends,
// double-byte characters whose second byte is a backslash or a brace, and
// \'hh with raw line ends between its digits.
#include "readers/RtfTokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The kinds of the tokens of AText with raw bytes in ACodePage.
std::vector<TRtfTokenKind> Kinds(const std::string& AText, std::int32_t ACodePage)
{
    TRtfTokenizer tokens(AText, nullptr);
    tokens.SetCodePage(ACodePage);
    std::vector<TRtfTokenKind> kinds;
    for (TRtfToken token = tokens.Next(); token.Kind != TRtfTokenKind::End; token = tokens.Next())
        kinds.push_back(token.Kind);
    return kinds;
}

} // namespace

TEST(RtfTokenizer, PassingOverTextStopsAtEveryBackslashAndBrace)
{
    // The run is searched eight bytes at a time: each stop at every place
    // in and across those blocks, behind bytes next to the stops' values and
    // bytes with the high bit set, which the search must not take for them.
    const std::string filler = "[]z|~\x01\xdc\xfb\xfd\x5b\x7a\x7c\x80\xff\r\na";
    for (const char stop : {'\\', '{', '}'})
        for (std::size_t at = 0; at < 40; ++at) {
            SCOPED_TRACE(std::string(1, stop) + " at " + std::to_string(at));
            std::string text;
            for (std::size_t k = 0; k < at; ++k)
                text += filler[k % filler.size()];
            text += stop;
            text += "x}";
            TRtfTokenizer tokens(text, nullptr);
            EXPECT_EQ(tokens.SkipText(), at > 0);
            const TRtfToken token = tokens.Next();
            EXPECT_EQ(token.End, at + (stop == '\\' ? 2 : 1));
        }
    // Line ends alone are no text; a run to the end leaves nothing.
    TRtfTokenizer lineEnds("\r\n\r\n{", nullptr);
    EXPECT_FALSE(lineEnds.SkipText());
    EXPECT_EQ(lineEnds.Next().Kind, TRtfTokenKind::Open);
    const std::string run(100, 'a');
    TRtfTokenizer toTheEnd(run, nullptr);
    EXPECT_TRUE(toTheEnd.SkipText());
    EXPECT_EQ(toTheEnd.Next().Kind, TRtfTokenKind::End);
}

TEST(RtfTokenizer, DoubleByteSecondBytes)
{
    using K = TRtfTokenKind;
    // Shift-JIS 95 5C: one character, not a backslash; 83 7B: not a brace;
    // 0D after a lead byte is its second byte too.
    EXPECT_EQ(Kinds("\x95\x5c\x8e\xa6}", 932), (std::vector<K>{K::DoubleByte, K::DoubleByte, K::Close}));
    EXPECT_EQ(Kinds("\x83\x7b\x83\x5e}", 932), (std::vector<K>{K::DoubleByte, K::DoubleByte, K::Close}));
    EXPECT_EQ(Kinds("\x95\r\n}", 932), (std::vector<K>{K::DoubleByte, K::Close}));
    EXPECT_EQ(Kinds("a\xdf}", 932), (std::vector<K>{K::Byte, K::Byte, K::Close}));
    EXPECT_EQ(Kinds("\x95", 932), (std::vector<K>{K::Byte}));
    // GBK, Unified Hangul Code and Big5 the same; 80 and FF stand alone.
    for (const std::int32_t codePage : {936, 949, 950}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(Kinds("\x81\x5c\xa4{}", codePage), (std::vector<K>{K::DoubleByte, K::DoubleByte, K::Close}));
        EXPECT_EQ(Kinds("\x80\xff}", codePage), (std::vector<K>{K::Byte, K::Byte, K::Close}));
    }
    // Not in a double-byte code page: the backslash begins a control symbol.
    for (const std::int32_t codePage : {0, 1252, 65001}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(Kinds("\x95\x5c\x8e}", codePage), (std::vector<K>{K::Byte, K::Symbol, K::Close}));
    }
    // Passing over text keeps the pairs whole.
    for (const std::int32_t codePage : {932, 936, 949, 950}) {
        SCOPED_TRACE(codePage);
        TRtfTokenizer tokens("a\x95{b\x83}{", nullptr);
        tokens.SetCodePage(codePage);
        EXPECT_TRUE(tokens.SkipText());
        const TRtfToken open = tokens.Next();
        EXPECT_EQ(open.Kind, TRtfTokenKind::Open);
        EXPECT_EQ(open.End, 7u);
    }
}

TEST(RtfTokenizer, HexEscapesWithLineEnds)
{
    struct TCase {
        const char* Text;
        TRtfTokenKind Kind;
        char Char;
        std::size_t End;
    };
    const TCase cases[] = {
        {"\\'e9", TRtfTokenKind::Hex, '\xe9', 4},
        {"\\'e\r\n9B", TRtfTokenKind::Hex, '\xe9', 6},
        {"\\'\r\ne9B", TRtfTokenKind::Hex, '\xe9', 6},
        {"\\'e\n\n9B", TRtfTokenKind::Hex, '\xe9', 6},
        // What stands in the digits' place gives nothing; a brace or a
        // backslash ends the escape.
        {"\\'e 9", TRtfTokenKind::Symbol, '\'', 4},
        {"\\'e}", TRtfTokenKind::Symbol, '\'', 3},
        {"\\'\r\n\\", TRtfTokenKind::Symbol, '\'', 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TRtfTokenizer tokens(c.Text, nullptr);
        const TRtfToken token = tokens.Next();
        EXPECT_EQ(token.Kind, c.Kind);
        EXPECT_EQ(token.Char, c.Char);
        EXPECT_EQ(token.End, c.End);
    }
}
