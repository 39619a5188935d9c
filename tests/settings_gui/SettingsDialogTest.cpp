/*
 * Tests the settings dialog built for a settings object, driving real Qt widgets and checking what
 * the object sees. The fixture fills the object with program name, extension, languages, two
 * system-integration items and five custom output pages, and builds the dialog on first use, so
 * each test can change the object before construction. The tests open pages by number and find
 * widgets by object name. They click controls, then compare the object's state, callbacks, files
 * and captions. Dialog runners and platform entry points are swapped for lambdas and put back at
 * the end of each test.
 */
#include "settings/gui/SettingsDialog.h"

#include "controls/ColorEdit.h"
#include "controls/KelCodeDialogs.h"
#include "controls/PaddingButton.h"
#include "localization/SprConsts.h"
#include "localization/SprResGlobal.h"
#include "platform/PlatformProcess.h"
#include "settings/gui/SettingsObjectPrompts.h"
#include "tests/settings/SettingsTestFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace {

// The language numbers of every language but Serbian.
TLanguageSet ProgramLanguages()
{
    TLanguageSet set;
    // Language ordinals run from zero to LanguageCount minus one, so a cast of each ordinal covers
    // every language.
    for (std::int32_t i = 0; i < LanguageCount; ++i)
        if (static_cast<TLanguages>(i) != langSR)
            set.Include(static_cast<TLanguages>(i));
    return set;
}

// Sends pending deferred-delete events at once, so a window closed or released with deleteLater is
// destroyed before the next check instead of on a later turn of the event loop.
void DeleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Members are destroyed in reverse order, so the dialog goes before the settings object it was
// built from, and the temporary folders go last.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts in language 0, whatever language an earlier test left behind.
        SwitchLanguage(0);
        FObj.ProgName = "Dorvane";
        FObj.SetProgFileExtSettings("dvs");
        FObj.Languages = ProgramLanguages();
        // With these two switched on, the system-integration page shows their two buttons and
        // nothing else.
        FObj.TabFileAssociations = true;
        FObj.TabAutoStart = true;
        // The main window's five output pages.
        for (const std::int32_t caption : {18, 19, 20, 21, 22})
            FObj.AddCustomTab(caption, "export_" + std::to_string(caption));
    }
    void TearDown() override
    {
        // The dialog is released first and its windows are then flushed; the language is reset so
        // the next test starts in language 0.
        FDialog.reset();
        DeleteClosedWindows();
        SwitchLanguage(0);
    }
    // Builds the dialog lazily, the first time a test needs it, so changes a test makes to FObj
    // before that point shape which pages exist.
    TSettingsObjDialog& Dialog()
    {
        if (!FDialog)
            FDialog = std::make_unique<TSettingsObjDialog>(FObj);
        return *FDialog;
    }
    // Needs a dialog with an open window; it returns the page shown in the tab control named "pc".
    QWidget* Current() const { return FDialog->Window()->pc->currentWidget(); }
    template <class T>
    T* Find(const char* AName) const
    {
        return FDialog->Window()->findChild<T*>(QString::fromLatin1(AName));
    }

    TSettingsTestFolders FFolders;
    TSettingsObj FObj;
    std::unique_ptr<TSettingsObjDialog> FDialog;
};

TEST_F(SettingsDialog, PagesInOrderAndShowTable)
{
    // Page 0 is the first custom output page.
    Dialog().ShowSettingsDialog(0);
    TSOWindow* window = FDialog->Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), ToQ(SprTable[11]));
    EXPECT_EQ(window->pc->objectName(), "pc");
    QStringList names, captions;
    for (int i = 0; i < window->pc->count(); ++i) {
        names << window->pc->widget(i)->objectName();
        captions << window->pc->tabText(i);
    }
    // The five custom pages come first in the order they were added, followed by system
    // integration, language and save; the code-page page is absent because TabCodePage stays off.
    EXPECT_EQ(names, QStringList({"tab0", "tab1", "tab2", "tab3", "tab4", "tab_systemintegration", "tab_lang",
                                  "tab_save"}));
    EXPECT_EQ(captions[0], ToQ(SprTable[18]));
    EXPECT_EQ(captions[5], ToQ(SprTable[610]));
    EXPECT_EQ(captions[6], ToQ(SprTable[12]));
    EXPECT_EQ(captions[7], ToQ(SprTable[156]));

    // Each call starts from the page the previous one left.
    const std::tuple<std::int32_t, const char*> table[] = {
        {7002, "tab_save"}, {7000, "tab_save"}, {7003, "tab_systemintegration"}, {7001, "tab_lang"},
        {99, "tab_lang"},   {3, "tab3"},        {0, "tab0"},
    };
    for (const auto& [page, expected] : table) {
        Dialog().ShowSettingsDialog(page);
        // Each repeated call reuses the same window rather than building a new one.
        EXPECT_EQ(FDialog->Window(), window) << page;
        EXPECT_EQ(Current()->objectName(), expected) << page;
    }
    // The system-integration page holds only the two items switched on.
    EXPECT_NE(Find<TPaddingButton>("bt_fileassociations"), nullptr);
    EXPECT_NE(Find<TPaddingButton>("bt_autostart"), nullptr);
    EXPECT_EQ(Find<QWidget>("bt_contextmenu"), nullptr);
    EXPECT_EQ(Find<QWidget>("bt_programshortcut"), nullptr);
    EXPECT_EQ(Find<QWidget>("tab_codepage"), nullptr);
}

