// KelAudioInfo: the audio properties of one file. TAudioInfo picks a format
// reader by the file's extension, else by its first twelve bytes, and copies
// what that reader found into one uniform set of results. A file no reader
// recognises still gets artist and title from its name.
// One object per file (or several files in turn), one thread.
#pragma once

#include "readers/KelAudioInfoConsts.h"
#include "foundation/KelBasicFormat.h"

#include <atomic>
#include <cstdint>
#include <string>

enum TAudioInfoFormat : std::int32_t {
    aifUnknow,
    aifMP3,
    aifFLAC,
    aifOGG,
    aifOPUS,
    aifSPX,
    aifWMA,
    aifWAV,
    aifAPE,
    aifWV
};

// The format by the first 12 bytes (for an ID3v2 tag, by the 4 bytes behind
// it); aifUnknow for a shorter file. A missing or unreadable file raises
// (EFileOpenError / EFileReadError).
TAudioInfoFormat DetectAudioFormat(const std::string& AFileName, const std::atomic<bool>* AStop = nullptr);


class TAudioInfo {
public:
    // AStop, when given, ends long scans of the format readers soon after
    // it is set (EReadCanceled leaves Read).
    explicit TAudioInfo(const std::string& AFileName = {}, const std::atomic<bool>* AStop = nullptr);

    // True when a format reader recognised and read the file. A missing file
    // or a read error raises; the name texts may then already be set.
    bool Read(const std::string& AFileName);
    void Clear();
    // Artist and title from "artist - title" in the file name; always false.
    bool ReadFromFileName(const std::string& AFileName);
    // The first run of digits in Track.
    std::string TrackNumber() const;

    std::string FileName;
    TAudioInfoFormat Format = aifUnknow;
    std::string Artist;
    bool RemoveLineBreaks = false;
    std::string Title;
    std::string Album;
    std::string Year;
    std::string Genre;
    std::string Track;
    std::string DiscNumber;
    std::string Comment;
    std::int32_t Duration = 0;
    double DurationExact = 0;
    std::int32_t BitRate = 0;
    TAudioInfoChannels Channels = aicUnknown;
    std::string Codec = "Unknown";
    std::int32_t SampleRate = 0;
    std::int32_t Tag = 0;

private:
    bool ReadMP3(const std::string& AFileName);
    bool ReadWMA(const std::string& AFileName);
    bool ReadWAV(const std::string& AFileName);
    bool ReadFLAC(const std::string& AFileName);
    bool ReadOgg(const std::string& AFileName);
    bool ReadWavPack(const std::string& AFileName);
    bool ReadMonkeys(const std::string& AFileName);
    bool ReadBranch(TAudioInfoFormat AFormat, const std::string& AFileName);
    template <typename TTag>
    void TakeApeTagTexts(const TTag& ATag, const std::string& AFileName);
    template <typename TTag>
    void TakeCommentTexts(const TTag& ATag, const std::string& AFileName);
    void SetDuration(double ASeconds);
    void CleanTexts();

    const std::atomic<bool>* FStop = nullptr;
};
