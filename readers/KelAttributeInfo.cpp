/*
 * Reads a star rating (0 to 5) and a link target for a file. TAttributeInfo::Read checks the kind
 * of the name, asks GetFileRating for files with one of the rated extensions and, when the name is
 * no symbolic link, takes a URL or program from .url and .desktop shortcut text. GetFileRating
 * opens a TByteReader, lets ReadEmbeddedRating dispatch on the upper-case extension to a reader
 * for JPEG, TIFF, MP4/MOV, MP3 or ASF, and falls back to the user.baloo.rating extended attribute.
 * The format readers return -1 for nothing found and 0 or more for a found rating; the three
 * conversion functions map each scale to stars.
 */
#include "readers/KelAttributeInfo.h"

#include "readers/KelAudioInfoMP3.h"
#include "readers/KelVideoInfo.h"
#include "readers/KelXMP.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelDesktopEntries.h"
#include "foundation/KelDocINI.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformLinks.h"

#include <cmath>
#include <cstdlib>

namespace {

// The most bytes any rating or shortcut scan reads of one file.
constexpr std::uint64_t kMaxPacket = 1 << 20;

// At most kMaxPacket bytes from the start of a file; empty when it cannot be opened.
std::string ReadHead(const std::string& AFileName)
{
    TByteReader reader;
    if (!reader.OpenFile(AFileName))
        return {};
    // Files longer than kMaxPacket (1,048,576 bytes) are cut, so shortcut text past that point is
    // not seen.
    return reader.ReadBytes(std::min(reader.Size(), kMaxPacket));
}

bool WholeNumber(const std::string& AText, std::int64_t& AValue)
{
    // XMP writes integers, sometimes as reals ("3.0").
    char* end = nullptr;
    // strtod accepts "3" and "3.0"; the end check rejects trailing text such as "3 stars", the
    // floor check rejects "3.5", and the bound keeps the cast to int64 in range.
    const double v = std::strtod(AText.c_str(), &end);
    if (AText.empty() || end != AText.c_str() + AText.size() || !std::isfinite(v) || v != std::floor(v) ||
        std::fabs(v) > 1e9)
        return false;
    AValue = static_cast<std::int64_t>(v);
    return true;
}

const char kXMPSignature[] = "http://ns.adobe.com/xap/1.0/";

// JPEG: the APP1 segment holding the XMP packet, before the scan data.
std::int32_t JPEGRating(TByteReader& R)
{
    // A JPEG starts with FF D8; anything else gives -1.
    if (R.U8() != 0xFF || R.U8() != 0xD8)
        return -1;
    for (;;) {
        R.CheckStop();
        std::uint8_t m = R.U8();
        if (m != 0xFF)
            return -1;
        // Extra FF fill bytes before a marker are skipped.
        while (m == 0xFF)
            m = R.U8();
        // The end of the image or the start of scan data ends the search, since the XMP segment
        // comes before the scan.
        if (m == 0xD9 || m == 0xDA)
            return -1;
        // These markers stand alone, without a length field.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7))
            continue;
        const std::uint16_t length = R.U16BE();
        if (length < 2)
            return -1;
        // The length counts its own two bytes: a length of 100 means 98 bytes of payload from the
        // current position.
        const std::uint64_t next = R.Pos() + length - 2;
        // sizeof counts the terminating NUL, so the NUL that follows the namespace in the segment
        // is compared as well, and the packet is the rest of the payload after it.
        if (m == 0xE1 && length - 2u >= sizeof kXMPSignature) {
            const std::string head = R.ReadBytes(sizeof kXMPSignature);
            if (std::memcmp(head.data(), kXMPSignature, sizeof kXMPSignature) == 0)
                return XMPRating(R.ReadBytes(length - 2u - sizeof kXMPSignature), R.Stop());
        }
        // Other segments, and APP1 segments holding other data, are skipped by seeking to their
        // end.
        R.Seek(next);
    }
}

// TIFF: tag 700 (XMP) of the first directory.
std::int32_t TIFFRating(TByteReader& R)
{
    unsigned char h[8];
    R.Read(h, 8);
    bool big;
    // The 8-byte header holds the byte order, the number 42 and the offset of the first directory.
    if (h[0] == 'I' && h[1] == 'I' && LoadU16LE(h + 2) == 42)
        big = false;
    else if (h[0] == 'M' && h[1] == 'M' && LoadU16BE(h + 2) == 42)
        big = true;
    else
        return -1;
    const auto u16 = [big](const unsigned char* p) { return big ? LoadU16BE(p) : LoadU16LE(p); };
    const auto u32 = [big](const unsigned char* p) { return big ? LoadU32BE(p) : LoadU32LE(p); };
    R.Seek(u32(h + 4));
    unsigned char c[2];
    R.Read(c, 2);
    // Each directory entry is 12 bytes: tag, type, count and a value or offset; only the first
    // directory is searched.
    for (std::uint16_t i = 0, n = u16(c); i < n; ++i) {
        unsigned char e[12];
        R.Read(e, 12);
        if (u16(e) != 700)
            continue;
        const std::uint32_t count = u32(e + 4);
        // Up to four bytes are stored in the entry itself; a longer packet sits at the offset and
        // is read up to kMaxPacket.
        if (count <= 4)
            return XMPRating(std::string_view(reinterpret_cast<const char*>(e + 8), count), R.Stop());
        R.Seek(u32(e + 8));
        return XMPRating(R.ReadBytes(std::min<std::uint64_t>(count, kMaxPacket)), R.Stop());
    }
    return -1;
}

const unsigned char kXMPUuid[16] = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                   0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};

