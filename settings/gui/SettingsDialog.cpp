/*
 * Builds and runs the settings window for a TSettingsObj. It holds one scrollable page per custom
 * tab, filled from the object's custom control records, followed by optional standard pages for
 * code page, system integration, language and saving. The constructor hooks the object's dialog
 * callbacks to Recaption, PushValues, ShowResetValue and ShowSettingsDialog. The window is built
 * lazily on first show, with every control created without a caption; Recaption then sets the
 * texts from SprTable and lays out every page. FControls and FLabels run parallel to the record
 * array by index: widget signals write back into the records through CustomControlChanged and
 * report to the object's handlers, while PushControl and RefreshControl carry record values the
 * other way.
 */
#include "settings/gui/SettingsDialog.h"

#include "controls/AlignmentComboBox.h"
#include "controls/AlignmentVerticalComboBox.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColorEdit.h"
#include "controls/FontNameEditSpr.h"
#include "controls/KelCodeDialogs.h"
#include "controls/KelControlArranger.h"
#include "controls/KelControlHelpers.h"
#include "controls/PaddingButton.h"
#include "controls/WrappingLabel.h"
#include "foundation/KelBasic.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelColors.h"
#include "localization/SprConsts.h"
#include "localization/SprResGlobal.h"
#include "platform/PlatformProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Tags and page numbers of the standard pages. They must stay one contiguous block, because
// LayoutPage tests the range PageCodePage to PageSystemIntegration and ShowSettingsDialog maps
// each number to a page name. Custom tabs use their index as tag, so a custom tab count reaching
// 7000 would collide with these.
constexpr std::int32_t PageCodePage = 7000;
constexpr std::int32_t PageLanguage = 7001;
constexpr std::int32_t PageSave = 7002;
constexpr std::int32_t PageSystemIntegration = 7003;

// Function-local statics give the setters and the click handlers one shared slot each. The slots
// are empty until set, and the click handlers then do nothing.
TFileAssociationsEntry& FileAssociationsEntry()
{
    static TFileAssociationsEntry entry;
    return entry;
}

TAutostartEntry& AutostartEntry()
{
    static TAutostartEntry entry;
    return entry;
}

// Dynamic property that carries one int per widget. It holds the record index for custom controls,
// the code page or language number for standard radios, the page tag for pages, and -1 where none
// is needed.
const char* TagProperty = "Tag";

std::int32_t TagOf(const QWidget* AWidget)
{
    const QVariant tag = AWidget ? AWidget->property(TagProperty) : QVariant();
    // A null widget or a missing property reads as -1, the same value stored on labels and
    // standard buttons.
    return tag.isValid() ? tag.toInt() : -1;
}

template <class T>
T* Create(QWidget* APage, const QString& AName, std::int32_t ATag)
{
    // Parenting the control to the page surface gives Qt ownership, so it is deleted with the
    // page. The object name is how Recaption and LayoutStandardPage find the control again.
    auto* control = new T(APage);
    control->setObjectName(AName);
    control->setProperty(TagProperty, ATag);
    return control;
}

QLabel* CreateLabel(QWidget* APage, const QString& AName, bool AHeading)
{
    // Labels always get tag -1; a heading differs only in its bold font.
    auto* label = Create<TWrappingLabel>(APage, AName, -1);
    if (AHeading) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

TPaddingButton* CreateButton(QWidget* APage, const QString& AName, std::int32_t ATag)
{
    auto* button = Create<TPaddingButton>(APage, AName, ATag);
    // Every page button gets the same 12 by 4 padding and auto-size, set here once instead of by
    // each caller.
    button->SetPaddingHorizontal(12);
    button->SetPaddingVertical(4);
    button->SetAutoSize(true);
    return button;
}

// Sets a caption and fits an auto-sized control to it.
void SetCaption(QWidget* AControl, const std::string& AText)
{
    // TPaddingButton is tested first because it is also a QAbstractButton (it is connected through
    // QPushButton::clicked), and it returns before adjustSize. Other labels and buttons are fitted
    // to their new text; any other widget returns untouched.
    if (auto* button = qobject_cast<TPaddingButton*>(AControl)) {
        button->setText(ToQ(AText));
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(AControl))
        label->setText(ToQ(AText));
    else if (auto* button = qobject_cast<QAbstractButton*>(AControl))
        button->setText(ToQ(AText));
    else
        return;
    AControl->adjustSize();
}

void ResizeWidth(QWidget* AControl, std::int32_t AWidth)
{
    AControl->resize(AWidth, AControl->height());
}

void MoveLeft(QWidget* AControl, std::int32_t ALeft)
{
    AControl->move(ALeft, AControl->y());
}

bool IsTextTop(TSettingsObjCustomControlType AType)
{
    // For these types the caption sits above the control. BuildCustomPages gives each a separate
    // label, and LayoutCustomPage stacks the two.
    switch (AType) {
    case ctEditTextTop:
    case ctComboBoxTextTop:
    case ctColorEditTextTop:
    case ctFontNameEditTextTop:
    case ctCodePageComboBoxTextTop:
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextTop:
        return true;
    default:
        return false;
    }
}

bool IsTextRight(TSettingsObjCustomControlType AType)
{
    // For these types the caption stands right of the control; LayoutCustomPage puts control and
    // label in one row.
    switch (AType) {
    case ctEditTextRight:
    case ctComboBoxTextRight:
    case ctColorEditTextRight:
    case ctFontNameEditTextRight:
    case ctCodePageComboBoxTextRight:
    case ctAlignmentComboBoxTextRight:
    case ctAlignmentVerticalComboBoxTextRight:
        return true;
    default:
        return false;
    }
}

// For example, 1 shows right and 2 centred, while 0, 3 or -5 show left.
TAlignment AlignmentOfValue(std::int32_t AValue)
{
    // Values outside 0-2 never come from a load; they show left.
    switch (AValue) {
    case 1:
        return taRightJustify;
    case 2:
        return taCenter;
    default:
        return taLeftJustify;
    }
}

// The code pages the code-page page lists; 65002 and 64999 are left out, as
// in the code-page box.
TIntArray ListedCodePages()
{
    // Build and layout both walk this list, so every radio that LayoutStandardPage looks up by
    // name was created under that name, provided the code-page list is the same for both calls.
    TIntArray ids = GetCodePageIDList();
    std::erase_if(ids, [](std::int32_t AID) { return AID == 65002 || AID == 64999; });
    return ids;
}

std::int32_t IntegerOrDefault(const std::string& AText, std::int32_t ADefault)
{
    const std::string trimmed = Trim(AText);
    std::int32_t value = 0;
    // Whitespace is trimmed first, so " 42 " gives 42. An empty or blank text, or one that
    // TryStrToInt32 rejects, gives ADefault.
    return !trimmed.empty() && TryStrToInt32(trimmed, value) ? value : ADefault;
}

} // namespace

// A top-level window of dialog kind that holds one tab widget, pc, filling it inside 5-pixel
// margins.
TSOWindow::TSOWindow(QWidget* AParent) : QWidget(AParent, Qt::Dialog)
{
    // The window deletes itself when closed; code using FWindow tests it for null, and
    // ShowSettingsDialog builds a new window whenever it reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    layout->addWidget(pc);
}

