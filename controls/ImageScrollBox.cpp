/*
 * Shows one picture in a scroll area through a canvas widget that holds the image widget. ReZoom
 * sizes and places the image from the zoom type, position and box size, and grows the canvas with
 * it so the scroll bars reach the whole picture. The image widget paints either the stretched
 * bitmap or the parts a source draws, then XORs the frame over them. Its mouse events drive the
 * drag: a press starts it, a move tracks the clamped end, and a release turns it into picture
 * coordinates, stores it and calls OnSelectFrame.
 */
#include "controls/ImageScrollBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The exclusive right and bottom, right() + 1 and bottom() + 1, are -1 here, which is the form the
// release arithmetic uses. HasFrame tests only left.
const QRect kNoFrame(QPoint(-1, -1), QPoint(-2, -2)); // left, top, right, bottom all -1

} // namespace

double ImageScrollBoxZoomFactor(TImageScrollBoxZoomType AType, double ACurrent, QSize ABoxSize, QSize APictureSize)
{
    // An empty picture keeps the current factor, so nothing below divides by zero.
    if (APictureSize.width() <= 0 || APictureSize.height() <= 0)
        return ACurrent;
    const double freeWidth = std::max(ABoxSize.width() - 8, 1);
    const double freeHeight = std::max(ABoxSize.height() - 8, 1);
    // Example with a 408 x 308 box and an 800 x 600 picture: the free area is 400 x 300 and both
    // ratios are 0.5, so Adjust and WindowSize give 0.5. A 200 x 100 picture gives 2 and 3; Adjust
    // caps both at 1 and returns 1, while WindowSize returns 2.
    double byWidth = freeWidth / APictureSize.width();
    double byHeight = freeHeight / APictureSize.height();
    switch (AType) {
    case isZoomTypeOriginalSize: return 1.0;
    case isZoomTypeAdjust:
        byWidth = std::min(byWidth, 1.0);
        byHeight = std::min(byHeight, 1.0);
        return std::min(byWidth, byHeight);
    case isZoomTypeWindowSize: return std::min(byWidth, byHeight);
    case isZoomTypeFactor:
    default: return ACurrent;
    }
}

QSize ImageScrollBoxZoomedSize(QSize APictureSize, double AZoom)
{
    // An exact 1 skips the multiply. Example at 0.5: 801 x 601 becomes 400 x 300.
    if (AZoom == 1.0)
        return APictureSize;
    return QSize(static_cast<int>(std::trunc(APictureSize.width() * AZoom)),
                 static_cast<int>(std::trunc(APictureSize.height() * AZoom)));
}

QPoint ImageScrollBoxImagePosition(TImageScrollBoxPosition APosition, QSize ABoxSize, QSize AImageSize)
{
    if (APosition == isPositionTopLeft)
        return QPoint(0, 0);
    const auto centre = [](int ABox, int AImage) {
        // Example: a 500-pixel box and a 300-pixel image give 100 - 2 = 98. A 99-pixel image in a
        // 100-pixel box gives 0 - 2 = -2. An image as large as the box or larger starts at 0.
        return AImage < ABox ? static_cast<int>(std::trunc((ABox - AImage) * 0.5)) - 2 : 0;
    };
    return QPoint(centre(ABoxSize.width(), AImageSize.width()), centre(ABoxSize.height(), AImageSize.height()));
}

