#include "controls/KelCustomComboBox.h"

#include "controls/KelTextMeasurer.h"

#include <QLineEdit>

TCustomComboBox::TCustomComboBox(QWidget* AParent) : QComboBox(AParent)
{
    connect(this, &QComboBox::activated, this, [this] { Change(); });
    SetStyle(csDropDown);
}

void TCustomComboBox::SetStyle(TComboBoxStyle AValue)
{
    if (AValue == Style() && (AValue == csDropDownList || lineEdit()))
        return;
    setEditable(AValue == csDropDown);
    if (AValue == csDropDown)
        HookEdit();
}

void TCustomComboBox::HookEdit()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    // Typed text stays text: no new items on Enter, no inline completion
    // that would turn a typed "1" into "10".
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    edit->setReadOnly(FReadOnly);
    connect(edit, &QLineEdit::textEdited, this, [this] { Change(); });
}

void TCustomComboBox::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    if (QLineEdit* edit = lineEdit())
        edit->setReadOnly(AValue);
}

std::int32_t TCustomComboBox::ItemIndex() const
{
    if (!isEditable())
        return currentIndex();
    // A pick shows the picked item's caption, which another item may share.
    const QString text = currentText();
    if (currentIndex() >= 0 && itemText(currentIndex()) == text)
        return currentIndex();
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == text)
            return i;
    }
    return -1;
}

void TCustomComboBox::SetItemIndex(std::int32_t AIndex)
{
    setCurrentIndex(AIndex < count() ? AIndex : -1);
}

std::string TCustomComboBox::ItemText(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= count())
        return std::string();
    return FromQ(itemText(AIndex));
}

void TCustomComboBox::SetItemText(std::int32_t AIndex, std::string_view AText)
{
    if (AIndex < 0 || AIndex >= count())
        return;
    setItemText(AIndex, ToQ(AText));
}

void TCustomComboBox::AddItemText(std::string_view AText)
{
    // Qt selects the first item added to an empty box; adding selects nothing
    // here, and a typed text stays.
    const int index = currentIndex();
    const QString text = currentText();
    addItem(ToQ(AText));
    if (currentIndex() != index) {
        setCurrentIndex(index);
        if (isEditable())
            setEditText(text);
    }
}

void TCustomComboBox::ClearItems()
{
    clear();
}

std::string TCustomComboBox::Text() const
{
    return FromQ(currentText());
}

void TCustomComboBox::SetText(std::string_view AText)
{
    if (isEditable()) {
        setEditText(ToQ(AText));
        return;
    }
    setCurrentIndex(findText(ToQ(AText), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TCustomComboBox::Change()
{
    emit OnChange();
}
