/*
 * Tests the text combo box's placeholder functions. Replace turns angle-bracket words such as
 * <space> or <leerzeichen> into the characters they name. Insert turns characters back into one
 * language's words. Translate rewrites a text's words and, when switched on, a decimal number's
 * separator. Each function takes a TTextComboBoxReplace of per-word switches. In these cases
 * language 0 gives the English words, 1 the German, 4 the Spanish and 6 the French. The decimal
 * fixture replaces the global FormatSettings for each test and puts them back afterwards.
 */
#include "settings/TextComboBoxPlaceholders.h"

#include "foundation/KelFormatSettings.h"

#include <gtest/gtest.h>

namespace {

// One replacement case: the input text and the text expected after every enabled word is replaced.
struct TReplaceCase {
    const char* Text;
    const char* Expected;
};

// Words of several languages appear in one text, in mixed case. A longer word wins over a shorter
// word that is its prefix. An unknown word is kept exactly as typed.
TEST(TextComboBoxPlaceholders, WordsBecomeCharactersInAnyLanguageAndCase)
{
    const TTextComboBoxReplace all;
    const TReplaceCase cases[] = {
        {";<space>", "; "},
        {"a<LineBreak>b", "a\r\nb"},
        {"<zeilenumbruch><salto-de-linea><saut-de-ligne>", "\r\n\r\n\r\n"},
        {"<empty>", ""},
        {"x<empty>y", "xy"},
        {"x<leerzeichen>y", "x y"}, // not "<leer>" + "zeichen>"
        {"<leer>|<vacio>|<vide>", "||"},
        {"a<tab>b", "a\tb"},
        {"<espace><espacio>", "  "},
        {"no words at all", "no words at all"},
        {"<unknown>", "<unknown>"},
    };
    // Streaming c.Text into the failure message names the failing row, since one test covers the
    // whole table.
    for (const auto& c : cases)
        EXPECT_EQ(TextComboReplacePlaceholders(c.Text, all), c.Expected) << c.Text;
}

// A switched-off word stays as written while the other words are still replaced; flags = {} resets
// the switches before each next part.
TEST(TextComboBoxPlaceholders, SwitchedOffWordsStay)
{
    TTextComboBoxReplace flags;
    flags.Tab = false;
    EXPECT_EQ(TextComboReplacePlaceholders("a<tab>b<space>", flags), "a<tab>b ");
    flags = {};
    flags.Space = false;
    flags.Empty = false;
    EXPECT_EQ(TextComboReplacePlaceholders("<space><empty>", flags), "<space><empty>");
    flags = {};
    flags.Linebreak = false;
    EXPECT_EQ(TextComboReplacePlaceholders("<linebreak>", flags), "<linebreak>");
}

// The third argument is the language. For "a b\r\nc\td" in language 0, the space, the CR LF pair
// and the tab each become one English word, giving a<space>b<linebreak>c<tab>d.
TEST(TextComboBoxPlaceholders, InsertGivesTheLanguagesWords)
{
    const TTextComboBoxReplace all;
    EXPECT_EQ(TextComboInsertPlaceholders("", all, 0), "<empty>");
    EXPECT_EQ(TextComboInsertPlaceholders("", all, 1), "<leer>");
    EXPECT_EQ(TextComboInsertPlaceholders("a b\r\nc\td", all, 0), "a<space>b<linebreak>c<tab>d");
    EXPECT_EQ(TextComboInsertPlaceholders("a b\r\nc", all, 1), "a<leerzeichen>b<zeilenumbruch>c");
    EXPECT_EQ(TextComboInsertPlaceholders("a b\r\nc", all, 4), "a<espacio>b<salto-de-linea>c");
    EXPECT_EQ(TextComboInsertPlaceholders("a b\r\nc", all, 6), "a<espace>b<saut-de-ligne>c");
    // Languages without words of their own use the English ones.
    EXPECT_EQ(TextComboInsertPlaceholders(" ", all, 5), "<space>");
    // A lone CR or LF is no line break here.
    EXPECT_EQ(TextComboInsertPlaceholders("a\rb\nc", all, 0), "a\rb\nc");
}

// Like TReplaceCase, with the language the text is translated into.
struct TTranslateCase {
    const char* Text;
    std::int32_t Language;
    const char* Expected;
};

// Words of any language become the target language's words. A text without a word, such as "a b",
// comes back unchanged. "a b<tab>" holds one word, so its plain space is rewritten too.
TEST(TextComboBoxPlaceholders, TranslateRewritesOnlyTextsWithAPlaceholder)
{
    const TTextComboBoxReplace all;
    const TTranslateCase cases[] = {
        {"a<space>b", 1, "a<leerzeichen>b"},
        {"<linebreak>", 1, "<zeilenumbruch>"},
        {"a<leerzeichen>b", 0, "a<space>b"},
        {"<zeilenumbruch>", 0, "<linebreak>"},
        {"a b", 1, "a b"},
        {"a b<tab>", 1, "a<leerzeichen>b<tab>"},
        {"<leer>", 6, "<vide>"},
        {"<vide>", 4, "<vacio>"},
        {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextComboTranslateText(c.Text, all, c.Language), c.Expected) << c.Text << " " << c.Language;
}

// Pins the regional decimal separator to "'" so the cases can tell it from "." and ",". SetUp
// saves the global settings and TearDown restores them, so later tests see the usual separator.
class TextComboBoxDecimal : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings;
        FormatSettings = DefaultFormatSettings();
        FormatSettings.DecimalSeparator = "'";
    }
    void TearDown() override { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

// Only a text that is one whole decimal number swaps its separator: language 0 takes ".", 1 takes
// ",", and other languages take the regional one. Texts such as "1,000.5" or "1.2.3" stay as they
// are.
TEST_F(TextComboBoxDecimal, OnlyDecimalNumbersSwapTheirSeparator)
{
    TTextComboBoxReplace flags;
    flags.DecimalSeparatorForLanguage = true;
    const TTranslateCase cases[] = {
        {"1.5", 1, "1,5"},
        {"1.5", 0, "1.5"},
        {"1,5", 0, "1.5"},
        {"1,5", 1, "1,5"},
        {"-0.25", 1, "-0,25"},
        // Other languages take the regional separator (pinned to "'" here).
        {"1.5", 6, "1'5"},
        {"1,5", 6, "1'5"},
        // No number: left alone.
        {"a.b", 1, "a.b"},
        {"1,000.5", 1, "1,000.5"},
        {"1.2.3", 1, "1.2.3"},
        {".", 1, "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextComboTranslateText(c.Text, flags, c.Language), c.Expected) << c.Text << " " << c.Language;
    // With the switch off, even a plain number keeps its separator in German.
    flags.DecimalSeparatorForLanguage = false;
    EXPECT_EQ(TextComboTranslateText("1.5", flags, 1), "1.5");
}

} // namespace
