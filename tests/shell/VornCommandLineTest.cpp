// Sorting command-line parameters on a temporary tree, and the batch path on a
// real list core and a recording output panel.
#include "shell/VornCommandLine.h"

#include "filelist/FileListViewCore.h"
#include "filelist/KelFileFilterObjects.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VornCommandLine : public ::testing::Test {
protected:
    // The tree has files at three depths, a folder name with blanks, a hidden file and a settings
    // file. Defaults is filled anew for each test and never changed by ClassifyParameters.
    void SetUp() override
    {
        fs::create_directories(Tree.File("dir/sub"));
        fs::create_directories(Tree.File("dir with blanks"));
        WriteBytes(Tree.File("a.txt"), "a");
        WriteBytes(Tree.File("b.jpg"), "b");
        WriteBytes(Tree.File("dir/c.txt"), "c");
        WriteBytes(Tree.File("dir/d.jpg"), "d");
        WriteBytes(Tree.File("dir/sub/e.txt"), "e");
        WriteBytes(Tree.File("dir/.hidden.txt"), "h");
        WriteBytes(Tree.File("profile.dvs"), "[main]\n");
        FillBatchParameters(Defaults);
    }

    TCommandLineParameters Classify(const TStrArray& AParameters)
    {
        // "dvs" is the settings extension: matching paths go to SettingsFiles instead of Files.
        return ClassifyParameters(AParameters, "dvs", Defaults);
    }

    TTempFolder Tree;
    TKeyValueArrayObj Defaults;
};

TEST_F(VornCommandLine, BatchDefaultsInOrder)
{
    // Fourteen keys in a fixed order. Keys that are not among the defaults are appended after
    // index 13, which ParametersSortedIntoTheirLists relies on.
    ASSERT_EQ(Defaults.GetCount(), 14);
    const char* const keys[] = {"save",       "save-folder",  "save-name",           "save-ext",
                                "save-format", "search-subdirs", "filter-ext",        "filter-name",
                                "filter-name-matchcase", "filter-name-regex", "filter-hiddenfiles",
                                "filter-onlytextfiles", "openfile", "delfile"};
    const char* const values[] = {"", "keep", "keep", "keep", "keep", "1", "", "", "0", "0", "0", "0", "0", "0"};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(Defaults.GetKeyAt(i), keys[i]);
        EXPECT_EQ(Defaults.GetValueAt(i), values[i]);
    }
}

TEST_F(VornCommandLine, ParametersSortedIntoTheirLists)
{
    // Existing folders and files are sorted by what is on disk, and words containing "=" are split
    // at the first "=". "-batch" and "-cl" are dropped, while "-hide" lands in Others with the
    // other words.
    const TCommandLineParameters p = Classify({
        Tree.File("dir/"),            // trailing delimiter removed
        Tree.File("a.txt"),
        "-batch",                     // neither path nor word
        "-cl",
        "hello",
        Tree.File("missing.txt"),     // names nothing: a word
        Tree.File("PROFILE.DVS"),     // settings extension in upper case, even missing
        Tree.File("profile.dvs"),
        "save=/out/list.csv",
        "filter-name=a=b",            // a further "=" stays in the value
        "=empty key",
        "save-folder=",               // empty value
        "filter-ext=txt",
        "filter-ext=jpg",             // a later parameter wins
        "new-key=1",
        Tree.File("dir with blanks"),
        "/",                          // stays "/"
        "-hide",
    });
    EXPECT_THAT(p.Folders, ElementsAre(Tree.File("dir"), Tree.File("dir with blanks"), "/"));
    EXPECT_THAT(p.Files, ElementsAre(Tree.File("a.txt")));
    EXPECT_THAT(p.Others, ElementsAre("hello", Tree.File("missing.txt"), "-hide"));
    EXPECT_THAT(p.SettingsFiles, ElementsAre(Tree.File("PROFILE.DVS"), Tree.File("profile.dvs")));
    EXPECT_EQ(p.KeyValues.GetValue("save", "?"), "/out/list.csv");
    EXPECT_EQ(p.KeyValues.GetValue("filter-name", "?"), "a=b");
    EXPECT_EQ(p.KeyValues.GetValue("", "?"), "empty key");
    EXPECT_EQ(p.KeyValues.GetValue("save-folder", "?"), "");
    EXPECT_EQ(p.KeyValues.GetValue("filter-ext", "?"), "jpg");
    // New keys are appended in the order they first appear, so the empty key is at 14 and
    // "new-key" at 15, while known keys are updated in place.
    EXPECT_EQ(p.KeyValues.GetCount(), 16); // the 14 defaults, "" and "new-key"
    EXPECT_EQ(p.KeyValues.GetKeyAt(14), "");
    EXPECT_EQ(p.KeyValues.GetKeyAt(15), "new-key");
    // The defaults the copy came from are untouched.
    EXPECT_EQ(Defaults.GetValue("save", "?"), "");
}

