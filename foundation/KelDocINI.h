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
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// A list of the document, open for reading. Changes go through TDocINI, which
// keeps its name indexes in step with them.
template <typename T>
class TDocINIList {
public:
    using const_iterator = typename std::vector<T>::const_iterator;
    std::size_t size() const { return FItems.size(); }
    bool empty() const { return FItems.empty(); }
    const T& operator[](std::size_t AIndex) const { return FItems[AIndex]; }
    const T& front() const { return FItems.front(); }
    const T& back() const { return FItems.back(); }
    const_iterator begin() const { return FItems.begin(); }
    const_iterator end() const { return FItems.end(); }

private:
    friend class TDocINI;
    std::vector<T> FItems;
};

// The largest settings file that is loaded: about a thousand times what the
// program writes (a few kilobytes), so that a file of another kind or one
// grown out of bounds is refused before it is read instead of holding up the
// start. Parsed, a file of this size costs at most about 140 MB (nothing but
// one short key per line) and about a second.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{4} << 20;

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
    TDocINIList<TDocINISection> Sections;
    // Sections named group|member, listed under their group.
    TDocINIList<TDocINIGroup> Groups;
    // Whether parsing keeps comment lines and GetText writes them.
    bool KeepComments = true;
    // Row 0, column 0: comment lines before the first section. Row s + 1:
    // section s; column 0 after its header, column k + 1 after its key k.
    // Several lines in one cell are joined by CR LF. Rows differ in length:
    // padding every row to the widest would cost sections x keys cells.
    TStrArray2DObj Comments{{}, false};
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
    // The same, taking the pairs over (APairs is left empty).
    std::int32_t SetSectionItems(std::string_view AName, TKeyValueArrayObj&& APairs, bool AAlways);
    bool DeleteKey(std::string_view ASection, std::string_view AKey);
    void RenumberListKeys(std::int32_t ASectionIndex);
    bool DeleteKeysWithPrefix(std::string_view ASection, std::string_view APrefix);

    // --- Reading ---
    // Every read takes the same value of a key given twice: the first
    // section of that name holding the key, and the key's first line in it.
    std::string ReadString(std::string_view ASection, std::string_view AKey, std::string_view ADefault) const;
    bool TryReadString(std::string_view ASection, std::string_view AKey, std::string& AValue) const;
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
    // False when the file is missing. A file with a byte-order mark is read
    // in the encoding the mark names (UTF-8, UTF-16, UTF-32, UTF-7); false
    // for a mark of another encoding. Without a mark the bytes are parsed
    // as they are. A file larger than kMaxSettingsFileBytes raises
    // EFileTooLargeError, one that is there but cannot be read (no
    // permission, an I/O error, a folder in its place) EFileOpenError or
    // EFileReadError; either leaves the document as it was.
    bool LoadFromFile(std::string_view AFileName);

private:
    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view AName) const { return std::hash<std::string_view>{}(AName); }
    };
    // The first and the last section of a name; FNextSameName links each
    // section to the next one of its name (-1 at the end). Lookups by name
    // stay constant-time however many sections a file holds.
    struct TNameRange {
        std::int32_t First = -1;
        std::int32_t Last = -1;
    };
    std::unordered_map<std::string, TNameRange, TNameHash, std::equal_to<>> FSectionsByName;
    std::vector<std::int32_t> FNextSameName;
    std::unordered_map<std::string, std::int32_t, TNameHash, std::equal_to<>> FGroupsByName;
    // (group index, section index) pairs already listed.
    std::unordered_set<std::uint64_t> FGroupMembers;

    template <typename TVisit>
    void ForEachSectionNamed(std::string_view AName, TVisit&& AVisit) const;
    std::int32_t AppendSection(std::string_view AName);
    const TDocINIItem* FindItem(const TDocINISection& ASection, std::string_view AKey) const;
    // The stored value from the first section of that name holding the key.
    const std::string* FirstStoredValue(std::string_view ASection, std::string_view AKey) const;
    void StoreComment(std::int32_t ARow, std::int32_t AColumn, std::string_view ALine);
};
