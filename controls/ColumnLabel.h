// TColumnLabel: a multi-line label that lays its text out as a table: lines
// split at CR LF, cells at TAB, cells of one index aligned in a column. Cells
// may start with formatting codes (bold, colour). GUI thread only.
#pragma once

#include "controls/KelTextMeasurer.h"
#include "foundation/KelBasic.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The caption split into cells; a cell that began with "#CLS#" is flagged
// (it spans: it does not widen its column) and loses the prefix.
struct TColumnLabelCells {
    TStrArray2D Cells;
    TBooleanArray2D Spanning;
};
TColumnLabelCells ParseColumnLabelCaption(std::string_view ACaption);

// Left edge of every column: widest unflagged cell + 20, column by column.
std::vector<int> ColumnLabelColumnPositions(const TColumnLabelCells& ACells, const TTextMeasurer& AMeasurer);

// Left edge of cell AColumn: 0 for the first cell, AFixedColumnWidth *
// AColumn with a fixed width, else the computed column position.
int ColumnLabelCellLeft(const std::vector<int>& APositions, std::size_t AColumn, std::int32_t AFixedColumnWidth);

// The formatting codes at the start of a cell ("\b\c9B0000 text"): the text
// that is drawn, bold, and the colour (black unless a valid code sets it).
struct TColumnLabelCellFormat {
    std::string Text;
    bool Bold = false;
    QColor Color = Qt::black;
};
TColumnLabelCellFormat ParseColumnLabelCell(std::string_view ACell);

class TColumnLabel : public QWidget {
    Q_OBJECT
public:
    explicit TColumnLabel(QWidget* AParent = nullptr);

    std::string Caption() const { return FCaption; }
    void SetCaption(std::string_view AValue);
    bool FormattingEnabled() const { return FFormattingEnabled; }
    void SetFormattingEnabled(bool AValue);
    std::int32_t FixedColumnWidth() const { return FFixedColumnWidth; }
    void SetFixedColumnWidth(std::int32_t AValue);
    const TColumnLabelCells& Cells() const { return FCells; }

    // No width preference; the height of "Wg" per line (21 without lines).
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    std::string FCaption;
    TColumnLabelCells FCells;
    bool FFormattingEnabled = false;
    std::int32_t FFixedColumnWidth = 0;
};
