#include "output/qt/KelPrintQueue.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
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

namespace {

// CUPS keeps its server, port, user and encryption per thread: a question's
// thread takes those of the thread that asks.
struct TCupsSettings {
    std::string Server;
    int Port = 0;
    std::string User;
    http_encryption_t Encryption = HTTP_ENCRYPTION_IF_REQUESTED;
};

TCupsSettings CupsSettingsOfThisThread()
{
    TCupsSettings settings;
    if (const char* server = cupsServer())
        settings.Server = server;
    settings.Port = ippPort();
    if (const char* user = cupsUser())
        settings.User = user;
    settings.Encryption = cupsEncryption();
    return settings;
}

// One question, shared by the thread that asks and the question's thread;
// whichever ends last frees it.
struct TPrintSystemCall {
    std::mutex Lock;
    std::condition_variable Changed;
    TPrintSystemStop Stop;
    bool Finished = false;
    TPrintSystemError Answer;
    std::exception_ptr Thrown;
    // A password CUPS wants on the question's thread, asked by the waiting
    // thread: set until it answered.
    bool PasswordWanted = false;
    std::string Prompt, Method, Resource;
    http_t* Http = nullptr;
    std::optional<std::string> Password;
    std::string User;
};

// The questions still running. Never destroyed: a thread left running at
// exit still counts itself out.
struct TRunningQuestions {
    std::mutex Lock;
    std::condition_variable Changed;
    int Count = 0;
};

TRunningQuestions& RunningQuestions()
{
    static auto* running = new TRunningQuestions;
    return *running;
}

// A question starts (+1) or ends (-1).
void CountQuestion(int AChange)
{
    TRunningQuestions& running = RunningQuestions();
    {
        const std::lock_guard lock(running.Lock);
        running.Count += AChange;
    }
    running.Changed.notify_all();
}

// Set on a question's thread while it cancels a job whose document failed:
// the user is not asked for a password to cancel what failed.
thread_local bool tNoPassword = false;

// CUPS's password callback on a question's thread. The waiting thread asks
// through its own callback (Qt's asks the user in a dialog); a question
// nobody waits for any more (given up, or answered) gets none.
const char* PasswordFromTheAsker(const char* APrompt, http_t* AHttp, const char* AMethod, const char* AResource,
                                 void* ACall)
{
    auto& call = *static_cast<TPrintSystemCall*>(ACall);
    std::unique_lock lock(call.Lock);
    if (call.Finished || call.Stop.NobodyWaits() || tNoPassword)
        return nullptr;
    call.Prompt = APrompt ? APrompt : "";
    call.Method = AMethod ? AMethod : "";
    call.Resource = AResource ? AResource : "";
    call.Http = AHttp;
    call.PasswordWanted = true;
    call.Changed.notify_all();
    call.Changed.wait(lock, [&] { return !call.PasswordWanted || call.Stop.NobodyWaits(); });
    const bool answered = !call.PasswordWanted;
    call.PasswordWanted = false;
    if (!answered || !call.Password)
        return nullptr;
    // The user may have been changed along with the password.
    if (!call.User.empty())
        cupsSetUser(call.User.c_str());
    return call.Password->c_str();
}

void RunQuestion(const std::shared_ptr<TPrintSystemCall>& ACall, const TCupsSettings& ASettings,
                 TPrintSystemQuestion AQuestion)
{
    cupsSetServer(ASettings.Server.empty() ? nullptr : ASettings.Server.c_str());
    ippSetPort(ASettings.Port);
    cupsSetUser(ASettings.User.empty() ? nullptr : ASettings.User.c_str());
    cupsSetEncryption(ASettings.Encryption);
    cupsSetPasswordCB2(PasswordFromTheAsker, ACall.get());
    TPrintSystemError answer;
    std::exception_ptr thrown;
    TPrintSystemFollowUp then;
    try {
        answer = AQuestion(ACall->Stop, then);
    } catch (...) {
        thrown = std::current_exception();
    }
    // What the question owns (a job's file) goes before anyone hears of the end.
    AQuestion = nullptr;
    {
        const std::lock_guard lock(ACall->Lock);
        ACall->Answer = std::move(answer);
        ACall->Thrown = thrown;
        ACall->Finished = true;
    }
    ACall->Changed.notify_all();
    // May wait for the server as long as CUPS does: nobody waits for it but
    // the program's end, for a while, and nobody is left to hear of a failure.
    if (then) {
        try {
            then();
        } catch (...) {
        }
        then = nullptr;
    }
    CountQuestion(-1);
}

// A file handle a hand-over owns; closed when the last copy of its question goes.
struct TOwnedHandle {
    explicit TOwnedHandle(int AHandle) : Value(AHandle) {}
    ~TOwnedHandle() { ::close(Value); }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    int Value;
};

// The hand-over's own connection (one hand-over per thread): the job is
// made, its document sent and the job canceled on it, so that a password
// CUPS asked for once serves all three, and a stop can cut the document
// off (see CupsSendDocument). Closed when the thread ends. With it, how
// long the hand-over waits for its document's answer, and for a question
// about its job.
struct THandOverConnection {
    http_t* Http = nullptr;
    std::chrono::milliseconds AnswerWait = TPrintSystemSteps().AnswerWait;
    std::chrono::milliseconds QuestionWait = TPrintSystemSteps().QuestionWait;
    std::chrono::milliseconds SettleWait = TPrintSystemSteps().SettleWait;
    ~THandOverConnection()
    {
        if (Http)
            httpClose(Http);
    }
};
thread_local THandOverConnection tHandOverConnection;

TPrintSystemError HandOver(const TPrintSystemSteps& ASteps, const TPrintQueueJob& AJob, int AHandle,
                           TPrintSystemStop& AStop, TPrintSystemFollowUp& AThen)
{
    if (AStop.Stopped())
        return {};
    tHandOverConnection.AnswerWait = ASteps.AnswerWait;
    tHandOverConnection.QuestionWait = ASteps.QuestionWait;
    tHandOverConnection.SettleWait = ASteps.SettleWait;
    TPrintSystemError error;
    const int id = ASteps.CreateJob(AJob, error);
    if (id <= 0)
        return error;
    // Canceling may wait for the server as long as CUPS does: done once the
    // answer went back.
    const auto cancelLater = [&] { AThen = [cancel = ASteps.CancelJob, AJob, id] { cancel(AJob, id, false); }; };
    // A job sent in part, refused, or one nobody waits for any more, is
    // canceled; one sent whole is the server's, whatever stop comes after:
    // the waiting thread is told that it may print (Keep), not that it was
    // canceled. Whether the server got a document it never answered only
    // the server can tell.
    TPrintJobState state = pjsUnknown;
    try {
        if (!AStop.Stopped())
            error = ASteps.SendDocument(AJob, id, AHandle, AStop);
        if (error.Unanswered)
            state = ASteps.SettleJob(AJob, id);
    } catch (...) {
        // (A document whole at the server stays its job.)
        if (!AStop.Kept())
            cancelLater();
        throw;
    }
    // (Canceled already where it needed that.)
    if (state == pjsPrinting)
        return {};
    if (state == pjsNotPrinted)
        return {std::string(), error.Reason};
    // A document that failed on the way is canceled while the answer waits:
    // a server that took the part that came for the whole document (cupsd
    // does, once a proxy closed the connection mid-way) may print it, and
    // then refuses the cancel. One the server did not tell of (no answer in
    // time; a failed cancel), or a server that cannot be reached, is
    // canceled once the answer went back.
    if (!error.Reason.empty() && !error.Unanswered) {
        TPrintJobState canceled = pjsUnknown;
        if (!AStop.Stopped() && error.Server.empty()) {
            tNoPassword = true;
            try {
                canceled = ASteps.CancelJob(AJob, id, true);
            } catch (...) {
            }
            tNoPassword = false;
        }
        error.PrintedAsReceived = canceled == pjsPrinting;
        if (canceled == pjsUnknown)
            cancelLater();
        return error;
    }
    if (!AStop.Keep())
        cancelLater();
    return error;
}

// Made as CUPS makes its own, which waits up to 30 s; null when the
// server cannot be reached, AError then tells why.
http_t* HandOverConnection(TPrintSystemError& AError)
{
    if (!tHandOverConnection.Http) {
        errno = 0;
        tHandOverConnection.Http =
            httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
        if (!tHandOverConnection.Http) {
            const int code = errno != 0 ? errno : ECONNREFUSED;
            AError = PrintServerUnreachable();
            if (AError.Reason.empty())
                AError = {std::string(), SystemReason(code)};
        }
    }
    return tHandOverConnection.Http;
}

int CupsCreateJob(const TPrintQueueJob& AJob, TPrintSystemError& AError)
{
    http_t* const http = HandOverConnection(AError);
    if (!http)
        return 0;
    std::vector<cups_option_t> options;
    options.reserve(AJob.Options.size());
    for (const auto& [name, value] : AJob.Options)
        options.push_back(cups_option_t{const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str())});
    const int job = cupsCreateJob(http, AJob.Printer.c_str(), AJob.Title.c_str(), static_cast<int>(options.size()),
                                  options.empty() ? nullptr : options.data());
    if (job <= 0)
        AError = PrintSystemLastError();
    return job;
}

