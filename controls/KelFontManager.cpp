/*
 * Sorts fonts into classes by drawing a capital D at 50 points into an image and counting dark
 * runs along its middle row and along one column, and keeps a list of font entries that the user
 * can filter. Each entry carries two visibility flags, one from its source (system or file) and
 * one from the name and class filters. BuildVisibleList collects the entries with both flags set
 * into FVisibleIndexes, which GetFont indexes. Each setter that changes a flag rebuilds that list,
 * so visible positions hold only until the next change.
 */
#include "controls/KelFontManager.h"

#include "controls/KelTextMeasurer.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelUnicode.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Any point outside the image counts as dark, and only the RGB part is compared, so a pixel is
// dark unless it is pure white.
bool IsDarkSample(const QImage& AImage, std::int32_t AX, std::int32_t AY)
{
    if (AX < 0 || AY < 0 || AX >= AImage.width() || AY >= AImage.height())
        return true;
    return (AImage.pixel(AX, AY) & 0xFFFFFF) != 0xFFFFFF;
}

} // namespace

TFMGlyphSample SampleGlyphImage(const QImage& AImage, std::int32_t AWidth, std::int32_t AHeight)
{
    TFMGlyphSample sample;
    // Both scans run ten pixels past the glyph box, crossing the black border and ending on a
    // sample outside the image.
    const std::int32_t y = AHeight / 2;
    std::int32_t column = 0;
    bool previousDark = false;
    for (std::int32_t x = 0; x <= AWidth + 10; ++x) {
        const bool dark = IsDarkSample(AImage, x, y);
        if (dark) {
            if (!previousDark) {
                // The vertical scan uses the pixel just left of where the first dark run of the
                // row begins.
                if (sample.RowRuns == 0)
                    column = x - 1;
                ++sample.RowRuns;
            }
            // DarkPixels counts every dark sample of the row, border and outside samples included.
            ++sample.DarkPixels;
        }
        previousDark = dark;
    }
    previousDark = false;
    for (std::int32_t yy = 0; yy <= AHeight + 10; ++yy) {
        const bool dark = IsDarkSample(AImage, column, yy);
        if (dark && !previousDark)
            ++sample.ColRuns;
        previousDark = dark;
    }
    return sample;
}

// The row test runs after the column test, so more than three row runs give class 2 whatever the
// column found.
void ClassifyGlyphSample(const TFMGlyphSample& ASample, TFMFontClassRec& AClass)
{
    // The black margins and the sample past the edge add one run to the row
    // and to the column and their pixels to the count; the limits allow it.
    if (ASample.ColRuns < 3)
        AClass.FontClass = 1;
    else if (ASample.ColRuns == 3)
        AClass.FontClass = 0;
    else
        AClass.FontClass = 2;
    // Example: ColRuns 3 gives class 0, but RowRuns 4 then turns it into 2; DarkPixels 14 gives
    // weight 0, 20 gives 1 and 27 gives 2.
    if (ASample.RowRuns > 3)
        AClass.FontClass = 2;
    if (ASample.DarkPixels < 15)
        AClass.LineWeight = 0;
    else if (ASample.DarkPixels <= 26)
        AClass.LineWeight = 1;
    else
        AClass.LineWeight = 2;
    AClass.DarkPixels = ASample.DarkPixels;
}

