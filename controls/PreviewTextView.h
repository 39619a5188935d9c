// TPreviewTextView: a read-only text view for long texts. It shows the lines
// of a source (TPreviewTextSource): a text held whole, or lines made when
// they are asked for, so a text of a million lines needs only the lines on
// screen. Painting lays characters out on the grid of a monospace font: a
// character takes one cell, a wide one (East Asian Wide and Fullwidth) two,
// whatever the font that draws it, so padded text tables line up. It scrolls
// both ways (bars, wheel, keys; Ctrl and the wheel zoom), selects with the
// mouse, copies the selection (Ctrl+C, the context menu) and selects all
// (Ctrl+A), as a read-only plain-text editor does, and breaks lines and
// expands tabs as that editor does. The sources are plain C++. GUI thread only.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QFontMetricsF;
class QMenu;

// A line of a source told in parts: its bytes by place, made only as far as
// they are read, so a line of megabytes costs what is shown of it.
class TPreviewLine {
public:
    using TRun = std::pair<std::size_t, std::size_t>;
    virtual ~TPreviewLine() = default;
    virtual std::size_t Size() const = 0;
    // Bytes ABegin to AEnd (clamped to the line): a view of bytes held, or
    // made into AScratch.
    virtual std::string_view Part(std::size_t ABegin, std::size_t AEnd, std::string& AScratch) const = 0;
    // Stretches [begin, end) of printable ASCII only (a byte a character a
    // cell), in order; none where the source does not know them.
    virtual std::vector<TRun> PlainRuns() const { return {}; }
    // The line's display columns (wide characters two, combining marks
    // none) where known without making it, else -1.
    virtual std::int64_t Columns() const { return -1; }
    // Bytes the line holds.
    virtual std::size_t HeldBytes() const = 0;
};

// A line held whole, or bytes of a text that outlives it.
class TPreviewWholeLine : public TPreviewLine {
public:
    explicit TPreviewWholeLine(std::string AText) : FHeld(std::move(AText)), FText(FHeld) {}
    explicit TPreviewWholeLine(std::string_view AText) : FText(AText) {}
    std::size_t Size() const override { return FText.size(); }
    std::string_view Part(std::size_t ABegin, std::size_t AEnd, std::string&) const override
    {
        AEnd = std::min(AEnd, FText.size());
        return FText.substr(std::min(ABegin, AEnd), AEnd - std::min(ABegin, AEnd));
    }
    std::size_t HeldBytes() const override { return FHeld.capacity(); }

private:
    std::string FHeld;
    std::string_view FText;
};

// The lines a preview shows. A line is UTF-8 without its break; there is
// always at least one line.
class TPreviewTextSource {
public:
    virtual ~TPreviewTextSource() = default;
    virtual std::size_t LineCount() const = 0;
    virtual std::string MakeLine(std::size_t AIndex) const = 0;
    // Line AIndex told in parts (by default made whole). It may refer to the
    // source, which outlives it.
    virtual std::unique_ptr<TPreviewLine> MakeLineParts(std::size_t AIndex) const
    {
        return std::make_unique<TPreviewWholeLine>(MakeLine(AIndex));
    }
    // The whole text, lines joined by their breaks: made when asked (copying all).
    virtual std::string WholeText() const = 0;
    // The widest line's columns where the source knows them (tabs counted
    // as one), else 0.
    virtual std::size_t Columns() const { return 0; }
    // Lines worth measuring for the first horizontal range.
    virtual std::vector<std::size_t> LinesToMeasure() const { return {}; }
    // Changes whenever the lines made may have changed since (lines of a
    // list whose values were handed over): lines kept from before are made again.
    virtual std::uint64_t Stamp() const { return 0; }
    // The same for line AIndex alone: a line whose stamp did not change is kept.
    virtual std::uint64_t LineStamp(std::size_t) const { return Stamp(); }
};

// A text held whole and where its lines start: it ends at the breaks a
// plain-text editor knows (FindTextLineStarts); a text ending in a break has
// an empty last line.
class TPreviewTextLines : public TPreviewTextSource {
public:
    // So many of the longest lines are measured when a text comes.
    static constexpr std::size_t kMeasuredLines = 64;

    TPreviewTextLines() { FStarts.push_back(0); }
    explicit TPreviewTextLines(std::string AText) { Assign(std::move(AText)); }
    void Assign(std::string AText);
    const std::string& Text() const { return FText; }
    std::size_t LineCount() const override { return FStarts.size(); }
    // Line AIndex without its line break.
    std::string_view Line(std::size_t AIndex) const;
    // The indexes of at most ACount lines with the most bytes, longest first.
    std::vector<std::size_t> LongestLines(std::size_t ACount) const;

    std::string MakeLine(std::size_t AIndex) const override { return std::string(Line(AIndex)); }
    // The line's bytes in the text, not copied.
    std::unique_ptr<TPreviewLine> MakeLineParts(std::size_t AIndex) const override
    {
        return std::make_unique<TPreviewWholeLine>(Line(AIndex));
    }
    std::string WholeText() const override { return FText; }
    std::vector<std::size_t> LinesToMeasure() const override { return LongestLines(kMeasuredLines); }

private:
    std::size_t LineEnd(std::size_t AIndex) const;

