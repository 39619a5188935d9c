// KelBasic: the program's list types, small enumerations and the text and list
// helpers every other part calls. Stateless apart from the command-line
// arguments stored once at start-up; safe to call from any thread.
//
// Texts are UTF-8 in std::string. Positions and lengths count bytes unless a
// helper speaks of characters (code points).
#pragma once

// HexDigit, which the platform layer decodes its own escapes with.
#include "platform/PlatformCharacters.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TStrArray = std::vector<std::string>;
using TStrArray2D = std::vector<TStrArray>;
using TIntArray = std::vector<std::int32_t>;
using TInt64Array = std::vector<std::int64_t>;
using TIntIntArray = std::vector<std::pair<std::int32_t, std::int32_t>>;
using TBooleanArray = std::vector<bool>;
using TBooleanArray2D = std::vector<TBooleanArray>;

enum TSizeType : std::int32_t {
    sizeTypeBestUnit = 0,
    sizeTypeByte = 1,
    sizeTypeKB = 2,
    sizeTypeMB = 3,
    sizeTypeGB = 4,
    sizeTypeTB = 5,
};

enum TAlwaysNeverAskOption : std::int32_t {
    anaOptAlways = 0,
    anaOptNever = 1,
    anaOptAsk = 2,
};

// Horizontal alignment of columns and cells; stored as "left", "right", "center".
enum TAlignment : std::int32_t {
    taLeftJustify = 0,
    taRightJustify = 1,
    taCenter = 2,
};

enum TAlignmentVertical : std::int32_t {
    tavTop = 0,
    tavCenter = 1,
    tavBottom = 2,
};

// A set of byte values (break characters, trim characters, delimiters). Bytes
// of a text are tested unchanged, so only ASCII members are meaningful.
class TCharSet {
public:
    constexpr TCharSet() = default;
    constexpr TCharSet(std::string_view AChars)
    {
        for (char c : AChars)
            Include(c);
    }
    constexpr void Include(char AChar)
    {
        const auto b = static_cast<unsigned char>(AChar);
        FBits[b >> 6] |= std::uint64_t{1} << (b & 63);
    }
    constexpr bool Contains(char AChar) const
    {
        const auto b = static_cast<unsigned char>(AChar);
        return (FBits[b >> 6] >> (b & 63)) & 1;
    }
    // Every byte from ALow to AHigh (inclusive).
    static constexpr TCharSet Range(unsigned char ALow, unsigned char AHigh)
    {
        TCharSet s;
        for (unsigned v = ALow; v <= AHigh; ++v)
            s.Include(static_cast<char>(v));
        return s;
    }

private:
    std::uint64_t FBits[4] = {0, 0, 0, 0};
};

// Bytes 0 to 32: what "trimmed" means throughout the program.
inline constexpr TCharSet kTrimCharSet = TCharSet::Range(0, 32);

// --- Value conversions ---------------------------------------------------
std::int32_t BoolToInt(bool AValue);
std::string BoolToNumStr(bool AValue);
std::string SizeTypeToStr(TSizeType ASizeType);
TSizeType StrToSizeType(std::string_view AText, TSizeType ADefault);
TSizeType IntToSizeType(std::int32_t AValue, TSizeType ADefault);

// --- List helpers --------------------------------------------------------
void FillIntArray(std::int32_t ACount, std::int32_t AValue, TIntArray& AList);
void FillBooleanArray(std::int32_t ACount, bool AValue, TBooleanArray& AList);
std::int32_t AddToStrArray(TStrArray& AList, std::string_view AText);
std::int32_t AddToIntArray(TIntArray& AList, std::int32_t AValue);
bool AddToStrArray2D(TStrArray2D& ATable, const TStrArray& ARow);
void ReplaceInStrArray(TStrArray& AList, std::string_view AOld, std::string_view ANew);
void SortStrArray(TStrArray& AList);
void SortStrArrayDesc(TStrArray& AList);
// Sum modulo 2^32, as a signed 32-bit result.
std::int32_t SumIntArray(const TIntArray& AList);

