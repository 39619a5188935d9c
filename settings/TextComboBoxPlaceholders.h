// The text combo box's conversions: placeholder words such as "<space>" or
// "<linebreak>" for characters that cannot be seen or typed in one line, and
// their rewriting into another interface language's words. Pure functions;
// the decimal separator of other languages is read from FormatSettings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Which placeholders a box uses (all on by default) and whether a language
// switch also swaps the decimal separator of a number.
struct TTextComboBoxReplace {
    bool Linebreak = true;
    bool Space = true;
    bool Tab = true;
    bool Empty = true;
    bool DecimalSeparatorForLanguage = false;
};

// The four words of a language number: German 1, Spanish 4 and French 6 have
// their own, every other number the English ones.
struct TTextComboBoxWords {
    std::string_view Linebreak;
    std::string_view Space;
    std::string_view Empty;
    std::string_view Tab;
};
TTextComboBoxWords GetTextComboBoxWords(std::int32_t ALanguage);

// Words of every language to their characters (a line break is CR LF); case
// is ignored. "<leerzeichen>" goes before "<leer>", so German blanks survive.
std::string TextComboReplacePlaceholders(std::string_view AText, const TTextComboBoxReplace& AFlags);
// Characters to the words of ALanguage; a lone CR or LF stays.
std::string TextComboInsertPlaceholders(std::string_view AText, const TTextComboBoxReplace& AFlags,
                                        std::int32_t ALanguage);
// A text as a box in ALanguage shows it: a decimal number gets the language's
// separator (when asked), and a text holding a placeholder has all its
// characters written as that language's words. A text without "<" keeps its
// blanks.
std::string TextComboTranslateText(std::string_view AText, const TTextComboBoxReplace& AFlags,
                                   std::int32_t ALanguage);
