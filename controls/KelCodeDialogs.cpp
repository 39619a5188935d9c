/*
 * Builds three kinds of modal dialog in code with absolute positions: a message, an input dialog
 * and a question. The input dialog uses a line edit, a list, a memo or radio groups; the question
 * has two or three buttons and an optional check box. Each form class creates a TCodeDialog in
 * NewForm, measures its texts, places labels, controls and a right-aligned button row, then sets
 * the dialog size. The free routines build a form, run it through RunCodeDialog, which calls an
 * installed runner or ShowModal, and turn the modal result into an answer. Build comes before
 * running, and Answer reads the controls after the dialog closes.
 */
#include "controls/KelCodeDialogs.h"

#include "controls/KelControlIcons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kMargin = 14;
constexpr int kGap = 8;
constexpr int kButtonHeight = 27;
constexpr int kButtonGap = 10;

// A function-local static, created on first use and empty until a runner is set.
TCodeDialogRunner& Runner()
{
    static TCodeDialogRunner runner;
    return runner;
}

// Width of the widest line + 50, at least AMinWidth; the line height is the
// largest line height.
void MeasureLines(const TTextMeasurer& AMeasurer, const TStrArray& ALines, int AMinWidth, int& AWidth,
                  int& ALineHeight)
{
    AWidth = AMinWidth;
    ALineHeight = 0;
    for (const auto& line : ALines) {
        AWidth = std::max(AWidth, AMeasurer.TextWidth(line) + 50);
        ALineHeight = std::max(ALineHeight, AMeasurer.TextHeight(line));
    }
}

// The row of ACount buttons with margins on both sides must fit: a dialog
// never cuts off or pushes out one of its buttons.
int WidthForButtonRow(int AWidth, int ACount, int AButtonWidth)
{
    // Example: three 100-pixel buttons need 28 + 300 + 20 = 348 pixels.
    return std::max(AWidth, 2 * kMargin + ACount * AButtonWidth + (ACount - 1) * kButtonGap);
}

QString JoinLines(const TStrArray& ALines)
{
    QStringList list;
    for (const auto& line : ALines)
        list << ToQ(line);
    return list.join(QLatin1Char('\n'));
}

QLabel* NewTextLabel(QWidget* AParent, const QString& AText, const QRect& AGeometry)
{
    auto* label = new QLabel(AParent);
    // User texts are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    // The caller gives the height; word wrap keeps long lines within the given width.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(AText);
    label->setGeometry(AGeometry);
    return label;
}

QWidget* FindMainWindow(const QWidget* AExcept)
{
    // Returns the first visible main window, else the first visible top-level widget that is not a
    // dialog, else null. The dialog asking is skipped.
    QWidget* fallback = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == AExcept || !widget->isVisible())
            continue;
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
        if (!fallback && !qobject_cast<QDialog*>(widget))
            fallback = widget;
    }
    return fallback;
}

} // namespace

// --- TCodeDialog ----------------------------------------------------------

