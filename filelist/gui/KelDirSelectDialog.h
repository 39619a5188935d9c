// TDirSelectDialog: the modal dialog in which the user picks a folder, as a
// plain folder picker or, in its file-search form, as the dialog for adding a
// folder's files that also offers the filters of a folder search. A plain
// object: values go in and come out through its fields; every Execute builds
// a fresh window around a folder tree, runs it through a replaceable runner
// and frees it. While the window is open the fields follow the controls at
// once, so after Cancel they hold whatever the user changed. GUI thread only.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TCheckBoxML;
class TDirTreeView;
class TOptionsPanel;
class TDirSelectDialog;

enum TDirSelectDialogFilterOptions : std::int32_t {
    dsfoNone = 0,
    dsfoCollapsible = 1,
    dsfoVisible = 2,
};

// Runs the built window and gives its result (QDialog::Accepted or
// Rejected). The default runs it through the list's dialog runner (modally
// unless a test replaced that); tests install one that works the controls
// and presses a button. Returns the previous runner.
using TDirSelectDialogRunner = std::function<int(TDirSelectDialog&)>;
TDirSelectDialogRunner SetDirSelectDialogRunner(TDirSelectDialogRunner ARunner);

class TDirSelectDialog {
public:
    explicit TDirSelectDialog(bool AFileSearchDialog);
    virtual ~TDirSelectDialog();
    TDirSelectDialog(const TDirSelectDialog&) = delete;
    TDirSelectDialog& operator=(const TDirSelectDialog&) = delete;

    // Builds the window from the fields, runs it and frees it; true for OK.
    bool Execute();

    bool AddOnlyTextFiles = false;
    bool FileSearchDialog;
    bool AddHiddenFiles = false;
    // Extension lists joined with ",".
    std::string FilterExtensionCurrent;
    std::string FilterExtensionGeneral;
    bool FilterNameIsRegEx = false;
    bool FilterNameMatchCase = true;
    std::string FilterNameStr;
    // In: the folder shown first; out: the folder chosen or typed (as typed).
    std::string InitialDir;
    bool SearchSubDirs = true;
    TDirSelectDialogFilterOptions FilterOptions;
    bool ShowOptionOnlyTextFiles = false;

    std::string StrMatchCase = "Match Case";
    std::string StrCancel = "Cancel";
    std::string StrCaption;
    std::string StrOk = "OK";
    std::string StrSearchSubDirs = "Search Subfolders";
    std::string StrExtension = "Extension";
    std::string StrFilterDesMultiCommaSemicolon;
    std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
    std::string StrInterpretAsRegex = "Interpret as Regular Expression";
    std::string StrName = "Name";
    std::string StrOptionen = "Options";
    std::string StrFilter = "Filter";
    std::string StrFormat = "Format";
    std::string StrOnlyTextFiles = "Only Text Files";

    // The window and its controls while it exists (null otherwise). The
    // format heading and option panel exist only with general extensions,
    // the extension heading and edit only without.
    QDialog* Window = nullptr;
    QLineEdit* PathEdit = nullptr;
    TCheckBoxML* SearchSubDirsBox1 = nullptr;
    TDirTreeView* Tree = nullptr;
    QWidget* FilterPanel = nullptr;
    QLabel* NameLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    TCheckBoxML* MatchCaseBox = nullptr;
    TCheckBoxML* RegExBox = nullptr;
    QLabel* FormatLabel = nullptr;
    TOptionsPanel* FormatPanel = nullptr;
    QLabel* ExtensionLabel = nullptr;
    QLineEdit* ExtensionEdit = nullptr;
    QLabel* OptionsLabel = nullptr;
    TCheckBoxML* SearchSubDirsBox2 = nullptr;
    TCheckBoxML* HiddenBox = nullptr;
    TCheckBoxML* TextOnlyBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* FilterButton = nullptr;

    // Widens the window by 200, shows the filter panel in place of the first
    // search-subfolders box and hides itself.
    void FilterButtonClick();

private:
    void BuildWindow();
    void FormShow();
    void ForgetWindow();
    void PathEditChange();
    void TreeSelectionChange();
    // Every change of a control: the path and the hidden-files box, then the
    // field of the control that changed.
    void ControlChange(QObject* ASender);

    bool FSettingTreePath = false;
};
