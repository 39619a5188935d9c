/*
 * Checks TColorEdit, a hex colour field that keeps its colour until a whole six-digit code arrives
 * and then paints its background in that colour with black or white text. It also checks
 * TEditWithButton, a text field with a "..." button whose tool tip mirrors its value. The helpers
 * read the inner QLineEdit's text and palette. Keys and clicks go through QTest, and QSignalSpy
 * counts signals, so each count covers both writes from code and typed input.
 */
#include "controls/ColorEdit.h"
#include "controls/EditWithButton.h"
#include "controls/KelTextMeasurer.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The shown text can differ from the stored colour after a refused input, so the tests read the
// two separately.
std::string Shown(const TColorEdit& AEdit)
{
    return FromQ(AEdit.Edit()->text());
}

QColor Background(const TColorEdit& AEdit)
{
    // QPalette::Base is the edit's background role; the tests expect it to hold the current
    // colour.
    return AEdit.Edit()->palette().color(QPalette::Base);
}

QColor TextColor(const TColorEdit& AEdit)
{
    return AEdit.Edit()->palette().color(QPalette::Text);
}

} // namespace

TEST(ColorEdit, HexTextsSetTheColour)
{
    TColorEdit edit;
    // A new edit starts white with black text. Hex reads back without the '#', while the shown
    // text has it and is upper-case.
    EXPECT_EQ(edit.ColorAsTColor(), clWhite);
    EXPECT_EQ(Shown(edit), "#FFFFFF");
    EXPECT_EQ(edit.ColorAsHexColor(), "FFFFFF");
    EXPECT_EQ(Background(edit), QColor(255, 255, 255));
    EXPECT_EQ(TextColor(edit), QColor(0, 0, 0));
    EXPECT_EQ(edit.Button()->text(), "...");

    struct Case {
        const char* Written;
        TColor Color;
        const char* Shown;
        QColor Text;
    };
    // TColor keeps red in the low byte: "12ab9C" becomes 0x9CAB12, and "#0000FF" (blue) becomes
    // 0xFF0000. Surrounding blanks and lower case are accepted. Five digits, a non-hex letter and
    // the empty text are refused.
    const Case cases[] = {
        // 0.625 x 255 exceeds 128: black on green.
        {" #00ff00 \t", 0x00FF00, "#00FF00", QColor(0, 0, 0)},
        {"#0000FF", 0xFF0000, "#0000FF", QColor(255, 255, 255)},
        {"12ab9C", 0x9CAB12, "#12AB9C", QColor(0, 0, 0)},
        // Refused: the colour stays.
        {"#12345", 0x9CAB12, "#12AB9C", QColor(0, 0, 0)},
        {"#12345G", 0x9CAB12, "#12AB9C", QColor(0, 0, 0)},
        {"", 0x9CAB12, "#12AB9C", QColor(0, 0, 0)},
    };
    // The cases run in order on one edit, so each refused row expects the colour left by the row
    // before it.
    for (const Case& c : cases) {
        edit.SetColorAsHexColor(c.Written);
        EXPECT_EQ(edit.ColorAsTColor(), c.Color) << c.Written;
        EXPECT_EQ(Shown(edit), c.Shown) << c.Written;
        EXPECT_EQ(TextColor(edit), c.Text) << c.Written;
    }
    // The background follows the last accepted colour, not the refused texts.
    EXPECT_EQ(Background(edit), QColor(0x12, 0xAB, 0x9C));
}

