// Monkeys stream header and APE tag on arbitrary bytes.
#include "readers/KelAudioInfoMONKEY.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TMonkeysAudioTag tag;
    tag.ReadFromReader(reader);
    tag.GetChannels();
    return 0;
}
