/*
 * Tests the font selection dialog, and the font name edit that opens it, without a modal loop.
 * TDialogRunnerScope installs a runner that gets the built dialog, acts on its widgets and returns
 * the window's result, which Execute turns into true for OK and false for Cancel. ClassByName
 * fixes the class and width of the five families by name, so the check boxes and the filter give
 * known counts. The Spr variants are checked for captions taken from a table switched in by
 * SetGeneralTranslation and SwitchLanguage.
 */
#include "controls/FontNameEditSpr.h"
#include "controls/KelFontSelectDialogSpr.h"
#include "controls/KelTextMeasurer.h"

#include "UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const TStrArray kDialogFamilies = {"Alpha Sans", "Beta Serif", "Gamma Mono", "Delta Serif Bold", "Epsilon Script"};

// Serif by name, fixed width for "Mono", "Script" other and thin.
TFMFontClassRec ClassByName(std::string_view AName)
{
    // Everything that is not serif or script is class 1, and the rest of the record keeps its
    // defaults.
    TFMFontClassRec c;
    c.FontClass = AName.find("Serif") != std::string_view::npos ? 0 : 1;
    c.FixedWidth = AName.find("Mono") != std::string_view::npos;
    // Only Epsilon Script gets line weight 0, so it is the single entry the Thin check box hides.
    if (AName.find("Script") != std::string_view::npos) {
        c.FontClass = 2;
        c.LineWeight = 0;
    }
    return c;
}

// Installs a runner for one test and restores the modal one afterwards.
class TDialogRunnerScope {
public:
    explicit TDialogRunnerScope(TFontSelectDialogRunner ARunner) { SetFontSelectDialogRunner(std::move(ARunner)); }
    // Passing nullptr brings back the default runner, so a runner never outlives its scope.
    ~TDialogRunnerScope() { SetFontSelectDialogRunner(nullptr); }
};

int PressFontButton(QPushButton* AButton, TFontSelectDialog& ADialog)
{
    AButton->click();
    // The click closes the window with its result code, and returning it hands that code to
    // Execute.
    return ADialog.Window->result();
}

// Each pair maps a text id to a German caption, installed as translation 1.
constexpr TSprText kDialogStandInGerman[] = {
    {19, "Optionen"},        {20, "Erweitert"},      {71, "Filter-DE"},     {73, "Mehrere mit , oder ;"},
    {85, "Als regul\xC3\xA4ren Ausdruck"}, {145, "OK-DE"}, {153, "Abbrechen"}, {189, "Name-DE"},
    {190, "Art"},            {233, "Format-DE"},     {302, "Mittel"},       {492, "Beispieltext"},
    {495, "Schrift w\xC3\xA4hlen"}, {503, "Zeichenbreite"}, {504, "Feste Breite"}, {505, "Variable Breite"},
    {506, "Strichst\xC3\xA4rke"}, {537, "Dick"},     {538, "D\xC3\xBCnn"},  {558, "Andere"},
};

} // namespace

TEST(FontSelectDialog, CancelAndOkGiveTheTypedName)
{
    TFontSelectDialog dialog(true, kDialogFamilies, ClassByName);
    // A new dialog starts from "Arial".
    EXPECT_EQ(dialog.InitialFont, "Arial");
    EXPECT_EQ(dialog.FontManager().FontCountVisible(), 5);
    std::int32_t listed = -1;
    {
        TDialogRunnerScope runner([&listed](TFontSelectDialog& ADialog) {
            listed = ADialog.FontList->Count();
            EXPECT_EQ(FromQ(ADialog.FontNameEdit->text()), "Arial");
            EXPECT_EQ(FromQ(ADialog.Window->windowTitle()), "Select Font");
            EXPECT_EQ(FromQ(ADialog.AdvancedButton->text()), "Advanced...");
            ADialog.FontNameEdit->setText(QStringLiteral("Typed Font"));
            // The name is typed before Cancel to show that it is kept even then.
            return PressFontButton(ADialog.CancelButton, ADialog);
        });
        EXPECT_FALSE(dialog.Execute());
    }
    EXPECT_EQ(listed, 5);
    // Even after Cancel the typed name becomes InitialFont, and the window is gone once Execute
    // returns.
    EXPECT_EQ(dialog.InitialFont, "Typed Font");
    EXPECT_EQ(dialog.Window, nullptr);

    TDialogRunnerScope runner([](TFontSelectDialog& ADialog) {
        ADialog.FontNameEdit->setText(QStringLiteral("Not Installed Anywhere"));
        return PressFontButton(ADialog.OkButton, ADialog);
    });
    // OK accepts a name that no family has.
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.InitialFont, "Not Installed Anywhere");
}