void TSOWindow::keyPressEvent(QKeyEvent* AEvent)
{
    // Only a bare Escape closes the window; with a modifier held, the key goes to the base handler
    // like any other.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}

// What the page's controls need: Qt's scroll area makes the surface at least
// this large and scrolls where the page is smaller.
class TSOPage::TSurface : public QWidget {
public:
    // Set only by EndLayout. minimumSizeHint returns it, so the scroll area never shrinks the
    // surface below what its controls need.
    QSize Needed;
    QSize minimumSizeHint() const override { return Needed; }
};

TSOPage::TSOPage()
{
    setFrameShape(QFrame::NoFrame);
    // With a resizable widget the surface follows the viewport's size down to its minimum size
    // hint; below that, the page scrolls.
    setWidgetResizable(true);
    // The controls are Tab stops; the page is none.
    setFocusPolicy(Qt::NoFocus);
    FSurface = new TSurface;
    setWidget(FSurface);
    // The page shows the tab's face, as a page without a scroll area does.
    viewport()->setAutoFillBackground(false);
    FSurface->setAutoFillBackground(false);
    // The filter watches the surface's resizes, so a width change can trigger a relayout (see
    // eventFilter).
    FSurface->installEventFilter(this);
}

QWidget* TSOPage::Surface() const
{
    return FSurface;
}

void TSOPage::BeginLayout(std::int32_t ARightMargin)
{
    // The right margin and the list of width-following controls are reset at the start of every
    // layout pass; EndLayout reads both.
    FRightMargin = ARightMargin;
    FFollowing.clear();
}

void TSOPage::FitCaption(QWidget* AControl, std::int32_t ALeft)
{
    // Only QLabel captions are fitted; buttons and other widgets keep their own size.
    auto* label = qobject_cast<QLabel*>(AControl);
    if (!label)
        return;
    // On one line where it has the room, never narrower than its longest word.
    const int room = FSurface->width() - ALeft - FRightMargin;
    // Example: a one-line width of 400, 300 of room and a longest word of 120 give 300, and the
    // label wraps. With 50 of room it still gets 120, and EndLayout then makes the page wider.
    const int width = std::max(std::min(label->sizeHint().width(), room), label->minimumSizeHint().width());
    // The height is taken for the chosen width, so a wrapped caption shows all of its lines.
    label->resize(width, label->heightForWidth(width));
    FollowsWidth(label);
}

void TSOPage::FollowsWidth(QWidget* AControl)
{
    FFollowing.emplace_back(AControl);
}

void TSOPage::EndLayout(std::int32_t ANextTop)
{
    // The height starts from ANextTop, the arranger's next free row, so space below the last
    // control counts even when no child reaches that far.
    QSize needed(0, ANextTop);
    for (QWidget* child : FSurface->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        const bool follows = std::find(FFollowing.begin(), FFollowing.end(), child) != FFollowing.end();
        // A control that follows the page's width counts with its minimum width, not its current
        // one. Its current width came from the present page width, so counting it would keep the
        // page from ever getting narrower again.
        const int width = follows ? child->minimumSizeHint().width() : child->width();
        // Example: a child at x 10 that is 300 wide, with a right margin of 10, needs a surface
        // 320 wide.
        needed.setWidth(std::max(needed.width(), child->x() + width + FRightMargin));
        needed.setHeight(std::max(needed.height(), child->y() + child->height()));
    }
    // Stopping when nothing changed ends the loop in which a new minimum resizes the surface, the
    // resize lays the page out again, and that layout reaches EndLayout once more.
    if (needed == FSurface->Needed)
        return;
    FSurface->Needed = needed;
    FSurface->updateGeometry();
    updateGeometry();
    // The scroll area takes the surface's new least size on its next layout.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

QSize TSOPage::minimumSizeHint() const
{
    QSize hint = QScrollArea::minimumSizeHint();
    // The page asks for at least the width its surface needs plus what ScrollAreaWidthFor adds for
    // the scroll area. The tab widget takes its pages' minimum sizes into account, which is how
    // the window becomes as wide as its widest page.
    hint.setWidth(std::max(hint.width(), ScrollAreaWidthFor(*this, FSurface->Needed.width())));
    return hint;
}

bool TSOPage::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only width changes trigger a relayout, since wrapping and stretching depend on width alone;
    // a height-only resize is ignored. The event always goes on to the base filter.
    if (AWatched == FSurface && AEvent->type() == QEvent::Resize && OnWidthChange) {
        const auto* resize = static_cast<QResizeEvent*>(AEvent);
        if (resize->size().width() != resize->oldSize().width())
            OnWidthChange();
    }
    return QScrollArea::eventFilter(AWatched, AEvent);
}

TFileAssociationsEntry SetFileAssociationsEntry(TFileAssociationsEntry AEntry)
{
    // Returns the entry that was in place, so a caller can put it back.
    return std::exchange(FileAssociationsEntry(), std::move(AEntry));
}

TAutostartEntry SetAutostartEntry(TAutostartEntry AEntry)
{
    return std::exchange(AutostartEntry(), std::move(AEntry));
}

TSettingsObjDialog::TSettingsObjDialog(TSettingsObj& AObject) : FObject(AObject)
{
    // Each hook captures this; the destructor clears all four, so the object cannot call into the
    // dialog after it is gone.
    FObject.DialogRecaptionHook = [this] { Recaption(); };
    FObject.DialogPushValuesHook = [this] { PushValues(); };
    FObject.DialogResetControlHook = [this](std::int32_t AIndex) { ShowResetValue(AIndex); };
    FObject.DialogShowHook = [this](std::int32_t APage) { ShowSettingsDialog(APage); };
}

TSettingsObjDialog::~TSettingsObjDialog()
{
    FObject.DialogRecaptionHook = nullptr;
    FObject.DialogPushValuesHook = nullptr;
    FObject.DialogResetControlHook = nullptr;
    FObject.DialogShowHook = nullptr;
    // Deleting through data() also covers a window that is already gone, since deleting a null
    // pointer does nothing.
    delete FWindow.data();
}

bool TSettingsObjDialog::ValidIndex(std::int32_t AIndex) const
{
    // An index must fit both the records and FControls. Before the first Build, FControls is
    // empty, so every index fails and the handlers do nothing.
    return AIndex >= 0 && AIndex < static_cast<std::int32_t>(FObject.CustomControls().size()) &&
           AIndex < static_cast<std::int32_t>(FControls.size());
}

void TSettingsObjDialog::ConfigureArranger(TControlArranger& AArranger) const
{
    // Every arranger takes the object's spacing and start position. Restart then returns it to the
    // start, so each layout begins at the same corner.
    AArranger.SpaceVertical = FObject.ControlArrangementSpaceVertical;
    AArranger.SpaceVerticalBetweenControls = FObject.ControlArrangementSpaceVerticalBetweenControls;
    AArranger.SetStartPosition(FObject.ControlArrangementStartPositionLeft,
                               FObject.ControlArrangementStartPositionTop);
    AArranger.Restart();
}

// --- Showing -------------------------------------------------------------------

void TSettingsObjDialog::ShowSettingsDialog(std::int32_t APage)
{
    // Builds the window when none exists, as on first show.
    if (!FWindow)
        Build();
    if (!FWindow || !FWindow->pc)
        return;
    QString name;
    // Standard page numbers map to fixed names and anything else to "tab" plus the number, so
    // ShowSettingsDialog(2) selects the third custom tab. A number that matches no page shows the
    // window on its current tab.
    switch (APage) {
    case PageCodePage:
        name = QStringLiteral("tab_codepage");
        break;
    case PageLanguage:
        name = QStringLiteral("tab_lang");
        break;
    case PageSave:
        name = QStringLiteral("tab_save");
        break;
    case PageSystemIntegration:
        name = QStringLiteral("tab_systemintegration");
        break;
    default:
        name = QStringLiteral("tab") + QString::number(APage);
    }
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
    for (int i = 0; i < FWindow->pc->count(); ++i) {
        if (FWindow->pc->widget(i)->objectName() == name) {
            FWindow->pc->setCurrentIndex(i);
            break;
        }
    }
    // The current language is applied again after the page is chosen; Build connects the same call
    // to every tab change.
    FObject.SetLanguage(FObject.Language());
}

// --- Building --------------------------------------------------------------------

void TSettingsObjDialog::Build()
{
    FWindow = new TSOWindow(FParentWindow);
    FWindow->resize(720, 480);
    // At least 500 wide, and as wide as the widest page needs (its layout's
    // minimum); lower pages scroll.
    FWindow->setMinimumHeight(300);
    // In a vertical box layout a strut sets the least width, here 500.
    if (auto* layout = qobject_cast<QBoxLayout*>(FWindow->layout()))
        layout->addStrut(500);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the 720 by 480 default size on the primary screen's free area: the centre minus
        // (360, 240), half of each side.
        FWindow->move(area.center() - QPoint(360, 240));
    }
    TControlArranger arranger;
    ConfigureArranger(arranger);
    // Custom pages are added before the standard ones, so their tabs come first in the tab widget.
    BuildCustomPages(arranger);
    BuildStandardPages();
    // The window is the connection's context, so the connection goes when the window is deleted.
    QObject::connect(FWindow->pc, &QTabWidget::currentChanged, FWindow,
                     [this](int) { FObject.SetLanguage(FObject.Language()); });
}

