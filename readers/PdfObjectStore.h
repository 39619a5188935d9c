// The objects of one PDF file, for one read: its bytes (with a small-read
// cache), its cross-reference sections along their /Prev chain, the rows
// they list, object streams, stream data and inflating. Every object
// anyone asks for (the information dictionary and its values, the catalog,
// the page tree, the XMP stream, a stream's length) is reached through
// Resolve, by number and generation.
//
// Nothing a file says is trusted, and the work and memory of a read stay
// bounded by the file: every number a section lists is checked where the
// section is read; sections are read once each, at most kMaxSections of
// them; rows are not copied into a table but looked up where they are (a
// stream's rows in its inflated bytes, a table's lines in the file), by
// halving runs sorted once, so a small file that claims millions of objects
// costs no node per object; an object stream's header is parsed once for
// as long as the stream is kept; a stream's data never begins among, or
// runs into, the bytes another stream was read from; every byte inflated,
// a stream read again included, counts against the file's allowance, and
// what a read keeps inflated (rows and object streams) stays within
// kKeptLimit; a lookup that failed is not made again; inflating tests the
// run's stop flag as it goes.
//
// Made for one read and dropped after it; one thread.
#pragma once

#include "readers/PdfSyntax.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TByteReader;

// What a trailer, or the dictionary of a cross-reference stream, says of the
// sections; each 0, empty or false when absent. Where a key is written
// twice the later one counts.
struct TPdfTrailerKeys {
    std::int64_t Prev = 0;
    TPdfReference Info;
    TPdfReference Root;
    std::int32_t Size = 0;
    // /W; /Index as written (a view of the dictionary's text), its numbers
    // checked where the section's rows are numbered.
    std::vector<std::int32_t> W;
    std::string_view Index;
    // /Encrypt is present: strings and streams are encrypted.
    bool Encrypt = false;
};

TPdfTrailerKeys ReadTrailerKeys(std::string_view ADictionary);

// What a stream's dictionary says of its data; each 0 or false when absent.
struct TPdfStreamKeys {
    // /Length in place; a reference names the object that holds it in
    // LengthObject (whose Number is -1 when no object can have it) and
    // leaves Length 0.
    std::int32_t Length = 0;
    TPdfReference LengthObject;
    // From /DecodeParms.
    std::int32_t Predictor = 0;
    // /N and /First of an object stream.
    std::int64_t N = 0;
    std::int64_t First = 0;
    // The bytes the data should inflate to, as far as the dictionary tells
    // (an object stream's header; the reader of a cross-reference stream
    // sets the rows /Size and /W give); a hint for room only.
    std::uint64_t Expected = 0;
    // /Filter names a filter (null, or an empty array, names none): the
    // data is encoded, else stored as is; Flate when it is /FlateDecode,
    // the one filter read here.
    bool Filtered = false;
    bool Flate = false;
};

TPdfStreamKeys ReadStreamKeys(std::string_view ADictionary);

// What the newest section says of an object number.
struct TPdfXRefRow {
    enum class TKind {
        None,   // no section lists it
        Free,   // listed as free: no object
        Plain,  // an object of its own at Offset
        Packed, // inside object stream StreamObject, at StreamIndex
    };
    TKind Kind = TKind::None;
    std::int64_t Offset = 0;
    std::int64_t Generation = 0;
    std::int64_t StreamObject = 0;
    std::int64_t StreamIndex = 0;
};

class TPdfObjectStore {
public:
    // Inflated data of one stream; beyond it the stream is dropped.
    static constexpr std::size_t kInflateLimit = 32u * 1024u * 1024u;
    // Text gathered for one section or object.
    static constexpr std::size_t kTextLimit = 32u * 1024u * 1024u;
    // Sections followed through /Prev.
    static constexpr int kMaxSections = 1024;
    // The file's last bytes that must hold its "startxref" and "%%EOF", as
    // Acrobat asks.
    static constexpr std::size_t kTailSearch = 1024;
    // What all the streams of a file may inflate: this many bytes for each
    // of its bytes, beyond the limit of one stream.
    static constexpr std::uint64_t kInflatePerFileByte = 16;
    // The text of an object that holds a stream's length.
    static constexpr std::size_t kLengthObjectLimit = 1024;
    // A read that starts a scan and takes no more than this many bytes
    // reads the aligned block of twice this size around them, not the
    // reader's whole window.
    static constexpr std::size_t kSmallRead = 4096;
    // Runs of consecutive object numbers all sections may list; past them a
    // section lists no more (a file of ordinary writers has a few per
    // section).
    static constexpr std::size_t kMaxRuns = 1u << 18;
    // Object streams kept inflated, the last ones asked for.
    static constexpr std::size_t kObjectStreamsKept = 4;
    // Bytes a read keeps inflated, rows of cross-reference streams and
    // object streams together; an object stream is dropped for another
    // before this would be passed.
    static constexpr std::uint64_t kKeptLimit = 48u * 1024u * 1024u;

