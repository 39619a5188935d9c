#include "controls/PreviewTextView.h"

#include "localization/SprResGlobal.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

namespace {

// So many of the longest lines are measured when a text comes; a wider line
// (tabs, wide characters) widens the range once it is painted.
constexpr std::size_t kMeasuredLines = 64;
// Far wider than any line: the layout never wraps.
constexpr double kNoWrapWidth = 1e9;
constexpr int kAutoScrollInterval = 50;

int ClampToInt(std::size_t AValue)
{
    return AValue > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(AValue);
}

// Whether a byte of AWord is below ABound (at most 128). May say so for a
// word without one, never the other way round.
bool HasByteBelow(std::uint64_t AWord, std::uint64_t ABound)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    return ((AWord - ones * ABound) & ~AWord & highs) != 0;
}

} // namespace

// --- TPreviewTextLines ----------------------------------------------------------------

void TPreviewTextLines::Assign(std::string AText)
{
    FText = std::move(AText);
    FStarts.clear();
    FStarts.push_back(0);
    const auto* p = reinterpret_cast<const unsigned char*>(FText.data());
    const std::size_t n = FText.size();
    std::size_t i = 0;
    while (i < n) {
        // Eight bytes at a time while none can start a break: breaks begin
        // with a byte up to CR, with 0xE2 or with 0xEF (CJK text is full of
        // other lead bytes, so only these two are looked for).
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (!HasByteBelow(word, '\r' + 1) && !HasByteBelow(word ^ 0xE2E2E2E2E2E2E2E2ULL, 1) &&
                !HasByteBelow(word ^ 0xEFEFEFEFEFEFEFEFULL, 1)) {
                i += 8;
                continue;
            }
        }
        for (const std::size_t stop = std::min(n, i + 8); i < stop; ++i) {
            const unsigned char c = p[i];
            if (c > '\r' && c < 0xE2)
                continue;
            if (c == '\n') {
                FStarts.push_back(i + 1);
            } else if (c == '\r') {
                if (i + 1 < n && p[i + 1] == '\n')
                    ++i;
                FStarts.push_back(i + 1);
            } else if (i + 2 < n &&
                       ((c == 0xE2 && p[i + 1] == 0x80 && (p[i + 2] == 0xA8 || p[i + 2] == 0xA9)) ||
                        (c == 0xEF && p[i + 1] == 0xB7 && (p[i + 2] == 0x90 || p[i + 2] == 0x91)))) {
                i += 2;
                FStarts.push_back(i + 1);
            }
        }
    }
}

std::size_t TPreviewTextLines::LineEnd(std::size_t AIndex) const
{
    if (AIndex + 1 >= FStarts.size())
        return FText.size();
    // The break before the next line: CR LF always counts as one.
    const std::size_t next = FStarts[AIndex + 1];
    const char last = FText[next - 1];
    if (last == '\n')
        return next >= 2 && FText[next - 2] == '\r' ? next - 2 : next - 1;
    if (last == '\r')
        return next - 1;
    return next - 3;
}

std::string_view TPreviewTextLines::Line(std::size_t AIndex) const
{
    if (AIndex >= FStarts.size())
        return {};
    const std::size_t start = FStarts[AIndex];
    return std::string_view(FText).substr(start, LineEnd(AIndex) - start);
}

std::vector<std::size_t> TPreviewTextLines::LongestLines(std::size_t ACount) const
{
    using TLength = std::pair<std::size_t, std::size_t>; // bytes, line
    // The shortest of the kept lines on top, to be pushed out first.
    std::priority_queue<TLength, std::vector<TLength>, std::greater<>> kept;
    for (std::size_t i = 0; i < FStarts.size() && ACount > 0; ++i) {
        const std::size_t length = LineEnd(i) - FStarts[i];
        if (kept.size() < ACount) {
            kept.emplace(length, i);
        } else if (length > kept.top().first) {
            kept.pop();
            kept.emplace(length, i);
        }
    }
    std::vector<std::size_t> lines(kept.size());
    for (std::size_t k = lines.size(); k > 0; --k) {
        lines[k - 1] = kept.top().second;
        kept.pop();
    }
    return lines;
}

QString PreviewPlainText(std::string_view AText)
{
    QString text = QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& ch : text) {
        switch (ch.unicode()) {
        case u'\r':
        case 0x2028:
        case 0x2029:
        case 0xFDD0:
        case 0xFDD1: ch = u'\n'; break;
        case 0xA0: ch = u' '; break;
        default: break;
        }
    }
    return text;
}

