// The list as a picture, on the clipboard and printed. Fonts are named by
// installed families (DejaVu Sans, DejaVu Sans Mono) so figures are stable.
#include "filelist/gui/FileListView.h"

#include "filelist/gui/FileListPicture.h"
#include "foundation/KelFormatSettings.h"
#include "output/qt/KelImageAndPrintObj.h"
#include "platform/PlatformSafeFile.h"
#include "tests/filelist_gui/ListPictureTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/output_qt/PictureTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

// Entries "entry-0001.dat" ... with sizes 70001 ... in folders of ten, shown
// as Name and Size (bytes, no unit), so every cell text is unique.
class TPictureListTest : public testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings;
        FormatSettings = DefaultFormatSettings();
    }
    void TearDown() override { FormatSettings = FSaved; }

    static void Fill(TFileListView& AList, int ACount)
    {
        for (int i = 1; i <= ACount; ++i) {
            TFileListViewItem item;
            char name[32];
            std::snprintf(name, sizeof name, "entry-%04d.dat", i);
            item.FileName = name;
            item.FilePath = "/data/folder" + std::to_string((i - 1) / 10) + "/" + name;
            item.FileExt = "DAT";
            item.TypeCategory = 12;
            item.Size = 70000 + i;
            AList.Items().push_back(item);
        }
        AList.ExportColumns = {{flvColName, 0}, {flvColSize, 0}};
        auto& f = AList.ExportFormatInfo;
        f.SizeType = sizeTypeByte;
        f.SizeShowUnit = false;
        f.ImageFontName = "DejaVu Sans";
        f.PrintFontName = "DejaVu Sans";
        f.MonospaceFontName = "DejaVu Sans Mono";
        AList.Texts.File = "File";
        AList.Texts.Files = "Files";
    }

private:
    TFormatSettings FSaved;
};

} // namespace

TEST_F(TPictureListTest, MarginsOfThePictureAroundItsLastLine)
{
    TFileListView list;
    Fill(list, 12);
    auto& f = list.ExportFormatInfo;
    f.ImageMarginTop = 10;
    f.ImageMarginRight = 10;
    f.ImageMarginLeft = 10;
    f.ImageMarginBottom = 40;
    f.TitleLine = true;
    f.TitleText = "My list";
    const auto obj = list.CreateImageAndPrintObj(0);
    const QImage& image = obj->GetBitmap();
    const std::int32_t h = obj->GetLineHeight();
    // Title, empty line, caption row, 12 rows, summary.
    EXPECT_EQ(obj->Y(), 10 + 16 * h);
    EXPECT_EQ(image.height(), obj->Y() + 40);
    const QRect ink = InkBox(image, kWhite);
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.left(), 12); // the first glyph's own bearing
    EXPECT_GE(ink.top(), 10);
    EXPECT_LT(ink.bottom(), obj->Y());
    EXPECT_GE(ink.bottom(), obj->Y() - h); // the summary is the last line
    EXPECT_TRUE(AllPixels(image, QRect(0, obj->Y(), image.width(), 40), kWhite));
    EXPECT_LE(ink.right(), image.width() - 10 - 1);
    // The background and the font come from the picture options.
    EXPECT_EQ(obj->FontName(), "DejaVu Sans");
    EXPECT_TRUE(obj->FontItalic()); // the summary is drawn in italics
}

TEST_F(TPictureListTest, WithoutSummaryThePictureEndsWithTheLastRow)
{
    TFileListView list;
    Fill(list, 5);
    auto& f = list.ExportFormatInfo;
    f.SummaryFileCount = f.SummarySize = f.SummaryDuration = f.SummaryLineCount = f.SummaryCharCount =
        f.SummaryWordCount = false;
    f.ImageLineSpacing = 3;
    f.ImageBackgroundColor = 0x00E0F0FF;
    const auto obj = list.CreateImageAndPrintObj(0);
    const std::int32_t h = obj->GetLineHeight();
    EXPECT_EQ(obj->Y(), 20 + 6 * h + 5 * 3);
    EXPECT_EQ(obj->Height(), obj->Y() + 20);
    EXPECT_EQ(obj->GetBitmap().pixel(0, 0) & 0xFFFFFF, qRgb(0xFF, 0xF0, 0xE0) & 0xFFFFFF);
    EXPECT_FALSE(obj->FontItalic());
}

