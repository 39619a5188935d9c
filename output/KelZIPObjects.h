// ZIP containers through libzip: packing files from disk into a new archive,
// and reading one member of an archive into memory. Neither keeps the archive
// open between calls; one object per operation, any thread.
#pragma once

#include "foundation/KelBasic.h"

#include <cstddef>
#include <string>

// Packs Files into a new archive ZipFileName, each entry named by its path
// with BaseFolder removed, in list order.
class TZipperFilelist {
public:
    // The base folder starts as the folder of AFiles[0].
    TZipperFilelist(std::string AZipFileName, TStrArray AFiles);

    const std::string& ZipFileName() const { return FZipFileName; }
    const TStrArray& Files() const { return FFiles; }
    const std::string& BaseFolder() const { return FBaseFolder; }
    // Ends with "/" when not empty.
    void SetBaseFolder(const std::string& AFolder);

    // The first entry is stored without compression (the ODF media type).
    bool FirstEntryStored = false;

    // False when ZipFileName exists (it is left untouched) or when libzip
    // fails to write the archive; a listed path that is no file gets no
    // entry. Failing to create the archive or to add a file raises
    // EFileOpenError or EFileWriteError with the path.
    bool Zip();

private:
    std::string FZipFileName;
    TStrArray FFiles;
    std::string FBaseFolder;
};

// Reads one member of ZipFileName. Archives come from outside: only the last
// matching entry is inflated, and no member larger than kZipMemberLimit is
// read.
class TZipFileExtractor {
public:
    // Metadata members are a few KiB; this leaves room for large ones while
    // keeping a deflate bomb from taking the memory.
    static constexpr std::size_t kZipMemberLimit = 16u * 1024u * 1024u;

    explicit TZipFileExtractor(std::string AZipFileName);

    // AContent receives the uncompressed bytes of the last entry whose name
    // equals AMemberName without regard to ASCII letter case ("/" as
    // separator); empty when there is none. A file that cannot be opened
    // raises EFileOpenError; one that is no readable ZIP archive, a damaged
    // member, or a member over the limit raises EFileReadError.
    void ExtractFile(const std::string& AMemberName, std::string& AContent);

private:
    std::string FZipFileName;
};
