/*
 * Tests the shared parts of the minimal spreadsheet writers: column specification records and the
 * queries on them, how SetData evens out ragged rows, how per-column data types and alignments
 * come from the records and DynamicCellFormat, which texts count as integers or numbers and how
 * numbers are normalised whatever the user's separators, and the XML escaping of cell values.
 * TTestSheet adds nothing, so the base class can be used directly, and Escaped returns
 * AppendXMLValue's output as a string.
 */
#include <gtest/gtest.h>

#include "foundation/KelFormatSettings.h"
#include "output/KelColumnSpecificationObj.h"
#include "output/KelDocBaseSpreadsheetMinimal.h"

namespace {

class TTestSheet : public TDocBaseSpreadsheetMinimal {};

// Appends to an empty string, so each case compares only the escaped text.
std::string Escaped(std::string_view AText)
{
    std::string out;
    AppendXMLValue(out, AText);
    return out;
}

} // namespace

TEST(ColumnSpecification, RecordsAndQuestions)
{
    TColumnSpecificationObj columns;
    EXPECT_FALSE(columns.HasWidthSpecifications());
    EXPECT_FALSE(columns.HasAlignmentSpecifications());
    EXPECT_FALSE(columns.NeedsStyles());
    // AddColumn returns the new record's index, here 0, then 1 and 2.
    EXPECT_EQ(columns.AddColumn(csDataStr, csWidthDefault, 0, csAlignDefault), 0);
    EXPECT_FALSE(columns.NeedsStyles());
    // A date alone needs styles, without any alignment.
    EXPECT_EQ(columns.AddColumn(csDataDate, csWidthDefault, 0, csAlignDefault), 1);
    EXPECT_TRUE(columns.NeedsStyles());
    EXPECT_FALSE(columns.HasAlignmentSpecifications());
    EXPECT_EQ(columns.AddColumn(csDataNumber, csWidthFixed, 4.5, csAlignRight), 2);
    EXPECT_TRUE(columns.HasWidthSpecifications());
    EXPECT_TRUE(columns.HasAlignmentSpecifications());
    EXPECT_EQ(columns.Count(), 3);

    // Both outputs are preset to other values to show that GetColumnWidth writes them; for index
    // 3, past the three records, it returns false and resets them to csWidthDefault and 0.
    TCSWidthType type = csWidthDynamic;
    double width = -1;
    EXPECT_TRUE(columns.GetColumnWidth(2, type, width));
    EXPECT_EQ(type, csWidthFixed);
    EXPECT_DOUBLE_EQ(width, 4.5);
    EXPECT_FALSE(columns.GetColumnWidth(3, type, width));
    EXPECT_EQ(type, csWidthDefault);
    EXPECT_DOUBLE_EQ(width, 0.0);
    // The second argument is the fallback, returned for an index without a record.
    EXPECT_EQ(columns.GetColumnAlignment(2, csAlignJustify), csAlignRight);
    EXPECT_EQ(columns.GetColumnAlignment(3, csAlignJustify), csAlignJustify);

    TColumnSpecificationObj copy;
    // Starting the copy with a record of its own shows that Assign replaces: the count is 3, not
    // 4.
    copy.AddColumn(csDataBoolean, csWidthDynamic, 1, csAlignLeft);
    copy.Assign(columns);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Columns()[2].DataType, csDataNumber);
    EXPECT_EQ(copy.Columns()[2].WidthType, csWidthFixed);
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);

    EXPECT_EQ(AlignmentToCSAlignment(taLeftJustify), csAlignLeft);
    EXPECT_EQ(AlignmentToCSAlignment(taRightJustify), csAlignRight);
    EXPECT_EQ(AlignmentToCSAlignment(taCenter), csAlignCenter);
    EXPECT_EQ(AlignmentToCSAlignment(static_cast<TAlignment>(7)), csAlignDefault);
}

TEST(SpreadsheetBase, SetDataPadsRowsToTheLongest)
{
    TTestSheet sheet;
    // Rows are padded with empty strings to the longest row's length, here 3, so {"d"} becomes
    // {"d", "", ""}; existing cells keep their places.
    sheet.SetData(TStrArray2D{{"a", "b", "c"}, {"d"}, {"e", "f"}});
    ASSERT_EQ(sheet.Data().size(), 3u);
    for (const TStrArray& row : sheet.Data())
        EXPECT_EQ(row.size(), 3u);
    EXPECT_EQ(sheet.Data()[1][2], "");
    EXPECT_EQ(sheet.Data()[2][1], "f");
    sheet.SetData(TStrArray2D{});
    EXPECT_TRUE(sheet.Data().empty());

    TStrArray2D moved{{"x"}, {"y", "z"}};
    // The moving overload pads the same way: {"x"} becomes {"x", ""}.
    sheet.SetData(std::move(moved));
    EXPECT_EQ(sheet.Data(), (TStrArray2D{{"x", ""}, {"y", "z"}}));
}

