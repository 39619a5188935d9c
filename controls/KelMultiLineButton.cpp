/*
 * Flattens a caption's line breaks and works out the height a wrapped caption needs, for the
 * button template's size hints.
 */
#include "controls/KelMultiLineButton.h"

std::string FlattenMultiLineCaption(std::string_view ACaption)
{
    if (ACaption.find_first_of("\r\n") == std::string_view::npos)
        return std::string(ACaption);
    std::string text = StrReplaceAll(ACaption, "\r", " ");
    text = StrReplaceAll(text, "\n", " ");
    // "a\r\nb" becomes "a  b" and then "a b".
    return StrReplaceAll(text, "  ", " ");
}

int MultiLinePreferredHeight(const TTextMeasurer& AMeasurer, std::string_view ACaption, int AWidth,
                             int AReserved, int AInheritedHeight, TStrArray& ALines)
{
    ALines.clear();
    const int available = AWidth - AReserved;
    // Using >= means text exactly as wide as the room wraps too.
    if (AMeasurer.TextWidth(ACaption) >= available) {
        WrapTextToWidth(ACaption, available, AMeasurer, ALines);
        return static_cast<int>(ALines.size()) * AMeasurer.TextHeight(ACaption);
    }
    ALines.push_back(std::string(ACaption));
    return AInheritedHeight;
}
