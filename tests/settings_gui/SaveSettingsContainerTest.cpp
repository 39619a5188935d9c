/*
 * Tests the panel that sets where a result file goes: combo boxes for the folder, name and format
 * patterns, new-file and overwrite radio buttons, and option check boxes. The Val* getters and
 * setters keep each pattern value and its combo text together. SetStorageProfile swaps the offered
 * lists, and SaveSettings/LoadSettings read and write one TDocINI section. The Spr variant
 * rewrites captions and default patterns on SetLanguage. The fixture selects language 0 before and
 * after each test, because the language is global and would otherwise carry over.
 */
#include "settings/gui/SaveSettingsContainerSpr.h"
#include "settings/gui/SettingsContainerSpr.h"

#include "controls/CheckBoxML.h"
#include "controls/RadioButtonML.h"
#include "foundation/KelDocINI.h"
#include "localization/SprConsts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SaveSettingsContainerTest : public ::testing::Test {
protected:
    void SetUp() override { SwitchLanguage(0); }
    void TearDown() override { SwitchLanguage(0); }
};

// Collects a combo's item texts in order, for comparing with a TStrArray.
TStrArray Items(const TCustomComboBox* ACombo)
{
    TStrArray items;
    for (std::int32_t i = 0; i < ACombo->ItemCount(); ++i)
        items.push_back(ACombo->ItemText(i));
    return items;
}

// A new panel shows its defaults "<keep>" and "%name%-1" both as values and as combo texts, with
// the new-file radio chosen.
TEST_F(SaveSettingsContainerTest, StartsWithTheStoredValuesShown)
{
    TSaveSettingsContainer panel;
    EXPECT_EQ(panel.ValFolder(), "<keep>");
    EXPECT_EQ(panel.ValName(), "%name%-1");
    EXPECT_EQ(panel.ValFormat(), "<keep>");
    EXPECT_EQ(panel.FolderCombo()->Text(), "<keep>");
    EXPECT_EQ(panel.NameCombo()->Text(), "%name%-1");
    EXPECT_EQ(panel.FormatCombo()->Text(), "<keep>");
    EXPECT_TRUE(panel.NewFileRadio()->isChecked());
    EXPECT_FALSE(panel.OverwriteRadio()->isChecked());
    EXPECT_EQ(panel.FolderLabel()->text(), QStringLiteral("Folder:"));
}

TEST_F(SaveSettingsContainerTest, SetValuesFromPath)
{
    TSaveSettingsContainer panel;
    // A full path splits into folder, name and extension without the dot, and a bare file name
    // keeps the previous folder. "/elsewhere/list" and "" return false and change no value.
    EXPECT_TRUE(panel.SetValuesFromPath("/out/list.txt"));
    EXPECT_EQ(panel.ValFolder(), "/out");
    EXPECT_EQ(panel.ValName(), "list");
    EXPECT_EQ(panel.ValFormat(), "txt");
    EXPECT_EQ(panel.FolderCombo()->Text(), "/out");
    EXPECT_TRUE(panel.SetValuesFromPath("other.csv"));
    EXPECT_EQ(panel.ValFolder(), "/out");
    EXPECT_EQ(panel.ValName(), "other");
    EXPECT_EQ(panel.ValFormat(), "csv");
    EXPECT_FALSE(panel.SetValuesFromPath("/elsewhere/list"));
    EXPECT_FALSE(panel.SetValuesFromPath(""));
    EXPECT_EQ(panel.ValFolder(), "/out");
    EXPECT_EQ(panel.ValName(), "other");
}

TEST_F(SaveSettingsContainerTest, UserChangesReportAndWritersOfFieldsDoNot)
{
    TSaveSettingsContainer panel;
    int changes = 0;
    panel.OnChange = [&](TSaveSettingsContainer* ASender) {
        EXPECT_EQ(ASender, &panel);
        ++changes;
    };
    // Setters called by code raise no OnChange, unlike typing.
    panel.SetValFolder("/x");
    panel.SetValName("n");
    panel.SetValFormat("png");
    panel.SetStorageProfile(spTextDefFromFile);
    EXPECT_EQ(changes, 0);

    panel.FormatCombo()->lineEdit()->clear();
    // The typed " txt " is stored trimmed as "txt", and each keystroke raises OnChange.
    QTest::keyClicks(panel.FormatCombo()->lineEdit(), QStringLiteral(" txt "));
    EXPECT_EQ(panel.ValFormat(), "txt");
    EXPECT_GT(changes, 0);

    changes = 0;
    panel.NameCombo()->lineEdit()->clear();
    QTest::keyClicks(panel.NameCombo()->lineEdit(), QStringLiteral("%num%"));
    EXPECT_EQ(panel.ValName(), "%num%");
    // "%num%" takes five keystrokes, so five changes, one per key.
    EXPECT_EQ(changes, 5);

    // Check boxes and radio buttons report, set by code or by the user.
    changes = 0;
    // Unlike the pattern setters, the option setter reports: one call gives one change.
    panel.SetOptOpenFileAfterCreating(true);
    EXPECT_EQ(changes, 1);
    panel.DeleteOriginalCheck()->click();
    EXPECT_TRUE(panel.OptDeleteOriginalFile());
    panel.OverwriteRadio()->click();
    EXPECT_TRUE(panel.OptOverwriteFile());
}