TEST(FontSelectDialog, ExampleTextFilterAndClasses)
{
    TFontSelectDialog dialog(true, kDialogFamilies, ClassByName);
    TDialogRunnerScope runner([](TFontSelectDialog& ADialog) {
        EXPECT_FALSE(ADialog.AdvancedPanel->isVisibleTo(ADialog.Window));
        // Advanced opens the panel and hides its own button.
        ADialog.AdvancedClick();
        EXPECT_TRUE(ADialog.AdvancedPanel->isVisibleTo(ADialog.Window));
        EXPECT_FALSE(ADialog.AdvancedButton->isVisibleTo(ADialog.Window));

        // %name% in the example text is replaced with each item's font name, and the subtitle is
        // the name alone.
        ADialog.ExampleTextEdit->setText(QStringLiteral("%name% 123"));
        std::string name, text, subtitle;
        TFontStyles styles = 0;
        // Calling OnData by hand for index 1 reads the second family.
        ADialog.FontList->OnData(*ADialog.FontList, name, text, subtitle, styles, 1);
        EXPECT_EQ(name, "Beta Serif");
        EXPECT_EQ(text, "Beta Serif 123");
        EXPECT_EQ(subtitle, "Beta Serif");
        ADialog.ExampleTextEdit->setText(QStringLiteral("Same for all"));
        ADialog.FontList->OnData(*ADialog.FontList, name, text, subtitle, styles, 2);
        EXPECT_EQ(text, "Same for all");

        ADialog.SerifCheckBox->setChecked(false);
        // Unchecking Serif hides Beta Serif and Delta Serif Bold, which leaves 3.
        EXPECT_EQ(ADialog.FontList->Count(), 3);
        for (std::int32_t i = 0; i < ADialog.FontManager().FontCountVisible(); ++i)
            EXPECT_EQ(ADialog.FontManager().GetFont(i).FontName.find("Serif"), std::string::npos);
        ADialog.SerifCheckBox->setChecked(true);
        ADialog.ThinCheckBox->setChecked(false);
        // With Serif back and Thin off, only Epsilon Script is hidden.
        EXPECT_EQ(ADialog.FontList->Count(), 4);
        ADialog.FixedWidthCheckBox->setChecked(false);
        ADialog.VariableWidthCheckBox->setChecked(false);
        // With neither width shown, no font is left.
        EXPECT_EQ(ADialog.FontList->Count(), 0);
        ADialog.FixedWidthCheckBox->setChecked(true);
        ADialog.VariableWidthCheckBox->setChecked(true);
        UserInputTypeInto(ADialog.FilterEdit, QStringLiteral("SERIF,-bold"));
        // The filter matches case-blind: "SERIF,-bold" keeps Beta Serif, since Delta Serif Bold
        // holds the excluded term.
        EXPECT_EQ(ADialog.FontList->Count(), 1);
        return PressFontButton(ADialog.OkButton, ADialog);
    });
    EXPECT_TRUE(dialog.Execute());
    // The manager keeps its filter; a new window starts from FilterNameStr.
    EXPECT_EQ(dialog.FontManager().Filter(), "serif,-bold");
}

