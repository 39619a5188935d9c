/*
 * A drop-down list of integers from FValueMin to FValueMax in steps of FValueInterval. SetValue
 * keeps FValue in step with the selected item. Change keeps FValue in step with the edited text.
 * The range setters rebuild the items through FillItems. AllowEditing switches between a read-only
 * list and an editable box.
 */
#include "controls/NumberComboBox.h"

#include "foundation/KelBasic.h"

TNumberComboBox::TNumberComboBox(QWidget* AParent) : TCustomComboBox(AParent)
{
    SetReadOnly(true);
    SetStyle(csDropDownList);
    SetDropDownCount(15);
    FillItems();
    // The defaults fill 0 to 10, and item 0 is "0", which matches FValue's initial 0.
    SetItemIndex(0);
}

void TNumberComboBox::FillItems()
{
    // Minimum 0, maximum 10 and interval 3 give the items 0, 3, 6 and 9; the maximum appears only
    // when the step lands on it.
    ClearItems();
    // 64 bits, so that a maximum near the largest 32-bit integer ends too.
    for (std::int64_t n = FValueMin; n <= FValueMax; n += FValueInterval)
        AddItemText(std::to_string(n));
}

void TNumberComboBox::SetValue(std::int32_t AValue)
{
    if (AValue == FValue || AValue < FValueMin || AValue > FValueMax)
        return;
    // A value in range but off the step, such as 4 with step 3, is not found and is refused.
    const std::int32_t i = findText(QString::number(AValue), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return;
    SetItemIndex(i);
    FValue = AValue;
}

std::string TNumberComboBox::ValueAsString() const
{
    return std::to_string(FValue);
}

void TNumberComboBox::SetValueAsString(std::string_view AText)
{
    std::int32_t value = 0;
    // An empty text or one that does not parse leaves the value unchanged.
    if (!AText.empty() && TryStrToInt32(AText, value))
        SetValue(value);
}

void TNumberComboBox::SetValueMin(std::int32_t AValue)
{
    if (AValue == FValueMin || AValue > FValueMax)
        return;
    FValueMin = AValue;
    FillItems();
}

void TNumberComboBox::SetValueMax(std::int32_t AValue)
{
    if (AValue == FValueMax || AValue < FValueMin)
        return;
    FValueMax = AValue;
    FillItems();
}

void TNumberComboBox::SetValueInterval(std::int32_t AValue)
{
    // With a step of 0 or less the fill would never end.
    if (AValue == FValueInterval || AValue < 1)
        return;
    FValueInterval = AValue;
    FillItems();
}

void TNumberComboBox::SetAllowEditing(bool AValue)
{
    if (AValue == FAllowEditing)
        return;
    FAllowEditing = AValue;
    SetReadOnly(!AValue);
    // Read-only and style change together so that editing is both allowed and shown.
    SetStyle(AValue ? csDropDown : csDropDownList);
}

void TNumberComboBox::Change()
{
    std::int32_t value = 0;
    const std::string text = Text();
    // Text that does not parse keeps the old value, but the change is still passed on.
    if (!text.empty() && TryStrToInt32(text, value))
        FValue = value;
    TCustomComboBox::Change();
}
