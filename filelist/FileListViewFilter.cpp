// The view filter: which entries the rows show while FilterOn is set.
#include "filelist/FileListViewCore.h"

#include "foundation/KelErrors.h"
#include "foundation/KelRegEx.h"
#include "foundation/KelUnicode.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <optional>

namespace {

// One compiled expression of a filter row, built once per evaluation.
// Without match case it is compiled caseless as written: upper-casing the
// expression would turn \d into \D and \w into \W.
class TFilterExpression {
public:
    // Compiles the expression once; a syntax error throws ERegExError carrying the offset reported
    // by PCRE2, and a failed allocation frees whatever was already created before throwing,
    // because a throwing constructor never runs the destructor.
    TFilterExpression(const std::string& AExpression, bool AIgnoreCase)
    {
        // DOTALL lets '.' match line breaks and DOLLAR_ENDONLY keeps '$' from matching before a
        // trailing newline, so whole-subject matching sees multi-line text as one string;
        // MATCH_INVALID_UTF lets malformed UTF-8 subjects be matched instead of failing with an
        // error.
        std::uint32_t options = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
        if (AIgnoreCase)
            options |= PCRE2_CASELESS;
        int error = 0;
        PCRE2_SIZE offset = 0;
        // The length is passed explicitly, so the pattern needs no terminating zero.
        FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(AExpression.data()), AExpression.size(), options, &error,
                              &offset, nullptr);
        if (!FCode)
            throw ERegExError("REGULAR EXPRESSION ERROR AT " + std::to_string(offset) + ": " + ErrorText(error),
                              ErrorText(error));
        FContext = pcre2_match_context_create(nullptr);
        FData = pcre2_match_data_create_from_pattern(FCode, nullptr);
        if (!FContext || !FData) {
            Free();
            throw ERegExError("REGULAR EXPRESSION: OUT OF MEMORY");
        }
        // The match and depth limits bound the backtracking work per subject, so a runaway pattern
        // ends in an error code that MatchesWhole throws instead of running without bound.
        pcre2_set_match_limit(FContext, kRegExMatchLimit);
        pcre2_set_depth_limit(FContext, kRegExDepthLimit);
    }
    ~TFilterExpression() { Free(); }
    // Copying is deleted because the object owns three PCRE2 handles, and a copy would free them
    // twice.
    TFilterExpression(const TFilterExpression&) = delete;
    TFilterExpression& operator=(const TFilterExpression&) = delete;

    // The first match covers the whole subject.
    bool MatchesWhole(std::string_view ASubject) const
    {
        // The match is unanchored and only the first match found is checked, so alternation order
        // matters: "a|ab" against "ab" first matches 0..1 and gives false, although "ab" alone
        // would cover the subject.
        const int rc = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(ASubject.data()), ASubject.size(), 0, 0,
                                   FData, FContext);
        if (rc == PCRE2_ERROR_NOMATCH)
            return false;
        // Any negative code other than no-match, such as an exceeded match or depth limit, aborts
        // the whole evaluation.
        if (rc < 0)
            throw ERegExError("REGULAR EXPRESSION MATCH ERROR: " + ErrorText(rc), ErrorText(rc));
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(FData);
        // ov[0] and ov[1] are the start and end of the first match; for example "ab" against "abc"
        // ends at 2, not 3, so it fails.
        return ov[0] == 0 && ov[1] == ASubject.size();
    }

private:
    static std::string ErrorText(int ACode)
    {
        PCRE2_UCHAR buffer[256];
        // A negative result means the code is unknown or the text did not fit the 256 units, so
        // the bare number is shown instead.
        if (pcre2_get_error_message(ACode, buffer, sizeof buffer) < 0)
            return std::to_string(ACode);
        return reinterpret_cast<const char*>(buffer);
    }
    // The pointers are set to null after freeing so that a second call does no harm.
    void Free()
    {
        pcre2_match_data_free(FData);
        pcre2_match_context_free(FContext);
        pcre2_code_free(FCode);
        FData = nullptr;
        FContext = nullptr;
        FCode = nullptr;
    }

    pcre2_code* FCode = nullptr;
    pcre2_match_context* FContext = nullptr;
    pcre2_match_data* FData = nullptr;
};

// The text a row tests, or none when the row cannot match this entry.
std::optional<std::string_view> FilterSubject(const TFileListViewItem& AItem,
                                              const TFileListViewAudioInfoArray& AAudioInfos,
                                              TFileListViewColumnType AColumnType)
{
    // The path is always available, even when the entry has no audio information.
    if (AColumnType == flvColPath)
        return AItem.FilePath.View();
    const auto index = AItem.AudioInfoIndex;
    // A negative or out-of-range AudioInfoIndex means the entry has no audio data; audio columns
    // then give no subject, so the row fails rather than comparing against an empty string.
    const bool hasAudio = index >= 0 && static_cast<std::size_t>(index) < AAudioInfos.size();
    const TFileListViewAudioInfo* audio = hasAudio ? &AAudioInfos[static_cast<std::size_t>(index)] : nullptr;
    switch (AColumnType) {
    case flvColAudioArtist: return audio ? std::optional<std::string_view>(audio->Artist) : std::nullopt;
    case flvColAudioTitle: return audio ? std::optional<std::string_view>(audio->Title) : std::nullopt;
    case flvColAudioAlbum: return audio ? std::optional<std::string_view>(audio->Album) : std::nullopt;
    case flvColAudioYear: return audio ? std::optional<std::string_view>(audio->Year) : std::nullopt;
    case flvColAudioGenre: return audio ? std::optional<std::string_view>(audio->Genre) : std::nullopt;
    case flvColAudioComment: return audio ? std::optional<std::string_view>(audio->Comment) : std::nullopt;
    default: return std::nullopt;
    }
}

