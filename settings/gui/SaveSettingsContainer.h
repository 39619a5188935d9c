// TSaveSettingsContainer: the panel on which the user says where and how an
// output file is written: overwrite the original or save a new file, the
// new file's folder, name and format as patterns with placeholders, open it
// afterwards, delete the original. Storage profiles fill the three pattern
// fields with presets. TSaveSettingsContainerSpr (SaveSettingsContainerSpr.h)
// is the language-aware variant.
//
// The panel owns its child widgets and its file-name holder. Writers and
// profiles fire nothing through the combo boxes; the check boxes and radio
// buttons report changes made by code as well as the user's, like the
// platform's. GUI thread only.
#pragma once

#include "controls/KelCustomComboBox.h"
#include "foundation/KelDocINI.h"
#include "settings/KelFileNameCreator.h"
#include "settings/SaveSettingsContainerPatterns.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TCheckBoxML;
class TRadioButtonML;
class TRawPanel;

class TSaveSettingsContainer : public QWidget {
    Q_OBJECT
public:
    explicit TSaveSettingsContainer(QWidget* AParent = nullptr);
    ~TSaveSettingsContainer() override;

    const std::string& ValFolder() const { return FValFolder; }
    void SetValFolder(std::string_view AValue);
    const std::string& ValName() const { return FValName; }
    void SetValName(std::string_view AValue);
    const std::string& ValFormat() const { return FValFormat; }
    void SetValFormat(std::string_view AValue);

    bool OptOverwriteFile() const { return FOptOverwriteFile; }
    void SetOptOverwriteFile(bool AValue);
    bool OptDeleteOriginalFile() const { return FOptDeleteOriginalFile; }
    void SetOptDeleteOriginalFile(bool AValue);
    bool OptOpenFileAfterCreating() const { return FOptOpenFileAfterCreating; }
    void SetOptOpenFileAfterCreating(bool AValue);

    // What ResetOptions restores.
    bool DefaultOptOverwriteFile = false;
    bool DefaultOptDeleteOriginalFile = false;
    bool DefaultOptOpenFileAfterCreating = false;

    bool AllowCustomFormat() const { return FAllowCustomFormat; }
    void SetAllowCustomFormat(bool AValue);
    bool ShowOverwriteFile() const { return FShowOverwriteFile; }
    void SetShowOverwriteFile(bool AValue);
    bool ShowOpenFileAfterCreating() const { return FShowOpenFileAfterCreating; }
    void SetShowOpenFileAfterCreating(bool AValue);
    bool ShowDeleteOriginalFile() const { return FShowDeleteOriginalFile; }
    void SetShowDeleteOriginalFile(bool AValue);

    std::int32_t VerticalControlDistanceLarge() const { return FDistanceLarge; }
    void SetVerticalControlDistanceLarge(std::int32_t AValue);
    std::int32_t VerticalControlDistanceSmall() const { return FDistanceSmall; }
    void SetVerticalControlDistanceSmall(std::int32_t AValue);

    TSaveSettingsContainerStorageProfile StorageProfile() const { return FStorageProfile; }
    void SetStorageProfile(TSaveSettingsContainerStorageProfile AValue);

    const std::string& CaptionFolder() const { return FCaptionFolder; }
    void SetCaptionFolder(std::string_view AValue);
    const std::string& CaptionName() const { return FCaptionName; }
    void SetCaptionName(std::string_view AValue);
    const std::string& CaptionFormat() const { return FCaptionFormat; }
    void SetCaptionFormat(std::string_view AValue);

    // Kept for callers; nothing in the panel reads them.
    bool ShowOldFileNamePlaceholders = true;
    bool CreateFolderIfNotExists = true;
    std::int32_t FileInfoFileNumber = 1;
    std::int32_t FileInfoFileCount = 1;

    TFileNameCreatorObj& FileNameCreator() { return *FFileNameCreator; }

    // Folder, name and format from a path ("/out/list.txt"), or name and
    // format from a bare file name; false (nothing changed) without an
    // extension.
    bool SetValuesFromPath(std::string_view APath);

