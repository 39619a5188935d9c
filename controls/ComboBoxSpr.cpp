/*
 * Adds entries that keep a text ID, a string ID, an integer ID and a caption. The shown text is
 * SprTable[text ID] when the text ID is 0 or more. RefreshItemTexts rewrites each shown caption
 * from the stored entries by index.
 */
#include "controls/ComboBoxSpr.h"

#include "localization/SprResGlobal.h"

TComboBoxSpr::TComboBoxSpr(QWidget* AParent) : TIDComboBoxBase(AParent)
{
}

std::int32_t TComboBoxSpr::AddItem(std::int32_t ATextID, std::string_view ACaption, std::string_view AStrId,
                                   std::int32_t AIntId)
{
    const std::string shown = ATextID >= 0 ? SprTable[ATextID] : std::string(ACaption);
    return AppendItem({ATextID, std::string(AStrId), AIntId, std::string(ACaption)}, shown);
}

std::int32_t TComboBoxSpr::AddProgramTextItem(std::optional<std::int32_t> AProgText, std::string_view AStrId,
                                              std::int32_t AIntId)
{
    if (!AProgText)
        return -1;
    // The caption is empty here, so these items always show table text.
    return AddItem(ProgTextBase + *AProgText, "", AStrId, AIntId);
}

void TComboBoxSpr::RefreshItemTexts()
{
    // Entries match items by index, so a count mismatch would label the wrong items.
    if (SprTable.IsEmpty() || static_cast<std::int32_t>(FItems.size()) != ItemCount())
        return;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TIDComboBoxItem& item = FItems[i];
        SetItemText(static_cast<std::int32_t>(i), item.TextID >= 0 ? SprTable[item.TextID] : item.Caption);
    }
}
