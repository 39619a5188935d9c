// The built-in translations, one table row per language: which IDs each writes,
// the texts the rest of the program relies on, and the texts derived from them.
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "localization/SprResGlobal.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using TIDSet = std::set<std::int32_t>;

// "13, 17-18, 27" -> {13, 17, 18, 27}; "" is the empty set.
TIDSet ParseRanges(const std::string& AText)
{
    TIDSet ids;
    // Each match is a number with an optional "-number" end, so commas and spaces are skipped
    // rather than parsed; "13, 17-18" gives the matches "13" and "17-18", and a reversed piece
    // such as "5-3" adds nothing because the inner loop never runs.
    const std::regex piece(R"((\d+)(?:-(\d+))?)");
    const auto end = std::sregex_iterator();
    for (auto it = std::sregex_iterator(AText.begin(), AText.end(), piece); it != end; ++it) {
        const int first = std::stoi((*it)[1]);
        // A lone number is the range from itself to itself, so "13" inserts only 13.
        const int last = (*it)[2].matched ? std::stoi((*it)[2]) : first;
        for (int i = first; i <= last; ++i)
            ids.insert(i);
    }
    return ids;
}

// The IDs the English tables write: everything the switch does not fix or derive.
// 710 ("Owner", the properties window), 711 (a settings file too large),
// 712 (the reason for what is no regular file) and 713 (a profile name
// refused) are written by every translation too.
TIDSet EnglishGeneralIDs()
{
    // 1-678, 708-713 and 766-769 hold 678 + 6 + 4 = 688 IDs; removing the 7 + 9 + 1 derived ones
    // leaves 671, and German, which keeps only 238 in English, must write 670.
    TIDSet ids = ParseRanges("1-678, 708-713, 766-769");
    for (std::int32_t derived : ParseRanges("339-345, 397-405, 433"))
        ids.erase(derived);
    return ids;
}
// 770-838 and 941-950 hold 69 + 10 = 79 IDs, the count German writes with no program fallbacks,
// and Spanish writes 78 after keeping 786 in English.
TIDSet EnglishProgramIDs() { return ParseRanges("770-838, 941-950"); }

// Returns the IDs of A that are not in B, in ascending order because the result is a std::set.
TIDSet Difference(const TIDSet& A, const TIDSet& B)
{
    TIDSet out;
    for (std::int32_t i : A)
        if (!B.count(i))
            out.insert(i);
    return out;
}

// Collects the IDs a table writes into a set, so an ID written twice counts once; the row-count
// check in the first test adds the extra Danish row back.
TIDSet WrittenIDs(TSprTextTable ATable)
{
    TIDSet ids;
    for (const TSprText& t : ATable)
        ids.insert(t.ID);
    return ids;
}

// Copies every text from index 0 to Count() - 1, so a snapshot can be indexed by text ID, just as
// SprTable is.
std::vector<std::string> TranslationsSnapshot()
{
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < SprTable.Count(); ++i)
        texts.push_back(SprTable[i]);
    return texts;
}

// Counts occurrences by searching again from one past each hit, so overlapping occurrences are
// counted too.
std::size_t CountOf(const std::string& AText, const std::string& APart)
{
    std::size_t n = 0;
    for (std::size_t pos = AText.find(APart); pos != std::string::npos; pos = AText.find(APart, pos + 1))
        ++n;
    return n;
}

struct TLanguageCase {
    std::int32_t Number;
    // The IDs that keep their English text, general and program.
    const char* EnglishGeneral;
    const char* EnglishProgram;
    // GeneralCount and ProgramCount repeat the size of the English ID set minus the fallback list,
    // so a mistyped fallback range fails the count check even when it also changes the expected
    // set.
    std::size_t GeneralCount;
    std::size_t ProgramCount;
    // IDs 1, 11, 12, 145, 153, 156, 203, 770, 787; nullptr: the English text.
    std::array<const char*, 9> Samples;
    // The language words 369, 372, 373, 374, 375, 376.
    std::array<const char*, 6> Words;
    // The derived language captions 758 to 763.
    std::array<const char*, 6> Captions;
    // 908 and 909: Python 3.11's str.upper() of this language's 146 and 147,
    // run on the texts of the data files.
    const char* Yes;
    const char* No;
};

