#include "controls/AlignmentComboBox.h"

TAlignmentComboBox::TAlignmentComboBox(QWidget* AParent) : TCustomComboBox(AParent)
{
    SetReadOnly(true);
    SetStyle(csDropDownList);
    SetDropDownCount(3);
    FIndexLeft = ItemCount();
    AddItemText(FStrAlignLeft);
    FIndexRight = ItemCount();
    AddItemText(FStrAlignRight);
    FIndexCenter = ItemCount();
    AddItemText(FStrAlignCenter);
    SetItemIndex(0);
}

std::int32_t TAlignmentComboBox::IndexOf(TAlignment AValue) const
{
    switch (AValue) {
    case taRightJustify: return FIndexRight;
    case taCenter: return FIndexCenter;
    default: return FIndexLeft;
    }
}

void TAlignmentComboBox::SetAlignment(TAlignment AValue)
{
    if (AValue == FAlignment)
        return;
    FAlignment = AValue;
    SetItemIndex(IndexOf(AValue));
}

std::string TAlignmentComboBox::AlignmentAsText() const
{
    switch (FAlignment) {
    case taRightJustify: return "right";
    case taCenter: return "center";
    default: return "left";
    }
}

void TAlignmentComboBox::SetAlignmentAsText(std::string_view AText)
{
    if (AText == "left")
        SetAlignment(taLeftJustify);
    else if (AText == "right")
        SetAlignment(taRightJustify);
    else if (AText == "center")
        SetAlignment(taCenter);
}

void TAlignmentComboBox::SetStrAlignLeft(std::string_view AText)
{
    if (AText == FStrAlignLeft)
        return;
    FStrAlignLeft = AText;
    SetItemText(FIndexLeft, AText);
}

void TAlignmentComboBox::SetStrAlignRight(std::string_view AText)
{
    if (AText == FStrAlignRight)
        return;
    FStrAlignRight = AText;
    SetItemText(FIndexRight, AText);
}

void TAlignmentComboBox::SetStrAlignCenter(std::string_view AText)
{
    if (AText == FStrAlignCenter)
        return;
    FStrAlignCenter = AText;
    SetItemText(FIndexCenter, AText);
}

void TAlignmentComboBox::SetCaptions(std::string_view ALeft, std::string_view ARight, std::string_view ACenter)
{
    SetStrAlignLeft(ALeft);
    SetStrAlignRight(ARight);
    SetStrAlignCenter(ACenter);
}

void TAlignmentComboBox::Change()
{
    const std::int32_t i = ItemIndex();
    if (i < 0)
        return;
    if (i == FIndexRight)
        FAlignment = taRightJustify;
    else if (i == FIndexCenter)
        FAlignment = taCenter;
    else
        FAlignment = taLeftJustify;
    emit OnSelectionChange(FAlignment);
    TCustomComboBox::Change();
}
