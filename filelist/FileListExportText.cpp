// The list as one text: a padded text table (TXT), CSV, tab-separated text,
// an HTML page and DIF, flat or grouped. Every text is UTF-8 with CR LF line
// breaks; the caller writes it in the encoding the user chose. The same
// writers lay the text out as lines made when they are read (the preview).
// GUI thread.

#include "filelist/FileListParallel.h"
#include "filelist/FileListTextLines.h"
#include "filelist/FileListViewCore.h"

#include "foundation/KelColors.h"
#include "foundation/KelFormatSettings.h"
#include "foundation/KelUnicode.h"
#include "output/KelDocDIF.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

// What a text format does with the text it writes, decided here only.
struct TTextFormatRules {
    // CR and LF in a cell are written as they are and break its line (CSV,
    // HTML); TXT and DIF write them as blanks. The other breaks (U+2028 ...)
    // stay in every format.
    bool KeepsCRAndLF = false;
    // A row's width depends on how each of its cells is written (enclosed,
    // escaped, a link), so rows are measured whole (CSV, HTML); TXT pads
    // each column to its widest cell, DIF writes a cell a line.
    bool MeasuresWholeRows = false;

    // Whether a cell holding ABreaks breaks its line as the format writes it.
    bool BreaksLine(const TTextLineBreakKinds& ABreaks) const { return KeepsCRAndLF ? ABreaks.Any : ABreaks.Other; }
};

constexpr TTextFormatRules RulesOf(std::int32_t AFormat)
{
    switch (AFormat) {
    case flvTextCSV:
    case flvTextHTML: return {true, true};
    default: return {};
    }
}

bool IsTextFormat(std::int32_t AFormat)
{
    return AFormat == flvTextTXT || AFormat == flvTextCSV || AFormat == flvTextHTML || AFormat == flvTextDIF;
}

} // namespace

// What the rows of the preview need of entries, over all of them or a part.
struct TEntryMeasure {
    // The widest cell of each output column, captions not counted.
    std::vector<std::int32_t> Widths;
    // The widest line of a row as written (CSV, HTML, DIF), or more.
    std::size_t RowColumns = 0;
    // Per output column: a cell of it may break a line as the format writes
    // it (TXT and DIF write CR and LF as blanks).
    std::vector<char> BreakingColumns;
    // The whole-number totals of the summary line.
    std::int64_t TotalSize = 0;
    std::int64_t LineCount = 0;
    std::int64_t WordCount = 0;
    std::int64_t CharCount = 0;

    void Add(const TEntryMeasure& AOther)
    {
        Widths.resize(std::max(Widths.size(), AOther.Widths.size()), 0);
        for (std::size_t c = 0; c < AOther.Widths.size(); ++c)
            Widths[c] = std::max(Widths[c], AOther.Widths[c]);
        RowColumns = std::max(RowColumns, AOther.RowColumns);
        BreakingColumns.resize(std::max(BreakingColumns.size(), AOther.BreakingColumns.size()), 0);
        for (std::size_t c = 0; c < AOther.BreakingColumns.size(); ++c)
            BreakingColumns[c] = BreakingColumns[c] || AOther.BreakingColumns[c];
        TotalSize += AOther.TotalSize;
        LineCount += AOther.LineCount;
        WordCount += AOther.WordCount;
        CharCount += AOther.CharCount;
    }
};

// One column's cells over every entry. It does not depend on the format,
// the other columns or the entries' order.
struct TExportColumnMeasure {
    TFileListViewColumnType Kind = flvColNone;
    // The column's values stamp and what else its texts read, when measured.
    std::uint64_t ValuesStamp = 0;
    TExportCellTextKey TextKey;
    std::int32_t Width = 0;
    // The line breaks its cells hold.
    TTextLineBreakKinds Breaks;
    // The widest line of a cell as a DIF string, its quotes doubled,
    // without the quotes around it.
    std::size_t QuotedColumns = 0;
};

// What whole CSV and HTML rows read beyond their cells' texts.
struct TRowTextKey {
    std::vector<TExportCellTextKey> Cells;
    TCSVFormat CSV;
    std::int32_t HTMLLevel = 0;
    bool NameAsLink = false;
    std::vector<TAlignment> Alignments;
    bool operator==(const TRowTextKey&) const = default;
};

// The measure of every entry, kept with the list for the format and the
// columns it was made for. Widths do not depend on the entries' order, so a
// sort keeps it (whole rows with a numbering column excepted); a column's
// measure is kept while the entries, the records it reads and its cell text
// key stay as they were. Captions are not measured: a caption row is
// measured when it is laid out.
struct TFileListExportMeasure : TEntryMeasure {
    std::int32_t Format = -1;
    std::uint64_t Generation = 0;
    std::size_t Count = 0;
    TFileListViewColumnTypeArr Columns;
    // Dates and numbers of every column read them.
    TFormatSettings Numbers;
    // CSV and HTML only: a row holds its entry's number, so with a
    // numbering column the order the rows were measured in.
    TRowTextKey RowKey;
    std::uint64_t Order = 0;
    // The readers' stamps: all of them (a whole row's measure), the text
    // records (the summary's totals).
    std::uint64_t ValuesStamp = 0;
    std::uint64_t TotalsStamp = 0;
    // One per kind measured, shown now or before (at most one per kind).
    std::vector<TExportColumnMeasure> Kept;
};

namespace {

constexpr const char* kCRLF = "\r\n";

// Appends an entry's row to AOut, as the writer writes it.
using TRowMaker = std::function<void(std::int32_t AEntry, std::string& AOut)>;
using TRowPartsMaker = TFileListTextLines::TRowPartsMaker;

// Where a writer puts its text: the caller's string, kept whole, a buffer
// handed on in pieces of about kPieceBytes, each ending after a whole row, or
// the layout of lines made when read (the rows referred to, not made).
class TTextOut {
public:
    static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

    TTextOut(const TFileListViewCore& AList, std::string& AWhole) : Text(AWhole), FList(AList) {}
    TTextOut(const TFileListViewCore& AList, std::string& ABuffer, const TExportPieceWriter& AWrite)
        : Text(ABuffer), FList(AList), FWrite(&AWrite)
    {
        Text.reserve(kPieceBytes + kPieceBytes / 4);
    }
    TTextOut(const TFileListViewCore& AList, std::string& ABuffer, TFileListTextLines& ALines,
             const TFileListExportMeasure& AMeasure)
        : Text(ABuffer), FList(AList), FLines(&ALines), FMeasure(&AMeasure)
    {
    }

    std::string& Text;
    // Blanks and control bytes are dropped from both ends of the whole text.
    bool TrimBlanks = false;

    void RowDone()
    {
        // Only what came after the held-back blanks is new.
        if (FWrite && Text.size() - FHeld >= kPieceBytes)
            Pass(false);
    }
    void Finish();
    // The whole text is built in memory (preview, clipboard): the rows made
    // for the widths may as well be kept for writing, where a file written in
    // pieces makes them twice instead of holding them.
    bool Whole() const { return FWrite == nullptr && FLines == nullptr; }
    // Lines are laid out: what the rows need of the entries is measured already.
    const TFileListExportMeasure* Measure() const { return FMeasure; }
    TFileListTextLines* Lines() const { return FLines; }

