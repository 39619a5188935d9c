#include "mainwindow/MainWindowOutput.h"

#include "controls/KelCodeDialogs.h"
#include "controls/KelControlHelpers.h"
#include "desktop/DesktopClipboard.h"
#include "desktop/DesktopOpen.h"
#include "filelist/gui/KelProgressDialogs.h"
#include "foundation/KelBasicFormat.h"
#include "foundation/KelErrors.h"
#include "foundation/KelFormatSettings.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "localization/ErrorBoxTexts.h"
#include "localization/SprResGlobal.h"
#include "mainwindow/KelSaveFileDialogSpr.h"
#include "output/qt/KelPrintQueue.h"
#include "platform/PlatformLinks.h"
#include "platform/PlatformSafeFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace {

const std::array<TStorageFormatDef, 10> kFormats{{
    {sfTXT, "txt", 850, "TXT", mpvMemo, mpcTextPreviewFontName, mpcTextPreviewFontSize},
    {sfHTML, "html", 855, "HTML", mpvMemo, mpcHTMLPreviewFontName, mpcHTMLPreviewFontSize},
    {sfCSV, "csv", 854, "CSV", mpvMemo, mpcCSVPreviewFontName, mpcCSVPreviewFontSize},
    {sfXLSX, "xlsx", 856, "XLSX", mpvGrid, mpcNone, mpcNone},
    {sfODS, "ods", 857, "ODS", mpvGrid, mpcNone, mpcNone},
    {sfDIF, "dif", 858, "DIF", mpvMemo, mpcTextPreviewFontName, mpcTextPreviewFontSize},
    {sfPNG, "png", 852, "PNG", mpvPicture, mpcNone, mpcNone},
    {sfJPG, "jpg", 853, "JPG", mpvPicture, mpcNone, mpcNone},
    {sfBMP, "bmp", 851, "BMP", mpvPicture, mpcNone, mpcNone},
    {sfPrint, "print", 859, "", mpvPicture, mpcNone, mpcNone},
}};

const char* const kCRLF = "\r\n";
constexpr std::int32_t kTextCannotOpenFile = 945;
constexpr std::int32_t kTextSaveCanceled = 949;

// The opener's own words, where it gave any, follow the file name.
void ShowOpenFailure(const std::string& AFileName, const std::string& AReason)
{
    ShowMessageDialog(SprTable[7], OpenFailureText(SprTable[kTextCannotOpenFile], AFileName, AReason), SprTable[145]);
}

// A failure's box; AErrorCode: the errno of a write to the user's file, of
// which only a refusal by permissions is about write access.
void ShowFailureBox(TErrorBoxText ABox, int AErrorCode)
{
    if (AErrorCode == EACCES || AErrorCode == EPERM)
        ABox.Text += "\n\n" + SprTable[126];
    ShowMessageDialog(ABox.Caption, ABox.Text, SprTable[145]);
}

// Qt's print dialog checks the file to print to by opening it for
// appending and removing it when it was not there before: through a link to
// nothing that makes the link's target and removes the link; a FIFO holds
// the open, and the window, for ever; and a relative name is checked in the
// current folder though the dialog prints it in the home folder. The check
// is given the file printed to, at the end of its links (the link stays);
// what is neither a file nor a folder is not opened but left to the print,
// which refuses it with its reason. ALinkName gets the name printed to when
// the check saw the end of its links, else stays empty.
void CheckTheFilePrintedTo(QPrintDialog& ADialog, QString& ALinkName)
{
    auto* buttons = ADialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* fileName = ADialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    // Qt 6's dialog runs its check in a private slot on the buttons' accepted().
    if (!buttons || !fileName ||
        !QObject::disconnect(buttons, SIGNAL(accepted()), &ADialog, SLOT(_q_checkFields())))
        return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &ADialog, [&ADialog, fileName, &ALinkName] {
        const QString typed = fileName->text();
        if (!fileName->isEnabled() || typed.isEmpty()) {
            QMetaObject::invokeMethod(&ADialog, "_q_checkFields", Qt::DirectConnection);
            return;
        }
        // Printed to the home folder when relative, as the dialog does.
        const QString printed = QDir::isRelativePath(typed) ? QDir::homePath() + u'/' + typed : typed;
        std::string end;
        const bool link = PlatformIsSymlink(printed.toStdString()) && PlatformLinkChainEnd(printed.toStdString(), end);
        const QString checked = link ? QString::fromStdString(end) : printed;
        fileName->setText(checked);
        std::error_code ec;
        const auto type = std::filesystem::status(checked.toStdString(), ec).type();
        if (!ec && type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory)
            ADialog.accept();
        else
            QMetaObject::invokeMethod(&ADialog, "_q_checkFields", Qt::DirectConnection);
        if (ADialog.result() != QDialog::Accepted)
            fileName->setText(typed);
        else if (link)
            ALinkName = printed;
    });
}

