// The preview's text view beside Qt's read-only QPlainTextEdit, which it
// replaces: the same lines, the same plain text, the same copied selection,
// the same tab stops; scrolling by keys and wheel; selecting with the mouse.
#include "controls/PreviewTextView.h"

#include "foundation/KelUnicode.h"
#include "localization/SprResGlobal.h"
#include "tests/controls/UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace {

// Texts with every kind of line break a plain-text editor knows, no-break
// spaces, tabs, wide and invalid UTF-8.
const std::vector<std::string>& PreviewBreakCases()
{
    static const std::vector<std::string> cases = {
        "",
        "one line",
        "a\r\nb\r\n",
        "a\nb\nc",
        "a\rb",
        "a\r\r\nb",         // a lone CR, then CR LF
        "a\n\r\nb",         // LF, then CR LF: an empty line between
        "x\xE2\x80\xA8y",   // U+2028
        "x\xE2\x80\xA9y",   // U+2029
        "x\xEF\xB7\x90y",   // U+FDD0
        "x\xE2\x80",        // a cut U+2028 is no break
        "no\xC2\xA0" "break space\r\n",
        "tab\tand\t\ttabs",
        "\xE6\x97\xA5\xE6\x9C\xAC\r\n\xF0\x9F\x98\x80",
        "bad \xFF\xFE bytes\r\nand \xC3",
    };
    return cases;
}

QFont PreviewFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    return font;
}

// Two views to compare, in AFont and of one size, shown on screen.
void ShowBoth(TPreviewTextView (&AViews)[2], const QFont& AFont, int AWidth, int AHeight)
{
    for (TPreviewTextView& view : AViews) {
        view.setFont(AFont);
        view.resize(AWidth, AHeight);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
}

std::string ManyLines(int ACount, int AWidth = 20)
{
    std::string text;
    for (int i = 0; i < ACount; ++i) {
        std::string line = "line " + std::to_string(i);
        line.resize(static_cast<std::size_t>(AWidth), '.');
        text += line + "\r\n";
    }
    return text;
}

} // namespace

namespace {

// The lines and the plain text of AText as the editor has them.
void ExpectTheEditorsLines(const std::string& AText)
{
    TPreviewTextLines lines;
    lines.Assign(AText);
    QPlainTextEdit edit;
    edit.setPlainText(QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size())));
    const QStringList expected = edit.toPlainText().split(u'\n');
    ASSERT_EQ(lines.LineCount(), static_cast<std::size_t>(expected.size())) << AText;
    for (std::size_t i = 0; i < lines.LineCount(); ++i) {
        const std::string_view line = lines.Line(i);
        QString shown = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        shown.replace(QChar(0xA0), u' ');
        EXPECT_EQ(shown, expected[static_cast<qsizetype>(i)]) << AText << " line " << i;
    }
    EXPECT_EQ(PreviewPlainText(AText), edit.toPlainText()) << AText;
}

} // namespace

TEST(PreviewTextLines, BreaksLinesAsAPlainTextEditor)
{
    for (const std::string& text : PreviewBreakCases())
        ExpectTheEditorsLines(text);
}

// The lines are found eight bytes at a time: every break at every place
// within and across those words.
TEST(PreviewTextLines, BreaksAtEveryPlaceInTheWords)
{
    for (const std::string& breakCase : PreviewBreakCases())
        for (std::size_t before = 0; before < 17; ++before)
            ExpectTheEditorsLines(std::string(before, 'p') + breakCase + "qqqqqqqqq" + breakCase);
}

TEST(PreviewTextLines, LongestLinesFirst)
{
    TPreviewTextLines lines;
    lines.Assign("ab\r\nabcd\r\n\r\nabc\r\nabcde");
    EXPECT_EQ(lines.LongestLines(3), (std::vector<std::size_t>{4, 1, 3}));
    EXPECT_EQ(lines.LongestLines(10).size(), 5u);
    EXPECT_TRUE(lines.LongestLines(0).empty());
    // An empty text still has its one empty line.
    TPreviewTextLines empty;
    EXPECT_EQ(empty.LineCount(), 1u);
    EXPECT_EQ(empty.Line(0), "");
    EXPECT_EQ(empty.Line(5), "");
}

TEST(PreviewTextView, KeepsTheTextItWasGiven)
{
    TPreviewTextView view;
    const std::string text = "Name;Size\r\na.txt;1\r\n";
    view.SetText(text);
    EXPECT_EQ(view.Text(), text);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Name;Size\na.txt;1\n"));
    EXPECT_EQ(view.Lines().LineCount(), 3u);
    EXPECT_FALSE(view.HasSelection());
}

