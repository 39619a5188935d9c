// The list as one text: a padded text table (TXT), CSV, tab-separated text
// and an HTML page, flat or grouped. Every text is UTF-8 with CR LF line
// breaks; the caller writes it in the encoding the user chose. GUI thread.

#include "filelist/FileListExportRows.h"
#include "filelist/FileListParallel.h"
#include "filelist/FileListViewCore.h"

#include "foundation/KelColors.h"
#include "foundation/KelUnicode.h"
#include "output/KelDocDIF.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr const char* kCRLF = "\r\n";

// Where a writer puts its text: the caller's string, kept whole, or a buffer
// handed on in pieces of about kPieceBytes, each ending after a whole row.
class TTextOut {
public:
    static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

    explicit TTextOut(std::string& AWhole) : Text(AWhole) {}
    TTextOut(std::string& ABuffer, const TExportPieceWriter& AWrite) : Text(ABuffer), FWrite(&AWrite)
    {
        Text.reserve(kPieceBytes + kPieceBytes / 4);
    }

    std::string& Text;
    // Blanks and control bytes are dropped from both ends of the whole text.
    bool TrimBlanks = false;

    void RowDone()
    {
        if (FWrite && Text.size() >= kPieceBytes)
            Pass(false);
    }
    void Finish() { Pass(true); }
    // The whole text is built in memory (preview, clipboard): the rows made
    // for the widths may as well be kept for writing, where a file written in
    // pieces makes them twice instead of holding them.
    bool Whole() const { return FWrite == nullptr; }

private:
    void Pass(bool ALast);
    const TExportPieceWriter* FWrite = nullptr;
    bool FStarted = false;
};

void TTextOut::Pass(bool ALast)
{
    std::size_t begin = 0;
    std::size_t end = Text.size();
    if (TrimBlanks) {
        const auto isBlank = [](char c) { return static_cast<unsigned char>(c) < 33; };
        if (!FStarted)
            begin = static_cast<std::size_t>(std::find_if_not(Text.begin(), Text.end(), isBlank) - Text.begin());
        // A blank run at the end is held back: only what follows shows whether it is trailing.
        const auto last = std::find_if_not(Text.rbegin(), Text.rend() - static_cast<std::ptrdiff_t>(begin), isBlank);
        end = static_cast<std::size_t>(Text.rend() - last);
        end = std::max(end, begin);
    }
    if (!FWrite) {
        // Trimmed in place: the text can be large.
        Text.erase(end);
        Text.erase(0, begin);
        return;
    }
    if (end > begin) {
        (*FWrite)(std::string_view(Text).substr(begin, end - begin));
        FStarted = true;
    }
    if (ALast)
        Text.clear();
    else
        Text.erase(0, end);
}

void WidenBy(std::vector<std::int32_t>& AWidths, const TStrArray& ARow)
{
    for (std::size_t c = 0; c < ARow.size() && c < AWidths.size(); ++c)
        AWidths[c] = std::max<std::int32_t>(AWidths[c], static_cast<std::int32_t>(Utf8DisplayWidth(ARow[c])));
}

// The entries' rows in output order, each made when visited: flat, the list
// order; grouped, group after group. With AKeep a row is made once and kept
// for the next visit.
class TEntryRows {
public:
    TEntryRows(const TFileListViewCore& AList, bool AKeep = false)
        : FList(AList), FPatterns(AList.GetExportDatePatterns()), FKeep(AKeep)
    {
        if (FKeep)
            FKept.resize(static_cast<std::size_t>(std::max(0, AList.GetItemCount())));
    }
    // A kept row is only read here, so parts on several threads may call it
    // for rows WidenAll made.
    const TStrArray& Row(std::int32_t AIndex)
    {
        if (!FKeep) {
            FList.GetExportRow(AIndex, FPatterns, FRow);
            return FRow;
        }
        return Kept(static_cast<std::size_t>(AIndex));
    }
    // A row written for the last time; dropped by the thread that wrote it.
    void Drop(std::int32_t AIndex)
    {
        if (FKeep)
            FKept[static_cast<std::size_t>(AIndex)].reset();
    }
    // Widens AWidths by every entry's row. A long list is made in parts side
    // by side: the rows only read the list.
    void WidenAll(std::vector<std::int32_t>& AWidths)
    {
        const auto count = static_cast<std::size_t>(std::max(0, FList.GetItemCount()));
        const std::size_t parts = PartsFor(count, FList.RowsPerThread);
        std::vector<std::vector<std::int32_t>> widths(parts, AWidths);
        RunInParts(count, parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
            TStrArray row;
            for (std::size_t i = ABegin; i < AEnd; ++i) {
                if (FKeep) {
                    WidenBy(widths[APart], Kept(i));
                    continue;
                }
                FList.GetExportRow(static_cast<std::int32_t>(i), FPatterns, row);
                WidenBy(widths[APart], row);
            }
        });
        for (const auto& part : widths)
            for (std::size_t c = 0; c < AWidths.size(); ++c)
                AWidths[c] = std::max(AWidths[c], part[c]);
    }

