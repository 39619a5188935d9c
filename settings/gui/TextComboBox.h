// TTextComboBox: an editable combo box for short texts in which a line break,
// a blank, a tab and the empty text are written as placeholder words of the
// interface language ("<space>", "<leerzeichen>" ...). The owner reads the
// text with the words turned into their characters; a language switch
// rewrites the shown text and every item. GUI thread only.
#pragma once

#include "controls/KelCustomComboBox.h"
#include "settings/TextComboBoxPlaceholders.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TTextComboBox;

// Sender, the text as shown, the text with its placeholders replaced.
using TTextComboBoxChangeNotification =
    std::function<void(TTextComboBox* ASender, const std::string& ATextRaw, const std::string& ATextReplaced)>;

class TTextComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TTextComboBox(QWidget* AParent = nullptr);

    // The text as shown, with its placeholder words.
    std::string TextRaw() const { return Text(); }
    void SetTextRaw(std::string_view AValue) { SetText(AValue); }

    // Flags; ReplaceDecimalSeparatorForLanguage also swaps the separator of
    // a number at a language switch.
    TTextComboBoxReplace Replace;

    std::int32_t LanguageNumber() const { return FLanguage; }
    // Stores the number and rewrites the text and every item into its words.
    void SetLanguage(std::int32_t ALanguageNumber);

    // The text with its placeholder words turned into their characters.
    std::string GetTextReplaced() const;
    std::string ReplacePlaceholders(std::string_view AText) const;
    std::string InsertPlaceholders(std::string_view AText) const;
    std::string TranslateText(std::string_view AText) const;

    // Fired for a user's change, before OnChange.
    TTextComboBoxChangeNotification OnSelectionChange;

protected:
    void Change() override;

private:
    std::int32_t FLanguage = 0;
};