// A selection copies what the same selection in QPlainTextEdit copies.
TEST(PreviewTextView, CopiesTheSelectionAsAPlainTextEditor)
{
    struct Case {
        std::string Text;
        TPreviewTextPos From, To;
    };
    const Case cases[] = {
        {"first line\r\nsecond line\r\nthird", {0, 6}, {2, 3}},
        {"first line\r\nsecond line\r\nthird", {1, 0}, {2, 0}},  // a whole line with its break
        {"only\xC2\xA0one", {0, 1}, {0, 7}},                     // no-break space copied as a space
        {"\xE6\x97\xA5\xE6\x9C\xAC\r\nx", {0, 1}, {1, 1}},
        {"tab\there", {0, 2}, {0, 5}},
    };
    for (const Case& c : cases) {
        TPreviewTextView view;
        view.SetText(c.Text);
        view.Select(c.To, c.From); // either order
        ASSERT_TRUE(view.HasSelection());

        QPlainTextEdit edit;
        edit.setPlainText(QString::fromUtf8(c.Text.data(), static_cast<qsizetype>(c.Text.size())));
        QTextCursor cursor(edit.document()->findBlockByNumber(static_cast<int>(c.From.Line)));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, c.From.Column);
        const QTextBlock end = edit.document()->findBlockByNumber(static_cast<int>(c.To.Line));
        cursor.setPosition(end.position() + c.To.Column, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        edit.copy();
        const QString expected = QGuiApplication::clipboard()->text();

        QGuiApplication::clipboard()->clear();
        view.Copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected) << c.Text;
        EXPECT_EQ(view.SelectedText(), expected) << c.Text;
    }
}

TEST(PreviewTextView, CtrlAAndCtrlCCopyTheWholeText)
{
    TPreviewTextView view;
    view.SetText("a\r\nb\tc\r\n");
    view.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    // Nothing selected: the clipboard stays.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("old"));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\nb\tc\n"));
    // A new text drops the selection.
    view.SetText("new");
    EXPECT_FALSE(view.HasSelection());
}

TEST(PreviewTextView, TheMouseSelects)
{
    TPreviewTextView view;
    view.setFont(PreviewFont());
    view.resize(400, 200);
    view.SetText("alpha beta gamma\r\nsecond line\r\nthird line");
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget* viewport = view.viewport();
    const int half = view.LineHeight() / 2;
    const QPoint from = view.PointOf({0, 6}) + QPoint(1, half);
    const QPoint to = view.PointOf({1, 6}) + QPoint(1, half);
    EXPECT_EQ(view.PositionAt(from), (TPreviewTextPos{0, 6}));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(viewport, to);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(view.SelectedText(), QStringLiteral("beta gamma\nsecond"));
    // A double click takes the word under the mouse.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, view.PointOf({2, 8}) + QPoint(1, half));
    EXPECT_EQ(view.SelectedText(), QStringLiteral("line"));
    // A plain click ends the selection.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(300, half + 4));
    EXPECT_FALSE(view.HasSelection());
}

// Tabs stop where QPlainTextEdit's stop, 80 pixels apart.
TEST(PreviewTextView, TabsStopAsInAPlainTextEditor)
{
    const std::string text = "a\tb\t\tc\r\nlonger text\td";
    TPreviewTextView view;
    view.setFont(PreviewFont());
    view.resize(600, 200);
    view.SetText(text);
    QPlainTextEdit edit;
    edit.setFont(PreviewFont());
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(600, 200);
    edit.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    view.show();
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    for (const TPreviewTextPos pos : {TPreviewTextPos{0, 2}, TPreviewTextPos{0, 5}, TPreviewTextPos{1, 12}}) {
        QTextCursor cursor(edit.document()->findBlockByNumber(static_cast<int>(pos.Line)));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, pos.Column);
        EXPECT_NEAR(view.PointOf(pos).x(), edit.cursorRect(cursor).left(), 1) << pos.Line << ":" << pos.Column;
    }
    EXPECT_NEAR(view.PointOf({0, 2}).x(), TPreviewTextView::kMargin + TPreviewTextView::kTabStopDistance, 1);
}

TEST(PreviewTextView, KeysAndWheelScroll)
{
    TPreviewTextView view;
    view.setFont(PreviewFont());
    view.resize(300, 200);
    std::string text = ManyLines(1000);
    text += std::string(400, 'w'); // one long last line
    view.SetText(text);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QScrollBar* vertical = view.verticalScrollBar();
    QScrollBar* horizontal = view.horizontalScrollBar();
    const int page = vertical->pageStep();
    EXPECT_GT(page, 1);
    EXPECT_EQ(vertical->maximum(), 1001 - page);
    EXPECT_GT(horizontal->maximum(), 0);

    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.TopLine(), static_cast<std::size_t>(page));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.TopLine(), static_cast<std::size_t>(page + 1));
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_EQ(view.TopLine(), 1u);
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(view.TopLine(), static_cast<std::size_t>(page + 1));
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(vertical->value(), vertical->maximum());
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.TopLine(), 0u);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(horizontal->value(), 20);

    QWheelEvent wheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(view.TopLine(), static_cast<std::size_t>(QApplication::wheelScrollLines()));

    // With Ctrl the wheel zooms, a point per notch, as QPlainTextEdit's.
    const double size = view.font().pointSizeF();
    QWheelEvent zoom(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 240),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &zoom);
    EXPECT_DOUBLE_EQ(view.font().pointSizeF(), size + 2);
    EXPECT_EQ(view.TopLine(), static_cast<std::size_t>(QApplication::wheelScrollLines()));
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setFont(PreviewFont());
    QApplication::sendEvent(edit.viewport(), &zoom);
    EXPECT_DOUBLE_EQ(edit.font().pointSizeF(), size + 2);
    view.setFont(PreviewFont());

    // The line under a point follows the scrolling.
    EXPECT_EQ(view.PositionAt(QPoint(TPreviewTextView::kMargin, TPreviewTextView::kMargin + 1)).Line,
              static_cast<std::size_t>(QApplication::wheelScrollLines()));
    // A new text starts at the top left again.
    view.SetText(ManyLines(1000));
    EXPECT_EQ(view.TopLine(), 0u);
    EXPECT_EQ(horizontal->value(), 0);
}

