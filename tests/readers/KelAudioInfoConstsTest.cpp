/*
 * Tests the audio display helpers: channel kinds become names, a channel count becomes a kind,
 * rates are shown with or without units, and track numbers are shown with or without their total.
 * Each case checks a fixed input, including empty or out-of-range ones.
 */
#include "readers/KelAudioInfoConsts.h"

#include <gtest/gtest.h>

TEST(AudioDisplayTexts, Channels)
{
    EXPECT_EQ(GetAudioChannelsText(aicMono), "Mono");
    EXPECT_EQ(GetAudioChannelsText(aicStereo), "Stereo");
    EXPECT_EQ(GetAudioChannelsText(aicMultiChannel), "MultiChannel");
    EXPECT_EQ(GetAudioChannelsText(aicUnknown), "Unknown");
    // For the unknown value 7 the output string is left as it was, so "kept" must survive.
    std::string text = "kept";
    GetAudioChannelsText(7, text);
    EXPECT_EQ(text, "kept");
}

TEST(AudioDisplayTexts, ChannelsOfACount)
{
    // Counts of zero or below give unknown, while 6 and 65535 both give multichannel.
    EXPECT_EQ(AudioChannelsOfCount(-1), aicUnknown);
    EXPECT_EQ(AudioChannelsOfCount(0), aicUnknown);
    EXPECT_EQ(AudioChannelsOfCount(1), aicMono);
    EXPECT_EQ(AudioChannelsOfCount(2), aicStereo);
    EXPECT_EQ(AudioChannelsOfCount(6), aicMultiChannel);
    EXPECT_EQ(AudioChannelsOfCount(65535), aicMultiChannel);
}

TEST(AudioDisplayTexts, RatesAndTracks)
{
    EXPECT_EQ(GetBitRateText(0, true), "0 kb/s");
    EXPECT_EQ(GetBitRateText(320, false), "320");
    EXPECT_EQ(GetSampleRateText(44100, true), "44100 Hz");
    EXPECT_EQ(GetSampleRateText(-1, false), "-1");
    struct Case {
        const char* Track;
        bool NumberOnly;
        const char* Text;
    };
    // With NumberOnly set, only the digits stay: "3/12" gives "3" and "B2" gives "2", and text
    // without digits gives "".
    const Case cases[] = {
        {"3/12", true, "3"}, {"3/12", false, "3/12"}, {"B2", true, "2"},
        {"", true, ""},      {"", false, ""},         {"side A", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTrackNumberText(c.Track, c.NumberOnly), c.Text) << c.Track;
}
