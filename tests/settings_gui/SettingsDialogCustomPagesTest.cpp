/*
 * Tests that TSettingsObjDialog turns the custom-control records of a TSettingsObj into Qt
 * widgets, places them on the page, and writes widget edits back into the records and through
 * OnCustomControlChange. The fixture fills two tabs with records numbered 0 to 21 in the trailing
 * comments, using the AddCustom* adders and AddRecord for the other kinds. It replaces the
 * code-dialog runner so no modal dialog blocks, and builds the dialog last. Tests find widgets by
 * object name, a type prefix plus record index such as "ed5", so every test relies on the record
 * order set up here.
 */
#include "settings/gui/SettingsDialog.h"

#include "controls/AlignmentComboBox.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColorEdit.h"
#include "controls/FontNameEditSpr.h"
#include "controls/KelCodeDialogs.h"
#include "controls/PaddingButton.h"
#include "filelist/gui/FileListViewSpr.h"
#include "localization/SprConsts.h"
#include "localization/SprResGlobal.h"
#include "settings/gui/SettingsHostAdapters.h"
#include "tests/filelist_gui/FileListDialogTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <tuple>

namespace {

// Counts ShowColumnsDialog calls so a test can check that a columns button reached the host stored
// in its record's LinkedObject.
struct TFakeColumnsList : ISettingsColumnsDialogHost {
    int Shown = 0;
    void ShowColumnsDialog() override { ++Shown; }
};

using TChange = std::tuple<std::int32_t, std::string, std::int32_t>;

// A page shaped like the program's HTML output page, with the kinds the
// program's adders do not make added as records.
class SettingsDialogCustomPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets the language so the captions compared against SprTable match what the dialog
        // shows.
        SwitchLanguage(0);
        FObj.TabLanguage = false;
        // The two tabs become tab indices 0 and 1, which the adders and AddRecord take as their
        // first argument.
        FObj.AddCustomTab(18, "export_html");
        FObj.AddCustomTab(19, "export_other");
        FObj.AddCustomLabel(0, 30, true, false, 0, 0);                        // 0 heading first
        FObj.AddCustomCheckBox(0, 31, false, "check", true, false, 0);        // 1
        FObj.AddCustomLabel(0, 32, true, false, 0, 0);                        // 2 heading after a control
        FObj.AddCustomLabel(0, 33, true, false, 10, 0);                       // 3 indented heading
        FObj.AddCustomEdit(0, 34, true, "right", "", false, 20, 60);          // 4
        FObj.AddCustomEdit(0, 35, false, "top", "5", false, 0, 0);            // 5
        FObj.AddCustomColorEdit(0, 36, false, "color", "#FF0000", false, 0, 0); // 6
        // Record 7 is the group; the two buttons after it name 7 as their group and carry the
        // values 1 and 2 that the group's ValueInt takes.
        FObj.AddCustomRadioGroup(0, "group", 1);                              // 7
        FObj.AddCustomRadioButton(0, 7, 1, "one", 37, false, 0, 0);           // 8
        FObj.AddCustomRadioButton(0, 7, 2, "two", 38, false, 0, 0);           // 9
        // Width -1 stretches the edit to the page's right margin, as LayoutOfAPage checks.
        AddRecord(0, ctEdit, "", [](auto& AC) { AC.Width = -1; });            // 10 stretched
        AddRecord(0, ctButtonEditText, "memo", [](auto& AC) { AC.CaptionSprId = 39; });    // 11
        // The value text lists record indices to reset; "x" is not a number and 99 has no record,
        // so only records 1 and 5 are reset.
        AddRecord(0, ctButtonResetControls, "1, x, 99, 5", [](auto& AC) { AC.CaptionSprId = 40; }); // 12
        // LinkedIndex ties this check box to the edit at index 14, whose text gains or loses the
        // characters "ab" when the box is ticked or unticked.
        AddRecord(0, ctCheckBoxCharacters, "ab", [](auto& AC) {               // 13
            AC.CaptionSprId = 41;
            AC.LinkedIndex = 14;
        });
        FObj.AddCustomEdit(0, 42, false, "chars", "xa", false, 0, 0);         // 14
        // The button calls ShowColumnsDialog on whatever LinkedObject points at, here FColumns.
        AddRecord(0, ctButtonColumnsDialog, "", [this](auto& AC) {            // 15
            AC.CaptionSprId = 43;
            AC.LinkedObject = &FColumns;
        });
        AddRecord(0, ctButton, "", [](auto& AC) { AC.CaptionSprId = 44; });   // 16
        // These check boxes appear as the radio buttons rb17 and rb18 in the tests.
        FObj.AddCustomCheckBox(1, 45, true, "radioA", true, false, 0);        // 17
        FObj.AddCustomCheckBox(1, 46, true, "radioB", false, false, 0);       // 18
        FObj.AddCustomCodePageComboBox(1, 47, true, "cp", 65001, false, 0, 0); // 19
        // Alignment value 1 is shown as right-justified.
        AddRecord(1, ctAlignmentComboBoxTextRight, "right", [](auto& AC) { AC.ValueInt = AC.DefaultInt = 1; }); // 20
        FObj.AddCustomFontNameEdit(1, 48, false, "font", "Serif", false, 0, 0); // 21
        // Each reported change is kept as a (record index, text, integer) tuple for exact
        // comparison.
        FObj.OnCustomControlChange = [this](std::int32_t AIndex, const std::string& AText, std::int32_t AValue) {
            FChanges.emplace_back(AIndex, AText, AValue);
        };
        FObj.OnButtonClick = [this](std::int32_t AIndex) { FClicks.push_back(AIndex); };
        // The previous runner is kept so TearDown can restore it for other tests.
        FPrevious = SetCodeDialogRunner([this](TCodeDialog& ADialog) { return RunDialog(ADialog); });
        // Tests add more records after this point but before ShowSettingsDialog, which is where
        // the page is laid out.
        FDialog = std::make_unique<TSettingsObjDialog>(FObj);
    }
    void TearDown() override
    {
        FDialog.reset();
        // Widgets queued with deleteLater are destroyed here, within this test, before the runner
        // and language are put back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCodeDialogRunner(FPrevious);
        SwitchLanguage(0);
    }
    // Builds a record for kinds no adder makes. Its ID is the current record count, so it equals
    // its index. Text value and default are the same, so a reset returns to it. AEdit adjusts the
    // record before it is stored.
    template <class F>
    void AddRecord(std::int32_t ATab, TSettingsObjCustomControlType AType, const std::string& AValue, F AEdit)
    {
        TSettingsObjCustomControl control;
        control.TabIndex = ATab;
        control.ID = static_cast<std::int32_t>(FObj.CustomControls().size());
        control.ControlType = AType;
        control.ValueText = control.DefaultText = AValue;
        AEdit(control);
        FObj.CustomControlsForDialog().push_back(control);
    }
    // Collects the texts of every label in the dialog. A dialog with a memo is cancelled while
    // FMemoAnswer is empty, otherwise it receives that text and returns OK. A dialog without a
    // memo always returns OK.
    int RunDialog(TCodeDialog& ADialog)
    {
        for (auto* label : ADialog.findChildren<QLabel*>())
            FDialogTexts.push_back(FromQ(label->text()));
        if (auto* memo = ADialog.findChild<QPlainTextEdit*>()) {
            if (FMemoAnswer.empty())
                return mrCancel;
            memo->setPlainText(ToQ(FMemoAnswer));
        }
        return mrOK;
    }
    template <class T>
    T* Find(const QString& AName) const
    {
        return FDialog->Window()->findChild<T*>(AName);
    }
    const TSettingsObjCustomControl& Record(std::int32_t AIndex) const
    {
        return FObj.CustomControls()[static_cast<std::size_t>(AIndex)];
    }

    TSettingsObj FObj;
    TFakeColumnsList FColumns;
    std::unique_ptr<TSettingsObjDialog> FDialog;
    std::vector<TChange> FChanges;
    std::vector<std::int32_t> FClicks;
    std::vector<std::string> FDialogTexts;
    std::string FMemoAnswer;
    TCodeDialogRunner FPrevious;
};

