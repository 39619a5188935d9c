// ZIP containers through libzip: packing files from disk into a new archive,
// and reading one member of an archive into memory. Neither keeps the archive
// open between calls; one object per operation, any thread.
#pragma once

#include "foundation/KelBasic.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Makes an entry's bytes a piece at a time: each call appends the next piece
// to AOut and answers whether more follow.
using TZipPieces = std::function<bool(std::string& AOut)>;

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

    // An entry made while it is packed, after the listed files, in the order
    // added: AOpen gives the producer of its bytes, which are never held
    // whole. A producer's exception ends Zip with that exception.
    void AddEntry(std::string AName, std::function<TZipPieces()> AOpen);
    // An entry of these bytes, after the listed files, in the order added.
    void AddEntry(std::string AName, std::string AContent);

    // The first entry is stored without compression (the ODF media type).
    bool FirstEntryStored = false;

    // False when ZipFileName exists (it is left untouched) or when libzip
    // fails to write the archive; a listed path that is no file gets no
    // entry. Failing to look at the target, to create the archive or to add
    // a file raises EFileOpenError or EFileWriteError with the path; memory
    // running out in libzip or zlib raises EFileWriteError with ENOMEM.
    bool Zip();

private:
    struct TMadeEntry {
        std::string Name;
        std::function<TZipPieces()> Open; // empty: Content is the entry
        std::string Content;
    };
    std::string FZipFileName;
    TStrArray FFiles;
    std::string FBaseFolder;
    std::vector<TMadeEntry> FMadeEntries;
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
