/*
 * Checks the general helpers: size-unit conversions, strict integer parsing, array utilities,
 * sorting, the text splitters, replacement and unescaping, trimming and padding, character counts,
 * command-line parameters and line wrapping. Most cases are tables run in a loop, with the input
 * streamed on failure. Many helpers append to the caller's array rather than replace it, and
 * several tests seed the array with an element to show which of the two happens. Byte counts and
 * UTF-8 character counts are told apart wherever a helper measures or cuts text.
 */
#include "foundation/KelBasic.h"

#include <gtest/gtest.h>

namespace {
// Wraps SplitText so table rows can compare the returned array directly, passing the count out
// only when a pointer is given.
TStrArray Split(std::string_view ASep, std::string_view AText, std::int32_t* ACount = nullptr)
{
    TStrArray pieces;
    const auto n = SplitText(pieces, ASep, AText);
    if (ACount)
        *ACount = n;
    return pieces;
}
} // namespace

TEST(KelBasic, ValueConversions)
{
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToNumStr(false), "0");
    // The names are in enum order, so index i maps to the enum value cast from i in all three
    // conversions.
    const char* names[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(SizeTypeToStr(static_cast<TSizeType>(i)), names[i]);
        EXPECT_EQ(StrToSizeType(names[i], sizeTypeTB), static_cast<TSizeType>(i));
        EXPECT_EQ(IntToSizeType(i, sizeTypeTB), static_cast<TSizeType>(i));
    }
    // Unknown names, the wrong case and integers outside 0..5 all fall back to the given default.
    EXPECT_EQ(StrToSizeType("kb", sizeTypeMB), sizeTypeMB); // case-sensitive
    EXPECT_EQ(StrToSizeType("", sizeTypeGB), sizeTypeGB);
    EXPECT_EQ(IntToSizeType(6, sizeTypeByte), sizeTypeByte);
    EXPECT_EQ(IntToSizeType(-1, sizeTypeByte), sizeTypeByte);
}

TEST(KelBasic, StrictIntegerTexts)
{
    struct Case {
        const char* Text;
        bool Valid64;
        std::int64_t Value64;
        bool Valid32;
    };
    const Case cases[] = {
        {"0", true, 0, true},
        {"+7", true, 7, true},
        {"-2147483648", true, -2147483648LL, true},
        {"2147483648", true, 2147483648LL, false},
        {"5000000000", true, 5000000000LL, false},
        {"9223372036854775807", true, INT64_MAX, false},
        {"-9223372036854775808", true, INT64_MIN, false},
        {"9223372036854775808", false, 0, false},
        {"-9223372036854775809", false, 0, false},
        {"99999999999999999999", false, 0, false},
        {" 1", false, 0, false},
        {"1 ", false, 0, false},
        {"-", false, 0, false},
        {"", false, 0, false},
        {"0x10", false, 0, false},
    };
    for (const auto& c : cases) {
        // Starting at 42 shows that a failed parse leaves the output untouched; only a sign and
        // decimal digits are accepted, and 2^63 or beyond fails.
        std::int64_t value64 = 42;
        EXPECT_EQ(TryStrToInt64(c.Text, value64), c.Valid64) << c.Text;
        EXPECT_EQ(value64, c.Valid64 ? c.Value64 : 42) << c.Text;
        std::int32_t value32 = 0;
        // The 32-bit parse also fails on valid 64-bit numbers outside -2^31..2^31-1, such as
        // "2147483648".
        EXPECT_EQ(TryStrToInt32(c.Text, value32), c.Valid32) << c.Text;
        if (c.Valid32) {
            EXPECT_EQ(value32, c.Value64) << c.Text;
        }
    }
}

TEST(KelBasic, ListHelpers)
{
    TIntArray ints{9};
    // FillIntArray replaces the contents, so the old 9 is gone; the Add functions return the new
    // element's index, 3 for the fourth int.
    FillIntArray(3, 7, ints);
    EXPECT_EQ(ints, (TIntArray{7, 7, 7}));
    TBooleanArray flags;
    FillBooleanArray(2, true, flags);
    EXPECT_EQ(flags, (TBooleanArray{true, true}));
    TStrArray list;
    EXPECT_EQ(AddToStrArray(list, "x"), 0);
    EXPECT_EQ(AddToStrArray(list, "y"), 1);
    EXPECT_EQ(AddToIntArray(ints, 1), 3);
    TStrArray2D table;
    EXPECT_TRUE(AddToStrArray2D(table, list));
    list[0] = "changed";
    EXPECT_EQ(table[0][0], "x"); // the row is copied
    TStrArray words{"a.b", "..", "c"};
    // Every occurrence in each element is replaced, so ".." becomes "--".
    ReplaceInStrArray(words, ".", "-");
    EXPECT_EQ(words, (TStrArray{"a-b", "--", "c"}));
}

