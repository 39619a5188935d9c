/*
 * Turns parameter lists and single-instance messages into length-prefixed little-endian frames,
 * and reads such frames back piece by piece. A sender calls BuildInstanceParamsBlock and then
 * BuildInstanceFrame. The receiver asks Wanted() before each read and feeds the bytes to a
 * TInstanceFrameReader until HasFrame(). TakeFrame() then hands the frame out and resets the
 * reader for the next one, so nothing past one frame is ever buffered. Answers travel separately
 * as a four-byte value.
 */
#include "shell/KelInstanceFrames.h"

#include <algorithm>

namespace {

std::uint32_t LoadU32(const char* AData)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(AData);
    // Byte 0 is the lowest: the bytes 2A 01 00 00 give 0x12A (298).
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
        std::uint32_t{bytes[3]} << 24;
}

void AppendU32(std::string& AData, std::uint32_t AValue)
{
    for (int shift = 0; shift < 32; shift += 8)
        AData += static_cast<char>((AValue >> shift) & 0xFF);
}

bool EndsWithHeader(std::uint32_t AMarker)
{
    return AMarker == InstanceNotifyMarker || AMarker == InstanceForegroundMarker;
}

} // namespace

std::string BuildInstanceParamsBlock(const TStrArray& AParams)
{
    std::string block;
    for (const std::string& param : AParams) {
        block += param;
        block += '\0';
    }
    // The final zero ends the list: {"a", "bc"} becomes "a\0bc\0\0", and an empty list becomes a
    // single zero byte.
    block += '\0';
    return block;
}

TStrArray SplitInstanceParamsBlock(std::string_view ABlock)
{
    TStrArray texts;
    std::size_t start = 0;
    while (start < ABlock.size()) {
        const std::size_t end = ABlock.find('\0', start);
        const std::string_view text =
            ABlock.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // An empty text, whether the closing zero or an empty parameter, stops the read; any
        // parameters after an empty one are not returned.
        if (text.empty())
            break;
        texts.emplace_back(text);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return texts;
}

std::string BuildInstanceFrame(std::uint32_t AMarker, std::string_view AData)
{
    std::string frame;
    AppendU32(frame, AMarker);
    AppendU32(frame, static_cast<std::uint32_t>(AData.size()));
    frame += AData;
    return frame;
}

std::size_t TInstanceFrameReader::Wanted() const
{
    if (FFailed || FHasFrame)
        return 0;
    // For example, after 3 header bytes 5 more are wanted; once a header announces a 10-byte
    // block, 10 are wanted.
    if (!FHasHeader)
        return InstanceFrameHeaderSize - FBuffer.size();
    return FLength - FBuffer.size();
}

std::size_t TInstanceFrameReader::Feed(std::string_view ABytes)
{
    // Never beyond what the current step (header or block) still needs.
    const std::size_t taken = std::min(ABytes.size(), Wanted());
    if (taken == 0)
        return 0;
    FBuffer.append(ABytes.substr(0, taken));
    if (!FHasHeader) {
        if (FBuffer.size() < InstanceFrameHeaderSize)
            return taken;
        FMarker = LoadU32(FBuffer.data());
        // Notify and foreground frames carry no block whatever their length field says, so such a
        // frame is complete right after its header.
        FLength = EndsWithHeader(FMarker) ? 0 : LoadU32(FBuffer.data() + 4);
        FBuffer.clear();
        if (FLength > InstanceMaxFrameLength) {
            FFailed = true;
            return taken;
        }
        FHasHeader = true;
    }
    // Also reached straight after the header when the length is 0, since the buffer was just
    // cleared.
    if (FBuffer.size() == FLength)
        FHasFrame = true;
    return taken;
}

std::string EncodeInstanceAnswer(std::uint32_t AAnswer)
{
    std::string bytes;
    AppendU32(bytes, AAnswer);
    return bytes;
}

std::uint32_t DecodeInstanceAnswer(std::string_view ABytes)
{
    return ABytes.size() < 4 ? 0 : LoadU32(ABytes.data());
}

TInstanceFrame TInstanceFrameReader::TakeFrame()
{
    TInstanceFrame frame{FMarker, std::move(FBuffer)};
    // A moved-from string is valid but unspecified, so clearing it gives the next frame an empty
    // buffer; the next header overwrites FMarker and FLength.
    FBuffer.clear();
    FHasHeader = false;
    FHasFrame = false;
    return frame;
}
