/*
 * Exercises the widget-free core of a virtual list view. Columns bind a kind and slot index to
 * per-item string and integer arrays, and display text, sorting, filtering, drag reordering,
 * deletion, cell editing and table import and export are checked through its public calls and
 * owner events. Filtering maps visible rows to item indexes. The row-based calls (drop, delete,
 * toggle, cell lookup) go through that mapping while hidden items keep their storage place. The
 * helpers read IDs in storage order and fill numbered text rows, and the format cases run under
 * the TPinnedFormatTest fixture.
 */
#include "controls/VirtualListViewCore.h"

#include "foundation/KelFormatSettings.h"
#include "foundation/KelUnicode.h"
#include "tests/FormatSettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Reads IDs in the storage order of Items(), not row order, so a filter does not change the
// result.
TIntArray IDs(const TVirtualListViewCore& AList)
{
    TIntArray ids;
    for (const auto& item : AList.Items())
        ids.push_back(item.ID);
    return ids;
}

// A list of ACount items with IDs 0.. and one text column holding "row N".
void FillRows(TVirtualListViewCore& AList, std::int32_t ACount)
{
    // A text column is added only when the list has none, so the rows land in string slot 0.
    if (AList.StrColumnCount() == 0)
        AList.AddColumn(vlvColCustomStr, 0, "Text", 100, 1);
    for (std::int32_t i = 0; i < ACount; ++i)
        AList.AddItem(false, i, "row " + std::to_string(i));
}

using VirtualListViewFormats = TPinnedFormatTest;

} // namespace

TEST(VirtualListViewCore, ColumnsAndItemTexts)
{
    TVirtualListViewCore list;
    // A column of kind vlvColNone is refused with -1 and leaves both column lists empty.
    EXPECT_EQ(list.AddColumn(vlvColNone, 0, "none", 50, 9), -1);
    EXPECT_TRUE(list.ColumnInfos().empty());
    EXPECT_TRUE(list.DisplayOrder().empty());

    list.AddItem(false, 1, "first");
    EXPECT_EQ(list.Items()[0].Strings.size(), 0u); // no text column yet: the text is dropped
    // AddColumn returns the display position. A string column at slot 2 grows every item to three
    // strings, and later columns at lower slots keep that count.
    EXPECT_EQ(list.AddColumn(vlvColCustomStr, 2, "Third", 80, 3), 0);
    EXPECT_EQ(list.StrColumnCount(), 3);
    EXPECT_EQ(list.Items()[0].Strings.size(), 3u);
    EXPECT_EQ(list.AddColumn(vlvColCustomStr, 0, "First", 80, 1), 1);
    EXPECT_EQ(list.StrColumnCount(), 3);
    // The integer slot 1 likewise gives each item two Ints.
    EXPECT_EQ(list.AddColumn(vlvColCustomInt, 1, "Number", 60, 5), 2);
    EXPECT_EQ(list.Items()[0].Ints, (TInt64Array{0, 0}));

    // Texts 5 and 6 need text 4.
    list.AddColumn(vlvColCustomStr, 5, "Sixth", 80, 6);
    list.AddItem(true, 2, "one", TVirtualListViewCore::kNotGiven, TVirtualListViewCore::kNotGiven,
                 TVirtualListViewCore::kNotGiven, "five", "six");
    EXPECT_EQ(list.Items()[1].Strings, (TStrArray{"one", "", "", "", "", ""}));
    list.AddItem(true, 3, "one", "two", "three", "four", "five", "six");
    EXPECT_EQ(list.Items()[2].Strings, (TStrArray{"one", "two", "three", "four", "five", "six"}));
    EXPECT_TRUE(list.Items()[2].Checked);

    // The second argument is a display position: position 1 is the slot-0 text and position 2 the
    // integer shown as 0. An unknown position or item gives an empty text.
    EXPECT_EQ(list.GetCellText(2, 1), "one");
    EXPECT_EQ(list.GetCellText(2, 2), "0");
    EXPECT_EQ(list.GetCellText(2, 9), "");
    EXPECT_EQ(list.GetCellText(7, 1), "");

    // A second column of the same kind and index rewrites the description and shows the values twice.
    EXPECT_EQ(list.AddColumn(vlvColCustomStr, 0, "Again", 90, 11), 4);
    // Descriptions are kept per kind and slot, so five positions share four descriptions and
    // position 1 now shows the new caption.
    EXPECT_EQ(list.ColumnInfos().size(), 4u);
    EXPECT_EQ(list.ColumnAt(1)->Caption, "Again");
    EXPECT_EQ(list.GetDisplayText(2, 4), "one");
    // SetColumnCaption finds the column by kind and slot, not by position.
    list.SetColumnCaption(vlvColCustomInt, 1, "Count");
    EXPECT_EQ(list.ColumnAt(2)->Caption, "Count");
}

