/*
 * Tests the font manager's list: loading family names, case-blind sorting, filtering by name terms
 * and by class and width flags, style expansion, file fonts and deletion. The fixture sets a stub
 * classifier, so class and width follow from the name alone, and Visible reads the visible list
 * back through GetFont. The classification tests draw letters by hand into a QImage. They check
 * the run and dark-pixel counts from SampleGlyphImage and the class and weight that
 * ClassifyGlyphSample derives from them, then check ClassifyFont against installed families.
 */
#include "controls/KelFontManager.h"
#include "foundation/KelUnicode.h"

#include <QFontDatabase>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>

namespace {

// Classes by name for the fixture families; anything else is a variable-width
// sans-serif of average weight.
TFMFontClassRec StubClass(std::string_view AName)
{
    // Each record gives fixed width first, then the class, with the dark-pixel count last. The
    // class 0 entries are Times New Roman, Liberation Serif and Courier New, which the serif flag
    // hides.
    static const std::map<std::string, TFMFontClassRec, std::less<>> classes = {
        {"Times New Roman", {false, 0, 1, 20}},
        {"Liberation Serif", {false, 0, 0, 12}},
        {"Courier New", {true, 0, 0, 10}},
        {"DejaVu Sans Mono", {true, 1, 1, 20}},
        {"Wingdings", {false, 2, 2, 40}},
    };
    const auto it = classes.find(AName);
    return it != classes.end() ? it->second : TFMFontClassRec{false, 1, 1, 20};
}

// These twelve names are already in the case-blind order the manager keeps, so the empty filter
// must return this very list.
const TStrArray kFamilies = {
    "Arial", "Arial Black", "Arial Bold", "ARIAL Narrow", "Courier New", "DejaVu Sans Mono", "DejaVu Sans-Light",
    "Font Padded", "Liberation Serif", "Padded Font", "Times New Roman", "Wingdings",
};

class FontManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        Manager.Classifier = StubClass;
        // The classifier is set before loading, so each loaded entry gets its class from the stub.
        Manager.LoadSystemFonts(kFamilies);
    }

    TStrArray Visible() const
    {
        TStrArray names;
        // The visible entries are GetFont 0 up to FontCountVisible.
        for (std::int32_t i = 0; i < Manager.FontCountVisible(); ++i)
            names.push_back(Manager.GetFont(i).FontName);
        return names;
    }

    TFontManager Manager;
};

} // namespace

TEST_F(FontManager, NewManagerAndLoadedEntries)
{
    TFontManager empty;
    EXPECT_EQ(empty.FontCountAll(), 0);
    // Even with no styles chosen one style counts, so StyleFontCountVisible equals
    // FontCountVisible once fonts are loaded.
    EXPECT_EQ(empty.StyleCount(), 1);
    EXPECT_EQ(empty.StyleFontCountVisible(), 0);
    EXPECT_TRUE(empty.Filter().empty());

    EXPECT_EQ(Manager.FontCountAll(), 12);
    EXPECT_EQ(Manager.FontCountVisible(), 12);
    const TFMFontRec first = Manager.GetFont(0);
    EXPECT_EQ(first.FontName, "Arial");
    // System families carry "System" as their file name, "?" as their file type and load mode 0.
    EXPECT_EQ(first.FileName, "System");
    EXPECT_EQ(first.FileType, "?");
    EXPECT_EQ(first.FontNameLower, "arial");
    EXPECT_EQ(first.LoadMode, 0);
    const TFMFontRec courier = Manager.GetFont(4);
    EXPECT_EQ(courier.FontName, "Courier New");
    EXPECT_TRUE(courier.FixedWidth);
    EXPECT_EQ(courier.FontClass, 0);
    EXPECT_EQ(courier.DarkPixels, 10);

    EXPECT_EQ(Manager.StyleFontCountVisible(), Manager.FontCountVisible());
    Manager.SetStyles(true, true, false, true);
    EXPECT_EQ(Manager.StyleCount(), 3);
    // Three chosen styles over 12 fonts give 36 entries. With the third flag off, the last slot
    // holds style index 3, bold and italic.
    EXPECT_EQ(Manager.StyleFontCountAll(), 36);
    EXPECT_EQ(Manager.FontStyles()[2].StyleIndex, 3);
    EXPECT_EQ(Manager.FontStyles()[2].Styles, fsBold | fsItalic);
}

