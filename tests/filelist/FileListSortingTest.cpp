#include "filelist/FileListViewCore.h"
#include "foundation/KelErrors.h"
#include "foundation/KelSortSlots.h"
#include "foundation/KelUnicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>

namespace {

class TSortList : public TFileListViewCore {
public:
    int RowCountChanges = 0;
    std::int32_t LastRowCount = -1;
    bool Updating = false;

protected:
    void DoRowCountChanged(std::int32_t ARowCount) override
    {
        ++RowCountChanges;
        LastRowCount = ARowCount;
    }
    void DoBeginUpdate() override { Updating = true; }
    void DoEndUpdate() override { Updating = false; }
};

TFileListViewItem Entry(std::int32_t AID, std::string AName = "", std::int64_t ASize = 0)
{
    TFileListViewItem item;
    item.ID = AID;
    item.FileName = AName;
    item.FilePath = "/data/" + AName;
    item.Size = ASize;
    return item;
}

TIntArray IDs(const TFileListViewCore& AList)
{
    TIntArray ids;
    for (const auto& item : AList.Items())
        ids.push_back(item.ID);
    return ids;
}

TStrArray SortedNames(const TFileListViewCore& AList)
{
    TStrArray names;
    for (const auto& item : AList.Items())
        names.push_back(item.FileName);
    return names;
}

} // namespace

// Names compare in upper case, byte by byte: "_" (0x5F) comes after "Z".
TEST(FileListSorting, NamesIgnoreCaseAndSortByBytes)
{
    struct TCase {
        bool Ascending;
        TStrArray Expected;
    };
    const TCase cases[] = {
        {true, {"alpha", "Beta", "beta2", "zeta", "Zeta9", "_under", "\xC3\xA4rger"}},
        {false, {"\xC3\xA4rger", "_under", "Zeta9", "zeta", "beta2", "Beta", "alpha"}},
    };
    for (const auto& c : cases) {
        TSortList list;
        for (const char* name : {"zeta", "_under", "Beta", "\xC3\xA4rger", "alpha", "Zeta9", "beta2"})
            list.Items().push_back(Entry(0, name));
        list.SortItems(flvColName, 0, c.Ascending);
        EXPECT_EQ(SortedNames(list), c.Expected) << "ascending " << c.Ascending;
    }
}

// Audio texts are taken as stored, so upper-case Z sorts before lower-case a.
TEST(FileListSorting, AudioTextsKeepTheirCase)
{
    TSortList list;
    for (const char* artist : {"abba", "Zappa", "ABBA"}) {
        TFileListViewAudioInfo audio;
        audio.Artist = artist;
        list.AudioInfos.push_back(audio);
        auto item = Entry(0, artist);
        item.AudioInfoIndex = static_cast<std::int32_t>(list.AudioInfos.size() - 1);
        list.Items().push_back(item);
    }
    list.Items().push_back(Entry(0, "no-record"));
    list.SortAscending(flvColAudioArtist, 0);
    EXPECT_EQ(SortedNames(list), (TStrArray{"no-record", "ABBA", "Zappa", "abba"}));
}

// Keys of entries without a record: -1 for text figures, 0 for durations.
TEST(FileListSorting, MissingRecordsGiveTheirKeys)
{
    TSortList list;
    TFileListViewTextInfo text;
    text.Found = true;
    text.Encoding = 0;
    list.TextInfos.push_back(text);
    auto withText = Entry(1, "with-text");
    withText.TextInfoIndex = 0;
    list.Items().push_back(withText);
    auto readOutOff = Entry(2, "read-out-off");
    readOutOff.TextInfoIndex = flvReadOutWasOff;
    list.Items().push_back(readOutOff);
    list.Items().push_back(Entry(3, "none"));

    list.SortAscending(flvColTextEncoding, 0);
    EXPECT_EQ(IDs(list), (TIntArray{2, 3, 1}));
    list.SortDescending(flvColTextEncoding, 0);
    EXPECT_EQ(IDs(list), (TIntArray{1, 2, 3}));
}