TEST_F(SettingsDialogCustomPages, LayoutOfAPage)
{
    // The values below show a left margin of 12, a top margin of 16, a spacing of 7 between rows
    // and an extra 12 before a heading that follows a control.
    FDialog->ShowSettingsDialog(0);
    auto* heading0 = Find<QLabel>("la0");
    auto* check = Find<QCheckBox>("cb1");
    auto* heading2 = Find<QLabel>("la2");
    auto* heading3 = Find<QLabel>("la3");
    auto* edit4 = Find<QLineEdit>("ed4");
    auto* label4 = Find<QLabel>("la4");
    ASSERT_TRUE(heading0 && check && heading2 && heading3 && edit4 && label4);
    EXPECT_TRUE(heading0->font().bold());
    EXPECT_EQ(heading0->text(), ToQ(SprTable[30]));
    EXPECT_EQ(heading0->pos(), QPoint(12, 16));
    EXPECT_EQ(check->y(), heading0->y() + heading0->height() + 7);
    // A heading after a control gets a group space; an indented one none.
    EXPECT_EQ(heading2->y(), check->y() + check->height() + 7 + 12);
    EXPECT_EQ(heading3->y(), heading2->y() + heading2->height() + 7);
    EXPECT_EQ(heading3->x(), 12 + 10);
    EXPECT_EQ(edit4->x(), 12 + 20);
    EXPECT_EQ(edit4->width(), 60);
    // 67 is the edit width of 60 plus the 7 gap, so the caption sits to the right of the edit.
    EXPECT_EQ(label4->x(), edit4->x() + 67);
    // The edit and its caption share a row, centred on each other.
    EXPECT_EQ(edit4->y() + edit4->height() / 2, label4->y() + label4->height() / 2);
    auto* label5 = Find<QLabel>("la5");
    auto* edit5 = Find<QLineEdit>("ed5");
    EXPECT_EQ(label5->x(), 12);
    EXPECT_EQ(edit5->y(), label5->y() + label5->height() + 7);
    // An edit given width 0 gets a default width of 100.
    EXPECT_EQ(edit5->width(), 100);
    // Buttons that size to their caption are at least 75 wide.
    EXPECT_GE(Find<TPaddingButton>("bt11")->width(), 75);
    // A radio group record makes no widget of its own, only its buttons do.
    EXPECT_EQ(Find<QWidget>("rb7"), nullptr);

    // A stretched edit keeps its right margin when the window widens.
    auto* stretched = Find<QLineEdit>("ed10");
    QWidget* page = FDialog->Window()->pc->currentWidget();
    EXPECT_EQ(stretched->x(), 12);
    EXPECT_EQ(page->width() - stretched->x() - stretched->width(), 12);
    FDialog->Window()->resize(FDialog->Window()->width() + 100, FDialog->Window()->height());
    // Lets the resize events reach the page's layout before measuring.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->width() - stretched->x() - stretched->width(), 12);
    EXPECT_GT(stretched->width(), 600);
}