// The longest lines by bytes are measured at once; a line wider on screen
// than its bytes say (tabs) widens the range once it is painted.
TEST(PreviewTextView, AWideLineWidensTheRangeWhenPainted)
{
    std::string text = ManyLines(100, 30);
    text += "\t\t\t\t\t\t\t\t\t\tx"; // 11 bytes, 800 pixels and more
    TPreviewTextView view;
    view.setFont(PreviewFont());
    view.resize(300, 3000);
    view.SetText(text);
    const double measured = view.TextWidth();
    EXPECT_LT(measured, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.viewport()->repaint();
    QApplication::processEvents();
    EXPECT_GT(view.TextWidth(), 800);
    EXPECT_GE(view.horizontalScrollBar()->maximum(), static_cast<int>(view.TextWidth()) - view.viewport()->width());
}

TEST(PreviewTextView, TheContextMenuCopiesAndSelectsAll)
{
    TLanguageScope languages;
    SwitchLanguage(0);
    TPreviewTextView view;
    view.SetText("a\r\nb");
    std::unique_ptr<QMenu> menu(view.CreateContextMenu());
    QAction* copy = menu->findChild<QAction*>(QStringLiteral("copy"));
    QAction* all = menu->findChild<QAction*>(QStringLiteral("select_all"));
    ASSERT_TRUE(copy && all);
    EXPECT_EQ(copy->text().toStdString(), SprTable[33]);
    EXPECT_EQ(all->text().toStdString(), SprTable[42]);
    EXPECT_FALSE(copy->isEnabled());
    all->trigger();
    EXPECT_EQ(view.SelectedText(), QStringLiteral("a\nb"));
    menu.reset(view.CreateContextMenu());
    copy = menu->findChild<QAction*>(QStringLiteral("copy"));
    EXPECT_TRUE(copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\nb"));
}

namespace {

// The view beside a read-only editor that does not wrap, both of the same
// size and font, shown, with AText.
bool ShowBesideTheEditor(TPreviewTextView& AView, QPlainTextEdit& AEdit, const std::string& AText)
{
    AEdit.setReadOnly(true);
    AEdit.setLineWrapMode(QPlainTextEdit::NoWrap);
    for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(&AView), static_cast<QAbstractScrollArea*>(&AEdit)}) {
        area->setFont(PreviewFont());
        area->resize(400, 300);
        area->show();
        if (!QTest::qWaitForWindowExposed(area))
            return false;
    }
    AView.SetText(AText);
    AEdit.setPlainText(QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size())));
    return true;
}

void SelectInBoth(TPreviewTextView& AView, QPlainTextEdit& AEdit, TPreviewTextPos AFrom, TPreviewTextPos ATo)
{
    AView.Select(AFrom, ATo);
    QTextCursor cursor = AEdit.textCursor();
    const auto place = [&](TPreviewTextPos APos) {
        return AEdit.document()->findBlockByNumber(static_cast<int>(APos.Line)).position() + APos.Column;
    };
    cursor.setPosition(place(AFrom));
    cursor.setPosition(place(ATo), QTextCursor::KeepAnchor);
    AEdit.setTextCursor(cursor);
}

} // namespace

// Same font, same text, same selection, same scroll position: the same
// pixels as QPlainTextEdit, scroll bars included.
TEST(PreviewTextView, PaintsAsAPlainTextEditor)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "Name " + std::to_string(i) + "\tsome text \xC3\xA4 Wg|\r\n";
    TPreviewTextView view;
    QPlainTextEdit edit;
    ASSERT_TRUE(ShowBesideTheEditor(view, edit, text));
    SelectInBoth(view, edit, {1, 2}, {3, 4});
    EXPECT_EQ(view.grab().toImage(), edit.grab().toImage());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), edit.verticalScrollBar()->maximum());
    EXPECT_EQ(view.verticalScrollBar()->pageStep(), edit.verticalScrollBar()->pageStep());

    view.verticalScrollBar()->setValue(2);
    edit.verticalScrollBar()->setValue(2);
    EXPECT_EQ(view.grab().toImage(), edit.grab().toImage());

    // Lines wider than the view: the same horizontal range and offset.
    const std::string wide = ManyLines(30, 90);
    view.SetText(wide);
    edit.setPlainText(QString::fromStdString(wide));
    QApplication::processEvents();
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), edit.horizontalScrollBar()->maximum());
    view.horizontalScrollBar()->setValue(37);
    edit.horizontalScrollBar()->setValue(37);
    EXPECT_EQ(view.grab().toImage(), edit.grab().toImage());
}