TEST_F(SettingsDialog, SavePageOffLeavesTheFirstPage)
{
    // Switched off before the dialog is built, so the save page is never created and asking for it
    // falls back to the first page.
    FObj.TabSaveSettings = false;
    Dialog().ShowSettingsDialog(7002);
    EXPECT_EQ(Current()->objectName(), "tab0");
    EXPECT_EQ(Find<QWidget>("tab_save"), nullptr);
}

TEST_F(SettingsDialog, LanguageRadioButtonsSwitchOnceAndRecaption)
{
    std::vector<std::int32_t> events;
    FObj.OnLanguageChange = [&](std::int32_t ALanguage) { events.push_back(ALanguage); };
    Dialog().ShowSettingsDialog(7001);
    // Twelve radio buttons are expected, one for each language that ProgramLanguages keeps.
    const auto radios = Current()->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 12);
    // In the order of the languages, each under its own name.
    std::int32_t previousTop = -1;
    for (std::int32_t i = 0; i < LanguageCount; ++i) {
        const auto language = static_cast<TLanguages>(i);
        // Buttons are named by language number rather than by ordinal, so the lookup converts each
        // ordinal first.
        auto* radio = Current()->findChild<QRadioButton*>(QStringLiteral("rb_language_") +
                                                          QString::number(LanguageToNumber(language)));
        if (language == langSR) {
            EXPECT_EQ(radio, nullptr);
            continue;
        }
        ASSERT_NE(radio, nullptr) << i;
        EXPECT_EQ(radio->text(), ToQ(GetLanguageName(language)));
        // Each button must sit strictly below the one before, which proves they are laid out in
        // ordinal order.
        EXPECT_GT(radio->y(), previousTop);
        previousTop = radio->y();
    }
    auto* english = Find<QRadioButton>("rb_language_0");
    ASSERT_TRUE(english->isChecked());
    // Clicking the button that is already checked must not raise a language event.
    english->click();
    EXPECT_TRUE(events.empty());

    const std::int32_t german = LanguageToNumber(langDE);
    Find<QRadioButton>(("rb_language_" + std::to_string(german)).c_str())->click();
    // One click gives exactly one event, and it carries the language number, not the ordinal.
    EXPECT_EQ(events, std::vector<std::int32_t>{german});
    EXPECT_EQ(FObj.Language(), german);
    // The title is read again after the switch and must be the translated text rather than the
    // English word, so the window is recaptioned in place.
    EXPECT_EQ(FDialog->Window()->windowTitle(), ToQ(SprTable[11]));
    EXPECT_NE(SprTable[11], "Settings");
    EXPECT_EQ(Find<QLabel>("la_languagesettings")->text(), ToQ(SprTable[653]));
    EXPECT_EQ(Find<TPaddingButton>("bt_savelanguage")->text(), ToQ(SprTable[660]));
}