    // The rows of AEntries (every entry when null), each made by AMaker.
    // AJoined: a CR LF between rows and none after the last; else the maker
    // ends every row with its own. Laying out lines, the rows are only
    // referred to: ALinesPerRow lines each, none wider than AColumns, told
    // in parts by AParts when they are read.
    void Rows(const TIntArray* AEntries, const TRowMaker& AMaker, const TRowPartsMaker& AParts, bool AJoined,
              std::size_t ALinesPerRow, std::size_t AColumns);
    // Laying out lines: a line told in parts (a caption row or rule;
    // ATerminated: with its break).
    void PartsLine(std::shared_ptr<const TTextLineParts> ALine, bool ATerminated);

private:
    void Pass(bool ALast);
    // A save's progress: the entries' rows written so far.
    void TellProgress() const;
    // Laying out lines: the text written so far goes to the lines.
    void TextToLines()
    {
        FLines->AddText(std::move(Text));
        Text.clear();
    }
    const TFileListViewCore& FList;
    const TExportPieceWriter* FWrite = nullptr;
    TFileListTextLines* FLines = nullptr;
    const TFileListExportMeasure* FMeasure = nullptr;
    bool FStarted = false;
    std::size_t FRowsWritten = 0;
    // Text starts with so many blanks held back from the last piece; they
    // were looked at once and are not looked at again.
    std::size_t FHeld = 0;
};

// The rows (of AEntries, else of every entry) whose cells break a line as
// the measured format writes them, each with the lines it adds; AColumns
// becomes the widest line of the rows. Defined with the rows' cells below.
TFileListTextLines::TBrokenRows BrokenRows(const TFileListViewCore& AList, const TFileListExportMeasure& AMeasure,
                                           const TIntArray* AEntries, const TRowPartsMaker& AParts,
                                           std::size_t ALinesPerRow, std::size_t& AColumns);

void TTextOut::Rows(const TIntArray* AEntries, const TRowMaker& AMaker, const TRowPartsMaker& AParts, bool AJoined,
                    std::size_t ALinesPerRow, std::size_t AColumns)
{
    const auto count = static_cast<std::size_t>(std::max(0, FList.GetItemCount()));
    if (FLines) {
        TextToLines();
        TFileListTextLines::TBrokenRows broken;
        if (FMeasure)
            broken = BrokenRows(FList, *FMeasure, AEntries, AParts, ALinesPerRow, AColumns);
        FLines->AddRowParts(AEntries ? *AEntries : TIntArray(), AEntries == nullptr, count, AParts, AJoined,
                            ALinesPerRow, AColumns, std::move(broken));
        return;
    }
    const std::size_t rows = AEntries ? AEntries->size() : count;
    for (std::size_t r = 0; r < rows; ++r) {
        if (FRowsWritten % TFileListViewCore::kRowsPerOutputProgress == 0)
            TellProgress();
        ++FRowsWritten;
        if (AJoined && r > 0)
            Text += kCRLF;
        AMaker(AEntries ? (*AEntries)[r] : static_cast<std::int32_t>(r), Text);
        RowDone();
    }
}

void TTextOut::TellProgress() const
{
    FList.TellOutputProgress(1, static_cast<std::int64_t>(FRowsWritten),
                             static_cast<std::int64_t>(std::max(0, FList.GetItemCount())));
}

void TTextOut::PartsLine(std::shared_ptr<const TTextLineParts> ALine, bool ATerminated)
{
    TextToLines();
    FLines->AddLineParts(std::move(ALine), ATerminated);
}

void TTextOut::Finish()
{
    if (!FLines) {
        Pass(true);
        return;
    }
    TextToLines();
    FLines->Finish(TrimBlanks);
}

void TTextOut::Pass(bool ALast)
{
    std::size_t begin = 0;
    std::size_t end = Text.size();
    if (TrimBlanks) {
        const auto isBlank = [](char c) { return static_cast<unsigned char>(c) < 33; };
        std::size_t scanned = 0;
        if (!FStarted) {
            begin = static_cast<std::size_t>(std::find_if_not(Text.begin(), Text.end(), isBlank) - Text.begin());
            scanned += std::min(Text.size(), begin + 1);
        }
        // A blank run at the end is held back: only what follows shows
        // whether it is trailing. The held blanks before are known.
        const std::size_t known = std::max(begin, FHeld);
        end = begin;
        for (std::size_t i = Text.size(); i > known; --i) {
            ++scanned;
            if (!isBlank(Text[i - 1])) {
                end = i;
                break;
            }
        }
        FList.CountExportBlanksScanned(scanned);
    }
    if (!FWrite) {
        // Trimmed in place: the text can be large.
        Text.erase(end);
        Text.erase(0, begin);
        return;
    }
    if (end > begin) {
        (*FWrite)(std::string_view(Text).substr(begin, end - begin));
        FStarted = true;
        // Long rows: a piece written is as much work as many short rows.
        TellProgress();
    }
    if (ALast) {
        Text.clear();
        FHeld = 0;
    } else {
        Text.erase(0, end);
        FHeld = Text.size();
    }
}

// What a measure needs of a cell: its display width, whether it breaks a
// line and its double quotes. A cell of ASCII without CR or LF (most are)
// is looked at once.
struct TCellFacts {
    std::size_t Width = 0;
    std::size_t Quotes = 0;
    TTextLineBreakKinds Breaks;
};

TCellFacts CellFacts(std::string_view ACell)
{
    // Eight bytes at a time: whether one is zero after an exclusive or.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto hasZero = [](std::uint64_t AWord) { return ((AWord - kOnes) & ~AWord & kHighs) != 0; };
    const auto slow = [ACell] {
        return TCellFacts{Utf8DisplayWidth(ACell), static_cast<std::size_t>(std::count(ACell.begin(), ACell.end(), '"')),
                          TextLineBreakKinds(ACell)};
    };
    std::size_t quotes = 0;
    std::size_t i = 0;
    for (; i + 8 <= ACell.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, ACell.data() + i, 8);
        if ((word & kHighs) != 0 || hasZero(word ^ (kOnes * '\n')) || hasZero(word ^ (kOnes * '\r')))
            return slow();
        if (hasZero(word ^ (kOnes * '"')))
            quotes += static_cast<std::size_t>(std::count(ACell.data() + i, ACell.data() + i + 8, '"'));
    }
    for (; i < ACell.size(); ++i) {
        const auto b = static_cast<unsigned char>(ACell[i]);
        if (b >= 0x80 || b == '\n' || b == '\r')
            return slow();
        quotes += b == '"';
    }
    return {ACell.size(), quotes, {}};
}

// The columns of the lines of AText (one when it breaks none): the first,
// the widest, the last.
struct TLineColumns {
    std::size_t First = 0;
    std::size_t Widest = 0;
    std::size_t Last = 0;
};

TLineColumns LineColumnsOf(std::string_view AText)
{
    std::vector<std::size_t> starts;
    FindTextLineStarts(AText, starts);
    TLineColumns columns;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? TextLineEndBefore(AText, starts[k + 1]) : AText.size();
        const std::size_t width = Utf8DisplayWidth(AText.substr(starts[k], end - starts[k]));
        if (k == 0)
            columns.First = width;
        columns.Widest = std::max(columns.Widest, width);
        columns.Last = width;
    }
    return columns;
}

// The widest line of ACell as a DIF string (written by its rule, in quotes),
// the two quotes not counted.
std::size_t QuotedLineColumns(std::string_view ACell)
{
    std::string written = "\"";
    AppendRewritten(written, ACell, TDocDIF::kCellText);
    written += '"';
    return std::max<std::size_t>(LineColumnsOf(written).Widest, 2) - 2;
}

void WidenBy(std::vector<std::int32_t>& AWidths, const TStrArray& ARow)
{
    for (std::size_t c = 0; c < ARow.size() && c < AWidths.size(); ++c)
        AWidths[c] = std::max<std::int32_t>(AWidths[c], static_cast<std::int32_t>(Utf8DisplayWidth(ARow[c])));
}

// The entries' rows in output order, each made when visited: flat, the list
// order; grouped, group after group. With AKeep a row is made once and kept
// for the next visit.
class TEntryRows {
public:
    TEntryRows(const TFileListViewCore& AList, bool AKeep = false)
        : FList(AList), FPatterns(AList.GetExportDatePatterns()), FKeep(AKeep)
    {
        for (const auto& column : AList.ExportColumns)
            FKinds.push_back(column.ColumnType);
        if (FKeep)
            FKept.resize(static_cast<std::size_t>(std::max(0, AList.GetItemCount())));
    }
    const TFileListViewCore& List() const { return FList; }
    // The output columns when the rows were made.
    std::size_t ColumnCount() const { return FKinds.size(); }
    // Cell AColumn of entry AIndex, not copied where the list holds it (a
    // view), else made into AMade. Any thread: it only reads the list.
    std::string_view CellView(std::int32_t AIndex, std::size_t AColumn, std::string& AMade) const
    {
        if (AColumn >= FKinds.size())
            return {};
        return FList.GetExportCellView(AIndex, FKinds[AColumn], FPatterns[AColumn], AMade);
    }
    // A kept row is only read here, so parts on several threads may call it
    // for rows WidenAll made.
    const TStrArray& Row(std::int32_t AIndex)
    {
        if (!FKeep) {
            FList.CountExportRows(1);
            FList.GetExportRow(AIndex, FPatterns, FRow);
            return FRow;
        }
        return Kept(static_cast<std::size_t>(AIndex));
    }
    // A row written for the last time; dropped by the thread that wrote it.
    void Drop(std::int32_t AIndex)
    {
        if (FKeep)
            FKept[static_cast<std::size_t>(AIndex)].reset();
    }
    // Calls AVisit(index, row, part) for every entry, in any order. A long
    // list is made in parts side by side (the rows only read the list), and
    // a save's progress told between the chunks of the calling thread.
    template <typename TVisit>
    void VisitAll(std::size_t AParts, const TVisit& AVisit)
    {
        const auto count = static_cast<std::size_t>(std::max(0, FList.GetItemCount()));
        const auto total = static_cast<std::int64_t>(count);
        FList.TellOutputProgress(0, 0, total);
        RunInChunks(count, AParts, TFileListViewCore::kRowsPerOutputProgress,
                    [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
            TStrArray row;
            for (std::size_t i = ABegin; i < AEnd; ++i) {
                if (FKeep) {
                    AVisit(i, Kept(i), APart);
                    continue;
                }
                FList.GetExportRow(static_cast<std::int32_t>(i), FPatterns, row);
                AVisit(i, row, APart);
            }
            FList.CountExportRows(AEnd - ABegin);
        }, [&](std::size_t ADone) { FList.TellOutputProgress(0, static_cast<std::int64_t>(ADone), total); });
    }
    std::size_t Parts() const
    {
        return PartsFor(static_cast<std::size_t>(std::max(0, FList.GetItemCount())), FList.RowsPerThread);
    }
    // Widens AWidths by every entry's row.
    void WidenAll(std::vector<std::int32_t>& AWidths)
    {
        std::vector<std::vector<std::int32_t>> widths(Parts(), AWidths);
        VisitAll(widths.size(), [&](std::size_t, const TStrArray& ARow, std::size_t APart) {
            WidenBy(widths[APart], ARow);
        });
        for (const auto& part : widths)
            for (std::size_t c = 0; c < AWidths.size(); ++c)
                AWidths[c] = std::max(AWidths[c], part[c]);
    }

private:
    const TStrArray& Kept(std::size_t AIndex)
    {
        auto& kept = FKept[AIndex];
        if (!kept)
            FList.GetExportRow(static_cast<std::int32_t>(AIndex), FPatterns, kept.emplace());
        return *kept;
    }

