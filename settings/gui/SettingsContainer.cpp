/*
 * Turns the tab and control records (Tab, Control) into Qt widgets inside a vertical scroll area,
 * and keeps those widgets in step with the records. CreateTabWidgets builds each tab's header and
 * content panels in the column or in its parent group. BuildWidgets then creates the controls tab
 * by tab through CreateControl and stacks them with LayOutControls. The Show methods push record
 * state (open, active, caption, visibility, value, language) onto the widgets; signals are blocked
 * where a redisplay would otherwise look like a click. User edits come back through per-widget
 * connections into ControlValueChanged, carrying ReadChange's value. An event filter on most child
 * widgets sends wheel turns to the panel's own scroll bar, turns header-label presses into tab
 * toggles, and keeps caption tool tips and the minimum width current. FTabWidgets and
 * FControlWidgets are indexed by tab ID and control ID. BuildWidgets fills content panels that
 * CreateTabWidgets made, so the tabs must be created first.
 */
#include "settings/gui/SettingsContainer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "controls/AlignmentComboBox.h"
#include "controls/CheckBoxML.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColumnLabel.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/FileFormatComboBox.h"
#include "controls/FoldHeader.h"
#include "controls/HTMLPanel.h"
#include "controls/IDComboBox.h"
#include "controls/ImageCheckBox.h"
#include "controls/KelCodeDialogs.h"
#include "controls/KelControlHelpers.h"
#include "controls/KelTextMeasurer.h"
#include "controls/LineBreakComboBox.h"
#include "controls/NumberComboBox.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"
#include "controls/SizeTypeComboBox.h"
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"
#include "controls/WrappingLabel.h"
#include "settings/gui/SettingsContainerDialogs.h"

namespace {

// Marks a caption label whose click opens or closes its tab.
const char* const kHeaderTabProperty = "scHeaderTab";
// On a tab's caption (label or check box): the tab's ID.
const char* const kTabCaptionProperty = "scTabCaption";

// Gap in pixels above and below an ordinary control row.
constexpr std::int32_t kSpacingNormal = 4;
// Gap above a control, or above its caption, when the record asks for SpaceAbove.
constexpr std::int32_t kSpacingAbove = 13;
// Gap below the last control placed in a tab; BuildWidgets sets it once the next tab starts.
constexpr std::int32_t kSpacingLastOfTab = 8;
// Right margin of each tab's control area; the left margin is FIndentation.
constexpr std::int32_t kSpacingRight = 8;
// Width in characters that a combo box asks for at least, however long its items are.
constexpr int kComboMinimumCharacters = 6;

// A caption a narrow panel still cuts (a word longer than the room) shows its
// whole text as a tool tip.
void RefreshCaptionToolTip(QObject* ACaption)
{
    // The multi-line check box measures itself, because its text may wrap onto two lines.
    if (auto* box = qobject_cast<TCheckBoxML*>(ACaption)) {
        box->setToolTip(box->CaptionFits() ? QString() : box->text());
    } else if (auto* label = qobject_cast<QLabel*>(ACaption)) {
        // Compares the text's one-line width with the label's content width: 120 px of text in a
        // 100 px label gets a tool tip, 80 px gets none.
        const bool fits = label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
        label->setToolTip(fits ? QString() : label->text());
    }
}

QColor RgbColor(std::uint32_t AColor)
{
    // Unpacks a 0xRRGGBB value by shifting: 0x102030 gives red 16, green 32, blue 48.
    return QColor((AColor >> 16) & 0xFF, (AColor >> 8) & 0xFF, AColor & 0xFF);
}

} // namespace

TSettingsContainer::TSettingsContainer(QWidget* AParent) : QScrollArea(AParent)
{
    setFrameShape(QFrame::NoFrame);
    // The column always takes the viewport's width, so there is never anything to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column widget resizes with the viewport; the headers and controls can wrap to that
    // width.
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    resize(150, 300);
    // The column is created here and handed to the scroll area, which owns it until the destructor
    // takes it back.
    FColumn = new QWidget;
    FColumnLayout = new QVBoxLayout(FColumn);
    FColumnLayout->setContentsMargins(0, 0, 0, 0);
    FColumnLayout->setSpacing(0);
    // The stretch sits last, so tabs inserted in front of it stay packed at the top when the panel
    // is taller than its content.
    FColumnLayout->addStretch(1);
    setWidget(FColumn);
    // Told when the column's layout changes (captions of another language, a
    // group opened): the panel's minimum width may change with it.
    FColumn->installEventFilter(this);
    // The indent is the width of two "w" characters in the panel font; BuildWidgets measures it
    // again in case the font has changed.
    FIndentation = QFontMetrics(font()).horizontalAdvance(QStringLiteral("ww"));
    // Default message handler; callers may replace it.
    OnMessage = [](const std::string& AText) { ShowTextMessage(AText); };
    // The scroll area shows a control Tab moves to only when the focus was
    // already inside it; Tab or Shift+Tab from a control outside would leave
    // the focused one scrolled away.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ANow) {
        // Focus that leaves the application, or moves to a widget outside the column, is ignored.
        if (!ANow || !widget() || !widget()->isAncestorOf(ANow))
            return;
        // The focused control's rectangle in viewport coordinates, compared with the visible area.
        const QRect shown(ANow->mapTo(viewport(), QPoint()), ANow->size());
        // Scrolls only when part of the control is out of view, so the panel does not jump while
        // the user tabs between visible controls.
        if (!viewport()->rect().contains(shown))
            ensureWidgetVisible(ANow);
    });
}

TSettingsContainer::~TSettingsContainer()
{
    // The widgets go while the core still exists: a signal a dying control
    // sends reaches a live core and no caller's handler.
    OnCustomTabValueChange = nullptr;
    OnStandardTabValueChange = nullptr;
    OnTabActivationChange = nullptr;
    OnButtonClick = nullptr;
    // takeWidget releases the column from the scroll area; deleting it destroys every tab and
    // control widget while this object's members still exist.
    delete takeWidget();
}