TEST(VirtualListViewCore, RowCountFollowsUpdates)
{
    TVirtualListViewCore list;
    list.AddColumn(vlvColCustomStr, 0, "Text", 100, 1);
    // While updating, the row count is not refreshed, so it stays 0 through the 1000 adds.
    list.BeginUpdate();
    for (int i = 0; i < 1000; ++i)
        list.AddItem(false, i, "x");
    EXPECT_EQ(list.RowCount(), 0);
    list.EndUpdate();
    EXPECT_EQ(list.RowCount(), 1000);
    // The flag is no counter: one EndUpdate after two BeginUpdate refreshes.
    list.BeginUpdate();
    list.BeginUpdate();
    list.AddItem(false, 1000, "x");
    list.EndUpdate();
    EXPECT_EQ(list.RowCount(), 1001);
    // SetItemLimit trims the stored items down to the limit.
    list.SetItemLimit(10);
    EXPECT_EQ(list.GetItemCount(), 10);
    EXPECT_EQ(list.RowCount(), 10);
    list.AddItem(false, 11, "x"); // the limit is not checked when adding
    EXPECT_EQ(list.GetItemCount(), 11);
    list.ClearItems();
    EXPECT_EQ(list.RowCount(), 0);
}

TEST(VirtualListViewCore, OptionColumns)
{
    TVirtualListViewCore list;
    // Entries are key=value pairs with both sides trimmed, and an entry without '=' is kept as is.
    // A stored key shows its value, a stored value shows unchanged, and an unknown text shows as
    // stored.
    list.AddColumn(vlvColCustomStr, 0, "Option", 100, 1, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
                   {" a = Alpha ", "b=Beta", "Gamma"});
    EXPECT_EQ(list.ColumnAt(0)->Entries, (TStrArray{"Alpha", "Beta", "Gamma"}));
    list.AddItem(false, 1, "a");
    list.AddItem(false, 2, "Gamma");
    list.AddItem(false, 3, "zz");
    EXPECT_EQ(list.GetDisplayText(0, 0), "Alpha");
    EXPECT_EQ(list.GetDisplayText(1, 0), "Gamma");
    EXPECT_EQ(list.GetDisplayText(2, 0), "zz");
    // Empty entries keep the pairs.
    list.AddColumn(vlvColCustomStr, 0, "Option", 100, 1, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption, {});
    // Both columns use string slot 0, so the second one still shows Alpha though its own Entries
    // are empty.
    EXPECT_TRUE(list.ColumnAt(1)->Entries.empty());
    EXPECT_EQ(list.GetDisplayText(0, 1), "Alpha");
}

TEST_F(VirtualListViewFormats, IntegerFormats)
{
    struct Case {
        TVirtualListViewFormatType Format;
        std::int64_t Value;
        const char* Text;
    };
    // Each case builds a fresh list with one integer column of that format and the entries zero,
    // one, two. ShowOption picks the entry at the value's position and prints out-of-range values
    // as numbers, and SecToMSorHMS omits hours when they are zero. The percent format divides by
    // 100 with two decimals. LeadingZeros pads to a width but never cuts, padding -7 as 00-7. The
    // file date holds the date from bit 16 up and the time below it, and a zero time gives the
    // date alone.
    const Case cases[] = {
        {vlvFormatDefault, 5000000000, "5000000000"},
        {vlvFormatShowOption, 2, "two"},
        {vlvFormatShowOption, 3, "3"},
        {vlvFormatShowOption, -1, "-1"},
        {vlvFormatShowOption, 0x100000001, "one"}, // the low 32 bits
        {vlvFormatSecToHMS, 3725, "01:02:05"},
        {vlvFormatSecToMSorHMS, 3725, "01:02:05"},
        {vlvFormatSecToHMS, 125, "00:02:05"},
        {vlvFormatSecToMSorHMS, 125, "02:05"},
        {vlvFormat100To1Percent, 12345, "123,45 %"},
        {vlvFormat100To1Percent, 500000000000, "5000000000,00 %"},
        {vlvFormatLeadingZeros3, 7, "007"},
        {vlvFormatLeadingZeros3, 12345, "12345"},
        {vlvFormatLeadingZeros2, 7, "07"},
        {vlvFormatLeadingZeros4, -7, "00-7"},
        {vlvFormatBytesToBestUnit, 100, "100 Byte"},
        // 2024-03-15 13:45:30: date (44 << 9 | 3 << 5 | 15), time (13 << 11 | 45 << 5 | 15).
        {vlvFormatFileDate, (std::int64_t{(44 << 9) | (3 << 5) | 15} << 16) | ((13 << 11) | (45 << 5) | 15),
         "15.03.2024 13:45:30"},
        {vlvFormatFileDate, std::int64_t{(44 << 9) | (3 << 5) | 15} << 16, "15.03.2024"},
        {vlvFormatFileDate, 0, ""}, // month 0: no date
        {vlvFormatFileDate, -1, ""},
    };
    for (const auto& c : cases) {
        TVirtualListViewCore list;
        list.AddColumn(vlvColCustomInt, 0, "N", 50, 1, taRightJustify, vlvEditNone, c.Format, {"zero", "one", "two"});
        list.AddItem(false, 1, "");
        // Values are written straight into the item because AddItem takes only texts.
        list.Items()[0].Ints[0] = c.Value;
        EXPECT_EQ(list.GetDisplayText(0, 0), c.Text) << c.Format << " " << c.Value;
    }
}

