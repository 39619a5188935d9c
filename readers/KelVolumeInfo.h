// TVolumeInfo: the label of the volume that holds a path (the file system's
// label, else its mount point's name).
//
// Plain object; the volume reader thread of the file list creates one per
// entry on its own thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TVolumeInfo {
public:
    explicit TVolumeInfo(std::string_view APath = {});

    void Clear() { FVolumeName.clear(); }
    // An empty path changes nothing; otherwise the label, "" when the path
    // does not exist or its volume cannot be asked. Raises nothing.
    void Load(std::string_view APath);

    const std::string& VolumeName() const { return FVolumeName; }

    std::int32_t Tag = 0;

private:
    std::string FVolumeName;
};
