/*
 * Reads the tags and stream figures of one audio file into TAudioInfo's uniform fields. Read picks
 * a format by upper-case extension and hands it to ReadBranch, which calls one per-format reader.
 * When that gives false, or the extension is unknown, DetectAudioFormat looks at the leading bytes
 * and ReadBranch runs once more. Each reader opens the file itself, copies tag texts through
 * Trimmed and figures through SetDuration or KiloBitsOf, and falls back to the file name's artist
 * and title when its parser rejects the file. CleanTexts always runs last, also before an
 * exception leaves Read.
 */
#include "readers/KelAudioInfo.h"

#include "readers/KelAudioInfoFLAC.h"
#include "readers/KelAudioInfoMONKEY.h"
#include "readers/KelAudioInfoMP3.h"
#include "readers/KelAudioInfoVORBIS.h"
#include "readers/KelAudioInfoWAV.h"
#include "readers/KelAudioInfoWAVPACK.h"
#include "readers/KelAudioInfoWMA.h"
#include "readers/KelByteReader.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformSafeFile.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

std::string Trimmed(std::string_view AText)
{
    return TrimChars(AText, kTrimCharSet);
}

// The track text of a tag: "0" means none.
std::string TrackOrEmpty(std::string_view ATrack)
{
    // A track of "0", as an integer track of 0 turns into, counts as no track, while "07" stays
    // "07" after trimming.
    std::string track = Trimmed(ATrack);
    return track == "0" ? std::string() : track;
}

// The reader an extension (upper case) asks for.
TAudioInfoFormat FormatOfExtension(std::string_view AExt)
{
    // Names match exactly, so the caller must upper-case first: "mp3" gives aifUnknow. OPUS and
    // SPX map to aifOGG, not to aifOPUS or aifSPX.
    if (AExt == "WV")
        return aifWV;
    if (AExt == "WMA")
        return aifWMA;
    if (AExt == "WAVE" || AExt == "WAV" || AExt == "BWF")
        return aifWAV;
    if (AExt == "SPX" || AExt == "OPUS" || AExt == "OGG")
        return aifOGG;
    if (AExt == "MP3" || AExt == "MP2" || AExt == "MP1")
        return aifMP3;
    if (AExt == "FLAC")
        return aifFLAC;
    if (AExt == "APE")
        return aifAPE;
    return aifUnknow;
}

std::int32_t KiloBitsOf(double ABitsPerSecond)
{
    // Divides by 1024 and rounds half to even: 1411200 bit/s gives 1378.125, so 1378, and 1536
    // gives 1.5, so 2.
    return RoundHalfEven(ABitsPerSecond / 1024.0);
}

} // namespace


TAudioInfoFormat DetectAudioFormat(const std::string& AFileName, const std::atomic<bool>* AStop)
{
    // Only a failed open raises here; a file under 12 bytes is simply unknown. The checks run in a
    // fixed order, so a leading ID3v2 tag decides before any later signature is tried.
    TByteReader reader;
    if (!reader.OpenFile(AFileName, AStop))
        throw EFileOpenError("Cannot open file \"" + AFileName + "\"", AFileName, ENOENT);
    if (reader.Size() < 12)
        return aifUnknow;
    unsigned char b[12];
    reader.Read(b, sizeof b);
    static const unsigned char kAsf1[8] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11};
    static const unsigned char kAsf2[8] = {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    // Only the FF FB sync pair counts as MP3 here; other sync bytes without an ID3v2 tag fall
    // through to the later checks and end as unknown.
    if (b[0] == 0xFF && b[1] == 0xFB)
        return aifMP3;
    if (std::memcmp(b, "ID3", 3) == 0) {
        // Monkey's Audio and WavPack files may carry an ID3v2 tag too.
        unsigned char behind[4];
        // LeadingID3v2Size gives the offset just past the tag; when PeekAt cannot read 4 bytes
        // there, the file counts as MP3.
        if (reader.PeekAt(LeadingID3v2Size(reader), behind, sizeof behind)) {
            if (std::memcmp(behind, "MAC ", 4) == 0)
                return aifAPE;
            if (std::memcmp(behind, "wvpk", 4) == 0)
                return aifWV;
        }
        return aifMP3;
    }
    if (std::memcmp(b, "fLaC", 4) == 0)
        return aifFLAC;
    if (std::memcmp(b, "OggS", 4) == 0)
        return aifOGG;
    // Either of two 8-byte prefixes marks the file as WMA.
    if (std::memcmp(b, kAsf1, 8) == 0 || std::memcmp(b, kAsf2, 8) == 0)
        return aifWMA;
    if (std::memcmp(b, "wvpk", 4) == 0)
        return aifWV;
    if (std::memcmp(b, "MAC ", 4) == 0)
        return aifAPE;
    // RIFF or RF64 also needs WAVE at offset 8; the 4 bytes between them are not checked.
    if ((std::memcmp(b, "RIFF", 4) == 0 || std::memcmp(b, "RF64", 4) == 0) && std::memcmp(b + 8, "WAVE", 4) == 0)
        return aifWAV;
    return aifUnknow;
}

