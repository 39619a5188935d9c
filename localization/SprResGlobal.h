// SprResGlobal: the UI text table. Every caption and message of the program is
// read from SprTable by its numeric text ID, in the current language.
//
// GUI thread only: the language switch writes the table and every reader sits
// on the GUI thread, so there is no lock. Background threads never touch it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// IDs 0 to 769 are general texts; the program's own start here. Routines that
// take a program text as a relative number add this base.
constexpr std::int32_t ProgTextBase = 770;
constexpr std::int32_t GeneralTextCount = 770;
constexpr std::int32_t ProgTextCount = 181;

// One entry of a language's text table: the ID and the text it writes there.
struct TSprText {
    std::int32_t ID;
    std::string_view Text;
};

// A language's table lists exactly the IDs it writes, in writing order; when an
// ID appears twice the later text stands. The texts are static data.
using TSprTextTable = std::span<const TSprText>;

class TSprTable {
public:
    // The text of AID. An ID outside the table (-1, the callers' "no text"
    // mark, or any ID before the first switch) reads as the empty string
    // rather than crashing the window that asked.
    const std::string& operator[](std::int32_t AID) const;

    std::int32_t Count() const { return static_cast<std::int32_t>(FTexts.size()); }
    bool IsEmpty() const { return FTexts.empty(); }

    // Writers, for the language switch and its hook only. SetLength keeps the
    // texts below the new length; SetText throws EUsageError outside the table.
    void SetLength(std::int32_t ACount);
    void SetText(std::int32_t AID, std::string_view AText);
    // Releases every text; the table reads as empty again.
    void Clear();

private:
    std::vector<std::string> FTexts;
};

extern TSprTable SprTable;
