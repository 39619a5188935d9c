/*
 * Drives TFileFilterOptionsDialog through TFileListDialogRunnerScope, whose hand runs where the
 * modal loop would. Each test sets the dialog's public properties, calls Execute, reads and
 * changes the controls inside the hand, and closes the window with a button or reject. It then
 * checks the properties that Execute copied back. The controls exist only while the hand runs, so
 * properties set before the first Execute reach them, while those set between two Executes do not.
 * Closing with Cancel or the close box still copies the controls back; only the returned result
 * differs.
 */
#include "filelist/gui/KelFileFilterOptionsDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/OptionsPanel.h"
#include "controls/RadioButtonML.h"
#include "tests/filelist_gui/FileListDialogTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Collects the texts of the bold labels on a tab page, in findChildren order, so that each tab's
// section headings can be compared as one list; labels in a normal font are skipped.
QStringList Headings(QWidget* APage)
{
    QStringList result;
    // findChildren searches recursively, so labels nested inside group boxes or layouts of the
    // page are found too.
    for (const QLabel* label : APage->findChildren<QLabel*>())
        if (label->font().bold())
            result << label->text();
    return result;
}

} // namespace

TEST(FileFilterOptionsDialog, PropertiesReachTheControlsAndComeBackFromTheEditForm)
{
    TFileFilterOptionsDialog dialog;
    dialog.StrCaption = "Filter";
    dialog.FilterNameStr = "report";
    dialog.FilterNameMatchCase = false;
    dialog.FilterNameIsRegEx = true;
    dialog.FilterExtensionCurrent = "txt";
    dialog.StrFilterDesMultiCommaSemicolon = "Several: comma or semicolon";
    dialog.SearchSubDirs = false;
    dialog.AddHiddenFiles = true;
    dialog.ShowOptionOnlyTextFiles = true;
    dialog.ApplyFilterForSingleFiles = true;
    // anaOptNever must come out as NeverRadio checked in the hand below.
    dialog.UpdateFileListAfterFilterChange = anaOptNever;

    // The hand reads the dialog's members directly because the controls are built only when
    // Execute runs. The runner returns the window's result, so clicking OK makes Execute return
    // mrOK.
    TFileListDialogRunnerScope runner([&](QDialog& AWindow) {
        EXPECT_EQ(AWindow.windowTitle(), "Filter");
        EXPECT_EQ(AWindow.size(), QSize(400, 450));
        EXPECT_EQ(AWindow.minimumSize(), QSize(250, 350));
        EXPECT_TRUE(dialog.OkButton->isDefault());
        EXPECT_EQ(AWindow.focusWidget(), dialog.OkButton);
        ASSERT_EQ(dialog.Pages->count(), 2);
        EXPECT_EQ(dialog.Pages->tabText(0), "Filter");
        EXPECT_EQ(dialog.Pages->tabText(1), "Settings");
        EXPECT_EQ(Headings(dialog.Pages->widget(0)), (QStringList{"Name", "Extension", "Options"}));
        EXPECT_EQ(Headings(dialog.Pages->widget(1)), (QStringList{"Application", "Update"}));

        EXPECT_EQ(dialog.NameEdit->text(), "report");
        EXPECT_FALSE(dialog.MatchCaseCheckBox->isChecked());
        EXPECT_TRUE(dialog.RegExCheckBox->isChecked());
        // With FilterExtensionGeneral left empty, the extension section is a plain line edit and
        // ExtensionOptions stays null; the next test shows the reverse case.
        ASSERT_NE(dialog.ExtensionEdit, nullptr);
        EXPECT_EQ(dialog.ExtensionOptions, nullptr);
        EXPECT_EQ(dialog.ExtensionEdit->text(), "txt");
        EXPECT_EQ(dialog.ExtensionEdit->toolTip(), "Several: comma or semicolon");
        EXPECT_FALSE(dialog.SearchSubDirsCheckBox->isChecked());
        EXPECT_TRUE(dialog.HiddenCheckBox->isChecked());
        EXPECT_FALSE(dialog.OnlyTextFilesCheckBox->isHidden());
        // ShowOptionOnlyTextFiles makes the box visible, but AddOnlyTextFiles was left at its
        // default, so the box is unchecked.
        EXPECT_FALSE(dialog.OnlyTextFilesCheckBox->isChecked());
        // ApplyFilterForSingleFiles true selects this radio, and its partner in the same exclusive
        // pair stays off.
        EXPECT_TRUE(dialog.AlsoForSingleFilesRadio->isChecked());
        EXPECT_FALSE(dialog.OnlyForFolderSearchRadio->isChecked());
        EXPECT_TRUE(dialog.NeverRadio->isChecked());
        // Captions left empty by the caller stay empty.
        EXPECT_TRUE(dialog.OnlyForFolderSearchRadio->text().isEmpty());
        EXPECT_TRUE(dialog.AlsoForSingleFilesRadio->text().isEmpty());

        // Blanks around the extensions are trimmed; the name comes back as typed.
        dialog.ExtensionEdit->setText("  txt;png  ");
        dialog.NameEdit->setText(" two words ");
        dialog.MatchCaseCheckBox->setChecked(true);
        dialog.RegExCheckBox->setChecked(false);
        dialog.SearchSubDirsCheckBox->setChecked(true);
        dialog.HiddenCheckBox->setChecked(false);
        dialog.OnlyTextFilesCheckBox->setChecked(true);
        dialog.OnlyForFolderSearchRadio->setChecked(true);
        // The update buttons are a group of their own.
        dialog.AlwaysRadio->setChecked(true);
        // Checking AlwaysRadio just above must not clear this radio, which holds only if the two
        // sets of radios are separate exclusive groups.
        EXPECT_TRUE(dialog.OnlyForFolderSearchRadio->isChecked());
        dialog.OkButton->click();
    });
    EXPECT_EQ(dialog.Execute(), mrOK);
    EXPECT_EQ(dialog.FilterExtensionCurrent, "txt;png");
    // The spaces around the name are kept, unlike the blanks around the extensions at the line
    // before.
    EXPECT_EQ(dialog.FilterNameStr, " two words ");
    EXPECT_TRUE(dialog.FilterNameMatchCase);
    EXPECT_FALSE(dialog.FilterNameIsRegEx);
    EXPECT_TRUE(dialog.SearchSubDirs);
    EXPECT_FALSE(dialog.AddHiddenFiles);
    EXPECT_TRUE(dialog.AddOnlyTextFiles);
    // Choosing "only for folder search" maps back to ApplyFilterForSingleFiles false.
    EXPECT_FALSE(dialog.ApplyFilterForSingleFiles);
    EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptAlways);
}

