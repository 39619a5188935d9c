/*
 * Checks four small widgets: TRawPanel's click signal, TPaddingButton's size from its caption and
 * paddings, TImageCheckBox's arrow runs, toggling and painting, and TStyleSplitter's handle style
 * and dots. Exact sizes come from a fixed measurer, while a widget that measures itself is checked
 * against the real font's metrics. Pixel checks grab the widget as an image and compare colours.
 */
#include "FixedMeasurer.h"

#include "controls/ImageCheckBox.h"
#include "controls/PaddingButton.h"
#include "controls/RawPanel.h"
#include "controls/StyleSplitter.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(RawPanel, ClickFiresOnEveryPressNotOnRelease)
{
    TRawPanel panel;
    EXPECT_EQ(panel.size(), QSize(100, 100));
    int clicks = 0;
    QObject::connect(&panel, &TRawPanel::OnClick, [&clicks] { ++clicks; });
    // A right-button press alone fires a click, and its release adds none. The left mouseClick
    // then adds the second click.
    QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    QTest::mouseRelease(&panel, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);
}

TEST(PaddingButton, PreferredSizeIsCaptionPlusPaddings)
{
    TFixedMeasurer measurer;
    // The fixed measurer gives "OK" 20 x 16, as these figures read. Horizontal padding 12 on both
    // sides adds 24, and vertical padding 3 adds 6, giving 44 x 22; padding 4 gives a height of
    // 24.
    EXPECT_EQ(PaddingButtonPreferredSize(measurer, "OK", 12, 3), QSize(20 + 24, 16 + 6));
    EXPECT_EQ(PaddingButtonPreferredSize(measurer, "OK", 12, 4), QSize(20 + 24, 16 + 8));

    // Real font: the button sizes itself and follows its paddings and caption.
    TPaddingButton button(QStringLiteral("OK"));
    const QFontMetrics metrics(button.font());
    EXPECT_EQ(button.PaddingHorizontal(), 12);
    EXPECT_EQ(button.PaddingVertical(), 3);
    EXPECT_EQ(button.size(), QSize(metrics.horizontalAdvance("OK") + 24, metrics.height() + 6));
    button.SetPaddingVertical(4);
    EXPECT_EQ(button.height(), metrics.height() + 8);
    button.setText(QStringLiteral("Add files..."));
    EXPECT_EQ(button.width(), metrics.horizontalAdvance("Add files...") + 24);
    // With auto size off, the new caption keeps the width of "Add files...".
    button.SetAutoSize(false);
    button.setText(QStringLiteral("OK"));
    EXPECT_EQ(button.width(), metrics.horizontalAdvance("Add files...") + 24);
}

TEST(ImageCheckBox, ArrowRuns)
{
    // IconSize 11 in a 25 x 25 box: six runs, one pixel right and down each.
    const auto down = ImageCheckBoxArrowRuns(25, 25, 11, false);
    // Each run is {X, Y, Length}. Row by row, X and Y each rise by one while the length drops by
    // two, giving lengths 11, 9, 7, 5, 3 and 1.
    const std::vector<TPixelRun> expectedDown = {{7, 10, 11}, {8, 11, 9}, {9, 12, 7},
                                                 {10, 13, 5}, {11, 14, 3}, {12, 15, 1}};
    EXPECT_EQ(down, expectedDown);
    const auto up = ImageCheckBoxArrowRuns(25, 25, 11, true);
    ASSERT_EQ(up.size(), 6u);
    // When checked, the rows are flipped: the 11-pixel row moves to y 15 and the single pixel to y
    // 10.
    EXPECT_EQ(up.front(), (TPixelRun{7, 15, 11}));
    EXPECT_EQ(up.back(), (TPixelRun{12, 10, 1}));
}

TEST(ImageCheckBox, PaintsTheArrowPixels)
{
    TImageCheckBox box;
    QPalette palette = box.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Window, Qt::white);
    box.setPalette(palette);
    // A white background fill makes every pixel outside a run non-black.
    box.setAutoFillBackground(true);
    for (bool checked : {false, true}) {
        box.SetChecked(checked);
        const QImage image = box.grab().toImage();
        ASSERT_EQ(image.size(), QSize(25, 25));
        const auto runs = ImageCheckBoxArrowRuns(25, 25, 11, checked);
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 25; ++x) {
                bool inRun = false;
                for (const auto& run : runs)
                    inRun = inRun || (y == run.Y && x >= run.X && x < run.X + run.Length);
                EXPECT_EQ(image.pixelColor(x, y) == QColor(Qt::black), inRun) << x << "," << y << " " << checked;
            }
        }
    }
}

TEST(ImageCheckBox, TogglesAndFiresOnce)
{
    TImageCheckBox box;
    EXPECT_EQ(box.size(), QSize(25, 25));
    box.SetIconSize(10);
    // With icon size 10 the size hint is 12 x 12.
    EXPECT_EQ(box.sizeHint(), QSize(12, 12));
    int changes = 0;
    QObject::connect(&box, &TImageCheckBox::OnChange, [&changes] { ++changes; });
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.Checked());
    // A right click also toggles the box. SetChecked(false) on a box that is already unchecked
    // fires nothing, so the count stays at 2.
    QTest::mouseClick(&box, Qt::RightButton);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(changes, 2);
    box.SetChecked(false);
    EXPECT_EQ(changes, 2);
}

TEST(StyleSplitter, HandlesFollowTheStyle)
{
    TStyleSplitter splitter(Qt::Horizontal);
    splitter.addWidget(new QLabel(QStringLiteral("A")));
    splitter.addWidget(new QLabel(QStringLiteral("B")));
    splitter.SetStyle(ssStyleDots);
    // Handle 1 lies between A and B and exists before SetStyle, while handle 2 is created
    // afterwards; both carry the style.
    auto* handle = qobject_cast<TStyleSplitterHandle*>(splitter.handle(1));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->Style(), ssStyleDots);
    splitter.addWidget(new QLabel(QStringLiteral("C")));
    EXPECT_EQ(qobject_cast<TStyleSplitterHandle*>(splitter.handle(2))->Style(), ssStyleDots);

    // The dots style draws its five dots around the middle of the handle.
    splitter.setHandleWidth(6);
    splitter.resize(200, 60);
    splitter.show();
    QApplication::processEvents();
    ASSERT_EQ(handle->size(), QSize(6, 60));
    const QImage dots = handle->grab().toImage();
    const QColor light = handle->palette().color(QPalette::Light);
    const QColor shadow = handle->palette().color(QPalette::Mid);
    // The handle is 60 high, so its middle is row 30 and the dots sit at rows 24, 27, 30, 33 and
    // 36. Each dot is a Mid pixel at x 3 with a Light pixel one right and one down.
    for (int offset : {-6, -3, 0, 3, 6}) {
        EXPECT_EQ(dots.pixel(3, 30 + offset), shadow.rgb());
        EXPECT_EQ(dots.pixel(4, 31 + offset), light.rgb());
    }
}
