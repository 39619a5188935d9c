#include "readers/KelVideoInfo.h"

#include "readers/KelReaderChoice.h"
#include "readers/KelReaderNumbers.h"

#include "foundation/KelBasicFormat.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelUnicode.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <vector>

namespace {

double ReadDoubleBE(const unsigned char* AData)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | AData[i];
    return std::bit_cast<double>(bits);
}

bool IsAVIHeader(const unsigned char* AData)
{
    return std::memcmp(AData, "RIFF", 4) == 0 && std::memcmp(AData + 8, "AVI ", 4) == 0;
}

// A fragmented file (an "mvex" box in the movie) keeps its samples, or all
// but the first few, in "moof" boxes after the movie, whose header then says
// 0 or only the length of the movie's own samples. What each track adds up
// there, in its own time scale.
struct TMP4Track {
    std::uint32_t ID = 0;
    std::uint32_t Scale = 0;           // mdhd
    std::uint32_t DefaultDuration = 0; // trex
    bool Visual = false;
    std::uint64_t FragmentTicks = 0;
    std::uint64_t FragmentSamples = 0;
    // The movie's own time-to-sample table (stts), summed only when the
    // file turns out fragmented.
    std::uint64_t TimeToSampleStart = 0;
    std::uint64_t TimeToSampleEnd = 0;
};

// More tracks than any real file has; the rest are not followed.
constexpr std::size_t kMaxMP4Tracks = 64;

// Sums of sample durations stop at the largest value instead of wrapping.
std::uint64_t AddBounded(std::uint64_t A, std::uint64_t B)
{
    return B > UINT64_MAX - A ? UINT64_MAX : A + B;
}

// The state of one MP4 walk.
struct TMP4Walk {
    // The tracks never move: pointers to them stay valid.
    TMP4Walk(TByteReader& AReader, TVideoInfo& AInfo) : R(AReader), Info(AInfo) { Tracks.reserve(kMaxMP4Tracks); }

    TByteReader& R;
    TVideoInfo& Info;
    std::uint32_t TimeScale = 0;
    std::uint32_t Samples = 0;
    bool Visual = false;
    // The media header of the trak being walked (duration 0: unknown), and
    // that of the track whose samples Samples counts.
    std::uint32_t MediaScale = 0;
    std::uint64_t MediaDuration = 0;
    std::uint32_t SamplesScale = 0;
    std::uint64_t SamplesDuration = 0;
    std::vector<TMP4Track> Tracks;
    // The index in Tracks of the track whose samples Samples counts, or
    // one of these two.
    static constexpr std::size_t kNoTrack = SIZE_MAX;
    static constexpr std::size_t kUnfollowedTrack = SIZE_MAX - 1;
    std::size_t SamplesTrack = kNoTrack;
    TMP4Track* Track = nullptr;         // the trak being walked
    bool Extended = false;              // an mvex box: the file is fragmented
    std::uint64_t FragmentDuration = 0; // mehd, in the movie's time scale
    // The traf being walked: its track and its default sample duration.
    TMP4Track* FragmentTrack = nullptr;
    std::uint32_t FragmentDefaultDuration = 0;
    // The visual track's samples in fragments, once they gave the duration.
    std::uint64_t FragmentSamples = 0;
    bool FragmentsCounted = false;

    // The boxes of one level from the reader's position up to ALimit.
    // AParent names the level ("" for the top).
    void Level(std::uint64_t ALimit, std::string_view AParent)
    {
        for (;;) {
            R.CheckStop();
            if (R.Pos() >= ALimit)
                return;
            TChunkInfo c;
            if (!ReadChunk(R, c) || c.Size == 0)
                return;
            Act(c, AParent);
            const std::uint64_t end = std::uint64_t(c.EndPos);
            if (end >= ALimit || end > R.Size())
                return;
            R.Seek(end);
        }
    }