    const TFileListViewCore& FList;
    TStrArray FPatterns;
    TFileListViewColumnTypeArr FKinds;
    TStrArray FRow;
    bool FKeep;
    std::vector<std::optional<TStrArray>> FKept;
};

TFileListTextLines::TBrokenRows BrokenRows(const TFileListViewCore& AList, const TFileListExportMeasure& AMeasure,
                                           const TIntArray* AEntries, const TRowPartsMaker& AParts,
                                           std::size_t ALinesPerRow, std::size_t& AColumns)
{
    TFileListTextLines::TBrokenRows broken;
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < AMeasure.BreakingColumns.size(); ++c)
        if (AMeasure.BreakingColumns[c])
            columns.push_back(c);
    if (columns.empty())
        return broken;
    // Only the columns that may break are looked at, where their cells lie,
    // side by side in parts.
    const TTextFormatRules rules = RulesOf(AMeasure.Format);
    const TEntryRows rows(AList);
    const std::size_t count =
        AEntries ? AEntries->size() : static_cast<std::size_t>(std::max(0, AList.GetItemCount()));
    const auto entryOf = [AEntries](std::size_t ARow) {
        return AEntries ? (*AEntries)[ARow] : static_cast<std::int32_t>(ARow);
    };
    std::vector<std::vector<std::size_t>> found(PartsFor(count, AList.RowsPerThread));
    RunInParts(count, found.size(), [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
        std::string made;
        for (std::size_t r = ABegin; r < AEnd; ++r) {
            const std::int32_t entry = entryOf(r);
            if (std::any_of(columns.begin(), columns.end(), [&](std::size_t AColumn) {
                    return rules.BreaksLine(TextLineBreakKinds(rows.CellView(entry, AColumn, made)));
                }))
                found[APart].push_back(r);
        }
    });
    // A row that may break is told in parts as its lines are: its breaks
    // are those its lines are cut at.
    std::size_t widest = 0;
    for (const auto& part : found) {
        for (const std::size_t r : part) {
            TFileListTextLines::TBrokenRow row;
            row.Row = r;
            row.Stamp = AList.EntryValuesStamp(entryOf(r));
            for (std::size_t k = 0; k < std::max<std::size_t>(1, ALinesPerRow); ++k) {
                TTextLineParts line;
                AParts(entryOf(r), k, line);
                std::vector<TTextLineParts::TRun> breaks = line.Breaks();
                row.Extra += breaks.size();
                for (std::size_t b = 0; b <= breaks.size(); ++b) {
                    TTextLineParts piece = line;
                    piece.Keep(b == 0 ? 0 : breaks[b - 1].second, b < breaks.size() ? breaks[b].first : line.Size());
                    widest = std::max(widest, piece.Columns());
                }
                row.Breaks.push_back(std::move(breaks));
            }
            if (row.Extra > 0)
                broken.push_back(std::move(row));
        }
    }
    // Rows that break no line are as wide as the writer said.
    AColumns = std::max(broken.size() < count ? AColumns : 0, widest);
    return broken;
}

// The cells of an entry's row that a preview line reads, columns AFirst on:
// texts the list holds are looked up where they lie whenever they are read
// (a title can be megabytes, and a kept line outlives changes of the list),
// texts made for the row (sizes, dates) are held. GUI thread, or a part of
// the measure.
class TEntryCells final : public TTextLineCells {
public:
    TEntryCells(std::shared_ptr<const TEntryRows> ARows, std::int32_t AEntry, std::size_t AFirst, std::size_t ACount)
        : FRows(std::move(ARows)), FEntry(AEntry), FFirst(AFirst), FMade(ACount)
    {
        for (std::size_t i = 0; i < ACount; ++i) {
            std::string made;
            const std::string_view text = FRows->CellView(FEntry, FFirst + i, made);
            if (!made.empty() && text.data() == made.data())
                FMade[i] = std::move(made);
        }
    }
    std::string_view Cell(std::size_t AIndex) const override
    {
        if (AIndex >= FMade.size())
            return {};
        if (FMade[AIndex])
            return *FMade[AIndex];
        return FRows->CellView(FEntry, FFirst + AIndex, FScratch);
    }

private:
    std::shared_ptr<const TEntryRows> FRows;
    std::int32_t FEntry;
    std::size_t FFirst;
    std::vector<std::optional<std::string>> FMade;
    // A text the list makes now where it held one when the line was made.
    mutable std::string FScratch;
};

// ACount cells of AEntry from column AFirst on, for a line made of them (a row made).
std::shared_ptr<const TTextLineCells> EntryCells(const std::shared_ptr<const TEntryRows>& ARows, std::int32_t AEntry,
                                                 std::size_t AFirst, std::size_t ACount)
{
    ARows->List().CountExportRows(1);
    return std::make_shared<const TEntryCells>(ARows, AEntry, AFirst, ACount);
}

// Where the pieces of a CSV or HTML row go besides a text (TTextRow): told
// as the parts of a preview line (the cells read where they lie), or counted
// in display columns (the preview's measure). Each reads cell ACell of the
// row (CellText) and writes it as ARewrite does (Cell).
class TPartsRow {
public:
    TPartsRow(TTextLineParts& AOut, std::shared_ptr<const TTextLineCells> ACells) : FOut(AOut), FCells(*ACells)
    {
        AOut.SetCells(std::move(ACells));
    }
    std::string_view CellText(std::size_t ACell) const { return FCells.Cell(ACell); }
    // A text of static storage.
    void Literal(std::string_view AText) { FOut.AddTextView(AText); }
    void Text(std::string AText) { FOut.AddText(std::move(AText)); }
    void Cell(std::size_t ACell, const TTextRewrite& ARewrite) { FOut.AddCellOf(ACell, ARewrite); }

private:
    TTextLineParts& FOut;
    const TTextLineCells& FCells;
};

class TWidthRow {
public:
    // The row of AEntry; AMade holds its cells made (one string a column, reused).
    TWidthRow(const TEntryRows& ARows, std::int32_t AEntry, TStrArray& AMade)
    {
        AMade.resize(ARows.ColumnCount());
        for (std::size_t c = 0; c < AMade.size(); ++c)
            FCells.push_back(ARows.CellView(AEntry, c, AMade[c]));
    }
    std::string_view CellText(std::size_t ACell) const { return FCells[ACell]; }
    void Literal(std::string_view AText) { FLine += Utf8DisplayWidth(AText); }
    void Text(std::string_view AText) { Written(AText); }
    // Cell ACell holds a line break (the measure looked at it already).
    void SetBreaks(std::size_t ACell)
    {
        FBreaks.resize(FCells.size());
        FBreaks[ACell] = 1;
    }
    void Cell(std::size_t ACell, const TTextRewrite& ARewrite)
    {
        const std::string_view cell = FCells[ACell];
        if (ACell >= FBreaks.size() || !FBreaks[ACell]) {
            FLine += RewrittenWidth(ARewrite, cell);
            return;
        }
        std::string written;
        AppendRewritten(written, cell, ARewrite);
        Written(written);
    }
    // The widest line of the row: a cell that breaks a line ends one and
    // starts another.
    std::size_t Columns() const { return std::max(FWidest, FLine); }

private:
    void Written(std::string_view AText)
    {
        if (!HasTextLineBreak(AText)) {
            FLine += Utf8DisplayWidth(AText);
            return;
        }
        const TLineColumns lines = LineColumnsOf(AText);
        FWidest = std::max({FWidest, FLine + lines.First, lines.Widest});
        FLine = lines.Last;
    }

    std::vector<std::string_view> FCells;
    std::vector<char> FBreaks;
    std::size_t FLine = 0;
    std::size_t FWidest = 0;
};

// Captions, alignments and widths of the output columns.
struct TColumnLayout {
    TFileListViewExportColumnFormatInfoArray Infos;
    std::vector<std::int32_t> Widths;
    std::int64_t TotalWidth = 0;
};

