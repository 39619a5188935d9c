#include "platform/PlatformLinks.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/xattr.h>

bool PlatformIsSymlink(const std::string& APath)
{
    struct stat st {};
    return ::lstat(APath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string PlatformSymlinkTarget(const std::string& APath)
{
    if (!PlatformIsSymlink(APath))
        return {};
    char* resolved = ::realpath(APath.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string target(resolved);
    std::free(resolved);
    return target;
}

bool PlatformGetUserAttribute(const std::string& APath, const std::string& AName, std::string& AValue,
                              std::size_t AMaxSize)
{
    std::string buffer(AMaxSize, '\0');
    const ssize_t got = ::getxattr(APath.c_str(), AName.c_str(), buffer.data(), buffer.size());
    if (got < 0)
        return false;
    buffer.resize(std::size_t(got));
    AValue = std::move(buffer);
    return true;
}
