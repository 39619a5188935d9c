#include "output/KelOutputText.h"

#include "foundation/KelUnicode.h"

#include <gtest/gtest.h>
#include <string>

TEST(OutputText, PaddingRepeatsTheFillFromItsFirstCharacter)
{
    struct Case {
        const char* Text;
        std::int32_t Width;
        TAlignment Alignment;
        const char* Fill;
        const char* Expected;
    };
    const Case cases[] = {
        {"x", 4, taRightJustify, "ab", "abax"},
        {"x", 6, taCenter, "ab", "abxaba"},
        {"x", 4, taLeftJustify, "ab", "xaba"},
        {"x", 3, taLeftJustify, " ", "x  "},
        {"toolong", 3, taRightJustify, " ", "toolong"},
        {"x", 5, taRightJustify, "", "x"},
        // Widths and fills count characters, not bytes.
        {"\xC3\xA4\xC3\xB6", 4, taLeftJustify, "\xE2\x80\xA2", "\xC3\xA4\xC3\xB6\xE2\x80\xA2\xE2\x80\xA2"},
        {"\xFF", 2, taRightJustify, ".", ".\xFF"},
        // ... and columns of a monospace font (Python's unicodedata.east_asian_width:
        // W for kanji and the emoji, F for the fullwidth asterisk, H for the
        // halfwidth katakana; U+0301 is a combining mark).
        {"\xE6\x97\xA5\xE6\x9C\xAC", 6, taLeftJustify, " ", "\xE6\x97\xA5\xE6\x9C\xAC  "},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 5, taRightJustify, ".", ".\xE6\x97\xA5\xE6\x9C\xAC"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 4, taCenter, " ", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"\xEF\xBD\xB1\xEF\xBD\xB2", 4, taRightJustify, " ", "  \xEF\xBD\xB1\xEF\xBD\xB2"},
        {"e\xCC\x81", 3, taLeftJustify, "-", "e\xCC\x81--"},
        {"\xF0\x9F\x98\x80", 3, taLeftJustify, " ", "\xF0\x9F\x98\x80 "},
        // A wide fill that does not fit the last column leaves a blank there.
        {"x", 6, taLeftJustify, "\xEF\xBC\x8A", "x\xEF\xBC\x8A\xEF\xBC\x8A "},
        // A fill without width cannot pad (and must not loop).
        {"x", 4, taLeftJustify, "\xCC\x81", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(PadText(c.Text, c.Width, c.Alignment, c.Fill), c.Expected);
    }
}

TEST(OutputText, RuleLineIsExactlyTheTableWide)
{
    EXPECT_EQ(RuleLine("=-", 5), "=-=-=\r\n");
    EXPECT_EQ(RuleLine("-", 3), "---\r\n");
    EXPECT_EQ(RuleLine("====", 2), "====\r\n");
    EXPECT_EQ(RuleLine("", 4), "\r\n");
    EXPECT_EQ(RuleLine("\xE2\x94\x80", 2), "\xE2\x94\x80\xE2\x94\x80\r\n");
    // Fullwidth "=" takes two columns.
    EXPECT_EQ(RuleLine("\xEF\xBC\x9D", 4), "\xEF\xBC\x9D\xEF\xBC\x9D\r\n");
    EXPECT_EQ(RuleLine("=\xEF\xBC\x9D", 7), "=\xEF\xBC\x9D=\xEF\xBC\x9D=\r\n");
}

