/*
 * Wraps PCRE2 in replace-all and whole-text match calls that run on 8-bit or 16-bit code units.
 * Two traits structs map the width-specific PCRE2 functions. The TCompiled template owns one
 * compiled pattern with its match data and limit context, and frees them together. ReplaceAll
 * walks the matches left to right and hands each one to Substitute to expand the template, while
 * MatchesWhole checks only the first match from offset zero. The public A, W and dispatching
 * functions pick the width; text that is not valid UTF-8 always ends on the 8-bit path, which uses
 * UTF mode only when the expression is valid UTF-8.
 */
#include "foundation/KelRegEx.h"

#include "foundation/KelTextFiles.h"

#include "foundation/KelErrors.h"
#include "foundation/KelUnicode.h"

// Width 0 makes pcre2.h define no generic names, so every call below names its _8 or _16 form.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <memory>

namespace {

// The PCRE2 entry points of one code-unit width.
struct TPcre8 {
    using TChar = char;
    using TCode = pcre2_code_8;
    using TMatchData = pcre2_match_data_8;
    using TContext = pcre2_match_context_8;
    // Returns null on failure and leaves the error code, and the pattern offset where compiling
    // stopped, in AError and AOffset.
    static TCode* Compile(const std::string& APattern, std::uint32_t AOptions, int& AError, PCRE2_SIZE& AOffset)
    {
        return pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(APattern.data()), APattern.size(), AOptions, &AError,
                               &AOffset, nullptr);
    }
    static void FreeCode(TCode* ACode) { pcre2_code_free_8(ACode); }
    static TMatchData* CreateMatchData(const TCode* ACode) { return pcre2_match_data_create_from_pattern_8(ACode, nullptr); }
    static void FreeMatchData(TMatchData* AData) { pcre2_match_data_free_8(AData); }
    static TContext* CreateContext() { return pcre2_match_context_create_8(nullptr); }
    static void FreeContext(TContext* AContext) { pcre2_match_context_free_8(AContext); }
    static void SetLimits(TContext* AContext)
    {
        pcre2_set_match_limit_8(AContext, kRegExMatchLimit);
        pcre2_set_depth_limit_8(AContext, kRegExDepthLimit);
    }
    static int Match(const TCode* ACode, const std::string& ASubject, PCRE2_SIZE AStart, std::uint32_t AOptions,
                     TMatchData* AData, TContext* AContext)
    {
        return pcre2_match_8(ACode, reinterpret_cast<PCRE2_SPTR8>(ASubject.data()), ASubject.size(), AStart, AOptions,
                             AData, AContext);
    }
    static PCRE2_SIZE* Ovector(TMatchData* AData) { return pcre2_get_ovector_pointer_8(AData); }
    // Copies PCRE2's message for an error code into a fixed 256-unit buffer and returns it as
    // text.
    static std::string ErrorText(int AError)
    {
        PCRE2_UCHAR8 buf[256];
        pcre2_get_error_message_8(AError, buf, sizeof buf);
        return reinterpret_cast<const char*>(buf);
    }
    // True for a UTF-8 continuation byte (10xxxxxx), which ReplaceAll steps over so that a search
    // never starts inside a character.
    static bool IsContinuation(char AUnit) { return (static_cast<unsigned char>(AUnit) & 0xC0) == 0x80; }
};

