#include "readers/KelDocumentInfoPDF.h"

#include "foundation/KelFileAndDirFuncs.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "readers/KelByteArrays.h"
#include "readers/KelByteReader.h"
#include "readers/KelXMP.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <charconv>
#include <set>
#include <vector>

namespace {

// Texts are read in blocks of this size; the first is smaller, since most
// sections and objects end within it.
constexpr std::size_t kBlockSize = 1000;
constexpr std::size_t kFirstBlockSize = 256;

bool IsAsciiLetter(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

// A whole decimal number (optional sign), no blanks.
bool TryWhole64(std::string_view AText, std::int64_t& AValue)
{
    if (AText.empty())
        return false;
    if (AText[0] == '+')
        AText.remove_prefix(1);
    const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
    return ec == std::errc() && end == AText.data() + AText.size();
}

std::int32_t ClampTo32(std::int64_t AValue)
{
    if (AValue > INT32_MAX || AValue < INT32_MIN)
        return 0;
    return static_cast<std::int32_t>(AValue);
}

const TCharSet kSectionTrim = TCharSet::Range(0, 32);

// PDFDocEncoding where it differs from ISO-8859-1: the accents at 18-1F and
// the typographic signs at 80-A0. 9F has no character and keeps its own code,
// as do 7F and AD.
constexpr char16_t kPDFDocAccents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr char16_t kPDFDocUpper[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x009F, 0x20AC};

char32_t PDFDocCharacter(unsigned char AByte)
{
    if (AByte >= 0x18 && AByte <= 0x1F)
        return kPDFDocAccents[AByte - 0x18];
    if (AByte >= 0x80 && AByte <= 0xA0)
        return kPDFDocUpper[AByte - 0x80];
    return AByte;
}

// The bytes of a string as text: UTF-16BE or UTF-8 by their mark (dropped),
// else PDFDocEncoding, the format's own single-byte encoding.
std::string DecodeStringBytes(std::string_view ABytes)
{
    if (ABytes.size() >= 2 && static_cast<unsigned char>(ABytes[0]) == 0xFE &&
        static_cast<unsigned char>(ABytes[1]) == 0xFF) {
        std::u16string units;
        for (std::size_t k = 2; k + 1 < ABytes.size(); k += 2)
            units += static_cast<char16_t>((static_cast<unsigned char>(ABytes[k]) << 8) |
                                           static_cast<unsigned char>(ABytes[k + 1]));
        return UTF16ToUTF8(units);
    }
    if (ABytes.size() >= 3 && ABytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(ABytes.substr(3));
    std::string result;
    for (char c : ABytes)
        Utf8Append(result, PDFDocCharacter(static_cast<unsigned char>(c)));
    return result;
}

// The escapes of a literal string's inner text.
std::string UnescapeLiteral(std::string_view AInner)
{
    std::string bytes;
    for (std::size_t i = 0; i < AInner.size(); ++i) {
        const char c = AInner[i];
        if (c != '\\' || i + 1 >= AInner.size()) {
            if (c != '\\')
                bytes += c;
            continue;
        }
        const char e = AInner[++i];
        switch (e) {
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case '(': case ')': case '\\': bytes += e; break;
        case '\r':
            if (i + 1 < AInner.size() && AInner[i + 1] == '\n')
                ++i;
            break;
        case '\n': break;
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int n = 0; n < 2 && i + 1 < AInner.size() && AInner[i + 1] >= '0' && AInner[i + 1] <= '7'; ++n)
                    value = value * 8 + (AInner[++i] - '0');
                bytes += static_cast<char>(value & 0xFF);
            } else {
                // An unknown escape stands for the character itself.
                bytes += e;
            }
        }
    }
    return bytes;
}

// The white-space characters of the format: NUL, TAB, LF, FF, CR and blank.
bool IsPDFWhiteSpace(char C)
{
    return C == '\0' || C == '\t' || C == '\n' || C == '\f' || C == '\r' || C == ' ';
}

bool IsPDFDelimiter(char C)
{
    return C == '(' || C == ')' || C == '<' || C == '>' || C == '[' || C == ']' || C == '{' || C == '}' ||
           C == '/' || C == '%';
}

// Past white space and comments.
std::size_t SkipWhiteSpace(std::string_view AText, std::size_t APos)
{
    while (APos < AText.size()) {
        if (AText[APos] == '%') {
            while (APos < AText.size() && AText[APos] != '\r' && AText[APos] != '\n')
                ++APos;
        } else if (IsPDFWhiteSpace(AText[APos])) {
            ++APos;
        } else {
            break;
        }
    }
    return APos;
}

// Past a run of regular characters: a name's text, a number, a keyword.
std::size_t RegularEnd(std::string_view AText, std::size_t APos)
{
    while (APos < AText.size() && !IsPDFWhiteSpace(AText[APos]) && !IsPDFDelimiter(AText[APos]))
        ++APos;
    return APos;
}

// The object number of the reference ("12 0 R") that AText holds from APos
// on: 0 when it holds anything else there, -1 for a number no object can
// have. AEnd, when given, is set past the "R" of a reference.
std::int32_t ReferenceAt(std::string_view AText, std::size_t APos = 0, std::size_t* AEnd = nullptr)
{
    std::string_view words[3];
    std::size_t i = APos;
    for (std::string_view& word : words) {
        const std::size_t from = SkipWhiteSpace(AText, i);
        i = RegularEnd(AText, from);
        word = AText.substr(from, i - from);
    }
    std::int64_t number = 0;
    std::int64_t generation = 0;
    if (words[2] != "R" || !TryWhole64(words[0], number) || !TryWhole64(words[1], generation))
        return 0;
    if (AEnd != nullptr)
        *AEnd = i;
    if (number <= 0 || number > TDocumentInfoPDF::kMaxObjectNumber || generation < 0)
        return -1;
    return static_cast<std::int32_t>(number);
}

// Value of a key "Name " piece in a dictionary split at "/".
bool PieceStarts(std::string_view APiece, std::string_view AKey)
{
    return APiece.substr(0, AKey.size()) == AKey;
}

} // namespace

// --- Plain helpers ------------------------------------------------------------------