// --- TPreviewTextView -------------------------------------------------------------------

TPreviewTextView::TPreviewTextView(QWidget* AParent) : QAbstractScrollArea(AParent)
{
    FOption.setWrapMode(QTextOption::NoWrap);
    FOption.setTabStopDistance(kTabStopDistance);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    UpdateLineMetrics();
    UpdateScrollBars();
}

TPreviewTextView::~TPreviewTextView() = default;

void TPreviewTextView::SetText(std::string AText)
{
    FLines.Assign(std::move(AText));
    FAnchor = FCursor = TPreviewTextPos{};
    FSelecting = false;
    FAutoScroll.stop();
    MeasureLongestLines();
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString TPreviewTextView::toPlainText() const
{
    return PreviewPlainText(FLines.Text());
}

QString TPreviewTextView::LineText(std::size_t AIndex) const
{
    const std::string_view line = FLines.Line(AIndex);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

QString TPreviewTextView::SelectedText() const
{
    if (!HasSelection())
        return {};
    const auto [from, to] = std::minmax(FAnchor, FCursor);
    const std::size_t last = FLines.LineCount() - 1;
    if (from == TPreviewTextPos{} && to.Line == last && to.Column == static_cast<std::int32_t>(LineText(last).size()))
        return toPlainText();
    QString text;
    for (std::size_t line = from.Line; line <= to.Line; ++line) {
        const QString shown = LineText(line);
        const qsizetype begin = line == from.Line ? from.Column : 0;
        const qsizetype end = line == to.Line ? to.Column : shown.size();
        text += QStringView(shown).mid(begin, end - begin);
        if (line != to.Line)
            text += u'\n';
    }
    text.replace(QChar(0xA0), u' ');
    return text;
}

TPreviewTextPos TPreviewTextView::Clamped(TPreviewTextPos APos) const
{
    APos.Line = std::min(APos.Line, FLines.LineCount() - 1);
    APos.Column = std::clamp<std::int32_t>(APos.Column, 0, static_cast<std::int32_t>(LineText(APos.Line).size()));
    return APos;
}

void TPreviewTextView::Select(TPreviewTextPos AAnchor, TPreviewTextPos ACursor)
{
    FAnchor = Clamped(AAnchor);
    FCursor = Clamped(ACursor);
    viewport()->update();
}

void TPreviewTextView::SelectAll()
{
    const std::size_t last = FLines.LineCount() - 1;
    Select({}, {last, static_cast<std::int32_t>(LineText(last).size())});
}

void TPreviewTextView::ClearSelection()
{
    Select(FCursor, FCursor);
}

void TPreviewTextView::Copy() const
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void TPreviewTextView::SetClipboardSelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

std::size_t TPreviewTextView::TopLine() const
{
    return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

int TPreviewTextView::LineHeight() const
{
    return FLineHeight;
}

int TPreviewTextView::TopMargin() const
{
    // Above the first line only; a scrolled view starts with its top line.
    return TopLine() == 0 ? kMargin : 0;
}

void TPreviewTextView::LayOut(QTextLayout& ALayout, std::size_t ALine) const
{
    ALayout.setText(LineText(ALine));
    ALayout.setFont(font());
    ALayout.setTextOption(FOption);
    ALayout.beginLayout();
    QTextLine line = ALayout.createLine();
    if (line.isValid()) {
        line.setLineWidth(kNoWrapWidth);
        line.setPosition(QPointF(0, 0));
    }
    ALayout.endLayout();
}

void TPreviewTextView::UpdateLineMetrics()
{
    // The height a plain-text editor gives a line of this font.
    QTextLayout layout(QStringLiteral("Wg"), font());
    layout.setTextOption(FOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(kNoWrapWidth);
    layout.endLayout();
    FLineHeight = std::max(1, static_cast<int>(std::ceil(line.height())));
    FAscent = line.ascent();
}

void TPreviewTextView::MeasureLongestLines()
{
    FTextWidth = 0;
    for (const std::size_t line : FLines.LongestLines(kMeasuredLines)) {
        QTextLayout layout;
        LayOut(layout, line);
        if (layout.lineCount() > 0)
            FTextWidth = std::max(FTextWidth, layout.lineAt(0).naturalTextWidth());
    }
}

void TPreviewTextView::UpdateScrollBars()
{
    // The lines that fit whole above the bottom margin (and one pixel).
    const int room = std::max(1, (viewport()->height() - 2 * kMargin - 1) / LineHeight());
    const std::size_t count = FLines.LineCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(room);
    vertical->setRange(0, count > static_cast<std::size_t>(room) ? ClampToInt(count - room) : 0);
    const int width = static_cast<int>(FTextWidth + 2 * kMargin);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setRange(0, std::max(0, width - viewport()->width()));
}

TPreviewTextPos TPreviewTextView::PositionAt(QPoint APoint) const
{
    const int height = LineHeight();
    const int offset = APoint.y() - TopMargin();
    // Rounded down, also above the first line on screen.
    const long long row = offset >= 0 ? offset / height : -((-offset + height - 1) / height);
    const long long line = std::clamp<long long>(static_cast<long long>(TopLine()) + row, 0,
                                                 static_cast<long long>(FLines.LineCount()) - 1);
    TPreviewTextPos pos;
    pos.Line = static_cast<std::size_t>(line);
    QTextLayout layout;
    LayOut(layout, pos.Line);
    if (layout.lineCount() > 0)
        pos.Column = layout.lineAt(0).xToCursor(APoint.x() - kMargin + horizontalScrollBar()->value());
    return pos;
}

QPoint TPreviewTextView::PointOf(TPreviewTextPos APos) const
{
    QTextLayout layout;
    LayOut(layout, APos.Line);
    const double x = layout.lineCount() > 0 ? layout.lineAt(0).cursorToX(APos.Column) : 0;
    const long long row = static_cast<long long>(APos.Line) - static_cast<long long>(TopLine());
    return QPoint(kMargin - horizontalScrollBar()->value() + static_cast<int>(std::lround(x)),
                  TopMargin() + static_cast<int>(row * LineHeight()));
}

void TPreviewTextView::paintEvent(QPaintEvent* AEvent)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int height = LineHeight();
    const std::size_t top = TopLine();
    const QRect clip = AEvent->rect();
    const int margin = TopMargin();
    const std::size_t first = top + static_cast<std::size_t>(std::max(0, clip.top() - margin) / height);
    const std::size_t last =
        std::min(FLines.LineCount() - 1, top + static_cast<std::size_t>(std::max(0, clip.bottom() - margin) / height));
    const double x = kMargin - horizontalScrollBar()->value();
    const auto [from, to] = std::minmax(FAnchor, FCursor);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    double widest = FTextWidth;
    for (std::size_t line = first; line <= last && line < FLines.LineCount(); ++line) {
        QTextLayout layout;
        LayOut(layout, line);
        QList<QTextLayout::FormatRange> ranges;
        if (HasSelection() && line >= from.Line && line <= to.Line) {
            const int begin = line == from.Line ? from.Column : 0;
            // A selected line break shows as a selected space after the line.
            const int end = line == to.Line ? to.Column : static_cast<int>(layout.text().size()) + 1;
            if (end > begin)
                ranges.append({begin, end - begin, selected});
        }
        if (layout.lineCount() == 0)
            continue;
        // Every line has one height: a fallback font's taller line keeps the baseline of the others.
        const double y = margin + static_cast<double>(line - top) * height + FAscent - layout.lineAt(0).ascent();
        layout.draw(&painter, QPointF(x, y), ranges);
        widest = std::max(widest, layout.lineAt(0).naturalTextWidth());
    }
    if (widest > FTextWidth) {
        FTextWidth = widest;
        // Not while painting: a new range may show a scroll bar.
        QMetaObject::invokeMethod(this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
    }
}

void TPreviewTextView::resizeEvent(QResizeEvent* AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    UpdateScrollBars();
}

void TPreviewTextView::changeEvent(QEvent* AEvent)
{
    QAbstractScrollArea::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange) {
        UpdateLineMetrics();
        MeasureLongestLines();
        UpdateScrollBars();
        viewport()->update();
    }
}

void TPreviewTextView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TPreviewTextView::wheelEvent(QWheelEvent* AEvent)
{
    if (!(AEvent->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(AEvent);
        return;
    }
    // Ctrl and the wheel zoom: a point per notch, as in a read-only editor.
    QFont zoomed = font();
    const double size = zoomed.pointSizeF() + AEvent->angleDelta().y() / 120.0;
    if (size > 0) {
        zoomed.setPointSizeF(size);
        setFont(zoomed);
    }
    AEvent->accept();
}

void TPreviewTextView::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->matches(QKeySequence::Copy)) {
        Copy();
        AEvent->accept();
        return;
    }
    if (AEvent->matches(QKeySequence::SelectAll)) {
        SelectAll();
        AEvent->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = AEvent->modifiers() & ~Qt::KeypadModifier;
    QScrollBar* vertical = verticalScrollBar();
    if (AEvent->key() == Qt::Key_Space && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        vertical->triggerAction(modifiers == Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                               : QAbstractSlider::SliderPageStepAdd);
        AEvent->accept();
        return;
    }
    if ((AEvent->key() == Qt::Key_Home || AEvent->key() == Qt::Key_End) && modifiers == Qt::NoModifier) {
        vertical->triggerAction(AEvent->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                              : QAbstractSlider::SliderToMaximum);
        AEvent->accept();
        return;
    }
    // Arrows and page keys scroll.
    QAbstractScrollArea::keyPressEvent(AEvent);
}

void TPreviewTextView::SetCursorAt(QPoint APoint)
{
    FCursor = PositionAt(APoint);
    viewport()->update();
}

void TPreviewTextView::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(AEvent);
        return;
    }
    const QPoint point = AEvent->position().toPoint();
    const TPreviewTextPos pos = PositionAt(point);
    if (FDoubleClickTime.isValid() && FDoubleClickTime.elapsed() < QApplication::doubleClickInterval() &&
        (point - FDoubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        // The third click: the whole line.
        FDoubleClickTime.invalidate();
        Select({pos.Line, 0}, {pos.Line, static_cast<std::int32_t>(LineText(pos.Line).size())});
        FSelecting = false;
        return;
    }
    FCursor = pos;
    if (!(AEvent->modifiers() & Qt::ShiftModifier))
        FAnchor = pos;
    FSelecting = true;
    viewport()->update();
}

void TPreviewTextView::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (!FSelecting || !(AEvent->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(AEvent);
        return;
    }
    const QPoint point = AEvent->position().toPoint();
    SetCursorAt(point);
    // Outside the text the selection goes on while the view scrolls.
    if (viewport()->rect().contains(point))
        FAutoScroll.stop();
    else if (!FAutoScroll.isActive())
        FAutoScroll.start(kAutoScrollInterval, this);
}

void TPreviewTextView::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(AEvent);
        return;
    }
    FAutoScroll.stop();
    if (FSelecting)
        SetClipboardSelection();
    FSelecting = false;
}

