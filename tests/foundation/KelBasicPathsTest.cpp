/*
 * Checks the path helpers on "/"-separated paths: extension and name splitting, folder levels,
 * shortening to a character budget, 8.3-style short names, detection of a program folder inside an
 * archive, and resolving typed paths against the working folder. Most tests feed literal paths to
 * string functions. RunningFromZip sets a global program-folder override and leaves it empty. The
 * last test changes the working folder of the whole process and changes it back.
 */
#include "foundation/KelBasicPaths.h"
#include "foundation/KelProgramFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

TEST(KelBasicPaths, ExtensionsAndNames)
{
    // Only the last path component is searched, so a dot in a folder name yields no extension; a
    // trailing dot yields an empty one.
    EXPECT_EQ(ExtractFileExtNoDot("/dir.x/file"), "");
    EXPECT_EQ(ExtractFileExtNoDot("archive.tar.gz"), "gz");
    EXPECT_EQ(ExtractFileExtNoDot("name."), "");
    EXPECT_EQ(ExtractFileExtNoDot(".config"), "config");
    EXPECT_EQ(ExtractFileExtNoDot("/a/b.TXT"), "TXT");

    // Case is ignored and the wanted extension may come with or without its dot; a name that is
    // only ".txt" has no extension here.
    EXPECT_TRUE(HasFileExt("a.TXT", ".txt"));
    EXPECT_TRUE(HasFileExt("a.txt", "txt"));
    EXPECT_TRUE(HasFileExt("a", ""));
    EXPECT_FALSE(HasFileExt(".txt", "txt"));
    EXPECT_FALSE(HasFileExt("/dir.txt/a", "txt"));
    EXPECT_TRUE(HasFileExt2("/x/a.jpeg", "jpg", "JPEG"));
    EXPECT_FALSE(HasFileExt2("/x/a.png", "jpg", "jpeg"));

    EXPECT_EQ(ExtractFileNameNoExt("/a/b/report.final.pdf"), "report.final");
    EXPECT_EQ(ExtractFileNameNoExt("/a/.config"), "");
    EXPECT_EQ(ExtractFileNameNoExt("/a.b/noext"), "noext");

    // The strings are reused below, which shows each call overwrites all outputs, also when it
    // returns false.
    std::string name, ext, folder;
    EXPECT_TRUE(SplitNameAndExt("/a/b.txt", name, ext));
    EXPECT_EQ(name, "/a/b");
    EXPECT_EQ(ext, "txt");
    EXPECT_FALSE(SplitNameAndExt("/a.d/b", name, ext));
    EXPECT_EQ(name, "/a.d/b");
    EXPECT_EQ(ext, "");

    EXPECT_TRUE(SplitAtLastBackslash("/a/b/c.txt", folder, name));
    EXPECT_EQ(folder, "/a/b");
    EXPECT_EQ(name, "c.txt");
    EXPECT_FALSE(SplitAtLastBackslash("c.txt", folder, name));
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "");

    EXPECT_TRUE(SplitPathNameExt("/dir/file.txt", folder, name, ext));
    EXPECT_EQ(folder, "/dir");
    EXPECT_EQ(name, "file");
    EXPECT_EQ(ext, "txt");
    // False means no folder part, yet name and extension are still filled; without an extension
    // the name comes back empty.
    EXPECT_FALSE(SplitPathNameExt("file.txt", folder, name, ext));
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "file");
    EXPECT_EQ(ext, "txt");
    EXPECT_FALSE(SplitPathNameExt("/dir/file", folder, name, ext));
    EXPECT_EQ(name, "");
}

TEST(KelBasicPaths, FolderLevels)
{
    // Level 0 is the root, positive levels count down from it and negative ones count up from the
    // file's folder; past either end gives "".
    const struct {
        int Level;
        const char* Expected;
    } names[] = {{0, "/"}, {1, "a"}, {2, "b"}, {-1, "b"}, {-2, "a"}, {-3, ""}, {3, ""}, {5, ""}};
    for (const auto& c : names)
        EXPECT_EQ(GetFolderNameByLevel("/a/b/c.txt", c.Level), c.Expected) << c.Level;
    EXPECT_EQ(GetFolderNameByLevel("/a/b/", -1), "a"); // one trailing "/" is dropped first
    EXPECT_EQ(GetFolderNameByLevel("c.txt", 0), "");

    // Levels 0 and 1 keep the whole path, 4 is past the file and leaves "/", and negative levels
    // count back from the file, -2 and beyond keeping everything.
    const struct {
        int Level;
        const char* Expected;
    } tails[] = {{0, "/a/b/c.txt"}, {1, "/a/b/c.txt"}, {2, "/b/c.txt"}, {3, "/c.txt"}, {4, "/"},
                 {-1, "/b/c.txt"},  {-2, "/a/b/c.txt"}, {-3, "/a/b/c.txt"}};
    for (const auto& c : tails)
        EXPECT_EQ(GetPathFromLevel("/a/b/c.txt", c.Level), c.Expected) << c.Level;

    EXPECT_EQ(GetFolderDepth("/file.txt"), 0);
    EXPECT_EQ(GetFolderDepth("/a/b/file.txt"), 2);
    EXPECT_EQ(GetFolderDepth("file.txt"), 0);
}

