/*
 * Checks the image viewer's pure helpers for zoom, placement and frame rectangles, and then the
 * live widget: loading, zoom changes, a one-pixel border, mouse-drawn selection frames, drawing
 * from a picture source, and wheel scrolling. The stretch-image painter is checked pixel by pixel
 * against a picture whose every pixel tells its own coordinates. The widget tests show the box and
 * wait for it to be exposed before acting, because placement and grabs depend on real geometry.
 * Mouse and wheel events are sent synchronously, so each expectation sees the handler's effect at
 * once.
 */
#include "controls/ImageScrollBox.h"
#include "controls/StretchImage.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds one mouse event with both local and global positions and delivers it at once. A move
// carries no triggering button, while press and release carry the left button; AButtons is the set
// held during the event.
void SendMouse(QWidget* AWidget, QEvent::Type AType, QPoint APoint, Qt::MouseButtons AButtons)
{
    QMouseEvent event(AType, QPointF(APoint), AWidget->mapToGlobal(QPointF(APoint)),
                      AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, AButtons, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &event);
}

// A picture whose every pixel has its own colour: red = x, green = y.
QImage Gradient(int AWidth, int AHeight)
{
    // Red and green wrap at 256, so wide pictures repeat colours. The blue of 77 keeps every pixel
    // apart from a black fill.
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixelColor(x, y, QColor(x % 256, y % 256, 77));
    return image;
}

} // namespace

