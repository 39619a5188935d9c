/*
 * Tests TCollapsiblePanel, a header (caption label and arrow TImageCheckBox) above a tab that
 * holds the content. Opening and closing go through SetOpen, a mouse press on the header, caption
 * or arrow, or Space, Return or Enter on the focused header. The arrow's checked state and the
 * tab's visibility follow Open, and with auto size the panel height is the header plus the tab
 * content. Further tests cover the tab order, the focus drawing, the accessible interface and a
 * dialog's default button.
 */
#include "controls/CollapsiblePanel.h"
#include "controls/FoldHeader.h"
#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Zero margins and a fixed-height child make the tab exactly AHeight tall, which gives auto size a
// known number.
QWidget* FillTab(TCollapsiblePanel& APanel, int AHeight)
{
    auto* layout = new QVBoxLayout(APanel.Tab());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setFixedHeight(AHeight);
    layout->addWidget(content);
    return content;
}

} // namespace

TEST(CollapsiblePanel, CreatedWithItsTabAndDefaults)
{
    // QPointer turns null when the tab is deleted, so the check after the block proves the panel
    // owned and freed it.
    QPointer<TCollapsiblePanelTab> tab;
    {
        TCollapsiblePanel panel;
        tab = panel.Tab();
        ASSERT_FALSE(tab.isNull());
        EXPECT_EQ(tab->parentWidget(), &panel);
        EXPECT_EQ(panel.Caption(), "CollapsiblePanel");
        EXPECT_TRUE(panel.CaptionBold());
        EXPECT_TRUE(panel.CaptionLabel()->font().bold());
        EXPECT_TRUE(panel.Open());
        EXPECT_TRUE(panel.Arrow()->Checked());
        EXPECT_EQ(panel.Arrow()->IconSize(), 10);
        EXPECT_EQ(panel.size(), QSize(150, 100));
        panel.SetCaption("Storage format");
        EXPECT_EQ(panel.CaptionLabel()->text(), "Storage format");
        panel.SetCaptionBold(false);
        EXPECT_FALSE(panel.CaptionLabel()->font().bold());
    }
    EXPECT_TRUE(tab.isNull()); // freed with the panel
}

TEST(CollapsiblePanel, HeightClosedAndOpen)
{
    QWidget window;
    TCollapsiblePanel* panel = new TCollapsiblePanel(&window);
    panel->SetCaptionBorderSpacingLeft(5);
    panel->SetCaptionBorderSpacingRight(10);
    panel->SetCaptionBorderSpacingTop(5);
    FillTab(*panel, 80);
    panel->SetAutoSize(true);
    window.show();
    QApplication::processEvents();
    // The header height is the caption height plus the top spacing of 5; the left and right
    // spacings do not change it.
    const int headerHeight = panel->Header()->sizeHint().height();
    EXPECT_EQ(headerHeight, panel->CaptionLabel()->sizeHint().height() + 5);
    EXPECT_EQ(panel->height(), headerHeight + 80);

    int arrowChanges = 0;
    QObject::connect(panel->Arrow(), &TImageCheckBox::OnChange, [&arrowChanges] { ++arrowChanges; });
    panel->SetOpen(false);
    EXPECT_EQ(panel->height(), headerHeight);
    EXPECT_FALSE(panel->Tab()->isVisible());
    EXPECT_FALSE(panel->Arrow()->Checked());
    EXPECT_EQ(arrowChanges, 1);
    // Setting the state it already has neither resizes nor fires the arrow's OnChange.
    panel->SetOpen(false); // unchanged: nothing happens
    EXPECT_EQ(arrowChanges, 1);

    // A press on the header, on the caption or on the arrow toggles.
    QTest::mousePress(panel->Header(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(panel->Open());
    EXPECT_EQ(panel->height(), headerHeight + 80);
    EXPECT_TRUE(panel->Tab()->isVisible());
    QTest::mousePress(panel->CaptionLabel(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(panel->Open());
    QTest::mouseClick(panel->Arrow(), Qt::LeftButton);
    EXPECT_TRUE(panel->Open());
    EXPECT_TRUE(panel->Arrow()->Checked());
}

namespace {

QWidget* Focused()
{
    return QApplication::focusWidget();
}

// A shown window with an edit and, below it, a panel.
struct TPanelBelowAnEdit {
    QWidget Window;
    // The widgets are created with new and reparented to Window by the layout in the constructor,
    // so Window deletes them.
    QLineEdit* Before = new QLineEdit;
    TCollapsiblePanel* Panel = new TCollapsiblePanel;

    explicit TPanelBelowAnEdit(const char* ACaption)
    {
        auto* layout = new QVBoxLayout(&Window);
        layout->addWidget(Before);
        Panel->SetCaption(ACaption);
        layout->addWidget(Panel);
    }
    bool Show()
    {
        Window.show();
        QApplication::setActiveWindow(&Window);
        // Returns false when the window never became active. The focus and key tests depend on
        // real activation, so callers assert on it.
        return QTest::qWaitForWindowActive(&Window);
    }
};

} // namespace

TEST(CollapsiblePanel, TheHeaderOpensAndClosesFromTheKeyboard)
{
    TPanelBelowAnEdit w("Include");
    TCollapsiblePanel* panel = w.Panel;
    QLineEdit* before = w.Before;
    auto* tabLayout = new QVBoxLayout(panel->Tab());
    auto* first = new QCheckBox("first");
    tabLayout->addWidget(first);
    panel->SetOpen(false);
    ASSERT_TRUE(w.Show());

    before->setFocus(Qt::TabFocusReason);
    // The header takes tab focus right after the edit.
    QTest::keyClick(Focused(), Qt::Key_Tab);
    ASSERT_EQ(Focused(), panel->Header());
    // Each key toggles; keypad Enter arrives as Enter with the keypad flag.
    const std::tuple<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}};
    bool open = false;
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(key);
        QTest::keyClick(panel->Header(), key, modifiers);
        open = !open;
        EXPECT_EQ(panel->Open(), open);
        EXPECT_EQ(panel->Arrow()->Checked(), open);
        EXPECT_EQ(panel->Tab()->isVisible(), open);
        EXPECT_EQ(Focused(), panel->Header());
    }
    // A held key opens once.
    QTest::keyClick(panel->Header(), Qt::Key_Space);
    ASSERT_TRUE(panel->Open());
    // A first press without repeat toggles; the following auto-repeat press must not toggle again.
    // The panel therefore ends closed once instead of flipping back.
    QTest::keyEvent(QTest::Press, panel->Header(), Qt::Key_Space, Qt::NoModifier, -1);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(panel->Header(), &repeat);
    EXPECT_FALSE(panel->Open());

    // Open, the group's first control follows the header; closed, it is skipped.
    QTest::keyClick(panel->Header(), Qt::Key_Space);
    ASSERT_TRUE(panel->Open());
    // While open, Tab reaches the check box inside the tab. Once closed, the hidden check box is
    // skipped and Tab wraps to the edit.
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), first);
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), panel->Header());
    QTest::keyClick(panel->Header(), Qt::Key_Enter);
    EXPECT_FALSE(panel->Open());
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), before);
}

