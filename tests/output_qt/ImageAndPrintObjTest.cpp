#include "output/qt/KelImageAndPrintObj.h"

#include "output/KelImageEncoders.h"
#include "platform/PlatformSafeFile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/output_qt/PictureTestSupport.h"

#include <QFontInfo>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace {

constexpr TColor kBackground = 0x00336699; // $00BBGGRR: red 0x99, green 0x66, blue 0x33
const QRgb kBackgroundRgb = qRgb(0x99, 0x66, 0x33);

std::unique_ptr<TImageAndPrintObj> MakePicture()
{
    auto obj = TImageAndPrintObj::Create(10, 10, kBackground);
    obj->SetFontName("DejaVu Sans");
    return obj;
}

bool HavePIL()
{
    return HaveTool("/usr/bin/python3") && RunCommand("/usr/bin/python3 -c 'import PIL'").ExitCode == 0;
}

const std::string kCheckPicture = "/usr/bin/python3 " DORVANE_TEST_DATA_DIR "/check_picture.py ";

std::string SizeArguments(const QImage& AImage)
{
    return std::to_string(AImage.width()) + " " + std::to_string(AImage.height());
}

// Saves the picture as AName.png and AName.bmp; PIL must read back exactly
// the pixels drawn.
void ExpectPNGAndBMPAsDrawn(const TImageAndPrintObj& AObj, const TTempFolder& ATemp, const std::string& AName)
{
    const QImage& image = AObj.GetBitmap();
    WriteRawRGB(image, ATemp.File("expected.rgb"));
    for (const bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
        const std::string file = ATemp.File(AName + (png ? ".png" : ".bmp"));
        ASSERT_TRUE(png ? AObj.SaveToPNGFile(file) : AObj.SaveToBMPFile(file));
        const auto result = RunCommand(kCheckPicture + Quoted(file) + (png ? " PNG " : " BMP ") +
                                       SizeArguments(image) + " " + Quoted(ATemp.File("expected.rgb")));
        EXPECT_EQ(result.ExitCode, 0) << result.Output;
    }
}

} // namespace

TEST(ImageAndPrintObj, StartValuesPerTarget)
{
    const auto picture = TImageAndPrintObj::Create(10, 10, kBackground);
    EXPECT_EQ(picture->Width(), 10);
    EXPECT_EQ(picture->Height(), 10);
    EXPECT_EQ(picture->FontSize(), 12);
    EXPECT_EQ(picture->MarginLeft(), 12);
    EXPECT_EQ(picture->ColSpacing(), 15);
    EXPECT_EQ(picture->X(), 12);
    EXPECT_EQ(picture->Y(), 12);
    EXPECT_EQ(picture->ColorBackground(), kBackground);
    EXPECT_FALSE(picture->AutoSize);
    EXPECT_EQ(picture->GetBitmap().format(), QImage::Format_RGB32);
    EXPECT_TRUE(AllPixels(picture->GetBitmap(), picture->GetBitmap().rect(), kBackgroundRgb));
    // 96 dpi whatever the screen: 12 pt are 16 px.
    EXPECT_EQ(picture->GetBitmap().dotsPerMeterX(), 3780);
    QFont font("DejaVu Sans");
    font.setPointSize(12);
    EXPECT_EQ(QFontInfo(QFont(font, &picture->GetBitmap())).pixelSize(), 16);

    const auto layout = TImageAndPrintObj::CreateForPrinter(true, "job", "");
    EXPECT_EQ(layout->Target(), ipoTargetPrintLayout);
    EXPECT_TRUE(layout->AutoSize);
    EXPECT_EQ(layout->Width(), 1);
    EXPECT_EQ(layout->ColorBackground(), clWhite);
    // 1.3 cm and 1.5 cm at 28.35 px/cm, halves to even.
    EXPECT_EQ(layout->X(), 37);
    EXPECT_EQ(layout->Y(), 43);
    EXPECT_EQ(layout->HorizontalToPixels(0.7), 20);
}

TEST(ImageAndPrintObj, LengthsToPixelsPerTarget)
{
    const auto picture = MakePicture();
    const auto layout = TImageAndPrintObj::CreateForPrinter(true, "", "");
    struct TCase {
        double Value;
        std::int32_t Picture;
        std::int32_t Layout;
    };
    // The header gaps of 0.5 and 0.2 vanish on a picture (halves to even).
    for (const TCase& c : {TCase{0.5, 0, 14}, TCase{0.2, 0, 6}, TCase{1.5, 2, 43}, TCase{2.5, 2, 71},
                           TCase{2.0, 2, 57}, TCase{-0.5, 0, -14}}) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(picture->VerticalToPixels(c.Value), c.Picture);
        EXPECT_EQ(layout->VerticalToPixels(c.Value), c.Layout);
        EXPECT_EQ(layout->HorizontalToPixels(c.Value), c.Layout);
    }
    // Remaining space: pixels on a picture, whole centimetres on the layout.
    picture->SetHeight(100);
    EXPECT_EQ(picture->RemainingSpaceToMarginBottom(), 100 - 12 - 12);
    layout->SetHeight(300); // 300 - 43 - 43 = 214 px = 7.55 cm
    EXPECT_EQ(layout->RemainingSpaceToMarginBottom(), 8);

    EXPECT_EQ(TImageAndPrintObj::CountLines(""), 0);
    EXPECT_EQ(TImageAndPrintObj::CountLines("a"), 1);
    EXPECT_EQ(TImageAndPrintObj::CountLines("a\r\nb\nc\r\n"), 3);
    picture->SetLineSpacing(3);
    const std::int32_t h = picture->GetLineHeight();
    EXPECT_EQ(picture->GetLinesHeight(0), 0);
    EXPECT_EQ(picture->GetLinesHeight(1), h);
    EXPECT_EQ(picture->GetLinesHeight(4), 4 * h + 3 * 3);
}

TEST(ImageAndPrintObj, AutoSizeGrowsToTheContentAndFillsNewStripsWithTheBackground)
{
    const auto obj = MakePicture();
    obj->AutoSize = true;
    obj->SetFontColor(clWhite);
    obj->SetLineSpacing(4);
    const std::int32_t h = obj->GetLineHeight();
    obj->WriteLine("Short", taLeftJustify, true);
    const std::string longer = "A longer second line, Wg";
    obj->WriteLine(longer, taLeftJustify, true);
    EXPECT_EQ(obj->Y(), 12 + h + 4 + h);
    EXPECT_EQ(obj->Width(), 12 + obj->GetTextWidth(longer) + 12);
    EXPECT_EQ(obj->Height(), 12 + h + 4 + h + 12);

    const QImage& image = obj->GetBitmap();
    // Everything outside the two text boxes is background, the margins included.
    QImage outside = image.copy();
    const QRect first(12, 12, obj->GetTextWidth("Short"), h);
    const QRect second(12, 12 + h + 4, obj->GetTextWidth(longer), h);
    for (const QRect& box : {first, second})
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                outside.setPixel(x, y, kBackgroundRgb);
    EXPECT_TRUE(AllPixels(outside, outside.rect(), kBackgroundRgb));
    // And the text is there, in the font colour, inside its boxes.
    EXPECT_FALSE(AllPixels(image, second, kBackgroundRgb));
    EXPECT_TRUE(InkBox(image, kBackgroundRgb).intersects(first));

    // It never shrinks.
    obj->ResetPosition();
    obj->WriteLine("x", taLeftJustify, false);
    EXPECT_EQ(obj->Width(), 12 + obj->GetTextWidth(longer) + 12);
}

TEST(ImageAndPrintObj, AlignmentsAndTables)
{
    const auto obj = MakePicture();
    obj->SetWidth(400);
    obj->SetHeight(300);
    obj->SetFontColor(clBlack);
    const std::int32_t h = obj->GetLineHeight();
    // Right alignment ends at Width - right margin; centring halves toward zero.
    obj->WriteLine("Right", taRightJustify, true);
    const QRect right = InkBox(obj->GetBitmap().copy(0, 12, 400, h), kBackgroundRgb);
    EXPECT_LE(right.right(), 400 - 12 - 1);
    EXPECT_GE(right.right(), 400 - 12 - 4);
    EXPECT_GE(right.left(), 400 - 12 - obj->GetTextWidth("Right"));

    // Columns: as wide as their widest cell or bold caption, 15 px apart.
    auto table = TImageAndPrintObj::Create(10, 10, clWhite);
    table->SetFontName("DejaVu Sans");
    table->AutoSize = true;
    const TIPOColumnInfoRecArr columns = {{taLeftJustify, "Name"}, {taRightJustify, "Size"}, {taCenter, "Mid"}};
    const TStrArray2D rows = {{"a-rather-long-name.txt", "1", "x"}, {"b", "123456789", ""}, {"c"}};
    table->DrawTable(true, columns, rows);
    const TIntArray& widths = table->TableColumnWidths();
    ASSERT_EQ(widths.size(), 3U);
    EXPECT_EQ(widths[0], table->GetTextWidth("a-rather-long-name.txt"));
    EXPECT_EQ(widths[1], table->GetTextWidth("123456789"));
    table->SetFontBold(true);
    EXPECT_EQ(widths[2], table->GetTextWidth("Mid")); // the bold caption is wider than "x"
    table->SetFontBold(false);
    EXPECT_FALSE(table->FontBold()); // the style came back after the caption row
    EXPECT_EQ(table->Width(), 12 + widths[0] + 15 + widths[1] + 15 + widths[2] + 12);
    EXPECT_EQ(table->Y(), 12 + 4 * h);
    EXPECT_EQ(table->Height(), 12 + 4 * h + 12);
    // "1" stands at the right end of its column.
    const int sizeStart = 12 + widths[0] + 15;
    const QRect one = InkBox(table->GetBitmap().copy(sizeStart, 12 + h, widths[1], h), qRgb(255, 255, 255));
    EXPECT_GE(one.left(), widths[1] - table->GetTextWidth("1"));

    // No rows: nothing happens.
    const std::int32_t y = table->Y();
    table->DrawTable(true, columns, {});
    EXPECT_EQ(table->Y(), y);
}