// FStop is stored before Read so every format reader of this object gets it; an empty name leaves
// the object cleared.
TAudioInfo::TAudioInfo(const std::string& AFileName, const std::atomic<bool>* AStop) : FStop(AStop)
{
    Clear();
    if (!AFileName.empty())
        Read(AFileName);
}

void TAudioInfo::Clear()
{
    FileName.clear();
    Format = aifUnknow;
    Artist.clear();
    Title.clear();
    Album.clear();
    Year.clear();
    Genre.clear();
    Track.clear();
    DiscNumber.clear();
    Comment.clear();
    Duration = 0;
    DurationExact = 0;
    BitRate = 0;
    Channels = aicUnknown;
    Codec = "Unknown";
    SampleRate = 0;
}

std::string TAudioInfo::TrackNumber() const
{
    return GetTrackNumberText(Track, true);
}

void TAudioInfo::SetDuration(double ASeconds)
{
    // NaN or infinity from a reader becomes 0; whole seconds round half to even, so 2.5 gives 2
    // and 3.5 gives 4.
    DurationExact = std::isfinite(ASeconds) ? ASeconds : 0;
    Duration = RoundHalfEven(DurationExact);
}

bool TAudioInfo::ReadFromFileName(const std::string& AFileName)
{
    // Returning false lets Read go on to detection by content while the name texts stay as a
    // fallback.
    SplitArtistTitleFromFileName(AFileName, Artist, Title);
    return false;
}

bool TAudioInfo::Read(const std::string& AFileName)
{
    // Clear comes first so nothing from an earlier file survives; FileName is set after it because
    // Clear empties it too.
    Clear();
    FileName = AFileName;
    const TAudioInfoFormat byExtension = FormatOfExtension(AsciiUpperCase(ExtractFileExtNoDot(AFileName)));
    // A known extension whose reader fails still gets a second try by content, so an Ogg file
    // named .mp3 is read as Ogg; an unknown extension gets the name texts and then that same try.
    bool result =
        byExtension != aifUnknow ? ReadBranch(byExtension, AFileName) : ReadFromFileName(AFileName);
    if (!result) {
        try {
            // DetectAudioFormat raises for a missing file, which is how a missing file leaves
            // Read; the texts set so far are cleaned before the rethrow.
            result = ReadBranch(DetectAudioFormat(AFileName, FStop), AFileName);
        } catch (...) {
            CleanTexts();
            throw;
        }
    }
    CleanTexts();
    return result;
}

bool TAudioInfo::ReadBranch(TAudioInfoFormat AFormat, const std::string& AFileName)
{
    switch (AFormat) {
    case aifMP3:
        return ReadMP3(AFileName);
    case aifFLAC:
        return ReadFLAC(AFileName);
    case aifOGG:
    case aifOPUS:
    case aifSPX:
        return ReadOgg(AFileName);
    case aifWMA:
        return ReadWMA(AFileName);
    case aifWAV:
        return ReadWAV(AFileName);
    case aifAPE:
        return ReadMonkeys(AFileName);
    case aifWV:
        return ReadWavPack(AFileName);
    case aifUnknow:
        break;
    }
    return false;
}

