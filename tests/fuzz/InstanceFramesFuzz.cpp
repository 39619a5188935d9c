// The single-instance channel's frames as another process may send them: the
// bytes are fed in pieces whose sizes come from the input itself, and every
// complete frame's block is split as the first instance splits it.
#include "shell/KelInstanceFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    if (ASize == 0)
        return 0;
    // The first byte chooses the piece size.
    const std::size_t piece = 1 + AData[0] % 16;
    const std::string_view stream(reinterpret_cast<const char*>(AData + 1), ASize - 1);
    TInstanceFrameReader reader;
    std::size_t pos = 0;
    while (pos < stream.size() && !reader.Failed()) {
        const std::size_t wanted = reader.Wanted();
        const std::size_t taken = reader.Feed(stream.substr(pos, piece));
        if (taken == 0 || taken > wanted || taken > piece)
            std::abort(); // no progress, or more than one frame held
        pos += taken;
        if (reader.HasFrame()) {
            const TInstanceFrame frame = reader.TakeFrame();
            if (frame.Data.size() > InstanceMaxFrameLength)
                std::abort();
            const TStrArray texts = SplitInstanceParamsBlock(frame.Data);
            std::size_t total = 0;
            for (const auto& text : texts)
                total += text.size() + 1;
            if (total > frame.Data.size() + 1)
                std::abort();
        }
    }
    return 0;
}