namespace {

inline std::string_view TrimView(std::string_view AText, const TCharSet& ASet)
{
    std::size_t b = 0;
    std::size_t e = AText.size();
    while (b < e && ASet.Contains(AText[b]))
        ++b;
    while (e > b && ASet.Contains(AText[e - 1]))
        --e;
    return AText.substr(b, e - b);
}

// The pieces of AText between the separators, empty ones too, each handed
// to AVisit; a cross-reference stream's dictionary is split for every
// section, so no piece is copied.
template <typename TVisit>
void ForEachPiece(std::string_view AText, char ASeparator, TVisit AVisit)
{
    for (std::size_t start = 0;;) {
        const std::size_t end = AText.find(ASeparator, start);
        AVisit(AText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

} // namespace

std::int64_t ExtractNumberAfter(std::string_view AText, std::size_t AFrom)
{
    if (AFrom == 0)
        AFrom = 1;
    if (AFrom - 1 >= AText.size())
        return 0;
    // The first run of digits.
    const std::string_view text = AText.substr(AFrom - 1);
    std::size_t b = 0;
    while (b < text.size() && (text[b] < '0' || text[b] > '9'))
        ++b;
    std::size_t e = b;
    while (e < text.size() && text[e] >= '0' && text[e] <= '9')
        ++e;
    std::int64_t value = 0;
    if (e == b || !TryWhole64(text.substr(b, e - b), value))
        return 0;
    return value;
}

TIntArray ParseIntArrayAfter(std::string_view AText, std::size_t AFrom)
{
    TIntArray result;
    if (AFrom == 0)
        AFrom = 1;
    if (AFrom - 1 >= AText.size())
        return result;
    static constexpr TCharSet kBrackets("\n\r []");
    result.reserve(4);
    // The pieces between blanks that are whole 32-bit numbers (a sign, then
    // digits only), parsed here: every section has two such arrays.
    ForEachPiece(TrimView(AText.substr(AFrom - 1), kBrackets), ' ', [&result](std::string_view APiece) {
        const bool negative = !APiece.empty() && APiece[0] == '-';
        const std::size_t first = !APiece.empty() && (APiece[0] == '-' || APiece[0] == '+') ? 1 : 0;
        if (first == APiece.size())
            return;
        std::int64_t value = 0;
        for (std::size_t i = first; i < APiece.size(); ++i) {
            const char c = APiece[i];
            if (c < '0' || c > '9')
                return;
            value = value * 10 + (c - '0');
            if (value > std::int64_t(INT32_MAX) + 1)
                return;
        }
        if (negative)
            value = -value;
        if (value <= INT32_MAX)
            result.push_back(static_cast<std::int32_t>(value));
    });
    return result;
}

TXRefTrailer ParseTrailer(std::string_view AText)
{
    TXRefTrailer trailer;
    ForEachPiece(AText, '/', [&trailer](std::string_view ARaw) {
        const std::string_view piece = TrimView(ARaw, kTrimCharSet);
        // The key: the letters the piece begins with; most need a blank
        // after them.
        std::size_t k = 0;
        while (k < piece.size() && IsAsciiLetter(piece[k]))
            ++k;
        const std::string_view key = piece.substr(0, k);
        const bool blank = k < piece.size() && piece[k] == ' ';
        const bool array = (blank && k + 1 < piece.size() && piece[k + 1] == '[') ||
                           (k < piece.size() && piece[k] == '[');
        // By the first letter: this runs for every piece of every section.
        switch (key.empty() ? '\0' : key[0]) {
        case 'C':
            if (key == "Columns" && blank)
                trailer.Columns = ClampTo32(ExtractNumberAfter(piece, 8));
            break;
        case 'E':
            if (key == "Encrypt")
                trailer.Encrypt = true;
            break;
        case 'F':
            if (key == "Filter")
                trailer.Filtered = true;
            break;
        case 'I':
            if (key == "Info" && blank)
                trailer.Info = ClampTo32(ExtractNumberAfter(piece, 5));
            else if (key == "Index" && array)
                trailer.Index = ParseIntArrayAfter(piece, 6);
            break;
        case 'L':
            if (key == "Length" && blank) {
                trailer.LengthObject = ReferenceAt(piece.substr(7));
                trailer.Length = trailer.LengthObject != 0 ? 0 : ClampTo32(ExtractNumberAfter(piece, 7));
            }
            break;
        case 'P':
            if (key == "Prev" && blank)
                trailer.Prev = ExtractNumberAfter(piece, 5);
            else if (key == "Predictor" && blank)
                trailer.Predictor = ClampTo32(ExtractNumberAfter(piece, 10));
            break;
        case 'R':
            if (key == "Root" && blank)
                trailer.Root = ClampTo32(ExtractNumberAfter(piece, 5));
            break;
        case 'S':
            if (key == "Size" && blank)
                trailer.Size = ClampTo32(ExtractNumberAfter(piece, 5));
            break;
        case 'W':
            if (key == "W" && array)
                trailer.W = ParseIntArrayAfter(piece, 2);
            break;
        default:
            break;
        }
    });
    return trailer;
}

std::string DecodePDFString(std::string_view AText)
{
    if (AText.size() >= 2 && AText.front() == '<' && AText.back() == '>') {
        // White space between the digits is no part of the string.
        std::string inner;
        for (const char c : AText.substr(1, AText.size() - 2))
            if (!IsPDFWhiteSpace(c))
                inner += c;
        if (inner.size() % 2 != 0)
            inner += '0';
        return DecodeStringBytes(BytesToString(HexToBytes(inner, "")));
    }
    if (AText.size() >= 2 && AText.front() == '(' && AText.back() == ')')
        return DecodeStringBytes(UnescapeLiteral(AText.substr(1, AText.size() - 2)));
    return std::string(AText);
}

std::string ConvertPDFDate(std::string_view AText)
{
    if (AText.substr(0, 2) == "D:")
        AText.remove_prefix(2);
    if (AText.size() > 14)
        AText = AText.substr(0, 14);
    return Stamp14ToText(AText);
}

namespace {

// Past the literal string opening at APos; npos when it is not closed.
// Unescaped parentheses inside come in balanced pairs and belong to it.
std::size_t LiteralStringEnd(std::string_view AText, std::size_t APos)
{
    std::size_t depth = 0;
    for (std::size_t i = APos; i < AText.size(); ++i) {
        if (AText[i] == '\\')
            ++i;
        else if (AText[i] == '(')
            ++depth;
        else if (AText[i] == ')' && --depth == 0)
            return i + 1;
    }
    return std::string_view::npos;
}

// Past the object starting at APos (white space before it skipped): a
// string, a name, a number or keyword, or a whole array or dictionary with
// everything inside; npos when the text ends first. A stray closing bracket
// counts as one object, so every call moves on.
std::size_t ObjectEnd(std::string_view AText, std::size_t APos)
{
    constexpr auto npos = std::string_view::npos;
    std::size_t depth = 0;
    std::size_t i = APos;
    do {
        i = SkipWhiteSpace(AText, i);
        if (i >= AText.size())
            return npos;
        const char c = AText[i];
        const bool twice = i + 1 < AText.size() && AText[i + 1] == c;
        if (c == '(') {
            i = LiteralStringEnd(AText, i);
        } else if ((c == '<' && twice) || c == '[') {
            ++depth;
            i += c == '[' ? 1 : 2;
        } else if (c == '<') {
            i = AText.find('>', i);
            if (i != npos)
                ++i;
        } else if ((c == '>' && twice) || c == ']') {
            if (depth > 0)
                --depth;
            i += c == ']' ? 1 : 2;
        } else if (c == '/') {
            i = RegularEnd(AText, i + 1);
        } else if (IsPDFDelimiter(c)) {
            ++i;
        } else {
            i = RegularEnd(AText, i);
        }
        if (i == npos)
            return npos;
    } while (depth > 0);
    return i;
}

bool IsPDFString(std::string_view AObject)
{
    return !AObject.empty() && (AObject[0] == '(' || (AObject[0] == '<' && AObject.substr(0, 2) != "<<"));
}

// A dictionary's key and the whole object that is its value.
struct TPDFEntry {
    std::string_view Key;
    std::string_view Value;
};

// The entries of the dictionary AText begins with, in their order; a
// reference ("12 0 R") is one value.
std::vector<TPDFEntry> PDFDictionaryEntries(std::string_view AText)
{
    std::vector<TPDFEntry> result;
    std::size_t i = SkipWhiteSpace(AText, 0);
    if (AText.substr(i, 2) == "<<")
        i += 2;
    for (;;) {
        i = SkipWhiteSpace(AText, i);
        if (i >= AText.size() || AText.substr(i, 2) == ">>")
            break;
        if (AText[i] != '/') {
            // Not a key: the rest of a reference ("0 R") or a stray object.
            i = ObjectEnd(AText, i);
            if (i == std::string_view::npos)
                break;
            continue;
        }
        const std::size_t keyEnd = RegularEnd(AText, i + 1);
        const std::string_view key = AText.substr(i + 1, keyEnd - i - 1);
        i = SkipWhiteSpace(AText, keyEnd);
        if (i >= AText.size() || AText.substr(i, 2) == ">>")
            break;
        std::size_t end = std::string_view::npos;
        if (ReferenceAt(AText, i, &end) == 0)
            end = ObjectEnd(AText, i);
        if (end == std::string_view::npos)
            break;
        if (!key.empty())
            result.push_back({key, AText.substr(i, end - i)});
        i = end;
    }
    return result;
}

} // namespace

TKeyValueArrayObjItems ParsePDFDictionary(std::string_view AText)
{
    TKeyValueArrayObjItems result;
    for (const TPDFEntry& entry : PDFDictionaryEntries(AText))
        if (IsPDFString(entry.Value))
            result.push_back({std::string(entry.Key), DecodePDFString(entry.Value)});
    return result;
}

// --- TDocumentInfoPDF ---------------------------------------------------------------

TDocumentInfoPDF::TDocumentInfoPDF(const std::string& AFileName, bool AReadOutMetaInfo)
    : ReadOutMetaInfo(AReadOutMetaInfo)
{
    Clear();
    if (!AFileName.empty())
        Read(AFileName);
}

void TDocumentInfoPDF::Clear()
{
    PageCount = 0;
    MetaTitle.clear();
    MetaAuthor.clear();
    MetaSubject.clear();
    MetaKeywords.clear();
    MetaCreated.clear();
    MetaModified.clear();
    MetaApplication.clear();
    MetaCreatedWith.clear();
    PDFVersion.clear();
    FXRefTable.clear();
    FTableLength = 0;
    FInfoObject = 0;
    FRootObject = 0;
    FMetadataObject = 0;
    FPagesObject = 0;
    FEncrypted = false;
    FInflated = 0;
    FWork = 0;
    ForgetReadState();
}

void TDocumentInfoPDF::ForgetReadState()
{
    FCachedStreamObject = 0;
    FCachedStreamData.clear();
    FStreamBytes.clear();
    FLengthObjects.clear();
    FRows.clear();
    FSmallRead.clear();
    FSmallStart = 0;
}

TDateTime TDocumentInfoPDF::MetaCreatedAsDateTime() const
{
    return ISODateTimeToDateTime(MetaCreated);
}

TDateTime TDocumentInfoPDF::MetaModifiedAsDateTime() const
{
    return ISODateTimeToDateTime(MetaModified);
}

bool TDocumentInfoPDF::Read(const std::string& AFileName)
{
    TByteReader stream;
    if (!stream.OpenFile(AFileName, Stop))
        return false;
    return ReadFromStream(stream);
}

// One zlib state for every stream of a file: set up once, reset for each.
struct TDocumentInfoPDF::TInflater {
    z_stream Z{};
    bool Ready = false;

    bool Reset()
    {
        if (!Ready)
            Ready = inflateInit(&Z) == Z_OK;
        else if (inflateReset(&Z) != Z_OK)
            return false;
        return Ready;
    }
    ~TInflater()
    {
        if (Ready)
            inflateEnd(&Z);
    }
};

bool TDocumentInfoPDF::ReadFromStream(TByteReader& AStream)
{
    TInflater inflater;
    FInflater = &inflater;
    FStream = &AStream;
    ReadPageCount(AStream);
    if (ReadOutMetaInfo && AStream.Size() >= 35) {
        ReadHeader(AStream);
        if (LocateAndReadXRef(AStream)) {
            // Without decryption an encrypted file's strings are noise.
            if (FInfoObject > 0 && !FEncrypted)
                ReadInfo(FInfoObject);
            if (FRootObject > 0)
                ReadCatalog(FRootObject);
            if (FMetadataObject > 0 && !FEncrypted)
                ReadMetadata(FMetadataObject);
            // The page tree counts what a viewer shows: the raw count misses
            // pages inside object streams and counts pages an update replaced.
            const bool counted = FPagesObject > 0 && ReadPagesCount(FPagesObject);
            // Object streams of an encrypted file are ciphertext: with the
            // catalog or the tree's root in one, the pages are out of reach
            // and the raw count sees none of them, or only some.
            if (!counted && FEncrypted && (InObjectStream(FRootObject) || InObjectStream(FPagesObject)))
                PageCount = kPageCountUnknown;
        }
    }
    FStream = nullptr;
    FInflater = nullptr;
    ForgetReadState();
    return true;
}

void TDocumentInfoPDF::ReadPageCount(TByteReader& AStream)
{
    // The file streamed block by block; the carry keeps the 8 bytes before a
    // "/Page" and the name itself, so a hit across two blocks counts once.
    constexpr std::size_t kCarry = 13;
    PageCount = 0;
    std::string buffer;
    std::size_t carryLength = 0;
    std::uint64_t pos = 0;
    while (pos < AStream.Size()) {
        AStream.CheckStop();
        const std::string_view block = AStream.Window(pos, TByteReader::kWindowSize);
        if (block.empty())
            break;
        pos += block.size();
        buffer.append(block);
        for (std::size_t p = buffer.find("/Page"); p != std::string::npos; p = buffer.find("/Page", p + 1)) {
            // The character after the name decides; hits whose next character
            // lay in the carry were counted with the block before.
            if (p + 5 < carryLength || p + 5 >= buffer.size())
                continue;
            if (IsAsciiLetter(buffer[p + 5]))
                continue;
            const std::size_t from = p >= 8 ? p - 8 : 0;
            const std::string before = Trim(std::string_view(buffer).substr(from, p - from));
            if (before.size() >= 5 && before.compare(before.size() - 5, 5, "/Type") == 0)
                ++PageCount;
        }
        if (buffer.size() > kCarry)
            buffer.erase(0, buffer.size() - kCarry);
        carryLength = buffer.size();
    }
}

bool TDocumentInfoPDF::ReadHeader(TByteReader& AStream)
{
    char head[9] = {};
    if (!AStream.PeekAt(0, head, sizeof head))
        return false;
    const std::string_view text(head, sizeof head);
    if (text.substr(0, 5) != "%PDF-")
        return false;
    PDFVersion = Trim(text.substr(5, 4));
    return true;
}

bool TDocumentInfoPDF::LocateAndReadXRef(TByteReader& AStream)
{
    char tail[34] = {};
    if (!AStream.PeekAt(AStream.Size() - sizeof tail, tail, sizeof tail))
        return false;
    const std::string_view text(tail, sizeof tail);
    const std::size_t s = text.find("startxref");
    if (s == std::string_view::npos)
        return false;
    std::string_view rest = text.substr(s + 9);
    const std::size_t e = rest.find("%%EOF");
    if (e == std::string_view::npos)
        return false;
    const std::string number = Trim(rest.substr(0, e));
    std::int32_t offset = 0;
    if (!TryStrToInt32(number, offset) || offset < 0)
        return false;
    // The /Prev chain, each section once and not too many.
    std::set<std::int64_t> seen;
    std::int64_t next = offset;
    while (next > 0 || (next == 0 && seen.empty())) {
        if (!seen.insert(next).second || static_cast<int>(seen.size()) > kMaxSections)
            break;
        // Small reads do not look at the stop flag; a long chain does.
        AStream.CheckStop();
        next = ReadXRefOne(next);
    }
    return true;
}

std::int64_t TDocumentInfoPDF::ReadXRefOne(std::int64_t AOffset)
{
    const std::string text = ReadXRefSection(AOffset);
    const std::string_view trimmed = TrimView(text, kSectionTrim);
    if (trimmed.substr(0, 4) == "xref")
        return ReadXRefTable(trimmed);
    return ReadXRefStream(text, AOffset);
}

std::string_view TDocumentInfoPDF::Bytes(std::uint64_t APos, std::size_t ACount, bool AScan)
{
    TByteReader& reader = *FStream;
    if (APos >= reader.Size())
        return {};
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(ACount, reader.Size() - APos));
    if (AScan || count > kSmallRead)
        return reader.Window(APos, count);
    if (APos < FSmallStart || APos + count > FSmallStart + FSmallRead.size()) {
        // Aligned, two blocks long: the sections of a chain, read backwards,
        // and the objects near them share their reads.
        FSmallStart = APos - APos % kSmallRead;
        FSmallRead.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(2 * kSmallRead, reader.Size() - FSmallStart)));
        reader.PeekAt(FSmallStart, FSmallRead.data(), FSmallRead.size());
    }
    return std::string_view(FSmallRead).substr(static_cast<std::size_t>(APos - FSmallStart), count);
}

