/*
 * Packs files, in-memory strings and streamed producers into a new ZIP through libzip, and reads
 * one member of an existing archive back into memory. Zip writes through TArchiveTarget, a libzip
 * function source over the platform's replacing file, so the archive's name appears only after a
 * successful zip_close. Streamed entries come from TMadeSource objects, which pull pieces from
 * their producers while zip_close compresses. Producer exceptions are parked in a shared
 * exception_ptr and rethrown after zip_close. libzip errors become EFileOpenError or
 * EFileWriteError exceptions, with an errno taken from SystemCode.
 */
#include "output/KelZIPObjects.h"

#include "foundation/KelErrors.h"
#include "platform/PlatformSafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>
#include <memory>
#include <new>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {

// Applied only to deflated entries; a stored first entry gets level 0.
constexpr zip_uint32_t kDeflateLevel = 5;

// zip_discard drops the archive without writing it; Zip releases the pointer after a successful
// zip_close, so this deleter runs only on failure and unwinding paths.
struct TArchiveCloser {
    void operator()(zip_t* AArchive) const { zip_discard(AArchive); }
};
using TArchivePtr = std::unique_ptr<zip_t, TArchiveCloser>;

struct TMemberCloser {
    void operator()(zip_file_t* AFile) const { zip_fclose(AFile); }
};
using TMemberPtr = std::unique_ptr<zip_file_t, TMemberCloser>;

// libzip's error record of one open, freed with it.
class TZipError {
public:
    // Every record is initialised here and finalised here; copying is forbidden so fini runs
    // exactly once.
    TZipError() { zip_error_init(&FError); }
    ~TZipError() { zip_error_fini(&FError); }
    TZipError(const TZipError&) = delete;
    TZipError& operator=(const TZipError&) = delete;
    zip_error_t* Get() { return &FError; }
    int Code() const { return zip_error_code_zip(&FError); }

private:
    zip_error_t FError;
};

