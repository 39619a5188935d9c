// The image reader on arbitrary bytes named .tif: the tiff reader first, then
// detection and whichever reader it picks.
#include "readers/KelImageInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TImageInfo info;
    info.ReadFrom(reader, "tif");
    return 0;
}
