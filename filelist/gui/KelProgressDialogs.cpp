/*
 * Builds and drives a modal progress window for work that runs on the GUI thread.
 * TProgressDialogWindow ignores Escape and turns its close box into a click on Cancel.
 * TBaseProgressDialogObj builds the window on Show, with a bar only for a positive file count and
 * one caption/value row per ShowLabel flag. Its setters store values, and its Refresh copies them
 * into the labels, throttled by RefreshGUIInterval, and runs the event loop so a Cancel click can
 * set the flag. TOutputProgressObj maps numbered steps onto a bar of 1000 units each and decides
 * when the window is worth showing. TFileSearchProgressObj presets the rows for a search.
 */
#include "filelist/gui/KelProgressDialogs.h"

#include "controls/KelTextMeasurer.h"
#include "filelist/gui/FileListDialogRunner.h"
#include "hashing/qt/KelNumbersQt.h"

#include <QApplication>
#include <QEventLoop>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

constexpr int kMinWindowWidth = 700;
constexpr int kIconSize = 48;
constexpr int kIconLeft = 20;
constexpr int kIconRight = 26;
constexpr int kRightMargin = 20;
constexpr int kCaptionGap = 6;

QLabel* PlainLabel(const std::string& AText)
{
    // Paths may hold "<": never rich text.
    auto* label = new QLabel(ToQ(AText));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A shortened path for a value label of fixed width, 15 pixels to spare.
QString ShortenedForLabel(const QLabel* ALabel, const std::string& APath)
{
    // The path is cut to the label's width less 15 pixels; that width stays steady because path
    // labels get a fixed width in BuildWindow.
    return ToQ(ShortenPathToWidth(APath, ALabel->fontMetrics(), ALabel->width() - 15));
}

} // namespace

