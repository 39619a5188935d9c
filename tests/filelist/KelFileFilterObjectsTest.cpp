/*
 * Checks TFileExtensionFilterObj and the lookups from extensions to file-type categories and
 * groups. The filter keeps a current list set by SetExtensions or AddExtensions and a general
 * allowed list from the second constructor argument. The general list restricts what the current
 * list may hold. Matches tests an already upper-cased extension against the current list, or
 * against the general list when its second argument is true. The remaining tests cover dialog
 * filter strings and category names and groups, including their case handling.
 */
#include "filelist/KelFileFilterObjects.h"
#include "localization/SprConsts.h"

#include <gtest/gtest.h>

TEST(ExtensionFilter, ParsesAndMatchesTheCurrentList)
{
    // With both lists empty every extension is allowed, including an empty one.
    TFileExtensionFilterObj filter("", "");
    EXPECT_TRUE(filter.AllowAllExtensions);
    EXPECT_TRUE(filter.Matches("", false));
    EXPECT_TRUE(filter.Matches("anything", true));

    // Items split at ';' and ','. Spaces and a leading "*." or "." are stripped, empty items are
    // dropped and the rest are upper-cased.
    filter.SetExtensions("txt; *.PNG,,.jpg ");
    EXPECT_EQ(filter.Extensions, (TStrArray{"TXT", "PNG", "JPG"}));
    EXPECT_FALSE(filter.AllowAllExtensions);
    EXPECT_FALSE(filter.ContainsGeneralAllowedExtensions());
    EXPECT_TRUE(filter.Matches("PNG", false));
    EXPECT_FALSE(filter.Matches("png", false)); // the caller upper-cases
    EXPECT_FALSE(filter.Matches("GIF", false));
    // The second argument tests the general list, and an empty general list lets everything
    // through.
    EXPECT_TRUE(filter.Matches("GIF", true));   // only a current list: the general test passes all
    EXPECT_EQ(filter.GetExtensionsText(","), "TXT,PNG,JPG");

    // A dot inside an item is removed, so "tar.gz" becomes "TARGZ".
    filter.SetExtensions(" tar.gz ; .t\xc3\xa4st; txt ");
    EXPECT_EQ(filter.Extensions, (TStrArray{"TARGZ", "T\xc3\x84ST", "TXT"})); // duplicates and order kept
    // Setting an empty list turns allow-all back on.
    filter.SetExtensions("");
    EXPECT_TRUE(filter.AllowAllExtensions);
    EXPECT_EQ(filter.GetExtensionsText(","), "");
}

TEST(ExtensionFilter, GeneralListRestrictsTheCurrentOne)
{
    // A non-empty general list turns allow-all off even while the current list is empty.
    TFileExtensionFilterObj filter("", "txt,png");
    EXPECT_TRUE(filter.ContainsGeneralAllowedExtensions());
    EXPECT_FALSE(filter.AllowAllExtensions);
    EXPECT_TRUE(filter.Matches("TXT", false)); // empty current list: the general list decides
    // The current list keeps only items that are also in the general list, so GIF is dropped.
    filter.SetExtensions("png,gif");
    EXPECT_EQ(filter.Extensions, TStrArray{"PNG"});
    EXPECT_FALSE(filter.Matches("TXT", false));
    EXPECT_TRUE(filter.Matches("TXT", true));
    // GIF is not in the general list, so the general test rejects it.
    EXPECT_FALSE(filter.Matches("GIF", true));
    EXPECT_EQ(filter.GetGeneralExtensionsText(";"), "TXT;PNG");

    // Clears the current list back to the constructor's empty text and leaves the general list
    // alone.
    filter.ResetExtensions();
    EXPECT_TRUE(filter.Extensions.empty());
    EXPECT_EQ(filter.GeneralAllowedExtensions, (TStrArray{"TXT", "PNG"}));
}

