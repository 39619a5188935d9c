// The finder against find(1): every walk of the fixture tree is compared with
// what GNU find gives for the same rules, run from the test on the same tree.
// find -L follows links like the finder and stops at link loops; hidden
// entries are pruned with -name '.*'; the text test is grep -P on the bytes
// that make a file binary. FIFOs, sockets and dangling links are no entries.
#include "filelist/KelFileFinderObjects.h"
#include "tests/ReadSeamTestSupport.h"

#include "tests/DeepTreeTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& APath, const std::string& AContent)
{
    std::ofstream out(APath, std::ios::binary);
    out << AContent;
}

// The lines find(1) prints for "find [-L] <ARoot> -mindepth 1 -regextype posix-extended <AExpression>".
std::set<std::string> RunFindOn(const std::string& ARoot, const std::string& AExpression, bool AFollowLinks = true)
{
    const std::string command = std::string("LC_ALL=C find ") + (AFollowLinks ? "-L '" : "'") + ARoot +
                                "' -mindepth 1 -regextype posix-extended " + AExpression + " 2>/dev/null";
    std::set<std::string> result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run find";
        return result;
    }
    std::string line;
    int c;
    while ((c = fgetc(pipe)) != EOF) {
        if (c == '\n') {
            result.insert(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    pclose(pipe);
    return result;
}

// The files and folders a finder collected; each must come once.
std::set<std::string> FoundPaths(const TFileFinderObj& AFinder)
{
    std::set<std::string> result(AFinder.FoundFiles.begin(), AFinder.FoundFiles.end());
    result.insert(AFinder.FoundFolders.begin(), AFinder.FoundFolders.end());
    EXPECT_EQ(result.size(), AFinder.FoundFiles.size() + AFinder.FoundFolders.size()) << "an entry came twice";
    return result;
}

// A fresh tree per test:
//   readme.txt  Report-ABC.md  empty.txt  noext  data.bin (NUL bytes)  123.log  42.
//   ünï cödé.txt  .bashrc  .abcrc  fifo  socket  dangling -> nowhere
//   sub/ one.txt two.DOC img.png (binary) .dot.txt link.txt -> ../readme.txt
//   sub/nested/ three.txt 2024.log loop -> ../..
//   .hidden/ inside.txt deep/x.txt
class FinderTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "dorvane-finder-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        const std::string r = Root + "/";
        fs::create_directories(r + "sub/nested");
        fs::create_directories(r + ".hidden/deep");
        WriteFile(r + "readme.txt", "hello\n");
        WriteFile(r + "Report-ABC.md", "# report\r\n\ttabs and form feed \f are text\n");
        WriteFile(r + "empty.txt", "");
        WriteFile(r + "noext", "plain\n");
        WriteFile(r + "data.bin", std::string("ab\0cd", 5));
        WriteFile(r + "123.log", "1\n");
        WriteFile(r + "42.", "x");
        WriteFile(r + "\xc3\xbcn\xc3\xaf c\xc3\xb6" "d\xc3\xa9.txt", "unicode\n");
        WriteFile(r + ".bashrc", "export A=1\n");
        WriteFile(r + ".abcrc", "x\n");
        WriteFile(r + "sub/one.txt", "one\n");
        WriteFile(r + "sub/two.DOC", "two\n");
        WriteFile(r + "sub/img.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        WriteFile(r + "sub/.dot.txt", "dot\n");
        WriteFile(r + "sub/nested/three.txt", std::string(70000, 'x') + "\x01"); // binary after the first chunk
        WriteFile(r + "sub/nested/2024.log", "log\n");
        WriteFile(r + ".hidden/inside.txt", "in\n");
        WriteFile(r + ".hidden/deep/x.txt", "x\n");
        fs::create_symlink("../readme.txt", r + "sub/link.txt");
        fs::create_symlink("../..", r + "sub/nested/loop");
        fs::create_symlink("nowhere", r + "dangling");
        ASSERT_EQ(mkfifo((r + "fifo").c_str(), 0644), 0);
        MakeSocket(r + "socket");
    }

    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }

    static void MakeSocket(const std::string& APath)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(APath.size(), sizeof addr.sun_path);
        APath.copy(addr.sun_path, APath.size());
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }

    // find(1) on the fixture; AExpression follows "find -L <root> -mindepth 1 -regextype posix-extended".
    std::set<std::string> RunFind(const std::string& AExpression) const { return RunFindOn(Root, AExpression); }

    static std::set<std::string> Found(const TFileFinderObj& AFinder) { return FoundPaths(AFinder); }

    std::string Root;
};

