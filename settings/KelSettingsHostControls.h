// The host controls of the settings object: one small interface through
// which the object saves, loads, resets and re-captions a registered
// control, and the plain bases that hold the rules of the value-holding
// kinds (check box, combo box text, text combo box, splitter, list view).
// Widget adapters (settings/gui) derive from these bases and only reach the
// widget; tests derive fakes. GUI thread only.
#pragma once

#include "foundation/KelBasic.h"
#include "foundation/KelConfig.h"

#include <cstdint>
#include <string>
#include <string_view>

// What the settings object knows of a registration when it calls a host.
struct TSettingsHostCall {
    std::string_view Section;
    std::string_view Key;
    std::int32_t DefaultInt = 0;
    std::string_view DefaultText;
    // The file list adds its column widths with it.
    bool SaveWindowSize = true;
    // The settings object's current language.
    std::int32_t Language = 0;
};

class ISettingsHostControl {
public:
    virtual ~ISettingsHostControl() = default;
    // False once the control behind the adapter is gone: the object skips it.
    virtual bool Alive() const { return true; }
    virtual void SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall) = 0;
    virtual void LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall) = 0;
    virtual void ResetSettings(const TSettingsHostCall& ACall) = 0;
    // Only called for the option panel, the file list, the output-options
    // panel and the text combo box.
    virtual void SetLanguage(std::int32_t ALanguage) = 0;
    // Option panels only.
    virtual void BuildControls() {}
    virtual void SetURLAppendix(std::string_view /*AAppendix*/, std::string_view /*AAppendixForURLPart*/) {}
};

// Check boxes and radio buttons: "1"/"0" under the key; loaded only when the
// key exists; reset to (default number = 1).
class TSettingsHostCheck : public ISettingsHostControl {
public:
    virtual bool GetChecked() const = 0;
    virtual void SetChecked(bool AValue) = 0;

    void SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall) override;
    void LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall) override;
    void ResetSettings(const TSettingsHostCall& ACall) override;
    void SetLanguage(std::int32_t) override {}
};

// A combo box's text under the key; reset to the default text.
class TSettingsHostComboText : public ISettingsHostControl {
public:
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view AValue) = 0;

    void SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall) override;
    void LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall) override;
    void ResetSettings(const TSettingsHostCall& ACall) override;
    void SetLanguage(std::int32_t) override {}
};

// A text combo box's text as shown; after a load or reset it is rewritten
// into the current language.
class TSettingsHostTextCombo : public ISettingsHostControl {
public:
    virtual std::string GetTextRaw() const = 0;
    virtual void SetTextRaw(std::string_view AValue) = 0;

    void SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall) override;
    void LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall) override;
    void ResetSettings(const TSettingsHostCall& ACall) override;
};

// A splitter's position in ten-thousandths; only written and read through
// SaveSplitterPositions and LoadSplitterPositions.
class TSettingsHostSplitter : public ISettingsHostControl {
public:
    virtual std::int32_t GetPositionPermyriad() const = 0;
    virtual void SetPositionPermyriad(std::int32_t AValue) = 0;

    void SaveSettings(TConfigSaver&, const TSettingsHostCall&) override {}
    void LoadSettings(const TConfigSaver&, const TSettingsHostCall&) override {}
    void ResetSettings(const TSettingsHostCall&) override {}
    void SetLanguage(std::int32_t) override {}
};

// A list view's rows as a table under the key; loaded only when it holds a
// row (the list is cleared first); reset empties it.
class TSettingsHostListView : public ISettingsHostControl {
public:
    virtual TStrArray2D GetRows() const = 0;
    virtual void SetRows(const TStrArray2D& ARows) = 0;
    virtual void Clear() = 0;

    void SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall) override;
    void LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall) override;
    void ResetSettings(const TSettingsHostCall& ACall) override;
    void SetLanguage(std::int32_t) override {}
};
