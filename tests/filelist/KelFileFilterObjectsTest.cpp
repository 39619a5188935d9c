#include "filelist/KelFileFilterObjects.h"

#include <gtest/gtest.h>

TEST(ExtensionFilter, ParsesAndMatchesTheCurrentList)
{
    TFileExtensionFilterObj filter("", "");
    EXPECT_TRUE(filter.AllowAllExtensions);
    EXPECT_TRUE(filter.Matches("", false));
    EXPECT_TRUE(filter.Matches("anything", true));

    filter.SetExtensions("txt; *.PNG,,.jpg ");
    EXPECT_EQ(filter.Extensions, (TStrArray{"TXT", "PNG", "JPG"}));
    EXPECT_FALSE(filter.AllowAllExtensions);
    EXPECT_FALSE(filter.ContainsGeneralAllowedExtensions());
    EXPECT_TRUE(filter.Matches("PNG", false));
    EXPECT_FALSE(filter.Matches("png", false)); // the caller upper-cases
    EXPECT_FALSE(filter.Matches("GIF", false));
    EXPECT_TRUE(filter.Matches("GIF", true));   // only a current list: the general test passes all
    EXPECT_EQ(filter.GetExtensionsText(","), "TXT,PNG,JPG");

    filter.SetExtensions(" tar.gz ; .t\xc3\xa4st; txt ");
    EXPECT_EQ(filter.Extensions, (TStrArray{"TARGZ", "T\xc3\x84ST", "TXT"})); // duplicates and order kept
    filter.SetExtensions("");
    EXPECT_TRUE(filter.AllowAllExtensions);
    EXPECT_EQ(filter.GetExtensionsText(","), "");
}

TEST(ExtensionFilter, GeneralListRestrictsTheCurrentOne)
{
    TFileExtensionFilterObj filter("", "txt,png");
    EXPECT_TRUE(filter.ContainsGeneralAllowedExtensions());
    EXPECT_FALSE(filter.AllowAllExtensions);
    EXPECT_TRUE(filter.Matches("TXT", false)); // empty current list: the general list decides
    filter.SetExtensions("png,gif");
    EXPECT_EQ(filter.Extensions, TStrArray{"PNG"});
    EXPECT_FALSE(filter.Matches("TXT", false));
    EXPECT_TRUE(filter.Matches("TXT", true));
    EXPECT_FALSE(filter.Matches("GIF", true));
    EXPECT_EQ(filter.GetGeneralExtensionsText(";"), "TXT;PNG");

    filter.ResetExtensions();
    EXPECT_TRUE(filter.Extensions.empty());
    EXPECT_EQ(filter.GeneralAllowedExtensions, (TStrArray{"TXT", "PNG"}));
}

TEST(ExtensionFilter, AddExtensionsAndAssign)
{
    TFileExtensionFilterObj filter("mp3", "");
    filter.AddExtensions("txt-doc", "-", true);
    EXPECT_EQ(filter.Extensions, (TStrArray{"TXT", "DOC"}));
    EXPECT_TRUE(filter.Matches("DOC", false));
    filter.AddExtensions("-pdf-", "-", false);
    EXPECT_EQ(filter.Extensions, (TStrArray{"TXT", "DOC", "PDF"}));

    TFileExtensionFilterObj copy("zip", "");
    copy.StrAllFiles = "Alle Dateien";
    copy.Assign(filter);
    EXPECT_EQ(copy.Extensions, filter.Extensions);
    EXPECT_EQ(copy.ExtensionsText, "zip"); // stored texts and captions are not copied
    EXPECT_EQ(copy.StrAllFiles, "Alle Dateien");
    copy.ResetExtensions();
    EXPECT_EQ(copy.Extensions, TStrArray{"ZIP"});
}

TEST(ExtensionFilter, DialogFilter)
{
    EXPECT_EQ(TFileExtensionFilterObj("", "").GetDialogFilter(), "All Files|*.*");
    EXPECT_EQ(TFileExtensionFilterObj("txt", "").GetDialogFilter(), "");
    EXPECT_EQ(TFileExtensionFilterObj("", "TXT, PNG, JPG, TTF").GetDialogFilter(),
              "Text Files (*.txt)|*.txt|Images (*.png;*.jpg)|*.png;*.jpg|Fonts (*.ttf)|*.ttf");
    // Groups appear in the order of their first extension; audio has no caption of its own.
    EXPECT_EQ(TFileExtensionFilterObj("", "docx,mp3,xyz,odt").GetDialogFilter(),
              "Documents (*.docx;*.odt)|*.docx;*.odt|Files (*.mp3)|*.mp3|Files (*.xyz)|*.xyz");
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
    GetFileTypeCategoryDefaultName(13, false, name);
    EXPECT_EQ(name, "unchanged");
    GetFileTypeCategoryDefaultName(ftcAudio, true, name);
    EXPECT_EQ(name, "Audio Files");
    GetFileTypeCategoryDefaultName(ftcOther, false, name);
    EXPECT_EQ(name, "Other");
    GetFileTypeCategoryDefaultName(ftcWebsite, true, name);
    EXPECT_EQ(name, "Websites");
}