// A row prepared for one evaluation: its text in the case it compares in,
// and its expression.
struct TPreparedFilter {
    // Points into the row array handed to PrepareFilter, which must outlive this object:
    // ViewFilters in ApplyFilter, or the caller's row in ViewFilterMatches.
    const TFileListViewFilterRec* Row = nullptr;
    std::string Text;
    std::unique_ptr<TFilterExpression> Expression;
};

// Rows of another kind stay unprepared, with no text and no expression; a regex row can throw here
// while compiling.
TPreparedFilter PrepareFilter(const TFileListViewFilterRec& ARow)
{
    TPreparedFilter prepared;
    prepared.Row = &ARow;
    if (ARow.FilterKind != 0)
        return prepared;
    if (ARow.MatchMode == flvFilterMatchRegEx)
        prepared.Expression = std::make_unique<TFilterExpression>(ARow.FilterText, ARow.IgnoreCase);
    else
        prepared.Text = ARow.IgnoreCase ? Utf8UpperCase(ARow.FilterText) : ARow.FilterText;
    return prepared;
}

bool PreparedFilterMatches(const TPreparedFilter& AFilter, const TFileListViewItem& AItem,
                           const TFileListViewAudioInfoArray& AAudioInfos)
{
    const TFileListViewFilterRec& row = *AFilter.Row;
    // This kind check has to come before the regex branch, because rows of another kind carry no
    // Expression.
    if (row.FilterKind != 0)
        return false;
    const std::optional<std::string_view> subject = FilterSubject(AItem, AAudioInfos, row.ColumnType);
    if (!subject)
        return false;
    if (row.MatchMode == flvFilterMatchRegEx)
        return AFilter.Expression->MatchesWhole(*subject);
    // Both sides go through Utf8UpperCase: "Abc" with IgnoreCase and Contains "bC" becomes
    // "ABC".find("BC"), which matches.
    const std::string upper = row.IgnoreCase ? Utf8UpperCase(*subject) : std::string();
    const std::string_view s = row.IgnoreCase ? std::string_view(upper) : *subject;
    const std::string& t = AFilter.Text;
    switch (row.MatchMode) {
    case flvFilterMatchEqual: return s == t;
    // An empty filter text never matches Contains or StartsWith, but Equal with empty text matches
    // an empty subject.
    case flvFilterMatchContains: return !t.empty() && s.find(t) != std::string_view::npos;
    case flvFilterMatchStartsWith: return !t.empty() && s.compare(0, t.size(), t) == 0;
    default: return false; // unknown modes never match
    }
}

} // namespace

void TFileListViewCore::SetFilterOn(bool AValue)
{
    // Setting the same value again does nothing, so no refresh happens.
    if (FilterOn == AValue)
        return;
    // FilterOn is set before ApplyFilter runs, because ApplyFilter reports a new row count only
    // while FilterOn is true.
    FilterOn = AValue;
    if (!AValue) {
        RefreshItems();
        return;
    }
    // If compiling or matching throws, the flag is reset so the list stays unfiltered, and the
    // exception is passed on.
    try {
        ApplyFilter();
    } catch (...) {
        FilterOn = false;
        throw;
    }
}

void TFileListViewCore::ApplyFilter()
{
    // Every expression compiles before anything changes, and the result is
    // only taken over when the whole evaluation succeeded.
    std::vector<TPreparedFilter> filters;
    filters.reserve(ViewFilters.size());
    for (const auto& row : ViewFilters)
        filters.push_back(PrepareFilter(row));
    TIntArray passed;
    // An item passes when any row matches; the break keeps each index from being added twice, so
    // the indexes end up ascending and unique.
    for (std::size_t n = 0; n < FItems.size(); ++n)
        for (const auto& filter : filters)
            if (PreparedFilterMatches(filter, FItems[n], AudioInfos)) {
                passed.push_back(static_cast<std::int32_t>(n));
                break;
            }
    // Because the swap comes last, an exception thrown earlier leaves the previous FilteredIndexes
    // untouched.
    FilteredIndexes.swap(passed);
    // While the filter is off, the indexes are updated without notification.
    if (FilterOn)
        DoRowCountChanged(RowCount());
}

bool TFileListViewCore::ViewFilterMatches(const TFileListViewFilterRec& AFilter, std::int32_t AIndex) const
{
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FItems.size())
        return false;
    // The row is prepared on every call, so a regex row is compiled each time and can throw.
    return PreparedFilterMatches(PrepareFilter(AFilter), FItems[static_cast<std::size_t>(AIndex)], AudioInfos);
}