// While it lives, a wait of CUPS on AHttp that a stop could not otherwise
// end (a server that reads no more, or does not answer, holds a write or
// a read for a minute at a time) is given up once AGiveUp answers true:
// CUPS asks it every tenth of a second it waits, and tells ETIMEDOUT.
// Then CUPS waits a minute again, without asking.
class TStoppableWaits {
public:
    TStoppableWaits(http_t* AHttp, std::function<bool()> AGiveUp) : FHttp(AHttp), FGiveUp(std::move(AGiveUp))
    {
        httpSetTimeout(FHttp, 0.1, GoOn, &FGiveUp);
    }
    ~TStoppableWaits() { httpSetTimeout(FHttp, 60.0, nullptr, nullptr); }
    TStoppableWaits(const TStoppableWaits&) = delete;
    TStoppableWaits& operator=(const TStoppableWaits&) = delete;

private:
    static int GoOn(http_t*, void* AGiveUp) { return (*static_cast<std::function<bool()>*>(AGiveUp))() ? 0 : 1; }
    http_t* FHttp;
    std::function<bool()> FGiveUp;
};

TPrintSystemError CupsSendDocument(const TPrintQueueJob& AJob, int AJobId, int AHandle, TPrintSystemStop& AStop)
{
    const auto stopped = [&AStop] { return AStop.Stopped(); };
    TPrintSystemError error;
    http_t* const http = HandOverConnection(error);
    if (!http)
        return error;
    // Named as cupsPrintFile names a file's document: without its folder.
    const std::size_t slash = AJob.File.rfind('/');
    const std::string name = slash == std::string::npos ? AJob.File : AJob.File.substr(slash + 1);
    if (cupsStartDocument(http, AJob.Printer.c_str(), AJobId, name.c_str(), CUPS_FORMAT_AUTO, 1) !=
        HTTP_STATUS_CONTINUE)
        return PrintSystemLastError();
    // A stop or a file that cannot be read cuts the document off (both
    // ways: CUPS's httpShutdown ends only the reading): ended, the half
    // document would make the job one the queue may print before the
    // cancel that follows reaches it.
    const auto cutOff = [http] { ::shutdown(httpGetFd(http), SHUT_RDWR); };
    std::vector<char> buffer(1 << 16);
    bool whole = true;
    for (const TStoppableWaits waits(http, stopped);;) {
        if (stopped()) {
            cutOff();
            return {};
        }
        const ssize_t n = ::read(AHandle, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            cutOff();
            return {std::string(), SystemReason(code)};
        }
        // What CUPS still holds goes out before the end: once kept, only the
        // end is left to send.
        if (n == 0) {
            whole = httpFlushWrite(http) >= 0 || stopped();
            break;
        }
        // A write a stop gave up is cut off at the top of the loop; a failed
        // one (or the server's early answer) ends the document in part.
        if (cupsWriteRequestData(http, buffer.data(), static_cast<std::size_t>(n)) != HTTP_STATUS_CONTINUE &&
            !stopped()) {
            whole = false;
            break;
        }
    }
    // Once its end goes out the document may be whole at the server, which
    // may print it before any cancel: a stop from here on is too late.
    if (whole && !AStop.Keep()) {
        cutOff();
        return {};
    }
    // The end goes out within the answer wait; the answer is then waited
    // for only while someone waits for it: the job is the server's anyway.
    const auto deadline = std::chrono::steady_clock::now() + tHandOverConnection.AnswerWait;
    bool endTried = false;
    bool left = false;
    const TStoppableWaits answerWait(http, [&] {
        if (std::chrono::steady_clock::now() >= deadline || AStop.Stopped())
            return true;
        left = endTried && AStop.Left();
        return left;
    });
    // CUPS tells no failure of the end's own bytes but by the connection's
    // error.
    const int errorBefore = httpError(http);
    const bool endWritten = whole && httpWrite2(http, "", 0) >= 0 && httpError(http) == errorBefore;
    endTried = whole;
    // A document ended in part is ended by cupsGetResponse: its status
    // tells why. Without an answer (the connection ended or timed out) CUPS
    // keeps the status of the answer before, the job's making, and
    // cupsFinishDocument would give that: the connection's error tells why
    // instead.
    const std::string resource = "/printers/" + AJob.Printer;
    ipp_t* const response = whole && !endWritten ? nullptr : cupsGetResponse(http, resource.c_str());
    const bool answered = response != nullptr;
    ippDelete(response);
    const int failure = httpError(http);
    // An answer nobody waited for any more may yet come: a server still
    // reading the job would tell it as one without its document.
    if (whole && !answered && left)
        return {};
    // Whether the end reached the server the local socket cannot tell (a
    // proxy may take it and close): without an answer, only the server can.
    if (whole && !answered) {
        const char* words = cupsLastError() != IPP_STATUS_OK ? cupsLastErrorString() : nullptr;
        return {std::string(),
                failure != 0 ? SystemReason(failure) : words && *words ? words : SystemReason(EPROTO), true};
    }
    if (!answered && failure != 0) {
        TPrintSystemError unreachable = PrintServerUnreachable();
        if (!unreachable.Reason.empty())
            return unreachable;
        return {std::string(), SystemReason(failure)};
    }
    if (cupsLastError() != IPP_STATUS_OK)
        return PrintSystemLastError();
    if (!answered)
        return {std::string(), SystemReason(EPROTO)};
    return {};
}

