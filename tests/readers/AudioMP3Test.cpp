#include "readers/KelAudioInfoMP3.h"

#include "readers/KelAttributeInfo.h"
#include "readers/KelAudioInfo.h"
#include "tests/MemoryTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/readers/ToolAnswers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<int> AValues)
{
    std::string s;
    for (const int v : AValues)
        s += static_cast<char>(v);
    return s;
}

std::string Synchsafe(std::uint32_t v)
{
    return Bytes({int((v >> 21) & 0x7F), int((v >> 14) & 0x7F), int((v >> 7) & 0x7F), int(v & 0x7F)});
}

std::string BE32(std::uint32_t v)
{
    return Bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
}

// --- ID3v1 ---------------------------------------------------------------

std::string Id3v1(std::string_view ATitle, std::string_view AComment30, int AGenre)
{
    std::string tag = "TAG";
    tag += std::string(ATitle) + std::string(30 - ATitle.size(), '\0');
    tag += std::string(30, '\0') + std::string(30, '\0');
    tag += "1999";
    tag += std::string(AComment30);
    tag += static_cast<char>(AGenre);
    return tag;
}

TEST(ID3v1Tag, FieldsTrackAndGenre)
{
    std::string comment11 = "Note" + std::string(24, '\0') + Bytes({0, 7});
    std::string comment10 = "A full thirty byte comment ..";
    comment10 += "!";
    ASSERT_EQ(comment10.size(), 30u);
    struct TCase {
        const char* Name;
        std::string Comment;
        int Genre;
        bool V11;
        std::int32_t Track;
        std::string CommentText, GenreText, TrackText;
    } cases[] = {
        {"v1.1 track 7", comment11, 12, true, 7, "Note" + std::string(26, '\0'), "Other", "7"},
        {"v1.0", comment10, 125, false, 0, comment10, "Dance Hall", "0"},
        {"genre 255", comment10, 255, false, 0, comment10, "", "0"},
        {"genre 126", comment10, 126, false, 0, comment10, "", "0"},
        {"genre 0", comment10, 0, false, 0, comment10, "Blues", "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = std::string(200, 'x') + Id3v1("Title", c.Comment, c.Genre);
        TByteReader reader(file);
        TID3v1Tag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), kID3Read);
        EXPECT_EQ(reader.Pos(), file.size());
        EXPECT_TRUE(tag.Exists);
        EXPECT_EQ(tag.IsVersion11, c.V11);
        EXPECT_EQ(tag.Track, c.Track);
        EXPECT_EQ(tag.Comment, c.CommentText);
        EXPECT_EQ(tag.Comment.size(), 30u);
        EXPECT_EQ(tag.Title, "Title" + std::string(25, '\0'));
        EXPECT_EQ(tag.Year, "1999");
        EXPECT_EQ(tag.GetGenreText(), c.GenreText);
        EXPECT_EQ(tag.GetTrackText(), c.TrackText);
    }
}

TEST(ID3v1Tag, CodesAndTextDecoding)
{
    // A short file: code 6 without seeking before its start.
    const std::string short127(127, 'T');
    TByteReader tiny(short127);
    TID3v1Tag tag;
    EXPECT_EQ(tag.ReadFromStream(tiny), kID3ShortRead);
    EXPECT_FALSE(tag.Exists);
    EXPECT_EQ(tag.Title, std::string(30, '\0'));
    EXPECT_EQ(tag.GetTrackText(), "0");
    EXPECT_EQ(tag.GetGenreText(), "");

    // No tag: no genre (GenreID 0 would name "Blues"); the track text "0" stays.
    const std::string plain(300, 'x');
    TByteReader none(plain);
    EXPECT_EQ(tag.ReadFromStream(none), kID3NoTag);
    EXPECT_FALSE(tag.Exists);
    EXPECT_EQ(tag.GetGenreText(), "");
    EXPECT_EQ(tag.GetTrackText(), "0");

    // Texts decode as ISO-8859-1, or as Windows-1252 when a byte lies in
    // 127-159, so non-ASCII titles reach the list as valid UTF-8.
    std::string file = Id3v1(Bytes({'C', 'a', 'f', 0xE9}), std::string(30, '\0'), 0);
    file[96] = ' '; // year "199 " loses its trailing blank
    TByteReader latin(file);
    EXPECT_EQ(tag.ReadFromStream(latin), kID3Read);
    EXPECT_EQ(tag.Title.substr(0, 5), "Caf\xC3\xA9");
    EXPECT_EQ(tag.Year, "199");
    const std::string windows = Id3v1(Bytes({0x93, 'H', 'i', 0x94, 0x80}), std::string(30, '\0'), 0);
    TByteReader ansi(windows);
    EXPECT_EQ(tag.ReadFromStream(ansi), kID3Read);
    EXPECT_EQ(tag.Title.substr(0, 11), "\xE2\x80\x9CHi\xE2\x80\x9D\xE2\x82\xAC");
}

// Older taggers wrote a text, its NUL and whatever their buffer held
// behind it: a text ends at its first NUL, and the bytes after it are NUL
// filling like the rest of the field (mutagen reads up to the NUL too).
TEST(ID3v1Tag, TextsEndAtTheirFirstNul)
{
    std::string file = Id3v1(std::string("Skupinove foto\0grafie", 22), std::string(30, '\0'), 12);
    file.replace(33, 22, std::string("Pavel Dobes\0Ceske Bud", 22));
    // Behind the NUL a byte of 127-159 would make the whole field Windows-1252.
    file.replace(63, 8, std::string("Caf\xE9\0\x81\x93x", 8));
    file.replace(93, 4, std::string("96\0\x93", 4));
    file.replace(97, 30, std::string("\0Nahravka ze Skupinove foto!", 28) + std::string("\0\5", 2));
    TByteReader reader(file);
    TID3v1Tag tag;
    ASSERT_EQ(tag.ReadFromStream(reader), kID3Read);
    EXPECT_EQ(tag.Title, "Skupinove foto" + std::string(16, '\0'));
    EXPECT_EQ(tag.Artist, "Pavel Dobes" + std::string(19, '\0'));
    EXPECT_EQ(tag.Album, "Caf\xC3\xA9" + std::string(26, '\0'));
    EXPECT_EQ(tag.Year, "96");
    EXPECT_TRUE(tag.IsVersion11);
    EXPECT_EQ(tag.Track, 5);
    EXPECT_EQ(tag.Comment, std::string(30, '\0'));
}

// --- ID3v2 ---------------------------------------------------------------

std::string Frame(std::string_view AId, const std::string& ABody, int AVersion = 3)
{
    if (AVersion == 2)
        return std::string(AId) + Bytes({int(ABody.size() >> 16), int((ABody.size() >> 8) & 0xFF), int(ABody.size() & 0xFF)}) + ABody;
    const std::string size = AVersion == 4 ? Synchsafe(std::uint32_t(ABody.size())) : BE32(std::uint32_t(ABody.size()));
    return std::string(AId) + size + Bytes({0, 0}) + ABody;
}

std::string Tag(int AVersion, const std::string& AFrames, std::size_t APadding = 0, int AFlags = 0)
{
    return "ID3" + Bytes({AVersion, 0, AFlags}) + Synchsafe(std::uint32_t(AFrames.size() + APadding)) + AFrames +
           std::string(APadding, '\0');
}

