#include "foundation/KelTextFiles.h"

#include <cerrno>
#include <system_error>
#include <new>

#include "foundation/KelCodePages.h"
#include "foundation/KelErrors.h"
#include "foundation/KelUTF7.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformIconv.h"
#include "platform/PlatformSafeFile.h"

namespace {

constexpr std::string_view kMarkUTF8 = "\xEF\xBB\xBF";
constexpr std::string_view kMarkUTF16LE = "\xFF\xFE";
constexpr std::string_view kMarkUTF16BE = "\xFE\xFF";
constexpr std::string_view kMarkUTF32LE{"\xFF\xFE\x00\x00", 4};
constexpr std::string_view kMarkUTF32BE{"\x00\x00\xFE\xFF", 4};
// U+FEFF in the one UTF-7 form that is skipped when reading.
constexpr std::string_view kMarkUTF7Closed = "+/v8-";

constexpr std::size_t kHeadSize = 5;
constexpr std::size_t kScanChunk = 1 << 20;

// The iconv names of the single-byte code pages; "ANSI" is Windows-1252.
const char* IconvName(std::int32_t ACodePage)
{
    switch (ACodePage) {
    case 1:
    case 1252:
        return "CP1252";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1253:
        return "CP1253";
    case 88591:
        return "ISO-8859-1";
    case 88592:
        return "ISO-8859-2";
    default:
        return nullptr;
    }
}

// strerror is not safe in reader threads; the category's text is.
std::string ErrorText(int AErrorCode)
{
    return AErrorCode != 0 ? std::generic_category().message(AErrorCode) : "unknown error";
}

[[noreturn]] void ThrowFileError(const TPlatformFileResult& AResult, const std::string& AFileName)
{
    const std::string reason = ErrorText(AResult.ErrorCode);
    if (AResult.Status == pfsIOFailed)
        throw EFileReadError("Cannot read file \"" + AFileName + "\": " + reason, AFileName, AResult.ErrorCode);
    throw EFileOpenError("Cannot open file \"" + AFileName + "\": " + reason, AFileName, AResult.ErrorCode);
}

// Opens a file for reading; false when it is missing (or no regular file).
bool OpenForReading(TPlatformInputFile& AFile, const std::string& AFileName)
{
    const TPlatformFileResult result = AFile.Open(AFileName);
    if (result.Status == pfsMissing)
        return false;
    if (result.Status != pfsOk)
        ThrowFileError(result, AFileName);
    return true;
}

void ReadChunk(TPlatformInputFile& AFile, std::string& AData, std::size_t ACount, const std::string& AFileName)
{
    TPlatformFileResult result;
    bool ok = false;
    try {
        ok = AFile.Read(AData, ACount, result);
    } catch (const std::bad_alloc&) {
        // A file larger than memory is a read failure of that file, which
        // reader threads catch, not the end of the program.
        AData.clear();
        AData.shrink_to_fit();
        result = TPlatformFileResult{pfsIOFailed, ENOMEM};
    }
    if (!ok)
        ThrowFileError(result, AFileName);
}

// The code page of the mark or signature at the start of a file of AFileSize
// bytes (AHead: its first bytes), 0 when there is none.
std::int32_t CodePageOfMark(std::string_view AHead, std::uint64_t AFileSize)
{
    unsigned char b[kHeadSize] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < kHeadSize && i < AHead.size(); ++i)
        b[i] = static_cast<unsigned char>(AHead[i]);
    const auto is = [&b](std::initializer_list<unsigned char> AMark) {
        std::size_t i = 0;
        for (unsigned char m : AMark)
            if (b[i++] != m)
                return false;
        return true;
    };
    if (is({0xEF, 0xBB, 0xBF}))
        return 65002;
    if (is({0x2B, 0x2F, 0x76}) && (b[3] == 0x2B || b[3] == 0x2F || b[3] == 0x38 || b[3] == 0x39))
        return 65000;
    if (is({0xFF, 0xFE, 0x00, 0x00}) && AFileSize >= 4)
        return 12000;
    if (is({0x00, 0x00, 0xFE, 0xFF}))
        return 12001;
    if (is({0xFF, 0xFE}))
        return 1200;
    if (is({0xFE, 0xFF}))
        return 1201;
    if (is({0xF7, 0x64, 0x4C}))
        return 100;
    if (is({0x0E, 0xFE, 0xFF}))
        return 101;
    if (is({0xFB, 0xEE, 0x28}))
        return 102;
    if (is({0xDD, 0x73, 0x66, 0x73}))
        return 103;
    if (is({0x84, 0x31, 0x95, 0x33}))
        return 54936;
    return 0;
}

