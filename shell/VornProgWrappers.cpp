// The option-page wrappers of the program object: each passes its arguments
// to the settings object's operation of the same purpose, turning program
// text IDs into UI text IDs on the way.
#include "shell/VornProgObj.h"

#include "settings/KelSettingsObject.h"
#include "settings/gui/SettingsHostAdapters.h"

namespace {

// The settings object and the program text's UI ID; false when either is missing.
bool ProgText(IProgObjSettings& ASettings, const TVariant& AText, TSettingsObj*& AObject, std::int32_t& AID)
{
    // Both outputs are written before the test, so the caller's variables hold the fetched pointer
    // and the converted ID whatever the result. Any negative ID counts as failure, just like a
    // missing object.
    AObject = ASettings.SettingsObject();
    AID = ProgTextIDFromVariant(AText);
    return AObject && AID >= 0;
}

} // namespace

// Does nothing when no settings object is reached. This path does not go through ProgText, so
// whatever ID ProgTextIDFromVariant gives, negative included, reaches SetCustomTabCaptionSprId
// unchanged.
void TVornProgObj::SetCustomTabCaption(std::int32_t ATab, const TVariant& AText)
{
    if (TSettingsObj* object = FSettings->SettingsObject())
        object->SetCustomTabCaptionSprId(ATab, ProgTextIDFromVariant(AText));
}

// Returns -1 when no settings object is reached, the same value every adder and Attach method in
// this file returns on that path, so callers test one sentinel. Otherwise the settings object's
// own result is passed back.
std::int32_t TVornProgObj::AddCustomTab(std::int32_t ATextID, std::string_view ASection)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->AddCustomTab(ATextID, ASection) : -1;
}

// The outputs start as null and -1 and are filled by ProgText. The tab is added only when the
// object is there and the converted ID is not negative, so -1 also comes back for a negative ID.
std::int32_t TVornProgObj::AddCustomTabProgText(const TVariant& AText, std::string_view ASection)
{
    TSettingsObj* object = nullptr;
    std::int32_t id = -1;
    return ProgText(*FSettings, AText, object, id) ? object->AddCustomTab(id, ASection) : -1;
}

std::int32_t TVornProgObj::AddCustomLabel(std::int32_t ATab, std::int32_t ATextID, bool AHeading, bool AAddBeside,
                                          std::int32_t AIndent, std::int32_t AWidth)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->AddCustomLabel(ATab, ATextID, AHeading, AAddBeside, AIndent, AWidth) : -1;
}

// Same route as AddCustomTabProgText: ProgText supplies the object and ID, and the converted ID
// takes the place of ATextID in the label call.
std::int32_t TVornProgObj::AddCustomLabelProgText(std::int32_t ATab, const TVariant& AText, bool AHeading,
                                                  bool AAddBeside, std::int32_t AIndent, std::int32_t AWidth)
{
    TSettingsObj* object = nullptr;
    std::int32_t id = -1;
    return ProgText(*FSettings, AText, object, id)
        ? object->AddCustomLabel(ATab, id, AHeading, AAddBeside, AIndent, AWidth)
        : -1;
}

// The settings object takes AAsRadioButton before AKey and ADefault, unlike this method's own
// order. Keep that mapping when either signature changes, since swapped bools would still compile.
std::int32_t TVornProgObj::AddCustomCheckBox(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey,
                                             bool ADefault, bool AAsRadioButton, bool AAddBeside, std::int32_t AIndent)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->AddCustomCheckBox(ATab, ATextID, AAsRadioButton, AKey, ADefault, AAddBeside, AIndent) : -1;
}

std::int32_t TVornProgObj::AddCustomCheckBoxProgText(std::int32_t ATab, const TVariant& AText, std::string_view AKey,
                                                     bool ADefault, bool AAsRadioButton, bool AAddBeside,
                                                     std::int32_t AIndent)
{
    TSettingsObj* object = nullptr;
    std::int32_t id = -1;
    // Uses the same argument reordering as AddCustomCheckBox, with the converted ID in place of
    // ATextID.
    return ProgText(*FSettings, AText, object, id)
        ? object->AddCustomCheckBox(ATab, id, AAsRadioButton, AKey, ADefault, AAddBeside, AIndent)
        : -1;
}

std::int32_t TVornProgObj::AddCustomRadioGroup(std::int32_t ATab, std::string_view AKey, std::int32_t ADefaultIndex)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->AddCustomRadioGroup(ATab, AKey, ADefaultIndex) : -1;
}

// The converted ID goes after AKey in the settings call, not where AText sits among this method's
// parameters; AGroup and AValue pass through unchanged.
std::int32_t TVornProgObj::AddCustomRadioButtonProgText(std::int32_t ATab, std::int32_t AGroup, std::int32_t AValue,
                                                        std::string_view AKey, const TVariant& AText,
                                                        bool AAddBeside, std::int32_t AIndent, std::int32_t AWidth)
{
    TSettingsObj* object = nullptr;
    std::int32_t id = -1;
    return ProgText(*FSettings, AText, object, id)
        ? object->AddCustomRadioButton(ATab, AGroup, AValue, AKey, id, AAddBeside, AIndent, AWidth)
        : -1;
}