std::string Text(const std::string& AText, int AEncoding = 0)
{
    return static_cast<char>(AEncoding) + AText;
}

TEST(ID3v2Tag, DecodeTextTable)
{
    struct TCase {
        std::string Run;
        std::string Text;
    } cases[] = {
        {Bytes({1, 0xFE, 0xFF, 0, 'A', 0, 'B'}), "AB"},
        {Bytes({1, 0xFF, 0xFE, 'A', 0, 'B', 0}), "AB"},
        // Two bytes that are no mark are text: "xy" is U+7978 in the
        // little-endian order the zeros of "AB" show.
        {Bytes({1, 'x', 'y', 'A', 0, 'B', 0}), "\xE7\xA5\xB8" "AB"},
        {Bytes({1, 0xFF, 0xFE, 'A', 0, 'B', 0, 0, 0}), "AB"},
        {Bytes({1, 0xFF}), ""},
        {Bytes({2, 0, 'A', 0, 'B'}), "AB"},
        {Bytes({2, 0xD8, 0x3D, 0xDE, 0x00}), "\xF0\x9F\x98\x80"},
        {Bytes({3, 'A', 'B'}), "AB"},
        {Bytes({3, ' ', 'A', 'B', '\n', 0}), "AB"},
        {Bytes({0, 0xE9}), "\xC3\xA9"},
        {Bytes({0, 0x93, 0xE9}), "\xE2\x80\x9C\xC3\xA9"},
        {Bytes({4, 'A', 'B'}), ""},
        {Bytes({0}), ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Run));
        EXPECT_EQ(TID3v2Tag::DecodeText(static_cast<std::uint8_t>(c.Run[0]), std::string_view(c.Run).substr(1)),
                  c.Text);
    }
}

// Taggers that leave out the byte-order mark of encoding 1: the byte order
// follows from the text (Latin text has its zeros in the high byte), and no
// character is lost. The marked rows show that a real mark still counts.
TEST(ID3v2Tag, Utf16WithoutMarkTable)
{
    struct TCase {
        const char* Name;
        std::string Run;
        std::string Text;
    } cases[] = {
        {"little-endian", Bytes({1, 'N', 0, 'o', 0, ' ', 0, 'B', 0}), "No B"},
        {"big-endian", Bytes({1, 0, 'N', 0, 'o', 0, ' ', 0, 'B'}), "No B"},
        {"one digit, little-endian", Bytes({1, '2', 0}), "2"},
        {"one digit, big-endian", Bytes({1, 0, '2'}), "2"},
        {"one digit and terminator, little-endian", Bytes({1, '2', 0, 0, 0}), "2"},
        {"one digit and terminator, big-endian", Bytes({1, 0, '2', 0, 0}), "2"},
        {"Latin-1 letter, big-endian", Bytes({1, 0, 0xC4, 0, 'r'}), "\xC3\x84r"},
        // Without zeros nothing shows the order: little-endian, as most taggers write.
        {"no zeros", Bytes({1, 0x02, 0x26}), "\xE2\x98\x82"},
        {"odd length", Bytes({1, 'A', 0, 'B'}), "A"},
        {"marked little-endian", Bytes({1, 0xFF, 0xFE, '2', 0}), "2"},
        {"marked big-endian", Bytes({1, 0xFE, 0xFF, 0, '2'}), "2"},
        {"mark alone", Bytes({1, 0xFE, 0xFF}), ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TID3v2Tag::DecodeText(static_cast<std::uint8_t>(c.Run[0]), std::string_view(c.Run).substr(1)),
                  c.Text);
    }
    // In frames: the track "2" and a comment whose description and text have no mark.
    const std::string file =
        Tag(3, Frame("TRCK", Bytes({1, '2', 0})) + Frame("TIT2", Bytes({1, 0, 'N', 0, 'o'})) +
                   Frame("COMM", Bytes({1, 'e', 'n', 'g', 'd', 0, 0, 0, 'x', 0})) +
                   Frame("COMM", Bytes({1, 'e', 'n', 'g', 0, 0, 0, 'o', 0, 'k'})));
    TByteReader reader(file);
    TID3v2Tag tag;
    EXPECT_EQ(tag.ReadFromStream(reader), kID3Read);
    EXPECT_EQ(tag.GetTrack(), "2");
    EXPECT_EQ(tag.GetTitle(), "No");
    EXPECT_EQ(tag.GetComment(), "ok");
}

// ID3v2.4 separates the values of a text frame by a zero character; in
// UTF-16 each value carries its own byte order mark. Every value is decoded
// in its own order and the values are joined by a blank, as an APE item's
// values are: no mark and no zero character reaches the text.
TEST(ID3v2Tag, SeveralValuesTable)
{
    const std::string le = Bytes({0xFF, 0xFE}), be = Bytes({0xFE, 0xFF}), zero2 = Bytes({0, 0});
    const auto utf16 = [](std::string_view AText, bool ABigEndian) {
        std::string s;
        for (const char c : AText)
            s += ABigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return s;
    };
    struct TCase {
        const char* Name;
        std::string Run;
        std::string Text;
    } cases[] = {
        {"UTF-16, little- then big-endian", "\1" + le + utf16("one", false) + zero2 + be + utf16("two", true),
         "one two"},
        {"UTF-16, big- then little-endian", "\1" + be + utf16("one", true) + zero2 + le + utf16("two", false),
         "one two"},
        {"UTF-16, three values, marks mixed",
         "\1" + le + utf16("a b", false) + zero2 + be + utf16("c", true) + zero2 + le + utf16("d", false) + zero2,
         "a b c d"},
        // A value without its own mark keeps the order of the one before.
        {"UTF-16, the second value without mark", "\1" + be + utf16("one", true) + zero2 + utf16("two", true),
         "one two"},
        {"UTF-16, the first value without mark", "\1" + utf16("one", true) + zero2 + le + utf16("two", false),
         "one two"},
        // An empty value shows no order: the next one's text does.
        {"UTF-16, an empty value first, no marks", "\1" + zero2 + utf16("one", true) + zero2 + utf16("two", true),
         "one two"},
        {"UTF-16, empty values pass", "\1" + le + zero2 + le + utf16("x", false) + zero2 + zero2, "x"},
        // A zero unit ends a value only on a character boundary: U+0100 is 00 01.
        {"UTF-16, zero bytes inside characters", "\1" + be + Bytes({0x01, 0x00, 0x00, 0x41}), "\xC4\x80" "A"},
        {"UTF-16BE", "\2" + utf16("one", true) + zero2 + utf16("two", true), "one two"},
        {"UTF-16BE, a mark is no text", "\2" + be + utf16("one", true) + zero2 + be + utf16("two", true), "one two"},
        {"ISO-8859-1", std::string("\0one\0tw\xE9\0", 9), "one tw\xC3\xA9"},
        {"UTF-8", std::string("\3one\0two \xE2\x98\x82", 12), "one two \xE2\x98\x82"},
        {"UTF-8, a mark is no text", std::string("\3one\0\xEF\xBB\xBFtwo", 11), "one two"},
        {"UTF-8, blanks around values", std::string("\3 one \0 two ", 11), "one two"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TID3v2Tag::DecodeText(static_cast<std::uint8_t>(c.Run[0]), std::string_view(c.Run).substr(1)),
                  c.Text);
    }
    // In a tag: the title, and a comment whose text holds two values.
    const std::string file =
        Tag(4, Frame("TIT2", "\1" + le + utf16("Some title", false) + zero2 + be + utf16("another title", true), 4) +
                   Frame("COMM",
                         "\1eng" + le + zero2 + be + utf16("First", true) + zero2 + le + utf16("second", false), 4));
    TByteReader reader(file);
    TID3v2Tag tag;
    EXPECT_EQ(tag.ReadFromStream(reader), kID3Read);
    EXPECT_EQ(tag.GetTitle(), "Some title another title");
    EXPECT_EQ(tag.GetComment(), "First second");
}

