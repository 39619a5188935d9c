#include "filelist/FileListViewCore.h"

#include "foundation/KelFormatSettings.h"
#include "foundation/KelTextFiles.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformSafeFile.h"
#include "tests/DeepTreeTestSupport.h"
#include "tests/MemoryTestSupport.h"
#include "tests/ReadSeamTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <map>
#include <numeric>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Counts the widget-side hooks so tests can see that update blocks balance.
class TCoreTestList : public TFileListViewCore {
public:
    int Begins = 0, Ends = 0, RowCountChanges = 0;
    std::int32_t LastRowCount = -1;

protected:
    void DoBeginUpdate() override { ++Begins; }
    void DoEndUpdate() override { ++Ends; }
    void DoRowCountChanged(std::int32_t ARowCount) override
    {
        ++RowCountChanges;
        LastRowCount = ARowCount;
    }
};

TStrArray Paths(const TFileListViewCore& AList)
{
    TStrArray paths;
    for (const auto& item : AList.Items())
        paths.push_back(item.FilePath);
    return paths;
}

// A small tree: root/{a.txt, b.mp3, .hidden.txt, sub/{c.txt, d.png}}.
struct TTree {
    TTempFolder Temp;
    std::string Root = Temp.File("root");
    TTree()
    {
        fs::create_directories(Root + "/sub");
        WriteBytes(Root + "/a.txt", "a");
        WriteBytes(Root + "/b.mp3", "b");
        WriteBytes(Root + "/.hidden.txt", "h");
        WriteBytes(Root + "/sub/c.txt", "c");
        WriteBytes(Root + "/sub/d.png", "d");
    }
};

} // namespace

TEST(FileListViewCore, NewList)
{
    TCoreTestList list;
    EXPECT_EQ(list.GetHeaderCaptions(), (TStrArray{"Name", "Date", "Size", "Path"}));
    EXPECT_EQ(list.ColumnInfos().size(), 69u);
    EXPECT_EQ(list.GetStatusText(-1), "?");
    EXPECT_EQ(list.GetStatusText(10), "?");
    EXPECT_EQ(list.GetStatusText(0), "New");
    EXPECT_EQ(list.GetStatusText(7), "Error - Loading Failed");
    EXPECT_EQ(list.GetFileTypeName(12, true), "Others");
    EXPECT_EQ(list.GetFileTypeName(0, false), "Folder");
    EXPECT_EQ(list.YesText, "Yes");
    EXPECT_EQ(list.ColorsText, "Colors");
    EXPECT_EQ(list.DuplicateFilter().FilterSize(), 4027u);
    EXPECT_EQ(list.DuplicateFilterThreshold(), 3500);
    EXPECT_EQ(list.ExportFormatInfo.ColumnFormats[flvColVideoAspectRatio].Alignment, taLeftJustify);
    EXPECT_EQ(list.ExportFormatInfo.ColumnFormats[flvColAudioTrack].Alignment, taRightJustify);
    EXPECT_TRUE(list.IsReadingOutDone());
}

TEST(FileListViewCore, DateFormatFromTheSystemPatterns)
{
    EXPECT_EQ(BuildListDateFormat("d/M/yy", "H:nn:ss"), "dd/mm/yyyy h:nn:ss");
    // Only the first "m" grows, and only when no "mm" is there at all.
    EXPECT_EQ(BuildListDateFormat("d/M/yy", "H:mm:ss"), "dd/m/yyyy h:mm:ss");
    EXPECT_EQ(BuildListDateFormat("DD.MM.YYYY", "HH:NN:SS"), "dd.mm.yyyy hh:nn:ss");
    EXPECT_EQ(BuildListDateFormat("d-m-y", "h:n"), "dd-mm-yyyy h:n");
    const TFormatSettings saved = FormatSettings;
    FormatSettings.ShortDateFormat = "d/m/yy";
    FormatSettings.LongTimeFormat = "hh:nn:ss";
    TCoreTestList list;
    EXPECT_EQ(list.DateFormat, "dd/mm/yyyy hh:nn:ss");
    FormatSettings = saved;
}

TEST(FileListViewCore, RefreshItemsEmptiesRecordsOnlyWhenTheListIsEmpty)
{
    TTree tree;
    TCoreTestList list;
    list.AddFile(tree.Root + "/a.txt", true);
    list.LastSelectedIndex = 0;
    list.AudioInfos.push_back({});
    list.RefreshItems();
    EXPECT_EQ(list.AudioInfos.size(), 1u); // entries remain: records stay
    EXPECT_EQ(list.LastRowCount, 1);
    list.Items().clear();
    list.RefreshItems();
    EXPECT_TRUE(list.AudioInfos.empty());
    EXPECT_TRUE(list.TextInfos.empty());
    EXPECT_EQ(list.LastSelectedIndex, -1);
    EXPECT_EQ(list.LastRowCount, 0);
}

TEST(FileListViewCore, FolderPathsAddTheirContents)
{
    TTree tree;
    TCoreTestList list;
    list.AddFile(tree.Root, true);
    TStrArray paths = Paths(list);
    std::sort(paths.begin(), paths.end());
    // No folder entry (AddFolders off); the hidden file stays out of the walk.
    EXPECT_EQ(paths, (TStrArray{tree.Root + "/a.txt", tree.Root + "/b.mp3", tree.Root + "/sub/c.txt",
                                tree.Root + "/sub/d.png"}));
    EXPECT_FALSE(list.FolderSearchRunning());
    EXPECT_EQ(list.Begins, list.Ends);

    // A folder refused as a duplicate still has its contents added.
    TCoreTestList folders;
    folders.AddFolders = true;
    folders.AllowDublicates = false;
    folders.SearchSubDirectories = false;
    folders.AddFile(tree.Root + "/sub/", false);
    ASSERT_EQ(folders.GetItemCount(), 3);
    EXPECT_EQ(folders.Items()[0].FileName, "sub"); // a trailing "/" keeps the name
    EXPECT_EQ(folders.Items()[0].FileExt, "DIR");
    EXPECT_TRUE(folders.Items()[0].IsFolder);
    EXPECT_GE(folders.Items()[0].FolderInfoIndex, 0);
    EXPECT_EQ(folders.Items()[0].Size, 2); // c.txt and d.png
    folders.AddFile(tree.Root + "/sub/", true);
    EXPECT_EQ(folders.GetItemCount(), 3); // folder and files refused as duplicates

    // A folder refused as a duplicate still has its contents added.
    TCoreTestList refused;
    refused.AddFolders = true;
    refused.AllowDublicates = false;
    refused.AddFilesFromFolders = false;
    refused.AddFile(tree.Root + "/sub", false);
    ASSERT_EQ(refused.GetItemCount(), 1);
    refused.AddFilesFromFolders = true;
    refused.AddFile(tree.Root + "/sub", true);
    TStrArray refusedPaths = Paths(refused);
    std::sort(refusedPaths.begin() + 1, refusedPaths.end());
    EXPECT_EQ(refusedPaths, (TStrArray{tree.Root + "/sub", tree.Root + "/sub/c.txt", tree.Root + "/sub/d.png"}));

    // The file limit refuses a folder and, once reached, its contents as well.
    TCoreTestList limited;
    limited.AddFolders = true;
    limited.FileLimit = 1;
    limited.AddFile(tree.Root + "/a.txt", false);
    limited.AddFile(tree.Root + "/sub", true);
    EXPECT_EQ(limited.GetItemCount(), 1);
}

