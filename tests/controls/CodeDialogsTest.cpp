/*
 * Tests the code dialogs in two ways. Some tests build the forms directly against TFixedMeasurer
 * and check their pixel geometry. The expectations show that measurer giving 10 pixels per
 * character and 16 per line, unless its Widths map names a text. Other tests call the public
 * functions (ShowTextMessage, the InputDialog variants, ButtonDialog, AskYesNo) with a scripted
 * runner installed by TRunnerScope in place of a modal loop. The runner receives the built
 * TCodeDialog, presses a button or Escape, and returns the dialog's result, which the function
 * turns into an answer string or result code. The last tests use the real font and the real modal
 * loop.
 */
#include "FixedMeasurer.h"

#include "controls/KelCodeDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Installs a dialog runner for one test and puts the old one back.
class TRunnerScope {
public:
    // SetCodeDialogRunner hands back the runner it replaces, and the destructor reinstalls it.
    // Scopes can therefore nest, and each test leaves the global runner as it found it.
    explicit TRunnerScope(TCodeDialogRunner ARunner) : FPrevious(SetCodeDialogRunner(std::move(ARunner))) {}
    ~TRunnerScope() { SetCodeDialogRunner(std::move(FPrevious)); }

private:
    TCodeDialogRunner FPrevious;
};

// A runner that presses the button with the given object name; an empty name
// presses Escape.
TCodeDialogRunner Press(const QString& AButtonName)
{
    // The name is captured by value because the returned runner is called after Press has
    // returned. The dialog is shown first so that the click or key closes it as in real use. The
    // later isVisible check proves the press really ended the dialog before result() is read.
    return [AButtonName](TCodeDialog& ADialog) {
        ADialog.show();
        if (AButtonName.isEmpty()) {
            QTest::keyClick(&ADialog, Qt::Key_Escape);
        } else {
            auto* button = ADialog.findChild<QPushButton*>(AButtonName);
            // A missing button fails the test and names the button, but the runner still returns
            // whatever result() holds.
            EXPECT_NE(button, nullptr) << AButtonName.toStdString();
            if (button)
                button->click();
        }
        EXPECT_FALSE(ADialog.isVisible());
        return ADialog.result();
    };
}

// True when the widget keeps the 14-pixel margin on both sides. QRect::right() is inclusive, so
// right()+1 is the first column past the widget. For example, x=186 and width 100 in a 300-wide
// client gives 286 ≤ 286.
bool InsideClient(const QWidget* AWidget, int AClientWidth)
{
    return AWidget->x() >= 14 && AWidget->geometry().right() + 1 <= AClientWidth - 14;
}

} // namespace

TEST(CodeDialogs, MessageDialogGeometry)
{
    TFixedMeasurer measurer;
    TMessageDialogForm form(&measurer);
    form.Build("Title", "Hello", "OK");
    EXPECT_EQ(form.Form()->windowTitle(), "Title");
    // "Hello" measures 50 pixels, far below 330, so the client width stays 330.
    EXPECT_EQ(form.ClientWidth(), 330);
    const int buttonWidth = 20 + 40;
    // The button is the caption width plus 40 ("OK" is 20 + 40 = 60) and is flush with the right
    // margin: 330-14-60 = 256. Its y is the 14 top margin, plus one 16-pixel text line, plus an
    // 8-pixel gap, giving 38.
    EXPECT_EQ(form.OkButton->geometry(), QRect(330 - 14 - buttonWidth, 16 + 14 + 8, buttonWidth, 27));
    // The height is the button top 38, plus the 27-pixel button, plus the 14 bottom margin, giving
    // 79.
    EXPECT_EQ(form.ClientHeight(), 38 + 27 + 14);
    EXPECT_EQ(form.Form()->size(), QSize(form.ClientWidth(), form.ClientHeight()));
    EXPECT_EQ(form.TextLabel->pos(), QPoint(14, 14));
    EXPECT_TRUE(form.OkButton->isDefault());
    EXPECT_TRUE(form.Form()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.Form()->windowFlags() & Qt::WindowCloseButtonHint);

    // A 200-character line stays one line and widens the box.
    TMessageDialogForm wide(&measurer);
    wide.Build("T", std::string(200, 'x'), "OK");
    // 200 characters at 10 pixels give 2000, plus 50 around the text.
    EXPECT_EQ(wide.ClientWidth(), 2000 + 50);
    EXPECT_EQ(wide.TextLabel->height(), 16);
    // Lines split at line breaks count one line height each.
    TMessageDialogForm lines(&measurer);
    // Each CRLF becomes a single \n in the label, so three lines at 16 pixels give 48.
    lines.Build("T", "one\r\ntwo\r\nthree", "OK");
    EXPECT_EQ(lines.TextLabel->height(), 48);
    EXPECT_EQ(lines.TextLabel->text(), "one\ntwo\nthree");
}

