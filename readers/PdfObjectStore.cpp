#include "readers/PdfObjectStore.h"

#include "foundation/KelBasic.h"
#include "readers/KelByteReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <set>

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

TXRefTrailer ParseTrailer(std::string_view ADictionary)
{
    TXRefTrailer trailer;
    const auto integer = [](std::string_view AValue) {
        std::int64_t value = 0;
        return PdfInteger(AValue, value) ? value : 0;
    };
    const auto reference = [](std::string_view AValue) {
        TPdfReference value;
        return PdfReference(AValue, value) ? value : TPdfReference();
    };
    ForEachPdfEntry(ADictionary, [&](std::string_view AKey, std::string_view AValue) {
        if (AKey == "Prev") {
            trailer.Prev = std::max<std::int64_t>(integer(AValue), 0);
        } else if (AKey == "Info") {
            trailer.Info = reference(AValue);
        } else if (AKey == "Root") {
            trailer.Root = reference(AValue);
        } else if (AKey == "Size") {
            trailer.Size = ClampTo32(integer(AValue));
        } else if (AKey == "Length") {
            trailer.LengthObject = {};
            trailer.Length = 0;
            if (PdfReference(AValue, trailer.LengthObject)) {
                if (!trailer.LengthObject.Valid())
                    trailer.LengthObject.Number = -1;
            } else {
                trailer.Length = ClampTo32(integer(AValue));
            }
        } else if (AKey == "DecodeParms") {
            trailer.Predictor = ClampTo32(integer(PdfDictionaryValue(Single(AValue), "Predictor")));
        } else if (AKey == "W") {
            trailer.W.clear();
            // Three numbers, each a width of 0 to 8 bytes, are all a row can
            // have; more elements are kept only to be refused.
            ForEachPdfElement(AValue, [&trailer](std::string_view AElement) {
                std::int64_t width = 0;
                trailer.W.push_back(PdfInteger(AElement, width) ? ClampTo32(width) : -1);
                return trailer.W.size() <= 3;
            });
        } else if (AKey == "Index") {
            trailer.Index = AValue;
        } else if (AKey == "N") {
            trailer.N = integer(AValue);
        } else if (AKey == "First") {
            trailer.First = integer(AValue);
        } else if (AKey == "Encrypt") {
            trailer.Encrypt = true;
        } else if (AKey == "Filter") {
            trailer.Filtered = true;
            trailer.Flate = PdfName(Single(AValue)) == "FlateDecode";
        }
        return true;
    });
    if (trailer.W.size() == 3 && trailer.Size > 0) {
        std::uint64_t width = trailer.Predictor >= 10 ? 1 : 0;
        for (const std::int32_t w : trailer.W)
            width += static_cast<std::uint64_t>(std::clamp(w, 0, 8));
        trailer.Expected = static_cast<std::uint64_t>(trailer.Size) * width;
    } else if (trailer.First > 0) {
        trailer.Expected = static_cast<std::uint64_t>(trailer.First) + 65536;
    }
    return trailer;
}

// --- Parts of the store --------------------------------------------------------------

// Consecutive object numbers a section lists, First to First + Count - 1.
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
    std::vector<TRun> Runs;
    // Runs ascending and apart: a number is found by halving.
    bool Ordered = true;
    // A stream's rows as inflated, predictors undone; the fields of each
    // start FieldsAt bytes into it.
    std::string Rows;
    std::size_t RowWidth = 0;
    std::size_t FieldsAt = 0;
    std::array<int, 3> W{};

    TPdfXRefRow StreamRow(std::uint64_t AIndex, std::uint64_t AFileSize) const
    {
        const auto* row = reinterpret_cast<const unsigned char*>(Rows.data() + AIndex * RowWidth + FieldsAt);
        std::uint64_t fields[3] = {};
        // Big-endian numbers of up to 8 bytes, as wide as /W says.
        for (std::size_t k = 0; k < 3; ++k) {
            for (int j = 0; j < W[k]; ++j)
                fields[k] = (fields[k] << 8) | *row++;
        }
        // Without a type field every row is an object of its own.
        if (W[0] == 0)
            fields[0] = 1;
        TPdfXRefRow result;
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
    bool Readable = false;
    std::string Data;
    std::size_t First = 0;
    // /N: past it the header lists no object, whatever it holds.
    std::uint64_t Count = 0;
    // Pairs read so far, and where the next one begins; a token that is no
    // number ends the header there.
    std::uint64_t Pairs = 0;
    std::size_t Next = 0;
    bool Spoilt = false;
    std::vector<std::uint32_t> Kept;

    std::string_view Header() const { return std::string_view(Data).substr(0, First); }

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
        const std::size_t end = AEnd(text, from);
        if (end != std::string::npos) {
            text.resize(end);
            AFound = true;
            return text;
        }
        if (got < 10 || text.size() >= ALimit)
            return text;
    }
}

