// KelBasicFormat: numbers, sizes, proportions, captions and durations as the
// file list shows and writes them. Separators come from the global
// FormatSettings; nothing else is kept. Safe on any thread once
// FormatSettings is filled.
#pragma once

#include "foundation/KelBasic.h"

#include <cstdint>
#include <string>
#include <string_view>

// --- Numbers -------------------------------------------------------------
// Reads a decimal number written with "," or "." as its decimal separator.
double StrToFloatDefAnySep(std::string_view AText, double ADefault);
bool TryStrToFloatAnySep(std::string_view AText, double& AValue);

// Spreadsheet-style letters without a length limit: 1 = A, 27 = AA, 703 = AAA.
std::string NumberToLetters(std::int64_t ANumber, bool AUpperCase);
// Column names with at most two letters, for 1 to 702.
std::string ColumnIndexToLetters(std::int32_t AIndex);
// gcd(a, 0) = a, so a zero never divides.
std::int64_t GreatestCommonDivisor(std::int64_t A, std::int64_t B);

// Rounds to the nearest whole number, an exact half to the even neighbour;
// clamped to 32 bits, 0 for NaN and infinities.
std::int32_t RoundHalfEven(double AValue);

// A number with ADecimals decimals (rounded), written with the locale's
// decimal separator and, when asked, its thousands separator.
std::string FormatNumber(double AValue, std::int32_t ADecimals, bool AThousands);

// --- Sizes ---------------------------------------------------------------
std::string FileSizeToBestUnitStr(std::int64_t ASize);
std::string FileSizeToStr(std::int64_t ASize, TSizeType ASizeType, std::int32_t ADecimals, bool AShowUnit,
                          bool AThousandSeparators);

// --- Proportions ---------------------------------------------------------
// Mode 0: reduced ratio when a reduced term is below 20, else decimal;
// mode 1: always decimal; mode 2: always the reduced ratio.
std::string FormatAspectRatio(std::int32_t AWidth, std::int32_t AHeight, std::int32_t AMode, bool ALargerFirst,
                              std::string_view ASeparator);

// --- Captions ------------------------------------------------------------
std::string CaptionWithCount(std::int32_t ACount, bool AFirst, bool ASecond, std::string_view AFirstCaption,
                             std::string_view ASecondCaption, std::string_view ABothCaption);

// --- Durations -----------------------------------------------------------
std::string SecondsToHMS(std::int64_t ASeconds, std::string_view ASeparator);
std::string SecondsToDurationText(std::int64_t ASeconds, std::string_view ASeparator);
// Milliseconds that round to 1000 carry into the seconds.
std::string SecondsToDurationTextMS(double ASeconds, std::string_view ASeparator);
// Without milliseconds the seconds are rounded half to even. Both give an
// empty text for a duration no figure can show: not finite, negative, or
// whole seconds beyond a 64-bit count (a damaged header's 2^64 - 2 seconds).
std::string DurationToText(bool AWithMilliseconds, std::string_view ASeparator, double ASeconds);
