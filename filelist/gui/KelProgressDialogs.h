// The progress window of long operations that run on the GUI thread.
// TBaseProgressDialogObj keeps the values to show (counts, current file and
// folder), repaints its window at most once per RefreshGUIInterval while
// letting the message loop run, and records a press of its Cancel button.
// TFileSearchProgressObj is its preset for a folder search and the list's
// TFileSearchProgress; TOutputProgressObj for an output that takes long.
//
// While shown the window is application-modal, stays on top and has no
// title-bar buttons: the operation is on the GUI stack, so no click may reach
// the window that runs it. Escape does nothing; Cancel only sets Canceled,
// and a close box the window manager draws all the same does what Cancel
// does. The window goes with the operation. The object owns its window.
// GUI thread only.
#pragma once

#include "filelist/FileListViewCore.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

// Milliseconds of a monotonic clock.
using TProgressClock = std::function<std::int64_t()>;
std::int64_t ProgressSteadyClockMs();

// The window: refuses Escape; its close box asks to cancel instead of
// closing it.
class TProgressDialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit TProgressDialogWindow(QWidget* AParent = nullptr);
    void reject() override;

signals:
    void CloseRequested();

protected:
    void closeEvent(QCloseEvent* AEvent) override;
};

class TBaseProgressDialogObj {
public:
    explicit TBaseProgressDialogObj(std::int32_t AFileCount);
    virtual ~TBaseProgressDialogObj();
    TBaseProgressDialogObj(const TBaseProgressDialogObj&) = delete;
    TBaseProgressDialogObj& operator=(const TBaseProgressDialogObj&) = delete;

    // Builds the window on the first call and shows it (without a loop of its own).
    void Show();
    // Updates the window and lets the message loop run, at most once per
    // RefreshGUIInterval; before Show there is no window to update.
    void Refresh();

    bool AutoRefreshGUIOnValueChange = true;
    std::int32_t RefreshGUIInterval = 200;
    bool ShowLabelStatus = false;
    bool ShowLabelCurrentFile = false;
    bool ShowLabelTargetFile = false;
    bool ShowLabelCurrentFolder = false;
    bool ShowLabelSearchedFiles = false;
    bool ShowLabelSearchedFolders = false;

    bool GetCanceled() const { return FCanceled; }
    void SetCanceled(bool AValue) { FCanceled = AValue; }
    const std::string& CurrentFolder() const { return FCurrentFolder; }
    void SetCurrentFolder(const std::string& AValue);
    const std::string& TargetFile() const { return FTargetFile; }
    void SetTargetFile(const std::string& AValue);
    std::int32_t SearchedFiles() const { return FSearchedFiles; }
    void SetSearchedFiles(std::int32_t AValue);
    std::int32_t SearchedFolders() const { return FSearchedFolders; }
    void SetSearchedFolders(std::int32_t AValue);
    const std::string& CurrentFile() const { return FCurrentFile; }
    // Counts every call, also one with an unchanged text.
    void SetCurrentFile(const std::string& AValue);
    std::int32_t CurrentFileNumber() const { return FCurrentFileNumber; }
    std::int32_t FileCount() const { return FFileCount; }
    // The position of the bar (of FileCount), without the window's refresh.
    void SetCurrentFileNumber(std::int32_t AValue) { FCurrentFileNumber = AValue; }

    std::string StrCancel = "Cancel";
    std::string StrCaption = "Caption";
    std::string StrCurrentFile = "Current File:";
    std::string StrTargetFile = "Target File:";
    std::string StrSourceFile = "Source File:";
    std::string StrStatus = "Status:";
    std::string StrCurrentFolder = "Current Folder:";
    std::string StrSearchedFiles = "Searched Files:";
    std::string StrSearchedFolders = "Searched Folders:";

    // The clock Refresh reads (tests inject one).
    TProgressClock Clock = ProgressSteadyClockMs;

    // The window and its controls once built (null before; a row's labels
    // only when the row is shown).
    TProgressDialogWindow* Window() const { return FWindow.get(); }
    QLabel* TitleLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* StatusLabel = nullptr;
    QLabel* StatusValue = nullptr;
    QLabel* CurrentFileLabel = nullptr;
    QLabel* CurrentFileValue = nullptr;
    QLabel* TargetFileLabel = nullptr;
    QLabel* TargetFileValue = nullptr;
    QLabel* SearchedFilesLabel = nullptr;
    QLabel* SearchedFilesValue = nullptr;
    QLabel* CurrentFolderLabel = nullptr;
    QLabel* CurrentFolderValue = nullptr;
    QLabel* SearchedFoldersLabel = nullptr;
    QLabel* SearchedFoldersValue = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void BuildWindow();
    void ValueChanged();
    // Stores a changed value and refreshes as a setter does; an unchanged one does nothing.
    template <typename TValue>
    void SetIfChanged(TValue& AField, const TValue& AValue);

    std::int32_t FFileCount;
    bool FCanceled = false;
    std::string FCurrentFolder;
    std::string FTargetFile;
    std::int32_t FSearchedFiles = 0;
    std::int32_t FSearchedFolders = 0;
    std::string FCurrentFile;
    std::int32_t FCurrentFileNumber = 0;
    std::int64_t FLastRefresh = 0;
    std::unique_ptr<TProgressDialogWindow> FWindow;
};

// One output of several steps of work (a picture measured, drawn and
// encoded): no window for an output done within ShowAfter milliseconds;
// after that the window with its bar and Cancel, once what is left looks at
// least as long (the time so far, over the part of the bar done): a window
// that would only flash costs more than the rest of the output. Until
// ShowAfter the message loop does not run; after it, without the window,
// it runs between steps for all but the user's input, which waits.
class TOutputProgressObj : public TBaseProgressDialogObj {
public:
    // ASteps steps fill the bar one after another.
    explicit TOutputProgressObj(std::int32_t ASteps);
    // Until then the message loop waits: well within the half second the
    // program may go without answering.
    std::int32_t ShowAfter = 250;
    // The output begins: ShowAfter counts from here (without it, from the
    // first step), so work before the first step counts too.
    void Start() { FStarted = Clock(); }
    // Step AStep (from 0) has ADone of ATotal done; false once Cancel was pressed.
    bool Step(std::int32_t AStep, std::int64_t ADone, std::int64_t ATotal);

private:
    static constexpr std::int32_t kStepWidth = 1000;
    std::int64_t FStarted = -1;
};

class TFileSearchProgressObj : public TBaseProgressDialogObj, public TFileSearchProgress {
public:
    TFileSearchProgressObj();

    // TFileSearchProgress: the captions, then Show with refreshing left to the list.
    void Start(const std::string& ATitle, const std::string& AFound, const std::string& ALastFound,
               const std::string& ACurrentFolder, const std::string& ASearchedFiles,
               const std::string& ASearchedFolders, const std::string& ACancel) override;
    void ShowFound(const std::string& APath, std::int32_t AFilesSearched, std::int32_t AFoldersSearched) override;
    void ShowFolder(const std::string& AFolder, std::int32_t AFilesSearched, std::int32_t AFoldersSearched) override;
    void Refresh() override { TBaseProgressDialogObj::Refresh(); }
    bool Canceled() const override { return GetCanceled(); }
};
