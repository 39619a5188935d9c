// ID combo boxes: entries that stand for a string ID and an integer ID beside
// the caption they show. TIDComboBoxBase holds what both kinds share;
// TIDComboBox is the option panel's kind, which never reads the text table:
// its owner sets the captions after every language switch. GUI thread only.
#pragma once

#include "controls/KelCustomComboBox.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TIDComboBoxItem {
    // UI text ID of the caption; negative: Caption is shown.
    std::int32_t TextID = -1;
    std::string StrId;
    std::int32_t IntId = 0;
    std::string Caption;
};

class TIDComboBoxBase : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TIDComboBoxBase(QWidget* AParent = nullptr);

    // The value: the entry selected last by a setter or by the user. At
    // creation -1 and the not-given marker, so that "" can be an ID.
    std::int32_t SelectedIntId() const { return FSelectedIntId; }
    const std::string& SelectedStrId() const { return FSelectedStrId; }
    // Select the first entry of the ID; the ID already recorded or an unknown
    // one does nothing. Neither fires an event.
    void SetSelectedIntId(std::int32_t AValue);
    void SetSelectedStrId(std::string_view AValue);

    // First match, else -1. String IDs compare byte for byte.
    std::int32_t IndexOfIntId(std::int32_t AIntId) const;
    std::int32_t IndexOfStrId(std::string_view AStrId) const;

    const std::vector<TIDComboBoxItem>& Items() const { return FItems; }

signals:
    // A user's pick, before OnChange.
    void OnSelectionChange(const std::string& AElementStrID, std::int32_t AElementIntID);

protected:
    void Change() override;
    // Appends the record and one shown item of the caption; the new index.
    std::int32_t AppendItem(const TIDComboBoxItem& AItem, std::string_view AShownCaption);

    std::vector<TIDComboBoxItem> FItems;

private:
    std::int32_t FSelectedIntId = -1;
    std::string FSelectedStrId;
};

class TIDComboBox : public TIDComboBoxBase {
    Q_OBJECT
public:
    explicit TIDComboBox(QWidget* AParent = nullptr);

    // Both add an entry shown with an empty caption until the owner sets it.
    std::int32_t AddItem(std::int32_t ATextID, std::string_view ACaption, std::string_view AStrId,
                         std::int32_t AIntId);
    std::int32_t AddItemByTextID(std::int32_t ATextID, std::string_view AStrId, std::int32_t AIntId);
    // -1 and "" outside the entries.
    std::int32_t GetItemTextID(std::int32_t AIndex) const;
    std::string GetItemText(std::int32_t AIndex) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    bool AllowEditing() const { return Style() == csDropDown; }
    void SetAllowEditing(bool AValue) { SetStyle(AValue ? csDropDown : csDropDownList); }
};
