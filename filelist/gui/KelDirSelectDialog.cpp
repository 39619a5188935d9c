/*
 * Builds, runs and tears down the folder dialog. Execute frees any old window, builds a parentless
 * QDialog from the fields, sets its texts and tree in FormShow, hands it to the runner kept in a
 * function-local static, and frees it again, nulling each control pointer. While the window is
 * open, signals connected with the window as context call ControlChange, which copies the changed
 * control into its field. PathEditChange and TreeSelectionChange keep the path edit and the folder
 * tree in step, with FSettingTreePath and the edit's focus stopping each from feeding the other
 * back. FilterButtonClick unfolds the filter panel of the file-search form.
 */
#include "filelist/gui/KelDirSelectDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/KelCodeDialogs.h"
#include "controls/KelControlArranger.h"
#include "controls/KelTextMeasurer.h"
#include "controls/OptionsPanel.h"
#include "filelist/gui/DirTreeView.h"
#include "filelist/gui/FileListDialogRunner.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The list's dialog runner, so a runner installed there covers this window too.
int RunDirDialogModally(TDirSelectDialog& ADialog)
{
    // Any result other than mrOK becomes Rejected.
    return RunFileListDialog(*ADialog.Window) == mrOK ? QDialog::Accepted : QDialog::Rejected;
}

TDirSelectDialogRunner& DirDialogRunner()
{
    // Function-local static: it is created with the default on first use and is the one object
    // that both Execute and SetDirSelectDialogRunner reach.
    static TDirSelectDialogRunner runner = RunDirDialogModally;
    return runner;
}

// The filter panel's fixed width and also the amount FilterButtonClick widens the window by, so
// unfolding the panel does not narrow the tree.
constexpr int kFilterPanelWidth = 200;

// Each control of the filter panel: 10 left and right, 5 below.
QWidget* InMargins(QWidget* AControl, int ATop = 0)
{
    // The wrapper becomes the control's parent, so hiding the wrapper also hides the margins
    // around the control.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, ATop, 10, 5);
    layout->addWidget(AControl);
    return box;
}

void FitButton(QPushButton* AButton)
{
    // AutoWidth sizes the button to its text. setFixedWidth then sets both minimum and maximum,
    // overriding the minimum of 75 set in BuildWindow, so the layout can neither stretch nor
    // shrink the button.
    TControlArranger arranger;
    arranger.AutoWidth(AButton);
    AButton->setFixedWidth(AButton->width());
}

} // namespace

TDirSelectDialogRunner SetDirSelectDialogRunner(TDirSelectDialogRunner ARunner)
{
    // The current runner is moved out before the new one is stored. An empty ARunner restores the
    // default rather than leaving none, so Execute always has a runner to call.
    TDirSelectDialogRunner previous = std::move(DirDialogRunner());
    DirDialogRunner() = ARunner ? std::move(ARunner) : TDirSelectDialogRunner(RunDirDialogModally);
    return previous;
}

// The file-search form starts with the filter panel folded behind the filter button; these English
// captions hold until a subclass sets others.
TDirSelectDialog::TDirSelectDialog(bool AFileSearchDialog)
    : FileSearchDialog(AFileSearchDialog), FilterOptions(AFileSearchDialog ? dsfoCollapsible : dsfoNone),
      StrCaption(AFileSearchDialog ? "Add Files from Folder" : "Select Directory")
{
}

TDirSelectDialog::~TDirSelectDialog()
{
    // Window has no parent, so deleting it also frees its controls; deleting null does nothing.
    delete Window;
}

bool TDirSelectDialog::Execute()
{
    // A window left from an earlier call is freed first; ForgetWindow then drops the control
    // pointers, which died with that window.
    delete Window;
    ForgetWindow();
    BuildWindow();
    FormShow();
    // Only QDialog::Accepted counts as OK; whatever the result, the fields already hold every
    // change made during the run.
    const int result = DirDialogRunner()(*this);
    // Connections made with Window as context end when it is deleted, so no lambda can reach the
    // nulled pointers afterwards.
    delete Window;
    ForgetWindow();
    return result == QDialog::Accepted;
}