// Widths over every entry's row (made and dropped one by one, or measured
// already), the captions counted when a caption line is written.
TColumnLayout MakeLayout(const TFileListViewCore& AList, bool ACountCaptions, TEntryRows& ARows,
                         const TFileListExportMeasure* AMeasure)
{
    TColumnLayout layout;
    AList.GetExportColumnFormatInfos(layout.Infos);
    layout.Widths.assign(layout.Infos.size(), 0);
    if (ACountCaptions)
        for (std::size_t c = 0; c < layout.Infos.size(); ++c)
            layout.Widths[c] = static_cast<std::int32_t>(Utf8DisplayWidth(layout.Infos[c].Caption));
    if (AMeasure) {
        for (std::size_t c = 0; c < layout.Widths.size() && c < AMeasure->Widths.size(); ++c)
            layout.Widths[c] = std::max(layout.Widths[c], AMeasure->Widths[c]);
    } else {
        ARows.WidenAll(layout.Widths);
    }
    for (const std::int32_t w : layout.Widths)
        layout.TotalWidth += w;
    if (!layout.Widths.empty())
        layout.TotalWidth += static_cast<std::int64_t>(layout.Widths.size() - 1) *
                             static_cast<std::int64_t>(Utf8DisplayWidth(AList.ExportFormatInfo.TXTColumnSeparator));
    return layout;
}

std::int32_t ClampWidth(std::int64_t AWidth)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(AWidth, INT32_MAX));
}

// The summary line of the whole list; laid out as lines, from the measured
// totals (their sums do not depend on the order). Durations are floating
// point, summed in list order, so they are summed anew.
std::string SummaryText(const TFileListViewCore& AList, const TTextOut& AOut)
{
    const TFileListExportMeasure* m = AOut.Measure();
    if (!m)
        return AList.GetSummaryText();
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    return AList.GetGroupSummaryText(AList.GetItemCount(), m->TotalSize, f.SummaryDuration ? AList.GetTotalDuration() : 0,
                                     m->LineCount, m->WordCount, m->CharCount);
}

// --- TXT -------------------------------------------------------------------------

void AppendTXTRow(std::string& AOut, const TStrArray& ACells, const TColumnLayout& ALayout,
                  std::string_view ASeparator, std::string_view AFill)
{
    for (std::size_t c = 0; c < ACells.size(); ++c) {
        if (c > 0)
            AOut += ASeparator;
        const bool known = c < ALayout.Infos.size();
        AppendPadded(AOut, ACells[c], known ? ALayout.Widths[c] : 0,
                     known ? ALayout.Infos[c].Alignment : taLeftJustify, AFill);
    }
}

TStrArray Captions(const TFileListViewExportColumnFormatInfoArray& AInfos)
{
    TStrArray captions;
    captions.reserve(AInfos.size());
    for (const auto& info : AInfos)
        captions.push_back(info.Caption);
    return captions;
}

// The rows of a text kept whole, padded in parts side by side and joined in
// list order.
void AppendTXTRowsInParts(std::string& AOut, TEntryRows& ARows, const TFileListViewCore& AList,
                          const TColumnLayout& ALayout)
{
    const auto count = static_cast<std::size_t>(std::max(0, AList.GetItemCount()));
    const std::size_t parts = PartsFor(count, AList.RowsPerThread);
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    std::vector<std::string> texts(parts);
    RunInParts(count, parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
        std::string& text = texts[APart];
        for (std::size_t r = ABegin; r < AEnd; ++r) {
            const auto index = static_cast<std::int32_t>(r);
            if (r > 0)
                text += kCRLF;
            AppendTXTRow(text, ARows.Row(index), ALayout, f.TXTColumnSeparator, f.TXTFillText);
            ARows.Drop(index);
        }
    });
    std::size_t total = AOut.size();
    for (const auto& text : texts)
        total += text.size();
    AOut.reserve(total);
    for (auto& text : texts) {
        AOut += text;
        std::string().swap(text);
    }
}

// A text-table row of an entry; ABreak follows it. The maker holds what it
// needs, as it may be called after the writer has returned.
TRowMaker TXTRowMaker(std::shared_ptr<TEntryRows> ARows, std::shared_ptr<const TColumnLayout> ALayout,
                      const TFileListViewExportFormatInfo& AInfo, std::string_view ABreak)
{
    return [rows = std::move(ARows), layout = std::move(ALayout), separator = AInfo.TXTColumnSeparator,
            fill = AInfo.TXTFillText, after = std::string(ABreak)](std::int32_t AEntry, std::string& AOut) {
        AppendTXTRow(AOut, rows->Row(AEntry), *layout, separator, fill);
        rows->Drop(AEntry);
        AOut += after;
    };
}

// A text-table row of ACount cells told in parts, each added by
// AAddCell(column, width, alignment) padded without writing the padding.
template <typename TAddCell>
void AddTXTRowParts(TTextLineParts& AOut, std::size_t ACount, const TColumnLayout& ALayout,
                    std::string_view ASeparator, const TAddCell& AAddCell)
{
    for (std::size_t c = 0; c < ACount; ++c) {
        if (c > 0)
            AOut.AddText(std::string(ASeparator));
        const bool known = c < ALayout.Infos.size();
        AAddCell(c, known ? ALayout.Widths[c] : 0, known ? ALayout.Infos[c].Alignment : taLeftJustify);
    }
}

// An entry's text-table row told in parts, its cells read where they lie.
TRowPartsMaker TXTRowPartsMaker(std::shared_ptr<const TEntryRows> ARows, std::shared_ptr<const TColumnLayout> ALayout,
                                const TFileListViewExportFormatInfo& AInfo)
{
    return [rows = std::move(ARows), layout = std::move(ALayout), separator = AInfo.TXTColumnSeparator,
            fill = AInfo.TXTFillText](std::int32_t AEntry, std::size_t, TTextLineParts& AOut) {
        const std::size_t count = rows->ColumnCount();
        AOut.SetCells(EntryCells(rows, AEntry, 0, count));
        AddTXTRowParts(AOut, count, *layout, separator, [&](std::size_t AColumn, std::int32_t AWidth, TAlignment AAlignment) {
            AOut.AddPaddedCellOf(AColumn, AWidth, AAlignment, fill);
        });
    };
}

// The caption row and the rule of the text table, told in parts for lines
// laid out, else written whole (the rule with its break). A caption or rule
// that breaks a line is several lines: written whole, the layout splits it.
struct TTXTFrame {
    std::string Caption;
    std::string Rule;
    std::shared_ptr<const TTextLineParts> CaptionParts;
    std::shared_ptr<const TTextLineParts> RuleParts;

    TTXTFrame(const TColumnLayout& ALayout, const TFileListViewExportFormatInfo& AInfo, bool AWithCaption,
              bool AInParts)
    {
        const std::int32_t width = ClampWidth(ALayout.TotalWidth);
        const auto breaks = [](const auto& AColumn) { return HasTextLineBreak(AColumn.Caption); };
        if (!AInParts || HasTextLineBreak(AInfo.TXTUnderlineText) ||
            (AWithCaption && std::any_of(ALayout.Infos.begin(), ALayout.Infos.end(), breaks))) {
            Rule = RuleLine(AInfo.TXTUnderlineText, width);
            if (AWithCaption)
                AppendTXTRow(Caption, Captions(ALayout.Infos), ALayout, AInfo.TXTColumnSeparator, AInfo.TXTFillText);
            return;
        }
        auto rule = std::make_shared<TTextLineParts>();
        if (width > static_cast<std::int64_t>(Utf8DisplayWidth(AInfo.TXTUnderlineText)))
            rule->AddRepeated(AInfo.TXTUnderlineText, width);
        else
            rule->AddText(AInfo.TXTUnderlineText);
        RuleParts = std::move(rule);
        auto caption = std::make_shared<TTextLineParts>();
        if (AWithCaption) {
            TStrArray captions = Captions(ALayout.Infos);
            AddTXTRowParts(*caption, captions.size(), ALayout, AInfo.TXTColumnSeparator,
                           [&](std::size_t AColumn, std::int32_t AWidth, TAlignment AAlignment) {
                               caption->AddPadded(std::move(captions[AColumn]), AWidth, AAlignment, AInfo.TXTFillText);
                           });
        }
        CaptionParts = std::move(caption);
    }
    // The caption row, without its break.
    void WriteCaption(TTextOut& AOut) const
    {
        if (CaptionParts)
            AOut.PartsLine(CaptionParts, false);
        else
            AOut.Text += Caption;
    }
    void WriteRule(TTextOut& AOut) const
    {
        if (RuleParts)
            AOut.PartsLine(RuleParts, true);
        else
            AOut.Text += Rule;
    }
};

// The widest text-table row: every cell padded to its width.
std::size_t TXTRowColumns(const TColumnLayout& ALayout)
{
    return static_cast<std::size_t>(std::max<std::int64_t>(0, ALayout.TotalWidth));
}

// A separator or fill that breaks a line makes rows of several lines.
void CheckTXTOptions(const TFileListViewExportFormatInfo& AInfo, TTextOut& AOut)
{
    if (AOut.Lines() && (HasTextLineBreak(AInfo.TXTColumnSeparator) || HasTextLineBreak(AInfo.TXTFillText)))
        AOut.Lines()->GiveUp();
}

