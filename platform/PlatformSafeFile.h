// Reading regular files and writing files without ever destroying the old
// one first. Plain POSIX; no state apart from the test seam below and the
// per-thread read buffers; the functions are safe to call from several
// threads at once.
#pragma once

#include "platform/PlatformReadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The ErrorCode of a name that is there but is neither a regular file nor a
// folder (a FIFO, socket or device). No errno says that, and EINVAL has other
// causes, so this value lies beyond every errno.
constexpr int kPlatformNotRegularFile = 0x10000;

// The system's words for AErrorCode, kPlatformNotRegularFile included, in
// English: for exception texts and logs. Thread-safe.
std::string PlatformErrorText(int AErrorCode);

enum TPlatformFileStatus : int {
    pfsOk = 0,
    // Absent, or not a regular file (FIFOs, sockets and devices are never opened).
    // ErrorCode tells which: ENOENT or ENOTDIR when nothing is there, EISDIR
    // for a folder, kPlatformNotRegularFile for a FIFO, socket or device,
    // another errno when the name could not be looked up (EACCES on a folder
    // of the path, ELOOP).
    pfsMissing = 1,
    // The file could not be opened or created (or its folder not made).
    pfsOpenFailed = 2,
    // Reading, writing, closing or the final rename failed.
    pfsIOFailed = 3,
};

struct TPlatformFileResult {
    TPlatformFileStatus Status = pfsOk;
    int ErrorCode = 0; // errno of the failing call
};

// A regular file opened for reading; closed by the destructor. One thread.
class TPlatformInputFile {
public:
    TPlatformInputFile() = default;
    ~TPlatformInputFile();
    TPlatformInputFile(const TPlatformInputFile&) = delete;
    TPlatformInputFile& operator=(const TPlatformInputFile&) = delete;

    TPlatformFileResult Open(const std::string& APath);
    // The size at Open.
    std::uint64_t Size() const { return FSize; }
    // True when the open file's size or modification time now differ from
    // those at Open (it was written to, truncated or grown meanwhile), or
    // can no longer be asked.
    bool Changed() const;
    // Up to ACount bytes; fewer only at the end of the file. False on a read
    // error. Read through a TPlatformReadBuffer and copied.
    bool Read(std::string& AData, std::size_t ACount, TPlatformFileResult& AResult);
    // The next bytes into ABuffer, up to ACount and its size; AData shows
    // them until ABuffer is read into again. Fewer at the end of the file
    // (a short read at or past the size at Open ends a call; the next call
    // tells whether the file grew); none at its end. False on a read error.
    // For readers that go through a file in pieces: no copy.
    bool Read(TPlatformReadBuffer& ABuffer, std::size_t ACount, std::string_view& AData,
              TPlatformFileResult& AResult);
    // Makes Read start again at the first byte; false (errno set) when the
    // file cannot be positioned.
    bool Rewind();
    // Up to ACount bytes from AOffset into ABuffer, without moving the read
    // position; ADone tells how many (fewer only at the end of the file).
    // False on a read error. More than kPlatformBulkRead bytes for a
    // destination off kPlatformReadAlignment are read through a
    // TPlatformReadBuffer and copied.
    bool ReadAt(std::uint64_t AOffset, void* ABuffer, std::size_t ACount, std::size_t& ADone,
                TPlatformFileResult& AResult);

private:
    int FHandle = -1;
    std::uint64_t FSize = 0;
    std::int64_t FModifySeconds = 0;
    std::int64_t FModifyNanoSeconds = 0;
    // Bytes Read has given so far.
    std::uint64_t FPosition = 0;
};

// True when APath names a regular file (symbolic links followed).
bool PlatformIsRegularFile(const std::string& APath);

// The whole file, or its first AMaxBytes bytes.
TPlatformFileResult PlatformReadFile(const std::string& APath, std::string& AData,
                                     std::size_t AMaxBytes = SIZE_MAX);

