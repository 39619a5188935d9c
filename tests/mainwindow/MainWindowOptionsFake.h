// The option panel and the settings pages as plain maps, filled with the
// defaults of the main window's tables, for tests without the widgets.
#pragma once

#include "foundation/KelColors.h"
#include "localization/SprResGlobal.h"
#include "mainwindow/MainWindowExportOptions.h"

#include <cstdlib>
#include <map>
#include <string>

// Answers option reads from two maps keyed by control ID, filled once by the constructor from
// AllMainControls. Tests overwrite single entries with Set, and an ID that was never set gives the
// caller's default.
class TFakeOptionPanel : public TMainOptionValues {
public:
    TFakeOptionPanel()
    {
        const auto controls = AllMainControls();
        for (const TMainControlDef& c : controls) {
            if (c.ControlID == 0)
                continue;
            switch (c.Kind) {
            // A checkbox stores "1" or "0" as its text and keeps its default number as its int.
            case mckCheckBox: Set(c.ControlID, c.DefaultInt ? "1" : "0", c.DefaultInt); break;
            case mckEdit:
            case mckEditNoCaption:
                // An edit's default text comes from SprTable when DefaultTextID is 0 or more,
                // otherwise from ResolveMainDefault with "Mono" and 10; its int is always 0.
                Set(c.ControlID, c.DefaultTextID >= 0 ? SprTable[c.DefaultTextID]
                                                      : ResolveMainDefault(c.DefaultText, "Mono", 10),
                    0);
                break;
            case mckRadioGroup:
                // Searches all controls for the radio button owned by this group whose Item equals
                // the group's default, and stores that button's Key. With no such button the group
                // stays unset and reads fall back to the caller's default; with several, the last
                // one wins.
                for (const TMainControlDef& b : controls)
                    if (b.Kind == mckRadioButton && b.Owner == c.ControlID && b.Item == c.DefaultInt)
                        Set(c.ControlID, b.Key, c.DefaultInt);
                break;
            case mckNumberBox: Set(c.ControlID, std::to_string(c.DefaultInt), c.DefaultInt); break;
            default: Set(c.ControlID, c.DefaultText, c.DefaultInt); break;
            }
        }
    }
    void Set(std::int32_t AID, const std::string& AText, std::int32_t AInt)
    {
        Texts[AID] = AText;
        Ints[AID] = AInt;
    }
    std::string GetValueText(std::int32_t AID, const std::string& ADefault) const override
    {
        const auto it = Texts.find(AID);
        return it == Texts.end() ? ADefault : it->second;
    }
    std::int32_t GetValueInt(std::int32_t AID, std::int32_t ADefault) const override
    {
        const auto it = Ints.find(AID);
        return it == Ints.end() ? ADefault : it->second;
    }
    // True only for a stored int of exactly 1, so a radio group whose default number is 2 reads
    // false.
    bool GetValueBool(std::int32_t AID, bool ADefault) const override { return GetValueInt(AID, ADefault ? 1 : 0) == 1; }

    std::map<std::int32_t, std::string> Texts;
    std::map<std::int32_t, std::int32_t> Ints;
};

class TFakePages : public TMainPageValues {
public:
    TFakePages()
    {
        // Only texts are kept: every page control except mpcNone gets its resolved default.
        for (const TMainPageDef& page : MainPages())
            for (const TMainPageControlDef& c : page.Controls)
                if (c.ID != mpcNone)
                    Texts[c.ID] = ResolveMainDefault(c.Default, "Mono", 10);
    }
    std::string GetCustomValueText(TMainPageControlID AID, const std::string& ADefault) const override
    {
        const auto it = Texts.find(AID);
        return it == Texts.end() ? ADefault : it->second;
    }
    bool GetCustomValueBool(TMainPageControlID AID, bool ADefault) const override
    {
        return GetCustomValueText(AID, ADefault ? "1" : "0") == "1";
    }
    std::int32_t GetCustomValueInt(TMainPageControlID AID, std::int32_t ADefault) const override
    {
        // An empty text, or any character left after the digits, gives ADefault: "40" reads 40,
        // while "1,5" or "none" read the default.
        const std::string text = GetCustomValueText(AID, "");
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        return text.empty() || *end ? ADefault : static_cast<std::int32_t>(value);
    }
    TColor GetCustomValueColor(TMainPageControlID AID, TColor ADefault) const override
    {
        return HexToColorDef(GetCustomValueText(AID, ""), ADefault);
    }

    std::map<std::int32_t, std::string> Texts;
};