TEST(ImageAndPrintObj, TextWithLineBreaksIsDrawnLineByLine)
{
    const auto obj = MakePicture();
    obj->AutoSize = true;
    const std::int32_t h = obj->GetLineHeight();
    obj->WriteText("one\r\ntwo\r\nthree, the widest\r\nfour", taLeftJustify, true);
    EXPECT_EQ(obj->Y(), 12 + 4 * h);
    EXPECT_EQ(obj->Height(), 12 + 4 * h + 12);
    EXPECT_EQ(obj->Width(), 12 + obj->GetTextWidth("three, the widest") + 12);
    // Without advancing, y comes back (the lines are drawn all the same).
    obj->WriteText("five\r\nsix", taLeftJustify, false);
    EXPECT_EQ(obj->Y(), 12 + 4 * h);
    EXPECT_EQ(obj->Height(), 12 + 6 * h + 12);
}

TEST(ImageAndPrintObj, HeaderStandsInsideTheTopMarginOnThePrintLayout)
{
    const auto obj = TImageAndPrintObj::CreateForPrinter(true, "", "");
    obj->SetFontName("DejaVu Sans");
    obj->AutoSize = false;
    obj->SetWidth(600);
    obj->SetHeight(400);
    obj->SetMarginTop(4); // 113 px
    obj->Header = true;
    obj->HeaderTextLeft = "Left\r\nsecond line";
    obj->HeaderTextRight = "Page %PAGE_NUMBER%";
    obj->PageNumber = 7;
    obj->DrawHeader();
    const std::int32_t top = 113 - 14 - 6 - obj->GetLinesHeight(2);
    EXPECT_EQ(obj->Y(), top);
    // The rule 0.5 cm above the top margin, from the left to the right margin.
    const QImage& image = obj->GetBitmap();
    EXPECT_EQ(image.pixel(37, 113 - 14) & 0xFFFFFF, 0U);
    EXPECT_EQ(image.pixel(600 - 37 - 1, 113 - 14) & 0xFFFFFF, 0U);
    EXPECT_EQ(image.pixel(20, 113 - 14) & 0xFFFFFF, 0xFFFFFFU);
    // The block of two lines sits between its top and the gap above the rule.
    const QRect ink = InkBox(image.copy(0, 0, 600, 113 - 14 - 1), qRgb(255, 255, 255));
    EXPECT_GE(ink.top(), top);
    EXPECT_LE(ink.bottom(), top + obj->GetLinesHeight(2));

    // On a picture the gaps round to 0 px.
    const auto picture = MakePicture();
    picture->SetWidth(300);
    picture->SetHeight(100);
    picture->SetMarginTop(60);
    picture->Header = true;
    picture->HeaderTextCenter = "Centre";
    picture->DrawHeader();
    EXPECT_EQ(picture->Y(), 60 - picture->GetLineHeight());
}

TEST(ImageAndPrintObj, SizeLimitsRaiseBeforeAnythingIsAllocated)
{
    const auto obj = MakePicture();
    obj->AutoSize = true;
    EXPECT_THROW(obj->SetHeight(TImageAndPrintObj::kMaxImageSide + 1), EImageTooLargeError);
    obj->SetWidth(20000);
    // 20,000 x 20,000 is 4 x 10^8 pixels (1.6 GB), above 2^28.
    EXPECT_THROW(obj->SetHeight(20000), EImageTooLargeError);
    EXPECT_EQ(obj->Height(), 10);
    EXPECT_EQ(obj->GetBitmap().size(), QSize(20000, 10));

    // A table that needs more than 2^28 pixels (5,000 rows of a 400 pt
    // font): refused at once.
    const auto table = MakePicture();
    table->AutoSize = true;
    table->SetFontSize(400);
    TStrArray2D rows(5000, TStrArray{"rows"});
    const auto start = std::chrono::steady_clock::now();
    try {
        table->DrawTable(false, {{taLeftJustify, "Name"}}, rows);
        ADD_FAILURE() << "no error";
    } catch (const EImageTooLargeError& e) {
        EXPECT_GT(e.Width * e.Height, TImageAndPrintObj::kMaxImagePixels);
    }
    // Far less; the limit only marks a table drawn row by row before the refusal.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(table->GetBitmap().size(), QSize(10, 10));
    EXPECT_EQ(table->Y(), 12); // nothing was drawn
}

namespace {

// Rows made when asked for, counting how many were.
class TCountingRows : public TTableRowSource {
public:
    TCountingRows(std::size_t ACount, std::function<TStrArray(std::size_t)> AMake)
        : FCount(ACount), FMake(std::move(AMake))
    {
    }
    std::size_t ColumnCount() const override { return FCount == 0 ? 0 : FMake(0).size(); }
    std::size_t RowCount() const override { return FCount; }
    std::unique_ptr<TTableRowCursor> OpenRows() const override
    {
        struct TCursor : TTableRowCursor {
            const TCountingRows& Rows;
            std::size_t Next_ = 0;
            explicit TCursor(const TCountingRows& ARows) : Rows(ARows) {}
            bool Next(TStrArray& ARow) override
            {
                if (Next_ >= Rows.RowCount())
                    return false;
                Rows.GetRow(Next_++, ARow);
                return true;
            }
        };
        return std::make_unique<TCursor>(*this);
    }
    void GetRow(std::size_t AIndex, TStrArray& ARow) const override
    {
        ++Asked;
        ARow = FMake(AIndex);
    }
    mutable std::size_t Asked = 0;

private:
    std::size_t FCount;
    std::function<TStrArray(std::size_t)> FMake;
};

} // namespace

// A picture that cannot be made is refused before its cells are measured
// when its height alone decides (a side has at most 8,388,607 px), and after
// a bounded number of rows when the widths decide: never after measuring
// every row of a long list.
TEST(ImageAndPrintObj, APictureTooLargeIsRefusedBeforeTheCellsAreMeasured)
{
    const TIPOColumnInfoRecArr columns = {{taLeftJustify, "Name"}, {taRightJustify, "Size"}};
    {
        // 500,000 rows of 12 pt, 19 px each: 9.5 million px high.
        const auto table = MakePicture();
        table->AutoSize = true;
        ASSERT_GT(500000LL * table->GetLineHeight(), TImageAndPrintObj::kMaxImageSide);
        TCountingRows rows(500000, [](std::size_t AIndex) {
            return TStrArray{"row " + std::to_string(AIndex), std::to_string(AIndex * 7)};
        });
        EXPECT_THROW(table->DrawTable(true, columns, rows), EImageTooLargeError);
        EXPECT_EQ(rows.Asked, 0U);
        EXPECT_LE(table->MeasuredTextCount(), 2); // the captions
        EXPECT_EQ(table->Y(), 12);
    }
    {
        // The same as lines of text: not one line is measured.
        const auto text = MakePicture();
        text->AutoSize = true;
        EXPECT_THROW(text->WriteLines(taLeftJustify, true, TStrArray(500000, "a line")), EImageTooLargeError);
        EXPECT_EQ(text->MeasuredTextCount(), 0);
    }
    {
        // 40,000 rows (760,000 px) fit by their height; rows some 700 px wide
        // make more than 2^28 px. Refused within the first thousand rows.
        const auto table = MakePicture();
        table->AutoSize = true;
        TCountingRows rows(40000, [](std::size_t AIndex) {
            return TStrArray{std::string(50, 'W') + std::to_string(AIndex), "1"};
        });
        try {
            table->DrawTable(true, columns, rows);
            ADD_FAILURE() << "no error";
        } catch (const EImageTooLargeError& e) {
            EXPECT_GT(e.Width * e.Height, TImageAndPrintObj::kMaxImagePixels);
        }
        EXPECT_LT(rows.Asked, 1000U);
        EXPECT_LT(table->MeasuredTextCount(), 2000);
    }
}

namespace {

// A title, a table with captions in bold and cells in italics, aligned left,
// right and centred, 3 px between lines, a summary and a block of lines.
void DrawMixedPicture(TImageAndPrintObj& AObj, const TTableRowSource& ARows)
{
    AObj.AutoSize = true;
    AObj.SetFontName("DejaVu Sans");
    AObj.SetFontColor(0x00202020);
    AObj.SetLineSpacing(3);
    AObj.SetFontBold(true);
    AObj.WriteLine("Title of the list", taLeftJustify, true);
    AObj.SetFontBold(false);
    AObj.SetFontItalic(true);
    AObj.DrawTable(true, {{taLeftJustify, "Name"}, {taRightJustify, "Size"}, {taCenter, "Kind"}}, ARows);
    AObj.WriteLine("3,000 files - 12.5 MB", taLeftJustify, true);
    AObj.SetFontItalic(false);
    AObj.WriteLines(taLeftJustify, true, {"first line of text", "", "f\xC3\xBCr the last: jjj"});
}

} // namespace

