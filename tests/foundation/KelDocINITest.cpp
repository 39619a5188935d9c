#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <regex>

#include "TempFolder.h"
#include "foundation/KelDocINI.h"
#include "platform/PlatformSafeFile.h"

namespace {

const std::string kGolden = std::string(DORVANE_TEST_DATA_DIR) + "/ini/golden.ini";

TDocINI Parse(std::string_view AText)
{
    TDocINI doc;
    doc.SetText(AText);
    return doc;
}

// The stored form files have always had (replacements in this order).
std::string LegacyEscape(const std::string& AValue)
{
    std::string v = StrReplaceAll(AValue, "\\r", "\\\\r");
    v = StrReplaceAll(v, "\\n", "\\\\n");
    v = StrReplaceAll(v, "\r", "\\r");
    return StrReplaceAll(v, "\n", "\\n");
}

} // namespace

TEST(KelDocINI, GoldenTextRoundTrips)
{
    const std::string golden = ReadBytes(kGolden);
    TDocINI doc;
    ASSERT_TRUE(doc.LoadFromFile(kGolden));
    EXPECT_EQ(doc.GetText(), golden);

    EXPECT_EQ(doc.ReadString("Main", "language", ""), "de");
    EXPECT_EQ(doc.ReadInteger("Main", "window_width", 0), 1024);
    EXPECT_EQ(doc.ReadString("Main", "path", ""), "C:\\\\dir\\\\x");
    EXPECT_EQ(doc.ReadString("Main", "multiline", ""), "line one\nline two\r\nline three");
    EXPECT_EQ(doc.ReadString("Main", "escaped", ""), "a \\n stays");
    EXPECT_EQ(doc.ReadStrArray2D("columns|list", "cols"), (TStrArray2D{{"name", "size"}, {""}}));
    EXPECT_EQ(doc.ReadString("empty value", "key", "default"), "");
    ASSERT_EQ(doc.Groups.size(), 1u);
    EXPECT_EQ(doc.Groups[0].Name, "columns");
    EXPECT_EQ(doc.Groups[0].SectionIndexes, (TIntArray{1}));

    TDocINI again = Parse(doc.GetText());
    EXPECT_EQ(again.GetText(), golden);

    doc.KeepComments = false;
    EXPECT_EQ(doc.GetText().find('#'), std::string::npos);
}

TEST(KelDocINI, ParsingTable)
{
    // Blanks around "=" belong to key and value.
    TDocINI doc = Parse("[s]\r\nkey = value\r\n");
    EXPECT_EQ(doc.ReadString("s", "key ", ""), " value");
    EXPECT_EQ(doc.ReadString("s", "key", "none"), "none");

    // A line starting with "=" or the comment character is no key line.
    doc = Parse("[s]\n=x\n#a=b\nk=v\n");
    ASSERT_EQ(doc.Sections.size(), 1u);
    EXPECT_EQ(doc.Sections[0].Items.size(), 1u);

    // A header without key lines creates no section.
    doc = Parse("[first]\n[second]\nk=v\n");
    ASSERT_EQ(doc.Sections.size(), 1u);
    EXPECT_EQ(doc.Sections[0].Name, "second");

    // Repeated headers: two sections; strings from the first holding the key,
    // Booleans and integers from the last.
    doc = Parse("[s]\nb=1\ni=5\nonly1=x\n[s]\nb=0\ni=7\nonly2=y\n");
    ASSERT_EQ(doc.Sections.size(), 2u);
    EXPECT_EQ(doc.ReadString("s", "only1", ""), "x");
    EXPECT_EQ(doc.ReadString("s", "only2", ""), "y");
    EXPECT_EQ(doc.ReadString("s", "i", ""), "5");
    EXPECT_FALSE(doc.ReadBool("s", "b", true));
    EXPECT_EQ(doc.ReadInteger("s", "i", 0), 7);

    // Parsed into a document that has sections: a known header replaces items.
    doc.SetText("[s]\nnew=1\n");
    ASSERT_EQ(doc.Sections.size(), 2u);
    EXPECT_EQ(doc.Sections[0].Items.size(), 1u);

    // A lone LF in a CR LF text stays inside its line.
    doc = Parse("[s]\r\nk=a\nb\r\nj=c\r\n");
    EXPECT_EQ(doc.ReadString("s", "k", ""), "a\nb");
    EXPECT_EQ(doc.ReadString("s", "j", ""), "c");

    // Lines of one character and blank lines are dropped, not kept as comments.
    doc = Parse("x\n   \n[s]\nk=v\n");
    EXPECT_EQ(doc.GetText(), "[s]\r\nk=v\r\n");

    EXPECT_FALSE(doc.SetText(""));
}

