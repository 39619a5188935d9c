// A text measurer with made-up widths, so that geometry rules can be checked
// to the pixel: every character is CharWidth wide unless the whole text has
// its own width in Widths; every line is LineHeight high.
#pragma once

#include "controls/KelTextMeasurer.h"
#include "foundation/KelUnicode.h"

#include <map>
#include <string>

class TFixedMeasurer : public TTextMeasurer {
public:
    int CharWidth = 10;
    int LineHeight = 16;
    std::map<std::string, int, std::less<>> Widths;

    int TextWidth(std::string_view AText) const override
    {
        if (const auto it = Widths.find(AText); it != Widths.end())
            return it->second;
        return CharWidth * static_cast<int>(Utf8Length(AText));
    }
    int TextHeight(std::string_view) const override { return LineHeight; }
};
