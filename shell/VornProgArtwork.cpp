#include "shell/VornProgArtwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kDeep(0x23, 0x3F, 0x6E);
const QColor kLight(0x4E, 0x7F, 0xC4);
const QColor kPaper(0xF7, 0xF9, 0xFC);
const QColor kAccent(0xF2, 0xA5, 0x3A);

QString QStr(std::string_view AText)
{
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

// A sheet with a folded corner and list rows: the program's mark.
void DrawListMark(QPainter& APainter, const QRectF& ASheet)
{
    const qreal fold = ASheet.width() * 0.22;
    QPainterPath sheet;
    sheet.moveTo(ASheet.topLeft());
    sheet.lineTo(ASheet.right() - fold, ASheet.top());
    sheet.lineTo(ASheet.right(), ASheet.top() + fold);
    sheet.lineTo(ASheet.bottomRight());
    sheet.lineTo(ASheet.bottomLeft());
    sheet.closeSubpath();
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kPaper);
    APainter.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(ASheet.right() - fold, ASheet.top());
    corner.lineTo(ASheet.right() - fold, ASheet.top() + fold);
    corner.lineTo(ASheet.right(), ASheet.top() + fold);
    corner.closeSubpath();
    APainter.setBrush(QColor(0xC9, 0xD6, 0xEA));
    APainter.drawPath(corner);

    const qreal left = ASheet.left() + ASheet.width() * 0.14;
    const qreal rowHeight = ASheet.height() * 0.11;
    for (int row = 0; row < 5; ++row) {
        const qreal y = ASheet.top() + fold + rowHeight * 0.6 + row * rowHeight * 1.35;
        APainter.setBrush(row == 1 ? kAccent : kLight);
        APainter.drawRoundedRect(QRectF(left, y, rowHeight, rowHeight), 2, 2);
        APainter.setBrush(QColor(0xB4, 0xC3, 0xDA));
        const qreal length = ASheet.width() * (row % 2 ? 0.45 : 0.58);
        APainter.drawRoundedRect(QRectF(left + rowHeight * 1.5, y + rowHeight * 0.2, length, rowHeight * 0.6), 2, 2);
    }
}

} // namespace

QImage DrawSplashPicture(std::string_view AProgName)
{
    QImage picture(480, 280, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 480, 280);
    background.setColorAt(0, kDeep);
    background.setColorAt(1, kLight);
    painter.fillRect(picture.rect(), background);
    // Soft rings behind the mark.
    painter.setPen(QPen(QColor(255, 255, 255, 28), 18));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(120, 140), 110, 110);
    painter.drawEllipse(QPointF(120, 140), 70, 70);

    DrawListMark(painter, QRectF(68, 62, 104, 150));

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(46);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(200, 90, 270, 60), Qt::AlignLeft | Qt::AlignVCenter, QStr(AProgName));
    painter.setPen(QPen(kAccent, 4));
    painter.drawLine(QPointF(204, 156), QPointF(300, 156));
    return picture;
}

QImage DrawHeaderPicture(std::string_view AProgName)
{
    QImage picture(730, 80, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 730, 0);
    background.setColorAt(0, kDeep);
    background.setColorAt(1, kLight);
    painter.fillRect(picture.rect(), background);
    DrawListMark(painter, QRectF(22, 10, 42, 60));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(30);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(82, 0, 600, 80), Qt::AlignLeft | Qt::AlignVCenter, QStr(AProgName));
    return picture;
}