void TAudioInfo::CleanTexts()
{
    // DiscNumber and FileName are left untouched.
    for (std::string* text : {&Artist, &Title, &Album, &Year, &Genre, &Track, &Comment, &Codec}) {
        if (text->empty())
            continue;
        for (char& c : *text) {
            if (c == '\0' || c == '\t' || (RemoveLineBreaks && (c == '\r' || c == '\n')))
                c = ' ';
        }
        // The search skips CollapseSpaces when no two spaces stand together; tabs and NULs were
        // already turned to spaces, so they count here.
        if (text->find("  ") != std::string::npos)
            *text = CollapseSpaces(*text);
    }
}

// --- Branches: a missing file (or a folder) gives false at once; a reader
// that finds nothing gives the name texts and false.

bool TAudioInfo::ReadMP3(const std::string& AFileName)
{
    TByteReader reader;
    if (!reader.OpenFile(AFileName, FStop))
        return false;
    TID3v1Tag v1;
    TID3v2Tag v2;
    TMpegInfo mpeg;
    v1.ReadFromStream(reader);
    // The reader goes back to 0 before the ID3v2 read, whatever position the ID3v1 read left.
    reader.Seek(0);
    v2.ReadFromStream(reader);
    // The MPEG scan starts behind the ID3v2 tag, e.g. at 4096 for a 4096-byte tag; a tag size past
    // the file's end is ignored and the scan starts at 0.
    reader.Seek(v2.Exists && std::uint64_t(v2.Size) <= reader.Size() ? std::uint64_t(v2.Size) : 0);
    // A nonzero result means no usable MPEG stream: the tags just read are dropped and only the
    // name texts are set.
    if (mpeg.ReadFromStream(reader) != 0)
        return ReadFromFileName(AFileName);
    // ID3v2 wins over ID3v1 field by field: an empty v2 title takes the v1 title while a non-empty
    // v2 artist is still used.
    const auto pick = [](const std::string& AV2, const std::string& AV1) {
        return Trimmed(AV2.empty() ? AV1 : AV2);
    };
    Artist = pick(v2.GetArtist(), v1.Artist);
    Title = pick(v2.GetTitle(), v1.Title);
    Album = pick(v2.GetAlbum(), v1.Album);
    Year = pick(v2.GetYear(), v1.Year);
    Genre = pick(v2.GetGenre(), v1.GetGenreText());
    Track = pick(v2.GetTrack(), v1.GetTrackText());
    Comment = pick(v2.GetComment(), v1.Comment);
    // DiscNumber stays empty for MP3.
    DiscNumber.clear();
    SetDuration(mpeg.Duration);
    SampleRate = mpeg.SampleRate;
    BitRate = mpeg.BitRate;
    Channels = mpeg.GetChannels();
    Format = aifMP3;
    return true;
}

bool TAudioInfo::ReadWMA(const std::string& AFileName)
{
    TByteReader reader;
    if (!reader.OpenFile(AFileName, FStop))
        return false;
    TWMATag wma;
    // A stream that parses but is not Valid is handled like a failed parse.
    if (!wma.ReadFromStream(reader) || !wma.Valid)
        return ReadFromFileName(AFileName);
    Title = Trimmed(wma.Title);
    // An empty tag title falls back to the file name without its extension, e.g. "Song.wma" gives
    // "Song".
    if (Title.empty())
        Title = ExtractFileNameNoExt(AFileName);
    Artist = Trimmed(wma.Artist);
    Album = Trimmed(wma.Album);
    Year = Trimmed(wma.Year);
    Genre = Trimmed(wma.Genre);
    Comment = Trimmed(wma.Comment);
    Track = TrackOrEmpty(std::to_string(wma.Track));
    SetDuration(wma.Duration);
    SampleRate = wma.SampleRate;
    BitRate = wma.BitRate;
    Channels = wma.GetChannels();
    Format = aifWMA;
    return true;
}

bool TAudioInfo::ReadWAV(const std::string& AFileName)
{
    TByteReader reader;
    if (!reader.OpenFile(AFileName, FStop))
        return false;
    TWAVTag wav;
    if (!wav.ReadFromStream(reader))
        return ReadFromFileName(AFileName);
    // WAV gets no tag texts here; artist and title come only from the file name, and the other
    // texts are emptied.
    std::string artist, title;
    SplitArtistTitleFromFileName(AFileName, artist, title);
    Title = Trimmed(title);
    if (Title.empty())
        Title = ExtractFileNameNoExt(AFileName);
    Artist = Trimmed(artist);
    Track.clear();
    Year.clear();
    Album.clear();
    Genre.clear();
    Comment.clear();
    SetDuration(wav.Duration());
    SampleRate = wav.SampleRate();
    // The WAV bit rate goes through KiloBitsOf, while the MP3, WMA, FLAC and Ogg readers' values
    // are copied as they come.
    BitRate = KiloBitsOf(wav.BitRate());
    Channels = wav.Channels();
    Format = aifWAV;
    return true;
}

