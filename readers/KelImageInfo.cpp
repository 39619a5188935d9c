#include "readers/KelImageInfo.h"

#include "readers/KelReaderChoice.h"
#include "readers/KelReaderNumbers.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicFormat.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelUnicode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

const unsigned char kPNGSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// A PNG's colour type and bit depth as bits per pixel.
std::int32_t PNGDepth(std::uint8_t ADepth, std::uint8_t AColorType)
{
    switch (AColorType) {
    case 2: return ADepth * 3;
    case 4: return ADepth * 2;
    case 6: return ADepth * 4;
    default: return ADepth;
    }
}

// The fields of a PNG's IHDR chunk.
struct TPNGHeader {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t Depth = 0;
    std::uint8_t ColorType = 0;
};

// Reads the IHDR chunk that follows the signature the reader has just
// passed. Apple's iPhone-optimised files put a CgBI chunk first, so one
// leading CgBI chunk is stepped over; any other first chunk means the
// bytes are no header we know, and nothing is read from them.
bool ReadPNGHeader(TByteReader& AReader, TPNGHeader& AHeader)
{
    for (int chunk = 0; chunk < 2; ++chunk) {
        unsigned char head[8];
        AReader.Read(head, sizeof head);
        const std::uint32_t length = LoadU32BE(head);
        if (std::memcmp(head + 4, "IHDR", 4) == 0) {
            unsigned char data[13];
            if (length < sizeof data)
                return false;
            AReader.Read(data, sizeof data);
            AHeader.Width = LoadU32BE(data);
            AHeader.Height = LoadU32BE(data + 4);
            AHeader.Depth = data[8];
            AHeader.ColorType = data[9];
            return true;
        }
        if (chunk > 0 || std::memcmp(head + 4, "CgBI", 4) != 0)
            return false;
        AReader.Skip(std::uint64_t(length) + 4); // data and CRC
    }
    return false;
}

// The numbers of a TIFF file in its own byte order.
struct TTiff {
    TByteReader& R;
    bool BigEndian;
    std::uint16_t U16() { return BigEndian ? R.U16BE() : R.U16LE(); }
    std::uint32_t U32() { return BigEndian ? R.U32BE() : R.U32LE(); }
    std::uint16_t U16Of(const unsigned char* AData) const { return BigEndian ? LoadU16BE(AData) : LoadU16LE(AData); }
    std::uint32_t U32Of(const unsigned char* AData) const { return BigEndian ? LoadU32BE(AData) : LoadU32LE(AData); }
};

// The directory offsets of one TIFF chain, so that each directory counts
// once. Open addressing in one array that doubles at half full: a chain of
// 100,000 directories costs a few arrays, not a node (and a page fault) each.
class TOffsetSet {
public:
    // False when AOffset is in the set already.
    bool Insert(std::uint32_t AOffset)
    {
        if (2 * (FCount + 1) > FSlots.size())
            Grow();
        const std::uint64_t key = std::uint64_t(AOffset) + 1; // 0 marks a free slot
        for (std::size_t i = Home(key);; i = (i + 1) & (FSlots.size() - 1)) {
            if (FSlots[i] == key)
                return false;
            if (FSlots[i] == 0) {
                FSlots[i] = key;
                ++FCount;
                return true;
            }
        }
    }

private:
    std::size_t Home(std::uint64_t AKey) const
    {
        // Fibonacci hashing: offsets that share low bits still spread.
        return std::size_t((AKey * 0x9E3779B97F4A7C15u) >> (64 - FBits));
    }
    void Grow()
    {
        std::vector<std::uint64_t> old(std::size_t(1) << ++FBits, 0);
        old.swap(FSlots);
        FCount = 0;
        for (const std::uint64_t key : old)
            if (key != 0)
                Insert(std::uint32_t(key - 1));
    }

    std::vector<std::uint64_t> FSlots;
    std::size_t FCount = 0;
    int FBits = 3;
};

