// The checksum records kept as digest bytes, and the checksum launch over a
// long list: its memory, and its order when it goes over the list in parts.
#include "filelist/FileListViewCore.h"

#include "tests/MemoryTestSupport.h"
#include "tests/filelist_readout/ReadOutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

const char kEmptyMD5[] = "D41D8CD98F00B204E9800998ECF8427E";
const char kEmptySHA256[] = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";

TEST(CheckSumRecords, DigestsShowAsTheyWereGiven)
{
    struct TCase {
        const char* Name;
        std::int32_t Slot;
        std::string Given;
        bool Taken;
        std::string Shown;
    };
    const TCase cases[] = {
        {"MD5", 0, kEmptyMD5, true, kEmptyMD5},
        {"CRC32 of zeros", 1, "00000000", true, "00000000"},
        {"SHA-256", 5, kEmptySHA256, true, kEmptySHA256},
        {"lower case comes back upper case", 5, "e3b0c442", true, "E3B0C442"},
        {"shorter than the slot's digest", 7, "CF83E135", true, "CF83E135"},
        {"longer than the slot's digest", 1, std::string(80, 'A') + "0F", true, std::string(80, 'A') + "0F"},
        {"the longest kept", 2, std::string(510, 'F'), true, std::string(510, 'F')},
        {"one byte too long", 2, std::string(512, 'F'), false, ""},
        {"odd count of digits", 0, "ABC", false, ""},
        {"not hexadecimal", 0, "5G", false, ""},
        {"empty: no digest", 3, "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileListViewCheckSumInfoArray records;
        records.Append(3);
        records.SetText(0, c.Slot, "0102");
        EXPECT_EQ(records.SetText(1, c.Slot, c.Given), c.Taken);
        EXPECT_EQ(records.Text(1, c.Slot), c.Shown);
        EXPECT_EQ(records.Has(1, c.Slot), !c.Shown.empty());
        // Neighbours keep theirs, also when the slot was widened.
        EXPECT_EQ(records.Text(0, c.Slot), "0102");
        EXPECT_EQ(records.Text(2, c.Slot), "");
    }
}

TEST(CheckSumRecords, RecordsWithoutDigests)
{
    TFileListViewCheckSumInfoArray records;
    EXPECT_EQ(records.Text(0, 0), "");
    records.Append(2);
    records.ReserveSlot(0);
    records.SetText(1, 0, kEmptyMD5);
    // Appended after the slot was made: no digest until one is set.
    EXPECT_EQ(records.Append(2), 2u);
    EXPECT_EQ(records.size(), 4u);
    EXPECT_EQ(records.Text(3, 0), "");
    records.SetText(3, 0, kEmptyMD5);
    EXPECT_EQ(records.Text(3, 0), kEmptyMD5);
    EXPECT_EQ(records.Text(1, 0), kEmptyMD5);
    // No record, another slot, a slot that does not exist.
    EXPECT_EQ(records.Text(-1, 0), "");
    EXPECT_EQ(records.Text(4, 0), "");
    EXPECT_EQ(records.Text(1, 5), "");
    EXPECT_EQ(records.Text(1, 8), "");
    records.SetText(4, 0, kEmptyMD5);
    EXPECT_EQ(records.size(), 4u);
    // Clearing a digest.
    records.Set(1, 0, {});
    EXPECT_FALSE(records.Has(1, 0));
    records.clear();
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(records.Text(3, 0), "");
}

// A launch over a long list makes one queue item per entry on the GUI
// thread; each holds the path, the record and the slots to make, no texts.
TEST(ReadOutCheckSums, QueueItemsHoldNoDigestTexts)
{
    EXPECT_LE(sizeof(TFileListViewCheckSumTempInfo), 16u);
}

// Entries of files that need not exist: the tests' hasher makes up the digests.
void AddMadeUpEntries(TFileListViewCore& AList, std::size_t ACount, const std::vector<std::int64_t>& ASizes,
                      std::size_t AFolderEvery)
{
    auto& items = AList.Items();
    items.reserve(items.size() + ACount);
    for (std::size_t i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        item.FileName = "file" + std::to_string(items.size()) + ".bin";
        item.FilePath = "/made/up/folder" + std::to_string(items.size() % 97) + "/" + item.FileName;
        item.FileExt = "BIN";
        item.Size = ASizes.empty() ? 0 : ASizes[i % ASizes.size()];
        item.IsFolder = AFolderEvery > 0 && i % AFolderEvery == AFolderEvery - 1;
        items.push_back(std::move(item));
    }
}

// Ticking MD5 and SHA-256 on a long list costs the digests' bytes and a
// little for the run, not texts and a record of eight strings per entry:
// at most 100 bytes per entry, plus what the run holds whatever the list's
// length (two hand-over batches of 1 MiB, its thread, large arrays rounded
// up to whole huge pages).
TEST(ReadOutCheckSums, TickingTwoColumnsOnALongListAddsLittleMemory)
{
#ifdef DORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory would be counted";
#endif
    constexpr std::size_t kEntries = 200'000;
    TFileListViewCore list;
    AddMadeUpEntries(list, kEntries, {0, 150, 20, 99, 1'000'000}, 0);
    list.CheckSumHasher = [](const std::string&, std::int32_t AID, const std::atomic<bool>&) {
        return std::string(AID == 5003 ? kEmptyMD5 : kEmptySHA256);
    };
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&] {
            ShowColumns(list, {flvColName, flvColCheckSumMD5, flvColCheckSumSHA2_256});
            list.SetReadOutCheckSums(true);
            if (!WaitForReadOuts(list) || list.CheckSumInfos.size() != kEntries)
                return false;
            for (const auto& item : list.Items())
                if (list.CheckSumInfos.Text(item.CheckSumInfoIndex, 0) != kEmptyMD5 ||
                    list.CheckSumInfos.Text(item.CheckSumInfoIndex, 5) != kEmptySHA256)
                    return false;
            return true;
        },
        std::int64_t{1} << 30);
    ASSERT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, static_cast<std::int64_t>(kEntries * 100 + (8 << 20)));
}

