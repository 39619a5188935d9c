/*
 * Implements the save, load and reset rules of the check box, combo box text, text combo box and
 * list view bases. Each one moves a single value under the call's section and key through
 * TConfigSaver and reaches the widget only through its pure virtual getters and setters. A load
 * changes the control only when the read succeeds, so a missing key keeps the current state. A
 * reset takes the registration's defaults, which come in on the call.
 */
#include "settings/KelSettingsHostControls.h"

void TSettingsHostCheck::SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall)
{
    ADocument.WriteBool(ACall.Section, ACall.Key, GetChecked());
}

void TSettingsHostCheck::LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall)
{
    bool value = false;
    // When the key is absent or unreadable the control keeps its state; the false initial value is
    // never applied.
    if (ADocument.TryReadBool(ACall.Section, ACall.Key, value))
        SetChecked(value);
}

void TSettingsHostCheck::ResetSettings(const TSettingsHostCall& ACall)
{
    // RegisterCheckBox stores 1 or 0 here, so only a true default checks the box; any other number
    // resets to unchecked.
    SetChecked(ACall.DefaultInt == 1);
}

void TSettingsHostComboText::SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall)
{
    ADocument.WriteString(ACall.Section, ACall.Key, GetText());
}

void TSettingsHostComboText::LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall)
{
    std::string value;
    if (ADocument.TryReadString(ACall.Section, ACall.Key, value))
        SetText(value);
}

void TSettingsHostComboText::ResetSettings(const TSettingsHostCall& ACall)
{
    SetText(ACall.DefaultText);
}

void TSettingsHostTextCombo::SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall)
{
    ADocument.WriteString(ACall.Section, ACall.Key, GetTextRaw());
}

void TSettingsHostTextCombo::LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall)
{
    std::string value;
    if (!ADocument.TryReadString(ACall.Section, ACall.Key, value))
        return;
    // The text is set before the language so that the loaded raw text is rewritten in the call's
    // language; a failed read does neither.
    SetTextRaw(value);
    SetLanguage(ACall.Language);
}

void TSettingsHostTextCombo::ResetSettings(const TSettingsHostCall& ACall)
{
    SetTextRaw(ACall.DefaultText);
    SetLanguage(ACall.Language);
}

void TSettingsHostListView::SaveSettings(TConfigSaver& ADocument, const TSettingsHostCall& ACall)
{
    ADocument.WriteStrArray2D(ACall.Section, ACall.Key, GetRows());
}

void TSettingsHostListView::LoadSettings(const TConfigSaver& ADocument, const TSettingsHostCall& ACall)
{
    TStrArray2D rows;
    // An empty table is treated like a missing key, so a saved empty list never wipes the rows
    // already shown.
    if (!ADocument.TryReadStrArray2D(ACall.Section, ACall.Key, rows) || rows.empty())
        return;
    // Clearing first leaves only the loaded rows, whatever SetRows does with rows that are already
    // there.
    Clear();
    SetRows(rows);
}

void TSettingsHostListView::ResetSettings(const TSettingsHostCall&)
{
    // The call is unused: a list view has no default table, so a reset always empties it.
    Clear();
}
