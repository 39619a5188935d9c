// Cells whose texts run to megabytes (an MP3 title frame, an RTF title) are
// shown as a bounded prefix; the outputs keep the whole text.
#include "filelist/gui/FileListView.h"

#include "controls/KelControlHelpers.h"
#include "tests/filelist_readout/ReadOutTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <QImage>
#include <QProcess>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// What a cell of AText shows: its first kMaxCellDisplayChars code points
// (counted by Qt, not by the code under test) and an ellipsis.
QString ExpectedLongCellPrefix(const std::string& AText)
{
    const QList<uint> codePoints = QString::fromStdString(AText).toUcs4();
    const QList<uint> kept = codePoints.first(static_cast<qsizetype>(kMaxCellDisplayChars));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size()) + QChar(0x2026);
}

} // namespace

TEST(FileListLongCells, AScreenCellShowsABoundedPrefixAndTheOutputsTheWholeText)
{
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen")}) != 0)
        GTEST_SKIP() << "python3-mutagen is not installed for /usr/bin/python3";
    TTempFolder dir;
    // Characters of one to four bytes, so that the cut can fall inside one;
    // about 1 MB, the most of a title frame the reader keeps.
    std::string mp3Title;
    while (mp3Title.size() < 1000000)
        mp3Title += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ";
    mp3Title += "end";
    const std::string titleFile = dir.File("title.txt");
    WriteBytes(titleFile, mp3Title);
    const std::string mp3 = dir.File("long-title.mp3");
    std::filesystem::copy_file(std::string(DORVANE_TESTS_DIR) + "/readers/data/audio/lame-cbr128-44k-stereo.mp3", mp3);
    // The title frame is written by mutagen, an ID3v2.4 UTF-8 TIT2.
    const int written = QProcess::execute(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TIT2\n"
                        "tag = ID3()\ntag.add(TIT2(encoding=3, text=[open(sys.argv[2], encoding='utf-8').read()]))\n"
                        "tag.save(sys.argv[1], v2_version=4)\n"),
         QString::fromStdString(mp3), QString::fromStdString(titleFile)});
    ASSERT_EQ(written, 0);
    // An RTF whose \title holds 4 MiB of plain text.
    std::string rtfTitle;
    while (rtfTitle.size() < 4 * 1024 * 1024)
        rtfTitle += "Title-0123456789-";
    rtfTitle += "end";
    const std::string rtf = dir.File("long-title.rtf");
    WriteBytes(rtf, "{\\rtf1\\ansi{\\info{\\title " + rtfTitle + "}}Body\\par}");

    TFileListView view;
    ShowColumns(view, {flvColName, flvColAudioTitle, flvColDocumentTitle});
    view.RebuildHeader();
    view.ExportColumns = {{flvColName, 0}, {flvColAudioTitle, 0}, {flvColDocumentTitle, 0}};
    view.SetReadOutFlagsFromColumns();
    view.AddPaths({mp3, rtf}, true);
    ASSERT_TRUE(WaitForReadOuts(view));
    ASSERT_EQ(view.model()->rowCount(), 2);

    struct TCase {
        std::string Name;
        int Column;
        const std::string& Title;
    };
    for (const TCase& c : {TCase{"long-title.mp3", 1, mp3Title}, TCase{"long-title.rtf", 2, rtfTitle}}) {
        SCOPED_TRACE(c.Name);
        int row = 0;
        while (row < 2 && view.model()->index(row, 0).data().toString().toStdString() != c.Name)
            ++row;
        ASSERT_LT(row, 2);
        // The list holds the whole text; the screen gets its start.
        ASSERT_EQ(view.GetRowCellText(row, c.Column), c.Title);
        const QString shown = view.model()->index(row, c.Column).data(Qt::DisplayRole).toString();
        EXPECT_TRUE(shown == ExpectedLongCellPrefix(c.Title)) << "shown: " << shown.size() << " UTF-16 units";
    }
    // Painted like any list.
    view.resize(600, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(view.grab().isNull());

    std::string txt, csv, html;
    view.ExportAsTXT(txt);
    view.ExportAsCSV(csv);
    view.ExportAsHTML(html);
    for (const std::string* output : {&txt, &csv, &html}) {
        EXPECT_NE(output->find(mp3Title), std::string::npos);
        EXPECT_NE(output->find(rtfTitle), std::string::npos);
    }
}

namespace {

// The style of a view, noting the longest text a paint hands it for one
// cell and how many cells it paints.
class TCellTextWatch : public QProxyStyle {
public:
    void drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget) const override
    {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(AOption);
            item && AElement == CE_ItemViewItem) {
            Longest = std::max(Longest, item->text.size());
            ++Cells;
        }
        QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
    }
    mutable qsizetype Longest = 0;
    mutable int Cells = 0;
};

} // namespace

// A title of a megabyte is laid out on each paint only as far as its cell
// shows it: the style gets a start of the text bounded by the cell's width
// (a few steps of characters past it), not the thousands of characters the
// cell's text holds, and the list looks exactly as with Qt's own delegate,
// in a narrow and in a wide column, for narrow, wide and combining
// characters, and for a text that fits.
TEST(FileListLongCells, APaintLaysOutOnlyWhatACellShows)
{
    struct TCase {
        const char* What;
        std::string Unit;
        int Width;
    };
    const TCase cases[] = {
        {"ASCII, narrow column", "Title-0123456789 ", 150},
        {"ASCII, wide column", "Title-0123456789 ", 1200},
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E ", 150},
        {"combining marks", "e\xCC\x81\xCC\x81\xCC\x81 ", 150},
        {"emoji", "\xF0\x9F\x98\x80 a ", 150},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TFileListView view;
        for (std::int32_t i = 0; i < 4; ++i) {
            TFileListViewItem item;
            item.FileName = "song " + std::to_string(i) + ".mp3";
            item.FilePath = "/music/" + item.FileName;
            item.AudioInfoIndex = i;
            view.Items().push_back(item);
            TFileListViewAudioInfo audio;
            audio.Done = true;
            // The last title fits its cell.
            while (i < 3 && audio.Title.size() < (std::size_t(1) << 20))
                audio.Title += c.Unit;
            if (i == 3)
                audio.Title = "short";
            view.AudioInfos.push_back(std::move(audio));
        }
        ShowColumns(view, {flvColName, flvColAudioTitle});
        view.RebuildHeader();
        view.RefreshItems();
        view.setColumnWidth(1, c.Width);
        view.resize(c.Width + 250, 200);
        TCellTextWatch watch;
        view.setStyle(&watch);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        watch.Longest = 0;
        watch.Cells = 0;
        const QImage shown = view.viewport()->grab().toImage();
        EXPECT_EQ(watch.Cells, 8);
        // Steps of 64 characters: what the cell shows, one step to find
        // it, one more beyond; never the cell's whole text.
        const qsizetype bound = c.Width / 2 + 3 * 64;
        EXPECT_LE(watch.Longest, bound);

        QStyledItemDelegate plain;
        view.setItemDelegate(&plain);
        EXPECT_TRUE(view.viewport()->grab().toImage() == shown);
        view.setItemDelegate(nullptr);
        view.setStyle(nullptr);
    }
}
