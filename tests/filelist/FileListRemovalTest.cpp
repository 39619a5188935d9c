/*
 * Tests how the file list removes entries by selection, by status and by kind, with and without
 * the view filter, and how a per-entry handler can refuse an entry or abort the whole removal.
 * Each table case builds a fresh seven-entry fixture, marks rows, runs one rule and then checks
 * several things: the names left, that update blocks stay balanced, the arguments the handler got,
 * the kept entries' records and duplicate tracking, the filtered rows, and re-adding a removed
 * path. The later tests cover the remove-everything shortcut, index remapping in RecentlyAdded,
 * the file limit, containing folders and selected-item lookup.
 */
#include "filelist/FileListViewCore.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Counts each protected hook call so the tests can compare begin and end calls and detect
// row-count refreshes.
class TTestList : public TFileListViewCore {
public:
    int Begins = 0, Ends = 0, RowCountChanges = 0, HeaderUpdates = 0;

protected:
    void DoBeginUpdate() override { ++Begins; }
    void DoEndUpdate() override { ++Ends; }
    void DoRowCountChanged(std::int32_t) override { ++RowCountChanges; }
    void DoUpdateColumns(bool, bool, bool) override { ++HeaderUpdates; }
};

// Collects file names in current list order, the form the expected results use.
TStrArray Names(const TFileListViewCore& AList)
{
    TStrArray names;
    for (const auto& item : AList.Items())
        names.push_back(item.FileName);
    return names;
}

// Entries e0.txt o1.txt e2.txt o3.txt e4.txt o5.txt and the folder o6, with
// ID 100 + index and status index % 3. The view filter shows the "o" entries.
struct TSevenEntries {
    TTempFolder Temp;
    TTestList List;
    TStrArray Paths;

    TSevenEntries()
    {
        for (const char* name : {"e0.txt", "o1.txt", "e2.txt", "o3.txt", "e4.txt", "o5.txt"}) {
            WriteBytes(Temp.File(name), name);
            Paths.push_back(Temp.File(name));
        }
        fs::create_directory(Temp.File("o6"));
        Paths.push_back(Temp.File("o6"));
        // Folders become entries without their contents, so the folder o6 is one entry; duplicates
        // are refused, which the IsDuplicate checks later depend on.
        List.AddFolders = true;
        List.AddFilesFromFolders = false;
        List.AllowDublicates = false;
        for (const auto& path : Paths)
            List.AddFile(path, false);
        List.EndAdding();
        // IDs and statuses are set only after EndAdding, by final index; for example o3 is index
        // 3, so it gets ID 103 and status 0.
        for (std::size_t i = 0; i < List.Items().size(); ++i) {
            List.Items()[i].ID = 100 + static_cast<std::int32_t>(i);
            List.Items()[i].Status = static_cast<std::int32_t>(i % 3);
        }
        // Paths containing "/o" are o1, o3, o5 and o6, so once the filter is switched on,
        // FilteredIndexes is {1, 3, 5, 6} and rows 0 to 3 show those entries.
        List.ViewFilters = {{flvColPath, "/o", flvFilterMatchContains, false, 0}};
        // Makes removals fill RemovedPaths, which OnDeletionDone reads; the tests expect the list
        // to be empty again once the event has run.
        List.CollectFilesRemoved = true;
    }
};

enum TRule { ruleSelected, ruleNotSelected, ruleStatusEqual, ruleStatusOther, ruleFolders, ruleFiles, ruleBoth };
// handlerKeepsE2O3 refuses e2.txt and o3.txt; handlerThrows throws on its second call.
enum THandler { handlerNone, handlerKeepsE2O3, handlerThrows };

// SelectedRows are row numbers, which are filtered rows while FilterOn is set; Status is read only
// by the status rules; Remaining lists the expected names in order.
struct TRemovalCase {
    const char* Name;
    TRule Rule;
    bool FilterOn;
    THandler Handler;
    TIntArray SelectedRows;
    std::int32_t Status;
    TStrArray Remaining;
};

void RunRule(TFileListViewCore& AList, const TRemovalCase& ACase)
{
    switch (ACase.Rule) {
    case ruleSelected: AList.RemoveSelected(); break;
    case ruleNotSelected: AList.RemoveNotSelected(); break;
    case ruleStatusEqual: AList.RemoveByStatus(ACase.Status, true); break;
    case ruleStatusOther: AList.RemoveByStatus(ACase.Status, false); break;
    case ruleFolders: AList.RemoveFilesOrFolders(false, true); break;
    case ruleFiles: AList.RemoveFilesOrFolders(true, false); break;
    case ruleBoth: AList.RemoveFilesOrFolders(true, true); break;
    }
}

} // namespace

