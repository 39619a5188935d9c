// The shell's message boxes: a caption, a text, an icon for the kind and one
// OK button, all texts from the caller (the UI text table). They run through
// a replaceable runner so that tests read them without a modal loop.
// GUI thread only.
#pragma once

#include <functional>
#include <string_view>

class QMessageBox;

enum TShellMessageKind { smkInformation, smkError };

void ShowShellMessage(std::string_view ACaption, std::string_view AText, TShellMessageKind AKind);

// Runs a built box; the default calls exec(). Returns the previous runner.
using TShellMessageRunner = std::function<void(QMessageBox&)>;
TShellMessageRunner SetShellMessageRunner(TShellMessageRunner ARunner);