void TPreviewTextView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(AEvent);
        return;
    }
    FDoubleClickPoint = AEvent->position().toPoint();
    FDoubleClickTime.start();
    SelectWordAt(PositionAt(FDoubleClickPoint));
    SetClipboardSelection();
    FSelecting = false;
}

void TPreviewTextView::SelectWordAt(TPreviewTextPos APos)
{
    const QString line = LineText(APos.Line);
    if (line.isEmpty())
        return;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    finder.setPosition(APos.Column);
    qsizetype start = APos.Column;
    if (!finder.isAtBoundary() || !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        start = std::max<qsizetype>(0, finder.toPreviousBoundary());
    finder.setPosition(start);
    qsizetype end = finder.toNextBoundary();
    if (end < 0)
        end = line.size();
    Select({APos.Line, static_cast<std::int32_t>(start)}, {APos.Line, static_cast<std::int32_t>(end)});
}

void TPreviewTextView::timerEvent(QTimerEvent* AEvent)
{
    if (AEvent->timerId() != FAutoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(AEvent);
        return;
    }
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    const QRect area = viewport()->rect();
    if (point.y() < area.top())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > area.bottom())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (point.x() < area.left())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.x() > area.right())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    SetCursorAt(point);
}

QMenu* TPreviewTextView::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(QString::fromStdString(SprTable[33]), this, [this] { Copy(); });
    copy->setObjectName(QStringLiteral("copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    QAction* all = menu->addAction(QString::fromStdString(SprTable[42]), this, [this] { SelectAll(); });
    all->setObjectName(QStringLiteral("select_all"));
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!FLines.Text().empty());
    return menu;
}

void TPreviewTextView::contextMenuEvent(QContextMenuEvent* AEvent)
{
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AEvent->globalPos());
}