TEST(FileListRemoval, RulesFilterAndHandlers)
{
    const TStrArray all = {"e0.txt", "o1.txt", "e2.txt", "o3.txt", "e4.txt", "o5.txt", "o6"};
    // Statuses are e0 0, o1 1, e2 2, o3 0, e4 1, o5 2, o6 0; so "other than status 0" removes o1,
    // e2, e4 and o5, keeping e0, o3 and o6.
    const TRemovalCase cases[] = {
        {"selected", ruleSelected, false, handlerNone, {1, 2, 6}, 0, {"e0.txt", "o3.txt", "e4.txt", "o5.txt"}},
        {"selected, handler keeps", ruleSelected, false, handlerKeepsE2O3, {1, 2, 3}, 0,
         {"e0.txt", "e2.txt", "o3.txt", "e4.txt", "o5.txt", "o6"}},
        {"not selected", ruleNotSelected, false, handlerNone, {1, 2}, 0, {"o1.txt", "e2.txt"}},
        {"not selected, all selected", ruleNotSelected, false, handlerNone, {0, 1, 2, 3, 4, 5, 6}, 0, all},
        // Rows 0 and 2 show o1 and o5.
        {"selected, filtered", ruleSelected, true, handlerNone, {0, 2}, 0,
         {"e0.txt", "e2.txt", "o3.txt", "e4.txt", "o6"}},
        // Only shown rows go: the hidden e-entries stay.
        {"not selected, filtered", ruleNotSelected, true, handlerNone, {0}, 0,
         {"e0.txt", "o1.txt", "e2.txt", "e4.txt"}},
        // Every shown row selected is not every entry: no shortcut.
        {"all rows selected, filtered", ruleSelected, true, handlerNone, {0, 1, 2, 3}, 0,
         {"e0.txt", "e2.txt", "e4.txt"}},
        {"nothing selected", ruleSelected, false, handlerNone, {}, 0, all},
        {"status 1", ruleStatusEqual, false, handlerNone, {}, 1, {"e0.txt", "e2.txt", "o3.txt", "o5.txt", "o6"}},
        // The other rules walk every entry, shown or not.
        {"other than status 0, filtered", ruleStatusOther, true, handlerNone, {}, 0, {"e0.txt", "o3.txt", "o6"}},
        {"status 2, handler keeps", ruleStatusEqual, false, handlerKeepsE2O3, {}, 2,
         {"e0.txt", "o1.txt", "e2.txt", "o3.txt", "e4.txt", "o6"}},
        {"folders", ruleFolders, false, handlerNone, {}, 0,
         {"e0.txt", "o1.txt", "e2.txt", "o3.txt", "e4.txt", "o5.txt"}},
        {"files, handler keeps, filtered", ruleFiles, true, handlerKeepsE2O3, {}, 0, {"e2.txt", "o3.txt", "o6"}},
        {"files and folders", ruleBoth, false, handlerNone, {}, 0, {}},
        {"selected, handler throws", ruleSelected, false, handlerThrows, {1, 2}, 0, all},
        {"status, handler throws, filtered", ruleStatusEqual, true, handlerThrows, {}, 0, all},
    };
    // Each case gets its own fixture, because every rule mutates the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSevenEntries fixture;
        TTestList& list = fixture.List;
        list.SetFilterOn(c.FilterOn);
        // Sized by RowCount, so the selection has 4 entries with the filter on and 7 with it off.
        list.SelectedRows.assign(static_cast<std::size_t>(list.RowCount()), false);
        for (std::int32_t row : c.SelectedRows)
            list.SelectedRows[static_cast<std::size_t>(row)] = true;
        const TFileListViewItems before = list.Items();
        const std::size_t textRecords = list.TextInfos.size();
        const TIntArray filteredBefore = list.FilteredIndexes;

        // What the handler is asked, entry by entry.
        std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> asked;
        if (c.Handler != handlerNone)
            list.OnDeleteItem = [&](TFileListViewCore& AList, std::int32_t ARow, std::int32_t AIndex,
                                    std::int32_t AID, bool& ACanDelete) {
                asked.emplace_back(ARow, AIndex, AID);
                // By the time it throws, the first entry has already been asked about; the table
                // still expects all seven entries to remain.
                if (c.Handler == handlerThrows && asked.size() == 2)
                    throw std::runtime_error("refused");
                const std::string& name = AList.Items()[static_cast<std::size_t>(AIndex)].FileName;
                if (name == "e2.txt" || name == "o3.txt")
                    ACanDelete = false;
            };
        int done = 0;
        TStrArray removedSeen;
        list.OnDeletionDone = [&](TFileListViewCore& AList) {
            ++done;
            removedSeen = AList.RemovedPaths;
        };
        if (c.Handler == handlerThrows) {
            EXPECT_THROW(RunRule(list, c), std::runtime_error);
            EXPECT_EQ(done, 0);
        } else {
            RunRule(list, c);
            // The event is skipped only for a selection rule with nothing selected; "not selected,
            // all selected" removes nothing but still reports once.
            EXPECT_EQ(done, c.SelectedRows.empty() && (c.Rule == ruleSelected || c.Rule == ruleNotSelected) ? 0 : 1);
        }
        EXPECT_EQ(Names(list), c.Remaining);
        // Must hold even when the handler throws out of the removal.
        EXPECT_EQ(list.Begins, list.Ends);
        EXPECT_TRUE(list.RemovedPaths.empty());

        // Every entry asked with its own row, index and ID (row -1 when hidden).
        for (const auto& [row, index, id] : asked) {
            // An ID of 100 + index shows the handler receives the index from before any entry was
            // removed.
            EXPECT_EQ(id, 100 + index);
            std::int32_t expectedRow = index;
            if (c.FilterOn) {
                const auto at = std::find(filteredBefore.begin(), filteredBefore.end(), index);
                // With the filter on, the row is the index's position in the old filtered rows;
                // for example, index 3 in {1, 3, 5, 6} gives row 1, and index 0 gives -1.
                expectedRow = at == filteredBefore.end() ? -1 : static_cast<std::int32_t>(at - filteredBefore.begin());
            }
            EXPECT_EQ(row, expectedRow);
        }

        // Kept entries keep their records, which still belong to them.
        TStrArray removed;
        // k walks the new items in step with the snapshot; this works only because removal keeps
        // the order of the survivors, so a snapshot entry matching items[k] by path is a kept one.
        std::size_t k = 0;
        for (const auto& item : before) {
            if (k < list.Items().size() && list.Items()[k].FilePath == item.FilePath) {
                const auto& kept = list.Items()[k++];
                EXPECT_EQ(kept.ID, item.ID);
                EXPECT_EQ(kept.TextInfoIndex, item.TextInfoIndex);
                // A kept entry's text record is still found at its unchanged TextInfoIndex and
                // still holds its own path.
                if (!list.Items().empty()) {
                    EXPECT_EQ(list.TextInfos[static_cast<std::size_t>(kept.TextInfoIndex)].FilePath, kept.FilePath);
                }
                EXPECT_TRUE(list.IsDuplicate(item.FilePath));
            } else {
                removed.push_back(item.FilePath);
                EXPECT_FALSE(list.IsDuplicate(item.FilePath)) << item.FilePath;
            }
        }
        EXPECT_EQ(k, list.Items().size());
        if (c.Handler != handlerThrows) {
            // The paths reported to OnDeletionDone match the removed entries in their original
            // order.
            EXPECT_EQ(removedSeen, removed);
        }
        // While entries remain, records of removed entries are not compacted away; an emptied list
        // is allowed to drop them.
        if (!list.Items().empty()) {
            EXPECT_EQ(list.TextInfos.size(), textRecords);
        }

        // The rows follow: the view filter over the kept entries.
        if (c.FilterOn) {
            // After removal the rows are recomputed, so they must equal the filter applied afresh
            // to the kept entries.
            TIntArray expected;
            for (std::size_t n = 0; n < list.Items().size(); ++n)
                if (list.Items()[n].FileName[0] == 'o')
                    expected.push_back(static_cast<std::int32_t>(n));
            EXPECT_EQ(list.FilteredIndexes, expected);
        }

        // A removed path can be added again with duplicates refused.
        if (!removed.empty()) {
            const std::size_t count = list.Items().size();
            // The first add succeeds because removal dropped the path from duplicate tracking; the
            // second add of the same path is refused.
            list.AddFile(removed.front(), true);
            EXPECT_EQ(list.Items().size(), count + 1);
            list.AddFile(removed.front(), true);
            EXPECT_EQ(list.Items().size(), count + 1);
        }
    }
}