// A digest text that is not whole bytes of hexadecimal digits cannot be
// kept as bytes: the file shows no digest, as when it cannot be read.
TEST(ReadOutCheckSums, HasherTextThatIsNoDigestShowsNothing)
{
    TFileListViewCore list;
    AddMadeUpEntries(list, 3, {10, 20, 30}, 0);
    list.CheckSumHasher = [](const std::string& APath, std::int32_t, const std::atomic<bool>&) {
        return std::string(APath.ends_with("file1.bin") ? "not hex" : "0aff");
    };
    ShowColumns(list, {flvColName, flvColCheckSumMD5});
    list.SetReadOutCheckSums(true);
    ASSERT_TRUE(WaitForReadOuts(list));
    EXPECT_EQ(list.GetRowCellText(0, 1), "0AFF");
    EXPECT_EQ(list.GetRowCellText(1, 1), "");
    EXPECT_EQ(list.GetRowCellText(2, 1), "0AFF");
}

// What a checksum run did: the files in the order they were hashed, and
// each entry's record with its MD5 and SHA-256 text.
struct TCheckSumRun {
    TStrArray Hashed;
    std::vector<std::int32_t> Records;
    TStrArray Digests;
    bool operator==(const TCheckSumRun&) const = default;
};

TCheckSumRun CollectRun(TFileListViewCore& AList, TStrArray& AHashed, std::mutex& AMutex)
{
    EXPECT_TRUE(WaitForReadOuts(AList));
    TCheckSumRun run;
    {
        std::lock_guard lock(AMutex);
        run.Hashed.swap(AHashed);
    }
    for (const auto& item : AList.Items()) {
        run.Records.push_back(item.CheckSumInfoIndex);
        run.Digests.push_back(AList.CheckSumInfos.Text(item.CheckSumInfoIndex, 0) + "/" +
                              AList.CheckSumInfos.Text(item.CheckSumInfoIndex, 5));
    }
    return run;
}

