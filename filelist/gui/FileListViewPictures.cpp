// The list as a picture, on the clipboard and on the printer, drawn by
// TImageAndPrintObj from the output options and the output table.
#include "filelist/gui/FileListView.h"

#include "filelist/FileListExportRows.h"
#include "filelist/gui/FileListPicture.h"
#include "output/qt/KelImageAndPrintObj.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinter>

// A layout refused for its size, and what it was refused for.
struct TFileListPictureRefusal {
    TFileListPictureKey Key;
    EImageTooLargeError Error;
};

// What a picture of the list shows besides its rows' cells, gathered on
// the first drawing and kept for the next ones of the same layout.
struct TFileListPictureContent {
    bool TextReady = false;
    TStrArray TextLines; // text style: the TXT text's lines
    std::unique_ptr<TFileListExportTableRows> Rows;
    bool SummaryReady = false;
    std::string Summary;
};

namespace {

// An empty name, or the NUL marker of "none of the candidates installed",
// means the system's fixed-pitch font.
std::string ResolveMonospaceFontName(const std::string& AName)
{
    if (!AName.empty() && AName != std::string(1, '\0'))
        return AName;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
}

std::unique_ptr<TImageAndPrintObj> NewDrawingObject(TFileListView& AList, std::int32_t AMode)
{
    if (AMode == 1)
        return TImageAndPrintObj::CreateForPrinter(false, std::string(), std::string(), &AList.CurrentPrinter());
    if (AMode == 2)
        return TImageAndPrintObj::CreateForPrinter(true, std::string(), std::string());
    return TImageAndPrintObj::Create(10, 10, AList.ExportFormatInfo.ImageBackgroundColor);
}

// The list drawn by AObj; what AContent lacks is gathered from the list.
// A picture that cannot be made is refused before the rows are gathered
// when the entries alone make it too tall.
void DrawListPicture(TFileListView& AList, std::int32_t AMode, TImageAndPrintObj& AObj,
                     TFileListPictureContent& AContent)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    bool textStyle = false;
    if (AMode == 0) {
        AObj.AutoSize = true;
        AObj.SetFontSize(f.ImageFontSize);
        AObj.SetFontName(f.ImageFontName);
        AObj.SetFontColor(f.ImageFontColor);
        AObj.SetLineSpacing(f.ImageLineSpacing);
        AObj.SetColorBackground(f.ImageBackgroundColor);
        AObj.SetMarginTop(f.ImageMarginTop);
        AObj.SetMarginRight(f.ImageMarginRight);
        AObj.SetMarginBottom(f.ImageMarginBottom);
        AObj.SetMarginLeft(f.ImageMarginLeft);
        textStyle = f.ImageTextStyle;
    } else {
        AObj.SetFontSize(f.PrintFontSize);
        AObj.SetFontName(f.PrintFontName);
        AObj.SetFontColor(f.PrintFontColor);
        AObj.SetLineSpacing(f.PrintLineSpacing);
        AObj.SetMarginTop(f.PrintMarginTop);
        AObj.SetMarginRight(f.PrintMarginRight);
        AObj.SetMarginBottom(f.PrintMarginBottom);
        AObj.SetMarginLeft(f.PrintMarginLeft);
        textStyle = f.PrintTextStyle;
    }

    if (textStyle) {
        AObj.SetFontName(ResolveMonospaceFontName(f.MonospaceFontName));
        AObj.ResetPosition();
        if (!AContent.TextReady) {
            // Every entry is a line of the text at least.
            AObj.CheckLinesFit(AList.GetItemCount());
            std::string text;
            AList.ExportAsTXT(text);
            if (text.find("\r\n") == std::string::npos)
                AContent.TextLines = {std::move(text)};
            else
                SplitText(AContent.TextLines, "\r\n", text);
            AContent.TextReady = true;
        }
        // As WriteText draws the text, without splitting it again.
        if (AContent.TextLines.size() == 1)
            AObj.WriteLine(AContent.TextLines.front(), taLeftJustify, true);
        else
            AObj.WriteLines(taLeftJustify, true, AContent.TextLines);
        return;
    }

