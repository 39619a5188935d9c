#include "readers/PdfObjectStore.h"

#include "foundation/KelBasic.h"
#include "readers/KelByteReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr auto npos = std::string_view::npos;

// Texts are read in blocks of this size; the first is smaller, since most
// sections and objects end within it.
constexpr std::size_t kBlockSize = 1000;
constexpr std::size_t kFirstBlockSize = 256;
// The longest keyword searched for, less one byte.
constexpr std::size_t kKeywordCarry = 8;
// Trimmed, a table's entry line holds its two numbers and its kind in 15 to
// this many bytes; longer lines are not entries.
constexpr std::size_t kEntryLineLimit = 256;
// Pairs of an object stream's header between two kept positions.
constexpr std::size_t kHeaderStep = 64;
// A stream expected to inflate to this many bytes or more gets its room
// before it is inflated.
constexpr std::uint64_t kRoomAhead = std::uint64_t(1) << 20;
// No deflate stream inflates to more than about this many bytes a byte: the
// room a dictionary asks for is no more than its stored bytes can give.
constexpr std::uint64_t kDeflateRatio = 1032;

std::int32_t ClampTo32(std::int64_t AValue)
{
    if (AValue > INT32_MAX || AValue < INT32_MIN)
        return 0;
    return static_cast<std::int32_t>(AValue);
}

std::string_view TrimView(std::string_view AText, const TCharSet& ASet)
{
    std::size_t b = 0;
    std::size_t e = AText.size();
    while (b < e && ASet.Contains(AText[b]))
        ++b;
    while (e > b && ASet.Contains(AText[e - 1]))
        --e;
    return AText.substr(b, e - b);
}

// The first element of an array of one, else the object itself: /Filter
// and /DecodeParms may be either.
std::string_view Single(std::string_view AObject)
{
    if (!IsPdfArray(AObject))
        return AObject;
    std::string_view first;
    int count = 0;
    ForEachPdfElement(AObject, [&](std::string_view AElement) {
        first = AElement;
        return ++count < 2;
    });
    return count == 1 ? first : std::string_view();
}