// The launch goes over a long list in parts side by side; the queue order
// (small files first, in steps of 100 bytes, else in list order), the record
// numbers and the digests must be those of one pass. Sizes past 400 GiB take
// the wide sort keys; folders are left out; in the follow-up run a second
// column is shown, files whose MD5 failed are left out, the others get only
// their missing SHA-256.
TEST(ReadOutCheckSums, LaunchInPartsKeepsTheOrderOfOnePass)
{
    std::mt19937 random(45);
    std::vector<std::int64_t> sizes;
    for (int i = 0; i < 3000; ++i)
        sizes.push_back(static_cast<std::int64_t>(random() % 5000));
    for (std::int64_t huge : {std::int64_t{500} << 30, std::int64_t{1} << 40, (std::int64_t{1} << 40) + 50})
        sizes[random() % sizes.size()] = huge;
    const auto runs = [&](std::size_t ARowsPerThread, bool AWide) {
        TFileListViewCore list;
        list.RowsPerThread = ARowsPerThread;
        std::vector<std::int64_t> own = sizes;
        if (!AWide)
            std::replace_if(own.begin(), own.end(), [](std::int64_t ASize) { return ASize > 5000; }, 4999);
        AddMadeUpEntries(list, own.size(), own, 37);
        std::mutex mutex;
        TStrArray hashed;
        list.CheckSumHasher = [&](const std::string& APath, std::int32_t AID, const std::atomic<bool>&) {
            std::lock_guard lock(mutex);
            hashed.push_back(APath + ":" + std::to_string(AID));
            // Every 13th file cannot be read.
            if (std::hash<std::string>()(APath) % 13 == 0)
                return std::string();
            return std::string(AID == 5003 ? kEmptyMD5 : kEmptySHA256);
        };
        ShowColumns(list, {flvColName, flvColCheckSumMD5});
        list.SetReadOutCheckSums(true);
        // While that runs: more files, and a second column. The follow-up
        // run gives the new files records after the others, the known ones
        // only their SHA-256, and leaves out those whose MD5 just failed.
        AddMadeUpEntries(list, 500, own, 11);
        ShowColumns(list, {flvColName, flvColCheckSumMD5, flvColCheckSumSHA2_256});
        list.StartReadOutCheckSums(true);
        return CollectRun(list, hashed, mutex);
    };
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide keys" : "packed keys");
        const TCheckSumRun onePass = runs(std::size_t{1} << 30, wide);
        const TCheckSumRun inParts = runs(7, wide);
        EXPECT_EQ(inParts, onePass);

        // The first run against a plain stable ordering of the file entries.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (i % 37 != 36)
                order.push_back(i);
        std::vector<std::int64_t> own = sizes;
        if (!wide)
            std::replace_if(own.begin(), own.end(), [](std::int64_t ASize) { return ASize > 5000; }, 4999);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return own[a] / 100 < own[b] / 100; });
        ASSERT_GT(onePass.Hashed.size(), order.size());
        std::size_t failed = 0;
        for (std::size_t pos = 0; pos < order.size(); ++pos) {
            const std::string path =
                "/made/up/folder" + std::to_string(order[pos] % 97) + "/file" + std::to_string(order[pos]) + ".bin";
            EXPECT_EQ(onePass.Records[order[pos]], static_cast<std::int32_t>(pos));
            EXPECT_EQ(onePass.Hashed[pos], path + ":5003");
            failed += onePass.Digests[order[pos]] == "/" ? 1 : 0;
        }
        // The follow-up: a SHA-256 for every file whose MD5 was made, both
        // for the new files, nothing for those that failed; no folder has a
        // record.
        std::size_t sha256 = 0, md5 = 0;
        for (std::size_t n = order.size(); n < onePass.Hashed.size(); ++n)
            (onePass.Hashed[n].ends_with(":7003") ? sha256 : md5) += 1;
        EXPECT_GT(failed, 0u);
        EXPECT_GE(sha256, order.size() - failed);
        EXPECT_GT(md5, 0u);
        EXPECT_LT(md5, 500u);
        for (std::size_t i = 0; i < onePass.Records.size(); ++i)
            EXPECT_EQ(onePass.Records[i] < 0, (i < sizes.size() ? i % 37 == 36 : (i - sizes.size()) % 11 == 10))
                << i;
    }
}

} // namespace

// Size bands past 65,536 (files past 6.5 MB) up to the widest packed band:
// the records are numbered as a stable ordering of the files by band gives,
// on one thread and in parts, and every queued file's path is its own.
TEST(ReadOutCheckSums, WideBandsKeepTheOrderOfAStableSort)
{
    std::mt19937_64 random(20261215);
    std::vector<std::int64_t> sizes;
    for (int i = 0; i < 4000; ++i) {
        // Few bands, so many files share one, and bands of every width.
        const std::int64_t band = static_cast<std::int64_t>(random() % 40) << (random() % 27);
        sizes.push_back(band * 100 + static_cast<std::int64_t>(random() % 100));
    }
    sizes[7] = std::int64_t{0xFFFFFFFF} * 100 + 99;
    for (const std::size_t rowsPerThread : {std::size_t{1} << 30, std::size_t{300}}) {
        TFileListViewCore list;
        list.RowsPerThread = rowsPerThread;
        AddMadeUpEntries(list, sizes.size(), sizes, 29);
        list.CheckSumHasher = [](const std::string&, std::int32_t, const std::atomic<bool>&) {
            return std::string(kEmptyMD5);
        };
        ShowColumns(list, {flvColName, flvColCheckSumMD5});
        list.SetReadOutCheckSums(true);
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (i % 29 != 28)
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return sizes[a] / 100 < sizes[b] / 100; });
        for (std::size_t pos = 0; pos < order.size(); ++pos)
            ASSERT_EQ(list.Items()[order[pos]].CheckSumInfoIndex, static_cast<std::int32_t>(pos))
                << "entry " << order[pos] << ", " << rowsPerThread << " rows per thread";
        for (std::size_t i = 28; i < sizes.size(); i += 29)
            EXPECT_EQ(list.Items()[i].CheckSumInfoIndex, flvNoRecord);
        ASSERT_TRUE(WaitForReadOuts(list));
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (i % 29 != 28) {
                EXPECT_EQ(list.CheckSumInfos.Text(list.Items()[i].CheckSumInfoIndex, 0), kEmptyMD5) << i;
            }
        }
    }
}