// No line of the language page ends at its colon with nothing after it, in
// any language: the request for help with translations names no address.
TEST_F(SettingsDialog, LanguagePageHasNoLineEndingInItsColon)
{
    Dialog().ShowSettingsDialog(7001);
    for (std::int32_t ordinal = 0; ordinal < LanguageCount; ++ordinal) {
        if (static_cast<TLanguages>(ordinal) == langSR)
            continue;
        // Switching language through the object recaptions the open page, and the labels are then
        // checked in each language in turn.
        const std::int32_t language = LanguageToNumber(static_cast<TLanguages>(ordinal));
        FObj.SetLanguage(language);
        QStringList shown;
        for (const QLabel* label : Current()->findChildren<QLabel*>()) {
            // Only labels visible within the window count; hidden ones may keep texts the page
            // does not show.
            if (!label->isVisibleTo(FDialog->Window()))
                continue;
            const QString text = label->text().trimmed();
            shown << text;
            // Both the ASCII colon and the full-width colon U+FF1A are rejected, so languages that
            // use either form are covered.
            EXPECT_FALSE(text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))) << language << ": " << FromQ(text);
            EXPECT_NE(text, ToQ(SprTable[655])) << language;
        }
        EXPECT_TRUE(shown.contains(ToQ(SprTable[653]))) << language;
    }
}

TEST_F(SettingsDialog, CodePagePageOffersNoBomVariant)
{
    // Enabled before the dialog is built, so the code-page page exists and page 7000 opens it.
    FObj.TabCodePage = true;
    FObj.CodePage = 1252;
    std::vector<std::pair<std::int32_t, bool>> events;
    FObj.OnCodePageChange = [&](std::int32_t ACodePage, bool ABom) { events.emplace_back(ACodePage, ABom); };
    Dialog().ShowSettingsDialog(7000);
    EXPECT_EQ(Current()->objectName(), "tab_codepage");
    QStringList names;
    for (auto* radio : Current()->findChildren<QRadioButton*>())
        names << radio->objectName();
    QStringList expected;
    // The buttons must appear in exactly this order, one per code page, with no second button for
    // a byte-order-mark form of the same page.
    for (const int id : {0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000, 12001})
        expected << QStringLiteral("rb_codepage_") + QString::number(id);
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(Find<QRadioButton>("rb_codepage_1252")->isChecked());
    Find<QRadioButton>("rb_codepage_65001")->click();
    Find<QCheckBox>("cb_writebom")->click();
    // Choosing the page reports it with the mark off; ticking the checkbox then reports the same
    // page again with the mark on.
    EXPECT_EQ(events, (std::vector<std::pair<std::int32_t, bool>>{{65001, false}, {65001, true}}));
    EXPECT_EQ(FObj.CodePage, 65001);
    EXPECT_TRUE(FObj.CodePageWriteBOM);
}

TEST_F(SettingsDialog, WindowGrowsForLongTextsAndNeverShrinks)
{
    Dialog().ShowSettingsDialog(7002);
    TSOWindow* window = FDialog->Window();
    // 480 is the starting height with the normal texts on the save page.
    EXPECT_EQ(window->height(), 480);
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "A long line of a stand-in translation\n";
    // Thirty lines put into entry 657 of the string table, followed by a reapply of the current
    // language, force the save page to be laid out again.
    SprTable.SetText(657, longText);
    FObj.SetLanguage(FObj.Language());
    const int grown = window->height();
    auto* label = Find<QLabel>("la_save_12");
    auto* deleteButton = Find<TPaddingButton>("bt_save_delete");
    EXPECT_GT(grown, 480);
    // Thirty lines at ten pixels or more each push the next label more than 300 pixels lower.
    EXPECT_GT(label->y(), Find<QLabel>("la_save_11")->y() + 30 * 10);
    // The next top after the last group space, plus the window's margin.
    EXPECT_EQ(grown, deleteButton->y() + deleteButton->height() + 7 + 12 + 12 + 45);
    SprTable.SetText(657, "Short");
    FObj.SetLanguage(FObj.Language());
    // Going back to a short text reapplies the layout, but the height stays at its grown value.
    EXPECT_EQ(window->height(), grown);
}

TEST_F(SettingsDialog, CloseAndReopenShowsCurrentValues)
{
    Dialog().ShowSettingsDialog(7002);
    EXPECT_FALSE(Find<QCheckBox>("cb_save_auto")->isChecked());
    // Closing deletes the window, not the dialog; once deferred deletes are flushed, the dialog
    // reports no window.
    FDialog->Window()->close();
    DeleteClosedWindows();
    EXPECT_EQ(FDialog->Window(), nullptr);
    FObj.SetAutoSaveOnExit(true);
    FObj.SetSaveToAppDir(true);
    // Called on the settings object, not on the dialog; the test expects this to rebuild a window
    // for the same dialog, showing the values set while it was closed.
    FObj.ShowSettingsDialog(7002);
    ASSERT_NE(FDialog->Window(), nullptr);
    EXPECT_TRUE(Find<QCheckBox>("cb_save_auto")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("rb_save_appdir")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("rb_save_system")->isChecked());
}