// A refusal names the size measured when it came: the picture's where every
// text was measured, else marked AtLeast, with the width of what was
// measured (the margins at least, the captions where a table has them).
TEST(ImageAndPrintObj, ARefusalSaysWhetherItsSizeIsThePicturesOrItsLeast)
{
    const auto refusal = [](const std::function<void()>& ADraw) {
        try {
            ADraw();
        } catch (const EImageTooLargeError& e) {
            return e;
        }
        ADD_FAILURE() << "not refused";
        return EImageTooLargeError("", 0, 0);
    };
    const TIPOColumnInfoRecArr columns = {{taLeftJustify, "Name"}, {taRightJustify, "Size"}};
    const auto obj = MakePicture();
    obj->AutoSize = true;
    const std::int32_t h = obj->GetLineHeight();
    obj->SetFontBold(true);
    const std::int32_t captions = obj->GetTextWidth("Name") + obj->GetTextWidth("Size");
    obj->SetFontBold(false);

    // Lines too many for a side: nothing measured but the margins.
    EImageTooLargeError e = refusal([&] { obj->WriteLines(taLeftJustify, true, TStrArray(500000, "a line")); });
    EXPECT_TRUE(e.AtLeast);
    EXPECT_EQ(e.Width, 24);
    EXPECT_EQ(e.Height, 12 + 500000LL * h + 12);
    // A table too tall: its captions are the least of its width.
    e = refusal([&] { obj->CheckTableFits(500000, true, columns); });
    EXPECT_TRUE(e.AtLeast);
    EXPECT_EQ(e.Width, 12 + captions + 15 + 12);
    EXPECT_EQ(e.Height, 12 + 500001LL * h + 12);
    // Without a caption row only the space between the columns is known.
    e = refusal([&] { obj->CheckTableFits(500000, false, columns); });
    EXPECT_EQ(e.Width, 12 + 15 + 12);
    EXPECT_NO_THROW(obj->CheckTableFits(1000, true, columns));

    // 40,000 rows whose cells grow wider down the table: refused part way,
    // at less than the widest cell.
    const std::string widest = std::string(10 + 39999 / 500, 'W') + "39999"; // the last row's
    e = refusal([&] {
        TStrArray2D rows;
        for (int i = 0; i < 40000; ++i)
            rows.push_back({std::string(static_cast<std::size_t>(10 + i / 500), 'W') + std::to_string(i), "1"});
        obj->DrawTable(true, columns, rows);
    });
    EXPECT_TRUE(e.AtLeast);
    EXPECT_GT(e.Width * e.Height, TImageAndPrintObj::kMaxImagePixels);
    EXPECT_LT(e.Width, 12 + obj->GetTextWidth(widest) + 15 + 12);

    // 400 rows of 400 pt without captions: all measured, then refused.
    const auto big = MakePicture();
    big->AutoSize = true;
    big->SetFontSize(400);
    e = refusal([&] {
        TStrArray2D rows;
        for (int i = 0; i < 400; ++i)
            rows.push_back({"row " + std::to_string(i), "7"});
        big->DrawTable(false, columns, rows);
    });
    EXPECT_FALSE(e.AtLeast);
    EXPECT_EQ(e.Width, 12 + big->GetTextWidth("row 399") + 15 + big->GetTextWidth("7") + 12);
    EXPECT_EQ(e.Height, 12 + 400LL * big->GetLineHeight() + 12);
}

// A window of the picture has exactly the pixels of the whole picture there,
// whether it measures itself or takes the widths the whole picture
// measured, and draws only the rows that can reach it.
TEST(ImageAndPrintObj, AWindowHasThePixelsOfTheWholePicture)
{
    const TCountingRows rows(300, [](std::size_t AIndex) {
        return TStrArray{"file " + std::to_string(AIndex) + (AIndex % 7 == 0 ? " with a longer name" : ""),
                         std::to_string(AIndex * AIndex * 131), AIndex % 3 == 0 ? "jpg" : "text f"};
    });
    TIPOMeasuredWidths widths;
    const auto whole = MakePicture();
    whole->RecordMeasuredWidths(&widths);
    DrawMixedPicture(*whole, rows);
    const QImage& picture = whole->GetBitmap();
    ASSERT_EQ(widths.Steps.size(), 2U); // the table, the block of lines
    const std::int32_t h = whole->GetLineHeight();
    const int w = picture.width(), H = picture.height();
    const QRect windows[] = {{0, 0, 300, 200},          {0, 0, w, H},
                             {7, 1000, 130, 77},        {w / 2, H / 2, w / 2, 5 * h + 1},
                             {w - 40, H - 100, 40, 100}, {13, 12 + h / 2, 1, 1},
                             {0, 12 + 4 * h, w, 2 * h}};
    for (const QRect& window : windows) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::to_string(window.x()) + "," + std::to_string(window.y()) + " " +
                         std::to_string(window.width()) + "x" + std::to_string(window.height()) +
                         (kept ? " kept widths" : ""));
            const auto part = MakePicture();
            part->SetWindow(window);
            if (kept)
                part->UseMeasuredWidths(&widths);
            rows.Asked = 0;
            DrawMixedPicture(*part, rows);
            EXPECT_EQ(part->Width(), w);
            EXPECT_EQ(part->Height(), H);
            EXPECT_EQ(part->Y(), whole->Y());
            EXPECT_TRUE(part->GetBitmap() == picture.copy(window));
            if (kept) {
                // Only the texts drawn are measured; rows out of reach not even fetched.
                EXPECT_LE(static_cast<std::int64_t>(rows.Asked), window.height() / h + 4);
                EXPECT_LE(part->DrawnRowCount(), window.height() / h + 10);
            }
        }
    }
    {
        // Slanted glyphs stand out of their box: a window just right of a
        // cell, or of a line, still shows what stands out.
        TIPOMeasuredWidths slanted;
        const TStrArray2D table = {{"Leaf", "x"}, {"staff", "y"}};
        const TTableRowsOfTable cells(table);
        const auto draw = [&](TImageAndPrintObj& AObj) {
            AObj.AutoSize = true;
            AObj.SetFontName("DejaVu Sans");
            AObj.SetFontSize(40);
            AObj.SetFontItalic(true);
            AObj.DrawTable(false, {{taLeftJustify, ""}, {taLeftJustify, ""}}, cells);
            AObj.WriteLine("Wolf", taLeftJustify, true);
        };
        const auto full = MakePicture();
        full->RecordMeasuredWidths(&slanted);
        draw(*full);
        const std::int32_t end = 12 + full->TableColumnWidths()[0];
        const std::int32_t lineEnd = 12 + full->GetTextWidth("Wolf");
        ASSERT_FALSE(AllPixels(full->GetBitmap(), QRect(end, 0, 4, full->Height()), kBackgroundRgb));
        for (const QRect& window : {QRect(end, 0, 6, full->Height()), QRect(lineEnd, 0, 6, full->Height())}) {
            const auto part = MakePicture();
            part->SetWindow(window);
            part->UseMeasuredWidths(&slanted);
            draw(*part);
            EXPECT_TRUE(part->GetBitmap() == full->GetBitmap().copy(window)) << window.x();
        }
    }
    // An empty window gives the size alone.
    const auto none = MakePicture();
    none->SetWindow(QRect());
    none->UseMeasuredWidths(&widths);
    rows.Asked = 0;
    DrawMixedPicture(*none, rows);
    EXPECT_EQ(QSize(none->Width(), none->Height()), picture.size());
    EXPECT_EQ(rows.Asked, 0U);
}