TEST_F(TPictureListTest, TextStyleDrawsTheLinesOfTheTextTable)
{
    TFileListView list;
    Fill(list, 30);
    list.GroupedOutput = true;
    list.GroupingColumns = {flvColFolder};
    list.ExportFormatInfo.TitleLine = true;
    list.ExportFormatInfo.ImageTextStyle = true;
    std::string txt;
    list.ExportAsTXT(txt);
    const auto lines = TImageAndPrintObj::CountLines(txt);
    ASSERT_GT(lines, 30);
    const auto obj = list.CreateImageAndPrintObj(0);
    EXPECT_EQ(obj->FontName(), "DejaVu Sans Mono");
    EXPECT_EQ(obj->Y(), 20 + lines * obj->GetLineHeight());
    EXPECT_EQ(obj->Height(), obj->Y() + 20);

    // No fixed-pitch candidate installed: the system's fixed font.
    list.ExportFormatInfo.MonospaceFontName = std::string(1, '\0');
    const auto fallback = list.CreateImageAndPrintObj(0);
    EXPECT_FALSE(fallback->FontName().empty());
    EXPECT_NE(fallback->FontName(), std::string(1, '\0'));
}

TEST_F(TPictureListTest, GroupCaptionsAreOrdinaryRowsOfTheFirstColumn)
{
    TFileListView list;
    Fill(list, 25);
    list.ExportColumns = {{flvColSize, 0}, {flvColName, 0}};
    list.Items()[20].FilePath = "/data/a folder with a really long name for its group caption/x.dat";
    list.GroupedOutput = true;
    list.GroupingColumns = {flvColFolder};
    const auto obj = list.CreateImageAndPrintObj(0);
    const std::string longest = "a folder with a really long name for its group caption";
    ASSERT_EQ(list.GetExportGroupKey(20), longest);
    ASSERT_EQ(obj->TableColumnWidths().size(), 2U);
    EXPECT_EQ(obj->TableColumnWidths()[0], obj->GetTextWidth(longest));
    // Groups carry their caption rows: no caption row above the table.
    TStrArray2D table;
    list.GetExportTable(false, false, true, table);
    const std::int32_t h = obj->GetLineHeight();
    EXPECT_EQ(obj->Y(), 20 + static_cast<std::int32_t>(table.size() + 2) * h); // + empty line + summary

    // Caption rows off inside the groups: one caption row above the table.
    list.ExportFormatInfo.GroupHeaderRows = false;
    const auto single = list.CreateImageAndPrintObj(0);
    list.GetExportTable(false, false, true, table);
    EXPECT_EQ(single->Y(), 20 + static_cast<std::int32_t>(table.size() + 3) * h);
}

TEST_F(TPictureListTest, ClipboardHoldsThePictureOfTheList)
{
    TFileListView list;
    Fill(list, 8);
    for (const bool layout : {false, true}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(list.CopyImageToClipboard(layout));
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        const auto obj = list.CreateImageAndPrintObj(layout ? 2 : 0);
        EXPECT_EQ(copied.size(), obj->GetBitmap().size());
        EXPECT_TRUE(copied == obj->GetBitmap());
    }
    // The print layout uses the print settings in centimetres: 2 cm margins are 57 px.
    const auto layout = list.CreateImageAndPrintObj(2);
    EXPECT_EQ(layout->X(), 57);
    EXPECT_EQ(layout->Height(), layout->Y() + 57);
    EXPECT_EQ(layout->PageNumber, 1);
}

TEST_F(TPictureListTest, SavesReportTheTruth)
{
    TTempFolder temp;
    TFileListView list;
    Fill(list, 8);
    const auto obj = list.CreateImageAndPrintObj(0);
    WriteRawRGB(obj->GetBitmap(), temp.File("expected.rgb"));
    const std::string size = std::to_string(obj->Width()) + " " + std::to_string(obj->Height());
    ASSERT_TRUE(list.SaveToPNGFile(temp.File("list.png")));
    ASSERT_TRUE(list.SaveToBMPFile(temp.File("list.bmp")));
    ASSERT_TRUE(list.SaveToJPGFile(temp.File("list.jpg")));
    if (RunCommand("/usr/bin/python3 -c 'import PIL'").ExitCode == 0) {
        const std::string check = "/usr/bin/python3 " DORVANE_TESTS_DIR "/output_qt/data/check_picture.py ";
        for (const char* kind : {"png PNG", "bmp BMP"}) {
            const std::string k(kind);
            const auto result = RunCommand(check + Quoted(temp.File("list." + k.substr(0, 3))) + " " + k.substr(4) +
                                           " " + size + " " + Quoted(temp.File("expected.rgb")));
            EXPECT_EQ(result.ExitCode, 0) << kind << ": " << result.Output;
        }
        const auto result = RunCommand(check + Quoted(temp.File("list.jpg")) + " JPEG " + size);
        EXPECT_EQ(result.ExitCode, 0) << result.Output;
    }
    // GIF: nothing written, whether or not a file is there.
    EXPECT_FALSE(list.SaveToGIFFile(temp.File("list.gif")));
    EXPECT_FALSE(std::filesystem::exists(temp.File("list.gif")));
    WriteBytes(temp.File("old.gif"), "old");
    EXPECT_FALSE(list.SaveToGIFFile(temp.File("old.gif")));
    EXPECT_EQ(ReadBytes(temp.File("old.gif")), "old");

    // A failing rename over an old picture: False, the old file stays.
    TPlatformWriteCalls calls;
    calls.Rename = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    const bool saved = list.SaveToPNGFile(temp.File("list.bmp"));
    ResetPlatformWriteCallsForTest();
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(temp.File("list.bmp")).substr(0, 2), "BM");
}

