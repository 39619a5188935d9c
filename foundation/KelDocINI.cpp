/*
 * Holds an INI document as ordered sections of ordered key/value items, plus comment lines in a
 * row/column grid, and converts it to and from CRLF text and files. Sections may share a name.
 * FSectionsByName keeps the first and last index per name and FNextSameName chains the rest, so
 * reads take the first section holding a key while writes go to the first section of that name.
 * Names like "group|member" are also indexed in Groups. Values are stored escaped and unescaped on
 * each read. SetText parses text, and LoadFromFile adds the size limit and encoding marks.
 */
#include "foundation/KelDocINI.h"

#include <algorithm>
#include <map>

#include "foundation/KelErrors.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformSafeFile.h"

namespace {

// Added after a backslash followed by a line break, so the escaped "\r" or "\n" written after it
// cannot merge with that backslash.
constexpr char kGuard = '\x7F';
constexpr std::string_view kCRLF = "\r\n";

bool IsLineBreakChar(char AChar)
{
    return AChar == '\r' || AChar == '\n';
}

// Index of the first byte after the run of guard characters from APos.
std::size_t SkipGuards(std::string_view AText, std::size_t APos)
{
    while (APos < AText.size() && AText[APos] == kGuard)
        ++APos;
    return APos;
}

// The old escapes cannot tell a backslash before a line break from an escaped
// "\r" or "\n". A guard character between them keeps the two apart; values
// without such a backslash (nearly all) are not touched.
std::string GuardBackslashes(std::string_view AValue)
{
    std::string out;
    out.reserve(AValue.size());
    for (std::size_t i = 0; i < AValue.size(); ++i) {
        out += AValue[i];
        if (AValue[i] == '\\') {
            // Guards already present are skipped and one more is added, so UnguardBackslashes,
            // which drops exactly one, restores values that held guards of their own.
            const std::size_t next = SkipGuards(AValue, i + 1);
            if (next < AValue.size() && IsLineBreakChar(AValue[next]))
                out += kGuard;
        }
    }
    return out;
}

std::string UnguardBackslashes(std::string_view AValue)
{
    std::string out;
    out.reserve(AValue.size());
    for (std::size_t i = 0; i < AValue.size(); ++i) {
        out += AValue[i];
        if (AValue[i] == '\\') {
            const std::size_t next = SkipGuards(AValue, i + 1);
            // next > i + 1 means at least one guard follows the backslash before the line break.
            if (next > i + 1 && next < AValue.size() && IsLineBreakChar(AValue[next]))
                ++i; // drop one guard
        }
    }
    return out;
}

// Marks of the encodings the text layer decodes itself; a file with another
// mark (UTF-1, UTF-EBCDIC, SCSU, BOCU-1, GB18030) is not read.
bool IsReadableMark(std::int32_t ACodePage)
{
    switch (ACodePage) {
    case 65002:
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 65000:
        return true;
    default:
        return false;
    }
}

std::string TableKey(std::string_view AName, std::size_t ARow, std::size_t AColumn)
{
    // For example, TableKey("Cols", 2, 0) is "Cols|2|0".
    return std::string(AName) + "|" + std::to_string(ARow) + "|" + std::to_string(AColumn);
}

} // namespace

std::string EscapeINIValue(std::string_view AValue)
{
    // Text with no line break and no literal "\r" or "\n" is only guarded. Otherwise existing "\r"
    // and "\n" text is doubled first, so it cannot read as a break, and only then are real breaks
    // escaped; the reverse order would double the new escapes.
    std::string value = GuardBackslashes(AValue);
    if (value.find_first_of("\r\n") == std::string::npos && value.find("\\r") == std::string::npos &&
        value.find("\\n") == std::string::npos)
        return value;
    value = StrReplaceAll(value, "\\r", "\\\\r");
    value = StrReplaceAll(value, "\\n", "\\\\n");
    value = StrReplaceAll(value, "\r", "\\r");
    return StrReplaceAll(value, "\n", "\\n");
}

std::string UnescapeINIValue(std::string_view AStored)
{
    // Undoes the steps in reverse: line-break escapes first, then guards.
    return UnguardBackslashes(UnescapeLineBreaks(AStored));
}

// --- Construction ----------------------------------------------------------

TDocINI TDocINI::CreateFromFile(std::string_view AFileName)
{
    TDocINI doc;
    // The load result is dropped, so an unreadable file gives an empty document.
    doc.LoadFromFile(AFileName);
    return doc;
}

