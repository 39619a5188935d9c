#include "output/qt/KelImageAndPrintObj.h"

#include "foundation/KelBasicPaths.h"
#include "output/KelImageEncoders.h"
#include "output/qt/KelPrintOutputPipe.h"
#include "output/qt/KelPrintQueue.h"
#include "platform/PlatformSafeFile.h"

#include <QFontMetrics>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kDotsPerMeter96 = 3780; // pictures are 96 dpi, so 12 pt is 16 px
// Header pictures are the user's own files; anything larger is no header picture.
constexpr std::size_t kMaxHeaderGraphicBytes = 64U << 20;
// Positions are 64-bit; what lies this far off is on no page or picture and
// is not handed to the painter, whose coordinates are int.
constexpr std::int64_t kFarOutside = std::int64_t(1) << 24;

bool IsDrawable(std::int64_t AX, std::int64_t AY)
{
    return AX > -kFarOutside && AX < kFarOutside && AY > -kFarOutside && AY < kFarOutside;
}

QString Q(const std::string& AText)
{
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

QColor ToQColor(TColor AColor)
{
    return QColor(static_cast<int>(AColor & 0xFF), static_cast<int>((AColor >> 8) & 0xFF),
                  static_cast<int>((AColor >> 16) & 0xFF));
}

// While widths are measured the size is checked this often: a picture too
// large is refused after a few rows, not after the last.
constexpr std::size_t kCheckEvery = 512;

// Halves to the even neighbour, clamped to 32 bits.
std::int32_t RoundToPixels(double AValue)
{
    const double rounded = std::nearbyint(AValue);
    if (!(rounded > INT32_MIN))
        return INT32_MIN;
    if (rounded > INT32_MAX)
        return INT32_MAX;
    return static_cast<std::int32_t>(rounded);
}

TRGB32Pixels PixelsOf(const QImage& AImage)
{
    return {AImage.constBits(), AImage.width(), AImage.height(), static_cast<std::size_t>(AImage.bytesPerLine())};
}

void FreeImageBuffer(void* AHolder)
{
    auto* holder = static_cast<TIPOPixelBuffer*>(AHolder);
    if (!holder->HandedOn)
        std::free(holder->Data);
    delete holder;
}

// A picture over AData (from malloc), which it frees when it goes.
QImage WrapPixels(void* AData, std::int32_t AWidth, std::int32_t AHeight, TIPOPixelBuffer*& AHolder)
{
    TIPOPixelBuffer* holder = nullptr;
    try {
        holder = new TIPOPixelBuffer{AData, false};
    } catch (...) {
        std::free(AData);
        throw;
    }
    AHolder = holder;
    return QImage(static_cast<uchar*>(AData), AWidth, AHeight, static_cast<qsizetype>(AWidth) * 4,
                  QImage::Format_RGB32, FreeImageBuffer, holder);
}

// Pictures of long lists run to hundreds of megabytes, written once from top
// to bottom: huge pages save most of the page faults of the first touch.
// AHolder is set for a large picture, whose block can later grow in place.
QImage NewRGB32Image(std::int32_t AWidth, std::int32_t AHeight, TIPOPixelBuffer*& AHolder)
{
    AHolder = nullptr;
    constexpr std::size_t kHugePage = 2U << 20;
    const auto bytesPerLine = static_cast<std::size_t>(AWidth) * 4;
    const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(AHeight);
    if (bytes < 4 * kHugePage) {
        QImage image(AWidth, AHeight, QImage::Format_RGB32);
        if (image.isNull())
            throw std::bad_alloc();
        return image;
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* buffer = std::aligned_alloc(kHugePage, rounded);
    if (!buffer)
        throw std::bad_alloc();
    ::madvise(buffer, rounded, MADV_HUGEPAGE); // advice only; failure changes nothing
    return WrapPixels(buffer, AWidth, AHeight, AHolder);
}

bool EqualsIgnoreCaseASCII(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char AX, char AY) {
               const auto up = [](char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; };
               return up(AX) == up(AY);
           });
}

} // namespace

// --- Creation and end ------------------------------------------------------------

TImageAndPrintObj::TImageAndPrintObj(TImageAndPrintObjTarget ATarget)
    : FTarget(ATarget), FUncaughtAtCreation(std::uncaught_exceptions())
{
    ApplyFont();
}

std::unique_ptr<TImageAndPrintObj> TImageAndPrintObj::Create(std::int32_t AWidth, std::int32_t AHeight,
                                                             TColor ABackground)
{
    std::unique_ptr<TImageAndPrintObj> obj(new TImageAndPrintObj(ipoTargetBitmap));
    obj->FColorBackground = ABackground;
    obj->ResizeBitmap(AWidth, AHeight);
    obj->SetColorBackground(ABackground);
    obj->SetFontSize(12);
    obj->SetMarginTop(12);
    obj->SetMarginRight(12);
    obj->SetMarginBottom(12);
    obj->SetMarginLeft(12);
    obj->SetLineSpacing(0);
    obj->SetColSpacing(15);
    obj->ResetPosition();
    return obj;
}

std::unique_ptr<TImageAndPrintObj> TImageAndPrintObj::CreateForPrinter(bool AAsImage, const std::string& AJobTitle,
                                                                       const std::string& APrinterName,
                                                                       QPrinter* APrinter, TIPOProgress AOnProgress)
{
    if (!AAsImage && !APrinter)
        throw EPrintJobError("NO PRINTER GIVEN");
    std::unique_ptr<TImageAndPrintObj> obj(new TImageAndPrintObj(AAsImage ? ipoTargetPrintLayout : ipoTargetPrinter));
    obj->OnProgress = std::move(AOnProgress);
    if (AAsImage) {
        obj->ResizeBitmap(1, 1);
        obj->AutoSize = true;
    } else {
        QPrinter& printer = *APrinter;
        printer.setDocName(Q(AJobTitle));
        if (!APrinterName.empty() && QPrinterInfo::availablePrinterNames().contains(Q(APrinterName)))
            printer.setPrinterName(Q(APrinterName));
        obj->FPrinter = APrinter;
        // The pages reach a file of ours through a pipe, every write checked.
        // Printed to a file: a temporary file beside it, which becomes the
        // file only when the job ends whole.
        const QString target = printer.outputFileName();
        if (!target.isEmpty()) {
            obj->FOutputFileName = target.toStdString();
            obj->OpenOutput(obj->FOutputFileName);
            printer.setOutputFileName(Q(obj->FOutputPipe->Path()));
        } else if (!PrintQueueOf(printer).empty()) {
            // Qt's engine would send the pages drawn so far even when the
            // job is aborted; given a file of ours it sends nothing itself.
            obj->FQueueName = PrintQueueOf(printer);
            obj->FQueueFile = CreatePrintQueueFile();
            if (obj->FQueueFile.empty()) {
                const int code = errno;
                obj->FEnded = true;
                throw EPrintJobError("PRINT JOB DID NOT START", PrintQueueFolder(), code, obj->FQueueName);
            }
            obj->OpenOutput(obj->FQueueFile);
            printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, Q(obj->FOutputPipe->Path()));
        } else {
            // Neither a file nor a queue: the printer of the dialog could not
            // be taken, as when the print system went away meanwhile.
            const TPrintSystemAnswer problem =
                AskPrintSystem([](TPrintSystemStop&, TPrintSystemFollowUp&) { return PrintSystemProblem(); },
                               obj->ProgressWhileWaiting());
            obj->FEnded = true;
            if (problem.Stopped)
                throw EOutputCanceled("PRINT JOB CANCELED");
            throw EPrintJobError("NO PRINTER TO PRINT TO", problem.Error.Server, 0, std::string(), problem.Error.Reason,
                                 true);
        }
        if (!obj->FPainter.begin(APrinter)) {
            const std::string fileName = obj->FOutputFileName;
            obj->CloseOutput();
            obj->FEnded = true;
            throw EPrintJobError("PRINT JOB DID NOT START", fileName, 0, obj->FQueueName);
        }
        // The engine holds the pipe open now; its name is no longer needed.
        obj->FOutputPipe->DropName();
        QSize size = printer.pageLayout().paintRectPixels(printer.resolution()).size();
        if (size.width() <= 0 || size.height() <= 0)
            size = QSize(printer.width(), printer.height());
        obj->FWidth = size.width();
        obj->FHeight = size.height();
        obj->ApplyFont();
        // The print dialog's page range: numbers of the pages as printed.
        if (printer.printRange() == QPrinter::PageRange)
            obj->FSheetRanges = printer.pageRanges();
        obj->EnterSheet(1);
    }
    obj->SetColorBackground(clWhite);
    obj->SetFontSize(12);
    obj->SetMarginTop(1.5);
    obj->SetMarginBottom(1.5);
    obj->SetMarginLeft(1.3);
    obj->SetMarginRight(1.3);
    obj->SetLineSpacing(0);
    obj->SetColSpacing(0.7);
    obj->ResetPosition();
    return obj;
}

