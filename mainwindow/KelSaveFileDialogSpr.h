// The one question every output asks for its file: a save-file dialog set up
// for one extension, with a title and a filter from the extension's file-type
// description, then our own overwrite question. Texts come from the UI text
// table. GUI thread only; no state beyond the replaceable dialog runner.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// What the save dialog is asked to show.
struct TSaveFileDialogRequest {
    std::string Title;
    // "Description (*.ext)|*.ext", the program's filter form.
    std::string Filter;
    // The start folder; empty: none is set.
    std::string StartFolder;
    std::string DefaultFileName;
    // Lower case, without a dot.
    std::string DefaultExtension;
};

// Shows the dialog and gives the chosen file name, or the empty text when the
// user cancelled. The default runs a QFileDialog; tests install their own.
// Returns the previous runner.
using TSaveFileDialogRunner = std::function<std::string(const TSaveFileDialogRequest& ARequest)>;
TSaveFileDialogRunner SetSaveFileDialogRunner(TSaveFileDialogRunner ARunner);

// "CSV-File", "Text Files", "PNG-Image" ...
std::string GetFileTypeDescription(std::string_view AExtension, bool APlural);
// "Save as" and the singular description.
std::string GetSaveDialogTitle(std::string_view AExtension);
// The plural description as a filter item for the extension in lower case.
std::string GetSaveDialogFilter(std::string_view AExtension);

// The chosen file, or the no-file marker (one character of code 0) when the
// dialog was cancelled or the user did not want an existing file overwritten.
// Empty title and description are made from the extension. The overwrite
// question deletes nothing: writers replace the file only once the new one is
// complete, so a failed write keeps the old one.
std::string ShowSaveFileDialog(std::string_view ADefaultFileName, std::string_view AExtension,
                               std::string_view AStartFolder, bool AConfirmOverwrite, std::string_view ATitle,
                               std::string_view ADescription);

// True when the file does not exist; otherwise the yes/no question, and with
// ADelete a Yes also deletes the file (DeleteExistingFile).
bool ConfirmOverwrite(std::string_view AFileName, bool ADelete);
// Deletes the file and tells whether it is gone; an error box when not.
bool DeleteExistingFile(std::string_view AFileName);