TSOPage* TSettingsObjDialog::AddPage(const QString& AName, std::int32_t ATag, const QString& ACaption)
{
    // Each page is tagged so LayoutPage can tell standard pages from custom ones, and named so
    // ShowSettingsDialog and Recaption can find it.
    auto* page = new TSOPage;
    page->setObjectName(AName);
    page->setProperty(TagProperty, ATag);
    // On a width change only this page is laid out again, with a fresh arranger set up the same
    // way as in Recaption.
    page->OnWidthChange = [this, page] {
        TControlArranger arranger;
        ConfigureArranger(arranger);
        LayoutPage(page, arranger);
    };
    FWindow->pc->addTab(page, ACaption);
    return page;
}

void TSettingsObjDialog::BuildCustomPages(TControlArranger& AArranger)
{
    auto& controls = FObject.CustomControlsForDialog();
    // Both arrays span every record, not only those on shown tabs. A record that gets no widget
    // keeps nullptr: a radio group, a tab index with no page, or a type the switch does not
    // handle. The layout and value code check for that null.
    FControls.assign(controls.size(), nullptr);
    FLabels.assign(controls.size(), nullptr);
    for (std::int32_t tab = 0; tab < FObject.GetCustomTabCount(); ++tab) {
        // Custom tab n is named "tab" plus n and tagged n; its caption is resolved here from
        // TabCaptionSprId.
        QWidget* page = AddPage(QStringLiteral("tab") + QString::number(tab), tab,
                                ToQ(SprTable[FObject.CustomTabs()[static_cast<std::size_t>(tab)].TabCaptionSprId]))
                            ->Surface();
        // Each page starts the arranger at the start corner again.
        AArranger.Restart();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const auto& record = controls[i];
            if (record.TabIndex != tab)
                continue;
            const auto index = static_cast<std::int32_t>(i);
            const QString number = QString::number(index);
            const TSettingsObjCustomControlType type = record.ControlType;
            QWidget* control = nullptr;
            QLabel* label = nullptr;
            // Text-top and text-right types get a separate caption label next to the main control.
            // Plain labels below are the control itself, so one record never makes two widgets
            // named "la" plus its index.
            if (IsTextTop(type) || IsTextRight(type))
                label = CreateLabel(page, QStringLiteral("la") + number, false);
            switch (type) {
            case ctLabelHeading:
            case ctLabel:
                control = CreateLabel(page, QStringLiteral("la") + number, type == ctLabelHeading);
                break;
            case ctCheckBox:
            case ctCheckBoxCharacters: {
                auto* box = Create<QCheckBox>(page, QStringLiteral("cb") + number, index);
                if (type == ctCheckBox) {
                    // The initial state is set before the signal is connected, so building reports
                    // no change.
                    box->setChecked(record.ValueInt == 1);
                    QObject::connect(box, &QCheckBox::toggled, box, [this, index](bool) { CustomControlChanged(index); });
                } else {
                    // A characters check box starts unset here; LayoutCustomPage sets it from its
                    // linked record with signals blocked.
                    QObject::connect(box, &QCheckBox::toggled, box,
                                     [this, index](bool AChecked) { CharactersToggled(index, AChecked); });
                }
                control = box;
                break;
            }
            case ctRadioButton:
            case ctRadioGroupItem: {
                auto* radio = Create<QRadioButton>(page, QStringLiteral("rb") + number, index);
                // A standalone radio follows its own ValueInt. A group item is checked when its
                // group record's ValueInt equals its ID, so a group with ValueInt 3 checks the
                // item whose ID is 3. A GroupIndex out of range leaves the item unchecked.
                if (type == ctRadioButton)
                    radio->setChecked(record.ValueInt == 1);
                else if (record.GroupIndex >= 0 && record.GroupIndex < static_cast<std::int32_t>(controls.size()))
                    radio->setChecked(controls[static_cast<std::size_t>(record.GroupIndex)].ValueInt == record.ID);
                // Unchecking also emits toggled; CustomControlChanged ignores that case.
                QObject::connect(radio, &QRadioButton::toggled, radio,
                                 [this, index](bool) { CustomControlChanged(index); });
                control = radio;
                break;
            }
            case ctEdit:
            case ctEditTextTop:
            case ctEditTextRight: {
                auto* edit = Create<QLineEdit>(page, QStringLiteral("ed") + number, index);
                // Starts 100 wide; ApplyWidthRule sets the final width during layout.
                edit->resize(100, edit->sizeHint().height());
                edit->setText(ToQ(record.ValueText));
                QObject::connect(edit, &QLineEdit::textChanged, edit,
                                 [this, index](const QString&) { CustomControlChanged(index); });
                control = edit;
                break;
            }
            case ctComboBox:
            case ctComboBoxTextTop:
            case ctComboBoxTextRight: {
                auto* combo = Create<QComboBox>(page, QStringLiteral("co") + number, index);
                // The combo box is editable, and its value is the edit text, which need not be one
                // of Items.
                combo->setEditable(true);
                combo->resize(100, combo->sizeHint().height());
                combo->clear();
                for (const auto& item : record.Items)
                    combo->addItem(ToQ(item));
                combo->setEditText(ToQ(record.ValueText));
                QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                                 [this, index](const QString&) { CustomControlChanged(index); });
                control = combo;
                break;
            }
            case ctButtonEditText:
            case ctButton:
            case ctButtonResetControls:
            case ctButtonColumnsDialog: {
                auto* button = CreateButton(page, QStringLiteral("bt") + number, index);
                // The type is captured by value, so one handler serves all four button kinds. A
                // plain button reports only through the object's OnButtonClick, and only if that
                // is set.
                QObject::connect(button, &QPushButton::clicked, button, [this, index, type] {
                    if (type == ctButtonEditText)
                        EditTextClicked(index);
                    else if (type == ctButton) {
                        if (FObject.OnButtonClick)
                            FObject.OnButtonClick(index);
                    } else if (type == ctButtonResetControls)
                        ResetControlsClicked(index);
                    else
                        ColumnsDialogClicked(index);
                });
                control = button;
                break;
            }
            case ctRadioGroup:
                // A radio group has no widget: its value lives in its record, and its items are
                // records of their own.
                break;
            case ctColorEditTextTop:
            case ctColorEditTextRight: {
                auto* edit = Create<TColorEdit>(page, QStringLiteral("ce") + number, index);
                edit->resize(100, edit->sizeHint().height());
                edit->SetColorAsHexColor(record.ValueText);
                QObject::connect(edit, &TColorEdit::OnChange, edit, [this, index] { CustomControlChanged(index); });
                control = edit;
                break;
            }
            case ctFontNameEditTextTop:
            case ctFontNameEditTextRight: {
                auto* edit = Create<TFontNameEditSpr>(page, QStringLiteral("fe") + number, index);
                edit->resize(100, edit->sizeHint().height());
                edit->SetFontName(record.ValueText);
                QObject::connect(edit, &TFontNameEditSpr::OnChange, edit,
                                 [this, index] { CustomControlChanged(index); });
                control = edit;
                break;
            }
            case ctCodePageComboBoxTextTop:
            case ctCodePageComboBoxTextRight: {
                auto* combo = Create<TCodePageComboBox>(page, QStringLiteral("cp") + number, index);
                combo->resize(100, combo->sizeHint().height());
                combo->SetCodePage(ParseCodePageName(record.ValueText));
                QObject::connect(combo, &TCodePageComboBox::OnChange, combo,
                                 [this, index] { CustomControlChanged(index); });
                control = combo;
                break;
            }
            case ctAlignmentComboBoxTextTop:
            case ctAlignmentComboBoxTextRight: {
                auto* combo = Create<TAlignmentComboBox>(page, QStringLiteral("ac") + number, index);
                combo->resize(100, combo->sizeHint().height());
                combo->SetAlignment(AlignmentOfValue(record.ValueInt));
                QObject::connect(combo, &TAlignmentComboBox::OnChange, combo,
                                 [this, index] { CustomControlChanged(index); });
                control = combo;
                break;
            }
            case ctAlignmentVerticalComboBoxTextTop:
            case ctAlignmentVerticalComboBoxTextRight: {
                auto* combo = Create<TAlignmentVerticalComboBox>(page, QStringLiteral("av") + number, index);
                combo->resize(100, combo->sizeHint().height());
                combo->SetAlignment(IntToAlignmentVertical(record.ValueInt));
                QObject::connect(combo, &TAlignmentVerticalComboBox::OnChange, combo,
                                 [this, index] { CustomControlChanged(index); });
                control = combo;
                break;
            }
            }
            // Stored at the record's index, which keeps FControls and FLabels parallel to the
            // records.
            FControls[i] = control;
            FLabels[i] = label;
            // This placement is provisional; Recaption lays every page out again once the captions
            // are set.
            if (label)
                AArranger.AddControl(label);
            if (control)
                AArranger.AddControl(control);
        }
    }
}

