#include "output/KelZIPObjects.h"

#include "foundation/KelErrors.h"
#include "platform/PlatformSafeFile.h"

#include <algorithm>
#include <memory>
#include <zip.h>

namespace {

constexpr zip_uint32_t kDeflateDefaultLevel = 6;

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
    zip_source_t* source = zip_source_file_create(AFileName.c_str(), 0, -1, AError.Get());
    if (source == nullptr)
        return nullptr;
    zip_t* archive = zip_open_from_source(source, AFlags, AError.Get());
    if (archive == nullptr)
        zip_source_free(source);
    return archive;
}

int SystemCode(zip_error_t* AError)
{
    return zip_error_system_type(AError) == ZIP_ET_SYS ? zip_error_code_system(AError) : 0;
}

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

} // namespace

TZipperFilelist::TZipperFilelist(std::string AZipFileName, TStrArray AFiles)
    : FZipFileName(std::move(AZipFileName)), FFiles(std::move(AFiles))
{
    if (!FFiles.empty()) {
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
    if (!FBaseFolder.empty() && FBaseFolder.back() != '/')
        FBaseFolder += '/';
}

bool TZipperFilelist::Zip()
{
    TZipError openError;
    TArchivePtr archive(OpenArchive(FZipFileName, ZIP_CREATE | ZIP_EXCL, openError));
    if (!archive) {
        if (openError.Code() == ZIP_ER_EXISTS)
            return false;
        throw EFileOpenError(std::string("Cannot create the archive: ") + zip_error_strerror(openError.Get()),
                             FZipFileName, SystemCode(openError.Get()));
    }
    bool first = true;
    for (const std::string& path : FFiles) {
        if (!PlatformIsRegularFile(path))
            continue;
        std::string name = path;
        if (!FBaseFolder.empty()) {
            const auto pos = name.find(FBaseFolder);
            if (pos != std::string::npos)
                name.erase(pos, FBaseFolder.size());
        }
        zip_source_t* source = zip_source_file(archive.get(), path.c_str(), 0, -1);
        if (source == nullptr) {
            zip_error_t* error = zip_get_error(archive.get());
            throw EFileOpenError(std::string("Cannot read the file to pack: ") + zip_error_strerror(error), path,
                                 SystemCode(error));
        }
        const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            zip_error_t* error = zip_get_error(archive.get());
            throw EFileWriteError(std::string("Cannot add the file to the archive: ") + zip_error_strerror(error),
                                  FZipFileName, SystemCode(error));
        }
        const zip_int32_t method = first && FirstEntryStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        // zlib's default level; libzip's own default is level 9, several times
        // slower on large sheets for a few per cent of size.
        const zip_uint32_t level = method == ZIP_CM_DEFLATE ? kDeflateDefaultLevel : 0;
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), method, level) != 0) {
            zip_error_t* error = zip_get_error(archive.get());
            throw EFileWriteError(std::string("Cannot set the compression: ") + zip_error_strerror(error),
                                  FZipFileName, SystemCode(error));
        }
        first = false;
    }
    // An archive without entries is not written by libzip at all.
    const bool closed = zip_close(archive.get()) == 0;
    if (closed)
        (void)archive.release();
    return closed && !first;
}

TZipFileExtractor::TZipFileExtractor(std::string AZipFileName) : FZipFileName(std::move(AZipFileName)) {}

void TZipFileExtractor::ExtractFile(const std::string& AMemberName, std::string& AContent)
{
    AContent.clear();
    TZipError openError;
    TArchivePtr archive(OpenArchive(FZipFileName, ZIP_RDONLY, openError));
    if (!archive) {
        const std::string text = zip_error_strerror(openError.Get());
        const int code = openError.Code();
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw EFileOpenError("Cannot open the archive: " + text, FZipFileName, SystemCode(openError.Get()));
        throw EFileReadError("Not a readable ZIP archive: " + text, FZipFileName, SystemCode(openError.Get()));
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    zip_int64_t found = -1;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name != nullptr && SameAsciiCaseless(name, AMemberName))
            found = i;
    }
    if (found < 0)
        return;
    const auto index = static_cast<zip_uint64_t>(found);
    zip_stat_t stat;
    zip_stat_init(&stat);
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
        buffer.resize(used + static_cast<std::size_t>(n));
        if (n == 0)
            break;
        if (buffer.size() > kZipMemberLimit)
            throw EFileReadError("The archive member " + AMemberName + " is too large", FZipFileName);
        chunk = std::min(chunk * 2, kZipMemberLimit + 1 - buffer.size());
    }
    AContent = std::move(buffer);
}