    std::string FText;
    std::vector<std::size_t> FStarts; // FStarts[i]: the first byte of line i
};

// A place in the text: a line and a column in UTF-16 units of that line.
struct TPreviewTextPos {
    std::size_t Line = 0;
    std::int32_t Column = 0;
    auto operator<=>(const TPreviewTextPos&) const = default;
};

// AText as a plain-text editor gives it back: every line break as "\n",
// no-break spaces as spaces.
QString PreviewPlainText(std::string_view AText);

class TPreviewTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Space around the text, as a plain-text editor's document margin.
    static constexpr int kMargin = 4;
    // A plain-text editor's default distance of tab stops, in pixels.
    static constexpr double kTabStopDistance = 80;
    // So many characters of a line are measured for the horizontal range;
    // the rest count one cell each.
    static constexpr std::size_t kMeasuredChars = 4096;

    explicit TPreviewTextView(QWidget* AParent = nullptr);
    ~TPreviewTextView() override;

    // Shows AText (UTF-8) from its first line and column, nothing selected.
    void SetText(std::string AText);
    // Shows the lines of ASource, as SetText does.
    void SetSource(std::unique_ptr<TPreviewTextSource> ASource);
    // The whole text (made by the source when it holds no text).
    std::string Text() const { return FSource->WholeText(); }
    const TPreviewTextSource& Lines() const { return *FSource; }
    // The whole text as a plain-text editor's toPlainText gives it.
    QString toPlainText() const;
    // Line AIndex as shown.
    QString LineText(std::size_t AIndex) const;

    bool HasSelection() const { return FAnchor != FCursor; }
    // The selected text, line breaks as "\n", no-break spaces as spaces.
    QString SelectedText() const;
    // Selects from AAnchor to ACursor (either order); places are clamped to the text.
    void Select(TPreviewTextPos AAnchor, TPreviewTextPos ACursor);
    void SelectAll();
    void ClearSelection();
    // The selection to the clipboard; nothing without a selection.
    void Copy() const;

    // The first line on screen.
    std::size_t TopLine() const;
    int LineHeight() const;
    // The width of a grid cell: the advance of the font's characters.
    double CellWidth() const { return FCell; }
    // The widest line's width in pixels, as far as it is known: the source's
    // columns and its lines worth measuring when it comes, wider lines when
    // they are painted.
    double TextWidth() const { return FTextWidth; }
    // Characters walked to measure the horizontal range since the view was
    // made (a line's stretches of printable ASCII are counted, not walked).
    std::uint64_t MeasuredChars() const { return FMeasuredChars; }
    // Characters stepped over on the grid (painting, places of points and
    // columns) since the view was made: a paint costs what is on screen.
    std::uint64_t WalkedClusters() const { return FWalkedClusters; }
    // Bytes of lines read from the source since the view was made, and the
    // lines made: a paint makes what is on screen.
    std::uint64_t MadeBytes() const { return FMadeBytes; }
    std::uint64_t LinesMade() const { return FLinesMade; }
    // Bytes the kept lines hold.
    std::size_t KeptBytes() const { return FGridBytes; }
    // The place under a point of the viewport (lines above and below the
    // text give its first and last line).
    TPreviewTextPos PositionAt(QPoint APoint) const;
    // Where the place is drawn, in viewport coordinates (the line's top).
    QPoint PointOf(TPreviewTextPos APos) const;
    // The context menu (Copy, Select All), owned by the view.
    QMenu* CreateContextMenu();

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void timerEvent(QTimerEvent* AEvent) override;
    void scrollContentsBy(int ADx, int ADy) override;

