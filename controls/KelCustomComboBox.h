// TCustomComboBox: the base of the program's typed combo boxes. It gives them
// one notion of a user's change: a pick from the list (Qt's activated, also by
// keys and the wheel) and, in editable boxes, typing. Selections, fills and
// texts set from code go through Qt calls that emit neither, so value writers
// fire nothing. GUI thread only.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <string>
#include <string_view>

enum TComboBoxStyle : std::int32_t {
    csDropDown = 0,     // the text can be typed in
    csDropDownList = 1, // a pick from the list only
};

class TCustomComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCustomComboBox(QWidget* AParent = nullptr);

    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle AValue);
    // Blocks typing in an editable box; a pick from the list stays possible.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);
    std::int32_t DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(std::int32_t AValue) { setMaxVisibleItems(AValue); }

    // The selected item. While the user types into an editable box Qt keeps
    // the old index; then it is Qt's item when its caption is the text, else
    // the first item whose caption equals the text, else -1.
    std::int32_t ItemIndex() const;
    // Selects an item (-1: none) without firing anything.
    void SetItemIndex(std::int32_t AIndex);
    std::int32_t ItemCount() const { return count(); }
    std::string ItemText(std::int32_t AIndex) const;
    void SetItemText(std::int32_t AIndex, std::string_view AText);
    // Appends an item; the selection and a typed text stay as they are.
    void AddItemText(std::string_view AText);
    // Removes every item; the selection is cleared.
    void ClearItems();
    // The shown text: the edit's text in an editable box, else the selected
    // item's caption.
    std::string Text() const;
    // An editable box shows AText as typed; a list-only box selects the item
    // of that caption (none when no item has it). Fires nothing.
    void SetText(std::string_view AText);

signals:
    // A user's change, after the subclass's own event.
    void OnChange();

protected:
    // Called for every user's change. Subclasses take the new value here and
    // call the base, which emits OnChange.
    virtual void Change();

private:
    void HookEdit();

    bool FReadOnly = false;
};
