// The list as one text: a padded text table (TXT), CSV, tab-separated text
// and an HTML page, flat or grouped. Every text is UTF-8 with CR LF line
// breaks; the caller writes it in the encoding the user chose. GUI thread.

#include "filelist/FileListViewCore.h"

#include "foundation/KelColors.h"
#include "foundation/KelUnicode.h"
#include "output/KelDocDIF.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kCRLF = "\r\n";

// Captions, alignments and widths of the output columns.
struct TColumnLayout {
    TFileListViewExportColumnFormatInfoArray Infos;
    std::vector<std::int32_t> Widths;
    std::int64_t TotalWidth = 0;
};

void WidenBy(std::vector<std::int32_t>& AWidths, const TStrArray& ARow)
{
    for (std::size_t c = 0; c < ARow.size() && c < AWidths.size(); ++c)
        AWidths[c] = std::max<std::int32_t>(AWidths[c], static_cast<std::int32_t>(Utf8DisplayWidth(ARow[c])));
}

// Widths over the given rows, the captions counted when a caption line is written.
TColumnLayout MakeLayout(const TFileListViewCore& AList, bool ACountCaptions,
                         const std::vector<const TStrArray2D*>& ARowSets)
{
    TColumnLayout layout;
    AList.GetExportColumnFormatInfos(layout.Infos);
    layout.Widths.assign(layout.Infos.size(), 0);
    if (ACountCaptions)
        for (std::size_t c = 0; c < layout.Infos.size(); ++c)
            layout.Widths[c] = static_cast<std::int32_t>(Utf8DisplayWidth(layout.Infos[c].Caption));
    for (const TStrArray2D* rows : ARowSets)
        for (const TStrArray& row : *rows)
            WidenBy(layout.Widths, row);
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

std::size_t EstimateSize(const TColumnLayout& ALayout, std::size_t ARows)
{
    return static_cast<std::size_t>(ALayout.TotalWidth + 2) * (ARows + 4);
}

// Room for a text made of these rows with APerCell bytes of markup around
// each cell, so that the text is not copied while it grows.
std::size_t EstimateSize(const TStrArray2D& ARows, std::size_t APerCell)
{
    std::size_t bytes = 0;
    for (const TStrArray& row : ARows) {
        bytes += 2 + row.size() * APerCell;
        for (const std::string& cell : row)
            bytes += cell.size() + cell.size() / 8;
    }
    return bytes;
}

std::size_t EstimateSize(const TFileListViewExportGroupArray& AGroups, std::size_t APerCell)
{
    std::size_t bytes = 0;
    for (const auto& group : AGroups)
        bytes += 64 + group.Caption.size() + EstimateSize(group.Rows, APerCell);
    return bytes;
}

// Markup around an HTML cell: the widest opening tag and its end, and room for a link.
std::size_t HTMLCellMarkup(const TFileListViewCore& AList)
{
    return 40 + (AList.ExportFormatInfo.NameAsLink ? 64 / std::max<std::size_t>(1, AList.ExportColumns.size()) : 0);
}

std::string WriteTXTFlat(TFileListViewCore& AList, const TStrArray2D& ATable)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    const TColumnLayout layout = MakeLayout(AList, f.HeaderRow, {&ATable});
    const std::string rule = RuleLine(f.TXTUnderlineText, ClampWidth(layout.TotalWidth));
    std::string out;
    out.reserve(EstimateSize(layout, ATable.size()));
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
    for (std::size_t r = 0; r < ATable.size(); ++r) {
        if (r > 0)
            out += kCRLF;
        AppendTXTRow(out, ATable[r], layout, f);
    }
    if (AList.HasSummary()) {
        out += kCRLF;
        if (f.TXTUnderline)
            out += rule;
        out += AList.GetSummaryText();
    }
    return out;
}