// A line of a million characters (a caption or an address that long) is
// measured in part: its first characters on the grid, the rest counted, so
// neither a new text nor painting measures the whole line; the range still
// reaches past its end.
TEST(PreviewTextView, AVeryLongLineIsMeasuredInPart)
{
    constexpr std::size_t kLong = std::size_t(1) << 20;
    TPreviewTextView view;
    view.setFont(PreviewFont());
    view.resize(400, 200);
    view.SetText("short\r\n" + std::string(kLong, 'x') + "\r\nshort");
    EXPECT_LE(view.MeasuredChars(), 3 * TPreviewTextView::kMeasuredChars);
    EXPECT_GE(view.TextWidth(), static_cast<double>(kLong) * view.CellWidth());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.viewport()->repaint();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.viewport()->repaint();
    EXPECT_LE(view.MeasuredChars(), 12 * TPreviewTextView::kMeasuredChars);
    // Scrolled to its end, the last character stands where the grid puts it.
    const QPoint end = view.PointOf({1, static_cast<std::int32_t>(kLong)});
    EXPECT_NEAR(end.x(), view.viewport()->width() - TPreviewTextView::kMargin, view.CellWidth() + 1);
}

// Wide characters take two cells whatever the font that draws them (the
// monospace font has no CJK; a fallback font's advance is not two cells): a
// table padded by display width lines up, Japanese, mixed and fullwidth
// names alike, in the view's own layout and in its pixels. A proportional
// font is laid on the grid of its digits' advance too.
TEST(PreviewTextView, WideCharactersTakeTwoCells)
{
    const std::string names[] = {
        "ascii name.txt",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt",
        "mixed \xE6\x97\xA5\xE6\x9C\xAC name.txt",
        "\xEF\xBD\x86\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x8C.txt",
        "e\xCC\x81" "t\xC3\xA9 combining.txt",
        "iiiiiiii WWWWWWWW.txt",
    };
    constexpr std::size_t kNameColumns = 26;
    std::string text;
    for (const std::string& name : names)
        text += name + std::string(kNameColumns - Utf8DisplayWidth(name), ' ') + "|1 KB\r\n";
    for (const char* family : {"DejaVu Sans Mono", "DejaVu Sans"}) {
        TPreviewTextView view;
        QFont font(QString::fromLatin1(family));
        font.setPointSize(10);
        view.setFont(font);
        view.resize(500, 200);
        view.SetText(text);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const int expected =
            TPreviewTextView::kMargin + static_cast<int>(std::lround(kNameColumns * view.CellWidth()));
        const QImage image = view.viewport()->grab().toImage();
        const double scale = static_cast<double>(image.width()) / view.viewport()->width();
        int asciiDrawn = -1;
        for (std::size_t line = 0; line < std::size(names); ++line) {
            const qsizetype bar = view.LineText(line).indexOf(u'|');
            ASSERT_GT(bar, 0);
            const QPoint point = view.PointOf({line, static_cast<std::int32_t>(bar)});
            EXPECT_EQ(point.x(), expected) << family << " " << names[line];
            EXPECT_EQ(view.PositionAt(point + QPoint(1, 1)), (TPreviewTextPos{line, static_cast<std::int32_t>(bar)}))
                << family << " " << names[line];
            // The bar's first dark pixel column in the line's band.
            int drawn = -1;
            for (int x = expected - 3; x < expected + static_cast<int>(view.CellWidth()) + 3 && drawn < 0; ++x)
                for (int y = point.y(); y < point.y() + view.LineHeight() && drawn < 0; ++y)
                    if (qGray(image.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale))) < 128)
                        drawn = x;
            EXPECT_NE(drawn, -1) << family << " " << names[line];
            if (line == 0)
                asciiDrawn = drawn;
            else
                EXPECT_EQ(drawn, asciiDrawn) << family << " " << names[line];
        }
    }
}

namespace {

// Lines made when asked, counted: a paint must not make again a line it showed.
class TCountingSource : public TPreviewTextSource {
public:
    explicit TCountingSource(std::vector<std::string> ALines) : FLines(std::move(ALines)) {}
    std::size_t LineCount() const override { return FLines.size(); }
    std::string MakeLine(std::size_t AIndex) const override
    {
        ++Made;
        return FLines[AIndex];
    }
    std::string WholeText() const override
    {
        std::string text;
        for (const std::string& line : FLines)
            text += line + "\r\n";
        return text;
    }
    mutable std::size_t Made = 0;

private:
    std::vector<std::string> FLines;
};

constexpr std::size_t k4MiB = std::size_t(4) << 20;

// A line of about ABytes whose pieces are no plain ASCII: tabs, wide,
// combining and accented characters, a control character, invalid bytes.
std::string MixedLine(std::size_t ABytes)
{
    static const std::string kPattern = "ab\tc\xC3\xA4 \xE6\x97\xA5\xE6\x9C\xAC e\xCC\x81x\x01y \xFF z ";
    std::string line;
    line.reserve(ABytes + kPattern.size());
    while (line.size() < ABytes)
        line += kPattern;
    return line;
}

} // namespace