TEST_F(SettingsDialog, SavePageThroughTheSettingsObject)
{
    // Routes the object's prompts through the code-built dialogs, so the runner below answers
    // them.
    InstallSettingsObjDialogs(FObj);
    const std::string userFolder = FFolders.UserFolder();
    int profileEvents = 0, saveEvents = 0;
    FObj.OnProfilesChange = [&] { ++profileEvents; };
    FObj.OnSaveSettingsChange = [&] { ++saveEvents; };
    std::vector<std::string> dialogs;
    QString typed;
    // Answers every prompt with OK and fills any line edit or combo box with typed; while typed is
    // still empty, the start save asks for no name.
    auto previous = SetCodeDialogRunner([&](TCodeDialog& ADialog) {
        dialogs.push_back(FromQ(ADialog.windowTitle()));
        if (auto* edit = ADialog.findChild<QLineEdit*>())
            edit->setText(typed);
        if (auto* combo = ADialog.findChild<QComboBox*>())
            combo->setCurrentText(typed);
        return mrOK;
    });
    // A custom edit whose default is "first", placed on custom tab 0 and later shown as "ed0".
    FObj.AddCustomEdit(0, 30, false, "name", "first", false, 0, 0);
    Dialog().ShowSettingsDialog(7002);

    Find<TPaddingButton>("bt_save_save_start")->click();
    // Saving the start settings writes the start file in the user folder before any name is typed.
    EXPECT_TRUE(std::filesystem::exists(userFolder + "start.dvs"));
    typed = QStringLiteral("mine");
    // The value changes only after the start file was saved, so the two files differ; the loads
    // below tell them apart by this value.
    FObj.CustomControlsForDialog()[0].ValueText = "profile value";
    Find<TPaddingButton>("bt_save_save_profile")->click();
    EXPECT_TRUE(std::filesystem::exists(userFolder + "mine.dvs"));
    EXPECT_EQ(profileEvents, 1);

    // Loading shows the loaded values in the open dialog.
    Find<TPaddingButton>("bt_save_load_start")->click();
    // Loading the start file restores "first" in both the object and the open dialog's edit.
    EXPECT_EQ(FObj.GetCustomValueText(0, ""), "first");
    EXPECT_EQ(Find<QLineEdit>("ed0")->text(), "first");
    Find<TPaddingButton>("bt_save_load_profile")->click();
    EXPECT_EQ(FObj.GetCustomValueText(0, ""), "profile value");
    EXPECT_EQ(Find<QLineEdit>("ed0")->text(), "profile value");

    Find<QRadioButton>("rb_save_appdir")->click();
    EXPECT_TRUE(FObj.SaveToAppDir());
    // Each change on the save page raises one save-settings event; the window-size checkbox starts
    // ticked, so a click turns it off.
    EXPECT_EQ(saveEvents, 1);
    Find<QCheckBox>("cb_save_windowsize")->click();
    EXPECT_FALSE(FObj.SaveWindowSize());
    EXPECT_EQ(saveEvents, 2);

    Find<TPaddingButton>("bt_save_delete")->click();
    // Delete removes the whole user folder and counts as a profile change.
    EXPECT_FALSE(std::filesystem::exists(userFolder));
    EXPECT_EQ(profileEvents, 2);
    EXPECT_FALSE(dialogs.empty());
    SetCodeDialogRunner(previous);
}

