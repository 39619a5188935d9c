/*
 * Encodes 32-bit pixels into a byte string as PNG through libpng, JPEG through libjpeg, or BMP
 * written directly. For PNG and JPEG, a raw encoder writes into a malloc'd TOutBuffer that grows
 * by doubling. It catches library errors with setjmp and returns 0 or 1. TakeOutBuffer then copies
 * the bytes into the string and frees the buffer. A progress callback is asked after each row and
 * can stop any encoder; the string is then empty and the result false. Each pixel is read as a
 * native 32-bit word holding red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, with the
 * top byte ignored.
 */
#include "output/KelImageEncoders.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

// Both libraries leave an error by longjmp. The functions that call them hold
// only plain C data (no object with a destructor may be skipped), buffers come
// from malloc and are freed on every path; the C++ wrappers copy the result.

namespace {

constexpr std::uint32_t kDotsPerMeter96 = 3780; // 96 dpi

bool PixelsUsable(const TRGB32Pixels& APixels)
{
    // Stride must cover Width four-byte pixels, and rows may be longer than that.
    return APixels.Bits && APixels.Width > 0 && APixels.Height > 0 &&
           APixels.Stride >= static_cast<std::size_t>(APixels.Width) * 4;
}

// Whether to go on after ADone rows; called between the libraries' calls,
// never from inside them.
bool GoOn(const TEncodeProgress* AProgress, std::int32_t ADone, std::int32_t ATotal) noexcept
{
    // A missing or empty callback never stops the encoding.
    if (!AProgress || !*AProgress)
        return true;
    try {
        return (*AProgress)(ADone, ATotal);
    } catch (...) {
        return false;
    }
}

void ToRGBRow(const TRGB32Pixels* APixels, std::int32_t AY, unsigned char* ARow)
{
    const std::uint8_t* source = APixels->Bits + static_cast<std::size_t>(AY) * APixels->Stride;
    for (std::int32_t x = 0; x < APixels->Width; ++x) {
        std::uint32_t pixel;
        // memcpy reads the word in native byte order without needing the source to be aligned.
        std::memcpy(&pixel, source + static_cast<std::size_t>(x) * 4, 4);
        ARow[0] = static_cast<unsigned char>(pixel >> 16);
        ARow[1] = static_cast<unsigned char>(pixel >> 8);
        ARow[2] = static_cast<unsigned char>(pixel);
        ARow += 3;
    }
}

// --- PNG -------------------------------------------------------------------------

struct TOutBuffer {
    unsigned char* Data;
    std::size_t Size;
    std::size_t Capacity;
};

bool GrowOutBuffer(TOutBuffer* AOut)
{
    // The buffer starts at 64 KiB and doubles each time. A doubling that wraps below the old
    // capacity fails instead.
    const std::size_t capacity = AOut->Capacity ? AOut->Capacity * 2 : 65536;
    if (capacity < AOut->Capacity)
        return false;
    void* grown = std::realloc(AOut->Data, capacity);
    if (!grown)
        return false;
    AOut->Data = static_cast<unsigned char*>(grown);
    AOut->Capacity = capacity;
    return true;
}

void PNGError(png_structp APng, png_const_charp /*AMessage*/)
{
    png_longjmp(APng, 1);
}

void PNGWarning(png_structp /*APng*/, png_const_charp /*AMessage*/) {}

void PNGWrite(png_structp APng, png_bytep AData, std::size_t ALength)
{
    auto* out = static_cast<TOutBuffer*>(png_get_io_ptr(APng));
    // The buffer grows as often as ALength requires. A failed growth calls png_error, which
    // longjmps out to the setjmp in EncodePNGRaw.
    while (ALength > out->Capacity - out->Size)
        if (!GrowOutBuffer(out))
            png_error(APng, "OUT OF MEMORY");
    std::memcpy(out->Data + out->Size, AData, ALength);
    out->Size += ALength;
}

void PNGFlush(png_structp /*APng*/) {}

// 0 on success; AOut then holds the file (freed by the caller either way).
int EncodePNGRaw(const TRGB32Pixels* APixels, TOutBuffer* AOut, const TEncodeProgress* AProgress)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
    if (!png)
        return 1;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return 1;
    }
    // volatile keeps row's value reliable after a longjmp back to the setjmp below, where it is
    // freed. Freeing null does nothing, so an early error is fine.
    unsigned char* volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(row);
        png_destroy_write_struct(&png, &info);
        return 1;
    }
    png_set_write_fn(png, AOut, PNGWrite, PNGFlush);
    // libpng refuses sides above 1,000,000 by default; the format takes 2^31 - 1.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, static_cast<png_uint_32>(APixels->Width), static_cast<png_uint_32>(APixels->Height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, kDotsPerMeter96, kDotsPerMeter96, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    row = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(APixels->Width) * 3));
    if (!row)
        png_error(png, "OUT OF MEMORY");
    for (std::int32_t y = 0; y < APixels->Height; ++y) {
        ToRGBRow(APixels, y, row);
        png_write_row(png, row);
        // The progress count is the rows written so far: y + 1 of Height.
        if (!GoOn(AProgress, y + 1, APixels->Height))
            png_error(png, "STOPPED");
    }
    png_write_end(png, info);
    std::free(row);
    png_destroy_write_struct(&png, &info);
    return 0;
}

