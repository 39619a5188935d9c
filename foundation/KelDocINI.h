// TDocINI: the settings document. An ordered list of named sections, each an
// ordered list of keys and values, with the INI text syntax, line breaks in
// values escaped, Booleans as "1" and "0", tables stored as keys name|row|col
// and comment lines kept in place. It lives in memory and is read from and
// written to a file as a whole.
//
// The document owns its lists. Not thread-safe: one thread uses a document at
// a time (documents are not shared between threads).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KelArrayObjects.h"
#include "foundation/KelBasic.h"

// A key and its value in escaped (stored) form.
using TDocINIItem = TKeyValueArrayObjItem;
using TDocINIItems = TKeyValueArrayObjItems;

struct TDocINISection {
    std::string Name;
    TDocINIItems Items;
};

struct TDocINIGroup {
    std::string Name;
    TIntArray SectionIndexes;
};

// The stored form of a value: CR and LF become the two characters "\r" and
// "\n", and a "\r" or "\n" already in the value gets a second backslash. A
// backslash directly before a line break is followed by a DEL character
// (U+007F) in the stored form (and one more DEL where DELs already stand
// between them), which keeps such values apart from the escapes; every other
// value keeps the stored form it always had.
std::string EscapeINIValue(std::string_view AValue);
std::string UnescapeINIValue(std::string_view AStored);

class TDocINI {
public:
    TDocINI() = default;
    virtual ~TDocINI() = default;
    TDocINI(const TDocINI&) = default;
    TDocINI& operator=(const TDocINI&) = default;

    // A document loaded from the file; empty when the file is missing.
    static TDocINI CreateFromFile(std::string_view AFileName);

    // Sections in order; two may share a name (repeated headers in a parsed
    // text). Operations that address "the section" take the first of a name.
    std::vector<TDocINISection> Sections;
    // Sections named group|member, listed under their group.
    std::vector<TDocINIGroup> Groups;
    // Whether parsing keeps comment lines and GetText writes them.
    bool KeepComments = true;
    // Row 0, column 0: comment lines before the first section. Row s + 1:
    // section s; column 0 after its header, column k + 1 after its key k.
    // Several lines in one cell are joined by CR LF. Rows are kept at one length.
    TStrArray2DObj Comments;
    // A line starting with it is never a key line.
    char CommentChar = '#';

    // --- Lookup ---
    std::int32_t IndexOfSection(std::string_view AName) const;
    bool SectionExists(std::string_view AName) const;
    std::int32_t IndexOfKey(std::string_view ASection, std::string_view AKey) const;
    std::int32_t IndexOfGroup(std::string_view AName) const;

    // --- Writing ---
    void AddSection(std::string_view AName, bool AAlways);
    void AddSectionToGroup(std::string_view AGroup, std::string_view AMember);
    void WriteString(std::string_view ASection, std::string_view AKey, std::string_view AValue);
    void WriteBool(std::string_view ASection, std::string_view AKey, bool AValue);
    void WriteInteger(std::string_view ASection, std::string_view AKey, std::int32_t AValue);
    void WriteStrArray2D(std::string_view ASection, std::string_view AName, const TStrArray2D& ATable);
    // Replaces the items of the first section of that name (appended when
    // missing, or always with AAlways) by the pairs, taken as stored forms.
    // Gives the section's index.
    std::int32_t SetSectionItems(std::string_view AName, const TKeyValueArrayObj& APairs, bool AAlways);
    bool DeleteKey(std::string_view ASection, std::string_view AKey);
    void RenumberListKeys(std::int32_t ASectionIndex);
    bool DeleteKeysWithPrefix(std::string_view ASection, std::string_view APrefix);

    // --- Reading ---
    // The first section of that name holding the key wins.
    std::string ReadString(std::string_view ASection, std::string_view AKey, std::string_view ADefault) const;
    bool TryReadString(std::string_view ASection, std::string_view AKey, std::string& AValue) const;
    // The last section of that name holding the key wins.
    bool ReadBool(std::string_view ASection, std::string_view AKey, bool ADefault) const;
    bool TryReadBool(std::string_view ASection, std::string_view AKey, bool& AValue) const;
    std::int32_t ReadInteger(std::string_view ASection, std::string_view AKey, std::int32_t ADefault) const;
    bool TryReadInteger(std::string_view ASection, std::string_view AKey, std::int32_t& AValue) const;
    TStrArray2D ReadStrArray2D(std::string_view ASection, std::string_view AName) const;
    bool TryReadStrArray2D(std::string_view ASection, std::string_view AName, TStrArray2D& ATable) const;

    // --- Text and files ---
    std::string GetText() const;
    // Parses a text into the document; false (and no change) for the empty text.
    bool SetText(std::string_view AText);
    // Writes the text as UTF-8 without a mark, replacing the file (the old
    // file stays until the new one is complete). True only when this write
    // succeeded; creates missing folders.
    bool SaveToFile(std::string_view AFileName) const;
    // False when the file is missing; a UTF-8 mark is skipped.
    bool LoadFromFile(std::string_view AFileName);

private:
    std::int32_t AppendSection(std::string_view AName);
    const TDocINIItem* FindItem(const TDocINISection& ASection, std::string_view AKey) const;
    // The stored value from the last section of that name holding the key.
    const std::string* LastStoredValue(std::string_view ASection, std::string_view AKey) const;
    void StoreComment(std::int32_t ARow, std::int32_t AColumn, std::string_view ALine);
};
