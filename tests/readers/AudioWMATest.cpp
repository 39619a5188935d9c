/*
 * Tests the WMA reader on ASF headers built in memory. Little-endian helpers feed Object, which
 * puts a GUID and a 64-bit size in front of a body, and Asf wraps the objects in the top-level
 * header. Each table case goes through a TByteReader into TWMATag::ReadFromStream. The test then
 * checks the return value, Valid, channels, rates, track and text fields, and for valid cases the
 * file size and duration. A second test reads a sparse file on disk, then a missing file with the
 * same tag.
 */
#include "readers/KelAudioInfoWMA.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string WmaU16(std::uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
// Two WmaU16 halves, low half first, so 0x12345678 becomes the bytes 78 56 34 12.
std::string WmaU32(std::uint32_t v) { return WmaU16(std::uint16_t(v & 0xFFFF)) + WmaU16(std::uint16_t(v >> 16)); }
// Low 32 bits first, then the high 32, giving eight little-endian bytes.
std::string U64(std::uint64_t v) { return WmaU32(std::uint32_t(v)) + WmaU32(std::uint32_t(v >> 32)); }

// Each int is cast to char, so values above 127 still give their byte even where char is signed.
std::string Guid(std::initializer_list<int> ABytes)
{
    std::string s;
    for (const int b : ABytes)
        s += static_cast<char>(b);
    return s;
}