// A list of 20,000 entries is far taller than JPEG's 65,500 px; as PNG and
// BMP it is saved whole (the name column at 6 pt keeps the test small), and
// PIL reads the size the rows make.
TEST_F(TPictureListTest, ALongListSavesAsPNGAndBMP)
{
    if (!HaveTool("/usr/bin/python3") || RunCommand("/usr/bin/python3 -c 'import PIL'").ExitCode != 0)
        GTEST_SKIP() << "python3-pil is not installed";
    TTempFolder temp;
    TFileListView list;
    Fill(list, 20000);
    list.ExportColumns = {{flvColName, 0}};
    list.ExportFormatInfo.ImageFontSize = 6;
    std::string size;
    {
        const auto obj = list.CreateImageAndPrintObj(0);
        // Margins of 20, the caption row, 20,000 rows and the summary.
        EXPECT_EQ(obj->Height(), 20 + 20002 * obj->GetLineHeight() + 20);
        EXPECT_GT(obj->Height(), 65500);
        size = std::to_string(obj->Width()) + " " + std::to_string(obj->Height());
    }
    const std::string check = "/usr/bin/python3 " DORVANE_TESTS_DIR "/output_qt/data/check_picture.py ";
    ASSERT_TRUE(list.SaveToPNGFile(temp.File("long.png")));
    auto result = RunCommand(check + Quoted(temp.File("long.png")) + " PNG " + size);
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
    ASSERT_TRUE(list.SaveToBMPFile(temp.File("long.bmp")));
    result = RunCommand(check + Quoted(temp.File("long.bmp")) + " BMP " + size);
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
    EXPECT_THROW(list.SaveToJPGFile(temp.File("long.jpg")), EImageTooLargeError);
    EXPECT_FALSE(std::filesystem::exists(temp.File("long.jpg")));
}

TEST_F(TPictureListTest, AListTooLongForAPictureRaisesAndWritesNothing)
{
    TTempFolder temp;
    TFileListView list;
    Fill(list, 4000);
    list.ExportFormatInfo.ImageFontSize = 200; // 4,000 lines of a 200 pt font are far above 65,500 px
    EXPECT_THROW(list.SaveToPNGFile(temp.File("big.png")), EImageTooLargeError);
    EXPECT_THROW(list.CopyImageToClipboard(false), EImageTooLargeError);
    EXPECT_FALSE(std::filesystem::exists(temp.File("big.png")));
}

// A list too large for a picture is refused before any cell or line is
// measured where a row per entry makes it too tall already (4,000 rows 3,000
// px apart, past the 8,388,607 px of a side), and after a few hundred rows
// where the widths decide (4,000 rows of 200 pt, 1.2 million px high, are
// too large at any width past some 220 px): in a table, grouped or not, and in the
// text style.
TEST_F(TPictureListTest, AListTooLargeIsRefusedBeforeItsCellsAreMeasured)
{
    TFileListView list;
    Fill(list, 4000);
    list.GroupingColumns = {flvColFolder};
    auto& f = list.ExportFormatInfo;
    struct TCase {
        std::int32_t FontSize;
        std::int32_t LineSpacing;
        std::int64_t MostMeasured;
    };
    for (const TCase& c : {TCase{12, 3000, 2}, TCase{200, 0, 1100}}) {
        f.ImageFontSize = c.FontSize;
        f.ImageLineSpacing = c.LineSpacing;
        for (const auto& [grouped, textStyle] : {std::pair{false, false}, {true, false}, {false, true}}) {
            SCOPED_TRACE(std::to_string(c.FontSize) + " pt, grouped " + std::to_string(grouped) + ", text " +
                         std::to_string(textStyle));
            list.GroupedOutput = grouped;
            f.ImageTextStyle = textStyle;
            const auto obj = TImageAndPrintObj::Create(10, 10, f.ImageBackgroundColor);
            EXPECT_THROW(list.ApplyImageAndPrintSettings(0, *obj), EImageTooLargeError);
            EXPECT_LE(obj->MeasuredTextCount(), c.MostMeasured);
            EXPECT_THROW(list.LayOutPicture(0, nullptr), EImageTooLargeError);
        }
    }
}