// A line of megabytes, as a title of 4 MiB pads every row of a TXT table:
// once shown, it is not made, converted or walked again; a paint scrolled
// anywhere steps over only the characters in its clip and a piece around
// them, however long the line. A line of plain ASCII is not walked even on
// the first jump to its end.
TEST(PreviewTextView, APaintCostsWhatIsOnScreen)
{
    for (const bool plain : {true, false}) {
        const std::string line = plain ? std::string(k4MiB, 'x') : MixedLine(k4MiB);
        auto source = std::make_unique<TCountingSource>(std::vector<std::string>{"short", line, line + "!", "end"});
        TCountingSource* counted = source.get();
        TPreviewTextView view;
        view.setFont(PreviewFont());
        view.resize(400, 200);
        view.SetSource(std::move(source));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.viewport()->repaint();
        QApplication::processEvents(); // the range the paint found
        QScrollBar* bar = view.horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 1000000);
        const std::size_t made = counted->Made;
        // Clusters on screen: the view's width in cells, with a margin.
        const auto onScreen = static_cast<std::uint64_t>(view.viewport()->width() / view.CellWidth()) + 8;
        const std::uint64_t piece = 2048; // characters of the pieces around the clip
        std::uint64_t walked = view.WalkedClusters();
        bar->setValue(bar->maximum());
        view.viewport()->repaint();
        if (plain) {
            EXPECT_LE(view.WalkedClusters() - walked, 4 * (onScreen + piece)) << "first jump";
        }
        for (const int value : {bar->maximum() - 300, bar->maximum() / 2, bar->maximum()}) {
            walked = view.WalkedClusters();
            bar->setValue(value);
            view.viewport()->repaint();
            EXPECT_LE(view.WalkedClusters() - walked, 4 * (onScreen + piece)) << plain << " at " << value;
        }
        EXPECT_EQ(counted->Made, made) << plain;
        // Places of points and columns cost what is on screen too.
        walked = view.WalkedClusters();
        const TPreviewTextPos pos = view.PositionAt(QPoint(view.viewport()->width() / 2, view.LineHeight() + 2));
        EXPECT_EQ(view.PositionAt(view.PointOf(pos) + QPoint(1, 1)), pos);
        EXPECT_LE(view.WalkedClusters() - walked, 4 * piece);
    }
}

// The pieces a line of 4 MiB not plain ASCII is walked in, to reach its far
// end, are counted among the kept lines' bytes, which bound what lines off
// screen may keep.
TEST(PreviewTextView, PiecesOfALineWalkedFarCountAmongTheKeptBytes)
{
    TPreviewTextView view;
    view.setFont(PreviewFont());
    view.resize(400, 200);
    view.SetSource(std::make_unique<TCountingSource>(std::vector<std::string>{MixedLine(k4MiB), "end"}));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.viewport()->repaint();
    QApplication::processEvents();
    const std::size_t kept = view.KeptBytes();
    QScrollBar* bar = view.horizontalScrollBar();
    bar->setValue(bar->maximum());
    view.viewport()->repaint();
    // At least one piece of a few words for every 4 KiB walked.
    EXPECT_GE(view.KeptBytes(), kept + k4MiB / 4096 * 3 * sizeof(double));
}

// Scrolled to the far end of a line of 4 MiB, the view shows the same
// pixels as a short line holding the same end does at its start: the
// tabs, wide and control characters and a selection in the part shown
// stand where they stand in the short line.
TEST(PreviewTextView, TheFarEndOfALongLinePaintsAsAShortLine)
{
    const std::string tail = MixedLine(300) + "|end";
    const std::string head(k4MiB, 'x');
    // Two tabs end the head and start the short line: the tail starts at a tab stop in both.
    const std::string lines[] = {head + "\t\t" + tail, "\t\t" + tail};
    TPreviewTextView views[2];
    ASSERT_NO_FATAL_FAILURE(ShowBoth(views, PreviewFont(), 400, 120));
    views[0].SetText(lines[0]);
    views[1].SetText(lines[1]);
    const auto tabs = static_cast<std::int32_t>(head.size());
    views[0].Select({0, tabs + 7}, {0, tabs + 40});
    views[1].Select({0, 7}, {0, 40});
    // The long line's tail starts at its second tab stop: scrolled so that
    // it stands where the short line's does.
    const QPoint longTail = views[0].PointOf({0, tabs + 2});
    const QPoint shortTail = views[1].PointOf({0, 2});
    QApplication::processEvents();
    views[0].horizontalScrollBar()->setValue(longTail.x() - shortTail.x());
    ASSERT_EQ(views[0].horizontalScrollBar()->value(), longTail.x() - shortTail.x());
    ASSERT_EQ(views[0].PointOf({0, tabs + 2}), shortTail);
    const QImage images[] = {views[0].viewport()->grab().toImage(), views[1].viewport()->grab().toImage()};
    // From the middle of the second tab on: the long line's head ends left of it.
    const int from = shortTail.x() - 40;
    const QRect part(from, 0, images[1].width() - from, images[1].height());
    EXPECT_EQ(images[0].copy(part), images[1].copy(part));
    // Something is drawn: the part holds more than one colour.
    const QImage shown = images[1].copy(part);
    bool drawn = false;
    for (int y = 0; y < shown.height() && !drawn; ++y)
        for (int x = 0; x < shown.width() && !drawn; ++x)
            drawn = shown.pixel(x, y) != shown.pixel(0, 0);
    EXPECT_TRUE(drawn);
}

