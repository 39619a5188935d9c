// TStretchImage: draws its picture unscaled at a corner, edge or the centre
// and fills the rest of its area by extending the picture's outermost pixel
// rows and columns, with optional one-pixel border lines. GUI thread only.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>

enum TOrientationHorizontal : std::int32_t { ohLeft = 0, ohCenter = 1, ohRight = 2 };
enum TOrientationVertical : std::int32_t { ovTop = 0, ovMiddle = 1, ovBottom = 2 };

struct TStretchImageLook {
    TOrientationHorizontal Horizontal = ohLeft;
    TOrientationVertical Vertical = ovTop;
    bool BorderTop = false;
    bool BorderLeft = false;
    bool BorderRight = false;
    bool BorderBottom = false;
    QColor BorderColor;
};

// Paints APicture into an area of ASize; nothing for an empty picture.
void PaintStretchImage(QPainter& APainter, QSize ASize, const QImage& APicture, const TStretchImageLook& ALook);

class TStretchImage : public QWidget {
    Q_OBJECT
public:
    explicit TStretchImage(QWidget* AParent = nullptr);

    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& AValue);
    std::int32_t OriginalImageWidth() const { return FPicture.width(); }
    std::int32_t OriginalImageHeight() const { return FPicture.height(); }
    const TStretchImageLook& Look() const { return FLook; }
    void SetLook(const TStretchImageLook& AValue);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    QImage FPicture;
    TStretchImageLook FLook;
};
