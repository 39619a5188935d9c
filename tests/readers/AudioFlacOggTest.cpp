// FLAC and Ogg readers: tables over crafted bytes for the rules, and the
// fixtures of tests/readers/data/make_stream_fixtures.sh (made by flac,
// oggenc, opusenc, speexenc and ffmpeg) against metaflac, vorbiscomment,
// ogginfo, opusinfo, mutagen and ffprobe answers stored beside them.
#include "readers/KelAudioInfo.h"
#include "readers/KelAudioInfoFLAC.h"
#include "readers/KelAudioInfoVORBIS.h"

#include "foundation/KelFormatSettings.h"
#include "tests/foundation/TempFolder.h"
#include "tests/readers/ToolAnswers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace {

// Root of the stored fixtures and tool answers, built from the DORVANE_TEST_DATA_DIR macro; the
// trailing slash lets each fixture name be appended directly.
const std::string kFlacOggDir = std::string(DORVANE_TEST_DATA_DIR) + "/audio/";

// Encodes a 32-bit value little-endian: byte i holds bits 8i to 8i+7, so 3 becomes 03 00 00 00.
// Vorbis comment lengths and the Ogg identification fields use this order.
std::string LE32(std::uint32_t AValue)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[std::size_t(i)] = char((AValue >> (8 * i)) & 0xFF);
    return s;
}

std::string BlockHeader(int AType, bool ALast, std::uint32_t ALength)
{
    // FLAC metadata block header: the type in the low seven bits, 0x80 for the last block, then a
    // 24-bit big-endian length; BlockHeader(4, true, 20) gives 84 00 00 14. Each char keeps only
    // the low eight bits of its shift.
    return {char(AType | (ALast ? 0x80 : 0)), char(ALength >> 16), char(ALength >> 8), char(ALength)};
}

// STREAMINFO with a rate, channels, bits and a 36-bit sample count.
std::string StreamInfo(std::uint32_t ARate, int AChannels, int ABits, std::uint64_t ASamples)
{
    // Bytes 0 to 9 (block and frame sizes) and 26 to 33 stay zero. The sample rate takes 20 bits
    // across bytes 10, 11 and the high nibble of 12. Channels-1 takes three bits and bits-1 takes
    // five, split over bytes 12 and 13.
    std::string s(34, '\0');
    s[10] = char(ARate >> 12);
    s[11] = char(ARate >> 4);
    // For 44100 Hz stereo 16-bit: 44100 is 0xAC44, so byte 10 is 0x0A and byte 11 is 0xC4 once
    // truncated. Byte 12 is 0x40 | (1 << 1) | (15 >> 4) = 0x42, and byte 13 starts as 0xF0.
    s[12] = char(((ARate & 0xF) << 4) | ((AChannels - 1) << 1) | ((ABits - 1) >> 4));
    // The top four bits of the 36-bit count sit in the low nibble of byte 13, and the remaining 32
    // bits follow big-endian in bytes 14 to 17.
    s[13] = char((((ABits - 1) & 0xF) << 4) | ((ASamples >> 32) & 0xF));
    for (int i = 0; i < 4; ++i)
        s[std::size_t(14 + i)] = char((ASamples >> (24 - 8 * i)) & 0xFF);
    return s;
}

std::string Comments(std::initializer_list<std::string> AFields)
{
    // Vendor length 3 and vendor "abc", then the field count, then each field as a length and its
    // bytes. The body has no framing bit, so it serves both as a FLAC block body and after an Ogg
    // packet's type bytes.
    std::string s = LE32(3) + "abc" + LE32(std::uint32_t(AFields.size()));
    for (const std::string& f : AFields)
        s += LE32(std::uint32_t(f.size())) + f;
    return s;
}

std::string NativeFlac(const std::string& ABlocksAfterInfo, bool AInfoLast = false)
{
    // STREAMINFO describes 2,646,000 samples at 44,100 Hz, which is 60 s. With AInfoLast set, the
    // metadata ends after 4 + 4 + 34 = 42 bytes.
    return "fLaC" + BlockHeader(0, AInfoLast, 34) + StreamInfo(44100, 2, 16, 2646000) + ABlocksAfterInfo;
}

