/*
 * Gives splitter handles four looks: nothing painted, five dots, a single line, or Qt's own
 * handle. The splitter remembers the chosen style and hands it to each handle it creates through
 * createHandle. SetStyle also pushes a change to the handles that already exist.
 */
#include "controls/StyleSplitter.h"

#include <QPainter>

TStyleSplitterHandle::TStyleSplitterHandle(Qt::Orientation AOrientation, QSplitter* AParent)
    : QSplitterHandle(AOrientation, AParent)
{
}

void TStyleSplitterHandle::SetStyle(TStyleSplitterStyle AValue)
{
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    update();
}

void TStyleSplitterHandle::paintEvent(QPaintEvent* AEvent)
{
    // A horizontal splitter has side-by-side panes and an upright handle.
    const bool upright = orientation() == Qt::Horizontal;
    // ssStyleNone opens no painter and paints nothing.
    switch (FStyle) {
    case ssStyleNone:
        return;
    case ssStyleDots: {
        QPainter painter(this);
        const QRect r = rect();
        painter.fillRect(r, palette().color(QPalette::Window));
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Mid);
        // These are the handle's midpoints. Five 2-pixel dots are spaced 3 pixels apart along the
        // handle's length, each with a 1-pixel shadow in its top-left corner.
        const int midX = (r.left() + r.right() + 1) / 2;
        const int midY = (r.top() + r.bottom() + 1) / 2;
        for (int offset : {-6, -3, 0, 3, 6}) {
            const int x = upright ? midX : midX + offset;
            const int y = upright ? midY + offset : midY;
            painter.fillRect(x, y, 2, 2, light);
            painter.fillRect(x, y, 1, 1, shadow);
        }
        return;
    }
    case ssStyleOrthLine: {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        // The line crosses the handle at a fixed 45 pixels from its start, not at its middle.
        if (upright)
            painter.drawLine(0, 45, width(), 45);
        else
            painter.drawLine(45, 0, 45, height());
        return;
    }
    case ssStyleDefault:
        QSplitterHandle::paintEvent(AEvent);
        return;
    }
}

TStyleSplitter::TStyleSplitter(Qt::Orientation AOrientation, QWidget* AParent) : QSplitter(AOrientation, AParent) {}

void TStyleSplitter::SetStyle(TStyleSplitterStyle AValue)
{
    FStyle = AValue;
    for (int i = 0; i < count(); ++i) {
        // The cast skips any handle that is not a TStyleSplitterHandle.
        if (auto* styled = qobject_cast<TStyleSplitterHandle*>(handle(i)))
            styled->SetStyle(AValue);
    }
}

QSplitterHandle* TStyleSplitter::createHandle()
{
    // The handle gets the current style at creation, so panes added after SetStyle match.
    auto* result = new TStyleSplitterHandle(orientation(), this);
    result->SetStyle(FStyle);
    return result;
}
