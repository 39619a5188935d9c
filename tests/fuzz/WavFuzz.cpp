// RIFF and RF64 WAVE chunk walk on arbitrary bytes.
#include "readers/KelAudioInfoWAV.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TWAVTag tag;
    tag.ReadFromStream(reader);
    return 0;
}