// What a job's attributes tell, as CUPS gives them: a job still waiting
// for its document is pending-held with no document (and "job-incoming");
// a done job keeps no document once its files went. jfAnotherJob: they are
// those of another job than the one asked about.
enum TJobFacts { jfUnknown, jfPrinting, jfWithoutDocument, jfEnded, jfAnotherJob };

TJobFacts JobFactsOf(ipp_t* AResponse)
{
    if (!AResponse || ippGetStatusCode(AResponse) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return jfUnknown;
    ipp_attribute_t* const state = ippFindAttribute(AResponse, "job-state", IPP_TAG_ENUM);
    if (!state)
        return jfUnknown;
    switch (ippGetInteger(state, 0)) {
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_STOPPED:
    case IPP_JSTATE_COMPLETED: return jfPrinting;
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED: return jfEnded;
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_HELD: break;
    default: return jfUnknown;
    }
    if (ipp_attribute_t* documents = ippFindAttribute(AResponse, "number-of-documents", IPP_TAG_INTEGER))
        return ippGetInteger(documents, 0) > 0 ? jfPrinting : jfWithoutDocument;
    // A server that does not count documents may still say it waits for one.
    ipp_attribute_t* const reasons = ippFindAttribute(AResponse, "job-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; i < ippGetCount(reasons); ++i) {
        const std::string reason = ippGetString(reasons, i, nullptr);
        if (reason == "job-incoming" || reason == "job-data-insufficient")
            return jfWithoutDocument;
    }
    return jfUnknown;
}

// The text of AResponse's attribute AName; null where the server left it
// out or gave no text (an out-of-band "unknown" or "no-value").
const char* ReportedText(ipp_t* AResponse, const char* AName)
{
    return ippGetString(ippFindAttribute(AResponse, AName, IPP_TAG_ZERO), 0, nullptr);
}

// Whether AResponse tells of another job than job AJobId that the hand-over
// made for AJob on this thread: another number, another queue (a printer's
// or a class's, whatever the server's host name), another owner than the
// user CUPS sent (cupsUser: the password asked for changes it along) or
// another name than its title. An attribute the server leaves out
// contradicts nothing: cupsd tells a job's owner and name only to the job's
// owner, and refuses another user's cancel itself.
bool IsAnotherJob(ipp_t* AResponse, const TPrintQueueJob& AJob, int AJobId)
{
    ipp_attribute_t* const id = ippFindAttribute(AResponse, "job-id", IPP_TAG_INTEGER);
    if (id && ippGetInteger(id, 0) != AJobId)
        return true;
    if (const char* uri = ReportedText(AResponse, "job-printer-uri")) {
        char scheme[32], user[256], host[256], resource[1024];
        int port = 0;
        if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host,
                            &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
            return true;
        // CUPS takes a queue's name in any case.
        const auto isQueue = [&](const std::string& AFolder) {
            const std::string path = AFolder + AJob.Printer;
            return ::strcasecmp(resource, path.c_str()) == 0;
        };
        if (!isQueue("/printers/") && !isQueue("/classes/"))
            return true;
    }
    const char* const owner = ReportedText(AResponse, "job-originating-user-name");
    if (owner && std::strcmp(owner, cupsUser()) != 0)
        return true;
    const char* const name = ReportedText(AResponse, "job-name");
    return name && AJob.Title != name;
}

// What the server tells of job AJobId of AJob, asked on AHttp.
TJobFacts AskJobFacts(http_t* AHttp, const TPrintQueueJob& AJob, int AJobId)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     AJob.Printer.c_str());
    ipp_t* const request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", AJobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const kWanted[] = {"job-id", "job-state", "job-state-reasons", "number-of-documents",
                                          "job-printer-uri", "job-originating-user-name", "job-name"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(kWanted)),
                  nullptr, kWanted);
    ipp_t* const response = cupsDoRequest(AHttp, request, "/jobs/");
    const TJobFacts facts = JobFactsOf(response);
    const bool another = facts != jfUnknown && IsAnotherJob(response, AJob, AJobId);
    ippDelete(response);
    return another ? jfAnotherJob : facts;
}