TEST(VirtualListViewCore, DynamicColumn)
{
    TVirtualListViewCore list;
    list.AddColumn(vlvColCustomStrDynamic, 0, "Dyn", 50, 1, taLeftJustify, vlvEditNone, vlvFormatShowOption);
    list.AddItem(false, 7, "stored");
    std::int32_t seenIndex = -1;
    // On display the handler gets the item index, column slot and stored text. It may replace the
    // shown text and rewrite the item's ID, while the stored string stays.
    list.OnFetchDynamicStrColumnContent = [&](TVirtualListViewCore&, std::int32_t AItemIndex, std::int32_t AColumn,
                                              std::int32_t& AID, std::string& AContent) {
        seenIndex = AItemIndex;
        EXPECT_EQ(AColumn, 0);
        EXPECT_EQ(AContent, "stored");
        AID = 8; // stored in the item
        AContent = "shown";
    };
    EXPECT_EQ(list.GetDisplayText(0, 0), "shown");
    EXPECT_EQ(seenIndex, 0);
    EXPECT_EQ(list.Items()[0].ID, 8);
    EXPECT_EQ(list.Items()[0].Strings[0], "stored");
}

TEST(VirtualListViewCore, SetCellText)
{
    TVirtualListViewCore list;
    list.AddColumn(vlvColCustomStr, 0, "T", 50, 1);
    list.AddColumn(vlvColCustomInt, 0, "N", 50, 2);
    list.AddItem(false, 1, "a");
    // Text cells store the input unchanged, spaces included.
    EXPECT_TRUE(list.SetCellText(0, 0, " text "));
    EXPECT_EQ(list.Items()[0].Strings[0], " text ");
    // Integer cells trim surrounding whitespace, tabs and line breaks too, then parse. 2147483648
    // overflows 32 bits and 12a is no number, so both are refused and the old value stays.
    EXPECT_TRUE(list.SetCellText(0, 1, " \t-42\r\n"));
    EXPECT_EQ(list.Items()[0].Ints[0], -42);
    EXPECT_FALSE(list.SetCellText(0, 1, "2147483648"));
    EXPECT_FALSE(list.SetCellText(0, 1, "12a"));
    EXPECT_EQ(list.Items()[0].Ints[0], -42);
    // Position 2 and item 1 do not exist, so both calls return false.
    EXPECT_FALSE(list.SetCellText(0, 2, "x"));
    EXPECT_FALSE(list.SetCellText(1, 0, "x"));
}

TEST(VirtualListViewCore, HeaderClicksAlternateAcrossColumns)
{
    TVirtualListViewCore list;
    list.AddColumn(vlvColCustomStr, 0, "A", 50, 1);
    list.AddColumn(vlvColCustomInt, 0, "B", 50, 2);
    list.AddColumn(vlvColCustomStrDynamic, 1, "Dyn", 50, 3);
    const std::int64_t values[] = {2, 3, 1};
    const char* texts[] = {"b", "c", "a"};
    for (int i = 0; i < 3; ++i) {
        list.AddItem(false, i, texts[i]);
        list.Items()[static_cast<std::size_t>(i)].Ints[0] = values[i];
    }
    int sorts = 0;
    list.OnSortingDone = [&](TVirtualListViewCore&) { ++sorts; };
    // The direction flips on every click, whichever column is clicked: the first click sorts
    // ascending, the next descending.
    list.ColumnClick(0); // ascending by A
    EXPECT_EQ(IDs(list), (TIntArray{2, 0, 1}));
    list.ColumnClick(1); // descending by B
    EXPECT_EQ(IDs(list), (TIntArray{1, 0, 2}));
    EXPECT_EQ(sorts, 2);
    list.ColumnClick(2); // a dynamic column: no sort, no event, but the direction flips
    EXPECT_EQ(sorts, 2);
    list.ColumnClick(1); // so this one sorts descending again
    EXPECT_EQ(IDs(list), (TIntArray{1, 0, 2}));
    list.ColumnClick(5); // no column: nothing, the direction stays
    list.ColumnClick(1);
    // After the descending sort this click flips to ascending, so values 1, 2, 3 give IDs 2, 0, 1.
    EXPECT_EQ(IDs(list), (TIntArray{2, 0, 1}));
    list.AllowSortingColumnHeaders = false;
    list.ColumnClick(0);
    EXPECT_EQ(IDs(list), (TIntArray{2, 0, 1}));
    // With header sorting off the click neither sorts nor raises the event; the four counted sorts
    // are the clicks on A and B.
    EXPECT_EQ(sorts, 4);
}

