#include "filelist/FileListTextLines.h"

#include "foundation/KelUnicode.h"

#include <algorithm>

namespace {

constexpr std::string_view kCRLF = "\r\n";

bool IsBlank(char AChar)
{
    return static_cast<unsigned char>(AChar) < 33;
}

// Breaks other than CR and LF are no blanks: a trimmed text keeps them.
bool HasBreakBeyondCRLF(std::string_view AText)
{
    for (std::size_t i = 0; i < AText.size(); ++i) {
        const auto c = static_cast<unsigned char>(AText[i]);
        if ((c == 0xE2 || c == 0xEF) && HasTextLineBreak(AText.substr(i, 3)))
            return true;
    }
    return false;
}

} // namespace

void TFileListTextLines::AddText(std::string&& AText)
{
    if (FPending.empty()) {
        FPending = std::move(AText);
        return;
    }
    FCopiedBytes += AText.size();
    FPending += AText;
}

void TFileListTextLines::AddLine(TTextLine ALine)
{
    if (FPieces.empty() || FPieces.back().Rows) {
        TPiece piece;
        piece.FirstLine = FTotalLines;
        FPieces.push_back(std::move(piece));
    }
    TPiece& piece = FPieces.back();
    piece.Lines.push_back(ALine);
    ++piece.LineCount;
    ++FTotalLines;
    if (ALine.Size > 0) {
        const std::string_view text = std::string_view(FBlocks[ALine.Block]).substr(ALine.Begin, ALine.Size);
        FColumns = std::max(FColumns, Utf8DisplayWidth(text));
    }
}

// The text written since the last rows becomes lines. Rows start a line of
// their own; a joined row's open line is ended by the CR LF the text starts with.
void TFileListTextLines::FlushText(bool ABeforeRows)
{
    // The lines keep the text they were cut from.
    const std::size_t block = FBlocks.size();
    FBlocks.push_back(std::move(FPending));
    FPending.clear();
    const std::string_view whole = FBlocks.back();
    std::string_view text = whole;
    const auto lineOf = [&](std::size_t ABegin, std::size_t AEnd) {
        const auto offset = static_cast<std::size_t>(text.data() - whole.data());
        return TTextLine{block, offset + ABegin, AEnd - ABegin};
    };
    if (HasBreakBeyondCRLF(text))
        FBreaksBeyondCRLF = true;
    if (!FAtLineStart && !text.empty()) {
        if (text.substr(0, kCRLF.size()) != kCRLF)
            FGivenUp = true;
        text.remove_prefix(std::min(text.size(), kCRLF.size()));
        FAtLineStart = true;
    }
    if (!text.empty()) {
        std::vector<std::size_t> starts;
        FindTextLineStarts(text, starts);
        for (std::size_t i = 0; i + 1 < starts.size(); ++i)
            AddLine(lineOf(starts[i], TextLineEndBefore(text, starts[i + 1])));
        if (starts.back() < text.size()) {
            // Rows never go on in a line of text.
            if (ABeforeRows)
                FGivenUp = true;
            AddLine(lineOf(starts.back(), text.size()));
            FAtLineStart = false;
        } else {
            FAtLineStart = true;
        }
    } else if (ABeforeRows && !FAtLineStart) {
        FGivenUp = true;
    }
}

void TFileListTextLines::AddRows(TIntArray AEntries, bool AAll, std::size_t ACount, TRowMaker AMaker,
                                 bool AJoined, std::size_t ALinesPerRow, std::size_t AColumns)
{
    const std::size_t count = AAll ? ACount : AEntries.size();
    if (count == 0 || FGivenUp)
        return;
    FlushText(true);
    TPiece piece;
    piece.FirstLine = FTotalLines;
    piece.Rows = true;
    piece.AllEntries = AAll;
    piece.EntryCount = count;
    if (!AAll)
        piece.Entries = std::move(AEntries);
    piece.LinesPerRow = std::max<std::size_t>(1, ALinesPerRow);
    piece.LineCount = count * piece.LinesPerRow;
    piece.Terminated = !AJoined;
    piece.Maker = FMakers.size();
    FMakers.push_back(std::move(AMaker));
    FTotalLines += piece.LineCount;
    FPieces.push_back(std::move(piece));
    FColumns = std::max(FColumns, AColumns);
    FAtLineStart = !AJoined;
}

