// The APE tag at the end of arbitrary bytes, with every item's text.
#include "readers/KelAudioInfoAPE.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TAPEv2Tag tag;
    tag.ReadFromStream(reader);
    for (const auto& frame : tag.Frames) {
        frame->GetText();
        frame->GetTextV1();
    }
    return 0;
}