std::string TDocumentInfoPDF::ReadUntil(std::int64_t AOffset, const TTextEnd& AEnd, std::uint64_t ALimit,
                                        bool& AFound)
{
    AFound = false;
    std::string text;
    if (AOffset < 0 || static_cast<std::uint64_t>(AOffset) > FStream->Size())
        return text;
    std::uint64_t pos = static_cast<std::uint64_t>(AOffset);
    for (;;) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>({text.empty() ? kFirstBlockSize : kBlockSize, FStream->Size() - pos,
                                     ALimit - text.size()}));
        const std::string_view block = Bytes(pos, want, !text.empty());
        pos += block.size();
        FWork += block.size();
        // Only the new block and the bytes that may start a keyword before it.
        const std::size_t from = text.size() > kKeywordCarry ? text.size() - kKeywordCarry : 0;
        text.append(block);
        const std::size_t end = AEnd(text, from);
        if (end != std::string::npos) {
            text.resize(end);
            AFound = true;
            return text;
        }
        if (block.size() < 10 || text.size() >= ALimit)
            return text;
    }
}

std::string TDocumentInfoPDF::ReadUntil(std::int64_t AOffset, std::string_view AKeyword, bool& AFound,
                                        std::uint64_t ALimit)
{
    const auto end = [AKeyword](std::string_view AText, std::size_t AFrom) {
        const std::size_t hit = AText.find(AKeyword, AFrom);
        return hit == std::string_view::npos ? hit : hit + AKeyword.size();
    };
    return ReadUntil(AOffset, end, ALimit, AFound);
}