TEST(ExtensionFilter, AddExtensionsAndAssign)
{
    TFileExtensionFilterObj filter("mp3", "");
    // After the call with true only the new items remain. The call with false below appends, and
    // empty pieces around the separator are dropped.
    filter.AddExtensions("txt-doc", "-", true);
    EXPECT_EQ(filter.Extensions, (TStrArray{"TXT", "DOC"}));
    EXPECT_TRUE(filter.Matches("DOC", false));
    filter.AddExtensions("-pdf-", "-", false);
    EXPECT_EQ(filter.Extensions, (TStrArray{"TXT", "DOC", "PDF"}));

    TFileExtensionFilterObj copy("zip", "");
    copy.StrAllFiles = "Alle Dateien";
    // Assign copies the lists but not ExtensionsText or StrAllFiles. The later reset on the copy
    // therefore restores "ZIP".
    copy.Assign(filter);
    EXPECT_EQ(copy.Extensions, filter.Extensions);
    EXPECT_EQ(copy.ExtensionsText, "zip"); // stored texts and captions are not copied
    EXPECT_EQ(copy.StrAllFiles, "Alle Dateien");
    copy.ResetExtensions();
    EXPECT_EQ(copy.Extensions, TStrArray{"ZIP"});
}

TEST(ExtensionFilter, DialogFilter)
{
    // With no lists the filter offers all files, but a current list alone gives an empty string.
    EXPECT_EQ(TFileExtensionFilterObj("", "").GetDialogFilter(), "All Files|*.*");
    EXPECT_EQ(TFileExtensionFilterObj("txt", "").GetDialogFilter(), "");
    // Extensions in the same group share one entry, with lower-case patterns joined by ';'. Audio
    // and unknown extensions each get a plain "Files" entry.
    EXPECT_EQ(TFileExtensionFilterObj("", "TXT, PNG, JPG, TTF").GetDialogFilter(),
              "Text Files (*.txt)|*.txt|Images (*.png;*.jpg)|*.png;*.jpg|Fonts (*.ttf)|*.ttf");
    // Groups appear in the order of their first extension; audio has no caption of its own.
    EXPECT_EQ(TFileExtensionFilterObj("", "docx,mp3,xyz,odt").GetDialogFilter(),
              "Documents (*.docx;*.odt)|*.docx;*.odt|Files (*.mp3)|*.mp3|Files (*.xyz)|*.xyz");
    // The single-extension helper lower-cases the pattern inside the caption and after the bar.
    EXPECT_EQ(MakeDialogFilterItem("Images", "PNG"), "Images (*.png)|*.png");
    EXPECT_EQ(MakeDialogFilterItem("Text Files", "TXT"), "Text Files (*.txt)|*.txt");
}

TEST(FileTypes, CategoriesAndGroups)
{
    struct Case {
        const char* Ext;
        std::int32_t Category;
        std::int32_t Group;
    };
    // Lookups ignore case. The group set is narrower than the categories: "xlx" is a spreadsheet
    // and "pdf" a document, yet both fall in the other group.
    const Case cases[] = {
        {"mp3", ftcAudio, fegAudio},     {"XLS", ftcOther, fegOther},  {"", ftcOther, fegOther},
        {"Html", ftcWebsite, fegWebPage}, {"xlx", ftcSpreadsheet, fegOther},
        {"jpg", ftcImage, fegImage},      {"JPG", ftcImage, fegImage},  {"txt", ftcText, fegText},
        {"7z", ftcArchive, fegOther},     {"m3u8", ftcPlaylist, fegOther}, {"sh", ftcExecutable, fegOther},
        {"pdf", ftcDocument, fegOther},   {"docx", ftcDocument, fegDocument}, {"ttf", ftcFont, fegFont},
        {"webm", ftcVideo, fegOther},     {"mp4", ftcVideo, fegVideo},  {"DIR", ftcOther, fegOther},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileTypeCategory(c.Ext), c.Category) << c.Ext;
        EXPECT_EQ(GetFileExtensionGroup(c.Ext), c.Group) << c.Ext;
    }
    std::string name = "unchanged";
    // A category outside the known range leaves the name unchanged. The flag selects the plural
    // form, and category "Other" has only "Other" here.
    GetFileTypeCategoryDefaultName(13, false, name);
    EXPECT_EQ(name, "unchanged");
    GetFileTypeCategoryDefaultName(ftcAudio, true, name);
    EXPECT_EQ(name, "Audio Files");
    GetFileTypeCategoryDefaultName(ftcOther, false, name);
    EXPECT_EQ(name, "Other");
    GetFileTypeCategoryDefaultName(ftcWebsite, true, name);
    EXPECT_EQ(name, "Websites");
}