QSize TSettingsContainer::minimumSizeHint() const
{
    // The column is as wide as the panel, never wider (there is no horizontal
    // scroll bar): the panel asks for the column's narrowest width, the
    // longest words of its captions beside their buttons, and the vertical
    // scroll bar's width beside that, whether the bar shows or not.
    QSize hint = QScrollArea::minimumSizeHint();
    // Without a column widget the column contributes a width of zero.
    int column = widget() ? widget()->minimumSizeHint().width() : 0;
    // The headers inside closed groups count as well: opening a group does
    // not widen the window.
    for (const TTabWidgets& w : FTabWidgets)
        if (w.Header && w.Outer && !w.Outer->isHidden())
            column = std::max(column, w.Header->minimumSizeHint().width());
    // The larger of the scroll area's own hint and the width needed for the column wins.
    hint.setWidth(std::max(hint.width(), ScrollAreaWidthFor(*this, column)));
    return hint;
}

// --- Access ------------------------------------------------------------------

QWidget* TSettingsContainer::ControlWidget(std::int32_t AControlID) const
{
    // An ID outside FControlWidgets gives null, as does a control that has no widget.
    if (AControlID < 0 || AControlID >= static_cast<std::int32_t>(FControlWidgets.size()))
        return nullptr;
    return FControlWidgets[AControlID].Control;
}

QLabel* TSettingsContainer::CaptionLabel(std::int32_t AControlID) const
{
    if (AControlID < 0 || AControlID >= static_cast<std::int32_t>(FControlWidgets.size()))
        return nullptr;
    return FControlWidgets[AControlID].CaptionLabel;
}

std::int32_t TSettingsContainer::ControlSpacingTop(std::int32_t AControlID) const
{
    // -1 marks an unknown control; 0 is a real spacing, used by list view button rows.
    if (AControlID < 0 || AControlID >= static_cast<std::int32_t>(FControlWidgets.size()))
        return -1;
    return FControlWidgets[AControlID].Top;
}

std::int32_t TSettingsContainer::ControlSpacingBottom(std::int32_t AControlID) const
{
    if (AControlID < 0 || AControlID >= static_cast<std::int32_t>(FControlWidgets.size()))
        return -1;
    return FControlWidgets[AControlID].Bottom;
}

QWidget* TSettingsContainer::TabPanel(std::int32_t ATabID) const
{
    return ValidTab(ATabID) ? FTabWidgets[ATabID].Outer.data() : nullptr;
}

QWidget* TSettingsContainer::TabContent(std::int32_t ATabID) const
{
    return ValidTab(ATabID) ? FTabWidgets[ATabID].ContentHolder.data() : nullptr;
}

QCheckBox* TSettingsContainer::TabCheckBox(std::int32_t ATabID) const
{
    return ValidTab(ATabID) ? FTabWidgets[ATabID].CheckBox.data() : nullptr;
}

QLabel* TSettingsContainer::TabLabel(std::int32_t ATabID) const
{
    return ValidTab(ATabID) ? FTabWidgets[ATabID].Label.data() : nullptr;
}

QWidget* TSettingsContainer::TabOptionButton(std::int32_t ATabID) const
{
    if (!ValidTab(ATabID))
        return nullptr;
    // A group tab returns its arrow button and any other tab returns its option button; either may
    // be null when option buttons are off.
    if (FTabWidgets[ATabID].GroupButton)
        return FTabWidgets[ATabID].GroupButton;
    return FTabWidgets[ATabID].OptionButton;
}

// --- Tabs --------------------------------------------------------------------

