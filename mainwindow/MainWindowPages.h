// The values of the five output pages of the settings dialog, kept by page
// control ID with the defaults of the tables and stored in the pages'
// sections. It stands in for the settings object's custom tabs until the
// settings dialog reads and writes them. GUI thread.
#pragma once

#include "foundation/KelDocINI.h"
#include "mainwindow/MainWindowExportOptions.h"

#include <array>
#include <string>

class TMainPageStore : public TMainPageValues {
public:
    // AMonospaceFontName and -Size: the preview fonts' defaults.
    TMainPageStore(const std::string& AMonospaceFontName, std::int32_t AMonospaceFontSize);

    void SetValue(TMainPageControlID AID, const std::string& AValue);
    void Reset();
    void Load(const TDocINI& ADoc);
    void Save(TDocINI& ADoc) const;

    std::string GetCustomValueText(TMainPageControlID AID, const std::string& ADefault) const override;
    bool GetCustomValueBool(TMainPageControlID AID, bool ADefault) const override;
    std::int32_t GetCustomValueInt(TMainPageControlID AID, std::int32_t ADefault) const override;
    TColor GetCustomValueColor(TMainPageControlID AID, TColor ADefault) const override;

private:
    std::string FMonospaceFontName;
    std::int32_t FMonospaceFontSize;
    std::array<std::string, mpcCount> FValues;
};

// The left and right split and the list and preview split, as whole pixels.
// The saved left width is raised to APanelMin, then lowered to ATotal -
// AOtherMin - 40 (the upper bound wins).
std::int32_t ClampSplitPosition(std::int32_t AValue, std::int32_t ATotal, std::int32_t APanelMin,
                                std::int32_t AOtherMin);
// The ratio of a split kept as position / total x 10000, truncated (0 when
// the total is 0).
std::int32_t SplitRatioTag(std::int32_t APosition, std::int32_t ATotal);
// The position of a kept ratio: total x tag / 10000, clamped as above.
std::int32_t SplitPositionFromTag(std::int32_t ATag, std::int32_t ATotal, std::int32_t APanelMin,
                                  std::int32_t AOtherMin);
