// A print server on a local socket of the test's with one queue, "office"
// (or the queues of Queues), that speaks just enough IPP for CUPS to list
// its queues and give their PPDs (as Qt's print dialog asks), make a job
// (always job 5), send its document and cancel it, and records what
// reached it: "Create-Job",
// "send-document 5 whole" once the document's last piece came,
// "send-document 5 cut" when its connection ended before, "send-document 5
// dropped at its end" (see daDroppedAtTheEnd), "Cancel-Job 5",
// "Get-Job-Attributes 5" (see JobAnswer), "unauthorized" for a request
// refused for want of a password. Once a document's
// first piece is in, it reads no more until the test opens the gate, as a
// slow network holds a big job: the test can stop the job mid-document.
// With WantPassword every request needs a user and password (Basic), as a
// remote queue may. A document that came whole may get no answer or a
// refusal (DocumentAnswer), and one may be cut off (CutAfterBytes). Built on CUPS's own HTTP and IPP routines (as its
// sample server is).
#pragma once

#include "tests/output_qt/LocalServerSocket.h"

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class TRecordingPrintServer {
public:
    // A silent server left unreleased ends its silence after this, marked
    // so: a test whose code waits for it on the test's thread fails instead
    // of hanging.
    static constexpr int kSafetySeconds = 20;

    explicit TRecordingPrintServer(std::string APath) : FPath(std::move(APath))
    {
        if (!ListenWithWakePipe(FPath, FListener, FWake))
            return;
        FThread = std::thread([this] { Accept(); });
        FStarted = true;
    }
    ~TRecordingPrintServer()
    {
        OpenGate();
        Release();
        if (FListener >= 0)
            ::close(FListener);
        CloseWakePipe(FWake);
    }
    TRecordingPrintServer(const TRecordingPrintServer&) = delete;
    TRecordingPrintServer& operator=(const TRecordingPrintServer&) = delete;

    bool Started() const { return FStarted; }
    const std::string& Path() const { return FPath; }
    // Set before the first connection.
    bool WantPassword = false;
    // The queues listed, the first the default; a job may go to any.
    std::vector<std::string> Queues{"office"};
    // The PPD text of a queue, by its name (the others have none); set
    // before the first connection.
    std::map<std::string, std::string> Ppds;
    // Queues changed while the server runs (a queue removed meanwhile),
    // the first the default unless ADefault is false: then none is.
    void SetQueues(std::vector<std::string> AQueues, bool ADefault = true)
    {
        const std::lock_guard lock(FLock);
        Queues = std::move(AQueues);
        FNoDefault = !ADefault;
    }
    // How a document that came whole is answered; set before the first
    // connection. daConnectionEnds: not at all, its connection ends (a
    // server that went down then); daSilent: not at all, its connection
    // stays open until Release (a hung server); daRefused: with an IPP
    // error (a format the queue does not take); daDroppedAtTheEnd: not at
    // all, its connection ends once the end came, and the server does not
    // take it: the job has no document (as behind a proxy that closes both
    // sides after the document's last byte, the end already in the client's
    // socket).
    enum TDocumentAnswer { daAnswered, daConnectionEnds, daSilent, daRefused, daDroppedAtTheEnd };
    TDocumentAnswer DocumentAnswer = daAnswered;
    // How a question about the job (Get-Job-Attributes) is answered; set
    // before the first connection. jaAsCups: as CUPS answers (checked with
    // cupsd 2.4): a job whose document it did not take is pending-held,
    // "job-incoming", with no document; one that took it is completed,
    // "job-completed-successfully", also with no document (a done job's
    // files are gone); one canceled (Cancel-Job) is canceled.
    // jaProcessing: printing, with its document. jaDoneAtTheCancel: as
    // CUPS, but a Cancel-Job is refused ("not possible") and the job is
    // done from then on, as a server that took the document's end only
    // after it was first asked. jaAbortedAtTheCancel: as CUPS, but a
    // Cancel-Job is refused and the job is aborted (as CUPS aborts one it
    // could not take). jaRefused: no connection is taken once a document
    // was sent (the server went away). jaSilent: not at all, the
    // connection stays open until Release (a hung server); nor is a
    // Cancel-Job.
    enum TJobAnswer { jaAsCups, jaProcessing, jaDoneAtTheCancel, jaAbortedAtTheCancel, jaRefused, jaSilent };
    TJobAnswer JobAnswer = jaAsCups;
    // Asked for them, the question's answer names the job as CUPS does: its
    // queue (job-printer-uri), its owner (job-originating-user-name: the
    // user of the password given, else the requesting user) and its name
    // (job-name), as Create-Job gave them. Set before the first connection:
    // what it says instead, by the attribute's name (job-id too); an empty
    // value leaves the attribute out.
    std::map<std::string, std::string> JobNamedAs;
    // Set before the first connection: the question's answer says
    // "Connection: close", and the connection ends after it.
    bool ClosesAfterTheJobAnswer = false;
    // Set before the first connection: once this many bytes of a document
    // came (none: 0), the server ends its connection before the document's
    // end, as one that goes down mid-job.
    std::size_t CutAfterBytes = 0;

    // A document's first piece came and the server holds the rest back.
    bool Holding()
    {
        const std::lock_guard lock(FLock);
        return FHolding;
    }
    // A whole document waits for an answer it does not get (daSilent).
    bool Silent()
    {
        const std::lock_guard lock(FLock);
        return FSilent;
    }
    bool ReleasedBySafety() const { return FBySafety; }
    void OpenGate()
    {
        const std::lock_guard lock(FLock);
        FOpen = true;
        FChanged.notify_all();
    }
    std::vector<std::string> Events()
    {
        const std::lock_guard lock(FLock);
        return FEvents;
    }
    // The queue of each job made.
    std::vector<std::string> JobQueues()
    {
        const std::lock_guard lock(FLock);
        return FJobQueues;
    }
    // Waits up to ASeconds for ACount events AEvent.
    bool WaitFor(const std::string& AEvent, int ASeconds, long ACount = 1)
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, std::chrono::seconds(ASeconds), [&] {
            return std::count(FEvents.begin(), FEvents.end(), AEvent) >= ACount;
        });
    }
    // Ends every connection and the server.
    void Release()
    {
        {
            const std::lock_guard lock(FLock);
            FReleased = true;
            FChanged.notify_all();
        }
        if (!WakeAndJoin(FWake, FThread))
            return;
        {
            const std::lock_guard lock(FLock);
            for (http_t* client : FClients)
                ::shutdown(httpGetFd(client), SHUT_RDWR);
        }
        for (std::thread& serving : FServing)
            serving.join();
        for (http_t* client : FClients)
            httpClose(client);
        FClients.clear();
        ::unlink(FPath.c_str());
    }