// Only what a column shows is kept, once: frames no column shows leave no
// record, a repeated frame keeps one, a shown frame is cut at the limit and
// reading goes on behind it.
TEST(ID3v2Tag, KeptFramesTable)
{
    const std::string popm196 = Frame("POPM", std::string("a@b\0\xC4\0\0\0\1", 9));
    const std::string popm64 = Frame("POPM", std::string("c@d\0\x40", 5));
    std::string titles, comments;
    for (int i = 0; i < 1000; ++i) {
        titles += Frame("TIT2", Text("T" + std::to_string(i)));
        comments += Frame("COMM", std::string("\0eng", 4) + "d" + std::to_string(i) + std::string("\0no", 3));
    }
    std::string wideText; // UTF-16LE without mark
    for (std::uint32_t i = 0; i < kID3FrameReadLimit / 2; ++i)
        wideText += std::string("c\0", 2);
    const std::string wideBigEndian = std::string(1, '\0') + wideText.substr(0, wideText.size() - 1);
    struct TCase {
        const char* Name;
        std::string File;
        std::vector<std::string> IDs;
        std::string Title, Comment;
        std::int32_t Rating;
    } cases[] = {
        {"frames no column shows",
         Tag(3, Frame("APIC", std::string("\0image/png\0\3\0", 13) + "TIT2") + Frame("TXXX", Text("x")) +
                    Frame("PRIV", "TPE1") + Frame("TIT2", Text("Shown"))),
         {"TIT2"}, "Shown", "", -1},
        {"version 2.2 picture", Tag(2, Frame("PIC", "\0PNG\3\0TT2", 2) + Frame("TT2", Text("Old"), 2)), {"TT2"},
         "Old", "", -1},
        {"a thousand titles", Tag(3, titles), {"TIT2"}, "T999", "", -1},
        {"a thousand described comments, then the one shown",
         Tag(3, comments + Frame("COMM", std::string("\0eng\0first", 10)) +
                    Frame("COMM", std::string("\0eng\0second", 11))),
         {"COMM"}, "", "first", -1},
        {"the last popularimeter", Tag(3, popm196 + popm64), {"POPM"}, "", "", 2},
        {"a popularimeter without rating byte keeps the one before",
         Tag(3, popm196 + Frame("POPM", "e@f") + Frame("POPM", std::string("g@h\0", 4))), {"POPM"}, "", "", 4},
        // The limit counts the text, not the encoding byte or the comment's
        // language and description end before it.
        {"a title over the limit",
         Tag(3, Frame("TIT2", Text(std::string(kID3FrameReadLimit + 100, 'a'))) + Frame("TPE1", Text("Next"))),
         {"TIT2", "TPE1"}, std::string(kID3FrameReadLimit, 'a'), "", -1},
        {"a UTF-8 title of exactly the limit",
         Tag(4, Frame("TIT2", Text(std::string(kID3FrameReadLimit, 'a'), 3), 4)), {"TIT2"},
         std::string(kID3FrameReadLimit, 'a'), "", -1},
        {"a comment of exactly the limit", Tag(3, Frame("COMM", std::string("\0eng\0", 5) + std::string(kID3FrameReadLimit, 'c'))),
         {"COMM"}, "", std::string(kID3FrameReadLimit, 'c'), -1},
        {"a UTF-16 comment of exactly the limit",
         Tag(3, Frame("COMM", Bytes({1, 'e', 'n', 'g', 0, 0}) + wideText)), {"COMM"}, "",
         std::string(kID3FrameReadLimit / 2, 'c'), -1},
        // Byte order marks are no text: mutagen writes a UTF-16 comment
        // "\x01eng\xff\xfe\x00\x00\xff\xfe" + text, a title "\x01\xff\xfe" + text.
        {"a UTF-16 comment with marks of exactly the limit",
         Tag(3, Frame("COMM", Bytes({1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE}) + wideText)), {"COMM"}, "",
         std::string(kID3FrameReadLimit / 2, 'c'), -1},
        {"a UTF-16 title with a mark of exactly the limit", Tag(3, Frame("TIT2", Bytes({1, 0xFE, 0xFF}) + wideBigEndian)),
         {"TIT2"}, std::string(kID3FrameReadLimit / 2, 'c'), "", -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.File);
        TID3v2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), kID3Read);
        std::vector<std::string> ids;
        for (const TID3v2Frame& frame : tag.Frames) {
            ids.push_back(frame.ID);
            EXPECT_LE(frame.Data.size(), kID3FrameReadLimit + kID3FrameLeadInLimit);
        }
        EXPECT_EQ(ids, c.IDs);
        // Sizes first: a megabyte title is no message to print.
        EXPECT_EQ(tag.GetTitle().size(), c.Title.size());
        EXPECT_TRUE(tag.GetTitle() == c.Title);
        EXPECT_EQ(tag.GetComment().size(), c.Comment.size());
        EXPECT_TRUE(tag.GetComment() == c.Comment);
        reader.Seek(0);
        EXPECT_EQ(ReadEmbeddedRating(reader, "MP3"), c.Rating);
    }
}