TEST(KelBasic, SumIntArrayWrapsAt32Bits)
{
    EXPECT_EQ(SumIntArray({}), 0);
    EXPECT_EQ(SumIntArray({1, 2, -4}), -1);
    // 2147483647 + 1 wraps to -2^31, and -2^31 - 1 wraps to 2147483647.
    EXPECT_EQ(SumIntArray({2147483647, 1}), -2147483647 - 1);
    EXPECT_EQ(SumIntArray({-2147483647 - 1, -1}), 2147483647);
}

TEST(KelBasic, SortIgnoresCaseByUpperCaseBytes)
{
    TStrArray list{"cherry", "Banana", "apple"};
    SortStrArray(list);
    EXPECT_EQ(list, (TStrArray{"apple", "Banana", "cherry"}));
    SortStrArrayDesc(list);
    EXPECT_EQ(list, (TStrArray{"cherry", "Banana", "apple"}));
    // Upper case of the UTF-8 text, compared as unsigned bytes: "ä" (C3 84 upper) after "z".
    TStrArray utf{"\xc3\xa4pfel", "Zebra", "apfel", "_x"};
    // "_" is byte 0x5F, after "Z" at 0x5A, so "_X" follows "ZEBRA" while "APFEL" comes first.
    SortStrArray(utf);
    EXPECT_EQ(utf, (TStrArray{"apfel", "Zebra", "_x", "\xc3\xa4pfel"}));
    TStrArray one{"x"};
    SortStrArray(one);
    EXPECT_EQ(one, TStrArray{"x"});
}

TEST(KelBasic, SplitTextCases)
{
    struct Case {
        const char* Sep;
        const char* Text;
        TStrArray Pieces;
    };
    // Matching runs left to right without overlap: "aa" in "aaa" takes two bytes and leaves "a". A
    // separator at either end yields an empty piece there, and empty text gives one empty piece.
    const Case cases[] = {
        {",", "a,,b,", {"a", "", "b", ""}},
        {";", "", {""}},
        {";", "abc", {"abc"}},
        {",", ",", {"", ""}},
        {"aa", "aaa", {"", "a"}},
        {"aa", "aaaa", {"", "", ""}},
        {"\r\n", "x\r\n\r\ny\r", {"x", "", "y\r"}},
        {"abc", "xabcabcy", {"x", "", "y"}},
        {"::", ":::", {"", ":"}},
    };
    for (const auto& c : cases) {
        std::int32_t count = 0;
        EXPECT_EQ(Split(c.Sep, c.Text, &count), c.Pieces) << c.Sep << " in " << c.Text;
        EXPECT_EQ(count, static_cast<std::int32_t>(c.Pieces.size()));
    }
    // Pieces are appended behind what the list holds.
    TStrArray list{"keep"};
    // The result counts only the pieces added, not the list's length.
    EXPECT_EQ(SplitText(list, ",", "a,b"), 2);
    EXPECT_EQ(list, (TStrArray{"keep", "a", "b"}));
    // A three-byte separator on a long text gives the same pieces as on a short one.
    std::string longText;
    TStrArray expected;
    // 4000 repetitions make 4001 pieces, the last one empty after the final separator.
    for (int i = 0; i < 4000; ++i) {
        longText += "ab\xe2\x82\xac";
        expected.push_back("ab");
    }
    expected.push_back("");
    EXPECT_EQ(Split("\xe2\x82\xac", longText), expected);
    EXPECT_EQ(Split("\xe2\x82\xac", "ab\xe2\x82\xac"), (TStrArray{"ab", ""}));
}

TEST(KelBasic, SplitAtLineBreaks)
{
    struct Case {
        const char* Text;
        std::int32_t Result;
        TStrArray Lines;
    };
    // One separator is chosen per text, CR LF when present, otherwise LF or CR; with a break the
    // result is the number of lines.
    const Case cases[] = {
        {"a\nb\r\nc", 2, {"a\nb", "c"}}, // CR LF wins; the lone LF stays inside
        {"a\nb\n", 3, {"a", "b", ""}},
        {"a\rb", 2, {"a", "b"}},
        {"\n", 2, {"", ""}},
        // Without a line break the text is the only element and the result is its index.
        {"abc", 0, {"abc"}},
        {"", 0, {""}},
    };
    for (const auto& c : cases) {
        TStrArray lines;
        EXPECT_EQ(SplitAtLineBreaks(lines, c.Text), c.Result) << c.Text;
        EXPECT_EQ(lines, c.Lines) << c.Text;
    }
}