private:
    // A piece of a line as it is converted and walked: from byte Byte of
    // the line, UTF-16 unit Unit, standing at X on the grid. Pieces are cut
    // between two ASCII characters, before a printable one, so each
    // converts and walks alone as it would in the whole line.
    struct TLinePiece {
        std::size_t Byte = 0;
        qsizetype Unit = 0;
        double X = 0;
        // Printable ASCII to the next piece: places in it are counted, not
        // walked, and it is made only as far as it is shown.
        bool Plain = false;
    };
    // A line as shown, kept while it is on screen: made once, converted and
    // walked in pieces as far as it was shown, so a later paint converts
    // and walks only the pieces in its clip.
    struct TLineGrid {
        std::size_t Line = 0;
        // The source's stamp when the line was made.
        std::uint64_t Stamp = 0;
        std::unique_ptr<TPreviewLine> Text;
        std::size_t Size = 0;
        // The stretches of printable ASCII whose every place is a cut: the
        // plain pieces.
        std::vector<TPreviewLine::TRun> Plain;
        // Bytes made last.
        std::string Scratch;
        // Bytes counted for the kept lines.
        std::size_t Held = 0;
        // The pieces known so far, the first at the line's start.
        std::vector<TLinePiece> Pieces;
        // Every piece known, and the figures of the whole line.
        bool Complete = false;
        qsizetype Units = 0;
        double LastX = 0; // the last character's x
        double EndX = 0;
        // The width counted for the horizontal range (MeasuredWidth's rule).
        double RangeWidth = 0;
        // The pieces converted last: their index and text.
        std::vector<std::pair<std::size_t, QString>> Converted;
        // The paint that last used the line.
        std::uint64_t Used = 0;
    };
    // Bytes of a piece, at least.
    static constexpr std::size_t kPieceBytes = 1024;
    // The bytes of a line whose first characters are measured for the range.
    static constexpr std::size_t kMeasuredHeadBytes = std::size_t(1) << 16;
    // So many lines are kept (those of the paint going on always).
    static constexpr std::size_t kKeptLines = 256;
    static constexpr std::size_t kKeptLineBytes = std::size_t(1) << 23;
    // Places looked for in a plain piece: from a character, or a column.
    struct TSeek {
        double X = -1e300;
        qsizetype Unit = -1;
    };

    // The kept line AIndex, made now when it is not kept.
    TLineGrid& GridOf(std::size_t AIndex) const;
    // The grid width of the line's bytes up to AHead (a cut), as GridWidth
    // gives it, and their display columns.
    struct THeadWidth {
        double Width = 0;
        std::size_t Columns = 0;
    };
    THeadWidth HeadWidth(TLineGrid& ALine, std::size_t AHead) const;
    // Drops the lines used longest ago beyond what is kept.
    void TrimKeptLines() const;
    void ForgetLines();
    const QString& PieceText(TLineGrid& ALine, std::size_t APiece) const;
    // Where the piece after APiece starts (the line's end after the last),
    // found now when it is not known: counted over plain ASCII, else walked.
    TLinePiece NextPiece(TLineGrid& ALine, std::size_t APiece) const;
    // Bytes ABegin to AEnd of the line, valid until the next call.
    std::string_view BytesOf(TLineGrid& ALine, std::size_t ABegin, std::size_t AEnd) const;
    // The end of the piece starting at AStart: ASize bytes on, at the next
    // cut, at most ALimit (a cut).
    std::size_t PieceEndOf(TLineGrid& ALine, std::size_t AStart, std::size_t ASize, std::size_t ALimit) const;
    // Where the plain piece after AByte starts (the line's size when none).
    std::size_t NextPlain(const TLineGrid& ALine, std::size_t AByte) const;
    // Calls AVisit(cluster) from the start of piece APiece on, while it
    // returns true; a piece is passed over unwalked where ASkip(the next
    // piece's start) says every character in it is of no interest, and a
    // plain piece is entered near ASeek.
    template <typename TSkip, typename TVisit>
    void WalkFrom(TLineGrid& ALine, std::size_t APiece, TSeek ASeek, TSkip&& ASkip, TVisit&& AVisit) const;
    // UTF-16 units of the line (walked to its end once).
    std::int32_t LineUnits(std::size_t AIndex) const;
    // Walks the line to its end once, for its figures.
    void Complete(TLineGrid& ALine) const;
    // The x of the first character that ends after AColumn, else the line's end.
    double ColumnX(TLineGrid& ALine, std::int32_t AColumn, bool* AFound = nullptr) const;

    int TopMargin() const;
    void UpdateFontMetrics();
    // Whether the font itself draws the character one cell wide.
    bool OnGrid(char32_t ACharacter, const QFontMetricsF& AMetrics) const;
    void MeasureLines();
    // The width of a line on the grid, its first kMeasuredChars characters
    // measured, every further one counted as one cell.
    double MeasuredWidth(std::string_view ALine);
    void UpdateScrollBars();
    void SetCursorAt(QPoint APoint);
    TPreviewTextPos Clamped(TPreviewTextPos APos) const;
    void SelectWordAt(TPreviewTextPos APos);
    void SetClipboardSelection() const;
    void PaintLine(QPainter& APainter, TLineGrid& ALine, double AX, double ATop, const QRect& AClip,
                   std::int32_t ASelBegin, std::int32_t ASelEnd, bool ABreakSelected) const;

    std::unique_ptr<TPreviewTextSource> FSource;
    double FTextWidth = 0;
    int FLineHeight = 1;
    double FLineHeightF = 1;
    double FAscent = 0;
    double FCell = 1;
    // Which ASCII characters the view's font itself draws one cell wide
    // (drawn in runs on the grid).
    std::array<bool, 128> FAsciiOnGrid{};
    mutable std::uint64_t FMeasuredChars = 0;
    mutable std::uint64_t FWalkedClusters = 0;
    mutable std::uint64_t FMadeBytes = 0;
    mutable std::uint64_t FLinesMade = 0;
    // The kept lines, the last used first, and where each is.
    mutable std::list<TLineGrid> FGrids;
    mutable std::unordered_map<std::size_t, std::list<TLineGrid>::iterator> FGridOf;
    mutable std::size_t FGridBytes = 0;
    std::uint64_t FPaints = 0;
    TPreviewTextPos FAnchor;
    TPreviewTextPos FCursor;
    bool FSelecting = false;
    // A press soon after a double click selects the whole line.
    QElapsedTimer FDoubleClickTime;
    QPoint FDoubleClickPoint;
    QBasicTimer FAutoScroll;
};
