// TFileListPicture: the list laid out once as a picture (mode 0 a picture,
// mode 2 the print layout): its size, the widths it measured, and what it
// shows gathered from the list (title, groups, summary). Any part of it is
// then drawn on demand, pixel for pixel as in the whole picture, with the
// rows read from the list at that time: only what is on screen is ever
// drawn. Made by TFileListView::LayOutPicture; the list outlives it or
// nothing is drawn. GUI thread only.
#pragma once

#include "filelist/FileListExportTypes.h"
#include "filelist/FileListTypes.h"
#include "output/qt/KelImageAndPrintObj.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>

class TFileListView;
struct TFileListPictureContent;

// What a layout of the list depends on besides the order of its entries:
// the mode, the entries and every value shown of them (their count, the
// list's change count and the read-out results handed over), the output
// columns, the grouping and the output options (cell formats, fonts,
// margins, spacing, title, summary). Equal keys lay out alike.
struct TFileListPictureKey {
    std::int32_t Mode = 0;
    std::int32_t ItemCount = 0;
    std::uint64_t ContentGeneration = 0;
    std::uint64_t ReadOutResults = 0;
    TFileListViewColumnTypeIndexRecArr Columns;
    bool Grouped = false;
    TFileListViewColumnTypeArr GroupingColumns;
    TFileListViewExportFormatInfo Format;
    bool operator==(const TFileListPictureKey&) const = default;
};

class TFileListPicture {
public:
    ~TFileListPicture();
    TFileListPicture(const TFileListPicture&) = delete;
    TFileListPicture& operator=(const TFileListPicture&) = delete;

    QSize Size() const { return FSize; }
    // The part AWindow of the picture (cut to the picture), as the whole
    // picture shows it; a null picture for an empty part, and once the
    // list's output columns are no longer those it was laid out for.
    QImage DrawWindow(const QRect& AWindow);

    // Work done: texts measured to lay the picture out, and table rows and
    // lines drawn by DrawWindow since.
    std::int64_t LayoutMeasuredTextCount() const { return FLayoutMeasured; }
    std::int64_t DrawnRowCount() const { return FDrawnRows; }

private:
    friend class TFileListView;
    TFileListPicture(TFileListView& AList, TFileListPictureKey AKey);

    QPointer<TFileListView> FList;
    // What it was laid out for: the same key in another order keeps the
    // measured widths.
    TFileListPictureKey FKey;
    QSize FSize;
    TIPOMeasuredWidths FWidths;
    std::unique_ptr<TFileListPictureContent> FContent;
    std::int64_t FLayoutMeasured = 0;
    std::int64_t FDrawnRows = 0;
};
