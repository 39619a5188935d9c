#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <random>
#include <regex>

#include "TempFolder.h"
#include "foundation/KelDocINI.h"
#include "foundation/KelErrors.h"
#include "platform/PlatformSafeFile.h"
#include "tests/MemoryTestSupport.h"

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

    // Repeated headers: two sections; every read takes the first section
    // holding the key, strings, Booleans and integers alike.
    doc = Parse("[s]\nb=1\ni=5\nonly1=x\n[s]\nb=0\ni=7\nonly2=y\n");
    ASSERT_EQ(doc.Sections.size(), 2u);
    EXPECT_EQ(doc.ReadString("s", "only1", ""), "x");
    EXPECT_EQ(doc.ReadString("s", "only2", ""), "y");
    EXPECT_EQ(doc.ReadString("s", "i", ""), "5");
    EXPECT_TRUE(doc.ReadBool("s", "b", false));
    EXPECT_EQ(doc.ReadInteger("s", "i", 0), 5);
    // A key twice in one section: its first line, for every read.
    const TDocINI twice = Parse("[s]\nb=0\ni=3\nb=1\ni=4\n");
    EXPECT_EQ(twice.ReadString("s", "b", ""), "0");
    EXPECT_FALSE(twice.ReadBool("s", "b", true));
    EXPECT_EQ(twice.ReadInteger("s", "i", 0), 3);

    // Parsed into a document that has sections: a known header replaces items.
    doc.SetText("[s]\nnew=1\n");
    ASSERT_EQ(doc.Sections.size(), 2u);
    EXPECT_EQ(doc.Sections[0].Items.size(), 1u);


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

// A file edited by hand: one line ends in another style than the rest. Every
// line break ends a line, so no key is glued to the line before it.
TEST(KelDocINI, MixedLineBreaksKeepEveryKey)
{
    struct TCase {
        const char* Name;
        std::string Text;
    };
    const TCase cases[] = {
        {"LF inside CR LF", "[s]\r\na=1\nb=2\r\nc=3\r\n"},
        {"CR inside CR LF", "[s]\r\na=1\rb=2\r\nc=3\r\n"},
        {"CR LF inside LF", "[s]\na=1\r\nb=2\nc=3\n"},
        {"CR inside LF", "[s]\na=1\rb=2\nc=3"},
        {"LF inside CR", "[s]\ra=1\nb=2\rc=3\r"},
        {"header after a lone LF", "[t]\r\nx=0\n[s]\r\na=1\r\nb=2\nc=3\r\n"},
    };
    for (const auto& c : cases) {
        const TDocINI doc = Parse(c.Text);
        EXPECT_EQ(doc.ReadString("s", "a", "?"), "1") << c.Name;
        EXPECT_EQ(doc.ReadString("s", "b", "?"), "2") << c.Name;
        EXPECT_EQ(doc.ReadString("s", "c", "?"), "3") << c.Name;
    }
    // Written back, every line ends in CR LF.
    EXPECT_EQ(Parse("[s]\r\na=1\nb=2\r\n").GetText(), "[s]\r\na=1\r\nb=2\r\n");
}

// Many small sections, then one section with many keys and a comment line:
// the comment store once padded every section's row out to that comment's
// column, sections x keys cells (gigabytes for a file of about 1 MB).
TEST(KelDocINI, CommentAfterManyKeysAfterManySectionsStaysSmall)
{
    constexpr int kSections = 8000;
    constexpr int kKeys = 8000;
    std::string text;
    for (int s = 0; s < kSections; ++s)
        text += "[small" + std::to_string(s) + "]\r\nk=v\r\n";
    text += "[big]\r\n";
    for (int k = 0; k < kKeys; ++k)
        text += "key" + std::to_string(k) + "=" + std::string(100, 'v') + "\r\n";
    text += "# the comment after the last key\r\n";
    ASSERT_GT(text.size(), 900'000u);
    TTempFolder temp;
    const std::string path = temp.File("many-sections-then-many-keys.ini");
    WriteBytes(path, text);

    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&] {
            TDocINI doc;
            return doc.LoadFromFile(path) && doc.Sections.size() == kSections + 1u &&
                   doc.ReadString("big", "key7999", "") == std::string(100, 'v') &&
                   doc.GetText().find("# the comment after the last key\r\n") != std::string::npos;
        },
        512LL << 20);
    ASSERT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, 64LL << 20);
}

