// TAttributeInfo: ratings written by exiftool and mutagen and read back by
// exiftool (tests/readers/data/make_rating_fixtures.sh), ratings kept in the
// desktop's extended attribute, symbolic links against readlink, desktop
// entries and internet shortcuts.
#include "readers/KelAttributeInfo.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Every fixture name is appended straight to this path, so it keeps its trailing slash.
const std::string kDir = std::string(DORVANE_TEST_DATA_DIR) + "/rating/";

std::map<std::string, std::string> Answer(const std::string& AFile)
{
    std::map<std::string, std::string> values;
    std::istringstream in(ReadBytes(kDir + AFile + ".exiftool"));
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

TEST(AttributeInfo, EmbeddedRatingsAgreeWithExiftool)
{
    // Raw is the value exiftool read back under Key and Stars is the rating expected. A null Key
    // means the answer must hold no pair at all.
    struct TCase {
        const char* File;
        const char* Key; // the raw value exiftool reads back
        int Raw;
        int Stars;
    };
    const TCase cases[] = {
        {"xmp-rating4.jpg", "xmp", 4, 4},        {"microsoft-75.jfif", "percent", 75, 4},
        {"xmp-rating2.tif", "xmp", 2, 2},        {"xmp-rating5.mp4", "xmp", 5, 5},
        {"microsoft-50.mov", "percent", 50, 3},  {"popm-196.mp3", "popm", 196, 4},
        {"popm-1.mp3", "popm", 1, 1},            {"shared-25.wma", "shared", 25, 2},
        {"shared-99.wma", "shared", 99, 5},      {"unrated.jpg", nullptr, 0, 0},
    };
    // One TAttributeInfo serves every case, so each Read must replace the last rating. The
    // "unrated.jpg" case after "shared-99.wma" must fall back from 5 to 0.
    TAttributeInfo info;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const auto answer = Answer(c.File);
        if (c.Key)
            EXPECT_EQ(std::stoi(answer.at(c.Key)), c.Raw);
        else
            EXPECT_TRUE(answer.empty());
        EXPECT_TRUE(info.Read(kDir + c.File));
        EXPECT_EQ(info.Rating, c.Stars);
        EXPECT_TRUE(info.Link.empty());
    }
    // JPEG is not among the rated extensions.
    TTempFolder dir;
    // These are the bytes that read as 4 stars under ".jpg". The rating of 0 shows that the
    // extension, not the content, decides whether an embedded rating is looked for.
    std::filesystem::copy_file(kDir + "xmp-rating4.jpg", dir.File("x.jpeg"));
    EXPECT_TRUE(info.Read(dir.File("x.jpeg")));
    EXPECT_EQ(info.Rating, 0);
    // A missing file fails, yet FileName still takes the path asked for.
    EXPECT_FALSE(info.Read(dir.File("missing.mp3")));
    EXPECT_EQ(info.FileName, dir.File("missing.mp3"));
    EXPECT_FALSE(info.Read(dir.Path()));
}