std::string TPdfObjectStore::ReadUntil(std::int64_t AOffset, std::string_view AKeyword, bool& AFound,
                                       std::uint64_t ALimit)
{
    const auto end = [AKeyword](std::string_view AText, std::size_t AFrom) {
        const std::size_t hit = AText.find(AKeyword, AFrom);
        return hit == std::string_view::npos ? hit : hit + AKeyword.size();
    };
    return ReadUntil(AOffset, end, ALimit, AFound);
}

// --- Sections ------------------------------------------------------------------------

namespace {

// Cuts the text just after the dictionary that follows its "trailer"
// keyword, as the walk of nested brackets finds its end; the walk goes on
// over text appended later.
class TTrailerCut {
public:
    // Where the text, up to ALimit, is cut; npos while the dictionary is
    // still open.
    std::size_t Find(std::string_view AText, std::size_t AFrom, std::size_t ALimit)
    {
        if (FWalk == npos) {
            const std::size_t trailer = AText.find("trailer", AFrom);
            if (trailer == npos || trailer >= ALimit)
                return npos;
            FWalk = trailer;
        }
        for (; FWalk + 1 < ALimit; ++FWalk) {
            if (AText[FWalk] == '<' && AText[FWalk + 1] == '<') {
                if (FDepth == 0)
                    FStarted = true;
                ++FDepth;
                ++FWalk;
            } else if (AText[FWalk] == '>' && AText[FWalk + 1] == '>') {
                if (FDepth == 1 && FStarted)
                    return FWalk + 2;
                --FDepth;
                ++FWalk;
            }
        }
        return npos;
    }

private:
    std::size_t FWalk = npos;
    int FDepth = 0;
    bool FStarted = false;
};

// Where the text of a cross-reference section ends, given block by block:
// a table's after its trailer dictionary, a stream's after its "stream"
// keyword, and either at "startxref" when that comes first. Reading no
// further keeps every section to its own bytes.
class TSectionEnd {
public:
    std::size_t operator()(std::string_view AText, std::size_t AFrom)
    {
        const std::size_t startxref = AText.find("startxref", AFrom);
        const std::size_t limit = startxref == npos ? AText.size() : startxref;
        if (FKind == kUnknown) {
            while (FFirst < AText.size() && static_cast<unsigned char>(AText[FFirst]) <= 32)
                ++FFirst;
            if (FFirst + 4 <= AText.size())
                FKind = AText.substr(FFirst, 4) == "xref" ? kTable : kStream;
        }
        if (FKind == kTable) {
            const std::size_t cut = FTrailer.Find(AText, AFrom, limit);
            if (cut != npos)
                return cut;
        } else if (FKind == kStream) {
            const std::size_t keyword = AText.find("stream", AFrom);
            if (keyword != npos && keyword < limit)
                return keyword + 6;
        }
        AtStartXRef = startxref != npos;
        return startxref;
    }

    bool AtStartXRef = false;

private:
    enum { kUnknown, kTable, kStream } FKind = kUnknown;
    std::size_t FFirst = 0;
    TTrailerCut FTrailer;
};

} // namespace