// Where the printer printed last, taken before Qt's print dialog changes
// it: the dialog opens on the printer's queue, on the first queue listed
// when that is gone, or on the default queue when the printer prints to a
// file, whose item comes into the list only as the dialog shows, last; and
// the printer follows each queue or file looked at, chosen or not.
struct TLastPrint {
    QString File; // printed to a file: its name
    QString Queue;
    QPageLayout Layout;
};

TLastPrint LastPrintOf(const QPrinter& APrinter)
{
    return {APrinter.outputFileName(), APrinter.printerName(), APrinter.pageLayout()};
}

// A dialog canceled leaves the printer where the last print went, as the
// dialog's Print sets it.
void RestoreLastPrint(QPrinter& APrinter, const TLastPrint& ALast)
{
    if (!ALast.File.isEmpty()) {
        APrinter.setPrinterName(QString());
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(ALast.File);
    } else {
        if (!ALast.Queue.isEmpty())
            APrinter.setPrinterName(ALast.Queue);
        APrinter.setOutputFileName(QString());
    }
    APrinter.setPageLayout(ALast.Layout);
}

// Opens where the last print went: the file, with its name and its paper
// (the queue the dialog opened on first may have no such paper), or the
// queue, else the default queue, as a first dialog does.
class TPrintListDialog : public QPrintDialog {
public:
    TPrintListDialog(QPrinter* APrinter, QWidget* AParent, TLastPrint ALast)
        : QPrintDialog(APrinter, AParent), FLast(std::move(ALast))
    {
    }

protected:
    void showEvent(QShowEvent* AEvent) override
    {
        QPrintDialog::showEvent(AEvent);
        if (FShown)
            return;
        FShown = true;
        auto* printers = findChild<QComboBox*>(QStringLiteral("printers"));
        if (!printers)
            return;
        if (!FLast.File.isEmpty() && testOption(PrintToFile)) {
            printers->setCurrentIndex(printers->count() - 1);
            printer()->setPageLayout(FLast.Layout);
        } else if (FLast.File.isEmpty() && !FLast.Queue.isEmpty() && printers->findText(FLast.Queue) < 0) {
            // (The separator before the file item has no text either.)
            const QString standard = QPrinterInfo::defaultPrinterName();
            const int at = standard.isEmpty() ? -1 : printers->findText(standard);
            if (at >= 0)
                printers->setCurrentIndex(at);
        }
    }

private:
    TLastPrint FLast;
    bool FShown = false;
};

bool FileExists(const std::string& AFileName)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(AFileName), ec);
}

std::string FixedTwoDecimals(double AValue)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", AValue);
    std::string text = buffer;
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, FormatSettings.DecimalSeparator);
    return text;
}

} // namespace

