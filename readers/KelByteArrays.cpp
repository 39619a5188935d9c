/*
 * Converts between byte arrays and text. Hexadecimal pieces or digit pairs become bytes, and bytes
 * become a string either as they stand or decoded by a byte order mark. A whole TByteReader can
 * also be taken into an array.
 */
#include "readers/KelByteArrays.h"

#include "foundation/KelBasic.h"
#include "foundation/KelTextFiles.h"
#include "readers/KelByteReader.h"

namespace {

// A piece as a hexadecimal number (optional sign as integer conversion takes
// it), its low 8 bits; 0 when it is not one.
std::uint8_t HexPieceToByte(std::string_view APiece)
{
    // Example: "-1" gives value 1, negated to all ones, so 0xFF; "1FF" keeps 0xFF; digits past
    // sixteen shift the high ones out, but the low 8 bits stay right.
    bool negative = false;
    if (!APiece.empty() && (APiece[0] == '-' || APiece[0] == '+')) {
        negative = APiece[0] == '-';
        APiece.remove_prefix(1);
    }
    // A lone sign or an empty piece counts as no number.
    if (APiece.empty())
        return 0;
    std::uint64_t value = 0;
    for (char c : APiece) {
        const int d = HexDigit(c);
        if (d < 0)
            return 0;
        value = (value << 4) | static_cast<std::uint64_t>(d);
    }
    if (negative)
        value = ~value + 1;
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

TByteArr HexToBytes(std::string_view AHex, std::string_view ASeparator)
{
    TByteArr result;
    if (!ASeparator.empty()) {
        TStrArray pieces;
        SplitText(pieces, ASeparator, AHex);
        result.reserve(pieces.size());
        for (const std::string& piece : pieces)
            result.push_back(HexPieceToByte(piece));
        return result;
    }
    // Example: "4G41" gives {0x00, 0x41} because the invalid pair becomes 0, and "ABC" gives one
    // byte with the C dropped.
    result.resize(AHex.size() / 2);
    for (std::size_t k = 0; k < result.size(); ++k) {
        const int hi = HexDigit(AHex[2 * k]);
        const int lo = HexDigit(AHex[2 * k + 1]);
        result[k] = (hi < 0 || lo < 0) ? 0 : static_cast<std::uint8_t>((hi << 4) | lo);
    }
    return result;
}

std::string BytesToString(const TByteArr& ABytes)
{
    return std::string(ABytes.begin(), ABytes.end());
}

std::int32_t GetBOMCodePage(const TByteArr& ABytes)
{
    if (ABytes.size() >= 2 && ABytes[0] == 0xFF && ABytes[1] == 0xFE)
        return 1200;
    if (ABytes.size() >= 2 && ABytes[0] == 0xFE && ABytes[1] == 0xFF)
        return 1201;
    if (ABytes.size() >= 3 && ABytes[0] == 0xEF && ABytes[1] == 0xBB && ABytes[2] == 0xBF)
        return 65001;
    return 0;
}

std::string BytesToText(const TByteArr& ABytes)
{
    const std::int32_t code = GetBOMCodePage(ABytes);
    if (code == 0)
        return BytesToString(ABytes);
    if (code == 65001)
        return std::string(ABytes.begin() + 3, ABytes.end());
    // Only the mark itself, so there is no text.
    if (ABytes.size() == 2)
        return {};
    // Each unit in the mark's byte order, U+0000 included.
    const std::size_t high = code == 1201 ? 0 : 1;
    std::u16string units(ABytes.size() / 2, u'\0');
    for (std::size_t k = 0; k < units.size(); ++k)
        units[k] = static_cast<char16_t>((ABytes[2 * k + high] << 8) | ABytes[2 * k + 1 - high]);
    return UTF16ToUTF8(units);
}

TByteArr StreamToBytes(TByteReader& AStream)
{
    // Rewinds first so that reading from position 0 covers the whole size; an empty stream reads
    // nothing.
    AStream.Seek(0);
    TByteArr result(static_cast<std::size_t>(AStream.Size()));
    if (!result.empty())
        AStream.Read(result.data(), result.size());
    AStream.Seek(0);
    return result;
}