const std::string kHeader = Guid({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
const std::string kFileProps = Guid({0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11, 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
const std::string kStreamProps = Guid({0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11, 0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65});
const std::string kContent = Guid({0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C});
const std::string kExtended = Guid({0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11, 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50});
// Sixteen 0x42 bytes match none of the GUIDs above, so the reader treats the object as unknown and
// passes over it.
const std::string kOther = std::string(16, '\x42');

// The size counts the 16-byte GUID, the 8-byte size and the body, so Object(kOther, "xyz") claims
// 27 bytes.
std::string Object(const std::string& AGuid, const std::string& ABody)
{
    return AGuid + U64(24 + ABody.size()) + ABody;
}

// Header size 30 is the 16-byte GUID, 8-byte size, 4-byte object count and two bytes 0x0201, plus
// the objects. ATrailing zero bytes come after the header and are not counted in its size.
std::string Asf(const std::vector<std::string>& AObjects, std::size_t ATrailing = 0)
{
    std::string body;
    for (const std::string& o : AObjects)
        body += o;
    return kHeader + U64(30 + body.size()) + WmaU32(std::uint32_t(AObjects.size())) + WmaU16(0x0201) + body +
           std::string(ATrailing, '\0');
}

std::string FileProps(std::uint32_t AMaxBitRate)
{
    // 76 zero bytes, then the 32-bit bit rate, for an 80-byte body. The tests' valid durations are
    // the file's bytes times 8 over this value.
    return Object(kFileProps, std::string(76, '\0') + WmaU32(AMaxBitRate));
}

std::string StreamProps(std::uint16_t AChannels, std::uint32_t ARate, std::uint32_t ABytesPerSecond)
{
    // After 54 zero bytes: a 16-bit tag 0x161, channels, rate, bytes per second and six zero
    // bytes. BitRate comes out as bytes per second × 8 / 1000, e.g. 8000 → 64.
    return Object(kStreamProps, std::string(54, '\0') + WmaU16(0x161) + WmaU16(AChannels) + WmaU32(ARate) +
                                    WmaU32(ABytesPerSecond) + std::string(6, '\0'));
}

// UTF-16LE with the closing NUL.
std::string Wide(std::string_view AText)
{
    // Each character is followed by a zero byte (ASCII only), so "ab" becomes 6 bytes with the
    // closing NUL.
    std::string s;
    for (const char c : AText)
        s += std::string{c, '\0'};
    return s + std::string(2, '\0');
}

std::string Content(const std::string& ATitle, const std::string& AAuthor, const std::string& ACopyright,
                    const std::string& ADescription)
{
    // Five 16-bit byte lengths (the fifth always 0), then the strings as given. Callers pass Wide
    // text, or "" for a length of 0.
    return Object(kContent, WmaU16(std::uint16_t(ATitle.size())) + WmaU16(std::uint16_t(AAuthor.size())) +
                                WmaU16(std::uint16_t(ACopyright.size())) + WmaU16(std::uint16_t(ADescription.size())) +
                                WmaU16(0) + ATitle + AAuthor + ACopyright + ADescription);
}

std::string Descriptor(std::string_view AName, std::uint16_t AType, const std::string& AValue)
{
    // The name's length is in bytes of its UTF-16 form with NUL. The type is 0 for Wide text, 3
    // for a 32-bit value and 5 for a 16-bit value in the cases below.
    const std::string name = Wide(AName);
    return WmaU16(std::uint16_t(name.size())) + name + WmaU16(AType) + WmaU16(std::uint16_t(AValue.size())) + AValue;
}

std::string Extended(const std::vector<std::string>& ADescriptors)
{
    // A 16-bit descriptor count comes before the descriptors themselves.
    std::string body = WmaU16(std::uint16_t(ADescriptors.size()));
    for (const std::string& d : ADescriptors)
        body += d;
    return Object(kExtended, body);
}

// Result is what ReadFromStream returns, Valid the tag's flag. "not ASF" reads true yet is not
// valid.
struct TWmaCase {
    const char* Name;
    std::string File;
    bool Result, Valid;
    TAudioInfoChannels Channels;
    std::int32_t SampleRate, BitRate, Track;
    std::string Title, Artist, Year, Comment;
};

TEST(WMATag, HeaderWalkTable)
{
    // Shared by most cases: 64,000 in the file properties and 8,000 bytes a second in the stream,
    // hence BitRate 64.
    const std::string fp = FileProps(64000), sp = StreamProps(2, 44100, 8000);
    // wide600 holds 300 UTF-16 letters cycling a to z (600 bytes). first250 holds the narrow form
    // of the first 250, the title expected after the cut.
    std::string wide600, first250;
    for (int i = 0; i < 300; ++i) {
        wide600 += std::string{char('a' + i % 26), '\0'};
        if (i < 250)
            first250 += char('a' + i % 26);
    }
    // Track values follow the WM/Track-from-0 rule. Type 3 value 9 gives 10, text "0" gives 1, and
    // 2147483647 plus one has no 32-bit value, so it gives 0.
    const TWmaCase cases[] = {
        {"content description", Asf({fp, sp, Content(Wide(" Title "), Wide("Band"), Wide("(c)"), Wide("Note"))}),
         true, true, aicStereo, 44100, 64, 0, "Title", "Band", "", "Note"},
        {"extended names in any case, later ones win",
         Asf({fp, sp, Content(Wide("Old"), "", "", ""),
              Extended({Descriptor("WM/Title", 0, Wide("New")), Descriptor(" wm/year ", 0, Wide("2004")),
                        Descriptor("WM/Track", 0, Wide(" 7 ")), Descriptor("WM/TRACK", 3, WmaU32(9)),
                        Descriptor("WM/Description", 0, Wide("Comment"))})}),
         true, true, aicStereo, 44100, 64, 10, "New", "", "2004", "Comment"},
        // WM/Track counts from 0; WM/TrackNumber, where it is a number, is
        // the track (Windows Media Player writes both).
        {"WM/TrackNumber after WM/Track",
         Asf({fp, sp, Extended({Descriptor("WM/Track", 0, Wide("13")), Descriptor("WM/TrackNumber", 0, Wide("14"))})}),
         true, true, aicStereo, 44100, 64, 14, "", "", "", ""},
        {"WM/TrackNumber before WM/Track",
         Asf({fp, sp, Extended({Descriptor("wm/tracknumber", 0, Wide(" 14 ")), Descriptor("WM/Track", 0, Wide("2"))})}),
         true, true, aicStereo, 44100, 64, 14, "", "", "", ""},
        {"WM/TrackNumber without a number",
         Asf({fp, sp, Extended({Descriptor("WM/TrackNumber", 0, Wide("x")), Descriptor("WM/Track", 0, Wide("13"))})}),
         true, true, aicStereo, 44100, 64, 14, "", "", "", ""},
        // Stored as numbers (Windows Media Player's WM/TrackNumber is a
        // DWORD): a WORD, DWORD or QWORD of its own length.
        {"WM/TrackNumber as a number of 32 bits",
         Asf({fp, sp, Extended({Descriptor("WM/TrackNumber", 3, WmaU32(20)), Descriptor("WM/Track", 0, Wide("4"))})}),
         true, true, aicStereo, 44100, 64, 20, "", "", "", ""},
        {"WM/TrackNumber as a number of 16 bits",
         Asf({fp, sp,
              Extended({Descriptor("WM/Track", 3, WmaU32(4)),
                        Descriptor("WM/TrackNumber", 5, std::string("\x0b\0", 2))})}),
         true, true, aicStereo, 44100, 64, 11, "", "", "", ""},
        {"WM/TrackNumber as a number of the wrong length is passed over",
         Asf({fp, sp,
              Extended({Descriptor("WM/TrackNumber", 3, std::string("\x0b\0", 2)),
                        Descriptor("WM/Track", 3, WmaU32(4))})}),
         true, true, aicStereo, 44100, 64, 5, "", "", "", ""},
        {"WM/Track 0", Asf({fp, sp, Extended({Descriptor("WM/Track", 0, Wide("0"))})}), true, true, aicStereo, 44100,
         64, 1, "", "", "", ""},
        {"WM/Track past 32 bits", Asf({fp, sp, Extended({Descriptor("WM/Track", 0, Wide("2147483647"))})}), true, true,
         aicStereo, 44100, 64, 0, "", "", "", ""},
        // 300 characters: 250 remain, and the next string still starts right.
        {"600-byte title", Asf({fp, sp, Content(wide600, Wide("Band"), "", "")}), true, true, aicStereo, 44100, 64,
         0, first250, "Band", "", ""},
        {"the last stream properties count", Asf({fp, StreamProps(0, 0, 0), StreamProps(1, 22050, 4000)}), true,
         true, aicMono, 22050, 32, 0, "", "", "", ""},
        {"six channels are not plausible", Asf({fp, StreamProps(6, 48000, 20000)}), true, false, aicUnknown, 0, 0,
         0, "", "", "", ""},
        {"no file properties", Asf({sp, Content(Wide("T"), "", "", "")}), true, false, aicUnknown, 0, 0, 0, "", "",
         "", ""},
        {"unknown objects are passed over", Asf({Object(kOther, "xyz"), fp, Object(kOther, ""), sp}), true, true,
         aicStereo, 44100, 64, 0, "", "", "", ""},
        // An object of size 0 would be read again 2^32 times: the walk ends.
        {"object of size 0", Asf({fp, sp, kOther + U64(0) + "rest"}), true, true, aicStereo, 44100, 64, 0, "", "",
         "", ""},
        {"object past the header", Asf({fp, kOther + U64(1000), sp}), true, false, aicUnknown, 0, 0, 0, "", "", "",
         ""},
        {"not ASF", std::string(100, 'x'), true, false, aicUnknown, 0, 0, 0, "", "", "", ""},
        {"header cut short", Asf({fp, sp}).substr(0, 120), false, false, aicUnknown, 0, 0, 0, "", "", "", ""},
        {"string longer than the file", Asf({fp, sp, Content(Wide("T"), "", "", "")}).substr(0, 250), false,
         false, aicUnknown, 0, 0, 0, "", "", "", ""},
    };
    for (const TWmaCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case reads from its own bytes through a fresh reader and tag, so no state carries
        // between cases.
        TByteReader reader(c.File);
        TWMATag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), c.Result);
        EXPECT_EQ(tag.Valid, c.Valid);
        EXPECT_EQ(tag.GetChannels(), c.Channels);
        EXPECT_EQ(tag.SampleRate, c.SampleRate);
        EXPECT_EQ(tag.BitRate, c.BitRate);
        EXPECT_EQ(tag.Track, c.Track);
        EXPECT_EQ(tag.Title, c.Title);
        EXPECT_EQ(tag.Artist, c.Artist);
        EXPECT_EQ(tag.Year, c.Year);
        EXPECT_EQ(tag.Comment, c.Comment);
        // FileSize and Duration are checked only for valid cases. A 1000-byte file gives 1000 × 8
        // / 64000 = 0.125 s, the rate from FileProps, not from the last stream.
        if (c.Valid) {
            EXPECT_EQ(tag.FileSize, std::int64_t(c.File.size()));
            EXPECT_DOUBLE_EQ(tag.Duration, c.File.size() * 8.0 / 64000);
        }
    }
}

TEST(WMATag, FilesOpenedAndMissing)
{
    TTempFolder dir;
    // 300 MB at a maximum bit rate of 192,000: 13,107.2 seconds (a sparse file).
    const std::string path = dir.File("long.wma");
    // The header alone is written; its sizes do not grow when the file is extended.
    WriteBytes(path, Asf({FileProps(192000), StreamProps(2, 44100, 24000)}));
    // Extends the file with zeros to 314,572,800 bytes. At 192,000 that is 314,572,800 × 8 /
    // 192,000 = 13,107.2 s.
    std::filesystem::resize_file(path, 300ull * 1024 * 1024);
    TWMATag tag;
    EXPECT_TRUE(tag.ReadFromFile(path));
    EXPECT_TRUE(tag.Valid);
    EXPECT_DOUBLE_EQ(tag.Duration, 13107.2);
    // The same tag, read again on a missing file, returns false and clears Valid, so the earlier
    // read leaves no valid state behind.
    EXPECT_FALSE(tag.ReadFromFile(dir.File("missing.wma")));
    EXPECT_FALSE(tag.Valid);
}

} // namespace
