// The text preview of a list whose cells are megabytes, painted after a
// header click (the list sorted, the preview built anew) in every text
// format, beside its short twin: what the paint copies is counted by the
// allocations it makes, not timed.
#include "controls/PreviewTextView.h"
#include "filelist/FileListViewCore.h"
#include "mainwindow/MainWindowPreview.h"
#include "tests/AllocationCountTestSupport.h"
#include "tests/filelist/FileListTestSupport.h"

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Bytes allocated by building the preview of the sorted list in AFormat and
// painting it, the list with long titles or its short twin; the start of
// the first line of an entry as shown too.
std::uint64_t PaintAfterASort(std::int32_t AFormat, bool ALong, QString& AFirstRow,
                              const std::string& ASeparator = ";", const std::string& AEnclosure = "\"")
{
    TFileListViewCore list;
    FillLongTitleList(list, ALong);
    list.ExportFormatInfo.CSVSeparator = ASeparator;
    list.ExportFormatInfo.CSVEnclosure = AEnclosure;
    TPreviewTextView view;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    view.setFont(font);
    view.resize(900, 300);
    view.SetSource(MakeListPreviewSource(list, AFormat));
    QImage painted(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&painted);
    list.SortItems(flvColName, 0, false);
    std::uint64_t bytes = 0;
    {
        const TAllocationCount count;
        view.SetSource(MakeListPreviewSource(list, AFormat));
        view.viewport()->render(&painted);
        bytes = count.Bytes();
    }
    for (std::size_t i = 0; i < view.Lines().LineCount() && AFirstRow.isEmpty(); ++i) {
        const QString line = view.LineText(i).left(300);
        if (line.contains(QStringLiteral(".mp3")) || line.contains(QStringLiteral(".rtf")))
            AFirstRow = line;
    }
    return bytes;
}

} // namespace

// Ten songs with titles of 1 MiB and a document with a title of 4 MiB,
// Audio > Title and Documents > Title shown; the header of the name clicked.
// The paint reads the cells where the records hold them and makes of each
// line only what is shown and measured: it allocates less than one title
// more than the paint of the same list with short titles. (Each row painted
// copied its cells whole: about 14 MiB a paint.)
TEST(MainWindowPreviewPaint, APaintAfterASortCopiesNoMoreThanItShows)
{
#if DORVANE_ADDRESS_SANITIZER
    ASSERT_TRUE(GCountingHooked);
#endif
    constexpr std::uint64_t kTitle = std::uint64_t(1) << 20;
    for (const std::int32_t format : {0, 1, 3, 4}) {
        QString longLine;
        QString shortLine;
        const std::uint64_t longBytes = PaintAfterASort(format, true, longLine);
        const std::uint64_t shortBytes = PaintAfterASort(format, false, shortLine);
        EXPECT_LT(longBytes, shortBytes + kTitle) << "format " << format << ": " << longBytes << " bytes against "
                                                   << shortBytes << " with short titles";
        // Sorted by name, descending: the last song comes first.
        EXPECT_TRUE(longLine.contains(QStringLiteral("song 9.mp3"))) << format << " " << longLine.toStdString();
        EXPECT_TRUE(shortLine.contains(QStringLiteral("song 9.mp3"))) << format << " " << shortLine.toStdString();
    }
}

// The same list in CSV with a separator or an enclosure of more than one
// byte (two characters, a character of two bytes): whether a cell is
// enclosed is found in the cell where it lies. (Each cell painted was first
// copied whole without its controls to look: about 19 MiB a paint.)
TEST(MainWindowPreviewPaint, ACSVPaintWithLongerSeparatorsOrEnclosuresCopiesNoMoreThanItShows)
{
#if DORVANE_ADDRESS_SANITIZER
    ASSERT_TRUE(GCountingHooked);
#endif
    constexpr std::uint64_t kTitle = std::uint64_t(1) << 20;
    const std::pair<std::string, std::string> settings[] = {{"; ", "\""}, {";", "\xC2\xAB"}, {";", "''"}};
    for (const auto& [separator, enclosure] : settings) {
        QString longLine;
        QString shortLine;
        const std::uint64_t longBytes = PaintAfterASort(1, true, longLine, separator, enclosure);
        const std::uint64_t shortBytes = PaintAfterASort(1, false, shortLine, separator, enclosure);
        EXPECT_LT(longBytes, shortBytes + kTitle) << "[" << separator << "] [" << enclosure << "]: " << longBytes
                                                   << " bytes against " << shortBytes << " with short titles";
        EXPECT_TRUE(longLine.contains(QStringLiteral("song 9.mp3"))) << longLine.toStdString();
    }
}
