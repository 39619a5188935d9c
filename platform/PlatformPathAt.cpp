#include "platform/PlatformPathAt.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The longest path one call takes, without its terminating NUL.
constexpr std::size_t kMaxCallPath = PATH_MAX - 1;

} // namespace

TPlatformPathAt::TPlatformPathAt(int ADir, std::string_view APath) : FDir(ADir)
{
    while (APath.size() > kMaxCallPath) {
        // The longest leading piece that ends before a "/" and fits one call.
        const std::size_t slash = APath.rfind('/', kMaxCallPath);
        if (slash == std::string_view::npos) {
            // No name is that long; the call would refuse it too.
            FValid = false;
            errno = ENAMETOOLONG;
            return;
        }
        const std::string piece(slash == 0 ? std::string_view("/") : APath.substr(0, slash));
        const int next = ::openat(FDir, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) {
            FValid = false;
            return;
        }
        if (FOwned)
            ::close(FDir);
        FDir = next;
        FOwned = true;
        APath.remove_prefix(slash + 1);
        while (!APath.empty() && APath.front() == '/')
            APath.remove_prefix(1);
    }
    // A long path that ended in "/" right at a piece's end named that folder.
    FRest = APath.empty() && FOwned ? std::string(".") : std::string(APath);
}

TPlatformPathAt::~TPlatformPathAt()
{
    if (FOwned) {
        const int saved = errno;
        ::close(FDir);
        errno = saved;
    }
}

bool PlatformStatAt(int ADir, std::string_view APath, struct stat& AStat, bool AFollowLinks)
{
    const TPlatformPathAt at(ADir, APath);
    return at.Valid() && ::fstatat(at.Dir(), at.Rest(), &AStat, AFollowLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}