// Equal keys keep their earlier order in both directions while SortStable is on.
TEST(FileListSorting, StableSortMatchesStableSortOfTheLibrary)
{
    std::mt19937 random(42);
    TSortList list;
    for (std::int32_t i = 0; i < 5000; ++i)
        list.Items().push_back(Entry(i, "f" + std::to_string(random() % 50), random() % 40));
    for (bool ascending : {true, false}) {
        auto expected = list.Items();
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return ascending ? a.Size < b.Size : a.Size > b.Size;
        });
        list.SortItems(flvColSize, 0, ascending);
        TIntArray expectedIDs;
        for (const auto& item : expected)
            expectedIDs.push_back(item.ID);
        EXPECT_EQ(IDs(list), expectedIDs) << "ascending " << ascending;
    }
    // Numbering: one key for all, one run over the whole list, order unchanged.
    const TIntArray before = IDs(list);
    list.SortAscending(flvColNumbering, 0);
    EXPECT_EQ(IDs(list), before);
    list.SortDescending(flvColNumbering, 0);
    EXPECT_EQ(IDs(list), before);
}

TEST(FileListSorting, UnstableSortStillOrdersTheKeys)
{
    TSortList list;
    list.SortStable = false;
    std::mt19937 random(7);
    for (std::int32_t i = 0; i < 2000; ++i)
        list.Items().push_back(Entry(i, "f", random() % 10));
    list.SortDescending(flvColSize, 0);
    EXPECT_TRUE(std::is_sorted(list.Items().begin(), list.Items().end(),
                               [](const auto& a, const auto& b) { return a.Size > b.Size; }));
    EXPECT_EQ(list.GetItemCount(), 2000);
}

// NaN compares false both ways: the sort ends, keeps every entry, and gives
// the order the partition steps give.
TEST(FileListSorting, NaNKeysEndTheSort)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    {
        // Worked through by hand: pivot 1 stops both scans at NaN and 0, one swap.
        TSortList list;
        const double dates[] = {nan, 1.0, 0.0};
        for (std::int32_t i = 0; i < 3; ++i) {
            list.Items().push_back(Entry(i));
            list.Items().back().Date = dates[i];
        }
        list.SortAscending(flvColDate, 0);
        EXPECT_EQ(IDs(list), (TIntArray{2, 1, 0}));
    }
    std::mt19937 random(3);
    for (bool stable : {true, false})
        for (bool ascending : {true, false}) {
            TSortList list;
            list.SortStable = stable;
            for (std::int32_t i = 0; i < 20000; ++i) {
                list.Items().push_back(Entry(i));
                list.Items().back().DateModified = random() % 3 == 0 ? nan : static_cast<double>(random() % 100);
            }
            list.SortItems(flvColDateModified, 0, ascending);
            TIntArray ids = IDs(list);
            std::sort(ids.begin(), ids.end());
            for (std::int32_t i = 0; i < 20000; ++i)
                ASSERT_EQ(ids[static_cast<std::size_t>(i)], i);
        }
}

// Presorted, reversed and all-equal lists of 200,000 entries: the smaller
// part is the one sorted by recursion, so none of them runs deep.
TEST(FileListSorting, LargeListsOfEveryShape)
{
    for (int shape = 0; shape < 3; ++shape) {
        TSortList list;
        for (std::int32_t i = 0; i < 200000; ++i)
            list.Items().push_back(Entry(i, "", shape == 0 ? i : shape == 1 ? -i : 5));
        list.SortAscending(flvColSize, 0);
        const auto& items = list.Items();
        ASSERT_TRUE(std::is_sorted(items.begin(), items.end(), [](const auto& a, const auto& b) {
            return a.Size < b.Size || (a.Size == b.Size && a.ID < b.ID);
        }));
    }
}