TEST(VirtualListViewCore, StableSortExamples)
{
    {
        TVirtualListViewCore list;
        list.AddColumn(vlvColCustomStr, 0, "T", 50, 1);
        list.AddItem(false, 0, "b");
        list.AddItem(false, 1, "B");
        list.AddItem(false, 2, "a");
        // Texts compare case-insensitively, so b and B are equal keys: a comes first, then b and B
        // in their stored order.
        list.SortAscending(vlvColCustomStr, 0);
        EXPECT_EQ(IDs(list), (TIntArray{2, 0, 1}));
        list.SortDescending(vlvColCustomStr, 0); // equal keys keep their order in both directions
        EXPECT_EQ(IDs(list), (TIntArray{0, 1, 2}));
    }
    {
        TVirtualListViewCore list;
        list.AddColumn(vlvColCustomInt, 0, "N", 50, 1);
        const std::int64_t values[] = {5, -3, 5, 0};
        for (int i = 0; i < 4; ++i) {
            list.AddItem(false, i, "");
            list.Items()[static_cast<std::size_t>(i)].Ints[0] = values[i];
        }
        // Descending by value gives 5, 5, 0, -3, with the two fives in stored order.
        list.SortDescending(vlvColCustomInt, 0);
        EXPECT_EQ(IDs(list), (TIntArray{0, 2, 3, 1}));
        // Fewer than two items or another kind: nothing, no event.
        int sorts = 0;
        list.OnSortingDone = [&](TVirtualListViewCore&) { ++sorts; };
        list.SortAscending(vlvColCustomStrDynamic, 0);
        list.SortAscending(vlvColNone, 0);
        EXPECT_EQ(sorts, 0);
    }
}

TEST(VirtualListViewCore, StableSortMatchesStdStableSort)
{
    // A fixed seed makes the 5000 random items reproducible.
    std::mt19937 random(13);
    for (const bool descending : {false, true}) {
        TVirtualListViewCore list;
        list.AddColumn(vlvColCustomStr, 0, "T", 50, 1);
        list.AddColumn(vlvColCustomInt, 0, "N", 50, 2);
        const char* words[] = {"alpha", "Alpha", "beta", "ÄRGER", "ärger", "zeta", ""};
        for (int i = 0; i < 5000; ++i) {
            list.AddItem(false, i, words[random() % 7]);
            list.Items().back().Ints[0] = static_cast<std::int64_t>(random() % 50) - 25;
        }
        auto expected = list.Items();
        // Descending swaps the comparator's arguments rather than reversing, so equal keys keep
        // their input order.
        std::stable_sort(expected.begin(), expected.end(), [descending](const auto& a, const auto& b) {
            return descending ? b.Ints[0] < a.Ints[0] : a.Ints[0] < b.Ints[0];
        });
        list.SortItems(vlvColCustomInt, 0, descending);
        TIntArray want;
        for (const auto& item : expected)
            want.push_back(item.ID);
        EXPECT_EQ(IDs(list), want);

        // The text sort starts from the integer-sorted order, so stability is checked against an
        // order that is not the ID order.
        expected = list.Items();
        std::stable_sort(expected.begin(), expected.end(), [descending](const auto& a, const auto& b) {
            // The reference key is the UTF-8 upper case, so alpha and Alpha, and the umlaut pair,
            // compare equal.
            const std::string ka = Utf8UpperCase(a.Strings[0]);
            const std::string kb = Utf8UpperCase(b.Strings[0]);
            return descending ? kb < ka : ka < kb;
        });
        list.SortItems(vlvColCustomStr, 0, descending);
        want.clear();
        for (const auto& item : expected)
            want.push_back(item.ID);
        EXPECT_EQ(IDs(list), want);
    }
}

