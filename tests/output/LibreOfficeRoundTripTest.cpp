#include "OutputTestSupport.h"

#include "output/KelDocDIF.h"
#include "output/KelDocODSMinimal.h"
#include "output/KelDocXLSXMinimal.h"

using namespace outputtest;

namespace {

std::string JsonRows(const TStrArray2D& ARows)
{
    std::string out = "[";
    for (std::size_t r = 0; r < ARows.size(); ++r) {
        out += r == 0 ? "[" : ",[";
        for (std::size_t c = 0; c < ARows[r].size(); ++c)
            out += (c == 0 ? "" : ",") + JsonString(ARows[r][c]);
        out += "]";
    }
    return out + "]";
}

// A list as the file list writes it: hostile names, non-ASCII text, line
// breaks, a tab, a control character, texts that look like numbers or formulas.
const TStrArray2D kList = {
    {"Name", "Path", "Size"},
    {"a<b&c'\"; rm -rf ~", "/tmp/$(id)/`x`", "1,5"},
    {"K\xC3\xA4se \xC3\xBCnd \xE2\x82\xAC", "line1\r\nline2", "x\x01y"},
    {"=1+2", "tab\there", "-5"},
    {"007", "", "<b>&amp;</b>"},
};

const TStrArray2D kTyped = {
    {"Share", "Flag", "Date", "Count", "Size", "Name"},
    {"12.5 %", "true", "2020-01-31", "42", "1.5", "a"},
    {"abc", "0", "2020-02-30", "x", "-3", "b"},
};

void ListSpecification(TColumnSpecificationObj& ASpec)
{
    ASpec.AddColumn(csDataStr, csWidthDynamic, 0, csAlignLeft);
    ASpec.AddColumn(csDataStr, csWidthDynamic, 0, csAlignRight);
    ASpec.AddColumn(csDataStr, csWidthDynamic, 0, csAlignCenter);
}

void TypedSpecification(TColumnSpecificationObj& ASpec)
{
    ASpec.AddColumn(csDataPercentage, csWidthDefault, 0, csAlignDefault);
    ASpec.AddColumn(csDataBoolean, csWidthDefault, 0, csAlignDefault);
    ASpec.AddColumn(csDataDate, csWidthDefault, 0, csAlignDefault);
    ASpec.AddColumn(csDataDynamic, csWidthDefault, 0, csAlignDefault);
    ASpec.AddColumn(csDataNumber, csWidthDefault, 0, csAlignDefault);
}

class LibreOffice : public TempFolderTest {};

} // namespace

// One conversion of every file to CSV (values, not as shown); LibreOffice
// finds the texts written, except the control character the writers drop,
// and the typed cells as typed values: from ODS a date as its day
// number (43861 for 2020-01-31) and a Boolean as 1 or 0, from XLSX the
// percentage and the Boolean in the forms its import gives them ("12.5%",
// "TRUE"); XLSX has no date cells.
TEST_F(LibreOffice, ReadsBackTheValuesOfEveryFormat)
{
    TStrArray2D xmlList = kList;
    xmlList[2][2] = "xy";
    std::vector<std::string> files;
    std::string expected = "{";
    auto add = [&](const std::string& AName, const TStrArray2D& ARows) {
        files.push_back(FFolder + AName);
        expected += (expected.size() > 1 ? "," : "") + JsonString(AName.substr(0, AName.find('.'))) + ":" +
                    JsonRows(ARows);
    };
    {
        TDocXLSXMinimal xlsx;
        xlsx.DynamicColumnWidth = true;
        ListSpecification(xlsx.ColumnSpecifications());
        xlsx.SetData(kList);
        ASSERT_TRUE(xlsx.SaveToFile(FFolder + "list-xlsx.xlsx"));
        add("list-xlsx.xlsx", xmlList);
        TDocODSMinimal ods;
        ods.DynamicColumnWidth = true;
        ListSpecification(ods.ColumnSpecifications());
        ods.SetData(kList);
        ASSERT_TRUE(ods.SaveToFile(FFolder + "list-ods.ods"));
        add("list-ods.ods", xmlList);
        TDocDIF dif;
        dif.SetData(kList);
        dif.SheetName = "File List";
        ASSERT_TRUE(dif.SaveToFile(FFolder + "list-dif.dif"));
        // A DIF string holds no line break: each is one blank there.
        TStrArray2D difList = kList;
        difList[2][1] = "line1 line2";
        difList[2][2] = "xy";
        add("list-dif.dif", difList);
        TDocDIF breaks;
        breaks.SetData(TStrArray2D{{"new\nline.txt", "a\rb"}, {"x", "c\r\nd"}});
        ASSERT_TRUE(breaks.SaveToFile(FFolder + "breaks-dif.dif"));
        add("breaks-dif.dif", {{"new line.txt", "a b"}, {"x", "c d"}});
    }
    {
        TDocXLSXMinimal xlsx;
        TypedSpecification(xlsx.ColumnSpecifications());
        xlsx.SetData(kTyped);
        ASSERT_TRUE(xlsx.SaveToFile(FFolder + "typed-xlsx.xlsx"));
        add("typed-xlsx.xlsx", {kTyped[0], {"12.5%", "TRUE", "2020-01-31", "42", "1.5", "a"},
                                {"abc", "FALSE", "2020-02-30", "x", "-3", "b"}});
        TDocODSMinimal ods;
        TypedSpecification(ods.ColumnSpecifications());
        ods.SetData(kTyped);
        ASSERT_TRUE(ods.SaveToFile(FFolder + "typed-ods.ods"));
        add("typed-ods.ods", {kTyped[0], {"0.125", "1", "43861", "42", "1.5", "a"},
                              {"abc", "0", "2020-02-30", "x", "-3", "b"}});
        TDocDIF dif;
        dif.SetData(kTyped);
        ASSERT_TRUE(dif.SaveToFile(FFolder + "typed-dif.dif"));
        add("typed-dif.dif", kTyped);
    }
    expected += "}";
    WriteBytes(FFolder + "expected.json", expected);
    std::vector<std::string> args = {FFolder.substr(0, FFolder.size() - 1), FFolder + "expected.json"};
    args.insert(args.end(), files.begin(), files.end());
    DORVANE_EXPECT_CHECKER_OK(RunChecker("libreoffice_check.py", args));
}

