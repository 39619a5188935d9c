/*
 * Exercises the shell-integration routines against the folders of an XDG sandbox fixture:
 * autostart entries, launcher shortcuts and file-type associations, all of which end up as desktop
 * entry files, MIME package files and mimeapps.list lines. Most tests write through one routine
 * and read back through its partner query or by parsing the produced desktop entry, so a format
 * change on either side shows up as a mismatch. Failures are forced by swapping the platform
 * rename call with SetPlatformWriteCallsForTest, and each such test calls
 * ResetPlatformWriteCallsForTest before it checks what was left on disk. The fixture's helpers
 * give an entry's Exec value, the user's mimeapps.list bytes and options with shell notification
 * turned off.
 */
#include "shell/KelSystemIntegration.h"

#include "controls/KelControlHelpers.h"
#include "platform/PlatformSafeFile.h"
#include "foundation/KelDesktopEntries.h"
#include "tests/shell/XdgSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class SystemIntegration : public TXdgSandbox {
protected:
    // The blank in the folder name makes every Exec check also prove that the program is quoted,
    // and the Path checks below expect this folder.
    std::string Program = "/opt/Dorvane Suite/dorvane";

    // Uses EXPECT rather than ASSERT, so an unreadable file fails the test with its path in the
    // message but still returns a value, and the caller's own comparison runs and reports too.
    std::string Exec(const std::string& APath)
    {
        TDesktopEntryKeys keys;
        EXPECT_TRUE(ReadDesktopEntryFile(APath, keys)) << APath;
        return DesktopEntryValue(keys, "Exec");
    }

    // Raw bytes, so tests can compare the exact layout, including blank lines and section order.
    std::string MimeApps() { return ReadBytes(ConfigHome() + "/mimeapps.list"); }

    // With notification off, associating only writes files; the tools test leaves it on where the
    // rebuilt databases are needed.
    TFileAssociationOptions Quiet()
    {
        TFileAssociationOptions options;
        options.NotifyShell = false;
        return options;
    }
};

// --- Autostart ------------------------------------------------------------