TEST(FileListViewCore, FileLimitAndDuplicates)
{
    TTree tree;
    WriteBytes(tree.Root + "/A.txt", "A");
    TCoreTestList list;
    list.FileLimit = 2;
    list.AddPaths({tree.Root + "/a.txt", tree.Root + "/b.mp3", tree.Root + "/sub/c.txt"}, true);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.Begins, 1);
    EXPECT_EQ(list.Ends, 1);

    TCoreTestList dup;
    dup.AllowDublicates = false;
    dup.AddFile(tree.Root + "/a.txt", false);
    dup.AddFile(tree.Root + "/a.txt", false);
    dup.AddFile(tree.Root + "/A.txt", true); // letter case differs: another path
    EXPECT_EQ(Paths(dup), (TStrArray{tree.Root + "/a.txt", tree.Root + "/A.txt"}));
    EXPECT_TRUE(dup.IsDuplicate(tree.Root + "/a.txt"));
    EXPECT_FALSE(dup.IsDuplicate(tree.Root + "/b.mp3"));
    dup.Items().erase(dup.Items().begin());
    dup.RebuildDuplicateIndex();
    EXPECT_FALSE(dup.IsDuplicate(tree.Root + "/a.txt"));
    EXPECT_TRUE(dup.IsDuplicate(tree.Root + "/A.txt"));

    TCoreTestList allowed; // duplicates allowed by default
    allowed.AddFile(tree.Root + "/a.txt", false);
    allowed.AddFile(tree.Root + "/a.txt", true);
    EXPECT_EQ(allowed.GetItemCount(), 2);
}

TEST(FileListViewCore, DuplicatesStayRefusedAfterTheEntriesMove)
{
    // The exact duplicate test, once built, must follow sorting, moving rows
    // by a drop and removing: each case adds every path again and none may come in.
    TTree tree;
    const TStrArray paths{tree.Root + "/a.txt", tree.Root + "/b.mp3", tree.Root + "/sub/c.txt",
                          tree.Root + "/sub/d.png"};
    const auto moves = std::vector<std::function<void(TCoreTestList&)>>{
        [](TCoreTestList& AList) { AList.SortItems(flvColName, 0, false); },
        [](TCoreTestList& AList) { AList.SortItems(flvColExt, 0, true); },
        [](TCoreTestList& AList) { AList.MoveSelectedItems({true, false, true, false}, 4); },
        [](TCoreTestList& AList) {
            AList.SelectedRows = {false, true, false, false};
            AList.RemoveSelected();
        },
    };
    for (std::size_t c = 0; c < moves.size(); ++c) {
        TCoreTestList list;
        list.AllowDublicates = false;
        list.AddPaths(paths, true);
        ASSERT_EQ(list.GetItemCount(), 4);
        ASSERT_TRUE(list.IsDuplicate(paths[0])); // builds the exact test
        moves[c](list);
        const TStrArray before = Paths(list);
        list.AddPaths(paths, true);
        TStrArray expected = before;
        for (const auto& path : paths)
            if (std::find(before.begin(), before.end(), path) == before.end())
                expected.push_back(path);
        EXPECT_EQ(Paths(list), expected) << "case " << c;
        for (const auto& path : paths)
            EXPECT_TRUE(list.IsDuplicate(path)) << path << ", case " << c;
        EXPECT_FALSE(list.IsDuplicate(tree.Root + "/.hidden.txt"));
    }
}

TEST(FileListViewCore, EntryFieldsAndRecords)
{
    TTempFolder temp;
    const std::string dir = temp.File("m");
    fs::create_directories(dir);
    WriteBytes(dir + "/Some Artist  -  A Title - Part 2.mp3", "x");
    WriteBytes(dir + "/plain.mp3", "x");
    WriteBytes(dir + "/other.aac", "x");
    WriteBytes(dir + "/clip.mkv", "x");
    WriteBytes(dir + "/photo.PNG", "x");
    WriteBytes(dir + "/readonly.txt", "x");
    ::chmod((dir + "/readonly.txt").c_str(), 0444);

    TCoreTestList list;
    list.ReadOutAudioInfo = true;
    list.ReadOutTextInfo = true;
    list.AddFile(dir + "/Some Artist  -  A Title - Part 2.mp3", false);
    list.AddFile(dir + "/plain.mp3", false);
    list.AddFile(dir + "/other.aac", false);
    list.AddFile(dir + "/clip.mkv", false);
    list.AddFile(dir + "/photo.PNG", false);
    list.AddFile(dir + "/readonly.txt", true);
    ASSERT_EQ(list.GetItemCount(), 6);
    const auto& items = list.Items();

    ASSERT_EQ(list.AudioInfos.size(), 2u);
    EXPECT_EQ(items[0].AudioInfoIndex, 0);
    EXPECT_EQ(list.AudioInfos[0].Artist, "Some Artist");
    EXPECT_EQ(list.AudioInfos[0].Title, "A Title - Part 2");
    EXPECT_EQ(list.AudioInfos[0].Channels, aicUnknown);
    EXPECT_FALSE(list.AudioInfos[0].Done);
    EXPECT_EQ(list.AudioInfos[0].FilePath, items[0].FilePath);
    EXPECT_EQ(list.AudioInfos[1].Artist, "");
    EXPECT_EQ(list.AudioInfos[1].Title, "plain");
    EXPECT_EQ(items[2].AudioInfoIndex, flvNoRecord); // audio, but not a format with a record
    EXPECT_EQ(items[3].VideoInfoIndex, flvReadOutWasOff);
    EXPECT_EQ(items[4].ImageInfoIndex, flvReadOutWasOff);
    EXPECT_EQ(items[4].FileExt, "PNG");
    EXPECT_EQ(items[4].TypeCategory, ftcImage);
    EXPECT_EQ(items[0].DocumentInfoIndex, flvNoRecord);
    // Text records wait for their read-out while it is on (the launch at the end of adding makes them).
    EXPECT_EQ(items[0].TextInfoIndex, 0);
    EXPECT_EQ(items[0].AttributeInfoIndex, 0);
    EXPECT_EQ(items[5].VolumeInfoIndex, 5);
    EXPECT_EQ(items[5].CheckSumInfoIndex, flvNoRecord);
    EXPECT_EQ(list.VolumeInfos.size(), 6u);
    EXPECT_EQ(list.TextInfos.size(), 6u);

    EXPECT_TRUE(items[5].ReadOnly);
    EXPECT_FALSE(items[4].ReadOnly);
    EXPECT_EQ(items[5].FileName, "readonly.txt");
    EXPECT_EQ(items[5].FolderLevel, static_cast<std::int32_t>(std::count(dir.begin(), dir.end(), '/')));
    EXPECT_EQ(items[5].Size, 1);
    EXPECT_GT(items[5].Date, 40000.0); // some day after 2009
    EXPECT_EQ(items[5].DateModified, 0.0); // dates only with ReadOutDates
    EXPECT_EQ(items[1].PathLength, static_cast<std::int32_t>((dir + "/plain.mp3").size()));
}

TEST(FileListViewCore, SingleFileFilters)
{
    TTree tree;
    WriteBytes(tree.Root + "/bin.txt", std::string("ab\0cd", 5));
    TCoreTestList list;
    // Off: a hidden file added by name is accepted.
    list.AddFile(tree.Root + "/.hidden.txt", false);
    EXPECT_EQ(list.GetItemCount(), 1);

    list.ApplyFilterForSingleFiles = true;
    list.AddFile(tree.Root + "/.hidden.txt", false);
    EXPECT_EQ(list.GetItemCount(), 1);
    list.AddOnlyTextFiles = true;
    list.AddFile(tree.Root + "/bin.txt", false);
    list.AddFile(tree.Root + "/a.txt", false);
    EXPECT_EQ(list.GetItemCount(), 2);
    list.FileExtensionFilter().SetExtensions("png");
    list.AddFile(tree.Root + "/sub/c.txt", false);
    list.AddFile(tree.Root + "/sub/d.png", true);
    EXPECT_EQ(Paths(list).back(), tree.Root + "/sub/d.png");
    EXPECT_EQ(list.GetItemCount(), 3);
}