// The fields of a table's entry line, trimmed: offset, generation and kind
// ("n" or "f"), split at the format's white space.
bool ParseEntryLine(std::string_view ALine, std::int64_t& AOffset, std::int32_t& AGeneration, std::string_view& AKind)
{
    const auto field = [&ALine](std::size_t& APos) {
        while (APos < ALine.size() && IsPdfWhiteSpace(ALine[APos]))
            ++APos;
        const std::size_t from = APos;
        while (APos < ALine.size() && !IsPdfWhiteSpace(ALine[APos]))
            ++APos;
        return ALine.substr(from, APos - from);
    };
    std::size_t pos = 0;
    const std::string_view offset = field(pos);
    const std::string_view generation = field(pos);
    AKind = TrimView(ALine.substr(pos), kTrimCharSet);
    std::int64_t value = 0;
    if (!PdfInteger(offset, AOffset) || !PdfInteger(generation, value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    AGeneration = static_cast<std::int32_t>(value);
    return true;
}

} // namespace

// --- Dictionaries ------------------------------------------------------------------

namespace {

std::int64_t IntegerOf(std::string_view AValue)
{
    std::int64_t value = 0;
    return PdfInteger(AValue, value) ? value : 0;
}

TPdfReference ReferenceOf(std::string_view AValue)
{
    TPdfReference value;
    return PdfReference(AValue, value) ? value : TPdfReference();
}

// No filter: null, or an array of none.
bool NamesNoFilter(std::string_view AValue)
{
    if (IsPdfNull(AValue))
        return true;
    bool any = false;
    return ForEachPdfElement(AValue, [&any](std::string_view) {
               any = true;
               return false;
           }) &&
           !any;
}

} // namespace

TPdfTrailerKeys ReadTrailerKeys(std::string_view ADictionary)
{
    TPdfTrailerKeys keys;
    ForEachPdfEntry(ADictionary, [&](std::string_view AKey, std::string_view AValue) {
        if (AKey == "Prev") {
            keys.Prev = std::max<std::int64_t>(IntegerOf(AValue), 0);
        } else if (AKey == "Info") {
            keys.Info = ReferenceOf(AValue);
        } else if (AKey == "Root") {
            keys.Root = ReferenceOf(AValue);
        } else if (AKey == "Size") {
            keys.Size = ClampTo32(IntegerOf(AValue));
        } else if (AKey == "W") {
            keys.W.clear();
            // Three numbers, each a width of 0 to 8 bytes, are all a row can
            // have; more elements are kept only to be refused.
            ForEachPdfElement(AValue, [&keys](std::string_view AElement) {
                std::int64_t width = 0;
                keys.W.push_back(PdfInteger(AElement, width) ? ClampTo32(width) : -1);
                return keys.W.size() <= 3;
            });
        } else if (AKey == "Index") {
            keys.Index = AValue;
        } else if (AKey == "Encrypt") {
            keys.Encrypt = true;
        }
        return true;
    });
    return keys;
}

TPdfStreamKeys ReadStreamKeys(std::string_view ADictionary)
{
    TPdfStreamKeys keys;
    ForEachPdfEntry(ADictionary, [&](std::string_view AKey, std::string_view AValue) {
        if (AKey == "Length") {
            keys.LengthObject = {};
            keys.Length = 0;
            if (PdfReference(AValue, keys.LengthObject)) {
                if (!keys.LengthObject.Valid())
                    keys.LengthObject.Number = -1;
            } else {
                keys.Length = ClampTo32(IntegerOf(AValue));
            }
        } else if (AKey == "DecodeParms") {
            keys.Predictor = ClampTo32(IntegerOf(PdfDictionaryValue(Single(AValue), "Predictor")));
        } else if (AKey == "N") {
            keys.N = IntegerOf(AValue);
        } else if (AKey == "First") {
            keys.First = IntegerOf(AValue);
        } else if (AKey == "Filter") {
            keys.Filtered = !NamesNoFilter(AValue);
            keys.Flate = PdfName(Single(AValue)) == "FlateDecode";
        }
        return true;
    });
    // An object stream holds its header and, past it, its objects.
    if (keys.First > 0 && static_cast<std::uint64_t>(keys.First) <= TPdfObjectStore::kInflateLimit)
        keys.Expected = static_cast<std::uint64_t>(keys.First) + 65536;
    return keys;
}

// --- Parts of the store --------------------------------------------------------------

// Bytes inflated, or read, for the read to keep: grown in place, never
// filled before they are written, so inflating costs zlib's own time.
class TPdfObjectStore::TBytes {
public:
    std::string_view View() const { return {FData.get(), FSize}; }
    char* Data() { return FData.get(); }
    std::size_t Size() const { return FSize; }
    std::size_t Capacity() const { return FCapacity; }

    // Room for ACapacity bytes, those held kept; false when there is no
    // memory for it.
    bool Reserve(std::size_t ACapacity)
    {
        if (ACapacity <= FCapacity)
            return true;
        auto* grown = static_cast<char*>(std::realloc(FData.get(), ACapacity));
        if (grown == nullptr)
            return false;
        static_cast<void>(FData.release());
        FData.reset(grown);
        FCapacity = ACapacity;
        return true;
    }
    // Within the capacity: the bytes written after the ones held.
    void Resize(std::size_t ASize) { FSize = std::min(ASize, FCapacity); }
    bool Assign(std::string_view ABytes)
    {
        Clear();
        if (ABytes.empty() || !Reserve(ABytes.size()))
            return ABytes.empty();
        std::memcpy(FData.get(), ABytes.data(), ABytes.size());
        FSize = ABytes.size();
        return true;
    }
    void ShrinkToFit()
    {
        if (FSize == 0) {
            Clear();
        } else if (FSize < FCapacity) {
            if (auto* shrunk = static_cast<char*>(std::realloc(FData.get(), FSize))) {
                static_cast<void>(FData.release());
                FData.reset(shrunk);
                FCapacity = FSize;
            }
        }
    }
    void Clear()
    {
        FData.reset();
        FSize = 0;
        FCapacity = 0;
    }

private:
    struct TFree {
        void operator()(char* AData) const { std::free(AData); }
    };
    std::unique_ptr<char, TFree> FData;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};

// Consecutive object numbers a section lists, First to First + Count - 1,
// all numbers an object can have.
struct TPdfObjectStore::TRun {
    std::int64_t First = 0;
    std::uint64_t Count = 0;
    // A stream's rows: the index of the first. A table: the file offset of
    // the first entry line, the next ones Stride bytes apart.
    std::uint64_t At = 0;
    std::uint64_t Stride = 0;
};

struct TPdfObjectStore::TSection {
    bool Stream = false;
    // A cross-reference stream lists its own object first (0: no number).
    std::int64_t OwnNumber = 0;
    std::int64_t OwnOffset = 0;
    // Ascending and apart once the section is read.
    std::vector<TRun> Runs;
    // The runs as listed are ascending and apart, as writers list them.
    bool Ordered = true;
    // A stream's rows as inflated, predictors undone; the fields of each
    // start FieldsAt bytes into it.
    TBytes Rows;
    std::size_t RowWidth = 0;
    std::size_t FieldsAt = 0;
    std::array<int, 3> W{};

    std::uint64_t RowTotal() const { return RowWidth == 0 ? 0 : Rows.Size() / RowWidth; }

    TPdfXRefRow StreamRow(std::uint64_t AIndex, std::uint64_t AFileSize) const
    {
        TPdfXRefRow result;
        if (AIndex >= RowTotal())
            return result;
        const auto* row = reinterpret_cast<const unsigned char*>(Rows.View().data() + AIndex * RowWidth + FieldsAt);
        std::uint64_t fields[3] = {};
        // Big-endian numbers of up to 8 bytes, as wide as /W says.
        for (std::size_t k = 0; k < 3; ++k) {
            for (int j = 0; j < W[k]; ++j)
                fields[k] = (fields[k] << 8) | *row++;
        }
        // Without a type field every row is an object of its own.
        if (W[0] == 0)
            fields[0] = 1;
        if (fields[0] == 0) {
            result.Kind = TPdfXRefRow::TKind::Free;
        } else if (fields[0] == 1 && fields[1] <= AFileSize && fields[2] <= static_cast<std::uint64_t>(INT32_MAX)) {
            result.Kind = TPdfXRefRow::TKind::Plain;
            result.Offset = static_cast<std::int64_t>(fields[1]);
            result.Generation = static_cast<std::int64_t>(fields[2]);
        } else if (fields[0] == 2 && fields[1] > 0 && fields[1] <= static_cast<std::uint64_t>(kPdfMaxObjectNumber) &&
                   fields[2] <= static_cast<std::uint64_t>(INT32_MAX)) {
            // A stream number no object can have, or an index past what a
            // 32-bit count holds, names no object.
            result.Kind = TPdfXRefRow::TKind::Packed;
            result.StreamObject = static_cast<std::int64_t>(fields[1]);
            result.StreamIndex = static_cast<std::int64_t>(fields[2]);
        }
        return result;
    }
};

// An object stream, inflated. Its header is read as far as the objects
// asked for, once: every kHeaderStep-th pair's place is kept, so a header of
// millions of pairs is walked once a read, and a pair costs at most
// kHeaderStep steps from the one kept before it.
struct TPdfObjectStore::TObjectStream {
    std::int64_t Number = 0;
    TBytes Data;
    std::size_t First = 0;
    // /N: past it the header lists no object, whatever it holds.
    std::uint64_t Count = 0;
    // Pairs read so far, and where the next one begins; a token that is no
    // number ends the header there.
    std::uint64_t Pairs = 0;
    std::size_t Next = 0;
    bool Spoilt = false;
    std::vector<std::uint32_t> Kept;

    std::string_view Header() const { return Data.View().substr(0, First); }

    // Reads the header on to pair AIndex; false when it holds no such pair.
    bool Reach(std::uint64_t AIndex, const TPdfObjectStore& AStore)
    {
        const std::string_view header = Header();
        while (Pairs <= AIndex && Pairs < Count && !Spoilt) {
            std::size_t pos = Next;
            const TPdfToken number = NextPdfToken(header, pos);
            const TPdfToken offset = NextPdfToken(header, pos);
            if (number.Kind != TPdfTokenKind::Integer || offset.Kind != TPdfTokenKind::Integer) {
                Spoilt = true;
                break;
            }
            if (Pairs % kHeaderStep == 0) {
                if (Pairs % (kHeaderStep * 1024) == 0)
                    AStore.CheckStop();
                Kept.push_back(static_cast<std::uint32_t>(Next));
            }
            Next = pos;
            ++Pairs;
        }
        return AIndex < Pairs;
    }

    // Pair AIndex, reached before: its object number and offset (from First).
    void Pair(std::uint64_t AIndex, std::int64_t& ANumber, std::int64_t& AOffset) const
    {
        const std::string_view header = Header();
        std::size_t pos = Kept[static_cast<std::size_t>(AIndex / kHeaderStep)];
        for (std::uint64_t k = AIndex % kHeaderStep; k > 0; --k) {
            NextPdfToken(header, pos);
            NextPdfToken(header, pos);
        }
        ANumber = NextPdfToken(header, pos).Integer;
        AOffset = NextPdfToken(header, pos).Integer;
    }
};

// A section's text, up to its trailer's end or its stream keyword: where
// its "xref" keyword ends (a table's only) and its "trailer" keyword begins.
struct TPdfObjectStore::TSectionText {
    std::string Text;
    bool Table = false;
    std::size_t XRefEnd = 0;
    std::size_t TrailerAt = std::string::npos;
};

// What stands before a stream's data: "N G obj << ... >> stream".
struct TPdfObjectStore::TStreamHead {
    // From the object's offset up to its stream keyword.
    std::string Text;
    // The header's number and generation (Number 0 when there is none).
    TPdfReference Object;
    std::string_view Dictionary;
    std::uint64_t DataStart = 0;
};

TPdfObjectStore::TPdfObjectStore(TByteReader& AReader) : FReader(AReader) {}

TPdfObjectStore::~TPdfObjectStore() = default;

std::uint64_t TPdfObjectStore::InflateAllowance() const
{
    return kInflateLimit + kInflatePerFileByte * FReader.Size();
}

void TPdfObjectStore::CheckStop() const
{
    FReader.CheckStop();
}

// --- Bytes ---------------------------------------------------------------------------

std::size_t TPdfObjectStore::AppendBytes(std::string& AText, std::uint64_t APos, std::size_t ACount, bool AScan)
{
    if (APos >= FReader.Size())
        return 0;
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(ACount, FReader.Size() - APos));
    if (AScan || count > kSmallRead) {
        const std::string_view window = FReader.Window(APos, count);
        AText.append(window);
        return window.size();
    }
    if (APos < FSmallStart || APos + count > FSmallStart + FSmallRead.size()) {
        // Aligned, two blocks long: the sections of a chain, read backwards,
        // and the objects near them share their reads.
        FSmallStart = APos - APos % kSmallRead;
        FSmallRead.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(2 * kSmallRead, FReader.Size() - FSmallStart)));
        FReader.PeekAt(FSmallStart, FSmallRead.data(), FSmallRead.size());
    }
    AText.append(FSmallRead, static_cast<std::size_t>(APos - FSmallStart), count);
    return count;
}

