/*
 * Draws the two 14 by 14 button icons on transparent pixmaps with antialiased, round-capped pens
 * and picks one by name through an upper-cased copy, so letter case does not matter. Each call
 * paints a new pixmap.
 */
#include "controls/KelControlIcons.h"

#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

constexpr int kIconSize = 14;

QPixmap NewIconCanvas()
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap DrawTick()
{
    QPixmap pixmap = NewIconCanvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x1E, 0x9E, 0x32), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    // A short stroke down to the bottom point, then the long stroke up to the top right.
    path.moveTo(2.0, 7.5);
    path.lineTo(5.5, 11.0);
    path.lineTo(12.0, 3.0);
    painter.drawPath(path);
    return pixmap;
}

QPixmap DrawCross()
{
    QPixmap pixmap = NewIconCanvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0xD0, 0x22, 0x22), 2.6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(3.0, 3.0), QPointF(11.0, 11.0));
    painter.drawLine(QPointF(11.0, 3.0), QPointF(3.0, 11.0));
    return pixmap;
}

} // namespace

QPixmap GetControlIcon(std::string_view AName)
{
    // Upper-casing makes 'icon_ok_small' match too; the error quotes the name as it was given.
    const std::string name = Utf8UpperCase(AName);
    if (name == "ICON_OK_SMALL")
        return DrawTick();
    if (name == "ICON_CANCEL_SMALL")
        return DrawCross();
    throw EUsageError("CONTROL ICON NOT FOUND: " + std::string(AName));
}
