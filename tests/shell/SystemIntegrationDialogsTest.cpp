// The two dialogs offscreen on the real routines and the sandbox's folders:
// their runners choose options and press buttons, message boxes and
// questions are recorded instead of shown.
#include "shell/KelSystemIntegrationDialogsSpr.h"

#include "controls/ColumnLabel.h"
#include "controls/KelCodeDialogs.h"
#include "controls/RadioButtonML.h"
#include "localization/SprConsts.h"
#include "platform/PlatformSafeFile.h"
#include "foundation/KelDesktopEntries.h"
#include "shell/KelSystemIntegration.h"
#include "tests/shell/XdgSandbox.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fcntl.h>
#include <functional>

namespace {

namespace fs = std::filesystem;

// One recorded message box; Error is set when its caption is "Error".
struct TMessage {
    std::string Caption;
    std::string Text;
    bool Error = false;
};

class SystemIntegrationDialogs : public TXdgSandbox {
protected:
    void SetUp() override
    {
        TXdgSandbox::SetUp();
        SwitchLanguage(0);
        // Messages and questions are code-built dialogs: recorded, then answered.
        SetCodeDialogRunner([this](TCodeDialog& ADialog) {
            std::string text;
            for (const QLabel* label : ADialog.findChildren<QLabel*>())
                text += label->text().toStdString();
            // The dialogs wrap long lines; the words are what counts.
            std::replace(text.begin(), text.end(), '\n', ' ');
            const std::string caption = ADialog.windowTitle().toStdString();
            // Message boxes are told apart by the object name "MessageDialog" and answered OK.
            // Every other code dialog counts as a question, recorded as "caption|text" and
            // answered Yes or No according to AnswerYes.
            if (ADialog.objectName() == "MessageDialog") {
                Messages.push_back({caption, text, caption == "Error"});
                return mrOK;
            }
            Questions.push_back(caption + "|" + text);
            return AnswerYes ? mrYes : mrNo;
        });
    }
    void TearDown() override
    {
        // Both runners and the platform write calls are reset before the sandbox goes, so no hook
        // outlives the test.
        SetCodeDialogRunner(nullptr);
        SetSystemIntegrationDialogRunner(nullptr);
        ResetPlatformWriteCallsForTest();
        TXdgSandbox::TearDown();
    }

    // The entry paths: the current user's autostart folder lies under ConfigHome, and the
    // all-users folder under SystemConfig.
    std::string UserEntry(const std::string& AName) { return ConfigHome() + "/autostart/" + AName + ".desktop"; }
    std::string AllUsersEntry(const std::string& AName) { return SystemConfig() + "/autostart/" + AName + ".desktop"; }

    // Returns an entry's Exec value, or "(none)" when the file cannot be read, so a missing entry
    // still compares as a string.
    std::string Exec(const std::string& APath)
    {
        TDesktopEntryKeys keys;
        if (!ReadDesktopEntryFile(APath, keys))
            return "(none)";
        return DesktopEntryValue(keys, "Exec");
    }