std::string TPdfObjectStore::ReadUntil(std::int64_t AOffset, const TTextEnd& AEnd, std::uint64_t ALimit, bool& AFound)
{
    AFound = false;
    std::string text;
    if (AOffset < 0 || static_cast<std::uint64_t>(AOffset) > FReader.Size())
        return text;
    std::uint64_t pos = static_cast<std::uint64_t>(AOffset);
    for (;;) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>({text.empty() ? kFirstBlockSize : kBlockSize, FReader.Size() - pos,
                                     ALimit - text.size()}));
        // Only the new block and the bytes that may start a keyword before it.
        const std::size_t from = text.size() > kKeywordCarry ? text.size() - kKeywordCarry : 0;
        const std::size_t got = AppendBytes(text, pos, want, !text.empty());
        pos += got;
        FWork += got;
        const bool final = got == 0 || pos >= FReader.Size() || text.size() >= ALimit;
        const std::size_t end = AEnd(text, from, final);
        if (end != std::string::npos) {
            text.resize(end);
            AFound = true;
            return text;
        }
        if (final)
            return text;
    }
}

std::string TPdfObjectStore::ReadUntil(std::int64_t AOffset, std::string_view AKeyword, bool& AFound,
                                       std::uint64_t ALimit)
{
    const auto end = [AKeyword](std::string_view AText, std::size_t AFrom, bool) {
        const std::size_t hit = AText.find(AKeyword, AFrom);
        return hit == std::string_view::npos ? hit : hit + AKeyword.size();
    };
    return ReadUntil(AOffset, end, ALimit, AFound);
}

// --- Sections ------------------------------------------------------------------------

namespace {

// The keyword of a table: "xref", also run together with the first
// subsection's number ("xref0 40"), as some writers put it and viewers read
// it.
bool IsXRefKeyword(std::string_view AWord)
{
    return AWord.substr(0, 4) == "xref" &&
           std::all_of(AWord.begin() + 4, AWord.end(), [](char C) { return C >= '0' && C <= '9'; });
}

bool IsPdfRegular(char AChar)
{
    return !IsPdfWhiteSpace(AChar) && !IsPdfDelimiter(AChar);
}

// Where the text of a cross-reference section ends, given block by block:
// a table's after its trailer dictionary, a stream's after its "stream"
// keyword (its data is bytes, not tokens), either at "startxref" when that
// comes first. The ends are found among the tokens, so a string or a
// comment holding ">>" or a keyword ends nothing; reading no further keeps
// every section to its own bytes. A table's rows are lines of numbers, not
// tokens, and damaged ones may hold any byte: the "trailer" or "startxref"
// after them is found as a word among the bytes (comments skipped), so
// noise that would open a string hides neither.
class TSectionEnd {
public:
    std::size_t operator()(std::string_view AText, std::size_t, bool AFinal)
    {
        TPdfToken token;
        for (;;) {
            if (FRows) {
                const std::size_t at = RowsEnd(AText, AFinal);
                if (at == npos)
                    return npos;
                FRows = false;
                if (AText.substr(at, 9) == "startxref") {
                    AtStartXRef = true;
                    return at;
                }
                TrailerAt = at;
                FTokens = TPdfTokenStream(at + 7);
            }
            if (!FTokens.Next(AText, AFinal, token) || token.Kind == TPdfTokenKind::End)
                return npos;
            const bool keyword = token.Kind == TPdfTokenKind::Keyword;
            if (!FKnown) {
                FKnown = true;
                XRefEnd = FTokens.Pos();
                if (keyword && IsXRefKeyword(token.Text)) {
                    Table = true;
                    XRefEnd = FTokens.TokenStart() + 4;
                    FRows = true;
                    FScan = XRefEnd;
                    continue;
                }
            }
            if (keyword && token.Text == "startxref") {
                AtStartXRef = true;
                return FTokens.TokenStart();
            }
            if (TrailerAt != npos) {
                // The trailer's dictionary, its brackets counted.
                if (token.Kind == TPdfTokenKind::DictionaryOpen || token.Kind == TPdfTokenKind::ArrayOpen) {
                    ++FDepth;
                    FOpened = true;
                } else if ((token.Kind == TPdfTokenKind::DictionaryClose ||
                            token.Kind == TPdfTokenKind::ArrayClose) &&
                           FDepth > 0) {
                    --FDepth;
                }
                if (FOpened && FDepth == 0)
                    return FTokens.Pos();
            } else if (keyword && token.Text == "trailer") {
                TrailerAt = FTokens.TokenStart();
            } else if (!Table && keyword && token.Text == "stream") {
                return FTokens.Pos();
            }
        }
    }

    bool Table = false;
    std::size_t XRefEnd = 0;
    std::size_t TrailerAt = npos;
    bool AtStartXRef = false;

private:
    // Where the first "trailer" or "startxref" after the rows begins that
    // stands as a word outside a comment; npos while the text shows none
    // yet.
    std::size_t RowsEnd(std::string_view AText, bool AFinal)
    {
        const std::size_t size = AText.size();
        for (; FScan < size; ++FScan) {
            const char c = AText[FScan];
            if (FComment) {
                FComment = c != '\r' && c != '\n';
                continue;
            }
            if (c == '%') {
                FComment = true;
                continue;
            }
            if (c != 't' && c != 's')
                continue;
            const std::string_view word = c == 't' ? "trailer" : "startxref";
            const std::size_t end = FScan + word.size();
            // The bytes after it tell whether it is the word.
            if (end >= size && !AFinal)
                return npos;
            if (AText.substr(FScan, word.size()) == word && !IsPdfRegular(AText[FScan - 1]) &&
                (end == size || !IsPdfRegular(AText[end])))
                return FScan;
        }
        return npos;
    }

    TPdfTokenStream FTokens;
    bool FKnown = false;
    // Among a table's rows: where the scan for their end goes on, and
    // whether it is inside a comment.
    bool FRows = false;
    std::size_t FScan = 0;
    bool FComment = false;
    std::size_t FDepth = 0;
    bool FOpened = false;
};

// Where a stream's head ends: just after its "stream" keyword, found among
// the tokens of its dictionary.
class TStreamHeadEnd {
public:
    std::size_t operator()(std::string_view AText, std::size_t, bool AFinal)
    {
        TPdfToken token;
        while (FTokens.Next(AText, AFinal, token) && token.Kind != TPdfTokenKind::End)
            if (token.Kind == TPdfTokenKind::Keyword && token.Text == "stream")
                return FTokens.Pos();
        return npos;
    }

private:
    TPdfTokenStream FTokens;
};

} // namespace

