/*
 * Tests the folder selection dialog: its defaults for each form, its localized texts, how
 * properties reach the controls on opening, and how control changes come back into the fields.
 * Each test sets properties and then installs a function through TFolderRunnerScope. That function
 * receives the built dialog, inspects or changes its controls, and returns a dialog result.
 * Execute then gives true for Accepted and false for Rejected, and leaves Window null. The
 * constructor's bool chooses the file-search form with filter controls, or the plain folder
 * picker.
 */
#include "filelist/gui/KelDirSelectDialogSpr.h"

#include "controls/CheckBoxML.h"
#include "controls/KelTextMeasurer.h"
#include "controls/OptionsPanel.h"
#include "filelist/gui/DirTreeView.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "localization/SprResGlobal.h"
#include "tests/filelist_gui/FileListDialogTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct TFolders {
    TTempFolder Temp;
    // Base depends on Temp, so Temp must stay declared first for its path to exist when Base is
    // initialized. Base is Temp.Path() without its last character.
    std::string Base = Temp.Path().substr(0, Temp.Path().size() - 1);
    TFolders()
    {
        for (const char* dir : {"Mixed/inner", "other"})
            fs::create_directories(Base + "/" + dir);
    }
};

bool Shown(const TDirSelectDialog& ADialog, const QWidget* AControl)
{
    // isVisibleTo asks whether the control would show with the window, whether or not the window
    // is on screen.
    return AControl->isVisibleTo(ADialog.Window);
}

TEST(DirSelectDialog, DefaultsByForm)
{
    // The true form is the file-search form; it starts with subfolders searched and case matched.
    TDirSelectDialog search(true);
    EXPECT_EQ(search.FilterOptions, dsfoCollapsible);
    EXPECT_EQ(search.StrCaption, "Add Files from Folder");
    EXPECT_TRUE(search.SearchSubDirs);
    EXPECT_TRUE(search.FilterNameMatchCase);
    TDirSelectDialog plain(false);
    EXPECT_EQ(plain.FilterOptions, dsfoNone);
    EXPECT_EQ(plain.StrCaption, "Select Directory");

    // Every text id gets the text "T" plus its number. Each Str field then shows which id it was
    // loaded from.
    SwitchLanguage(0);
    SprTable.SetLength(GeneralTextCount + ProgTextCount);
    for (std::int32_t id = 0; id < GeneralTextCount + ProgTextCount; ++id)
        SprTable.SetText(id, "T" + std::to_string(id));
    TDirSelectDialogSpr searchSpr(true);
    TDirSelectDialogSpr plainSpr(false);
    // Switching again restores the built-in texts, as the instance built at the end shows. The two
    // instances built before keep the texts they read.
    SwitchLanguage(0);
    // The caption id depends on the form.
    EXPECT_EQ(searchSpr.StrCaption, "T430");
    EXPECT_EQ(plainSpr.StrCaption, "T420");
    EXPECT_EQ(searchSpr.StrSearchSubDirs, "T250");
    EXPECT_EQ(searchSpr.StrOk, "T145");
    EXPECT_EQ(searchSpr.StrCancel, "T153");
    EXPECT_EQ(searchSpr.StrFilter, "T71");
    EXPECT_EQ(searchSpr.StrName, "T189");
    EXPECT_EQ(searchSpr.StrInterpretAsRegex, "T85");
    EXPECT_EQ(searchSpr.StrExtension, "T237");
    EXPECT_EQ(searchSpr.StrFilterDesMultiCommaSemicolon, "T73");
    EXPECT_EQ(searchSpr.StrOptionen, "T19");
    EXPECT_EQ(searchSpr.StrIncludeHiddenFilesAndFolders, "T274");
    EXPECT_EQ(searchSpr.StrFormat, "T233");
    EXPECT_EQ(searchSpr.StrMatchCase, "T82");
    EXPECT_EQ(searchSpr.StrOnlyTextFiles, "Only Text Files"); // keeps its default

    TDirSelectDialogSpr english(true);
    EXPECT_EQ(english.StrCaption, "Add Files from Folder");
    EXPECT_EQ(english.StrFilterDesMultiCommaSemicolon,
              "Multiple terms can be separated by a comma or a semicolon (Example: word1,word2)");
}