std::int64_t ProgressSteadyClockMs()
{
    // A steady clock, so changes to the wall clock cannot stall or rush the refresh throttle.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TProgressDialogWindow::TProgressDialogWindow(QWidget* AParent)
    : QDialog(AParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowModality(Qt::ApplicationModal);
}

void TProgressDialogWindow::reject()
{
    // Escape: only the Cancel button ends an operation.
}

void TProgressDialogWindow::closeEvent(QCloseEvent* AEvent)
{
    // The operation still runs on the GUI stack: it ends the window when it
    // has seen the request.
    AEvent->ignore();
    // BuildWindow connects this signal to a click on Cancel, so the close box only sets the
    // canceled flag.
    emit CloseRequested();
}

TBaseProgressDialogObj::TBaseProgressDialogObj(std::int32_t AFileCount) : FFileCount(AFileCount) {}

TBaseProgressDialogObj::~TBaseProgressDialogObj() = default;

void TBaseProgressDialogObj::Show()
{
    if (!FWindow)
        BuildWindow();
    // show, not exec: control returns to the operation at once, and the operation keeps the window
    // responsive through Refresh.
    FWindow->show();
    FWindow->activateWindow();
}

void TBaseProgressDialogObj::BuildWindow()
{
    FWindow = std::make_unique<TProgressDialogWindow>();
    TProgressDialogWindow* window = FWindow.get();
    window->setWindowTitle(ToQ(StrCaption));

    auto* outer = new QHBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The fixed-size constraint makes the window exactly as large as its layout, so the fixed path
    // widths and minimum widths below set its size, not the texts.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto* iconLabel = new QLabel;
    iconLabel->setFixedSize(kIconSize, kIconSize);
    iconLabel->setScaledContents(true);
    // Without an application icon the label stays empty but keeps its 48 by 48 space.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
    auto* iconPanel = new QVBoxLayout;
    iconPanel->setContentsMargins(kIconLeft, 20, kIconRight, 0);
    iconPanel->addWidget(iconLabel);
    iconPanel->addStretch(1);
    outer->addLayout(iconPanel);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 20, kRightMargin, 0);
    right->setSpacing(0);
    outer->addLayout(right, 1);

    TitleLabel = PlainLabel(StrCaption);
    QFont titleFont = TitleLabel->font();
    titleFont.setPointSize(12);
    TitleLabel->setFont(titleFont);
    right->addWidget(TitleLabel);
    right->addSpacing(14);

    // A count of 0, as in the search preset, gives no bar; Refresh then shows only the running
    // number.
    if (FFileCount > 0) {
        ProgressBar = new QProgressBar;
        ProgressBar->setRange(0, FFileCount);
        ProgressBar->setValue(0);
        // The window's least width also without rows of paths beside it.
        ProgressBar->setMinimumWidth(kMinWindowWidth - kIconLeft - kIconSize - kIconRight - kRightMargin);
        right->addWidget(ProgressBar);
        right->addSpacing(20);
    }

    // Rows in their order; the caption column is as wide as the widest
    // shown caption, so the values line up.
    struct TRow {
        bool Shown;
        const std::string* Caption;
        QLabel** Label;
        QLabel** Value;
        bool Path;
    };
    // When the target row is shown, the current-file row gets the source caption instead.
    const TRow rows[] = {
        {ShowLabelStatus, &StrStatus, &StatusLabel, &StatusValue, false},
        {ShowLabelCurrentFile, ShowLabelTargetFile ? &StrSourceFile : &StrCurrentFile, &CurrentFileLabel,
         &CurrentFileValue, true},
        {ShowLabelTargetFile, &StrTargetFile, &TargetFileLabel, &TargetFileValue, true},
        {ShowLabelSearchedFiles, &StrSearchedFiles, &SearchedFilesLabel, &SearchedFilesValue, false},
        {ShowLabelCurrentFolder, &StrCurrentFolder, &CurrentFolderLabel, &CurrentFolderValue, true},
        {ShowLabelSearchedFolders, &StrSearchedFolders, &SearchedFoldersLabel, &SearchedFoldersValue, false},
    };
    int captionWidth = 0;
    for (const TRow& row : rows)
        if (row.Shown)
            captionWidth = std::max(captionWidth, window->fontMetrics().horizontalAdvance(ToQ(*row.Caption)));
    // Path values take what the 700-pixel window leaves after the icon, the caption column and the
    // gaps, but at least 200. For example, a 120-pixel caption column gives 700 - 20 - 48 - 26 -
    // 120 - 6 - 20 = 460.
    const int pathWidth = std::max(
        200, kMinWindowWidth - kIconLeft - kIconSize - kIconRight - captionWidth - kCaptionGap - kRightMargin);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kCaptionGap);
    grid->setVerticalSpacing(5);
    grid->setColumnMinimumWidth(0, captionWidth);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const TRow& row : rows) {
        if (!row.Shown)
            continue;
        *row.Label = PlainLabel(*row.Caption);
        *row.Value = PlainLabel(std::string());
        // Only path values get a fixed width, so a long path cannot widen the window; counts keep
        // their natural width.
        if (row.Path)
            (*row.Value)->setFixedWidth(pathWidth);
        grid->addWidget(*row.Label, line, 0);
        grid->addWidget(*row.Value, line, 1);
        ++line;
    }
    right->addLayout(grid);

    // The button row. The overwrite question some callers of such a window
    // ask is not built: nothing here asks it.
    CancelButton = NewDialogButton(StrCancel, 80);
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 15, 0, 20);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    right->addLayout(buttons);
    // Cancel only sets the flag; the operation reads it through GetCanceled and ends itself.
    QObject::connect(CancelButton, &QPushButton::clicked, window, [this] { FCanceled = true; });
    QObject::connect(window, &TProgressDialogWindow::CloseRequested, CancelButton, &QPushButton::click);

    window->setMinimumWidth(kMinWindowWidth);
    window->adjustSize();
    // Centered on the primary screen after adjustSize has fixed the frame size; without a primary
    // screen the window keeps the position Qt gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void TBaseProgressDialogObj::Refresh()
{
    const std::int64_t now = Clock();
    // A clock that went back starts a fresh interval.
    if (now < FLastRefresh)
        FLastRefresh = now - RefreshGUIInterval;
    // FLastRefresh starts at 0, so a clock still under RefreshGUIInterval refreshes nothing. After
    // that there is at most one refresh per interval, 200 ms by default.
    if (now - RefreshGUIInterval < 0 || now - FLastRefresh < RefreshGUIInterval)
        return;
    if (FWindow) {
        if (CurrentFileValue)
            CurrentFileValue->setText(ShortenedForLabel(CurrentFileValue, FCurrentFile));
        // Also checked against the flag, so clearing it after the build stops updates of the
        // target row.
        if (TargetFileValue && ShowLabelTargetFile)
            TargetFileValue->setText(ShortenedForLabel(TargetFileValue, FTargetFile));
        const QString number = QString::number(FCurrentFileNumber);
        // Without a file count the status shows the bare number, such as 37; with a count of 120
        // it shows "37 / 120", and the bar is capped at the count.
        if (FFileCount <= 0) {
            if (StatusValue)
                StatusValue->setText(number);
        } else {
            if (ProgressBar)
                ProgressBar->setValue(std::min(FCurrentFileNumber, FFileCount));
            if (StatusValue)
                StatusValue->setText(number + QStringLiteral(" / ") + QString::number(FFileCount));
        }
        if (SearchedFilesValue)
            SearchedFilesValue->setText(QString::number(FSearchedFiles));
        if (SearchedFoldersValue)
            SearchedFoldersValue->setText(QString::number(FSearchedFolders));
        if (CurrentFolderValue)
            CurrentFolderValue->setText(ShortenedForLabel(CurrentFolderValue, FCurrentFolder));
    }
    // Here a press of Cancel is seen. Without the window, whose modality
    // keeps the user's input from the program's other windows, that input
    // waits.
    QCoreApplication::processEvents(FWindow ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The stamp uses the time read before the events ran.
    FLastRefresh = now;
}

void TBaseProgressDialogObj::ValueChanged()
{
    // Presets that call Refresh themselves turn this off, so their setters only store.
    if (AutoRefreshGUIOnValueChange)
        Refresh();
}

template <typename TValue>
void TBaseProgressDialogObj::SetIfChanged(TValue& AField, const TValue& AValue)
{
    if (AValue == AField)
        return;
    AField = AValue;
    ValueChanged();
}

void TBaseProgressDialogObj::SetCurrentFolder(const std::string& AValue)
{
    SetIfChanged(FCurrentFolder, AValue);
}

void TBaseProgressDialogObj::SetTargetFile(const std::string& AValue)
{
    // Stored and refreshed even when unchanged, unlike the folder and count setters.
    FTargetFile = AValue;
    ValueChanged();
}

void TBaseProgressDialogObj::SetSearchedFiles(std::int32_t AValue)
{
    SetIfChanged(FSearchedFiles, AValue);
}

void TBaseProgressDialogObj::SetSearchedFolders(std::int32_t AValue)
{
    SetIfChanged(FSearchedFolders, AValue);
}

void TBaseProgressDialogObj::SetCurrentFile(const std::string& AValue)
{
    FCurrentFile = AValue;
    // Each call counts, so in a search this number is the count of files found.
    ++FCurrentFileNumber;
    ValueChanged();
}

TOutputProgressObj::TOutputProgressObj(std::int32_t ASteps)
    : TBaseProgressDialogObj(std::max(ASteps, 1) * kStepWidth)
{
    // Step calls Refresh itself after it sets the bar position.
    AutoRefreshGUIOnValueChange = false;
}

bool TOutputProgressObj::Step(std::int32_t AStep, std::int64_t ADone, std::int64_t ATotal)
{
    const std::int64_t now = Clock();
    // Without Start, the first step starts the clock.
    if (FStarted < 0)
        FStarted = now;
    // Step 1 with 250 of 1000 done gives within = 250 * 1000 / 1000 = 250 and at = 1 * 1000 + 250
    // = 1250 of 3000. A step without a total counts as its start, and at is capped at FileCount.
    const std::int64_t within = ATotal > 0 ? std::clamp<std::int64_t>(ADone, 0, ATotal) * kStepWidth / ATotal : 0;
    const std::int64_t at =
        std::min<std::int64_t>(std::int64_t(std::max(AStep, 0)) * kStepWidth + within, FileCount());
    if (!Window()) {
        const std::int64_t elapsed = now - FStarted;
        // Inside ShowAfter neither the window nor the event loop runs, and no Cancel button exists
        // yet.
        if (elapsed < ShowAfter)
            return true;
        // A step that counts nothing (a print waiting for the print system)
        // may take any time.
        const std::int64_t left = ATotal > 0 && at > 0 ? elapsed * (FileCount() - at) / at : INT64_MAX;
        if (left < ShowAfter) {
            // Nearly done: no window, but events other than user input still run.
            Refresh();
            return true;
        }
        Show();
    }
    SetCurrentFileNumber(static_cast<std::int32_t>(at));
    // Refresh may skip this position within its interval; a later step catches up.
    Refresh();
    // Only a shown window has a Cancel button, so false can only come from here.
    return !GetCanceled();
}

// File count 0: no bar, and the status row shows how many times ShowFound was called.
TFileSearchProgressObj::TFileSearchProgressObj() : TBaseProgressDialogObj(0)
{
    ShowLabelStatus = true;
    ShowLabelCurrentFile = true;
    ShowLabelCurrentFolder = true;
    ShowLabelSearchedFiles = true;
    ShowLabelSearchedFolders = true;
    ShowLabelTargetFile = false;
    StrStatus = "Found:";
    StrCurrentFile = "Last found:";
}

void TFileSearchProgressObj::Start(const std::string& ATitle, const std::string& AFound,
                                   const std::string& ALastFound, const std::string& ACurrentFolder,
                                   const std::string& ASearchedFiles, const std::string& ASearchedFolders,
                                   const std::string& ACancel)
{
    StrCaption = ATitle;
    StrStatus = AFound;
    StrCurrentFile = ALastFound;
    StrCurrentFolder = ACurrentFolder;
    StrSearchedFiles = ASearchedFiles;
    StrSearchedFolders = ASearchedFolders;
    StrCancel = ACancel;
    // The list calls Refresh itself, so the setters only store.
    AutoRefreshGUIOnValueChange = false;
    // Shown at once, unlike the output progress, which waits before showing.
    Show();
}

void TFileSearchProgressObj::ShowFound(const std::string& APath, std::int32_t AFilesSearched,
                                       std::int32_t AFoldersSearched)
{
    // SetCurrentFile counts this find even when the path repeats.
    SetCurrentFile(APath);
    SetSearchedFiles(AFilesSearched);
    SetSearchedFolders(AFoldersSearched);
}

void TFileSearchProgressObj::ShowFolder(const std::string& AFolder, std::int32_t AFilesSearched,
                                        std::int32_t AFoldersSearched)
{
    // SetIfChanged skips an unchanged folder or count.
    SetCurrentFolder(AFolder);
    SetSearchedFiles(AFilesSearched);
    SetSearchedFolders(AFoldersSearched);
}
