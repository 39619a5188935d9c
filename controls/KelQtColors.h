// Colours at the Qt boundary: TColor keeps red in its lowest byte.
#pragma once

#include "foundation/KelColors.h"

#include <QColor>

inline QColor ToQColor(TColor AColor)
{
    return QColor(static_cast<int>(AColor & 0xFF), static_cast<int>((AColor >> 8) & 0xFF),
                  static_cast<int>((AColor >> 16) & 0xFF));
}
inline TColor FromQColor(const QColor& AColor)
{
    return static_cast<TColor>(AColor.red()) | static_cast<TColor>(AColor.green()) << 8 |
           static_cast<TColor>(AColor.blue()) << 16;
}