TFMFontClassRec ClassifyFont(std::string_view AFontName)
{
    QFont font(ToQ(AFontName));
    // At 96 dpi, 50 points are about 67 pixels.
    font.setPointSize(50);
    // Grey edge pixels would count as dark.
    font.setStyleStrategy(QFont::NoAntialias);
    // The one-pixel image serves only as the paint device whose resolution the metrics use.
    QImage probe(1, 1, QImage::Format_RGB32);
    // 96 dpi: 50 points are the pixel size the limits were made for.
    constexpr int kDotsPerMeterAt96Dpi = 3780;
    probe.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    probe.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    const QFontMetrics metrics(font, &probe);
    const int w = metrics.horizontalAdvance(QStringLiteral("D"));
    const int h = metrics.height();

    // Ten extra pixels each way leave black at the right and bottom; the white area is two
    // overlapping w by h rectangles at 0,0 and 5,5, with the glyph drawn at 5,5.
    QImage image(w + 10, h + 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.fillRect(0, 0, w, h, Qt::white);
        painter.fillRect(5, 5, w, h, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(QRect(5, 5, w, h), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("D"));
    }
    TFMFontClassRec result;
    ClassifyGlyphSample(SampleGlyphImage(image, w, h), result);
    const int widthI = metrics.horizontalAdvance(QStringLiteral("i"));
    const int widthW = metrics.horizontalAdvance(QStringLiteral("W"));
    const int widthG = metrics.horizontalAdvance(QStringLiteral("g"));
    // Three advances decide fixed width: a narrow i, a wide W and a descending g must all match.
    result.FixedWidth = widthI == widthW && widthW == widthG;
    return result;
}

TFontManager::TFontManager()
{
    // Regular style only, with every class and width shown, so a new manager hides nothing.
    SetStyles(true, false, false, false);
    SetClassFilter(true, true, true, true, true, true, true, true);
}

TFontManager::~TFontManager()
{
    RemoveAllFileFonts();
    FVisibleIndexes.clear();
}

void TFontManager::LoadSystemFonts()
{
    TStrArray families;
    for (const QString& family : QFontDatabase::families())
        families.push_back(FromQ(family));
    LoadSystemFonts(families);
}

void TFontManager::LoadSystemFonts(const TStrArray& AFamilies)
{
    for (const std::string& name : AFamilies) {
        // A vertical-writing variant only stands alone.
        if (name.starts_with('@')) {
            const std::string plain = Utf8LowerCase(std::string_view(name).substr(1));
            const bool hasPlain = std::any_of(AFamilies.begin(), AFamilies.end(),
                                              [&plain](const std::string& AOther) { return Utf8LowerCase(AOther) == plain; });
            if (hasPlain)
                continue;
        }
        AddFont(name, 0, "");
    }
    // Sorting comes after all the adds, so the indexes that AddFont returned no longer name
    // positions in the list.
    SortFonts();
    RefreshVisibleList();
}

std::int32_t TFontManager::AddFont(std::string_view AFontName, std::int32_t ALoadMode, std::string_view AFileName)
{
    TFMFontRec entry;
    entry.FontName = AFontName;
    entry.FontNameLower = Utf8LowerCase(AFontName);
    entry.LoadMode = ALoadMode;
    // Mode 0 is a system font with the fixed file name 'System'; other modes keep the file name
    // and take its upper-cased extension as the type.
    if (ALoadMode == 0) {
        entry.FileName = "System";
        entry.VisibleBySource = FVisibleSystemFonts;
        entry.FileType = "?";
    } else {
        entry.FileName = AFileName;
        entry.VisibleBySource = FVisibleFileFonts;
        entry.FileType = AsciiUpperCase(ExtractFileExtNoDot(AFileName));
    }
    // The entry starts visible by filter and stays so until ApplyFilter runs again.
    entry.VisibleByFilter = true;
    // Without a Classifier the class fields keep the record's defaults.
    if (Classifier) {
        const TFMFontClassRec c = Classifier(AFontName);
        entry.FixedWidth = c.FixedWidth;
        entry.FontClass = c.FontClass;
        entry.LineWeight = c.LineWeight;
        entry.DarkPixels = c.DarkPixels;
    }
    FFonts.push_back(std::move(entry));
    return FontCountAll() - 1;
}

TFMFontRec TFontManager::GetFont(std::int32_t AIndex) const
{
    // AIndex counts visible fonts only; out of range yields a default record.
    if (AIndex < 0 || AIndex >= FontCountVisible())
        return TFMFontRec{};
    return FFonts[FVisibleIndexes[AIndex]];
}

void TFontManager::SetClassFilter(bool ASerif, bool ASansSerif, bool AOther, bool AThin, bool AAverage, bool AThick,
                                  bool AFixed, bool AVariable)
{
    FShowFontClassSerifFonts = ASerif;
    FShowFontClassSansSerifFonts = ASansSerif;
    FShowFontClassOtherFonts = AOther;
    FShowFontWidthThinFonts = AThin;
    FShowFontWidthAverageFonts = AAverage;
    FShowFontWidthThickFonts = AThick;
    FShowWidthFixedFonts = AFixed;
    FShowWidthVariableFonts = AVariable;
    ApplyFilter();
}

void TFontManager::SetStyles(bool ARegular, bool ABold, bool AItalic, bool ABoldItalic)
{
    FFontStyles.clear();
    // Entries go in the fixed order regular, bold, italic, bold-italic, carrying codes 0 to 3.
    if (ARegular)
        FFontStyles.push_back({false, false, 0, 0});
    if (ABold)
        FFontStyles.push_back({true, false, fsBold, 1});
    if (AItalic)
        FFontStyles.push_back({false, true, fsItalic, 2});
    if (ABoldItalic)
        FFontStyles.push_back({true, true, static_cast<TFontStyles>(fsBold | fsItalic), 3});
}

void TFontManager::SetShow(bool& AFlag, bool AValue)
{
    // An unchanged flag skips the refilter.
    if (AValue == AFlag)
        return;
    AFlag = AValue;
    ApplyFilter();
}

void TFontManager::SetVisibleSystemFonts(bool AValue)
{
    if (AValue == FVisibleSystemFonts)
        return;
    FVisibleSystemFonts = AValue;
    RefreshVisibleList();
}

void TFontManager::SetVisibleFileFonts(bool AValue)
{
    if (AValue == FVisibleFileFonts)
        return;
    FVisibleFileFonts = AValue;
    RefreshVisibleList();
}

void TFontManager::SetFilter(std::string_view AValue)
{
    // Compared in lower case, so a change of letter case alone does not refilter.
    std::string lower = Utf8LowerCase(AValue);
    if (lower == FFilter)
        return;
    FFilter = std::move(lower);
    ApplyFilter();
}

void TFontManager::ApplyFilter()
{
    const auto contains = [](const TFMFontRec& AEntry, std::string_view ATerm) {
        return AEntry.FontNameLower.find(ATerm) != std::string::npos;
    };
    if (FFilter.empty()) {
        for (TFMFontRec& entry : FFonts)
            entry.VisibleByFilter = true;
    } else if (FFilter.find_first_of(",;") == std::string::npos) {
        // A single term is taken as typed, blanks included.
        const bool exclude = FFilter.size() > 1 && FFilter[0] == '-';
        // A lone '-' is a term of its own, because exclusion needs at least one character after
        // it. Example: 'mono' keeps names containing mono, and '-mono' keeps all the others.
        const std::string_view term = exclude ? std::string_view(FFilter).substr(1) : std::string_view(FFilter);
        for (TFMFontRec& entry : FFonts)
            entry.VisibleByFilter = contains(entry, term) != exclude;
    } else {
        TStrArray terms;
        SplitAtCharSet(terms, TCharSet(",;"), FFilter, false);
        TStrArray included, excluded;
        for (const std::string& raw : terms) {
            // Terms are trimmed here, unlike the single term. Example: 'sans, -bold' keeps names
            // with sans that lack bold; '-bold;-light' keeps everything without either.
            const std::string term = Trim(raw);
            if (term.empty())
                continue;
            if (term.size() > 1 && term[0] == '-')
                excluded.push_back(term.substr(1));
            else
                included.push_back(term);
        }
        for (TFMFontRec& entry : FFonts) {
            // No include terms means every name passes before the excludes are tested.
            bool visible = included.empty() ||
                           std::any_of(included.begin(), included.end(),
                                       [&](const std::string& ATerm) { return contains(entry, ATerm); });
            if (visible && std::any_of(excluded.begin(), excluded.end(),
                                       [&](const std::string& ATerm) { return contains(entry, ATerm); }))
                visible = false;
            entry.VisibleByFilter = visible;
        }
    }
    const bool allShown = FShowFontClassSerifFonts && FShowFontClassSansSerifFonts && FShowFontClassOtherFonts &&
                          FShowFontWidthThinFonts && FShowFontWidthAverageFonts && FShowFontWidthThickFonts &&
                          FShowWidthFixedFonts && FShowWidthVariableFonts;
    // The class and width flags only hide entries the text filter kept; with every flag on, this
    // pass is skipped.
    if (!allShown) {
        for (TFMFontRec& entry : FFonts) {
            if (!entry.VisibleByFilter)
                continue;
            // A class or weight outside 0 to 2 matches none of these tests.
            const bool hidden = (entry.FontClass == 0 && !FShowFontClassSerifFonts) ||
                                (entry.FontClass == 1 && !FShowFontClassSansSerifFonts) ||
                                (entry.FontClass == 2 && !FShowFontClassOtherFonts) ||
                                (entry.LineWeight == 0 && !FShowFontWidthThinFonts) ||
                                (entry.LineWeight == 1 && !FShowFontWidthAverageFonts) ||
                                (entry.LineWeight == 2 && !FShowFontWidthThickFonts) ||
                                (entry.FixedWidth && !FShowWidthFixedFonts) ||
                                (!entry.FixedWidth && !FShowWidthVariableFonts);
            if (hidden)
                entry.VisibleByFilter = false;
        }
    }
    BuildVisibleList();
}

void TFontManager::RefreshVisibleList()
{
    for (TFMFontRec& entry : FFonts)
        entry.VisibleBySource = entry.LoadMode == 0 ? FVisibleSystemFonts : FVisibleFileFonts;
    BuildVisibleList();
}

void TFontManager::BuildVisibleList()
{
    FVisibleIndexes.clear();
    for (std::size_t i = 0; i < FFonts.size(); ++i) {
        // Positions keep the order of FFonts.
        if (FFonts[i].VisibleBySource && FFonts[i].VisibleByFilter)
            FVisibleIndexes.push_back(static_cast<std::int32_t>(i));
    }
}

void TFontManager::SortFonts()
{
    if (FFonts.size() < 2)
        return;
    // Byte order of the lower-case names; equal names in any order.
    std::sort(FFonts.begin(), FFonts.end(),
              [](const TFMFontRec& A, const TFMFontRec& B) { return A.FontNameLower < B.FontNameLower; });
}

std::int32_t TFontManager::IndexOfFontFile(std::string_view AFileName) const
{
    std::string key(AFileName);
    if (HasFileExt(AFileName, "PFM")) {
        // The metrics file of a Type 1 font travels with its outline file.
        const std::size_t dot = AFileName.rfind('.');
        // Only file-loaded entries are matched. Example: 'a.pfm' becomes the key 'a.pfm|a.pfb',
        // the metrics and outline names joined by '|'.
        key += "|" + std::string(AFileName.substr(0, dot)) + ".pfb";
    }
    for (std::size_t i = 0; i < FFonts.size(); ++i) {
        if (FFonts[i].LoadMode != 0 && FFonts[i].FileName == key)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void TFontManager::DropEntry(std::int32_t AIndex)
{
    // Callers pass an index they have checked; the visible list is stale until it is rebuilt.
    FFonts.erase(FFonts.begin() + AIndex);
}

void TFontManager::DeleteFont(std::int32_t AIndex, bool AUnregister)
{
    if (AIndex < 0 || AIndex >= FontCountAll())
        return;
    // With AUnregister the entry is looked up again by its file name through RemoveFontFile, which
    // matches file-loaded entries only.
    if (AUnregister)
        RemoveFontFile(FFonts[AIndex].FileName, FFonts[AIndex].LoadMode);
    else
        DropEntry(AIndex);
    // Old positions would point past the entries.
    BuildVisibleList();
}

bool TFontManager::RemoveFontFile(std::string_view AFileName, std::int32_t ADefaultMode)
{
    (void)ADefaultMode;
    const std::int32_t index = IndexOfFontFile(AFileName);
    if (index >= 0) {
        DropEntry(index);
        // Rebuilt only when an entry was removed, keeping visible positions in step with FFonts.
        BuildVisibleList();
    }
    // fontconfig's folders hold the user's own files: nothing is unregistered.
    return false;
}

bool TFontManager::RemoveFontFiles(std::int32_t ADefaultMode, const TStrArray& AFileNames)
{
    bool any = false;
    for (const std::string& name : AFileNames)
        any = RemoveFontFile(name, ADefaultMode) || any;
    return any;
}

void TFontManager::RemoveAllFileFonts()
{
    TStrArray files;
    for (const TFMFontRec& entry : FFonts) {
        // Modes 1 and 2 are the file-loaded entries; they go through RemoveFontFiles before the
        // whole list, system fonts included, is cleared.
        if (entry.LoadMode == 1 || entry.LoadMode == 2)
            files.push_back(entry.FileName);
    }
    if (!files.empty())
        RemoveFontFiles(2, files);
    FFonts.clear();
    BuildVisibleList();
}
