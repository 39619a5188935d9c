#include "output/qt/KelPrintOutputPipe.h"

#include "output/qt/KelPrintQueue.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TPrintOutputPipe::TPrintOutputPipe(TPlatformReplacingFile& AFile) : FFile(AFile) {}

TPrintOutputPipe::~TPrintOutputPipe()
{
    Finish();
}

bool TPrintOutputPipe::Start()
{
    // The folder is the user's alone (mkdtemp makes it 0700): no one else
    // can open the name or put another file in its place.
    std::string folder = PrintQueueFolder() + "/dorvane-pipe-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return false;
    FFolder = folder;
    FPath = folder + "/pages";
    int readHandle = -1;
    int writeHandle = -1;
    // The folder of our own goes with a failure, which is then the
    // temporary folder's (room, FIFOs).
    const auto fail = [&] {
        const int code = errno;
        if (readHandle >= 0)
            ::close(readHandle);
        if (writeHandle >= 0)
            ::close(writeHandle);
        DropName();
        errno = code;
        return false;
    };
    if (::mkfifo(FPath.c_str(), 0600) != 0)
        return fail();
    // Opened for reading without waiting for a writer; our own write side
    // then finds a reader at once.
    readHandle = ::open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (readHandle < 0)
        return fail();
    writeHandle = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writeHandle < 0)
        return fail();
    // The copy waits for the engine's bytes.
    const int flags = ::fcntl(readHandle, F_GETFL);
    if (flags < 0 || ::fcntl(readHandle, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail();
    // Fewer turns between the engine and the copy; the default size works too.
    (void)::fcntl(writeHandle, F_SETPIPE_SZ, 1 << 20);
    try {
        FThread = std::thread([this, readHandle] { Copy(readHandle); });
    } catch (...) {
        errno = EAGAIN;
        return fail();
    }
    // Our write side stays open until Finish: the copy ends only when we
    // close it, whether or not the engine ever opened the name.
    FWriteHandle = writeHandle;
    return true;
}

void TPrintOutputPipe::DropName()
{
    if (!FPath.empty())
        ::unlink(FPath.c_str());
    if (!FFolder.empty())
        ::rmdir(FFolder.c_str());
    FPath.clear();
    FFolder.clear();
}

void TPrintOutputPipe::Copy(int AHandle)
{
    std::vector<char> buffer(1 << 20);
    bool failed = false;
    for (;;) {
        const ssize_t n = ::read(AHandle, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (!failed)
                FResult = {pfsIOFailed, errno};
            break;
        }
        if (n == 0)
            break;
        // After a failure the rest is read and dropped: the engine must not
        // block on a full pipe.
        if (!failed) {
            FResult = FFile.Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            failed = FResult.Status != pfsOk;
        }
    }
    ::close(AHandle);
}

TPlatformFileResult TPrintOutputPipe::Finish()
{
    if (FWriteHandle >= 0) {
        ::close(FWriteHandle);
        FWriteHandle = -1;
    }
    if (FThread.joinable())
        FThread.join();
    DropName();
    return FResult;
}
