// What a replaced file keeps of what its owner set on it: owner, group, ACL
// and extended attributes, read back with getfacl, getfattr and stat(1),
// which know nothing of the writer; and that no one gains access, tried by
// opening the files as other users in child processes. These need root (files
// of other users, access as other users) and a file system with ACLs and user
// attributes; they skip with the reason otherwise. CI runs them as root.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/PlatformSafeFile.h"
#include "tests/platform/TextSaversForTests.h"
#include "tests/platform/ToolRunForTests.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
const char kSetfacl[] = "/usr/bin/setfacl";
const char kGetfacl[] = "/usr/bin/getfacl";
const char kSetfattr[] = "/usr/bin/setfattr";
const char kGetfattr[] = "/usr/bin/getfattr";
const char kStat[] = "/usr/bin/stat";

// AWork's answer, run in a child process as the user AUid with the group
// AGid and no other groups.
bool AsUser(uid_t AUid, gid_t AGid, const std::function<bool()>& AWork)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(AGid) == 0 && ::setuid(AUid) == 0 && AWork();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes AText into the file APath (for the files of /proc).
bool WriteSmallFile(const char* APath, const std::string& AText)
{
    const int handle = ::open(APath, O_WRONLY | O_CLOEXEC);
    const bool ok = handle >= 0 && ::write(handle, AText.data(), AText.size()) == static_cast<ssize_t>(AText.size());
    if (handle >= 0)
        ::close(handle);
    return ok && handle >= 0;
}

// Enters a user namespace of its own that maps root (the caller, root) and
// no one else, as a sandbox does: ids of others read back as -1.
bool EnterUserNamespaceOfRootAlone()
{
    return ::unshare(CLONE_NEWUSER) == 0 && WriteSmallFile("/proc/self/setgroups", "deny") &&
           WriteSmallFile("/proc/self/uid_map", "0 0 1") && WriteSmallFile("/proc/self/gid_map", "0 0 1");
}

// Enters a mount namespace of its own without /proc.
bool EnterMountsWithoutProc()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::umount2("/proc", MNT_DETACH) == 0 && ::access("/proc/self/fd", F_OK) != 0;
}