namespace {

// Cuts the text just after the dictionary that follows its "trailer"
// keyword, as the format's walk of nested brackets finds its end; the walk
// goes on over text appended later.
class TTrailerCut {
public:
    // Where the text, up to ALimit, is cut; npos while the dictionary is
    // still open.
    std::size_t Find(std::string_view AText, std::size_t AFrom, std::size_t ALimit)
    {
        if (FWalk == std::string_view::npos) {
            const std::size_t trailer = AText.find("trailer", AFrom);
            if (trailer == std::string_view::npos || trailer >= ALimit)
                return std::string_view::npos;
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
        return std::string_view::npos;
    }

private:
    std::size_t FWalk = std::string_view::npos;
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
        const std::size_t limit = startxref == std::string_view::npos ? AText.size() : startxref;
        if (FKind == kUnknown) {
            while (FFirst < AText.size() && static_cast<unsigned char>(AText[FFirst]) <= 32)
                ++FFirst;
            if (FFirst + 4 <= AText.size())
                FKind = AText.substr(FFirst, 4) == "xref" ? kTable : kStream;
        }
        if (FKind == kTable) {
            const std::size_t cut = FTrailer.Find(AText, AFrom, limit);
            if (cut != std::string_view::npos)
                return cut;
        } else if (FKind == kStream) {
            const std::size_t keyword = AText.find("stream", AFrom);
            if (keyword != std::string_view::npos && keyword < limit)
                return keyword + 6;
        }
        AtStartXRef = startxref != std::string_view::npos;
        return startxref;
    }

