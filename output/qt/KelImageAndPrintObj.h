// TImageAndPrintObj draws text lines and tables of text cells from top to
// bottom onto a picture (pixels), a printer (centimetres, with page breaks)
// or a picture that imitates a printed page (centimetres at 28.35 px/cm).
// Pictures are QImage RGB32 at 96 dpi. A picture may be drawn through a
// window: only that part of it is kept, and what cannot reach the window is
// not drawn. GUI thread only (fonts); one object per output, owned by its
// creator.
#pragma once

#include "foundation/KelBasic.h"
#include "foundation/KelColors.h"
#include "foundation/KelErrors.h"
#include "output/KelTableRows.h"

#include <QFont>
#include <QImage>
#include <QPageRanges>
#include <QPainter>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFontMetrics;
class QPrinter;
class TPlatformReplacingFile;
class TPrintOutputPipe;
// The pixels of a large picture and whether they are handed on to a taller
// one (internal to the drawing object).
struct TIPOPixelBuffer {
    void* Data;
    bool HandedOn;
};

enum TImageAndPrintObjTarget : std::int32_t {
    ipoTargetBitmap = 0,
    ipoTargetPrinter = 1,
    ipoTargetPrintLayout = 2,
};

// One table column for DrawTable.
struct TIPOColumnInfoRec {
    std::int32_t Alignment = taLeftJustify; // a TAlignment
    std::string Caption;
};
using TIPOColumnInfoRecArr = std::vector<TIPOColumnInfoRec>;

// What the object is doing when it reports progress.
enum TIPOProgressStep : std::int32_t {
    ipoStepMeasure = 0, // the table's cells
    ipoStepDraw = 1,    // the table's rows
    ipoStepEncode = 2,  // the picture's pixel rows, when saved
    ipoStepHandOver = 3, // a whole print job with the print system (nothing counted)
};

// Asked with the step, what is done and how much there is in all; false stops.
using TIPOProgress = std::function<bool(TIPOProgressStep AStep, std::int64_t ADone, std::int64_t ATotal)>;

// The widths one drawing measured (each table's columns, the widest line of
// each block of lines), in the order measured. Another drawing of the same
// texts, in any order of rows, takes them instead of measuring again.
struct TIPOMeasuredWidths {
    std::vector<TIntArray> Steps;
};

class TImageAndPrintObj {
public:
    // A picture is refused (EImageTooLargeError, before anything is
    // allocated) past kMaxImagePixels, the memory cap of the bitmap (1 GiB),
    // or past kMaxImageSide on a side: Qt's raster engine draws no text
    // beyond that coordinate.
    static constexpr std::int32_t kMaxImageSide = (1 << 23) - 1;
    static constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 28;
    static constexpr double kPrintLayoutPixelsPerCm = 28.35;
    static constexpr std::int32_t kJPEGQuality = 100;
    // A printed table wider than the page shrinks to this part of the font
    // size at most; past it the columns go on in bands on further pages.
    static constexpr double kMinPrintFontScale = 0.6;

    // A picture of AWidth x AHeight pixels filled with ABackground.
    static std::unique_ptr<TImageAndPrintObj> Create(std::int32_t AWidth, std::int32_t AHeight, TColor ABackground);
    // With AAsImage a print layout (a 1 x 1 white picture that grows);
    // otherwise a print job on APrinter named AJobTitle. A printer name found
    // among the installed printers selects that printer, any other keeps
    // APrinter's. Throws EPrintJobError when the job does not start, also
    // when APrinter has neither a file nor a queue to print to (with the
    // print system's reason). A job printed to a file writes a temporary
    // file beside it, which replaces the file only when the job ends whole
    // (the old file stays otherwise); a job to a printer's queue is sent
    // only when it ends whole.
    // The job puts out only the pages of APrinter's page range (numbered as
    // printed, page after page of every band); see JobCopyCount for copies.
    // AOnProgress becomes OnProgress at once: asking the print system why
    // there is no printer waits with it (a stop raises EOutputCanceled).
    static std::unique_ptr<TImageAndPrintObj> CreateForPrinter(bool AAsImage, const std::string& AJobTitle,
                                                               const std::string& APrinterName,
                                                               QPrinter* APrinter = nullptr,
                                                               TIPOProgress AOnProgress = nullptr);
    // Draws a pending footer and header and ends a print job; gone because
    // of an exception (a Cancel, a failure while drawing) it aborts the job.
    ~TImageAndPrintObj();
    TImageAndPrintObj(const TImageAndPrintObj&) = delete;
    TImageAndPrintObj& operator=(const TImageAndPrintObj&) = delete;

