// TFileListTextLines: the list's output text (TXT, CSV, HTML or DIF) as lines
// that are made when they are read, for the preview of a long list. The
// writers lay the text out once: the texts around the rows (title, caption
// rows, rule lines, group headings, summaries) are kept, the entries' rows are
// only referred to and made, from the kept column widths, when a line is
// asked for. Made by TFileListViewCore::ExportToTextLines; GUI thread. It
// reads the list when lines are asked for, so it must not outlive the list;
// a list changed since gives lines of its current entries (never an entry
// out of range). The rows of every format and the text table's caption rows
// and rule lines are told in parts (TTextLineParts): a part of such a line is
// made without the rest and its cells are read where the list holds them, so
// a line of cells or padding of megabytes costs what is read of it.
#pragma once

#include "foundation/KelBasic.h"
#include "output/KelOutputText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The cells of a row that a line reads where they lie, in a list that may
// change while the line is kept (a record moved, a value handed over): a
// cell is looked up again whenever the line reads it, never held.
class TTextLineCells {
public:
    virtual ~TTextLineCells() = default;
    // Cell AIndex as it is now; its bytes last until the next call.
    virtual std::string_view Cell(std::size_t AIndex) const = 0;
};

// A line of a text output told in parts: texts (cells, captions, the column
// separator, markup) and fills repeated over a number of columns, as the
// text table pads. Its bytes between two places are made without the rest;
// its stretches of printable ASCII and its width are known without making
// it. A cell of the line's cells is read where it lies and written as its
// format writes it (TTextRewrite) only as far as it is read: a line of a
// cell of megabytes copies what is read of it. Not shared between threads.
class TTextLineParts {
public:
    using TRun = std::pair<std::size_t, std::size_t>;

    // AText as it is.
    void AddText(std::string AText);
    // Bytes held elsewhere for as long as the parts are read.
    void AddTextView(std::string_view AText);
    // A cell: each control character as one blank, as the table writes it.
    void AddCell(std::string AText);
    // AColumns columns of AFill repeated from its first character, as the
    // table pads (a wide character that would pass the end is left out and
    // blanks fill the rest).
    void AddRepeated(std::string_view AFill, std::int64_t AColumns);
    // ACell padded to AWidth columns with AFill, as the table pads a cell.
    void AddPadded(std::string ACell, std::int32_t AWidth, TAlignment AAlignment, std::string_view AFill);
    // The cells the line reads (kept with it); set before a cell is added.
    void SetCells(std::shared_ptr<const TTextLineCells> ACells) { FCells = std::move(ACells); }
    // Cell ACell of the line's cells as ARewrite writes it.
    void AddCellOf(std::size_t ACell, const TTextRewrite& ARewrite);
    // Cell ACell padded as AddPadded pads, its controls as blanks.
    void AddPaddedCellOf(std::size_t ACell, std::int32_t AWidth, TAlignment AAlignment, std::string_view AFill);
    // The first AFront and the last ABack bytes are no part of the line.
    void Cut(std::size_t AFront, std::size_t ABack);
    // Only bytes ABegin to AEnd stay the line, its columns those of these bytes.
    void Keep(std::size_t ABegin, std::size_t AEnd);
    // The line breaks inside its texts and cells as they are written (a
    // fill holds none), as [begin, end) places of the line, in order, found
    // as in the whole text (a CR ending one part and an LF starting the next
    // are one break): a row whose cell breaks its line is several lines of
    // the text.
    std::vector<TRun> Breaks() const;

