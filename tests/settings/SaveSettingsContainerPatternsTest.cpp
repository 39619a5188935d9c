/*
 * Checks the save-settings helpers by their outputs alone. The tests cover splitting an output
 * path into folder, name and format, and reading a format from a combo-box entry. They also cover
 * the lists each storage profile offers, the length rule for the format caption, and translating
 * patterns between languages. The last test checks how the file-name creator splits an old path
 * and trims the new parts. Each test compares literal expected values, and no test shares state
 * with another.
 */
#include "settings/SaveSettingsContainerPatterns.h"

#include "settings/KelFileNameCreator.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveSettingsContainerPatterns, SplitOutputPath)
{
    // One path, the split kind expected for it, and the three parts SplitOutputPath must leave in
    // its outputs.
    struct TCase {
        const char* Path;
        TOutputPathSplit Split;
        const char* Folder;
        const char* Name;
        const char* Format;
    };
    // A split needs a dot in the last path component, and the last dot wins ("list.tar.gz" gives
    // "list.tar" and "gz"). A dot in a folder ("/my.dir/list") does not count. A path without a
    // folder gives opsNameFormat with an empty folder.
    const TCase cases[] = {
        {"/out/list.txt", opsFolderNameFormat, "/out", "list", "txt"},
        {"list.txt", opsNameFormat, "", "list", "txt"},
        {"/out/list", opsNone, "", "", ""},
        {"", opsNone, "", "", ""},
        {"/my.dir/list", opsNone, "", "", ""},
        {"/my.dir/list.tar.gz", opsFolderNameFormat, "/my.dir", "list.tar", "gz"},
    };
    for (const auto& c : cases) {
        // The outputs start as "x" so the opsNone rows prove that SplitOutputPath clears all three
        // instead of leaving them as they were.
        std::string folder = "x", name = "x", format = "x";
        EXPECT_EQ(SplitOutputPath(c.Path, folder, name, format), c.Split) << c.Path;
        EXPECT_EQ(folder, c.Folder) << c.Path;
        EXPECT_EQ(name, c.Name) << c.Path;
        EXPECT_EQ(format, c.Format) << c.Path;
    }
}

TEST(SaveSettingsContainerPatterns, FormatFromListEntryOrTypedText)
{
    // The format is the text before the first blank-surrounded " - ", with blanks trimmed. A
    // hyphen without blanks ("a-b") stays part of the format, and empty input gives empty output.
    EXPECT_EQ(FormatFromComboText("TIFF - Tagged Image File Format"), "TIFF");
    EXPECT_EQ(FormatFromComboText(" txt "), "txt");
    EXPECT_EQ(FormatFromComboText("a-b"), "a-b");
    EXPECT_EQ(FormatFromComboText(" png  - x - y"), "png");
    EXPECT_EQ(FormatFromComboText(""), "");
}

TEST(SaveSettingsContainerPatterns, TheEightProfiles)
{
    // Folders and Names are list sizes and NameIndex is the preselected name. FormatsStart holds
    // the leading formats in order, Formats the full count, Custom whether a typed format is
    // allowed, and DropDown the drop-down row count.
    struct TCase {
        TSaveSettingsContainerStorageProfile Profile;
        std::size_t Folders;
        std::size_t Names;
        std::int32_t NameIndex;
        TStrArray FormatsStart;
        std::size_t Formats;
        bool Custom;
        std::int32_t DropDown;
    };
    // FromFile profiles put "<keep>" first and offer three folders and eight names, with name 1
    // selected. New profiles offer no folders and two names, with nothing selected. The All
    // profiles carry described entries and a 25-row drop-down, and only the text profiles allow
    // custom formats.
    const TCase cases[] = {
        {spImgDefFromFile, 3, 8, 1, {"<keep>", "JPG", "PNG", "BMP"}, 4, false, 0},
        {spImgDefNew, 0, 2, -1, {"JPG", "PNG", "BMP"}, 3, false, 0},
        {spImgAllFromFile, 3, 8, 1, {"<keep>", "JPG - JPEG-Image"}, 30, false, 25},
        {spImgAllNew, 0, 2, -1, {"JPG - JPEG-Image", "PNG - Portable Network Graphics"}, 29, false, 25},
        {spTextDefFromFile, 3, 8, 1, {"<keep>", "TXT", "DAT"}, 3, true, 0},
        {spTextDefNew, 0, 2, -1, {"TXT", "DAT"}, 2, true, 0},
        {spTextAndImgDefFromFile, 3, 8, 1, {"<keep>", "TXT", "DAT", "JPG", "PNG", "BMP"}, 6, true, 0},
        {spTextAndImgDefNew, 0, 2, -1, {"TXT", "DAT", "JPG", "PNG", "BMP"}, 5, true, 0},
    };
    for (const auto& c : cases) {
        const TSaveSettingsProfileLists lists = GetStorageProfileLists(c.Profile);
        EXPECT_EQ(lists.Folder.size(), c.Folders) << c.Profile;
        EXPECT_EQ(lists.FolderIndex, c.Folders ? 0 : -1) << c.Profile;
        EXPECT_EQ(lists.Name.size(), c.Names) << c.Profile;
        EXPECT_EQ(lists.NameIndex, c.NameIndex) << c.Profile;
        // ASSERT rather than EXPECT, because the loop below indexes Format and must not read past
        // a list that came out shorter.
        ASSERT_EQ(lists.Format.size(), c.Formats) << c.Profile;
        EXPECT_EQ(lists.FormatIndex, 0) << c.Profile;
        for (std::size_t i = 0; i < c.FormatsStart.size(); ++i)
            EXPECT_EQ(lists.Format[i], c.FormatsStart[i]) << c.Profile;
        EXPECT_EQ(lists.AllowCustomFormat, c.Custom) << c.Profile;
        EXPECT_EQ(lists.FormatDropDownCount, c.DropDown) << c.Profile;
    }
    const auto fromFile = GetStorageProfileLists(spTextDefFromFile);
    EXPECT_EQ(fromFile.Folder, (TStrArray{"<keep>", "%folder%/new", "%folder%/%yyyy%-%mm%-%tt%"}));
    EXPECT_EQ(fromFile.Name[1], "%name%-1");
    EXPECT_EQ(GetStorageProfileLists(spImgAllNew).Format.back(), "TGA - TrueVision Targa Image");
    EXPECT_EQ(GetStorageProfileLists(spTextDefNew).Name, (TStrArray{"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"}));
    // spCustom yields all three lists empty.
    const auto custom = GetStorageProfileLists(spCustom);
    EXPECT_TRUE(custom.Folder.empty() && custom.Name.empty() && custom.Format.empty());
}