void WriteTXTFlat(TFileListViewCore& AList, TTextOut& AOut)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    CheckTXTOptions(f, AOut);
    auto rows = std::make_shared<TEntryRows>(AList, AOut.Whole());
    const auto layout = std::make_shared<const TColumnLayout>(MakeLayout(AList, f.HeaderRow, *rows, AOut.Measure()));
    const TTXTFrame frame(*layout, f, f.HeaderRow, AOut.Lines() != nullptr);
    std::string& out = AOut.Text;
    if (f.TitleLine && !f.TitleText.empty()) {
        AppendControlsAsBlanks(out, f.TitleText);
        out.append(kCRLF).append(kCRLF);
    }
    if (f.HeaderRow) {
        frame.WriteCaption(AOut);
        out += kCRLF;
        if (f.TXTUnderline)
            frame.WriteRule(AOut);
    }
    if (AOut.Whole())
        AppendTXTRowsInParts(out, *rows, AList, *layout);
    else if (AOut.Lines())
        AOut.Rows(nullptr, TRowMaker(), TXTRowPartsMaker(rows, layout, f), true, 1, TXTRowColumns(*layout));
    else
        AOut.Rows(nullptr, TXTRowMaker(rows, layout, f, ""), TRowPartsMaker(), true, 1, TXTRowColumns(*layout));
    if (AList.HasSummary()) {
        out += kCRLF;
        if (f.TXTUnderline)
            frame.WriteRule(AOut);
        out += SummaryText(AList, AOut);
    }
}

std::string GroupSummary(const TFileListViewCore& AList, const TFileListViewExportGroup& AGroup)
{
    return AList.GetGroupSummaryText(AGroup.ItemCount, AGroup.TotalSize, AGroup.TotalDuration, AGroup.LineCount,
                                     AGroup.WordCount, AGroup.CharCount);
}

// Captions count for the widths whenever a caption line is written, so the
// columns of every group line up under it.
bool GroupedCaptionsShown(const TFileListViewExportFormatInfo& AInfo)
{
    return AInfo.HeaderRow || AInfo.GroupHeaderRows;
}

void WriteTXTGrouped(TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups, TTextOut& AOut)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    CheckTXTOptions(f, AOut);
    auto rows = std::make_shared<TEntryRows>(AList, AOut.Whole());
    const auto layout =
        std::make_shared<const TColumnLayout>(MakeLayout(AList, GroupedCaptionsShown(f), *rows, AOut.Measure()));
    const TTXTFrame frame(*layout, f, true, AOut.Lines() != nullptr);
    const TRowMaker maker = AOut.Lines() ? TRowMaker() : TXTRowMaker(rows, layout, f, kCRLF);
    const TRowPartsMaker partsMaker = AOut.Lines() ? TXTRowPartsMaker(rows, layout, f) : TRowPartsMaker();
    AOut.TrimBlanks = true;
    std::string& out = AOut.Text;
    if (f.TitleLine && !f.TitleText.empty()) {
        AppendControlsAsBlanks(out, f.TitleText);
        out.append(kCRLF).append(kCRLF);
    }
    if (f.HeaderRow && !f.GroupHeaderRows) {
        frame.WriteCaption(AOut);
        out.append(kCRLF);
        if (f.TXTUnderline)
            frame.WriteRule(AOut);
        if (f.GroupTitles)
            out += kCRLF;
    }
    const bool summaries = AList.HasSummary() && f.GroupSummaries;
    for (std::size_t g = 0; g < AGroups.size(); ++g) {
        const TFileListViewExportGroup& group = AGroups[g];
        if (g > 0)
            out += kCRLF;
        if (f.GroupTitles) {
            AppendControlsAsBlanks(out, group.Caption);
            out.append(kCRLF);
            if (f.TXTUnderline)
                frame.WriteRule(AOut);
        }
        if (f.GroupHeaderRows) {
            frame.WriteCaption(AOut);
            out.append(kCRLF);
            if (f.TXTUnderline)
                frame.WriteRule(AOut);
        }
        AOut.Rows(&group.ItemIndexes, maker, partsMaker, false, 1, TXTRowColumns(*layout));
        if (summaries) {
            if (f.TXTUnderline)
                frame.WriteRule(AOut);
            const std::string summary = GroupSummary(AList, group);
            if (!summary.empty())
                out.append(summary).append(kCRLF);
        }
    }
    if (AList.HasSummary()) {
        out += kCRLF;
        if (f.TXTUnderline)
            frame.WriteRule(AOut);
        out += SummaryText(AList, AOut);
    }
}

// --- CSV -------------------------------------------------------------------------

void WriteCSVCaptions(const TFileListViewCore& AList, const TCSVFormat& ACSV, std::string& AOut)
{
    if (!AList.ExportFormatInfo.HeaderRow)
        return;
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    AppendCSVRow(AOut, Captions(infos), ACSV);
}

// A CSV row of an entry, its CR LF included.
TRowMaker CSVRowMaker(const TFileListViewCore& AList, const TCSVFormat& ACSV)
{
    return [rows = std::make_shared<TEntryRows>(AList), csv = ACSV](std::int32_t AEntry, std::string& AOut) {
        AppendCSVRow(AOut, rows->Row(AEntry), csv);
    };
}

// An entry's CSV row told in parts.
TRowPartsMaker CSVRowPartsMaker(const TFileListViewCore& AList, const TCSVFormat& ACSV)
{
    return [rows = std::make_shared<const TEntryRows>(AList), csv = ACSV](std::int32_t AEntry, std::size_t,
                                                                         TTextLineParts& AOut) {
        TPartsRow row(AOut, EntryCells(rows, AEntry, 0, rows->ColumnCount()));
        TellCSVRow(row, rows->ColumnCount(), csv);
    };
}

std::size_t MeasuredRowColumns(const TTextOut& AOut)
{
    return AOut.Measure() ? AOut.Measure()->RowColumns : 0;
}

// A separator or enclosure that breaks a line makes rows of several lines.
void CheckCSVOptions(const TCSVFormat& ACSV, TTextOut& AOut)
{
    if (AOut.Lines() && (HasTextLineBreak(ACSV.Separator) || HasTextLineBreak(ACSV.Enclosure)))
        AOut.Lines()->GiveUp();
}

void WriteCSVFlat(const TFileListViewCore& AList, const TCSVFormat& ACSV, TTextOut& AOut)
{
    CheckCSVOptions(ACSV, AOut);
    WriteCSVCaptions(AList, ACSV, AOut.Text);
    const bool lines = AOut.Lines() != nullptr;
    AOut.Rows(nullptr, lines ? TRowMaker() : CSVRowMaker(AList, ACSV),
              lines ? CSVRowPartsMaker(AList, ACSV) : TRowPartsMaker(), false, 1, MeasuredRowColumns(AOut));
}

void WriteCSVGrouped(const TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups,
                     const TCSVFormat& ACSV, TTextOut& AOut)
{
    CheckCSVOptions(ACSV, AOut);
    std::string& out = AOut.Text;
    WriteCSVCaptions(AList, ACSV, out);
    const TRowMaker maker = AOut.Lines() ? TRowMaker() : CSVRowMaker(AList, ACSV);
    const TRowPartsMaker parts = AOut.Lines() ? CSVRowPartsMaker(AList, ACSV) : TRowPartsMaker();
    for (const auto& group : AGroups) {
        out += kCRLF;
        // By the cell rule: a caption holding the enclosure would swallow the rows after it.
        AppendCSVCell(out, group.Caption, ACSV);
        out += kCRLF;
        AOut.Rows(&group.ItemIndexes, maker, parts, false, 1, MeasuredRowColumns(AOut));
    }
}

// --- HTML ------------------------------------------------------------------------

std::string HTMLHead(const TFileListViewCore& AList)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    std::string out = "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>";
    AppendEscapedHTML(out, AList.Texts.FileList);
    out += "</title>\r\n";
    if (f.HTMLFormattingLevel == 2) {
        out += "<style type=\"text/css\">\r\n<!--\r\n";
        out += "body{font-family:\"" + CleanStyleValue(f.HTMLFontName) + "\";font-size:" +
               CleanStyleValue(f.HTMLFontSize) + ";color:#" + ColorToHex(f.HTMLFontColor) +
               ";line-height:" + CleanStyleValue(f.HTMLLineHeight) + ";background-color:#" +
               ColorToHex(f.HTMLBackgroundColor) + "}\r\n";
        out += "-->\r\n</style> \r\n";
    }
    out += "</head><body>\r\n";
    if (f.TitleLine && !f.TitleText.empty()) {
        out += "<h1>";
        AppendEscapedHTML(out, f.TitleText);
        out += "</h1>\r\n";
    }
    return out;
}

const char* TableOpen(std::int32_t ALevel)
{
    return ALevel == 0 ? "<table>\r\n" : "<table style=\"width:100%\">\r\n";
}