void TMainGridPreviewModel::SetRows(std::unique_ptr<const TTableRowSource> ARows,
                                    const TFileListViewExportColumnFormatInfoArray& AFormats)
{
    beginResetModel();
    FRows = std::move(ARows);
    const auto fit = [](std::size_t ACount) { return static_cast<int>(std::min<std::size_t>(ACount, INT_MAX)); };
    FRowCount = FRows ? fit(FRows->RowCount()) : 0;
    FColumnCount = FRowCount > 0 ? fit(FRows->ColumnCount()) : 0;
    FAlignments.clear();
    for (const auto& format : AFormats)
        FAlignments.push_back(format.Alignment);
    FMade.clear();
    endResetModel();
}

void TMainGridPreviewModel::Clear()
{
    SetRows(nullptr, {});
}

int TMainGridPreviewModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : FRowCount;
}

int TMainGridPreviewModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : FColumnCount;
}

QVariant TMainGridPreviewModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid() || AIndex.row() >= FRowCount || AIndex.column() >= FColumnCount)
        return {};
    const auto column = static_cast<std::size_t>(AIndex.column());
    if (ARole == Qt::DisplayRole)
        return CellDisplayText(FRows->CellView(static_cast<std::size_t>(AIndex.row()), column, FMade));
    if (ARole == Qt::TextAlignmentRole && column < FAlignments.size()) {
        const TAlignment a = FAlignments[column];
        const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(Qt::Alignment(h | Qt::AlignVCenter));
    }
    return {};
}

QVariant TMainGridPreviewModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (ARole != Qt::DisplayRole)
        return {};
    if (AOrientation == Qt::Horizontal)
        return QString::fromStdString(NumberToLetters(ASection + 1, true));
    return QString::number(ASection + 1);
}

std::span<const TStorageFormatDef> StorageFormats()
{
    return kFormats;
}

const TStorageFormatDef* FindStorageFormat(std::int32_t AID)
{
    for (const TStorageFormatDef& format : kFormats)
        if (format.ID == AID)
            return &format;
    return nullptr;
}

const TStorageFormatDef* FindStorageFormatByKey(std::string_view AKey)
{
    for (const TStorageFormatDef& format : kFormats)
        if (AKey == format.Key)
            return &format;
    return nullptr;
}

std::string ReadingOutStatusText(std::int32_t AFileCurrent, std::int32_t AFileCount,
                                 const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr,
                                 std::int32_t& APosition)
{
    std::string text = SprTable[602] + ": ";
    for (const TFileListViewReadingOutStatusInfoRec& info : AStatusInfoArr)
        text += info.Caption + " (" + std::to_string(info.FileCurrent) + "/" + std::to_string(info.FileCount) +
                ") - ";
    // A report without records to read stands at 0 %.
    const double percent = AFileCount > 0 ? static_cast<double>(AFileCurrent) / AFileCount * 100.0 : 0.0;
    text += FixedTwoDecimals(percent) + " % ";
    APosition = RoundHalfEven(percent);
    return text;
}

TListReadyState GetListReadyState(const TFileListViewCore& AList)
{
    if (AList.GetItemCount() == 0)
        return lrsNoEntries;
    if (AList.ExportColumns.empty())
        return lrsNoColumns;
    if (AList.IsReadingOutDone())
        return lrsReady;
    return lrsReadersBusy;
}

std::string CheckListReadyMessage(const TFileListViewCore& AList)
{
    switch (GetListReadyState(AList)) {
    case lrsReady: return {};
    case lrsNoEntries: return SprTable[818] + kCRLF + kCRLF + SprTable[819];
    case lrsNoColumns: return SprTable[818] + kCRLF + kCRLF + SprTable[820];
    case lrsReadersBusy: break;
    }
    std::string text = SprTable[821] + " " + SprTable[822] + kCRLF + kCRLF + SprTable[823] + ": " + kCRLF;
    // A busy attribute reader is not worth a line.
    const std::array<std::pair<TFileListViewReaderKind, std::int32_t>, 7> lines{{
        {flvReaderAudio, 591},
        {flvReaderVideo, 605},
        {flvReaderImage, 489},
        {flvReaderText, 470},
        {flvReaderDocument, 483},
        {flvReaderCheckSums, 279},
        {flvReaderVolume, 786},
    }};
    for (const auto& [kind, textID] : lines)
        if (AList.ReaderBusy[static_cast<std::size_t>(kind)])
            text += "- " + SprTable[textID] + kCRLF;
    text += kCRLF + SprTable[825];
    return text;
}