TEST(FileListRemoval, HandlerRowsWhileFiltered)
{
    TSevenEntries fixture;
    TTestList& list = fixture.List;
    list.SetFilterOn(true);
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    list.OnDeleteItem = [&](TFileListViewCore&, std::int32_t ARow, std::int32_t AIndex, std::int32_t, bool& ACanDelete) {
        asked.emplace_back(ARow, AIndex);
        ACanDelete = false;
    };
    // Status 0 is entries 0, 3 and 6. e0 is hidden, giving row -1; o3 and o6 are rows 1 and 3 of
    // {1, 3, 5, 6}.
    list.RemoveByStatus(0, true); // e0, o3, o6
    EXPECT_EQ(asked, (std::vector<std::pair<std::int32_t, std::int32_t>>{{-1, 0}, {1, 3}, {3, 6}}));
}

TEST(FileListRemoval, RemoveAllAndTheEmptyList)
{
    // Every row selected and no handler: the whole list goes in one step.
    TSevenEntries fixture;
    TTestList& list = fixture.List;
    list.SelectAll();
    int done = 0;
    TStrArray removedSeen;
    list.OnDeletionDone = [&](TFileListViewCore& AList) {
        ++done;
        removedSeen = AList.RemovedPaths;
    };
    const int beginsBefore = list.Begins;
    list.RemoveSelected();
    EXPECT_EQ(done, 1);
    // The shortcut clears everything directly, without an update block, so Begins does not move.
    EXPECT_EQ(list.Begins, beginsBefore); // no update block
    EXPECT_EQ(removedSeen.size(), 7u);
    EXPECT_EQ(removedSeen.front(), fixture.Paths.front());
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(list.RowCount(), 0);
    // The duplicate filter is reset to empty, so no removed path still tests as present.
    EXPECT_EQ(list.DuplicateFilter().CountItemsAdded(), 0);
    EXPECT_EQ(list.DuplicateFilter().FilterSize(), 4027u);
    EXPECT_FALSE(list.DuplicateFilter().MayContain(fixture.Paths.front()));
    EXPECT_TRUE(list.TextInfos.empty());
    EXPECT_TRUE(list.AttributeInfos.empty());
    EXPECT_TRUE(list.VolumeInfos.empty());
    EXPECT_TRUE(list.GetRowSelection().empty());

    // With a handler every entry is asked, and a refusal keeps it.
    TSevenEntries second;
    second.List.SelectAll();
    second.List.OnDeleteItem = [](TFileListViewCore&, std::int32_t, std::int32_t AIndex, std::int32_t, bool& ACanDelete) {
        // Refuses only index 3, so o3.txt is the one entry left.
        ACanDelete = AIndex != 3;
    };
    second.List.RemoveSelected();
    EXPECT_EQ(Names(second.List), TStrArray{"o3.txt"});

    // A handler refusing everything: nothing goes, but the list refreshes and reports.
    TSevenEntries third;
    third.List.SelectAll();
    int thirdDone = 0;
    third.List.OnDeletionDone = [&](TFileListViewCore&) { ++thirdDone; };
    third.List.OnDeleteItem = [](TFileListViewCore&, std::int32_t, std::int32_t, std::int32_t, bool& ACanDelete) {
        ACanDelete = false;
    };
    // Even with nothing removed, the row count is refreshed, the event fires once and the
    // selection is cleared.
    const int refreshes = third.List.RowCountChanges;
    third.List.RemoveSelected();
    EXPECT_EQ(third.List.Items().size(), 7u);
    EXPECT_EQ(thirdDone, 1);
    EXPECT_GT(third.List.RowCountChanges, refreshes);
    // The selection is gone after a selection removal.
    EXPECT_FALSE(third.List.HasSelection());
}

