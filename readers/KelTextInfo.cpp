#include "readers/KelTextInfo.h"

#include "foundation/KelBasic.h"
#include "foundation/KelErrors.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformSafeFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace {

constexpr std::size_t kChunkSize = 1 << 20;
// A run this long without a place to cut is cut anyway (only text without
// any ASCII byte gets there).
constexpr std::size_t kMaxPending = 4 * kChunkSize;

// The line-break kinds in the order the detection tests them.
const std::array<std::string_view, 9> kBreakChars = {"\r\n", "\n", "\r", "\x15", "\f", "\xC2\x85",
                                                      "\xE2\x80\xA8", "\xE2\x80\xA9", "\v"};

bool IsWordDelimiter(char c)
{
    return c == '\n' || c == '\r' || c == ' ' || c == '!' || c == '.' || c == '?';
}

std::int32_t Clamp32(std::int64_t AValue)
{
    return AValue > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                             : static_cast<std::int32_t>(AValue);
}

// Counts decoded UTF-8 text handed in pieces with the same results as the
// whole-text routines. Pieces are processed up to the last ASCII byte that is
// not CR: no character, no line break (CR LF included) and no word spans
// such a cut.
class TTextCounter {
public:
    TTextCounter()
    {
        for (std::size_t k = 0; k < kBreakChars.size(); ++k)
            FBreakIDs[k] = DetectLineBreak(kBreakChars[k]);
    }

    // False once binary characters were seen (nothing more needs feeding).
    bool Feed(std::string_view AText)
    {
        FPending.append(AText);
        std::size_t cut = FPending.size();
        while (cut > 0) {
            const auto b = static_cast<unsigned char>(FPending[cut - 1]);
            if (b < 0x80 && b != '\r')
                break;
            --cut;
        }
        if (cut == 0 && FPending.size() < kMaxPending)
            return true;
        if (cut == 0)
            cut = FPending.size();
        Count(std::string_view(FPending).substr(0, cut));
        FPending.erase(0, cut);
        return !FBinary;
    }

    void Finish()
    {
        Count(FPending);
        FPending.clear();
    }

    bool Binary() const { return FBinary; }
    bool Empty() const { return FBytes == 0; }
    std::int64_t Chars() const { return FChars; }
    std::int64_t Words() const { return FWords; }
    // The first kind found in detection order, and how often it occurs.
    std::int32_t LineBreak(std::int64_t& ACount) const
    {
        for (std::size_t k = 0; k < kBreakChars.size(); ++k)
            if (FBreakCounts[k] > 0) {
                ACount = FBreakCounts[k];
                return FBreakIDs[k];
            }
        ACount = 0;
        return 0;
    }

private:
    void Count(std::string_view APiece)
    {
        if (APiece.empty() || FBinary)
            return;
        if (ContainsBinaryChars(APiece)) {
            FBinary = true;
            return;
        }
        FBytes += static_cast<std::int64_t>(APiece.size());
        FChars += static_cast<std::int64_t>(Utf8Length(APiece));
        if (FInWord && IsWordDelimiter(APiece.front()))
            ++FWords;
        FWords += CountWords(APiece);
        FInWord = !IsWordDelimiter(APiece.back());
        for (std::size_t k = 0; k < kBreakChars.size(); ++k)
            FBreakCounts[k] += CountLineBreaks(APiece, FBreakIDs[k]);
    }

    std::string FPending;
    bool FBinary = false;
    bool FInWord = false;
    std::int64_t FBytes = 0;
    std::int64_t FChars = 0;
    std::int64_t FWords = 0;
    std::array<std::int32_t, kBreakChars.size()> FBreakIDs{};
    std::array<std::int64_t, kBreakChars.size()> FBreakCounts{};
};

[[noreturn]] void ThrowOpenError(const std::string& AName, int AError)
{
    throw EFileOpenError("Cannot open file \"" + AName + "\": " + std::strerror(AError), AName, AError);
}

// Code pages whose bytes decode one by one, so the file can be decoded in
// chunks of any size; the others are decoded whole.
bool DecodesByteWise(std::int32_t ACodePage)
{
    return ACodePage == 0 || ACodePage == 1 || ACodePage == 88591 || ACodePage == 65001 || ACodePage == 65002;
}

} // namespace

TTextInfo::TTextInfo(std::string_view AFileName)
{
    if (!AFileName.empty())
        Read(AFileName);
}

void TTextInfo::Clear()
{
    FEncoding = 0;
    FLineBreak = 0;
    FLines = 0;
    FChars = 0;
    FWords = 0;
    FBOM = false;
}

bool TTextInfo::Read(std::string_view AFileName)
{
    const std::string name(AFileName);
    if (!PlatformIsRegularFile(name))
        return false;
    Clear();
    std::int32_t codePage = 0;
    DetectCodePageAndBOM(name, codePage, FBOM);
    FEncoding = static_cast<std::uint32_t>(codePage);

    TTextCounter counter;
    if (DecodesByteWise(codePage)) {
        TPlatformInputFile file;
        const TPlatformFileResult opened = file.Open(name);
        if (opened.Status == pfsMissing)
            return false;
        if (opened.Status != pfsOk)
            ThrowOpenError(name, opened.ErrorCode);
        std::string chunk;
        bool first = true;
        for (;;) {
            TPlatformFileResult result;
            if (!file.Read(chunk, kChunkSize, result))
                throw EFileReadError("Cannot read file \"" + name + "\": " + std::strerror(result.ErrorCode), name,
                                     result.ErrorCode);
            if (chunk.empty())
                break;
            // Only the first chunk can start with the mark.
            std::string text = first ? DecodeTextInCodePage(chunk, codePage)
                                     : (codePage == 65001 || codePage == 65002
                                            ? std::move(chunk)
                                            : DecodeTextInCodePage(chunk, codePage));
            first = false;
            if (!counter.Feed(text))
                break;
            chunk.clear();
        }
    } else {
        counter.Feed(ReadTextFileInCodePage(name, codePage));
    }
    counter.Finish();

    if (counter.Binary()) {
        FEncoding = 5;
        FLineBreak = 5;
        return false;
    }
    FChars = Clamp32(counter.Chars());
    FWords = Clamp32(counter.Words());
    std::int64_t breaks = 0;
    FLineBreak = static_cast<std::uint32_t>(counter.LineBreak(breaks));
    FLines = counter.Empty() ? 0 : Clamp32(breaks + 1);
    return true;
}