TEST(FileListViewCore, OnlyRegularFilesAndFoldersBecomeEntries)
{
    TTempFolder temp;
    const std::string fifo = temp.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TCoreTestList list;
    list.AddOnlyTextFiles = true;
    list.ApplyFilterForSingleFiles = true;
    list.AddFile(fifo, true); // must neither hang nor add
    list.AddFile(temp.File("missing"), true);
    list.AddFile("", true);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(FileListViewCore, BloomFilterGrowsAndStillAnswersExactly)
{
    TTempFolder temp;
    TStrArray paths;
    for (int i = 0; i < 3502; ++i) {
        paths.push_back(temp.File("f" + std::to_string(i)));
        WriteBytes(paths.back(), "");
    }
    TCoreTestList list;
    list.AllowDublicates = false;
    for (int i = 0; i < 3500; ++i)
        list.AddFile(paths[static_cast<std::size_t>(i)], false);
    EXPECT_EQ(list.DuplicateFilter().FilterSize(), 4027u);
    list.AddFile(paths[3500], false);
    EXPECT_EQ(list.DuplicateFilter().FilterSize(), 64937u);
    EXPECT_EQ(list.DuplicateFilterThreshold(), 51949);
    EXPECT_EQ(list.DuplicateFilter().CountItemsAdded(), 3501);
    for (int i = 0; i < 3501; ++i)
        ASSERT_TRUE(list.IsDuplicate(paths[static_cast<std::size_t>(i)])) << i;
    EXPECT_FALSE(list.IsDuplicate(paths[3501]));
    list.AddPaths(paths, true); // all but the last are refused
    EXPECT_EQ(list.GetItemCount(), 3502);
}

TEST(FileListViewCore, SavedPathLists)
{
    TTree tree;
    TCoreTestList list;
    list.AddFolders = true;
    list.AddFile(tree.Root, true);
    const std::string saved = tree.Temp.File("lists/saved.filelist");
    ASSERT_TRUE(list.SaveFileListToFile(saved));
    std::string expected;
    for (const auto& path : Paths(list))
        expected += path + "\r\n";
    EXPECT_EQ(ReadBytes(saved), expected); // UTF-8, no mark, CR LF after every line

    // Read back into an empty list with the same settings: the same files in order, no folders.
    TCoreTestList again;
    ASSERT_TRUE(again.ImportFileList(saved, true));
    TStrArray files;
    for (const auto& item : list.Items())
        if (!item.IsFolder)
            files.push_back(item.FilePath);
    EXPECT_EQ(Paths(again), files);

    // LF breaks, a byte-order mark, blanks around a path, a folder line, a missing file.
    const std::string hand = tree.Temp.File("hand.txt");
    WriteBytes(hand, "\xEF\xBB\xBF" "  " + tree.Root + "/a.txt\t\n" + tree.Root + "/sub\n\n" + tree.Root +
                         "/nope.txt\n" + tree.Root + "/b.mp3\n");
    TCoreTestList byHand;
    EXPECT_TRUE(byHand.ImportFileList(hand, true));
    EXPECT_EQ(Paths(byHand), (TStrArray{tree.Root + "/a.txt", tree.Root + "/b.mp3"}));
    EXPECT_FALSE(byHand.ImportFileList(tree.Temp.File("absent.filelist"), true));
    EXPECT_FALSE(byHand.ImportFileLists({}, true));
    EXPECT_TRUE(byHand.ImportFileLists({tree.Temp.File("absent.filelist"), hand}, true));
    EXPECT_EQ(byHand.GetItemCount(), 4);

    // An empty list writes an empty file.
    TCoreTestList empty;
    EXPECT_TRUE(empty.SaveFileListToFile(tree.Temp.File("empty.filelist")));
    EXPECT_EQ(ReadBytes(tree.Temp.File("empty.filelist")), "");
}

TEST(FileListViewCore, PathListNamesWithBlanksAndLineBreaks)
{
    TTempFolder temp;
    WriteBytes(temp.File("a.txt"), "plain");
    WriteBytes(temp.File("a.txt "), "trailing blank");
    WriteBytes(temp.File("x\ny"), "line break");
    TCoreTestList list;
    list.AddPaths({temp.File("a.txt "), temp.File("x\ny")}, true);
    ASSERT_EQ(list.GetItemCount(), 2);
    const std::string saved = temp.File("s.filelist");
    // The name with a line break cannot be stored: left out, and the save says so.
    EXPECT_FALSE(list.SaveFileListToFile(saved));
    TCoreTestList back;
    back.ImportFileList(saved, true);
    // The name with a blank comes back as itself, not as "a.txt".
    EXPECT_EQ(Paths(back), TStrArray{temp.File("a.txt ")});

    // A name that is not UTF-8 would make the list read back in another code
    // page and turn into another file's name: it is left out too.
    WriteBytes(temp.File("bad\xE9.txt"), "latin-1 name");
    WriteBytes(temp.File("bad\xC3\xA9.txt"), "utf-8 name");
    TCoreTestList mixed;
    mixed.AddPaths({temp.File("a.txt"), temp.File("bad\xE9.txt")}, true);
    EXPECT_FALSE(mixed.SaveFileListToFile(saved));
    TCoreTestList mixedBack;
    mixedBack.ImportFileList(saved, true);
    EXPECT_EQ(Paths(mixedBack), TStrArray{temp.File("a.txt")});
}

TEST(FileListViewCore, PathListFilesAreImportedAndListed)
{
    TTree tree;
    const std::string a = tree.Temp.File("a.filelist");
    const std::string b = tree.Temp.File("b.FILELIST");
    // a names itself and b; b names a and a file: every list is read once.
    WriteBytes(a, a + "\r\n" + b + "\r\n" + tree.Root + "/a.txt\r\n");
    WriteBytes(b, a + "\r\n" + tree.Root + "/b.mp3\r\n");
    TCoreTestList list;
    list.AllowDublicates = false;
    list.AddFile(a, true);
    // a's own line adds a (its import is already running), b's import adds its
    // file and then b; the outer a is a duplicate by then.
    EXPECT_EQ(Paths(list), (TStrArray{a, tree.Root + "/b.mp3", b, tree.Root + "/a.txt"}));

    TCoreTestList dups;
    dups.AddFile(a, true);
    EXPECT_EQ(Paths(dups), (TStrArray{a, a, tree.Root + "/b.mp3", b, tree.Root + "/a.txt", a}));

    TCoreTestList noImport;
    noImport.AllowFileListImport = false;
    noImport.AddFile(a, true);
    EXPECT_EQ(Paths(noImport), TStrArray{a});
}

// Thousands of lists, each naming the next: once a nested call per list,
// deep enough to overflow the stack. The entries keep the order of reading
// each named list where it is named, its own file after its lines.
TEST(FileListViewCore, LongChainOfPathLists)
{
    constexpr int kLists = 3000;
    TTempFolder temp;
    const auto list = [&](int AIndex) { return temp.File("chain" + std::to_string(AIndex) + ".filelist"); };
    const auto before = [&](int AIndex) { return temp.File("before" + std::to_string(AIndex)); };
    const auto after = [&](int AIndex) { return temp.File("after" + std::to_string(AIndex)); };
    for (int i = 0; i < kLists; ++i) {
        WriteBytes(before(i), "b");
        WriteBytes(after(i), "a");
        // The last list names the first again: it is in the middle of being
        // read, so it is only added as a file.
        const std::string next = i + 1 < kLists ? list(i + 1) : list(0);
        WriteBytes(list(i), before(i) + "\r\n" + next + "\r\n" + after(i) + "\r\n");
    }
    TCoreTestList entries;
    ASSERT_TRUE(entries.ImportFileList(list(0), true));

    TStrArray expected;
    for (int i = 0; i < kLists; ++i)
        expected.push_back(before(i));
    expected.push_back(list(0));
    expected.push_back(after(kLists - 1));
    for (int i = kLists - 2; i >= 0; --i) {
        expected.push_back(list(i + 1));
        expected.push_back(after(i));
    }
    EXPECT_EQ(Paths(entries), expected);
}

// A path list edited by hand: its lines end in different styles, and each
// one names a file of its own.
TEST(FileListViewCore, PathListWithMixedLineBreaks)
{
    TTree tree;
    const std::string list = tree.Temp.File("mixed.filelist");
    WriteBytes(list, tree.Root + "/a.txt\r\n" + tree.Root + "/b.mp3\n" + tree.Root + "/sub/c.txt\r" + tree.Root +
                         "/sub/d.png\r\n");
    TCoreTestList entries;
    ASSERT_TRUE(entries.ImportFileList(list, true));
    EXPECT_EQ(Paths(entries), (TStrArray{tree.Root + "/a.txt", tree.Root + "/b.mp3", tree.Root + "/sub/c.txt",
                                         tree.Root + "/sub/d.png"}));
}

// Millions of empty lines and one path: room is made for the lines that
// name files, not for an entry per line (gigabytes for a list of some MB).
TEST(FileListViewCore, PathListOfEmptyLinesStaysSmall)
{
    TTree tree;
    const std::string list = tree.Temp.File("empty-lines.filelist");
    WriteBytes(list, std::string(4'000'000, '\n') + tree.Root + "/a.txt\n");
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&] {
            TCoreTestList entries;
            return entries.ImportFileList(list, false) && Paths(entries) == TStrArray{tree.Root + "/a.txt"};
        },
        512LL << 20);
    ASSERT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, 64LL << 20);
}

