/*
 * Builds and runs the autostart and file-association dialogs on top of the routines in
 * KelSystemIntegration.h. RunAutostartDialog shows a dialog that is preset from
 * ReadAutostartState, runs it through RunDialog, writes the new entry first and then deletes every
 * other autostart entry of the program. The association dialog has one row per extension, and each
 * row has two buttons tagged with a signed row number. One slot, AssociateButtonClick, decodes
 * that tag, changes the association and redraws the row through RefreshFileAssociationStatus. A
 * runner set with SetSystemIntegrationDialogRunner replaces the modal exec of both dialogs.
 */
#include "shell/KelSystemIntegrationDialogsSpr.h"

#include "controls/ColumnLabel.h"
#include "controls/KelCodeDialogs.h"
#include "controls/KelControlHelpers.h"
#include "controls/RadioButtonML.h"
#include "foundation/KelBasic.h"
#include "foundation/KelUnicode.h"
#include "localization/SprResGlobal.h"
#include "shell/KelSystemIntegration.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// A dynamic property on each association button that holds its signed row tag: positive for
// Associate, negative for Delete.
constexpr const char* kTagProperty = "tag";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kTrayParameter = "-tray";
// The SprTable index of the button caption used by every message dialog here.
constexpr std::int32_t kTextOK = 145;

// A function-local static, so it exists on first use; it stays empty until
// SetSystemIntegrationDialogRunner installs a runner.
TSystemIntegrationDialogRunner& Runner()
{
    static TSystemIntegrationDialogRunner runner;
    return runner;
}

// When a runner is set, it is called instead of exec, and its return value is taken as the
// dialog's result code.
int RunDialog(QDialog& ADialog)
{
    if (Runner())
        return Runner()(ADialog);
    return ADialog.exec();
}

QString Text(std::int32_t AID)
{
    return QString::fromStdString(SprTable[AID]);
}

// A fixed border with a system menu, no minimise or maximise buttons, the
// size following the content.
void SetDialogStyle(QDialog& ADialog, QVBoxLayout* ALayout)
{
    // With CustomizeWindowHint only the listed hints apply, so no minimise or maximise buttons
    // appear.
    ADialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    ALayout->setSizeConstraint(QLayout::SetFixedSize);
}

// Horizontal margins of 10 and no spacing; vertical gaps come only from the explicit addSpacing
// calls of the helpers. The panel widget is returned through APanel so the caller can keep it in a
// member.
QVBoxLayout* NewPanel(QWidget* AParent, QVBoxLayout* AOuter, QWidget*& APanel)
{
    APanel = new QWidget(AParent);
    auto* layout = new QVBoxLayout(APanel);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    AOuter->addWidget(APanel);
    return layout;
}

