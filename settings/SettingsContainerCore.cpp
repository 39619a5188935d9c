#include "settings/SettingsContainerCore.h"

#include "localization/SprResGlobal.h"

TSettingsContainerCore::TSettingsContainerCore() = default;

TSettingsContainerCore::~TSettingsContainerCore() = default;
