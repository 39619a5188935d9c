/*
 * Picks a fixed-pitch font family and finds a point size that reaches a pixel height.
 * GetMonospaceFontName gathers every family Qt's font database reports and hands them to
 * PickMonospaceFontName, which walks the fixed candidate list in order. When no candidate is
 * installed, it asks Qt for the system's fixed-pitch font before falling back to the caller's
 * default. GetFontSizeForHeight wraps FindFontSizeForHeight with a measuring callback built on a
 * single QFont.
 */
#include "controls/KelMonospaceFont.h"

#include "controls/KelTextMeasurer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

const TStrArray& MonospaceFontCandidates()
{
    static const TStrArray candidates = {
        "Consolas",         "Lucida Console",      "Courier New",
        "Menlo",            "Andale Mono",         "Courier 10 Pitch",
        "Courier 10 Pitch BT", "Courier 10 Pitch BT Roman", "Liberation Mono",
        "FreeMono",         "Courier",
    };
    return candidates;
}

std::string PickMonospaceFontName(const TStrArray& AInstalled, std::string_view ADefault)
{
    // Candidate order sets priority: the first listed family that is installed wins, whatever
    // order the installed list is in.
    for (const auto& candidate : MonospaceFontCandidates()) {
        if (std::find(AInstalled.begin(), AInstalled.end(), candidate) != AInstalled.end())
            return candidate;
    }
    return std::string(ADefault);
}

std::string GetMonospaceFontName(std::string_view ADefault)
{
    TStrArray installed;
    for (const QString& family : QFontDatabase::families())
        installed.push_back(FromQ(family));
    const std::string picked = PickMonospaceFontName(installed, ADefault);
    if (picked != ADefault)
        return picked;
    // A stock Linux desktop has none of the candidates; the system's own
    // fixed-pitch font is the sensible stand-in. QFontInfo names the family
    // that is really used, not an alias such as "Monospace".
    const QFontInfo info(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A non-fixed-pitch answer or an empty family name leaves the caller's default in place.
    if (info.fixedPitch() && !info.family().isEmpty())
        return FromQ(info.family());
    return picked;
}

std::int32_t FindFontSizeForHeight(std::int32_t AHeight,
                                   const std::function<std::int32_t(std::int32_t)>& AHeightOfSize)
{
    // Starting at 0 makes size 1 the first one tried. Sizes 1, 2 and 3 with heights 10, 12 and 14
    // against a target of 12 give 2. A target of 0 or less gives 1. The limit itself is returned
    // without being measured.
    std::int32_t size = 0;
    do {
        ++size;
    } while (size < kMaxFontSizeForHeight && AHeightOfSize(size) < AHeight);
    return size;
}

std::int32_t GetFontSizeForHeight(std::string_view AFontName, std::int32_t AHeight)
{
    QFont font(ToQ(AFontName));
    // The lambda reuses one captured QFont and only changes its point size on each call.
    return FindFontSizeForHeight(AHeight, [&font](std::int32_t ASize) {
        font.setPointSize(ASize);
        return static_cast<std::int32_t>(QFontMetrics(font).height());
    });
}
