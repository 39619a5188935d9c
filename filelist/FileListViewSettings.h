// Helpers of the file list's view settings that need no list.
#pragma once

#include <cstdint>

// The stored group order: 1 descending, 2 order of first appearance,
// everything else 0 (ascending).
std::int32_t IntToGroupSortOrder(std::int32_t AValue);