TEST(ID3v2Tag, FrameSelectionTable)
{
    const std::string comm = "COMM";
    struct TCase {
        const char* Name;
        std::string File;
        std::string Title, Artist, Genre, Comment, Year, Track;
    } cases[] = {
        {"two titles: the last wins",
         Tag(3, Frame("TIT2", Text("First")) + Frame("TIT2", Text("Second")) + Frame("TPE1", Text("Band"))),
         "Second", "Band", "", "", "", ""},
        {"comment without description wins",
         Tag(3, Frame("COMM", Text("eng") .insert(1, "") + std::string("desc\0first", 10)) +
                    Frame("COMM", std::string("\0deu\0second", 11))),
         "", "", "", "second", "", ""},
        // UTF-16 terminators lie on whole characters: the 00 of "d" and the
        // first 00 of the terminator are no terminator.
        {"comment description in UTF-16",
         Tag(3, Frame("COMM", Bytes({1, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 'x', 0})) +
                    Frame("COMM", Bytes({1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'o', 0, 'k', 0}))),
         "", "", "", "ok", "", ""},
        {"comment without terminator", Tag(3, Frame("COMM", std::string("\0engonly", 8))), "", "", "", "", "", ""},
        {"genre (13)", Tag(3, Frame("TCON", Text("(13)"))), "", "", "Pop", "", "", ""},
        {"genre (17)Rock", Tag(3, Frame("TCON", Text("(17)Rock"))), "", "", "Rock", "", "", ""},
        {"genre (300) is 44", Tag(3, Frame("TCON", Text("(300)"))), "", "", "Space", "", "", ""},
        {"genre (-1) is 255", Tag(3, Frame("TCON", Text("(-1)"))), "", "", "(-1)", "", "", ""},
        {"genre (x) is 255", Tag(3, Frame("TCON", Text("(x)"))), "", "", "(x)", "", "", ""},
        // In version 2.3 a plain number stays as it is (mutagen would show "Rock").
        {"genre 17 stays 17", Tag(3, Frame("TCON", Text("17"))), "", "", "17", "", "", ""},
        {"genre )(", Tag(3, Frame("TCON", Text(")13("))), "", "", ")13(", "", "", ""},
        {"version 2.2 identifiers",
         Tag(2, Frame("TT2", Text("Old"), 2) + Frame("TYE", Text("1990"), 2) + Frame("TRK", Text("2/9"), 2) +
                    Frame("COM", std::string("\0eng\0c", 6), 2)),
         "Old", "", "", "c", "1990", "2/9"},
        {"version 2.4 year is TDRC",
         Tag(4, Frame("TDRC", Text("2004"), 4) + Frame("TYER", Text("1999"), 4) + Frame("TIT2", Text("T", 3), 4)),
         "T", "", "", "", "2004", ""},
        {"version 2.3 ignores TDRC", Tag(3, Frame("TDRC", Text("2004"))), "", "", "", "", "", ""},
        {"empty frame body", Tag(3, Frame("TIT2", "")), "", "", "", "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.File);
        TID3v2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), kID3Read);
        EXPECT_EQ(tag.GetTitle(), c.Title);
        EXPECT_EQ(tag.GetArtist(), c.Artist);
        EXPECT_EQ(tag.GetGenre(), c.Genre);
        EXPECT_EQ(tag.GetComment(), c.Comment);
        EXPECT_EQ(tag.GetYear(), c.Year);
        EXPECT_EQ(tag.GetTrack(), c.Track);
        EXPECT_EQ(tag.GetAlbum(), "");
    }
}

// iTunes 12.1 wrote ID3v2.2's three-letter names with a NUL ("TP1\0") into
// ID3v2.3 tags: such a frame is the version 2.2 frame of that name, and
// only a run of NUL bytes starts the padding.
TEST(ID3v2Tag, Version22NamesInLaterTagsTable)
{
    const auto named = [](std::string_view AName) { return std::string(AName) + '\0'; };
    struct TCase {
        const char* Name;
        std::string File;
        std::vector<std::string> IDs;
        std::string Title, Artist, Album, Year, Comment;
        std::int32_t PaddingSize, Rating;
    } cases[] = {
        {"iTunes 12.1, version 2.3",
         Tag(3, Frame(named("TP1"), Text("Tacocat")) + Frame(named("TP2"), Text("Tacocat")) +
                    Frame(named("TAL"), Text("Lost Time")) + Frame(named("TEN"), Text("iTunes")) +
                    Frame("TIT2", Text("FDP (Clean Edit)")),
             16),
         {"TPE1", "TALB", "TIT2"}, "FDP (Clean Edit)", "Tacocat", "Lost Time", "", "", 16, -1},
        {"version 2.4: sizes synchsafe, the year is TDRC",
         Tag(4, Frame(named("TT2"), Text(std::string(200, 't')), 4) + Frame(named("TYE"), Text("2015"), 4) +
                    Frame(named("COM"), std::string("\0eng\0note", 9), 4) + Frame("TPE1", Text("Band"), 4)),
         {"TIT2", "TDRC", "COMM", "TPE1"}, std::string(200, 't'), "Band", "", "2015", "note", 0, -1},
        {"a later frame of the same slot wins",
         Tag(3, Frame(named("TT2"), Text("Old")) + Frame("TIT2", Text("New"))), {"TIT2"}, "New", "", "", "", "", 0,
         -1},
        {"a popularimeter", Tag(3, Frame(named("POP"), std::string("a@b\0\xC4", 5))), {"POPM"}, "", "", "", "", "",
         0, 4},
        // Not three capitals or digits: still the start of the padding.
        {"lower-case name and NUL", Tag(3, Frame("TIT2", Text("T")) + Frame(named("tp1"), Text("x")) +
                                               Frame("TPE1", Text("Lost"))),
         {"TIT2"}, "T", "", "", "", "", 12 + 15, -1},
        {"padding", Tag(3, Frame("TIT2", Text("T")), 30), {"TIT2"}, "T", "", "", "", "", 30, -1},
    };
    const auto idsOf = [](const TID3v2Tag& ATag) {
        std::vector<std::string> ids;
        for (const TID3v2Frame& frame : ATag.Frames)
            ids.push_back(frame.ID);
        return ids;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.File);
        TID3v2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), kID3Read);
        EXPECT_EQ(idsOf(tag), c.IDs);
        EXPECT_EQ(tag.GetTitle(), c.Title);
        EXPECT_EQ(tag.GetArtist(), c.Artist);
        EXPECT_EQ(tag.GetAlbum(), c.Album);
        EXPECT_EQ(tag.GetYear(), c.Year);
        EXPECT_EQ(tag.GetComment(), c.Comment);
        EXPECT_EQ(tag.PaddingSize, c.PaddingSize);
        reader.Seek(0);
        EXPECT_EQ(ReadEmbeddedRating(reader, "MP3"), c.Rating);
    }
}

// ID3v2.4 may give an ID3v1 genre as its number alone. The answers are
// ffprobe's, mediainfo's and mutagen's for files with these genre texts
// (make_audio_fixtures.sh): all three name the numbers of the list, leading
// zeros or not. 126 to 191 they name from a longer list than the 126 names
// here, so the number stays; past 191 ffprobe keeps it too (mutagen says
// "Unknown" up to 255, mediainfo "Genre_192"); text behind a number stays as
// mutagen and mediainfo keep it (ffprobe reads the number). Brackets work as
// in the older versions; version 2.3 keeps a bare number (see above).
TEST(ID3v2Tag, Version24GenreNumbersAgreeWithTheTools)
{
    const auto pairs = ToolAnswerPairs(std::string(DORVANE_TEST_DATA_DIR) + "/audio/id3v24-genre-number.mp3.genres");
    const std::map<std::string, std::string> answers(pairs.begin(), pairs.end());
    const struct {
        const char* Text;
        const char* Genre;
        std::vector<const char*> AgreeingTools;
    } cases[] = {
        {"13", "Pop", {"ffprobe", "mediainfo", "mutagen"}},
        {"013", "Pop", {"ffprobe", "mediainfo", "mutagen"}},
        {"125", "Dance Hall", {"ffprobe", "mediainfo", "mutagen"}},
        {"126", "126", {}},
        {"191", "191", {}},
        {"192", "192", {"ffprobe"}},
        {"255", "255", {"ffprobe"}},
        {"256", "256", {"ffprobe", "mutagen"}},
        {"300", "300", {"ffprobe", "mutagen"}},
        {"13Rock", "13Rock", {"mediainfo", "mutagen"}},
        {"(13)", "Pop", {}},
        {"99999999999999999999", "99999999999999999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string bytes = Tag(4, Frame("TCON", Text(c.Text, 3), 4));
        TByteReader reader(bytes);
        TID3v2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(reader), kID3Read);
        EXPECT_EQ(tag.GetGenre(), c.Genre);
        for (const char* tool : c.AgreeingTools) {
            const auto it = answers.find(std::string(tool) + "_" + c.Text);
            ASSERT_NE(it, answers.end()) << tool;
            EXPECT_EQ(it->second, c.Genre) << tool;
        }
    }
}