TEST(FontSelectDialog, AClickTakesTheFocusSoTheNameEditFollows)
{
    TFontSelectDialog dialog(true, kDialogFamilies, ClassByName);
    bool active = true;
    TDialogRunnerScope runner([&active](TFontSelectDialog& ADialog) {
        ADialog.Window->show();
        ADialog.Window->activateWindow();
        // The focus check needs an active window. Where there is none, the runner still closes
        // with OK and the test skips afterwards.
        active = QTest::qWaitForWindowActive(ADialog.Window);
        if (active) {
            ADialog.FontNameEdit->setFocus();
            QApplication::processEvents();
            EXPECT_TRUE(ADialog.FontNameEdit->hasFocus());
            // The first paint measures the items the click is placed by.
            ADialog.FontList->viewport()->repaint();
            // y 5 hits the first item, Alpha Sans.
            QTest::mouseClick(ADialog.FontList->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
            EXPECT_TRUE(ADialog.FontList->hasFocus());
            EXPECT_EQ(FromQ(ADialog.FontNameEdit->text()), "Alpha Sans");
        }
        return PressFontButton(ADialog.OkButton, ADialog);
    });
    EXPECT_TRUE(dialog.Execute());
    // Skipping only after Execute lets the runner close the dialog first.
    if (!active)
        GTEST_SKIP() << "the platform gives no window the focus";
    EXPECT_EQ(dialog.InitialFont, "Alpha Sans");
}

TEST(FontSelectDialog, WithoutTheAdvancedButton)
{
    // Passing false hides the Advanced button, and the panel stays hidden too.
    TFontSelectDialog dialog(false, kDialogFamilies, ClassByName);
    TDialogRunnerScope runner([](TFontSelectDialog& ADialog) {
        EXPECT_FALSE(ADialog.AdvancedButton->isVisibleTo(ADialog.Window));
        EXPECT_FALSE(ADialog.AdvancedPanel->isVisibleTo(ADialog.Window));
        EXPECT_TRUE(ADialog.OkButton->isVisibleTo(ADialog.Window));
        return PressFontButton(ADialog.CancelButton, ADialog);
    });
    EXPECT_FALSE(dialog.Execute());
}

TEST(FontSelectDialog, SprCaptionsFollowTheLanguageButSerifNames)
{
    TLanguageScope language;
    {
        // An empty table changes nothing.
        TFontSelectDialogSpr english(true, kDialogFamilies, ClassByName);
        // Without a translation the default English caption is used.
        EXPECT_EQ(english.StrCaption, "Select Font");
    }
    SetGeneralTranslation(1, kDialogStandInGerman);
    SwitchLanguage(1);
    TFontSelectDialogSpr dialog(true, kDialogFamilies, ClassByName);
    // Once language 1 is active, captions come from the table.
    EXPECT_EQ(dialog.StrCaption, "Schrift w\xC3\xA4hlen");
    EXPECT_EQ(dialog.StrThin, "D\xC3\xBCnn");
    EXPECT_EQ(dialog.StrOptionen, "Optionen");
    // Serif and Sans Serif stay in English even in language 1.
    EXPECT_EQ(dialog.StrSerif, "Serif");
    EXPECT_EQ(dialog.StrSansSerif, "Sans Serif");
    TDialogRunnerScope runner([](TFontSelectDialog& ADialog) {
        EXPECT_EQ(FromQ(ADialog.Window->windowTitle()), "Schrift w\xC3\xA4hlen");
        EXPECT_EQ(FromQ(ADialog.OkButton->text()), "OK-DE");
        EXPECT_EQ(FromQ(ADialog.CancelButton->text()), "Abbrechen");
        // The Advanced button appends "..." to the translated caption.
        EXPECT_EQ(FromQ(ADialog.AdvancedButton->text()), "Erweitert...");
        EXPECT_EQ(FromQ(ADialog.ThickCheckBox->text()), "Dick");
        EXPECT_EQ(FromQ(ADialog.SerifCheckBox->text()), "Serif");
        EXPECT_EQ(FromQ(ADialog.SansSerifCheckBox->text()), "Sans Serif");
        EXPECT_EQ(FromQ(ADialog.FilterEdit->toolTip()), "Mehrere mit , oder ;");
        return PressFontButton(ADialog.CancelButton, ADialog);
    });
    EXPECT_FALSE(dialog.Execute());
}

TEST(FontNameEdit, TypingWriterAndTheDialog)
{
    TFontNameEditSpr edit;
    // QSignalSpy counts each OnChange emission.
    QSignalSpy changes(&edit, &TFontNameEditSpr::OnChange);
    QTest::keyClicks(edit.Edit(), QStringLiteral("Deja"));
    EXPECT_EQ(edit.FontName(), "Deja");
    // Each typed key changes the name, so four keys give four signals.
    EXPECT_EQ(changes.count(), 4);
    edit.SetFontName("Deja");
    // Setting the current name again emits nothing.
    EXPECT_EQ(changes.count(), 4);
    const std::string longName = "A Font Family Name Much Too Long For The Field Of One Hundred Pixels";
    edit.SetFontName(longName);
    EXPECT_EQ(changes.count(), 5);
    // The tooltip holds the full name, however long.
    EXPECT_EQ(FromQ(edit.Edit()->toolTip()), longName);

    QString answer;
    bool pressOk = true;
    bool advancedShown = false;
    TDialogRunnerScope runner([&](TFontSelectDialog& ADialog) {
        // The edit opens its dialog with the Advanced button shown.
        advancedShown = ADialog.ShowAdvancedButton();
        EXPECT_EQ(FromQ(ADialog.FontNameEdit->text()), edit.FontName());
        ADialog.FontNameEdit->setText(answer);
        return PressFontButton(pressOk ? ADialog.OkButton : ADialog.CancelButton, ADialog);
    });
    answer = QStringLiteral("DejaVu Serif");
    // The button runs the dialog, and OK with a new name sets that name and signals once.
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_TRUE(advancedShown);
    EXPECT_EQ(edit.FontName(), "DejaVu Serif");
    EXPECT_EQ(changes.count(), 6);
    // The same name: nothing fires.
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    // OK with the same name changes nothing.
    EXPECT_EQ(changes.count(), 6);
    pressOk = false;
    answer = QStringLiteral("DejaVu Sans");
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_EQ(edit.FontName(), "DejaVu Serif");
    // Cancel keeps the old name and emits nothing.
    EXPECT_EQ(changes.count(), 6);
}
