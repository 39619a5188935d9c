/*
 * Builds the "Add" dialog and the four-button row under a list view, and routes each button click
 * to the list view it serves. A click reaches SettingsContainerListViewButtonClick, which follows
 * the row record's ValueInt to the list view. For the add button it fills a dialog with one input
 * per accepted column, runs it through the runner and appends the entered values as one new row.
 * The runner is a function-local static used by every dialog's Execute, so a runner set for tests
 * stays in force until it is set again. The panel's CreateOtherControl hook creates the button
 * row.
 */
#include "settings/gui/SettingsContainerDialogs.h"

#include "controls/KelTextMeasurer.h"
#include "controls/PaddingButton.h"
#include "controls/VirtualListView.h"
#include "localization/SprResGlobal.h"
#include "settings/gui/SettingsContainer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The default runner: a plain modal exec, which returns QDialog::Accepted or Rejected.
int ExecDialog(QDialog& ADialog)
{
    return ADialog.exec();
}

// A function-local static, so it is initialized on first use and then shared by all callers.
TListViewDialogRunner& DialogRunner()
{
    static TListViewDialogRunner runner = ExecDialog;
    return runner;
}

// Plain text format keeps markup characters in a caption from being rendered; word wrap lets long
// captions break across lines inside the dialog's width.
QLabel* BoldLabel(const QString& ACaption, QWidget* AParent)
{
    auto* label = new QLabel(ACaption, AParent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// An empty runner resets to ExecDialog, so Execute never calls an empty std::function; the old
// runner is returned so a test can restore it afterwards.
TListViewDialogRunner SetListViewDialogRunner(TListViewDialogRunner ARunner)
{
    TListViewDialogRunner previous = DialogRunner();
    DialogRunner() = ARunner ? std::move(ARunner) : TListViewDialogRunner(ExecDialog);
    return previous;
}

// --- The dialog ----------------------------------------------------------------

TSettingsContainerVirtualListViewDialog::TSettingsContainerVirtualListViewDialog() = default;
TSettingsContainerVirtualListViewDialog::~TSettingsContainerVirtualListViewDialog() = default;

// The returned index is the position in FControls, and the same position in FInputs and in
// Values(); three calls give 0, 1 and 2.
std::int32_t TSettingsContainerVirtualListViewDialog::AddControl(std::int32_t AKind, std::string_view ACaption,
                                                                 std::string_view AValue)
{
    FControls.push_back({AKind, std::string(ACaption), std::string(AValue)});
    return static_cast<std::int32_t>(FControls.size()) - 1;
}

// Inputs are laid out in FControls order, and each control pushes exactly one entry into FInputs.
// That keeps FInputs[i] matched with FControls[i], which Values relies on.
void TSettingsContainerVirtualListViewDialog::BuildForm()
{
    FForm = std::make_unique<QDialog>();
    FForm->setWindowTitle(ToQ(StrCaption));
    FForm->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FForm->setMinimumSize(400, 100);
    auto* layout = new QVBoxLayout(FForm.get());
    layout->setContentsMargins(10, 10, 10, 10);
    // SetMinimumSize stops the form from shrinking below what its rows need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    auto* rows = new TRawPanel(FForm.get());
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(5);
    for (const auto& control : FControls) {
        QWidget* input = nullptr;
        switch (control.Kind) {
        case 0: {
            rowsLayout->addWidget(BoldLabel(ToQ(control.Caption), rows));
            auto* memo = new QPlainTextEdit(rows);
            memo->setMinimumHeight(120);
            memo->setPlainText(ToQ(control.Value));
            input = memo;
            break;
        }
        case 1: {
            rowsLayout->addWidget(BoldLabel(ToQ(control.Caption), rows));
            input = new QLineEdit(ToQ(control.Value), rows);
            break;
        }
        case 2: {
            // Every check box shares one bold heading, added just before the first of them; later
            // check boxes go below it even if text inputs come in between.
            if (!FOptionsLabel) {
                FOptionsLabel = BoldLabel(ToQ(SprTable[19]), rows);
                rowsLayout->addWidget(FOptionsLabel);
            }
            auto* check = new QCheckBox(ToQ(control.Caption), rows);
            // Only the exact string "1" checks the box; any other value leaves it unchecked.
            check->setChecked(control.Value == "1");
            input = check;
            break;
        }
        default:
            break;
        }
        // Pushed even when null (an unknown kind), so the indexes stay aligned with FControls.
        FInputs.push_back(input);
        if (input)
            rowsLayout->addWidget(input);
    }
    layout->addWidget(rows);

    // The confirming buttons sit under the inputs, at the right.
    auto* buttons = new TRawPanel(FForm.get());
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 10, 0, 0);
    buttonsLayout->setSpacing(6);
    buttonsLayout->addStretch(1);
    FOkButton = new QPushButton(ToQ(SprTable[145]), buttons);
    FOkButton->setDefault(true);
    FCancelButton = new QPushButton(ToQ(StrCancel), buttons);
    buttonsLayout->addWidget(FOkButton);
    buttonsLayout->addWidget(FCancelButton);
    QObject::connect(FOkButton, &QPushButton::clicked, FForm.get(), &QDialog::accept);
    QObject::connect(FCancelButton, &QPushButton::clicked, FForm.get(), &QDialog::reject);
    layout->addWidget(buttons);
    // The width is fixed at 400, and the height comes from the size hint once every row is in the
    // layout.
    FForm->resize(400, FForm->sizeHint().height());
}

// The form is built only on the first call; later calls show the same widgets again, so text
// entered earlier is kept.
bool TSettingsContainerVirtualListViewDialog::Execute()
{
    if (!FForm)
        BuildForm();
    // Any runner result other than Accepted counts as cancelled.
    return DialogRunner()(*FForm) == QDialog::Accepted;
}

TStrArray TSettingsContainerVirtualListViewDialog::Values() const
{
    TStrArray values;
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        // An input with no widget, either an unknown kind or one added after the build, gives back
        // the value it was added with.
        QWidget* input = i < FInputs.size() ? FInputs[i] : nullptr;
        if (auto* edit = qobject_cast<QLineEdit*>(input))
            values.push_back(FromQ(edit->text()));
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(input))
            values.push_back(FromQ(memo->toPlainText()));
        else if (auto* check = qobject_cast<QCheckBox*>(input))
            values.push_back(check->isChecked() ? "1" : "0");
        else
            values.push_back(FControls[i].Value);
    }
    return values;
}

