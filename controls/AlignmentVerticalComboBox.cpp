#include "controls/AlignmentVerticalComboBox.h"

#include "foundation/KelUnicode.h"

TAlignmentVerticalComboBox::TAlignmentVerticalComboBox(QWidget* AParent) : TCustomComboBox(AParent)
{
    SetReadOnly(true);
    SetStyle(csDropDownList);
    SetDropDownCount(3);
    FIndexTop = ItemCount();
    AddItemText(FStrAlignTop);
    FIndexBottom = ItemCount();
    AddItemText(FStrAlignBottom);
    FIndexCenter = ItemCount();
    AddItemText(FStrAlignCenter);
    SetItemIndex(0);
}

std::int32_t TAlignmentVerticalComboBox::IndexOf(TAlignmentVertical AValue) const
{
    switch (AValue) {
    case tavBottom: return FIndexBottom;
    case tavCenter: return FIndexCenter;
    default: return FIndexTop;
    }
}

void TAlignmentVerticalComboBox::SetAlignment(TAlignmentVertical AValue)
{
    if (AValue == FAlignment)
        return;
    FAlignment = AValue;
    SetItemIndex(IndexOf(AValue));
}

std::string TAlignmentVerticalComboBox::AlignmentAsText() const
{
    switch (FAlignment) {
    case tavBottom: return "bottom";
    case tavCenter: return "center";
    default: return "top";
    }
}

void TAlignmentVerticalComboBox::SetAlignmentAsText(std::string_view AText)
{
    if (AText == "top")
        SetAlignment(tavTop);
    else if (AText == "center")
        SetAlignment(tavCenter);
    else if (AText == "bottom")
        SetAlignment(tavBottom);
}

void TAlignmentVerticalComboBox::SetStrAlignTop(std::string_view AText)
{
    if (AText == FStrAlignTop)
        return;
    FStrAlignTop = AText;
    SetItemText(FIndexTop, AText);
}

void TAlignmentVerticalComboBox::SetStrAlignBottom(std::string_view AText)
{
    if (AText == FStrAlignBottom)
        return;
    FStrAlignBottom = AText;
    SetItemText(FIndexBottom, AText);
}

void TAlignmentVerticalComboBox::SetStrAlignCenter(std::string_view AText)
{
    if (AText == FStrAlignCenter)
        return;
    FStrAlignCenter = AText;
    SetItemText(FIndexCenter, AText);
}

void TAlignmentVerticalComboBox::SetCaptions(std::string_view ATop, std::string_view ABottom,
                                             std::string_view ACenter)
{
    SetStrAlignTop(ATop);
    SetStrAlignBottom(ABottom);
    SetStrAlignCenter(ACenter);
}

void TAlignmentVerticalComboBox::Change()
{
    const std::int32_t i = ItemIndex();
    if (i < 0)
        return;
    if (i == FIndexBottom)
        FAlignment = tavBottom;
    else if (i == FIndexCenter)
        FAlignment = tavCenter;
    else
        FAlignment = tavTop;
    emit OnSelectionChange(FAlignment);
    TCustomComboBox::Change();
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

bool ContainsAllCharacters(std::string_view AText, std::string_view AChars)
{
    bool all = true;
    ForEachCharacter(AChars, [&all, AText](std::string_view c) {
        if (AText.find(c) == std::string_view::npos)
            all = false;
    });
    return all;
}
