/*
 * Checks the code-page and line-break tables: every ID's long name, short name and label must
 * parse back to that ID, even when retyped in another case, padded with blanks or with its
 * separators swapped. Unknown and empty text must fall back to 65001, and the offered ID lists
 * must keep their order. The web-charset lookup is checked for its aliases and refusals, and iconv
 * must accept the charset of each encoding. The functions under test are free functions with no
 * shared state, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "foundation/KelCodePages.h"
#include "platform/PlatformIconv.h"

namespace {

// IDs with a table entry, including 2, 3, 5 and 100 to 103, which GetCodePageIDList does not
// offer, so that the name forms of every entry are checked for round trips.
const TIntArray kAllCodePages = {0,     1,     2,     3,     5,     100,   101,   102,   103,
                                 1200,  1201,  1250,  1251,  1252,  1253,  12000, 12001, 54936,
                                 64999, 65000, 65001, 65002, 88591, 88592};
// Line-break IDs whose names must round-trip; 2 is the auto-detect entry, which neither offered
// list contains.
const TIntArray kAllLineBreaks = {2, 3, 4, 5, 10, 11, 13, 21, 1310, 10000, 10085, 12028, 12029};

// Variants a user or an old settings file may write: other case, blanks
// around, separators swapped.
std::vector<std::string> Variants(const std::string& AName)
{
    std::string lower, swapped;
    for (char c : AName) {
        // ASCII upper-case letters move up by 32 to lower case, and every other byte, UTF-8 bytes
        // included, passes unchanged, so "UTF-16 LE" becomes "utf-16 le".
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        // Hyphens become underscores and blanks become hyphens in one pass, so "UTF-16 LE" becomes
        // "UTF_16-LE", which the parser must still map to 1200.
        swapped += c == '-' ? '_' : c == ' ' ? '-' : c;
    }
    // The padded form has two blanks before and a tab after, so trimming must handle both kinds of
    // whitespace.
    return {AName, lower, "  " + AName + "\t", swapped};
}

} // namespace

TEST(KelCodePages, EveryNameAndLabelParsesBack)
{
    for (std::int32_t id : kAllCodePages) {
        // The two UTF-7 and the two UTF-8 IDs share a label; it parses to the
        // one with the byte-order mark by choice.
        const std::int32_t labelId = id == 64999 ? 65000 : id == 65002 ? 65001 : id;
        for (const auto& v : Variants(GetCodePageName(id, true)))
            EXPECT_EQ(ParseCodePageName(v), id) << v;
        for (const auto& v : Variants(GetCodePageName(id, false)))
            EXPECT_EQ(ParseCodePageName(v), id) << v;
        for (const auto& v : Variants(GetCodePageLabel(id)))
            EXPECT_EQ(ParseCodePageName(v), labelId) << v;
    }
}

TEST(KelCodePages, EveryLineBreakNameAndLabelParsesBack)
{
    for (std::int32_t id : kAllLineBreaks) {
        // Both forms are tried; for 10 they are the same text.
        for (bool longForm : {true, false}) {
            const std::string name = GetLineBreakName(id, longForm);
            EXPECT_EQ(ParseLineBreakName(name), id) << name;
            EXPECT_EQ(ParseLineBreakName("  " + name + " "), id) << name;
        }
        // Labels are parsed without variants; only the exact text must come back to its ID.
        EXPECT_EQ(ParseLineBreakName(GetLineBreakLabel(id)), id);
    }
}

TEST(KelCodePages, NamesOfTheTable)
{
    struct TCase {
        std::int32_t ID;
        const char* Long;
        const char* Short;
        const char* Label;
    };
    // For 64999 and 65002 the long and short names are equal, while the label drops the second
    // word; 4 and -7 have no entry and get the unknown texts.
    const TCase cases[] = {
        {0, "ASCII (7 BIT)", "ASCII", "US-ASCII"},
        {1, "WINDOWS CODEPAGE (ANSI)", "WINDOWS ANSI", "WIN-ANSI"},
        {1200, "UTF-16 Little Endian", "UTF-16 LE", "UTF-16LE"},
        {1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252", "WIN-1252"},
        {64999, "UTF-7 ANSI", "UTF-7 ANSI", "UTF-7"},
        {65002, "UTF-8 BOM", "UTF-8 BOM", "UTF-8"},
        {88592, "LATIN-2 (ISO 8859-2)", "LATIN-2", "ISO-8859-2"},
        {4, "Unknown", "UNKNOWN", "UNKNOWN"},
        {-7, "Unknown", "UNKNOWN", "UNKNOWN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetCodePageName(c.ID, true), c.Long);
        EXPECT_EQ(GetCodePageName(c.ID, false), c.Short);
        EXPECT_EQ(GetCodePageLabel(c.ID), c.Label);
    }
    // With true, 65001 yields the text "UTF-8 BOM"; with false, 1200 yields the same text as
    // GetCodePageLabel gives it.
    EXPECT_EQ(GetCodePageLabelBOM(65001, true), "UTF-8 BOM");
    EXPECT_EQ(GetCodePageLabelBOM(1200, false), "UTF-16LE");
}

TEST(KelCodePages, ParseEdgeCases)
{
    // Parsing ignores case and surrounding blanks, accepts the full long name, and takes mixed
    // separators as in "utf_16-le".
    EXPECT_EQ(ParseCodePageName("  windows-1252 (western european) "), 1252);
    EXPECT_EQ(ParseCodePageName("utf_16-le"), 1200);
    // Unknown or empty text signals no failure: it yields 65001, the same value the "UTF-8" label
    // parses to.
    EXPECT_EQ(ParseCodePageName("Unknown"), 65001);
    EXPECT_EQ(ParseCodePageName(""), 65001);
    EXPECT_EQ(ParseCodePageName("latin-1 (iso 8859-1)"), 88591);

    // Only the leading name counts; the words after it do not stop the match.
    EXPECT_EQ(ParseLineBreakName("lf - whatever words follow"), 10);
    EXPECT_EQ(ParseLineBreakName("Auto Detect"), 2);
    // Line-break parsing falls back to the same value as code pages, 65001, which is not among the
    // line-break IDs.
    EXPECT_EQ(ParseLineBreakName(""), 65001);
    EXPECT_EQ(ParseLineBreakName("crlf"), 1310);
    EXPECT_EQ(ParseLineBreakName("Unknown"), 65001);
    // The short name of an unknown ID, as written now and by earlier
    // versions, names nothing: the fallback.
    for (const char* stored : {"UNKNOWN", "UNKOWN"}) {
        EXPECT_EQ(ParseCodePageName(stored), 65001) << stored;
        EXPECT_EQ(ParseLineBreakName(stored), 65001) << stored;
    }
}

TEST(KelCodePages, LineBreakCharactersAndNames)
{
    EXPECT_EQ(LineBreakIDToStr(4), "\r\n");
    // IDs that name no character, such as 123 and 0, and also 4, fall back to CR LF.
    EXPECT_EQ(LineBreakIDToStr(123), "\r\n");
    EXPECT_EQ(LineBreakIDToStr(0), "\r\n");
    // Characters past one byte come back as multi-byte UTF-8 sequences, while 21 yields the single
    // byte 0x15, which is 21.
    EXPECT_EQ(LineBreakIDToStr(10085), "\xC2\x85");
    EXPECT_EQ(LineBreakIDToStr(12029), "\xE2\x80\xA9");
    EXPECT_EQ(LineBreakIDToStr(21), "\x15");

    const std::string lf = "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)";
    EXPECT_EQ(GetLineBreakName(10, false), lf);
    EXPECT_EQ(GetLineBreakName(10, true), lf);
    EXPECT_EQ(GetLineBreakName(2, true), "Auto Detect");
    // Auto detect has distinct long and short names, unlike LF.
    EXPECT_EQ(GetLineBreakName(2, false), "AUTO");
    EXPECT_EQ(GetLineBreakName(0, true), "Unknown");
    EXPECT_EQ(GetLineBreakName(0, false), "UNKNOWN");
    EXPECT_EQ(GetLineBreakLabel(12028), "LS");
    // An ID without a label yields "UNKNOWN", which ParseLineBreakName maps to the fallback, not
    // back to 99.
    EXPECT_EQ(GetLineBreakLabel(99), "UNKNOWN");
}

TEST(KelCodePages, OfferedLists)
{
    // The order is compared, not only the members.
    EXPECT_EQ(GetCodePageIDList(), (TIntArray{0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200,
                                              1201, 12000, 12001, 64999, 65002}));
    EXPECT_EQ(GetLineBreakIDList(false), (TIntArray{1310, 10, 13}));
    // The extended list keeps the three common breaks first and appends the rest, ending with 11.
    EXPECT_EQ(GetLineBreakIDList(true), (TIntArray{1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11}));
}

TEST(KelCodePages, WebCharsetLabels)
{
    struct TCase {
        const char* Label;
        const char* Name;
    };
    // Lookup trims blanks and tabs and maps each alias to one canonical name, so "SJIS" and "
    // Shift_JIS\t" both give Shift_JIS, and "latin1", "US-ASCII" and "iso-8859-9" map to Windows
    // code pages.
    const TCase cases[] = {
        {"windows-1251", "windows-1251"}, {" Shift_JIS\t", "Shift_JIS"}, {"SJIS", "Shift_JIS"},
        {"latin1", "windows-1252"},        {"US-ASCII", "windows-1252"}, {"iso-8859-9", "windows-1254"},
        {"gb2312", "GBK"},                 {"utf8", "UTF-8"},            {"utf-16", "UTF-16LE"},
        {"koi8_r", "KOI8-R"},              {"x-mac-ukrainian", "x-mac-cyrillic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const TWebEncoding* encoding = FindWebEncoding(c.Label);
        // ASSERT ends this case before a null pointer would be dereferenced on the next line;
        // SCOPED_TRACE names the label in any failure.
        ASSERT_NE(encoding, nullptr);
        EXPECT_STREQ(encoding->Name, c.Name);
    }
    // Not labels: unknown names, parts of labels, two labels, encodings
    // browsers refuse, nothing.
    for (const char* label : {"utf-7", "win", "cp125", "latin1 l1", "iso-2022-kr", "x-user-defined", "", "  "})
        EXPECT_EQ(FindWebEncoding(label), nullptr) << label;
    // iconv knows every charset of the table: one label of each encoding.
    for (const char* label : {"utf-8", "ibm866", "iso-8859-2", "iso-8859-3", "iso-8859-4", "iso-8859-5", "iso-8859-6",
                              "iso-8859-7", "iso-8859-8", "iso-8859-8-i", "iso-8859-10", "iso-8859-13", "iso-8859-14",
                              "iso-8859-15", "iso-8859-16", "koi8-r", "koi8-u", "macintosh", "windows-874",
                              "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                              "windows-1255", "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic", "gbk",
                              "gb18030", "big5", "euc-jp", "iso-2022-jp", "shift_jis", "euc-kr", "utf-16be",
                              "utf-16le"}) {
        const TWebEncoding* encoding = FindWebEncoding(label);
        ASSERT_NE(encoding, nullptr) << label;
        std::string text;
        // Converting one ASCII byte from each Charset shows that iconv accepts that charset name;
        // the converted text itself is not checked.
        EXPECT_TRUE(PlatformCodePageToUtf8("A", encoding->Charset, text)) << label;
    }
}