// One Ogg page with the given data (a single packet of up to 255 * 255 bytes).
std::string OggPage(const std::string& AData, std::uint64_t AGranule = 0)
{
    // Lacing values: 255 for each full segment, then one value below 255. A 300-byte packet gives
    // 255, 45; a packet that is an exact multiple of 255, or an empty one, ends with a 0 so it
    // still closes on this page.
    std::string lacing;
    std::size_t left = AData.size();
    do {
        const std::size_t n = std::min<std::size_t>(left, 255);
        lacing += char(n);
        left -= n;
        if (n < 255)
            break;
    } while (true);
    // Capture pattern, version 0 and header type 0, then the granule position in eight
    // little-endian bytes.
    std::string page = "OggS";
    page += '\0';
    page += '\0';
    for (int i = 0; i < 8; ++i)
        page += char((AGranule >> (8 * i)) & 0xFF);
    // Serial number, page sequence and checksum are all left zero, and one page carries one
    // packet. The header is 27 bytes plus one byte per lacing value.
    page += std::string(12, '\0');
    page += char(lacing.size());
    return page + lacing + AData;
}

TEST(Flac, ResultCodesOverCraftedStreams)
{
    const std::string comments = Comments({"title=Abc", "TITLE=Def", "ARTIST=a\tb\r\nc"});
    // The Ogg FLAC first packet is 0x7F "FLAC", mapping version 1.0 and a big-endian header count
    // of 1. The native marker and STREAMINFO follow. The length 9 is given because the prefix
    // holds zero bytes.
    const std::string oggFlacHeader = std::string("\x7F" "FLAC\x01\x00\x00\x01", 9) + "fLaC" +
                                      BlockHeader(0, false, 34) + StreamInfo(44100, 2, 16, 2646000);
    // Comments is 55 bytes, yet some cases declare 99 or 9 bytes for it and still expect "Abc". In
    // "behind ID3v2" the sync-safe size 2 skips the "xx"; the size 7F7F7F7F is 2^28-1 bytes, far
    // past the data. The "cut" case expects Valid with kNotFlac, because STREAMINFO was read
    // before the pages ran out.
    const struct {
        const char* Name;
        std::string Bytes;
        // Expected return code; in the "Ogg FLAC cut" case it comes from the catch below.
        std::int32_t Result;
        bool Valid;
        const char* Title;
    } cases[] = {
        {"empty", "", TFlacTag::kEmpty, false, ""},
        {"streaminfo only", NativeFlac("", true), TFlacTag::kStreamInfoOnly, true, ""},
        {"comments", NativeFlac(BlockHeader(4, true, std::uint32_t(comments.size())) + comments), 0, true, "Abc"},
        {"picture first", NativeFlac(BlockHeader(6, false, 5) + "12345" + BlockHeader(4, true, 99) + comments), 0,
         true, "Abc"},
        {"type 100 after comments",
         NativeFlac(BlockHeader(4, false, 9) + comments + BlockHeader(100, false, 9) + "garbage"), 0, true, "Abc"},
        {"zero-length blocks", NativeFlac(BlockHeader(1, false, 0) + BlockHeader(4, true, 0)), 0, true, ""},
        {"behind ID3v2", std::string("ID3\x04\x00\x00\x00\x00\x00\x02xx", 12) + NativeFlac("", true),
         TFlacTag::kStreamInfoOnly, true, ""},
        {"ID3v2 larger than the file", std::string("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + NativeFlac("", true),
         TFlacTag::kNotFlac, false, ""},
        {"neither", std::string(100, 'x'), TFlacTag::kNotFlac, false, ""},
        {"Ogg FLAC", OggPage(oggFlacHeader) + OggPage(BlockHeader(4, true, 99) + comments), 0, true, "Abc"},
        {"Ogg FLAC mapping 2.0",
         OggPage(std::string("\x7F" "FLAC\x02\x00\x00\x01", 9) + oggFlacHeader.substr(9)),
         TFlacTag::kOggNotFlac, false, ""},
        {"Ogg FLAC without fLaC", OggPage(std::string("\x7F" "FLAC\x01\x00\x00\x01", 9) + "xxxx" +
                                          oggFlacHeader.substr(13)),
         TFlacTag::kNotFlac, false, ""},
        // Pages run out inside the comment block: a short read, no hang.
        {"Ogg FLAC cut", OggPage(oggFlacHeader) + OggPage(BlockHeader(4, true, 99) + comments).substr(0, 40),
         TFlacTag::kNotFlac, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.Bytes);
        TFlacTag tag;
        // Starting at -1 makes a result the reader never returned visible; an EReadPastEnd is
        // counted as kNotFlac so cut streams compare against one code.
        std::int32_t result = -1;
        try {
            result = tag.ReadFromStream(reader);
        } catch (const EReadPastEnd&) {
            result = TFlacTag::kNotFlac;
        }
        // "title=Abc" and "TITLE=Def" share one name when case is ignored, and the first wins,
        // hence "Abc".
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(tag.IsValid(), c.Valid);
        EXPECT_EQ(tag.Title, c.Title);
        if (c.Valid) {
            EXPECT_EQ(tag.SampleRate, 44100);
            EXPECT_EQ(tag.Channels, 2);
            // Every valid case carries the same STREAMINFO: 2,646,000 / 44,100 = 60.0 s.
            EXPECT_DOUBLE_EQ(tag.GetDuration(), 60.0);
            EXPECT_EQ(tag.GetChannelMode(), aicStereo);
        } else {
            // Without STREAMINFO there is neither a channel mode nor a duration.
            EXPECT_EQ(tag.GetChannelMode(), aicUnknown);
            EXPECT_EQ(tag.GetDuration(), 0.0);
        }
        // Only this case has its comment block read whole; the ARTIST value holds both a TAB and
        // CR LF.
        if (std::string(c.Name) == "comments") {
            EXPECT_EQ(tag.Artist, "a b\r\nc"); // TAB to a blank, line breaks kept
        }
    }
}

TEST(Flac, BitRateAnd36BitSampleCount)
{
    // 2,646,000 samples at 44,100 Hz and 10,000,000 bytes after the
    // metadata: 10,000 kB × 8 / 60 s = 1333.3.
    std::string bytes = NativeFlac("", true);
    // 42 bytes: the marker, one block header and the 34-byte STREAMINFO; AudioStart must point
    // just after them.
    const std::size_t metadata = bytes.size();
    bytes += std::string(10000000, '\0');
    TByteReader reader(bytes);
    TFlacTag tag;
    EXPECT_EQ(tag.ReadFromStream(reader), TFlacTag::kStreamInfoOnly);
    EXPECT_EQ(tag.AudioStart, std::int64_t(metadata));
    // 10,000,000 × 8 / 60 s / 1000 = 1333.3 kbit/s, which truncates or rounds to 1333.
    EXPECT_EQ(tag.BitRate, 1333);
    // A count above 2^32 (192 kHz for 7 hours) keeps its high bits.
    const std::string big = "fLaC" + BlockHeader(0, true, 34) + StreamInfo(192000, 2, 24, 0x123456789ull);
    TByteReader bigReader(big);
    TFlacTag bigTag;
    bigTag.ReadFromStream(bigReader);
    EXPECT_EQ(bigTag.Samples, 0x123456789ll);
}

TEST(Flac, HostileLengthsEndAtTheData)
{
    // Each case declares a block, count, vendor or field far larger than the bytes that follow, so
    // any read of that length runs out.
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"block length 0xFFFFFF", NativeFlac(BlockHeader(2, false, 0xFFFFFF) + "abc")},
        {"comment block 0xFFFFFF", NativeFlac(BlockHeader(4, false, 0xFFFFFF) + LE32(0) + LE32(0x7FFFFFFF))},
        {"field count 2^31-1", NativeFlac(BlockHeader(4, true, 20) + LE32(0) + LE32(0x7FFFFFFF) + LE32(0xFFFFFFFF))},
        {"vendor 2^31-1", NativeFlac(BlockHeader(4, true, 20) + LE32(0x7FFFFFFF) + "abc")},
        {"field 2^31-1", NativeFlac(BlockHeader(4, true, 20) + LE32(0) + LE32(1) + LE32(0x7FFFFFFF) + "a=b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.Bytes);
        TFlacTag tag;
        // The raise comes after STREAMINFO, so the tag still reports valid stream figures.
        EXPECT_THROW(tag.ReadFromStream(reader), EReadPastEnd);
        EXPECT_TRUE(tag.IsValid());
        TTempFolder dir;
        WriteBytes(dir.File("x.flac"), c.Bytes);
        // Through the front end the same bytes yield no format, and the title falls back to the
        // file name without its extension.
        TAudioInfo info(dir.File("x.flac"));
        EXPECT_EQ(info.Format, aifUnknow);
        EXPECT_EQ(info.Title, "x");
    }
}

TEST(Ogg, FormatByteSize)
{
    // FormatSettings is global; it is saved here and restored at the end, and EXPECT failures do
    // not return early, so the restore always runs.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = ".";
    // Below 1024 the size stays in "Byte"; above, it is divided into KB, MB and so on with two
    // decimals. 1048575 gives 1024.00 KB, so the unit is picked before the rounding to two places.
    const struct {
        std::int64_t Size;
        const char* Text;
    } cases[] = {{0, "0 Byte"},          {1023, "1023 Byte"},       {1024, "1.00 KB"},
                 {2048, "2.00 KB"},      {1572864, "1.50 MB"},      {1048575, "1024.00 KB"},
                 {123456789, "117.70 MB"}, {INT64_MAX, "8.00 EB"}};
    // INT64_MAX is just under 2^63 bytes, which is 8 EB after rounding.
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.Size), c.Text) << c.Size;
    FormatSettings.DecimalSeparator = ",";
    EXPECT_EQ(FormatByteSize(2048), "2,00 KB");
    FormatSettings = saved;
}