// Walks bytes for the 7-bit and UTF-8 structure tests; decides as early as
// the data allows.
class TEncodingScan {
public:
    // False once a byte begins no well-formed sequence (the answer is ANSI).
    bool Feed(std::string_view AData)
    {
        for (char ch : AData) {
            const auto b = static_cast<unsigned char>(ch);
            if (FPending > 0) {
                if ((b & 0xC0) != 0x80)
                    return false;
                --FPending;
            } else if (b >= 0x80) {
                FHigh = true;
                if (b >= 0xC0 && b <= 0xDF)
                    FPending = 1;
                else if (b >= 0xE0 && b <= 0xEF)
                    FPending = 2;
                else if (b >= 0xF0 && b <= 0xF7)
                    FPending = 3;
                else
                    return false;
            }
        }
        return true;
    }
    std::int32_t Result() const { return FPending > 0 ? 1 : FHigh ? 65001 : 0; }

private:
    int FPending = 0;
    bool FHigh = false;
};

void AppendUnits(std::string& AOut, std::u16string_view AUnits)
{
    for (std::size_t i = 0; i < AUnits.size(); ++i) {
        const char16_t u = AUnits[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < AUnits.size() && AUnits[i + 1] >= 0xDC00 &&
            AUnits[i + 1] <= 0xDFFF) {
            Utf8Append(AOut, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(AUnits[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            Utf8Append(AOut, 0xFFFD);
        } else {
            Utf8Append(AOut, u);
        }
    }
}

std::string DecodeUTF16(std::string_view ABytes, bool ABigEndian)
{
    std::u16string units;
    units.reserve(ABytes.size() / 2);
    for (std::size_t i = 0; i + 1 < ABytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(ABytes[i + (ABigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(ABytes[i + (ABigEndian ? 0 : 1)]);
        units += static_cast<char16_t>(lo | (hi << 8));
    }
    std::string out;
    out.reserve(units.size());
    AppendUnits(out, units);
    return out;
}

std::string DecodeUTF32(std::string_view ABytes, bool ABigEndian)
{
    std::string out;
    out.reserve(ABytes.size() / 4);
    for (std::size_t i = 0; i + 3 < ABytes.size(); i += 4) {
        std::uint32_t cp = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto b = static_cast<unsigned char>(ABytes[i + (ABigEndian ? k : 3 - k)]);
            cp = (cp << 8) | b;
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            out += '?';
        else
            Utf8Append(out, cp);
    }
    return out;
}

std::string EncodeUTF16(std::string_view AText, bool ABigEndian)
{
    const std::u16string units = UTF8ToUTF16(AText);
    std::string out(units.size() * 2, '\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        out[2 * i + (ABigEndian ? 1 : 0)] = static_cast<char>(units[i] & 0xFF);
        out[2 * i + (ABigEndian ? 0 : 1)] = static_cast<char>(units[i] >> 8);
    }
    return out;
}

std::string WithMark(std::string_view AMark, std::string_view ABody)
{
    std::string out;
    out.reserve(AMark.size() + ABody.size());
    out.append(AMark);
    out.append(ABody);
    return out;
}

std::string EncodeUTF32(std::string_view AText, bool ABigEndian)
{
    std::string out;
    out.reserve(AText.size() * 4);
    for (std::size_t i = 0; i < AText.size();) {
        std::size_t len = 0;
        const std::uint32_t cp = Utf8DecodeAt(AText, i, len);
        for (std::size_t k = 0; k < 4; ++k) {
            const int shift = ABigEndian ? int(24 - 8 * k) : int(8 * k);
            out += static_cast<char>((cp >> shift) & 0xFF);
        }
        i += len;
    }
    return out;
}

std::string EncodeASCII(std::string_view AText)
{
    std::string out;
    out.reserve(AText.size());
    for (std::size_t i = 0; i < AText.size();) {
        const auto b = static_cast<unsigned char>(AText[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else {
            out += '?';
            i += Utf8SeqLen(AText, i);
        }
    }
    return out;
}

} // namespace

// --- Conversions ---------------------------------------------------------

std::u16string CodePointToUTF16(std::uint32_t ACodePoint)
{
    if ((ACodePoint >= 0xD800 && ACodePoint <= 0xDFFF) || ACodePoint > 0x10FFFF)
        return u"?";
    if (ACodePoint <= 0xFFFF)
        return std::u16string(1, static_cast<char16_t>(ACodePoint));
    const std::uint32_t v = ACodePoint - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

std::u16string UTF8ToUTF16(std::string_view AText)
{
    std::u16string out;
    out.reserve(AText.size());
    for (std::size_t i = 0; i < AText.size();) {
        std::size_t len = 0;
        const char32_t cp = Utf8DecodeAt(AText, i, len);
        if (cp > 0xFFFF) {
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

std::string UTF16ToUTF8(std::u16string_view AText)
{
    std::string out;
    out.reserve(AText.size());
    AppendUnits(out, AText);
    return out;
}

void SwapUTF16ByteOrder(char16_t* AText)
{
    if (!AText)
        return;
    for (; *AText != 0; ++AText)
        *AText = static_cast<char16_t>((*AText >> 8) | (*AText << 8));
}

std::string DecodeTextInCodePage(std::string_view ABytes, std::int32_t ACodePage)
{
    const auto skip = [&ABytes](std::string_view AMark) {
        if (ABytes.substr(0, AMark.size()) == AMark)
            ABytes.remove_prefix(AMark.size());
    };
    switch (ACodePage) {
    case 1200:
        skip(kMarkUTF16LE);
        return DecodeUTF16(ABytes, false);
    case 1201:
        skip(kMarkUTF16BE);
        return DecodeUTF16(ABytes, true);
    case 12000:
        skip(kMarkUTF32LE);
        return DecodeUTF32(ABytes, false);
    case 12001:
        skip(kMarkUTF32BE);
        return DecodeUTF32(ABytes, true);
    case 64999:
    case 65000:
        skip(kMarkUTF7Closed);
        return UTF16ToUTF8(UTF7ToUTF16(ABytes));
    case 65001:
    case 65002:
        skip(kMarkUTF8);
        return std::string(ABytes);
    case 0:
    case 88591: {
        std::string out;
        out.reserve(ABytes.size());
        for (char c : ABytes)
            Utf8Append(out, static_cast<unsigned char>(c));
        return out;
    }
    default:
        break;
    }
    if (const char* charset = IconvName(ACodePage)) {
        std::string out;
        if (PlatformCodePageToUtf8(ABytes, charset, out))
            return out;
    }
    return std::string(ABytes);
}

std::string EncodeTextInCodePage(std::string_view AText, std::int32_t ACodePage, bool AWithBOM)
{
    switch (ACodePage) {
    case 0:
        return EncodeASCII(AText);
    case 1200:
        return WithMark(AWithBOM ? kMarkUTF16LE : std::string_view(), EncodeUTF16(AText, false));
    case 1201:
        return WithMark(AWithBOM ? kMarkUTF16BE : std::string_view(), EncodeUTF16(AText, true));
    case 12000:
        return WithMark(AWithBOM ? kMarkUTF32LE : std::string_view(), EncodeUTF32(AText, false));
    case 12001:
        return WithMark(AWithBOM ? kMarkUTF32BE : std::string_view(), EncodeUTF32(AText, true));
    case 64999:
        return UTF16ToUTF7(UTF8ToUTF16(AText));
    case 65000:
        return UTF16ToUTF7((AWithBOM ? std::u16string(1, u'\xFEFF') : std::u16string()) + UTF8ToUTF16(AText));
    case 65001:
        return WithMark(AWithBOM ? kMarkUTF8 : std::string_view(), AText);
    case 65002:
        return WithMark(kMarkUTF8, AText);
    default:
        break;
    }
    if (const char* charset = IconvName(ACodePage)) {
        std::string out;
        if (PlatformUtf8ToCodePage(AText, charset, out))
            return out;
    }
    return std::string(AText);
}

// --- Files ---------------------------------------------------------------

namespace {

std::int32_t DetectCodePageStoppable(std::string_view AFileName, bool AAddMarkFlag, const std::atomic<bool>* AStop)
{
    const std::string name(AFileName);
    const auto stopPoint = [&] {
        if (AStop && AStop->load(std::memory_order_relaxed))
            throw EReadCanceled("Reading \"" + name + "\" was stopped");
    };
    TPlatformInputFile file;
    if (!OpenForReading(file, name) || file.Size() < 2)
        return 0;
    std::string chunk;
    stopPoint();
    ReadChunk(file, chunk, kHeadSize, name);
    if (chunk.size() < 2)
        return 0;
    if (const std::int32_t marked = CodePageOfMark(chunk, file.Size()))
        return AAddMarkFlag ? marked + 100000 : marked;
    TEncodingScan scan;
    do {
        if (!scan.Feed(chunk))
            return 1;
        stopPoint();
        ReadChunk(file, chunk, kScanChunk, name);
    } while (!chunk.empty());
    return scan.Result();
}

bool SplitMark(std::int32_t ADetected, std::int32_t& ACodePage, bool& AHasBOM)
{
    AHasBOM = ADetected > 100000;
    ACodePage = AHasBOM ? ADetected - 100000 : ADetected;
    return true;
}

} // namespace

std::int32_t DetectCodePage(std::string_view AFileName, bool AAddMarkFlag)
{
    return DetectCodePageStoppable(AFileName, AAddMarkFlag, nullptr);
}

std::int32_t CodePageOfTextMark(std::string_view AText)
{
    return AText.size() < 2 ? 0 : CodePageOfMark(AText, AText.size());
}

bool DetectCodePageAndBOM(std::string_view AFileName, std::int32_t& ACodePage, bool& AHasBOM)
{
    return SplitMark(DetectCodePageStoppable(AFileName, true, nullptr), ACodePage, AHasBOM);
}

bool DetectCodePageAndBOM(std::string_view AFileName, std::int32_t& ACodePage, bool& AHasBOM,
                          const std::atomic<bool>& AStop)
{
    return SplitMark(DetectCodePageStoppable(AFileName, true, &AStop), ACodePage, AHasBOM);
}

std::string ReadTextFileInCodePage(std::string_view AFileName, std::int32_t ACodePage)
{
    const std::string name(AFileName);
    TPlatformInputFile file;
    if (!OpenForReading(file, name))
        return {};
    std::string bytes;
    ReadChunk(file, bytes, SIZE_MAX, name);
    try {
        return DecodeTextInCodePage(bytes, ACodePage);
    } catch (const std::bad_alloc&) {
        ThrowFileError(TPlatformFileResult{pfsIOFailed, ENOMEM}, name);
    }
}

std::string ReadTextFile(std::string_view AFileName)
{
    const std::string name(AFileName);
    if (!PlatformIsRegularFile(name))
        return {};
    return ReadTextFileInCodePage(name, DetectCodePage(name, false));
}

bool IsBinaryFile(std::string_view AFileName)
{
    const std::string name(AFileName);
    TPlatformInputFile file;
    if (!OpenForReading(file, name))
        return false;
    std::string chunk;
    ReadChunk(file, chunk, kHeadSize, name);
    const std::int32_t marked = chunk.size() >= 2 ? CodePageOfMark(chunk, file.Size()) : 0;
    if (marked != 0) {
        std::string rest;
        ReadChunk(file, rest, SIZE_MAX, name);
        try {
            return ContainsBinaryChars(DecodeTextInCodePage(chunk + rest, marked));
        } catch (const std::bad_alloc&) {
            ThrowFileError(TPlatformFileResult{pfsIOFailed, ENOMEM}, name);
        }
    }
    // Without a mark the text keeps every byte below 0x20 as it is, whatever
    // the detected code page: the raw bytes decide.
    while (!chunk.empty()) {
        if (ContainsBinaryChars(chunk))
            return true;
        ReadChunk(file, chunk, kScanChunk, name);
    }
    return false;
}

namespace {

// True when the result was fine; false when the file could not be created;
// raises EFileWriteError for a failed write, flush, close or rename.
bool CheckWritten(const TPlatformFileResult& AResult, const std::string& AName)
{
    if (AResult.Status == pfsOk)
        return true;
    if (AResult.Status == pfsIOFailed) {
        const std::string reason = ErrorText(AResult.ErrorCode);
        throw EFileWriteError("Cannot write file \"" + AName + "\": " + reason, AName, AResult.ErrorCode);
    }
    return false;
}

// Code pages whose encoding of a text equals the joined encodings of its
// pieces, the mark written only before the first.
bool EncodesPiecewise(std::int32_t ACodePage)
{
    switch (ACodePage) {
    case 0:
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 65001:
    case 65002: return true;
    default: return false;
    }
}

} // namespace

bool WriteTextFile(std::string_view AText, std::string_view AFileName, std::int32_t ACodePage, bool AAppend,
                   bool AWithBOM)
{
    if (AFileName.empty())
        return false;
    const std::string name(AFileName);
    const std::string bytes = EncodeTextInCodePage(AText, ACodePage, AWithBOM);
    return CheckWritten(AAppend ? PlatformAppendToFile(name, bytes, true) : PlatformWriteFileReplacing(name, bytes, true),
                        name);
}

bool WriteTextFileInPieces(std::string_view AFileName, std::int32_t ACodePage, bool AWithBOM,
                           const std::function<void(const TTextPieceWriter&)>& AProduce)
{
    if (AFileName.empty())
        return false;
    if (!EncodesPiecewise(ACodePage)) {
        std::string text;
        AProduce([&text](std::string_view APiece) { text.append(APiece); });
        return WriteTextFile(text, AFileName, ACodePage, false, AWithBOM);
    }
    const std::string name(AFileName);
    TPlatformReplacingFile file;
    if (!CheckWritten(file.Open(name, true), name))
        return false;
    const bool mark = AWithBOM || ACodePage == 65002;
    const std::int32_t bodyPage = ACodePage == 65002 ? 65001 : ACodePage;
    if (mark)
        CheckWritten(file.Write(EncodeTextInCodePage("", ACodePage, true)), name);
    AProduce([&](std::string_view APiece) {
        if (APiece.empty())
            return;
        if (bodyPage == 65001) {
            CheckWritten(file.Write(APiece), name);
            return;
        }
        const std::string bytes = EncodeTextInCodePage(APiece, bodyPage, false);
        CheckWritten(file.Write(bytes), name);
    });
    return CheckWritten(file.Commit(), name);
}

// --- Line breaks ---------------------------------------------------------

std::int32_t DetectLineBreak(std::string_view AText)
{
    static constexpr std::int32_t kOrder[] = {1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11};
    for (std::int32_t id : kOrder)
        if (AText.find(LineBreakIDToStr(id)) != std::string_view::npos)
            return id;
    return 0;
}

std::string DetectLineBreakStr(std::string_view AText)
{
    return LineBreakIDToStr(DetectLineBreak(AText));
}

std::int32_t SplitAtDetectedLineBreak(TStrArray& ALines, std::string_view AText)
{
    return SplitText(ALines, DetectLineBreakStr(AText), AText);
}

void ForEachLineAtAnyBreak(std::string_view AText, const std::function<void(std::string_view)>& AVisit)
{
    if (AText.find_first_of("\r\n") == std::string_view::npos) {
        std::size_t start = 0;
        const std::string separator = DetectLineBreakStr(AText);
        for (std::size_t pos = AText.find(separator); pos != std::string_view::npos;
             pos = AText.find(separator, start)) {
            AVisit(AText.substr(start, pos - start));
            start = pos + separator.size();
        }
        AVisit(AText.substr(start));
        return;
    }
    ForEachLineAtCRorLF(AText, AVisit);
}

std::int32_t SplitTextFileLines(TStrArray& ALines, std::string_view AText)
{
    std::int32_t count = 0;
    ForEachLineAtAnyBreak(AText, [&](std::string_view ALine) {
        ALines.emplace_back(ALine);
        ++count;
    });
    return count;
}

std::int32_t CountLineBreaks(std::string_view AText, std::int32_t ALineBreakID)
{
    const std::string chars = LineBreakIDToStr(ALineBreakID);
    std::int32_t count = 0;
    for (std::size_t pos = AText.find(chars); pos != std::string_view::npos; pos = AText.find(chars, pos + 1))
        ++count;
    return count;
}