void TSettingsContainer::CreateTabWidgets(std::int32_t ATabID)
{
    // Resized on each call, so the vector covers every tab ID; entries already built are kept.
    FTabWidgets.resize(static_cast<std::size_t>(TabCount()));
    const TSettingsContainerTab& tab = Tab(ATabID);
    TTabWidgets& w = FTabWidgets[ATabID];
    // Only Group == 1 makes a group; a group has no option button and has a transparent content
    // panel.
    const bool isGroup = tab.Group == 1;

    QWidget* parent = FColumn;
    QVBoxLayout* parentLayout = FColumnLayout;
    // A tab goes inside its parent group's content only when that group has widgets already;
    // otherwise it goes into the top-level column.
    if (tab.ParentGroup >= 0 && FTabWidgets[tab.ParentGroup].Content) {
        parent = FTabWidgets[tab.ParentGroup].Content;
        parentLayout = FTabWidgets[tab.ParentGroup].ContentLayout;
    }
    w.Outer = new TRawPanel(parent);
    auto* outerLayout = new QVBoxLayout(w.Outer);
    // SpaceAbove adds 10 px above the whole tab.
    outerLayout->setContentsMargins(0, tab.SpaceAbove ? 10 : 0, 0, 0);
    outerLayout->setSpacing(0);
    InstallWheelHandler(w.Outer);
    // The top-level column ends in a stretch; tabs go in front of it.
    if (parentLayout == FColumnLayout)
        parentLayout->insertWidget(parentLayout->count() - 1, w.Outer);
    else if (parentLayout)
        parentLayout->addWidget(w.Outer);

    // A header that opens its tab on a click and has no option button for
    // that is a fold header: Tab reaches it, Space and Enter toggle it.
    const bool hasLabel = tab.TabType == scTabTypeLabel || tab.TabType == scTabTypeHeader;
    // Worked case: a label tab with option buttons on has hasOptionButton true and gets a plain
    // header panel. With option buttons off, the same tab gets a fold header. A group with option
    // buttons on has hasOptionButton false and headerToggles true, so it also gets a fold header.
    const bool hasOptionButton = ShowOptionButtons && tab.TabType != scTabTypeHeader && !isGroup;
    const bool headerToggles = hasLabel || (ShowOptionButtons && isGroup);
    if (headerToggles && !hasOptionButton) {
        auto* fold = new TFoldHeader(w.Outer);
        fold->setObjectName(QStringLiteral("hd_tab%1").arg(ATabID));
        fold->setAccessibleName(ToQ(tab.Caption));
        fold->SetOpen(tab.TabOpen);
        // A key toggle takes the same path as a mouse press on the header label.
        connect(fold, &TFoldHeader::OnKeyToggle, this, [this, ATabID] { TabHeaderClicked(ATabID); });
        w.Header = fold;
    } else {
        // A plain header, reached by Tab only through its check box or option button.
        w.Header = new TRawPanel(w.Outer);
    }
    auto* headerLayout = new QHBoxLayout(w.Header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(4);
    InstallWheelHandler(w.Header);
    outerLayout->addWidget(w.Header);

    // The holder carries 5 px above and below the content; ShowTabOpen hides and shows the holder,
    // so those margins vanish with it.
    w.ContentHolder = new QWidget(w.Outer);
    auto* holderLayout = new QVBoxLayout(w.ContentHolder);
    holderLayout->setContentsMargins(0, 5, 0, 5);
    holderLayout->setSpacing(0);
    w.Content = new TRawPanel(w.ContentHolder);
    // Only non-group tabs get the filled content background; a group stays transparent, so the
    // tabs nested in it show their own backgrounds.
    if (!isGroup) {
        QPalette palette = w.Content->palette();
        palette.setColor(QPalette::Window, RgbColor(ColorTabContentBackground));
        w.Content->setPalette(palette);
        w.Content->setAutoFillBackground(true);
    }
    w.ContentLayout = new QVBoxLayout(w.Content);
    w.ContentLayout->setContentsMargins(0, 0, 0, 0);
    w.ContentLayout->setSpacing(0);
    InstallWheelHandler(w.ContentHolder);
    InstallWheelHandler(w.Content);
    holderLayout->addWidget(w.Content);
    outerLayout->addWidget(w.ContentHolder);

    const QString caption = ToQ(tab.Caption);
    if (hasLabel) {
        // Beside its option button or group arrow it wraps only where the
        // panel is narrower than it is on one line.
        w.Label = new TWrappingLabel(caption, w.Header);
        if (tab.BoldCaption) {
            QFont bold = w.Label->font();
            bold.setBold(true);
            w.Label->setFont(bold);
        }
        // Both properties are read by eventFilter: the first turns a press into a tab toggle, the
        // second refreshes the tool tip on resize.
        w.Label->setProperty(kHeaderTabProperty, ATabID);
        w.Label->setProperty(kTabCaptionProperty, ATabID);
        InstallWheelHandler(w.Label);
        // Header tabs other than the first get 15 px above, to separate them from the tab before.
        if (tab.TabType == scTabTypeHeader && ATabID != 0)
            headerLayout->setContentsMargins(0, 15, 0, 0);
        // Each header row ends in a stretch, so the label or check box stays on the left and the
        // option button sits right after it.
        headerLayout->addWidget(w.Label, 0, Qt::AlignVCenter);
    } else if (tab.TabType == scTabTypeCheckBox) {
        // Long captions take a second line rather than being cut.
        w.CheckBox = new TCheckBoxML(caption, w.Header);
        w.CheckBox->setProperty(kTabCaptionProperty, ATabID);
        w.CheckBox->setObjectName(QStringLiteral("cb_tab%1").arg(ATabID));
        InstallWheelHandler(w.CheckBox);
        // clicked: the user's click only; SetTabActive runs the handler itself.
        connect(w.CheckBox, &QCheckBox::clicked, this,
                [this, ATabID](bool AChecked) { TabCheckBoxClicked(ATabID, AChecked); });
        headerLayout->addWidget(w.CheckBox, 0, Qt::AlignVCenter);
    }
    headerLayout->addStretch(1);

    // Header tabs never get a button; groups get the arrow button and other tabs get the option
    // button.
    if (ShowOptionButtons && tab.TabType != scTabTypeHeader) {
        if (isGroup) {
            w.GroupButton = new TImageCheckBox(w.Header);
            w.GroupButton->SetIconSize(10);
            w.GroupButton->SetChecked(tab.TabOpen);
            w.GroupButton->setObjectName(QStringLiteral("bt_tab%1").arg(ATabID));
            InstallWheelHandler(w.GroupButton);
            // The pointer is checked again at signal time, since the button may be gone by then.
            connect(w.GroupButton, &TImageCheckBox::OnChange, this, [this, ATabID] {
                // Keeps the open state in the record and on screen in step with the arrow button.
                if (FTabWidgets[ATabID].GroupButton)
                    SetTabOpen(ATabID, FTabWidgets[ATabID].GroupButton->Checked());
            });
            headerLayout->addWidget(w.GroupButton, 0, Qt::AlignVCenter);
            // Groups other than the first get 10 px above their header row.
            if (ATabID != 0)
                headerLayout->setContentsMargins(0, 10, 0, 0);
            // A press anywhere on a group's header panel toggles it as well.
            connect(w.Header, &TRawPanel::OnClick, this, [this, ATabID] { TabHeaderClicked(ATabID); });
        } else {
            w.OptionButton = new TPaddingButton(ToQ(StrCaptionOptionButtons()), w.Header);
            w.OptionButton->SetPaddingVertical(2);
            w.OptionButton->setObjectName(QStringLiteral("bt_tab%1").arg(ATabID));
            w.OptionButton->setFocusPolicy(Qt::TabFocus);
            InstallWheelHandler(w.OptionButton);
            // Each click flips the tab between open and closed.
            connect(w.OptionButton, &QPushButton::clicked, this, [this, ATabID] { ToggleTabOpen(ATabID); });
            headerLayout->setContentsMargins(0, 2, 3, 2);
            headerLayout->addWidget(w.OptionButton, 0, Qt::AlignVCenter);
        }
    }
}

void TSettingsContainer::ShowTabOpen(std::int32_t ATabID)
{
    // Besides a valid tab record, the tab's widgets must already exist.
    if (!ValidTab(ATabID) || ATabID >= static_cast<std::int32_t>(FTabWidgets.size()))
        return;
    TTabWidgets& w = FTabWidgets[ATabID];
    const bool open = Tab(ATabID).TabOpen;
    if (w.ContentHolder)
        w.ContentHolder->setVisible(open);
    // A fold header draws its own open or closed state, so it is updated along with the content.
    if (auto* fold = qobject_cast<TFoldHeader*>(w.Header))
        fold->SetOpen(open);
    if (w.GroupButton) {
        // Blocks OnChange, whose handler would call SetTabOpen again on a state that only came
        // from the record.
        const QSignalBlocker block(w.GroupButton);
        w.GroupButton->SetChecked(open);
    }
}

void TSettingsContainer::ShowTabActive(std::int32_t ATabID)
{
    if (!ValidTab(ATabID) || ATabID >= static_cast<std::int32_t>(FTabWidgets.size()))
        return;
    if (QCheckBox* box = FTabWidgets[ATabID].CheckBox) {
        // Blocked so that showing the record's state is never taken for the user's choice.
        const QSignalBlocker block(box);
        box->setChecked(Tab(ATabID).TabActive);
    }
}

void TSettingsContainer::ShowTabCaption(std::int32_t ATabID)
{
    if (!ValidTab(ATabID) || ATabID >= static_cast<std::int32_t>(FTabWidgets.size()))
        return;
    const QString caption = ToQ(Tab(ATabID).Caption);
    if (auto* fold = qobject_cast<TFoldHeader*>(FTabWidgets[ATabID].Header))
        fold->setAccessibleName(caption);
    if (QLabel* label = FTabWidgets[ATabID].Label) {
        label->setText(caption);
        // The new text may be longer or shorter, so the cut-caption tool tip is worked out again.
        RefreshCaptionToolTip(label);
    }
    if (QCheckBox* box = FTabWidgets[ATabID].CheckBox) {
        // TCheckBoxML's own setText flattens line breaks.
        if (auto* multiLine = qobject_cast<TCheckBoxML*>(box))
            multiLine->setText(caption);
        else
            box->setText(caption);
        RefreshCaptionToolTip(box);
    }
}

void TSettingsContainer::ShowTabVisible(std::int32_t ATabID)
{
    // Hiding Outer hides header and content together.
    if (ValidTab(ATabID) && ATabID < static_cast<std::int32_t>(FTabWidgets.size()) && FTabWidgets[ATabID].Outer)
        FTabWidgets[ATabID].Outer->setVisible(Tab(ATabID).TabVisible);
}

void TSettingsContainer::ShowOptionButtonCaptions()
{
    // Used after a language switch; only non-group tabs have an option button to relabel.
    const QString caption = ToQ(StrCaptionOptionButtons());
    for (TTabWidgets& w : FTabWidgets)
        if (w.OptionButton)
            w.OptionButton->setText(caption);
}

// --- Build -------------------------------------------------------------------

void TSettingsContainer::BuildWidgets()
{
    // Every control slot starts empty, so a control that makes no widget keeps null pointers and
    // zero spacings.
    FControlWidgets.assign(static_cast<std::size_t>(ControlCount()), TControlWidgets{});
    FIndentation = QFontMetrics(font()).horizontalAdvance(QStringLiteral("ww"));
    // Groups used controls by tab, in ascending ID order; unused controls and controls with an
    // invalid tab are dropped.
    std::vector<TIntArray> byTab(static_cast<std::size_t>(TabCount()));
    for (std::int32_t id = 0; id < ControlCount(); ++id)
        if (Control(id).Used && ValidTab(Control(id).TabID))
            byTab[Control(id).TabID].push_back(id);

    std::vector<TIntArray> placedByTab(byTab.size());
    // The last control placed in the current tab; -1 while nothing has been placed yet.
    std::int32_t lastPlaced = -1;
    for (std::int32_t tabID = 0; tabID < TabCount(); ++tabID) {
        // The last control of an earlier tab keeps a little more room below.
        if (lastPlaced >= 0) {
            // Worked case: tab 0 places controls 3 and 4, then tab 1 starts, so control 4's Bottom
            // becomes 8 instead of 4.
            FControlWidgets[lastPlaced].Bottom = kSpacingLastOfTab;
            lastPlaced = -1;
        }
        TTabWidgets& tw = FTabWidgets[tabID];
        // A tab with no controls, or with no content panel, gets no control area.
        if (byTab[tabID].empty() || !tw.Content)
            continue;
        // One control area per tab, inside its content panel, indented by FIndentation on the left
        // and by kSpacingRight on the right.
        auto* area = new QWidget(tw.Content);
        auto* areaLayout = new QVBoxLayout(area);
        areaLayout->setContentsMargins(FIndentation, 0, kSpacingRight, 0);
        areaLayout->setSpacing(0);
        InstallWheelHandler(area);
        tw.ContentLayout->addWidget(area);
        for (std::int32_t id : byTab[tabID]) {
            // A null result (radio group, none, list box item) gets no slot and no row; its ID is
            // not added to the placed list.
            QWidget* control = CreateControl(id, area);
            if (!control)
                continue;
            const TSettingsContainerControl& r = Control(id);
            TControlWidgets& cw = FControlWidgets[id];
            // Tags the widget with its control ID, so code holding only the widget can look the
            // control up.
            control->setProperty("scControlID", id);
            cw.Control = control;
            const bool hasLabel = SettingsControlKindHasCaptionLabel(r.Kind);
            // For kinds with a caption label, the extra space goes above the label instead, at
            // 539; number and file-format combos ignore SpaceAbove.
            bool flag = r.SpaceAbove;
            if (hasLabel || r.Kind == scCtrlNumberComboBox || r.Kind == scCtrlFileFormatComboBox)
                flag = false;
            cw.Top = flag ? kSpacingAbove : kSpacingNormal;
            cw.Bottom = kSpacingNormal;
            // A list view button row sits directly against its neighbours, with no gap.
            if (r.Kind == scCtrlListViewButtons)
                cw.Top = cw.Bottom = 0;
            // List views keep their own wheel scrolling; every other control passes the wheel to
            // the panel.
            if (r.Kind != scCtrlListView && r.Kind != scCtrlListViewButtons)
                InstallWheelHandler(control);
            if (hasLabel) {
                auto* label = new QLabel(ToQ(r.Caption), area);
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setProperty("scControlID", id);
                cw.CaptionLabel = label;
                cw.LabelTop = r.SpaceAbove ? kSpacingAbove : kSpacingNormal;
                cw.LabelBottom = kSpacingNormal;
                InstallWheelHandler(label);
            }
            placedByTab[tabID].push_back(id);
            lastPlaced = id;
        }
    }
    // Laid out once every spacing is known.
    for (const TIntArray& placed : placedByTab)
        LayOutControls(placed);
    // The controls are made after every tab header: without this, Tab would
    // pass all headers before it reached the controls of an opened tab.
    OrderTabStopsAsShown(FColumn);
}

void TSettingsContainer::LayOutControls(const TIntArray& AControlIDs)
{
    if (AControlIDs.empty())
        return;
    // All IDs belong to one tab, so the first control's parent is the area every control shares.
    QWidget* area = ControlWidget(AControlIDs.front())->parentWidget();
    // Relies on the area having the QVBoxLayout that BuildWidgets gave it.
    auto* layout = static_cast<QVBoxLayout*>(area->layout());
    // Neighbouring spacings do not add up: the larger one separates two rows.
    std::int32_t previousBottom = 0;
    for (std::int32_t id : AControlIDs) {
        const TControlWidgets& cw = FControlWidgets[id];
        if (cw.CaptionLabel) {
            layout->addSpacing(std::max(previousBottom, cw.LabelTop));
            layout->addWidget(cw.CaptionLabel);
            previousBottom = cw.LabelBottom;
        }
        layout->addSpacing(std::max(previousBottom, cw.Top));
        layout->addWidget(cw.Control);
        previousBottom = cw.Bottom;
    }
    // The last row's bottom spacing closes the area.
    layout->addSpacing(previousBottom);
}

QWidget* TSettingsContainer::CreateControl(std::int32_t AControlID, QWidget* AParent)
{
    const TSettingsContainerControl& r = Control(AControlID);
    QWidget* result = nullptr;
    switch (r.Kind) {
    case scCtrlText:
    case scCtrlLabel: {
        auto* label = new QLabel(ToQ(r.Caption), AParent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        result = label;
        break;
    }
    case scCtrlColumnLabel: {
        auto* label = new TColumnLabel(AParent);
        label->SetCaption(r.Caption);
        result = label;
        break;
    }
    case scCtrlHTMLPanel: {
        auto* panel = new THTMLPanel(AParent);
        // 0xB57254 in the original's BGR order.
        panel->LinkColor = QColor(0x54, 0x72, 0xB5);
        panel->AutoCreateLineBreaks = true;
        panel->AutoCreateLinks = true;
        panel->URLAppendix = URLAppendix;
        panel->URLAppendixForURLPart = URLAppendixForURLPart;
        panel->SetAutoSize(true);
        result = panel;
        break;
    }
    case scCtrlEdit:
    case scCtrlCaptionedEdit:
    case scCtrlEditAlt: {
        auto* edit = new QLineEdit(AParent);
        // Fires on every text change, including setText from code; ShowDefaultText depends on
        // this.
        connect(edit, &QLineEdit::textChanged, this, [this, AControlID] {
            ControlValueChanged(AControlID, ReadChange(AControlID));
        });
        result = edit;
        break;
    }
    case scCtrlButton: {
        auto* button = new QPushButton(ToQ(r.Caption), AParent);
        // Fixed size keeps the button at its text width instead of stretching it across the
        // column.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, AControlID] { ButtonClicked(AControlID); });
        result = button;
        break;
    }
    case scCtrlMemo: {
        auto* memo = new QPlainTextEdit(AParent);
        // Tab goes on to the next control, as from any edit of the panel.
        memo->setTabChangesFocus(true);
        // A positive IntList[0] fixes the memo's height in pixels; otherwise the memo keeps its
        // default height.
        if (!r.IntList.empty() && r.IntList[0] > 0)
            memo->setFixedHeight(r.IntList[0]);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, AControlID] {
            ControlValueChanged(AControlID, ReadChange(AControlID));
        });
        result = memo;
        break;
    }
    case scCtrlCheckBox: {
        // "xx" stands until the language switch gives the caption.
        auto* box = new TCheckBoxML(ToQ(r.Caption + "xx"), AParent);
        connect(box, &QCheckBox::toggled, this, [this, AControlID] {
            ControlValueChanged(AControlID, ReadChange(AControlID));
        });
        result = box;
        break;
    }
    case scCtrlRadioButton:
    case scCtrlRadioGroupItem: {
        auto* button = new TRadioButtonML(ToQ(r.Caption), AParent);
        connect(button, &QRadioButton::toggled, this, [this, AControlID] {
            ControlValueChanged(AControlID, ReadChange(AControlID));
        });
        result = button;
        break;
    }
    case scCtrlIDComboBox:
    case scCtrlCaptionedIDComboBox: {
        auto* combo = new TIDComboBox(AParent);
        combo->SetAllowEditing(r.AllowEditing);
        // The shortest of the three lists sets the number of items: with 3, 3 and 2 entries, two
        // items are added.
        for (std::size_t i = 0; i < r.IntList.size() && i < r.IntList2.size() && i < r.StrList.size(); ++i)
            combo->AddItemByTextID(r.IntList2[i], r.StrList[i], r.IntList[i]);
        result = combo;
        break;
    }
    case scCtrlComboBox: {
        auto* combo = new TCustomComboBox(AParent);
        // An editable drop-down, so any text is accepted, not only the listed items.
        combo->SetStyle(csDropDown);
        // Repaints are held back while the items are replaced.
        combo->setUpdatesEnabled(false);
        combo->ClearItems();
        for (const std::string& item : r.StrList)
            combo->AddItemText(item);
        combo->setUpdatesEnabled(true);
        result = combo;
        break;
    }
    case scCtrlNumberComboBox:
    case scCtrlCaptionedNumberComboBox: {
        auto* combo = new TNumberComboBox(AParent);
        // Minimum, maximum and interval are taken only when all three are present; otherwise the
        // combo keeps its own defaults.
        if (r.IntList.size() >= 3) {
            combo->SetValueMin(r.IntList[0]);
            combo->SetValueMax(r.IntList[1]);
            combo->SetValueInterval(r.IntList[2]);
        }
        combo->SetAllowEditing(r.AllowEditing);
        result = combo;
        break;
    }
    case scCtrlFileFormatComboBox:
    case scCtrlCaptionedFileFormatComboBox: {
        auto* combo = new TFileFormatComboBox(AParent);
        combo->SetProfileIndex(r.IntParam);
        result = combo;
        break;
    }
    case scCtrlAlignmentComboBox:
        result = new TAlignmentComboBox(AParent);
        break;
    case scCtrlSizeTypeComboBox:
        result = new TSizeTypeComboBox(AParent);
        break;
    case scCtrlCodePageComboBox: {
        auto* combo = new TCodePageComboBox(AParent);
        // Each option is on only when its IntList entry exists and equals 1; a missing entry means
        // off.
        combo->SetShowItemAutoDetect(r.IntList.size() > 0 && r.IntList[0] == 1);
        combo->SetShowItemKeep(r.IntList.size() > 1 && r.IntList[1] == 1);
        combo->SetCodePage(r.DefaultInt);
        result = combo;
        break;
    }
    case scCtrlLineBreakComboBox: {
        auto* combo = new TLineBreakComboBox(AParent);
        combo->SetShowItemAutoDetect(r.IntList.size() > 0 && r.IntList[0] == 1);
        combo->SetShowItemKeep(r.IntList.size() > 1 && r.IntList[1] == 1);
        combo->SetShowItemSystem(r.IntList.size() > 2 && r.IntList[2] == 1);
        combo->SetShowExtendedItems(r.IntList.size() > 3 && r.IntList[3] == 1);
        // The default value is shown until ShowControlValue sets the stored one.
        combo->SetLineBreak(r.DefaultInt);
        result = combo;
        break;
    }
    case scCtrlDateTimeEdit:
    case scCtrlCaptionedDateTimeEdit: {
        auto* edit = new TDateTimeEdit(AParent);
        connect(edit, &TDateTimeEdit::OnChange, this, [this, AControlID] {
            ControlValueChanged(AControlID, ReadChange(AControlID));
        });
        result = edit;
        break;
    }
    case scCtrlEditWithButton: {
        auto* edit = new TEditWithButton(AParent);
        connect(edit, &TEditWithButton::OnChange, this, [this, AControlID] {
            ControlValueChanged(AControlID, ReadChange(AControlID));
        });
        result = edit;
        break;
    }
    case scCtrlListView: {
        auto* view = new TVirtualListView(AParent);
        for (std::size_t j = 0; j < r.Children.size(); ++j)
            view->AddColumn(vlvColCustomStr, static_cast<std::int32_t>(j), "Col", 100, 0);
        result = view;
        break;
    }
    case scCtrlListBox:
    case scCtrlTabListBox: {
        auto* box = new TVirtualListBox(AParent);
        box->SetAutoSize(true);
        // Sized to its items; the panel scrolls, the list does not.
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Child IDs without a valid record are skipped.
        for (std::int32_t child : r.Children)
            if (ValidControl(child))
                box->AddItem(Control(child).Caption, child, "", true, Control(child).CaptionSprId);
        // After the user drags items into a new order, the full list of item IDs is reported.
        box->OnRearrangingDone = [this, AControlID](TVirtualListBox& ASender) {
            TIntArray order;
            ASender.GetItemOrderAsIntIDs(order);
            ListOrderChanged(AControlID, order);
        };
        result = box;
        break;
    }
    case scCtrlRadioGroup:
    case scCtrlNone:
    case scCtrlListBoxItem:
        // These kinds make no widget; a radio group is shown through its item buttons.
        return nullptr;
    default:
        // Kinds not handled here are built by CreateOtherControl, and so skip the combo box wiring
        // below.
        return CreateOtherControl(AControlID, AParent);
    }
    // The custom combo boxes report only a user's change, through OnChange.
    if (auto* combo = qobject_cast<TCustomComboBox*>(result))
        connect(combo, &TCustomComboBox::OnChange, this, [this, AControlID] {
            ControlValueChanged(AControlID, ReadChange(AControlID));
        });
    // A box as wide as its longest item would widen the whole column past
    // the panel (more so in a language of long words): boxes take the
    // column's width and show what fits.
    if (auto* combo = qobject_cast<QComboBox*>(result)) {
        // With this policy, a box asks only for room for kComboMinimumCharacters characters plus
        // its icon.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(kComboMinimumCharacters);
    }
    return result;
}

