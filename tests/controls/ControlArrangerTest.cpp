#include "FixedMeasurer.h"

#include "controls/CellTextDelegate.h"
#include "controls/KelControlArranger.h"
#include "controls/KelControlHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TControlArranger> NewArranger(TFixedMeasurer* AMeasurer = nullptr)
{
    auto measurer = std::make_unique<TFixedMeasurer>();
    if (AMeasurer)
        *measurer = *AMeasurer;
    return std::make_unique<TControlArranger>(std::move(measurer));
}

QWidget* Box(QWidget* AParent, int AWidth, int AHeight)
{
    auto* widget = new QWidget(AParent);
    widget->resize(AWidth, AHeight);
    return widget;
}

} // namespace

TEST(ControlArranger, ControlsBelowEachOther)
{
    QWidget parent;
    auto arranger = NewArranger();
    QWidget* a = Box(&parent, 80, 21);
    QWidget* b = Box(&parent, 80, 21);
    arranger->AddControl(a);
    arranger->AddControl(b);
    EXPECT_EQ(a->pos(), QPoint(0, 0));
    EXPECT_EQ(b->pos(), QPoint(0, 28));
    EXPECT_EQ(arranger->GetNextTop(), 28 + 21 + 7);

    arranger->AddSpace();
    EXPECT_EQ(arranger->CurrentTop, 28 + 18);
    arranger->AddHalfSpace();
    arranger->AddThirdSpace();
    EXPECT_EQ(arranger->CurrentTop, 28 + 18 + 9 + 6);

    // Restart goes back to the start; the first control lands exactly there.
    arranger->SetStartPosition(12, 5);
    arranger->Restart();
    QWidget* c = Box(&parent, 50, 30);
    arranger->AddControl(c);
    EXPECT_EQ(c->pos(), QPoint(12, 5));
    QWidget* d = Box(&parent, 40, 30);
    arranger->AddControlRight(d);
    EXPECT_EQ(d->pos(), QPoint(12 + 50 + 7, 5));
    // Back to the left edge, but still below the row just placed.
    arranger->ReturnToStartLeft();
    QWidget* e = Box(&parent, 40, 10);
    arranger->AddControl(e);
    EXPECT_EQ(e->pos(), QPoint(12, 5 + 30 + 7));
}

TEST(ControlArranger, RowsCentreVerticallyAndTruncateHalfPixels)
{
    QWidget parent;
    auto arranger = NewArranger();
    arranger->SetCurrentPosition(0, 40);
    QWidget* a = Box(&parent, 50, 21);
    QWidget* b = Box(&parent, 50, 25);
    QWidget* c = Box(&parent, 50, 24);
    arranger->AddRow(a, b, c);
    EXPECT_EQ(a->y(), 42);
    EXPECT_EQ(b->y(), 40);
    EXPECT_EQ(c->y(), 40); // (25 - 24) div 2 = 0
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(b->x(), 57);
    EXPECT_EQ(c->x(), 114);
    EXPECT_EQ(arranger->LastHeight, 25);
    EXPECT_EQ(arranger->CurrentLeft, 0);
}

TEST(ControlArranger, RowLastWidthCountsCurrentLeftAndTrailingGap)
{
    // The right-hand control lands at 245, not at 226: the X reached by the
    // row already holds CurrentLeft, which AddControlRight adds again.
    QWidget parent;
    auto arranger = NewArranger();
    arranger->SetCurrentPosition(12, 0);
    QWidget* a = Box(&parent, 100, 20);
    QWidget* b = Box(&parent, 100, 20);
    arranger->AddRow(a, b);
    EXPECT_EQ(arranger->LastWidth, 226);
    QWidget* c = Box(&parent, 30, 20);
    arranger->AddControlRight(c);
    EXPECT_EQ(c->x(), 245);
    EXPECT_EQ(c->y(), 0);

    // AddRowRight keeps the row's top.
    QWidget* d = Box(&parent, 10, 20);
    QWidget* e = Box(&parent, 10, 20);
    arranger->AddRowRight(d, e);
    EXPECT_EQ(d->x(), 245 + 30 + 7);
    EXPECT_EQ(d->y(), 0);
}

