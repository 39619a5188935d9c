// The program object's plain rules: version texts, referrer and addresses,
// the start language, wrapper text IDs and the window size on a given screen.
#include "shell/VornProgRules.h"

#include "foundation/KelConfig.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

namespace {

// Each case feeds one date text to all three readers. A ten-character date in year/month/day or
// day.month.year order yields the four-digit year, a version without leading zeros (2020/11/03
// gives 20.11.3) and the form 201103. Any other text comes back unchanged from both version
// readers and gives an empty year.
TEST(VornProgVersion, TextsFromTheCompilationDate)
{
    struct TCase {
        const char* Date;
        const char* Year;
        const char* Version;
        const char* YYMMDD;
    };
    const TCase cases[] = {
        {"2026/03/09", "2026", "26.3.9", "260309"},
        {"2020/11/03", "2020", "20.11.3", "201103"},
        {"03.11.2020", "2020", "20.11.3", "201103"},
        {"2020/11/3", "2020", "2020/11/3", "2020/11/3"}, // 9 characters: unchanged
        {"20/11/03", "", "20/11/03", "20/11/03"},         // no four-digit year
        {"2020/", "", "2020/", "2020/"},                  // 5 characters: no year
        {"abcd/ef/ghij", "", "abcd/ef/ghij", "abcd/ef/ghij"},
        {"", "", "", ""},
    };
    // One loop covers every case, so SCOPED_TRACE names the date of a failing one.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Date);
        EXPECT_EQ(CompilationYearFromDate(c.Date), c.Year);
        EXPECT_EQ(VersionFromDate(c.Date), c.Version);
        EXPECT_EQ(VersionAsYYMMDDFromDate(c.Date), c.YYMMDD);
    }
}

// The build date is expected as year/month/day with a zero-padded month and day, the ten-character
// form the cases above read.
TEST(VornProgVersion, BuildDateHasTheDatePattern)
{
    EXPECT_TRUE(std::regex_match(BuildCompilationDate(), std::regex(R"(\d{4}/\d{2}/\d{2})")))
        << BuildCompilationDate();
}

TEST(VornProgAddresses, ReferrerAndInfoAddresses)
{
    // The referrer is "&rf=", then the lowercased prefix, the kind letter, "w" and a two-letter
    // language code chosen by the number (0 en, 1 de, 3 pt), then the six-digit date.
    EXPECT_EQ(URLRefText("DV", "m", 0, "260309"), "&rf=dvmwen260309");
    EXPECT_EQ(URLRefText("DV", "h", 1, "201103"), "&rf=dvhwde201103");
    EXPECT_EQ(URLRefText("DV", "e", 3, "201103"), "&rf=dvewpt201103");

    // Sites are given in the order German, English, Spanish, French. In the cases, language 1
    // reaches the German site, 4 the Spanish and 6 the French, while 0, 5 and 7 all fall back to
    // the English one.
    const TProgWebsites sites{"example.org/de", "example.org/en", "es.example.org/es", "fr.example.org/fr"};
    struct TCase {
        std::int32_t Language;
        std::int32_t Kind;
        const char* Address;
    };
    // Kind 1 is the bare site address. Kinds 2, 3 and 4 append a help, functions or faq page named
    // in the site's own language, so example.org/de with kind 2 becomes example.org/de-hilfe.
    const TCase cases[] = {
        {0, 1, "example.org/en"},           {0, 2, "example.org/en-help"},
        {0, 3, "example.org/en-functions"}, {0, 4, "example.org/en-faq"},
        {1, 2, "example.org/de-hilfe"},     {1, 3, "example.org/de-funktionen"},
        {4, 2, "es.example.org/es-ayuda"},  {4, 3, "es.example.org/es-funciones"},
        {6, 2, "fr.example.org/fr-aide"},   {6, 4, "fr.example.org/fr-faq"},
        {7, 2, "example.org/en-help"},      {5, 1, "example.org/en"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Language) + "/" + std::to_string(c.Kind));
        EXPECT_EQ(InfoURL(sites, c.Language, c.Kind), c.Address);
    }
}