TEST(FileListSorting, EventsAndKindsWithoutKeys)
{
    TSortList list;
    int done = 0;
    list.OnSortingDone = [&](TFileListViewCore& ASender) {
        EXPECT_EQ(&ASender, &list);
        ++done;
    };
    list.Items().push_back(Entry(0, "b"));
    list.SortAscending(flvColName, 0);
    EXPECT_EQ(done, 0) << "one entry";

    list.Items().push_back(Entry(1, "a"));
    for (auto kind : {flvColNone, flvColMax, static_cast<TFileListViewColumnType>(99)})
        list.SortAscending(kind, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(IDs(list), (TIntArray{0, 1}));

    list.SortAscending(flvColName, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(IDs(list), (TIntArray{1, 0}));
    EXPECT_EQ(list.RowCountChanges, 1);
}

TEST(FileListSorting, HeaderClicksAlternateOverAllColumns)
{
    TSortList list;
    list.Items().push_back(Entry(0, "a", 2));
    list.Items().push_back(Entry(1, "b", 1));
    list.Items().push_back(Entry(2, "c", 3));
    // Shown: Name, Date, Size, Path.
    EXPECT_TRUE(list.SortByHeaderClick(0));
    EXPECT_EQ(SortedNames(list), (TStrArray{"c", "b", "a"})) << "first click sorts descending";
    EXPECT_TRUE(list.SortByHeaderClick(2));
    EXPECT_EQ(SortedNames(list), (TStrArray{"b", "a", "c"})) << "next click on another column ascending";
    EXPECT_FALSE(list.SortByHeaderClick(4)) << "beyond the shown columns";
    EXPECT_TRUE(list.SortDescendingNext) << "two clicks";
    list.AllowSortingColumnHeaders = false;
    EXPECT_FALSE(list.SortByHeaderClick(0));
    EXPECT_EQ(SortedNames(list), (TStrArray{"b", "a", "c"}));
}

TEST(FileListSorting, CustomAndDynamicColumns)
{
    TSortList list;
    for (std::int32_t i = 0; i < 3; ++i) {
        auto item = Entry(i, "n" + std::to_string(i));
        item.CustomStrColumns = {"x", i == 0 ? "b" : i == 1 ? "C" : "a"};
        item.CustomIntColumns = {0, 10 - i};
        list.Items().push_back(item);
    }
    list.SortAscending(flvColCustomStr, 1);
    EXPECT_EQ(IDs(list), (TIntArray{2, 0, 1}));
    list.SortAscending(flvColCustomInt, 1);
    EXPECT_EQ(IDs(list), (TIntArray{2, 1, 0}));

    // Without a provider every key is "?": the stable sort keeps the order.
    list.SortDescending(flvColCustomDynamicContent, 4);
    EXPECT_EQ(IDs(list), (TIntArray{2, 1, 0}));

    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
    list.OnFetchDynamicColumnContent = [&](TFileListViewCore&, std::int32_t AIndex, std::int32_t AFetchID,
                                          const std::string& AFileName, std::int32_t& AID, std::string& AContent) {
        calls.emplace_back(AIndex, AFetchID);
        EXPECT_EQ(AFileName, "/data/n" + std::to_string(AID));
        AContent = AID == 1 ? "z" : AID == 0 ? "Y" : "x";
    };
    list.SortAscending(flvColCustomDynamicContent, 4);
    EXPECT_EQ(IDs(list), (TIntArray{2, 0, 1}));
    EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 4}, {1, 4}, {2, 4}}));

    // A failing handler ends the sort before anything moved.
    list.OnFetchDynamicColumnContent = [](TFileListViewCore&, std::int32_t AIndex, std::int32_t, const std::string&,
                                         std::int32_t&, std::string&) {
        if (AIndex == 2)
            throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(list.SortDescending(flvColCustomDynamicContent, 4), std::runtime_error);
    EXPECT_EQ(IDs(list), (TIntArray{2, 0, 1}));
}

// Combined columns take the image record first, else the video record.
TEST(FileListSorting, CombinedColumnsAndRecords)
{
    TSortList list;
    TFileListViewImageInfo image;
    image.Width = 300;
    list.ImageInfos.push_back(image);
    TFileListViewVideoInfo video;
    video.Width = 200;
    video.Duration = 5;
    list.VideoInfos.push_back(video);
    TFileListViewAudioInfo audio;
    audio.Duration = 9;
    list.AudioInfos.push_back(audio);
    auto a = Entry(0, "image");
    a.ImageInfoIndex = 0;
    a.VideoInfoIndex = 0;
    auto b = Entry(1, "video");
    b.VideoInfoIndex = 0;
    auto c = Entry(2, "audio");
    c.AudioInfoIndex = 0;
    c.VideoInfoIndex = 0;
    list.Items() = {a, b, c, Entry(3, "none")};
    list.SortAscending(flvColCombinedWidth, 0);
    EXPECT_EQ(IDs(list), (TIntArray{3, 1, 2, 0}));
    // Durations 0, 5 (video of the image entry), 5, 9 (audio first); the tie keeps its order.
    list.SortAscending(flvColCombinedDuration, 0);
    EXPECT_EQ(IDs(list), (TIntArray{3, 1, 0, 2}));
}

