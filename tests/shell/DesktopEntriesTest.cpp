/*
 * Tests the desktop entry helpers: building and parsing Exec values, escaping values for the file
 * and reading them back, refusing values that cannot be written, reading only the [Desktop Entry]
 * group, and editing mimeapps.list text key by key. Most cases run a value through build, write
 * and parse, so each helper is checked against the others. Each file test writes into its own
 * temporary folder.
 */
#include "foundation/KelDesktopEntries.h"

#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Exec values by the quoting rules: the program always in double quotes,
// '"', '`', '$' and '\' escaped, '%' doubled; the string escapes come on top
// when the value is written into the file.
TEST(DesktopEntries, ExecQuotingRoundTrips)
{
    // Exec is the expected quoted value; Line is the same value after the string escapes. An empty
    // Line skips the file check.
    struct TCase {
        std::string Program;
        TStrArray Arguments;
        std::string Exec;
        std::string Line; // as written into the file
    };
    const TCase cases[] = {
        {"/usr/bin/dorvane", {}, "\"/usr/bin/dorvane\"", "Exec=\"/usr/bin/dorvane\""},
        {"/opt/My Apps/dorvane", {"-tray"}, "\"/opt/My Apps/dorvane\" -tray", "Exec=\"/opt/My Apps/dorvane\" -tray"},
        {"/opt/a\"b/$HOME/`x`/c", {"%f"}, "\"/opt/a\\\"b/\\$HOME/\\`x\\`/c\" %f",
         "Exec=\"/opt/a\\\\\"b/\\\\$HOME/\\\\`x\\\\`/c\" %f"},
        {"/opt/back\\slash/100%/p", {}, "\"/opt/back\\\\slash/100%%/p\"",
         "Exec=\"/opt/back\\\\\\\\slash/100%%/p\""},
        {"/opt/\xC3\xBCnic\xC3\xB8" "de/prog", {"two words", "50%"},
         "\"/opt/\xC3\xBCnic\xC3\xB8" "de/prog\" \"two words\" 50%%",
         "Exec=\"/opt/\xC3\xBCnic\xC3\xB8" "de/prog\" \"two words\" 50%%"},
        {"/opt/tab\there", {}, "\"/opt/tab\there\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Program);
        std::string exec;
        ASSERT_TRUE(BuildExecValue(c.Program, c.Arguments, exec));
        EXPECT_EQ(exec, c.Exec);
        if (!c.Line.empty()) {
            std::string text;
            // A single pair should give just the group header and one line.
            ASSERT_TRUE(DesktopEntryText({{"Exec", exec}}, text));
            EXPECT_EQ(text, "[Desktop Entry]\n" + c.Line + "\n");
        }
        TStrArray parsed;
        // Parsing must undo both the quoting and the '%' doubling, returning the program and then
        // each argument unchanged.
        ASSERT_TRUE(ParseExecValue(exec, parsed));
        ASSERT_EQ(parsed.size(), c.Arguments.size() + 1);
        EXPECT_EQ(parsed[0], c.Program);
        for (std::size_t i = 0; i < c.Arguments.size(); ++i)
            EXPECT_EQ(parsed[i + 1], c.Arguments[i]);
    }
}

TEST(DesktopEntries, ValuesThatCannotBeWrittenAreRefused)
{
    std::string exec = "unchanged";
    // A line feed, a carriage return, an invalid UTF-8 byte and a control byte in an argument are
    // all refused. In every case exec keeps its old text, so a refused call leaves no partial
    // value.
    EXPECT_FALSE(BuildExecValue("/opt/line\nbreak/prog", {}, exec));
    EXPECT_FALSE(BuildExecValue("/opt/cr\rprog", {}, exec));
    EXPECT_FALSE(BuildExecValue("/opt/bad\xFF/prog", {}, exec));
    EXPECT_FALSE(BuildExecValue("/opt/prog", {"a\x01"}, exec));
    EXPECT_EQ(exec, "unchanged");

    std::string text = "unchanged";
    // A truncated UTF-8 sequence and a bell character are refused the same way for plain values.
    EXPECT_FALSE(DesktopEntryText({{"Name", "bad\xC3"}}, text));
    EXPECT_FALSE(DesktopEntryText({{"Name", "bell\a"}}, text));
    EXPECT_EQ(text, "unchanged");

    TTempFolder folder;
    // A refused value must not leave a file behind.
    EXPECT_FALSE(WriteDesktopEntryFile(folder.File("x.desktop"), {{"Name", "a\x02"}}, false));
    EXPECT_FALSE(std::filesystem::exists(folder.File("x.desktop")));
}

TEST(DesktopEntries, StringEscapesRoundTrip)
{
    // The values sit at the edges the escapes must protect: blanks at either end, a lone blank,
    // line breaks, backslashes, tabs and carriage returns.
    const std::string values[] = {" leading blank", "trailing blank ", " ", "line\nbreak", "back\\slash",
                                  "tab\tand\rcr", "plain"};
    for (const auto& value : values) {
        std::string escaped;
        ASSERT_TRUE(EscapeDesktopEntryValue(value, escaped));
        // An escaped value with no raw line feed and no leading blank survives the reader, which
        // splits lines and trims blanks.
        EXPECT_EQ(escaped.find('\n'), std::string::npos);
        EXPECT_NE(escaped.front(), ' ');
        EXPECT_EQ(UnescapeDesktopEntryValue(escaped), value);
        // Through a file, whose reader trims the blanks around values.
        TTempFolder folder;
        ASSERT_TRUE(WriteDesktopEntryFile(folder.File("v.desktop"), {{"Name", value}}, false));
        TDesktopEntryKeys keys;
        ASSERT_TRUE(ReadDesktopEntryFile(folder.File("v.desktop"), keys));
        EXPECT_EQ(DesktopEntryValue(keys, "Name"), value);
    }
}

TEST(DesktopEntries, ExecParsingOfForeignEntries)
{
    struct TCase {
        std::string Exec;
        TStrArray Arguments;
    };
    // Foreign field codes such as %U and %1 are kept as they are. Runs of blanks separate
    // arguments and blanks at either end are dropped. "\"\"" is one empty argument, while an empty
    // value has none.
    const TCase cases[] = {
        {"gedit %U", {"gedit", "%U"}},
        {"/usr/bin/prog %1", {"/usr/bin/prog", "%1"}},
        {"  env  A=1 \"/x y/p\"  ", {"env", "A=1", "/x y/p"}},
        {"\"\"", {""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Exec);
        TStrArray parsed;
        ASSERT_TRUE(ParseExecValue(c.Exec, parsed));
        EXPECT_EQ(parsed, c.Arguments);
    }
    TStrArray parsed;
    // An unterminated quote fails the parse.
    EXPECT_FALSE(ParseExecValue("\"/unterminated", parsed));
}

TEST(DesktopEntries, ReadsOnlyTheDesktopEntryGroup)
{
    TTempFolder folder;
    // For this file the test expects the first Name to win, trimmed and without the carriage
    // return. The value \sa\\b should unescape to " a\b". The keys after [Desktop Action new] must
    // be ignored.
    WriteBytes(folder.File("a.desktop"), "# comment\n[Desktop Entry]\r\nName = First \r\nExec=\\sa\\\\b\n"
                                         "Name=Second\n[Desktop Action new]\nExec=other\n");
    TDesktopEntryKeys keys;
    ASSERT_TRUE(ReadDesktopEntryFile(folder.File("a.desktop"), keys));
    EXPECT_EQ(DesktopEntryValue(keys, "Name"), "First");
    EXPECT_EQ(DesktopEntryValue(keys, "Exec"), " a\\b");
    WriteBytes(folder.File("b.desktop"), "[Other]\nName=x\n");
    // A file without the [Desktop Entry] group fails like a missing file.
    EXPECT_FALSE(ReadDesktopEntryFile(folder.File("b.desktop"), keys));
    EXPECT_FALSE(ReadDesktopEntryFile(folder.File("missing.desktop"), keys));
}

TEST(DesktopEntries, MimeAppsListEditKeepsEverythingElse)
{
    const std::string text = "# user's note\n"
                             "[Added Associations]\n"
                             "text/plain=gedit.desktop;\n"
                             "\n"
                             "[Default Applications]\n"
                             "image/png=eog.desktop;gimp.desktop;\n"
                             "text/plain=gedit.desktop\n"
                             "\n"
                             "[Removed Associations]\n"
                             "text/html=firefox.desktop;\n";
    // Items split on ';' whether or not the value ends with one; a key absent from the group gives
    // an empty list.
    EXPECT_EQ(MimeAppsListItems(text, "Default Applications", "image/png"), (TStrArray{"eog.desktop", "gimp.desktop"}));
    EXPECT_EQ(MimeAppsListItems(text, "Default Applications", "text/plain"), TStrArray{"gedit.desktop"});
    EXPECT_TRUE(MimeAppsListItems(text, "Default Applications", "text/html").empty());

    // Replacing a key changes that line only.
    std::string changed = SetMimeAppsListItems(text, "Default Applications", "text/plain", {"a.desktop", "b.desktop"});
    // The new value is written with ';' after every item, while the other groups and the blank
    // line stay as they were.
    EXPECT_EQ(changed, StrReplaceAll(text, "text/plain=gedit.desktop\n\n", "text/plain=a.desktop;b.desktop;\n\n"));
    // A new key goes after the group's last line, before the blank line.
    changed = SetMimeAppsListItems(text, "Default Applications", "application/x-a", {"a.desktop"});
    EXPECT_EQ(changed, StrReplaceAll(text, "text/plain=gedit.desktop\n",
                                     "text/plain=gedit.desktop\napplication/x-a=a.desktop;\n"));
    // Removing a key, and the unchanged text when there is none to remove.
    changed = SetMimeAppsListItems(text, "Default Applications", "image/png", {});
    EXPECT_EQ(changed, StrReplaceAll(text, "image/png=eog.desktop;gimp.desktop;\n", ""));
    EXPECT_EQ(SetMimeAppsListItems(text, "Default Applications", "x/none", {}), text);
    // A missing group is appended; an empty file gets just the group.
    changed = SetMimeAppsListItems(text, "Other", "k", {"v.desktop"});
    EXPECT_EQ(changed, text + "\n[Other]\nk=v.desktop;\n");
    EXPECT_EQ(SetMimeAppsListItems("", "Default Applications", "k", {"v.desktop"}),
              "[Default Applications]\nk=v.desktop;\n");
    // A group at the end of the file without a final line break.
    EXPECT_EQ(SetMimeAppsListItems("[Default Applications]\na=b;", "Default Applications", "c", {"d"}),
              "[Default Applications]\na=b;\nc=d;\n");

    // Only the named group is searched: firefox.desktop appears only under Removed Associations,
    // so no key names it here.
    EXPECT_EQ(MimeAppsListKeysNaming(text, "Default Applications", "gedit.desktop"), TStrArray{"text/plain"});
    EXPECT_TRUE(MimeAppsListKeysNaming(text, "Default Applications", "firefox.desktop").empty());
}

} // namespace