TEST(ID3v2Tag, HeaderTable)
{
    const std::string frames = Frame("TIT2", Text("T"));
    struct TCase {
        const char* Name;
        std::string File;
        std::int32_t Code;
        bool Exists;
        std::int32_t Size, Padding;
        std::size_t Frames;
        std::string Title;
    } cases[] = {
        {"plain 2.3", Tag(3, frames), kID3Read, true, 10 + 12, 0, 1, "T"},
        {"padding", Tag(3, frames, 20), kID3Read, true, 10 + 32, 20, 1, "T"},
        {"NUL identifier ends the frames", Tag(3, frames + std::string(10, '\0') + Frame("TPE1", Text("A"))),
         kID3Read, true, 10 + 34, 22, 1, "T"},
        {"lower-case identifier ends the frames", Tag(3, Frame("tit2", Text("x")) + frames), kID3Read, true, 10 + 24,
         24, 0, ""},
        // The footer is no frame: it counts as padding.
        {"2.4 footer adds 10", Tag(4, frames, 0, 0x10) + "3DI" + std::string(7, '\0'), kID3Read, true, 10 + 12 + 10,
         10, 1, "T"},
        {"2.3 extended header of size 6",
         "ID3" + Bytes({3, 0, 0x40}) + Synchsafe(10 + 12) + BE32(6) + Bytes({0, 0, 0, 0, 0, 0}) + frames, kID3Read,
         true, 10 + 22, 0, 1, "T"},
        {"2.4 extended header counts itself",
         "ID3" + Bytes({4, 0, 0x40}) + Synchsafe(6 + 12) + Synchsafe(6) + Bytes({1, 0}) +
             Frame("TIT2", Text("T"), 4),
         kID3Read, true, 10 + 18, 0, 1, "T"},
        {"2.3 extended header smaller than itself", "ID3" + Bytes({3, 0, 0x40}) + Synchsafe(22) + BE32(1) +
             std::string(6, '\0') + frames, kID3Error, true, 32, 0, 0, ""},
        {"version 5", "ID3" + Bytes({5, 0, 0}) + Synchsafe(12) + frames, kID3BadVersion, false, 0, 0, 0, ""},
        {"no ID3", std::string(20, 'x'), kID3NoTag, false, 0, 0, 0, ""},
        {"header cut short", std::string("ID3\3\0", 5), kID3ShortRead, false, 0, 0, 0, ""},
        // The frame claims more than the file holds: the frames so far stay.
        {"frame claims 2 GiB", Tag(3, frames + "TPE1" + BE32(0x7FFFFFFF) + Bytes({0, 0}) + "Band"), kID3ShortRead,
         true, 10 + 26, 0, 1, "T"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.File);
        TID3v2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), c.Code);
        EXPECT_EQ(tag.Exists, c.Exists);
        EXPECT_EQ(tag.Size, c.Size);
        EXPECT_EQ(tag.PaddingSize, c.Padding);
        EXPECT_EQ(tag.Frames.size(), c.Frames);
        EXPECT_EQ(tag.GetTitle(), c.Title);
        if (!c.Exists) {
            for (const std::string& text : {tag.GetArtist(), tag.GetAlbum(), tag.GetYear(), tag.GetGenre(),
                                            tag.GetComment(), tag.GetTrack()})
                EXPECT_EQ(text, "");
        }
    }
}

// --- MPEG frames -----------------------------------------------------------

// A frame header: MPEG version bits (3 = 1, 2 = 2, 0 = 2.5), layer bits
// (1 = III, 2 = II, 3 = I), bit-rate index, sample-rate index, padding, mode.
std::string Header(int AVersionBits, int ALayerBits, int ABitRateIndex, int ARateIndex, int APadding, int AMode)
{
    return Bytes({0xFF, 0xE0 | (AVersionBits << 3) | (ALayerBits << 1) | 1,
                  (ABitRateIndex << 4) | (ARateIndex << 2) | (APadding << 1), AMode << 6});
}

