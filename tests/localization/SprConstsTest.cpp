/*
 * Tests the localization layer: how language numbers map to codes and names, TLanguageSet, and the
 * global SprTable. SwitchLanguage fills SprTable with English plus the translation registered for
 * a number. When LanguageChangeHook is set, which InstallProgramTexts does by pointing it at
 * SetProgramTexts, the table also grows to hold the program texts. Because the table, the hook and
 * the registered translations are all global, the Localization fixture clears them and installs
 * empty translations before each test. Afterwards it puts the built-in translations back, so each
 * test's outcome depends only on the tables that test registers.
 */
#include "foundation/KelErrors.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "localization/SprResGlobal.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Taken before main() runs: the state every program starts in.
const std::int32_t kCountAtStart = SprTable.Count();
// Both values are captured once during static initialization, so tests that later switch languages
// or install the hook cannot change what LocalizationStart sees.
const bool kHookUnsetAtStart = LanguageChangeHook == nullptr;

// Holds the numbers passed to RecordingHook, in call order. Reset empties it, so a test sees only
// its own calls.
std::vector<std::int32_t> HookCalls;
void RecordingHook(std::int32_t ANewLanguage)
{
    HookCalls.push_back(ANewLanguage);
}

// Copies SprTable entry by entry up to Count(). Two snapshots are equal only when both the length
// and every text match, which lets tests prove that a switch is fully repeatable.
std::vector<std::string> Snapshot()
{
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < SprTable.Count(); ++i)
        texts.push_back(SprTable[i]);
    return texts;
}

// The only numbers for which SetGeneralTranslation and SetProgramTranslation accept a table.
// TranslationsOnlyForTranslatedNumbers shows that 0, 11, 13 and -1 are refused with EUsageError.
const std::int32_t kTranslatedNumbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};

// These tests run the switch over stand-in tables, so that they hold whatever
// the built-in translations say; the built-in tables come back afterwards.
class Localization : public ::testing::Test {
protected:
    void SetUp() override { Reset(false); }
    void TearDown() override { Reset(true); }
    // With ABuiltIn false, every translated number gets an empty table, so a switch shows pure
    // English apart from what a test registers. With ABuiltIn true, the built-in tables come back
    // for the tests that follow.
    static void Reset(bool ABuiltIn)
    {
        SprTable.Clear();
        LanguageChangeHook = nullptr;
        HookCalls.clear();
        for (std::int32_t n : kTranslatedNumbers) {
            SetGeneralTranslation(n, ABuiltIn ? BuiltInGeneralTranslation(n) : TSprTextTable{});
            SetProgramTranslation(n, ABuiltIn ? BuiltInProgramTranslation(n) : TSprTextTable{});
        }
    }
};

} // namespace

TEST(LocalizationStart, TableEmptyAndNoHookBeforeFirstSwitch)
{
    // No switch has run yet, so the table is empty.
    EXPECT_EQ(kCountAtStart, 0);
    EXPECT_TRUE(kHookUnsetAtStart);
}

TEST(LocalizationLanguages, CodesByNumber)
{
    struct Case {
        std::int32_t Number;
        const char* Code;
        const char* ISO;
        const char* ISOUpper;
    };
    const Case cases[] = {
        {0, "EN", "en", "EN"},      {1, "DE", "de", "DE"},     {2, "DA", "da", "DA"},
        {3, "PTBR", "pt", "PT"},    {4, "ES", "es", "ES"},     {5, "ZHSIMP", "zh", "ZH"},
        {6, "FR", "fr", "FR"},      {7, "RU", "ru", "RU"},     {8, "NL", "nl", "NL"},
        {9, "IT", "it", "IT"},      {10, "JA", "ja", "JA"},    {11, "SR", "sr", "SR"},
        {12, "PL", "pl", "PL"},     {13, "", "xx", "XX"},      {-1, "", "xx", "XX"},
        {99, "", "xx", "XX"},
    };
    // Numbers outside 0 to 12 give an empty code and "xx". The ISO code keeps only the language
    // part, so 3 (PTBR) gives "pt" and 5 (ZHSIMP) gives "zh".
    for (const Case& c : cases) {
        EXPECT_EQ(GetLanguageCode(c.Number), c.Code) << c.Number;
        EXPECT_EQ(GetLanguageISOCode(c.Number, false), c.ISO) << c.Number;
        EXPECT_EQ(GetLanguageISOCode(c.Number, true), c.ISOUpper) << c.Number;
    }
}

