// TPreviewTextView: a read-only text view for long texts. The text is held
// once, as the UTF-8 bytes it was made as, with the start of every line;
// painting lays out only the lines on screen. It scrolls both ways (bars,
// wheel, keys; Ctrl and the wheel zoom), selects with the mouse, copies the selection (Ctrl+C, the
// context menu) and selects all (Ctrl+A), as a read-only plain-text editor
// does, and breaks lines and expands tabs as that editor does. The line
// table, TPreviewTextLines, is plain C++. GUI thread only.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QTextOption>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QTextLayout;

// A text and where its lines start. A line ends at CR LF, LF, CR, U+2028,
// U+2029 and Qt's frame marks U+FDD0 and U+FDD1 (UTF-8 encoded), the places
// where a plain-text editor starts a new line; a text ending in a break has
// an empty last line. There is always at least one line.
class TPreviewTextLines {
public:
    TPreviewTextLines() { FStarts.push_back(0); }
    void Assign(std::string AText);
    const std::string& Text() const { return FText; }
    std::size_t LineCount() const { return FStarts.size(); }
    // Line AIndex without its line break.
    std::string_view Line(std::size_t AIndex) const;
    // The indexes of at most ACount lines with the most bytes, longest first.
    std::vector<std::size_t> LongestLines(std::size_t ACount) const;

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

    explicit TPreviewTextView(QWidget* AParent = nullptr);
    ~TPreviewTextView() override;

    // Shows AText (UTF-8) from its first line and column, nothing selected.
    void SetText(std::string AText);
    const std::string& Text() const { return FLines.Text(); }
    const TPreviewTextLines& Lines() const { return FLines; }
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
    // The widest line's width in pixels, as far as it is known: the longest
    // lines are measured when the text comes, wider ones when they are painted.
    double TextWidth() const { return FTextWidth; }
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
    void LayOut(QTextLayout& ALayout, std::size_t ALine) const;
    int TopMargin() const;
    void UpdateLineMetrics();
    void MeasureLongestLines();
    void UpdateScrollBars();
    void SetCursorAt(QPoint APoint);
    TPreviewTextPos Clamped(TPreviewTextPos APos) const;
    void SelectWordAt(TPreviewTextPos APos);
    void SetClipboardSelection() const;

    TPreviewTextLines FLines;
    QTextOption FOption;
    double FTextWidth = 0;
    int FLineHeight = 1;
    double FAscent = 0;
    TPreviewTextPos FAnchor;
    TPreviewTextPos FCursor;
    bool FSelecting = false;
    // A press soon after a double click selects the whole line.
    QElapsedTimer FDoubleClickTime;
    QPoint FDoubleClickPoint;
    QBasicTimer FAutoScroll;
};
