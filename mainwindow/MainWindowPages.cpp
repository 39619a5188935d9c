#include "mainwindow/MainWindowPages.h"

#include "settings/SettingsContainerCore.h"

#include <algorithm>

TMainPageStore::TMainPageStore(const std::string& AMonospaceFontName, std::int32_t AMonospaceFontSize)
    : FMonospaceFontName(AMonospaceFontName), FMonospaceFontSize(AMonospaceFontSize)
{
    Reset();
}

void TMainPageStore::SetValue(TMainPageControlID AID, const std::string& AValue)
{
    if (AID >= 0 && AID < mpcCount)
        FValues[static_cast<std::size_t>(AID)] = AValue;
}

void TMainPageStore::Reset()
{
    for (const TMainPageDef& page : MainPages())
        for (const TMainPageControlDef& control : page.Controls)
            if (control.ID != mpcNone)
                SetValue(control.ID, ResolveMainDefault(control.Default, FMonospaceFontName, FMonospaceFontSize));
}

void TMainPageStore::Load(const TDocINI& ADoc)
{
    for (const TMainPageDef& page : MainPages())
        for (const TMainPageControlDef& control : page.Controls)
            if (control.ID != mpcNone)
                SetValue(control.ID, ADoc.ReadString(page.Section, control.Key,
                                                     FValues[static_cast<std::size_t>(control.ID)]));
}

void TMainPageStore::Save(TDocINI& ADoc) const
{
    for (const TMainPageDef& page : MainPages())
        for (const TMainPageControlDef& control : page.Controls)
            if (control.ID != mpcNone)
                ADoc.WriteString(page.Section, control.Key, FValues[static_cast<std::size_t>(control.ID)]);
}

std::string TMainPageStore::GetCustomValueText(TMainPageControlID AID, const std::string& ADefault) const
{
    if (AID < 0 || AID >= mpcCount)
        return ADefault;
    return FValues[static_cast<std::size_t>(AID)];
}

bool TMainPageStore::GetCustomValueBool(TMainPageControlID AID, bool ADefault) const
{
    const std::string text = GetCustomValueText(AID, "");
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    return ADefault;
}

std::int32_t TMainPageStore::GetCustomValueInt(TMainPageControlID AID, std::int32_t ADefault) const
{
    return SettingsWholeNumber(GetCustomValueText(AID, "")).value_or(ADefault);
}

TColor TMainPageStore::GetCustomValueColor(TMainPageControlID AID, TColor ADefault) const
{
    return HexToColorDef(GetCustomValueText(AID, ""), ADefault);
}

std::int32_t ClampSplitPosition(std::int32_t AValue, std::int32_t ATotal, std::int32_t APanelMin,
                                std::int32_t AOtherMin)
{
    const std::int64_t raised = std::max<std::int64_t>(AValue, APanelMin);
    return static_cast<std::int32_t>(std::min<std::int64_t>(raised, std::int64_t{ATotal} - AOtherMin - 40));
}

std::int32_t SplitRatioTag(std::int32_t APosition, std::int32_t ATotal)
{
    if (ATotal <= 0)
        return 0;
    return static_cast<std::int32_t>(static_cast<double>(APosition) / ATotal * 10000.0);
}

std::int32_t SplitPositionFromTag(std::int32_t ATag, std::int32_t ATotal, std::int32_t APanelMin,
                                  std::int32_t AOtherMin)
{
    const std::int64_t position = std::int64_t{ATotal} * ATag / 10000;
    return ClampSplitPosition(static_cast<std::int32_t>(
                                  std::clamp<std::int64_t>(position, INT32_MIN, INT32_MAX)),
                              ATotal, APanelMin, AOtherMin);
}
