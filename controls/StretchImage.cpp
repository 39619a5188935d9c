/*
 * Paints an unscaled picture placed by the look's alignment and fills the space around it with its
 * edge pixels. The chosen border lines are then drawn over everything. The widget only stores the
 * picture and the look, repaints after each change and hands both to PaintStretchImage.
 */
#include "controls/StretchImage.h"

#include <QPainter>

void PaintStretchImage(QPainter& APainter, QSize ASize, const QImage& APicture, const TStretchImageLook& ALook)
{
    if (APicture.width() < 1 || APicture.height() < 1)
        return;
    const int w = ASize.width();
    const int h = ASize.height();
    const int pw = APicture.width();
    const int ph = APicture.height();
    // Example: with width 100 and a picture 30 wide, centring gives dx 35 and right alignment
    // gives 70. A picture larger than the area gets a negative offset and is clipped.
    const int dx = ALook.Horizontal == ohLeft ? 0 : ALook.Horizontal == ohCenter ? (w - pw) / 2 : w - pw;
    const int dy = ALook.Vertical == ovTop ? 0 : ALook.Vertical == ovMiddle ? (h - ph) / 2 : h - ph;
    APainter.save();
    APainter.drawImage(dx, dy, APicture);
    const auto pixel = [&APicture](int AX, int AY) { return APicture.pixelColor(AX, AY); };
    // Areas as half-open rectangles, like the line ends they come from.
    const auto fill = [&APainter](int ALeft, int ATop, int ARight, int ABottom, const QColor& AColor) {
        if (ARight > ALeft && ABottom > ATop)
            APainter.fillRect(QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop), AColor);
    };
    // Each picture row is continued past the right edge by a one-pixel-high strip of that row's
    // last pixel. The next three blocks do the same below, to the left and above.
    if (pw + dx < w)
        for (int i = 0; i < ph; ++i)
            fill(pw + dx, dy + i, w, dy + i + 1, pixel(pw - 1, i));
    if (ph + dy < h)
        for (int i = 0; i < pw; ++i)
            fill(dx + i, ph + dy, dx + i + 1, h, pixel(i, ph - 1));
    if (dx > 0)
        for (int i = 0; i < ph; ++i)
            fill(0, dy + i, dx, dy + i + 1, pixel(0, i));
    if (dy > 0)
        for (int i = 0; i < pw; ++i)
            fill(dx + i, 0, dx + i + 1, dy, pixel(i, 0));
    // The four corner areas take the matching corner pixel; fill drops any area that has no width
    // or height.
    fill(pw + dx, ph + dy, w, h, pixel(pw - 1, ph - 1));
    fill(0, 0, dx, dy, pixel(0, 0));
    fill(pw + dx, 0, w, dy, pixel(pw - 1, 0));
    fill(0, ph + dy, dx, h, pixel(0, ph - 1));
    // Borders come last, so they cover the picture and the fills at the edges.
    if (ALook.BorderTop)
        fill(0, 0, w, 1, ALook.BorderColor);
    if (ALook.BorderLeft)
        fill(0, 0, 1, h, ALook.BorderColor);
    if (ALook.BorderRight)
        fill(w - 1, 0, w, h, ALook.BorderColor);
    if (ALook.BorderBottom)
        fill(0, h - 1, w, h, ALook.BorderColor);
    APainter.restore();
}

TStretchImage::TStretchImage(QWidget* AParent) : QWidget(AParent)
{
    FLook.BorderColor = palette().color(QPalette::Dark);
    resize(100, 100);
}

void TStretchImage::SetPicture(const QImage& AValue)
{
    FPicture = AValue;
    update();
}

void TStretchImage::SetLook(const TStretchImageLook& AValue)
{
    FLook = AValue;
    update();
}

void TStretchImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintStretchImage(painter, size(), FPicture, FLook);
}
