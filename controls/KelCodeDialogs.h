// Small modal dialogs built in code: a message box, a long-text viewer, an
// input dialog with five kinds of input and a question dialog with up to
// three buttons and a check box. Every caption comes from the caller.
//
// Each dialog is built by a form class in one step (Build) and run in
// another, so that tests can build one, inspect its widgets and press a button
// without a modal loop. The free routines build, run through the dialog
// runner (ShowModal unless a test installed another) and free the form.
// GUI thread only. A form class owns its dialog and every widget on it.
#pragma once

#include "controls/KelControlHelpers.h"
#include "controls/KelTextMeasurer.h"
#include "foundation/KelBasic.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOK = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrNoToAll = 9;
inline constexpr int mrYesToAll = 10;

// Input kinds of InputDialog.
inline constexpr std::int32_t idmEdit = 1;
inline constexpr std::int32_t idmList = 2;
inline constexpr std::int32_t idmEditableList = 3;
inline constexpr std::int32_t idmMemo = 4;
inline constexpr std::int32_t idmRadioGroups = 5;

// A stay-on-top dialog without a close box. Escape and the window manager's
// close give EscapeResult, the result of the dialog's cancel button.
class TCodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCodeDialog(bool AScreenCenter);

    int EscapeResult = mrCancel;

    // A button at the given place that closes the dialog with AModalResult.
    QPushButton* AddButton(std::string_view ACaption, int AModalResult, std::string_view AIconName,
                           const QRect& AGeometry);
    // Makes the dialog resizable from its current size on; AStretch grows with
    // the dialog on both axes, AFollowers keep their distance to the right and
    // bottom edges.
    void SetSizeable(QWidget* AStretch, const std::vector<QWidget*>& AFollowers, int AMinWidth, int AMinHeight);
    // Centres (over the main window or on the screen) and runs modally.
    int ShowModal();

    void reject() override;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    struct TAnchor {
        QWidget* Control;
        int RightGap;
        int BottomGap;
        bool Stretch;
    };
    bool FScreenCenter;
    std::vector<TAnchor> FAnchors;
};

// Runs a built dialog and gives its modal result. The default runs ShowModal;
// tests install one that presses a button. Returns the previous runner.
using TCodeDialogRunner = std::function<int(TCodeDialog&)>;
TCodeDialogRunner SetCodeDialogRunner(TCodeDialogRunner ARunner);
int RunCodeDialog(TCodeDialog& ADialog);

// Shared by the form classes: the dialog, and the measurer (the caller's, or
// one for the dialog's own font).
class TCodeDialogForm {
public:
    explicit TCodeDialogForm(const TTextMeasurer* AMeasurer);
    virtual ~TCodeDialogForm();
    TCodeDialogForm(const TCodeDialogForm&) = delete;
    TCodeDialogForm& operator=(const TCodeDialogForm&) = delete;

    TCodeDialog* Form() const { return FForm.get(); }
    int ClientWidth() const { return FClientWidth; }
    int ClientHeight() const { return FClientHeight; }

protected:
    void NewForm(std::string_view ACaption, bool AScreenCenter);
    const TTextMeasurer& Measurer() const { return *FMeasurer; }

    std::unique_ptr<TCodeDialog> FForm;
    int FClientWidth = 0;
    int FClientHeight = 0;

private:
    const TTextMeasurer* FMeasurer;
    std::unique_ptr<TTextMeasurer> FOwnMeasurer;
};

class TMessageDialogForm : public TCodeDialogForm {
public:
    explicit TMessageDialogForm(const TTextMeasurer* AMeasurer = nullptr) : TCodeDialogForm(AMeasurer) {}
    void Build(std::string_view ACaption, std::string_view AText, std::string_view AButtonCaption);

    QLabel* TextLabel = nullptr;
    QPushButton* OkButton = nullptr;
};

class TInputDialogForm : public TCodeDialogForm {
public:
    explicit TInputDialogForm(const TTextMeasurer* AMeasurer = nullptr) : TCodeDialogForm(AMeasurer) {}
    // AItems are used by the list modes and the radio groups. Modes outside 1
    // to 5 give a dialog with only the prompt and the buttons.
    void Build(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
               std::string_view ACancelCaption, std::string_view ADefault, const TStrArray& AItems,
               std::int32_t AMode, bool APassword, const TStrArray& ADescriptions);
    // The answer for a modal result: the input for mrOK, else the NUL marker.
    std::string Answer(int AModalResult) const;

    QLabel* PromptLabel = nullptr;
    QLineEdit* Edit = nullptr;
    QComboBox* Combo = nullptr;
    QPlainTextEdit* Memo = nullptr;
    std::vector<QRadioButton*> RadioButtons;
    std::vector<QLabel*> HeaderLabels;
    std::vector<QLabel*> DescriptionLabels;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    int AddRadioGroups(int ATop, std::string_view ADefault, const TStrArray& AItems,
                       const TStrArray& ADescriptions, int AControlWidth);

    std::int32_t FMode = 0;
    TStrArray FItems;
};

class TButtonDialogForm : public TCodeDialogForm {
public:
    explicit TButtonDialogForm(const TTextMeasurer* AMeasurer = nullptr) : TCodeDialogForm(AMeasurer) {}
    // The third button and the check box are left out when their captions
    // are the NUL marker.
    void Build(std::string_view ACaption, std::string_view AText, std::string_view AYesCaption,
               std::string_view ANoCaption, std::string_view AThirdCaption, std::string_view ACheckCaption,
               bool AShowIcons);
    // A ticked check box turns Yes into YesToAll and No into NoToAll.
    int Answer(int AModalResult) const;

    QLabel* TextLabel = nullptr;
    QCheckBox* CheckBox = nullptr;
    QPushButton* YesButton = nullptr;
    QPushButton* NoButton = nullptr;
    QPushButton* ThirdButton = nullptr;
};

void ShowMessageDialog(std::string_view ACaption, std::string_view AText, std::string_view AButtonCaption);
// Texts shorter than ALimit bytes in quotes in a message box, longer ones in a
// resizable memo.
void ShowMessageOrMemo(std::string_view ACaption, std::string_view AText, std::int32_t ALimit);
void ShowTextMessage(std::string_view AText);

std::string InputDialog(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                        std::string_view ACancelCaption, std::string_view ADefault, const TStrArray& AItems,
                        std::int32_t AMode, bool APassword, const TStrArray& ADescriptions);
std::string InputDialogEdit(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                            std::string_view ACancelCaption, std::string_view ADefault, bool APassword);
std::string InputDialogList(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                            std::string_view ACancelCaption, std::string_view ADefault, const TStrArray& AItems);
std::string InputDialogMemo(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                            std::string_view ACancelCaption, std::string_view AText);

int ButtonDialog(std::string_view ACaption, std::string_view AText, std::string_view AYesCaption,
                 std::string_view ANoCaption, std::string_view AThirdCaption, std::string_view ACheckCaption,
                 bool AShowIcons);
bool AskYesNo(std::string_view ACaption, std::string_view AText, std::string_view AYesCaption,
              std::string_view ANoCaption, bool AShowIcons);