TEST(ColorEdit, TypingSixDigitsChangesTheColourOnce)
{
    TColorEdit edit;
    edit.SetColorAsTColor(0x123456);
    // The spy is made after the initial write, so it counts only the typed changes and the final
    // write from code.
    QSignalSpy changes(&edit, &TColorEdit::OnChange);
    edit.Edit()->selectAll();
    QTest::keyClick(edit.Edit(), Qt::Key_Backspace);
    EXPECT_EQ(Shown(edit), "");
    // "#" and other characters cannot be typed.
    QTest::keyClicks(edit.Edit(), QStringLiteral("#zq"));
    EXPECT_EQ(Shown(edit), "");
    const QString digits = QStringLiteral("a0b1c2");
    // Each of the first five digits leaves the colour at 0x123456; only the sixth completes a
    // code.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClicks(edit.Edit(), digits.mid(i, 1));
        EXPECT_EQ(edit.ColorAsTColor(), 0x123456u) << i;
    }
    EXPECT_EQ(changes.count(), 0);
    QTest::keyClicks(edit.Edit(), digits.mid(5, 1));
    // "a0b1c2" is stored with its bytes reversed, as 0xC2B1A0, and shown upper-case after a '#'.
    EXPECT_EQ(edit.ColorAsTColor(), 0xC2B1A0u);
    EXPECT_EQ(Shown(edit), "#A0B1C2");
    // The whole typing raises one OnChange; the cleared text and the incomplete texts raised none.
    EXPECT_EQ(changes.count(), 1);

    // A write from code reaches OnChange once, through the edit.
    edit.SetColorAsTColor(0x000000);
    EXPECT_EQ(changes.count(), 2);
}

TEST(ColorEdit, PasteAndTheColourPicker)
{
    TColorEdit edit;
    edit.SetColorAsHexColor("336699");
    QSignalSpy changes(&edit, &TColorEdit::OnChange);
    // Ctrl+V passes the key filter; an invalid text leaves the colour.
    QApplication::clipboard()->setText(QStringLiteral("no colour"));
    edit.Edit()->selectAll();
    QTest::keyClick(edit.Edit(), Qt::Key_V, Qt::ControlModifier);
    // An invalid paste stays visible in the edit, while the stored colour and OnChange are
    // untouched.
    EXPECT_EQ(Shown(edit), "no colour");
    EXPECT_EQ(edit.ColorAsHexColor(), "336699");
    EXPECT_EQ(changes.count(), 0);
    QApplication::clipboard()->setText(QStringLiteral("#ffcc00"));
    edit.Edit()->selectAll();
    QTest::keyClick(edit.Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.ColorAsHexColor(), "FFCC00");
    // A valid paste is rewritten into the "#RRGGBB" form.
    EXPECT_EQ(Shown(edit), "#FFCC00");
    EXPECT_EQ(changes.count(), 1);

    TColor offered = 0;
    // ColorPicker gets the current colour and may overwrite it; returning true applies the new
    // value.
    edit.ColorPicker = [&offered](QWidget*, TColor& AColor) {
        offered = AColor;
        AColor = 0x0000FF;
        return true;
    };
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    // #FFCC00 reaches the picker as TColor 0x00CCFF, and the picker's 0x0000FF reads back as hex
    // "FF0000".
    EXPECT_EQ(offered, 0x00CCFFu);
    EXPECT_EQ(edit.ColorAsHexColor(), "FF0000");
    EXPECT_EQ(changes.count(), 2);
    // When the picker returns false, its change to AColor is ignored and no OnChange fires.
    edit.ColorPicker = [](QWidget*, TColor& AColor) {
        AColor = 0x00FF00;
        return false;
    };
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_EQ(edit.ColorAsHexColor(), "FF0000");
    EXPECT_EQ(changes.count(), 2);
}

