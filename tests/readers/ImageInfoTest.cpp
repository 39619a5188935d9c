// TImageInfo against ImageMagick-made files and the answers exiftool and
// identify gave for them (tests/readers/data/make_image_fixtures.sh), against
// hand-made headers for the cases a tool does not write, and against every
// prefix of every fixture.
#include "readers/KelImageInfo.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace {

const std::string kImageDir = std::string(DORVANE_TEST_DATA_DIR) + "/image/";

std::map<std::string, std::string> ImageAnswer(const std::string& AFile)
{
    std::map<std::string, std::string> values;
    std::istringstream in(ReadBytes(kImageDir + AFile + ".answer"));
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

int Int(const std::map<std::string, std::string>& AValues, const std::string& AKey)
{
    const auto it = AValues.find(AKey);
    return it == AValues.end() ? -1 : int(std::lround(std::stod(it->second)));
}

std::string ImageBytes(std::initializer_list<int> ABytes)
{
    std::string s;
    for (int b : ABytes)
        s += char(b);
    return s;
}

void Put16LE(std::string& S, std::size_t APos, unsigned AValue)
{
    S[APos] = char(AValue & 0xFF);
    S[APos + 1] = char(AValue >> 8);
}

void Put32BE(std::string& S, std::size_t APos, std::uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        S[APos + i] = char(AValue >> (24 - 8 * i));
}

void Put32LE(std::string& S, std::size_t APos, std::uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        S[APos + i] = char(AValue >> (8 * i));
}

// Reads ABytes as if a file with extension AExt held them.
TImageInfo ReadMem(const std::string& ABytes, std::string_view AExt, bool* AResult = nullptr)
{
    TByteReader reader{std::string_view(ABytes)};
    TImageInfo info;
    const bool result = info.ReadFrom(reader, AExt);
    if (AResult)
        *AResult = result;
    return info;
}

// The values of a file that no reader recognises.
void ExpectNothingShown(const TImageInfo& AInfo)
{
    EXPECT_EQ(AInfo.Format(), iifUnknow);
    EXPECT_EQ(AInfo.Width, 0);
    EXPECT_EQ(AInfo.Height, 0);
    EXPECT_EQ(AInfo.ColorDepth, 0);
    EXPECT_EQ(AInfo.ResolutionX, 0);
    EXPECT_EQ(AInfo.ResolutionY, 0);
    EXPECT_EQ(AInfo.ResolutionUnit, 0);
    EXPECT_EQ(AInfo.ImageCount, 0);
    EXPECT_EQ(AInfo.Quality, 0);
    EXPECT_EQ(AInfo.AspectRatioFactor, 0);
    EXPECT_EQ(AInfo.AspectRatioStr, "");
}

TEST(ImageInfo, FixturesAgreeWithExiftoolAndIdentify)
{
    struct TCase {
        const char* File;
        TImageInfoFormat Format;
        // Where our definition differs from the tool's fields: -1 takes the tool's.
        int Depth = -1;
        int Images = -1;
    };
    const TCase cases[] = {
        {"png-gray8.png", iifPNG},        {"png-rgb8.png", iifPNG},
        {"png-rgb16.png", iifPNG},        {"png-palette.png", iifPNG},
        {"png-grayalpha8.png", iifPNG},   {"png-rgba8.png", iifPNG},
        {"jpeg-300dpi.jpg", iifJPG},      {"jpeg-118dpcm.jpg", iifJPG},
        {"jpeg-gray.jpg", iifJPG},        {"bmp-24.bmp", iifBMP},
        // exiftool: "OS/2 V1" bitmap, 40 x 30 at 24 bits in the 12-byte header.
        {"bmp-os2-core-header.bmp", iifBMP},
        // A fill byte before the progressive frame header (cjpeg, one 0xFF added).
        {"jpeg-fill-byte-before-sof.jpg", iifJPG},
        // Density only from the JFIF segment: a JFXX thumbnail segment after
        // it, or an AVI1 segment alone (Motion-JPEG frames), carries none.
        {"jpeg-jfif-then-jfxx.jpg", iifJPG}, {"jpeg-only-avi1-app0.jpg", iifJPG},
        {"bmp-topdown.bmp", iifBMP},      {"gif87a.gif", iifGIF},
        {"gif89a-4colors.gif", iifGIF},
        // Every image descriptor counts, also the frames off the left edge.
        {"gif-animated-offsets.gif", iifGIF},
        {"tiff-3pages-le.tif", iifTIFF},  {"tiff-2pages-be.tif", iifTIFF},
        {"tiff-gray-be.tif", iifTIFF},
        {"ico-48-32-16.ico", iifICO},     {"ico-16-32-48.ico", iifICO},
        // The depth of an icon image comes from its own header: the PNG inside
        // is 16-bit RGB by its IHDR, where the directory entry says 32.
        {"ico-png-256.ico", iifICO, 48},  {"cursor.cur", iifCUR, 32},
        // PSD: bits per channel, and one image (identify counts the layer too).
        {"psd-rgb8.psd", iifPSD, -1, 1},  {"psd-rgb16.psd", iifPSD, -1, 1},
        // The anymaps: depth by magic number and maximum value (16-bit PPM
        // gives 32); a PAM gives its DEPTH line, the channel count.
        {"pbm-plain.pbm", iifPBM, 1},     {"pbm-raw.pbm", iifPBM, 1},
        {"pgm-raw8.pgm", iifPGM, 8},      {"pgm-plain16.pgm", iifPGM, 16},
        {"ppm-raw8.ppm", iifPPM, 24},     {"ppm-raw16.ppm", iifPPM, 32},
        {"pam-rgba.pam", iifPAM, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const auto answer = ImageAnswer(c.File);
        TImageInfo info;
        ASSERT_TRUE(info.Read(kImageDir + c.File));
        EXPECT_EQ(info.Format(), c.Format);
        EXPECT_EQ(info.FileName, kImageDir + c.File);
        // Icons give their largest image, like identify's largest.
        EXPECT_EQ(info.Width, Int(answer, "maxwidth"));
        EXPECT_EQ(info.Height, Int(answer, "maxheight"));
        if (Int(answer, "width") >= 0 && c.Format != iifICO && c.Format != iifCUR) {
            EXPECT_EQ(info.Width, Int(answer, "width"));
            EXPECT_EQ(info.Height, Int(answer, "height"));
        }
        EXPECT_EQ(info.ColorDepth, c.Depth >= 0 ? c.Depth : Int(answer, "depth"));
        EXPECT_EQ(info.ImageCount, c.Images >= 0 ? c.Images : Int(answer, "images"));
        if (c.Format == iifJPG || c.Format == iifTIFF) {
            const int unit = Int(answer, "unit");
            // exiftool: JFIF 0/1/2 as stored; TIFF 1 none, 2 inch, 3 cm.
            const int expectedUnit = c.Format == iifTIFF ? (unit == 2 ? 1 : unit == 3 ? 2 : 0) : std::max(unit, 0);
            EXPECT_EQ(info.ResolutionUnit, expectedUnit);
            EXPECT_EQ(info.ResolutionX, std::max(Int(answer, "xres"), 0));
            EXPECT_EQ(info.ResolutionY, std::max(Int(answer, "yres"), 0));
        } else {
            EXPECT_EQ(info.ResolutionX, 0);
            EXPECT_EQ(info.ResolutionUnit, 0);
        }
        EXPECT_DOUBLE_EQ(info.AspectRatioFactor, double(std::max(info.Width, info.Height)) /
                                                     std::min(info.Width, info.Height));
    }
}

// libtiff-made TIFFs at 150 per unit (make_tiff_unit_fixtures.sh). Without
// a ResolutionUnit tag the unit is the inch, the format's default: identify
// says PixelsPerInch and PIL gives 150 dpi (exiftool names no unit); it read
// no unit. With the tag at 1, no absolute unit, there is none: identify says
// Undefined, PIL gives no dpi.
TEST(ImageInfo, TiffResolutionUnitAgreesWithIdentifyAndPIL)
{
    for (const char* file : {"resolution-unit/tiff-no-unit-tag.tif", "resolution-unit/tiff-unit-none.tif"}) {
        SCOPED_TRACE(file);
        const auto answer = ImageAnswer(file);
        TImageInfo info;
        ASSERT_TRUE(info.Read(kImageDir + file));
        EXPECT_EQ(info.Format(), iifTIFF);
        EXPECT_EQ(info.ResolutionX, Int(answer, "xres"));
        EXPECT_EQ(info.ResolutionY, Int(answer, "yres"));
        const std::string unit = answer.at("identify_unit");
        ASSERT_TRUE(unit == "PixelsPerInch" || unit == "Undefined") << unit;
        EXPECT_EQ(info.ResolutionUnit, unit == "PixelsPerInch" ? 1 : 0);
        EXPECT_EQ(info.ResolutionUnit == 1, answer.count("pil_dpi") == 1);
    }
}

// Apple's iPhone-optimised PNGs (as app bundles hold them) put a CgBI chunk
// before IHDR: size and depth come from the IHDR chunk, not from the bytes
// where IHDR usually stands; a PNG without IHDR there shows nothing. The
// answers are exiftool's and PIL's (make_image_fixtures.sh); identify reads
// neither file.
TEST(ImageInfo, PngSizeComesFromItsIHDRChunk)
{
    struct TCase {
        const char* File;
        bool Result;
        const char* AspectRatio;
    } cases[] = {
        {"png-cgbi-before-ihdr.png", true, "3:2"},
        {"png-no-ihdr.png", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const auto answer = ImageAnswer(c.File);
        // Absent from the answer: the tools give no size, nor do we.
        const auto value = [&](const char* AKey) { return std::max(Int(answer, AKey), 0); };
        EXPECT_EQ(value("pil_width"), value("width"));
        EXPECT_EQ(value("pil_height"), value("height"));
        const std::string bytes = ReadBytes(kImageDir + c.File);
        // By its extension, and found by its signature under another one.
        for (const char* ext : {"png", "dat"}) {
            SCOPED_TRACE(ext);
            bool result = false;
            const TImageInfo info = ReadMem(bytes, ext, &result);
            EXPECT_EQ(result, c.Result);
            EXPECT_EQ(info.Format(), c.Result ? iifPNG : iifUnknow);
            EXPECT_EQ(info.Width, value("width"));
            EXPECT_EQ(info.Height, value("height"));
            EXPECT_EQ(info.ColorDepth, value("depth"));
            EXPECT_EQ(info.AspectRatioStr, c.AspectRatio);
        }
    }
    // Only one leading CgBI chunk is stepped over, and only before IHDR.
    const std::string cgbi = ReadBytes(kImageDir + "png-cgbi-before-ihdr.png");
    const std::string cgbiChunk = cgbi.substr(8, 16);
    std::string twice = cgbi;
    twice.insert(8, cgbiChunk);
    std::string otherFirst = cgbi;
    otherFirst.replace(12, 4, "gAMA");
    // A CgBI length past the end of the file.
    std::string huge = cgbi;
    Put32BE(huge, 8, 0xFFFFFFF0u);
    // An IHDR too short to hold its fields.
    std::string shortHeader = cgbi;
    Put32BE(shortHeader, 24, 12);
    for (const std::string* bytes : {&twice, &otherFirst, &huge, &shortHeader}) {
        bool result = true;
        const TImageInfo info = ReadMem(*bytes, "png", &result);
        EXPECT_FALSE(result);
        EXPECT_EQ(info.Width, 0);
        EXPECT_EQ(info.Height, 0);
    }
}

TEST(ImageInfo, ExtensionAgainstDetection)
{
    TTempFolder dir;
    const std::string png = ReadBytes(kImageDir + "png-rgb8.png");
    const std::string bmp = ReadBytes(kImageDir + "bmp-24.bmp");
    const std::string psd = ReadBytes(kImageDir + "psd-rgb8.psd");
    const std::string gif = ReadBytes(kImageDir + "gif87a.gif");
    struct TCase {
        std::string Name;
        const std::string* Bytes;
        bool Result;
        TImageInfoFormat Format;
    };
    const TCase cases[] = {
        {"png-as.jpg", &png, true, iifPNG},  // JPEG reader fails, detection reads the PNG
        {"png-as.ico", &png, true, iifPNG},  // icon reader fails likewise
        {"psd.unknown", &psd, true, iifPSD}, // no reader by name: detection
        {"bitmap.dib", &bmp, true, iifBMP},  // DIB is not in the list, detection
        {"bitmap.dip", &bmp, true, iifBMP},  // DIP is
        {"gif.TGA", &gif, true, iifGIF},     // TGA has no reader
        {"noext", &gif, true, iifGIF},
        {"text.png", nullptr, false, iifUnknow},
    };
    const std::string text = "plain text, not an image at all";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(dir.File(c.Name), std::ios::binary) << (c.Bytes ? *c.Bytes : text);
        TImageInfo info;
        EXPECT_EQ(info.Read(dir.File(c.Name)), c.Result);
        EXPECT_EQ(info.Format(), c.Format);
    }
    TImageInfo info;
    EXPECT_FALSE(info.Read(""));
    EXPECT_FALSE(info.Read(dir.File("missing.png")));
    EXPECT_TRUE(info.FileName.empty());
    EXPECT_FALSE(info.Read(dir.Path()));
    // A TGA beginning 00 00 02 00 is taken for a cursor, and is none.
    std::string tga = ImageBytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 30, 0, 24, 0});
    EXPECT_EQ(ReadMem(tga, "TGA").Format(), iifUnknow);
    std::ofstream(dir.File("x.tga"), std::ios::binary) << tga;
    EXPECT_EQ(DetectImageFormat(dir.File("x.tga")), iifCUR);
}

