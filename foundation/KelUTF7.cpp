/*
 * Converts between UTF-16 units and UTF-7 bytes using compile-time tables that say which ASCII
 * characters must be shifted and what each base64 digit is worth. The encoder opens a run with "+"
 * for units that must be shifted, feeds 16 bits per unit into a bit buffer and emits one digit per
 * six bits. The decoder does the reverse, gathering six bits per digit and emitting one unit per
 * 16. Its buffer and run flags live in a caller-held state, so a text can be decoded in pieces.
 */
#include "foundation/KelUTF7.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::string_view kBase64Chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kDirectChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:?";
constexpr std::string_view kOptionalDirectChars = "!\"#$%&*;<=>@[]^_`{|}";
constexpr std::string_view kWhiteSpaceChars = "\t\r\n ";

// For each ASCII code: whether the safe form must shift it, whether the optional form must shift
// it, and its base64 digit value (-1 when it is not a digit).
struct TUTF7Tables {
    std::array<bool, 128> MustShiftSafe{};
    std::array<bool, 128> MustShiftOptional{};
    std::array<std::int8_t, 128> Base64Value{};
};

// Starts with every code shifted and not a digit, then clears entries list by list, so a code in
// no list ("\", "~", "+") stays shifted in both forms.
constexpr TUTF7Tables BuildTables()
{
    TUTF7Tables t;
    for (std::size_t i = 0; i < 128; ++i) {
        t.MustShiftSafe[i] = true;
        t.MustShiftOptional[i] = true;
        t.Base64Value[i] = -1;
    }
    for (char c : kDirectChars) {
        t.MustShiftSafe[static_cast<unsigned char>(c)] = false;
        t.MustShiftOptional[static_cast<unsigned char>(c)] = false;
    }
    for (char c : kWhiteSpaceChars) {
        t.MustShiftSafe[static_cast<unsigned char>(c)] = false;
        t.MustShiftOptional[static_cast<unsigned char>(c)] = false;
    }
    for (char c : kOptionalDirectChars)
        t.MustShiftOptional[static_cast<unsigned char>(c)] = false;
    for (std::size_t i = 0; i < kBase64Chars.size(); ++i)
        t.Base64Value[static_cast<unsigned char>(kBase64Chars[i])] = static_cast<std::int8_t>(i);
    return t;
}

constexpr TUTF7Tables kTables = BuildTables();

static_assert(!kTables.MustShiftOptional['!'] && kTables.MustShiftSafe['!']);
static_assert(kTables.MustShiftOptional['\\'] && kTables.MustShiftOptional['~']);
static_assert(kTables.Base64Value['/'] == 63 && kTables.Base64Value['-'] == -1);

bool IsBase64Char(char32_t AUnit)
{
    return AUnit < 128 && kTables.Base64Value[AUnit] >= 0;
}

// Bits travel most significant first through a 32-bit buffer.
struct TBitBuffer {
    std::uint32_t Bits = 0;
    int Count = 0;

    // Puts the low ACount bits of AValue just below the Count bits already held, so reads return
    // them in order. Example: with Count 4, Write(u, 16) fills bits 27..12.
    void Write(std::uint32_t AValue, int ACount)
    {
        Bits |= (AValue & ((std::uint32_t{1} << ACount) - 1)) << (32 - Count - ACount);
        Count += ACount;
    }
    // ACount must be between 1 and 31 and at most Count.
    std::uint32_t Read(int ACount)
    {
        const std::uint32_t value = Bits >> (32 - ACount);
        Bits <<= ACount;
        Count -= ACount;
        return value;
    }
    void Clear()
    {
        Bits = 0;
        Count = 0;
    }
};

} // namespace

