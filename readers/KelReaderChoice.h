// Which format reader reads a file: the one its extension names, else (or
// when that one fails) the one its leading bytes show. Shared by the image
// and video readers; header only.
#pragma once

#include "foundation/KelUnicode.h"
#include "readers/KelByteReader.h"

#include <cstddef>
#include <string>
#include <string_view>

// ADetect over the leading bytes of file AFileName; ANone when it cannot be opened.
template <typename TFormat>
TFormat DetectFormatOfFile(const std::string& AFileName, TFormat ANone, TFormat (*ADetect)(TByteReader&))
{
    TByteReader reader;
    if (!reader.OpenFile(AFileName))
        return ANone;
    return ADetect(reader);
}

template <typename TFormat>
struct TFormatOfExtension {
    const char* Ext; // upper case
    TFormat Format;
};

// ARead(format) with the format AByExtension gives the extension; when it
// fails or none is given, ARead with the format ADetect() finds in the bytes
// (a detection cut short finds none), unless that is ANone.
template <typename TFormat, std::size_t N, typename TRead, typename TDetect>
bool ReadByExtensionOrContent(std::string_view AExtension, const TFormatOfExtension<TFormat> (&AByExtension)[N],
                              TFormat ANone, const TRead& ARead, const TDetect& ADetect)
{
    const std::string ext = AsciiUpperCase(AExtension);
    for (const auto& row : AByExtension)
        if (ext == row.Ext) {
            if (ARead(row.Format))
                return true;
            break;
        }
    TFormat detected = ANone;
    try {
        detected = ADetect();
    } catch (const EReadPastEnd&) {
    }
    return detected != ANone && ARead(detected);
}
