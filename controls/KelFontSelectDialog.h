// TFontSelectDialog: pick an installed font by looking at it. A list shows a
// sample text in every font; options narrow it by name terms and by the font
// manager's classes; the user may also type a name. The object owns its font
// manager (filled once, when the object is made) and builds a new window for
// every Execute. GUI thread only.
#pragma once

#include "controls/FontListBox.h"
#include "controls/KelFontManager.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFontSelectDialog;

// Runs the built window and gives its result (QDialog::Accepted or
// Rejected). The default runs it modally; tests install one that presses a
// button. Returns the previous runner.
using TFontSelectDialogRunner = std::function<int(TFontSelectDialog&)>;
TFontSelectDialogRunner SetFontSelectDialogRunner(TFontSelectDialogRunner ARunner);

class TFontSelectDialog {
public:
    // Loads and classifies the installed families.
    explicit TFontSelectDialog(bool AShowAdvancedButton);
    // The same over a given family list and classifier (tests).
    TFontSelectDialog(bool AShowAdvancedButton, const TStrArray& AFamilies, TFontClassifier AClassifier);
    virtual ~TFontSelectDialog();
    TFontSelectDialog(const TFontSelectDialog&) = delete;
    TFontSelectDialog& operator=(const TFontSelectDialog&) = delete;

    // Builds the window, runs it and frees it; true for OK. InitialFont then
    // holds the name edit's text, whichever way the window closed.
    bool Execute();

    TFontManager& FontManager() { return *FFontManager; }
    bool ShowAdvancedButton() const { return FShowAdvancedButton; }

    // In: the name shown when the window opens; out: the name it closed with.
    std::string InitialFont = "Arial";
    // The filter edit's text when the window is built.
    std::string FilterNameStr;
    // Stored only: the name filter is the manager's term filter.
    bool FilterNameMatchCase = true;
    bool FilterNameIsRegEx = false;

    std::string StrCaption = "Select Font";
    std::string StrOk = "OK";
    std::string StrCancel = "Cancel";
    std::string StrFilter = "Filter";
    std::string StrAdvanced = "Advanced";
    std::string StrName = "Name";
    std::string StrExampleText = "Example Text";
    std::string StrCharacterWidth = "Character Width";
    std::string StrFixedWidth = "Fixed Width";
    std::string StrVariableWidth = "Variable Width";
    std::string StrLineWeight = "Line Weight";
    std::string StrThin = "Thin";
    std::string StrAverage = "Average";
    std::string StrThick = "Thick";
    std::string StrType = "Type";
    std::string StrSerif = "Serif";
    std::string StrSansSerif = "Sans Serif";
    std::string StrOthers = "Others";
    std::string StrFilterDesMultiCommaSemicolon;
    std::string StrInterpretAsRegex = "Interpret as Regular Expression";
    std::string StrOptionen = "Options";
    std::string StrFormat = "Format";

    // The window's controls while it exists (null otherwise).
    QDialog* Window = nullptr;
    QLineEdit* FontNameEdit = nullptr;
    QLineEdit* FilterEdit = nullptr;
    QLineEdit* ExampleTextEdit = nullptr;
    TFontListBox* FontList = nullptr;
    QWidget* AdvancedPanel = nullptr;
    QLabel* FilterLabel = nullptr;
    QLabel* ExampleTextLabel = nullptr;
    QLabel* TypeLabel = nullptr;
    QLabel* CharacterWidthLabel = nullptr;
    QLabel* LineWeightLabel = nullptr;
    QCheckBox* SerifCheckBox = nullptr;
    QCheckBox* SansSerifCheckBox = nullptr;
    QCheckBox* OthersCheckBox = nullptr;
    QCheckBox* FixedWidthCheckBox = nullptr;
    QCheckBox* VariableWidthCheckBox = nullptr;
    QCheckBox* ThinCheckBox = nullptr;
    QCheckBox* AverageCheckBox = nullptr;
    QCheckBox* ThickCheckBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* AdvancedButton = nullptr;

    // Shows the options; they cannot be hidden again.
    void AdvancedClick();

private:
    void BuildWindow();
    void FormShow();
    void CheckBoxChange();
    void FilterChange();
    void ListData(std::string& AFontName, std::string& ATextFont, std::string& ATextSubTitle,
                  TFontStyles& AFontStyles, std::int32_t AIndex);
    void ListSelectFont(const std::string& AFontName);
    void RefillList();

    bool FShowAdvancedButton;
    std::unique_ptr<TFontManager> FFontManager;
};