private:
    const TStrArray& Kept(std::size_t AIndex)
    {
        auto& kept = FKept[AIndex];
        if (!kept)
            FList.GetExportRow(static_cast<std::int32_t>(AIndex), FPatterns, kept.emplace());
        return *kept;
    }

    const TFileListViewCore& FList;
    TStrArray FPatterns;
    TStrArray FRow;
    bool FKeep;
    std::vector<std::optional<TStrArray>> FKept;
};

// Captions, alignments and widths of the output columns.
struct TColumnLayout {
    TFileListViewExportColumnFormatInfoArray Infos;
    std::vector<std::int32_t> Widths;
    std::int64_t TotalWidth = 0;
};

// Widths over every entry's row (made and dropped one by one), the captions
// counted when a caption line is written.
TColumnLayout MakeLayout(const TFileListViewCore& AList, bool ACountCaptions, TEntryRows& ARows)
{
    TColumnLayout layout;
    AList.GetExportColumnFormatInfos(layout.Infos);
    layout.Widths.assign(layout.Infos.size(), 0);
    if (ACountCaptions)
        for (std::size_t c = 0; c < layout.Infos.size(); ++c)
            layout.Widths[c] = static_cast<std::int32_t>(Utf8DisplayWidth(layout.Infos[c].Caption));
    ARows.WidenAll(layout.Widths);
    for (const std::int32_t w : layout.Widths)
        layout.TotalWidth += w;
    if (!layout.Widths.empty())
        layout.TotalWidth += static_cast<std::int64_t>(layout.Widths.size() - 1) *
                             static_cast<std::int64_t>(Utf8DisplayWidth(AList.ExportFormatInfo.TXTColumnSeparator));
    return layout;
}

std::int32_t ClampWidth(std::int64_t AWidth)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(AWidth, INT32_MAX));
}

// --- TXT -------------------------------------------------------------------------

void AppendTXTRow(std::string& AOut, const TStrArray& ACells, const TColumnLayout& ALayout,
                  const TFileListViewExportFormatInfo& AInfo)
{
    for (std::size_t c = 0; c < ACells.size(); ++c) {
        if (c > 0)
            AOut += AInfo.TXTColumnSeparator;
        const bool known = c < ALayout.Infos.size();
        AppendPadded(AOut, ACells[c], known ? ALayout.Widths[c] : 0,
                     known ? ALayout.Infos[c].Alignment : taLeftJustify, AInfo.TXTFillText);
    }
}

TStrArray Captions(const TFileListViewExportColumnFormatInfoArray& AInfos)
{
    TStrArray captions;
    captions.reserve(AInfos.size());
    for (const auto& info : AInfos)
        captions.push_back(info.Caption);
    return captions;
}