TEST(FileListRemoval, RecentlyAddedFollowsTheMoves)
{
    TSevenEntries fixture;
    TTestList& list = fixture.List;
    list.RecentlyAdded = {1, 2, 5};
    // Removing e2 (index 2) and o5 (index 5) drops those indexes; index 1 (o1) sits before both,
    // so it stays 1.
    list.RemoveByStatus(2, true); // e2, o5
    EXPECT_EQ(list.RecentlyAdded, TIntArray{1});
    list.RecentlyAdded = {0, 4};
    // The list is now e0, o1, o3, e4, o6; a limit of 3 cuts e4 and o6, so index 4 leaves
    // RecentlyAdded and 0 stays.
    list.SetFileLimit(3);
    EXPECT_EQ(Names(list), (TStrArray{"e0.txt", "o1.txt", "o3.txt"}));
    EXPECT_EQ(list.RecentlyAdded, TIntArray{0});
}

TEST(FileListRemoval, FileLimitCutsSilently)
{
    struct TCase {
        std::int32_t Limit;
        std::size_t Kept;
    };
    // Limits of 0 and below, and limits at or above the count, keep all seven; 3 and 1 cut from
    // the end.
    for (const TCase c : {TCase{0, 7}, TCase{3, 3}, TCase{7, 7}, TCase{9, 7}, TCase{-1, 7}, TCase{1, 1}}) {
        SCOPED_TRACE(c.Limit);
        TSevenEntries fixture;
        TTestList& list = fixture.List;
        int done = 0;
        list.OnDeletionDone = [&](TFileListViewCore&) { ++done; };
        const int refreshes = list.RowCountChanges;
        list.SetFileLimit(c.Limit);
        EXPECT_EQ(list.FileLimit, c.Limit);
        ASSERT_EQ(list.Items().size(), c.Kept);
        for (std::size_t i = 0; i < c.Kept; ++i)
            EXPECT_EQ(list.Items()[i].FilePath, fixture.Paths[i]);
        EXPECT_EQ(done, 0);
        // A limit cut raises no deletion event, triggers no refresh and fills no RemovedPaths.
        EXPECT_EQ(list.RowCountChanges, refreshes);
        EXPECT_TRUE(list.RemovedPaths.empty());
        // A cut path is no duplicate any more, but the limit refuses more entries.
        if (c.Kept < 7) {
            EXPECT_FALSE(list.IsDuplicate(fixture.Paths[c.Kept]));
            // The cut path is no longer a duplicate, yet the add is refused because the list is
            // already at its limit.
            list.AddFile(fixture.Paths[c.Kept], true);
            EXPECT_EQ(list.Items().size(), c.Kept);
        }
    }
}