TEST(CodeDialogs, TextMessageSwitchesToMemoAt400Bytes)
{
    QString seenName;
    QString seenTitle;
    QString seenText;
    // The runner only inspects the dialog and returns mrOK without showing it, so no event loop
    // runs.
    TRunnerScope scope([&](TCodeDialog& ADialog) {
        seenName = ADialog.objectName();
        seenTitle = ADialog.windowTitle();
        if (auto* label = ADialog.findChild<QLabel*>(QStringLiteral("lb_text")))
            seenText = label->text();
        if (auto* memo = ADialog.findChild<QPlainTextEdit*>(QStringLiteral("me_input"))) {
            seenText = memo->toPlainText();
            // The viewer has an OK button showing only its tick, and no Cancel.
            auto* ok = ADialog.findChild<QPushButton*>(QStringLiteral("bt_ok"));
            EXPECT_EQ(ok->text(), "");
            EXPECT_EQ(ok->width(), 85);
            EXPECT_EQ(ADialog.findChild<QPushButton*>(QStringLiteral("bt_cancel")), nullptr);
        }
        return mrOK;
    });
    // 399 bytes go to the message dialog with the text in quotes; at 400 bytes the text moves
    // unquoted into the input dialog's memo.
    const std::string text399(399, 'a');
    ShowTextMessage(text399);
    EXPECT_EQ(seenName, "MessageDialog");
    EXPECT_EQ(seenTitle, "String");
    EXPECT_EQ(seenText.toStdString(), "\"" + text399 + "\"");

    const std::string text400(400, 'b');
    ShowTextMessage(text400);
    EXPECT_EQ(seenName, "InputDialog");
    EXPECT_EQ(seenTitle, "String");
    EXPECT_EQ(seenText.toStdString(), text400);
}

TEST(CodeDialogs, InputDialogWidthAndButtons)
{
    TFixedMeasurer measurer;
    measurer.Widths = {{"the widest line", 400}};
    TInputDialogForm threeLines(&measurer);
    threeLines.Build("C", "short\nthe widest line\nend", "OK", "Cancel", "", {}, idmEdit, false, {});
    EXPECT_EQ(threeLines.ClientWidth(), 450);
    EXPECT_EQ(threeLines.Edit->geometry().left(), 14);
    EXPECT_EQ(threeLines.Edit->width(), 450 - 28);
    // The edit starts below three 16-pixel lines and a 22-pixel gap: 48 + 22 = 70.
    EXPECT_EQ(threeLines.Edit->y(), 3 * 16 + 22);

    TInputDialogForm oneLine(&measurer);
    oneLine.Build("C", "Name:", "OK", "", "", {}, idmEdit, false, {});
    EXPECT_EQ(oneLine.ClientWidth(), 300);
    // Captions narrower than 45 pixels still give 85-pixel buttons.
    EXPECT_EQ(oneLine.OkButton->width(), 85);
    EXPECT_EQ(oneLine.CancelButton, nullptr);
    // With no Cancel caption only OK exists, flush right: 300-14-85 = 201.
    EXPECT_EQ(oneLine.OkButton->x(), 300 - 14 - 85);
    const int next = oneLine.Edit->geometry().bottom() + 1 + 14;
    EXPECT_EQ(oneLine.OkButton->y(), next);
    // The form ends 12 pixels below the 27-pixel button row.
    EXPECT_EQ(oneLine.ClientHeight(), next + 27 + 12);

    TInputDialogForm withCancel(&measurer);
    withCancel.Build("C", "Name:", "OK", "Cancel", "", {}, idmEdit, true, {});
    // "Cancel" is 60 + 40 = 100 pixels, and OK takes the same width. Cancel sits at 300-14-100 =
    // 186, and OK sits 10 pixels further left at 76. The true argument turns the edit into a
    // password field.
    EXPECT_EQ(withCancel.CancelButton->x(), 300 - 14 - 100);
    EXPECT_EQ(withCancel.OkButton->x(), 300 - 14 - 100 - 10 - 100);
    EXPECT_EQ(withCancel.Edit->echoMode(), QLineEdit::Password);

    // List items widen the dialog by their width + 80.
    TInputDialogForm list(&measurer);
    // The 30-character item is 300 pixels, plus 80, giving 380. The list is not editable and
    // starts on its first item.
    list.Build("C", "Pick", "OK", "Cancel", "", {"a", std::string(30, 'x')}, idmList, false, {});
    EXPECT_EQ(list.ClientWidth(), 300 + 80);
    EXPECT_EQ(list.Combo->currentIndex(), 0);
    EXPECT_FALSE(list.Combo->isEditable());
}