void TSettingsObjDialog::BuildStandardPages()
{
    // Standard pages start without captions. Recaption sets them by object name, which is why
    // every control here is named.
    auto addPage = [this](const char* AName, std::int32_t ATag) {
        return AddPage(QString::fromLatin1(AName), ATag, QString())->Surface();
    };
    auto heading = [](QWidget* APage, const char* AName) { CreateLabel(APage, QString::fromLatin1(AName), true); };
    auto text = [](QWidget* APage, const char* AName) { CreateLabel(APage, QString::fromLatin1(AName), false); };
    auto button = [](QWidget* APage, const char* AName, std::function<void()> AAction) {
        // Standard controls carry tag -1; only the code-page and language radios carry a number.
        auto* created = CreateButton(APage, QString::fromLatin1(AName), -1);
        QObject::connect(created, &QPushButton::clicked, created, [action = std::move(AAction)] { action(); });
    };
    // The initial state is set before connecting, so building calls no action.
    auto check = [](QWidget* APage, const char* AName, bool AChecked, std::function<void(bool)> AAction) {
        auto* box = Create<QCheckBox>(APage, QString::fromLatin1(AName), -1);
        box->setChecked(AChecked);
        QObject::connect(box, &QCheckBox::toggled, box, [action = std::move(AAction)](bool AValue) { action(AValue); });
    };
    auto radio = [](QWidget* APage, const QString& AName, std::int32_t ATag, bool AChecked,
                    std::function<void()> AOnChecked) {
        auto* button = Create<QRadioButton>(APage, AName, ATag);
        button->setChecked(AChecked);
        // toggled also fires for the radio that an exclusive sibling unchecks. Acting only on true
        // runs each action once per choice.
        QObject::connect(button, &QRadioButton::toggled, button, [action = std::move(AOnChecked)](bool AValue) {
            if (AValue)
                action();
        });
    };

    if (FObject.TabCodePage) {
        QWidget* page = addPage("tab_codepage", PageCodePage);
        heading(page, "la_storageformat");
        for (const std::int32_t id : ListedCodePages()) {
            // One radio per listed code page, tagged and named by its number; the radio equal to
            // FObject.CodePage starts checked.
            radio(page, QStringLiteral("rb_codepage_") + QString::number(id), id, id == FObject.CodePage, [this, id] {
                FObject.CodePage = id;
                if (FObject.OnCodePageChange)
                    FObject.OnCodePageChange(FObject.CodePage, FObject.CodePageWriteBOM);
            });
        }
        // The radios and the BOM box both report the full pair, current code page and BOM flag,
        // through OnCodePageChange.
        check(page, "cb_writebom", FObject.CodePageWriteBOM, [this](bool AValue) {
            FObject.CodePageWriteBOM = AValue;
            if (FObject.OnCodePageChange)
                FObject.OnCodePageChange(FObject.CodePage, FObject.CodePageWriteBOM);
        });
    }

    // One system-integration page holds whichever of the four blocks are enabled;
    // LayoutStandardPage skips any block whose heading was not created.
    if (FObject.TabFileAssociations || FObject.TabProgramShortCut || FObject.TabContextMenu ||
        FObject.TabAutoStart) {
        QWidget* page = addPage("tab_systemintegration", PageSystemIntegration);
        if (FObject.TabFileAssociations) {
            heading(page, "la_fileassociations");
            text(page, "la_fileassociations_desc");
            button(page, "bt_fileassociations", [this] { FileAssociationsClicked(); });
        }
        if (FObject.TabProgramShortCut) {
            heading(page, "la_programshortcut");
            text(page, "la_programshortcut_desc");
            button(page, "bt_programshortcut",
                   [] { ShowTextMessage("ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED"); });
        }
        if (FObject.TabContextMenu) {
            heading(page, "la_contextmenu");
            text(page, "la_contextmenu_desc");
            button(page, "bt_contextmenu", [] { ShowTextMessage("ShowSettingsDialogContextMenu NOT IMPLEMENTED"); });
        }
        if (FObject.TabAutoStart) {
            heading(page, "la_autostart");
            text(page, "la_autostart_desc");
            button(page, "bt_autostart", [this] { AutostartClicked(); });
        }
    }

    if (FObject.TabLanguage) {
        QWidget* page = addPage("tab_lang", PageLanguage);
        heading(page, "la_languagesettings");
        // Only languages the object offers get a radio, named by LanguageToNumber.
        for (std::int32_t ordinal = 0; ordinal < LanguageCount; ++ordinal) {
            const auto language = static_cast<TLanguages>(ordinal);
            if (!FObject.Languages.Contains(language))
                continue;
            const std::int32_t number = LanguageToNumber(language);
            radio(page, QStringLiteral("rb_language_") + QString::number(number), number,
                  number == FObject.Language(), [this, number] {
                      FObject.SetLanguage(number);
                      if (FObject.OnLanguageChange)
                          FObject.OnLanguageChange(number);
                  });
        }
        // No "missing translation" block: its line asks for help at an
        // address this program has none of, so it would end at its colon.
        button(page, "bt_savelanguage", [this] { FObject.DoSaveLanguageFile(); });
    }

    if (FObject.TabSaveSettings) {
        QWidget* page = addPage("tab_save", PageSave);
        heading(page, "la_save_10");
        text(page, "la_save_11");
        text(page, "la_save_12");
        button(page, "bt_save_save_start", [this] { FObject.DoSaveStartSettings(); });
        button(page, "bt_save_load_start", [this] { FObject.DoLoadStartSettings(); });
        check(page, "cb_save_auto", FObject.AutoSaveOnExit(), [this](bool AValue) { FObject.SetAutoSaveOnExit(AValue); });
        heading(page, "la_save_20");
        text(page, "la_save_21");
        text(page, "la_save_22");
        button(page, "bt_save_save_profile", [this] { FObject.DoSaveProfile(); });
        button(page, "bt_save_load_profile", [this] { FObject.DoLoadProfile(); });
        button(page, "bt_save_save_file", [this] { FObject.DoSaveSettingsFile(); });
        button(page, "bt_save_load_file", [this] { FObject.DoLoadSettingsFile(); });
        heading(page, "la_save_30");
        // The two storage radios share the page surface as parent, so Qt's auto-exclusivity
        // unchecks one when the other is checked.
        radio(page, QStringLiteral("rb_save_appdir"), -1, FObject.SaveToAppDir(),
              [this] { FObject.SetSaveToAppDir(true); });
        radio(page, QStringLiteral("rb_save_system"), -1, !FObject.SaveToAppDir(),
              [this] { FObject.SetSaveToAppDir(false); });
        check(page, "cb_save_windowsize", FObject.SaveWindowSize(),
              [this](bool AValue) { FObject.SetSaveWindowSize(AValue); });
        heading(page, "la_save_40");
        text(page, "la_save_41");
        button(page, "bt_save_delete", [this] { FObject.DoDeleteSettings(); });
    }
}

// --- Captions and layout -----------------------------------------------------------