// What the facts say became of the job.
TPrintJobState StateOf(TJobFacts AFacts)
{
    switch (AFacts) {
    case jfPrinting: return pjsPrinting;
    case jfEnded: return pjsNotPrinted;
    default: return pjsUnknown;
    }
}

// Whether the next request on AHttp goes out on the connection the last
// answer came on: once the server closed it, or said it would, CUPS
// connects again, maybe to another server (a proxy may send each
// connection elsewhere).
bool OnTheConnectionAnswered(http_t* AHttp)
{
    if (::strcasecmp(httpGetField(AHttp, HTTP_FIELD_CONNECTION), "close") == 0)
        return false;
    pollfd ended{httpGetFd(AHttp), POLLRDHUP, 0};
    return ended.fd >= 0 && ::poll(&ended, 1, 0) == 0;
}

// Job AJobId canceled on AHttp, whose last answer told of it as the job
// AJob's hand-over made, on that connection only (a server that closes it
// in the instant between the look and the cancel still has CUPS connect
// again: the look narrows that, it cannot shut it). False when it did not
// go out.
bool CancelTheJobFound(http_t* AHttp, const TPrintQueueJob& AJob, int AJobId)
{
    if (!OnTheConnectionAnswered(AHttp))
        return false;
    cupsCancelJob2(AHttp, AJob.Printer.c_str(), AJobId, 0);
    return true;
}