TImageAndPrintObj::~TImageAndPrintObj()
{
    // Unwinding: the job was not drawn to its end and must not pass for done.
    if (std::uncaught_exceptions() > FUncaughtAtCreation) {
        AbortJob();
        return;
    }
    try {
        EndJob();
    } catch (...) {
        // A destructor cannot report; EndJob gives the answer to whoever asks.
        AbortJob();
    }
}

bool TImageAndPrintObj::EndJob()
{
    // Asked again, the answer stays the job's own.
    if (FEnded)
        return !FJobError;
    try {
        if (Footer && !FFooterDone)
            DrawFooter();
        if (Header && !FHeaderDone)
            DrawHeader();
    } catch (...) {
        AbortJob();
        throw;
    }
    FEnded = true;
    // However the job ends, even by an exception of the print system, its
    // files go and the printer gets its own output back: kept, the pipe's
    // name would come to mean whatever file takes its number next.
    struct TCloseOutput {
        TImageAndPrintObj& Obj;
        ~TCloseOutput() { Obj.CloseOutput(); }
    } closeOutput{*this};
    bool ok = true;
    if (FPainter.isActive())
        ok = FPainter.end();
    if (FTarget == ipoTargetPrinter)
        ok = ok && FPrinter->printerState() != QPrinter::Error;
    // A file printed to is named in a failure; for a queue only a failure
    // of its temporary PDF names that.
    const std::string fileName = FOutputFileName;
    TPlatformFileResult written;
    if (FOutputPipe)
        written = FOutputPipe->Finish();
    if (FOutputFile && ok && written.Status == pfsOk)
        written = FOutputFile->Commit();
    const std::string writtenName = fileName.empty() ? FQueueFile : fileName;
    if (written.Status != pfsOk)
        FJobError.emplace("PRINT FILE NOT WRITTEN", writtenName, written.ErrorCode, FQueueName);
    else if (!ok)
        FJobError.emplace("PRINT JOB FAILED", fileName, 0, FQueueName);
    else if (!FQueueFile.empty()) {
        TPrintQueueJob job = PrintQueueJobOf(*FPrinter, FQueueFile);
        // The hand-over reads the pages through a handle of its own, and the
        // file's name goes now: nothing stays behind, however late the
        // print system answers.
        const std::string queueFile = FQueueFile;
        const std::function<bool()> goOn = ProgressWhileWaiting();
        const int handle = ::open(queueFile.c_str(), O_RDONLY | O_CLOEXEC);
        const int openError = errno;
        DropQueueFile();
        if (handle < 0) {
            FJobError.emplace("PRINT FILE NOT WRITTEN", queueFile, openError, FQueueName);
        } else {
            const TPrintSystemAnswer answer = HandOverToPrintQueue(std::move(job), handle, goOn);
            if (answer.Stopped) {
                FJobError.emplace("PRINT JOB CANCELED", std::string(), 0, FQueueName);
                throw EOutputCanceled("PRINT JOB CANCELED");
            }
            // Sent whole, and not known to be at the server or not, the job
            // may print: not told as canceled nor as refused, and not done
            // either.
            if (answer.Left)
                FJobError.emplace("PRINT JOB CANCELED ONCE WHOLE AT THE SERVER", std::string(), 0, FQueueName)
                    .Unconfirmed = pjuCanceledWhole;
            else if (answer.Error.Unanswered)
                FJobError.emplace("PRINT JOB NOT ANSWERED", std::string(), 0, FQueueName, answer.Error.Reason, true)
                    .Unconfirmed = pjuUnanswered;
            else if (!answer.Error.Reason.empty())
                FJobError.emplace("PRINT JOB NOT ACCEPTED", answer.Error.Server, 0, FQueueName, answer.Error.Reason,
                                  true)
                    .Unconfirmed = answer.Error.PrintedAsReceived ? pjuPrintedAsReceived : pjuNone;
        }
    }
    // A failed job leaves the old file; the temporary one goes (closeOutput).
    return !FJobError;
}

void TImageAndPrintObj::AbortJob()
{
    if (FEnded)
        return;
    FEnded = true;
    if (FTarget == ipoTargetPrinter)
        FPrinter->abort();
    if (FPainter.isActive())
        FPainter.end();
    CloseOutput();
}

void TImageAndPrintObj::OpenOutput(std::string AFileName)
{
    // A copy: the name may be one of ours, which CloseOutput clears.
    auto file = std::make_unique<TPlatformReplacingFile>();
    TPlatformFileResult result = file->Open(AFileName, false);
    auto pipe = std::make_unique<TPrintOutputPipe>(*file);
    // A pipe that cannot be made is no failure of the file: its folder and
    // the reason are told.
    std::string failedIn = AFileName;
    bool aside = false;
    if (result.Status == pfsOk && !pipe->Start()) {
        result = {pfsOpenFailed, errno};
        failedIn = PrintQueueFolder();
        aside = true;
    }
    if (result.Status != pfsOk) {
        pipe.reset();
        file.reset();
        CloseOutput();
        FEnded = true;
        throw EPrintJobError("PRINT FILE NOT CREATED", failedIn, result.ErrorCode, FQueueName, std::string(), aside);
    }
    FOutputFile = std::move(file);
    FOutputPipe = std::move(pipe);
}

void TImageAndPrintObj::CloseOutput()
{
    // The engine has closed its side of the pipe (its painter ended).
    FOutputPipe.reset();
    FOutputFile.reset();
    RestoreOutputFileName();
    DropQueueFile();
}

std::int32_t TImageAndPrintObj::JobCopyCount() const
{
    // A queue gets the copies as an option of the job; Qt's PDF engine
    // writes every page once, whatever the count.
    if (FTarget != ipoTargetPrinter || !FQueueFile.empty() || FPrinter->supportsMultipleCopies())
        return 1;
    return std::max(1, FPrinter->copyCount());
}