std::uint32_t TiffTypeSize(std::uint16_t AType)
{
    switch (AType) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// A width or height that the fields hold and an image can have.
bool IsPossibleSide(std::int64_t ASide)
{
    return ASide >= 1 && ASide <= INT32_MAX;
}

// A number token of an anymap header.
bool IsWholeNumber(const std::string& AToken, std::int32_t& AValue)
{
    return !AToken.empty() && TryStrToInt32(AToken, AValue);
}

// Digits with an optional sign: a number, whether or not 32 bits hold it.
bool IsDigitsToken(const std::string& AToken)
{
    const std::size_t first = !AToken.empty() && (AToken[0] == '-' || AToken[0] == '+') ? 1 : 0;
    return AToken.size() > first &&
           std::all_of(AToken.begin() + std::ptrdiff_t(first), AToken.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

TImageInfoFormat DetectImageFormat(TByteReader& AReader)
{
    if (AReader.Size() < 10)
        return iifUnknow;
    unsigned char b[8];
    AReader.Seek(0);
    AReader.Read(b, sizeof b);
    switch (b[0]) {
    case 0x00:
        if (b[1] == 0 && b[3] == 0 && b[2] == 1)
            return iifICO;
        if (b[1] == 0 && b[3] == 0 && b[2] == 2)
            return iifCUR;
        return iifUnknow;
    case '8': return std::memcmp(b, "8BPS", 4) == 0 ? iifPSD : iifUnknow;
    case 'B': return b[1] == 'M' ? iifBMP : iifUnknow;
    case 'G':
        return std::memcmp(b, "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a' ? iifGIF : iifUnknow;
    case 'I': return b[1] == 'I' && b[2] == 0x2A && b[3] == 0 ? iifTIFF : iifUnknow;
    case 'M': return b[1] == 'M' && b[2] == 0 && b[3] == 0x2A ? iifTIFF : iifUnknow;
    case 'P':
        switch (b[1]) {
        case '1': case '4': return iifPBM;
        case '2': case '5': return iifPGM;
        case '3': case '6': return iifPPM;
        case '7': return iifPAM;
        case 'F': case 'f': return iifPFM;
        default: return iifUnknow;
        }
    case 0x89: return std::memcmp(b, kPNGSignature, 8) == 0 ? iifPNG : iifUnknow;
    case 0xFF: return b[1] == 0xD8 ? iifJPG : iifUnknow;
    default: return iifUnknow;
    }
}

TImageInfoFormat DetectImageFormat(const std::string& AFileName)
{
    return DetectFormatOfFile(AFileName, iifUnknow, &DetectImageFormat);
}

TImageInfo::TImageInfo(std::string_view AFileName)
{
    if (!AFileName.empty())
        Read(AFileName);
}

void TImageInfo::Clear()
{
    FileName.clear();
    ClearValues();
}

void TImageInfo::ClearValues()
{
    ResolutionUnit = 0;
    Width = 0;
    Height = 0;
    AspectRatioFactor = 0;
    AspectRatioStr.clear();
    ColorDepth = 0;
    FFormat = iifUnknow;
    ResolutionX = 0;
    ResolutionY = 0;
    ImageCount = 0;
    Quality = 0;
}

bool TImageInfo::Read(std::string_view AFileName, const std::atomic<bool>* AStop)
{
    Clear();
    if (AFileName.empty())
        return false;
    TByteReader reader;
    if (!reader.OpenFile(std::string(AFileName), AStop))
        return false;
    FileName = std::string(AFileName);
    return ReadFrom(reader, ExtractFileExtNoDot(AFileName));
}

bool TImageInfo::ReadByFormat(TByteReader& AReader, TImageInfoFormat AFormat)
{
    bool result = false;
    // A header cut short fails its reader; other read errors go on up.
    try {
        AReader.Seek(0);
        switch (AFormat) {
        case iifJPG: result = ReadJPEG(AReader); break;
        case iifPNG: result = ReadPNG(AReader); break;
        case iifBMP: result = ReadBMP(AReader); break;
        case iifGIF: result = ReadGIF(AReader); break;
        case iifTIFF: result = ReadTIFF(AReader); break;
        case iifICO: case iifCUR: result = ReadICO(AReader); break;
        case iifPSD: result = ReadPSD(AReader); break;
        case iifPBM: case iifPGM: case iifPPM: case iifPAM: case iifPFM: result = ReadPNM(AReader); break;
        default: break; // TGA has no reader
        }
    } catch (const EReadPastEnd&) {
    }
    // What a reader met before it failed without the image's size (a JPEG's
    // JFIF density ahead of a frame header never reached) describes no image
    // the file holds: nothing is shown. One that failed after the size keeps
    // what it read.
    if (!result && (Width < 1 || Height < 1))
        ClearValues();
    return result;
}

bool TImageInfo::ReadFrom(TByteReader& AReader, std::string_view AExtension)
{
    static const TFormatOfExtension<TImageInfoFormat> kByExtension[] = {
        {"TIFF", iifTIFF}, {"TIF", iifTIFF}, {"PSD", iifPSD}, {"PPM", iifPPM}, {"PNM", iifPPM},
        {"PNG", iifPNG},   {"PGM", iifPGM},  {"PFM", iifPFM}, {"PDD", iifPSD}, {"PBM", iifPBM},
        {"PAM", iifPAM},   {"JPG", iifJPG},  {"JPEG", iifJPG}, {"JPE", iifJPG}, {"JFIF", iifJPG},
        {"ICO", iifICO},   {"GIF", iifGIF},  {"DIP", iifBMP}, {"CUR", iifCUR}, {"BMP", iifBMP},
        {"TGA", iifTGA},
    };
    const bool result = ReadByExtensionOrContent(
        AExtension, kByExtension, iifUnknow, [&](TImageInfoFormat AFormat) { return ReadByFormat(AReader, AFormat); },
        [&] { return DetectImageFormat(AReader); });
    SetAspectRatio(Width, Height, AspectRatioFactor, AspectRatioStr);
    return result;
}

namespace {

// Whether the APP0 segment whose length field stands at the position is
// named "JFIF"; the position does not move.
bool IsJFIFSegment(TByteReader& AReader)
{
    char id[5];
    return AReader.PeekAt(AReader.Pos() + 2, id, sizeof id) && std::memcmp(id, "JFIF", 5) == 0;
}

// Moves past the next marker from the position on and gives its code, as
// libjpeg's marker search does: bytes that belong to no segment are passed
// over up to a 0xFF (some writers leave a few after a segment), fill bytes
// 0xFF before a code too, and 0xFF 0x00 is no marker. False when no 0xFF
// stands before ALimit - 1 or the file ends in fill bytes. It looks through
// what the reader holds before it asks for more, so that a file of many tiny
// segments is read once, not a window per segment.
bool NextJPEGMarker(TByteReader& AReader, std::int64_t ALimit, std::uint8_t& AMarker)
{
    std::uint64_t pos = AReader.Pos();
    for (;;) {
        if (std::int64_t(pos) + 1 >= ALimit)
            return false;
        const std::int64_t beforeLimit = ALimit - 1 - std::int64_t(pos);
        std::string_view held = AReader.HeldFrom(pos);
        const auto stray = std::size_t(std::min<std::int64_t>(std::int64_t(held.size()), beforeLimit));
        if (stray == 0)
            return false; // the file shrank since it was opened
        // Between segments the marker mostly comes at once.
        const auto* ff = held[0] == char(0xFF) ? held.data()
                                               : static_cast<const char*>(std::memchr(held.data(), 0xFF, stray));
        if (!ff) {
            pos += stray;
            continue;
        }
        // Fill bytes up to the code, from the same view while it lasts.
        std::size_t at = std::size_t(ff - held.data()) + 1;
        for (;;) {
            while (at < held.size() && held[at] == char(0xFF))
                ++at;
            if (at < held.size())
                break;
            pos += at;
            held = AReader.HeldFrom(pos);
            at = 0;
            if (held.empty())
                return false;
        }
        const auto code = static_cast<std::uint8_t>(held[at]);
        pos += at + 1;
        if (code != 0) {
            AReader.Seek(pos);
            AMarker = code;
            return true;
        }
    }
}

} // namespace

bool TImageInfo::ReadJPEG(TByteReader& AReader)
{
    const std::int64_t limit = std::int64_t(AReader.Size()) - 8;
    if (limit <= 0)
        return false;
    if (AReader.U8() != 0xFF || AReader.U8() != 0xD8)
        return false;
    std::uint8_t m = 0;
    while (NextJPEGMarker(AReader, limit, m)) {
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            // TEM and RST0-7 stand alone: no length, no bytes of their own.
        } else if (m >= 0xD8 && m <= 0xDA) {
            // A second SOI, EOI or a scan before any frame header we read:
            // libjpeg refuses them too, and the search must not go on into
            // entropy-coded data (nor into the frames of arithmetic coding).
            return false;
        } else if (m >= 0xC0 && m <= 0xC3) {
            AReader.Skip(3);
            Height = AReader.U16BE();
            Width = AReader.U16BE();
            // libjpeg refuses a frame without lines or columns ("empty image").
            if (Width == 0 || Height == 0) {
                ClearValues();
                return false;
            }
            ColorDepth = AReader.U8() * 8;
            FFormat = iifJPG;
            ImageCount = 1;
            // Bytes per pixel against a typical 1/1.7.
            const double pixels = double(Width) * double(Height);
            Quality = RoundToInt32(double(AReader.Size()) / (pixels / 1.7) * 100);
            return true;
        } else if (m == 0xE0 && IsJFIFSegment(AReader)) {
            // Density is JFIF's alone: JFXX thumbnails, AVI1 frame headers and
            // other APP0 segments hold other data at those bytes.
            const std::uint16_t length = AReader.U16BE();
            if (length < 14)
                return false;
            AReader.Skip(7);
            const std::uint8_t units = AReader.U8();
            ResolutionUnit = units == 1 || units == 2 ? units : 0;
            ResolutionX = AReader.U16BE();
            ResolutionY = AReader.U16BE();
            AReader.Skip(length - 14u);
        } else {
            // Lengths below 2 would not move on: a damaged file.
            const std::uint16_t length = AReader.U16BE();
            if (length < 2)
                return false;
            AReader.Skip(length - 2u);
        }
    }
    return false;
}

bool TImageInfo::ReadPNG(TByteReader& AReader)
{
    unsigned char signature[8];
    AReader.Read(signature, sizeof signature);
    TPNGHeader header;
    if (std::memcmp(signature, kPNGSignature, 8) != 0 || !ReadPNGHeader(AReader, header))
        return false;
    // PNG sides run from 1 to 2^31 - 1.
    if (!IsPossibleSide(header.Width) || !IsPossibleSide(header.Height)) {
        ClearValues();
        return false;
    }
    Width = static_cast<std::int32_t>(header.Width);
    Height = static_cast<std::int32_t>(header.Height);
    ColorDepth = PNGDepth(header.Depth, header.ColorType);
    ImageCount = 1;
    FFormat = iifPNG;
    return true;
}

bool TImageInfo::ReadBMP(TByteReader& AReader)
{
    // The file header, then the bitmap header, whose first field is its size.
    unsigned char h[30];
    AReader.Read(h, 18);
    if (h[0] != 'B' || h[1] != 'M')
        return false;
    const std::uint32_t headerSize = LoadU32LE(h + 14);
    if (headerSize == 12) {
        // OS/2 1.x: 16-bit width, height, planes and bits per pixel.
        AReader.Read(h + 18, 8);
        Width = LoadU16LE(h + 18);
        Height = LoadU16LE(h + 20);
        if (Width == 0 || Height == 0) {
            ClearValues();
            return false;
        }
        ColorDepth = LoadU16LE(h + 24);
    } else if (headerSize == 16 || headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
               headerSize == 108 || headerSize == 124) {
        // OS/2 2.x and the Windows headers: 32-bit width and height, then
        // 16-bit planes and bits per pixel; the whole header must be there.
        if (AReader.Remaining() < headerSize - 4)
            return false;
        AReader.Read(h + 18, 12);
        const std::int32_t width = static_cast<std::int32_t>(LoadU32LE(h + 18));
        const std::int32_t height = static_cast<std::int32_t>(LoadU32LE(h + 22));
        // A negative height is stored top-down; the most negative one has no
        // positive twin that the field holds.
        if (width < 1 || height == 0 || height == INT32_MIN) {
            ClearValues();
            return false;
        }
        Width = width;
        Height = std::abs(height);
        ColorDepth = LoadU16LE(h + 28);
    } else {
        // Fields of an unknown layout would be read from the wrong places.
        return false;
    }
    FFormat = iifBMP;
    ImageCount = 1;
    Quality = 100;
    return true;
}

bool TImageInfo::ReadGIF(TByteReader& AReader)
{
    unsigned char h[13];
    AReader.Read(h, sizeof h);
    if (std::memcmp(h, "GIF89a", 6) != 0 && std::memcmp(h, "GIF87a", 6) != 0)
        return false;
    const std::uint8_t flags = h[10];
    Width = LoadU16LE(h + 6);
    Height = LoadU16LE(h + 8);
    // A logical screen with a side of 0 leaves the size to the first image,
    // as identify and PIL take it.
    const bool sizeFromImage = Width == 0 || Height == 0;
    ColorDepth = (flags & 7) + 1;
    Quality = 100;
    // Count the image descriptors by walking the blocks; the walk ends at the
    // trailer, at an unknown block or where the file ends.
    std::int32_t count = 0;
    try {
        const auto skipSubBlocks = [&AReader] {
            for (std::uint8_t size = AReader.U8(); size != 0; size = AReader.U8())
                AReader.Skip(size);
        };
        if (flags & 0x80)
            AReader.Skip(3u << ((flags & 7) + 1));
        for (;;) {
            AReader.CheckStop();
            const std::uint8_t block = AReader.U8();
            if (block == 0x2C) {
                unsigned char d[9];
                AReader.Read(d, sizeof d);
                if (count == 0 && sizeFromImage) {
                    Width = LoadU16LE(d + 4);
                    Height = LoadU16LE(d + 6);
                }
                ++count;
                if (d[8] & 0x80)
                    AReader.Skip(3u << ((d[8] & 7) + 1));
                AReader.Skip(1); // LZW code size
                skipSubBlocks();
            } else if (block == 0x21) {
                AReader.Skip(1);
                skipSubBlocks();
            } else {
                break;
            }
        }
    } catch (const EReadPastEnd&) {
    }
    if (Width == 0 || Height == 0) {
        ClearValues();
        return false;
    }
    ImageCount = count;
    FFormat = iifGIF;
    return true;
}

bool TImageInfo::ReadTIFF(TByteReader& AReader)
{
    Width = Height = ColorDepth = ResolutionX = ResolutionY = ResolutionUnit = 0;
    unsigned char h[8];
    AReader.Read(h, sizeof h);
    bool bigEndian;
    if (h[0] == 'I' && h[1] == 'I' && LoadU16LE(h + 2) == 42)
        bigEndian = false;
    else if (h[0] == 'M' && h[1] == 'M' && LoadU16BE(h + 2) == 42)
        bigEndian = true;
    else
        return false;
    TTiff t{AReader, bigEndian};
    bool unitTag = false;
    // Without BitsPerSample each sample has 1 bit, the format's default
    // (bilevel scans and fax pages leave the tag out).
    bool bitsTag = false;
    std::int32_t samplesPerPixel = 1;
    const std::uint32_t first = t.U32Of(h + 4);
    AReader.Seek(first);
    const std::uint16_t count = t.U16();
    for (std::uint16_t i = 0; i < count; ++i) {
        unsigned char e[12];
        AReader.Read(e, sizeof e);
        const std::uint16_t tag = t.U16Of(e);
        const std::uint16_t type = t.U16Of(e + 2);
        const std::uint32_t n = t.U32Of(e + 4);
        const auto value = [&]() -> std::int32_t {
            switch (type) {
            case 3: return t.U16Of(e + 8);
            case 4: return static_cast<std::int32_t>(t.U32Of(e + 8));
            case 5: {
                const std::uint64_t back = AReader.Pos();
                AReader.Seek(t.U32Of(e + 8));
                const std::uint32_t num = t.U32();
                const std::uint32_t den = t.U32();
                AReader.Seek(back);
                return den == 0 ? 0 : RoundToInt32(double(num) / double(den));
            }
            default: return 0;
            }
        };
        switch (tag) {
        case 256:
        case 257: {
            // SHORT or LONG; 0, past 2^31 - 1 or another type is no size.
            const std::uint32_t side = type == 3 ? t.U16Of(e + 8) : type == 4 ? t.U32Of(e + 8) : 0;
            if (!IsPossibleSide(side)) {
                ClearValues();
                return false;
            }
            (tag == 256 ? Width : Height) = static_cast<std::int32_t>(side);
            break;
        }
        case 258:
            bitsTag = true;
            if (n == 1) {
                ColorDepth = value();
            } else {
                // Each sample at its type's own size; data beyond the file fails.
                const std::uint32_t size = TiffTypeSize(type);
                const std::uint64_t bytes = std::uint64_t(n) * size;
                if (bytes > AReader.Size())
                    return false;
                const std::uint64_t back = AReader.Pos();
                // Millions of samples would overflow a 32-bit sum: saturate.
                std::int64_t sum = 0;
                if (bytes <= 4)
                    AReader.Seek(back - 4);
                else
                    AReader.Seek(t.U32Of(e + 8));
                for (std::uint32_t k = 0; size != 0 && k < n; ++k) {
                    std::uint32_t sample = 0;
                    switch (size) {
                    case 1: sample = AReader.U8(); break;
                    case 2: sample = t.U16(); break;
                    case 4: sample = t.U32(); break;
                    default: sample = t.U32(), AReader.Skip(4); break;
                    }
                    sum += sample & 0xFF;
                }
                AReader.Seek(back);
                ColorDepth = static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
            }
            break;
        case 277:
            if (const std::int32_t samples = value(); samples >= 1)
                samplesPerPixel = samples;
            break;
        case 282: ResolutionX = value(); break;
        case 283: ResolutionY = value(); break;
        case 296: {
            unitTag = true;
            const std::int32_t unit = value();
            ResolutionUnit = unit == 2 ? 1 : unit == 3 ? 2 : 0;
            break;
        }
        default: break;
        }
    }
    if (!bitsTag)
        ColorDepth = samplesPerPixel;
    // A resolution without a ResolutionUnit tag is per inch, the format's
    // default.
    if (!unitTag && (ResolutionX != 0 || ResolutionY != 0))
        ResolutionUnit = 1;
    // A directory without its width or height tag.
    if (Width == 0 || Height == 0) {
        ClearValues();
        return false;
    }
    std::uint32_t next = t.U32();
    ImageCount = 1;
    // Each directory counts once: a chain that comes back to one already
    // counted ends there, as PIL and libtiff end it.
    TOffsetSet seen;
    seen.Insert(first);
    while (next != 0 && seen.Insert(next)) {
        AReader.CheckStop();
        AReader.Seek(next);
        const std::uint16_t entries = t.U16();
        AReader.Skip(std::uint64_t(entries) * 12);
        next = t.U32();
        if (++ImageCount > kMaxTiffImages)
            return false;
    }
    FFormat = iifTIFF;
    return true;
}

bool TImageInfo::ReadICO(TByteReader& AReader)
{
    const TImageInfoFormat kind = DetectImageFormat(AReader);
    if (kind != iifICO && kind != iifCUR)
        return false;
    // Our own walk of the directory; any fault in it fails the reader.
    try {
        AReader.Seek(4);
        const std::uint16_t count = AReader.U16LE();
        if (count == 0 || 6 + std::uint64_t(count) * 16 > AReader.Size())
            return false;
        std::int32_t bestWidth = -1;
        std::int32_t bestHeight = 0;
        std::uint32_t bestOffset = 0;
        for (std::uint16_t i = 0; i < count; ++i) {
            unsigned char d[16];
            AReader.Read(d, sizeof d);
            const std::int32_t w = d[0] == 0 ? 256 : d[0];
            if (w > bestWidth) {
                bestWidth = w;
                bestHeight = d[1] == 0 ? 256 : d[1];
                bestOffset = LoadU32LE(d + 12);
            }
        }
        // The depth from the image's own header: PNG IHDR or bitmap info header.
        unsigned char h[16];
        AReader.Seek(bestOffset);
        AReader.Read(h, 8);
        std::int32_t depth = 0;
        if (std::memcmp(h, kPNGSignature, 8) == 0) {
            TPNGHeader header;
            if (ReadPNGHeader(AReader, header))
                depth = PNGDepth(header.Depth, header.ColorType);
        } else {
            AReader.Read(h + 8, 8);
            depth = LoadU16LE(h + 14);
        }
        Width = bestWidth;
        Height = bestHeight;
        ColorDepth = depth;
        FFormat = kind;
        ImageCount = count;
        Quality = 100;
        return true;
    } catch (const EReadPastEnd&) {
        return false;
    }
}

bool TImageInfo::ReadPSD(TByteReader& AReader)
{
    if (AReader.Size() < 26)
        return false;
    unsigned char h[26];
    AReader.Read(h, sizeof h);
    if (std::memcmp(h, "8BPS", 4) != 0)
        return false;
    // No limit below 2^31 - 1: past the 30,000 pixels of version 1 PIL still
    // reads a file, and identify reads a version 2 (PSB) one past 300,000.
    const std::uint32_t height = LoadU32BE(h + 14);
    const std::uint32_t width = LoadU32BE(h + 18);
    if (!IsPossibleSide(width) || !IsPossibleSide(height)) {
        ClearValues();
        return false;
    }
    Height = static_cast<std::int32_t>(height);
    Width = static_cast<std::int32_t>(width);
    ColorDepth = LoadU16BE(h + 22); // per channel
    ImageCount = 1;
    FFormat = iifPSD;
    return true;
}

bool TImageInfo::ReadPNM(TByteReader& AReader)
{
    if (AReader.Size() < 8)
        return false;
    unsigned char p[2];
    AReader.Read(p, 2);
    if (p[0] != 'P')
        return false;
    switch (p[1]) {
    case '1': case '4': FFormat = iifPBM; break;
    case '2': case '5': FFormat = iifPGM; break;
    case '3': case '6': FFormat = iifPPM; break;
    case '7': FFormat = iifPAM; break;
    case 'F': case 'f': FFormat = iifPFM; break;
    default: FFormat = iifUnknow; return false;
    }
    char raw[257];
    const std::size_t got = AReader.ReadZeroFilled(raw, sizeof raw);
    std::string text(raw, std::find(raw, raw + got, '\0'));
    if (text.find('#') != std::string::npos) {
        TStrArray lines;
        // Comment lines may end otherwise than the lines around them.
        SplitAtAnyLineBreak(lines, text, true);
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string line = lines[i];
            const std::size_t hash = line.find('#');
            if (hash != std::string::npos)
                line = Trim(std::string_view(line).substr(0, hash));
            if (i)
                joined += ' ';
            joined += line;
        }
        text = std::move(joined);
    }
    text = Trim(text);
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    text = StrReplaceAll(text, "  ", " ");
    TStrArray tokens;
    SplitText(tokens, " ", text);
    bool wantWidth = false, wantHeight = false, wantDepth = false;
    // Sides as found, a side of 0 too; digits past 32 bits give one no image
    // has rather than being passed over as a word.
    std::int64_t width = 0, height = 0;
    bool haveWidth = false, haveHeight = false;
    constexpr std::int64_t kTooLarge = std::int64_t(INT32_MAX) + 1;
    std::int32_t maxValue = 0;
    for (const std::string& token : tokens) {
        std::int32_t number = 0;
        const bool isNumber = IsWholeNumber(token, number);
        const bool isSide = isNumber || IsDigitsToken(token);
        const std::int64_t side = isNumber ? number : kTooLarge;
        if (wantWidth) {
            if (isSide)
                width = side, haveWidth = true;
            wantWidth = false;
        }
        if (wantHeight) {
            if (isSide)
                height = side, haveHeight = true;
            wantHeight = false;
        }
        if (wantDepth) {
            if (isNumber)
                ColorDepth = number;
            wantDepth = false;
        }
        if (isSide && !haveWidth) {
            width = side, haveWidth = true;
        } else if (isSide && !haveHeight) {
            height = side, haveHeight = true;
        } else if (isNumber) {
            if (maxValue == 0)
                maxValue = number;
        } else if (token == "WIDTH") {
            wantWidth = true;
        } else if (token == "HEIGHT") {
            wantHeight = true;
        } else if (token == "DEPTH") {
            wantDepth = true;
        }
    }
    if (!IsPossibleSide(width) || !IsPossibleSide(height)) {
        ClearValues();
        return false;
    }
    Width = static_cast<std::int32_t>(width);
    Height = static_cast<std::int32_t>(height);
    if (ColorDepth == 0) {
        switch (FFormat) {
        case iifPBM: ColorDepth = 1; break;
        case iifPGM: ColorDepth = maxValue < 256 ? 8 : 16; break;
        case iifPPM: ColorDepth = maxValue < 256 ? 24 : 32; break;
        case iifPAM: ColorDepth = 32; break;
        default: ColorDepth = 1; break;
        }
    }
    ImageCount = 1;
    Quality = 100;
    return true;
}
