// The settings dialog's two system-integration buttons wired to the shell's
// dialogs, as start-up wires them; the entries written are checked with
// desktop-file-validate (desktop-file-utils, installed by scripts/common.sh).
#include "settings/gui/SettingsDialog.h"

#include "controls/KelCodeDialogs.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"
#include "localization/SprConsts.h"
#include "shell/KelSystemIntegrationDialogsSpr.h"
#include "tests/shell/XdgSandbox.h"

#include <QCoreApplication>
#include <QPushButton>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The fixture adds nothing of its own; TXdgSandbox supplies the sandbox folders and the HaveTool,
// RunTool and Home helpers used below.
class SettingsDialogIntegration : public TXdgSandbox {};

TEST_F(SettingsDialogIntegration, ButtonsRunTheShellDialogs)
{
    // Every entry written is checked with the validator, so the test is skipped rather than failed
    // when the tool is missing.
    if (!HaveTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    // Language 0 gives the English captions that the recorded messages are compared with
    // ("Information").
    SwitchLanguage(0);
    // The settings dialog's buttons reach the shell dialogs through these two entries; the
    // previous entries are kept and put back once the dialog is gone.
    auto oldAssociations = SetFileAssociationsEntry(RunFileAssociationsDialog);
    auto oldAutostart = SetAutostartEntry(RunAutostartDialog);
    std::vector<std::string> messages;
    // Each code-built message box is recorded by its window title and answered OK instead of
    // shown, so the test never blocks.
    auto oldMessages = SetCodeDialogRunner([&](TCodeDialog& ADialog) {
        messages.push_back(FromQ(ADialog.windowTitle()));
        return mrOK;
    });
    // This stands in for the user: every association row's Associate button is clicked, and in the
    // autostart dialog normal start is chosen, plus the current user when that option exists;
    // returning Accepted ends the dialog.
    auto oldRunner = SetSystemIntegrationDialogRunner([](QDialog& ADialog) {
        if (auto* associations = qobject_cast<TSystemIntegrationFileAssociationsDialog*>(&ADialog)) {
            for (auto& row : associations->Rows)
                row.AssociateButton->click();
        } else if (auto* autostart = qobject_cast<TSystemIntegrationAutostartDialog*>(&ADialog)) {
            autostart->RadioNormal->setChecked(true);
            if (autostart->RadioCurrentUser)
                autostart->RadioCurrentUser->setChecked(true);
        }
        return int(QDialog::Accepted);
    });
    {
        // The block scope destroys the settings and the dialog before the hooks are restored
        // below.
        TSettingsObj settings;
        settings.ProgName = "Dorvane";
        settings.SetProgFileExtSettings("dvs");
        settings.TabFileAssociations = true;
        settings.TabAutoStart = true;
        TSettingsObjDialog dialog(settings);
        settings.ShowSettingsDialog(7003);
        // The buttons are found by object name in the window that was just shown; each click runs
        // one shell dialog through the runner above.
        dialog.Window()->findChild<TPaddingButton*>("bt_fileassociations")->click();
        dialog.Window()->findChild<TPaddingButton*>("bt_autostart")->click();
    }
    // Windows scheduled for deferred deletion are deleted here, while the test's runners are still
    // installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetFileAssociationsEntry(oldAssociations);
    SetAutostartEntry(oldAutostart);
    SetSystemIntegrationDialogRunner(oldRunner);
    SetCodeDialogRunner(oldMessages);
    // One report per action, none of them an error.
    EXPECT_EQ(messages, (std::vector<std::string>{"Information", "Information"}));

    // Every .desktop file under the sandbox home is collected, at any depth.
    std::vector<std::string> entries;
    for (const auto& item : fs::recursive_directory_iterator(Home()))
        if (item.path().extension() == ".desktop")
            entries.push_back(item.path().string());
    // At least one entry must be an autostart entry, and at least one must be an applications
    // handler.
    bool autostartEntry = false, handler = false;
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry);
        autostartEntry = autostartEntry || entry.find("/autostart/") != std::string::npos;
        handler = handler || entry.find("/applications/") != std::string::npos;
        std::string output;
        // The run must succeed and print nothing, so a warning from the validator also fails the
        // entry.
        EXPECT_TRUE(RunTool(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entry)}, &output));
        EXPECT_EQ(output, "");
    }
    EXPECT_TRUE(autostartEntry);
    EXPECT_TRUE(handler);
}

} // namespace