const char* CellOpen(std::int32_t ALevel, TAlignment AAlignment)
{
    if (ALevel == 0)
        return "<td>";
    switch (AAlignment) {
    case taRightJustify: return "<td style=\"text-align:right\">";
    case taCenter: return "<td style=\"text-align:center\">";
    default: return "<td>";
    }
}

const char* CaptionOpen(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taRightJustify: return "<td style=\"text-align:right;font-weight:bold";
    case taCenter: return "<td style=\"text-align:center;font-weight:bold";
    default: return "<td style=\"font-weight:bold";
    }
}

// A data row of ACount cells, without its CR LF, into ARow (TTextRow,
// TPartsRow, TWidthRow); cells of Name columns become links to the entry's
// file when asked.
template <typename TRow>
void TellHTMLRow(TRow& ARow, const TFileListViewCore& AList, std::size_t ACount,
                 const TFileListViewExportColumnFormatInfoArray& AInfos, std::int32_t AEntry)
{
    constexpr TTextRewrite kEscaped{trEscapedHTML};
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    ARow.Literal("<tr>");
    for (std::size_t c = 0; c < ACount; ++c) {
        ARow.Literal(CellOpen(f.HTMLFormattingLevel, c < AInfos.size() ? AInfos[c].Alignment : taLeftJustify));
        const bool link = f.NameAsLink && c < AList.ExportColumns.size() &&
                          AList.ExportColumns[c].ColumnType == flvColName && AEntry >= 0 &&
                          AEntry < AList.GetItemCount();
        if (link) {
            std::string open = "<a href=\"";
            AppendEscapedHTML(open, FilePathToURL(AList.Items()[static_cast<std::size_t>(AEntry)].FilePath));
            open += "\">";
            ARow.Text(std::move(open));
            ARow.Cell(c, kEscaped);
            ARow.Literal("</a>");
        } else {
            ARow.Cell(c, kEscaped);
        }
        ARow.Literal("</td>");
    }
    ARow.Literal("</tr>");
}

void AppendHTMLRow(std::string& AOut, const TFileListViewCore& AList, const TStrArray& ACells,
                   const TFileListViewExportColumnFormatInfoArray& AInfos, std::int32_t AEntry)
{
    TTextRow row(AOut, ACells);
    TellHTMLRow(row, AList, ACells.size(), AInfos, AEntry);
    AOut += kCRLF;
}

// An HTML table row of an entry, its CR LF included.
TRowMaker HTMLRowMaker(const TFileListViewCore& AList, std::shared_ptr<TEntryRows> ARows)
{
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    return [&AList, rows = std::move(ARows), infos = std::move(infos)](std::int32_t AEntry, std::string& AOut) {
        AppendHTMLRow(AOut, AList, rows->Row(AEntry), infos, AEntry);
        rows->Drop(AEntry);
    };
}

// An entry's HTML table row told in parts.
TRowPartsMaker HTMLRowPartsMaker(const TFileListViewCore& AList)
{
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    return [&AList, rows = std::make_shared<const TEntryRows>(AList),
            infos = std::move(infos)](std::int32_t AEntry, std::size_t, TTextLineParts& AOut) {
        TPartsRow row(AOut, EntryCells(rows, AEntry, 0, rows->ColumnCount()));
        TellHTMLRow(row, AList, rows->ColumnCount(), infos, AEntry);
    };
}

void AppendSummaryParagraph(std::string& AOut, std::int32_t ALevel, std::string_view ASummary)
{
    AOut += ALevel == 0 ? "<p>" : "<p style=\"font-style:italic\">";
    AppendEscapedHTML(AOut, ASummary);
    AOut += "</p>\r\n";
}

void WriteHTMLFlat(TFileListViewCore& AList, TTextOut& AOut)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    const std::int32_t level = f.HTMLFormattingLevel;
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    std::string& out = AOut.Text;
    out += HTMLHead(AList);
    out += TableOpen(level);
    if (f.HeaderRow) {
        out += "<tr>";
        for (const auto& info : infos) {
            if (level == 0) {
                out += "<td>";
            } else {
                out += CaptionOpen(info.Alignment);
                out += "\">";
            }
            AppendEscapedHTML(out, info.Caption);
            out += "</td>";
        }
        out += "</tr>\r\n";
    }
    const bool lines = AOut.Lines() != nullptr;
    AOut.Rows(nullptr, lines ? TRowMaker() : HTMLRowMaker(AList, std::make_shared<TEntryRows>(AList)),
              lines ? HTMLRowPartsMaker(AList) : TRowPartsMaker(), false, 1, MeasuredRowColumns(AOut));
    out += "</table>\r\n";
    if (AList.HasSummary())
        AppendSummaryParagraph(out, level, SummaryText(AList, AOut));
    out += "</body></html>";
}

// "12.34": two decimals and a point, in integers so no locale can change it.
std::string Percent(std::int64_t AWidth, std::int64_t ATotal)
{
    const std::int64_t hundredths =
        ATotal > 0 ? std::llround(static_cast<double>(AWidth) * 10000.0 / static_cast<double>(ATotal)) : 0;
    const std::int64_t fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

void WriteHTMLGrouped(TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups, TTextOut& AOut)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    const std::int32_t level = f.HTMLFormattingLevel;
    std::string captionRow;
    // The rows made for the widths are kept for writing when the text is kept whole.
    auto rows = std::make_shared<TEntryRows>(AList, AOut.Whole() && f.GroupHeaderRows);
    if (f.GroupHeaderRows) {
        const TColumnLayout layout = MakeLayout(AList, GroupedCaptionsShown(f), *rows, AOut.Measure());
        captionRow = "<tr>";
        for (std::size_t c = 0; c < layout.Infos.size(); ++c) {
            if (level == 0) {
                captionRow += "<td>";
            } else {
                captionRow += CaptionOpen(layout.Infos[c].Alignment);
                captionRow += ";width:" + Percent(layout.Widths[c], layout.TotalWidth) + "%\">";
            }
            AppendEscapedHTML(captionRow, layout.Infos[c].Caption);
            captionRow += "</td>";
        }
        captionRow += "</tr>\r\n";
    }

    std::string& out = AOut.Text;
    out += HTMLHead(AList);
    const bool summaries = AList.HasSummary() && f.GroupSummaries;
    const TRowMaker maker = AOut.Lines() ? TRowMaker() : HTMLRowMaker(AList, rows);
    const TRowPartsMaker parts = AOut.Lines() ? HTMLRowPartsMaker(AList) : TRowPartsMaker();
    for (const auto& group : AGroups) {
        if (f.GroupTitles) {
            out += "<h2>";
            AppendEscapedHTML(out, group.Caption);
            out += "</h2>\r\n";
        }
        out += TableOpen(level);
        if (f.GroupHeaderRows)
            out += captionRow;
        AOut.Rows(&group.ItemIndexes, maker, parts, false, 1, MeasuredRowColumns(AOut));
        out += "</table>\r\n";
        if (summaries) {
            const std::string summary = GroupSummary(AList, group);
            if (!summary.empty())
                AppendSummaryParagraph(out, level, summary);
        }
    }
    if (AList.HasSummary())
        AppendSummaryParagraph(out, level, SummaryText(AList, AOut));
    out += "</body></html>";
}

TCSVFormat CSVFormatOf(const TFileListViewExportFormatInfo& AInfo)
{
    return MakeCSVFormat(AInfo.CSVSeparator, AInfo.CSVEnclosure, AInfo.CSVQuoteOnlyIfNecessary);
}

// --- DIF -------------------------------------------------------------------------

// A DIF row is its start and end and two lines a cell, each ending in CR LF.
std::size_t DIFLinesPerRow(const TFileListViewCore& AList)
{
    return 2 + 2 * AList.ExportColumns.size();
}

TRowMaker DIFRowMaker(const TFileListViewCore& AList)
{
    return [rows = std::make_shared<TEntryRows>(AList)](std::int32_t AEntry, std::string& AOut) {
        TDocDIF::AppendRow(AOut, rows->Row(AEntry));
    };
}

// Line ALine of an entry's DIF row told in parts: a cell's line reads that cell only.
TRowPartsMaker DIFRowPartsMaker(const TFileListViewCore& AList)
{
    return [rows = std::make_shared<const TEntryRows>(AList)](std::int32_t AEntry, std::size_t ALine,
                                                             TTextLineParts& AOut) {
        if (ALine == 0) {
            AOut.AddTextView(TDocDIF::kRowStart);
        } else if (ALine > 2 * rows->ColumnCount()) {
            AOut.AddTextView(TDocDIF::kRowEnd);
        } else if (ALine % 2 == 1) {
            AOut.AddTextView(TDocDIF::kCellStart);
        } else {
            AOut.SetCells(EntryCells(rows, AEntry, ALine / 2 - 1, 1));
            AOut.AddTextView("\"");
            AOut.AddCellOf(0, TDocDIF::kCellText);
            AOut.AddTextView("\"");
        }
    };
}