// A profile name that cannot be one file of the settings folder is refused
// with a box that names it and says why, in the current language; nothing is
// written, and no folder is made.
TEST_F(SettingsDialog, AProfileNameThatCannotBeAFileNameIsNamedWithTheReason)
{
    InstallSettingsObjDialogs(FObj);
    const std::string userFolder = FFolders.UserFolder();
    struct TCase {
        std::int32_t Language;
        const char* Name;
        const char* Box;
    };
    // The cases cover a slash in the middle, a relative path, a bare slash, a real tab character
    // as a control character, and the first case again in language 1, each with its exact box
    // text.
    const TCase cases[] = {
        {0, "a/b", "The profile \"a/b\" could not be saved: a profile name cannot contain \"/\" or control characters."},
        {0, "../up", "The profile \"../up\" could not be saved: a profile name cannot contain \"/\" or control "
                     "characters."},
        {0, "/", "The profile \"/\" could not be saved: a profile name cannot contain \"/\" or control characters."},
        {0, "tab\there", "The profile \"tab\there\" could not be saved: a profile name cannot contain \"/\" or "
                         "control characters."},
        {1, "a/b", "Das Profil \"a/b\" konnte nicht gespeichert werden: Ein Profilname darf weder \"/\" noch "
                   "Steuerzeichen enthalten."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SwitchLanguage(c.Language);
        std::vector<std::pair<std::string, std::string>> boxes;
        // The name prompt is the only dialog with a line edit; every other dialog is a box whose
        // title and "lb_text" label are recorded, or "?" when the label is missing.
        auto previous = SetCodeDialogRunner([&](TCodeDialog& ADialog) {
            if (auto* edit = ADialog.findChild<QLineEdit*>()) {
                edit->setText(QString::fromUtf8(c.Name));
                return mrOK;
            }
            const auto* text = ADialog.findChild<QLabel*>(QStringLiteral("lb_text"));
            boxes.emplace_back(FromQ(ADialog.windowTitle()), text ? FromQ(text->text()) : "?");
            return mrOK;
        });
        // The dialog is built once and reused across cases; switching language before each click
        // changes the box's wording.
        Dialog().ShowSettingsDialog(7002);
        Find<TPaddingButton>("bt_save_save_profile")->click();
        SetCodeDialogRunner(previous);
        // Exactly one box is expected per refused name, with the title from entry 7 of the string
        // table.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, SprTable[7]);
        EXPECT_EQ(boxes[0].second, c.Box);
        // Every iteration checks all three paths, so no earlier case may leave a file or folder
        // behind.
        EXPECT_FALSE(std::filesystem::exists(userFolder + "a"));
        EXPECT_FALSE(std::filesystem::exists(userFolder + "../up.dvs"));
        EXPECT_FALSE(std::filesystem::exists(userFolder + "tab\there.dvs"));
    }
}

TEST_F(SettingsDialog, SystemIntegrationButtonsCallTheEntryPoints)
{
    // Entries are split at the first bar and trimmed on both sides; an entry without a bar is
    // dropped. So " abc | Text A " gives abc and "Text A", and "x|y|z" gives x and "y|z".
    FObj.FileExtensions = {" abc | Text A ", "no bar", "x|y|z"};
    FObj.EnableBatchProcessor = true;
    std::vector<std::string> calls;
    TKeyValueArrayObj pairs;
    auto oldAssociations =
        SetFileAssociationsEntry([&](std::string_view AName, std::string_view APath, const TKeyValueArrayObj& APairs) {
            calls.push_back(std::string(AName) + "|" + std::string(APath));
            pairs = APairs;
        });
    auto oldAutostart = SetAutostartEntry(
        [&](std::string_view AName, std::string_view APath, std::int32_t AOffered, std::int32_t AMode) {
            calls.push_back(std::string(AName) + "|" + std::string(APath) + "|" + std::to_string(AOffered) + "|" +
                            std::to_string(AMode));
        });
    Dialog().ShowSettingsDialog(7003);
    Find<TPaddingButton>("bt_fileassociations")->click();
    Find<TPaddingButton>("bt_autostart")->click();
    // The flags change while the dialog is open; the second autostart click reports different
    // values, so they are read at click time.
    FObj.EnableParameterTray = true;
    FObj.EnableBatchProcessor = false;
    Find<TPaddingButton>("bt_autostart")->click();
    const std::string path = PlatformExecutablePath();
    // Offered goes from 3 to 7 and mode from 1 to 0 after the flag changes; each call passes the
    // program name and the running executable's path.
    EXPECT_EQ(calls, (std::vector<std::string>{"Dorvane|" + path, "Dorvane|" + path + "|3|1",
                                               "Dorvane|" + path + "|7|0"}));
    ASSERT_EQ(pairs.GetCount(), 3);
    // The settings extension always comes first, paired with the value "Settings", before the
    // listed extensions.
    EXPECT_EQ(pairs.GetKeyAt(0), "dvs");
    EXPECT_EQ(pairs.GetValueAt(0), "Settings");
    EXPECT_EQ(pairs.GetKeyAt(1), "abc");
    EXPECT_EQ(pairs.GetValueAt(1), "Text A");
    EXPECT_EQ(pairs.GetKeyAt(2), "x");
    EXPECT_EQ(pairs.GetValueAt(2), "y|z");
    EXPECT_EQ(Find<TPaddingButton>("bt_autostart")->text(), ToQ(SprTable[22] + "..."));
    SetFileAssociationsEntry(oldAssociations);
    SetAutostartEntry(oldAutostart);
}

} // namespace