TEST(FileTypes, LocalNamesComeFromTheTextTable)
{
    // Language 0 selects the text table whose names are listed below. Indexes 0 to 12 are the
    // categories, and index 12 reads "Others".
    SwitchLanguage(0);
    const char* singular[] = {"Folder", "Text", "Image", "Audio", "Video", "Document", "Spreadsheet",
                              "Web Page", "Font", "Executable", "Archive", "Playlist", "Others"};
    const char* plural[] = {"Folders", "Text Files", "Images", "Audio Files", "Videos", "Documents",
                            "Spreadsheets", "Web Pages", "Fonts", "Executables", "Archives", "Playlists",
                            "Others"};
    for (int c = 0; c <= 12; ++c) {
        std::string name;
        GetFileTypeCategoryLocalName(c, name);
        EXPECT_EQ(name, singular[c]) << c;
        GetFileTypeCategoryLocalNamePlural(c, name);
        EXPECT_EQ(name, plural[c]) << c;
    }
    std::string name = "kept";
    // Indexes -1 and 13 lie outside the table, so the name keeps its earlier value.
    GetFileTypeCategoryLocalName(-1, name);
    GetFileTypeCategoryLocalNamePlural(13, name);
    EXPECT_EQ(name, "kept");
}

// Every listed extension, in lower case (the lookups upper-case with ASCII rules).
TEST(FileTypes, EveryListedExtension)
{
    // Each category's extensions are listed as one space-separated string and split before
    // checking.
    const std::pair<std::int32_t, const char*> categories[] = {
        {ftcText, "txt"},
        {ftcImage, "bmp cur dib gif icns ico jfif jpe jpeg jpg pam pbm pdd pgm png pnm ppm psd svg tga tif tiff"},
        {ftcAudio, "aac ac3 aiff amr ape au bwf flac m4a mid mka mp3 ogg opus ra spx voc wav wave wma wv"},
        {ftcVideo, "avi f4v flv m2ts m4v mkv mov mp4 mpeg mpg ogv ts webm wmv"},
        {ftcDocument, "doc docx odt pdf rtf"},
        {ftcSpreadsheet, "ods xlsx xlx"},
        {ftcWebsite, "htm html"},
        {ftcFont, "afm dfont fnt fon fot mmm otf pfa pfb pfm ttc ttf"},
        {ftcExecutable, "app bat exe jar sh"},
        {ftcArchive, "7z gz iso rar tar zip"},
        {ftcPlaylist, "asx emp m3u m3u8 pls wpl xspf"},
    };
    int count = 0;
    for (const auto& [category, list] : categories) {
        TStrArray exts;
        SplitText(exts, " ", list);
        for (const auto& ext : exts) {
            EXPECT_EQ(GetFileTypeCategory(ext), category) << ext;
            ++count;
        }
    }
    // The count pins the list length, so a newly added extension must also be added here.
    EXPECT_EQ(count, 98);
    // Only these extensions have a group of their own, and every other one maps to fegOther.
    const std::pair<std::int32_t, const char*> groups[] = {
        {fegText, "txt"},
        {fegImage, "bmp gif icns ico jpeg jpg png psd svg tif tiff"},
        {fegAudio, "flac mp3 ogg wma"},
        {fegVideo, "avi flv mp4 mpeg"},
        {fegDocument, "doc docx odt rtf"},
        {fegWebPage, "htm html"},
        {fegFont, "afm dfont fnt fon fot mmm otf pfa pfb pfm ttc ttf"},
    };
    for (const auto& [group, list] : groups) {
        TStrArray exts;
        SplitText(exts, " ", list);
        for (const auto& ext : exts)
            EXPECT_EQ(GetFileExtensionGroup(ext), group) << ext;
    }
    // Near misses stay "other".
    for (const char* ext : {"xls", "tx", "txtx", "jpgg", ".txt", "t\xc3\xa4t"}) {
        // Lookups need an exact match: a leading dot, a shorter or longer text and a non-ASCII
        // letter all fall through to other.
        EXPECT_EQ(GetFileTypeCategory(ext), ftcOther) << ext;
        EXPECT_EQ(GetFileExtensionGroup(ext), fegOther) << ext;
    }
}
