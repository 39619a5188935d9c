// TImageScrollBox: a scroll box showing one picture at its natural size, at a
// zoom factor or zoomed to fit, centred or at the top left, with an optional
// one-pixel border and a rubber-band frame the user drags over the picture,
// reported in picture coordinates. The frame is painted over the picture,
// never into it. The picture is a bitmap, or a source that draws any part
// of a picture on demand, so that only what is on screen is ever drawn. The
// zoom and placement rules are plain functions. GUI thread only; the box
// owns its image widget.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QScrollArea>

#include <cstdint>
#include <functional>

enum TImageScrollBoxPosition : std::int32_t {
    isPositionCenter = 0,
    isPositionTopLeft = 1,
};

enum TImageScrollBoxZoomType : std::int32_t {
    isZoomTypeFactor = 0,
    isZoomTypeOriginalSize = 1,
    isZoomTypeAdjust = 2,
    isZoomTypeWindowSize = 3,
};

// The zoom factor for a picture of APictureSize in a box of ABoxSize (its
// outer size, 4 pixels kept free on each side). The free size is at least
// one pixel, so a tiny box still gives a positive factor.
double ImageScrollBoxZoomFactor(TImageScrollBoxZoomType AType, double ACurrent, QSize ABoxSize, QSize APictureSize);
// The picture's size at a zoom factor (1: unchanged; else truncated).
QSize ImageScrollBoxZoomedSize(QSize APictureSize, double AZoom);
// Where the shown image goes inside the box.
QPoint ImageScrollBoxImagePosition(TImageScrollBoxPosition APosition, QSize ABoxSize, QSize AImageSize);
// A dragged frame in picture coordinates: normalised, divided by the zoom
// and rounded, right and bottom limited to the picture.
QRect ImageScrollBoxFrame(QPoint AStart, QPoint AEnd, double AZoom, QSize APictureSize);

class QPainter;
class TImageScrollBoxImage;

class TImageScrollBox : public QScrollArea {
    Q_OBJECT
public:
    using TSelectFrameEvent = std::function<void(TImageScrollBox& ASender, const QRect& AFrame, std::int32_t ALeft,
                                                 std::int32_t ATop, std::int32_t ARight, std::int32_t ABottom)>;

    explicit TImageScrollBox(QWidget* AParent = nullptr);

    QColor ImageBorderColor; // invalid: no border
    bool AllowMouseSelectionFrame = false;
    bool MouseSelectionFrameKeepRect = true;
    TSelectFrameEvent OnSelectFrame;

    TImageScrollBoxPosition Position() const { return FPosition; }
    void SetPosition(TImageScrollBoxPosition AValue);
    double ZoomFactor() const { return FZoomFactor; }
    // Refuses 0, negative factors and NaN; takes effect at the next re-zoom.
    void SetZoomFactor(double AValue);
    TImageScrollBoxZoomType ZoomType() const { return FZoomType; }
    void SetZoomType(TImageScrollBoxZoomType AValue) { FZoomType = AValue; }

    // Shows a picture (with the border when ImageBorderColor is set).
    void LoadFromImage(const QImage& AImage);
    // Gives the pixels of a part of the picture (picture coordinates, inside
    // its size); a null image draws nothing there.
    using TPictureSource = std::function<QImage(const QRect& APart)>;
    // Shows a picture of ASize whose parts ASource draws when they are shown.
    void LoadFromSource(QSize ASize, TPictureSource ASource);
    void Clear();
    void ReZoom();

    // The loaded bitmap (with its border); null for a picture from a source.
    const QImage& Bitmap() const { return FBitmap; }
    QSize PictureSize() const { return FPictureSize; }
    QWidget* ImageWidget() const;
    // The last reported frame in picture coordinates; (-1, -1, -1, -1) as
    // left, top, right, bottom when there is none.
    QRect FrameRect() const { return FFrameRect; }
    bool HasFrame() const { return FFrameRect.left() >= 0; }

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;

private:
    friend class TImageScrollBoxImage;
    void ImageMousePress(QPoint APoint);
    void ImageMouseMove(QPoint APoint, Qt::MouseButtons AButtons);
    void ImageMouseRelease();
    void ClearFrame();
    // Paints the picture's part that falls on ATarget of the image widget.
    void PaintPicture(QPainter& APainter, const QRect& ATarget) const;

    TImageScrollBoxImage* FImage;
    QWidget* FCanvas;
    QImage FBitmap;
    TPictureSource FSource;
    QSize FPictureSize{0, 0};
    TImageScrollBoxPosition FPosition = isPositionCenter;
    double FZoomFactor = 1.0;
    TImageScrollBoxZoomType FZoomType = isZoomTypeAdjust;
    QRect FFrameRect;
    QPoint FDragStart{-1, -1};
    QPoint FDragEnd{-1, -1};
    std::int32_t FBorderLeft = 0;
    std::int32_t FBorderTop = 0;
    std::int32_t FBorderRight = 0;
    std::int32_t FBorderBottom = 0;
};