TEST(LocalizationLanguages, NamesAndNumbersByOrdinal)
{
    struct Case {
        TLanguages Language;
        std::int32_t Number;
        const char* Name;
    };
    const Case cases[] = {
        {langEN, 0, "English"},
        {langDE, 1, "Deutsch"},
        {langDA, 2, "Dansk"},
        {langES, 4, "Español"},
        {langFR, 6, "Français"},
        {langIT, 9, "Italiano"},
        {langNL, 8, "Nederlands"},
        {langPL, 12, "Polski"},
        {langPTBR, 3, "Português do Brasil"},
        {langRU, 7, "Русский"},
        {langSR, 11, "Српски"},
        {langJA, 10, "日本語"},
        {langZHSIMP, 5, "简体中文"},
        {static_cast<TLanguages>(13), -1, ""},
        {static_cast<TLanguages>(-1), -1, ""},
    };
    // The enum ordinal is not the language number, as langES shows with number 4. Ordinals outside
    // the enum give -1 and an empty name instead of failing.
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageToNumber(c.Language), c.Number) << static_cast<int>(c.Language);
        EXPECT_EQ(GetLanguageName(c.Language), c.Name) << static_cast<int>(c.Language);
    }
    // Every number 0 to 12 is reached exactly once.
    std::set<std::int32_t> numbers;
    // Every ordinal below LanguageCount is mapped. A set size of 13 proves that no two languages
    // share a number.
    for (std::int32_t i = 0; i < LanguageCount; ++i)
        numbers.insert(LanguageToNumber(static_cast<TLanguages>(i)));
    EXPECT_EQ(numbers.size(), 13u);
}

TEST(LocalizationLanguages, LanguageSet)
{
    TLanguageSet set{langEN, langDE};
    EXPECT_TRUE(set.Contains(langEN));
    EXPECT_TRUE(set.Contains(langDE));
    EXPECT_FALSE(set.Contains(langZHSIMP));
    set.Include(langZHSIMP);
    set.Exclude(langEN);
    EXPECT_TRUE(set.Contains(langZHSIMP));
    EXPECT_FALSE(set.Contains(langEN));
    // An ordinal past the set's range must leave the set unchanged. The equality check after it
    // confirms that nothing was added.
    set.Include(static_cast<TLanguages>(40)); // ignored, not undefined behaviour
    EXPECT_FALSE(set.Contains(static_cast<TLanguages>(40)));
    EXPECT_EQ(set, (TLanguageSet{langDE, langZHSIMP}));
    EXPECT_TRUE(TLanguageSet{}.IsEmpty());
}

TEST_F(Localization, TableLengthWithAndWithoutHook)
{
    // Both the known numbers and the unknown ones (-1, 13, 99) produce the same table lengths. So
    // the length depends only on whether the hook is set, not on the language.
    for (std::int32_t n : {0, 1, 11, -1, 13, 99}) {
        LanguageChangeHook = nullptr;
        SwitchLanguage(n);
        // 770 entries, IDs 0 to 769: only the general texts.
        EXPECT_EQ(SprTable.Count(), 770) << n;
        InstallProgramTexts();
        EXPECT_EQ(LanguageChangeHook, &SetProgramTexts);
        // With the hook set, the same switch extends the table to ProgTextBase + ProgTextCount.
        SwitchLanguage(n);
        EXPECT_EQ(SprTable.Count(), ProgTextBase + ProgTextCount) << n;
    }
    // A switch without the hook drops the program texts again.
    LanguageChangeHook = nullptr;
    SwitchLanguage(0);
    EXPECT_EQ(SprTable.Count(), 770);
}

