// TSplitterPanel: a container split into side A and side B by a
// TStyleSplitter bar 5 pixels wide. When the panel changes size the bar is
// placed again by one of six resize behaviours; its position can be read and
// set in pixels, as a ratio or in ten-thousandths of the panel's extent. The
// placement rules are plain functions. The panel is ready once constructed
// and sized; its sides are its own. GUI thread only.
#pragma once

#include "controls/StyleSplitter.h"
#include "foundation/KelBasicFormat.h"

#include <QWidget>

#include <cstdint>
#include <optional>

enum TSplitterPanelOrientation : std::int32_t {
    soHorizontal = 0, // sides next to each other, side A on the left
    soVertical = 1,   // side A on top
};

enum TSplitterPanelResizeBehavior : std::int32_t {
    rbProportional = 0,
    rbFixedSideA = 1,
    rbFixedSideB = 2,
    rbMiddle = 3,
    rbThirdOne = 4,
    rbThirdTwo = 5,
};

// The bar's centre as a share of the panel's extent.
double SplitterPanelRatio(std::int32_t ASideAExtent, std::int32_t AThickness, std::int32_t AExtent);
// Keeps both sides at their minimum extents; nullopt when they cannot both fit.
std::optional<std::int32_t> ClampSplitterPanelPosition(std::int32_t APosition, std::int32_t AMinA, std::int32_t AMinB,
                                                       std::int32_t AExtent);
// Side A's extent after the panel took a new extent; nullopt while the
// behaviour lacks its ratio (-1) or fixed size (-1).
std::optional<std::int32_t> SplitterPanelResizePosition(TSplitterPanelResizeBehavior ABehavior, std::int32_t AExtent,
                                                        std::int32_t AThickness, double ARatio,
                                                        std::int32_t AFixedSize);

class TSplitterPanelSide : public QWidget {
    Q_OBJECT
public:
    explicit TSplitterPanelSide(QWidget* AParent = nullptr);
    bool AutoCreated = false;
};

class TSplitterPanel : public QWidget {
    Q_OBJECT
public:
    explicit TSplitterPanel(QWidget* AParent = nullptr);

    TSplitterPanelSide* SideA() const { return FSideA; }
    TSplitterPanelSide* SideB() const { return FSideB; }
    TStyleSplitter* Splitter() const { return FSplitter; }

    TSplitterPanelOrientation SplitterOrientation() const { return FOrientation; }
    void SetSplitterOrientation(TSplitterPanelOrientation AValue);
    TStyleSplitterStyle SplitterStyle() const { return FSplitter->Style(); }
    void SetSplitterStyle(TStyleSplitterStyle AValue);
    TSplitterPanelResizeBehavior ResizeBehavior() const { return FResizeBehavior; }
    void SetResizeBehavior(TSplitterPanelResizeBehavior AValue);
    // Side A's extent, read back from the side.
    std::int32_t SplitterPosition();
    void SetSplitterPosition(std::int32_t AValue);
    bool SetSplitterPositionRatio(double ARatio);
    double GetSplitterPositionRatio() const;
    bool SetSplitterPositionPermyriad(std::int32_t AValue);
    std::int32_t GetSplitterPositionPermyriad() const;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    std::int32_t Extent() const;
    std::int32_t Thickness() const { return FSplitter->handleWidth(); }
    std::int32_t SideAExtent() const;
    std::optional<std::int32_t> ClampToSideMinimums(std::int32_t APosition) const;
    void SyncSplitterGeometry();
    void ApplyPosition(std::int32_t APosition, bool AUpdateRatio, bool AUpdateFixedSize);
    void ComputeRatio();
    void TakeFixedSize();
    void RecomputePosition();

    TStyleSplitter* FSplitter;
    TSplitterPanelSide* FSideA;
    TSplitterPanelSide* FSideB;
    TSplitterPanelOrientation FOrientation = soHorizontal;
    TSplitterPanelResizeBehavior FResizeBehavior = rbProportional;
    std::int32_t FSplitterPosition = 98;
    double FRatio = -1.0;
    std::int32_t FFixedSize = -1;
    bool FPositioned = true;
};
