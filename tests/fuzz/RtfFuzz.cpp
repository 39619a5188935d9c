// The RTF property reader on arbitrary bytes.
#include "readers/KelDocumentInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TDocumentInfo info;
    info.ReadRTFText(std::string(reinterpret_cast<const char*>(AData), ASize));
    return 0;
}
