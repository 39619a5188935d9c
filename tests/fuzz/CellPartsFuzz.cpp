// A cell of a preview line read where it lies (a title from a file): every
// part of the line is that part of the text the writer makes whole, its
// width is what the writer's text counts, its blanks and plain stretches are
// the text's, a CSV cell is enclosed as its cleaned text asks, and a cell
// that changed behind the line reads as blanks of its old size. The first byte chooses the format's rule, the second how
// often the rest is repeated (so that reads start from marks inside), the
// rest is the cell.
#include "tests/fuzz/FuzzCheck.h"

#include "filelist/FileListTextLines.h"
#include "foundation/KelUnicode.h"
#include "output/KelOutputText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

class TFuzzCell : public TTextLineCells {
public:
    std::string_view Cell(std::size_t) const override { return Text; }
    std::string Text;
};

bool IsBlank(char AChar)
{
    return static_cast<unsigned char>(AChar) < 33;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    if (ASize < 2)
        return 0;
    const TTextRewrite rewrites[] = {{trControlsAsBlanks}, {trWithoutControls}, {trWithoutControls, '"'},
                                     {trEscapedHTML},      {trDIF},             {trDIF, '"'}};
    const TTextRewrite& rewrite = rewrites[AData[0] % 6];
    const std::string_view piece(reinterpret_cast<const char*>(AData + 2), ASize - 2);
    auto cell = std::make_shared<TFuzzCell>();
    for (std::size_t n = 1 + AData[1] % 16; n > 0; --n)
        cell->Text += piece;
    std::string line = " [";
    AppendRewritten(line, cell->Text, rewrite);
    line += "] ";

    TTextLineParts parts;
    parts.SetCells(cell);
    parts.AddText(" [");
    parts.AddCellOf(0, rewrite);
    parts.AddText("] ");
    Check(parts.Size() == line.size() && parts.Text() == line);
    Check(parts.Columns() == 4 + RewrittenWidth(rewrite, cell->Text));
    Check(parts.Columns() >= Utf8DisplayWidth(line));
    for (const auto& [begin, end] : parts.PlainRuns())
        Check(end <= line.size() &&
              std::all_of(line.begin() + static_cast<std::ptrdiff_t>(begin),
                          line.begin() + static_cast<std::ptrdiff_t>(end), [](char c) { return c >= 0x20 && c < 0x7F; }));
    const std::size_t leading = std::find_if_not(line.begin(), line.end(), IsBlank) - line.begin();
    const std::size_t trailing = std::find_if_not(line.rbegin(), line.rend(), IsBlank) - line.rbegin();
    Check(parts.LeadingBlanks() == leading && parts.TrailingBlanks() == trailing);
    // A CSV cell is enclosed when the cell without its controls holds the
    // enclosure, the separator or a line break, however long they are.
    std::string cleaned;
    AppendWithoutControls(cleaned, cell->Text);
    const TCSVFormat formats[] = {MakeCSVFormat(";", "\"", true), MakeCSVFormat("; ", "\"", true),
                                  MakeCSVFormat(";", "''", true), MakeCSVFormat("\t", "\xC2\xAB", true)};
    for (const TCSVFormat& format : formats)
        Check(CSVCellEnclosed(cell->Text, format) ==
              (cleaned.find(format.Separator) != std::string::npos ||
               cleaned.find(format.Enclosure) != std::string::npos || cleaned.find_first_of("\r\n") != std::string::npos));
    // Parts from places the input gives.
    for (std::size_t i = 2; i + 1 < ASize && i < 40; i += 2) {
        std::size_t begin = (AData[i] * 7919u + i) % (line.size() + 1);
        std::size_t end = std::min(line.size(), begin + AData[i + 1] * 131u);
        std::string part;
        parts.Append(begin, end, part);
        Check(part == line.substr(begin, end - begin));
    }
    // The cell changed behind the line: another size gives blanks, the same
    // size other bytes; nothing past the text is read.
    cell->Text.resize(cell->Text.size() / 2);
    cell->Text.shrink_to_fit();
    const std::string changed = parts.Text();
    Check(changed.size() == line.size() &&
          std::all_of(changed.begin() + 2, changed.end() - 2, [](char c) { return c == ' '; }));
    cell->Text.assign(piece.size() * (1 + AData[1] % 16), '\x01');
    Check(parts.Text().size() == line.size());
    return 0;
}