bool CheckListReady(const TFileListViewCore& AList, bool AShowMessages)
{
    const TListReadyState state = GetListReadyState(AList);
    if (state == lrsReady)
        return true;
    if (!AShowMessages)
        return false;
    const std::string message = CheckListReadyMessage(AList);
    if (state != lrsReadersBusy) {
        ShowMessageDialog(SprTable[7], message, SprTable[145]);
        return false;
    }
    return AskYesNo(SprTable[1], message, SprTable[146], SprTable[153], true);
}

std::string DefaultSaveFileName(std::int32_t AFormat)
{
    const std::string name = SprTable[203];
    if (AFormat == sfTXT)
        return name;
    std::string packed;
    for (char c : name)
        if (c != ' ')
            packed += c;
    return Utf8LowerCase(packed);
}

TMainOutputFlows::TMainOutputFlows(TFileListView& AList) : FList(AList)
{
    OpenFile = [](const std::string& AFileName) {
        return OpenWithItsProgram(AFileName,
                                  [AFileName](const std::string& AReason) { ShowOpenFailure(AFileName, AReason); });
    };
    RunPrintDialog = [](QPrinter& APrinter) {
        // Every print starts from all pages and one copy; the printer (a
        // queue, or a file and its name), its paper and orientation stay as
        // last chosen.
        ResetPageSelection(APrinter);
        // The dialog offers what the printing honours: a page range and
        // copies, always collated (a PDF file repeats the whole range), in
        // the order printed; no collate or reverse choice.
        APrinter.setCollateCopies(true);
        APrinter.setPageOrder(QPrinter::FirstPageFirst);
        const TLastPrint last = LastPrintOf(APrinter);
        TPrintListDialog dialog(&APrinter, QApplication::activeWindow(), last);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintShowPageSize);
        // Qt has no option for its "Reverse" box: it is found by its name.
        if (auto* reverse = dialog.findChild<QCheckBox*>(QStringLiteral("reverse"))) {
            reverse->setChecked(false);
            reverse->hide();
        }
        dialog.setWindowTitle(QString::fromStdString(SprTable[771]));
        QString linkName;
        CheckTheFilePrintedTo(dialog, linkName);
        if (dialog.exec() != QDialog::Accepted) {
            RestoreLastPrint(APrinter, last);
            return false;
        }
        // The printer keeps the link's name: the print follows the link.
        if (!linkName.isEmpty() && !APrinter.outputFileName().isEmpty())
            APrinter.setOutputFileName(linkName);
        return true;
    };
    SetClipboardText = [](const std::string& AText) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(AText));
    };
    NewOutputProgress = [this] {
        // Measured, drawn, encoded; or measured, then written over two steps.
        auto progress = std::make_unique<TOutputProgressObj>(3);
        progress->StrCaption = SprTable[770];
        progress->StrCancel = FList.Texts.Cancel;
        return progress;
    };
}

TMainOutputFlows::~TMainOutputFlows()
{
    if (FList.Printer == FPrinter.get())
        FList.Printer = nullptr;
}

QPrinter& TMainOutputFlows::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FPrinter;
}

bool TMainOutputFlows::Save(std::int32_t AFormat)
{
    if (!CheckListReady(FList, true))
        return false;
    switch (AFormat) {
    case sfTXT: return SaveAsTXT();
    case sfCSV: return SaveAsCSV();
    case sfHTML: return SaveAsHTML();
    case sfBMP:
    case sfPNG:
    case sfJPG: return SaveAsImage(AFormat);
    case sfXLSX: return SaveAsXLSX();
    case sfODS: return SaveAsODS();
    case sfDIF: return SaveAsDIF();
    case sfPrint: return PrintList();
    default: ShowTextMessage("FORMAT NOT IMPLEMENTED"); return false;
    }
}

