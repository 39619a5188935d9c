// A print server that never answers, as a stopped remote server behind a
// firewall or one whose name takes long to look up looks to CUPS: a local
// socket of the test's that takes every connection and reads what comes,
// and answers nothing until the test releases it (closed and removed, so
// that CUPS's next connection fails at once). Should the code under test
// wait for it on the test's own thread, nothing could release it: after
// kSafetySeconds it releases itself, marked so, and the test fails instead
// of hanging.
#pragma once

#include "tests/output_qt/LocalServerSocket.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class TSilentPrintServer {
public:
    static constexpr int kSafetySeconds = 20;

    explicit TSilentPrintServer(std::string APath) : FPath(std::move(APath))
    {
        if (!ListenWithWakePipe(FPath, FListener, FWake))
            return;
        FThread = std::thread([this] { Serve(); });
        FStarted = true;
    }
    ~TSilentPrintServer()
    {
        Release();
        if (!FStarted && FListener >= 0)
            ::close(FListener);
        CloseWakePipe(FWake);
    }
    TSilentPrintServer(const TSilentPrintServer&) = delete;
    TSilentPrintServer& operator=(const TSilentPrintServer&) = delete;

    bool Started() const { return FStarted; }
    const std::string& Path() const { return FPath; }
    // A client sent something and now waits for the answer.
    bool Asked() const { return FBytesRead > 0; }
    bool Released() const { return FReleased; }
    bool ReleasedBySafety() const { return FBySafety; }

    void Release()
    {
        WakeAndJoin(FWake, FThread);
    }

private:
    void Serve()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSafetySeconds);
        std::vector<int> clients;
        char buffer[4096];
        for (;;) {
            std::vector<pollfd> waits{{FWake[0], POLLIN, 0}, {FListener, POLLIN, 0}};
            for (const int client : clients)
                waits.push_back({client, POLLIN, 0});
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                FBySafety = true;
                break;
            }
            if (::poll(waits.data(), waits.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
                break;
            if (waits[0].revents)
                break;
            std::vector<int> open;
            for (std::size_t i = 2; i < waits.size(); ++i) {
                if (waits[i].revents) {
                    const ssize_t n = ::read(waits[i].fd, buffer, sizeof buffer);
                    if (n <= 0) {
                        ::close(waits[i].fd);
                        continue;
                    }
                    FBytesRead += n;
                }
                open.push_back(waits[i].fd);
            }
            if (waits[1].revents & POLLIN) {
                const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0)
                    open.push_back(client);
            }
            clients = open;
        }
        ::unlink(FPath.c_str());
        ::close(FListener);
        for (const int client : clients)
            ::close(client);
        FReleased = true;
    }

    std::string FPath;
    int FListener = -1;
    int FWake[2] = {-1, -1};
    bool FStarted = false;
    std::atomic<long long> FBytesRead{0};
    std::atomic<bool> FReleased{false};
    std::atomic<bool> FBySafety{false};
    std::thread FThread;
};
