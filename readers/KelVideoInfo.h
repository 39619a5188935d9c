// TVideoInfo: frame size, duration and frame rate of a video file from its
// container headers: AVI from its main header, MP4 and its relatives (MOV,
// M4V, F4V) by walking the ISO base media boxes (a fragmented file's
// duration from its movie fragments where the movie header gives none), FLV
// from the script data at its start. Matroska (MKV, WEBM) is recognised and gives nothing. The
// extension picks the first reader; when it fails, the leading bytes pick a
// second one.
//
// Every read goes through TByteReader: sizes and offsets from the file are
// checked against its size; only the search for a "moov" box behind a box of
// unknown size reads further, in pieces, testing the stop flag. One object
// per file (or per file in turn), one thread.
#pragma once

#include "readers/KelByteReader.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

enum TVideoInfoFormat : std::int32_t { vifUnknown, vifAVI, vifMP4, vifFLV, vifMKV };

// By the first 12 bytes; a missing file or shorter data is vifUnknown. A
// leading "ftyp" box of any brand is MP4.
TVideoInfoFormat DetectVideoFormat(const std::string& AFileName);
TVideoInfoFormat DetectVideoFormat(TByteReader& AReader);

// One box of an ISO base media file.
struct TChunkInfo {
    std::int64_t Start = 0;
    std::int64_t DataStart = 0; // behind the header (8 bytes, 16 with a 64-bit size)
    std::uint64_t Size = 0;
    std::string ID;
    std::int64_t EndPos = 0;
};

class TVideoInfo {
public:
    explicit TVideoInfo(std::string_view AFileName = {});

    void Clear();
    // True when a reader read the file. A missing file (or anything but a
    // regular file) gives false. A file that exists but cannot be opened or
    // read raises EFileOpenError or EFileReadError; AStop set from another
    // thread raises EReadCanceled.
    bool Read(std::string_view AFileName, const std::atomic<bool>* AStop = nullptr);
    // The same steps over an open reader; AExtension (without the dot, any
    // case) chooses the first reader.
    bool ReadFrom(TByteReader& AReader, std::string_view AExtension);

    TVideoInfoFormat Format() const { return FFormat; }
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Duration = 0; // seconds, rounded
    double DurationExact = 0;
    double FramesPerSecond = 0;
    std::int32_t Tag = 0;
    double AspectRatioFactor = 0;
    std::string AspectRatioStr;

private:
    bool ReadAVI(TByteReader& AReader);
    bool ReadMP4(TByteReader& AReader);
    bool ReadFLV(TByteReader& AReader);
    bool ReadMKV(TByteReader& AReader);
    bool ReadByFormat(TByteReader& AReader, TVideoInfoFormat AFormat);

    TVideoInfoFormat FFormat = vifUnknown;
};

// The next box header at the reader's position; the reader is left behind
// the header. False at the end of the data or for a size that cannot be a
// box (2 to 7, or 1 without room for its 64-bit size); a size of 0 (to the
// end) comes back as 0.
bool ReadChunk(TByteReader& AReader, TChunkInfo& AChunk);
