/*
 * Defines the process-wide settings object and the defaults that tests start from.
 */
#include "foundation/KelFormatSettings.h"

TFormatSettings FormatSettings;

TFormatSettings DefaultFormatSettings()
{
    return TFormatSettings{};
}