// MP4/MOV: a top-level XMP "uuid" box, or moov/udta/XMP_.
std::int32_t MP4Rating(TByteReader& R)
{
    // Reads from AFrom to the box's end, clamped to the file size and kMaxPacket, so a box
    // claiming more than the file holds yields what is there.
    const auto packet = [&R](const TChunkInfo& C, std::uint64_t AFrom) {
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(C.EndPos), R.Size());
        R.Seek(AFrom);
        return R.ReadBytes(std::min<std::uint64_t>(end > AFrom ? end - AFrom : 0, kMaxPacket));
    };
    // Walks the level up to ALimit; depth 0 top, 1 in moov, 2 in udta.
    std::int32_t found = -1;
    // The lambda recurses through self because it cannot name itself; the depth rules allow
    // descent only into moov and its udta, so there are never more than three levels.
    const auto walk = [&](auto&& self, std::uint64_t ALimit, int ADepth) -> void {
        while (found < 0 && R.Pos() < ALimit) {
            R.CheckStop();
            TChunkInfo c;
            // A box of size 0 stops the level, since the walk could not advance past it.
            if (!ReadChunk(R, c) || c.Size == 0)
                return;
            const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(c.EndPos), ALimit);
            if (ADepth == 0 && c.ID == "uuid") {
                unsigned char id[16];
                // Only a uuid box whose first 16 bytes equal kXMPUuid holds XMP; the packet starts
                // after those 16 bytes.
                if (R.PeekAt(R.Pos(), id, 16) && std::memcmp(id, kXMPUuid, 16) == 0)
                    found = XMPRating(packet(c, R.Pos() + 16), R.Stop());
            } else if ((ADepth == 0 && c.ID == "moov") || (ADepth == 1 && c.ID == "udta")) {
                self(self, end, ADepth + 1);
            } else if (ADepth == 2 && c.ID == "XMP_") {
                found = XMPRating(packet(c, R.Pos()), R.Stop());
            }
            // A box reaching to or past the level's end, or past the file, ends this level instead
            // of seeking outside it.
            if (end >= ALimit || end > R.Size())
                return;
            R.Seek(end);
        }
    };
    walk(walk, R.Size(), 0);
    return found;
}

// MP3: the ID3v2 popularimeter (the last one written wins).
std::int32_t MP3Rating(TByteReader& R)
{
    TID3v2Tag tag;
    tag.ReadFromStream(R);
    std::int32_t found = -1;
    for (const auto& frame : tag.Frames) {
        // POPM is the frame name in ID3v2.3 and v2.4, POP in ID3v2.2.
        if (frame.ID != "POPM" && frame.ID != "POP")
            continue;
        // E-mail, NUL, rating byte, counter.
        const std::size_t nul = frame.Data.find('\0');
        // The rating byte follows the NUL that ends the e-mail; a frame with nothing after the NUL
        // is skipped.
        if (nul != std::string::npos && nul + 1 < frame.Data.size())
            found = PopularimeterToStars(static_cast<unsigned char>(frame.Data[nul + 1]));
    }
    return found;
}