bool TPdfObjectStore::ReadCrossReferences()
{
    char tail[34] = {};
    if (!FReader.PeekAt(FReader.Size() - sizeof tail, tail, sizeof tail))
        return false;
    const std::string_view text(tail, sizeof tail);
    const std::size_t s = text.find("startxref");
    if (s == npos)
        return false;
    const std::string_view rest = text.substr(s + 9);
    const std::size_t e = rest.find("%%EOF");
    if (e == npos)
        return false;
    std::int32_t offset = 0;
    if (!TryStrToInt32(Trim(rest.substr(0, e)), offset) || offset < 0)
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

std::string TPdfObjectStore::ReadSectionText(std::int64_t AOffset)
{
    TSectionEnd end;
    bool found = false;
    std::string text = ReadUntil(AOffset, std::ref(end), kTextLimit, found);
    // Only the end: stream positions count from the section's first byte.
    if (end.AtStartXRef)
        text = TrimCharsRight(text, kTrimCharSet);
    // A trailer dictionary before a stream's keyword ends its text too.
    TTrailerCut trailer;
    const std::size_t cut = trailer.Find(text, 0, text.size());
    if (cut != std::string::npos)
        text.resize(cut);
    return text;
}

std::int64_t TPdfObjectStore::ReadSection(std::int64_t AOffset)
{
    std::string text = ReadSectionText(AOffset);
    if (TrimView(text, kTrimCharSet).substr(0, 4) == "xref")
        return ReadTable(text, AOffset);
    TStreamHead head;
    head.Text = std::move(text);
    if (!ParseStreamHead(AOffset, head))
        return 0;
    return ReadStreamSection(AOffset, head);
}

void TPdfObjectStore::AddRun(TSection& ASection, std::int64_t AFirst, std::uint64_t ACount, std::uint64_t AAt)
{
    if (ACount == 0)
        return;
    if (!ASection.Runs.empty()) {
        TRun& last = ASection.Runs.back();
        // A run that goes on where the last one ended: the next numbers in
        // the next rows, or the next lines as far apart as the ones before.
        bool goesOn = last.First + static_cast<std::int64_t>(last.Count) == AFirst;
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
        if (AFirst < last.First + static_cast<std::int64_t>(last.Count))
            ASection.Ordered = false;
    }
    if (FRuns >= kMaxRuns)
        return;
    ++FRuns;
    FRowCount += ACount;
    ASection.Runs.push_back({AFirst, ACount, AAt, 0});
}

std::int64_t TPdfObjectStore::ReadTable(std::string_view AText, std::int64_t AOffset)
{
    TSection section;
    const std::size_t xref = AText.find("xref");
    std::size_t tableEnd = AText.size();
    std::string_view trailerText;
    const std::size_t t = AText.find("trailer", xref + 4);
    if (t != npos) {
        tableEnd = t;
        trailerText = AText.substr(t + 7);
    }
    // Writers end entries and headers in different ways, often in one
    // table: a line ends at CR, LF or both.
    std::int64_t n = 0;
    std::size_t lines = 0;
    for (std::size_t pos = xref + 4; pos < tableEnd;) {
        // A table of millions of lines takes a while.
        if (++lines % 65536 == 0)
            CheckStop();
        std::size_t end = pos;
        while (end < tableEnd && AText[end] != '\r' && AText[end] != '\n')
            ++end;
        std::size_t from = pos;
        while (from < end && kTrimCharSet.Contains(AText[from]))
            ++from;
        const std::string_view line = TrimView(AText.substr(from, end - from), kTrimCharSet);
        pos = end + 1;
        if (line.empty())
            continue;
        if (line.size() >= 15) {
            std::int64_t offset = 0;
            std::int32_t generation = 0;
            std::string_view kind;
            if (line.size() <= kEntryLineLimit && ParseEntryLine(line, offset, generation, kind)) {
                if (n >= 0 && n <= kPdfMaxObjectNumber)
                    AddRun(section, n, 1, static_cast<std::uint64_t>(AOffset) + from);
                ++n;
            }
        } else {
            // A subsection's header: its first object number.
            std::size_t p = 0;
            const TPdfToken first = NextPdfToken(line, p);
            if (first.Kind == TPdfTokenKind::Integer && first.Integer >= INT32_MIN && first.Integer <= INT32_MAX)
                n = first.Integer;
        }
    }
    const TXRefTrailer trailer = ParseTrailer(trailerText);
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
    AHead.Text = ReadUntil(AOffset, "stream", found);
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
    const TXRefTrailer trailer = ParseTrailer(AHead.Dictionary);
    ApplyTrailer(trailer);
    const auto done = [&]() {
        FSections.push_back(std::move(section));
        return trailer.Prev;
    };

    std::string& data = section.Rows;
    // Rows that cannot be read are not kept.
    const auto drop = [&data]() { std::string().swap(data); };
    if (!StreamData(trailer, AHead.DataStart, data)) {
        drop();
        return done();
    }
    // Three fields of 0 to 8 bytes, else the rows cannot be trusted.
    if (trailer.W.size() != 3) {
        drop();
        return done();
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (trailer.W[k] < 0 || trailer.W[k] > 8) {
            drop();
            return done();
        }
        section.W[k] = trailer.W[k];
    }
    // PNG predictors put a filter byte before every row; without a
    // predictor the rows are the fields alone.
    const bool filterBytes = trailer.Predictor >= 10;
    section.FieldsAt = filterBytes ? 1 : 0;
    section.RowWidth = static_cast<std::size_t>(section.W[0] + section.W[1] + section.W[2]) + section.FieldsAt;
    if (section.RowWidth == 0 || data.size() % section.RowWidth != 0) {
        drop();
        return done();
    }
    const std::size_t rows = data.size() / section.RowWidth;
    if (filterBytes) {
        // Each row names its own PNG filter, whatever predictor the
        // dictionary gives; one byte per pixel.
        const std::size_t width = section.RowWidth;
        auto* bytes = reinterpret_cast<unsigned char*>(data.data());
        for (std::size_t r = 0; r < rows; ++r) {
            unsigned char* row = bytes + r * width;
            const unsigned char* above = r > 0 ? row - width : nullptr;
            for (std::size_t c = 1; c < width; ++c) {
                const int left = c > 1 ? row[c - 1] : 0;
                const int up = above ? above[c] : 0;
                const int upLeft = above && c > 1 ? above[c - 1] : 0;
                int add = 0;
                switch (row[0]) {
                case 0: break;
                case 1: add = left; break;
                case 2: add = up; break;
                case 3: add = (left + up) / 2; break;
                case 4: {
                    const int p = left + up - upLeft;
                    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
                    add = pa <= pb && pa <= pc ? left : (pb <= pc ? up : upLeft);
                    break;
                }
                default: // no PNG filter: the rows cannot be read
                    drop();
                    return done();
                }
                row[c] = static_cast<unsigned char>(row[c] + add);
            }
        }
    } else if (trailer.Predictor > 1) {
        // A predictor not undone here leaves rows that cannot be read.
        drop();
        return done();
    }

    // The rows' numbers: /Index pairs in turn, the first row of each
    // numbered as it says. Without /Index (or with an odd count) the rows
    // count from 0, with one pair from its first number, on to the last
    // row. The array is walked, not copied: it may be long.
    std::size_t count = 0;
    bool numbers = true;
    std::int64_t first = 0;
    ForEachPdfElement(trailer.Index, [&](std::string_view AElement) {
        std::int64_t value = 0;
        numbers = PdfInteger(AElement, value);
        if (count++ == 0)
            first = value;
        return numbers;
    });
    if (!numbers) {
        drop();
        return done();
    }
    if (count < 4 || count % 2 != 0) {
        AddRun(section, count == 2 ? first : 0, rows, 0);
        return done();
    }
    std::uint64_t row = 0;
    std::int64_t pairFirst = 0;
    std::size_t k = 0;
    ForEachPdfElement(trailer.Index, [&](std::string_view AElement) {
        std::int64_t value = 0;
        PdfInteger(AElement, value);
        if (k++ % 2 == 0) {
            pairFirst = value;
        } else if (value > 0) {
            const auto taken = std::min<std::uint64_t>(static_cast<std::uint64_t>(value), rows - row);
            AddRun(section, pairFirst, taken, row);
            row += taken;
        }
        // Pairs past the rows name nothing.
        return row < rows;
    });
    return done();
}

void TPdfObjectStore::ApplyTrailer(const TXRefTrailer& ATrailer)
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
    const auto rowOf = [&](const TRun& ARun) {
        const auto k = static_cast<std::uint64_t>(ANumber - ARun.First);
        return ASection.Stream ? ASection.StreamRow(ARun.At + k, FReader.Size())
                               : TableRow(ARun.At + k * ARun.Stride);
    };
    const auto contains = [ANumber](const TRun& ARun) {
        return ANumber >= ARun.First && ANumber - ARun.First < static_cast<std::int64_t>(ARun.Count);
    };
    if (ASection.Ordered) {
        const auto it = std::upper_bound(ASection.Runs.begin(), ASection.Runs.end(), ANumber,
                                         [](std::int64_t A, const TRun& ARun) { return A < ARun.First; });
        if (it == ASection.Runs.begin() || !contains(*std::prev(it)))
            return std::nullopt;
        const TPdfXRefRow row = rowOf(*std::prev(it));
        if (row.Kind == TPdfXRefRow::TKind::None)
            return std::nullopt;
        return row;
    }
    // The first row of the number that names something.
    for (const TRun& run : ASection.Runs) {
        if (!contains(run))
            continue;
        const TPdfXRefRow row = rowOf(run);
        if (row.Kind != TPdfXRefRow::TKind::None)
            return row;
    }
    return std::nullopt;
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

bool TPdfObjectStore::StreamRoom(std::uint64_t AStart, std::uint64_t& ARoom, bool& AReadBefore) const
{
    AReadBefore = false;
    if (AStart > FReader.Size())
        return false;
    const auto next = FStreamBytes.upper_bound(AStart);
    if (next != FStreamBytes.begin()) {
        const auto before = std::prev(next);
        AReadBefore = before->first == AStart;
        if (!AReadBefore && before->second > AStart)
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
    // Sections that share a length object read it once.
    const auto known = FLengthObjects.find(AReference.Number);
    if (known != FLengthObjects.end())
        return known->second;
    // A row an older section, not read yet, may still give.
    if (Row(AReference.Number).Kind != TPdfXRefRow::TKind::Plain)
        return -1;
    std::int64_t length = -1;
    const std::optional<std::string> text = Resolve(AReference, kLengthObjectLimit);
    if (!text || !PdfInteger(*text, length) || length < 0)
        length = -1;
    FLengthObjects.emplace(AReference.Number, length);
    return length;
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

} // namespace

bool TPdfObjectStore::Inflate(std::uint64_t AStart, std::uint64_t ALength, std::uint64_t ALimit,
                              std::uint64_t AExpected, std::string& AData, std::uint64_t& AConsumed)
{
    AData.clear();
    AConsumed = 0;
    TInflater inflater;
    if (!inflater.Ready())
        return false;
    z_stream& z = inflater.Z();
    // The input window is this stream's own copy: nothing zlib holds
    // points into a buffer that another read may replace.
    std::string input;
    // Room for what the stream's dictionary says it holds, no more than the
    // limit or what its stored bytes can give, touched only as it fills: a
    // large stream is not copied as it grows. A small one grows as it fills.
    if (AExpected >= kRoomAhead)
        AData.reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>({AExpected, ALimit + 1, kDeflateRatio * ALength})));
    char block[65536];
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
        // No more than one byte past the limit: that byte tells the stream
        // is too long.
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = static_cast<uInt>(std::min<std::uint64_t>(sizeof block, ALimit - AData.size() + 1));
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            ok = false;
            break;
        }
        const std::size_t produced = reinterpret_cast<char*>(z.next_out) - block;
        FWork += produced;
        FInflated += produced;
        if (AData.size() + produced > ALimit) {
            ok = false;
            break;
        }
        AData.append(block, produced);
        // Input used up without an end: a cut stream gives what it held.
        if (fed == ALength && z.avail_in == 0 && (status == Z_BUF_ERROR || produced == 0))
            break;
    }
    AConsumed = fed - z.avail_in;
    if (!ok)
        AData.clear();
    // Room the dictionary promised and the data did not take is given back:
    // the data may be kept for the whole read.
    if (AData.capacity() - AData.size() > 65536 + AData.size() / 8)
        AData.shrink_to_fit();
    return ok;
}

