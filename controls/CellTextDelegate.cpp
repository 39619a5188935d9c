#include "controls/CellTextDelegate.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace {

// Texts up to this many characters go to the style as they are.
constexpr qsizetype kShortText = 256;
// Characters measured at a time, and taken beyond the measured start.
constexpr qsizetype kStep = 64;

bool HasLineBreak(const QString& AText)
{
    return std::any_of(AText.begin(), AText.end(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

// AEnd moved past a low surrogate, so that no pair is cut.
qsizetype WholeCharacters(const QString& AText, qsizetype AEnd)
{
    if (AEnd < AText.size() && AEnd > 0 && AText[AEnd - 1].isHighSurrogate())
        ++AEnd;
    return AEnd;
}

} // namespace

QString ShownCellStart(const QString& AText, const QFontMetrics& AMetrics, int AWidth)
{
    if (AText.size() <= kShortText || HasLineBreak(AText))
        return AText;
    qsizetype end = 0;
    qint64 width = 0;
    while (end < AText.size() && width <= AWidth) {
        const qsizetype next = WholeCharacters(AText, std::min(AText.size(), end + kStep));
        width += AMetrics.horizontalAdvance(QStringView(AText).mid(end, next - end).toString());
        end = next;
    }
    end = WholeCharacters(AText, std::min(AText.size(), end + kStep));
    if (end >= AText.size())
        return AText;
    QString start = AText.left(end);
    // Measured whole, the start must still overflow the cell, or the style
    // would show it unelided.
    if (AMetrics.horizontalAdvance(start) <= AWidth)
        return AText;
    return start;
}

void TCellTextDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    // Eliding at the right keeps the start: what lies past it is never shown.
    if (option.textElideMode == Qt::ElideRight && !option.features.testFlag(QStyleOptionViewItem::WrapText))
        option.text = ShownCellStart(option.text, option.fontMetrics, option.rect.width());
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);
}
