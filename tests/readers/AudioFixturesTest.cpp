// Readers against files made by stock encoders (lame, ffmpeg, mutagen) and
// against the answers of independent tools stored beside them (ffprobe,
// mediainfo, mutagen-inspect); tests/readers/data/make_audio_fixtures.sh made
// both.
#include "readers/KelAudioInfo.h"
#include "readers/KelAudioInfoAPE.h"
#include "readers/KelAudioInfoMP3.h"
#include "readers/KelAudioInfoWAV.h"
#include "readers/KelAudioInfoWMA.h"

#include "foundation/KelBasic.h"
#include "foundation/KelFormatSettings.h"
#include "tests/foundation/TempFolder.h"
#include "tests/readers/ToolAnswers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

const std::string kFixturesDir = std::string(DORVANE_TEST_DATA_DIR) + "/audio/";

// key=value lines of a tool's answer; a repeated key keeps every value.
std::multimap<std::string, std::string> FixtureAnswer(const std::string& AFile)
{
    const auto pairs = ToolAnswerPairs(kFixturesDir + AFile);
    return {pairs.begin(), pairs.end()};
}

std::string One(const std::multimap<std::string, std::string>& AValues, const std::string& AKey)
{
    const auto it = AValues.find(AKey);
    return it == AValues.end() ? std::string("<missing " + AKey + ">") : it->second;
}

double Number(const std::multimap<std::string, std::string>& AValues, const std::string& AKey)
{
    return std::stod(One(AValues, AKey));
}

TAudioInfoChannels ChannelsOf(int ACount)
{
    return ACount == 1 ? aicMono : ACount == 2 ? aicStereo : aicUnknown;
}

// The MP3 reading order: ID3v1, ID3v2, then frames from behind the ID3v2 tag.
struct TMp3 {
    TID3v1Tag V1;
    TID3v2Tag V2;
    TMpegInfo Mpeg;
    std::int32_t MpegCode = -1;
    explicit TMp3(const std::string& AFile)
    {
        TByteReader reader;
        EXPECT_TRUE(reader.OpenFile(kFixturesDir + AFile));
        V1.ReadFromStream(reader);
        V2.ReadFromStream(reader);
        reader.Seek(V2.Exists ? std::uint64_t(V2.Size) : 0);
        MpegCode = Mpeg.ReadFromStream(reader);
    }
};

// The six text frames a column shows, as mutagen reads them. mutagen shows
// an ID3v2.3 year (TYER) as TDRC too; (17) and Rock both read as Rock.
void ExpectTextFramesOf(const TID3v2Tag& ATag, const std::multimap<std::string, std::string>& ATags)
{
    EXPECT_EQ(ATag.GetTitle(), One(ATags, "TIT2"));
    EXPECT_EQ(ATag.GetArtist(), One(ATags, "TPE1"));
    EXPECT_EQ(ATag.GetAlbum(), One(ATags, "TALB"));
    EXPECT_EQ(ATag.GetYear(), One(ATags, "TDRC"));
    EXPECT_EQ(ATag.GetGenre(), One(ATags, "TCON"));
    EXPECT_EQ(ATag.GetTrack(), One(ATags, "TRCK"));
}

// An MP3 read: its sample rate and channel count as ffprobe gives them, its
// length as mediainfo gives it in milliseconds.
void ExpectMp3Stream(const TAudioInfo& AInfo, double ASampleRate, double AChannels, double ADurationMs)
{
    EXPECT_EQ(AInfo.Format, aifMP3);
    EXPECT_EQ(AInfo.SampleRate, ASampleRate);
    EXPECT_EQ(AInfo.Channels, ChannelsOf(int(AChannels)));
    EXPECT_NEAR(AInfo.DurationExact * 1000, ADurationMs, 0.5);
}