// Bold and word-wrapped, 10 pixels above and 5 below.
QLabel* AddHeading(QWidget* AParent, QVBoxLayout* ALayout, const QString& ACaption)
{
    auto* label = new QLabel(ACaption, AParent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    ALayout->addSpacing(10);
    ALayout->addWidget(label);
    ALayout->addSpacing(5);
    return label;
}

TRadioButtonML* AddRadio(QWidget* AParent, QVBoxLayout* ALayout, std::int32_t ACaptionID, bool AChecked)
{
    auto* radio = new TRadioButtonML(Text(ACaptionID), AParent);
    radio->setChecked(AChecked);
    ALayout->addWidget(radio);
    ALayout->addSpacing(5);
    return radio;
}

QPushButton* NewButton(QWidget* AParent, std::int32_t ACaptionID)
{
    auto* button = new QPushButton(Text(ACaptionID), AParent);
    // Without this, a focused push button in a dialog becomes the default, and Enter would trigger
    // it instead of the button set with setDefault.
    button->setAutoDefault(false);
    return button;
}

// Replaces every "<EXT>" in the localized text with the upper-case extension.
std::string ReplaceExt(std::int32_t ATextID, std::string_view AExtUpper)
{
    return StrReplaceAll(SprTable[ATextID], "<EXT>", AExtUpper);
}

// Deletes every autostart entry and shortcut of the program in this order,
// stopping at the first failure; the entry at AKeep (the one just written)
// stays. A Run value and a shortcut of the same name are one file.
bool RemoveAutostart(const std::string& AName, std::int32_t AMode, const std::string& AKeep)
{
    // For example, with name "MyApp" in shortcut mode the entries checked are MyApp (all users),
    // MyApp (user), MyAppTray (user) and MyAppTray (all users).
    std::vector<std::pair<std::string, std::int32_t>> entries = {{AName, sfkCommonStartup}, {AName, sfkStartup}};
    if (AMode == siModeShortcuts) {
        const std::string tray = AName + "Tray";
        entries.insert(entries.end(), {{tray, sfkStartup}, {tray, sfkCommonStartup}});
    }
    for (const auto& [name, kind] : entries) {
        // An empty AKeep keeps nothing, also where no path can be named.
        if ((AKeep.empty() || GetShortcutPath(name, kind, "") != AKeep) && !DeleteShortcut(name, kind, ""))
            return false;
    }
    return true;
}

} // namespace

// The previous runner is returned so the caller can put it back later.
TSystemIntegrationDialogRunner SetSystemIntegrationDialogRunner(TSystemIntegrationDialogRunner ARunner)
{
    TSystemIntegrationDialogRunner previous = std::move(Runner());
    Runner() = std::move(ARunner);
    return previous;
}

// Removes every space and then trims, e.g. " My App " becomes "MyApp"; the same name is used when
// reading, writing and removing.
std::string AutostartName(std::string_view AProgName)
{
    return Trim(StrReplaceAll(AProgName, " ", ""));
}

// --- Autostart ------------------------------------------------------------

TSystemIntegrationAutostartState ReadAutostartState(std::string_view AProgName, std::string_view AProgPath,
                                                    std::int32_t AMode)
{
    // Each later check overwrites state, so the precedence from low to high is: user entry,
    // all-users entry, and in shortcut mode the user shortcut, user Tray shortcut, all-users
    // shortcut and all-users Tray shortcut.
    const std::string name = AutostartName(AProgName);
    TSystemIntegrationAutostartState state;
    std::string parameters;
    bool userTray = false;
    bool allTray = false;
    if (ReadAutostartRegistry(name, AProgPath, false, parameters)) {
        // Only parameters that are exactly "-tray" count as tray; any other remainder of the
        // command line counts as a normal start.
        userTray = parameters == kTrayParameter;
        state = {userTray ? siAutoStartTray : siAutoStartNormal, false};
    }
    if (ReadAutostartRegistry(name, AProgPath, true, parameters)) {
        allTray = parameters == kTrayParameter;
        state = {allTray ? siAutoStartTray : siAutoStartNormal, true};
    }
    if (AMode == siModeShortcuts) {
        // The shortcut "name" is the very file read above: its parameters
        // decide, as they did there.
        const std::string tray = name + "Tray";
        if (ShortcutExists(name, sfkStartup, ""))
            state = {userTray ? siAutoStartTray : siAutoStartNormal, false};
        if (ShortcutExists(tray, sfkStartup, ""))
            state = {siAutoStartTray, false};
        if (ShortcutExists(name, sfkCommonStartup, ""))
            state = {allTray ? siAutoStartTray : siAutoStartNormal, true};
        if (ShortcutExists(tray, sfkCommonStartup, ""))
            state = {siAutoStartTray, true};
    }
    return state;
}

