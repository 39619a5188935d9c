// TLineBreakComboBox: a line break chosen by its line-break ID, optionally led
// by "automatic", "keep" and "system". Captions come from the name routine,
// as in the code-page box. GUI thread only.
#pragma once

#include "controls/KelIDListComboBox.h"

#include <cstdint>
#include <string>
#include <string_view>

// The line breaks' names with the automatic, keep and system entries in the
// current UI language (read from SprTable at each call).
std::string GetLineBreakDisplayName(std::int32_t AID, bool ALong);

class TLineBreakComboBox : public TIDListComboBox {
    Q_OBJECT
public:
    explicit TLineBreakComboBox(QWidget* AParent = nullptr);

    std::int32_t LineBreak() const { return FValue; }
    // Selects the first item of the ID; an ID the list does not show is
    // refused. No event.
    void SetLineBreak(std::int32_t AValue) { SetValue(AValue); }
    std::string LineBreakAsString() const;
    // Parses names, labels and long names; a text that names no listed line
    // break changes nothing.
    void SetLineBreakAsString(std::string_view AText);
    std::string LineBreakAsIsoString() const;
    void SetLineBreakAsIsoString(std::string_view AText);

    bool ShowExtendedItems() const { return FShowExtendedItems; }
    bool ShowItemAutoDetect() const { return FShowItemAutoDetect; }
    bool ShowItemKeep() const { return FShowItemKeep; }
    bool ShowItemSystem() const { return FShowItemSystem; }
    // Refill the list; an optional entry as value is then shown by no item.
    void SetShowExtendedItems(bool AValue);
    void SetShowItemAutoDetect(bool AValue);
    void SetShowItemKeep(bool AValue);
    void SetShowItemSystem(bool AValue);

signals:
    void OnSelectionChange(std::int32_t ALineBreak);

protected:
    void SelectionChanged(std::int32_t AValue) override { emit OnSelectionChange(AValue); }
    void AddItems() override;

private:
    bool FShowExtendedItems = true;
    bool FShowItemAutoDetect = false;
    bool FShowItemKeep = false;
    bool FShowItemSystem = false;
};