// The rows of a text kept whole, padded in parts side by side and joined in
// list order.
void AppendTXTRowsInParts(std::string& AOut, TEntryRows& ARows, const TFileListViewCore& AList,
                          const TColumnLayout& ALayout)
{
    const auto count = static_cast<std::size_t>(std::max(0, AList.GetItemCount()));
    const std::size_t parts = PartsFor(count, AList.RowsPerThread);
    std::vector<std::string> texts(parts);
    RunInParts(count, parts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
        std::string& text = texts[APart];
        for (std::size_t r = ABegin; r < AEnd; ++r) {
            const auto index = static_cast<std::int32_t>(r);
            if (r > 0)
                text += kCRLF;
            AppendTXTRow(text, ARows.Row(index), ALayout, AList.ExportFormatInfo);
            ARows.Drop(index);
        }
    });
    std::size_t total = AOut.size();
    for (const auto& text : texts)
        total += text.size();
    AOut.reserve(total);
    for (auto& text : texts) {
        AOut += text;
        std::string().swap(text);
    }
}

void WriteTXTFlat(TFileListViewCore& AList, TTextOut& AOut)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    TEntryRows rows(AList, AOut.Whole());
    const TColumnLayout layout = MakeLayout(AList, f.HeaderRow, rows);
    const std::string rule = RuleLine(f.TXTUnderlineText, ClampWidth(layout.TotalWidth));
    std::string& out = AOut.Text;
    if (f.TitleLine && !f.TitleText.empty()) {
        AppendControlsAsBlanks(out, f.TitleText);
        out.append(kCRLF).append(kCRLF);
    }
    if (f.HeaderRow) {
        AppendTXTRow(out, Captions(layout.Infos), layout, f);
        out += kCRLF;
        if (f.TXTUnderline)
            out += rule;
    }
    if (AOut.Whole()) {
        AppendTXTRowsInParts(out, rows, AList, layout);
    } else {
        for (std::int32_t r = 0; r < AList.GetItemCount(); ++r) {
            if (r > 0)
                out += kCRLF;
            AppendTXTRow(out, rows.Row(r), layout, f);
            AOut.RowDone();
        }
    }
    if (AList.HasSummary()) {
        out += kCRLF;
        if (f.TXTUnderline)
            out += rule;
        out += AList.GetSummaryText();
    }
}

std::string GroupSummary(const TFileListViewCore& AList, const TFileListViewExportGroup& AGroup)
{
    return AList.GetGroupSummaryText(AGroup.ItemCount, AGroup.TotalSize, AGroup.TotalDuration, AGroup.LineCount,
                                     AGroup.WordCount, AGroup.CharCount);
}

// Captions count for the widths whenever a caption line is written, so the
// columns of every group line up under it.
bool GroupedCaptionsShown(const TFileListViewExportFormatInfo& AInfo)
{
    return AInfo.HeaderRow || AInfo.GroupHeaderRows;
}

void WriteTXTGrouped(TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups, TTextOut& AOut)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    TEntryRows rows(AList, AOut.Whole());
    const TColumnLayout layout = MakeLayout(AList, GroupedCaptionsShown(f), rows);
    const std::string rule = RuleLine(f.TXTUnderlineText, ClampWidth(layout.TotalWidth));
    std::string header;
    AppendTXTRow(header, Captions(layout.Infos), layout, f);
    AOut.TrimBlanks = true;
    std::string& out = AOut.Text;
    if (f.TitleLine && !f.TitleText.empty()) {
        AppendControlsAsBlanks(out, f.TitleText);
        out.append(kCRLF).append(kCRLF);
    }
    if (f.HeaderRow && !f.GroupHeaderRows) {
        out.append(header).append(kCRLF);
        if (f.TXTUnderline)
            out += rule;
        if (f.GroupTitles)
            out += kCRLF;
    }
    const bool summaries = AList.HasSummary() && f.GroupSummaries;
    for (std::size_t g = 0; g < AGroups.size(); ++g) {
        const TFileListViewExportGroup& group = AGroups[g];
        if (g > 0)
            out += kCRLF;
        if (f.GroupTitles) {
            AppendControlsAsBlanks(out, group.Caption);
            out.append(kCRLF);
            if (f.TXTUnderline)
                out += rule;
        }
        if (f.GroupHeaderRows) {
            out.append(header).append(kCRLF);
            if (f.TXTUnderline)
                out += rule;
        }
        for (const std::int32_t index : group.ItemIndexes) {
            AppendTXTRow(out, rows.Row(index), layout, f);
            out += kCRLF;
            AOut.RowDone();
        }
        if (summaries) {
            if (f.TXTUnderline)
                out += rule;
            const std::string summary = GroupSummary(AList, group);
            if (!summary.empty())
                out.append(summary).append(kCRLF);
        }
    }
    if (AList.HasSummary()) {
        out += kCRLF;
        if (f.TXTUnderline)
            out += rule;
        out += AList.GetSummaryText();
    }
}

