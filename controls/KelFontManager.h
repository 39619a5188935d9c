// TFontManager: the installed font families behind the font selection
// dialog, each classified once by drawing a test letter (fixed or variable
// width; serif, sans-serif or other; thin, average or thick strokes), sorted
// by name and filtered by name terms and by class into a visible list. Its
// creator owns it. GUI thread only (classifying draws with Qt).
#pragma once

#include "foundation/KelBasic.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Font styles as a set of bits.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;

struct TFMFontClassRec {
    bool FixedWidth = false;
    // 0 serif, 1 sans-serif, 2 other.
    std::int32_t FontClass = 1;
    // 0 thin, 1 average, 2 thick.
    std::int32_t LineWeight = 1;
    // The stroke sample LineWeight follows from.
    std::int32_t DarkPixels = 0;
};

struct TFMFontRec {
    std::string FontName;
    // "System" for an installed family, else the font file's name.
    std::string FileName;
    bool VisibleBySource = true;
    bool VisibleByFilter = true;
    // Key of sorting and filtering.
    std::string FontNameLower;
    // "?" for an installed family, else the file's extension upper-cased.
    std::string FileType;
    // 0 installed, 1 file font for this process, 2 file font for the system.
    std::int32_t LoadMode = 0;
    bool Bold = false;
    bool Italic = false;
    TFontStyles Styles = 0;
    std::int32_t StyleIndex = 0;
    bool FixedWidth = false;
    std::int32_t FontClass = 1;
    std::int32_t LineWeight = 1;
    std::int32_t DarkPixels = 0;
};
using TFMFonts = std::vector<TFMFontRec>;

struct TFMFontStyleRec {
    bool Bold = false;
    bool Italic = false;
    TFontStyles Styles = 0;
    // 0 regular, 1 bold, 2 italic, 3 bold italic.
    std::int32_t StyleIndex = 0;
};
using TFMFontStyles = std::vector<TFMFontStyleRec>;

// What one row and one column through a drawn "D" gave: the number of dark
// runs across the row and down the column and the dark samples of the row.
struct TFMGlyphSample {
    std::int32_t RowRuns = 0;
    std::int32_t ColRuns = 0;
    std::int32_t DarkPixels = 0;
};

// Samples the picture of a "D" whose text extent is AWidth x AHeight, drawn
// white-backed at (5, 5) on a black image of (AWidth + 10) x (AHeight + 10):
// the row at AHeight / 2 from x 0 to AWidth + 10 and the column one pixel
// left of the row's first dark sample from y 0 to AHeight + 10. A sample is
// dark unless it is pure white; samples outside the image count as dark.
TFMGlyphSample SampleGlyphImage(const QImage& AImage, std::int32_t AWidth, std::int32_t AHeight);
// Class and weight from a sample: column runs below 3 sans-serif, 3 serif,
// more other; more than 3 row runs other. Dark pixels below 15 thin, up to
// 26 average, more thick.
void ClassifyGlyphSample(const TFMGlyphSample& ASample, TFMFontClassRec& AClass);
// Draws "D" at 50 points (96 dpi) without antialiasing and classifies it.
TFMFontClassRec ClassifyFont(std::string_view AFontName);

using TFontClassifier = std::function<TFMFontClassRec(std::string_view AFontName)>;

class TFontManager {
public:
    TFontManager();
    ~TFontManager();
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    // Appends every installed family (Qt's font database), sorts and
    // rebuilds the visible list; new entries are visible until the next
    // filter pass. The owner calls it once.
    void LoadSystemFonts();
    // The same with a given family list, in the order the system lists them.
    void LoadSystemFonts(const TStrArray& AFamilies);
    // Appends one classified entry; no sort, no rebuild. Its position.
    std::int32_t AddFont(std::string_view AFontName, std::int32_t ALoadMode, std::string_view AFileName);
    // A copy of visible entry AIndex; an empty entry outside the visible list.
    TFMFontRec GetFont(std::int32_t AIndex) const;

    void SetClassFilter(bool ASerif, bool ASansSerif, bool AOther, bool AThin, bool AAverage, bool AThick,
                        bool AFixed, bool AVariable);
    void SetStyles(bool ARegular, bool ABold, bool AItalic, bool ABoldItalic);
    void ApplyFilter();
    void RefreshVisibleList();
    void BuildVisibleList();

