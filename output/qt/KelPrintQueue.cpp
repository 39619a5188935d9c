#include "output/qt/KelPrintQueue.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace {

// Where Qt keeps the print dialog's CUPS options on the engine.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::string Local8(const QString& AText)
{
    return AText.toLocal8Bit().toStdString();
}

// A connection that waits no longer than this for a server that does not answer.
constexpr int kConnectTimeoutMs = 3000;

std::string SystemReason(int AErrorCode)
{
    return std::generic_category().message(AErrorCode);
}

// The system's reason why ASocket cannot connect to AAddress; empty once it did.
std::string ConnectWithin(int ASocket, const sockaddr* AAddress, socklen_t ALength)
{
    if (::connect(ASocket, AAddress, ALength) == 0)
        return {};
    if (errno != EINPROGRESS)
        return SystemReason(errno);
    pollfd wait{ASocket, POLLOUT, 0};
    const int ready = ::poll(&wait, 1, kConnectTimeoutMs);
    if (ready == 0)
        return SystemReason(ETIMEDOUT);
    int error = 0;
    socklen_t length = sizeof error;
    if (ready < 0 || ::getsockopt(ASocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return SystemReason(errno);
    return error != 0 ? SystemReason(error) : std::string();
}

// Why the server's local socket at APath cannot be reached; empty when it can.
std::string ConnectError(const std::string& APath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (APath.size() >= sizeof address.sun_path)
        return SystemReason(ENAMETOOLONG);
    std::memcpy(address.sun_path, APath.c_str(), APath.size() + 1);
    const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle < 0)
        return SystemReason(errno);
    const std::string reason = ConnectWithin(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(handle);
    return reason;
}

// Why the server at AHost and APort cannot be reached: the reason of its
// last address that failed; empty when one answers.
std::string ConnectError(const std::string& AHost, int APort)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(AHost.c_str(), std::to_string(APort).c_str(), &hints, &found);
    if (lookup != 0)
        return lookup == EAI_SYSTEM ? SystemReason(errno) : ::gai_strerror(lookup);
    std::string reason;
    for (const addrinfo* at = found; at; at = at->ai_next) {
        const int handle = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, at->ai_protocol);
        if (handle < 0) {
            reason = SystemReason(errno);
            continue;
        }
        reason = ConnectWithin(handle, at->ai_addr, at->ai_addrlen);
        ::close(handle);
        if (reason.empty())
            break;
    }
    ::freeaddrinfo(found);
    return reason;
}

} // namespace

TPrintSystemError PrintSystemLastError()
{
    TPrintSystemError error;
    const ipp_status_t status = cupsLastError();
    const char* words = cupsLastErrorString();
    error.Reason = words && *words ? words : ippErrorString(status);
    // CUPS tells a server it cannot reach as an internal error with a stale
    // errno ("No such file or directory"); the server is then asked itself.
    if (status >= IPP_STATUS_ERROR_INTERNAL) {
        TPrintSystemError unreachable = PrintServerUnreachable();
        if (!unreachable.Reason.empty())
            return unreachable;
    }
    return error;
}

TPrintSystemError PrintServerUnreachable()
{
    TPrintSystemError error;
    const char* server = cupsServer();
    if (!server || !*server)
        return error;
    const std::string name = server;
    if (name.front() == '/') {
        error.Server = name;
        error.Reason = ConnectError(name);
    } else {
        error.Server = name + ":" + std::to_string(ippPort());
        error.Reason = ConnectError(name, ippPort());
    }
    if (error.Reason.empty())
        error.Server.clear();
    return error;
}

TPrintSystemError PrintSystemProblem()
{
    TPrintSystemError unreachable = PrintServerUnreachable();
    if (!unreachable.Reason.empty())
        return unreachable;
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)) {
        cupsFreeDests(1, dest);
        return {};
    }
    return PrintSystemLastError();
}

TPrintSystemError SubmitToPrintQueue(const TPrintQueueJob& AJob)
{
    std::vector<cups_option_t> options;
    options.reserve(AJob.Options.size());
    for (const auto& [name, value] : AJob.Options)
        options.push_back(cups_option_t{const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str())});
    const int job = cupsPrintFile(AJob.Printer.c_str(), AJob.File.c_str(), AJob.Title.c_str(),
                                  static_cast<int>(options.size()), options.empty() ? nullptr : options.data());
    if (job > 0)
        return {};
    return PrintSystemLastError();
}

TPrintQueueSubmit& PrintQueueSubmitter()
{
    static TPrintQueueSubmit submitter = SubmitToPrintQueue;
    return submitter;
}

std::string PrintQueueOf(QPrinter& APrinter)
{
    QPrintEngine* engine = APrinter.printEngine();
    if (!engine || !engine->property(QPrintEngine::PPK_OutputFileName).toString().isEmpty())
        return {};
    // An instance ("queue/instance") only chose the settings; the job goes to the queue.
    return Local8(engine->property(QPrintEngine::PPK_PrinterName).toString().section(u'/', 0, 0));
}

TPrintQueueJob PrintQueueJobOf(QPrinter& APrinter, const std::string& AFile)
{
    QPrintEngine* engine = APrinter.printEngine();
    TPrintQueueJob job;
    job.File = AFile;
    job.Printer = Local8(engine->property(QPrintEngine::PPK_PrinterName).toString().section(u'/', 0, 0));
    job.Title = Local8(engine->property(QPrintEngine::PPK_DocumentName).toString());
    // The options Qt's CUPS engine sends with a job, in its order.
    const QPageLayout layout = engine->property(QPrintEngine::PPK_QPageLayout).value<QPageLayout>();
    job.Options.emplace_back("media", Local8(layout.pageSize().key()));
    const int copies = engine->property(QPrintEngine::PPK_CopyCount).toInt();
    if (copies > 1) {
        job.Options.emplace_back("copies", std::to_string(copies));
        if (engine->property(QPrintEngine::PPK_CollateCopies).toBool())
            job.Options.emplace_back("Collate", "True");
    }
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    switch (QPrinter::DuplexMode(engine->property(QPrintEngine::PPK_Duplex).toInt())) {
    case QPrinter::DuplexNone: job.Options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        job.Options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide: job.Options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: job.Options.emplace_back("sides", "two-sided-short-edge"); break;
    }
    if (landscape)
        job.Options.emplace_back("landscape", "");
    // The dialog's own choices (page range, page set, colour, ...) come in name, value pairs.
    const QStringList cupsOptions = engine->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < cupsOptions.size(); i += 2)
        job.Options.emplace_back(Local8(cupsOptions[i]), Local8(cupsOptions[i + 1]));
    return job;
}

void ResetPageSelection(QPrinter& APrinter)
{
    APrinter.setPrintRange(QPrinter::AllPages);
    APrinter.setPageRanges(QPageRanges());
    APrinter.setCopyCount(1);
    QPrintEngine* engine = APrinter.printEngine();
    if (!engine)
        return;
    // The dialog sets these only when chosen, so an earlier choice would stay.
    const QStringList options = engine->property(kCupsOptions).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] != u"page-ranges" && options[i] != u"page-set")
            kept << options[i] << options[i + 1];
    if (kept.size() != options.size())
        engine->setProperty(kCupsOptions, kept);
}

std::string PrintQueueFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

std::string CreatePrintQueueFile()
{
    std::string path = PrintQueueFolder() + "/dorvane-print-XXXXXX.pdf";
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    return path;
}