    void Act(const TChunkInfo& C, std::string_view AParent)
    {
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(C.EndPos), R.Size());
        if (AParent.empty()) {
            if (C.ID == "moov")
                Level(end, "moov");
            else if (C.ID == "moof")
                Fragment(end);
        } else if (AParent == "moov") {
            if (C.ID == "mvhd")
                MovieHeader(C);
            else if (C.ID == "trak") {
                Visual = false;
                MediaScale = 0;
                MediaDuration = 0;
                Track = Tracks.size() < kMaxMP4Tracks ? &Tracks.emplace_back() : nullptr;
                Level(end, "trak");
                Track = nullptr;
            } else if (C.ID == "mvex") {
                Extended = true;
                Level(end, "mvex");
            }
        } else if (AParent == "mvex") {
            if (C.ID == "mehd")
                ExtendsHeader(C);
            else if (C.ID == "trex")
                TrackExtends(C);
        } else if (AParent == "moof") {
            if (C.ID == "traf") {
                FragmentTrack = nullptr;
                FragmentDefaultDuration = 0;
                Level(end, "traf");
            }
        } else if (AParent == "traf") {
            if (C.ID == "tfhd")
                FragmentHeader(C);
            else if (C.ID == "trun")
                FragmentRun(C, end);
        } else if (AParent == "trak") {
            if (C.ID == "tkhd")
                TrackHeader(C);
            else if (C.ID == "mdia")
                Level(end, "mdia");
        } else if (AParent == "mdia") {
            if (C.ID == "mdhd")
                MediaHeader(C);
            else if (C.ID == "minf")
                Level(end, "minf");
        } else if (AParent == "minf") {
            if (C.ID == "stbl")
                Level(end, "stbl");
        } else if (AParent == "stbl") {
            if (C.ID == "stsz" || C.ID == "stz2") {
                // stsz: version/flags, sample size; stz2: version/flags, reserved, field size.
                R.Seek(std::uint64_t(C.DataStart) + 8);
                const std::uint32_t count = R.U32BE();
                if (Visual) {
                    Samples = count;
                    SamplesScale = MediaScale;
                    SamplesDuration = MediaDuration;
                    SamplesTrack = Track ? std::size_t(Track - Tracks.data()) : kUnfollowedTrack;
                }
            } else if (C.ID == "stts" && Track) {
                Track->TimeToSampleStart = std::uint64_t(C.DataStart);
                Track->TimeToSampleEnd = end;
            }
        }
    }

    // A full box's version; the reader is left behind its flags.
    std::uint8_t FullBoxVersion(const TChunkInfo& C)
    {
        R.Seek(std::uint64_t(C.DataStart));
        const std::uint8_t version = R.U8();
        R.Skip(3);
        return version;
    }

    void MovieHeader(const TChunkInfo& C)
    {
        const std::uint8_t version = FullBoxVersion(C);
        std::uint64_t duration;
        if (version == 1) {
            R.Skip(16);
            TimeScale = R.U32BE();
            duration = (std::uint64_t(R.U32BE()) << 32);
            duration |= R.U32BE();
        } else {
            R.Skip(8);
            TimeScale = R.U32BE();
            duration = R.U32BE();
        }
        if (TimeScale != 0 && duration != 0) {
            Info.DurationExact = double(duration) / double(TimeScale);
            Info.Duration = RoundToInt32(Info.DurationExact);
        }
    }

    void TrackHeader(const TChunkInfo& C)
    {
        const std::uint8_t version = FullBoxVersion(C);
        // Times, track ID, reserved, duration.
        R.Skip(version == 1 ? 16 : 8);
        const std::uint32_t id = R.U32BE();
        R.Skip(version == 1 ? 12 : 8);
        R.Skip(52);
        const std::int32_t width = R.U16BE();
        R.Skip(2);
        const std::int32_t height = R.U16BE();
        Info.Width = std::max(Info.Width, width);
        Info.Height = std::max(Info.Height, height);
        if (height != 0)
            Visual = true;
        if (Track) {
            Track->ID = id;
            Track->Visual = Visual;
        }
    }

    // mdhd: times, the track's time scale and its media duration; all bits
    // set means unknown.
    void MediaHeader(const TChunkInfo& C)
    {
        const std::uint8_t version = FullBoxVersion(C);
        R.Skip(version == 1 ? 16 : 8);
        const std::uint32_t scale = R.U32BE();
        std::uint64_t duration;
        bool unknown;
        if (version == 1) {
            duration = std::uint64_t(R.U32BE()) << 32;
            duration |= R.U32BE();
            unknown = duration == UINT64_MAX;
        } else {
            duration = R.U32BE();
            unknown = duration == UINT32_MAX;
        }
        MediaScale = scale;
        MediaDuration = unknown ? 0 : duration;
        if (Track)
            Track->Scale = scale;
    }

    // A file cut inside a fragment (still being written) keeps what the
    // fragments before gave.
    void Fragment(std::uint64_t AEnd)
    {
        try {
            Level(AEnd, "moof");
        } catch (const EReadPastEnd&) {
        }
    }

    TMP4Track* TrackOf(std::uint32_t AID)
    {
        for (auto& track : Tracks)
            if (track.ID == AID)
                return &track;
        return nullptr;
    }

    void ExtendsHeader(const TChunkInfo& C)
    {
        const std::uint8_t version = FullBoxVersion(C);
        if (version == 1) {
            FragmentDuration = std::uint64_t(R.U32BE()) << 32;
            FragmentDuration |= R.U32BE();
        } else {
            FragmentDuration = R.U32BE();
        }
    }

    // trex: version and flags, track ID, description index, sample duration.
    void TrackExtends(const TChunkInfo& C)
    {
        R.Seek(std::uint64_t(C.DataStart) + 4);
        const std::uint32_t id = R.U32BE();
        R.Skip(4);
        const std::uint32_t duration = R.U32BE();
        if (TMP4Track* track = TrackOf(id))
            track->DefaultDuration = duration;
    }

    // tfhd: the track of the fragment and, by its flags, a base offset, a
    // description index and the default sample duration.
    void FragmentHeader(const TChunkInfo& C)
    {
        R.Seek(std::uint64_t(C.DataStart));
        const std::uint32_t flags = R.U32BE() & 0xFFFFFF;
        FragmentTrack = TrackOf(R.U32BE());
        if (flags & 0x01)
            R.Skip(8);
        if (flags & 0x02)
            R.Skip(4);
        if (flags & 0x08)
            FragmentDefaultDuration = R.U32BE();
    }

    // trun: a sample count, an optional data offset and first-sample flags,
    // then one record per sample of the fields its flags name. Durations
    // missing there are the fragment's default, else the track's.
    void FragmentRun(const TChunkInfo& C, std::uint64_t AEnd)
    {
        if (!FragmentTrack)
            return;
        R.Seek(std::uint64_t(C.DataStart));
        const std::uint32_t flags = R.U32BE() & 0xFFFFFF;
        std::uint64_t count = R.U32BE();
        if (flags & 0x01)
            R.Skip(4);
        if (flags & 0x04)
            R.Skip(4);
        const std::uint64_t record = 4 * std::uint64_t(((flags & 0x100) != 0) + ((flags & 0x200) != 0) +
                                                       ((flags & 0x400) != 0) + ((flags & 0x800) != 0));
        std::uint64_t ticks = 0;
        // Records per sample must be inside the box; without them, each
        // sample still takes at least a byte of the file.
        if (record != 0)
            count = std::min<std::uint64_t>(count, (AEnd - std::min(AEnd, R.Pos())) / record);
        count = std::min<std::uint64_t>(count, R.Size());
        if (flags & 0x100) {
            for (std::uint64_t i = 0; i < count; ++i) {
                ticks += R.U32BE();
                R.Skip(record - 4);
            }
        } else {
            const std::uint32_t duration =
                FragmentDefaultDuration != 0 ? FragmentDefaultDuration : FragmentTrack->DefaultDuration;
            ticks = count * duration; // both below 2^32
        }
        FragmentTrack->FragmentTicks = AddBounded(FragmentTrack->FragmentTicks, ticks);
        FragmentTrack->FragmentSamples = AddBounded(FragmentTrack->FragmentSamples, count);
    }

    // stts: version and flags, an entry count, then per entry a sample count
    // and the samples' duration. Only the entries inside the box count, and
    // an entry's samples no more than the file has bytes.
    std::uint64_t TimeToSampleTicks(const TMP4Track& ATrack)
    {
        const std::uint64_t end = std::min(ATrack.TimeToSampleEnd, R.Size());
        if (ATrack.TimeToSampleStart == 0 || end < ATrack.TimeToSampleStart + 8)
            return 0;
        R.Seek(ATrack.TimeToSampleStart + 4);
        const std::uint64_t count = std::min<std::uint64_t>(R.U32BE(), (end - R.Pos()) / 8);
        std::uint64_t ticks = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t samples = std::min<std::uint64_t>(R.U32BE(), R.Size());
            ticks = AddBounded(ticks, samples * R.U32BE());
        }
        return ticks;
    }

    // Where the movie header gives no duration, or the file is fragmented
    // and its header covers only the movie's own samples: the fragments'
    // own duration (mehd), else the longest track's sum of sample durations
    // in the movie and in the fragments; the frame rate then counts the
    // video's fragment samples too.
    void TakeFragments()
    {
        if ((Info.Duration != 0 || Info.DurationExact != 0) && !Extended)
            return;
        double seconds = 0;
        if (FragmentDuration != 0 && TimeScale != 0) {
            seconds = double(FragmentDuration) / double(TimeScale);
        } else {
            for (const auto& track : Tracks)
                if (track.Scale != 0) {
                    const std::uint64_t own = Extended ? TimeToSampleTicks(track) : 0;
                    seconds = std::max(seconds, double(AddBounded(own, track.FragmentTicks)) / double(track.Scale));
                }
        }
        if (seconds <= 0)
            return;
        Info.DurationExact = seconds;
        Info.Duration = RoundToInt32(seconds);
        if (const TMP4Track* video = VideoTrack()) {
            FragmentSamples = video->FragmentSamples;
            FragmentsCounted = true;
        }
    }

    // The track whose samples give the frame rate: the one Samples counts,
    // else the last visual one.
    const TMP4Track* VideoTrack() const
    {
        if (SamplesTrack < Tracks.size())
            return &Tracks[SamplesTrack];
        if (SamplesTrack == kUnfollowedTrack)
            return nullptr;
        for (auto it = Tracks.rbegin(); it != Tracks.rend(); ++it)
            if (it->Visual)
                return &*it;
        return nullptr;
    }

    // The seconds the video's samples last by their own durations: the
    // movie's time-to-sample table, plus the fragments' runs where those
    // gave the duration. 0 where the samples carry no durations.
    double VideoSampleSeconds()
    {
        const TMP4Track* video = VideoTrack();
        if (!video || video->Scale == 0)
            return 0;
        std::uint64_t ticks = TimeToSampleTicks(*video);
        if (FragmentsCounted)
            ticks = AddBounded(ticks, video->FragmentTicks);
        return double(ticks) / double(video->Scale);
    }

    // Forgets the tracks of a walk before the movie is walked again.
    void ForgetTracks()
    {
        Tracks.clear();
        SamplesTrack = kNoTrack;
        Extended = false;
        FragmentDuration = 0;
        FragmentSamples = 0;
        FragmentsCounted = false;
    }
};

