/*
 * Tests the folder walking and listing functions on a tree built fresh for each test. File counts,
 * folder counts, total size and depth are compared with what find -L prints for the same tree, and
 * also with fixed figures. The fixture makes a unique folder in SetUp and removes it in TearDown,
 * and File and Dir create missing parents. Further tests cover subfolder listing and hidden names,
 * special folders taken from HOME and the XDG settings, volume labels, and a folder chain deeper
 * than PATH_MAX.
 */
#include "foundation/KelFileAndDirFuncs.h"

#include "tests/DeepTreeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <algorithm>

namespace fs = std::filesystem;

namespace {

class TempTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "dorvane-dirs-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs the writable buffer of tmpl; a failed
        // ASSERT here stops the test before it touches FRoot.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        FRoot = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(FRoot, ec);
    }
    void File(const std::string& ARel, std::size_t ASize)
    {
        fs::create_directories(fs::path(FRoot + "/" + ARel).parent_path());
        // The temporary stream is closed at the end of this statement, so the file holds all ASize
        // bytes before the next call.
        std::ofstream(FRoot + "/" + ARel, std::ios::binary) << std::string(ASize, 'x');
    }
    void Dir(const std::string& ARel) { fs::create_directories(FRoot + "/" + ARel); }

    // The lines find(1) prints: the independent count this walk must agree with.
    std::vector<std::int64_t> Find(const std::string& AArgs)
    {
        // -L follows links the way the walk does, -mindepth 1 leaves out the root itself, and
        // stderr is dropped so find's loop warnings do not reach the test output.
        const std::string cmd = "find -L '" + FRoot + "' -mindepth 1 " + AArgs + " 2>/dev/null";
        std::vector<std::int64_t> lines;
        FILE* p = popen(cmd.c_str(), "r");
        EXPECT_NE(p, nullptr);
        char line[4096];
        while (p && fgets(line, sizeof line, p))
            lines.push_back(std::atoll(line));
        if (p)
            pclose(p);
        return lines;
    }
    std::int64_t FindCount(const std::string& AArgs) { return static_cast<std::int64_t>(Find(AArgs).size()); }
    std::int64_t FindSum(const std::string& AArgs)
    {
        std::int64_t sum = 0;
        for (auto v : Find(AArgs))
            sum += v;
        return sum;
    }
    std::int64_t FindMax(const std::string& AArgs)
    {
        std::int64_t m = 0;
        for (auto v : Find(AArgs))
            m = std::max(m, v);
        return m;
    }

    std::string FRoot;
};

TEST_F(TempTree, FolderStatsAgreeWithFind)
{
    File("a.txt", 10);
    File(".hiddenfile", 3);
    File(".hidden/x", 5);
    Dir(".hidden/inner");
    Dir("empty");
    File("sub/b.bin", 100);
    File("sub/deep/c", 7);
    fs::create_directory_symlink("../..", FRoot + "/sub/deep/loop");
    fs::create_symlink(FRoot + "/a.txt", FRoot + "/filelink");
    fs::create_symlink(FRoot + "/gone", FRoot + "/dangling");
    ASSERT_EQ(mkfifo((FRoot + "/sub/fifo").c_str(), 0600), 0);

    // Every output starts at -1, so a value the call never writes cannot pass for a count of 0.
    std::int64_t filesTotal = -1, filesDirect = -1, foldersTotal = -1, foldersDirect = -1, size = -1;
    std::int32_t depth = -1;
    ASSERT_TRUE(GetFolderStats(FRoot, filesTotal, filesDirect, foldersTotal, foldersDirect, size, depth));

    // -prune stops at names starting with a dot, and -o applies the rest only to other entries, so
    // hidden files and folders are left out as they are in the walk.
    const std::string visible = "-name '.*' -prune -o ";
    EXPECT_EQ(filesTotal, FindCount(visible + "-type f -print"));
    EXPECT_EQ(filesDirect, FindCount("-maxdepth 1 " + visible + "-type f -print"));
    EXPECT_EQ(foldersTotal, FindCount(visible + "-type d -print"));
    EXPECT_EQ(foldersDirect, FindCount("-maxdepth 1 " + visible + "-type d -print"));
    EXPECT_EQ(size, FindSum(visible + "-type f -printf '%s\\n'"));
    EXPECT_EQ(depth, FindMax(visible + "-type d -printf '%d\\n'"));
    // The values find gives for this tree, so a broken find cannot hide a fault.
    EXPECT_EQ(filesTotal, 4);
    EXPECT_EQ(filesDirect, 2);
    EXPECT_EQ(foldersTotal, 3);
    EXPECT_EQ(foldersDirect, 2);
    // 127 = a.txt 10 + filelink followed to a.txt 10 + sub/b.bin 100 + sub/deep/c 7; the fifo and
    // the dangling link are no files, and loop points back to an ancestor.
    EXPECT_EQ(size, 127);
    EXPECT_EQ(depth, 2);

    std::int64_t files = 0, folders = 0, total = 0;
    std::int32_t d = 0;
    // From sub the link leads up into the root, which this walk has not seen
    // yet; inside it, sub itself is skipped (find -L counts the same).
    ASSERT_TRUE(CollectFolderStats(FRoot + "/sub", files, folders, d, total));
    // Starting at sub, the files are b.bin, c, and through loop a.txt and filelink, 4 in all with
    // 127 bytes. The folders are deep, loop and empty; empty sits at depth 3 under deep/loop.
    EXPECT_EQ(files, 4);
    EXPECT_EQ(folders, 3);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(total, 127);
}

