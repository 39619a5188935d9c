// The entries checked by the desktop's own tools: desktop-file-validate for
// every entry written, xdg-mime (with the sandbox's XDG variables) for the
// file type and the default handler. The tools come from desktop-file-utils,
// xdg-utils, libfile-mimeinfo-perl and shared-mime-info (scripts/common.sh).
#include "shell/KelSystemIntegration.h"

#include "controls/KelControlHelpers.h"
#include "foundation/KelDesktopEntries.h"
#include "tests/shell/XdgSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class SystemIntegrationTools : public TXdgSandbox {
protected:
    // An empty result, or any output at all, including warnings, fails the test, with the file's
    // contents in the message.
    void ExpectValid(const std::string& APath)
    {
        std::string output;
        const auto result = RunTool(QStringLiteral("desktop-file-validate"), {QString::fromStdString(APath)}, &output);
        EXPECT_TRUE(result.has_value()) << APath << ":\n" << ReadBytes(APath) << output;
        EXPECT_EQ(output, "") << ReadBytes(APath);
    }
};

TEST_F(SystemIntegrationTools, EveryEntryPassesDesktopFileValidate)
{
    if (!HaveTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    // The paths carry blanks, quotes, $, backticks, backslashes, percent signs (one in a
    // field-code position), non-ASCII bytes, shell metacharacters, a tab and a trailing blank.
    // Each must survive quoting into Exec and come back unchanged.
    const std::string programs[] = {
        "/opt/Dorvane Suite/dorvane",
        "/opt/quote\"d/dorvane",
        "/opt/$HOME/dorvane",
        "/opt/back`tick`/dorvane",
        "/opt/back\\slash\\/dorvane",
        "/opt/100%/dorvane%f",
        "/opt/\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9/\xE6\x96\x87/dorvane",
        "/opt/tab\tand 'single' (paren) ;&|<>*?#~=/dorvane",
        "/opt/trailing blank /dorvane ",
    };
    fs::create_directories(Root.File("launchers"));
    int n = 0;
    for (const auto& program : programs) {
        SCOPED_TRACE(program);
        // A numbered name keeps each path's autostart entry, launcher and handler apart from the
        // others.
        const std::string name = "Dorvane" + std::to_string(++n);

        ASSERT_TRUE(SetAutostartRegistry(name, program, "-tray", false, false));
        ExpectValid(ConfigHome() + "/autostart/" + name + ".desktop");
        std::string parameters;
        EXPECT_TRUE(ReadAutostartRegistry(name, program, false, parameters));
        EXPECT_EQ(parameters, "-tray");

        // With empty parameters, the parsed Exec must be exactly one argument: the program path as
        // given.
        ASSERT_TRUE(CreateShortcut(program, "", name, Root.File("launchers"), sfkGivenFolder));
        const std::string launcher = GetShortcutPath(name, sfkGivenFolder, Root.File("launchers"));
        ExpectValid(launcher);
        TDesktopEntryKeys keys;
        TStrArray arguments;
        ASSERT_TRUE(ReadDesktopEntryFile(launcher, keys));
        ASSERT_TRUE(ParseExecValue(DesktopEntryValue(keys, "Exec"), arguments));
        EXPECT_EQ(arguments, TStrArray{program});

        TFileAssociationOptions options;
        options.NotifyShell = false;
        // Each path gets its own extension and description, so its handler entry has its own file
        // name, built from the description with blanks dropped.
        const std::string ext = "dv" + std::to_string(n);
        ASSERT_TRUE(AssociateFileExtension(ext, "Dorvane Type " + std::to_string(n), program, options));
        ExpectValid(DataHome() + "/applications/DorvaneType" + std::to_string(n) + ".desktop");
        EXPECT_EQ(GetAssociatedProgram(ext), program);
    }
}

TEST_F(SystemIntegrationTools, XdgMimeAgreesWithTheRoutines)
{
    // The test is skipped when any one of the four tools is missing.
    for (const char* tool : {"xdg-mime", "mimetype", "update-mime-database", "update-desktop-database"}) {
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    }
    const std::string program = MakeProgram("My Programs/dorvane");
    // The upper-case extension on disk checks that xdg-mime, like the routines, matches the glob
    // regardless of case.
    const std::string profile = Root.File("profile.DVS");
    WriteBytes(profile, "[main]\nkey=value\n");
    const std::string second = Root.File("other.dvp");
    WriteBytes(second, "[main]\nkey=value\n");
    auto fileType = [](const std::string& APath) {
        return RunTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"),
                                                    QString::fromStdString(APath)})
            .value_or("(failed)");
    };
    auto defaultEntry = [](const std::string& AType) {
        return RunTool(QStringLiteral("xdg-mime"),
                       {QStringLiteral("query"), QStringLiteral("default"), QString::fromStdString(AType)})
            .value_or("(failed)");
    };

    // With notification on, the user's MIME database is rebuilt, which is why globs2 appears under
    // DataHome.
    TFileAssociationOptions options; // notifies: the databases are rebuilt
    ASSERT_TRUE(AssociateFileExtension(".DVS", "Dorvane Settings", program, options));
    ASSERT_TRUE(AssociateFileExtension(".dvp", "Dorvane Settings", program, options));
    ASSERT_TRUE(fs::exists(DataHome() + "/mime/globs2"));
    EXPECT_EQ(fileType(profile), "application/x-dorvanesettings");
    EXPECT_EQ(fileType(profile), AssociationMimeType(".dvs"));
    EXPECT_EQ(fileType(second), AssociationMimeType(".dvp"));
    EXPECT_EQ(defaultEntry("application/x-dorvanesettings"), "DorvaneSettings.desktop");
    EXPECT_EQ(defaultEntry("application/x-dorvanesettings"), DefaultDesktopEntryID("application/x-dorvanesettings"));
    EXPECT_EQ(GetAssociatedProgram(".dvs"), program);

    // Removing one extension: its glob goes, the other's type and default stay.
    ASSERT_TRUE(RemoveFileAssociation(".dvs", true));
    EXPECT_NE(fileType(profile), "application/x-dorvanesettings");
    EXPECT_EQ(AssociationMimeType(".dvs"), "");
    EXPECT_EQ(fileType(second), "application/x-dorvanesettings");
    EXPECT_EQ(defaultEntry("application/x-dorvanesettings"), "DorvaneSettings.desktop");

    ASSERT_TRUE(RemoveFileAssociation(".dvp", true));
    EXPECT_NE(fileType(second), "application/x-dorvanesettings");
    // Once the last extension is removed, xdg-mime and DefaultDesktopEntryID both report no
    // default.
    EXPECT_EQ(defaultEntry("application/x-dorvanesettings"), "");
    EXPECT_EQ(DefaultDesktopEntryID("application/x-dorvanesettings"), "");
    EXPECT_TRUE(IsNulMarker(GetAssociatedProgram(".dvp")));
}

} // namespace
