// What an option panel keeps for a list of rows with several columns (a
// list-view record with a button row), and the rows of its "Add" dialog.
// Plain data; GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One column of a panel's list views: 0 single-line text, 1 multi-line text,
// 2 yes/no; and the text ID of its caption.
struct TSettingsContainerVirtualListViewColumnDefinition {
    std::int32_t ColumnType = 0;
    std::int32_t CaptionSprId = -1;
};
using TSettingsContainerVirtualListViewColumnDefinitions =
    std::vector<TSettingsContainerVirtualListViewColumnDefinition>;

// One input of the dialog: 0 multi-line text, 1 single-line text, 2 check box.
struct TSettingsContainerVirtualListViewDialogControl {
    std::int32_t Kind = 1;
    std::string Caption;
    std::string Value;
};
using TSettingsContainerVirtualListViewDialogControls = std::vector<TSettingsContainerVirtualListViewDialogControl>;

// The dialog input of a column type; -1 for a type without one.
std::int32_t ListViewDialogKind(std::int32_t AColumnType);