// Sections are found by name however many there are: checked against a walk
// over the list after every kind of change the document makes.
TEST(KelDocINI, SectionLookupFollowsEveryChange)
{
    const auto check = [](const TDocINI& ADoc, const std::string& AWhen) {
        std::map<std::string, std::int32_t> first;
        std::map<std::string, std::vector<std::int32_t>> members;
        for (std::size_t i = 0; i < ADoc.Sections.size(); ++i) {
            const std::string& name = ADoc.Sections[i].Name;
            first.emplace(name, static_cast<std::int32_t>(i));
        }
        for (const auto& [name, index] : first) {
            ASSERT_EQ(ADoc.IndexOfSection(name), index) << AWhen << ": " << name;
            const auto bar = name.find('|');
            if (bar == std::string::npos)
                continue;
            const std::int32_t g = ADoc.IndexOfGroup(name.substr(0, bar));
            ASSERT_GE(g, 0) << AWhen << ": " << name;
            const TIntArray& listed = ADoc.Groups[static_cast<std::size_t>(g)].SectionIndexes;
            ASSERT_EQ(std::count(listed.begin(), listed.end(), index), 1) << AWhen << ": " << name;
        }
        for (std::size_t g = 0; g < ADoc.Groups.size(); ++g)
            ASSERT_EQ(ADoc.IndexOfGroup(ADoc.Groups[g].Name), static_cast<std::int32_t>(g)) << AWhen;
        EXPECT_EQ(ADoc.IndexOfSection("never"), -1) << AWhen;
    };

    TDocINI doc;
    check(doc, "empty");
    doc.AddSection("a", false);
    doc.AddSection("g|1", false);
    doc.AddSection("a", true);
    doc.AddSection("g|1", true);
    check(doc, "AddSection");
    doc.WriteString("b", "k", "1");
    doc.WriteString("a", "k", "2");
    check(doc, "WriteString");
    TKeyValueArrayObj pairs;
    pairs.Add("p", "1");
    doc.SetSectionItems("c", pairs, false);
    doc.SetSectionItems("c", pairs, true);
    doc.SetSectionItems("b", pairs, false);
    check(doc, "SetSectionItems");
    EXPECT_EQ(doc.ReadString("c", "p", ""), "1");
    doc.AddSectionToGroup("g", "1");
    doc.AddSectionToGroup("g", "missing");
    check(doc, "AddSectionToGroup");
    EXPECT_TRUE(doc.DeleteKey("a", "k"));
    check(doc, "DeleteKey");

    // Parsed into a document with sections: known headers replace items,
    // new ones are appended.
    doc.SetText("[a]\nk=3\n[d]\nk=4\n[g|2]\nk=5\n");
    check(doc, "SetText into a filled document");
    EXPECT_EQ(doc.ReadString("a", "k", ""), "3");

    // Parsed into an empty document: every header opens a section; the first
    // of a name holding the key wins.
    TDocINI parsed = Parse("[s]\ni=1\n[g|x]\nk=1\n[s]\ni=2\n[g|x]\nk=2\n[t]\nk=1\n");
    check(parsed, "SetText into an empty document");
    EXPECT_EQ(parsed.ReadInteger("s", "i", 0), 1);
    EXPECT_EQ(parsed.ReadString("g|x", "k", ""), "1");
    EXPECT_EQ(parsed.IndexOfSection("t"), 4);

    // Copies and assignments carry the lookup with the sections; an empty
    // document assigned over one clears it.
    TDocINI copy = parsed;
    parsed.AddSection("only in the original", false);
    check(copy, "copy");
    EXPECT_EQ(copy.IndexOfSection("only in the original"), -1);
    copy = doc;
    check(copy, "assignment");
    copy = TDocINI();
    check(copy, "cleared");
    EXPECT_EQ(copy.IndexOfSection("a"), -1);
    EXPECT_EQ(copy.IndexOfGroup("g"), -1);
    copy.WriteString("a", "k", "v");
    EXPECT_EQ(copy.IndexOfSection("a"), 0);
}

// A start settings file with 100,000 group sections: each header is found
// and listed under its group without walking the others.
TEST(KelDocINI, ManyGroupSections)
{
    constexpr int kSections = 100'000;
    std::string text;
    for (int s = 0; s < kSections; ++s)
        text += "[g|m" + std::to_string(s) + "]\r\nk=" + std::to_string(s) + "\r\n";
    text += "[g|m5]\r\nk=again\r\n";
    const TDocINI doc = Parse(text);
    ASSERT_EQ(doc.Sections.size(), kSections + 1u);
    ASSERT_EQ(doc.Groups.size(), 1u);
    // The repeated header is the same member: listed once, by its first section.
    EXPECT_EQ(doc.Groups[0].SectionIndexes.size(), static_cast<std::size_t>(kSections));
    EXPECT_EQ(doc.Groups[0].SectionIndexes.back(), kSections - 1);
    EXPECT_EQ(doc.IndexOfSection("g|m99999"), kSections - 1);
    EXPECT_EQ(doc.ReadString("g|m5", "k", ""), "5");
    EXPECT_EQ(doc.ReadInteger("g|m5", "k", -1), 5); // the first section's, not the repeated "again"
}

