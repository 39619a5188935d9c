// Handing a whole print job to the print system (CUPS). Qt's own CUPS
// engine cannot abort: ending its painter sends what was drawn so far. A
// job to a printer is therefore drawn into a PDF file of ours and handed
// over here only when it is whole; a canceled or failed job is never sent.
// GUI thread.
#pragma once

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
// (a socket's path, or host:port), which the words are about.
struct TPrintSystemError {
    std::string Server;
    std::string Reason;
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

// No Reason when the print system took the job.
using TPrintQueueSubmit = std::function<TPrintSystemError(const TPrintQueueJob&)>;

TPrintSystemError SubmitToPrintQueue(const TPrintQueueJob& AJob);

// What every print job is handed to; tests put a recorder in its place.
TPrintQueueSubmit& PrintQueueSubmitter();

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
