// KelAudioInfoFLAC: stream figures and Vorbis comments of FLAC files, native
// or carried in Ogg pages, and the Ogg page reader that the Ogg Vorbis/Opus/
// Speex reader shares. Reads through TByteReader, whose window does the
// buffering. Never writes. One object per file, one thread.
#pragma once

#include "readers/KelAudioInfoConsts.h"
#include "readers/KelByteReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Size of a leading ID3v2 tag with its 10-byte header; 0 without one or when
// it would be larger than the data. Leaves the position at 10 or less.
std::int32_t GetID3v2Size(TByteReader& AReader);

// The Ogg page reader.
class TOGGStream {
public:
    static constexpr std::size_t kMaxHeader = 27 + 255;
    // Copies the kMaxHeader bytes at the source's position into FirstPage
    // (zeros where the data end) without moving the position.
    explicit TOGGStream(TByteReader& ASource);
    // Appends the data of the page at the source's position to ADest. False
    // (nothing appended, position unchanged) when the page header or its
    // data are not all there, so loops that collect pages end at the end.
    bool GetNextPage(std::string& ADest);
    static std::int32_t PageDataSize(const unsigned char* AHeader);

    TByteReader& Source;
    std::int64_t PageCount = 0;
    unsigned char FirstPage[kMaxHeader] = {};
};

// The data of consecutive Ogg pages read as one run: pages are appended as
// the reads need them, and what was read is dropped, so memory stays at about
// a page plus the largest value read.
class TOggPacketReader {
public:
    explicit TOggPacketReader(TOGGStream* APages) : FPages(APages) {}
    // True when ACount bytes are there (appending pages as needed).
    bool Fill(std::uint64_t ACount);
    void Read(void* ADest, std::size_t ACount);
    std::string ReadBytes(std::uint64_t ACount);
    void Skip(std::uint64_t ACount);
    std::uint32_t U32LE();
    std::string_view Rest() const { return std::string_view(Data).substr(Pos); }
    // Replaces the content by the next page's data; false when none came.
    bool NextPageOnly();

    std::string Data;
    std::size_t Pos = 0;

private:
    void Drop();
    TOGGStream* FPages;
};

// The seven standard texts of a Vorbis-comment reader, each the first field
// of its name.
template <typename TTag>
void FillVorbisCommentTexts(TTag& ATag)
{
    ATag.Album = ATag.GetFieldText("ALBUM");
    ATag.Artist = ATag.GetFieldText("ARTIST");
    ATag.Comment = ATag.GetFieldText("COMMENT");
    ATag.Genre = ATag.GetFieldText("GENRE");
    ATag.Title = ATag.GetFieldText("TITLE");
    ATag.Date = ATag.GetFieldText("DATE");
    ATag.TrackNumber = ATag.GetFieldText("TRACKNUMBER");
}

// Values of Vorbis comments: the UTF-8 text, each invalid byte taken as the
// character of its own value.
std::string DecodeUtf8Lenient(std::string_view ABytes);

// Comment fields longer than this are passed over, never held in memory.
inline constexpr std::uint64_t kMaxCommentFieldBytes = 16u << 20;

class TFlacTag;

class TVorbisComment {
public:
    // Text fields only; bytes below 32 other than CR and LF become blanks.
    std::string GetText() const;
    std::string Name;
    std::int32_t Kind = 0;
    std::string Stream;
    std::int32_t Index = 0;
    TFlacTag* Parent = nullptr;
};

class TFlacTag {
public:
    static constexpr std::int32_t kRead = 0;
    static constexpr std::int32_t kStreamInfoOnly = 1;
    static constexpr std::int32_t kEmpty = 4;
    static constexpr std::int32_t kOggNotFlac = 7;
    static constexpr std::int32_t kNotFlac = 8;

    TFlacTag() { Clear(); }
    void Clear() { ResetData(true, true); }
    void ResetData(bool AInfo, bool AComments);
    // True when read with result 0, or with a valid STREAMINFO as the only
    // block (result 1: a file without tags is still a FLAC file). A missing
    // file gives false; data that end inside a block or field give false as
    // well; other read errors raise.
    bool ReadFromFile(const std::string& AFileName, const std::atomic<bool>* AStop = nullptr);
    // A result code (see above); EReadPastEnd leaves it after the bit rate
    // is worked out.
    std::int32_t ReadFromStream(TByteReader& AReader, bool ADecodeFields = true);
    bool IsValid() const;
    double GetDuration() const;
    TAudioInfoChannels GetChannelMode() const;
    std::string GetFieldText(std::string_view AName) const;
    TVorbisComment* AddComment(std::string_view AName);

    std::int32_t FormatKind = 0;
    unsigned char NativeHeader[42] = {};
    unsigned char OggHeader[51] = {};
    std::uint8_t Channels = 0;
    std::int32_t SampleRate = 0;
    std::uint8_t BitsPerSample = 0;
    std::int64_t Samples = 0;
    std::int64_t FileSize = 0;
    std::int64_t AudioStart = 0;
    std::int32_t BitRate = 0;
    std::vector<std::unique_ptr<TVorbisComment>> Comments;
    std::string Album, Artist, Comment, Genre, Title, Date, TrackNumber;

private:
    void DecodeStreamInfo(const unsigned char* AInfo);
    template <typename TInput>
    std::int32_t WalkBlocks(TInput& AInput, bool ADecodeFields);
    template <typename TInput>
    void ReadVorbisComment(TInput& AInput, bool ADecodeFields);
};