    // The first file-font entry of the file ("x.pfm" looks up "x.pfm|x.pfb"),
    // or -1.
    std::int32_t IndexOfFontFile(std::string_view AFileName) const;
    // Removes entry AIndex (all entries) and rebuilds the visible list.
    void DeleteFont(std::int32_t AIndex, bool AUnregister);
    // Font files cannot be unregistered here: the entries are dropped and
    // the result is false.
    bool RemoveFontFile(std::string_view AFileName, std::int32_t ADefaultMode);
    bool RemoveFontFiles(std::int32_t ADefaultMode, const TStrArray& AFileNames);
    // Drops every entry.
    void RemoveAllFileFonts();

    std::int32_t FontCountAll() const { return static_cast<std::int32_t>(FFonts.size()); }
    std::int32_t FontCountVisible() const { return static_cast<std::int32_t>(FVisibleIndexes.size()); }
    std::int32_t StyleFontCountAll() const { return FontCountAll() * StyleCount(); }
    std::int32_t StyleFontCountVisible() const { return FontCountVisible() * StyleCount(); }
    std::int32_t StyleCount() const { return static_cast<std::int32_t>(FFontStyles.size()); }
    const TFMFontStyles& FontStyles() const { return FFontStyles; }
    const TFMFonts& Fonts() const { return FFonts; }
    const TIntArray& VisibleIndexes() const { return FVisibleIndexes; }

    bool VisibleSystemFonts() const { return FVisibleSystemFonts; }
    bool VisibleFileFonts() const { return FVisibleFileFonts; }
    void SetVisibleSystemFonts(bool AValue);
    void SetVisibleFileFonts(bool AValue);

    bool ShowWidthFixedFonts() const { return FShowWidthFixedFonts; }
    bool ShowWidthVariableFonts() const { return FShowWidthVariableFonts; }
    bool ShowFontClassSerifFonts() const { return FShowFontClassSerifFonts; }
    bool ShowFontClassSansSerifFonts() const { return FShowFontClassSansSerifFonts; }
    bool ShowFontClassOtherFonts() const { return FShowFontClassOtherFonts; }
    bool ShowFontWidthThinFonts() const { return FShowFontWidthThinFonts; }
    bool ShowFontWidthAverageFonts() const { return FShowFontWidthAverageFonts; }
    bool ShowFontWidthThickFonts() const { return FShowFontWidthThickFonts; }
    // Each filters again only when the flag changes.
    void SetShowWidthFixedFonts(bool AValue) { SetShow(FShowWidthFixedFonts, AValue); }
    void SetShowWidthVariableFonts(bool AValue) { SetShow(FShowWidthVariableFonts, AValue); }
    void SetShowFontClassSerifFonts(bool AValue) { SetShow(FShowFontClassSerifFonts, AValue); }
    void SetShowFontClassSansSerifFonts(bool AValue) { SetShow(FShowFontClassSansSerifFonts, AValue); }
    void SetShowFontClassOtherFonts(bool AValue) { SetShow(FShowFontClassOtherFonts, AValue); }
    void SetShowFontWidthThinFonts(bool AValue) { SetShow(FShowFontWidthThinFonts, AValue); }
    void SetShowFontWidthAverageFonts(bool AValue) { SetShow(FShowFontWidthAverageFonts, AValue); }
    void SetShowFontWidthThickFonts(bool AValue) { SetShow(FShowFontWidthThickFonts, AValue); }

    // Stored lower-cased; a text that lower-cases to the stored one does
    // nothing. Terms split at "," and ";"; "-term" excludes.
    const std::string& Filter() const { return FFilter; }
    void SetFilter(std::string_view AValue);

    // Stored only.
    bool SystemWideRegistration = false;
    // Replaceable so that tests classify fixture names without drawing.
    TFontClassifier Classifier = ClassifyFont;

private:
    void SetShow(bool& AFlag, bool AValue);
    void SortFonts();
    void DropEntry(std::int32_t AIndex);

    TFMFonts FFonts;
    TIntArray FVisibleIndexes;
    bool FShowFontClassOtherFonts = true;
    bool FShowFontClassSansSerifFonts = true;
    bool FShowFontClassSerifFonts = true;
    bool FShowFontWidthAverageFonts = true;
    bool FShowFontWidthThickFonts = true;
    bool FShowFontWidthThinFonts = true;
    bool FShowWidthFixedFonts = true;
    bool FShowWidthVariableFonts = true;
    bool FVisibleSystemFonts = true;
    bool FVisibleFileFonts = true;
    std::string FFilter;
    TFMFontStyles FFontStyles;
};