TEST_F(Localization, UnknownNumbersGiveEnglishAndStillCallTheHook)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    const std::vector<std::string> english = Snapshot();
    // The hook receives the number exactly as given, not mapped to 0, even though the texts fall
    // back to English.
    for (std::int32_t n : {-1, 11, 13, 99}) {
        LanguageChangeHook = &RecordingHook;
        HookCalls.clear();
        SwitchLanguage(n);
        EXPECT_EQ(HookCalls, std::vector<std::int32_t>{n});
        // Calling SetProgramTexts directly after a switch rewrites the program texts with the same
        // English, so the snapshot still equals the English one.
        SetProgramTexts(n);
        EXPECT_EQ(Snapshot(), english) << n;
    }
}

TEST_F(Localization, AccessorOutsideTableReadsEmpty)
{
    // Reading any index outside the table returns an empty string, including before the first
    // switch when the table has no entries.
    EXPECT_EQ(SprTable[1], "");
    EXPECT_TRUE(SprTable.IsEmpty());
    SwitchLanguage(0);
    EXPECT_EQ(SprTable[1], "Information");
    EXPECT_EQ(SprTable[-1], "");
    // 770 is the first program-text ID, which exists only after a switch made with the hook set.
    EXPECT_EQ(SprTable[770], ""); // no hook: the program texts do not exist
    EXPECT_EQ(SprTable[100000], "");
    // Writing outside the table throws EUsageError rather than growing the table.
    EXPECT_THROW(SprTable.SetText(770, "x"), EUsageError);
    EXPECT_THROW(SprTable.SetText(-1, "x"), EUsageError);
}

TEST_F(Localization, TranslationsOnlyForTranslatedNumbers)
{
    for (std::int32_t n : {0, 11, 13, -1}) {
        EXPECT_THROW(SetGeneralTranslation(n, {}), EUsageError) << n;
        EXPECT_THROW(SetProgramTranslation(n, {}), EUsageError) << n;
    }
}

// This is not a fixture test, so it clears SprTable itself before and after. ComposeSprText
// replaces each {n} with SprTable[n]: "{1}: {145}" becomes "Information: OK". Empty braces,
// non-digits, an unclosed brace and a number too large for int32 are left as written.
TEST(LocalizationCompose, PatternsAndPlainBraces)
{
    SprTable.Clear();
    SwitchLanguage(0);
    EXPECT_EQ(ComposeSprText("{1}: {145}"), "Information: OK");
    EXPECT_EQ(ComposeSprText("{} {x1} {1"), "{} {x1} {1");
    EXPECT_EQ(ComposeSprText("{99999999999}"), "{99999999999}");
    SprTable.Clear();
}

// The IDs that hold a text after a switch to English, and nothing else.
TEST_F(Localization, EnglishFillsExactlyTheDefinedIDs)
{
    // Comparing whole sets catches both a missing text and a stray one. ID 0 and the gaps 679 to
    // 689, 694 to 707 and 714 to 751 must stay empty.
    InstallProgramTexts();
    SwitchLanguage(0);
    std::set<std::int32_t> expected;
    auto addRange = [&](int AFirst, int ALast) {
        for (int i = AFirst; i <= ALast; ++i)
            expected.insert(i);
    };
    addRange(1, 678);
    addRange(690, 693); // the info menu's web entries
    addRange(708, 713); // 710: the properties window's owner caption; 711: a settings file too large;
                        // 712: the reason for what is no regular file; 713: a profile name refused
    addRange(752, 950);
    std::set<std::int32_t> filled;
    for (std::int32_t i = 0; i < SprTable.Count(); ++i)
        if (!SprTable[i].empty())
            filled.insert(i);
    EXPECT_EQ(filled, expected);
}

