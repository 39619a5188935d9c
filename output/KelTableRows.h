// A table handed to a writer row by row instead of as a whole: the writers
// that need a figure over all rows first (widths, counts) walk it twice.
#pragma once

#include "foundation/KelBasic.h"

#include <cstddef>
#include <functional>

class TTableRowSource {
public:
    virtual ~TTableRowSource() = default;
    // The longest row's cell count; shorter rows count as padded with empty cells.
    virtual std::size_t ColumnCount() const = 0;
    virtual std::size_t RowCount() const = 0;
    // Every row in order; the row passed is valid only during the call.
    virtual void ForEachRow(const std::function<void(const TStrArray&)>& AVisit) const = 0;
};

// A source over a table held in memory (its rows padded already).
class TTableRowsOfTable : public TTableRowSource {
public:
    explicit TTableRowsOfTable(const TStrArray2D& ATable) : FTable(ATable) {}
    std::size_t ColumnCount() const override { return FTable.empty() ? 0 : FTable[0].size(); }
    std::size_t RowCount() const override { return FTable.size(); }
    void ForEachRow(const std::function<void(const TStrArray&)>& AVisit) const override
    {
        for (const TStrArray& row : FTable)
            AVisit(row);
    }

private:
    const TStrArray2D& FTable;
};
