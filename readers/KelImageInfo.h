// TImageInfo: size, colour depth, resolution, image count and aspect ratio of
// one image file, read from its headers without decoding pixels. JPEG, PNG,
// BMP, GIF, TIFF, ICO/CUR, PSD/PDD and the anymaps (PBM, PGM, PPM, PAM, PFM);
// TGA is known by name only. The extension picks the first reader; when it
// fails, the leading bytes pick a second one.
//
// Every read goes through TByteReader: a header that ends early fails its
// reader, lengths and offsets from the file are checked against its size,
// and nothing is read whole. One object per file (or per file in turn), one
// thread.
#pragma once

#include "readers/KelByteReader.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

enum TImageInfoFormat : std::int32_t {
    iifUnknow,
    iifJPG,
    iifPNG,
    iifBMP,
    iifGIF,
    iifTIFF,
    iifICO,
    iifCUR,
    iifPSD,
    iifTGA,
    iifPBM,
    iifPGM,
    iifPPM,
    iifPAM,
    iifPFM
};

// By the first bytes; iifTGA is never given. Data shorter than 10 bytes is
// iifUnknow. A missing file is iifUnknow.
TImageInfoFormat DetectImageFormat(const std::string& AFileName);
TImageInfoFormat DetectImageFormat(TByteReader& AReader);

class TImageInfo {
public:
    explicit TImageInfo(std::string_view AFileName = {});

    void Clear();
    // True when a reader recognised the file. A missing name or file (or
    // anything but a regular file) gives false and touches nothing. A file
    // that exists but cannot be opened or read raises EFileOpenError or
    // EFileReadError; AStop set from another thread raises EReadCanceled.
    // A reader that fails before it knows the image's size, or meets a width
    // or height no image can have (0, negative, past the format's field or
    // past 2^31 - 1), fails with no value shown; one that fails after its
    // sizes keeps what it read.
    bool Read(std::string_view AFileName, const std::atomic<bool>* AStop = nullptr);
    // The same steps over an open reader; AExtension (without the dot, any
    // case) chooses the first reader. FileName is not touched.
    bool ReadFrom(TByteReader& AReader, std::string_view AExtension);

    std::string FileName;
    std::int32_t ResolutionUnit = 0; // 0 none, 1 per inch, 2 per centimetre
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    double AspectRatioFactor = 0;
    std::string AspectRatioStr;
    std::int32_t ColorDepth = 0;
    std::int32_t ResolutionX = 0;
    std::int32_t ResolutionY = 0;
    std::int32_t ImageCount = 0;
    std::int32_t Quality = 0;
    TImageInfoFormat Format() const { return FFormat; }
    std::int32_t Tag = 0;

    // Directory steps after which a TIFF chain of distinct directories is
    // given up; a directory met again ends the chain before that.
    static constexpr std::int32_t kMaxTiffImages = 100000;

private:
    // A size no image can have: every value back to what Clear gives but
    // FileName and Tag, as for a file no reader knows.
    void ClearValues();
    bool ReadJPEG(TByteReader& AReader);
    bool ReadPNG(TByteReader& AReader);
    bool ReadBMP(TByteReader& AReader);
    bool ReadGIF(TByteReader& AReader);
    bool ReadTIFF(TByteReader& AReader);
    bool ReadICO(TByteReader& AReader);
    bool ReadPSD(TByteReader& AReader);
    bool ReadPNM(TByteReader& AReader);
    bool ReadByFormat(TByteReader& AReader, TImageInfoFormat AFormat);

    TImageInfoFormat FFormat = iifUnknow;
};