// The first "moov" in the data, searched in pieces; -1 when there is none.
std::int64_t FindMoov(TByteReader& AReader)
{
    constexpr std::size_t kPiece = TByteReader::kWindowSize;
    for (std::uint64_t pos = 0; pos < AReader.Size(); pos += kPiece - 3) {
        AReader.CheckStop();
        const std::string_view w = AReader.Window(pos, kPiece);
        const std::size_t hit = w.find("moov");
        if (hit != std::string_view::npos)
            return std::int64_t(pos + hit);
        if (w.size() < kPiece)
            break;
    }
    return -1;
}

} // namespace

bool ReadChunk(TByteReader& AReader, TChunkInfo& AChunk)
{
    unsigned char h[8];
    AChunk.Start = std::int64_t(AReader.Pos());
    if (!AReader.PeekAt(AReader.Pos(), h, 8))
        return false;
    AReader.Skip(8);
    AChunk.ID.assign(reinterpret_cast<const char*>(h + 4), 4);
    AChunk.ID.resize(std::strlen(AChunk.ID.c_str()));
    AChunk.Size = LoadU32BE(h);
    AChunk.DataStart = AChunk.Start + 8;
    if (AChunk.Size == 1) {
        unsigned char big[8];
        if (!AReader.PeekAt(AReader.Pos(), big, 8))
            return false;
        AReader.Skip(8);
        AChunk.Size = (std::uint64_t(LoadU32BE(big)) << 32) | LoadU32BE(big + 4);
        AChunk.DataStart = AChunk.Start + 16;
        if (AChunk.Size < 16)
            return false;
    } else if (AChunk.Size >= 2 && AChunk.Size < 8) {
        return false;
    }
    // A size beyond any file ends where the data ends.
    const std::uint64_t room = std::uint64_t(INT64_MAX) - std::uint64_t(AChunk.Start);
    AChunk.EndPos = AChunk.Start + std::int64_t(std::min(AChunk.Size, room));
    return true;
}