struct TPcre16 {
    using TChar = char16_t;
    using TCode = pcre2_code_16;
    using TMatchData = pcre2_match_data_16;
    using TContext = pcre2_match_context_16;
    static TCode* Compile(const std::u16string& APattern, std::uint32_t AOptions, int& AError, PCRE2_SIZE& AOffset)
    {
        return pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(APattern.data()), APattern.size(), AOptions, &AError,
                                &AOffset, nullptr);
    }
    static void FreeCode(TCode* ACode) { pcre2_code_free_16(ACode); }
    static TMatchData* CreateMatchData(const TCode* ACode) { return pcre2_match_data_create_from_pattern_16(ACode, nullptr); }
    static void FreeMatchData(TMatchData* AData) { pcre2_match_data_free_16(AData); }
    static TContext* CreateContext() { return pcre2_match_context_create_16(nullptr); }
    static void FreeContext(TContext* AContext) { pcre2_match_context_free_16(AContext); }
    static void SetLimits(TContext* AContext)
    {
        pcre2_set_match_limit_16(AContext, kRegExMatchLimit);
        pcre2_set_depth_limit_16(AContext, kRegExDepthLimit);
    }
    static int Match(const TCode* ACode, const std::u16string& ASubject, PCRE2_SIZE AStart, std::uint32_t AOptions,
                     TMatchData* AData, TContext* AContext)
    {
        return pcre2_match_16(ACode, reinterpret_cast<PCRE2_SPTR16>(ASubject.data()), ASubject.size(), AStart,
                              AOptions, AData, AContext);
    }
    static PCRE2_SIZE* Ovector(TMatchData* AData) { return pcre2_get_ovector_pointer_16(AData); }
    // The 8-bit message getter is used here too, since the message ends up in a std::string.
    static std::string ErrorText(int AError)
    {
        PCRE2_UCHAR8 buf[256];
        pcre2_get_error_message_8(AError, buf, sizeof buf);
        return reinterpret_cast<const char*>(buf);
    }
    // Low surrogates play the part of continuation bytes for UTF-16.
    static bool IsContinuation(char16_t AUnit) { return AUnit >= 0xDC00 && AUnit <= 0xDFFF; }
};

// Highest group number that Group returns; it also caps the digits Substitute accumulates.
constexpr int kMaxGroup = 14;

// One compiled expression with its match data and limits.
template <class P>
class TCompiled {
public:
    using TString = std::basic_string<typename P::TChar>;

    // Dot matches line breaks and dollar matches only at the end; in UTF mode, invalid units in
    // the subject make a match fail instead of raising an error.
    TCompiled(const TString& AExpression, bool AUtf)
        : FUtf(AUtf)
    {
        std::uint32_t options = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY;
        if (AUtf)
            options |= PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
        int error = 0;
        PCRE2_SIZE offset = 0;
        FCode = P::Compile(AExpression, options, error, offset);
        if (!FCode)
            throw ERegExError("REGULAR EXPRESSION ERROR AT " + std::to_string(offset) + ": " + P::ErrorText(error),
                              P::ErrorText(error));
        FData = P::CreateMatchData(FCode);
        FContext = P::CreateContext();
        // A throwing constructor runs no destructor, so whatever was allocated is freed here
        // first.
        if (!FData || !FContext) {
            Free();
            throw ERegExError("REGULAR EXPRESSION: OUT OF MEMORY");
        }
        P::SetLimits(FContext);
    }
    ~TCompiled() { Free(); }
    TCompiled(const TCompiled&) = delete;
    TCompiled& operator=(const TCompiled&) = delete;

    // False when there is no match; throws on limits and other failures.
    bool Match(const TString& ASubject, PCRE2_SIZE AStart, std::uint32_t AOptions)
    {
        const int rc = P::Match(FCode, ASubject, AStart, AOptions, FData, FContext);
        if (rc == PCRE2_ERROR_NOMATCH)
            return false;
        if (rc < 0)
            throw ERegExError("REGULAR EXPRESSION MATCH ERROR: " + P::ErrorText(rc), P::ErrorText(rc));
        // A positive rc is one more than the highest group that was set, so Group treats every
        // later index as not taking part.
        FGroups = rc;
        return true;
    }
    // Start and End read the whole match's pair; they mean something only after Match returned
    // true.
    PCRE2_SIZE Start() const { return P::Ovector(FData)[0]; }
    PCRE2_SIZE End() const { return P::Ovector(FData)[1]; }
    // Group text; empty for a group that did not take part.
    TString Group(const TString& ASubject, int AIndex) const
    {
        if (AIndex < 0 || AIndex > kMaxGroup || AIndex >= FGroups)
            return TString();
        const PCRE2_SIZE* ov = P::Ovector(FData);
        const PCRE2_SIZE s = ov[2 * AIndex], e = ov[2 * AIndex + 1];
        // Unset groups carry PCRE2_UNSET; a pair whose end lies before its start also gives empty
        // text instead of going to substr.
        if (s == PCRE2_UNSET || e < s)
            return TString();
        return ASubject.substr(s, e - s);
    }
    bool Utf() const { return FUtf; }

private:
    // Skips null handles and nulls them after freeing, so a repeated call frees nothing twice.
    void Free()
    {
        if (FContext)
            P::FreeContext(FContext);
        if (FData)
            P::FreeMatchData(FData);
        if (FCode)
            P::FreeCode(FCode);
        FContext = nullptr;
        FData = nullptr;
        FCode = nullptr;
    }

