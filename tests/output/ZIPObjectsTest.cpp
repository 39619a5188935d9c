#include "OutputTestSupport.h"

#include "foundation/KelErrors.h"
#include "output/KelZIPObjects.h"
#include "platform/PlatformSafeFile.h"

#include <cerrno>
#include <chrono>
#include <new>

using namespace outputtest;

namespace {

class ZIPObjects : public TempFolderTest {};

std::string Extract(const std::string& AArchive, const std::string& AMember)
{
    TZipFileExtractor extractor(AArchive);
    std::string content = "stale";
    extractor.ExtractFile(AMember, content);
    return content;
}

} // namespace

TEST_F(ZIPObjects, PacksInOrderWithTheFirstEntryStored)
{
    const std::string base = FFolder + "w";
    std::filesystem::create_directories(base + "/META-INF");
    WriteBytes(base + "/mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    WriteBytes(base + "/content.xml", std::string(3000, 'c'));
    WriteBytes(base + "/META-INF/manifest.xml", "<m/>");
    TZipperFilelist zipper(FFolder + "out.zip", {base + "/mimetype", base + "/missing.xml", base + "/content.xml",
                                                 base + "/META-INF/manifest.xml"});
    EXPECT_EQ(zipper.BaseFolder(), base + "/");
    zipper.SetBaseFolder(base);
    EXPECT_EQ(zipper.BaseFolder(), base + "/");
    zipper.FirstEntryStored = true;
    ASSERT_TRUE(zipper.Zip());

    // Method 0 is stored, 8 deflated; the media type sits at offset 0
    // without an extra field. The missing file gave no entry.
    const TPythonResult result = RunChecker("zip_check.py", {FFolder + "out.zip"});
    DORVANE_EXPECT_CHECKER_OK(result);
    const std::string firstLine = "mimetype|0|0|0|46\n";
    EXPECT_EQ(result.Output.substr(0, firstLine.size()), firstLine) << result.Output;
    EXPECT_NE(result.Output.find("\ncontent.xml|8|"), std::string::npos) << result.Output;
    EXPECT_NE(result.Output.find("\nMETA-INF/manifest.xml|8|"), std::string::npos) << result.Output;
    EXPECT_LT(result.Output.find("content.xml"), result.Output.find("META-INF"));
    EXPECT_EQ(result.Output.find("missing"), std::string::npos);
    EXPECT_NE(result.Output.find("\nok\n"), std::string::npos) << result.Output;

    EXPECT_EQ(Extract(FFolder + "out.zip", "META-INF/manifest.xml"), "<m/>");
    EXPECT_EQ(Extract(FFolder + "out.zip", "mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
}

TEST_F(ZIPObjects, AllEntriesDeflatedWithoutTheSwitch)
{
    WriteBytes(FFolder + "a.txt", "alpha");
    WriteBytes(FFolder + "b.txt", "beta");
    TZipperFilelist zipper(FFolder + "out.zip", {FFolder + "a.txt", FFolder + "b.txt"});
    ASSERT_TRUE(zipper.Zip());
    const TPythonResult result = RunChecker("zip_check.py", {FFolder + "out.zip"});
    DORVANE_EXPECT_CHECKER_OK(result);
    EXPECT_EQ(result.Output.substr(0, 12), "a.txt|8|0|0|") << result.Output;
    EXPECT_NE(result.Output.find("\nb.txt|8|"), std::string::npos) << result.Output;
}

TEST_F(ZIPObjects, AnExistingTargetIsLeftUntouched)
{
    WriteBytes(FFolder + "a.txt", "alpha");
    WriteBytes(FFolder + "out.zip", "old contents");
    TZipperFilelist zipper(FFolder + "out.zip", {FFolder + "a.txt"});
    EXPECT_FALSE(zipper.Zip());
    EXPECT_EQ(ReadBytes(FFolder + "out.zip"), "old contents");
    // Nothing to pack gives no archive.
    TZipperFilelist nothing(FFolder + "none.zip", {FFolder + "missing.txt"});
    EXPECT_FALSE(nothing.Zip());
    EXPECT_FALSE(std::filesystem::exists(FFolder + "none.zip"));
    // libzip writes at close: a folder that does not exist fails there.
    TZipperFilelist nowhere(FFolder + "no/such/folder.zip", {FFolder + "a.txt"});
    EXPECT_FALSE(nowhere.Zip());
    EXPECT_FALSE(std::filesystem::exists(FFolder + "no"));
}

// A target that cannot even be looked at is no existing file: the reason
// reaches the caller.
TEST_F(ZIPObjects, ATargetThatCannotBeLookedAtSaysWhy)
{
    WriteBytes(FFolder + "a.txt", "alpha");
    TZipperFilelist zipper(FFolder + std::string(300, 'n') + ".zip", {FFolder + "a.txt"});
    try {
        zipper.Zip();
        ADD_FAILURE() << "no error";
    } catch (const EFileOpenError& e) {
        EXPECT_EQ(e.ErrorCode, ENAMETOOLONG);
    }
}

TEST_F(ZIPObjects, ExtractsByNameWithoutCaseAndTheLastDuplicate)
{
    EXPECT_EQ(Extract(DataPath("upper-case.zip"), "docProps/core.xml"), "core");
    EXPECT_EQ(Extract(DataPath("upper-case.zip"), "DOCPROPS/APP.XML"), "app");
    EXPECT_EQ(Extract(DataPath("upper-case.zip"), "docProps/absent.xml"), "");
    EXPECT_EQ(Extract(DataPath("duplicate.zip"), "word/document.xml"), "second");
    EXPECT_EQ(Extract(DataPath("empty-member.zip"), "a.txt"), "");
}

TEST_F(ZIPObjects, DamagedAndHostileArchivesGiveTheTypedErrorFast)
{
    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"not-a-zip.zip", "truncated.zip", "bomb.zip", "bomb-lying-size.zip"}) {
        try {
            const std::string content = Extract(DataPath(name), "content.xml");
            ADD_FAILURE() << name << " gave " << content.size() << " bytes";
        } catch (const EFileReadError& error) {
            EXPECT_EQ(error.Path, DataPath(name));
            RecordProperty(name, error.what());
        }
    }
    EXPECT_THROW(Extract(FFolder + "missing.zip", "content.xml"), EFileOpenError);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A fraction of a second; the limit only marks a bomb inflated to its end.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 60);
}