    explicit TPdfObjectStore(TByteReader& AReader);
    ~TPdfObjectStore();
    TPdfObjectStore(const TPdfObjectStore&) = delete;
    TPdfObjectStore& operator=(const TPdfObjectStore&) = delete;

    // Reads the sections from the last "startxref" ... "%%EOF" within the
    // file's last kTailSearch bytes; false when they hold none.
    bool ReadCrossReferences();

    // From the newest trailer that gives them.
    TPdfReference Info() const { return FInfo; }
    TPdfReference Root() const { return FRoot; }
    // A trailer names /Encrypt.
    bool Encrypted() const { return FEncrypted; }

    TPdfXRefRow Row(std::int64_t ANumber);
    // Rows the sections list (the same object in several sections counted
    // in each): no file holds more objects.
    std::uint64_t RowCount() const { return FRowCount; }
    // The numbers some section lists (free ones too), in order; for tests.
    std::vector<std::int64_t> ListedObjects();

    // The text of the object the reference names, between its "obj" and
    // "endobj" (all that was read, up to ALimit, when there is no
    // "endobj"), or its bytes in its object stream; nothing for a free row,
    // a missing object, another generation, an object whose header names
    // another, or an object in an object stream of an encrypted file.
    std::optional<std::string> Resolve(const TPdfReference& AReference, std::uint64_t ALimit = kTextLimit);

    // Bytes the sections and objects took from the file, and bytes
    // inflated.
    std::uint64_t Work() const { return FWork; }
    // Bytes inflated in all, every inflate counted; no more than the
    // allowance the file's size gives.
    std::uint64_t Inflated() const { return FInflated; }
    std::uint64_t InflateAllowance() const;

private:
    struct TRun;
    struct TSection;
    struct TObjectStream;
    struct TStreamHead;
    struct TSectionText;
    struct TIndexShape;
    class TBytes;

    // Appends up to ACount bytes at APos to AText; the number appended. A
    // scan reads on through the reader's window; the start of one (AScan
    // false), of a few bytes, reads the aligned block around them
    // (kSmallRead): sections and objects are met in any order, and a window
    // read for each would read the file many times over.
    std::size_t AppendBytes(std::string& AText, std::uint64_t APos, std::size_t ACount, bool AScan);
    // Given the text read so far, where its new bytes begin (less a
    // keyword's length) and whether more will come, the length the text
    // ends at; npos to read on.
    using TTextEnd = std::function<std::size_t(std::string_view AText, std::size_t AFrom, bool AFinal)>;
    // Text from AOffset up to the end AEnd finds (or all that was read when
    // it finds none, at most ALimit bytes), read block by block.
    std::string ReadUntil(std::int64_t AOffset, const TTextEnd& AEnd, std::uint64_t ALimit, bool& AFound);
    // Text from AOffset up to and including the first AKeyword.
    std::string ReadUntil(std::int64_t AOffset, std::string_view AKeyword, bool& AFound,
                          std::uint64_t ALimit = kTextLimit);

    // Reads one section; returns its /Prev (0 when none).
    std::int64_t ReadSection(std::int64_t AOffset);
    TSectionText ReadSectionText(std::int64_t AOffset);
    std::int64_t ReadTable(const TSectionText& AText, std::int64_t AOffset);
    std::int64_t ReadStreamSection(std::int64_t AOffset, const TStreamHead& AHead);
    // A cross-reference stream's rows inflated as far as it lists them,
    // checked against /W, their predictor undone and numbered; false when
    // they cannot be read.
    bool ReadRows(TSection& ASection, const TPdfTrailerKeys& ATrailer, const TStreamHead& AHead);
    // The PNG filters of the rows undone; false for a filter PNG does not
    // have.
    static bool UndoPngPredictor(TSection& ASection);
    // Numbers the rows as /Index, of this shape, says.
    void NumberRows(TSection& ASection, std::string_view AIndex, const TIndexShape& AShape);
    void ApplyTrailer(const TPdfTrailerKeys& ATrailer);
    void AddRun(TSection& ASection, std::int64_t AFirst, std::uint64_t ACount, std::uint64_t AAt);
    // Sorts a section's runs and keeps each number in the first run that
    // lists it.
    void OrderRuns(TSection& ASection);
    // The row of the table line at AAt, read again from the file.
    TPdfXRefRow TableRow(std::uint64_t AAt);
    std::optional<TPdfXRefRow> FindRow(const TSection& ASection, std::int64_t ANumber);