// ACaptionRight moves ahead of AKey and ADefault in the settings call. The color, font-name and
// code-page adders below use the same order, so keep the four in step when one is edited.
std::int32_t TVornProgObj::AddCustomEdit(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey,
                                         std::string_view ADefault, bool ACaptionRight, bool AAddBeside,
                                         std::int32_t AIndent, std::int32_t AWidth)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->AddCustomEdit(ATab, ATextID, ACaptionRight, AKey, ADefault, AAddBeside, AIndent, AWidth)
                  : -1;
}

std::int32_t TVornProgObj::AddCustomEditProgText(std::int32_t ATab, const TVariant& AText, std::string_view AKey,
                                                 std::string_view ADefault, bool ACaptionRight, bool AAddBeside,
                                                 std::int32_t AIndent, std::int32_t AWidth)
{
    TSettingsObj* object = nullptr;
    std::int32_t id = -1;
    return ProgText(*FSettings, AText, object, id)
        ? object->AddCustomEdit(ATab, id, ACaptionRight, AKey, ADefault, AAddBeside, AIndent, AWidth)
        : -1;
}

std::int32_t TVornProgObj::AddCustomColorEdit(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey,
                                              std::string_view ADefault, bool ACaptionRight, bool AAddBeside,
                                              std::int32_t AIndent, std::int32_t AWidth)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object
        ? object->AddCustomColorEdit(ATab, ATextID, ACaptionRight, AKey, ADefault, AAddBeside, AIndent, AWidth)
        : -1;
}

std::int32_t TVornProgObj::AddCustomFontNameEdit(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey,
                                                 std::string_view ADefault, bool ACaptionRight, bool AAddBeside,
                                                 std::int32_t AIndent, std::int32_t AWidth)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object
        ? object->AddCustomFontNameEdit(ATab, ATextID, ACaptionRight, AKey, ADefault, AAddBeside, AIndent, AWidth)
        : -1;
}

// ADefaultCodePage takes the place that ADefault has in the edit adders, right after AKey.
std::int32_t TVornProgObj::AddCustomCodePageComboBox(std::int32_t ATab, std::int32_t ATextID, std::string_view AKey,
                                                     std::int32_t ADefaultCodePage, bool ACaptionRight,
                                                     bool AAddBeside, std::int32_t AIndent, std::int32_t AWidth)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->AddCustomCodePageComboBox(ATab, ATextID, ACaptionRight, AKey, ADefaultCodePage,
                                                      AAddBeside, AIndent, AWidth)
                  : -1;
}

// With no settings object the caller gets ADefault back as a new string, so this lookup still
// yields a value. The typed getters below fall back to their ADefault the same way.
std::string TVornProgObj::GetCustomValueText(std::int32_t AIndex, std::string_view ADefault) const
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->GetCustomValueText(AIndex, ADefault) : std::string(ADefault);
}

bool TVornProgObj::GetCustomValueBool(std::int32_t AIndex, bool ADefault) const
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->GetCustomValueBool(AIndex, ADefault) : ADefault;
}

std::int32_t TVornProgObj::GetCustomValueInt(std::int32_t AIndex, std::int32_t ADefault) const
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->GetCustomValueInt(AIndex, ADefault) : ADefault;
}

double TVornProgObj::GetCustomValueFloat(std::int32_t AIndex, double ADefault) const
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->GetCustomValueFloat(AIndex, ADefault) : ADefault;
}

// Colors come back as an unsigned 32-bit value, and ADefault is returned unchanged when no
// settings object is reached.
std::uint32_t TVornProgObj::GetCustomValueColor(std::int32_t AIndex, std::uint32_t ADefault) const
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object ? object->GetCustomValueColor(AIndex, ADefault) : ADefault;
}

// Returns -1 before anything is registered when either the settings object or AContainer is
// missing. Otherwise the container is registered first and then given the program's URL reference
// for "w" with a fixed part text. The index from registration is what comes back.
std::int32_t TVornProgObj::AttachSettingsContainer(const std::shared_ptr<ISettingsHostControl>& AContainer)
{
    TSettingsObj* object = FSettings->SettingsObject();
    if (!object || !AContainer)
        return -1;
    const std::int32_t index = object->RegisterSettingsContainer(AContainer);
    AContainer->SetURLAppendix(GetURLRef("w"), "pelgrave");
    return index;
}

// AList is wrapped by FileListViewHost before registration. A null list or a missing settings
// object gives -1 without registering anything.
std::int32_t TVornProgObj::AttachFileListView(TFileListView* AList, std::string_view ASection)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object && AList ? object->RegisterFileListView(FileListViewHost(AList), ASection) : -1;
}

// RegisterCheckBox takes AKey before ADefault, the reverse of this method's order. The button is
// wrapped by CheckBoxHost first, and a null button gives -1.
std::int32_t TVornProgObj::AttachCheckBox(QAbstractButton* ACheckBox, std::string_view ASection, bool ADefault,
                                          std::string_view AKey)
{
    TSettingsObj* object = FSettings->SettingsObject();
    return object && ACheckBox ? object->RegisterCheckBox(CheckBoxHost(ACheckBox), ASection, AKey, ADefault) : -1;
}