TEST(SpreadsheetBase, DataTypesAndAlignmentsPerColumn)
{
    struct TCase {
        bool Dynamic;
        std::vector<std::pair<TCSDataType, TCSAlignment>> Records;
        TCSDataTypeArr Types;
        TCSAlignmentArr Aligns;
    };
    // DynamicCellFormat picks the start value: csDataDynamic when true, csDataDefault when false;
    // a record's csDataDefault type or csAlignDefault alignment leaves the start value in place.
    const std::vector<TCase> cases = {
        // No records: the start value everywhere.
        {false, {}, {csDataDefault, csDataDefault, csDataDefault}, {csAlignDefault, csAlignDefault, csAlignDefault}},
        {true, {}, {csDataDynamic, csDataDynamic, csDataDynamic}, {csAlignDefault, csAlignDefault, csAlignDefault}},
        // Fewer records than columns; a default record keeps the start value.
        {true,
         {{csDataDefault, csAlignRight}, {csDataNumber, csAlignDefault}},
         {csDataDynamic, csDataNumber, csDataDynamic},
         {csAlignRight, csAlignDefault, csAlignDefault}},
        // Extra records are ignored.
        {false,
         {{csDataStr, csAlignLeft}, {csDataDate, csAlignCenter}, {csDataBoolean, csAlignJustify}, {csDataNumber, csAlignRight}},
         {csDataStr, csDataDate, csDataBoolean},
         {csAlignLeft, csAlignCenter, csAlignJustify}},
    };
    for (const TCase& c : cases) {
        TTestSheet sheet;
        sheet.DynamicCellFormat = c.Dynamic;
        for (const auto& [type, align] : c.Records)
            sheet.ColumnSpecifications().AddColumn(type, csWidthDefault, 0, align);
        // One row of three cells: the number of entries comes from the data, so four records still
        // give three.
        sheet.SetData(TStrArray2D{{"1", "2", "3"}});
        TCSDataTypeArr types;
        TCSAlignmentArr aligns;
        sheet.GetColumnDataTypes(types);
        sheet.GetColumnAlignments(aligns);
        EXPECT_EQ(types, c.Types);
        EXPECT_EQ(aligns, c.Aligns);
    }
    // With no data the result is empty, even with a record present, and the array's old entry is
    // discarded.
    TTestSheet empty;
    empty.ColumnSpecifications().AddColumn(csDataNumber, csWidthDefault, 0, csAlignLeft);
    TCSDataTypeArr types{csDataStr};
    empty.GetColumnDataTypes(types);
    EXPECT_TRUE(types.empty());
}

TEST(SpreadsheetBase, NumberTexts)
{
    // The user's separators never apply.
    FormatSettings.DecimalSeparator = ",";
    FormatSettings.ThousandSeparator = ".";
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"12.5 %", true, "0.125"},  {"1,5", true, "1.5"},   {"%", false, ""},      {"abc", false, ""},
        {" 42 ", true, "42"},       {"50%", true, "0.5"},   {"%7%", true, "0.07"}, {"-3.25", true, "-3.25"},
        {"0.1", true, "0.1"},       {"1e20", true, "1e+20"}, {"", false, ""},      {"12 apples", false, ""},
        {"123456789012345678", true, "1.23456789012346e+17"},
    };
    for (const auto& [text, ok, number] : cases) {
        // Presetting "stale" shows that a failing call leaves an empty result.
        std::string result = "stale";
        EXPECT_EQ(TDocBaseSpreadsheetMinimal::TryGetNumberText(text, result), ok) << text;
        EXPECT_EQ(result, number) << text;
    }
    // With a comma as the thousand separator, "1,5" is still read as 1.5.
    FormatSettings.DecimalSeparator = ".";
    FormatSettings.ThousandSeparator = ",";
    std::string result;
    EXPECT_TRUE(TDocBaseSpreadsheetMinimal::TryGetNumberText("1,5", result));
    EXPECT_EQ(result, "1.5");
}

TEST(SpreadsheetBase, IntegerAndNumberTests)
{
    // An integer is an optional sign and digits within the 32-bit range: 2147483647 passes,
    // 2147483648 is only a number. Neither test accepts blanks, "$FF", "inf", "nan" or a decimal
    // comma.
    const std::vector<std::tuple<std::string, bool, bool>> cases = {
        // text, integer, number
        {"42", true, true},           {"-7", true, true},          {"+7", true, true},
        {"2147483647", true, true},   {"2147483648", false, true}, {"-2147483648", true, true},
        {"", false, false},           {"-", false, false},         {" 1", false, false},
        {"1.5", false, true},         {"1,5", false, false},       {"$FF", false, false},
        {"1e3", false, true},         {"inf", false, false},       {"nan", false, false},
        {"+-1", false, false},        {".5", false, true},         {"12 ", false, false},
    };
    for (const auto& [text, integer, number] : cases) {
        EXPECT_EQ(IsIntegerText(text), integer) << text;
        EXPECT_EQ(IsNumberText(text), number) << text;
    }
}

TEST(SpreadsheetBase, XMLValues)
{
    // Quotes and apostrophes become entities, CR, LF and TAB become character references. Each
    // byte outside a valid UTF-8 sequence becomes one blank: "\xFF" and the cut "\xC3" give two,
    // the encoded surrogate three.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a<b&c''", "a&lt;b&amp;c&apos;&apos;"},
        {"\"x\" > y", "&quot;x&quot; &gt; y"},
        {"&amp;", "&amp;amp;"},
        {"line\r\nnext\ttab", "line&#13;&#10;next&#9;tab"},
        // Characters XML 1.0 forbids are dropped.
        {std::string("a\x01" "b\x1f" "c\x00" "d", 7), "abcd"},
        {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},
        // Bytes outside a valid sequence become blanks; valid ones stay.
        {"\xC3\xA4\xFF\xC3", "\xC3\xA4  "},
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xED\xA0\x80", "   "},
        // DEL and the C1 controls U+0080-U+009F are dropped too; U+00A0 stays.
        {"a\x7F" "b\xC2\x80" "c\xC2\x9F" "d\xC2\xA0", "abcd\xC2\xA0"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(Escaped(text), escaped) << text;
    // A product carrying binary rounding error still prints as "3.4", and a whole number prints
    // without a decimal point.
    EXPECT_EQ(FloatToGeneralText(0.2 * 17), "3.4");
    EXPECT_EQ(FloatToGeneralText(2.5), "2.5");
    EXPECT_EQ(FloatToGeneralText(4), "4");
}
