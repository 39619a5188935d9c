// KelRegEx: regular expressions on PCRE2 behind two calls, replace-all and
// whole-text match. Expressions compile with "." matching line breaks and
// "$" only at the very end; inline options such as (?i) switch modifiers.
// Matching runs with match and depth limits, so a catastrophic expression
// ends with ERegExError instead of hanging. An expression that does not
// compile throws ERegExError as well. Stateless; any thread.
//
// UTF-8 text is matched by characters, never by single bytes of a
// multi-byte character; bytes that are not valid UTF-8 pass through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Limits handed to PCRE2 for every match.
inline constexpr std::uint32_t kRegExMatchLimit = 1000000;
inline constexpr std::uint32_t kRegExDepthLimit = 100000;

// True when a byte other than the last is above 127 or a control byte other
// than TAB, LF, CR and 26.
bool NeedsWideRegEx(std::string_view AText);

// Every match, left to right, replaced by the substituted template:
// $0 $& ${0} the match, $n ${n} group n (0 to 14; others give nothing),
// backslash makes the next character literal, any other "$" stays.
// An expression ending in "[" gives the text unchanged.
std::string RegExReplaceAll(std::string_view AText, std::string_view AExpression, std::string_view AReplacement);
// The 16-bit form (UTF-16) and the 8-bit form; RegExReplaceAll picks one.
std::string RegExReplaceAllW(std::string_view AText, std::string_view AExpression, std::string_view AReplacement);
std::string RegExReplaceAllA(std::string_view AText, std::string_view AExpression, std::string_view AReplacement);

// The first match of the expression is the whole text.
bool RegExMatchesWhole(std::string_view AText, std::string_view AExpression);
bool RegExMatchesWholeW(std::string_view AText, std::string_view AExpression);
bool RegExMatchesWholeA(std::string_view AText, std::string_view AExpression);