TEST(KelDocINI, TypedReads)
{
    TDocINI doc;
    doc.WriteString("s", "word", "true");
    doc.WriteString("s", "digits", "01");
    doc.WriteString("s", "mixed", "12ab");
    doc.WriteString("s", "big", "2147483648");
    doc.WriteInteger("s", "neg", -2147483647 - 1);
    doc.WriteBool("s", "yes", true);
    EXPECT_TRUE(doc.ReadBool("s", "word", true));
    EXPECT_FALSE(doc.ReadBool("s", "digits", false));
    EXPECT_TRUE(doc.ReadBool("s", "yes", false));
    EXPECT_EQ(doc.ReadInteger("s", "mixed", 9), 9);
    EXPECT_EQ(doc.ReadInteger("s", "big", 9), 9);
    EXPECT_EQ(doc.ReadInteger("s", "neg", 9), -2147483647 - 1);
    EXPECT_EQ(doc.ReadInteger("missing", "neg", 9), 9);

    bool b = true;
    EXPECT_TRUE(doc.TryReadBool("s", "word", b));
    EXPECT_FALSE(b);
    EXPECT_FALSE(doc.TryReadBool("s", "none", b));
    std::int32_t i = 5;
    EXPECT_FALSE(doc.TryReadInteger("s", "mixed", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(doc.TryReadInteger("s", "neg", i));
    std::string s = "x";
    EXPECT_FALSE(doc.TryReadString("s", "none", s));
    EXPECT_EQ(s, "");
}

TEST(KelDocINI, TablesAndListKeys)
{
    TDocINI doc;
    doc.WriteStrArray2D("s", "t", {{"a", "b"}, {"c"}});
    doc.WriteString("s", "other", "o");
    EXPECT_EQ(doc.ReadStrArray2D("s", "t"), (TStrArray2D{{"a", "b"}, {"c"}}));
    doc.WriteStrArray2D("s", "t", {});
    EXPECT_EQ(doc.Sections[0].Items.size(), 1u);
    TStrArray2D table;
    EXPECT_FALSE(doc.TryReadStrArray2D("s", "t", table));

    // Row 0 without cells ends the table at once.
    doc = Parse("[s]\nt|1|0=x\n");
    EXPECT_TRUE(doc.ReadStrArray2D("s", "t").empty());

    doc = Parse("[s]\nname|0=a\nplain=p\nname|1=b\nname|2=c\n");
    EXPECT_TRUE(doc.DeleteKey("s", "name|1"));
    ASSERT_EQ(doc.Sections[0].Items.size(), 3u);
    EXPECT_EQ(doc.Sections[0].Items[0].Key, "name|0");
    EXPECT_EQ(doc.Sections[0].Items[1].Key, "plain");
    EXPECT_EQ(doc.Sections[0].Items[2].Key, "name|1");
    EXPECT_EQ(doc.ReadString("s", "name|1", ""), "c");

    doc = Parse("[s]\nk|5=a\nplain=p\nk|7=b\n");
    EXPECT_TRUE(doc.DeleteKey("s", "plain"));
    EXPECT_EQ(doc.Sections[0].Items[0].Key, "k|5");
    EXPECT_FALSE(doc.DeleteKey("s", "plain"));
    EXPECT_FALSE(doc.DeleteKey("none", "k|5"));
    EXPECT_TRUE(doc.DeleteKeysWithPrefix("s", "k|"));
    EXPECT_TRUE(doc.Sections[0].Items.empty());
    EXPECT_FALSE(doc.DeleteKeysWithPrefix("none", "k"));
}

TEST(KelDocINI, EscapedValues)
{
    struct TCase {
        std::string Value;
        std::string Stored;
    };
    const TCase cases[] = {
        {"a\nb", "a\\nb"},
        {"a\\nb", "a\\\\nb"},
        {"a\r\nb", "a\\r\\nb"},
        {"plain \\ text", "plain \\ text"},
        {"\\\\server\\nas", "\\\\server\\\\nas"},
        // A backslash before a line break gets a guard before the escape.
        {"C:\\dir\\\nnext", "C:\\dir\\\x7F\\nnext"},
        {"end\\\r", "end\\\x7F\\r"},
    };
    for (const auto& c : cases) {
        TDocINI doc;
        doc.WriteString("s", "k", c.Value);
        EXPECT_EQ(doc.Sections[0].Items[0].Value, c.Stored) << c.Value;
        TDocINI back = Parse(doc.GetText());
        EXPECT_EQ(back.ReadString("s", "k", "?"), c.Value);
    }
}

// Random values of the characters that take part in escaping: every one must
// come back unchanged through the file text, and every value without a
// backslash directly before a line break keeps the stored form of old files.
TEST(KelDocINI, EveryValueRoundTrips)
{
    const std::regex kBackslashBeforeBreak("\\\\\x7F*[\r\n]");
    std::mt19937 random(20261214);
    const std::string alphabet = "\\\\\\rn\r\n\x7F a=[]";
    for (int round = 0; round < 20000; ++round) {
        std::string value;
        const int length = static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i)
            value += alphabet[random() % alphabet.size()];
        TDocINI doc;
        doc.WriteString("s", "k", value);
        TDocINI back = Parse(doc.GetText());
        ASSERT_EQ(back.ReadString("s", "k", "<missing>"), value) << ::testing::PrintToString(value);

        const bool guarded = std::regex_search(value, kBackslashBeforeBreak);
        if (!guarded) {
            ASSERT_EQ(EscapeINIValue(value), LegacyEscape(value)) << ::testing::PrintToString(value);
        }
    }
}

TEST(KelDocINI, SaveAndLoad)
{
    TTempFolder temp;
    TDocINI doc;
    doc.WriteString("s", "k", "v\nw");
    const std::string path = temp.File("sub/dir/settings.ini");
    ASSERT_TRUE(doc.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=v\\nw\r\n");

    TDocINI loaded = TDocINI::CreateFromFile(path);
    EXPECT_EQ(loaded.ReadString("s", "k", ""), "v\nw");
    EXPECT_FALSE(loaded.LoadFromFile(temp.File("missing.ini")));
    EXPECT_TRUE(TDocINI::CreateFromFile(temp.File("missing.ini")).Sections.empty());

    // A UTF-8 mark at the start is skipped.
    WriteBytes(path, "\xEF\xBB\xBF[m]\r\nk=1\r\n");
    EXPECT_TRUE(TDocINI::CreateFromFile(path).SectionExists("m"));

    // A failed write is a failure even though the old file still exists.
    TPlatformWriteCalls calls;
    calls.Sync = [](int) {
        errno = EIO;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_FALSE(doc.SaveToFile(path));
    ResetPlatformWriteCallsForTest();
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[m]\r\nk=1\r\n");
}

TEST(KelDocINI, LookupAndGroups)
{
    TDocINI doc;
    doc.AddSection("a", false);
    doc.AddSection("a", false);
    doc.AddSection("g|one", false);
    doc.AddSection("g|two", true);
    doc.AddSection("g|one", true);
    EXPECT_EQ(doc.Sections.size(), 4u);
    EXPECT_EQ(doc.IndexOfSection("g|two"), 2);
    EXPECT_EQ(doc.IndexOfGroup("g"), 0);
    EXPECT_EQ(doc.Groups[0].SectionIndexes, (TIntArray{1, 2}));
    EXPECT_EQ(doc.IndexOfKey("a", "x"), -1);
    doc.WriteString("a", "x", "1");
    EXPECT_EQ(doc.IndexOfKey("a", "x"), 0);
    TKeyValueArrayObj pairs;
    pairs.Add("k", "a\\nb");
    EXPECT_EQ(doc.SetSectionItems("new", pairs, false), 4);
    EXPECT_EQ(doc.ReadString("new", "k", ""), "a\nb");
}