void TImageAndPrintObj::NewCopy()
{
    if (FTarget != ipoTargetPrinter)
        throw EUsageError("ONLY A PRINT JOB HAS COPIES");
    if (Footer && !FFooterDone)
        DrawFooter();
    if (Header && !FHeaderDone)
        DrawHeader();
    PageNumber = 1;
    EnterSheet(1);
    // A copy is drawn as the first was: the style a summary left goes.
    ApplyFontStyle(false, false, false, false);
    FFirstLine = true;
    FPageEmpty = true;
    ResetPosition();
}

void TImageAndPrintObj::EnterSheet(std::int32_t ASheet)
{
    FSheet = ASheet;
    if (SheetPutOut()) {
        if (FPrinterPageUsed)
            FPrinter->newPage();
        FPrinterPageUsed = true;
    }
    FHeaderDone = false;
    FFooterDone = false;
}

void TImageAndPrintObj::DropQueueFile()
{
    if (FQueueFile.empty())
        return;
    // The printer prints to its queue again, as it did before the job.
    FPrinter->printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, QString());
    std::remove(FQueueFile.c_str());
    FQueueFile.clear();
}

std::function<bool()> TImageAndPrintObj::ProgressWhileWaiting()
{
    if (!OnProgress)
        return nullptr;
    return [this] { return OnProgress(ipoStepHandOver, 0, 0); };
}

void TImageAndPrintObj::RestoreOutputFileName()
{
    if (FPrinter && !FOutputFileName.empty())
        FPrinter->setOutputFileName(Q(FOutputFileName));
    FOutputFileName.clear();
}

// --- Windows, kept widths, progress ----------------------------------------------

void TImageAndPrintObj::SetWindow(const QRect& AWindow)
{
    if (!IsPicture())
        throw EUsageError("A PRINTER HAS NO WINDOW");
    if (FPainter.isActive())
        FPainter.end();
    FWindowed = true;
    FWindow = AWindow.normalized();
    // An empty window keeps a pixel all the same: fonts are measured on the bitmap.
    TIPOPixelBuffer* holder = nullptr;
    QImage image = NewRGB32Image(std::max(FWindow.width(), 1), std::max(FWindow.height(), 1), holder);
    image.fill(ToQColor(FColorBackground));
    image.setDotsPerMeterX(kDotsPerMeter96);
    image.setDotsPerMeterY(kDotsPerMeter96);
    FBitmap = std::move(image);
    FPixelBuffer = holder;
    FPainter.begin(&FBitmap);
    FPainter.translate(-FWindow.x(), -FWindow.y());
    ApplyFont();
}

bool TImageAndPrintObj::ReachesWindow(std::int64_t ALeft, std::int64_t ATop, std::int64_t AWidth,
                                      std::int64_t AHeight, std::int64_t AInk) const
{
    if (!FWindowed)
        return true;
    if (FWindow.isEmpty())
        return false;
    return ALeft - AInk < std::int64_t(FWindow.x()) + FWindow.width() && ALeft + AWidth + AInk > FWindow.x() &&
           ATop - AInk < std::int64_t(FWindow.y()) + FWindow.height() && ATop + AHeight + AInk > FWindow.y();
}

const TIntArray* TImageAndPrintObj::NextKeptWidths(std::size_t ACount)
{
    if (!FKeptWidths || FKeptStep >= FKeptWidths->Steps.size())
        return nullptr;
    const TIntArray& widths = FKeptWidths->Steps[FKeptStep++];
    return widths.size() == ACount ? &widths : nullptr;
}

void TImageAndPrintObj::RecordWidths(const TIntArray& AWidths)
{
    if (FRecordedWidths)
        FRecordedWidths->Steps.push_back(AWidths);
}

void TImageAndPrintObj::ReportProgress(TIPOProgressStep AStep, std::int64_t ADone, std::int64_t ATotal) const
{
    if (OnProgress && !OnProgress(AStep, ADone, ATotal))
        throw EOutputCanceled("PICTURE CANCELED");
}

std::int32_t TImageAndPrintObj::Measure(const QFontMetrics& AMetrics, const QString& AText) const
{
    ++FMeasuredTexts;
    return AMetrics.horizontalAdvance(AText);
}

// --- Sizes and units -------------------------------------------------------------

QPaintDevice* TImageAndPrintObj::Device() const
{
    if (FTarget == ipoTargetPrinter)
        return FPrinter;
    return const_cast<QImage*>(&FBitmap);
}

void TImageAndPrintObj::SetWidth(std::int32_t AValue)
{
    if (IsPicture())
        ResizeBitmap(AValue, FHeight);
    else
        FWidth = AValue;
}

void TImageAndPrintObj::SetHeight(std::int32_t AValue)
{
    if (IsPicture())
        ResizeBitmap(FWidth, AValue);
    else
        FHeight = AValue;
}

void TImageAndPrintObj::ResizeBitmap(std::int32_t AWidth, std::int32_t AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == FWidth && AHeight == FHeight && !FBitmap.isNull())
        return;
    CheckPictureSize(AWidth, AHeight);
    // Through a window the picture is only a size; the window's pixels stay.
    if (FWindowed) {
        FWidth = AWidth;
        FHeight = AHeight;
        return;
    }
    // Only taller (a summary line below a long table): the block grows in
    // place instead of being copied, so the picture is never there twice.
    if (FPixelBuffer && AWidth == FWidth && AHeight > FHeight) {
        if (FPainter.isActive())
            FPainter.end();
        if (FBitmap.isDetached()) {
            GrowTaller(AHeight);
            return;
        }
        // Shared with a caller's copy: the general path below copies it once.
    }
    QImage image;
    TIPOPixelBuffer* holder = nullptr;
    if (AWidth > 0 && AHeight > 0) {
        image = NewRGB32Image(AWidth, AHeight, holder);
        // The painter must not be active on a bitmap that goes away.
        if (FPainter.isActive())
            FPainter.end();
        // Old rows are copied, only the new strips are filled (one pass over
        // the memory: a long list makes pictures of hundreds of megabytes).
        const std::uint32_t fill = ToQColor(FColorBackground).rgb();
        const int oldRows = FBitmap.isNull() ? 0 : std::min(AHeight, FBitmap.height());
        const int oldColumns = FBitmap.isNull() ? 0 : std::min(AWidth, FBitmap.width());
        for (int y = 0; y < AHeight; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            int x = 0;
            if (y < oldRows) {
                std::memcpy(line, FBitmap.constScanLine(y), static_cast<std::size_t>(oldColumns) * 4);
                x = oldColumns;
            }
            std::fill(line + x, line + AWidth, fill);
            // Hundreds of megabytes are touched here first, for seconds: the
            // progress is asked meanwhile, still before the rows are drawn.
            if ((y + 1) % 4096 == 0)
                ReportProgress(ipoStepDraw, 0, 1);
        }
        image.setDotsPerMeterX(kDotsPerMeter96);
        image.setDotsPerMeterY(kDotsPerMeter96);
    } else if (FPainter.isActive()) {
        FPainter.end();
    }
    FBitmap = std::move(image);
    FPixelBuffer = holder;
    FWidth = AWidth;
    FHeight = AHeight;
    if (!FBitmap.isNull()) {
        FPainter.begin(&FBitmap);
        ApplyFont();
    }
}