TEST(KelBasic, SplitAtAnyLineBreak)
{
    struct Case {
        const char* Text;
        bool SkipEmpty;
        TStrArray Lines;
    };
    // Unlike SplitAtLineBreaks, all break kinds end lines in one text, and LF followed by CR is
    // two breaks, so "\n\r" gives three empty lines. The result counts only added lines; skipping
    // empties removes even the single empty line of empty text.
    const Case cases[] = {
        // Every kind ends a line, also mixed in one text; CR LF is one end.
        {"a\nb\r\nc\rd", false, {"a", "b", "c", "d"}},
        {"0 7\n0000000000 65535 f\r\n", true, {"0 7", "0000000000 65535 f"}},
        {"a\n\r\nb\r\rc", false, {"a", "", "b", "", "c"}},
        {"a\n\r\nb\r\rc", true, {"a", "b", "c"}},
        {"\n\r", true, {}},
        {"\r\n", false, {"", ""}},
        {"\n\r", false, {"", "", ""}},
        {"abc", false, {"abc"}},
        {"", false, {""}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.Text)));
        TStrArray lines{"kept"};
        EXPECT_EQ(SplitAtAnyLineBreak(lines, c.Text, c.SkipEmpty), static_cast<std::int32_t>(c.Lines.size()));
        TStrArray expected{"kept"};
        expected.insert(expected.end(), c.Lines.begin(), c.Lines.end());
        EXPECT_EQ(lines, expected);
    }
}

TEST(KelBasic, SplitAtCharSet)
{
    TStrArray list;
    // With the last argument true a delimiter stays on the piece before it, as in "a,".
    EXPECT_EQ(SplitAtCharSet(list, TCharSet(","), "a,,b", true), 3);
    EXPECT_EQ(list, (TStrArray{"a,", "", "b"}));
    list.clear();
    EXPECT_EQ(SplitAtCharSet(list, TCharSet(",;"), "a;b,", false), 3);
    EXPECT_EQ(list, (TStrArray{"a", "b", ""}));
    list = {"x"};
    EXPECT_EQ(SplitAtCharSet(list, TCharSet(","), "", false), 2); // the list's new length
    EXPECT_EQ(list, (TStrArray{"x", ""}));
    // A piece without text before its delimiter stays empty, also with keep delimiter.
    list.clear();
    SplitAtCharSet(list, TCharSet(" "), " a", true);
    EXPECT_EQ(list, (TStrArray{"", "a"}));
}

TEST(KelBasic, SplitToIntArrayAndTable)
{
    TIntArray ints{5};
    // Pieces are trimmed, and those that are no 32-bit integers, such as "x", the empty one and
    // 2147483648, are skipped; 5 counts the values appended behind the seeded 5.
    EXPECT_EQ(SplitToIntArray(ints, ",", " 1, x,, -2 ,2147483648,+3,2147483647,-2147483648"), 5);
    EXPECT_EQ(ints, (TIntArray{5, 1, -2, 3, 2147483647, -2147483647 - 1}));
    TStrArray2D table;
    // Rows split at "|" and cells at ";", so the trailing "||" adds two rows of one empty cell;
    // empty text still gives one such row.
    SplitToStrArray2D(table, "a;b|c||", "|", ";");
    EXPECT_EQ(table, (TStrArray2D{{"a", "b"}, {"c"}, {""}, {""}}));
    TStrArray2D empty;
    SplitToStrArray2D(empty, "", "|", ";");
    EXPECT_EQ(empty, (TStrArray2D{{""}}));
}

TEST(KelBasic, SplitList)
{
    TStrArray list{"old"};
    // The list is replaced and ";" and "," both separate. All flags set trims and drops empty
    // pieces; the last flag false keeps empties; all false keeps spaces. A text of spaces alone
    // leaves the list empty even with the last flag false.
    SplitList(" a; ;b,", true, true, true, list);
    EXPECT_EQ(list, (TStrArray{"a", "b"}));
    SplitList(" a; ;b,", true, true, false, list);
    EXPECT_EQ(list, (TStrArray{"a", "", "b", ""}));
    SplitList(" a ;b", false, false, false, list);
    EXPECT_EQ(list, (TStrArray{" a ", "b"}));
    SplitList("  ", true, true, false, list);
    EXPECT_TRUE(list.empty());
}

