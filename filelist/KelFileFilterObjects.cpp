/*
 * Parses extension lists into upper-case arrays with lookup tables, builds open-file dialog
 * filters and turns them into Qt's filter format, sorts extensions into dialog groups and
 * file-type categories from fixed tables, and filters file names by substring or by a PCRE2
 * expression. In TFileExtensionFilterObj every setter first fills the lists and then calls
 * RebuildTables, which derives the tables and AllowAllExtensions that Matches reads.
 * TFileNameFilterObj sends every change through SetFilter, which compiles any expression at once.
 * Matches then only reads the shared compiled code and creates its own match data on each call.
 */
#include "filelist/KelFileFilterObjects.h"

#include "foundation/KelErrors.h"
#include "foundation/KelRegEx.h"
#include "foundation/KelUnicode.h"
#include "localization/SprResGlobal.h"

#include <algorithm>
#include <array>
#include <vector>

// The 8-bit code unit width has to be set before pcre2.h is included, because it selects the API
// that takes the UTF-8 bytes of the names.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// Ext is written upper case without a dot, as Lookup compares it.
struct TExtEntry {
    std::string_view Ext;
    std::int32_t Value;
};

// Scans every row in order after ASCII upper-casing the argument, so "jpg" and "Jpg" both find
// "JPG" and give fegImage in kGroups; an extension in no row gives ADefault, and bytes outside
// ASCII are left as they are.
template <std::size_t N>
std::int32_t Lookup(const std::array<TExtEntry, N>& ATable, std::string_view AExtension, std::int32_t ADefault)
{
    const std::string ext = AsciiUpperCase(AExtension);
    for (const auto& e : ATable)
        if (e.Ext == ext)
            return e.Value;
    return ADefault;
}

// Coarser than kCategories: "PDF" is only listed there, so it is ftcDocument as a category but
// fegOther as a dialog group.
constexpr std::array<TExtEntry, 38> kGroups{{
    {"TXT", fegText},
    {"BMP", fegImage}, {"GIF", fegImage}, {"ICNS", fegImage}, {"ICO", fegImage}, {"JPEG", fegImage},
    {"JPG", fegImage}, {"PNG", fegImage}, {"PSD", fegImage}, {"SVG", fegImage}, {"TIF", fegImage},
    {"TIFF", fegImage},
    {"FLAC", fegAudio}, {"MP3", fegAudio}, {"OGG", fegAudio}, {"WMA", fegAudio},
    {"AVI", fegVideo}, {"FLV", fegVideo}, {"MP4", fegVideo}, {"MPEG", fegVideo},
    {"DOC", fegDocument}, {"DOCX", fegDocument}, {"ODT", fegDocument}, {"RTF", fegDocument},
    {"HTM", fegWebPage}, {"HTML", fegWebPage},
    {"AFM", fegFont}, {"DFONT", fegFont}, {"FNT", fegFont}, {"FON", fegFont}, {"FOT", fegFont},
    {"MMM", fegFont}, {"OTF", fegFont}, {"PFA", fegFont}, {"PFB", fegFont}, {"PFM", fegFont},
    {"TTC", fegFont}, {"TTF", fegFont},
}};