// A single wording check: the text that a language must show at one ID after switching to it.
struct TTextSample {
    std::int32_t Language;
    std::int32_t ID;
    const char* Text;
};

// German tells the noun from the verb; English words that had stayed in a
// translation where the language has a word of its own; "Input", "Output"
// and "Top" are in common use in Danish desktop programs and stay.
const TTextSample kWordingSamples[] = {
    {1, 27, "Aktualisierung"},
    {1, 28, "Aktualisieren"},
    {8, 28, "Bijwerken"},
    {8, 200, "Map"},
    {8, 201, "Mappen"},
    {9, 200, "Cartella"},
    {9, 201, "Cartelle"},
    {9, 553, "Ingresso"},
    {9, 554, "Uscita"},
    {2, 67, "Overensstemmelse"},
    {2, 68, "Overensstemmelser"},
    {2, 511, "Top"},
    {2, 553, "Input"},
    {2, 554, "Output"},
};

// kSampleIDs and kWordIDs give, position by position, the IDs that the Samples and Words arrays of
// each language row are checked against.
const std::array<std::int32_t, 9> kSampleIDs = {1, 11, 12, 145, 153, 156, 203, 770, 787};
const std::array<std::int32_t, 6> kWordIDs = {369, 372, 373, 374, 375, 376};

