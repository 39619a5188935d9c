// The MP3 reading order on arbitrary bytes: ID3v1, ID3v2 with its texts,
// then the frame scan from behind the ID3v2 tag.
#include "readers/KelAudioInfoMP3.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TID3v1Tag v1;
    v1.ReadFromStream(reader);
    v1.GetGenreText();
    TID3v2Tag v2;
    v2.ReadFromStream(reader);
    // Seven text slots and the popularimeter at most, each once and bounded.
    Check(v2.Frames.size() <= 8);
    for (const TID3v2Frame& frame : v2.Frames) {
        Check(frame.Data.size() <= kID3FrameReadLimit + kID3FrameLeadInLimit);
        for (const TID3v2Frame& other : v2.Frames)
            Check(&other == &frame || other.ID != frame.ID);
    }
    v2.GetArtist();
    v2.GetTitle();
    v2.GetAlbum();
    v2.GetYear();
    v2.GetGenre();
    v2.GetTrack();
    v2.GetComment();
    const std::uint64_t start = v2.Exists && v2.Size > 0 ? std::uint64_t(v2.Size) : 0;
    reader.Seek(start <= reader.Size() ? start : reader.Size());
    TMpegInfo mpeg;
    mpeg.ReadFromStream(reader);
    return 0;
}
