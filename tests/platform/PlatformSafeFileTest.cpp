#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/PlatformSafeFile.h"
#include "tests/ReadSeamTestSupport.h"
#include "tests/platform/TextSaversForTests.h"

namespace {

class PlatformSafeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dorvane-platform-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern + "/";
    }
    void TearDown() override
    {
        ResetPlatformWriteCallsForTest();
        std::error_code ec;
        std::filesystem::remove_all(FFolder, ec);
    }
    std::string FFolder;
};

// Writes "new" as the spreadsheet writers do.
TPlatformFileResult WriteThroughWorkFolder(const std::string& APath)
{
    return SaveFromWorkFolder(APath, "new");
}

// A destination 16 bytes past a cache line inside AStore, as new[] and
// std::string of a MiB give.
char* SixteenPastACacheLine(std::vector<char>& AStore)
{
    char* at = AStore.data();
    while (reinterpret_cast<std::uintptr_t>(at) % 64 != 16)
        ++at;
    return at;
}

} // namespace

TEST_F(PlatformSafeFile, ReadsRegularFilesOnly)
{
    const std::string path = FFolder + "f.txt";
    ASSERT_EQ(PlatformWriteFileReplacing(path, "0123456789", false).Status, pfsOk);

    std::string data;
    EXPECT_EQ(PlatformReadFile(path, data).Status, pfsOk);
    EXPECT_EQ(data, "0123456789");
    EXPECT_EQ(PlatformReadFile(path, data, 4).Status, pfsOk);
    EXPECT_EQ(data, "0123");

    TPlatformInputFile file;
    ASSERT_EQ(file.Open(path).Status, pfsOk);
    EXPECT_EQ(file.Size(), 10u);
    TPlatformFileResult result;
    EXPECT_TRUE(file.Read(data, 3, result));
    EXPECT_EQ(data, "012");
    EXPECT_TRUE(file.Read(data, 100, result));
    EXPECT_EQ(data, "3456789");
    EXPECT_TRUE(file.Read(data, 100, result));
    EXPECT_EQ(data, "");

    const std::string fifo = FFolder + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(PlatformReadFile(fifo, data).Status, pfsMissing);
    EXPECT_EQ(PlatformReadFile(FFolder, data).Status, pfsMissing);
    EXPECT_EQ(PlatformReadFile(FFolder + "none", data).Status, pfsMissing);
    EXPECT_FALSE(PlatformIsRegularFile(fifo));
    EXPECT_TRUE(PlatformIsRegularFile(path));
    // A FIFO is never replaced by a file either, and the reason says what it is.
    const TPlatformFileResult written = PlatformWriteFileReplacing(fifo, "x", false);
    EXPECT_EQ(written.Status, pfsOpenFailed);
    EXPECT_EQ(written.ErrorCode, kPlatformNotRegularFile);
    EXPECT_EQ(PlatformErrorText(kPlatformNotRegularFile), "Not a regular file");
    EXPECT_EQ(PlatformErrorText(ENOENT), "No such file or directory");
}

// What stands in a file's place is told apart from nothing at all, so that a
// caller can say why a file it must read is not read. The numbers are the
// writers' for the same targets (EISDIR, and for a FIFO or device a code of
// its own, as no errno says "not a regular file"); nothing is opened.
TEST_F(PlatformSafeFile, NoFileToReadSaysWhatIsThere)
{
    const std::string fifo = FFolder + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(PlatformWriteFileReplacing(FFolder + "f.txt", "x", false).Status, pfsOk);
    std::filesystem::create_symlink(FFolder + "none", FFolder + "dangling");
    struct TCase {
        std::string Path;
        int ErrorCode;
    };
    const TCase cases[] = {
        {FFolder + "none", ENOENT}, {FFolder + "dangling", ENOENT}, {FFolder + "f.txt/x", ENOTDIR},
        {FFolder, EISDIR},          {fifo, kPlatformNotRegularFile}, {"/dev/null", kPlatformNotRegularFile},
    };
    int opens = 0;
    TPlatformReadCalls calls;
    calls.Open = [&opens](const char*, int) {
        ++opens;
        errno = EACCES;
        return -1;
    };
    SetPlatformReadCallsForTest(calls);
    for (const TCase& c : cases) {
        TPlatformInputFile file;
        const TPlatformFileResult result = file.Open(c.Path);
        EXPECT_EQ(result.Status, pfsMissing) << c.Path;
        EXPECT_EQ(result.ErrorCode, c.ErrorCode) << c.Path << ": " << std::strerror(result.ErrorCode);
    }
    ResetPlatformReadCallsForTest();
    EXPECT_EQ(opens, 0);
}

TEST_F(PlatformSafeFile, WritesAppendsAndCreatesFolders)
{
    const std::string path = FFolder + "a/b/f.txt";
    EXPECT_EQ(PlatformWriteFileReplacing(path, "x", false).Status, pfsOpenFailed);
    ASSERT_EQ(PlatformWriteFileReplacing(path, "one", true).Status, pfsOk);
    ASSERT_EQ(PlatformAppendToFile(path, "two", false).Status, pfsOk);
    ASSERT_EQ(PlatformAppendToFile(FFolder + "c/new.txt", "new", true).Status, pfsOk);
    std::string data;
    PlatformReadFile(path, data);
    EXPECT_EQ(data, "onetwo");
    PlatformReadFile(FFolder + "c/new.txt", data);
    EXPECT_EQ(data, "new");

    // An empty file replaces a full one.
    ASSERT_EQ(PlatformWriteFileReplacing(path, "", false).Status, pfsOk);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    // A file where a folder was to be made says so, whatever reason an
    // earlier call left behind.
    errno = EAGAIN;
    const TPlatformFileResult result = PlatformWriteNewFile(path + "/part.xml", "x", true);
    EXPECT_EQ(result.Status, pfsOpenFailed);
    EXPECT_EQ(result.ErrorCode, ENOTDIR) << std::strerror(result.ErrorCode);
}

