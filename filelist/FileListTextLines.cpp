/*
 * Represents text output as lines without copying all of it. TTextLineParts describes one line as
 * segments (held strings, views of text kept elsewhere, repeated fill cycles, and cells read from
 * FCells and rewritten on each read), with its byte size, display columns and stretches of
 * printable ASCII. TFileListTextLines gathers written text, lines in parts and whole runs of rows
 * into pieces. Text is cut into lines at its breaks when rows or parts follow it, or at Finish.
 * Row pieces only count their lines and have a maker build a line when it is asked for. Finish
 * must run before Line, LineParts and EntryOfLine; it sets the first and last lines kept, or gives
 * up all lines for FWholeText().
 */
#include "filelist/FileListTextLines.h"

#include "foundation/KelUnicode.h"
#include "output/KelOutputText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The break that text must begin with when it follows a joined row or an open line; see FlushText.
constexpr std::string_view kCRLF = "\r\n";

// Every control byte and the space count as blank, CR and LF included; bytes of 0x80 and above
// never do.
bool IsBlank(char AChar)
{
    return static_cast<unsigned char>(AChar) < 33;
}

// Whether the bytes of ALine at ABreak are one line break.
bool IsBreakAt(const TTextLineParts& ALine, const TTextLineParts::TRun& ABreak)
{
    // A run that is empty or that lies past the line's end can hold no break.
    if (ABreak.second > ALine.Size() || ABreak.second <= ABreak.first)
        return false;
    // The run's bytes are split as a text would be. One break exactly means two line starts, the
    // second at the very end, with the line before it ending at byte 0, so the break begins at the
    // run's first byte.
    std::string bytes;
    ALine.Append(ABreak.first, ABreak.second, bytes);
    std::vector<std::size_t> starts;
    FindTextLineStarts(bytes, starts);
    return starts.size() == 2 && starts[1] == bytes.size() && TextLineEndBefore(bytes, starts[1]) == 0;
}

// How many bytes at the end of AText may begin a line break that the bytes
// after it end: a CR (a CR LF), or the first one or two bytes of a line or
// paragraph separator or frame mark.
std::size_t BreakBeginningAtEnd(std::string_view AText)
{
    const std::size_t n = AText.size();
    const auto at = [AText](std::size_t AIndex) { return static_cast<unsigned char>(AText[AIndex]); };
    if (n >= 2 && ((at(n - 2) == 0xE2 && at(n - 1) == 0x80) || (at(n - 2) == 0xEF && at(n - 1) == 0xB7)))
        return 2;
    // Example: text ending in "a\r" gives 1, so the CR is carried over and tested with the next
    // part for its LF; text ending in "ab" gives 0.
    return n >= 1 && (at(n - 1) == '\r' || at(n - 1) == 0xE2 || at(n - 1) == 0xEF) ? 1 : 0;
}

// Printable ASCII, space through tilde. Bytes of 0x80 and up fail this test whether char is signed
// or not.
bool IsPlain(char AChar)
{
    return AChar >= 0x20 && AChar < 0x7F;
}

// Where the printable ASCII from AFrom on ends: eight bytes at a time, as a
// cell can be megabytes.
std::size_t PlainEnd(std::string_view AText, std::size_t AFrom)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::size_t i = AFrom;
    for (; i + 8 <= AText.size(); i += 8) {
        std::uint64_t word;
        // memcpy reads eight bytes from any address without an alignment rule.
        std::memcpy(&word, AText.data() + i, 8);
        // Some byte below 0x20, or some byte above 0x7E.
        const std::uint64_t below = (word - kOnes * 0x20) & ~word;
        // A set high bit in a lane flags a byte that may end the stretch. For example, 0x7E + 1 =
        // 0x7F leaves the high bit clear, while 0x7F + 1 = 0x80 sets it. Borrows and carries
        // between lanes can only flag bytes beside a truly flagged one, and the byte loop below
        // finds the exact end either way.
        const std::uint64_t above = (word + kOnes) | word;
        if (((below | above) & kHighs) != 0)
            break;
    }
    // Finishes byte by byte over the last fewer than eight bytes, or over the word that stopped
    // the loop.
    while (i < AText.size() && IsPlain(AText[i]))
        ++i;
    return i;
}

