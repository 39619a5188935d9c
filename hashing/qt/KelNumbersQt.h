// ShortenPathToWidth measured with a Qt font. GUI thread only (font metrics).
#pragma once

#include "hashing/KelNumbers.h"

#include <QFontMetrics>

// APath shortened until its width in AMetrics' font is at most AMaxWidth
// pixels; see ShortenPathToWidth in KelNumbers.h.
std::string ShortenPathToWidth(std::string_view APath, const QFontMetrics& AMetrics, std::int32_t AMaxWidth);
