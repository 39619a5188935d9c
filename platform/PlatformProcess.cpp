/*
 * Reports the running executable's path and how many CPUs this process may run on, from Linux
 * interfaces, with fallbacks when they fail.
 */
#include "platform/PlatformProcess.h"

#include <climits>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

std::string PlatformExecutablePath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink writes no terminating NUL, so the string is built from the returned length n.
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return std::string();
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::size_t PlatformUsableCPUs()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    // Used when the affinity call fails; hardware_concurrency may answer 0, which becomes 1.
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}