TEST(KelBasic, StrReplaceAllCases)
{
    struct Case {
        const char* Text;
        const char* Pattern;
        const char* Replacement;
        const char* Result;
    };
    // An empty pattern changes nothing; three spaces give one replacement plus the leftover space.
    const Case cases[] = {
        {"aaa", "aa", "ba", "baa"},      // same length: no overlap, no re-search
        {"abc", "", "x", "abc"},
        {"a.b.c", ".", "", "abc"},
        {"   ", "  ", " ", "  "},
        {"xax", "a", "aa", "xaax"},      // replacement never searched again
        {"abab", "ab", "abab", "abababab"},
        {"", "a", "b", ""},
        {"a", "abc", "x", "a"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9", "e", "ete"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrReplaceAll(c.Text, c.Pattern, c.Replacement), c.Result) << c.Text;
}

TEST(KelBasic, ReplaceTextEx)
{
    struct Case {
        const char* Text;
        const char* Pattern;
        const char* Replacement;
        std::int32_t Flags;
        const char* Result;
    };
    // Bit 1 replaces every match instead of the first and bit 2 ignores case: flags 1 changes only
    // the lower-case "a", 3 every "a", 2 only the leading "A"; "aaa" under flags 1 gives "ba".
    const Case cases[] = {
        {"A-a-A", "a", "x", 1, "A-x-A"},
        {"A-a-A", "a", "x", 3, "x-x-x"},
        {"A-a-A", "a", "x", 2, "x-a-A"},
        {"A-a-A", "a", "x", 0, "A-x-A"},
        {"abc", "", "x", 3, "abc"},
        {"aaa", "aa", "b", 1, "ba"},
        // Upper case changes the byte length of these; cuts still fall on the original characters.
        {"stra\xc3\x9f" "e und STRASSE", "strasse", "X", 3, "X und X"},
        {"\xc4\xb1i-Ii", "ii", "_", 3, "_-_"},              // dotless i upper-cases to I
        {"\xc5\xbf" "a\xc5\xbf" "b", "SA", "-", 3, "-\xc5\xbf" "b"}, // long s upper-cases to S
        {"\xc3\xa4X\xc3\x84", "\xc3\xa4", "ae", 3, "aeXae"},
        {"\xc3\x9f", "s", "x", 3, "\xc3\x9f"},               // half of "SS" is no match
        {"x\xc3\x9f" "a \xc3\x9f", "SS", "_", 2, "x_a \xc3\x9f"},   // first only, rest kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceTextEx(c.Text, c.Pattern, c.Replacement, c.Flags), c.Result)
            << c.Text << " flags " << c.Flags;
}

TEST(KelBasic, UnescapeLineBreaks)
{
    struct Case {
        const char* Text;
        const char* Result;
    };
    // A backslash before n or r becomes LF or CR, a doubled backslash becomes one and keeps the
    // letter, and "\\t" stays as written.
    const Case cases[] = {
        {"x\\\\ny", "x\\ny"},
        {"x\\ny", "x\ny"},
        {"a\\rb", "a\rb"},
        {"a\\\\rb", "a\\rb"},
        {"a\\r\\nb\\\\r\\\\n", "a\r\nb\\r\\n"},
        {"plain \\t text", "plain \\t text"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeLineBreaks(c.Text), c.Result) << c.Text;
}

TEST(KelBasic, TrimPadAndCharacters)
{
    EXPECT_EQ(TrimChars("--a-b--", TCharSet("-")), "a-b");
    EXPECT_EQ(TrimChars("----", TCharSet("-")), "");
    EXPECT_EQ(TrimCharsRight("--a--", TCharSet("-")), "--a");
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    // Only runs of spaces collapse; tabs are kept.
    EXPECT_EQ(CollapseSpaces("a  b   c \t\t d"), "a b c \t\t d");
    EXPECT_EQ(PadLeft("7", '0', 3), "007");
    EXPECT_EQ(PadLeft("1234", '0', 3), "1234");
    EXPECT_EQ(PadLeft("\xc3\xa9", ' ', 3), "  \xc3\xa9"); // counts characters, not bytes
    EXPECT_EQ(FirstChar(""), "");
    EXPECT_EQ(FirstChar("\xe2\x82\xac" "x"), "\xe2\x82\xac");
    EXPECT_EQ(LastChar(""), "");
    EXPECT_EQ(LastChar("ab\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80");
    EXPECT_EQ(LastChar("a\xc3\xa9"), "\xc3\xa9");
    EXPECT_EQ(LastChar("a\x82"), "\x82"); // a stray continuation byte is one character
}

TEST(KelBasic, CountsAndExtraction)
{
    // A final word counts here only when punctuation closes it: "one two" gives 1 but "one two."
    // gives 2.
    EXPECT_EQ(CountWords("Hello, world!"), 2);
    EXPECT_EQ(CountWords("a  b"), 1);
    EXPECT_EQ(CountWords(""), 0);
    EXPECT_EQ(CountWords("one two"), 1);
    EXPECT_EQ(CountWords("one two."), 2);
    EXPECT_EQ(CountWords("tab\tinside?"), 1);
    // The first run of digits is returned, or "" when there is none.
    EXPECT_EQ(ExtractFirstNumber("ab12c34"), "12");
    EXPECT_EQ(ExtractFirstNumber("3/12"), "3");
    EXPECT_EQ(ExtractFirstNumber("none"), "");
    // Tab, line feed, carriage return, form feed, vertical tab, bytes 0x1A and 0x15, space and
    // 0xFF are not binary; NUL and ESC are.
    EXPECT_FALSE(ContainsBinaryChars("a\tb\r\n\f\x1a\x0b\x15 \xff"));
    EXPECT_TRUE(ContainsBinaryChars(std::string("a\0b", 3)));
    EXPECT_TRUE(ContainsBinaryChars("\x1b"));
    EXPECT_EQ(FilterChars("aB-3\xc3\xa9z", true, false, true, false), "a3z");
    EXPECT_EQ(FilterChars("aB-3z", false, true, true, true), "ABZ");
}

TEST(KelBasic, CommandLineParams)
{
    const char* argv[] = {"/usr/bin/dorvane", "-tray", "file.txt"};
    // The parameters are global: argv[0] is left out, matching is case-sensitive, and an empty
    // array clears them for later tests.
    SetCmdLineParams(3, const_cast<char**>(argv));
    EXPECT_TRUE(HasCmdLineParam("-tray"));
    EXPECT_FALSE(HasCmdLineParam("-TRAY"));
    EXPECT_FALSE(HasCmdLineParam("/usr/bin/dorvane")); // not the program path
    SetCmdLineParams(TStrArray{});
    EXPECT_FALSE(HasCmdLineParam("-tray"));
}

TEST(KelBasic, WrapLine)
{
    const TCharSet space(" ");
    struct Case {
        const char* Text;
        std::int32_t Width;
        const char* Result;
    };
    // Width is in bytes; cuts fall at spaces when possible, otherwise after width bytes, and the
    // space at a cut is dropped, so "aaa bbb ccc" at 4 becomes "aaa|bbb|ccc".
    const Case cases[] = {
        {"aaa bbb ccc", 4, "aaa|bbb|ccc"},
        {"aaa bbb c", 4, "aaa|bbb|c"},
        {"abcdefg", 3, "abc|def|g"},
        {"x", 5, "x"},
        {"", 3, ""},
        {"aaaa bbbb", 4, "aaaa|bbb|b"},
        {"    ", 2, "|"},
        // Hard cuts keep whole characters: 2-byte characters in a width of 3 bytes.
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 3, "\xc3\xa9|\xc3\xa9|\xc3\xa9"},
        // A character wider than the width is taken whole.
        {"\xf0\x9f\x98\x80" "a", 2, "\xf0\x9f\x98\x80|a"},
        // Stray continuation bytes are single characters: cut every width bytes.
        {"\x80\x80\x80\x80\x80\x80", 3, "\x80\x80\x80|\x80\x80\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapLine(c.Text, c.Width, space, "|"), c.Result) << c.Text << " width " << c.Width;
    // The break character stays at the end of its piece.
    EXPECT_EQ(WrapLine("a/b/c", 2, TCharSet("/"), "|"), "a/|b/|c");
    EXPECT_EQ(WrapLine("ab/cd", 3, TCharSet("/"), "|"), "ab/|cd");
    // A long run of stray bytes is cut in linear time.
    const std::string stray(200000, '\x80');
    // 200000 bytes cut every 10000 give 20 pieces joined by 19 one-byte separators.
    EXPECT_EQ(WrapLine(stray, 10000, space, "|").size(), stray.size() + 19);
}

TEST(KelBasic, WrapLinesKeepsShortLinesAndSplitsLongOnes)
{
    TStrArray result{"stale"};
    // The result is replaced, so "stale" goes, and each line is split at its own breaks first, as
    // "x\r\ny" shows.
    WrapLines(4, TCharSet(" "), result, {"ab", "aaa bbb", "x\r\ny", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"});
    // "ab" is short and stays; a four-character line of 8 bytes is not wrapped.
    EXPECT_EQ(result, (TStrArray{"ab", "aaa", "bbb", "x", "y", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"}));
}
