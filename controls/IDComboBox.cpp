/*
 * Keeps FItems, the ID records, in step with the combo box's shown items, so one index names the
 * same entry in both. The setters find an entry by its integer or string ID and select it. Change
 * copies a user's pick into both selected IDs, emits OnSelectionChange and then lets the base run
 * OnChange. TIDComboBox adds entries that show an empty caption and reads the stored text ID and
 * caption back by index.
 */
#include "controls/IDComboBox.h"

#include "controls/KelControlHelpers.h"

TIDComboBoxBase::TIDComboBoxBase(QWidget* AParent) : TCustomComboBox(AParent), FSelectedStrId(NulMarker())
{
}

std::int32_t TIDComboBoxBase::IndexOfIntId(std::int32_t AIntId) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].IntId == AIntId)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t TIDComboBoxBase::IndexOfStrId(std::string_view AStrId) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].StrId == AStrId)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void TIDComboBoxBase::SetSelectedIntId(std::int32_t AValue)
{
    if (AValue == FSelectedIntId)
        return;
    const std::int32_t i = IndexOfIntId(AValue);
    if (i < 0)
        return;
    // The shown selection moves first, then both IDs are recorded from the same entry, so they
    // name one entry.
    SetItemIndex(i);
    FSelectedIntId = AValue;
    FSelectedStrId = FItems[i].StrId;
}

void TIDComboBoxBase::SetSelectedStrId(std::string_view AValue)
{
    if (AValue == FSelectedStrId)
        return;
    const std::int32_t i = IndexOfStrId(AValue);
    if (i < 0)
        return;
    SetItemIndex(i);
    FSelectedStrId = AValue;
    FSelectedIntId = FItems[i].IntId;
}

void TIDComboBoxBase::Change()
{
    const std::int32_t i = ItemIndex();
    // An index of -1 (nothing selected) or one past the records leaves both IDs as they were and
    // fires neither event.
    if (i < 0 || i >= static_cast<std::int32_t>(FItems.size()))
        return;
    FSelectedIntId = FItems[i].IntId;
    FSelectedStrId = FItems[i].StrId;
    emit OnSelectionChange(FSelectedStrId, FSelectedIntId);
    TCustomComboBox::Change();
}

std::int32_t TIDComboBoxBase::AppendItem(const TIDComboBoxItem& AItem, std::string_view AShownCaption)
{
    // The index is the size before the push: 0 for the first entry, the same index AddItemText
    // gives the shown item.
    const auto index = static_cast<std::int32_t>(FItems.size());
    FItems.push_back(AItem);
    AddItemText(AShownCaption);
    return index;
}

TIDComboBox::TIDComboBox(QWidget* AParent) : TIDComboBoxBase(AParent)
{
}

std::int32_t TIDComboBox::AddItem(std::int32_t ATextID, std::string_view ACaption, std::string_view AStrId,
                                  std::int32_t AIntId)
{
    // The brace order follows TIDComboBoxItem's fields: TextID, StrId, IntId, Caption.
    return AppendItem({ATextID, std::string(AStrId), AIntId, std::string(ACaption)}, "");
}

std::int32_t TIDComboBox::AddItemByTextID(std::int32_t ATextID, std::string_view AStrId, std::int32_t AIntId)
{
    const std::int32_t i = AddItem(ATextID, "", AStrId, AIntId);
    SetItemText(i, "");
    return i;
}

std::int32_t TIDComboBox::GetItemTextID(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return -1;
    return FItems[AIndex].TextID;
}

std::string TIDComboBox::GetItemText(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return std::string();
    return FItems[AIndex].Caption;
}
