// PDF metadata: the page count of the page tree (from the raw bytes where
// the tree gives none, and when only pages are counted; not known when an
// encrypted file keeps the tree in an object stream), the version from the
// header, /Info and the catalog's XMP packet. The objects are reached
// through an object store made for each read (readers/PdfObjectStore.h);
// this class keeps the results only.
#pragma once

#include "foundation/KelArrayObjects.h"
#include "foundation/KelDateTime.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class TByteReader;
class TPdfObjectStore;

class TDocumentInfoPDF {
public:
    // PageCount of an encrypted file whose page tree lies in an object
    // stream: it has pages, but they cannot be counted without decrypting.
    static constexpr std::int32_t kPageCountUnknown = -1;

    explicit TDocumentInfoPDF(const std::string& AFileName = {}, bool AReadOutMetaInfo = true);

    // Does not clear first: expects a new or cleared object. True for every
    // existing file, PDF or not.
    bool Read(const std::string& AFileName);
    // The same over bytes already opened (memory or file).
    bool ReadFromStream(TByteReader& AStream);
    void Clear();

    // 0 when no page was found, kPageCountUnknown when the pages are out of
    // reach.
    std::int32_t PageCount = 0;
    std::string MetaTitle;
    std::string MetaAuthor;
    std::string MetaSubject;
    std::string MetaKeywords;
    std::string MetaCreated;
    std::string MetaModified;
    std::string MetaApplication;
    std::string MetaCreatedWith;
    std::string PDFVersion;
    bool ReadOutMetaInfo = true;
    std::int32_t Tag = 0;
    // Tested while the file is read; set from another thread to give up.
    const std::atomic<bool>* Stop = nullptr;

    TDateTime MetaCreatedAsDateTime() const;
    TDateTime MetaModifiedAsDateTime() const;

    // A trailer named /Encrypt: the texts stay empty.
    bool Encrypted() const { return FEncrypted; }
    // Bytes the cross-reference and object steps of the last read took from
    // the file, and bytes they inflated (the page count's one pass over the
    // file not counted).
    std::uint64_t Work() const { return FWork; }

private:
    void ReadPageCount(TByteReader& AStream);
    bool ReadHeader(TByteReader& AStream);
    void ReadInfo(TPdfObjectStore& AStore);
    // PageCount := the /Count of the page tree's root, when it holds a count
    // a file of this many objects can have; false when it does not.
    bool ReadPagesCount(TPdfObjectStore& AStore, std::string_view ACatalog);
    void ReadMetadata(TPdfObjectStore& AStore, std::string_view ACatalog);

    bool FEncrypted = false;
    std::uint64_t FWork = 0;
};

// "D:20200102030405+01'00'" gives "2020-01-02 03:04:05".
std::string ConvertPDFDate(std::string_view AText);
// The dictionary's string values by key, as written in place; values of
// other kinds (references included) are stepped over.
TKeyValueArrayObjItems ParsePDFDictionary(std::string_view AText);