// The data rows; no caption row.
void WriteDIFFlat(const TFileListViewCore& AList, TTextOut& AOut)
{
    const std::size_t columns = AList.ExportColumns.size();
    TDocDIF::AppendHead(AOut.Text, AList.Texts.FileList, columns, static_cast<std::size_t>(AList.GetItemCount()));
    const bool lines = AOut.Lines() != nullptr;
    AOut.Rows(nullptr, lines ? TRowMaker() : DIFRowMaker(AList), lines ? DIFRowPartsMaker(AList) : TRowPartsMaker(),
              false, DIFLinesPerRow(AList), MeasuredRowColumns(AOut));
    TDocDIF::AppendEnd(AOut.Text);
}

// The groups' table as the spreadsheets get it: between groups an empty
// row, then the group's title row and caption row where asked, then its rows.
void WriteDIFGrouped(const TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups, TTextOut& AOut)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    const std::size_t columns = AList.ExportColumns.size();
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    const TStrArray captions = Captions(infos);
    std::size_t rowCount = 0;
    for (std::size_t g = 0; g < AGroups.size(); ++g)
        rowCount += (g > 0 ? 1 : 0) + (f.GroupTitles ? 1 : 0) + (f.GroupHeaderRows ? 1 : 0) +
                    AGroups[g].ItemIndexes.size();
    std::string& out = AOut.Text;
    TDocDIF::AppendHead(out, AList.Texts.FileList, columns, rowCount);
    const TRowMaker maker = AOut.Lines() ? TRowMaker() : DIFRowMaker(AList);
    const TRowPartsMaker parts = AOut.Lines() ? DIFRowPartsMaker(AList) : TRowPartsMaker();
    for (std::size_t g = 0; g < AGroups.size(); ++g) {
        if (g > 0)
            TDocDIF::AppendRow(out, TStrArray(columns));
        if (f.GroupTitles) {
            TStrArray title(columns);
            if (columns > 0)
                title[0] = AGroups[g].Caption;
            TDocDIF::AppendRow(out, title);
        }
        if (f.GroupHeaderRows)
            TDocDIF::AppendRow(out, captions);
        AOut.Rows(&AGroups[g].ItemIndexes, maker, parts, false, DIFLinesPerRow(AList), MeasuredRowColumns(AOut));
    }
    TDocDIF::AppendEnd(out);
}

void WriteFlat(TFileListViewCore& AList, std::int32_t AFormat, const TCSVFormat& ACSV, TTextOut& AOut)
{
    if (AList.GetItemCount() == 0 || !IsTextFormat(AFormat))
        return;
    switch (AFormat) {
    case flvTextTXT: WriteTXTFlat(AList, AOut); break;
    case flvTextCSV: WriteCSVFlat(AList, ACSV, AOut); break;
    case flvTextDIF: WriteDIFFlat(AList, AOut); break;
    default: WriteHTMLFlat(AList, AOut); break;
    }
}

void WriteGrouped(TFileListViewCore& AList, std::int32_t AFormat, const TCSVFormat& ACSV, TTextOut& AOut)
{
    if (AList.GetItemCount() == 0 || AList.GroupingColumns.empty() || !IsTextFormat(AFormat))
        return;
    TFileListViewExportGroupArray groups;
    AList.BuildExportGroupEntries(groups);
    switch (AFormat) {
    case flvTextTXT: WriteTXTGrouped(AList, groups, AOut); break;
    case flvTextCSV: WriteCSVGrouped(AList, groups, ACSV, AOut); break;
    case flvTextDIF: WriteDIFGrouped(AList, groups, AOut); break;
    default: WriteHTMLGrouped(AList, groups, AOut); break;
    }
}

// Over every entry, for a format that measures whole rows (CSV, HTML): the
// cells' widths, whether a cell breaks a line, and the widest row as the
// format writes it, counted from the cells where they lie (a title can be
// megabytes).
std::shared_ptr<TFileListExportMeasure> MeasureEntries(TFileListViewCore& AList, std::int32_t AFormat,
                                                       const TCSVFormat& ACSV)
{
    auto measure = std::make_shared<TFileListExportMeasure>();
    measure->Format = AFormat;
    measure->Count = static_cast<std::size_t>(AList.GetItemCount());
    for (const auto& column : AList.ExportColumns)
        measure->Columns.push_back(column.ColumnType);
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    const TFileListViewCore& list = AList;
    const TEntryRows rows(AList);
    const std::size_t columns = rows.ColumnCount();
    const auto count = static_cast<std::size_t>(std::max(0, AList.GetItemCount()));
    TEntryMeasure empty;
    empty.Widths.assign(infos.size(), 0);
    empty.BreakingColumns.assign(columns, 0);
    std::vector<TEntryMeasure> parts(PartsFor(count, AList.RowsPerThread), empty);
    const TTextFormatRules rules = RulesOf(AFormat);
    RunInParts(count, parts.size(), [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
        TEntryMeasure& part = parts[APart];
        TStrArray made;
        for (std::size_t i = ABegin; i < AEnd; ++i) {
            const auto entry = static_cast<std::int32_t>(i);
            TWidthRow row(rows, entry, made);
            for (std::size_t c = 0; c < columns; ++c) {
                const TCellFacts facts = CellFacts(row.CellText(c));
                if (rules.BreaksLine(facts.Breaks)) {
                    part.BreakingColumns[c] = 1;
                    row.SetBreaks(c);
                }
                if (c < part.Widths.size())
                    part.Widths[c] = std::max(part.Widths[c], static_cast<std::int32_t>(facts.Width));
            }
            if (AFormat == flvTextCSV)
                TellCSVRow(row, columns, ACSV);
            else
                TellHTMLRow(row, list, columns, infos, entry);
            part.RowColumns = std::max(part.RowColumns, row.Columns());
            const TFileListViewItem& item = list.Items()[i];
            part.TotalSize += item.Size;
            if (const auto* record = RecordAt(list.TextInfos, item.TextInfoIndex)) {
                part.LineCount += record->Lines;
                part.WordCount += record->Words;
                part.CharCount += record->Chars;
            }
        }
        list.CountExportRows(AEnd - ABegin);
    });
    measure->Widths.assign(infos.size(), 0);
    for (const TEntryMeasure& part : parts)
        measure->Add(part);
    return measure;
}

} // namespace

void TFileListViewCore::ExportToText(std::int32_t AFormat, std::string& AText)
{
    ExportToTextAs(AFormat, CSVFormatOf(ExportFormatInfo), AText, nullptr);
}

void TFileListViewCore::ExportToText(std::int32_t AFormat, const TExportPieceWriter& AWrite)
{
    std::string buffer;
    ExportToTextAs(AFormat, CSVFormatOf(ExportFormatInfo), buffer, &AWrite);
}

void TFileListViewCore::ExportToTextFlat(std::int32_t AFormat, std::string& AText)
{
    AText.clear();
    TTextOut out(*this, AText);
    WriteFlat(*this, AFormat, CSVFormatOf(ExportFormatInfo), out);
    out.Finish();
}

void TFileListViewCore::ExportToTextGrouped(std::int32_t AFormat, std::string& AText)
{
    AText.clear();
    TTextOut out(*this, AText);
    WriteGrouped(*this, AFormat, CSVFormatOf(ExportFormatInfo), out);
    out.Finish();
}

// The record is never touched: a TAB separator is passed to the CSV writer directly.
void TFileListViewCore::ExportAsTabSeparated(std::string& AText)
{
    ExportToTextAs(flvTextCSV, MakeCSVFormat("\t", ExportFormatInfo.CSVEnclosure, true), AText, nullptr);
}

void TFileListViewCore::ExportToTextAs(std::int32_t AFormat, const TCSVFormat& ACSV, std::string& AText,
                                       const TExportPieceWriter* AWrite)
{
    AText.clear();
    TTextOut out = AWrite ? TTextOut(*this, AText, *AWrite) : TTextOut(*this, AText);
    if (IsExportGrouped())
        WriteGrouped(*this, AFormat, ACSV, out);
    else
        WriteFlat(*this, AFormat, ACSV, out);
    out.Finish();
}