// --- Lookup ----------------------------------------------------------------

std::int32_t TDocINI::IndexOfSection(std::string_view AName) const
{
    const auto found = FSectionsByName.find(AName);
    return found == FSectionsByName.end() ? -1 : found->second.First;
}

template <typename TVisit>
void TDocINI::ForEachSectionNamed(std::string_view AName, TVisit&& AVisit) const
{
    // Visits same-named sections in file order until AVisit returns false.
    for (std::int32_t s = IndexOfSection(AName); s >= 0; s = FNextSameName[static_cast<std::size_t>(s)])
        if (!AVisit(Sections[static_cast<std::size_t>(s)]))
            return;
}

bool TDocINI::SectionExists(std::string_view AName) const
{
    return IndexOfSection(AName) >= 0;
}

std::int32_t TDocINI::IndexOfKey(std::string_view ASection, std::string_view AKey) const
{
    // Only the first section of the name is searched, unlike FirstStoredValue.
    const std::int32_t s = IndexOfSection(ASection);
    if (s < 0)
        return -1;
    const auto& items = Sections[static_cast<std::size_t>(s)].Items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].Key == AKey)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t TDocINI::IndexOfGroup(std::string_view AName) const
{
    const auto found = FGroupsByName.find(AName);
    return found == FGroupsByName.end() ? -1 : found->second;
}

const TDocINIItem* TDocINI::FindItem(const TDocINISection& ASection, std::string_view AKey) const
{
    for (const auto& item : ASection.Items)
        if (item.Key == AKey)
            return &item;
    return nullptr;
}

const std::string* TDocINI::FirstStoredValue(std::string_view ASection, std::string_view AKey) const
{
    const TDocINIItem* found = nullptr;
    // Stops at the first section holding the key, so the same key in later same-named sections is
    // shadowed.
    ForEachSectionNamed(ASection, [&](const TDocINISection& ASectionFound) {
        found = FindItem(ASectionFound, AKey);
        return found == nullptr;
    });
    return found ? &found->Value : nullptr;
}

// --- Writing ---------------------------------------------------------------

std::int32_t TDocINI::AppendSection(std::string_view AName)
{
    const auto index = static_cast<std::int32_t>(Sections.size());
    Sections.FItems.push_back(TDocINISection{std::string(AName), {}});
    // Kept parallel to Sections; -1 ends a chain.
    FNextSameName.push_back(-1);
    // A new name gets the range {index, index}. Otherwise the previous last section links to this
    // one and the range grows.
    auto [range, added] = FSectionsByName.try_emplace(std::string(AName), TNameRange{index, index});
    if (!added) {
        FNextSameName[static_cast<std::size_t>(range->second.Last)] = index;
        range->second.Last = index;
    }
    // Split at the first bar: "Tools|Editor" joins group "Tools" as member "Editor".
    if (const auto bar = AName.find('|'); bar != std::string_view::npos)
        AddSectionToGroup(AName.substr(0, bar), AName.substr(bar + 1));
    return index;
}

void TDocINI::AddSection(std::string_view AName, bool AAlways)
{
    if (AAlways || !SectionExists(AName))
        AppendSection(AName);
}

void TDocINI::AddSectionToGroup(std::string_view AGroup, std::string_view AMember)
{
    std::int32_t g = IndexOfGroup(AGroup);
    if (g < 0) {
        g = static_cast<std::int32_t>(Groups.size());
        Groups.FItems.push_back(TDocINIGroup{std::string(AGroup), {}});
        FGroupsByName.emplace(std::string(AGroup), g);
    }
    // The full name resolves to the first section of that name, so repeated same-named sections
    // register one member.
    const std::int32_t s = IndexOfSection(std::string(AGroup) + "|" + std::string(AMember));
    if (s < 0)
        return;
    // Group index in the high 32 bits and section index in the low 32: g = 1, s = 5 gives
    // 0x0000000100000005.
    const std::uint64_t member = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(g)) << 32) |
                                 static_cast<std::uint32_t>(s);
    if (FGroupMembers.insert(member).second)
        Groups.FItems[static_cast<std::size_t>(g)].SectionIndexes.push_back(s);
}

