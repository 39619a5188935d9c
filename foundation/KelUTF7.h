// UTF-7 (RFC 2152) encoder and decoder between UTF-16 text and bytes.
// The tables are compile-time constants, so every function is safe to call
// from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The program's form: optional direct characters written directly, a run
// closed by "-" only where the next character requires it, the last run left
// open. The empty text gives the empty string.
std::string UTF16ToUTF7(std::u16string_view AText);

// Tolerant decoding: bytes 0x80 and above outside a run are U+0080 to U+00FF,
// bits left over at the end of a run are dropped, a run may end anywhere.
// Surrogate pairs split over the digits of a run come back as one character.
// Units of value 0 are left out.
std::u16string UTF7ToUTF16(std::string_view ABytes);

// The cores. The encoder reads units from ASource up to ASourceEnd and writes
// bytes from ATarget on, advancing both; it writes at most 7 bytes per unit.
// AAlwaysCloseRun closes every run with "-" (the last one too);
// AOptionalDirect writes the optional direct characters (! " # $ % & * ; < =
// > @ [ ] ^ _ ` { | }) directly instead of encoding them.
void UTF7EncodeBuffer(const char16_t*& ASource, const char16_t* ASourceEnd, char*& ATarget,
                      bool AAlwaysCloseRun, bool AOptionalDirect);
// The decoder writes at most one unit per byte read.
void UTF7DecodeBuffer(const char*& ASource, const char* ASourceEnd, char16_t*& ATarget);

// Where a decoding stands between the pieces of a text handed in pieces: the
// bits of a run not yet a whole unit, and whether a run is open. Decoding the
// pieces in turn with one state writes the units decoding the joined bytes
// writes, wherever they are cut.
struct TUTF7DecodeState {
    std::uint32_t Bits = 0;
    int BitCount = 0;
    bool InRun = false;
    bool DigitSeen = false;
};
void UTF7DecodeBuffer(const char*& ASource, const char* ASourceEnd, char16_t*& ATarget, TUTF7DecodeState& AState);
