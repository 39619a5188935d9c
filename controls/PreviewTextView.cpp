/*
 * Shows a read-only text on a fixed cell grid and lets the user select and copy it.
 * TPreviewTextLines splits a string into lines as the default source, and TPreviewTextView asks
 * its source for lines. GridOf makes and caches a TLineGrid per line, and NextPiece extends it
 * piece by piece with each piece's byte, UTF-16 unit and x, so that PositionAt, ColumnX and
 * PaintLine start their WalkFrom near the place sought rather than at the line's start. Kept grids
 * carry the source's line stamp and are trimmed after each paint by bytes and count. FAnchor and
 * FCursor hold the selection, and mouse, key and timer events move them and scroll.
 */
#include "controls/PreviewTextView.h"

#include "foundation/KelUnicode.h"
#include "localization/SprResGlobal.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>

namespace {

// Far wider than any line: the layout never wraps.
constexpr double kNoWrapWidth = 1e9;
// Milliseconds between auto-scroll steps while a drag holds the pointer outside the viewport.
constexpr int kAutoScrollInterval = 50;

// Sizes above INT_MAX become INT_MAX, since scroll bar ranges are int; a range of three billion
// lines is capped there.
int ClampToInt(std::size_t AValue)
{
    return AValue > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(AValue);
}

// A character on the grid together with the zero-width characters after it
// (combining marks, joiners), in UTF-16 units of its line.
struct TGridCluster {
    // Begin and End are UTF-16 units, End one past the last zero-width follower; X is where the
    // cluster starts on the grid, and Width is its cells times the cell width or, for a tab, the
    // gap to the next stop.
    qsizetype Begin = 0;
    qsizetype End = 0;
    double X = 0;
    double Width = 0;
    char32_t Base = 0;
    // Cells of the grid it takes: 0, 1 or 2; -1 for a tab.
    std::int32_t Cells = 0;
};

// Reads one code point at AIndex and moves AIndex past it: two units for a high surrogate followed
// by a low one, otherwise one unit, so a lone surrogate comes back as itself.
char32_t DecodeAt(const QString& AText, qsizetype& AIndex)
{
    const char16_t unit = AText[AIndex++].unicode();
    if (QChar::isHighSurrogate(unit) && AIndex < AText.size() && QChar::isLowSurrogate(AText[AIndex].unicode()))
        return QChar::surrogateToUcs4(unit, AText[AIndex++].unicode());
    return unit;
}

// A tab goes to the next stop past the place it starts at.
double NextTabStop(double AX)
{
    // For a distance D, a tab at 1.25 D ends at 2 D, and one standing exactly on a stop at 2 D
    // goes on to 3 D.
    const double distance = TPreviewTextView::kTabStopDistance;
    return (std::floor(AX / distance) + 1) * distance;
}

// Calls AVisit(cluster) for the clusters of ALine in order, from the one at
// AFrom standing at AX, while it returns true. Cells come from the display
// width table, so wide characters take two whatever the font's advance; tabs
// stop where a plain-text editor's stop.
template <typename TVisit>
void WalkGrid(const QString& ALine, double ACell, TVisit&& AVisit, qsizetype AFrom = 0, double AX = 0)
{
    double x = AX;
    qsizetype i = AFrom;
    while (i < ALine.size()) {
        TGridCluster cluster;
        cluster.Begin = i;
        cluster.X = x;
        cluster.Base = DecodeAt(ALine, i);
        // A tab's width depends on the x it starts at, so clusters must be walked in order from a
        // known x.
        if (cluster.Base == u'\t') {
            cluster.Cells = -1;
            cluster.Width = NextTabStop(x) - x;
        } else {
            cluster.Cells = CodePointDisplayWidth(cluster.Base);
            cluster.Width = cluster.Cells * ACell;
            // Zero-width followers join the cluster, and a tab or any character with width ends
            // it; the look-ahead decodes into next, so i moves only when the follower is taken.
            while (i < ALine.size()) {
                qsizetype next = i;
                const char32_t follower = DecodeAt(ALine, next);
                if (follower == u'\t' || CodePointDisplayWidth(follower) != 0)
                    break;
                i = next;
            }
        }
        cluster.End = i;
        x += cluster.Width;
        // A false return stops the walk at once, after x has already counted this cluster.
        if (!AVisit(cluster))
            return;
    }
}

// Whether the font itself has the character and draws it one cell wide. A
// proportional font's narrow and wide letters do not: each is drawn in its cell.
bool FontDrawsOnGrid(char32_t ACharacter, const QFontMetricsF& AMetrics, double ACell)
{
    // The 0.01 tolerance allows for fractional advances; a character the font lacks is never taken
    // as drawn on the grid.
    return AMetrics.inFontUcs4(ACharacter) &&
           std::abs(AMetrics.horizontalAdvance(QString::fromUcs4(&ACharacter, 1)) - ACell) < 0.01;
}

// AX after ACount characters of ACell each, as a walk adds them one by one:
// multiplied where the sums are exact.
double AddCells(double AX, std::size_t ACount, double ACell)
{
    // A cell that is a whole multiple of 1/1024 adds exactly in a double, so while values stay
    // under 1e9 the product equals the walk's sum. Otherwise the cells are added one by one, so
    // that x matches the repeated additions of WalkGrid; ten additions of 7.3 may differ from 73
    // in the last bit.
    const double scaled = ACell * 1024;
    if (scaled == std::floor(scaled) && std::abs(AX) < 1e9 && static_cast<double>(ACount) * ACell < 1e9)
        return AX + static_cast<double>(ACount) * ACell;
    for (std::size_t i = 0; i < ACount; ++i)
        AX += ACell;
    return AX;
}

// UTF-16 units of ALine that are no second half of a pair, from AFrom.
std::size_t CountCharacters(const QString& ALine, qsizetype AFrom)
{
    // Counts code points rather than clusters: a base with one combining mark counts 2, and a
    // surrogate pair counts 1.
    std::size_t count = 0;
    for (qsizetype i = AFrom; i < ALine.size(); ++i)
        if (!ALine[i].isLowSurrogate())
            ++count;
    return count;
}

// The width of ALine on the grid when its first AChars characters are
// measured and every further one counts one cell.
double GridWidth(const QString& ALine, double ACell, std::size_t AChars, std::uint64_t& AMeasured)
{
    // Returns where the AChars-th cluster ends plus one cell per character after it, and adds the
    // clusters walked to AMeasured. For example, with AChars 2 and a cell of 8, "ab" followed by
    // five more characters gives 16 + 5 * 8 = 56.
    double width = 0;
    qsizetype end = 0;
    std::size_t count = 0;
    WalkGrid(ALine, ACell, [&](const TGridCluster& ACluster) {
        if (count == AChars)
            return false;
        ++count;
        width = ACluster.X + ACluster.Width;
        end = ACluster.End;
        return true;
    });
    AMeasured += count;
    return AddCells(width, CountCharacters(ALine, end), ACell);
}

// Whether a piece of ALine may start at byte APos: the character before
// ends there whole and the one at APos starts a cluster of its own, so the
// piece converts and walks alone as it does in the whole line.
bool IsPieceCut(std::string_view ALine, std::size_t APos)
{
    // Steps back over at most three continuation bytes to the lead byte of the character that ends
    // at APos; APos must be at least 1 and inside ALine.
    std::size_t lead = APos - 1;
    while (lead > 0 && APos - lead < 4 && (static_cast<unsigned char>(ALine[lead]) & 0xC0) == 0x80)
        --lead;
    const std::size_t before = APos - lead;
    // The bytes before APos must be exactly one whole sequence, and a single byte must be ASCII; a
    // stray continuation byte or a broken sequence rejects the cut.
    if (Utf8SeqLen(ALine, lead) != before || (before == 1 && static_cast<unsigned char>(ALine[lead]) >= 0x80))
        return false;
    std::size_t length = 0;
    const char32_t next = Utf8DecodeAt(ALine, APos, length);
    // A non-ASCII byte read as a one-byte character does not start a valid sequence here.
    if (length == 1 && static_cast<unsigned char>(ALine[APos]) >= 0x80)
        return false;
    // A tab or a character with width starts its own cluster; a zero-width one would join the
    // character before it, and U+FEFF is never taken as a cut.
    return next == U'\t' || (next != 0xFEFF && CodePointDisplayWidth(next) != 0);
}

bool IsPlainAscii(std::string_view AText)
{
    // Printable ASCII only: a tab or any other control byte fails, so such a piece is walked
    // rather than counted a cell a byte.
    return std::all_of(AText.begin(), AText.end(), [](char AChar) { return AChar >= 0x20 && AChar < 0x7F; });
}

bool IsAscii(std::string_view AText)
{
    // Any byte below 0x80 passes, tabs included; here every byte is one character.
    return std::all_of(AText.begin(), AText.end(), [](char AChar) { return static_cast<unsigned char>(AChar) < 0x80; });
}

} // namespace