TEST(EditWithButton, ValueHintAndEvents)
{
    TEditWithButton edit;
    EXPECT_EQ(edit.width(), 100);
    EXPECT_EQ(edit.Button()->text(), "...");
    QSignalSpy changes(&edit, &TEditWithButton::OnChange);
    QSignalSpy clicks(&edit, &TEditWithButton::OnButtonClick);
    edit.SetValue("/home/user/lists");
    EXPECT_EQ(FromQ(edit.Edit()->text()), "/home/user/lists");
    EXPECT_EQ(FromQ(edit.Edit()->toolTip()), "/home/user/lists");
    EXPECT_EQ(changes.count(), 1);
    // Setting the value it already holds raises no OnChange.
    edit.SetValue("/home/user/lists");
    EXPECT_EQ(changes.count(), 1);

    QTest::keyClicks(edit.Edit(), QStringLiteral("/2026"));
    EXPECT_EQ(edit.Value(), "/home/user/lists/2026");
    EXPECT_EQ(FromQ(edit.Edit()->toolTip()), "/home/user/lists/2026");
    // Each of the five typed characters of "/2026" raises one OnChange, giving 1 + 5 = 6, and the
    // tool tip tracks the typed text.
    EXPECT_EQ(changes.count(), 6);
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // The button only signals OnButtonClick; it leaves the value alone.
    EXPECT_EQ(edit.Value(), "/home/user/lists/2026");
}

// What a tool tip shows, read the way QToolTip reads it.
static QString ShownToolTip(const QString& ATip)
{
    QTextDocument doc;
    // Qt::mightBeRichText decides whether the tip is rendered as HTML, so a path that looks like a
    // tag must be escaped by the edit to read back whole.
    if (Qt::mightBeRichText(ATip))
        doc.setHtml(ATip);
    else
        doc.setPlainText(ATip);
    return doc.toPlainText();
}

// Folder names are file data: a tip that looks like markup must still show
// the name, and never an image.
TEST(EditWithButton, HintShowsMarkupInPathsAsText)
{
    const char* paths[] = {
        "/home/user/<b>&amp;\" quote",
        "/tmp/<img src=/usr/share/pixmaps/debian-logo.png>",
        "/a & b/<i>",
        "/plain/path",
    };
    for (const char* path : paths) {
        // A fresh edit for each path checks both SetValue and typed input, since either one sets
        // the tool tip.
        TEditWithButton edit;
        edit.SetValue(path);
        EXPECT_EQ(ShownToolTip(edit.Edit()->toolTip()).toStdString(), path);
        edit.Edit()->clear();
        QTest::keyClicks(edit.Edit(), QString::fromUtf8(path));
        EXPECT_EQ(ShownToolTip(edit.Edit()->toolTip()).toStdString(), path);
    }
}

TEST(EditWithButton, AutoSizeFitsTheHeightOnlyAndTheEditTakesTheFocus)
{
    TEditWithButton folder;
    TColorEdit colour;
    for (TButtonEdit* edit : {static_cast<TButtonEdit*>(&folder), static_cast<TButtonEdit*>(&colour)}) {
        EXPECT_TRUE(edit->AutoSize());
        // The fitted height is the taller of the edit's and the button's size hints.
        const int fitted = std::max(edit->Edit()->sizeHint().height(), edit->Button()->sizeHint().height());
        // With AutoSize on, resize keeps the requested width but replaces the height of 80 with
        // the fitted one.
        edit->resize(250, 80);
        EXPECT_EQ(edit->width(), 250);
        EXPECT_EQ(edit->height(), fitted);
        edit->SetAutoSize(false);
        edit->resize(250, 80);
        EXPECT_EQ(edit->height(), 80);
        // Turning AutoSize back on refits the height at once, without another resize.
        edit->SetAutoSize(true);
        EXPECT_EQ(edit->size(), QSize(250, fitted));

        // Focus goes to the inner edit, and the button takes none, so Tab never stops on it.
        EXPECT_EQ(edit->focusProxy(), edit->Edit());
        EXPECT_EQ(edit->Button()->focusPolicy(), Qt::NoFocus);
    }

    // Focus needs an active window.
    QWidget window;
    TEditWithButton* inside = new TEditWithButton(&window);
    window.show();
    window.activateWindow();
    // Without an active window no widget can hold the focus, so the check is skipped rather than
    // failed.
    if (!QTest::qWaitForWindowActive(&window))
        GTEST_SKIP() << "the platform gives no window the focus";
    inside->SetFocus();
    EXPECT_TRUE(inside->Focused());
    EXPECT_TRUE(inside->Edit()->hasFocus());
}