void TImageAndPrintObj::GrowTaller(std::int32_t AHeight)
{
    void* data = FPixelBuffer->Data;
    FPixelBuffer->HandedOn = true;
    FBitmap = QImage(); // the only reference: frees the holder, not the pixels
    FPixelBuffer = nullptr;
    const auto bytesPerLine = static_cast<std::size_t>(FWidth) * 4;
    void* grown = std::realloc(data, bytesPerLine * static_cast<std::size_t>(AHeight));
    // Without the memory the old picture stays as it was.
    FBitmap = WrapPixels(grown ? grown : data, FWidth, grown ? AHeight : FHeight, FPixelBuffer);
    FBitmap.setDotsPerMeterX(kDotsPerMeter96);
    FBitmap.setDotsPerMeterY(kDotsPerMeter96);
    if (grown) {
        const std::uint32_t fill = ToQColor(FColorBackground).rgb();
        for (int y = FHeight; y < AHeight; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(FBitmap.scanLine(y));
            std::fill(line, line + FWidth, fill);
        }
        FHeight = AHeight;
    }
    FPainter.begin(&FBitmap);
    ApplyFont();
    if (!grown)
        throw std::bad_alloc();
}

void TImageAndPrintObj::GrowTo(std::int64_t AWidth, std::int64_t AHeight)
{
    if (!AutoSize || !IsPicture())
        return;
    const std::int64_t width = std::max<std::int64_t>(FWidth, AWidth);
    const std::int64_t height = std::max<std::int64_t>(FHeight, AHeight);
    if (width == FWidth && height == FHeight)
        return;
    // Checked here in 64 bits: a long list would overflow the 32-bit sides.
    CheckPictureSize(width, height);
    ResizeBitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

void TImageAndPrintObj::CheckPictureSize(std::int64_t AWidth, std::int64_t AHeight, bool AAtLeast) const
{
    if (AWidth > kMaxImageSide || AHeight > kMaxImageSide || AWidth * AHeight > kMaxImagePixels)
        throw EImageTooLargeError("PICTURE TOO LARGE", AWidth, AHeight, AAtLeast);
}

void TImageAndPrintObj::CheckLinesFit(std::int64_t ACount, std::int64_t AMinWidth) const
{
    if (!AutoSize || !IsPicture() || ACount <= 0)
        return;
    // Refused before the lines are measured: the width is what is known of it.
    CheckPictureSize(std::max<std::int64_t>(FWidth, FX + std::max<std::int64_t>(AMinWidth, 0) + FMarginRightPx),
                     LinesBottom(ACount), true);
}

void TImageAndPrintObj::CheckTableFits(std::int64_t ARowCount, bool AWithHeader, const TIPOColumnInfoRecArr& AColumns)
{
    if (!AutoSize || !IsPicture() || ARowCount <= 0)
        return;
    const std::int64_t lines = ARowCount + (AWithHeader ? 1 : 0);
    try {
        CheckLinesFit(lines);
    } catch (const EImageTooLargeError&) {
        // Only a refusal needs the captions: they make the width it names
        // closer to the table's.
        std::int64_t width = AColumns.size() > 1 ? static_cast<std::int64_t>(AColumns.size() - 1) * FColSpacingPx : 0;
        if (AWithHeader) {
            const bool bold = FFontBold, italic = FFontItalic, underline = FFontUnderline, strikeOut = FFontStrikeOut;
            ApplyFontStyle(true, false, false, false);
            const QFontMetrics metrics(FFont, Device());
            for (const auto& column : AColumns)
                width += Measure(metrics, Q(column.Caption));
            ApplyFontStyle(bold, italic, underline, strikeOut);
        }
        CheckLinesFit(lines, width);
        throw;
    }
}

std::int64_t TImageAndPrintObj::LinesBottom(std::int64_t ACount) const
{
    // Every line but a first one has the spacing above it.
    const std::int64_t spacings = FFirstLine ? ACount - 1 : ACount;
    return FY + ACount * GetLineHeight() + spacings * FLineSpacingPx + FMarginBottomPx;
}

double TImageAndPrintObj::PixelsPerUnitX() const
{
    switch (FTarget) {
    case ipoTargetPrinter: return FPrinter->logicalDpiX() / 2.54;
    case ipoTargetPrintLayout: return kPrintLayoutPixelsPerCm;
    default: return 1.0;
    }
}

double TImageAndPrintObj::PixelsPerUnitY() const
{
    switch (FTarget) {
    case ipoTargetPrinter: return FPrinter->logicalDpiY() / 2.54;
    case ipoTargetPrintLayout: return kPrintLayoutPixelsPerCm;
    default: return 1.0;
    }
}

std::int32_t TImageAndPrintObj::HorizontalToPixels(double AValue) const
{
    return RoundToPixels(AValue * PixelsPerUnitX());
}

std::int32_t TImageAndPrintObj::VerticalToPixels(double AValue) const
{
    return RoundToPixels(AValue * PixelsPerUnitY());
}

double TImageAndPrintObj::RemainingSpaceToMarginBottom() const
{
    const double pixels = static_cast<double>(FHeight) - FMarginBottomPx - FY;
    switch (FTarget) {
    case ipoTargetPrinter: return pixels * 2.54 / FPrinter->logicalDpiY();
    case ipoTargetPrintLayout: return std::nearbyint(pixels / kPrintLayoutPixelsPerCm);
    default: return pixels;
    }
}

// --- Properties ------------------------------------------------------------------

void TImageAndPrintObj::ApplyFont()
{
    if (!FPainter.isActive())
        return;
    FPainter.setFont(FFont);
    FPainter.setPen(ToQColor(FFontColor));
    FPainter.setBrush(ToQColor(FColorBackground));
}

void TImageAndPrintObj::SetFontName(const std::string& AValue)
{
    if (AValue == FFontName)
        return;
    FFontName = AValue;
    FFont.setFamily(Q(AValue));
    ApplyFont();
}

void TImageAndPrintObj::SetFontSize(std::int32_t AValue)
{
    if (AValue == FFontSize || AValue < 1)
        return;
    FFontSize = AValue;
    FFont.setPointSize(AValue);
    ApplyFont();
}

void TImageAndPrintObj::SetFontColor(TColor AValue)
{
    if (AValue == FFontColor)
        return;
    FFontColor = AValue;
    ApplyFont();
}

void TImageAndPrintObj::ApplyFontStyle(bool ABold, bool AItalic, bool AUnderline, bool AStrikeOut)
{
    FFontBold = ABold;
    FFontItalic = AItalic;
    FFontUnderline = AUnderline;
    FFontStrikeOut = AStrikeOut;
    FFont.setBold(ABold);
    FFont.setItalic(AItalic);
    FFont.setUnderline(AUnderline);
    FFont.setStrikeOut(AStrikeOut);
    ApplyFont();
}

void TImageAndPrintObj::SetFontBold(bool AValue)
{
    ApplyFontStyle(AValue, FFontItalic, FFontUnderline, FFontStrikeOut);
}

void TImageAndPrintObj::SetFontItalic(bool AValue)
{
    ApplyFontStyle(FFontBold, AValue, FFontUnderline, FFontStrikeOut);
}

void TImageAndPrintObj::SetFontUnderline(bool AValue)
{
    ApplyFontStyle(FFontBold, FFontItalic, AValue, FFontStrikeOut);
}

void TImageAndPrintObj::SetFontStrikeOut(bool AValue)
{
    ApplyFontStyle(FFontBold, FFontItalic, FFontUnderline, AValue);
}

void TImageAndPrintObj::SetColorBackground(TColor AValue)
{
    FColorBackground = AValue;
    ApplyFont();
}

// Every length keeps its value and its pixels, converted in the target's unit.
void TImageAndPrintObj::SetLength(double& AValue, std::int32_t& APixels, double ANewValue, bool AVertical)
{
    AValue = ANewValue;
    APixels = AVertical ? VerticalToPixels(ANewValue) : HorizontalToPixels(ANewValue);
}

void TImageAndPrintObj::SetMarginTop(double AValue) { SetLength(FMarginTop, FMarginTopPx, AValue, true); }
void TImageAndPrintObj::SetMarginRight(double AValue) { SetLength(FMarginRight, FMarginRightPx, AValue, false); }
void TImageAndPrintObj::SetMarginBottom(double AValue) { SetLength(FMarginBottom, FMarginBottomPx, AValue, true); }
void TImageAndPrintObj::SetMarginLeft(double AValue) { SetLength(FMarginLeft, FMarginLeftPx, AValue, false); }
void TImageAndPrintObj::SetLineSpacing(double AValue) { SetLength(FLineSpacing, FLineSpacingPx, AValue, true); }
void TImageAndPrintObj::SetColSpacing(double AValue) { SetLength(FColSpacing, FColSpacingPx, AValue, false); }

// --- Measuring -------------------------------------------------------------------

std::int32_t TImageAndPrintObj::GetLineHeight() const
{
    return QFontMetrics(FFont, Device()).height();
}

std::int32_t TImageAndPrintObj::GetTextWidth(const std::string& AText) const
{
    return Measure(QFontMetrics(FFont, Device()), Q(AText));
}

std::int64_t TImageAndPrintObj::GetLinesHeight(std::int32_t ACount) const
{
    if (ACount <= 0)
        return 0;
    return std::int64_t(ACount) * GetLineHeight() + std::int64_t(ACount - 1) * FLineSpacingPx;
}

std::int32_t TImageAndPrintObj::CountLines(const std::string& AText)
{
    if (AText.empty())
        return 0;
    std::int32_t count = 1;
    for (std::size_t at = AText.find("\r\n"); at != std::string::npos; at = AText.find("\r\n", at + 2))
        ++count;
    return count;
}

// --- Drawing ---------------------------------------------------------------------

void TImageAndPrintObj::ResetPosition()
{
    FX = FMarginLeftPx;
    FY = FMarginTopPx;
}

void TImageAndPrintObj::DrawTextBox(std::int64_t AX, std::int64_t AY, const QString& AText, std::int32_t AWidth)
{
    if (!Painting() || AText.isEmpty() || !IsDrawable(AX, AY))
        return;
    const QFontMetrics metrics(FFont, Device());
    if (!ReachesWindow(AX, AY, AWidth, metrics.height(), metrics.height()))
        return;
    const int x = static_cast<int>(AX), y = static_cast<int>(AY);
    FPainter.fillRect(QRect(x, y, AWidth, metrics.height()), ToQColor(FColorBackground));
    FPainter.drawText(QPoint(x, y + metrics.ascent()), AText);
}

void TImageAndPrintObj::WriteLine(const std::string& AText, std::int32_t AAlignment, bool AAdvance)
{
    if (AutoSize && IsPicture())
        GrowTo(static_cast<std::int64_t>(GetTextWidth(AText)) + FX + FMarginRightPx,
               static_cast<std::int64_t>(GetLineHeight()) + FY + FLineSpacingPx + FMarginBottomPx);
    DrawTextAt(AText, FX, AAlignment, std::int64_t(FWidth) - FMarginRightPx, AAdvance);
}

void TImageAndPrintObj::DrawTextAt(const std::string& AText, std::int64_t AX, std::int32_t AAlignment,
                                   std::int64_t ASpanEnd, bool AAdvance)
{
    // An empty line opens no page: at the foot of a full one it is dropped.
    if (FTarget == ipoTargetPrinter && !FDrawingFrame && !AText.empty())
        CheckPageBreak(GetLineHeight());
    if (!FFirstLine)
        FY += FLineSpacingPx;
    if (!FDrawingFrame)
        FPageEmpty = false;
    const QString text = Q(AText);
    const std::int32_t width = Measure(QFontMetrics(FFont, Device()), text);
    std::int64_t x = AX;
    if (AAlignment == taRightJustify)
        x = ASpanEnd - width;
    else if (AAlignment == taCenter)
        x = AX + (ASpanEnd - AX - width) / 2;
    DrawTextBox(x, FY, text, width);
    ++FDrawnRows;
    if (AAdvance)
        NewLine();
}

void TImageAndPrintObj::WriteText(const std::string& AText, std::int32_t AAlignment, bool AAdvance)
{
    if (AText.find("\r\n") == std::string::npos) {
        WriteLine(AText, AAlignment, AAdvance);
        return;
    }
    TStrArray lines;
    SplitText(lines, "\r\n", AText);
    WriteLines(AAlignment, AAdvance, lines);
}

void TImageAndPrintObj::WriteLines(std::int32_t AAlignment, bool AAdvance, const TStrArray& ALines)
{
    // The text style of a list has a line per entry: as long as a table,
    // and asked as its rows are. Header texts are no part of the progress.
    const auto total = static_cast<std::int64_t>(ALines.size());
    const auto report = [&](TIPOProgressStep AStep, std::size_t ADone) {
        if (!FDrawingFrame)
            ReportProgress(AStep, static_cast<std::int64_t>(ADone), total);
    };
    if (AutoSize && IsPicture() && !ALines.empty()) {
        // One resize for all lines instead of one per line; refused by the
        // height before any line is measured.
        const std::int64_t bottom = LinesBottom(static_cast<std::int64_t>(ALines.size()));
        CheckLinesFit(static_cast<std::int64_t>(ALines.size()));
        std::int64_t widest = 0;
        if (const TIntArray* kept = NextKeptWidths(1)) {
            widest = kept->front();
        } else {
            const QFontMetrics metrics(FFont, Device());
            for (std::size_t i = 0; i < ALines.size(); ++i) {
                widest = std::max<std::int64_t>(widest, Measure(metrics, Q(ALines[i])));
                if ((i + 1) % kCheckEvery == 0)
                    CheckPictureSize(std::max<std::int64_t>(FWidth, widest + FX + FMarginRightPx), bottom,
                                     i + 1 < ALines.size());
                report(ipoStepMeasure, i + 1);
            }
            RecordWidths({static_cast<std::int32_t>(std::min<std::int64_t>(widest, INT32_MAX))});
        }
        GrowTo(widest + FX + FMarginRightPx, bottom);
    }
    const std::int64_t startY = FY;
    // The font stays for all lines: one height for the lines passed over.
    const std::int32_t height = FWindowed ? GetLineHeight() : 0;
    for (std::size_t i = 0; i < ALines.size(); ++i) {
        const std::string& line = ALines[i];
        if (FWindowed) {
            const std::int64_t top = FFirstLine ? FY : FY + FLineSpacingPx;
            if (!ReachesWindow(FX, top, std::int64_t(FWidth) - FX, height, height)) {
                // What WriteLine does but the drawing: it grows by its own
                // line's height and moves on.
                if (AutoSize)
                    GrowTo(0, std::int64_t(height) + FY + FLineSpacingPx + FMarginBottomPx);
                FY = top + height;
                FFirstLine = false;
                continue;
            }
        }
        WriteLine(line, AAlignment, true);
        report(ipoStepDraw, i + 1);
    }
    if (!AAdvance)
        FY = startY;
}

void TImageAndPrintObj::NewLine()
{
    FY += GetLineHeight();
    FFirstLine = false;
}

void TImageAndPrintObj::CheckPageBreak(std::int32_t ALineHeight)
{
    if (FTarget != ipoTargetPrinter || FPageEmpty)
        return;
    const std::int64_t spacing = FFirstLine ? 0 : FLineSpacingPx;
    if (BodyBottom() < spacing + ALineHeight + FY)
        NewPage();
}

std::int64_t TImageAndPrintObj::BodyBottom() const
{
    const std::int64_t bottom = std::int64_t(FHeight) - FMarginBottomPx;
    if (!Footer || FTarget != ipoTargetPrinter)
        return bottom;
    return std::min(bottom, FooterTop() - VerticalToPixels(0.2) - VerticalToPixels(0.5));
}

void TImageAndPrintObj::NewPage()
{
    if (Footer && !FFooterDone)
        DrawFooter();
    if (Header && !FHeaderDone)
        DrawHeader();
    ++PageNumber;
    if (FTarget == ipoTargetPrinter)
        EnterSheet(FSheet + 1);
    if (Footer && !FFooterDone)
        DrawFooter();
    if (Header && !FHeaderDone)
        DrawHeader();
    FPageEmpty = true;
    ResetPosition();
}

void TImageAndPrintObj::DrawTable(bool AWithHeader, const TIPOColumnInfoRecArr& AColumns, const TStrArray2D& ATable)
{
    DrawTable(AWithHeader, AColumns, TTableRowsOfTable(ATable));
}

void TImageAndPrintObj::DrawTable(bool AWithHeader, const TIPOColumnInfoRecArr& AColumns, const TTableRowSource& ARows)
{
    const std::size_t rowCount = ARows.RowCount();
    if (rowCount == 0)
        return;
    const std::size_t columnCount = ARows.ColumnCount();
    const auto caption = [&](std::size_t AColumn) -> const std::string& {
        static const std::string empty;
        return AColumn < AColumns.size() ? AColumns[AColumn].Caption : empty;
    };
    const auto alignment = [&](std::size_t AColumn) {
        return AColumn < AColumns.size() ? AColumns[AColumn].Alignment : std::int32_t(taLeftJustify);
    };
    const bool bold = FFontBold, italic = FFontItalic, underline = FFontUnderline, strikeOut = FFontStrikeOut;
    const bool growing = AutoSize && IsPicture();
    const auto lines = static_cast<std::int64_t>(rowCount) + (AWithHeader ? 1 : 0);
    const auto tableEnd = [&](const TIntArray& AWidths) {
        std::int64_t end = FX;
        for (std::size_t c = 0; c < columnCount; ++c)
            end += AWidths[c] + (c > 0 ? FColSpacingPx : 0);
        return end;
    };

    // Widths: captions in bold, cells in the current font.
    const auto measureCaptions = [&] {
        TIntArray widths(columnCount, 0);
        if (AWithHeader) {
            ApplyFontStyle(true, false, false, false);
            const QFontMetrics metrics(FFont, Device());
            for (std::size_t c = 0; c < columnCount; ++c)
                widths[c] = Measure(metrics, Q(caption(c)));
            ApplyFontStyle(bold, italic, underline, strikeOut);
        }
        return widths;
    };
    // With ACheck a picture is refused as soon as the widths measured so far
    // make it too large, not first after the last row.
    const auto measureCells = [&](TIntArray AWidths, bool ACheck) {
        const QFontMetrics metrics(FFont, Device());
        TStrArray row;
        for (std::size_t r = 0; r < rowCount; ++r) {
            ARows.GetRow(r, row);
            for (std::size_t c = 0; c < columnCount && c < row.size(); ++c)
                if (!row[c].empty())
                    AWidths[c] = std::max(AWidths[c], Measure(metrics, Q(row[c])));
            if (ACheck && (r + 1) % kCheckEvery == 0)
                CheckPictureSize(std::max<std::int64_t>(FWidth, tableEnd(AWidths) + FMarginRightPx),
                                 LinesBottom(lines), r + 1 < rowCount);
            ReportProgress(ipoStepMeasure, static_cast<std::int64_t>(r + 1), static_cast<std::int64_t>(rowCount));
        }
        return AWidths;
    };
    TIntArray widths;
    if (const TIntArray* kept = IsPicture() ? NextKeptWidths(columnCount) : nullptr) {
        widths = *kept;
    } else {
        widths = measureCaptions();
        // The height alone may refuse the picture: then nothing is measured.
        if (growing)
            CheckPictureSize(std::max<std::int64_t>(FWidth, tableEnd(widths) + FMarginRightPx), LinesBottom(lines),
                             true);
        widths = measureCells(std::move(widths), growing);
        if (IsPicture())
            RecordWidths(widths);
    }
    const double chosenSize = FFont.pointSizeF();
    std::vector<TColumnBand> bands{{0, columnCount}};
    if (FTarget == ipoTargetPrinter)
        bands = FitPrintedTable(widths, [&] { return measureCells(measureCaptions(), false); });
    FTableColumnWidths = widths;

    if (growing)
        GrowTo(tableEnd(widths) + FMarginRightPx, LinesBottom(lines));

    std::vector<std::int64_t> starts(columnCount, FX);
    // Rows advance without the printer's own page check: their pages are
    // planned below.
    const auto drawRow = [&](const TColumnBand& ABand, const auto& ACellText) {
        if (!FFirstLine)
            FY += FLineSpacingPx;
        const QFontMetrics metrics(FFont, Device());
        for (std::size_t c = ABand.First; c < ABand.End; ++c) {
            if (!ReachesWindow(starts[c], FY, widths[c], metrics.height(), metrics.height()))
                continue;
            const QString text = Q(ACellText(c));
            if (text.isEmpty())
                continue;
            const std::int32_t width = Measure(metrics, text);
            std::int64_t x = starts[c];
            if (alignment(c) == taRightJustify)
                x = starts[c] + widths[c] - width;
            else if (alignment(c) == taCenter)
                x = starts[c] + (widths[c] - width) / 2;
            DrawTextBox(x, FY, text, width);
        }
        ++FDrawnRows;
        FY += metrics.height();
        FFirstLine = false;
        FPageEmpty = false;
    };
    const auto drawCaptions = [&](const TColumnBand& ABand) {
        ApplyFontStyle(true, false, false, false);
        drawRow(ABand, [&](std::size_t AColumn) -> const std::string& { return caption(AColumn); });
        ApplyFontStyle(bold, italic, underline, strikeOut);
    };
    static const std::string empty;
    const std::int32_t lineHeight = GetLineHeight();
    const std::int64_t tableWidth = tableEnd(widths) - FX;
    // With several bands every page repeats the caption row, so each column
    // on it is named.
    const bool repeatCaptions = AWithHeader && bands.size() > 1;
    std::int32_t captionHeight = 0;
    if (AWithHeader) {
        ApplyFontStyle(true, false, false, false);
        captionHeight = GetLineHeight();
        ApplyFontStyle(bold, italic, underline, strikeOut);
    }

    // The pages are planned once, by the first row of each, and every band
    // breaks at the same rows: laid side by side, page k of each band holds
    // the same rows at the same heights. So each band's first page also
    // keeps the room of what stands above the table on the first (the
    // title), which is not repeated. A page ends where one more line, with
    // the line spacing above it, would pass the bottom margin, but holds one
    // row at least; only the caption row of the first page may fill it alone.
    // The table starts a page of its own when its first line does not fit
    // below what stands above it.
    if (FTarget == ipoTargetPrinter)
        CheckPageBreak(AWithHeader ? captionHeight : lineHeight);
    const std::int64_t tableX = FX, tableY = FY;
    const bool tableFirstLine = FFirstLine;
    std::vector<std::size_t> pageFirstRows{0};
    if (FTarget == ipoTargetPrinter) {
        const std::int64_t bottom = BodyBottom();
        std::int64_t y = tableY;
        bool firstLine = tableFirstLine;
        const auto advance = [&](std::int32_t AHeight) {
            if (!firstLine)
                y += FLineSpacingPx;
            y += AHeight;
            firstLine = false;
        };
        // Every line after the first has the spacing above it.
        const auto fits = [&] { return bottom >= FLineSpacingPx + lineHeight + y; };
        if (AWithHeader) {
            advance(captionHeight);
            if (!fits()) {
                pageFirstRows.push_back(0);
                y = FMarginTopPx;
                if (repeatCaptions)
                    advance(captionHeight);
            }
        }
        for (std::size_t r = 0; r + 1 < rowCount; ++r) {
            advance(lineHeight);
            if (!fits()) {
                pageFirstRows.push_back(r + 1);
                y = FMarginTopPx;
                if (repeatCaptions)
                    advance(captionHeight);
            }
        }
    }
    pageFirstRows.push_back(rowCount);

    TStrArray row;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const TColumnBand& band = bands[b];
        if (b > 0) {
            NewPage();
            FX = tableX;
            FY = tableY;
            FFirstLine = tableFirstLine;
        }
        for (std::size_t c = band.First; c < band.End; ++c)
            starts[c] = c == band.First ? std::int64_t(FX) : starts[c - 1] + widths[c - 1] + FColSpacingPx;
        for (std::size_t p = 0; p + 1 < pageFirstRows.size(); ++p) {
            if (p > 0)
                NewPage();
            if (AWithHeader && (p == 0 || repeatCaptions))
                drawCaptions(band);
            for (std::size_t r = pageFirstRows[p]; r < pageFirstRows[p + 1]; ++r) {
                if (FWindowed) {
                    // A row out of the window's reach only moves the position
                    // (a picture has no page breaks).
                    const std::int64_t top = FFirstLine ? FY : FY + FLineSpacingPx;
                    if (!ReachesWindow(FX, top, tableWidth, lineHeight, lineHeight)) {
                        FY = top + lineHeight;
                        FFirstLine = false;
                        continue;
                    }
                }
                ARows.GetRow(r, row);
                drawRow(band, [&](std::size_t AColumn) -> const std::string& {
                    return AColumn < row.size() ? row[AColumn] : empty;
                });
                ReportProgress(ipoStepDraw, static_cast<std::int64_t>(r + 1), static_cast<std::int64_t>(rowCount));
            }
        }
    }
    // What follows the table (the summary) breaks its page itself, measured
    // in the font it is written in: a shrunk table's rows are lower.
    if (FFont.pointSizeF() != chosenSize) {
        FFont.setPointSizeF(chosenSize);
        ApplyFont();
    }
}