TEST(OutputText, CSVCellsAreEnclosedWhereAReaderWouldMisreadThem)
{
    const TCSVFormat needed = MakeCSVFormat(";", "\"", true);
    const TCSVFormat always = MakeCSVFormat(";", "\"", false);
    struct Case {
        const char* Cell;
        const char* Needed;
        const char* Always;
    };
    const Case cases[] = {
        {"plain", "plain", "\"plain\""},
        {"a;b", "\"a;b\"", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\"", "\"two\r\nlines\""},
        {"lone\nLF", "\"lone\nLF\"", "\"lone\nLF\""},
        {"lone\rCR", "\"lone\rCR\"", "\"lone\rCR\""},
        {"", "", "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cell);
        std::string out;
        AppendCSVCell(out, c.Cell, needed);
        EXPECT_EQ(out, c.Needed);
        out.clear();
        AppendCSVCell(out, c.Cell, always);
        EXPECT_EQ(out, c.Always);
    }
}

TEST(OutputText, CSVOptionsAsTyped)
{
    // "%tab%" in any case is a TAB, in the separator and in the enclosure.
    TCSVFormat f = MakeCSVFormat("%TaB%", "%tab%", false);
    EXPECT_EQ(f.Separator, "\t");
    EXPECT_EQ(f.Enclosure, "\t");
    std::string out;
    AppendCSVRow(out, {"a", "b\tc"}, f);
    EXPECT_EQ(out, "\ta\t\t\tb\t\tc\t\r\n");
    // An empty enclosure is a double quote, used only where needed.
    f = MakeCSVFormat(",", "", false);
    EXPECT_EQ(f.Enclosure, "\"");
    EXPECT_FALSE(f.AlwaysEnclose);
    out.clear();
    AppendCSVRow(out, {"a", "b,c"}, f);
    EXPECT_EQ(out, "a,\"b,c\"\r\n");
    // An enclosure of several characters is doubled as a whole.
    f = MakeCSVFormat(";", "''", true);
    out.clear();
    AppendCSVCell(out, "it''s", f);
    EXPECT_EQ(out, "''it''''s''");
}

// No control character passes raw. A text-table cell must stay on its line:
// each becomes one blank, so the width counted before still holds. CSV keeps
// TAB and line breaks (inside an enclosed cell) and drops the others.
TEST(OutputText, ControlCharactersInTableAndCSVCells)
{
    const std::string all = std::string("a\x01\tb\r\nc\x1B", 8) + "\x7F" "d\xC2\x85" "e\xC2\xA0";
    EXPECT_EQ(PadText(all, 14, taRightJustify, "."), ".a  b  c  d e\xC2\xA0");
    EXPECT_EQ(PadText("x\ny", 2, taLeftJustify, "."), "x y");
    const struct {
        std::string Cell;
        const char* Expected;
    } cases[] = {
        {all, "\"a\tb\r\ncde\xC2\xA0\""},
        {std::string("\x00x\x7F", 3), "x"},
        {"a\x1F;b", "\"a;b\""},
        {"tab\tonly", "tab\tonly"},
    };
    const TCSVFormat format = MakeCSVFormat(";", "\"", true);
    for (const auto& c : cases) {
        std::string out;
        AppendCSVCell(out, c.Cell, format);
        EXPECT_EQ(out, c.Expected) << c.Cell;
    }
}

TEST(OutputText, HTMLEscapingAndStyleValues)
{
    EXPECT_EQ(EscapeHTML("a & b <c> \"d\" 'e'"), "a &amp; b &lt;c&gt; &quot;d&quot; 'e'");
    // Control characters but TAB, LF and CR are dropped: C0, DEL, C1 (U+0080,
    // U+009F), and so are noncharacters (U+FDD0, U+FFFE, U+1FFFF), which HTML
    // parsers reject alike.
    EXPECT_EQ(EscapeHTML(std::string("t\tl\nc\r\x01x\x1F\x7F", 11)), "t\tl\nc\rx");
    EXPECT_EQ(EscapeHTML("a\xC2\x80" "b\xC2\x9F" "c\xC2\xA0" "d"), "abc\xC2\xA0" "d");
    EXPECT_EQ(EscapeHTML("a\xEF\xB7\x90" "b\xEF\xBF\xBE" "c\xF0\x9F\xBF\xBF" "d\xEF\xBF\xBD"), "abcd\xEF\xBF\xBD");
    EXPECT_EQ(EscapeHTML("\xC3\xA4\xFF\xC2"), "\xC3\xA4\xFF\xC2");
    EXPECT_EQ(CleanStyleValue("Arial</style><script>\n"), "Arial/stylescript");
    EXPECT_EQ(CleanStyleValue("12px"), "12px");
}

TEST(OutputText, FileLinksKeepOnlyUnreservedBytesAndSlashes)
{
    EXPECT_EQ(FilePathToURL("/home/u/a b.txt"), "file:///home/u/a%20b.txt");
    EXPECT_EQ(FilePathToURL("/x/#1?%&\"<.txt"), "file:///x/%231%3F%25%26%22%3C.txt");
    EXPECT_EQ(FilePathToURL("/M\xC3\xBCsik/-._~"), "file:///M%C3%BCsik/-._~");
}

// A cell written in steps, as a preview line makes only the part it shows,
// is the cell the writer writes whole, wherever the steps stop (each ends at
// a character, never inside one a rule looks at), and its width counted
// without writing it is the written text's (more only where a dropped
// control stood inside a broken multi-byte character: "\xE6\x01\x97\xA5"
// loses the control and joins into one wide character).
TEST(OutputText, ACellWrittenInStepsIsTheCellWrittenWhole)
{
    const TTextRewrite rewrites[] = {{trControlsAsBlanks}, {trWithoutControls}, {trWithoutControls, '\''},
                                     {trEscapedHTML},      {trDIF},             {trDIF, '"'}};
    const std::string texts[] = {
        "plain text of some length, more than eight bytes",
        std::string("a\0b\x01" "c\x1F\x7F" "d\tq\r\nr\rs\nt", 17),
        "say \"hi\" & <b>'it's'</b>",
        "c1\xC2\x85" "x\xC2\x80\xC2\x9F" "y\xC2\xA0" "z\xC2",
        "\xEF\xB7\x90\xEF\xBF\xBE\xF0\x9F\xBF\xBF\xEF\xBF\xBD nonchars",
        "\xE6\x97\xA5\xE6\x9C\xAC e\xCC\x81 \xF0\x9F\x98\x80 \xFF\x80\xE6\x97",
        "\xE6\x01\x97\xA5 broken around a control",
    };
    for (const TTextRewrite& rewrite : rewrites) {
        for (const std::string& text : texts) {
            std::string whole;
            AppendRewritten(whole, text, rewrite);
            const std::string what = std::to_string(rewrite.Kind) + "/" + std::to_string(rewrite.Doubled) + " " + text;
            for (std::size_t limit = 0; limit < 12; ++limit) {
                std::string steps;
                for (std::size_t pos = 0; pos < text.size();) {
                    const TRewriteStep step = RewriteStepAt(rewrite, text, pos, pos + limit);
                    ASSERT_GT(step.End, pos) << what;
                    if (step.Same) {
                        EXPECT_EQ(step.Text, std::string_view(text).substr(pos, step.End - pos)) << what;
                    }
                    steps.append(step.Text);
                    pos = step.End;
                }
                EXPECT_EQ(steps, whole) << what << " limit " << limit;
            }
            if (text.find("broken") == std::string::npos || rewrite.Kind == trControlsAsBlanks) {
                EXPECT_EQ(RewrittenWidth(rewrite, text), Utf8DisplayWidth(whole)) << what;
            } else {
                EXPECT_GT(RewrittenWidth(rewrite, text), Utf8DisplayWidth(whole)) << what;
            }
        }
    }
    // The writers are these rules.
    std::string written;
    AppendControlsAsBlanks(written, texts[1]);
    EXPECT_EQ(written, std::string("a b c  d q  r s t"));
    EXPECT_EQ(EscapeHTML(texts[2]), "say &quot;hi&quot; &amp; &lt;b&gt;'it's'&lt;/b&gt;");
    written.clear();
    AppendRewritten(written, texts[1], {trDIF, '"'});
    EXPECT_EQ(written, std::string("abcd\tq r s t"));
}

// A separator or an enclosure of more than one byte is looked for in the cell
// as written, without its controls, a piece at a time: one that a dropped
// control joins, or that straddles two pieces (4096 bytes), still encloses.
TEST(OutputText, LongerCSVSeparatorsAndEnclosuresAreFoundAcrossControlsAndPieces)
{
    const auto HexOfEnd = [](std::string_view AText) {
        std::string hex;
        for (const char c : AText.substr(AText.size() - std::min<std::size_t>(AText.size(), 12)))
            hex += std::to_string(static_cast<unsigned char>(c)) + " ";
        return std::to_string(AText.size()) + " bytes ending " + hex;
    };
    const std::string run(4095, 'x');
    const TCSVFormat spaced = MakeCSVFormat("; ", "\"", true);
    const TCSVFormat doubled = MakeCSVFormat(";", "''", true);
    const struct {
        std::string Cell;
        const TCSVFormat& Format;
        std::string Expected;
    } cases[] = {
        {"a;\x01 b", spaced, "\"a; b\""},
        {"a ;b", spaced, "a ;b"},
        {run + "; y", spaced, "\"" + run + "; y\""},
        {run + ";\x02 y", spaced, "\"" + run + "; y\""},
        {run + ", y", doubled, run + ", y"},
        {run + "'\x03'", doubled, "''" + run + "''''''"},
        {run + "'", doubled, run + "'"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendCSVCell(out, c.Cell, c.Format);
        EXPECT_TRUE(out == c.Expected) << HexOfEnd(c.Cell) << " written " << HexOfEnd(out);
    }
}
