// A chain of nested folders deeper than a full path can name (PATH_MAX),
// made and removed relative to open folders: calls that take a full path,
// std::filesystem's included, fail below the limit.
#pragma once

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace deep_tree {

// Writes AContent to the new file AName in the open folder ADir.
inline bool WriteFileAt(int ADir, const std::string& AName, std::string_view AContent)
{
    const int fd = ::openat(ADir, AName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, AContent.data(), AContent.size()) == static_cast<ssize_t>(AContent.size());
    return ::close(fd) == 0 && ok;
}

// Opens a folder by an absolute path of any length, one name at a time;
// -1 when that fails. The caller closes it.
inline int OpenFolderDeep(std::string_view APath)
{
    int dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t start = 0;
    while (dir >= 0 && start < APath.size()) {
        std::size_t end = APath.find('/', start);
        if (end == std::string_view::npos)
            end = APath.size();
        if (end > start) {
            const std::string name(APath.substr(start, end - start));
            const int next = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(dir);
            dir = next;
        }
        start = end + 1;
    }
    return dir;
}

// Writes AContent to the file APath, an absolute path of any length.
inline bool WriteFileDeep(const std::string& APath, std::string_view AContent)
{
    const std::size_t slash = APath.rfind('/');
    const int dir = OpenFolderDeep(std::string_view(APath).substr(0, slash));
    if (dir < 0)
        return false;
    const bool ok = WriteFileAt(dir, APath.substr(slash + 1), AContent);
    ::close(dir);
    return ok;
}

// Removes ATop below AParent with everything in it, one open folder at a
// time, going back up through "..". Meant for trees without links.
inline bool RemoveTreeAt(const std::string& AParent, const std::string& ATop)
{
    int dir = ::open(AParent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    std::vector<std::string> names{ATop};
    int current = ::openat(dir, ATop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (current < 0) {
        ::close(dir);
        return errno == ENOENT;
    }
    ::close(dir);
    while (!names.empty()) {
        // Files go first; the first subfolder is entered, an empty folder left.
        std::string sub;
        const int listing = ::dup(current);
        DIR* stream = ::fdopendir(listing);
        if (!stream) {
            ::close(listing);
            ::close(current);
            return false;
        }
        ::rewinddir(stream);
        while (const dirent* e = ::readdir(stream)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st {};
            if (::fstatat(current, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
                if (sub.empty())
                    sub = name;
            } else {
                ::unlinkat(current, name.c_str(), 0);
            }
        }
        ::closedir(stream);
        if (!sub.empty()) {
            const int next = ::openat(current, sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(current);
            if (next < 0)
                return false;
            current = next;
            names.push_back(sub);
            continue;
        }
        const int up = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        if (up < 0 || ::unlinkat(up, names.back().c_str(), AT_REMOVEDIR) != 0) {
            if (up >= 0)
                ::close(up);
            return false;
        }
        names.pop_back();
        current = up;
    }
    ::close(current);
    return true;
}

} // namespace deep_tree

// <temp>/chain/AName/AName/... ADepth folders below "chain", with a file
// "file<level>.txt" holding AContent in each level that AFileLevels names
// (level 0 is "chain"). The temporary folder is on tmpfs where there is one
// (/dev/shm): a disk file system takes seconds to remove thousands of
// nested folders. Removed with everything in it by the destructor.
class TDeepTree {
public:
    TDeepTree(int ADepth, const std::string& AName, const std::vector<int>& AFileLevels,
              std::string_view AContent = "deep\n")
    {
        std::string pattern = (::access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm")
                                                                : std::filesystem::temp_directory_path().string()) +
                              "/dorvane-deep-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return;
        FParent = pattern;
        std::string path = Top();
        int dir = ::open(FParent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::mkdirat(dir, kTop, 0755) != 0)
            return;
        std::size_t next = 0;
        for (int level = 0; level <= ADepth && dir >= 0; ++level) {
            const int folder = ::openat(dir, level == 0 ? kTop : AName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(dir);
            dir = folder;
            if (dir < 0)
                return;
            if (level > 0)
                path += "/" + AName;
            if (next < AFileLevels.size() && AFileLevels[next] == level) {
                const std::string name = "file" + std::to_string(level) + ".txt";
                if (!deep_tree::WriteFileAt(dir, name, AContent))
                    return;
                Files.push_back(path + "/" + name);
                ++next;
            }
            if (level < ADepth && ::mkdirat(dir, AName.c_str(), 0755) != 0)
                return;
            Deepest = path;
        }
        if (dir >= 0)
            ::close(dir);
        Made = Files.size() == AFileLevels.size();
    }
    ~TDeepTree()
    {
        if (FParent.empty())
            return;
        deep_tree::RemoveTreeAt(FParent, kTop);
        ::rmdir(FParent.c_str());
    }
    TDeepTree(const TDeepTree&) = delete;
    TDeepTree& operator=(const TDeepTree&) = delete;

    // The temporary folder that holds the chain, and the chain's top.
    const std::string& Parent() const { return FParent; }
    std::string Top() const { return FParent + "/" + kTop; }

    bool Made = false;
    // Full paths of the files, from the top down.
    std::vector<std::string> Files;
    // The deepest folder's full path.
    std::string Deepest;

private:
    static constexpr const char* kTop = "chain";
    std::string FParent;
};