// A refused picture names the size it would have, where it was measured
// whole, or the size measured when it was refused, marked "at least": never
// a width measured part way as the picture's. The real sizes are worked out
// from every text of the list (ListPictureTestSupport.h).
TEST_F(TPictureListTest, ARefusalNamesTheSizeOrAtLeastWhatWasMeasured)
{
    TFileListView list;
    Fill(list, 30);
    {
        // The sizes worked out agree with a picture that can be made.
        const auto obj = list.CreateImageAndPrintObj(0);
        const TListPictureSize real = MeasureListPictureSize(list);
        ASSERT_EQ(real.Width, obj->Width());
        ASSERT_EQ(real.Height, obj->Height());
    }
    auto& f = list.ExportFormatInfo;
    const auto refusal = [&list](bool ALayOut) {
        try {
            if (ALayOut)
                list.LayOutPicture(0, nullptr);
            else
                list.CreateImageAndPrintObj(0);
        } catch (const EImageTooLargeError& e) {
            return e;
        }
        ADD_FAILURE() << "not refused";
        return EImageTooLargeError("", 0, 0);
    };
    const auto expectHonest = [&](const EImageTooLargeError& AError, const TListPictureSize& AReal, bool AExact) {
        // The figures show why: a side or the pixels past their limit.
        EXPECT_TRUE(AError.Width > TImageAndPrintObj::kMaxImageSide ||
                    AError.Height > TImageAndPrintObj::kMaxImageSide ||
                    AError.Width * AError.Height > TImageAndPrintObj::kMaxImagePixels)
            << AError.Width << " x " << AError.Height;
        EXPECT_EQ(AError.AtLeast, !AExact);
        if (AError.AtLeast) {
            EXPECT_GE(AError.Width, f.ImageMarginLeft + f.ImageMarginRight);
            EXPECT_LE(AError.Width, AReal.Width);
            EXPECT_LE(AError.Height, AReal.Height);
        } else {
            EXPECT_EQ(AError.Width, AReal.Width);
            EXPECT_EQ(AError.Height, AReal.Height);
        }
    };

    // 100,000 entries of 12 pt, 1.9 million px high: refused after the first
    // rows, whose names are shorter than "entry-100000.dat" at the end.
    list.Items().clear();
    Fill(list, 100000);
    TListPictureSize real = MeasureListPictureSize(list);
    for (const bool layOut : {true, false}) {
        SCOPED_TRACE(layOut);
        const EImageTooLargeError e = refusal(layOut);
        expectHonest(e, real, false);
        EXPECT_LT(e.Width, real.Width);
    }

    // Too tall by the lines alone (4,000 lines 3,000 px apart): no row is
    // measured, the captions give the least width.
    list.Items().clear();
    Fill(list, 4000);
    f.ImageLineSpacing = 3000;
    real = MeasureListPictureSize(list);
    for (const bool layOut : {true, false}) {
        SCOPED_TRACE(layOut);
        const EImageTooLargeError e = refusal(layOut);
        expectHonest(e, real, false);
        EXPECT_GT(e.Width, f.ImageMarginLeft + f.ImageMarginRight + 15);
    }
    f.ImageTextStyle = true;
    const EImageTooLargeError text = refusal(true);
    EXPECT_TRUE(text.AtLeast);
    EXPECT_GE(text.Width, f.ImageMarginLeft + f.ImageMarginRight);
    EXPECT_GT(text.Height, TImageAndPrintObj::kMaxImageSide);
    f.ImageTextStyle = false;
    f.ImageLineSpacing = 0;

    // 400 rows of 400 pt without a caption row: every cell is measured
    // before the refusal, so the size is the picture's; with a summary line
    // still to come it is the least.
    list.Items().clear();
    Fill(list, 400);
    f.ImageFontSize = 400;
    f.HeaderRow = false;
    f.SummaryFileCount = f.SummarySize = f.SummaryDuration = f.SummaryLineCount = f.SummaryCharCount =
        f.SummaryWordCount = false;
    real = MeasureListPictureSize(list);
    for (const bool layOut : {true, false})
        expectHonest(refusal(layOut), real, true);
    f.SummaryFileCount = true;
    real = MeasureListPictureSize(list);
    for (const bool layOut : {true, false})
        expectHonest(refusal(layOut), real, false);
}