// Every caption-above type with AddBeside, chained after the font-name pair
// of page 1: each pair stands right of the one before, level with its top,
// caption over control, and no box appears at any layout.
TEST_F(SettingsDialogCustomPages, CaptionAbovePairsBesideTheOneBefore)
{
    const TSettingsObjCustomControlType types[] = {ctEditTextTop,          ctComboBoxTextTop,
                                                   ctColorEditTextTop,     ctFontNameEditTextTop,
                                                   ctCodePageComboBoxTextTop, ctAlignmentComboBoxTextTop,
                                                   ctAlignmentVerticalComboBoxTextTop};
    // The index the first added record will get, 22 with the fixture's records.
    const std::int32_t first = static_cast<std::int32_t>(FObj.CustomControls().size());
    for (const TSettingsObjCustomControlType type : types)
        AddRecord(1, type, "", [](auto& AC) {
            AC.AddBeside = true;
            AC.CaptionSprId = 49;
        });
    const std::int32_t below = static_cast<std::int32_t>(FObj.CustomControls().size());
    FObj.AddCustomCheckBox(1, 50, false, "below", false, false, 0);
    FDialog->ShowSettingsDialog(1);
    // Re-applying the same language lays the page out again. The empty FDialogTexts shows that no
    // code dialog with labels ran during either pass.
    FObj.SetLanguage(FObj.Language());
    EXPECT_TRUE(FDialogTexts.empty());

    auto byIndex = [this](std::int32_t AIndex, const char* APrefix) {
        return Find<QWidget>(QString::fromLatin1(APrefix) + QString::number(AIndex));
    };
    // One name prefix per entry of types, in the same order.
    const char* prefixes[] = {"ed", "co", "ce", "fe", "cp", "ac", "av"};
    QWidget* previousLabel = Find<QLabel>("la21");
    QWidget* previousControl = Find<QWidget>("fe21");
    ASSERT_TRUE(previousLabel && previousControl);
    std::int32_t bottom = 0;
    for (std::size_t t = 0; t < std::size(types); ++t) {
        const std::int32_t index = first + static_cast<std::int32_t>(t);
        SCOPED_TRACE(prefixes[t]);
        auto* label = qobject_cast<QLabel*>(byIndex(index, "la"));
        QWidget* control = byIndex(index, prefixes[t]);
        ASSERT_TRUE(label && control);
        // right() is the last pixel column, so +1 gives the first free column. For example, x 12
        // and width 100 give right 111, so the next label starts at 112 + 7 = 119.
        const std::int32_t previousRight =
            std::max(previousLabel->geometry().right(), previousControl->geometry().right()) + 1;
        EXPECT_EQ(label->pos(), QPoint(previousRight + 7, previousLabel->y()));
        EXPECT_EQ(control->pos(), QPoint(label->x(), label->y() + label->height() + 7));
        EXPECT_FALSE(label->text().isEmpty());
        bottom = std::max(bottom, control->y() + control->height());
        previousLabel = label;
        previousControl = control;
    }
    // The next record without AddBeside starts below the row of pairs.
    auto* check = byIndex(below, "cb");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->pos(), QPoint(12, bottom + 7));
}

