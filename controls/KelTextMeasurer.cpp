#include "controls/KelTextMeasurer.h"

TFontTextMeasurer::TFontTextMeasurer(const QFont& AFont) : FFont(AFont), FMetrics(AFont) {}

int TFontTextMeasurer::TextWidth(std::string_view AText) const
{
    return FMetrics.horizontalAdvance(ToQ(AText));
}

int TFontTextMeasurer::TextHeight(std::string_view) const
{
    // Every line of a font is as high as the font, whatever its characters.
    return FMetrics.height();
}
