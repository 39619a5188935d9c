// KelAudioInfoMONKEY: Monkey's Audio files: the "MAC " header at the start,
// behind an ID3v2 tag if there is one (descriptor layout from version 3980
// on, the older 30-byte layout before), and the APE tag at the end for the
// texts; an ID3v2 tag's texts are not read. Never writes. One object per
// file, one thread.
#pragma once

#include "readers/KelAudioInfoAPE.h"
#include "readers/KelAudioInfoConsts.h"

#include <atomic>

class TMonkeysAudioTag : public TAPEv2Tag {
public:
    // True when the stream header was read (the APE tag only adds texts).
    // A missing file gives false; other read errors raise.
    bool ReadFromFile(const std::string& AFileName, const std::atomic<bool>* AStop = nullptr);
    bool ReadFromReader(TByteReader& AReader);
    // The tag's fields and the stream figures.
    void ResetData()
    {
        TAPEv2Tag::ResetData();
        ResetStream();
    }
    // False also for a rate or channel count no file has.
    bool ReadHeader(TByteReader& AReader);
    TAudioInfoChannels GetChannels() const;
    // Blocks per frame of the layout before 3980.
    static std::int64_t OldBlocksPerFrame(std::int32_t AVersion, std::int32_t ACompression);

    std::int32_t Version = 0;
    std::string VersionStr;
    std::uint32_t PeakLevel = 0;
    double PeakLevelRatio = 0;
    std::int64_t TotalSamples = 0;
    std::int32_t CompressionMode = 0;
    std::string CompressionModeStr;
    std::int32_t FormatFlags = 0;
    bool HasPeakLevel = false;
    bool HasSeekElements = false;
    bool WavNotStored = false;
    std::int32_t Bits = 0;
    std::uint32_t SampleRate = 0;
    // bit/s: the bytes from the stream's start (a leading ID3v2 tag left
    // out, an APE tag at the end counted) over the duration.
    std::int64_t Bitrate = 0;
    std::uint16_t ChannelCount = 0;

private:
    void ResetStream();
};
