/*
 * Draws the program's pictures with QPainter. One shared routine paints a gradient, lets an
 * optional callback add to the background, then draws the sheet mark and the name. The two public
 * functions only pick the sizes, rectangles and callback: the splash gets rings and a stroke, the
 * header no callback.
 */
#include "shell/VornProgArtwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kDeep(0x23, 0x3F, 0x6E);
const QColor kLight(0x4E, 0x7F, 0xC4);
const QColor kPaper(0xF7, 0xF9, 0xFC);
const QColor kAccent(0xF2, 0xA5, 0x3A);

QString QStrFromView(std::string_view AText)
{
    // The size is passed explicitly because a string_view need not end in a zero.
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

// A sheet with a folded corner and list rows: the program's mark.
void DrawListMark(QPainter& APainter, const QRectF& ASheet)
{
    // The fold is 22% of the sheet width and also sets where the rows begin; for the splash sheet,
    // 104 wide, that is about 22.9 pixels.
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
    // Rows are 11% of the sheet height and step by 1.35 times that: for the splash sheet, 150
    // high, 16.5 pixels per row and about 22.3 between rows, so the fifth row ends near 62 + 22.9
    // + 9.9 + 4 × 22.3 + 16.5 ≈ 200, above the sheet's bottom at 212.
    const qreal rowHeight = ASheet.height() * 0.11;
    for (int row = 0; row < 5; ++row) {
        const qreal y = ASheet.top() + fold + rowHeight * 0.6 + row * rowHeight * 1.35;
        // The second row's square takes the accent colour; odd rows get shorter bars, 45% against
        // 58% of the sheet width.
        APainter.setBrush(row == 1 ? kAccent : kLight);
        APainter.drawRoundedRect(QRectF(left, y, rowHeight, rowHeight), 2, 2);
        APainter.setBrush(QColor(0xB4, 0xC3, 0xDA));
        const qreal length = ASheet.width() * (row % 2 ? 0.45 : 0.58);
        APainter.drawRoundedRect(QRectF(left + rowHeight * 1.5, y + rowHeight * 0.2, length, rowHeight * 0.6), 2, 2);
    }
}

// A picture of the given size: a gradient from deep to light blue along
// AGradientEnd, the mark, and the name in white bold.
QImage DrawNamedPicture(QSize ASize, QPointF AGradientEnd, std::string_view AProgName, int ATextPixels,
                        const QRectF& AMark, const QRectF& AText,
                        const std::function<void(QPainter&)>& ABackground)
{
    // A QImage built this way starts uninitialised; the gradient fills every pixel before anything
    // else is drawn.
    QImage picture(ASize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(QPointF(0, 0), AGradientEnd);
    background.setColorAt(0, kDeep);
    background.setColorAt(1, kLight);
    painter.fillRect(picture.rect(), background);
    // Called after the gradient and before the mark, so whatever it draws lies behind the sheet
    // and the name.
    if (ABackground)
        ABackground(painter);
    DrawListMark(painter, AMark);
    QFont title(QStringLiteral("DejaVu Sans"));
    // A pixel size keeps the text height fixed in image pixels, independent of the screen.
    title.setPixelSize(ATextPixels);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(AText, Qt::AlignLeft | Qt::AlignVCenter, QStrFromView(AProgName));
    return picture;
}

} // namespace

QImage DrawSplashPicture(std::string_view AProgName)
{
    // The gradient runs corner to corner; the text box starts at x 200, right of the mark, which
    // ends at 172.
    return DrawNamedPicture(QSize(480, 280), QPointF(480, 280), AProgName, 46, QRectF(68, 62, 104, 150),
                            QRectF(200, 90, 270, 60), [](QPainter& APainter) {
                                // Soft rings behind the mark, a stroke under the name.
                                APainter.setPen(QPen(QColor(255, 255, 255, 28), 18));
                                APainter.setBrush(Qt::NoBrush);
                                APainter.drawEllipse(QPointF(120, 140), 110, 110);
                                APainter.drawEllipse(QPointF(120, 140), 70, 70);
                                APainter.setPen(QPen(kAccent, 4));
                                APainter.drawLine(QPointF(204, 156), QPointF(300, 156));
                            });
}

QImage DrawHeaderPicture(std::string_view AProgName)
{
    // The gradient end (730, 0) shades the band left to right only; the text box spans the full
    // 80-pixel height, so AlignVCenter centres the name in the band.
    return DrawNamedPicture(QSize(730, 80), QPointF(730, 0), AProgName, 30, QRectF(22, 10, 42, 60),
                            QRectF(82, 0, 600, 80), {});
}