TEST_F(SaveSettingsContainerTest, PictureProfileOffersAFixedList)
{
    TSaveSettingsContainer panel;
    // The picture profile empties the folder list, offers two date/time names and a fixed list of
    // 29 formats with 25 shown at a time. csDropDownList allows no typed format.
    panel.SetStorageProfile(spImgAllNew);
    EXPECT_EQ(panel.FolderCombo()->ItemCount(), 0);
    EXPECT_EQ(Items(panel.NameCombo()), (TStrArray{"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"}));
    EXPECT_EQ(panel.FormatCombo()->ItemCount(), 29);
    EXPECT_EQ(panel.FormatCombo()->DropDownCount(), 25);
    EXPECT_EQ(panel.FormatCombo()->Style(), csDropDownList);
    EXPECT_FALSE(panel.AllowCustomFormat());
    // The fields show the values: the first format is chosen, name and folder stay.
    EXPECT_EQ(panel.ValFormat(), "JPG");
    EXPECT_EQ(panel.ValName(), "%name%-1");
    EXPECT_EQ(panel.NameCombo()->Text(), "%name%-1");
    EXPECT_EQ(panel.FolderCombo()->Text(), "<keep>");

    // The same profile again changes nothing.
    panel.NameCombo()->SetText("typed");
    // Applying the current profile again leaves the fields alone, so "typed" survives.
    panel.SetStorageProfile(spImgAllNew);
    EXPECT_EQ(panel.NameCombo()->Text(), "typed");

    panel.FormatCombo()->SetItemIndex(6);
    // activated is what a user's pick sends, so the test emits it after setting the index; the
    // value becomes entry 6's short form.
    emit panel.FormatCombo()->activated(6);
    EXPECT_EQ(panel.ValFormat(), "TIFF");
    // A format written by code selects its entry in the fixed list.
    panel.SetValFormat("PNG");
    EXPECT_EQ(panel.FormatCombo()->Text(), "PNG - Portable Network Graphics");
}

// Hidden options are left out of SaveSettings and kept by LoadSettings and ResetOptions, so
// overwrite and delete stay true although the file says false. The expected INI text fixes the key
// order and the CR LF line ends.
TEST_F(SaveSettingsContainerTest, ShowFlagsGovernSaveLoadAndReset)
{
    TSaveSettingsContainer panel;
    panel.SetValFolder("/out");
    panel.SetOptOverwriteFile(true);
    panel.SetOptDeleteOriginalFile(true);
    panel.SetOptOpenFileAfterCreating(true);
    panel.SetShowOverwriteFile(false);
    panel.SetShowDeleteOriginalFile(false);

    TDocINI doc;
    panel.SaveSettings(doc, "out");
    EXPECT_EQ(doc.GetText(), "[out]\r\nfolder=/out\r\nname=%name%-1\r\nformat=<keep>\r\nopen_file_after_creating=1\r\n");

    TDocINI stored;
    stored.WriteString("out", "folder", "/in");
    stored.WriteBool("out", "overwrite_file", false);
    stored.WriteBool("out", "delete_original_file", false);
    stored.WriteBool("out", "open_file_after_creating", false);
    panel.LoadSettings(stored, "out");
    EXPECT_EQ(panel.ValFolder(), "/in");
    EXPECT_EQ(panel.ValName(), "%name%-1"); // missing key: kept
    EXPECT_TRUE(panel.OptOverwriteFile());
    EXPECT_TRUE(panel.OptDeleteOriginalFile());
    EXPECT_FALSE(panel.OptOpenFileAfterCreating());

    panel.SetOptOpenFileAfterCreating(true);
    panel.DefaultOptOpenFileAfterCreating = false;
    // ResetOptions sets only the shown options to their Default* fields and leaves the patterns
    // alone.
    panel.ResetOptions();
    EXPECT_TRUE(panel.OptOverwriteFile());
    EXPECT_TRUE(panel.OptDeleteOriginalFile());
    EXPECT_FALSE(panel.OptOpenFileAfterCreating());
    EXPECT_EQ(panel.ValFolder(), "/in"); // patterns are not reset

    // Once overwrite is shown again, reset sets it back to false, which checks the new-file radio.
    panel.SetShowOverwriteFile(true);
    panel.ResetOptions();
    EXPECT_FALSE(panel.OptOverwriteFile());
    EXPECT_TRUE(panel.NewFileRadio()->isChecked());
}

