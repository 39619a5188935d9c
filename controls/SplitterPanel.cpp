/*
 * Places the bar of a splitter that fills the panel, using pure helper functions fed with the
 * panel's sizes. The panel keeps FSplitterPosition (side A's extent), FRatio (the bar's centre as
 * a share of the extent) and FFixedSize (the fixed side's extent). ApplyPosition pushes a position
 * into the splitter and refreshes those values. Each resize asks SplitterPanelResizePosition for a
 * new position, clamps it to the sides' minimums and applies it. Dragging the bar refreshes the
 * ratio and fixed size through the splitterMoved connection.
 */
#include "controls/SplitterPanel.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

double SplitterPanelRatio(std::int32_t ASideAExtent, std::int32_t AThickness, std::int32_t AExtent)
{
    // Example: side A 98, thickness 5 and extent 200 give (98 + 2.5) / 200 = 0.5025. Both panel
    // callers check the extent first, so there is no division by zero.
    return (ASideAExtent + AThickness * 0.5) / AExtent;
}

std::optional<std::int32_t> ClampSplitterPanelPosition(std::int32_t APosition, std::int32_t AMinA, std::int32_t AMinB,
                                                       std::int32_t AExtent)
{
    // With minimums of 50 and 50 and an extent of 90, 50 >= 40, so no position fits. Otherwise, in
    // an extent of 200, a position of 30 is raised to 50 and 180 is lowered to 150.
    if (AMinA >= AExtent - AMinB)
        return std::nullopt;
    return std::min(std::max(APosition, AMinA), AExtent - AMinB);
}

std::optional<std::int32_t> SplitterPanelResizePosition(TSplitterPanelResizeBehavior ABehavior, std::int32_t AExtent,
                                                        std::int32_t AThickness, double ARatio,
                                                        std::int32_t AFixedSize)
{
    // Each case turns a target bar centre into side A's extent by subtracting half the thickness.
    // For example, rbMiddle at extent 200 with thickness 5 gives 100 - 2.5 = 97.5, rounded
    // half-even to 98.
    const double half = AThickness * 0.5;
    switch (ABehavior) {
    case rbProportional:
        if (ARatio == -1.0)
            return std::nullopt;
        return RoundHalfEven(AExtent * ARatio - half);
    case rbFixedSideA:
        if (AFixedSize == -1)
            return std::nullopt;
        return AFixedSize;
    case rbFixedSideB:
        if (AFixedSize == -1)
            return std::nullopt;
        // Side B keeps its size, so side A gets what is left after side B and the bar, for example
        // 300 - 100 - 5 = 195.
        return AExtent - AFixedSize - AThickness;
    case rbMiddle: return RoundHalfEven(AExtent * 0.5 - half);
    case rbThirdOne: return RoundHalfEven(AExtent / 3.0 - half);
    case rbThirdTwo: return RoundHalfEven(AExtent / 3.0 * 2 - half);
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

TSplitterPanelSide::TSplitterPanelSide(QWidget* AParent) : QWidget(AParent)
{
    setMinimumSize(50, 50);
}

TSplitterPanel::TSplitterPanel(QWidget* AParent)
    : QWidget(AParent), FSplitter(new TStyleSplitter(Qt::Horizontal, this)), FSideA(new TSplitterPanelSide),
      FSideB(new TSplitterPanelSide)
{
    // The sides start without a parent; addWidget reparents them to the splitter, which then owns
    // them.
    FSideA->AutoCreated = true;
    FSideB->AutoCreated = true;
    FSplitter->setHandleWidth(5);
    FSplitter->setChildrenCollapsible(false);
    FSplitter->addWidget(FSideA);
    FSplitter->addWidget(FSideB);
    // Growth goes to side B by default; RecomputePosition then corrects the split according to the
    // behaviour.
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    // A user drag changes side A without going through ApplyPosition, so the ratio and fixed size
    // are refreshed here. FSplitterPosition stays unchanged until SplitterPosition reads it back.
    connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
        ComputeRatio();
        TakeFixedSize();
    });
    // At 200 by 200 the default side A of 98 puts the bar's centre at 100.5, a ratio of 0.5025.
    resize(200, 200);
    SyncSplitterGeometry();
    ApplyPosition(FSplitterPosition, false, false);
    // The splitter may adjust the requested sizes, so the stored position is read back from it.
    FSplitterPosition = SideAExtent();
    ComputeRatio();
    TakeFixedSize();
}