TEST(FileListViewCore, ErrorsDuringAddingStillEndTheRun)
{
    TTree tree;
    TCoreTestList list;
    list.CustomStrColumnCount = 1;
    int calls = 0;
    list.OnFetchCustomColumnContent = [&](TFileListViewCore&, std::int32_t, const std::string&, std::int32_t&,
                                          TStrArray&, TInt64Array&) {
        if (++calls == 2)
            throw std::runtime_error("handler failed");
    };
    int addingDone = 0;
    list.OnAddingDone = [&](TFileListViewCore&, const TIntArray&) { ++addingDone; };
    EXPECT_THROW(list.AddFile(tree.Root, true), std::runtime_error);
    EXPECT_FALSE(list.FolderSearchRunning());
    EXPECT_EQ(list.Begins, list.Ends);
    EXPECT_EQ(addingDone, 1);
    EXPECT_EQ(list.LastRowCount, list.GetItemCount());
    EXPECT_TRUE(list.RecentlyAdded.empty());
}

namespace {
class TFakeProgress : public TFileSearchProgress {
public:
    TStrArray* Log;
    int CancelAfterFound;
    int Found = 0;
    TFakeProgress(TStrArray* ALog, int ACancelAfter) : Log(ALog), CancelAfterFound(ACancelAfter) {}
    void Start(const std::string& ATitle, const std::string& AFound, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string& ACancel) override
    {
        Log->push_back(ATitle + "|" + AFound + "|" + ACancel);
    }
    void ShowFound(const std::string&, std::int32_t, std::int32_t) override { ++Found; }
    void ShowFolder(const std::string& AFolder, std::int32_t, std::int32_t) override
    {
        Log->push_back("folder " + AFolder);
    }
    void Refresh() override {}
    bool Canceled() const override { return Found >= CancelAfterFound; }
    ~TFakeProgress() override { Log->push_back("freed"); }
};
} // namespace

TEST(FileListViewCore, FolderSearchProgressAndCancel)
{
    TTree tree;
    TStrArray log;
    TCoreTestList list;
    list.SearchProgressFactory = [&] { return std::make_unique<TFakeProgress>(&log, 1); };
    list.AddFolder(tree.Root);
    EXPECT_EQ(list.GetItemCount(), 1); // canceled after the first hit
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "Add Files|Found:|Cancel");
    EXPECT_EQ(log.back(), "freed");

    log.clear();
    TCoreTestList quiet;
    quiet.ShowFileSearchProgressDialog = false;
    quiet.SearchProgressFactory = [&] { return std::make_unique<TFakeProgress>(&log, 1); };
    quiet.AddFolder(tree.Root);
    EXPECT_EQ(quiet.GetItemCount(), 4);
    EXPECT_TRUE(log.empty());
}

namespace {

// Records at each refresh how many entries the list holds and how many its
// array has room for.
class TGrowthWatch : public TFileSearchProgress {
public:
    explicit TGrowthWatch(const TFileListViewCore& AList, std::vector<std::pair<std::size_t, std::size_t>>& ALog)
        : FList(AList), FLog(ALog)
    {
    }
    void Start(const std::string&, const std::string&, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string&) override {}
    void ShowFound(const std::string&, std::int32_t, std::int32_t) override {}
    void ShowFolder(const std::string&, std::int32_t, std::int32_t) override {}
    void Refresh() override { FLog.emplace_back(FList.Items().size(), FList.Items().capacity()); }
    bool Canceled() const override { return false; }

private:
    const TFileListViewCore& FList;
    std::vector<std::pair<std::size_t, std::size_t>>& FLog;
};

} // namespace

// A walk adds its entries one by one, and the progress window's refresh
// lets the events through. The array of entries (and of records) that is
// full is grown with the window refreshed once per step of its new block
// made ready, not in one piece without a refresh: a growth from a full
// array of N entries sees N * (entry bytes) / GrowthStepBytes refreshes
// before the next entry comes. The entries come out as without a window.
TEST(FileListViewCore, AFullArrayGrowsInStepsWithTheWindowRefreshedBetween)
{
    TTempFolder temp;
    const std::string root = temp.File("walk");
    for (int d = 0; d < 3; ++d) {
        fs::create_directories(root + "/d" + std::to_string(d));
        for (int f = 0; f < 100; ++f)
            WriteBytes(root + "/d" + std::to_string(d) + "/f" + std::to_string(f) + (f % 3 == 0 ? ".mp3" : ".txt"),
                       "x");
    }
    constexpr std::size_t kStepEntries = 8;
    std::vector<std::pair<std::size_t, std::size_t>> log;
    TCoreTestList list;
    list.GrowthStepBytes = kStepEntries * sizeof(TFileListViewItem);
    list.SearchProgressFactory = [&] { return std::make_unique<TGrowthWatch>(list, log); };
    list.AddFolder(root);
    ASSERT_EQ(list.GetItemCount(), 300);

    std::size_t growths = 0;
    for (std::size_t i = 1; i < log.size(); ++i) {
        const auto [count, room] = log[i - 1];
        if (log[i].second == room || count != room || room <= kStepEntries)
            continue;
        ++growths;
        std::size_t refreshes = 0;
        for (const auto& seen : log)
            refreshes += seen.first == count && seen.second == room;
        // One by the walk for the entry that filled the array, then the steps.
        EXPECT_GE(refreshes, 1 + room / kStepEntries) << room;
    }
    EXPECT_GE(growths, 4u);

    TCoreTestList quiet;
    quiet.ShowFileSearchProgressDialog = false;
    quiet.AddFolder(root);
    EXPECT_EQ(Paths(list), Paths(quiet));
    ASSERT_EQ(list.AudioInfos.size(), quiet.AudioInfos.size());
    ASSERT_EQ(list.TextInfos.size(), quiet.TextInfos.size());
    for (std::size_t i = 0; i < list.Items().size(); ++i) {
        const TFileListViewItem& item = list.Items()[i];
        EXPECT_EQ(item.AudioInfoIndex, quiet.Items()[i].AudioInfoIndex);
        if (item.AudioInfoIndex >= 0) {
            EXPECT_EQ(list.AudioInfos[static_cast<std::size_t>(item.AudioInfoIndex)].FilePath, item.FilePath);
        }
        ASSERT_GE(item.TextInfoIndex, 0);
        EXPECT_EQ(list.TextInfos[static_cast<std::size_t>(item.TextInfoIndex)].FilePath, item.FilePath);
    }
    EXPECT_EQ(list.RecentlyAdded, quiet.RecentlyAdded);
}

