/*
 * Checks where settings live and how they are read and written: a user folder under the XDG config
 * root, a program folder set by an override, plain text and key=value reads in either place, the
 * ordered two-place lookup and the size limit. It also checks failure reporting through
 * replaceable write calls, the name checks that keep every path inside its folder, and deletion of
 * a user folder. The fixture gives each test a fresh temporary home, so the real home is never
 * touched. SetUp must run before any call, because folders are resolved from the environment and
 * the override it sets.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "TempFolder.h"
#include "foundation/KelConfig.h"
#include "foundation/KelErrors.h"
#include "foundation/KelProgramFolder.h"
#include "platform/PlatformSafeFile.h"

namespace {

class KelConfig : public ::testing::Test {
protected:
    // The program folder is created here because tests write into it directly with WriteBytes; the
    // override keeps a trailing slash, matching ProgramFolder().
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", FHome.File("config").c_str(), 1);
        ::setenv("HOME", FHome.Path().c_str(), 1);
        std::filesystem::create_directory(FHome.File("program"));
        SetProgramFolderOverride(FHome.File("program/"));
    }
    void TearDown() override
    {
        // Clearing the override and the write-call hooks keeps what one test set from carrying
        // into code that runs after it.
        SetProgramFolderOverride("");
        ResetPlatformWriteCallsForTest();
    }
    // The expected user folder: the XDG config root, then a fixed parent folder, then the program
    // name, with a trailing slash.
    std::string UserFolder() const { return FHome.File("config/Pelgrave Works/Dorvane/"); }
    std::string ProgramFolder() const { return FHome.File("program/"); }

    TTempFolder FHome;
};

} // namespace

TEST_F(KelConfig, UserFolderFollowsXdg)
{
    // With XDG_CONFIG_HOME unset, the root falls back to HOME/.config.
    EXPECT_EQ(GetUserSettingsFolder("Dorvane"), UserFolder());
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(GetUserSettingsFolder("Dorvane"), FHome.File(".config/Pelgrave Works/Dorvane/"));
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1); // ignored, as the XDG rules say
    EXPECT_EQ(GetUserSettingsFolder("Dorvane"), FHome.File(".config/Pelgrave Works/Dorvane/"));
    // Computing the folder does not create it.
    EXPECT_FALSE(std::filesystem::exists(FHome.File(".config")));
}

TEST_F(KelConfig, TextFilesInBothPlaces)
{
    ASSERT_TRUE(SaveTextToUserFolder("Dorvane", "lang.cfg", "lang=de"));
    EXPECT_EQ(ReadBytes(UserFolder() + "lang.cfg"), "lang=de");
    EXPECT_EQ(LoadTextFromUserFolder("Dorvane", "lang.cfg"), "lang=de");

    ASSERT_TRUE(SaveTextToProgramFolder("note.cfg", "caf\xC3\xA9=1"));
    // The program-folder save stores "?" in place of the two-byte character, and loading returns
    // the stored bytes as they are.
    EXPECT_EQ(ReadBytes(ProgramFolder() + "note.cfg"), "caf?=1");
    EXPECT_EQ(LoadTextFromProgramFolder("note.cfg"), "caf?=1");

    // An empty program name or file name, and "..", are refused with false.
    EXPECT_FALSE(SaveTextToUserFolder("", "x.cfg", "a"));
    EXPECT_FALSE(SaveTextToUserFolder("Dorvane", "", "a"));
    EXPECT_FALSE(SaveTextToUserFolder("..", "x.cfg", "a"));
    EXPECT_FALSE(SaveTextToProgramFolder("", "a"));
    // Missing or unnamed files read as empty text, not as an error.
    EXPECT_EQ(LoadTextFromUserFolder("Dorvane", "missing.cfg"), "");
    EXPECT_EQ(LoadTextFromProgramFolder(""), "");
}

TEST_F(KelConfig, CfgValues)
{
    struct TCase {
        std::string File;
        std::string Key;
        std::string Value;
    };
    const TCase cases[] = {
        {"lang=de\r\nlang=fr\r\n", "lang", "de"},
        {"lang=de\n", "lan", ""},
        {" lang=de\n", "lang", ""},
        {"expr=a=b=c\n", "expr", "a=b=c"},
        {"x=1\rlang= de \r", "lang", " de "},
        {"Lang=de\n", "lang", ""},
        {"", "lang", ""},
        // A file edited by hand with mixed line breaks: each one ends a line.
        {"x=1\r\ny=2\nlang=de\r\n", "lang", "de"},
        {"x=1\nlang=de\r\ny=2\n", "lang", "de"},
        {"x=1\r\nlang=de\ry=2\r\n", "lang", "de"},
    };
    // Only a line that starts with the exact key followed by "=" matches. Keys are case-sensitive,
    // a leading blank or a longer key misses, the first matching line wins, and the value is
    // everything after the first "=", blanks kept.
    for (const auto& c : cases) {
        WriteBytes(ProgramFolder() + "t.cfg", c.File);
        EXPECT_EQ(ReadCfgValueFromProgramFolder("t.cfg", c.Key), c.Value) << c.File;
    }
    // An empty key or a missing file yields empty text.
    EXPECT_EQ(ReadCfgValueFromProgramFolder("t.cfg", ""), "");
    EXPECT_EQ(ReadCfgValueFromProgramFolder("missing.cfg", "lang"), "");

    // An empty value in the first place counts as not found.
    WriteBytes(ProgramFolder() + "lang.cfg", "lang=\r\n");
    ASSERT_TRUE(SaveTextToUserFolder("Dorvane", "lang.cfg", "lang=fr\r\n"));
    // With true the program folder is read first; its empty value counts as not found, so the user
    // folder's "fr" is used.
    EXPECT_EQ(ReadCfgValue("Dorvane", "lang.cfg", "lang", true), "fr");
    WriteBytes(ProgramFolder() + "lang.cfg", "lang=it\r\n");
    // Once the program folder holds a value it wins with true, while false reads the user folder
    // first.
    EXPECT_EQ(ReadCfgValue("Dorvane", "lang.cfg", "lang", true), "it");
    EXPECT_EQ(ReadCfgValue("Dorvane", "lang.cfg", "lang", false), "fr");
    EXPECT_EQ(ReadCfgValueFromUserFolder("Dorvane", "lang.cfg", "lang"), "fr");
}

// The language file is a settings file too: past the limit it is refused
// unread, and the other folder's file does not stand in for it.
TEST_F(KelConfig, CfgFilesPastTheLimitAreRefused)
{
    ASSERT_TRUE(SaveTextToUserFolder("Dorvane", "lang.cfg", "lang=fr\r\n"));
    const std::string big = ProgramFolder() + "lang.cfg";
    WriteBytes(big, "lang=de\r\n");
    // resize_file pads the file to exactly kMaxSettingsFileBytes and keeps its first line, so a
    // file at the limit itself is still accepted.
    std::filesystem::resize_file(big, kMaxSettingsFileBytes);
    EXPECT_EQ(ReadCfgValue("Dorvane", "lang.cfg", "lang", true), "de");
    std::filesystem::resize_file(big, kMaxSettingsFileBytes + 1);
    // One byte over, the read throws EFileTooLargeError instead of falling back to the user
    // folder's "fr".
    EXPECT_THROW(ReadCfgValue("Dorvane", "lang.cfg", "lang", true), EFileTooLargeError);
    EXPECT_THROW(LoadTextFromProgramFolder("lang.cfg"), EFileTooLargeError);
    // Reading the user folder alone never opens the oversized file.
    EXPECT_EQ(ReadCfgValueFromUserFolder("Dorvane", "lang.cfg", "lang"), "fr");
    TConfigSaver saver;
    EXPECT_THROW(saver.LoadFromFolders("lang.cfg", "Dorvane", true), EFileTooLargeError);
}

TEST_F(KelConfig, ConfigSaverInBothPlaces)
{
    TConfigSaver saver;
    saver.WriteString("main", "where", "user");
    ASSERT_TRUE(saver.SaveToUserFolder("start.dvs", "Dorvane"));
    saver.WriteString("main", "where", "program");
    ASSERT_TRUE(saver.SaveToProgramFolder("start.dvs"));
    // Saved files use a bracketed section line and key=value lines, each ended with CR LF.
    EXPECT_EQ(ReadBytes(ProgramFolder() + "start.dvs"), "[main]\r\nwhere=program\r\n");

    TConfigSaver a, b, c, d;
    // LoadFromFolders with true prefers the program folder and with false the user folder.
    ASSERT_TRUE(a.LoadFromFolders("start.dvs", "Dorvane", true));
    EXPECT_EQ(a.ReadString("main", "where", ""), "program");
    ASSERT_TRUE(b.LoadFromFolders("start.dvs", "Dorvane", false));
    EXPECT_EQ(b.ReadString("main", "where", ""), "user");

    std::filesystem::remove(ProgramFolder() + "start.dvs");
    // With the program file gone, even the program-first order falls back to the user file; a file
    // found in neither place gives false.
    ASSERT_TRUE(c.LoadFromFolders("start.dvs", "Dorvane", true));
    EXPECT_EQ(c.ReadString("main", "where", ""), "user");
    EXPECT_FALSE(d.LoadFromFolders("other.dvs", "Dorvane", true));
    // The sub-folder name is checked on loading too.
    EXPECT_FALSE(d.LoadFromUserFolder("start.dvs", "../Dorvane"));
}

TEST_F(KelConfig, SavesReportTheirOwnFailure)
{
    TConfigSaver saver;
    saver.WriteString("main", "k", "new");
    WriteBytes(ProgramFolder() + "start.dvs", "[main]\r\nk=old\r\n");
    ASSERT_TRUE(SaveTextToUserFolder("Dorvane", "lang.cfg", "lang=de"));

    // An installed program folder the user cannot write to: the temporary
    // file cannot be created. The old files stay and the saves say false.
    TPlatformWriteCalls calls;
    // The replacement Open fails as an unwritable folder would, setting errno as the system call
    // does.
    calls.Open = [](const char*, int, mode_t) {
        errno = EACCES;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_FALSE(saver.SaveToProgramFolder("start.dvs"));
    EXPECT_FALSE(SaveTextToProgramFolder("lang.cfg", "lang=fr"));
    EXPECT_FALSE(SaveTextToUserFolder("Dorvane", "lang.cfg", "lang=fr"));

    // Starting from an empty set drops the failing Open, so only Write is replaced here.
    calls = {};
    calls.Write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_FALSE(saver.SaveToUserFolder("start.dvs", "Dorvane"));
    EXPECT_FALSE(SaveTextToUserFolder("Dorvane", "lang.cfg", "lang=fr"));
    ResetPlatformWriteCallsForTest();

    EXPECT_EQ(ReadBytes(ProgramFolder() + "start.dvs"), "[main]\r\nk=old\r\n");
    EXPECT_EQ(ReadBytes(UserFolder() + "lang.cfg"), "lang=de");
    // A failed write leaves no file behind where none existed.
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "start.dvs"));
}

// Names that would leave their folder, or are no single name, are refused by
// every routine that builds a path from them, as an unwritable folder is.
TEST_F(KelConfig, SettingsNamesAreSingleNames)
{
    // Files these names could reach if they were taken as given.
    std::filesystem::create_directories(FHome.File("config/Pelgrave Works/Dorvane/sub"));
    WriteBytes(FHome.File("config/Pelgrave Works/secret.cfg"), "k=outside");
    WriteBytes(UserFolder() + "sub/x.cfg", "k=nested");
    WriteBytes(FHome.File("secret.cfg"), "k=outside");
    // Refused names: empty and dot-only names, any path separator, a trailing slash, and control
    // bytes, including an embedded NUL, which needs the length form of std::string to stay in the
    // name.
    const std::string refused[] = {"",          ".",         "..",          "../secret.cfg", "sub/x.cfg",
                                   "/x.cfg",     "x.cfg/",    "a\nb.cfg",    std::string("a\0b", 3),
                                   "tab\tname", "bell\x07", "del\x7F.cfg", "\x1B[1m"};
    for (const std::string& name : refused) {
        // PrintToString shows control bytes legibly in the failure trace.
        SCOPED_TRACE(::testing::PrintToString(name));
        // As a file name, in both places.
        EXPECT_FALSE(SaveTextToUserFolder("Dorvane", name, "k=v"));
        EXPECT_FALSE(SaveTextToProgramFolder(name, "k=v"));
        EXPECT_EQ(LoadTextFromUserFolder("Dorvane", name), "");
        EXPECT_EQ(LoadTextFromProgramFolder(name), "");
        EXPECT_EQ(ReadCfgValue("Dorvane", name, "k", true), "");
        TConfigSaver saver;
        saver.WriteString("main", "k", "v");
        EXPECT_FALSE(saver.SaveToUserFolder(name, "Dorvane"));
        EXPECT_FALSE(saver.SaveToProgramFolder(name));
        EXPECT_FALSE(saver.LoadFromUserFolder(name, "Dorvane"));
        EXPECT_FALSE(saver.LoadFromProgramFolder(name));
        EXPECT_FALSE(saver.LoadFromFolders(name, "Dorvane", true));
        // As a sub-folder.
        EXPECT_FALSE(SaveTextToUserFolder(name, "x.cfg", "k=v"));
        EXPECT_EQ(LoadTextFromUserFolder(name, "x.cfg"), "");
        EXPECT_FALSE(saver.SaveToUserFolder("x.cfg", name));
        EXPECT_FALSE(saver.LoadFromUserFolder("x.cfg", name));
        EXPECT_FALSE(DeleteUserSettingsFolder(name));
    }
    // Nothing was written anywhere, and what was there is unchanged.
    EXPECT_EQ(ReadBytes(FHome.File("config/Pelgrave Works/secret.cfg")), "k=outside");
    EXPECT_EQ(ReadBytes(UserFolder() + "sub/x.cfg"), "k=nested");
    EXPECT_EQ(ReadBytes(FHome.File("secret.cfg")), "k=outside");
    // The program folder stays empty, so no refused name created any file there.
    EXPECT_TRUE(std::filesystem::is_empty(ProgramFolder()));
    // Names with blanks, dots and non-ASCII letters are single names.
    for (const std::string name : {"my profile.dvs", ".hidden.cfg", "caf\xC3\xA9.cfg", "...", "a..b"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SaveTextToUserFolder("Dorvane", name, "k=v"));
        EXPECT_EQ(ReadCfgValueFromUserFolder("Dorvane", name, "k"), "v");
    }
}

TEST_F(KelConfig, DeletingTheUserFolder)
{
    // Deleting a folder that does not exist reports success and creates nothing on the way.
    EXPECT_TRUE(DeleteUserSettingsFolder("Dorvane")); // never existed
    EXPECT_FALSE(std::filesystem::exists(FHome.File("config")));

    ASSERT_TRUE(SaveTextToUserFolder("Dorvane", "a.cfg", "a=1"));
    std::filesystem::create_directory(UserFolder() + "sub");
    WriteBytes(UserFolder() + "sub/b.cfg", "b=1");
    ASSERT_TRUE(SaveTextToUserFolder("Other", "c.cfg", "c=1"));
    // Links inside point at data outside; they go, their targets stay.
    std::filesystem::create_directory(FHome.File("outside"));
    WriteBytes(FHome.File("outside/keep.txt"), "keep");
    std::filesystem::create_directory_symlink(FHome.File("outside"), UserFolder() + "dirlink");
    std::filesystem::create_symlink(FHome.File("outside/keep.txt"), UserFolder() + "filelink");

    // Empty and dot names, names with a separator and names that climb out are refused before
    // anything is removed.
    for (const char* refused : {"", ".", "..", "Dorvane/..", "/", "a/b"})
        EXPECT_FALSE(DeleteUserSettingsFolder(refused)) << refused;
    EXPECT_TRUE(std::filesystem::exists(UserFolder() + "a.cfg"));

    // The links are removed without being followed, so the folder they point into keeps its file,
    // and the other program's folder is untouched.
    EXPECT_TRUE(DeleteUserSettingsFolder("Dorvane"));
    EXPECT_FALSE(std::filesystem::exists(UserFolder()));
    EXPECT_EQ(ReadBytes(FHome.File("outside/keep.txt")), "keep");
    EXPECT_TRUE(std::filesystem::exists(FHome.File("config/Pelgrave Works/Other/c.cfg")));
}
