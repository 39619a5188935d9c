/*
 * Maps the combo box's three items (taLeftJustify, taRightJustify and taCenter, in that order) to
 * and from lower-case text and sets their captions. AlignmentAsText gives "left" for any value
 * other than the two named; SetAlignmentAsText ignores unknown or differently cased text.
 */
#include "controls/AlignmentComboBox.h"

TAlignmentComboBox::TAlignmentComboBox(QWidget* AParent)
    : TChoiceComboBox({taLeftJustify, taRightJustify, taCenter}, {"Left", "Right", "Center"}, AParent)
{
}

std::string TAlignmentComboBox::AlignmentAsText() const
{
    switch (Alignment()) {
    case taRightJustify: return "right";
    case taCenter: return "center";
    default: return "left";
    }
}

void TAlignmentComboBox::SetAlignmentAsText(std::string_view AText)
{
    if (AText == "left")
        SetAlignment(taLeftJustify);
    else if (AText == "right")
        SetAlignment(taRightJustify);
    else if (AText == "center")
        SetAlignment(taCenter);
}

void TAlignmentComboBox::SetCaptions(std::string_view ALeft, std::string_view ARight, std::string_view ACenter)
{
    SetStrAlignLeft(ALeft);
    SetStrAlignRight(ARight);
    SetStrAlignCenter(ACenter);
}