TEST(VirtualListViewCore, Filters)
{
    TVirtualListViewCore list;
    list.AddColumn(vlvColCustomStr, 0, "T", 50, 1);
    list.AddColumn(vlvColCustomInt, 0, "N", 50, 2);
    const char* texts[] = {"x", "y", "xyz", "z"};
    for (int i = 0; i < 4; ++i) {
        list.AddItem(false, i, texts[i]);
        list.Items().back().Ints[0] = i * 10;
    }
    list.SetFilterOn(true);
    EXPECT_EQ(list.RowCount(), 0); // no filters: nothing passes
    list.SetFilterOn(false);
    EXPECT_EQ(list.RowCount(), 4);

    struct Case {
        TVirtualListViewFilterArray Filters;
        TIntArray Passing;
    };
    const auto text = [](std::int32_t AOp, const char* AText) {
        TVirtualListViewFilterRec f;
        f.ColumnType = vlvColCustomStr;
        f.Operation = AOp;
        f.Text = AText;
        return f;
    };
    auto number = [](std::int32_t AOp, std::int32_t AValue) {
        TVirtualListViewFilterRec f;
        f.ColumnType = vlvColCustomInt;
        // Kind 1 marks a numeric filter; the mismatched record below pairs it with a text column
        // type and passes nothing.
        f.Kind = 1;
        f.Operation = AOp;
        f.Value = AValue;
        return f;
    };
    auto mismatched = text(0, "x");
    mismatched.Kind = 1;
    // Items hold x, y, xyz, z and values 0, 10, 20, 30. Two records pass an item matching either,
    // so x or y gives 0, 1, and operation 1 passes exactly what operation 0 rejects. Operation 2
    // with y and operation 3 with x each pass the texts containing that letter. With an empty
    // text, 2 passes nothing and 3 passes everything, and an unknown operation 7 passes nothing.
    const Case cases[] = {
        {{text(0, "x"), text(0, "y")}, {0, 1}},
        {{text(1, "x")}, {1, 2, 3}},
        {{text(2, "")}, {}}, // an empty text occurs nowhere
        {{text(2, "y")}, {1, 2}},
        {{text(3, "x")}, {0, 2}},
        {{text(3, "")}, {0, 1, 2, 3}},
        {{text(7, "x")}, {}},
        {{number(0, 20)}, {2}},
        {{number(1, 20)}, {0, 1, 3}},
        {{mismatched}, {}},
    };
    list.SetFilterOn(true);
    for (const auto& c : cases) {
        list.Filters = c.Filters;
        list.ApplyFilter();
        EXPECT_EQ(list.FilteredIndexes(), c.Passing);
        EXPECT_EQ(list.RowCount(), static_cast<std::int32_t>(c.Passing.size()));
    }
    // The rows show the filtered items.
    list.Filters = {text(0, "z")};
    list.ApplyFilter();
    // With only z passing, row 0 maps to item index 3.
    EXPECT_EQ(list.ItemIndexOfRow(0), 3);
    EXPECT_EQ(list.GetDisplayText(list.ItemIndexOfRow(0), 0), "z");
}