// A grouped list has an empty line between its table and its summary line:
// a picture refused at that empty line still has the summary to come, so
// its size is the least, not the picture's.
TEST_F(TPictureListTest, ARefusalBeforeTheSummaryOfAGroupedListIsTheLeast)
{
    TFileListView list;
    Fill(list, 30);
    list.GroupingColumns = {flvColFolder};
    list.GroupedOutput = true;
    auto& f = list.ExportFormatInfo;
    f.SummarySize = f.SummaryDuration = f.SummaryLineCount = f.SummaryCharCount = f.SummaryWordCount = false;
    ASSERT_TRUE(list.IsExportGrouped());
    ASSERT_TRUE(list.HasSummary());
    std::int64_t width = 0, tableEnd = 0, h = 0;
    {
        const auto obj = list.CreateImageAndPrintObj(0);
        h = obj->GetLineHeight();
        width = obj->Width();
        // The empty line and the summary follow the table.
        tableEnd = obj->Y() - 2 * h;
        ASSERT_EQ(obj->Height(), obj->Y() + f.ImageMarginBottom);
    }
    // The bottom margin puts the table's last line just within the pixel
    // limit: the empty line below it passes the limit.
    f.ImageMarginBottom = static_cast<std::int32_t>(TImageAndPrintObj::kMaxImagePixels / width - tableEnd);
    const std::int64_t realHeight = tableEnd + 2 * h + f.ImageMarginBottom;
    try {
        list.LayOutPicture(0, nullptr);
        ADD_FAILURE() << "not refused";
    } catch (const EImageTooLargeError& e) {
        EXPECT_EQ(e.Width, width);
        EXPECT_EQ(e.Height, tableEnd + h + f.ImageMarginBottom);
        EXPECT_LT(e.Height, realHeight);
        EXPECT_TRUE(e.AtLeast);
    }
}

namespace {

// A list whose read-out results can be handed over by the test.
class TReadOutList : public TFileListView {
public:
    using TFileListView::DoReadOutResults;
};

} // namespace

// A refusal depends on the texts the picture shows, not on their order: laid
// out again after a sort it is refused at once, with the same figures; any
// change of the entries, their texts, the read-out results, the output
// columns, the grouping or the options lays it out anew.
TEST_F(TPictureListTest, ARefusalIsKeptWhileOnlyTheOrderChanges)
{
    TReadOutList list;
    Fill(list, 4000);
    list.ExportFormatInfo.ImageFontSize = 200; // 1.2 million px high: refused
    list.ExportFormatInfo.PrintFontSize = 200; // in the print layout too
    EImageTooLargeError first("", 0, 0);
    const auto layOutAfter = [&](bool AOrderOnly) {
        const std::int64_t before = list.PictureLayoutCount();
        try {
            list.LayOutPicture(0, nullptr, AOrderOnly);
            ADD_FAILURE() << "not refused";
        } catch (const EImageTooLargeError& e) {
            first = e;
        }
        return list.PictureLayoutCount() - before;
    };
    EXPECT_EQ(layOutAfter(true), 1); // nothing kept yet
    const EImageTooLargeError kept = first;
    for (const bool ascending : {false, true}) {
        list.SortItems(flvColName, 0, ascending);
        EXPECT_EQ(layOutAfter(true), 0);
        EXPECT_EQ(first.Width, kept.Width);
        EXPECT_EQ(first.Height, kept.Height);
        EXPECT_EQ(first.AtLeast, kept.AtLeast);
    }
    // The caller says more than the order changed.
    EXPECT_EQ(layOutAfter(false), 1);
    EXPECT_EQ(layOutAfter(true), 0);

    struct TChange {
        const char* Name;
        std::function<void()> Make;
    };
    const TChange changes[] = {
        {"an entry more", [&] { list.Items().push_back(list.Items()[0]); }},
        {"an entry's text", [&] { list.Items()[7].FileName = "a much longer name than any other.dat"; }},
        {"a read-out result", [&] { list.DoReadOutResults(); }},
        {"the output columns", [&] { list.ExportColumns = {{flvColName, 0}}; }},
        {"the grouping",
         [&] {
             list.GroupingColumns = {flvColFolder};
             list.GroupedOutput = true;
         }},
        {"the font", [&] { list.ExportFormatInfo.ImageFontName = "DejaVu Sans Mono"; }},
        {"a margin", [&] { list.ExportFormatInfo.ImageMarginLeft = 30; }},
        {"a cell format", [&] { list.ExportFormatInfo.NameWithExtension = false; }},
        {"the summary", [&] { list.ExportFormatInfo.SummarySize = false; }},
    };
    for (const TChange& change : changes) {
        SCOPED_TRACE(change.Name);
        change.Make();
        EXPECT_EQ(layOutAfter(true), 1);
        list.SortItems(flvColSize, 0, false);
        EXPECT_EQ(layOutAfter(true), 0);
    }
    // Another mode is another picture.
    const std::int64_t before = list.PictureLayoutCount();
    EXPECT_THROW(list.LayOutPicture(2, nullptr, true), EImageTooLargeError);
    EXPECT_EQ(list.PictureLayoutCount(), before + 1);

    // A picture that can be made forgets the refusal.
    list.Items().resize(20);
    EXPECT_NO_THROW(list.LayOutPicture(0, nullptr, true));
    EXPECT_EQ(list.PictureLayoutCount(), before + 2);
}

