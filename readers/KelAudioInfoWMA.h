// TWMATag: stream figures and texts of an ASF file (WMA, also WMV) from the
// objects of its header. Never writes. One object per file, one thread.
#pragma once

#include "readers/KelAudioInfoConsts.h"
#include "readers/KelByteReader.h"

#include <cstdint>
#include <string>

class TWMATag {
public:
    TWMATag() { ResetData(); }
    void ResetData();
    // True when the file could be opened and its header walked without
    // error, ASF or not; Valid tells whether it held plausible ASF audio
    // (the audio front end counts only a Valid read as a WMA file, so an MP3
    // named .wma still reaches the MP3 reader). Only a stop request raises
    // (EReadCanceled).
    bool ReadFromFile(const std::string& AFileName);
    // The same on any bytes.
    bool ReadFromStream(TByteReader& AReader);
    TAudioInfoChannels GetChannels() const;

    bool Valid = false;
    std::int64_t FileSize = 0;
    std::uint8_t ChannelCount = 0;
    std::int32_t SampleRate = 0;
    double Duration = 0;
    std::int32_t BitRate = 0; // kbit/s
    std::string Title, Artist, Album, Year, Genre, Comment;
    // WM/TrackNumber, else WM/Track + 1 (it counts from 0); 0 without either.
    std::int32_t Track = 0;
};