TEST(SaveSettingsContainerPatterns, FormatCaptionRule)
{
    EXPECT_EQ(SaveSettingsFormatCaption(capFormat, "Format", "File Extension", "Extension"), "Format:");
    EXPECT_EQ(SaveSettingsFormatCaption(capFileExtension, "Format", "File Extension", "Extension"),
              "File Extension:");
    EXPECT_EQ(SaveSettingsFormatCaption(capFormatAndFileExt, "Format", "File Extension", "Extension"),
              "Format/File Extension:");
    // 17 bytes still fit, 18 give way to the short word.
    EXPECT_EQ(SaveSettingsFormatCaption(capFileExtension, "F", "12345678901234567", "E"), "12345678901234567:");
    EXPECT_EQ(SaveSettingsFormatCaption(capFileExtension, "F", "123456789012345678", "E"), "E:");
    // With both words chosen, the long word's fallback also applies inside the joined caption, so
    // "F/123456789012345678:" turns into "F/E:".
    EXPECT_EQ(SaveSettingsFormatCaption(capFormatAndFileExt, "F", "123456789012345678", "E"), "F/E:");
}

TEST(SaveSettingsContainerPatterns, TranslationRoundTrip)
{
    struct TStep {
        std::int32_t Language;
        const char* Folder;
        const char* Keep;
        const char* Name;
        const char* New;
    };
    // English -> German -> French -> Spanish -> English.
    const TStep steps[] = {
        {1, "%ordner%/%jjjj%-%mm%-%tt%", "<beibehalten>", "%ordner1%-%num%", "%ordner%/neu"},
        {6, "%dossier%/%yyyy%-%mm%-%dd%", "<conserver>", "%dossier1%-%num%", "%dossier%/nouveau"},
        {4, "%carpeta%/%yyyy%-%mm%-%dd%", "<preservar>", "%carpeta1%-%num%", "%carpeta%/nuevo"},
        {0, "%folder%/%yyyy%-%mm%-%dd%", "<keep>", "%folder1%-%num%", "%folder%/new"},
    };
    // Each step translates the previous step's output, so the chain checks that every language
    // maps into the next and ends on the English it began from. The starting folder mixes "%tt%"
    // into English words, and the final English step returns it as "%dd%".
    std::string folder = "%folder%/%yyyy%-%mm%-%tt%";
    std::string keep = "<keep>";
    std::string name = "%folder1%-%num%";
    std::string fresh = "%folder%/new";
    for (const auto& s : steps) {
        folder = TranslateSavePattern(folder, s.Language);
        keep = TranslateSavePattern(keep, s.Language);
        name = TranslateSavePattern(name, s.Language);
        fresh = TranslateSavePattern(fresh, s.Language);
        EXPECT_EQ(folder, s.Folder) << s.Language;
        EXPECT_EQ(keep, s.Keep) << s.Language;
        EXPECT_EQ(name, s.Name) << s.Language;
        EXPECT_EQ(fresh, s.New) << s.Language;
    }
    // Short placeholders translate as well. Text without placeholders, and empty text, pass
    // through unchanged.
    EXPECT_EQ(TranslateSavePattern("%t%.%jj%", 0), "%d%.%yy%");
    EXPECT_EQ(TranslateSavePattern("%d%.%yy%", 1), "%t%.%jj%");
    EXPECT_EQ(TranslateSavePattern("", 1), "");
    EXPECT_EQ(TranslateSavePattern("PNG", 1), "PNG");
    // Languages without words of their own keep the English ones.
    EXPECT_EQ(TranslateSavePattern("<beibehalten>", 7), "<keep>");
}

TEST(FileNameCreator, OldNameSplitsNewPartsAreTrimmed)
{
    TFileNameCreatorObj creator;
    // The old name is split at the last slash and the last dot, and the extension is kept without
    // its dot.
    creator.SetFileNameOld("/home/u/photo.jpeg");
    EXPECT_EQ(creator.FileNameOld(), "/home/u/photo.jpeg");
    EXPECT_EQ(creator.FolderOld, "/home/u");
    EXPECT_EQ(creator.NameOld, "photo");
    EXPECT_EQ(creator.ExtensionOld, "jpeg");
    // Each setter for a new part trims blanks, tabs and newlines from both ends.
    creator.SetNameNew("  new\t");
    creator.SetFolderNew("\n/out ");
    creator.SetExtensionNew(" png");
    EXPECT_EQ(creator.NameNew(), "new");
    EXPECT_EQ(creator.FolderNew(), "/out");
    EXPECT_EQ(creator.ExtensionNew(), "png");
    // A fresh creator counts one file, numbered 1, and lower-cases extensions.
    EXPECT_EQ(creator.FileNumber, 1);
    EXPECT_EQ(creator.FileCount, 1);
    EXPECT_TRUE(creator.ExtensionAlwaysLowerCase);
}

} // namespace