TEST(KelBasicPaths, ShortenPathTerminatesAndFits)
{
    // With 30 the leading folders give way to "..." until "/.../Projects/report.txt" (24
    // characters) fits; with 4 even the name alone is too long and is returned whole.
    const std::string path = "/home/me/Documents/Projects/report.txt";
    EXPECT_EQ(ShortenPath(path, 30), "/.../Projects/report.txt");
    EXPECT_EQ(ShortenPath(path, 100), path);
    EXPECT_EQ(ShortenPath("no-slash-but-long-name.txt", 5), "no-slash-but-long-name.txt");
    EXPECT_EQ(ShortenPath(path, 4), "report.txt");
    EXPECT_EQ(ShortenPath("/report.txt", 5), "report.txt");
    EXPECT_EQ(ShortenPath("relative/dir/file.txt", 17), ".../dir/file.txt");
    // Nothing left to drop: head and tail around "...".
    const std::string longName = "/a/" + std::string(40, 'x') + ".txt";
    const std::string cut = ShortenPath(longName, 20);
    EXPECT_EQ(cut, "/.../xxx...xxxxx.txt");
    // Characters, not bytes, are counted and never split.
    const std::string umlauts = "/\xC3\xA4\xC3\xA4/" + std::string(10, '\xC3') + "x";
    // Every budget from -1 past the path length must finish and give text; the umlauts path ends
    // in bytes that form no complete character, so only its return is checked.
    for (int m = -1; m < 40; ++m) {
        const std::string s = ShortenPath("/d1/d2/d3/" + std::string(30, 'y') + "\xC3\xBC.txt", m);
        EXPECT_FALSE(s.empty());
        (void)ShortenPath(umlauts, m);
    }
    // Ten two-byte characters under a budget of 8 leave 8 characters, each of them whole.
    EXPECT_EQ(ShortenPath("/d/\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC", 8),
              "/....\xC3\xBC\xC3\xBC\xC3\xBC");

    std::string t = "a/b/c";
    // Everything up to and including the first "/" is removed; text without "/" stays.
    DropFirstFolder(t);
    EXPECT_EQ(t, "b/c");
    t = "abc";
    DropFirstFolder(t);
    EXPECT_EQ(t, "abc");
}

TEST(KelBasicPaths, ShortPaths)
{
    // Parts longer than eight characters become six upper-case letters plus "~1", spaces vanish
    // and "+=[]" become "_"; short parts such as "MyTool" and "x.txt" keep their case.
    EXPECT_EQ(BuildShortPath("/Program Files/My Tool/readme-long.txt"), "/PROGRA~1/MyTool/README~1.TXT");
    EXPECT_EQ(BuildShortPath("/a b/x.txt"), "/ab/x.txt");
    EXPECT_EQ(BuildShortPath("C:/a+b=[c]/t"), "C:/a_b__c_/t");
    EXPECT_EQ(BuildShortPath("x:y/p:q"), "x:y/pq"); // ":" only in the first part
    EXPECT_EQ(BuildShortPath("/verylongfoldername"), "/VERYLO~1");
    // A path that does not exist comes back unchanged from GetShortPath but empty from
    // GetShortPathByAPI.
    EXPECT_EQ(GetShortPath("/no/such/äpath"), "/no/such/äpath");
    EXPECT_EQ(GetShortPathByAPI("/"), "/");
    EXPECT_EQ(GetShortPathByAPI("/no/such/path"), "");
}

TEST(KelBasicPaths, RunningFromZip)
{
    // A folder whose last part ends in ".Zip" counts regardless of case, a ".zip" inside a longer
    // name does not; the empty override is left for later tests.
    SetProgramFolderOverride("/run/user/1000/gvfs/archive:host=file%253A%252F%252F%252Fhome%252Fu%252Ftool.Zip/");
    EXPECT_TRUE(IsRunningFromZip());
    SetProgramFolderOverride("/opt/tool.zip.d/");
    EXPECT_FALSE(IsRunningFromZip());
    SetProgramFolderOverride("");
    EXPECT_FALSE(IsRunningFromZip());
}

} // namespace

TEST(KelBasicPaths, PathsFromTheWorkingFolder)
{
    // getcwd with a null buffer allocates the saved path, so it is freed after changing back; the
    // cases need /usr/share to exist.
    char* saved = ::getcwd(nullptr, 0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(::chdir("/usr/share"), 0);
    // Relative input is joined to the working folder and ".", ".." and doubled "/" are resolved,
    // ".." stopping at the root; a trailing "/" survives, absolute input comes back as typed,
    // empty stays empty.
    const struct {
        const char* Typed;
        const char* Absolute;
    } cases[] = {
        {"doc", "/usr/share/doc"},
        {"./doc/", "/usr/share/doc/"},
        {".", "/usr/share"},
        {"..", "/usr"},
        {"../../../..", "/"},
        {"a//b/./c/../d", "/usr/share/a/b/d"},
        {"/already/./absolute", "/already/./absolute"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbsolutePathFromWorkingFolder(c.Typed), c.Absolute) << c.Typed;
    EXPECT_EQ(::chdir(saved), 0);
    std::free(saved);
}