// Ogg streams from pages: identification packet, comment packet, last page.
std::string OggStream(const std::string& AIdent, const std::string& AComments, std::uint64_t AGranule,
                      std::size_t AAudioBytes = 1000)
{
    // Three pages: the identification packet, the comment packet, and AAudioBytes of filler on a
    // last page that carries the granule.
    return OggPage(AIdent) + OggPage(AComments) + OggPage(std::string(AAudioBytes, 'a'), AGranule);
}

std::string VorbisIdent(std::int32_t ARate, int AChannels, std::int32_t ANominal)
{
    // Type 1 and "vorbis", version 0, channels, rate, maximum 0, nominal, minimum 0, then two zero
    // bytes for the block sizes and framing byte: 30 bytes.
    return std::string("\x01vorbis", 7) + LE32(0) + char(AChannels) + LE32(std::uint32_t(ARate)) + LE32(0) +
           LE32(std::uint32_t(ANominal)) + LE32(0) + std::string(2, '\0');
}

TEST(Ogg, KindsDurationsAndRates)
{
    // ARTIST before artist and an empty TITLE check first-wins and empty values. The 2048-byte
    // picture field should come back as a size, 2048 → "2.00 KB".
    const std::string comments = Comments({"ARTIST=a", "artist=b", "TITLE=", "METADATA_BLOCK_PICTURE=" +
                                                                               std::string(2048, 'Q')});
    // Version 1, two channels, pre-skip 0x0138 = 312 little-endian and input rate 44100, then zero
    // gain and mapping family.
    const std::string opusHead = std::string("OpusHead\x01\x02\x38\x01", 12) + LE32(44100) + std::string(3, '\0');
    // Version string, version id 1, header size 80, rate 16000, mode 1, mode version 4, one
    // channel, bit rate 0, then zero padding.
    const std::string speexHead = "Speex   " + std::string(20, 'v') + LE32(1) + LE32(80) + LE32(16000) + LE32(1) +
                                  LE32(4) + LE32(1) + LE32(0) + std::string(28, '\0');
    const struct {
        const char* Name;
        std::string Bytes;
        std::int32_t Kind;
        double Duration;
        std::int32_t Rate;
        TAudioInfoChannels Channels;
        // Vorbis: 441000 / 44100 = 10 s. Opus: 480000 / 48000 = 10 s with the pre-skip left in,
        // while the reported rate is the 44100 input rate. Speex: 160000 / 16000 = 10 s.
        std::int32_t BitRate; // -1: worked out below
    } cases[] = {
        {"Vorbis nominal 128k", OggStream(VorbisIdent(44100, 2, 128000), std::string("\x03vorbis", 7) + comments, 441000),
         TVorbisTag::skVorbis, 10.0, 44100, aicStereo, 128},
        {"Vorbis no nominal", OggStream(VorbisIdent(44100, 1, 0), std::string("\x03vorbis", 7) + comments, 441000),
         TVorbisTag::skVorbis, 10.0, 44100, aicMono, -1},
        {"Opus", OggStream(opusHead, "OpusTags" + comments, 480000), TVorbisTag::skOpus, 10.0, 44100, aicStereo, -1},
        {"Speex", OggStream(speexHead, comments, 160000), TVorbisTag::skSpeex, 10.0, 16000, aicMono, -1},
        // Without a last granule: Opus has no length and so no bit rate.
        {"Opus without granule", OggStream(opusHead, "OpusTags" + comments, 0), TVorbisTag::skOpus, 0, 44100,
         aicStereo, 0},
        {"Theora on page 3",
         OggPage(std::string("\x80theora", 7)) + OggPage("setup") + OggPage(std::string("\x81theora", 7) + comments),
         TVorbisTag::skTheora, 0, 0, aicUnknown, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.Bytes);
        TVorbisTag tag;
        // ASSERT stops this case when the stream is not read, since the figures below would be
        // meaningless.
        ASSERT_EQ(tag.ReadFromStream(reader), TVorbisTag::kRead);
        EXPECT_EQ(tag.StreamKind, c.Kind);
        EXPECT_DOUBLE_EQ(tag.GetDuration(), c.Duration);
        EXPECT_EQ(tag.GetSampleRate(), c.Rate);
        EXPECT_EQ(tag.GetChannelMode(), c.Channels);
        if (c.BitRate >= 0) {
            EXPECT_EQ(tag.GetBitRate(), c.BitRate);
        } else { // bytes after the comment header / duration / 125
            // Dividing by 125 equals × 8 / 1000, so bytes per second become kbit/s; 10.0 is the
            // duration shared by these cases.
            EXPECT_EQ(tag.GetBitRate(), std::int32_t(std::nearbyint(double(tag.FileSize - tag.HeaderEnd) / 10.0 / 125)));
        }
        EXPECT_EQ(tag.Artist, "a");
        EXPECT_EQ(tag.Title, "");
        // The lookup name is lower case while the field is upper case, so names match regardless
        // of case.
        EXPECT_EQ(tag.GetFieldText("metadata_block_picture"), "COVER ART BINARY 2.00 KB");
    }
    // Not recognised: Ogg FLAC, a non-Ogg start, nothing.
    for (const std::string& bytes : {OggPage(std::string("\x7F" "FLAC", 5)) + OggPage("x"), std::string(300, 'x'),
                                     std::string()}) {
        TByteReader reader(bytes);
        TVorbisTag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), TVorbisTag::kError);
    }
}

