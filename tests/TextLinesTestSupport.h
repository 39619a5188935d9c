// The two sides that must agree when a text file is read line by line in
// pieces: the lines of the whole text split at once, and those the piecewise
// reader gives. Shared by the unit test and the fuzz target.
#pragma once

#include "foundation/KelTextFiles.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace text_lines {

// The lines of the whole text of AName (as ReadTextFile gives it), those
// longer than AMaxLine left out.
inline TStrArray WholeTextLines(const std::string& AName, std::size_t AMaxLine)
{
    TStrArray lines;
    ForEachLineAtAnyBreak(ReadTextFile(AName), [&](std::string_view ALine) {
        if (ALine.size() <= AMaxLine)
            lines.emplace_back(ALine);
    });
    return lines;
}

// The lines ForEachTextFileLine gives when it reads AName in pieces of
// APiece bytes (0: its own size); AComplete tells whether it read to the end.
inline TStrArray LinesReadInPieces(const std::string& AName, std::size_t AMaxLine, std::size_t APiece,
                                   bool& AComplete)
{
    SetTextLinePieceSizeForTest(APiece);
    TStrArray lines;
    AComplete = ForEachTextFileLine(
        AName, AMaxLine,
        [&](std::string_view ALine) {
            lines.emplace_back(ALine);
            return true;
        },
        nullptr);
    SetTextLinePieceSizeForTest(0);
    return lines;
}

} // namespace text_lines
