/*
 * Works out which mounted file system holds a path and names it. PlatformVolumeLabel looks up the
 * path's device number, resolves its links, parses /proc/self/mountinfo with
 * PlatformParseMountInfo, picks the holding mount with PlatformFindMount, then looks for a
 * by-label link that resolves to the same device as the mount's source; without one it falls back
 * to the last component of the mount point. The table is read again on every call, so nothing is
 * kept between calls.
 */
#include "platform/PlatformVolumes.h"

#include "platform/PlatformCharacters.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformLinks.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/sysmacros.h>

namespace {

std::string DecodeOctalEscapes(std::string_view AText)
{
    std::string out;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        // i + 3 < size makes sure all three digits exist; the first digit is limited to 0 to 3 so
        // the value fits a byte: "\040" gives 32, a blank, while "\477" is copied as it stands.
        if (AText[i] == '\\' && i + 3 < AText.size()) {
            const std::string_view d = AText.substr(i + 1, 3);
            if (d[0] >= '0' && d[0] <= '3' && d[1] >= '0' && d[1] <= '7' && d[2] >= '0' &&
                d[2] <= '7') {
                out += static_cast<char>((d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += AText[i];
    }
    return out;
}

std::string DecodeUdevName(std::string_view AText)
{
    std::string out;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        // Same shape as the octal escapes: "\x20" becomes a blank; a negative HexDigit result
        // leaves the backslash and what follows copied unchanged.
        if (AText[i] == '\\' && i + 3 < AText.size() && AText[i + 1] == 'x') {
            const int hi = HexDigit(AText[i + 2]), lo = HexDigit(AText[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += AText[i];
    }
    return out;
}

bool PathIsInside(std::string_view APath, std::string_view AMountPoint)
{
    // The root holds every absolute path; for any other point the match must end at a "/", so
    // "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
    if (AMountPoint == "/")
        return !APath.empty() && APath.front() == '/';
    if (APath.substr(0, AMountPoint.size()) != AMountPoint)
        return false;
    return APath.size() == AMountPoint.size() || APath[AMountPoint.size()] == '/';
}

std::string ReadWholeFile(const char* APath)
{
    std::ifstream in(APath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

std::vector<TPlatformMount> PlatformParseMountInfo(std::string_view AText)
{
    std::vector<TPlatformMount> mounts;
    std::size_t lineStart = 0;
    while (lineStart < AText.size()) {
        std::size_t lineEnd = AText.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = AText.size();
        const std::string_view line = AText.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        std::vector<std::string_view> fields;
        std::size_t p = 0;
        // Runs of blanks separate fields, so no empty fields are produced; blanks inside names
        // arrive as octal escapes and are decoded afterwards.
        while (p < line.size()) {
            while (p < line.size() && line[p] == ' ')
                ++p;
            const std::size_t q = line.find(' ', p);
            const std::size_t end = q == std::string_view::npos ? line.size() : q;
            if (end > p)
                fields.push_back(line.substr(p, end - p));
            p = end;
        }
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        std::size_t dash = 0;
        // The first six fields are fixed, so the "-" that ends the optional fields is looked for
        // from the seventh on; a line without it, or with fewer than seven fields, is skipped.
        for (std::size_t i = 6; i < fields.size(); ++i)
            if (fields[i] == "-") {
                dash = i;
                break;
            }
        if (fields.size() < 7 || dash == 0)
            continue;
        TPlatformMount m;
        const std::string_view dev = fields[2];
        const std::size_t colon = dev.find(':');
        if (colon == std::string_view::npos)
            continue;
        // The field "8:1" gives major 8 and minor 1; a field without a colon skips the line.
        m.Major = static_cast<std::uint32_t>(std::strtoul(std::string(dev.substr(0, colon)).c_str(), nullptr, 10));
        m.Minor = static_cast<std::uint32_t>(std::strtoul(std::string(dev.substr(colon + 1)).c_str(), nullptr, 10));
        m.Root = DecodeOctalEscapes(fields[3]);
        m.MountPoint = DecodeOctalEscapes(fields[4]);
        // FsType and Source stay empty when the line ends right after the separator.
        if (dash + 1 < fields.size())
            m.FsType = DecodeOctalEscapes(fields[dash + 1]);
        if (dash + 2 < fields.size())
            m.Source = DecodeOctalEscapes(fields[dash + 2]);
        mounts.push_back(std::move(m));
    }
    return mounts;
}

const TPlatformMount* PlatformFindMount(const std::vector<TPlatformMount>& AMounts, std::uint64_t ADevice,
                                        std::string_view ARealPath)
{
    const TPlatformMount* byDevice = nullptr;
    const TPlatformMount* byPath = nullptr;
    for (const auto& m : AMounts) {
        if (!PathIsInside(ARealPath, m.MountPoint))
            continue;
        // Later lines of the table mount over earlier ones at the same point.
        if (!byPath || m.MountPoint.size() >= byPath->MountPoint.size())
            byPath = &m;
        // A mount with the path's own device number is preferred to a merely longer mount point,
        // and >= lets a later line win over an earlier one of the same length.
        if (makedev(m.Major, m.Minor) == ADevice &&
            (!byDevice || m.MountPoint.size() >= byDevice->MountPoint.size()))
            byDevice = &m;
    }
    return byDevice ? byDevice : byPath;
}

std::string PlatformLabelOfDevice(const std::string& ASource, const std::string& AByLabelFolder)
{
    // Sources that are not absolute paths, such as "tmpfs", cannot have a by-label link and give
    // "".
    if (ASource.empty() || ASource.front() != '/')
        return std::string();
    const std::string device = PlatformRealPath(ASource);
    if (device.empty())
        return std::string();
    std::vector<TPlatformFolderEntry> entries;
    if (!PlatformListFolder(AByLabelFolder, entries))
        return std::string();
    // Each link is resolved fully and compared with the resolved source, so a source given through
    // another link still matches; the first matching entry wins.
    for (const auto& e : entries)
        if (PlatformRealPath(PlatformJoinPath(AByLabelFolder, e.Name)) == device)
            return DecodeUdevName(e.Name);
    return std::string();
}

std::string PlatformVolumeLabel(const std::string& APath)
{
    TPlatformFileInfo info;
    // info.Device is the device number matched against the mount table below.
    if (!PlatformGetFileInfo(APath, info) || info.Kind == pfkMissing)
        return std::string();
    const std::string real = PlatformRealPath(APath);
    if (real.empty())
        return std::string();
    const auto mounts = PlatformParseMountInfo(ReadWholeFile("/proc/self/mountinfo"));
    const TPlatformMount* mount = PlatformFindMount(mounts, info.Device, real);
    if (!mount)
        return std::string();
    const std::string label = PlatformLabelOfDevice(mount->Source, "/dev/disk/by-label");
    if (!label.empty())
        return label;
    // A mount point "/media/usb" gives "usb"; for "/" rfind finds 0 and the result is "".
    const std::size_t slash = mount->MountPoint.rfind('/');
    return slash == std::string::npos ? mount->MountPoint : mount->MountPoint.substr(slash + 1);
}