bool TPdfObjectStore::StreamData(const TXRefTrailer& ADictionary, std::uint64_t AStart, std::string& AData)
{
    AData.clear();
    // A stream's bytes are its own: one that begins among the bytes another
    // stream was read from gives nothing, and none runs into them. So each
    // byte is read as stream data once, whatever lengths a file claims.
    std::uint64_t room = 0;
    bool readBefore = false;
    if (!StreamRoom(AStart, room, readBefore))
        return false;
    std::uint64_t length = 0;
    std::string stored;
    bool searched = false;
    if (ADictionary.LengthObject.Number != 0) {
        // The length kept in another object. Where that cannot be read, or
        // the stream does not end where it says, the keyword ends it.
        const std::int64_t stated = LengthObject(ADictionary.LengthObject);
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
        if (ADictionary.Length <= 0)
            return false;
        length = std::min<std::uint64_t>(static_cast<std::uint64_t>(ADictionary.Length), room);
        if (length == 0 || length > kTextLimit)
            return false;
    }
    if (!ADictionary.Filtered) {
        if (!searched) {
            stored.resize(static_cast<std::size_t>(length));
            FWork += length;
            if (!FReader.PeekAt(AStart, stored.data(), stored.size()))
                return false;
            ClaimStreamBytes(AStart, length);
        }
        AData = std::move(stored);
        return true;
    }
    // Flate is the one filter read here.
    if (!ADictionary.Flate)
        return false;
    // What a file may inflate in all, its streams counted once each (one
    // read again, an object stream, was counted then): a small multiple of
    // its size, or one stream's limit for a small file.
    const std::uint64_t inflated = FInflated;
    const std::uint64_t budget = InflateAllowance();
    const std::uint64_t limit =
        readBefore ? kInflateLimit : std::min<std::uint64_t>(kInflateLimit, budget - std::min(budget, FInflated));
    std::uint64_t consumed = 0;
    const bool ok = Inflate(AStart, length, limit, ADictionary.Expected, AData, consumed);
    ClaimStreamBytes(AStart, consumed);
    if (readBefore)
        FInflated = inflated;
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

std::optional<std::string> TPdfObjectStore::PlainObject(const TPdfReference& AReference, std::int64_t AOffset,
                                                        std::uint64_t ALimit)
{
    bool found = false;
    const std::string text = ReadUntil(AOffset, "endobj", found, ALimit);
    const std::string_view view = text;
    // The header names the object: another there is not it.
    std::size_t pos = 0;
    TPdfReference named;
    if (!ReadPdfObjectHeader(view, pos, named) || named != AReference)
        return std::nullopt;
    const std::size_t end = found ? text.size() - 6 : text.size();
    if (pos > end)
        return std::nullopt;
    return Trim(view.substr(pos, end - pos));
}

TPdfObjectStore::TObjectStream* TPdfObjectStore::ObjectStream(std::int64_t ANumber)
{
    for (auto it = FObjectStreams.begin(); it != FObjectStreams.end(); ++it)
        if ((*it)->Number == ANumber) {
            std::rotate(it, std::next(it), FObjectStreams.end());
            return FObjectStreams.back()->Readable ? FObjectStreams.back().get() : nullptr;
        }
    if (FObjectStreams.size() >= kObjectStreamsKept)
        FObjectStreams.erase(FObjectStreams.begin());
    FObjectStreams.push_back(std::make_unique<TObjectStream>());
    TObjectStream& stream = *FObjectStreams.back();
    stream.Number = ANumber;
    // An object stream is an object of its own, never inside another.
    const TPdfXRefRow row = Row(ANumber);
    if (row.Kind != TPdfXRefRow::TKind::Plain)
        return nullptr;
    TStreamHead head;
    if (!ReadStreamHead(row.Offset, head) || head.Object != TPdfReference{ANumber, row.Generation})
        return nullptr;
    const TXRefTrailer dictionary = ParseTrailer(head.Dictionary);
    if (!StreamData(dictionary, head.DataStart, stream.Data))
        return nullptr;
    if (dictionary.First < 0 || static_cast<std::uint64_t>(dictionary.First) > stream.Data.size() || dictionary.N <= 0)
        return nullptr;
    stream.First = static_cast<std::size_t>(dictionary.First);
    stream.Count = static_cast<std::uint64_t>(dictionary.N);
    stream.Readable = true;
    return &stream;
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
    const std::string_view data = stream->Data;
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