// The rows cover languages 1 to 10 and 12; 0 and 11 have no row, and the first test expects empty
// tables for them.
const TLanguageCase kLanguages[] = {
    // German
    {1,
     "238",
     "",
     670, 79,
     {"Information", "Einstellungen", "Sprache", "OK", "Abbrechen", "Speichern", "Dateiliste",
      "Liste speichern", "Kombinationen"},
     {"Griechisch", "Englisch", "Deutsch", "Französisch", "Spanisch", "Russisch"},
     {"Deutsch", "Ελληνικά (Griechisch)", "English (Englisch)", "Español (Spanisch)",
      "Français (Französisch)", "Русский (Russisch)"},
     "JA", "NEIN"},
    // Danish
    {2,
     "13, 17-18, 27, 41, 44, 46-47, 49-51, 56, 58-60, 65-66, 70, 75, 77-81, 89-90, 97, 102-113, "
     "118, 150-152, 155, 158, 160-161, 166, 170, 187-188, 194, 196, 198, 204, 206-207, 216-227, "
     "229-231, 235, 238-246, 249, 254-255, 263, 265, 267, 270-271, 277-278, 281-282, 289, 293, "
     "300, 318-319, 324, 346-350, 354-356, 366-378, 395-396, 410, 415-417, 432, 434, 444-448, "
     "457, 471, 475-476, 527, 532, 535-536, 540-548, 562, 566-569, 573-576, 578-587, 598-602, "
     "606-609, 629-630, 641-642, 659, 766-769",
     "781, 783, 786-791, 793-795, 797-805, 808-813",
     483, 53,
     {"Information", "Indstillinger", "Sprog", "OK", "Annuller", "Gem", "Filliste", "Gem liste",
      nullptr},
     {"Greek", "English", "German", "French", "Spanish", "Russian"},
     {"Deutsch (German)", "Ελληνικά (Greek)", "English", "Español (Spanish)", "Français (French)",
      "Русский (Russian)"},
     "JA", "NEJ"},
    // Brazilian Portuguese
    {3,
     "17, 60, 65-66, 77-79, 97, 106, 108, 113, 196, 204, 206-207, 238, 245-246, 255, 263, 265, "
     "267, 270, 281-282, 293, 346-350, 354-356, 371, 395, 576, 578, 580-587, 641-642, 766-769",
     "781, 786, 793-795, 797-805, 808-813",
     619, 59,
     {"Informação", "Configurações", "Linguagem", "OK", "Cancelar", "Salvar", "Lista de Arquivos",
      "Salvar Lista", "Combinações"},
     {"Greek", "English", "German", "French", "Spanish", "Russian"},
     {"Deutsch (German)", "Ελληνικά (Greek)", "English", "Español (Spanish)", "Français (French)",
      "Русский (Russian)"},
     "SIM", "NÃO"},
    // Spanish
    {4,
     "60, 97, 238, 270",
     "786",
     667, 78,
     {"Información", "Configuración", "Idioma", "OK", "Cancelar", "Guardar", "Lista de archivos",
      "Guardar lista", "Combinaciones"},
     {"Griego", "Inglés", "Alemán", "Francés", "Español", "Ruso"},
     {"Deutsch (Alemán)", "Ελληνικά (Griego)", "English (Inglés)", "Español", "Français (Francés)",
      "Русский (Ruso)"},
     "SÍ", "NO"},
    // Simplified Chinese
    {5,
     "17, 60, 79, 106, 196, 238, 245-246, 255, 270, 293, 371, 576, 768-769",
     "781, 786, 793-795, 797-805, 808-813",
     656, 59,
     {"信息", "设置", "语言", "确定", "取消", "保存", "文件列表", "保存列表", "组合"},
     {"希腊语", "英语", "德语", "法语", "西班牙语", "俄语"},
     {"Deutsch (德语)", "Ελληνικά (希腊语)", "English (英语)", "Español (西班牙语)", "Français (法语)",
      "Русский (俄语)"},
     "是", "否"},
    // French
    {6,
     "60, 97, 218-219, 238, 270",
     "786",
     665, 78,
     {"Information", "Paramètres", "Langue", "OK", "Annuler", "Sauver", "Liste des Fichiers",
      "Enregistrer la Liste", "Combinaisons"},
     {"Grecque", "Anglais", "Allemand", "Française", "Espagnol", "Russe"},
     {"Deutsch (Allemand)", "Ελληνικά (Grecque)", "English (Anglais)", "Español (Espagnol)",
      "Français (Française)", "Русский (Russe)"},
     "OUI", "NON"},
    // Russian
    {7,
     "17, 60, 79, 106, 196, 238, 245-246, 255, 270, 293, 371, 576, 768-769",
     "781, 786, 793-795, 797-805, 808-813",
     656, 59,
     {"Информация", "Параметры", "Язык", "OK", "Отмена", "Сохранить", "Список файлов",
      "Сохранить список", "Комбинации"},
     {"Греческий", "Английский", "Немецкий", "Французкий", "Испанский", "Русский"},
     {"Deutsch (Немецкий)", "Ελληνικά (Греческий)", "English (Английский)", "Español (Испанский)",
      "Français (Французкий)", "Русский"},
     "ДА", "НЕТ"},
    // Dutch
    {8,
     "17, 60, 65-66, 77-79, 97, 106, 108, 113, 196, 204, 206-207, 238, 245-246, 255, 263, 265, "
     "267, 270, 281-282, 293, 346-350, 354-356, 371, 395, 576, 578, 580-587, 641-642, 766-769",
     "781, 786, 793-795, 797-805, 808-813",
     619, 59,
     {"Informatie", "Instellingen", "Taal", "OK", "Annuleer", "Sla op", "Bestandslijst",
      "Lijst Opslaan", "Combinaties"},
     {"Grieks", "Engels", "Duits", "Frans", "Spaans", "Russisch"},
     {"Deutsch (Duits)", "Ελληνικά (Grieks)", "English (Engels)", "Español (Spaans)",
      "Français (Frans)", "Русский (Russisch)"},
     "JA", "NEE"},
    // Italian
    {9,
     "17, 49, 60, 65-66, 70, 77-79, 97, 106, 108, 113, 196, 204, 206-207, 216-217, 238-240, "
     "243-246, 255, 263, 265, 267, 270-271, 281-282, 293, 300, 346-350, 354-356, 371, 395, "
     "444-448, 475-476, 527, 547, 576, 578, 580-587, 598-602, 607, 639, 641-642, 766-769",
     "781, 783, 786, 793-795, 797-805, 808-813",
     593, 58,
     {"Informazione", "Impostazioni", "Lingua", "OK", "Cancella", "Salva", "Elenco dei File",
      "Salva Lista", "Combinazioni"},
     {"Greco", "Inglese", "Tedesco", "Francese", "Spagnolo", "Russo"},
     {"Deutsch (Tedesco)", "Ελληνικά (Greco)", "English (Inglese)", "Español (Spagnolo)",
      "Français (Francese)", "Русский (Russo)"},
     "SÌ", "NO"},
    // Japanese
    {10,
     "17, 60, 65-66, 77-79, 106, 113, 196, 204, 206-207, 238, 245-246, 255, 263, 265, 267, 270, "
     "281-282, 293, 346-350, 371, 395, 576, 766-769",
     "781, 786, 793-795, 797-805, 808-813",
     635, 59,
     {"インフォメーション", "設定", "言語", "大丈夫", "キャンセル", "保存する", "ファイルリスト", "リストの保存", "複合"},
     {"ギリシャ", "英語", "ドイツ語", "フランス語", "スペイン語", "ロシア語"},
     {"Deutsch (ドイツ語)", "Ελληνικά (ギリシャ)", "English (英語)", "Español (スペイン語)", "Français (フランス語)",
      "Русский (ロシア語)"},
     "はい", "いいえ"},
    // Polish
    {12,
     "79, 106, 238, 245-246, 270, 371, 576",
     "781, 786, 793-795, 797-805, 808-813",
     663, 59,
     {"Informacja", "Ustawienia", "Język", "OK", "Anuluj", "Zapisz", "Lista plików", "Zapisz listę",
      "Kombinacje"},
     {"Greka", "Angielski", "Niemiecki", "Francuski", "Hiszpański", "Rosyjski"},
     {"Deutsch (Niemiecki)", "Ελληνικά (Greka)", "English (Angielski)", "Español (Hiszpański)",
      "Français (Francuski)", "Русский (Rosyjski)"},
     "TAK", "NIE"},
};