// AWait in whole milliseconds, at least one, as CUPS's connecting takes it.
int WaitMs(std::chrono::milliseconds AWait)
{
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(AWait.count(), 1, INT_MAX));
}

// On a connection of its own: the hand-over's ended, or hangs. Everything,
// connecting too, is given up after QuestionWait. An answer about another
// job (a proxy sent the question elsewhere) leaves the job unknown, and
// nothing is canceled.
TPrintJobState CupsSettleJob(const TPrintQueueJob& AJob, int AJobId)
{
    const auto deadline = std::chrono::steady_clock::now() + tHandOverConnection.QuestionWait;
    const std::unique_ptr<http_t, void (*)(http_t*)> http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                     WaitMs(tHandOverConnection.QuestionWait), nullptr),
        httpClose);
    if (!http)
        return pjsUnknown;
    // A password given for the hand-over serves its question too: the user
    // is not asked again, nor, once the window left, is the cancel refused.
    if (const char* auth = tHandOverConnection.Http ? httpGetAuthString(tHandOverConnection.Http) : nullptr;
        auth && *auth) {
        const std::string scheme(auth, std::strcspn(auth, " "));
        const char* data = auth + scheme.size();
        httpSetAuthString(http.get(), scheme.c_str(), *data ? data + 1 : nullptr);
    }
    const auto pastDeadline = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
    const TStoppableWaits waits(http.get(), pastDeadline);
    const auto ask = [&] { return pastDeadline() ? jfUnknown : AskJobFacts(http.get(), AJob, AJobId); };
    TJobFacts facts = ask();
    if (facts == jfWithoutDocument) {
        std::this_thread::sleep_until(std::min(deadline, std::chrono::steady_clock::now() +
                                                             tHandOverConnection.SettleWait));
        facts = ask();
    }
    // Canceled before its end is read, a job never takes it; one that took
    // it meanwhile may be done already: the cancel is refused then.
    if (facts == jfWithoutDocument && !pastDeadline())
        facts = CancelTheJobFound(http.get(), AJob, AJobId) ? ask() : jfUnknown;
    return StateOf(facts);
}