TEST_F(PlatformSafeFile, FailuresReportTheCallAndKeepTheOldFile)
{
    const std::string path = FFolder + "keep.txt";
    ASSERT_EQ(PlatformWriteFileReplacing(path, "old", false).Status, pfsOk);

    TPlatformWriteCalls calls;
    calls.Sync = [](int) {
        errno = EIO;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    const TPlatformFileResult result = PlatformWriteFileReplacing(path, "new", false);
    EXPECT_EQ(result.Status, pfsIOFailed);
    EXPECT_EQ(result.ErrorCode, EIO);

    calls = {};
    calls.Write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_EQ(PlatformAppendToFile(path, "more", false).ErrorCode, ENOSPC);
    ResetPlatformWriteCallsForTest();

    std::string data;
    PlatformReadFile(path, data);
    EXPECT_EQ(data, "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder), std::filesystem::directory_iterator()), 1);
}

TEST_F(PlatformSafeFile, WorkFoldersNewFilesAndReplacingWithAFinishedFile)
{
    const std::string target = FFolder + "list.ods";
    ASSERT_EQ(PlatformWriteFileReplacing(target, "old", false).Status, pfsOk);
    ::chmod(target.c_str(), 0640);
    std::string work;
    ASSERT_TRUE(PlatformMakeWorkFolder(target, work));
    EXPECT_EQ(work.rfind(FFolder + ".dorvane-", 0), 0u) << work;
    EXPECT_TRUE(std::filesystem::is_directory(work));

    ASSERT_EQ(PlatformWriteNewFile(work + "/sub/part.xml", "part", true).Status, pfsOk);
    // An existing file is never overwritten by a new one.
    EXPECT_EQ(PlatformWriteNewFile(work + "/sub/part.xml", "again", false).Status, pfsOpenFailed);
    TPlatformWriteCalls calls;
    calls.Write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_EQ(PlatformWriteNewFile(work + "/full.xml", "data", false).ErrorCode, ENOSPC);
    ResetPlatformWriteCallsForTest();
    EXPECT_FALSE(std::filesystem::exists(work + "/full.xml"));

    // The finished file takes the old one's place and permissions.
    ASSERT_EQ(PlatformWriteNewFile(work + "/package", "new", false).Status, pfsOk);
    ASSERT_EQ(PlatformReplaceFileWith(work + "/package", target).Status, pfsOk);
    std::string data;
    PlatformReadFile(target, data);
    EXPECT_EQ(data, "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A failing rename leaves both files for the caller.
    ASSERT_EQ(PlatformWriteNewFile(work + "/package", "newer", false).Status, pfsOk);
    calls = {};
    calls.Rename = [](const char*, const char*) {
        errno = EXDEV;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_EQ(PlatformReplaceFileWith(work + "/package", target).ErrorCode, EXDEV);
    ResetPlatformWriteCallsForTest();
    PlatformReadFile(target, data);
    EXPECT_EQ(data, "new");

    // Removing the tree removes a link inside it, never what it points to.
    std::filesystem::create_symlink(target, work + "/sub/link");
    EXPECT_TRUE(PlatformRemoveFolderTree(work));
    EXPECT_FALSE(std::filesystem::exists(work));
    PlatformReadFile(target, data);
    EXPECT_EQ(data, "new");
    EXPECT_TRUE(PlatformRemoveFolderTree(work));
    // No folder beside a target in a missing folder.
    EXPECT_FALSE(PlatformMakeWorkFolder(FFolder + "missing/list.ods", work));
}

// Callers that answer only true or false (the text writer, the spreadsheet
// writers) leave the reason here; each thread keeps its own.
TEST_F(PlatformSafeFile, TheLastWriteFailureKeepsItsReasonPerThread)
{
    PlatformClearLastWriteFailure();
    EXPECT_EQ(PlatformLastWriteFailure().Status, pfsOk);
    EXPECT_EQ(PlatformWriteFileReplacing(FFolder + "missing/a.txt", "a", false).ErrorCode, ENOENT);
    EXPECT_EQ(PlatformLastWriteFailure().Status, pfsOpenFailed);
    EXPECT_EQ(PlatformLastWriteFailure().ErrorCode, ENOENT);
    // A later success leaves the reason as it was; a clear resets it.
    ASSERT_EQ(PlatformWriteFileReplacing(FFolder + "a.txt", "a", false).Status, pfsOk);
    EXPECT_EQ(PlatformLastWriteFailure().ErrorCode, ENOENT);
    PlatformClearLastWriteFailure();
    EXPECT_EQ(PlatformLastWriteFailure().Status, pfsOk);

    std::string work;
    EXPECT_FALSE(PlatformMakeWorkFolder(FFolder + "missing/list.xlsx", work));
    EXPECT_EQ(PlatformLastWriteFailure().ErrorCode, ENOENT);

    TPlatformWriteCalls calls;
    calls.Open = [](const char*, int, mode_t) {
        errno = EROFS;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    EXPECT_EQ(PlatformWriteNewFile(FFolder + "part.xml", "p", false).Status, pfsOpenFailed);
    ResetPlatformWriteCallsForTest();
    EXPECT_EQ(PlatformLastWriteFailure().ErrorCode, EROFS);
    std::filesystem::create_directory(FFolder + "folder");
    EXPECT_EQ(PlatformReplaceFileWith(FFolder + "a.txt", FFolder + "folder").Status, pfsOpenFailed);
    EXPECT_EQ(PlatformLastWriteFailure().ErrorCode, EISDIR);
    EXPECT_EQ(PlatformAppendToFile(FFolder + "folder", "x", false).Status, pfsOpenFailed);
    EXPECT_EQ(PlatformLastWriteFailure().ErrorCode, EISDIR);

    TPlatformFileResult seenElsewhere{pfsIOFailed, -1};
    std::thread([&] { seenElsewhere = PlatformLastWriteFailure(); }).join();
    EXPECT_EQ(seenElsewhere.Status, pfsOk);
}

// Names up to NAME_MAX (255 bytes) are legal; the temporary file and the work
// folder beside them must not need more.
TEST_F(PlatformSafeFile, TargetNamesOfTheLongestLegalLengthAreWritten)
{
    const auto repeat = [](const char* APiece, int ACount) {
        std::string text;
        for (int i = 0; i < ACount; ++i)
            text += APiece;
        return text;
    };
    const struct {
        const char* Kind;
        std::string Name;
    } cases[] = {
        {"ASCII", repeat("n", 251) + ".txt"},
        {"UTF-8, three bytes a character", repeat("\xE2\x82\xAC", 84) + ".tx"},
        {"UTF-8, two bytes a character", repeat("\xC3\xA4", 126) + "txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        ASSERT_EQ(c.Name.size(), 255u);
        const std::string path = FFolder + c.Name;
        TPlatformFileResult result = PlatformWriteFileReplacing(path, "first", false);
        EXPECT_EQ(result.Status, pfsOk) << std::strerror(result.ErrorCode);
        result = PlatformWriteFileReplacing(path, "second", false);
        EXPECT_EQ(result.Status, pfsOk) << std::strerror(result.ErrorCode);
        std::string data;
        PlatformReadFile(path, data);
        EXPECT_EQ(data, "second");
        std::string work;
        ASSERT_TRUE(PlatformMakeWorkFolder(path, work)) << std::strerror(errno);
        EXPECT_EQ(std::filesystem::path(work).parent_path(), std::filesystem::path(FFolder).parent_path());
        ASSERT_EQ(PlatformWriteNewFile(work + "/package", "third", false).Status, pfsOk);
        ASSERT_EQ(PlatformReplaceFileWith(work + "/package", path).Status, pfsOk);
        EXPECT_TRUE(PlatformRemoveFolderTree(work));
        PlatformReadFile(path, data);
        EXPECT_EQ(data, "third");
        // Nothing but the target is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder), std::filesystem::directory_iterator()),
                  1);
        std::filesystem::remove(path);
    }
}

// A save target that is a symbolic link stays a link, also when it points to
// nothing yet (a file removed, a profile kept in a synced folder): the file is
// written at the end of the chain. Where that cannot be, the write fails with
// the system's reason and the link is left as it was. Both ways of writing
// (the replacing file, and a finished file from a work folder) follow the
// same chain.
TEST_F(PlatformSafeFile, ALinkAsTargetStaysALinkAndIsWrittenThrough)
{
    struct TCase {
        const char* What;
        // Links made in order: name in the folder, and what it points to.
        std::vector<std::pair<std::string, std::string>> Links;
        std::string Target; // relative to the folder; empty when the write fails
        int ErrorCode;
    };
    const TCase cases[] = {
        {"dangling, absolute", {{"save.txt", FFolder + "real.txt"}}, "real.txt", 0},
        {"dangling, relative to the link's folder", {{"sub/save.txt", "../data/real.txt"}}, "data/real.txt", 0},
        {"a chain of two links", {{"save.txt", "hop"}, {"hop", "data/real.txt"}}, "data/real.txt", 0},
        {"to an existing file", {{"save.txt", "data/old.txt"}}, "data/old.txt", 0},
        {"into a missing folder", {{"save.txt", "missing/real.txt"}}, "", ENOENT},
        {"into a file as folder", {{"save.txt", "data/old.txt/real.txt"}}, "", ENOTDIR},
        {"a loop", {{"save.txt", "hop"}, {"hop", "save.txt"}}, "", ELOOP},
    };
    using TWriter = std::function<TPlatformFileResult(const std::string&)>;
    const std::pair<const char*, TWriter> writers[] = {
        {"replacing", [](const std::string& APath) { return PlatformWriteFileReplacing(APath, "new", true); }},
        {"from a work folder", WriteThroughWorkFolder},
    };
    for (const auto& [writerName, writer] : writers) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(writerName) + ": " + c.What);
            std::filesystem::create_directories(FFolder + "sub");
            std::filesystem::create_directories(FFolder + "data");
            ASSERT_EQ(PlatformWriteFileReplacing(FFolder + "data/old.txt", "old", false).Status, pfsOk);
            for (const auto& [name, to] : c.Links)
                std::filesystem::create_symlink(to, FFolder + name);
            const std::string path = FFolder + c.Links.front().first;

            const TPlatformFileResult result = writer(path);
            EXPECT_EQ(result.ErrorCode, c.ErrorCode) << std::strerror(result.ErrorCode);
            EXPECT_EQ(result.Status, c.ErrorCode == 0 ? pfsOk : pfsOpenFailed);
            for (const auto& [name, to] : c.Links) {
                std::error_code ec;
                EXPECT_EQ(std::filesystem::read_symlink(FFolder + name, ec).string(), to)
                    << name << ": " << ec.message();
            }
            std::string data;
            if (c.ErrorCode == 0) {
                EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(FFolder + c.Target)));
                EXPECT_EQ(PlatformReadFile(FFolder + c.Target, data).Status, pfsOk);
                EXPECT_EQ(data, "new");
            } else {
                EXPECT_FALSE(std::filesystem::exists(FFolder + "missing"));
                PlatformReadFile(FFolder + "data/old.txt", data);
                EXPECT_EQ(data, "old");
            }
            // No temporary file or work folder is left anywhere.
            std::size_t entries = 0;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(FFolder))
                entries += entry.path().filename().string().rfind(".dorvane-", 0) == 0 ? 1 : 0;
            EXPECT_EQ(entries, 0u);
            for (const auto& entry : std::filesystem::directory_iterator(FFolder))
                std::filesystem::remove_all(entry.path());
        }
    }
}