void TDocINI::WriteString(std::string_view ASection, std::string_view AKey, std::string_view AValue)
{
    // A missing section is created. An existing key is overwritten in place, keeping its position;
    // new keys are appended.
    std::int32_t s = IndexOfSection(ASection);
    if (s < 0)
        s = AppendSection(ASection);
    auto& items = Sections.FItems[static_cast<std::size_t>(s)].Items;
    for (auto& item : items)
        if (item.Key == AKey) {
            item.Value = EscapeINIValue(AValue);
            return;
        }
    items.push_back(TDocINIItem{std::string(AKey), EscapeINIValue(AValue)});
}

void TDocINI::WriteBool(std::string_view ASection, std::string_view AKey, bool AValue)
{
    // Matches the exact texts ReadBool accepts.
    WriteString(ASection, AKey, AValue ? "1" : "0");
}

void TDocINI::WriteInteger(std::string_view ASection, std::string_view AKey, std::int32_t AValue)
{
    WriteString(ASection, AKey, std::to_string(AValue));
}

void TDocINI::WriteStrArray2D(std::string_view ASection, std::string_view AName, const TStrArray2D& ATable)
{
    // Removes cells of a larger earlier table, and any other key beginning with "name|".
    DeleteKeysWithPrefix(ASection, std::string(AName) + "|");
    // Written row by row. A row with no cells writes no "|r|0" key, and ReadStrArray2D ends the
    // table at the first such row.
    for (std::size_t r = 0; r < ATable.size(); ++r)
        for (std::size_t c = 0; c < ATable[r].size(); ++c)
            WriteString(ASection, TableKey(AName, r, c), ATable[r][c]);
}

std::int32_t TDocINI::SetSectionItems(std::string_view AName, const TKeyValueArrayObj& APairs, bool AAlways)
{
    std::int32_t s = AAlways ? -1 : IndexOfSection(AName);
    if (s < 0)
        s = AppendSection(AName);
    // Items replace the section's items wholesale and are not escaped here. SetText passes file
    // text, which is already in stored form.
    Sections.FItems[static_cast<std::size_t>(s)].Items = APairs.Items;
    return s;
}

std::int32_t TDocINI::SetSectionItems(std::string_view AName, TKeyValueArrayObj&& APairs, bool AAlways)
{
    std::int32_t s = AAlways ? -1 : IndexOfSection(AName);
    if (s < 0)
        s = AppendSection(AName);
    Sections.FItems[static_cast<std::size_t>(s)].Items = std::move(APairs.Items);
    // Leaves APairs empty, which SetText relies on when it keeps adding to the same object after
    // the move.
    APairs.Items.clear();
    return s;
}

bool TDocINI::DeleteKey(std::string_view ASection, std::string_view AKey)
{
    const std::int32_t s = IndexOfSection(ASection);
    const std::int32_t k = IndexOfKey(ASection, AKey);
    if (s < 0 || k < 0)
        return false;
    auto& items = Sections.FItems[static_cast<std::size_t>(s)].Items;
    items.erase(items.begin() + k);
    // Keys holding a bar are renumbered from 0 per prefix in order, so "L|0", "L|1", "L|2" minus
    // "L|1" become "L|0", "L|1". Every barred key in the section is rewritten.
    if (AKey.find('|') != std::string_view::npos)
        RenumberListKeys(s);
    return true;
}

void TDocINI::RenumberListKeys(std::int32_t ASectionIndex)
{
    if (ASectionIndex < 0 || static_cast<std::size_t>(ASectionIndex) >= Sections.size())
        return;
    std::map<std::string, std::int32_t> counters;
    for (auto& item : Sections.FItems[static_cast<std::size_t>(ASectionIndex)].Items) {
        const auto bar = item.Key.find('|');
        if (bar == std::string::npos)
            continue;
        std::string prefix = item.Key.substr(0, bar);
        const std::int32_t number = counters[prefix]++;
        item.Key = prefix + "|" + std::to_string(number);
    }
}

