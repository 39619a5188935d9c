/*
 * Drives the Qt file list widget through its item model, header and callbacks, and checks what the
 * rows, columns and cells show and which events fire. Each test builds a temporary folder of small
 * files, adds them by file or by path, and reads them back through view.model() or Items().
 * Entries become model rows only through an add call that refreshes, or through EndAdding. Header
 * clicks sort and HandleItemDrop reorders, and each reports through its On... callback. The
 * document and audio tests pump events until IsReadingOutDone before they read their cells.
 */
#include "filelist/gui/FileListView.h"

#include "foundation/KelFormatSettings.h"
#include "tests/foundation/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(FileListView, HeaderRowsAndCells)
{
    // Resets the global format settings so the size text below matches the default formatting,
    // whatever earlier tests changed.
    FormatSettings = DefaultFormatSettings();
    TFileListView view;
    const auto* model = view.model();
    ASSERT_EQ(model->columnCount(), 4);
    QStringList captions;
    for (int c = 0; c < 4; ++c)
        captions << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(captions, (QStringList{"Name", "Date", "Size", "Path"}));
    // Columns 0 and 3 are Name and Path, per the captions checked above.
    EXPECT_EQ(view.columnWidth(0), 150);
    EXPECT_EQ(view.columnWidth(3), 300);
    // The widget picks the fixed-pitch font of text-style pictures; the core leaves it empty.
    EXPECT_FALSE(view.ExportFormatInfo.MonospaceFontName.empty());

    TTempFolder temp;
    WriteBytes(temp.File("b.txt"), "hello");
    std::filesystem::create_directories(temp.File("sub"));
    WriteBytes(temp.File("sub/c.png"), std::string(2048, 'x'));
    // Adding the folder lists its files, including the one inside sub but not sub itself, so there
    // are two rows. The true argument makes them rows at once (see the next test).
    view.AddFile(temp.Path(), true);
    ASSERT_EQ(model->rowCount(), 2);
    QStringList names;
    for (int r = 0; r < 2; ++r)
        names << model->data(model->index(r, 0), Qt::DisplayRole).toString();
    // Row order is not fixed here, so the names are sorted before comparing and the png row is
    // found by name.
    names.sort();
    EXPECT_EQ(names, (QStringList{"b.txt", "c.png"}));
    const int pngRow = model->data(model->index(0, 0), Qt::DisplayRole).toString() == "c.png" ? 0 : 1;
    // 2048 bytes give 2048 / 1024 = 2, shown with three decimals under the default settings.
    EXPECT_EQ(model->data(model->index(pngRow, 2), Qt::DisplayRole).toString(), "2.000 KB");
    EXPECT_EQ(model->data(model->index(pngRow, 3), Qt::DisplayRole).toString(),
              QString::fromStdString(temp.File("sub/c.png")));
    // Only the right-alignment bit is masked, so vertical alignment flags do not affect the check.
    EXPECT_EQ(model->data(model->index(pngRow, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_FALSE(model->data(model->index(pngRow, 0), Qt::DecorationRole).isNull());
    // Row 5 is past the two rows; the model answers with an empty string instead of failing.
    EXPECT_TRUE(model->data(model->index(5, 0), Qt::DisplayRole).toString().isEmpty());
}

TEST(FileListView, EntriesAddedWithoutRefreshAreNotRowsYet)
{
    TTempFolder temp;
    WriteBytes(temp.File("a.txt"), "a");
    WriteBytes(temp.File("b.txt"), "b");
    TFileListView view;
    view.AddFile(temp.File("a.txt"), true);
    // The false argument stores the entry without refreshing.
    view.AddFile(temp.File("b.txt"), false);
    // GetItemCount counts every entry the view holds, while the model shows only the refreshed
    // ones; EndAdding turns the pending entry into a row.
    EXPECT_EQ(view.GetItemCount(), 2);
    EXPECT_EQ(view.model()->rowCount(), 1);
    view.EndAdding();
    EXPECT_EQ(view.model()->rowCount(), 2);
}

TEST(FileListView, SelectionIsReportedPerRow)
{
    TTempFolder temp;
    WriteBytes(temp.File("a.txt"), "a");
    WriteBytes(temp.File("b.txt"), "b");
    TFileListView view;
    view.AddPaths({temp.File("a.txt"), temp.File("b.txt")}, true);
    std::vector<std::pair<std::string, bool>> reports;
    // The callback gets the full path and whether the row became selected; the other arguments are
    // not used here.
    view.OnSelectFileListItem = [&](TFileListViewCore&, std::int32_t, bool ASelected, std::int32_t, std::int32_t,
                                    const std::string& AFileName) { reports.emplace_back(AFileName, ASelected); };
    view.selectRow(1);
    view.selectRow(0);
    // Row 1 is b.txt because AddPaths keeps the given order. Moving the selection to row 0 reports
    // b.txt deselected before a.txt selected, so two selectRow calls give three reports in this
    // order.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], std::make_pair(temp.File("b.txt"), true));
    EXPECT_EQ(reports[1], std::make_pair(temp.File("b.txt"), false));
    EXPECT_EQ(reports[2], std::make_pair(temp.File("a.txt"), true));
}

TEST(FileListView, HeaderClicksSortAndDropsMoveRows)
{
    TTempFolder temp;
    for (const char* name : {"b.txt", "a.txt", "c.txt"})
        WriteBytes(temp.File(name), name);
    TFileListView view;
    view.AddPaths({temp.File("b.txt"), temp.File("a.txt"), temp.File("c.txt")}, true);
    // Reads the Name column top to bottom, evaluated again after each change.
    const auto names = [&] {
        QStringList list;
        for (int r = 0; r < view.model()->rowCount(); ++r)
            list << view.model()->data(view.model()->index(r, 0), Qt::DisplayRole).toString();
        return list;
    };
    int sorted = 0;
    view.OnSortingDone = [&](TFileListViewCore&) { ++sorted; };
    // The signal is emitted directly, without a mouse event. The second click on the same section
    // flips to ascending, and OnSortingDone runs once per click.
    emit view.horizontalHeader()->sectionClicked(0); // the first click sorts descending
    EXPECT_EQ(names(), (QStringList{"c.txt", "b.txt", "a.txt"}));
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(names(), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(sorted, 2);

    // What a drop of the first row on the last one does.
    int moved = 0;
    view.OnRearrangingDone = [&](TFileListViewCore&) { ++moved; };
    // The boolean array marks the dragged rows (only row 0) and 2 is the target row. The checks
    // only require one rearrangement report, no lost row, and a.txt gone from the top, not an
    // exact order.
    view.HandleItemDrop(true, TBooleanArray{true, false, false}, 2);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(names().size(), 3);
    EXPECT_NE(names().front(), "a.txt");
}

// A mouse click on a header section: the selection is cleared, the list
// sorts, and then the control's own OnColumnClick sees the sorted rows. With
// header sorting off the event still comes.
TEST(FileListView, HeaderClickReachesOnColumnClickAfterSorting)
{
    TTempFolder temp;
    WriteBytes(temp.File("b.txt"), "bb");
    WriteBytes(temp.File("a.txt"), "a");
    WriteBytes(temp.File("c.txt"), "ccc");
    TFileListView view;
    // The window is shown and exposed so QTest mouse clicks land on a real header viewport.
    view.resize(800, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.AddPaths({temp.File("b.txt"), temp.File("a.txt"), temp.File("c.txt")}, true);
    // Reads the first entry from the view's items at the moment OnColumnClick runs. This shows
    // whether sorting came before the handler.
    const auto firstName = [&] { return view.Items()[0].FileName; };
    std::vector<std::pair<std::int32_t, std::string>> clicks;
    std::vector<int> selectedAtClick;
    view.OnColumnClick = [&](TFileListView& ASender, std::int32_t AHeaderIndex) {
        clicks.emplace_back(AHeaderIndex, firstName());
        // The expected zeros show that the selection is already cleared when the handler runs.
        selectedAtClick.push_back(static_cast<int>(ASender.selectionModel()->selectedRows().size()));
    };
    QHeaderView* header = view.horizontalHeader();
    // Targets the middle of a section, from its viewport position plus half its size, at half the
    // header height.
    const auto click = [&](int ASection) {
        const QPoint at(header->sectionViewportPosition(ASection) + header->sectionSize(ASection) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    // A row is selected before each click, so the zero counts below prove that the click cleared
    // it.
    view.selectRow(0);
    click(2); // Size, descending: c.txt (3 bytes) first
    view.selectRow(1);
    click(0); // Name, ascending: a.txt first
    view.AllowSortingColumnHeaders = false;
    click(0); // no sort: a.txt stays first
    // Section 2 then section 0 twice. Each name is the entry that was first when the handler ran.
    const std::vector<std::pair<std::int32_t, std::string>> expected = {{2, "c.txt"}, {0, "a.txt"}, {0, "a.txt"}};
    EXPECT_EQ(clicks, expected);
    EXPECT_EQ(selectedAtClick, (std::vector<int>{0, 0, 0}));
}

// The header loses its columns with the entries.
TEST(FileListView, ClearItemsAndColumnsEmptiesTheHeader)
{
    TTempFolder temp;
    WriteBytes(temp.File("a.txt"), "a");
    TFileListView view;
    view.AddFile(temp.File("a.txt"), true);
    // Adding a file gives the four default header sections.
    ASSERT_EQ(view.horizontalHeader()->count(), 4);
    view.ClearItemsAndColumns();
    EXPECT_EQ(view.horizontalHeader()->count(), 0);
    EXPECT_EQ(view.model()->rowCount(), 0);
}

// The document columns in the widget, read by the real document reader. With
// DORVANE_LOOK_SECONDS set the window stays up that long, to be looked at.
TEST(FileListView, DocumentColumns)
{
    FormatSettings = DefaultFormatSettings();
    // The fixtures are copied into a temporary folder, so the view reads copies.
    const std::string fixtures = std::string(DORVANE_TESTS_DIR) + "/readers/data/documents/";
    TTempFolder temp;
    for (const char* name : {"report.pdf", "report-greek.pdf", "report.odt", "ampersand.docx", "report.rtf", "page.html"})
        std::filesystem::copy_file(fixtures + name, temp.File(name));
    TFileListView view;
    // ShownColumns holds indices into ColumnInfos(). It is rebuilt from the Number 0 entry of each
    // wanted type in the listed order, so the title lands in model column 3. ShownColumnsChanged
    // then applies the list.
    view.ShownColumns.clear();
    for (TFileListViewColumnType kind : {flvColName, flvColDocumentPageCount, flvColDocumentAuthor, flvColDocumentTitle})
        for (std::size_t i = 0; i < view.ColumnInfos().size(); ++i)
            if (view.ColumnInfos()[i].ColumnType == kind && view.ColumnInfos()[i].Number == 0)
                view.ShownColumns.push_back(static_cast<std::int32_t>(i));
    view.ShownColumnsChanged();
    view.AddFile(temp.Path(), true);
    QElapsedTimer timer;
    timer.start();
    // Pumps events in 10 ms slices until reading is done. The 60-second limit only ends a hang,
    // after which the title checks fail.
    while (!view.IsReadingOutDone() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // One more pass delivers updates that were queued as reading ended.
    QCoreApplication::processEvents();
    const auto* model = view.model();
    ASSERT_EQ(model->columnCount(), 4);
    QStringList titles;
    for (int r = 0; r < model->rowCount(); ++r)
        titles << model->data(model->index(r, 3), Qt::DisplayRole).toString();
    // Sorted because folder order is not fixed; three of the documents share one title.
    titles.sort();
    // ampersand.docx's title decoded, as exiftool reads it.
    EXPECT_EQ(titles, (QStringList{"Profit & Loss", "Quarterly Report", "Quarterly Report", "Quarterly Report",
                                   "Start page", "Ελληνικός τίτλος"}));
    if (const char* seconds = std::getenv("DORVANE_LOOK_SECONDS")) {
        view.resize(900, 260);
        view.show();
        timer.restart();
        // atoi gives 0 for text that is not a number, so the loop then ends at once. Otherwise
        // events keep the window painted for that many seconds.
        while (timer.elapsed() < std::atoi(seconds) * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// The audio columns of a fixture folder on screen; with
// DORVANE_SCREENSHOT_DIR set, the view is saved there as audio-columns.png
// to be looked at.
TEST(FileListView, AudioColumnsOnScreen)
{
    const std::string source = std::string(DORVANE_TESTS_DIR) + "/readers/data/audio/";
    TTempFolder temp;
    // Copied through ReadBytes and WriteBytes, one file per reader format.
    for (const char* file : {"id3v24-enc1.mp3", "ffmpeg-wmav2-22k-mono.wma", "ffmpeg-pcm16-44k-stereo.wav",
                             "flac-tagged.flac", "ogg-vorbis.ogg", "opus-44k.opus", "speex-wb.spx",
                             "wv-high-stereo.wv", "mac-3990-synthetic.ape"})
        WriteBytes(temp.File(file), ReadBytes(source + file));
    TFileListView view;
    view.resize(1400, 320);
    view.ShownColumns.clear();
    // Same selection as in DocumentColumns: Name first, then the audio columns in this order, so
    // ShownColumns[2] is the title column.
    for (TFileListViewColumnType kind :
         {flvColName, flvColAudioArtist, flvColAudioTitle, flvColAudioAlbum, flvColAudioTrack, flvColAudioYear,
          flvColAudioGenre, flvColAudioDuration, flvColAudioSampleRate, flvColAudioBitRate, flvColAudioChannels})
        for (std::size_t i = 0; i < view.ColumnInfos().size(); ++i)
            if (view.ColumnInfos()[i].ColumnType == kind && view.ColumnInfos()[i].Number == 0)
                view.ShownColumns.push_back(static_cast<std::int32_t>(i));
    view.ShownColumnsChanged();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.AddPaths({temp.Path()}, true);
    // Events until the readers are done; the limit only ends a hang.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.IsReadingOutDone(); }, 60000));
    QCoreApplication::processEvents();
    // Nine files were copied, so there must be nine entries.
    ASSERT_EQ(view.Items().size(), 9u);
    bool flacSeen = false;
    // Items()[i].FileName is compared against the bare name. The title is then read through
    // GetEntryCellText with the ColumnInfos entry behind ShownColumns[2].
    for (std::int32_t i = 0; i < 9; ++i)
        if (view.Items()[std::size_t(i)].FileName == "flac-tagged.flac")
            flacSeen = view.GetEntryCellText(i, view.ColumnInfos()[std::size_t(view.ShownColumns[2])]) == "Flac Title";
    EXPECT_TRUE(flacSeen);
    if (const char* dir = std::getenv("DORVANE_SCREENSHOT_DIR"))
        view.grab().save(QString::fromStdString(std::string(dir) + "/audio-columns.png"));
}
