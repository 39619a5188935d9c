// Handing a whole print job to the print system (CUPS). Qt's own CUPS
// engine cannot abort: ending its painter sends what was drawn so far. A
// job to a printer is therefore drawn into a PDF file of ours and handed
// over here only when it is whole; a canceled or failed job is never sent.
// The print system may take long to answer (a server that is stopped, a
// remote one that drops packets, a slow name lookup): every question to it
// runs on a thread of its own, which owns what it needs and touches no
// widget, while the GUI thread waits with its progress window. The job
// and job-building functions run on the GUI thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPrinter;

struct TPrintQueueJob {
    std::string Printer; // the queue, without an instance after "/"
    std::string File;    // a complete PDF
    std::string Title;
    std::vector<std::pair<std::string, std::string>> Options;
};

// Why the print system failed: its own words (Reason, empty when nothing
// failed) and, where it could not reach its server at all, that server
// (a socket's path, or host:port), which the words are about. Unanswered:
// a job's document went out whole and its end was written (or failed to
// be), and no answer came (the connection ended, or the answer wait ran
// out; Reason tells which): bytes taken by the local socket say nothing
// of what the server got, so whether it holds the document is not known,
// and the job may print. PrintedAsReceived: the job's document failed on
// the way (Reason), and the server refused its cancel as the job was
// printing or done: it printed what it had received.
struct TPrintSystemError {
    std::string Server;
    std::string Reason;
    bool Unanswered = false;
    bool PrintedAsReceived = false;
};

// CUPS's last failure on this thread; where CUPS could not reach its
// server, the server and the system's reason instead.
TPrintSystemError PrintSystemLastError();

// The server (cupsServer) and the system's reason why a connection to it
// fails; nothing when it answers.
TPrintSystemError PrintServerUnreachable();

// Why the print system has no printer to offer now (its server cannot be
// reached, it has no default printer); no Reason when it has one.
TPrintSystemError PrintSystemProblem();
// (These three may wait for the server for long: the GUI thread asks them
// through AskPrintSystem.)

// The stop of a question to the print system, shared by the thread that
// waits and the question's thread. A stop counts until the question keeps
// what it did (a job whose document may be whole at the print system once
// its end goes out, and may print): from then on the waiting thread that
// stops only leaves, and the question goes on alone, its answer to nobody.
class TPrintSystemStop {
public:
    // The wait was given up before the question kept its work.
    bool Stopped() const { return FState.load() == kStopped; }
    // The waiting thread left after the question kept its work.
    bool Left() const { return FState.load() == kLeft; }
    // Nobody waits for the answer any more (stopped or left).
    bool NobodyWaits() const { return FState.load() >= kStopped; }
    // The question kept its work (the waiting thread may have left since).
    bool Kept() const
    {
        const int state = FState.load();
        return state == kKept || state == kLeft;
    }
    // What the question did stands: true unless a stop came first, which
    // then counts. Asked again, the same answer.
    bool Keep()
    {
        int state = kRunning;
        return FState.compare_exchange_strong(state, kKept) || state == kKept || state == kLeft;
    }
    // The waiting thread gives up and leaves: true when that stops the
    // question, false when it kept its work first (it is then left).
    bool Stop()
    {
        int state = kRunning;
        if (FState.compare_exchange_strong(state, kStopped) || state == kStopped)
            return true;
        FState.store(kLeft);
        return false;
    }

private:
    enum : int { kRunning, kKept, kStopped, kLeft };
    std::atomic<int> FState{kRunning};
};

// What became of a job whose document's answer never came, or that was
// canceled (see CancelJob), as its server tells. pjsPrinting: it holds
// the document (pending or held with it, printing, stopped while printing,
// or done); pjsNotPrinted: it was canceled (also by the question: see
// SettleJob) or aborted; pjsUnknown: the server could not be asked, or did
// not say.
enum TPrintJobState { pjsUnknown, pjsPrinting, pjsNotPrinted };

