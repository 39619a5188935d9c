// The five output pages of the settings dialog as custom tabs of the
// settings object, read back by page control ID; and the split arithmetic
// of the window. GUI thread.
#pragma once

#include "mainwindow/MainWindowExportOptions.h"

#include <array>
#include <string>

class TVornProgObj;

// The output pages as custom tabs of the program object's settings object,
// which loads, saves and resets them. Indexes: the settings object's index of
// every control the window reads, by its ID (-1 when missing).
using TMainPageIndexes = std::array<std::int32_t, mpcCount>;
TMainPageIndexes BuildMainPages(TVornProgObj& AProg, const std::string& AMonospaceFontName,
                                std::int32_t AMonospaceFontSize);

// The page values as the settings object holds them. A code-page control
// answers its code page's short name.
class TMainProgPageValues : public TMainPageValues {
public:
    TMainProgPageValues(TVornProgObj& AProg, const TMainPageIndexes& AIndexes) : FProg(AProg), FIndexes(AIndexes) {}

    std::string GetCustomValueText(TMainPageControlID AID, const std::string& ADefault) const override;
    bool GetCustomValueBool(TMainPageControlID AID, bool ADefault) const override;
    std::int32_t GetCustomValueInt(TMainPageControlID AID, std::int32_t ADefault) const override;
    TColor GetCustomValueColor(TMainPageControlID AID, TColor ADefault) const override;

private:
    std::int32_t Index(TMainPageControlID AID) const;

    TVornProgObj& FProg;
    const TMainPageIndexes& FIndexes;
};

// The page control of a settings-object index; mpcNone for any other.
TMainPageControlID MainPageControlOfIndex(const TMainPageIndexes& AIndexes, std::int32_t AIndex);

// The left and right split and the list and preview split, as whole pixels.
// The saved left width is raised to APanelMin, then lowered to ATotal -
// AOtherMin - 40 (the upper bound wins).
std::int32_t ClampSplitPosition(std::int32_t AValue, std::int32_t ATotal, std::int32_t APanelMin,
                                std::int32_t AOtherMin);
// Where a window of ALength starts when centred in a screen area (one axis);
// a window longer than the area starts at the area's start.
std::int32_t CenteredWindowStart(std::int32_t AAreaStart, std::int32_t AAreaLength, std::int32_t ALength);
// The ratio of a split kept as position / total x 10000, truncated (0 when
// the total is 0).
std::int32_t SplitRatioTag(std::int32_t APosition, std::int32_t ATotal);
// The position of a kept ratio: total x tag / 10000, clamped as above.
std::int32_t SplitPositionFromTag(std::int32_t ATag, std::int32_t ATotal, std::int32_t APanelMin,
                                  std::int32_t AOtherMin);