// --- Splitting -----------------------------------------------------------
// The pieces between the occurrences of ASeparator (left to right, no
// overlap); k occurrences give k + 1 pieces. Pieces are appended to APieces
// (the caller passes it empty); the result is their number. An empty
// separator gives the whole text as the only piece.
std::int32_t SplitText(TStrArray& APieces, std::string_view ASeparator, std::string_view AText);
// Splits at CR LF when the text holds one, else at LF, else at CR, and gives
// the number of pieces. A text without a line break is appended as the only
// element and the result is 0 (its index): callers use the list, not the count.
std::int32_t SplitAtLineBreaks(TStrArray& ALines, std::string_view AText);
// For text read from outside files, where line ends of several kinds mix:
// CR LF, LF and CR each end a line. Appends the lines to ALines (passed
// empty), leaving out empty ones when ASkipEmpty; gives their number.
std::int32_t SplitAtAnyLineBreak(TStrArray& ALines, std::string_view AText, bool ASkipEmpty);
// The same lines handed one by one to AVisit (empty ones included), without
// building a list.
void ForEachLineAtCRorLF(std::string_view AText, const std::function<void(std::string_view)>& AVisit);
std::int32_t SplitAtCharSet(TStrArray& AList, const TCharSet& ASet, std::string_view AText,
                            bool AKeepDelimiter);
std::int32_t SplitToIntArray(TIntArray& AList, std::string_view ASeparator, std::string_view AText);
void SplitToStrArray2D(TStrArray2D& ATable, std::string_view AText, std::string_view ARowSeparator,
                       std::string_view ACellSeparator);
// Splits at "," and ";".
void SplitList(std::string_view AText, bool ATrimText, bool ATrimItems, bool ASkipEmpty,
               TStrArray& AList);

// The strategies behind SplitText; all give the same pieces. Exposed so that
// tests can hold them against each other; a separator a strategy cannot take
// falls back to SplitTextByPos.
std::int32_t SplitTextByChar(TStrArray& APieces, char ASeparator, std::string_view AText);
std::int32_t SplitTextBy2Chars(TStrArray& APieces, std::string_view ASeparator, std::string_view AText);
std::int32_t SplitTextByCodePoints(TStrArray& APieces, std::string_view ASeparator, std::string_view AText);
std::int32_t SplitTextByPos(TStrArray& APieces, std::string_view ASeparator, std::string_view AText);

// --- Replacing and escaping ---------------------------------------------
std::string StrReplaceAll(std::string_view AText, std::string_view APattern, std::string_view AReplacement);
inline constexpr std::int32_t rfReplaceAll = 1;
inline constexpr std::int32_t rfIgnoreCase = 2;
std::string ReplaceTextEx(std::string_view AText, std::string_view APattern, std::string_view AReplacement,
                          std::int32_t AFlags);
std::string UnescapeLineBreaks(std::string_view AText);

// --- Trimming, filling, single characters -------------------------------
std::string TrimChars(std::string_view AText, const TCharSet& ASet);
std::string TrimCharsRight(std::string_view AText, const TCharSet& ASet);
// Removes bytes 0 to 32 from both ends.
std::string Trim(std::string_view AText);
std::string CollapseSpaces(std::string_view AText);
std::string PadLeft(std::string_view AText, char AFill, std::int32_t AWidth);
std::string FirstChar(std::string_view AText);
std::string LastChar(std::string_view AText);

// --- Tests, counts and extraction ---------------------------------------
bool ContainsBinaryChars(std::string_view AText);
std::int32_t CountWords(std::string_view AText);
std::string ExtractFirstNumber(std::string_view AText);
std::string FilterChars(std::string_view AText, bool AKeepDigits, bool AKeepUpper, bool AKeepLower,
                        bool AUpperCaseResult);

// Strict signed 32-bit decimal ("-12", "+7"; no blanks, no overflow).
bool TryStrToInt32(std::string_view AText, std::int32_t& AValue);
// The same for signed 64-bit numbers.
bool TryStrToInt64(std::string_view AText, std::int64_t& AValue);

// The program's command-line arguments (without the program path), stored
// once at start-up on the GUI thread; tests set them directly.
void SetCmdLineParams(int argc, char* argv[]);
void SetCmdLineParams(const TStrArray& AParams);
const TStrArray& GetCmdLineParams();
bool HasCmdLineParam(std::string_view AText);

// --- Wrapping ------------------------------------------------------------
// Pieces of at most AWidth bytes; hard cuts fall on character boundaries.
std::string WrapLine(std::string_view AText, std::int32_t AWidth, const TCharSet& ABreakChars,
                     std::string_view ASeparator);
void WrapLines(std::int32_t AWidth, const TCharSet& ABreakChars, TStrArray& AResult, const TStrArray& ALines);