TEST_F(FontManager, NameFilters)
{
    struct Case {
        const char* Filter;
        TStrArray Visible;
    };
    // Terms match as lower-case substrings, and a leading hyphen excludes. Terms split at commas
    // or semicolons, and empty terms between two separators are ignored. Plain terms widen the
    // list, so "arial;;times" is a union, and exclusions then remove from it.
    const Case cases[] = {
        {"ARIAL", {"Arial", "Arial Black", "Arial Bold", "ARIAL Narrow"}},
        {"-bold",
         {"Arial", "Arial Black", "ARIAL Narrow", "Courier New", "DejaVu Sans Mono", "DejaVu Sans-Light",
          "Font Padded", "Liberation Serif", "Padded Font", "Times New Roman", "Wingdings"}},
        // A lone hyphen is a term, not an exclusion.
        {"-", {"DejaVu Sans-Light"}},
        {"arial,-bold", {"Arial", "Arial Black", "ARIAL Narrow"}},
        {"arial;;times", {"Arial", "Arial Black", "Arial Bold", "ARIAL Narrow", "Times New Roman"}},
        // A single term keeps its blank; with a separator terms are trimmed.
        {" padded", {"Font Padded"}},
        {" padded;", {"Font Padded", "Padded Font"}},
        {"-bold,-light",
         {"Arial", "Arial Black", "ARIAL Narrow", "Courier New", "DejaVu Sans Mono", "Font Padded",
          "Liberation Serif", "Padded Font", "Times New Roman", "Wingdings"}},
        {"nothing like it", {}},
        {"", kFamilies},
    };
    for (const Case& c : cases) {
        Manager.SetFilter(c.Filter);
        // The filter text is streamed with the failure, so a failing case names itself.
        EXPECT_EQ(Visible(), c.Visible) << '"' << c.Filter << '"';
    }
    Manager.SetFilter("Arial");
    const TStrArray lower = Visible();
    Manager.SetFilter("aRiAl");
    EXPECT_EQ(Visible(), lower);
    // The stored filter is lower-cased, so "aRiAl" and "Arial" filter alike.
    EXPECT_EQ(Manager.Filter(), "arial");
}

TEST_F(FontManager, ClassFlags)
{
    Manager.SetShowFontClassSerifFonts(false);
    for (const std::string& name : Visible())
        EXPECT_NE(StubClass(name).FontClass, 0) << name;
    // Hiding class 0 removes Times New Roman, Liberation Serif and Courier New, which leaves 9.
    EXPECT_EQ(Manager.FontCountVisible(), 9);
    Manager.SetClassFilter(true, true, true, false, true, true, true, true);
    EXPECT_EQ(Manager.FontCountVisible(), 10);
    Manager.SetClassFilter(true, true, true, true, true, true, false, false);
    // With both last flags off nothing shows. Turning variable width back on shows the 10 entries
    // the stub does not mark fixed width, which is all but Courier New and DejaVu Sans Mono.
    EXPECT_EQ(Manager.FontCountVisible(), 0);
    Manager.SetShowWidthVariableFonts(true);
    EXPECT_EQ(Manager.FontCountVisible(), 10);

    // The same value does not filter again: an entry added since stays out
    // of the visible list until a real change.
    Manager.AddFont("Arial Extra", 0, "");
    // Both this call and SetFilter("") repeat the current values.
    Manager.SetShowWidthVariableFonts(true);
    Manager.SetFilter("");
    EXPECT_EQ(Manager.FontCountVisible(), 10);
    Manager.SetShowWidthFixedFonts(true);
    // The fixed-width flag really changes, so the list is rebuilt with all 12 entries plus Arial
    // Extra.
    EXPECT_EQ(Manager.FontCountVisible(), 13);
}

TEST(FontManagerLists, VerticalVariantsAndCaseVariants)
{
    TFontManager manager;
    manager.Classifier = StubClass;
    // "@MS Gothic" is dropped beside "ms gothic". "@SimSun" has no plain name listed, so it stays
    // and sorts first.
    manager.LoadSystemFonts({"@MS Gothic", "Zeta", "foo", "ms gothic", "@SimSun", "Bar", "FOO", "Baz"});
    TStrArray names;
    for (const TFMFontRec& entry : manager.Fonts())
        names.push_back(entry.FontName);
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], "@SimSun");
    EXPECT_EQ(names[1], "Bar");
    EXPECT_EQ(names[2], "Baz");
    // "foo" and "FOO" next to each other, in either order.
    EXPECT_EQ(Utf8LowerCase(names[3]), "foo");
    EXPECT_EQ(Utf8LowerCase(names[4]), "foo");
    EXPECT_EQ(names[5], "ms gothic");
    EXPECT_EQ(names[6], "Zeta");
}