    bool AtStartXRef = false;

private:
    enum { kUnknown, kTable, kStream } FKind = kUnknown;
    std::size_t FFirst = 0;
    TTrailerCut FTrailer;
};

} // namespace

std::string TDocumentInfoPDF::ReadXRefSection(std::int64_t AOffset)
{
    TSectionEnd end;
    bool found = false;
    std::string text = ReadUntil(AOffset, std::ref(end), kTextLimit, found);
    // Only the end: stream positions count from the section's first byte.
    if (end.AtStartXRef)
        text = TrimCharsRight(text, kSectionTrim);
    // A trailer dictionary before a stream's keyword ends its text too.
    TTrailerCut trailer;
    const std::size_t cut = trailer.Find(text, 0, text.size());
    if (cut != std::string::npos)
        text.resize(cut);
    return text;
}

std::int64_t TDocumentInfoPDF::ReadXRefTable(std::string_view AText)
{
    const std::string body = TrimChars(std::string_view(AText).substr(4), kSectionTrim);
    std::string table = body;
    std::string trailerText;
    const std::size_t t = body.find("trailer");
    if (t != std::string::npos) {
        table = TrimChars(std::string_view(body).substr(0, t), kSectionTrim);
        trailerText = TrimChars(std::string_view(body).substr(t + 7), kSectionTrim);
    }
    // Writers end entries and headers in different ways, often in one table.
    TStrArray lines;
    SplitAtAnyLineBreak(lines, table, true);
    std::int64_t n = 0;
    const std::int64_t fileSize = static_cast<std::int64_t>(FStream->Size());
    for (const std::string& raw : lines) {
        const std::string line = Trim(raw);
        const std::size_t blank1 = line.find(' ');
        if (line.size() >= 15) {
            if (blank1 == std::string::npos)
                continue;
            const std::size_t blank2 = line.find(' ', blank1 + 1);
            if (blank2 == std::string::npos)
                continue;
            const std::string a = Trim(std::string_view(line).substr(0, blank1));
            const std::string b = Trim(std::string_view(line).substr(blank1 + 1, blank2 - blank1 - 1));
            const std::string c = Trim(std::string_view(line).substr(blank2 + 1));
            std::int64_t offset = 0;
            std::int32_t generation = 0;
            if (TryWhole64(a, offset) && TryStrToInt32(b, generation)) {
                if (offset >= 0 && offset <= fileSize)
                    AddXRefEntry(n, generation, c, offset);
                ++n;
            }
        } else {
            std::int32_t first = 0;
            if (TryStrToInt32(line.substr(0, blank1), first))
                n = first;
        }
    }
    const TXRefTrailer trailer = ParseTrailer(trailerText);
    ApplyTrailer(trailer);
    return trailer.Prev;
}

std::int64_t TDocumentInfoPDF::ReadXRefStream(const std::string& AText, std::int64_t AOffset)
{
    std::int64_t own = 0;
    if (TryWhole64(ExtractFirstNumber(AText), own))
        AddXRefEntry(own, 0, "n", AOffset);
    const std::size_t open = AText.find("<<");
    const std::size_t keyword = AText.find("stream");
    if (open == std::string::npos || keyword == std::string::npos)
        return 0;
    static constexpr TCharSet kBrackets("\n\r<>");
    std::string_view dictionary;
    if (keyword >= 1 && keyword - 1 > open + 2)
        dictionary = TrimView(std::string_view(AText).substr(open + 2, keyword - 1 - (open + 2)), kBrackets);
    const TXRefTrailer trailer = ParseTrailer(dictionary);
    ApplyTrailer(trailer);

    // The rows' buffer serves every section.
    std::string& data = FRows;
    if (!StreamData(trailer, keyword + 1, AOffset, data))
        return trailer.Prev;
    // Three fields of 0 to 8 bytes, else the rows cannot be trusted.
    if (trailer.W.size() != 3)
        return trailer.Prev;
    for (std::int32_t w : trailer.W)
        if (w < 0 || w > 8)
            return trailer.Prev;
    // PNG predictors put a filter byte before every row; without a
    // predictor the rows are the fields alone.
    const bool filterBytes = trailer.Predictor >= 10;
    const std::size_t rowWidth = static_cast<std::size_t>(SumIntArray(trailer.W)) + (filterBytes ? 1 : 0);
    if (rowWidth == 0 || data.size() % rowWidth != 0)
        return trailer.Prev;
    const std::size_t rows = data.size() / rowWidth;
    if (filterBytes) {
        // Each row names its own PNG filter, whatever predictor the
        // dictionary gives; one byte per pixel.
        auto* bytes = reinterpret_cast<unsigned char*>(data.data());
        for (std::size_t r = 0; r < rows; ++r) {
            unsigned char* row = bytes + r * rowWidth;
            const unsigned char* above = r > 0 ? row - rowWidth : nullptr;
            for (std::size_t c = 1; c < rowWidth; ++c) {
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
                default: return trailer.Prev; // no PNG filter: the rows cannot be read
                }
                row[c] = static_cast<unsigned char>(row[c] + add);
            }
        }
    } else if (trailer.Predictor > 1) {
        // A predictor not undone here leaves rows that cannot be read.
        return trailer.Prev;
    }

    std::int64_t n = 0;
    if (trailer.Index.size() == 2)
        n = trailer.Index[0];
    // Several /Index pairs number the rows in turn; a cursor walks them, as
    // the counts come from the file.
    const bool listed = !trailer.Index.empty() && trailer.Index.size() % 2 == 0 && trailer.Index.size() != 2;
    std::size_t pair = 0;
    std::int64_t within = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        // A file lists no more objects than it has bytes: past that no row
        // is taken (a few kilobytes inflating to millions of rows).
        if (TableFull())
            break;
        const auto* row = reinterpret_cast<const unsigned char*>(data.data() + r * rowWidth);
        std::uint64_t fields[3] = {};
        std::size_t c = filterBytes ? 1 : 0;
        // Big-endian numbers of up to 8 bytes, as wide as /W says.
        for (int k = 0; k < 3; ++k) {
            const int w = trailer.W[static_cast<std::size_t>(k)];
            for (int j = 0; j < w; ++j)
                fields[k] = (fields[k] << 8) | row[c + static_cast<std::size_t>(j)];
            c += static_cast<std::size_t>(w);
        }
        if (listed) {
            while (pair + 1 < trailer.Index.size() && within >= trailer.Index[pair + 1]) {
                pair += 2;
                within = 0;
            }
            if (pair + 1 >= trailer.Index.size())
                break;
            n = std::int64_t(trailer.Index[pair]) + within++;
        }
        // A stream number no object can have, or an index past what a 32-bit
        // count holds, names no object: an index cut to fit would name
        // another one.
        if (fields[0] == 1)
            AddXRefEntry(n, ClampTo32(static_cast<std::int64_t>(fields[2])), "x", static_cast<std::int64_t>(fields[1]));
        else if (fields[0] == 2 && fields[1] > 0 && fields[1] <= static_cast<std::uint64_t>(kMaxObjectNumber) &&
                 fields[2] <= static_cast<std::uint64_t>(INT32_MAX))
            AddXRefEntry(n, 0, "x", 0, static_cast<std::int32_t>(fields[1]), static_cast<std::int32_t>(fields[2]));
        ++n;
    }
    return trailer.Prev;
}

