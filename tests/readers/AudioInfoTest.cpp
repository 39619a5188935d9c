// The audio front end: dispatch by extension and by leading bytes, the name
// fallback, text cleaning and the uniform figures. Stream figures are those of
// the fixtures' stored ffprobe/mutagen answers (see AudioFixturesTest).
#include "readers/KelAudioInfo.h"

#include "foundation/KelErrors.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const std::string kAudioInfoDir = std::string(DORVANE_TEST_DATA_DIR) + "/audio/";

TEST(AudioInfo, RoundsHalvesToEven)
{
    const struct {
        double Value;
        std::int32_t Expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {1378.1, 1378}, {-0.5, 0}, {2.4999, 2}, {1e300, INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.Value), c.Expected) << c.Value;
}

TEST(AudioInfo, FixturesThroughTheFrontEnd)
{
    TTempFolder dir;
    struct TCase {
        const char* Source;
        const char* Target; // a copy under another name
        bool Result;
        TAudioInfoFormat Format;
        const char* Artist;
        const char* Title;
        std::int32_t SampleRate;
        TAudioInfoChannels Channels;
        std::int32_t BitRate;
        std::int32_t Duration;
    } cases[] = {
        // 44,100 Hz 16-bit stereo: 1,411,200 bit/s ÷ 1024 = 1378.1.
        {"ffmpeg-pcm16-44k-stereo.wav", "Band - Song.wav", true, aifWAV, "Band", "Song", 44100, aicStereo, 1378, 0},
        // The same file under a name without a branch: leading bytes decide.
        {"ffmpeg-pcm16-44k-stereo.wav", "noise.dat", true, aifWAV, "", "noise", 44100, aicStereo, 1378, 0},
        // RF64 (ffprobe: 8000 Hz, 1 channel, 0.5 s): 64,000 bit/s ÷ 1024 = 62.5,
        // to the even 62; by name and by leading bytes.
        {"ffmpeg-rf64-8k-mono.wav", "Take - One.wav", true, aifWAV, "Take", "One", 8000, aicMono, 62, 0},
        {"ffmpeg-rf64-8k-mono.wav", "take.dat", true, aifWAV, "", "take", 8000, aicMono, 62, 0},
        {"ffmpeg-wmav2-44k-stereo.wma", "x.wma", true, aifWMA, "", "Stereo", 44100, aicStereo, -1, 2},
        {"id3v24-enc1.mp3", "tagged.mp3", true, aifMP3, "Ärtist", "Tëst Title ☂", 22050, aicMono, -1, 1},
        // An MP3 named .wma: the WMA reader finds no ASF audio, the leading
        // bytes send it to the MP3 reader.
        {"id3v24-enc1.mp3", "A - B.wma", true, aifMP3, "Ärtist", "Tëst Title ☂", 22050, aicMono, -1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Target);
        const std::string path = dir.File(c.Target);
        WriteBytes(path, ReadBytes(kAudioInfoDir + c.Source));
        TAudioInfo info;
        EXPECT_EQ(info.Read(path), c.Result);
        EXPECT_EQ(info.FileName, path);
        EXPECT_EQ(info.Format, c.Format);
        EXPECT_EQ(info.Artist, c.Artist);
        EXPECT_EQ(info.Title, c.Title);
        EXPECT_EQ(info.SampleRate, c.SampleRate);
        EXPECT_EQ(info.Channels, c.Channels);
        if (c.BitRate >= 0)
            EXPECT_EQ(info.BitRate, c.BitRate);
        else
            EXPECT_GT(info.BitRate, 0);
        EXPECT_EQ(info.Duration, c.Duration);
        EXPECT_EQ(info.Codec, "Unknown");
        EXPECT_EQ(info.DiscNumber, "");
    }
}

TEST(AudioInfo, MP3TextsAndTrackNumber)
{
    TAudioInfo info(kAudioInfoDir + "id3v24-enc1.mp3");
    EXPECT_EQ(info.Format, aifMP3);
    EXPECT_EQ(info.Album, "Albüm");
    EXPECT_EQ(info.Year, "2004");
    EXPECT_EQ(info.Genre, "Rock");
    EXPECT_EQ(info.Track, "3/12");
    EXPECT_EQ(info.TrackNumber(), "3");
    EXPECT_EQ(info.Comment, "Cömment");
    // lame's files carry no tag: the ID3v1 default track "0" stays.
    TAudioInfo plain(kAudioInfoDir + "lame-cbr128-44k-stereo.mp3");
    EXPECT_EQ(plain.Format, aifMP3);
    EXPECT_EQ(plain.Track, "0");
    EXPECT_EQ(plain.TrackNumber(), "0");
    EXPECT_EQ(plain.BitRate, 128);
    // The MP3 branch takes the tags' texts as they are: no name as title.
    // Without any tag every other text is empty too; the genre was "Blues"
    // (genre number 0 of a missing ID3v1 tag). The file holds neither "ID3"
    // at its start nor "TAG" 128 bytes before its end.
    for (const std::string* text : {&plain.Title, &plain.Artist, &plain.Album, &plain.Year, &plain.Genre,
                                    &plain.Comment})
        EXPECT_EQ(*text, "");
}

