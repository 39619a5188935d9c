// Byte arrays and their conversions to hexadecimal text, streams and UTF-8,
// for the PDF reader's strings and inflated streams. No state; any thread.
#pragma once

#include "foundation/KelBasic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TByteReader;

using TByteArr = std::vector<std::uint8_t>;

// With a separator: one byte per piece (its low 8 bits; 0 when the piece is
// no hexadecimal number). Without: one byte per pair of digits, an invalid
// pair giving 0 and a last odd digit ignored.
TByteArr HexToBytes(std::string_view AHex, std::string_view ASeparator);
std::string BytesToString(const TByteArr& ABytes);
// 1200 (FF FE), 1201 (FE FF), 65001 (EF BB BF) or 0.
std::int32_t GetBOMCodePage(const TByteArr& ABytes);
// UTF-16 with a mark becomes UTF-8 that still begins with U+FEFF; UTF-8 with
// a mark gives the bytes after it; without a mark the bytes are unchanged.
std::string BytesToText(const TByteArr& ABytes);
// The whole stream from position 0; the stream is left at position 0.
TByteArr StreamToBytes(TByteReader& AStream);
