// TFontListBox: an owner-data list whose items show a sample text in the
// item's own font, with an optional subtitle below in one common font. Item
// heights are measured while painting and cached; the list scrolls by whole
// items with its own vertical scroll bar. GUI thread only.
#pragma once

#include "controls/KelFontManager.h"
#include "foundation/KelColors.h"

#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFontListBox;

struct TFontListBoxItemInfoRec {
    bool Selected = false;
    // Pixels; 0: not measured yet.
    std::int32_t Height = 0;
    // The name OnData gave last; empty: not fetched yet.
    std::string FontName;
};
using TFontListBoxItemInfoRecArr = std::vector<TFontListBoxItemInfoRec>;

// Asked for item AIndex: the font's name, the sample text, the subtitle and
// the sample's styles. The strings come in holding the previous call's values.
using TFontListBoxOnDataProc =
    std::function<void(TFontListBox& ASender, std::string& AFontName, std::string& ATextFont,
                       std::string& ATextSubTitle, TFontStyles& AFontStyles, std::int32_t AIndex)>;
using TFontListBoxSelectItemProc = std::function<void(TFontListBox& ASender, const std::string& AFontName)>;

class TFontListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TFontListBox(QWidget* AParent = nullptr);

    // The name of the item selected last.
    std::string InitialFontName;
    TFontListBoxOnDataProc OnData;
    TFontListBoxSelectItemProc OnSelectFont;

    std::int32_t Count() const { return FCount; }
    // Stored only in owner-data mode; always clears the item cache.
    void SetCount(std::int32_t AValue);
    bool OwnerData() const { return FOwnerData; }
    void SetOwnerData(bool AValue) { FOwnerData = AValue; }
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool AValue) { FMultiSelect = AValue; }
    bool ShowFont() const { return FShowFont; }
    void SetShowFont(bool AValue);
    bool ShowSubTitle() const { return FShowSubTitle; }
    void SetShowSubTitle(bool AValue);
    // Points; 0: the application font's size.
    std::int32_t FontSize() const { return FFontSize; }
    void SetFontSize(std::int32_t AValue);
    std::int32_t SpacingBetweenItems() const { return FSpacingBetweenItems; }
    void SetSpacingBetweenItems(std::int32_t AValue);
    std::int32_t SpacingInItems() const { return FSpacingInItems; }
    void SetSpacingInItems(std::int32_t AValue);
    // Empty: "default", the application font.
    const std::string& SubTitleFont() const { return FSubTitleFont; }
    void SetSubTitleFont(std::string_view AValue);
    std::int32_t SubTitleFontSize() const { return FSubTitleFontSize; }
    void SetSubTitleFontSize(std::int32_t AValue);
    TColor SubTitleFontColor() const { return FSubTitleFontColor; }
    void SetSubTitleFontColor(TColor AValue);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor AValue);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor AValue);
    TColor HighlightColor() const { return FHighlightColor; }
    // Always applied: the selection colour is the highlight on white, else
    // the background with its channels shifted.
    void SetHighlightColor(TColor AValue);
    TColor SelectionColor() const { return FSelectionColor; }

    std::int32_t ItemIndex() const { return FItemIndex; }
    std::int32_t TopIndex() const { return FTopIndex; }
    // Pixels of the subtitle as last drawn.
    std::int32_t SubTitleHeight() const { return FSubTitleHeight; }
    // How many items at the end fit into the view; 0: not measured.
    std::int32_t BottomFitCount() const { return FBottomFitCount; }
    // The page step: the fully visible items less one, at least 1.
    std::int32_t LargeChange() const;
    const TFontListBoxItemInfoRecArr& ItemInfos() const { return FItemInfos; }

    void ResetItems();
    void ResetHeights();
    void UpdateScrollBar();
    void ClearSelection();
    void SelectIndex(std::int32_t AIndex, bool AClear);
    void MoveSelection(bool AClear, bool AUp);
    void ScrollToShow(std::int32_t AIndex);
    // The item at a y in the view, or -1.
    std::int32_t ItemAtY(std::int32_t AY) const;
    // Reports the focused item's name when it differs from the last one.
    void NotifySelect();

    // Draws the view (the viewport's size) with APainter; measures heights.
    void Paint(QPainter& APainter);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void scrollContentsBy(int ADx, int ADy) override;

private:
    void ScrollBarChanged(int AValue);
    QFont ItemFont(const std::string& AName, std::int32_t ASize, TFontStyles AStyles) const;
    std::int32_t ViewHeight() const;
    void SetTop(std::int32_t AIndex);

    std::int32_t FCount = 0;
    TColor FFontColor = clBlack;
    std::int32_t FFontSize = 0;
    TColor FHighlightColor = 0xFFEBD7;
    TColor FBackgroundColor = clWhite;
    TColor FSelectionColor = 0xFFEBD7;
    std::int32_t FItemIndex = -1;
    std::int32_t FSpacingBetweenItems = 8;
    std::int32_t FSpacingInItems = 4;
    bool FMultiSelect = false;
    bool FOwnerData = false;
    bool FShowFont = true;
    bool FShowSubTitle = false;
    std::string FSubTitleFont;
    TColor FSubTitleFontColor = 0x808080;
    std::int32_t FSubTitleFontSize = 0;
    std::int32_t FTopIndex = 0;
    TFontListBoxItemInfoRecArr FItemInfos;
    std::int32_t FSubTitleHeight = 0;
    std::int32_t FBottomFitCount = 0;
};
