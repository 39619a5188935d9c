/*
 * Maps the vertical combo box's items (top, bottom, center, in that order) to and from text and
 * numbers, and provides the character-set routines. SetAlignmentAsText goes through
 * StrToAlignmentVertical with the current value as the default, so unknown text leaves the
 * selection as it is. The three character routines walk UTF-8 through ForEachCharacter, which
 * steps by Utf8SeqLen, so each multi-byte character is matched as one substring and never as
 * single bytes.
 */
#include "controls/AlignmentVerticalComboBox.h"

#include "foundation/KelUnicode.h"

TAlignmentVerticalComboBox::TAlignmentVerticalComboBox(QWidget* AParent)
    : TChoiceComboBox({tavTop, tavBottom, tavCenter}, {"Top", "Bottom", "Center"}, AParent)
{
}

std::string TAlignmentVerticalComboBox::AlignmentAsText() const
{
    switch (Alignment()) {
    case tavBottom: return "bottom";
    case tavCenter: return "center";
    default: return "top";
    }
}

void TAlignmentVerticalComboBox::SetAlignmentAsText(std::string_view AText)
{
    // An unknown text gives the current value, which does nothing.
    SetAlignment(StrToAlignmentVertical(AText, Alignment()));
}

void TAlignmentVerticalComboBox::SetCaptions(std::string_view ATop, std::string_view ABottom,
                                             std::string_view ACenter)
{
    SetStrAlignTop(ATop);
    SetStrAlignBottom(ABottom);
    SetStrAlignCenter(ACenter);
}

TAlignmentVertical StrToAlignmentVertical(std::string_view AText, TAlignmentVertical ADefault)
{
    if (AText == "top")
        return tavTop;
    if (AText == "center")
        return tavCenter;
    if (AText == "bottom")
        return tavBottom;
    return ADefault;
}

// The numbers follow top, center, bottom (1 is center, 2 is bottom), unlike the item order, where
// bottom comes second; for example 2 gives tavBottom and 7 gives tavTop.
TAlignmentVertical IntToAlignmentVertical(std::int32_t AValue)
{
    switch (AValue) {
    case 1: return tavCenter;
    case 2: return tavBottom;
    default: return tavTop;
    }
}

namespace {

// Calls AVisit with every character of AText as the byte string it is.
template <typename F>
void ForEachCharacter(std::string_view AText, F AVisit)
{
    std::size_t i = 0;
    while (i < AText.size()) {
        const std::size_t len = Utf8SeqLen(AText, i);
        AVisit(AText.substr(i, len));
        i += len;
    }
}

} // namespace

// The result grows during the walk, so a character repeated in AChars is added only once: "ab"
// merged with "bcc" gives "abc".
std::string MergeCharacters(std::string_view AText, std::string_view AChars)
{
    std::string result(AText);
    ForEachCharacter(AChars, [&result](std::string_view c) {
        if (result.find(c) == std::string::npos)
            result += c;
    });
    return result;
}

std::string RemoveCharacters(std::string_view AText, std::string_view AChars)
{
    std::string result;
    ForEachCharacter(AText, [&result, AChars](std::string_view c) {
        if (AChars.find(c) == std::string_view::npos)
            result += c;
    });
    return result;
}

// There is no early exit: the walk runs through the whole of AChars even after a miss.
bool ContainsAllCharacters(std::string_view AText, std::string_view AChars)
{
    bool all = true;
    ForEachCharacter(AChars, [&all, AText](std::string_view c) {
        if (AText.find(c) == std::string_view::npos)
            all = false;
    });
    return all;
}