// ASF: WM/SharedUserRating in the extended content description object.
std::int32_t ASFRating(TByteReader& R)
{
    static const unsigned char kHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    static const unsigned char kExtended[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
    unsigned char h[30];
    // The first 16 bytes must match kHeader; bytes 16 to 23 are the header's size, which bounds
    // the walk below, and 24 to 27 its object count.
    R.Read(h, 30);
    if (std::memcmp(h, kHeader, 16) != 0)
        return -1;
    const std::uint64_t headerEnd = std::min<std::uint64_t>(LoadU64LE(h + 16), R.Size());
    std::string name16;
    // Names in the object are UTF-16LE, so each ASCII letter is followed by a zero byte.
    for (char c : std::string_view("WM/SharedUserRating"))
        name16 += c, name16 += '\0';
    const std::uint32_t objects = LoadU32LE(h + 24);
    for (std::uint32_t i = 0; i < objects && R.Pos() + 24 <= headerEnd; ++i) {
        R.CheckStop();
        const std::uint64_t start = R.Pos();
        unsigned char o[24];
        R.Read(o, 24);
        const std::uint64_t size = LoadU64LE(o + 16);
        if (size < 24)
            return -1;
        // Compared before adding: a size near 2^64 would wrap to an earlier place.
        const bool fits = size <= headerEnd - start;
        if (std::memcmp(o, kExtended, 16) == 0) {
            const std::uint16_t count = R.U16LE();
            for (std::uint16_t k = 0; k < count; ++k) {
                const std::string name = R.ReadBytes(R.U16LE());
                const std::uint16_t type = R.U16LE();
                const std::uint16_t length = R.U16LE();
                const std::string value = R.ReadBytes(length);
                // The name must start with the UTF-16 text and may carry at most two more bytes,
                // room for a UTF-16 NUL terminator.
                if (name.compare(0, name16.size(), name16) != 0 || name.size() > name16.size() + 2)
                    continue;
                std::int64_t v = -1;
                // Types 2 and 3 are read as 32 bits, 5 as 16 bits and 4 as 64 bits cut to the low
                // 31; any other type or too short a value leaves v at -1, returned as 0, a found
                // but empty rating.
                if ((type == 3 || type == 2) && length >= 4)
                    v = LoadU32LE(value.data());
                else if (type == 5 && length >= 2)
                    v = LoadU16LE(value.data());
                else if (type == 4 && length >= 8)
                    v = std::int64_t(LoadU64LE(value.data()) & 0x7FFFFFFF);
                return v < 0 ? 0 : PercentToStars(v);
            }
            // The extended object was found without the name, so the search ends here even when
            // objects are left.
            return -1;
        }
        if (!fits)
            return -1;
        // Only reached when fits holds, so start + size stays within headerEnd.
        R.Seek(start + size);
    }
    return -1;
}

} // namespace

std::int32_t PercentToStars(std::int64_t AValue)
{
    // 50 gives 3 and 99 gives 5; 0, negative values and 100 or more give 0.
    if (AValue < 1 || AValue > 99)
        return 0;
    return AValue <= 11 ? 1 : AValue <= 35 ? 2 : AValue <= 66 ? 3 : AValue <= 85 ? 4 : 5;
}

std::int32_t PopularimeterToStars(std::int64_t AValue)
{
    if (AValue < 1 || AValue > 255)
        return 0;
    // Byte values: 1 gives 1 star, 128 gives 3, 255 gives 5; 0 gives 0.
    return AValue <= 31 ? 1 : AValue <= 95 ? 2 : AValue <= 159 ? 3 : AValue <= 223 ? 4 : 5;
}

std::int32_t DesktopRatingToStars(std::int64_t AValue)
{
    // A 0 to 10 scale halved rounding up: 7 gives 4, 10 gives 5, 1 gives 1; out of range gives 0.
    return AValue < 0 || AValue > 10 ? 0 : std::int32_t((AValue + 1) / 2);
}

std::int32_t XMPRating(std::string_view APacket, const std::atomic<bool>* AStop)
{
    const auto values = ReadXMPValues(APacket,
                                      {{"xmp:Rating", kXMPNamespaceXMP},
                                       {"MicrosoftPhoto:Rating", kXMPNamespaceMicrosoftPhoto},
                                       {"MicrosoftPhoto:Rating", kXMPNamespaceMicrosoftPhotoSlash}},
                                      AStop);
    std::int64_t value = 0;
    // An xmp:Rating outside 1 to 5, or not a whole number, is a found rating of 0, and the
    // MicrosoftPhoto values are then not looked at.
    if (values[0])
        return WholeNumber(*values[0], value) && value >= 1 && value <= 5 ? std::int32_t(value) : 0;
    // The two MicrosoftPhoto queries differ only in their namespace; values[1] is taken when both
    // answer.
    if (const auto& percent = values[1] ? values[1] : values[2])
        return WholeNumber(*percent, value) ? PercentToStars(value) : 0;
    // -1 tells the caller no rating was in the packet, so it may look elsewhere.
    return -1;
}