std::int32_t TSplitterPanel::Extent() const
{
    return FOrientation == soHorizontal ? width() : height();
}

std::int32_t TSplitterPanel::SideAExtent() const
{
    const QList<int> sizes = FSplitter->sizes();
    // Zero while the splitter has no panes.
    return sizes.isEmpty() ? 0 : sizes.front();
}

std::optional<std::int32_t> TSplitterPanel::ClampToSideMinimums(std::int32_t APosition) const
{
    const auto minimum = [this](const QWidget* ASide) {
        return FOrientation == soHorizontal ? ASide->minimumWidth() : ASide->minimumHeight();
    };
    return ClampSplitterPanelPosition(APosition, minimum(FSideA), minimum(FSideB), Extent());
}

void TSplitterPanel::SyncSplitterGeometry()
{
    // The splitter is sized by hand to cover the whole panel.
    if (FSplitter->geometry() != rect())
        FSplitter->setGeometry(rect());
}

void TSplitterPanel::ComputeRatio()
{
    const std::int32_t extent = Extent();
    const std::int32_t sideA = SideAExtent();
    // Skipped while the panel or side A has no extent, so FRatio keeps its last value (or -1)
    // instead of becoming 0 or dividing by zero.
    if (extent > 0 && sideA > 0)
        FRatio = SplitterPanelRatio(sideA, Thickness(), extent);
}

void TSplitterPanel::TakeFixedSize()
{
    const QList<int> sizes = FSplitter->sizes();
    // Only the two fixed behaviours record a size; under the others FFixedSize keeps its value.
    if (sizes.size() < 2)
        return;
    if (FResizeBehavior == rbFixedSideA)
        FFixedSize = sizes[0];
    else if (FResizeBehavior == rbFixedSideB)
        FFixedSize = sizes[1];
}

void TSplitterPanel::ApplyPosition(std::int32_t APosition, bool AUpdateRatio, bool AUpdateFixedSize)
{
    // While this runs, resizeEvent skips RecomputePosition.
    FPositioned = false;
    SyncSplitterGeometry();
    const std::int32_t extent = Extent();
    // A position of 0 or less, or one not below the extent, leaves the splitter as it is;
    // SplitterPosition passes -1 for this. Side B gets the rest after the bar, never less than 0.
    // For example, extent 200, position 98 and thickness 5 give {98, 97}.
    if (APosition > 0 && APosition < extent)
        FSplitter->setSizes({APosition, std::max(extent - APosition - Thickness(), 0)});
    // The fixed behaviours always refresh the ratio, so a later switch to rbProportional starts
    // from the current split.
    if (AUpdateRatio || FResizeBehavior == rbFixedSideA || FResizeBehavior == rbFixedSideB)
        ComputeRatio();
    if (AUpdateFixedSize)
        TakeFixedSize();
    FPositioned = true;
}

void TSplitterPanel::RecomputePosition()
{
    const std::int32_t extent = Extent();
    // Nothing happens while the behaviour's ratio or fixed size is still -1, or when the sides'
    // minimums cannot both fit.
    const auto position = SplitterPanelResizePosition(FResizeBehavior, extent, Thickness(), FRatio, FFixedSize);
    if (!position)
        return;
    const auto clamped = ClampToSideMinimums(*position);
    // Applied even when unchanged: the splitter has already spread the new
    // extent over both sides by itself.
    if (clamped) {
        FSplitterPosition = *clamped;
        ApplyPosition(FSplitterPosition, false, false);
    }
}

