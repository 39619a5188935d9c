// The pages of a print job reach their file through a pipe of ours. Qt's PDF
// engine opens its output by name, writes through a file of its own and
// reports no write error; given the pipe's name instead, it writes into the
// pipe, and a thread of ours copies every byte into the job's file with
// every write checked. The name is a FIFO in a folder of our own in the
// temporary folder, so that no /proc is needed. Made and finished on the
// GUI thread; the file is written by the pipe's thread in between and must
// not be touched there.
#pragma once

#include "platform/PlatformSafeFile.h"

#include <string>
#include <thread>

class TPrintOutputPipe {
public:
    // Copies into AFile (open, not yet committed) until Finish.
    explicit TPrintOutputPipe(TPlatformReplacingFile& AFile);
    // Finishes when still copying.
    ~TPrintOutputPipe();
    TPrintOutputPipe(const TPrintOutputPipe&) = delete;
    TPrintOutputPipe& operator=(const TPrintOutputPipe&) = delete;

    // False (errno set) when no pipe or thread could be made in the
    // temporary folder (PrintQueueFolder).
    bool Start();
    // The name the engine opens for writing; valid until Finish or DropName.
    const std::string& Path() const { return FPath; }
    // Once the engine has opened the name: it goes, so that nothing else can
    // open it and nothing stays should the program end early.
    void DropName();
    // Once the engine has closed its side (its painter ended): waits until
    // everything written reached the file and answers the first failure.
    TPlatformFileResult Finish();

private:
    void Copy(int AHandle);

    TPlatformReplacingFile& FFile;
    int FWriteHandle = -1;
    std::string FFolder;
    std::string FPath;
    std::thread FThread;
    TPlatformFileResult FResult; // the thread's, read after the join
};