TEST(FontManagerLists, DeletingAndFileFonts)
{
    TFontManager manager;
    manager.Classifier = StubClass;
    manager.LoadSystemFonts({"Alpha", "Beta", "Gamma"});
    // Several files for one entry are joined with '|', and IndexOfFontFile finds the entry by
    // either part.
    const std::int32_t file = manager.AddFont("Type One", 1, "/fonts/type1.pfm|/fonts/type1.pfb");
    manager.AddFont("Open", 2, "/fonts/open.otf");
    // AddFont alone does not put entries into the visible list, as ClassFlags shows, so the list
    // is rebuilt here.
    manager.BuildVisibleList();
    // The file type "OTF" follows from the ".otf" file.
    EXPECT_EQ(manager.Fonts()[4].FileType, "OTF");
    EXPECT_EQ(manager.IndexOfFontFile("/fonts/type1.pfm"), file);
    EXPECT_EQ(manager.IndexOfFontFile("/fonts/open.otf"), 4);
    // The file lookup compares exactly, case included, and "System" matches no entry.
    EXPECT_EQ(manager.IndexOfFontFile("/fonts/OPEN.otf"), -1);
    EXPECT_EQ(manager.IndexOfFontFile("System"), -1);
    manager.SetVisibleFileFonts(false);
    // Hiding file fonts leaves only the three system entries.
    EXPECT_EQ(manager.FontCountVisible(), 3);
    manager.SetVisibleFileFonts(true);

    // Deleting Beta shifts Gamma to index 1 and Open to index 3.
    manager.DeleteFont(1, false);
    EXPECT_EQ(manager.FontCountAll(), 4);
    EXPECT_EQ(manager.FontCountVisible(), 4);
    EXPECT_EQ(manager.GetFont(1).FontName, "Gamma");
    EXPECT_EQ(manager.GetFont(3).FontName, "Open");
    // An index past the end gives an empty record rather than failing.
    EXPECT_EQ(manager.GetFont(4).FontName, "");
    // A delete out of range is ignored.
    manager.DeleteFont(9, false);
    EXPECT_EQ(manager.FontCountAll(), 4);

    // Nothing can be unregistered here; the entry goes all the same.
    EXPECT_FALSE(manager.RemoveFontFile("/fonts/open.otf", 2));
    EXPECT_EQ(manager.FontCountAll(), 3);
    EXPECT_FALSE(manager.RemoveFontFiles(2, {"/fonts/type1.pfm", "/fonts/none.ttf"}));
    EXPECT_EQ(manager.FontCountAll(), 2);
    // Removing all file fonts empties the list entirely, the two system entries included.
    manager.RemoveAllFileFonts();
    EXPECT_EQ(manager.FontCountAll(), 0);
    EXPECT_EQ(manager.FontCountVisible(), 0);
}

namespace {

// A hand-drawn "letter" as ClassifyFont draws one: black image of
// (W + 10) x (H + 10), white text extent at (0, 0) and at (5, 5), dark
// rectangles for strokes.
struct TDrawnGlyph {
    static constexpr int W = 40;
    static constexpr int H = 50;
    QImage Image{W + 10, H + 10, QImage::Format_RGB32};

    // The overlapping white rectangles leave black only along the right and bottom margins and in
    // two 5 x 5 corners, at (40, 0) and (0, 50).
    TDrawnGlyph()
    {
        Image.fill(Qt::black);
        QPainter painter(&Image);
        painter.fillRect(0, 0, W, H, Qt::white);
        painter.fillRect(5, 5, W, H, Qt::white);
    }
    void Dark(int AX, int AY, int AWidth, int AHeight)
    {
        QPainter painter(&Image);
        painter.fillRect(AX, AY, AWidth, AHeight, Qt::black);
    }
    TFMFontClassRec Classify() const
    {
        TFMFontClassRec result;
        // Classify samples the image, then derives class, weight and width into a fresh record
        // from that sample.
        ClassifyGlyphSample(SampleGlyphImage(Image, W, H), result);
        return result;
    }
};

} // namespace

