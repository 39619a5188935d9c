#include "filelist/KelFileFilterObjects.h"
#include "foundation/KelErrors.h"

#include <gtest/gtest.h>

TEST(NameFilter, MatchTable)
{
    struct Case {
        const char* Filter;
        bool IsRegex;
        bool MatchCase;
        const char* FileName;
        bool Passes;
    };
    const Case cases[] = {
        // Empty filter: everything passes, expression flag or not.
        {"", false, true, "anything.txt", true},
        {"", true, false, "anything.txt", true},
        // Plain text: substring of the name without extension.
        {"abc", false, false, "x-ABC-y.txt", true},
        {"abc", false, true, "x-ABC-y.txt", false},
        {"abc", false, true, "x-abc-y.txt", true},
        {"txt", false, true, "report.txt", false},
        {"abc", false, true, "/home/abc.d/file.txt", false}, // folders take no part
        {"\xc3\xa4pfel", false, false, "\xc3\x84PFEL.txt", true},
        // Expressions: the first match must cover the whole name.
        {"a.*", true, true, "abc.doc", true},
        {"b", true, true, "abc.doc", false},
        {"a|abc", true, true, "abc.doc", false}, // the first match found is "a"
        {"[a-z]+", true, false, "Readme.md", true},
        {"[a-z]+", true, true, "Readme.md", false},
        // Caseless compiling keeps escapes intact: \d stays digits, \w word characters.
        {"\\d+", true, false, "2024.log", true},
        {"\\d+", true, false, "v2024.log", false},
        {"\\d+", true, true, "2024.log", true},
        {"\\w+", true, false, "Readme.md", true},
        {"\\D+", true, false, "2024.log", false},
        {"\xc3\xa4pfel", true, false, "\xc3\x84PFEL.txt", true},
        {"^.{5}$", true, true, "\xc3\x84pfel.txt", true}, // characters, not bytes
        // Dot-files: the leading dot belongs to the name.
        {"bash", false, true, ".bashrc", true},
        {"\\.bashrc", true, true, ".bashrc", true},
        {"\\.config", true, true, ".config.old", true},
        {"rc", false, true, "/home/u/.bashrc", true},
        // Names that are not valid UTF-8 are matched, never rejected with an error.
        {"a.b", true, true, "a\xff" "b.txt", false},
        {"\xff", false, true, "a\xff" "b.txt", true},
    };
    for (const auto& c : cases) {
        const TFileNameFilterObj filter(c.Filter, c.IsRegex, c.MatchCase);
        EXPECT_EQ(filter.Matches(c.FileName), c.Passes)
            << "filter '" << c.Filter << "' regex " << c.IsRegex << " case " << c.MatchCase << " on '" << c.FileName
            << "'";
    }
}

TEST(NameFilter, StateAfterSetFilter)
{
    TFileNameFilterObj filter;
    EXPECT_TRUE(filter.AllowAllNames);
    EXPECT_TRUE(filter.FilterStrMatchCase);
    EXPECT_FALSE(filter.FilterStrIsRegex);

    filter.SetFilter("stra\xc3\x9f" "e", false, false);
    EXPECT_FALSE(filter.AllowAllNames);
    EXPECT_EQ(filter.FilterStrUpper, "STRASSE");
    EXPECT_TRUE(filter.Matches("Stra\xc3\x9f" "enname.txt"));

    filter.SetFilter("[a-z]+", true, false);
    EXPECT_TRUE(filter.FilterStrIsRegex);
    EXPECT_TRUE(filter.HasExpression());
    EXPECT_EQ(filter.FilterStr, "[a-z]+"); // the text itself is not upper-cased

    filter.SetFilter("", true, false);
    EXPECT_TRUE(filter.AllowAllNames);
    EXPECT_FALSE(filter.HasExpression());
    EXPECT_EQ(filter.FilterStrUpper, "");
}

