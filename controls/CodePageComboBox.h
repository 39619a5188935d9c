// TCodePageComboBox: a text encoding chosen by its code-page ID from the
// encodings offered for writing, optionally led by "automatic" and "keep".
// Captions come from the name routine: the plain English names at creation,
// the language-aware display names once an owner installs them. GUI thread
// only.
#pragma once

#include "controls/KelIDListComboBox.h"

#include <cstdint>
#include <string>
#include <string_view>

// The encodings' names with the automatic and keep entries and the regions
// of the Windows code pages in the current UI language (read from SprTable at
// each call).
std::string GetCodePageDisplayName(std::int32_t AID, bool ALong);

class TCodePageComboBox : public TIDListComboBox {
    Q_OBJECT
public:
    explicit TCodePageComboBox(QWidget* AParent = nullptr);

    std::int32_t CodePage() const { return FValue; }
    // Selects the first item of the ID; an ID the list does not show is
    // refused. No event.
    void SetCodePage(std::int32_t AValue) { SetValue(AValue); }
    // The short settings name, whatever the captions say.
    std::string CodePageAsString() const;
    void SetCodePageAsString(std::string_view AText);
    std::string CodePageAsIsoString() const;
    void SetCodePageAsIsoString(std::string_view AText);

    bool ShowItemAutoDetect() const { return FShowItemAutoDetect; }
    bool ShowItemKeep() const { return FShowItemKeep; }
    // Refill the list; an optional entry as value is then shown by no item.
    void SetShowItemAutoDetect(bool AValue);
    void SetShowItemKeep(bool AValue);

signals:
    void OnSelectionChange(std::int32_t ACodePage);

protected:
    void SelectionChanged(std::int32_t AValue) override { emit OnSelectionChange(AValue); }
    void AddItems() override;

private:
    bool FShowItemAutoDetect = false;
    bool FShowItemKeep = false;
};