bool TMainOutputFlows::CopyToClipboard(std::int32_t AFormat)
{
    if (!CheckListReady(FList, true))
        return false;
    std::string text;
    switch (AFormat) {
    case sfTXT: FList.ExportAsTXT(text); break;
    case sfCSV: FList.ExportAsCSV(text); break;
    case sfHTML: FList.ExportAsHTML(text); break;
    case sfDIF: FList.ExportAsDIFText(text); break;
    case sfXLSX:
    case sfODS: FList.ExportAsTabSeparated(text); break;
    case sfBMP:
    case sfPNG:
    case sfJPG:
    case sfPrint:
        try {
            return FList.CopyImageToClipboard(AFormat == sfPrint);
        } catch (const EImageTooLargeError&) {
            const TErrorBoxText box = GetErrorBoxText(std::current_exception());
            ShowMessageDialog(box.Caption, box.Text, SprTable[145]);
            return false;
        }
    default: ShowTextMessage("FORMAT NOT IMPLEMENTED"); return false;
    }
    SetClipboardText(text);
    return true;
}

bool TMainOutputFlows::PrintList()
{
    QPrinter& printer = Printer();
    if (!RunPrintDialog(printer))
        return false;
    FList.Printer = &printer;
    // Thousands of pages take long: the progress window of a picture, with
    // Cancel, which aborts the job.
    try {
        return WithOutputProgress(&SprTable[771], [this] { return FList.Print(SprTable[203], ""); });
    } catch (const EOutputCanceled&) {
        // The user's Cancel: nothing was printed, nothing to report.
        return false;
    } catch (const EPrintJobError& e) {
        // Printed to a file: told as a save to that file is, with the hint
        // on write access; a queue's temporary file is none of the user's.
        ShowFailureBox(GetErrorBoxText(std::current_exception()), e.ToFile() ? e.ErrorCode : 0);
        return false;
    }
}

bool TMainOutputFlows::WithOutputProgress(const std::string* ACaption, const std::function<bool()>& AOutput)
{
    std::unique_ptr<TOutputProgressObj> progress = NewOutputProgress ? NewOutputProgress() : nullptr;
    TFileListViewCore::TOutputProgress told;
    if (progress) {
        progress->Start();
        if (ACaption)
            progress->StrCaption = *ACaption;
        FList.PictureProgress = [&progress](std::int32_t AStep, std::int64_t ADone, std::int64_t ATotal) {
            return progress->Step(AStep, ADone, ATotal);
        };
        // The widths fill the first third of the bar, the rows written the rest.
        told = [&progress](std::int32_t AStep, std::int64_t ADone, std::int64_t ATotal) {
            if (AStep <= 0)
                return progress->Step(0, ADone, ATotal);
            constexpr std::int64_t kWidth = 1000;
            const std::int64_t at = ATotal > 0 ? std::clamp<std::int64_t>(ADone, 0, ATotal) * 2 * kWidth / ATotal : 0;
            return progress->Step(static_cast<std::int32_t>(1 + at / kWidth), at % kWidth, kWidth);
        };
    }
    const auto done = qScopeGuard([this] { FList.PictureProgress = nullptr; });
    // The progress window lets events through: none may change the rows walked.
    bool result = false;
    FList.RunOutput(std::move(told), [&AOutput, &result] { result = AOutput(); });
    return result;
}

void TMainOutputFlows::ShowSaveError(const std::string& AFileName, const std::exception_ptr& AError) const
{
    int code = 0;
    TErrorBoxText box = SaveFailureBoxText(AFileName, AError, code);
    ShowFailureBox(std::move(box), code);
}