TSystemIntegrationAutostartDialog::TSystemIntegrationAutostartDialog(std::string_view AProgName, std::int32_t AMode,
                                                                     std::int32_t AOfferedOptions,
                                                                     std::string_view AProgPath, QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("SystemIntegrationAutostartDialog"));
    setWindowTitle(Text(640));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    SetDialogStyle(*this, outer);
    const TSystemIntegrationAutostartState state = ReadAutostartState(AProgName, AProgPath, AMode);

    QVBoxLayout* top = NewPanel(this, outer, FTopPanel);
    FTopPanel->setMinimumWidth(450);
    AddHeading(FTopPanel, top, Text(640));
    // Only offered options get a radio. If the current state is not among them, no radio in this
    // group is checked, and SelectedAutoStartOption then reports Off.
    if (AOfferedOptions & siOfferOff)
        RadioOff = AddRadio(FTopPanel, top, 634, state.Option == siAutoStartOff);
    if (AOfferedOptions & siOfferNormal)
        RadioNormal = AddRadio(FTopPanel, top, 635, state.Option == siAutoStartNormal);
    if (AOfferedOptions & siOfferTray)
        RadioTray = AddRadio(FTopPanel, top, 636, state.Option == siAutoStartTray);

    // A panel of its own: the two radio groups do not affect each other.
    QVBoxLayout* middle = NewPanel(this, outer, FMiddlePanel);
    AddHeading(FMiddlePanel, middle, Text(19));
    RadioCurrentUser = AddRadio(FMiddlePanel, middle, 641, !state.ForAllUsers);
    RadioAllUsers = AddRadio(FMiddlePanel, middle, 642, state.ForAllUsers);

    FBottomPanel = new QWidget(this);
    auto* buttons = new QHBoxLayout(FBottomPanel);
    buttons->setContentsMargins(10, 5, 10, 10);
    buttons->setSpacing(5);
    buttons->addStretch(1);
    SaveButton = NewButton(FBottomPanel, 156);
    SaveButton->setDefault(true);
    CancelButton = NewButton(FBottomPanel, 153);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    outer->addWidget(FBottomPanel);
    connect(SaveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TSystemIntegrationAutoStartOption TSystemIntegrationAutostartDialog::SelectedAutoStartOption() const
{
    // Radios that were not offered stay null and are skipped; when none is checked, the result is
    // Off.
    if (RadioTray && RadioTray->isChecked())
        return siAutoStartTray;
    if (RadioNormal && RadioNormal->isChecked())
        return siAutoStartNormal;
    return siAutoStartOff;
}

bool TSystemIntegrationAutostartDialog::ForAllUsers() const
{
    // RadioAllUsers is always created by the constructor, so it needs no null check.
    return RadioAllUsers->isChecked();
}

void TSystemIntegrationAutostartDialog::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // Sizes the window to its content once it is shown.
    adjustSize();
}

void RunAutostartDialog(std::string_view AProgName, std::string_view AProgPath, std::int32_t AOfferedOptions,
                        std::int32_t AMode)
{
    // EnsureAdminOrRestart as shown below always returns true, so the dialog always opens.
    if (!EnsureAdminOrRestart("-wait750"))
        return;
    TSystemIntegrationAutostartDialog dialog(AProgName, AMode, AOfferedOptions, AProgPath,
                                             QApplication::activeWindow());
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    const std::string name = AutostartName(AProgName);
    const TSystemIntegrationAutoStartOption option = dialog.SelectedAutoStartOption();
    const bool allUsers = dialog.ForAllUsers();
    // The new entry is written first: when that fails, every old entry stays.
    bool result = true;
    std::string written;
    if (option != siAutoStartOff) {
        const bool tray = option == siAutoStartTray;
        // The kind matches the folder the entry goes to, so GetShortcutPath names the very file
        // just written, and RemoveAutostart spares it.
        const std::int32_t kind = allUsers ? sfkCommonStartup : sfkStartup;
        if (AMode == siModeShortcuts) {
            const std::string entry = tray ? name + "Tray" : name;
            // In shortcut mode the tray start is a separate entry, "<name>Tray", with the "-tray"
            // argument.
            result = CreateShortcut(AProgPath, tray ? kTrayParameter : "", entry, "", kind);
            written = GetShortcutPath(entry, kind, "");
        } else {
            result = SetAutostartRegistry(name, AProgPath, tray ? kTrayParameter : "", false, allUsers);
            written = GetShortcutPath(name, kind, "");
        }
    }
    // Removal runs only after a successful write. An empty program path counts as failure, even
    // for Off. With Off, written stays empty, so every entry of the program is deleted.
    result = result && !AProgPath.empty() && RemoveAutostart(name, AMode, written);
    if (result)
        ShowMessageDialog(SprTable[1], SprTable[637], SprTable[kTextOK]);
    else
        ShowMessageDialog(SprTable[7], SprTable[638], SprTable[kTextOK]);
}