// Relative paths are taken from the folder the program was started in: the
// same folder named twice, once relative, is one folder to the list.
TEST_F(VornCommandLine, RelativePathsBecomeAbsolute)
{
    // The working directory is restored right after classifying, before any check can end the
    // test, so later tests do not start inside "dir".
    const fs::path before = fs::current_path();
    fs::current_path(Tree.File("dir"));
    // Taken from current_path after the switch so that base has the same spelling that the
    // classifier sees.
    const std::string base = fs::current_path().parent_path().string();
    const TCommandLineParameters p =
        Classify({"../profile.dvs", "./../a.txt", "c.txt", ".", "./sub/", "sub/../sub", base + "/dir", "..//dir"});
    fs::current_path(before);
    EXPECT_THAT(p.SettingsFiles, ElementsAre(base + "/profile.dvs"));
    EXPECT_THAT(p.Files, ElementsAre(base + "/a.txt", base + "/dir/c.txt"));
    // Duplicates are kept in order: "./sub/" and "sub/../sub" both give dir/sub, and ".", the
    // absolute path and "..//dir" all give dir, with dot parts resolved and doubled slashes
    // collapsed.
    EXPECT_THAT(p.Folders, ElementsAre(base + "/dir", base + "/dir/sub", base + "/dir/sub", base + "/dir",
                                       base + "/dir"));
}

TEST_F(VornCommandLine, OnlySwitchesAndSettingsGiveNoPaths)
{
    // A recognised switch and a settings file fill none of the three path lists.
    const TCommandLineParameters p = Classify({"-cl", Tree.File("profile.dvs")});
    EXPECT_THAT(p.Files, IsEmpty());
    EXPECT_THAT(p.Folders, IsEmpty());
    EXPECT_THAT(p.Others, IsEmpty());
}

// Records what the batch routine sets. The "?" values and DeleteFile starting true show when a
// field was left unset. SetValuesFromPath splits a path into its folder with a trailing slash, its
// stem and its extension without the dot.
class TRecordingOutput : public TBatchOutputTarget {
public:
    void SetValFolder(std::string_view AValue) override { Folder = AValue; }
    void SetValName(std::string_view AValue) override { Name = AValue; }
    void SetValFormat(std::string_view AValue) override { Format = AValue; }
    void SetOptOpenFileAfterCreating(bool AValue) override { OpenFile = AValue; }
    void SetOptDeleteOriginalFile(bool AValue) override { DeleteFile = AValue; }
    bool SetValuesFromPath(std::string_view APath) override
    {
        const fs::path path(APath);
        if (!path.has_filename())
            return false;
        Folder = path.parent_path().string() + "/";
        Name = path.stem().string();
        Format = path.extension().string().substr(1);
        return true;
    }
    std::string Folder = "?", Name = "?", Format = "?";
    bool OpenFile = false, DeleteFile = true;
};

