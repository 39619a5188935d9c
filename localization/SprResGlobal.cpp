/*
 * Holds the program's text table as a vector of strings indexed by text ID. Reads outside the
 * vector get one shared empty string; writes outside it throw.
 */
#include "localization/SprResGlobal.h"

#include "foundation/KelErrors.h"

#include <algorithm>

TSprTable SprTable;

namespace {
// The read operator returns a reference, so the empty result must be an object that outlives every
// call.
const std::string kNoText;
}

const std::string& TSprTable::operator[](std::int32_t AID) const
{
    if (AID < 0 || AID >= Count())
        return kNoText;
    return FTexts[static_cast<std::size_t>(AID)];
}

void TSprTable::SetLength(std::int32_t ACount)
{
    // A negative count is clamped to zero and empties the table, rather than being converted to a
    // huge size.
    FTexts.resize(static_cast<std::size_t>(std::max<std::int32_t>(ACount, 0)));
}

void TSprTable::SetText(std::int32_t AID, std::string_view AText)
{
    if (AID < 0 || AID >= Count())
        throw EUsageError("SPR-TABLE-ID " + std::to_string(AID) + " OUT OF RANGE");
    FTexts[static_cast<std::size_t>(AID)] = AText;
}

void TSprTable::Clear()
{
    FTexts.clear();
    FTexts.shrink_to_fit();
}