void TFileListTextLines::Finish(bool ATrimBlanks)
{
    if (!FGivenUp)
        FlushText(false);
    // Trimming lines of blanks takes their CR and LF breaks along, not others.
    if (ATrimBlanks && FBreaksBeyondCRLF)
        FGivenUp = true;
    if (!FGivenUp && FAtLineStart)
        AddLine({});
    if (FGivenUp) {
        FPieces.clear();
        FMakers.clear();
        FBlocks.clear();
        FIsWhole = true;
        FWhole = FWholeText();
        return;
    }
    FFirstLine = 0;
    FLastLine = FTotalLines - 1;
    if (!ATrimBlanks)
        return;
    // Lines of blanks at the ends go with their breaks (CR and LF are blanks
    // too); the first and the last line left lose their blanks at the edge.
    std::string line;
    while (FFirstLine <= FLastLine) {
        line = RawLine(FFirstLine);
        const auto kept = std::find_if_not(line.begin(), line.end(), IsBlank);
        if (kept != line.end()) {
            FCutFront = static_cast<std::size_t>(kept - line.begin());
            break;
        }
        ++FFirstLine;
    }
    if (FFirstLine > FLastLine) {
        FIsWhole = true;
        FWhole.clear();
        return;
    }
    while (FLastLine > FFirstLine) {
        line = RawLine(FLastLine);
        if (std::find_if_not(line.begin(), line.end(), IsBlank) != line.end())
            break;
        --FLastLine;
    }
    line = RawLine(FLastLine);
    const auto kept = std::find_if_not(line.rbegin(), line.rend(), IsBlank);
    FCutBack = static_cast<std::size_t>(kept - line.rbegin());
}

std::string TFileListTextLines::RawLine(std::size_t ALine) const
{
    const auto piece = std::prev(std::upper_bound(FPieces.begin(), FPieces.end(), ALine,
                                                  [](std::size_t ALineIndex, const TPiece& APiece) {
                                                      return ALineIndex < APiece.FirstLine;
                                                  }));
    const std::size_t offset = ALine - piece->FirstLine;
    if (!piece->Rows) {
        const TTextLine& line = piece->Lines[offset];
        return line.Size == 0 ? std::string() : FBlocks[line.Block].substr(line.Begin, line.Size);
    }
    const std::size_t row = offset / piece->LinesPerRow;
    const auto entry = static_cast<std::int32_t>(piece->AllEntries ? row : static_cast<std::size_t>(piece->Entries[row]));
    std::string text;
    FMakers[piece->Maker](entry, text);
    if (piece->Terminated && text.size() >= kCRLF.size() &&
        std::string_view(text).substr(text.size() - kCRLF.size()) == kCRLF)
        text.resize(text.size() - kCRLF.size());
    if (piece->LinesPerRow == 1)
        return text;
    std::vector<std::size_t> starts;
    FindTextLineStarts(text, starts);
    const std::size_t sub = offset % piece->LinesPerRow;
    if (sub >= starts.size())
        return std::string();
    const std::size_t end = sub + 1 < starts.size() ? TextLineEndBefore(text, starts[sub + 1]) : text.size();
    return text.substr(starts[sub], end - starts[sub]);
}

std::string TFileListTextLines::Line(std::size_t AIndex) const
{
    const std::size_t raw = FFirstLine + AIndex;
    if (FIsWhole || raw > FLastLine)
        return std::string();
    std::string line = RawLine(raw);
    if (raw == FLastLine)
        line.resize(line.size() - std::min(line.size(), FCutBack));
    if (raw == FFirstLine)
        line.erase(0, std::min(line.size(), FCutFront));
    return line;
}