TEST(FileFilterOptionsDialog, GeneralExtensionsBecomeCheckOptionsInTheirOrder)
{
    TFileFilterOptionsDialog dialog;
    // A non-empty general list replaces the line edit with one check option per comma-separated
    // extension, in the order given.
    dialog.FilterExtensionGeneral = "TXT,PNG,JPG";
    // Only the options named in the current value start checked; here that is the second of the
    // three.
    dialog.FilterExtensionCurrent = "PNG";
    TFileListDialogRunnerScope runner([&](QDialog&) {
        ASSERT_NE(dialog.ExtensionOptions, nullptr);
        EXPECT_EQ(dialog.ExtensionEdit, nullptr);
        EXPECT_EQ(dialog.ExtensionHeading->text(), "Format");
        // The option panel is laid out in four columns even though it holds only three options.
        EXPECT_EQ(dialog.ExtensionOptions->Columns(), 4);
        const auto& options = dialog.ExtensionOptions->Options();
        ASSERT_EQ(options.size(), 3U);
        QStringList captions;
        for (const auto& option : options)
            captions << option.Control->text();
        EXPECT_EQ(captions, (QStringList{"TXT", "PNG", "JPG"}));
        EXPECT_FALSE(options[0].Control->isChecked());
        EXPECT_TRUE(options[1].Control->isChecked());
        EXPECT_FALSE(options[2].Control->isChecked());
        options[2].Control->setChecked(true);
        dialog.OkButton->click();
    });
    EXPECT_EQ(dialog.Execute(), mrOK);
    // The checked options are joined with commas in option order: TXT is off, and PNG and JPG are
    // on, giving "PNG,JPG".
    EXPECT_EQ(dialog.FilterExtensionCurrent, "PNG,JPG");
}