    std::size_t Size() const { return FSize - FFront - FBack; }
    // Display columns (Utf8DisplayWidth) of the line (a rewritten cell's as
    // RewrittenWidth counts them).
    std::size_t Columns() const { return FColumns; }
    // Bytes ABegin to AEnd (clamped to the line) appended to AOut.
    void Append(std::size_t ABegin, std::size_t AEnd, std::string& AOut) const;
    std::string Text() const;
    // Stretches [begin, end) of printable ASCII only (a byte a character a
    // cell), in order; short ones inside a text may be left out.
    std::vector<TRun> PlainRuns() const;
    // Blanks (bytes below 33) at the line's start and at its end.
    std::size_t LeadingBlanks() const;
    std::size_t TrailingBlanks() const;
    // Bytes held by the parts themselves (texts held elsewhere and the
    // cells' texts not counted).
    std::size_t HeldBytes() const;

private:
    struct TSegment {
        // Where it starts in the uncut line, and its bytes.
        std::size_t Begin = 0;
        std::size_t Size = 0;
        // The text: one held here (index), a cell (index of FCellParts), else
        // one held elsewhere.
        std::int32_t Held = -1;
        std::int32_t Cell = -1;
        std::string_view Outside;
        // The text repeated to Size bytes.
        bool Repeated = false;
        // Its share of the line's columns.
        std::size_t Columns = 0;
    };
    // A cell as a segment writes it.
    struct TCellPart {
        std::size_t Cell = 0;
        TTextRewrite Rewrite;
        // The cell's bytes when it was laid out: a cell of another size now
        // (the list changed and the line is not made again yet) is shown as
        // blanks, never read past its end.
        std::size_t SourceSize = 0;
        // Where a walk of the rewritten cell stood every kMarkBytes or so, the
        // first at its start: (byte of the cell, byte written). None when the
        // cell is written as it is.
        std::vector<std::pair<std::size_t, std::size_t>> Marks;
    };
    static constexpr std::size_t kMarkBytes = 4096;
    std::string_view TextOf(const TSegment& ASegment) const;
    void AddCell(std::string&& AText, std::size_t AColumns);
    void AddCellPart(std::size_t ACell, const TTextRewrite& ARewrite, std::string_view AText, std::size_t AColumns);
    void AddSegment(TSegment ASegment, std::size_t ASize, std::size_t AColumns);
    void Push(std::string&& AText, std::size_t AColumns);
    void PushRepeated(std::string_view ACycle, std::size_t ASize, std::size_t AColumns);
    // The bytes segment ASegment writes from AFrom to ATo (of the segment).
    std::string SegmentBytes(const TSegment& ASegment, std::size_t AFrom, std::size_t ATo) const;
    void Scan(std::size_t ABegin, std::string_view AText, std::size_t AShortest);
    void AddRun(std::size_t ABegin, std::size_t AEnd);
    // Calls AVisit(place in the segment, bytes) for the bytes cell segment
    // ASegment writes from AFrom on, in order, while it returns true.
    template <typename TVisit>
    void VisitCell(const TSegment& ASegment, std::size_t AFrom, TVisit&& AVisit) const;
    // The place after the last byte above 32 among bytes AFrom to ATo of
    // a cell segment, else 0.
    std::size_t CellTextEnd(const TSegment& ASegment, std::size_t AFrom, std::size_t ATo) const;

    std::vector<TSegment> FSegments;
    std::vector<std::string> FHeld;
    std::shared_ptr<const TTextLineCells> FCells;
    std::vector<TCellPart> FCellParts;
    std::vector<TRun> FPlain;
    std::size_t FSize = 0;
    std::size_t FColumns = 0;
    std::size_t FFront = 0;
    std::size_t FBack = 0;
};

class TFileListTextLines {
public:
    // Tells line ALine of an entry's row in parts (without its break).
    using TRowPartsMaker = std::function<void(std::int32_t AEntry, std::size_t ALine, TTextLineParts& AOut)>;
    // Gives the whole text as the writer makes it at once.
    using TWholeText = std::function<std::string()>;
    // A row whose cells break its lines: its place among the rows laid out
    // together and the lines the breaks add to its maker's.
    struct TBrokenRow {
        std::size_t Row = 0;
        std::size_t Extra = 0;
        // Where each of the maker's lines breaks (TTextLineParts::Breaks),
        // found when the row was laid out with its entry's values of stamp
        // Stamp: a line is cut there while the stamp is the same and the
        // bytes there still break it, else where the row breaks now.
        std::vector<std::vector<TTextLineParts::TRun>> Breaks;
        std::uint64_t Stamp = 0;
    };
    using TBrokenRows = std::vector<TBrokenRow>;

    // Gives the stamp of an entry's values (TFileListViewCore::EntryValuesStamp).
    using TEntryStamp = std::function<std::uint64_t(std::int32_t AEntry)>;

    explicit TFileListTextLines(TWholeText AWholeText, TEntryStamp AEntryStamp = {})
        : FWholeText(std::move(AWholeText)), FEntryStamp(std::move(AEntryStamp))
    {
    }

    // --- Laid out by the writers, in text order --------------------------------
    // Text written around the rows: taken over, not copied, where it comes
    // whole (a caption row as wide as a cell of megabytes).
    void AddText(std::string&& AText);
    // The rows of AEntries (of entries 0 to ACount - 1 when AAll), each line
    // told in parts by AMaker when it is read. Every row is ALinesPerRow
    // lines; AJoined: a CR LF goes between rows and none after the last, else
    // every row ends with its own CR LF. AColumns: the widest line of a row,
    // in display columns, or more. ABroken (by row, ascending): the rows
    // whose cells break a line, each the more lines; such a line is the part
    // of its maker's line between two breaks.
    void AddRowParts(TIntArray AEntries, bool AAll, std::size_t ACount, TRowPartsMaker AMaker, bool AJoined,
                     std::size_t ALinesPerRow, std::size_t AColumns, TBrokenRows ABroken = {});
    // A line told in parts (a caption row, a rule); with ATerminated its
    // break is written with it, else the text after it starts with CR LF.
    void AddLineParts(std::shared_ptr<const TTextLineParts> ALine, bool ATerminated);
    // The layout cannot give the writer's lines (a row breaks a line of its
    // own): the text is made whole instead.
    void GiveUp() { FGivenUp = true; }
    // Ends the layout; with ATrimBlanks the text loses every character below
    // 33 at its start and its end, as the grouped TXT table does.
    void Finish(bool ATrimBlanks);