// The derived captions as an English user sees them.
TEST_F(Localization, EnglishDerivedTexts)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    struct Case {
        std::int32_t ID;
        const char* Text;
    };
    const Case cases[] = {
        {339, "Capitalize Words (Abc)"},
        {340, "First Letter Uppercase (Abc)"},
        {341, "All Letters Uppercase (ABC)"},
        {342, "All Letters Lowercase (abc)"},
        {343, "All Uppercase (ABC)"},
        {344, "All Lowercase (abc)"},
        {345, "Randomly Mixed (aBc)"},
        {397, "Digits (0-9)"},
        {398, "Uppercase Latin Letters (A-Z)"},
        {399, "Lowercase Latin Letters (a-z)"},
        {400, "Uppercase Latin Diacritics (ÄÁÅ...)"},
        {401, "Lowercase Latin Diacritics (äáå...)"},
        {402, "Uppercase Cyrillic Letters (А-Я)"},
        {403, "Lowercase Cyrillic Letters (а-я)"},
        {404, "Uppercase Greek Letters (Α-Ω)"},
        {405, "Lowercase Greek Letters (α-ω)"},
        {433, "Configure Columns..."},
        {758, "Deutsch (German)"},
        {759, "Ελληνικά (Greek)"},
        {760, "English"},
        {761, "Español (Spanish)"},
        {762, "Français (French)"},
        {763, "Русский (Russian)"},
        {839, "Export Text"},
        {840, "Export Print"},
        {841, "Export Image"},
        {842, "Export HTML"},
        {843, "Export CSV"},
        {844, "Export Spreadsheet"},
        {845, "Export as Text"},
        {846, "Export as Image"},
        {847, "Export as HTML"},
        {848, "Export as CSV"},
        {849, "Export as Spreadsheet"},
        {850, "Text File (TXT)"},
        {851, "Image (BMP)"},
        {852, "Image (PNG)"},
        {853, "Image (JPG)"},
        {854, "Comma Separated Values (CSV)"},
        {855, "Web Page (HTML)"},
        {856, "Excel Spreadsheet (XLSX)"},
        {857, "Open Document Spreadsheet (ODS)"},
        {858, "Data Interchange Format (DIF)"},
        {859, "Print"},
        {860, "Date - Modified"},
        {861, "Date - Created"},
        {862, "Date - Accessed"},
        {863, "Audio - Artist"},
        {864, "Audio - Title"},
        {865, "Audio - Album"},
        {866, "Audio - Track"},
        {867, "Audio - Duration"},
        {868, "Audio - Year"},
        {869, "Audio - Genre"},
        {870, "Audio - Comment"},
        {871, "Audio - Sample Rate"},
        {872, "Audio - Bit Rate"},
        {873, "Audio - Channels"},
        {874, "Video - Width"},
        {875, "Video - Height"},
        {876, "Video - Aspect Ratio"},
        {877, "Video - Duration"},
        {878, "Video - Frames per Second"},
        {879, "Images - Width"},
        {880, "Images - Height"},
        {881, "Images - Aspect Ratio"},
        {882, "Images - Color Depth"},
        {883, "Images - Horizontal Resolution"},
        {884, "Images - Vertical Resolution"},
        {885, "Images - Image Count"},
        {886, "Text - Encoding"},
        {887, "Text - BOM"},
        {888, "Text - Encoding + BOM"},
        {889, "Text - Line Break"},
        {890, "Text - Lines"},
        {891, "Text - Characters"},
        {892, "Text - Words"},
        {893, "Document - Author"},
        {894, "Document - Title"},
        {895, "Document - Number of Pages"},
        {896, "Files Direct"},
        {897, "Folders Direct"},
        {898, "File Count Direct"},
        {899, "Folder Count Direct"},
        {900, "Combinations - Width"},
        {901, "Combinations - Height"},
        {902, "Combinations - Aspect Ratio"},
        {903, "Combinations - Duration"},
        {904, "Attribute - Hidden"},
        {905, "Attribute - Read Only"},
        {906, "Attribute - Rating"},
        {907, "Attribute - Link"},
        {908, "YES"},
        {909, "NO"},
        {910, "Maximum Length (Characters):"},
        {911, "Folder Level:"},
        {912, "Width (Images/Videos)"},
        {913, "Height (Images/Videos)"},
        {914, "Aspect Ratio (Images/Videos)"},
        {915, "Duration (Audio/Videos)"},
        {928, "Resolution - Dots per Inch (dpi)"},
        {929, "Resolution - Image"},
        {930, "Resolution - Dots per Centimeter (dpc)"},
        {931, "Size - Inch (in)"},
        {932, "Size - Centimeter (cm)"},
        {933, "Check Sum - MD5"},
        {934, "Check Sum - CRC32"},
        {935, "Check Sum - CRC32B"},
        {936, "Check Sum - SHA1"},
        {937, "Check Sum - SHA224"},
        {938, "Check Sum - SHA256"},
        {939, "Check Sum - SHA384"},
        {940, "Check Sum - SHA512"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SprTable[c.ID], c.Text) << c.ID;
}