constexpr std::array<TExtEntry, 98> kCategories{{
    {"TXT", ftcText},
    {"BMP", ftcImage}, {"CUR", ftcImage}, {"DIB", ftcImage}, {"GIF", ftcImage}, {"ICNS", ftcImage},
    {"ICO", ftcImage}, {"JFIF", ftcImage}, {"JPE", ftcImage}, {"JPEG", ftcImage}, {"JPG", ftcImage},
    {"PAM", ftcImage}, {"PBM", ftcImage}, {"PDD", ftcImage}, {"PGM", ftcImage}, {"PNG", ftcImage},
    {"PNM", ftcImage}, {"PPM", ftcImage}, {"PSD", ftcImage}, {"SVG", ftcImage}, {"TGA", ftcImage},
    {"TIF", ftcImage}, {"TIFF", ftcImage},
    {"AAC", ftcAudio}, {"AC3", ftcAudio}, {"AIFF", ftcAudio}, {"AMR", ftcAudio}, {"APE", ftcAudio},
    {"AU", ftcAudio}, {"BWF", ftcAudio}, {"FLAC", ftcAudio}, {"M4A", ftcAudio}, {"MID", ftcAudio},
    {"MKA", ftcAudio}, {"MP3", ftcAudio}, {"OGG", ftcAudio}, {"OPUS", ftcAudio}, {"RA", ftcAudio},
    {"SPX", ftcAudio}, {"VOC", ftcAudio}, {"WAV", ftcAudio}, {"WAVE", ftcAudio}, {"WMA", ftcAudio},
    {"WV", ftcAudio},
    {"AVI", ftcVideo}, {"F4V", ftcVideo}, {"FLV", ftcVideo}, {"M2TS", ftcVideo}, {"M4V", ftcVideo},
    {"MKV", ftcVideo}, {"MOV", ftcVideo}, {"MP4", ftcVideo}, {"MPEG", ftcVideo}, {"MPG", ftcVideo},
    {"OGV", ftcVideo}, {"TS", ftcVideo}, {"WEBM", ftcVideo}, {"WMV", ftcVideo},
    {"DOC", ftcDocument}, {"DOCX", ftcDocument}, {"ODT", ftcDocument}, {"PDF", ftcDocument},
    {"RTF", ftcDocument},
    {"ODS", ftcSpreadsheet}, {"XLSX", ftcSpreadsheet}, {"XLX", ftcSpreadsheet},
    {"HTM", ftcWebsite}, {"HTML", ftcWebsite},
    {"AFM", ftcFont}, {"DFONT", ftcFont}, {"FNT", ftcFont}, {"FON", ftcFont}, {"FOT", ftcFont},
    {"MMM", ftcFont}, {"OTF", ftcFont}, {"PFA", ftcFont}, {"PFB", ftcFont}, {"PFM", ftcFont},
    {"TTC", ftcFont}, {"TTF", ftcFont},
    {"APP", ftcExecutable}, {"BAT", ftcExecutable}, {"EXE", ftcExecutable}, {"JAR", ftcExecutable},
    {"SH", ftcExecutable},
    {"7Z", ftcArchive}, {"GZ", ftcArchive}, {"ISO", ftcArchive}, {"RAR", ftcArchive}, {"TAR", ftcArchive},
    {"ZIP", ftcArchive},
    {"ASX", ftcPlaylist}, {"EMP", ftcPlaylist}, {"M3U", ftcPlaylist}, {"M3U8", ftcPlaylist},
    {"PLS", ftcPlaylist}, {"WPL", ftcPlaylist}, {"XSPF", ftcPlaylist},
}};

// Rows follow the ftc values, so the category is the row index; column 0 is singular, column 1
// plural.
constexpr std::string_view kCategoryNames[13][2] = {
    {"Folder", "Folders"},           {"Text", "Text Files"},   {"Image", "Images"},
    {"Audio", "Audio Files"},        {"Video", "Videos"},      {"Document", "Documents"},
    {"Spreadsheet", "Spreadsheets"}, {"Website", "Websites"},  {"Font", "Fonts"},
    {"Executable", "Executables"},   {"Archive", "Archives"},  {"Playlist", "Playlists"},
    {"Other", "Others"},
};

// UI text IDs of the category names, singular and plural; playlists have none.
constexpr std::int32_t kCategoryTextIDs[13][2] = {
    {197, 199}, {468, 470}, {488, 489}, {588, 589}, {604, 605}, {482, 483}, {484, 485},
    {477, 474}, {493, 494}, {269, 270}, {486, 487}, {-1, -1},   {558, 558},
};

// Reads the UI text table at the ID from kCategoryTextIDs, except for playlists, which get fixed
// English text because their row is -1; for example ftcImage plural reads SprTable[489]. A
// category outside 0..12 returns before any table is indexed.
void LocalName(std::int32_t ACategory, bool APlural, std::string& AName)
{
    if (ACategory < 0 || ACategory > 12)
        return;
    if (ACategory == ftcPlaylist)
        AName = APlural ? "Playlists" : "Playlist";
    else
        AName = SprTable[kCategoryTextIDs[ACategory][APlural ? 1 : 0]];
}

