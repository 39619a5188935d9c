/*
 * Checks the built-in column registry against a tab-separated golden table. Each data line of
 * seven fields is compared, in order, with the registered column info of the same row and with the
 * default output format of that column's kind. Every registered column must also start with its
 * width equal to its default width, position and number 0, the default format type and no edit
 * type. The kinds seen while reading are collected in a set, so a repeated kind shows up as a
 * shortfall against the row count.
 */
#include "filelist/FileListColumns.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {
// Maps an alignment to the word the golden table uses. A value outside the three cases gives "?",
// which matches no table cell, so the row fails instead of passing by accident.
std::string AlignmentName(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taLeftJustify: return "left";
    case taRightJustify: return "right";
    case taCenter: return "center";
    }
    return "?";
}
} // namespace

// data/column_infos.tsv is the reviewed golden table of the built-in columns.
TEST(FileListColumns, RegisteredColumnsMatchTheGoldenTable)
{
    std::ifstream in(std::string(DORVANE_TEST_DATA_DIR) + "/column_infos.tsv");
    ASSERT_TRUE(in) << "golden table missing";
    const TFileListViewColumnInfos infos = MakeRegisteredColumnInfos();
    ASSERT_EQ(infos.size(), 69u);
    std::string line;
    std::size_t row = 0;
    std::set<int> kinds;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # are skipped without advancing row, so the golden
        // table can carry a header and notes between its rows.
        if (line.empty() || line[0] == '#')
            continue;
        TStrArray f;
        SplitText(f, "\t", line);
        ASSERT_EQ(f.size(), 7u) << line;
        ASSERT_LT(row, infos.size());
        const auto& info = infos[row];
        EXPECT_EQ(std::to_string(row), f[0]);
        EXPECT_EQ(std::to_string(info.ColumnType), f[1]) << line;
        EXPECT_EQ(info.Caption, f[2]) << line;
        EXPECT_EQ(std::to_string(info.DefaultWidth), f[3]) << line;
        EXPECT_EQ(info.Width, info.DefaultWidth);
        EXPECT_EQ(AlignmentName(info.Alignment), f[4]) << line;
        const auto out = GetDefaultExportColumn(info.ColumnType);
        EXPECT_EQ(out.Caption, f[5]) << line;
        EXPECT_EQ(AlignmentName(out.Alignment), f[6]) << line;
        // Every registered column starts hidden, unformatted and not selectable.
        EXPECT_FALSE(info.Visible || info.DefaultVisible || info.Selectable);
        EXPECT_EQ(info.Position, 0);
        EXPECT_EQ(info.Number, 0);
        EXPECT_EQ(info.FormatType, flvFormatDefault);
        EXPECT_EQ(info.EditType, flvEditNone);
        kinds.insert(info.ColumnType);
        ++row;
    }
    EXPECT_EQ(row, 69u);
    // Kinds 1..69 each once; the custom kinds and the sentinels are not registered.
    EXPECT_EQ(kinds.size(), 69u);
    EXPECT_EQ(*kinds.begin(), flvColName);
    EXPECT_EQ(*kinds.rbegin(), flvColStatus);
    EXPECT_EQ(GetDefaultExportColumn(flvColCustomStr).Caption, "");
}