TEST(VornProgAddresses, WebPageAddressFromMenuCaptions)
{
    const std::string ref = "&rf=dvmwen260309";
    struct TCase {
        const char* Caption;
        const char* Address;
    };
    const TCase cases[] = {
        {"example.org/pelgrave/dorvane - Website of this software",
         "http://www.example.org/pelgrave/dorvane&rf=dvmwen260309"},
        {"es.example.org/pelgrave/dorvane-ayuda", "http://es.example.org/pelgrave/dorvane-ayuda&rf=dvmwen260309"},
        {"fr.example.org/x", "http://fr.example.org/x"},                       // not the maker's: no referrer
        {"Pel&&grave.com - Q && A", "http://www.Pelgrave.com/&rf=dvmwen260309"}, // "&" removed, ".com/&"
        {"pelgrave.de#top", "http://www.pelgrave.de#top"},                     // anchor: no referrer
        {"PELGRAVE.de", "http://www.PELGRAVE.de/&rf=dvmwen260309"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        EXPECT_EQ(WebPageAddress(c.Caption, ref), c.Address);
    }
    // With an empty referrer nothing is appended, not even the "/" that a bare host gets when a
    // referrer follows.
    EXPECT_EQ(WebPageAddress("pelgrave.de", ""), "http://www.pelgrave.de");
}

TEST(VornProgLanguage, ChoiceFromLangCfgAndSystem)
{
    // Offered limits which languages may be chosen. The number returned is the program's language
    // number, not a place in this list: pl gives 12 though langPL is eighth.
    const TLanguageSet all{langEN, langDE, langDA, langES, langFR, langIT, langNL,
                           langPL, langPTBR, langRU, langJA, langZHSIMP};
    const TLanguageSet noBrazil{langEN, langDE, langES};
    const TLanguageSet enDe{langEN, langDE};
    struct TCase {
        const char* Cfg;
        const char* System;
        const TLanguageSet* Offered;
        std::int32_t Expected;
    };
    // A language named in the file is matched whole and in either case before the locale is looked
    // at. From the locale only the part before "_", "-" or "." counts, except that pt means Brazil
    // only with the BR region. Anything unknown or not offered gives 0.
    const TCase cases[] = {
        {"de", "fr_FR", &all, 1},         // the file wins over the system
        {"ptbr", "", &all, 3},
        {"ptbr", "", &noBrazil, 0},
        {"zhsimp", "", &all, 5},
        {"DE", "", &all, 1},              // written in lower case; read either way
        {"en", "de_DE", &all, 0},
        {"deutsch", "", &all, 0},         // no substring hits
        {"sr", "", &all, 0},              // Serbian is not offered
        {"", "en_DE.UTF-8", &all, 0},     // region is no language
        {"", "en_ES", &all, 0},
        {"", "pt_PT", &all, 0},
        {"", "pt_BR", &all, 3},
        {"", "pt-BR", &all, 3},
        {"", "pt_BR.UTF-8", &noBrazil, 0},
        {"", "de_AT", &all, 1},
        {"", "de_AT.UTF-8@euro", &all, 1},
        {"", "es_ES", &enDe, 0},          // Spanish not offered
        {"", "es", &all, 4},
        {"", "zh_CN", &all, 5},
        {"", "ja_JP", &all, 10},
        {"", "pl", &all, 12},
        {"", "C", &all, 0},
        {"", "POSIX", &all, 0},
        {"", "", &all, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Cfg) + "|" + c.System);
        EXPECT_EQ(ChooseLanguageNumber(c.Cfg, c.System, *c.Offered), c.Expected);
    }
}

// VariantToTextID takes integers of any width and rounds doubles half to even. It returns -1 for
// strings, booleans, empty variants and values outside int32. ProgTextIDFromVariant adds 770 to
// that ID (171 gives 941) and gives -1 for the int32 maximum, where the sum would not fit.
TEST(VornProgWrappers, TextIDsFromVariants)
{
    struct TCase {
        TVariant Value;
        std::int32_t TextID;
        std::int32_t ProgTextID;
    };
    const TCase cases[] = {
        {std::int32_t{171}, 171, 941},
        {std::int64_t{172}, 172, 942},
        {std::uint64_t{173}, 173, 943},
        {2.5, 2, 772}, // half to even
        {3.5, 4, 774},
        {std::string("171"), -1, -1},
        {true, -1, -1},
        {std::monostate{}, -1, -1},
        {std::int64_t{1} << 40, -1, -1},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value.index());
        EXPECT_EQ(VariantToTextID(c.Value), c.TextID);
        EXPECT_EQ(ProgTextIDFromVariant(c.Value), c.ProgTextID);
    }
}

