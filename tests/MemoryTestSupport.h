// Peak memory of one step, measured in a child process: a step that would
// take gigabytes (the fault a test looks for) cannot take the test process
// with it, and the child's peak starts from its own resident size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <malloc.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define DORVANE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DORVANE_TEST_UNDER_ASAN 1
#endif
#endif

namespace memory_test {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when missing.
inline std::int64_t StatusKB(const std::string& AField)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, AField.size() + 1, AField + ":") == 0)
            return std::strtoll(line.c_str() + AField.size() + 1, nullptr, 10);
    return -1;
}

} // namespace memory_test

struct TPeakGrowth {
    // False when the step failed or threw (an allocation beyond the cap
    // included), or the child did not report.
    bool Completed = false;
    // Growth of the peak resident size during the step, in bytes.
    std::int64_t Bytes = 0;
};

// Runs AStep in a forked child whose address space is capped at its size
// plus ACapBytes (not under AddressSanitizer, which maps its own shadow), and
// reports how far the peak resident size grew while it ran. The step gives
// false to report a wrong result.
inline TPeakGrowth MeasurePeakGrowthInChild(const std::function<bool()>& AStep, [[maybe_unused]] std::int64_t ACapBytes)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (child == 0) {
        ::close(fds[0]);
#ifndef DORVANE_TEST_UNDER_ASAN
        const std::int64_t size = memory_test::StatusKB("VmSize");
        if (size > 0) {
            const rlimit cap{static_cast<rlim_t>(size * 1024 + ACapBytes),
                             static_cast<rlim_t>(size * 1024 + ACapBytes)};
            ::setrlimit(RLIMIT_AS, &cap);
        }
#endif
        // Memory the allocator keeps from earlier steps of the parent would
        // hide what this step takes: it goes back to the system first.
        ::malloc_trim(0);
        // The peak is set back to the present size (Linux 4.0 and later);
        // where that fails the present size is the base, which can only
        // make the growth look larger.
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        const std::int64_t before = memory_test::StatusKB("VmRSS");
        bool ok = false;
        try {
            ok = AStep();
        } catch (...) {
            ok = false;
        }
        const std::int64_t after = memory_test::StatusKB("VmHWM");
        const std::int64_t report[2] = {ok ? 1 : 0, (after - before) * 1024};
        const ssize_t written = ::write(fds[1], report, sizeof report);
        ::_exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
    }
    ::close(fds[1]);
    std::int64_t report[2] = {0, 0};
    const ssize_t got = ::read(fds[0], report, sizeof report);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof report) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {report[0] == 1, report[1]};
}