namespace {

// A progress window that runs AOnRefresh at each refresh, as events let
// through by it may change the list.
class TEventsAtRefresh : public TFileSearchProgress {
public:
    explicit TEventsAtRefresh(std::function<void()> AOnRefresh, const bool* ACanceled = nullptr)
        : FOnRefresh(std::move(AOnRefresh)), FCanceled(ACanceled)
    {
    }
    void Start(const std::string&, const std::string&, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string&) override {}
    void ShowFound(const std::string&, std::int32_t, std::int32_t) override {}
    void ShowFolder(const std::string&, std::int32_t, std::int32_t) override {}
    void Refresh() override { FOnRefresh(); }
    bool Canceled() const override { return FCanceled && *FCanceled; }

private:
    std::function<void()> FOnRefresh;
    const bool* FCanceled;
};

} // namespace

// Paths another start of the program passes on are added while the progress
// window lets events through, also while a full array grows in steps. An
// entry the walk found is then added as if the paths had come between two
// entries: not a second time (duplicates refused), linked to its own
// records, and reported added once, under its own index.
TEST(FileListViewCore, AnAddDuringAGrowthStepIsAnAddBetweenTwoEntries)
{
    TTempFolder temp;
    const std::string root = temp.File("walk");
    fs::create_directories(root);
    TStrArray all;
    for (int f = 0; f < 200; ++f) {
        all.push_back(root + "/f" + std::to_string(1000 + f) + ".txt");
        WriteBytes(all.back(), "x");
    }
    TCoreTestList list;
    list.AllowDublicates = false;
    list.GrowthStepBytes = 4 * sizeof(TFileListViewItem);
    TIntArray reported;
    list.OnAddingDone = [&](TFileListViewCore&, const TIntArray& AAdded) {
        reported.insert(reported.end(), AAdded.begin(), AAdded.end());
    };
    int added = 0;
    std::pair<std::size_t, std::size_t> last;
    list.SearchProgressFactory = [&] {
        return std::make_unique<TEventsAtRefresh>([&] {
            const std::pair state(list.Items().size(), list.Items().capacity());
            // The walk's refresh after the entry that filled the array comes
            // first; a second one with the array still full is a growth step.
            if (state.first == state.second && state.first > 8 && state == last && added == 0) {
                ++added;
                list.AddPaths(all, true);
            }
            last = state;
        });
    };
    list.AddFolder(root);
    ASSERT_EQ(added, 1);

    EXPECT_EQ(list.GetItemCount(), 200);
    TStrArray paths = Paths(list);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, all);
    for (const TFileListViewItem& item : list.Items()) {
        ASSERT_GE(item.TextInfoIndex, 0);
        EXPECT_EQ(list.TextInfos[static_cast<std::size_t>(item.TextInfoIndex)].FilePath, item.FilePath);
        ASSERT_GE(item.VolumeInfoIndex, 0);
        EXPECT_EQ(list.VolumeInfos[static_cast<std::size_t>(item.VolumeInfoIndex)].FilePath, item.FilePath);
    }
    std::sort(reported.begin(), reported.end());
    TIntArray every(static_cast<std::size_t>(list.GetItemCount()));
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(reported, every);
}

// An emptied list gives back the blocks of its entries and records: after
// Remove All, after removing its last entries, and after Remove All and
// Cancel from the events of a growth step (whose larger block then goes too;
// only the entry whose path was being tested is added).
TEST(FileListViewCore, AnEmptiedListHoldsNoBlocksOfEntriesOrRecords)
{
    TTempFolder temp;
    const std::string root = temp.File("walk");
    fs::create_directories(root);
    for (int f = 0; f < 300; ++f)
        WriteBytes(root + "/f" + std::to_string(1000 + f) + ".txt", "x");
    for (const char* way : {"remove all", "remove the last", "remove all in a growth step"}) {
        SCOPED_TRACE(way);
        TCoreTestList list;
        list.GrowthStepBytes = 4 * sizeof(TFileListViewItem);
        const bool inGrowth = std::string(way) == "remove all in a growth step";
        bool canceled = false;
        std::size_t largest = 0;
        std::pair<std::size_t, std::size_t> last;
        if (inGrowth) {
            list.SearchProgressFactory = [&] {
                return std::make_unique<TEventsAtRefresh>(
                    [&] {
                        const std::pair state(list.Items().size(), list.Items().capacity());
                        largest = std::max(largest, state.second);
                        // A second refresh with the array full is a growth step.
                        if (state.first == state.second && state.first > 64 && state == last && !canceled) {
                            list.RemoveAll();
                            canceled = true;
                        }
                        last = state;
                    },
                    &canceled);
            };
        }
        list.AddFolder(root);
        if (std::string(way) == "remove all") {
            ASSERT_EQ(list.GetItemCount(), 300);
            list.RemoveAll();
        } else if (std::string(way) == "remove the last") {
            list.RemoveFilesOrFolders(true, true);
        } else {
            ASSERT_TRUE(canceled);
            EXPECT_LE(list.GetItemCount(), 1);
        }
        const std::size_t held = inGrowth ? 1 : 0;
        EXPECT_LE(list.Items().capacity(), held);
        EXPECT_LE(list.TextInfos.capacity(), held);
        EXPECT_LE(list.AttributeInfos.capacity(), held);
        EXPECT_LE(list.VolumeInfos.capacity(), held);
        EXPECT_LE(list.RecentlyAdded.capacity(), held);
        if (inGrowth) {
            EXPECT_GT(largest, 64u);
        }
    }
}

