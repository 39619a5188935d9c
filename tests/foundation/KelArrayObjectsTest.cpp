/*
 * These tests check the key-value, int-string and two-dimensional string containers. For key-value
 * lists they cover attribute text parsed and written, case-exact and case-blind lookups, and how
 * missing keys and out-of-range indices fall back to defaults. They also check counters that grow
 * to fit an index and tables that widen rows to reach a cell.
 */
#include "foundation/KelArrayObjects.h"

#include <gtest/gtest.h>

namespace {
// Pairs flattens Items so whole lists compare with one EXPECT_EQ and print on failure.
std::vector<std::pair<std::string, std::string>> Pairs(const TKeyValueArrayObj& AList)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& item : AList.Items)
        out.emplace_back(item.Key, item.Value);
    return out;
}
using P = std::vector<std::pair<std::string, std::string>>;
} // namespace

TEST(KelArrayObjects, ParseAttributes)
{
    struct Case {
        const char* Text;
        P Expected;
    };
    // The unquoted c=3 yields no pair. Single quotes may hold double quotes, and spaces around "="
    // are skipped.
    const Case cases[] = {
        {"a=\"1\" b='x \"y\"' c=3", {{"a", "1"}, {"b", "x \"y\""}}},
        {"a=\"12", {{"a", "12"}}},                       // ends inside an open quote
        {" name = \"v\" ", {{"name", "v"}}},
        {"\"lone\"", {{"", "lone"}}},                     // no "=" before it: the empty key
        {"a=\"1\" \"2\"", {{"a", "1"}, {"a", "2"}}},     // the last key read
        {"a=\"\"", {{"a", ""}}},
        {"a=\"", {{"a", ""}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // A fresh list per case keeps pairs from piling up across cases.
        TKeyValueArrayObj list;
        list.ParseAttributes(c.Text);
        EXPECT_EQ(Pairs(list), c.Expected) << c.Text;
    }
}

TEST(KelArrayObjects, ToAttributes)
{
    TKeyValueArrayObj list;
    // Values are written in double quotes, and pairs are joined by one space.
    EXPECT_EQ(list.ToAttributes(), "");
    list.Add("a", "1");
    list.Add("b", "2");
    EXPECT_EQ(list.ToAttributes(), "a=\"1\" b=\"2\"");
}

TEST(KelArrayObjects, KeyValueLookups)
{
    TKeyValueArrayObj list;
    // Add does not merge duplicate keys, so the second "Name" gets index 1.
    EXPECT_EQ(list.Add("Name", "first"), 0);
    EXPECT_EQ(list.Add("Name", "second"), 1);
    // IndexOfKey is case-exact, and the case-blind form finds the first match. A key with a
    // two-byte character in place of a letter does not match.
    EXPECT_EQ(list.IndexOfKey("NAME"), -1);
    EXPECT_EQ(list.IndexOfKeyIgnoreCase("NAME"), 0);
    EXPECT_EQ(list.IndexOfKeyIgnoreCase("n\xc3\x84me"), -1);
    EXPECT_EQ(list.SetValue("Name", "changed"), 0);
    EXPECT_EQ(Pairs(list), (P{{"Name", "changed"}, {"Name", "second"}})); // only the first pair
    EXPECT_EQ(list.SetValueIgnoreCase("NAME", "again"), 0);
    EXPECT_EQ(list.GetKeyAt(0), "Name"); // the found pair keeps its own key
    // SetValue appends a missing key and returns its new index 2. ReplaceValue only returns -1,
    // which the count of 3 confirms.
    EXPECT_EQ(list.SetValue("new", "v"), 2);
    EXPECT_EQ(list.ReplaceValue("missing", "x"), -1);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetValue("missing", "dflt"), "dflt");
    std::string value;
    // On a miss, the default "d" is written into value.
    EXPECT_FALSE(list.TryGetValue("NEW", value, "d"));
    EXPECT_EQ(value, "d");
    EXPECT_TRUE(list.TryGetValueIgnoreCase("NEW", value, "d"));
    EXPECT_EQ(value, "v");
    // Indices past either end give an empty string.
    EXPECT_EQ(list.GetValueAt(5), "");
    EXPECT_EQ(list.GetKeyAt(-1), "");
    // The key of the pair holding the value is returned, or the given default when no pair holds
    // it.
    EXPECT_EQ(list.GetKeyOfValue("second", "none"), "Name");
    EXPECT_EQ(list.GetKeyOfValue("absent", "none"), "none");

    // Unicode keys compare by their lower-case form.
    TKeyValueArrayObj utf;
    utf.Add("\xc3\x84rger", "1");
    EXPECT_EQ(utf.IndexOfKeyIgnoreCase("\xc3\xa4RGER"), 0);

    list.AddAll(list); // appending a list to itself doubles it, nothing more
    EXPECT_EQ(list.GetCount(), 6);
}

TEST(KelArrayObjects, IntStrCounter)
{
    TIntStrArrayObj counter;
    // Repeated increments of one string add to a single entry.
    counter.IncIntOfStr("x", 1);
    counter.IncIntOfStr("x", 1);
    ASSERT_EQ(counter.Items.size(), 1u);
    EXPECT_EQ(counter.Items[0].Int, 2);
    EXPECT_EQ(counter.GetIntOfStr("x", -1), 2);
    EXPECT_EQ(counter.GetIntOfStr("y", -1), -1);
    // GetInt past the end gives 0, not a caller's default.
    EXPECT_EQ(counter.GetInt(7), 0);

    TIntStrArrayObj grow;
    // IncInt on index 3 of an empty counter grows it to 4 items, and the new ones hold 0 and an
    // empty string.
    grow.IncInt(3, 5);
    ASSERT_EQ(grow.Items.size(), 4u);
    EXPECT_EQ(grow.Items[3].Int, 5);
    EXPECT_EQ(grow.Items[3].Str, "");
    EXPECT_EQ(grow.Items[1].Int, 0);

    TIntStrArrayObj list;
    list.Add(1, "a");
    list.Add(3, "c");
    // Insert shifts "c" to index 2. IndexOfStr is case-exact.
    list.Insert(1, 2, "b");
    EXPECT_EQ(list.IndexOfStr("b"), 1);
    EXPECT_EQ(list.IndexOfStr("c"), 2);
    EXPECT_EQ(list.IndexOfStr("C"), -1);
}

TEST(KelArrayObjects, EnsureCell)
{
    TStrArray2DObj table;
    EXPECT_TRUE(table.ExpandLinesToSameLength);
    // Indices are zero-based, so row 2 and column 3 make 3 lines of 4 cells, all widened to the
    // same length.
    table.EnsureCell(2, 3);
    ASSERT_EQ(table.LineCount(), 3);
    for (const auto& line : table.Lines)
        EXPECT_EQ(line.size(), 4u);

    TStrArray2DObj ragged;
    ragged.ExpandLinesToSameLength = false;
    // With expansion off, only the target line is widened.
    ragged.EnsureCell(2, 3);
    ASSERT_EQ(ragged.LineCount(), 3);
    EXPECT_TRUE(ragged.Lines[0].empty());
    EXPECT_TRUE(ragged.Lines[1].empty());
    EXPECT_EQ(ragged.Lines[2].size(), 4u);

    ragged.Lines[2][1] = "kept";
    ragged.Lines[0] = {"a", "b", "c", "d", "e"};
    // Rows are never shortened. The 6 non-empty cells are five letters plus "kept".
    ragged.EnsureCell(0, 1); // existing cells and longer rows stay
    EXPECT_EQ(ragged.Lines[0].size(), 5u);
    EXPECT_EQ(ragged.CountNonEmptyCells(), 6);
    ragged.Clear();
    EXPECT_EQ(ragged.LineCount(), 0);
}

TEST(KelArrayObjects, StrArrayObjCount)
{
    TStrArrayObj list;
    EXPECT_EQ(list.Count(), 0);
    list.Items.push_back("a");
    // Count follows Items directly.
    EXPECT_EQ(list.Count(), 1);
}