// A line of many pieces, tabs and accents in each, scrolled to its middle
// and its end with a selection across pieces: the same pixels as the
// plain-text editor, as for short lines.
TEST(PreviewTextView, ALineOfManyPiecesPaintsAsAPlainTextEditor)
{
    std::string line;
    for (int i = 0; line.size() < 3000; ++i)
        line += "Name " + std::to_string(i) + "\tsome text \xC3\xA4 Wg|";
    const std::string text = "first\r\n" + line + "\r\nlast";
    TPreviewTextView view;
    QPlainTextEdit edit;
    ASSERT_TRUE(ShowBesideTheEditor(view, edit, text));
    SelectInBoth(view, edit, {1, 1000}, {1, 1600});
    QApplication::processEvents();
    ASSERT_EQ(view.horizontalScrollBar()->maximum(), edit.horizontalScrollBar()->maximum());
    for (const int value : {view.horizontalScrollBar()->maximum() / 3, view.horizontalScrollBar()->maximum()}) {
        view.horizontalScrollBar()->setValue(value);
        edit.horizontalScrollBar()->setValue(value);
        EXPECT_EQ(view.grab().toImage(), edit.grab().toImage()) << value;
    }
}

namespace {

// Lines of a list whose values change while it is shown: the stamp grows with each change.
class TChangingSource : public TPreviewTextSource {
public:
    std::size_t LineCount() const override { return Lines.size(); }
    std::string MakeLine(std::size_t AIndex) const override { return Lines[AIndex]; }
    std::string WholeText() const override
    {
        std::string text;
        for (std::size_t i = 0; i < Lines.size(); ++i)
            text += (i > 0 ? "\r\n" : "") + Lines[i];
        return text;
    }
    std::uint64_t Stamp() const override { return Changes; }
    std::vector<std::string> Lines;
    std::uint64_t Changes = 0;
};

} // namespace

// A source whose lines changed since the last paint (same count, same
// lengths): the next paint, the text, places and selection are of the lines
// as they are now, the same pixels as a view given the new text.
TEST(PreviewTextView, LinesChangedSinceTheLastPaintAreShownAsTheyAreNow)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i)
        lines.push_back("row " + std::to_string(i) + "\tvalue " + std::string(static_cast<std::size_t>(i), '.'));
    auto source = std::make_unique<TChangingSource>();
    source->Lines = lines;
    TChangingSource& changing = *source;
    TPreviewTextView views[2];
    ASSERT_NO_FATAL_FAILURE(ShowBoth(views, PreviewFont(), 300, 200));
    views[0].SetSource(std::move(source));
    views[0].Select({1, 2}, {3, 9});
    views[0].viewport()->repaint();
    // Tabs and wide characters move what follows on the grid.
    changing.Lines[1] = "r\t\xE6\x97\xA5 1\tvalue .";
    changing.Lines[2] = "\xE6\x97\xA5\xE6\x9C\xAC\t2\tv";
    ++changing.Changes;
    views[1].SetText(changing.WholeText());
    views[1].Select({1, 2}, {3, 9});
    EXPECT_EQ(views[0].LineText(1), views[1].LineText(1));
    EXPECT_EQ(views[0].PointOf({2, 3}), views[1].PointOf({2, 3}));
    EXPECT_EQ(views[0].viewport()->grab().toImage(), views[1].viewport()->grab().toImage());
    EXPECT_EQ(views[0].SelectedText(), views[1].SelectedText());
}

namespace {

// Lines whose making fails once (out of memory for a line of megabytes).
class TFailingOnceSource : public TChangingSource {
public:
    std::unique_ptr<TPreviewLine> MakeLineParts(std::size_t AIndex) const override
    {
        if (AIndex == FailingLine && !Failed) {
            Failed = true;
            throw std::bad_alloc();
        }
        return TPreviewTextSource::MakeLineParts(AIndex);
    }
    std::size_t FailingLine = 0;
    mutable bool Failed = false;
};

} // namespace

// A line whose making failed is not kept half made: the error goes to the
// caller, and the next place asked of it, paint and copy are those of a view
// whose lines never failed.
TEST(PreviewTextView, ALineThatFailedToBeMadeIsMadeAgain)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 6; ++i)
        lines.push_back("row " + std::to_string(i) + "\tvalue \xE6\x97\xA5 " + std::string(static_cast<std::size_t>(i), '.'));
    auto source = std::make_unique<TFailingOnceSource>();
    source->Lines = lines;
    source->FailingLine = 2;
    TPreviewTextView views[2];
    ASSERT_NO_FATAL_FAILURE(ShowBoth(views, PreviewFont(), 300, 200));
    views[0].SetSource(std::move(source));
    auto plain = std::make_unique<TChangingSource>();
    plain->Lines = lines;
    views[1].SetSource(std::move(plain));
    EXPECT_THROW(views[0].PointOf({2, 9}), std::bad_alloc);
    EXPECT_EQ(views[0].PointOf({2, 9}), views[1].PointOf({2, 9}));
    for (TPreviewTextView& view : views)
        view.Select({1, 2}, {3, 4});
    EXPECT_EQ(views[0].SelectedText(), views[1].SelectedText());
    EXPECT_EQ(views[0].viewport()->grab().toImage(), views[1].viewport()->grab().toImage());
}