TEST(DirSelectDialog, PropertiesReachTheControlsAndComeBackOnOk)
{
    TFolders f;
    TDirSelectDialog dialog(true);
    dialog.InitialDir = f.Base + "/Mixed";
    dialog.SearchSubDirs = false;
    dialog.AddHiddenFiles = true;
    dialog.FilterNameStr = "report";
    dialog.FilterNameIsRegEx = true;
    dialog.FilterNameMatchCase = false;
    dialog.FilterExtensionCurrent = "txt,md";
    dialog.StrCaption = "Pick";
    dialog.StrOk = "Fine";
    bool ran = false;
    // The function checks every control against the properties set above, then changes each one
    // and clicks OK, returning the window's result.
    TFolderRunnerScope scope([&](TDirSelectDialog& ADialog) -> int {
        ran = true;
        EXPECT_EQ(ADialog.Window->windowTitle().toStdString(), "Pick");
        EXPECT_EQ(ADialog.Window->size(), QSize(400, 550));
        EXPECT_EQ(ADialog.Window->minimumSize(), QSize(400, 350));
        EXPECT_EQ(ADialog.PathEdit->text().toStdString(), f.Base + "/Mixed");
        EXPECT_EQ(ADialog.Tree->Path(), f.Base + "/Mixed");
        EXPECT_FALSE(ADialog.SearchSubDirsBox1->isChecked());
        EXPECT_FALSE(ADialog.SearchSubDirsBox2->isChecked());
        EXPECT_TRUE(ADialog.HiddenBox->isChecked());
        EXPECT_EQ(ADialog.NameEdit->text().toStdString(), "report");
        EXPECT_TRUE(ADialog.RegExBox->isChecked());
        EXPECT_FALSE(ADialog.MatchCaseBox->isChecked());
        // ExtensionEdit exists only without a general extension list (in the general-extension
        // test it is null and FormatPanel holds the options). The guard stops the test before it
        // dereferences null.
        if (!ADialog.ExtensionEdit) {
            ADD_FAILURE() << "no extension edit";
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(ADialog.ExtensionEdit->text().toStdString(), "txt,md");
        EXPECT_EQ(ADialog.FormatPanel, nullptr);
        EXPECT_FALSE(Shown(ADialog, ADialog.TextOnlyBox)); // not offered
        EXPECT_EQ(ADialog.OkButton->text().toStdString(), "Fine");
        EXPECT_GE(ADialog.OkButton->width(), 75);
        EXPECT_FALSE(ADialog.OkButton->isDefault());
        EXPECT_FALSE(ADialog.CancelButton->isDefault());

        // Every change reaches its field at once.
        ADialog.NameEdit->setText("draft");
        ADialog.MatchCaseBox->setChecked(true);
        ADialog.RegExBox->setChecked(false);
        ADialog.HiddenBox->setChecked(false);
        ADialog.ExtensionEdit->setText(" pdf ; doc");
        // The box is not offered, yet it can still be checked, and its state comes back in
        // AddOnlyTextFiles.
        ADialog.TextOnlyBox->setChecked(true);
        ADialog.Tree->SetPath(f.Base + "/other");
        ADialog.OkButton->click();
        return ADialog.Window->result();
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(ran);
    // Execute clears Window after the run, so the fields are the only result.
    EXPECT_EQ(dialog.Window, nullptr);
    EXPECT_EQ(dialog.FilterNameStr, "draft");
    EXPECT_TRUE(dialog.FilterNameMatchCase);
    EXPECT_FALSE(dialog.FilterNameIsRegEx);
    EXPECT_FALSE(dialog.AddHiddenFiles);
    EXPECT_EQ(dialog.FilterExtensionCurrent, " pdf ; doc"); // as typed
    EXPECT_TRUE(dialog.AddOnlyTextFiles);
    // The tree's selection, not the start folder, becomes InitialDir.
    EXPECT_EQ(dialog.InitialDir, f.Base + "/other"); // the selected node
}

TEST(DirSelectDialog, SubfolderBoxesMirrorEachOther)
{
    TDirSelectDialog dialog(true);
    TFolderRunnerScope scope([&](TDirSelectDialog& ADialog) -> int {
        int changes = 0;
        QObject::connect(ADialog.SearchSubDirsBox2, &QCheckBox::toggled, [&] { ++changes; });
        ADialog.SearchSubDirsBox1->setChecked(false);
        EXPECT_FALSE(ADialog.SearchSubDirsBox2->isChecked());
        // Either box writes SearchSubDirs at once.
        EXPECT_FALSE(ADialog.SearchSubDirs);
        EXPECT_EQ(changes, 0); // the mirror fires no handler of its own
        ADialog.SearchSubDirsBox2->setChecked(true);
        EXPECT_TRUE(ADialog.SearchSubDirsBox1->isChecked());
        EXPECT_TRUE(ADialog.SearchSubDirs);
        return int(QDialog::Rejected);
    });
    // Rejected gives false, yet SearchSubDirs holds the last state set through the boxes.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.SearchSubDirs);
}

TEST(DirSelectDialog, FilterButtonWidensShowsThePanelAndHides)
{
    struct TCase {
        bool FileSearch;
        TDirSelectDialogFilterOptions Options;
        bool Box1, Panel, Button;
    };
    // Each row gives the form, the filter option, and whether box 1, the panel and the button show
    // on opening. The plain form shows none of them. dsfoVisible opens the panel with the button
    // still shown.
    const TCase cases[] = {
        {true, dsfoCollapsible, true, false, true},
        {true, dsfoNone, true, false, true},
        {true, dsfoVisible, false, true, true},
        {false, dsfoNone, false, false, false},
        {false, dsfoVisible, false, false, false},
    };
    for (const TCase& c : cases) {
        // Labels any failure with the form and the option's numeric value.
        SCOPED_TRACE(std::to_string(c.FileSearch) + " " + std::to_string(c.Options));
        TDirSelectDialog dialog(c.FileSearch);
        dialog.FilterOptions = c.Options;
        TFolderRunnerScope scope([&](TDirSelectDialog& ADialog) -> int {
            EXPECT_EQ(Shown(ADialog, ADialog.SearchSubDirsBox1), c.Box1);
            EXPECT_EQ(Shown(ADialog, ADialog.FilterPanel), c.Panel);
            EXPECT_EQ(Shown(ADialog, ADialog.FilterButton), c.Button);
            if (c.Button) {
                const int width = ADialog.Window->width();
                ADialog.FilterButton->click();
                // A click widens the window by 200 pixels, hides box 1 and the button, and shows
                // the panel; the button text stays the same.
                EXPECT_EQ(ADialog.Window->width(), width + 200);
                EXPECT_FALSE(Shown(ADialog, ADialog.SearchSubDirsBox1));
                EXPECT_TRUE(Shown(ADialog, ADialog.FilterPanel));
                EXPECT_FALSE(Shown(ADialog, ADialog.FilterButton));
                EXPECT_EQ(ADialog.FilterButton->text().toStdString(), "Filter...");
            }
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(dialog.Execute());
    }
}

TEST(DirSelectDialog, GeneralExtensionsBecomeOptionsInTheirOrder)
{
    TDirSelectDialog dialog(true);
    dialog.FilterOptions = dsfoVisible;
    // With a general list there is no free-text edit. Instead there is one option per listed
    // extension in list order, and those named in FilterExtensionCurrent start checked.
    dialog.FilterExtensionGeneral = "PNG,JPG,GIF";
    dialog.FilterExtensionCurrent = "JPG";
    dialog.ShowOptionOnlyTextFiles = true;
    TFolderRunnerScope scope([&](TDirSelectDialog& ADialog) -> int {
        EXPECT_EQ(ADialog.ExtensionEdit, nullptr);
        EXPECT_TRUE(Shown(ADialog, ADialog.TextOnlyBox));
        EXPECT_EQ(ADialog.FormatLabel->text().toStdString(), "Format");
        EXPECT_EQ(ADialog.FormatPanel->Columns(), 3);
        const auto& options = ADialog.FormatPanel->Options();
        EXPECT_EQ(options.size(), 3u);
        EXPECT_FALSE(options[0].Control->isChecked());
        EXPECT_TRUE(options[1].Control->isChecked());
        options[0].Control->setChecked(true);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(dialog.Execute());
    // Checking PNG as well gives the checked options joined by commas in the general list's order,
    // not in the order they were checked.
    EXPECT_EQ(dialog.FilterExtensionCurrent, "PNG,JPG");
}

TEST(DirSelectDialog, TypedPathsMoveTheTreeOnlyWhenComplete)
{
    TFolders f;
    TDirSelectDialog dialog(false);
    dialog.InitialDir = f.Base + "/other";
    TFolderRunnerScope scope([&](TDirSelectDialog& ADialog) -> int {
        EXPECT_FALSE(Shown(ADialog, ADialog.FilterButton));
        EXPECT_FALSE(Shown(ADialog, ADialog.SearchSubDirsBox1));
        EXPECT_FALSE(Shown(ADialog, ADialog.FilterPanel));
        // A name that is not a folder leaves the tree where it was but is already copied into
        // InitialDir.
        ADialog.PathEdit->setText(ToQ(f.Base + "/Mix"));
        EXPECT_EQ(ADialog.Tree->Path(), f.Base + "/other"); // a partial name leaves the tree
        EXPECT_EQ(ADialog.InitialDir, f.Base + "/Mix");
        // With a trailing separator the tree selects the folder, and its path has no separator at
        // the end.
        ADialog.PathEdit->setText(ToQ(f.Base + "/Mixed/"));
        EXPECT_EQ(ADialog.Tree->Path(), f.Base + "/Mixed");
        EXPECT_EQ(ADialog.PathEdit->text().toStdString(), f.Base + "/Mixed/"); // the typed text stays
        // Enter moves the tree too and takes the folder, as OK does.
        ADialog.Tree->SetPath(f.Base + "/other");
        ADialog.PathEdit->setText(ToQ(f.Base + "/Mixed/inner"));
        // Emitting the signal directly stands for pressing Enter in the edit.
        emit ADialog.PathEdit->returnPressed();
        EXPECT_EQ(ADialog.Tree->Path(), f.Base + "/Mixed/inner");
        EXPECT_EQ(ADialog.Window->result(), int(QDialog::Accepted));
        EXPECT_EQ(ADialog.InitialDir, f.Base + "/Mixed/inner");
        // Text typed after Enter still overwrites InitialDir.
        ADialog.PathEdit->setText(ToQ(f.Base + "/not-there"));
        return int(QDialog::Accepted);
    });
    // OK returns what was typed even when it is no folder; the caller checks.
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.InitialDir, f.Base + "/not-there");
}

TEST(DirSelectDialog, CancelReturnsFalseWithTheChangedFolder)
{
    TFolders f;
    TDirSelectDialog dialog(false);
    // No InitialDir is set.
    TFolderRunnerScope scope([&](TDirSelectDialog& ADialog) -> int {
        // Empty start: the top level, nothing selected, an empty edit.
        EXPECT_TRUE(ADialog.PathEdit->text().isEmpty());
        EXPECT_EQ(ADialog.Tree->Path(), "");
        EXPECT_GE(ADialog.Tree->topLevelItemCount(), 1);
        // Selecting in the tree writes its path into the edit.
        ADialog.Tree->SetPath(f.Base + "/Mixed");
        EXPECT_EQ(ADialog.PathEdit->text().toStdString(), f.Base + "/Mixed");
        ADialog.CancelButton->click();
        return ADialog.Window->result();
    });
    // Cancel gives false, yet InitialDir keeps the folder selected before cancelling.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.InitialDir, f.Base + "/Mixed");
}

TEST(DirSelectDialog, ANameThatIsNotUtf8KeepsItsBytes)
{
    TFolders f;
    // The last byte is not valid UTF-8 on its own.
    const std::string odd = f.Base + "/caf\xe9";
    fs::create_directory(odd);
    TDirSelectDialog dialog(true);
    TFolderRunnerScope scope([&](TDirSelectDialog& ADialog) -> int {
        ADialog.Tree->SetPath(odd);
        // The later change checks that updating other fields does not rewrite InitialDir.
        ADialog.HiddenBox->setChecked(true); // any later change keeps the folder's bytes
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(dialog.Execute());
    // The byte-for-byte comparison fails if the path was converted in a way that lost the byte.
    EXPECT_EQ(dialog.InitialDir, odd);
}

} // namespace
