/*
 * Reads and writes freedesktop key files as text: desktop entries through the single [Desktop
 * Entry] group, and mimeapps.list-style files through a line editor that leaves unrelated lines
 * alone. Values pass through two layers. BuildExecValue and ParseExecValue handle Exec quoting.
 * EscapeDesktopEntryValue and UnescapeDesktopEntryValue handle string escapes on top of that, so
 * an Exec value is built first and escaped second. Lines, IsGroupLine, IsNamedGroup and LineKey
 * feed ForEachGroupKey, which every group reader shares. GlobsMimeType separately scans globs2
 * lines for the best-weighted extension match, and no state survives a call.
 */
#include "foundation/KelDesktopEntries.h"

#include "foundation/KelUnicode.h"
#include "platform/PlatformSafeFile.h"

#include <algorithm>
#include <charconv>

namespace {

// The only group DesktopEntryText writes and ParseDesktopEntryText reads.
constexpr std::string_view kEntryGroup = "Desktop Entry";
// Characters an unquoted Exec argument must not hold.
constexpr std::string_view kExecReserved = " \t\n\"'\\><~|&;$*?#()`";

bool IsControl(unsigned char AChar)
{
    // Bytes 0x80 and above are not control bytes here, so the bytes of multi-byte UTF-8 sequences
    // pass.
    return AChar < 0x20 || AChar == 0x7F;
}

bool IsFieldCode(std::string_view AArgument)
{
    // Only these four codes go through bare; any other "%x" argument is quoted or has its percent
    // doubled.
    return AArgument == "%f" || AArgument == "%F" || AArgument == "%u" || AArgument == "%U";
}

std::string_view TrimLine(std::string_view ALine)
{
    // Dropping a trailing "\r" makes CRLF files parse like LF files.
    while (!ALine.empty() && (ALine.back() == '\r' || ALine.back() == ' ' || ALine.back() == '\t'))
        ALine.remove_suffix(1);
    while (!ALine.empty() && (ALine.front() == ' ' || ALine.front() == '\t'))
        ALine.remove_prefix(1);
    return ALine;
}

std::vector<std::string_view> Lines(std::string_view AText)
{
    std::vector<std::string_view> lines;
    // Splits on '\n' only. The views point into AText, which must outlive them. "a\n\nb" gives
    // "a", "" and "b", and a final newline adds no empty line.
    std::size_t start = 0;
    while (start < AText.size()) {
        std::size_t end = AText.find('\n', start);
        if (end == std::string_view::npos)
            end = AText.size();
        lines.push_back(AText.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool IsGroupLine(std::string_view ALine)
{
    ALine = TrimLine(ALine);
    // Any trimmed line starting with '[' counts as a header, so it ends the current group even
    // when it is malformed.
    return !ALine.empty() && ALine.front() == '[';
}

bool IsNamedGroup(std::string_view AGroupLine, std::string_view AName)
{
    const std::string_view group = TrimLine(AGroupLine);
    // The trimmed line must be the name plus two characters, with the name at offset 1. For
    // example, "[Desktop Entry]" has 15 characters for the 13-character name.
    return group.size() == AName.size() + 2 && group.substr(1, AName.size()) == AName;
}

// The key of a "key=value" line ("" for comments, groups and other lines).
std::string_view LineKey(std::string_view ALine, std::string_view& AValue)
{
    // AValue is only assigned when a key is returned. A value keeps everything after the first
    // "=", so "a=b=c" gives key "a" and value "b=c".
    ALine = TrimLine(ALine);
    if (ALine.empty() || ALine.front() == '#' || ALine.front() == '[')
        return {};
    const std::size_t eq = ALine.find('=');
    if (eq == std::string_view::npos)
        return {};
    AValue = TrimLine(ALine.substr(eq + 1));
    return TrimLine(ALine.substr(0, eq));
}

// Calls AVisit(key, raw value) for every key line of the group AGroup until
// it returns false; true when the group was found.
template <typename TVisit>
bool ForEachGroupKey(std::string_view AText, std::string_view AGroup, TVisit AVisit)
{
    // found turns true on an empty group too. A repeated header of the same group resumes the
    // visits, and keys before any header are never visited.
    bool inGroup = false;
    bool found = false;
    for (const auto line : Lines(AText)) {
        if (IsGroupLine(line)) {
            inGroup = IsNamedGroup(line, AGroup);
            found = found || inGroup;
            continue;
        }
        std::string_view value;
        const std::string_view key = LineKey(line, value);
        // Lines outside the group are still split but never visited.
        if (inGroup && !key.empty() && !AVisit(key, value))
            break;
    }
    return found;
}

} // namespace

bool EscapeDesktopEntryValue(std::string_view AValue, std::string& AEscaped)
{
    if (!IsValidUtf8(AValue))
        return false;
    // The escaped text is built locally, so AEscaped is unchanged when false is returned. For
    // example, " a b " becomes "\sa b\s".
    std::string out;
    for (std::size_t i = 0; i < AValue.size(); ++i) {
        const char c = AValue[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ':
            // Readers trim the blanks around a value: the outer ones are escaped.
            out += i == 0 || i + 1 == AValue.size() ? "\\s" : " ";
            break;
        default:
            // Any other control byte, such as 0x01, rejects the whole value.
            if (IsControl(static_cast<unsigned char>(c)))
                return false;
            out += c;
        }
    }
    AEscaped += out;
    return true;
}

std::string UnescapeDesktopEntryValue(std::string_view AValue)
{
    std::string out;
    out.reserve(AValue.size());
    for (std::size_t i = 0; i < AValue.size(); ++i) {
        // A lone backslash at the end is kept as it is.
        if (AValue[i] != '\\' || i + 1 == AValue.size()) {
            out += AValue[i];
            continue;
        }
        // The escape letter is consumed with the backslash, so "a\sb" becomes "a b".
        switch (AValue[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            // Unknown escapes (";" in lists) stay for the next reader.
            out += '\\';
            out += AValue[i];
        }
    }
    return out;
}

bool QuoteExecArgument(std::string_view AArgument, std::string& AQuoted)
{
    if (!IsValidUtf8(AArgument))
        return false;
    // The result is always enclosed in quotes. For example, a"b% becomes "a\"b%%", with the
    // percent doubled after it is copied.
    std::string out = "\"";
    for (const char c : AArgument) {
        // Tabs are written as "\t"; other control characters have no place in a command.
        if (c != '\t' && IsControl(static_cast<unsigned char>(c)))
            return false;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
        if (c == '%')
            out += '%';
    }
    out += '"';
    AQuoted += out;
    return true;
}

bool BuildExecValue(std::string_view AProgram, const TStrArray& AArguments, std::string& AExec)
{
    // Built locally; AExec is replaced only when every part succeeds.
    std::string exec;
    if (!QuoteExecArgument(AProgram, exec))
        return false;
    for (const auto& argument : AArguments) {
        exec += ' ';
        // Field codes stay bare so the launcher can substitute them.
        if (IsFieldCode(argument)) {
            exec += argument;
        } else if (!argument.empty() && argument.find_first_of(kExecReserved) == std::string::npos) {
            // Newline and tab are reserved and never reach here, so this rejects the remaining
            // control bytes and invalid UTF-8 in unquoted arguments.
            if (!IsValidUtf8(argument) || std::any_of(argument.begin(), argument.end(), [](char c) {
                    return IsControl(static_cast<unsigned char>(c));
                }))
                return false;
            exec += StrReplaceAll(argument, "%", "%%");
        } else if (!QuoteExecArgument(argument, exec)) {
            return false;
        }
    }
    AExec = std::move(exec);
    return true;
}

bool ParseExecValue(std::string_view AExec, TStrArray& AArguments)
{
    // Built locally; AArguments is replaced only on success.
    TStrArray arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < AExec.size(); ++i) {
        const char c = AExec[i];
        // Blanks inside quotes are kept, and runs of blanks outside them add no empty arguments.
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            continue;
        }
        // Set before the quote check, so a bare "" pair still yields one empty argument.
        inArgument = true;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < AExec.size()) {
            current += AExec[++i];
        } else if (c == '%' && i + 1 < AExec.size() && AExec[i + 1] == '%') {
            current += '%';
            ++i;
        } else {
            current += c;
        }
    }
    if (quoted)
        return false;
    if (inArgument)
        arguments.push_back(std::move(current));
    AArguments = std::move(arguments);
    return true;
}

bool DesktopEntryText(const TDesktopEntryKeys& AKeys, std::string& AText)
{
    // Keys are written as given; only the values are escaped. AText is untouched when false is
    // returned.
    std::string text = "[" + std::string(kEntryGroup) + "]\n";
    for (const auto& [key, value] : AKeys) {
        text += key;
        text += '=';
        if (!EscapeDesktopEntryValue(value, text))
            return false;
        text += '\n';
    }
    AText = std::move(text);
    return true;
}

bool WriteDesktopEntryFile(const std::string& APath, const TDesktopEntryKeys& AKeys, bool ACreateFolder)
{
    std::string text;
    if (!DesktopEntryText(AKeys, text))
        return false;
    // Only pfsOk counts as success.
    return PlatformWriteFileReplacing(APath, text, ACreateFolder).Status == pfsOk;
}

bool ReadDesktopEntryFile(const std::string& APath, TDesktopEntryKeys& AKeys)
{
    std::string text;
    // Desktop entries are small; a huge file is no entry of ours.
    if (PlatformReadFile(APath, text, 1 << 20).Status != pfsOk)
        return false;
    return ParseDesktopEntryText(text, AKeys);
}

bool ParseDesktopEntryText(std::string_view AText, TDesktopEntryKeys& AKeys)
{
    // Cleared first, so a missing group leaves an empty list alongside the false result.
    AKeys.clear();
    return ForEachGroupKey(AText, kEntryGroup, [&](std::string_view AKey, std::string_view AValue) {
        // Duplicate keys are all kept in file order.
        AKeys.emplace_back(std::string(AKey), UnescapeDesktopEntryValue(AValue));
        return true;
    });
}

std::string DesktopEntryValue(const TDesktopEntryKeys& AKeys, std::string_view AKey)
{
    // The first occurrence counts, as in the readers of the desktops.
    for (const auto& [key, value] : AKeys) {
        if (key == AKey)
            return value;
    }
    // A missing key and an empty value both give "".
    return {};
}

TStrArray SplitDesktopEntryList(std::string_view AValue)
{
    TStrArray items;
    std::string current;
    for (std::size_t i = 0; i < AValue.size(); ++i) {
        // "\;" becomes a literal ';', and other backslashes are copied. For example, "a;b\;c;;"
        // gives "a" and "b;c".
        if (AValue[i] == '\\' && i + 1 < AValue.size() && AValue[i + 1] == ';') {
            current += ';';
            ++i;
        } else if (AValue[i] == ';') {
            if (!current.empty())
                items.push_back(std::move(current));
            current.clear();
        } else {
            current += AValue[i];
        }
    }
    if (!current.empty())
        items.push_back(std::move(current));
    return items;
}

// Every item is followed by ';', including the last: {"a", "b;c"} gives "a;b\;c;", and an empty
// list gives "".
std::string JoinDesktopEntryList(const TStrArray& AItems)
{
    std::string value;
    for (const auto& item : AItems) {
        value += StrReplaceAll(item, ";", "\\;");
        value += ';';
    }
    return value;
}

TStrArray MimeAppsListItems(std::string_view AText, std::string_view AGroup, std::string_view AKey)
{
    TStrArray items;
    ForEachGroupKey(AText, AGroup, [&](std::string_view AFound, std::string_view AValue) {
        if (AFound != AKey)
            return true;
        // UnescapeDesktopEntryValue leaves "\;" intact, so the split still sees escaped
        // separators. Only the first occurrence of the key is used.
        items = SplitDesktopEntryList(UnescapeDesktopEntryValue(AValue));
        return false;
    });
    return items;
}

std::string SetMimeAppsListItems(std::string_view AText, std::string_view AGroup, std::string_view AKey,
                                 const TStrArray& AItems)
{
    // The list is joined but not string-escaped.
    const std::string newLine = std::string(AKey) + "=" + JoinDesktopEntryList(AItems);
    bool inGroup = false;
    bool groupSeen = false;
    // An empty list counts as already written, so every matching line is dropped and nothing is
    // inserted, which removes the key.
    bool written = AItems.empty();
    // The last line of the group that is not blank: a new key goes after it.
    std::size_t insertAfter = std::string::npos;
    std::vector<std::string> result;
    // Inserting after the last non-blank line keeps the blank lines that separate groups below the
    // new key.
    auto insertAtGroupEnd = [&] {
        if (!written && insertAfter != std::string::npos) {
            result.insert(result.begin() + static_cast<std::ptrdiff_t>(insertAfter) + 1, newLine);
            written = true;
        }
    };
    for (const auto line : Lines(AText)) {
        if (IsGroupLine(line)) {
            if (inGroup)
                insertAtGroupEnd();
            inGroup = IsNamedGroup(line, AGroup);
            if (inGroup) {
                groupSeen = true;
                // The header's own index, so a group with no other lines gets the key right after
                // its header.
                insertAfter = result.size();
            }
            result.emplace_back(line);
            continue;
        }
        std::string_view value;
        // The new line takes the place of the first occurrence; later occurrences are dropped.
        if (inGroup && LineKey(line, value) == AKey) {
            // Every occurrence of the key is replaced by the one new line.
            if (!written) {
                result.push_back(newLine);
                written = true;
            }
            continue;
        }
        if (inGroup && !TrimLine(line).empty())
            insertAfter = result.size();
        // Lines are stored untrimmed, so "\r" endings and indentation survive.
        result.emplace_back(line);
    }
    if (inGroup)
        insertAtGroupEnd();
    // A group that was seen always got the line through insertAtGroupEnd, so only a missing group
    // is appended. A blank line separates it from text that does not already end blank.
    if (!written && !groupSeen) {
        if (!result.empty() && !TrimLine(result.back()).empty())
            result.emplace_back();
        result.push_back("[" + std::string(AGroup) + "]");
        result.push_back(newLine);
    }
    std::string out;
    // Every line gets '\n', so non-empty output always ends with a newline.
    for (const auto& line : result) {
        out += line;
        out += '\n';
    }
    return out;
}

TStrArray MimeAppsListKeysNaming(std::string_view AText, std::string_view AGroup, std::string_view AItem)
{
    TStrArray keys;
    // Every key listing the item is returned, in file order, duplicates included.
    ForEachGroupKey(AText, AGroup, [&](std::string_view AKey, std::string_view AValue) {
        const TStrArray items = SplitDesktopEntryList(UnescapeDesktopEntryValue(AValue));
        if (std::find(items.begin(), items.end(), AItem) != items.end())
            keys.emplace_back(AKey);
        return true;
    });
    return keys;
}

std::string GlobsMimeType(std::string_view AText, std::string_view AExtension, int& AWeight)
{
    // AWeight is both the threshold and the result. With AWeight 0, "50:text/plain:*.txt" and
    // "60:text/x-log:*.txt" give "text/x-log" and 60. Ties keep the earlier line.
    const std::string pattern = "*." + std::string(AExtension);
    std::string best;
    for (const auto line : Lines(AText)) {
        if (line.empty() || line.front() == '#')
            continue;
        // weight:type:glob[:flags[:...]]
        TStrArray fields;
        SplitAtCharSet(fields, TCharSet(":"), TrimLine(line), false);
        if (fields.size() < 3)
            continue;
        // Only a "cs" flag in the fourth field makes the match exact; otherwise the glob is
        // lower-cased while AExtension is compared as passed.
        const bool caseSensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
        if (caseSensitive ? fields[2] != pattern : Utf8LowerCase(fields[2]) != pattern)
            continue;
        // from_chars leaves weight unchanged on failure, so an unparsable weight counts as 50.
        int weight = 50;
        std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), weight);
        if (weight > AWeight) {
            AWeight = weight;
            best = fields[1];
        }
    }
    return best;
}
