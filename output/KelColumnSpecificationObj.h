// Per-column layout (width, alignment, value type) handed from the list to
// the document writers. Plain data; owned by its creator, one thread.
#pragma once

#include "foundation/KelBasic.h"

#include <cstdint>
#include <vector>

enum TCSWidthType : std::int32_t { csWidthDefault, csWidthDynamic, csWidthFixed };

enum TCSAlignment : std::int32_t { csAlignDefault, csAlignLeft, csAlignCenter, csAlignRight, csAlignJustify };

enum TCSDataType : std::int32_t {
    csDataDefault,
    csDataDynamic,
    csDataStr,
    csDataNumber,
    csDataPercentage,
    csDataDate,
    csDataBoolean,
    csDataFormula,
};

struct TCSColumnRec {
    TCSWidthType WidthType = csWidthDefault;
    double Width = 0.0; // centimetres, read only for csWidthFixed
    TCSAlignment Alignment = csAlignDefault;
    TCSDataType DataType = csDataDefault;
};

using TCSColumnRecArr = std::vector<TCSColumnRec>;
using TCSDataTypeArr = std::vector<TCSDataType>;
using TCSAlignmentArr = std::vector<TCSAlignment>;

TCSAlignment AlignmentToCSAlignment(TAlignment AAlignment);

// Record i describes column i of a table; there may be fewer or more records
// than columns.
class TColumnSpecificationObj {
public:
    const TCSColumnRecArr& Columns() const { return FColumns; }
    std::int32_t Count() const { return static_cast<std::int32_t>(FColumns.size()); }

    void Clear() { FColumns.clear(); }
    std::int32_t AddColumn(TCSDataType ADataType, TCSWidthType AWidthType, double AWidth, TCSAlignment AAlignment);

    bool HasWidthSpecifications() const;
    bool HasAlignmentSpecifications() const;
    // An alignment, a percentage or a date column needs a style sheet.
    bool NeedsStyles() const;

    // False with csWidthDefault and 0.0 for an index without a record.
    bool GetColumnWidth(std::int32_t AIndex, TCSWidthType& AWidthType, double& AWidth) const;
    TCSAlignment GetColumnAlignment(std::int32_t AIndex, TCSAlignment ADefault) const;

    void Assign(const TColumnSpecificationObj& ASource) { FColumns = ASource.FColumns; }

private:
    TCSColumnRecArr FColumns;
};
