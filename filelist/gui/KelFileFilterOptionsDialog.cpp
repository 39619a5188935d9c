/*
 * Builds and runs the two-page filter options dialog. Execute builds the window on its first call
 * only and keeps it in FWindow. It runs the window through the list's dialog runner, and after
 * every run, Cancel included, copies each control back into its field through
 * ControlsToProperties. BuildWindow reads the fields once, so the controls start from them.
 * TPageStack lays out both pages by the same spacing rules.
 */
#include "filelist/gui/KelFileFilterOptionsDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/KelCodeDialogs.h"
#include "controls/KelTextMeasurer.h"
#include "controls/OptionsPanel.h"
#include "controls/RadioButtonML.h"
#include "filelist/gui/FileListDialogRunner.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Stacks a page's controls from the top: a heading gets 10 above when it is
// the page's first control, 15 otherwise; every control 5 below.
class TPageStack {
public:
    // The layout takes APage as its parent widget, with side margins of 10 and no spacing, since
    // every gap comes from AddHeading and Add.
    explicit TPageStack(QWidget* APage) : FLayout(new QVBoxLayout(APage))
    {
        FLayout->setContentsMargins(10, 0, 10, 0);
        FLayout->setSpacing(0);
    }

    QLabel* AddHeading(const std::string& ACaption)
    {
        QLabel* label = NewDialogHeading(ACaption);
        // FEmpty stays true until the first Add, so a page's first heading gets 10 and each later
        // heading 15. On the filter page: Name gets 10, then Format or Extension and Options get
        // 15 each.
        FLayout->addSpacing(FEmpty ? 10 : 15);
        Add(label);
        return label;
    }

    // Returns the control with its own type, so a caller gets a typed pointer from one call.
    template <typename TControl>
    TControl* Add(TControl* AControl)
    {
        FLayout->addWidget(AControl);
        FLayout->addSpacing(5);
        FEmpty = false;
        return AControl;
    }

    // The final stretch keeps the controls packed at the top as the window grows.
    void Finish() { FLayout->addStretch(1); }

private:
    QVBoxLayout* FLayout;
    bool FEmpty = true;
};

} // namespace

TFileFilterOptionsDialog::TFileFilterOptionsDialog() = default;

TFileFilterOptionsDialog::~TFileFilterOptionsDialog() = default;

int TFileFilterOptionsDialog::Execute()
{
    // Built once; later calls reuse the same controls, which still hold the state of the last run.
    if (!FWindow)
        BuildWindow();
    // Given before showing, the focus is the window's once it is active.
    OkButton->setFocus();
    const int result = RunFileListDialog(*FWindow);
    // Runs whatever the result, so after Cancel the fields also hold what the controls show.
    ControlsToProperties();
    return result;
}