bool TDocINI::DeleteKeysWithPrefix(std::string_view ASection, std::string_view APrefix)
{
    const std::int32_t s = IndexOfSection(ASection);
    if (s < 0)
        return false;
    auto& items = Sections.FItems[static_cast<std::size_t>(s)].Items;
    // Walking backwards lets erase shift only indexes already visited. True means only that the
    // section exists.
    for (std::size_t i = items.size(); i-- > 0;)
        if (std::string_view(items[i].Key).substr(0, APrefix.size()) == APrefix)
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

// --- Reading ---------------------------------------------------------------

bool TDocINI::TryReadString(std::string_view ASection, std::string_view AKey, std::string& AValue) const
{
    if (const std::string* stored = FirstStoredValue(ASection, AKey)) {
        AValue = UnescapeINIValue(*stored);
        return true;
    }
    // A miss also clears AValue.
    AValue.clear();
    return false;
}

std::string TDocINI::ReadString(std::string_view ASection, std::string_view AKey, std::string_view ADefault) const
{
    std::string value;
    if (TryReadString(ASection, AKey, value))
        return value;
    return std::string(ADefault);
}

bool TDocINI::ReadBool(std::string_view ASection, std::string_view AKey, bool ADefault) const
{
    // The stored text is compared directly, so anything but exactly "1" or "0", such as "true",
    // gives ADefault. TryReadBool instead reports any found value other than "1" as false.
    const std::string* stored = FirstStoredValue(ASection, AKey);
    if (stored && *stored == "1")
        return true;
    if (stored && *stored == "0")
        return false;
    return ADefault;
}

bool TDocINI::TryReadBool(std::string_view ASection, std::string_view AKey, bool& AValue) const
{
    std::string text;
    const bool found = TryReadString(ASection, AKey, text);
    AValue = found && text == "1";
    return found;
}

std::int32_t TDocINI::ReadInteger(std::string_view ASection, std::string_view AKey, std::int32_t ADefault) const
{
    const std::string* stored = FirstStoredValue(ASection, AKey);
    std::int32_t value = 0;
    // The stored text is parsed without unescaping, and ADefault is returned when TryStrToInt32
    // fails.
    if (stored && TryStrToInt32(*stored, value))
        return value;
    return ADefault;
}

bool TDocINI::TryReadInteger(std::string_view ASection, std::string_view AKey, std::int32_t& AValue) const
{
    std::string text;
    AValue = 0;
    // AValue is 0 on every failure.
    if (!TryReadString(ASection, AKey, text) || !TryStrToInt32(text, AValue)) {
        AValue = 0;
        return false;
    }
    return true;
}

TStrArray2D TDocINI::ReadStrArray2D(std::string_view ASection, std::string_view AName) const
{
    // The table's keys gathered in one pass, the first section holding a key
    // winning as in ReadString: a lookup per cell over all keys would make a
    // large table take quadratic time.
    const std::string prefix = std::string(AName) + "|";
    // emplace keeps the first entry, so the first section holding a cell wins. The views point at
    // keys and values in the document.
    std::unordered_map<std::string_view, const std::string*> cells;
    ForEachSectionNamed(ASection, [&](const TDocINISection& ASectionFound) {
        for (const auto& item : ASectionFound.Items)
            if (item.Key.starts_with(prefix))
                cells.emplace(item.Key, &item.Value);
        return true;
    });
    TStrArray2D table;
    // Rows run from 0 while row r has a column 0, and columns until the first gap: "T|0|0",
    // "T|0|1", "T|1|0" give {{a, b}, {c}}.
    for (std::size_t r = 0;; ++r) {
        TStrArray row;
        for (auto cell = cells.find(TableKey(AName, r, 0)); cell != cells.end();
             cell = cells.find(TableKey(AName, r, row.size())))
            row.push_back(UnescapeINIValue(*cell->second));
        if (row.empty())
            break;
        table.push_back(std::move(row));
    }
    return table;
}

bool TDocINI::TryReadStrArray2D(std::string_view ASection, std::string_view AName, TStrArray2D& ATable) const
{
    // An empty table counts as absent.
    ATable = ReadStrArray2D(ASection, AName);
    return !ATable.empty();
}

// --- Text and files --------------------------------------------------------

std::string TDocINI::GetText() const
{
    bool withComments = false;
    if (KeepComments)
        withComments = Comments.CountNonEmptyCells() > 0;
    // The grid is the one SetText fills: row 0 column 0 holds text before the first section, row s
    // + 1 column 0 follows section s's header, and column k + 1 follows its item k.
    const auto comment = [this, withComments](std::size_t ARow, std::size_t AColumn) -> std::string_view {
        const auto& lines = Comments.Lines;
        if (!withComments || ARow >= lines.size() || AColumn >= lines[ARow].size())
            return {};
        return lines[ARow][AColumn];
    };
    const auto appendLine = [](std::string& AText, std::string_view ALine) {
        if (!ALine.empty()) {
            AText += ALine;
            AText += kCRLF;
        }
    };

    std::string text;
    appendLine(text, comment(0, 0));
    for (std::size_t s = 0; s < Sections.size(); ++s) {
        const auto& section = Sections[s];
        // Values go out in stored, escaped form, so a SetText round trip keeps them escaped.
        text += "[" + section.Name + "]";
        text += kCRLF;
        appendLine(text, comment(s + 1, 0));
        for (std::size_t k = 0; k < section.Items.size(); ++k) {
            text += section.Items[k].Key + "=" + section.Items[k].Value;
            text += kCRLF;
            appendLine(text, comment(s + 1, k + 1));
        }
    }
    return text;
}

void TDocINI::StoreComment(std::int32_t ARow, std::int32_t AColumn, std::string_view ALine)
{
    if (ARow < 0 || AColumn < 0)
        return;
    Comments.EnsureCell(ARow, AColumn);
    std::string& cell = Comments.Lines[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(AColumn)];
    // Several lines at one position share a cell joined by CRLF and are written back as separate
    // lines.
    if (!cell.empty())
        cell += kCRLF;
    cell += ALine;
}

bool TDocINI::SetText(std::string_view AText)
{
    // Any non-empty text returns true, even with nothing parsed.
    if (AText.empty())
        return false;
    // In a non-empty document, a header whose name already exists replaces that section's items
    // instead of adding a section.
    const bool newSectionPerHeader = Sections.empty();
    std::string currentName;
    bool haveSection = false;
    bool storedAny = false;
    TKeyValueArrayObj pairs;
    std::int32_t commentRow = -1;
    std::int32_t keyIndex = -1;

    // Line by line, without a list of all lines: a file of short or empty
    // lines would cost a string for each.
    ForEachLineAtAnyBreak(AText, [&](std::string_view line) {
        const std::string trimmed = Trim(line);
        // Lines under two characters, such as "x", are dropped even as comments.
        if (Utf8Length(line) < 2 || trimmed.empty())
            return;
        // The header must start with '[' and its first ']' must be the last character, so "[a]b"
        // and "[]" are not headers.
        if (Utf8Length(trimmed) > 2 && trimmed.front() == '[' && trimmed.find(']') == trimmed.size() - 1) {
            // A header flushes the previous section's keys, so a header without keys creates no
            // section. commentRow becomes the stored section's index + 1.
            if (pairs.GetCount() > 0) {
                commentRow = SetSectionItems(currentName, std::move(pairs), newSectionPerHeader) + 1;
                storedAny = true;
                keyIndex = -1;
            } else if (!storedAny) {
                commentRow = 0;
            }
            currentName = trimmed.substr(1, trimmed.size() - 2);
            haveSection = true;
            return;
        }
        const auto equals = line.find('=');
        // Split on the untrimmed line, so blanks around "=" stay in the key and value. Key lines
        // before any header fall through to comments.
        if (equals != std::string_view::npos && equals > 0 && haveSection && line.front() != CommentChar) {
            keyIndex = pairs.Add(line.substr(0, equals), line.substr(equals + 1));
            return;
        }
        if (KeepComments)
            StoreComment(commentRow + 1, keyIndex + 1, line);
    });
    // Flushes the last section.
    if (pairs.GetCount() > 0)
        SetSectionItems(currentName, std::move(pairs), newSectionPerHeader);
    return true;
}

bool TDocINI::SaveToFile(std::string_view AFileName) const
{
    try {
        // Only EFileWriteError becomes false; other exceptions propagate.
        return WriteTextFile(GetText(), AFileName, 65001, false, false);
    } catch (const EFileWriteError&) {
        return false;
    }
}

bool TDocINI::LoadFromFile(std::string_view AFileName)
{
    std::string text;
    // A failed read leaves the document unchanged.
    if (!ReadFileWithinLimit(AFileName, kMaxSettingsFileBytes, text))
        return false;
    // The bytes as they are, a UTF-8 mark skipped. An editor may save the
    // file in UTF-16 or UTF-32 with a mark: it is read in the encoding the
    // mark names.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    if (const std::int32_t marked = CodePageOfTextMark(text)) {
        // A mark outside the readable list rejects the whole file instead of parsing bytes in the
        // wrong encoding.
        if (!IsReadableMark(marked))
            return false;
        text = DecodeTextInCodePage(text, marked);
    }
    // An empty file reaches SetText as empty text and gives false.
    return SetText(text);
}
