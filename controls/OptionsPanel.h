// TOptionsPanel: on/off options as check boxes in one column, one row or a
// grid of Columns columns, read back as the IDs of the checked ones. The
// panel owns its check boxes and row panels. GUI thread only.
#pragma once

#include "foundation/KelBasic.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QBoxLayout;
class TRawPanel;

// How many check boxes each row holds for ACount options in AColumns
// columns (1: one per row; 0: all in one row).
std::vector<int> OptionsPanelRowCounts(int ACount, int AColumns);

// The minimum width of each check box: the panel width shared by the
// columns when no fixed width is set and there are several columns; else
// AFixedControlWidth.
int OptionsPanelMinControlWidth(int APanelWidth, int AColumns, int AFixedControlWidth);

class TOptionsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TOptionsPanel(QWidget* AParent = nullptr);

    struct TOption {
        std::int32_t Kind = 0; // 0: a check box, the only kind with a control
        std::string Caption;
        std::string ID;
        std::int32_t Value = 0;
        bool Checked = false;
        QCheckBox* Control = nullptr;
    };

    std::int32_t Columns() const { return FColumns; }
    // Takes effect at the next build of the controls.
    void SetColumns(std::int32_t AValue) { FColumns = AValue; }
    std::int32_t FixedControlWidth() const { return FFixedControlWidth; }
    void SetFixedControlWidth(std::int32_t AValue) { FFixedControlWidth = AValue; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);

    // Replaces the options (and their check boxes) by one check option per
    // entry of AAllText, checked when it occurs in ACheckedText; both split at
    // "," and ";", trimmed, empty entries dropped.
    void SetOptionsFromText(std::string_view ACheckedText, std::string_view AAllText);
    TStrArray GetCheckedIDs() const;
    std::string GetCheckedIDsAsText(std::string_view ASeparator) const;

    const std::vector<TOption>& Options() const { return FOptions; }
    const std::vector<TRawPanel*>& Rows() const { return FRows; }

signals:
    // A check box was toggled.
    void OnChange();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void ClearControls();
    void BuildControls();
    void ApplyMinWidths();
    void FitToContent();

    std::int32_t FColumns = 1;
    std::int32_t FFixedControlWidth = 0;
    bool FAutoSize = true;
    std::vector<TOption> FOptions;
    std::vector<TRawPanel*> FRows;
    QBoxLayout* FLayout = nullptr;
};
