/*
 * Checks the splitter panel's position arithmetic, first as free functions and then on a shown
 * panel. The first test covers the rounding, the position each resize behaviour gives for an
 * extent and a 5-pixel bar, clamping against side minimums, and the ratio taken back from a pixel
 * position. The second test drives one panel through a series of behaviours and sizes, so each
 * block starts from the widths the previous block left.
 */
#include "controls/SplitterPanel.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SplitterPanel, PositionRules)
{
    // Ties go to the even integer: 97.5 and 98.5 both give 98, and -2.5 gives -2. Values that are
    // not ties round normally.
    EXPECT_EQ(RoundHalfEven(97.5), 98);
    EXPECT_EQ(RoundHalfEven(98.5), 98);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(98.75), 99);

    struct Case {
        TSplitterPanelResizeBehavior Behavior;
        std::int32_t Extent;
        double Ratio;
        std::int32_t Fixed;
        std::optional<std::int32_t> Position;
    };
    // Each position puts the bar's centre at a fraction of the extent, minus half the bar. For
    // thirds of 305, 101.67 - 2.5 gives 99 and 203.33 - 2.5 gives 201. Fixed side B gives 300 - 97
    // - 5 = 198. A behaviour that lacks its ratio or fixed width yields no position.
    const Case cases[] = {
        {rbMiddle, 200, -1, -1, 98}, // round(100 - 2.5): the half goes to the even neighbour
        {rbMiddle, 201, -1, -1, 98},
        {rbProportional, 405, 0.25, -1, 99},
        {rbProportional, 405, -1.0, -1, std::nullopt},
        {rbFixedSideA, 300, -1, 120, 120},
        {rbFixedSideA, 300, 0.3, -1, std::nullopt},
        {rbFixedSideB, 300, -1, 97, 198},
        {rbFixedSideB, 300, -1, -1, std::nullopt},
        {rbThirdOne, 305, -1, -1, 99},
        {rbThirdTwo, 305, -1, -1, 201},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitterPanelResizePosition(c.Behavior, c.Extent, 5, c.Ratio, c.Fixed), c.Position)
            << c.Behavior << " " << c.Extent;

    EXPECT_EQ(ClampSplitterPanelPosition(20, 50, 50, 405), 50);
    EXPECT_EQ(ClampSplitterPanelPosition(390, 50, 50, 405), 355);
    EXPECT_EQ(ClampSplitterPanelPosition(99, 50, 50, 405), 99);
    EXPECT_EQ(ClampSplitterPanelPosition(50, 50, 50, 100), std::nullopt);
    // The ratio adds back half the bar: (98 + 2.5) / 200 = 0.5025.
    EXPECT_DOUBLE_EQ(SplitterPanelRatio(98, 5, 200), 0.5025);
}

TEST(SplitterPanel, SidesFollowTheRules)
{
    TSplitterPanel panel;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(panel.SideA()->width(), 98);
    EXPECT_EQ(panel.Splitter()->handleWidth(), 5);
    EXPECT_EQ(panel.SideB()->x(), 103); // the bar follows side A directly

    panel.SetResizeBehavior(rbMiddle);
    EXPECT_EQ(panel.SideA()->width(), 98);
    panel.resize(405, 200);
    QApplication::processEvents();
    // 405 / 2 - 2.5 = 200.
    EXPECT_EQ(panel.SideA()->width(), 200);

    // Ratios: refused outside [0, 1) and for NaN; 0.25 of 405 gives 99 pixels.
    EXPECT_FALSE(panel.SetSplitterPositionRatio(1.0));
    EXPECT_FALSE(panel.SetSplitterPositionRatio(-0.1));
    EXPECT_FALSE(panel.SetSplitterPositionRatio(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(panel.SideA()->width(), 200);
    EXPECT_TRUE(panel.SetSplitterPositionRatio(0.25));
    EXPECT_EQ(panel.SideA()->width(), 99);
    EXPECT_EQ(panel.SplitterPosition(), 99);
    // 0.05 of 405 would give about 18 pixels, which is below side A's minimum.
    EXPECT_TRUE(panel.SetSplitterPositionRatio(0.05)); // clamped to side A's minimum
    EXPECT_EQ(panel.SideA()->width(), 50);
    EXPECT_TRUE(panel.SetSplitterPositionPermyriad(2500));
    EXPECT_EQ(panel.SideA()->width(), 99);
    // (99 + 2.5) / 405 * 10000 = 2506.17, so the reading is 2506 rather than the 2500 that was
    // set.
    EXPECT_EQ(panel.GetSplitterPositionPermyriad(), RoundHalfEven((99 + 2.5) / 405 * 10000));

    // Side B keeps its width when the panel grows.
    panel.SetResizeBehavior(rbFixedSideB);
    const int sideB = panel.SideB()->width();
    panel.resize(605, 200);
    QApplication::processEvents();
    EXPECT_EQ(panel.SideB()->width(), sideB);
    // Side B is still 301 from the 405-pixel layout, so side A gets 605 - 301 - 5 = 299.
    EXPECT_EQ(panel.SideA()->width(), 605 - sideB - 5);

    // Side A keeps its width.
    panel.SetResizeBehavior(rbFixedSideA);
    const int sideA = panel.SideA()->width();
    panel.resize(500, 200);
    QApplication::processEvents();
    EXPECT_EQ(panel.SideA()->width(), sideA);

    // Proportional after a position in pixels; positions outside 1 .. extent - 1 change nothing.
    panel.SetResizeBehavior(rbProportional);
    panel.SetSplitterPosition(250);
    EXPECT_EQ(panel.SideA()->width(), 250);
    panel.resize(1000, 200);
    QApplication::processEvents();
    // 250 pixels of 500 become the ratio 252.5 / 500 = 0.505. At 1000 that gives 505 - 2.5 =
    // 502.5, a tie that rounds to 502.
    EXPECT_EQ(panel.SideA()->width(), RoundHalfEven(1000 * (252.5 / 500) - 2.5));
    panel.SetSplitterPosition(5000);
    EXPECT_EQ(panel.SplitterPosition(), RoundHalfEven(1000 * (252.5 / 500) - 2.5));

    // A third side is an ordinary child.
    auto* third = new TSplitterPanelSide(&panel);
    // The splitter still holds only sides A and B.
    EXPECT_EQ(panel.Splitter()->count(), 2);
    EXPECT_EQ(third->parentWidget(), &panel);

    panel.SetSplitterOrientation(soVertical);
    panel.resize(300, 400);
    panel.SetResizeBehavior(rbMiddle);
    QApplication::processEvents();
    // In vertical orientation the extent is the height, so 400 / 2 - 2.5 = 197.5, a tie that gives
    // 198, while side A spans the full width.
    EXPECT_EQ(panel.SideA()->height(), 198);
    EXPECT_EQ(panel.SideA()->width(), 300);
}
