// Saves over a file of several names on a nearly full file system, made in an
// image file by mkfs and mounted on a loop device: ext4 without extents,
// where fallocate cannot promise room (as on ext2, ext3 and many network file
// systems), the same seen through a FUSE layer that tells no holes either (as
// NFS before 4.2 and CIFS), and Btrfs, where overwriting old bytes takes room
// too. The writer must take or check the room itself before the old text
// changes. These need root and loop devices (the layer FUSE and Debian's
// python3-fusepy); they skip with the reason otherwise. CI runs them as root.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/PlatformSafeFile.h"
#include "tests/platform/TextSaversForTests.h"
#include "tests/platform/ToolRunForTests.h"

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// The first of APlaces that can be run, or "".
std::string ToolAt(std::initializer_list<const char*> APlaces)
{
    for (const char* place : APlaces)
        if (::access(place, X_OK) == 0)
            return place;
    return {};
}

// ASize bytes that differ from those of any other ASeed.
std::string PatternOf(std::uint64_t ASize, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    std::string bytes(static_cast<std::size_t>(ASize), '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// The file's bytes, read without the writer's reader.
std::string BytesOf(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TFileSystem {
    const char* Type; // for mount(2)
    std::initializer_list<const char*> Mkfs;
    const char* Package;
    std::vector<std::string> Options; // the image is added last
    std::uint64_t ImageSize;
};

// Made as a user makes it: `truncate -s 24M img; mkfs.ext4 -q -F -O
// ^extent,^flex_bg,^64bit -b 1024 img`. Its blocks kept for root (5 %) give
// the tests, which run as root, about 1.2 MiB more than the room they leave.
const TFileSystem kExtFourWithoutExtents{"ext4",
                                         {"/usr/sbin/mkfs.ext4", "/sbin/mkfs.ext4"},
                                         "e2fsprogs",
                                         {"-q", "-F", "-O", "^extent,^flex_bg,^64bit", "-b", "1024"},
                                         24 * kMiB};

constexpr long kFuseMagic = 0x65735546;

// A save over a file of two names that finds too little room.
struct TFullDiskCase {
    const char* What;
    std::uint64_t OldSize;
    // Bytes of data at the start and at the end of the old file; the rest is
    // a hole. The whole file when 0.
    std::uint64_t OldData;
    std::uint64_t Room; // left before the save
    std::uint64_t NewSize;
    std::uint64_t FittingSize; // a save that fits
};

class PlatformFullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: a file system is made and mounted on a loop device";
        FLosetup = ToolAt({"/usr/sbin/losetup", "/sbin/losetup"});
        if (FLosetup.empty())
            GTEST_SKIP() << "losetup is not installed (Debian package mount)";
        std::string pattern = (std::filesystem::temp_directory_path() / "dorvane-full-disk-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern + "/";
        FMount = FFolder + "mnt/";
        std::filesystem::create_directory(FMount);
    }
    void TearDown() override
    {
        ResetPlatformWriteCallsForTest();
        if (FLayerProcess > 0) {
            // Unmounted first: it holds files of the mount below open.
            ::umount2(FLayer.c_str(), MNT_DETACH);
            ::kill(FLayerProcess, SIGTERM);
            ::waitpid(FLayerProcess, nullptr, 0);
        }
        if (FMounted && ::umount2(FMount.c_str(), 0) != 0)
            ::umount2(FMount.c_str(), MNT_DETACH);
        if (!FDevice.empty())
            RunTool({FLosetup, "-d", FDevice});
        std::error_code ec;
        if (!FFolder.empty())
            std::filesystem::remove_all(FFolder, ec);
    }
    // Makes AFileSystem in an image and mounts it at FMount; "" when it is
    // mounted, else why not.
    std::string Mount(const TFileSystem& AFileSystem)
    {
        const std::string mkfs = ToolAt(AFileSystem.Mkfs);
        if (mkfs.empty())
            return std::string(*AFileSystem.Mkfs.begin()) + " is not installed (Debian package " +
                   AFileSystem.Package + ")";
        const std::string image = FFolder + "image";
        std::ofstream(image).close();
        std::filesystem::resize_file(image, AFileSystem.ImageSize);
        std::vector<std::string> make{mkfs};
        make.insert(make.end(), AFileSystem.Options.begin(), AFileSystem.Options.end());
        make.push_back(image);
        if (const TToolRun made = RunTool(make, true); made.ExitCode != 0)
            return mkfs + " failed: " + made.Output;
        const TToolRun attached = RunTool({FLosetup, "--find", "--show", image}, true);
        if (attached.ExitCode != 0)
            return "no loop device can be set up here: " + attached.Output;
        FDevice = attached.Output.substr(0, attached.Output.find('\n'));
        if (::mount(FDevice.c_str(), FMount.c_str(), AFileSystem.Type, 0, nullptr) != 0)
            return "cannot mount " + FDevice + " as " + AFileSystem.Type + ": " + std::strerror(errno);
        FMounted = true;
        return {};
    }
    // Mounts FMount again at FLayer through the FUSE layer that tells no
    // holes; "" when it is mounted, else why not.
    std::string MountHolelessLayer()
    {
        FLayer = FFolder + "layer/";
        std::filesystem::create_directory(FLayer);
        const std::string script = std::string(DORVANE_TEST_DATA_DIR) + "/holeless_passthrough_fs.py";
        const std::string log = FFolder + "layer.log";
        FLayerProcess = ::fork();
        if (FLayerProcess == 0) {
            if (const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            ::execl("/usr/bin/python3", "python3", script.c_str(), FMount.c_str(), FLayer.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (FLayerProcess < 0)
            return std::string("cannot start the FUSE layer: ") + std::strerror(errno);
        // Up to 20 s for Python to start and mount.
        for (int attempt = 0; attempt < 800; ++attempt) {
            struct statfs st {};
            if (::statfs(FLayer.c_str(), &st) == 0 && st.f_type == kFuseMagic)
                return {};
            if (::waitpid(FLayerProcess, nullptr, WNOHANG) == FLayerProcess) {
                FLayerProcess = -1;
                return "the FUSE layer did not mount (Debian package python3-fusepy, /dev/fuse): " + BytesOf(log);
            }
            ::usleep(25000);
        }
        return "the FUSE layer did not mount in 20 s";
    }
    // The room left for new bytes, once what was written is on the disk.
    std::uint64_t FreeRoom() const
    {
        if (const int handle = ::open(FMount.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); handle >= 0) {
            ::syncfs(handle);
            ::close(handle);
        }
        struct statvfs st {};
        ::statvfs(FMount.c_str(), &st);
        return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    }
    // Fills the file system until about ARoom bytes are left.
    void FillTo(std::uint64_t ARoom) const
    {
        const std::uint64_t room = FreeRoom();
        ASSERT_GT(room, ARoom);
        std::ofstream(FMount + "filler", std::ios::binary) << std::string(room - ARoom, 'f');
        const std::uint64_t left = FreeRoom();
        ASSERT_LE(left, ARoom);
        ASSERT_GT(left, ARoom - kMiB / 2);
    }
    // Every way of saving: the save that finds too little room fails with the
    // system's reason for a full disk, both names still hold every old byte,
    // and no work file is left; a save that fits still works there, under
    // both names. The pieces are large: megabytes in pieces of three bytes
    // take seconds.
    // With AThroughHolelessLayer the files are saved through the FUSE layer.
    void ExpectFailedSavesKeepTheOldText(const TFileSystem& AFileSystem,
                                         std::initializer_list<TFullDiskCase> ACases,
                                         bool AThroughHolelessLayer = false)
    {
        if (const std::string whyNot = Mount(AFileSystem); !whyNot.empty())
            GTEST_SKIP() << whyNot;
        if (AThroughHolelessLayer) {
            if (const std::string whyNot = MountHolelessLayer(); !whyNot.empty())
                GTEST_SKIP() << whyNot;
        }
        ASSERT_EQ(PlatformErrorText(ENOSPC), "No space left on device");
        const std::string path = FMount + "a.txt";
        const std::string other = FMount + "b.txt";
        const std::string saved = (AThroughHolelessLayer ? FLayer : FMount) + "a.txt";
        const std::pair<const char*, TTextSaver> savers[] = {
            {"in one call",
             [](const std::string& APath, const std::string& AText) {
                 return PlatformWriteFileReplacing(APath, AText, false);
             }},
            {"in pieces",
             [](const std::string& APath, const std::string& AText) { return SaveInPieces(APath, AText, 65536); }},
            {"from a work folder", SaveFromWorkFolder},
        };
        unsigned seed = 1;
        for (const auto& [saverName, save] : savers) {
            for (const TFullDiskCase& c : ACases) {
                SCOPED_TRACE(std::string(saverName) + ": " + c.What);
                for (const auto& entry : std::filesystem::directory_iterator(FMount))
                    if (entry.path().filename() != "lost+found")
                        std::filesystem::remove_all(entry.path());
                {
                    std::ofstream old(path, std::ios::binary);
                    if (c.OldData == 0) {
                        old << PatternOf(c.OldSize, seed++);
                    } else {
                        old << PatternOf(c.OldData, seed++);
                        old.seekp(static_cast<std::streamoff>(c.OldSize - c.OldData));
                        old << PatternOf(c.OldData, seed++);
                    }
                }
                ASSERT_EQ(std::filesystem::file_size(path), c.OldSize);
                ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
                const std::string before = BytesOf(path);
                ASSERT_NO_FATAL_FAILURE(FillTo(c.Room));

                const TPlatformFileResult result = save(saved, PatternOf(c.NewSize, seed++));
                EXPECT_EQ(result.Status, pfsIOFailed);
                EXPECT_EQ(result.ErrorCode, ENOSPC) << PlatformErrorText(result.ErrorCode);
                EXPECT_TRUE(BytesOf(path) == before) << "the saved name's old bytes changed";
                EXPECT_TRUE(BytesOf(other) == before) << "the other name's old bytes changed";
                EXPECT_EQ(WorkFilesOf(FMount), std::vector<std::string>());

                const std::string fitting = PatternOf(c.FittingSize, seed++);
                const TPlatformFileResult fits = save(saved, fitting);
                EXPECT_EQ(fits.Status, pfsOk) << PlatformErrorText(fits.ErrorCode);
                EXPECT_TRUE(BytesOf(path) == fitting) << "the saved name lacks the new text";
                EXPECT_TRUE(BytesOf(other) == fitting) << "the other name lacks the new text";
                EXPECT_EQ(WorkFilesOf(FMount), std::vector<std::string>());
            }
        }
    }
    std::string FFolder;
    std::string FMount;
    std::string FDevice;
    std::string FLosetup;
    bool FMounted = false;
    std::string FLayer;
    pid_t FLayerProcess = -1;
};

} // namespace

// fallocate cannot promise room here: a new text longer than the old one
// needs room past the old end, one written over a sparse file room in its
// holes. (Before, the writer began overwriting before the room was known:
// both names held part of the new text.)
TEST_F(PlatformFullDisk, ExtFourWithoutExtents)
{
    ExpectFailedSavesKeepTheOldText(
        kExtFourWithoutExtents,
        {
            {"a 2 MiB file, 8 MiB saved over it with 9 MiB free", 2 * kMiB, 0, 9 * kMiB, 8 * kMiB, 3 * kMiB},
            {"a sparse 6 MiB file with 128 KiB of data, 3 MiB saved over it with 4 MiB free", 6 * kMiB,
             64 * 1024, 4 * kMiB, 3 * kMiB, kMiB},
        });
}

// Btrfs writes overwritten bytes to new places, so a text no longer than the
// old one needs room too, which fallocate does not give. (Before, the
// overwrite stopped half-way.)
TEST_F(PlatformFullDisk, Btrfs)
{
    ExpectFailedSavesKeepTheOldText(
        {"btrfs", {"/usr/sbin/mkfs.btrfs", "/sbin/mkfs.btrfs"}, "btrfs-progs", {"-q", "-f", "--mixed"}, 48 * kMiB},
        {
            {"an 8 MiB file, 6 MiB saved over it with 10 MiB free", 8 * kMiB, 0, 10 * kMiB, 6 * kMiB, 2 * kMiB},
        });
}

// Where the file system tells no holes either, the holes of a sparse old file
// are found by reading it. (Before, such a file was taken to have none: the
// overwrite met the full disk in a hole, and both names held part of the new
// text with the whole new text in a work file beside them.)
TEST_F(PlatformFullDisk, AFileSystemThatTellsNoHoles)
{
    ExpectFailedSavesKeepTheOldText(
        kExtFourWithoutExtents,
        {
            {"a sparse 6 MiB file with 128 KiB of data, 3 MiB saved over it with 4 MiB free", 6 * kMiB,
             64 * 1024, 4 * kMiB, 3 * kMiB, kMiB},
            {"a 2 MiB file, 8 MiB saved over it with 9 MiB free", 2 * kMiB, 0, 9 * kMiB, 8 * kMiB, 3 * kMiB},
        },
        true);
}