// True for C0 controls and DEL, and for two-byte UTF-8 C1 controls (C2 followed by 80..9F). These
// are the bytes AddCell hands to AppendControlsAsBlanks. Each step jumps past the next plain
// stretch, starting after the byte just checked.
bool HasControl(std::string_view AText)
{
    // Only the bytes that are not printable ASCII are looked at one by one.
    for (std::size_t i = PlainEnd(AText, 0); i < AText.size(); i = PlainEnd(AText, i + 1)) {
        const auto c = static_cast<unsigned char>(AText[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < AText.size() && static_cast<unsigned char>(AText[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(AText[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// Plain stretches shorter than this inside a text are not told: walking
// them costs no more than telling them. Inside a cell read where it lies
// only long ones are: the stretches told are held, a cell of megabytes is not.
constexpr std::size_t kShortestRun = 32;
constexpr std::size_t kShortestCellRun = 256;

} // namespace

// --- TTextLineParts -------------------------------------------------------------------

std::string_view TTextLineParts::TextOf(const TSegment& ASegment) const
{
    // Held is an index into FHeld. A negative one means the segment views Outside, text kept
    // elsewhere that must stay alive while the line is read.
    return ASegment.Held >= 0 ? std::string_view(FHeld[static_cast<std::size_t>(ASegment.Held)]) : ASegment.Outside;
}

void TTextLineParts::AddRun(std::size_t ABegin, std::size_t AEnd)
{
    // Empty runs are dropped. A run that starts where the last one ends extends it, so FPlain
    // stays sorted and the stretches of neighbouring segments merge. Example: [0,5) then [5,9)
    // become [0,9).
    if (AEnd <= ABegin)
        return;
    if (!FPlain.empty() && FPlain.back().second == ABegin)
        FPlain.back().second = AEnd;
    else
        FPlain.emplace_back(ABegin, AEnd);
}

// The plain stretches of AText standing at ABegin of the line; those
// shorter than AShortest are told only where they may join a neighbour's.
void TTextLineParts::Scan(std::size_t ABegin, std::string_view AText, std::size_t AShortest)
{
    std::size_t i = 0;
    while (i < AText.size()) {
        if (!IsPlain(AText[i])) {
            ++i;
            continue;
        }
        const std::size_t end = PlainEnd(AText, i);
        // With AShortest 32, a 10-byte stretch in the middle is skipped, but one at index 0 or
        // ending at AText.size() is added. ABegin turns text offsets into line offsets.
        if (end - i >= AShortest || i == 0 || end == AText.size())
            AddRun(ABegin + i, ABegin + end);
        i = end;
    }
}

// ASegment placed at the end of the line, ASize bytes of AColumns columns.
void TTextLineParts::AddSegment(TSegment ASegment, std::size_t ASize, std::size_t AColumns)
{
    // Segments are appended in order with no gaps, so Begin ascends; Append's binary search relies
    // on that.
    ASegment.Begin = FSize;
    ASegment.Size = ASize;
    ASegment.Columns = AColumns;
    const std::string_view text = TextOf(ASegment);
    // A repeated segment holds only its cycle. Its run is recorded over all ASize bytes, and only
    // when every byte of the cycle is plain.
    if (!ASegment.Repeated)
        Scan(FSize, text, kShortestRun);
    else if (std::all_of(text.begin(), text.end(), IsPlain))
        AddRun(FSize, FSize + ASize);
    FSize += ASize;
    FColumns += AColumns;
    FSegments.push_back(ASegment);
}

void TTextLineParts::Push(std::string&& AText, std::size_t AColumns)
{
    if (AText.empty())
        return;
    TSegment segment;
    segment.Held = static_cast<std::int32_t>(FHeld.size());
    // The size is taken before the move empties AText.
    const std::size_t size = AText.size();
    FHeld.push_back(std::move(AText));
    AddSegment(segment, size, AColumns);
}

void TTextLineParts::PushRepeated(std::string_view ACycle, std::size_t ASize, std::size_t AColumns)
{
    // Only the cycle is stored; ASize is the byte length it is read out to, taken modulo the cycle
    // size on reading.
    if (ASize == 0 || ACycle.empty())
        return;
    TSegment segment;
    segment.Held = static_cast<std::int32_t>(FHeld.size());
    segment.Repeated = true;
    FHeld.emplace_back(ACycle);
    AddSegment(segment, ASize, AColumns);
}

void TTextLineParts::AddText(std::string AText)
{
    // Columns are measured before the move.
    const std::size_t columns = Utf8DisplayWidth(AText);
    Push(std::move(AText), columns);
}

void TTextLineParts::AddTextView(std::string_view AText)
{
    if (AText.empty())
        return;
    TSegment segment;
    // No copy: the segment views AText, so the caller's storage must outlive every read of this
    // line.
    segment.Outside = AText;
    AddSegment(segment, AText.size(), Utf8DisplayWidth(AText));
}

void TTextLineParts::AddCell(std::string AText)
{
    // Columns are measured on the text as given; the overload below keeps that count after
    // blanking controls.
    const std::size_t columns = Utf8DisplayWidth(AText);
    AddCell(std::move(AText), columns);
}

void TTextLineParts::AddCell(std::string&& AText, std::size_t AColumns)
{
    // A blank for every control character leaves the columns as they were.
    if (HasControl(AText)) {
        std::string cleaned;
        AppendControlsAsBlanks(cleaned, AText);
        AText = std::move(cleaned);
    }
    Push(std::move(AText), AColumns);
}

// As the table's padding (RepeatedFill): the whole cycles are repeated, not made.
void TTextLineParts::AddRepeated(std::string_view AFill, std::int64_t AColumns)
{
    // RepeatedFill splits the asked columns into whole cycles of AFill and a tail string; when it
    // gives neither, nothing is added.
    TRepeatedFill fill = RepeatedFill(AFill, AColumns);
    if (fill.Cycles == 0 && fill.Tail.empty())
        return;
    // The columns asked for are counted whole, the tail's with the tail.
    const auto columns = static_cast<std::size_t>(AColumns);
    // Only a tail: it is pushed as text, given all the columns asked for.
    if (fill.Cycles == 0) {
        Push(std::move(fill.Tail), columns);
        return;
    }
    // The tail's columns are capped at those asked for, so columns - tail never wraps below zero.
    // Example: if RepeatedFill gives fill "-=" for 5 columns as 2 cycles and tail "-", this adds a
    // 4-byte repeated segment of 4 columns and a 1-column tail.
    const std::size_t tail = fill.Tail.empty() ? 0 : std::min(columns, Utf8DisplayWidth(fill.Tail));
    PushRepeated(AFill, fill.Cycles * AFill.size(), columns - tail);
    Push(std::move(fill.Tail), tail);
}

void TTextLineParts::AddPadded(std::string ACell, std::int32_t AWidth, TAlignment AAlignment, std::string_view AFill)
{
    const std::size_t columns = Utf8DisplayWidth(ACell);
    // The cell's columns, measured before any control byte is blanked, decide the padding;
    // PaddingOf splits what remains of AWidth into Before and After.
    const TPadding padding = PaddingOf(columns, AWidth, AAlignment, AFill);
    AddRepeated(AFill, padding.Before);
    AddCell(std::move(ACell), columns);
    AddRepeated(AFill, padding.After);
}

void TTextLineParts::AddCellOf(std::size_t ACell, const TTextRewrite& ARewrite)
{
    // Without FCells the cell reads as empty, and AddCellPart then adds nothing.
    const std::string_view text = FCells ? FCells->Cell(ACell) : std::string_view();
    AddCellPart(ACell, ARewrite, text, Utf8DisplayWidth(text));
}

void TTextLineParts::AddPaddedCellOf(std::size_t ACell, std::int32_t AWidth, TAlignment AAlignment,
                                     std::string_view AFill)
{
    const std::string_view text = FCells ? FCells->Cell(ACell) : std::string_view();
    const std::size_t columns = Utf8DisplayWidth(text);
    const TPadding padding = PaddingOf(columns, AWidth, AAlignment, AFill);
    AddRepeated(AFill, padding.Before);
    AddCellPart(ACell, {trControlsAsBlanks}, text, columns);
    AddRepeated(AFill, padding.After);
}

// AText, cell ACell now, of AColumns columns: walked once for what it writes
// (its size, columns and plain stretches) and where a later walk may start.
void TTextLineParts::AddCellPart(std::size_t ACell, const TTextRewrite& ARewrite, std::string_view AText,
                                 std::size_t AColumns)
{
    // An empty cell adds no segment.
    if (AText.empty())
        return;
    TCellPart part;
    part.Cell = ACell;
    part.Rewrite = ARewrite;
    part.SourceSize = AText.size();
    std::size_t size = 0;
    auto columns = static_cast<std::int64_t>(AColumns);
    // When one rewrite step covers the whole text unchanged, the cell's bytes are written as they
    // are. No marks are kept, and VisitCell takes an empty Marks list to mean the cell text can be
    // used directly.
    const TRewriteStep whole = RewriteStepAt(ARewrite, AText, 0);
    if (whole.Same && whole.End == AText.size()) {
        Scan(FSize, AText, kShortestCellRun);
        size = AText.size();
    } else {
        // Plain stretches run on over the steps (a blank or an entity written
        // joins the text around it); short ones are told at the cell's ends only.
        constexpr std::size_t kNone = std::string_view::npos;
        std::size_t open = kNone;
        const auto close = [&](std::size_t AEnd) {
            // open == FSize means the stretch starts at the cell's first output byte, so it is
            // kept however short it is.
            if (open != kNone && (AEnd - open >= kShortestCellRun || open == FSize))
                AddRun(open, AEnd);
            open = kNone;
        };
        // Marks pair a source offset with the output offset it maps to, starting at (0, 0) and
        // then about every kMarkBytes source bytes. A later read resumes from the nearest mark
        // instead of the cell's start.
        part.Marks.emplace_back(0, 0);
        for (std::size_t pos = 0, mark = kMarkBytes; pos < AText.size();) {
            if (pos >= mark) {
                part.Marks.emplace_back(pos, size);
                mark = pos + kMarkBytes;
            }
            // The step is given mark as its bound; VisitCell replays steps with a bound of pos +
            // kMarkBytes from a mark.
            const TRewriteStep step = RewriteStepAt(ARewrite, AText, pos, mark);
            // A changed step shifts the columns by the width written less the width of the source
            // bytes. columns is signed because the sum may dip below zero, and it is clamped at
            // zero when stored.
            if (!step.Same)
                columns += static_cast<std::int64_t>(Utf8DisplayWidth(step.Text)) -
                           static_cast<std::int64_t>(Utf8DisplayWidth(AText.substr(pos, step.End - pos)));
            // Plain runs are found in the written bytes and placed at FSize + size, so they sit at
            // line offsets.
            for (std::size_t i = 0; i < step.Text.size();) {
                if (!IsPlain(step.Text[i])) {
                    close(FSize + size + i);
                    ++i;
                    continue;
                }
                if (open == kNone)
                    open = FSize + size + i;
                i = PlainEnd(step.Text, i);
            }
            size += step.Text.size();
            pos = step.End;
        }
        // A stretch still open at the end touches the cell's end and is kept whatever its length.
        if (open != kNone)
            AddRun(open, FSize + size);
    }
    // A rewrite that writes no bytes adds no segment.
    if (size == 0)
        return;
    TSegment segment;
    segment.Begin = FSize;
    segment.Size = size;
    segment.Columns = static_cast<std::size_t>(std::max<std::int64_t>(0, columns));
    // A non-negative Cell marks the segment as a cell everywhere else and indexes FCellParts.
    segment.Cell = static_cast<std::int32_t>(FCellParts.size());
    FCellParts.push_back(std::move(part));
    FSegments.push_back(segment);
    FSize += size;
    FColumns += static_cast<std::size_t>(std::max<std::int64_t>(0, columns));
}

// Feeds AVisit the output bytes of a cell segment from AFrom on, as pairs of segment offset and
// bytes, and stops when AVisit returns false. The cell is read again from FCells on each call, and
// its size is compared with the size it had at layout.
template <typename TVisit>
void TTextLineParts::VisitCell(const TSegment& ASegment, std::size_t AFrom, TVisit&& AVisit) const
{
    // Spaces handed out a slice at a time to fill a cell that can no longer be read as laid out.
    static constexpr std::string_view kBlanks = "                                                                ";
    const TCellPart& part = FCellParts[static_cast<std::size_t>(ASegment.Cell)];
    const std::string_view text = FCells ? FCells->Cell(part.Cell) : std::string_view();
    std::size_t at = AFrom;
    // A cell written unchanged: the segment's bytes are the cell text's own first Size bytes.
    if (text.size() == part.SourceSize && part.Marks.empty()) {
        if (at < ASegment.Size && !AVisit(at, text.substr(at, ASegment.Size - at)))
            return;
        at = std::max(at, ASegment.Size);
    } else if (text.size() == part.SourceSize) {
        // From the last mark before AFrom, a few KiB at a time.
        const auto mark = std::prev(std::upper_bound(
            part.Marks.begin(), part.Marks.end(), AFrom,
            [](std::size_t AValue, const std::pair<std::size_t, std::size_t>& AMark) { return AValue < AMark.second; }));
        // The mark found is the last whose output offset is at or before AFrom; the (0, 0) mark
        // makes sure one exists.
        std::size_t pos = mark->first;
        std::size_t out = mark->second;
        while (pos < text.size() && out < ASegment.Size) {
            const TRewriteStep step = RewriteStepAt(part.Rewrite, text, pos, pos + kMarkBytes);
            const std::size_t end = std::min(out + step.Text.size(), ASegment.Size);
            // Steps that end before at are replayed only to advance; the first step that overlaps
            // at is sliced from at - out.
            if (end > at) {
                if (!AVisit(at, step.Text.substr(at - out, end - at)))
                    return;
                at = end;
            }
            out += step.Text.size();
            pos = step.End;
        }
    }
    // A cell that changed since it was laid out: blanks in its place.
    for (; at < ASegment.Size; at += kBlanks.size()) {
        if (!AVisit(at, kBlanks.substr(0, std::min(kBlanks.size(), ASegment.Size - at))))
            return;
    }
}

// Returns the segment offset just past the last non-blank byte in [AFrom, ATo). It returns 0 when
// there is none, or when the cell text no longer has the size it had at layout.
std::size_t TTextLineParts::CellTextEnd(const TSegment& ASegment, std::size_t AFrom, std::size_t ATo) const
{
    const TCellPart& part = FCellParts[static_cast<std::size_t>(ASegment.Cell)];
    const std::string_view text = FCells ? FCells->Cell(part.Cell) : std::string_view();
    if (text.size() != part.SourceSize)
        return 0;
    if (part.Marks.empty()) {
        // The cell text itself is scanned backwards.
        for (std::size_t i = ATo; i > AFrom; --i)
            if (!IsBlank(text[i - 1]))
                return i;
        return 0;
    }
    // The stretches between marks from the last on, each walked forward.
    for (std::size_t k = part.Marks.size(); k > 0; --k) {
        const std::size_t begin = std::max(AFrom, part.Marks[k - 1].second);
        const std::size_t end = std::min(ATo, k < part.Marks.size() ? part.Marks[k].second : ASegment.Size);
        std::size_t found = 0;
        if (begin < end) {
            // Each stretch is walked forward, keeping the last non-blank byte found and stopping
            // at end. Since stretches are searched from the last one back, the first stretch with
            // a find holds the answer.
            VisitCell(ASegment, begin, [&](std::size_t AAt, std::string_view ABytes) {
                const std::size_t count = std::min(ABytes.size(), end - AAt);
                for (std::size_t i = 0; i < count; ++i)
                    if (!IsBlank(ABytes[i]))
                        found = AAt + i + 1;
                return AAt + count < end;
            });
        }
        if (found > 0)
            return found;
    }
    return 0;
}

void TTextLineParts::Cut(std::size_t AFront, std::size_t ABack)
{
    // Only blanks are cut: a byte a column each.
    const std::size_t size = Size();
    AFront = std::min(AFront, size);
    // Example: Size 10, AFront 4 and ABack 9 cut 4 bytes at the front and 6 at the back.
    ABack = std::min(ABack, size - AFront);
    FFront += AFront;
    FBack += ABack;
    // FColumns never wraps below zero.
    FColumns -= std::min(FColumns, AFront + ABack);
}

// Bytes [AFrom, ATo) of one segment in segment offsets, whatever kind of segment it is.
std::string TTextLineParts::SegmentBytes(const TSegment& ASegment, std::size_t AFrom, std::size_t ATo) const
{
    std::string bytes;
    ATo = std::min(ATo, ASegment.Size);
    if (AFrom >= ATo)
        return bytes;
    if (ASegment.Cell >= 0) {
        VisitCell(ASegment, AFrom, [&](std::size_t AAt, std::string_view ABytes) {
            const std::size_t count = std::min(ABytes.size(), ATo - AAt);
            bytes.append(ABytes.substr(0, count));
            return AAt + count < ATo;
        });
        return bytes;
    }
    const std::string_view text = TextOf(ASegment);
    if (!ASegment.Repeated)
        return std::string(text.substr(AFrom, ATo - AFrom));
    // A repeated segment's byte at offset at is the cycle's byte at at % cycle size. Example:
    // cycle "ab", offsets 3 to 6 give "bab".
    for (std::size_t at = AFrom; at < ATo;) {
        const std::size_t offset = at % text.size();
        const std::size_t count = std::min(text.size() - offset, ATo - at);
        bytes.append(text.substr(offset, count));
        at += count;
    }
    return bytes;
}

// Narrows the line to [ABegin, AEnd) of what is visible now, which replaces both cuts.
void TTextLineParts::Keep(std::size_t ABegin, std::size_t AEnd)
{
    AEnd = std::min(AEnd, Size());
    ABegin = std::min(ABegin, AEnd);
    // Visible offsets become line offsets by adding FFront.
    const std::size_t begin = FFront + ABegin;
    const std::size_t end = FFront + AEnd;
    // Whole segments give their columns; the few cut at the ends are made.
    std::size_t columns = 0;
    for (const TSegment& segment : FSegments) {
        const std::size_t segmentEnd = segment.Begin + segment.Size;
        if (segmentEnd <= begin || segment.Begin >= end)
            continue;
        if (segment.Begin >= begin && segmentEnd <= end) {
            columns += segment.Columns;
            continue;
        }
        // A segment that is only partly kept has its kept bytes built and measured.
        columns += Utf8DisplayWidth(SegmentBytes(segment, std::max(begin, segment.Begin) - segment.Begin,
                                                 std::min(end, segmentEnd) - segment.Begin));
    }
    FBack = FSize - end;
    FFront = begin;
    FColumns = columns;
}

// Returns each line break in the visible bytes as a [start, past-end) run, in visible offsets.
std::vector<TTextLineParts::TRun> TTextLineParts::Breaks() const
{
    std::vector<TRun> breaks;
    const std::size_t end = FSize - FBack;
    std::vector<std::size_t> starts;
    // A break may start in one part and end in the next (a CR LF, a line
    // separator's bytes): the bytes at the end of a part that may begin one
    // are looked at again with the next part, as the whole text would be. A
    // fill lies between them: it holds no break and ends any begun.
    std::string carried;
    // The visible offset just past the last part looked at; carried bytes are joined only to a
    // part that begins exactly there.
    std::size_t carriedEnd = 0;
    std::string made;
    std::string joined;
    for (const TSegment& segment : FSegments) {
        const std::size_t segmentEnd = segment.Begin + segment.Size;
        if (segment.Repeated || segmentEnd <= FFront || segment.Begin >= end) {
            carried.clear();
            continue;
        }
        const std::size_t from = std::max(FFront, segment.Begin) - segment.Begin;
        const std::size_t to = std::min(end, segmentEnd) - segment.Begin;
        const std::size_t at = segment.Begin + from - FFront;
        if (carriedEnd != at)
            carried.clear();
        // A cell's bytes are built into made, which must outlive the view bytes; other parts are
        // viewed where they lie.
        std::string_view bytes = segment.Cell >= 0 ? std::string_view(made = SegmentBytes(segment, from, to))
                                                   : TextOf(segment).substr(from, to - from);
        if (!carried.empty()) {
            joined.assign(carried).append(bytes);
            bytes = joined;
        }
        FindTextLineStarts(bytes, starts);
        // base maps offsets in bytes, which start with the carried bytes, back to visible offsets.
        const std::size_t base = at - carried.size();
        for (std::size_t k = 1; k < starts.size(); ++k) {
            // One wholly in the bytes carried over was found with the part before.
            if (starts[k] <= carried.size())
                continue;
            const TRun run(base + TextLineEndBefore(bytes, starts[k]), base + starts[k]);
            // One begun there was found there cut short (a CR without its LF).
            while (!breaks.empty() && breaks.back().second > run.first)
                breaks.pop_back();
            breaks.push_back(run);
        }
        // At most two bytes are carried. Example: a part ending in CR carries it, and a next part
        // starting with LF is read as CR LF. The lone CR break found before is then popped in
        // favour of the CR LF run.
        carried.assign(bytes.substr(bytes.size() - BreakBeginningAtEnd(bytes)));
        carriedEnd = at + (to - from);
    }
    return breaks;
}

void TTextLineParts::Append(std::size_t ABegin, std::size_t AEnd, std::string& AOut) const
{
    // Writes visible bytes [ABegin, AEnd) to AOut; an ABegin past AEnd is taken as AEnd.
    const std::size_t end = FFront + std::min(AEnd, Size());
    const std::size_t begin = FFront + std::min(ABegin, AEnd);
    if (begin >= end)
        return;
    AOut.reserve(AOut.size() + (end - begin));
    // The segment holding begin is the one before the first segment that starts after it. Segments
    // start at 0 with no gaps and none is empty, so one exists whenever begin is inside the line.
    auto segment = std::upper_bound(FSegments.begin(), FSegments.end(), begin,
                                    [](std::size_t AValue, const TSegment& ASegment) { return AValue < ASegment.Begin; });
    for (--segment; segment != FSegments.end() && segment->Begin < end; ++segment) {
        const std::size_t from = std::max(begin, segment->Begin) - segment->Begin;
        const std::size_t to = std::min(end, segment->Begin + segment->Size) - segment->Begin;
        if (segment->Cell >= 0) {
            VisitCell(*segment, from, [&](std::size_t AAt, std::string_view ABytes) {
                const std::size_t count = std::min(ABytes.size(), to - AAt);
                AOut.append(ABytes.substr(0, count));
                return AAt + count < to;
            });
            continue;
        }
        const std::string_view text = TextOf(*segment);
        if (!segment->Repeated) {
            AOut.append(text.substr(from, to - from));
            continue;
        }
        // A one-byte cycle, such as a space fill, is written in one append.
        if (text.size() == 1) {
            AOut.append(to - from, text[0]);
            continue;
        }
        std::size_t at = from;
        while (at < to) {
            const std::size_t offset = at % text.size();
            const std::size_t count = std::min(text.size() - offset, to - at);
            AOut.append(text.substr(offset, count));
            at += count;
        }
    }
}

std::string TTextLineParts::Text() const
{
    std::string text;
    Append(0, Size(), text);
    return text;
}

// The plain runs clipped to the visible bytes and shifted to visible offsets.
std::vector<TTextLineParts::TRun> TTextLineParts::PlainRuns() const
{
    std::vector<TRun> runs;
    const std::size_t end = FSize - FBack;
    for (const auto& [begin, stop] : FPlain) {
        const std::size_t from = std::max(begin, FFront);
        const std::size_t to = std::min(stop, end);
        if (from < to)
            runs.emplace_back(from - FFront, to - FFront);
    }
    return runs;
}

// Returns the count of blank bytes the visible text starts with, or Size() when all of them are
// blank.
std::size_t TTextLineParts::LeadingBlanks() const
{
    const std::size_t end = FSize - FBack;
    for (const TSegment& segment : FSegments) {
        if (segment.Begin + segment.Size <= FFront)
            continue;
        if (segment.Begin >= end)
            break;
        const std::size_t from = std::max(FFront, segment.Begin) - segment.Begin;
        const std::size_t to = std::min(end, segment.Begin + segment.Size) - segment.Begin;
        if (segment.Cell >= 0) {
            // found stays at to when every visited byte is blank.
            std::size_t found = to;
            VisitCell(segment, from, [&](std::size_t AAt, std::string_view ABytes) {
                const std::size_t count = std::min(ABytes.size(), to - AAt);
                for (std::size_t i = 0; i < count; ++i) {
                    if (!IsBlank(ABytes[i])) {
                        found = AAt + i;
                        return false;
                    }
                }
                return AAt + count < to;
            });
            if (found < to)
                return segment.Begin + found - FFront;
            continue;
        }
        const std::string_view text = TextOf(segment);
        if (!segment.Repeated) {
            for (std::size_t i = from; i < to; ++i)
                if (!IsBlank(text[i]))
                    return segment.Begin + i - FFront;
            continue;
        }
        // The first byte of the cycle that is no blank, from its place on.
        for (std::size_t i = from; i < to && i < from + text.size(); ++i)
            if (!IsBlank(text[i % text.size()]))
                return segment.Begin + i - FFront;
    }
    return Size();
}

// Returns the count of blank bytes the visible text ends with, or Size() when all of them are
// blank. Segments are looked at from the last one back.
std::size_t TTextLineParts::TrailingBlanks() const
{
    const std::size_t end = FSize - FBack;
    for (auto segment = FSegments.rbegin(); segment != FSegments.rend(); ++segment) {
        if (segment->Begin >= end)
            continue;
        if (segment->Begin + segment->Size <= FFront)
            break;
        const std::size_t from = std::max(FFront, segment->Begin) - segment->Begin;
        const std::size_t to = std::min(end, segment->Begin + segment->Size) - segment->Begin;
        if (segment->Cell >= 0) {
            if (const std::size_t found = CellTextEnd(*segment, from, to); found > 0)
                return end - (segment->Begin + found);
            continue;
        }
        const std::string_view text = TextOf(*segment);
        // A repeated segment's end is tested over one cycle at most, since further back the same
        // bytes recur. For other text the limit equals to, and the loop stops only at from.
        const std::size_t cycle = segment->Repeated ? text.size() : to;
        for (std::size_t i = to; i > from && to - i < cycle; --i)
            if (!IsBlank(text[(i - 1) % text.size()]))
                return end - (segment->Begin + i);
    }
    return Size();
}

// An estimate of the heap memory kept, from vector and string capacities; cell texts read through
// FCells are not counted.
std::size_t TTextLineParts::HeldBytes() const
{
    std::size_t bytes = FSegments.capacity() * sizeof(TSegment) + FPlain.capacity() * sizeof(TRun);
    for (const std::string& text : FHeld)
        bytes += text.capacity();
    bytes += FCellParts.capacity() * sizeof(TCellPart);
    for (const TCellPart& part : FCellParts)
        bytes += part.Marks.capacity() * sizeof(part.Marks[0]);
    return bytes;
}

// --- TFileListTextLines -------------------------------------------------------------

void TFileListTextLines::AddText(std::string&& AText)
{
    // The first text after a flush is taken by move. Later texts are appended, and the bytes
    // copied that way are counted in FCopiedBytes.
    if (FPending.empty()) {
        FPending = std::move(AText);
        return;
    }
    FCopiedBytes += AText.size();
    FPending += AText;
}

void TFileListTextLines::AddLine(TTextLine ALine)
{
    // A line joins the last piece unless that piece holds rows; in that case a new text piece
    // starts at the current line total.
    if (FPieces.empty() || FPieces.back().Rows) {
        TPiece piece;
        piece.FirstLine = FTotalLines;
        FPieces.push_back(std::move(piece));
    }
    TPiece& piece = FPieces.back();
    piece.Lines.push_back(ALine);
    ++piece.LineCount;
    ++FTotalLines;
    // FColumns keeps the columns of the widest line seen.
    if (ALine.Parts >= 0) {
        FColumns = std::max(FColumns, FParts[static_cast<std::size_t>(ALine.Parts)]->Columns());
    } else if (ALine.Size > 0) {
        const std::string_view text = std::string_view(FBlocks[ALine.Block]).substr(ALine.Begin, ALine.Size);
        FColumns = std::max(FColumns, Utf8DisplayWidth(text));
    }
}

void TFileListTextLines::AddLineParts(std::shared_ptr<const TTextLineParts> ALine, bool ATerminated)
{
    if (FGivenUp)
        return;
    // Pending text is cut into lines first, so this line follows them. FlushText may give up,
    // which is why FGivenUp is checked again. ATerminated tells whether the text after this line
    // starts on a new line.
    FlushText(true);
    if (FGivenUp)
        return;
    TTextLine line;
    line.Parts = static_cast<std::int32_t>(FParts.size());
    FParts.push_back(std::move(ALine));
    AddLine(line);
    FAtLineStart = ATerminated;
}

// The text written since the last rows becomes lines. Rows start a line of
// their own; a joined row's open line is ended by the CR LF the text starts with.
void TFileListTextLines::FlushText(bool ABeforeRows)
{
    // The lines keep the text they were cut from.
    const std::size_t block = FBlocks.size();
    // The pending text becomes a new block. Lines hold the block index, offset and size, not the
    // bytes.
    FBlocks.push_back(std::move(FPending));
    FPending.clear();
    const std::string_view whole = FBlocks.back();
    std::string_view text = whole;
    // offset keeps a line's place in the whole block even after the leading CR LF is removed from
    // text.
    const auto lineOf = [&](std::size_t ABegin, std::size_t AEnd) {
        const auto offset = static_cast<std::size_t>(text.data() - whole.data());
        return TTextLine{block, offset + ABegin, AEnd - ABegin};
    };
    // After a joined row or an open line, the text must begin with CR LF; otherwise the lines
    // cannot be kept apart and all of them are given up.
    if (!FAtLineStart && !text.empty()) {
        if (text.substr(0, kCRLF.size()) != kCRLF)
            FGivenUp = true;
        text.remove_prefix(std::min(text.size(), kCRLF.size()));
        FAtLineStart = true;
    }
    if (!text.empty()) {
        std::vector<std::size_t> starts;
        FindTextLineStarts(text, starts);
        // Each start but the last opens a line that ends before the break leading to the next
        // start.
        for (std::size_t i = 0; i + 1 < starts.size(); ++i)
            AddLine(lineOf(starts[i], TextLineEndBefore(text, starts[i + 1])));
        // Text that ends without a break leaves its last line open. Rows or a parts line may not
        // follow it, so a flush before rows gives up.
        if (starts.back() < text.size()) {
            // Rows never go on in a line of text.
            if (ABeforeRows)
                FGivenUp = true;
            AddLine(lineOf(starts.back(), text.size()));
            FAtLineStart = false;
        } else {
            FAtLineStart = true;
        }
    } else if (ABeforeRows && !FAtLineStart) {
        FGivenUp = true;
    }
}

void TFileListTextLines::AddRowParts(TIntArray AEntries, bool AAll, std::size_t ACount, TRowPartsMaker AMaker,
                                     bool AJoined, std::size_t ALinesPerRow, std::size_t AColumns,
                                     TBrokenRows ABroken)
{
    // With AAll, the rows are entries 0 to ACount - 1; otherwise they are the entries AEntries
    // lists. No line is made here, and AMaker makes line k of a row's entry when it is asked for.
    const std::size_t count = AAll ? ACount : AEntries.size();
    if (count == 0 || FGivenUp)
        return;
    FlushText(true);
    TPiece piece;
    piece.FirstLine = FTotalLines;
    piece.Rows = true;
    piece.AllEntries = AAll;
    piece.EntryCount = count;
    if (!AAll)
        piece.Entries = std::move(AEntries);
    piece.Maker = FPartsMakers.size();
    FPartsMakers.push_back(std::move(AMaker));
    // At least 1, so RowLineOf never divides by zero.
    piece.LinesPerRow = std::max<std::size_t>(1, ALinesPerRow);
    piece.LineCount = count * piece.LinesPerRow;
    std::size_t extra = 0;
    for (TBrokenRow& row : ABroken) {
        if (row.Row >= count || row.Extra == 0 || (!piece.Broken.empty() && row.Row <= piece.Broken.back().Row))
            continue;
        piece.Broken.push_back(
            {row.Row, row.Extra, row.Row * piece.LinesPerRow + extra, std::move(row.Breaks), row.Stamp});
        extra += row.Extra;
    }
    piece.LineCount += extra;
    // A joined piece leaves its last line open, and the next text must start with CR LF.
    piece.Terminated = !AJoined;
    FTotalLines += piece.LineCount;
    FPieces.push_back(std::move(piece));
    FColumns = std::max(FColumns, AColumns);
    FAtLineStart = !AJoined;
}

void TFileListTextLines::Finish(bool ATrimBlanks)
{
    // The text left becomes lines.
    if (!FGivenUp)
        FlushText(false);
    // Text that ended with a break is followed by an empty last line.
    if (!FGivenUp && FAtLineStart)
        AddLine({});
    // Given up: all pieces and kept text are dropped, and FWhole is set from FWholeText(); Line
    // and LineParts then give nothing.
    if (FGivenUp) {
        FPieces.clear();
        FPartsMakers.clear();
        FParts.clear();
        FBlocks.clear();
        FIsWhole = true;
        FWhole = FWholeText();
        return;
    }
    FFirstLine = 0;
    FLastLine = FTotalLines - 1;
    if (!ATrimBlanks)
        return;
    // Lines of blanks at the ends go with their breaks (CR and LF are blanks
    // too); the first and the last line left lose their blanks at the edge.
    // Another break is no blank: the trim stops at it, and the line of blanks
    // beside it stays, empty. Padded rows are looked at in parts: their
    // blanks are not written.
    while (FFirstLine <= FLastLine) {
        // blankBreak stays true where RawLineParts finds no following break to look at.
        bool blankBreak = true;
        const TTextLineParts line = RawLineParts(FFirstLine, &blankBreak);
        const std::size_t blanks = line.LeadingBlanks();
        // The first line is kept when it holds a non-blank byte, or when lines follow and its
        // break is neither CR nor LF; the line then loses its leading blanks.
        if (blanks < line.Size() || (!blankBreak && FFirstLine < FLastLine)) {
            FCutFront = blanks;
            break;
        }
        ++FFirstLine;
    }
    // Every line is blank, so nothing is left.
    if (FFirstLine > FLastLine) {
        FIsWhole = true;
        FWhole.clear();
        return;
    }
    // A trailing blank line is dropped only when the line before it ends at a CR or LF break,
    // which is blank too.
    while (FLastLine > FFirstLine) {
        const TTextLineParts line = RawLineParts(FLastLine);
        if (line.LeadingBlanks() < line.Size())
            break;
        bool blankBreak = true;
        RawLineParts(FLastLine - 1, &blankBreak);
        if (!blankBreak)
            break;
        --FLastLine;
    }
    // Counted on the untrimmed last line.
    FCutBack = RawLineParts(FLastLine).TrailingBlanks();
}

const TFileListTextLines::TPiece& TFileListTextLines::PieceOf(std::size_t ALine) const
{
    // The piece holding ALine is the one before the first piece that starts after it. Pieces are
    // in FirstLine order, and ALine must be below FTotalLines.
    return *std::prev(std::upper_bound(FPieces.begin(), FPieces.end(), ALine,
                                       [](std::size_t ALineIndex, const TPiece& APiece) {
                                           return ALineIndex < APiece.FirstLine;
                                       }));
}

// Maps a line offset within a row piece to its row, the line within that row, and the broken row
// it falls in, if any.
TFileListTextLines::TRowLine TFileListTextLines::RowLineOf(const TPiece& APiece, std::size_t AOffset)
{
    const std::size_t perRow = APiece.LinesPerRow;
    // The last broken row that starts at or before the line; the rows
    // after it are as many lines as their maker's.
    const auto after = std::upper_bound(APiece.Broken.begin(), APiece.Broken.end(), AOffset,
                                        [](std::size_t AValue, const TPieceBrokenRow& ARow) {
                                            return AValue < ARow.FirstLine;
                                        });
    // Before any broken row, every row is LinesPerRow lines.
    if (after == APiece.Broken.begin())
        return {AOffset / perRow, AOffset % perRow, nullptr};
    const TPieceBrokenRow& broken = *std::prev(after);
    const std::size_t end = broken.FirstLine + perRow + broken.Extra;
    if (AOffset < end)
        return {broken.Row, AOffset - broken.FirstLine, &broken};
    return {broken.Row + 1 + (AOffset - end) / perRow, (AOffset - end) % perRow, nullptr};
}

std::int32_t TFileListTextLines::EntryOfRow(const TPiece& APiece, std::size_t ARow) const
{
    // With AllEntries, the row number is the entry.
    return static_cast<std::int32_t>(APiece.AllEntries ? ARow : static_cast<std::size_t>(APiece.Entries[ARow]));
}

// Builds line ALine as parts, before any trimming. When ABreakIsBlank is given, it is set to
// whether the break after the line starts with CR or LF, and left alone where no break follows.
TTextLineParts TFileListTextLines::RawLineParts(std::size_t ALine, bool* ABreakIsBlank) const
{
    const TPiece& piece = PieceOf(ALine);
    const std::size_t offset = ALine - piece.FirstLine;
    TTextLineParts parts;
    if (!piece.Rows) {
        const TTextLine& line = piece.Lines[offset];
        if (line.Parts >= 0)
            return *FParts[static_cast<std::size_t>(line.Parts)];
        const std::string& block = FBlocks[line.Block];
        // A line cut from a text ends at its break, or where rows or a line
        // in parts follow after CR LF.
        if (ABreakIsBlank && line.Begin + line.Size < block.size())
            *ABreakIsBlank = block[line.Begin + line.Size] == '\r' || block[line.Begin + line.Size] == '\n';
        if (line.Size > 0)
            parts.AddTextView(std::string_view(block).substr(line.Begin, line.Size));
        return parts;
    }
    const TRowLine at = RowLineOf(piece, offset);
    const std::int32_t entry = EntryOfRow(piece, at.Row);
    const TRowPartsMaker& maker = FPartsMakers[piece.Maker];
    if (!at.Broken) {
        maker(entry, at.Line, parts);
        return parts;
    }
    // The maker's lines of the row, each cut at the breaks its cells hold.
    const auto& laidOut = at.Broken->Breaks;
    std::size_t line = at.Line;
    for (std::size_t k = 0; k < piece.LinesPerRow; ++k) {
        static const std::vector<TTextLineParts::TRun> kNone;
        const std::vector<TTextLineParts::TRun>& kept = k < laidOut.size() ? laidOut[k] : kNone;
        if (line > kept.size()) {
            line -= kept.size() + 1;
            continue;
        }
        TTextLineParts made;
        maker(entry, k, made);
        // A row whose values changed since (handed over) is cut where it
        // breaks now.
        const bool same = (!FEntryStamp || FEntryStamp(entry) == at.Broken->Stamp) &&
                          (line == 0 || IsBreakAt(made, kept[line - 1])) &&
                          (line == kept.size() || IsBreakAt(made, kept[line]));
        // The laid-out breaks are reused only when the entry's stamp is unchanged (or no stamp
        // function is set) and the made bytes still break where they did around this line;
        // otherwise made's breaks are found anew.
        const std::vector<TTextLineParts::TRun> found = same ? std::vector<TTextLineParts::TRun>() : made.Breaks();
        const std::vector<TTextLineParts::TRun>& breaks = same ? kept : found;
        // Fewer breaks now: the lines the row no longer fills are empty.
        if (line > breaks.size())
            return parts;
        // The line runs from the end of the break before it to the start of the break after it;
        // the last line runs to the end of made.
        const std::size_t begin = line == 0 ? 0 : breaks[line - 1].second;
        const std::size_t end = line < breaks.size() ? breaks[line].first : made.Size();
        // The first byte of the break after the line tells whether that break is blank.
        if (ABreakIsBlank && line < breaks.size()) {
            std::string first;
            made.Append(end, end + 1, first);
            *ABreakIsBlank = first == "\r" || first == "\n";
        }
        made.Keep(begin, end);
        return made;
    }
    // Reached when at.Line counts past every maker line's breaks, which gives an empty line.
    return parts;
}

std::string TFileListTextLines::RawLine(std::size_t ALine) const
{
    const TPiece& piece = PieceOf(ALine);
    const std::size_t offset = ALine - piece.FirstLine;
    // A text line is copied straight from its block; every other line is built as parts.
    if (piece.Rows || piece.Lines[offset].Parts >= 0)
        return RawLineParts(ALine).Text();
    const TTextLine& line = piece.Lines[offset];
    return line.Size == 0 ? std::string() : FBlocks[line.Block].substr(line.Begin, line.Size);
}

std::string TFileListTextLines::Line(std::size_t AIndex) const
{
    // AIndex counts from the first kept line. The front cut applies to the first line and the back
    // cut to the last; both cuts were counted on the untrimmed line, and both may hit the same
    // line.
    const std::size_t raw = FFirstLine + AIndex;
    if (FIsWhole || raw > FLastLine)
        return std::string();
    std::string line = RawLine(raw);
    if (raw == FLastLine)
        line.resize(line.size() - std::min(line.size(), FCutBack));
    if (raw == FFirstLine)
        line.erase(0, std::min(line.size(), FCutFront));
    return line;
}

TTextLineParts TFileListTextLines::LineParts(std::size_t AIndex) const
{
    const std::size_t raw = FFirstLine + AIndex;
    if (FIsWhole || raw > FLastLine)
        return {};
    TTextLineParts line = RawLineParts(raw);
    // Cut moves the line's own cuts by the same counts, without rebuilding its bytes.
    line.Cut(raw == FFirstLine ? FCutFront : 0, raw == FLastLine ? FCutBack : 0);
    return line;
}

std::int32_t TFileListTextLines::EntryOfLine(std::size_t AIndex) const
{
    const std::size_t raw = FFirstLine + AIndex;
    // Returns -1 for lines past the kept ones and for lines not made by rows.
    if (FIsWhole || raw > FLastLine)
        return -1;
    const TPiece& piece = PieceOf(raw);
    if (!piece.Rows)
        return -1;
    return EntryOfRow(piece, RowLineOf(piece, raw - piece.FirstLine).Row);
}
