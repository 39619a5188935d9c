// The small pictures that the code-built dialogs put on their buttons, drawn
// in code. GUI thread only.
#pragma once

#include <QPixmap>

#include <string_view>

// "ICON_OK_SMALL" (a green tick) or "ICON_CANCEL_SMALL" (a red cross), 14 x 14
// pixels; the name is matched without regard to letter case. Any other name
// throws EUsageError.
QPixmap GetControlIcon(std::string_view AName);
