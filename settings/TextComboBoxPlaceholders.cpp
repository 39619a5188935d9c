/*
 * Converts text combo box values between raw characters and placeholder words. To translate a
 * value, the decimal separator of a plain number is swapped first. Then, if the text holds '<',
 * every language's words are turned back into characters and written again with the target
 * language's words. The language number picks the words through GetTextComboBoxWords and the
 * separator through SwapDecimalSeparator.
 */
#include "settings/TextComboBoxPlaceholders.h"

#include "foundation/KelBasic.h"
#include "foundation/KelFormatSettings.h"


namespace {

constexpr std::string_view kCRLF = "\r\n";

// Replaces every occurrence and matches letters in any case, so "<SPACE>" counts as "<space>".
std::string ReplaceIgnoringCase(std::string_view AText, std::string_view AWord, std::string_view AReplacement)
{
    return ReplaceTextEx(AText, AWord, AReplacement, rfReplaceAll | rfIgnoreCase);
}

// Optional sign, digits with one "." or "," among them: only such a text has
// its separator swapped ("a.b" or "1,000.5" are left alone).
bool IsDecimalNumber(std::string_view AText)
{
    std::size_t i = 0;
    if (i < AText.size() && (AText[i] == '+' || AText[i] == '-'))
        ++i;
    int digits = 0;
    int separators = 0;
    for (; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' || c == ',')
            ++separators;
        else
            return false;
    }
    // A number needs exactly one separator and at least one digit: "-3,5" and ".5" pass, while ","
    // and "1.2.3" fail.
    return digits > 0 && separators == 1;
}

// Callers first pass the text through IsDecimalNumber, so it holds exactly one point or comma. A
// point stays for language 0, becomes a comma for language 1 and becomes the regional separator
// otherwise. A comma stays for language 1 and becomes a point for language 0. Example: "3.5" for
// language 1 gives "3,5".
std::string SwapDecimalSeparator(std::string_view AText, std::int32_t ALanguage)
{
    const std::string& regional = FormatSettings.DecimalSeparator;
    if (AText.find('.') != std::string_view::npos) {
        if (ALanguage == 0)
            return std::string(AText);
        return StrReplaceAll(AText, ".", ALanguage == 1 ? std::string_view(",") : std::string_view(regional));
    }
    if (ALanguage == 1)
        return std::string(AText);
    return StrReplaceAll(AText, ",", ALanguage == 0 ? std::string_view(".") : std::string_view(regional));
}

} // namespace

// The four words come in field order Linebreak, Space, Empty, Tab, and "<tab>" is the same in
// every language.
TTextComboBoxWords GetTextComboBoxWords(std::int32_t ALanguage)
{
    switch (ALanguage) {
    case 1:
        return {"<zeilenumbruch>", "<leerzeichen>", "<leer>", "<tab>"};
    case 4:
        return {"<salto-de-linea>", "<espacio>", "<vacio>", "<tab>"};
    case 6:
        return {"<saut-de-ligne>", "<espace>", "<vide>", "<tab>"};
    default:
        return {"<linebreak>", "<space>", "<empty>", "<tab>"};
    }
}

std::string TextComboReplacePlaceholders(std::string_view AText, const TTextComboBoxReplace& AFlags)
{
    std::string text(AText);
    // A text without '<' can hold no word, so the copy is returned as it is.
    if (text.find('<') == std::string::npos)
        return text;
    if (AFlags.Linebreak) {
        // The words of all four languages are replaced whatever the current language is, so a
        // value stored under another language still converts.
        for (const std::string_view word : {"<linebreak>", "<zeilenumbruch>", "<salto-de-linea>", "<saut-de-ligne>"})
            text = ReplaceIgnoringCase(text, word, kCRLF);
    }
    if (AFlags.Space) {
        for (const std::string_view word : {"<space>", "<leerzeichen>", "<espace>", "<espacio>"})
            text = ReplaceIgnoringCase(text, word, " ");
    }
    // If no '<' is left after line breaks and spaces, the tab and empty passes are skipped.
    if (text.find('<') == std::string::npos)
        return text;
    if (AFlags.Tab)
        text = ReplaceIgnoringCase(text, "<tab>", "\t");
    if (AFlags.Empty) {
        // Empty words become nothing, so a value of just "<empty>" turns into the empty string.
        for (const std::string_view word : {"<empty>", "<leer>", "<vacio>", "<vide>"})
            text = ReplaceIgnoringCase(text, word, "");
    }
    return text;
}

std::string TextComboInsertPlaceholders(std::string_view AText, const TTextComboBoxReplace& AFlags,
                                        std::int32_t ALanguage)
{
    const TTextComboBoxWords words = GetTextComboBoxWords(ALanguage);
    std::string text(AText);
    // Only a wholly empty text gets the Empty word; it has no blanks, so the passes below leave it
    // alone.
    if (AFlags.Empty && text.empty())
        text = words.Empty;
    // None of the inserted words holds a space, CR, LF or tab, so a later pass never changes a
    // word written by an earlier one.
    if (AFlags.Space)
        text = StrReplaceAll(text, " ", words.Space);
    if (AFlags.Linebreak)
        text = StrReplaceAll(text, kCRLF, words.Linebreak);
    if (AFlags.Tab)
        text = StrReplaceAll(text, "\t", words.Tab);
    return text;
}

std::string TextComboTranslateText(std::string_view AText, const TTextComboBoxReplace& AFlags,
                                   std::int32_t ALanguage)
{
    std::string text(AText);
    // Only a plain number such as "1,5" is changed here; it has no '<', so the placeholder step
    // below skips it.
    if (AFlags.DecimalSeparatorForLanguage && IsDecimalNumber(text))
        text = SwapDecimalSeparator(text, ALanguage);
    if (text.find('<') != std::string::npos)
        text = TextComboInsertPlaceholders(TextComboReplacePlaceholders(text, AFlags), AFlags, ALanguage);
    return text;
}