// Puts the separator only between items: {"JPG","PNG"} with ";" gives "JPG;PNG", and an empty list
// gives an empty string.
std::string Join(const TStrArray& AList, std::string_view ASeparator)
{
    std::string result;
    for (std::size_t i = 0; i < AList.size(); ++i) {
        if (i > 0)
            result += ASeparator;
        result += AList[i];
    }
    return result;
}

} // namespace

// Keeps the raw texts for ResetExtensions, then parses them into the lists and tables.
TFileExtensionFilterObj::TFileExtensionFilterObj(std::string_view AExtensionsText, std::string_view AGeneralText)
    : ExtensionsText(AExtensionsText), GeneralAllowedExtensionsText(AGeneralText)
{
    SetExtensionLists(AExtensionsText, AGeneralText);
}

// Normalizes one piece by trimming, upper-casing and removing every '.' and '*': " *.jpg " becomes
// "JPG", and "*.*" becomes empty and is dropped. A piece for the current list is kept only when
// the general list is empty or already holds it. Duplicates are not filtered out.
void TFileExtensionFilterObj::AddPiece(std::string_view APiece, TStrArray& AList, bool AIsGeneral)
{
    std::string ext = Utf8UpperCase(Trim(APiece));
    ext.erase(std::remove_if(ext.begin(), ext.end(), [](char c) { return c == '.' || c == '*'; }), ext.end());
    if (ext.empty())
        return;
    if (AIsGeneral || GeneralAllowedExtensions.empty() ||
        std::find(GeneralAllowedExtensions.begin(), GeneralAllowedExtensions.end(), ext) !=
            GeneralAllowedExtensions.end())
        AList.push_back(std::move(ext));
}

// Splits at both ',' and ';', so "jpg; png,gif" gives JPG, PNG and GIF; text that is empty after
// trimming adds nothing.
void TFileExtensionFilterObj::ParseInto(std::string_view AText, TStrArray& AList, bool AIsGeneral)
{
    const std::string text = Trim(AText);
    if (text.empty())
        return;
    TStrArray pieces;
    SplitAtCharSet(pieces, TCharSet(",;"), text, false);
    for (const auto& piece : pieces)
        AddPiece(piece, AList, AIsGeneral);
}

// With a general list but no current list, ExtensionTable takes the general extensions.
// Matches(ext, false) then accepts exactly what the program allows instead of nothing.
void TFileExtensionFilterObj::RebuildTables()
{
    ExtensionTable.Clear();
    GeneralExtensionTable.Clear();
    if (!GeneralAllowedExtensions.empty()) {
        for (const auto& ext : Extensions.empty() ? GeneralAllowedExtensions : Extensions)
            ExtensionTable.SetValue(ext, 1);
        for (const auto& ext : GeneralAllowedExtensions)
            GeneralExtensionTable.SetValue(ext, 1);
    } else {
        for (const auto& ext : Extensions)
            ExtensionTable.SetValue(ext, 1);
    }
    // True only when both lists are empty; a current list emptied by the general restriction still
    // leaves this false while the general list has entries.
    AllowAllExtensions = Extensions.empty() && GeneralAllowedExtensions.empty();
    FContainsGeneralAllowedExtensions = !GeneralAllowedExtensions.empty();
}

void TFileExtensionFilterObj::SetExtensionLists(std::string_view AExtensionsText, std::string_view AGeneralText)
{
    Extensions.clear();
    GeneralAllowedExtensions.clear();
    // The general list first, so that it already restricts the current one.
    ParseInto(AGeneralText, GeneralAllowedExtensions, true);
    ParseInto(AExtensionsText, Extensions, false);
    RebuildTables();
}

// Replaces only the current list; the general list stays and filters the new pieces.
void TFileExtensionFilterObj::SetExtensions(std::string_view AText)
{
    Extensions.clear();
    ParseInto(AText, Extensions, false);
    RebuildTables();
}

void TFileExtensionFilterObj::ResetExtensions()
{
    // Copies: the lists are rebuilt from the stored texts.
    const std::string extensions = ExtensionsText;
    const std::string general = GeneralAllowedExtensionsText;
    SetExtensionLists(extensions, general);
}