// Whether the user AUid of the group AGid may open APath with AFlags
// (O_RDONLY or O_WRONLY; nothing is changed).
bool MayOpen(uid_t AUid, gid_t AGid, const std::string& APath, int AFlags)
{
    return AsUser(AUid, AGid, [&] {
        const int handle = ::open(APath.c_str(), AFlags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (handle >= 0)
            ::close(handle);
        return handle >= 0;
    });
}

// Whether each of APeople (uid, gid) may read and may write APath.
template <std::size_t N>
std::vector<std::pair<bool, bool>> AccessOf(const std::pair<uid_t, gid_t> (&APeople)[N], const std::string& APath)
{
    std::vector<std::pair<bool, bool>> access;
    for (const auto& [uid, gid] : APeople)
        access.emplace_back(MayOpen(uid, gid, APath, O_RDONLY), MayOpen(uid, gid, APath, O_WRONLY));
    return access;
}

// No one of APeople may do with APath what ABefore denied them.
template <std::size_t N>
void ExpectNoOneGained(const std::pair<uid_t, gid_t> (&APeople)[N], const std::vector<std::pair<bool, bool>>& ABefore,
                       const std::string& APath)
{
    const std::vector<std::pair<bool, bool>> after = AccessOf(APeople, APath);
    for (std::size_t i = 0; i < N; ++i) {
        SCOPED_TRACE("uid " + std::to_string(APeople[i].first) + ", gid " + std::to_string(APeople[i].second));
        EXPECT_LE(after[i].first, ABefore[i].first);
        EXPECT_LE(after[i].second, ABefore[i].second);
    }
}

// What the tools show of a file: the ACL with numeric ids (owner and group
// lines included), every extended attribute in every namespace, and
// "uid:gid mode".
struct TFileFacts {
    std::string Acl;
    std::string Attributes;
    std::string Owner;
    bool operator==(const TFileFacts&) const = default;
};

TFileFacts FactsOf(const std::string& APath)
{
    return {RunTool({kGetfacl, "-n", "-p", APath}).Output,
            RunTool({kGetfattr, "-d", "-m", "-", "-e", "hex", "--absolute-names", APath}).Output,
            RunTool({kStat, "-c", "%u:%g %a", APath}).Output};
}

void WriteOld(const std::string& APath, const std::string& AText)
{
    std::ofstream(APath, std::ios::binary | std::ios::trunc) << AText;
}

class PlatformReplacedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: files of other users, and access tried as other users";
        for (const char* tool : {kSetfacl, kGetfacl, kSetfattr, kGetfattr})
            if (::access(tool, X_OK) != 0)
                GTEST_SKIP() << tool << " is not installed (Debian packages acl and attr)";
        std::string pattern = (std::filesystem::temp_directory_path() / "dorvane-replaced-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern + "/";
        // Other users reach the files to try them.
        ASSERT_EQ(::chmod(pattern.c_str(), 0755), 0);
        const std::string probe = FFolder + "probe";
        WriteOld(probe, "p");
        if (RunTool({kSetfacl, "-m", "u:65534:r", probe}).ExitCode != 0)
            GTEST_SKIP() << "the file system of " << FFolder << " keeps no ACLs";
        if (RunTool({kSetfattr, "-n", "user.probe", "-v", "1", probe}).ExitCode != 0)
            GTEST_SKIP() << "the file system of " << FFolder << " keeps no user extended attributes";
        std::filesystem::remove(probe);
    }
    void TearDown() override
    {
        ResetPlatformWriteCallsForTest();
        std::error_code ec;
        if (!FFolder.empty())
            std::filesystem::remove_all(FFolder, ec);
    }
    // Runs a tool with APath as its last argument.
    static void Apply(std::vector<std::string> ATool, const std::string& APath)
    {
        ATool.push_back(APath);
        ASSERT_EQ(RunTool(ATool).ExitCode, 0) << ATool.front() << " " << ATool[1];
    }
    std::string FFolder;
};

} // namespace

// Saved over by its owner or by root, a file keeps its owner and group, its
// ACL, its extended attributes (user and trusted) and its permissions. The
// expected facts are the old file's, as getfacl, getfattr and stat show them
// before the save; the owner line is checked against the case as well.
TEST_F(PlatformReplacedFile, AReplacedFileKeepsItsOwnerGroupAclAndAttributes)
{
    struct TCase {
        const char* What;
        uid_t Owner;
        gid_t Group;
        mode_t Mode;
        std::vector<std::vector<std::string>> Tools;
        const char* OwnerLine; // stat -c '%u:%g %a' of the old file
        bool NobodyReads;
    };
    const TCase cases[] = {
        {"a private file with an ACL entry and an attribute, saved by its owner",
         0,
         0,
         0600,
         {{kSetfacl, "-m", "u:65534:r"}, {kSetfattr, "-n", "user.x", "-v", "1"}},
         "0:0 640\n",
         true},
        {"a user's private file, saved by root", kNobody, kNoGroup, 0600, {}, "65534:65534 600\n", true},
        {"a user's file with a group entry and attributes in two namespaces, saved by root",
         kNobody,
         0,
         0640,
         {{kSetfacl, "-m", "g:2:rw"}, {kSetfattr, "-n", "user.y", "-v", "two"},
          {kSetfattr, "-n", "trusted.z", "-v", "3"}},
         "65534:0 660\n",
         true},
        {"a file the group may not read whose ACL lets one user read it",
         0,
         kNoGroup,
         0600,
         {{kSetfacl, "-m", "u:1:r,g::-"}},
         "0:65534 640\n",
         false},
    };
    for (const auto& [saverName, save] : kTextSavers) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(saverName) + ": " + c.What);
            const std::string path = FFolder + "list.txt";
            WriteOld(path, "old text");
            ASSERT_EQ(::chown(path.c_str(), c.Owner, c.Group), 0);
            ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);
            for (const auto& tool : c.Tools)
                Apply(tool, path);
            const TFileFacts before = FactsOf(path);
            ASSERT_EQ(before.Owner, c.OwnerLine);
            ASSERT_EQ(MayOpen(kNobody, kNoGroup, path, O_RDONLY), c.NobodyReads);
            // Someone of the file's group only: the group bits of a file with
            // an ACL are its mask, not what the group may do.
            const bool groupReads = MayOpen(3, c.Group, path, O_RDONLY);

            const TPlatformFileResult result = save(path, "new text");
            ASSERT_EQ(result.Status, pfsOk) << std::strerror(result.ErrorCode);
            EXPECT_EQ(TextOf(path), "new text");
            const TFileFacts after = FactsOf(path);
            EXPECT_EQ(after.Acl, before.Acl);
            EXPECT_EQ(after.Attributes, before.Attributes);
            EXPECT_EQ(after.Owner, before.Owner);
            EXPECT_EQ(MayOpen(kNobody, kNoGroup, path, O_RDONLY), c.NobodyReads);
            EXPECT_EQ(MayOpen(3, c.Group, path, O_RDONLY), groupReads);
            EXPECT_EQ(WorkFilesOf(FFolder).size(), 0u);
            std::filesystem::remove(path);
        }
    }
}