TVideoInfoFormat DetectVideoFormat(TByteReader& AReader)
{
    unsigned char b[12];
    if (AReader.Size() < 12 || !AReader.PeekAt(0, b, 12))
        return vifUnknown;
    TVideoInfoFormat found = vifUnknown;
    switch (b[0]) {
    case 0x1A:
        if (b[1] != 0x45 || b[2] != 0xDF || b[3] != 0xA3)
            return found;
        found = vifMKV;
        break;
    case 'F':
        if (std::memcmp(b, "FLV", 3) != 0)
            return found;
        found = vifFLV;
        break;
    case 'R':
        if (!IsAVIHeader(b))
            return found;
        found = vifAVI;
        break;
    default: break;
    }
    if (std::memcmp(b + 4, "ftyp", 4) == 0)
        found = vifMP4;
    return found;
}

TVideoInfoFormat DetectVideoFormat(const std::string& AFileName)
{
    return DetectFormatOfFile(AFileName, vifUnknown, &DetectVideoFormat);
}

TVideoInfo::TVideoInfo(std::string_view AFileName)
{
    if (!AFileName.empty())
        Read(AFileName);
}

void TVideoInfo::Clear()
{
    FFormat = vifUnknown;
    Width = Height = Duration = 0;
    DurationExact = FramesPerSecond = AspectRatioFactor = 0;
    AspectRatioStr.clear();
}