TEST(ImageInfo, JpegQualityAndMarkers)
{
    // SOI, APP0 JFIF with 72x96 dpi, SOF0 1920x1080 with 3 components, padded to 500,000 bytes.
    std::string jpeg = ImageBytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 96, 0, 0});
    jpeg += ImageBytes({0xFF, 0xC0, 0, 17, 8, 0x04, 0x38, 0x07, 0x80, 3});
    jpeg.resize(500000, '\0');
    bool ok = false;
    TImageInfo info = ReadMem(jpeg, "jpg", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Width, 1920);
    EXPECT_EQ(info.Height, 1080);
    EXPECT_EQ(info.ColorDepth, 24);
    EXPECT_EQ(info.Quality, 41);
    EXPECT_EQ(info.ResolutionUnit, 1);
    EXPECT_EQ(info.ResolutionX, 72);
    EXPECT_EQ(info.ResolutionY, 96);
    EXPECT_EQ(info.AspectRatioStr, "16:9");
    // Width 0: libjpeg refuses an empty image ("Empty JPEG image"), and
    // nothing is shown, not even the density read before the frame header.
    std::string zero = jpeg;
    zero[27] = zero[28] = 0;
    info = ReadMem(zero, "jpg", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(info.Quality, 0);
    EXPECT_EQ(info.ResolutionX, 0);
    EXPECT_EQ(info.ResolutionUnit, 0);
    EXPECT_EQ(info.Format(), iifUnknow);
    EXPECT_EQ(info.AspectRatioFactor, 0);
    // Runs of fill bytes (0xFF) before any marker code are skipped.
    std::string filled = ImageBytes({0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72,
                                     0, 96, 0, 0, 0xFF, 0xFF, 0xC2, 0, 17, 8, 0, 30, 0, 40, 1});
    filled.resize(1000, '\0');
    info = ReadMem(filled, "jpg", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Width, 40);
    EXPECT_EQ(info.Height, 30);
    EXPECT_EQ(info.ColorDepth, 8);
    EXPECT_EQ(info.ResolutionY, 96);
    // Fill bytes up to the end: no frame header, no result.
    std::string onlyFill = ImageBytes({0xFF, 0xD8});
    onlyFill.resize(5000, char(0xFF));
    EXPECT_FALSE(ReadMem(onlyFill, "jpg", &ok).Width);
    EXPECT_FALSE(ok);
    // Segment lengths 0 and 1 would not move on: the reader fails.
    for (int length : {0, 1}) {
        std::string bad = ImageBytes({0xFF, 0xD8, 0xFF, 0xE1, 0, length});
        bad.resize(4096, char(0xFF));
        EXPECT_FALSE(ReadMem(bad, "jpg", &ok).Width);
        EXPECT_FALSE(ok);
    }
}