TEST(VornProgWindowSize, StoredBoundsAgainstTheScreen)
{
    // TWindowBounds holds Maximized, Left, Top, Width and Height in that order, so current is a
    // window at left 10, top 20, 800 by 600.
    const TScreenSize screen{1920, 1080};
    const TWindowBounds current{false, 10, 20, 800, 600};
    struct TCase {
        const char* Stored;
        TWindowBounds Expected;
    };
    // A stored left or top is taken only when it is not negative and it plus 50 stays below the
    // screen width or height. Otherwise that coordinate keeps the current value, so top 2000 falls
    // back to 20 while left 200 stays. Width and height are taken as stored, unreadable numbers
    // are skipped, and maximized=1 keeps every current bound and sets only the flag.
    const TCase cases[] = {
        {"maximized=0\ntop=100\nleft=200\nwidth=900\nheight=700", {false, 200, 100, 900, 700}},
        {"maximized=0\ntop=2000\nleft=200\nwidth=900\nheight=700", {false, 200, 20, 900, 700}},
        {"maximized=0\ntop=1030\nleft=1870\nwidth=900\nheight=700", {false, 10, 20, 900, 700}},
        {"maximized=0\ntop=1029\nleft=1869", {false, 1869, 1029, 800, 600}},
        {"maximized=0\ntop=100\nleft=-300\nwidth=900\nheight=700", {false, 10, 100, 900, 700}},
        {"maximized=0\ntop=-1\nleft=0", {false, 0, 20, 800, 600}},
        {"maximized=1\ntop=100\nleft=200\nwidth=900\nheight=700", {true, 10, 20, 800, 600}},
        {"top=abc\nwidth=x\nheight=2147483647", {false, 10, 20, 800, 2147483647}},
        {"top=2147483647\nleft=2147483647", {false, 10, 20, 800, 600}},
        {"", {false, 10, 20, 800, 600}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        TDocINI document;
        // The section header is prepended so each case lists only its keys. The rest of a case
        // means nothing if parsing fails, hence ASSERT.
        ASSERT_TRUE(document.SetText(std::string("[windowsize]\n") + c.Stored + "\n"));
        const TWindowBounds bounds = ReadWindowBounds(document, current, screen);
        EXPECT_EQ(bounds.Maximized, c.Expected.Maximized);
        EXPECT_EQ(bounds.Left, c.Expected.Left);
        EXPECT_EQ(bounds.Top, c.Expected.Top);
        EXPECT_EQ(bounds.Width, c.Expected.Width);
        EXPECT_EQ(bounds.Height, c.Expected.Height);
    }
}

TEST(VornProgWindowSize, WrittenBoundsReadBack)
{
    TDocINI document;
    // Only the raw strings are checked here, without the screen checks of ReadWindowBounds, so a
    // negative left reads back as written.
    WriteWindowBounds(document, {true, -5, 7, 1024, 768});
    EXPECT_EQ(document.ReadString("windowsize", "maximized", ""), "1");
    EXPECT_EQ(document.ReadString("windowsize", "left", ""), "-5");
    EXPECT_EQ(document.ReadString("windowsize", "top", ""), "7");
    EXPECT_EQ(document.ReadString("windowsize", "width", ""), "1024");
    EXPECT_EQ(document.ReadString("windowsize", "height", ""), "768");
}

// The first value plus 50 is compared with the screen width and the second plus 50 with the
// height. The int32 maximum still counts as too big rather than wrapping around.
TEST(VornProgWindowSize, TooBigForTheScreen)
{
    const TScreenSize screen{1920, 1080};
    EXPECT_TRUE(IsTooBigForScreen(800, 1030, screen));  // 1030 + 50 is not below 1080
    EXPECT_FALSE(IsTooBigForScreen(800, 1029, screen));
    EXPECT_TRUE(IsTooBigForScreen(1870, 600, screen));
    EXPECT_FALSE(IsTooBigForScreen(1869, 1029, screen));
    EXPECT_TRUE(IsTooBigForScreen(2147483647, 10, screen));
}

} // namespace