// zip_open answers only the number of its error; opening through a source
// keeps the whole record, so the reason given is what libzip met, its system
// error included.
zip_t* OpenArchive(const std::string& AFileName, int AFlags, TZipError& AError)
{
    zip_source_t* source = nullptr;
    // Names of PATH_MAX bytes or more go through a descriptor opened by the platform layer instead
    // of libzip's own path open.
    if (AFileName.size() < PATH_MAX) {
        source = zip_source_file_create(AFileName.c_str(), 0, -1, AError.Get());
    } else {
        // Too long a name for libzip's own open: opened relative to its folders.
        const int fd = PlatformOpenForReading(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
        // On success fdopen owns fd and fclose closes it; on failure the descriptor is still ours
        // and is closed below.
        FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
        if (file == nullptr) {
            // errno comes from whichever of the open or fdopen failed, and is kept as the system
            // part of the record.
            zip_error_set(AError.Get(), ZIP_ER_OPEN, errno);
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        source = zip_source_filep_create(file, 0, -1, AError.Get());
        // Without a source the FILE is still ours.
        if (source == nullptr)
            std::fclose(file);
    }
    if (source == nullptr)
        return nullptr;
    zip_t* archive = zip_open_from_source(source, AFlags, AError.Get());
    // A failed zip_open_from_source leaves the source with the caller, so it is freed here.
    if (archive == nullptr)
        zip_source_free(source);
    return archive;
}

// libzip's allocations, or zlib's, failed.
bool OutOfMemory(zip_error_t* AError)
{
    const int code = zip_error_code_zip(AError);
    // zlib's out-of-memory shows up as ZIP_ER_ZLIB with Z_MEM_ERROR as its system code, which is
    // no errno.
    return code == ZIP_ER_MEMORY || (code == ZIP_ER_ZLIB && zip_error_code_system(AError) == Z_MEM_ERROR);
}

// The errno of a libzip error, ENOMEM for memory running out; 0 for none.
int SystemCode(zip_error_t* AError)
{
    if (OutOfMemory(AError))
        return ENOMEM;
    // Only errors whose system part is of type ZIP_ET_SYS carry an errno; zlib codes and plain
    // libzip codes give 0.
    return zip_error_system_type(AError) == ZIP_ET_SYS ? zip_error_code_system(AError) : 0;
}

// Uppercases a to z on both sides and compares every other byte as it is: "META-INF/Manifest.xml"
// matches "meta-inf/manifest.XML", while "ab" against "abc" stops at i == 2 and fails the length
// test.
bool SameAsciiCaseless(const char* AName, const std::string& AWanted)
{
    std::size_t i = 0;
    for (; AName[i] != '\0'; ++i) {
        if (i >= AWanted.size())
            return false;
        char a = AName[i], b = AWanted[i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z')
            b = static_cast<char>(b - 32);
        if (a != b)
            return false;
    }
    return i == AWanted.size();
}

// The libzip source of an entry made while it is packed: reads pull pieces
// from the producer. Exceptions must not cross libzip: a failing producer's
// exception is kept for the caller of zip_close.
class TMadeSource {
public:
    // AFailure is Zip's local exception_ptr, shared by all made sources, and must outlive
    // zip_close.
    TMadeSource(std::function<TZipPieces()> AOpen, std::exception_ptr& AFailure)
        : FOpen(std::move(AOpen)), FFailure(AFailure)
    {
        zip_error_init(&FError);
    }
    ~TMadeSource() { zip_error_fini(&FError); }
    TMadeSource(const TMadeSource&) = delete;
    TMadeSource& operator=(const TMadeSource&) = delete;

    static zip_int64_t Callback(void* AState, void* AData, zip_uint64_t ALength, zip_source_cmd_t ACommand)
    {
        auto* self = static_cast<TMadeSource*>(AState);
        switch (ACommand) {
        case ZIP_SOURCE_OPEN: return self->Open();
        case ZIP_SOURCE_READ: return self->Read(static_cast<char*>(AData), ALength);
        // The producer and its buffered bytes go as soon as libzip closes the source.
        case ZIP_SOURCE_CLOSE:
            self->FPieces = nullptr;
            self->FBuffer = std::string();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(AData);
            // Nothing is marked valid: sizes and CRC are unknown until the bytes have been read.
            zip_stat_init(st);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&self->FError, AData, ALength);
        // Freeing the source frees this state; nothing else deletes it.
        case ZIP_SOURCE_FREE: delete self; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&self->FError, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

private:
    zip_int64_t Open()
    {
        try {
            // Each OPEN asks for a fresh producer, so a reopened source starts again from the
            // first byte.
            FPieces = FOpen();
            FBuffer.clear();
            FPosition = 0;
            FMore = true;
            return 0;
        } catch (...) {
            return Failed();
        }
    }

    zip_int64_t Read(char* AData, zip_uint64_t ALength)
    {
        try {
            // Pieces are appended until ALength bytes are waiting or the producer says no more,
            // dropping the consumed prefix first. Example: ALength 100 with 30 bytes left and
            // pieces of 50 gives 80, then 130 bytes, and 100 are handed over.
            while (FBuffer.size() - FPosition < ALength && FMore) {
                FBuffer.erase(0, FPosition);
                FPosition = 0;
                FMore = FPieces(FBuffer);
            }
        } catch (...) {
            return Failed();
        }
        // Once the producer is done and the buffer is drained, n is 0, which tells libzip the data
        // has ended.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(ALength), FBuffer.size() - FPosition);
        std::copy_n(FBuffer.data() + FPosition, n, AData);
        FPosition += n;
        return static_cast<zip_int64_t>(n);
    }

    zip_int64_t Failed()
    {
        // Only the first failure is kept; libzip itself only sees ZIP_ER_INTERNAL.
        if (!FFailure)
            FFailure = std::current_exception();
        zip_error_set(&FError, ZIP_ER_INTERNAL, 0);
        return -1;
    }

    std::function<TZipPieces()> FOpen;
    std::exception_ptr& FFailure;
    TZipPieces FPieces;
    std::string FBuffer;
    std::size_t FPosition = 0;
    bool FMore = true;
    zip_error_t FError;
};

// The archive being made, as libzip's target: a new file written through the
// safe replacing file (every write checked, the name appearing only once the
// archive is complete). Reads are never needed: the archive is new.
class TArchiveTarget {
public:
    // FFile exists only between BEGIN_WRITE and COMMIT_WRITE or ROLLBACK_WRITE.
    explicit TArchiveTarget(std::string AFileName) : FFileName(std::move(AFileName)) { zip_error_init(&FError); }
    ~TArchiveTarget() { zip_error_fini(&FError); }
    TArchiveTarget(const TArchiveTarget&) = delete;
    TArchiveTarget& operator=(const TArchiveTarget&) = delete;

    // Exceptions must not cross libzip: memory running out in the file's
    // steps is libzip's memory error.
    static zip_int64_t Callback(void* AState, void* AData, zip_uint64_t ALength, zip_source_cmd_t ACommand)
    {
        auto* self = static_cast<TArchiveTarget*>(AState);
        try {
            // Only bad_alloc is translated here; Command's other failures come back as -1 through
            // Failed.
            return self->Command(AData, ALength, ACommand);
        } catch (const std::bad_alloc&) {
            return self->Failed(ZIP_ER_MEMORY, 0);
        }
    }

private:
    zip_int64_t Command(void* AData, zip_uint64_t ALength, zip_source_cmd_t ACommand)
    {
        switch (ACommand) {
        case ZIP_SOURCE_STAT:
            // The archive does not exist yet.
            zip_error_set(&FError, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_BEGIN_WRITE: {
            // A new replacing file for each write; any earlier uncommitted one is dropped with the
            // old pointer.
            FFile = std::make_unique<TPlatformReplacingFile>();
            const TPlatformFileResult result = FFile->Open(FFileName, false);
            return result.Status == pfsOk ? 0 : Failed(ZIP_ER_OPEN, result.ErrorCode);
        }
        case ZIP_SOURCE_WRITE: {
            if (!FFile)
                return Failed(ZIP_ER_INTERNAL, 0);
            const TPlatformFileResult result = FFile->Write(
                std::string_view(static_cast<const char*>(AData), static_cast<std::size_t>(ALength)));
            // Success answers the full length; a partial write is reported as a failure.
            return result.Status == pfsOk ? static_cast<zip_int64_t>(ALength)
                                          : Failed(ZIP_ER_WRITE, result.ErrorCode);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            // The macro records an argument-size error in FError and yields null.
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, AData, ALength, &FError);
            if (args == nullptr || !FFile)
                return -1;
            std::int64_t base = 0;
            if (args->whence == SEEK_CUR)
                base = static_cast<std::int64_t>(FFile->Position());
            else if (args->whence == SEEK_END)
                base = static_cast<std::int64_t>(FFile->Size());
            // SEEK_SET keeps base 0. Example: SEEK_CUR at position 1000 with offset -200 seeks to
            // 800; a result below 0 is refused.
            const std::int64_t offset = base + args->offset;
            if (offset < 0)
                return Failed(ZIP_ER_INVAL, 0);
            const TPlatformFileResult result = FFile->Seek(static_cast<std::uint64_t>(offset));
            return result.Status == pfsOk ? 0 : Failed(ZIP_ER_SEEK, result.ErrorCode);
        }
        case ZIP_SOURCE_TELL_WRITE:
            return FFile ? static_cast<zip_int64_t>(FFile->Position()) : -1;
        case ZIP_SOURCE_COMMIT_WRITE: {
            if (!FFile)
                return Failed(ZIP_ER_INTERNAL, 0);
            const TPlatformFileResult result = FFile->Commit();
            // The file is released whether or not the commit succeeded.
            FFile.reset();
            return result.Status == pfsOk ? 0 : Failed(ZIP_ER_WRITE, result.ErrorCode);
        }
        case ZIP_SOURCE_ROLLBACK_WRITE:
            // The temporary file goes; the name was never taken.
            FFile.reset();
            return 0;
        // Answers success without touching any file.
        case ZIP_SOURCE_REMOVE: return 0;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&FError, AData, ALength);
        case ZIP_SOURCE_FREE: delete this; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                ZIP_SOURCE_REMOVE, -1);
        default: return Failed(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    zip_int64_t Failed(int AZipError, int ASystemError)
    {
        zip_error_set(&FError, AZipError, ASystemError);
        return -1;
    }

    std::string FFileName;
    std::unique_ptr<TPlatformReplacingFile> FFile;
    zip_error_t FError;
};

// A new archive written to AFileName through TArchiveTarget.
zip_t* CreateArchive(const std::string& AFileName, TZipError& AError)
{
    // Until the source exists the state is owned here. Afterwards the source's FREE command
    // deletes it, including through zip_source_free below.
    auto state = std::make_unique<TArchiveTarget>(AFileName);
    zip_source_t* source = zip_source_function_create(&TArchiveTarget::Callback, state.get(), AError.Get());
    if (source == nullptr)
        return nullptr;
    (void)state.release();
    zip_t* archive = zip_open_from_source(source, ZIP_CREATE, AError.Get());
    if (archive == nullptr)
        zip_source_free(source);
    return archive;
}

} // namespace

void TZipperFilelist::AddEntry(std::string AName, std::function<TZipPieces()> AOpen)
{
    // Empty Content marks an entry made by its producer.
    FMadeEntries.push_back({std::move(AName), std::move(AOpen), std::string()});
}

void TZipperFilelist::AddEntry(std::string AName, std::string AContent)
{
    // A null Open marks an entry whose bytes are Content.
    FMadeEntries.push_back({std::move(AName), nullptr, std::move(AContent)});
}

TZipperFilelist::TZipperFilelist(std::string AZipFileName, TStrArray AFiles)
    : FZipFileName(std::move(AZipFileName)), FFiles(std::move(AFiles))
{
    if (!FFiles.empty()) {
        // Everything up to and including the last '/': "/data/out/a.txt" gives "/data/out/"; a
        // first path without a slash sets no base folder.
        const auto slash = FFiles[0].rfind('/');
        if (slash != std::string::npos)
            SetBaseFolder(FFiles[0].substr(0, slash + 1));
    }
}

void TZipperFilelist::SetBaseFolder(const std::string& AFolder)
{
    if (AFolder == FBaseFolder)
        return;
    FBaseFolder = AFolder;
    // "x" becomes "x/"; an empty folder stays empty, so no name is shortened.
    if (!FBaseFolder.empty() && FBaseFolder.back() != '/')
        FBaseFolder += '/';
}

bool TZipperFilelist::Zip()
{
    std::error_code existsError;
    // symlink_status does not follow links, so a dangling link counts as existing and is left
    // alone.
    const auto type = std::filesystem::symlink_status(FZipFileName, existsError).type();
    // A place that cannot be looked at is no "exists": its reason goes on.
    if (existsError && type != std::filesystem::file_type::not_found)
        throw EFileOpenError("Cannot create the archive: " + existsError.message(), FZipFileName,
                             existsError.value());
    if (type != std::filesystem::file_type::not_found)
        return false;
    TZipError openError;
    TArchivePtr archive(CreateArchive(FZipFileName, openError));
    if (!archive) {
        throw EFileOpenError(std::string("Cannot create the archive: ") + zip_error_strerror(openError.Get()),
                             FZipFileName, SystemCode(openError.Get()));
    }
    // Stays true until an entry is added; it picks the stored first entry and makes Zip answer
    // false for an empty archive.
    bool first = true;
    // Adds a source as the next entry with its compression.
    const auto addEntry = [&](const std::string& AName, zip_source_t* ASource) {
        // A failed zip_file_add leaves the source with the caller, so it is freed below before
        // throwing.
        const zip_int64_t index = zip_file_add(archive.get(), AName.c_str(), ASource, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(ASource);
            zip_error_t* error = zip_get_error(archive.get());
            throw EFileWriteError(std::string("Cannot add the file to the archive: ") + zip_error_strerror(error),
                                  FZipFileName, SystemCode(error));
        }
        // Only the first entry added, whether a listed file or a made one, can be stored.
        const zip_int32_t method = first && FirstEntryStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        // Level 5: on large sheets a third faster than zlib's default 6 for
        // about 2 % more bytes; libzip's own default, 9, is several times slower.
        const zip_uint32_t level = method == ZIP_CM_DEFLATE ? kDeflateLevel : 0;
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), method, level) != 0) {
            zip_error_t* error = zip_get_error(archive.get());
            throw EFileWriteError(std::string("Cannot set the compression: ") + zip_error_strerror(error),
                                  FZipFileName, SystemCode(error));
        }
        first = false;
    };
    for (const std::string& path : FFiles) {
        // Missing paths and non-regular files are skipped silently.
        if (!PlatformIsRegularFile(path))
            continue;
        std::string name = path;
        if (!FBaseFolder.empty()) {
            // The base folder is removed wherever it first occurs, not only as a prefix: with base
            // "/d/", "/d/x/a" becomes "x/a".
            const auto pos = name.find(FBaseFolder);
            if (pos != std::string::npos)
                name.erase(pos, FBaseFolder.size());
        }
        // libzip reads the file while zip_close writes the archive, not here.
        zip_source_t* source = zip_source_file(archive.get(), path.c_str(), 0, -1);
        if (source == nullptr) {
            zip_error_t* error = zip_get_error(archive.get());
            throw EFileOpenError(std::string("Cannot read the file to pack: ") + zip_error_strerror(error), path,
                                 SystemCode(error));
        }
        addEntry(name, source);
    }
    // Filled by a failing producer during zip_close; it must stay in scope until the rethrow
    // below.
    std::exception_ptr failure;
    for (const TMadeEntry& entry : FMadeEntries) {
        if (!entry.Open) {
            // The bytes stay with this object until the archive is closed.
            zip_source_t* source = zip_source_buffer(archive.get(), entry.Content.data(), entry.Content.size(), 0);
            if (source == nullptr) {
                zip_error_t* error = zip_get_error(archive.get());
                throw EFileWriteError(std::string("Cannot add the file to the archive: ") + zip_error_strerror(error),
                                      FZipFileName, SystemCode(error));
            }
            addEntry(entry.Name, source);
            continue;
        }
        // The state gets a copy of the entry's opener, so FMadeEntries can change without
        // affecting it.
        auto state = std::make_unique<TMadeSource>(entry.Open, failure);
        TZipError error;
        zip_source_t* source = zip_source_function_create(&TMadeSource::Callback, state.get(), error.Get());
        if (source == nullptr)
            throw EFileWriteError(std::string("Cannot add the file to the archive: ") + zip_error_strerror(error.Get()),
                                  FZipFileName, SystemCode(error.Get()));
        // The source owns its state from here on (freed with the source).
        (void)state.release();
        addEntry(entry.Name, source);
    }
    // An archive without entries is not written by libzip at all.
    const bool closed = zip_close(archive.get()) == 0;
    // A failed write's reason is kept by the platform layer; memory running
    // out in libzip or zlib has no other place to be told.
    const bool outOfMemory = !closed && OutOfMemory(zip_get_error(archive.get()));
    // A successful zip_close has freed the archive. On failure, reset calls zip_discard, and the
    // target's rollback drops the temporary file.
    if (closed)
        (void)archive.release();
    else
        archive.reset();
    // A producer's own exception takes precedence over the out-of-memory report.
    if (failure)
        std::rethrow_exception(failure);
    if (outOfMemory)
        throw EFileWriteError("Cannot write the archive: out of memory", FZipFileName, ENOMEM);
    // A closed archive with no entries is not written, so it answers false.
    return closed && !first;
}

TZipFileExtractor::TZipFileExtractor(std::string AZipFileName) : FZipFileName(std::move(AZipFileName)) {}

void TZipFileExtractor::ExtractFile(const std::string& AMemberName, std::string& AContent)
{
    // Cleared first, so a missing member, or any exception, leaves AContent empty.
    AContent.clear();
    TZipError openError;
    TArchivePtr archive(OpenArchive(FZipFileName, ZIP_RDONLY, openError));
    if (!archive) {
        const std::string text = zip_error_strerror(openError.Get());
        const int code = openError.Code();
        // Missing or unreadable files count as open failures; any other error means the bytes are
        // not a usable ZIP.
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw EFileOpenError("Cannot open the archive: " + text, FZipFileName, SystemCode(openError.Get()));
        throw EFileReadError("Not a readable ZIP archive: " + text, FZipFileName, SystemCode(openError.Get()));
    }
    // A negative count on failure skips the loop and reads as no match.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    zip_int64_t found = -1;
    // Every entry is checked and the last match wins, so a duplicated name resolves to its final
    // entry.
    for (zip_int64_t i = 0; i < count; ++i) {
        // ENC_RAW compares the name bytes as stored, with no conversion of encoding.
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name != nullptr && SameAsciiCaseless(name, AMemberName))
            found = i;
    }
    if (found < 0)
        return;
    const auto index = static_cast<zip_uint64_t>(found);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size refuses an oversized member before it is inflated; a missing size passes
    // to the bounded read below.
    if (zip_stat_index(archive.get(), index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 &&
        stat.size > kZipMemberLimit)
        throw EFileReadError("The archive member " + AMemberName + " is too large", FZipFileName);
    TMemberPtr member(zip_fopen_index(archive.get(), index, 0));
    if (!member) {
        zip_error_t* error = zip_get_error(archive.get());
        throw EFileReadError("Cannot read the archive member " + AMemberName + ": " + zip_error_strerror(error),
                             FZipFileName, SystemCode(error));
    }
    // The declared size may lie: the limit holds for what actually comes out.
    std::string buffer;
    // Chunks double from 1 KiB, but a chunk never lets the buffer pass kZipMemberLimit + 1 bytes.
    std::size_t chunk = 1024;
    for (;;) {
        const std::size_t used = buffer.size();
        buffer.resize(used + chunk);
        const zip_int64_t n = zip_fread(member.get(), buffer.data() + used, chunk);
        if (n < 0) {
            zip_error_t* error = zip_file_get_error(member.get());
            throw EFileReadError("Cannot read the archive member " + AMemberName + ": " + zip_error_strerror(error),
                                 FZipFileName, SystemCode(error));
        }
        // The buffer shrinks to what was actually read, so a short read leaves no padding.
        buffer.resize(used + static_cast<std::size_t>(n));
        if (n == 0)
            break;
        if (buffer.size() > kZipMemberLimit)
            throw EFileReadError("The archive member " + AMemberName + " is too large", FZipFileName);
        // Example: with 100 bytes of room left below the limit, the next chunk is 101 bytes; if
        // all of them come, the check above throws.
        chunk = std::min(chunk * 2, kZipMemberLimit + 1 - buffer.size());
    }
    AContent = std::move(buffer);
}