    // What the destructor does, with the answer: False when the printer
    // reports an error at the end of the job, or the job did not reach its
    // file or queue whole; JobError then tells why. Later calls do nothing
    // but give the same answer. A job for a queue is handed to the print
    // system on a thread of its own while OnProgress is asked
    // (ipoStepHandOver); a stop there raises EOutputCanceled at once, the
    // job is not sent, or canceled once the print system made it. A job
    // that went out whole may print and is not canceled: a stop after that
    // still ends the wait at once. One whose answer never came is done when
    // the server, asked after, holds its document, and not done when the
    // server does not (it is canceled then). Such a stop, or a server that
    // does not tell, gives a JobError whose Unconfirmed says which, as does
    // a document that failed on the way of which the server printed what it
    // had received (it refused the cancel as the job was done).
    bool EndJob();
    const std::optional<EPrintJobError>& JobError() const { return FJobError; }
    // Ends a print job unfinished: the printer is asked to abort it (Qt's
    // own engines cannot once pages went out), a file being printed to is
    // not written. Later calls, and EndJob after it, do nothing.
    void AbortJob();
    // The copies the job must hold itself: the printer's copy count when it
    // prints to a file, 1 when the print system makes them (a queue).
    std::int32_t JobCopyCount() const;
    // The next copy of the job: the page being left is ended, and what is
    // drawn next starts again at page 1, in the plain font style, on a page
    // of its own. The drawing is repeated by the caller.
    void NewCopy();

    // A picture (or print layout) drawn through a window: the bitmap holds
    // only AWindow (picture coordinates) as the whole picture shows it,
    // Width and Height are the whole picture's, and rows and cells that
    // cannot reach the window are neither measured nor drawn. Set before
    // anything is drawn. An empty window gives the picture's size alone.
    void SetWindow(const QRect& AWindow);
    // With AKept, tables and blocks of lines take their widths from it in
    // turn instead of measuring (a step it lacks, or of another column
    // count, is measured). ARecord, when set, gets every width measured.
    void UseMeasuredWidths(const TIPOMeasuredWidths* AKept) { FKeptWidths = AKept; FKeptStep = 0; }
    void RecordMeasuredWidths(TIPOMeasuredWidths* ARecord) { FRecordedWidths = ARecord; }
    // Raises EImageTooLargeError when a picture of AWidth x AHeight cannot
    // be made; AAtLeast when the picture is only known to be at least that large.
    void CheckPictureSize(std::int64_t AWidth, std::int64_t AHeight, bool AAtLeast = false) const;
    // On a picture that grows: raises EImageTooLargeError when ACount more
    // lines below the current position cannot fit even AMinWidth wide
    // (nothing is measured but the line height). The error gives the size
    // known so far, marked AtLeast.
    void CheckLinesFit(std::int64_t ACount, std::int64_t AMinWidth = 0) const;
    // CheckLinesFit for a table of ARowCount rows (and a caption row with
    // AWithHeader); a refusal names the width of the captions alone,
    // measured in bold, as the table's least.
    void CheckTableFits(std::int64_t ARowCount, bool AWithHeader, const TIPOColumnInfoRecArr& AColumns);
    // Asked while a table is measured and drawn, while a picture is encoded
    // for a file and while the print system is waited for. False stops:
    // EOutputCanceled is raised and no file is written, no job printed.
    TIPOProgress OnProgress;
    // Work done so far: texts measured, and table rows and lines of text drawn.
    std::int64_t MeasuredTextCount() const { return FMeasuredTexts; }
    std::int64_t DrawnRowCount() const { return FDrawnRows; }