void UTF7EncodeBuffer(const char16_t*& ASource, const char16_t* ASourceEnd, char*& ATarget,
                      bool AAlwaysCloseRun, bool AOptionalDirect)
{
    const auto& mustShift = AOptionalDirect ? kTables.MustShiftOptional : kTables.MustShiftSafe;
    TBitBuffer buffer;
    bool inRun = false;
    // Makes one pass more than there are units; the atEnd pass flushes and closes a run that is
    // still open.
    for (;;) {
        const bool atEnd = ASource == ASourceEnd;
        const char16_t unit = atEnd ? 0 : *ASource;
        const bool encode = !atEnd && (unit > 127 || mustShift[unit]);

        if (encode && !inRun) {
            *ATarget++ = '+';
            // A "+" outside a run becomes "+-" and opens no run; inside a run it is encoded like
            // any other unit.
            if (unit == u'+') {
                *ATarget++ = '-';
                ++ASource;
                continue;
            }
            inRun = true;
        }
        // Three units give 48 bits, which is eight digits, with 4 and then 2 bits carried between
        // units. On leaving a run the leftover bits are padded with zeros to a whole digit, so 4
        // bits become one digit.
        if (inRun) {
            if (encode)
                buffer.Write(unit, 16);
            else if (buffer.Count % 6 != 0)
                buffer.Write(0, 6 - buffer.Count % 6);
            while (buffer.Count >= 6)
                *ATarget++ = kBase64Chars[buffer.Read(6)];
            if (!encode) {
                // A direct digit or "-" after a run would be read as part of the run, so "-" goes
                // before it. Example: "é1" needs it, "é " does not.
                if (atEnd ? AAlwaysCloseRun : (AAlwaysCloseRun || IsBase64Char(unit) || unit == u'-'))
                    *ATarget++ = '-';
                inRun = false;
            }
        }
        if (atEnd)
            break;
        if (!encode)
            *ATarget++ = static_cast<char>(unit);
        ++ASource;
    }
}

void UTF7DecodeBuffer(const char*& ASource, const char* ASourceEnd, char16_t*& ATarget, TUTF7DecodeState& AState)
{
    // Resumes from the previous piece, so bits split across two pieces still join into one unit.
    TBitBuffer buffer{AState.Bits, AState.BitCount};
    bool inRun = AState.InRun;
    bool digitSeen = AState.DigitSeen;
    while (ASource != ASourceEnd) {
        const auto c = static_cast<unsigned char>(*ASource);
        if (inRun) {
            // As soon as 16 bits are held, a unit is written and at most 5 bits carry over.
            if (c < 128 && kTables.Base64Value[c] >= 0) {
                buffer.Write(static_cast<std::uint32_t>(kTables.Base64Value[c]), 6);
                digitSeen = true;
                if (buffer.Count >= 16)
                    *ATarget++ = static_cast<char16_t>(buffer.Read(16));
                ++ASource;
                continue;
            }
            // Any other byte ends the run and drops the leftover bits. A "-" is consumed, and "+-"
            // with no digit stands for "+". Other bytes, including a new "+", are then handled as
            // outside a run.
            inRun = false;
            buffer.Clear();
            if (c == '-') {
                ++ASource;
                if (!digitSeen)
                    *ATarget++ = u'+';
                continue;
            }
        }
        if (c == '+') {
            inRun = true;
            digitSeen = false;
        } else {
            *ATarget++ = static_cast<char16_t>(c);
        }
        ++ASource;
    }
    AState = TUTF7DecodeState{buffer.Bits, buffer.Count, inRun, digitSeen};
}

void UTF7DecodeBuffer(const char*& ASource, const char* ASourceEnd, char16_t*& ATarget)
{
    TUTF7DecodeState state;
    UTF7DecodeBuffer(ASource, ASourceEnd, ATarget, state);
}

std::string UTF16ToUTF7(std::u16string_view AText)
{
    if (AText.empty())
        return {};
    // Sized by the encoder's stated bound of seven bytes per unit; the resize below trims the
    // unused tail.
    std::string out(AText.size() * 7, '\0');
    const char16_t* src = AText.data();
    char* dst = out.data();
    UTF7EncodeBuffer(src, AText.data() + AText.size(), dst, false, true);
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

std::u16string UTF7ToUTF16(std::string_view ABytes)
{
    if (ABytes.empty())
        return {};
    // One unit per byte read is the decoder's bound.
    std::u16string units(ABytes.size(), u'\0');
    const char* src = ABytes.data();
    char16_t* dst = units.data();
    UTF7DecodeBuffer(src, ABytes.data() + ABytes.size(), dst);
    units.resize(static_cast<std::size_t>(dst - units.data()));
    // A unit 0 stands for nothing in the decoded text.
    std::u16string result;
    result.reserve(units.size());
    for (char16_t u : units)
        if (u != 0)
            result += u;
    return result;
}