// --- CSV -------------------------------------------------------------------------

void WriteCSVCaptions(const TFileListViewCore& AList, const TCSVFormat& ACSV, std::string& AOut)
{
    if (!AList.ExportFormatInfo.HeaderRow)
        return;
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    AppendCSVRow(AOut, Captions(infos), ACSV);
}

void WriteCSVFlat(const TFileListViewCore& AList, const TCSVFormat& ACSV, TTextOut& AOut)
{
    WriteCSVCaptions(AList, ACSV, AOut.Text);
    TEntryRows rows(AList);
    for (std::int32_t r = 0; r < AList.GetItemCount(); ++r) {
        AppendCSVRow(AOut.Text, rows.Row(r), ACSV);
        AOut.RowDone();
    }
}

void WriteCSVGrouped(const TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups,
                     const TCSVFormat& ACSV, TTextOut& AOut)
{
    std::string& out = AOut.Text;
    WriteCSVCaptions(AList, ACSV, out);
    TEntryRows rows(AList);
    for (const auto& group : AGroups) {
        out += kCRLF;
        // By the cell rule: a caption holding the enclosure would swallow the rows after it.
        AppendCSVCell(out, group.Caption, ACSV);
        out += kCRLF;
        for (const std::int32_t index : group.ItemIndexes) {
            AppendCSVRow(out, rows.Row(index), ACSV);
            AOut.RowDone();
        }
    }
}

// --- HTML ------------------------------------------------------------------------

std::string HTMLHead(const TFileListViewCore& AList)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    std::string out = "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>";
    AppendEscapedHTML(out, AList.Texts.FileList);
    out += "</title>\r\n";
    if (f.HTMLFormattingLevel == 2) {
        out += "<style type=\"text/css\">\r\n<!--\r\n";
        out += "body{font-family:\"" + CleanStyleValue(f.HTMLFontName) + "\";font-size:" +
               CleanStyleValue(f.HTMLFontSize) + ";color:#" + ColorToHex(f.HTMLFontColor) +
               ";line-height:" + CleanStyleValue(f.HTMLLineHeight) + ";background-color:#" +
               ColorToHex(f.HTMLBackgroundColor) + "}\r\n";
        out += "-->\r\n</style> \r\n";
    }
    out += "</head><body>\r\n";
    if (f.TitleLine && !f.TitleText.empty()) {
        out += "<h1>";
        AppendEscapedHTML(out, f.TitleText);
        out += "</h1>\r\n";
    }
    return out;
}

const char* TableOpen(std::int32_t ALevel)
{
    return ALevel == 0 ? "<table>\r\n" : "<table style=\"width:100%\">\r\n";
}

const char* CellOpen(std::int32_t ALevel, TAlignment AAlignment)
{
    if (ALevel == 0)
        return "<td>";
    switch (AAlignment) {
    case taRightJustify: return "<td style=\"text-align:right\">";
    case taCenter: return "<td style=\"text-align:center\">";
    default: return "<td>";
    }
}

const char* CaptionOpen(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taRightJustify: return "<td style=\"text-align:right;font-weight:bold";
    case taCenter: return "<td style=\"text-align:center;font-weight:bold";
    default: return "<td style=\"font-weight:bold";
    }
}

