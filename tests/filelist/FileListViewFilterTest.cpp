/*
 * Checks the file list's view filter on four fixed entries. Each filter row names a column, a
 * text, a match mode, a case flag and a kind, and ApplyFilter writes the indexes of passing
 * entries to FilteredIndexes. A subclass records every row-count report, so tests can see when the
 * visible count is reported. The tests cover how rows combine, how SetFilterOn switches between
 * filtered and all rows, and how a bad or runaway regular expression raises ERegExError.
 */
#include "filelist/FileListViewCore.h"

#include "foundation/KelErrors.h"

#include <gtest/gtest.h>

namespace {

// Records the row-count hook so tests can check both how often a count was reported and which
// count came last.
class TFilterList : public TFileListViewCore {
public:
    int RowCountChanges = 0;
    // Stays -1 until the first report, so a test can tell that no report happened.
    std::int32_t LastRowCount = -1;

protected:
    void DoRowCountChanged(std::int32_t ARowCount) override
    {
        ++RowCountChanges;
        LastRowCount = ARowCount;
    }
};

// Entries: 0 "/music/Abba.mp3" with artist "ABBA", 1 "/music/zz" with
// artist "Zappa", 2 "/docs/readme" without an audio record, 3 "/docs/ab".
void Fill(TFileListViewCore& AList)
{
    const char* paths[] = {"/music/Abba.mp3", "/music/zz", "/docs/readme", "/docs/ab"};
    const char* artists[] = {"ABBA", "Zappa"};
    // Only entries 0 and 1 get an audio record, and AudioInfoIndex i matches the push order into
    // AudioInfos. Entries 2 and 3 keep their default index, which the artist rows treat as having
    // no record.
    for (std::int32_t i = 0; i < 4; ++i) {
        TFileListViewItem item;
        item.FilePath = paths[i];
        if (i < 2) {
            TFileListViewAudioInfo audio;
            audio.Artist = artists[i];
            AList.AudioInfos.push_back(audio);
            item.AudioInfoIndex = i;
        }
        AList.Items().push_back(item);
    }
}

// Builds a fresh list for each call so that no case sees another case's rows or result. It calls
// ApplyFilter directly, without SetFilterOn, and returns only the passing indexes.
TIntArray Evaluate(const TFileListViewFilterArray& ARows)
{
    TFilterList list;
    Fill(list);
    list.ViewFilters = ARows;
    list.ApplyFilter();
    return list.FilteredIndexes;
}

// The arguments follow the brace order of TFileListViewFilterRec. The defaults give a row that
// keeps case and has kind 0.
TFileListViewFilterRec Row(TFileListViewColumnType AColumn, std::string AText, std::int32_t AMode,
                           bool AIgnoreCase = false, std::int32_t AKind = 0)
{
    return {AColumn, std::move(AText), AMode, AIgnoreCase, AKind};
}

} // namespace

