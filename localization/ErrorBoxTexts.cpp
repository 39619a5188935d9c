#include "localization/ErrorBoxTexts.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicFormat.h"
#include "foundation/KelErrors.h"
#include "localization/SprResGlobal.h"
#include "platform/PlatformSafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <system_error>

namespace {

// General texts of the UI text table.
constexpr std::int32_t kTextWarning = 3;           // "Warning"
constexpr std::int32_t kTextError = 7;             // "Error"
constexpr std::int32_t kTextRegularExpression = 86; // "Regular Expression"
constexpr std::int32_t kTextLoadingFailed = 110;    // "Loading Failed"
constexpr std::int32_t kTextProcessingFailed = 111; // "Processing Failed"
constexpr std::int32_t kTextSavingFailed = 112;     // "Saving Failed"
constexpr std::int32_t kTextPrinter = 183;          // "Printer"
// "The settings file was not loaded because it is too large: ..." (only
// settings files are read within a size limit).
constexpr std::int32_t kTextSettingsFileTooLarge = 711;
// "Not a regular file": a FIFO, socket or device where a file was to be
// read or written; no errno says that.
constexpr std::int32_t kTextNotRegularFile = 712;
// The program's text: "The picture would be too large to be created: ..."
constexpr std::int32_t kTextPictureTooLarge = 944;
constexpr std::int32_t kTextAtLeast = 946; // "At least", before a size
// "It is not known whether the print server received the whole print
// job ..." and "The print was canceled after the whole print job had been
// sent to the print server ..."
constexpr std::int32_t kTextPrintJobUnanswered = 947;
constexpr std::int32_t kTextPrintJobCanceledWhole = 948;
// "The print job could not be sent whole to the print server, but the
// server printed what it had received ..."
constexpr std::int32_t kTextPrintJobPrintedAsReceived = 950;

// The system's words for an errno value (in the language of the C locale
// the application set up); empty for 0.
std::string SystemReason(int AErrorCode)
{
    if (AErrorCode == kPlatformNotRegularFile)
        return SprTable[kTextNotRegularFile];
    return AErrorCode != 0 ? std::generic_category().message(AErrorCode) : std::string();
}

void AddLine(std::string& AText, const std::string& ALine)
{
    if (ALine.empty())
        return;
    if (!AText.empty())
        AText += '\n';
    AText += ALine;
}

// "2.0 GB (2,147,483,648 Byte)": the exact count shows a file just past the
// limit as larger than it, which the rounded figure alone may not.
std::string FileSizeText(std::uint64_t ASize)
{
    const auto size = static_cast<std::int64_t>(std::min<std::uint64_t>(ASize, INT64_MAX));
    const std::string bytes = FileSizeToStr(size, sizeTypeByte, 0, true, true);
    if (size < 1024)
        return bytes;
    return FileSizeToStr(size, sizeTypeBestUnit, 1, true, true) + " (" + bytes + ")";
}

} // namespace

std::string FileFailureText(std::int32_t ATextId, const std::string& APath, int AErrorCode)
{
    std::string text = SprTable[ATextId];
    AddLine(text, APath);
    AddLine(text, SystemReason(AErrorCode));
    return text;
}

TErrorBoxText GetErrorBoxText(const std::exception_ptr& AError)
{
    TErrorBoxText box;
    box.Caption = SprTable[kTextError];
    try {
        if (AError)
            std::rethrow_exception(AError);
        box.Text = SprTable[kTextProcessingFailed];
    } catch (const EFileTooLargeError& e) {
        box.Text = StrReplaceAll(SprTable[kTextSettingsFileTooLarge], "<X>", FileSizeText(e.Size));
        const auto limit = static_cast<std::int64_t>(std::min<std::uint64_t>(e.Limit, INT64_MAX));
        box.Text = StrReplaceAll(box.Text, "<Y>", FileSizeToStr(limit, sizeTypeBestUnit, 0, true, true));
        AddLine(box.Text, e.Path);
    } catch (const EFileWriteError& e) {
        box.Text = FileFailureText(kTextSavingFailed, e.Path, e.ErrorCode);
    } catch (const EFileError& e) {
        // Opening and reading: the file could not be loaded.
        box.Text = FileFailureText(kTextLoadingFailed, e.Path, e.ErrorCode);
    } catch (const EPrintJobError& e) {
        // Printed to a file: told as a save to that file is. A queue's job
        // names the queue, its temporary PDF when that failed, and the
        // system's or the print system's reason.
        if (e.ToFile()) {
            box.Text = FileFailureText(kTextSavingFailed, e.FileName, e.ErrorCode);
        } else if (e.Unconfirmed != pjuNone) {
            // A job that may well print: a warning of what is known. One the
            // server printed as far as it got it failed all the same.
            const bool printedAsReceived = e.Unconfirmed == pjuPrintedAsReceived;
            if (!printedAsReceived)
                box.Caption = SprTable[kTextWarning];
            box.Text = SprTable[printedAsReceived               ? kTextPrintJobPrintedAsReceived
                                : e.Unconfirmed == pjuUnanswered ? kTextPrintJobUnanswered
                                                                 : kTextPrintJobCanceledWhole];
            if (!e.Printer.empty())
                AddLine(box.Text, SprTable[kTextPrinter] + ": " + e.Printer);
            AddLine(box.Text, e.Reason);
        } else {
            box.Text = SprTable[kTextProcessingFailed];
            if (!e.Printer.empty())
                AddLine(box.Text, SprTable[kTextPrinter] + ": " + e.Printer);
            AddLine(box.Text, e.FileName);
            AddLine(box.Text, e.ErrorCode != 0 ? SystemReason(e.ErrorCode) : e.Reason);
        }
    } catch (const EImageTooLargeError& e) {
        // The size follows as data: the limits are in the text. A picture
        // refused before it was measured whole is at least that large.
        box.Text = SprTable[kTextPictureTooLarge];
        if (e.Width > 0 && e.Height > 0) {
            const std::string size = std::to_string(e.Width) + " \xC3\x97 " + std::to_string(e.Height);
            AddLine(box.Text, e.AtLeast ? SprTable[kTextAtLeast] + " " + size : size);
        }
    } catch (const EReadCanceled&) {
        box.Text = SprTable[kTextLoadingFailed];
    } catch (const ERegExError& e) {
        box.Text = SprTable[kTextProcessingFailed];
        std::string line = SprTable[kTextRegularExpression];
        if (!e.Reason.empty())
            line += ": " + e.Reason;
        AddLine(box.Text, line);
    } catch (...) {
        // Usage errors, other failures of our own and foreign exceptions: the
        // user can act on none of their texts.
        box.Text = SprTable[kTextProcessingFailed];
    }
    return box;
}

TErrorBoxText SaveFailureBoxText(const std::string& AFileName, const std::exception_ptr& AError, int& AErrorCode)
{
    AErrorCode = 0;
    try {
        if (AError)
            std::rethrow_exception(AError);
        AErrorCode = PlatformLastWriteFailure().ErrorCode;
    } catch (const EFileError& e) {
        AErrorCode = e.ErrorCode;
    } catch (const std::bad_alloc&) {
        AErrorCode = ENOMEM;
    } catch (...) {
        TErrorBoxText box = GetErrorBoxText(AError);
        box.Text = SprTable[kTextSavingFailed] + "\n" + AFileName + "\n" + box.Text;
        return box;
    }
    return {SprTable[kTextError], FileFailureText(kTextSavingFailed, AFileName, AErrorCode)};
}