void TDocumentInfoPDF::ApplyTrailer(const TXRefTrailer& ATrailer)
{
    if (FInfoObject == 0)
        FInfoObject = ATrailer.Info;
    if (FRootObject == 0)
        FRootObject = ATrailer.Root;
    FEncrypted = FEncrypted || ATrailer.Encrypt;
}

bool TDocumentInfoPDF::AddXRefEntry(std::int64_t ANumber, std::int32_t AGeneration, const std::string& AKind,
                                    std::int64_t AOffset, std::int32_t AStreamObject, std::int32_t AStreamIndex)
{
    if (AOffset < 0 || static_cast<std::uint64_t>(AOffset) > FStream->Size())
        return false;
    if (ANumber < 0 || ANumber > kMaxObjectNumber)
        return false;
    const auto number = static_cast<std::int32_t>(ANumber);
    if (TableFull() && FXRefTable.count(number) == 0)
        return false;
    TXRefEntry& entry = FXRefTable[number];
    if (entry.Used)
        return false;
    entry.Offset = AOffset;
    entry.Generation = AGeneration;
    entry.Kind = AKind;
    entry.Used = true;
    entry.StreamObject = AStreamObject;
    entry.StreamIndex = AStreamIndex;
    FTableLength = std::max(FTableLength, number + 1);
    return true;
}

std::uint64_t TDocumentInfoPDF::StreamStart(std::size_t AKeywordPos, std::int64_t AOffset)
{
    const std::uint64_t start = static_cast<std::uint64_t>(AOffset) + AKeywordPos + 5;
    const std::string_view eol = Bytes(start, 2, false);
    return start + (eol == "\r\n" ? 2 : 1);
}

bool TDocumentInfoPDF::StreamRoom(std::uint64_t AStart, std::uint64_t& ARoom, bool& AReadBefore) const
{
    AReadBefore = false;
    if (AStart > FStream->Size())
        return false;
    const auto next = FStreamBytes.upper_bound(AStart);
    if (next != FStreamBytes.begin()) {
        const auto before = std::prev(next);
        AReadBefore = before->first == AStart;
        if (!AReadBefore && before->second > AStart)
            return false;
    }
    ARoom = (next == FStreamBytes.end() ? FStream->Size() : next->first) - AStart;
    return true;
}

void TDocumentInfoPDF::ClaimStreamBytes(std::uint64_t AStart, std::uint64_t ACount)
{
    if (ACount == 0)
        return;
    std::uint64_t& end = FStreamBytes[AStart];
    end = std::max(end, AStart + ACount);
}

bool TDocumentInfoPDF::StreamToEndstream(std::uint64_t AStart, std::uint64_t ARoom, std::string& AData)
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

bool TDocumentInfoPDF::EndstreamAt(std::uint64_t APos)
{
    // The line end the keyword stands after, perhaps a few blanks more.
    const std::string_view text = Bytes(APos, 24, false);
    FWork += text.size();
    return text.substr(SkipWhiteSpace(text, 0)).substr(0, 9) == "endstream";
}

std::int64_t TDocumentInfoPDF::ReadLengthObject(std::int32_t AObjectNumber)
{
    // An object of its own only, as writers keep them: one inside an object
    // stream would inflate that stream, whose length may be a reference
    // again, for every stream read (a section each), and a free row names
    // no object. A number takes a few bytes: the read stops soon after.
    const auto it = FXRefTable.find(AObjectNumber);
    if (!TableHas(AObjectNumber) || it == FXRefTable.end() || it->second.StreamObject != 0 || it->second.Kind == "f")
        return -1;
    // Sections that share a length object read it once.
    const auto known = FLengthObjects.find(AObjectNumber);
    if (known != FLengthObjects.end())
        return known->second;
    const std::string text = ReadPlainObjectText(it->second.Offset, kLengthObjectLimit);
    std::int64_t length = 0;
    if (!TryWhole64(text, length) || length < 0)
        length = -1;
    FLengthObjects.emplace(AObjectNumber, length);
    return length;
}

bool TDocumentInfoPDF::InflateRange(std::uint64_t AStart, std::uint64_t ALength, std::uint64_t ALimit,
                                    std::string& AData, std::uint64_t& AConsumed)
{
    AData.clear();
    AConsumed = 0;
    if (FInflater == nullptr || !FInflater->Reset())
        return false;
    z_stream& z = FInflater->Z;
    char block[4096];
    int status = Z_OK;
    bool ok = true;
    std::uint64_t fed = 0;
    // Fed window by window: a stream that ends, or fails, early reads no
    // further than that, whatever its length says.
    while (status != Z_STREAM_END) {
        if (z.avail_in == 0 && fed < ALength) {
            const std::string_view window =
                Bytes(AStart + fed,
                      static_cast<std::size_t>(std::min<std::uint64_t>(TByteReader::kWindowSize, ALength - fed)),
                      fed > 0);
            if (window.empty())
                break;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(window.data()));
            z.avail_in = static_cast<uInt>(window.size());
            fed += window.size();
            FWork += window.size();
        }
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            ok = false;
            break;
        }
        const std::size_t produced = sizeof block - z.avail_out;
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
    return ok;
}

