/*
 * Tests for check boxes and radio buttons whose captions wrap over several lines. A fixed measurer
 * checks the line breaking and height of MultiLinePreferredHeight without a real font. The widgets
 * themselves are checked for how their captions lose line breaks, how their height follows the
 * available width, and whether a click anywhere in the wrapped text hits them.
 */
#include "FixedMeasurer.h"

#include "controls/CheckBoxML.h"
#include "controls/RadioButtonML.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(MultiLineButton, PreferredHeightFollowsWrappedLines)
{
    TFixedMeasurer measurer; // 10 pixels a character, 16 a line
    measurer.Widths = {{"ww", 20}};
    // Nine five-letter words: 530 pixels; 180 available, three words a line.
    const std::string caption = "aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh iiiii";
    TStrArray lines;
    // From 200, the 20 passed next is taken off, leaving the 180 in the comment above. Three words
    // are 170 pixels, and a fourth would make 230, so the caption breaks into three lines of 16
    // pixels each.
    EXPECT_EQ(MultiLinePreferredHeight(measurer, caption, 200, 20, 19, lines), 3 * 16);
    EXPECT_EQ(lines, (TStrArray{"aaaaa bbbbb ccccc", "ddddd eeeee fffff", "ggggg hhhhh iiiii"}));
    // Narrower than the available width: the base class's height.
    EXPECT_EQ(MultiLinePreferredHeight(measurer, "short", 200, 20, 19, lines), 19);
    EXPECT_EQ(lines, TStrArray{"short"});
    // Exactly as wide as the available width already wraps.
    EXPECT_EQ(MultiLinePreferredHeight(measurer, std::string(18, 'x'), 200, 20, 19, lines), 16);
}

TEST(MultiLineButton, LineBreaksBecomeSingleBlanks)
{
    EXPECT_EQ(FlattenMultiLineCaption("one\r\ntwo"), "one two");
    EXPECT_EQ(FlattenMultiLineCaption("one\ntwo\rthree"), "one two three");
    // Each CR LF pair becomes one blank, so two pairs in a row leave two blanks and no empty word
    // is dropped.
    EXPECT_EQ(FlattenMultiLineCaption("a\r\n\r\nb"), "a  b"); // one pass over pairs
    EXPECT_EQ(FlattenMultiLineCaption("no  breaks"), "no  breaks");

    TCheckBoxML box;
    box.setText(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(box.text(), "one two");
    // With wrapping off, setText keeps the breaks and the box gives no height for width. Turning
    // wrapping back on flattens the text it already holds.
    box.SetWordWrap(false);
    box.setText(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(box.text(), "one\r\ntwo");
    EXPECT_FALSE(box.hasHeightForWidth());
    box.SetWordWrap(true);
    EXPECT_EQ(box.text(), "one two");
}

TEST(MultiLineButton, RealFontHeightAndInheritedHeight)
{
    TCheckBoxML box(QStringLiteral("Include hidden files and folders when a folder is searched recursively"));
    EXPECT_TRUE(box.WordWrap());
    box.resize(160, 20);
    const QFontMetrics metrics(box.font());
    const int height = box.heightForWidth(160);
    EXPECT_GT(height, QCheckBox(box.text()).sizeHint().height());
    // A wrapped caption's height is a whole number of font lines, and sizeHint reports the same
    // value as heightForWidth.
    EXPECT_EQ(height % metrics.height(), 0);
    EXPECT_EQ(box.sizeHint().height(), height);

    TCheckBoxML shortBox(QStringLiteral("Short"));
    EXPECT_EQ(shortBox.heightForWidth(400), QCheckBox(QStringLiteral("Short")).sizeHint().height());
    TCheckBoxML empty;
    // A caption that fits, or an empty one, falls back to the plain QCheckBox height.
    EXPECT_EQ(empty.heightForWidth(50), QCheckBox().sizeHint().height());
}

TEST(MultiLineButton, ClickOnSecondLineToggles)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* check = new TCheckBoxML(QStringLiteral("Include hidden files and folders when a folder is searched"));
    auto* radio = new TRadioButtonML(QStringLiteral("Search every subfolder of the chosen folder recursively"));
    layout->addWidget(check);
    layout->addWidget(radio);
    layout->addStretch(1);
    window.resize(170, 300);
    window.show();
    QApplication::processEvents();
    const int lineHeight = QFontMetrics(check->font()).height();
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(check), static_cast<QAbstractButton*>(radio)}) {
        ASSERT_GE(button->height(), 2 * lineHeight) << button->metaObject()->className();
        // The text block is centred; aim at the middle of its second line,
        // at the right end where a one-line hit area would never reach.
        const int lines = button->height() / lineHeight;
        // For example, a height of 40 with 16-pixel lines gives two lines and top (40 - 32) / 2 =
        // 4, so the click lands at y = 4 + 16 + 8 = 28.
        const int top = (button->height() - lines * lineHeight) / 2;
        const QPoint secondLine(button->width() - 30, top + lineHeight + lineHeight / 2);
        QTest::mouseClick(button, Qt::LeftButton, {}, secondLine);
        EXPECT_TRUE(button->isChecked()) << button->metaObject()->className();
    }
    // A second click on the check box, this time in its middle, toggles it back off.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() - 30, check->height() / 2));
    EXPECT_FALSE(check->isChecked());
}