// A link another user put in a folder everyone may write to and only owners
// may delete from (sticky, as /tmp) is not followed: the kernel refuses to
// follow it the same way (fs.protected_symlinks), and following it by hand
// would put the user's file wherever a stranger points, a name of the user's
// own that does not exist yet included. The user's own links, and links of
// the folder's owner, are followed. Every writer asks the same way.
TEST_F(PlatformSafeFile, AStrangersLinkInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a link owned by another user can only be made by root";
    }
    constexpr uid_t kStranger = 65534;
    struct TCase {
        const char* What;
        mode_t SharedMode;
        uid_t SharedOwner;
        uid_t LinkOwner;
        bool Followed;
    };
    const TCase cases[] = {
        {"a stranger's link in a shared folder", 01777, 0, kStranger, false},
        {"the user's own link in a shared folder", 01777, 0, 0, true},
        {"the shared folder's owner's link", 01777, kStranger, kStranger, true},
        {"a stranger's link, folder not sticky", 0777, 0, kStranger, true},
        {"a stranger's link, folder not writable by all", 01775, 0, kStranger, true},
    };
    using TWriter = std::function<TPlatformFileResult(const std::string&)>;
    const struct {
        const char* Name;
        TWriter Write;
        const char* Appended; // what an old "old" holds afterwards
    } writers[] = {
        {"replacing", [](const std::string& APath) { return PlatformWriteFileReplacing(APath, "new", true); }, "new"},
        {"appending", [](const std::string& APath) { return PlatformAppendToFile(APath, "new", true); }, "oldnew"},
        {"from a work folder", WriteThroughWorkFolder, "new"},
    };
    const std::string shared = FFolder + "shared/";
    const std::string planted = FFolder + "private/planted.txt";
    for (const auto& writer : writers) {
        for (const TCase& c : cases) {
            for (const bool targetExists : {false, true}) {
                for (const bool throughOwnLink : {false, true}) {
                    SCOPED_TRACE(std::string(writer.Name) + ": " + c.What +
                                 (targetExists ? ", to a file" : ", to nothing") +
                                 (throughOwnLink ? ", reached through the user's own link" : ""));
                    std::filesystem::create_directories(FFolder + "private");
                    std::filesystem::create_directory(shared);
                    ASSERT_EQ(::chmod(shared.c_str(), c.SharedMode), 0);
                    ASSERT_EQ(::chown(shared.c_str(), c.SharedOwner, 0), 0);
                    if (targetExists) {
                        ASSERT_EQ(PlatformWriteFileReplacing(planted, "old", false).Status, pfsOk);
                    }
                    std::filesystem::create_symlink(planted, shared + "report.txt");
                    ASSERT_EQ(::lchown((shared + "report.txt").c_str(), c.LinkOwner, 0), 0);
                    std::string path = shared + "report.txt";
                    if (throughOwnLink) {
                        std::filesystem::create_symlink("shared/report.txt", FFolder + "mine.txt");
                        path = FFolder + "mine.txt";
                    }

                    const TPlatformFileResult result = writer.Write(path);
                    EXPECT_EQ(result.ErrorCode, c.Followed ? 0 : EACCES) << std::strerror(result.ErrorCode);
                    EXPECT_EQ(std::filesystem::read_symlink(shared + "report.txt"), planted);
                    std::string data;
                    if (c.Followed) {
                        EXPECT_EQ(PlatformReadFile(planted, data).Status, pfsOk);
                        EXPECT_EQ(data, targetExists ? writer.Appended : "new");
                    } else if (targetExists) {
                        EXPECT_EQ(PlatformReadFile(planted, data).Status, pfsOk);
                        EXPECT_EQ(data, "old");
                    } else {
                        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(planted)));
                    }
                    for (const auto& entry : std::filesystem::directory_iterator(FFolder))
                        std::filesystem::remove_all(entry.path());
                }
            }
        }
    }
}