bool TPdfObjectStore::ReadCrossReferences()
{
    // Writers, mail and web gateways leave bytes after "%%EOF" (line ends,
    // padding); viewers look for it in the file's last KiB.
    char tail[kTailSearch] = {};
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kTailSearch, FReader.Size()));
    if (!FReader.PeekAt(FReader.Size() - size, tail, size))
        return false;
    const std::string_view text(tail, size);
    // The last "startxref", which an "%%EOF" must follow. An earlier one is
    // never taken in its place: in an update cut short it would be the
    // older revision's (or bytes of a stream's data).
    const std::size_t s = text.rfind("startxref");
    if (s == npos)
        return false;
    const std::size_t e = text.find("%%EOF", s + 9);
    if (e == npos)
        return false;
    std::int32_t offset = 0;
    if (!TryStrToInt32(Trim(text.substr(s + 9, e - s - 9)), offset) || offset < 0)
        return false;
    // The /Prev chain, each section once and not too many.
    std::set<std::int64_t> seen;
    std::int64_t next = offset;
    while (next > 0 || (next == 0 && seen.empty())) {
        if (!seen.insert(next).second || static_cast<int>(seen.size()) > kMaxSections)
            break;
        // Small reads do not look at the stop flag; a long chain does.
        CheckStop();
        next = ReadSection(next);
    }
    return true;
}

TPdfObjectStore::TSectionText TPdfObjectStore::ReadSectionText(std::int64_t AOffset)
{
    TSectionEnd end;
    bool found = false;
    TSectionText section;
    section.Text = ReadUntil(AOffset, std::ref(end), kTextLimit, found);
    // Only the end: stream positions count from the section's first byte.
    if (end.AtStartXRef)
        section.Text = TrimCharsRight(section.Text, kTrimCharSet);
    section.Table = end.Table;
    section.XRefEnd = std::min(end.XRefEnd, section.Text.size());
    if (end.TrailerAt < section.Text.size())
        section.TrailerAt = end.TrailerAt;
    return section;
}

std::int64_t TPdfObjectStore::ReadSection(std::int64_t AOffset)
{
    TSectionText text = ReadSectionText(AOffset);
    if (text.Table)
        return ReadTable(text, AOffset);
    TStreamHead head;
    head.Text = std::move(text.Text);
    if (!ParseStreamHead(AOffset, head))
        return 0;
    return ReadStreamSection(AOffset, head);
}

void TPdfObjectStore::AddRun(TSection& ASection, std::int64_t AFirst, std::uint64_t ACount, std::uint64_t AAt)
{
    // Numbers no object can have are listed by no run; so no sum of a run's
    // numbers can overflow.
    if (AFirst < 0 || AFirst > kPdfMaxObjectNumber || ACount == 0)
        return;
    ACount = std::min<std::uint64_t>(ACount, static_cast<std::uint64_t>(kPdfMaxObjectNumber + 1 - AFirst));
    if (!ASection.Runs.empty()) {
        TRun& last = ASection.Runs.back();
        const std::int64_t lastEnd = last.First + static_cast<std::int64_t>(last.Count);
        // A run that goes on where the last one ended: the next numbers in
        // the next rows, or the next lines as far apart as the ones before.
        bool goesOn = lastEnd == AFirst;
        if (ASection.Stream)
            goesOn = goesOn && last.At + last.Count == AAt;
        else if (last.Count == 1)
            goesOn = goesOn && AAt > last.At;
        else
            goesOn = goesOn && AAt == last.At + last.Count * last.Stride;
        if (goesOn) {
            if (!ASection.Stream && last.Count == 1)
                last.Stride = AAt - last.At;
            last.Count += ACount;
            FRowCount += ACount;
            return;
        }
        if (AFirst < lastEnd)
            ASection.Ordered = false;
    }
    if (FRuns >= kMaxRuns)
        return;
    ++FRuns;
    FRowCount += ACount;
    ASection.Runs.push_back({AFirst, ACount, AAt, 0});
}

void TPdfObjectStore::OrderRuns(TSection& ASection)
{
    if (ASection.Ordered)
        return;
    // The numbers earlier runs cover, neighbours merged; each run keeps the
    // pieces no earlier run listed, as viewers take the first entry of a
    // number. Every covered stretch is merged away once it is met: the
    // whole costs a few steps a run, however the runs overlap.
    std::map<std::int64_t, std::int64_t> covered;
    std::vector<TRun> kept;
    std::uint64_t listed = 0;
    for (const TRun& run : ASection.Runs) {
        const std::int64_t end = run.First + static_cast<std::int64_t>(run.Count);
        const auto piece = [&](std::int64_t AFrom, std::int64_t ATo) {
            TRun part = run;
            const auto skipped = static_cast<std::uint64_t>(AFrom - run.First);
            part.First = AFrom;
            part.Count = static_cast<std::uint64_t>(ATo - AFrom);
            part.At = ASection.Stream ? run.At + skipped : run.At + skipped * run.Stride;
            kept.push_back(part);
            listed += part.Count;
        };
        std::int64_t from = run.First;
        std::int64_t mergedFirst = run.First;
        std::int64_t mergedEnd = end;
        auto it = covered.upper_bound(from);
        if (it != covered.begin() && std::prev(it)->second >= from)
            --it;
        while (it != covered.end() && it->first <= end) {
            if (it->first > from)
                piece(from, it->first);
            from = std::max(from, it->second);
            mergedFirst = std::min(mergedFirst, it->first);
            mergedEnd = std::max(mergedEnd, it->second);
            it = covered.erase(it);
        }
        if (from < end)
            piece(from, end);
        covered.emplace(mergedFirst, mergedEnd);
    }
    std::sort(kept.begin(), kept.end(), [](const TRun& A, const TRun& B) { return A.First < B.First; });
    std::uint64_t before = 0;
    for (const TRun& run : ASection.Runs)
        before += run.Count;
    FRowCount = FRowCount - before + listed;
    FRuns = FRuns - ASection.Runs.size() + kept.size();
    ASection.Runs = std::move(kept);
    ASection.Ordered = true;
}

std::int64_t TPdfObjectStore::ReadTable(const TSectionText& AText, std::int64_t AOffset)
{
    TSection section;
    const std::string_view text = AText.Text;
    const std::size_t tableEnd = AText.TrailerAt == npos ? text.size() : AText.TrailerAt;
    const std::string_view trailerText = AText.TrailerAt == npos ? std::string_view() : text.substr(tableEnd + 7);
    // Writers end entries and headers in different ways, often in one
    // table: a line ends at CR, LF or both.
    std::int64_t n = 0;
    // The entries of a subsection whose header names numbers no object can
    // have are no rows.
    bool listing = true;
    std::size_t lines = 0;
    for (std::size_t pos = AText.XRefEnd; pos < tableEnd;) {
        // A table of millions of lines takes a while.
        if (++lines % 65536 == 0)
            CheckStop();
        std::size_t end = pos;
        while (end < tableEnd && text[end] != '\r' && text[end] != '\n')
            ++end;
        std::size_t from = pos;
        while (from < end && kTrimCharSet.Contains(text[from]))
            ++from;
        const std::string_view line = TrimView(text.substr(from, end - from), kTrimCharSet);
        pos = end + 1;
        // White space or a comment alone.
        if (line.empty() || line[0] == '%')
            continue;
        // A line that is neither an entry nor a subsection's header is
        // damage: the lines after it cannot be numbered, and list nothing.
        if (line.size() >= 15) {
            std::int64_t offset = 0;
            std::int32_t generation = 0;
            std::string_view kind;
            if (line.size() > kEntryLineLimit || !ParseEntryLine(line, offset, generation, kind))
                break;
            if (listing)
                AddRun(section, n, 1, static_cast<std::uint64_t>(AOffset) + from);
            ++n;
        } else {
            // A subsection's header: its first number and its count, both
            // not negative, their sum within the numbers objects can have.
            std::size_t p = 0;
            const TPdfToken first = NextPdfToken(line, p);
            const TPdfToken count = NextPdfToken(line, p);
            if (first.Kind != TPdfTokenKind::Integer ||
                (count.Kind != TPdfTokenKind::Integer && count.Kind != TPdfTokenKind::End))
                break;
            n = std::clamp<std::int64_t>(first.Integer, -1, kPdfMaxObjectNumber + 1);
            listing = first.Integer >= 0 && first.Integer <= kPdfMaxObjectNumber + 1;
            if (count.Kind == TPdfTokenKind::Integer)
                listing = listing && count.Integer >= 0 && count.Integer <= kPdfMaxObjectNumber + 1 - n;
        }
    }
    OrderRuns(section);
    const TPdfTrailerKeys trailer = ReadTrailerKeys(trailerText);
    ApplyTrailer(trailer);
    FSections.push_back(std::move(section));
    return trailer.Prev;
}

