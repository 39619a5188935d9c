/*
 * Turns raw file-list column values into display text: dates, colour depths, image resolutions,
 * frame rates and custom integer columns each have a formatter chosen by a format code. Format
 * codes outside the handled cases give an empty string rather than an error. Frame rates read the
 * decimal separator from the global FormatSettings.
 */
#include "filelist/FileListCellFormats.h"

#include "foundation/KelBasicFormat.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"

#include <cmath>

namespace {

std::string TwoDecimals(double AValue)
{
    return FormatNumber(AValue, 2, false);
}

std::int64_t RoundToInt64(double AValue)
{
    return static_cast<std::int64_t>(std::llround(AValue));
}

} // namespace

// A value that DecodeDateTime rejects yields empty text instead of a formatted date.
std::string FileDateToText(std::string_view APattern, double AValue)
{
    TDateTimeFields fields;
    if (!DecodeDateTime(AValue, fields))
        return std::string();
    return FormatDateTime(APattern, AValue);
}

std::string ColorDepthToText(std::int32_t ADepth, std::int32_t AFormat, bool AIncludeUnit,
                             std::string_view AColorsText)
{
    switch (AFormat) {
    // Format 0 gives the depth as is, e.g. 24 gives "24 bit" when the unit is included.
    case 0: return std::to_string(ADepth) + (AIncludeUnit ? " bit" : "");
    case 1: {
        // A depth of 63 or more would overflow the signed 64-bit shift, so it gives no text; e.g.
        // 8 gives "256".
        if (ADepth >= 63)
            return std::string();
        // 2 to a negative power rounds to no colour at all.
        const std::int64_t colors = ADepth < 0 ? 0 : std::int64_t{1} << ADepth;
        std::string out = std::to_string(colors);
        if (AIncludeUnit) {
            out += ' ';
            out.append(AColorsText);
        }
        return out;
    }
    case 2:
        // Named depths ignore AIncludeUnit; any other depth is written as "N bit" with the unit
        // regardless.
        switch (ADepth) {
        case 1: return "Monochrom";
        case 15:
        case 16: return "High Color";
        case 24: return "True Color";
        case 30:
        case 32:
        case 36:
        case 42:
        case 48: return "Deep Color";
        default: return std::to_string(ADepth) + " bit";
        }
    default: return std::string();
    }
}

std::string ResolutionToText(std::int32_t AResolution, std::int32_t APixels, std::int32_t AUnit,
                             std::int32_t AFormat, bool AIncludeUnit)
{
    // A zero resolution yields a single space, not empty text.
    if (AResolution == 0)
        return " ";
    // Unit 1 reads as per inch and 2 as per centimetre; with any other unit, formats 1 to 4 give
    // only the unit text, or nothing when the unit is left out.
    const bool knownUnit = AUnit >= 0 && AUnit <= 2;
    const double r = AResolution;
    const double p = APixels;
    std::string number;
    const char* unitText = "";
    switch (AFormat) {
    case 0:
        if (!AIncludeUnit)
            return std::to_string(AResolution);
        if (!knownUnit)
            return std::string();
        return std::to_string(AResolution) + (AUnit == 1 ? " dpi" : AUnit == 2 ? " dpc" : "");
    case 1:
        unitText = " dpi";
        if (knownUnit)
            number = AUnit == 2 ? std::to_string(RoundToInt64(r * 2.54)) : std::to_string(AResolution);
        break;
    case 2:
        unitText = " dpc";
        if (knownUnit)
            number = AUnit == 1 ? std::to_string(RoundToInt64(r / 2.54)) : std::to_string(AResolution);
        break;
    case 3:
        unitText = " in";
        if (knownUnit)
            number = APixels > 0 && AResolution > 0 ? TwoDecimals(AUnit == 2 ? p / r / 2.54 : p / r) : "0";
        break;
    case 4:
        unitText = " cm";
        if (knownUnit)
            number = APixels > 0 && AResolution > 0 ? TwoDecimals(AUnit == 1 ? p / r * 2.54 : p / r) : "0";
        break;
    default: return std::string();
    }
    return AIncludeUnit ? number + unitText : number;
}

std::string FramesPerSecondToText(double AValue)
{
    if (!std::isfinite(AValue))
        return std::string();
    // Formatted to two decimals, then trailing zeros and a bare separator are dropped: "25.00"
    // becomes "25", "23.50" becomes "23.5", and "29.97" stays.
    std::string out = FormatNumber(AValue, 2, false);
    const std::string& sep = FormatSettings.DecimalSeparator;
    // With an empty separator nothing is trimmed; rfind takes the last separator, so any grouping
    // separators earlier in the text are left alone.
    const std::size_t pos = sep.empty() ? std::string::npos : out.rfind(sep);
    if (pos != std::string::npos) {
        std::size_t end = out.size();
        while (end > pos + sep.size() && out[end - 1] == '0')
            --end;
        if (end == pos + sep.size())
            end = pos;
        out.resize(end);
    }
    // A value that rounds to zero from below can trim to "-0", which is shown as "0".
    if (out == "-0")
        out = "0";
    return out;
}

std::string CustomIntToText(std::int64_t AValue, TFileListViewFormatType AFormat, const TStrArray& ADropDownValues,
                            const TFileListViewSizeFormat& ASizeFormat)
{
    // The low 32 bits, read as a signed number.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(AValue)));
    // Most formats use only the low 32 bits; the default, byte-size and percent formats use the
    // full 64-bit value, so 0x100000005 reads as 5 in option mode.
    switch (AFormat) {
    case flvFormatDefault: return std::to_string(AValue);
    case flvFormatShowOption:
        // An index outside the drop-down list is shown as the number itself.
        if (low >= 0 && static_cast<std::size_t>(low) < ADropDownValues.size())
            return ADropDownValues[static_cast<std::size_t>(low)];
        return std::to_string(low);
    case flvFormatSecToHMS: return SecondsToHMS(low, ":");
    case flvFormatSecToMSorHMS: return SecondsToDurationText(low, ":");
    case flvFormatBytesToBestUnit:
        return FileSizeToStr(AValue, ASizeFormat.SizeType, ASizeFormat.DecimalPlaces, ASizeFormat.IncludeUnit, true);
    case flvFormatFileDate: return PackedFileDateToText(static_cast<std::uint32_t>(low));
    // The number is padded on the left with zeros to the given width, e.g. 7 gives "07".
    case flvFormatLeadingZeros2: return PadLeft(std::to_string(low), '0', 2);
    case flvFormatLeadingZeros3: return PadLeft(std::to_string(low), '0', 3);
    case flvFormatLeadingZeros4: return PadLeft(std::to_string(low), '0', 4);
    case flvFormatPercentFromInt: return std::to_string(AValue) + " %";
    default: return std::string();
    }
}