namespace {

// A progress window whose Cancel is pressed at its third refresh; it counts
// the windows made.
class TCancelAtRefresh : public TFileSearchProgress {
public:
    explicit TCancelAtRefresh(int* AMade) { ++*AMade; }
    void Start(const std::string&, const std::string&, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string&) override {}
    void ShowFound(const std::string&, std::int32_t, std::int32_t) override {}
    void ShowFolder(const std::string&, std::int32_t, std::int32_t) override {}
    void Refresh() override { ++Refreshes; }
    bool Canceled() const override { return Refreshes >= 3; }
    int Refreshes = 0;
};

// A 1 GiB file with a UTF-16 LE mark: 8 MiB of "a", then zeros (U+0000,
// binary). A test that is not stopped reads past the "a"s.
void WriteLargeMarkedText(const std::string& APath)
{
    std::string block;
    for (int i = 0; i < (1 << 19); ++i)
        block += std::string("a\0", 2);
    {
        std::ofstream out(APath, std::ios::binary);
        out.write("\xFF\xFE", 2);
        for (int i = 0; i < 8; ++i)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    std::filesystem::resize_file(APath, std::uintmax_t(1) << 30);
}

} // namespace

// With only text files taken, the text test of a large file runs in pieces
// and lets the progress window refresh between them, so its Cancel ends the
// test and the adding within a piece, in bounded memory: in a folder search
// (the search's window), and for files added by their paths (a window of
// the test's own; the files after it are not added either).
TEST(FileListViewCore, CancelReachesTheTextTestOfALargeFile)
{
    TTempFolder dir;
    TTempFolder other;
    const std::string big = dir.File("big.txt");
    WriteLargeMarkedText(big);
    const std::string small = other.File("small.txt");
    std::ofstream(small) << "text\n";
    const std::vector<std::pair<const char*, std::function<void(TFileListViewCore&)>>> ways = {
        {"folder search", [&](TFileListViewCore& AList) { AList.AddFolder(dir.Path()); }},
        {"dropped files", [&](TFileListViewCore& AList) { AList.AddDroppedFiles({big, small}, true); }},
        {"one file", [&](TFileListViewCore& AList) { AList.AddFile(big, true); }},
    };
    for (const auto& [name, add] : ways) {
        SCOPED_TRACE(name);
        const TPeakGrowth growth = MeasurePeakGrowthInChild(
            [&] {
                TReadBytes reads;
                TCoreTestList list;
                list.AddOnlyTextFiles = true;
                list.ApplyFilterForSingleFiles = true;
                int made = 0;
                list.SearchProgressFactory = [&made] { return std::make_unique<TCancelAtRefresh>(&made); };
                add(list);
                return list.GetItemCount() == 0 && made == 1 && reads.Bytes() < (std::uint64_t(8) << 20);
            },
            256LL << 20);
        EXPECT_TRUE(growth.Completed);
        EXPECT_LT(growth.Bytes, 64LL << 20);
    }
}

TEST(FileListViewCore, ErrorsInAFolderSearchFreeTheProgressWindow)
{
    TTree tree;
    TStrArray log;
    class TThrowingProgress : public TFileSearchProgress {
    public:
        TStrArray* Log;
        explicit TThrowingProgress(TStrArray* ALog) : Log(ALog) {}
        void Start(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&, const std::string&, const std::string&) override {}
        void ShowFound(const std::string&, std::int32_t, std::int32_t) override
        {
            throw std::runtime_error("window failed");
        }
        void ShowFolder(const std::string&, std::int32_t, std::int32_t) override {}
        void Refresh() override {}
        bool Canceled() const override { return false; }
        ~TThrowingProgress() override { Log->push_back("freed"); }
    };
    TCoreTestList list;
    list.SearchProgressFactory = [&] { return std::make_unique<TThrowingProgress>(&log); };
    int addingDone = 0;
    list.OnAddingDone = [&](TFileListViewCore&, const TIntArray&) { ++addingDone; };
    EXPECT_THROW(list.AddFolder(tree.Root), std::runtime_error);
    EXPECT_EQ(log, TStrArray{"freed"});
    EXPECT_FALSE(list.FolderSearchRunning());
    EXPECT_EQ(list.Begins, list.Ends);
    EXPECT_EQ(addingDone, 1);
    EXPECT_EQ(list.GetItemCount(), 1); // the entry found before the error stays
}

TEST(FileListViewCore, HandlersCannotLeaveHalfEntries)
{
    TTree tree;
    TCoreTestList list;
    list.AllowDublicates = false;
    list.CustomStrColumnCount = 1;
    // A handler that adds a file itself, then writes its results.
    bool nested = false;
    list.OnFetchCustomColumnContent = [&](TFileListViewCore& ASender, std::int32_t, const std::string&,
                                          std::int32_t& AID, TStrArray& AStr, TInt64Array&) {
        if (!nested) {
            nested = true;
            ASender.AddFile(tree.Root + "/b.mp3", false);
        }
        AID = 42;
        AStr[0] = "custom";
    };
    list.AddFile(tree.Root + "/a.txt", true);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.Items()[1].FilePath, tree.Root + "/a.txt");
    EXPECT_EQ(list.Items()[1].ID, 42);
    EXPECT_EQ(list.Items()[1].CustomStrColumns, TStrArray{"custom"});

    // A handler that throws leaves no entry behind, so a later add is no duplicate.
    TCoreTestList failing;
    failing.AllowDublicates = false;
    failing.CustomIntColumnCount = 1;
    bool fail = true;
    failing.OnFetchCustomColumnContent = [&](TFileListViewCore&, std::int32_t, const std::string&, std::int32_t&,
                                             TStrArray&, TInt64Array&) {
        if (fail)
            throw std::runtime_error("no");
    };
    EXPECT_THROW(failing.AddFile(tree.Root + "/a.txt", true), std::runtime_error);
    EXPECT_EQ(failing.GetItemCount(), 0);
    fail = false;
    failing.AddFile(tree.Root + "/a.txt", true);
    EXPECT_EQ(failing.GetItemCount(), 1);
}

TEST(FileListViewCore, NameFilterSeesAFolderNameWithATrailingSlash)
{
    TTempFolder temp;
    fs::create_directories(temp.File("abc"));
    fs::create_directories(temp.File("xyz"));
    TCoreTestList list;
    list.AddFolders = true;
    list.AddFilesFromFolders = false;
    list.ApplyFilterForSingleFiles = true;
    list.FileNameFilter().SetFilter("abc", false, true);
    list.AddPaths({temp.File("abc/"), temp.File("abc"), temp.File("xyz/")}, true);
    EXPECT_EQ(Paths(list), (TStrArray{temp.File("abc/"), temp.File("abc")}));
    // The follow-up after a filter change judges them as adding did.
    EXPECT_TRUE(list.PassesFilters(0));
    EXPECT_TRUE(list.PassesFilters(1));
    EXPECT_FALSE(list.HasFilteredOutItems());
}

// Folders first, whatever the order of the arguments, inside one update
// block, and the run ends with EndAdding only with a refresh. Two empty lists
// are no run at all: no update block, no refresh, no OnAddingDone.
TEST(FileListViewCore, AddFilesAndFoldersAddsFoldersFirst)
{
    TTree tree;
    TCoreTestList list;
    list.AddFolders = true;
    list.AddFilesFromFolders = false;
    int addingDone = 0;
    TIntArray added;
    list.OnAddingDone = [&](TFileListViewCore&, const TIntArray& AAdded) {
        ++addingDone;
        added = AAdded;
    };
    for (const bool refresh : {true, false})
        list.AddFilesAndFolders({}, {}, refresh);
    EXPECT_EQ(addingDone, 0);
    EXPECT_EQ(list.RowCountChanges, 0);
    EXPECT_EQ(list.Begins, 0);

    list.AddFilesAndFolders({tree.Root + "/b.mp3", tree.Root + "/a.txt"}, {tree.Root + "/sub", tree.Root}, true);
    EXPECT_EQ(Paths(list), (TStrArray{tree.Root + "/sub", tree.Root, tree.Root + "/b.mp3", tree.Root + "/a.txt"}));
    EXPECT_EQ(list.Begins, 1);
    EXPECT_EQ(list.Ends, 1);
    EXPECT_EQ(addingDone, 1);
    EXPECT_EQ(added, (TIntArray{0, 1, 2, 3}));
    EXPECT_EQ(list.LastRowCount, 4);

    // Without a refresh the entries are appended and the run stays open.
    list.AddFilesAndFolders({tree.Root + "/sub/c.txt"}, {}, false);
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(addingDone, 1);
    EXPECT_EQ(list.LastRowCount, 4);
}

