/*
 * Drives the owner-data font list box through its Qt surface with real DejaVu Sans metrics,
 * checking item heights, end measurement, scroll range, mouse selection, keys, wheel and paging.
 * The fixture fills each item through OnData and logs every index asked for, and it records each
 * name OnSelectFont reports. Geometry is only measured when Paint runs, so each test paints after
 * SetCount and before it reads heights, BottomFitCount or the scroll range. Click positions are
 * derived from the measured item heights.
 */
#include "controls/FontListBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown list box of Count items in DejaVu Sans whose samples are given by
// AText (CR LF for several lines), with a paint helper and an event log.
class FontListBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Expected heights come from this family's metrics, so the tests cannot run without it.
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
            GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
        Box.resize(220, 300);
        // Every item gets the same font name, so OnSelectFont can report at most one name per test
        // here. Item MultiLineItem gets a three-line sample, and the index log shows which items
        // paint asked data for.
        Box.OnData = [this](TFontListBox&, std::string& AFontName, std::string& ATextFont,
                            std::string& ATextSubTitle, TFontStyles&, std::int32_t AIndex) {
            AFontName = "DejaVu Sans";
            ATextFont = AIndex == MultiLineItem ? "one\r\ntwo\r\nthree" : "Sample " + std::to_string(AIndex);
            ATextSubTitle = "Item " + std::to_string(AIndex);
            Names.push_back(AIndex);
        };
        Box.OnSelectFont = [this](TFontListBox&, const std::string& AName) { Selected.push_back(AName); };
        // Without owner data SetCount is ignored, as the first plain test shows.
        Box.SetOwnerData(true);
        // Showing the box and processing events gives the viewport its real size before any test
        // paints.
        Box.show();
        QApplication::processEvents();
    }

    void Paint()
    {
        // Painting into an offscreen image of the viewport's size runs the same measuring as a
        // screen paint, without waiting for an update.
        QImage image(Box.viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        Box.Paint(painter);
    }

    // Line height of the samples at the box's font size.
    int LineHeight() const
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        // A FontSize of zero or less falls back to the application's point size. Measuring on a
        // QImage probe uses the image's resolution, which is the same kind of device Paint draws
        // on.
        font.setPointSize(Box.FontSize() > 0 ? Box.FontSize() : QApplication::font().pointSize());
        QImage probe(1, 1, QImage::Format_RGB32);
        return QFontMetrics(font, &probe).height();
    }

    void Click(int AY, Qt::MouseButton AButton = Qt::LeftButton, Qt::KeyboardModifiers AModifiers = {})
    {
        // x 20 lies inside every item, so only the y picks the item.
        QTest::mouseClick(Box.viewport(), AButton, AModifiers, QPoint(20, AY));
    }

    TFontListBox Box;
    std::int32_t MultiLineItem = -1;
    std::vector<std::int32_t> Names;
    std::vector<std::string> Selected;
};

} // namespace

TEST(FontListBoxPlain, CountNeedsOwnerDataAndColours)
{
    TFontListBox box;
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.SpacingBetweenItems(), 8);
    EXPECT_EQ(box.SelectionColor(), 0xFFEBD7u);
    box.SetCount(5);
    // Without owner data the count stays at zero.
    EXPECT_EQ(box.Count(), 0);
    box.SetOwnerData(true);
    box.SetCount(5);
    EXPECT_EQ(box.Count(), 5);
    EXPECT_EQ(box.ItemInfos().size(), 5u);

    box.SetHighlightColor(0x0000FF);
    EXPECT_EQ(box.SelectionColor(), 0x0000FFu);
    // On a dark grey the selection is the grey shifted, whatever the highlight.
    box.SetBackgroundColor(0x202020);
    // Each channel goes from 0x20 up by 0x32 to 0x52.
    EXPECT_EQ(box.SelectionColor(), 0x525252u);
    box.SetHighlightColor(0x00FF00);
    EXPECT_EQ(box.SelectionColor(), 0x525252u);
}

TEST_F(FontListBox, ItemHeightsAndScrollRangeWithoutSubtitles)
{
    MultiLineItem = 2;
    Box.SetCount(40);
    Paint();
    // 8 above and 8 below the sample.
    EXPECT_EQ(Box.ItemInfos()[0].Height, 16 + LineHeight());
    // Item 2's sample has three lines, so it grows by three line heights over the same 16 of
    // spacing.
    EXPECT_EQ(Box.ItemInfos()[2].Height, 16 + 3 * LineHeight());
    // Without a subtitle the end is never measured: scrolling reaches Count.
    EXPECT_EQ(Box.BottomFitCount(), 0);
    EXPECT_EQ(Box.verticalScrollBar()->maximum(), 40);
    EXPECT_EQ(Box.ItemInfos()[3].FontName, "DejaVu Sans");
    // Item 39 was never painted or measured, so OnData never filled it.
    EXPECT_TRUE(Box.ItemInfos()[39].FontName.empty());
}

TEST_F(FontListBox, EndMeasurementWithSubtitles)
{
    Box.SetShowSubTitle(true);
    Box.SetCount(40);
    Paint();
    ASSERT_GT(Box.SubTitleHeight(), 0);
    const int itemHeight = Box.ItemInfos()[0].Height;
    // One sample line and a subtitle, with 4 between them, sit on top of the 16 of spacing.
    EXPECT_EQ(itemHeight, 16 + 4 + LineHeight() + Box.SubTitleHeight());
    Paint();
    // The estimate of the end uses 3 spacings in place of 2 + 4.
    const int estimate = 24 + Box.SubTitleHeight() + LineHeight();
    // For example, an estimate of 55 in a 280-pixel viewport fits 5 items, so the scroll maximum
    // is 35.
    const int fit = Box.viewport()->height() / estimate;
    EXPECT_EQ(Box.BottomFitCount(), fit);
    EXPECT_EQ(Box.verticalScrollBar()->maximum(), 40 - fit);
    // Measuring the end asked OnData for the last item too.
    EXPECT_EQ(Box.ItemInfos()[39].FontName, "DejaVu Sans");
}

