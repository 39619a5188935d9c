/*
 * Tests three combo boxes. TCodePageComboBox and TLineBreakComboBox map integer IDs to entries,
 * and each can add optional auto-detect, keep and system items before the fixed ones.
 * TFileFormatComboBox fills its list from a profile. In these tests the programmatic setters emit
 * no signals, while UserPick and UserType act as the user and do. Captions pass through
 * NameRoutine and the current language, and tests that switch language first open a
 * TLanguageScope.
 */
#include "controls/CodePageComboBox.h"
#include "controls/FileFormatComboBox.h"
#include "controls/LineBreakComboBox.h"
#include "foundation/KelCodePages.h"

#include "UserInput.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Texts registered as language 1's general translation by SetGeneralTranslation in the tests
// below, each paired with its text number.
constexpr TSprText kStandInGerman[] = {
    {93, "Beibehalten"},
    {108, "Zeilenumbruch des Systems"},
    {235, "Automatisch erkennen"},
    {377, "Mitteleurop\xC3\xA4isch"},
};

} // namespace

TEST(CodePageComboBox, NewBoxListsFourteenEncodings)
{
    TCodePageComboBox box;
    // The fourteen entries in the fixed order; a new box selects 65001.
    EXPECT_EQ(box.ItemIDs(), (TIntArray{0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201,
                                        12000, 12001}));
    EXPECT_EQ(box.ItemCount(), 14);
    EXPECT_EQ(box.DropDownCount(), 14);
    EXPECT_EQ(box.Style(), csDropDownList);
    EXPECT_EQ(box.CodePage(), 65001);
    EXPECT_EQ(box.Text(), "UTF-8");
    // "WINDOWS" is shortened in the captions, never in the stored name.
    EXPECT_EQ(box.ItemText(6), "WIN-1252 (Western European)");
    QSignalSpy selections(&box, &TCodePageComboBox::OnSelectionChange);
    QSignalSpy changes(&box, &TCodePageComboBox::OnChange);
    // An ID that is not listed leaves the current selection in place.
    for (std::int32_t unlisted : {65002, 64999, 2}) {
        box.SetCodePage(unlisted);
        EXPECT_EQ(box.CodePage(), 65001) << unlisted;
    }
    box.SetCodePage(1252);
    EXPECT_EQ(box.CodePageAsString(), "WINDOWS-1252");
    EXPECT_EQ(box.CodePageAsIsoString(), GetCodePageLabel(1252));
    // Lowercase "latin-2" is accepted and maps to 88592. The ISO setter finds 1200 from
    // "UTF-16LE".
    box.SetCodePageAsString("latin-2");
    EXPECT_EQ(box.CodePage(), 88592);
    box.SetCodePageAsIsoString("UTF-16LE");
    EXPECT_EQ(box.CodePage(), 1200);
    EXPECT_EQ(box.Text(), "UTF-16 Little Endian");
    // None of the setters above emitted either signal.
    EXPECT_EQ(selections.count(), 0);
    EXPECT_EQ(changes.count(), 0);

    TEventLog log;
    QObject::connect(&box, &TCodePageComboBox::OnSelectionChange,
                     [&log](std::int32_t AID) { log.push_back("selection " + std::to_string(AID)); });
    QObject::connect(&box, &TCodePageComboBox::OnChange, [&log] { log.push_back("change"); });
    // The user pick of index 4 emits the selection with its ID first, then the plain change.
    UserPick(box, 4);
    EXPECT_EQ(log, (TEventLog{"selection 1250", "change"}));
    EXPECT_EQ(box.CodePage(), 1250);
}

TEST(CodePageComboBox, OptionalEntriesComeFirstAndAreNeverSelectedByAFill)
{
    TCodePageComboBox box;
    // The auto-detect entry (ID 2) goes in front and the count becomes 15. The shown selection
    // stays UTF-8, because adding an entry does not select it.
    box.SetShowItemAutoDetect(true);
    EXPECT_EQ(box.ItemCount(), 15);
    EXPECT_EQ(box.DropDownCount(), 15);
    EXPECT_EQ(box.ItemIDs().front(), 2);
    EXPECT_EQ(box.Text(), "UTF-8");
    box.SetCodePage(2);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.CodePageAsString(), "AUTO");

    // Adding keep (ID 3) refills the list and leaves nothing shown, yet CodePage still reports 2.
    // The value survives the refill even without a shown entry.
    box.SetShowItemKeep(true);
    EXPECT_EQ(box.ItemIDs()[1], 3);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.CodePage(), 2);

    box.SetCodePage(3);
    // After SetCodePage(3) and RefreshItemTexts, the keep entry at index 1 is shown.
    box.RefreshItemTexts();
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.CodePage(), 3);
}