namespace {

// A line of about ABytes of characters of every kind in turn (ASCII, tabs,
// accented, combining, wide, outside the BMP, invalid and cut UTF-8,
// control, zero-width, BOM), so its pieces are cut at every kind of place.
std::string EveryKindLine(std::size_t ABytes)
{
    static const char* const kKinds[] = {"a", "\t", "\xC3\xA4", "e\xCC\x81", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xFF",
                                         "\x01", " ", "\xE2\x80\x8B", "\xEF\xBB\xBF", "\xC3", "W", "|"};
    std::string line;
    unsigned seed = 11;
    while (line.size() < ABytes) {
        seed = seed * 1103515245 + 12345;
        line += kKinds[(seed >> 16) % std::size(kKinds)];
    }
    return line;
}

} // namespace

// The same characters after a head of another length are cut into pieces
// at other places: the places of every column and point and the pixels of
// selections starting anywhere, on the monospace grid and on a proportional
// font's cells of a fraction of a pixel, are those of the short line
// (moved by the head's tab stops), so no piece's cut shows.
TEST(PreviewTextView, WherePiecesAreCutChangesNoPlaceNorPixel)
{
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPointSizeF(10.3);
    const std::string tail = EveryKindLine(5000);
    for (const QFont& font : {PreviewFont(), proportional}) {
        for (const std::size_t headBytes : {std::size_t(1500), std::size_t(3001)}) {
            SCOPED_TRACE(font.family().toStdString() + " head " + std::to_string(headBytes));
            // Two tabs start the tail at a tab stop in both lines.
            const std::string head = MixedLine(headBytes).substr(0, headBytes);
            const std::string lines[] = {head + "\t\t" + tail + "\r\nnext", "\t\t" + tail + "\r\nnext"};
            TPreviewTextView views[2];
            ASSERT_NO_FATAL_FAILURE(ShowBoth(views, font, 400, 120));
            views[0].SetText(lines[0]);
            views[1].SetText(lines[1]);
            QApplication::processEvents();
            const QString shortText = views[1].LineText(0);
            const auto units = static_cast<std::int32_t>(views[0].LineText(0).size() - shortText.size());
            ASSERT_EQ(views[0].LineText(0).mid(units), shortText);
            const auto shortUnits = static_cast<std::int32_t>(shortText.size());
            const int offset = views[0].PointOf({0, units + 2}).x() - views[1].PointOf({0, 2}).x();
            int bad = 0;
            for (std::int32_t c = 2; c <= shortUnits && bad < 5; ++c)
                if (views[0].PointOf({0, units + c}).x() - views[1].PointOf({0, c}).x() != offset)
                    ADD_FAILURE() << "column " << c << " " << ++bad;
            // Places of points, asked before any paint, scrolled along the tail.
            TPreviewTextView fresh[2];
            for (std::size_t k = 0; k < 2; ++k) {
                fresh[k].setFont(font);
                fresh[k].resize(400, 120);
                fresh[k].SetText(lines[k]);
                fresh[k].horizontalScrollBar()->setRange(0, 10000000);
            }
            const int end = views[1].PointOf({0, shortUnits}).x() + 20;
            for (int x = views[1].PointOf({0, 2}).x(); x < end && bad < 5; ++x) {
                const int scroll = std::max(0, x - 200);
                fresh[0].horizontalScrollBar()->setValue(scroll + offset);
                fresh[1].horizontalScrollBar()->setValue(scroll);
                const TPreviewTextPos a = fresh[0].PositionAt(QPoint(x - scroll, 10));
                const TPreviewTextPos b = fresh[1].PositionAt(QPoint(x - scroll, 10));
                if (a.Column - units != b.Column)
                    ADD_FAILURE() << "x " << x << ": " << a.Column - units << " " << b.Column << " " << ++bad;
            }
            // Selections from every few columns, to a column of the line or into the next line.
            int compared = 0;
            for (std::int32_t from = 2; from < shortUnits && bad < 5; from += 37) {
                for (const bool intoNext : {false, true}) {
                    const std::int32_t to = std::min(shortUnits, from + 400);
                    views[0].Select({0, units + from}, intoNext ? TPreviewTextPos{1, 2} : TPreviewTextPos{0, units + to});
                    views[1].Select({0, from}, intoNext ? TPreviewTextPos{1, 2} : TPreviewTextPos{0, to});
                    const int scroll =
                        std::max(0, views[1].PointOf({0, from}).x() + views[1].horizontalScrollBar()->value() - 200);
                    views[1].horizontalScrollBar()->setValue(scroll);
                    views[0].horizontalScrollBar()->setValue(scroll + offset);
                    if (views[1].horizontalScrollBar()->value() != scroll ||
                        views[0].horizontalScrollBar()->value() != scroll + offset)
                        continue;
                    ++compared;
                    const QImage a = views[0].viewport()->grab().toImage();
                    const QImage b = views[1].viewport()->grab().toImage();
                    // Right of the short line's second tab: the long line's head ends left of it.
                    const int left = std::max(0, views[1].PointOf({0, 2}).x());
                    const QRect part(left, 0, b.width() - left, b.height());
                    if (a.copy(part) != b.copy(part))
                        ADD_FAILURE() << "selection from " << from << (intoNext ? " into the next line " : " ") << ++bad;
                }
            }
            EXPECT_GT(compared, 100);
        }
    }
}