namespace {

// The cells' keys of every output column and what the format's rows read
// beyond them.
TRowTextKey RowTextKey(const TFileListViewCore& AList, std::int32_t AFormat, const TCSVFormat& ACSV)
{
    TRowTextKey key;
    for (const auto& column : AList.ExportColumns)
        key.Cells.push_back(AList.GetExportCellTextKey(column.ColumnType));
    if (AFormat == flvTextCSV)
        key.CSV = ACSV;
    if (AFormat == flvTextHTML) {
        key.HTMLLevel = AList.ExportFormatInfo.HTMLFormattingLevel;
        key.NameAsLink = AList.ExportFormatInfo.NameAsLink;
        TFileListViewExportColumnFormatInfoArray infos;
        AList.GetExportColumnFormatInfos(infos);
        for (const auto& info : infos)
            key.Alignments.push_back(info.Alignment);
    }
    return key;
}

TFileListViewColumnTypeArr ExportKinds(const TFileListViewCore& AList)
{
    TFileListViewColumnTypeArr kinds;
    kinds.reserve(AList.ExportColumns.size());
    for (const auto& column : AList.ExportColumns)
        kinds.push_back(column.ColumnType);
    return kinds;
}

void AddBreaks(TTextLineBreakKinds& AInto, const TTextLineBreakKinds& ABreaks)
{
    AInto.Any = AInto.Any || ABreaks.Any;
    AInto.Other = AInto.Other || ABreaks.Other;
}

void AddTotals(TEntryMeasure& AMeasure, const TFileListViewCore& AList)
{
    for (const TFileListViewItem& item : AList.Items()) {
        AMeasure.TotalSize += item.Size;
        if (const auto* record = RecordAt(AList.TextInfos, item.TextInfoIndex)) {
            AMeasure.LineCount += record->Lines;
            AMeasure.WordCount += record->Words;
            AMeasure.CharCount += record->Chars;
        }
    }
}

} // namespace

std::uint64_t TFileListViewCore::ExportValuesStamp(TFileListViewColumnType AKind) const
{
    const std::uint32_t readers = ReadersOfColumn(AKind);
    std::uint64_t stamp = 0;
    for (std::size_t k = 0; k < FReaderValuesGeneration.size(); ++k)
        if ((readers & (1u << k)) != 0)
            stamp += FReaderValuesGeneration[k];
    return stamp;
}

void TFileListViewCore::MeasureExportCells(const TFileListViewColumnTypeArr& AKinds,
                                           std::vector<TExportColumnMeasure>& AMeasures)
{
    AMeasures.assign(AKinds.size(), TExportColumnMeasure());
    TStrArray patterns;
    for (std::size_t k = 0; k < AKinds.size(); ++k) {
        AMeasures[k].Kind = AKinds[k];
        AMeasures[k].ValuesStamp = ExportValuesStamp(AKinds[k]);
        AMeasures[k].TextKey = GetExportCellTextKey(AKinds[k]);
        patterns.push_back(GetExportDatePattern(AKinds[k]));
    }
    if (AKinds.empty())
        return;
    const auto count = static_cast<std::size_t>(std::max(0, GetItemCount()));
    std::vector<std::vector<TExportColumnMeasure>> parts(PartsFor(count, RowsPerThread), AMeasures);
    RunInParts(count, parts.size(), [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
        std::vector<TExportColumnMeasure>& part = parts[APart];
        std::string made;
        for (std::size_t i = ABegin; i < AEnd; ++i) {
            for (std::size_t k = 0; k < AKinds.size(); ++k) {
                // Not copied: a cell can be megabytes.
                const TCellFacts facts =
                    CellFacts(GetExportCellView(static_cast<std::int32_t>(i), AKinds[k], patterns[k], made));
                TExportColumnMeasure& m = part[k];
                m.Width = std::max<std::int32_t>(m.Width, static_cast<std::int32_t>(facts.Width));
                AddBreaks(m.Breaks, facts.Breaks);
                m.QuotedColumns = std::max(m.QuotedColumns, RulesOf(flvTextDIF).BreaksLine(facts.Breaks)
                                                                ? QuotedLineColumns(GetExportCellView(
                                                                      static_cast<std::int32_t>(i), AKinds[k],
                                                                      patterns[k], made))
                                                                : facts.Width + 2 * facts.Quotes);
            }
        }
        CountExportRows(AEnd - ABegin);
        FExportCellsMeasured.fetch_add((AEnd - ABegin) * AKinds.size(), std::memory_order_relaxed);
    });
    for (const auto& part : parts) {
        for (std::size_t k = 0; k < AKinds.size(); ++k) {
            AMeasures[k].Width = std::max(AMeasures[k].Width, part[k].Width);
            AddBreaks(AMeasures[k].Breaks, part[k].Breaks);
            AMeasures[k].QuotedColumns = std::max(AMeasures[k].QuotedColumns, part[k].QuotedColumns);
        }
    }
}

std::shared_ptr<const TFileListExportMeasure> TFileListViewCore::UpdateExportMeasure(std::int32_t AFormat,
                                                                                      const TCSVFormat& ACSV)
{
    const TFileListViewColumnTypeArr kinds = ExportKinds(*this);
    const auto count = static_cast<std::size_t>(GetItemCount());
    std::uint64_t allValues = 0;
    for (const std::uint64_t generation : FReaderValuesGeneration)
        allValues += generation;
    const std::uint64_t totalsStamp = FReaderValuesGeneration[flvReaderText];
    const TFileListExportMeasure* kept = FExportMeasure.get();
    const bool sameEntries = kept && kept->Generation == FEntriesGeneration && kept->Count == count &&
                             kept->Numbers == FormatSettings;

    // Whole rows are measured again after any change they read, a row's
    // number included.
    if (RulesOf(AFormat).MeasuresWholeRows) {
        TRowTextKey key = RowTextKey(*this, AFormat, ACSV);
        const bool numbered = std::find(kinds.begin(), kinds.end(), flvColNumbering) != kinds.end();
        if (sameEntries && kept->Format == AFormat && kept->Columns == kinds && kept->ValuesStamp == allValues &&
            kept->RowKey == key && (!numbered || kept->Order == FOrderGeneration))
            return FExportMeasure;
        auto measure = MeasureEntries(*this, AFormat, ACSV);
        measure->Generation = FEntriesGeneration;
        measure->Numbers = FormatSettings;
        measure->RowKey = std::move(key);
        measure->Order = FOrderGeneration;
        measure->ValuesStamp = allValues;
        measure->TotalsStamp = totalsStamp;
        FExportMeasure = measure;
        return FExportMeasure;
    }

    // Else the columns' measures: only a column new, with new values
    // or with texts of its own changed is measured (a caption, a title or a
    // summary's text never is).
    auto measure = std::make_shared<TFileListExportMeasure>();
    measure->Format = AFormat;
    measure->Generation = FEntriesGeneration;
    measure->Count = count;
    measure->Columns = kinds;
    measure->Numbers = FormatSettings;
    measure->ValuesStamp = allValues;
    measure->TotalsStamp = totalsStamp;
    if (sameEntries) {
        for (const TExportColumnMeasure& column : kept->Kept)
            if (column.ValuesStamp == ExportValuesStamp(column.Kind) &&
                column.TextKey == GetExportCellTextKey(column.Kind))
                measure->Kept.push_back(column);
    }
    const auto findKept = [&measure](TFileListViewColumnType AKind) {
        return std::find_if(measure->Kept.begin(), measure->Kept.end(),
                            [AKind](const TExportColumnMeasure& AColumn) { return AColumn.Kind == AKind; });
    };
    TFileListViewColumnTypeArr missing;
    for (const TFileListViewColumnType kind : kinds)
        if (findKept(kind) == measure->Kept.end() && std::find(missing.begin(), missing.end(), kind) == missing.end())
            missing.push_back(kind);
    std::vector<TExportColumnMeasure> measured;
    MeasureExportCells(missing, measured);
    measure->Kept.insert(measure->Kept.end(), measured.begin(), measured.end());

    if (sameEntries && kept->TotalsStamp == totalsStamp) {
        measure->TotalSize = kept->TotalSize;
        measure->LineCount = kept->LineCount;
        measure->WordCount = kept->WordCount;
        measure->CharCount = kept->CharCount;
    } else {
        AddTotals(*measure, *this);
    }
    std::size_t quoted = 0;
    for (const TFileListViewColumnType kind : kinds) {
        const TExportColumnMeasure& column = *findKept(kind);
        measure->Widths.push_back(column.Width);
        measure->BreakingColumns.push_back(RulesOf(AFormat).BreaksLine(column.Breaks) ? 1 : 0);
        quoted = std::max(quoted, column.QuotedColumns);
    }
    // A DIF line holds one cell in quotes.
    if (AFormat == flvTextDIF)
        measure->RowColumns = quoted + 2;
    FExportMeasure = measure;
    return FExportMeasure;
}

std::unique_ptr<TFileListTextLines> TFileListViewCore::ExportToTextLines(std::int32_t AFormat)
{
    auto lines = std::make_unique<TFileListTextLines>(
        [this, AFormat] {
            std::string text;
            ExportToText(AFormat, text);
            return text;
        },
        [this](std::int32_t AEntry) { return EntryValuesStamp(AEntry); });
    const TCSVFormat csv = CSVFormatOf(ExportFormatInfo);
    if (GetItemCount() == 0 || !IsTextFormat(AFormat)) {
        lines->Finish(false);
        return lines;
    }
    const std::shared_ptr<const TFileListExportMeasure> measure = UpdateExportMeasure(AFormat, csv);
    std::string buffer;
    TTextOut out(*this, buffer, *lines, *measure);
    if (IsExportGrouped())
        WriteGrouped(*this, AFormat, csv, out);
    else
        WriteFlat(*this, AFormat, csv, out);
    out.Finish();
    return lines;
}
