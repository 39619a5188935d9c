/*
 * Implements three list objects: a counter that pairs texts with integers, an ordered key/value
 * bag, and a table of texts. Lookups scan the list from the front and return the first matching
 * index, or -1 when nothing matches. Getters that take an index return 0 or an empty string when
 * the index is out of range. Insert and IncInt pad the list with default items when the index lies
 * past the end. The key/value bag can read pairs from key="value" attribute text and write them
 * back out.
 */
#include "foundation/KelArrayObjects.h"

#include "foundation/KelUnicode.h"

namespace {
bool InRange(std::int32_t AIndex, std::size_t ASize)
{
    // The sign test comes first, so a negative index is rejected before the cast could wrap it
    // into a huge size_t.
    return AIndex >= 0 && static_cast<std::size_t>(AIndex) < ASize;
}
} // namespace

// --- TIntStrArrayObj -----------------------------------------------------

std::int32_t TIntStrArrayObj::Add(std::int32_t AInt, std::string_view AStr)
{
    Items.push_back({AInt, std::string(AStr)});
    // Returns the index of the item just appended, which is the old count.
    return static_cast<std::int32_t>(Items.size() - 1);
}

std::int32_t TIntStrArrayObj::IndexOfStr(std::string_view AStr) const
{
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Str == AStr)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t TIntStrArrayObj::GetInt(std::int32_t AIndex) const
{
    // A stored 0 and an out-of-range index both give 0, so the result cannot tell the two apart.
    return InRange(AIndex, Items.size()) ? Items[static_cast<std::size_t>(AIndex)].Int : 0;
}

std::int32_t TIntStrArrayObj::GetIntOfStr(std::string_view AStr, std::int32_t ADefault) const
{
    const std::int32_t i = IndexOfStr(AStr);
    return i < 0 ? ADefault : Items[static_cast<std::size_t>(i)].Int;
}

void TIntStrArrayObj::IncInt(std::int32_t AIndex, std::int32_t ADelta)
{
    if (AIndex < 0)
        return;
    // An index past the end creates the item. For example, with 2 items, IncInt(4, 3) pads indexes
    // 2 and 3 with {0, ""} and stores {3, ""} at index 4.
    if (static_cast<std::size_t>(AIndex) >= Items.size()) {
        Insert(AIndex, ADelta, "");
        return;
    }
    auto& v = Items[static_cast<std::size_t>(AIndex)].Int;
    // The addition is done in unsigned arithmetic, so overflow wraps instead of being undefined:
    // INT32_MAX plus 1 gives INT32_MIN.
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(ADelta));
}

void TIntStrArrayObj::IncIntOfStr(std::string_view AStr, std::int32_t ADelta)
{
    const std::int32_t i = IndexOfStr(AStr);
    // A text not seen before is added with ADelta as its starting count.
    if (i < 0)
        Add(ADelta, AStr);
    else
        IncInt(i, ADelta);
}

void TIntStrArrayObj::Insert(std::int32_t AIndex, std::int32_t AInt, std::string_view AStr)
{
    if (AIndex < 0)
        return;
    const auto index = static_cast<std::size_t>(AIndex);
    if (index < Items.size()) {
        // An index inside the list shifts the item there, and every later item, up by one.
        Items.insert(Items.begin() + AIndex, {AInt, std::string(AStr)});
    } else {
        // An index at or past the end pads with default items and writes the new item at AIndex
        // itself.
        Items.resize(index + 1);
        Items[index] = {AInt, std::string(AStr)};
    }
}

// --- TKeyValueArrayObj ---------------------------------------------------

std::int32_t TKeyValueArrayObj::Add(std::string_view AKey, std::string_view AValue)
{
    Items.push_back({std::string(AKey), std::string(AValue)});
    return static_cast<std::int32_t>(Items.size() - 1);
}

void TKeyValueArrayObj::AddAll(const TKeyValueArrayObj& AOther)
{
    const TKeyValueArrayObjItems copy = AOther.Items; // AOther may be this object
    Items.insert(Items.end(), copy.begin(), copy.end());
}

std::int32_t TKeyValueArrayObj::IndexOfKey(std::string_view AKey) const
{
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Key == AKey)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t TKeyValueArrayObj::IndexOfKeyIgnoreCase(std::string_view AKey) const
{
    // The search key is lower-cased once, but every stored key is lower-cased again on each
    // comparison.
    const std::string key = Utf8LowerCase(AKey);
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Utf8LowerCase(Items[i].Key) == key)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t TKeyValueArrayObj::SetValue(std::string_view AKey, std::string_view AValue)
{
    const std::int32_t i = IndexOfKey(AKey);
    // A missing key is appended; when keys repeat, only the first match is updated.
    if (i < 0)
        return Add(AKey, AValue);
    Items[static_cast<std::size_t>(i)].Value = AValue;
    return i;
}

std::int32_t TKeyValueArrayObj::SetValueIgnoreCase(std::string_view AKey, std::string_view AValue)
{
    const std::int32_t i = IndexOfKeyIgnoreCase(AKey);
    if (i < 0)
        return Add(AKey, AValue);
    Items[static_cast<std::size_t>(i)].Value = AValue;
    return i;
}