// A member that cannot be opened or read reports libzip's own reason, not the
// text of another error. The fixtures come from make_zip_fixtures.py; the
// reasons are libzip's texts for the error it meets (Python's zipfile refuses
// the same members as encrypted, of an unknown method and as bad deflate data).
TEST_F(ZIPObjects, AMemberThatCannotBeReadSaysWhy)
{
    struct TCase {
        const char* Archive;
        const char* Reason;
    };
    for (const TCase& c : {TCase{"encrypted-member.zip", "No password provided"},
                           TCase{"unknown-method.zip", "Compression method not supported"},
                           TCase{"damaged-data.zip", "Zlib error: data error"}}) {
        SCOPED_TRACE(c.Archive);
        try {
            Extract(DataPath(c.Archive), "content.xml");
            ADD_FAILURE() << "no error";
        } catch (const EFileReadError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Cannot read the archive member content.xml: ") + c.Reason);
            EXPECT_EQ(error.Path, DataPath(c.Archive));
        }
    }
    try {
        Extract(FFolder + "missing.zip", "content.xml");
        ADD_FAILURE() << "no error";
    } catch (const EFileOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open the archive: No such file");
    }
}

// Entries made while packing: a streamed one of several pieces (larger than
// libzip's reads) and one of given bytes, after the listed files; Python's
// zipfile checks the archive and every member comes back whole.
TEST_F(ZIPObjects, MadeEntriesArePackedPieceByPiece)
{
    WriteBytes(FFolder + "a.txt", "alpha");
    TZipperFilelist zipper(FFolder + "out.zip", {FFolder + "a.txt"});
    std::string expected;
    for (int i = 0; i < 40000; ++i)
        expected += "<row r=\"" + std::to_string(i) + "\"/>";
    zipper.AddEntry("sheet.xml", [] {
        return [i = 0](std::string& AOut) mutable {
            for (const int end = i + 1000; i < end && i < 40000; ++i)
                AOut += "<row r=\"" + std::to_string(i) + "\"/>";
            return i < 40000;
        };
    });
    zipper.AddEntry("given.xml", std::string("<given/>"));
    ASSERT_TRUE(zipper.Zip());
    const TPythonResult result = RunChecker("zip_check.py", {FFolder + "out.zip"});
    DORVANE_EXPECT_CHECKER_OK(result);
    EXPECT_LT(result.Output.find("a.txt"), result.Output.find("sheet.xml"));
    EXPECT_LT(result.Output.find("sheet.xml"), result.Output.find("given.xml"));
    EXPECT_EQ(Extract(FFolder + "out.zip", "sheet.xml"), expected);
    EXPECT_EQ(Extract(FFolder + "out.zip", "given.xml"), "<given/>");
}

// A producer's exception comes out of Zip unchanged and no archive is left.
TEST_F(ZIPObjects, AFailingProducerLeavesNoArchive)
{
    TZipperFilelist zipper(FFolder + "out.zip", {});
    zipper.AddEntry("first.xml", std::string("<first/>"));
    zipper.AddEntry("broken.xml", [] {
        return [n = 0](std::string& AOut) mutable -> bool {
            if (++n == 3)
                throw EFileReadError("the rows could not be made", "list");
            AOut += std::string(100000, 'x');
            return true;
        };
    });
    EXPECT_THROW(zipper.Zip(), EFileReadError);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder), std::filesystem::directory_iterator()), 0);
}

// Memory running out in a step of the archive's file (raised through the
// write seam, as an allocation of that step would) must not cross libzip,
// which would leave its own allocations behind: it comes out of Zip as a
// write error of the archive with ENOMEM, and nothing is left.
TEST_F(ZIPObjects, MemoryRunningOutWhileTheArchiveIsWrittenIsAWriteErrorWithENOMEM)
{
    const auto runOut = [](auto&&...) -> int { throw std::bad_alloc(); };
    TPlatformWriteCalls open, write, sync;
    open.Open = runOut;
    write.Write = [](int, const void*, std::size_t) -> ssize_t { throw std::bad_alloc(); };
    sync.Sync = runOut;
    for (const auto& [step, calls] : {std::pair{"open", open}, std::pair{"write", write}, std::pair{"sync", sync}}) {
        SCOPED_TRACE(step);
        const std::string archive = FFolder + "out.zip";
        TZipperFilelist zipper(archive, {});
        zipper.AddEntry("sheet.xml", std::string(100000, 'x'));
        SetPlatformWriteCallsForTest(calls);
        try {
            zipper.Zip();
            ADD_FAILURE() << "no failure";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.ErrorCode, ENOMEM);
            EXPECT_EQ(e.Path, archive);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "std::bad_alloc crossed libzip";
        }
        ResetPlatformWriteCallsForTest();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder), std::filesystem::directory_iterator()),
                  0);
    }
}