// A saver that may not set the owner (another user's file in a folder the
// saver may write) makes the new file its own, with its own group (nobody
// belongs to root's group). Whoever else could not read or write the old
// file cannot now either: the named entries of the ACL stay, and the new
// owning group gets no more than the old group, the others and every named
// group were all granted. The saver carries the attributes it may read: a
// file it may not read keeps its user attributes to itself.
TEST_F(PlatformReplacedFile, ASaverWhoMayNotSetTheOwnerGrantsNoOneMore)
{
    struct TCase {
        const char* What;
        mode_t Mode; // root's file
        std::vector<std::vector<std::string>> Tools;
        const char* OwnerLine;             // stat -c '%u:%g %a' afterwards
        std::vector<std::string> AclLines; // in getfacl's answer afterwards
        // getfattr's lines afterwards but the first: what getfattr -d -m - -e hex
        // shows of a file given the expected ACL by setfacl --set (here
        // u::rw,u:1:r,g::r,g:2:r,m::rw,o::r, u::rw,u:1:r,g::-,m::rw,o::- and
        // u::rw,u:1:rw,g::-,m::rw,o::-).
        const char* Attributes;
    };
    const TCase cases[] = {
        {"mode bits only: the group may write, others read", 0664, {}, "65534:65534 644\n", {"group::r--\n"}, ""},
        {"an ACL with named entries and an attribute",
         0664,
         {{kSetfacl, "-m", "u:1:r,g:2:r"}, {kSetfattr, "-n", "user.x", "-v", "1"}},
         "65534:65534 664\n",
         {"user:1:r--\n", "group::r--\n", "group:2:r--\n", "mask::rw-\n", "other::r--\n"},
         "system.posix_acl_access=0x0200000001000600ffffffff020004000100000004000400ffffffff08000400020000001000"
         "0600ffffffff20000400ffffffff\nuser.x=0x31\n\n"},
        {"a file the saver may not read, with an ACL and an attribute",
         0660,
         {{kSetfacl, "-m", "u:1:r"}, {kSetfattr, "-n", "user.x", "-v", "1"}},
         "65534:65534 660\n",
         {"user:1:r--\n", "group::---\n", "mask::rw-\n", "other::---\n"},
         "system.posix_acl_access=0x0200000001000600ffffffff0200040001000000040000"
         "00ffffffff10000600ffffffff20000000ffffffff\n\n"},
        // The old group's members are among the others of the new file.
        {"mode bits only: the group may not read what others may", 0604, {}, "65534:65534 600\n", {}, ""},
        {"an ACL that shuts out the owning group but not the others",
         0664,
         {{kSetfacl, "-m", "u:1:rw,g::-"}},
         "65534:65534 660\n",
         {"user:1:rw-\n", "group::---\n", "mask::rw-\n", "other::---\n"},
         "system.posix_acl_access=0x0200000001000600ffffffff020006000100000004000000ffffffff10000600ffffffff2000"
         "0000ffffffff\n\n"},
    };
    // uid, gid: a named user, a named group, the old owning group (root's),
    // the saver's group, and someone else.
    const std::pair<uid_t, gid_t> people[] = {{1, 1}, {2, 2}, {3, 0}, {4, kNoGroup}, {5, 5}};
    const std::string shared = FFolder + "shared/";
    for (const auto& [saverName, save] : kTextSavers) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(saverName) + ": " + c.What);
            std::filesystem::create_directory(shared);
            ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
            const std::string path = shared + "list.txt";
            WriteOld(path, "old text");
            ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);
            for (const auto& tool : c.Tools)
                Apply(tool, path);
            const std::vector<std::pair<bool, bool>> before = AccessOf(people, path);

            ASSERT_TRUE(AsUser(kNobody, kNoGroup, [&] { return save(path, "new text").Status == pfsOk; }));
            EXPECT_EQ(TextOf(path), "new text");
            const TFileFacts after = FactsOf(path);
            EXPECT_EQ(after.Owner, c.OwnerLine);
            for (const std::string& line : c.AclLines)
                EXPECT_NE(after.Acl.find(line), std::string::npos) << line << after.Acl;
            const std::size_t firstLine = after.Attributes.find('\n');
            EXPECT_EQ(after.Attributes.substr(firstLine == std::string::npos ? 0 : firstLine + 1), c.Attributes);
            ExpectNoOneGained(people, before, path);
            EXPECT_EQ(WorkFilesOf(shared).size(), 0u);
            std::filesystem::remove_all(shared);
        }
    }
}

