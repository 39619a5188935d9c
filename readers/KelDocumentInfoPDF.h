// PDF metadata by keyword search: the page count of the page tree (from the
// raw bytes where the tree gives none, and when only pages are counted; not
// known when an encrypted file keeps the tree in an object stream), the
// version from the header, /Info and the catalog's XMP packet through the
// cross-reference sections (tables and streams, with their /Prev chain).
// A tolerant scanner, not a PDF parser.
//
// Everything in the file is untrusted, and the work of one file stays within
// a small multiple of its size: a section's text ends where the section
// does (not at the next "startxref"), sections already read are not read
// again, a stream's data never begins among or runs into the bytes another
// stream was read from, inflating stops at a limit per stream and at an
// allowance per file, and object numbers are bounded and kept in a sparse
// table of no more entries than the file has bytes. A length given by
// reference is taken from its object (an object of its own) only where the
// stream ends there; otherwise the stream ends at its endstream keyword.
#pragma once

#include "foundation/KelArrayObjects.h"
#include "foundation/KelBasic.h"
#include "foundation/KelDateTime.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class TByteReader;

struct TXRefEntry {
    std::int64_t Offset = 0;
    std::int32_t Generation = 0;
    // "n"/"f" as a table writes it, "x" from a cross-reference stream, "n"
    // for the stream object itself. A length by reference is not read from
    // an "f" row.
    std::string Kind;
    bool Used = false;
    // Objects inside an object stream: that stream's object number (0 for
    // objects of their own) and the index within it.
    std::int32_t StreamObject = 0;
    std::int32_t StreamIndex = 0;
};

// Sparse: a table subsection far out must not allocate for the gap.
using TXRefTable = std::map<std::int32_t, TXRefEntry>;

struct TXRefTrailer {
    std::int64_t Prev = 0;
    std::int32_t Info = 0;
    std::int32_t Size = 0;
    // /Length in place; a reference ("12 0 R") names the object holding it in
    // LengthObject (-1: a number no object can have) and leaves Length 0.
    std::int32_t Length = 0;
    std::int32_t LengthObject = 0;
    std::int32_t Root = 0;
    std::int32_t Columns = 0;
    std::int32_t Predictor = 0;
    TIntArray W;
    TIntArray Index;
    // /Encrypt is present: strings and streams are encrypted.
    bool Encrypt = false;
    // /Filter is present: the stream's data is encoded (else stored as is).
    bool Filtered = false;
};

class TDocumentInfoPDF {
public:
    // Highest object number the PDF reference lets a file use.
    static constexpr std::int32_t kMaxObjectNumber = 8388607;
    // Inflated data of one stream; beyond it the stream is dropped.
    static constexpr std::size_t kInflateLimit = 32u * 1024u * 1024u;
    // Text gathered for one section or object.
    static constexpr std::size_t kTextLimit = 32u * 1024u * 1024u;
    // Sections followed through /Prev.
    static constexpr int kMaxSections = 1024;
    // What all the streams of a file may inflate: this many bytes for each
    // of its bytes, beyond the limit of one stream.
    static constexpr std::uint64_t kInflatePerFileByte = 16;
    // The text of an object that holds a stream's length.
    static constexpr std::size_t kLengthObjectLimit = 1024;
    // A read that starts a scan and takes no more than this many bytes
    // reads the aligned block of twice this size around them, not the
    // reader's whole window.
    static constexpr std::size_t kSmallRead = 4096;
    // The longest keyword searched for, less one byte.
    static constexpr std::size_t kKeywordCarry = 8;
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