std::int32_t ReadEmbeddedRating(TByteReader& AReader, std::string_view AUpperExtension)
{
    // A file cut short ends any reader with EReadPastEnd, which is taken as no rating (-1); other
    // exceptions pass to the caller.
    try {
        // The reader may have been read before; every format reader expects to start at byte 0.
        AReader.Seek(0);
        const std::string_view e = AUpperExtension;
        if (e == "JPG" || e == "JFIF")
            return JPEGRating(AReader);
        if (e == "TIFF" || e == "TIF")
            return TIFFRating(AReader);
        if (e == "MP4" || e == "MOV" || e == "M4A")
            return MP4Rating(AReader);
        if (e == "MP3")
            return MP3Rating(AReader);
        if (e == "WMA" || e == "WMV")
            return ASFRating(AReader);
    } catch (const EReadPastEnd&) {
    }
    return -1;
}

std::int32_t GetFileRating(const std::string& AFileName, const std::atomic<bool>* AStop)
{
    const std::string ext = AsciiUpperCase(ExtractFileExtNoDot(AFileName));
    TByteReader reader;
    // A file that cannot be opened counts as unrated.
    if (!reader.OpenFile(AFileName, AStop))
        return 0;
    const std::int32_t embedded = ReadEmbeddedRating(reader, ext);
    // An embedded rating of 0 is final too: the attribute is consulted only when the file holds
    // none.
    if (embedded >= 0)
        return embedded;
    std::string value;
    std::int32_t number = 0;
    // The attribute holds the 0 to 10 scale: "7" gives 4 stars.
    if (PlatformGetUserAttribute(AFileName, "user.baloo.rating", value) && TryStrToInt32(Trim(value), number))
        return DesktopRatingToStars(number);
    return 0;
}

std::string DesktopEntryTarget(std::string_view AText)
{
    TDesktopEntryKeys keys;
    if (!ParseDesktopEntryText(AText, keys))
        return {};
    const std::string type = DesktopEntryValue(keys, "Type");
    // Link entries give their URL; Application entries give the first word of Exec, the program,
    // after ParseExecValue splits it.
    if (type == "Link")
        return DesktopEntryValue(keys, "URL");
    if (type == "Application") {
        TStrArray arguments;
        if (ParseExecValue(DesktopEntryValue(keys, "Exec"), arguments) && !arguments.empty())
            return arguments[0];
    }
    return {};
}

std::string InternetShortcutURL(std::string_view AText)
{
    // A UTF-8 byte order mark would otherwise become part of the first section name.
    if (AText.substr(0, 3) == "\xEF\xBB\xBF")
        AText.remove_prefix(3);
    TDocINI ini;
    ini.SetText(AText);
    return ini.ReadString("InternetShortcut", "URL", "");
}

std::string GetShortcutTarget(const std::string& AFileName)
{
    // A symbolic link is answered with its target text before any extension check.
    if (PlatformIsSymlink(AFileName))
        return PlatformSymlinkTarget(AFileName);
    if (AsciiUpperCase(ExtractFileExtNoDot(AFileName)) == "DESKTOP")
        return DesktopEntryTarget(ReadHead(AFileName));
    return {};
}

std::string GetInternetShortcutURL(const std::string& AFileName)
{
    return InternetShortcutURL(ReadHead(AFileName));
}

TAttributeInfo::TAttributeInfo(std::string_view AFileName)
{
    if (!AFileName.empty())
        Read(AFileName);
}

void TAttributeInfo::Clear()
{
    FileName.clear();
    Link.clear();
    Rating = 0;
}

bool TAttributeInfo::Read(std::string_view AFileName, const std::atomic<bool>* AStop)
{
    // Clearing first keeps a Link or Rating from an earlier file from surviving a failed read.
    Clear();
    FileName = std::string(AFileName);
    if (AFileName.empty())
        return false;
    if (PlatformIsSymlink(FileName)) {
        Link = PlatformSymlinkTarget(FileName);
        if (Link.empty())
            return true; // a dangling link: there, but pointing nowhere
    }
    TPlatformFileInfo info;
    // The name must exist and not be a folder; a name of any kind other than a file is reported as
    // present but gets no rating or link.
    if (!PlatformGetFileInfo(FileName, info) || info.Kind == pfkMissing || info.Kind == pfkFolder)
        return false;
    if (info.Kind != pfkFile)
        return true;
    const std::string ext = AsciiUpperCase(ExtractFileExtNoDot(AFileName));
    static const char* const kRated[] = {"WMV", "WMA", "TIFF", "TIF", "MP4", "MP3",
                                         "MOV", "M4A", "JPG", "JFIF", "AVI"};
    // Only these extensions get a rating read; GetFileRating is not called for any other file.
    for (const char* rated : kRated)
        if (ext == rated)
            Rating = GetFileRating(FileName, AStop);
    // A symbolic link's target takes the place of any shortcut text.
    if (Link.empty()) {
        if (ext == "URL")
            Link = GetInternetShortcutURL(FileName);
        else if (ext == "DESKTOP")
            Link = DesktopEntryTarget(ReadHead(FileName));
    }
    return true;
}