TEST(FileListViewFilter, RowTable)
{
    struct TCase {
        const char* Name;
        TFileListViewFilterArray Rows;
        TIntArray Expected;
    };
    // Rows combine by OR, and each entry is listed once in ascending order. In the three-row case,
    // "/docs/ab" equal passes 3 and caseless "ab" in the artist passes 0 ("Zappa" has no "ab").
    // "/" as a prefix then passes all four. Regular expressions must cover the whole subject:
    // "/docs/[a-z]{2}" fits "/docs/ab" but not "/docs/readme".
    const TCase cases[] = {
        {"no rows: nothing passes", {}, {}},
        {"equal path", {Row(flvColPath, "/music/zz", flvFilterMatchEqual)}, {1}},
        {"equal, empty text matches only an empty subject", {Row(flvColPath, "", flvFilterMatchEqual)}, {}},
        {"contains, case kept", {Row(flvColPath, "abba", flvFilterMatchContains)}, {}},
        {"contains, case ignored", {Row(flvColPath, "abba", flvFilterMatchContains, true)}, {0}},
        {"contains, empty text never matches", {Row(flvColPath, "", flvFilterMatchContains)}, {}},
        {"starts with", {Row(flvColPath, "/docs/", flvFilterMatchStartsWith)}, {2, 3}},
        {"starts with, empty text never matches", {Row(flvColPath, "", flvFilterMatchStartsWith)}, {}},
        {"name column never matches", {Row(flvColName, "zz", flvFilterMatchContains)}, {}},
        {"artist, case kept", {Row(flvColAudioArtist, "Zappa", flvFilterMatchEqual)}, {1}},
        {"artist missing: no match even for .*", {Row(flvColAudioArtist, ".*", flvFilterMatchRegEx)}, {0, 1}},
        {"or of two rows, each entry once",
         {Row(flvColPath, "/docs/ab", flvFilterMatchEqual), Row(flvColAudioArtist, "ab", flvFilterMatchContains, true),
          Row(flvColPath, "/", flvFilterMatchStartsWith)},
         {0, 1, 2, 3}},
        {"regular expression covers the whole subject", {Row(flvColPath, "/docs/[a-z]{2}", flvFilterMatchRegEx)}, {3}},
        {"regular expression: a partial match is not enough", {Row(flvColPath, "[a-z]{2}", flvFilterMatchRegEx)}, {}},
        {"regular expression, case kept", {Row(flvColAudioArtist, "abba", flvFilterMatchRegEx)}, {}},
        {"regular expression, case ignored", {Row(flvColAudioArtist, "abba", flvFilterMatchRegEx, true)}, {0}},
        // Compiled caseless as written: \w stays a word class instead of turning into \W.
        {"lower-case escapes keep their meaning", {Row(flvColPath, "/docs/\\w+", flvFilterMatchRegEx, true)}, {2, 3}},
        {"row of another kind is skipped, the next one tested",
         {Row(flvColPath, "/music/zz", flvFilterMatchEqual, false, 1), Row(flvColPath, "/docs/ab", flvFilterMatchEqual)},
         {3}},
        {"unknown match mode never matches", {Row(flvColPath, "/docs/ab", 4)}, {}},
    };
    // Streams the case name so a failure shows which row set broke.
    for (const auto& c : cases)
        EXPECT_EQ(Evaluate(c.Rows), c.Expected) << c.Name;
}

// Case is ignored by the Unicode mapping, beyond ASCII too.
TEST(FileListViewFilter, IgnoreCaseBeyondAscii)
{
    TFilterList list;
    TFileListViewItem item;
    // The literal is split because \x would also take the hex digit e into the escape.
    item.FilePath = "/m\xC3\xBCller/stra\xC3\x9F" "e";
    list.Items().push_back(item);
    // The needle is upper-case and the subject lower-case outside ASCII, so a contains row only
    // passes when the caseless comparison goes beyond ASCII letters.
    list.ViewFilters = {Row(flvColPath, "M\xC3\x9CLLER/STRASSE", flvFilterMatchContains, true)};
    list.ApplyFilter();
    EXPECT_EQ(list.FilteredIndexes, (TIntArray{0}));
    // The regular-expression mode has to fold case the same way as the contains mode.
    list.ViewFilters = {Row(flvColPath, "/M\xC3\x9CLLER/.*", flvFilterMatchRegEx, true)};
    list.ApplyFilter();
    EXPECT_EQ(list.FilteredIndexes, (TIntArray{0}));
}

TEST(FileListViewFilter, SwitchingShowsFilteredOrAllRows)
{
    TFilterList list;
    Fill(list);
    list.ViewFilters = {Row(flvColPath, "/docs/", flvFilterMatchStartsWith)};
    // Switching on evaluates the rows at once and reports the new count of 2 through the hook.
    list.SetFilterOn(true);
    EXPECT_EQ(list.FilteredIndexes, (TIntArray{2, 3}));
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.LastRowCount, 2);

    // A second call with the same value neither evaluates again nor reports, so the report count
    // stays at 1.
    list.SetFilterOn(true);
    EXPECT_EQ(list.RowCountChanges, 1) << "setting the same value does nothing";

    // Switching off shows all four entries but keeps the last filtered indexes unchanged.
    list.SetFilterOn(false);
    EXPECT_EQ(list.RowCount(), 4);
    EXPECT_EQ(list.LastRowCount, 4);
    EXPECT_EQ(list.FilteredIndexes, (TIntArray{2, 3})) << "kept while off";

    list.ViewFilters = {Row(flvColPath, "/music/", flvFilterMatchStartsWith)};
    // Switching back on evaluates the new rows again instead of reusing the result that was kept.
    list.SetFilterOn(true);
    EXPECT_EQ(list.FilteredIndexes, (TIntArray{0, 1})) << "switching on evaluates again";
}