TEST(FileFilterOptionsDialog, HiddenTextOnlyBoxKeepsItsValue)
{
    // Both values are run so that a box that always returns its default cannot pass.
    for (const bool value : {false, true}) {
        TFileFilterOptionsDialog dialog;
        dialog.AddOnlyTextFiles = value;
        TFileListDialogRunnerScope runner([&](QDialog&) {
            // With ShowOptionOnlyTextFiles left at its default the box is hidden, yet OK must
            // still hand back the value the box was loaded with.
            EXPECT_TRUE(dialog.OnlyTextFilesCheckBox->isHidden());
            dialog.OkButton->click();
        });
        EXPECT_EQ(dialog.Execute(), mrOK);
        EXPECT_EQ(dialog.AddOnlyTextFiles, value);
    }
}

TEST(FileFilterOptionsDialog, CancelAndTheCloseBoxStillCopyTheControlsBack)
{
    // The two ways of closing without OK: the Cancel button, and reject() on the window, which the
    // close box also triggers.
    const auto cases = {
        std::function<void(TFileFilterOptionsDialog&, QDialog&)>(
            [](TFileFilterOptionsDialog& ADialog, QDialog&) { ADialog.CancelButton->click(); }),
        std::function<void(TFileFilterOptionsDialog&, QDialog&)>(
            [](TFileFilterOptionsDialog&, QDialog& AWindow) { AWindow.reject(); }),
    };
    for (const auto& close : cases) {
        TFileFilterOptionsDialog dialog;
        dialog.FilterNameStr = "old";
        TFileListDialogRunnerScope runner([&](QDialog& AWindow) {
            dialog.NameEdit->setText("new");
            dialog.AskRadio->setChecked(false);
            dialog.NeverRadio->setChecked(true);
            close(dialog, AWindow);
        });
        // The result is mrCancel, yet the two checks after it show that the edited name and update
        // choice were copied back anyway.
        EXPECT_EQ(dialog.Execute(), mrCancel);
        EXPECT_EQ(dialog.FilterNameStr, "new");
        EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptNever);
    }
}

TEST(FileFilterOptionsDialog, ALaterExecuteShowsTheWindowAsTheUserLeftIt)
{
    TFileFilterOptionsDialog dialog;
    // Keeps the window from the first run, so that the second run can show the same QDialog object
    // is reused rather than rebuilt.
    QDialog* first = nullptr;
    {
        TFileListDialogRunnerScope runner([&](QDialog& AWindow) {
            first = &AWindow;
            dialog.ExtensionEdit->setText("mp3");
            dialog.CancelButton->click();
        });
        // The inner braces end the first runner scope here, putting the previous runner back
        // before the second scope installs its own.
        EXPECT_EQ(dialog.Execute(), mrCancel);
    }
    // Properties are read into the controls only when the window is built.
    dialog.FilterExtensionCurrent = "ignored";
    TFileListDialogRunnerScope runner([&](QDialog& AWindow) {
        // Same window object: the control still holds the text the user typed, and the property
        // set before this run is not read.
        EXPECT_EQ(&AWindow, first);
        EXPECT_EQ(dialog.ExtensionEdit->text(), "mp3");
        dialog.OkButton->click();
    });
    EXPECT_EQ(dialog.Execute(), mrOK);
    // OK copies the control's "mp3" back, overwriting the value assigned between the two runs.
    EXPECT_EQ(dialog.FilterExtensionCurrent, "mp3");
}
