// KelAudioInfoWAVPACK: WavPack files, in the RIFF-wrapped layout of the old
// versions or the "wvpk" block layout of version 4, behind an ID3v2 tag if
// there is one; the texts come from the APE tag at the end (an ID3v2 tag's
// are not read). Never writes. One object per file, one thread.
#pragma once

#include "readers/KelAudioInfoAPE.h"
#include "readers/KelAudioInfoConsts.h"

#include <atomic>

class TWavePackTag : public TAPEv2Tag {
public:
    // True when the stream header was read (the APE tag only adds texts).
    // A missing file gives false; read errors other than data that end
    // early raise.
    bool ReadFromFile(const std::string& AFileName, const std::atomic<bool>* AStop = nullptr);
    // The tag and the stream header of the data.
    bool ReadFromReader(TByteReader& AReader);
    // The tag's fields and the stream figures.
    void ResetData()
    {
        TAPEv2Tag::ResetData();
        ResetStream();
    }
    // The stream behind a leading ID3v2 tag, if any.
    bool ReadHeader(TByteReader& AReader);
    // AStart: where the stream begins.
    bool ReadRiffHeader(TByteReader& AReader, std::uint64_t AStart);
    bool ReadBlockHeader(TByteReader& AReader, std::uint64_t AStart);
    std::int64_t CountSamples(TByteReader& AReader, std::uint64_t AStart);
    TAudioInfoChannels GetChannels() const;
    // The mode text of the RIFF-wrapped layout from its bits and flags.
    static std::string RiffModeText(std::uint16_t ABits, std::uint16_t AFlags);

    // DSD files: SampleRate is the rate of the 1-bit samples and Bits 1,
    // while Samples and BSamples count bytes of eight samples, as stored.
    std::int32_t FormatTag = 0;
    std::int32_t Version = 0;
    std::string ChannelMode;
    std::int64_t Samples = 0;
    std::int64_t BSamples = 0;
    double Ratio = 0;
    std::string Encoder;
    std::int32_t Bits = 0;
    std::int32_t SampleRate = 0;
    // bit/s: the bytes from the stream's start (a leading ID3v2 tag left
    // out, an APE tag at the end counted) over the duration.
    std::int32_t Bitrate = 0;
    std::int32_t ChannelCount = 0;

private:
    void ResetStream();
};