TEST(Ogg, HostileInputsEnd)
{
    const std::string ident = VorbisIdent(44100, 2, 0);
    // Packet type 3, "vorbis" and an empty vendor, so each case varies only the count and the
    // field lengths.
    const std::string head = std::string("\x03vorbis", 7) + LE32(0);
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        // The comment header is cut: no further page comes.
        {"cut inside the comments", OggPage(ident) + OggPage(head + LE32(3) + LE32(100) + "ARTIST=x")},
        {"count 2^31-1", OggPage(ident) + OggPage(head + LE32(0x7FFFFFFF) + LE32(1) + "x")},
        {"field length 2^31-1", OggPage(ident) + OggPage(head + LE32(1) + LE32(0x7FFFFFFF) + "x=y")},
        {"vendor beyond the page", OggPage(ident) + OggPage(std::string("\x03vorbis", 7) + LE32(5000))},
        {"page shorter than its lacing", OggPage(ident) + OggPage(head + LE32(1)).substr(0, 30)},
    };
    // "page shorter than its lacing" keeps 30 bytes: the 27-byte header, one lacing value and two
    // of the packet's bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.Bytes);
        TVorbisTag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), TVorbisTag::kError);
    }
}

TEST(Ogg, LastGranuleOfAFileThatShrank)
{
    // The reader still believes the old size; the tail it gets is shorter
    // than a page mark, or holds only an early page.
    const std::string page = OggPage(VorbisIdent(44100, 2, 0), 777);
    const struct {
        std::size_t Kept;
        std::int64_t Granule;
    } cases[] = {{0, 0}, {3, 0}, {page.size(), 777}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kept);
        TTempFolder dir;
        const std::string file = dir.File("shrinking.ogg");
        // The reader opens the full file first; the file is then cut to Kept bytes, so the size
        // the reader took at opening no longer holds.
        WriteBytes(file, page + std::string(4096, 'x'));
        TByteReader reader;
        ASSERT_TRUE(reader.OpenFile(file));
        std::filesystem::resize_file(file, c.Kept);
        TVorbisTag tag;
        // Zero or three bytes cannot hold "OggS", so no granule is found and 0 comes back; the
        // whole page kept still yields 777.
        EXPECT_EQ(tag.GetLastGranule(reader), c.Granule);
    }
}

