/*
 * Implements the settings object's option setters, the registration of host controls, the loops
 * that fan calls out to them, and the message helper. Each registration appends one entry to
 * FHostControls and returns its position; this file never removes entries, so the returned
 * positions stay stable. The fan-out loops skip entries with no adapter or with an adapter that is
 * not Alive, and they choose recipients by Kind. HostCall builds each call from a registration
 * plus the object's current SaveWindowSize and Language. Its string_views point into the stored
 * entry, so a call must not outlive that entry or be kept across a later registration, which can
 * reallocate the vector.
 */
#include "settings/KelSettingsObject.h"

#include "localization/SprResGlobal.h"

TSettingsObj::TSettingsObj() = default;
TSettingsObj::~TSettingsObj() = default;

void TSettingsObj::SetProgFileExtSettings(std::string_view AValue)
{
    FProgFileExtSettings = std::string(AValue);
    // The start file name follows the extension: "ini" gives "start.ini".
    FStartFileName = "start." + FProgFileExtSettings;
}

void TSettingsObj::SetLanguage(std::int32_t ALanguage)
{
    // The comparison is made before FLanguage changes, and SwitchLanguage runs while FLanguage
    // still holds the old number.
    const bool switched = ALanguage != FLanguage;
    if (switched)
        SwitchLanguage(ALanguage);
    FLanguage = ALanguage;
    // This fires only on a real change and after FLanguage is updated, so a handler that reads
    // Language() sees the new number.
    if (switched && OnLanguageSwitched)
        OnLanguageSwitched(ALanguage);
    // Runs after OnLanguageSwitched, so the dialog takes captions built from the texts that are
    // already switched.
    if (DialogRecaptionHook)
        DialogRecaptionHook();
}

void TSettingsObj::ShowSettingsDialog(std::int32_t APage)
{
    if (DialogShowHook)
        DialogShowHook(APage);
}

void TSettingsObj::SetSaveToAppDir(bool AValue)
{
    // A set to the same value returns early, so OnSaveSettingsChange fires only on an actual
    // change; the two setters below follow the same pattern.
    if (AValue == FSaveToAppDir)
        return;
    FSaveToAppDir = AValue;
    if (OnSaveSettingsChange)
        OnSaveSettingsChange();
}

void TSettingsObj::SetSaveWindowSize(bool AValue)
{
    if (AValue == FSaveWindowSize)
        return;
    FSaveWindowSize = AValue;
    if (OnSaveSettingsChange)
        OnSaveSettingsChange();
}

void TSettingsObj::SetAutoSaveOnExit(bool AValue)
{
    if (AValue == FAutoSaveOnExit)
        return;
    FAutoSaveOnExit = AValue;
    if (OnSaveSettingsChange)
        OnSaveSettingsChange();
}

// --- Host controls ---------------------------------------------------------

std::int32_t TSettingsObj::RegisterHostControl(std::shared_ptr<ISettingsHostControl> AControl,
                                               TSettingsObjHostControlKind AKind, std::string_view ASection,
                                               std::string_view AKey, std::int32_t ADefaultInt,
                                               std::string_view ADefaultText)
{
    TSettingsObjHostControl host;
    host.Control = std::move(AControl);
    host.Kind = AKind;
    host.Section = std::string(ASection);
    host.Key = std::string(AKey);
    host.DefaultInt = ADefaultInt;
    host.DefaultText = std::string(ADefaultText);
    FHostControls.push_back(std::move(host));
    // The index is the entry's position: the third registration returns 2.
    return static_cast<std::int32_t>(FHostControls.size()) - 1;
}

std::int32_t TSettingsObj::RegisterSettingsContainer(std::shared_ptr<ISettingsHostControl> AContainer)
{
    // A container has no section or key; the build, language and URL loops find it by Kind alone.
    return RegisterHostControl(std::move(AContainer), hckSettingsContainer, "", "", 0, "");
}

std::int32_t TSettingsObj::RegisterFileListView(std::shared_ptr<ISettingsHostControl> AFileListView,
                                                std::string_view ASection)
{
    return RegisterHostControl(std::move(AFileListView), hckFileListView, ASection, "", 0, "");
}

std::int32_t TSettingsObj::RegisterCheckBox(std::shared_ptr<ISettingsHostControl> ACheckBox,
                                            std::string_view ASection, std::string_view AKey, bool ADefault)
{
    // The default is kept both as a number and as text: true gives 1 and "1", which
    // TSettingsHostCheck::ResetSettings compares with 1.
    return RegisterHostControl(std::move(ACheckBox), hckCheckBox, ASection, AKey, ADefault ? 1 : 0,
                               ADefault ? "1" : "0");
}

TSettingsHostCall TSettingsObj::HostCall(const TSettingsObjHostControl& AHost) const
{
    TSettingsHostCall call;
    call.Section = AHost.Section;
    call.Key = AHost.Key;
    call.DefaultInt = AHost.DefaultInt;
    call.DefaultText = AHost.DefaultText;
    // These two are read from the object at call time rather than stored per registration, so
    // every host sees the current choice.
    call.SaveWindowSize = FSaveWindowSize;
    call.Language = FLanguage;
    return call;
}

void TSettingsObj::BuildSettingsContainers()
{
    // Only option panels are built; hosts of any other kind are never asked.
    for (const auto& host : FHostControls)
        if (host.Kind == hckSettingsContainer && host.Control && host.Control->Alive())
            host.Control->BuildControls();
}

void TSettingsObj::SetControlsLanguage(std::int32_t ALanguage)
{
    for (const auto& host : FHostControls) {
        if (!host.Control || !host.Control->Alive())
            continue;
        // Any kind not listed falls to default and is not called; FLanguage itself is left
        // untouched.
        switch (host.Kind) {
        case hckSettingsContainer:
        case hckFileListView:
        case hckSaveSettingsContainer:
        case hckTextComboBox:
            host.Control->SetLanguage(ALanguage);
            break;
        default:
            break;
        }
    }
}

void TSettingsObj::SetURLAppendix(std::string_view AAppendix, std::string_view AAppendixForURLPart)
{
    for (const auto& host : FHostControls)
        if (host.Kind == hckSettingsContainer && host.Control && host.Control->Alive())
            host.Control->SetURLAppendix(AAppendix, AAppendixForURLPart);
}

void TSettingsObj::Message(std::int32_t ACaptionId, std::int32_t ATextId, bool AError) const
{
    // Without Prompts the message is dropped; both ids are looked up in SprTable at the time of
    // the call.
    if (Prompts)
        Prompts->ShowMessage(SprTable[ACaptionId], SprTable[ATextId], AError);
}