// A bad expression is reported as ERegExError and changes nothing: the
// earlier result stays and the rows are not touched.
TEST(FileListViewFilter, BadExpressionLeavesTheStateAsItWas)
{
    TFilterList list;
    Fill(list);
    list.ViewFilters = {Row(flvColPath, "/docs/", flvFilterMatchStartsWith)};
    list.SetFilterOn(true);
    const int changes = list.RowCountChanges;

    // The first row is valid and would pass entry 1, yet the bad second row still makes the whole
    // call fail. No partial result replaces the earlier {2, 3}.
    list.ViewFilters = {Row(flvColPath, "/music/zz", flvFilterMatchEqual), Row(flvColPath, "([a-", flvFilterMatchRegEx)};
    EXPECT_THROW(list.ApplyFilter(), ERegExError);
    EXPECT_EQ(list.FilteredIndexes, (TIntArray{2, 3}));
    EXPECT_EQ(list.RowCountChanges, changes);
    EXPECT_TRUE(list.FilterOn);

    // Switching on with a bad expression leaves the filter off.
    list.SetFilterOn(false);
    // A failed switch-on leaves FilterOn false and the row count at all four entries.
    EXPECT_THROW(list.SetFilterOn(true), ERegExError);
    EXPECT_FALSE(list.FilterOn);
    EXPECT_EQ(list.RowCount(), 4);

    // A sort that cannot evaluate the filter shows every entry instead of stale rows.
    list.ViewFilters = {Row(flvColPath, "/docs/", flvFilterMatchStartsWith)};
    // The filter is switched on with a valid row first, so the sort below starts from a filtered
    // view.
    list.SetFilterOn(true);
    list.ViewFilters = {Row(flvColPath, "(", flvFilterMatchRegEx)};
    // A sort while filtering evaluates the rows again. When that fails, the filter is turned off
    // and the count of all four entries is reported.
    EXPECT_THROW(list.SortAscending(flvColPath, 0), ERegExError);
    EXPECT_FALSE(list.FilterOn);
    EXPECT_EQ(list.LastRowCount, 4);
}

// An expression that runs into the match limit ends with an error, not a hang.
TEST(FileListViewFilter, CatastrophicExpressionIsStopped)
{
    TFilterList list;
    TFileListViewItem item;
    // Forty a's followed by "!" make "(a+)+$" backtrack through a huge number of splits before it
    // fails. The match limit turns that into ERegExError.
    item.FilePath = std::string(40, 'a') + "!";
    list.Items().push_back(item);
    list.ViewFilters = {Row(flvColPath, "(a+)+$", flvFilterMatchRegEx)};
    EXPECT_THROW(list.ApplyFilter(), ERegExError);
    // No earlier result existed, so the list stays empty after the failure.
    EXPECT_TRUE(list.FilteredIndexes.empty());
}

TEST(FileListViewFilter, SingleRowAgainstOneEntry)
{
    TFilterList list;
    Fill(list);
    // ViewFilterMatches tests one row against one entry index. Entry 1 has the artist "Zappa" and
    // entry 2 has no audio record.
    EXPECT_TRUE(list.ViewFilterMatches(Row(flvColAudioArtist, "ZAPPA", flvFilterMatchEqual, true), 1));
    EXPECT_FALSE(list.ViewFilterMatches(Row(flvColAudioArtist, "ZAPPA", flvFilterMatchEqual, true), 2));
    // Index 4 is past the four entries and gives false rather than a match.
    EXPECT_FALSE(list.ViewFilterMatches(Row(flvColPath, "/docs/ab", flvFilterMatchEqual), 4));
}