TEST(VirtualListViewCore, DropTable)
{
    struct Case {
        std::int32_t Count;
        TIntArray Selected;
        std::int32_t Target;
        TIntArray Order;
    };
    // Each row gives item count, selected rows, target row and expected ID order. Rows moving down
    // land after the target (1, 2 onto 4 go last), row 4 moving up lands before row 1, and a
    // target of -1 appends. Rows 1, 2 dropped onto 2 end up after row 3, and with three items
    // nothing moves.
    const Case cases[] = {
        {5, {1, 2}, 4, {0, 3, 4, 1, 2}},
        {5, {4}, 1, {0, 4, 1, 2, 3}},
        {5, {1, 2}, -1, {0, 3, 4, 1, 2}},
        {5, {1, 2}, 2, {0, 3, 1, 2, 4}},
        {3, {1, 2}, 2, {0, 1, 2}},
        {5, {0, 4}, 2, {1, 2, 0, 4, 3}},
        {5, {}, 2, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        TVirtualListViewCore list;
        FillRows(list, c.Count);
        int done = 0;
        list.OnRearrangingDone = [&](TVirtualListViewCore&) { ++done; };
        list.DropRows(c.Selected, c.Target);
        EXPECT_EQ(IDs(list), c.Order) << "target " << c.Target;
        // OnRearrangingDone fires once per call, also when the order stays the same or nothing is
        // selected.
        EXPECT_EQ(done, 1);
    }
}

TEST(VirtualListViewCore, DeleteRows)
{
    {
        TVirtualListViewCore list;
        FillRows(list, 4);
        int done = 0;
        list.OnDeletionDone = [&](TVirtualListViewCore&) { ++done; };
        // Without an OnDeleteItem handler all given rows go and OnDeletionDone fires once.
        list.DeleteRows({0, 1, 2, 3});
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(done, 1);
        list.DeleteRows({}); // nothing selected: nothing happens
        EXPECT_EQ(done, 1);
    }
    {
        TVirtualListViewCore list;
        FillRows(list, 4);
        int asked = 0;
        int done = 0;
        // AApplyToAll makes the first answer hold for every row, so the handler runs once. Nothing
        // is deleted, yet the done event still fires.
        list.OnDeleteItem = [&](TVirtualListViewCore&, std::int32_t, std::int32_t, std::int32_t, bool& ACanDelete,
                                bool& AApplyToAll) {
            ++asked;
            ACanDelete = false;
            AApplyToAll = true;
        };
        list.OnDeletionDone = [&](TVirtualListViewCore&) { ++done; };
        list.DeleteRows({0, 1, 2, 3});
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(list.GetItemCount(), 4);
        EXPECT_EQ(done, 1);
    }
    {
        // Asked one by one: keep odd IDs.
        TVirtualListViewCore list;
        FillRows(list, 5);
        TIntArray seen;
        list.OnDeleteItem = [&](TVirtualListViewCore&, std::int32_t ARow, std::int32_t, std::int32_t AID,
                                bool& ACanDelete, bool&) {
            // Rows are asked in the given order with their item IDs: even IDs 2 and 4 go and ID 1
            // stays.
            seen.push_back(ARow);
            ACanDelete = AID % 2 == 0;
        };
        list.DeleteRows({1, 2, 4});
        EXPECT_EQ(seen, (TIntArray{1, 2, 4}));
        EXPECT_EQ(IDs(list), (TIntArray{0, 1, 3}));
    }
}

TEST(VirtualListViewCore, FilteredRowsMapToItems)
{
    TVirtualListViewCore list;
    FillRows(list, 6);
    TVirtualListViewFilterRec f;
    f.ColumnType = vlvColCustomStr;
    // Operation 1 passes texts other than the given one, hiding only item 2.
    f.Operation = 1;
    f.Text = "row 2"; // rows show items 0, 1, 3, 4, 5
    list.Filters = {f};
    list.SetFilterOn(true);
    ASSERT_EQ(list.RowCount(), 5);

    // Row 2 maps to item 3, since hidden item 2 is skipped.
    ASSERT_TRUE(list.ToggleCheckedAtRow(2));
    EXPECT_TRUE(list.Items()[3].Checked);

    // Row 3 (item 4) dropped onto row 0: the hidden item 2 keeps its place.
    list.DropRows({3}, 0);
    EXPECT_EQ(IDs(list), (TIntArray{4, 0, 2, 1, 3, 5}));
    EXPECT_EQ(list.RowCount(), 5);

    // Deleting rows 1 and 2 removes items 0 and 1 of the shown ones.
    list.DeleteRows({1, 2});
    EXPECT_EQ(IDs(list), (TIntArray{4, 2, 3, 5}));
    // The remaining shown items sit at storage indexes 0, 2 and 3; the hidden item 2 is at index
    // 1.
    EXPECT_EQ(list.FilteredIndexes(), (TIntArray{0, 2, 3}));

    // Editing goes to the filtered item.
    const auto cell = list.CellInfoAt(1, 0);
    // Row 1 shows the item at index 2, whose ID is 3.
    EXPECT_EQ(cell.ItemIndex, 2);
    EXPECT_EQ(cell.ItemID, 3);
}

TEST(VirtualListViewCore, StrArray2DRoundTrip)
{
    TVirtualListViewCore list;
    list.AddColumn(vlvColCustomStr, 0, "Name", 50, 1);
    list.AddColumn(vlvColCustomInt, 0, "Size", 50, 2);
    list.AddItem(true, 7, "seven");
    list.Items()[0].ID2 = 70;
    list.Items()[0].Ints[0] = 5000000000;
    list.AddItem(false, -1, "minus");
    list.Items()[1].Ints[0] = -9;

    TStrArray2D table;
    // With all three flags on, the table gains a header row and leading ID, ID2 and check columns,
    // which are empty in the header. Check marks are written as 1 or 0 and integers keep their
    // full 64 bits.
    list.SaveToStrArray2D(true, true, true, table);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], (TStrArray{"", "", "", "Name", "Size"}));
    EXPECT_EQ(table[1], (TStrArray{"7", "70", "1", "seven", "5000000000"}));
    EXPECT_EQ(table[2], (TStrArray{"-1", "0", "0", "minus", "-9"}));

    TVirtualListViewCore copy;
    copy.AddColumn(vlvColCustomStr, 0, "Name", 50, 1);
    copy.AddColumn(vlvColCustomInt, 0, "Size", 50, 2);
    // The header row is cut off before loading; the last argument true replaces the copy's items.
    copy.LoadFromStrArray2D(true, true, TStrArray2D(table.begin() + 1, table.end()), true);
    ASSERT_EQ(copy.GetItemCount(), 2);
    EXPECT_EQ(copy.Items()[0].Ints[0], 5000000000);
    EXPECT_EQ(copy.Items()[0].ID2, 70);
    EXPECT_TRUE(copy.Items()[0].Checked);
    EXPECT_EQ(copy.Items()[1].ID, -1);
    EXPECT_EQ(copy.RowCount(), 2);

    // A header row of the same width is read as an item; short rows are
    // skipped; invalid numbers become 0.
    copy.LoadFromStrArray2D(true, true, {table[0], {"1", "2"}, {" 3", "x", "1", "t", "9999999999999999999"}}, true);
    ASSERT_EQ(copy.GetItemCount(), 2);
    EXPECT_EQ(copy.Items()[0].Strings[0], "Name");
    // The leading space already makes " 3" an invalid ID, and 9999999999999999999 exceeds the
    // 64-bit range, so both become 0.
    EXPECT_EQ(copy.Items()[1].ID, 0);
    EXPECT_EQ(copy.Items()[1].Ints[0], 0);

    // Without IDs and check marks.
    list.SaveToStrArray2D(false, false, false, table);
    EXPECT_EQ(table[0], (TStrArray{"seven", "5000000000"}));
    // With false as the last argument the two rows are appended to the two loaded before, giving
    // four.
    copy.LoadFromStrArray2D(false, false, table, false);
    EXPECT_EQ(copy.GetItemCount(), 4);
    EXPECT_EQ(copy.Items()[3].Strings[0], "minus");
}

