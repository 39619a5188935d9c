// Runners for the list's dialogs that call the test's hand instead of a
// modal loop, and give the previous runner back at the end of the scope.
#pragma once

#include "controls/KelCodeDialogs.h"
#include "filelist/gui/FileListDialogRunner.h"
#include "filelist/gui/KelDirSelectDialog.h"

#include <QDialog>

#include <functional>
#include <utility>

class TFileListDialogRunnerScope {
public:
    explicit TFileListDialogRunnerScope(std::function<void(QDialog&)> AHand)
        : FPrevious(SetFileListDialogRunner([this, hand = std::move(AHand)](QDialog& ADialog) {
              ++Runs;
              hand(ADialog);
              return ADialog.result();
          }))
    {
    }
    ~TFileListDialogRunnerScope() { SetFileListDialogRunner(std::move(FPrevious)); }
    TFileListDialogRunnerScope(const TFileListDialogRunnerScope&) = delete;
    TFileListDialogRunnerScope& operator=(const TFileListDialogRunnerScope&) = delete;

    int Runs = 0;

private:
    TFileListDialogRunner FPrevious;
};

// The folder dialog's own runner, which sees the dialog object and not only its window.
class TFolderRunnerScope {
public:
    explicit TFolderRunnerScope(TDirSelectDialogRunner ARunner)
        : FPrevious(SetDirSelectDialogRunner(std::move(ARunner)))
    {
    }
    ~TFolderRunnerScope() { SetDirSelectDialogRunner(std::move(FPrevious)); }
    TFolderRunnerScope(const TFolderRunnerScope&) = delete;
    TFolderRunnerScope& operator=(const TFolderRunnerScope&) = delete;

private:
    TDirSelectDialogRunner FPrevious;
};