std::int32_t TKeyValueArrayObj::ReplaceValue(std::string_view AKey, std::string_view AValue)
{
    // Unlike SetValue, this never adds a pair; a missing key leaves the list unchanged and returns
    // -1.
    const std::int32_t i = IndexOfKey(AKey);
    if (i >= 0)
        Items[static_cast<std::size_t>(i)].Value = AValue;
    return i;
}

std::string TKeyValueArrayObj::GetValue(std::string_view AKey, std::string_view ADefault) const
{
    const std::int32_t i = IndexOfKey(AKey);
    return i < 0 ? std::string(ADefault) : Items[static_cast<std::size_t>(i)].Value;
}

bool TKeyValueArrayObj::TryGetValue(std::string_view AKey, std::string& AValue, std::string_view ADefault) const
{
    const std::int32_t i = IndexOfKey(AKey);
    // AValue is written in both cases; on a miss it receives ADefault.
    AValue = i < 0 ? std::string(ADefault) : Items[static_cast<std::size_t>(i)].Value;
    return i >= 0;
}

bool TKeyValueArrayObj::TryGetValueIgnoreCase(std::string_view AKey, std::string& AValue,
                                              std::string_view ADefault) const
{
    const std::int32_t i = IndexOfKeyIgnoreCase(AKey);
    AValue = i < 0 ? std::string(ADefault) : Items[static_cast<std::size_t>(i)].Value;
    return i >= 0;
}

std::string TKeyValueArrayObj::GetValueAt(std::int32_t AIndex) const
{
    return InRange(AIndex, Items.size()) ? Items[static_cast<std::size_t>(AIndex)].Value : std::string();
}

std::string TKeyValueArrayObj::GetKeyAt(std::int32_t AIndex) const
{
    return InRange(AIndex, Items.size()) ? Items[static_cast<std::size_t>(AIndex)].Key : std::string();
}

std::string TKeyValueArrayObj::GetKeyOfValue(std::string_view AValue, std::string_view ADefault) const
{
    for (const auto& item : Items)
        if (item.Value == AValue)
            return item.Key;
    return std::string(ADefault);
}

void TKeyValueArrayObj::ParseAttributes(std::string_view AText)
{
    constexpr std::size_t kNone = std::string_view::npos;
    // Trace of a="1" b='x"y': '=' sets key a; the quotes at 2 and 4 add (a, 1) and set keyStart to
    // 5; the next '=' trims " b" to b; the single-quoted value keeps its '"' and adds (b, x"y).
    std::size_t keyStart = 0;
    std::size_t valueStart = kNone;
    // key keeps its last value. A quoted value with no '=' before it is therefore added under the
    // previous key, or under an empty key at the start of the text.
    std::string key;
    bool inDouble = false;
    bool inSingle = false;

    // One quote kind; the other kind inside its value is an ordinary byte.
    auto quote = [&](std::size_t i, bool& inThis) {
        if (inThis) {
            Add(key, AText.substr(valueStart, i - valueStart));
            keyStart = i + 1;
        }
        inThis = !inThis;
        if (inThis)
            valueStart = i + 1;
    };

    for (std::size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '"' && !inSingle)
            quote(i, inDouble);
        else if (c == '\'' && !inDouble)
            quote(i, inSingle);
        else if (c == '=' && !inDouble && !inSingle && keyStart != kNone) {
            key = Trim(AText.substr(keyStart, i - keyStart));
            keyStart = kNone;
        }
    }
    // A quote left open at the end still adds everything after it as the value.
    if ((inDouble || inSingle) && valueStart != kNone)
        Add(key, AText.substr(std::min(valueStart, AText.size())));
}

std::string TKeyValueArrayObj::ToAttributes() const
{
    std::string result;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (i > 0)
            result += ' ';
        // A value containing a double quote is written as is, so ParseAttributes would cut that
        // value at the quote.
        result += Items[i].Key + "=\"" + Items[i].Value + "\"";
    }
    return result;
}

// --- TStrArray2DObj ------------------------------------------------------

void TStrArray2DObj::Clear()
{
    Lines.clear();
}

void TStrArray2DObj::EnsureCell(std::int32_t ARow, std::int32_t ACol)
{
    // Negative coordinates are ignored. Rows and cells only grow and never shrink. For example,
    // EnsureCell(2, 3) on an empty table with expansion on gives 3 rows of 4 empty cells each.
    if (ARow < 0 || ACol < 0)
        return;
    const auto row = static_cast<std::size_t>(ARow);
    const auto cells = static_cast<std::size_t>(ACol) + 1;
    if (row >= Lines.size())
        Lines.resize(row + 1);
    if (ExpandLinesToSameLength) {
        for (auto& line : Lines)
            if (line.size() < cells)
                line.resize(cells);
    } else if (Lines[row].size() < cells) {
        // With expansion off, only the target row is padded, so rows can differ in length.
        Lines[row].resize(cells);
    }
}

std::int32_t TStrArray2DObj::CountNonEmptyCells() const
{
    std::int32_t n = 0;
    for (const auto& line : Lines)
        for (const auto& cell : line)
            if (!cell.empty())
                ++n;
    return n;
}