// Should a FIFO take the file's place between the look at it and the open,
// the appender does not write into it: with no reader the open would wait
// for ever, with one the text would go to whoever reads.
TEST_F(PlatformSafeFile, AppendingNeverWritesIntoAFifoSwappedIn)
{
    const std::string path = FFolder + "log.txt";
    ASSERT_EQ(PlatformWriteFileReplacing(path, "old", false).Status, pfsOk);
    int reader = -1;
    TPlatformWriteCalls calls;
    calls.Open = [&reader](const char* APath, int AFlags, mode_t AMode) {
        std::filesystem::remove(APath);
        if (::mkfifo(APath, 0600) == 0)
            reader = ::open(APath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return ::open(APath, AFlags, AMode);
    };
    SetPlatformWriteCallsForTest(calls);
    const TPlatformFileResult result = PlatformAppendToFile(path, "more", false);
    ResetPlatformWriteCallsForTest();
    ASSERT_GE(reader, 0);
    EXPECT_EQ(result.Status, pfsOpenFailed);
    EXPECT_EQ(result.ErrorCode, kPlatformNotRegularFile) << std::strerror(result.ErrorCode);
    char buffer[16];
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0);
    ::close(reader);
}

// The new contents are never readable by more than the old ones while they
// are written: the temporary file is its maker's alone until the old file's
// owner, ACL and permissions are put on it just before the rename (its group
// is the saver's, or the folder's, not yet the old file's). A new file gets
// the usual permissions (0666 less the umask 022: 0644).
TEST_F(PlatformSafeFile, TheTemporaryFileIsAsPrivateAsTheFileItReplaces)
{
    struct TCase {
        const char* Name;
        int OldMode; // -1: no old file
        mode_t WhileWritten;
        mode_t After;
    };
    const TCase cases[] = {
        {"private", 0600, 0600, 0600},
        {"read by the group", 0640, 0600, 0640},
        {"read by all", 0644, 0600, 0644},
        {"read-only", 0400, 0600, 0400},
        {"new", -1, 0644, 0644},
    };
    const mode_t oldMask = ::umask(022);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string target = FFolder + c.Name + ".pdf";
        if (c.OldMode >= 0) {
            ASSERT_EQ(PlatformWriteFileReplacing(target, "old", false).Status, pfsOk);
            ASSERT_EQ(::chmod(target.c_str(), mode_t(c.OldMode)), 0);
        }
        TPlatformReplacingFile file;
        ASSERT_EQ(file.Open(target, false).Status, pfsOk);
        struct stat st {};
        ASSERT_EQ(::stat(file.TemporaryPath().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.WhileWritten);
        ASSERT_EQ(file.Write("new").Status, pfsOk);
        ASSERT_EQ(file.Commit().Status, pfsOk);
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.After);
    }
    ::umask(oldMask);
}

