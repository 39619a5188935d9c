// TWAVTag: format and length of a RIFF or RF64 WAVE file (extensions WAV, WAVE, BWF);
// artist and title come from the file name, never from the file's chunks.
// One object per file, one thread.
#pragma once

#include "readers/KelAudioInfoConsts.h"
#include "readers/KelByteReader.h"

#include <cstdint>
#include <string>

class TWAVTag {
public:
    TWAVTag() { ResetData(); }

    void ResetData();
    // True when both a "fmt " and a "data" chunk were found. False with
    // nothing changed for a missing file; the name texts are set for any
    // other file. A file that cannot be opened raises EFileOpenError.
    bool ReadFromFile(const std::string& AFileName);
    // The chunk walk alone, on any bytes (the name texts are not touched).
    bool ReadFromStream(TByteReader& AReader);

    TAudioInfoChannels Channels() const;
    std::int32_t SampleRate() const { return FSampleRate; }
    double Duration() const { return FDuration; }
    // Bits per second.
    std::int32_t BitRate() const { return FBitRate; }
    const std::string& Title() const { return FTitle; }
    const std::string& Artist() const { return FArtist; }
    std::uint16_t ChannelCount() const { return FChannelCount; }

private:
    std::uint16_t FChannelCount = 0;
    std::int32_t FSampleRate = 0;
    double FDuration = 0;
    std::int32_t FBitRate = 0;
    std::string FTitle;
    std::string FArtist;
};

// "Artist - Title" from a file name without folder and extension; no " - "
// gives an empty artist and the whole name as title. Both trimmed.
void SplitArtistTitleFromFileName(const std::string& AFileName, std::string& AArtist, std::string& ATitle);