TEST_F(TempTree, FolderStatsEdgeCases)
{
    std::int64_t ft = -1, fd = -1, dt = -1, dd = -1, size = -1;
    std::int32_t depth = -1;
    ASSERT_TRUE(GetFolderStats(FRoot, ft, fd, dt, dd, size, depth));
    // On an empty root all six outputs must be zero.
    EXPECT_EQ(ft + fd + dt + dd + size + depth, 0);

    File("one/f", 10);
    ASSERT_TRUE(GetFolderStats(FRoot, ft, fd, dt, dd, size, depth));
    EXPECT_EQ(ft, 1);
    EXPECT_EQ(fd, 0);
    EXPECT_EQ(dt, 1);
    EXPECT_EQ(dd, 1);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(depth, 1);

    // A second way into the same folder is walked once.
    fs::create_directory_symlink(FRoot + "/one", FRoot + "/again");
    // The link again leads to one, which is already counted, so the totals stay at one file and
    // one folder.
    ASSERT_TRUE(GetFolderStats(FRoot, ft, fd, dt, dd, size, depth));
    EXPECT_EQ(ft, 1);
    EXPECT_EQ(dt, 1);

    EXPECT_FALSE(GetFolderStats(FRoot + "/missing", ft, fd, dt, dd, size, depth));
    // The previous call left non-zero values, so a zero sum shows that failure also resets the
    // outputs.
    EXPECT_EQ(ft + fd + dt + dd + size + depth, 0);
    EXPECT_FALSE(GetFolderStats(FRoot + "/one/f", ft, fd, dt, dd, size, depth));
}