// Spot checks of the transcription where a slip is easy: inner quotes,
// trailing blanks, CR LF pairs, non-ASCII and markup characters.
TEST_F(Localization, EnglishTranscriptionSpotChecks)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    struct Case {
        std::int32_t ID;
        const char* Text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "Information"},
        {13, "Languages"},
        {27, "Update"},
        {28, "Update"},
        {79, "The contents of the \"Find\" and \"Replace\" fields do not differ."},
        {145, "OK"},
        {238, "Trailing Path Delimiter"},
        {337, "Replace Diacritics (\xC3\xA4 \xE2\x86\x92 ae)"},
        {569, "Without leading zeros "},
        {658, "Loads the saved startup settings if available. "},
        {692, "Documentation of all functions"},
        {764, "URL-Encode (ab cd \xE2\x86\x92 ab%20cd)"},
        {768, "Encode XML/HTML-Syntax Characters (<>&\"' \xE2\x86\x92 &lt;...)"},
        {769, "Decode XML/HTML-Syntax Characters (&lt;... \xE2\x86\x92 <>&\"')"},
        {770, "Save List"},
        {783, "Track Number Only (\"7\" instead of \"7/20\")"},
        {786, "Data Medium Information"},
        {804, "Total Number of Words of all Text Files "},
        {820, "Please select at least one column for the export from the section \"Colums\"."},
        {829, "Insert Horizontal Separator Lines"},
        {854, "Comma Separated Values (CSV)"},
        {887, "Text - BOM"},
        {933, "Check Sum - MD5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SprTable[c.ID], c.Text) << c.ID;

    // Paragraphs inside a text are separated by CR LF pairs, written twice for a blank line.
    EXPECT_EQ(SprTable[817],
              "The order of files and folders corresponds to the order in the file list.\r\n\r\n"
              "With clicking a column header in the file list, you can sort the files and "
              "folders alphabetically within this column. Individual files and folders can also "
              "be moved with the mouse in the file list.");

    // Notice 708 must be exactly this head followed by one web address that runs to the end of the
    // text, with no blank or line break after it.
    const std::string notice = SprTable[708];
    const std::string head =
        "Apparently, the program file is still located in the ZIP archive. This may cause that "
        "not all program functions can be executed correctly.\r\n\r\n"
        "Please unzip the program from the ZIP folder and start the unpacked program again "
        "afterwards.\r\n\r\n"
        "You can find more information about that on:\r\n";
    ASSERT_EQ(notice.substr(0, head.size()), head);
    const std::string address = notice.substr(head.size());
    // The address must start the remainder, so rfind from position 0 must return 0.
    EXPECT_EQ(address.rfind("https://www.example.org/", 0), 0u) << address;
    EXPECT_EQ(address.find_first_of("\r\n "), std::string::npos) << address;

    // The help page's link, in the markup panel's <a=target>shown</a> form.
    const std::string help = SprTable[943];
    const std::string lead = "For a detailed explanation of all functions in detail, go to <a=";
    ASSERT_EQ(help.substr(0, lead.size()), lead);
    EXPECT_EQ(help.substr(lead.size(), 24), "https://www.example.org/");
    EXPECT_NE(help.find(">www.example.org/"), std::string::npos);
    EXPECT_EQ(help.substr(help.size() - 5), "</a>.");
}