void TSettingsObjDialog::Recaption()
{
    if (!FWindow || !FWindow->pc)
        return;
    QTabWidget* pc = FWindow->pc;
    FWindow->setWindowTitle(ToQ(SprTable[11]));
    TControlArranger arranger;
    ConfigureArranger(arranger);
    const std::pair<const char*, std::int32_t> standardTabs[] = {
        {"tab_codepage", 470}, {"tab_systemintegration", 610}, {"tab_lang", 12}, {"tab_save", 156}};
    // Standard tab captions are set by object name, so a page that was not built is simply not
    // found.
    for (const auto& [name, textId] : standardTabs) {
        for (int i = 0; i < pc->count(); ++i)
            if (pc->widget(i)->objectName() == QLatin1String(name))
                pc->setTabText(i, ToQ(SprTable[textId]));
    }
    for (int i = 0; i < pc->count(); ++i) {
        const std::int32_t tag = TagOf(pc->widget(i));
        // A custom page must match both its tag and its name, so a standard page, whose name
        // differs, never takes a custom caption.
        if (tag >= 0 && tag < FObject.GetCustomTabCount() &&
            pc->widget(i)->objectName() == QStringLiteral("tab") + QString::number(tag))
            pc->setTabText(i, ToQ(SprTable[FObject.CustomTabs()[static_cast<std::size_t>(tag)].TabCaptionSprId]));
    }
    // Every page, not only the one shown: the window is as wide as the widest
    // page needs in this language, and showing another page does not widen it.
    std::int32_t activeNextTop = 0;
    for (int i = 0; i < pc->count(); ++i) {
        auto* page = dynamic_cast<TSOPage*>(pc->widget(i));
        if (!page)
            continue;
        const std::int32_t nextTop = LayoutPage(page, arranger);
        // Only the shown page's height decides how tall the window may grow.
        if (page == pc->currentWidget())
            activeNextTop = nextTop;
    }
    // Example for the growth rule below: with a next free top of 500, a SpaceVertical of 8 and a
    // window 480 tall, 480 is below 545, so the window becomes 553 tall; a window 600 tall stays
    // as it is.
    pc->updateGeometry();
    // The window grows to show the laid-out page but never shrinks here.
    if (FWindow->height() < activeNextTop + 45)
        FWindow->resize(FWindow->width(), activeNextTop + arranger.SpaceVertical + 45);
}

std::int32_t TSettingsObjDialog::LayoutPage(TSOPage* APage, TControlArranger& AArranger)
{
    const std::int32_t tag = TagOf(APage);
    // The start left doubles as the right margin, so controls keep the same distance from both
    // edges.
    APage->BeginLayout(AArranger.StartPositionLeft);
    // Tags in the standard range are laid out by object name and custom tabs by record. Any other
    // tag is left unplaced, EndLayout is not called, and 0 is returned.
    if (tag >= PageCodePage && tag <= PageSystemIntegration)
        LayoutStandardPage(APage, AArranger);
    else if (tag >= 0 && tag < FObject.GetCustomTabCount())
        LayoutCustomPage(tag, APage, AArranger);
    else
        return 0;
    // GetNextTop is read after all controls are placed and passed to EndLayout as the least
    // surface height.
    const std::int32_t nextTop = AArranger.GetNextTop();
    APage->EndLayout(nextTop);
    return nextTop;
}

void TSettingsObjDialog::LayoutStandardPage(TSOPage* APage, TControlArranger& AArranger)
{
    AArranger.Restart();
    // Controls are looked up by object name anywhere below the page.
    auto find = [APage](const char* AName) { return APage->findChild<QWidget*>(QString::fromLatin1(AName)); };
    // Captions a control of the expected class and places it below the previous one.
    auto place = [&](const char* AName, std::int32_t ATextId, bool ADots) -> QWidget* {
        QWidget* control = find(AName);
        // A widget with that name that is neither a label nor a button is skipped, and null is
        // returned, so nothing is placed for it.
        if (!control || !(qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)))
            return nullptr;
        SetCaption(control, SprTable[ATextId] + (ADots ? "..." : ""));
        APage->FitCaption(control, AArranger.CurrentLeft);
        AArranger.AddControl(control);
        return control;
    };
    // Unlike place, caption only sets the text and leaves placing to the row adders, so all
    // controls that share a row can be captioned first.
    auto caption = [&](const char* AName, std::int32_t ATextId, bool ADots) -> QWidget* {
        QWidget* control = find(AName);
        if (control && (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)))
            SetCaption(control, SprTable[ATextId] + (ADots ? "..." : ""));
        return control;
    };
    switch (TagOf(APage)) {
    case PageCodePage:
        place("la_storageformat", 180, false);
        for (const std::int32_t id : ListedCodePages()) {
            if (auto* radio = APage->findChild<QRadioButton*>(QStringLiteral("rb_codepage_") + QString::number(id))) {
                // The radios take the code page's display name rather than a table text.
                SetCaption(radio, GetCodePageDisplayName(id, true));
                AArranger.AddControl(radio);
            }
        }
        place("cb_writebom", 248, false);
        AArranger.AddSpace();
        break;
    case PageSystemIntegration: {
        const struct {
            const char* Heading;
            const char* Description;
            const char* Button;
            std::int32_t HeadingText;
            std::int32_t DescriptionText;
        } blocks[] = {
            {"la_fileassociations", "la_fileassociations_desc", "bt_fileassociations", 613, 615},
            {"la_programshortcut", "la_programshortcut_desc", "bt_programshortcut", 631, 632},
            {"la_contextmenu", "la_contextmenu_desc", "bt_contextmenu", 627, 628},
            {"la_autostart", "la_autostart_desc", "bt_autostart", 633, 639},
        };
        for (const auto& block : blocks) {
            // A block whose heading was not built is skipped as a whole; every block's button gets
            // table text 22 with dots.
            if (!find(block.Heading))
                continue;
            place(block.Heading, block.HeadingText, false);
            place(block.Description, block.DescriptionText, false);
            place(block.Button, 22, true);
            AArranger.AddSpace();
        }
        break;
    }
    case PageLanguage:
        place("la_languagesettings", 653, false);
        // All languages are walked; findChild gives null for those without a radio, and they are
        // skipped.
        for (std::int32_t ordinal = 0; ordinal < LanguageCount; ++ordinal) {
            const auto language = static_cast<TLanguages>(ordinal);
            const QString name = QStringLiteral("rb_language_") + QString::number(LanguageToNumber(language));
            if (auto* radio = APage->findChild<QRadioButton*>(name)) {
                SetCaption(radio, GetLanguageName(language));
                AArranger.AddControl(radio);
            }
        }
        place("bt_savelanguage", 660, false);
        AArranger.AddSpace();
        break;
    case PageSave: {
        place("la_save_10", 656, false);
        place("la_save_11", 657, false);
        place("la_save_12", 658, false);
        QWidget* saveStart = caption("bt_save_save_start", 156, false);
        QWidget* loadStart = caption("bt_save_load_start", 173, false);
        QWidget* autoSave = caption("cb_save_auto", 669, false);
        // The start-settings row is built only when all three widgets exist; otherwise none of
        // them is placed and the page continues below.
        if (saveStart && loadStart && autoSave) {
            AArranger.AddRowAutoWidth(saveStart, loadStart, autoSave);
            AArranger.AddButtonRow(saveStart, loadStart, autoSave);
        }
        AArranger.AddSpace();
        place("la_save_20", 661, false);
        place("la_save_21", 662, false);
        place("la_save_22", 663, false);
        QWidget* saveProfile = caption("bt_save_save_profile", 411, true);
        QWidget* loadProfile = caption("bt_save_load_profile", 412, true);
        QWidget* saveFile = caption("bt_save_save_file", 413, true);
        QWidget* loadFile = caption("bt_save_load_file", 414, true);
        if (saveProfile && loadProfile && saveFile && loadFile)
            AArranger.AddRowAutoWidth(saveProfile, loadProfile, saveFile, loadFile);
        AArranger.AddSpace();
        place("la_save_30", 179, false);
        place("rb_save_appdir", 667, false);
        place("rb_save_system", 666, false);
        place("cb_save_windowsize", 659, false);
        AArranger.AddSpace();
        place("la_save_40", 664, false);
        place("la_save_41", 665, false);
        place("bt_save_delete", 38, false);
        AArranger.AddSpace();
        break;
    }
    default:
        break;
    }
}