// Prunes hidden entries before anything else sees them.
const std::string kNoHidden = R"(-name '.*' -prune -o )";
// The bytes that make a file binary: below 32 except TAB LF VT FF CR, 21 and 26.
const std::string kTextOnly = R"(! -exec grep -qaP '[\x00-\x08\x0E-\x14\x16-\x19\x1B-\x1F]' {} \; )";

} // namespace

TEST_F(FinderTree, MatchesFindForEveryFilterCombination)
{
    struct Case {
        const char* What;
        std::function<void(TFileFinderObj&)> Setup;
        std::string FindExpression;
    };
    const std::vector<Case> cases = {
        {"files, recursive", [](TFileFinderObj&) {}, kNoHidden + "-type f -print"},
        {"files with hidden", [](TFileFinderObj& f) { f.IncludeHidden = true; }, "-type f -print"},
        {"files and folders",
         [](TFileFinderObj& f) { f.SearchFolders = true; },
         kNoHidden + "\\( -type f -o -type d \\) -print"},
        {"folders only with hidden",
         [](TFileFinderObj& f) {
             f.SearchFiles = false;
             f.SearchFolders = true;
             f.IncludeHidden = true;
         },
         "-type d -print"},
        {"top folder only",
         [](TFileFinderObj& f) {
             f.SearchSubFolders = false;
             f.SearchFolders = true;
         },
         "-maxdepth 1 " + kNoHidden + "\\( -type f -o -type d \\) -print"},
        {"extension filter",
         [](TFileFinderObj& f) { f.ExtensionFilter.SetExtensions("txt,doc"); },
         kNoHidden + "-type f \\( -iname '*.txt' -o -iname '*.doc' \\) -print"},
        {"text files only", [](TFileFinderObj& f) { f.OnlyTextFiles = true; },
         kNoHidden + "-type f " + kTextOnly + "-print"},
        {"name contains abc, any case, with hidden",
         [](TFileFinderObj& f) {
             f.IncludeHidden = true;
             f.NameFilter.SetFilter("abc", false, false);
         },
         R"(-type f -iregex '.*/([^/]*abc[^/]*\.[^./]*|[^/.]*abc[^/.]*|\.[^/.]*abc[^/.]*)' -print)"},
        {"digits-only names, expression without match case",
         [](TFileFinderObj& f) { f.NameFilter.SetFilter("\\d+", true, false); },
         kNoHidden + R"(-type f -regex '.*/[0-9]+(\.[^./]*)?' -print)"},
        {"all filters together with hidden",
         [](TFileFinderObj& f) {
             f.IncludeHidden = true;
             f.SearchFolders = true;
             f.OnlyTextFiles = true;
             f.ExtensionFilter.SetExtensions("txt,png,log");
             f.NameFilter.SetFilter("[a-z]+", true, false);
         },
         R"(\( -type d -print \) -o \( -type f \( -iname '*.txt' -o -iname '*.png' -o -iname '*.log' \) )"
         R"(-regex '.*/[a-zA-Z]+\.[^./]*' )" +
             kTextOnly + "-print \\)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TFileFinderObj finder(Root, true);
        c.Setup(finder);
        ASSERT_TRUE(finder.Find());
        const std::set<std::string> expected = RunFind(c.FindExpression);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Found(finder), expected);
    }
}

