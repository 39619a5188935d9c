// The image reader on arbitrary bytes named .ico: the ico reader first, then
// detection and whichever reader it picks.
#include "readers/KelImageInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TImageInfo info;
    info.ReadFrom(reader, "ico");
    return 0;
}
