/*
 * Sizes a push button from its caption's measured text plus padding on each side. sizeHint
 * measures the current font and text through PaddingButtonPreferredSize, and minimumSizeHint
 * returns the same hint, so a layout never shrinks the button below it. Each padding and AutoSize
 * setter, setText and a font change call Remeasure, which tells the layout that the hint changed
 * and, with AutoSize on, resizes the button to it. Setters given the current value return before
 * remeasuring.
 */
#include "controls/PaddingButton.h"

#include <QEvent>

QSize PaddingButtonPreferredSize(const TTextMeasurer& AMeasurer, std::string_view ACaption,
                                 std::int32_t APaddingHorizontal, std::int32_t APaddingVertical)
{
    // With paddings 12 and 3 and a caption 40 wide and 15 high, the result is 64 by 21.
    return QSize(AMeasurer.TextWidth(ACaption) + 2 * APaddingHorizontal,
                 AMeasurer.TextHeight(ACaption) + 2 * APaddingVertical);
}

TPaddingButton::TPaddingButton(QWidget* AParent) : QPushButton(AParent)
{
    Remeasure();
}

TPaddingButton::TPaddingButton(const QString& ACaption, QWidget* AParent) : QPushButton(ACaption, AParent)
{
    Remeasure();
}

void TPaddingButton::SetPaddingHorizontal(std::int32_t AValue)
{
    if (AValue == FPaddingHorizontal)
        return;
    FPaddingHorizontal = AValue;
    Remeasure();
}

void TPaddingButton::SetPaddingVertical(std::int32_t AValue)
{
    if (AValue == FPaddingVertical)
        return;
    FPaddingVertical = AValue;
    Remeasure();
}

void TPaddingButton::SetAutoSize(bool AValue)
{
    if (AValue == FAutoSize)
        return;
    FAutoSize = AValue;
    Remeasure();
}

void TPaddingButton::setText(const QString& AText)
{
    QPushButton::setText(AText);
    Remeasure();
}

QSize TPaddingButton::sizeHint() const
{
    return PaddingButtonPreferredSize(TFontTextMeasurer(font()), FromQ(text()), FPaddingHorizontal,
                                      FPaddingVertical);
}

QSize TPaddingButton::minimumSizeHint() const
{
    return sizeHint();
}

void TPaddingButton::changeEvent(QEvent* AEvent)
{
    QPushButton::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange)
        Remeasure();
}

void TPaddingButton::Remeasure()
{
    // The hint is updated even with AutoSize off, so a layout holding the button still picks up
    // the new size.
    updateGeometry();
    if (FAutoSize)
        resize(sizeHint());
}