// --- JPEG ------------------------------------------------------------------------

struct TJPEGError {
    // Manager comes first, so the jpeg_error_mgr pointer libjpeg holds can be cast back to
    // TJPEGError in JPEGErrorExit.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// libjpeg's own handler ends the process.
void JPEGErrorExit(j_common_ptr AInfo)
{
    std::longjmp(reinterpret_cast<TJPEGError*>(AInfo->err)->Jump, 1);
}

void JPEGOutputMessage(j_common_ptr /*AInfo*/) {}

// The encoded bytes go to a TOutBuffer that grows by doubling; libjpeg
// always writes through the window [Data + Size, Data + Capacity).
struct TJPEGDestination {
    // Manager comes first, so info.dest can be cast back to TJPEGDestination in the callbacks.
    jpeg_destination_mgr Manager;
    TOutBuffer* Out;
};

void JPEGInitDestination(j_compress_ptr AInfo)
{
    auto* destination = reinterpret_cast<TJPEGDestination*>(AInfo->dest);
    TOutBuffer* out = destination->Out;
    // The buffer grows here only when no space is left, as on the first call with an empty buffer.
    if (out->Capacity == out->Size && !GrowOutBuffer(out))
        ERREXIT1(AInfo, JERR_OUT_OF_MEMORY, 0);
    destination->Manager.next_output_byte = out->Data + out->Size;
    destination->Manager.free_in_buffer = out->Capacity - out->Size;
}

// Called when the window is full: all of it was written.
boolean JPEGEmptyOutputBuffer(j_compress_ptr AInfo)
{
    auto* destination = reinterpret_cast<TJPEGDestination*>(AInfo->dest);
    TOutBuffer* out = destination->Out;
    // The whole window counts as written, so Size becomes Capacity before the buffer doubles.
    out->Size = out->Capacity;
    if (!GrowOutBuffer(out))
        ERREXIT1(AInfo, JERR_OUT_OF_MEMORY, 0);
    destination->Manager.next_output_byte = out->Data + out->Size;
    destination->Manager.free_in_buffer = out->Capacity - out->Size;
    return TRUE;
}

void JPEGTermDestination(j_compress_ptr AInfo)
{
    auto* destination = reinterpret_cast<TJPEGDestination*>(AInfo->dest);
    // The final size is the capacity minus the space libjpeg left unused in the window.
    destination->Out->Size = destination->Out->Capacity - destination->Manager.free_in_buffer;
}

// 0 on success; AOut then holds the file (freed by the caller either way).
int EncodeJPEGRaw(const TRGB32Pixels* APixels, int AQuality, TOutBuffer* AOut, const TEncodeProgress* AProgress)
{
    jpeg_compress_struct info;
    TJPEGError error;
    TJPEGDestination destination;
    unsigned char* volatile row = nullptr;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JPEGErrorExit;
    error.Manager.output_message = JPEGOutputMessage;
    // Both library errors and a stop from the progress callback return here; the compressor is
    // destroyed and the row freed before reporting 1.
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&info);
        std::free(row);
        return 1;
    }
    jpeg_create_compress(&info);
    destination.Manager.init_destination = JPEGInitDestination;
    destination.Manager.empty_output_buffer = JPEGEmptyOutputBuffer;
    destination.Manager.term_destination = JPEGTermDestination;
    destination.Out = AOut;
    info.dest = &destination.Manager;
    info.image_width = static_cast<JDIMENSION>(APixels->Width);
    info.image_height = static_cast<JDIMENSION>(APixels->Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE limits the quantization tables to baseline JPEG values.
    jpeg_set_quality(&info, AQuality, TRUE);
    info.density_unit = 1; // dots per inch
    info.X_density = 96;
    info.Y_density = 96;
    jpeg_start_compress(&info, TRUE);
    row = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(APixels->Width) * 3));
    if (!row)
        ERREXIT1(&info, JERR_OUT_OF_MEMORY, 0);
    while (info.next_scanline < info.image_height) {
        ToRGBRow(APixels, static_cast<std::int32_t>(info.next_scanline), row);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
        // next_scanline has already moved past the row just written, so it equals the number of
        // rows done.
        if (!GoOn(AProgress, static_cast<std::int32_t>(info.next_scanline), APixels->Height))
            std::longjmp(error.Jump, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(row);
    return 0;
}

// Copies a finished buffer into AData; frees it in every case.
bool TakeOutBuffer(bool AOk, TOutBuffer& AOut, std::string& AData)
{
    // If the copy throws, the buffer is freed before the exception passes on.
    try {
        if (AOk)
            AData.assign(reinterpret_cast<const char*>(AOut.Data), AOut.Size);
    } catch (...) {
        std::free(AOut.Data);
        throw;
    }
    std::free(AOut.Data);
    return AOk;
}

} // namespace