// A table of 100,000 cells in a settings file is read in one pass over its
// keys, not one pass per cell; repeated sections and keys keep the rule of
// ReadString (the first section holding a key wins).
TEST(KelDocINI, LargeTableReadsEveryCell)
{
    constexpr int kCells = 100'000;
    std::string text = "[s]\r\n";
    for (int c = 0; c < kCells; ++c)
        text += "t|0|" + std::to_string(c) + "=" + std::to_string(c) + "\r\n";
    text += "t|1|0=first\r\nt|1|0=second\r\n[s]\r\nt|1|0=third\r\nt|1|1=x\\ny\r\nt|3|0=gap\r\n";
    const TDocINI doc = Parse(text);
    const TStrArray2D table = doc.ReadStrArray2D("s", "t");
    ASSERT_EQ(table.size(), 2u);
    ASSERT_EQ(table[0].size(), static_cast<std::size_t>(kCells));
    EXPECT_EQ(table[0][kCells - 1], std::to_string(kCells - 1));
    EXPECT_EQ(table[1], (TStrArray{"first", "x\ny"}));
}

// A settings file past the limit is refused before it is read and leaves the
// document as it was; one at the limit loads. Sparse files: only their first
// bytes hold text.
TEST(KelDocINI, SettingsFilesPastTheLimitAreRefused)
{
    TTempFolder temp;
    const std::string path = temp.File("start.dvs");
    WriteBytes(path, "[main]\r\nk=file\r\n");
    std::filesystem::resize_file(path, kMaxSettingsFileBytes);
    TDocINI doc;
    ASSERT_TRUE(doc.LoadFromFile(path));
    EXPECT_EQ(doc.ReadString("main", "k", ""), "file");

    for (const std::uint64_t size : {kMaxSettingsFileBytes + 1, std::uint64_t(2) << 30}) {
        SCOPED_TRACE(size);
        std::filesystem::resize_file(path, size);
        TDocINI kept;
        kept.WriteString("main", "k", "kept");
        try {
            kept.LoadFromFile(path);
            ADD_FAILURE() << "not refused";
        } catch (const EFileTooLargeError& e) {
            EXPECT_EQ(e.Path, path);
            EXPECT_EQ(e.Size, size);
            EXPECT_EQ(e.Limit, kMaxSettingsFileBytes);
        }
        EXPECT_EQ(kept.GetText(), "[main]\r\nk=kept\r\n");
    }
}

// A settings file of 2 GiB costs no memory: refused by its size (it used to
// be read whole, two bytes of memory for every byte of the file).
TEST(KelDocINI, AHugeSettingsFileCostsNoMemory)
{
    TTempFolder temp;
    const std::string path = temp.File("huge.dvs");
    WriteBytes(path, "[main]\r\nk=v\r\n");
    std::filesystem::resize_file(path, std::uintmax_t(2) << 30);
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&] {
            TDocINI doc;
            try {
                doc.LoadFromFile(path);
            } catch (const EFileTooLargeError&) {
                return doc.Sections.empty();
            }
            return false;
        },
        std::int64_t(512) << 20);
    EXPECT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, std::int64_t(4) << 20);
}

// A settings file just within the limit costs memory in proportion to what
// it holds, whatever its lines: empty lines cost nothing (they used to cost a
// string each, some 30 times the file's size), and a section of one short key
// per line is held once, not copied.
TEST(KelDocINI, AFileAtTheLimitStaysSmall)
{
    struct TCase {
        const char* Name;
        std::string Head;
        std::string Line;
        std::int64_t MaxGrowth;
    };
    const TCase cases[] = {
        {"empty lines", "[s]\r\na=b\r\n", "\r\n", std::int64_t(16) << 20},
        {"short keys", "[s]\r\n", "a=b\r\n", std::int64_t(96) << 20},
    };
    TTempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text = c.Head;
        while (text.size() + c.Line.size() <= kMaxSettingsFileBytes)
            text += c.Line;
        const std::string path = temp.File("at-the-limit.dvs");
        WriteBytes(path, text);
        text = std::string();
        const TPeakGrowth growth = MeasurePeakGrowthInChild(
            [&] {
                TDocINI doc;
                return doc.LoadFromFile(path) && doc.ReadString("s", "a", "") == "b";
            },
            std::int64_t(1) << 30);
        EXPECT_TRUE(growth.Completed);
        EXPECT_LT(growth.Bytes, c.MaxGrowth);
    }
}