TEST(CodePageComboBox, DisplayNamesFollowTheLanguage)
{
    TLanguageScope language;
    SwitchLanguage(0);
    TCodePageComboBox box;
    box.SetShowItemAutoDetect(true);
    EXPECT_EQ(box.ItemText(0), "Auto Detect");
    // In language 0 the display routine gives the same caption as the default one.
    box.NameRoutine = &GetCodePageDisplayName;
    EXPECT_EQ(box.ItemText(0), "Auto Detect");

    SetGeneralTranslation(1, kStandInGerman);
    SwitchLanguage(1);
    EXPECT_EQ(GetCodePageDisplayName(1250, true), "WINDOWS-1250 (Mitteleurop\xC3\xA4isch)");
    EXPECT_EQ(GetCodePageDisplayName(2, true), "Automatisch erkennen");
    // With false the routine returns the stored, untranslated name.
    EXPECT_EQ(GetCodePageDisplayName(2, false), "AUTO");
    EXPECT_EQ(GetCodePageDisplayName(3, false), "KEEP");
    EXPECT_EQ(GetCodePageDisplayName(1250, false), "WINDOWS-1250");
    // An unknown ID such as -5 falls back to GetCodePageName.
    EXPECT_EQ(GetCodePageDisplayName(-5, true), GetCodePageName(-5, true));
    box.SetCodePage(1250);
    box.RefreshItemTexts();
    EXPECT_EQ(box.ItemText(0), "Automatisch erkennen");
    // The caption shortens WINDOWS to WIN, but CodePageAsString keeps the full stored name.
    EXPECT_EQ(box.Text(), "WIN-1250 (Mitteleurop\xC3\xA4isch)");
    EXPECT_EQ(box.CodePageAsString(), "WINDOWS-1250");
}

TEST(LineBreakComboBox, ListsParsingAndOptionalEntries)
{
    TLanguageScope language;
    TLineBreakComboBox box;
    // Nine entries by default, with CRLF (1310) first and selected.
    EXPECT_EQ(box.ItemIDs(), (TIntArray{1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11}));
    EXPECT_EQ(box.DropDownCount(), 9);
    EXPECT_EQ(box.LineBreak(), 1310);
    EXPECT_EQ(box.currentIndex(), 0);
    QSignalSpy changes(&box, &TLineBreakComboBox::OnChange);

    // Only the label before " - " is matched. Unknown strings, and "SYSTEM" while no system entry
    // exists, leave the value at LF.
    box.SetLineBreakAsString("LF - anything after the label");
    EXPECT_EQ(box.LineBreak(), 10);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.LineBreakAsString(), GetLineBreakName(10, false));
    EXPECT_EQ(box.LineBreakAsIsoString(), "LF");
    for (const char* unknown : {"XY", "SYSTEM", ""}) {
        box.SetLineBreakAsString(unknown);
        EXPECT_EQ(box.LineBreak(), 10) << unknown;
        EXPECT_EQ(box.currentIndex(), 1) << unknown;
    }
    box.SetLineBreakAsIsoString("nel");
    EXPECT_EQ(box.LineBreak(), 10085);

    // Hiding the extended entries leaves three. The current NEL value is no longer listed, so
    // nothing is shown, but LineBreak still returns it.
    box.SetShowExtendedItems(false);
    EXPECT_EQ(box.ItemIDs(), (TIntArray{1310, 10, 13}));
    EXPECT_EQ(box.DropDownCount(), 3);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.LineBreak(), 10085);

    SwitchLanguage(0);
    box.NameRoutine = &GetLineBreakDisplayName;
    box.SetShowItemAutoDetect(true);
    box.SetShowItemKeep(true);
    box.SetShowItemSystem(true);
    // The optional entries come first in the order auto-detect, keep, system.
    EXPECT_EQ(box.ItemIDs(), (TIntArray{2, 3, 4, 1310, 10, 13}));
    EXPECT_EQ(box.ItemText(2), "System Line Break");
    EXPECT_EQ(box.ItemText(3), "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)");
    // Index 2 is the system entry (ID 4). The spy counts only this pick, not the earlier setter
    // calls.
    UserPick(box, 2);
    EXPECT_EQ(box.LineBreak(), 4);
    EXPECT_EQ(box.LineBreakAsString(), "SYSTEM");
    EXPECT_EQ(changes.count(), 1);

    SetGeneralTranslation(1, kStandInGerman);
    SwitchLanguage(1);
    box.RefreshItemTexts();
    EXPECT_EQ(box.Text(), "Zeilenumbruch des Systems");
    EXPECT_EQ(GetLineBreakDisplayName(3, true), "Beibehalten");
    EXPECT_EQ(GetLineBreakDisplayName(4, false), "SYSTEM");
    // Without a translated text the untranslated caption comes through. An unknown ID gives
    // "Unknown", or "UNKNOWN" as the stored name.
    EXPECT_EQ(GetLineBreakDisplayName(12028, false), "LS - Unicode Line Seperator (U+2028)");
    EXPECT_EQ(GetLineBreakDisplayName(77, true), "Unknown");
    EXPECT_EQ(GetLineBreakDisplayName(77, false), "UNKNOWN");
}

