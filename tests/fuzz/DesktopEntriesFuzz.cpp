// Desktop entries, Exec values, mimeapps.list and globs2 texts as other
// programs write them: nothing may crash, and what our writers produce from
// any value must read back to that value.
#include "tests/fuzz/FuzzCheck.h"
#include "foundation/KelDesktopEntries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string_view text(reinterpret_cast<const char*>(AData), ASize);

    TDesktopEntryKeys keys;
    if (ParseDesktopEntryText(text, keys)) {
        for (const auto& [key, value] : keys) {
            TStrArray arguments;
            (void)ParseExecValue(value, arguments);
            (void)SplitDesktopEntryList(value);
        }
    }
    for (const char* group : {"Default Applications", "Added Associations"}) {
        const TStrArray items = MimeAppsListItems(text, group, "text/plain");
        (void)MimeAppsListKeysNaming(text, group, "a.desktop");
        // Setting a key and reading it back gives what was set.
        const std::string changed = SetMimeAppsListItems(text, group, "application/x-fuzz", {"b.desktop", "c.desktop"});
        Check(MimeAppsListItems(changed, group, "application/x-fuzz") == TStrArray({"b.desktop", "c.desktop"}));
        (void)items;
    }
    int weight = -1;
    (void)GlobsMimeType(text, "txt", weight);

    // The writers' round trips on the input taken as one value.
    std::string escaped;
    if (EscapeDesktopEntryValue(text, escaped)) {
        Check(escaped.find('\n') == std::string::npos);
        Check(UnescapeDesktopEntryValue(escaped) == text);
        std::string entry;
        TDesktopEntryKeys back;
        Check(DesktopEntryText({{"Name", std::string(text)}}, entry) && ParseDesktopEntryText(entry, back));
        Check(DesktopEntryValue(back, "Name") == text);
    }
    std::string exec;
    if (BuildExecValue(text, {"-tray", "%f"}, exec)) {
        std::string line;
        Check(DesktopEntryText({{"Exec", exec}}, line));
        TDesktopEntryKeys back;
        Check(ParseDesktopEntryText(line, back));
        TStrArray arguments;
        Check(ParseExecValue(DesktopEntryValue(back, "Exec"), arguments));
        Check(arguments.size() == 3 && arguments[0] == text && arguments[1] == "-tray" && arguments[2] == "%f");
    }
    return 0;
}