bool TPdfObjectStore::ParseStreamHead(std::int64_t AOffset, TStreamHead& AHead)
{
    const std::string_view text = AHead.Text;
    std::size_t pos = 0;
    if (!ReadPdfObjectHeader(text, pos, AHead.Object))
        return false;
    const std::size_t open = SkipPdfWhiteSpace(text, pos);
    const std::size_t close = PdfObjectEnd(text, open);
    if (close == npos || !IsPdfDictionary(text.substr(open)))
        return false;
    AHead.Dictionary = text.substr(open, close - open);
    pos = close;
    const TPdfToken keyword = NextPdfToken(text, pos);
    if (keyword.Kind != TPdfTokenKind::Keyword || keyword.Text != "stream")
        return false;
    // The data begins after the keyword's line end, CR LF or one byte.
    const std::uint64_t start = static_cast<std::uint64_t>(AOffset) + (keyword.Text.data() - text.data()) + 6;
    std::string eol;
    AppendBytes(eol, start, 2, false);
    AHead.DataStart = start + (eol == "\r\n" ? 2 : 1);
    return true;
}

bool TPdfObjectStore::ReadStreamHead(std::int64_t AOffset, TStreamHead& AHead)
{
    bool found = false;
    TStreamHeadEnd end;
    AHead.Text = ReadUntil(AOffset, std::ref(end), kTextLimit, found);
    return found && ParseStreamHead(AOffset, AHead);
}

std::int64_t TPdfObjectStore::ReadStreamSection(std::int64_t AOffset, const TStreamHead& AHead)
{
    TSection section;
    section.Stream = true;
    // The stream's own object, listed before its rows.
    if (AHead.Object.Number >= 0 && AHead.Object.Number <= kPdfMaxObjectNumber) {
        section.OwnNumber = AHead.Object.Number;
        section.OwnOffset = AOffset;
        ++FRowCount;
    }
    const TPdfTrailerKeys trailer = ReadTrailerKeys(AHead.Dictionary);
    ApplyTrailer(trailer);
    // Rows that cannot be read are not kept.
    ReadRows(section, trailer, AHead);
    if (section.Runs.empty())
        section.Rows.Clear();
    OrderRuns(section);
    FKept += section.Rows.Capacity();
    FSections.push_back(std::move(section));
    return trailer.Prev;
}

// What a cross-reference stream's /Index says of its rows. Every pair is
// checked: a first number and a count that are not negative, their sum
// within the numbers objects can have. Anything but an array counts as no
// /Index.
struct TPdfObjectStore::TIndexShape {
    bool Valid = true;
    // Pairs: the rows are numbered pair by pair. Else (no /Index, or an odd
    // count) they are numbered on from 0.
    bool Pairs = false;
    // The rows the section lists, when /Index or /Size tell: the counts of
    // the pairs, else /Size. Rows past them number no object, however many
    // the stream holds.
    std::optional<std::uint64_t> Listed;

    static TIndexShape Of(const TPdfTrailerKeys& ATrailer)
    {
        TIndexShape shape;
        if (ATrailer.Size > 0)
            shape.Listed = static_cast<std::uint64_t>(ATrailer.Size);
        if (!IsPdfArray(ATrailer.Index))
            return shape;
        std::size_t count = 0;
        std::int64_t first = 0;
        std::uint64_t sum = 0;
        shape.Valid = ForEachPdfInteger(ATrailer.Index, [&](std::int64_t AValue) {
                          if (count++ % 2 == 0) {
                              first = AValue;
                              shape.Valid = AValue >= 0 && AValue <= kPdfMaxObjectNumber + 1;
                          } else {
                              shape.Valid = AValue >= 0 && AValue <= kPdfMaxObjectNumber + 1 - first;
                              sum += static_cast<std::uint64_t>(AValue);
                          }
                          return shape.Valid;
                      }) &&
                      shape.Valid;
        shape.Pairs = count >= 2 && count % 2 == 0;
        if (shape.Pairs)
            shape.Listed = sum;
        return shape;
    }
};

bool TPdfObjectStore::ReadRows(TSection& ASection, const TPdfTrailerKeys& ATrailer, const TStreamHead& AHead)
{
    // Three fields of 0 to 8 bytes, else the rows cannot be trusted.
    if (ATrailer.W.size() != 3)
        return false;
    for (std::size_t k = 0; k < 3; ++k) {
        if (ATrailer.W[k] < 0 || ATrailer.W[k] > 8)
            return false;
        ASection.W[k] = ATrailer.W[k];
    }
    TPdfStreamKeys keys = ReadStreamKeys(AHead.Dictionary);
    // PNG predictors put a filter byte before every row; without a
    // predictor the rows are the fields alone.
    const bool filterBytes = keys.Predictor >= 10;
    ASection.FieldsAt = filterBytes ? 1 : 0;
    ASection.RowWidth = static_cast<std::size_t>(ASection.W[0] + ASection.W[1] + ASection.W[2]) + ASection.FieldsAt;
    if (ASection.RowWidth == 0)
        return false;
    const TIndexShape index = TIndexShape::Of(ATrailer);
    if (!index.Valid)
        return false;
    // The bytes of the rows the section lists are all it needs: inflating
    // stops there, and rows that cannot be kept are not inflated at all.
    const std::optional<std::uint64_t> listed = index.Listed;
    const std::uint64_t enough = listed ? *listed * ASection.RowWidth : 0;
    keys.Expected = enough;
    TBytes& data = ASection.Rows;
    if ((listed && enough == 0) || !StreamData(keys, AHead.DataStart, KeptRoom(), data, enough))
        return false;
    if (data.Size() < enough && data.Size() % ASection.RowWidth != 0)
        return false;
    // A predictor not undone here leaves rows that cannot be read.
    if (filterBytes ? !UndoPngPredictor(ASection) : keys.Predictor > 1)
        return false;
    NumberRows(ASection, ATrailer.Index, index);
    return true;
}