// Unlike ParseInto, this splits at the caller's separator. With AClear false the pieces are
// appended, so an extension can appear twice.
void TFileExtensionFilterObj::AddExtensions(std::string_view AText, std::string_view ASeparator, bool AClear)
{
    if (AClear)
        Extensions.clear();
    TStrArray pieces;
    SplitText(pieces, ASeparator, AText);
    for (const auto& piece : pieces)
        AddPiece(piece, Extensions, false);
    RebuildTables();
}

// Rebuilds from the other object's lists joined with ",", so its current extensions are filtered
// again by its general list. The stored texts and captions are not copied.
void TFileExtensionFilterObj::Assign(const TFileExtensionFilterObj& AOther)
{
    if (&AOther == this)
        return;
    SetExtensionLists(Join(AOther.Extensions, ","), Join(AOther.GeneralAllowedExtensions, ","));
}

std::string TFileExtensionFilterObj::GetExtensionsText(std::string_view ASeparator) const
{
    return Join(Extensions, ASeparator);
}

std::string TFileExtensionFilterObj::GetGeneralExtensionsText(std::string_view ASeparator) const
{
    return Join(GeneralAllowedExtensions, ASeparator);
}

// Expects the extension already normalized as the tables hold it; an empty general list lets
// everything pass when AUseGeneralList is set.
bool TFileExtensionFilterObj::Matches(std::string_view AExtension, bool AUseGeneralList) const
{
    if (AllowAllExtensions)
        return true;
    if (AUseGeneralList)
        return GeneralAllowedExtensions.empty() || GeneralExtensionTable.ContainsKey(AExtension);
    return ExtensionTable.ContainsKey(AExtension);
}

// Only the general list is used. Its extensions are grouped in order of the first one found in
// each group: "JPG,TXT,PNG" gives "Images (*.jpg;*.png)|*.jpg;*.png|Text Files (*.txt)|*.txt".
std::string TFileExtensionFilterObj::GetDialogFilter() const
{
    struct TGroup {
        std::int32_t Group;
        TStrArray Patterns;
    };
    std::vector<TGroup> groups;
    for (const auto& ext : GeneralAllowedExtensions) {
        const std::int32_t g = GetFileExtensionGroup(ext);
        auto it = std::find_if(groups.begin(), groups.end(), [g](const TGroup& e) { return e.Group == g; });
        if (it == groups.end()) {
            groups.push_back({g, {}});
            // push_back can invalidate iterators, so the new group is found again by position.
            it = groups.end() - 1;
        }
        it->Patterns.push_back("*." + AsciiLowerCase(ext));
    }
    TStrArray items;
    for (const auto& group : groups) {
        // Audio, video and web pages have no caption of their own: they are listed as files.
        const std::string* name = &StrFiles;
        switch (group.Group) {
        case fegText: name = &StrTextFiles; break;
        case fegImage: name = &StrImages; break;
        case fegDocument: name = &StrDocuments; break;
        case fegFont: name = &StrFonts; break;
        default: break;
        }
        const std::string patterns = group.Patterns.empty() ? std::string("*.*") : Join(group.Patterns, ";");
        items.push_back(*name + " (" + patterns + ")|" + patterns);
    }
    // This holds only when both lists are empty, and then no groups exist, so the result is just
    // "All Files|*.*".
    if (AllowAllExtensions)
        items.push_back(StrAllFiles + "|*.*");
    return Join(items, "|");
}

std::int32_t GetFileExtensionGroup(std::string_view AExtension)
{
    return Lookup(kGroups, AExtension, fegOther);
}

// ("Images", "PNG") gives "Images (*.png)|*.png".
std::string MakeDialogFilterItem(std::string_view AName, std::string_view AExtension)
{
    const std::string e = AsciiLowerCase(AExtension);
    return std::string(AName) + " (*." + e + ")|*." + e;
}

std::int32_t GetFileTypeCategory(std::string_view AExtension)
{
    return Lookup(kCategories, AExtension, ftcOther);
}

// Unlike LocalName, this reads the English table directly, with no special case for playlists.
void GetFileTypeCategoryDefaultName(std::int32_t ACategory, bool APlural, std::string& AName)
{
    if (ACategory < 0 || ACategory > 12)
        return;
    AName = kCategoryNames[ACategory][APlural ? 1 : 0];
}

