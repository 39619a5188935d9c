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
    // Laid out with fractional advances: the rounded-up width keeps a line whole.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    const int width = static_cast<int>(std::ceil(widest)) + 2 * margin() + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}
