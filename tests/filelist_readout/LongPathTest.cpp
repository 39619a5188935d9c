// A file whose full path is about 20,000 bytes long (10,000 nested folders,
// five times what one system call takes) is listed, read, written out and
// saved in a path list like the same file at a short path.
#include "filelist/FileListViewCore.h"

#include "output/KelZIPObjects.h"
#include "tests/DeepTreeTestSupport.h"
#include "tests/filelist_readout/ReadOutTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every reader fixture below is named relative to this folder, and the trailing slash lets those
// relative names be appended as they are.
const std::string kReaders = std::string(DORVANE_TESTS_DIR) + "/readers/data/";

// Columns whose text depends on where the file lies or when it was copied.
bool DependsOnPlace(TFileListViewColumnType AKind)
{
    // Kinds listed here are left out of the near-against-deep comparison. Every other kind falls
    // to the default and must give the deep copy the same text as the near one.
    switch (AKind) {
    case flvColPath:
    case flvColFolder:
    case flvColPathLength:
    case flvColFolderLevel:
    case flvColNumbering:
    case flvColDate:
    case flvColDateAccessed:
    case flvColDateCreated:
    case flvColDateModified:
    case flvColCustomDynamicContent:
    case flvColCustomInt:
    case flvColCustomStr:
        return true;
    default:
        return false;
    }
}

} // namespace