TEST(FileFormatComboBox, ExtensionsByProfile)
{
    TFileFormatComboBox box;
    EXPECT_EQ(box.Profile(), ffpCustom);
    EXPECT_EQ(box.ItemCount(), 0);
    EXPECT_EQ(box.Style(), csDropDown);
    // The custom profile starts empty and editable, and typed text is read back trimmed of blanks.
    UserType(box, QStringLiteral("  webp "));
    EXPECT_EQ(box.Extension(), "webp");

    struct Case {
        TFileFormatComboBoxProfile Profile;
        const char* Written;
        const char* Shown;
        const char* Read;
    };
    // Each case gives the profile, the extension written, the caption then shown, and the
    // extension read back. Matches ignore case and read back in the item's case. An editable text
    // profile keeps an unlisted extension as typed.
    const Case cases[] = {
        {ffpImgDefNew, "png", "PNG - Portable Network Graphics", "PNG"},
        {ffpImgAllFromFile, "TIF", "TIF - Tagged Image File Format", "TIF"},
        {ffpImgAllFromFile, "tiff", "TIFF - Tagged Image File Format", "TIFF"},
        {ffpImgAllNew, "JPEG", "JPEG - JPEG-Image", "JPEG"},
        {ffpImgAllNew, "jp2", "JP2 - JPEG2000", "JP2"},
        {ffpTextDefNew, "log", "LOG", "LOG"},
        {ffpTextDefNew, "csv", "csv", "csv"},
        // Nothing starts with it: a list-only box keeps its first entry.
        {ffpImgDefFromFile, "tga", "JPG - JPEG-Image", "JPG"},
        {ffpImgDefFromFile, "JP", "JPG - JPEG-Image", "JPG"},
    };
    for (const Case& c : cases) {
        box.SetProfileIndex(c.Profile);
        box.SetExtension(c.Written);
        EXPECT_EQ(box.Text(), c.Shown) << c.Written;
        EXPECT_EQ(box.Extension(), c.Read) << c.Written;
    }

    box.SetProfile(ffpImgAllNew);
    // 29 entries, of which the drop-down shows 25 at once; the list-only style allows no typing.
    EXPECT_EQ(box.ItemCount(), 29);
    EXPECT_EQ(box.DropDownCount(), 25);
    EXPECT_EQ(box.Style(), csDropDownList);
    EXPECT_EQ(box.ItemText(28), "TGA - TrueVision Targa Image");
    box.SetExtension("ico");
    // Neither SetProfileIndex(7) nor SetProfileIndex(-1) changes the profile or the selected ICO.
    box.SetProfileIndex(7);
    box.SetProfileIndex(-1);
    EXPECT_EQ(box.Profile(), ffpImgAllNew);
    EXPECT_EQ(box.Extension(), "ICO");
    // The same profile by index refills, which selects the first entry.
    box.SetProfileIndex(ffpImgAllNew);
    EXPECT_EQ(box.Extension(), "JPG");
}

TEST(FileFormatComboBox, ApplyLanguageKeepsTheShownExtension)
{
    TFileFormatComboBox box;
    box.SetProfile(ffpImgAllFromFile);
    box.SetExtension("PNG");
    QSignalSpy changes(&box, &TFileFormatComboBox::OnChange);
    // Retranslating rewrites the captions but keeps PNG selected. Captions with no translation for
    // a language stay as they were.
    box.ApplyLanguage(1);
    EXPECT_EQ(box.ItemText(0), "JPG - JPEG-Bild");
    EXPECT_EQ(box.ItemText(12), "JFIF - JPEG-Bild");
    EXPECT_EQ(box.ItemText(1), "PNG - Portable Network Graphics");
    EXPECT_EQ(box.Extension(), "PNG");
    box.ApplyLanguage(0);
    EXPECT_EQ(box.ItemText(0), "JPG - JPEG-Image");
    EXPECT_EQ(box.Extension(), "PNG");
    box.ApplyLanguage(4);
    EXPECT_EQ(box.ItemText(13), "JPEG - Imagen JPEG");
    box.ApplyLanguage(6);
    EXPECT_EQ(box.ItemText(14), "JPE - Image JPEG");
    EXPECT_EQ(box.Extension(), "PNG");

    box.SetProfile(ffpTextDefFromFile);
    UserType(box, QStringLiteral("csv"));
    box.ApplyLanguage(1);
    EXPECT_EQ(box.Extension(), "csv");
    box.ApplyLanguage(0);
    EXPECT_EQ(box.Extension(), "csv");
    EXPECT_EQ(changes.count(), 3);

    // A replacement in the items also reaches a typed text.
    box.ReplaceInItems("cs", "ts");
    EXPECT_EQ(box.Text(), "tsv");
    box.SetExtension("dat");
    // The selected DAT entry becomes BAT and stays selected at index 2.
    box.ReplaceInItems("DA", "BA");
    EXPECT_EQ(box.ItemText(2), "BAT");
    EXPECT_EQ(box.Text(), "BAT");
    EXPECT_EQ(box.currentIndex(), 2);
}