namespace {

// Parts of the picture: corners, the middle, a thin band cutting rows and
// cells, single pixels, and more than the picture holds.
std::vector<QRect> PartsOf(QSize ASize, std::int32_t ALineHeight)
{
    const int w = ASize.width(), h = ASize.height();
    return {{0, 0, 250, 180},
            {w / 3, h / 2, w / 2, 4 * ALineHeight + 3},
            {w - 60, h - 90, 60, 90},
            {0, 20 + 3 * ALineHeight + ALineHeight / 2, w, ALineHeight},
            {w / 2, h / 3, 1, 1},
            {-10, h - 40, w + 20, 100}};
}

} // namespace

// Any part of a laid-out picture is that part of the whole picture, pixel
// for pixel: flat and grouped, with title and summary or in the text style,
// as a picture and as the print layout.
TEST_F(TPictureListTest, AnyPartOfTheLaidOutPictureIsThatPartOfTheWholePicture)
{
    TFileListView list;
    Fill(list, 60);
    list.Items()[17].FilePath = "/data/a folder with a long name/entry-0018.dat";
    list.GroupingColumns = {flvColFolder};
    auto& f = list.ExportFormatInfo;
    f.TitleLine = true;
    f.TitleText = "Files of the week";
    f.ImageLineSpacing = 2;
    struct TCase {
        std::int32_t Mode;
        bool Grouped;
        bool TextStyle;
    };
    for (const TCase& c : {TCase{0, false, false}, TCase{0, true, false}, TCase{0, false, true}, TCase{0, true, true},
                           TCase{2, false, false}, TCase{2, true, false}}) {
        SCOPED_TRACE(std::to_string(c.Mode) + " grouped " + std::to_string(c.Grouped) + " text " +
                     std::to_string(c.TextStyle));
        list.GroupedOutput = c.Grouped;
        f.ImageTextStyle = c.TextStyle;
        const auto whole = list.CreateImageAndPrintObj(c.Mode);
        const QImage& picture = whole->GetBitmap();
        const auto laidOut = list.LayOutPicture(c.Mode, nullptr);
        ASSERT_EQ(laidOut->Size(), picture.size());
        for (const QRect& part : PartsOf(picture.size(), whole->GetLineHeight())) {
            SCOPED_TRACE(std::to_string(part.x()) + "," + std::to_string(part.y()) + " " +
                         std::to_string(part.width()) + "x" + std::to_string(part.height()));
            const QRect inside = part & picture.rect();
            EXPECT_TRUE(laidOut->DrawWindow(part) == picture.copy(inside));
        }
        EXPECT_TRUE(laidOut->DrawWindow(QRect(0, picture.height(), 10, 10)).isNull());
    }
}

// Widths do not depend on the order: laid out again after a sort, the
// picture measures nothing but its title and summary, and its parts are
// those of the whole picture in the new order. A new entry is measured.
TEST_F(TPictureListTest, ASortKeepsTheMeasuredWidths)
{
    TFileListView list;
    Fill(list, 500);
    list.Items()[123].FileName = "a much longer name than any other.dat";
    const auto before = list.LayOutPicture(0, nullptr);
    EXPECT_GE(before->LayoutMeasuredTextCount(), 1000); // every cell
    for (const bool ascending : {false, true}) {
        SCOPED_TRACE(ascending);
        list.SortItems(flvColName, 0, ascending);
        const auto after = list.LayOutPicture(0, before.get());
        EXPECT_LE(after->LayoutMeasuredTextCount(), 4); // the summary line
        const auto whole = list.CreateImageAndPrintObj(0);
        ASSERT_EQ(after->Size(), whole->GetBitmap().size());
        for (const QRect& part : PartsOf(after->Size(), whole->GetLineHeight()))
            EXPECT_TRUE(after->DrawWindow(part) == whole->GetBitmap().copy(part & whole->GetBitmap().rect()));
    }
    TFileListViewItem item = list.Items()[0];
    item.FileName = "new entry.dat";
    list.Items().push_back(item);
    const auto grown = list.LayOutPicture(0, before.get());
    EXPECT_GE(grown->LayoutMeasuredTextCount(), 1000);
}

// A picture laid out for other output columns draws nothing until it is
// laid out again: the preview may be painted after the columns changed and
// before its new layout, and the rows it would read have more cells than it
// has widths and date patterns for.
TEST_F(TPictureListTest, APictureOfOtherColumnsDrawsNothing)
{
    TFileListView list;
    Fill(list, 40);
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped);
        list.GroupingColumns = grouped ? TFileListViewColumnTypeArr{flvColFolder} : TFileListViewColumnTypeArr{};
        list.GroupedOutput = grouped;
        list.ExportColumns = {{flvColName, 0}, {flvColSize, 0}};
        const auto picture = list.LayOutPicture(0, nullptr);
        ASSERT_FALSE(picture->DrawWindow(QRect(0, 0, 200, 200)).isNull());
        const std::int64_t drawn = picture->DrawnRowCount();
        list.ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}, {flvColPath, 0}, {flvColExt, 0}};
        EXPECT_TRUE(picture->DrawWindow(QRect(0, 0, 200, 200)).isNull());
        EXPECT_EQ(picture->DrawnRowCount(), drawn);
    }
}