    const bool grouped = AList.IsExportGrouped();
    // A grouped list with caption rows per group carries them inside the table.
    const bool captionRow = f.HeaderRow && !(grouped && f.GroupHeaderRows);
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    TIPOColumnInfoRecArr columns;
    columns.reserve(infos.size());
    for (const auto& info : infos)
        columns.push_back({info.Alignment, info.Caption});
    bool lastPart = false;
    try {
        AObj.ResetPosition();
        if (f.TitleLine && !f.TitleText.empty()) {
            AObj.SetFontBold(true);
            AObj.WriteLine(f.TitleText, taLeftJustify, true);
            AObj.WriteLine(std::string(), taLeftJustify, true);
            AObj.SetFontBold(false);
        }
        if (!AContent.Rows) {
            // Every entry is a row of the table at least.
            AObj.CheckTableFits(AList.GetItemCount(), captionRow, columns);
            AContent.Rows = std::make_unique<TFileListExportTableRows>(AList, grouped, false, true);
        }
        lastPart = !AList.HasSummary();
        AObj.DrawTable(captionRow, columns, *AContent.Rows);
        // The summary of a grouped list stands one empty line below.
        if (!lastPart && grouped)
            AObj.WriteLine(std::string(), taLeftJustify, true);
    } catch (EImageTooLargeError& e) {
        // Refused before its last line: the picture would be larger still.
        if (!lastPart)
            e.AtLeast = true;
        throw;
    }
    if (AList.HasSummary()) {
        if (!AContent.SummaryReady) {
            AContent.Summary = AList.GetSummaryText();
            AContent.SummaryReady = true;
        }
        AObj.SetFontItalic(true);
        AObj.WriteLine(AContent.Summary, taLeftJustify, true);
    }
}

} // namespace

std::unique_ptr<TImageAndPrintObj> TFileListView::CreateImageAndPrintObj(std::int32_t AMode)
{
    std::unique_ptr<TImageAndPrintObj> obj = NewDrawingObject(*this, AMode);
    if (PictureProgress && AMode != 1)
        obj->OnProgress = [this](TIPOProgressStep AStep, std::int64_t ADone, std::int64_t ATotal) {
            return PictureProgress(AStep, ADone, ATotal);
        };
    ApplyImageAndPrintSettings(AMode, *obj);
    return obj;
}

void TFileListView::ApplyImageAndPrintSettings(std::int32_t AMode, TImageAndPrintObj& AObj)
{
    TFileListPictureContent content;
    DrawListPicture(*this, AMode, AObj, content);
}

std::unique_ptr<TFileListPicture> TFileListView::LayOutPicture(std::int32_t AMode,
                                                               const TFileListPicture* AKeepWidthsOf, bool AOrderOnly)
{
    TFileListPictureKey key{AMode,           GetItemCount(), ContentGeneration(), FReadOutResults, ExportColumns,
                            IsExportGrouped(), GroupingColumns, ExportFormatInfo};
    // The refusal depends on which texts there are, not on their order.
    if (AOrderOnly && FPictureRefusal && FPictureRefusal->Key == key)
        throw FPictureRefusal->Error;
    FPictureRefusal.reset();
    ++FPictureLayouts;
    try {
        return LayOutPictureAnew(key, AKeepWidthsOf);
    } catch (const EImageTooLargeError& e) {
        FPictureRefusal = std::make_shared<const TFileListPictureRefusal>(TFileListPictureRefusal{std::move(key), e});
        throw;
    }
}