// Replaces APath with AData: writes a temporary file in the target folder
// (".dorvane-" and six letters, so any legal target name fits), checks
// every write, flushes and closes it, then renames it over the target.
// Any failure removes the temporary file and leaves the old file as it was.
// With ACreateFolders missing folders of the path are created first. A
// symbolic link as target is kept: the file at the end of its chain is
// replaced, or made when the link points to nothing (in a folder that must
// exist: pfsOpenFailed with ENOENT or ENOTDIR otherwise, ELOOP for a loop).
// A link another user put in a sticky folder that all may write to (/tmp)
// is not followed (EACCES), as the kernel's fs.protected_symlinks has it.
// A target that exists but is no regular file is refused (pfsOpenFailed).
//
// The folder is opened once, after the links are followed; the temporary
// file is made, renamed and removed relative to that handle, so a save
// lands whole in one folder even when a folder link in the path is swapped
// meanwhile.
//
// A replaced file keeps what its owner set on it: its owner and group where
// the saver may set them (root always; the owner itself may keep a group it
// belongs to), its extended attributes in every namespace the saver may read
// and set, its ACL, and its permissions. Set-user-ID and set-group-ID bits
// and file capabilities are never put on new contents. The temporary file
// is made readable by its maker only and gets the old file's permissions just
// before the rename. Where the group cannot be kept, the group the new file
// has gets no more than the old group, the others and every named group of
// the ACL were all granted, and the others (the old group's members now
// among them) no more than the old group, so no one gains access.
//
// A file with more than one name keeps them all: the new text is made whole
// in the temporary file first (written, flushed, its name made durable), then
// copied into the old file, which is truncated to it and flushed; the
// temporary file goes last. The saver must be allowed to write the old file
// (pfsOpenFailed otherwise); another program's lease on it (a file server's)
// is waited for, as by every writer of the file. The room the new text needs
// in the old file is taken before the first old byte changes (fallocate, or
// where that cannot promise it, the new text's end written past the old end
// and zeros into the old file's holes, flushed; where overwriting takes room
// too, as on Btrfs, the free room is looked at), so a full disk or quota
// fails the save with the old text under every name (cut back to its old
// length) and the temporary file removed, as does any failure before then.
// A failure (or a crash) after that leaves the old file partly rewritten and
// the whole new text in the temporary file beside it. Should another program
// have removed the saved name or put another file there since the save
// began, the new text is put at the name as for a file of one name (the old
// file keeps its old text under its other names, or has the new text too when
// that happened while it was being rewritten), or the save fails.
TPlatformFileResult PlatformWriteFileReplacing(const std::string& APath, std::string_view AData,
                                               bool ACreateFolders);

// PlatformWriteFileReplacing in steps, for writers that produce the file in
// pieces: Open makes the temporary file, every Write is checked, Commit
// flushes, closes and renames it over the target (or copies it into a file
// of several names). A failed step, or an object destroyed before Commit,
// removes the temporary file and leaves the old file as it was (but see
// there for a file of several names). Failures are also recorded for
// PlatformLastWriteFailure. One thread.
class TPlatformReplacingFile {
public:
    TPlatformReplacingFile() = default;
    ~TPlatformReplacingFile();
    TPlatformReplacingFile(const TPlatformReplacingFile&) = delete;
    TPlatformReplacingFile& operator=(const TPlatformReplacingFile&) = delete;

    TPlatformFileResult Open(const std::string& APath, bool ACreateFolders);
    TPlatformFileResult Write(std::string_view AData);
    // Moves the write position, for writers that fill in a header later.
    TPlatformFileResult Seek(std::uint64_t AOffset);
    std::uint64_t Position() const { return FPosition; }
    // The bytes written so far (the end of the furthest write).
    std::uint64_t Size() const { return FSize; }
    // The temporary file while open, as named when the folder was opened.
    // Only its maker may read or write it until Commit (a new target: the
    // usual permissions).
    const std::string& TemporaryPath() const { return FTemporary; }
    TPlatformFileResult Commit();

private:
    void Discard() noexcept;
    TPlatformFileResult Fail(int AErrorCode);
    int FHandle = -1;
    // The target's folder, held from Open to the end, and the names in it.
    int FFolder = -1;
    std::string FName;
    std::string FTemporaryName;
    // The target and the temporary file as paths, for the test seam.
    std::string FTarget;
    std::string FTemporary;
    // The old file while there is one (-1: a new file).
    int FOld = -1;
    bool FOldInPlace = false;
    std::uint64_t FPosition = 0;
    std::uint64_t FSize = 0;
};