// While the view filter is on, a sort re-evaluates it: the rows follow the entries.
TEST(FileListSorting, SortRefreshesTheViewFilter)
{
    TSortList list;
    list.Items() = {Entry(0, "keep-b"), Entry(1, "drop"), Entry(2, "keep-a")};
    list.ViewFilters.push_back({flvColPath, "/data/keep", flvFilterMatchStartsWith, false, 0});
    list.SetFilterOn(true);
    EXPECT_EQ(list.FilteredIndexes, (TIntArray{0, 2}));
    list.SortAscending(flvColName, 0);
    EXPECT_EQ(SortedNames(list), (TStrArray{"drop", "keep-a", "keep-b"}));
    EXPECT_EQ(list.FilteredIndexes, (TIntArray{1, 2}));
}

TEST(FileListRearranging, DropsMoveSelectedRows)
{
    struct TCase {
        const char* Name;
        TBooleanArray Selected;
        std::int32_t Target;
        TIntArray Expected;
    };
    const TCase cases[] = {
        {"rows 0 and 1 dropped on row 4", {true, true, false, false, false, false}, 4, {2, 3, 4, 0, 1, 5}},
        {"row 4 dropped on row 1", {false, false, false, false, true, false}, 1, {0, 4, 1, 2, 3, 5}},
        {"row 0 dropped on row 4", {true, false, false, false, false, false}, 4, {1, 2, 3, 4, 0, 5}},
        {"rows 1 and 3 dropped below the rows", {false, true, false, true, false, false}, -1, {0, 2, 4, 5, 1, 3}},
        {"nothing selected", {false, false, false, false, false, false}, 2, {0, 1, 2, 3, 4, 5}},
        // The insertion point would lie past the remaining rows: the block goes to the end.
        {"rows 4 and 5 dropped on row 5", {false, false, false, false, true, true}, 5, {0, 1, 2, 3, 4, 5}},
        {"rows 3, 4, 5 dropped on row 5", {false, false, false, true, true, true}, 5, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        TSortList list;
        for (std::int32_t i = 0; i < 6; ++i)
            list.Items().push_back(Entry(i));
        int done = 0;
        list.OnRearrangingDone = [&](TFileListViewCore&) { ++done; };
        list.HandleItemDrop(true, c.Selected, c.Target);
        EXPECT_EQ(IDs(list), c.Expected) << c.Name;
        EXPECT_EQ(done, 1) << c.Name;
        EXPECT_EQ(list.RowCountChanges, 1) << c.Name;
    }
}

// A sort, a rearrange and a drop whose view filter then fails at the
// expression's match limit: the entries moved, so the event that tells so
// still fires, once, with every entry shown and the update ended, and the
// error follows it. Before, the error left the event out and whoever shows
// the entries by number kept the old order.
TEST(FileListRearranging, AReorderWhoseFilterFailsStillFiresItsEvent)
{
    const std::vector<std::pair<const char*, std::function<void(TSortList&)>>> reorders{
        {"sorted", [](TSortList& AList) { AList.SortDescending(flvColSize, 0); }},
        {"rearranged", [](TSortList& AList) { AList.MoveSelectedItems({true, false, false}, -1); }},
        {"rearranged", [](TSortList& AList) { AList.HandleItemDrop(true, {false, false, true}, 0); }},
    };
    for (const auto& [name, reorder] : reorders) {
        SCOPED_TRACE(name);
        TSortList list;
        list.Items() = {Entry(0, "a", 1), Entry(1, "b", 2), Entry(2, "c", 3)};
        list.ViewFilters = {{flvColPath, "/", flvFilterMatchContains, false, 0},
                            {flvColPath, "^(a+)+$", flvFilterMatchRegEx, false, 0}};
        list.SetFilterOn(true);
        list.Items()[1].FilePath = std::string(40, 'a') + "!";
        TStrArray heard;
        const auto hear = [&](const char* AEvent) {
            return [&, AEvent](TFileListViewCore& ASender) {
                EXPECT_EQ(&ASender, &list);
                EXPECT_FALSE(list.FilterOn);
                EXPECT_EQ(list.LastRowCount, 3);
                EXPECT_FALSE(list.Updating);
                heard.push_back(AEvent);
            };
        };
        list.OnSortingDone = hear("sorted");
        list.OnRearrangingDone = hear("rearranged");
        EXPECT_THROW(reorder(list), ERegExError);
        EXPECT_EQ(heard, TStrArray{name});
        EXPECT_NE(IDs(list), (TIntArray{0, 1, 2}));
    }
}

TEST(FileListRearranging, ForeignDragsAndTheSwitchAreRefused)
{
    TSortList list;
    for (std::int32_t i = 0; i < 3; ++i)
        list.Items().push_back(Entry(i));
    int done = 0;
    list.OnRearrangingDone = [&](TFileListViewCore&) { ++done; };
    EXPECT_TRUE(list.CanAcceptItemDrag(true));
    EXPECT_FALSE(list.CanAcceptItemDrag(false));
    list.HandleItemDrop(false, {true, false, false}, -1);
    list.AllowItemRearranging = false;
    EXPECT_FALSE(list.CanAcceptItemDrag(true));
    list.HandleItemDrop(true, {true, false, false}, -1);
    EXPECT_EQ(IDs(list), (TIntArray{0, 1, 2}));
    EXPECT_EQ(done, 0);
}

// With the view filter on, rows are the filtered entries; hidden entries keep their order.
TEST(FileListRearranging, FilteredRowsMoveTheirEntries)
{
    TSortList list;
    list.Items() = {Entry(0, "a"), Entry(1, "hidden"), Entry(2, "b"), Entry(3, "c")};
    list.ViewFilters.push_back({flvColPath, "/data/hidden", flvFilterMatchEqual, false, 0});
    list.ViewFilters[0].MatchMode = flvFilterMatchRegEx;
    list.ViewFilters[0].FilterText = "/data/[abc]";
    list.SetFilterOn(true);
    ASSERT_EQ(list.FilteredIndexes, (TIntArray{0, 2, 3}));
    // Row 0 ("a") dropped below the rows.
    list.MoveSelectedItems({true, false, false}, -1);
    EXPECT_EQ(SortedNames(list), (TStrArray{"hidden", "b", "c", "a"}));
    EXPECT_EQ(list.FilteredIndexes, (TIntArray{1, 2, 3}));
}

// Sorting in parts on several threads gives the order of a stable sort on one:
// names sharing their first eight bytes or differing only past them, a name
// that is the start of another, a NUL inside, bytes above 0x7F, many equal
// keys; sizes and dates with repeats, -0.0 beside 0.0. The expected order
// comes from the library's stable sort of the same keys.
TEST(FileListSorting, SortingInPartsGivesTheOrderOfOneThread)
{
    const std::string stems[] = {"file0001.txt", "file0001.txu", "file0001", "file000", "FILE0001.TXT", "",
                                 std::string("nul\0a", 5), std::string("nul\0b", 5), std::string("nul", 3),
                                 "\xC3\xA4rger", "\xE6\x97\xA5\xE6\x9C\xAC", "zz", "z", "abcdefgh", "abcdefghi"};
    std::mt19937 random(11);
    TSortList list;
    list.RowsPerThread = 7;
    for (std::int32_t i = 0; i < 3000; ++i) {
        auto item = Entry(i, stems[random() % std::size(stems)] + (random() % 3 == 0 ? "" : std::to_string(random() % 4)),
                          static_cast<std::int64_t>(random() % 30) - 10);
        item.FilePath = "/d" + std::to_string(random() % 5) + "/" + item.FileName;
        item.Date = random() % 4 == 0 ? -0.0 : static_cast<double>(random() % 9);
        list.Items().push_back(item);
    }
    struct TCase {
        TFileListViewColumnType Kind;
        std::function<bool(const TFileListViewItem&, const TFileListViewItem&)> Less;
    };
    const TCase cases[] = {
        {flvColName, [](const auto& a, const auto& b) { return Utf8UpperCase(a.FileName) < Utf8UpperCase(b.FileName); }},
        {flvColPath, [](const auto& a, const auto& b) { return Utf8UpperCase(a.FilePath) < Utf8UpperCase(b.FilePath); }},
        {flvColSize, [](const auto& a, const auto& b) { return a.Size < b.Size; }},
        {flvColDate, [](const auto& a, const auto& b) { return a.Date < b.Date; }},
    };
    for (const TCase& c : cases)
        for (const bool ascending : {true, false}) {
            auto expected = list.Items();
            std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                return ascending ? c.Less(a, b) : c.Less(b, a);
            });
            list.SortItems(c.Kind, 0, ascending);
            TIntArray expectedIDs;
            for (const auto& item : expected)
                expectedIDs.push_back(item.ID);
            EXPECT_EQ(IDs(list), expectedIDs) << "kind " << c.Kind << " ascending " << ascending;
        }
}