// A folder whose default ACL grants a user access hands that entry to every
// file made in it. A file there without an ACL, which that user may not read,
// stays so: neither the temporary file while it is written nor the saved
// file lets the user in.
TEST_F(PlatformReplacedFile, AFoldersDefaultAclGrantsNothingTheOldFileDidNot)
{
    const std::string folder = FFolder + "inherits/";
    std::filesystem::create_directory(folder);
    Apply({kSetfacl, "-d", "-m", "u:65534:rw"}, folder);
    const std::string path = folder + "list.txt";
    WriteOld(path, "old text");
    Apply({kSetfacl, "-b"}, path);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const TFileFacts before = FactsOf(path);
    ASSERT_FALSE(MayOpen(kNobody, kNoGroup, path, O_RDONLY));

    TPlatformReplacingFile file;
    ASSERT_EQ(file.Open(path, false).Status, pfsOk);
    ASSERT_EQ(file.Write("new text").Status, pfsOk);
    EXPECT_FALSE(MayOpen(kNobody, kNoGroup, file.TemporaryPath(), O_RDONLY));
    ASSERT_EQ(file.Commit().Status, pfsOk);
    EXPECT_EQ(TextOf(path), "new text");
    EXPECT_FALSE(MayOpen(kNobody, kNoGroup, path, O_RDONLY));
    EXPECT_EQ(FactsOf(path), before);
}

// A file capability and the integrity attributes (a hash or signature of
// the old bytes) belong to the old contents: the new file keeps the user's
// attributes but none of those. The values are what setcap and setfattr
// write; getfattr shows them on the old file.
TEST_F(PlatformReplacedFile, AttributesOfTheOldContentsStayBehind)
{
    for (const auto& [saverName, save] : kTextSavers) {
        SCOPED_TRACE(saverName);
        const std::string path = FFolder + "tool";
        WriteOld(path, "old bytes");
        Apply({kSetfattr, "-n", "user.kept", "-v", "1"}, path);
        Apply({kSetfattr, "-n", "security.ima", "-v", "0x0401"}, path);
        Apply({kSetfattr, "-n", "security.evm", "-v", "0x0302"}, path);
        Apply({kSetfattr, "-n", "security.capability", "-v", "0x0100000200200000000000000000000000000000"}, path);
        const std::string before = FactsOf(path).Attributes;
        ASSERT_NE(before.find("security.ima=0x0401"), std::string::npos) << before;

        ASSERT_EQ(save(path, "new bytes").Status, pfsOk);
        EXPECT_EQ(TextOf(path), "new bytes");
        const std::string after = FactsOf(path).Attributes;
        EXPECT_NE(after.find("user.kept=0x31"), std::string::npos) << after;
        for (const char* gone : {"security.ima", "security.evm", "security.capability"})
            EXPECT_EQ(after.find(gone), std::string::npos) << gone << " in " << after;
        std::filesystem::remove(path);
    }
}