TEST(ControlArranger, ButtonRowAndAutoWidth)
{
    TFixedMeasurer measurer;
    measurer.Widths = {{"Short", 20}, {"A longer caption", 100}};
    auto arranger = NewArranger(&measurer);
    QWidget parent;
    auto* first = new QPushButton(QStringLiteral("Short"), &parent);
    auto* second = new QPushButton(QStringLiteral("A longer caption"), &parent);
    first->move(30, 50);
    second->move(0, 60);
    arranger->AddButtonRow(first, nullptr, second);
    EXPECT_EQ(first->width(), 75);
    EXPECT_EQ(second->width(), 126);
    EXPECT_EQ(first->pos(), QPoint(30, 50));
    EXPECT_EQ(second->pos(), QPoint(30 + 82, 60)); // top untouched
    EXPECT_EQ(arranger->LastWidth, 0);

    // A check box gets a fitted width as the result but keeps its own.
    auto* check = new QCheckBox(QStringLiteral("A longer caption"), &parent);
    check->resize(33, 20);
    EXPECT_EQ(arranger->AutoWidth(check), 125);
    EXPECT_EQ(check->width(), 33);
    check->setText(QStringLiteral("Short"));
    EXPECT_EQ(arranger->AutoWidth(check), 75);

    // Any other control is sized like a button; the result is its width.
    auto* label = new QLabel(QStringLiteral("A longer caption"), &parent);
    EXPECT_EQ(arranger->AutoWidth(label), 126);
    EXPECT_EQ(label->width(), 126);
    label->setMaximumWidth(90);
    EXPECT_EQ(arranger->AutoWidth(label), 90);
}

TEST(ControlHelpers, CenterAndMaxHeight)
{
    CenterControlsVertically({nullptr, nullptr}); // nothing to do, no crash
    QWidget parent;
    QWidget* a = Box(&parent, 10, 20);
    QWidget* b = Box(&parent, 10, 31);
    a->move(0, 50);
    b->move(20, 44);
    CenterControlsVertically({a, nullptr, b});
    EXPECT_EQ(b->y(), 44);
    EXPECT_EQ(a->y(), 44 + 5);
    EXPECT_EQ(GetMaxControlHeight(a, nullptr, b), 31);
    EXPECT_EQ(GetMaxControlHeight(nullptr, nullptr), 0);
}

TEST(ControlHelpers, WrapTextToWidth)
{
    TFixedMeasurer measurer; // 10 pixels a character
    struct Case {
        const char* Text;
        int Width;
        TStrArray Lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 70, {"aaa bbb", "ccc"}},   // a line may be exactly the width
        {"aaa bbb ccc", 69, {"aaa", "bbb", "ccc"}},
        {"aaa bbb ccc", 110, {"aaa bbb ccc"}},
        {"", 100, {}},
        {"averyverylongword x", 50, {"averyverylongword", "x"}}, // not broken
        {"a  b", 100, {"a  b"}},                                 // empty pieces stay inside a line
    };
    for (const auto& c : cases) {
        TStrArray lines{"left over"};
        WrapTextToWidth(c.Text, c.Width, measurer, lines);
        EXPECT_EQ(lines, c.Lines) << c.Text << " / " << c.Width;
    }
}

TEST(ControlHelpers, SetCheckedSilentlyKeepsHandlers)
{
    QWidget parent;
    auto* check = new QCheckBox(QStringLiteral("x"), &parent);
    auto* radio = new QRadioButton(QStringLiteral("y"), &parent);
    int changes = 0;
    QObject::connect(check, &QCheckBox::stateChanged, [&changes] { ++changes; });
    QObject::connect(radio, &QRadioButton::toggled, [&changes] { ++changes; });
    SetCheckedSilently(check, true);
    SetCheckedSilently(radio, true);
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(radio->isChecked());
    EXPECT_EQ(changes, 0);
    check->setChecked(false); // the handler is still in place
    EXPECT_EQ(changes, 1);
    SetCheckedSilently(&parent, true); // other controls: nothing
}

TEST(ControlArranger, StretchControl)
{
    QWidget parent;
    parent.resize(300, 200);
    QWidget* child = Box(&parent, 20, 20);
    auto arranger = NewArranger();
    arranger->CurrentLeft = 10;
    arranger->StretchControl(child, true);
    EXPECT_EQ(child->x(), 10);
    EXPECT_EQ(child->width(), 280);
    arranger->StretchControl(child, false);
    EXPECT_EQ(child->x(), 0);
    EXPECT_EQ(child->width(), 300);

    // In a scroll area: the width of the area without its vertical bar.
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.resize(250, 100);
    auto* content = new QWidget;
    content->resize(120, 600);
    area.setWidget(content);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.show();
    QWidget* inner = Box(content, 10, 10);
    arranger->StretchControl(inner, false);
    EXPECT_EQ(inner->width(), 250);
}

// A cell on screen shows a bounded prefix of a long text.
TEST(ControlHelpers, CellDisplayTextCutsOnACharacterBoundary)
{
    const auto repeat = [](const std::string& AUnit, std::size_t ACount) {
        std::string text;
        for (std::size_t i = 0; i < ACount; ++i)
            text += AUnit;
        return text;
    };
    const QString ellipsis(QChar(0x2026));
    struct TCase {
        const char* Name;
        std::string Text;
        QString Shown;
    };
    const TCase cases[] = {
        {"short", "abc", QStringLiteral("abc")},
        {"at the limit", repeat("\xC3\xA9", kMaxCellDisplayChars),
         QString(static_cast<qsizetype>(kMaxCellDisplayChars), QChar(0xE9))},
        {"one more", repeat("\xC3\xA9", kMaxCellDisplayChars + 1),
         QString(static_cast<qsizetype>(kMaxCellDisplayChars), QChar(0xE9)) + ellipsis},
        // After one ASCII letter every cut point falls inside a 3-byte sign.
        {"inside a sign", "x" + repeat("\xE2\x82\xAC", kMaxCellDisplayChars),
         QStringLiteral("x") + QString(static_cast<qsizetype>(kMaxCellDisplayChars - 1), QChar(0x20AC)) + ellipsis},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CellDisplayText(c.Text), c.Shown);
    }
}