// Cancel in the progress of drawing or encoding raises EOutputCanceled and
// writes nothing: the old file stays, no work file is left behind.
TEST(ImageAndPrintObj, ACanceledOutputWritesNothing)
{
    TTempFolder temp;
    const TCountingRows rows(200, [](std::size_t AIndex) { return TStrArray{"row " + std::to_string(AIndex)}; });
    const auto obj = MakePicture();
    obj->AutoSize = true;
    std::int64_t drawn = 0;
    obj->OnProgress = [&](TIPOProgressStep AStep, std::int64_t ADone, std::int64_t ATotal) {
        EXPECT_LE(ADone, ATotal);
        if (AStep == ipoStepDraw)
            drawn = ADone;
        return !(AStep == ipoStepDraw && ADone == 50);
    };
    EXPECT_THROW(obj->DrawTable(false, {{taLeftJustify, "Name"}}, rows), EOutputCanceled);
    EXPECT_EQ(drawn, 50);

    for (const char* name : {"old.png", "old.jpg", "old.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = temp.File(name);
        WriteBytes(path, "old picture");
        std::int64_t encoded = 0;
        obj->OnProgress = [&](TIPOProgressStep AStep, std::int64_t ADone, std::int64_t) {
            EXPECT_EQ(AStep, ipoStepEncode);
            encoded = ADone;
            return ADone < 10;
        };
        EXPECT_THROW(std::string(name).ends_with("png")   ? obj->SaveToPNGFile(path)
                     : std::string(name).ends_with("jpg") ? obj->SaveToJPGFile(path)
                                                          : obj->SaveToBMPFile(path),
                     EOutputCanceled);
        EXPECT_EQ(encoded, 10);
        EXPECT_EQ(ReadBytes(path), "old picture");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 3);
    // Going on to the end saves the picture.
    obj->OnProgress = [](TIPOProgressStep, std::int64_t, std::int64_t) { return true; };
    EXPECT_TRUE(obj->SaveToPNGFile(temp.File("old.png")));
    EXPECT_EQ(ReadBytes(temp.File("old.png")).substr(1, 3), "PNG");
}

// 65,500 px is JPEG's limit only: a taller table is drawn to its last row and
// saved as PNG and BMP; JPEG refuses it with its own error.
TEST(ImageAndPrintObj, TablesTallerThanJPEGAllowsSaveAsPNGAndBMP)
{
    if (!HavePIL())
        GTEST_SKIP() << "python3-pil is not installed";
    TTempFolder temp;
    const auto obj = MakePicture();
    obj->AutoSize = true;
    TStrArray2D rows;
    for (int i = 1; i <= 5000; ++i)
        rows.push_back({"row " + std::to_string(i)});
    obj->DrawTable(true, {{taLeftJustify, "Name"}}, rows);
    const QImage& image = obj->GetBitmap();
    const std::int32_t h = obj->GetLineHeight();
    ASSERT_EQ(image.height(), 12 + 5001 * h + 12);
    ASSERT_GT(image.height(), kMaxJPEGImageSide);
    // The last row is drawn, not only room made for it.
    EXPECT_FALSE(AllPixels(image, QRect(12, image.height() - 12 - h, image.width() - 24, h), kBackgroundRgb));

    ExpectPNGAndBMPAsDrawn(*obj, temp, "tall");

    WriteBytes(temp.File("tall.jpg"), "old");
    try {
        obj->SaveToJPGFile(temp.File("tall.jpg"));
        ADD_FAILURE() << "no error";
    } catch (const EImageTooLargeError& e) {
        EXPECT_EQ(e.Width, image.width());
        EXPECT_EQ(e.Height, image.height());
    }
    EXPECT_EQ(ReadBytes(temp.File("tall.jpg")), "old");
}

TEST(ImageAndPrintObj, SavedPicturesReadBackWithPIL)
{
    if (!HavePIL())
        GTEST_SKIP() << "python3-pil is not installed";
    TTempFolder temp;
    const auto obj = MakePicture();
    obj->AutoSize = true;
    obj->SetFontColor(0x00102030);
    obj->WriteText("Pictures of the list\r\n\xC3\x84rger & \xE2\x82\xAC 100\r\nThird line", taLeftJustify, true);
    ExpectPNGAndBMPAsDrawn(*obj, temp, "list");

    ASSERT_TRUE(obj->SaveToJPGFile(temp.File("list.jpg")));
    auto result =
        RunCommand(kCheckPicture + Quoted(temp.File("list.jpg")) + " JPEG " + SizeArguments(obj->GetBitmap()));
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
    if (HaveTool("/usr/bin/identify")) {
        result = RunCommand("/usr/bin/identify -format '%Q %m %x' " + Quoted(temp.File("list.jpg")));
        EXPECT_EQ(result.Output.substr(0, 7), "100 JPE") << result.Output;
    }

    // GIF and an empty name write nothing.
    EXPECT_FALSE(obj->SaveToGIFFile(temp.File("list.gif")));
    EXPECT_FALSE(std::filesystem::exists(temp.File("list.gif")));
    EXPECT_FALSE(obj->SaveToPNGFile(""));
}

TEST(ImageAndPrintObj, AFailingWriteKeepsTheOldPicture)
{
    TTempFolder temp;
    const auto obj = MakePicture();
    obj->AutoSize = true;
    obj->WriteLine("New picture", taLeftJustify, true);
    for (const char* name : {"old.png", "old.jpg", "old.bmp"}) {
        SCOPED_TRACE(name);
        WriteBytes(temp.File(name), "old picture");
        TPlatformWriteCalls calls;
        calls.Write = [](int, const void*, std::size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        SetPlatformWriteCallsForTest(calls);
        const std::string path = temp.File(name);
        const bool saved = std::string(name).ends_with("png")   ? obj->SaveToPNGFile(path)
                           : std::string(name).ends_with("jpg") ? obj->SaveToJPGFile(path)
                                                                : obj->SaveToBMPFile(path);
        ResetPlatformWriteCallsForTest();
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(path), "old picture");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 3);
}

TEST(ImageEncoders, RefuseEmptyAndOversizedPictures)
{
    std::string data = "stale";
    const std::uint32_t pixel = 0xFF123456;
    TRGB32Pixels pixels{reinterpret_cast<const std::uint8_t*>(&pixel), 1, 1, 4};
    ASSERT_TRUE(EncodePNG(pixels, data));
    EXPECT_EQ(data.substr(1, 3), "PNG");
    ASSERT_TRUE(EncodeJPEG(pixels, 100, data));
    EXPECT_EQ(data.substr(0, 2), "\xFF\xD8");
    for (const TRGB32Pixels& bad : {TRGB32Pixels{nullptr, 1, 1, 4}, TRGB32Pixels{pixels.Bits, 0, 1, 4},
                                    TRGB32Pixels{pixels.Bits, 1, 1, 3}}) {
        EXPECT_FALSE(EncodePNG(bad, data));
        EXPECT_TRUE(data.empty());
        EXPECT_FALSE(EncodeJPEG(bad, 100, data));
    }
    // JPEG's side limit, tested before any pixel is read.
    data = "stale";
    EXPECT_FALSE(EncodeJPEG(TRGB32Pixels{pixels.Bits, kMaxJPEGImageSide + 1, 1, 4 * 65501}, 100, data));
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(EncodeJPEG(TRGB32Pixels{pixels.Bits, 1, kMaxJPEGImageSide + 1, 4}, 100, data));
}

// libpng refuses more than 1,000,000 rows unless told otherwise; PNG itself
// takes 2^31 - 1. The size as PIL reads it.
TEST(ImageEncoders, PNGTakesMoreThanAMillionRows)
{
    if (!HavePIL())
        GTEST_SKIP() << "python3-pil is not installed";
    TTempFolder temp;
    const std::vector<std::uint32_t> column(1000001, 0xFF204060);
    std::string data;
    ASSERT_TRUE(EncodePNG(TRGB32Pixels{reinterpret_cast<const std::uint8_t*>(column.data()), 1, 1000001, 4}, data));
    WriteBytes(temp.File("column.png"), data);
    const auto result = RunCommand(kCheckPicture + Quoted(temp.File("column.png")) + " PNG 1 1000001");
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
}

// --- Printer ---------------------------------------------------------------------

namespace {
void PrintToPdf(QPrinter& APrinter, const std::string& APath)
{
    APrinter.setOutputFormat(QPrinter::PdfFormat);
    APrinter.setOutputFileName(QString::fromStdString(APath));
    APrinter.setPageSize(QPageSize(QPageSize::A6));
    APrinter.setPageMargins(QMarginsF(0, 0, 0, 0));
}
} // namespace

TEST(ImageAndPrintObj, PrinterBreaksPagesAndNumbersHeadersAndFooters)
{
    if (!HaveTool("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    TTempFolder temp;
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdf(printer, temp.File("pages.pdf"));
    std::int32_t pages = 0;
    {
        // A printer name that is not installed keeps the printer handed in.
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Numbered pages", "No such printer", &printer);
        ASSERT_EQ(obj->Target(), ipoTargetPrinter);
        EXPECT_GT(obj->Width(), 0);
        obj->SetFontName("DejaVu Sans");
        obj->SetMarginTop(2.0);
        obj->SetMarginBottom(2.0);
        obj->Header = true;
        obj->HeaderTextLeft = "Left header";
        obj->HeaderTextRight = "Page %PAGE_NUMBER% of the list";
        obj->Footer = true;
        obj->FooterTextCenter = "Footer %PAGE_NUMBER%";
        obj->FooterTextRight = " "; // one blank: not drawn
        const std::int32_t h = obj->GetLineHeight();
        const std::int32_t linesPerPage = (obj->Height() - obj->VerticalToPixels(2.0) * 2) / h;
        for (int i = 1; i <= 60; ++i)
            obj->WriteLine("Line " + std::to_string(1000 + i), taLeftJustify, true);
        pages = obj->PageNumber;
        EXPECT_EQ(pages, (60 + linesPerPage - 1) / linesPerPage);
        EXPECT_TRUE(obj->EndJob());
    }
    std::string info;
    ASSERT_EQ(PdfPageCount(temp.File("pages.pdf"), &info), pages);
    EXPECT_NE(info.find("Numbered pages"), std::string::npos) << info;
    EXPECT_NE(info.find("297 x 420 pts"), std::string::npos) << info; // A6 as Qt rounds it
    ASSERT_GE(pages, 3);
    int lineSeen = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const std::string text = PdfText(temp.File("pages.pdf"), page);
        EXPECT_EQ(CountOccurrences(text, "Page " + std::to_string(page) + " of the list"), 1) << text;
        EXPECT_EQ(CountOccurrences(text, "Footer " + std::to_string(page)), 1) << text;
        EXPECT_EQ(CountOccurrences(text, "Left header"), 1);
        // Lines follow each other across the pages.
        for (int i = lineSeen + 1; i <= 60 && text.find("Line " + std::to_string(1000 + i)) != std::string::npos; ++i)
            lineSeen = i;
    }
    EXPECT_EQ(lineSeen, 60);
}

namespace {
struct TPdfWord {
    int Page;
    double XMin, XMax;
    std::string Text;
    double YMin = 0;
};

// The words of a PDF with their boxes in points, by pdftotext -bbox.
std::vector<TPdfWord> PdfWords(const std::string& APdf, double& APageWidth)
{
    const std::string html = RunCommand("/usr/bin/pdftotext -bbox " + Quoted(APdf) + " -").Output;
    std::vector<TPdfWord> words;
    const std::regex item(R"RE(<page width="([0-9.]+)"|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)RE");
    int page = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) {
            ++page;
            APageWidth = std::stod((*it)[1]);
        } else {
            words.push_back({page, std::stod((*it)[2]), std::stod((*it)[4]), (*it)[5], std::stod((*it)[3])});
        }
    }
    return words;
}

std::string TwoDigits(int AValue)
{
    return (AValue < 10 ? "0" : "") + std::to_string(AValue);
}
} // namespace

