// TVideoInfo against ffmpeg testsrc files and the answers ffprobe and
// mediainfo gave for them (tests/readers/data/make_video_fixtures.sh), against
// hand-made containers for the cases a tool does not write, and against
// every prefix of every fixture.
#include "readers/KelVideoInfo.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace {

const std::string kVideoDir = std::string(DORVANE_TEST_DATA_DIR) + "/video/";
const std::string kShortVideoDir = std::string(DORVANE_TEST_DATA_DIR) + "/short-video/";

std::map<std::string, std::string> VideoAnswer(const std::string& AFile, const std::string& ADir = kVideoDir)
{
    std::map<std::string, std::string> values;
    std::istringstream in(ReadBytes(ADir + AFile));
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

double Rate(const std::string& AText)
{
    const auto slash = AText.find('/');
    return slash == std::string::npos ? std::stod(AText)
                                      : std::stod(AText.substr(0, slash)) / std::stod(AText.substr(slash + 1));
}

TVideoInfo ReadVideoMem(const std::string& ABytes, std::string_view AExt, bool* AResult = nullptr)
{
    TByteReader reader{std::string_view(ABytes)};
    TVideoInfo info;
    const bool result = info.ReadFrom(reader, AExt);
    if (AResult)
        *AResult = result;
    return info;
}

void VideoPut32BE(std::string& S, std::size_t APos, std::uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        S[APos + i] = char(AValue >> (24 - 8 * i));
}

std::string Box(const char* AType, const std::string& APayload)
{
    std::string s(4, '\0');
    VideoPut32BE(s, 0, std::uint32_t(APayload.size() + 8));
    return s + AType + APayload;
}

TEST(VideoInfo, FixturesAgreeWithFfprobeAndMediainfo)
{
    struct TCase {
        const char* File;
        TVideoInfoFormat Format;
    };
    const TCase cases[] = {
        {"mp4-isom.mp4", vifMP4},  {"mp4-mp41.mp4", vifMP4}, {"mp4-faststart.mp4", vifMP4},
        {"m4v-ipod.m4v", vifMP4},  {"mov-qt.mov", vifMP4},   {"f4v-plain.f4v", vifMP4},
        {"avi-mjpeg.avi", vifAVI}, {"flv-flv1.flv", vifFLV},
        // Movie header duration 0: the samples are in movie fragments.
        {"mp4-fragmented.mp4", vifMP4},
        // Fragmented without an empty movie: the header gives 0.7 s, the
        // length of the movie's own 7 samples, of ffprobe's 2.2 s.
        {"mp4-frag-keyframe.mp4", vifMP4},
        // Cut without re-encoding: 108 video samples (4.32 s) of which an
        // edit list plays 3.02 s, in a movie of 3.052 s.
        {"mp4-cut-copy.mp4", vifMP4},
        // The same cut with empty edits before both tracks: 58 video samples
        // (2.32 s) 0.7 s into the movie.
        {"mp4-cut-empty-edit.mp4", vifMP4},
        // Cut from a file with B-frames: the video's media header says 4.52 s
        // (the composition shift included), its 110 samples last 4.40 s by
        // their time-to-sample table; exiftool's VideoFrameRate is 25 too.
        {"mp4-cut-bframes.mp4", vifMP4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const auto probe = VideoAnswer(std::string(c.File) + ".ffprobe");
        const auto media = VideoAnswer(std::string(c.File) + ".mediainfo");
        TVideoInfo info;
        ASSERT_TRUE(info.Read(kVideoDir + c.File));
        EXPECT_EQ(info.Format(), c.Format);
        EXPECT_EQ(info.Width, std::stoi(probe.at("width")));
        EXPECT_EQ(info.Height, std::stoi(probe.at("height")));
        // The container's duration; ffprobe prints microseconds.
        EXPECT_NEAR(info.DurationExact, std::stod(probe.at("duration")), 1e-6);
        EXPECT_NEAR(info.DurationExact * 1000, std::stod(media.at("general_duration")), 1.0);
        // The rate is the video's samples over the sum of their durations
        // (MP4), the frame time (AVI) or the stored figure (FLV): within 0.01
        // of ffprobe's avg_frame_rate and mediainfo's rounded rate.
        EXPECT_NEAR(info.FramesPerSecond, Rate(probe.at("avg_frame_rate")), 0.01);
        EXPECT_NEAR(info.FramesPerSecond, std::stod(media.at("framerate")), 0.01);
        EXPECT_DOUBLE_EQ(info.AspectRatioFactor,
                         double(std::max(info.Width, info.Height)) / std::min(info.Width, info.Height));
    }
    for (const char* file : {"mkv-mjpeg.mkv", "webm-vp8.webm"}) {
        SCOPED_TRACE(file);
        TVideoInfo info;
        EXPECT_FALSE(info.Read(kVideoDir + file));
        EXPECT_EQ(info.Width, 0);
        EXPECT_EQ(info.DurationExact, 0);
        EXPECT_EQ(DetectVideoFormat(kVideoDir + file), vifMKV);
    }
    TVideoInfo info;
    EXPECT_TRUE(info.Read(kVideoDir + std::string("mp4-isom.mp4")));
    EXPECT_EQ(info.AspectRatioStr, "16:9");
    EXPECT_EQ(info.Duration, 2);
    EXPECT_FALSE(info.Read(kVideoDir + std::string("missing.mp4")));
}

// Clips shorter than half a second (make_short_video_fixtures.sh: one frame,
// and ten frames at 25 per second) read as any other, though their duration
// rounds to 0 whole seconds. The MP4 reader (MP4 and MOV) answered false and
// left the format unknown while it set the size, duration and rate.
TEST(VideoInfo, ClipsShorterThanHalfASecond)
{
    struct TCase {
        const char* File;
        TVideoInfoFormat Format;
    };
    const TCase cases[] = {
        {"mp4-one-frame.mp4", vifMP4}, {"mp4-0.4s.mp4", vifMP4}, {"mov-0.4s.mov", vifMP4},
        {"avi-0.4s.avi", vifAVI},      {"flv-0.4s.flv", vifFLV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const auto probe = VideoAnswer(std::string(c.File) + ".ffprobe", kShortVideoDir);
        const auto media = VideoAnswer(std::string(c.File) + ".mediainfo", kShortVideoDir);
        TVideoInfo info;
        EXPECT_TRUE(info.Read(kShortVideoDir + c.File));
        EXPECT_EQ(info.Format(), c.Format);
        EXPECT_EQ(info.Width, std::stoi(probe.at("width")));
        EXPECT_EQ(info.Height, std::stoi(probe.at("height")));
        EXPECT_NEAR(info.DurationExact, std::stod(probe.at("duration")), 1e-6);
        EXPECT_NEAR(info.DurationExact * 1000, std::stod(media.at("general_duration")), 1.0);
        EXPECT_EQ(info.Duration, 0);
        EXPECT_NEAR(info.FramesPerSecond, Rate(probe.at("avg_frame_rate")), 0.01);
        EXPECT_NEAR(info.FramesPerSecond, std::stod(media.at("framerate")), 0.01);
    }
}

TEST(VideoInfo, ExtensionAgainstDetection)
{
    TTempFolder dir;
    struct TCase {
        const char* Source;
        const char* Name;
        bool Result;
        TVideoInfoFormat Format;
    };
    const TCase cases[] = {
        {"mp4-isom.mp4", "as.avi", true, vifMP4},  // AVI reader fails, detection finds ftyp
        {"m4v-ipod.m4v", "noext", true, vifMP4},   // brand "M4V " detected too
        {"avi-mjpeg.avi", "as.flv", true, vifAVI},
        {"flv-flv1.flv", "as.mp4", true, vifFLV},
        {"mov-qt.mov", "clip.MOV", true, vifMP4},
        {"mkv-mjpeg.mkv", "as.mp4", false, vifUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::copy_file(kVideoDir + c.Source, dir.File(c.Name), std::filesystem::copy_options::overwrite_existing);
        TVideoInfo info;
        EXPECT_EQ(info.Read(dir.File(c.Name)), c.Result);
        EXPECT_EQ(info.Format(), c.Format);
    }
}

TEST(VideoInfo, AviAndFlvHeaders)
{
    std::string avi = "RIFF" + std::string(4, '\0') + "AVI " + std::string(60, '\0');
    auto put32le = [&](std::size_t APos, std::uint32_t AValue) {
        for (int i = 0; i < 4; ++i)
            avi[APos + i] = char(AValue >> (8 * i));
    };
    put32le(32, 40000);
    put32le(48, 250);
    put32le(64, 640);
    put32le(68, 480);
    bool ok = false;
    TVideoInfo info = ReadVideoMem(avi, "avi", &ok);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(info.FramesPerSecond, 25);
    EXPECT_DOUBLE_EQ(info.DurationExact, 10);
    EXPECT_EQ(info.Duration, 10);
    EXPECT_EQ(info.AspectRatioStr, "4:3");
    put32le(32, 0); // no frame time: rate and duration 0
    info = ReadVideoMem(avi, "avi", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.FramesPerSecond, 0);
    EXPECT_EQ(info.DurationExact, 0);
    EXPECT_FALSE(ReadVideoMem(avi.substr(0, 60), "avi", &ok).Width); // cut short
    EXPECT_FALSE(ok);

    // FLV keys: the double behind each key and its type byte.
    auto dbl = [](double AValue) {
        std::uint64_t bits;
        std::memcpy(&bits, &AValue, 8);
        std::string s;
        for (int i = 7; i >= 0; --i)
            s += char(bits >> (8 * i));
        return s;
    };
    std::string flv = std::string("FLV\x01\x05", 5) + std::string(20, '\0');
    flv += "duration" + std::string(1, '\0') + dbl(12.5);
    flv += "width" + std::string(1, '\0') + dbl(1280);
    flv += "height" + std::string(1, '\0') + dbl(720);
    flv += "framerate" + std::string(1, '\0') + dbl(29.97);
    info = ReadVideoMem(flv, "flv", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.DurationExact, 12.5);
    EXPECT_EQ(info.Duration, 12); // halves to the even neighbour
    EXPECT_EQ(info.AspectRatioStr, "16:9");
    EXPECT_EQ(info.FramesPerSecond, 29.97);
    // Negative figures come only from damaged files: no rate and no size.
    std::string negative = std::string("FLV\x01\x05", 5) + std::string(20, '\0');
    negative += "width" + std::string(1, '\0') + dbl(-1280);
    negative += "height" + std::string(1, '\0') + dbl(-720);
    negative += "framerate" + std::string(1, '\0') + dbl(-29.97);
    info = ReadVideoMem(negative, "flv", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Width, 0);
    EXPECT_EQ(info.Height, 0);
    EXPECT_EQ(info.FramesPerSecond, 0);
    // Flags 0: the reader fails, and detection's FLV reader fails again.
    flv[4] = 0;
    info = ReadVideoMem(flv, "flv", &ok);
    EXPECT_FALSE(ok);
    // A file holding just the signature: read, nothing found.
    info = ReadVideoMem(std::string("FLV\x01\x01", 5), "flv", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Width, 0);
}

// A movie box: mvhd (version 0, time scale, duration) and the given tracks.
std::string Movie(std::uint32_t AScale, std::uint32_t ADuration, const std::string& ATracks)
{
    std::string mvhd(100, '\0');
    VideoPut32BE(mvhd, 12, AScale);
    VideoPut32BE(mvhd, 16, ADuration);
    return Box("moov", Box("mvhd", mvhd) + ATracks);
}

// A track of the given size whose sample table counts ASamples with stsz or
// stz2; its media header is AMediaHeader (by default all zero: no time scale).
std::string Track(int AWidth, int AHeight, std::uint32_t ASamples, bool ACompact = false,
                  const std::string& AMediaHeader = std::string(24, '\0'))
{
    std::string tkhd(84, '\0');
    tkhd[76] = char(AWidth >> 8), tkhd[77] = char(AWidth);
    tkhd[80] = char(AHeight >> 8), tkhd[81] = char(AHeight);
    std::string sz(12, '\0');
    VideoPut32BE(sz, 8, ASamples);
    const std::string stbl = Box("stbl", Box("stsd", std::string(8, '\0')) + Box(ACompact ? "stz2" : "stsz", sz));
    return Box("trak", Box("tkhd", tkhd) + Box("mdia", Box("mdhd", AMediaHeader) + Box("minf", stbl)));
}

// mdhd of version 0 or 1 with a time scale and a duration.
std::string MediaHeader(std::uint32_t AScale, std::uint64_t ADuration, bool AVersion1 = false)
{
    std::string mdhd(AVersion1 ? 36 : 24, '\0');
    if (AVersion1) {
        mdhd[0] = 1;
        VideoPut32BE(mdhd, 20, AScale);
        VideoPut32BE(mdhd, 24, std::uint32_t(ADuration >> 32));
        VideoPut32BE(mdhd, 28, std::uint32_t(ADuration));
    } else {
        VideoPut32BE(mdhd, 12, AScale);
        VideoPut32BE(mdhd, 16, std::uint32_t(ADuration));
    }
    return mdhd;
}

std::string Ftyp(const char* ABrand)
{
    return Box("ftyp", std::string(ABrand) + std::string(4, '\0') + "isom");
}

TEST(VideoInfo, Mp4Boxes)
{
    bool ok = false;
    // isom, 60 s at scale 1000, video 1920x1080 with 1,500 samples, and an audio track.
    std::string mp4 = Ftyp("isom") + Movie(1000, 60000, Track(1920, 1080, 1500) + Track(0, 0, 2800));
    TVideoInfo info = ReadVideoMem(mp4, "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Duration, 60);
    EXPECT_DOUBLE_EQ(info.FramesPerSecond, 25);
    EXPECT_EQ(info.Width, 1920);
    EXPECT_EQ(info.Height, 1080);
    EXPECT_EQ(info.Format(), vifMP4);
    // Any brand, and stz2 counts its samples.
    for (const char* brand : {"mp41", "iso2", "M4V ", "qt  "}) {
        SCOPED_TRACE(brand);
        info = ReadVideoMem(Ftyp(brand) + Movie(600, 6000, Track(320, 240, 100, true)), "bin", &ok);
        EXPECT_TRUE(ok);
        EXPECT_DOUBLE_EQ(info.FramesPerSecond, 10);
    }
    // A media box of size 0 before the movie: found by the search.
    std::string mdat = Box("mdat", std::string(5000, 'x'));
    VideoPut32BE(mdat, 0, 0);
    info = ReadVideoMem(Ftyp("isom") + mdat + Movie(1000, 3000, Track(64, 48, 75)), "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Duration, 3);
    // The same with a fixture: its mdat set to size 0.
    std::string fixture = ReadBytes(kVideoDir + "mp4-isom.mp4");
    VideoPut32BE(fixture, 40, 0);
    info = ReadVideoMem(fixture, "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Width, 160);
    // A 64-bit size: the box is skipped by it.
    std::string big = std::string(4, '\0') + "free" + std::string(8, '\0') + std::string(16, 'y');
    VideoPut32BE(big, 0, 1);
    VideoPut32BE(big, 12, 32);
    info = ReadVideoMem(Ftyp("isom") + big + Movie(1000, 2000, Track(10, 10, 50)), "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.AspectRatioStr, "1:1");
    // Version 1 movie header with a 64-bit duration.
    std::string mvhd1(112, '\0');
    mvhd1[0] = 1;
    VideoPut32BE(mvhd1, 20, 90000);
    VideoPut32BE(mvhd1, 28, 900000);
    info = ReadVideoMem(Ftyp("isom") + Box("moov", Box("mvhd", mvhd1)), "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.DurationExact, 10);
    // Without a duration: false, the sizes stay.
    info = ReadVideoMem(Ftyp("isom") + Movie(1000, 0, Track(64, 48, 75)), "mp4", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(info.Width, 64);
}

// The frame rate is the video track's samples over the track's own length
// (its media header) when it gives one, whatever the movie's length; else
// over the movie's length.
TEST(VideoInfo, Mp4RateOverTheVideoTrack)
{
    struct TCase {
        const char* Name;
        std::string MediaHeader; // of the video track
        double Fps;
    };
    const TCase cases[] = {
        // 1,000 samples in 40 s of a 60 s movie whose audio runs longer.
        {"shorter than the movie", MediaHeader(12800, 512000), 25},
        {"version 1", MediaHeader(12800, 512000, true), 25},
        // 1,000 samples in 80 s, as when an edit list plays 60 s of them.
        {"longer than the movie", MediaHeader(90000, 7200000), 12.5},
        {"no time scale", MediaHeader(0, 512000), 1000 / 60.0},
        {"no length", MediaHeader(12800, 0), 1000 / 60.0},
        {"length unknown", MediaHeader(12800, 0xFFFFFFFF), 1000 / 60.0},
        {"length unknown, version 1", MediaHeader(12800, UINT64_MAX, true), 1000 / 60.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool ok = false;
        const std::string tracks =
            Track(320, 240, 1000, false, c.MediaHeader) + Track(0, 0, 2800, false, MediaHeader(48000, 2880000));
        const TVideoInfo info = ReadVideoMem(Ftyp("isom") + Movie(1000, 60000, tracks), "mp4", &ok);
        EXPECT_TRUE(ok);
        EXPECT_DOUBLE_EQ(info.DurationExact, 60);
        EXPECT_DOUBLE_EQ(info.FramesPerSecond, c.Fps);
    }
}

std::string VideoBE32(std::uint32_t AValue)
{
    std::string s(4, '\0');
    VideoPut32BE(s, 0, AValue);
    return s;
}

// A video track of 320 x 240 whose sample table holds the given
// time-to-sample entries (sample count, duration) and counts ASamples.
std::string TimedTrack(std::uint32_t ASamples, const std::string& AMediaHeader,
                       const std::vector<std::pair<std::uint32_t, std::uint32_t>>& AEntries)
{
    std::string tkhd(84, '\0');
    tkhd[76] = char(320 >> 8), tkhd[77] = char(320 & 0xFF);
    tkhd[81] = char(240);
    std::string stts = VideoBE32(0) + VideoBE32(std::uint32_t(AEntries.size()));
    for (const auto& [count, duration] : AEntries)
        stts += VideoBE32(count) + VideoBE32(duration);
    const std::string stsz = VideoBE32(0) + VideoBE32(0) + VideoBE32(ASamples);
    const std::string stbl = Box("stbl", Box("stts", stts) + Box("stsz", stsz));
    return Box("trak", Box("tkhd", tkhd) + Box("mdia", Box("mdhd", AMediaHeader) + Box("minf", stbl)));
}

// The frame rate is the video's samples over the sum of their durations in
// the time-to-sample table: a media header may be longer (with B-frames it
// holds the composition shift). Only where the samples carry no durations
// does the media header's length count, and without that the movie's.
TEST(VideoInfo, Mp4RateOverTheSampleDurations)
{
    struct TCase {
        const char* Name;
        std::string MediaHeader;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> Entries;
        double Fps;
    };
    // 250 samples: no more than the file has bytes, which bounds the table.
    const TCase cases[] = {
        // 250 samples of 512/12800 s (10 s); the header says 10.3 s.
        {"header holds the shift", MediaHeader(12800, 131840), {{250, 512}}, 25},
        {"version 1 header", MediaHeader(12800, 131840, true), {{250, 512}}, 25},
        // 125 of 512 and 125 of 1024 ticks: 15 s, though the header says 10 s.
        {"two entries", MediaHeader(12800, 128000), {{125, 512}, {125, 1024}}, 250 / 15.0},
        {"no header length", MediaHeader(12800, 0), {{250, 512}}, 25},
        {"header length unknown", MediaHeader(12800, 0xFFFFFFFF), {{250, 512}}, 25},
        // No durations in the table: the header's 12.5 s, else the movie's 60 s.
        {"durations 0", MediaHeader(12800, 160000), {{250, 0}}, 20},
        {"no entries", MediaHeader(12800, 160000), {}, 20},
        {"no time scale", MediaHeader(0, 160000), {{250, 512}}, 250 / 60.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool ok = false;
        const std::string tracks = TimedTrack(250, c.MediaHeader, c.Entries) +
                                   Track(0, 0, 2800, false, MediaHeader(48000, 2880000));
        const TVideoInfo info = ReadVideoMem(Ftyp("isom") + Movie(1000, 60000, tracks), "mp4", &ok);
        EXPECT_TRUE(ok);
        EXPECT_DOUBLE_EQ(info.DurationExact, 60);
        EXPECT_DOUBLE_EQ(info.FramesPerSecond, c.Fps);
    }
}

// A track with its ID, size and media time scale; its own table holds
// AOwnSamples samples of AOwnDuration ticks each (none by default).
std::string FragmentedTrack(std::uint32_t AID, int AWidth, int AHeight, std::uint32_t AScale,
                            std::uint32_t AOwnSamples = 0, std::uint32_t AOwnDuration = 0)
{
    std::string tkhd(84, '\0');
    VideoPut32BE(tkhd, 12, AID);
    tkhd[76] = char(AWidth >> 8), tkhd[77] = char(AWidth);
    tkhd[80] = char(AHeight >> 8), tkhd[81] = char(AHeight);
    std::string mdhd(24, '\0');
    VideoPut32BE(mdhd, 12, AScale);
    const std::string stts = VideoBE32(0) + VideoBE32(AOwnSamples ? 1 : 0) +
                             (AOwnSamples ? VideoBE32(AOwnSamples) + VideoBE32(AOwnDuration) : "");
    const std::string stsz = VideoBE32(0) + VideoBE32(0) + VideoBE32(AOwnSamples);
    const std::string stbl = Box("stbl", Box("stts", stts) + Box("stsz", stsz));
    return Box("trak", Box("tkhd", tkhd) + Box("mdia", Box("mdhd", mdhd) + Box("minf", stbl)));
}

// trex: the track's default sample duration.
std::string Trex(std::uint32_t AID, std::uint32_t ADuration)
{
    return Box("trex", VideoBE32(0) + VideoBE32(AID) + VideoBE32(1) + VideoBE32(ADuration) + VideoBE32(0) + VideoBE32(0));
}

// One fragment of one track: tfhd (with a default duration unless 0) and a
// trun of ACount samples, with their own durations when ADurations is given.
std::string Fragment(std::uint32_t AID, std::uint32_t ADefault, std::uint32_t ACount,
                     const std::vector<std::uint32_t>& ADurations = {})
{
    const std::string tfhd = VideoBE32(ADefault ? 0x020008 : 0x020000) + VideoBE32(AID) + (ADefault ? VideoBE32(ADefault) : "");
    // Data offset, then per sample a duration (when given) and a size.
    std::string trun = VideoBE32(ADurations.empty() ? 0x000201 : 0x000301) + VideoBE32(ACount) + VideoBE32(0);
    for (std::uint32_t i = 0; i < ACount; ++i)
        trun += (ADurations.empty() ? "" : VideoBE32(ADurations[i % ADurations.size()])) + VideoBE32(100);
    return Box("moof", Box("mfhd", VideoBE32(0) + VideoBE32(1)) + Box("traf", Box("tfhd", tfhd) + Box("trun", trun))) +
           Box("mdat", std::string(16, 'x'));
}

// Fragmented files: the movie header says 0, so the duration is the
// fragments' own (mehd), else the longest track's sum of fragment sample
// durations (each sample's own, else the fragment's default, else the
// track's); the rate is the video's samples over their own durations.
TEST(VideoInfo, Mp4Fragments)
{
    bool ok = false;
    const std::string head = Ftyp("isom");
    const auto movie = [](const std::string& AExtends) {
        return Movie(1000, 0,
                     FragmentedTrack(1, 320, 240, 12800) + FragmentedTrack(2, 0, 0, 8000) +
                         Box("mvex", AExtends + Trex(1, 512) + Trex(2, 1024)));
    };
    // Video: 2 x 25 samples of 512/12800 s = 2 s; audio: 10 x 1024/8000 s.
    const std::string fragments = Fragment(1, 512, 25) + Fragment(2, 0, 10) + Fragment(1, 0, 25);
    TVideoInfo info = ReadVideoMem(head + movie("") + fragments, "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Format(), vifMP4);
    EXPECT_DOUBLE_EQ(info.DurationExact, 2.0);
    EXPECT_EQ(info.Duration, 2);
    EXPECT_DOUBLE_EQ(info.FramesPerSecond, 25);
    EXPECT_EQ(info.Width, 320);
    // The longest track counts: 40 audio samples are 5.12 s. The video's 50
    // samples still last 2 s.
    info = ReadVideoMem(head + movie("") + fragments + Fragment(2, 1024, 30), "mp4", &ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 5.12);
    EXPECT_DOUBLE_EQ(info.FramesPerSecond, 25);
    // mehd (version 0 and 1) wins over the sum: 2.5 s at the movie's scale.
    info = ReadVideoMem(head + movie(Box("mehd", VideoBE32(0) + VideoBE32(2500))) + fragments, "mp4", &ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 2.5);
    EXPECT_DOUBLE_EQ(info.FramesPerSecond, 25);
    info = ReadVideoMem(head + movie(Box("mehd", VideoBE32(0x01000000) + VideoBE32(0) + VideoBE32(2500))) + fragments, "mp4", &ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 2.5);
    // Each sample's own duration: 10 samples alternating 1024 and 256 ticks.
    info = ReadVideoMem(head + movie("") + Fragment(1, 512, 10, {1024, 256}), "mp4", &ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 6400 / 12800.0);
    EXPECT_DOUBLE_EQ(info.FramesPerSecond, 20);
    // A movie header with a duration keeps it; fragments add nothing.
    info = ReadVideoMem(head + Movie(1000, 4000, FragmentedTrack(1, 320, 240, 12800)) + fragments, "mp4", &ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 4.0);
    // Fragments of a track the movie does not have, or no duration at all:
    // no result, the sizes stay.
    info = ReadVideoMem(head + movie("") + Fragment(7, 512, 25), "mp4", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(info.Width, 320);
    info = ReadVideoMem(head + Movie(1000, 0, FragmentedTrack(1, 320, 240, 12800)) + Fragment(1, 0, 25), "mp4", &ok);
    EXPECT_FALSE(ok);
    // A run claiming 2^32 - 1 samples with their own durations: only the
    // records inside the box count.
    std::string huge = Fragment(1, 512, 4, {6400});
    VideoPut32BE(huge, huge.find("trun") + 8, 0xFFFFFFFF);
    info = ReadVideoMem(head + movie("") + huge, "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 2.0);
    EXPECT_DOUBLE_EQ(info.FramesPerSecond, 2);
    // Runs without per-sample fields claiming 2^32 - 1 samples of the
    // fragment's default 2^31 + 1 ticks each, at 2^31 ticks a second: their
    // true total is about 2^32 s and wrapped in 64 bits it would show as 2 s.
    // Each sample takes at least a byte of the file, so a run counts at most
    // as many samples as the file has bytes.
    const std::string claim = VideoBE32(0) + VideoBE32(0xFFFFFFFF);
    const std::string hostile =
        Movie(1000, 0, FragmentedTrack(1, 32, 24, 0x80000000) + Box("mvex", Trex(1, 0))) +
        Box("moof", Box("traf", Box("tfhd", VideoBE32(0x000008) + VideoBE32(1) + VideoBE32(0x80000001)) +
                                    Box("trun", claim) + Box("trun", claim)));
    info = ReadVideoMem(hostile, "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 2 * double(hostile.size()) * 0x80000001 / 0x80000000);
    EXPECT_NEAR(info.FramesPerSecond, 1, 1e-6);
    // The ffmpeg fixture cut inside the header of its last fragment (as while
    // it is recorded): the three fragments before, 39 of 512/12800 s.
    const std::string fixture = ReadBytes(kVideoDir + "mp4-fragmented.mp4");
    const std::string cut = fixture.substr(0, fixture.rfind("trun") + 8);
    info = ReadVideoMem(cut, "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 39 * 512 / 12800.0);
    EXPECT_DOUBLE_EQ(info.FramesPerSecond, 25);
}

// Fragmented files whose movie box holds the first samples (no empty movie):
// the header says only their length, so the duration is the longest track's
// samples in the movie and in the fragments, unless mehd gives the whole.
// The rate is the video's samples in both over their durations in both.
TEST(VideoInfo, Mp4FragmentsAfterTheMovieSamples)
{
    // Video at 12800: 25 own samples of 512 ticks (1 s, what the header
    // says), then 2 x 25 in fragments (2 s). Audio at 8000: 10 own samples of
    // 1024 ticks (1.28 s), and 10 more in a fragment.
    const std::string tracks = FragmentedTrack(1, 320, 240, 12800, 25, 512) + FragmentedTrack(2, 0, 0, 8000, 10, 1024);
    const std::string fragments = Fragment(1, 512, 25) + Fragment(2, 1024, 10) + Fragment(1, 0, 25);
    const std::string trex = Trex(1, 512) + Trex(2, 1024);
    struct TCase {
        const char* Name;
        std::uint32_t Header; // mvhd, at 1000
        std::string Extends;  // the mvex children besides trex; none: no mvex
        std::string Fragments;
        double Duration;
        double Fps;
    };
    const TCase cases[] = {
        {"own and fragment samples", 1000, trex, fragments, 3.0, 25},
        {"header 0 all the same", 0, trex, fragments, 3.0, 25},
        {"mehd gives the whole", 1000, Box("mehd", VideoBE32(0) + VideoBE32(4000)) + trex, fragments, 4.0, 25},
        {"the longest track is the audio", 1000, trex, fragments + Fragment(2, 1024, 40), 7.68, 25},
        {"no fragments yet", 1000, trex, "", 1.28, 25},
        {"not fragmented: the header stands", 1000, "", fragments, 1.0, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string extends = c.Extends.empty() ? "" : Box("mvex", c.Extends);
        bool ok = false;
        const TVideoInfo info = ReadVideoMem(Ftyp("isom") + Movie(1000, c.Header, tracks + extends) + c.Fragments, "mp4", &ok);
        EXPECT_TRUE(ok);
        EXPECT_DOUBLE_EQ(info.DurationExact, c.Duration);
        EXPECT_DOUBLE_EQ(info.FramesPerSecond, c.Fps);
    }
    // A time-to-sample table claiming 2^32 - 1 entries: only those inside
    // the box count.
    std::string movie = Movie(1000, 1000, tracks + Box("mvex", trex));
    VideoPut32BE(movie, movie.find("stts") + 8, 0xFFFFFFFF);
    bool ok = false;
    TVideoInfo info = ReadVideoMem(Ftyp("isom") + movie + fragments, "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 3.0);
    // Two entries of 2^32 - 1 samples of 2^31 + 1 ticks, at 2^31 ticks a
    // second: wrapped in 64 bits they would be 2 s. An entry counts at most
    // as many samples as the file has bytes.
    std::string stts = VideoBE32(0) + VideoBE32(2);
    for (int i = 0; i < 2; ++i)
        stts += VideoBE32(0xFFFFFFFF) + VideoBE32(0x80000001);
    std::string tkhd(84, '\0');
    VideoPut32BE(tkhd, 12, 1);
    tkhd[81] = 24;
    const std::string wide =
        Box("trak", Box("tkhd", tkhd) + Box("mdia", Box("mdhd", MediaHeader(0x80000000, 0)) +
                                                      Box("minf", Box("stbl", Box("stts", stts)))));
    const std::string file = Movie(1000, 0, wide + Box("mvex", Trex(1, 0)));
    info = ReadVideoMem(file, "mp4", &ok);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(info.DurationExact, 2 * double(file.size()) * 0x80000001 / 0x80000000);
}

TEST(VideoInfo, HostileBoxes)
{
    bool ok = false;
    // Sizes 0, 2..7 and 1 with a huge 64-bit size end their level.
    for (std::uint32_t size : {0u, 2u, 7u}) {
        std::string bad = Ftyp("isom") + std::string(4, '\0') + "moov" + std::string(64, '\0');
        VideoPut32BE(bad, 32, size);
        EXPECT_FALSE(ReadVideoMem(bad, "mp4", &ok).Width);
    }
    std::string huge = Ftyp("isom") + std::string(4, '\0') + "moov" + std::string(8, '\xFF') + std::string(64, '\0');
    VideoPut32BE(huge, 32, 1);
    ReadVideoMem(huge, "mp4", &ok);
    EXPECT_FALSE(ok);
    // Deep nesting: boxes inside boxes far beyond the walked levels.
    std::string deep = Box("mvhd", std::string(100, '\0'));
    for (int i = 0; i < 2000; ++i)
        deep = Box(i % 2 ? "moov" : "trak", deep);
    ReadVideoMem(Ftyp("isom") + deep, "mp4", &ok);
    // A box claiming more than the file holds.
    std::string over = Ftyp("isom") + Movie(1000, 2000, Track(64, 48, 10));
    VideoPut32BE(over, 32, 0x7FFFFFFF);
    EXPECT_TRUE(ReadVideoMem(over, "mp4", &ok).Width == 64);
    // A version-1 movie header claiming 2^64 - 2 s at time scale 1 (made by
    // make_hostile_video_fixtures.py): the seconds stay as they are, the
    // whole seconds stop at the largest 32-bit figure, and the rate is the 25
    // samples over their 25 x 512/12800 s.
    TVideoInfo info;
    EXPECT_TRUE(info.Read(std::string(DORVANE_TEST_DATA_DIR) + "/hostile-video/mp4-duration-past-clock.mp4"));
    EXPECT_EQ(info.DurationExact, 18446744073709551614.0);
    EXPECT_EQ(info.Duration, INT32_MAX);
    EXPECT_DOUBLE_EQ(info.FramesPerSecond, 25);
    EXPECT_EQ(info.Width, 64);
}

TEST(VideoInfo, EveryPrefixOfEveryFixtureReturns)
{
    for (const std::string& dir : {kVideoDir, kShortVideoDir})
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".ffprobe" || ext == ".mediainfo")
                continue;
            const std::string bytes = ReadBytes(entry.path().string());
            SCOPED_TRACE(entry.path().filename().string());
            for (std::size_t n = 0; n < bytes.size(); n += n < 400 ? 1 : 251) {
                TByteReader reader{std::string_view(bytes).substr(0, n)};
                TVideoInfo info;
                info.ReadFrom(reader, ext.substr(1));
                EXPECT_GE(info.Width, 0);
            }
        }
}

} // namespace