// Canceled, set while the text test reads a large file with a mark (here by
// the read itself, as the progress window's Cancel sets it between pieces),
// ends that test within a piece: the file is not taken and the walk ends.
TEST_F(FinderTree, CancelEndsTheTextTestOfALargeFile)
{
    const std::string big = Root + "/sub/big.txt";
    WriteFile(big, "\xEF\xBB\xBF");
    fs::resize_file(big, std::uintmax_t(1) << 30);
    // Behind the mark: text (the zeros of a sparse file would be binary at once).
    {
        std::fstream out(big, std::ios::in | std::ios::out | std::ios::binary);
        const std::string text(3 << 20, 'a');
        out.seekp(3);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    TFileFinderObj finder(Root + "/sub", false);
    finder.OnlyTextFiles = true;
    std::vector<std::string> tested;
    finder.OnTextTest = [&tested](TFileFinderObj&, const std::string& APath) { tested.push_back(APath); };
    std::uint64_t bytes = 0;
    bool found = false;
    {
        TReadBytes reads([&finder](std::uint64_t ABytes) {
            if (ABytes >= (std::uint64_t(2) << 20))
                finder.Canceled = true;
        });
        found = finder.Find();
        bytes = reads.Bytes();
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(finder.Canceled);
    EXPECT_EQ(std::count(finder.FoundFiles.begin(), finder.FoundFiles.end(), big), 0);
    EXPECT_LT(bytes, std::uint64_t(8) << 20);
    EXPECT_GE(std::count(tested.begin(), tested.end(), big), 2);
}

TEST_F(FinderTree, FolderLinkedTwiceIsWalkedOnce)
{
    fs::create_symlink("sub", Root + "/sub-again");
    fs::create_symlink("../../sub", Root + "/.hidden/deep/sub-link");
    TFileFinderObj finder(Root, true);
    finder.IncludeHidden = true;
    ASSERT_TRUE(finder.Find());
    const auto count = std::count_if(finder.FoundFiles.begin(), finder.FoundFiles.end(),
                                     [](const std::string& p) { return p.ends_with("/one.txt"); });
    EXPECT_EQ(count, 1);
}

TEST_F(FinderTree, OrderCountersAndCallbacks)
{
    TFileFinderObj finder(Root + "/", true);
    finder.SearchFolders = true;
    finder.CollectResults = false;
    std::vector<std::string> events;
    std::int32_t lastFilesFound = 0, lastFilesSearched = 0, lastFoldersSearched = 0;
    finder.OnFolderEnter = [&](TFileFinderObj&, const std::string& AFolder, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t) { events.push_back("enter " + AFolder); };
    finder.OnFound = [&](TFileFinderObj&, const std::string& APath, std::int32_t AFilesFound,
                         std::int32_t AFilesSearched, std::int32_t, std::int32_t AFoldersSearched, bool AIsFolder) {
        events.push_back((AIsFolder ? "folder " : "file ") + APath);
        lastFilesFound = AFilesFound;
        lastFilesSearched = AFilesSearched;
        lastFoldersSearched = AFoldersSearched;
    };
    std::int64_t lastTotal = 0;
    finder.OnFoundWithInfo = [&](TFileFinderObj&, const std::string& APath, std::int64_t ASize, TDateTime ADate,
                                 std::int64_t ATotalSize, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                 bool AIsFolder) {
        if (!AIsFolder) {
            EXPECT_EQ(ASize, static_cast<std::int64_t>(fs::file_size(APath))) << APath;
            EXPECT_GT(ADate, 40000.0);
            EXPECT_EQ(ATotalSize, lastTotal + ASize);
            lastTotal = ATotalSize;
        }
    };
    finder.OnFoundWithSearchRec = [&](TFileFinderObj&, const std::string& APath, const TFileFinderSearchRec& ARec,
                                      std::int64_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                      bool AIsFolder) {
        EXPECT_TRUE(APath.ends_with("/" + ARec.Name));
        EXPECT_EQ(ARec.Info.Kind, AIsFolder ? pfkFolder : pfkFile);
        if (AIsFolder)
            EXPECT_EQ(ARec.Info.Size, 0u);
        else
            EXPECT_EQ(ARec.Info.Size, fs::file_size(APath));
    };
    finder.OnEntry = [&](TFileFinderObj&, const std::string& AFolder, const std::string& APath, std::int32_t,
                         std::int32_t, std::int32_t, std::int32_t) {
        EXPECT_EQ(APath.rfind(AFolder, 0), 0u);
        events.push_back("entry " + APath);
    };
    finder.NameFilter.SetFilter("o", false, true); // filters files only, never folders
    ASSERT_TRUE(finder.Find());
    EXPECT_TRUE(finder.FoundFiles.empty()); // CollectResults off

    const auto at = [&](const std::string& AEvent) {
        return std::find(events.begin(), events.end(), AEvent) - events.begin();
    };
    const std::string r = Root + "/";
    EXPECT_EQ(events.front(), "enter " + r);
    EXPECT_LT(at("folder " + r + "sub"), at("enter " + r + "sub/"));
    EXPECT_LT(at("enter " + r + "sub/"), at("file " + r + "sub/one.txt"));
    EXPECT_LT(at("enter " + r + "sub/nested/"), at("entry " + r + "sub"));
    EXPECT_LT(at("file " + r + "sub/two.DOC"), at("entry " + r + "sub"));
    EXPECT_EQ(at("file " + r + "readme.txt"), static_cast<std::ptrdiff_t>(events.size())) << "name filter ignored";
    EXPECT_LT(at("entry " + r + "readme.txt"), static_cast<std::ptrdiff_t>(events.size())) << "OnEntry sees all";
    EXPECT_EQ(at("entry " + r + "fifo"), static_cast<std::ptrdiff_t>(events.size()));
    EXPECT_EQ(at("entry " + r + ".bashrc"), static_cast<std::ptrdiff_t>(events.size()));

    // Visible files: 8 in the top folder, 4 in sub (one of them the link), 2 in nested.
    EXPECT_EQ(lastFilesSearched, 8 + 4 + 2);
    EXPECT_EQ(lastFilesFound, 4); // one, two, noext, Report-ABC
    EXPECT_EQ(lastFoldersSearched, 2);
    EXPECT_EQ(finder.TotalSize, lastTotal);
}

TEST_F(FinderTree, DetailsSortAndRepeatedFind)
{
    fs::create_directories(Root + "/A");
    fs::create_directories(Root + "/B");
    WriteFile(Root + "/A/b.txt", "bb");
    WriteFile(Root + "/B/a.txt", "a");
    struct Case {
        bool ByFolder;
        bool Ascending;
        std::vector<std::string> Order;
    };
    const Case cases[] = {
        {true, true, {"A/b.txt", "B/a.txt"}},
        {false, true, {"B/a.txt", "A/b.txt"}},
        {false, false, {"A/b.txt", "B/a.txt"}},
    };
    for (const auto& c : cases) {
        TFileFinderObj finder(Root, true);
        finder.ExtensionFilter.SetExtensions("txt");
        finder.NameFilter.SetFilter("^[ab]$", true, true);
        finder.SortByName = true;
        finder.SortByFolder = c.ByFolder;
        finder.SortAscending = c.Ascending;
        ASSERT_TRUE(finder.Find());
        std::vector<std::string> expected;
        for (const auto& p : c.Order)
            expected.push_back(Root + "/" + p);
        EXPECT_EQ(finder.FoundFiles, expected) << c.ByFolder << c.Ascending;
        ASSERT_EQ(finder.FoundFileRecs.size(), 2u);
        EXPECT_EQ(finder.FoundFileRecs[0].Path, expected[0]);
    }

    TFileFinderObj finder(Root + "/A", false);
    finder.SortBySize = true;
    ASSERT_TRUE(finder.Find());
    ASSERT_EQ(finder.FoundFileRecs.size(), 1u);
    const TAdvandedFileRec& rec = finder.FoundFileRecs[0];
    EXPECT_EQ(rec.Folder, Root + "/A/");
    EXPECT_EQ(rec.Name, "b");
    EXPECT_EQ(rec.Size, 2);
    ASSERT_TRUE(finder.Find());
    EXPECT_EQ(finder.TotalSize, 4);
    EXPECT_EQ(finder.FoundFiles.size(), 2u);
}

TEST_F(FinderTree, Cancellation)
{
    {
        TFileFinderObj finder(Root, true);
        std::int32_t entered = 0;
        finder.OnFolderEnter = [&](TFileFinderObj& ASender, const std::string&, std::int32_t, std::int32_t,
                                   std::int32_t, std::int32_t) {
            ++entered;
            ASender.Canceled = true;
        };
        EXPECT_TRUE(finder.Find());
        EXPECT_EQ(entered, 1);
        EXPECT_TRUE(finder.FoundFiles.empty());
        EXPECT_TRUE(finder.Canceled);
        finder.OnFolderEnter = nullptr;
        EXPECT_TRUE(finder.Find()); // Find clears the flag
        EXPECT_FALSE(finder.Canceled);
        EXPECT_FALSE(finder.FoundFiles.empty());
    }
    {
        TFileFinderObj finder(Root, true);
        finder.IncludeHidden = true;
        std::int32_t reported = 0, foldersEntered = 0;
        finder.OnFound = [&](TFileFinderObj& ASender, const std::string&, std::int32_t AFilesFound, std::int32_t,
                             std::int32_t, std::int32_t, bool) {
            ++reported;
            if (AFilesFound == 3)
                ASender.Canceled = true;
        };
        finder.OnFolderEnter = [&](TFileFinderObj&, const std::string&, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t) { ++foldersEntered; };
        EXPECT_TRUE(finder.Find());
        EXPECT_EQ(reported, 3);
        EXPECT_EQ(finder.FoundFiles.size(), 3u);
        EXPECT_LE(foldersEntered, 3);
    }
}

TEST_F(FinderTree, StartFolderThatIsNoFolder)
{
    for (const std::string& start : {Root + "/missing", Root + "/readme.txt", Root + "/fifo", std::string()}) {
        TFileFinderObj finder(start, true);
        bool called = false;
        finder.OnFolderEnter = [&](TFileFinderObj&, const std::string&, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t) { called = true; };
        EXPECT_FALSE(finder.Find()) << start;
        EXPECT_FALSE(called);
        EXPECT_TRUE(finder.FoundFiles.empty());
    }
    // A link to a folder is a folder to start from.
    TFileFinderObj finder(Root + "/sub/nested/loop", false);
    EXPECT_TRUE(finder.Find());
    EXPECT_FALSE(finder.FoundFiles.empty());
}

TEST(FileFinder, Defaults)
{
    TFileFinderObj finder;
    EXPECT_TRUE(finder.StartFolder.empty());
    EXPECT_TRUE(finder.SearchSubFolders);
    EXPECT_TRUE(finder.SearchFiles);
    EXPECT_FALSE(finder.SearchFolders);
    EXPECT_TRUE(finder.CollectResults);
    EXPECT_TRUE(finder.StoreDetails);
    EXPECT_TRUE(finder.UpperCaseExtension);
    EXPECT_FALSE(finder.IncludeHidden);
    EXPECT_TRUE(finder.ExtensionFilter.AllowAllExtensions);
    EXPECT_TRUE(finder.NameFilter.AllowAllNames);
    EXPECT_TRUE(finder.NameFilter.FilterStrMatchCase);
    EXPECT_TRUE(finder.SortByFolder);
    EXPECT_TRUE(finder.SortAscending);
    EXPECT_FALSE(finder.SortByName || finder.SortByDate || finder.SortBySize);
    EXPECT_FALSE(finder.Find());
}

namespace {

// Descriptors the process holds open now.
int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace

// A chain of folders 5,000 deep: the files below the depth a full path can
// name (PATH_MAX, 4,096 bytes) were left out without a word. Every file is
// found, the same as find(1) finds, with few folders open at a time.
TEST(FileFinderDeep, FindsEveryFileOfAChainDeeperThanAPathCanName)
{
    const TDeepTree tree(5000, "d", {0, 1000, 2000, 3000, 4000, 5000});
    ASSERT_TRUE(tree.Made);
    ASSERT_GT(tree.Files[3].size(), 4096u); // three of the six lie beyond the limit
    const int openBefore = OpenDescriptors();
    int mostOpen = 0;
    int folders = 0;
    TFileFinderObj finder(tree.Top(), true);
    finder.OnFolderEnter = [&](TFileFinderObj&, const std::string&, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t) {
        if (++folders % 250 == 0)
            mostOpen = std::max(mostOpen, OpenDescriptors() - openBefore);
    };
    ASSERT_TRUE(finder.Find());
    // find -L stops at the limit; find without it walks as deep as the tree.
    const std::set<std::string> expected(tree.Files.begin(), tree.Files.end());
    EXPECT_TRUE(RunFindOn(tree.Top(), "-type f", false) == expected);
    const std::set<std::string> found = FoundPaths(finder);
    EXPECT_TRUE(found == expected) << found.size() << " of " << expected.size() << " files found";
    EXPECT_EQ(folders, 5001);
    EXPECT_LE(mostOpen, 40);
}

// Past the folders the walk keeps open it comes back up long chains to
// folders it has still to enter, also where links led into chains, so
// that ".." leads elsewhere: every entry is found once, as find -L finds it.
TEST(FileFinderDeep, ComesBackUpLongChainsAlsoBehindLinks)
{
    const TTempFolder temp;
    const std::string root = temp.Path() + "tree";
    // walk/a/n/n/... and walk/link<i> -> target<i>/n/n/..., each level with
    // a side folder holding a file, entered before or after the chain as
    // the file system lists them.
    const auto chain = [](const std::string& ATop, int ADepth) {
        std::string folder = ATop;
        for (int level = 0; level < ADepth; ++level) {
            fs::create_directories(folder + "/side");
            WriteFile(folder + "/side/f" + std::to_string(level) + ".txt", "x");
            folder += "/n";
        }
        fs::create_directories(folder);
    };
    chain(root + "/walk/a", 100);
    for (int i = 0; i < 5; ++i) {
        chain(root + "/target" + std::to_string(i), 40);
        fs::create_directory_symlink(root + "/target" + std::to_string(i), root + "/walk/link" + std::to_string(i));
    }
    TFileFinderObj finder(root + "/walk", true);
    finder.SearchFolders = true;
    ASSERT_TRUE(finder.Find());
    const std::set<std::string> expected = RunFindOn(root + "/walk", "-print");
    EXPECT_EQ(expected.size(), (1 + 100 * 3) + 5 * (1 + 40 * 3u));
    EXPECT_EQ(FoundPaths(finder), expected);
}
