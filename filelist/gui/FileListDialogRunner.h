// The one place where the list's code-built dialogs (filter options, column
// chooser, folder selection ...) are run modally, and what they share. Each dialog object builds
// its window in one step and runs it here in another, so tests install a
// runner that fills controls and presses a button without a modal loop.
// GUI thread only.
#pragma once

#include <QDialog>

#include <functional>
#include <string_view>

class QLabel;
class QPushButton;

// Runs a built window and gives its modal result (mrOK, mrCancel of
// controls/KelCodeDialogs.h). The default runs exec(); a window closed by
// its close box or Escape gives mrCancel. Returns the previous runner.
using TFileListDialogRunner = std::function<int(QDialog&)>;
TFileListDialogRunner SetFileListDialogRunner(TFileListDialogRunner ARunner);
int RunFileListDialog(QDialog& ADialog);

// The frame of these windows: a title and a close box, no minimise or maximise.
inline constexpr Qt::WindowFlags kFileListDialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// A button sized to its caption, at least AMinWidth wide, that keeps its size
// when the window grows.
QPushButton* NewDialogButton(std::string_view ACaption, int AMinWidth);

// A bold heading over a group of controls; long captions wrap.
QLabel* NewDialogHeading(std::string_view ACaption);
