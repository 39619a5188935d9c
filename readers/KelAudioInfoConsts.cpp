/*
 * Turns channel counts and enum values into fixed English labels, and bit rates, sample rates and
 * track texts into display strings; every function is a pure mapping with no shared state.
 */
#include "readers/KelAudioInfoConsts.h"

#include "foundation/KelBasic.h"

void GetAudioChannelsText(std::int32_t AChannels, std::string& AText)
{
    switch (AChannels) {
    case aicMono: AText = "Mono"; break;
    case aicStereo: AText = "Stereo"; break;
    case aicMultiChannel: AText = "MultiChannel"; break;
    case aicUnknown: AText = "Unknown"; break;
    default: break;
    }
}

TAudioInfoChannels AudioChannelsOfCount(std::int64_t ACount)
{
    // Example: 6 channels give aicMultiChannel, while 0 or -1 give aicUnknown.
    if (ACount <= 0)
        return aicUnknown;
    return ACount == 1 ? aicMono : ACount == 2 ? aicStereo : aicMultiChannel;
}

std::string GetAudioChannelsText(TAudioInfoChannels AChannels)
{
    std::string text;
    GetAudioChannelsText(AChannels, text);
    return text;
}

std::string GetBitRateText(std::int32_t ABitRate, bool AWithUnit)
{
    return std::to_string(ABitRate) + (AWithUnit ? " kb/s" : "");
}

std::string GetSampleRateText(std::int32_t ASampleRate, bool AWithUnit)
{
    return std::to_string(ASampleRate) + (AWithUnit ? " Hz" : "");
}

std::string GetTrackNumberText(std::string_view ATrack, bool ANumberOnly)
{
    // An empty track stays empty, even when only the number is asked for.
    if (!ANumberOnly || ATrack.empty())
        return std::string(ATrack);
    return ExtractFirstNumber(ATrack);
}