bool TVideoInfo::Read(std::string_view AFileName, const std::atomic<bool>* AStop)
{
    Clear();
    TByteReader reader;
    if (AFileName.empty() || !reader.OpenFile(std::string(AFileName), AStop))
        return false;
    return ReadFrom(reader, ExtractFileExtNoDot(AFileName));
}

bool TVideoInfo::ReadByFormat(TByteReader& AReader, TVideoInfoFormat AFormat)
{
    try {
        AReader.Seek(0);
        switch (AFormat) {
        case vifAVI: return ReadAVI(AReader);
        case vifMP4: return ReadMP4(AReader);
        case vifFLV: return ReadFLV(AReader);
        case vifMKV: return ReadMKV(AReader);
        default: return false;
        }
    } catch (const EReadPastEnd&) {
        return false;
    }
}

bool TVideoInfo::ReadFrom(TByteReader& AReader, std::string_view AExtension)
{
    static const TFormatOfExtension<TVideoInfoFormat> kByExtension[] = {
        {"WEBM", vifMKV}, {"MP4", vifMP4}, {"MOV", vifMP4}, {"MKV", vifMKV},
        {"M4V", vifMP4},  {"FLV", vifFLV}, {"F4V", vifMP4}, {"AVI", vifAVI},
    };
    const bool result = ReadByExtensionOrContent(
        AExtension, kByExtension, vifUnknown, [&](TVideoInfoFormat AFormat) { return ReadByFormat(AReader, AFormat); },
        [&] { return DetectVideoFormat(AReader); });
    SetAspectRatio(Width, Height, AspectRatioFactor, AspectRatioStr);
    return result;
}

