// Paths of any length for the calls of this layer. A system call takes a
// path of at most PATH_MAX bytes; a file deeper in the tree is reached by
// opening its leading folders a piece at a time (each piece short enough
// for one call) and naming the rest relative to the last of them. Symbolic
// links and ".." resolve as they would in one call. One thread per object.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

class TPlatformPathAt {
public:
    // APath relative to the folder ADir (AT_FDCWD: the working folder, or
    // APath is absolute). A path that fits one call opens nothing.
    TPlatformPathAt(int ADir, std::string_view APath);
    ~TPlatformPathAt();
    TPlatformPathAt(const TPlatformPathAt&) = delete;
    TPlatformPathAt& operator=(const TPlatformPathAt&) = delete;

    // False when a folder on the way could not be opened; errno says why.
    bool Valid() const { return FValid; }
    // The folder and the rest to hand to an *at call.
    int Dir() const { return FDir; }
    const char* Rest() const { return FRest.c_str(); }

private:
    int FDir;
    bool FOwned = false;
    bool FValid = true;
    std::string FRest;
};

// stat(2) / lstat(2) for a path of any length; false with errno as they set it.
bool PlatformStatAt(int ADir, std::string_view APath, struct stat& AStat, bool AFollowLinks);