void TDirSelectDialog::ForgetWindow()
{
    Window = nullptr;
    PathEdit = NameEdit = ExtensionEdit = nullptr;
    SearchSubDirsBox1 = SearchSubDirsBox2 = MatchCaseBox = RegExBox = HiddenBox = TextOnlyBox = nullptr;
    Tree = nullptr;
    FilterPanel = nullptr;
    FormatPanel = nullptr;
    NameLabel = FormatLabel = ExtensionLabel = OptionsLabel = nullptr;
    OkButton = CancelButton = FilterButton = nullptr;
}

void TDirSelectDialog::BuildWindow()
{
    Window = new QDialog(nullptr, kFileListDialogFlags);
    Window->resize(400, 550);
    Window->setMinimumSize(400, 350);
    auto* outer = new QVBoxLayout(Window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The check state is set before connecting, so filling in the initial value calls no
    // ControlChange; each later toggle calls it with the box as sender.
    const auto checkBox = [this](const std::string& ACaption, bool AChecked) {
        auto* box = new TCheckBoxML(ToQ(ACaption));
        box->setChecked(AChecked);
        QObject::connect(box, &QCheckBox::toggled, Window, [this, box] { ControlChange(box); });
        return box;
    };

    // Top: the path edit and the first search-subfolders box.
    auto* top = new QVBoxLayout;
    top->setSpacing(0);
    top->setContentsMargins(10, 10, 10, 0);
    // ControlChange compares the edit with InitialDir, so an untouched edit leaves InitialDir with
    // its original bytes.
    PathEdit = new QLineEdit(ToQ(InitialDir));
    top->addWidget(PathEdit);
    top->addSpacing(6);
    SearchSubDirsBox1 = checkBox(StrSearchSubDirs, SearchSubDirs);
    top->addWidget(SearchSubDirsBox1);
    outer->addLayout(top);

    // Main: the tree, and the filter panel on its right.
    auto* main = new QHBoxLayout;
    main->setContentsMargins(0, 10, 0, 0);
    main->setSpacing(0);
    Tree = new TDirTreeView;
    auto* treeBox = new QVBoxLayout;
    treeBox->setContentsMargins(10, 0, 10, 0);
    treeBox->addWidget(Tree);
    main->addLayout(treeBox, 1);

    FilterPanel = new QWidget;
    FilterPanel->setFixedWidth(kFilterPanelWidth);
    auto* filters = new QVBoxLayout(FilterPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(0);
    NameLabel = NewDialogHeading(StrName);
    filters->addWidget(InMargins(NameLabel));
    NameEdit = new QLineEdit(ToQ(FilterNameStr));
    filters->addWidget(InMargins(NameEdit));
    MatchCaseBox = checkBox(StrMatchCase, FilterNameMatchCase);
    filters->addWidget(InMargins(MatchCaseBox));
    RegExBox = checkBox(StrInterpretAsRegex, FilterNameIsRegEx);
    filters->addWidget(InMargins(RegExBox));
    // With general extensions, an options panel of three columns is built from the current and
    // general lists; otherwise a free-text edit takes the list. Only one of FormatPanel and
    // ExtensionEdit is created, and the other stays null.
    if (!FilterExtensionGeneral.empty()) {
        FormatLabel = NewDialogHeading(StrFormat);
        filters->addWidget(InMargins(FormatLabel, 15));
        FormatPanel = new TOptionsPanel;
        FormatPanel->SetColumns(3);
        FormatPanel->SetOptionsFromText(FilterExtensionCurrent, FilterExtensionGeneral);
        QObject::connect(FormatPanel, &TOptionsPanel::OnChange, Window, [this] { ControlChange(FormatPanel); });
        filters->addWidget(InMargins(FormatPanel));
    } else {
        ExtensionLabel = NewDialogHeading(StrExtension);
        filters->addWidget(InMargins(ExtensionLabel, 15));
        ExtensionEdit = new QLineEdit(ToQ(FilterExtensionCurrent));
        ExtensionEdit->setToolTip(ToQ(StrFilterDesMultiCommaSemicolon));
        filters->addWidget(InMargins(ExtensionEdit));
    }
    OptionsLabel = NewDialogHeading(StrOptionen);
    filters->addWidget(InMargins(OptionsLabel, 15));
    SearchSubDirsBox2 = checkBox(StrSearchSubDirs, SearchSubDirs);
    filters->addWidget(InMargins(SearchSubDirsBox2));
    HiddenBox = checkBox(StrIncludeHiddenFilesAndFolders, AddHiddenFiles);
    filters->addWidget(InMargins(HiddenBox));
    TextOnlyBox = checkBox(StrOnlyTextFiles, AddOnlyTextFiles);
    // The row wrapper is hidden rather than the box, so a hidden option leaves no margin gap.
    QWidget* textOnlyRow = InMargins(TextOnlyBox);
    textOnlyRow->setVisible(ShowOptionOnlyTextFiles);
    filters->addWidget(textOnlyRow);
    filters->addStretch(1);
    main->addWidget(FilterPanel);
    outer->addLayout(main, 1);

    // Bottom: OK and Cancel on the left, the filter button on the right; no default button.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 10, 10, 10);
    bottom->setSpacing(0);
    OkButton = new QPushButton(ToQ(StrOk));
    CancelButton = new QPushButton(ToQ(StrCancel));
    FilterButton = new QPushButton(ToQ(StrFilter + "..."));
    // With no default button, Enter does not press OK on its own; the path edit handles Enter
    // itself below.
    for (QPushButton* button : {OkButton, CancelButton, FilterButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumWidth(75);
    }
    bottom->addWidget(OkButton);
    bottom->addSpacing(12);
    bottom->addWidget(CancelButton);
    bottom->addStretch(1);
    bottom->addWidget(FilterButton);
    outer->addLayout(bottom);
    QObject::connect(OkButton, &QPushButton::clicked, Window, &QDialog::accept);
    QObject::connect(CancelButton, &QPushButton::clicked, Window, &QDialog::reject);
    QObject::connect(FilterButton, &QPushButton::clicked, Window, [this] { FilterButtonClick(); });

    // Fields are updated first, then the tree follows the typed path, while the tree's own
    // selections are kept out of the edit.
    QObject::connect(PathEdit, &QLineEdit::textChanged, Window, [this] {
        ControlChange(PathEdit);
        PathEditChange();
    });
    // Enter in the path takes the folder typed there, as OK does.
    QObject::connect(PathEdit, &QLineEdit::returnPressed, Window, [this] {
        // The tree is brought to the typed path before accepting; InitialDir already holds that
        // text from textChanged.
        PathEditChange();
        Window->accept();
    });
    QObject::connect(NameEdit, &QLineEdit::textChanged, Window, [this] { ControlChange(NameEdit); });
    // ExtensionEdit exists only without general extensions; the format panel was connected where
    // it was made.
    if (ExtensionEdit)
        QObject::connect(ExtensionEdit, &QLineEdit::textChanged, Window, [this] { ControlChange(ExtensionEdit); });
    Tree->OnSelectionChanged = [this](TDirTreeView&) { TreeSelectionChange(); };

    // Plain form: no filters at all. File-search form: the first box, or
    // the panel when it is to be visible from the start.
    const bool panelShown = FileSearchDialog && FilterOptions == dsfoVisible;
    // Plain form: box 1, the panel and the filter button are all hidden. File-search form with
    // dsfoNone or dsfoCollapsible: box 1 and the button are shown, the panel is hidden. With
    // dsfoVisible: the panel and the button are shown, box 1 is hidden.
    SearchSubDirsBox1->setVisible(FileSearchDialog && !panelShown);
    FilterPanel->setVisible(panelShown);
    FilterButton->setVisible(FileSearchDialog);

    // Centres the window on the primary screen's free area. For an area of 1920 by 1040 at the
    // origin, the centre is (959, 519), since QRect::center uses the right and bottom edges 1919
    // and 1039; the 400 by 550 window's top left then lands at (759, 244). Without a primary
    // screen the window is left unmoved.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        Window->move(area.center() - QPoint(Window->width() / 2, Window->height() / 2));
    }
}

void TDirSelectDialog::FormShow()
{
    // The roots are filled before the path is set, so the tree has nodes in which to select
    // InitialDir.
    Tree->FillRoots();
    Tree->SetPath(InitialDir);
    Window->setWindowTitle(ToQ(StrCaption));
    SearchSubDirsBox1->setText(ToQ(StrSearchSubDirs));
    SearchSubDirsBox2->setText(ToQ(StrSearchSubDirs));
    HiddenBox->setText(ToQ(StrIncludeHiddenFilesAndFolders));
    OkButton->setText(ToQ(StrOk));
    CancelButton->setText(ToQ(StrCancel));
    FilterButton->setText(ToQ(StrFilter + "..."));
    // Only OK and Cancel are fitted to their text; the filter button keeps its minimum width of
    // 75.
    FitButton(OkButton);
    FitButton(CancelButton);
    // While the edit has focus, TreeSelectionChange ignores the tree, until focus moves away, for
    // example into the tree.
    PathEdit->setFocus();
}

void TDirSelectDialog::PathEditChange()
{
    const std::string text = FromQ(PathEdit->text());
    // Nothing is done when the tree already shows the typed text, which also ends the round trip
    // when TreeSelectionChange writes the edit.
    if (text == Tree->Path())
        return;
    // The tree follows the edit; its selections must not write the edit back
    // while the user is still typing there.
    FSettingTreePath = true;
    Tree->SetPath(text);
    FSettingTreePath = false;
}

void TDirSelectDialog::TreeSelectionChange()
{
    // Ignored while the edit drives the tree or the user is typing there; an empty path, or one
    // the edit already shows, changes nothing.
    if (FSettingTreePath || PathEdit->hasFocus())
        return;
    const std::string path = Tree->Path();
    if (path.empty() || path == FromQ(PathEdit->text()))
        return;
    // setText fires textChanged, so ControlChange first stores the edit's converted text in
    // InitialDir; the assignment below must come after this call to put the node's own bytes back.
    PathEdit->setText(ToQ(path));
    // The node's bytes: a name that is not UTF-8 survives, which the edit's text would not.
    InitialDir = path;
}

void TDirSelectDialog::ControlChange(QObject* ASender)
{
    // An edit showing the folder already held keeps its bytes (a name that is not UTF-8).
    if (PathEdit->text() != ToQ(InitialDir))
        InitialDir = FromQ(PathEdit->text());
    AddHiddenFiles = HiddenBox->isChecked();
    if (ASender == SearchSubDirsBox1 || ASender == SearchSubDirsBox2) {
        // The cast holds because ASender is one of the two boxes. The other box is set under a
        // QSignalBlocker, so its toggled signal does not call ControlChange again.
        auto* box = static_cast<TCheckBoxML*>(ASender);
        SearchSubDirs = box->isChecked();
        TCheckBoxML* other = box == SearchSubDirsBox1 ? SearchSubDirsBox2 : SearchSubDirsBox1;
        const QSignalBlocker block(other);
        other->setChecked(SearchSubDirs);
    } else if (ASender == MatchCaseBox) {
        FilterNameMatchCase = MatchCaseBox->isChecked();
    } else if (ASender == RegExBox) {
        FilterNameIsRegEx = RegExBox->isChecked();
    } else if (ASender == TextOnlyBox) {
        AddOnlyTextFiles = TextOnlyBox->isChecked();
    } else if (ASender == ExtensionEdit) {
        FilterExtensionCurrent = FromQ(ExtensionEdit->text());
    } else if (ASender == NameEdit) {
        FilterNameStr = FromQ(NameEdit->text());
    } else if (ASender == FormatPanel) {
        // The checked option IDs are joined with ",", the same form the field had when the panel
        // was filled.
        FilterExtensionCurrent = FormatPanel->GetCheckedIDsAsText(",");
    }
}

void TDirSelectDialog::FilterButtonClick()
{
    // Widened by the panel's width, for example from 400 to 600; box 1 is hidden because the panel
    // holds its twin.
    Window->resize(Window->width() + kFilterPanelWidth, Window->height());
    SearchSubDirsBox1->setVisible(false);
    FilterPanel->setVisible(true);
    FilterButton->setVisible(false);
}