std::optional<TSettingsContainerChange> TSettingsContainer::ReadChange(std::int32_t AControlID) const
{
    QWidget* control = ControlWidget(AControlID);
    // Null when the control has no widget or no valid record; callers get no change in that case.
    if (!control || !ValidControl(AControlID))
        return std::nullopt;
    const TSettingsContainerControl& r = Control(AControlID);
    switch (r.Kind) {
    case scCtrlEdit:
    case scCtrlCaptionedEdit:
    case scCtrlEditAlt:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return EditChange(AControlID, FromQ(edit->text()));
        break;
    case scCtrlMemo:
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            return EditChange(AControlID, FromQ(memo->toPlainText()));
        break;
    case scCtrlCheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(control))
            return TSettingsContainerChange{box->isChecked() ? "1" : "0", box->isChecked() ? 1 : 0, 0};
        break;
    case scCtrlRadioButton:
    case scCtrlRadioGroupItem:
        // A button that became unchecked only records the change.
        if (auto* button = qobject_cast<QRadioButton*>(control); button && button->isChecked())
            return TSettingsContainerChange{"1", 1, 0};
        break;
    case scCtrlIDComboBox:
    case scCtrlCaptionedIDComboBox:
        if (auto* combo = qobject_cast<TIDComboBox*>(control))
            return TSettingsContainerChange{combo->SelectedStrId(), combo->SelectedIntId(), 0};
        break;
    case scCtrlComboBox:
        if (auto* combo = qobject_cast<TCustomComboBox*>(control))
            return TSettingsContainerChange{combo->Text(), 0, 0};
        break;
    case scCtrlNumberComboBox:
    case scCtrlCaptionedNumberComboBox:
        if (auto* combo = qobject_cast<TNumberComboBox*>(control))
            return TSettingsContainerChange{combo->ValueAsString(), combo->Value(), 0};
        break;
    case scCtrlFileFormatComboBox:
    case scCtrlCaptionedFileFormatComboBox:
        if (auto* combo = qobject_cast<TFileFormatComboBox*>(control))
            return TSettingsContainerChange{combo->Extension(), 0, 0};
        break;
    case scCtrlAlignmentComboBox:
        if (auto* combo = qobject_cast<TAlignmentComboBox*>(control))
            return TSettingsContainerChange{combo->AlignmentAsText(), combo->Alignment(), 0};
        break;
    case scCtrlSizeTypeComboBox:
        if (auto* combo = qobject_cast<TSizeTypeComboBox*>(control))
            return TSettingsContainerChange{combo->SizeTypeAsString(), combo->SizeType(), 0};
        break;
    case scCtrlCodePageComboBox:
        if (auto* combo = qobject_cast<TCodePageComboBox*>(control))
            return TSettingsContainerChange{combo->CodePageAsIsoString(), combo->CodePage(), 0};
        break;
    case scCtrlLineBreakComboBox:
        if (auto* combo = qobject_cast<TLineBreakComboBox*>(control))
            return TSettingsContainerChange{combo->LineBreakAsIsoString(), combo->LineBreak(), 0};
        break;
    case scCtrlDateTimeEdit:
    case scCtrlCaptionedDateTimeEdit:
        if (auto* edit = qobject_cast<TDateTimeEdit*>(control))
            return TSettingsContainerChange{edit->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), 0,
                                            edit->DateTime()};
        break;
    case scCtrlEditWithButton:
        if (auto* edit = qobject_cast<TEditWithButton*>(control))
            return TSettingsContainerChange{edit->Value(), 0, 0};
        break;
    default:
        break;
    }
    // Kinds with no reader here, such as labels and list boxes, and widgets of an unexpected type,
    // yield no value.
    return std::nullopt;
}