TEST(LongPaths, AFileTwentyThousandBytesDeepIsListedReadAndWrittenOut)
{
    // Both roots end in "/" so file names can be appended directly. The size check makes sure the
    // deep folder really is over 20,000 bytes before any step relies on that.
    const TDeepTree tree(10'000, "d", {});
    ASSERT_FALSE(tree.Deepest.empty());
    const std::string deep = tree.Deepest + "/";
    const std::string near = tree.Top() + "/";
    ASSERT_GT(deep.size(), 20'000u);
    // There is one fixture for each reader: text with checksums, image, audio, video and two
    // documents.
    const std::string fixtures[] = {
        std::string(DORVANE_TEST_DATA_DIR) + "/checksums/fox.txt",
        kReaders + "image/bmp-24.bmp",
        kReaders + "audio/ffmpeg-pcm16-44k-stereo.wav",
        kReaders + "video/avi-mjpeg.avi",
        kReaders + "documents/ampersand.docx",
        kReaders + "documents/report-classic.pdf",
    };
    TStrArray names;
    for (const std::string& fixture : fixtures) {
        // The name is the part after the last slash, for example ".../checksums/fox.txt" gives
        // "fox.txt". The near copy is written plainly, while the deep copy needs
        // deep_tree::WriteFileDeep because its path is too long to hand over whole.
        const std::string name = fixture.substr(fixture.rfind('/') + 1);
        const std::string bytes = ReadBytes(fixture);
        ASSERT_FALSE(bytes.empty()) << fixture;
        WriteBytes(near + name, bytes);
        ASSERT_TRUE(deep_tree::WriteFileDeep(deep + name, bytes)) << name;
        names.push_back(name);
    }
    // A link beside them: the link column names what it leads to.
    const int deepFolder = deep_tree::OpenFolderDeep(tree.Deepest);
    ASSERT_GE(deepFolder, 0);
    ASSERT_EQ(::symlinkat((near + "fox.txt").c_str(), deepFolder, "link.txt"), 0);
    ::close(deepFolder);
    ASSERT_EQ(::symlink((near + "fox.txt").c_str(), (near + "link.txt").c_str()), 0);
    // link.txt is the last name, so its deep copy becomes the last row of the list.
    names.push_back("link.txt");

    TFileListViewCore list;
    // All read-outs are switched on so that every reader runs on both copies.
    list.ReadOutTextInfo = list.ReadOutImageInfo = list.ReadOutVolumeInfo = list.ReadOutAudioInfo = true;
    list.ReadOutVideoInfo = list.ReadOutDocumentInfo = list.ReadOutCheckSums = list.ReadOutAttributes = true;
    // Only the first column of each kind (Number 0) is shown.
    list.ShownColumns.clear();
    for (std::size_t i = 0; i < list.ColumnInfos().size(); ++i)
        if (list.ColumnInfos()[i].Number == 0)
            list.ShownColumns.push_back(static_cast<std::int32_t>(i));
    // Near copies are added before deep ones in the same name order. Row i is therefore the near
    // file and row count+i its deep twin, which the loops below depend on.
    for (const std::string& name : names)
        list.AddFile(near + name, false);
    for (const std::string& name : names)
        list.AddFile(deep + name, false);
    list.EndAdding();
    // The timeout is twice the helper's 60,000 ms default.
    ASSERT_TRUE(WaitForReadOuts(list, 120'000));
    // Six fixtures plus the link give 7 names, so 14 rows.
    ASSERT_EQ(list.GetItemCount(), static_cast<std::int32_t>(2 * names.size()));

    // Every reader gives the deep copy what it gives the near one.
    const auto count = static_cast<std::int32_t>(names.size());
    for (std::int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(names[static_cast<std::size_t>(i)]);
        // This confirms the pairing and that the full deep path was kept.
        EXPECT_EQ(list.Items()[static_cast<std::size_t>(count + i)].FilePath, deep + names[static_cast<std::size_t>(i)]);
        for (const auto& column : list.ColumnInfos()) {
            if (column.Number != 0 || DependsOnPlace(column.ColumnType))
                continue;
            EXPECT_EQ(list.GetEntryCellText(count + i, column), list.GetEntryCellText(i, column))
                << column.Caption;
        }
    }
    // Not merely equal but read: md5sum gives 32b2a2ce... for fox.txt.
    const auto md5 = std::find_if(list.ColumnInfos().begin(), list.ColumnInfos().end(), [](const auto& AColumn) {
        return AColumn.ColumnType == flvColCheckSumMD5 && AColumn.Number == 0;
    });
    ASSERT_NE(md5, list.ColumnInfos().end());
    // Row count is the deep fox.txt. Row 2*count-1 is the deep link.txt, which leads to the near
    // fox.txt and so must hash the same.
    EXPECT_EQ(list.GetEntryCellText(count, *md5), "32B2A2CEE6B73E62E8E0CE0130BE8C27");
    EXPECT_EQ(list.GetEntryCellText(2 * count - 1, *md5), "32B2A2CEE6B73E62E8E0CE0130BE8C27"); // through the link

    // The outputs write the whole path.
    list.ExportColumns = {{flvColPath, 0}, {flvColName, 0}, {flvColSize, 0}};
    const std::string deepFox = deep + "fox.txt";
    // Searching for the whole deep path fails if any format shortens it.
    for (const std::int32_t format : {0, 1, 3, 4}) {
        std::string text;
        list.ExportToText(format, text);
        EXPECT_NE(text.find(deepFox), std::string::npos) << "format " << format;
    }
    TTempFolder out;
    ASSERT_TRUE(list.SaveToXLSXFile(out.File("list.xlsx")));
    ASSERT_TRUE(list.SaveToODSFile(out.File("list.ods")));
    // member reads one named entry of a zip archive into a string, so the sheet part of each
    // spreadsheet can be searched for the deep path.
    const auto member = [](const std::string& AFile, const std::string& AName) {
        std::string content;
        TZipFileExtractor(AFile).ExtractFile(AName, content);
        return content;
    };
    EXPECT_NE(member(out.File("list.xlsx"), "xl/worksheets/sheet.xml").find(deepFox), std::string::npos);
    EXPECT_NE(member(out.File("list.ods"), "content.xml").find(deepFox), std::string::npos);

    // A saved path list brings every entry back.
    ASSERT_TRUE(list.SaveFileListToFile(out.File("all.filelist")));
    TFileListViewCore back;
    ASSERT_TRUE(back.ImportFileList(out.File("all.filelist"), true));
    ASSERT_EQ(back.GetItemCount(), list.GetItemCount());
    for (std::int32_t i = 0; i < list.GetItemCount(); ++i)
        EXPECT_EQ(back.Items()[static_cast<std::size_t>(i)].FilePath, list.Items()[static_cast<std::size_t>(i)].FilePath);
}