// Ignores its argument, never restarts and always reports true.
bool EnsureAdminOrRestart(std::string_view)
{
    return true;
}

// --- File associations ----------------------------------------------------

TSystemIntegrationFileAssociationsDialog::TSystemIntegrationFileAssociationsDialog(std::string_view AProgName,
                                                                                   const TKeyValueArrayObj& APairs,
                                                                                   std::string_view AProgPath,
                                                                                   QWidget* AParent)
    : QDialog(AParent), FProgName(AProgName), FProgPath(AProgPath)
{
    setObjectName(QStringLiteral("SystemIntegrationFileAssociationsDialog"));
    setWindowTitle(Text(613));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    SetDialogStyle(*this, outer);
    QVBoxLayout* layout = NewPanel(this, outer, FPanel);
    FPanel->setMinimumWidth(400);

    // One row per pair: the key is the extension and the value is the description shown as the row
    // heading.
    const std::int32_t count = APairs.GetCount();
    Rows.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        TSystemIntegrationFileAssociationsRec& row = Rows[static_cast<std::size_t>(i)];
        row.Extension = APairs.GetKeyAt(i);
        row.Description = APairs.GetValueAt(i);
        AddHeading(FPanel, layout, ToQ(row.Description));
        row.StatusLabel = new TColumnLabel(FPanel);
        row.StatusLabel->SetFormattingEnabled(true);
        layout->addSpacing(10);
        layout->addWidget(row.StatusLabel);
        layout->addSpacing(8);

        auto* buttons = new QHBoxLayout();
        buttons->setContentsMargins(0, 5, 0, 10);
        buttons->setSpacing(5);
        row.AssociateButton = NewButton(FPanel, 619);
        // The tag is shifted by one so that row 0 still carries a sign; e.g. row 2 gets 3 on
        // Associate and -3 on Delete.
        row.AssociateButton->setProperty(kTagProperty, i + 1);
        row.DeleteButton = NewButton(FPanel, 620);
        row.DeleteButton->setProperty(kTagProperty, -(i + 1));
        buttons->addWidget(row.AssociateButton);
        buttons->addWidget(row.DeleteButton);
        buttons->addStretch(1);
        // Only the last row gets the Close button, so CloseButton stays null when there are no
        // rows, which showEvent checks.
        if (i == count - 1) {
            CloseButton = NewButton(FPanel, 175);
            buttons->addWidget(CloseButton);
            connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
        }
        layout->addLayout(buttons);
        connect(row.AssociateButton, &QPushButton::clicked, this,
                &TSystemIntegrationFileAssociationsDialog::AssociateButtonClick);
        connect(row.DeleteButton, &QPushButton::clicked, this,
                &TSystemIntegrationFileAssociationsDialog::AssociateButtonClick);
        // Rows was resized before the loop, so the index is valid for the refresh.
        RefreshFileAssociationStatus(*this, i);
    }
}

void TSystemIntegrationFileAssociationsDialog::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    adjustSize();
    if (CloseButton)
        CloseButton->setFocus();
}

