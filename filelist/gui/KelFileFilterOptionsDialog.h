// TFileFilterOptionsDialog: the modal window in which the user edits the
// filters that apply when files are added: name filter, extensions, the
// folder-search options, whether the filters also apply to single files and
// whether the list is re-filtered after a change. A plain object: values and
// captions in, values out; it knows neither the list nor the filter objects.
//
// The window is built on the first Execute and kept: a later Execute shows
// it again as the user left it (the properties are read into the controls
// only when it is built). Whatever closes it, the controls are copied back
// into the properties; the caller decides by the modal result alone.
// The object owns its window. GUI thread only.
#pragma once

#include "foundation/KelBasic.h"

#include <memory>
#include <string>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TCheckBoxML;
class TOptionsPanel;
class TRadioButtonML;

class TFileFilterOptionsDialog {
public:
    TFileFilterOptionsDialog();
    ~TFileFilterOptionsDialog();
    TFileFilterOptionsDialog(const TFileFilterOptionsDialog&) = delete;
    TFileFilterOptionsDialog& operator=(const TFileFilterOptionsDialog&) = delete;

    // mrOK from the OK button, mrCancel from Cancel, Escape or the close box.
    int Execute();

    // Not empty: one check option per extension (split at "," or ";")
    // instead of the extension edit.
    std::string FilterExtensionGeneral;
    std::string FilterExtensionCurrent;
    bool FilterNameIsRegEx = false;
    bool FilterNameMatchCase = true;
    std::string FilterNameStr;
    bool ShowOptionOnlyTextFiles = false;
    std::string StrAlways = "Always";
    std::string StrApplicationApply = "Application";
    std::string StrAsk = "Ask";
    std::string StrNever = "Never";
    std::string StrSettings = "Settings";
    std::string StrUpdateFileListAfterFilterChange = "Update File List after Filter Change";
    std::string StrUpdateN = "Update";
    TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;
    bool SearchSubDirs = true;
    bool ApplyFilterForSingleFiles = false;
    bool AddHiddenFiles = false;
    bool AddOnlyTextFiles = false;
    std::string StrCancel = "Cancel";
    std::string StrCaption;
    std::string StrOk = "OK";
    std::string StrSearchSubDirs = "Search Subfolders";
    std::string StrApplyFilterAlsoForSingleFiles;
    std::string StrApplyFilterOnlyForFolderSearch;
    std::string StrExtension = "Extension";
    std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
    std::string StrInterpretAsRegex = "Interpret as Regular Expression";
    std::string StrName = "Name";
    std::string StrOptionen = "Options";
    std::string StrFormat = "Format";
    std::string StrOnlyTextFiles = "Only Text Files";
    std::string StrFilterDesMultiCommaSemicolon;
    std::string StrMatchCase = "Match Case";

    // The window and its controls once built (null before). Exactly one of
    // ExtensionEdit and ExtensionOptions exists.
    QDialog* Window() const { return FWindow.get(); }
    QTabWidget* Pages = nullptr;
    QLineEdit* NameEdit = nullptr;
    TCheckBoxML* MatchCaseCheckBox = nullptr;
    TCheckBoxML* RegExCheckBox = nullptr;
    QLabel* ExtensionHeading = nullptr;
    QLineEdit* ExtensionEdit = nullptr;
    TOptionsPanel* ExtensionOptions = nullptr;
    TCheckBoxML* SearchSubDirsCheckBox = nullptr;
    TCheckBoxML* HiddenCheckBox = nullptr;
    TCheckBoxML* OnlyTextFilesCheckBox = nullptr;
    TRadioButtonML* OnlyForFolderSearchRadio = nullptr;
    TRadioButtonML* AlsoForSingleFilesRadio = nullptr;
    TRadioButtonML* AlwaysRadio = nullptr;
    TRadioButtonML* NeverRadio = nullptr;
    TRadioButtonML* AskRadio = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void BuildWindow();
    void ControlsToProperties();

    std::unique_ptr<QDialog> FWindow;
};
