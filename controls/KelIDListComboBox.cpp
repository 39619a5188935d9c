/*
 * Keeps a combo box's items and a parallel ID array in step, so item i shows the ID stored at
 * position i, and turns the selected position into the ID value and back.
 */
#include "controls/KelIDListComboBox.h"

TIDListComboBox::TIDListComboBox(std::int32_t AValue, TIDNameRoutine ANameRoutine, QWidget* AParent)
    : TCustomComboBox(AParent), NameRoutine(ANameRoutine), FValue(AValue)
{
    SetReadOnly(true);
    SetStyle(csDropDownList);
}

void TIDListComboBox::AddID(std::int32_t AID, bool AListed)
{
    FItemIDs.push_back(AID);
    // The long name is shown; each ID is pushed alongside its item, so the two lists stay the same
    // length.
    AddItemText(NameRoutine(AID, true));
    if (AListed && AID == FValue)
        SetItemIndex(ItemCount() - 1);
}

void TIDListComboBox::FillItems()
{
    ClearItems();
    FItemIDs.clear();
    AddItems();
    // The drop-down shows every item without scrolling.
    SetDropDownCount(ItemCount());
}

void TIDListComboBox::SetValue(std::int32_t AValue)
{
    if (AValue == FValue)
        return;
    // If an ID appears twice, the first position is selected.
    for (std::size_t i = 0; i < FItemIDs.size(); ++i) {
        if (FItemIDs[i] == AValue) {
            SetItemIndex(static_cast<std::int32_t>(i));
            FValue = AValue;
            return;
        }
    }
}

void TIDListComboBox::SetShow(bool& AFlag, bool AValue)
{
    if (AValue == AFlag)
        return;
    AFlag = AValue;
    FillItems();
}

void TIDListComboBox::RefreshItemTexts()
{
    // The position is kept, not the ID, so if AddItems yields another order the selection lands on
    // a different ID.
    const std::int32_t i = ItemIndex();
    FillItems();
    SetItemIndex(i);
}

void TIDListComboBox::Change()
{
    const std::int32_t i = ItemIndex();
    // With nothing selected the index is -1: the value stays and no event is sent.
    if (i < 0 || i >= static_cast<std::int32_t>(FItemIDs.size()))
        return;
    FValue = FItemIDs[i];
    SelectionChanged(FValue);
    TCustomComboBox::Change();
}