TEST_F(SettingsDialogCustomPages, IndentedAndStretchedPairBeside)
{
    // An indent counts from the start left; -1 reaches to the page's right
    // edge less the start left and follows the window.
    const std::int32_t indented = FObj.AddCustomEdit(1, 49, false, "indented", "x", true, 300, 185);
    const std::int32_t stretched = FObj.AddCustomEdit(1, 50, false, "stretched", "y", true, 0, -1);
    FDialog->ShowSettingsDialog(1);
    EXPECT_TRUE(FDialogTexts.empty());
    auto* label = Find<QLabel>(QStringLiteral("la") + QString::number(indented));
    auto* edit = Find<QLineEdit>(QStringLiteral("ed") + QString::number(indented));
    ASSERT_TRUE(label && edit);
    EXPECT_EQ(label->pos(), QPoint(12 + 300, Find<QLabel>("la21")->y()));
    EXPECT_EQ(edit->x(), 12 + 300);
    EXPECT_EQ(edit->width(), 185);
    auto* wide = Find<QLineEdit>(QStringLiteral("ed") + QString::number(stretched));
    ASSERT_NE(wide, nullptr);
    // The stretched pair starts 7 past the right edge of the indented pair.
    EXPECT_EQ(wide->x(), std::max(label->geometry().right(), edit->geometry().right()) + 1 + 7);
    QWidget* page = FDialog->Window()->pc->currentWidget();
    EXPECT_EQ(page->width() - wide->x() - wide->width(), 12);
    FDialog->Window()->resize(FDialog->Window()->width() + 100, FDialog->Window()->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->width() - wide->x() - wide->width(), 12);
}

TEST_F(SettingsDialogCustomPages, ChangesFlowIntoTheRecords)
{
    FDialog->ShowSettingsDialog(0);
    FChanges.clear();
    // Text that is not wholly a number leaves the reported integer at the record's 5, while " 42 "
    // with spaces still parses to 42.
    Find<QLineEdit>("ed5")->setText(QStringLiteral("12abc"));
    EXPECT_EQ(FChanges, (std::vector<TChange>{{5, "12abc", 5}}));
    EXPECT_EQ(Record(5).ValueText, "12abc");
    Find<QLineEdit>("ed5")->setText(QStringLiteral(" 42 "));
    EXPECT_EQ(std::get<2>(FChanges.back()), 42);

    FChanges.clear();
    // The box starts checked, so one click reports "0" and 0.
    Find<QCheckBox>("cb1")->click();
    EXPECT_EQ(FChanges, (std::vector<TChange>{{1, "0", 0}}));

    // An incomplete colour stores nothing; a complete one stores "#" and six digits.
    FChanges.clear();
    auto* color = Find<TColorEdit>("ce6");
    color->Edit()->setText(QStringLiteral("12"));
    EXPECT_TRUE(FChanges.empty());
    EXPECT_EQ(Record(6).ValueText, "#FF0000");
    // Takes the hex digits without "#"; the record gets the "#" prefix.
    color->SetColorAsHexColor("00FF00");
    ASSERT_FALSE(FChanges.empty());
    EXPECT_EQ(std::get<0>(FChanges.back()), 6);
    EXPECT_EQ(std::get<1>(FChanges.back()), "#00FF00");

    // The second radio of a group reports as the group, once.
    FChanges.clear();
    EXPECT_TRUE(Find<QRadioButton>("rb8")->isChecked());
    Find<QRadioButton>("rb9")->click();
    EXPECT_EQ(FChanges, (std::vector<TChange>{{7, "two", 2}}));
    EXPECT_EQ(Record(7).ValueInt, 2);
    EXPECT_EQ(Record(7).ValueText, "two");
    EXPECT_EQ(Record(8).ValueInt, 1); // only becoming checked is stored

    Find<TPaddingButton>("bt15")->click();
    EXPECT_EQ(FColumns.Shown, 1);
    Find<TPaddingButton>("bt16")->click();
    EXPECT_EQ(FClicks, std::vector<std::int32_t>{16});
}

