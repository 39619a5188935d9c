// The size a picture of the list (mode 0, table style) has, worked out here
// from every text it shows, each measured with the picture's fonts at
// 96 dpi: what a full layout would give, also where no picture can be made.
#pragma once

#include "filelist/gui/FileListView.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct TListPictureSize {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
};

// Captions in bold, cells in the regular font, the summary in italics; 15 px
// between columns; every line "Wg" high with the line spacing between lines.
inline TListPictureSize MeasureListPictureSize(TFileListView& AList)
{
    const TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    QFont regular;
    regular.setFamily(QString::fromStdString(f.ImageFontName));
    regular.setPointSize(f.ImageFontSize);
    QFont bold = regular;
    bold.setBold(true);
    QFont italic = regular;
    italic.setItalic(true);
    const QFontMetrics regularMetrics(regular, &device), boldMetrics(bold, &device), italicMetrics(italic, &device);
    const auto width = [](const QFontMetrics& AMetrics, const std::string& AText) {
        return std::int64_t(AMetrics.horizontalAdvance(QString::fromStdString(AText)));
    };

    const bool grouped = AList.IsExportGrouped();
    const bool captionRow = f.HeaderRow && !(grouped && f.GroupHeaderRows);
    TStrArray2D table;
    AList.GetExportTable(false, false, true, table);
    TFileListViewExportColumnFormatInfoArray infos;
    AList.GetExportColumnFormatInfos(infos);
    std::vector<std::int64_t> widths(infos.size(), 0);
    if (captionRow)
        for (std::size_t c = 0; c < infos.size(); ++c)
            widths[c] = width(boldMetrics, infos[c].Caption);
    for (const auto& row : table)
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], width(regularMetrics, row[c]));
    std::int64_t content = widths.empty() ? 0 : 15 * std::int64_t(widths.size() - 1);
    for (const std::int64_t w : widths)
        content += w;
    std::int64_t lines = static_cast<std::int64_t>(table.size()) + (captionRow ? 1 : 0);
    if (f.TitleLine && !f.TitleText.empty()) {
        content = std::max(content, width(boldMetrics, f.TitleText));
        lines += 2;
    }
    if (AList.HasSummary()) {
        content = std::max(content, width(italicMetrics, AList.GetSummaryText()));
        lines += grouped ? 2 : 1;
    }
    return {f.ImageMarginLeft + content + f.ImageMarginRight,
            f.ImageMarginTop + lines * regularMetrics.height() + (lines - 1) * f.ImageLineSpacing +
                f.ImageMarginBottom};
}
