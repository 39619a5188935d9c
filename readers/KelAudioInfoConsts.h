// KelAudioInfoConsts: the channel layout every audio reader fills, and the
// fixed English texts of audio results shown in cells and output. Stateless;
// any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TAudioInfoChannels : std::int32_t {
    aicMono = 0,
    aicStereo = 1,
    aicMultiChannel = 2,
    aicUnknown = 3,
};

// The layout of ACount channels: one is mono, two stereo, more multichannel;
// none (or a negative count) is unknown.
TAudioInfoChannels AudioChannelsOfCount(std::int64_t ACount);
// "Mono", "Stereo", "MultiChannel", "Unknown"; any other value leaves AText as it was.
void GetAudioChannelsText(std::int32_t AChannels, std::string& AText);
std::string GetAudioChannelsText(TAudioInfoChannels AChannels);
// The decimal number, with " kb/s" or " Hz" when asked.
std::string GetBitRateText(std::int32_t ABitRate, bool AWithUnit);
std::string GetSampleRateText(std::int32_t ASampleRate, bool AWithUnit);
// The track text, or with ANumberOnly its first run of digits.
std::string GetTrackNumberText(std::string_view ATrack, bool ANumberOnly);