// A printed table wider than the room between the margins: the font shrinks
// until the table fits, down to kMinPrintFontScale of the chosen size; what
// still does not fit is cut into bands of whole columns, each as wide as the
// room allows (at least one column).
std::vector<TImageAndPrintObj::TColumnBand>
TImageAndPrintObj::FitPrintedTable(TIntArray& AWidths, const std::function<TIntArray()>& AMeasure)
{
    const std::size_t count = AWidths.size();
    const std::int64_t room = static_cast<std::int64_t>(FWidth) - FMarginRightPx - FX;
    const std::int64_t spacing = count > 1 ? static_cast<std::int64_t>(count - 1) * FColSpacingPx : 0;
    const auto textWidth = [&] {
        std::int64_t sum = 0;
        for (const std::int32_t width : AWidths)
            sum += width;
        return sum;
    };
    if (count == 0 || textWidth() + spacing <= room)
        return {{0, count}};
    const double chosen = FFont.pointSizeF();
    const double floor = chosen * kMinPrintFontScale;
    // Text widths grow nearly in proportion to the size; hinting may need a
    // few small steps more.
    double size = std::max(floor, chosen * static_cast<double>(room - spacing) / static_cast<double>(textWidth()));
    for (;;) {
        FFont.setPointSizeF(size);
        ApplyFont();
        AWidths = AMeasure();
        if (textWidth() + spacing <= room)
            return {{0, count}};
        if (size <= floor)
            break;
        size = std::max(floor, size * 0.97);
    }
    std::vector<TColumnBand> bands;
    std::size_t first = 0;
    std::int64_t used = 0;
    for (std::size_t c = 0; c < count; ++c) {
        const std::int64_t need = (c == first ? 0 : FColSpacingPx) + AWidths[c];
        if (c > first && used + need > room) {
            bands.push_back({first, c});
            first = c;
            used = AWidths[c];
        } else {
            used += need;
        }
    }
    bands.push_back({first, count});
    return bands;
}