TEST_F(SettingsDialogCustomPages, OtherPageRadiosAndTypedCombos)
{
    FDialog->ShowSettingsDialog(1);
    FChanges.clear();
    // A stand-alone radio that the user's choice unchecks keeps its 1.
    Find<QRadioButton>("rb18")->click();
    EXPECT_FALSE(Find<QRadioButton>("rb17")->isChecked());
    EXPECT_EQ(FChanges, (std::vector<TChange>{{18, "1", 1}}));
    EXPECT_EQ(Record(17).ValueInt, 1);

    auto* codePage = Find<TCodePageComboBox>("cp19");
    ASSERT_NE(codePage, nullptr);
    EXPECT_EQ(codePage->CodePage(), 65001);
    // The display name for 1252 may be missing from the list, so that part only runs when it is
    // found.
    const int index = codePage->findText(ToQ(GetCodePageDisplayName(1252, false)));
    if (index >= 0) {
        codePage->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is sent by hand to act like a
        // user's choice.
        emit codePage->activated(index);
        EXPECT_EQ(std::get<0>(FChanges.back()), 19);
        EXPECT_EQ(std::get<2>(FChanges.back()), codePage->CodePage());
        EXPECT_EQ(Record(19).ValueText, codePage->CodePageAsString());
    }
    auto* alignment = Find<TAlignmentComboBox>("ac20");
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(alignment->Alignment(), taRightJustify);
    alignment->setCurrentIndex(2);
    emit alignment->activated(2);
    // Index 2 of the alignment box is reported as "center" with value 2.
    EXPECT_EQ(FChanges.back(), (TChange{20, "center", 2}));
    auto* font = Find<TFontNameEditSpr>("fe21");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FontName(), "Serif");
    font->SetFontName("Mono");
    // A font name reports only text, with integer 0.
    EXPECT_EQ(FChanges.back(), (TChange{21, "Mono", 0}));
}

TEST_F(SettingsDialogCustomPages, ButtonsAndCharacterCheckBox)
{
    FDialog->ShowSettingsDialog(0);
    FChanges.clear();
    // Cancelled: nothing changes.
    Find<TPaddingButton>("bt11")->click();
    EXPECT_EQ(Record(11).ValueText, "memo");
    EXPECT_TRUE(FChanges.empty());
    FMemoAnswer = "new text";
    Find<TPaddingButton>("bt11")->click();
    EXPECT_EQ(Record(11).ValueText, "new text");
    EXPECT_EQ(FChanges, (std::vector<TChange>{{11, "new text", 0}}));

    // The reset button resets the valid indices of "1, x, 99, 5".
    Find<QCheckBox>("cb1")->click();
    Find<QLineEdit>("ed5")->setText(QStringLiteral("77"));
    Find<QLineEdit>("ed4")->setText(QStringLiteral("keep"));
    Find<TPaddingButton>("bt12")->click();
    EXPECT_EQ(Record(1).ValueInt, 1);
    EXPECT_TRUE(Find<QCheckBox>("cb1")->isChecked());
    EXPECT_EQ(Record(5).ValueText, "5");
    EXPECT_EQ(Record(5).ValueInt, 5);
    EXPECT_EQ(Find<QLineEdit>("ed5")->text(), "5");
    EXPECT_EQ(Record(4).ValueText, "keep");

    // "xa" lacks "b": unchecked at layout; ticking merges, unticking removes,
    // each with one report for the linked edit.
    auto* chars = Find<QCheckBox>("cb13");
    EXPECT_FALSE(chars->isChecked());
    FChanges.clear();
    // Ticking adds only the missing "b" to "xa". Unticking removes both "a" and "b", leaving "x".
    chars->click();
    EXPECT_EQ(FChanges, (std::vector<TChange>{{14, "xab", 0}}));
    EXPECT_EQ(Find<QLineEdit>("ed14")->text(), "xab");
    FChanges.clear();
    chars->click();
    EXPECT_EQ(FChanges, (std::vector<TChange>{{14, "x", 0}}));
    EXPECT_EQ(Record(14).ValueText, "x");
}