TEST(CollapsiblePanel, TheHeaderShowsTheFocusAndNamesItselfAsAButton)
{
    TPanelBelowAnEdit w("Storage format");
    TCollapsiblePanel* panel = w.Panel;
    QLineEdit* before = w.Before;
    panel->SetCaptionBorderSpacingLeft(5);
    panel->SetCaptionBorderSpacingTop(10);
    ASSERT_TRUE(w.Show());

    before->setFocus(Qt::TabFocusReason);
    // Grabs of the header are compared: focus must change its drawing, and losing focus must
    // restore the exact unfocused image.
    const QImage unfocused = panel->Header()->grab().toImage();
    QTest::keyClick(Focused(), Qt::Key_Tab);
    ASSERT_EQ(Focused(), panel->Header());
    const QImage focused = panel->Header()->grab().toImage();
    EXPECT_NE(focused, unfocused);
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), before);
    EXPECT_EQ(panel->Header()->grab().toImage(), unfocused);

    // A click toggles without taking the focus away from where it is.
    QTest::mousePress(panel->Header(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(panel->Open());
    EXPECT_EQ(Focused(), before);

    // The header reports itself as a button named by the caption, with collapsed or expanded
    // state. Its press action toggles the panel.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel->Header());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Storage format");
    EXPECT_TRUE(accessible->state().collapsed);
    panel->SetCaption("Include");
    EXPECT_EQ(accessible->text(QAccessible::Name), "Include");
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(panel->Open());
    EXPECT_TRUE(accessible->state().expanded);
}

TEST(CollapsiblePanel, EnterOnTheHeaderDoesNotPressTheDialogsDefaultButton)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* panel = new TCollapsiblePanel;
    panel->SetCaption("Include");
    layout->addWidget(panel);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    layout->addWidget(ok);
    int accepted = 0;
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&accepted] { ++accepted; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    panel->Header()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Focused(), panel->Header());
    bool open = panel->Open();
    // The header consumes Return and keypad Enter, so the dialog's default OK button never fires
    // and the dialog stays open.
    for (const auto& [key, modifiers] : {std::tuple<Qt::Key, Qt::KeyboardModifiers>{Qt::Key_Return, Qt::NoModifier},
                                         {Qt::Key_Enter, Qt::KeypadModifier}}) {
        QTest::keyClick(Focused(), key, modifiers);
        open = !open;
        EXPECT_EQ(panel->Open(), open);
    }
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(dialog.isVisible());
}