std::unique_ptr<TFileListPicture> TFileListView::LayOutPictureAnew(const TFileListPictureKey& AKey,
                                                                   const TFileListPicture* AKeepWidthsOf)
{
    const std::int32_t mode = AKey.Mode;
    std::unique_ptr<TFileListPicture> picture(new TFileListPicture(*this, AKey));
    const std::unique_ptr<TImageAndPrintObj> obj = NewDrawingObject(*this, mode);
    obj->SetWindow(QRect());
    const TFileListPicture* kept = AKeepWidthsOf;
    if (kept && kept->FKey == AKey) {
        picture->FWidths = kept->FWidths;
        obj->UseMeasuredWidths(&picture->FWidths);
    } else {
        obj->RecordMeasuredWidths(&picture->FWidths);
    }
    DrawListPicture(*this, mode, *obj, *picture->FContent);
    picture->FSize = QSize(obj->Width(), obj->Height());
    picture->FLayoutMeasured = obj->MeasuredTextCount();
    return picture;
}

// --- TFileListPicture ------------------------------------------------------------

TFileListPicture::TFileListPicture(TFileListView& AList, TFileListPictureKey AKey)
    : FList(&AList), FKey(std::move(AKey)), FContent(std::make_unique<TFileListPictureContent>())
{
}

TFileListPicture::~TFileListPicture() = default;

QImage TFileListPicture::DrawWindow(const QRect& AWindow)
{
    const QRect window = AWindow & QRect(QPoint(0, 0), FSize);
    // Other output columns (a new layout follows): their rows would have
    // more cells than there are widths and date patterns for.
    if (window.isEmpty() || !FList || FList->ExportColumns != FKey.Columns)
        return QImage();
    const std::unique_ptr<TImageAndPrintObj> obj = NewDrawingObject(*FList, FKey.Mode);
    obj->SetWindow(window);
    obj->UseMeasuredWidths(&FWidths);
    DrawListPicture(*FList, FKey.Mode, *obj, *FContent);
    FDrawnRows += obj->DrawnRowCount();
    return obj->GetBitmap();
}

QPrinter& TFileListView::CurrentPrinter()
{
    if (Printer)
        return *Printer;
    if (!FDefaultPrinter)
        FDefaultPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FDefaultPrinter;
}

bool TFileListView::Print(const std::string& AJobTitle, const std::string& APrinterName)
{
    // Thousands of pages take long, and the print system may answer late:
    // asked as a picture is, and a Cancel (EOutputCanceled) leaves the
    // drawing object, which aborts the job.
    TIPOProgress progress;
    if (PictureProgress)
        progress = [this](TIPOProgressStep AStep, std::int64_t ADone, std::int64_t ATotal) {
            return PictureProgress(AStep, ADone, ATotal);
        };
    const std::unique_ptr<TImageAndPrintObj> obj =
        TImageAndPrintObj::CreateForPrinter(false, AJobTitle, APrinterName, &CurrentPrinter(), std::move(progress));
    // Copies the printer does not make are drawn again, one after the other.
    const std::int32_t copies = obj->JobCopyCount();
    for (std::int32_t copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            obj->NewCopy();
        ApplyImageAndPrintSettings(1, *obj);
    }
    if (!obj->EndJob())
        throw *obj->JobError();
    return true;
}

bool TFileListView::CopyImageToClipboard(bool APrintLayout)
{
    const auto obj = CreateImageAndPrintObj(APrintLayout ? 2 : 0);
    const QImage& image = obj->GetBitmap();
    if (image.width() > kMaxClipboardImageSide || image.height() > kMaxClipboardImageSide)
        throw EImageTooLargeError("PICTURE TOO LARGE FOR THE CLIPBOARD", image.width(), image.height());
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

bool TFileListView::SaveToBMPFile(const std::string& AFileName)
{
    return CreateImageAndPrintObj(0)->SaveToBMPFile(AFileName);
}

bool TFileListView::SaveToPNGFile(const std::string& AFileName)
{
    return CreateImageAndPrintObj(0)->SaveToPNGFile(AFileName);
}

bool TFileListView::SaveToJPGFile(const std::string& AFileName)
{
    return CreateImageAndPrintObj(0)->SaveToJPGFile(AFileName);
}

bool TFileListView::SaveToGIFFile(const std::string& AFileName)
{
    return CreateImageAndPrintObj(0)->SaveToGIFFile(AFileName);
}