// Text keys are sorted by their first sixteen bytes held in the slot, the rest
// of a longer key kept aside: keys of 15, 16 and 17 bytes sharing those bytes,
// one the start of another, NUL and bytes above 0x7F on either side of the
// sixteenth byte, long keys differing far on, and texts whose upper case is
// longer than they are or meets another's (sharp s, dotless i, final sigma).
// The reference is the sort of before: Utf8UpperCase keys as strings through
// SortSlots, stable and not, on one thread and in parts.
TEST(FileListSorting, TextKeysPastTheHeldBytesSortAsTheirUpperCase)
{
    const std::string head = "abcdefghijklmno"; // fifteen bytes
    const std::string stems[] = {head, head + "p", head + "pq", head + "pr", "ABCDEFGHIJKLMNOPQ",
                                 head + "p\xFF", head + std::string("p\0x", 3), head + std::string("\0", 1),
                                 head + "\xC3\x9F", head + "ss", head + "SS", head + "\xC4\xB1", head + "i",
                                 head + "\xCF\x82", head + "\xCF\x83", head + "\xCE\xA3", head + "\xC3",
                                 head + "p" + std::string(80, 'x') + "a", head + "p" + std::string(80, 'x') + "B",
                                 "abcdefg\xC3\xA4" "bcdefghij", "abcdefgh\x80", "", "a", std::string(40, 'z')};
    std::mt19937 random(45);
    TSortList list;
    for (std::int32_t i = 0; i < 3000; ++i) {
        const std::string name = stems[random() % std::size(stems)] + (random() % 4 == 0 ? std::to_string(random() % 3) : "");
        auto item = Entry(i, name);
        item.CustomStrColumns = {stems[random() % std::size(stems)]};
        list.Items().push_back(item);
    }
    struct TCase {
        TFileListViewColumnType Kind;
        std::function<std::string(const TFileListViewItem&)> Key;
    };
    const TCase cases[] = {
        {flvColName, [](const TFileListViewItem& AItem) { return Utf8UpperCase(AItem.FileName); }},
        {flvColPath, [](const TFileListViewItem& AItem) { return Utf8UpperCase(AItem.FilePath); }},
        {flvColCustomStr, [](const TFileListViewItem& AItem) { return Utf8UpperCase(AItem.CustomStrColumns[0]); }},
    };
    for (const TCase& c : cases)
        for (const bool stable : {true, false})
            for (const std::size_t rowsPerThread : {std::size_t{16384}, std::size_t{7}})
                for (const bool ascending : {true, false}) {
                    std::vector<TSortSlot<std::string>> slots;
                    for (std::size_t n = 0; n < list.Items().size(); ++n)
                        slots.push_back({c.Key(list.Items()[n]), static_cast<std::int32_t>(n)});
                    slots = SortSlots(std::move(slots), ascending, stable,
                                      [](const std::string& a, const std::string& b) { return a < b; });
                    TIntArray expectedIDs;
                    for (const auto& slot : slots)
                        expectedIDs.push_back(list.Items()[static_cast<std::size_t>(slot.Index)].ID);
                    list.SortStable = stable;
                    list.RowsPerThread = rowsPerThread;
                    list.SortItems(c.Kind, 0, ascending);
                    ASSERT_EQ(IDs(list), expectedIDs) << "kind " << c.Kind << " stable " << stable << " rows per thread "
                                                      << rowsPerThread << " ascending " << ascending;
                    for (std::size_t k = 0; stable && k < slots.size(); ++k)
                        ASSERT_EQ(list.Items()[k].SortPosition, slots[k].Index) << k;
                }
}
