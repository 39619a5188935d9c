/*
 * Returns the running executable's folder with a trailing slash, unless a non-empty override was
 * set; the override lives in one function-local static string.
 */
#include "foundation/KelProgramFolder.h"

#include "platform/PlatformProcess.h"

namespace {
std::string& Override()
{
    static std::string folder;
    return folder;
}
} // namespace

std::string GetProgramFolder()
{
    std::string folder = Override();
    if (folder.empty()) {
        const std::string exe = PlatformExecutablePath();
        const auto slash = exe.rfind('/');
        // No slash in the path gives "./".
        folder = slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
    }
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

void SetProgramFolderOverride(const std::string& AFolder)
{
    Override() = AFolder;
}
