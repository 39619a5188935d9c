// The ASF header walk on arbitrary bytes.
#include "readers/KelAudioInfoWMA.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TWMATag tag;
    tag.ReadFromStream(reader);
    return 0;
}
