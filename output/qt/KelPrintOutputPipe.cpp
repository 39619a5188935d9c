#include "output/qt/KelPrintOutputPipe.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

TPrintOutputPipe::TPrintOutputPipe(TPlatformReplacingFile& AFile) : FFile(AFile) {}

TPrintOutputPipe::~TPrintOutputPipe()
{
    Finish();
}

bool TPrintOutputPipe::Start()
{
    int handles[2];
    if (::pipe2(handles, O_CLOEXEC) != 0)
        return false;
    // Fewer turns between the engine and the copy; the default size works too.
    (void)::fcntl(handles[1], F_SETPIPE_SZ, 1 << 20);
    try {
        FThread = std::thread([this, readHandle = handles[0]] { Copy(readHandle); });
    } catch (...) {
        ::close(handles[0]);
        ::close(handles[1]);
        errno = EAGAIN;
        return false;
    }
    // Our write side stays open until Finish: the name cannot come to mean
    // another file meanwhile, and the copy ends only when we close it.
    FWriteHandle = handles[1];
    FPath = "/proc/self/fd/" + std::to_string(FWriteHandle);
    return true;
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
        FPath.clear();
    }
    if (FThread.joinable())
        FThread.join();
    return FResult;
}