// A data row; cells of Name columns become links to the entry's file when asked.
void AppendHTMLRow(std::string& AOut, const TFileListViewCore& AList, const TStrArray& ACells,
                   const TFileListViewExportColumnFormatInfoArray& AInfos, std::int32_t AEntry)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    AOut += "<tr>";
    for (std::size_t c = 0; c < ACells.size(); ++c) {
        AOut += CellOpen(f.HTMLFormattingLevel, c < AInfos.size() ? AInfos[c].Alignment : taLeftJustify);
        const bool link = f.NameAsLink && c < AList.ExportColumns.size() &&
                          AList.ExportColumns[c].ColumnType == flvColName && AEntry >= 0 &&
                          AEntry < AList.GetItemCount();
        if (link) {
            AOut += "<a href=\"";
            AppendEscapedHTML(AOut, FilePathToURL(AList.Items()[static_cast<std::size_t>(AEntry)].FilePath));
            AOut += "\">";
            AppendEscapedHTML(AOut, ACells[c]);
            AOut += "</a>";
        } else {
            AppendEscapedHTML(AOut, ACells[c]);
        }
        AOut += "</td>";
    }
    AOut += "</tr>\r\n";
}

void AppendSummaryParagraph(std::string& AOut, std::int32_t ALevel, std::string_view ASummary)
{
    AOut += ALevel == 0 ? "<p>" : "<p style=\"font-style:italic\">";
    AppendEscapedHTML(AOut, ASummary);
    AOut += "</p>\r\n";
}

void WriteHTMLFlat(TFileListViewCore& AList, TTextOut& AOut)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    const std::int32_t level = f.HTMLFormattingLevel;
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    std::string& out = AOut.Text;
    out += HTMLHead(AList);
    out += TableOpen(level);
    if (f.HeaderRow) {
        out += "<tr>";
        for (const auto& info : infos) {
            if (level == 0) {
                out += "<td>";
            } else {
                out += CaptionOpen(info.Alignment);
                out += "\">";
            }
            AppendEscapedHTML(out, info.Caption);
            out += "</td>";
        }
        out += "</tr>\r\n";
    }
    TEntryRows rows(AList);
    for (std::int32_t r = 0; r < AList.GetItemCount(); ++r) {
        AppendHTMLRow(out, AList, rows.Row(r), infos, r);
        AOut.RowDone();
    }
    out += "</table>\r\n";
    if (AList.HasSummary())
        AppendSummaryParagraph(out, level, AList.GetSummaryText());
    out += "</body></html>";
}

// "12.34": two decimals and a point, in integers so no locale can change it.
std::string Percent(std::int64_t AWidth, std::int64_t ATotal)
{
    const std::int64_t hundredths =
        ATotal > 0 ? std::llround(static_cast<double>(AWidth) * 10000.0 / static_cast<double>(ATotal)) : 0;
    const std::int64_t fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

void WriteHTMLGrouped(TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups, TTextOut& AOut)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    const std::int32_t level = f.HTMLFormattingLevel;
    std::string captionRow;
    TEntryRows rows(AList, AOut.Whole() && f.GroupHeaderRows);
    if (f.GroupHeaderRows) {
        const TColumnLayout layout = MakeLayout(AList, GroupedCaptionsShown(f), rows);
        captionRow = "<tr>";
        for (std::size_t c = 0; c < layout.Infos.size(); ++c) {
            if (level == 0) {
                captionRow += "<td>";
            } else {
                captionRow += CaptionOpen(layout.Infos[c].Alignment);
                captionRow += ";width:" + Percent(layout.Widths[c], layout.TotalWidth) + "%\">";
            }
            AppendEscapedHTML(captionRow, layout.Infos[c].Caption);
            captionRow += "</td>";
        }
        captionRow += "</tr>\r\n";
    }
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);

    std::string& out = AOut.Text;
    out += HTMLHead(AList);
    const bool summaries = AList.HasSummary() && f.GroupSummaries;
    for (const auto& group : AGroups) {
        if (f.GroupTitles) {
            out += "<h2>";
            AppendEscapedHTML(out, group.Caption);
            out += "</h2>\r\n";
        }
        out += TableOpen(level);
        if (f.GroupHeaderRows)
            out += captionRow;
        for (const std::int32_t index : group.ItemIndexes) {
            AppendHTMLRow(out, AList, rows.Row(index), infos, index);
            AOut.RowDone();
        }
        out += "</table>\r\n";
        if (summaries) {
            const std::string summary = GroupSummary(AList, group);
            if (!summary.empty())
                AppendSummaryParagraph(out, level, summary);
        }
    }
    if (AList.HasSummary())
        AppendSummaryParagraph(out, level, AList.GetSummaryText());
    out += "</body></html>";
}