// SwitchLanguage loads the global texts and SetLanguage makes the panel read them. A pattern that
// is still a default word, like <keep>, is rewritten into the new language, while the name
// "%name%-1" stays as it is.
TEST_F(SaveSettingsContainerTest, LanguageSwitchRewritesCaptionsAndPatterns)
{
    TSaveSettingsContainerSpr panel;
    panel.SetStorageProfile(spTextDefFromFile);
    panel.CaptionFormatSpr = capFormatAndFileExt;
    panel.SetLanguage(0);
    EXPECT_EQ(panel.CaptionFormat(), "Format/File Extension:");
    EXPECT_EQ(panel.NewFileRadio()->text(), QStringLiteral("Save as new File:"));
    EXPECT_EQ(panel.OverwriteRadio()->text(), QStringLiteral("Overwrite original File"));

    SwitchLanguage(1);
    panel.SetLanguage(1);
    EXPECT_EQ(panel.FolderLabel()->text(), QStringLiteral("Ordner:"));
    EXPECT_EQ(panel.CaptionFormat(), "Format/Dateiendung:");
    EXPECT_EQ(Items(panel.FolderCombo()),
              (TStrArray{"<beibehalten>", "%ordner%/neu", "%ordner%/%jjjj%-%mm%-%tt%"}));
    EXPECT_EQ(panel.FolderCombo()->Text(), "<beibehalten>");
    EXPECT_EQ(panel.ValFolder(), "<beibehalten>");
    EXPECT_EQ(panel.NameCombo()->ItemText(5), "%ordner1%-%num%");
    EXPECT_EQ(panel.NameCombo()->Text(), "%name%-1");

    SwitchLanguage(6);
    panel.SetLanguage(6);
    EXPECT_EQ(panel.FolderCombo()->ItemText(2), "%dossier%/%yyyy%-%mm%-%dd%");
    EXPECT_EQ(panel.FolderCombo()->Text(), "<conserver>");

    // A load is shown in the panel's language.
    TDocINI stored;
    // The folder is stored with the English words; loading shows it in the panel's language 6.
    stored.WriteString("out", "folder", "%folder%/new");
    panel.LoadSettings(stored, "out");
    EXPECT_EQ(panel.ValFolder(), "%dossier%/nouveau");
    EXPECT_EQ(panel.FolderCombo()->Text(), "%dossier%/nouveau");
}

TEST_F(SaveSettingsContainerTest, FolderButtonTakesTheChosenFolder)
{
    TSaveSettingsContainerSpr panel;
    std::string initial = "unset";
    // SetSettingsFolderChooser installs a global chooser and returns the previous one, which the
    // test puts back at the end.
    auto previous = SetSettingsFolderChooser([&](QWidget*, const std::string& AInitial) {
        initial = AInitial;
        return std::optional<std::string>("/chosen");
    });
    panel.SetValFolder("/nonexistent-folder-for-this-test");
    panel.FolderButton()->click();
    // A folder that does not exist reaches the chooser as an empty start folder, while an existing
    // "/" is passed as is.
    EXPECT_EQ(initial, ""); // a missing folder is no start folder
    EXPECT_EQ(panel.ValFolder(), "/chosen");
    panel.SetValFolder("/");
    panel.FolderButton()->click();
    EXPECT_EQ(initial, "/");
    // A chooser that returns no value leaves the folder at "/chosen".
    SetSettingsFolderChooser([](QWidget*, const std::string&) { return std::optional<std::string>(); });
    panel.FolderButton()->click();
    EXPECT_EQ(panel.ValFolder(), "/chosen");
    SetSettingsFolderChooser(previous);
}

} // namespace