TEST(FontClassification, ThresholdsOnDrawnLetters)
{
    // The row at y 25 meets the stem and the dark end (5 margin pixels and
    // one sample past the edge): stem width + 6 dark samples, two runs.
    struct Case {
        int Stem;
        std::int32_t LineWeight;
    };
    // Stems of 8 and 9 pixels, and of 20 and 21, sit on each side of the two weight thresholds. 8
    // gives weight 0, 9 to 20 give weight 1, and 21 gives weight 2.
    for (const Case c : {Case{8, 0}, Case{9, 1}, Case{20, 1}, Case{21, 2}}) {
        TDrawnGlyph glyph;
        // The stem starts at x 12, y 10 and runs 35 down, crossing the sampled row at y 25.
        glyph.Dark(12, 10, c.Stem, 35);
        const TFMGlyphSample sample = SampleGlyphImage(glyph.Image, TDrawnGlyph::W, TDrawnGlyph::H);
        EXPECT_EQ(sample.RowRuns, 2) << c.Stem;
        EXPECT_EQ(sample.DarkPixels, c.Stem + 6) << c.Stem;
        // The column left of the stem meets only the bottom margin.
        EXPECT_EQ(sample.ColRuns, 1) << c.Stem;
        const TFMFontClassRec result = glyph.Classify();
        EXPECT_EQ(result.LineWeight, c.LineWeight) << c.Stem;
        // One stem with nothing to the left of it gives class 1, whatever the weight.
        EXPECT_EQ(result.FontClass, 1) << c.Stem;
        EXPECT_EQ(result.DarkPixels, c.Stem + 6);
    }

    // Serifs reach left of the stem: the column meets them.
    TDrawnGlyph serif;
    serif.Dark(12, 10, 6, 35);
    // Bars 14 wide from x 8, at the top and the bottom of the stem, reach 4 pixels left of it.
    serif.Dark(8, 10, 14, 3);
    serif.Dark(8, 42, 14, 3);
    EXPECT_EQ(serif.Classify().FontClass, 0);
    // QImage copies share data until written, so drawing on the copy leaves serif as drawn.
    TDrawnGlyph other = serif;
    other.Dark(9, 27, 3, 3);
    // The added square lies in the sampled column and raises its runs to 4, which makes the class
    // other.
    EXPECT_EQ(SampleGlyphImage(other.Image, TDrawnGlyph::W, TDrawnGlyph::H).ColRuns, 4);
    EXPECT_EQ(other.Classify().FontClass, 2);
    // More than three runs across the row: other, whatever the column says.
    TDrawnGlyph strokes;
    strokes.Dark(12, 10, 3, 35);
    strokes.Dark(20, 10, 3, 35);
    strokes.Dark(28, 10, 3, 35);
    // Three stems plus the dark end make 4 row runs.
    EXPECT_EQ(SampleGlyphImage(strokes.Image, TDrawnGlyph::W, TDrawnGlyph::H).RowRuns, 4);
    EXPECT_EQ(strokes.Classify().FontClass, 2);
}

TEST(FontClassification, PinnedFamilies)
{
    const QStringList installed = QFontDatabase::families();
    struct Case {
        const char* Family;
        // -1: the class is not checked.
        std::int32_t FontClass;
    };
    const Case cases[] = {
        {"DejaVu Sans", 1},     {"DejaVu Serif", 0},     {"DejaVu Sans Mono", -1},
        {"Liberation Sans", 1}, {"Liberation Serif", 0}, {"Liberation Mono", -1},
    };
    // fontconfig's own answer to which families are monospaced.
    QProcess fcList;
    fcList.start(QStringLiteral("fc-list"), {QStringLiteral(":spacing=mono"), QStringLiteral("family")});
    // fc-list gets up to ten seconds. A missing tool or a non-zero exit turns the width comparison
    // off.
    const bool haveFcList = fcList.waitForFinished(10000) && fcList.exitCode() == 0;
    QStringList mono;
    // One line per font, its family names separated by commas.
    for (const QString& line : QString::fromUtf8(fcList.readAllStandardOutput()).split('\n'))
        mono += line.split(',');
    int checked = 0;
    for (const Case& c : cases) {
        if (!installed.contains(QString::fromUtf8(c.Family)))
            continue;
        ++checked;
        const TFMFontClassRec result = ClassifyFont(c.Family);
        // Mono families carry -1, so only their width is checked.
        if (c.FontClass >= 0) {
            EXPECT_EQ(result.FontClass, c.FontClass) << c.Family;
        }
        if (haveFcList) {
            const bool fcMono = mono.contains(QString::fromUtf8(c.Family));
            EXPECT_EQ(result.FixedWidth, fcMono) << c.Family;
        }
    }
    // The skips come after the loop, so every family that could be checked already has been.
    if (checked == 0)
        GTEST_SKIP() << "none of the pinned families (fonts-dejavu-core, fonts-liberation) is installed";
    if (!haveFcList)
        GTEST_SKIP() << "fc-list (fontconfig) is missing: fixed widths not compared";
}