void GetFileTypeCategoryLocalName(std::int32_t ACategory, std::string& AName)
{
    LocalName(ACategory, false, AName);
}

void GetFileTypeCategoryLocalNamePlural(std::int32_t ACategory, std::string& AName)
{
    LocalName(ACategory, true, AName);
}

namespace {

// Characters Qt accepts inside the parentheses of a dialog filter; anything
// else makes Qt read the whole item as patterns.
bool IsQtFilterPatternChar(char AChar)
{
    if ((AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z') || (AChar >= '0' && AChar <= '9'))
        return true;
    return std::string_view("_.,*?+#-[]@{}/!<>$%&=^~:").find(AChar) != std::string_view::npos;
}

// Keeps the characters Qt accepts and turns each other code point into wildcards, so "*.my file"
// becomes "*.my?file" and a two-byte "é" becomes one '?'.
std::string QtFilterPattern(std::string_view APattern)
{
    if (APattern == "*.*")
        return "*";
    std::string result;
    std::size_t i = 0;
    while (i < APattern.size()) {
        if (IsQtFilterPatternChar(APattern[i])) {
            result += APattern[i++];
            continue;
        }
        // One wildcard per character Qt cannot take (two for a character
        // outside the BMP, which is two QChars there).
        std::size_t len = 0;
        const char32_t cp = Utf8DecodeAt(APattern, i, len);
        result += cp > 0xFFFF ? "??" : "?";
        // Advancing by at least one byte keeps the loop moving when no length is decoded.
        i += len == 0 ? 1 : len;
    }
    return result;
}

} // namespace

// Reads the text as caption|patterns pairs: "Images (*.jpg;*.png)|*.jpg;*.png|All Files|*.*" gives
// "Images (*.jpg *.png);;All Files (*)".
std::string DialogFilterToQtFilter(std::string_view ADialogFilter, std::string_view AAllFilesCaption)
{
    if (ADialogFilter.empty())
        return std::string(AAllFilesCaption) + " (*)";
    TStrArray parts;
    SplitText(parts, "|", ADialogFilter);
    TStrArray items;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        std::string caption = Trim(parts[i]);
        // The caption repeats its patterns in parentheses; Qt gets them from the pattern part.
        if (!caption.empty() && caption.back() == ')') {
            // Scans back from the final ')' and counts nesting, so a caption like "Logs (old
            // (raw))" loses the whole outer group and keeps "Logs".
            std::size_t depth = 0;
            for (std::size_t k = caption.size(); k-- > 0;) {
                if (caption[k] == ')')
                    ++depth;
                else if (caption[k] == '(' && --depth == 0) {
                    caption = Trim(std::string_view(caption).substr(0, k));
                    break;
                }
            }
        }
        TStrArray patterns;
        TStrArray raw;
        // A trailing caption without a pattern part, or a part with only blanks, ends up with the
        // single pattern "*".
        if (i + 1 < parts.size())
            SplitText(raw, ";", parts[i + 1]);
        for (const auto& p : raw) {
            const std::string t = Trim(p);
            if (!t.empty())
                patterns.push_back(QtFilterPattern(t));
        }
        if (patterns.empty())
            patterns.push_back("*");
        const std::string list = Join(patterns, " ");
        // An empty caption repeats the pattern list so that the item still shows a name.
        items.push_back((caption.empty() ? list : caption) + " (" + list + ")");
    }
    return Join(items, ";;");
}

// Only '/' separates folders. "dir/a.b.c" gives "a.b", and "file." gives "file".
std::string ExtractFileNameNoExtKeepDot(std::string_view APath)
{
    const std::size_t slash = APath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? APath : APath.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

// Owns the compiled code and its match context, which the destructor frees; it is shared read-only
// by every copy of the filter.
struct TFileNameFilterObj::TExpression {
    pcre2_code* Code = nullptr;
    pcre2_match_context* Context = nullptr;
    ~TExpression()
    {
        pcre2_match_context_free(Context);
        pcre2_code_free(Code);
    }
};

// SetFilter runs first, because it can clear FilterStrIsRegex; the default keeps the flag as it
// was passed.
TFileNameFilterObj::TFileNameFilterObj(std::string_view AText, bool AIsRegex, bool AMatchCase)
{
    SetFilter(AText, AIsRegex, AMatchCase);
    DefaultFilterStr = std::string(AText);
    DefaultFilterStrIsRegex = AIsRegex;
}

// With empty text, AllowAllNames is set and nothing is compiled. FilterStrUpper is computed once,
// so a caseless plain search does not upper-case the filter on each match.
void TFileNameFilterObj::SetFilter(std::string_view AText, bool AIsRegex, bool AMatchCase)
{
    AllowAllNames = AText.empty();
    FilterStr = std::string(AText);
    FilterStrUpper = Utf8UpperCase(AText);
    FilterStrIsRegex = AIsRegex;
    FilterStrMatchCase = AMatchCase;
    // Dropped before compiling, so a failed compile leaves no old expression in force.
    FExpression.reset();
    if (FilterStrIsRegex && !FilterStr.empty())
        Compile();
}

void TFileNameFilterObj::AssignFilter(const TFileNameFilterObj& AOther)
{
    SetFilter(AOther.FilterStr, AOther.FilterStrIsRegex, AOther.FilterStrMatchCase);
}

void TFileNameFilterObj::ResetFilter()
{
    // Uses the current match case, not one stored at construction.
    SetFilter(DefaultFilterStr, DefaultFilterStrIsRegex, FilterStrMatchCase);
}

// DOTALL and DOLLAR_ENDONLY make '.' and '$' treat a newline in a name as an ordinary character.
// MATCH_INVALID_UTF lets names with bytes that are not valid UTF-8 be matched instead of failing.
void TFileNameFilterObj::Compile()
{
    // Without match case the expression is compiled caseless as written:
    // upper-casing it would turn \d into \D and \w into \W.
    std::uint32_t options = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (!FilterStrMatchCase)
        options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    auto expression = std::make_shared<TExpression>();
    expression->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FilterStr.data()), FilterStr.size(), options,
                                     &error, &offset, nullptr);
    // Leaves FExpression null and clears the regex flag, so Matches takes the substring path with
    // the same text.
    if (expression->Code == nullptr) {
        // Not an expression after all: the same text filters as plain text.
        FilterStrIsRegex = false;
        return;
    }
    expression->Context = pcre2_match_context_create(nullptr);
    // When this throws, FExpression stays null from SetFilter's reset, and the unfinished
    // expression is freed by its shared pointer.
    if (expression->Context == nullptr)
        throw ERegExError("REGULAR EXPRESSION: OUT OF MEMORY");
    pcre2_set_match_limit(expression->Context, kRegExMatchLimit);
    pcre2_set_depth_limit(expression->Context, kRegExDepthLimit);
    FExpression = std::move(expression);
}

