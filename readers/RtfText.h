// The text of an RTF property as it is read: bytes in the document's code
// page through iconv (double-byte characters whole), \uN as UTF-16 with
// surrogate pairs joined and the \ucN characters that stand in for it
// passed over, the control words and symbols that stand for a character.
//
// Objects are made for one read, on the reading thread.
#pragma once

#include "readers/RtfTokenizer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TPlatformCodePageDecoder;

// The code-page decoders of one read, each made when its code page is
// first met: a property's bytes are decoded as they come, without setting
// up iconv anew for every piece.
class TRtfDecoders {
public:
    TRtfDecoders();
    ~TRtfDecoders();
    TRtfDecoders(const TRtfDecoders&) = delete;
    TRtfDecoders& operator=(const TRtfDecoders&) = delete;

    // Bytes in a Windows code page (10000: Mac Roman, 65001: UTF-8, whose
    // invalid bytes become U+FFFD), appended as UTF-8; a code page iconv
    // does not know is read as Windows-1252.
    void Append(std::string_view ABytes, std::int32_t ACodePage, std::string& AText);

private:
    TPlatformCodePageDecoder& For(std::int32_t ACodePage);

    std::vector<std::pair<std::int32_t, std::unique_ptr<TPlatformCodePageDecoder>>> FDecoders;
};

// The character a control word stands for (\tab, the quotes, the bullet,
// the dashes); 0 for none.
char32_t RtfWordChar(std::string_view AName);
// The character a control symbol stands for (\\, \{, \}, \~, \-, \_); 0
// for none.
char32_t RtfSymbolChar(char ASymbol);

// The text of one property as it is built: bytes wait for the characters
// after them (a double-byte code page needs both halves), \uN follows
// UTF-16 (surrogate pairs joined), and blanks written as they are, at
// either end, are no part of it.
class TRtfTextValue {
public:
    explicit TRtfTextValue(TRtfDecoders& ADecoders) : FDecoders(&ADecoders) {}

    // A byte written as it is.
    void Raw(char AByte, std::int32_t ACodePage);
    // A byte of \'hh (or one written as it is, not a blank).
    void Byte(char AByte, std::int32_t ACodePage);
    // A double-byte character written as it is: a second byte that no
    // character of the code page has gives U+FFFD for both.
    void DoubleByte(char ALead, char ATrail, std::int32_t ACodePage);
    void Char(char32_t AChar);
    // \uN: negative N is N + 65536. A control character gives nothing, but
    // for a line break.
    void Unicode(std::int32_t AParam);
    std::string Finish();

private:
    void FlushBytes();
    void FlushSurrogate();
    void Flush();

    TRtfDecoders* FDecoders;
    std::string FText;
    std::string FBytes;
    std::int32_t FBytesCodePage = 0;
    char32_t FHighSurrogate = 0;
    std::size_t FKeepEnd = 0;
};

// The characters that stand for a \uN where it cannot be shown: as many as
// \uc says, each a byte, an escape or a control word; a brace ends them. In
// a file written as UTF-8 a raw character is one however many bytes it
// takes; a Shift-JIS character counts its two bytes.
class TRtfFallback {
public:
    void Start(std::int32_t ACount) { FLeft = ACount; }
    bool Active() const { return FLeft > 0 || FContinuation; }
    // True when AToken is one of those characters, which is then passed over.
    bool Takes(const TRtfToken& AToken, bool AUtf8);

private:
    std::int32_t FLeft = 0;
    bool FContinuation = false;
};
