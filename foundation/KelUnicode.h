// UTF-8 primitives shared by the whole program: character lengths and the one
// locale-free case mapping that every case-insensitive rule uses.
// Stateless and thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Length in bytes of the well-formed UTF-8 sequence that starts at APos, or 1
// when the bytes there are not one (invalid bytes count as one character each).
std::size_t Utf8SeqLen(std::string_view AText, std::size_t APos);

// Decodes the sequence at APos; ALen receives its length as Utf8SeqLen gives it.
// An invalid byte decodes to its own value.
char32_t Utf8DecodeAt(std::string_view AText, std::size_t APos, std::size_t& ALen);

// Appends the UTF-8 form of a code point.
void Utf8Append(std::string& AOut, char32_t ACodePoint);

// True when every byte belongs to a well-formed UTF-8 sequence.
bool IsValidUtf8(std::string_view AText);

// AText with every ill-formed sequence replaced by U+FFFD, one for each
// maximal part of a sequence that could begin a character, as the Unicode
// Standard recommends and the decoders of browsers and of Python do: "F4 90
// 80 80" (past U+10FFFF) gives four, "E2 82" before an ASCII byte one.
std::string Utf8WithReplacements(std::string_view AText);

// Number of characters (code points; invalid bytes count one each).
std::size_t Utf8Length(std::string_view AText);

// Columns a character takes in a monospace font: 2 for East Asian Wide and
// Fullwidth characters; 0 for combining marks, invisible format characters
// (zero-width joiners, direction marks) and the Hangul vowel and final jamo
// that join the syllable before them; 1 for every other one.
std::int32_t CodePointDisplayWidth(char32_t ACodePoint);
// The columns of a text: the sum over its characters; an invalid byte counts
// one.
std::size_t Utf8DisplayWidth(std::string_view AText);

// Where a plain-text editor starts its lines: after CR LF, LF, CR, U+2028,
// U+2029 and the frame marks U+FDD0 and U+FDD1 (UTF-8 encoded; CR LF counts
// once). AStarts receives 0 and the first byte after every break, so a text
// ending in a break has an empty last line.
void FindTextLineStarts(std::string_view AText, std::vector<std::size_t>& AStarts);
// The end of the line before the one that starts at ANextStart (a start
// FindTextLineStarts gave, not 0): its break left out.
std::size_t TextLineEndBefore(std::string_view AText, std::size_t ANextStart);
// Whether AText holds a break FindTextLineStarts breaks at.
bool HasTextLineBreak(std::string_view AText);
// Which of those breaks AText holds: any, and one other than CR and LF
// (U+2028, U+2029, U+FDD0, U+FDD1), which outputs that write CR and LF as
// blanks still break at. Looks no further than the first other break.
struct TTextLineBreakKinds {
    bool Any = false;
    bool Other = false;
};
TTextLineBreakKinds TextLineBreakKinds(std::string_view AText);

// Unicode default (full) case mapping, independent of the locale. Invalid
// UTF-8 passes through untouched. Upper case may change the byte length
// ("ß" becomes "SS", "ı" becomes "I").
std::string Utf8UpperCase(std::string_view AText);
std::string Utf8LowerCase(std::string_view AText);
// Utf8UpperCase(AText) appended to AOut: a caller that maps many texts keeps
// one buffer instead of a new string per text.
void Utf8UpperCaseAppend(std::string& AOut, std::string_view AText);

// Only "a" to "z" and "A" to "Z" change: for the few rules that ask for plain
// ASCII case (extension tables, dialog patterns, date letters).
std::string AsciiUpperCase(std::string_view AText);
std::string AsciiLowerCase(std::string_view AText);

// Upper case of AText together with, for every byte position of the result, the
// byte position in AText of the character it came from, plus one final entry
// (AText.size()). AIsStart[i] tells whether result byte i begins the mapping of
// a source character; matches found in the upper-case text map back to the
// original exactly when they start and end on such boundaries.
struct TUpperCaseMap {
    std::string Text;
    std::vector<std::uint32_t> SourcePos;
    std::vector<bool> IsStart;
};
TUpperCaseMap Utf8UpperCaseMapped(std::string_view AText);