TEST(AttributeInfo, Scales)
{
    // The pairs sit on the boundaries of each star step: 86/85, 67/66, 36/35 and 12/11. 100 and -1
    // lie outside the percent range and give 0.
    const std::pair<int, int> percent[] = {{99, 5}, {86, 5}, {85, 4}, {75, 4}, {67, 4}, {66, 3}, {50, 3},
                                           {36, 3}, {35, 2}, {25, 2}, {12, 2}, {11, 1}, {1, 1},  {0, 0},
                                           {100, 0}, {-1, 0}};
    for (const auto& [value, stars] : percent)
        EXPECT_EQ(PercentToStars(value), stars) << value;
    // 256 lies outside a byte and gives 0, as 0 does.
    const std::pair<int, int> popm[] = {{0, 0}, {1, 1}, {31, 1}, {64, 2}, {128, 3}, {196, 4}, {255, 5}, {256, 0}};
    for (const auto& [value, stars] : popm)
        EXPECT_EQ(PopularimeterToStars(value), stars) << value;
    // The stars for desktop values 0..10 are the value halved and rounded up, so 7 gives 4.
    const int desktop[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    for (int value = 0; value <= 10; ++value)
        EXPECT_EQ(DesktopRatingToStars(value), desktop[value]) << value;
    EXPECT_EQ(DesktopRatingToStars(11), 0);
    EXPECT_EQ(DesktopRatingToStars(-1), 0);
    // XMP packets: attribute and element forms, reals, rejected and foreign names.
    const std::pair<const char*, int> packets[] = {
        {"<rdf:Description xmp:Rating=\"3\"/>", 3},
        {"<xmp:Rating>5</xmp:Rating>", 5},
        {"<xmp:Rating> 2.0 </xmp:Rating>", 2},
        {"<xmp:Rating>-1</xmp:Rating>", 0},
        {"<xmp:Rating>7</xmp:Rating>", 0},
        {"<xmp:RatingPercent>80</xmp:RatingPercent>", -1},
        {"<rdf:Description MicrosoftPhoto:Rating='99'/>", 5},
        {"<MicrosoftPhoto:Rating>abc</MicrosoftPhoto:Rating>", 0},
        {"<rdf:Description xmp:Rating=\"4\" MicrosoftPhoto:Rating=\"1\"/>", 4},
        {"xmp:Rating=\"4", -1},
        {"", -1},
    };
    for (const auto& [packet, stars] : packets)
        EXPECT_EQ(XMPRating(packet), stars) << packet;
}

TEST(AttributeInfo, DesktopAttributeRating)
{
    TTempFolder dir;
    // Zero bytes carry no embedded rating, so the attribute alone decides: "7" gives 4.
    WriteBytes(dir.File("song.mp3"), std::string(4000, '\0'));
    if (::setxattr(dir.File("song.mp3").c_str(), "user.baloo.rating", "7", 1, 0) != 0) {
        // errno is saved before the skip message is built, so the later calls cannot change it.
        const int error = errno;
        GTEST_SKIP() << "The file system of " << dir.Path() << " keeps no user attributes: " << std::strerror(error);
    }
    TAttributeInfo info;
    EXPECT_TRUE(info.Read(dir.File("song.mp3")));
    EXPECT_EQ(info.Rating, 4);
    struct TCase {
        const char* Name;
        const char* Value;
        int Stars;
    };
    // "clip.AVI" shows that extensions match in any case and "photo.jpeg" that JPEG takes no
    // rating. "11" is out of range and "x" is no number. " 4 " still reads as 2, so blanks around
    // the digits are accepted.
    const TCase cases[] = {
        {"clip.avi", "10", 5}, {"clip.AVI", "1", 1},    {"photo.jpeg", "8", 0}, // no rating for JPEG
        {"a.wmv", "11", 0},    {"b.mov", "x", 0},       {"c.tif", " 4 ", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(dir.File(c.Name), "not really a media file");
        ASSERT_EQ(::setxattr(dir.File(c.Name).c_str(), "user.baloo.rating", c.Value, std::strlen(c.Value), 0), 0);
        EXPECT_TRUE(info.Read(dir.File(c.Name)));
        EXPECT_EQ(info.Rating, c.Stars);
    }
    // The rating in the file wins over the attribute.
    std::filesystem::copy_file(kDir + "popm-196.mp3", dir.File("rated.mp3"));
    // Alone, this attribute would give 1 star, while the file's own POPM 196 gives 4.
    ASSERT_EQ(::setxattr(dir.File("rated.mp3").c_str(), "user.baloo.rating", "2", 1, 0), 0);
    EXPECT_TRUE(info.Read(dir.File("rated.mp3")));
    EXPECT_EQ(info.Rating, 4);
}

// readlink -e: the canonical path, nothing for a missing target.
std::string Readlink(const std::string& APath)
{
    std::string out;
    // The path goes between single quotes in a shell command, so it must hold none. readlink -e
    // prints nothing for a dangling or looping link, which makes the expected Link empty.
    if (FILE* pipe = ::popen(("readlink -e '" + APath + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    // Only the newline readlink ends with is cut, so a path's own characters stay.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST(AttributeInfo, SymbolicLinks)
{
    TTempFolder dir;
    std::filesystem::create_directory(dir.File("sub"));
    WriteBytes(dir.File("sub/target.txt"), "x");
    // Link targets are relative, so they resolve against the folder holding the link.
    std::filesystem::create_symlink("sub/target.txt", dir.File("one"));
    std::filesystem::create_symlink("one", dir.File("two"));       // a chain
    std::filesystem::create_symlink("sub", dir.File("folder"));    // to a folder
    std::filesystem::create_symlink("gone.txt", dir.File("dangling"));
    std::filesystem::create_symlink("loop-b", dir.File("loop-a"));
    std::filesystem::create_symlink("loop-a", dir.File("loop-b"));
    // The link's name ends in ".desktop", yet it must be followed as a link and not read as a
    // desktop entry.
    std::filesystem::create_symlink("../one", dir.File("sub/up.desktop")); // a link wins over its name
    TAttributeInfo info;
    for (const char* name : {"one", "two", "folder", "dangling", "loop-a", "sub/up.desktop"}) {
        SCOPED_TRACE(name);
        // Read and GetShortcutTarget must both give what readlink gives, including the empty text
        // for "dangling" and the loop.
        const std::string expected = Readlink(dir.File(name));
        info.Read(dir.File(name));
        EXPECT_EQ(info.Link, expected);
        EXPECT_EQ(GetShortcutTarget(dir.File(name)), expected);
    }
    // The chain two → one → sub/target.txt resolves all the way to the canonical target.
    EXPECT_EQ(Readlink(dir.File("two")), std::filesystem::canonical(dir.File("sub/target.txt")).string());
    // A dangling link still counts as read; it just has no Link.
    EXPECT_TRUE(info.Read(dir.File("dangling")));
    EXPECT_TRUE(info.Link.empty());
    // Reading a plain file after a link must clear the Link left by the previous Read.
    info.Read(dir.File("sub/target.txt"));
    EXPECT_TRUE(info.Link.empty());
}

TEST(AttributeInfo, DesktopEntriesAndInternetShortcuts)
{
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Link;
    };
    // The URL is kept with its query. A quoted Exec yields the text between its quotes, and an
    // unquoted one yields its first word. In "escaped", the file holds a backslash, a backslash
    // and a quote, which read as one quote. A Directory type, another section or an unclosed quote
    // give no link. A ".url" file may use CRLF endings, a byte-order mark and an upper-case
    // extension, but needs its [InternetShortcut] section.
    const TCase cases[] = {
        {"web.desktop", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org/a?b=c&d\n",
         "https://example.org/a?b=c&d"},
        {"app.desktop", "[Desktop Entry]\nType=Application\nExec=\"/opt/my app/bin/run\" --flag %U\n",
         "/opt/my app/bin/run"},
        {"plain.desktop", "# comment\n[Desktop Entry]\nName=Editor\nExec=editor %f\nType=Application\n", "editor"},
        {"escaped.desktop", "[Desktop Entry]\nType=Application\nExec=\"/usr/bin/with \\\\\"quote\\\\\"\" x\n",
         "/usr/bin/with \"quote\""},
        {"dir.desktop", "[Desktop Entry]\nType=Directory\nURL=/tmp\n", ""},
        {"other.desktop", "[Desktop Action x]\nType=Link\nURL=https://example.org/\n", ""},
        {"open.desktop", "[Desktop Entry]\nType=Application\nExec=\"unterminated\n", ""},
        {"site.url", "[InternetShortcut]\r\nURL=https://example.org/page\r\nIconIndex=0\r\n",
         "https://example.org/page"},
        {"bom.URL", "\xEF\xBB\xBF[InternetShortcut]\nURL=ftp://example.org/\n", "ftp://example.org/"},
        {"nosection.url", "[Other]\nURL=https://example.org/\n", ""},
        {"windows.lnk", "L\0\0\0 not read", ""},
    };
    TTempFolder dir;
    TAttributeInfo info;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(dir.File(c.Name), c.Text);
        // Each shortcut reads successfully with no rating, whether or not a link is found.
        EXPECT_TRUE(info.Read(dir.File(c.Name)));
        EXPECT_EQ(info.Link, c.Link);
        EXPECT_EQ(info.Rating, 0);
    }
}

TEST(AttributeInfo, EveryPrefixOfEveryRatedFixtureReturns)
{
    for (const auto& entry : std::filesystem::directory_iterator(kDir)) {
        // The extension loses its dot and is upper-cased, the form ReadEmbeddedRating is given
        // elsewhere, for example "WMA".
        std::string ext = entry.path().extension().string().substr(1);
        if (ext == "exiftool")
            continue;
        for (char& ch : ext)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        const std::string bytes = ReadBytes(entry.path().string());
        SCOPED_TRACE(entry.path().filename().string());
        // The loop tries every length from 0 to 2000 bytes one by one, then steps by 211: 1999,
        // 2000, 2211 and so on. The call must come back with no more than 5 for each cut.
        for (std::size_t n = 0; n < bytes.size(); n += n < 2000 ? 1 : 211) {
            TByteReader reader{std::string_view(bytes).substr(0, n)};
            EXPECT_LE(ReadEmbeddedRating(reader, ext), 5);
        }
    }
}

TEST(AttributeInfo, AsfObjectSizeThatWrapsIsDamage)
{
    // Header, a padding object whose payload looks like an extended content
    // description with a rating, then an object whose 64-bit size would wrap
    // the walk back into that payload. The hidden rating must not be found.
    const auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // Values are built little-endian from the smaller helpers: u64(x) is its low 32 bits followed
    // by its high 32 bits.
    const auto u32 = [&](std::uint32_t v) { return u16(std::uint16_t(v)) + u16(std::uint16_t(v >> 16)); };
    const auto u64 = [&](std::uint64_t v) { return u32(std::uint32_t(v)) + u32(std::uint32_t(v >> 32)); };
    const std::string header("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
    const std::string extended("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);
    std::string name;
    for (char c : std::string_view("WM/SharedUserRating"))
        name += c, name += '\0';
    name += std::string(2, '\0');
    // One descriptor follows: name length and name, then u16(3), a 4-byte length and the value 99,
    // which reads as 5 stars on the shared scale.
    const std::string descriptors = u16(1) + u16(std::uint16_t(name.size())) + name + u16(3) + u16(4) + u32(99);
    // Each object's size counts its 16-byte GUID and its 8-byte size field as well as the payload,
    // hence the 24.
    const std::string hidden = extended + u64(24 + descriptors.size()) + descriptors;
    const std::string padding = std::string(16, '\x01') + u64(24 + hidden.size()) + hidden;
    // This size is 2^64 − hidden.size(). Added to this object's offset modulo 2^64, it lands
    // exactly where the hidden object starts inside the padding payload.
    const std::string wrapping = std::string(16, '\x02') + u64(0 - std::uint64_t(hidden.size()));
    const std::string tail(64, '\0');
    // 30 is the header's GUID (16), size (8), object count (4) and two reserved bytes.
    const std::uint64_t total = 30 + padding.size() + wrapping.size() + tail.size();
    const std::string file = header + u64(total) + u32(3) + std::string(2, '\0') + padding + wrapping + tail;
    ASSERT_EQ(file.size(), total);
    TByteReader reader{std::string_view(file)};
    // -1 (no rating) shows the walk stopped at the wrapping size instead of reading 99.
    EXPECT_EQ(ReadEmbeddedRating(reader, "WMA"), -1);
}

} // namespace
