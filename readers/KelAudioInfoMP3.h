// KelAudioInfoMP3: the tags and the first frame of MPEG audio files.
// TID3v1Tag reads the ID3v1 tag at the end, TID3v2Tag the ID3v2 tag (2.2,
// 2.3, 2.4) at the start, TMpegInfo the first audio frame and its Xing header
// (or the same header as "Info", which LAME and ffmpeg write in constant-rate
// files). The three share one TByteReader over the file; none opens, closes
// or writes a file. Unsynchronised and compressed ID3v2 frames are kept as
// stored, and VBR headers other than Xing (VBRI) are not read. The ID3v2 tag
// is read frame by frame: frames no column shows are skipped, never loaded.
// One object per file, one thread; the genre list is a constant table.
#pragma once

#include "readers/KelAudioInfoConsts.h"
#include "readers/KelByteReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The ID3v1 genre names 0 to 125.
inline constexpr std::int32_t kID3GenreCount = 126;
std::string_view ID3GenreName(std::int32_t AIndex);

// Result codes of the tag and frame readers.
inline constexpr std::int32_t kID3Read = 0;
inline constexpr std::int32_t kID3ShortRead = 6;
inline constexpr std::int32_t kID3NoTag = 9;
inline constexpr std::int32_t kID3BadVersion = 10;
inline constexpr std::int32_t kID3Error = 11;
inline constexpr std::int32_t kMpegNoFrame = 12;

// The text of a shown ID3v2 frame is read up to this many bytes and the
// rest passed over: no real title or comment comes near it, and a tag cannot
// make the reader hold more than a few of them.
inline constexpr std::uint32_t kID3FrameReadLimit = std::uint32_t(1) << 20;
// At most this many bytes stand before the text and are read beside it: the
// encoding byte, for a comment its language and its empty description (in
// UTF-16 a byte order mark and two zero bytes), and the text's byte order mark.
inline constexpr std::uint32_t kID3FrameLeadInLimit = 10;

// The bytes an ID3v2 tag (version 2.2 to 2.4) at the start of the data
// takes: header, body and the footer its flags announce; 0 when the data do
// not begin with one. Taggers that write ID3v2 to any file put one in front
// of Monkey's Audio and WavPack headers too.
std::uint64_t LeadingID3v2Size(TByteReader& AReader);

// An ISO-8859-1 byte run as UTF-8; a run with a byte in 127-159 is read as
// Windows-1252 instead (the system's ANSI code page).
std::string DecodeLatin1OrAnsi(std::string_view ABytes);

class TID3v1Tag {
public:
    TID3v1Tag() { ResetData(); }
    void ResetData();
    // 0 read, 6 fewer than 128 bytes, 9 no tag, 11 another error. Leaves
    // the position behind the last byte read.
    std::int32_t ReadFromStream(TByteReader& AReader);
    // Empty without a tag and above 125, else the genre name.
    std::string GetGenreText() const;
    std::string GetTrackText() const { return std::to_string(Track); }

    // The fixed fields as UTF-8 (decoded as ID3v2 encoding 0), up to their
    // first NUL and NUL-filled from there: 30 bytes of field each. Year: its
    // 4 bytes up to a NUL, without trailing blanks and control characters.
    std::string Title, Artist, Album, Year, Comment;
    std::int32_t Track = 0;
    std::uint8_t GenreID = 0;
    bool Exists = false;
    bool IsVersion11 = false;
};

struct TID3v2Frame {
    std::string ID;
    std::int32_t FrameSize = 0;
    std::string Header;
    std::string Data;
};

class TID3v2Tag {
public:
    TID3v2Tag() { ResetData(); }
    void ResetData();
    // The header from the start of the data, then the frames: 0 read, 6 a
    // read came short, 9 no "ID3", 10 unsupported major version, 11 another
    // error (also a damaged extended header).
    std::int32_t ReadFromStream(TByteReader& AReader);

    std::string GetArtist() const { return GetText(0); }
    std::string GetTitle() const { return GetText(1); }
    std::string GetAlbum() const { return GetText(2); }
    std::string GetYear() const { return GetText(3); }
    std::string GetGenre() const;
    std::string GetComment() const;
    std::string GetTrack() const { return GetText(6); }

    // A byte run in an ID3v2 text encoding (0 to 3) as trimmed UTF-8; the
    // values a zero character separates are joined by a blank.
    static std::string DecodeText(std::uint8_t AEncoding, std::string_view ARun);
    // The frame identifier of a slot (0 to 21) for a major version.
    static std::string_view FrameID(std::int32_t ASlot, std::uint8_t AVersion);

    bool Exists = false;
    std::uint8_t VersionID = 3;
    std::uint8_t Revision = 0;
    bool Unsynchronisation = false;
    bool ExtendedHeader = false;
    bool Experimental = false;
    bool Footer = false;
    std::int32_t PaddingSize = 0;
    // Header, body and footer: where the audio frames may begin.
    std::int32_t Size = 0;
    // Only the frames a column shows, one per identifier: the text slots
    // 0 to 6 (the last of each, the first comment without description) and
    // the last popularimeter with a rating byte. Data holds at most
    // kID3FrameReadLimit bytes of text after the bytes before it; other
    // frames are passed over.
    std::vector<TID3v2Frame> Frames;

private:
    std::int32_t ReadHeader(TByteReader& AReader);
    std::int32_t ReadFrames(TByteReader& AReader);
    std::string GetText(std::int32_t ASlot) const;
    const TID3v2Frame* LastFrame(std::int32_t ASlot) const;
};

class TMpegInfo {
public:
    // 0 a frame was found, 12 none; scans from the reader's position.
    // Raises only when reading itself fails (or is stopped).
    std::int32_t ReadFromStream(TByteReader& AReader);
    TAudioInfoChannels GetChannels() const { return ChannelMode == 3 ? aicMono : aicStereo; }

    // The header fields of b0..b3 and the frame length; false for an
    // invalid header (the fields may then be partly written).
    bool DecodeHeader(const unsigned char* AHeader, std::int32_t& AFrameLength);

    std::int64_t FileSize = 0;
    std::int32_t Version = 0; // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
    std::int32_t Layer = 0;
    bool Protection = false;
    std::uint16_t BitRate = 0; // kbit/s
    std::int32_t SampleRate = 0;
    std::uint8_t ChannelMode = 0, ModeExtension = 0, Copyright = 0, Original = 0, Emphasis = 0;
    std::int32_t Frames = 0;
    double Duration = 0;
    bool VBR = false; // a Xing header counted the frames ("Info" is no VBR)
    bool Found = false;
    std::int64_t FramePos = -1;

private:
    std::uint8_t FPadding = 0;
};