void RefreshFileAssociationStatus(TSystemIntegrationFileAssociationsDialog& ADialog, std::int32_t ARowIndex)
{
    // Indices outside Rows are ignored.
    if (ARowIndex < 0 || static_cast<std::size_t>(ARowIndex) >= ADialog.Rows.size())
        return;
    TSystemIntegrationFileAssociationsRec& row = ADialog.Rows[static_cast<std::size_t>(ARowIndex)];
    const std::string program = GetAssociatedProgram(row.Extension);
    // Columns are separated by tabs and lines by CRLF. The backslash codes that follow are
    // formatting read by the label, because formatting is enabled on it.
    std::string status = SprTable[236] + ":\t" + Utf8UpperCase(row.Extension) + std::string(kCrLf) + SprTable[193] +
                         ": \t";
    // Paths on this system differ by case: only the same path is ours.
    const bool ours = program == ADialog.ProgPath();
    if (ours)
        status += "\\b\\c007500 " + SprTable[616];
    else if (!IsNulMarker(program))
        status += "\\b\\c9B0000 " + SprTable[618] + std::string(kCrLf) + " \t" + program;
    else
        status += "\\b\\c9B0000 " + SprTable[617];
    row.StatusLabel->SetCaption(status);
    // Associate is enabled only when the program is not already the handler, and Delete only when
    // it is.
    row.AssociateButton->setEnabled(!ours);
    row.DeleteButton->setEnabled(ours);
}

void TSystemIntegrationFileAssociationsDialog::AssociateButtonClick()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const int tag = button->property(kTagProperty).toInt();
    // Undoes the tag shift: tag 3 and tag -3 both give index 2.
    const int index = tag < 1 ? -tag - 1 : tag - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= Rows.size())
        return;
    const TSystemIntegrationFileAssociationsRec& row = Rows[static_cast<std::size_t>(index)];
    const std::string extUpper = Utf8UpperCase(row.Extension);
    if (tag < 1) {
        // With ANotify true, the MIME and desktop databases are rebuilt. The row is refreshed
        // before the message, so the label already shows the outcome while the message is open.
        const bool removed = RemoveFileAssociation(row.Extension, true);
        RefreshFileAssociationStatus(*this, index);
        if (removed)
            ShowMessageDialog(SprTable[1], SprTable[623], SprTable[kTextOK]);
        else
            ShowMessageDialog(SprTable[7], SprTable[624], SprTable[kTextOK]);
        return;
    }
    const std::string current = GetAssociatedProgram(row.Extension);
    // Asks before taking over from another program. No question is asked when there is no handler
    // or when the handler is already this path.
    if (!IsNulMarker(current) && current != FProgPath) {
        const std::string question = ReplaceExt(625, extUpper) + std::string(kCrLf) + std::string(kCrLf) + current +
                                     std::string(kCrLf) + std::string(kCrLf) + ReplaceExt(626, extUpper);
        if (!AskYesNo(SprTable[3], question, SprTable[146], SprTable[147], true))
            return;
    }
    const bool associated =
        AssociateFileExtension(row.Extension, FProgName + " " + row.Description, FProgPath, TFileAssociationOptions());
    RefreshFileAssociationStatus(*this, index);
    if (associated)
        ShowMessageDialog(SprTable[1], ReplaceExt(621, extUpper), SprTable[kTextOK]);
    else
        ShowMessageDialog(SprTable[7], ReplaceExt(622, extUpper), SprTable[kTextOK]);
}

void RunFileAssociationsDialog(std::string_view AProgName, std::string_view AProgPath,
                               const TKeyValueArrayObj& APairs)
{
    // Without pairs no dialog is built, so the association dialog never appears without rows or a
    // Close button.
    if (APairs.GetCount() < 1 || !EnsureAdminOrRestart("-wait750"))
        return;
    TSystemIntegrationFileAssociationsDialog dialog(AProgName, APairs, AProgPath, QApplication::activeWindow());
    RunDialog(dialog);
}
