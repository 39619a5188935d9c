// The built-in columns of the file list: one table that the header, the
// column chooser and the output all read. Plain data.
#pragma once

#include "filelist/FileListExportTypes.h"
#include "filelist/FileListTypes.h"

#include <string>

struct TFileListViewColumnDef {
    TFileListViewColumnType Kind;
    const char* Caption;
    std::int32_t Width;
    TAlignment Alignment;
    const char* OutputCaption;
    TAlignment OutputAlignment;
};

// The 69 built-in columns in registration order (the index into ColumnInfos).
inline constexpr std::int32_t flvRegisteredColumnCount = 69;
const TFileListViewColumnDef& GetRegisteredColumnDef(std::int32_t AIndex);

// The column infos of a new list: every built-in column, hidden, at position 0.
TFileListViewColumnInfos MakeRegisteredColumnInfos();

// Output caption and alignment per column kind, as a new list sets them.
TFileListViewExportColumnFormatInfo GetDefaultExportColumn(TFileListViewColumnType AKind);