namespace {

// One line told in parts as the list's rows are: its stretches of printable
// ASCII (with ATellPlain) and its display columns known without making it.
class TToldLine : public TPreviewLine {
public:
    TToldLine(std::string AText, bool ATellPlain) : FText(std::move(AText)), FTellPlain(ATellPlain) {}
    std::size_t Size() const override { return FText.size(); }
    std::string_view Part(std::size_t ABegin, std::size_t AEnd, std::string&) const override
    {
        AEnd = std::min(AEnd, FText.size());
        ABegin = std::min(ABegin, AEnd);
        Made += AEnd - ABegin;
        return std::string_view(FText).substr(ABegin, AEnd - ABegin);
    }
    std::vector<TRun> PlainRuns() const override
    {
        std::vector<TRun> runs;
        for (std::size_t i = 0; FTellPlain && i < FText.size();) {
            std::size_t end = i;
            while (end < FText.size() && FText[end] >= 0x20 && FText[end] < 0x7F)
                ++end;
            if (end > i)
                runs.emplace_back(i, end);
            i = end + 1;
        }
        return runs;
    }
    std::int64_t Columns() const override { return static_cast<std::int64_t>(Utf8DisplayWidth(FText)); }
    std::size_t HeldBytes() const override { return FText.capacity(); }
    static inline std::size_t Made = 0;

private:
    std::string FText;
    bool FTellPlain;
};

class TToldSource : public TPreviewTextSource {
public:
    TToldSource(std::string ALine, bool ATellPlain) : FLine(std::move(ALine)), FTellPlain(ATellPlain) {}
    std::size_t LineCount() const override { return 1; }
    std::string MakeLine(std::size_t) const override { return FLine; }
    std::unique_ptr<TPreviewLine> MakeLineParts(std::size_t) const override
    {
        return std::make_unique<TToldLine>(FLine, FTellPlain);
    }
    std::string WholeText() const override { return FLine; }

private:
    std::string FLine;
    bool FTellPlain;
};

} // namespace

// A line shown is measured for the horizontal range from its first
// characters, the others counted: its stretches of plain ASCII (the padding
// of a text table's row) are counted without being walked or made, so a row
// padded to 8,000 characters costs its other characters. The range is the
// one the line gives when every character of its head is walked: with
// tabs, wide, combining and invalid characters between the stretches, a
// stretch going past the measured characters, on the grid of a monospace
// font and of a proportional one (cells of a fraction of a pixel).
TEST(PreviewTextView, PlainStretchesOfALineAreCountedNotWalkedForTheRange)
{
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPointSizeF(10.3);
    const std::string pad(8000, ' ');
    const std::string lines[] = {
        "song 12.mp3" + pad + "|" + pad,
        "s\xC3\xB6ng\t12.mp3" + pad + "\xE6\x97\xA5\xE6\x9C\xAC" + pad + "e\xCC\x81" + pad,
        std::string(5000, 'x') + "\t\xE6\x97\xA5" + pad,
        MixedLine(6000) + pad,
        "a\tb" + std::string(100, '-') + "\t\xFF" + std::string(3990, '=') + "\t" + pad,
        std::string(70, 'y') + "\xCC\x81" + pad + "\xCC\x81",
    };
    for (const QFont& font : {PreviewFont(), proportional}) {
        for (std::size_t k = 0; k < std::size(lines); ++k) {
            double widths[2] = {0, 0};
            std::uint64_t walked[2] = {0, 0};
            std::size_t made[2] = {0, 0};
            double cell = 0;
            for (const bool told : {true, false}) {
                TPreviewTextView view;
                view.setFont(font);
                view.resize(400, 120);
                view.SetSource(std::make_unique<TToldSource>(lines[k], told));
                const std::uint64_t before = view.MeasuredChars();
                TToldLine::Made = 0;
                view.viewport()->grab();
                widths[told ? 0 : 1] = view.TextWidth();
                walked[told ? 0 : 1] = view.MeasuredChars() - before;
                made[told ? 0 : 1] = TToldLine::Made;
                cell = view.CellWidth();
            }
            const std::string what = font.family().toStdString() + " line " + std::to_string(k);
            EXPECT_EQ(widths[0], widths[1]) << what;
            EXPECT_GE(widths[0], static_cast<double>(Utf8DisplayWidth(lines[k])) * cell - 1) << what;
            // The padded rows: a few characters walked and made, where every
            // character of the head was.
            if (k < 2) {
                EXPECT_LE(walked[0], 40u) << what;
                EXPECT_LE(made[0], 1024u) << what;
                EXPECT_GE(walked[1], 4000u) << what;
                EXPECT_GE(made[1], 4096u) << what;
            }
        }
    }
}