    typename P::TCode* FCode = nullptr;
    typename P::TMatchData* FData = nullptr;
    typename P::TContext* FContext = nullptr;
    int FGroups = 0;
    bool FUtf;
};

template <class TString>
bool IsDigit(typename TString::value_type AUnit)
{
    // Compares code units with ASCII digits, for char and char16_t alike.
    return AUnit >= '0' && AUnit <= '9';
}

// Expands the replacement template for the current match.
template <class P>
typename TCompiled<P>::TString Substitute(const TCompiled<P>& ARegEx, const typename TCompiled<P>::TString& ASubject,
                                          const typename TCompiled<P>::TString& ATemplate)
{
    using TString = typename TCompiled<P>::TString;
    TString out;
    const std::size_t n = ATemplate.size();
    std::size_t i = 0;
    while (i < n) {
        const auto c = ATemplate[i];
        // A backslash copies the next unit, whatever it is; a backslash as the last unit reaches
        // the plain copy below.
        if (c == '\\' && i + 1 < n) {
            out += ATemplate[i + 1];
            i += 2;
            continue;
        }
        if (c == '$' && i + 1 < n) {
            const auto next = ATemplate[i + 1];
            if (next == '&') {
                out += ARegEx.Group(ASubject, 0);
                i += 2;
                continue;
            }
            // Reads every digit but stops growing the number once it passes 14, so it cannot
            // overflow: "$123" reads 1, 12, 123 and gives empty text, while "$1x" gives group 1
            // followed by "x".
            if (IsDigit<TString>(next)) {
                std::size_t j = i + 1;
                long group = 0;
                while (j < n && IsDigit<TString>(ATemplate[j])) {
                    if (group <= kMaxGroup)
                        group = group * 10 + (ATemplate[j] - '0');
                    ++j;
                }
                out += ARegEx.Group(ASubject, static_cast<int>(group));
                i = j;
                continue;
            }
            // The brace form needs one or more digits and a closing brace; "${x}" or an unclosed
            // "${1" falls through, the "$" is copied, and scanning resumes at the brace.
            if (next == '{') {
                std::size_t j = i + 2;
                long group = 0;
                while (j < n && IsDigit<TString>(ATemplate[j])) {
                    if (group <= kMaxGroup)
                        group = group * 10 + (ATemplate[j] - '0');
                    ++j;
                }
                if (j > i + 2 && j < n && ATemplate[j] == '}') {
                    out += ARegEx.Group(ASubject, static_cast<int>(group));
                    i = j + 1;
                    continue;
                }
            }
        }
        // Any other unit, including a "$" as the last unit or before a character that starts no
        // reference.
        out += c;
        ++i;
    }
    return out;
}

template <class P>
typename TCompiled<P>::TString ReplaceAll(const typename TCompiled<P>::TString& AText,
                                          const typename TCompiled<P>::TString& AExpression,
                                          const typename TCompiled<P>::TString& AReplacement, bool AUtf)
{
    using TString = typename TCompiled<P>::TString;
    // Compiled once per call and freed when regex leaves scope, also when a match throws.
    TCompiled<P> regex(AExpression, AUtf);
    TString out;
    // p marks how far the text has been copied to out; searchFrom is where the next search starts.
    PCRE2_SIZE p = 0;
    PCRE2_SIZE searchFrom = 0;
    std::uint32_t options = 0;
    // The bound includes the size, so an empty match at the very end is still found.
    while (searchFrom <= AText.size()) {
        if (!regex.Match(AText, searchFrom, options)) {
            // A failed plain search means no matches remain; only a failed retry after an empty
            // match moves on.
            if (options == 0)
                break;
            // No non-empty match right after an empty one: step one character on.
            options = 0;
            ++searchFrom;
            // In UTF mode the step covers a whole character. Tracing "x*" replaced by "-" in
            // "abc": empty matches at 0, 1, 2 and 3 give "-a-b-c-".
            while (AUtf && searchFrom < AText.size() && P::IsContinuation(AText[searchFrom]))
                ++searchFrom;
            continue;
        }
        // Copies the unmatched text between the previous match's end and this match's start.
        out.append(AText, p, regex.Start() - p);
        out += Substitute<P>(regex, AText, AReplacement);
        p = regex.End();
        searchFrom = p;
        // After an empty match, the next try at the same place must be anchored and non-empty,
        // else the same empty match would repeat forever.
        options = regex.Start() == regex.End() ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
        // An empty match at the end of the text leaves nothing more to search.
        if (options != 0 && searchFrom == AText.size())
            break;
    }
    // The rest of the text after the last match.
    out.append(AText, p, TString::npos);
    return out;
}

