/*
 * Maps a list-view column type to the dialog input kind used for it; any unknown type gives -1.
 */
#include "settings/SettingsContainerListView.h"

std::int32_t ListViewDialogKind(std::int32_t AColumnType)
{
    switch (AColumnType) {
    case 0:
        return 1;
    case 1:
        return 0;
    case 2:
        return 2;
    default:
        return -1;
    }
}