    const std::string Program = "/opt/Dorvane/dorvane";
    // The Exec value the routines write for Program, with the path in double quotes.
    const std::string Quoted = "\"/opt/Dorvane/dorvane\"";
    std::vector<TMessage> Messages;
    std::vector<std::string> Questions;
    // The answer to each question; a test sets it to false to decline.
    bool AnswerYes = true;
};

// What the dialog offers and what the user picks; -1 leaves a group alone.
struct TAutostartCase {
    std::string Title;
    // Writes the entries that exist before the dialog opens.
    std::function<void()> Stored;
    // siOffer flags; the tray radio exists only when siOfferTray is set.
    std::int32_t Offered;
    // siModeAutostartEntry or siModeShortcuts.
    std::int32_t Mode;
    // Expected check marks when the dialog opens: off, normal, tray, all users.
    std::string Shown;
    int Choice; // -1, or the option to click
    int AllUsers; // -1, 0 or 1
    bool Save;
    // Files expected afterwards (entry path -> Exec), every other entry gone.
    std::vector<std::pair<std::string, std::string>> Entries;
    int Message; // 637, 638 or 0 for none
};

TEST_F(SystemIntegrationDialogs, AutostartDialogTable)
{
    // store builds a step that writes an autostart entry for Program, for the current user or for
    // all users, and fails the case if the write fails.
    auto store = [this](const std::string& AName, const std::string& AParameters, bool AAllUsers) {
        return [=, this] { ASSERT_TRUE(SetAutostartRegistry(AName, Program, AParameters, false, AAllUsers)); };
    };
    // For example, in the first case a tray entry is stored but tray is not offered. Nothing shows
    // checked ("--x-"), and Save with no choice gives off, which removes the entry and reports
    // success (637).
    const TAutostartCase cases[] = {
        {"options 3 and a stored tray entry: nothing checked, Save gives off", store("Dorvane", "-tray", false),
         siOfferOff | siOfferNormal, siModeAutostartEntry, "--x-", -1, -1, true, {}, 637},
        {"off removes both entries",
         [&] {
             store("Dorvane", "", false)();
             store("Dorvane", "", true)();
         },
         7, siModeAutostartEntry, "-X-X", siAutoStartOff, -1, true, {}, 637},
        {"normal for all users to tray for the current user in mode 1",
         [&] { ASSERT_TRUE(CreateShortcut(Program, "", "Dorvane", "", sfkCommonStartup)); }, 7, siModeShortcuts,
         "-X-X", siAutoStartTray, 0, true, {{UserEntry("DorvaneTray"), Quoted + " -tray"}}, 637},
        {"normal for the current user", [] {}, 7, siModeAutostartEntry, "X---", siAutoStartNormal, 0, true,
         {{UserEntry("Dorvane"), Quoted}}, 637},
        {"tray for all users", store("Dorvane", "", false), 7, siModeAutostartEntry, "-X--", siAutoStartTray, 1, true,
         {{AllUsersEntry("Dorvane"), Quoted + " -tray"}}, 637},
        {"normal shortcut for all users in mode 1", [] {}, 3, siModeShortcuts, "X-x-", siAutoStartNormal, 1, true,
         {{AllUsersEntry("Dorvane"), Quoted}}, 637},
        {"cancel changes nothing", store("Dorvane", "-tray", true), 7, siModeAutostartEntry, "--XX", siAutoStartOff, 0,
         false, {{AllUsersEntry("Dorvane"), Quoted + " -tray"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        // Both folders are emptied before each case, and the all-users folder is created again, so
        // it always exists while the user's folder may not.
        fs::remove_all(ConfigHome() + "/autostart");
        fs::remove_all(SystemConfig() + "/autostart");
        fs::create_directories(SystemConfig() + "/autostart");
        Messages.clear();
        c.Stored();
        std::string shown;
        // The runner records the check marks as the dialog opens, then clicks the chosen option
        // and user group, then Save or Cancel, and returns the dialog's result.
        SetSystemIntegrationDialogRunner([&](QDialog& ADialog) {
            auto& dialog = dynamic_cast<TSystemIntegrationAutostartDialog&>(ADialog);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Auto Start Settings");
            EXPECT_EQ(dialog.RadioTray != nullptr, (c.Offered & siOfferTray) != 0);
            // 'x' marks a radio that does not exist, 'X' a checked one and '-' an unchecked one.
            auto mark = [](TRadioButtonML* ARadio) { return !ARadio ? 'x' : ARadio->isChecked() ? 'X' : '-'; };
            shown = {mark(dialog.RadioOff), mark(dialog.RadioNormal), mark(dialog.RadioTray),
                     mark(dialog.RadioAllUsers)};
            // Choice indexes this array in the order off, normal, tray.
            TRadioButtonML* options[] = {dialog.RadioOff, dialog.RadioNormal, dialog.RadioTray};
            if (c.Choice >= 0)
                options[c.Choice]->click();
            if (c.AllUsers >= 0)
                (c.AllUsers ? dialog.RadioAllUsers : dialog.RadioCurrentUser)->click();
            (c.Save ? dialog.SaveButton : dialog.CancelButton)->click();
            return ADialog.result();
        });
        // The name with a space yields entries named "Dorvane", so the space is dropped from the
        // file name.
        RunAutostartDialog("Dor vane", Program, c.Offered, c.Mode);
        EXPECT_EQ(shown, c.Shown);
        std::vector<std::pair<std::string, std::string>> found;
        // Each case expects at most one entry, so the order in which the folders are listed cannot
        // change the comparison.
        for (const auto& folder : {ConfigHome() + "/autostart", SystemConfig() + "/autostart"}) {
            if (!fs::exists(folder))
                continue;
            for (const auto& item : fs::directory_iterator(folder))
                found.emplace_back(item.path().string(), Exec(item.path().string()));
        }
        EXPECT_EQ(found, c.Entries);
        // 0 means no message at all, as after Cancel; any other expected message must be the
        // single English success report.
        if (c.Message == 0) {
            EXPECT_TRUE(Messages.empty());
        } else {
            ASSERT_EQ(Messages.size(), 1u);
            EXPECT_EQ(Messages[0].Caption, "Information");
            EXPECT_EQ(Messages[0].Text, "The Auto Start Settings have been changed successfully.");
            EXPECT_FALSE(Messages[0].Error);
        }
    }
}

TEST_F(SystemIntegrationDialogs, FailedAllUsersWriteShowsTheErrorAndKeepsTheUserEntry)
{
    // CI runs as root, so the folder of all users is writable: the failure is injected.
    const std::string systemFolder = SystemConfig() + "/autostart/";
    TPlatformWriteCalls calls;
    // Only opens inside the all-users folder fail with EACCES; every other path goes to the real
    // open.
    calls.Open = [systemFolder](const char* APath, int AFlags, mode_t AMode) {
        if (std::string_view(APath).starts_with(systemFolder)) {
            errno = EACCES;
            return -1;
        }
        return ::open(APath, AFlags, AMode);
    };
    SetPlatformWriteCallsForTest(calls);
    // The runner picks normal start for all users and accepts the dialog.
    SetSystemIntegrationDialogRunner([](QDialog& ADialog) {
        auto& dialog = dynamic_cast<TSystemIntegrationAutostartDialog&>(ADialog);
        dialog.RadioNormal->click();
        dialog.RadioAllUsers->click();
        return int(QDialog::Accepted);
    });
    // The entry that works stays when the change to all users fails, in both modes.
    const struct {
        std::int32_t Mode;
        std::string Entry;
        std::string Parameters;
    } cases[] = {{siModeAutostartEntry, "Dorvane", ""}, {siModeShortcuts, "DorvaneTray", "-tray"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry);
        fs::remove_all(ConfigHome() + "/autostart");
        Messages.clear();
        // The current user's entry exists beforehand: "Dorvane" for normal start, and
        // "DorvaneTray" with -tray, which is only used in shortcut mode.
        ASSERT_TRUE(CreateShortcut(Program, c.Parameters, c.Entry, "", sfkStartup));
        RunAutostartDialog("Dorvane", Program, 7, c.Mode);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Caption, "Error");
        EXPECT_EQ(Messages[0].Text,
                  "It was not possible to change the Auto Start Settings. Do you have the required rights?");
        EXPECT_TRUE(Messages[0].Error);
        // No all-users entry is written, and the user's entry keeps its Exec: Quoted, or Quoted
        // plus " -tray".
        EXPECT_FALSE(fs::exists(AllUsersEntry("Dorvane")));
        EXPECT_EQ(Exec(UserEntry(c.Entry)), Quoted + (c.Parameters.empty() ? "" : " " + c.Parameters));
    }
}

// A Run value and a shortcut of the same name are one file: both modes read
// what either wrote the same way.
TEST_F(SystemIntegrationDialogs, AutostartStateIsTheSameInBothModes)
{
    // Each case gives a writer and the state expected when reading in mode 0 and in mode 1.
    struct TCase {
        std::function<void()> Write;
        TSystemIntegrationAutostartState Mode0;
        TSystemIntegrationAutostartState Mode1;
    };
    const TCase cases[] = {
        {[] {}, {siAutoStartOff, false}, {siAutoStartOff, false}},
        {[&] { SetAutostartRegistry("Dorvane", Program, "-tray", false, false); }, {siAutoStartTray, false},
         {siAutoStartTray, false}},
        {[&] { SetAutostartRegistry("Dorvane", Program, "", false, true); }, {siAutoStartNormal, true},
         {siAutoStartNormal, true}},
        {[&] { SetAutostartRegistry("Dorvane", Program, "-tray", false, true); }, {siAutoStartTray, true},
         {siAutoStartTray, true}},
        {[&] { CreateShortcut(Program, "", "Dorvane", "", sfkStartup); }, {siAutoStartNormal, false},
         {siAutoStartNormal, false}},
        // The tray shortcut has a name of its own: only mode 1 knows it.
        {[&] { CreateShortcut(Program, "-tray", "DorvaneTray", "", sfkCommonStartup); }, {siAutoStartOff, false},
         {siAutoStartTray, true}},
        // Another program's entry of the same name.
        {[&] { SetAutostartRegistry("Dorvane", "/usr/bin/other", "", false, false); }, {siAutoStartOff, false},
         {siAutoStartNormal, false}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The case number goes into the trace, so a failure names its row.
        SCOPED_TRACE(++n);
        fs::remove_all(ConfigHome() + "/autostart");
        fs::remove_all(SystemConfig() + "/autostart");
        fs::create_directories(SystemConfig() + "/autostart");
        c.Write();
        // A name with spaces ("Dor vane ") finds the same entries as "Dorvane".
        const auto mode0 = ReadAutostartState("Dor vane ", Program, siModeAutostartEntry);
        const auto mode1 = ReadAutostartState("Dor vane ", Program, siModeShortcuts);
        EXPECT_EQ(mode0.Option, c.Mode0.Option);
        EXPECT_EQ(mode0.ForAllUsers, c.Mode0.ForAllUsers);
        EXPECT_EQ(mode1.Option, c.Mode1.Option);
        EXPECT_EQ(mode1.ForAllUsers, c.Mode1.ForAllUsers);
    }
}

class FileAssociationsDialog : public SystemIntegrationDialogs {
protected:
    // The pairs run in order, so row 0 is dvs and row 1 is dvo.
    TKeyValueArrayObj Pairs()
    {
        TKeyValueArrayObj pairs;
        pairs.Add("dvs", "Settings");
        pairs.Add("dvo", "Output");
        return pairs;
    }
    // Runs the dialog; AAct presses buttons while it is open.
    void Run(const std::function<void(TSystemIntegrationFileAssociationsDialog&)>& AAct)
    {
        // AAct is captured by reference, which holds because the runner only runs inside this
        // call. After AAct, Close is clicked and the dialog's result is returned.
        SetSystemIntegrationDialogRunner([&](QDialog& ADialog) {
            auto& dialog = dynamic_cast<TSystemIntegrationFileAssociationsDialog&>(ADialog);
            AAct(dialog);
            dialog.CloseButton->click();
            return ADialog.result();
        });
        RunFileAssociationsDialog("Dorvane", Program, Pairs());
    }
    // Returns the status label caption of the given row.
    static std::string Status(const TSystemIntegrationFileAssociationsDialog& ADialog, int ARow)
    {
        return ADialog.Rows[static_cast<std::size_t>(ARow)].StatusLabel->Caption();
    }
};

TEST_F(FileAssociationsDialog, StatusTexts)
{
    TFileAssociationOptions quiet;
    quiet.NotifyShell = false;
    // dvs is associated with this program and dvo with another, without notifying the shell.
    ASSERT_TRUE(AssociateFileExtension("dvs", "Dorvane Settings", Program, quiet));
    ASSERT_TRUE(AssociateFileExtension("dvo", "Other Viewer", "/usr/bin/other viewer", quiet));
    Run([&](TSystemIntegrationFileAssociationsDialog& ADialog) {
        EXPECT_EQ(ADialog.windowTitle().toStdString(), "File Associations");
        ASSERT_EQ(ADialog.Rows.size(), 2u);
        // The caption holds the extension in capitals, tab-separated fields, CRLF line breaks and
        // the label's markup codes. The other program's row adds that program's command on a third
        // line.
        EXPECT_EQ(Status(ADialog, 0), "File Extension:\tDVS\r\nStatus: \t\\b\\c007500 Associated");
        EXPECT_FALSE(ADialog.Rows[0].AssociateButton->isEnabled());
        EXPECT_TRUE(ADialog.Rows[0].DeleteButton->isEnabled());
        EXPECT_EQ(Status(ADialog, 1), "File Extension:\tDVO\r\nStatus: \t\\b\\c9B0000 Associated with another "
                                      "program\r\n \t/usr/bin/other viewer");
        EXPECT_TRUE(ADialog.Rows[1].AssociateButton->isEnabled());
        EXPECT_FALSE(ADialog.Rows[1].DeleteButton->isEnabled());
        // Only the last row carries the Close button.
        EXPECT_EQ(ADialog.CloseButton->text().toStdString(), "Close");
        EXPECT_EQ(ADialog.Rows[0].AssociateButton->text().toStdString(), "Associate");
        EXPECT_EQ(ADialog.Rows[0].DeleteButton->text().toStdString(), "Delete Association");

        // The association is removed behind the dialog's back; RefreshFileAssociationStatus then
        // re-reads row 0 and swaps which of its buttons is enabled.
        ASSERT_TRUE(RemoveFileAssociation("dvs", false));
        RefreshFileAssociationStatus(ADialog, 0);
        EXPECT_EQ(Status(ADialog, 0), "File Extension:\tDVS\r\nStatus: \t\\b\\c9B0000 Not associated");
        EXPECT_TRUE(ADialog.Rows[0].AssociateButton->isEnabled());
        EXPECT_FALSE(ADialog.Rows[0].DeleteButton->isEnabled());
    });
    EXPECT_TRUE(Questions.empty());
    EXPECT_TRUE(Messages.empty());
}

TEST_F(FileAssociationsDialog, AssociateAskDeclineAndDelete)
{
    TFileAssociationOptions quiet;
    quiet.NotifyShell = false;
    // Only dvo starts out with another program; dvs has no association.
    ASSERT_TRUE(AssociateFileExtension("dvo", "Other Viewer", "/usr/bin/other", quiet));
    Run([&](TSystemIntegrationFileAssociationsDialog& ADialog) {
        // Not associated: no question, then the success message.
        ADialog.Rows[0].AssociateButton->click();
        EXPECT_TRUE(Questions.empty());
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Caption, "Information");
        EXPECT_EQ(Messages[0].Text, "The file extension DVS has been associated with this program successfully.");
        EXPECT_EQ(GetAssociatedProgram("dvs"), Program);
        EXPECT_NE(Status(ADialog, 0).find("Associated"), std::string::npos);
        EXPECT_FALSE(ADialog.Rows[0].AssociateButton->isEnabled());
        // The default handler for dvs's MIME type is the desktop file named after the association
        // type of "Dorvane Settings".
        EXPECT_EQ(AssociationTypeID("Dorvane Settings") + ".desktop",
                  DefaultDesktopEntryID(AssociationMimeType("dvs")));

        // Already ours: asks nothing.
        ADialog.Rows[0].AssociateButton->setEnabled(true);
        ADialog.Rows[0].AssociateButton->click();
        EXPECT_TRUE(Questions.empty());
        EXPECT_EQ(Messages.size(), 2u);

        // Another program's: the question; declining changes nothing and says nothing.
        const std::string mimeApps = ReadBytes(ConfigHome() + "/mimeapps.list");
        const std::string status = Status(ADialog, 1);
        AnswerYes = false;
        ADialog.Rows[1].AssociateButton->click();
        ASSERT_EQ(Questions.size(), 1u);
        EXPECT_EQ(Questions[0], "Warning|DVO-files are currently associated with the following program:  "
                                "/usr/bin/other  Do you want to delete this association in order to associate "
                                "DVO-files with this program instead?");
        EXPECT_EQ(Messages.size(), 2u);
        EXPECT_EQ(ReadBytes(ConfigHome() + "/mimeapps.list"), mimeApps);
        EXPECT_EQ(Status(ADialog, 1), status);

        AnswerYes = true;
        ADialog.Rows[1].AssociateButton->click();
        EXPECT_EQ(Questions.size(), 2u);
        ASSERT_EQ(Messages.size(), 3u);
        EXPECT_EQ(Messages[2].Text, "The file extension DVO has been associated with this program successfully.");
        EXPECT_EQ(GetAssociatedProgram("dvo"), Program);

        // Deleting gives the other program back its extension.
        ADialog.Rows[1].DeleteButton->click();
        ASSERT_EQ(Messages.size(), 4u);
        EXPECT_EQ(Messages[3].Caption, "Information");
        EXPECT_EQ(Messages[3].Text, "The association has been deleted successfully.");
        EXPECT_EQ(GetAssociatedProgram("dvo"), "/usr/bin/other");
        EXPECT_NE(Status(ADialog, 1).find("Associated with another program"), std::string::npos);

        // Deleting what is gone fails with the error.
        ASSERT_TRUE(RemoveFileAssociation("dvs", false));
        ADialog.Rows[0].DeleteButton->setEnabled(true);
        ADialog.Rows[0].DeleteButton->click();
        ASSERT_EQ(Messages.size(), 5u);
        EXPECT_EQ(Messages[4].Caption, "Error");
        EXPECT_EQ(Messages[4].Text, "The association could not be deleted.");
        EXPECT_TRUE(Messages[4].Error);
    });
}

TEST_F(FileAssociationsDialog, FailedAssociationShowsTheError)
{
    // Every file open fails, so associating dvs cannot write anything.
    TPlatformWriteCalls calls;
    calls.Open = [](const char*, int, mode_t) {
        errno = EACCES;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    Run([&](TSystemIntegrationFileAssociationsDialog& ADialog) { ADialog.Rows[0].AssociateButton->click(); });
    ResetPlatformWriteCallsForTest();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, "Error");
    EXPECT_EQ(Messages[0].Text, "The file extension DVS could not be associated with this program.");
    // Nothing was associated: the lookup returns its null marker.
    EXPECT_TRUE(IsNulMarker(GetAssociatedProgram("dvs")));
}

TEST_F(FileAssociationsDialog, NoPairsNoDialog)
{
    bool ran = false;
    SetSystemIntegrationDialogRunner([&](QDialog&) {
        ran = true;
        return 0;
    });
    // With an empty pair list the dialog is never built, so the runner never runs.
    RunFileAssociationsDialog("Dorvane", Program, TKeyValueArrayObj());
    EXPECT_FALSE(ran);
}

} // namespace