// The texts of a Vorbis-comment reader (FLAC and Ogg alike).
template <typename TTag>
void TAudioInfo::TakeCommentTexts(const TTag& ATag, const std::string& AFileName)
{
    Artist = Trimmed(ATag.Artist);
    Title = Trimmed(ATag.Title);
    if (Title.empty())
        Title = ExtractFileNameNoExt(AFileName);
    Album = Trimmed(ATag.Album);
    Year = Trimmed(ATag.Date);
    Genre = Trimmed(ATag.Genre);
    Track = TrackOrEmpty(ATag.TrackNumber);
    Comment = Trimmed(ATag.Comment);
}

bool TAudioInfo::ReadFLAC(const std::string& AFileName)
{
    // A missing file or a folder returns false before the tag reader opens anything; Read's
    // detection step then raises for a missing file.
    if (!PlatformIsRegularFile(AFileName))
        return false;
    TFlacTag flac;
    if (!flac.ReadFromFile(AFileName, FStop))
        return ReadFromFileName(AFileName);
    TakeCommentTexts(flac, AFileName);
    SetDuration(flac.GetDuration());
    SampleRate = flac.SampleRate;
    BitRate = flac.BitRate;
    Channels = flac.GetChannelMode();
    Format = aifFLAC;
    return true;
}

bool TAudioInfo::ReadOgg(const std::string& AFileName)
{
    if (!PlatformIsRegularFile(AFileName))
        return false;
    TVorbisTag ogg;
    if (!ogg.ReadFromFile(AFileName, FStop))
        return ReadFromFileName(AFileName);
    TakeCommentTexts(ogg, AFileName);
    SetDuration(ogg.GetDuration());
    SampleRate = ogg.GetSampleRate();
    BitRate = ogg.GetBitRate();
    Channels = ogg.GetChannelMode();
    // Every Ogg stream, Opus and Speex included, is reported as aifOGG.
    Format = aifOGG;
    return true;
}

// WavPack and Monkey's Audio: the APE tag's texts and the stream figures.
template <typename TTag>
void TAudioInfo::TakeApeTagTexts(const TTag& ATag, const std::string& AFileName)
{
    Title = Trimmed(ATag.Title);
    if (Title.empty())
        Title = ExtractFileNameNoExt(AFileName);
    Artist = Trimmed(ATag.Artist);
    Album = Trimmed(ATag.Album);
    Year = Trimmed(ATag.Year);
    Genre = Trimmed(ATag.Genre);
    Comment = Trimmed(ATag.Comment);
    Track = TrackOrEmpty(ATag.Track);
    SetDuration(ATag.Duration);
    // Monkey's Audio keeps its rate unsigned: one past the signed field is none.
    SampleRate = std::in_range<std::int32_t>(ATag.SampleRate) ? static_cast<std::int32_t>(ATag.SampleRate) : 0;
    // The tag's Bitrate is divided by 1024 and rounded half to even, as for WAV.
    BitRate = KiloBitsOf(double(ATag.Bitrate));
    Channels = ATag.GetChannels();
}

bool TAudioInfo::ReadWavPack(const std::string& AFileName)
{
    if (!PlatformIsRegularFile(AFileName))
        return false;
    TWavePackTag tag;
    if (!tag.ReadFromFile(AFileName, FStop))
        return ReadFromFileName(AFileName);
    // Texts, duration, sample rate, bit rate and channels all come from the one tag object.
    TakeApeTagTexts(tag, AFileName);
    Format = aifWV;
    return true;
}

bool TAudioInfo::ReadMonkeys(const std::string& AFileName)
{
    if (!PlatformIsRegularFile(AFileName))
        return false;
    TMonkeysAudioTag tag;
    if (!tag.ReadFromFile(AFileName, FStop))
        return ReadFromFileName(AFileName);
    TakeApeTagTexts(tag, AFileName);
    Format = aifAPE;
    return true;
}