TEST(ImageInfo, AnymapHeaders)
{
    struct TCase {
        const char* Text;
        TImageInfoFormat Format;
        int Width, Height, Depth;
    };
    const TCase cases[] = {
        {"P6\n# made by hand\n640 480\n255\n", iifPPM, 640, 480, 24},
        {"P6\n# made by hand\n640 480\n65535\n", iifPPM, 640, 480, 32},
        {"P7\nWIDTH 4\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", iifPAM, 4, 2, 4},
        {"P5 12 7 255 ", iifPGM, 12, 7, 8},
        {"P2\t12\t7\t1000\n", iifPGM, 12, 7, 16},
        {"P4\r\n8 # width\r\n9\r\n", iifPBM, 8, 9, 1},
        {"PF\n3 2\n-1.0\n", iifPFM, 3, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        bool ok = false;
        const TImageInfo info = ReadMem(std::string(c.Text) + std::string(16, '\0'), "pnm", &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(info.Format(), c.Format);
        EXPECT_EQ(info.Width, c.Width);
        EXPECT_EQ(info.Height, c.Height);
        EXPECT_EQ(info.ColorDepth, c.Depth);
        EXPECT_EQ(info.Quality, 100);
    }
    bool ok = true;
    EXPECT_EQ(ReadMem("P9 1 1 1 and more", "ppm", &ok).Format(), iifUnknow);
    EXPECT_FALSE(ok);
}

TEST(ImageInfo, AnymapHeadersWithMixedLineEnds)
{
    // Lines and comments ending in CR LF, LF and CR within one header
    // (data/make_anymap_line_end_fixtures.py); sizes as identify and
    // PIL give them.
    struct TCase {
        const char* File;
        TImageInfoFormat Format;
        int Depth;
    };
    const TCase cases[] = {
        {"p6-crlf-comment-lf.ppm", iifPPM, 24},      {"p6-lf-comment-cr.ppm", iifPPM, 24},
        {"p6-cr-comment-crlf.ppm", iifPPM, 24},      {"p6-comments-mixed.ppm", iifPPM, 24},
        {"p5-16bit-lf-comment-crlf.pgm", iifPGM, 16}, {"p7-mixed.pam", iifPAM, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string file = std::string("line-ends/") + c.File;
        const auto answer = ImageAnswer(file);
        TImageInfo info;
        ASSERT_TRUE(info.Read(kImageDir + file));
        EXPECT_EQ(info.Format(), c.Format);
        EXPECT_EQ(info.Width, Int(answer, "width"));
        EXPECT_EQ(info.Height, Int(answer, "height"));
        EXPECT_EQ(info.ColorDepth, c.Depth);
    }
}

// A TIFF of one directory with the given entries (tag, type, count, value),
// followed by extra bytes; the next-directory offset is ANext.
std::string Tiff(bool ABig, const std::vector<std::array<std::uint32_t, 4>>& AEntries, std::uint32_t ANext = 0,
                 const std::string& AExtra = {})
{
    std::string s;
    auto u16 = [&](std::uint32_t v) {
        if (ABig) s += char(v >> 8), s += char(v);
        else s += char(v), s += char(v >> 8);
    };
    auto u32 = [&](std::uint32_t v) {
        if (ABig) for (int i = 3; i >= 0; --i) s += char(v >> (8 * i));
        else for (int i = 0; i < 4; ++i) s += char(v >> (8 * i));
    };
    s += ABig ? "MM" : "II";
    u16(42);
    u32(8);
    u16(std::uint32_t(AEntries.size()));
    for (const auto& e : AEntries) {
        u16(e[0]);
        u16(e[1]);
        u32(e[2]);
        if (e[1] == 3 && e[2] == 1)
            u16(e[3]), u16(0);
        else
            u32(e[3]);
    }
    u32(ANext);
    return s + AExtra;
}

TEST(ImageInfo, TiffDirectories)
{
    const std::uint32_t end = 8 + 2 + 12 * 4 + 4; // behind a directory of 4 entries
    bool ok = false;
    // BitsPerSample 8, 8, 8 at an offset, big-endian: 24.
    TImageInfo info = ReadMem(Tiff(true, {{256, 3, 1, 40}, {257, 3, 1, 30}, {258, 3, 3, end}, {296, 3, 1, 2}}, 0,
                                   ImageBytes({0, 8, 0, 8, 0, 8})),
                              "tif", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.ColorDepth, 24);
    EXPECT_EQ(info.ResolutionUnit, 1);
    // Two samples inside the entry: 16; two bytes (type BYTE) inside it: 16 too.
    info = ReadMem(Tiff(true, {{256, 4, 1, 40}, {257, 4, 1, 30}, {258, 3, 2, 0x00080008}, {0, 0, 0, 0}}), "tif", &ok);
    EXPECT_EQ(info.ColorDepth, 16);
    info = ReadMem(Tiff(false, {{256, 4, 1, 40}, {257, 4, 1, 30}, {258, 1, 2, 0x0808}, {0, 0, 0, 0}}), "tif", &ok);
    EXPECT_EQ(info.ColorDepth, 16);
    // A count of 2^32-1 points far beyond the file: the reader fails.
    info = ReadMem(Tiff(false, {{256, 4, 1, 40}, {257, 4, 1, 30}, {258, 3, 0xFFFFFFFF, 8}, {0, 0, 0, 0}}), "tif", &ok);
    EXPECT_FALSE(ok);
    // More one-byte samples than a 32-bit sum of 255s holds: the depth saturates.
    const std::uint32_t many = 8500000;
    info = ReadMem(Tiff(false, {{256, 4, 1, 40}, {257, 4, 1, 30}, {258, 1, many, 8 + 2 + 12 * 3 + 4}}, 0,
                        std::string(many, '\xFF')),
                   "tif", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.ColorDepth, INT32_MAX);
    // Without BitsPerSample a sample has 1 bit: one per SamplesPerPixel.
    const struct {
        const char* Name;
        std::vector<std::array<std::uint32_t, 4>> Entries;
        std::int32_t Depth;
    } defaults[] = {
        {"no BitsPerSample", {{256, 4, 1, 40}, {257, 4, 1, 30}}, 1},
        {"three samples", {{256, 4, 1, 40}, {257, 4, 1, 30}, {277, 3, 1, 3}}, 3},
        {"SamplesPerPixel 0", {{256, 4, 1, 40}, {257, 4, 1, 30}, {277, 3, 1, 0}}, 1},
        // One BitsPerSample value counts once, as before.
        {"BitsPerSample 8 of three samples", {{256, 4, 1, 40}, {257, 4, 1, 30}, {258, 3, 1, 8}, {277, 3, 1, 3}}, 8},
    };
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.Name);
        info = ReadMem(Tiff(false, d.Entries), "tif", &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(info.ColorDepth, d.Depth);
    }
    // A resolution whose rational lies beyond the file fails the reader.
    info = ReadMem(Tiff(false, {{256, 4, 1, 40}, {257, 4, 1, 30}, {282, 5, 1, 0x7FFFFFF0}, {0, 0, 0, 0}}), "tif", &ok);
    EXPECT_FALSE(ok);
}

TEST(ImageInfo, IconsGifsAndBitmaps)
{
    bool ok = false;
    // Two images of equal largest width: the first of them.
    std::string ico = ImageBytes({0, 0, 1, 0, 2, 0});
    for (int i = 0; i < 2; ++i) {
        std::string d(16, '\0');
        d[0] = 0; // 256
        d[1] = char(i == 0 ? 200 : 100);
        d[12] = char(6 + 32);
        ico += d;
    }
    std::string bih(40, '\0');
    bih[14] = 8;
    ico += bih;
    TImageInfo info = ReadMem(ico, "ico", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Width, 256);
    EXPECT_EQ(info.Height, 200);
    EXPECT_EQ(info.ColorDepth, 8);
    // A count of 65535 with the directory running past the end.
    std::string many = ImageBytes({0, 0, 1, 0, 0xFF, 0xFF});
    many.resize(64, '\0');
    info = ReadMem(many, "ico", &ok);
    EXPECT_FALSE(ok);
    // GIF sub-blocks without an end: the count so far, no hang.
    std::string gif = "GIF89a";
    gif += ImageBytes({10, 0, 10, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 10, 0, 10, 0, 0, 2, 255});
    gif.resize(400, char(0x10));
    info = ReadMem(gif, "gif", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.ImageCount, 1);
    // A PNG 70,000 pixels wide.
    std::string png = ReadBytes(kImageDir + "png-rgb8.png");
    Put32BE(png, 16, 70000);
    EXPECT_EQ(ReadMem(png, "png").Width, 70000);
    // Square: 1.0 and 1:1.
    Put32BE(png, 16, 30);
    info = ReadMem(png, "png");
    EXPECT_EQ(info.AspectRatioFactor, 1.0);
    EXPECT_EQ(info.AspectRatioStr, "1:1");
}

// The bitmap header is read by its size field: 16-bit sides in the 12-byte
// OS/2 1.x header, 32-bit sides in the others; an unknown size, or a header
// cut short, gives no result rather than numbers from the wrong places.
TEST(ImageInfo, BitmapHeaderBySize)
{
    // "BM", file header rest, then a header of ASize bytes: width 300,
    // height 200 (top-down where 32-bit), 1 plane, 8 bits.
    const auto bitmap = [](std::uint32_t ASize, std::size_t ATotal) {
        std::string b = ImageBytes({'B', 'M'}) + std::string(12, '\0');
        std::string header(std::max<std::uint32_t>(ASize, 16), '\0');
        header[0] = char(ASize);
        if (ASize == 12) {
            Put16LE(header, 4, 300);
            Put16LE(header, 6, 200);
            Put16LE(header, 8, 1);
            Put16LE(header, 10, 8);
        } else {
            Put16LE(header, 4, 300);
            Put16LE(header, 8, 0xFF38); // -200
            Put16LE(header, 10, 0xFFFF);
            Put16LE(header, 12, 1);
            Put16LE(header, 14, 8);
        }
        b += header.substr(0, ASize);
        b.resize(ATotal, '\0');
        return b;
    };
    const struct {
        std::uint32_t Size;
        std::size_t Total;
        bool Result;
    } cases[] = {
        {12, 26, true}, {16, 30, true},  {40, 54, true},   {52, 100, true}, {56, 100, true}, {64, 100, true},
        {108, 200, true}, {124, 200, true}, {40, 40, false}, {124, 100, false}, {20, 100, false}, {0, 100, false},
        {41, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Size) + " bytes of header in " + std::to_string(c.Total));
        bool ok = false;
        const TImageInfo info = ReadMem(bitmap(c.Size, c.Total), "bmp", &ok);
        EXPECT_EQ(ok, c.Result);
        EXPECT_EQ(info.Width, c.Result ? 300 : 0);
        EXPECT_EQ(info.Height, c.Result ? 200 : 0);
        EXPECT_EQ(info.ColorDepth, c.Result ? 8 : 0);
    }
}

// Faults of files met in use, rebuilt byte by byte with the answers of
// identify, exiftool and PIL (data/make_header_fault_fixtures.py): bytes that
// belong to no segment between two JPEG segments, which libjpeg passes over to
// the next marker; thousands of tiny segments before the frame header; TIFF
// directory chains that come back to a directory already counted, which PIL
// and identify count once; sides no image has, and JPEGs cut off or given a
// second SOI before their frame header, which identify and PIL refuse and
// which show nothing, not even the JFIF density read on the way; a GIF whose
// logical screen is 0 x 0, which identify and PIL read at its image's 3 x 2;
// twelve bilevel TIFF pages without BitsPerSample (exiftool names no depth),
// which identify and PIL read at 1 bit, the format's default.
TEST(ImageInfo, HeaderFaultsAgreeWithIdentifyAndPIL)
{
    const struct {
        const char* File;
        TImageInfoFormat Format;
    } cases[] = {
        {"jpeg-stray-bytes-after-com.jpg", iifJPG},  {"jpeg-stray-bytes-after-app13.jpg", iifJPG},
        {"jpeg-app14-length-one-short.jpg", iifJPG}, {"jpeg-stray-ff00-after-com.jpg", iifJPG},
        {"tiff-ifd-chain-to-itself.tif", iifTIFF},   {"tiff-ifd-chain-a-b-a.tif", iifTIFF},
        {"bmp-negative-width.bmp", iifUnknow},       {"ppm-height-past-32-bits.ppm", iifUnknow},
        {"ppm-negative-height.ppm", iifUnknow},      {"jpeg-many-tiny-segments.jpg", iifJPG},
        {"jpeg-cut-after-jfif.jpg", iifUnknow},      {"jpeg-second-soi.jpg", iifUnknow},
        {"gif-screen-0x0-image-3x2.gif", iifGIF},    {"tiff-12-pages-without-bitspersample.tif", iifTIFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string file = std::string("header-faults/") + c.File;
        const auto answer = ImageAnswer(file);
        TImageInfo info;
        info.Tag = 7;
        const bool read = info.Read(kImageDir + file);
        EXPECT_EQ(info.FileName, kImageDir + file);
        EXPECT_EQ(info.Tag, 7);
        // identify reads the file, or refuses it as PIL does.
        const int images = Int(answer, "images");
        EXPECT_EQ(images == 0, answer.count("pil_error") == 1);
        EXPECT_EQ(read, images > 0);
        if (images == 0) {
            ExpectNothingShown(info);
            continue;
        }
        EXPECT_EQ(info.Format(), c.Format);
        EXPECT_EQ(info.Width, Int(answer, "identify_width"));
        EXPECT_EQ(info.Width, Int(answer, "pil_width"));
        EXPECT_EQ(info.Height, Int(answer, "identify_height"));
        EXPECT_EQ(info.Height, Int(answer, "pil_height"));
        EXPECT_EQ(info.ImageCount, images);
        EXPECT_EQ(info.ImageCount, Int(answer, "pil_frames"));
        if (c.Format == iifTIFF) {
            // One sample a pixel: identify's bits per sample, PIL's mode.
            EXPECT_EQ(info.ColorDepth, Int(answer, "identify_depth"));
            EXPECT_EQ(info.ColorDepth, answer.at("pil_mode") == "1" ? 1 : answer.at("pil_mode") == "L" ? 8 : -1);
        }
        if (answer.count("depth") != 0) {
            EXPECT_EQ(info.ColorDepth, Int(answer, "depth"));
        }
        EXPECT_EQ(info.ResolutionX, std::max(Int(answer, "xres"), 0));
        EXPECT_EQ(info.ResolutionY, std::max(Int(answer, "yres"), 0));
        if (c.Format == iifJPG) {
            EXPECT_EQ(info.ResolutionUnit, Int(answer, "unit")); // JFIF's unit as stored
        }
    }
}

// Between segments the walk looks for the next marker as libjpeg does: it
// passes over bytes up to a 0xFF, takes 0xFF 0x00 for no marker and passes
// over TEM and RST markers, which have no length. A second SOI, an EOI or a
// scan before a frame header we read ends it (libjpeg refuses them too, and
// behind a scan lies entropy-coded data, whose bytes are no markers), and so
// does the end of the file; then nothing is shown, not even the density of
// the JFIF segment read before.
TEST(ImageInfo, JpegMarkerSearchBetweenSegments)
{
    // SOI, the bytes AAfterSOI, APP0 JFIF at 72 dpi, the bytes ABefore, a
    // baseline frame header of 40 x 30 with 3 components, and padding.
    const auto jpeg = [](const std::string& AAfterSOI, const std::string& ABefore) {
        return ImageBytes({0xFF, 0xD8}) + AAfterSOI +
               ImageBytes({0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 72, 0, 0}) + ABefore +
               ImageBytes({0xFF, 0xC0, 0, 17, 8, 0, 30, 0, 40, 3}) + std::string(64, '\0');
    };
    const std::string com = ImageBytes({0xFF, 0xFE, 0, 4, 'h', 'i'});
    const std::string scan = ImageBytes({0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 63, 0, 0x12, 0x34});
    // An arithmetic-coded frame header (SOF9) of 40 x 30, which is not read.
    const std::string arithmetic =
        ImageBytes({0xFF, 0xC9, 0, 17, 8, 0, 30, 0, 40, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    const struct {
        const char* Name;
        std::string Bytes;
        bool Read;
    } cases[] = {
        {"stray bytes after a segment", jpeg("", com + ImageBytes({1, 2, 3})), true},
        {"stray bytes straight after SOI", jpeg(ImageBytes({0, 0x10}), ""), true},
        {"0xFF 0x00 among stray bytes", jpeg("", com + ImageBytes({1, 0xFF, 0, 0xFF, 0xFF, 0, 2})), true},
        {"fill bytes after stray bytes", jpeg("", com + ImageBytes({5, 0xFF, 0xFF})), true},
        {"TEM and RST0 between segments", jpeg("", ImageBytes({0xFF, 0x01, 0xFF, 0xD0}) + com), true},
        {"a mebibyte of stray bytes", jpeg("", com + std::string(1 << 20, '\x20')), true},
        {"a second SOI", jpeg("", com + ImageBytes({0xFF, 0xD8})), false},
        {"EOI", jpeg("", ImageBytes({0xFF, 0xD9})), false},
        {"a scan before the frame header", jpeg("", scan), false},
        {"an arithmetic-coded frame and its scan", jpeg("", arithmetic + scan), false},
        {"no 0xFF to the end",
         ImageBytes({0xFF, 0xD8, 0xFF, 0xFE, 0, 2}) + std::string(5000, '\x20') + ImageBytes({0xFF, 0xC0}), false},
        {"cut after the JFIF segment", jpeg("", com).substr(0, 20), false},
        {"cut inside a segment", jpeg("", com + ImageBytes({0xFF, 0xE1, 0x10, 0})), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool ok = !c.Read;
        const TImageInfo info = ReadMem(c.Bytes, "jpg", &ok);
        EXPECT_EQ(ok, c.Read);
        EXPECT_EQ(info.Width, c.Read ? 40 : 0);
        EXPECT_EQ(info.Height, c.Read ? 30 : 0);
        EXPECT_EQ(info.ColorDepth, c.Read ? 24 : 0);
        if (c.Read) {
            EXPECT_EQ(info.Format(), iifJPG);
            EXPECT_EQ(info.ResolutionX, 72);
        } else {
            ExpectNothingShown(info);
        }
    }
}

// However many segments stand before the frame header, each byte of the file
// is read from it about once: the search for the next marker looks at what
// the reader holds before it asks for more. The bytes are counted by the
// reader. The fixture's 2,000 empty APP15 segments (identify and PIL read it
// at 40 x 30) fit one window; with 20,000 more of five bytes in front the
// file spans two windows, and segments lie across their edge.
TEST(ImageInfo, JpegBytesAreReadOnceWhateverItsSegments)
{
    const std::string fixture = ReadBytes(kImageDir + "header-faults/jpeg-many-tiny-segments.jpg");
    std::string more;
    for (int i = 0; i < 20000; ++i)
        more += ImageBytes({0xFF, 0xEF, 0, 3, i & 0x7F});
    TTempFolder dir;
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"the fixture", fixture},
        {"past a window", fixture.substr(0, 2) + more + fixture.substr(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = dir.File("segments.jpg");
        WriteBytes(file, c.Bytes);
        TByteReader reader;
        ASSERT_TRUE(reader.OpenFile(file));
        TImageInfo info;
        EXPECT_TRUE(info.ReadFrom(reader, "jpg"));
        EXPECT_EQ(info.Width, 40);
        EXPECT_EQ(info.Height, 30);
        EXPECT_LE(reader.FileBytesRead(), 2 * c.Bytes.size());
    }
}

// A chain of directories that comes back to one already counted ends there
// (PIL and identify count each directory once, header-faults/tiff-*). A
// chain of more than 100,000 distinct directories is given up, and one that
// runs past the end of the file fails; both keep what they read.
TEST(ImageInfo, TiffDirectoryChains)
{
    // The directory of a 40 x 30 image at 8, then directories without
    // entries, 6 bytes each; ANexts[i] is the directory the i-th points to,
    // -1 none, -2 one past the end of the file.
    const auto chain = [](const std::vector<int>& ANexts) {
        const auto offset = [](int AIndex) { return std::uint32_t(AIndex == 0 ? 8 : 62 + 6 * (AIndex - 1)); };
        const auto next = [&](int AIndex) {
            return ANexts[AIndex] == -1 ? 0u : ANexts[AIndex] == -2 ? 0x7FFFFFF0u : offset(ANexts[AIndex]);
        };
        std::string s = Tiff(false, {{256, 4, 1, 40}, {257, 4, 1, 30}, {0, 0, 0, 0}, {0, 0, 0, 0}}, next(0));
        for (int i = 1; i < int(ANexts.size()); ++i) {
            s += std::string(2, '\0');
            s += std::string(4, '\0');
            Put32LE(s, s.size() - 4, next(i));
        }
        return s;
    };
    std::vector<int> distinct;
    for (int i = 1; i <= TImageInfo::kMaxTiffImages + 1; ++i)
        distinct.push_back(i);
    distinct.push_back(-1);
    const struct {
        const char* Name;
        std::vector<int> Nexts;
        bool Read;
        int Images;
    } cases[] = {
        {"to itself", {0}, true, 1},
        {"A B A", {1, 0}, true, 2},
        {"A B B", {1, 1}, true, 2},
        {"A B C B", {1, 2, 1}, true, 3},
        {"A B", {1, -1}, true, 2},
        {"past the end of the file", {-2}, false, 1},
        {"100,002 distinct directories", distinct, false, TImageInfo::kMaxTiffImages + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool ok = !c.Read;
        const TImageInfo info = ReadMem(chain(c.Nexts), "tif", &ok);
        EXPECT_EQ(ok, c.Read);
        EXPECT_EQ(info.ImageCount, c.Images);
        EXPECT_EQ(info.Width, 40);
        EXPECT_EQ(info.AspectRatioStr, "4:3");
    }
}

// A bitmap with a header of AHeaderSize bytes (12: OS/2 1.x, 16-bit sides;
// 40: Windows) and the given sides, 8 bits per pixel.
std::string Bitmap(std::uint32_t AHeaderSize, std::int32_t AWidth, std::int32_t AHeight)
{
    std::string b = ImageBytes({'B', 'M'}) + std::string(12 + AHeaderSize + 64, '\0');
    b[14] = char(AHeaderSize);
    if (AHeaderSize == 12) {
        Put16LE(b, 18, std::uint16_t(AWidth));
        Put16LE(b, 20, std::uint16_t(AHeight));
        Put16LE(b, 22, 1);
        Put16LE(b, 24, 8);
    } else {
        Put32LE(b, 18, std::uint32_t(AWidth));
        Put32LE(b, 22, std::uint32_t(AHeight));
        Put16LE(b, 26, 1);
        Put16LE(b, 28, 8);
    }
    return b;
}

// A Photoshop file of version AVersion (2: PSB), 3 channels of 8 bits.
std::string Psd(std::uint8_t AVersion, std::uint32_t AWidth, std::uint32_t AHeight)
{
    std::string p = "8BPS" + std::string(22 + 64, '\0');
    p[5] = char(AVersion);
    p[13] = 3;
    Put32BE(p, 14, AHeight);
    Put32BE(p, 18, AWidth);
    p[23] = 8;
    p[25] = 3;
    return p;
}

// A GIF with a global table of two colours, a logical screen of AWidth x
// AHeight and one image of AImageWidth x 1 (none when AImageWidth is -1).
std::string Gif(std::uint16_t AWidth, std::uint16_t AHeight, int AImageWidth = 1)
{
    std::string g = "GIF89a" + ImageBytes({0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    Put16LE(g, 6, AWidth);
    Put16LE(g, 8, AHeight);
    if (AImageWidth < 0)
        return g + ImageBytes({0x3B});
    g += ImageBytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
    Put16LE(g, 24, std::uint16_t(AImageWidth));
    return g;
}

// A baseline JPEG frame header of the given sides behind a JFIF segment.
std::string JpegOfSize(std::uint16_t AWidth, std::uint16_t AHeight)
{
    std::string j = ImageBytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 72, 0, 0,
                                0xFF, 0xC0, 0, 11, 8, 0, 0, 0, 0, 1, 1, 0x11, 0});
    j[25] = char(AHeight >> 8);
    j[26] = char(AHeight);
    j[27] = char(AWidth >> 8);
    j[28] = char(AWidth);
    return j + std::string(64, '\0');
}

// A width or height that no image can have (0, negative, past the format's
// field or past the 2^31 - 1 that the fields hold) fails the reader with
// every value cleared, as for a file no reader knows, whichever reader
// (by extension or by the leading bytes) meets it. The largest sides that
// the format and the fields allow are read. identify refuses every failing
// case here ("negative or zero image size", JPEG's "Empty JPEG image"),
// PIL too, but for a PSD past 30,000 pixels (PIL reads it) or a PSB past
// 300,000 (identify reads it): no such limit is kept. A GIF's logical screen
// with a side of 0 leaves the size to its first image: identify and PIL
// read the screens of 0 x 1 and 1 x 0 around an image of 1 x 1 at 1 x 1.
TEST(ImageInfo, SidesNoImageHasShowNothing)
{
    std::string png = ReadBytes(kImageDir + "png-rgb8.png");
    const auto pngOfSize = [&png](std::uint32_t AWidth, std::uint32_t AHeight) {
        std::string p = png;
        Put32BE(p, 16, AWidth);
        Put32BE(p, 20, AHeight);
        return p;
    };
    const auto anymap = [](const char* AHeader) { return std::string(AHeader) + std::string(16, '\0'); };
    // XResolution 72/1 behind the directory: cleared with the rest.
    std::string rational(8, '\0');
    Put32LE(rational, 0, 72);
    Put32LE(rational, 4, 1);
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Ext;
        TImageInfoFormat Format; // iifUnknow: nothing is shown
        int Width = 0, Height = 0;
    };
    const TCase cases[] = {
        {"JPEG of width 0", JpegOfSize(0, 30), "jpg", iifUnknow},
        {"JPEG of height 0", JpegOfSize(40, 0), "jpg", iifUnknow},
        {"JPEG of 65535 x 65535", JpegOfSize(65535, 65535), "jpg", iifJPG, 65535, 65535},
        {"PNG of width 0", pngOfSize(0, 30), "png", iifUnknow},
        {"PNG of height 2^31", pngOfSize(40, 0x80000000u), "png", iifUnknow},
        {"PNG of height 2^31 - 1", pngOfSize(1, INT32_MAX), "png", iifPNG, 1, INT32_MAX},
        {"bitmap of width -127", Bitmap(40, -127, 64), "bmp", iifUnknow},
        {"bitmap of width 0", Bitmap(40, 0, 64), "bmp", iifUnknow},
        {"bitmap of height 0", Bitmap(40, 127, 0), "bmp", iifUnknow},
        {"bitmap of height -2^31", Bitmap(40, 4, INT32_MIN), "bmp", iifUnknow},
        {"bitmap of height 1 - 2^31", Bitmap(40, 4, INT32_MIN + 1), "bmp", iifBMP, 4, INT32_MAX},
        {"OS/2 bitmap of width 0", Bitmap(12, 0, 3), "bmp", iifUnknow},
        {"OS/2 bitmap of height 0", Bitmap(12, 3, 0), "bmp", iifUnknow},
        // The 16-bit sides are unsigned, as PIL and exiftool read them.
        {"OS/2 bitmap of width 0xFF81", Bitmap(12, 0xFF81, 3), "bmp", iifBMP, 65409, 3},
        {"GIF screen of width 0", Gif(0, 1), "gif", iifGIF, 1, 1},
        {"GIF screen of height 0", Gif(1, 0), "gif", iifGIF, 1, 1},
        {"GIF screen of 0 x 0 without an image", Gif(0, 0, -1), "gif", iifUnknow},
        {"GIF screen of 0 x 0 around an image of width 0", Gif(0, 0, 0), "gif", iifUnknow},
        {"TIFF of width 0", Tiff(false, {{256, 4, 1, 0}, {257, 4, 1, 30}}), "tif", iifUnknow},
        {"TIFF of width 2^31", Tiff(false, {{256, 4, 1, 0x80000000u}, {257, 3, 1, 30}}), "tif", iifUnknow},
        {"TIFF of height 0", Tiff(true, {{256, 3, 1, 40}, {257, 3, 1, 0}}), "tif", iifUnknow},
        {"TIFF without a height", Tiff(false, {{256, 4, 1, 40}, {282, 5, 1, 50}, {296, 3, 1, 2}}, 0, rational), "tif",
         iifUnknow},
        // A read that fails before it knows both sides keeps none of them.
        {"TIFF cut inside its height entry", Tiff(false, {{256, 4, 1, 40}, {257, 4, 1, 30}}).substr(0, 28), "tif",
         iifUnknow},
        {"TIFF of width 2^31 - 1", Tiff(false, {{256, 4, 1, INT32_MAX}, {257, 3, 1, 1}}), "tif", iifTIFF, INT32_MAX, 1},
        {"PSD of width 0", Psd(1, 0, 3), "psd", iifUnknow},
        {"PSD of height 0", Psd(1, 4, 0), "psd", iifUnknow},
        {"PSB of width 2^31", Psd(2, 0x80000000u, 1), "psd", iifUnknow},
        {"PSD of width 30,001", Psd(1, 30001, 1), "psd", iifPSD, 30001, 1},
        {"PSB of height 300,001", Psd(2, 1, 300001), "psd", iifPSD, 1, 300001},
        {"PSB of width 2^31 - 1", Psd(2, INT32_MAX, 1), "psd", iifPSD, INT32_MAX, 1},
        // A side of 0 is no missing one to be taken from the next number.
        {"PPM of width 0", anymap("P6\n0 5\n255\n"), "ppm", iifUnknow},
        {"PBM of height 0", anymap("P4\n4 0\n"), "pbm", iifUnknow},
        {"PGM of height -3", anymap("P5\n4 -3\n255\n"), "pgm", iifUnknow},
        {"PFM of height 0", anymap("PF\n4 0\n-1.0\n"), "pfm", iifUnknow},
        {"PAM of width 0", anymap("P7\nWIDTH 0\nHEIGHT 4\nDEPTH 3\nMAXVAL 255\nENDHDR\n"), "pam", iifUnknow},
        {"PAM of height 10^11", anymap("P7\nWIDTH 4\nHEIGHT 99999999999\nDEPTH 3\nMAXVAL 255\nENDHDR\n"), "pam",
         iifUnknow},
        {"PPM of height 2^31", anymap("P6\n32 2147483648\n255\n"), "ppm", iifUnknow},
        {"PPM of height -10^11", anymap("P6\n32 -99999999999\n255\n"), "ppm", iifUnknow},
        {"PPM without sides", anymap("P6\n# nothing else\n"), "ppm", iifUnknow},
        {"PPM of height 2^31 - 1", anymap("P6\n1 2147483647\n255\n"), "ppm", iifPPM, 1, INT32_MAX},
    };
    for (const auto& c : cases) {
        // By its extension, and found by its leading bytes under another one.
        for (const char* ext : {c.Ext, "dat"}) {
            SCOPED_TRACE(std::string(c.Name) + " as ." + ext);
            bool ok = c.Format == iifUnknow;
            const TImageInfo info = ReadMem(c.Bytes, ext, &ok);
            EXPECT_EQ(ok, c.Format != iifUnknow);
            if (c.Format == iifUnknow) {
                ExpectNothingShown(info);
            } else {
                EXPECT_EQ(info.Format(), c.Format);
                EXPECT_EQ(info.Width, c.Width);
                EXPECT_EQ(info.Height, c.Height);
            }
        }
    }
}

TEST(ImageInfo, EveryPrefixOfEveryFixtureReturns)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kImageDir)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".answer")
            continue;
        const std::string bytes = ReadBytes(entry.path().string());
        const std::string ext = entry.path().extension().string().substr(1);
        SCOPED_TRACE(entry.path().filename().string());
        // Every prefix up to 600 bytes, then a coarser step.
        for (std::size_t n = 0; n < bytes.size(); n += n < 600 ? 1 : 97) {
            TByteReader reader{std::string_view(bytes).substr(0, n)};
            TImageInfo info;
            info.ReadFrom(reader, ext);
            EXPECT_GE(info.ImageCount, 0);
        }
    }
}

} // namespace