// --- Values and language -----------------------------------------------------

void TSettingsContainer::ShowControlValue(std::int32_t AControlID)
{
    const TSettingsContainerControl& r = Control(AControlID);
    // A radio group has no widget; the first child whose ItemIntID equals ValueInt is checked, and
    // when none matches, the buttons stay as they are.
    if (r.Kind == scCtrlRadioGroup) {
        for (std::int32_t child : r.Children)
            if (ValidControl(child) && Control(child).ItemIntID == r.ValueInt) {
                if (auto* button = qobject_cast<QRadioButton*>(ControlWidget(child)))
                    button->setChecked(true);
                break;
            }
        return;
    }
    QWidget* control = ControlWidget(AControlID);
    if (!control)
        return;
    switch (r.Kind) {
    case scCtrlEdit:
    case scCtrlCaptionedEdit:
    case scCtrlEditAlt:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(ToQ(r.ValueText));
        break;
    case scCtrlMemo:
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            memo->setPlainText(ToQ(r.ValueText));
        break;
    case scCtrlComboBox:
        if (auto* combo = qobject_cast<TCustomComboBox*>(control))
            combo->SetText(r.ValueText);
        break;
    case scCtrlCheckBox:
    case scCtrlRadioButton:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setChecked(r.ValueInt == 1);
        break;
    case scCtrlIDComboBox:
    case scCtrlCaptionedIDComboBox:
        if (auto* combo = qobject_cast<TIDComboBox*>(control)) {
            combo->SetSelectedStrId(r.ValueText);
            // ValueInt is written back from the combo's selection, so the record's number matches
            // the text ID that was actually selected.
            Record(AControlID).ValueInt = combo->SelectedIntId();
        }
        break;
    case scCtrlNumberComboBox:
    case scCtrlCaptionedNumberComboBox:
        if (auto* combo = qobject_cast<TNumberComboBox*>(control))
            combo->SetValue(r.ValueInt);
        break;
    case scCtrlFileFormatComboBox:
    case scCtrlCaptionedFileFormatComboBox:
        if (auto* combo = qobject_cast<TFileFormatComboBox*>(control))
            combo->SetExtension(r.ValueText);
        break;
    case scCtrlAlignmentComboBox:
        if (auto* combo = qobject_cast<TAlignmentComboBox*>(control))
            combo->SetAlignmentAsText(r.ValueText);
        break;
    case scCtrlSizeTypeComboBox:
        if (auto* combo = qobject_cast<TSizeTypeComboBox*>(control))
            combo->SetSizeTypeAsString(r.ValueText);
        break;
    case scCtrlCodePageComboBox:
        if (auto* combo = qobject_cast<TCodePageComboBox*>(control))
            combo->SetCodePage(r.ValueInt);
        break;
    case scCtrlLineBreakComboBox:
        if (auto* combo = qobject_cast<TLineBreakComboBox*>(control))
            combo->SetLineBreak(r.ValueInt);
        break;
    case scCtrlDateTimeEdit:
    case scCtrlCaptionedDateTimeEdit:
        if (auto* edit = qobject_cast<TDateTimeEdit*>(control))
            edit->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(r.ValueText);
        break;
    case scCtrlEditWithButton:
        if (auto* edit = qobject_cast<TEditWithButton*>(control))
            edit->SetValue(r.ValueText);
        break;
    case scCtrlListBox:
    case scCtrlTabListBox:
        if (auto* box = qobject_cast<TVirtualListBox*>(control)) {
            // Copied first, because the list box call takes a modifiable array.
            TIntArray order = r.IntList;
            box->SetItemOrderByIntIDs(order);
        }
        break;
    default:
        break;
    }
}

