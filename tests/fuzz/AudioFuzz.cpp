// The audio front end on a file: the first byte picks the extension (so every
// branch and the leading-bytes detection are reached), the rest is the file.
#include "readers/KelAudioInfo.h"

#include "foundation/KelErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    static const char* const kExts[] = {"mp3", "wma", "wav", "ogg", "opus", "spx", "flac", "ape", "wv", "dat"};
    if (ASize == 0)
        return 0;
    static const std::string base = "/tmp/dorvane-fuzz-audio-" + std::to_string(::getpid()) + ".";
    const std::string path = base + kExts[AData[0] % (sizeof kExts / sizeof kExts[0])];
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(AData + 1), std::streamsize(ASize - 1));
    }
    try {
        TAudioInfo info;
        info.RemoveLineBreaks = true;
        info.Read(path);
        info.TrackNumber();
    } catch (const EDorvaneError&) {
        // Read errors may leave Read by design; nothing else may.
    }
    std::remove(path.c_str());
    return 0;
}