void TImageAndPrintObj::DrawRule(std::int64_t AY)
{
    const std::int64_t end = std::int64_t(FWidth) - FMarginRightPx;
    if (!Painting() || !IsDrawable(FX, AY) || !IsDrawable(end, AY))
        return;
    FPainter.drawLine(static_cast<int>(FX), static_cast<int>(AY), static_cast<int>(end), static_cast<int>(AY));
}

std::string TImageAndPrintObj::ReplacePageNumber(const std::string& AText) const
{
    return StrReplaceAll(AText, "%PAGE_NUMBER%", std::to_string(PageNumber));
}

template <typename TDraw>
void TImageAndPrintObj::DrawFrameText(const TDraw& ADraw)
{
    // Given back however the drawing ends.
    struct TRestore {
        bool& FirstLine;
        bool& DrawingFrame;
        bool OldFirstLine, OldDrawingFrame;
        ~TRestore()
        {
            FirstLine = OldFirstLine;
            DrawingFrame = OldDrawingFrame;
        }
    } restore{FFirstLine, FDrawingFrame, FFirstLine, FDrawingFrame};
    FFirstLine = true;
    FDrawingFrame = true;
    ADraw();
}

void TImageAndPrintObj::DrawHeader()
{
    if (!Header)
        return;
    FX = FMarginLeftPx;
    FY = std::int64_t(FMarginTopPx) - VerticalToPixels(0.5);
    if (HeaderLine)
        DrawRule(FY);
    FY -= VerticalToPixels(0.2);
    const std::int32_t lines =
        std::max({CountLines(HeaderTextLeft), CountLines(HeaderTextCenter), CountLines(HeaderTextRight)});
    const std::int64_t blockHeight = GetLinesHeight(lines);
    FY -= blockHeight;
    const std::int64_t top = FY;
    if (!HeaderTextLeft.empty())
        DrawFrameText([&] { WriteText(ReplacePageNumber(HeaderTextLeft), taLeftJustify, false); });
    if (!HeaderTextCenter.empty())
        DrawFrameText([&] { WriteText(ReplacePageNumber(HeaderTextCenter), taCenter, false); });
    if (HeaderTextRight != " ")
        DrawFrameText([&] { WriteText(ReplacePageNumber(HeaderTextRight), taRightJustify, false); });
    if (!HeaderGraphicFile.empty()) {
        TStrArray files;
        SplitText(files, "|", HeaderGraphicFile);
        std::int64_t offset = 0;
        // A header taller than any page has no picture to scale to.
        const std::int32_t graphicHeight = static_cast<std::int32_t>(std::min<std::int64_t>(blockHeight, kFarOutside));
        for (const auto& file : files) {
            std::int64_t anchor = offset;
            if (HeaderGraphicPosition == taLeftJustify)
                anchor = FMarginLeftPx + offset;
            else if (HeaderGraphicPosition == taRightJustify)
                anchor = FMarginRightPx + offset;
            else
                anchor = FWidth / 2 + offset;
            FLastGraphicWidth = 0;
            DrawHeaderGraphic(file, anchor, HeaderGraphicPosition, graphicHeight, 0, top);
            offset += FLastGraphicWidth;
        }
    }
    FHeaderDone = true;
}