void TSettingsObjDialog::ApplyWidthRule(const TSettingsObjCustomControl& AControl, QWidget* AWidget,
                                        TSOPage* APage, TControlArranger& AArranger)
{
    const std::int32_t startLeft = AArranger.StartPositionLeft;
    // A Width above 0 is fixed, -1 stretches, and 0 keeps the width from placement.
    if (AControl.Width > 0) {
        ResizeWidth(AWidget, AControl.Width);
    } else if (AControl.Width == -1) {
        // CurrentLeft is read before StretchControl and serves as the right margin for the clip
        // below.
        const std::int32_t margin = AArranger.CurrentLeft;
        AArranger.StretchControl(AWidget, true);
        // The indent moves the control right and takes the same amount off its width, so its right
        // edge stays where StretchControl put it.
        if (AControl.Indent != 0) {
            MoveLeft(AWidget, startLeft + AControl.Indent);
            ResizeWidth(AWidget, AWidget->width() - AControl.Indent);
        }
        // StretchControl counts a vertical scroll bar that shows as room;
        // the control ends at the page's visible width less the margin.
        const std::int32_t right = APage->Surface()->width() - margin;
        // Example: a surface 600 wide with a margin of 10 gives a right edge of 590, so a control
        // at x 10 that is 620 wide is cut to 580.
        if (AWidget->x() + AWidget->width() > right)
            ResizeWidth(AWidget, std::max(right - AWidget->x(), 0));
        // A stretched control follows the page's width, so EndLayout counts its minimum width.
        APage->FollowsWidth(AWidget);
        return;
    }
    // Fixed or unchanged widths only take the indent.
    if (AControl.Indent != 0)
        MoveLeft(AWidget, startLeft + AControl.Indent);
}

void TSettingsObjDialog::PlaceCaptionAboveBeside(const TSettingsObjCustomControl& ARecord, QWidget* ALabel,
                                                 QWidget* AControl, const QRect& APrevious, TSOPage* APage,
                                                 TControlArranger& AArranger)
{
    // Caption and control one below the other, right of the previous
    // record's controls and level with their top; an indent counts from the
    // start left, as for a pair on a row of its own.
    const std::int32_t startLeft = AArranger.StartPositionLeft;
    // Example: a previous area at x 10 and 200 wide, with 6 between controls, puts the pair at
    // left 216. An indent of 20 with a start left of 10 puts it at 30 instead.
    const std::int32_t left = ARecord.Indent != 0 ? startLeft + ARecord.Indent
                                                  : APrevious.x() + APrevious.width() +
                                                        AArranger.SpaceHorizontalBetweenControls;
    const std::int32_t top = APrevious.y();
    APage->FitCaption(ALabel, left);
    ALabel->move(left, top);
    // The control goes under the fitted caption, one vertical control gap below it.
    AControl->move(left, top + ALabel->height() + AArranger.SpaceVerticalBetweenControls);
    // Example for -1: a surface 600 wide, a left of 216 and a start left of 10 give a width of
    // 374.
    if (ARecord.Width > 0) {
        ResizeWidth(AControl, ARecord.Width);
    } else if (ARecord.Width == -1) {
        // To the page's right edge less the start left, and along with it.
        ResizeWidth(AControl, std::max(APage->Surface()->width() - left - startLeft, 0));
        APage->FollowsWidth(AControl);
    }
    // The row now reaches down to the lower of the two; the next record
    // without AddBeside starts below it, one with AddBeside right of this pair.
    const std::int32_t bottom = std::max(AArranger.CurrentTop + AArranger.LastHeight, AControl->y() + AControl->height());
    // The arranger's position and last size are set by hand because this pair bypassed its adders;
    // later AddControlRight and AddControl calls work from these values.
    AArranger.CurrentLeft = left;
    AArranger.CurrentTop = top;
    AArranger.LastWidth = std::max(ALabel->width(), AControl->width());
    AArranger.LastHeight = bottom - top;
}

void TSettingsObjDialog::LayoutCustomPage(std::int32_t ATab, TSOPage* APage, TControlArranger& AArranger)
{
    AArranger.Restart();
    const auto& controls = FObject.CustomControls();
    const std::int32_t startLeft = AArranger.StartPositionLeft;
    // row collects the controls of the current line that are to be centred vertically. count
    // counts this tab's records seen so far, radio groups and records without a widget included.
    TControlArray row;
    std::int32_t count = 0;
    // What the last record with controls took on the page.
    QRect previous;
    // AddBeside puts the widget right of the last one; otherwise the arranger returns to the start
    // left and places it below.
    auto placeOne = [&](const TSettingsObjCustomControl& ARecord, QWidget* AWidget) {
        if (ARecord.AddBeside) {
            AArranger.AddControlRight(AWidget);
        } else {
            AArranger.ReturnToStartLeft();
            AArranger.AddControl(AWidget);
        }
    };
    for (std::size_t i = 0; i < controls.size() && i < FControls.size(); ++i) {
        const auto& record = controls[i];
        if (record.TabIndex != ATab)
            continue;
        const TSettingsObjCustomControlType type = record.ControlType;
        QWidget* control = FControls[i];
        QWidget* label = FLabels[i];
        TControlArray joins;
        const std::string caption = SprTable[record.CaptionSprId];
        switch (type) {
        case ctLabelHeading:
        case ctLabel:
            if (!control)
                break;
            SetCaption(control, caption);
            // A heading that is neither the tab's first record nor indented gets extra space
            // above. count includes radio groups, so a group before the heading counts as an
            // earlier record.
            if (type == ctLabelHeading && count > 0 && record.Indent == 0)
                AArranger.AddSpace();
            // On a row of its own it wraps where the page is narrower.
            if (!record.AddBeside && record.Width == 0)
                APage->FitCaption(control, startLeft + record.Indent);
            placeOne(record, control);
            if (record.Indent != 0)
                MoveLeft(control, startLeft + record.Indent);
            if (record.Width != 0)
                ResizeWidth(control, record.Width);
            // Given a width, the caption takes the lines it wraps into there,
            // and what follows stands below them.
            if (auto* caption = qobject_cast<QLabel*>(control); caption && record.Width > 0 && caption->wordWrap()) {
                caption->resize(caption->width(), caption->heightForWidth(caption->width()));
                // LastHeight follows the wrapped height, so the next record is placed below all of
                // the caption's lines.
                AArranger.LastHeight = caption->height();
            }
            joins.push_back(control);
            break;
        case ctCheckBox:
        case ctRadioButton:
        case ctRadioGroupItem:
        case ctCheckBoxCharacters:
        case ctButtonEditText:
        case ctButton:
        case ctButtonResetControls:
        case ctButtonColumnsDialog:
            if (!control)
                break;
            SetCaption(control, caption);
            // Only the three dialog buttons are sized to their caption before placement; they also
            // stay out of the vertical centring below.
            if (type == ctButtonEditText || type == ctButtonResetControls || type == ctButtonColumnsDialog)
                AArranger.AutoWidth(control);
            placeOne(record, control);
            if (record.Indent != 0)
                MoveLeft(control, startLeft + record.Indent);
            if (record.Width != 0)
                ResizeWidth(control, record.Width);
            // The characters box is set after placing, from its linked record, without emitting
            // toggled.
            if (type == ctCheckBoxCharacters)
                SetCharactersCheckBox(static_cast<std::int32_t>(i));
            if (type != ctButtonEditText && type != ctButtonResetControls && type != ctButtonColumnsDialog)
                joins.push_back(control);
            break;
        case ctEdit:
        case ctComboBox:
            if (!control)
                break;
            // A plain edit joins the row's centring; a plain combo box does not.
            placeOne(record, control);
            ApplyWidthRule(record, control, APage, AArranger);
            if (type == ctEdit)
                joins.push_back(control);
            break;
        case ctRadioGroup:
            break;
        default:
            if (!control || !label)
                break;
            SetCaption(label, caption);
            if (IsTextTop(type)) {
                // A text-top record placed beside needs an earlier record's area. The first such
                // record on a page, while previous is still empty, falls back to the own-row
                // layout.
                if (record.AddBeside && previous.isValid()) {
                    PlaceCaptionAboveBeside(record, label, control, previous, APage, AArranger);
                    break;
                }
                AArranger.ReturnToStartLeft();
                APage->FitCaption(label, startLeft + record.Indent);
                // Places the caption over the control at the start left. The indent moves only the
                // caption here; ApplyWidthRule moves the control.
                AArranger.AddControls(label, control);
                if (record.Indent != 0)
                    MoveLeft(label, startLeft + record.Indent);
                ApplyWidthRule(record, control, APage, AArranger);
            } else {
                // For text-right types the control goes first and its label after it, in one row.
                if (record.AddBeside) {
                    AArranger.AddRowRight(control, label);
                } else {
                    AArranger.ReturnToStartLeft();
                    AArranger.AddRow(control, label);
                }
                if (record.Width > 0)
                    ResizeWidth(control, record.Width);
                if (record.Indent != 0)
                    MoveLeft(control, startLeft + record.Indent);
                // The label is moved last, after any resize or indent of the control: a control at
                // x 30 that is 100 wide, with a gap of 6, puts the label at 136.
                MoveLeft(label, control->x() + control->width() + AArranger.SpaceHorizontalBetweenControls);
                // Only the edit, colour and font-name types with text on the right join the
                // centring; the text-right combo boxes do not.
                if (type == ctEditTextRight || type == ctColorEditTextRight || type == ctFontNameEditTextRight)
                    joins = {control, label};
            }
            break;
        }
        // A record on a new line closes the previous line. That line is centred when it holds two
        // or more controls, then emptied before this record's controls start the new one.
        if (!record.AddBeside) {
            if (row.size() >= 2)
                CenterControlsVertically(row);
            row.clear();
        }
        row.insert(row.end(), joins.begin(), joins.end());
        ++count;
        QRect area;
        // The record's area is the union of its widget and label. A record with neither leaves
        // previous as the area of the last record that had one.
        for (QWidget* placed : {control, label})
            if (placed && type != ctRadioGroup)
                area |= placed->geometry();
        if (area.isValid())
            previous = area;
    }
    // The row still open at the end is centred like the others.
    if (row.size() >= 2)
        CenterControlsVertically(row);
}

