/*
 * Tests for the platform file helpers, checked against real files, links, a FIFO and folders made
 * for each test, plus text inputs for the mount-table and user-dirs parsers. Most tests use the
 * PlatformTemp fixture, which gives each test its own fresh temporary folder and removes it
 * afterwards. Expected values are the paths, sizes and times the tests set up themselves, so a
 * failure points at the helper and not at the machine. The last test builds a tree deeper than
 * PATH_MAX to check that path resolution still works there.
 */
#include "platform/PlatformFiles.h"
#include "platform/PlatformLinks.h"
#include "platform/PlatformUserFolders.h"
#include "platform/PlatformVolumes.h"
#include "tests/DeepTreeTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PlatformTemp : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "dorvane-platform-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place inside tmpl's buffer, which is why tmpl.data() is
        // passed and tmpl is read back afterwards; a null result means no folder was made.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        FRoot = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps cleanup from throwing; anything left behind is ignored.
        fs::remove_all(FRoot, ec);
    }
    std::string FRoot;
};

TEST_F(PlatformTemp, FileInfoKindsAndTimes)
{
    const std::string file = FRoot + "/f.bin";
    std::ofstream(file, std::ios::binary) << "12345";
    // times[0] is the access time and times[1] the modification time; only the latter is checked,
    // and its 250000000 ns show that nanoseconds are kept.
    const timespec times[2] = {{1689422400, 0}, {1689422400, 250000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    TPlatformFileInfo info;
    ASSERT_TRUE(PlatformGetFileInfo(file, info));
    EXPECT_EQ(info.Kind, pfkFile);
    EXPECT_FALSE(info.IsSymlink);
    EXPECT_EQ(info.Size, 5u);
    EXPECT_TRUE(info.ModifyTime.Valid);
    EXPECT_EQ(info.ModifyTime.Seconds, 1689422400);
    EXPECT_EQ(info.ModifyTime.NanoSeconds, 250000000u);
    // Checked only where the platform reports birth time, within a window of one hour back and one
    // second ahead of now.
    if (info.BirthTime.Valid) {
        // Birth time is when the file was made, not the time stamp set above.
        const std::int64_t now = std::time(nullptr);
        EXPECT_LE(info.BirthTime.Seconds, now + 1);
        EXPECT_GE(info.BirthTime.Seconds, now - 3600);
    }

    // A link to a file reports IsSymlink, but its kind and size of 5 are those of the target.
    fs::create_symlink(file, FRoot + "/link");
    ASSERT_TRUE(PlatformGetFileInfo(FRoot + "/link", info));
    EXPECT_TRUE(info.IsSymlink);
    EXPECT_EQ(info.Kind, pfkFile);
    EXPECT_EQ(info.Size, 5u);

    // A dangling link still succeeds, with kind pfkOther.
    fs::create_symlink(FRoot + "/gone", FRoot + "/dangling");
    ASSERT_TRUE(PlatformGetFileInfo(FRoot + "/dangling", info));
    EXPECT_EQ(info.Kind, pfkOther);

    // A missing path fails yet still sets Kind to pfkMissing; an empty path fails too.
    EXPECT_FALSE(PlatformGetFileInfo(FRoot + "/missing", info));
    EXPECT_EQ(info.Kind, pfkMissing);
    EXPECT_FALSE(PlatformGetFileInfo("", info));

    ASSERT_TRUE(PlatformGetFileInfo(FRoot, info));
    EXPECT_EQ(info.Kind, pfkFolder);
    // A folder reports size 0.
    EXPECT_EQ(info.Size, 0u);
}

TEST_F(PlatformTemp, FifoIsNeverOpened)
{
    // Opening a FIFO for reading would wait for a writer for ever.
    const std::string fifo = FRoot + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TPlatformFileInfo info;
    ASSERT_TRUE(PlatformGetFileInfo(fifo, info));
    EXPECT_EQ(info.Kind, pfkOther);
    std::vector<TPlatformFolderEntry> entries;
    // Listing fails both on a FIFO and on a missing path.
    EXPECT_FALSE(PlatformListFolder(fifo, entries));
    EXPECT_FALSE(PlatformListFolder(FRoot + "/missing", entries));

    fs::create_directory(FRoot + "/sub");
    ASSERT_TRUE(PlatformListFolder(FRoot, entries));
    // The two entries are the FIFO and "sub", and each must come back with its own kind.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& e : entries)
        EXPECT_EQ(e.Info.Kind, e.Name == "sub" ? pfkFolder : pfkOther) << e.Name;
}

TEST_F(PlatformTemp, WalkGuardSeesAFolderOnce)
{
    fs::create_directory(FRoot + "/d");
    fs::create_directory_symlink(FRoot + "/d", FRoot + "/l");
    TPlatformFileInfo a, b;
    // a and b describe the same folder, reached once by its name and once through a link.
    ASSERT_TRUE(PlatformGetFileInfo(FRoot + "/d", a));
    ASSERT_TRUE(PlatformGetFileInfo(FRoot + "/l", b));
    TPlatformWalkGuard guard;
    EXPECT_TRUE(guard.Enter(a));
    // The guard refuses the second Enter, so it tells folders apart by what is reached, not by the
    // path used.
    EXPECT_FALSE(guard.Enter(b));
    // Exactly one slash ends up between the parts, whether or not the left part already ends in
    // one.
    EXPECT_EQ(PlatformJoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(PlatformJoinPath("/a", "b"), "/a/b");
}

TEST(PlatformVolumes, MountTable)
{
    std::ifstream in(DORVANE_TEST_DATA_DIR "/mountinfo-nested.txt");
    std::stringstream text;
    text << in.rdbuf();
    const auto mounts = PlatformParseMountInfo(text.str());
    // The sample table holds six mounts; index 3 must keep the space in its mount point.
    ASSERT_EQ(mounts.size(), 6u);
    EXPECT_EQ(mounts[3].MountPoint, "/media/me/My Stick");
    EXPECT_EQ(mounts[3].Source, "/dev/sdb1");
    EXPECT_EQ(mounts[3].FsType, "vfat");
    EXPECT_EQ(mounts[4].Root, "/home");

    // Returns the mount point found for the device and path, or "(none)" when nothing is found.
    const auto find = [&](std::uint32_t AMajor, std::uint32_t AMinor, const char* APath) {
        const TPlatformMount* m = PlatformFindMount(mounts, makedev(AMajor, AMinor), APath);
        return m ? m->MountPoint : std::string("(none)");
    };
    EXPECT_EQ(find(8, 17, "/media/me/My Stick/docs/a.txt"), "/media/me/My Stick");
    // "/media/me/My Stickers" shares its leading bytes with "/media/me/My Stick" but not a whole
    // name, so it falls back to "/".
    EXPECT_EQ(find(8, 2, "/media/me/My Stickers"), "/");
    EXPECT_EQ(find(8, 1, "/boot/efi"), "/boot/efi");
    EXPECT_EQ(find(8, 2, "/srv/homes/me"), "/srv/homes");
    EXPECT_EQ(find(0, 55, "/srv/homes/tmp/x"), "/srv/homes/tmp");
    // A device that matches nothing still finds the mount by path.
    EXPECT_EQ(find(9, 9, "/srv/homes/tmp/x"), "/srv/homes/tmp");
    // A relative path finds no mount at all.
    EXPECT_EQ(find(8, 2, "relative"), "(none)");
}

TEST_F(PlatformTemp, LabelsFromTheUdevLinks)
{
    fs::create_directory(FRoot + "/by-label");
    std::ofstream(FRoot + "/sdz1") << "";
    std::ofstream(FRoot + "/sdz2") << "";
    // udev link names write some bytes as \xNN; the expected label "My Stick/A" shows \x20 coming
    // back as a space and \x2f as a slash.
    fs::create_symlink("../sdz1", FRoot + "/by-label/My\\x20Stick\\x2fA");
    fs::create_symlink("../sdz9", FRoot + "/by-label/Gone");
    EXPECT_EQ(PlatformLabelOfDevice(FRoot + "/sdz1", FRoot + "/by-label"), "My Stick/A");
    // sdz2 has no link, "tmpfs" is not a device file, and the link folder may be missing: each
    // gives an empty label.
    EXPECT_EQ(PlatformLabelOfDevice(FRoot + "/sdz2", FRoot + "/by-label"), "");
    EXPECT_EQ(PlatformLabelOfDevice("tmpfs", FRoot + "/by-label"), "");
    EXPECT_EQ(PlatformLabelOfDevice(FRoot + "/sdz1", FRoot + "/missing"), "");

    // A file under /proc is expected to give the label "proc"; a missing path gives an empty
    // label.
    EXPECT_EQ(PlatformVolumeLabel("/proc/self/status"), "proc");
    EXPECT_EQ(PlatformVolumeLabel(FRoot + "/missing"), "");
}

// Where a write through a link lands, also where nothing is there yet; the
// expected ends are the targets the links were made with.
TEST_F(PlatformTemp, LinkChainEnd)
{
    fs::create_directory(FRoot + "/sub");
    std::ofstream(FRoot + "/file.pdf") << "x";
    fs::create_symlink("missing.pdf", FRoot + "/relative.pdf");
    fs::create_symlink(FRoot + "/sub/missing.pdf", FRoot + "/absolute.pdf");
    fs::create_symlink("sub/next.pdf", FRoot + "/chain.pdf");
    fs::create_symlink("../file.pdf", FRoot + "/sub/next.pdf");
    fs::create_symlink("loop-b", FRoot + "/loop-a");
    fs::create_symlink("loop-a", FRoot + "/loop-b");
    struct TCase {
        const char* Name;
        bool Followed;
        std::string End;
    };
    // Only the loop is expected not to be followed; the chain's end keeps "sub/.." as written, so
    // ends are joined rather than resolved.
    const TCase cases[] = {
        {"file.pdf", true, FRoot + "/file.pdf"},
        {"none.pdf", true, FRoot + "/none.pdf"},
        {"relative.pdf", true, FRoot + "/missing.pdf"},
        {"absolute.pdf", true, FRoot + "/sub/missing.pdf"},
        {"chain.pdf", true, FRoot + "/sub/../file.pdf"},
        {"loop-a", false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string end;
        // The result tells whether the chain was followed; the end is compared only in that case.
        EXPECT_EQ(PlatformLinkChainEnd(FRoot + "/" + c.Name, end), c.Followed);
        if (c.Followed) {
            EXPECT_EQ(end, c.End);
        }
    }

    // A stranger's link in a sticky folder all may write to (as /tmp) is
    // not followed; giving a link to another user takes root (CI is root).
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root";
    const std::string shared = FRoot + "/shared";
    fs::create_directory(shared);
    // 01777 makes the folder writable by everyone, with the sticky bit set.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_symlink("missing.pdf", shared + "/stranger.pdf");
    // Gives the link an owner other than the current user.
    ASSERT_EQ(::lchown((shared + "/stranger.pdf").c_str(), 65534, 65534), 0);
    std::string end;
    // The stranger's link is refused, while the test's own link in the same folder is followed.
    EXPECT_FALSE(PlatformLinkChainEnd(shared + "/stranger.pdf", end));
    fs::create_symlink("missing.pdf", shared + "/own.pdf");
    EXPECT_TRUE(PlatformLinkChainEnd(shared + "/own.pdf", end));
    EXPECT_EQ(end, shared + "/missing.pdf");
}

TEST(PlatformUserFolders, UserDirsFile)
{
    const std::string text = "# comment\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                             "XDG_MUSIC_DIR=\"/data/music/\"\n"
                             "XDG_VIDEOS_DIR=relative\n"
                             "XDG_PICTURES_DIR=\"pics\"\n"
                             "XDG_DOWNLOAD_DIR=\"$HOME/My \\\"Files\\\"\"\n";
    EXPECT_EQ(PlatformParseUserDirs(text, "DESKTOP", "/home/me"), "/home/me/Schreibtisch");
    EXPECT_EQ(PlatformParseUserDirs(text, "MUSIC", "/home/me"), "/data/music");
    EXPECT_EQ(PlatformParseUserDirs(text, "VIDEOS", "/home/me"), "");
    EXPECT_EQ(PlatformParseUserDirs(text, "PICTURES", "/home/me"), "");
    EXPECT_EQ(PlatformParseUserDirs(text, "DOWNLOAD", "/home/me"), "/home/me/My \"Files\"");
    EXPECT_EQ(PlatformParseUserDirs(text, "TEMPLATES", "/home/me"), "");
}

} // namespace

// Canonical paths of places more than 4,096 bytes deep, where realpath(3)
// gives up: "..", links relative and absolute, a missing name. The expected
// paths are those the tree was built with.
TEST(PlatformLongPaths, RealPathBeyondPathMax)
{
    // deepest must be longer than 6000 bytes, well past PATH_MAX.
    const TDeepTree tree(3000, "d", {0, 3000});
    ASSERT_TRUE(tree.Made);
    const std::string deepest = tree.Deepest;
    ASSERT_GT(deepest.size(), 6000u);
    // Each level adds "/d", so cutting the last four bytes goes up two levels.
    const std::string twoUp = deepest.substr(0, deepest.size() - 4);
    // Paths this long cannot be passed to mkdirat whole, so the folder is opened and "x" is made
    // relative to it.
    const int twoUpFolder = deep_tree::OpenFolderDeep(twoUp);
    ASSERT_GE(twoUpFolder, 0);
    ASSERT_EQ(::mkdirat(twoUpFolder, "x", 0755), 0);
    ::close(twoUpFolder);
    const int folder = deep_tree::OpenFolderDeep(deepest);
    ASSERT_GE(folder, 0);
    // From deepest, "../../x" climbs two levels to twoUp/x, the folder just made.
    ASSERT_EQ(::symlinkat("../../x", folder, "rel"), 0);
    ASSERT_EQ(::symlinkat(tree.Top().c_str(), folder, "abs"), 0);
    ::close(folder);

    EXPECT_EQ(PlatformRealPath(tree.Files.back()), tree.Files.back());
    // ".." followed by "d" returns to deepest, and the trailing "./" disappears.
    EXPECT_EQ(PlatformRealPath(deepest + "/../d/./"), deepest);
    EXPECT_EQ(PlatformRealPath(deepest + "/rel"), twoUp + "/x");
    EXPECT_EQ(PlatformRealPath(deepest + "/abs/file0.txt"), tree.Files.front());
    // A missing last name gives an empty result.
    EXPECT_EQ(PlatformRealPath(deepest + "/missing"), "");
    EXPECT_EQ(PlatformSymlinkTarget(deepest + "/abs"), tree.Top());
    EXPECT_TRUE(PlatformIsSymlink(deepest + "/rel"));

    TPlatformFileInfo info;
    ASSERT_TRUE(PlatformGetFileInfo(tree.Files.back(), info));
    EXPECT_EQ(info.Kind, pfkFile);
    EXPECT_EQ(info.Size, 5u);
    std::vector<TPlatformFolderEntry> entries;
    ASSERT_TRUE(PlatformListFolder(deepest, entries));
    // The deepest folder holds its own file and the two links made above.
    EXPECT_EQ(entries.size(), 3u); // file3000.txt, rel, abs
}