// The texts ffprobe and mediainfo read, from "<tool>_title" and the like.
void ExpectTextsOfTools(const TAudioInfo& AInfo, const std::multimap<std::string, std::string>& ATools)
{
    for (const std::string tool : {"ffprobe", "mediainfo"}) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(AInfo.Title, One(ATools, tool + "_title"));
        EXPECT_EQ(AInfo.Artist, One(ATools, tool + "_artist"));
        EXPECT_EQ(AInfo.Album, One(ATools, tool + "_album"));
        EXPECT_EQ(AInfo.Comment, One(ATools, tool + "_comment"));
    }
}

TEST(AudioFixtures, LameStreamsAgreeWithFfprobeAndMediainfo)
{
    struct TCase {
        const char* File;
        bool VBR;
        std::int32_t Version;
    } cases[] = {
        {"lame-cbr128-44k-stereo.mp3", false, 1}, {"lame-cbr64-44k-mono.mp3", false, 1},
        {"lame-cbr32-22k-mono.mp3", false, 2},    {"lame-vbr-44k-stereo.mp3", true, 1},
        {"lame-vbr-22k-mono.mp3", true, 2},       {"lame-vbr-22k-stereo.mp3", true, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const TMp3 mp3(c.File);
        const auto probe = FixtureAnswer(std::string(c.File) + ".ffprobe");
        const auto info = FixtureAnswer(std::string(c.File) + ".mediainfo");
        ASSERT_EQ(mp3.MpegCode, 0);
        EXPECT_EQ(mp3.Mpeg.FramePos, 0); // lame writes no ID3 tag by default
        EXPECT_EQ(mp3.Mpeg.Version, c.Version);
        EXPECT_EQ(mp3.Mpeg.Layer, 3);
        EXPECT_EQ(mp3.Mpeg.VBR, c.VBR);
        EXPECT_EQ(mp3.Mpeg.SampleRate, Number(probe, "sample_rate"));
        EXPECT_EQ(mp3.Mpeg.GetChannels(), ChannelsOf(int(Number(probe, "channels"))));
        if (!c.VBR) {
            EXPECT_EQ(mp3.Mpeg.BitRate * 1000, Number(info, "BitRate"));
        }
        // ffprobe prints microseconds: the frames a Xing or "Info" header
        // counts, or without one the bytes at the frames' bit rate.
        EXPECT_NEAR(mp3.Mpeg.Duration, Number(probe, "duration"), 1e-6);
    }
}

// Lengths from the frame count of a Xing or "Info" header, against
// ffprobe's and mediainfo's lengths (which count every frame) and the bit
// rates mediainfo gives a constant-rate file and mutagen a variable one (the
// bytes behind the header's frame over the length, here cut to whole
// kbit/s). ffmpeg-vbr-11k-mono-60s is made by the issue's own ffmpeg
// command, the other ffmpeg-vbr-* by its settings on shorter sounds,
// ffmpeg41-info-* has an "Info" frame at 64 kbit/s before 128 kbit/s audio
// as ffmpeg 4.1 wrote it, lame-cbr64-info-id3v1 an ID3v1 tag behind its
// frames.
TEST(AudioFixtures, Mp3LengthsFromTheFrameCountAgreeWithFfprobeMediainfoAndMutagen)
{
    struct TCase {
        const char* File;
        std::string Title;
    } cases[] = {
        {"ffmpeg-vbr-11k-mono-60s.mp3", ""},
        {"ffmpeg-vbr-11k-mono.mp3", ""},
        {"ffmpeg-vbr-44k-pink.mp3", ""},
        {"ffmpeg41-info-64k-frame-128k-audio.mp3", ""},
        {"lame-cbr64-info-id3v1.mp3", "Info and ID3v1"},
        {"lame-cbr128-44k-stereo.mp3", ""},
        {"lame-cbr64-44k-mono.mp3", ""},
        {"lame-cbr32-22k-mono.mp3", ""}, // no header: the bytes at 32 kbit/s
        {"lame-vbr-44k-stereo.mp3", ""},
        {"lame-vbr-22k-mono.mp3", ""},
        {"lame-vbr-22k-stereo.mp3", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const auto answer = FixtureAnswer(std::string(c.File) + ".lengths");
        const bool vbr = One(answer, "mutagen_mode") == "BitrateMode.VBR";
        TAudioInfo info;
        ASSERT_TRUE(info.Read(kFixturesDir + c.File));
        EXPECT_EQ(info.Format, aifMP3);
        EXPECT_NEAR(info.DurationExact, Number(answer, "ffprobe_duration"), 1e-6);
        EXPECT_NEAR(info.DurationExact * 1000, Number(answer, "mediainfo_duration_ms"), 0.5);
        // mutagen leaves out the encoder delay and padding a LAME tag gives.
        EXPECT_GE(info.DurationExact + 1e-9, Number(answer, "mutagen_length"));
        if (vbr) {
            EXPECT_EQ(info.BitRate, std::int32_t(Number(answer, "mutagen_bitrate")) / 1000);
        } else {
            EXPECT_EQ(info.BitRate * 1000, Number(answer, "mediainfo_bitrate"));
        }
        const TMp3 mp3(c.File);
        EXPECT_EQ(mp3.Mpeg.VBR, vbr);
        if (!c.Title.empty()) {
            EXPECT_EQ(info.Title, c.Title);
        }
    }
}

// lame VBR files of 250 s cut short behind their Xing header: 19 bytes of
// text, the header's frame and two audio frames; the first 2,000 bytes. The
// length is the one the header counts, as mediainfo and exiftool read it
// (mutagen leaves out the encoder delay and padding, ffprobe reads 0.08 s of
// the first from its frames); rate and channels are ffprobe's. The bit rate
// is the header's byte count over that length, as mediainfo and mutagen
// read it, cut to whole kbit/s: not the bytes present.
TEST(AudioFixtures, CutMp3sKeepTheLengthTheirXingHeaderCounts)
{
    for (const char* file : {"cut-after-xing-two-frames.mp3", "cut-after-xing-2000-bytes.mp3"}) {
        SCOPED_TRACE(file);
        const auto probe = FixtureAnswer(std::string(file) + ".ffprobe");
        const auto lengths = FixtureAnswer(std::string(file) + ".lengths");
        TAudioInfo info;
        EXPECT_TRUE(info.Read(kFixturesDir + file));
        ExpectMp3Stream(info, Number(probe, "sample_rate"), Number(probe, "channels"),
                        Number(lengths, "mediainfo_duration_ms"));
        EXPECT_NEAR(info.DurationExact, Number(lengths, "exiftool_duration"), 1e-6);
        EXPECT_GE(info.DurationExact + 1e-9, Number(lengths, "mutagen_length"));
        EXPECT_EQ(info.BitRate, std::int32_t(Number(lengths, "mutagen_bitrate")) / 1000);
        EXPECT_EQ(info.BitRate, std::int32_t(Number(lengths, "mediainfo_bitrate")) / 1000);
        const TMp3 mp3(file);
        EXPECT_TRUE(mp3.Mpeg.VBR);
    }
}

// 17 MPEG-2 Layer III frames (a Xing header with a LAME tag, 16 audio
// frames), then an APEv2 tag holding a cover of 8,000 bytes and an ID3v1 tag
// (make_tag_shape_fixtures.sh), once with the Xing header's byte count and
// once without. The bit rate counts the audio alone: the byte count, as
// mediainfo and mutagen read it; without one the bytes behind the header's
// frame up to the tags, about ffprobe's bit rate of the stream (mediainfo and
// mutagen have none then; ffprobe takes the first file for a concatenated one
// and estimates its length from all its bytes). The length is the frames the
// header counts, as mediainfo reads it.
TEST(AudioFixtures, XingBitRateLeavesTrailingTagsOut)
{
    const auto counted = FixtureAnswer("xing-byte-count-apev2-cover-id3v1.mp3.lengths");
    for (const char* file : {"xing-byte-count-apev2-cover-id3v1.mp3", "xing-no-byte-count-apev2-cover-id3v1.mp3"}) {
        SCOPED_TRACE(file);
        const auto lengths = FixtureAnswer(std::string(file) + ".lengths");
        TAudioInfo info;
        ASSERT_TRUE(info.Read(kFixturesDir + file));
        ExpectMp3Stream(info, Number(lengths, "ffprobe_sample_rate"), Number(lengths, "ffprobe_channels"),
                        Number(lengths, "mediainfo_duration_ms"));
        EXPECT_EQ(info.BitRate, std::int32_t(Number(counted, "mutagen_bitrate")) / 1000);
        EXPECT_EQ(info.BitRate, std::int32_t(Number(counted, "mediainfo_bitrate")) / 1000);
        EXPECT_EQ(info.BitRate, std::int32_t(Number(lengths, "ffprobe_bit_rate")) / 1000);
        EXPECT_EQ(info.Title, "Xing stream with a cover");
        const TMp3 mp3(file);
        EXPECT_TRUE(mp3.Mpeg.VBR);
        EXPECT_EQ(mp3.Mpeg.Frames, 16);
    }
}

TEST(AudioFixtures, ID3v2TextsAgreeWithMutagen)
{
    for (const char* file : {"id3v23-enc0.mp3", "id3v23-enc1.mp3", "id3v24-enc0.mp3", "id3v24-enc1.mp3",
                             "id3v24-enc2.mp3", "id3v24-enc3.mp3"}) {
        SCOPED_TRACE(file);
        const TMp3 mp3(file);
        const auto tags = FixtureAnswer(std::string(file) + ".mutagen");
        ASSERT_TRUE(mp3.V2.Exists);
        EXPECT_FALSE(mp3.V1.Exists);
        ExpectTextFramesOf(mp3.V2, tags);
        // The comment without description: mutagen shows it as "=lang=text".
        std::string comment = "<none>";
        for (auto [it, end] = tags.equal_range("COMM"); it != end; ++it)
            if (it->second.starts_with("="))
                comment = it->second.substr(it->second.find('=', 1) + 1);
        EXPECT_EQ(mp3.V2.GetComment(), comment);
        // The frames start right behind the tag.
        EXPECT_EQ(mp3.MpegCode, 0);
        EXPECT_EQ(mp3.Mpeg.FramePos, mp3.V2.Size);
    }
}

// UTF-16 frames whose byte-order marks were taken out of a tag mutagen
// wrote (TIT2, TRCK, TCON and COMM little-endian, TPE1 and TYER turned
// big-endian; TALB keeps its mark). The answer is mutagen-inspect's reading
// of the tag before the marks came out, so it is what the text holds. Of the
// file as committed, mutagen reads only the little-endian frames right (it
// takes unmarked text as little-endian), exiftool only TPE1 and TYER (as
// big-endian), and ffprobe passes every unmarked frame over.
TEST(AudioFixtures, ID3v2Utf16WithoutMarkKeepsEveryCharacter)
{
    const std::string file = "id3v23-utf16-without-bom.mp3";
    const TMp3 mp3(file);
    const auto tags = FixtureAnswer(file + ".mutagen");
    const auto probe = FixtureAnswer(file + ".ffprobe");
    ASSERT_TRUE(mp3.V2.Exists);
    // The fixture is what it says: no mark before "No" and before "Big".
    for (const TID3v2Frame& frame : mp3.V2.Frames) {
        if (frame.ID == "TIT2") {
            EXPECT_EQ(frame.Data.substr(0, 3), std::string("\1N\0", 3));
        }
        if (frame.ID == "TPE1") {
            EXPECT_EQ(frame.Data.substr(0, 3), std::string("\1\0B", 3));
        }
    }
    ExpectTextFramesOf(mp3.V2, tags);
    EXPECT_EQ(One(tags, "COMM"), "=eng=" + mp3.V2.GetComment());
    // What the columns show: the track is 2, not the ID3v1 default 0.
    TAudioInfo info;
    ASSERT_TRUE(info.Read(kFixturesDir + file));
    EXPECT_EQ(info.Title, "No BOM title");
    EXPECT_EQ(info.Track, "2");
    EXPECT_EQ(info.TrackNumber(), "2");
    EXPECT_EQ(info.Artist, One(tags, "TPE1"));
    EXPECT_EQ(info.SampleRate, Number(probe, "sample_rate"));
}

// ID3v2.4 text frames holding several values, each UTF-16 value with its
// own byte-order mark, big- and little-endian in one frame (the second
// title, the first artist and the second comment turned big-endian after
// mutagen wrote them). The answer is mutagen's reading of the file as
// committed, each value on a line of its own; every value shows, joined by
// a blank. ffprobe and mediainfo show only the first value, exiftool joins
// them with "/".
TEST(AudioFixtures, ID3v24SeveralValuesAgreeWithMutagen)
{
    const std::string file = "id3v24-several-values.mp3";
    const auto tags = FixtureAnswer(file + ".mutagen");
    const auto joined = [&tags](const std::string& AFrame) {
        std::string text;
        for (auto [it, end] = tags.equal_range(AFrame); it != end; ++it)
            text += (text.empty() ? "" : " ") + it->second;
        return text;
    };
    const TMp3 mp3(file);
    ASSERT_TRUE(mp3.V2.Exists);
    EXPECT_EQ(mp3.V2.VersionID, 4);
    EXPECT_EQ(mp3.V2.GetTitle(), joined("TIT2"));
    EXPECT_EQ(mp3.V2.GetTitle(), "One title another title yet another \u2602");
    EXPECT_EQ(mp3.V2.GetArtist(), joined("TPE1"));
    EXPECT_EQ(mp3.V2.GetAlbum(), joined("TALB"));
    EXPECT_EQ(mp3.V2.GetYear(), joined("TDRC"));
    EXPECT_EQ(mp3.V2.GetGenre(), joined("TCON"));
    EXPECT_EQ(mp3.V2.GetTrack(), joined("TRCK"));
    EXPECT_EQ(mp3.V2.GetComment(), joined("COMM"));
    TAudioInfo info;
    ASSERT_TRUE(info.Read(kFixturesDir + file));
    for (const std::string* text : {&info.Title, &info.Artist, &info.Album, &info.Year, &info.Genre, &info.Track,
                                    &info.Comment}) {
        EXPECT_EQ(text->find("\xEF\xBB\xBF"), std::string::npos) << *text;
        EXPECT_EQ(text->find('\0'), std::string::npos) << *text;
    }
    EXPECT_EQ(info.Artist, "\u00C4rtist Second artist");
    EXPECT_EQ(info.Comment, "First c\u00F6mment second");
}

// An ID3v2.4 genre frame of the digits 13 in front of an ID3v1 tag whose
// genre byte is 13 (both by mutagen): ffprobe, mediainfo and mutagen read
// Pop from the frame, and mutagen from the ID3v1 tag.
TEST(AudioFixtures, ID3v24GenreNumberAgreesWithTheTools)
{
    const std::string file = "id3v24-genre-number.mp3";
    const auto genres = FixtureAnswer(file + ".genres");
    const TMp3 mp3(file);
    ASSERT_TRUE(mp3.V2.Exists);
    ASSERT_TRUE(mp3.V1.Exists);
    EXPECT_EQ(mp3.V2.VersionID, 4);
    for (const char* tool : {"ffprobe_13", "mediainfo_13", "mutagen_13"})
        EXPECT_EQ(mp3.V2.GetGenre(), One(genres, tool)) << tool;
    EXPECT_EQ(mp3.V1.GetGenreText(), One(genres, "mutagen_id3v1"));
    TAudioInfo info;
    ASSERT_TRUE(info.Read(kFixturesDir + file));
    EXPECT_EQ(info.Genre, One(genres, "mutagen_13"));
    EXPECT_EQ(info.Genre, "Pop");
}

// An ID3v2.3 tag as iTunes 12.1 wrote it: TP1, TP2, TAL and TEN frames
// named by ID3v2.2's three letters and a NUL, then a TIT2 and the padding
// (make_tag_shape_fixtures.sh). mutagen reads them as their ID3v2.3 frames,
// and ffprobe and mediainfo read the same texts.
TEST(AudioFixtures, ID3v23WithID3v22FrameNamesAgreesWithTheTools)
{
    const std::string file = "id3v23-itunes-v22-frame-names.mp3";
    const auto tags = FixtureAnswer(file + ".mutagen");
    const auto tools = FixtureAnswer(file + ".tags");
    const TMp3 mp3(file);
    ASSERT_TRUE(mp3.V2.Exists);
    EXPECT_EQ(mp3.V2.VersionID, 3);
    EXPECT_EQ(mp3.V2.PaddingSize, 256);
    TAudioInfo info;
    ASSERT_TRUE(info.Read(kFixturesDir + file));
    EXPECT_EQ(info.Title, One(tags, "TIT2"));
    EXPECT_EQ(info.Artist, One(tags, "TPE1"));
    EXPECT_EQ(info.Album, One(tags, "TALB"));
    ExpectTextsOfTools(info, tools);
    EXPECT_EQ(info.Title, "FDP (Clean Edit)");
}

// An ID3v1 tag whose title, artist and album end with a NUL and the bytes an
// older tagger's buffer left behind it, and whose comment is such bytes
// alone (make_tag_shape_fixtures.sh): mutagen, ffprobe and mediainfo read
// each text up to its NUL, and no comment.
TEST(AudioFixtures, ID3v1TextsEndAtTheirNul)
{
    const std::string file = "id3v1-stray-bytes-after-nul.mp3";
    const auto tags = FixtureAnswer(file + ".mutagen");
    const auto tools = FixtureAnswer(file + ".tags");
    TAudioInfo info;
    ASSERT_TRUE(info.Read(kFixturesDir + file));
    EXPECT_EQ(info.Title, One(tags, "TIT2"));
    EXPECT_EQ(info.Artist, One(tags, "TPE1"));
    EXPECT_EQ(info.Album, One(tags, "TALB"));
    EXPECT_EQ(info.Year, One(tags, "TDRC"));
    EXPECT_EQ(info.Track, One(tags, "TRCK"));
    EXPECT_EQ(info.Genre, One(tags, "TCON"));
    EXPECT_EQ(tags.count("COMM"), 0u);
    EXPECT_EQ(info.Comment, "");
    ExpectTextsOfTools(info, tools);
    EXPECT_EQ(info.Title, "Skupinove foto");
    EXPECT_EQ(info.Artist, "Pavel Dobes");
}

TEST(AudioFixtures, ID3v11AgreesWithMutagen)
{
    const TMp3 mp3("id3v11.mp3");
    const auto tags = FixtureAnswer("id3v11.mp3.mutagen");
    EXPECT_FALSE(mp3.V2.Exists);
    ASSERT_TRUE(mp3.V1.Exists);
    EXPECT_TRUE(mp3.V1.IsVersion11);
    // The fields keep their NUL filling; the audio front end blanks and trims it.
    EXPECT_EQ(Trim(mp3.V1.Title), One(tags, "TIT2"));
    EXPECT_EQ(Trim(mp3.V1.Artist), One(tags, "TPE1")); // ISO-8859-1 "Ä" as UTF-8
    EXPECT_EQ(Trim(mp3.V1.Album), One(tags, "TALB"));
    EXPECT_EQ(mp3.V1.Year, One(tags, "TDRC"));
    EXPECT_EQ(mp3.V1.GetTrackText(), One(tags, "TRCK"));
    EXPECT_EQ(mp3.V1.GetGenreText(), One(tags, "TCON"));
    EXPECT_EQ(mp3.V1.Title.size(), 30u);
    EXPECT_EQ(mp3.Mpeg.FramePos, 0);
}

// A title frame whose size (1,000,000) runs past the end of its 40-byte tag,
// into the MPEG frames behind it (make_audio_fixtures.sh has the command).
// ffprobe, exiftool and mediainfo show no title: the frame is not read, so
// nothing from behind the tag becomes a text, and the stream figures stay
// ffprobe's and mediainfo's.
TEST(AudioFixtures, ID3v2FramePastTheTagEndIsNotRead)
{
    const std::string file = "frame-past-id3v2-tag.mp3";
    const auto title = FixtureAnswer(file + ".title");
    for (const char* tool : {"ffprobe", "exiftool", "mediainfo"})
        EXPECT_EQ(One(title, tool), "") << tool;
    const TMp3 mp3(file);
    ASSERT_TRUE(mp3.V2.Exists);
    EXPECT_EQ(mp3.V2.Size, 10 + 40);
    EXPECT_TRUE(mp3.V2.Frames.empty());
    EXPECT_EQ(mp3.V2.GetTitle(), "");
    TAudioInfo info;
    info.RemoveLineBreaks = true;
    ASSERT_TRUE(info.Read(kFixturesDir + file));
    EXPECT_EQ(info.Format, aifMP3);
    // Sizes first: 21,600 bytes of frame data are no message to print.
    EXPECT_EQ(info.Title.size(), 0u);
    const auto probe = FixtureAnswer(file + ".ffprobe");
    const auto media = FixtureAnswer(file + ".mediainfo");
    EXPECT_EQ(info.SampleRate, Number(probe, "sample_rate"));
    EXPECT_EQ(info.Channels, ChannelsOf(int(Number(probe, "channels"))));
    EXPECT_EQ(info.BitRate * 1000, Number(media, "BitRate"));
}

TEST(AudioFixtures, WmaAgreesWithFfprobeMediainfoAndMutagen)
{
    for (const char* file : {"ffmpeg-wmav2-22k-mono.wma", "ffmpeg-wmav2-44k-stereo.wma"}) {
        SCOPED_TRACE(file);
        const auto probe = FixtureAnswer(std::string(file) + ".ffprobe");
        const auto info = FixtureAnswer(std::string(file) + ".mediainfo");
        const auto tags = FixtureAnswer(std::string(file) + ".mutagen");
        TWMATag tag;
        ASSERT_TRUE(tag.ReadFromFile(kFixturesDir + file));
        ASSERT_TRUE(tag.Valid);
        EXPECT_EQ(tag.SampleRate, Number(probe, "sample_rate"));
        EXPECT_EQ(tag.GetChannels(), ChannelsOf(int(Number(probe, "channels"))));
        EXPECT_EQ(tag.BitRate * 1000, Number(info, "BitRate"));
        EXPECT_EQ(tag.Title, One(tags, "Title"));
        // The duration is the whole file (header and index included) at the
        // file's maximum bit rate, which ffmpeg sets to the stream's bit
        // rate: never shorter than ffprobe's, longer by the header's share.
        EXPECT_DOUBLE_EQ(tag.Duration, tag.FileSize * 8.0 / Number(info, "BitRate"));
        EXPECT_GE(tag.Duration, Number(probe, "duration"));
    }
    TWMATag tag;
    ASSERT_TRUE(tag.ReadFromFile(kFixturesDir + "ffmpeg-wmav2-22k-mono.wma"));
    const auto tags = FixtureAnswer("ffmpeg-wmav2-22k-mono.wma.mutagen");
    EXPECT_EQ(tag.Artist, One(tags, "Author"));
    EXPECT_EQ(tag.Album, One(tags, "WM/AlbumTitle"));
    EXPECT_EQ(tag.Year, One(tags, "WM/Year"));
    EXPECT_EQ(tag.Genre, One(tags, "WM/Genre"));
    // ffmpeg stores the comment as an extended descriptor "Description",
    // which is not one of the names read (that is "WM/Description").
    EXPECT_EQ(One(tags, "Description"), "WMA Comment");
    EXPECT_EQ(tag.Comment, "");
    // WM/Track counts from 0: mediainfo reads track 6 where mutagen shows
    // WM/Track 5 (ffprobe shows no track).
    const auto track = FixtureAnswer("ffmpeg-wmav2-22k-mono.wma.track");
    EXPECT_EQ(One(track, "mutagen_WM/Track"), One(tags, "WM/Track"));
    EXPECT_EQ(std::to_string(tag.Track), One(track, "mediainfo"));
}

// ffmpeg-wmav2-22k-mono.wma with WM/Track "13" and a WM/TrackNumber "14"
// behind it, as Windows Media Player writes both (make_tag_shape_fixtures.sh):
// WM/Track "13" and WM/TrackNumber "14" as text, or 9 as a 32-bit number:
// ffprobe and mediainfo read the WM/TrackNumber, 14 and 9.
TEST(AudioFixtures, WmaTrackNumberAgreesWithFfprobeAndMediainfo)
{
    const std::pair<std::string, const char*> files[] = {{"wma-wm-track-and-wm-tracknumber.wma", "14"},
                                                         {"wma-wm-tracknumber-as-a-number.wma", "9"}};
    for (const auto& [file, number] : files) {
        SCOPED_TRACE(file);
        const auto track = FixtureAnswer(file + ".track");
        EXPECT_EQ(One(track, "mutagen_WM/Track"), "13");
        EXPECT_EQ(One(track, "mutagen_WM/TrackNumber"), number);
        TAudioInfo info;
        ASSERT_TRUE(info.Read(kFixturesDir + file));
        EXPECT_EQ(info.Format, aifWMA);
        EXPECT_EQ(info.Track, One(track, "ffprobe"));
        EXPECT_EQ(info.Track, One(track, "mediainfo"));
        EXPECT_EQ(info.Title, "WMA T\u00EDtle");
    }
}

TEST(AudioFixtures, WavAgreesWithFfprobe)
{
    for (const char* file : {"ffmpeg-pcm16-44k-stereo.wav", "ffmpeg-pcm8-8k-mono.wav", "odd-chunk-before-data.wav",
                             "ffmpeg-rf64-8k-mono.wav"}) {
        SCOPED_TRACE(file);
        const auto probe = FixtureAnswer(std::string(file) + ".ffprobe");
        TWAVTag tag;
        ASSERT_TRUE(tag.ReadFromFile(kFixturesDir + file));
        EXPECT_EQ(tag.SampleRate(), Number(probe, "sample_rate"));
        EXPECT_EQ(tag.Channels(), ChannelsOf(int(Number(probe, "channels"))));
        // Whole milliseconds.
        EXPECT_NEAR(tag.Duration(), Number(probe, "duration"), 0.001);
    }
}

TEST(AudioFixtures, ApeTagsAgreeWithMutagen)
{
    FormatSettings = DefaultFormatSettings();
    for (const char* file : {"apev2-items.bin", "apev2-before-id3v1.bin"}) {
        SCOPED_TRACE(file);
        const auto tags = FixtureAnswer(std::string(file) + ".mutagen");
        TByteReader reader;
        ASSERT_TRUE(reader.OpenFile(kFixturesDir + file));
        TAPEv2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), 0);
        EXPECT_EQ(reader.Pos(), 0u);
        EXPECT_TRUE(tag.Exists);
        EXPECT_EQ(tag.TagVersion, 2000);
        EXPECT_EQ(tag.Artist, One(tags, "Artist"));
        // Trailing blanks are cut here; mutagen shows them.
        EXPECT_EQ(tag.Title, Trim(One(tags, "Title")));
        EXPECT_NE(tag.Title, One(tags, "Title"));
        EXPECT_EQ(tag.Album, One(tags, "Album"));
        EXPECT_EQ(tag.Year, One(tags, "Year"));
        EXPECT_EQ(tag.Genre, One(tags, "Genre"));
        EXPECT_EQ(tag.Track, One(tags, "Track"));
        EXPECT_EQ(tag.Comment, One(tags, "Comment"));
        // Eight items: the external reference is passed over.
        ASSERT_EQ(tag.FrameCount(), 8);
        const TAPEv2Frame* cover = nullptr;
        for (const auto& frame : tag.Frames)
            if (frame->Name == "Cover Art (Front)")
                cover = frame.get();
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->Kind, 2);
        EXPECT_EQ(One(tags, "Cover Art (Front)"), "[50 bytes]");
        EXPECT_EQ(cover->GetText(), "BINARY 50 Byte");
    }
}

} // namespace
