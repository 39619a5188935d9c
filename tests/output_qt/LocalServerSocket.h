// What the tests' print servers share: a listening local socket at a path
// of the test's and a pipe that wakes the thread serving it.
#pragma once

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// Listens at APath and makes AWake; false when either failed (AListener,
// when made, is then the caller's to close).
inline bool ListenWithWakePipe(const std::string& APath, int& AListener, int (&AWake)[2])
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, APath.c_str(), APath.size() + 1);
    AListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return AListener >= 0 && ::bind(AListener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           ::listen(AListener, 16) == 0 && ::pipe2(AWake, O_CLOEXEC) == 0;
}

// Wakes AThread through AWake and waits for it to end; false when it was
// not running.
inline bool WakeAndJoin(const int (&AWake)[2], std::thread& AThread)
{
    if (!AThread.joinable())
        return false;
    const char wake = 1;
    (void)::write(AWake[1], &wake, 1);
    AThread.join();
    return true;
}

inline void CloseWakePipe(int (&AWake)[2])
{
    for (int& handle : AWake)
        if (handle >= 0) {
            ::close(handle);
            handle = -1;
        }
}