bool TMainOutputFlows::SaveFlow(std::int32_t AFormat, const std::function<bool(const std::string&)>& AWrite)
{
    const TStorageFormatDef* format = FindStorageFormat(AFormat);
    const bool picture = AFormat == sfBMP || AFormat == sfPNG || AFormat == sfJPG;
    const std::string fileName =
        ShowSaveFileDialog(DefaultSaveFileName(AFormat), format->Extension, SaveFolder, !picture, "", "");
    if (IsNulMarker(fileName))
        return false;
    const std::size_t slash = fileName.rfind('/');
    if (slash != std::string::npos)
        SaveFolder = fileName.substr(0, slash + 1);

    bool written = false;
    std::exception_ptr error;
    PlatformClearLastWriteFailure();
    try {
        // A long list takes seconds: the progress window with Cancel, which
        // stops before the new file takes the old one's place.
        written = WithOutputProgress(nullptr, [&AWrite, &fileName] { return AWrite(fileName); });
    } catch (const EOutputCanceled&) {
        // The user's Cancel: the old file, if any, stays as it was.
        ShowMessageDialog(SprTable[1], SprTable[kTextSaveCanceled], SprTable[145]);
        return false;
    } catch (const EDorvaneError&) {
        error = std::current_exception();
        written = false;
    } catch (const std::bad_alloc&) {
        // Memory ran out in the save's work, which is freed by now: told
        // with the file like any other reason.
        error = std::current_exception();
    }
    if (!written) {
        ShowSaveError(fileName, error);
        return false;
    }
    // The file is written either way; the user learns why it did not open.
    if (OpenFileAfterCreation && FileExists(fileName) && OpenFile && !OpenFile(fileName))
        ShowOpenFailure(fileName, {});
    return true;
}

bool TMainOutputFlows::SaveAsTXT()
{
    return SaveFlow(sfTXT, [this](const std::string& AFileName) {
        return WriteTextFileInPieces(AFileName, TXTEncoding.CodePage, TXTEncoding.WriteBOM,
                                     [this](const TTextPieceWriter& AWrite) { FList.ExportToText(flvTextTXT, AWrite); });
    });
}

bool TMainOutputFlows::SaveAsCSV()
{
    return SaveFlow(sfCSV, [this](const std::string& AFileName) {
        return WriteTextFileInPieces(AFileName, CSVEncoding.CodePage, CSVEncoding.WriteBOM,
                                     [this](const TTextPieceWriter& AWrite) { FList.ExportToText(flvTextCSV, AWrite); });
    });
}

bool TMainOutputFlows::SaveAsHTML()
{
    return SaveFlow(sfHTML, [this](const std::string& AFileName) {
        return WriteTextFileInPieces(AFileName, 65001, false, [this](const TTextPieceWriter& AWrite) {
            FList.ExportToText(flvTextHTML, AWrite);
        });
    });
}

bool TMainOutputFlows::SaveAsXLSX()
{
    return SaveFlow(sfXLSX, [this](const std::string& AFileName) { return FList.SaveToXLSXFile(AFileName); });
}

bool TMainOutputFlows::SaveAsODS()
{
    return SaveFlow(sfODS, [this](const std::string& AFileName) { return FList.SaveToODSFile(AFileName); });
}

bool TMainOutputFlows::SaveAsDIF()
{
    return SaveFlow(sfDIF, [this](const std::string& AFileName) { return FList.SaveToDIFFile(AFileName); });
}

bool TMainOutputFlows::SaveAsImage(std::int32_t AFormat)
{
    return SaveFlow(AFormat, [this, AFormat](const std::string& AFileName) {
        switch (AFormat) {
        case sfBMP: return FList.SaveToBMPFile(AFileName);
        case sfPNG: return FList.SaveToPNGFile(AFileName);
        default: return FList.SaveToJPGFile(AFileName);
        }
    });
}