// The expected zooms match 508 less 8, that is 500 free pixels: 500 / 1000 = 0.5, and 500 / 100 =
// 5 against 500 / 50 = 10 gives the smaller 5. A box of 8 or less still counts one free pixel: 1 /
// 10 = 0.1, and min(1 / 1, 1 / 2) = 0.5.
TEST(ImageScrollBox, ZoomAndPlacementRules)
{
    struct Case {
        TImageScrollBoxZoomType Type;
        QSize Box, Picture;
        double Zoom;
    };
    const Case cases[] = {
        {isZoomTypeAdjust, {508, 508}, {1000, 500}, 0.5},
        {isZoomTypeAdjust, {508, 508}, {100, 50}, 1.0},      // never enlarged
        {isZoomTypeWindowSize, {508, 508}, {100, 50}, 5.0},  // enlarged to fit
        {isZoomTypeOriginalSize, {508, 508}, {1000, 500}, 1.0},
        {isZoomTypeFactor, {508, 508}, {1000, 500}, 0.75},   // kept
        {isZoomTypeAdjust, {8, 8}, {10, 10}, 0.1},           // at least one free pixel: still positive
        {isZoomTypeWindowSize, {0, 0}, {1, 2}, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ImageScrollBoxZoomFactor(c.Type, 0.75, c.Box, c.Picture), c.Zoom) << c.Type;
    // A picture with no width leaves the given factor as it is.
    EXPECT_EQ(ImageScrollBoxZoomFactor(isZoomTypeAdjust, 0.75, {508, 508}, {0, 10}), 0.75);

    EXPECT_EQ(ImageScrollBoxZoomedSize({1000, 500}, 0.5), QSize(500, 250));
    EXPECT_EQ(ImageScrollBoxZoomedSize({3, 3}, 0.5), QSize(1, 1)); // truncated
    // The expected offsets equal half of what is left after 4 pixels: (508 - 4 - 500) / 2 = 2 and
    // (508 - 4 - 250) / 2 = 127. A picture as large as the box or larger gets 0 instead of a
    // negative offset.
    EXPECT_EQ(ImageScrollBoxImagePosition(isPositionCenter, {508, 508}, {500, 250}), QPoint(2, 127));
    EXPECT_EQ(ImageScrollBoxImagePosition(isPositionCenter, {508, 508}, {600, 508}), QPoint(0, 0));
    EXPECT_EQ(ImageScrollBoxImagePosition(isPositionTopLeft, {508, 508}, {10, 10}), QPoint(0, 0));

    struct Frame {
        QPoint Start, End;
        double Zoom;
        QRect Result;
    };
    // Screen points are divided by the zoom. At 0.5, (10, 10) becomes (20, 20), and (201, 101)
    // becomes (402, 202), which is cut to the 100 x 50 picture. That leaves a width of 100 - 20 =
    // 80 and a height of 50 - 20 = 30.
    const Frame frames[] = {
        {{30, 40}, {10, 5}, 1.0, QRect(10, 5, 20, 35)},    // dragged right to left: normalised
        {{10, 10}, {201, 101}, 0.5, QRect(20, 20, 80, 30)}, // beyond the picture: limited to 100 x 50
        {{3, 3}, {7, 7}, 2.0, QRect(2, 2, 2, 2)},          // 1.5 rounds to 2, 3.5 to 4
    };
    for (const auto& f : frames)
        EXPECT_EQ(ImageScrollBoxFrame(f.Start, f.End, f.Zoom, {100, 50}), f.Result);
}

TEST(ImageScrollBox, LoadingZoomingAndFrames)
{
    TImageScrollBox box;
    box.resize(508, 508);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.LoadFromImage(Gradient(1000, 500));
    // The default zoom type shrinks 1000 x 500 into 500 free pixels. The widget then sits at the
    // offset the pure helper gives.
    EXPECT_DOUBLE_EQ(box.ZoomFactor(), 0.5);
    EXPECT_EQ(box.ImageWidget()->geometry(), QRect(2, 127, 500, 250));

    // Zoom type and factor alone change nothing on screen until the next resize or load.
    box.SetZoomType(isZoomTypeFactor);
    box.SetZoomFactor(0.25);
    // Zero, negative and NaN factors are all ignored, so the earlier 0.25 stays.
    for (const double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        box.SetZoomFactor(bad);
    EXPECT_DOUBLE_EQ(box.ZoomFactor(), 0.25);
    EXPECT_EQ(box.ImageWidget()->size(), QSize(500, 250));
    // A one-pixel resize is enough to apply the new type and factor: 1000 x 0.25 = 250.
    // processEvents lets the resize event run first.
    box.resize(509, 508);
    QApplication::processEvents();
    EXPECT_EQ(box.ImageWidget()->size(), QSize(250, 125));

    // A border of one pixel, counted by the frame borders.
    box.ImageBorderColor = QColor(255, 0, 0);
    box.SetZoomType(isZoomTypeOriginalSize);
    box.LoadFromImage(Gradient(10, 10));
    // The border adds one pixel on each side: 10 + 2 = 12. Pixel (0, 5) is border red, and (1, 1)
    // is picture pixel (0, 0), coloured (0, 0, 77).
    EXPECT_EQ(box.PictureSize(), QSize(12, 12));
    EXPECT_EQ(box.Bitmap().pixelColor(0, 5), QColor(255, 0, 0));
    EXPECT_EQ(box.Bitmap().pixelColor(1, 1), QColor(0, 0, 77));
    const QImage before = box.Bitmap();

    box.AllowMouseSelectionFrame = true;
    QRect reported;
    int borders[4] = {};
    box.OnSelectFrame = [&](TImageScrollBox&, const QRect& AFrame, std::int32_t ALeft, std::int32_t ATop,
                            std::int32_t ARight, std::int32_t ABottom) {
        reported = AFrame;
        borders[0] = ALeft;
        borders[1] = ATop;
        borders[2] = ARight;
        borders[3] = ABottom;
    };
    QWidget* image = box.ImageWidget();
    SendMouse(image, QEvent::MouseButtonPress, {9, 8}, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {2, 3}, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {40, 1}, Qt::LeftButton); // clamped to the image
    SendMouse(image, QEvent::MouseButtonRelease, {40, 1}, Qt::NoButton);
    EXPECT_EQ(reported, QRect(QPoint(9, 1), QPoint(11, 7)));
    // Left and top are the frame's own edges. Right and bottom count the pixels between the
    // frame's last column or row and the image's: 12 - 1 - 11 = 0 and 12 - 1 - 7 = 4.
    EXPECT_EQ(borders[0], 9);
    EXPECT_EQ(borders[1], 1);
    EXPECT_EQ(borders[2], 0);
    EXPECT_EQ(borders[3], 4);
    EXPECT_TRUE(box.HasFrame());
    // The frame is drawn over the picture, never into it.
    EXPECT_EQ(box.Bitmap(), before);
    // Column 9, rows 1 to 8, runs along the frame's left edge. At least one grabbed pixel there
    // must differ from the stored bitmap, even though the bitmap itself is unchanged.
    const QImage shown = image->grab().toImage();
    int changed = 0;
    for (int y = 1; y <= 8; ++y)
        changed += shown.pixelColor(9, y) != before.pixelColor(9, y);
    EXPECT_GT(changed, 0);
    // A new press clears the stored frame.
    SendMouse(image, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton);
    EXPECT_FALSE(box.HasFrame());
}


// A picture from a source shows what the same picture loaded as a bitmap
// shows, with and without a border, at its own size and zoomed, and the
// source is asked only for the part on screen.
TEST(ImageScrollBox, APictureFromASourceLooksAsTheBitmap)
{
    const QImage picture = Gradient(900, 3000);
    for (const bool border : {false, true}) {
        for (const TImageScrollBoxZoomType zoom : {isZoomTypeOriginalSize, isZoomTypeAdjust}) {
            SCOPED_TRACE(std::to_string(border) + " " + std::to_string(zoom));
            TImageScrollBox loaded, drawn;
            // Counts the pixels the source callback is asked for, as width times height, in 64
            // bits.
            std::int64_t asked = 0;
            for (TImageScrollBox* box : {&loaded, &drawn}) {
                box->resize(400, 300);
                box->SetZoomType(zoom);
                if (border)
                    box->ImageBorderColor = QColor(255, 0, 0);
                box->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            }
            loaded.LoadFromImage(picture);
            drawn.LoadFromSource(picture.size(), [&](const QRect& APart) {
                // Every requested part must lie inside the picture.
                EXPECT_TRUE(QRect(QPoint(0, 0), picture.size()).contains(APart));
                asked += static_cast<std::int64_t>(APart.width()) * APart.height();
                return picture.copy(APart);
            });
            EXPECT_EQ(drawn.PictureSize(), loaded.PictureSize());
            // A box fed by a source keeps no bitmap of its own, yet reports the same picture size.
            EXPECT_TRUE(drawn.Bitmap().isNull());
            // 100000 is beyond either scroll range, and QScrollBar clamps it to the maximum, so
            // the far corner is compared too.
            for (const int y : {0, 777, 100000}) {
                for (TImageScrollBox* box : {&loaded, &drawn}) {
                    box->verticalScrollBar()->setValue(y);
                    box->horizontalScrollBar()->setValue(y);
                }
                // Reset just before the grab, so only the requests made for this one paint are
                // counted.
                asked = 0;
                EXPECT_TRUE(loaded.viewport()->grab().toImage() == drawn.viewport()->grab().toImage());
                if (zoom == isZoomTypeOriginalSize) {
                    // At the original size, one paint asks for no more than the 400 x 300
                    // viewport's area.
                    EXPECT_LE(asked, 400 * 300);
                }
            }
        }
    }
}
TEST(ImageScrollBox, WheelScrollsOncePerNotch)
{
    TImageScrollBox box;
    box.resize(200, 200);
    box.SetZoomType(isZoomTypeOriginalSize);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.LoadFromImage(Gradient(100, 2000));
    QApplication::processEvents();
    box.verticalScrollBar()->setValue(500);
    // An angle delta of 120 is one notch upward.
    QWheelEvent wheel(QPointF(50, 50), box.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.ImageWidget(), &wheel);
    // One notch moves the view 120 pixels, from 500 to 380. The event reaches the box only once,
    // not also through the picture's parent, which would have moved it 240.
    EXPECT_EQ(box.verticalScrollBar()->value(), 380);
    QApplication::sendEvent(box.viewport(), &wheel); // beside the picture
    EXPECT_EQ(box.verticalScrollBar()->value(), 260);
}

TEST(StretchImage, ExtendsTheOutermostPixels)
{
    const QImage picture = Gradient(150, 20);
    struct Case {
        QSize Area;
        TOrientationHorizontal H;
        TOrientationVertical V;
        QPoint At;       // a pixel of the area
        QColor Expected; // its colour
    };
    // The 150 x 20 picture is placed by the orientation. Centred in 200 x 40 it starts at (25,
    // 10), so pixel (5, 15) takes column 0, row 5. Right and bottom alignment places it at (50,
    // 20), so pixel (60, 2) takes column 10, row 0.
    const Case cases[] = {
        {{200, 20}, ohLeft, ovTop, {199, 7}, QColor(149, 7, 77)},   // rightmost column repeated
        {{200, 20}, ohLeft, ovTop, {150, 19}, QColor(149, 19, 77)},
        {{100, 20}, ohLeft, ovTop, {99, 3}, QColor(99, 3, 77)},     // narrower: the left part, no margins
        {{200, 40}, ohCenter, ovMiddle, {5, 15}, QColor(0, 5, 77)}, // left margin: column 0
        {{200, 40}, ohCenter, ovMiddle, {2, 2}, QColor(0, 0, 77)},  // top-left corner
        {{200, 40}, ohCenter, ovMiddle, {199, 39}, QColor(149, 19, 77)},
        {{200, 40}, ohCenter, ovMiddle, {199, 0}, QColor(149, 0, 77)},
        {{200, 40}, ohCenter, ovMiddle, {0, 39}, QColor(0, 19, 77)},
        {{200, 40}, ohRight, ovBottom, {60, 2}, QColor(10, 0, 77)}, // above: row 0
        {{200, 40}, ohRight, ovBottom, {60, 39}, QColor(10, 19, 77)},
    };
    for (const auto& c : cases) {
        QImage area(c.Area, QImage::Format_RGB32);
        area.fill(Qt::black);
        QPainter painter(&area);
        TStretchImageLook look;
        look.Horizontal = c.H;
        look.Vertical = c.V;
        PaintStretchImage(painter, c.Area, picture, look);
        painter.end();
        EXPECT_EQ(area.pixelColor(c.At), c.Expected) << c.At.x() << "," << c.At.y();
    }

    QImage area(200, 40, QImage::Format_RGB32);
    QPainter painter(&area);
    TStretchImageLook look;
    look.BorderBottom = true;
    look.BorderColor = QColor(1, 2, 3);
    PaintStretchImage(painter, area.size(), picture, look);
    painter.end();
    // BorderBottom paints only the area's last row, 39, in the border colour; row 38 is still
    // picture.
    EXPECT_EQ(area.pixelColor(100, 39), QColor(1, 2, 3));
    EXPECT_NE(area.pixelColor(100, 38), QColor(1, 2, 3));

    TStretchImage control;
    control.SetPicture(picture);
    // The control reports the picture's own size, whatever area it is later stretched over.
    EXPECT_EQ(control.OriginalImageWidth(), 150);
    EXPECT_EQ(control.OriginalImageHeight(), 20);
}
