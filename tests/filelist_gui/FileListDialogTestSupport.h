// A runner for the list's dialogs that calls the test's hand instead of a
// modal loop, and gives the previous runner back at the end of the scope.
#pragma once

#include "controls/KelCodeDialogs.h"
#include "filelist/gui/FileListDialogRunner.h"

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
