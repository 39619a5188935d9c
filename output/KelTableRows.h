// A table handed to a writer row by row instead of as a whole: the writers
// that need a figure over all rows first (widths, counts) walk it twice.
#pragma once

#include "foundation/KelBasic.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// One walk over the rows, in order.
class TTableRowCursor {
public:
    virtual ~TTableRowCursor() = default;
    // The next row into ARow (its strings reused); false after the last.
    virtual bool Next(TStrArray& ARow) = 0;
};

class TTableRowSource {
public:
    virtual ~TTableRowSource() = default;
    // The longest row's cell count; shorter rows count as padded with empty cells.
    virtual std::size_t ColumnCount() const = 0;
    virtual std::size_t RowCount() const = 0;
    // A new walk from the first row; the source must outlive it.
    virtual std::unique_ptr<TTableRowCursor> OpenRows() const = 0;
    // Row AIndex (below RowCount) alone, into ARow (its strings reused), for
    // a reader that needs only some rows.
    virtual void GetRow(std::size_t AIndex, TStrArray& ARow) const = 0;
    // Cell AColumn of row AIndex alone, for a reader that shows a few cells
    // (empty past the row's cells); AMade holds a text made for it, and the
    // bytes last until the next call with AMade. Sources that make a cell
    // without its row say so here.
    virtual std::string_view CellView(std::size_t AIndex, std::size_t AColumn, std::string& AMade) const
    {
        TStrArray row;
        GetRow(AIndex, row);
        AMade = AColumn < row.size() ? std::move(row[AColumn]) : std::string();
        return AMade;
    }

    // Every row in order; the row passed is valid only during the call.
    void ForEachRow(const std::function<void(const TStrArray&)>& AVisit) const
    {
        const std::unique_ptr<TTableRowCursor> cursor = OpenRows();
        TStrArray row;
        while (cursor->Next(row))
            AVisit(row);
    }
};

// A source over a table held in memory (its rows padded already).
class TTableRowsOfTable : public TTableRowSource {
public:
    explicit TTableRowsOfTable(const TStrArray2D& ATable) : FTable(ATable) {}
    std::size_t ColumnCount() const override { return FTable.empty() ? 0 : FTable[0].size(); }
    std::size_t RowCount() const override { return FTable.size(); }
    std::unique_ptr<TTableRowCursor> OpenRows() const override { return std::make_unique<TCursor>(FTable); }
    void GetRow(std::size_t AIndex, TStrArray& ARow) const override { ARow = FTable[AIndex]; }
    std::string_view CellView(std::size_t AIndex, std::size_t AColumn, std::string&) const override
    {
        const TStrArray& row = FTable[AIndex];
        return AColumn < row.size() ? std::string_view(row[AColumn]) : std::string_view();
    }

private:
    class TCursor : public TTableRowCursor {
    public:
        explicit TCursor(const TStrArray2D& ATable) : FTable(ATable) {}
        bool Next(TStrArray& ARow) override
        {
            if (FNext >= FTable.size())
                return false;
            ARow = FTable[FNext++];
            return true;
        }

    private:
        const TStrArray2D& FTable;
        std::size_t FNext = 0;
    };
    const TStrArray2D& FTable;
};