TEST(MpegInfo, FrameLengthAndValidityTable)
{
    struct TCase {
        const char* Name;
        std::string Header;
        bool Valid;
        std::int32_t Length, Version, Layer, BitRate, SampleRate;
    } cases[] = {
        {"MPEG-1 III 128k 44.1", Header(3, 1, 9, 0, 0, 0), true, 417, 1, 3, 128, 44100},
        {"MPEG-1 III 128k 44.1 padded", Header(3, 1, 9, 0, 1, 0), true, 418, 1, 3, 128, 44100},
        {"MPEG-1 I 384k 48", Header(3, 3, 12, 1, 0, 0), true, 384, 1, 1, 384, 48000},
        {"MPEG-1 I padded", Header(3, 3, 12, 1, 1, 0), true, 388, 1, 1, 384, 48000},
        {"MPEG-1 II 192k 48", Header(3, 2, 10, 1, 0, 0), true, 576, 1, 2, 192, 48000},
        // MPEG-2 Layer II has 1152 samples per frame like MPEG-1.
        {"MPEG-2 II 64k 24", Header(2, 2, 8, 1, 0, 0), true, 384, 2, 2, 64, 24000},
        {"MPEG-2 III 64k 22.05", Header(2, 1, 8, 0, 0, 3), true, 208, 2, 3, 64, 22050},
        {"MPEG-2.5 III 8k 8", Header(0, 1, 1, 2, 0, 3), true, 72, 3, 3, 8, 8000},
        {"MPEG-2 I 32k 16", Header(2, 3, 1, 2, 0, 0), true, 96, 2, 1, 32, 16000},
        {"free format", Header(3, 1, 0, 0, 0, 0), false, 0, 1, 3, 0, 44100},
        {"free format padded", Header(3, 1, 0, 0, 1, 0), true, 1, 1, 3, 0, 44100},
        {"sample rate index 3", Header(3, 1, 9, 3, 0, 0), true, 65534, 1, 3, 128, 0},
        {"bit-rate index 15", Header(3, 1, 15, 0, 0, 0), false, 0, 0, 0, 0, 0},
        {"reserved version", Header(1, 1, 9, 0, 0, 0), false, 0, 0, 0, 0, 0},
        {"reserved layer", Header(3, 0, 9, 0, 0, 0), false, 0, 0, 0, 0, 0},
        {"no sync", Bytes({0xFF, 0xD0, 0x90, 0}), false, 0, 0, 0, 0, 0},
        // Layer II bit-rate and mode pairs, MPEG-1 only.
        {"MPEG-1 II 32k stereo", Header(3, 2, 1, 0, 0, 0), false, 0, 1, 2, 32, 44100},
        {"MPEG-1 II 32k mono", Header(3, 2, 1, 0, 0, 3), true, 104, 1, 2, 32, 44100},
        {"MPEG-1 II 384k mono", Header(3, 2, 14, 1, 0, 3), false, 0, 1, 2, 384, 48000},
        {"MPEG-2 II 32k stereo", Header(2, 2, 4, 1, 0, 0), true, 192, 2, 2, 32, 24000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMpegInfo info;
        std::int32_t length = 0;
        EXPECT_EQ(info.DecodeHeader(reinterpret_cast<const unsigned char*>(c.Header.data()), length), c.Valid);
        if (c.Valid) {
            EXPECT_EQ(length, c.Length);
        }
        if (c.Version) {
            EXPECT_EQ(info.Version, c.Version);
            EXPECT_EQ(info.Layer, c.Layer);
            EXPECT_EQ(info.BitRate, c.BitRate);
            EXPECT_EQ(info.SampleRate, c.SampleRate);
        }
    }
}

std::string Frames(const std::string& AHeader, std::size_t ALength, int ACount)
{
    std::string frame = AHeader + std::string(ALength - 4, '\x55');
    std::string s;
    for (int i = 0; i < ACount; ++i)
        s += frame;
    return s;
}

// A first frame with a Xing header at AOffset, followed by plain frames.
std::string XingFrames(const std::string& AHeader, std::size_t ALength, std::size_t AOffset, int AFlags,
                       std::uint32_t AFrames, int ACount)
{
    std::string first = AHeader + std::string(ALength - 4, '\0');
    first.replace(AOffset, 12, "Xing" + Bytes({0, 0, 0, AFlags}) + BE32(AFrames));
    return first + Frames(AHeader, ALength, ACount);
}

TEST(MpegInfo, FirstFrameSearchTable)
{
    const std::string h128 = Header(3, 1, 9, 0, 0, 0); // 417 bytes
    const std::string m22 = Header(2, 1, 8, 0, 0, 3);  // MPEG-2 mono 64k, 208 bytes
    struct TCase {
        const char* Name;
        std::string File;
        std::int32_t Code;
        std::int64_t Pos;
        bool VBR;
        std::int32_t Frames, BitRate;
        double Duration;
    } cases[] = {
        {"CBR at 0", Frames(h128, 417, 10), 0, 0, false, 10, 128, 4170 * 8 / 128000.0},
        {"after junk", "junk" + Frames(h128, 417, 3), 0, 4, false, 3, 128, 1251 * 8 / 128000.0},
        // A valid header whose next header is not valid is passed over.
        {"false sync", h128 + std::string(200, 'x') + Frames(h128, 417, 3), 0, 204, false, 3, 128,
         1251 * 8 / 128000.0},
        {"too few frames", Frames(h128, 417, 1) + h128.substr(0, 2), kMpegNoFrame, -1, false, 0, 0, 0},
        {"under 4 bytes", "\xFF\xFB\x90", kMpegNoFrame, -1, false, 0, 0, 0},
        // Xing: the length is the frames it counts; the bit rate the bytes
        // after its frame over that length, in whole kbit/s.
        {"Xing MPEG-1 stereo", XingFrames(h128, 417, 36, 1, 40, 3), 0, 0, true, 40,
         1251 * 8 * 44100 / (40 * 1152 * 1000), 40 * 1152 / 44100.0},
        // MPEG-2 Layer III frames hold 576 samples, not 1152.
        {"Xing MPEG-2 mono", XingFrames(m22, 208, 13, 1, 4, 3), 0, 0, true, 4, 624 * 8 * 22050 / (4 * 576 * 1000),
         4 * 576 / 22050.0},
        // Without the frame-count flag the first frame is dropped and the
        // second is taken as a plain frame.
        {"Xing without count", XingFrames(h128, 417, 36, 0, 40, 3), 0, 417, false, 3, 128, 1251 * 8 / 128000.0},
        {"free format padded", Frames(Header(3, 1, 0, 0, 1, 0), 4, 0) + std::string("\xFF\xFB\x01\x00", 4) +
                                   std::string("\xFF\xFB\x01\x00\xFF\xFB\x01\x00", 8),
         kMpegNoFrame, -1, false, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.File);
        TMpegInfo info;
        EXPECT_EQ(info.ReadFromStream(reader), c.Code);
        EXPECT_EQ(info.Found, c.Code == 0);
        EXPECT_EQ(info.FramePos, c.Pos);
        EXPECT_EQ(info.FileSize, std::int64_t(c.File.size()));
        if (c.Code == 0) {
            EXPECT_EQ(info.VBR, c.VBR);
            EXPECT_EQ(info.Frames, c.Frames);
            EXPECT_EQ(info.BitRate, c.BitRate);
            EXPECT_DOUBLE_EQ(info.Duration, c.Duration);
        }
    }
}

// A stream of MPEG frames: version bits (3 = 1, 2 = 2, 0 = 2.5), layer bits
// (1 = III, 2 = II), sample-rate index and rate, channel mode.
struct TStream {
    int VersionBits, LayerBits, RateIndex, Rate, Mode;

    int Samples() const { return LayerBits == 1 && VersionBits != 3 ? 576 : 1152; }
    // A frame without padding at AKbps: samples / 8 bytes per kbit/s and Hz.
    std::string Frame(int AKbps) const
    {
        static const int kMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
        static const int kMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
        const int* rates = VersionBits == 3 ? kMpeg1 : kMpeg2;
        const int index = int(std::find(rates, rates + 15, AKbps) - rates);
        const std::size_t length = std::size_t(Samples() / 8 * 1000 * AKbps / Rate);
        return Header(VersionBits, LayerBits, index, RateIndex, 0, Mode) + std::string(length - 4, '\x55');
    }
    // A first frame at AHeaderKbps holding AMagic ("Xing" or "Info") with
    // its flags and frame count where the format puts it, then AFrames audio
    // frames at the bit rates of AKbps in turn.
    std::string WithHeader(std::string_view AMagic, int AHeaderKbps, int AFlags, std::uint32_t ACount,
                           const std::vector<int>& AKbps, int AFrames) const
    {
        const bool single = Mode == 3;
        const std::size_t offset = VersionBits == 3 ? (single ? 21 : 36) : (single ? 13 : 21);
        std::string first = Frame(AHeaderKbps);
        first.replace(4, first.size() - 4, first.size() - 4, '\0');
        first.replace(offset, 12, std::string(AMagic) + Bytes({0, 0, 0, AFlags}) + BE32(ACount));
        for (int i = 0; i < AFrames; ++i)
            first += Frame(AKbps[std::size_t(i) % AKbps.size()]);
        return first;
    }
};

// Xing (variable rate) and "Info" (constant rate, as LAME and ffmpeg write
// it) headers: the length is the frames the header counts times the samples
// of a frame over the sample rate, whatever the bit rates. The header's
// frame holds no audio: a Xing file's bit rate is the bytes after it over
// that length (cut to whole kbit/s), an "Info" file's that of its audio
// frames.
TEST(MpegInfo, LengthFromTheFrameCountTable)
{
    const TStream mpeg25Mono11{0, 1, 0, 11025, 3};
    const TStream mpeg2Stereo22{2, 1, 0, 22050, 0};
    const TStream mpeg1Joint44{3, 1, 0, 44100, 1};
    const TStream mpeg1Mono44{3, 1, 0, 44100, 3};
    const TStream mpeg2LayerII24{2, 2, 1, 24000, 0};
    const TStream mpeg2Mono22{2, 1, 0, 22050, 3};
    const TStream mpeg1Stereo44{3, 1, 0, 44100, 0};
    const std::string id3v1 = Id3v1("Info and ID3v1", std::string(30, '\0'), 12);
    struct TCase {
        const char* Name;
        TStream Stream;
        std::string File;
        std::size_t HeaderFrame; // bytes of the header's frame
        std::uint32_t Frames;
        bool VBR;
        std::int32_t BitRate; // -1: the bytes after the header's frame over the length
    } cases[] = {
        {"Xing, MPEG-2.5 11,025 Hz mono, about 8 kbit/s", mpeg25Mono11,
         mpeg25Mono11.WithHeader("Xing", 8, 1, 20, {8, 8, 8, 8, 8, 8, 8, 8, 8, 16}, 20), 52, 20, true, -1},
        {"Xing, MPEG-2 22,050 Hz stereo, about 32 kbit/s", mpeg2Stereo22,
         mpeg2Stereo22.WithHeader("Xing", 32, 15, 30, {32, 40, 24, 32}, 30), 104, 30, true, -1},
        {"Xing, MPEG-1 44,100 Hz joint stereo, about 64 kbit/s", mpeg1Joint44,
         mpeg1Joint44.WithHeader("Xing", 64, 1, 25, {64, 80, 56, 48, 64}, 25), 208, 25, true, -1},
        {"Xing, MPEG-1 44,100 Hz mono, about 32 kbit/s", mpeg1Mono44,
         mpeg1Mono44.WithHeader("Xing", 40, 3, 16, {32, 40, 32}, 16), 130, 16, true, -1},
        // Layer II holds 1152 samples in MPEG-2 as well.
        {"Xing, MPEG-2 Layer II 24,000 Hz stereo", mpeg2LayerII24,
         mpeg2LayerII24.WithHeader("Xing", 64, 1, 10, {48, 64, 80}, 10), 384, 10, true, -1},
        {"Info, a 64 kbit/s header frame before 128 kbit/s audio", mpeg1Stereo44,
         mpeg1Stereo44.WithHeader("Info", 64, 1, 12, {128}, 12), 208, 12, false, 128},
        {"Info, constant rate with an ID3v1 tag behind", mpeg2Mono22,
         mpeg2Mono22.WithHeader("Info", 32, 15, 30, {32}, 30) + id3v1, 104, 30, false, 32},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.File);
        TMpegInfo info;
        ASSERT_EQ(info.ReadFromStream(reader), 0);
        EXPECT_EQ(info.FramePos, 0);
        EXPECT_EQ(info.VBR, c.VBR);
        EXPECT_EQ(info.Frames, std::int32_t(c.Frames));
        EXPECT_EQ(info.SampleRate, c.Stream.Rate);
        const std::uint64_t samples = std::uint64_t(c.Frames) * std::uint64_t(c.Stream.Samples());
        EXPECT_DOUBLE_EQ(info.Duration, double(samples) / c.Stream.Rate);
        const std::uint64_t bytes = c.File.size() - c.HeaderFrame;
        const std::int32_t bitRate =
            c.BitRate >= 0 ? c.BitRate : std::int32_t(bytes * 8 * std::uint64_t(c.Stream.Rate) / (samples * 1000));
        EXPECT_EQ(info.BitRate, bitRate);
    }
    // Without a frame count the header's frame is dropped as with Xing: the
    // audio frame after it is the first, and the length is counted from its bytes.
    const std::string uncounted = mpeg1Stereo44.WithHeader("Info", 128, 0, 0, {128}, 5);
    TByteReader reader(uncounted);
    TMpegInfo info;
    ASSERT_EQ(info.ReadFromStream(reader), 0);
    EXPECT_EQ(info.FramePos, 417);
    EXPECT_FALSE(info.VBR);
    EXPECT_EQ(info.Frames, 5);
    EXPECT_EQ(info.BitRate, 128);
    EXPECT_DOUBLE_EQ(info.Duration, 5 * 417 * 8 / 128000.0);
}