TEST(ControlHelpers, TabStopsFollowTheLayoutNotTheCreation)
{
    // Made bottom-up, shown top-down: a row (check box, button) inside a
    // column, an edit above it, a child no layout places, and a label that
    // takes no focus.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* loose = new QLineEdit(&window);
    auto* row = new QWidget(&window);
    auto* rowLayout = new QHBoxLayout(row);
    auto* button = new QPushButton(QStringLiteral("b"), row);
    auto* check = new QCheckBox(QStringLiteral("c"), row);
    rowLayout->addWidget(check);
    rowLayout->addWidget(new QLabel(QStringLiteral("l"), row));
    rowLayout->addWidget(button);
    auto* top = new QLineEdit(&window);
    column->addWidget(top);
    column->addWidget(row);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    OrderTabStopsAsShown(&window);
    top->setFocus(Qt::TabFocusReason);
    for (QWidget* expected : std::initializer_list<QWidget*>{check, button, loose, top}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
}

TEST(ControlHelpers, ReorderedTabStopsKeepTheirInnerEditsWithThem)
{
    // An editable combo box's edit hands its focus to the box; a spin box
    // hands its own to its edit. Made first and shown between two edits,
    // each must be one stop, Tab and Shift+Tab alike. The combo box was made
    // editable twice, as a number combo box is: its first edit, only
    // scheduled for deletion, is still its child while the order is made.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setEditable(false);
    combo->setEditable(true);
    auto* spin = new QSpinBox(&window);
    auto* top = new QLineEdit(&window);
    auto* middle = new QLineEdit(&window);
    auto* bottom = new QLineEdit(&window);
    for (QWidget* widget : std::initializer_list<QWidget*>{top, combo, middle, spin, bottom})
        column->addWidget(widget);
    OrderTabStopsAsShown(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto focusedStop = [] {
        QWidget* focus = QApplication::focusWidget();
        // The spin box's edit is the spin box's stop.
        return focus && qobject_cast<QSpinBox*>(focus->parentWidget()) ? focus->parentWidget() : focus;
    };
    const auto walk = [&](bool ABack) {
        top->setFocus(Qt::TabFocusReason);
        const std::initializer_list<QWidget*> forward{combo, middle, spin, bottom, top};
        const std::initializer_list<QWidget*> backward{bottom, spin, middle, combo, top};
        for (QWidget* expected : ABack ? backward : forward) {
            QTest::keyClick(QApplication::focusWidget(), ABack ? Qt::Key_Backtab : Qt::Key_Tab,
                            ABack ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_EQ(focusedStop(), expected);
        }
    };
    // Ordered again once the old edit is gone: the same stops.
    for (const bool again : {false, true}) {
        if (again)
            OrderTabStopsAsShown(&window);
        for (const bool back : {false, true}) {
            SCOPED_TRACE(std::string(back ? "Shift+Tab" : "Tab") + (again ? ", ordered again" : ""));
            walk(back);
        }
    }
}

// The start of a long cell text that a cell shows: cut on a character
// boundary, wider than the cell; a short text, one that fits and one with a
// line break go whole.
TEST(ControlHelpers, ShownCellStartIsWiderThanTheCell)
{
    const QFontMetrics metrics(QApplication::font());
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct TCase {
        const char* Name;
        QString Text;
        int Width;
        bool Whole;
    };
    const TCase cases[] = {
        {"short", QString(200, QLatin1Char('x')), 10, true},
        {"long", QString(4096, QLatin1Char('x')), 100, false},
        {"fits", QString(300, QLatin1Char('i')), 100000, true},
        {"line break", QString(2000, QLatin1Char('x')) + QLatin1Char('\n') + QString(2000, QLatin1Char('y')), 100, true},
        {"surrogate pairs", QString(1, QLatin1Char('a')) + emoji.repeated(2000), 100, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString start = ShownCellStart(c.Text, metrics, c.Width);
        EXPECT_TRUE(c.Text.startsWith(start));
        if (c.Whole) {
            EXPECT_EQ(start.size(), c.Text.size());
            continue;
        }
        EXPECT_LT(start.size(), c.Text.size());
        EXPECT_GT(metrics.horizontalAdvance(start), c.Width);
        EXPECT_FALSE(start.back().isHighSurrogate());
    }
}