TEST(VirtualListViewCore, EditProtocol)
{
    TVirtualListViewCore list;
    list.AddColumn(vlvColCustomStr, 0, "T", 50, 10, taLeftJustify, vlvEditText);
    list.AddColumn(vlvColCustomStr, 1, "Opt", 50, 11, taLeftJustify, vlvEditDropDown, vlvFormatShowOption,
                   {"k1=One", "k2=Two"});
    list.AddColumn(vlvColCustomInt, 0, "N", 50, 12, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
                   {"zero", "one"});
    list.AddItem(false, 5, "old", "k1");
    std::vector<std::string> events;
    // Each step sets init to change how the OnCellChangeInit handler answers, without replacing
    // the handler.
    std::function<void(std::string&, bool&, bool&)> init;
    list.OnCellChangeInit = [&](TVirtualListViewCore&, const TVirtualListViewCellInfo&, std::int32_t, std::int32_t AID,
                                std::string& AValue, bool& ACanChange, bool& AShow) {
        EXPECT_EQ(AID, 5);
        events.push_back("init");
        if (init)
            init(AValue, ACanChange, AShow);
    };
    bool allow = true;
    list.OnCellChange = [&](TVirtualListViewCore&, const TVirtualListViewCellInfo&, std::int32_t, std::int32_t,
                            const std::string& AOld, const std::string& ANew, bool& ACanChange) {
        events.push_back("change " + AOld + ">" + ANew);
        ACanChange = allow;
    };
    list.OnCellChangeDone = [&](TVirtualListViewCore&) { events.push_back("done"); };
    std::string start;

    // The owner takes the input: a new value is stored without an editor.
    init = [](std::string& AValue, bool&, bool& AShow) {
        AValue = "new";
        AShow = false;
    };
    // PrepareCellEdit returns false when no editor is to open. With AShow false, the value from
    // the handler goes through OnCellChange, is stored, and then done fires.
    EXPECT_FALSE(list.PrepareCellEdit(list.CellInfoAt(0, 0), start));
    EXPECT_EQ(list.Items()[0].Strings[0], "new");
    EXPECT_EQ(events, (std::vector<std::string>{"init", "change old>new", "done"}));
    // ... the same value changes nothing and raises nothing further.
    events.clear();
    EXPECT_FALSE(list.PrepareCellEdit(list.CellInfoAt(0, 0), start));
    EXPECT_EQ(events, (std::vector<std::string>{"init"}));
    // ... a refused change stores nothing.
    events.clear();
    allow = false;
    init = [](std::string& AValue, bool&, bool& AShow) {
        AValue = "refused";
        AShow = false;
    };
    EXPECT_FALSE(list.PrepareCellEdit(list.CellInfoAt(0, 0), start));
    EXPECT_EQ(list.Items()[0].Strings[0], "new");
    EXPECT_EQ(events, (std::vector<std::string>{"init", "change new>refused"}));
    allow = true;
    // The not-given marker or ACanChange False: no editor, no change.
    init = [](std::string& AValue, bool&, bool&) { AValue = std::string(TVirtualListViewCore::kNotGiven); };
    EXPECT_FALSE(list.PrepareCellEdit(list.CellInfoAt(0, 0), start));
    init = [](std::string&, bool& ACanChange, bool&) { ACanChange = false; };
    EXPECT_FALSE(list.PrepareCellEdit(list.CellInfoAt(0, 0), start));
    EXPECT_EQ(list.Items()[0].Strings[0], "new");
    init = nullptr;

    // Option pairs: the editor shows One; choosing Two stores k2, typing Three stores "".
    events.clear();
    // The string option column edits the value shown, so the editor starts with One for the stored
    // key k1.
    ASSERT_TRUE(list.PrepareCellEdit(list.CellInfoAt(0, 1), start));
    EXPECT_EQ(start, "One");
    list.StoreCellEdit(list.CellInfoAt(0, 1), "Two");
    EXPECT_EQ(list.Items()[0].Strings[1], "k2");
    list.StoreCellEdit(list.CellInfoAt(0, 1), "Three");
    EXPECT_EQ(list.Items()[0].Strings[1], "");
    // Unchanged: only the done event.
    events.clear();
    // StoreCellEdit raises the done event even when the value is unchanged, skipping OnCellChange.
    list.StoreCellEdit(list.CellInfoAt(0, 0), "new");
    EXPECT_EQ(events, (std::vector<std::string>{"done"}));

    // An integer option column: the entry's position; an unknown text changes nothing.
    ASSERT_TRUE(list.PrepareCellEdit(list.CellInfoAt(0, 2), start));
    EXPECT_EQ(start, "zero");
    list.StoreCellEdit(list.CellInfoAt(0, 2), "one");
    EXPECT_EQ(list.Items()[0].Ints[0], 1);
    events.clear();
    // eleven is no entry, so the value stays 1 while the done event still fires.
    list.StoreCellEdit(list.CellInfoAt(0, 2), "eleven");
    EXPECT_EQ(list.Items()[0].Ints[0], 1);
    EXPECT_EQ(events, (std::vector<std::string>{"done"}));

    // A disabled item is not edited.
    list.Items()[0].Enabled = false;
    events.clear();
    // For a disabled item PrepareCellEdit returns before asking the owner, so no event is raised.
    EXPECT_FALSE(list.PrepareCellEdit(list.CellInfoAt(0, 0), start));
    EXPECT_TRUE(events.empty());
}