std::string Mp3LE32(std::uint32_t v)
{
    return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

// An APE tag of one item holding AValue: header (version 2000 with its
// flag), item, footer; ASize replaces the size of item and footer when not 0.
std::string ApeTag(std::uint32_t AVersion, bool AHeader, const std::string& AValue, std::uint32_t ASize = 0)
{
    const std::string item = Mp3LE32(std::uint32_t(AValue.size())) + Mp3LE32(0) + "Title" + std::string(1, '\0') + AValue;
    const std::uint32_t size = ASize != 0 ? ASize : std::uint32_t(item.size() + 32);
    const auto part = [&](std::uint32_t AFlags) {
        return "APETAGEX" + Mp3LE32(AVersion) + Mp3LE32(size) + Mp3LE32(1) + Mp3LE32(AFlags) + std::string(8, '\0');
    };
    return (AHeader ? part(0xA0000000u) : "") + item + part(AHeader ? 0x80000000u : 0);
}

// The bit rate of a Xing file counts the bytes of its audio: the header's
// byte count (flag 2), which counts the header's frame too, else the bytes
// behind that frame up to an APE tag and an ID3v1 tag at the end.
TEST(MpegInfo, XingBitRateCountsTheAudioBytesTable)
{
    const TStream mpeg2Stereo22{2, 1, 0, 22050, 0};
    const std::string stream = mpeg2Stereo22.WithHeader("Xing", 64, 3, 30, {32, 40, 24, 32}, 30);
    const std::uint64_t audio = stream.size() - 208;
    const std::string id3v1 = Id3v1("Tagged", std::string(30, '\0'), 12);
    // The same stream whose header counts ACount bytes.
    const auto counted = [&](std::uint32_t ACount) {
        std::string s = stream;
        s.replace(21 + 12, 4, BE32(ACount));
        return s;
    };
    const std::string title(300, 't');
    const std::string ape = ApeTag(2000, true, title);
    struct TCase {
        const char* Name;
        std::string File;
        std::uint64_t Audio;
    } cases[] = {
        {"no tags", stream, audio},
        {"an ID3v1 tag", stream + id3v1, audio},
        {"an APEv2 tag with header", stream + ape, audio},
        {"an APEv2 tag and an ID3v1 tag", stream + ape + id3v1, audio},
        {"an APE tag of version 1000 (no header)", stream + ApeTag(1000, false, title) + id3v1, audio},
        // Claims past what stands before them: no tag, its bytes count.
        {"an APE tag larger than the file", stream + ApeTag(2000, true, title, 0x7FFFFFF0u),
         audio + ape.size()},
        {"an APE tag of version 3000", stream + ApeTag(3000, true, title), audio + ape.size()},
        // A cover in the APE tag: the byte count is taken, not the file's bytes.
        {"a byte count, an APE tag with a cover and an ID3v1 tag",
         counted(std::uint32_t(stream.size())) + ApeTag(2000, true, std::string(20000, '\x7F')) + id3v1, audio},
        {"a byte count of a longer stream", counted(std::uint32_t(stream.size() + 5000)), audio + 5000},
        {"a byte count of the header's frame alone", counted(208) + id3v1, audio},
        {"a byte count of 0", counted(0) + ape, audio},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.File);
        TMpegInfo info;
        ASSERT_EQ(info.ReadFromStream(reader), 0);
        EXPECT_TRUE(info.VBR);
        EXPECT_EQ(info.Frames, 30);
        EXPECT_DOUBLE_EQ(info.Duration, 30 * 576 / 22050.0);
        EXPECT_EQ(info.BitRate, std::int32_t(c.Audio * 8 * 22050 / (30 * 576 * 1000)));
    }
}

