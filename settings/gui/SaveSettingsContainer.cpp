/*
 * Builds the save-settings panel: two radio buttons, three label-and-combo rows (the folder row
 * also has a "..." button) and two check boxes, stacked in one vertical layout. The F* value
 * fields mirror the widgets. User edits reach them through the connected handlers, which then fire
 * OnChange, while the setters write the widgets and return early on an unchanged value.
 * UpdateIndent lines up the rows, and UpdateSpacing computes the row gaps before Relayout rebuilds
 * the layout from them. Storage profiles refill the combos, SaveSettings and LoadSettings persist
 * the values to a TDocINI section, and SetValuesFromPath splits a path into the three patterns.
 */
#include "settings/gui/SaveSettingsContainer.h"

#include "controls/CheckBoxML.h"
#include "controls/KelControlHelpers.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TSaveSettingsContainer::TSaveSettingsContainer(QWidget* AParent)
    : QWidget(AParent), FFileNameCreator(std::make_unique<TFileNameCreatorObj>())
{
    resize(250, 150);
    setFocusPolicy(Qt::NoFocus);
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);

    FOverwriteRadio = new TRadioButtonML(QStringLiteral("Overwrite File"), this);
    FNewFileRadio = new TRadioButtonML(QStringLiteral("Save as new File:"), this);
    // This matches FOptOverwriteFile's default of false, and it runs before the toggled handlers
    // are connected, so construction reports nothing.
    FNewFileRadio->setChecked(true);

    FFolderRow = NewRow(FFolderLabel, FFolderCombo, FCaptionFolder);
    FFolderButton = new QPushButton(QStringLiteral("..."), FFolderRow);
    // The button is just wide enough for "..." plus 16 pixels of padding.
    FFolderButton->setFixedWidth(FFolderButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    // The cast holds because NewRow always gives its row a QHBoxLayout.
    auto* folderLayout = static_cast<QHBoxLayout*>(FFolderRow->layout());
    folderLayout->addSpacing(5);
    folderLayout->addWidget(FFolderButton);
    FNameRow = NewRow(FNameLabel, FNameCombo, FCaptionName);
    FFormatRow = NewRow(FFormatLabel, FFormatCombo, FCaptionFormat);
    // The name field shows the stored pattern from the start.
    FNameCombo->SetText(FValName);

    FOpenAfterCheck = new TCheckBoxML(QStringLiteral("Open File after creating"), this);
    FDeleteOriginalCheck = new TCheckBoxML(QStringLiteral("Delete original File"), this);

    connect(FFolderCombo, &TCustomComboBox::OnChange, this, [this] {
        FValFolder = FFolderCombo->Text();
        Changed();
    });
    connect(FNameCombo, &TCustomComboBox::OnChange, this, [this] {
        FValName = FNameCombo->Text();
        Changed();
    });
    connect(FFormatCombo, &TCustomComboBox::OnChange, this, [this] {
        FValFormat = FormatFromComboText(FFormatCombo->Text());
        Changed();
    });
    // The handler is connected to both radios and always reads the overwrite radio, so switching
    // in either direction stores the right value.
    const auto radioChanged = [this] {
        FOptOverwriteFile = FOverwriteRadio->isChecked();
        Changed();
    };
    connect(FOverwriteRadio, &QAbstractButton::toggled, this, radioChanged);
    connect(FNewFileRadio, &QAbstractButton::toggled, this, radioChanged);
    connect(FOpenAfterCheck, &QAbstractButton::toggled, this, [this](bool AChecked) {
        FOptOpenFileAfterCreating = AChecked;
        Changed();
    });
    connect(FDeleteOriginalCheck, &QAbstractButton::toggled, this, [this](bool AChecked) {
        FOptDeleteOriginalFile = AChecked;
        Changed();
    });

    // UpdateSpacing ends in Relayout, which fills FLayout for the first time, so the widgets are
    // only placed after this call.
    UpdateIndent();
    UpdateSpacing();
}

TSaveSettingsContainer::~TSaveSettingsContainer() = default;