// --- Values ------------------------------------------------------------------------

void TSettingsObjDialog::CustomControlChanged(std::int32_t AIndex)
{
    // Runs from the widgets' signals; an index that is not valid is ignored.
    if (!ValidIndex(AIndex))
        return;
    auto& controls = FObject.CustomControlsForDialog();
    auto& record = controls[static_cast<std::size_t>(AIndex)];
    QWidget* control = FControls[static_cast<std::size_t>(AIndex)];
    std::string text;
    std::int32_t value = 0;
    // Each case reads the widget into a text and a number. A type not listed here, or a widget of
    // an unexpected class, stores and reports nothing.
    switch (record.ControlType) {
    case ctCheckBox: {
        auto* box = qobject_cast<QCheckBox*>(control);
        if (!box)
            return;
        value = box->isChecked() ? 1 : 0;
        // A check box stores 1 or 0 in both forms.
        text = value ? "1" : "0";
        break;
    }
    case ctRadioButton:
    case ctRadioGroupItem: {
        auto* radio = qobject_cast<QRadioButton*>(control);
        // Only becoming checked is stored.
        if (!radio || !radio->isChecked())
            return;
        value = 1;
        text = "1";
        break;
    }
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight: {
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (!edit)
            return;
        text = FromQ(edit->text());
        // The number is the text read as an integer, or else the record's DefaultInt: "12" gives
        // 12, while "" gives DefaultInt.
        value = IntegerOrDefault(text, record.DefaultInt);
        break;
    }
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight: {
        auto* combo = qobject_cast<QComboBox*>(control);
        if (!combo)
            return;
        text = FromQ(combo->currentText());
        value = IntegerOrDefault(text, record.DefaultInt);
        break;
    }
    case ctColorEditTextTop:
    case ctColorEditTextRight: {
        auto* edit = qobject_cast<TColorEdit*>(control);
        if (!edit)
            return;
        // The colour is stored with a leading #. A value that IsValidHexColor rejects is dropped
        // with neither a store nor a report.
        text = "#" + edit->ColorAsHexColor();
        if (!IsValidHexColor(text))
            return;
        value = static_cast<std::int32_t>(edit->ColorAsTColor());
        break;
    }
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight: {
        auto* edit = qobject_cast<TFontNameEditSpr*>(control);
        if (!edit)
            return;
        text = edit->FontName();
        // A font name has no number form, so 0 is stored.
        value = 0;
        break;
    }
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight: {
        auto* combo = qobject_cast<TCodePageComboBox*>(control);
        if (!combo)
            return;
        text = combo->CodePageAsString();
        value = combo->CodePage();
        break;
    }
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight: {
        auto* combo = qobject_cast<TAlignmentComboBox*>(control);
        if (!combo)
            return;
        text = combo->AlignmentAsText();
        value = static_cast<std::int32_t>(combo->Alignment());
        break;
    }
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight: {
        auto* combo = qobject_cast<TAlignmentVerticalComboBox*>(control);
        if (!combo)
            return;
        text = combo->AlignmentAsText();
        value = static_cast<std::int32_t>(combo->Alignment());
        break;
    }
    case ctButtonEditText:
        // EditTextClicked has already stored the text; only the number is derived from it again.
        text = record.ValueText;
        value = IntegerOrDefault(text, record.DefaultInt);
        break;
    default:
        return;
    }
    // The record is updated before any report, so OnCustomControlChange sees the stored values.
    record.ValueText = text;
    record.ValueInt = value;
    std::int32_t reportIndex = AIndex;
    // For a group item, the group record takes the item's RadioKey and ID, and the report names
    // the group with those values. Example: checking the item with ID 4 and key "b" in group 9
    // reports index 9, text "b" and value 4.
    if (record.ControlType == ctRadioGroupItem && record.GroupIndex >= 0 &&
        record.GroupIndex < static_cast<std::int32_t>(controls.size())) {
        auto& group = controls[static_cast<std::size_t>(record.GroupIndex)];
        group.ValueText = record.RadioKey;
        group.ValueInt = record.ID;
        reportIndex = record.GroupIndex;
        text = group.ValueText;
        value = group.ValueInt;
    }
    // The report goes out only when the object has a handler; the record change stands either way.
    if (FObject.OnCustomControlChange)
        FObject.OnCustomControlChange(reportIndex, text, value);
}

void TSettingsObjDialog::SetCharactersCheckBox(std::int32_t AIndex)
{
    const auto& controls = FObject.CustomControls();
    const auto& record = controls[static_cast<std::size_t>(AIndex)];
    // AIndex must already be valid, as it is when LayoutCustomPage and PushControl pass a record
    // index; only LinkedIndex is checked here.
    if (!ValidIndex(record.LinkedIndex))
        return;
    // The box is checked when the linked record's text holds all of this record's characters.
    // Setting it silently keeps the change from reaching CharactersToggled.
    SetCheckedSilently(FControls[static_cast<std::size_t>(AIndex)],
                       ContainsAllCharacters(controls[static_cast<std::size_t>(record.LinkedIndex)].ValueText,
                                             record.ValueText));
}

void TSettingsObjDialog::CharactersToggled(std::int32_t AIndex, bool AChecked)
{
    if (!ValidIndex(AIndex))
        return;
    auto& controls = FObject.CustomControlsForDialog();
    const auto& record = controls[static_cast<std::size_t>(AIndex)];
    if (!ValidIndex(record.LinkedIndex))
        return;
    auto& linked = controls[static_cast<std::size_t>(record.LinkedIndex)];
    // Checking adds this record's characters to the linked text and unchecking removes them; this
    // record's own value is left as it is.
    linked.ValueText = AChecked ? MergeCharacters(linked.ValueText, record.ValueText)
                                : RemoveCharacters(linked.ValueText, record.ValueText);
    // The linked widget is refreshed with its signals blocked, and the change is reported once for
    // the linked record.
    RefreshControl(record.LinkedIndex, true);
}

