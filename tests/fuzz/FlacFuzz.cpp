// FLAC metadata walk (native and in Ogg pages) on arbitrary bytes.
#include "readers/KelAudioInfoFLAC.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TFlacTag tag;
    try {
        tag.ReadFromStream(reader);
    } catch (const EReadPastEnd&) {
    }
    tag.GetDuration();
    tag.GetChannelMode();
    return 0;
}