bool TPdfObjectStore::UndoPngPredictor(TSection& ASection)
{
    // Each row names its own PNG filter in its first byte, whatever
    // predictor the dictionary gives; one byte per pixel.
    const std::size_t width = ASection.RowWidth;
    const std::uint64_t rows = ASection.RowTotal();
    auto* bytes = reinterpret_cast<unsigned char*>(ASection.Rows.Data());
    for (std::uint64_t r = 0; r < rows; ++r) {
        unsigned char* row = bytes + r * width;
        const unsigned char* above = r > 0 ? row - width : nullptr;
        const unsigned char filter = row[0];
        if (filter > 4)
            return false;
        for (std::size_t c = 1; c < width; ++c) {
            const int left = c > 1 ? row[c - 1] : 0;
            const int up = above ? above[c] : 0;
            const int upLeft = above && c > 1 ? above[c - 1] : 0;
            int add = 0;
            switch (filter) {
            case 1: add = left; break;
            case 2: add = up; break;
            case 3: add = (left + up) / 2; break;
            case 4: {
                const int p = left + up - upLeft;
                const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
                add = pa <= pb && pa <= pc ? left : (pb <= pc ? up : upLeft);
                break;
            }
            default: break;
            }
            row[c] = static_cast<unsigned char>(row[c] + add);
        }
    }
    return true;
}

void TPdfObjectStore::NumberRows(TSection& ASection, std::string_view AIndex, const TIndexShape& AShape)
{
    const std::uint64_t rows = ASection.RowTotal();
    if (!AShape.Pairs) {
        AddRun(ASection, 0, rows, 0);
        return;
    }
    // /Index pairs in turn, the first row of each numbered as it says. The
    // array is walked, not copied: it may be long.
    std::uint64_t row = 0;
    std::int64_t first = 0;
    std::size_t k = 0;
    ForEachPdfInteger(AIndex, [&](std::int64_t AValue) {
        if (k++ % 2 == 0) {
            first = AValue;
        } else if (AValue > 0) {
            const auto taken = std::min<std::uint64_t>(static_cast<std::uint64_t>(AValue), rows - row);
            AddRun(ASection, first, taken, row);
            row += taken;
        }
        // Pairs past the rows name nothing.
        return row < rows;
    });
}

void TPdfObjectStore::ApplyTrailer(const TPdfTrailerKeys& ATrailer)
{
    if (FInfo.Number == 0)
        FInfo = ATrailer.Info;
    if (FRoot.Number == 0)
        FRoot = ATrailer.Root;
    FEncrypted = FEncrypted || ATrailer.Encrypt;
}

// --- Rows ----------------------------------------------------------------------------

TPdfXRefRow TPdfObjectStore::TableRow(std::uint64_t AAt)
{
    TPdfXRefRow result;
    std::string text;
    AppendBytes(text, AAt, kEntryLineLimit + 2, false);
    FWork += text.size();
    const std::size_t eol = text.find_first_of("\r\n");
    if (eol != std::string::npos)
        text.resize(eol);
    std::int64_t offset = 0;
    std::int32_t generation = 0;
    std::string_view kind;
    if (!ParseEntryLine(TrimView(text, kTrimCharSet), offset, generation, kind))
        return result;
    if (kind == "f") {
        result.Kind = TPdfXRefRow::TKind::Free;
    } else if (offset >= 0 && static_cast<std::uint64_t>(offset) <= FReader.Size()) {
        result.Kind = TPdfXRefRow::TKind::Plain;
        result.Offset = offset;
        result.Generation = generation;
    }
    return result;
}

std::optional<TPdfXRefRow> TPdfObjectStore::FindRow(const TSection& ASection, std::int64_t ANumber)
{
    if (ASection.Stream && ASection.OwnNumber == ANumber && ANumber > 0) {
        TPdfXRefRow own;
        own.Kind = TPdfXRefRow::TKind::Plain;
        own.Offset = ASection.OwnOffset;
        return own;
    }
    // The runs are ascending and apart: the one that may hold the number
    // is the last that begins at or before it.
    const auto it = std::upper_bound(ASection.Runs.begin(), ASection.Runs.end(), ANumber,
                                     [](std::int64_t A, const TRun& ARun) { return A < ARun.First; });
    if (it == ASection.Runs.begin())
        return std::nullopt;
    const TRun& run = *std::prev(it);
    // Both numbers lie between 0 and the highest an object can have.
    const auto k = static_cast<std::uint64_t>(ANumber - run.First);
    if (k >= run.Count)
        return std::nullopt;
    const TPdfXRefRow row =
        ASection.Stream ? ASection.StreamRow(run.At + k, FReader.Size()) : TableRow(run.At + k * run.Stride);
    if (row.Kind == TPdfXRefRow::TKind::None)
        return std::nullopt;
    return row;
}

TPdfXRefRow TPdfObjectStore::Row(std::int64_t ANumber)
{
    // The newest section that lists the number, read first, speaks for it.
    if (ANumber >= 0 && ANumber <= kPdfMaxObjectNumber)
        for (const TSection& section : FSections)
            if (const std::optional<TPdfXRefRow> row = FindRow(section, ANumber))
                return *row;
    return {};
}

std::vector<std::int64_t> TPdfObjectStore::ListedObjects()
{
    std::set<std::int64_t> numbers;
    for (const TSection& section : FSections) {
        if (section.Stream && section.OwnNumber > 0)
            numbers.insert(section.OwnNumber);
        for (const TRun& run : section.Runs)
            for (std::uint64_t k = 0; k < run.Count; ++k) {
                const std::int64_t number = run.First + static_cast<std::int64_t>(k);
                if (number >= 0 && FindRow(section, number))
                    numbers.insert(number);
            }
    }
    return {numbers.begin(), numbers.end()};
}

// --- Streams -------------------------------------------------------------------------

bool TPdfObjectStore::StreamRoom(std::uint64_t AStart, std::uint64_t& ARoom) const
{
    if (AStart > FReader.Size())
        return false;
    const auto next = FStreamBytes.upper_bound(AStart);
    if (next != FStreamBytes.begin()) {
        // Among the bytes of another stream; this stream's own are its own.
        const auto before = std::prev(next);
        if (before->first != AStart && before->second > AStart)
            return false;
    }
    ARoom = (next == FStreamBytes.end() ? FReader.Size() : next->first) - AStart;
    return true;
}

void TPdfObjectStore::ClaimStreamBytes(std::uint64_t AStart, std::uint64_t ACount)
{
    if (ACount == 0)
        return;
    std::uint64_t& end = FStreamBytes[AStart];
    end = std::max(end, AStart + ACount);
}

bool TPdfObjectStore::StreamToEndstream(std::uint64_t AStart, std::uint64_t ARoom, std::string& AData)
{
    AData.clear();
    bool found = false;
    std::string text = ReadUntil(static_cast<std::int64_t>(AStart), "endstream", found,
                                 std::min<std::uint64_t>(ARoom, kTextLimit));
    ClaimStreamBytes(AStart, text.size());
    if (found) {
        text.resize(text.size() - 9);
        // The line end before the keyword is no part of the data.
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
    } else if (text.size() >= kTextLimit) {
        return false;
    }
    // Without the keyword the stream runs to the file's end, or to the
    // bytes of the next stream read.
    if (text.empty())
        return false;
    AData = std::move(text);
    return true;
}

bool TPdfObjectStore::EndstreamAt(std::uint64_t APos)
{
    // The line end the keyword stands after, perhaps a few blanks more.
    std::string text;
    FWork += AppendBytes(text, APos, 24, false);
    return text.substr(SkipPdfWhiteSpace(text, 0)).substr(0, 9) == "endstream";
}

