#include "readers/RtfTokenizer.h"

#include "foundation/KelBasic.h"
#include "foundation/KelErrors.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Tokens read between two looks at the stop flag.
constexpr std::uint64_t kStopCheckTokens = 65536;

bool IsLineEnd(char C)
{
    return C == '\r' || C == '\n';
}

bool IsAsciiLetter(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// A backslash or a brace: where a run of raw bytes ends.
bool EndsText(char C)
{
    return C == '\\' || C == '{' || C == '}';
}

// The first backslash or brace from AFrom on, AEnd when there is none. Eight
// bytes at a time where the first byte is the lowest: picture data runs for
// megabytes, and a byte-by-byte test of hexadecimal digits mispredicts one
// branch in two.
const char* FindTextEnd(const char* AFrom, const char* AEnd)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const auto zeroBytes = [](std::uint64_t AWord) { return (AWord - ones) & ~AWord & highs; };
    while (std::endian::native == std::endian::little && AEnd - AFrom >= 8) {
        std::uint64_t word;
        std::memcpy(&word, AFrom, 8);
        // Each test's lowest flag marks its first byte; flags above it may
        // be false.
        const std::uint64_t found = zeroBytes(word ^ (ones * '\\')) | zeroBytes(word ^ (ones * '{')) |
                                    zeroBytes(word ^ (ones * '}'));
        if (found != 0)
            return AFrom + std::countr_zero(found) / 8;
        AFrom += 8;
    }
    while (AFrom < AEnd && !EndsText(*AFrom))
        ++AFrom;
    return AFrom;
}

// The bytes that LibreOffice takes for the first of two in Shift-JIS.
bool IsShiftJisLead(char C)
{
    const auto b = static_cast<unsigned char>(C);
    return (b >= 0x80 && b <= 0x9F) || b >= 0xE0;
}

// The first of two in GBK, Unified Hangul Code and Big5 (936, 949, 950).
bool IsEastAsianLead(char C)
{
    const auto b = static_cast<unsigned char>(C);
    return b >= 0x81 && b <= 0xFE;
}

} // namespace

void TRtfTokenizer::SetCodePage(std::int32_t ACodePage)
{
    switch (ACodePage) {
    case 932: FIsLead = IsShiftJisLead; break;
    case 936:
    case 949:
    case 950: FIsLead = IsEastAsianLead; break;
    default: FIsLead = nullptr; break;
    }
}

TRtfToken TRtfTokenizer::Next()
{
    TRtfToken token = ReadToken();
    token.End = FPos;
    if (++FRead % kStopCheckTokens == 0)
        CheckStop();
    return token;
}

void TRtfTokenizer::CheckStop()
{
    if (FStop != nullptr && FStop->load(std::memory_order_relaxed))
        throw EReadCanceled("Reading the document was stopped");
}

bool TRtfTokenizer::SkipRun()
{
    const std::size_t n = FText.size();
    while (FPos < n && IsLineEnd(FText[FPos]))
        ++FPos;
    if (FPos >= n || EndsText(FText[FPos]))
        return false;
    if (FIsLead != nullptr) {
        while (FPos < n && !EndsText(FText[FPos]))
            FPos += FIsLead(FText[FPos]) ? 2 : 1;
        FPos = std::min(FPos, n);
    } else {
        FPos = static_cast<std::size_t>(FindTextEnd(FText.data() + FPos, FText.data() + n) - FText.data());
    }
    // A run as long as the text counts as many tokens as it may hold.
    CheckStop();
    return true;
}

TRtfToken TRtfTokenizer::ReadToken()
{
    TRtfToken token;
    const std::size_t n = FText.size();
    while (FPos < n && IsLineEnd(FText[FPos]))
        ++FPos;
    if (FPos >= n)
        return token;
    const char c = FText[FPos++];
    if (c == '{' || c == '}') {
        token.Kind = c == '{' ? TRtfTokenKind::Open : TRtfTokenKind::Close;
        return token;
    }
    if (c != '\\') {
        token.Char = c;
        if (FIsLead != nullptr && FIsLead(c) && FPos < n) {
            token.Kind = TRtfTokenKind::DoubleByte;
            token.Trail = FText[FPos++];
        } else {
            token.Kind = TRtfTokenKind::Byte;
        }
        return token;
    }
    if (FPos >= n)
        return token; // a backslash at the very end
    if (IsAsciiLetter(FText[FPos])) {
        ReadWord(token);
        return token;
    }
    token.Kind = TRtfTokenKind::Symbol;
    token.Char = FText[FPos++];
    if (token.Char == '\'')
        ReadHexEscape(token);
    return token;
}

void TRtfTokenizer::ReadWord(TRtfToken& AToken)
{
    const std::size_t n = FText.size();
    const std::size_t start = FPos;
    while (FPos < n && IsAsciiLetter(FText[FPos]))
        ++FPos;
    AToken.Kind = TRtfTokenKind::Word;
    AToken.Name = FText.substr(start, FPos - start);
    const std::size_t number = FPos;
    if (FPos + 1 < n && FText[FPos] == '-' && IsDigit(FText[FPos + 1]))
        ++FPos;
    while (FPos < n && IsDigit(FText[FPos]))
        ++FPos;
    AToken.HasParam = FPos > number && TryStrToInt32(FText.substr(number, FPos - number), AToken.Param);
    AToken.Spelling = FText.substr(start, FPos - start);
    if (FPos < n && FText[FPos] == ' ')
        ++FPos;
    // \binN: N bytes of binary data follow, no RTF.
    if (AToken.Name == "bin" && AToken.HasParam && AToken.Param > 0)
        FPos += std::min<std::size_t>(static_cast<std::size_t>(AToken.Param), n - FPos);
}

// \' and two hexadecimal digits, raw line ends between them passed over as
// everywhere; what stands in the digits' place gives nothing.
void TRtfTokenizer::ReadHexEscape(TRtfToken& AToken)
{
    const std::size_t n = FText.size();
    char digits[2] = {};
    int count = 0;
    while (FPos < n && count < 2) {
        const char c = FText[FPos];
        if (IsLineEnd(c)) {
            ++FPos;
            continue;
        }
        if (EndsText(c))
            break;
        digits[count++] = c;
        ++FPos;
    }
    if (count == 2 && HexDigit(digits[0]) >= 0 && HexDigit(digits[1]) >= 0) {
        AToken.Kind = TRtfTokenKind::Hex;
        AToken.Char = static_cast<char>(HexDigit(digits[0]) * 16 + HexDigit(digits[1]));
    }
}
