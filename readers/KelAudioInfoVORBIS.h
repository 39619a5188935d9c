// KelAudioInfoVORBIS: Ogg Vorbis, Opus, Speex (and Theora) files: the kind of
// stream from the first pages, its identification header, the comment fields
// and, from the last page, the length. Never writes. One object per file,
// one thread.
#pragma once

#include "readers/KelAudioInfoConsts.h"
#include "readers/KelAudioInfoFLAC.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// "512 Byte", "2.00 KB", ... with the format settings' decimal separator.
std::string FormatByteSize(std::int64_t ASize);

class TVorbisTagFrame {
public:
    std::string GetText() const;
    std::string Name;
    std::int32_t Kind = 0; // 0 none, 1 text, 2 picture
    std::string Stream;
    // A picture field passed over for its size keeps only the size.
    std::int64_t StreamSize = 0;
    std::int32_t Index = 0;
};

class TVorbisTag {
public:
    static constexpr std::int32_t kRead = 0;
    static constexpr std::int32_t kError = 65535;
    enum : std::int32_t { skNone, skVorbis, skOpus, skTheora, skSpeex };

    TVorbisTag() { ResetData(); }
    void ResetData();
    // True when a stream kind was recognised. A missing file gives false;
    // other read errors than data that end early raise.
    bool ReadFromFile(const std::string& AFileName, const std::atomic<bool>* AStop = nullptr);
    // 0 or 65535; the position is the same afterwards. A stop request
    // raises EReadCanceled.
    std::int32_t ReadFromStream(TByteReader& AReader);
    std::string GetFieldText(std::string_view AName) const;
    TVorbisTagFrame* AddFrame(std::string_view AName);
    double GetDuration() const;
    std::int32_t GetSampleRate() const;
    std::int32_t GetBitRate() const { return BitRate; }
    TAudioInfoChannels GetChannelMode() const;
    std::int64_t GetLastGranule(TByteReader& AReader);

    std::int64_t FileSize = 0;
    std::int32_t ID3v2Size = 0;
    std::int32_t StreamKind = skNone;
    std::string FirstPacket;
    unsigned char VorbisHeader[30] = {};
    unsigned char OpusHeader[19] = {};
    unsigned char SpeexHeader[80] = {};
    std::int64_t HeaderEnd = 0;
    std::int64_t Samples = 0;
    double Duration = 0;
    std::int32_t BitRate = 0;
    std::vector<std::unique_ptr<TVorbisTagFrame>> Frames;
    std::string Album, Artist, Comment, Genre, Title, Date, TrackNumber;
    std::string FileName;
    bool Exists = false;

private:
    bool ReadInfo(TByteReader& AReader);
    void ReadComments(TOggPacketReader& APackets, TByteReader& AReader);
    void ReadHeader(TByteReader& AReader, unsigned char* ADest, std::size_t ACount);
    std::int32_t Channels() const;
};