void TFileFilterOptionsDialog::BuildWindow()
{
    FWindow = std::make_unique<QDialog>(nullptr, kFileListDialogFlags);
    QDialog* window = FWindow.get();
    // StrCaption serves both as the window title and as the first tab's title.
    window->setWindowTitle(ToQ(StrCaption));
    window->resize(400, 450);
    window->setMinimumSize(250, 350);
    window->setSizeGripEnabled(true);

    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(10, 10, 10, 0);
    outer->setSpacing(0);
    Pages = new QTabWidget;
    outer->addWidget(Pages, 1);

    auto* filterPage = new QWidget;
    TPageStack filter(filterPage);
    filter.AddHeading(StrName);
    NameEdit = filter.Add(new QLineEdit(ToQ(FilterNameStr)));
    MatchCaseCheckBox = filter.Add(new TCheckBoxML(ToQ(StrMatchCase)));
    MatchCaseCheckBox->setChecked(FilterNameMatchCase);
    RegExCheckBox = filter.Add(new TCheckBoxML(ToQ(StrInterpretAsRegex)));
    RegExCheckBox->setChecked(FilterNameIsRegEx);
    // With general extensions, an options panel of four columns is built; otherwise a free-text
    // edit. Only one of ExtensionOptions and ExtensionEdit is created, and ControlsToProperties
    // tests which.
    if (!FilterExtensionGeneral.empty()) {
        ExtensionHeading = filter.AddHeading(StrFormat);
        ExtensionOptions = filter.Add(new TOptionsPanel);
        ExtensionOptions->SetColumns(4);
        ExtensionOptions->SetOptionsFromText(FilterExtensionCurrent, FilterExtensionGeneral);
    } else {
        ExtensionHeading = filter.AddHeading(StrExtension);
        ExtensionEdit = filter.Add(new QLineEdit(ToQ(FilterExtensionCurrent)));
        ExtensionEdit->setToolTip(ToQ(StrFilterDesMultiCommaSemicolon));
    }
    filter.AddHeading(StrOptionen);
    SearchSubDirsCheckBox = filter.Add(new TCheckBoxML(ToQ(StrSearchSubDirs)));
    SearchSubDirsCheckBox->setChecked(SearchSubDirs);
    HiddenCheckBox = filter.Add(new TCheckBoxML(ToQ(StrIncludeHiddenFilesAndFolders)));
    HiddenCheckBox->setChecked(AddHiddenFiles);
    OnlyTextFilesCheckBox = filter.Add(new TCheckBoxML(ToQ(StrOnlyTextFiles)));
    OnlyTextFilesCheckBox->setChecked(AddOnlyTextFiles);
    OnlyTextFilesCheckBox->setVisible(ShowOptionOnlyTextFiles);
    filter.Finish();
    Pages->addTab(filterPage, ToQ(StrCaption));

    auto* settingsPage = new QWidget;
    TPageStack settings(settingsPage);
    settings.AddHeading(StrApplicationApply);
    OnlyForFolderSearchRadio = settings.Add(new TRadioButtonML(ToQ(StrApplyFilterOnlyForFolderSearch)));
    // Both radios mirror one bool, so exactly one of them starts checked.
    OnlyForFolderSearchRadio->setChecked(!ApplyFilterForSingleFiles);
    AlsoForSingleFilesRadio = settings.Add(new TRadioButtonML(ToQ(StrApplyFilterAlsoForSingleFiles)));
    AlsoForSingleFilesRadio->setChecked(ApplyFilterForSingleFiles);
    settings.AddHeading(StrUpdateN);
    auto* updateLabel = settings.Add(new QLabel(ToQ(StrUpdateFileListAfterFilterChange)));
    updateLabel->setWordWrap(true);
    // A panel of its own, so that its buttons form a second group.
    auto* updatePanel = settings.Add(new QWidget);
    auto* updateLayout = new QVBoxLayout(updatePanel);
    updateLayout->setContentsMargins(0, 0, 0, 0);
    updateLayout->setSpacing(5);
    AlwaysRadio = new TRadioButtonML(ToQ(StrAlways));
    NeverRadio = new TRadioButtonML(ToQ(StrNever));
    AskRadio = new TRadioButtonML(ToQ(StrAsk));
    for (TRadioButtonML* radio : {AlwaysRadio, NeverRadio, AskRadio})
        updateLayout->addWidget(radio);
    // A field value other than the three leaves all three radios unchecked, and
    // ControlsToProperties then keeps that value.
    AlwaysRadio->setChecked(UpdateFileListAfterFilterChange == anaOptAlways);
    NeverRadio->setChecked(UpdateFileListAfterFilterChange == anaOptNever);
    AskRadio->setChecked(UpdateFileListAfterFilterChange == anaOptAsk);
    settings.Finish();
    Pages->addTab(settingsPage, ToQ(StrSettings));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 10);
    buttons->setSpacing(6);
    OkButton = NewDialogButton(StrOk, 75);
    // OK is the default button, so Enter presses it; Cancel does not take the default role when it
    // gets focus.
    OkButton->setDefault(true);
    CancelButton = NewDialogButton(StrCancel, 75);
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    // done ends the run with mrOK or mrCancel as the window's result, which Execute hands back to
    // its caller.
    QObject::connect(OkButton, &QPushButton::clicked, window, [window] { window->done(mrOK); });
    QObject::connect(CancelButton, &QPushButton::clicked, window, [window] { window->done(mrCancel); });
}

void TFileFilterOptionsDialog::ControlsToProperties()
{
    // ExtensionOptions exists only with general extensions; otherwise the edit's text is passed
    // through Trim.
    FilterExtensionCurrent = ExtensionOptions ? ExtensionOptions->GetCheckedIDsAsText(",")
                                              : Trim(FromQ(ExtensionEdit->text()));
    SearchSubDirs = SearchSubDirsCheckBox->isChecked();
    AddHiddenFiles = HiddenCheckBox->isChecked();
    AddOnlyTextFiles = OnlyTextFilesCheckBox->isChecked();
    ApplyFilterForSingleFiles = AlsoForSingleFilesRadio->isChecked();
    FilterNameStr = FromQ(NameEdit->text());
    FilterNameMatchCase = MatchCaseCheckBox->isChecked();
    FilterNameIsRegEx = RegExCheckBox->isChecked();
    // When no radio is checked, the field keeps its earlier value.
    if (AlwaysRadio->isChecked())
        UpdateFileListAfterFilterChange = anaOptAlways;
    else if (NeverRadio->isChecked())
        UpdateFileListAfterFilterChange = anaOptNever;
    else if (AskRadio->isChecked())
        UpdateFileListAfterFilterChange = anaOptAsk;
}