TEST(AudioInfo, NameFallbackForUnknownFiles)
{
    TTempFolder dir;
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Artist;
        const char* Title;
    } cases[] = {
        {"Artist - Title.xyz", std::string(100, 'x'), "Artist", "Title"},
        {"Just a name.xyz", std::string(100, 'x'), "", "Just a name"},
        {"A - B - C.xyz", std::string(100, 'x'), "A", "B - C"},
        {"short - one.xyz", "fLaC", "short", "one"},          // under 12 bytes: no detection
        {"Band - Track.mp3", std::string(5000, '\0'), "Band", "Track"}, // no MPEG frame
        {"Band - Track.flac", "fLaC" + std::string(100, '\0'), "Band", "Track"},
        {"Band - Track.wav", std::string("RIFF\x04\0\0\0WAVE", 12), "Band", "Track"},  // no chunks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(dir.File(c.Name), c.Bytes);
        TAudioInfo info;
        EXPECT_FALSE(info.Read(dir.File(c.Name)));
        EXPECT_EQ(info.Format, aifUnknow);
        EXPECT_EQ(info.Artist, c.Artist);
        EXPECT_EQ(info.Title, c.Title);
        EXPECT_EQ(info.Channels, aicUnknown);
        EXPECT_EQ(info.Codec, "Unknown");
        EXPECT_EQ(info.Duration, 0);
    }
}

TEST(AudioInfo, DetectsByLeadingBytes)
{
    TTempFolder dir;
    const struct {
        std::string Bytes;
        TAudioInfoFormat Expected;
    } cases[] = {
        {std::string("\xFF\xFB") + std::string(10, 0), aifMP3},
        {"ID3" + std::string(9, 0), aifMP3},
        // Behind an ID3v2 tag (2.3 with 4 bytes of padding; 2.4 with an
        // empty body and its footer) the stream's own bytes decide, for
        // Monkey's Audio and WavPack; any other stream stays MP3.
        {std::string("ID3\3\0\0\0\0\0\4", 10) + std::string(4, 0) + "MAC " + std::string(8, 0), aifAPE},
        {std::string("ID3\4\0\x10\0\0\0\0" "3DI\4\0\x10\0\0\0\0", 20) + "wvpk" + std::string(8, 0), aifWV},
        {std::string("ID3\3\0\0\0\0\0\0", 10) + "fLaC" + std::string(8, 0), aifMP3},
        {std::string("ID3\3\0\0\0\0\1\0", 10) + "MAC " + std::string(8, 0), aifMP3}, // tag past the end
        {"fLaC" + std::string(8, 0), aifFLAC},
        {"OggS" + std::string(8, 0), aifOGG},
        {std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8) + std::string(4, 0), aifWMA},
        {std::string("\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 8) + std::string(4, 0), aifWMA},
        {"wvpk" + std::string(8, 0), aifWV},
        {"MAC " + std::string(8, 0), aifAPE},
        {std::string("RIFF\0\0\0\0WAVE", 12), aifWAV},
        {std::string("RIFF\0\0\0\0AVI ", 12), aifUnknow},
        {"fLaC", aifUnknow}, // shorter than 12 bytes
        {std::string(12, 'x'), aifUnknow},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = dir.File("f" + std::to_string(n++));
        WriteBytes(path, c.Bytes);
        EXPECT_EQ(DetectAudioFormat(path), c.Expected) << n;
    }
    EXPECT_THROW(DetectAudioFormat(dir.File("missing")), EFileOpenError);
}

TEST(AudioInfo, MissingFileRaisesAfterTheBranches)
{
    TTempFolder dir;
    TAudioInfo info;
    EXPECT_THROW(info.Read(dir.File("gone.mp3")), EFileOpenError);
    // A branch gives up on a missing file without the fallback; an
    // extension without a branch has already set the name texts.
    EXPECT_EQ(info.Title, "");
    EXPECT_THROW(info.Read(dir.File("A - B.xyz")), EFileOpenError);
    EXPECT_EQ(info.Artist, "A");
    EXPECT_EQ(info.Title, "B");
}

TEST(AudioInfo, CleansTexts)
{
    TTempFolder dir;
    // The title comes from the name; tabs and line breaks can stand in a
    // file name on Linux.
    const std::string name = dir.File("Tab\there - Two\r\nlines  here.xyz");
    WriteBytes(name, std::string(20, 'x'));
    TAudioInfo keep;
    keep.Read(name);
    EXPECT_EQ(keep.Artist, "Tab here");
    EXPECT_EQ(keep.Title, "Two\r\nlines here");
    TAudioInfo clean;
    clean.RemoveLineBreaks = true;
    clean.Read(name);
    EXPECT_EQ(clean.Title, "Two lines here");
    EXPECT_TRUE(clean.RemoveLineBreaks); // Read and Clear leave it
}

TEST(AudioInfo, StopFlagEndsALongScan)
{
    TTempFolder dir;
    // Megabytes without an MPEG frame: the frame search walks them all.
    const std::string path = dir.File("big.mp3");
    WriteBytes(path, std::string(8 << 20, 'x'));
    std::atomic<bool> stop{true};
    TAudioInfo info({}, &stop);
    EXPECT_THROW(info.Read(path), EReadCanceled);
}

} // namespace