    TImageAndPrintObjTarget Target() const { return FTarget; }

    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    // On a picture the bitmap is resized; a grown strip gets ColorBackground.
    void SetWidth(std::int32_t AValue);
    void SetHeight(std::int32_t AValue);
    bool AutoSize = false;

    const std::string& FontName() const { return FFontName; }
    void SetFontName(const std::string& AValue);
    std::int32_t FontSize() const { return FFontSize; }
    void SetFontSize(std::int32_t AValue);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor AValue);
    bool FontBold() const { return FFontBold; }
    bool FontItalic() const { return FFontItalic; }
    bool FontUnderline() const { return FFontUnderline; }
    bool FontStrikeOut() const { return FFontStrikeOut; }
    void SetFontBold(bool AValue);
    void SetFontItalic(bool AValue);
    void SetFontUnderline(bool AValue);
    void SetFontStrikeOut(bool AValue);
    TColor ColorBackground() const { return FColorBackground; }
    void SetColorBackground(TColor AValue);

    // Lengths in the target's unit (pixels or centimetres).
    double MarginTop() const { return FMarginTop; }
    double MarginRight() const { return FMarginRight; }
    double MarginBottom() const { return FMarginBottom; }
    double MarginLeft() const { return FMarginLeft; }
    void SetMarginTop(double AValue);
    void SetMarginRight(double AValue);
    void SetMarginBottom(double AValue);
    void SetMarginLeft(double AValue);
    double LineSpacing() const { return FLineSpacing; }
    void SetLineSpacing(double AValue);
    double ColSpacing() const { return FColSpacing; }
    void SetColSpacing(double AValue);

    std::int32_t PageNumber = 1;
    // From the current position to the bottom margin: centimetres on the
    // printer, whole centimetres on the print layout, pixels on a picture.
    double RemainingSpaceToMarginBottom() const;

    bool Header = false;
    bool HeaderLine = true;
    std::string HeaderTextLeft, HeaderTextCenter, HeaderTextRight;
    std::string HeaderGraphicFile; // several separated by "|"
    TAlignment HeaderGraphicPosition = taRightJustify;
    bool Footer = false;
    bool FooterLine = true;
    std::string FooterTextLeft, FooterTextCenter, FooterTextRight;

    // The current position in pixels; Y is the top of the next line. 64 bits:
    // line after line of spacing must not overflow.
    std::int64_t X() const { return FX; }
    std::int64_t Y() const { return FY; }
    // Conversions of a length in the target's unit to pixels.
    std::int32_t HorizontalToPixels(double AValue) const;
    std::int32_t VerticalToPixels(double AValue) const;

    // Alignment: 0 left, 1 right, 2 centred (over the current x to Width -
    // right margin).
    void ResetPosition();
    void WriteLine(const std::string& AText, std::int32_t AAlignment, bool AAdvance);
    void DrawTextAt(const std::string& AText, std::int64_t AX, std::int32_t AAlignment, std::int64_t ASpanEnd,
                    bool AAdvance);
    void WriteText(const std::string& AText, std::int32_t AAlignment, bool AAdvance);
    void WriteLines(std::int32_t AAlignment, bool AAdvance, const TStrArray& ALines);
    // On the printer the page break is checked before a line is drawn, not
    // after one: a page is opened only for a line that follows.
    void NewLine();
    // Printer only: a new page when a line of ALineHeight, with the line
    // spacing above it, would pass BodyBottom, unless the page holds no line
    // yet.
    void CheckPageBreak(std::int32_t ALineHeight);
    // Where a printed page's lines end: the bottom margin, or higher, above
    // a footer that had to rise to stay on the page (with the footer's usual
    // gap of 0.5 cm above its rule).
    std::int64_t BodyBottom() const;
    void NewPage();
    // On the printer a table wider than the page shrinks or is printed in
    // bands of columns (see kMinPrintFontScale): every band's rows, page after
    // page, then the next band on a new page; with several bands each page
    // repeats the caption row. All bands break their pages at the same rows,
    // and each band's first page leaves the room of what stands above the
    // table on the first. A picture too large for the table is refused
    // before its cells are measured when its height alone decides, else as
    // soon as the widths measured so far decide.
    // A refusal's size is marked AtLeast unless every cell was measured.
    void DrawTable(bool AWithHeader, const TIPOColumnInfoRecArr& AColumns, const TStrArray2D& ATable);
    void DrawTable(bool AWithHeader, const TIPOColumnInfoRecArr& AColumns, const TTableRowSource& ARows);
    // The column widths in pixels of the table drawn last.
    const TIntArray& TableColumnWidths() const { return FTableColumnWidths; }
    std::int64_t GetLinesHeight(std::int32_t ACount) const;
    static std::int32_t CountLines(const std::string& AText);
    // Height of "Wg" in the current font on the target.
    std::int32_t GetLineHeight() const;
    std::int32_t GetTextWidth(const std::string& AText) const;

    // Their texts have no line spacing above and break no page. A footer
    // whose gap below the bottom margin reaches past the page's end is
    // drawn higher, with its last line on the page.
    void DrawHeader();
    void DrawFooter();

    // The picture, still owned by the object.
    const QImage& GetBitmap() const { return FBitmap; }

    // True only when the picture was encoded and written (the old file stays
    // otherwise); nothing happens for an empty name. A picture with a side
    // above kMaxJPEGImageSide raises EImageTooLargeError in SaveToJPGFile.
    bool SaveToBMPFile(const std::string& AFileName) const;
    bool SaveToJPGFile(const std::string& AFileName) const;
    bool SaveToPNGFile(const std::string& AFileName) const;
    // GIF is not written: always False.
    bool SaveToGIFFile(const std::string& AFileName) const;

    // The last picture drawn in the header.
    std::int32_t LastGraphicWidth() const { return FLastGraphicWidth; }
    std::int32_t LastGraphicHeight() const { return FLastGraphicHeight; }