    // The cross-reference state, for tests.
    const TXRefTable& XRefTable() const { return FXRefTable; }
    std::int32_t InfoObject() const { return FInfoObject; }
    std::int32_t RootObject() const { return FRootObject; }
    // A trailer named /Encrypt: the texts stay empty.
    bool Encrypted() const { return FEncrypted; }
    // The object's text between "obj" and "endobj" of the file last read
    // (through its object stream for a compressed object).
    std::string ReadObjectText(std::int32_t AObjectNumber);
    // Bytes the cross-reference and object steps of the last read took from
    // the file, and bytes they inflated (the page count's one pass over the
    // file not counted).
    std::uint64_t Work() const { return FWork; }

private:
    // Drops what one read keeps between its steps.
    void ForgetReadState();
    void ReadPageCount(TByteReader& AStream);
    bool ReadHeader(TByteReader& AStream);
    bool LocateAndReadXRef(TByteReader& AStream);
    // Reads one section; returns its /Prev (0 when none).
    std::int64_t ReadXRefOne(std::int64_t AOffset);
    std::string ReadXRefSection(std::int64_t AOffset);
    std::int64_t ReadXRefTable(std::string_view AText);
    std::int64_t ReadXRefStream(const std::string& AText, std::int64_t AOffset);
    void ApplyTrailer(const TXRefTrailer& ATrailer);
    bool AddXRefEntry(std::int64_t ANumber, std::int32_t AGeneration, const std::string& AKind, std::int64_t AOffset,
                      std::int32_t AStreamObject = 0, std::int32_t AStreamIndex = 0);
    // Where the data of the stream whose keyword is at AKeywordPos (from 1)
    // of the text read at AOffset begins: after the keyword's line end.
    std::uint64_t StreamStart(std::size_t AKeywordPos, std::int64_t AOffset);
    // The bytes from AStart a stream may take: up to the bytes another
    // stream was read from, or the file's end; AReadBefore when this stream
    // was. False when AStart lies among another stream's bytes.
    bool StreamRoom(std::uint64_t AStart, std::uint64_t& ARoom, bool& AReadBefore) const;
    void ClaimStreamBytes(std::uint64_t AStart, std::uint64_t ACount);
    // The stored bytes of a stream up to its endstream keyword, within
    // ARoom bytes.
    bool StreamToEndstream(std::uint64_t AStart, std::uint64_t ARoom, std::string& AData);
    bool EndstreamAt(std::uint64_t APos);
    // The number a /Length reference points to, an object of its own; -1
    // when it cannot be read.
    std::int64_t ReadLengthObject(std::int32_t AObjectNumber);
    // Inflates the zlib data of ALength bytes at AStart, at most ALimit
    // bytes of it; AConsumed tells how many bytes it took.
    bool InflateRange(std::uint64_t AStart, std::uint64_t ALength, std::uint64_t ALimit, std::string& AData,
                      std::uint64_t& AConsumed);
    // The data of a stream with this dictionary: inflated under /Filter,
    // else as stored.
    bool StreamData(const TXRefTrailer& ADictionary, std::size_t AKeywordPos, std::int64_t AOffset,
                    std::string& AData);
    // Up to ACount bytes at APos, valid until the next call. A scan reads
    // on through the reader's window; the start of one (AScan false), of a
    // few bytes, reads the aligned block around them (kSmallRead): sections
    // and objects are met in any order, and a window read for each would
    // read the file many times over.
    std::string_view Bytes(std::uint64_t APos, std::size_t ACount, bool AScan);
    // Given the text read so far and where its new bytes begin (less
    // kKeywordCarry), the length the text ends at; npos to read on.
    using TTextEnd = std::function<std::size_t(std::string_view AText, std::size_t AFrom)>;
    // Text from AOffset up to the end AEnd finds (or all that was read when
    // it finds none, at most ALimit bytes), read block by block.
    std::string ReadUntil(std::int64_t AOffset, const TTextEnd& AEnd, std::uint64_t ALimit, bool& AFound);
    // Text from AOffset up to and including the first AKeyword.
    std::string ReadUntil(std::int64_t AOffset, std::string_view AKeyword, bool& AFound,
                          std::uint64_t ALimit = kTextLimit);
    std::string ReadPlainObjectText(std::int64_t AOffset, std::uint64_t ALimit = kTextLimit);
    std::string ReadCompressedObjectText(const TXRefEntry& AEntry);
    bool TableHas(std::int32_t AObjectNumber) const;
    // The table holds as many objects as the file has bytes: no file can
    // hold more.
    bool TableFull() const;
    bool InObjectStream(std::int32_t AObjectNumber) const;
    // The decoded text of an object that is one literal or hexadecimal
    // string; nothing for any other object, a free row or a missing one.
    std::optional<std::string> ReadStringObject(std::int32_t AObjectNumber);
    void ReadInfo(std::int32_t AObjectNumber);
    void ReadCatalog(std::int32_t AObjectNumber);
    // PageCount := the /Count of the page tree's root, when it holds a count
    // a file of this many objects can have; false when it does not.
    bool ReadPagesCount(std::int32_t AObjectNumber);
    void ReadMetadata(std::int32_t AObjectNumber);

    struct TInflater;
    // Both set while a file is read.
    TByteReader* FStream = nullptr;
    TInflater* FInflater = nullptr;
    TXRefTable FXRefTable;
    std::int32_t FTableLength = 0;
    std::int32_t FInfoObject = 0;
    std::int32_t FRootObject = 0;
    std::int32_t FMetadataObject = 0;
    std::int32_t FPagesObject = 0;
    bool FEncrypted = false;
    // The object stream inflated last, for the next object in it.
    std::int32_t FCachedStreamObject = 0;
    std::string FCachedStreamData;
    std::int64_t FCachedStreamFirst = 0;
    std::int32_t FCachedStreamCount = 0;
    // The bytes each stream was read from: where it starts, where they end.
    std::map<std::uint64_t, std::uint64_t> FStreamBytes;
    // The numbers length objects hold (-1: none), by object number.
    std::map<std::int32_t, std::int64_t> FLengthObjects;
    std::uint64_t FInflated = 0;
    std::string FRows;
    // The bytes of the last small read, from FSmallStart.
    std::string FSmallRead;
    std::uint64_t FSmallStart = 0;
    std::uint64_t FWork = 0;
};

// Helpers of the reader, exposed for tests.
std::int64_t ExtractNumberAfter(std::string_view AText, std::size_t AFrom);
TIntArray ParseIntArrayAfter(std::string_view AText, std::size_t AFrom);
TXRefTrailer ParseTrailer(std::string_view AText);
// Literal and hexadecimal strings: escapes decoded, then UTF-16BE (FE FF) or
// UTF-8 (EF BB BF) without their mark, else PDFDocEncoding; anything else as
// is.
std::string DecodePDFString(std::string_view AText);
// "D:20200102030405+01'00'" gives "2020-01-02 03:04:05".
std::string ConvertPDFDate(std::string_view AText);
// The dictionary's string values by key, as written in place; values of
// other kinds (references included) are stepped over.
TKeyValueArrayObjItems ParsePDFDictionary(std::string_view AText);