// Texts of the form "_x" + hexadecimal digits + "_" (real file names among
// them) read back as the list holds them: from XLSX, where LibreOffice
// decodes such runs unless their underscore is escaped, and from ODS, which
// has no such escape. A formula is read as written. The control character
// the writers drop is the only difference.
TEST_F(LibreOffice, ReadsBackTextsThatLookLikeEscapes)
{
    const TStrArray2D rows = {
        {"Name", "Path", "Title"},
        {"Q_x005F_x0042_.txt", "/music/Q_x005F_x0042_.txt", "_x0042_"},
        {"wv_x6_extra_cyrillic.wv", "/music/wv_x6_extra_cyrillic.wv", "wv_x6_extra_cyrillic"},
        {"very_high_x3_16bit_44k.wv", "/music/very_high_x3_16bit_44k.wv", "very_high_x3_16bit_44k"},
        {"a_x0001_b", "_x005F_", "_x3_"},
        {"_x0001_x0002_", "_x00e9_ _x12_ _x123_ _x0020_", "__x41__"},
        {"_x000D_ _x0009_", "_xD800_ _xFFFF_", "_x005F_x005F_x0001_"},
        {"_\x01x0001_", "snake_case_name_x.txt", "_x12345_ _X0001_ _x_ _x0001 x0001_"},
    };
    TStrArray2D expectedRows = rows;
    expectedRows[7][0] = "_x0001_";
    std::string expected = "{" + JsonString("escapes-xlsx") + ":" + JsonRows(expectedRows) + "," +
                           JsonString("escapes-ods") + ":" + JsonRows(expectedRows) + "," +
                           JsonString("formula-xlsx") + ":" + JsonRows({{"a_x0001_b", "_x3_"}}) + "}";
    TDocXLSXMinimal xlsx;
    xlsx.SetData(rows);
    ASSERT_TRUE(xlsx.SaveToFile(FFolder + "escapes-xlsx.xlsx"));
    TDocODSMinimal ods;
    ods.SetData(rows);
    ASSERT_TRUE(ods.SaveToFile(FFolder + "escapes-ods.ods"));
    TDocXLSXMinimal formula;
    formula.ColumnSpecifications().AddColumn(csDataFormula, csWidthDefault, 0, csAlignDefault);
    formula.SetData(TStrArray2D{{"\"a_x0001_b\"", "_x3_"}});
    ASSERT_TRUE(formula.SaveToFile(FFolder + "formula-xlsx.xlsx"));
    WriteBytes(FFolder + "expected.json", expected);
    DORVANE_EXPECT_CHECKER_OK(RunChecker("libreoffice_check.py",
                                         {FFolder.substr(0, FFolder.size() - 1), FFolder + "expected.json",
                                          FFolder + "escapes-xlsx.xlsx", FFolder + "escapes-ods.ods",
                                          FFolder + "formula-xlsx.xlsx"}));
}