TCodeDialog::TCodeDialog(bool AScreenCenter) : QDialog(nullptr), FScreenCenter(AScreenCenter)
{
    // CustomizeWindowHint with only the title hint gives a title bar with no close, minimize or
    // maximize buttons, and the dialog stays above other windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // The form classes own the dialog through a unique_ptr, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

QPushButton* TCodeDialog::AddButton(std::string_view ACaption, int AModalResult, std::string_view AIconName,
                                    const QRect& AGeometry)
{
    auto* button = new QPushButton(ToQ(ACaption), this);
    if (!AIconName.empty()) {
        button->setIcon(QIcon(GetControlIcon(AIconName)));
        button->setIconSize(QSize(14, 14));
    }
    button->setGeometry(AGeometry);
    // Each button ends the dialog with its own result, which exec then returns.
    connect(button, &QPushButton::clicked, this, [this, AModalResult] { done(AModalResult); });
    return button;
}

void TCodeDialog::SetSizeable(QWidget* AStretch, const std::vector<QWidget*>& AFollowers, int AMinWidth,
                              int AMinHeight)
{
    // The gaps are taken from the current size, so the dialog must already have its final size, as
    // the memo dialog does by resizing first.
    FAnchors.clear();
    const int w = width();
    const int h = height();
    if (AStretch)
        FAnchors.push_back({AStretch, w - AStretch->geometry().right(), h - AStretch->geometry().bottom(), true});
    for (QWidget* follower : AFollowers) {
        if (follower)
            FAnchors.push_back({follower, w - follower->x(), h - follower->y(), false});
    }
    setMinimumSize(AMinWidth, AMinHeight);
    // This lifts any limit that an earlier setFixedSize set.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TCodeDialog::resizeEvent(QResizeEvent* AEvent)
{
    QDialog::resizeEvent(AEvent);
    const int w = width();
    const int h = height();
    for (const auto& anchor : FAnchors) {
        if (anchor.Stretch) {
            const QRect r = anchor.Control->geometry();
            // Example: a memo at left 14 with right() 385 in a 400-wide dialog has a right gap of
            // 15. At 500 wide its width becomes 500 - 15 - 14 + 1 = 472, so right() is 485. A
            // follower 100 pixels from the right moves from x 300 to x 400.
            anchor.Control->resize(std::max(0, w - anchor.RightGap - r.left() + 1),
                                   std::max(0, h - anchor.BottomGap - r.top() + 1));
        } else {
            anchor.Control->move(w - anchor.RightGap, h - anchor.BottomGap);
        }
    }
}

void TCodeDialog::reject()
{
    // Escape calls reject, so each form's EscapeResult decides what Escape returns.
    done(EscapeResult);
}

int TCodeDialog::ShowModal()
{
    // A screen-centred dialog skips the main window and centres on the primary screen's available
    // area.
    const QWidget* main = FScreenCenter ? nullptr : FindMainWindow(this);
    QRect area;
    if (main) {
        area = main->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // With no main window and no screen the area stays invalid, and the dialog keeps its position.
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
    return exec();
}

TCodeDialogRunner SetCodeDialogRunner(TCodeDialogRunner ARunner)
{
    // The previous runner is returned so a caller can put it back; an empty runner brings back
    // ShowModal.
    TCodeDialogRunner previous = std::move(Runner());
    Runner() = std::move(ARunner);
    return previous;
}

int RunCodeDialog(TCodeDialog& ADialog)
{
    if (Runner())
        return Runner()(ADialog);
    return ADialog.ShowModal();
}

// --- TCodeDialogForm ------------------------------------------------------

TCodeDialogForm::TCodeDialogForm(const TTextMeasurer* AMeasurer) : FMeasurer(AMeasurer) {}

TCodeDialogForm::~TCodeDialogForm() = default;

void TCodeDialogForm::NewForm(std::string_view ACaption, bool AScreenCenter)
{
    FForm = std::make_unique<TCodeDialog>(AScreenCenter);
    FForm->setWindowTitle(ToQ(ACaption));
    if (!FMeasurer) {
        // Without a given measurer, one built from the form's font measures the texts, and the
        // form object keeps it.
        FOwnMeasurer = std::make_unique<TFontTextMeasurer>(FForm->font());
        FMeasurer = FOwnMeasurer.get();
    }
}

// --- Message dialog -------------------------------------------------------

void TMessageDialogForm::Build(std::string_view ACaption, std::string_view AText, std::string_view AButtonCaption)
{
    // The form first: its font measures the texts.
    NewForm(ACaption, true);
    TStrArray lines;
    SplitAtLineBreaks(lines, AText);
    int width = 0;
    int lineHeight = 0;
    MeasureLines(Measurer(), lines, 330, width, lineHeight);
    const int buttonWidth = Measurer().TextWidth(AButtonCaption) + 40;
    // Example: a widest line of 300 gives 350. With an 80-pixel button the row needs 28 + 80 =
    // 108, so the width stays 350.
    width = WidthForButtonRow(width, 1, buttonWidth);

    FForm->setObjectName(QStringLiteral("MessageDialog"));
    // Every line gets the height of the tallest one.
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    TextLabel = NewTextLabel(FForm.get(), JoinLines(lines), QRect(kMargin, kMargin, width - 2 * kMargin, textHeight));
    TextLabel->setObjectName(QStringLiteral("lb_text"));

    const int top = textHeight + kMargin + kGap;
    // The button is right-aligned at the margin, kGap below the text.
    OkButton = FForm->AddButton(AButtonCaption, mrOK, "icon_ok_small",
                                QRect(width - kMargin - buttonWidth, top, buttonWidth, kButtonHeight));
    OkButton->setObjectName(QStringLiteral("bt_ok"));
    OkButton->setDefault(true);
    // No cancel button: Escape just closes the message.
    FForm->EscapeResult = mrCancel;

    FClientWidth = width;
    // The height adds up the text, the gap, the button row and the bottom margin.
    FClientHeight = top + kButtonHeight + kMargin;
    FForm->setFixedSize(FClientWidth, FClientHeight);
}

// --- Input dialog ---------------------------------------------------------

void TInputDialogForm::Build(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                             std::string_view ACancelCaption, std::string_view ADefault, const TStrArray& AItems,
                             std::int32_t AMode, bool APassword, const TStrArray& ADescriptions)
{
    NewForm(ACaption, false);
    FMode = AMode;
    FItems = AItems;
    TStrArray lines;
    SplitAtLineBreaks(lines, Trim(APrompt));
    int width = 0;
    int lineHeight = 0;
    MeasureLines(Measurer(), lines, 300, width, lineHeight);
    if (AMode == idmList || AMode == idmEditableList) {
        // A list entry needs 80 pixels more than its text.
        for (const auto& item : AItems)
            width = std::max(width, Measurer().TextWidth(item) + 80);
    }
    // An empty cancel caption leaves the OK button alone.
    const bool hasCancel = !ACancelCaption.empty();
    const int buttonWidth =
        std::max(std::max(Measurer().TextWidth(ACancelCaption), Measurer().TextWidth(AOkCaption)) + 40, 85);
    width = WidthForButtonRow(width, hasCancel ? 2 : 1, buttonWidth);

    FForm->setObjectName(QStringLiteral("InputDialog"));
    QWidget* form = FForm.get();
    const int controlWidth = width - 2 * kMargin;
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    // The prompt is shown as given; only its measuring ignored outer blanks.
    TStrArray shownLines;
    SplitAtLineBreaks(shownLines, APrompt);
    PromptLabel = NewTextLabel(form, JoinLines(shownLines), QRect(kMargin, kMargin, controlWidth, textHeight));
    PromptLabel->setObjectName(QStringLiteral("lb_prompt"));

    const int top = textHeight + kMargin + kGap;
    // next is the top of the button row; each mode moves it below its own control.
    int next = top;
    switch (AMode) {
    case idmEdit:
        Edit = new QLineEdit(form);
        Edit->setObjectName(QStringLiteral("ed_input"));
        Edit->setText(ToQ(ADefault));
        if (APassword)
            Edit->setEchoMode(QLineEdit::Password);
        Edit->setGeometry(kMargin, top, controlWidth, Edit->sizeHint().height());
        next = Edit->geometry().bottom() + 1 + kMargin;
        break;
    case idmList:
    case idmEditableList:
        Combo = new QComboBox(form);
        Combo->setObjectName(QStringLiteral("co_input"));
        Combo->setEditable(AMode == idmEditableList);
        for (const auto& item : AItems)
            Combo->addItem(ToQ(item));
        // The first entry is preselected; the list modes do not use ADefault.
        if (!AItems.empty())
            Combo->setCurrentIndex(0);
        Combo->setGeometry(kMargin, top, controlWidth, Combo->sizeHint().height());
        next = Combo->geometry().bottom() + 1 + kMargin;
        break;
    case idmMemo: {
        Memo = new QPlainTextEdit(form);
        Memo->setObjectName(QStringLiteral("me_input"));
        // Tab goes on to the buttons, as from any edit of the form.
        Memo->setTabChangesFocus(true);
        TStrArray memoLines;
        SplitAtLineBreaks(memoLines, ADefault);
        Memo->setPlainText(JoinLines(memoLines));
        Memo->setGeometry(kMargin, top, controlWidth, 140);
        // The memo is 140 pixels high, with 10 pixels below it.
        next = top + 140 + 10;
        break;
    }
    case idmRadioGroups:
        // Without a prompt, the groups start at the top margin.
        next = AddRadioGroups(APrompt.empty() ? kMargin : top, ADefault, AItems, ADescriptions, controlWidth) + 10;
        break;
    // Other modes add no control, and the buttons sit right under the prompt.
    default:
        break;
    }

    // Example: width 400 and 85-pixel buttons put OK at 400 - 14 - 170 - 10 = 206 and Cancel at
    // 301 when there is a Cancel button; without one, OK sits at 301.
    const int okLeft = hasCancel ? width - kMargin - 2 * buttonWidth - kButtonGap : width - kMargin - buttonWidth;
    OkButton = FForm->AddButton(AOkCaption, mrOK, "icon_ok_small", QRect(okLeft, next, buttonWidth, kButtonHeight));
    OkButton->setObjectName(QStringLiteral("bt_ok"));
    OkButton->setDefault(true);
    if (hasCancel) {
        CancelButton = FForm->AddButton(ACancelCaption, mrCancel, "icon_cancel_small",
                                        QRect(width - kMargin - buttonWidth, next, buttonWidth, kButtonHeight));
        CancelButton->setObjectName(QStringLiteral("bt_cancel"));
    }
    FForm->EscapeResult = mrCancel;

    FClientWidth = width;
    FClientHeight = next + kButtonHeight + 12;
    if (AMode == idmMemo) {
        // The dialog takes its final size before SetSizeable measures the gaps. Its minimum is the
        // built width by the button row's top. A missing Cancel button is null, and SetSizeable
        // skips it.
        FForm->resize(FClientWidth, FClientHeight);
        FForm->SetSizeable(Memo, {OkButton, CancelButton}, width, next);
    } else {
        FForm->setFixedSize(FClientWidth, FClientHeight);
    }
}

int TInputDialogForm::AddRadioGroups(int ATop, std::string_view ADefault, const TStrArray& AItems,
                                     const TStrArray& ADescriptions, int AControlWidth)
{
    QWidget* form = FForm.get();
    int y = ATop;
    std::string lastHeader;
    std::size_t group = 0;
    for (std::size_t k = 0; k < AItems.size(); ++k) {
        const std::string& item = AItems[k];
        std::string caption = item;
        // An item of the form "Header||Caption" splits at the first "||" and both halves are
        // trimmed. An item without "||" becomes a plain button under the last header.
        const auto split = item.find("||");
        if (split != std::string::npos) {
            const std::string header = Trim(std::string_view(item).substr(0, split));
            caption = Trim(std::string_view(item).substr(split + 2));
            // A header label is added whenever the header text differs from the previous one, with
            // a gap before every header but the first.
            if (header != lastHeader) {
                if (!lastHeader.empty())
                    y += kGap;
                auto* headerLabel = new QLabel(form);
                headerLabel->setTextFormat(Qt::PlainText);
                headerLabel->setText(ToQ(header));
                QFont bold = headerLabel->font();
                bold.setBold(true);
                headerLabel->setFont(bold);
                headerLabel->setGeometry(kMargin, y, AControlWidth, headerLabel->sizeHint().height());
                HeaderLabels.push_back(headerLabel);
                y += headerLabel->height() + 2;
                lastHeader = header;
                // Descriptions are counted by header: the n-th header gets ADescriptions[n] when
                // that exists.
                if (group < ADescriptions.size()) {
                    auto* description = NewTextLabel(form, ToQ(ADescriptions[group]), QRect());
                    // heightForWidth gives the height of the wrapped text at the control width.
                    description->setGeometry(kMargin, y, AControlWidth, description->heightForWidth(AControlWidth));
                    DescriptionLabels.push_back(description);
                    // The group's first button starts 10 pixels below the description.
                    y += description->height() + 10;
                }
                ++group;
            }
        }
        auto* radio = new QRadioButton(ToQ(caption), form);
        // Names follow the item index k, which Answer uses to find the buttons again.
        radio->setObjectName(QStringLiteral("rb%1").arg(k));
        // The whole item, header part included, is compared with ADefault.
        radio->setChecked(item == ADefault);
        // All buttons share the form as parent, so Qt makes them mutually exclusive.
        radio->setGeometry(kMargin, y, AControlWidth, radio->sizeHint().height());
        RadioButtons.push_back(radio);
        y += radio->height();
    }
    return y;
}

std::string TInputDialogForm::Answer(int AModalResult) const
{
    // Any result other than OK gives the not-given marker.
    if (AModalResult != mrOK)
        return NulMarker();
    switch (FMode) {
    case idmEdit:
        return FromQ(Edit->text());
    case idmList:
    case idmEditableList:
        return FromQ(Combo->currentText());
    case idmMemo:
        return FromQ(Memo->toPlainText());
    case idmRadioGroups:
        for (std::size_t k = 0; k < FItems.size(); ++k) {
            const auto* radio = FForm->findChild<QRadioButton*>(QStringLiteral("rb%1").arg(k));
            if (radio && radio->isChecked())
                return FItems[k];
        }
        return NulMarker();
    default:
        return NulMarker();
    }
}

// --- Question dialog ------------------------------------------------------

void TButtonDialogForm::Build(std::string_view ACaption, std::string_view AText, std::string_view AYesCaption,
                              std::string_view ANoCaption, std::string_view AThirdCaption,
                              std::string_view ACheckCaption, bool AShowIcons)
{
    NewForm(ACaption, false);
    TStrArray split;
    SplitAtLineBreaks(split, AText);
    TStrArray lines;
    WrapLines(80, TCharSet(" "), lines, split);
    int width = 0;
    int lineHeight = 0;
    MeasureLines(Measurer(), lines, 350, width, lineHeight);
    // Only the not-given marker as caption leaves out the third button.
    const bool hasThird = !IsNulMarker(AThirdCaption);
    // The third caption counts too: all buttons share one width, and a wider
    // third caption must not be cut off.
    int textWidth = std::max(Measurer().TextWidth(ANoCaption), Measurer().TextWidth(AYesCaption));
    if (hasThird)
        textWidth = std::max(textWidth, Measurer().TextWidth(AThirdCaption));
    const int buttonWidth = textWidth + 40;
    width = WidthForButtonRow(width, hasThird ? 3 : 2, buttonWidth);

    FForm->setObjectName(QStringLiteral("ButtonDialog"));
    QWidget* form = FForm.get();
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    TextLabel = NewTextLabel(form, JoinLines(lines), QRect(kMargin, kMargin, width - 2 * kMargin, textHeight));
    TextLabel->setObjectName(QStringLiteral("lb_text"));

    int y = textHeight + kMargin + kGap;
    if (!IsNulMarker(ACheckCaption)) {
        CheckBox = new QCheckBox(ToQ(ACheckCaption), form);
        CheckBox->setObjectName(QStringLiteral("cb_check"));
        const QSize hint = CheckBox->sizeHint();
        // The check box is no wider than its text needs, and no wider than the margins allow.
        CheckBox->setGeometry(kMargin, y, std::min(hint.width(), width - 2 * kMargin), hint.height());
        y += CheckBox->height() + kGap;
    }
    y += kGap;

    // A third button moves Yes and No left by one button and one gap. Example: width 400 and
    // 100-pixel buttons put Yes at 66, No at 176 and Third at 286.
    const int shift = hasThird ? kButtonGap + buttonWidth : 0;
    const char* okIcon = AShowIcons ? "icon_ok_small" : "";
    const char* cancelIcon = AShowIcons ? "icon_cancel_small" : "";
    YesButton = FForm->AddButton(AYesCaption, mrYes, okIcon,
                                 QRect(width - kMargin - 2 * buttonWidth - kButtonGap - shift, y, buttonWidth,
                                       kButtonHeight));
    YesButton->setObjectName(QStringLiteral("bt_yes"));
    YesButton->setDefault(true);
    NoButton = FForm->AddButton(ANoCaption, mrNo, cancelIcon,
                                QRect(width - kMargin - buttonWidth - shift, y, buttonWidth, kButtonHeight));
    NoButton->setObjectName(QStringLiteral("bt_no"));
    // Escape answers No unless there is a third button.
    FForm->EscapeResult = mrNo;
    if (hasThird) {
        ThirdButton = FForm->AddButton(AThirdCaption, mrAbort, cancelIcon,
                                       QRect(width - kMargin - buttonWidth, y, buttonWidth, kButtonHeight));
        ThirdButton->setObjectName(QStringLiteral("bt_third"));
        // Escape presses the third button when there is one.
        FForm->EscapeResult = mrAbort;
    }

    FClientWidth = width;
    FClientHeight = y + kButtonHeight + kMargin;
    FForm->setFixedSize(FClientWidth, FClientHeight);
}

int TButtonDialogForm::Answer(int AModalResult) const
{
    // A checked box turns Yes into YesToAll and No into NoToAll, including No given by Escape. The
    // third button's mrAbort is left unchanged.
    if (AModalResult != mrAbort && CheckBox && CheckBox->isChecked()) {
        if (AModalResult == mrYes)
            return mrYesToAll;
        if (AModalResult == mrNo)
            return mrNoToAll;
    }
    return AModalResult;
}

// --- Free routines ---------------------------------------------------------

void ShowMessageDialog(std::string_view ACaption, std::string_view AText, std::string_view AButtonCaption)
{
    TMessageDialogForm form;
    form.Build(ACaption, AText, AButtonCaption);
    RunCodeDialog(*form.Form());
}

void ShowMessageOrMemo(std::string_view ACaption, std::string_view AText, std::int32_t ALimit)
{
    // The size is counted in bytes, and a negative limit counts as 0, so every text then goes to
    // the memo. Example with the limit 400: 399 bytes give the quoted message and 400 give the
    // memo.
    if (AText.size() < static_cast<std::size_t>(std::max<std::int32_t>(ALimit, 0))) {
        std::string quoted(1, '"');
        quoted.append(AText);
        quoted += '"';
        ShowMessageDialog(ACaption, quoted, "OK");
        return;
    }
    // The cancel caption is empty, so the memo has only its OK button, here with an empty caption,
    // and its answer is dropped.
    InputDialogMemo(ACaption, "", "", "", AText);
}

void ShowTextMessage(std::string_view AText)
{
    ShowMessageOrMemo("String", AText, 400);
}

std::string InputDialog(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                        std::string_view ACancelCaption, std::string_view ADefault, const TStrArray& AItems,
                        std::int32_t AMode, bool APassword, const TStrArray& ADescriptions)
{
    TInputDialogForm form;
    form.Build(ACaption, APrompt, AOkCaption, ACancelCaption, ADefault, AItems, AMode, APassword, ADescriptions);
    return form.Answer(RunCodeDialog(*form.Form()));
}

std::string InputDialogEdit(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                            std::string_view ACancelCaption, std::string_view ADefault, bool APassword)
{
    // The wrappers fix the mode and leave the unused items and descriptions empty.
    return InputDialog(ACaption, APrompt, AOkCaption, ACancelCaption, ADefault, {}, idmEdit, APassword, {});
}

std::string InputDialogList(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                            std::string_view ACancelCaption, std::string_view ADefault, const TStrArray& AItems)
{
    return InputDialog(ACaption, APrompt, AOkCaption, ACancelCaption, ADefault, AItems, idmList, false, {});
}

std::string InputDialogMemo(std::string_view ACaption, std::string_view APrompt, std::string_view AOkCaption,
                            std::string_view ACancelCaption, std::string_view AText)
{
    return InputDialog(ACaption, APrompt, AOkCaption, ACancelCaption, AText, {}, idmMemo, false, {});
}

int ButtonDialog(std::string_view ACaption, std::string_view AText, std::string_view AYesCaption,
                 std::string_view ANoCaption, std::string_view AThirdCaption, std::string_view ACheckCaption,
                 bool AShowIcons)
{
    TButtonDialogForm form;
    form.Build(ACaption, AText, AYesCaption, ANoCaption, AThirdCaption, ACheckCaption, AShowIcons);
    return form.Answer(RunCodeDialog(*form.Form()));
}

bool AskYesNo(std::string_view ACaption, std::string_view AText, std::string_view AYesCaption,
              std::string_view ANoCaption, bool AShowIcons)
{
    // There is no third button and no check box. Only Yes gives true; Escape gives No.
    return ButtonDialog(ACaption, AText, AYesCaption, ANoCaption, NulMarker(), NulMarker(), AShowIcons) == mrYes;
}
