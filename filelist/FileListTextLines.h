// TFileListTextLines: the list's output text (TXT, CSV, HTML or DIF) as lines
// that are made when they are read, for the preview of a long list. The
// writers lay the text out once: the texts around the rows (title, caption
// rows, rule lines, group headings, summaries) are kept, the entries' rows are
// only referred to and made, from the kept column widths, when a line is
// asked for. Made by TFileListViewCore::ExportToTextLines; GUI thread. It
// reads the list when lines are asked for, so it must not outlive the list;
// a list changed since gives lines of its current entries (never an entry
// out of range).
#pragma once

#include "foundation/KelBasic.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TFileListTextLines {
public:
    // Appends an entry's row to AOut, as the writer writes it.
    using TRowMaker = std::function<void(std::int32_t AEntry, std::string& AOut)>;
    // Gives the whole text as the writer makes it at once.
    using TWholeText = std::function<std::string()>;

    explicit TFileListTextLines(TWholeText AWholeText) : FWholeText(std::move(AWholeText)) {}

    // --- Laid out by the writers, in text order --------------------------------
    // Text written around the rows: taken over, not copied, where it comes
    // whole (a caption row as wide as a cell of megabytes).
    void AddText(std::string&& AText);
    // The rows of AEntries (of entries 0 to ACount - 1 when AAll), each made
    // by AMaker. Every row is ALinesPerRow lines; AJoined: a CR LF goes
    // between rows and none after the last, else every row ends with its own
    // CR LF. AColumns: the widest line of a row, in display columns, or more.
    void AddRows(TIntArray AEntries, bool AAll, std::size_t ACount, TRowMaker AMaker, bool AJoined,
                 std::size_t ALinesPerRow, std::size_t AColumns);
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
    // The widest line in display columns, or more (rows count their maker's bound).
    std::size_t Columns() const { return FColumns; }
    // The whole text, made now (copying all of it).
    std::string MakeWholeText() const { return FWholeText(); }
    // Bytes of the text around the rows copied on their way in.
    std::size_t CopiedBytes() const { return FCopiedBytes; }

private:
    // A line of text around the rows: bytes of one of the kept texts.
    struct TTextLine {
        std::size_t Block = 0;
        std::size_t Begin = 0;
        std::size_t Size = 0;
    };
    struct TPiece {
        std::size_t FirstLine = 0;
        std::size_t LineCount = 0;
        // Lines of text around the rows.
        std::vector<TTextLine> Lines;
        // Rows: entries (AAll: the first EntryCount), the maker and its lines.
        bool Rows = false;
        bool AllEntries = false;
        std::size_t EntryCount = 0;
        TIntArray Entries;
        std::size_t Maker = 0;
        bool Terminated = true;
        std::size_t LinesPerRow = 1;
    };

    void FlushText(bool ABeforeRows);
    void AddLine(TTextLine ALine);
    std::string RawLine(std::size_t ALine) const;

    TWholeText FWholeText;
    std::string FPending;
    // The texts around the rows as they were handed over, the lines' bytes.
    std::vector<std::string> FBlocks;
    std::size_t FCopiedBytes = 0;
    std::vector<TPiece> FPieces;
    std::vector<TRowMaker> FMakers;
    std::size_t FTotalLines = 0;
    // Whether the text so far ends at the start of a line (a joined row's
    // last line stays open for the CR LF after it).
    bool FAtLineStart = true;
    // Text around the rows breaks a line elsewhere than at CR or LF.
    bool FBreaksBeyondCRLF = false;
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