bool TDocumentInfoPDF::StreamData(const TXRefTrailer& ADictionary, std::size_t AKeywordPos, std::int64_t AOffset,
                                  std::string& AData)
{
    AData.clear();
    const std::uint64_t start = StreamStart(AKeywordPos, AOffset);
    // A stream's bytes are its own: one that begins among the bytes another
    // stream was read from gives nothing, and none runs into them. So each
    // byte is read as stream data once, whatever lengths a file claims.
    std::uint64_t room = 0;
    bool readBefore = false;
    if (!StreamRoom(start, room, readBefore))
        return false;
    std::uint64_t length = 0;
    std::string stored;
    bool searched = false;
    if (ADictionary.LengthObject != 0) {
        // The length kept in another object. Where that cannot be read, or
        // the stream does not end where it says, the keyword ends it.
        const std::int64_t stated = ReadLengthObject(ADictionary.LengthObject);
        if (stated > 0 && static_cast<std::uint64_t>(stated) <= std::min<std::uint64_t>(room, kTextLimit) &&
            EndstreamAt(start + static_cast<std::uint64_t>(stated))) {
            length = static_cast<std::uint64_t>(stated);
        } else {
            if (!StreamToEndstream(start, room, stored))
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
            if (!FStream->PeekAt(start, stored.data(), stored.size()))
                return false;
            ClaimStreamBytes(start, length);
        }
        AData = std::move(stored);
        return true;
    }
    // What a file may inflate in all, its streams counted once each (one
    // read again, an object stream, was counted then): a small multiple of
    // its size, or one stream's limit for a small file.
    const std::uint64_t inflated = FInflated;
    const std::uint64_t budget = kInflateLimit + kInflatePerFileByte * FStream->Size();
    const std::uint64_t limit =
        readBefore ? kInflateLimit : std::min<std::uint64_t>(kInflateLimit, budget - std::min(budget, FInflated));
    std::uint64_t consumed = 0;
    const bool ok = InflateRange(start, length, limit, AData, consumed);
    ClaimStreamBytes(start, consumed);
    if (readBefore)
        FInflated = inflated;
    return ok;
}

bool TDocumentInfoPDF::TableFull() const
{
    return FXRefTable.size() >= FStream->Size();
}

bool TDocumentInfoPDF::TableHas(std::int32_t AObjectNumber) const
{
    return AObjectNumber > 0 && AObjectNumber < FTableLength;
}

bool TDocumentInfoPDF::InObjectStream(std::int32_t AObjectNumber) const
{
    const auto it = FXRefTable.find(AObjectNumber);
    return AObjectNumber > 0 && it != FXRefTable.end() && it->second.StreamObject != 0;
}

std::string TDocumentInfoPDF::ReadPlainObjectText(std::int64_t AOffset, std::uint64_t ALimit)
{
    bool found = false;
    std::string text = ReadUntil(AOffset, "endobj", found, ALimit);
    if (!found)
        return text;
    const std::size_t end = text.size() - 6;
    const std::size_t obj = text.find("obj");
    if (obj == std::string::npos || obj + 3 > end)
        return {};
    return Trim(std::string_view(text).substr(obj + 3, end - obj - 3));
}