// A file of several names is rewritten in place, so it keeps its owner and
// ACL without copying them, for a saver that may write it.
TEST_F(PlatformReplacedFile, AFileOfSeveralNamesKeepsItsOwnerAndAcl)
{
    for (const auto& [saverName, save] : kTextSavers) {
        SCOPED_TRACE(saverName);
        const std::string path = FFolder + "list.txt";
        WriteOld(path, "old text");
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        Apply({kSetfacl, "-m", "u:1:r"}, path);
        Apply({kSetfattr, "-n", "user.x", "-v", "1"}, path);
        ASSERT_EQ(::link(path.c_str(), (FFolder + "other name.txt").c_str()), 0);
        const TFileFacts before = FactsOf(path);

        ASSERT_EQ(save(path, "new text").Status, pfsOk);
        EXPECT_EQ(FactsOf(path), before);
        EXPECT_EQ(TextOf(FFolder + "other name.txt"), "new text");
        EXPECT_EQ(WorkFilesOf(FFolder).size(), 0u);
        std::filesystem::remove(path);
        std::filesystem::remove(FFolder + "other name.txt");
    }
}

// An ACL the saver cannot put on the new file: one it reads in a sandbox
// (a user namespace) that maps none of the users it names, or one it cannot
// reach at all (a file it may not read, with no /proc to read the ACL
// through). The save works, and no one gains access: without the ACL a user
// it shut out would get the others' rights, so the new file is its owner's
// alone.
TEST_F(PlatformReplacedFile, AnAclTheSaverCannotCarryGrantsNoOneMore)
{
    struct TCase {
        const char* What;
        uid_t Saver;
        gid_t SaverGroup;
        std::function<bool()> Enter; // in the saver's process, as root
        const char* Acl;
    };
    const TCase cases[] = {
        {"read in a user namespace that maps root alone", 0, 0, EnterUserNamespaceOfRootAlone,
         "u:5:-,u:1:r,g:2:rw"},
        {"not reachable: a file the saver may not read, without /proc", kNobody, kNoGroup, EnterMountsWithoutProc,
         "u:65534:-,u:5:-,u:1:r,g:2:rw"},
    };
    // uid, gid: a named user, a named group, a user the ACL shuts out, someone else.
    const std::pair<uid_t, gid_t> people[] = {{1, 1}, {2, 2}, {5, 5}, {6, 6}};
    const std::string shared = FFolder + "shared/";
    std::string unmade; // the cases whose sandbox could not be made here
    for (const auto& [saverName, save] : kTextSavers) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(saverName) + ": " + c.What);
            std::filesystem::create_directory(shared);
            ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
            const std::string path = shared + "list.txt";
            WriteOld(path, "old text");
            ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
            Apply({kSetfacl, "-m", c.Acl}, path);
            const std::vector<std::pair<bool, bool>> before = AccessOf(people, path);
            ASSERT_FALSE(before[2].first);

            const pid_t pid = ::fork();
            if (pid == 0) {
                if (!c.Enter())
                    ::_exit(2);
                // Root inside the user namespace may not set its groups, nor need to.
                const bool ok = (c.Saver == 0 || (::setgroups(0, nullptr) == 0 && ::setgid(c.SaverGroup) == 0 &&
                                                  ::setuid(c.Saver) == 0)) &&
                                save(path, "new text").Status == pfsOk;
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 2) {
                if (unmade.find(c.What) == std::string::npos)
                    unmade += std::string(unmade.empty() ? "" : "; ") + c.What;
                std::filesystem::remove_all(shared);
                continue;
            }
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed";
            EXPECT_EQ(TextOf(path), "new text");
            ExpectNoOneGained(people, before, path);
            EXPECT_EQ(WorkFilesOf(shared).size(), 0u);
            std::filesystem::remove_all(shared);
        }
    }
    if (!unmade.empty())
        GTEST_SKIP() << "cannot make the sandbox: " << unmade;
}
