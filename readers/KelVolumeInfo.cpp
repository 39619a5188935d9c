#include "readers/KelVolumeInfo.h"

#include "foundation/KelFileAndDirFuncs.h"

TVolumeInfo::TVolumeInfo(std::string_view APath)
{
    if (!APath.empty())
        Load(APath);
}

void TVolumeInfo::Load(std::string_view APath)
{
    if (APath.empty())
        return;
    Clear();
    try {
        FVolumeName = GetDriveVolumeLabel(APath);
    } catch (...) {
        // A volume that cannot be asked has no label.
        FVolumeName.clear();
    }
}