std::string GroupSummary(const TFileListViewCore& AList, const TFileListViewExportGroup& AGroup)
{
    return AList.GetGroupSummaryText(AGroup.ItemCount, AGroup.TotalSize, AGroup.TotalDuration, AGroup.LineCount,
                                     AGroup.WordCount, AGroup.CharCount);
}

std::vector<const TStrArray2D*> RowSets(const TFileListViewExportGroupArray& AGroups)
{
    std::vector<const TStrArray2D*> sets;
    for (const auto& group : AGroups)
        sets.push_back(&group.Rows);
    return sets;
}

// Captions count for the widths whenever a caption line is written, so the
// columns of every group line up under it.
bool GroupedCaptionsShown(const TFileListViewExportFormatInfo& AInfo)
{
    return AInfo.HeaderRow || AInfo.GroupHeaderRows;
}

std::string WriteTXTGrouped(TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    const TColumnLayout layout = MakeLayout(AList, GroupedCaptionsShown(f), RowSets(AGroups));
    const std::string rule = RuleLine(f.TXTUnderlineText, ClampWidth(layout.TotalWidth));
    std::string header;
    AppendTXTRow(header, Captions(layout.Infos), layout, f);
    std::size_t rows = 0;
    for (const auto& group : AGroups)
        rows += group.Rows.size() + 6;
    std::string out;
    out.reserve(EstimateSize(layout, rows));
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
        for (const TStrArray& row : group.Rows) {
            AppendTXTRow(out, row, layout, f);
            out += kCRLF;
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
    // Trimmed in place: the text can be large.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) < 33; };
    const auto end = std::find_if_not(out.rbegin(), out.rend(), isBlank).base();
    out.erase(end, out.end());
    const auto begin = std::find_if_not(out.begin(), out.end(), isBlank);
    out.erase(out.begin(), begin);
    return out;
}

// --- CSV -------------------------------------------------------------------------

std::string WriteCSVFlat(const TFileListViewCore& AList, const TStrArray2D& ATable, const TCSVFormat& ACSV)
{
    std::string out;
    out.reserve(EstimateSize(ATable, ACSV.Separator.size() + 2));
    if (AList.ExportFormatInfo.HeaderRow) {
        TFileListViewExportColumnFormatInfoArray infos;
        AList.GetExportColumnFormatInfos(infos);
        AppendCSVRow(out, Captions(infos), ACSV);
    }
    for (const TStrArray& row : ATable)
        AppendCSVRow(out, row, ACSV);
    return out;
}

std::string WriteCSVGrouped(const TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups,
                            const TCSVFormat& ACSV)
{
    std::string out;
    out.reserve(EstimateSize(AGroups, ACSV.Separator.size() + 2));
    out += WriteCSVFlat(AList, {}, ACSV);
    for (const auto& group : AGroups) {
        out += kCRLF;
        // By the cell rule: a caption holding the enclosure would swallow the rows after it.
        AppendCSVCell(out, group.Caption, ACSV);
        out += kCRLF;
        for (const TStrArray& row : group.Rows)
            AppendCSVRow(out, row, ACSV);
    }
    return out;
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

std::string WriteHTMLFlat(TFileListViewCore& AList, const TStrArray2D& ATable)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    const std::int32_t level = f.HTMLFormattingLevel;
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    std::string out;
    out.reserve(EstimateSize(ATable, HTMLCellMarkup(AList)));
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
    for (std::size_t r = 0; r < ATable.size(); ++r)
        AppendHTMLRow(out, AList, ATable[r], infos, static_cast<std::int32_t>(r));
    out += "</table>\r\n";
    if (AList.HasSummary())
        AppendSummaryParagraph(out, level, AList.GetSummaryText());
    out += "</body></html>";
    return out;
}

// "12.34": two decimals and a point, in integers so no locale can change it.
std::string Percent(std::int64_t AWidth, std::int64_t ATotal)
{
    const std::int64_t hundredths =
        ATotal > 0 ? std::llround(static_cast<double>(AWidth) * 10000.0 / static_cast<double>(ATotal)) : 0;
    const std::int64_t fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

std::string WriteHTMLGrouped(TFileListViewCore& AList, const TFileListViewExportGroupArray& AGroups)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    const std::int32_t level = f.HTMLFormattingLevel;
    const TColumnLayout layout = MakeLayout(AList, GroupedCaptionsShown(f), RowSets(AGroups));
    std::string captionRow = "<tr>";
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

    std::string out;
    out.reserve(EstimateSize(AGroups, HTMLCellMarkup(AList)) + AGroups.size() * captionRow.size());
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
        for (std::size_t r = 0; r < group.Rows.size(); ++r)
            AppendHTMLRow(out, AList, group.Rows[r], layout.Infos, group.ItemIndexes[r]);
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
    return out;
}

TCSVFormat CSVFormatOf(const TFileListViewExportFormatInfo& AInfo)
{
    return MakeCSVFormat(AInfo.CSVSeparator, AInfo.CSVEnclosure, AInfo.CSVQuoteOnlyIfNecessary);
}

std::string WriteDIF(const TFileListViewCore& AList, TStrArray2D&& ATable)
{
    TDocDIF dif;
    dif.SetData(std::move(ATable));
    dif.SheetName = AList.Texts.FileList;
    std::string text;
    dif.GetText(text);
    return text;
}

bool IsTextFormat(std::int32_t AFormat)
{
    return AFormat == 0 || AFormat == 1 || AFormat == 3 || AFormat == 4;
}

std::string WriteFlat(TFileListViewCore& AList, std::int32_t AFormat, const TCSVFormat& ACSV)
{
    if (AList.GetItemCount() == 0 || !IsTextFormat(AFormat))
        return std::string();
    TStrArray2D table;
    AList.GetExportTableFlat(false, false, table);
    switch (AFormat) {
    case 0: return WriteTXTFlat(AList, table);
    case 1: return WriteCSVFlat(AList, table, ACSV);
    case 4: return WriteDIF(AList, std::move(table));
    default: return WriteHTMLFlat(AList, table);
    }
}

std::string WriteGrouped(TFileListViewCore& AList, std::int32_t AFormat, const TCSVFormat& ACSV)
{
    if (AList.GetItemCount() == 0 || AList.GroupingColumns.empty() || !IsTextFormat(AFormat))
        return std::string();
    TFileListViewExportGroupArray groups;
    AList.BuildExportGroups(groups);
    switch (AFormat) {
    case 0: return WriteTXTGrouped(AList, groups);
    case 1: return WriteCSVGrouped(AList, groups, ACSV);
    case 4: {
        TStrArray2D table;
        AList.FlattenExportGroups(true, table, groups);
        return WriteDIF(AList, std::move(table));
    }
    default: return WriteHTMLGrouped(AList, groups);
    }
}

} // namespace

void TFileListViewCore::ExportToText(std::int32_t AFormat, std::string& AText)
{
    ExportToTextAs(AFormat, CSVFormatOf(ExportFormatInfo), AText);
}

void TFileListViewCore::ExportToTextFlat(std::int32_t AFormat, std::string& AText)
{
    AText = WriteFlat(*this, AFormat, CSVFormatOf(ExportFormatInfo));
}

void TFileListViewCore::ExportToTextGrouped(std::int32_t AFormat, std::string& AText)
{
    AText = WriteGrouped(*this, AFormat, CSVFormatOf(ExportFormatInfo));
}

// The record is never touched: a TAB separator is passed to the CSV writer directly.
void TFileListViewCore::ExportAsTabSeparated(std::string& AText)
{
    ExportToTextAs(1, MakeCSVFormat("\t", ExportFormatInfo.CSVEnclosure, true), AText);
}

void TFileListViewCore::ExportToTextAs(std::int32_t AFormat, const TCSVFormat& ACSV, std::string& AText)
{
    AText.clear();
    AText = IsExportGrouped() ? WriteGrouped(*this, AFormat, ACSV) : WriteFlat(*this, AFormat, ACSV);
}