void TSettingsContainer::ShowControlLanguage(std::int32_t AControlID, const std::optional<std::string>& ACaption)
{
    const TSettingsContainerControl& r = Control(AControlID);
    QWidget* control = ControlWidget(AControlID);
    // With a caption, both the caption label and the control's own text take it; without one, only
    // the item texts below change.
    if (ACaption) {
        const QString caption = ToQ(*ACaption);
        if (QLabel* label = CaptionLabel(AControlID))
            label->setText(caption);
        switch (r.Kind) {
        case scCtrlText:
        case scCtrlLabel:
            if (auto* label = qobject_cast<QLabel*>(control))
                label->setText(caption);
            break;
        case scCtrlColumnLabel:
            if (auto* label = qobject_cast<TColumnLabel*>(control))
                label->SetCaption(*ACaption);
            break;
        case scCtrlHTMLPanel:
            if (auto* panel = qobject_cast<THTMLPanel*>(control)) {
                panel->URLAppendix = URLAppendix;
                panel->URLAppendixForURLPart = URLAppendixForURLPart;
                panel->SetHTML(*ACaption);
            }
            break;
        case scCtrlButton:
        case scCtrlCheckBox:
        case scCtrlRadioButton:
        case scCtrlRadioGroupItem:
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->setText(caption);
            break;
        case scCtrlCaptionedFileFormatComboBox:
            // Only the captioned file-format combo is refreshed by language; the plain kind is
            // left alone.
            if (auto* combo = qobject_cast<TFileFormatComboBox*>(control))
                combo->ApplyLanguage(LanguageNumber());
            break;
        case scCtrlAlignmentComboBox:
            if (auto* combo = qobject_cast<TAlignmentComboBox*>(control))
                combo->SetCaptions(GetText(514), GetText(515), GetText(520));
            break;
        case scCtrlSizeTypeComboBox:
            if (auto* combo = qobject_cast<TSizeTypeComboBox*>(control))
                combo->SetStrBestUnit(GetText(292));
            break;
        case scCtrlCodePageComboBox:
        case scCtrlLineBreakComboBox:
            // Both kinds are cast to TIDListComboBox and rebuild their item texts.
            if (auto* combo = qobject_cast<TIDListComboBox*>(control))
                combo->RefreshItemTexts();
            break;
        default:
            break;
        }
    }
    // This switch runs whether a caption was given or not; the list kinds act only when none was.
    switch (r.Kind) {
    case scCtrlIDComboBox:
    case scCtrlCaptionedIDComboBox:
        if (auto* combo = qobject_cast<TIDComboBox*>(control)) {
            for (std::int32_t i = 0; i < combo->Count(); ++i) {
                const std::int32_t textID = combo->GetItemTextID(i);
                // Items with a text ID of 0 or more take the translated text; the others keep the
                // caption they were added with.
                combo->SetItemText(i, textID >= 0 ? GetText(textID) : combo->Items()[i].Caption);
            }
            combo->update();
        }
        break;
    case scCtrlListView:
        if (!ACaption)
            if (auto* view = qobject_cast<TVirtualListView*>(control)) {
                for (std::size_t j = 0; j < r.Children.size(); ++j)
                    if (ValidControl(r.Children[j]))
                        view->SetColumnCaption(vlvColCustomStr, static_cast<std::int32_t>(j),
                                               GetText(Control(r.Children[j]).CaptionSprId));
                view->viewport()->update();
            }
        break;
    case scCtrlListViewButtons:
        if (!ACaption)
            if (auto* row = qobject_cast<TSettingsContainerListViewButtons*>(control))
                row->SetLanguage(*this);
        break;
    case scCtrlListBox:
    case scCtrlTabListBox:
        if (!ACaption)
            if (auto* box = qobject_cast<TVirtualListBox*>(control)) {
                for (TVirtualListBoxItem& item : box->Items())
                    if (item.TextID >= 0)
                        item.Caption = GetText(item.TextID);
                // Item captions are changed in place, so the list is repainted explicitly.
                box->viewport()->update();
            }
        break;
    default:
        break;
    }
}

