/*
 * Implements a layout cursor that places widgets below or beside one another. Placement is lazy:
 * each Add call first moves past the previous control (LastHeight or LastWidth plus a gap), then
 * places the new one, and PlaceControl records that control's size for the next call. After
 * SetStartPosition, Restart or SetCurrentPosition, LastWidth and LastHeight are zero, so the next
 * control lands exactly at the cursor. Caption-based widths come from the measurer held in
 * FMeasurer.
 */
#include "controls/KelControlArranger.h"

#include "controls/KelControlHelpers.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

// The default measurer takes the application font as it is at construction.
TControlArranger::TControlArranger()
    : FMeasurer(std::make_unique<TFontTextMeasurer>(QApplication::font()))
{
}

TControlArranger::TControlArranger(std::unique_ptr<TTextMeasurer> AMeasurer) : FMeasurer(std::move(AMeasurer)) {}

TControlArranger::~TControlArranger() = default;

void TControlArranger::SetStartPosition(std::int32_t ALeft, std::int32_t ATop)
{
    StartPositionLeft = ALeft;
    StartPositionTop = ATop;
    // Only the start and the last size change; CurrentLeft and CurrentTop stay until Restart moves
    // the cursor there.
    LastWidth = 0;
    LastHeight = 0;
}

void TControlArranger::Restart()
{
    CurrentLeft = StartPositionLeft;
    CurrentTop = StartPositionTop;
    LastWidth = 0;
    LastHeight = 0;
}

void TControlArranger::ReturnToStartLeft()
{
    CurrentLeft = StartPositionLeft;
    LastWidth = 0;
}

std::int32_t TControlArranger::GetNextTop() const
{
    // With CurrentTop 20, LastHeight 23 and the default gap of 7, the next top is 50.
    return CurrentTop + LastHeight + SpaceVerticalBetweenControls;
}

void TControlArranger::PlaceControl(QWidget* AControl, std::int32_t ALeft, std::int32_t ATop)
{
    AControl->move(ALeft, ATop);
    LastHeight = AControl->height();
    LastWidth = AControl->width();
}

void TControlArranger::AddControl(QWidget* AControl)
{
    if (!AControl)
        return;
    // A LastHeight of zero means nothing was placed since the last reset, so the control goes
    // exactly at CurrentTop with no gap.
    if (LastHeight > 0)
        CurrentTop += LastHeight + SpaceVerticalBetweenControls;
    PlaceControl(AControl, CurrentLeft, CurrentTop);
}

void TControlArranger::AddControls(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4, QWidget* AC5,
                                   QWidget* AC6, QWidget* AC7, QWidget* AC8, QWidget* AC9, QWidget* AC10,
                                   QWidget* AC11)
{
    // Null entries are skipped by AddControl, so the unused default arguments do nothing.
    for (QWidget* control : {AC1, AC2, AC3, AC4, AC5, AC6, AC7, AC8, AC9, AC10, AC11})
        AddControl(control);
}

void TControlArranger::AddControlRight(QWidget* AControl)
{
    if (!AControl)
        return;
    // Same lazy rule sideways: the first control after a reset goes at CurrentLeft itself.
    if (LastWidth > 0)
        CurrentLeft += LastWidth + SpaceHorizontalBetweenControls;
    PlaceControl(AControl, CurrentLeft, CurrentTop);
}

void TControlArranger::PlaceRow(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4, QWidget* AC5)
{
    const std::int32_t rowHeight = GetMaxControlHeight(AC1, AC2, AC3, AC4, AC5);
    // x is absolute; with CurrentLeft 10, two controls 75 wide and gap 7, x ends at 174, which
    // AddRowRight then adds to CurrentLeft along with another gap.
    std::int32_t x = CurrentLeft;
    for (QWidget* control : {AC1, AC2, AC3, AC4, AC5}) {
        if (!control)
            continue;
        // Integer division truncates toward zero, like the half pixel of an odd difference.
        PlaceControl(control, x, CurrentTop + (rowHeight - control->height()) / 2);
        x += control->width() + SpaceHorizontalBetweenControls;
    }
    // Recording the tallest control makes the next AddControl or AddRow start below the whole row.
    LastHeight = rowHeight;
    // Deliberately the X reached, not the row's width: a control added to the
    // right afterwards starts at CurrentLeft + X + gap.
    LastWidth = x;
}

