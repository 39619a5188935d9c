#include "readers/KelTextInfo.h"
#include "readers/KelVolumeInfo.h"

#include "foundation/KelErrors.h"
#include "platform/PlatformVolumes.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

void Write(const std::string& APath, const std::string& ABytes)
{
    std::ofstream out(APath, std::ios::binary);
    out << ABytes;
}

struct TTextCase {
    const char* Name;
    std::string Bytes;
    bool Result;
    std::uint32_t Encoding, LineBreak;
    std::int32_t Lines, Chars, Words;
    bool BOM;
};

TEST(TextInfo, StatisticsTable)
{
    const std::string big = [] {
        // Over two read chunks, CR LF pairs and a multi-byte letter across
        // every chunk edge, so counts must survive the cuts.
        std::string s;
        while (s.size() < (2u << 20) + 100)
            s += "ab\xC3\xA4 c.\r\n";
        return s;
    }();
    const std::int32_t bigLines = static_cast<std::int32_t>(big.size() / 9); // 9 bytes, 8 characters and 2 words per line
    const TTextCase cases[] = {
        {"empty", "", true, 0, 0, 0, 0, 0, false},
        {"no break", "abc", true, 0, 0, 1, 3, 0, false},
        {"crlf", "a\r\nb\r\n", true, 0, 1310, 3, 6, 2, false},
        {"lf", "one two\nthree", true, 0, 10, 2, 13, 2, false},
        // CR LF is tested first; the lone LF is not counted.
        {"mixed", "a\nb\r\nc", true, 0, 1310, 2, 6, 2, false},
        // The detection names UTF-8 with a mark 65002.
        {"utf8 bom", "\xEF\xBB\xBF\xC3\xA4\xC3\xB6", true, 65002, 0, 1, 2, 0, true},
        {"utf8", "\xC3\xA4 x", true, 65001, 0, 1, 3, 1, false},
        {"utf16le bom", std::string("\xFF\xFE" "a\0\n\0b\0", 8), true, 1200, 10, 2, 3, 1, true},
        {"nul", std::string("ab\0cd", 5), false, 5, 5, 0, 0, 0, false},
        {"big", big, true, 65001, 1310, bigLines + 1, bigLines * 8, bigLines * 2, false},
    };
    TTempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.File(c.Name);
        Write(path, c.Bytes);
        TTextInfo info;
        EXPECT_EQ(info.Read(path), c.Result);
        EXPECT_EQ(info.Encoding(), c.Encoding);
        EXPECT_EQ(info.LineBreak(), c.LineBreak);
        EXPECT_EQ(info.Lines(), c.Lines);
        EXPECT_EQ(info.Chars(), c.Chars);
        EXPECT_EQ(info.Words(), c.Words);
        EXPECT_EQ(info.BOM(), c.BOM);
    }
}

TEST(TextInfo, MissingFileFolderAndFifoLeaveResults)
{
    TTempFolder dir;
    Write(dir.File("a.txt"), "x\ny");
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TTextInfo info(dir.File("a.txt"));
    info.Tag = 7;
    for (const std::string& path : {dir.File("missing"), dir.Path(), fifo}) {
        EXPECT_FALSE(info.Read(path));
        EXPECT_EQ(info.Lines(), 2);
        EXPECT_EQ(info.LineBreak(), 10u);
    }
    info.Clear();
    EXPECT_EQ(info.Lines(), 0);
    EXPECT_EQ(info.Tag, 7);
}

TEST(VolumeInfo, LabelOfPathAndEmptyPath)
{
    TTempFolder dir;
    TVolumeInfo info(dir.Path());
    EXPECT_EQ(info.VolumeName(), PlatformVolumeLabel(dir.Path()));
    info.Load("");
    EXPECT_EQ(info.VolumeName(), PlatformVolumeLabel(dir.Path()));
    info.Load(dir.File("missing/x"));
    EXPECT_EQ(info.VolumeName(), "");
}

} // namespace