void TSettingsContainer::ShowDefaultText(std::int32_t AControlID)
{
    // Set as a user's edit would be: the change handler runs and marks it.
    QWidget* control = ControlWidget(AControlID);
    // The value is copied before the widget is set, since the change handler that runs may modify
    // the record.
    const std::string text = Control(AControlID).ValueText;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(ToQ(text));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->setPlainText(ToQ(text));
}

// --- Wheel and header clicks -------------------------------------------------

void TSettingsContainer::InstallWheelHandler(QWidget* AWidget)
{
    if (AWidget)
        AWidget->installEventFilter(this);
}

void TSettingsContainer::wheelEvent(QWheelEvent* AEvent)
{
    QScrollBar* bar = verticalScrollBar();
    // One standard wheel notch of 120 units moves the view 12 px; the scroll bar clamps the result
    // to its range.
    bar->setValue(bar->value() - AEvent->angleDelta().y() / 10);
    AEvent->accept();
}

bool TSettingsContainer::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FColumn && AEvent->type() == QEvent::LayoutRequest) {
        // Any layout change in the column makes the panel ask for its minimum size again, through
        // minimumSizeHint.
        updateGeometry();
        return QScrollArea::eventFilter(AWatched, AEvent);
    }
    if (AEvent->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(AEvent);
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() - wheel->angleDelta().y() / 10);
        // The wheel event is consumed, so a combo box or edit under the pointer never changes its
        // value while the panel scrolls.
        return true;
    }
    if (AEvent->type() == QEvent::Resize && AWatched->property(kTabCaptionProperty).isValid())
        RefreshCaptionToolTip(AWatched);
    if (AEvent->type() == QEvent::MouseButtonPress) {
        const QVariant tab = AWatched->property(kHeaderTabProperty);
        if (tab.isValid()) {
            TabHeaderClicked(tab.toInt());
            // The press is consumed, so the label itself does nothing more with it.
            return true;
        }
    }
    return QScrollArea::eventFilter(AWatched, AEvent);
}
