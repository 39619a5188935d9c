// TTextInfo: the text statistics of one file (code page and byte-order mark,
// line-break kind, lines, characters, words), or "binary" for a file holding
// control characters.
//
// Plain object, no state outside itself: the text reader thread of the file
// list creates one per file on its own thread.
#pragma once

#include "foundation/KelErrors.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class TTextInfo {
public:
    explicit TTextInfo(std::string_view AFileName = {});

    // Every result back to its empty value; Tag is kept.
    void Clear();
    // True when the file was read as text. A missing path or a folder (or
    // anything but a regular file) gives false and leaves the results alone.
    // A file that exists but cannot be opened or read raises EFileOpenError
    // or EFileReadError; so does one that ends before the size it had when
    // opened, or whose size or modification time changed while it was read.
    // The file is read and decoded in chunks of 1 MiB whatever its code page,
    // up to its first binary character.
    bool Read(std::string_view AFileName);
    // The same, tested before every chunk against AStop (set from another
    // thread): raises EReadCanceled soon after it is set, the results
    // then being incomplete.
    bool Read(std::string_view AFileName, const std::atomic<bool>& AStop);

    std::uint32_t Encoding() const { return FEncoding; }
    std::uint32_t LineBreak() const { return FLineBreak; }
    std::int32_t Lines() const { return FLines; }
    std::int32_t Chars() const { return FChars; }
    std::int32_t Words() const { return FWords; }
    bool BOM() const { return FBOM; }

    std::int32_t Tag = 0;

private:
    std::uint32_t FEncoding = 0;
    std::uint32_t FLineBreak = 0;
    std::int32_t FLines = 0;
    std::int32_t FChars = 0;
    std::int32_t FWords = 0;
    bool FBOM = false;
};