TEST_F(FontListBox, ClicksSelectAndReportOnce)
{
    Box.SetCount(3);
    Paint();
    const int h = Box.ItemInfos()[0].Height;
    // h + 2 lies 2 pixels into item 1, since all items are h high here while MultiLineItem is -1.
    Click(h + 2);
    EXPECT_EQ(Box.ItemIndex(), 1);
    EXPECT_TRUE(Box.ItemInfos()[1].Selected);
    EXPECT_EQ(Selected, (std::vector<std::string>{"DejaVu Sans"}));
    // The same name again reports nothing.
    Click(2);
    EXPECT_EQ(Box.ItemIndex(), 0);
    EXPECT_FALSE(Box.ItemInfos()[1].Selected);
    EXPECT_EQ(Selected.size(), 1u);
    // A right click changes nothing.
    Click(h + 2, Qt::RightButton);
    EXPECT_EQ(Box.ItemIndex(), 0);
    EXPECT_TRUE(Box.ItemInfos()[0].Selected);
    // Below the last item: nothing selected, no report.
    Click(3 * h + 10);
    EXPECT_EQ(Box.ItemIndex(), -1);
    for (const auto& info : Box.ItemInfos())
        EXPECT_FALSE(info.Selected);
    EXPECT_EQ(Selected.size(), 1u);

    // Multi-selection: Ctrl adds, Shift spans.
    Box.SetMultiSelect(true);
    // The click on item 0 anchors the span, and the Shift click on item 2 selects 0 to 2.
    Click(2);
    Click(2 * h + 2, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(Box.ItemInfos()[0].Selected && Box.ItemInfos()[1].Selected && Box.ItemInfos()[2].Selected);
    // A plain click drops the others and keeps only item 1.
    Click(h + 2);
    EXPECT_FALSE(Box.ItemInfos()[0].Selected);
    Click(2, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(Box.ItemInfos()[0].Selected && Box.ItemInfos()[1].Selected);
}

TEST_F(FontListBox, KeysWheelAndPageStep)
{
    QTest::keyClick(&Box, Qt::Key_Down);
    QTest::keyClick(&Box, Qt::Key_Up);
    // With no items the keys leave ItemIndex at -1.
    EXPECT_EQ(Box.ItemIndex(), -1);

    Box.SetCount(30);
    Paint();
    // Up from no item selects the first one.
    QTest::keyClick(&Box, Qt::Key_Up);
    EXPECT_EQ(Box.ItemIndex(), 0);
    QTest::keyClick(&Box, Qt::Key_Down);
    // Ctrl+Down moves to item 2 while item 1 stays selected.
    QTest::keyClick(&Box, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Box.ItemIndex(), 2);
    EXPECT_TRUE(Box.ItemInfos()[1].Selected);
    QTest::keyClick(&Box, Qt::Key_End);
    EXPECT_EQ(Box.ItemIndex(), 29);
    // End scrolls so that the last item is at the top.
    EXPECT_EQ(Box.TopIndex(), 29);
    QTest::keyClick(&Box, Qt::Key_Home);
    EXPECT_EQ(Box.ItemIndex(), 0);
    EXPECT_EQ(Box.TopIndex(), 0);
    Paint();
    const int page = Box.LargeChange();
    EXPECT_GE(page, 1);
    QTest::keyClick(&Box, Qt::Key_PageDown);
    // Page Down from item 0 moves by LargeChange items.
    EXPECT_EQ(Box.ItemIndex(), page);

    Box.verticalScrollBar()->setValue(0);
    // An angle delta of -120 is one notch down.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(Box.viewport(), &down);
    // One notch scrolls 3 items.
    EXPECT_EQ(Box.TopIndex(), 3);
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(Box.viewport(), &up);
    QApplication::sendEvent(Box.viewport(), &up);
    // Two notches up from 3 would reach -3, but the top index stops at 0.
    EXPECT_EQ(Box.TopIndex(), 0);
    EXPECT_EQ(Box.verticalScrollBar()->value(), 0);
}

TEST_F(FontListBox, TinyViewPagesByOneItem)
{
    Box.resize(220, 30);
    QApplication::processEvents();
    Box.SetCount(10);
    Paint();
    // Even a 30-pixel view pages by at least one item, so Page Down and Page Up still move.
    EXPECT_EQ(Box.LargeChange(), 1);
    QTest::keyClick(&Box, Qt::Key_Home);
    QTest::keyClick(&Box, Qt::Key_PageDown);
    EXPECT_EQ(Box.ItemIndex(), 1);
    QTest::keyClick(&Box, Qt::Key_PageUp);
    EXPECT_EQ(Box.ItemIndex(), 0);
}

TEST_F(FontListBox, AShorterListStartsAtItemZero)
{
    Box.SetCount(100);
    Box.verticalScrollBar()->setValue(50);
    EXPECT_EQ(Box.TopIndex(), 50);
    // Going through an empty list resets the top index, so the shorter list starts at item 0
    // rather than 50.
    Box.SetCount(0);
    Box.SetCount(30);
    EXPECT_EQ(Box.TopIndex(), 0);
    Names.clear();
    // Names is cleared so the log shows only what this paint asks for, and the first index asked
    // must be 0.
    Paint();
    ASSERT_FALSE(Names.empty());
    EXPECT_EQ(Names.front(), 0);
}