    // "N G obj << ... >> stream" at AOffset: the object's number and
    // generation, its dictionary and where its data begins.
    bool ReadStreamHead(std::int64_t AOffset, TStreamHead& AHead);
    // The same over the text already read from AOffset.
    bool ParseStreamHead(std::int64_t AOffset, TStreamHead& AHead);
    // The bytes from AStart a stream may take: up to the bytes another
    // stream was read from, or the file's end. False when AStart lies among
    // another stream's bytes.
    bool StreamRoom(std::uint64_t AStart, std::uint64_t& ARoom) const;
    void ClaimStreamBytes(std::uint64_t AStart, std::uint64_t ACount);
    // The stored bytes of a stream up to its endstream keyword, within
    // ARoom bytes.
    bool StreamToEndstream(std::uint64_t AStart, std::uint64_t ARoom, std::string& AData);
    bool EndstreamAt(std::uint64_t APos);
    // The number a /Length reference names, an object of its own; -1 when
    // it cannot be read.
    std::int64_t LengthObject(const TPdfReference& AReference);
    // Inflates the zlib data of ALength bytes at AStart, at most ALimit
    // bytes of it (AExpected is what the stream's dictionary leads one to
    // expect), with an inflater of its own; AConsumed tells how many bytes
    // it took.
    // AEnoughAtLimit: the limit is all that is needed, and inflating stops
    // there with success.
    bool Inflate(std::uint64_t AStart, std::uint64_t ALength, std::uint64_t ALimit, std::uint64_t AExpected,
                 bool AEnoughAtLimit, TBytes& AData, std::uint64_t& AConsumed);
    // The data of a stream with these keys, starting at AStart, to be kept
    // for the read: inflated under /Filter /FlateDecode, else as stored; at
    // most AKeepLimit bytes. AEnough (0: all) is as much as is needed: the
    // data stops there, and data that would need more room than is left
    // is not read.
    bool StreamData(const TPdfStreamKeys& AKeys, std::uint64_t AStart, std::uint64_t AKeepLimit, TBytes& AData,
                    std::uint64_t AEnough = 0);
    // What may still be kept inflated.
    std::uint64_t KeptRoom() const;

    std::optional<std::string> PlainObject(const TPdfReference& AReference, std::int64_t AOffset,
                                           std::uint64_t ALimit);
    std::optional<std::string> PackedObject(const TPdfReference& AReference, const TPdfXRefRow& ARow);
    // The object stream of that number, inflated and its header read; null
    // when it cannot be read.
    TObjectStream* ObjectStream(std::int64_t ANumber);
    bool ReadObjectStream(std::int64_t ANumber, TObjectStream& AStream);
    void CheckStop() const;

    TByteReader& FReader;
    std::vector<TSection> FSections;
    std::size_t FRuns = 0;
    std::uint64_t FRowCount = 0;
    TPdfReference FInfo;
    TPdfReference FRoot;
    bool FEncrypted = false;
    // The last object streams asked for, the newest last.
    std::vector<std::unique_ptr<TObjectStream>> FObjectStreams;
    // Object streams that could not be read.
    std::set<std::int64_t> FUnreadableStreams;
    // The bytes each stream was read from: where it starts, where they end.
    std::map<std::uint64_t, std::uint64_t> FStreamBytes;
    // The numbers length objects hold (-1: none), by object number, and the
    // sections read when a row was looked for and not found (another
    // section, read later, may list it); SIZE_MAX once a row was found.
    struct TLengthLookup {
        std::int64_t Length = -1;
        std::size_t Sections = 0;
    };
    std::map<std::int64_t, TLengthLookup> FLengthObjects;
    std::uint64_t FInflated = 0;
    // Bytes kept inflated: rows and object streams.
    std::uint64_t FKept = 0;
    // The bytes of the last small read, from FSmallStart.
    std::string FSmallRead;
    std::uint64_t FSmallStart = 0;
    std::uint64_t FWork = 0;
};