// The print system's steps of handing a job over, run on the hand-over's
// thread; tests put steps of their own in place.
struct TPrintSystemSteps {
    // AJob's job made on its queue, nothing sent yet: its id (> 0), or 0
    // and why in AError.
    std::function<int(const TPrintQueueJob& AJob, TPrintSystemError& AError)> CreateJob;
    // The PDF read from AHandle sent as job AJobId's only document; AStop is
    // asked between pieces and kept before the document's end goes out
    // (else the job is kept once this returns). Why it failed (Unanswered
    // when its end was tried and no answer came); nothing when it was sent
    // whole and accepted, or stopped. The answer is waited for up to
    // AnswerWait, and no longer once nobody waits for it: nothing then.
    std::function<TPrintSystemError(const TPrintQueueJob& AJob, int AJobId, int AHandle, TPrintSystemStop& AStop)>
        SendDocument;
    // Job AJobId, half sent or no longer wanted, is canceled, within
    // QuestionWait while AAnswerWaits (the hand-over's answer waits for
    // it), else as long as CUPS waits, once the server told of it as the
    // hand-over's own job. What the server tells of the job: pjsNotPrinted,
    // canceled (or ended before); pjsPrinting, the cancel was refused as the
    // job is printing or done; pjsUnknown, no answer, another refusal, or
    // another job found (not canceled).
    std::function<TPrintJobState(const TPrintQueueJob& AJob, int AJobId, bool AAnswerWaits)> CancelJob;
    // What became of job AJobId once its document went unanswered
    // (Unanswered), asked on a connection of its own. A job the server
    // holds without its document may be one whose end the server has not
    // read yet (a proxy that closed passed it on): asked again after
    // SettleWait, one still without it is canceled there and then, and
    // what the server says after the cancel counts (the cancel may come
    // too late for a job done meanwhile). An answer about another job (its
    // number, queue, owner or name not those the job was made with) leaves
    // it unknown, and cancels nothing; nor does a cancel go out on another
    // connection than the answer came on. All within QuestionWait.
    std::function<TPrintJobState(const TPrintQueueJob& AJob, int AJobId)> SettleJob;
    // How long CUPS's SendDocument waits for the server's answer once the
    // document's end went out: CUPS's own time-out.
    std::chrono::milliseconds AnswerWait{60000};
    // How long CUPS's SettleJob takes at most, connecting too: a server
    // that took no document's end may well take no question either.
    std::chrono::milliseconds QuestionWait{10000};
    // How long CUPS's SettleJob waits before it asks again about a job
    // without its document.
    std::chrono::milliseconds SettleWait{1000};
};

// The steps every hand-over takes (CUPS's; a copy is made when it starts).
TPrintSystemSteps& PrintSystemSteps();

// How a question to the print system ended.
struct TPrintSystemAnswer {
    // The wait was given up before the question kept its work: the answer,
    // whatever it is, goes to nobody.
    bool Stopped = false;
    TPrintSystemError Error;
    // The wait was given up after the question kept its work (a job whose
    // document went out whole, which may print): no answer is known.
    bool Left = false;
};

// What a question leaves to do on its own thread once its answer went
// back (a job to cancel), so that the waiting thread never waits for it.
using TPrintSystemFollowUp = std::function<void()>;

// A question to the print system, asked on the question's thread; it may
// give up early once AStop is stopped, and may set AThen.
using TPrintSystemQuestion = std::function<TPrintSystemError(TPrintSystemStop& AStop, TPrintSystemFollowUp& AThen)>;

// Asks AQuestion on a thread of its own, which talks to the CUPS server
// with this thread's server, port, user and encryption, and waits for the
// answer. While waiting, AGoOn (if any) is asked about every 20 ms; once it
// answers false the wait ends at once: Stopped, or Left when the question
// kept its work; either way the thread finishes on its own. A question
// that finished meanwhile gives its answer. A password CUPS asks for on
// that thread is asked here, through this thread's password callback,
// while waiting. An exception of AQuestion is thrown here (unless the wait
// was given up). The question's follow-up runs after its answer went
// back, its exceptions dropped; the thread counts as running until then.
TPrintSystemAnswer AskPrintSystem(TPrintSystemQuestion AQuestion, const std::function<bool()>& AGoOn);

// Hands AJob over through PrintSystemSteps, reading the PDF from AHandle,
// which the hand-over owns and closes (the file's name may already be
// gone). The job is not made once the wait was given up; a job made or
// sent after that is canceled on the hand-over's thread after the answer
// went back. One sent only in part, or refused, is canceled before the
// answer, without a password asked for (again after it when the server
// did not tell): a server that refuses the cancel as the job is printing
// or done printed what it had received (PrintedAsReceived). A job whose
// document went out whole is the server's: a stop after that leaves it
// (Left). One whose document went unanswered is settled with its server
// (SettleJob): one the server holds with its document is done; one it
// canceled (without its document) or aborted is not; when the server does
// not say, the job stays Unanswered: it may print. A hand-over left while
// its server is asked goes on alone all the same; one left before its
// answer came is not asked after (the server may still be reading it).
TPrintSystemAnswer HandOverToPrintQueue(TPrintQueueJob AJob, int AHandle, const std::function<bool()>& AGoOn);

// Waits up to ABound for the questions still running (a wait given up
// leaves its thread behind); true when none is left.
bool WaitForPrintSystemQuestions(std::chrono::milliseconds ABound);

// The printer's queue when it prints to one (no output file, a printer name).
std::string PrintQueueOf(QPrinter& APrinter);

// The job APrinter's engine would send for AFile: its queue, title and the
// options the print dialog chose (paper, copies, sides, page range, ...).
TPrintQueueJob PrintQueueJobOf(QPrinter& APrinter, const std::string& AFile);

// All pages and one copy, as a print dialog starts: the page range, the
// copy count and the page range and page set a queue's dialog hands to the
// print system are reset; printer, paper and orientation stay.
void ResetPageSelection(QPrinter& APrinter);

// The temporary folder: $TMPDIR, else /tmp.
std::string PrintQueueFolder();

// A new empty file for a job's pages in the temporary folder; empty (errno
// set) when none can be made.
std::string CreatePrintQueueFile();