std::int64_t TPdfObjectStore::LengthObject(const TPdfReference& AReference)
{
    // An object of its own only, as writers keep them: one inside an object
    // stream would inflate that stream, whose length may be a reference
    // again, for every stream read (a section each). A number takes a few
    // bytes: the read stops soon after.
    if (!AReference.Valid())
        return -1;
    // Each lookup is made once: sections that share a length object read it
    // once, and one whose row no section listed is looked for again only
    // once more sections are read.
    const auto known = FLengthObjects.find(AReference.Number);
    if (known != FLengthObjects.end() && known->second.Sections >= FSections.size())
        return known->second.Length;
    TLengthLookup lookup;
    lookup.Sections = FSections.size();
    if (Row(AReference.Number).Kind == TPdfXRefRow::TKind::Plain) {
        // A newer section's row is not replaced by an older one's.
        lookup.Sections = SIZE_MAX;
        const std::optional<std::string> text = Resolve(AReference, kLengthObjectLimit);
        if (!text || !PdfInteger(*text, lookup.Length) || lookup.Length < 0)
            lookup.Length = -1;
    }
    FLengthObjects[AReference.Number] = lookup;
    return lookup.Length;
}

namespace {

// A zlib state of one stream's own, so no input of another stream reaches
// it.
class TInflater {
public:
    TInflater() { FReady = inflateInit(&FZ) == Z_OK; }
    ~TInflater()
    {
        if (FReady)
            inflateEnd(&FZ);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    bool Ready() const { return FReady; }
    z_stream& Z() { return FZ; }

private:
    z_stream FZ{};
    bool FReady = false;
};

// Output given to zlib in one call: the stop flag is looked at between
// calls, however little input gives this much.
constexpr std::size_t kInflateStep = 1u << 20;
// Room a stream of unknown size starts with; it doubles as it fills.
constexpr std::size_t kFirstRoom = 64u * 1024u;

} // namespace

bool TPdfObjectStore::Inflate(std::uint64_t AStart, std::uint64_t ALength, std::uint64_t ALimit,
                              std::uint64_t AExpected, bool AEnoughAtLimit, TBytes& AData, std::uint64_t& AConsumed)
{
    AData.Clear();
    AConsumed = 0;
    TInflater inflater;
    if (!inflater.Ready())
        return false;
    z_stream& z = inflater.Z();
    // The input window is this stream's own copy: nothing zlib holds
    // points into a buffer that another read may replace.
    std::string input;
    // No more than one byte past the limit: that byte tells the stream is
    // too long. Where the limit is all that is needed, inflating stops there.
    const std::uint64_t room = AEnoughAtLimit ? ALimit : ALimit + 1;
    bool enough = false;
    // Room for what the stream's dictionary says it holds, no more than the
    // limit or what its stored bytes can give, touched only as it fills;
    // else room that doubles as it fills.
    std::uint64_t ahead = std::min<std::uint64_t>(kFirstRoom, room);
    if (AExpected >= kRoomAhead)
        ahead = std::max(ahead, std::min<std::uint64_t>({AExpected, room, kDeflateRatio * ALength}));
    if (!AData.Reserve(static_cast<std::size_t>(ahead)))
        return false;
    int status = Z_OK;
    bool ok = true;
    std::uint64_t fed = 0;
    // Fed window by window: a stream that ends, or fails, early reads no
    // further than that, whatever its length says.
    while (status != Z_STREAM_END) {
        // However little goes in, what comes out may take long.
        CheckStop();
        if (z.avail_in == 0 && fed < ALength) {
            input.clear();
            const std::size_t got = AppendBytes(
                input, AStart + fed,
                static_cast<std::size_t>(std::min<std::uint64_t>(TByteReader::kWindowSize, ALength - fed)), fed > 0);
            if (got == 0)
                break;
            z.next_in = reinterpret_cast<Bytef*>(input.data());
            z.avail_in = static_cast<uInt>(got);
            fed += got;
            FWork += got;
        }
        if (AData.Size() == AData.Capacity() &&
            !AData.Reserve(static_cast<std::size_t>(std::min<std::uint64_t>(room, 2 * AData.Capacity())))) {
            ok = false;
            break;
        }
        // Straight into the kept bytes: nothing is copied after zlib.
        const std::size_t before = AData.Size();
        z.next_out = reinterpret_cast<Bytef*>(AData.Data() + before);
        z.avail_out = static_cast<uInt>(std::min(AData.Capacity() - before, kInflateStep));
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            ok = false;
            break;
        }
        const std::size_t produced = reinterpret_cast<char*>(z.next_out) - (AData.Data() + before);
        AData.Resize(before + produced);
        FWork += produced;
        FInflated += produced;
        if (AEnoughAtLimit && AData.Size() == ALimit) {
            enough = true;
            break;
        }
        if (AData.Size() > ALimit) {
            ok = false;
            break;
        }
        // Input used up without an end: a cut stream gives what it held.
        if (fed == ALength && z.avail_in == 0 && (status == Z_BUF_ERROR || produced == 0))
            break;
    }
    // What was not needed is still this stream's.
    AConsumed = enough ? ALength : fed - z.avail_in;
    if (!ok)
        AData.Clear();
    // Room the data did not take is given back: the data may be kept for
    // the whole read, and counts as kept by its room.
    if (AData.Capacity() - AData.Size() > AData.Size() / 8)
        AData.ShrinkToFit();
    return ok;
}

std::uint64_t TPdfObjectStore::KeptRoom() const
{
    return kKeptLimit - std::min(FKept, kKeptLimit);
}

bool TPdfObjectStore::StreamData(const TPdfStreamKeys& AKeys, std::uint64_t AStart, std::uint64_t AKeepLimit,
                                 TBytes& AData, std::uint64_t AEnough)
{
    AData.Clear();
    // A stream's bytes are its own: one that begins among the bytes another
    // stream was read from gives nothing, and none runs into them. So each
    // byte is read as stream data once, whatever lengths a file claims; a
    // stream dropped and asked for again is read from its own bytes.
    std::uint64_t room = 0;
    if (!StreamRoom(AStart, room))
        return false;
    std::uint64_t length = 0;
    std::string stored;
    bool searched = false;
    if (AKeys.LengthObject.Number != 0) {
        // The length kept in another object. Where that cannot be read, or
        // the stream does not end where it says, the keyword ends it.
        const std::int64_t stated = LengthObject(AKeys.LengthObject);
        if (stated > 0 && static_cast<std::uint64_t>(stated) <= std::min<std::uint64_t>(room, kTextLimit) &&
            EndstreamAt(AStart + static_cast<std::uint64_t>(stated))) {
            length = static_cast<std::uint64_t>(stated);
        } else {
            if (!StreamToEndstream(AStart, room, stored))
                return false;
            length = stored.size();
            searched = true;
        }
    } else {
        // A length beyond the file's end takes what is there.
        if (AKeys.Length <= 0)
            return false;
        length = std::min<std::uint64_t>(static_cast<std::uint64_t>(AKeys.Length), room);
        if (length == 0 || length > kTextLimit)
            return false;
    }
    if (!AKeys.Filtered) {
        // All the stream's bytes are its own, what is needed of them taken.
        const std::uint64_t take = AEnough > 0 ? std::min(length, AEnough) : length;
        if (take > AKeepLimit)
            return false;
        if (searched)
            return AData.Assign(std::string_view(stored).substr(0, static_cast<std::size_t>(take)));
        FWork += take;
        if (!AData.Reserve(static_cast<std::size_t>(take)) ||
            !FReader.PeekAt(AStart, AData.Data(), static_cast<std::size_t>(take)))
            return false;
        AData.Resize(static_cast<std::size_t>(take));
        ClaimStreamBytes(AStart, length);
        return true;
    }
    // Flate is the one filter read here.
    if (!AKeys.Flate)
        return false;
    // What a file may inflate in all: every byte inflated counts, a stream
    // read again or one that failed included, and the byte past a stream's
    // limit that tells it is too long.
    const std::uint64_t allowance = InflateAllowance();
    const std::uint64_t left = allowance - std::min(allowance, FInflated);
    const std::uint64_t space = std::min<std::uint64_t>({kInflateLimit, left, AKeepLimit});
    // Data that needs more than there is space for is not inflated at all.
    if (space == 0 || AEnough > space)
        return false;
    const std::uint64_t limit = AEnough > 0 ? AEnough : space - 1;
    std::uint64_t consumed = 0;
    const bool ok = Inflate(AStart, length, limit, AKeys.Expected, AEnough > 0, AData, consumed);
    ClaimStreamBytes(AStart, consumed);
    return ok;
}