private:
    // Columns First to End - 1 of a printed table, side by side on one page.
    struct TColumnBand {
        std::size_t First;
        std::size_t End;
    };
    std::vector<TColumnBand> FitPrintedTable(TIntArray& AWidths, const std::function<TIntArray()>& AMeasure);

    explicit TImageAndPrintObj(TImageAndPrintObjTarget ATarget);
    bool IsPicture() const { return FTarget != ipoTargetPrinter; }
    QPaintDevice* Device() const;
    void ResizeBitmap(std::int32_t AWidth, std::int32_t AHeight);
    void GrowTaller(std::int32_t AHeight);
    void SetLength(double& AValue, std::int32_t& APixels, double ANewValue, bool AVertical);
    void GrowTo(std::int64_t AWidth, std::int64_t AHeight);
    void ApplyFont();
    // The file the engine's pages go to (through FOutputPipe); raises
    // EPrintJobError, after CloseOutput, when it or the pipe cannot be made.
    void OpenOutput(std::string AFileName);
    // Drops what OpenOutput made (an uncommitted file is removed) and gives
    // the printer back its output; only after the painter has ended.
    void CloseOutput();
    // Gives the printer back the file name it had before the job.
    void RestoreOutputFileName();
    // What a wait for the print system asks (nothing without OnProgress).
    std::function<bool()> ProgressWhileWaiting();
    void DropQueueFile();
    // Header and footer texts: no line spacing above their first line.
    template <typename TDraw>
    void DrawFrameText(const TDraw& ADraw);
    void ApplyFontStyle(bool ABold, bool AItalic, bool AUnderline, bool AStrikeOut);
    void DrawTextBox(std::int64_t AX, std::int64_t AY, const QString& AText, std::int32_t AWidth);
    void DrawRule(std::int64_t AY);
    void DrawHeaderGraphic(const std::string& AFileName, std::int64_t AX, TAlignment AAlignment,
                           std::int32_t AHeight, std::int32_t AWidth, std::int64_t AY);
    std::string ReplacePageNumber(const std::string& AText) const;
    // The top of the footer's text: below the bottom margin as far as the
    // page lets it.
    std::int64_t FooterTop() const;
    // Printer only: the job is on printed page ASheet of the current copy; a
    // page in the range takes a page of the printer's own.
    void EnterSheet(std::int32_t ASheet);
    // Whether what is drawn now reaches the target: not on a printed page
    // outside the range.
    bool Painting() const { return FPainter.isActive() && SheetPutOut(); }
    bool SheetPutOut() const { return FSheetRanges.isEmpty() || FSheetRanges.contains(FSheet); }
    bool SaveEncoded(const std::string& AFileName, std::string_view AData) const;
    // Encodes with OnProgress asked after every pixel row; EOutputCanceled
    // when it says stop.
    template <typename TEncode>
    bool EncodeAndSave(const std::string& AFileName, const TEncode& AEncode) const;
    void ReportProgress(TIPOProgressStep AStep, std::int64_t ADone, std::int64_t ATotal) const;
    std::int32_t Measure(const QFontMetrics& AMetrics, const QString& AText) const;
    // The next kept widths when they have ACount entries, else null.
    const TIntArray* NextKeptWidths(std::size_t ACount);
    void RecordWidths(const TIntArray& AWidths);
    // Whether a box reaches the window, with AInk pixels around it for what
    // glyphs may draw outside their box (italics, accents): a line height.
    bool ReachesWindow(std::int64_t ALeft, std::int64_t ATop, std::int64_t AWidth, std::int64_t AHeight,
                       std::int64_t AInk) const;
    // The bottom of the picture below ACount more lines of the current font.
    std::int64_t LinesBottom(std::int64_t ACount) const;
    double PixelsPerUnitX() const;
    double PixelsPerUnitY() const;

    TImageAndPrintObjTarget FTarget;
    QPrinter* FPrinter = nullptr; // not owned
    // A job printed to a file: the file the printer writes, and the name
    // the printer is given back at the end.
    std::unique_ptr<TPlatformReplacingFile> FOutputFile;
    std::string FOutputFileName;
    // A job to a printer's queue: the PDF it is drawn into, handed to the
    // queue only when the job ends whole.
    std::string FQueueFile;
    std::string FQueueName;
    // Carries the engine's bytes into FOutputFile, every write checked; it
    // goes after the painter has ended and before the file.
    std::unique_ptr<TPrintOutputPipe> FOutputPipe;
    std::optional<EPrintJobError> FJobError;
    int FUncaughtAtCreation = 0;
    QImage FBitmap;
    TIPOPixelBuffer* FPixelBuffer = nullptr; // FBitmap's, when it is a large picture
    QPainter FPainter;
    QFont FFont;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    std::string FFontName;
    std::int32_t FFontSize = 10;
    TColor FFontColor = clBlack;
    bool FFontBold = false, FFontItalic = false, FFontUnderline = false, FFontStrikeOut = false;
    TColor FColorBackground = clWhite;
    double FMarginTop = 0, FMarginRight = 0, FMarginBottom = 0, FMarginLeft = 0;
    std::int32_t FMarginTopPx = 0, FMarginRightPx = 0, FMarginBottomPx = 0, FMarginLeftPx = 0;
    double FLineSpacing = 0, FColSpacing = 0;
    std::int32_t FLineSpacingPx = 0, FColSpacingPx = 0;
    std::int64_t FX = 0, FY = 0;
    bool FFirstLine = true;
    bool FPageEmpty = true;     // no line drawn on the current page yet
    bool FDrawingFrame = false; // a header or footer is being drawn
    bool FHeaderDone = false, FFooterDone = false;
    bool FEnded = false;
    // Printed pages: the range put out (empty: all), the current page's
    // number in its copy, and whether the printer's current page already
    // holds one.
    QPageRanges FSheetRanges;
    std::int32_t FSheet = 1;
    bool FPrinterPageUsed = false;
    std::int32_t FLastGraphicWidth = 0, FLastGraphicHeight = 0;
    TIntArray FTableColumnWidths;
    bool FWindowed = false;
    QRect FWindow;
    const TIPOMeasuredWidths* FKeptWidths = nullptr;
    std::size_t FKeptStep = 0;
    TIPOMeasuredWidths* FRecordedWidths = nullptr;
    mutable std::int64_t FMeasuredTexts = 0;
    std::int64_t FDrawnRows = 0;
};