void TSettingsObjDialog::EditTextClicked(std::int32_t AIndex)
{
    if (!ValidIndex(AIndex))
        return;
    auto& record = FObject.CustomControlsForDialog()[static_cast<std::size_t>(AIndex)];
    // The memo dialog gets the caption, a description (only for an ID of 1 or more, otherwise
    // empty), two more table texts and the current value.
    const std::string answer =
        InputDialogMemo(SprTable[record.CaptionSprId],
                        record.DescriptionSprId >= 1 ? SprTable[record.DescriptionSprId] : std::string(), SprTable[145],
                        SprTable[153], record.ValueText);
    // An answer that IsNulMarker accepts leaves the record unchanged.
    if (IsNulMarker(answer))
        return;
    FObject.CustomControlsForDialog()[static_cast<std::size_t>(AIndex)].ValueText = answer;
    // CustomControlChanged then derives the number from the stored text and reports it.
    CustomControlChanged(AIndex);
}

void TSettingsObjDialog::ResetControlsClicked(std::int32_t AIndex)
{
    if (!ValidIndex(AIndex))
        return;
    TIntArray indices;
    // ValueText lists record indices separated by commas: "3,5" resets records 3 and 5 through the
    // object.
    SplitToIntArray(indices, ",", FObject.CustomControls()[static_cast<std::size_t>(AIndex)].ValueText);
    for (const std::int32_t index : indices)
        FObject.ResetCustomControl(index);
}

void TSettingsObjDialog::ColumnsDialogClicked(std::int32_t AIndex)
{
    if (!ValidIndex(AIndex))
        return;
    // Does nothing when the record has no linked host.
    if (ISettingsColumnsDialogHost* list = FObject.CustomControls()[static_cast<std::size_t>(AIndex)].LinkedObject)
        list->ShowColumnsDialog();
}

void TSettingsObjDialog::ShowResetValue(std::int32_t AIndex)
{
    // Only check boxes, radios, edits and combo boxes show a default. Their signals are not
    // blocked, so each change goes through CustomControlChanged just as an edit by hand would.
    if (!FWindow || !ValidIndex(AIndex))
        return;
    const auto& record = FObject.CustomControls()[static_cast<std::size_t>(AIndex)];
    QWidget* control = FControls[static_cast<std::size_t>(AIndex)];
    switch (record.ControlType) {
    case ctCheckBox:
    case ctRadioButton:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setChecked(record.DefaultInt == 1);
        break;
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(ToQ(record.DefaultText));
        break;
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight:
        if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setEditText(ToQ(record.DefaultText));
        break;
    default:
        break;
    }
}

void TSettingsObjDialog::PushControl(std::int32_t AIndex)
{
    const auto& controls = FObject.CustomControls();
    // There is no index check here; callers pass indices already bounded by the records and
    // FControls. Signals stay live: RefreshControl blocks them around the call, PushValues does
    // not.
    const auto& record = controls[static_cast<std::size_t>(AIndex)];
    QWidget* control = FControls[static_cast<std::size_t>(AIndex)];
    switch (record.ControlType) {
    case ctCheckBox:
    case ctRadioButton:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setChecked(record.ValueInt == 1);
        break;
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(ToQ(record.ValueText));
        break;
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight:
        if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setEditText(ToQ(record.ValueText));
        break;
    case ctRadioGroup:
        // Checks the first member whose ID equals the group's ValueInt; if none matches, the
        // radios keep their state.
        for (const std::int32_t member : record.Members) {
            if (!ValidIndex(member) || controls[static_cast<std::size_t>(member)].ID != record.ValueInt)
                continue;
            if (auto* radio = qobject_cast<QRadioButton*>(FControls[static_cast<std::size_t>(member)]))
                radio->setChecked(true);
            break;
        }
        break;
    case ctColorEditTextTop:
    case ctColorEditTextRight:
        if (auto* edit = qobject_cast<TColorEdit*>(control))
            edit->SetColorAsHexColor(record.ValueText);
        break;
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight:
        if (auto* edit = qobject_cast<TFontNameEditSpr*>(control))
            edit->SetFontName(record.ValueText);
        break;
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight:
        if (auto* combo = qobject_cast<TCodePageComboBox*>(control))
            combo->SetCodePageAsString(record.ValueText);
        break;
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight:
        if (auto* combo = qobject_cast<TAlignmentComboBox*>(control))
            combo->SetAlignmentAsText(record.ValueText);
        break;
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight:
        if (auto* combo = qobject_cast<TAlignmentVerticalComboBox*>(control))
            combo->SetAlignmentAsText(record.ValueText);
        break;
    case ctCheckBoxCharacters:
        SetCharactersCheckBox(AIndex);
        break;
    default:
        break;
    }
}

void TSettingsObjDialog::RefreshControl(std::int32_t AIndex, bool AReport)
{
    if (!ValidIndex(AIndex))
        return;
    // A record without a widget still gets its report.
    if (QWidget* control = FControls[static_cast<std::size_t>(AIndex)]) {
        // The one report below stands for the change.
        const QSignalBlocker blocker(control);
        PushControl(AIndex);
    }
    if (AReport)
        CustomControlChanged(AIndex);
}

void TSettingsObjDialog::PushValues()
{
    if (!FWindow)
        return;
    // Each record is pushed with signals live, so a widget whose value changes also runs its
    // change handler.
    for (std::size_t i = 0; i < FObject.CustomControls().size() && i < FControls.size(); ++i)
        PushControl(static_cast<std::int32_t>(i));
    auto setChecked = [this](const QString& AName, bool AChecked) {
        if (auto* button = FWindow->findChild<QAbstractButton*>(AName))
            button->setChecked(AChecked);
    };
    if (FObject.TabCodePage) {
        // Standard widgets are looked up by name across the whole window, and a code page with no
        // radio leaves the radios as they are. These setChecked calls run the connected actions
        // whenever a state changes.
        setChecked(QStringLiteral("rb_codepage_") + QString::number(FObject.CodePage), true);
        setChecked(QStringLiteral("cb_writebom"), FObject.CodePageWriteBOM);
    }
    if (FObject.TabSaveSettings) {
        setChecked(QStringLiteral("cb_save_auto"), FObject.AutoSaveOnExit());
        setChecked(QStringLiteral("cb_save_windowsize"), FObject.SaveWindowSize());
        setChecked(FObject.SaveToAppDir() ? QStringLiteral("rb_save_appdir") : QStringLiteral("rb_save_system"), true);
    }
}

// --- System integration -------------------------------------------------------------

void TSettingsObjDialog::FileAssociationsClicked()
{
    TKeyValueArrayObj pairs;
    // When enabled, the program's own settings extension comes first, paired with the same table
    // text as the window title.
    if (FObject.FileExtensionSettings)
        pairs.Add(FObject.ProgFileExtSettings(), SprTable[11]);
    for (const auto& line : FObject.FileExtensions) {
        const auto bar = line.find('|');
        if (bar == std::string::npos)
            continue;
        // Each line is split at its first bar and both halves are trimmed: " txt | Text file "
        // gives txt and Text file. Lines without a bar are skipped.
        pairs.Add(Trim(std::string_view(line).substr(0, bar)), Trim(std::string_view(line).substr(bar + 1)));
    }
    // The entry runs only when one is set, and it receives the program name and executable path
    // along with the pairs.
    if (FileAssociationsEntry())
        FileAssociationsEntry()(FObject.ProgName, PlatformExecutablePath(), pairs);
}

void TSettingsObjDialog::AutostartClicked()
{
    // As with file associations, this does nothing until SetAutostartEntry installs an entry. The
    // two numbers passed come from EnableParameterTray and EnableBatchProcessor.
    if (AutostartEntry())
        AutostartEntry()(FObject.ProgName, PlatformExecutablePath(), FObject.EnableParameterTray ? 7 : 3,
                         FObject.EnableBatchProcessor ? 1 : 0);
}
