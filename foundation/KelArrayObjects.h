// KelArrayObjects: small objects around the list types that can be handed
// around as one reference. Their lists are public: users read and change them
// directly. Not thread-safe; the creator owns each object.
#pragma once

#include "foundation/KelBasic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TStrArrayObj {
public:
    TStrArray Items;
    std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }
};

struct TIntStrArrayObjItem {
    std::int32_t Int = 0;
    std::string Str;
};

// A counter of texts (texts compared exactly).
class TIntStrArrayObj {
public:
    std::vector<TIntStrArrayObjItem> Items;

    std::int32_t Add(std::int32_t AInt, std::string_view AStr);
    std::int32_t IndexOfStr(std::string_view AStr) const;
    std::int32_t GetInt(std::int32_t AIndex) const;
    std::int32_t GetIntOfStr(std::string_view AStr, std::int32_t ADefault) const;
    void IncInt(std::int32_t AIndex, std::int32_t ADelta);
    void IncIntOfStr(std::string_view AStr, std::int32_t ADelta);
    void Insert(std::int32_t AIndex, std::int32_t AInt, std::string_view AStr);
};

struct TKeyValueArrayObjItem {
    std::string Key;
    std::string Value;
};
using TKeyValueArrayObjItems = std::vector<TKeyValueArrayObjItem>;

// Ordered key/value pairs; keys may repeat and lookups take the first.
// The program's general parameter bag.
class TKeyValueArrayObj {
public:
    TKeyValueArrayObjItems Items;

    std::int32_t Add(std::string_view AKey, std::string_view AValue);
    void AddAll(const TKeyValueArrayObj& AOther);
    std::int32_t IndexOfKey(std::string_view AKey) const;
    // Compares the UTF-8 lower-case forms of both keys.
    std::int32_t IndexOfKeyIgnoreCase(std::string_view AKey) const;
    std::int32_t SetValue(std::string_view AKey, std::string_view AValue);
    std::int32_t SetValueIgnoreCase(std::string_view AKey, std::string_view AValue);
    std::int32_t ReplaceValue(std::string_view AKey, std::string_view AValue);
    std::string GetValue(std::string_view AKey, std::string_view ADefault) const;
    bool TryGetValue(std::string_view AKey, std::string& AValue, std::string_view ADefault = {}) const;
    bool TryGetValueIgnoreCase(std::string_view AKey, std::string& AValue, std::string_view ADefault = {}) const;
    std::string GetValueAt(std::int32_t AIndex) const;
    std::string GetKeyAt(std::int32_t AIndex) const;
    std::string GetKeyOfValue(std::string_view AValue, std::string_view ADefault) const;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(Items.size()); }
    // Appends the pairs of key="value" key2='value2' text (no escapes; values
    // without quotes are not taken).
    void ParseAttributes(std::string_view AText);
    // key="value" pairs joined by one space; values are not escaped.
    std::string ToAttributes() const;
};

// A table of texts; rows may differ in length unless kept equal.
class TStrArray2DObj {
public:
    TStrArray2D Lines;
    bool ExpandLinesToSameLength = true;

    void Clear();
    void EnsureCell(std::int32_t ARow, std::int32_t ACol);
    std::int32_t CountNonEmptyCells() const;
    std::int32_t LineCount() const { return static_cast<std::int32_t>(Lines.size()); }
};