// --- TPreviewTextLines ----------------------------------------------------------------

void TPreviewTextLines::Assign(std::string AText)
{
    FText = std::move(AText);
    // Line starts are found once here, and Line and LineEnd read them.
    FindTextLineStarts(FText, FStarts);
}

std::size_t TPreviewTextLines::LineEnd(std::size_t AIndex) const
{
    // The last line ends at the text's end; the others end where TextLineEndBefore places the end
    // before the next line's start.
    if (AIndex + 1 >= FStarts.size())
        return FText.size();
    return TextLineEndBefore(FText, FStarts[AIndex + 1]);
}

std::string_view TPreviewTextLines::Line(std::size_t AIndex) const
{
    // An out-of-range index gives an empty view; any other view points into FText and lasts until
    // the next Assign.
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
    // A min-heap holds at most ACount (bytes, line) pairs, so n lines cost n log ACount; a line
    // only as long as the shortest kept one does not replace it, and ACount 0 gives an empty
    // result.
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
    // The heap pops shortest first into the back, so the result starts with the longest line.
    for (std::size_t k = lines.size(); k > 0; --k) {
        lines[k - 1] = kept.top().second;
        kept.pop();
    }
    return lines;
}

QString PreviewPlainText(std::string_view AText)
{
    QString text = QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
    // CRLF pairs must become one newline before the loop, or the loop would turn their CR into a
    // second newline. The loop then maps a lone CR, U+2028, U+2029, U+FDD0 and U+FDD1 to newline
    // and no-break spaces to plain spaces.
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

TPreviewTextView::TPreviewTextView(QWidget* AParent)
    : QAbstractScrollArea(AParent), FSource(std::make_unique<TPreviewTextLines>())
{
    viewport()->setCursor(Qt::IBeamCursor);
    // The vertical value is the index of the top line, so a step is one line; horizontal steps are
    // pixels.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    // Metrics come first, because UpdateScrollBars divides by the line height.
    UpdateFontMetrics();
    UpdateScrollBars();
}

TPreviewTextView::~TPreviewTextView() = default;

void TPreviewTextView::SetText(std::string AText)
{
    SetSource(std::make_unique<TPreviewTextLines>(std::move(AText)));
}

void TPreviewTextView::SetSource(std::unique_ptr<TPreviewTextSource> ASource)
{
    // The kept lines may refer to the old source.
    ForgetLines();
    // A null source is replaced by an empty line list, so FSource is never null.
    FSource = ASource ? std::move(ASource) : std::make_unique<TPreviewTextLines>();
    // The selection and drag state reset, because old positions may not exist in the new text.
    FAnchor = FCursor = TPreviewTextPos{};
    FSelecting = false;
    FAutoScroll.stop();
    // Measuring before UpdateScrollBars gives the horizontal range the new text's width.
    MeasureLines();
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString TPreviewTextView::toPlainText() const
{
    return PreviewPlainText(FSource->WholeText());
}

QString TPreviewTextView::LineText(std::size_t AIndex) const
{
    if (AIndex >= FSource->LineCount())
        return {};
    // A kept grid is used only while its stamp matches the source's stamp for that line.
    if (const auto kept = FGridOf.find(AIndex);
        kept != FGridOf.end() && kept->second->Stamp == FSource->LineStamp(AIndex)) {
        // Made aside: the kept line's scratch would hold the whole line on.
        const TLineGrid& grid = *kept->second;
        std::string made;
        const std::string_view bytes = grid.Text->Part(0, grid.Size, made);
        // FMadeBytes counts every byte made from the source, here and in BytesOf.
        FMadeBytes += bytes.size();
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    const std::string line = FSource->MakeLine(AIndex);
    FMadeBytes += line.size();
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

QString TPreviewTextView::SelectedText() const
{
    if (!HasSelection())
        return {};
    // minmax orders anchor and cursor, so a selection dragged backwards copies the same text.
    const auto [from, to] = std::minmax(FAnchor, FCursor);
    const std::size_t last = FSource->LineCount() - 1;
    // A selection that covers everything copies through PreviewPlainText of the whole text without
    // making each line.
    if (from == TPreviewTextPos{} && to.Line == last && to.Column == LineUnits(last))
        return toPlainText();
    QString text;
    for (std::size_t line = from.Line; line <= to.Line; ++line) {
        const QString shown = LineText(line);
        // Middle lines are copied whole, the first from the selection's start column and the last
        // up to its end column, with a newline between lines.
        const qsizetype begin = line == from.Line ? from.Column : 0;
        const qsizetype end = line == to.Line ? to.Column : shown.size();
        text += QStringView(shown).mid(begin, end - begin);
        if (line != to.Line)
            text += u'\n';
    }
    // No-break spaces become spaces, as PreviewPlainText does for the whole text.
    text.replace(QChar(0xA0), u' ');
    return text;
}

TPreviewTextPos TPreviewTextView::Clamped(TPreviewTextPos APos) const
{
    // The line is cut to the last line and the column to 0 through that line's units; finding the
    // units completes that line's grid.
    APos.Line = std::min(APos.Line, FSource->LineCount() - 1);
    APos.Column = std::clamp<std::int32_t>(APos.Column, 0, LineUnits(APos.Line));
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
    const std::size_t last = FSource->LineCount() - 1;
    Select({}, {last, LineUnits(last)});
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
    // Only a platform with a selection clipboard gets the text; elsewhere nothing happens.
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

std::size_t TPreviewTextView::TopLine() const
{
    // The vertical scroll value is the index of the first shown line, not a pixel offset.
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

void TPreviewTextView::UpdateFontMetrics()
{
    // The height a plain-text editor gives a line of this font.
    QTextLayout layout(QStringLiteral("Wg"), font());
    // No wrap and a huge width keep "Wg" on one line, so its height covers both ascent and
    // descent.
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(kNoWrapWidth);
    layout.endLayout();
    FLineHeightF = line.height();
    // The integer height rounds up and is at least 1, so rows never overlap; the selection is
    // drawn with the fractional height.
    FLineHeight = std::max(1, static_cast<int>(std::ceil(FLineHeightF)));
    FAscent = line.ascent();
    const QFontMetricsF metrics(font());
    // The cell is the advance of '0', at least 1 pixel; every grid width is a count of cells.
    FCell = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('0')));
    // The kept lines were walked on the old grid.
    ForgetLines();
    // Printable ASCII answers are cached per font, so painting does not ask the font for each of
    // them; other characters are asked in OnGrid each time.
    for (char32_t c = 0; c < FAsciiOnGrid.size(); ++c)
        FAsciiOnGrid[c] = c >= 0x20 && c < 0x7F && FontDrawsOnGrid(c, metrics, FCell);
}

bool TPreviewTextView::OnGrid(char32_t ACharacter, const QFontMetricsF& AMetrics) const
{
    return ACharacter < FAsciiOnGrid.size() ? FAsciiOnGrid[ACharacter] : FontDrawsOnGrid(ACharacter, AMetrics, FCell);
}

double TPreviewTextView::MeasuredWidth(std::string_view ALine)
{
    // Only the measured characters are made a QString; the rest are counted.
    std::size_t bytes = 0;
    // Finds the byte end of the first kMeasuredChars code points, so only that head is decoded
    // into a QString.
    for (std::size_t chars = 0; bytes < ALine.size() && chars < kMeasuredChars; ++chars)
        bytes += Utf8SeqLen(ALine, bytes);
    const QString head = QString::fromUtf8(ALine.data(), static_cast<qsizetype>(bytes));
    double width = GridWidth(head, FCell, kMeasuredChars, FMeasuredChars);
    // Every byte that is not a UTF-8 continuation starts one more character and adds one cell, so
    // a three-byte character after the head adds one cell, not three.
    for (std::size_t i = bytes; i < ALine.size(); ++i)
        if ((static_cast<unsigned char>(ALine[i]) & 0xC0) != 0x80)
            width += FCell;
    return width;
}

void TPreviewTextView::MeasureLines()
{
    // The width starts at the source's Columns times the cell and only grows with the lines the
    // source names; painting can widen it further.
    FTextWidth = static_cast<double>(FSource->Columns()) * FCell;
    for (const std::size_t line : FSource->LinesToMeasure())
        FTextWidth = std::max(FTextWidth, MeasuredWidth(FSource->MakeLine(line)));
}

TPreviewTextView::TLineGrid& TPreviewTextView::GridOf(std::size_t AIndex) const
{
    const std::uint64_t stamp = FSource->LineStamp(AIndex);
    // Kept grids are listed most recently used first, and FGridOf maps each line to its list
    // position. A hit with a matching stamp moves to the front and takes the current paint number,
    // so TrimKeptLines keeps it.
    if (const auto kept = FGridOf.find(AIndex); kept != FGridOf.end()) {
        if (kept->second->Stamp == stamp) {
            FGrids.splice(FGrids.begin(), FGrids, kept->second);
            FGrids.front().Used = FPaints;
            return FGrids.front();
        }
        // Made before the line changed: its text may be another now.
        FGridBytes -= kept->second->Held;
        FGrids.erase(kept->second);
        FGridOf.erase(kept);
    }
    // The new grid goes in front before it is filled; TUnmade removes it if anything below throws,
    // before FGridOf points at it.
    FGrids.emplace_front();
    // A line half made (its making threw) is not kept: it is made again
    // when it is asked for next.
    struct TUnmade {
        std::list<TLineGrid>& Grids;
        bool Made = false;
        ~TUnmade()
        {
            if (!Made)
                Grids.pop_front();
        }
    } unmade{FGrids};
    TLineGrid& grid = FGrids.front();
    grid.Line = AIndex;
    grid.Stamp = stamp;
    grid.Used = FPaints;
    // Size is the line's length in bytes, which the piece bytes below count in.
    grid.Text = FSource->MakeLineParts(AIndex);
    grid.Size = grid.Text->Size();
    ++FLinesMade;
    // Only stretches long enough to save walking become plain pieces; their
    // first and last character go with the pieces beside them, so that
    // every place in them is a cut.
    constexpr std::size_t kShortestPlain = 64;
    for (const auto& [begin, end] : grid.Text->PlainRuns()) {
        // A run loses one byte at each inner end, so a run from byte 10 to 100 becomes plain from
        // 11 to 99; an end at the line's start or end stays.
        const std::size_t from = begin == 0 ? 0 : begin + 1;
        const std::size_t to = end >= grid.Size ? grid.Size : end - 1;
        // to > from keeps a shrunk run from turning negative; shorter runs are walked as ordinary
        // pieces.
        if (to > from && to - from >= kShortestPlain)
            grid.Plain.emplace_back(from, to);
    }
    // The first piece starts at byte, unit and x zero, and is plain when a plain stretch starts
    // the line.
    grid.Pieces.push_back({0, 0, 0, !grid.Plain.empty() && grid.Plain.front().first == 0});
    // An empty line is complete at once; any other gets its pieces from NextPiece as it is walked.
    grid.Complete = grid.Size == 0;
    const std::int64_t columns = grid.Text->Columns();
    // RangeWidth is an estimate for the scroll range, not the exact end of the line.
    if (columns >= 0) {
        // The first characters measured, the others counted by the columns
        // the source knows. Plain stretches, a character a cell, are counted
        // without being made: a row padded wide costs its other characters.
        const std::size_t head = PieceEndOf(grid, 0, kMeasuredChars, grid.Size);
        const THeadWidth width = HeadWidth(grid, head);
        // The head's columns are taken off the source's count so they are not counted twice; a
        // negative rest counts as zero.
        const auto rest = columns - static_cast<std::int64_t>(width.Columns);
        grid.RangeWidth = width.Width + static_cast<double>(std::max<std::int64_t>(0, rest)) * FCell;
    } else {
        // The range counts the first characters measured and the rest one cell
        // each: the head is converted whole, the rest piece by piece.
        const std::size_t head = PieceEndOf(grid, 0, kMeasuredHeadBytes, grid.Size);
        const std::string_view bytes = BytesOf(grid, 0, head);
        grid.RangeWidth = GridWidth(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(head)), FCell,
                                    kMeasuredChars, FMeasuredChars);
        for (std::size_t begin = head; begin < grid.Size;) {
            const std::size_t end = PieceEndOf(grid, begin, kMeasuredHeadBytes, grid.Size);
            const std::string_view part = BytesOf(grid, begin, end);
            // An ASCII part counts one character a byte; any other part is converted to count its
            // characters.
            const std::size_t characters =
                IsAscii(part) ? part.size()
                              : CountCharacters(QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())), 0);
            grid.RangeWidth += static_cast<double>(characters) * FCell;
            begin = end;
        }
    }
    // A new empty string frees what measuring filled into the scratch buffer, so it does not stay
    // counted in Held.
    grid.Scratch = std::string();
    // Held estimates the grid's memory for the kept-line budget; NextPiece adds to it as the
    // pieces grow.
    grid.Held = grid.Text->HeldBytes() + sizeof(TLineGrid) + grid.Plain.capacity() * sizeof(TPreviewLine::TRun) +
                grid.Pieces.capacity() * sizeof(TLinePiece);
    // The map and the byte count change only once the grid is whole, and only then is TUnmade told
    // to keep it.
    FGridOf[AIndex] = FGrids.begin();
    unmade.Made = true;
    FGridBytes += grid.Held;
    return grid;
}

TPreviewTextView::THeadWidth TPreviewTextView::HeadWidth(TLineGrid& ALine, std::size_t AHead) const
{
    // As GridWidth over the bytes up to AHead: its first kMeasuredChars
    // characters walked one after the other, every further one a cell. A
    // plain stretch's places are all cuts, so the pieces between them walk
    // as they do in the whole line, and its characters add a cell each.
    THeadWidth result;
    double x = 0;
    std::size_t walked = 0;
    std::size_t beyond = 0;
    for (std::size_t at = 0; at < AHead;) {
        const auto plain = std::upper_bound(ALine.Plain.begin(), ALine.Plain.end(), at,
                                            [](std::size_t AValue, const TPreviewLine::TRun& ARun) {
                                                return AValue < ARun.second;
                                            });
        // upper_bound finds the first run ending after at; at lies inside it only when the run
        // also starts at or before at.
        if (plain != ALine.Plain.end() && plain->first <= at) {
            const std::size_t count = std::min(plain->second, AHead) - at;
            // Cells past the measured count go to beyond and are added once at the end, as
            // GridWidth counts them.
            const std::size_t taken = std::min(count, kMeasuredChars - walked);
            x = AddCells(x, taken, FCell);
            walked += taken;
            beyond += count - taken;
            result.Columns += count;
            at += count;
            continue;
        }
        // A stretch that is not plain runs to the next plain run or the line's end, capped at
        // AHead.
        const std::size_t end = std::min(AHead, plain == ALine.Plain.end() ? ALine.Size : plain->first);
        const std::string_view bytes = BytesOf(ALine, at, end);
        // Columns counts display width, so a wide character adds 2 although it is one character.
        result.Columns += Utf8DisplayWidth(bytes);
        const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        qsizetype stop = 0;
        // The walk continues from x, so tabs land on the same stops as they do in the whole line.
        WalkGrid(
            text, FCell,
            [&](const TGridCluster& ACluster) {
                if (walked == kMeasuredChars)
                    return false;
                ++walked;
                ++FMeasuredChars;
                x = ACluster.X + ACluster.Width;
                stop = ACluster.End;
                return true;
            },
            0, x);
        beyond += CountCharacters(text, stop);
        at = end;
    }
    result.Width = AddCells(x, beyond, FCell);
    return result;
}

void TPreviewTextView::TrimKeptLines() const
{
    // After a paint: its lines stay, whatever they hold.
    while (FGrids.size() > 1 && FGrids.back().Used != FPaints &&
           (FGridBytes > kKeptLineBytes || FGrids.size() > kKeptLines)) {
        FGridBytes -= FGrids.back().Held;
        FGridOf.erase(FGrids.back().Line);
        FGrids.pop_back();
    }
}

void TPreviewTextView::ForgetLines()
{
    FGridOf.clear();
    FGrids.clear();
    FGridBytes = 0;
}

std::string_view TPreviewTextView::BytesOf(TLineGrid& ALine, std::size_t ABegin, std::size_t AEnd) const
{
    // The range is clamped to the line, and an inverted range comes back empty. The view returned
    // may live in ALine.Scratch, cleared here, so it lasts only until the next BytesOf on the same
    // line.
    AEnd = std::min(AEnd, ALine.Size);
    ABegin = std::min(ABegin, AEnd);
    FMadeBytes += AEnd - ABegin;
    ALine.Scratch.clear();
    return ALine.Text->Part(ABegin, AEnd, ALine.Scratch);
}

std::size_t TPreviewTextView::PieceEndOf(TLineGrid& ALine, std::size_t AStart, std::size_t ASize,
                                         std::size_t ALimit) const
{
    // Returns the first cut at or after AStart + ASize, or ALimit if none comes before it. Bytes
    // are read in windows of 256 plus 4 on each side, so IsPieceCut sees the characters on both
    // sides of each place tried.
    std::size_t end = std::min(ALimit, AStart + ASize);
    // Whether a place is a cut shows in the characters around it.
    constexpr std::size_t kAround = 4;
    constexpr std::size_t kLook = 256;
    while (end < ALimit) {
        const std::size_t from = end - std::min(end, kAround);
        const std::size_t to = std::min(ALine.Size, end + kLook + kAround);
        const std::string_view window = BytesOf(ALine, from, to);
        // Unless the window reaches the line's end, its last 4 bytes are not tried, because the
        // character after them may be cut off; the next window starts 4 bytes back.
        const std::size_t last = to == ALine.Size ? to : to - kAround;
        for (; end < last && end < ALimit; ++end)
            if (IsPieceCut(window, end - from))
                return end;
    }
    return std::min(end, ALimit);
}

std::size_t TPreviewTextView::NextPlain(const TLineGrid& ALine, std::size_t AByte) const
{
    // Gives the first plain run starting strictly after AByte, or the line's end; a run starting
    // at AByte itself is not returned.
    const auto next = std::upper_bound(ALine.Plain.begin(), ALine.Plain.end(), AByte,
                                       [](std::size_t AValue, const TPreviewLine::TRun& ARun) { return AValue < ARun.first; });
    return next == ALine.Plain.end() ? ALine.Size : next->first;
}

const QString& TPreviewTextView::PieceText(TLineGrid& ALine, std::size_t APiece) const
{
    // Up to 8 converted pieces are cached per line and the oldest is dropped first. The reference
    // returned lasts only until the next PieceText call on this line.
    for (const auto& [piece, text] : ALine.Converted)
        if (piece == APiece)
            return text;
    const std::size_t begin = ALine.Pieces[APiece].Byte;
    // A piece with no known successor ends where NextPiece ends it: the first cut past
    // kPieceBytes, before the next plain run.
    const std::size_t end = APiece + 1 < ALine.Pieces.size()
                                ? ALine.Pieces[APiece + 1].Byte
                                : PieceEndOf(ALine, begin, kPieceBytes, NextPlain(ALine, begin));
    const std::string_view bytes = BytesOf(ALine, begin, end);
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // A paint's clip holds a few pieces of a line.
    constexpr std::size_t kConvertedPieces = 8;
    if (ALine.Converted.size() >= kConvertedPieces)
        ALine.Converted.erase(ALine.Converted.begin());
    ALine.Converted.emplace_back(APiece, std::move(text));
    return ALine.Converted.back().second;
}

TPreviewTextView::TLinePiece TPreviewTextView::NextPiece(TLineGrid& ALine, std::size_t APiece) const
{
    // Known pieces come straight from the list; a complete line's last piece ends at its size,
    // units and EndX.
    if (APiece + 1 < ALine.Pieces.size())
        return ALine.Pieces[APiece + 1];
    if (ALine.Complete)
        return {ALine.Size, ALine.Units, ALine.EndX};
    const TLinePiece start = ALine.Pieces[APiece];
    TLinePiece next{start.Byte, start.Unit, start.X};
    double lastX = start.X;
    if (start.Plain) {
        // A character a cell: nothing to walk, nothing to make.
        const auto plain = std::lower_bound(ALine.Plain.begin(), ALine.Plain.end(), start.Byte,
                                            [](const TPreviewLine::TRun& ARun, std::size_t AValue) { return ARun.first < AValue; });
        // lower_bound finds the run starting at this piece's byte; a plain piece always starts at
        // the first byte of a run.
        const std::size_t length = plain->second - start.Byte;
        next.Byte = plain->second;
        // lastX is the x of the run's last character, as AddCells gives it, and the piece ends one
        // cell further.
        lastX = AddCells(start.X, length - 1, FCell);
        next.X = lastX + FCell;
        next.Unit += static_cast<qsizetype>(length);
    } else {
        const std::size_t end = PieceEndOf(ALine, start.Byte, kPieceBytes, NextPlain(ALine, start.Byte));
        const std::string_view bytes = BytesOf(ALine, start.Byte, end);
        next.Byte = end;
        // Printable ASCII bytes are one cell and one unit each, so no QString is made.
        if (IsPlainAscii(bytes)) {
            lastX = AddCells(start.X, bytes.size() - 1, FCell);
            next.X = lastX + FCell;
            next.Unit += static_cast<qsizetype>(bytes.size());
        } else {
            const QString& text = PieceText(ALine, APiece);
            // Other pieces are converted and walked from their start x; lastX keeps the last
            // cluster's x for the line's end.
            WalkGrid(
                text, FCell,
                [&](const TGridCluster& ACluster) {
                    ++FWalkedClusters;
                    lastX = ACluster.X;
                    next.X = ACluster.X + ACluster.Width;
                    return true;
                },
                0, start.X);
            // Units advance by the converted text's length in UTF-16.
            next.Unit += text.size();
        }
    }
    // A piece ending before the line's end is appended, so pieces grow in order of byte, unit and
    // x, which the binary searches elsewhere depend on.
    if (next.Byte < ALine.Size) {
        // The new piece is plain when it begins where the next plain run begins.
        next.Plain = NextPlain(ALine, start.Byte) == next.Byte;
        // The pieces of a line walked far grow with it: kept lines count them.
        const std::size_t before = ALine.Pieces.capacity();
        ALine.Pieces.push_back(next);
        const std::size_t grown = (ALine.Pieces.capacity() - before) * sizeof(TLinePiece);
        ALine.Held += grown;
        FGridBytes += grown;
    } else {
        // Reaching the end completes the line: Units, LastX and EndX become known, and later calls
        // return them without walking.
        ALine.Complete = true;
        ALine.Units = next.Unit;
        ALine.LastX = lastX;
        ALine.EndX = next.X;
    }
    return next;
}

template <typename TSkip, typename TVisit>
void TPreviewTextView::WalkFrom(TLineGrid& ALine, std::size_t APiece, TSeek ASeek, TSkip&& ASkip,
                                TVisit&& AVisit) const
{
    // ASkip judges by the next piece's start whether a whole piece lies before the place sought,
    // and such a piece is passed without visiting. NextPiece extends the list as the loop runs, so
    // the walk can reach the line's end.
    for (std::size_t index = APiece; index < ALine.Pieces.size(); ++index) {
        const TLinePiece next = NextPiece(ALine, index);
        if (ASkip(next))
            continue;
        const TLinePiece start = ALine.Pieces[index];
        if (start.Plain) {
            // Entered a little before the place sought: the visit passes
            // over what lies before it.
            const auto length = static_cast<std::int64_t>(next.Byte - start.Byte);
            std::int64_t first = 0;
            // The walk starts two cells or one unit before the place sought. For example, seeking
            // x 100 with a cell of 8 in a run starting at x 20 begins at character 10 - 2 = 8.
            if (ASeek.X > start.X)
                first = std::max<std::int64_t>(first, static_cast<std::int64_t>(std::floor((ASeek.X - start.X) / FCell)) - 2);
            if (ASeek.Unit > start.Unit)
                first = std::max<std::int64_t>(first, ASeek.Unit - start.Unit - 1);
            // A seek past the run starts at its end and visits nothing.
            first = std::min(first, length);
            double x = AddCells(start.X, static_cast<std::size_t>(first), FCell);
            constexpr std::int64_t kChunk = 256;
            std::string chunk;
            for (std::int64_t i = first; i < length; ++i) {
                // Bytes are made 256 at a time and copied into chunk, because a view from BytesOf
                // lasts only until its next call.
                if ((i - first) % kChunk == 0) {
                    const std::size_t from = start.Byte + static_cast<std::size_t>(i);
                    chunk = BytesOf(ALine, from, from + static_cast<std::size_t>(std::min(kChunk, length - i)));
                }
                TGridCluster cluster;
                cluster.Begin = start.Unit + static_cast<qsizetype>(i);
                cluster.End = cluster.Begin + 1;
                cluster.X = x;
                cluster.Width = FCell;
                cluster.Base = static_cast<unsigned char>(chunk[static_cast<std::size_t>((i - first) % kChunk)]);
                cluster.Cells = 1;
                ++FWalkedClusters;
                if (!AVisit(cluster))
                    return;
                x += FCell;
            }
            continue;
        }
        const QString& text = PieceText(ALine, index);
        bool stopped = false;
        WalkGrid(
            text, FCell,
            [&](TGridCluster ACluster) {
                ++FWalkedClusters;
                // Units from the walk count from the piece's text and are shifted to the line's
                // units.
                ACluster.Begin += start.Unit;
                ACluster.End += start.Unit;
                stopped = !AVisit(ACluster);
                return !stopped;
            },
            0, start.X);
        if (stopped)
            return;
    }
}

void TPreviewTextView::Complete(TLineGrid& ALine) const
{
    // Walks every remaining piece, which makes the whole of a long line.
    while (!ALine.Complete)
        NextPiece(ALine, ALine.Pieces.size() - 1);
}

std::int32_t TPreviewTextView::LineUnits(std::size_t AIndex) const
{
    // The length in units needs the whole line, so the grid is completed.
    TLineGrid& grid = GridOf(AIndex);
    Complete(grid);
    return static_cast<std::int32_t>(grid.Units);
}

double TPreviewTextView::ColumnX(TLineGrid& ALine, std::int32_t AColumn, bool* AFound) const
{
    // Every character before the last piece that starts at or before the column ends there.
    const auto after = std::upper_bound(ALine.Pieces.begin(), ALine.Pieces.end(), AColumn,
                                        [](qsizetype AValue, const TLinePiece& APiece) { return AValue < APiece.Unit; });
    const std::size_t piece = after == ALine.Pieces.begin() ? 0 : static_cast<std::size_t>(after - ALine.Pieces.begin()) - 1;
    double x = 0;
    bool found = false;
    // Pieces whose successor starts at or before the column are skipped. The walk returns the x of
    // the first cluster ending past the column, so a column inside a cluster, such as between a
    // base and its mark, maps to the cluster's start.
    const auto before = [&](const TLinePiece& ANext) { return ANext.Unit <= AColumn; };
    TSeek seek;
    seek.Unit = AColumn;
    WalkFrom(ALine, piece, seek, before, [&](const TGridCluster& ACluster) {
        if (ACluster.End <= AColumn)
            return true;
        x = ACluster.X;
        found = true;
        return false;
    });
    if (AFound)
        *AFound = found;
    // Not found: the walk went to the end.
    return found ? x : ALine.EndX;
}

void TPreviewTextView::UpdateScrollBars()
{
    // The lines that fit whole above the bottom margin (and one pixel).
    const int room = std::max(1, (viewport()->height() - 2 * kMargin - 1) / LineHeight());
    const std::size_t count = FSource->LineCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(room);
    // The vertical range is in lines, and its last value shows the last room lines; text that fits
    // gets an empty range.
    vertical->setRange(0, count > static_cast<std::size_t>(room) ? ClampToInt(count - room) : 0);
    // The pixel range is the text width plus both margins, capped at INT_MAX.
    const int width = static_cast<int>(std::min(FTextWidth + 2 * kMargin, static_cast<double>(INT_MAX)));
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
    // Clamped to the source's lines, so a point below the text lands on the last line.
    const long long line = std::clamp<long long>(static_cast<long long>(TopLine()) + row, 0,
                                                 static_cast<long long>(FSource->LineCount()) - 1);
    TPreviewTextPos pos;
    pos.Line = static_cast<std::size_t>(line);
    TLineGrid& grid = GridOf(pos.Line);
    // x is in line coordinates: the margin is taken off and the horizontal scroll added.
    const double x = APoint.x() - kMargin + horizontalScrollBar()->value();
    // Every character before the last piece that starts at or left of the point ends left of it.
    const auto after = std::upper_bound(grid.Pieces.begin(), grid.Pieces.end(), x,
                                        [](double AValue, const TLinePiece& APiece) { return AValue < APiece.X; });
    const std::size_t piece = after == grid.Pieces.begin() ? 0 : static_cast<std::size_t>(after - grid.Pieces.begin()) - 1;
    // The boundary nearest to the point.
    bool found = false;
    const auto before = [&](const TLinePiece& ANext) { return ANext.X <= x; };
    TSeek seek;
    seek.X = x;
    WalkFrom(grid, piece, seek, before, [&](const TGridCluster& ACluster) {
        if (x >= ACluster.X + ACluster.Width)
            return true;
        // A point in a cluster's left half goes before the cluster and one in its right half after
        // it. A cluster at 80 that is 8 wide takes x 83 to its Begin and x 84 to its End.
        pos.Column = static_cast<std::int32_t>(x < ACluster.X + ACluster.Width / 2 ? ACluster.Begin : ACluster.End);
        found = true;
        return false;
    });
    if (!found)
        pos.Column = static_cast<std::int32_t>(grid.Units);
    return pos;
}

QPoint TPreviewTextView::PointOf(TPreviewTextPos APos) const
{
    // The row's top in viewport pixels, negative for lines above the top line, with x rounded to a
    // whole pixel.
    const double x = ColumnX(GridOf(APos.Line), APos.Column);
    const long long row = static_cast<long long>(APos.Line) - static_cast<long long>(TopLine());
    return QPoint(kMargin - horizontalScrollBar()->value() + static_cast<int>(std::lround(x)),
                  TopMargin() + static_cast<int>(row * LineHeight()));
}

void TPreviewTextView::PaintLine(QPainter& APainter, TLineGrid& ALine, double AX, double ATop,
                                 const QRect& AClip, std::int32_t ASelBegin, std::int32_t ASelEnd,
                                 bool ABreakSelected) const
{
    // Clusters reaching into the clip (a glyph may stand out of its cells a little).
    const double left = AClip.left() - AX - 2 * FCell;
    const double right = AClip.right() + 1 - AX + 2 * FCell;
    // Every character before the last piece that starts left of the clip ends left of it.
    const auto after = std::lower_bound(ALine.Pieces.begin(), ALine.Pieces.end(), left,
                                        [](const TLinePiece& APiece, double AValue) { return APiece.X < AValue; });
    const std::size_t piece = after == ALine.Pieces.begin() ? 0 : static_cast<std::size_t>(after - ALine.Pieces.begin()) - 1;
    std::vector<TGridCluster> shown;
    const auto before = [&](const TLinePiece& ANext) { return ANext.X < left; };
    TSeek seek;
    seek.X = left;
    // Clusters are collected until one starts past right; those ending before left are passed
    // over.
    WalkFrom(ALine, piece, seek, before, [&](const TGridCluster& ACluster) {
        if (ACluster.X > right)
            return false;
        if (ACluster.X + ACluster.Width >= left)
            shown.push_back(ACluster);
        return true;
    });
    // The line's end counts where its break is selected.
    if (ABreakSelected)
        Complete(ALine);
    const double lineEnd = ALine.EndX;
    double selFrom = -1;
    double selTo = -1;
    if (ASelEnd > ASelBegin) {
        // As a walk that stops past the clip sees it: what lies beyond is at
        // the clip's edge.
        const auto placeOf = [&](std::int32_t AColumn) {
            bool found = false;
            const double place = ColumnX(ALine, AColumn, &found);
            const double reach = found ? place : ALine.LastX;
            return !ABreakSelected && reach > right ? right : place;
        };
        selFrom = placeOf(ASelBegin);
        selTo = placeOf(ASelEnd);
    }
    // The text of the clusters shown, from the first one's start.
    const qsizetype base = shown.empty() ? 0 : shown.front().Begin;
    QString AText;
    if (!shown.empty()) {
        for (std::size_t index = piece; index < ALine.Pieces.size(); ++index) {
            const TLinePiece start = ALine.Pieces[index];
            // Pieces are read in order from the first shown one until the last shown cluster's
            // end.
            if (start.Unit >= shown.back().End)
                break;
            if (start.Plain) {
                // Only the characters shown are made.
                const TLinePiece next = NextPiece(ALine, index);
                // Each byte of a plain piece is one unit, as NextPiece counts it, so units map
                // straight to bytes.
                const qsizetype from = std::max(base, start.Unit);
                const qsizetype to = std::min(shown.back().End, next.Unit);
                if (to > from) {
                    const std::string_view bytes =
                        BytesOf(ALine, start.Byte + static_cast<std::size_t>(from - start.Unit),
                                start.Byte + static_cast<std::size_t>(to - start.Unit));
                    AText += QLatin1StringView(bytes.data(), static_cast<qsizetype>(bytes.size()));
                }
                continue;
            }
            const QString& text = PieceText(ALine, index);
            // AText holds the units from base onward, so a cluster's text lies at Begin - base.
            if (start.Unit + text.size() <= base)
                continue;
            const qsizetype from = std::max<qsizetype>(0, base - start.Unit);
            AText += QStringView(text).mid(from, std::min(text.size(), shown.back().End - start.Unit) - from);
        }
    }

    // The selection as a plain-text editor marks it: the selected characters
    // out to whole pixels, and a quarter of the line's height after a line
    // whose break is selected.
    QPainterPath selection;
    selection.setFillRule(Qt::WindingFill);
    if (ASelEnd > ASelBegin && selTo > selFrom)
        selection.addRect(QRectF(AX + selFrom, ATop, selTo - selFrom, FLineHeightF).toAlignedRect());
    if (ABreakSelected)
        selection.addRect(QRectF(AX + lineEnd, ATop, FLineHeightF / 4, FLineHeightF));
    if (!selection.isEmpty()) {
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(palette().brush(QPalette::Highlight));
        APainter.drawPath(selection);
        APainter.setBrush(Qt::NoBrush);
    }

    // Runs of characters the font itself draws one cell wide are drawn
    // whole; every other character alone, centred in its cells.
    const QFontMetricsF metrics(font());
    std::vector<bool> inRun(shown.size());
    for (std::size_t k = 0; k < shown.size(); ++k)
        inRun[k] = shown[k].Cells == 1 && shown[k].End - shown[k].Begin == 1 && OnGrid(shown[k].Base, metrics);
    const double baseline = ATop + FAscent;
    const auto drawText = [&] {
        std::size_t k = 0;
        while (k < shown.size()) {
            const TGridCluster& first = shown[k];
            if (inRun[k]) {
                std::size_t end = k + 1;
                while (end < shown.size() && inRun[end])
                    ++end;
                const qsizetype length = shown[end - 1].End - first.Begin;
                APainter.drawText(QPointF(AX + first.X, baseline), AText.mid(first.Begin - base, length));
                k = end;
                continue;
            }
            // Tabs, with Cells -1, draw nothing, and zero-width clusters are drawn with no
            // advance. Other clusters are centred in their cells, so a glyph 14 wide in a 16-wide
            // pair of cells starts 1 pixel in.
            if (first.Cells >= 0) {
                const QString cluster = AText.mid(first.Begin - base, first.End - first.Begin);
                const double advance = first.Cells > 0 ? metrics.horizontalAdvance(cluster) : 0;
                APainter.drawText(QPointF(AX + first.X + (first.Width - advance) / 2, baseline), cluster);
            }
            ++k;
        }
    };
    APainter.setPen(palette().color(QPalette::Text));
    if (selection.isEmpty()) {
        drawText();
        return;
    }
    // Selected characters in the highlighted colour, the others as usual.
    QPainterPath outside;
    // The text is drawn twice, clipped outside and then inside the selection, so a glyph crossing
    // the selection's edge changes colour at that edge.
    outside.addRect(QRectF(AClip));
    outside -= selection;
    APainter.save();
    APainter.setClipPath(outside, Qt::IntersectClip);
    drawText();
    APainter.restore();
    APainter.save();
    APainter.setClipPath(selection, Qt::IntersectClip);
    APainter.setPen(palette().color(QPalette::HighlightedText));
    drawText();
    APainter.restore();
}

void TPreviewTextView::paintEvent(QPaintEvent* AEvent)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const int height = LineHeight();
    const std::size_t top = TopLine();
    const QRect clip = AEvent->rect();
    const int margin = TopMargin();
    const std::size_t count = FSource->LineCount();
    // first and last are the lines the clip's rows cover below the top margin, and last is cut at
    // the final line.
    const std::size_t first = top + static_cast<std::size_t>(std::max(0, clip.top() - margin) / height);
    const std::size_t last =
        std::min(count - 1, top + static_cast<std::size_t>(std::max(0, clip.bottom() - margin) / height));
    const double x = kMargin - horizontalScrollBar()->value();
    const auto [from, to] = std::minmax(FAnchor, FCursor);
    double widest = FTextWidth;
    // Grids used in this paint take this number, so TrimKeptLines keeps them.
    ++FPaints;
    for (std::size_t line = first; line <= last && line < count; ++line) {
        TLineGrid& grid = GridOf(line);
        std::int32_t begin = 0;
        std::int32_t end = 0;
        bool breakSelected = false;
        if (HasSelection() && line >= from.Line && line <= to.Line) {
            begin = line == from.Line ? from.Column : 0;
            // A line whose break is selected is completed, so that its units and end x are known.
            if (line != to.Line)
                Complete(grid);
            end = line == to.Line ? to.Column : static_cast<std::int32_t>(grid.Units);
            breakSelected = line != to.Line;
        }
        PaintLine(painter, grid, x, margin + static_cast<double>(line - top) * height, clip, begin, end,
                  breakSelected);
        // A painted line's RangeWidth may widen the scroll range.
        widest = std::max(widest, grid.RangeWidth);
    }
    TrimKeptLines();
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
        // The order matters: new metrics drop the kept grids, widths are then measured in the new
        // cells, and the ranges use both.
        UpdateFontMetrics();
        MeasureLines();
        UpdateScrollBars();
        viewport()->update();
    }
}