// Appends AData to an existing regular file, or creates it as
// PlatformWriteFileReplacing does when it does not exist. Links are followed
// as there; what is no regular file is never opened for writing.
TPlatformFileResult PlatformAppendToFile(const std::string& APath, std::string_view AData,
                                         bool ACreateFolders);

// Creates APath, which must not exist yet, and writes AData, every write and
// the close checked, without a flush to the disk: for the work files of a
// writer, which never outlive it. On failure the partial file is removed.
TPlatformFileResult PlatformWriteNewFile(const std::string& APath, std::string_view AData, bool ACreateFolders);

// A new folder of its own beside APath (beside the file a symbolic link
// points to), named ".dorvane-XXXXXX" whatever the length of the target's
// name, for writers that build several files before one of them replaces
// APath. False when it cannot be made.
bool PlatformMakeWorkFolder(const std::string& APath, std::string& AFolder);

// Removes AFolder and everything in it; symbolic links inside are removed,
// never followed. Meant for folders made by PlatformMakeWorkFolder.
bool PlatformRemoveFolderTree(const std::string& AFolder);

// Puts the finished file ASource in place of APath as
// PlatformWriteFileReplacing does (a symbolic link keeps its link, the old
// file's owner, attributes, ACL and permissions are kept, a file of several
// names is rewritten, a target that is no regular file is refused). ASource
// must be on the same file system. On failure APath is unchanged (but see
// there for a file of several names) and what is left of ASource is the
// caller's to remove.
TPlatformFileResult PlatformReplaceFileWith(const std::string& ASource, const std::string& APath);

// Why the last writing call above failed on this thread (pfsOk when none
// failed since the clear), like errno: for callers whose own interface
// answers only true or false.
TPlatformFileResult PlatformLastWriteFailure();
void PlatformClearLastWriteFailure();

// Test seam: the system calls of the writers. Tests replace single calls to
// simulate a full disk or a failing close (permissions prove nothing under
// root). Set only while no other thread writes; an empty member means the
// real call. Where the writer works relative to a folder it holds, a
// replaced Open or Rename is handed the paths as the folder was named.
struct TPlatformWriteCalls {
    std::function<int(const char* APath, int AFlags, mode_t AMode)> Open;
    std::function<ssize_t(int AHandle, const void* AData, std::size_t ACount)> Write;
    std::function<int(int AHandle)> Sync;
    std::function<int(int AHandle)> Close;
    std::function<int(const char* AFrom, const char* ATo)> Rename;
};
void SetPlatformWriteCallsForTest(const TPlatformWriteCalls& ACalls);
void ResetPlatformWriteCallsForTest();

// open(2), read(2) and pread(2) through the read seam below, for readers
// that keep their own descriptor (file hashing): tests count or fail their
// calls too. Unset, the seam costs one test per call.
int PlatformOpenForReading(const char* APath, int AFlags);
ssize_t PlatformRead(int AHandle, void* AData, std::size_t ACount);
ssize_t PlatformReadAt(int AHandle, void* AData, std::size_t ACount, off_t AOffset);

// Test seam: the system calls of TPlatformInputFile, of the calls above and
// of the safe writer's copy of a new text into an old file, to simulate a
// file that cannot be opened or read (root may open anything) or to count
// or watch reads. Same rules as above; the calls may come from reader
// threads, so a counting seam must lock.
struct TPlatformReadCalls {
    std::function<int(const char* APath, int AFlags)> Open;
    std::function<ssize_t(int AHandle, void* AData, std::size_t ACount)> Read;
    std::function<ssize_t(int AHandle, void* AData, std::size_t ACount, off_t AOffset)> ReadAt;
};
void SetPlatformReadCallsForTest(const TPlatformReadCalls& ACalls);
void ResetPlatformReadCallsForTest();