template <class P>
bool MatchesWhole(const typename TCompiled<P>::TString& AText, const typename TCompiled<P>::TString& AExpression,
                  bool AUtf)
{
    TCompiled<P> regex(AExpression, AUtf);
    // Only the first match is checked, and no other alternative is tried: "a|ab" on "ab" matches
    // "a" and gives false.
    return regex.Match(AText, 0, 0) && regex.Start() == 0 && regex.End() == AText.size();
}

bool EndsWithOpenBracket(std::string_view AExpression)
{
    return !AExpression.empty() && AExpression.back() == '[';
}

} // namespace

bool NeedsWideRegEx(std::string_view AText)
{
    // The last byte is never checked: the two bytes "\xC3\xA9" count as wide because of the first
    // one, while a lone "\x80" does not.
    for (std::size_t i = 0; i + 1 < AText.size(); ++i) {
        const auto b = static_cast<unsigned char>(AText[i]);
        if (b > 127 || (b < 32 && b != 9 && b != 10 && b != 13 && b != 26))
            return true;
    }
    return false;
}

std::string RegExReplaceAllA(std::string_view AText, std::string_view AExpression, std::string_view AReplacement)
{
    // Such an expression is never compiled, so it never throws here.
    if (EndsWithOpenBracket(AExpression))
        return std::string(AText);
    // Characters, not bytes, whenever the expression allows UTF mode; invalid
    // bytes of the text then simply never match.
    return ReplaceAll<TPcre8>(std::string(AText), std::string(AExpression), std::string(AReplacement),
                              IsValidUtf8(AExpression));
}

std::string RegExReplaceAllW(std::string_view AText, std::string_view AExpression, std::string_view AReplacement)
{
    if (EndsWithOpenBracket(AExpression))
        return std::string(AText);
    // Bytes that are not UTF-8 have no UTF-16 form: keep them with the 8-bit form.
    if (!IsValidUtf8(AText) || !IsValidUtf8(AExpression) || !IsValidUtf8(AReplacement))
        return RegExReplaceAllA(AText, AExpression, AReplacement);
    // All three parts are valid UTF-8 here, so the UTF-16 result converts back to UTF-8.
    return UTF16ToUTF8(
        ReplaceAll<TPcre16>(UTF8ToUTF16(AText), UTF8ToUTF16(AExpression), UTF8ToUTF16(AReplacement), true));
}

std::string RegExReplaceAll(std::string_view AText, std::string_view AExpression, std::string_view AReplacement)
{
    // Only the expression and the replacement decide the width; the text does not.
    const std::string both = std::string(AExpression) + std::string(AReplacement);
    return NeedsWideRegEx(both) ? RegExReplaceAllW(AText, AExpression, AReplacement)
                                : RegExReplaceAllA(AText, AExpression, AReplacement);
}

bool RegExMatchesWholeA(std::string_view AText, std::string_view AExpression)
{
    return MatchesWhole<TPcre8>(std::string(AText), std::string(AExpression), IsValidUtf8(AExpression));
}

bool RegExMatchesWholeW(std::string_view AText, std::string_view AExpression)
{
    // Text or an expression that is not valid UTF-8 stays on the 8-bit path.
    if (!IsValidUtf8(AText) || !IsValidUtf8(AExpression))
        return RegExMatchesWholeA(AText, AExpression);
    return MatchesWhole<TPcre16>(UTF8ToUTF16(AText), UTF8ToUTF16(AExpression), true);
}

bool RegExMatchesWhole(std::string_view AText, std::string_view AExpression)
{
    // Here only the expression decides the width.
    return NeedsWideRegEx(AExpression) ? RegExMatchesWholeW(AText, AExpression)
                                       : RegExMatchesWholeA(AText, AExpression);
}