void TSplitterPanel::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    SyncSplitterGeometry();
    if (FPositioned)
        RecomputePosition();
}

void TSplitterPanel::SetSplitterOrientation(TSplitterPanelOrientation AValue)
{
    if (AValue == FOrientation)
        return;
    FOrientation = AValue;
    FSplitter->setOrientation(AValue == soHorizontal ? Qt::Horizontal : Qt::Vertical);
    // The extent now comes from the other axis, so the old position is reapplied and the ratio and
    // fixed size are taken anew.
    ApplyPosition(FSplitterPosition, true, true);
}

void TSplitterPanel::SetSplitterStyle(TStyleSplitterStyle AValue)
{
    FSplitter->SetStyle(AValue);
}

void TSplitterPanel::SetResizeBehavior(TSplitterPanelResizeBehavior AValue)
{
    if (AValue == FResizeBehavior)
        return;
    FResizeBehavior = AValue;
    // The fixed size is taken from the current sizes first, so a fixed side keeps the extent it
    // has now. The preset behaviours set FRatio to their share, which rbProportional then uses if
    // it is chosen next.
    TakeFixedSize();
    if (AValue == rbMiddle)
        FRatio = 0.5;
    else if (AValue == rbThirdOne)
        FRatio = 1.0 / 3.0;
    else if (AValue == rbThirdTwo)
        FRatio = 2.0 / 3.0;
    RecomputePosition();
}

std::int32_t TSplitterPanel::SplitterPosition()
{
    // Passing -1 applies no position but refreshes the ratio from the live sizes, so a drag is
    // picked up before the position is read back.
    ApplyPosition(-1, true, false);
    FSplitterPosition = SideAExtent();
    return FSplitterPosition;
}

void TSplitterPanel::SetSplitterPosition(std::int32_t AValue)
{
    // The comparison is with the stored value, which a drag does not change until SplitterPosition
    // reads it back.
    if (AValue == FSplitterPosition)
        return;
    // Negative values are stored as 0, which ApplyPosition then leaves unapplied.
    FSplitterPosition = std::max(AValue, 0);
    ApplyPosition(FSplitterPosition, true, true);
}

bool TSplitterPanel::SetSplitterPositionRatio(double ARatio)
{
    // NaN fails both comparisons: refused with the out-of-range ratios.
    if (!(ARatio >= 0.0 && ARatio < 1.0))
        return false;
    const std::int32_t extent = Extent();
    // Example: ratio 0.5, extent 300 and thickness 5 give 150 - 2.5 = 147.5, rounded half-even to
    // 148.
    const std::int32_t position = RoundHalfEven(extent * ARatio - Thickness() * 0.5);
    const auto clamped = ClampToSideMinimums(position);
    if (!clamped)
        return false;
    // A clamped position equal to the stored one counts as success without being reapplied.
    if (*clamped != FSplitterPosition) {
        FSplitterPosition = *clamped;
        ApplyPosition(FSplitterPosition, true, true);
    }
    return true;
}

double TSplitterPanel::GetSplitterPositionRatio() const
{
    const std::int32_t extent = Extent();
    // With no extent yet, the last computed ratio is returned, possibly -1.
    if (extent == 0)
        return FRatio;
    return SplitterPanelRatio(SideAExtent(), Thickness(), extent);
}

bool TSplitterPanel::SetSplitterPositionPermyriad(std::int32_t AValue)
{
    // A value of 5000 means a ratio of 0.5; 10000 or more is refused along with ratios of 1 and
    // above.
    return SetSplitterPositionRatio(AValue / 10000.0);
}

std::int32_t TSplitterPanel::GetSplitterPositionPermyriad() const
{
    // Example: a ratio of 0.5025 gives 5025.
    return RoundHalfEven(GetSplitterPositionRatio() * 10000.0);
}
