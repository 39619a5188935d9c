#include "OutputTestSupport.h"

#include "foundation/KelBasic.h"
#include "output/KelDocDIF.h"

using namespace outputtest;

namespace {

std::string Lines(const std::vector<std::string>& ALines)
{
    std::string out;
    for (std::size_t i = 0; i < ALines.size(); ++i)
        out += (i == 0 ? "" : "\r\n") + ALines[i];
    return out;
}

std::string DIFText(const TStrArray2D& ATable, const std::string& ASheet = "Sheet")
{
    TDocDIF dif;
    dif.SetData(ATable);
    dif.SheetName = ASheet;
    std::string text;
    dif.GetText(text);
    return text;
}

class DocDIF : public TempFolderTest {};

} // namespace

TEST_F(DocDIF, TwoByTwoTableGivesTheTwentySixLines)
{
    EXPECT_EQ(DIFText({{"a", "b"}, {"c", "d"}}),
              Lines({"TABLE", "0,1", "\"Sheet\"", "VECTORS", "0,2", "\"\"", "TUPLES", "0,2", "\"\"", "DATA", "0,0",
                     "\"\"", "-1,0", "BOT", "1,0", "\"a\"", "1,0", "\"b\"", "-1,0", "BOT", "1,0", "\"c\"", "1,0",
                     "\"d\"", "-1,0", "EOD"}));
}

TEST_F(DocDIF, EmptyTableQuotesShortRowsAndLineBreaks)
{
    EXPECT_EQ(DIFText({}, "File List"),
              Lines({"TABLE", "0,1", "\"File List\"", "VECTORS", "0,0", "\"\"", "TUPLES", "0,0", "\"\"", "DATA",
                     "0,0", "\"\"", "-1,0", "EOD"}));
    // Quotes are doubled; a DIF string cannot hold a line break, so each CR,
    // LF or CR LF becomes one blank; the short row is padded; the sheet name
    // is written as it is.
    EXPECT_EQ(DIFText({{"say \"hi\"", "x"}, {"two\r\nlines"}, {"new\nline.txt", "a\rb\r\n\r\nc\n\r"}}, "a\"b"),
              Lines({"TABLE", "0,1", "\"a\"b\"", "VECTORS", "0,2", "\"\"", "TUPLES", "0,3", "\"\"", "DATA", "0,0",
                     "\"\"", "-1,0", "BOT", "1,0", "\"say \"\"hi\"\"\"", "1,0", "\"x\"", "-1,0", "BOT", "1,0",
                     "\"two lines\"", "1,0", "\"\"", "-1,0", "BOT", "1,0", "\"new line.txt\"", "1,0", "\"a b  c  \"",
                     "-1,0", "EOD"}));
    // Other control characters (C0, DEL, C1 such as U+0085) are dropped; TAB stays.
    EXPECT_EQ(DIFText({{"a\x01\"b\tc\x7F" "d\xC2\x85" "e\x1B"}}, "S\x1B"),
              Lines({"TABLE", "0,1", "\"S\"", "VECTORS", "0,1", "\"\"", "TUPLES", "0,1", "\"\"", "DATA", "0,0",
                     "\"\"", "-1,0", "BOT", "1,0", "\"a\"\"b\tcde\"", "-1,0", "EOD"}));
}

TEST_F(DocDIF, FilesInUTF8WithoutMarkAndInWindows1252)
{
    TDocDIF dif;
    EXPECT_EQ(dif.Encoding, 65001);
    EXPECT_EQ(dif.SheetName, "Sheet");
    dif.SetData(TStrArray2D{{"K\xC3\xA4se \xE2\x82\xAC"}});
    const std::string utf8 = FFolder + "utf8.dif";
    ASSERT_TRUE(dif.SaveToFile(utf8));
    std::string expected;
    dif.GetText(expected);
    EXPECT_EQ(ReadBytes(utf8), expected);

    dif.Encoding = 1252;
    const std::string ansi = FFolder + "ansi.dif";
    ASSERT_TRUE(dif.SaveToFile(ansi));
    EXPECT_EQ(ReadBytes(ansi), StrReplaceAll(expected, "K\xC3\xA4se \xE2\x82\xAC", "K\xE4se \x80"));

    // An existing file is replaced.
    dif.Encoding = 65001;
    dif.SetData(TStrArray2D{{"new"}});
    ASSERT_TRUE(dif.SaveToFile(ansi));
    EXPECT_NE(ReadBytes(ansi).find("\"new\""), std::string::npos);
    // A folder that cannot be made gives False.
    WriteBytes(FFolder + "plain", "x");
    EXPECT_FALSE(dif.SaveToFile(FFolder + "plain/sub/list.dif"));
}