// The same rows in English, for the comparison of what code relies on.
const std::array<const char*, 6> kEnglishCaptions = {
    "Deutsch (German)", "Ελληνικά (Greek)", "English", "Español (Spanish)", "Français (French)",
    "Русский (Russian)"};

// Each test starts from an empty SprTable refilled with the program texts, and ends with the table
// cleared and LanguageChangeHook reset, so texts or a hook left by one test cannot reach the next.
class Translations : public ::testing::Test {
protected:
    void SetUp() override
    {
        SprTable.Clear();
        InstallProgramTexts();
    }
    void TearDown() override
    {
        SprTable.Clear();
        LanguageChangeHook = nullptr;
    }
};

} // namespace

TEST_F(Translations, EachLanguageWritesEnglishMinusItsFallbackIDs)
{
    for (const TLanguageCase& c : kLanguages) {
        const TSprTextTable general = BuiltInGeneralTranslation(c.Number);
        const TSprTextTable program = BuiltInProgramTranslation(c.Number);
        const TIDSet generalIDs = WrittenIDs(general);
        const TIDSet programIDs = WrittenIDs(program);
        // A table must write exactly the English IDs minus its own fallback list: no ID missing,
        // none extra.
        EXPECT_EQ(generalIDs, Difference(EnglishGeneralIDs(), ParseRanges(c.EnglishGeneral))) << c.Number;
        EXPECT_EQ(programIDs, Difference(EnglishProgramIDs(), ParseRanges(c.EnglishProgram))) << c.Number;
        EXPECT_EQ(generalIDs.size(), c.GeneralCount) << c.Number;
        EXPECT_EQ(programIDs.size(), c.ProgramCount) << c.Number;

        // Ascending, and only Danish 192 written twice.
        std::int32_t previous = -1;
        // previous is not reset between the two loops, so every program ID must exceed the last
        // general one, for example 770 after 769.
        for (const TSprText& t : general) {
            // An ID may only repeat when it is 192 in Danish; any other repeat or step down fails
            // with the language and the ID.
            EXPECT_TRUE(t.ID > previous || (t.ID == previous && t.ID == 192 && c.Number == 2))
                << c.Number << " " << t.ID;
            EXPECT_FALSE(t.Text.empty()) << c.Number << " " << t.ID;
            previous = t.ID;
        }
        for (const TSprText& t : program) {
            EXPECT_GT(t.ID, previous) << c.Number;
            EXPECT_FALSE(t.Text.empty()) << c.Number << " " << t.ID;
            previous = t.ID;
        }
        // Rows equal distinct IDs plus one for the Danish 192 written twice, so no other ID may be
        // duplicated.
        EXPECT_EQ(general.size() + program.size(),
                  generalIDs.size() + programIDs.size() + (c.Number == 2 ? 1 : 0))
            << c.Number;
    }
    // English and Serbian have no tables of their own.
    for (std::int32_t n : {0, 11, -1, 13}) {
        // Besides 0 and 11, the out-of-range numbers -1 and 13 must also yield empty tables.
        EXPECT_TRUE(BuiltInGeneralTranslation(n).empty()) << n;
        EXPECT_TRUE(BuiltInProgramTranslation(n).empty()) << n;
    }
}

