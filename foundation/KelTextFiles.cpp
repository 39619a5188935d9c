#include "foundation/KelTextFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <system_error>

#include "foundation/KelCodePages.h"
#include "foundation/KelErrors.h"
#include "foundation/KelUTF7.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformIconv.h"
#include "platform/PlatformPathAt.h"
#include "platform/PlatformReadBuffer.h"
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
constexpr std::size_t kSmallPiece = 4096;

// The single-byte code pages the text files convert through iconv; "ANSI"
// is Windows-1252.
bool IsConverterCodePage(std::int32_t ACodePage)
{
    switch (ACodePage) {
    case 1:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 88591:
    case 88592:
        return true;
    default:
        return false;
    }
}

// strerror is not safe in reader threads; the category's text is.
std::string ErrorText(int AErrorCode)
{
    return AErrorCode != 0 ? PlatformErrorText(AErrorCode) : "unknown error";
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

// The buffer AFile is read into in pieces: as large as a piece, or the
// whole file when that is smaller. Memory that runs out is a read failure
// of that file, which reader threads catch, not the end of the program.
TPlatformReadBuffer ChunkBuffer(const TPlatformInputFile& AFile, const std::string& AFileName)
{
    try {
        return TPlatformReadBuffer(
            static_cast<std::size_t>(std::clamp<std::uint64_t>(AFile.Size(), kSmallPiece, kScanChunk)));
    } catch (const std::bad_alloc&) {
        ThrowFileError(TPlatformFileResult{pfsIOFailed, ENOMEM}, AFileName);
    }
}

// The next piece of up to ACount bytes into ABuffer; empty at the end.
void ReadChunk(TPlatformInputFile& AFile, TPlatformReadBuffer& ABuffer, std::string_view& AData, std::size_t ACount,
               const std::string& AFileName)
{
    TPlatformFileResult result;
    if (!AFile.Read(ABuffer, ACount, AData, result))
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
// the data allows. With AStopAtBinary a binary control character decides too.
class TEncodingScan {
public:
    explicit TEncodingScan(bool AStopAtBinary) : FStopAtBinary(AStopAtBinary) {}

    // False once a byte begins no well-formed sequence (the answer is ANSI),
    // or is a binary character that decides.
    bool Feed(std::string_view AData)
    {
        for (char ch : AData) {
            const auto b = static_cast<unsigned char>(ch);
            if (b < 0x20 && FStopAtBinary && ContainsBinaryChars(std::string_view(&ch, 1))) {
                FBinary = true;
                return false;
            }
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
    // After a false Feed: 5 for a binary character, else 1.
    std::int32_t Decided() const { return FBinary ? 5 : 1; }
    std::int32_t Result() const { return FPending > 0 ? 1 : FHigh ? 65001 : 0; }

private:
    bool FStopAtBinary;
    bool FBinary = false;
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

// --- Decoding in pieces ----------------------------------------------------

namespace {

enum TDecodeKind : std::int32_t {
    dkBytes, // unconverted: the bytes as they are, a mark included
    dkLatin1,
    dkUTF8,
    dkUTF16LE,
    dkUTF16BE,
    dkUTF32LE,
    dkUTF32BE,
    dkUTF7,
    dkConverter, // the system's converter (iconv)
};

TDecodeKind DecodeKindOf(std::int32_t ACodePage, std::string_view& AMark)
{
    AMark = {};
    switch (ACodePage) {
    case 1200: AMark = kMarkUTF16LE; return dkUTF16LE;
    case 1201: AMark = kMarkUTF16BE; return dkUTF16BE;
    case 12000: AMark = kMarkUTF32LE; return dkUTF32LE;
    case 12001: AMark = kMarkUTF32BE; return dkUTF32BE;
    case 64999:
    case 65000: AMark = kMarkUTF7Closed; return dkUTF7;
    case 65001:
    case 65002: AMark = kMarkUTF8; return dkUTF8;
    case 0:
    case 88591: return dkLatin1;
    default: return IsConverterCodePage(ACodePage) ? dkConverter : dkBytes;
    }
}

bool IsHighSurrogate(char32_t AUnit)
{
    return AUnit >= 0xD800 && AUnit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t AUnit)
{
    return AUnit >= 0xDC00 && AUnit <= 0xDFFF;
}

void AppendCodePoint32(std::string& AText, std::uint32_t ACodePoint)
{
    if (ACodePoint > 0x10FFFF || (ACodePoint >= 0xD800 && ACodePoint <= 0xDFFF))
        AText += '?';
    else
        Utf8Append(AText, ACodePoint);
}

std::uint32_t UnitAt(const unsigned char* ABytes, std::size_t ASize, bool ABigEndian)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < ASize; ++k)
        value = (value << 8) | ABytes[ABigEndian ? k : ASize - 1 - k];
    return value;
}

} // namespace

TTextDecoder::TTextDecoder(std::int32_t ACodePage)
{
    FKind = DecodeKindOf(ACodePage, FMark);
    FMarkPending = !FMark.empty();
    if (FKind == dkConverter)
        FConverter = std::make_unique<TPlatformCodePageDecoder>(CodePageCharset(ACodePage).c_str());
}

TTextDecoder::~TTextDecoder() = default;

void TTextDecoder::Decode(std::string_view ABytes, std::string& AText)
{
    if (!FMarkPending) {
        DecodeBody(ABytes, AText);
        return;
    }
    // The mark is skipped only at the very start: the first bytes wait
    // until there are enough of them to tell.
    std::string head;
    if (!FHead.empty()) {
        FHead.append(ABytes);
        if (FHead.size() < FMark.size())
            return;
        head = std::move(FHead);
        FHead.clear();
        ABytes = head;
    } else if (ABytes.size() < FMark.size()) {
        FHead.assign(ABytes);
        return;
    }
    FMarkPending = false;
    if (ABytes.substr(0, FMark.size()) == FMark)
        ABytes.remove_prefix(FMark.size());
    DecodeBody(ABytes, AText);
}

void TTextDecoder::Finish(std::string& AText)
{
    if (FMarkPending) {
        // Shorter than the mark: no mark.
        FMarkPending = false;
        DecodeBody(FHead, AText);
        FHead.clear();
    }
    if (FHighSurrogate != 0)
        Utf8Append(AText, 0xFFFD);
    FHighSurrogate = 0;
    FCarry.clear();
    if (FConverter) {
        if (FConverter->Valid())
            FConverter->Finish(AText);
    }
}

void TTextDecoder::PutUnit(char16_t AUnit, std::string& AText)
{
    if (FHighSurrogate != 0) {
        const char32_t high = FHighSurrogate;
        FHighSurrogate = 0;
        if (IsLowSurrogate(AUnit)) {
            Utf8Append(AText, 0x10000 + ((high - 0xD800) << 10) + (char32_t(AUnit) - 0xDC00));
            return;
        }
        Utf8Append(AText, 0xFFFD);
    }
    if (IsHighSurrogate(AUnit))
        FHighSurrogate = AUnit;
    else if (IsLowSurrogate(AUnit))
        Utf8Append(AText, 0xFFFD);
    else
        Utf8Append(AText, AUnit);
}

void TTextDecoder::DecodeBody(std::string_view ABytes, std::string& AText)
{
    switch (FKind) {
    case dkBytes:
    case dkUTF8: AText.append(ABytes); return;
    case dkLatin1: {
        // Bytes below 0x80 stay as they are: copied in runs.
        std::size_t start = 0;
        for (std::size_t i = 0; i < ABytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(ABytes[i]);
            if (b < 0x80)
                continue;
            AText.append(ABytes.substr(start, i - start));
            Utf8Append(AText, b);
            start = i + 1;
        }
        AText.append(ABytes.substr(start));
        return;
    }
    case dkUTF16LE:
    case dkUTF16BE:
    case dkUTF32LE:
    case dkUTF32BE: {
        const std::size_t unitSize = FKind == dkUTF16LE || FKind == dkUTF16BE ? 2 : 4;
        const bool bigEndian = FKind == dkUTF16BE || FKind == dkUTF32BE;
        const auto put = [&](const unsigned char* AUnit) {
            const std::uint32_t value = UnitAt(AUnit, unitSize, bigEndian);
            if (unitSize == 2)
                PutUnit(static_cast<char16_t>(value), AText);
            else
                AppendCodePoint32(AText, value);
        };
        // A unit begun in the last piece first.
        while (!FCarry.empty() && !ABytes.empty()) {
            FCarry += ABytes.front();
            ABytes.remove_prefix(1);
            if (FCarry.size() == unitSize) {
                put(reinterpret_cast<const unsigned char*>(FCarry.data()));
                FCarry.clear();
            }
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(ABytes.data());
        const std::size_t whole = ABytes.size() - ABytes.size() % unitSize;
        for (std::size_t i = 0; i < whole; i += unitSize)
            put(bytes + i);
        FCarry.append(ABytes.substr(whole));
        return;
    }
    case dkUTF7: {
        FUnits.resize(ABytes.size());
        const char* source = ABytes.data();
        char16_t* target = FUnits.data();
        UTF7DecodeBuffer(source, ABytes.data() + ABytes.size(), target, FUTF7);
        for (const char16_t* unit = FUnits.data(); unit != target; ++unit)
            // A unit 0 stands for nothing in the decoded text.
            if (*unit != 0)
                PutUnit(*unit, AText);
        return;
    }
    case dkConverter:
        if (FConverter->Valid())
            FConverter->Decode(ABytes, AText);
        else
            AText.append(ABytes);
        return;
    default: return;
    }
}

std::string DecodeTextInCodePage(std::string_view ABytes, std::int32_t ACodePage)
{
    TTextDecoder decoder(ACodePage);
    std::string out;
    out.reserve(ABytes.size());
    decoder.Decode(ABytes, out);
    decoder.Finish(out);
    return out;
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
    if (IsConverterCodePage(ACodePage)) {
        std::string out;
        if (PlatformUtf8ToCodePage(AText, CodePageCharset(ACodePage).c_str(), out))
            return out;
    }
    return std::string(AText);
}

// --- Files ---------------------------------------------------------------

namespace {

[[noreturn]] void ThrowCanceled(const std::string& AFileName)
{
    throw EReadCanceled("Reading \"" + AFileName + "\" was stopped");
}

// The code page of an open file, read from its current position (its
// start). AStopRequested is asked before every chunk; true ends the scan
// with EReadCanceled.
std::int32_t DetectCodePageOfFile(TPlatformInputFile& AFile, const std::string& AName, bool AAddMarkFlag,
                                  bool AStopAtBinary, const std::function<bool()>& AStopRequested)
{
    const auto stopPoint = [&] {
        if (AStopRequested && AStopRequested())
            ThrowCanceled(AName);
    };
    if (AFile.Size() < 2)
        return 0;
    TPlatformReadBuffer buffer = ChunkBuffer(AFile, AName);
    std::string_view chunk;
    stopPoint();
    ReadChunk(AFile, buffer, chunk, kHeadSize, AName);
    if (chunk.size() < 2)
        return 0;
    if (const std::int32_t marked = CodePageOfMark(chunk, AFile.Size()))
        return AAddMarkFlag ? marked + 100000 : marked;
    TEncodingScan scan(AStopAtBinary);
    do {
        if (!scan.Feed(chunk))
            return scan.Decided();
        stopPoint();
        ReadChunk(AFile, buffer, chunk, kScanChunk, AName);
    } while (!chunk.empty());
    return scan.Result();
}

std::int32_t DetectCodePageStoppable(std::string_view AFileName, bool AAddMarkFlag,
                                     const std::function<bool()>& AStopRequested = nullptr)
{
    const std::string name(AFileName);
    TPlatformInputFile file;
    if (!OpenForReading(file, name))
        return 0;
    return DetectCodePageOfFile(file, name, AAddMarkFlag, false, AStopRequested);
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
    return DetectCodePageStoppable(AFileName, AAddMarkFlag);
}

std::int32_t CodePageOfTextMark(std::string_view AText)
{
    return AText.size() < 2 ? 0 : CodePageOfMark(AText, AText.size());
}

bool DetectCodePageAndBOM(std::string_view AFileName, std::int32_t& ACodePage, bool& AHasBOM)
{
    return SplitMark(DetectCodePageStoppable(AFileName, true), ACodePage, AHasBOM);
}

bool DetectTextCodePageAndBOM(TPlatformInputFile& AFile, const std::string& AFileName, std::int32_t& ACodePage,
                              bool& AHasBOM, const std::atomic<bool>& AStop)
{
    const std::int32_t detected = DetectCodePageOfFile(AFile, AFileName, true, true,
                                                       [&AStop] { return AStop.load(std::memory_order_relaxed); });
    if (!AFile.Rewind())
        throw EFileReadError("Cannot read file \"" + AFileName + "\"", AFileName, errno);
    return SplitMark(detected, ACodePage, AHasBOM);
}

std::string ReadTextFileInCodePage(std::string_view AFileName, std::int32_t ACodePage)
{
    const std::string name(AFileName);
    TPlatformInputFile file;
    if (!OpenForReading(file, name))
        return {};
    // Decoded piece by piece: the file's bytes are never held beside their text.
    TTextDecoder decoder(ACodePage);
    TPlatformReadBuffer buffer = ChunkBuffer(file, name);
    std::string text;
    std::string_view chunk;
    try {
        do {
            ReadChunk(file, buffer, chunk, kScanChunk, name);
            decoder.Decode(chunk, text);
        } while (!chunk.empty());
        decoder.Finish(text);
    } catch (const std::bad_alloc&) {
        ThrowFileError(TPlatformFileResult{pfsIOFailed, ENOMEM}, name);
    }
    return text;
}

std::string ReadTextFile(std::string_view AFileName)
{
    const std::string name(AFileName);
    if (!PlatformIsRegularFile(name))
        return {};
    return ReadTextFileInCodePage(name, DetectCodePage(name, false));
}

namespace {

// DetectCodePage of bytes already read.
std::int32_t DetectCodePageOfBytes(std::string_view ABytes)
{
    if (ABytes.size() < 2)
        return 0;
    if (const std::int32_t marked = CodePageOfMark(ABytes, ABytes.size()))
        return marked;
    TEncodingScan scan(false);
    if (!scan.Feed(ABytes))
        return scan.Decided();
    return scan.Result();
}

[[noreturn]] void ThrowTooLarge(const std::string& AFileName, std::uint64_t ASize, std::uint64_t ALimit)
{
    throw EFileTooLargeError("File \"" + AFileName + "\" holds " + std::to_string(ASize) + " bytes, more than " +
                                 std::to_string(ALimit),
                             AFileName, ASize, ALimit);
}

} // namespace

bool ReadFileWithinLimit(std::string_view AFileName, std::uint64_t AMaxBytes, std::string& ABytes)
{
    ABytes.clear();
    const std::string name(AFileName);
    TPlatformInputFile file;
    const TPlatformFileResult opened = file.Open(name);
    if (opened.Status == pfsMissing) {
        // Only a name with nothing behind it is missing. A folder, FIFO or
        // device in the file's place, or a path that cannot be looked up,
        // is a file that cannot be read, and the caller is told why (it is
        // still never opened).
        // A link whose target is gone is there too: a save that took it for
        // missing would put a file in the link's place.
        struct stat link {};
        const bool danglingLink = opened.ErrorCode == ENOENT && PlatformStatAt(AT_FDCWD, name, link, false) &&
                                  S_ISLNK(link.st_mode);
        if ((opened.ErrorCode == ENOENT || opened.ErrorCode == ENOTDIR) && !danglingLink)
            return false;
        ThrowFileError(TPlatformFileResult{pfsOpenFailed, opened.ErrorCode}, name);
    }
    if (opened.Status != pfsOk)
        ThrowFileError(opened, name);
    if (file.Size() > AMaxBytes)
        ThrowTooLarge(name, file.Size(), AMaxBytes);
    // One byte more than the limit is asked for: a file that grew since its
    // size was taken shows it there, and nothing beyond is read.
    const std::uint64_t wanted = AMaxBytes < UINT64_MAX ? AMaxBytes + 1 : AMaxBytes;
    TPlatformReadBuffer buffer = ChunkBuffer(file, name);
    std::string_view chunk;
    try {
        ABytes.reserve(static_cast<std::size_t>(file.Size()));
        while (ABytes.size() < wanted) {
            ReadChunk(file, buffer, chunk,
                      static_cast<std::size_t>(std::min<std::uint64_t>(kScanChunk, wanted - ABytes.size())), name);
            if (chunk.empty())
                break;
            ABytes += chunk;
        }
    } catch (const std::bad_alloc&) {
        ABytes = std::string();
        ThrowFileError(TPlatformFileResult{pfsIOFailed, ENOMEM}, name);
    }
    if (ABytes.size() > AMaxBytes) {
        std::uint64_t size = ABytes.size();
        ABytes = std::string();
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > size)
            size = static_cast<std::uint64_t>(st.st_size);
        ThrowTooLarge(name, size, AMaxBytes);
    }
    return true;
}

std::string ReadTextFileWithinLimit(std::string_view AFileName, std::uint64_t AMaxBytes)
{
    std::string bytes;
    if (!ReadFileWithinLimit(AFileName, AMaxBytes, bytes))
        return {};
    return DecodeTextInCodePage(bytes, DetectCodePageOfBytes(bytes));
}

bool IsBinaryFile(std::string_view AFileName)
{
    return IsBinaryFile(AFileName, nullptr);
}

bool IsBinaryFile(std::string_view AFileName, const std::function<bool()>& AStopRequested)
{
    const std::string name(AFileName);
    TPlatformInputFile file;
    if (!OpenForReading(file, name))
        return false;
    TPlatformReadBuffer buffer = ChunkBuffer(file, name);
    std::string_view chunk;
    ReadChunk(file, buffer, chunk, kHeadSize, name);
    const std::int32_t marked = chunk.size() >= 2 ? CodePageOfMark(chunk, file.Size()) : 0;
    // Without a mark the text keeps every byte below 0x20 as it is, whatever
    // the detected code page: the raw bytes decide.
    std::unique_ptr<TTextDecoder> decoder;
    if (marked != 0)
        decoder = std::make_unique<TTextDecoder>(marked);
    std::string text;
    while (!chunk.empty()) {
        std::string_view scanned = chunk;
        if (decoder) {
            text.clear();
            decoder->Decode(chunk, text);
            scanned = text;
        }
        if (ContainsBinaryChars(scanned))
            return true;
        if (AStopRequested && AStopRequested())
            ThrowCanceled(name);
        ReadChunk(file, buffer, chunk, kScanChunk, name);
    }
    if (!decoder)
        return false;
    text.clear();
    decoder->Finish(text);
    return ContainsBinaryChars(text);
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
// pieces, the mark written only before the first: all but UTF-7, whose
// runs of encoded characters cross the pieces' ends (the system's
// converter writes single-byte code pages, character by character).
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
    default: return IsConverterCodePage(ACodePage);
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

// --- Lines of a file, in pieces -----------------------------------------

namespace {

// The piece size of ForEachTextFileLine (tests make it small).
std::size_t& LinePieceSize()
{
    static std::size_t size = kScanChunk;
    return size;
}

// How much of a UTF-8 text ends where a character ends: a sequence cut at
// the end is left for the next piece, so no break character is split.
std::size_t WholeUtf8(std::string_view AText)
{
    const std::size_t size = AText.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(AText[size - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// The first CR or LF from AFrom on; a byte loop the compiler can widen,
// since find_first_of searches its set once per byte.
std::size_t NextCRorLF(std::string_view AText, std::size_t AFrom)
{
    const char* data = AText.data();
    for (std::size_t i = AFrom; i < AText.size(); ++i)
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    return std::string_view::npos;
}

// The breaks a text without CR and LF is split at, in the order
// DetectLineBreak tries them.
constexpr std::int32_t kOtherBreaks[] = {21, 10000, 10085, 12028, 12029, 11};

// Splits text arriving in pieces (each ending where a character ends) into
// lines, as ForEachLineAtCRorLF does with ASeparator empty, else at
// ASeparator. A line longer than AMaxLine bytes is passed over.
class TPieceLines {
public:
    TPieceLines(std::string ASeparator, std::size_t AMaxLine, const TTextLineVisitor& AVisit)
        : FSeparator(std::move(ASeparator)), FMaxLine(AMaxLine), FVisit(AVisit)
    {
    }

    // False once the visitor has asked to stop.
    bool Feed(std::string_view AText)
    {
        if (AText.empty())
            return true;
        std::size_t start = 0;
        if (FSeparator.empty()) {
            if (FSkipLF && AText[0] == '\n')
                start = 1;
            FSkipLF = false;
            for (std::size_t i = NextCRorLF(AText, start); i != std::string_view::npos;
                 i = NextCRorLF(AText, start)) {
                FSawBreak = true;
                if (!Line(AText.substr(start, i - start)))
                    return false;
                if (AText[i] == '\r') {
                    if (i + 1 == AText.size())
                        FSkipLF = true;
                    else if (AText[i + 1] == '\n')
                        ++i;
                }
                start = i + 1;
            }
            if (!FSawBreak)
                for (std::size_t k = 0; k < std::size(kOtherBreaks); ++k)
                    if (AText.find(LineBreakIDToStr(kOtherBreaks[k])) != std::string_view::npos)
                        FOtherBreaks |= 1u << k;
        } else {
            for (std::size_t i = AText.find(FSeparator); i != std::string_view::npos;
                 i = AText.find(FSeparator, start)) {
                if (!Line(AText.substr(start, i - start)))
                    return false;
                start = i + FSeparator.size();
            }
        }
        Hold(AText.substr(start));
        return true;
    }

    // The last line, after the last break (also when empty). A text without
    // CR and LF that is short enough is split as ForEachLineAtAnyBreak
    // splits it; a longer one needs SeparatorForSecondPass.
    bool Finish()
    {
        if (!FSeparator.empty() || FSawBreak)
            return Line(std::string_view());
        if (FOverlong)
            return true;
        bool goOn = true;
        ForEachLineAtAnyBreak(FHeld, [&](std::string_view ALine) {
            if (goOn && ALine.size() <= FMaxLine)
                goOn = FVisit(ALine);
        });
        return goOn;
    }

    // The break a text too long to hold, without CR and LF, is split at;
    // empty when it holds none (one line, too long).
    std::string SeparatorForSecondPass() const
    {
        if (FSawBreak || !FOverlong)
            return {};
        for (std::size_t k = 0; k < std::size(kOtherBreaks); ++k)
            if (FOtherBreaks & (1u << k))
                return LineBreakIDToStr(kOtherBreaks[k]);
        return {};
    }

private:
    bool Line(std::string_view APart)
    {
        bool goOn = true;
        if (!FOverlong && FHeld.size() + APart.size() <= FMaxLine) {
            if (FHeld.empty()) {
                goOn = FVisit(APart);
            } else {
                FHeld.append(APart);
                goOn = FVisit(FHeld);
            }
        }
        FHeld.clear();
        FOverlong = false;
        return goOn;
    }
    void Hold(std::string_view APart)
    {
        if (FOverlong)
            return;
        if (FHeld.size() + APart.size() > FMaxLine) {
            FOverlong = true;
            std::string().swap(FHeld);
        } else {
            FHeld.append(APart);
        }
    }

    std::string FSeparator;
    std::size_t FMaxLine;
    const TTextLineVisitor& FVisit;
    std::string FHeld;
    bool FOverlong = false;
    bool FSkipLF = false;
    bool FSawBreak = false;
    std::uint32_t FOtherBreaks = 0;
};

// Reads the file from its start and hands its text, decoded, to ALines in
// pieces that end where characters end.
bool FeedFileText(const std::string& AName, std::int32_t ACodePage, const std::function<bool()>& AStopRequested,
                  TPieceLines& ALines)
{
    TPlatformInputFile file;
    if (!OpenForReading(file, AName))
        return true;
    TTextDecoder decoder(ACodePage);
    TPlatformReadBuffer buffer = ChunkBuffer(file, AName);
    std::string_view chunk;
    std::string text, held;
    for (;;) {
        if (AStopRequested && AStopRequested())
            ThrowCanceled(AName);
        ReadChunk(file, buffer, chunk, LinePieceSize(), AName);
        if (chunk.empty())
            break;
        text.swap(held);
        held.clear();
        decoder.Decode(chunk, text);
        const std::size_t whole = WholeUtf8(text);
        held.assign(text, whole, std::string::npos);
        text.resize(whole);
        if (!ALines.Feed(text))
            return false;
    }
    text.swap(held);
    decoder.Finish(text);
    return ALines.Feed(text);
}

} // namespace

void SetTextLinePieceSizeForTest(std::size_t ABytes)
{
    LinePieceSize() = ABytes > 0 ? ABytes : kScanChunk;
}

bool ForEachTextFileLine(std::string_view AFileName, std::size_t AMaxLine, const TTextLineVisitor& AVisit,
                         const std::function<bool()>& AGoOn)
{
    const std::string name(AFileName);
    if (!PlatformIsRegularFile(name))
        return true;
    const std::function<bool()> stopRequested = [&AGoOn] { return AGoOn && !AGoOn(); };
    try {
        const std::int32_t codePage = DetectCodePageStoppable(name, false, stopRequested);
        TPieceLines lines(std::string(), AMaxLine, AVisit);
        if (!FeedFileText(name, codePage, stopRequested, lines) || !lines.Finish())
            return false;
        const std::string separator = lines.SeparatorForSecondPass();
        if (separator.empty())
            return true;
        TPieceLines again(separator, AMaxLine, AVisit);
        return FeedFileText(name, codePage, stopRequested, again) && again.Finish();
    } catch (const EReadCanceled&) {
        return false;
    }
}
