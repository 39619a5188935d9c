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
    // Width 0: no quality, no failure.
    std::string zero = jpeg;
    zero[27] = zero[28] = 0;
    info = ReadMem(zero, "jpg", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.Quality, 0);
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
    // A chain back to its own directory: false with 100,001 images.
    info = ReadMem(Tiff(false, {{256, 4, 1, 40}, {257, 4, 1, 30}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 8), "tif", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(info.ImageCount, 100001);
    EXPECT_EQ(info.Width, 40); // what was read stays, with its aspect ratio
    EXPECT_EQ(info.AspectRatioStr, "4:3");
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
    // The most negative bitmap height.
    std::string bmp = ReadBytes(kImageDir + "bmp-24.bmp");
    Put16LE(bmp, 22, 0);
    Put16LE(bmp, 24, 0x8000);
    EXPECT_EQ(ReadMem(bmp, "bmp").Height, INT32_MAX);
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