TEST_F(TempTree, Subfolders)
{
    Dir("Beta/x");
    Dir("alpha");
    Dir(".hidden/y");
    File("file", 1);
    ASSERT_EQ(mkfifo((FRoot + "/fifo").c_str(), 0600), 0);

    TDirInfoRecArr list;
    // The argument ends in a slash, yet each Path is joined without a doubled separator.
    ListSubfolders(FRoot + "/", list);
    ASSERT_EQ(list.size(), 3u);
    // The order is by name without regard to case: alpha comes before Beta, and the file and the
    // fifo are not listed.
    EXPECT_EQ(list[0].Name, ".hidden");
    EXPECT_TRUE(list[0].HasChildren);
    EXPECT_EQ(list[1].Name, "alpha");
    EXPECT_EQ(list[1].Path, FRoot + "/alpha");
    EXPECT_FALSE(list[1].HasChildren);
    EXPECT_EQ(list[2].Name, "Beta");
    EXPECT_TRUE(list[2].HasChildren);

    EXPECT_TRUE(HasSubfolders(FRoot));
    Dir("only/.git");
    EXPECT_FALSE(HasSubfolders(FRoot + "/only")); // hidden subfolders do not count
    EXPECT_FALSE(HasSubfolders(FRoot + "/fifo"));
    // list still holds three entries here, so this checks that a missing folder empties it.
    ListSubfolders(FRoot + "/missing", list);
    EXPECT_TRUE(list.empty());

    // Kinds come from the listing; links are followed, dangling ones are no folder.
    Dir("links/target");
    Dir("viaLink");
    fs::create_directory_symlink(FRoot + "/links/target", FRoot + "/viaLink/toTarget");
    EXPECT_TRUE(HasSubfolders(FRoot + "/viaLink"));
    Dir("dangling");
    fs::create_directory_symlink(FRoot + "/nowhere", FRoot + "/dangling/gone");
    File("dangling/plain", 1);
    EXPECT_FALSE(HasSubfolders(FRoot + "/dangling"));
    ListSubfolders(FRoot + "/viaLink", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Path, FRoot + "/viaLink/toTarget");
    ListSubfolders(FRoot + "/dangling", list);
    EXPECT_TRUE(list.empty());

    EXPECT_TRUE(FolderExistsByFind(FRoot));
    EXPECT_TRUE(FolderExistsByFind(FRoot + "/"));
    EXPECT_TRUE(FolderExistsByFind("/"));
    EXPECT_FALSE(FolderExistsByFind(FRoot + "/file"));
    EXPECT_FALSE(FolderExistsByFind(FRoot + "/fifo"));
    EXPECT_FALSE(FolderExistsByFind(""));
}

TEST_F(TempTree, SpecialFolders)
{
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", FRoot.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FRoot + "/cfg").c_str(), 1);
    // With no user-dirs file, kind 0 falls back to Desktop under HOME.
    EXPECT_EQ(GetSpecialFolderByKind(1), FRoot);
    EXPECT_EQ(GetSpecialFolderByKind(0), FRoot + "/Desktop");
    std::ofstream(FRoot + "/cfg/user-dirs.dirs") << "";
    File("cfg/user-dirs.dirs", 0);
    // The $HOME in the entry is expanded, and the non-ASCII name is kept byte for byte.
    std::ofstream(FRoot + "/cfg/user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Arbeitsfl\xC3\xA4" "che\"\n";
    EXPECT_EQ(GetSpecialFolderByKind(0), FRoot + "/Arbeitsfl\xC3\xA4" "che");
    EXPECT_EQ(GetSpecialFolderByKind(2), "");
    EXPECT_EQ(GetSpecialFolderByKind(3), "");
    // A HOME that was unset comes back as an empty value rather than unset.
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

TEST(KelFileAndDirFuncs, VolumeLabelOfAMountPoint)
{
    // /proc is its own file system without a label: the mount point's name.
    EXPECT_EQ(GetDriveVolumeLabel("/proc/self"), "proc");
    EXPECT_EQ(GetDriveVolumeLabel("/no/such/path"), "");
    EXPECT_TRUE(IsHiddenName(".git"));
    // A leading dot makes a name hidden, except for "..".
    EXPECT_FALSE(IsHiddenName(".."));
    EXPECT_FALSE(IsHiddenName("a.b"));
}

} // namespace

// The figures of a folder chain 5,000 deep: the walk stopped where a full
// path passes PATH_MAX, short by half the chain. find without -L walks it
// all: 5,000 folders, 6 files of 5 bytes, depth 5,000.
TEST(FolderStats, ChainDeeperThanAPathCanName)
{
    // Six files of five bytes make size 30; one of them lies directly in the top folder.
    const TDeepTree tree(5000, "d", {0, 1000, 2000, 3000, 4000, 5000});
    ASSERT_TRUE(tree.Made);
    std::int64_t filesTotal = -1, filesDirect = -1, foldersTotal = -1, foldersDirect = -1, size = -1;
    std::int32_t depth = -1;
    ASSERT_TRUE(GetFolderStats(tree.Top(), filesTotal, filesDirect, foldersTotal, foldersDirect, size, depth));
    EXPECT_EQ(filesTotal, 6);
    EXPECT_EQ(filesDirect, 1);
    EXPECT_EQ(foldersTotal, 5000);
    EXPECT_EQ(foldersDirect, 1);
    EXPECT_EQ(size, 30);
    EXPECT_EQ(depth, 5000);
}