// With neither files nor folders to add, a folder search does nothing: no
// progress window, no update block, no entries, no refresh, no OnAddingDone.
TEST(FileListViewCore, AddFolderContentsWithNothingToAddDoesNothing)
{
    TTree tree;
    TStrArray log;
    TCoreTestList list;
    list.AddFiles = false;
    list.AddFolders = false;
    int progressWindows = 0;
    list.SearchProgressFactory = [&] {
        ++progressWindows;
        return std::make_unique<TFakeProgress>(&log, 100);
    };
    int addingDone = 0;
    list.OnAddingDone = [&](TFileListViewCore&, const TIntArray&) { ++addingDone; };
    list.AddFolderContents(tree.Root, true, true);
    list.AddFolder(tree.Root);
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(progressWindows, 0);
    EXPECT_EQ(list.Begins, 0);
    EXPECT_EQ(list.RowCountChanges, 0);
    EXPECT_EQ(addingDone, 0);
    EXPECT_FALSE(list.FolderSearchRunning());
}

// Entries, records, the duplicate index and both column lists go; the
// column descriptions stay, and the rows are refreshed.
TEST(FileListViewCore, ClearItemsAndColumns)
{
    TTree tree;
    TCoreTestList list;
    list.AllowDublicates = false;
    list.ReadOutAudioInfo = true;
    list.AddFolder(tree.Root);
    ASSERT_EQ(list.GetItemCount(), 4);
    ASSERT_FALSE(list.AudioInfos.empty());
    ASSERT_FALSE(list.TextInfos.empty());
    const int refreshes = list.RowCountChanges;

    list.ClearItemsAndColumns();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(list.ShownColumns.empty());
    EXPECT_TRUE(list.ColumnOrder.empty());
    EXPECT_TRUE(list.GetHeaderCaptions().empty());
    EXPECT_TRUE(list.AudioInfos.empty());
    EXPECT_TRUE(list.TextInfos.empty());
    EXPECT_TRUE(list.FolderInfos.empty());
    EXPECT_EQ(list.ColumnInfos().size(), 69u);
    EXPECT_EQ(list.RowCountChanges, refreshes + 1);
    EXPECT_EQ(list.LastRowCount, 0);
    // The paths are no duplicates any more.
    EXPECT_FALSE(list.IsDuplicate(tree.Root + "/a.txt"));
    list.AddFile(tree.Root + "/a.txt", true);
    EXPECT_EQ(list.GetItemCount(), 1);
}

namespace {

// Counts the file lookups per path while it lives.
class TLookupCounter {
public:
    TLookupCounter()
    {
        SetPlatformFileInfoHookForTest([this](const std::string& APath) { ++Counts[APath]; });
    }
    ~TLookupCounter() { SetPlatformFileInfoHookForTest(nullptr); }
    TLookupCounter(const TLookupCounter&) = delete;
    TLookupCounter& operator=(const TLookupCounter&) = delete;

    int Total() const
    {
        int total = 0;
        for (const auto& [path, count] : Counts)
            total += count;
        return total;
    }
    std::map<std::string, int> Counts;
};

// A progress window that presses Cancel at its AFirstCanceled-th refresh.
class TCancelingProgress : public TFileSearchProgress {
public:
    explicit TCancelingProgress(int AFirstCanceled) : FFirstCanceled(AFirstCanceled) {}
    void Start(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
               const std::string&, const std::string&) override
    {
    }
    void ShowFound(const std::string&, std::int32_t, std::int32_t) override {}
    void ShowFolder(const std::string&, std::int32_t, std::int32_t) override {}
    void Refresh() override { ++Refreshes; }
    bool Canceled() const override { return Refreshes >= FFirstCanceled; }
    int Refreshes = 0;

private:
    int FFirstCanceled;
};

} // namespace

// A folder chain 5,000 deep with a file every 1,000 levels: the three whose
// full path passes PATH_MAX were left out without a word.
TEST(FileListViewCore, AddsEveryFileOfAFolderChainDeeperThanAPathCanName)
{
    const TDeepTree tree(5000, "d", {0, 1000, 2000, 3000, 4000, 5000});
    ASSERT_TRUE(tree.Made);
    TCoreTestList list;
    list.AddFolder(tree.Top());
    TStrArray paths = Paths(list);
    std::sort(paths.begin(), paths.end());
    TStrArray expected = tree.Files;
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(paths == expected) << paths.size() << " of " << expected.size() << " files listed";
    ASSERT_EQ(list.GetItemCount(), 6);
    for (const auto& item : list.Items())
        EXPECT_EQ(item.Size, 5) << item.FilePath.size();
}

// A sparse path list of a GiB inside an added folder was read whole (2 GB
// at the peak): it is read in pieces and its one overlong line passed over.
TEST(FileListViewCore, SparsePathListOfAGibibyteInAnAddedFolderStaysSmall)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
#endif
    TTree tree;
    const std::string list = tree.Root + "/sparse.filelist";
    WriteBytes(list, "");
    ASSERT_EQ(::truncate(list.c_str(), 1LL << 30), 0);
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&] {
            TCoreTestList entries;
            entries.AddFolder(tree.Root);
            TStrArray paths = Paths(entries);
            std::sort(paths.begin(), paths.end());
            return paths == TStrArray{tree.Root + "/a.txt", tree.Root + "/b.mp3", tree.Root + "/sparse.filelist",
                                      tree.Root + "/sub/c.txt", tree.Root + "/sub/d.png"};
        },
        512LL << 20);
    ASSERT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, 64LL << 20);
}

// Cancel in the progress window ends the reading of a path list at once:
// imported by the user, or found in an added folder, a list of two million
// lines was read to its end with no window and no Cancel.
TEST(FileListViewCore, CancelEndsTheReadingOfAPathList)
{
    TTree tree;
    const std::string list = tree.Temp.File("many.filelist");
    std::string lines;
    for (int i = 0; i < 2'000'000; ++i)
        lines += "/nowhere/x\n";
    WriteBytes(list, lines);
    WriteBytes(tree.Root + "/many.filelist", lines);
    const std::vector<std::pair<const char*, std::function<void(TFileListViewCore&)>>> ways = {
        {"imported", [&](TFileListViewCore& AList) { AList.ImportFileList(list, true); }},
        {"imported with others", [&](TFileListViewCore& AList) { AList.ImportFileLists({list, list}, true); }},
        {"found in an added folder", [&](TFileListViewCore& AList) { AList.AddFolder(tree.Root); }},
    };
    for (const auto& [way, add] : ways) {
        SCOPED_TRACE(way);
        TCoreTestList entries;
        entries.SearchProgressFactory = [] { return std::make_unique<TCancelingProgress>(1000); };
        TLookupCounter lookups;
        add(entries);
        EXPECT_LT(lookups.Counts["/nowhere/x"], 2000);
        EXPECT_LE(entries.GetItemCount(), 3);
    }
}

