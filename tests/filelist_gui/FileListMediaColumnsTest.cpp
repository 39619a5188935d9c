// The image, video, link and rating columns of the list core over a folder of
// the readers' fixtures, read by the real readers on the list's threads.
#include "filelist/FileListViewCore.h"

#include "tests/filelist_readout/ReadOutTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Folder of the readers' fixture files, built from the DORVANE_TESTS_DIR macro supplied to the
// build.
const std::string kReaders = std::string(DORVANE_TESTS_DIR) + "/readers/data/";

// The fixture folder: images, videos, rated files and shortcuts.
std::vector<std::string> MakeFolder(const TTempFolder& ADir)
{
    // Each pair copies a fixture under a new name. The letter prefixes give the order in which
    // paths are added, and the expected rows below follow that order.
    const std::pair<const char*, const char*> copies[] = {
        {"image/png-rgb16.png", "a-image.png"},      {"image/jpeg-300dpi.jpg", "b-photo.jpg"},
        {"image/tiff-3pages-le.tif", "c-pages.tif"}, {"image/ico-48-32-16.ico", "d-icon.ico"},
        {"video/mp4-faststart.mp4", "e-clip.mp4"},   {"video/avi-mjpeg.avi", "f-clip.avi"},
        {"video/mkv-mjpeg.mkv", "g-clip.mkv"},       {"rating/popm-196.mp3", "h-song.mp3"},
        {"rating/xmp-rating4.jpg", "i-rated.jpg"},
    };
    std::vector<std::string> paths;
    for (const auto& [from, to] : copies) {
        std::filesystem::copy_file(kReaders + from, ADir.File(to));
        paths.push_back(ADir.File(to));
    }
    // Binary mode keeps the CRLF line ends exactly as written.
    std::ofstream(ADir.File("j-web.url"), std::ios::binary) << "[InternetShortcut]\r\nURL=https://example.org/\r\n";
    std::ofstream(ADir.File("k-app.desktop"), std::ios::binary)
        << "[Desktop Entry]\nType=Application\nName=App\nExec=/usr/bin/app %U\n";
    // The relative target resolves against the link's own folder, so the link points at
    // a-image.png beside it. Its row therefore shows that image's values plus the resolved target
    // in the link column.
    std::filesystem::create_symlink("a-image.png", ADir.File("l-link.png"));
    for (const char* name : {"j-web.url", "k-app.desktop", "l-link.png"})
        paths.push_back(ADir.File(name));
    return paths;
}

TEST(MediaColumns, TheReadersFillTheColumnsOfAFixtureFolder)
{
    TTempFolder dir;
    const std::vector<std::string> paths = MakeFolder(dir);
    TFileListViewCore list;
    ShowColumns(list, {flvColName, flvColImageWidth, flvColImageHeight, flvColImageAspectRatio,
                       flvColImageColorDepth, flvColImageResHoriz, flvColImageImgCount, flvColVideoWidth,
                       flvColVideoHeight, flvColVideoDuration, flvColVideoFPS, flvColAttributeRating,
                       flvColAttributeLink});
    list.SetReadOutFlagsFromColumns();
    list.AddPaths(paths, true);
    ASSERT_TRUE(WaitForReadOuts(list));
    // canonical also resolves any links in the temporary folder's own path, so the value matches
    // the fully resolved path the list reports for l-link.png.
    const std::string target = std::filesystem::canonical(dir.File("a-image.png")).string();
    // Name | image: width, height, aspect, depth, resolution, count | video:
    // width, height, duration, rate | rating | link
    const std::string _ = " "; // the text of a cell without a value
    const std::vector<TStrArray> expected = {
        {"a-image.png", "40", "30", "4:3", "48", _, "1", _, _, _, _, "0", ""},
        {"b-photo.jpg", "40", "30", "4:3", "24", "300", "1", _, _, _, _, "0", ""},
        {"c-pages.tif", "40", "30", "4:3", "24", "150", "3", _, _, _, _, "0", ""},
        {"d-icon.ico", "48", "48", "1:1", "32", _, "3", _, _, _, _, "0", ""},
        {"e-clip.mp4", _, _, _, _, _, _, "160", "120", "00:02", "29.97", "0", ""},
        {"f-clip.avi", _, _, _, _, _, _, "160", "120", "00:02", "25", "0", ""},
        {"g-clip.mkv", _, _, _, _, _, _, _, _, _, _, "0", ""}, // Matroska gives nothing
        {"h-song.mp3", _, _, _, _, _, _, _, _, _, _, "4", ""},
        {"i-rated.jpg", "40", "30", "4:3", "24", "300", "1", _, _, _, _, "4", ""},
        {"j-web.url", _, _, _, _, _, _, _, _, _, _, "0", "https://example.org/"},
        {"k-app.desktop", _, _, _, _, _, _, _, _, _, _, "0", "/usr/bin/app"},
        {"l-link.png", "40", "30", "4:3", "48", _, "1", _, _, _, _, "0", target},
    };
    // One entry per path: none is dropped and none is added.
    ASSERT_EQ(list.Items().size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        TStrArray texts;
        // The texts come in the order of the columns passed to ShowColumns, Name first.
        ASSERT_TRUE(list.GetRowTexts(static_cast<std::int32_t>(row), texts));
        EXPECT_EQ(texts, expected[row]) << "row " << row;
    }
}

} // namespace