TCSVFormat CSVFormatOf(const TFileListViewExportFormatInfo& AInfo)
{
    return MakeCSVFormat(AInfo.CSVSeparator, AInfo.CSVEnclosure, AInfo.CSVQuoteOnlyIfNecessary);
}

void WriteDIF(const TFileListViewCore& AList, const TTableRowSource& ARows, TTextOut& AOut)
{
    TDocDIF::AppendHead(AOut.Text, AList.Texts.FileList, ARows.ColumnCount(), ARows.RowCount());
    ARows.ForEachRow([&AOut](const TStrArray& ARow) {
        TDocDIF::AppendRow(AOut.Text, ARow);
        AOut.RowDone();
    });
    TDocDIF::AppendEnd(AOut.Text);
}

bool IsTextFormat(std::int32_t AFormat)
{
    return AFormat == 0 || AFormat == 1 || AFormat == 3 || AFormat == 4;
}

void WriteFlat(TFileListViewCore& AList, std::int32_t AFormat, const TCSVFormat& ACSV, TTextOut& AOut)
{
    if (AList.GetItemCount() == 0 || !IsTextFormat(AFormat))
        return;
    switch (AFormat) {
    case 0: WriteTXTFlat(AList, AOut); break;
    case 1: WriteCSVFlat(AList, ACSV, AOut); break;
    case 4: WriteDIF(AList, TFileListExportTableRows(AList, false, false, false), AOut); break;
    default: WriteHTMLFlat(AList, AOut); break;
    }
}

void WriteGrouped(TFileListViewCore& AList, std::int32_t AFormat, const TCSVFormat& ACSV, TTextOut& AOut)
{
    if (AList.GetItemCount() == 0 || AList.GroupingColumns.empty() || !IsTextFormat(AFormat))
        return;
    if (AFormat == 4) {
        WriteDIF(AList, TFileListExportTableRows(AList, true, false, true), AOut);
        return;
    }
    TFileListViewExportGroupArray groups;
    AList.BuildExportGroupEntries(groups);
    switch (AFormat) {
    case 0: WriteTXTGrouped(AList, groups, AOut); break;
    case 1: WriteCSVGrouped(AList, groups, ACSV, AOut); break;
    default: WriteHTMLGrouped(AList, groups, AOut); break;
    }
}

} // namespace

void TFileListViewCore::ExportToText(std::int32_t AFormat, std::string& AText)
{
    ExportToTextAs(AFormat, CSVFormatOf(ExportFormatInfo), AText, nullptr);
}

void TFileListViewCore::ExportToText(std::int32_t AFormat, const TExportPieceWriter& AWrite)
{
    std::string buffer;
    ExportToTextAs(AFormat, CSVFormatOf(ExportFormatInfo), buffer, &AWrite);
}

void TFileListViewCore::ExportToTextFlat(std::int32_t AFormat, std::string& AText)
{
    AText.clear();
    TTextOut out(AText);
    WriteFlat(*this, AFormat, CSVFormatOf(ExportFormatInfo), out);
    out.Finish();
}

void TFileListViewCore::ExportToTextGrouped(std::int32_t AFormat, std::string& AText)
{
    AText.clear();
    TTextOut out(AText);
    WriteGrouped(*this, AFormat, CSVFormatOf(ExportFormatInfo), out);
    out.Finish();
}

// The record is never touched: a TAB separator is passed to the CSV writer directly.
void TFileListViewCore::ExportAsTabSeparated(std::string& AText)
{
    ExportToTextAs(1, MakeCSVFormat("\t", ExportFormatInfo.CSVEnclosure, true), AText, nullptr);
}

void TFileListViewCore::ExportToTextAs(std::int32_t AFormat, const TCSVFormat& ACSV, std::string& AText,
                                       const TExportPieceWriter* AWrite)
{
    AText.clear();
    TTextOut out = AWrite ? TTextOut(AText, *AWrite) : TTextOut(AText);
    if (IsExportGrouped())
        WriteGrouped(*this, AFormat, ACSV, out);
    else
        WriteFlat(*this, AFormat, ACSV, out);
    out.Finish();
}
