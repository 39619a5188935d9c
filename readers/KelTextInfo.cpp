#include "readers/KelTextInfo.h"

#include "foundation/KelBasic.h"
#include "foundation/KelErrors.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformReadBuffer.h"
#include "platform/PlatformSafeFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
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

// The end of the longest start of AText that the whole-text walk over
// characters (Utf8SeqLen) also splits there: every sequence before it was
// decided with four bytes of look-ahead. Never after a CR, whose LF may follow.
std::size_t SequenceCut(std::string_view AText)
{
    std::size_t pos = 0;
    while (pos + 4 <= AText.size())
        pos += Utf8SeqLen(AText, pos);
    if (pos > 0 && AText[pos - 1] == '\r')
        --pos;
    return pos;
}

// Counts decoded UTF-8 text handed in pieces with the same results as the
// whole-text routines. Pieces are processed up to the last ASCII byte that is
// not CR: no character, no line break (CR LF included) and no word spans
// such a cut. Text without such a byte is cut at a character boundary once
// it grows long.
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
            cut = SequenceCut(FPending);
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

std::string ErrorText(int AErrorCode)
{
    return AErrorCode != 0 ? std::generic_category().message(AErrorCode) : "unknown error";
}

// The file, opened; false when it is missing (or no regular file).
bool OpenText(TPlatformInputFile& AFile, const std::string& AName)
{
    const TPlatformFileResult opened = AFile.Open(AName);
    if (opened.Status == pfsMissing)
        return false;
    if (opened.Status != pfsOk)
        throw EFileOpenError("Cannot open file \"" + AName + "\": " + ErrorText(opened.ErrorCode), AName,
                             opened.ErrorCode);
    return true;
}

// The next chunk of up to ACount bytes into ABuffer; empty at the end. Stops first when asked to.
void ReadChunk(TPlatformInputFile& AFile, TPlatformReadBuffer& ABuffer, std::string_view& AChunk, std::size_t ACount,
               const std::string& AName, const std::atomic<bool>& AStop)
{
    if (AStop.load(std::memory_order_relaxed))
        throw EReadCanceled("Reading \"" + AName + "\" was stopped");
    TPlatformFileResult result;
    if (!AFile.Read(ABuffer, ACount, AChunk, result))
        throw EFileReadError("Cannot read file \"" + AName + "\": " + ErrorText(result.ErrorCode), AName,
                             result.ErrorCode);
}

// Feeds the decoded file to the counter chunk by chunk, until its end or the
// first binary character. Counts of a file that is shorter than it was when
// opened, or was changed while it was read, belong to no version of it: that
// read fails, a growing one as soon as it is past its size at open. More
// bytes than that size from a file that did not change are a file of the
// system's own (/proc gives 0 as the size): they are counted.
void CountStreamed(TPlatformInputFile& AFile, const std::string& AName, std::int32_t ACodePage,
                   TTextCounter& ACounter, const std::atomic<bool>& AStop)
{
    TTextDecoder decoder(ACodePage);
    // No larger than the file when that is smaller.
    TPlatformReadBuffer buffer(static_cast<std::size_t>(std::clamp<std::uint64_t>(AFile.Size(), 4096, kChunkSize)));
    std::string_view chunk;
    std::string text;
    std::uint64_t total = 0;
    for (;;) {
        ReadChunk(AFile, buffer, chunk, kChunkSize, AName, AStop);
        total += chunk.size();
        if (total > AFile.Size() && AFile.Changed())
            throw EFileReadError("File \"" + AName + "\" changed while it was read", AName, 0);
        text.clear();
        if (chunk.empty())
            decoder.Finish(text);
        else
            decoder.Decode(chunk, text);
        if (!ACounter.Feed(text))
            return;
        if (chunk.empty())
            break;
    }
    if (total < AFile.Size() || AFile.Changed())
        throw EFileReadError("File \"" + AName + "\" changed while it was read", AName, 0);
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
    static const std::atomic<bool> kNeverStop{false};
    return Read(AFileName, kNeverStop);
}

bool TTextInfo::Read(std::string_view AFileName, const std::atomic<bool>& AStop)
{
    const std::string name(AFileName);
    // One open file for the code page and the counts, so a change during the
    // detection shows at the end too, and a file replaced by another name
    // cannot give its code page to the counts of the old one.
    TPlatformInputFile file;
    if (!OpenText(file, name))
        return false;
    Clear();
    std::int32_t codePage = 0;
    DetectTextCodePageAndBOM(file, name, codePage, FBOM, AStop);
    FEncoding = static_cast<std::uint32_t>(codePage);

    TTextCounter counter;
    if (codePage != 5)
        CountStreamed(file, name, codePage, counter, AStop);
    counter.Finish();

    if (codePage == 5 || counter.Binary()) {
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
