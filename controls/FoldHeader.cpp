/*
 * Gives a raw panel keyboard and assistive behaviour. An accessibility factory, installed once,
 * makes each TFoldHeader read as a button whose expandable, expanded and collapsed states come
 * from Open. Its press action emits OnKeyToggle, as Space, Enter and Return do. SetOpen announces
 * the state change to assistive technology. The owner reacts to OnKeyToggle and writes the new
 * state back through SetOpen. While the header has the focus, painting adds a one-pixel highlight
 * frame.
 */
#include "controls/FoldHeader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

namespace {

// A fold header reads as a button that expands or collapses its group.
class TFoldHeaderAccessible : public QAccessibleWidget {
public:
    explicit TFoldHeaderAccessible(TFoldHeader* AHeader) : QAccessibleWidget(AHeader, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State result = QAccessibleWidget::state();
        const bool open = static_cast<const TFoldHeader*>(widget())->Open();
        result.expandable = true;
        result.expanded = open;
        result.collapsed = !open;
        return result;
    }

    // Adds the press action to the inherited ones so assistive technology can open or close the
    // group.
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }

    void doAction(const QString& AActionName) override
    {
        // Press does exactly what the keys do, so the owner has one signal to handle.
        if (AActionName == pressAction())
            emit static_cast<TFoldHeader*>(widget())->OnKeyToggle();
        else
            QAccessibleWidget::doAction(AActionName);
    }
};

QAccessibleInterface* FoldHeaderAccessibleFactory(const QString& AClassName, QObject* AObject)
{
    // Anything that is not a TFoldHeader widget gets null from this factory.
    if (AClassName == QLatin1String(TFoldHeader::staticMetaObject.className()) && AObject &&
        AObject->isWidgetType())
        return new TFoldHeaderAccessible(static_cast<TFoldHeader*>(AObject));
    return nullptr;
}

} // namespace

TFoldHeader::TFoldHeader(QWidget* AParent) : TRawPanel(AParent)
{
    // A function-local static is initialised once, so the factory is installed by the first header
    // only, however many are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(FoldHeaderAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    // Tab focus only: a mouse click toggles without taking the focus from the
    // list, as the panel's option buttons do.
    setFocusPolicy(Qt::TabFocus);
}

void TFoldHeader::SetOpen(bool AValue)
{
    if (AValue == FOpen)
        return;
    FOpen = AValue;
    // An event is built only while assistive technology listens; both flags are marked changed
    // because opening flips both.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QRect TFoldHeader::FocusFrameRect() const
{
    // The layout's contents rect leaves out its margins; a header without a layout frames its
    // whole rect.
    return layout() ? layout()->contentsRect() : rect();
}

void TFoldHeader::keyPressEvent(QKeyEvent* AEvent)
{
    // Shift and the keypad flag are ignored, so keypad Enter counts; Ctrl+Space, for example, goes
    // on to TRawPanel.
    const bool plain = (AEvent->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    switch (AEvent->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain) {
            // A held key toggles once, not back and forth.
            if (!AEvent->isAutoRepeat())
                emit OnKeyToggle();
            // Auto-repeats are accepted too, so they don't reach the parent.
            AEvent->accept();
            return;
        }
        break;
    default: break;
    }
    TRawPanel::keyPressEvent(AEvent);
}

void TFoldHeader::paintEvent(QPaintEvent* AEvent)
{
    TRawPanel::paintEvent(AEvent);
    // The frame is drawn after the panel's own painting so it lies on top.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the 1-pixel pen's right and bottom lines inside the widget.
    painter.drawRect(FocusFrameRect().adjusted(0, 0, -1, -1));
}
