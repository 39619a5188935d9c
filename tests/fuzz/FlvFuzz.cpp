// The video reader on arbitrary bytes named .flv: the flv reader first, then
// detection and whichever reader it picks.
#include "readers/KelVideoInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TVideoInfo info;
    info.ReadFrom(reader, "flv");
    return 0;
}
