// The program's exception family. Everything the program throws derives from
// EDorvaneError, so the event boundary and the reader threads catch one type.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

class EDorvaneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file operation failed; Path names the file, ErrorCode is errno (0 if none).
class EFileError : public EDorvaneError {
public:
    EFileError(const std::string& AMessage, std::string APath, int AErrorCode = 0)
        : EDorvaneError(AMessage), Path(std::move(APath)), ErrorCode(AErrorCode) {}
    std::string Path;
    int ErrorCode;
};

class EFileOpenError : public EFileError {
public:
    using EFileError::EFileError;
};

class EFileReadError : public EFileError {
public:
    using EFileError::EFileError;
};

// A file read only up to a size limit (settings files) is larger than that:
// refused before it is read, or as soon as a read finds more than Limit
// bytes (a file that grew). Size is what was found, in bytes.
class EFileTooLargeError : public EFileReadError {
public:
    EFileTooLargeError(const std::string& AMessage, std::string APath, std::uint64_t ASize, std::uint64_t ALimit)
        : EFileReadError(AMessage, std::move(APath)), Size(ASize), Limit(ALimit) {}
    std::uint64_t Size;
    std::uint64_t Limit;
};

class EFileWriteError : public EFileError {
public:
    using EFileError::EFileError;
};

// A long read was stopped through its stop flag (a reader thread that must end).
class EReadCanceled : public EDorvaneError {
public:
    using EDorvaneError::EDorvaneError;
};

// The user stopped an output (Cancel in its progress window) before it was
// complete; nothing was written.
class EOutputCanceled : public EDorvaneError {
public:
    using EDorvaneError::EDorvaneError;
};

// A regular expression that does not compile or exceeds its match limits;
// Reason is PCRE2's own text (empty when there is none).
class ERegExError : public EDorvaneError {
public:
    explicit ERegExError(const std::string& AMessage, std::string AReason = {})
        : EDorvaneError(AMessage), Reason(std::move(AReason)) {}
    std::string Reason;
};

// A picture of the list cannot be made at this size: past the side a format
// can hold (JPEG), past the memory cap of the bitmap or past what the
// clipboard can take. Width and Height are the picture's size in pixels;
// with AtLeast they are only what was measured before the refusal: the
// picture would be at least that large.
class EImageTooLargeError : public EDorvaneError {
public:
    EImageTooLargeError(const std::string& AMessage, std::int64_t AWidth, std::int64_t AHeight, bool AAtLeast = false)
        : EDorvaneError(AMessage), Width(AWidth), Height(AHeight), AtLeast(AAtLeast) {}
    std::int64_t Width;
    std::int64_t Height;
    bool AtLeast;
};

// A job to a queue whose document went out whole to the print server and
// is not known to have reached it: no answer came and the server, asked
// after, did not tell what it holds (pjuUnanswered), or the print was
// canceled before either (pjuCanceledWhole). Either way it may print.
// pjuPrintedAsReceived: the job's document did not go out whole, and the
// server, refusing the cancel that followed as the job was done, printed
// what it had received of it.
enum TPrintJobUnconfirmed { pjuNone, pjuUnanswered, pjuCanceledWhole, pjuPrintedAsReceived };

// A print job did not start, or did not reach its file or queue whole, or
// is not known to have been taken (Unconfirmed).
// FileName is the file printed to, or what failed besides it (Aside): the
// queue's temporary PDF or folder, the folder of the job's pipe, the print
// system's server; Printer the queue of a job to a queue; ErrorCode the
// errno of the failing call (0 if none); Reason the print system's own words.
class EPrintJobError : public EDorvaneError {
public:
    explicit EPrintJobError(const std::string& AMessage, std::string AFileName = {}, int AErrorCode = 0,
                            std::string APrinter = {}, std::string AReason = {}, bool AAside = false)
        : EDorvaneError(AMessage), FileName(std::move(AFileName)), ErrorCode(AErrorCode),
          Printer(std::move(APrinter)), Reason(std::move(AReason)), Aside(AAside) {}
    // Printed to a file of the user's (no queue) and that file failed.
    bool ToFile() const { return Printer.empty() && !FileName.empty() && !Aside; }
    std::string FileName;
    int ErrorCode;
    std::string Printer;
    std::string Reason;
    bool Aside;
    TPrintJobUnconfirmed Unconfirmed = pjuNone;
};

// Misuse of the program's own interfaces (a programming error). Messages are
// upper-case diagnostic texts, never shown as user messages.
class EUsageError : public EDorvaneError {
public:
    using EDorvaneError::EDorvaneError;
};