TEST(CodeDialogs, InputAnswersAndTheNulMarker)
{
    {
        TRunnerScope scope(Press("bt_cancel"));
        const std::string answer = InputDialogList("C", "Pick", "OK", "Cancel", "", {"first", "second"});
        // Cancel yields the NUL marker, a non-empty string distinct from "", so callers can tell a
        // cancel from an empty answer confirmed with OK.
        EXPECT_TRUE(IsNulMarker(answer));
        EXPECT_NE(answer, "");
    }
    {
        TRunnerScope scope(Press("bt_ok"));
        // OK on an untouched list returns the first item, because the combo starts at index 0.
        EXPECT_EQ(InputDialogList("C", "Pick", "OK", "Cancel", "", {"first", "second"}), "first");
        EXPECT_EQ(InputDialogEdit("C", "Name", "OK", "Cancel", "typed", false), "typed");
        // An empty answer confirmed with OK is "", not the marker.
        EXPECT_EQ(InputDialogEdit("C", "Name", "OK", "Cancel", "", false), "");
        // The memo answer comes back with CRLF turned into LF.
        EXPECT_EQ(InputDialogMemo("C", "Text", "OK", "Cancel", "line 1\r\nline 2"), "line 1\nline 2");
    }
    {
        // Escape is the Cancel button.
        TRunnerScope scope(Press(QString()));
        EXPECT_TRUE(IsNulMarker(InputDialogEdit("C", "Name", "OK", "Cancel", "typed", false)));
    }
}

