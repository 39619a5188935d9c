// TCellTextDelegate: paints the cells of a list or a grid as Qt's default
// delegate does, but hands the style no more of a long text than its cell
// shows. The style lays a text out whole to elide it, on every paint: a
// cell of thousands of characters (see CellDisplayText) would cost them all
// each time. Sizes (sizeHint) still see the whole text. GUI thread.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStyledItemDelegate>

#include <cstdint>

class TCellTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
};

// The start of AText that a cell AWidth pixels wide shows when the style
// elides it at the right: a start wider than AWidth in AMetrics, with some
// characters more, so that the style elides it as it would elide AText.
// AText whole when it is short, fits, or holds a line break.
QString ShownCellStart(const QString& AText, const QFontMetrics& AMetrics, int AWidth);