namespace {

// A stand-in translation, number 7, worded like the Russian interface.
constexpr TSprText kStandInGeneral[] = {
    {1, "Информация"},
    {11, "Параметры"},
    {146, "Да"},
    {147, "Нет"},
    {162, "Экспорт"},
    {192, "Размер"},
    {192, "Разм."}, // written twice: the later text stands
    {372, "Английский"},
    {373, "Немецкий"},
    {376, "Русский"},
    {432, "Настроить столбцы"},
    {468, "Текст"},
};
// Program texts use IDs from 770 on, so they are registered with SetProgramTranslation and appear
// only when the hook is set.
constexpr TSprText kStandInProgram[] = {
    {770, "Сохранить список"},
    {787, "Комбинации"},
};

// A second stand-in, number 2, that writes a single ID.
constexpr TSprText kStandInSecond[] = {
    {11, "Indstillinger"},
};

} // namespace

TEST_F(Localization, TranslationOverEnglishWithDerivedTexts)
{
    InstallProgramTexts();
    // Both tables are registered under number 7 before the switch, so SwitchLanguage(7) lays them
    // over English.
    SetGeneralTranslation(7, kStandInGeneral);
    SetProgramTranslation(7, kStandInProgram);
    SwitchLanguage(7);

    struct Case {
        std::int32_t ID;
        const char* Text;
    };
    // Derived texts use the translated pieces when they exist and keep the English pieces
    // otherwise. 900 joins program text 787 with " - Width", and 931 joins "Разм." from the later
    // 192 entry with " - Inch (in)".
    const Case cases[] = {
        {1, "Информация"},
        {13, "Languages"}, // not in the table: English
        {192, "Разм."},
        {433, "Настроить столбцы..."},
        {758, "Deutsch (Немецкий)"},
        {760, "English (Английский)"},
        {761, "Español (Spanish)"},
        {763, "Русский"}, // word equals the native name: no parentheses
        {770, "Сохранить список"},
        {786, "Data Medium Information"},
        {839, "Экспорт Текст"},
        {842, "Экспорт HTML"},
        {900, "Комбинации - Width"}, // follows program text 787 too
        {908, "ДА"},                  // upper case of Cyrillic, from Python's str.upper()
        {909, "НЕТ"},
        {931, "Разм. - Inch (in)"},
        {933, "Check Sum - MD5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SprTable[c.ID], c.Text) << c.ID;
}

TEST_F(Localization, SwitchingAwayAndBackRestoresEveryText)
{
    InstallProgramTexts();
    SetGeneralTranslation(7, kStandInGeneral);
    SetProgramTranslation(7, kStandInProgram);
    SetGeneralTranslation(2, kStandInSecond);

    SwitchLanguage(0);
    const std::vector<std::string> english = Snapshot();
    SwitchLanguage(7);
    const std::vector<std::string> standIn = Snapshot();
    EXPECT_NE(standIn, english);

    // Nothing of the previous language survives in the next one.
    SwitchLanguage(2);
    EXPECT_EQ(SprTable[11], "Indstillinger");
    // Number 2 writes only ID 11. IDs 1, 770 and 908, which number 7 had set, must return to
    // English, so each switch rebuilds the whole table from English.
    EXPECT_EQ(SprTable[1], "Information");
    EXPECT_EQ(SprTable[770], "Save List");
    EXPECT_EQ(SprTable[908], "YES");

    // Coming back to 7 gives a table equal to the first switch to 7, and switching to 7 a second
    // time in a row changes nothing.
    SwitchLanguage(7);
    EXPECT_EQ(Snapshot(), standIn);
    SwitchLanguage(7);
    EXPECT_EQ(Snapshot(), standIn);
    SwitchLanguage(0);
    EXPECT_EQ(Snapshot(), english);
}