TEST(CodeDialogs, RadioGroups)
{
    TFixedMeasurer measurer;
    TInputDialogForm form(&measurer);
    // Each item is "group||caption". Items are grouped under one bold header per distinct group,
    // with one description per group. The default "A||two" checks the second button, and buttons
    // are named rb0, rb1, and so on.
    form.Build("C", "Choose", "OK", "Cancel", "A||two", {"A||one", "A||two", "B||three"}, idmRadioGroups, false,
               {"first description", "second description"});
    ASSERT_EQ(form.HeaderLabels.size(), 2u);
    EXPECT_EQ(form.HeaderLabels[0]->text(), "A");
    EXPECT_EQ(form.HeaderLabels[1]->text(), "B");
    EXPECT_TRUE(form.HeaderLabels[0]->font().bold());
    ASSERT_EQ(form.DescriptionLabels.size(), 2u);
    EXPECT_EQ(form.DescriptionLabels[0]->text(), "first description");
    ASSERT_EQ(form.RadioButtons.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(form.RadioButtons[static_cast<std::size_t>(k)]->objectName(), QStringLiteral("rb%1").arg(k));
    EXPECT_EQ(form.RadioButtons[0]->text(), "one");
    EXPECT_TRUE(form.RadioButtons[1]->isChecked());

    // Layout: header, 2 pixels, description, 10 pixels, buttons; 8 more pixels before the next header.
    const int y0 = 16 + 22;
    EXPECT_EQ(form.HeaderLabels[0]->y(), y0);
    EXPECT_EQ(form.DescriptionLabels[0]->y(), form.HeaderLabels[0]->geometry().bottom() + 1 + 2);
    EXPECT_EQ(form.RadioButtons[0]->y(), form.DescriptionLabels[0]->geometry().bottom() + 1 + 10);
    EXPECT_EQ(form.HeaderLabels[1]->y(), form.RadioButtons[1]->geometry().bottom() + 1 + 8);
    EXPECT_EQ(form.OkButton->y(), form.RadioButtons[2]->geometry().bottom() + 1 + 10);

    // Answer returns the whole "group||caption" item of the checked button, and the marker for
    // mrCancel.
    EXPECT_EQ(form.Answer(mrOK), "A||two");
    form.RadioButtons[2]->setChecked(true);
    EXPECT_EQ(form.Answer(mrOK), "B||three");
    EXPECT_TRUE(IsNulMarker(form.Answer(mrCancel)));
}

TEST(CodeDialogs, ButtonDialogResultTable)
{
    struct Case {
        const char* Button;
        bool Ticked;
        int Expected;
    };
    // A ticked check box turns Yes and No into their to-all results. The third button and Escape
    // give mrAbort whether or not the box is ticked.
    const Case cases[] = {
        {"bt_yes", false, mrYes},      {"bt_no", false, mrNo},      {"bt_third", false, mrAbort},
        {"bt_yes", true, mrYesToAll},  {"bt_no", true, mrNoToAll},  {"bt_third", true, mrAbort},
        {"", false, mrAbort},          {"", true, mrAbort}, // Escape presses the third button
    };
    for (const auto& c : cases) {
        // The check box is set before the press, so the ticked state is read when the dialog
        // closes.
        TRunnerScope scope([&c](TCodeDialog& ADialog) {
            ADialog.findChild<QCheckBox*>(QStringLiteral("cb_check"))->setChecked(c.Ticked);
            return Press(QString::fromLatin1(c.Button))(ADialog);
        });
        EXPECT_EQ(ButtonDialog("C", "Replace?", "Yes", "No", "Skip", "For all", true), c.Expected)
            << c.Button << " " << c.Ticked;
    }
    // Without a third button Escape is No.
    TRunnerScope scope(Press(QString()));
    // NulMarker as the third caption means there is no third button, and Escape then answers No.
    EXPECT_EQ(ButtonDialog("C", "Replace?", "Yes", "No", NulMarker(), "For all", true), mrNo);
}

TEST(CodeDialogs, AskYesNo)
{
    {
        TRunnerScope scope(Press("bt_yes"));
        EXPECT_TRUE(AskYesNo("C", "Sure?", "Yes", "No", true));
    }
    {
        TRunnerScope scope(Press("bt_no"));
        EXPECT_FALSE(AskYesNo("C", "Sure?", "Yes", "No", true));
    }
    {
        // AskYesNo builds neither a check box nor a third button, and Escape counts as No.
        TRunnerScope scope([](TCodeDialog& ADialog) {
            // Two buttons, no check box.
            EXPECT_EQ(ADialog.findChild<QCheckBox*>(), nullptr);
            EXPECT_EQ(ADialog.findChild<QPushButton*>(QStringLiteral("bt_third")), nullptr);
            return Press(QString())(ADialog);
        });
        EXPECT_FALSE(AskYesNo("C", "Sure?", "Yes", "No", true));
    }
}

TEST(CodeDialogs, ButtonDialogGeometry)
{
    TFixedMeasurer measurer;
    TButtonDialogForm form(&measurer);
    // Both buttons take the widest caption plus 40: "Yes" 30 + 40 = 70. No sits at 350-14-70 =
    // 266, and Yes sits at 266-10-70 = 186. Buttons start at 16+22+8 = 46, and the height is
    // 46+27+14 = 87. With the last argument true, Yes carries an icon; withBox passes false and
    // has none.
    form.Build("C", "Question", "Yes", "No", NulMarker(), NulMarker(), true);
    // No minimum: as wide as the widest caption + 40.
    EXPECT_EQ(form.YesButton->width(), 30 + 40);
    EXPECT_EQ(form.ClientWidth(), 350);
    EXPECT_EQ(form.NoButton->x(), 350 - 14 - 70);
    EXPECT_EQ(form.YesButton->x(), 350 - 14 - 2 * 70 - 10);
    EXPECT_EQ(form.YesButton->y(), 16 + 22 + 8);
    EXPECT_EQ(form.ClientHeight(), 16 + 22 + 8 + 27 + 14);
    EXPECT_EQ(form.CheckBox, nullptr);
    EXPECT_FALSE(form.YesButton->icon().isNull());

    // An empty (not NUL) check-box caption shows a check box without caption.
    TButtonDialogForm withBox(&measurer);
    withBox.Build("C", "Question", "Yes", "No", NulMarker(), "", false);
    ASSERT_NE(withBox.CheckBox, nullptr);
    EXPECT_EQ(withBox.CheckBox->text(), "");
    EXPECT_EQ(withBox.CheckBox->y(), 16 + 22);
    // The check box takes the buttons' former top (38) and pushes them down by its own height plus
    // 8 + 8.
    EXPECT_EQ(withBox.YesButton->y(), 16 + 22 + withBox.CheckBox->height() + 8 + 8);
    EXPECT_TRUE(withBox.YesButton->icon().isNull());

    // A 200-character line is broken at blanks into three lines of at most 80.
    std::string longLine;
    // Repeating "word " and cutting at 200 leaves a blank every fifth character, so wrapping at 80
    // gives three lines, 3 × 16 = 48 pixels.
    while (longLine.size() < 200)
        longLine += "word ";
    longLine.resize(200);
    TButtonDialogForm wrapped(&measurer);
    wrapped.Build("C", longLine, "Yes", "No", NulMarker(), NulMarker(), true);
    EXPECT_EQ(wrapped.TextLabel->text().split('\n').size(), 3);
    EXPECT_EQ(wrapped.TextLabel->height(), 48);
}

TEST(CodeDialogs, ButtonRowAlwaysFitsTheDialog)
{
    TFixedMeasurer measurer;
    const std::string wide(20, 'W'); // 200 pixels
    TButtonDialogForm form(&measurer);
    // The captions measure 200, 210 and 220 pixels. The widest gives 260-pixel buttons, and the
    // row then sets the client width instead of the other way round.
    form.Build("C", "?", wide, wide + "y", wide + "zz", NulMarker(), true);
    const int w = form.ClientWidth();
    for (QPushButton* button : {form.YesButton, form.NoButton, form.ThirdButton})
        EXPECT_TRUE(InsideClient(button, w)) << button->objectName().toStdString();
    // Yes, No, third from left to right, the third flush with the right margin,
    // and every caption fits its button.
    EXPECT_EQ(form.YesButton->x(), 14);
    EXPECT_LT(form.YesButton->x(), form.NoButton->x());
    EXPECT_LT(form.NoButton->x(), form.ThirdButton->x());
    EXPECT_EQ(form.ThirdButton->geometry().right() + 1, w - 14);
    EXPECT_EQ(form.ThirdButton->width(), 220 + 40);

    TInputDialogForm input(&measurer);
    input.Build("C", "?", wide, wide, "", {}, idmEdit, false, {});
    EXPECT_TRUE(InsideClient(input.OkButton, input.ClientWidth()));
    EXPECT_TRUE(InsideClient(input.CancelButton, input.ClientWidth()));
}

TEST(CodeDialogs, MemoDialogResizes)
{
    TFixedMeasurer measurer;
    TInputDialogForm form(&measurer);
    // The memo dialog's minimum width is its built width. Growing the form by (100,50) stretches
    // the memo by the same amount and moves OK with the bottom-right corner. processEvents lets
    // the resize reach the layout code.
    form.Build("C", "", "OK", "Cancel", "text", {}, idmMemo, false, {});
    const QSize start = form.Form()->size();
    EXPECT_EQ(form.Form()->minimumWidth(), start.width());
    const QRect memo = form.Memo->geometry();
    const QPoint ok = form.OkButton->pos();
    form.Form()->show();
    form.Form()->resize(start + QSize(100, 50));
    QApplication::processEvents();
    EXPECT_EQ(form.Memo->size(), memo.size() + QSize(100, 50));
    EXPECT_EQ(form.OkButton->pos(), ok + QPoint(100, 50));
    form.Form()->hide();
}

// Tab and Shift+Tab leave the memo for the buttons, as in any edit of a
// form; without that a keyboard user cannot reach OK from the memo.
TEST(CodeDialogs, TabLeavesTheMemo)
{
    // No measurer is passed, so the real interface font is used.
    TInputDialogForm form;
    form.Build("C", "", "OK", "Cancel", "text", {}, idmMemo, false, {});
    form.Form()->show();
    QApplication::setActiveWindow(form.Form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Form()));
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        form.Memo->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), form.Memo);
        // Backtab is sent with Shift held, matching what a real Shift+Tab produces. The text check
        // proves the key left the memo instead of inserting a tab character.
        QTest::keyClick(form.Memo, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_NE(QApplication::focusWidget(), form.Memo);
        EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("text"));
    }
    form.Form()->hide();
}

