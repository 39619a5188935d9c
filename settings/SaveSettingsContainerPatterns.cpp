/*
 * Supplies the preset lists for a save dialog's folder, name and format boxes, chosen by storage
 * profile, and helpers around them. FormatFromComboText reduces a format box entry to its bare
 * extension. SplitOutputPath breaks a typed output path into folder, name and format.
 * SaveSettingsFormatCaption builds a box caption. TranslateSavePattern converts <keep> and the
 * %...% placeholders between the English forms and the forms of languages 1, 4 and 6.
 */
#include "settings/SaveSettingsContainerPatterns.h"

#include "foundation/KelBasicPaths.h"

namespace {

const TStrArray& FolderPresets()
{
    static const TStrArray list = {"<keep>", "%folder%/new", "%folder%/%yyyy%-%mm%-%tt%"};
    return list;
}

const TStrArray& NamePresetsFromFile()
{
    static const TStrArray list = {"<keep>",     "%name%-1",           "%name%",           "%num%",
                                   "%0num%-%abs%", "%folder1%-%num%", "%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"};
    return list;
}

const TStrArray& NamePresetsNew()
{
    static const TStrArray list = {"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"};
    return list;
}

const TStrArray& PictureFormats()
{
    static const TStrArray list = {
        "JPG - JPEG-Image",
        "PNG - Portable Network Graphics",
        "BMP - Bitmap",
        "DIP - Bitmap",
        "GIF - Graphics Interchange Format",
        "TIF - Tagged Image File Format",
        "TIFF - Tagged Image File Format",
        "ICO - Windows Icon",
        "ICNS - MacOS Icon",
        "CUR - Windows Cursor",
        "PSD - Photoshop Document",
        "PDD - Photoshop Document",
        "JFIF - JPEG-Image",
        "JPEG - JPEG-Image",
        "JPE - JPEG-Image",
        "JIF - JPEG-Image",
        "MNG - Multiple-Image Network Graphics",
        "JNG - JPEG Network Graphics",
        "PGM - Portable Gray Map",
        "PPM - Portable Pixel Map",
        "PAM - Portable Arbitrary Map",
        "PFM - Portable Float Map",
        "JP2 - JPEG2000",
        "J2K - JPEG2000",
        "J2C - JPEG2000",
        "JPX - JPEG2000",
        "JPC - JPEG2000",
        "DDS - DirectDraw Surface",
        "TGA - TrueVision Targa Image",
    };
    return list;
}

std::string ReplaceEach(std::string AText, std::initializer_list<std::pair<std::string_view, std::string_view>> APairs)
{
    for (const auto& [from, to] : APairs)
        AText = StrReplaceAll(AText, from, to);
    return AText;
}

} // namespace

TSaveSettingsProfileLists GetStorageProfileLists(TSaveSettingsContainerStorageProfile AProfile)
{
    TSaveSettingsProfileLists lists;
    // A profile outside the enum's range gets the lists just as they were default-built.
    if (AProfile < spImgDefFromFile || AProfile > spTextAndImgDefNew)
        return lists;
    // An odd profile value gets the from-file presets, which let the source's folder, name and
    // format stay through <keep>. An even one gets only the two date and time names, no folder
    // list, and no <keep> format.
    const bool fromFile = (AProfile % 2) == 1;
    lists.AllowCustomFormat = AProfile >= spTextDefFromFile;
    if (fromFile) {
        lists.Folder = FolderPresets();
        lists.FolderIndex = 0;
        lists.Name = NamePresetsFromFile();
        // Index 1 preselects "%name%-1" rather than <keep>, so the default output does not
        // overwrite the source name.
        lists.NameIndex = 1;
        lists.Format.push_back("<keep>");
    } else {
        lists.Name = NamePresetsNew();
    }
    switch (AProfile) {
    case spImgDefFromFile:
    case spImgDefNew:
        lists.Format.insert(lists.Format.end(), {"JPG", "PNG", "BMP"});
        break;
    case spImgAllFromFile:
    case spImgAllNew:
        lists.Format.insert(lists.Format.end(), PictureFormats().begin(), PictureFormats().end());
        // 25 rows let most of the 29 picture formats show without scrolling.
        lists.FormatDropDownCount = 25;
        break;
    case spTextDefFromFile:
    case spTextDefNew:
        lists.Format.insert(lists.Format.end(), {"TXT", "DAT"});
        break;
    default:
        lists.Format.insert(lists.Format.end(), {"TXT", "DAT", "JPG", "PNG", "BMP"});
        break;
    }
    // For from-file profiles, index 0 is the <keep> entry pushed above; for new ones it is the
    // first real format, such as "JPG".
    lists.FormatIndex = lists.Format.empty() ? -1 : 0;
    return lists;
}

