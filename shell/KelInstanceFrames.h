// The frames of the single-instance channel, read from a byte stream that
// comes from another process: marker (32 bits), length (32 bits), then the
// block; little-endian. The notification and the request to come forward end
// with their header. Plain C++, any thread; one reader per connection.
#pragma once

#include "foundation/KelBasic.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint32_t InstanceParamsMarker = 0x4456504Bu; // our parameter hand-over
inline constexpr std::uint32_t InstanceNotifyMarker = 1134u;       // "started again"
inline constexpr std::uint32_t InstanceForegroundMarker = 1135u;   // "come to the front"
inline constexpr std::uint32_t InstanceMaxFrameLength = 1u << 20;
inline constexpr std::size_t InstanceFrameHeaderSize = 8;

// The parameter block: every parameter as UTF-8 followed by one zero byte,
// then one more zero byte; read back up to the first empty text, never
// beyond the block.
std::string BuildInstanceParamsBlock(const TStrArray& AParams);
TStrArray SplitInstanceParamsBlock(std::string_view ABlock);
// A frame as it goes on the wire.
std::string BuildInstanceFrame(std::uint32_t AMarker, std::string_view AData);
// The first instance's answer to a frame: four bytes.
std::string EncodeInstanceAnswer(std::uint32_t AAnswer);
// The answer from its four bytes (fewer: 0).
std::uint32_t DecodeInstanceAnswer(std::string_view ABytes);

struct TInstanceFrame {
    std::uint32_t Marker = 0;
    std::string Data;
};

class TInstanceFrameReader {
public:
    // Bytes the current frame still needs; the caller reads no more than
    // that, so nothing beyond one frame is ever held. 0 after a failure.
    std::size_t Wanted() const;
    // Takes up to Wanted() bytes (the rest of the header, or of the block);
    // the count taken.
    std::size_t Feed(std::string_view ABytes);
    // A length over InstanceMaxFrameLength: the connection is to be dropped.
    bool Failed() const { return FFailed; }
    bool HasFrame() const { return FHasFrame; }
    // The complete frame; the reader starts on the next one.
    TInstanceFrame TakeFrame();
    // Part of a frame has arrived.
    bool InFrame() const { return !FBuffer.empty() || FHasFrame; }

private:
    std::string FBuffer;
    std::uint32_t FMarker = 0;
    std::uint32_t FLength = 0;
    bool FHasHeader = false;
    bool FHasFrame = false;
    bool FFailed = false;
};