    void SaveSettings(TDocINI& ADocument, std::string_view ASection) const;
    virtual void LoadSettings(const TDocINI& ADocument, std::string_view ASection);
    // The shown options back to their defaults; the patterns stay.
    virtual void ResetOptions();

    // Fired after the user (or a check box set by code) changed a value.
    std::function<void(TSaveSettingsContainer* ASender)> OnChange;

    // The child widgets, for the language-aware variant and for tests.
    TRadioButtonML* OverwriteRadio() const { return FOverwriteRadio; }
    TRadioButtonML* NewFileRadio() const { return FNewFileRadio; }
    TCustomComboBox* FolderCombo() const { return FFolderCombo; }
    TCustomComboBox* NameCombo() const { return FNameCombo; }
    TCustomComboBox* FormatCombo() const { return FFormatCombo; }
    QPushButton* FolderButton() const { return FFolderButton; }
    TCheckBoxML* OpenAfterCheck() const { return FOpenAfterCheck; }
    TCheckBoxML* DeleteOriginalCheck() const { return FDeleteOriginalCheck; }
    QLabel* FolderLabel() const { return FFolderLabel; }
    QLabel* NameLabel() const { return FNameLabel; }
    QLabel* FormatLabel() const { return FFormatLabel; }

protected:
    // Indents the fields under "Save as new File:" and lines them up.
    void UpdateIndent();
    void UpdateSpacing();

private:
    struct TRowSpacing {
        std::int32_t Top = 0;
        std::int32_t Bottom = 0;
    };
    TRawPanel* NewRow(QLabel*& ALabel, TCustomComboBox*& ACombo, std::string_view ACaption);
    void FillCombo(TCustomComboBox* ACombo, const TStrArray& AItems, std::int32_t AIndex);
    void Relayout();
    void Changed();
    // The format field shows FValFormat: typed, or the entry of that format.
    void ShowFormat();

protected:
    // The values become what the fields show, silently (after a profile or
    // a rewrite of the fields by code).
    void TakeValuesFromFields();

private:

    std::string FValFolder = "<keep>";
    std::string FValName = "%name%-1";
    std::string FValFormat = "<keep>";
    bool FOptOverwriteFile = false;
    bool FOptDeleteOriginalFile = false;
    bool FOptOpenFileAfterCreating = false;
    bool FAllowCustomFormat = true;
    bool FShowOverwriteFile = true;
    bool FShowOpenFileAfterCreating = true;
    bool FShowDeleteOriginalFile = true;
    std::int32_t FDistanceLarge = 8;
    std::int32_t FDistanceSmall = 3;
    std::int32_t FLabelSpacing = 8;
    std::int32_t FIndent = 0;
    TSaveSettingsContainerStorageProfile FStorageProfile = spCustom;
    std::string FCaptionFolder = "Folder:";
    std::string FCaptionName = "Name:";
    std::string FCaptionFormat = "Format:";
    std::unique_ptr<TFileNameCreatorObj> FFileNameCreator;

    QVBoxLayout* FLayout = nullptr;
    TRadioButtonML* FOverwriteRadio = nullptr;
    TRadioButtonML* FNewFileRadio = nullptr;
    TRawPanel* FFolderRow = nullptr;
    TRawPanel* FNameRow = nullptr;
    TRawPanel* FFormatRow = nullptr;
    QLabel* FFolderLabel = nullptr;
    QLabel* FNameLabel = nullptr;
    QLabel* FFormatLabel = nullptr;
    TCustomComboBox* FFolderCombo = nullptr;
    TCustomComboBox* FNameCombo = nullptr;
    TCustomComboBox* FFormatCombo = nullptr;
    QPushButton* FFolderButton = nullptr;
    TCheckBoxML* FOpenAfterCheck = nullptr;
    TCheckBoxML* FDeleteOriginalCheck = nullptr;
    TRowSpacing FFolderSpacing;
    TRowSpacing FNameSpacing;
    TRowSpacing FFormatSpacing;
};