TPrintJobState CupsCancelJob(const TPrintQueueJob& AJob, int AJobId, bool AAnswerWaits)
{
    TPrintSystemError error;
    http_t* const http = HandOverConnection(error);
    if (!http)
        return pjsUnknown;
    const auto deadline = std::chrono::steady_clock::now() + tHandOverConnection.QuestionWait;
    std::optional<TStoppableWaits> waits;
    if (AAnswerWaits)
        waits.emplace(http, [deadline] { return std::chrono::steady_clock::now() >= deadline; });
    const int reconnectMs = AAnswerWaits ? WaitMs(tHandOverConnection.QuestionWait) : 30000;
    // A document cut off left the connection mid-request; its password stays.
    if (httpGetState(http) != HTTP_STATE_WAITING && httpReconnect2(http, reconnectMs, nullptr) != 0)
        return pjsUnknown;
    // A connection made anew may reach another server (a proxy may send
    // each connection elsewhere), whose job of that number is another's: as
    // the question does, the job is canceled only once the server told of
    // it as the hand-over's own.
    const TJobFacts found = AskJobFacts(http, AJob, AJobId);
    if (found == jfEnded)
        return pjsNotPrinted;
    if (found == jfUnknown || found == jfAnotherJob || !CancelTheJobFound(http, AJob, AJobId))
        return pjsUnknown;
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return pjsNotPrinted;
    // Refused as too late (cupsd: "Job #5 is already completed - can't
    // cancel."), or as already ended: the server tells which.
    if (status != IPP_STATUS_ERROR_NOT_POSSIBLE)
        return pjsUnknown;
    return StateOf(AskJobFacts(http, AJob, AJobId));
}

} // namespace

TPrintSystemSteps& PrintSystemSteps()
{
    static TPrintSystemSteps steps{CupsCreateJob, CupsSendDocument, CupsCancelJob, CupsSettleJob};
    return steps;
}