// The row layout holds label, spacer and combo at indexes 0, 1 and 2; UpdateIndent resizes the
// spacer through itemAt(1), so this order must stay. The "<keep>" entry is selected to match the
// "<keep>" defaults of folder and format.
TRawPanel* TSaveSettingsContainer::NewRow(QLabel*& ALabel, TCustomComboBox*& ACombo, std::string_view ACaption)
{
    auto* row = new TRawPanel(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ALabel = new QLabel(ToQ(ACaption), row);
    ALabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ACombo = new TCustomComboBox(row);
    ACombo->AddItemText("<keep>");
    ACombo->SetItemIndex(0);
    layout->addWidget(ALabel);
    layout->addSpacing(FLabelSpacing);
    // A stretch of 1 gives the combo all the width the label and spacer leave.
    layout->addWidget(ACombo, 1);
    return row;
}

void TSaveSettingsContainer::Changed()
{
    // OnChange may be empty, in which case nothing is reported.
    if (OnChange)
        OnChange(this);
}

// --- Values --------------------------------------------------------------

void TSaveSettingsContainer::SetValFolder(std::string_view AValue)
{
    if (AValue == FValFolder)
        return;
    FValFolder = std::string(AValue);
    FFolderCombo->SetText(FValFolder);
}

void TSaveSettingsContainer::SetValName(std::string_view AValue)
{
    if (AValue == FValName)
        return;
    FValName = std::string(AValue);
    FNameCombo->SetText(FValName);
}

void TSaveSettingsContainer::SetValFormat(std::string_view AValue)
{
    if (AValue == FValFormat)
        return;
    FValFormat = std::string(AValue);
    ShowFormat();
}

void TSaveSettingsContainer::ShowFormat()
{
    if (FFormatCombo->Style() == csDropDown) {
        FFormatCombo->SetText(FValFormat);
        return;
    }
    // A fixed list shows the entry of the format ("PNG - Portable ...").
    std::int32_t index = -1;
    // The loop stops at the first item whose format matches; with no match the index stays -1 and
    // no entry is selected.
    for (std::int32_t i = 0; i < FFormatCombo->ItemCount() && index < 0; ++i)
        if (FormatFromComboText(FFormatCombo->ItemText(i)) == FValFormat)
            index = i;
    FFormatCombo->SetItemIndex(index);
}

void TSaveSettingsContainer::TakeValuesFromFields()
{
    // Folder and name are taken as shown, whatever the combo style.
    FValFolder = FFolderCombo->Text();
    FValName = FNameCombo->Text();
    // A fixed list without the stored format keeps it.
    if (FFormatCombo->Style() == csDropDown || FFormatCombo->ItemIndex() >= 0)
        FValFormat = FormatFromComboText(FFormatCombo->Text());
}

void TSaveSettingsContainer::SetOptOverwriteFile(bool AValue)
{
    if (AValue == FOptOverwriteFile)
        return;
    // The field is set before the radio, so the toggled handler that follows writes the same value
    // back and only fires OnChange.
    FOptOverwriteFile = AValue;
    (AValue ? FOverwriteRadio : FNewFileRadio)->setChecked(true);
}

void TSaveSettingsContainer::SetOptDeleteOriginalFile(bool AValue)
{
    if (AValue == FOptDeleteOriginalFile)
        return;
    FOptDeleteOriginalFile = AValue;
    FDeleteOriginalCheck->setChecked(AValue);
}

void TSaveSettingsContainer::SetOptOpenFileAfterCreating(bool AValue)
{
    if (AValue == FOptOpenFileAfterCreating)
        return;
    FOptOpenFileAfterCreating = AValue;
    FOpenAfterCheck->setChecked(AValue);
}

void TSaveSettingsContainer::SetAllowCustomFormat(bool AValue)
{
    if (AValue == FAllowCustomFormat)
        return;
    FAllowCustomFormat = AValue;
    // csDropDown lets the user type any format, while csDropDownList limits the choice to the list
    // entries.
    FFormatCombo->SetStyle(AValue ? csDropDown : csDropDownList);
}

// --- Layout --------------------------------------------------------------

void TSaveSettingsContainer::SetShowOverwriteFile(bool AValue)
{
    if (AValue == FShowOverwriteFile)
        return;
    FShowOverwriteFile = AValue;
    FOverwriteRadio->setVisible(AValue);
    FNewFileRadio->setVisible(AValue);
    // The indent depends on whether the radios are shown, so the row indent and the gaps are both
    // recomputed.
    UpdateIndent();
    UpdateSpacing();
}

void TSaveSettingsContainer::SetShowOpenFileAfterCreating(bool AValue)
{
    if (AValue == FShowOpenFileAfterCreating)
        return;
    FShowOpenFileAfterCreating = AValue;
    FOpenAfterCheck->setVisible(AValue);
    UpdateSpacing();
}

void TSaveSettingsContainer::SetShowDeleteOriginalFile(bool AValue)
{
    if (AValue == FShowDeleteOriginalFile)
        return;
    FShowDeleteOriginalFile = AValue;
    FDeleteOriginalCheck->setVisible(AValue);
    UpdateSpacing();
}

void TSaveSettingsContainer::SetVerticalControlDistanceLarge(std::int32_t AValue)
{
    // The value is only stored; it takes effect the next time UpdateSpacing runs, for example
    // after a Show* change.
    FDistanceLarge = AValue;
}

void TSaveSettingsContainer::SetVerticalControlDistanceSmall(std::int32_t AValue)
{
    FDistanceSmall = AValue;
}

void TSaveSettingsContainer::SetCaptionFolder(std::string_view AValue)
{
    if (AValue == FCaptionFolder)
        return;
    FCaptionFolder = std::string(AValue);
    FFolderLabel->setText(ToQ(FCaptionFolder));
}

void TSaveSettingsContainer::SetCaptionName(std::string_view AValue)
{
    if (AValue == FCaptionName)
        return;
    FCaptionName = std::string(AValue);
    FNameLabel->setText(ToQ(FCaptionName));
}

void TSaveSettingsContainer::SetCaptionFormat(std::string_view AValue)
{
    if (AValue == FCaptionFormat)
        return;
    FCaptionFormat = std::string(AValue);
    FFormatLabel->setText(ToQ(FCaptionFormat));
}

void TSaveSettingsContainer::UpdateIndent()
{
    // With the radios shown, the rows sit indented by the width of "wo" under the radio text;
    // without them they start at the left edge.
    FIndent = FShowOverwriteFile ? GetTextWidth(font(), "wo") : 0;
    // Every label gets the width of the widest caption, so the three combos start at the same x
    // position.
    const std::int32_t captionWidth = std::max({GetTextWidth(font(), FCaptionFormat),
                                                GetTextWidth(font(), FCaptionName),
                                                GetTextWidth(font(), FCaptionFolder)});
    for (QLabel* label : {FFolderLabel, FNameLabel, FFormatLabel}) {
        label->setMinimumWidth(captionWidth);
        auto* row = static_cast<QHBoxLayout*>(label->parentWidget()->layout());
        // Row indent; between label and field the label spacing plus the
        // field's own indent.
        row->setContentsMargins(FIndent, 0, 0, 0);
        // Example: with a label spacing of 8 and an indent of 20, the row starts 20 pixels in and
        // the combo sits 28 pixels after the label.
        row->itemAt(1)->spacerItem()->changeSize(FLabelSpacing + FIndent, 0);
        // Invalidate makes the layout recompute after the margin and spacer change.
        row->invalidate();
    }
}

void TSaveSettingsContainer::UpdateSpacing()
{
    const std::int32_t large = FDistanceLarge;
    const std::int32_t small = FDistanceSmall;
    // Without the radios only the folder row's bottom gap is set, to the small distance.
    if (FShowOverwriteFile) {
        FFolderSpacing.Top = large;
        FFolderSpacing.Bottom = large;
    } else {
        FFolderSpacing.Bottom = small;
    }
    FNameSpacing = {large, small};
    FFormatSpacing = {large, small};
    // The format row keeps a large gap below it when a check box follows.
    if (FShowDeleteOriginalFile || FShowOpenFileAfterCreating)
        FFormatSpacing.Bottom = large;
    Relayout();
}

void TSaveSettingsContainer::Relayout()
{
    // Deleting a layout item removes only its entry; the widgets stay children of the panel and
    // are added again below.
    while (FLayout->count() > 0)
        delete FLayout->takeAt(0);
    // Top-aligned rows: the gap between two is the larger of their spacings,
    // hidden ones take no room.
    struct TItem {
        QWidget* Widget;
        std::int32_t Top;
        std::int32_t Bottom;
    };
    const TItem items[] = {
        {FOverwriteRadio, 0, 1},
        {FNewFileRadio, 0, 1},
        {FFolderRow, FFolderSpacing.Top, FFolderSpacing.Bottom},
        {FNameRow, FNameSpacing.Top, FNameSpacing.Bottom},
        {FFormatRow, FFormatSpacing.Top, FFormatSpacing.Bottom},
        {FOpenAfterCheck, 1, 0},
        {FDeleteOriginalCheck, 1, 0},
    };
    std::int32_t pending = -1;
    for (const auto& item : items) {
        // isHidden is true only for widgets hidden explicitly, so the result is right even before
        // the panel is first shown.
        if (item.Widget->isHidden())
            continue;
        // Example with the defaults of 8 and 3 and everything shown: the gaps are 0, 1, 8, 8, 8, 8
        // and 1, and no spacing trails the last check box.
        const std::int32_t gap = pending < 0 ? item.Top : std::max(pending, item.Top);
        if (gap > 0)
            FLayout->addSpacing(gap);
        FLayout->addWidget(item.Widget);
        pending = item.Bottom;
    }
    if (pending > 0)
        FLayout->addSpacing(pending);
    // The final stretch keeps the rows at the top when the panel is taller than they need.
    FLayout->addStretch(1);
}

// --- Profiles ------------------------------------------------------------

void TSaveSettingsContainer::FillCombo(TCustomComboBox* ACombo, const TStrArray& AItems, std::int32_t AIndex)
{
    // The shown text is kept so it can be restored when AIndex is -1 or out of range.
    const std::string shown = ACombo->Text();
    ACombo->setUpdatesEnabled(false);
    ACombo->ClearItems();
    for (const auto& item : AItems)
        ACombo->AddItemText(item);
    ACombo->setUpdatesEnabled(true);
    if (AIndex >= 0 && AIndex < ACombo->ItemCount())
        ACombo->SetItemIndex(AIndex);
    else
        ACombo->SetText(shown);
}

void TSaveSettingsContainer::SetStorageProfile(TSaveSettingsContainerStorageProfile AValue)
{
    if (AValue == FStorageProfile)
        return;
    FStorageProfile = AValue;
    // spCustom leaves the fields as they are.
    if (AValue == spCustom)
        return;
    const TSaveSettingsProfileLists lists = GetStorageProfileLists(AValue);
    // The style is set before the fill, so the format combo is already editable or fixed when its
    // list arrives.
    SetAllowCustomFormat(lists.AllowCustomFormat);
    FillCombo(FFolderCombo, lists.Folder, lists.FolderIndex);
    FillCombo(FNameCombo, lists.Name, lists.NameIndex);
    FillCombo(FFormatCombo, lists.Format, lists.FormatIndex);
    if (lists.FormatDropDownCount > 0)
        FFormatCombo->SetDropDownCount(lists.FormatDropDownCount);
    // The values are what the fields now show; nothing is reported.
    TakeValuesFromFields();
}

// --- Paths and settings --------------------------------------------------

bool TSaveSettingsContainer::SetValuesFromPath(std::string_view APath)
{
    std::string folder, name, format;
    // With opsNameFormat the folder keeps its value; any other result changes nothing and returns
    // false.
    switch (SplitOutputPath(APath, folder, name, format)) {
    case opsFolderNameFormat:
        SetValFolder(folder);
        SetValName(name);
        SetValFormat(format);
        return true;
    case opsNameFormat:
        SetValName(name);
        SetValFormat(format);
        return true;
    default:
        return false;
    }
}

void TSaveSettingsContainer::SaveSettings(TDocINI& ADocument, std::string_view ASection) const
{
    ADocument.WriteString(ASection, "folder", FValFolder);
    ADocument.WriteString(ASection, "name", FValName);
    ADocument.WriteString(ASection, "format", FValFormat);
    // Options are written only while shown, but the three patterns are always written.
    if (FShowOverwriteFile)
        ADocument.WriteBool(ASection, "overwrite_file", FOptOverwriteFile);
    if (FShowDeleteOriginalFile)
        ADocument.WriteBool(ASection, "delete_original_file", FOptDeleteOriginalFile);
    if (FShowOpenFileAfterCreating)
        ADocument.WriteBool(ASection, "open_file_after_creating", FOptOpenFileAfterCreating);
}

void TSaveSettingsContainer::LoadSettings(const TDocINI& ADocument, std::string_view ASection)
{
    std::string text;
    // A missing key keeps the current value. Hidden options are not read, so they keep their
    // values as well.
    if (ADocument.TryReadString(ASection, "folder", text))
        SetValFolder(text);
    if (ADocument.TryReadString(ASection, "name", text))
        SetValName(text);
    if (ADocument.TryReadString(ASection, "format", text))
        SetValFormat(text);
    bool value = false;
    if (FShowOverwriteFile && ADocument.TryReadBool(ASection, "overwrite_file", value))
        SetOptOverwriteFile(value);
    if (FShowDeleteOriginalFile && ADocument.TryReadBool(ASection, "delete_original_file", value))
        SetOptDeleteOriginalFile(value);
    if (FShowOpenFileAfterCreating && ADocument.TryReadBool(ASection, "open_file_after_creating", value))
        SetOptOpenFileAfterCreating(value);
}

void TSaveSettingsContainer::ResetOptions()
{
    // Only shown options are reset; their widget setters fire OnChange through the toggled
    // handlers.
    if (FShowOverwriteFile)
        SetOptOverwriteFile(DefaultOptOverwriteFile);
    if (FShowDeleteOriginalFile)
        SetOptDeleteOriginalFile(DefaultOptDeleteOriginalFile);
    if (FShowOpenFileAfterCreating)
        SetOptOpenFileAfterCreating(DefaultOptOpenFileAfterCreating);
}
