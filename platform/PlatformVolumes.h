// Which file system holds a path, and its label: the mount table
// (/proc/self/mountinfo) and the udev links in /dev/disk/by-label.
// Stateless; any thread (reads the tables on every call).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TPlatformMount {
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::string Root;       // the mounted folder of the file system
    std::string MountPoint; // where it is mounted
    std::string FsType;
    std::string Source;     // device or other source ("/dev/sda1", "tmpfs")
};

// Parses mountinfo text; octal escapes (\040 for a blank) are decoded.
std::vector<TPlatformMount> PlatformParseMountInfo(std::string_view AText);

// The mount that holds ARealPath (a path without links): among the mounts
// whose mount point contains the path, the longest one with the device
// number ADevice, else the longest one. Null when none matches.
const TPlatformMount* PlatformFindMount(const std::vector<TPlatformMount>& AMounts, std::uint64_t ADevice,
                                        std::string_view ARealPath);

// The label whose link in AByLabelFolder points at the device ASource;
// udev's \xHH escapes are decoded. "" when there is none.
std::string PlatformLabelOfDevice(const std::string& ASource, const std::string& AByLabelFolder);

// The label of the file system that holds APath, else the name of its mount
// point ("" for the root). "" when the path does not exist.
std::string PlatformVolumeLabel(const std::string& APath);