// A file cut short behind its header, as a download cut short leaves it: the
// bytes present over the counted length come under 1 kbit/s. The header
// still gives the length and its frame the rate and channels; a Xing file's
// bit rate is 0 (mediainfo reads 37 and 58 bit/s), an "Info" file's that of
// its audio frames. The lengths are mutagen's for these very bytes written
// to a file (mediainfo reads the same, exiftool too for the Xing files);
// ffprobe reads the rates and channels, and 0.08 s of the first file from
// its frames.
TEST(MpegInfo, CutBehindTheHeaderTable)
{
    const TStream mpeg1Stereo44{3, 1, 0, 44100, 0};
    const TStream mpeg2Stereo22{2, 1, 0, 22050, 0};
    const std::string first2000 =
        mpeg2Stereo22.WithHeader("Xing", 64, 1, 9572, {64, 80, 56, 48}, 40).substr(0, 2000);
    std::string info2000 = first2000;
    info2000.replace(21, 4, "Info");
    struct TCase {
        const char* Name;
        std::string File;
        std::int64_t FramePos;
        std::int32_t SampleRate;
        std::uint32_t Frames;
        double Length;
        bool VBR;
        std::int32_t BitRate;
    } cases[] = {
        {"19 bytes of text, a Xing header counting 250 s, two whole frames",
         "leading text junk\r\n" + mpeg1Stereo44.WithHeader("Xing", 128, 1, 9570, {112}, 2), 19, 44100, 9570,
         249.9918367346939, true, 0},
        {"the first 2,000 bytes of 250.04 s behind a Xing header", first2000, 0, 22050, 9572, 250.04408163265308,
         true, 0},
        {"the same behind an \"Info\" header", info2000, 0, 22050, 9572, 250.04408163265308, false, 64},
    };
    TTempFolder dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.File);
        TMpegInfo mpeg;
        EXPECT_EQ(mpeg.ReadFromStream(reader), 0);
        EXPECT_EQ(mpeg.FramePos, c.FramePos);
        EXPECT_EQ(mpeg.Frames, std::int32_t(c.Frames));
        EXPECT_EQ(mpeg.VBR, c.VBR);
        // What the list shows.
        const std::string path = dir.File("cut.mp3");
        WriteBytes(path, c.File);
        TAudioInfo info;
        EXPECT_TRUE(info.Read(path));
        EXPECT_EQ(info.Format, aifMP3);
        EXPECT_EQ(info.SampleRate, c.SampleRate);
        EXPECT_EQ(info.Channels, aicStereo);
        EXPECT_NEAR(info.DurationExact, c.Length, 1e-9);
        EXPECT_EQ(info.BitRate, c.BitRate);
    }
}

TEST(MpegInfo, ScanStartsAtThePositionAndCountsTheRestOfTheFile)
{
    // 1,000,000 bytes from a 128 kbit/s frame to the end: 62.5 seconds.
    const std::string h128 = Header(3, 1, 9, 0, 0, 0);
    std::string file = "ID3-like lead " + Frames(h128, 417, 3);
    file.resize(14 + 1000000, '\0');
    TByteReader reader(file);
    reader.Seek(14);
    TMpegInfo info;
    EXPECT_EQ(info.ReadFromStream(reader), 0);
    EXPECT_EQ(info.FramePos, 14);
    EXPECT_DOUBLE_EQ(info.Duration, 62.5);
    EXPECT_EQ(info.Frames, 1000000 / 417);
    EXPECT_EQ(info.GetChannels(), aicStereo);
}

} // namespace

namespace {

TEST(MpegInfo, LongScanGivesUpWhenStopped)
{
    // 4 MiB without a frame: the scan refills its window and sees the flag.
    TTempFolder dir;
    const std::string path = dir.File("silence.mp3");
    WriteBytes(path, std::string(4u << 20, '\0'));
    std::atomic<bool> stop{true};
    TByteReader reader;
    ASSERT_TRUE(reader.OpenFile(path, &stop));
    TMpegInfo info;
    EXPECT_THROW(info.ReadFromStream(reader), EReadCanceled);
    stop = false;
    reader.Seek(0);
    EXPECT_EQ(info.ReadFromStream(reader), kMpegNoFrame);
    // ID3 readers report their codes but let a stop through.
    stop = true;
    TID3v2Tag tag;
    const std::string tagged = "ID3\3\0\0" + std::string("\0\0\x7F\x7F", 4);
    WriteBytes(path, tagged + std::string(1u << 20, 'A'));
    TByteReader second;
    ASSERT_TRUE(second.OpenFile(path, &stop));
    EXPECT_THROW(tag.ReadFromStream(second), EReadCanceled);
}

} // namespace

// --- Memory ----------------------------------------------------------------

namespace {

constexpr std::uint32_t kBigFrame = 200u << 20;
constexpr std::int64_t kMp3MemoryCap = std::int64_t(1) << 30;
constexpr std::int64_t kMp3MemoryBound = std::int64_t(64) << 20;

// An MP3 whose ID3v2.4 tag holds one frame of kBigFrame bytes that begins
// with AHead (the rest is a hole of zeros), then an artist and a
// popularimeter (196: four stars), then three MPEG frames.
std::string BigFrameMp3(const TTempFolder& ADir, std::string_view AID, const std::string& AHead)
{
    const std::string path = ADir.File(std::string(AID) + ".mp3");
    const std::string after =
        Frame("TPE1", Text("After"), 4) + Frame("POPM", std::string("me@example.org\0\xC4\0\0\0\1", 20), 4);
    const std::string head = "ID3" + Bytes({4, 0, 0}) + Synchsafe(10 + kBigFrame + std::uint32_t(after.size())) +
                             std::string(AID) + Synchsafe(kBigFrame) + Bytes({0, 0}) + AHead;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    out.seekp(10 + 10 + std::streamoff(kBigFrame));
    out << after << Frames(Header(3, 1, 9, 0, 0, 0), 417, 3);
    return path;
}

// A frame that no column shows is passed over by its size, a shown one is
// read up to the limit: the readers of the audio and rating columns stay
// small whatever the tag holds, and find what follows the big frame.
TEST(ID3v2Tag, GiantFramesAreNotLoaded)
{
    const std::string title(kID3FrameReadLimit, 'A');
    struct TCase {
        const char* ID;
        std::string Head;
        std::string Title;
    } cases[] = {
        {"TXXX", std::string("\0big\0", 5) + std::string(1 << 20, 'x'), ""},
        {"APIC", std::string("\0image/png\0\3\0", 13) + "\x89PNG", ""},
        {"TIT2", std::string(1, '\0') + std::string(2 << 20, 'A'), title},
    };
    TTempFolder dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ID);
        const std::string path = BigFrameMp3(dir, c.ID, c.Head);
        const TPeakGrowth audio = MeasurePeakGrowthInChild(
            [&] {
                TAudioInfo info;
                return info.Read(path) && info.Format == aifMP3 && info.Title == c.Title &&
                       info.Artist == "After" && info.BitRate == 128;
            },
            kMp3MemoryCap);
        EXPECT_TRUE(audio.Completed);
        EXPECT_LT(audio.Bytes, kMp3MemoryBound);
        const TPeakGrowth rating = MeasurePeakGrowthInChild([&] { return GetFileRating(path) == 4; }, kMp3MemoryCap);
        EXPECT_TRUE(rating.Completed);
        EXPECT_LT(rating.Bytes, kMp3MemoryBound);
    }
}

} // namespace