TEST(CodeDialogs, RealFontSmoke)
{
    TButtonDialogForm form;
    form.Build("Question", "Do you want to remove those files?\r\nThey stay on disk.", "Yes", "No", "Cancel",
               "Remember my answer", true);
    const int w = form.ClientWidth();
    EXPECT_GE(w, 350);
    for (QWidget* widget : {static_cast<QWidget*>(form.TextLabel), static_cast<QWidget*>(form.CheckBox),
                            static_cast<QWidget*>(form.YesButton), static_cast<QWidget*>(form.ThirdButton)}) {
        EXPECT_GE(widget->x(), 14);
        EXPECT_LE(widget->geometry().right() + 1, w - 14);
    }
    const QFontMetrics metrics(form.Form()->font());
    // The CRLF gives exactly two label lines at the real font's line height.
    EXPECT_EQ(form.TextLabel->height(), 2 * metrics.height());
    EXPECT_GE(form.CheckBox->y(), form.TextLabel->geometry().bottom());
}

TEST(CodeDialogs, RealModalLoop)
{
    // The default runner shows the dialog modally; a timer presses No and
    // closes a second one through the window's close request.
    int step = 0;
    QTimer timer;
    // The timer fires every 10 ms and ignores ticks when no modal dialog is active. The first
    // dialog gets No clicked. The second is closed by the window's close request, which answers
    // with the cancel marker. Step ends at 2 because later ticks find no dialog.
    QObject::connect(&timer, &QTimer::timeout, [&step] {
        auto* dialog = qobject_cast<TCodeDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (step == 0)
            dialog->findChild<QPushButton*>(QStringLiteral("bt_no"))->click();
        else
            dialog->close();
        ++step;
    });
    timer.start(10);
    EXPECT_EQ(ButtonDialog("C", "Sure?", "Yes", "No", NulMarker(), "Remember", true), mrNo);
    EXPECT_TRUE(IsNulMarker(InputDialogEdit("C", "Name", "OK", "Cancel", "typed", false)));
    EXPECT_EQ(step, 2);
}

// Text that Qt draws in a fallback font (Japanese in a Latin interface font)
// gets taller lines than the interface font; the dialogs leave room for all of
// them. Qt's own label layout is the reference.
TEST(CodeDialogs, TextInFallbackFontIsNotCutOff)
{
    const std::string text = "ファイルから必要な情報がまだすべて読み取られていません。\r\n"
                             "そのため、現在は完全なエクスポートができません。\r\n\r\n"
                             "後でもう一度お試しください。";
    TMessageDialogForm message;
    message.Build("情報が不足しています", text, "OK");
    // Qt's sizeHint is the reference for the real height needed by fallback-font lines.
    EXPECT_GE(message.TextLabel->height(), message.TextLabel->sizeHint().height());

    TButtonDialogForm question;
    question.Build("確認", text, "はい", "いいえ", std::string(1, '\0'), std::string(1, '\0'), true);
    EXPECT_GE(question.TextLabel->height(), question.TextLabel->sizeHint().height());
    // Buttons must start below the last text line, so the taller label does not overlap them.
    EXPECT_GE(question.YesButton->y(), question.TextLabel->geometry().bottom());
}