TEST_F(Translations, SampleRowsLanguageWordsAndDerivedCaptions)
{
    for (const TLanguageCase& c : kLanguages) {
        // The English snapshot is taken again for each language, so a nullptr sample is compared
        // with the English text at the same ID.
        SwitchLanguage(0);
        const std::vector<std::string> english = TranslationsSnapshot();
        SwitchLanguage(c.Number);
        // After a switch the table holds every general and program text, ProgTextBase +
        // ProgTextCount entries, so the indexing below stays in range.
        ASSERT_EQ(SprTable.Count(), ProgTextBase + ProgTextCount) << c.Number;
        for (std::size_t k = 0; k < kSampleIDs.size(); ++k) {
            const std::int32_t id = kSampleIDs[k];
            const std::string expected = c.Samples[k] ? std::string(c.Samples[k]) : english[id];
            EXPECT_EQ(SprTable[id], expected) << c.Number << " " << id;
        }
        for (std::size_t k = 0; k < kWordIDs.size(); ++k)
            EXPECT_EQ(SprTable[kWordIDs[k]], c.Words[k]) << c.Number << " " << kWordIDs[k];
        for (std::int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(SprTable[758 + k], c.Captions[static_cast<std::size_t>(k)])
                << c.Number << " " << 758 + k;
        EXPECT_EQ(SprTable[908], c.Yes) << c.Number;
        EXPECT_EQ(SprTable[909], c.No) << c.Number;
        // 433 is derived: 432 followed by "...", in whichever language 432 is written.
        EXPECT_EQ(SprTable[433], SprTable[432] + "...") << c.Number;
        // 900 to 903 are derived from 787, " - " and, in order, 533, 534, 535 and 596.
        const std::int32_t combined[] = {533, 534, 535, 596};
        for (std::int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(SprTable[900 + k], SprTable[787] + " - " + SprTable[combined[k]]) << c.Number;
        if (c.Number == 2) {
            // Danish leaves 787 in English (it lies in its program fallback range 786-791), so its
            // derived 900 must begin with the English word.
            EXPECT_EQ(SprTable[900].rfind("Combinations - ", 0), 0u);
            EXPECT_EQ(SprTable[192], "Str."); // written twice, the later text stands
        }
        // Only German translates 786; every other row lists 786 among its program fallbacks, so
        // the English text must show.
        EXPECT_EQ(SprTable[786], c.Number == 1 ? "Datenträgerinformationen" : "Data Medium Information")
            << c.Number;
        for (const TTextSample& s : kWordingSamples) {
            if (s.Language == c.Number) {
                EXPECT_EQ(SprTable[s.ID], s.Text) << c.Number << " " << s.ID;
            }
        }
    }
    // Switching back to English must restore the English captions, in which only the English entry
    // lacks a bracketed name.
    SwitchLanguage(0);
    for (std::int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(SprTable[758 + k], kEnglishCaptions[static_cast<std::size_t>(k)]);
}

// Placeholders, the tab marker, line breaks, addresses, the link and the maker's
// name survive translation; derived texts resolve completely.
TEST_F(Translations, TranslatedTextsKeepWhatCodeReliesOn)
{
    SwitchLanguage(0);
    const std::vector<std::string> english = TranslationsSnapshot();
    // The part of English 708 after its last line break; every language must end 708 with the same
    // part.
    const std::string address708 = english[708].substr(english[708].rfind("\r\n") + 2);
    const std::size_t linkStart = english[943].find("<a=");
    // The link runs from "<a=" through the end of "</a>", which is the 4 added to the position of
    // "</a>".
    const std::string link943 =
        english[943].substr(linkStart, english[943].find("</a>") + 4 - linkStart);
    // A derived text must not keep a "{number}" reference unresolved, such as "{787}".
    const std::regex unresolved(R"(\{\d+\})");
    // The IDs filled in by derivation rather than written by a table; each must be non-empty and
    // fully resolved.
    const TIDSet derived = ParseRanges("339-345, 397-405, 433, 758-763, 839-915, 928-940");
    for (const TLanguageCase& c : kLanguages) {
        SwitchLanguage(c.Number);
        // Index 0 is skipped; every other text is compared with the English text at the same ID.
        for (std::int32_t id = 1; id < SprTable.Count(); ++id) {
            const std::string& text = SprTable[id];
            // Each mark is counted on its own, so a "\r\n" also counts once for "\r" and once for
            // "\n"; the line structure must therefore match English exactly.
            for (const char* mark : {"<X>", "<Y>", "<EXT>", "%tab%", "\r\n", "\r", "\n"})
                EXPECT_EQ(CountOf(text, mark), CountOf(english[static_cast<std::size_t>(id)], mark))
                    << c.Number << " " << id << " " << mark;
            if (derived.count(id)) {
                EXPECT_FALSE(text.empty()) << c.Number << " " << id;
                EXPECT_FALSE(std::regex_search(text, unresolved)) << c.Number << " " << id;
            }
        }
        EXPECT_EQ(SprTable[708].substr(SprTable[708].rfind("\r\n") + 2), address708) << c.Number;
        // The translated 943 may reword its sentence but must contain the English link unchanged.
        EXPECT_NE(SprTable[943].find(link943), std::string::npos) << c.Number;
        EXPECT_NE(SprTable[941].find("Pelgrave Works"), std::string::npos) << c.Number;
    }
}

TEST_F(Translations, SwitchingBetweenLanguagesRestoresEachWholeTable)
{
    std::map<std::int32_t, std::vector<std::string>> tables;
    for (const TLanguageCase& c : kLanguages) {
        SwitchLanguage(c.Number);
        EXPECT_EQ(SprTable.Count(), ProgTextBase + ProgTextCount);
        // Snapshots are taken after a single switch from the fixture's fresh table, giving the
        // reference for each language.
        tables[c.Number] = TranslationsSnapshot();
    }
    for (const TLanguageCase& c : kLanguages) {
        // Switching back after Serbian (11), which has no table, must rebuild the whole table, so
        // no text survives from the language shown before.
        SwitchLanguage(c.Number);
        EXPECT_EQ(TranslationsSnapshot(), tables[c.Number]) << c.Number;
        SwitchLanguage(11);
        EXPECT_EQ(SprTable.Count(), ProgTextBase + ProgTextCount);
    }
    // German, then a language that leaves many IDs English, then German again.
    const std::int32_t other = tables.count(2) ? 2 : 0;
    SwitchLanguage(1);
    // Danish is in kLanguages, so other is 2: a language that keeps many IDs in English, whose
    // German texts must not linger at those IDs.
    SwitchLanguage(other);
    SwitchLanguage(1);
    // After German, Danish, German, the table must equal the one built by the first switch to
    // German.
    EXPECT_EQ(TranslationsSnapshot(), tables[1]);
}