// A file with a second name (a hard link) keeps both, and both show the new
// text: it is written into the old file, not renamed over one of its names.
TEST_F(PlatformSafeFile, AFileOfSeveralNamesShowsTheNewTextUnderAll)
{
    const std::string path = FFolder + "list.txt";
    const std::string other = FFolder + "other name.txt";
    for (const auto& [saverName, save] : kTextSavers) {
        for (const char* text : {"a new text longer than the old one", "new", ""}) {
            SCOPED_TRACE(std::string(saverName) + ": \"" + text + "\"");
            ASSERT_EQ(PlatformWriteFileReplacing(path, "the old text", false).Status, pfsOk);
            ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
            struct stat before {};
            ASSERT_EQ(::stat(path.c_str(), &before), 0);

            const TPlatformFileResult result = save(path, text);
            ASSERT_EQ(result.Status, pfsOk) << std::strerror(result.ErrorCode);
            EXPECT_EQ(TextOf(path), text);
            EXPECT_EQ(TextOf(other), text);
            struct stat after {};
            ASSERT_EQ(::stat(other.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_nlink, 2u);
            EXPECT_TRUE(WorkFilesOf(FFolder).empty());
            std::filesystem::remove(path);
            std::filesystem::remove(other);
        }
    }
}

// The new text is whole before the old file is touched, and a longer one
// takes the room past the old end before any old byte changes: a failure
// while it is written, or while its end is written past the old end, leaves
// the old text under both names (the file cut back to its old length) and
// nothing beside them. Once the old bytes are being overwritten, a failure
// (as a crash would) leaves that file partly rewritten and the whole new text
// in the work file beside it, and says why.
TEST_F(PlatformSafeFile, AFailureRewritingAFileOfSeveralNamesLeavesTheNewTextBesideIt)
{
    const std::string path = FFolder + "list.txt";
    const std::string other = FFolder + "other name.txt";
    struct TCase {
        const char* What;
        const char* Text;
        // The first write that fails; each before it writes 3 bytes at most
        // (the work file takes three for "new-new", five for "new-new-new-new").
        int FailingWrite;
        const char* Expected;
        bool NewTextBeside;
    };
    const TCase cases[] = {
        {"while the new text is written", "new-new", 2, "OLD-OLD-OLD", false},
        {"while it is copied into the old file", "new-new", 5, "new-OLD-OLD", true},
        {"while its end takes the room past the old end", "new-new-new-new", 7, "OLD-OLD-OLD", false},
        {"while the old bytes are overwritten after its end was written", "new-new-new-new", 9, "new-OLD-OLD-new",
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(PlatformWriteFileReplacing(path, "OLD-OLD-OLD", false).Status, pfsOk);
        ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        int writes = 0;
        TPlatformWriteCalls calls;
        calls.Write = [&writes, &c](int AHandle, const void* AData, std::size_t ACount) -> ssize_t {
            ++writes;
            if (writes >= c.FailingWrite) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(AHandle, AData, std::min<std::size_t>(ACount, 3));
        };
        SetPlatformWriteCallsForTest(calls);
        const TPlatformFileResult result = PlatformWriteFileReplacing(path, c.Text, false);
        ResetPlatformWriteCallsForTest();
        EXPECT_EQ(result.Status, pfsIOFailed);
        EXPECT_EQ(result.ErrorCode, ENOSPC);
        EXPECT_EQ(TextOf(path), c.Expected);
        EXPECT_EQ(TextOf(other), c.Expected);
        const std::vector<std::string> left = WorkFilesOf(FFolder);
        if (c.NewTextBeside) {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(TextOf(left[0]), c.Text);
        } else {
            EXPECT_TRUE(left.empty());
        }
        for (const auto& entry : std::filesystem::directory_iterator(FFolder))
            std::filesystem::remove(entry.path());
    }
}

namespace {

// What another program does to the saved name of a file of two names during
// a save, and what the save and the file's other name show after it.
struct TNameChange {
    const char* What;
    std::function<void()> Change;
    const char* OtherHolds; // nullptr: the other name is gone too
    int ErrorCode;
};

// Both names removed, the saved name alone removed, replaced by another
// file, or a folder made there; AOtherHolds is what the other name holds
// after each change that leaves it.
std::vector<TNameChange> NameChanges(const std::string& AFolder, const std::string& APath,
                                     const std::string& AOther, const char* AOtherHolds)
{
    return {
        {"both names removed",
         [=] {
             std::filesystem::remove(APath);
             std::filesystem::remove(AOther);
         },
         nullptr, 0},
        {"the saved name alone removed", [=] { std::filesystem::remove(APath); }, AOtherHolds, 0},
        {"the saved name replaced by another file",
         [=] {
             std::ofstream(AFolder + "stranger") << "a stranger's text";
             std::filesystem::rename(AFolder + "stranger", APath);
         },
         AOtherHolds, 0},
        {"a folder made at the saved name",
         [=] {
             std::filesystem::remove(APath);
             std::filesystem::create_directory(APath);
         },
         AOtherHolds, EISDIR},
    };
}

// "old text" at APath, mode 0640, with AOther as its second name.
void MakeAFileOfTwoNames(const std::string& APath, const std::string& AOther)
{
    ASSERT_EQ(PlatformWriteFileReplacing(APath, "old text", false).Status, pfsOk);
    ASSERT_EQ(::chmod(APath.c_str(), 0640), 0);
    ASSERT_EQ(::link(APath.c_str(), AOther.c_str()), 0);
}

// A save that says it worked left the new text at APath, a file with the old
// file's permissions; one that failed says why. No work file is left. Then
// AFolder is emptied for the next case.
void ExpectTheSaveAfterTheChange(const TPlatformFileResult& AResult, const TNameChange& AChange,
                                 const std::string& AFolder, const std::string& APath, const std::string& AOther)
{
    if (AChange.ErrorCode == 0) {
        EXPECT_EQ(AResult.Status, pfsOk) << PlatformErrorText(AResult.ErrorCode);
        EXPECT_EQ(TextOf(APath), "new text");
        struct stat st {};
        EXPECT_EQ(::lstat(APath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    } else {
        EXPECT_EQ(AResult.Status, pfsIOFailed);
        EXPECT_EQ(AResult.ErrorCode, AChange.ErrorCode) << PlatformErrorText(AResult.ErrorCode);
    }
    if (AChange.OtherHolds != nullptr) {
        EXPECT_EQ(TextOf(AOther), AChange.OtherHolds);
    } else {
        EXPECT_FALSE(std::filesystem::exists(AOther));
    }
    EXPECT_TRUE(WorkFilesOf(AFolder).empty());
    for (const auto& entry : std::filesystem::directory_iterator(AFolder))
        std::filesystem::remove_all(entry.path());
}

} // namespace

// Another program removes or replaces the saved name of a file of two names
// while the save is open (between Open and Commit; for the one-call savers at
// the flush of the finished text, the last moment before it goes into the old
// file). A save that says it worked leaves the new text at the saved name,
// as it makes a file of one name again, with the old file's permissions; the
// old file, no longer at that name, keeps its old text under its other name.
// Where nothing can be put at the name the save fails with the reason.
TEST_F(PlatformSafeFile, ANameRemovedOrReplacedWhileTheSaveIsOpenGetsTheNewTextOrTheSaveFails)
{
    const std::string path = FFolder + "list.txt";
    const std::string other = FFolder + "other name.txt";
    const std::vector<TNameChange> cases = NameChanges(FFolder, path, other, "old text");
    using TChangingSaver = std::function<TPlatformFileResult(const std::string&, const std::function<void()>&)>;
    // The one-call savers meet the change at their first flush.
    const auto changedAtTheFirstFlush = [](const TTextSaver& ASave) -> TChangingSaver {
        return [ASave](const std::string& APath, const std::function<void()>& AChange) {
            bool changed = false;
            TPlatformWriteCalls calls;
            calls.Sync = [&](int AHandle) {
                if (!changed)
                    AChange();
                changed = true;
                return ::fsync(AHandle);
            };
            SetPlatformWriteCallsForTest(calls);
            const TPlatformFileResult result = ASave(APath, "new text");
            ResetPlatformWriteCallsForTest();
            return result;
        };
    };
    const std::pair<const char*, TChangingSaver> savers[] = {
        {"in pieces, changed between Open and Commit",
         [](const std::string& APath, const std::function<void()>& AChange) {
             TPlatformReplacingFile file;
             TPlatformFileResult result = file.Open(APath, false);
             if (result.Status == pfsOk)
                 result = file.Write("new text");
             if (result.Status != pfsOk)
                 return result;
             AChange();
             return file.Commit();
         }},
        {"in one call", changedAtTheFirstFlush([](const std::string& APath, const std::string& AText) {
             return PlatformWriteFileReplacing(APath, AText, false);
         })},
        {"from a work folder", changedAtTheFirstFlush(SaveFromWorkFolder)},
    };
    for (const auto& [saverName, save] : savers) {
        for (const TNameChange& c : cases) {
            SCOPED_TRACE(std::string(saverName) + ": " + c.What);
            ASSERT_NO_FATAL_FAILURE(MakeAFileOfTwoNames(path, other));

            const TPlatformFileResult result = save(path, c.Change);
            ExpectTheSaveAfterTheChange(result, c, FFolder, path, other);
        }
    }
}

// The name is removed or replaced later, while the new text goes into the old
// file (here at its flush, once every byte is in). Looked at only before the
// copy, the save said it worked and left the saved name missing or holding
// another file. Now the saved name holds the new text after a save that says
// it worked; the old file's other name has it too, since it was rewritten. A
// folder at the name fails the save with its reason, and no work file is left
// as the other name holds the whole new text.
TEST_F(PlatformSafeFile, ANameRemovedOrReplacedWhileTheNewTextGoesIntoTheOldFileGetsItToo)
{
    const std::string path = FFolder + "list.txt";
    const std::string other = FFolder + "other name.txt";
    // The old file is rewritten: a name of it that stays holds the new text.
    const std::vector<TNameChange> cases = NameChanges(FFolder, path, other, "new text");
    for (const auto& [saverName, save] : kTextSavers) {
        for (const TNameChange& c : cases) {
            SCOPED_TRACE(std::string(saverName) + ": " + c.What);
            ASSERT_NO_FATAL_FAILURE(MakeAFileOfTwoNames(path, other));
            struct stat old {};
            ASSERT_EQ(::stat(path.c_str(), &old), 0);

            int changes = 0;
            TPlatformWriteCalls calls;
            calls.Sync = [&](int AHandle) {
                struct stat st {};
                const int result = ::fsync(AHandle);
                if (changes == 0 && ::fstat(AHandle, &st) == 0 && st.st_ino == old.st_ino &&
                    st.st_dev == old.st_dev) {
                    ++changes;
                    c.Change();
                }
                return result;
            };
            SetPlatformWriteCallsForTest(calls);
            const TPlatformFileResult result = save(path, "new text");
            ResetPlatformWriteCallsForTest();
            EXPECT_EQ(changes, 1);
            ExpectTheSaveAfterTheChange(result, c, FFolder, path, other);
        }
    }
}

// New contents never carry the old file's set-user-ID or set-group-ID bit:
// whatever they are, they are not the program the bit was set for. The rest
// of the permissions stays, for one name and for several.
TEST_F(PlatformSafeFile, NewContentsNeverCarrySetIdBits)
{
    const std::string path = FFolder + "tool";
    const std::string other = FFolder + "tool2";
    for (const auto& [saverName, save] : kTextSavers) {
        for (const mode_t mode : {04755, 02755, 06755, 02745, 04700, 01755}) {
            for (const bool twoNames : {false, true}) {
                SCOPED_TRACE(std::string(saverName) + ", mode " + std::to_string(mode) +
                             (twoNames ? ", two names" : ""));
                ASSERT_EQ(PlatformWriteFileReplacing(path, "old", false).Status, pfsOk);
                ASSERT_EQ(::chmod(path.c_str(), mode), 0);
                if (twoNames) {
                    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
                }
                struct stat st {};
                ASSERT_EQ(::stat(path.c_str(), &st), 0);
                ASSERT_EQ(st.st_mode & 07777, mode);

                ASSERT_EQ(save(path, "new").Status, pfsOk);
                ASSERT_EQ(::stat(path.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, mode & ~mode_t(06000));
                EXPECT_EQ(TextOf(path), "new");
                std::filesystem::remove(path);
                std::filesystem::remove(other);
            }
        }
    }
}

// The folder is held, not named again: while another thread swaps a folder
// link in the target's path between two folders, every save either lands
// whole in one of them or fails, and no work file is left in either. The
// swaps go on until the saves are done.
TEST_F(PlatformSafeFile, ASaveLandsWhollyInOneFolderWhileAFolderLinkIsSwapped)
{
    const std::string folders[] = {FFolder + "a/", FFolder + "b/"};
    for (const std::string& folder : folders) {
        std::filesystem::create_directory(folder);
        ASSERT_EQ(PlatformWriteFileReplacing(folder + "list.txt", "old", false).Status, pfsOk);
    }
    const std::string link = FFolder + "link";
    std::filesystem::create_directory_symlink("a", link);
    std::atomic<bool> done{false};
    std::thread racer([&] {
        const std::string next = FFolder + "link.next";
        for (bool toB = true; !done; toB = !toB) {
            ::unlink(next.c_str());
            if (::symlink(toB ? "b" : "a", next.c_str()) == 0)
                ::rename(next.c_str(), link.c_str());
        }
    });
    constexpr int kSaves = 1000;
    int failed = 0;
    int notWhole = 0;
    for (int i = 0; i < kSaves; ++i) {
        const std::string text = "save " + std::to_string(i) + " of the list";
        TPlatformReplacingFile file;
        TPlatformFileResult result = file.Open(link + "/list.txt", false);
        if (result.Status == pfsOk)
            result = file.Write(text.substr(0, 5));
        if (result.Status == pfsOk)
            result = file.Write(text.substr(5));
        if (result.Status == pfsOk)
            result = file.Commit();
        if (result.Status != pfsOk)
            ++failed;
        else if (TextOf(folders[0] + "list.txt") != text && TextOf(folders[1] + "list.txt") != text)
            ++notWhole;
    }
    done = true;
    racer.join();
    RecordProperty("FailedSaves", failed);
    EXPECT_EQ(notWhole, 0) << failed << " of " << kSaves << " failed";
    for (const std::string& folder : folders)
        EXPECT_EQ(WorkFilesOf(folder).size(), 0u) << folder << ", " << failed << " of " << kSaves << " failed";
}

// The text copied into a file of several names is the one the writer wrote:
// a file another user of a shared folder puts at the work file's name after
// it is closed never reaches the old file, whose other names may lie where
// that user cannot write.
TEST_F(PlatformSafeFile, AFileOfSeveralNamesTakesTheWrittenTextNotAFilePutAtTheWorkName)
{
    const std::string path = FFolder + "list.txt";
    const std::string other = FFolder + "other name.txt";
    ASSERT_EQ(PlatformWriteFileReplacing(path, "old text", false).Status, pfsOk);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const std::string foreign = FFolder + "foreign";
    ASSERT_EQ(PlatformWriteFileReplacing(foreign, "a stranger's text", false).Status, pfsOk);

    TPlatformReplacingFile file;
    ASSERT_EQ(file.Open(path, false).Status, pfsOk);
    ASSERT_EQ(file.Write("new text").Status, pfsOk);
    const std::string work = file.TemporaryPath();
    TPlatformWriteCalls calls;
    calls.Close = [&](int AHandle) {
        const int result = ::close(AHandle);
        ::rename(foreign.c_str(), work.c_str());
        return result;
    };
    SetPlatformWriteCallsForTest(calls);
    const TPlatformFileResult result = file.Commit();
    ResetPlatformWriteCallsForTest();
    ASSERT_EQ(result.Status, pfsOk) << std::strerror(result.ErrorCode);
    EXPECT_EQ(TextOf(path), "new text");
    EXPECT_EQ(TextOf(other), "new text");
}

namespace {

// A child process that holds a lease of the kind AKind (F_RDLCK or F_WRLCK)
// on APath, as a file server does for a client that has the file open, and
// lets go when the kernel asks it to (SIGIO). Ended by the destructor.
class TLeaseHolder {
public:
    TLeaseHolder(const std::string& APath, int AKind)
    {
        int ready[2];
        int stop[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(stop, O_CLOEXEC) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            static int handle = -1;
            handle = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
            struct sigaction release {};
            release.sa_handler = [](int) { ::fcntl(handle, F_SETLEASE, F_UNLCK); };
            ::sigaction(SIGIO, &release, nullptr);
            const char answer = handle >= 0 && ::fcntl(handle, F_SETLEASE, AKind) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &answer, 1);
            char byte = 0;
            while (::read(stop[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        FStop = stop[1];
        char answer = 'n';
        FHeld = FPid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~TLeaseHolder()
    {
        if (FStop >= 0)
            ::close(FStop);
        if (FPid > 0)
            ::waitpid(FPid, nullptr, 0);
    }
    bool Held() const { return FHeld; }

private:
    pid_t FPid = -1;
    int FStop = -1;
    bool FHeld = false;
};

} // namespace

// Another program's lease on the old file (a file server's for a client that
// has it open) fails no save: a file of one name is replaced without breaking
// the lease, a file of several names is written once the holder lets go, as
// any program writing into the file would be.
TEST_F(PlatformSafeFile, ALeaseOnTheOldFileFailsNoSave)
{
    struct TCase {
        const char* What;
        int Lease;
        bool TwoNames;
    };
    const TCase cases[] = {
        {"a write lease on a file of one name", F_WRLCK, false},
        {"a read lease on a file of several names", F_RDLCK, true},
    };
    const std::string path = FFolder + "list.txt";
    const std::string other = FFolder + "other name.txt";
    for (const auto& [saverName, save] : kTextSavers) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(saverName) + ": " + c.What);
            ASSERT_EQ(PlatformWriteFileReplacing(path, "old text", false).Status, pfsOk);
            if (c.TwoNames) {
                ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
            }
            TPlatformFileResult result;
            {
                TLeaseHolder holder(path, c.Lease);
                if (!holder.Held())
                    GTEST_SKIP() << "leases cannot be taken here (fs.leases-enable)";
                result = save(path, "new text");
            }
            EXPECT_EQ(result.Status, pfsOk) << std::strerror(result.ErrorCode);
            EXPECT_EQ(TextOf(path), "new text");
            if (c.TwoNames) {
                EXPECT_EQ(TextOf(other), "new text");
            }
            EXPECT_TRUE(WorkFilesOf(FFolder).empty());
            std::filesystem::remove(path);
            std::filesystem::remove(other);
        }
    }
}

// A folder its users may write and enter but not list (a drop box, mode
// 0733) takes new files and saves over them: the writer needs no right to
// read the folder. Tried as another user when run as root, who may read it.
TEST_F(PlatformSafeFile, AFolderThatMayNotBeListedTakesSaves)
{
    const std::string folder = FFolder + "drop/";
    std::filesystem::create_directory(folder);
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(FFolder.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(folder.c_str(), root ? 0733 : 0300), 0);
    // The saves' answers, one byte each ('0' for each that worked), from the
    // user who saves.
    int answers[2];
    ASSERT_EQ(::pipe2(answers, O_CLOEXEC), 0);
    const pid_t pid = root ? ::fork() : 0;
    if (pid == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(1);
        for (const auto& [saverName, save] : kTextSavers) {
            for (const char* text : {"new file", "saved over"}) {
                const TPlatformFileResult result = save(folder + saverName, text);
                const char answer = result.Status == pfsOk ? '0' : static_cast<char>('A' + result.ErrorCode);
                (void)::write(answers[1], &answer, 1);
            }
        }
        if (root)
            ::_exit(0);
    }
    ::close(answers[1]);
    if (root) {
        ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    }
    std::string got;
    char byte = 0;
    while (::read(answers[0], &byte, 1) == 1)
        got += byte;
    ::close(answers[0]);
    // Each failure shows as 'A' plus its errno ('N' for EACCES).
    EXPECT_EQ(got, std::string(2 * std::size(kTextSavers), '0'));
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    for (const auto& [saverName, save] : kTextSavers)
        EXPECT_EQ(TextOf(folder + saverName), "saved over") << saverName;
    EXPECT_TRUE(WorkFilesOf(folder).empty());
}

// Every read that copies more than a few KiB of a file lands on a cache
// line, whatever buffer the caller has: the kernel copies into a
// destination 16 bytes off one several times slower on some processors.
TEST_F(PlatformSafeFile, BulkReadsLandOnACacheLine)
{
    const std::string path = FFolder + "bulk";
    const std::string bulk = BulkLines();
    ASSERT_EQ(PlatformWriteFileReplacing(path, bulk, false).Status, pfsOk);
    const auto readAt = [&path](char* ADest, std::size_t ACount) {
        TPlatformInputFile file;
        EXPECT_EQ(file.Open(path).Status, pfsOk);
        std::size_t done = 0;
        TPlatformFileResult result;
        EXPECT_TRUE(file.ReadAt(5, ADest, ACount, done, result));
        return std::string(ADest, done);
    };
    const TBulkReadCase cases[] = {
        {"TPlatformInputFile::Read into a string",
         [&] {
             TPlatformInputFile file;
             EXPECT_EQ(file.Open(path).Status, pfsOk);
             std::string data;
             TPlatformFileResult result;
             EXPECT_TRUE(file.Read(data, bulk.size() + 1, result));
             return data;
         },
         bulk},
        {"PlatformReadFile, whole",
         [&] {
             std::string data;
             EXPECT_EQ(PlatformReadFile(path, data).Status, pfsOk);
             return data;
         },
         bulk},
        {"PlatformReadFile, its first bytes",
         [&] {
             std::string data;
             EXPECT_EQ(PlatformReadFile(path, data, 2 << 20).Status, pfsOk);
             return data;
         },
         bulk.substr(0, 2 << 20)},
        {"ReadAt into a destination 16 bytes past a cache line",
         [&] {
             std::vector<char> store(bulk.size() + 64);
             return readAt(SixteenPastACacheLine(store), bulk.size() - 5);
         },
         bulk.substr(5)},
        {"ReadAt of more than is there into a destination 16 bytes past a cache line",
         [&] {
             std::vector<char> store(bulk.size() + 1000);
             return readAt(SixteenPastACacheLine(store), bulk.size() + 100);
         },
         bulk.substr(5)},
        {"ReadAt into a destination on a cache line",
         [&] {
             std::vector<char> store(bulk.size() + 64);
             return readAt(SixteenPastACacheLine(store) + 48, (1 << 20) + 3);
         },
         bulk.substr(5, (1 << 20) + 3)},
        {"the copy into a file of several names",
         [&] {
             const std::string other = FFolder + "other name";
             EXPECT_EQ(::link(path.c_str(), other.c_str()), 0);
             std::string reversed(bulk.rbegin(), bulk.rend());
             EXPECT_EQ(PlatformWriteFileReplacing(path, reversed, false).Status, pfsOk);
             std::string data;
             EXPECT_EQ(PlatformReadFile(other, data).Status, pfsOk);
             ::unlink(other.c_str());
             EXPECT_EQ(PlatformWriteFileReplacing(path, bulk, false).Status, pfsOk);
             return std::string(data.rbegin(), data.rend());
         },
         bulk},
    };
    CheckBulkReadsLandOnACacheLine(cases);
}
