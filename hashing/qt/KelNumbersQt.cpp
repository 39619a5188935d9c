/*
 * Adapts the generic ShortenPathToWidth to Qt: each candidate text is decoded from UTF-8 and
 * measured by its horizontal advance in AMetrics' font.
 */
#include "hashing/qt/KelNumbersQt.h"

#include <QString>

std::string ShortenPathToWidth(std::string_view APath, const QFontMetrics& AMetrics, std::int32_t AMaxWidth)
{
    const TTextWidthFunc measure = [&AMetrics](std::string_view AText) {
        return static_cast<std::int32_t>(
            AMetrics.horizontalAdvance(QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()))));
    };
    return ShortenPathToWidth(APath, measure, AMaxWidth);
}