// Each line of a path list is looked up once: again after trimming only
// when trimming took something away, and not again when it is added.
TEST(FileListViewCore, EachLineOfAPathListIsLookedUpOnce)
{
    TTree tree;
    const std::string a = tree.Root + "/a.txt";
    const std::string list = tree.Temp.File("lines.filelist");
    WriteBytes(list, "x\n\n   \n" + a + "\n  " + tree.Root + "/b.mp3\t\n" + tree.Root + "/nope.txt \n");
    TCoreTestList entries;
    TLookupCounter lookups;
    ASSERT_TRUE(entries.ImportFileList(list, false));
    EXPECT_EQ(Paths(entries), (TStrArray{a, tree.Root + "/b.mp3"}));
    const std::map<std::string, int> expected = {
        {list, 1},                           // does the list exist
        {"x", 1},                            // trimming changes nothing
        {"   ", 1},                          // trims to nothing
        {a, 1},                              // found, then added without a second lookup
        {"  " + tree.Root + "/b.mp3\t", 1},  // as written, then trimmed
        {tree.Root + "/b.mp3", 1},
        {tree.Root + "/nope.txt ", 1},
        {tree.Root + "/nope.txt", 1},
    };
    EXPECT_EQ(lookups.Counts, expected);
}

// A sparse list of a GiB without a line break, in an added folder: Cancel
// ends its reading within the next MiB, where the whole GiB was read.
TEST(FileListViewCore, CancelStopsReadingASparseGibibyteList)
{
    TTree tree;
    const std::string list = tree.Root + "/sparse.filelist";
    WriteBytes(list, "");
    ASSERT_EQ(::truncate(list.c_str(), 1LL << 30), 0);
    std::int64_t bytesRead = 0;
    TPlatformReadCalls calls;
    calls.Read = [&bytesRead](int AHandle, void* AData, std::size_t ACount) {
        const ssize_t n = ::read(AHandle, AData, ACount);
        if (n > 0)
            bytesRead += n;
        return n;
    };
    SetPlatformReadCallsForTest(calls);
    TCoreTestList entries;
    entries.SearchProgressFactory = [] { return std::make_unique<TCancelingProgress>(20); };
    entries.AddFolder(tree.Root);
    ResetPlatformReadCallsForTest();
    EXPECT_LT(bytesRead, 64LL << 20);
    EXPECT_LT(entries.GetItemCount(), 5);
}

// Duplicates refused: a line repeated a million times, or naming an entry
// the list already holds, was kept with its lookup until the adding refused
// it (about 200 bytes a line, 2 GB for ten million). It is dropped as it is
// read: only the one entry remains of it.
TEST(FileListViewCore, RepeatedLinesOfAPathListStaySmall)
{
    TTree tree;
    const std::string a = tree.Root + "/a.txt";
    const std::string list = tree.Temp.File("repeats.filelist");
    {
        std::ofstream out(list, std::ios::binary);
        for (int i = 0; i < 1'000'000; ++i)
            out << a << "\r\n";
    }
    const std::vector<std::pair<const char*, bool>> ways = {{"repeats of one line", false},
                                                            {"lines naming an entry already listed", true}};
    for (const auto& [way, listedBefore] : ways) {
        SCOPED_TRACE(way);
        const TPeakGrowth growth = MeasurePeakGrowthInChild(
            [&, listedBefore = listedBefore] {
                TCoreTestList entries;
                entries.AllowDublicates = false;
                if (listedBefore)
                    entries.AddFile(a, false);
                return entries.ImportFileList(list, true) && Paths(entries) == TStrArray{a};
            },
            512LL << 20);
        ASSERT_TRUE(growth.Completed);
        EXPECT_LT(growth.Bytes, 32LL << 20);
    }
}

// A repeated line is looked up only the first time, and a line naming an
// entry already listed not at all; a line naming no file is not remembered,
// so it is looked up each time.
TEST(FileListViewCore, RepeatedLinesOfAPathListAreLookedUpOnce)
{
    TTree tree;
    const std::string a = tree.Root + "/a.txt";
    const std::string b = tree.Root + "/b.mp3";
    const std::string c = tree.Root + "/sub/c.txt";
    const std::string nope = tree.Root + "/nope.txt";
    const std::string list = tree.Temp.File("lines.filelist");
    WriteBytes(list, a + "\n" + b + "\n" + a + "\n  " + a + "\t\n" + c + "\n" + nope + "\n" + c + "\n" + nope +
                         "\n" + b + "\n");
    TCoreTestList entries;
    entries.AllowDublicates = false;
    entries.AddFile(c, false);
    TLookupCounter lookups;
    ASSERT_TRUE(entries.ImportFileList(list, false));
    EXPECT_EQ(Paths(entries), (TStrArray{c, a, b}));
    const std::map<std::string, int> expected = {
        {list, 1},
        {a, 1},
        {b, 1},
        {"  " + a + "\t", 1}, // as written; trimmed it is a repeat
        {nope, 2},
    };
    EXPECT_EQ(lookups.Counts, expected);
}

// Repeats dropped while reading leave the entries as the adding made them:
// in order, with nested lists read where they are first named, a list named
// again not read again, and a list naming itself listed once. With
// duplicates allowed every line is an entry, as before.
TEST(FileListViewCore, RepeatedLinesOfAPathListKeepTheEntriesAndTheirOrder)
{
    TTree tree;
    const std::string a = tree.Root + "/a.txt";
    const std::string b = tree.Root + "/b.mp3";
    const std::string c = tree.Root + "/sub/c.txt";
    const std::string d = tree.Root + "/sub/d.png";
    const std::string outer = tree.Temp.File("outer.filelist");
    const std::string inner = tree.Temp.File("inner.filelist");
    WriteBytes(inner, b + "\n" + a + "\n" + c + "\n" + b + "\n");
    WriteBytes(outer, a + "\n" + inner + "\n" + a + "\n" + inner + "\n  " + b + "\n" + outer + "\n" + outer + "\n" +
                          d + "\n" + a + "\n");
    struct TCase {
        const char* Name;
        bool AllowDuplicates;
        std::int32_t FileLimit;
        TStrArray Expected;
    };
    const std::vector<TCase> cases = {
        {"refused", false, 0, {a, b, c, inner, outer, d}},
        {"refused, limit of 3", false, 3, {a, b, c}},
        {"allowed",
         true,
         0,
         {a, b, a, c, b, inner, a, b, a, c, b, inner, b, outer, outer, d, a}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        TCoreTestList entries;
        entries.AllowDublicates = test.AllowDuplicates;
        entries.FileLimit = test.FileLimit;
        ASSERT_TRUE(entries.ImportFileList(outer, true));
        EXPECT_EQ(Paths(entries), test.Expected);
    }
}

// A line equal to a listed entry that is no file (a folder, or a file gone
// since it was listed) is looked up like any other: when it names no file,
// its trimmed form may name one that is not listed, and that one is added.
TEST(FileListViewCore, APathListLineNamingAListedNonFileStillNamesItsTrimmedFile)
{
    TTree tree;
    const std::string file = tree.Root + "/e";
    WriteBytes(file, "e");
    struct TCase {
        const char* Name;
        std::string Listed;
        bool IsFolder;
    };
    const std::vector<TCase> cases = {
        {"a listed folder with a blank at its end", file + " ", true},
        {"a listed file removed since, with a tab at its end", file + "\t", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string list = tree.Temp.File("trimmed.filelist");
        WriteBytes(list, test.Listed + "\r\n");
        if (test.IsFolder)
            fs::create_directory(test.Listed);
        else
            WriteBytes(test.Listed, "gone");
        TCoreTestList entries;
        entries.AllowDublicates = false;
        entries.AddFolders = true;
        entries.AddFilesFromFolders = false;
        entries.AddFile(test.Listed, false);
        ASSERT_EQ(Paths(entries), TStrArray{test.Listed});
        if (!test.IsFolder)
            fs::remove(test.Listed);
        ASSERT_TRUE(entries.ImportFileList(list, false));
        EXPECT_EQ(Paths(entries), (TStrArray{test.Listed, file}));
        fs::remove_all(test.Listed);
    }
}
