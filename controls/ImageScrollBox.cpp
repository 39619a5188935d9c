#include "controls/ImageScrollBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QRect kNoFrame(QPoint(-1, -1), QPoint(-2, -2)); // left, top, right, bottom all -1

} // namespace

double ImageScrollBoxZoomFactor(TImageScrollBoxZoomType AType, double ACurrent, QSize ABoxSize, QSize APictureSize)
{
    if (APictureSize.width() <= 0 || APictureSize.height() <= 0)
        return ACurrent;
    const double freeWidth = std::max(ABoxSize.width() - 8, 1);
    const double freeHeight = std::max(ABoxSize.height() - 8, 1);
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
    if (AZoom != 1.0) {
        const auto scale = [AZoom](int AValue) { return static_cast<int>(std::lround(AValue / AZoom)); };
        left = scale(left);
        top = scale(top);
        right = std::min(scale(right), APictureSize.width());
        bottom = std::min(scale(bottom), APictureSize.height());
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The shown picture: the bitmap stretched to the widget, with the dragged or
// stored frame drawn over it.
class TImageScrollBoxImage : public QWidget {
public:
    explicit TImageScrollBoxImage(TImageScrollBox& ABox, QWidget* AParent) : QWidget(AParent), FBox(ABox) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!FBox.FBitmap.isNull())
            painter.drawImage(rect(), FBox.FBitmap);
        QRect band;
        if (FBox.FDragStart.x() >= 0) {
            band = QRect(FBox.FDragStart, FBox.FDragEnd).normalized();
        } else if (FBox.MouseSelectionFrameKeepRect && FBox.HasFrame()) {
            const double z = FBox.FZoomFactor;
            const QRect& f = FBox.FFrameRect;
            band = QRect(QPoint(static_cast<int>(std::lround(f.left() * z)), static_cast<int>(std::lround(f.top() * z))),
                         QPoint(static_cast<int>(std::lround((f.right() + 1) * z)),
                                static_cast<int>(std::lround((f.bottom() + 1) * z))));
        }
        if (band.isNull())
            return;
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
    if (!(AValue > 0.0) || !std::isfinite(AValue) || AValue == FZoomFactor)
        return;
    FZoomFactor = AValue;
}

void TImageScrollBox::LoadFromImage(const QImage& AImage)
{
    ClearFrame();
    const bool border = ImageBorderColor.isValid();
    FPictureSize = AImage.size() + (border ? QSize(2, 2) : QSize(0, 0));
    FBitmap = QImage(FPictureSize, QImage::Format_ARGB32_Premultiplied);
    FBitmap.fill(border ? ImageBorderColor : QColor(Qt::white));
    QPainter painter(&FBitmap);
    painter.drawImage(border ? QPoint(1, 1) : QPoint(0, 0), AImage);
    painter.end();
    ReZoom();
}

void TImageScrollBox::Clear()
{
    FBitmap = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    FBitmap.fill(Qt::white);
    FImage->setGeometry(0, 0, 0, 0);
    FCanvas->resize(0, 0);
}

void TImageScrollBox::ReZoom()
{
    if (FPictureSize.width() == 0 || FPictureSize.height() == 0)
        return;
    FZoomFactor = ImageScrollBoxZoomFactor(FZoomType, FZoomFactor, size(), FPictureSize);
    const QSize shown = ImageScrollBoxZoomedSize(FPictureSize, FZoomFactor);
    const QPoint at = ImageScrollBoxImagePosition(FPosition, size(), shown);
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
    FBorderRight = FPictureSize.width() - (FFrameRect.right() + 1);
    FBorderBottom = FPictureSize.height() - (FFrameRect.bottom() + 1);
    FDragStart = QPoint(-1, -1);
    FImage->update();
    if (OnSelectFrame)
        OnSelectFrame(*this, FFrameRect, FBorderLeft, FBorderTop, FBorderRight, FBorderBottom);
}