// A table wider than the page is not cut at its edge: 3 columns shrink to
// fit, 30 columns go on in bands of whole columns, each band's rows page
// after page, the caption row on every page. Every caption and cell lies on
// its page (pdftotext leaves out what lies beyond).
TEST(ImageAndPrintObj, PrintedTablesWiderThanThePageShrinkOrGoOnInBands)
{
    if (!HaveTool("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    // 3 columns on one page; 30 columns over several pages a band.
    for (const auto& [columnCount, rowCount] : {std::pair{3, 10}, std::pair{30, 40}}) {
        SCOPED_TRACE(columnCount);
        TTempFolder temp;
        const std::string pdf = temp.File("table.pdf");
        TIPOColumnInfoRecArr columns;
        for (int c = 1; c <= columnCount; ++c)
            columns.push_back({c % 2 ? taLeftJustify : taRightJustify, "Caption" + TwoDigits(c)});
        TStrArray2D rows;
        for (int r = 1; r <= rowCount; ++r) {
            rows.emplace_back();
            for (int c = 1; c <= columnCount; ++c)
                rows.back().push_back("r" + TwoDigits(r) + "c" + TwoDigits(c));
        }
        QPrinter printer(QPrinter::HighResolution);
        PrintToPdf(printer, pdf);
        std::int64_t room = 0, natural = 0, printed = 0, spacing = 0;
        {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Wide table", "", &printer);
            obj->SetFontName("DejaVu Sans");
            room = obj->Width() - obj->HorizontalToPixels(obj->MarginRight()) - obj->X();
            spacing = obj->HorizontalToPixels(obj->ColSpacing());
            obj->SetFontBold(true);
            natural = columnCount * static_cast<std::int64_t>(obj->GetTextWidth("Caption01") + spacing) - spacing;
            obj->SetFontBold(false);
            obj->DrawTable(true, columns, rows);
            for (const std::int32_t width : obj->TableColumnWidths())
                printed += width + spacing;
            printed -= spacing;
            EXPECT_EQ(obj->FontSize(), 12);
            EXPECT_TRUE(obj->EndJob());
        }
        ASSERT_GT(natural, room) << "the table must be wider than the page at 12 pt";
        double pageWidth = 0;
        const std::vector<TPdfWord> words = PdfWords(pdf, pageWidth);
        ASSERT_GT(pageWidth, 0);
        std::map<std::string, std::vector<int>> pagesOf;
        for (const TPdfWord& word : words) {
            EXPECT_GE(word.XMin, 0) << word.Text;
            EXPECT_LE(word.XMax, pageWidth) << word.Text;
            pagesOf[word.Text].push_back(word.Page);
        }
        std::map<int, int> captionsOnPage, cellColumnsOnPage;
        for (int c = 1; c <= columnCount; ++c) {
            const std::vector<int>& captionPages = pagesOf["Caption" + TwoDigits(c)];
            ASSERT_FALSE(captionPages.empty()) << c;
            for (int page : captionPages)
                ++captionsOnPage[page];
            std::set<int> cellPages;
            for (int r = 1; r <= rowCount; ++r) {
                const std::vector<int>& at = pagesOf["r" + TwoDigits(r) + "c" + TwoDigits(c)];
                ASSERT_EQ(at.size(), 1U) << r << " " << c;
                cellPages.insert(at[0]);
                // Rows go down the pages of their band.
                if (r > 1) {
                    EXPECT_GE(at[0], pagesOf["r" + TwoDigits(r - 1) + "c" + TwoDigits(c)][0]);
                }
            }
            for (int page : cellPages)
                ++cellColumnsOnPage[page];
            // Each page of a column carries its caption once.
            EXPECT_EQ(std::set<int>(captionPages.begin(), captionPages.end()), cellPages) << c;
            EXPECT_EQ(captionPages.size(), cellPages.size()) << c;
            if (c == 1)
                continue;
            // The next column stands beside this one on the same pages, or
            // starts a band after the last page of this one.
            const std::string previous = "c" + TwoDigits(c - 1);
            const int previousLast = pagesOf["r" + TwoDigits(rowCount) + previous][0];
            const int first = pagesOf["r01c" + TwoDigits(c)][0];
            if (first != pagesOf["r01" + previous][0]) {
                EXPECT_GT(first, previousLast) << c;
            } else {
                EXPECT_EQ(pagesOf["r" + TwoDigits(rowCount) + "c" + TwoDigits(c)][0], previousLast) << c;
            }
        }
        EXPECT_EQ(captionsOnPage, cellColumnsOnPage);
        if (columnCount == 3) {
            // Shrunk into one band: the caption row once, the table within the room.
            EXPECT_EQ(pagesOf["Caption01"].size(), 1U);
            EXPECT_LE(printed, room);
            EXPECT_GE(printed * 10, natural * 6);
        } else {
            EXPECT_GT(pagesOf["r01c30"][0], pagesOf["r01c01"][0]);
        }
    }
}

namespace {
// One printed page of a table whose cells read "rNNNcMM-...": the first
// column on it (which band it belongs to) and its rows, as pdftotext -layout
// reads them.
struct TPrintedPage {
    int FirstColumn = 0;
    std::set<int> Rows;
};

std::vector<TPrintedPage> PrintedPages(const std::string& APdf)
{
    const std::string text = RunCommand("/usr/bin/pdftotext -layout -enc UTF-8 " + Quoted(APdf) + " -").Output;
    std::vector<TPrintedPage> pages;
    const std::regex cell("r([0-9]{3})c([0-9]{2})-");
    std::size_t begin = 0;
    // pdftotext ends every page with a form feed.
    for (std::size_t end = text.find('\f'); end != std::string::npos; end = text.find('\f', begin)) {
        const std::string page = text.substr(begin, end - begin);
        TPrintedPage printed;
        for (auto it = std::sregex_iterator(page.begin(), page.end(), cell); it != std::sregex_iterator(); ++it) {
            const int column = std::stoi((*it)[2]);
            if (printed.FirstColumn == 0 || column < printed.FirstColumn)
                printed.FirstColumn = column;
            printed.Rows.insert(std::stoi((*it)[1]));
        }
        pages.push_back(std::move(printed));
        begin = end + 1;
    }
    return pages;
}

std::string ThreeDigits(int AValue)
{
    return (AValue < 100 ? "0" : "") + TwoDigits(AValue);
}

// A table shaped as the list's: cells "rNNNcNN<suffix>", the third column to
// the right; grouped, each group of AGroupSize rows follows an empty row
// (but the first) and a caption row with the group's name in the first column.
void ListLikeTable(int AColumns, int ARows, bool AGrouped, int AGroupSize, const std::string& ASuffix,
                   TIPOColumnInfoRecArr& AColumnInfos, TStrArray2D& ARowsOut)
{
    for (int col = 1; col <= AColumns; ++col)
        AColumnInfos.push_back({col == 3 ? taRightJustify : taLeftJustify, "Caption" + TwoDigits(col)});
    for (int r = 1; r <= ARows; ++r) {
        if (AGrouped && (r - 1) % AGroupSize == 0) {
            if (r > 1)
                ARowsOut.emplace_back(AColumns);
            ARowsOut.emplace_back(AColumns);
            ARowsOut.back()[0] = "Group" + TwoDigits((r - 1) / AGroupSize + 1);
        }
        ARowsOut.emplace_back();
        for (int col = 1; col <= AColumns; ++col)
            ARowsOut.back().push_back("r" + ThreeDigits(r) + "c" + TwoDigits(col) + ASuffix);
    }
}

// Drawn as the list draws itself: its bold title and an empty line, the
// table, and the italic summary line (after an empty line when grouped).
void DrawLikeTheList(TImageAndPrintObj& AObj, bool ATitle, bool AGrouped, bool ASummary,
                     const TIPOColumnInfoRecArr& AColumns, const TStrArray2D& ARows)
{
    if (ATitle) {
        AObj.SetFontBold(true);
        AObj.WriteLine("Overall heading", taLeftJustify, true);
        AObj.WriteLine(std::string(), taLeftJustify, true);
        AObj.SetFontBold(false);
    }
    AObj.DrawTable(true, AColumns, ARows);
    if (ASummary) {
        if (AGrouped)
            AObj.WriteLine(std::string(), taLeftJustify, true);
        AObj.SetFontItalic(true);
        AObj.WriteLine("Summary of the table", taLeftJustify, true);
    }
}
} // namespace

// A table printed in bands of columns: page k of every band holds the same
// rows at the same heights, so the pages can be laid side by side, whatever
// stands above the table on the first page (the list's title and its empty
// line), with group captions and empty rows between groups (rows of the
// first band only), with line spacing and with a summary line below. Drawn
// as the list draws itself.
TEST(ImageAndPrintObj, PrintedBandsBreakAtTheSameRows)
{
    if (!HaveTool("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    struct TCase {
        bool Title;
        bool Grouped;
        bool Summary;
        double LineSpacing; // cm
    };
    const auto check = [](const TCase& c) {
        constexpr int kColumns = 8, kRows = 120, kGroupSize = 10;
        TIPOColumnInfoRecArr columns;
        TStrArray2D rows;
        ListLikeTable(kColumns, kRows, c.Grouped, kGroupSize, "-wide-cell-text", columns, rows);
        TTempFolder temp;
        const std::string pdf = temp.File("bands.pdf");
        QPrinter printer(QPrinter::HighResolution);
        PrintToPdf(printer, pdf);
        {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Bands", "", &printer);
            obj->SetFontName("DejaVu Sans");
            obj->SetLineSpacing(c.LineSpacing);
            obj->ResetPosition();
            DrawLikeTheList(*obj, c.Title, c.Grouped, c.Summary, columns, rows);
            EXPECT_TRUE(obj->EndJob());
        }
        const std::vector<TPrintedPage> pages = PrintedPages(pdf);
        ASSERT_FALSE(pages.empty());
        // The pages of each band in order; a page without rows (the summary
        // alone) belongs to no band.
        std::vector<std::vector<std::size_t>> bands;
        int bandColumn = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            if (pages[p].Rows.empty())
                continue;
            if (bands.empty() || pages[p].FirstColumn != bandColumn) {
                bands.emplace_back();
                bandColumn = pages[p].FirstColumn;
            }
            bands.back().push_back(p);
        }
        ASSERT_GE(bands.size(), 2U) << "the table must be printed in bands";
        ASSERT_GE(bands[0].size(), 3U) << "each band must run over several pages";
        double pageWidth = 0;
        const std::vector<TPdfWord> words = PdfWords(pdf, pageWidth);
        // Where each row of a page stands: the top of its cells (points).
        std::map<std::pair<int, int>, double> rowTop;
        const std::regex cell("r([0-9]{3})c[0-9]{2}-.*");
        std::smatch match;
        for (const TPdfWord& word : words)
            if (std::regex_match(word.Text, match, cell))
                rowTop.emplace(std::pair{word.Page, std::stoi(match[1])}, word.YMin);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            SCOPED_TRACE(testing::Message() << "band " << b);
            ASSERT_EQ(bands[b].size(), bands[0].size());
            std::set<int> seen;
            for (std::size_t k = 0; k < bands[b].size(); ++k) {
                const TPrintedPage& page = pages[bands[b][k]];
                const TPrintedPage& first = pages[bands[0][k]];
                ASSERT_EQ(page.Rows, first.Rows) << "page " << k + 1 << " of the band";
                int misplaced = 0;
                for (const int r : page.Rows) {
                    EXPECT_TRUE(seen.insert(r).second) << r;
                    const auto top = rowTop.find({int(bands[b][k]) + 1, r});
                    const auto firstTop = rowTop.find({int(bands[0][k]) + 1, r});
                    if (top == rowTop.end() || firstTop == rowTop.end() ||
                        std::abs(top->second - firstTop->second) > 0.5)
                        ++misplaced;
                }
                EXPECT_EQ(misplaced, 0) << "rows of page " << k + 1 << " not beside those of the first band";
            }
            EXPECT_EQ(seen.size(), std::size_t(kRows));
        }
        // The title once, above the first band; the summary once, below the last.
        const std::string all = PdfText(pdf);
        EXPECT_EQ(CountOccurrences(all, "Overall heading"), c.Title ? 1 : 0);
        if (c.Title) {
            EXPECT_NE(PdfText(pdf, 1).find("Overall heading"), std::string::npos);
        }
        EXPECT_EQ(CountOccurrences(all, "Summary of the table"), c.Summary ? 1 : 0);
        if (c.Summary) {
            EXPECT_NE(PdfText(pdf, int(pages.size())).find("Summary of the table"), std::string::npos);
        }
    };
    for (const TCase& c : {TCase{true, false, false, 0}, TCase{false, false, true, 0}, TCase{true, true, true, 0},
                           TCase{false, true, true, 0.05}, TCase{true, false, true, 0.05}}) {
        SCOPED_TRACE(testing::Message() << "title " << c.Title << " grouped " << c.Grouped << " summary "
                                        << c.Summary << " spacing " << c.LineSpacing);
        check(c);
    }
}

// A caption row that fills the page: the rows start on the next page, as
// after any full line, with or without bands (which repeat the caption
// there), instead of the first row passing the bottom margin. The bottom
// margin leaves room for a heading, its empty line, the caption row and half
// a row.
TEST(ImageAndPrintObj, RowsAfterACaptionThatFillsThePageStartTheNextPage)
{
    if (!HaveTool("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    for (const int columnCount : {1, 12}) {
        SCOPED_TRACE(columnCount);
        TTempFolder temp;
        const std::string pdf = temp.File("caption.pdf");
        TIPOColumnInfoRecArr columns;
        TStrArray2D rows(2);
        for (int c = 1; c <= columnCount; ++c) {
            columns.push_back({taLeftJustify, "Caption" + TwoDigits(c)});
            rows[0].push_back("r01c" + TwoDigits(c));
            rows[1].push_back("r02c" + TwoDigits(c));
        }
        // The heading, then the table of a caption and two rows (in the
        // font the table is printed in, shrunk or not) on a page of room.
        const auto print = [&](double AMarginBottom, std::int64_t& AHeadingEnd, std::int64_t& ATableEnd) {
            QPrinter printer(QPrinter::HighResolution);
            PrintToPdf(printer, pdf);
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Caption", "", &printer);
            obj->SetFontName("DejaVu Sans");
            obj->SetMarginBottom(AMarginBottom);
            obj->WriteLine("Heading", taLeftJustify, true);
            obj->WriteLine(std::string(), taLeftJustify, true);
            EXPECT_EQ(obj->PageNumber, 1);
            AHeadingEnd = obj->Y();
            obj->DrawTable(true, columns, rows);
            ATableEnd = obj->Y();
            EXPECT_TRUE(obj->EndJob());
            return obj->Height() * 100.0 / obj->VerticalToPixels(100);
        };
        std::int64_t headingEnd = 0, tableEnd = 0;
        const double pageHeight = print(1.5, headingEnd, tableEnd); // cm
        ASSERT_GT(tableEnd, headingEnd) << "heading and table on one page";
        const double row = double(tableEnd - headingEnd) / 3;
        QPrinter probePrinter(QPrinter::HighResolution);
        PrintToPdf(probePrinter, temp.File("probe.pdf"));
        const auto probe = TImageAndPrintObj::CreateForPrinter(false, "Probe", "", &probePrinter);
        probe->SetFontName("DejaVu Sans");
        const double perCm = probe->VerticalToPixels(100) / 100.0;
        // Under the heading room for one line of its font (else the heading
        // itself ends the page) and for the caption and half a row.
        const double room = std::max(probe->GetLineHeight() + 2.0, 1.5 * row);
        probe->EndJob();
        ASSERT_LT(room, 2 * row);
        print(pageHeight - (double(headingEnd) + room) / perCm, headingEnd, tableEnd);
        const std::string first = PdfText(pdf, 1);
        EXPECT_NE(first.find("Caption01"), std::string::npos) << first;
        EXPECT_EQ(first.find("r01c01"), std::string::npos) << first;
        EXPECT_NE(PdfText(pdf, 2).find("r01c01"), std::string::npos);
    }
}

// A table printed in a shrunk font ends with the chosen font back: the line
// after it (the summary) must fit above the bottom margin in that font, not
// only in the shrunk one, else it starts a page of its own. The bottom
// margin is set so that the room left under the table lies between the two
// line heights.
TEST(ImageAndPrintObj, LineAfterAShrunkTableFitsAboveTheBottomMargin)
{
    TTempFolder temp;
    TIPOColumnInfoRecArr columns;
    for (int c = 1; c <= 3; ++c)
        columns.push_back({taLeftJustify, "Caption" + TwoDigits(c)});
    const auto table = [](int ARows) {
        TStrArray2D rows;
        for (int r = 1; r <= ARows; ++r)
            rows.push_back({"r" + TwoDigits(r) + "c01", "r" + TwoDigits(r) + "c02", "r" + TwoDigits(r) + "c03"});
        return rows;
    };
    // Where the table of ARows rows ends (pixels) and the line height of the
    // chosen font, at the given bottom margin (cm).
    struct TEnd {
        std::int64_t Y;
        std::int32_t LineHeight, Bottom, Page;
        std::int64_t LineEnd = 0; // of the line after the table
    };
    const auto print = [&](int ARows, double AMarginBottom) {
        QPrinter printer(QPrinter::HighResolution);
        PrintToPdf(printer, temp.File("shrunk.pdf"));
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Shrunk", "", &printer);
        obj->SetFontName("DejaVu Sans");
        obj->SetMarginBottom(AMarginBottom);
        obj->DrawTable(true, columns, table(ARows));
        TEnd end{obj->Y(), obj->GetLineHeight(), obj->Height() - obj->VerticalToPixels(obj->MarginBottom()),
                 obj->PageNumber};
        EXPECT_EQ(obj->FontSize(), 12);
        obj->WriteLine("Summary", taLeftJustify, true);
        end.LineEnd = obj->Y();
        end.Page = obj->PageNumber;
        EXPECT_TRUE(obj->EndJob());
        return end;
    };
    const TEnd five = print(5, 1.5), six = print(6, 1.5);
    ASSERT_EQ(five.Page, 1);
    ASSERT_EQ(six.Page, 1);
    const std::int64_t shrunkHeight = six.Y - five.Y;
    ASSERT_LT(shrunkHeight * 10, std::int64_t(five.LineHeight) * 9) << "the table must be printed shrunk";
    // Room under five rows halfway between the shrunk and the chosen line height.
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdf(printer, temp.File("probe.pdf"));
    const auto probe = TImageAndPrintObj::CreateForPrinter(false, "Probe", "", &printer);
    const double pixelsPerCm = probe->VerticalToPixels(100) / 100.0;
    const std::int64_t room = (shrunkHeight + five.LineHeight) / 2;
    const double margin = double(probe->Height() - five.Y - room) / pixelsPerCm;
    probe->EndJob();
    const TEnd end = print(5, margin);
    EXPECT_EQ(end.Page, 2);
    EXPECT_LE(end.LineEnd, end.Bottom) << "page " << end.Page;
}

TEST(ImageAndPrintObj, AJobThatDoesNotStartRaises)
{
    TTempFolder temp;
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdf(printer, temp.File("missing-folder/x.pdf"));
    EXPECT_THROW(TImageAndPrintObj::CreateForPrinter(false, "", "", &printer), EPrintJobError);
    EXPECT_THROW(TImageAndPrintObj::CreateForPrinter(false, "", "", nullptr), EPrintJobError);
}

// Positions are 64-bit: extreme spacings and margins (from a hostile
// settings file) move the position far off, never round it over to the
// other side, and what lies off the picture is simply not drawn.
TEST(ImageAndPrintObj, ExtremeSpacingsAndMarginsDoNotOverflowThePosition)
{
    constexpr std::int64_t kMax = INT32_MAX, kMin = INT32_MIN;
    const auto picture = MakePicture();
    picture->SetWidth(200);
    picture->SetHeight(200);
    const std::int64_t h = picture->GetLineHeight();
    picture->SetLineSpacing(static_cast<double>(kMax));
    for (int i = 0; i < 3; ++i)
        picture->WriteLine("row", taLeftJustify, true);
    EXPECT_EQ(picture->Y(), 12 + 3 * h + 2 * kMax);
    picture->DrawTable(true, {{taRightJustify, "Name"}}, TStrArray2D{{"a"}, {"b"}});
    EXPECT_EQ(picture->Y(), 12 + 6 * h + 5 * kMax);
    EXPECT_EQ(picture->GetLinesHeight(3), 3 * h + 2 * kMax);

    picture->SetLineSpacing(static_cast<double>(kMin));
    picture->ResetPosition();
    for (int i = 0; i < 3; ++i)
        picture->WriteLine("row", taCenter, true);
    EXPECT_EQ(picture->Y(), 12 + 3 * h + 3 * kMin);
    // Only the very first line is on the picture.
    const QRect ink = InkBox(picture->GetBitmap(), kBackgroundRgb);
    EXPECT_GE(ink.top(), 12);
    EXPECT_LT(ink.bottom(), 12 + h);

    // Margins at both ends on the print layout: the header stands 0.5 cm
    // + 0.2 cm and its height above the top margin, the footer 0.7 cm below
    // the bottom margin.
    const auto layout = TImageAndPrintObj::CreateForPrinter(true, "", "");
    layout->AutoSize = false;
    layout->SetWidth(100);
    layout->SetHeight(100);
    layout->SetMarginTop(-1e12);
    layout->SetMarginBottom(-1e12);
    layout->SetMarginRight(1e12);
    layout->Header = true;
    layout->HeaderTextLeft = "Header";
    layout->DrawHeader();
    EXPECT_EQ(layout->Y(), kMin - 14 - 6 - layout->GetLinesHeight(1));
    layout->Footer = true;
    layout->FooterTextCenter = "Footer";
    layout->DrawFooter();
    EXPECT_EQ(layout->Y(), 100 - kMin + 14 + 6);
}

namespace {
struct TSheetWord {
    double YMin, YMax;
    std::string Text;
};
// One page of a PDF as pdftotext -bbox reads it: its height and its words
// (boxes in points from the page's top).
struct TSheet {
    double Height = 0;
    std::vector<TSheetWord> Words;
};

std::vector<TSheet> PdfSheets(const std::string& APdf)
{
    const std::string html = RunCommand("/usr/bin/pdftotext -bbox " + Quoted(APdf) + " -").Output;
    std::vector<TSheet> sheets;
    const std::regex item(
        R"RE(<page width="[0-9.]+" height="([0-9.]+)"|<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)RE");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched)
            sheets.push_back({std::stod((*it)[1]), {}});
        else if (!sheets.empty())
            sheets.back().Words.push_back({std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
    }
    return sheets;
}

constexpr double kPointsPerCm = 72 / 2.54;
} // namespace

// The page plan of a printed list, drawn as the list draws itself (heading
// and its empty line, the table with its caption row, for a grouped list an
// empty line, then the summary): every row and the summary end above the
// bottom margin, the line spacing above each row included; every page has
// its footer, on the page; no page is empty; all rows are printed once; a
// table printed in bands has the same rows on page k of every band.
// Positions are read back from the PDF with pdftotext -bbox (poppler-utils).
TEST(ImageAndPrintObj, PrintedRowsAndFootersStayOnThePage)
{
    if (!HaveTool("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    struct TCase {
        const char* Name;
        double PageWidth, PageHeight; // mm
        double MarginBottom, LineSpacing; // cm; the other margins 2 cm
        int Rows, Columns;
        bool Grouped, Summary, Footer;
        int FontSize = 12;
    };
    std::vector<TCase> cases = {
        {"A4, spacing 0.8", 210, 297, 2.0, 0.8, 116, 7, false, true, false},
        {"A4, spacing 2.0, bottom 0.5", 210, 297, 0.5, 2.0, 116, 7, false, true, false},
        {"A4 grouped, spacing 0.5", 210, 297, 2.0, 0.5, 116, 7, true, true, false},
        {"105 x 148 with footer, spacing 1.0", 105, 148, 1.5, 1.0, 60, 2, false, false, true},
        {"A6 bands with footer, spacing 0.3", 105, 148, 1.0, 0.3, 50, 24, true, true, true},
        {"A6 footer, bottom 0.5", 105, 148, 0.5, 0.5, 30, 2, false, true, true},
    };
    // A footer under a small bottom margin rises to stay on the page; the
    // rows must end above it, not under it.
    static const char* const kFooterShapes[] = {"A6 footer, 8 pt",  "A6 footer, 12 pt", "A6 footer, 20 pt"};
    for (int font = 0; font < 3; ++font)
        for (const double bottom : {0.0, 0.125, 0.25, 0.5, 1.0})
            cases.push_back({kFooterShapes[font], 105, 148, bottom, 0.0, 60, 2, false, false, true, 8 + 6 * font});
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << ", bottom " << c.MarginBottom);
        TIPOColumnInfoRecArr columns;
        TStrArray2D rows;
        ListLikeTable(c.Columns, c.Rows, c.Grouped, 9, "-x", columns, rows);
        TTempFolder temp;
        const std::string pdf = temp.File("plan.pdf");
        QPrinter printer(QPrinter::HighResolution);
        PrintToPdf(printer, pdf);
        printer.setPageSize(QPageSize(QSizeF(c.PageWidth, c.PageHeight), QPageSize::Millimeter));
        std::int32_t pages = 0;
        {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Plan", "", &printer);
            obj->SetFontName("DejaVu Sans");
            obj->SetFontSize(c.FontSize);
            obj->SetLineSpacing(c.LineSpacing);
            obj->SetMarginTop(2.0);
            obj->SetMarginLeft(2.0);
            obj->SetMarginRight(2.0);
            obj->SetMarginBottom(c.MarginBottom);
            obj->Footer = c.Footer;
            obj->FooterTextCenter = "Footer %PAGE_NUMBER%";
            obj->ResetPosition();
            DrawLikeTheList(*obj, true, c.Grouped, c.Summary, columns, rows);
            pages = obj->PageNumber;
            ASSERT_TRUE(obj->EndJob());
        }
        const std::vector<TSheet> sheets = PdfSheets(pdf);
        ASSERT_EQ(int(sheets.size()), pages);
        ASSERT_GE(pages, 2);
        std::map<std::string, int> seen;
        for (std::size_t p = 0; p < sheets.size(); ++p) {
            SCOPED_TRACE(testing::Message() << "page " << p + 1 << " of " << sheets.size());
            const TSheet& sheet = sheets[p];
            const double bottom = sheet.Height - c.MarginBottom * kPointsPerCm;
            const auto isFooter = [&](const TSheetWord& AWord) {
                return c.Footer && (AWord.Text == "Footer" || AWord.Text == std::to_string(p + 1));
            };
            // The footer's top, and its rule 0.2 cm above it.
            double footerTop = sheet.Height;
            for (const TSheetWord& word : sheet.Words)
                if (isFooter(word))
                    footerTop = std::min(footerTop, word.YMin);
            const double footerRule = footerTop - 0.2 * kPointsPerCm;
            int footers = 0, bodyWords = 0;
            for (const TSheetWord& word : sheet.Words) {
                // The footer and its page number: on the page, below the
                // bottom margin as far as the page lets it, a line of its
                // font high (pdftotext's boxes reach 0.2 pt below the
                // painted text box; DejaVu Sans lines are 1.17 em high).
                if (isFooter(word)) {
                    footers += word.Text == "Footer" ? 1 : 0;
                    EXPECT_LE(word.YMax, sheet.Height + 0.25);
                    EXPECT_GE(word.YMin, std::min(bottom, sheet.Height - 1.2 * c.FontSize));
                    continue;
                }
                if (c.Footer) {
                    EXPECT_LE(word.YMax, footerRule + 0.25) << word.Text << " under the footer at " << footerTop;
                }
                ++bodyWords;
                ++seen[word.Text];
                // pdftotext's boxes reach 0.2 pt below the painted text box.
                EXPECT_LE(word.YMax, bottom + 0.25) << word.Text;
            }
            EXPECT_GT(bodyWords, 0) << "an empty page";
            EXPECT_EQ(footers, c.Footer ? 1 : 0);
            if (c.Footer) {
                EXPECT_NE(PdfText(pdf, int(p) + 1).find("Footer " + std::to_string(p + 1)), std::string::npos);
            }
        }
        for (int r = 1; r <= c.Rows; ++r)
            for (int col = 1; col <= c.Columns; ++col)
                EXPECT_EQ(seen["r" + ThreeDigits(r) + "c" + TwoDigits(col) + "-x"], 1) << r << " " << col;
        EXPECT_EQ(seen["Summary"], c.Summary ? 1 : 0);
        // Bands: page k of every band holds the rows of page k of the first.
        const std::vector<TPrintedPage> printed = PrintedPages(pdf);
        std::map<int, std::vector<std::set<int>>> bands;
        for (const TPrintedPage& page : printed)
            if (!page.Rows.empty())
                bands[page.FirstColumn].push_back(page.Rows);
        ASSERT_FALSE(bands.empty());
        for (const auto& [firstColumn, bandPages] : bands)
            EXPECT_EQ(bandPages, bands.begin()->second) << "band from column " << firstColumn;
        if (c.Columns > 20) {
            EXPECT_GE(bands.size(), 2U) << "the case must print in bands";
        }
    }
}

// A page range counts the pages as printed, page after page of every band:
// pages 3 to 5 of a table in bands, with a numbered footer, are those pages
// of the whole job and keep their numbers; copies are the caller's
// (JobCopyCount), and a PDF file asks for them. Pages read by pdftotext.
TEST(ImageAndPrintObj, APageRangeCountsThePagesAsPrinted)
{
    if (!HaveTool("/usr/bin/pdftotext") || !HaveTool("/usr/bin/pdfinfo"))
        GTEST_SKIP() << "poppler-utils is not installed";
    TIPOColumnInfoRecArr columns;
    TStrArray2D rows;
    ListLikeTable(24, 50, false, 9, "-x", columns, rows);
    TTempFolder temp;
    const auto print = [&](const std::string& AName, int AFrom, int ATo, std::int32_t* ACopies) {
        QPrinter printer(QPrinter::HighResolution);
        PrintToPdf(printer, temp.File(AName));
        if (AFrom > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(AFrom, ATo);
        }
        printer.setCopyCount(3);
        {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Range", "", &printer);
            obj->SetFontName("DejaVu Sans");
            obj->Footer = true;
            obj->FooterTextCenter = "Footer %PAGE_NUMBER%";
            obj->ResetPosition();
            DrawLikeTheList(*obj, true, false, true, columns, rows);
            *ACopies = obj->JobCopyCount();
            EXPECT_TRUE(obj->EndJob());
        }
        std::vector<std::string> pages;
        const int count = PdfPageCount(temp.File(AName));
        for (int p = 1; p <= count; ++p)
            pages.push_back(PdfText(temp.File(AName), p));
        return pages;
    };
    std::int32_t copies = 0;
    const std::vector<std::string> whole = print("whole.pdf", 0, 0, &copies);
    EXPECT_EQ(copies, 3);
    ASSERT_GE(whole.size(), 6U) << "the table must print in bands";
    const std::vector<std::string> range = print("range.pdf", 3, 5, &copies);
    ASSERT_EQ(range.size(), 3U);
    for (std::size_t i = 0; i < range.size(); ++i) {
        EXPECT_EQ(range[i], whole[i + 2]) << "page " << i + 3;
        EXPECT_NE(range[i].find("Footer " + std::to_string(i + 3)), std::string::npos) << range[i];
    }
}

// A list whose last page is exactly full ends there: neither the table nor
// lines written one by one open a page after their last line. 24 rows
// without caption and summary on a page that holds exactly 12.
TEST(ImageAndPrintObj, AnExactlyFullLastPageIsTheLastPage)
{
    if (!HaveTool("/usr/bin/pdfinfo"))
        GTEST_SKIP() << "poppler-utils is not installed";
    for (const bool table : {true, false}) {
        for (const double spacing : {0.0, 0.3}) {
            SCOPED_TRACE(testing::Message() << (table ? "table" : "lines") << ", spacing " << spacing);
            TTempFolder temp;
            const std::string pdf = temp.File("full.pdf");
            QPrinter printer(QPrinter::HighResolution);
            PrintToPdf(printer, pdf);
            std::int32_t pages = 0;
            {
                const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Full", "", &printer);
                obj->SetFontName("DejaVu Sans");
                obj->SetLineSpacing(spacing);
                const double perCm = obj->VerticalToPixels(100) / 100.0;
                const std::int64_t h = obj->GetLineHeight();
                const std::int64_t s = obj->VerticalToPixels(spacing);
                // Room for 12 rows with the spacing above each and a quarter row.
                const std::int64_t room = 12 * (s + h) + h / 4;
                const double marginBottom =
                    double(obj->Height() - obj->VerticalToPixels(obj->MarginTop()) - room) / perCm;
                ASSERT_GT(marginBottom, 0.5);
                obj->SetMarginBottom(marginBottom);
                obj->ResetPosition();
                TStrArray2D rows;
                for (int r = 1; r <= 24; ++r)
                    rows.push_back({"Row " + std::to_string(r)});
                if (table) {
                    obj->DrawTable(false, {{taLeftJustify, "Name"}}, rows);
                } else {
                    for (const TStrArray& row : rows)
                        obj->WriteLine(row[0], taLeftJustify, true);
                }
                pages = obj->PageNumber;
                ASSERT_TRUE(obj->EndJob());
            }
            EXPECT_EQ(pages, 2);
            EXPECT_EQ(PdfPageCount(pdf), 2);
            EXPECT_NE(PdfText(pdf, 1).find("Row 12"), std::string::npos);
            EXPECT_EQ(PdfText(pdf, 1).find("Row 13"), std::string::npos);
            EXPECT_NE(PdfText(pdf, 2).find("Row 24"), std::string::npos);
        }
    }
}

// Lines written as a text (the text style of a printed list or picture) ask
// the progress line by line, as table rows do: a Cancel stops the drawing
// of thousands of lines, and a job printed to a file leaves the old file.
TEST(ImageAndPrintObj, ACancelStopsLinesOfAText)
{
    TStrArray lines;
    for (int i = 1; i <= 300; ++i)
        lines.push_back("Line " + std::to_string(i));
    for (const bool printer : {true, false}) {
        SCOPED_TRACE(printer ? "printer" : "picture");
        TTempFolder temp;
        const std::string pdf = temp.File("text.pdf");
        WriteBytes(pdf, "old print");
        QPrinter qprinter(QPrinter::HighResolution);
        PrintToPdf(qprinter, pdf);
        std::int64_t measured = 0, drawn = 0;
        // The Cancel leaves the drawing object, as it leaves a list's print.
        const auto write = [&] {
            const auto obj = printer ? TImageAndPrintObj::CreateForPrinter(false, "Text", "", &qprinter)
                                     : MakePicture();
            obj->AutoSize = true;
            obj->OnProgress = [&](TIPOProgressStep AStep, std::int64_t ADone, std::int64_t ATotal) {
                // (A growing picture also asks while it fills its new rows.)
                if (ATotal == 300)
                    (AStep == ipoStepMeasure ? measured : drawn) = ADone;
                return !(AStep == ipoStepDraw && ADone == 100);
            };
            obj->WriteLines(taLeftJustify, true, lines);
        };
        EXPECT_THROW(write(), EOutputCanceled);
        EXPECT_EQ(measured, printer ? 0 : 300); // a page is not measured first
        EXPECT_EQ(drawn, 100);
        EXPECT_TRUE(ReadBytes(pdf) == "old print");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
    }
}