private:
    void Accept()
    {
        for (;;) {
            pollfd waits[2] = {{FWake[0], POLLIN, 0}, {FListener, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0 && errno != EINTR)
                return;
            if (waits[0].revents)
                return;
            if (!(waits[1].revents & POLLIN))
                continue;
            if (http_t* client = httpAcceptConnection(FListener, 1)) {
                const std::lock_guard lock(FLock);
                FClients.push_back(client);
                FServing.emplace_back([this, client] { Serve(client); });
            }
        }
    }

    void Record(std::string AEvent)
    {
        const std::lock_guard lock(FLock);
        FEvents.push_back(std::move(AEvent));
        FChanged.notify_all();
    }

    // A queue as CUPS's listing and its job making ask about it.
    static void AddQueue(ipp_t* AResponse, const std::string& AName)
    {
        ippAddString(AResponse, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, AName.c_str());
        ippAddString(AResponse, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr,
                     ("ipp://localhost/printers/" + AName).c_str());
        ippAddInteger(AResponse, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ippAddBoolean(AResponse, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddInteger(AResponse, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type", CUPS_PRINTER_LOCAL);
        ippAddString(AResponse, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, AName.c_str());
    }

    // The queues (the one a request names, else the first), and job 5.
    // What the question's answer names job 5 by, of AWanted (all when none
    // is asked for).
    void AddJobNames(ipp_t* AResponse, const std::vector<std::string>& AWanted)
    {
        std::map<std::string, std::string> names;
        {
            const std::lock_guard lock(FLock);
            names = {{"job-printer-uri", "ipp://localhost/printers/" + FJobQueue},
                     {"job-originating-user-name", FJobOwner},
                     {"job-name", FJobName}};
        }
        for (const auto& [name, value] : JobNamedAs)
            names[name] = value;
        for (const auto& [name, value] : names) {
            if (value.empty() || (!AWanted.empty() && std::find(AWanted.begin(), AWanted.end(), name) == AWanted.end()))
                continue;
            if (name == "job-id")
                ippAddInteger(AResponse, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", std::stoi(value));
            else
                ippAddString(AResponse, IPP_TAG_JOB, name == "job-printer-uri" ? IPP_TAG_URI : IPP_TAG_NAME,
                             name.c_str(), nullptr, value.c_str());
        }
    }

    void Answer(ipp_op_t AOperation, const std::string& AQueue, ipp_t* AResponse,
                const std::vector<std::string>& AWanted)
    {
        std::vector<std::string> queues;
        bool noDefault = false;
        {
            const std::lock_guard lock(FLock);
            queues = Queues;
            noDefault = FNoDefault;
        }
        if (AOperation == IPP_OP_CUPS_GET_DEFAULT && noDefault) {
            ippSetStatusCode(AResponse, IPP_STATUS_ERROR_NOT_FOUND);
            return;
        }
        if (AOperation == IPP_OP_CUPS_GET_PRINTERS) {
            for (std::size_t i = 0; i < queues.size(); ++i) {
                if (i > 0)
                    ippAddSeparator(AResponse);
                AddQueue(AResponse, queues[i]);
            }
        } else if (AOperation == IPP_OP_CUPS_GET_DEFAULT || AOperation == IPP_OP_GET_PRINTER_ATTRIBUTES) {
            const bool listed = std::find(queues.begin(), queues.end(), AQueue) != queues.end();
            if (!queues.empty())
                AddQueue(AResponse, listed && AOperation != IPP_OP_CUPS_GET_DEFAULT ? AQueue : queues.front());
        } else if (AOperation == IPP_OP_SEND_DOCUMENT && DocumentAnswer == daRefused) {
            ippSetStatusCode(AResponse, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED);
        } else if (AOperation == IPP_OP_CREATE_JOB) {
            ippAddInteger(AResponse, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 5);
            ippAddInteger(AResponse, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_HELD);
        } else if (AOperation == IPP_OP_CANCEL_JOB) {
            const std::lock_guard lock(FLock);
            if (JobAnswer == jaDoneAtTheCancel || JobAnswer == jaAbortedAtTheCancel) {
                FDocumentTaken = JobAnswer == jaDoneAtTheCancel;
                FJobAborted = JobAnswer == jaAbortedAtTheCancel;
                ippSetStatusCode(AResponse, IPP_STATUS_ERROR_NOT_POSSIBLE);
            } else if (!FDocumentTaken) {
                FJobCanceled = true;
            } else {
                ippSetStatusCode(AResponse, IPP_STATUS_ERROR_NOT_POSSIBLE);
            }
        } else if (AOperation == IPP_OP_GET_JOB_ATTRIBUTES) {
            bool held = false;
            bool canceled = false;
            bool aborted = false;
            {
                const std::lock_guard lock(FLock);
                held = FDocumentTaken;
                canceled = FJobCanceled;
                aborted = FJobAborted;
            }
            ipp_jstate_t state = IPP_JSTATE_HELD;
            const char* reason = "job-incoming";
            int documents = 0;
            if (JobAnswer == jaProcessing) {
                state = IPP_JSTATE_PROCESSING;
                reason = "job-printing";
                documents = 1;
            } else if (held) {
                state = IPP_JSTATE_COMPLETED;
                reason = "job-completed-successfully";
            } else if (canceled) {
                state = IPP_JSTATE_CANCELED;
                reason = "job-canceled-by-user";
            } else if (aborted) {
                state = IPP_JSTATE_ABORTED;
                reason = "aborted-by-system";
            }
            if (!JobNamedAs.count("job-id"))
                ippAddInteger(AResponse, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 5);
            AddJobNames(AResponse, AWanted);
            ippAddInteger(AResponse, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", state);
            ippAddString(AResponse, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-state-reasons", nullptr, reason);
            ippAddInteger(AResponse, IPP_TAG_JOB, IPP_TAG_INTEGER, "number-of-documents", documents);
        }
    }

    // The user of a Basic authorization; empty for none.
    static std::string BasicUser(const char* AAuthorization)
    {
        if (!AAuthorization || std::strncmp(AAuthorization, "Basic ", 6) != 0)
            return {};
        char decoded[256];
        int length = sizeof decoded;
        httpDecode64_2(decoded, &length, AAuthorization + 6);
        const std::string userAndPassword(decoded, static_cast<std::size_t>(std::max(length, 0)));
        return userAndPassword.substr(0, userAndPassword.find(':'));
    }

    // Holds a connection without an answer until Release (or the safety
    // time), as a hung server.
    void StaySilent()
    {
        std::unique_lock lock(FLock);
        FSilent = true;
        FChanged.notify_all();
        if (!FChanged.wait_for(lock, std::chrono::seconds(kSafetySeconds), [this] { return FReleased; }))
            FBySafety = true;
        FSilent = false;
    }

    void Serve(http_t* AClient)
    {
        char resource[1024];
        char buffer[65536];
        for (;;) {
            const http_state_t state = httpReadRequest(AClient, resource, sizeof resource);
            // A queue's PPD (raw queues have none) or any other file.
            if (state == HTTP_STATE_GET || state == HTTP_STATE_HEAD) {
                while (httpUpdate(AClient) == HTTP_STATUS_CONTINUE) {
                }
                const std::string name = resource;
                const auto ppd = name.rfind("/printers/", 0) == 0 && name.size() > 14 &&
                                         name.compare(name.size() - 4, 4, ".ppd") == 0
                                     ? Ppds.find(name.substr(10, name.size() - 14))
                                     : Ppds.end();
                const std::string body = ppd != Ppds.end() ? ppd->second : std::string();
                httpClearFields(AClient);
                if (!body.empty())
                    httpSetField(AClient, HTTP_FIELD_CONTENT_TYPE, "application/vnd.cups-ppd");
                httpSetLength(AClient, body.size());
                if (httpWriteResponse(AClient, body.empty() ? HTTP_STATUS_NOT_FOUND : HTTP_STATUS_OK) < 0 ||
                    (state == HTTP_STATE_GET &&
                     (body.empty() ? httpWrite2(AClient, "", 0) : httpWrite2(AClient, body.data(), body.size())) < 0))
                    break;
                continue;
            }
            if (state != HTTP_STATE_POST)
                break;
            http_status_t status;
            while ((status = httpUpdate(AClient)) == HTTP_STATUS_CONTINUE) {
            }
            if (status != HTTP_STATUS_OK)
                break;
            const char* authorization = httpGetField(AClient, HTTP_FIELD_AUTHORIZATION);
            if (WantPassword && std::strncmp(authorization ? authorization : "", "Basic ", 6) != 0) {
                // Refused, the request read or not sent (the client waits
                // for "continue"), and the connection closed, as CUPS's
                // client connects again with the password.
                if (httpGetExpect(AClient) != HTTP_STATUS_CONTINUE)
                    while (httpRead2(AClient, buffer, sizeof buffer) > 0) {
                    }
                Record("unauthorized");
                httpClearFields(AClient);
                httpSetField(AClient, HTTP_FIELD_WWW_AUTHENTICATE, "Basic realm=\"CUPS\"");
                // (A length of 0 is a chunked body: its empty last piece ends it.)
                httpSetLength(AClient, 0);
                if (httpWriteResponse(AClient, HTTP_STATUS_UNAUTHORIZED) >= 0)
                    httpWrite2(AClient, "", 0);
                break;
            }
            if (httpGetExpect(AClient) == HTTP_STATUS_CONTINUE && httpWriteResponse(AClient, HTTP_STATUS_CONTINUE) < 0)
                break;
            ipp_t* request = ippNew();
            ipp_state_t read;
            while ((read = ippRead(AClient, request)) != IPP_STATE_DATA && read != IPP_STATE_ERROR) {
            }
            const ipp_op_t operation = ippGetOperation(request);
            std::string queue;
            if (ipp_attribute_t* uri = ippFindAttribute(request, "printer-uri", IPP_TAG_URI)) {
                queue = ippGetString(uri, 0, nullptr);
                queue = queue.substr(queue.rfind('/') + 1);
            }
            std::vector<std::string> wanted;
            ipp_attribute_t* const asked = ippFindAttribute(request, "requested-attributes", IPP_TAG_KEYWORD);
            for (int i = 0; i < ippGetCount(asked); ++i)
                wanted.emplace_back(ippGetString(asked, i, nullptr));
            ipp_attribute_t* jobId = ippFindAttribute(request, "job-id", IPP_TAG_INTEGER);
            const std::string id = jobId ? " " + std::to_string(ippGetInteger(jobId, 0)) : "";
            if (read != IPP_STATE_DATA) {
                ippDelete(request);
                break;
            }
            bool whole = true;
            if (operation == IPP_OP_SEND_DOCUMENT) {
                bool first = true;
                ssize_t n;
                std::size_t bytes = 0;
                bool cut = false;
                while (!cut && (n = httpRead2(AClient, buffer, sizeof buffer)) > 0) {
                    if (first) {
                        first = false;
                        std::unique_lock lock(FLock);
                        FHolding = true;
                        FChanged.wait(lock, [this] { return FOpen; });
                    }
                    bytes += static_cast<std::size_t>(n);
                    cut = CutAfterBytes > 0 && bytes >= CutAfterBytes;
                }
                // CUPS ends a chunked body with an empty piece; a connection
                // that closes before leaves its error instead.
                whole = !cut && n == 0 && httpError(AClient) == 0;
                const bool dropped = whole && DocumentAnswer == daDroppedAtTheEnd;
                {
                    const std::lock_guard lock(FLock);
                    FDocumentTaken = whole && !dropped && DocumentAnswer != daRefused;
                }
                Record("send-document" + id + (dropped ? " dropped at its end" : whole ? " whole" : " cut"));
                // All of that before the client can see the cut and connect
                // again: the server gone, the document's end noted.
                if (JobAnswer == jaRefused)
                    ::unlink(FPath.c_str());
                if (cut)
                    ::shutdown(httpGetFd(AClient), SHUT_RDWR);
            } else if (operation != IPP_OP_GET_PRINTER_ATTRIBUTES && operation != IPP_OP_CUPS_GET_PRINTERS &&
                       operation != IPP_OP_CUPS_GET_DEFAULT) {
                Record(ippOpString(operation) + id);
            }
            if (operation == IPP_OP_CREATE_JOB) {
                const char* const title = ippGetString(ippFindAttribute(request, "job-name", IPP_TAG_NAME), 0, nullptr);
                const char* const user =
                    ippGetString(ippFindAttribute(request, "requesting-user-name", IPP_TAG_NAME), 0, nullptr);
                const std::lock_guard lock(FLock);
                FJobQueues.push_back(queue);
                FJobQueue = queue;
                FJobName = title ? title : "";
                const std::string passwordUser = BasicUser(authorization);
                FJobOwner = !passwordUser.empty() ? passwordUser : user ? user : "";
            }
            ipp_t* response = ippNewResponse(request);
            ippDelete(request);
            const bool silent = (whole && operation == IPP_OP_SEND_DOCUMENT && DocumentAnswer == daSilent) ||
                                ((operation == IPP_OP_GET_JOB_ATTRIBUTES || operation == IPP_OP_CANCEL_JOB) &&
                                 JobAnswer == jaSilent);
            if (silent)
                StaySilent();
            if (!whole || silent ||
                (operation == IPP_OP_SEND_DOCUMENT &&
                 (DocumentAnswer == daConnectionEnds || DocumentAnswer == daDroppedAtTheEnd))) {
                ippDelete(response);
                break;
            }
            Answer(operation, queue, response, wanted);
            const bool closes = operation == IPP_OP_GET_JOB_ATTRIBUTES && ClosesAfterTheJobAnswer;
            httpClearFields(AClient);
            httpSetField(AClient, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
            if (closes)
                httpSetField(AClient, HTTP_FIELD_CONNECTION, "close");
            httpSetLength(AClient, ippLength(response));
            const bool answered =
                httpWriteResponse(AClient, HTTP_STATUS_OK) >= 0 && ippWrite(AClient, response) == IPP_STATE_DATA;
            ippDelete(response);
            if (!answered || closes)
                break;
        }
        // Ended both ways (CUPS's httpShutdown ends only the reading); the
        // handle is closed when the server ends.
        ::shutdown(httpGetFd(AClient), SHUT_RDWR);
    }

    std::string FPath;
    int FListener = -1;
    int FWake[2] = {-1, -1};
    bool FStarted = false;
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FHolding = false;
    bool FOpen = false;
    bool FNoDefault = false;
    bool FSilent = false;
    bool FReleased = false;
    bool FDocumentTaken = false;
    bool FJobCanceled = false;
    bool FJobAborted = false;
    std::atomic<bool> FBySafety{false};
    std::vector<std::string> FEvents;
    std::vector<std::string> FJobQueues;
    std::string FJobQueue, FJobOwner, FJobName;
    std::vector<http_t*> FClients;
    std::vector<std::thread> FServing;
    std::thread FThread;
};
