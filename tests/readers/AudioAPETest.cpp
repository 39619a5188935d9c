#include "readers/KelAudioInfoAPE.h"

#include "foundation/KelFormatSettings.h"

#include <gtest/gtest.h>

namespace {

std::string U32(std::uint32_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// Item type in bits 1-2 of the flags: 0 text, 1 binary, 2 external, 3 reserved.
std::string Item(std::string_view AKey, const std::string& AValue, std::uint32_t AFlags = 0)
{
    return U32(std::uint32_t(AValue.size())) + U32(AFlags) + std::string(AKey) + '\0' + AValue;
}

std::string Footer(std::uint32_t AVersion, std::uint32_t ATagSize, std::uint32_t ACount)
{
    return "APETAGEX" + U32(AVersion) + U32(ATagSize) + U32(ACount) + U32(0) + std::string(8, '\0');
}

// Audio, the items, the footer (tag size = items + footer) and an optional tail.
std::string Ape(const std::vector<std::string>& AItems, std::uint32_t AVersion = 2000, const std::string& ATail = "")
{
    std::string items;
    for (const std::string& i : AItems)
        items += i;
    return std::string(40, 'a') + items + Footer(AVersion, std::uint32_t(items.size() + 32), std::uint32_t(AItems.size())) +
           ATail;
}

std::string BlankId3v1()
{
    return "TAG" + std::string(125, ' ');
}

struct TApeCase {
    const char* Name;
    std::string File;
    std::int32_t Code;
    bool Exists;
    std::int32_t Frames;
    std::string Artist, Title, Comment;
};

TEST(APEv2Tag, ResultCodeTable)
{
    FormatSettings = DefaultFormatSettings();
    const std::string artist = Item("Artist", "Band");
    std::string hugeCount = Ape({artist});
    hugeCount.replace(hugeCount.size() - 16, 4, U32(0xFFFFFFFF));
    std::string hugeTag = Ape({artist});
    hugeTag.replace(hugeTag.size() - 20, 4, U32(0xFFFFFFFF));
    std::string tagSize7F = Ape({artist});
    tagSize7F.replace(tagSize7F.size() - 20, 4, U32(0x7FFFFFFF));
    std::string zeroTag = Ape({artist});
    zeroTag.replace(zeroTag.size() - 20, 4, U32(0));
    const TApeCase cases[] = {
        {"items", Ape({artist, Item("TITLE", "Song")}), 0, true, 2, "Band", "Song", ""},
        {"before ID3v1", Ape({artist}, 2000, BlankId3v1()), 0, true, 1, "Band", "", ""},
        // Without the ID3v1 tag the footer is looked for 32 bytes before the end only.
        {"ID3v1 missing", Ape({artist}, 2000, std::string(128, ' ')), 1, false, 0, "", "", ""},
        {"no tag", std::string(300, 'x'), 1, false, 0, "", "", ""},
        {"tiny file", "APETAGEX", 1, false, 0, "", "", ""},
        {"no items", Ape({}), 0, false, 0, "", "", ""},
        {"same key in two cases, two titles",
         Ape({Item("artist", "One"), Item("ARTIST", "Two"), Item("Title", "A"), Item("Title", "B")}), 0, true, 4,
         "Two", "B", ""},
        {"binary comment", Ape({Item("COMMENT", std::string(12, '\x01'), 2)}), 0, true, 1, "", "", "BINARY 12 Byte"},
        {"trailing NULs and blanks", Ape({Item("Title", std::string("Song \0\0", 7))}), 0, true, 1, "", "Song", ""},
        {"external reference between texts",
         Ape({artist, Item("Link", "http://x", 4), Item("Title", "Song")}), 0, true, 2, "Band", "Song", ""},
        // A reserved type or unknown flag bits mark 7, which a complete read overwrites.
        {"reserved item type", Ape({artist, Item("Odd", "x", 6), Item("Flags", "y", 0x10)}), 0, true, 2, "Band", "",
         ""},
        {"version 3000", Ape({artist}, 3000), 8, false, 0, "", "", ""},
        {"value larger than the tag", Ape({artist, U32(5000) + U32(0) + "Title" + '\0' + "x", Item("Genre", "Pop")}),
         7, true, 1, "", "", ""},
        // The items run into the footer, whose "APET" is a value size beyond the tag.
        {"item count 0xFFFFFFFF", hugeCount, 7, true, 1, "", "", ""},
        {"tag size 0xFFFFFFFF", hugeTag, 65535, false, 0, "", "", ""},
        {"tag size 0x7FFFFFFF", tagSize7F, 65535, false, 0, "", "", ""},
        // A tag size of 0 puts the first "item" at the footer's end.
        {"tag size 0", zeroTag, 65535, false, 0, "", "", ""},
        // 40 value bytes claimed, 34 left before the end.
        {"item cut short", std::string(40, 'a') + U32(40) + U32(0) + "Artist" + '\0' + "Ba" + Footer(2000, 49, 1),
         65535, false, 0, "", "", ""},
    };
    for (const TApeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TByteReader reader(c.File);
        reader.Seek(3);
        TAPEv2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(reader), c.Code);
        EXPECT_EQ(reader.Pos(), 3u);
        EXPECT_EQ(tag.Exists, c.Exists);
        EXPECT_EQ(tag.FrameCount(), c.Frames);
        EXPECT_EQ(tag.Artist, c.Artist);
        EXPECT_EQ(tag.Title, c.Title);
        EXPECT_EQ(tag.Comment, c.Comment);
        EXPECT_EQ(tag.FileSize, std::int64_t(c.File.size()));
        for (std::int32_t i = 0; i < tag.FrameCount(); ++i) {
            EXPECT_EQ(tag.Frames[std::size_t(i)]->Index, i);
            EXPECT_EQ(tag.Frames[std::size_t(i)]->Parent, &tag);
        }
    }
}

TEST(APEv2Tag, VersionsAndTexts)
{
    FormatSettings = DefaultFormatSettings();
    // A version-1000 tag: text items end as UTF-8 text items; a value that
    // is no UTF-8 becomes its size text.
    const std::string v1 = Ape({Item("Album", "Caf\xC3\xA9"), Item("Year", "\xFF\xFE"), Item("Cover", "abc", 2)}, 1000);
    TByteReader reader(v1);
    TAPEv2Tag tag;
    ASSERT_EQ(tag.ReadFromStream(reader), 0);
    EXPECT_EQ(tag.TagVersion, 1000);
    EXPECT_EQ(tag.Album, "Caf\xC3\xA9");
    EXPECT_EQ(tag.Year, "BINARY 2 Byte");
    EXPECT_EQ(tag.Frames[1]->Kind, 1);
    EXPECT_EQ(tag.Frames[1]->Stream, "BINARY 2 Byte");
    EXPECT_EQ(tag.Frames[2]->Kind, 2);

    // Version 2000: a value that is no UTF-8 gives an empty text; a key that
    // is none becomes empty.
    const std::string v2 = Ape({Item("Genre", "\xFF"), Item("\xFF\xFE", "v")});
    TByteReader reader2(v2);
    ASSERT_EQ(tag.ReadFromStream(reader2), 0);
    EXPECT_EQ(tag.Genre, "");
    EXPECT_EQ(tag.Frames[1]->Name, "");
    EXPECT_EQ(tag.Frames[1]->GetText(), "v");

    // Size texts group thousands and use the locale's separators.
    TAPEv2Frame frame(&tag);
    frame.Kind = 2;
    frame.Stream.assign(1000, 'x');
    EXPECT_EQ(frame.GetText(), "BINARY 0.977 KB");
    FormatSettings.DecimalSeparator = ",";
    FormatSettings.ThousandSeparator = ".";
    frame.Stream.assign(1536, 'x');
    EXPECT_EQ(frame.GetText(), "BINARY 1,500 KB");
    FormatSettings = DefaultFormatSettings();
    EXPECT_TRUE(frame.SetText("Text"));
    EXPECT_EQ(frame.Kind, 1);
    EXPECT_EQ(frame.GetText(), "Text");
}

TEST(APEv2Tag, Latin1Test)
{
    EXPECT_TRUE(IsLatin1Text(""));
    EXPECT_TRUE(IsLatin1Text("plain \xE9\x7E\xA0"));
    EXPECT_FALSE(IsLatin1Text("\x7F"));
    EXPECT_FALSE(IsLatin1Text("ok\x9F"));
}

} // namespace