// Turns a stored tool answer into a map keyed by upper-cased names; ASep picks the separator, '='
// by default and ':' for ogginfo and opusinfo.
std::map<std::string, std::string> FlacOggAnswer(const std::string& AFile, char ASep = '=')
{
    // Keys upper-cased without their indent, values without leading blanks.
    std::map<std::string, std::string> values;
    for (auto [key, value] : ToolAnswerPairs(kFlacOggDir + AFile, ASep)) {
        // Leading TABs and blanks go, so indented lines match plain names.
        key.erase(0, key.find_first_not_of("\t "));
        for (char& ch : key)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        value.erase(0, value.find_first_not_of(' '));
        // emplace leaves an existing key untouched, so a later "title=Second title" cannot replace
        // the first title.
        values.emplace(key, value); // the first of a name counts
    }
    return values;
}

TEST(FlacOggFixtures, AgreeWithTheTools)
{
    // FLAC: texts and totals from metaflac, rates from ffprobe.
    const auto meta = FlacOggAnswer("flac-tagged.flac.metaflac");
    // All three files are checked against the one answer for flac-tagged.flac, so they must carry
    // the same audio and tags.
    for (const char* file : {"flac-tagged.flac", "flac-in-ogg.flac", "flac-behind-id3v2.flac"}) {
        SCOPED_TRACE(file);
        TFlacTag tag;
        ASSERT_TRUE(tag.ReadFromFile(kFlacOggDir + file));
        EXPECT_EQ(tag.Samples, std::stoll(meta.at("TOTAL_SAMPLES")));
        EXPECT_EQ(tag.SampleRate, std::stoi(meta.at("SAMPLE_RATE")));
        EXPECT_EQ(tag.Channels, std::stoi(meta.at("CHANNELS")));
        EXPECT_EQ(tag.Artist, meta.at("ARTIST"));
        EXPECT_EQ(tag.Title, meta.at("TITLE")); // "title=Second title" comes later
        EXPECT_EQ(tag.Album, meta.at("ALBUM"));
        EXPECT_EQ(tag.Date, meta.at("DATE"));
        EXPECT_EQ(tag.Genre, meta.at("GENRE"));
        EXPECT_EQ(tag.TrackNumber, meta.at("TRACKNUMBER"));
        EXPECT_EQ(tag.Comment, "Tab inside"); // the TAB metaflac shows becomes a blank
        const auto probe = FlacOggAnswer(std::string(file) + ".ffprobe");
        EXPECT_DOUBLE_EQ(tag.GetDuration(), std::stod(probe.at("DURATION")));
        const double bytes = double(tag.FileSize - tag.AudioStart);
        // The same bit rate as ReadFromStream: audio bytes / 1000 × 8 / seconds, rounded to
        // nearest.
        EXPECT_EQ(tag.BitRate, std::int32_t(std::nearbyint(bytes / 1000 * 8 / tag.GetDuration())));
    }
    TFlacTag picture;
    ASSERT_TRUE(picture.ReadFromFile(kFlacOggDir + "flac-picture.flac"));
    EXPECT_EQ(picture.Artist, FlacOggAnswer("flac-picture.flac.metaflac").at("ARTIST"));
    EXPECT_EQ(picture.GetChannelMode(), aicMono);
    // STREAMINFO as the only, last block (metaflac --remove-all): read like
    // any FLAC file. The figures are metaflac's and ffprobe's; the bit rate
    // is the bytes behind the 42-byte header over the duration.
    for (const char* file : {"flac-streaminfo-only.flac", "flac-streaminfo-only-22k-mono.flac"}) {
        SCOPED_TRACE(file);
        const auto only = FlacOggAnswer(std::string(file) + ".metaflac");
        const auto probe = FlacOggAnswer(std::string(file) + ".ffprobe");
        TFlacTag tag;
        EXPECT_TRUE(tag.ReadFromFile(kFlacOggDir + file));
        EXPECT_EQ(tag.Samples, std::stoll(only.at("TOTAL_SAMPLES")));
        EXPECT_EQ(tag.SampleRate, std::stoi(probe.at("SAMPLE_RATE")));
        EXPECT_EQ(tag.Channels, std::stoi(probe.at("CHANNELS")));
        EXPECT_DOUBLE_EQ(tag.GetDuration(), std::stod(probe.at("DURATION")));
        // 4 + 4 + 34 bytes, the same count as in BitRateAnd36BitSampleCount.
        EXPECT_EQ(tag.AudioStart, 42);
        EXPECT_EQ(tag.BitRate, std::int32_t(std::nearbyint(double(tag.FileSize - 42) / 1000 * 8 / tag.GetDuration())));
        EXPECT_EQ(tag.Title, "");
    }

    // Ogg Vorbis: texts from vorbiscomment, nominal rate from ogginfo.
    TVorbisTag vorbis;
    ASSERT_TRUE(vorbis.ReadFromFile(kFlacOggDir + "ogg-vorbis.ogg"));
    const auto vc = FlacOggAnswer("ogg-vorbis.ogg.vorbiscomment");
    EXPECT_EQ(vorbis.StreamKind, TVorbisTag::skVorbis);
    EXPECT_EQ(vorbis.Artist, vc.at("ARTIST"));
    EXPECT_EQ(vorbis.Title, vc.at("TITLE"));
    EXPECT_EQ(vorbis.Album, vc.at("ALBUM"));
    EXPECT_EQ(vorbis.Date, vc.at("DATE"));
    EXPECT_EQ(vorbis.Genre, vc.at("GENRE"));
    EXPECT_EQ(vorbis.TrackNumber, vc.at("TRACKNUMBER"));
    EXPECT_EQ(vorbis.Comment, vc.at("COMMENT"));
    // stod reads the leading number of the answer and int() drops any fraction.
    EXPECT_EQ(vorbis.GetBitRate(), int(std::stod(FlacOggAnswer("ogg-vorbis.ogg.ogginfo", ':').at("NOMINAL BITRATE"))));
    const auto vp = FlacOggAnswer("ogg-vorbis.ogg.ffprobe");
    EXPECT_EQ(vorbis.GetSampleRate(), std::stoi(vp.at("SAMPLE_RATE")));
    EXPECT_EQ(vorbis.GetChannelMode(), aicStereo);
    EXPECT_NEAR(vorbis.GetDuration(), std::stod(vp.at("DURATION")), 1e-6);

    // Opus: length with the pre-skip opusinfo prints, the input rate.
    TVorbisTag opus;
    ASSERT_TRUE(opus.ReadFromFile(kFlacOggDir + "opus-44k.opus"));
    const auto oi = FlacOggAnswer("opus-44k.opus.opusinfo", ':');
    EXPECT_EQ(opus.StreamKind, TVorbisTag::skOpus);
    EXPECT_EQ(opus.GetSampleRate(), std::stoi(oi.at("ORIGINAL SAMPLE RATE")));
    // The granule counts the pre-skip samples too, so the duration is playback plus pre-skip /
    // 48000, not the 1.5 s of playback alone.
    EXPECT_NEAR(opus.GetDuration(), 1.5 + std::stod(oi.at("PRE-SKIP")) / 48000.0, 1e-9); // playback 1.500 s
    EXPECT_EQ(opus.Artist, "Opus Artist");
    EXPECT_EQ(opus.GetChannelMode(), aicStereo);

    // Speex wideband: texts from mutagen, rate and channels from ffprobe.
    TVorbisTag speex;
    ASSERT_TRUE(speex.ReadFromFile(kFlacOggDir + "speex-wb.spx"));
    const auto sm = FlacOggAnswer("speex-wb.spx.mutagen");
    const auto sp = FlacOggAnswer("speex-wb.spx.ffprobe");
    EXPECT_EQ(speex.StreamKind, TVorbisTag::skSpeex);
    EXPECT_EQ(speex.Title, sm.at("TITLE"));
    EXPECT_EQ(speex.GetFieldText("AUTHOR"), sm.at("AUTHOR"));
    EXPECT_EQ(speex.GetSampleRate(), std::stoi(sp.at("SAMPLE_RATE")));
    EXPECT_EQ(speex.GetChannelMode(), aicMono);
    // A 0.03 s tolerance, wider than for Vorbis, for Speex durations.
    EXPECT_NEAR(speex.GetDuration(), std::stod(sp.at("DURATION")), 0.03);

    // Theora: recognised, comments read, no audio figures.
    TVorbisTag theora;
    ASSERT_TRUE(theora.ReadFromFile(kFlacOggDir + "theora-video.ogg"));
    EXPECT_EQ(theora.StreamKind, TVorbisTag::skTheora);
    EXPECT_EQ(theora.Title, FlacOggAnswer("theora-video.ogg.mutagen").at("TITLE"));
    EXPECT_EQ(theora.GetDuration(), 0.0);
    EXPECT_EQ(theora.GetChannelMode(), aicUnknown);
}