// Sorted so that the checks do not depend on the order in which the list adds items.
std::vector<std::string> ListedNames(const TFileListViewCore& AList)
{
    std::vector<std::string> names;
    for (const auto& item : AList.Items())
        names.push_back(item.FileName);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(VornCommandLine, BatchAddsFilesBeforeTheFiltersApply)
{
    TFileListViewCore list;
    // b.jpg is still listed below, so files named directly go in before any filter is applied.
    list.ApplyFilterForSingleFiles = true; // the filters would refuse b.jpg
    const TCommandLineParameters p =
        Classify({Tree.File("b.jpg"), Tree.File("dir"), "filter-ext=txt", "search-subdirs=0"});
    ApplyBatchParametersToList(list, p);
    // Batch mode turns off the progress dialog and file icons.
    EXPECT_FALSE(list.ShowFileSearchProgressDialog);
    EXPECT_FALSE(list.ShowFileIcons);
    EXPECT_FALSE(list.SearchSubDirectories);
    // The filter stores extensions upper-case, so "txt" reads back as "TXT".
    EXPECT_EQ(list.FileExtensionFilter().GetExtensionsText("-"), "TXT");
    // No subfolders, no hidden file, no JPEG from the folder.
    EXPECT_THAT(ListedNames(list), ElementsAre("b.jpg", "c.txt"));
}

TEST_F(VornCommandLine, BatchFiltersFromTheKeys)
{
    TFileListViewCore list;
    // search-subdirs is not given, so its default "1" keeps subfolder search on.
    const TCommandLineParameters p = Classify({Tree.File("dir"), "filter-name= ^[ch] ", "filter-name-regex=1",
                                               "filter-name-matchcase=1", "filter-hiddenfiles=1",
                                               "filter-onlytextfiles=yes"});
    ApplyBatchParametersToList(list, p);
    EXPECT_EQ(list.FileNameFilter().FilterStr, "^[ch]"); // trimmed
    EXPECT_TRUE(list.FileNameFilter().FilterStrIsRegex);
    EXPECT_TRUE(list.FileNameFilter().FilterStrMatchCase);
    EXPECT_TRUE(list.AddHiddenFiles);
    EXPECT_FALSE(list.AddOnlyTextFiles); // only "1" is on
    EXPECT_TRUE(list.SearchSubDirectories);
}

TEST_F(VornCommandLine, BatchIgnoresFiltersWithoutFolders)
{
    TFileListViewCore list;
    // Filter keys act only when a folder is among the parameters. With only a file given, each
    // filter setting keeps its earlier value.
    const std::string extensions = list.FileExtensionFilter().GetExtensionsText("-");
    const TCommandLineParameters p =
        Classify({Tree.File("a.txt"), "filter-ext=jpg", "filter-name=zzz", "search-subdirs=0", "filter-hiddenfiles=1"});
    ApplyBatchParametersToList(list, p);
    EXPECT_THAT(ListedNames(list), ElementsAre("a.txt"));
    EXPECT_EQ(list.FileExtensionFilter().GetExtensionsText("-"), extensions);
    EXPECT_EQ(list.FileNameFilter().FilterStr, "");
    EXPECT_TRUE(list.SearchSubDirectories);
    EXPECT_FALSE(list.AddHiddenFiles);
}

TEST_F(VornCommandLine, BatchOutputKeepRulesAndSave)
{
    struct TCase {
        TStrArray Parameters;
        const char* Folder;
        const char* Name;
        const char* Format;
    };
    // A field is kept, which writes "<keep>", when its value is empty or "keep" after trimming.
    // save-format overrides save-ext, and a non-blank save path sets folder, name and format at
    // once, while a blank save is ignored.
    const TCase cases[] = {
        {{}, "<keep>", "<keep>", "<keep>"},
        {{"save-folder=", "save-name= keep ", "save-ext=csv"}, "<keep>", "<keep>", "csv"},
        {{"save-ext=csv", "save-format=html"}, "<keep>", "<keep>", "html"},
        {{"save-folder= /out ", "save-name=list", "save-format=keep"}, "/out", "list", "<keep>"},
        {{"save-folder=/a", "save-name=n", "save-ext=txt", "save=  /b/c/list.xlsx  "}, "/b/c/", "list", "xlsx"},
        {{"save-folder=/a", "save=   "}, "/a", "<keep>", "<keep>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Parameters.empty() ? "(none)" : c.Parameters.front());
        TRecordingOutput output;
        ApplyBatchParametersToOutput(output, Classify(c.Parameters).KeyValues);
        EXPECT_EQ(output.Folder, c.Folder);
        EXPECT_EQ(output.Name, c.Name);
        EXPECT_EQ(output.Format, c.Format);
    }
    TRecordingOutput output;
    // Only "1" turns on openfile and delfile. The second call, with defaults for both, sets both
    // flags off, so each call writes both.
    ApplyBatchParametersToOutput(output, Classify({"openfile=1", "delfile=1"}).KeyValues);
    EXPECT_TRUE(output.OpenFile);
    EXPECT_TRUE(output.DeleteFile);
    ApplyBatchParametersToOutput(output, Classify({"openfile=true"}).KeyValues);
    EXPECT_FALSE(output.OpenFile);
    EXPECT_FALSE(output.DeleteFile);
}

} // namespace