    // --- Read -------------------------------------------------------------------
    // True when the text had to be made whole: WholeText() holds it, the
    // line functions are not used.
    bool IsWhole() const { return FIsWhole; }
    std::string& WholeText() { return FWhole; }

    // At least 1.
    std::size_t LineCount() const { return FLastLine - FFirstLine + 1; }
    // Line AIndex without its break.
    std::string Line(std::size_t AIndex) const;
    // Line AIndex told in parts: rows and rules of the text table are made
    // only as far as they are read, other lines are held or made whole.
    TTextLineParts LineParts(std::size_t AIndex) const;
    // The entry whose row line AIndex belongs to, else -1.
    std::int32_t EntryOfLine(std::size_t AIndex) const;
    // The widest line in display columns, or more (rows count their maker's bound).
    std::size_t Columns() const { return FColumns; }
    // The whole text, made now (copying all of it).
    std::string MakeWholeText() const { return FWholeText(); }
    // Bytes of the text around the rows copied on their way in.
    std::size_t CopiedBytes() const { return FCopiedBytes; }

private:
    // A line of text around the rows: bytes of one of the kept texts, or a
    // line told in parts (Parts >= 0).
    struct TTextLine {
        std::size_t Block = 0;
        std::size_t Begin = 0;
        std::size_t Size = 0;
        std::int32_t Parts = -1;
    };
    // A broken row of a piece: its row, the lines it adds and the first of
    // its lines among the piece's.
    struct TPieceBrokenRow {
        std::size_t Row = 0;
        std::size_t Extra = 0;
        std::size_t FirstLine = 0;
        std::vector<std::vector<TTextLineParts::TRun>> Breaks;
        std::uint64_t Stamp = 0;
    };
    // A line of a piece's rows: its row, which of the row's lines, and the
    // lines the row adds to its maker's.
    struct TRowLine {
        std::size_t Row = 0;
        std::size_t Line = 0;
        // The row's place among the piece's broken rows, else none.
        const TPieceBrokenRow* Broken = nullptr;
    };
    struct TPiece {
        std::size_t FirstLine = 0;
        std::size_t LineCount = 0;
        // Lines of text around the rows.
        std::vector<TTextLine> Lines;
        // Rows: entries (AAll: the first EntryCount), told in parts by
        // FPartsMakers[Maker], and their lines.
        bool Rows = false;
        bool AllEntries = false;
        std::size_t EntryCount = 0;
        TIntArray Entries;
        std::size_t Maker = 0;
        bool Terminated = true;
        std::size_t LinesPerRow = 1;
        std::vector<TPieceBrokenRow> Broken;
    };

    void FlushText(bool ABeforeRows);
    void AddLine(TTextLine ALine);
    const TPiece& PieceOf(std::size_t ALine) const;
    static TRowLine RowLineOf(const TPiece& APiece, std::size_t AOffset);
    std::int32_t EntryOfRow(const TPiece& APiece, std::size_t ARow) const;
    std::string RawLine(std::size_t ALine) const;
    // ABreakIsBlank: whether the break after the line is CR, LF or CR LF
    // (bytes a trim takes along), not another.
    TTextLineParts RawLineParts(std::size_t ALine, bool* ABreakIsBlank = nullptr) const;

    TWholeText FWholeText;
    TEntryStamp FEntryStamp;
    std::string FPending;
    // The texts around the rows as they were handed over, the lines' bytes.
    std::vector<std::string> FBlocks;
    std::size_t FCopiedBytes = 0;
    std::vector<TPiece> FPieces;
    std::vector<TRowPartsMaker> FPartsMakers;
    std::vector<std::shared_ptr<const TTextLineParts>> FParts;
    std::size_t FTotalLines = 0;
    // Whether the text so far ends at the start of a line (a joined row's
    // last line stays open for the CR LF after it).
    bool FAtLineStart = true;
    bool FGivenUp = false;
    bool FIsWhole = false;
    std::string FWhole;
    // The lines shown: FFirstLine to FLastLine of the laid-out lines, the
    // first and the last cut by so many bytes (the trimmed blanks).
    std::size_t FFirstLine = 0;
    std::size_t FLastLine = 0;
    std::size_t FCutFront = 0;
    std::size_t FCutBack = 0;
    std::size_t FColumns = 0;
};
