// Rows of the file list's view filter: which entries stay visible while the
// view filter is on. Plain data; the list evaluates the rows on the GUI thread.
#pragma once

#include "filelist/FileListTypes.h"

#include <cstdint>
#include <string>
#include <vector>

enum : std::int32_t {
    flvFilterMatchEqual = 0,
    flvFilterMatchContains = 1,
    flvFilterMatchStartsWith = 2,
    flvFilterMatchRegEx = 3, // the expression must cover the whole subject
};

// One row: tests the path or an audio text of an entry against FilterText.
// Rows of another FilterKind than 0, other columns and other match modes
// never match.
struct TFileListViewFilterRec {
    TFileListViewColumnType ColumnType = flvColNone;
    std::string FilterText;
    std::int32_t MatchMode = flvFilterMatchEqual;
    bool IgnoreCase = false;
    std::int32_t FilterKind = 0;
};
using TFileListViewFilterArray = std::vector<TFileListViewFilterRec>;