void TImageAndPrintObj::DrawHeaderGraphic(const std::string& AFileName, std::int64_t AX, TAlignment AAlignment,
                                          std::int32_t AHeight, std::int32_t AWidth, std::int64_t AY)
{
    const std::string ext = ExtractFileExtNoDot(AFileName);
    const char* format = nullptr;
    if (EqualsIgnoreCaseASCII(ext, "BMP"))
        format = "BMP";
    else if (EqualsIgnoreCaseASCII(ext, "JPG") || EqualsIgnoreCaseASCII(ext, "JPEG"))
        format = "JPEG";
    else if (EqualsIgnoreCaseASCII(ext, "PNG"))
        format = "PNG";
    if (!format)
        return;
    std::string data;
    if (PlatformReadFile(AFileName, data, kMaxHeaderGraphicBytes + 1).Status != pfsOk ||
        data.size() > kMaxHeaderGraphicBytes)
        return;
    QImage picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()), format) ||
        picture.width() <= 0 || picture.height() <= 0)
        return;
    std::int32_t width = picture.width(), height = picture.height();
    if (AHeight >= 1 && AWidth >= 1) {
        width = AWidth;
        height = AHeight;
    } else if (AHeight >= 1) {
        width = RoundToPixels(static_cast<double>(picture.width()) * AHeight / picture.height());
        height = AHeight;
    } else if (AWidth >= 1) {
        height = RoundToPixels(static_cast<double>(picture.height()) * AWidth / picture.width());
        width = AWidth;
    }
    std::int64_t left = AX;
    if (AAlignment == taRightJustify)
        left = FWidth - AX - width;
    else if (AAlignment == taCenter)
        left = AX - RoundToPixels(width / 2.0);
    if (Painting() && IsDrawable(left, AY))
        FPainter.drawImage(QRect(static_cast<int>(left), static_cast<int>(AY), width, height), picture);
    FLastGraphicWidth = width;
    FLastGraphicHeight = height;
}

