#include "FixedMeasurer.h"

#include "controls/ColumnLabel.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(ColumnLabel, ParsesLinesCellsAndSpanningPrefix)
{
    const auto cells = ParseColumnLabelCaption("a\tbbb\r\n#CLS#spans over\tx\r\nlast");
    ASSERT_EQ(cells.Cells.size(), 3u);
    EXPECT_EQ(cells.Cells[0], (TStrArray{"a", "bbb"}));
    EXPECT_EQ(cells.Cells[1], (TStrArray{"spans over", "x"}));
    EXPECT_EQ(cells.Spanning[1], (TBooleanArray{true, false}));
    EXPECT_EQ(cells.Spanning[0], (TBooleanArray{false, false}));
    // An empty caption is one line with one empty cell.
    const auto empty = ParseColumnLabelCaption("");
    ASSERT_EQ(empty.Cells.size(), 1u);
    EXPECT_EQ(empty.Cells[0], TStrArray{""});
}

TEST(ColumnLabel, ColumnPositions)
{
    TFixedMeasurer measurer;
    // The second column starts at the wider first cell + 20.
    EXPECT_EQ(ColumnLabelColumnPositions(ParseColumnLabelCaption("a\tb\r\nccc\td"), measurer),
              (std::vector<int>{0, 50}));
    // A spanning cell does not widen its column; a column of only spanning cells is 0 wide.
    EXPECT_EQ(ColumnLabelColumnPositions(ParseColumnLabelCaption("#CLS#a very long heading\r\nab\tc\td"), measurer),
              (std::vector<int>{0, 40, 70}));
    EXPECT_EQ(ColumnLabelColumnPositions(ParseColumnLabelCaption("#CLS#xx\tb\r\n#CLS#yyy\tc"), measurer),
              (std::vector<int>{0, 0}));

    // A fixed column width puts cell j at width * j, whatever the content.
    const std::vector<int> positions{0, 50, 90};
    EXPECT_EQ(ColumnLabelCellLeft(positions, 0, 150), 0);
    EXPECT_EQ(ColumnLabelCellLeft(positions, 2, 150), 300);
    EXPECT_EQ(ColumnLabelCellLeft(positions, 2, 0), 90);
    EXPECT_EQ(ColumnLabelCellLeft(positions, 1, -5), 50);
}

TEST(ColumnLabel, FormattingCodes)
{
    struct Case {
        const char* Cell;
        const char* Text;
        bool Bold;
        QColor Color;
    };
    const Case cases[] = {
        {"\\b\\c9B0000 not associated", "not associated", true, QColor(0x9B, 0, 0)},
        {"\\c007500 ok", "ok", false, QColor(0, 0x75, 0)},
        {"\\b\\c00GG00 bad hex", "bad hex", true, Qt::black},
        {"\\b\\c00750 six chars only", "six chars only", true, Qt::black},
        {"\\nocodes", "\\nocodes", false, Qt::black}, // no blank: drawn literally
        {"plain text", "plain text", false, Qt::black},
        {"\\x\\b two", "two", true, Qt::black},
    };
    for (const auto& c : cases) {
        const auto format = ParseColumnLabelCell(c.Cell);
        EXPECT_EQ(format.Text, c.Text) << c.Cell;
        EXPECT_EQ(format.Bold, c.Bold) << c.Cell;
        EXPECT_EQ(format.Color, c.Color) << c.Cell;
    }
}

TEST(ColumnLabel, WidgetHeightAndPainting)
{
    TColumnLabel label;
    const int lineHeight = QFontMetrics(label.font()).height();
    EXPECT_EQ(label.sizeHint(), QSize(0, lineHeight)); // the empty caption is one line
    label.SetCaption("Extension\tState\r\n.dvs\t\\b\\c9B0000 not associated");
    EXPECT_EQ(label.sizeHint().height(), 2 * lineHeight);
    EXPECT_EQ(label.Cells().Cells.size(), 2u);

    label.SetFormattingEnabled(true);
    label.resize(300, 2 * lineHeight);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::white);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    const QImage image = label.grab().toImage();
    // The coded cell is drawn in dark red in the second line, second column.
    bool sawRed = false;
    bool sawCodes = false;
    const int column = QFontMetrics(label.font()).horizontalAdvance("Extension") + 20;
    for (int y = lineHeight; y < 2 * lineHeight; ++y) {
        for (int x = column; x < 300; ++x)
            sawRed = sawRed || image.pixelColor(x, y) == QColor(0x9B, 0, 0);
        for (int x = 0; x < column - 20; ++x)
            sawCodes = sawCodes || image.pixelColor(x, y) == QColor(0x9B, 0, 0);
    }
    EXPECT_TRUE(sawRed);
    EXPECT_FALSE(sawCodes);
}