std::string TDocumentInfoPDF::ReadCompressedObjectText(const TXRefEntry& AEntry)
{
    if (FCachedStreamObject != AEntry.StreamObject) {
        FCachedStreamObject = 0;
        FCachedStreamData.clear();
        const auto it = FXRefTable.find(AEntry.StreamObject);
        // An object stream is an object of its own, never inside another.
        if (it == FXRefTable.end() || it->second.StreamObject != 0)
            return {};
        const std::int64_t offset = it->second.Offset;
        bool found = false;
        const std::string text = ReadUntil(offset, "stream", found);
        if (!found)
            return {};
        const std::size_t keyword = text.size() - 6;
        const std::size_t open = text.find("<<");
        if (open == std::string::npos || open > keyword)
            return {};
        const std::string_view dictionary = std::string_view(text).substr(open, keyword - open);
        std::int64_t first = 0;
        std::int64_t count = 0;
        TStrArray pieces;
        SplitText(pieces, "/", dictionary);
        for (const std::string& raw : pieces) {
            const std::string piece = Trim(raw);
            if (PieceStarts(piece, "First "))
                first = ExtractNumberAfter(piece, 6);
            else if (PieceStarts(piece, "N "))
                count = ExtractNumberAfter(piece, 2);
        }
        if (!StreamData(ParseTrailer(dictionary), keyword + 1, offset, FCachedStreamData))
            return {};
        FCachedStreamObject = AEntry.StreamObject;
        FCachedStreamFirst = first;
        FCachedStreamCount = ClampTo32(count);
    }
    // The header: pairs of object number and offset after /First.
    const std::string_view data = FCachedStreamData;
    if (FCachedStreamFirst < 0 || static_cast<std::uint64_t>(FCachedStreamFirst) > data.size())
        return {};
    const std::size_t first = static_cast<std::size_t>(FCachedStreamFirst);
    TStrArray numbers;
    SplitAtCharSet(numbers, TCharSet(" \r\n\t"), data.substr(0, first), false);
    std::vector<std::int64_t> offsets;
    std::int32_t index = 0;
    for (const std::string& number : numbers) {
        if (number.empty())
            continue;
        std::int64_t value = 0;
        if (!TryWhole64(number, value))
            return {};
        if (index++ % 2 == 1)
            offsets.push_back(value);
    }
    // Past the stream's own count there is no object, whatever the header
    // lists beyond it.
    const auto k = static_cast<std::size_t>(AEntry.StreamIndex);
    if (AEntry.StreamIndex < 0 || AEntry.StreamIndex >= FCachedStreamCount || k >= offsets.size())
        return {};
    const std::uint64_t from = first + static_cast<std::uint64_t>(std::max<std::int64_t>(offsets[k], 0));
    std::uint64_t to = data.size();
    if (k + 1 < offsets.size() && offsets[k + 1] >= 0)
        to = std::min<std::uint64_t>(to, first + static_cast<std::uint64_t>(offsets[k + 1]));
    if (from >= to)
        return {};
    return Trim(data.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

std::string TDocumentInfoPDF::ReadObjectText(std::int32_t AObjectNumber)
{
    if (FStream == nullptr || !TableHas(AObjectNumber))
        return {};
    const auto it = FXRefTable.find(AObjectNumber);
    if (it == FXRefTable.end())
        return ReadPlainObjectText(0);
    if (it->second.StreamObject != 0) {
        // Inflating ciphertext gives nothing to read.
        if (FEncrypted)
            return {};
        return ReadCompressedObjectText(it->second);
    }
    return ReadPlainObjectText(it->second.Offset);
}

std::optional<std::string> TDocumentInfoPDF::ReadStringObject(std::int32_t AObjectNumber)
{
    const auto it = FXRefTable.find(AObjectNumber);
    if (!TableHas(AObjectNumber) || it == FXRefTable.end() || it->second.Kind == "f")
        return std::nullopt;
    const std::string text = ReadObjectText(AObjectNumber);
    const std::size_t from = SkipWhiteSpace(text, 0);
    const std::size_t end = ObjectEnd(text, from);
    if (end == std::string::npos || SkipWhiteSpace(text, end) != text.size())
        return std::nullopt;
    const std::string_view object = std::string_view(text).substr(from, end - from);
    if (!IsPDFString(object))
        return std::nullopt;
    return DecodePDFString(object);
}

void TDocumentInfoPDF::ReadInfo(std::int32_t AObjectNumber)
{
    if (!TableHas(AObjectNumber))
        return;
    const std::string text = ReadObjectText(AObjectNumber);
    const std::vector<TPDFEntry> entries = PDFDictionaryEntries(text);
    bool any = std::any_of(entries.begin(), entries.end(), [](const TPDFEntry& AEntry) {
        return IsPDFString(AEntry.Value);
    });
    // The first string of the key, written in place or as an object of its
    // own that a reference names (as the PDF library of macOS writes every
    // value). One reference a key is followed: a file that repeats the key
    // costs nothing more.
    auto value = [&](std::string_view AKey) {
        bool followed = false;
        for (const TPDFEntry& entry : entries) {
            if (entry.Key != AKey)
                continue;
            if (IsPDFString(entry.Value))
                return DecodePDFString(entry.Value);
            const std::int32_t reference = ReferenceAt(entry.Value);
            if (reference > 0 && !followed) {
                followed = true;
                if (std::optional<std::string> string = ReadStringObject(reference)) {
                    any = true;
                    return *string;
                }
            }
        }
        return std::string();
    };
    std::string values[8];
    const char* const keys[8] = {"Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate",
                                 "ModDate"};
    for (std::size_t k = 0; k < 8; ++k)
        values[k] = value(keys[k]);
    // A dictionary without any string sets nothing, not even the empty dates.
    if (!any)
        return;
    MetaTitle = values[0];
    MetaAuthor = values[1];
    MetaSubject = values[2];
    MetaKeywords = values[3];
    MetaApplication = values[4];
    MetaCreatedWith = values[5];
    MetaCreated = ConvertPDFDate(values[6]);
    MetaModified = ConvertPDFDate(values[7]);
}

void TDocumentInfoPDF::ReadCatalog(std::int32_t AObjectNumber)
{
    const std::string text = ReadObjectText(AObjectNumber);
    TStrArray pieces;
    SplitText(pieces, "/", text);
    for (const std::string& raw : pieces) {
        const std::string piece = Trim(raw);
        if (PieceStarts(piece, "Pages ")) {
            const std::int64_t n = ExtractNumberAfter(piece, 6);
            if (n > 0 && n <= kMaxObjectNumber)
                FPagesObject = static_cast<std::int32_t>(n);
        } else if (PieceStarts(piece, "Metadata ")) {
            const std::int64_t n = ExtractNumberAfter(piece, 9);
            if (n > 0 && n <= kMaxObjectNumber)
                FMetadataObject = static_cast<std::int32_t>(n);
        }
    }
}

bool TDocumentInfoPDF::ReadPagesCount(std::int32_t AObjectNumber)
{
    const std::string text = ReadObjectText(AObjectNumber);
    TStrArray pieces;
    SplitText(pieces, "/", text);
    for (const std::string& raw : pieces) {
        const std::string piece = Trim(raw);
        if (!PieceStarts(piece, "Count") || piece.size() < 6 || !IsPDFWhiteSpace(piece[5]))
            continue;
        std::size_t i = 5;
        while (i < piece.size() && IsPDFWhiteSpace(piece[i]))
            ++i;
        const std::size_t digits = i;
        while (i < piece.size() && i - digits < 10 && piece[i] >= '0' && piece[i] <= '9')
            ++i;
        std::int64_t n = 0;
        if (!TryWhole64(piece.substr(digits, i - digits), n))
            return false;
        // "/Count 7 0 R" refers to another object: no count of its own.
        while (i < piece.size() && IsPDFWhiteSpace(piece[i]))
            ++i;
        if (i < piece.size() && piece[i] >= '0' && piece[i] <= '9')
            return false;
        // Every page is an object of its own.
        if (n <= 0 || n > static_cast<std::int64_t>(FXRefTable.size()))
            return false;
        PageCount = static_cast<std::int32_t>(n);
        return true;
    }
    return false;
}

namespace {

// A packet's value as the property shows it; dates as yyyy-mm-dd hh:nn:ss.
std::string GetXMPValue(const std::optional<std::string>& AValue, bool AAsDate)
{
    std::string value = AValue.value_or("");
    if (AAsDate) {
        if (value.size() > 19)
            value.resize(19);
        std::replace(value.begin(), value.end(), 'T', ' ');
    }
    return value;
}

} // namespace

void TDocumentInfoPDF::ReadMetadata(std::int32_t AObjectNumber)
{
    const std::string text = ReadObjectText(AObjectNumber);
    const std::size_t s = text.find("stream");
    if (s == std::string::npos)
        return;
    const std::size_t e = text.find("endstream");
    std::string packet;
    // Line ends and blanks only: a UTF-16 packet begins or ends with NUL.
    if (e != std::string::npos && e > s + 6)
        packet = TrimChars(std::string_view(text).substr(s + 6, e - s - 6), TCharSet(" \t\r\n"));
    const std::string kNoDate = "0000-00-00 00:00:00";
    // What the information dictionary left empty, from the packet.
    struct TField {
        TXMPName Name;
        std::string* Value;
        bool AsDate;
    };
    const TField fields[] = {
        {{"dc:title", kXMPNamespaceDC}, &MetaTitle, false},
        {{"dc:creator", kXMPNamespaceDC}, &MetaAuthor, false},
        {{"dc:subject", kXMPNamespaceDC}, &MetaSubject, false},
        {{"pdf:Keywords", kXMPNamespacePDF}, &MetaKeywords, false},
        {{"xmp:CreateDate", kXMPNamespaceXMP}, &MetaCreated, true},
        {{"xmp:ModifyDate", kXMPNamespaceXMP}, &MetaModified, true},
        {{"xmp:CreatorTool", kXMPNamespaceXMP}, &MetaApplication, false},
        {{"pdf:Producer", kXMPNamespacePDF}, &MetaCreatedWith, false},
    };
    std::vector<TXMPName> names;
    std::vector<const TField*> asked;
    for (const TField& field : fields)
        if (field.Value->empty() || (field.AsDate && *field.Value == kNoDate)) {
            names.push_back(field.Name);
            asked.push_back(&field);
        }
    if (names.empty())
        return;
    const auto values = ReadXMPValues(packet, names, Stop);
    for (std::size_t k = 0; k < asked.size(); ++k)
        *asked[k]->Value = GetXMPValue(values[k], asked[k]->AsDate);
}