TEST(FlacOggFixtures, ThroughTheFrontEnd)
{
    TTempFolder dir;
    const struct {
        const char* Source;
        const char* Name;
        bool Result;
        TAudioInfoFormat Format;
        const char* Title;
        const char* Track;
    } cases[] = {
        {"flac-tagged.flac", "a.flac", true, aifFLAC, "Flac Title", "7/9"},
        {"flac-tagged.flac", "a.dat", true, aifFLAC, "Flac Title", "7/9"},
        // No tags: the title is the whole name.
        {"flac-streaminfo-only.flac", "Some - Name.flac", true, aifFLAC, "Some - Name", ""},
        {"ogg-vorbis.ogg", "b.ogg", true, aifOGG, "Ogg Title", "4"},
        {"opus-44k.opus", "c.opus", true, aifOGG, "Opus Title", ""},
        {"speex-wb.spx", "d.spx", true, aifOGG, "Speex Title", ""},
        {"ogg-vorbis.ogg", "e.bin", true, aifOGG, "Ogg Title", "4"},
        // Ogg FLAC is read only under a FLAC name: the leading bytes say Ogg.
        {"flac-in-ogg.flac", "f.ogg", false, aifUnknow, "f", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each fixture is copied under a new name, so names like "a.dat" and "e.bin" show that the
        // format comes from the content.
        WriteBytes(dir.File(c.Name), ReadBytes(kFlacOggDir + c.Source));
        TAudioInfo info;
        // Ogg FLAC under an .ogg name fails, and the title falls back to the name without its
        // extension, "f".
        EXPECT_EQ(info.Read(dir.File(c.Name)), c.Result);
        EXPECT_EQ(info.Format, c.Format);
        EXPECT_EQ(info.Title, c.Title);
        EXPECT_EQ(info.Track, c.Track);
    }
    // FLAC's track "0" is emptied; the Ogg branch's texts are trimmed.
    TAudioInfo flac(kFlacOggDir + "flac-tagged.flac");
    EXPECT_EQ(flac.Comment, "Tab inside");
    EXPECT_EQ(flac.Year, "2011");
    // 1.5 rounds half to even, giving 2; 2.5 would give 2 as well.
    EXPECT_EQ(flac.Duration, 2); // 1.5 s rounds to the even 2
    EXPECT_EQ(flac.Channels, aicStereo);
    // The file of STREAMINFO alone (ffprobe: 22050 Hz, 1 channel, 2.000 s).
    TAudioInfo only(kFlacOggDir + "flac-streaminfo-only-22k-mono.flac");
    EXPECT_EQ(only.Format, aifFLAC);
    EXPECT_EQ(only.SampleRate, 22050);
    EXPECT_EQ(only.Channels, aicMono);
    EXPECT_DOUBLE_EQ(only.DurationExact, 2.0);
    // 6356 - 42 = 6314 bytes; × 8 = 50,512 bits; / 2 s = 25,256 bit/s, which is 25 kbit/s.
    EXPECT_EQ(only.BitRate, 25); // (6356 - 42) bytes x 8 / 2 s / 1000
}

// Every prefix of each fixture: no crash, no hang, and never a raise other
// than data that end early.
TEST(FlacOggFixtures, EveryPrefixReadsSafely)
{
    for (const char* file : {"flac-tagged.flac", "flac-in-ogg.flac", "flac-picture.flac", "flac-behind-id3v2.flac",
                             "ogg-vorbis.ogg", "opus-44k.opus", "speex-wb.spx", "theora-video.ogg"}) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadBytes(kFlacOggDir + file);
        const std::size_t step = 7;
        // Every length up to 399, then every seventh length up to the smaller of the file size and
        // 6000. Past 400 the full size is hit only when the step lands on it.
        for (std::size_t n = 0; n <= std::min<std::size_t>(bytes.size(), 6000); n += (n < 400 ? 1 : step)) {
            const std::string_view prefix(bytes.data(), n);
            TByteReader flacReader(prefix);
            TFlacTag flac;
            try {
                // The FLAC reader may raise EReadPastEnd on a cut prefix; any other exception
                // leaves the test as a failure.
                flac.ReadFromStream(flacReader);
            } catch (const EReadPastEnd&) {
            }
            TByteReader oggReader(prefix);
            TVorbisTag ogg;
            // The Ogg reader runs unguarded: on a cut prefix it must return a code, not raise.
            ogg.ReadFromStream(oggReader);
        }
    }
}

} // namespace
