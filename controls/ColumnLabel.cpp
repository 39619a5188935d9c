/*
 * Lays out a caption as a table and paints it. ParseColumnLabelCaption runs on every caption
 * change and fills FCells with cell texts and a parallel grid of spanning flags. At paint time,
 * each column's left edge comes either from the fixed width or from ColumnLabelColumnPositions,
 * measured with the widget's font. With formatting on, each cell's codes set its text, weight and
 * colour. The parsing and measuring helpers are free functions that take no widget.
 */
#include "controls/ColumnLabel.h"

#include <QPainter>

#include <algorithm>

namespace {

bool IsHexByte(char AChar)
{
    return (AChar >= '0' && AChar <= '9') || (AChar >= 'a' && AChar <= 'f') || (AChar >= 'A' && AChar <= 'F');
}

// Six hex digits RRGGBB (after removing every "#"); ADefault otherwise.
QColor LabelHexColor(std::string_view AText, const QColor& ADefault)
{
    // For example, "#9B0000" loses its "#" and gives "9B0000", which becomes QColor(155, 0, 0).
    std::string digits;
    for (char c : AText) {
        if (c != '#')
            digits += c;
    }
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), IsHexByte))
        return ADefault;
    // The check above leaves stoi exactly two hex digits per channel.
    const auto channel = [&digits](std::size_t APos) { return std::stoi(digits.substr(APos, 2), nullptr, 16); };
    return QColor(channel(0), channel(2), channel(4));
}

} // namespace

TColumnLabelCells ParseColumnLabelCaption(std::string_view ACaption)
{
    static constexpr std::string_view kSpanPrefix = "#CLS#";
    TColumnLabelCells result;
    // Rows break at "\r\n" and cells at tab.
    SplitToStrArray2D(result.Cells, ACaption, "\r\n", "\t");
    for (auto& row : result.Cells) {
        TBooleanArray flags;
        for (auto& cell : row) {
            // A cell shorter than the prefix compares fewer characters and never matches.
            const bool spanning = cell.compare(0, kSpanPrefix.size(), kSpanPrefix) == 0;
            if (spanning)
                cell.erase(0, kSpanPrefix.size());
            flags.push_back(spanning);
        }
        // Spanning mirrors Cells row for row and cell for cell; the position code indexes both
        // with the same i and j.
        result.Spanning.push_back(std::move(flags));
    }
    return result;
}

std::vector<int> ColumnLabelColumnPositions(const TColumnLabelCells& ACells, const TTextMeasurer& AMeasurer)
{
    // The longest row sets the column count; shorter rows simply leave later columns empty.
    std::size_t columns = 0;
    for (const auto& row : ACells.Cells)
        columns = std::max(columns, row.size());
    std::vector<int> widths(columns, 0);
    for (std::size_t i = 0; i < ACells.Cells.size(); ++i) {
        for (std::size_t j = 0; j < ACells.Cells[i].size(); ++j) {
            // For example, with the widest unflagged cells 30 and 50 wide, widths become 50 and 70
            // and positions 0 and 50. The last width is never used.
            if (!ACells.Spanning[i][j])
                widths[j] = std::max(widths[j], AMeasurer.TextWidth(ACells.Cells[i][j]) + 20);
        }
    }
    std::vector<int> positions(columns, 0);
    for (std::size_t j = 1; j < columns; ++j)
        positions[j] = positions[j - 1] + widths[j - 1];
    return positions;
}

int ColumnLabelCellLeft(const std::vector<int>& APositions, std::size_t AColumn, std::int32_t AFixedColumnWidth)
{
    if (AColumn == 0)
        return 0;
    // For example, column 3 with a fixed width of 80 starts at 240; no positions are read.
    if (AFixedColumnWidth > 0)
        return AFixedColumnWidth * static_cast<int>(AColumn);
    // An index past the positions, such as when they were never computed, draws at 0.
    return AColumn < APositions.size() ? APositions[AColumn] : 0;
}

TColumnLabelCellFormat ParseColumnLabelCell(std::string_view ACell)
{
    TColumnLabelCellFormat result;
    const auto blank = ACell.find(' ');
    // Codes need a leading backslash and a blank after them; otherwise the whole cell is text.
    if (ACell.empty() || ACell[0] != '\\' || blank == std::string_view::npos) {
        result.Text = std::string(ACell);
        return result;
    }
    result.Text = std::string(ACell.substr(blank + 1));
    TStrArray codes;
    SplitText(codes, "\\", ACell.substr(0, blank));
    // Only "b" and "c" followed by six characters count; other pieces are ignored, and bad colour
    // digits give black.
    for (const auto& code : codes) {
        if (code == "b")
            result.Bold = true;
        else if (code.size() == 7 && code[0] == 'c')
            result.Color = LabelHexColor(std::string_view(code).substr(1), Qt::black);
    }
    return result;
}

TColumnLabel::TColumnLabel(QWidget* AParent) : QWidget(AParent)
{
    FCells = ParseColumnLabelCaption(FCaption);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TColumnLabel::SetCaption(std::string_view AValue)
{
    FCaption = std::string(AValue);
    FCells = ParseColumnLabelCaption(FCaption);
    // A new caption can change the line count and so the height in sizeHint.
    updateGeometry();
    update();
}

void TColumnLabel::SetFormattingEnabled(bool AValue)
{
    if (AValue == FFormattingEnabled)
        return;
    FFormattingEnabled = AValue;
    update();
}

void TColumnLabel::SetFixedColumnWidth(std::int32_t AValue)
{
    if (AValue == FFixedColumnWidth)
        return;
    FFixedColumnWidth = AValue;
    // The fixed width does not enter sizeHint, so a repaint is enough.
    update();
}

QSize TColumnLabel::sizeHint() const
{
    const int lines = static_cast<int>(FCells.Cells.size());
    const int lineHeight = TFontTextMeasurer(font()).TextHeight("Wg");
    return QSize(0, lines > 0 ? lines * lineHeight : 21);
}

void TColumnLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont baseFont = font();
    const TFontTextMeasurer measurer(baseFont);
    const int lineHeight = measurer.TextHeight("Wg");
    std::vector<int> positions;
    // Skipped with a fixed width, since ColumnLabelCellLeft then does not read positions.
    if (FFixedColumnWidth <= 0)
        positions = ColumnLabelColumnPositions(FCells, measurer);
    const QColor normalInk = palette().color(QPalette::WindowText);
    for (std::size_t i = 0; i < FCells.Cells.size(); ++i) {
        const int y = static_cast<int>(i) * lineHeight;
        for (std::size_t j = 0; j < FCells.Cells[i].size(); ++j) {
            const int x = ColumnLabelCellLeft(positions, j, FFixedColumnWidth);
            std::string text = FCells.Cells[i][j];
            QFont cellFont = baseFont;
            QColor ink = normalInk;
            if (FFormattingEnabled) {
                // With formatting on, even a cell without codes takes the format's colour, black,
                // not the palette's.
                const TColumnLabelCellFormat format = ParseColumnLabelCell(text);
                text = format.Text;
                cellFont.setBold(format.Bold);
                ink = format.Color;
            }
            painter.setFont(cellFont);
            painter.setPen(ink);
            // Cells are not clipped: a long cell runs into the next column.
            painter.drawText(QRect(x, y, std::max(0, width() - x), lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, ToQ(text));
        }
    }
}
