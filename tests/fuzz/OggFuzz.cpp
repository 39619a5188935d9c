// Ogg Vorbis, Opus, Speex and Theora recognition and comments on arbitrary bytes.
#include "readers/KelAudioInfoVORBIS.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TVorbisTag tag;
    tag.ReadFromStream(reader);
    for (const auto& frame : tag.Frames)
        frame->GetText();
    return 0;
}