TEST(VirtualListViewCore, TabCells)
{
    TVirtualListViewCore list;
    list.AddColumn(vlvColCustomStr, 0, "A", 50, 1, taLeftJustify, vlvEditText);
    list.AddColumn(vlvColCustomStr, 1, "B", 50, 2, taLeftJustify, vlvEditNone);
    list.AddColumn(vlvColCustomStr, 2, "C", 50, 3, taLeftJustify, vlvEditText);
    list.AddColumn(vlvColCustomStr, 3, "D", 50, 4, taLeftJustify, vlvEditNone);
    FillRows(list, 2);
    struct Case {
        std::int32_t Row, Position;
        bool Forward, Found;
        std::int32_t NewRow, NewPosition;
    };
    // Only positions 0 and 2 are editable. Forward from the last editable cell wraps to the next
    // row, and backward from the first wraps to the previous row. Past the last or first editable
    // cell of the list nothing is found.
    const Case cases[] = {
        {0, 0, true, true, 0, 2},  {0, 2, true, true, 1, 0},  {1, 2, true, false, 0, 0},
        {1, 0, false, true, 0, 2}, {0, 2, false, true, 0, 0}, {0, 0, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        // The outputs start at -1 and are compared only when a cell is found.
        std::int32_t row = -1;
        std::int32_t position = -1;
        EXPECT_EQ(list.FindTabCell(c.Row, c.Position, c.Forward, row, position), c.Found) << c.Row << c.Position;
        if (c.Found) {
            EXPECT_EQ(row, c.NewRow);
            EXPECT_EQ(position, c.NewPosition);
        }
    }
}
