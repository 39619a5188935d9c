// The storage formats of the main window and its output flows: the check
// before output, saving in each format, copying to the clipboard and
// printing, over the list's own writers. The save dialog, the questions, the
// print dialog, the clipboard and the file opener are replaceable, so tests
// run every flow offscreen. Also the read-out status line. GUI thread.
#pragma once

#include "filelist/gui/FileListView.h"
#include "mainwindow/MainWindowSchema.h"
#include "output/KelTableRows.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>

class QPrinter;
class TOutputProgressObj;

// The spreadsheet preview: the output table under lettered column titles
// and numbered rows, each column aligned as its output column. A thin model:
// it knows the table's shape and makes only the cells a view asks for, when
// it asks, from the rows it was given (the list's, as it stands then).
class TMainGridPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    // No rows: no rows and no columns.
    void SetRows(std::unique_ptr<const TTableRowSource> ARows, const TFileListViewExportColumnFormatInfoArray& AFormats);
    // Lets go of the rows, which may read a list about to go.
    void Clear();
    const TTableRowSource* Rows() const { return FRows.get(); }

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

private:
    std::unique_ptr<const TTableRowSource> FRows;
    std::vector<TAlignment> FAlignments;
    int FRowCount = 0;
    int FColumnCount = 0;
    // A cell's text made for the view, until the next.
    mutable std::string FMade;
};

// Storage-format IDs.
enum : std::int32_t {
    sfTXT = 0,
    sfCSV = 1,
    sfHTML = 2,
    sfBMP = 3,
    sfPNG = 4,
    sfJPG = 5,
    sfXLSX = 6,
    sfODS = 7,
    sfDIF = 8,
    sfPrint = 9,
};

enum TMainPreviewKind : std::int32_t { mpvMemo, mpvGrid, mpvPicture };

struct TStorageFormatDef {
    std::int32_t ID;
    const char* Key;
    std::int32_t CaptionID;
    const char* Extension; // upper case; "" for print
    TMainPreviewKind Preview;
    // The page whose preview font the memo takes (mpcNone without a memo).
    TMainPageControlID PreviewFontName;
    TMainPageControlID PreviewFontSize;
};
// In the order of the format list.
std::span<const TStorageFormatDef> StorageFormats();
// Null for an ID without a format.
const TStorageFormatDef* FindStorageFormat(std::int32_t AID);
const TStorageFormatDef* FindStorageFormatByKey(std::string_view AKey);

// The status line of running read-outs and the progress bar's position
// (halves to even; 0 while the count is 0).
std::string ReadingOutStatusText(std::int32_t AFileCurrent, std::int32_t AFileCount,
                                 const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr,
                                 std::int32_t& APosition);

// Output may proceed: entries, output columns and no reader busy; else the
// refusal or the question (text and kind), shown when AShowMessages.
enum TListReadyState { lrsReady, lrsNoEntries, lrsNoColumns, lrsReadersBusy };
TListReadyState GetListReadyState(const TFileListViewCore& AList);
std::string CheckListReadyMessage(const TFileListViewCore& AList);
bool CheckListReady(const TFileListViewCore& AList, bool AShowMessages);

// The file name the save dialog offers: "File List" for TXT, otherwise
// without blanks and lower-cased ("filelist").
std::string DefaultSaveFileName(std::int32_t AFormat);

// The encoding choices of the text and CSV pages.
struct TMainOutputEncoding {
    std::int32_t CodePage = 65001;
    bool WriteBOM = false;
};

class TMainOutputFlows {
public:
    explicit TMainOutputFlows(TFileListView& AList);
    ~TMainOutputFlows();
    TMainOutputFlows(const TMainOutputFlows&) = delete;
    TMainOutputFlows& operator=(const TMainOutputFlows&) = delete;

    TMainOutputEncoding TXTEncoding;
    TMainOutputEncoding CSVEncoding;
    bool OpenFileAfterCreation = true;
    // The folder the save dialog starts in; the chosen file's folder after a choice.
    std::string SaveFolder;

    // Replaceable: opening a written file with its program (false when no
    // program took it), the print dialog (true to print), the clipboard's text.
    std::function<bool(const std::string& AFileName)> OpenFile;
    std::function<bool(QPrinter& APrinter)> RunPrintDialog;
    std::function<void(const std::string& AText)> SetClipboardText;
    // The progress window of every save (three steps: widths measured, rows
    // made and written; a picture measured, drawn, encoded) and of a print job.
    std::function<std::unique_ptr<TOutputProgressObj>()> NewOutputProgress;

    // The check, then the flow of the format; false when nothing was written.
    bool Save(std::int32_t AFormat);
    bool CopyToClipboard(std::int32_t AFormat);
    bool PrintList();

    bool SaveAsTXT();
    bool SaveAsCSV();
    bool SaveAsHTML();
    bool SaveAsXLSX();
    bool SaveAsODS();
    bool SaveAsDIF();
    bool SaveAsImage(std::int32_t AFormat);

    QPrinter& Printer();

private:
    // Asks for the file, writes it through AWrite behind the progress
    // window, reports a failure or a Cancel and opens the file when asked.
    bool SaveFlow(std::int32_t AFormat, const std::function<bool(const std::string&)>& AWrite);
    // AOutput with the progress window answering the list's progress
    // (captioned ACaption, when given), the list's entries and order kept
    // meanwhile; the list is without it after.
    bool WithOutputProgress(const std::string* ACaption, const std::function<bool()>& AOutput);
    // The error box of a failed save: the path and its reason (memory running
    // out included), the write-access hint only for a refusal by permissions;
    // AError is what the writer raised (none when it answered false).
    void ShowSaveError(const std::string& AFileName, const std::exception_ptr& AError) const;

    TFileListView& FList;
    std::unique_ptr<QPrinter> FPrinter;
};