// --- The button row ---------------------------------------------------------------

TSettingsContainerListViewButtons::TSettingsContainerListViewButtons(TSettingsContainer& APanel,
                                                                     std::int32_t AControlID, QWidget* AParent)
    : TRawPanel(AParent), FControlID(AControlID)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(7);
    // Tags run from 1 to 4 and are stored at index tag - 1, which is the mapping Button uses.
    for (std::int32_t tag = 1; tag <= 4; ++tag) {
        auto* button = new TPaddingButton(QStringLiteral("Button%1").arg(tag), this);
        button->setProperty("scButtonTag", tag);
        // The handler passes the row's ID and the tag to the free click function rather than
        // acting itself.
        QObject::connect(button, &QPushButton::clicked, this, [&APanel, this, tag] {
            SettingsContainerListViewButtonClick(APanel, FControlID, tag);
        });
        layout->addWidget(button);
        FButtons.push_back(button);
    }
    layout->addStretch(1);
}

TPaddingButton* TSettingsContainerListViewButtons::Button(std::int32_t ATag) const
{
    if (ATag < 1 || ATag > static_cast<std::int32_t>(FButtons.size()))
        return nullptr;
    return FButtons[static_cast<std::size_t>(ATag - 1)];
}

void TSettingsContainerListViewButtons::SetLanguage(const TSettingsContainerCore& APanel)
{
    // Text IDs in button order; the first two captions get "..." appended.
    const std::int32_t ids[] = {429, 23, 45, 43};
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->setText(ToQ(APanel.GetText(ids[i]) + (i < 2 ? "..." : "")));
}

void SettingsContainerListViewButtonClick(TSettingsContainer& APanel, std::int32_t AButtonRowID, std::int32_t ATag)
{
    // ID 0 is rejected along with out-of-range IDs; the row record's ValueInt names the list view.
    if (AButtonRowID <= 0 || AButtonRowID >= APanel.ControlCount())
        return;
    const std::int32_t listID = APanel.Control(AButtonRowID).ValueInt;
    if (listID < 0 || listID >= APanel.ControlCount())
        return;
    auto* view = qobject_cast<TVirtualListView*>(APanel.ControlWidget(listID));
    if (!view)
        return;
    switch (ATag) {
    case 1: {
        TSettingsContainerVirtualListViewDialog dialog;
        dialog.StrCaption = APanel.GetText(429);
        dialog.StrCancel = APanel.GetText(153);
        const TIntArray& children = APanel.Control(listID).Children;
        // Maps each dialog input to the index of its child column, because columns can be skipped.
        // For example, with three children where the second is skipped, it holds {0, 2}.
        std::vector<std::int32_t> columnOfInput;
        for (std::size_t j = 0; j < children.size(); ++j) {
            if (children[j] < 0 || children[j] >= APanel.ControlCount())
                continue;
            const std::int32_t definition = APanel.Control(children[j]).IntParam;
            const auto& definitions = APanel.ListViewColumnDefinitions;
            if (definition < 0 || definition >= static_cast<std::int32_t>(definitions.size()))
                continue;
            const auto& column = definitions[static_cast<std::size_t>(definition)];
            const std::int32_t kind = ListViewDialogKind(column.ColumnType);
            if (kind < 0)
                continue;
            // Every input starts as "1": a check box starts checked and a text field starts with
            // "1" in it.
            dialog.AddControl(kind, APanel.GetText(column.CaptionSprId), "1");
            columnOfInput.push_back(static_cast<std::int32_t>(j));
        }
        if (!dialog.Execute())
            return;
        // The entered row goes to the end of the list.
        TStrArray row(children.size());
        const TStrArray values = dialog.Values();
        for (std::size_t i = 0; i < columnOfInput.size() && i < values.size(); ++i)
            row[static_cast<std::size_t>(columnOfInput[i])] = values[i];
        // A one-row array, so exactly one item is added.
        view->LoadFromStrArray2D(false, false, TStrArray2D{row}, false);
        break;
    }
    // Tag 2 falls through to the default case and does nothing.
    case 3:
        view->DeleteSelectedItems();
        break;
    case 4:
        view->DeleteAllItems();
        break;
    default:
        break;
    }
}

// --- The option panel's hook ---------------------------------------------------------

QWidget* TSettingsContainer::CreateOtherControl(std::int32_t AControlID, QWidget* AParent)
{
    // Only records of kind scCtrlListViewButtons get a control here; null means the record has
    // none.
    if (Control(AControlID).Kind != scCtrlListViewButtons)
        return nullptr;
    return new TSettingsContainerListViewButtons(*this, AControlID, AParent);
}