TPrintSystemAnswer AskPrintSystem(TPrintSystemQuestion AQuestion, const std::function<bool()>& AGoOn)
{
    auto call = std::make_shared<TPrintSystemCall>();
    TCupsSettings settings = CupsSettingsOfThisThread();
    CountQuestion(1);
    try {
        // Detached: the thread owns what it needs; the program does not wait
        // for a server that does not answer (see WaitForPrintSystemQuestions).
        std::thread(RunQuestion, call, std::move(settings), std::move(AQuestion)).detach();
    } catch (const std::system_error& e) {
        CountQuestion(-1);
        return {false, {std::string(), SystemReason(e.code().value())}};
    } catch (...) {
        CountQuestion(-1);
        throw;
    }
    const auto waiting = [&] { return call->Finished || call->PasswordWanted; };
    // Gives the question up, also when AGoOn throws.
    const auto stop = [&] {
        const std::lock_guard lock(call->Lock);
        call->Stop.Stop();
        call->Changed.notify_all();
    };
    std::unique_lock lock(call->Lock);
    while (!call->Finished) {
        if (call->PasswordWanted) {
            const std::string prompt = call->Prompt;
            const std::string method = call->Method;
            const std::string resource = call->Resource;
            http_t* const http = call->Http;
            lock.unlock();
            // The question's thread waits meanwhile, its connection unused.
            std::optional<std::string> password;
            std::string user;
            try {
                if (const char* answer = cupsGetPassword2(prompt.c_str(), http, method.c_str(), resource.c_str()))
                    password = answer;
                if (const char* name = cupsUser())
                    user = name;
            } catch (...) {
                stop();
                throw;
            }
            lock.lock();
            call->Password = std::move(password);
            call->User = std::move(user);
            call->PasswordWanted = false;
            call->Changed.notify_all();
            continue;
        }
        if (!AGoOn) {
            call->Changed.wait(lock, waiting);
            continue;
        }
        if (call->Changed.wait_for(lock, std::chrono::milliseconds(20), waiting))
            continue;
        lock.unlock();
        bool goOn = false;
        try {
            goOn = AGoOn();
        } catch (...) {
            stop();
            throw;
        }
        lock.lock();
        // A question that finished meanwhile was not stopped: its answer is
        // the one that holds. One that kept its work (a job sent whole) is
        // left to go on alone: its answer is not known here.
        if (!goOn && !call->Finished) {
            const bool stopped = call->Stop.Stop();
            call->Changed.notify_all();
            return {stopped, {}, !stopped};
        }
    }
    if (call->Thrown)
        std::rethrow_exception(call->Thrown);
    return {false, call->Answer};
}

TPrintSystemAnswer HandOverToPrintQueue(TPrintQueueJob AJob, int AHandle, const std::function<bool()>& AGoOn)
{
    std::shared_ptr<const TOwnedHandle> handle;
    try {
        handle = std::make_shared<const TOwnedHandle>(AHandle);
    } catch (...) {
        ::close(AHandle);
        throw;
    }
    return AskPrintSystem(
        [steps = PrintSystemSteps(), job = std::move(AJob), handle](TPrintSystemStop& AStop,
                                                                    TPrintSystemFollowUp& AThen) {
            return HandOver(steps, job, handle->Value, AStop, AThen);
        },
        AGoOn);
}

bool WaitForPrintSystemQuestions(std::chrono::milliseconds ABound)
{
    TRunningQuestions& running = RunningQuestions();
    std::unique_lock lock(running.Lock);
    return running.Changed.wait_for(lock, ABound, [&] { return running.Count == 0; });
}

namespace {

// An instance ("queue/instance") only chose the settings; the job goes to the queue.
std::string QueueNameOf(const QPrintEngine& AEngine)
{
    return Local8(AEngine.property(QPrintEngine::PPK_PrinterName).toString().section(u'/', 0, 0));
}

} // namespace

std::string PrintQueueOf(QPrinter& APrinter)
{
    QPrintEngine* engine = APrinter.printEngine();
    if (!engine || !engine->property(QPrintEngine::PPK_OutputFileName).toString().isEmpty())
        return {};
    return QueueNameOf(*engine);
}

TPrintQueueJob PrintQueueJobOf(QPrinter& APrinter, const std::string& AFile)
{
    QPrintEngine* engine = APrinter.printEngine();
    TPrintQueueJob job;
    job.File = AFile;
    job.Printer = QueueNameOf(*engine);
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
