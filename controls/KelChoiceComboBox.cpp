/*
 * A read-only box with three fixed items. FValues maps each item index to its value, and both
 * SetChoiceValue and a user's pick keep FValue and the selected item in step.
 */
#include "controls/KelChoiceComboBox.h"

TChoiceComboBox::TChoiceComboBox(const std::array<std::int32_t, 3>& AValues,
                                 const std::array<std::string, 3>& ACaptions, QWidget* AParent)
    : TCustomComboBox(AParent), FValues(AValues), FCaptions(ACaptions), FValue(AValues[0])
{
    SetReadOnly(true);
    SetStyle(csDropDownList);
    SetDropDownCount(3);
    for (const std::string& caption : FCaptions)
        AddItemText(caption);
    SetItemIndex(0);
}

void TChoiceComboBox::SetChoiceValue(std::int32_t AValue)
{
    if (AValue == FValue)
        return;
    // If values repeat, the first item holding the value wins.
    for (std::int32_t i = 0; i < 3; ++i) {
        if (FValues[i] == AValue) {
            FValue = AValue;
            SetItemIndex(i);
            return;
        }
    }
}

void TChoiceComboBox::SetCaption(std::int32_t AItem, std::string_view AText)
{
    // AItem must be 0 to 2, because std::array indexing is unchecked.
    if (AText == FCaptions[AItem])
        return;
    FCaptions[AItem] = AText;
    SetItemText(AItem, AText);
}

void TChoiceComboBox::Change()
{
    const std::int32_t i = ItemIndex();
    if (i < 0 || i >= 3)
        return;
    FValue = FValues[i];
    SelectionChanged(FValue);
    TCustomComboBox::Change();
}