// "PNG - Portable Network Graphics" gives "PNG" (text before " - ", trimmed). Text without the
// separator, such as " TXT ", is only trimmed to "TXT".
std::string FormatFromComboText(std::string_view AText)
{
    const std::size_t dash = AText.find(" - ");
    if (dash != std::string_view::npos)
        return Trim(AText.substr(0, dash));
    return Trim(AText);
}

TOutputPathSplit SplitOutputPath(std::string_view APath, std::string& AFolder, std::string& AName,
                                 std::string& AFormat)
{
    AFolder.clear();
    AName.clear();
    AFormat.clear();
    if (APath.empty())
        return opsNone;
    std::string folder, name, ext;
    // A dot in a folder name ("/my.dir/list") is no extension.
    if (SplitPathNameExt(APath, folder, name, ext) && ext.find('/') == std::string::npos) {
        AFolder = folder;
        AName = name;
        AFormat = ext;
        return opsFolderNameFormat;
    }
    // Otherwise a bare name with an extension, such as "list.txt", fills only the name and format
    // and leaves the folder empty.
    if (SplitNameAndExt(APath, name, ext)) {
        AName = name;
        AFormat = ext;
        return opsNameFormat;
    }
    return opsNone;
}

std::string SaveSettingsFormatCaption(TCaptionFormatSpr AKind, std::string_view AFormatText,
                                      std::string_view AFileExtText, std::string_view AExtText)
{
    // An extension text longer than 17 characters gives way to AExtText. With capFormatAndFileExt
    // the result is then "<format>/<ext>:".
    const std::string_view ext = AFileExtText.size() > 17 ? AExtText : AFileExtText;
    switch (AKind) {
    case capFileExtension:
        return std::string(ext) + ":";
    case capFormatAndFileExt:
        return std::string(AFormatText) + "/" + std::string(ext) + ":";
    default:
        return std::string(AFormatText) + ":";
    }
}

std::string TranslateSavePattern(std::string_view AText, std::int32_t ALanguage)
{
    std::string text(AText);
    // Every localized <keep> is first turned back into "<keep>" and only then localized. This way
    // a pattern written in any of these languages converts to any other.
    if (text.find('<') != std::string::npos) {
        text = ReplaceEach(text, {{"<beibehalten>", "<keep>"}, {"<preservar>", "<keep>"}, {"<conserver>", "<keep>"}});
        if (ALanguage == 1)
            text = StrReplaceAll(text, "<keep>", "<beibehalten>");
        else if (ALanguage == 4)
            text = StrReplaceAll(text, "<keep>", "<preservar>");
        else if (ALanguage == 6)
            text = StrReplaceAll(text, "<keep>", "<conserver>");
    }
    // Without any % there are no placeholders, so the second pass is skipped.
    if (text.find('%') == std::string::npos)
        return text;
    // The whole "%ordner%/neu" forms must come before the bare "%ordner" prefixes. Otherwise
    // "%ordner%/neu" would become "%folder%/neu" and never match "%folder%/new".
    text = ReplaceEach(text, {{"%ordner%/neu", "%folder%/new"},
                              {"%carpeta%/nuevo", "%folder%/new"},
                              {"%dossier%/nouveau", "%folder%/new"},
                              {"%ordner", "%folder"},
                              {"%dossier", "%folder"},
                              {"%carpeta", "%folder"},
                              {"%jjjj%", "%yyyy%"},
                              {"%jj%", "%yy%"},
                              {"%tt%", "%dd%"},
                              {"%t%", "%d%"}});
    switch (ALanguage) {
    case 1:
        // "%folder%/new" is again replaced before the bare "%folder", so it becomes "%ordner%/neu"
        // rather than "%ordner%/new".
        return ReplaceEach(text, {{"%folder%/new", "%ordner%/neu"},
                                  {"%folder", "%ordner"},
                                  {"%yyyy%", "%jjjj%"},
                                  {"%yy%", "%jj%"},
                                  {"%dd%", "%tt%"},
                                  {"%d%", "%t%"}});
    case 4:
        return ReplaceEach(text, {{"%folder%/new", "%carpeta%/nuevo"}, {"%folder", "%carpeta"}});
    case 6:
        return ReplaceEach(text, {{"%folder%/new", "%dossier%/nouveau"}, {"%folder", "%dossier"}});
    default:
        return text;
    }
}
