// TCollapsiblePanel: a container with a one-line header (caption and arrow)
// above its content area, the TCollapsiblePanelTab. Clicking the header, the
// caption or the arrow opens or closes the panel, and so do Space and Enter on
// the header, which is a stop of the Tab order; closing hides the tab. The
// panel owns its header, caption label, arrow and tab; content widgets are
// put on Tab(). GUI thread only.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class TImageCheckBox;
class TFoldHeader;

class TCollapsiblePanelTab : public QWidget {
    Q_OBJECT
public:
    explicit TCollapsiblePanelTab(QWidget* AParent = nullptr);
};

class TCollapsiblePanel : public QWidget {
    Q_OBJECT
public:
    explicit TCollapsiblePanel(QWidget* AParent = nullptr);

    std::string Caption() const { return FCaption; }
    void SetCaption(std::string_view AValue);
    bool CaptionBold() const { return FCaptionBold; }
    void SetCaptionBold(bool AValue);
    std::int32_t CaptionBorderSpacingLeft() const { return FSpacingLeft; }
    std::int32_t CaptionBorderSpacingRight() const { return FSpacingRight; }
    std::int32_t CaptionBorderSpacingTop() const { return FSpacingTop; }
    std::int32_t CaptionBorderSpacingBottom() const { return FSpacingBottom; }
    void SetCaptionBorderSpacingLeft(std::int32_t AValue);
    void SetCaptionBorderSpacingRight(std::int32_t AValue);
    void SetCaptionBorderSpacingTop(std::int32_t AValue);
    void SetCaptionBorderSpacingBottom(std::int32_t AValue);
    bool Open() const { return FOpen; }
    // Shows or hides the tab and turns the arrow (up while open).
    void SetOpen(bool AValue);
    // With AutoSize on, the panel takes its preferred height whenever it
    // opens or closes (inside a layout the layout does that anyway).
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);

    TCollapsiblePanelTab* Tab() const { return FTab; }
    TFoldHeader* Header() const { return FHeader; }
    QLabel* CaptionLabel() const { return FCaptionLabel; }
    TImageCheckBox* Arrow() const { return FArrow; }

signals:
    void OnClick();

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void ApplySpacings();
    void FitToContent();

    std::string FCaption = "CollapsiblePanel";
    bool FCaptionBold = true;
    std::int32_t FSpacingLeft = 0;
    std::int32_t FSpacingRight = 0;
    std::int32_t FSpacingTop = 0;
    std::int32_t FSpacingBottom = 0;
    bool FOpen = true;
    bool FAutoSize = false;
    QVBoxLayout* FLayout = nullptr;
    QHBoxLayout* FHeaderLayout = nullptr;
    TFoldHeader* FHeader = nullptr;
    QLabel* FCaptionLabel = nullptr;
    TImageCheckBox* FArrow = nullptr;
    TCollapsiblePanelTab* FTab = nullptr;
};