QRect ImageScrollBoxFrame(QPoint AStart, QPoint AEnd, double AZoom, QSize APictureSize)
{
    int left = std::min(AStart.x(), AEnd.x());
    int right = std::max(AStart.x(), AEnd.x());
    int top = std::min(AStart.y(), AEnd.y());
    int bottom = std::max(AStart.y(), AEnd.y());
    // At zoom 1, widget pixels are picture pixels and the drag end is already clamped to the image
    // widget, which is then the picture's size.
    if (AZoom != 1.0) {
        const auto scale = [AZoom](int AValue) { return static_cast<int>(std::lround(AValue / AZoom)); };
        left = scale(left);
        top = scale(top);
        right = std::min(scale(right), APictureSize.width());
        bottom = std::min(scale(bottom), APictureSize.height());
    }
    // Right and bottom are exclusive until this point. Example: a drag from (30, 40) to (10, 20)
    // at zoom 2 in a 100 x 100 picture spans 10..30 and 20..40, which scale to 5..15 and 10..20.
    // That gives a 10 x 10 frame from (5, 10) to (14, 19).
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The shown picture: the bitmap stretched to the widget, with the dragged or
// stored frame drawn over it.
class TImageScrollBoxImage : public QWidget {
public:
    explicit TImageScrollBoxImage(TImageScrollBox& ABox, QWidget* AParent) : QWidget(AParent), FBox(ABox) {}

protected:
    void paintEvent(QPaintEvent* AEvent) override
    {
        QPainter painter(this);
        FBox.PaintPicture(painter, AEvent->rect() & rect());
        QRect band;
        // A non-negative drag start means a drag is running, and its live band in widget
        // coordinates takes the place of the stored frame.
        if (FBox.FDragStart.x() >= 0) {
            band = QRect(FBox.FDragStart, FBox.FDragEnd).normalized();
        } else if (FBox.MouseSelectionFrameKeepRect && FBox.HasFrame()) {
            const double z = FBox.FZoomFactor;
            const QRect& f = FBox.FFrameRect;
            // The stored frame has inclusive right and bottom in picture coordinates. Multiplying
            // its exclusive edges by the zoom maps it back onto the shown image.
            band = QRect(QPoint(static_cast<int>(std::lround(f.left() * z)), static_cast<int>(std::lround(f.top() * z))),
                         QPoint(static_cast<int>(std::lround((f.right() + 1) * z)),
                                static_cast<int>(std::lround((f.bottom() + 1) * z))));
        }
        if (band.isNull())
            return;
        // XOR with white inverts the pixels under the dotted line, so the line shows on any
        // picture.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(band);
    }
    void mousePressEvent(QMouseEvent* AEvent) override { FBox.ImageMousePress(AEvent->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* AEvent) override
    {
        FBox.ImageMouseMove(AEvent->position().toPoint(), AEvent->buttons());
    }
    void mouseReleaseEvent(QMouseEvent*) override { FBox.ImageMouseRelease(); }
    void wheelEvent(QWheelEvent* AEvent) override { FBox.wheelEvent(AEvent); }

private:
    TImageScrollBox& FBox;
};

TImageScrollBox::TImageScrollBox(QWidget* AParent)
    : QScrollArea(AParent), FCanvas(new QWidget), FFrameRect(kNoFrame)
{
    FImage = new TImageScrollBoxImage(*this, FCanvas);
    FImage->setGeometry(0, 0, 100, 100);
    setWidget(FCanvas);
    // The canvas is not resizable, so it keeps the size ReZoom gives it and the scroll bars appear
    // when it is larger than the viewport.
    setWidgetResizable(false);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

QWidget* TImageScrollBox::ImageWidget() const
{
    return FImage;
}

void TImageScrollBox::SetPosition(TImageScrollBoxPosition AValue)
{
    if (AValue == FPosition)
        return;
    FPosition = AValue;
    ReZoom();
}

void TImageScrollBox::SetZoomFactor(double AValue)
{
    // The negated comparison also rejects NaN, which fails every comparison, and isfinite rejects
    // infinities.
    if (!(AValue > 0.0) || !std::isfinite(AValue) || AValue == FZoomFactor)
        return;
    // At ReZoom only isZoomTypeFactor keeps this value; the other zoom types compute their own.
    FZoomFactor = AValue;
}

void TImageScrollBox::LoadFromImage(const QImage& AImage)
{
    ClearFrame();
    FSource = nullptr;
    const bool border = ImageBorderColor.isValid();
    // The border adds one pixel on each side. Example: a 100 x 50 image becomes a 102 x 52 bitmap
    // filled with the border colour, and the image is drawn at (1, 1). Without a border the fill
    // is white, so transparent pixels show white.
    FPictureSize = AImage.size() + (border ? QSize(2, 2) : QSize(0, 0));
    FBitmap = QImage(FPictureSize, QImage::Format_ARGB32_Premultiplied);
    FBitmap.fill(border ? ImageBorderColor : QColor(Qt::white));
    QPainter painter(&FBitmap);
    painter.drawImage(border ? QPoint(1, 1) : QPoint(0, 0), AImage);
    // The painter must end before ReZoom repaints from the bitmap.
    painter.end();
    ReZoom();
}

void TImageScrollBox::LoadFromSource(QSize ASize, TPictureSource ASource)
{
    ClearFrame();
    const bool border = ImageBorderColor.isValid();
    FPictureSize = ASize + (border ? QSize(2, 2) : QSize(0, 0));
    FBitmap = QImage();
    FSource = std::move(ASource);
    ReZoom();
}

void TImageScrollBox::PaintPicture(QPainter& APainter, const QRect& ATarget) const
{
    if (!FSource) {
        // The whole bitmap is stretched onto the widget; the paint event's clip limits what
        // actually reaches the screen.
        if (!FBitmap.isNull())
            APainter.drawImage(FImage->rect(), FBitmap);
        return;
    }
    if (ATarget.isEmpty() || FPictureSize.isEmpty() || FImage->width() <= 0 || FImage->height() <= 0)
        return;
    // The part of the picture (with its border) under ATarget, as the
    // stretched bitmap would show it there.
    const double scaleX = static_cast<double>(FImage->width()) / FPictureSize.width();
    const double scaleY = static_cast<double>(FImage->height()) / FPictureSize.height();
    // Example: a 400-pixel-wide widget for an 800-pixel picture gives scaleX = 0.5, so target
    // columns 10 to 19 map to picture columns 20 to 39. Floor and ceil take in every picture pixel
    // that touches the target.
    const QRect part = QRect(QPoint(static_cast<int>(std::floor(ATarget.left() / scaleX)),
                                    static_cast<int>(std::floor(ATarget.top() / scaleY))),
                             QPoint(static_cast<int>(std::ceil((ATarget.right() + 1) / scaleX)) - 1,
                                    static_cast<int>(std::ceil((ATarget.bottom() + 1) / scaleY)) - 1)) &
                       QRect(QPoint(0, 0), FPictureSize);
    if (part.isEmpty())
        return;
    const bool border = ImageBorderColor.isValid();
    if (!border && scaleX == 1.0 && scaleY == 1.0) {
        // The usual case: the part as drawn, where it is.
        const QImage drawn = FSource(part);
        if (!drawn.isNull())
            APainter.drawImage(part.topLeft(), drawn);
        return;
    }
    const QPoint origin = border ? QPoint(1, 1) : QPoint(0, 0);
    QImage pixels(part.size(), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(border ? ImageBorderColor : QColor(Qt::white));
    // The part is shifted into source coordinates and clipped to the picture without its border.
    // Example with a border: part (0, 0)-(9, 9) becomes source (0, 0)-(8, 8), drawn at (1, 1) of
    // the buffer, so the top row and left column keep the border colour.
    const QRect source = part.translated(-origin) & QRect(QPoint(0, 0), FPictureSize - (border ? QSize(2, 2) : QSize(0, 0)));
    const QImage drawn = source.isEmpty() ? QImage() : FSource(source);
    if (!drawn.isNull()) {
        QPainter painter(&pixels);
        painter.drawImage(source.topLeft() + origin - part.topLeft(), drawn);
    }
    APainter.drawImage(QRectF(part.left() * scaleX, part.top() * scaleY, part.width() * scaleX,
                              part.height() * scaleY),
                       pixels);
}

void TImageScrollBox::Clear()
{
    FSource = nullptr;
    // A blank 1 x 1 bitmap replaces the picture, and the image widget and canvas collapse to zero
    // size.
    FBitmap = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    FBitmap.fill(Qt::white);
    FImage->setGeometry(0, 0, 0, 0);
    FCanvas->resize(0, 0);
}

void TImageScrollBox::ReZoom()
{
    // Before any load the picture size is 0 x 0, so the image widget keeps its first 100 x 100
    // geometry.
    if (FPictureSize.width() == 0 || FPictureSize.height() == 0)
        return;
    FZoomFactor = ImageScrollBoxZoomFactor(FZoomType, FZoomFactor, size(), FPictureSize);
    const QSize shown = ImageScrollBoxZoomedSize(FPictureSize, FZoomFactor);
    const QPoint at = ImageScrollBoxImagePosition(FPosition, size(), shown);
    // The offset counts toward the canvas, so a centred image keeps its margin inside the scrolled
    // area. A negative offset, such as -2, adds nothing.
    FCanvas->resize(std::max(at.x(), 0) + shown.width(), std::max(at.y(), 0) + shown.height());
    FImage->setGeometry(QRect(at, shown));
    FImage->update();
}

void TImageScrollBox::resizeEvent(QResizeEvent* AEvent)
{
    QScrollArea::resizeEvent(AEvent);
    ReZoom();
}

void TImageScrollBox::wheelEvent(QWheelEvent* AEvent)
{
    // One notch scrolls once, by its delta.
    verticalScrollBar()->setValue(verticalScrollBar()->value() - AEvent->angleDelta().y());
    AEvent->accept();
}

void TImageScrollBox::ClearFrame()
{
    FFrameRect = kNoFrame;
    FImage->update();
}

void TImageScrollBox::ImageMousePress(QPoint APoint)
{
    if (!AllowMouseSelectionFrame)
        return;
    ClearFrame();
    FDragStart = APoint;
    FDragEnd = APoint;
}

void TImageScrollBox::ImageMouseMove(QPoint APoint, Qt::MouseButtons AButtons)
{
    if (!AllowMouseSelectionFrame || !(AButtons & Qt::LeftButton) || FDragStart.x() < 0)
        return;
    // The end stays within the shown image, edges included, so the frame cannot reach past the
    // picture.
    FDragEnd = QPoint(std::clamp(APoint.x(), 0, FImage->width()), std::clamp(APoint.y(), 0, FImage->height()));
    FImage->update();
}

void TImageScrollBox::ImageMouseRelease()
{
    if (!AllowMouseSelectionFrame || FDragStart.x() < 0)
        return;
    FFrameRect = ImageScrollBoxFrame(FDragStart, FDragEnd, FZoomFactor, FPictureSize);
    FBorderLeft = FFrameRect.left();
    FBorderTop = FFrameRect.top();
    // The border values are the picture's margins outside the frame. Example: in a 100-wide
    // picture, a frame with left 5 and right() 14 gives left 5 and right 100 - 15 = 85.
    FBorderRight = FPictureSize.width() - (FFrameRect.right() + 1);
    FBorderBottom = FPictureSize.height() - (FFrameRect.bottom() + 1);
    // Resetting the start ends the drag, so the next paint shows the stored frame when
    // MouseSelectionFrameKeepRect is set.
    FDragStart = QPoint(-1, -1);
    FImage->update();
    if (OnSelectFrame)
        OnSelectFrame(*this, FFrameRect, FBorderLeft, FBorderTop, FBorderRight, FBorderBottom);
}