// --- Printing --------------------------------------------------------------------

namespace {
void PdfPrinter(QPrinter& APrinter, const std::string& APath)
{
    APrinter.setOutputFormat(QPrinter::PdfFormat);
    APrinter.setOutputFileName(QString::fromStdString(APath));
    APrinter.setPageSize(QPageSize(QPageSize::A5));
    APrinter.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}
} // namespace

TEST_F(TPictureListTest, PrintsEveryRowOnceWithoutSplittingRows)
{
    if (!HaveTool("/usr/bin/pdftotext") || !HaveTool("/usr/bin/pdfinfo"))
        GTEST_SKIP() << "poppler-utils is not installed";
    TTempFolder temp;
    TFileListView list;
    Fill(list, 200);
    list.ExportFormatInfo.TitleLine = true;
    list.ExportFormatInfo.TitleText = "Printed list";
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, temp.File("list.pdf"));
    list.Printer = &printer;

    // The expected page count from the page's figures: the title, an empty
    // line, the caption row, 200 rows and the summary, as many to a page as
    // fit between the 2 cm margins.
    std::int32_t linesPerPage = 0;
    {
        QPrinter probe(QPrinter::HighResolution);
        PdfPrinter(probe, temp.File("probe.pdf"));
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "", "", &probe);
        obj->SetFontName("DejaVu Sans");
        obj->SetFontSize(12);
        linesPerPage = (obj->Height() - 2 * obj->VerticalToPixels(2.0)) / obj->GetLineHeight();
    }
    ASSERT_GT(linesPerPage, 10);
    const int lines = 204;
    const int expectedPages = (lines + linesPerPage - 1) / linesPerPage;
    ASSERT_NE(lines % linesPerPage, 0) << "choose another page size: the last line would fill a page";

    // A printer name that is not installed prints on the list's printer.
    ASSERT_TRUE(list.Print("File List", "No such printer"));
    std::string info;
    ASSERT_EQ(PdfPageCount(temp.File("list.pdf"), &info), expectedPages) << info;
    EXPECT_NE(info.find("Title:           File List"), std::string::npos) << info;
    EXPECT_NE(info.find("420 x 595 pts"), std::string::npos) << info; // A5

    const std::string all = PdfText(temp.File("list.pdf"));
    EXPECT_EQ(CountOccurrences(all, "Printed list"), 1);
    EXPECT_EQ(CountOccurrences(all, list.GetSummaryText()), 1) << list.GetSummaryText();
    std::vector<std::string> pages;
    for (int p = 1; p <= expectedPages; ++p)
        pages.push_back(PdfText(temp.File("list.pdf"), p));
    int lastPage = 0;
    for (int i = 1; i <= 200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "entry-%04d.dat", i);
        const std::string size = std::to_string(70000 + i);
        ASSERT_EQ(CountOccurrences(all, name), 1) << name;
        ASSERT_EQ(CountOccurrences(all, size), 1) << size;
        int page = 0;
        while (page < expectedPages && pages[static_cast<std::size_t>(page)].find(name) == std::string::npos)
            ++page;
        ASSERT_LT(page, expectedPages);
        // Both cells of the row on the same page, pages in list order.
        EXPECT_NE(pages[static_cast<std::size_t>(page)].find(size), std::string::npos) << name;
        EXPECT_GE(page, lastPage);
        lastPage = page;
    }
    EXPECT_EQ(lastPage, expectedPages - 1);
}

