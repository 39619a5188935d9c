#include "controls/WrappingLabel.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

TWrappingLabel::TWrappingLabel(QWidget* AParent) : TWrappingLabel(QString(), AParent) {}

TWrappingLabel::TWrappingLabel(const QString& ACaption, QWidget* AParent) : QLabel(ACaption, AParent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize TWrappingLabel::sizeHint() const
{
    // The width at which the label lays its text out without a break: the
    // rounded-up fractional advances, or more where a glyph's bearing reaches
    // past its advance (bold "Exportar como CSV" needs 131 pixels, not 130).
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QRect laidOut =
        fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::TextWordWrap, text());
    const QMargins margins = contentsMargins();
    const int width = std::max(static_cast<int>(std::ceil(widest)), laidOut.width()) + 2 * margin() + margins.left() +
                      margins.right();
    return QSize(width, heightForWidth(width));
}