TEST(FileListRemoval, ContainingFolders)
{
    TTempFolder temp;
    fs::create_directory(temp.File("sub"));
    WriteBytes(temp.File("sub/a.txt"), "a");
    TTestList list;
    list.AddFolders = true;
    list.AddFilesFromFolders = false;
    list.AddFile(temp.File("sub/a.txt"), false);
    list.AddFile(temp.File("sub/"), false);
    list.EndAdding();
    ASSERT_EQ(list.Items().size(), 2u);
    // temp.Path() ends in "/", so the folder holding sub/a.txt is that path plus "sub".
    EXPECT_EQ(list.GetContainingFolder(0), temp.Path() + "sub");
    // A folder loses its trailing "/" first.
    EXPECT_EQ(list.GetContainingFolder(1), temp.Path().substr(0, temp.Path().size() - 1));
    // Indexes outside the list, past the end or negative, give an empty string.
    EXPECT_EQ(list.GetContainingFolder(2), "");
    EXPECT_EQ(list.GetContainingFolder(-1), "");
    // A file in the root lies in "/"; so does a folder there.
    list.Items()[0].FilePath = "/a.txt";
    EXPECT_EQ(list.GetContainingFolder(0), "/");
    list.Items()[1].FilePath = "/tmp/";
    EXPECT_EQ(list.GetContainingFolder(1), "/");
}

TEST(FileListRemoval, SelectedItemInfo)
{
    TSevenEntries fixture;
    TTestList& list = fixture.List;
    std::string name = "x";
    std::int32_t id = 5, index = 5, row = 5;
    // A failed lookup still overwrites every output: an empty name, ID 0, and -1 for both index
    // and row.
    EXPECT_FALSE(list.GetSelectedItemInfo(name, id, index, row));
    EXPECT_EQ(name, "");
    EXPECT_EQ(id, 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(row, -1);
    list.SetFilterOn(true);
    // Filtered rows map to entries {1, 3, 5, 6}, so selected rows 1 and 2 are entries 3 and 5.
    list.SelectedRows = {false, true, true, false};
    // The first selected row, 1, shows o3 (entry 3).
    EXPECT_TRUE(list.GetSelectedItemInfo(name, id, index, row));
    // name receives the full path of the entry, not its bare file name.
    EXPECT_EQ(name, fixture.Paths[3]);
    EXPECT_EQ(id, 103);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(list.GetSelectedEntries(), (TIntArray{3, 5}));
}
