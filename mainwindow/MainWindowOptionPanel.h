// Applies the main window's option tables to the option panel (the plain
// core of TSettingsContainerSpr), and reads the panel's values back for the
// output options. GUI thread; no widgets of its own.
#pragma once

#include "mainwindow/MainWindowExportOptions.h"
#include "settings/SettingsContainerCore.h"

// Adds the 84 tabs and their controls in table order, so that every control
// gets the ID of the tables (labels and radio buttons take the IDs between).
// Default texts given by text ID take the current language's text. Ends
// with every tab and control at its default.
void BuildMainOptionPanel(TSettingsContainerCore& APanel);

// The option panel as the source of ApplyExportOptions and the handlers.
class TMainOptionPanelValues : public TMainOptionValues {
public:
    explicit TMainOptionPanelValues(const TSettingsContainerCore& APanel) : FPanel(APanel) {}
    std::string GetValueText(std::int32_t AControlID, const std::string& ADefault) const override;
    std::int32_t GetValueInt(std::int32_t AControlID, std::int32_t ADefault) const override;
    bool GetValueBool(std::int32_t AControlID, bool ADefault) const override;

private:
    const TSettingsContainerCore& FPanel;
};