// --- Objects -------------------------------------------------------------------------

std::optional<std::string> TPdfObjectStore::Resolve(const TPdfReference& AReference, std::uint64_t ALimit)
{
    if (!AReference.Valid())
        return std::nullopt;
    const TPdfXRefRow row = Row(AReference.Number);
    switch (row.Kind) {
    case TPdfXRefRow::TKind::Plain:
        if (row.Generation != AReference.Generation)
            return std::nullopt;
        return PlainObject(AReference, row.Offset, ALimit);
    case TPdfXRefRow::TKind::Packed:
        // Objects in object streams have generation 0; inflating
        // ciphertext gives nothing to read.
        if (AReference.Generation != 0 || FEncrypted)
            return std::nullopt;
        return PackedObject(AReference, row);
    default:
        return std::nullopt;
    }
}

namespace {

// Where an object's text ends, given block by block: at its "endobj"
// keyword among the tokens, so a string or a comment holding the word ends
// nothing. A stream's data, from its "stream" keyword to "endstream", is
// bytes, not tokens.
class TObjectEnd {
public:
    std::size_t operator()(std::string_view AText, std::size_t, bool AFinal)
    {
        for (;;) {
            if (FData != npos) {
                const std::size_t hit = AText.find("endstream", FData);
                if (hit == npos) {
                    FData = std::max(FData, AText.size() > 8 ? AText.size() - 8 : 0);
                    return npos;
                }
                FData = npos;
                FTokens = TPdfTokenStream(hit + 9);
            }
            TPdfToken token;
            if (!FTokens.Next(AText, AFinal, token) || token.Kind == TPdfTokenKind::End)
                return npos;
            if (token.Kind != TPdfTokenKind::Keyword)
                continue;
            if (token.Text == "endobj") {
                EndobjAt = FTokens.TokenStart();
                return FTokens.Pos();
            }
            if (token.Text == "stream")
                FData = FTokens.Pos();
        }
    }

    std::size_t EndobjAt = npos;

private:
    TPdfTokenStream FTokens;
    std::size_t FData = npos;
};

} // namespace

std::optional<std::string> TPdfObjectStore::PlainObject(const TPdfReference& AReference, std::int64_t AOffset,
                                                        std::uint64_t ALimit)
{
    bool found = false;
    TObjectEnd end;
    const std::string text = ReadUntil(AOffset, std::ref(end), ALimit, found);
    const std::string_view view = text;
    // The header names the object: another there is not it.
    std::size_t pos = 0;
    TPdfReference named;
    if (!ReadPdfObjectHeader(view, pos, named) || named != AReference)
        return std::nullopt;
    const std::size_t stop = found ? end.EndobjAt : text.size();
    if (pos > stop)
        return std::nullopt;
    return Trim(view.substr(pos, stop - pos));
}

TPdfObjectStore::TObjectStream* TPdfObjectStore::ObjectStream(std::int64_t ANumber)
{
    for (auto it = FObjectStreams.begin(); it != FObjectStreams.end(); ++it)
        if ((*it)->Number == ANumber) {
            std::rotate(it, std::next(it), FObjectStreams.end());
            return FObjectStreams.back().get();
        }
    if (FUnreadableStreams.count(ANumber) != 0)
        return nullptr;
    // Room for one more, the stream asked for least lately dropped first:
    // no more than kObjectStreamsKept, and a stream's limit of room within
    // what a read keeps, where dropping can give it. A stream dropped and
    // asked for again is inflated again, on the file's allowance.
    while (!FObjectStreams.empty() &&
           (FObjectStreams.size() >= kObjectStreamsKept || FKept + kInflateLimit > kKeptLimit)) {
        FKept -= std::min<std::uint64_t>(FKept, FObjectStreams.front()->Data.Capacity());
        FObjectStreams.erase(FObjectStreams.begin());
    }
    auto stream = std::make_unique<TObjectStream>();
    stream->Number = ANumber;
    if (!ReadObjectStream(ANumber, *stream)) {
        FUnreadableStreams.insert(ANumber);
        return nullptr;
    }
    FKept += stream->Data.Capacity();
    FObjectStreams.push_back(std::move(stream));
    return FObjectStreams.back().get();
}

bool TPdfObjectStore::ReadObjectStream(std::int64_t ANumber, TObjectStream& AStream)
{
    // An object stream is an object of its own, never inside another.
    const TPdfXRefRow row = Row(ANumber);
    if (row.Kind != TPdfXRefRow::TKind::Plain)
        return false;
    TStreamHead head;
    if (!ReadStreamHead(row.Offset, head) || head.Object != TPdfReference{ANumber, row.Generation})
        return false;
    const TPdfStreamKeys keys = ReadStreamKeys(head.Dictionary);
    if (!StreamData(keys, head.DataStart, KeptRoom(), AStream.Data))
        return false;
    if (keys.First < 0 || static_cast<std::uint64_t>(keys.First) > AStream.Data.Size() || keys.N <= 0)
        return false;
    AStream.First = static_cast<std::size_t>(keys.First);
    AStream.Count = static_cast<std::uint64_t>(keys.N);
    return true;
}

std::optional<std::string> TPdfObjectStore::PackedObject(const TPdfReference& AReference, const TPdfXRefRow& ARow)
{
    TObjectStream* stream = ObjectStream(ARow.StreamObject);
    if (stream == nullptr || ARow.StreamIndex < 0)
        return std::nullopt;
    const auto k = static_cast<std::uint64_t>(ARow.StreamIndex);
    if (!stream->Reach(k, *this))
        return std::nullopt;
    std::int64_t number = 0;
    std::int64_t offset = 0;
    stream->Pair(k, number, offset);
    // The object at that place is the one its header names.
    if (number != AReference.Number)
        return std::nullopt;
    // It ends where the next one begins, the last one at the data's end.
    const std::string_view data = stream->Data.View();
    const std::uint64_t from = stream->First + static_cast<std::uint64_t>(std::max<std::int64_t>(offset, 0));
    std::uint64_t to = data.size();
    if (stream->Reach(k + 1, *this)) {
        std::int64_t nextNumber = 0;
        std::int64_t next = 0;
        stream->Pair(k + 1, nextNumber, next);
        if (next >= 0)
            to = std::min<std::uint64_t>(to, stream->First + static_cast<std::uint64_t>(next));
    }
    if (from >= to)
        return std::nullopt;
    return Trim(data.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}