void TPreviewTextView::scrollContentsBy(int, int)
{
    // The whole viewport repaints, because lines are drawn from TopLine and the scroll value
    // rather than from moved pixels.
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
    // 120 angle units are one notch, so each notch adds or removes a point; a size that would
    // reach zero is ignored, though the event is still taken.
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
    // The keypad modifier is dropped, so keypad keys count as plain ones.
    const Qt::KeyboardModifiers modifiers = AEvent->modifiers() & ~Qt::KeypadModifier;
    QScrollBar* vertical = verticalScrollBar();
    // Space pages down and Shift+Space pages up; Home and End below jump to the first and last
    // line.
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
    // A press within the double-click interval and the drag distance of the last double click
    // selects the whole line.
    if (FDoubleClickTime.isValid() && FDoubleClickTime.elapsed() < QApplication::doubleClickInterval() &&
        (point - FDoubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        // The third click: the whole line.
        FDoubleClickTime.invalidate();
        Select({pos.Line, 0}, {pos.Line, LineUnits(pos.Line)});
        FSelecting = false;
        return;
    }
    FCursor = pos;
    // With Shift the anchor stays, so the selection extends to the point.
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
    // Only a drag that began with a left press fills the selection clipboard; a triple click
    // clears FSelecting, so its line is not put there.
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
    // The time and point open the window for a third click.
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
    // Columns count UTF-16 units, as QTextBoundaryFinder positions do.
    finder.setPosition(APos.Column);
    qsizetype start = APos.Column;
    // A column that is not at a word's start goes back to the previous boundary, at least 0; the
    // end is the next boundary or the line's end.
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
    // Scrolls one step towards the pointer on each axis it lies outside of, then moves the cursor
    // to it, so the selection keeps growing while the button is held outside.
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
    // The captions come from SprTable, and the actions call Copy and SelectAll.
    QAction* copy = menu->addAction(QString::fromStdString(SprTable[33]), this, [this] { Copy(); });
    copy->setObjectName(QStringLiteral("copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    QAction* all = menu->addAction(QString::fromStdString(SprTable[42]), this, [this] { SelectAll(); });
    all->setObjectName(QStringLiteral("select_all"));
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(FSource->LineCount() > 1 || GridOf(0).Size > 0);
    return menu;
}

void TPreviewTextView::contextMenuEvent(QContextMenuEvent* AEvent)
{
    QMenu* menu = CreateContextMenu();
    // The menu deletes itself on close, so popup returns at once and nothing else frees it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AEvent->globalPos());
}
