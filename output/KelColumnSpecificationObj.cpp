/*
 * Implements the column specification list. AddColumn appends one record per call and returns its
 * index. HasWidthSpecifications, HasAlignmentSpecifications and NeedsStyles each scan every record
 * for a non-default setting. The getters read one record by index and fall back to defaults past
 * the end. AlignmentToCSAlignment maps the general alignment to the specification's own kind.
 */
#include "output/KelColumnSpecificationObj.h"

#include <algorithm>

TCSAlignment AlignmentToCSAlignment(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taLeftJustify:
        return csAlignLeft;
    case taRightJustify:
        return csAlignRight;
    case taCenter:
        return csAlignCenter;
    default:
        break;
    }
    // Any alignment other than the three above maps to csAlignDefault.
    return csAlignDefault;
}

std::int32_t TColumnSpecificationObj::AddColumn(TCSDataType ADataType, TCSWidthType AWidthType, double AWidth,
                                                TCSAlignment AAlignment)
{
    FColumns.push_back(TCSColumnRec{AWidthType, AWidth, AAlignment, ADataType});
    // The new record is last, so its index is Count() - 1; the first call on an empty list returns
    // 0.
    return Count() - 1;
}

bool TColumnSpecificationObj::HasWidthSpecifications() const
{
    return std::any_of(FColumns.begin(), FColumns.end(),
                       [](const TCSColumnRec& ARec) { return ARec.WidthType != csWidthDefault; });
}

bool TColumnSpecificationObj::HasAlignmentSpecifications() const
{
    return std::any_of(FColumns.begin(), FColumns.end(),
                       [](const TCSColumnRec& ARec) { return ARec.Alignment != csAlignDefault; });
}

bool TColumnSpecificationObj::NeedsStyles() const
{
    return std::any_of(FColumns.begin(), FColumns.end(), [](const TCSColumnRec& ARec) {
        return ARec.Alignment != csAlignDefault || ARec.DataType == csDataPercentage || ARec.DataType == csDataDate;
    });
}

bool TColumnSpecificationObj::GetColumnWidth(std::int32_t AIndex, TCSWidthType& AWidthType, double& AWidth) const
{
    // Outside the records both outputs are still set, so a caller may use them without checking
    // the result.
    if (AIndex < 0 || AIndex >= Count()) {
        AWidthType = csWidthDefault;
        AWidth = 0.0;
        return false;
    }
    AWidthType = FColumns[AIndex].WidthType;
    AWidth = FColumns[AIndex].Width;
    return true;
}

TCSAlignment TColumnSpecificationObj::GetColumnAlignment(std::int32_t AIndex, TCSAlignment ADefault) const
{
    if (AIndex < 0 || AIndex >= Count())
        return ADefault;
    return FColumns[AIndex].Alignment;
}
