/*
 * A panel of check boxes built from a list of entries, laid out in one row, one column or a grid.
 * SetOptionsFromText rebuilds FOptions from two lists. ClearControls then frees the earlier
 * widgets and layout, and BuildControls creates one check box per option inside QBoxLayouts. In a
 * grid each row is a TRawPanel with its own layout. ApplyMinWidths gives grid boxes an even share
 * of the panel width and runs again on every resize. FitToContent sets the panel height to its
 * content when AutoSize is on. Every toggle emits OnChange.
 */
#include "controls/OptionsPanel.h"

#include "controls/KelTextMeasurer.h"
#include "controls/RawPanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QResizeEvent>

#include <algorithm>

// 7 options in 3 columns give rows of 3, 3 and 1. Zero columns gives a single row holding all the
// options. A negative column count is treated as one per row.
std::vector<int> OptionsPanelRowCounts(int ACount, int AColumns)
{
    std::vector<int> rows;
    if (ACount <= 0)
        return rows;
    if (AColumns == 0)
        return {ACount};
    const int perRow = std::max(AColumns, 1);
    for (int left = ACount; left > 0; left -= perRow)
        rows.push_back(std::min(left, perRow));
    return rows;
}

// A width of 300 with 3 columns gives 300 / 3 - 3 = 97. A fixed width, or fewer than two columns,
// returns the fixed width unchanged.
int OptionsPanelMinControlWidth(int APanelWidth, int AColumns, int AFixedControlWidth)
{
    if (AFixedControlWidth == 0 && AColumns > 1)
        return APanelWidth / AColumns - AColumns;
    return AFixedControlWidth;
}

TOptionsPanel::TOptionsPanel(QWidget* AParent) : QWidget(AParent)
{
    resize(300, 50);
    // The panel fills the width it is given; its check boxes follow that
    // width, so it must not insist on the width they had before.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TOptionsPanel::SetAutoSize(bool AValue)
{
    if (AValue == FAutoSize)
        return;
    FAutoSize = AValue;
    FitToContent();
}

void TOptionsPanel::SetOptionsFromText(std::string_view ACheckedText, std::string_view AAllText)
{
    TStrArray checked;
    TStrArray all;
    // Each entry serves as both ID and caption. It is checked only on an exact match in the
    // checked list.
    SplitList(ACheckedText, true, true, true, checked);
    SplitList(AAllText, true, true, true, all);
    // This must run before FOptions is cleared, because it reaches the old controls through
    // FOptions.
    ClearControls();
    FOptions.clear();
    for (const auto& entry : all) {
        TOption option;
        option.Caption = entry;
        option.ID = entry;
        option.Checked = std::find(checked.begin(), checked.end(), entry) != checked.end();
        FOptions.push_back(std::move(option));
    }
    BuildControls();
}

TStrArray TOptionsPanel::GetCheckedIDs() const
{
    TStrArray result;
    for (const auto& option : FOptions) {
        // Only kind-0 options get a control in BuildControls, so only they can count as checked.
        if (option.Kind == 0 && option.Control && option.Control->isChecked())
            result.push_back(option.ID);
    }
    return result;
}

std::string TOptionsPanel::GetCheckedIDsAsText(std::string_view ASeparator) const
{
    const TStrArray ids = GetCheckedIDs();
    std::string result;
    // The separator goes between IDs only; no checked IDs give an empty text.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            result += ASeparator;
        result += ids[i];
    }
    return result;
}

void TOptionsPanel::ClearControls()
{
    // Setting the options again replaces the controls built before.
    for (auto& option : FOptions) {
        // Boxes are deleted before the rows: in a grid they are children of a row, and deleting
        // the row first would destroy them and leave these pointers dangling.
        delete option.Control;
        option.Control = nullptr;
    }
    for (TRawPanel* row : FRows)
        delete row;
    FRows.clear();
    // The old layout must go, because a QWidget keeps only one layout and the new QBoxLayout is
    // installed on this panel.
    delete FLayout;
    FLayout = nullptr;
}

void TOptionsPanel::BuildControls()
{
    const bool oneRow = FColumns == 0;
    FLayout = new QBoxLayout(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    // Two pixels above and below every check box: in a grid the rows carry
    // them, otherwise the panel's own layout does.
    const bool grid = FColumns >= 2;
    FLayout->setContentsMargins(0, grid ? 0 : 2, 0, grid ? 0 : 2);
    // Spacing is 4 for a single column, 0 between grid rows, and the style's default (-1) for one
    // row.
    FLayout->setSpacing(FColumns == 1 ? 4 : (grid ? 0 : -1));
    QBoxLayout* rowLayout = nullptr;
    int column = 0;
    for (std::size_t n = 0; n < FOptions.size(); ++n) {
        TOption& option = FOptions[n];
        if (option.Kind != 0)
            continue;
        auto* box = new QCheckBox(ToQ(option.Caption));
        box->setChecked(option.Checked);
        // The property records the box's position in FOptions, which can differ from the box count
        // when options of other kinds are skipped.
        box->setProperty("OptionIndex", static_cast<int>(n));
        box->setMinimumWidth(FFixedControlWidth);
        connect(box, &QCheckBox::toggled, this, [this] { emit OnChange(); });
        option.Control = box;
        if (FColumns >= 2) {
            // Column 0 starts a new row, so 5 boxes in 2 columns make rows of 2, 2 and 1.
            if (column == 0) {
                auto* row = new TRawPanel(this);
                rowLayout = new QBoxLayout(QBoxLayout::LeftToRight, row);
                rowLayout->setContentsMargins(0, 2, 0, 2);
                rowLayout->setSpacing(0);
                FRows.push_back(row);
                FLayout->addWidget(row);
            }
            box->setParent(FRows.back());
            rowLayout->addWidget(box);
            column = (column + 1) % FColumns;
        } else {
            box->setParent(this);
            FLayout->addWidget(box);
        }
    }
    if (rowLayout) {
        // A trailing stretch in each row keeps its boxes at the left.
        for (TRawPanel* row : FRows)
            static_cast<QBoxLayout*>(row->layout())->addStretch(1);
    }
    FLayout->addStretch(1);
    ApplyMinWidths();
    FitToContent();
}

void TOptionsPanel::ApplyMinWidths()
{
    // Only a grid without a fixed control width shares the width out.
    if (FFixedControlWidth != 0 || FColumns <= 1)
        return;
    const int minWidth = OptionsPanelMinControlWidth(width(), FColumns, FFixedControlWidth);
    for (auto& option : FOptions) {
        if (option.Control)
            option.Control->setMinimumWidth(std::max(0, minWidth));
    }
}

void TOptionsPanel::FitToContent()
{
    updateGeometry();
    if (!FAutoSize || !FLayout)
        return;
    // Activating first makes sizeHint reflect the freshly built layout before the height is set.
    FLayout->activate();
    resize(width(), sizeHint().height());
}

void TOptionsPanel::resizeEvent(QResizeEvent* AEvent)
{
    // Minimum widths follow the new width before the base class handles the resize.
    ApplyMinWidths();
    QWidget::resizeEvent(AEvent);
}
