// The list as a picture, on the clipboard and on the printer, drawn by
// TImageAndPrintObj from the output options and the output table.
#include "filelist/gui/FileListView.h"

#include "output/qt/KelImageAndPrintObj.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinter>

namespace {
// An empty name, or the NUL marker of "none of the candidates installed",
// means the system's fixed-pitch font.
std::string ResolveMonospaceFontName(const std::string& AName)
{
    if (!AName.empty() && AName != std::string(1, '\0'))
        return AName;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
}
} // namespace

std::unique_ptr<TImageAndPrintObj> TFileListView::CreateImageAndPrintObj(std::int32_t AMode)
{
    std::unique_ptr<TImageAndPrintObj> obj;
    if (AMode == 1)
        obj = TImageAndPrintObj::CreateForPrinter(false, std::string(), std::string(), &CurrentPrinter());
    else if (AMode == 2)
        obj = TImageAndPrintObj::CreateForPrinter(true, std::string(), std::string());
    else
        obj = TImageAndPrintObj::Create(10, 10, ExportFormatInfo.ImageBackgroundColor);
    ApplyImageAndPrintSettings(AMode, *obj);
    return obj;
}

void TFileListView::ApplyImageAndPrintSettings(std::int32_t AMode, TImageAndPrintObj& AObj)
{
    const TFileListViewExportFormatInfo& f = ExportFormatInfo;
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
        std::string text;
        ExportAsTXT(text);
        AObj.WriteText(text, taLeftJustify, true);
        return;
    }

    const bool grouped = IsExportGrouped();
    // A grouped list with caption rows per group carries them inside the table.
    const bool captionRow = f.HeaderRow && !(grouped && f.GroupHeaderRows);
    AObj.ResetPosition();
    if (f.TitleLine && !f.TitleText.empty()) {
        AObj.SetFontBold(true);
        AObj.WriteLine(f.TitleText, taLeftJustify, true);
        AObj.WriteLine(std::string(), taLeftJustify, true);
        AObj.SetFontBold(false);
    }
    TStrArray2D table;
    GetExportTable(false, false, true, table);
    TFileListViewExportColumnFormatInfoArray infos;
    GetExportColumnFormatInfos(infos);
    TIPOColumnInfoRecArr columns;
    columns.reserve(infos.size());
    for (const auto& info : infos)
        columns.push_back({info.Alignment, info.Caption});
    AObj.DrawTable(captionRow, columns, table);
    if (HasSummary()) {
        if (grouped)
            AObj.WriteLine(std::string(), taLeftJustify, true);
        AObj.SetFontItalic(true);
        AObj.WriteLine(GetSummaryText(), taLeftJustify, true);
    }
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
    std::unique_ptr<TImageAndPrintObj> obj;
    try {
        obj = TImageAndPrintObj::CreateForPrinter(false, AJobTitle, APrinterName, &CurrentPrinter());
    } catch (const EPrintJobError&) {
        return false;
    }
    ApplyImageAndPrintSettings(1, *obj);
    return obj->EndJob();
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
