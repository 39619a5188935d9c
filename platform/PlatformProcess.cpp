#include "platform/PlatformProcess.h"

#include <climits>
#include <unistd.h>
#include <vector>

std::string PlatformExecutablePath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return std::string();
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}