TEST(NameFilter, ExpressionThatDoesNotCompileBecomesText)
{
    TFileNameFilterObj filter("(", true, true);
    EXPECT_FALSE(filter.FilterStrIsRegex);
    EXPECT_FALSE(filter.HasExpression());
    EXPECT_TRUE(filter.Matches("a(b).txt"));
    EXPECT_FALSE(filter.Matches("ab.txt"));
}

TEST(NameFilter, ResetAndAssign)
{
    TFileNameFilterObj filter("abc", true, true);
    filter.SetFilter("x\\d", true, false);
    filter.ResetFilter();
    EXPECT_EQ(filter.FilterStr, "abc");
    EXPECT_TRUE(filter.FilterStrIsRegex);
    EXPECT_FALSE(filter.FilterStrMatchCase); // match case has no default: it stays
    EXPECT_TRUE(filter.Matches("ABC.txt"));

    TFileNameFilterObj target("keep", false, true);
    TFileNameFilterObj source("\\d+", true, false);
    target.AssignFilter(source);
    EXPECT_EQ(target.FilterStr, "\\d+");
    EXPECT_TRUE(target.FilterStrIsRegex);
    EXPECT_FALSE(target.FilterStrMatchCase);
    EXPECT_EQ(target.DefaultFilterStr, "keep");
    EXPECT_TRUE(target.Matches("42.txt"));
    source.SetFilter("zzz", false, true); // the copy is independent of its source
    EXPECT_TRUE(target.Matches("42.txt"));

    // Plain copies share the compiled expression and keep working after the original is gone.
    auto original = std::make_unique<TFileNameFilterObj>("[0-9]+", true, true);
    const TFileNameFilterObj copy = *original;
    original.reset();
    EXPECT_TRUE(copy.Matches("007.bin"));
    EXPECT_FALSE(copy.Matches("bond.bin"));
}

TEST(NameFilter, RunawayExpressionIsReportedNotHung)
{
    const TFileNameFilterObj filter("(a|aa)+$", true, true);
    EXPECT_THROW(filter.Matches(std::string(60, 'a') + "b.txt"), ERegExError);
}

TEST(QtDialogFilter, ConversionTable)
{
    struct Case {
        const char* Dialog;
        const char* Qt;
    };
    const Case cases[] = {
        {"", "All Files (*)"},
        {"All Files|*.*", "All Files (*)"},
        {"Text Files (*.txt)|*.txt", "Text Files (*.txt)"},
        {"Text Files (*.txt)|*.txt|Images (*.png;*.jpg)|*.png;*.jpg|All Files|*.*",
         "Text Files (*.txt);;Images (*.png *.jpg);;All Files (*)"},
        {"Odd", "Odd (*)"},                        // a caption without patterns
        {"|*.a", "*.a (*.a)"},                     // patterns without a caption
        {"Files (*.t\xc3\xa4st)|*.t\xc3\xa4st", "Files (*.t?st)"}, // Qt takes ASCII only there
        {"Files (*.a(b))|*.a(b)", "Files (*.a?b?)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogFilterToQtFilter(c.Dialog, "All Files"), c.Qt) << c.Dialog;
}

TEST(QtDialogFilter, FromTheExtensionFilter)
{
    TFileExtensionFilterObj filter("", "TXT, PNG, JPG");
    EXPECT_EQ(DialogFilterToQtFilter(filter.GetDialogFilter(), filter.StrAllFiles),
              "Text Files (*.txt);;Images (*.png *.jpg)");
    TFileExtensionFilterObj all("", "");
    EXPECT_EQ(DialogFilterToQtFilter(all.GetDialogFilter(), all.StrAllFiles), "All Files (*)");
    // A current list without a general one gives no dialog text: the all-files item stands in.
    TFileExtensionFilterObj current("txt", "");
    current.StrAllFiles = "Alle Dateien";
    ASSERT_EQ(current.GetDialogFilter(), "");
    EXPECT_EQ(DialogFilterToQtFilter(current.GetDialogFilter(), current.StrAllFiles), "Alle Dateien (*)");
}
