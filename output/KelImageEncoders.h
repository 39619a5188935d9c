// PNG, JPEG and BMP encoding of 32-bit pixel rows into memory, through libpng
// and libjpeg (BMP by hand). Plain C++; no shared state, so any thread may encode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Rows of 32-bit pixels 0xAARRGGBB (the alpha byte is ignored), AStride bytes
// apart, the first row on top.
struct TRGB32Pixels {
    const std::uint8_t* Bits = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::size_t Stride = 0;
};

// Asked after each row encoded, with the rows done and the rows in all;
// false stops the encoding, which then fails (AData cleared). It must not
// throw: one that does counts as false.
using TEncodeProgress = std::function<bool(std::int32_t ADone, std::int32_t ATotal)>;

// JPEG cannot hold a side above this (libjpeg's limit). PNG and BMP sides go
// to 2^31 - 1.
inline constexpr std::int32_t kMaxJPEGImageSide = 65500;

// An 8-bit RGB PNG of any size the format takes. False (AData cleared) for an
// empty picture or when libpng reports an error.
bool EncodePNG(const TRGB32Pixels& APixels, std::string& AData, const TEncodeProgress& AProgress = {});

// A 24-bit uncompressed BMP (rows bottom up, 96 dpi). False (AData cleared)
// for an empty picture or a file past the format's 4 GiB.
bool EncodeBMP(const TRGB32Pixels& APixels, std::string& AData, const TEncodeProgress& AProgress = {});

// A baseline RGB JPEG at AQuality (1 to 100). False as for EncodePNG, and for
// a side above kMaxJPEGImageSide.
bool EncodeJPEG(const TRGB32Pixels& APixels, std::int32_t AQuality, std::string& AData,
                const TEncodeProgress& AProgress = {});