// The columns button linked to a real list through its adapter opens that
// list's columns dialog; once the list is gone the button does nothing.
TEST_F(SettingsDialogCustomPages, ColumnsButtonOpensTheListsColumnsDialog)
{
    // A real file list whose adapter host is placed in record 15 before layout, so the button
    // reaches the list.
    auto list = std::make_unique<TFileListViewSpr>();
    const auto host = FileListColumnsDialogHost(list.get());
    FObj.CustomControlsForDialog()[15].LinkedObject = host.get();
    FDialog->ShowSettingsDialog(0);
    std::vector<QString> shown;
    // Every file-list dialog is rejected at once after its title is recorded.
    TFileListDialogRunnerScope runner([&](QDialog& AWindow) {
        shown.push_back(AWindow.windowTitle());
        AWindow.done(QDialog::Rejected);
    });
    Find<TPaddingButton>("bt15")->click();
    EXPECT_EQ(shown, std::vector<QString>{ToQ(list->Texts.Columns)});
    // The host outlives the list. The second click opens no dialog, so Runs stays at 1.
    list.reset();
    Find<TPaddingButton>("bt15")->click();
    EXPECT_EQ(runner.Runs, 1);
}

TEST_F(SettingsDialogCustomPages, ResetPushesValuesIntoTheOpenDialog)
{
    FDialog->ShowSettingsDialog(0);
    Find<QLineEdit>("ed5")->setText(QStringLiteral("9"));
    Find<QRadioButton>("rb9")->click();
    Find<TColorEdit>("ce6")->SetColorAsHexColor("0000FF");
    FChanges.clear();
    // Resetting the settings object, not the dialog, updates the widgets that are already open.
    FObj.ResetSettings();
    EXPECT_EQ(Find<QLineEdit>("ed5")->text(), "5");
    EXPECT_TRUE(Find<QRadioButton>("rb8")->isChecked());
    EXPECT_EQ(Find<TColorEdit>("ce6")->ColorAsHexColor(), "FF0000");
    EXPECT_EQ(Record(7).ValueInt, 1);
    // Setters that report run the change handler once more with the same value.
    EXPECT_NE(std::find(FChanges.begin(), FChanges.end(), TChange{5, "5", 5}), FChanges.end());
}

// A caption given a width narrower than its text ("Specify whether specific
// file types should be opened with this program." at 120 pixels) showed its
// first line only: it wrapped at that width but kept the height of one line,
// and the check box below stood where the second line was. It now takes the
// lines it wraps into there, and what follows stands below them, also after
// the language is switched.
TEST_F(SettingsDialogCustomPages, ACaptionGivenAWidthTakesTheLinesItWrapsInto)
{
    // A caption from SprTable entry 615 with width 120 on tab 1, and a check box below it.
    const std::int32_t narrow = FObj.AddCustomLabel(1, 615, false, false, 0, 120);
    const std::int32_t below = FObj.AddCustomCheckBox(1, 50, false, "below", false, false, 0);
    FDialog->ShowSettingsDialog(1);
    // Both languages are checked because the caption text, and so its line count, differs between
    // them.
    for (const std::int32_t language : {0, 1}) {
        SwitchLanguage(language);
        FObj.SetLanguage(language);
        SCOPED_TRACE("language " + std::to_string(language));
        auto* caption = Find<QLabel>(QStringLiteral("la") + QString::number(narrow));
        auto* check = Find<QCheckBox>(QStringLiteral("cb") + QString::number(below));
        ASSERT_TRUE(caption && check);
        EXPECT_EQ(caption->width(), 120);
        const QRect room = caption->contentsRect();
        // The very tall rectangle leaves the height unconstrained, so it measures every wrapped
        // line at the caption's content width.
        const QRect needs =
            QFontMetrics(caption->font()).boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap,
                                                       caption->text());
        // The text must need more than two lines, or the height check below would prove little.
        EXPECT_GT(needs.height(), 2 * QFontMetrics(caption->font()).height()) << caption->text().toStdString();
        EXPECT_GE(room.height(), needs.height()) << caption->text().toStdString();
        EXPECT_GE(check->y(), caption->y() + caption->height());
    }
}

} // namespace
