#include "controls/KelTextMeasurer.h"

#include <algorithm>

TFontTextMeasurer::TFontTextMeasurer(const QFont& AFont) : FFont(AFont), FMetrics(AFont) {}

int TFontTextMeasurer::TextWidth(std::string_view AText) const
{
    return FMetrics.horizontalAdvance(ToQ(AText));
}

int TFontTextMeasurer::TextHeight(std::string_view AText) const
{
    // A line is as high as the font, or higher where Qt draws characters from
    // a fallback font with taller lines (Chinese or Japanese in a Latin
    // interface font); a height from the font alone would cut such lines off.
    const QRect box = FMetrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 16), Qt::TextSingleLine, ToQ(AText));
    return std::max(FMetrics.height(), box.height());
}
