/*
 * Routes the combo box's placeholder handling through the shared TextCombo functions, using its
 * Replace flags and the stored language number. SetLanguage translates the shown text and every
 * item into the new language's words. Change reports both the raw and the replaced text before the
 * base class's change handling runs.
 */
#include "settings/gui/TextComboBox.h"

TTextComboBox::TTextComboBox(QWidget* AParent) : TCustomComboBox(AParent) {}

void TTextComboBox::SetLanguage(std::int32_t ALanguageNumber)
{
    FLanguage = ALanguageNumber;
    // The current text is translated before the items are rewritten, so that rewriting the items
    // cannot change what is restored.
    const std::string text = TranslateText(Text());
    for (std::int32_t i = 0; i < ItemCount(); ++i)
        SetItemText(i, TranslateText(ItemText(i)));
    // Qt rewrites the edit when the current item changes: the text goes last.
    SetText(text);
}

std::string TTextComboBox::GetTextReplaced() const
{
    return ReplacePlaceholders(Text());
}

std::string TTextComboBox::ReplacePlaceholders(std::string_view AText) const
{
    return TextComboReplacePlaceholders(AText, Replace);
}

std::string TTextComboBox::InsertPlaceholders(std::string_view AText) const
{
    return TextComboInsertPlaceholders(AText, Replace, FLanguage);
}

std::string TTextComboBox::TranslateText(std::string_view AText) const
{
    return TextComboTranslateText(AText, Replace, FLanguage);
}

void TTextComboBox::Change()
{
    if (OnSelectionChange)
        OnSelectionChange(this, TextRaw(), GetTextReplaced());
    TCustomComboBox::Change();
}