bool EncodePNG(const TRGB32Pixels& APixels, std::string& AData, const TEncodeProgress& AProgress)
{
    AData.clear();
    if (!PixelsUsable(APixels))
        return false;
    TOutBuffer out{nullptr, 0, 0};
    // The raw result always goes through TakeOutBuffer, so the buffer is freed on failure too.
    return TakeOutBuffer(EncodePNGRaw(&APixels, &out, &AProgress) == 0, out, AData);
}

bool EncodeBMP(const TRGB32Pixels& APixels, std::string& AData, const TEncodeProgress& AProgress)
{
    AData.clear();
    if (!PixelsUsable(APixels))
        return false;
    constexpr std::uint64_t kHeaderSize = 14 + 40;
    // Each 24-bit row is padded to a multiple of four bytes; width 5 gives 15 bytes, rounded up to
    // 16.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(APixels.Width) * 3 + 3) / 4 * 4;
    const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(APixels.Height);
    // The file size field is 32 bits wide, so larger images are refused before anything is
    // allocated.
    if (kHeaderSize + imageBytes > UINT32_MAX)
        return false;
    AData.resize(static_cast<std::size_t>(kHeaderSize + imageBytes));
    auto* out = reinterpret_cast<unsigned char*>(AData.data());
    const auto put = [&out](std::uint32_t AValue, int ABytes) {
        for (int i = 0; i < ABytes; ++i)
            *out++ = static_cast<unsigned char>(AValue >> (8 * i));
    };
    *out++ = 'B';
    *out++ = 'M';
    put(static_cast<std::uint32_t>(kHeaderSize + imageBytes), 4);
    put(0, 4);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header, at offset
    // 54.
    put(kHeaderSize, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(APixels.Width), 4);
    put(static_cast<std::uint32_t>(APixels.Height), 4); // positive: bottom up
    put(1, 2);
    put(24, 2);
    put(0, 4); // no compression
    put(static_cast<std::uint32_t>(imageBytes), 4);
    put(kDotsPerMeter96, 4);
    put(kDotsPerMeter96, 4);
    put(0, 4);
    put(0, 4);
    // Rows are written bottom up, as the positive height declares. Progress counts the rows done,
    // Height - y.
    for (std::int32_t y = APixels.Height - 1; y >= 0; --y) {
        const std::uint8_t* source = APixels.Bits + static_cast<std::size_t>(y) * APixels.Stride;
        unsigned char* row = out;
        for (std::int32_t x = 0; x < APixels.Width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, source + static_cast<std::size_t>(x) * 4, 4);
            *out++ = static_cast<unsigned char>(pixel); // blue, green, red
            *out++ = static_cast<unsigned char>(pixel >> 8);
            *out++ = static_cast<unsigned char>(pixel >> 16);
        }
        // Zero bytes fill the row up to its padded length.
        while (static_cast<std::uint64_t>(out - row) < rowBytes)
            *out++ = 0;
        if (!GoOn(&AProgress, APixels.Height - y, APixels.Height)) {
            // Swapping with an empty string releases the memory, not just the contents.
            std::string().swap(AData);
            return false;
        }
    }
    return true;
}

bool EncodeJPEG(const TRGB32Pixels& APixels, std::int32_t AQuality, std::string& AData,
                const TEncodeProgress& AProgress)
{
    AData.clear();
    // Sides above kMaxJPEGImageSide are refused before libjpeg is called.
    if (!PixelsUsable(APixels) || APixels.Width > kMaxJPEGImageSide || APixels.Height > kMaxJPEGImageSide)
        return false;
    // Quality is clamped to 1 to 100: 0 gives 1, and 150 gives 100.
    const int quality = AQuality < 1 ? 1 : (AQuality > 100 ? 100 : AQuality);
    TOutBuffer out{nullptr, 0, 0};
    return TakeOutBuffer(EncodeJPEGRaw(&APixels, quality, &out, &AProgress) == 0, out, AData);
}
