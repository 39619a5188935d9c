// The formatting rules of the file list's cells that go beyond the foundation
// helpers: colour depths, resolutions, frame rates, packed file dates and the
// formats of custom integer columns. Shared by the list's cells and its
// output. Stateless apart from the global FormatSettings; any thread.
#pragma once

#include "filelist/FileListTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// AFormat 0: bits ("8 bit" with the unit); 1: number of colours ("256 Colors"
// with the unit, AColorsText being "Colors"); 2: a name ("True Color"), or
// the bits with " bit" for depths without one. Depths of 63 bits and more
// have no number of colours and give "", as does an unknown format.
std::string ColorDepthToText(std::int32_t ADepth, std::int32_t AFormat, bool AIncludeUnit,
                             std::string_view AColorsText);

// A resolution AResolution in AUnit (0 none stated, 1 per inch, 2 per
// centimetre) for an image side of APixels pixels. AFormat 0 as stored,
// 1 dpi, 2 dpc, 3 the side in inches, 4 in centimetres. A resolution of 0 is " ".
std::string ResolutionToText(std::int32_t AResolution, std::int32_t APixels, std::int32_t AUnit,
                             std::int32_t AFormat, bool AIncludeUnit);

// At most two decimals, trailing zeros and a bare decimal separator dropped;
// "" for a value that is no number.
std::string FramesPerSecondToText(double AValue);

// A date-time in a pattern of the program's date letters; "" when the value
// is no valid date.
std::string FileDateToText(std::string_view APattern, double AValue);

// What a custom integer column shows for AValue in AFormat. The size options
// serve flvFormatBytesToBestUnit, ADropDownValues flvFormatShowOption.
struct TFileListViewSizeFormat {
    TSizeType SizeType = sizeTypeBestUnit;
    std::int32_t DecimalPlaces = 3;
    bool IncludeUnit = true;
};
std::string CustomIntToText(std::int64_t AValue, TFileListViewFormatType AFormat, const TStrArray& ADropDownValues,
                            const TFileListViewSizeFormat& ASizeFormat);
