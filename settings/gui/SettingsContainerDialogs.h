// The option panel's list of rows: the row of four buttons under a list view
// (add, edit, remove selected, remove all) and the "Add" dialog with one input
// per column. GUI thread only.
#pragma once

#include "controls/RawPanel.h"
#include "foundation/KelBasic.h"
#include "settings/SettingsContainerListView.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class TPaddingButton;
class TSettingsContainer;
class TSettingsContainerCore;

// Runs the built dialog and gives its result (QDialog::Accepted or
// Rejected). The default runs exec(); tests press a button instead. Returns
// the previous runner.
using TListViewDialogRunner = std::function<int(QDialog& ADialog)>;
TListViewDialogRunner SetListViewDialogRunner(TListViewDialogRunner ARunner);

// The dialog owns its form and every widget on it; the form is built at the
// first Execute and shown again by later calls.
class TSettingsContainerVirtualListViewDialog {
public:
    TSettingsContainerVirtualListViewDialog();
    ~TSettingsContainerVirtualListViewDialog();
    TSettingsContainerVirtualListViewDialog(const TSettingsContainerVirtualListViewDialog&) = delete;
    TSettingsContainerVirtualListViewDialog& operator=(const TSettingsContainerVirtualListViewDialog&) = delete;

    bool SearchSubDirs = false;
    std::string StrCaption;
    std::string StrOk;
    std::string StrCancel;
    std::string StrSearchSubDirs;

    // Appends an input (0 multi-line, 1 single-line, 2 check box) and gives
    // its index.
    std::int32_t AddControl(std::int32_t AKind, std::string_view ACaption, std::string_view AValue);
    const TSettingsContainerVirtualListViewDialogControls& Controls() const { return FControls; }
    // Shows the form modally; true when it was confirmed with OK. Inputs
    // added after the first call do not appear.
    bool Execute();
    // What the inputs hold, in input order: the text, or "1"/"0".
    TStrArray Values() const;

    QDialog* Form() const { return FForm.get(); }
    // The input widgets in input order (QLineEdit, QPlainTextEdit or QCheckBox).
    const std::vector<QWidget*>& Inputs() const { return FInputs; }
    QLabel* OptionsLabel() const { return FOptionsLabel; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

private:
    void BuildForm();

    TSettingsContainerVirtualListViewDialogControls FControls;
    std::unique_ptr<QDialog> FForm;
    std::vector<QWidget*> FInputs;
    QLabel* FOptionsLabel = nullptr;
    QPushButton* FOkButton = nullptr;
    QPushButton* FCancelButton = nullptr;
};

// The button row of kind 29. Its record's ValueInt names the list view it
// serves.
class TSettingsContainerListViewButtons : public TRawPanel {
    Q_OBJECT
public:
    TSettingsContainerListViewButtons(TSettingsContainer& APanel, std::int32_t AControlID, QWidget* AParent);

    std::int32_t ControlID() const { return FControlID; }
    // Buttons 1 to 4; null outside.
    TPaddingButton* Button(std::int32_t ATag) const;
    // "Add...", "Edit...", "Remove Selected", "Remove All" in the panel's language.
    void SetLanguage(const TSettingsContainerCore& APanel);

private:
    std::int32_t FControlID;
    std::vector<TPaddingButton*> FButtons;
};

// A click on button ATag of the row AButtonRowID: 1 adds a row through the
// dialog, 2 does nothing, 3 removes the selected rows, 4 removes all rows.
// Nothing happens unless the row's list view is a built list view.
void SettingsContainerListViewButtonClick(TSettingsContainer& APanel, std::int32_t AButtonRowID, std::int32_t ATag);