void TImageAndPrintObj::DrawFooter()
{
    if (!Footer)
        return;
    FX = FMarginLeftPx;
    const std::int64_t top = FooterTop();
    FY = top - VerticalToPixels(0.2);
    if (FooterLine)
        DrawRule(FY);
    FY = top;
    if (!FooterTextLeft.empty())
        DrawFrameText([&] { WriteLine(ReplacePageNumber(FooterTextLeft), taLeftJustify, false); });
    if (!FooterTextCenter.empty())
        DrawFrameText([&] { WriteLine(ReplacePageNumber(FooterTextCenter), taCenter, false); });
    if (FooterTextRight != " ")
        DrawFrameText([&] { WriteLine(ReplacePageNumber(FooterTextRight), taRightJustify, false); });
    FFooterDone = true;
}

std::int64_t TImageAndPrintObj::FooterTop() const
{
    const std::int64_t top = std::int64_t(FHeight) - FMarginBottomPx + VerticalToPixels(0.5) + VerticalToPixels(0.2);
    // A bottom margin too small for the gaps and the line: the footer rises
    // until its line ends at the page's end. A picture has no end to keep.
    if (FTarget != ipoTargetPrinter)
        return top;
    return std::min<std::int64_t>(top, std::int64_t(FHeight) - GetLineHeight());
}

// --- Files -----------------------------------------------------------------------

bool TImageAndPrintObj::SaveEncoded(const std::string& AFileName, std::string_view AData) const
{
    return PlatformWriteFileReplacing(AFileName, AData, false).Status == pfsOk;
}

template <typename TEncode>
bool TImageAndPrintObj::EncodeAndSave(const std::string& AFileName, const TEncode& AEncode) const
{
    bool stopped = false;
    TEncodeProgress progress;
    if (OnProgress)
        progress = [&](std::int32_t ADone, std::int32_t ATotal) {
            stopped = !OnProgress(ipoStepEncode, ADone, ATotal);
            return !stopped;
        };
    std::string data;
    if (!AEncode(PixelsOf(FBitmap), data, progress)) {
        if (stopped)
            throw EOutputCanceled("PICTURE NOT SAVED");
        return false;
    }
    return SaveEncoded(AFileName, data);
}

bool TImageAndPrintObj::SaveToBMPFile(const std::string& AFileName) const
{
    if (AFileName.empty() || FBitmap.isNull())
        return false;
    return EncodeAndSave(AFileName, [](const TRGB32Pixels& APixels, std::string& AData,
                                       const TEncodeProgress& AProgress) { return EncodeBMP(APixels, AData, AProgress); });
}

bool TImageAndPrintObj::SaveToJPGFile(const std::string& AFileName) const
{
    if (AFileName.empty() || FBitmap.isNull())
        return false;
    if (FBitmap.width() > kMaxJPEGImageSide || FBitmap.height() > kMaxJPEGImageSide)
        throw EImageTooLargeError("PICTURE TOO LARGE FOR JPEG", FBitmap.width(), FBitmap.height());
    return EncodeAndSave(AFileName, [](const TRGB32Pixels& APixels, std::string& AData,
                                       const TEncodeProgress& AProgress) {
        return EncodeJPEG(APixels, kJPEGQuality, AData, AProgress);
    });
}

bool TImageAndPrintObj::SaveToPNGFile(const std::string& AFileName) const
{
    if (AFileName.empty() || FBitmap.isNull())
        return false;
    return EncodeAndSave(AFileName, [](const TRGB32Pixels& APixels, std::string& AData,
                                       const TEncodeProgress& AProgress) { return EncodePNG(APixels, AData, AProgress); });
}

bool TImageAndPrintObj::SaveToGIFFile(const std::string& /*AFileName*/) const
{
    return false;
}
