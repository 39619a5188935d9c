#include "filelist/FileListSharedText.h"
#include "filelist/FileListViewCore.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Texts a path can be: empty, within and beyond a short-string buffer,
// UTF-8, and with a NUL inside (the length counts, not the terminator).
const std::vector<std::string> kTexts = {
    "",
    "/a",
    "/tmp/dvtree/folder123/file456.txt",
    "/m\xC3\xBCller/stra\xC3\x9F" "e/\xE2\x82\xAC.txt",
    std::string("/with\0nul", 9),
    std::string(5000, 'x'),
};

TEST(SharedText, ReadsLikeTheStringItWasMadeFrom)
{
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text.size());
        const TSharedText shared(text);
        EXPECT_EQ(shared.size(), text.size());
        EXPECT_EQ(shared.empty(), text.empty());
        EXPECT_EQ(std::string(shared.data(), shared.size()), text);
        EXPECT_EQ(shared.c_str()[shared.size()], '\0');
        EXPECT_EQ(static_cast<std::string>(shared), text);
        EXPECT_EQ(static_cast<std::string_view>(shared), text);
        EXPECT_EQ(std::string(shared.begin(), shared.end()), text);
        std::ostringstream printed;
        printed << shared;
        EXPECT_EQ(printed.str(), text);
        if (!text.empty()) {
            EXPECT_EQ(shared.front(), text.front());
            EXPECT_EQ(shared.back(), text.back());
            EXPECT_EQ(shared.rfind('/'), text.rfind('/'));
            EXPECT_EQ(shared.substr(1), text.substr(1));
        }
    }
}

// The hand-over drops a result whose record holds another path: equal texts
// must compare equal whichever side holds the shared text, different ones not.
TEST(SharedText, ComparesWithStringsBothWays)
{
    for (const std::string& a : kTexts)
        for (const std::string& b : kTexts) {
            const TSharedText sa(a), sb(b);
            const bool same = a == b;
            EXPECT_EQ(sa == b, same);
            EXPECT_EQ(b == sa, same);
            EXPECT_EQ(sa != b, !same);
            EXPECT_EQ(b != sa, !same);
            EXPECT_EQ(sa == sb, same);
            EXPECT_EQ(sa != sb, !same);
            EXPECT_EQ(sa == std::string_view(b), same);
            EXPECT_EQ(sa < sb, a < b);
        }
    const TSharedText path("/docs/a.txt");
    EXPECT_TRUE(path == "/docs/a.txt");
    EXPECT_TRUE("/docs/b.txt" != path);
}

TEST(SharedText, CopiesShareAndAssigningNeverChangesTheOthers)
{
    TSharedText original("/docs/report.txt");
    TSharedText copy = original;
    EXPECT_TRUE(copy.SharesTextWith(original));
    EXPECT_EQ(copy.data(), original.data());

    copy = "/docs/other.txt";
    EXPECT_FALSE(copy.SharesTextWith(original));
    EXPECT_EQ(original, "/docs/report.txt");
    EXPECT_EQ(copy, "/docs/other.txt");

    TSharedText moved = std::move(original);
    EXPECT_EQ(moved, "/docs/report.txt");
    EXPECT_TRUE(original.empty()); // NOLINT(bugprone-use-after-move): a moved-from text is empty

    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_STREQ(moved.c_str(), "");
    // An equal text made apart compares equal but shares nothing.
    EXPECT_FALSE(TSharedText("/x").SharesTextWith(TSharedText("/x")));
    EXPECT_FALSE(TSharedText().SharesTextWith(TSharedText()));
}

// Copies are counted across threads: the reader threads hold volume names
// the GUI thread copies and drops at the same time.
TEST(SharedText, CopiesOnManyThreadsLeaveTheTextIntact)
{
    const TSharedText text("/shared/by/threads.txt");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&text] {
            for (int i = 0; i < 20000; ++i) {
                TSharedText copy = text;
                TSharedText other;
                other = copy;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(text, "/shared/by/threads.txt");
}

// Adding with the text, attribute and volume read-outs off makes three
// records per entry; each used to own a copy of the path.
TEST(SharedText, RecordsMadeByAddingShareTheEntrysPath)
{
    TTempFolder dir;
    const std::string path = dir.File("a file with a long enough name.txt");
    std::ofstream(path) << "x";
    std::ofstream(dir.File("song.mp3")) << "x";

    TFileListViewCore list;
    list.ReadOutAudioInfo = true;
    list.AddFile(path, false);
    list.AddFile(dir.File("song.mp3"), false);
    ASSERT_EQ(list.GetItemCount(), 2);
    for (const TFileListViewItem& item : list.Items()) {
        SCOPED_TRACE(item.FilePath);
        const auto& text = list.TextInfos[static_cast<std::size_t>(item.TextInfoIndex)];
        const auto& attributes = list.AttributeInfos[static_cast<std::size_t>(item.AttributeInfoIndex)];
        const auto& volume = list.VolumeInfos[static_cast<std::size_t>(item.VolumeInfoIndex)];
        EXPECT_EQ(text.FilePath.data(), item.FilePath.data());
        EXPECT_TRUE(attributes.FilePath.SharesTextWith(item.FilePath));
        EXPECT_TRUE(volume.FilePath.SharesTextWith(item.FilePath));
        EXPECT_FALSE(text.Done);
        EXPECT_TRUE(attributes.Link.empty());
        EXPECT_TRUE(volume.VolumeName.empty());
    }
    const TFileListViewItem& song = list.Items()[1];
    ASSERT_GE(song.AudioInfoIndex, 0);
    EXPECT_TRUE(list.AudioInfos[static_cast<std::size_t>(song.AudioInfoIndex)].FilePath.SharesTextWith(song.FilePath));

    // The fields read as the path given, as std::string and as a file path.
    const TFileListViewItem& item = list.Items()[0];
    EXPECT_EQ(item.FilePath, path);
    EXPECT_EQ(list.TextInfos[0].FilePath, path);
    const std::string copied = list.TextInfos[0].FilePath;
    EXPECT_EQ(copied, path);
    EXPECT_TRUE(std::filesystem::exists(list.VolumeInfos[0].FilePath));
    EXPECT_TRUE(list.IsDuplicate(path));

    // Giving the entry another path leaves its records' path as it was.
    list.Items()[0].FilePath = dir.File("renamed.txt");
    EXPECT_EQ(list.TextInfos[0].FilePath, path);
    EXPECT_EQ(list.Items()[0].FilePath, dir.File("renamed.txt"));
}

} // namespace