bool TVideoInfo::ReadAVI(TByteReader& AReader)
{
    // The main header's fields at the offsets a standard file keeps them.
    unsigned char h[72];
    AReader.Read(h, sizeof h);
    if (!IsAVIHeader(h))
        return false;
    const std::int32_t usPerFrame = static_cast<std::int32_t>(LoadU32LE(h + 32));
    const std::int32_t frames = static_cast<std::int32_t>(LoadU32LE(h + 48));
    // No frame time, no rate and no duration.
    FramesPerSecond = usPerFrame > 0 ? 1000000.0 / usPerFrame : 0;
    DurationExact = FramesPerSecond > 0 ? frames / FramesPerSecond : 0;
    Duration = RoundToInt32(DurationExact);
    Width = static_cast<std::int32_t>(LoadU32LE(h + 64));
    Height = static_cast<std::int32_t>(LoadU32LE(h + 68));
    FFormat = vifAVI;
    return true;
}

bool TVideoInfo::ReadFLV(TByteReader& AReader)
{
    unsigned char w[261];
    AReader.ReadZeroFilled(w, sizeof w);
    if (std::memcmp(w, "FLV\x01", 4) != 0 || (w[4] != 1 && w[4] != 4 && w[4] != 5))
        return false;
    const unsigned char* window = w + 5;
    const auto at = [window](std::size_t AIndex, const char* AKey) {
        return std::memcmp(window + AIndex, AKey, std::strlen(AKey)) == 0;
    };
    for (std::size_t j = 0; j <= 236; ++j) {
        if (at(j, "duration")) {
            DurationExact = ReadDoubleBE(window + j + 9);
            if (!std::isfinite(DurationExact))
                DurationExact = 0;
            Duration = RoundToInt32(DurationExact);
        } else if (at(j, "framerate")) {
            FramesPerSecond = ReadDoubleBE(window + j + 10);
            // Only a damaged file says a negative rate or size: no figure then.
            if (!std::isfinite(FramesPerSecond) || FramesPerSecond < 0)
                FramesPerSecond = 0;
        } else if (at(j, "height")) {
            Height = std::max(RoundToInt32(ReadDoubleBE(window + j + 7)), 0);
        } else if (at(j, "width")) {
            Width = std::max(RoundToInt32(ReadDoubleBE(window + j + 6)), 0);
        }
    }
    FFormat = vifFLV;
    return true;
}

bool TVideoInfo::ReadMP4(TByteReader& AReader)
{
    // Any major brand: the ftyp box, when there is one, is not tested.
    TMP4Walk walk(AReader, *this);
    walk.Level(AReader.Size(), "");
    walk.TakeFragments();
    // Whole seconds are 0 for a clip shorter than half a second: the exact
    // figure says whether a duration was found.
    if (DurationExact <= 0) {
        // A box of size 0 (to the end) may stand before the movie box.
        const std::int64_t k = FindMoov(AReader);
        if (k - 4 > 0) {
            walk.ForgetTracks();
            AReader.Seek(std::uint64_t(k - 4));
            walk.Level(AReader.Size(), "");
            walk.TakeFragments();
        }
    }
    // The video's samples over the sum of their own durations: an edit list
    // may play only part of them (a cut without re-encoding keeps the whole
    // group of pictures it starts in) or start them late, other tracks may
    // run longer, and the media header's length may hold the composition
    // shift of B-frames. Samples without durations take the media header's
    // length; a fragmented file's header leaves out the fragments' samples:
    // it, and a track without a known length, take the movie's.
    double seconds = walk.VideoSampleSeconds();
    if (seconds <= 0 && !walk.Extended && walk.SamplesScale != 0 && walk.SamplesDuration != 0)
        seconds = double(walk.SamplesDuration) / double(walk.SamplesScale);
    if (seconds <= 0)
        seconds = DurationExact;
    const double samples = double(walk.Samples) + double(walk.FragmentSamples);
    if (walk.TimeScale != 0 && samples != 0 && seconds > 0)
        FramesPerSecond = samples / seconds;
    if (DurationExact <= 0)
        return false;
    FFormat = vifMP4;
    return true;
}

bool TVideoInfo::ReadMKV(TByteReader& AReader)
{
    unsigned char h[4];
    AReader.Read(h, 4);
    if (h[0] != 0x1A || h[1] != 0x45 || h[2] != 0xDF || h[3] != 0xA3)
        return false;
    // Matroska's elements are not read: nothing to give.
    return Duration > 0;
}