// A list wider than the page (Name, Type, Size and long paths, the title
// on) prints in bands of columns; page k of every band holds the same
// entries, flat or grouped by folder, so the pages lie side by side. The
// entries of a page as pdftotext -layout reads them.
TEST_F(TPictureListTest, PrintedBandsHoldTheSameEntriesPageByPage)
{
    if (!HaveTool("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "flat");
        TTempFolder temp;
        TFileListView list;
        Fill(list, 116);
        for (auto& item : list.Items())
            item.FilePath = "/data/a-long-folder-name-that-makes-the-path-column-wide/" +
                            item.FilePath.substr(std::string("/data/").size());
        list.ExportColumns = {{flvColName, 0}, {flvColType, 0}, {flvColSize, 0}, {flvColPath, 0}};
        list.ExportFormatInfo.TitleLine = true;
        list.ExportFormatInfo.TitleText = "Printed list";
        list.GroupedOutput = grouped;
        list.GroupingColumns = {flvColFolder};
        ASSERT_TRUE(list.HasSummary());
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, temp.File("list.pdf"));
        list.Printer = &printer;
        ASSERT_TRUE(list.Print("File List", ""));

        const std::string text =
            RunCommand("/usr/bin/pdftotext -layout -enc UTF-8 " + Quoted(temp.File("list.pdf")) + " -").Output;
        // Per band (the page shows names, or only paths), its pages' entries.
        const std::regex name(R"RE((^|[^/])entry-([0-9]{4})\.dat)RE");
        const std::regex entry(R"RE(entry-([0-9]{4})\.dat)RE");
        std::vector<std::vector<std::set<int>>> bands;
        int bandKind = -1;
        std::size_t begin = 0;
        for (std::size_t end = text.find('\f'); end != std::string::npos; end = text.find('\f', begin)) {
            const std::string page = text.substr(begin, end - begin);
            begin = end + 1;
            std::set<int> entries;
            for (auto it = std::sregex_iterator(page.begin(), page.end(), entry); it != std::sregex_iterator(); ++it)
                entries.insert(std::stoi((*it)[1]));
            if (entries.empty())
                continue; // the summary alone
            const int kind = std::regex_search(page, name) ? 0 : 1;
            if (kind != bandKind)
                bands.emplace_back();
            bandKind = kind;
            bands.back().push_back(std::move(entries));
        }
        ASSERT_EQ(bands.size(), 2U) << text;
        ASSERT_GE(bands[0].size(), 2U);
        ASSERT_EQ(bands[1].size(), bands[0].size());
        for (std::size_t k = 0; k < bands[0].size(); ++k)
            EXPECT_EQ(bands[1][k], bands[0][k]) << "page " << k + 1 << " of the bands";
        EXPECT_EQ(CountOccurrences(text, "Printed list"), 1);
        EXPECT_EQ(CountOccurrences(text, list.GetSummaryText()), 1);
    }
}

// The print dialog's page range and copies printed to a PDF file: the
// chosen pages, numbered as printed, the whole range once per copy. A list
// of 10 rows on 3 pages; each page is compared with that page of the whole
// list printed once (both read by pdftotext, the count by pdfinfo).
TEST_F(TPictureListTest, APdfFileHoldsTheChosenPagesAsOftenAsTheCopies)
{
    if (!HaveTool("/usr/bin/pdftotext") || !HaveTool("/usr/bin/pdfinfo"))
        GTEST_SKIP() << "poppler-utils is not installed";
    TTempFolder temp;
    const auto print = [&](const std::string& AName, int AFrom, int ATo, int ACopies) {
        TFileListView list;
        Fill(list, 10);
        list.ExportFormatInfo.PrintMarginTop = 1;
        list.ExportFormatInfo.PrintMarginBottom = 1;
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, temp.File(AName));
        printer.setPageSize(QPageSize(QSizeF(100, 52), QPageSize::Millimeter));
        if (AFrom > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(AFrom, ATo);
        }
        printer.setCopyCount(ACopies);
        list.Printer = &printer;
        EXPECT_TRUE(list.Print("File List", ""));
        std::vector<std::string> pages;
        const int count = PdfPageCount(temp.File(AName));
        for (int p = 1; p <= count; ++p)
            pages.push_back(PdfText(temp.File(AName), p));
        return pages;
    };
    const std::vector<std::string> whole = print("whole.pdf", 0, 0, 1);
    ASSERT_EQ(whole.size(), 3U) << "choose another page size";
    ASSERT_NE(whole[0], whole[1]);
    ASSERT_NE(whole[1], whole[2]);
    struct TCase {
        int From, To, Copies;
        std::vector<int> Pages; // of the whole list, in the order printed
    };
    const TCase cases[] = {
        {2, 2, 2, {2, 2}},
        {2, 2, 1, {2}},
        {2, 3, 2, {2, 3, 2, 3}},
        {0, 0, 2, {1, 2, 3, 1, 2, 3}},
        {3, 9, 1, {3}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pages " << c.From << " to " << c.To << ", " << c.Copies << " copies");
        const std::vector<std::string> printed = print("chosen.pdf", c.From, c.To, c.Copies);
        ASSERT_EQ(printed.size(), c.Pages.size());
        for (std::size_t i = 0; i < printed.size(); ++i)
            EXPECT_EQ(printed[i], whole[std::size_t(c.Pages[i] - 1)]) << "printed page " << i + 1;
    }
}

// The failure reaches the caller with the file and the system's reason.
TEST_F(TPictureListTest, PrintingThatCannotStartSaysWhy)
{
    TTempFolder temp;
    TFileListView list;
    Fill(list, 3);
    QPrinter printer(QPrinter::HighResolution);
    const std::string target = temp.File("no/such/folder/list.pdf");
    PdfPrinter(printer, target);
    list.Printer = &printer;
    try {
        list.Print("File List", "");
        ADD_FAILURE() << "the job started";
    } catch (const EPrintJobError& e) {
        EXPECT_EQ(e.FileName, target);
        EXPECT_EQ(e.ErrorCode, ENOENT);
    }
}