bool TFileNameFilterObj::Matches(std::string_view AFileName) const
{
    if (AllowAllNames)
        return true;
    // Plain text searches only the name without its extension: "rep" passes "report.txt" but not
    // "notes.rep".
    const std::string name = ExtractFileNameNoExtKeepDot(AFileName);
    if (!FilterStrIsRegex || !FExpression) {
        if (FilterStrMatchCase)
            return name.find(FilterStr) != std::string::npos;
        return Utf8UpperCase(name).find(FilterStrUpper) != std::string::npos;
    }
    // Match data is created for each call, so copies that share one compiled expression keep no
    // match state in common.
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(FExpression->Code, nullptr), &pcre2_match_data_free);
    if (!data)
        throw ERegExError("REGULAR EXPRESSION: OUT OF MEMORY");
    const int rc = pcre2_match(FExpression->Code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0, 0,
                               data.get(), FExpression->Context);
    // Any other negative code, such as an exceeded match or depth limit, is an error and is
    // thrown.
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    if (rc < 0) {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(rc, buf, sizeof buf);
        const std::string reason(reinterpret_cast<const char*>(buf));
        throw ERegExError("REGULAR EXPRESSION MATCH ERROR: " + reason, reason);
    }
    // The first match must cover the whole name; a partial match does not pass.
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    // The first match found must run from 0 to the end. "a\d" passes "a1" but not "xa1", and
    // "a|ab" fails "ab" because its first match is just "a".
    return ov[0] == 0 && ov[1] == name.size();
}
