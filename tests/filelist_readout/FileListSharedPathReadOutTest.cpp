#include "filelist/FileListViewCore.h"
#include "tests/filelist_readout/ReadOutTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class TLineCountReader : public TFileListPropertyReader<TFileListViewTextInfo> {
public:
    void Read(const std::string& APath, TFileListViewTextInfo& AResult, const std::atomic<bool>&) override
    {
        AResult.Lines = static_cast<std::int32_t>(APath.size());
    }
};

TStrArray MakeThreeFiles(const TTempFolder& ADir)
{
    TStrArray paths;
    for (const char* name : {"first file.txt", "second file.txt", "third file.txt"}) {
        paths.push_back(ADir.File(name));
        std::ofstream(paths.back()) << "x";
    }
    return paths;
}

// Records the launchers make share the entry's path like those of adding,
// and the hand-over still finds its records by comparing their path with the
// queued one.
TEST(ReadOutSharedPaths, LaunchedRecordsShareThePathAndTakeTheirResults)
{
    TTempFolder dir;
    const TStrArray paths = MakeThreeFiles(dir);
    TFileListViewCore list;
    list.TextInfoReaderFactory = [] { return std::make_unique<TLineCountReader>(); };
    list.ReadOutTextInfo = true;
    list.ReadOutVolumeInfo = true;
    list.AddPaths(paths, true);
    ASSERT_TRUE(WaitForReadOuts(list));

    ASSERT_EQ(list.GetItemCount(), 3);
    ASSERT_EQ(list.VolumeInfos.size(), 3u);
    for (const TFileListViewItem& item : list.Items()) {
        SCOPED_TRACE(item.FilePath);
        ASSERT_GE(item.TextInfoIndex, 0);
        ASSERT_GE(item.VolumeInfoIndex, 0);
        const auto& text = list.TextInfos[static_cast<std::size_t>(item.TextInfoIndex)];
        const auto& volume = list.VolumeInfos[static_cast<std::size_t>(item.VolumeInfoIndex)];
        EXPECT_TRUE(text.FilePath.SharesTextWith(item.FilePath));
        EXPECT_TRUE(volume.FilePath.SharesTextWith(item.FilePath));
        EXPECT_TRUE(text.Done);
        EXPECT_EQ(text.Lines, static_cast<std::int32_t>(item.FilePath.size()));
        EXPECT_TRUE(volume.Done);
    }
}

// The volume reader hands the files of one volume one name text. Files of
// /proc: their volume is named after its mount point on every Linux.
TEST(ReadOutSharedPaths, FilesOfOneVolumeShareItsName)
{
    TFileListViewCore list;
    list.ReadOutVolumeInfo = true;
    list.AddPaths({"/proc/version", "/proc/cpuinfo", "/proc/meminfo"}, true);
    ASSERT_TRUE(WaitForReadOuts(list));
    ASSERT_EQ(list.VolumeInfos.size(), 3u);
    for (const TFileListViewVolumeInfo& volume : list.VolumeInfos) {
        EXPECT_TRUE(volume.Done);
        EXPECT_EQ(volume.VolumeName, "proc");
        EXPECT_TRUE(volume.VolumeName.SharesTextWith(list.VolumeInfos[0].VolumeName));
    }
}

} // namespace