void TControlArranger::AddRow(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4, QWidget* AC5)
{
    if (LastHeight > 0)
        CurrentTop += LastHeight + SpaceVerticalBetweenControls;
    PlaceRow(AC1, AC2, AC3, AC4, AC5);
}

void TControlArranger::AddRowRight(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4, QWidget* AC5)
{
    if (LastWidth > 0)
        CurrentLeft += LastWidth + SpaceHorizontalBetweenControls;
    PlaceRow(AC1, AC2, AC3, AC4, AC5);
}

void TControlArranger::AddRowAutoWidth(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4, QWidget* AC5)
{
    // Widths are fitted first so that PlaceRow spaces the controls by their new widths.
    for (QWidget* control : {AC1, AC2, AC3, AC4, AC5}) {
        if (control)
            AutoWidth(control);
    }
    AddRow(AC1, AC2, AC3, AC4, AC5);
}

void TControlArranger::AddSpace()
{
    // Spaces move only CurrentTop and keep LastHeight, so the next AddControl still adds the last
    // height and gap on top of the space.
    CurrentTop += SpaceVertical;
}

void TControlArranger::AddHalfSpace()
{
    CurrentTop += SpaceVertical / 2;
}

void TControlArranger::AddThirdSpace()
{
    // Integer division: with the default 18 this adds 6, and AddHalfSpace adds 9.
    CurrentTop += SpaceVertical / 3;
}

void TControlArranger::SetCurrentPosition(std::int32_t ALeft, std::int32_t ATop)
{
    CurrentLeft = ALeft;
    CurrentTop = ATop;
    LastWidth = 0;
    LastHeight = 0;
}

std::int32_t TControlArranger::AutoWidth(QWidget* AControl)
{
    // Never narrower than MinButtonWidth (75 by default); ButtonPadding is passed as the padding
    // for the caption.
    return FitControlWidthToCaption(AControl, *FMeasurer, MinButtonWidth, ButtonPadding);
}

void TControlArranger::AddControlAutoWidth(QWidget* AControl)
{
    AutoWidth(AControl);
    AddControl(AControl);
}

void TControlArranger::AddButtonRow(QWidget* AB1, QWidget* AB2, QWidget* AB3, QWidget* AB4, QWidget* AB5)
{
    bool haveX = false;
    std::int32_t x = 0;
    for (QWidget* button : {AB1, AB2, AB3, AB4, AB5}) {
        if (!button)
            continue;
        AutoWidth(button);
        // The first non-null button keeps its position and anchors the row; later ones keep their
        // own y and only move along x.
        if (!haveX) {
            x = button->x();
            haveX = true;
        } else {
            button->move(x, button->y());
        }
        x = button->x() + button->width() + SpaceHorizontalBetweenControls;
    }
}

void TControlArranger::StretchControl(QWidget* AControl, bool AIndent)
{
    if (!AControl || !AControl->parentWidget())
        return;
    QWidget* parent = AControl->parentWidget();
    std::int32_t width = parent->width();
    // Inside a scroll area the content may be narrower than the area while a
    // vertical bar shows; stretch to the width the area has without the bar.
    QWidget* viewport = parent->parentWidget();
    // The parent counts as scroll content only when its parent's parent is a QScrollArea whose
    // widget() is that parent.
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (area && area->widget() == parent) {
        width = area->viewport()->width();
        if (area->verticalScrollBar()->isVisible())
            width += area->verticalScrollBar()->width();
        // Adding the bar's width back can exceed the area, so the result is capped at the area's
        // own width.
        width = std::min(width, area->width());
    }
    if (AIndent) {
        AControl->move(CurrentLeft, AControl->y());
        // Parent 400 wide and CurrentLeft 12 give x 12 and width 376, the same margin on both
        // sides.
        width -= 2 * CurrentLeft;
    } else {
        AControl->move(0, AControl->y());
    }
    AControl->resize(width, AControl->height());
}