TEST_F(SystemIntegration, AutostartRoundTripForBothScopes)
{
    struct TCase {
        bool AllUsers;
        std::string Parameters;
        std::string Folder;
    };
    // Both scopes, each with and without parameters, so the Exec form with nothing after the
    // closing quote is checked as well as the form with " -tray" appended.
    const TCase cases[] = {
        {false, "", ConfigHome() + "/autostart"},
        {false, "-tray", ConfigHome() + "/autostart"},
        {true, "", SystemConfig() + "/autostart"},
        {true, "-tray", SystemConfig() + "/autostart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder + " " + c.Parameters);
        const std::string file = c.Folder + "/Dorvane.desktop";
        ASSERT_TRUE(SetAutostartRegistry("Dorvane", Program, c.Parameters, false, c.AllUsers));
        // The program is quoted and the parameters follow after a single blank; empty parameters
        // add nothing, not even the blank.
        EXPECT_EQ(Exec(file), "\"" + Program + "\"" + (c.Parameters.empty() ? "" : " " + c.Parameters));
        // Seeded with a non-empty value so the test can see that the read overwrites it.
        std::string parameters = "old";
        EXPECT_TRUE(ReadAutostartRegistry("Dorvane", Program, c.AllUsers, parameters));
        EXPECT_EQ(parameters, c.Parameters);
        // The other scope has nothing.
        EXPECT_FALSE(ReadAutostartRegistry("Dorvane", Program, !c.AllUsers, parameters));
        // A failed read leaves the out parameter empty, even when the read before it had filled it
        // with -tray.
        EXPECT_EQ(parameters, "");
        // An entry of another program file is not ours.
        EXPECT_FALSE(ReadAutostartRegistry("Dorvane", "/opt/other/dorvane", c.AllUsers, parameters));
        // This is the text before the blank in the unquoted program path, so this refusal shows
        // that the whole quoted path is compared rather than the Exec line split at its first
        // blank.
        EXPECT_FALSE(ReadAutostartRegistry("Dorvane", "/opt/Dorvane", c.AllUsers, parameters));
        EXPECT_EQ(parameters, "");

        // The fourth argument deletes. Parameters play no part in deleting, and the file itself is
        // removed rather than switched off.
        EXPECT_TRUE(SetAutostartRegistry("Dorvane", Program, "", true, c.AllUsers));
        EXPECT_FALSE(fs::exists(file));
        // Deleting what is not there succeeds.
        EXPECT_TRUE(SetAutostartRegistry("Dorvane", Program, "", true, c.AllUsers));
    }
}

TEST_F(SystemIntegration, AutostartFoldersAndRefusals)
{
    // The user's folder is made when missing; the folder of all users is not.
    ASSERT_FALSE(fs::exists(ConfigHome() + "/autostart"));
    // Succeeds although the user's autostart folder did not exist, because that folder is created
    // on demand.
    EXPECT_TRUE(SetAutostartRegistry("Dorvane", Program, "", false, false));
    fs::remove_all(SystemConfig() + "/autostart");
    // With the system folder removed, the all-users write fails instead of creating it.
    EXPECT_FALSE(SetAutostartRegistry("Dorvane", Program, "", false, true));
    EXPECT_FALSE(fs::exists(SystemConfig() + "/autostart"));

    // An empty name or an empty program is refused, for deleting as well as for writing.
    EXPECT_FALSE(SetAutostartRegistry("", Program, "", false, false));
    EXPECT_FALSE(SetAutostartRegistry("Dorvane", "", "", false, false));
    EXPECT_FALSE(SetAutostartRegistry("Dorvane", "", "", true, false));
    // Names that would lead out of the autostart folder are refused.
    EXPECT_FALSE(SetAutostartRegistry("../Dorvane", Program, "", false, false));
    EXPECT_FALSE(SetAutostartRegistry("..", Program, "", false, false));
    // A path that cannot stand in a command line writes nothing.
    EXPECT_FALSE(SetAutostartRegistry("Broken", "/opt/line\nbreak", "", false, false));
    EXPECT_FALSE(fs::exists(ConfigHome() + "/autostart/Broken.desktop"));

    // An entry switched off with Hidden=true does not start the program.
    WriteBytes(ConfigHome() + "/autostart/Off.desktop",
               "[Desktop Entry]\nType=Application\nName=Off\nExec=\"" + Program + "\"\nHidden=true\n");
    // The read skips an entry with Hidden=true even though its Exec names exactly this program.
    std::string parameters;
    EXPECT_FALSE(ReadAutostartRegistry("Off", Program, false, parameters));
}

TEST_F(SystemIntegration, FailedAutostartWriteKeepsTheOldEntry)
{
    ASSERT_TRUE(SetAutostartRegistry("Dorvane", Program, "", false, false));
    TPlatformWriteCalls calls;
    // Every rename fails with EACCES, so the new entry cannot replace the old file.
    calls.Rename = [](const char*, const char*) {
        errno = EACCES;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_FALSE(SetAutostartRegistry("Dorvane", Program, "-tray", false, false));
    ResetPlatformWriteCallsForTest();
    // The entry still reads back with empty parameters rather than the -tray of the failed write,
    // so the failed write did not alter the old file.
    std::string parameters;
    EXPECT_TRUE(ReadAutostartRegistry("Dorvane", Program, false, parameters));
    EXPECT_EQ(parameters, "");
}

// --- Shortcuts ------------------------------------------------------------

TEST_F(SystemIntegration, ShortcutsByFolderKind)
{
    // Only the standard desktop folder is made here; ShortcutFolderRules shows that the routines
    // do not create it themselves.
    fs::create_directories(Home() + "/Desktop");
    fs::create_directories(Root.File("given"));
    struct TCase {
        std::int32_t Kind;
        std::string Given;
        std::string Expected; // "" for kinds without a folder here
    };
    // The common desktop, send-to, a given folder left empty and the unnumbered kind 7 all yield
    // an empty path and refuse to build. A given folder works with or without a trailing slash.
    const TCase cases[] = {
        {sfkDesktop, "", Home() + "/Desktop/Dorvane.desktop"},
        {sfkStartup, "", ConfigHome() + "/autostart/Dorvane.desktop"},
        {sfkCommonDesktop, "", ""},
        {sfkCommonStartup, "", SystemConfig() + "/autostart/Dorvane.desktop"},
        {sfkSendTo, "", ""},
        {sfkGivenFolder, Root.File("given/"), Root.File("given/Dorvane.desktop")},
        {sfkGivenFolder, Root.File("given"), Root.File("given/Dorvane.desktop")},
        {sfkGivenFolder, "", ""},
        {7, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + c.Given);
        EXPECT_EQ(GetShortcutPath("Dorvane", c.Kind, c.Given), c.Expected);
        // Builds only where GetShortcutPath gave a path; the parameters follow the quoted program
        // in Exec.
        const bool built = CreateShortcut(Program, "-tray", "Dorvane", c.Given, c.Kind);
        EXPECT_EQ(built, !c.Expected.empty());
        EXPECT_EQ(ShortcutExists("Dorvane", c.Kind, c.Given), built);
        if (built) {
            TDesktopEntryKeys keys;
            ASSERT_TRUE(ReadDesktopEntryFile(c.Expected, keys));
            EXPECT_EQ(DesktopEntryValue(keys, "Type"), "Application");
            EXPECT_EQ(DesktopEntryValue(keys, "Exec"), "\"" + Program + "\" -tray");
            // Path is the program's folder, that is, the program path without its last component.
            EXPECT_EQ(DesktopEntryValue(keys, "Path"), "/opt/Dorvane Suite");
            struct stat st {};
            ASSERT_EQ(::stat(c.Expected.c_str(), &st), 0);
            // Checks the owner's execute bit on the written file.
            EXPECT_NE(st.st_mode & S_IXUSR, 0u) << "launchers are executable";
        }
        // For kinds without a folder, deleting fails; for the others it reports success once the
        // file is gone.
        EXPECT_EQ(DeleteShortcut("Dorvane", c.Kind, c.Given), built);
        EXPECT_FALSE(ShortcutExists("Dorvane", c.Kind, c.Given));
        if (built) {
            // A second delete of a launcher that is already absent still succeeds.
            EXPECT_TRUE(DeleteShortcut("Dorvane", c.Kind, c.Given)) << "absent already";
        }
    }
}

TEST_F(SystemIntegration, ShortcutFolderRules)
{
    // The desktop comes from user-dirs.dirs; it is not made when missing.
    WriteBytes(ConfigHome() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // The desktop folder is taken from XDG_DESKTOP_DIR in user-dirs.dirs, with $HOME replaced by
    // the sandbox home.
    EXPECT_EQ(GetShortcutPath("Dorvane", sfkDesktop, ""), Home() + "/Schreibtisch/Dorvane.desktop");
    // Fails because the named folder is missing; unlike the startup folder, it is not created.
    EXPECT_FALSE(CreateShortcut(Program, "", "Dorvane", "", sfkDesktop));
    EXPECT_FALSE(fs::exists(Home() + "/Schreibtisch"));
    // The user's startup folder is.
    EXPECT_TRUE(CreateShortcut(Program, "", "Dorvane", "", sfkStartup));
    // Names that are no file names.
    EXPECT_EQ(GetShortcutPath("a/b", sfkStartup, ""), "");
    EXPECT_EQ(GetShortcutPath("", sfkStartup, ""), "");
    // An empty program is refused even though the startup folder is available.
    EXPECT_FALSE(CreateShortcut("", "", "Dorvane", "", sfkStartup));
}

TEST_F(SystemIntegration, AutostartEntryAndStartupShortcutAreOneFile)
{
    // A startup shortcut and an autostart entry are the same <name>.desktop file in the same
    // folder, so each routine sees what the other one wrote.
    ASSERT_TRUE(CreateShortcut(Program, "", "Dorvane", "", sfkStartup));
    std::string parameters = "x";
    EXPECT_TRUE(ReadAutostartRegistry("Dorvane", Program, false, parameters));
    EXPECT_EQ(parameters, "");
    // The all-users autostart write shows up as the common-startup shortcut.
    ASSERT_TRUE(SetAutostartRegistry("Dorvane", Program, "-tray", false, true));
    EXPECT_TRUE(ShortcutExists("Dorvane", sfkCommonStartup, ""));
    // Deleting the user's autostart entry removes the user's startup shortcut.
    EXPECT_TRUE(SetAutostartRegistry("Dorvane", Program, "", true, false));
    EXPECT_FALSE(ShortcutExists("Dorvane", sfkStartup, ""));
}

// --- File associations ----------------------------------------------------

TEST_F(SystemIntegration, ExtensionsAndTypeIDs)
{
    // The leading dot is dropped and letters are lowered, so ".DVS" and "Dvs" both give "dvs".
    EXPECT_EQ(NormalizeAssociationExtension(".DVS"), "dvs");
    EXPECT_EQ(NormalizeAssociationExtension("Dvs"), "dvs");
    EXPECT_EQ(NormalizeAssociationExtension(".\xC3\x84XT"), "\xC3\xA4xt");
    // Empty and dot-only input, path separators, glob characters, a line break and a byte that is
    // not valid UTF-8 all give an empty extension.
    for (const char* bad : {"", ".", "a/b", "*", "a?", "[a]", "a\nb", "\xFF"})
        EXPECT_EQ(NormalizeAssociationExtension(bad), "") << bad;
    // Blanks are dropped, and every other byte outside the kept set becomes one underscore each.
    // The two-byte character gives "__", the slash gives "_", and a leading dot also gives "_".
    EXPECT_EQ(AssociationTypeID("Dorvane Settings File"), "DorvaneSettingsFile");
    EXPECT_EQ(AssociationTypeID("Dorvane R\xC3\xA9glages/2"), "DorvaneR__glages_2");
    EXPECT_EQ(AssociationTypeID(".hidden"), "_hidden");
    // Blanks only give an empty ID. AssociateFileExtension refuses such a description further
    // down.
    EXPECT_EQ(AssociationTypeID("   "), "");
}

TEST_F(SystemIntegration, OwnTypeAssociatedQueriedAndRemoved)
{
    // Before any association the query returns the NUL marker, which is tested with IsNulMarker
    // rather than compared with a string.
    EXPECT_TRUE(IsNulMarker(GetAssociatedProgram(".dvs")));
    EXPECT_FALSE(RemoveFileAssociation(".dvs", false)) << "nothing to remove";
    // The existing comment and default line must survive every edit of the list.
    WriteBytes(ConfigHome() + "/mimeapps.list", "# kept\n[Default Applications]\nimage/png=eog.desktop;\n");

    // The extension is normalised first, so ".DVS" writes extension-dvs.xml. The new type is
    // application/x- followed by the description lowered with blanks dropped: "Dorvane Settings"
    // gives x-dorvanesettings.
    ASSERT_TRUE(AssociateFileExtension(".DVS", "Dorvane Settings", Program, Quiet()));
    const std::string package = ReadBytes(DataHome() + "/mime/packages/extension-dvs.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-dorvanesettings\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.dvs\"/>"), std::string::npos);
    EXPECT_EQ(AssociationMimeType("dvs"), "application/x-dorvanesettings");

    TDesktopEntryKeys keys;
    // The handler file is named from AssociationTypeID of the description, plus .desktop.
    ASSERT_TRUE(ReadDesktopEntryFile(DataHome() + "/applications/DorvaneSettings.desktop", keys));
    EXPECT_EQ(DesktopEntryValue(keys, "Name"), "Dorvane Settings");
    // The field code %f hands one file path to the quoted program.
    EXPECT_EQ(DesktopEntryValue(keys, "Exec"), "\"" + Program + "\" %f");
    EXPECT_EQ(DesktopEntryValue(keys, "NoDisplay"), "true");
    EXPECT_EQ(DesktopEntryValue(keys, "MimeType"), "application/x-dorvanesettings;");
    // The new default is appended inside the existing Default Applications section. A blank line
    // and a new Added Associations section follow it.
    EXPECT_EQ(MimeApps(), "# kept\n[Default Applications]\nimage/png=eog.desktop;\n"
                          "application/x-dorvanesettings=DorvaneSettings.desktop;\n\n"
                          "[Added Associations]\napplication/x-dorvanesettings=DorvaneSettings.desktop;\n");
    EXPECT_EQ(DefaultDesktopEntryID("application/x-dorvanesettings"), "DorvaneSettings.desktop");
    for (const char* ext : {".dvs", "dvs", ".DVS"})
        EXPECT_EQ(GetAssociatedProgram(ext), Program) << ext;

    // Associating again changes nothing.
    const std::string before = MimeApps();
    // The same association, with the extension written differently, leaves the list
    // byte-identical, so no duplicate entries are added.
    ASSERT_TRUE(AssociateFileExtension("dvs", "Dorvane Settings", Program, Quiet()));
    EXPECT_EQ(MimeApps(), before);

    ASSERT_TRUE(RemoveFileAssociation(".DVS", false));
    EXPECT_TRUE(IsNulMarker(GetAssociatedProgram(".dvs")));
    EXPECT_FALSE(fs::exists(DataHome() + "/mime/packages/extension-dvs.xml"));
    EXPECT_FALSE(fs::exists(DataHome() + "/applications/DorvaneSettings.desktop"));
    // Removal takes out both lines but keeps the now empty Added Associations header and the blank
    // line before it.
    EXPECT_EQ(MimeApps(), "# kept\n[Default Applications]\nimage/png=eog.desktop;\n\n[Added Associations]\n");
    // Reports false because nothing is left to remove.
    EXPECT_FALSE(RemoveFileAssociation(".dvs", false));
}

TEST_F(SystemIntegration, SecondExtensionWithTheSameDescriptionSurvives)
{
    // Two extensions share one type and one handler entry, and the handler is deleted only when
    // the last of them is removed.
    ASSERT_TRUE(AssociateFileExtension(".dvs", "Dorvane Settings", Program, Quiet()));
    ASSERT_TRUE(AssociateFileExtension(".dvp", "Dorvane Settings", Program, Quiet()));
    // The second extension reuses the MIME type made for the first one.
    EXPECT_EQ(AssociationMimeType("dvp"), "application/x-dorvanesettings");

    ASSERT_TRUE(RemoveFileAssociation(".dvs", false));
    EXPECT_TRUE(IsNulMarker(GetAssociatedProgram(".dvs")));
    EXPECT_EQ(GetAssociatedProgram(".dvp"), Program);
    EXPECT_TRUE(fs::exists(DataHome() + "/applications/DorvaneSettings.desktop"));

    ASSERT_TRUE(RemoveFileAssociation(".dvp", false));
    EXPECT_TRUE(IsNulMarker(GetAssociatedProgram(".dvp")));
    EXPECT_FALSE(fs::exists(DataHome() + "/applications/DorvaneSettings.desktop"));
}

TEST_F(SystemIntegration, TypeKnownToTheDatabaseKeepsTheOtherPrograms)
{
    // A small shared MIME database and another program's handler.
    fs::create_directories(Root.File("usr/share/mime"));
    // globs2 lines are weight:type:pattern[:flags]. The cs flag makes *.C case-sensitive, so ".c"
    // resolves to text/x-csrc, and the weight-40 *.txt loses to the weight-50 one.
    WriteBytes(Root.File("usr/share/mime/globs2"), "# globs2\n50:text/plain:*.txt\n50:text/x-c++src:*.C:cs\n"
                                                   "50:text/x-csrc:*.c:cs\n40:text/x-weak:*.txt\n");
    fs::create_directories(Root.File("usr/share/applications"));
    WriteBytes(Root.File("usr/share/applications/gedit.desktop"),
               "[Desktop Entry]\nType=Application\nName=gedit\nExec=/usr/bin/gedit %U\nMimeType=text/plain;\n");
    WriteBytes(ConfigHome() + "/mimeapps.list", "[Default Applications]\ntext/plain=gedit.desktop;\n");
    // Matching ignores case for patterns without cs: ".TXT" finds text/plain.
    EXPECT_EQ(AssociationMimeType(".TXT"), "text/plain");
    EXPECT_EQ(AssociationMimeType(".c"), "text/x-csrc");
    EXPECT_EQ(GetAssociatedProgram(".txt"), "/usr/bin/gedit");

    // A type already in the shared database is used as it is, so no package file of our own is
    // written.
    ASSERT_TRUE(AssociateFileExtension(".txt", "Dorvane Text", Program, Quiet()));
    EXPECT_FALSE(fs::exists(DataHome() + "/mime/packages/extension-txt.xml")) << "no type of our own";
    EXPECT_EQ(GetAssociatedProgram(".txt"), Program);
    // Our handler goes in front of the existing default, which stays in the line after it.
    EXPECT_NE(MimeApps().find("text/plain=DorvaneText.desktop;gedit.desktop;\n"), std::string::npos);

    ASSERT_TRUE(RemoveFileAssociation(".txt", false));
    // Removal puts the other handler back as the only default and deletes our handler entry.
    EXPECT_EQ(GetAssociatedProgram(".txt"), "/usr/bin/gedit");
    EXPECT_NE(MimeApps().find("text/plain=gedit.desktop;\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(DataHome() + "/applications/DorvaneText.desktop"));
}

// Our type made for another program's association stays while that program
// is still a default for it.
TEST_F(SystemIntegration, RemovingGivesTheExtensionBackToTheEarlierDefault)
{
    // The first call creates application/x-otherviewer for ".dvo". The second call finds that type
    // already mapped and reuses it instead of making its own.
    ASSERT_TRUE(AssociateFileExtension(".dvo", "Other Viewer", "/usr/bin/other", Quiet()));
    ASSERT_TRUE(AssociateFileExtension(".dvo", "Dorvane Output", Program, Quiet()));
    EXPECT_EQ(AssociationMimeType("dvo"), "application/x-otherviewer");
    EXPECT_EQ(GetAssociatedProgram("dvo"), Program);
    // Both handlers share one default line, ours first.
    EXPECT_NE(MimeApps().find("application/x-otherviewer=DorvaneOutput.desktop;OtherViewer.desktop;\n"),
              std::string::npos);

    // The first removal drops only our handler. The package stays because the other handler is
    // still a default for the type.
    ASSERT_TRUE(RemoveFileAssociation("dvo", false));
    EXPECT_EQ(GetAssociatedProgram("dvo"), "/usr/bin/other");
    EXPECT_TRUE(fs::exists(DataHome() + "/mime/packages/extension-dvo.xml"));
    EXPECT_FALSE(fs::exists(DataHome() + "/applications/DorvaneOutput.desktop"));

    // The second removal takes the other handler, and with no default left the package goes with
    // it.
    ASSERT_TRUE(RemoveFileAssociation("dvo", false));
    EXPECT_TRUE(IsNulMarker(GetAssociatedProgram("dvo")));
    EXPECT_FALSE(fs::exists(DataHome() + "/mime/packages/extension-dvo.xml"));
    EXPECT_FALSE(fs::exists(DataHome() + "/applications/OtherViewer.desktop"));
}

TEST_F(SystemIntegration, FailedAssociationLeavesNothingBehind)
{
    TPlatformWriteCalls calls;
    const std::string mimeApps = ConfigHome() + "/mimeapps.list";
    // Only the rename onto mimeapps.list fails; every other rename goes through, so anything
    // written before the list must be gone for the checks below to pass.
    calls.Rename = [mimeApps](const char* AFrom, const char* ATo) {
        if (mimeApps == ATo) {
            errno = EACCES;
            return -1;
        }
        return ::rename(AFrom, ATo);
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_FALSE(AssociateFileExtension(".dvs", "Dorvane Settings", Program, Quiet()));
    ResetPlatformWriteCallsForTest();
    EXPECT_FALSE(fs::exists(DataHome() + "/mime/packages/extension-dvs.xml"));
    EXPECT_TRUE(IsNulMarker(GetAssociatedProgram(".dvs")));
    const std::string handler = DataHome() + "/applications/DorvaneSettings.desktop";
    EXPECT_FALSE(fs::exists(handler));

    // A handler that was there before is put back as it was.
    ASSERT_TRUE(AssociateFileExtension(".dvs", "Dorvane Settings", "/opt/old/dorvane", Quiet()));
    // The handler for this description already exists, pointing to another program.
    const std::string before = ReadBytes(handler);
    SetPlatformWriteCallsForTest(calls);
    // ".dvt" shares the description and so targets the same handler file. After the failure, that
    // file's bytes and the ".dvs" association are as they were.
    EXPECT_FALSE(AssociateFileExtension(".dvt", "Dorvane Settings", Program, Quiet()));
    ResetPlatformWriteCallsForTest();
    EXPECT_EQ(ReadBytes(handler), before);
    EXPECT_EQ(GetAssociatedProgram(".dvs"), "/opt/old/dorvane");
    ASSERT_TRUE(RemoveFileAssociation(".dvs", false));

    // A blank description, an empty extension, an empty program and a program containing a line
    // break are all refused, and no package file appears.
    EXPECT_FALSE(AssociateFileExtension(".dvs", "   ", Program, Quiet()));
    EXPECT_FALSE(AssociateFileExtension("", "Dorvane Settings", Program, Quiet()));
    EXPECT_FALSE(AssociateFileExtension(".dvs", "Dorvane Settings", "", Quiet()));
    EXPECT_FALSE(AssociateFileExtension(".dvs", "Dorvane Settings", "/opt/line\nbreak", Quiet()));
    EXPECT_FALSE(fs::exists(DataHome() + "/mime/packages/extension-dvs.xml"));
}

// A mimeapps.list too large to be read whole is never written back in part.
TEST_F(SystemIntegration, OversizedMimeAppsListIsLeftAlone)
{
    const std::string mimeApps = ConfigHome() + "/mimeapps.list";
    ASSERT_TRUE(AssociateFileExtension(".dvs", "Dorvane Settings", Program, Quiet()));
    // 16u << 20 puts 16,777,216 filler bytes on one comment line, followed by a section that a
    // partial read would lose.
    const std::string large = MimeApps() + "# " + std::string(16u << 20, 'x') + "\n[Removed Associations]\nx/y=z;\n";
    WriteBytes(mimeApps, large);

    // Both removing and associating fail, and each leaves the list byte-for-byte as written.
    EXPECT_FALSE(RemoveFileAssociation(".dvs", false));
    EXPECT_EQ(MimeApps(), large);
    EXPECT_FALSE(AssociateFileExtension(".dvp", "Dorvane Pictures", Program, Quiet()));
    EXPECT_EQ(MimeApps(), large);
    // The failed association also leaves no package file.
    EXPECT_FALSE(fs::exists(DataHome() + "/mime/packages/extension-dvp.xml"));
}

// The program of the default handler's Exec, by a table of handler entries.
TEST_F(SystemIntegration, AssociatedProgramFromExec)
{
    fs::create_directories(Root.File("usr/share/mime"));
    WriteBytes(Root.File("usr/share/mime/globs2"), "50:application/x-t:*.t\n");
    fs::create_directories(DataHome() + "/applications");
    struct TCase {
        std::string ExecLine; // "" for an entry without Exec
        std::string Expected; // "" for the NUL marker
    };
    const TCase cases[] = {
        {"Exec=\"/opt/My Apps/prog\" \"%1\"", "/opt/My Apps/prog"},
        {"Exec=\"/opt/My Apps/prog\" %f", "/opt/My Apps/prog"},
        {"Exec=/usr/bin/prog %1", "/usr/bin/prog"},
        {"Exec=/usr/bin/prog %f  ", "/usr/bin/prog"},
        {"Exec=\"/opt/a\\\\\"b\\\\$c/100%%\"", "/opt/a\"b$c/100%"},
        {"Exec=abc", "abc"},
        {"Exec=ab", ""},
        {"Exec=\"\"", ""},
        {"Exec=\"\" %f", ""},
        {"Exec=\"/unterminated %f", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ExecLine);
        WriteBytes(DataHome() + "/applications/t.desktop",
                   "[Desktop Entry]\nType=Application\nName=t\n" + c.ExecLine + "\n");
        // The default line has no trailing semicolon and is still read.
        WriteBytes(ConfigHome() + "/mimeapps.list", "[Default Applications]\napplication/x-t=t.desktop\n");
        const std::string program = GetAssociatedProgram(".t");
        if (c.Expected.empty())
            EXPECT_TRUE(IsNulMarker(program)) << program;
        else
            EXPECT_EQ(program, c.Expected);
    }
}

TEST_F(SystemIntegration, DefaultHandlerLookupOrder)
{
    fs::create_directories(Root.File("usr/share/mime"));
    WriteBytes(Root.File("usr/share/mime/globs2"), "50:application/x-t:*.t\n");
    for (const char* name : {"a", "b", "c", "d"}) {
        fs::create_directories(Root.File("usr/share/applications"));
        WriteBytes(Root.File("usr/share/applications/") + name + ".desktop",
                   std::string("[Desktop Entry]\nType=Application\nName=x\nExec=/bin/") + name + "\n");
    }
    WriteBytes(Root.File("usr/share/applications/hidden.desktop"),
               "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/hidden\nHidden=true\n");
    // A vendor subfolder stands for "vendor-" in the ID.
    fs::create_directories(Root.File("usr/share/applications/kde"));
    WriteBytes(Root.File("usr/share/applications/kde/e.desktop"),
               "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/e\n");

    // Each list written after this one outranks it: the list in the system data folder, then the
    // system config folder, then the user's config folder, and finally the current desktop's own
    // list.
    WriteBytes(Root.File("usr/share/applications/mimeapps.list"), "[Default Applications]\napplication/x-t=d.desktop\n");
    EXPECT_EQ(GetAssociatedProgram(".t"), "/bin/d");
    WriteBytes(SystemConfig() + "/mimeapps.list", "[Default Applications]\napplication/x-t=c.desktop\n");
    // The system config list now outranks the data folder list.
    EXPECT_EQ(GetAssociatedProgram(".t"), "/bin/c");
    // Missing and hidden entries are skipped.
    WriteBytes(ConfigHome() + "/mimeapps.list",
               "[Default Applications]\napplication/x-t=missing.desktop;hidden.desktop;b.desktop;\n");
    // The missing entry and the Hidden=true entry are skipped, so the third ID in the line wins.
    EXPECT_EQ(GetAssociatedProgram(".t"), "/bin/b");
    // The desktop's own list comes first.
    WriteBytes(ConfigHome() + "/xfce-mimeapps.list", "[Default Applications]\napplication/x-t=kde-e.desktop\n");
    // XDG_CURRENT_DESKTOP is not set yet, so the desktop-prefixed list is not read.
    EXPECT_EQ(GetAssociatedProgram(".t"), "/bin/b");
    ::setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    // With the variable set, the list whose prefix is the lowered desktop name wins, and its
    // vendor-prefixed ID resolves to e.desktop in the vendor subfolder.
    EXPECT_EQ(GetAssociatedProgram(".t"), "/bin/e");
}

} // namespace
