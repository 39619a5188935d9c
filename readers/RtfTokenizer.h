// RTF's tokens, by the format's own rules: braces, control words (a
// backslash, letters, an optional signed number, one blank eaten), control
// symbols (a backslash and one other character), \'hh (one byte by two
// hexadecimal digits), \binN (N bytes of binary data passed over) and raw
// bytes; raw line ends are no text and make no token. In a double-byte
// code page (932, 936, 949, 950) a raw lead byte and the byte after it,
// whatever it is (a backslash or a brace too), are one character.
//
// A tokenizer is made for one read over text it does not own, on the
// reading thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class TRtfTokenKind { End, Open, Close, Word, Symbol, Hex, Byte, DoubleByte };

struct TRtfToken {
    TRtfTokenKind Kind = TRtfTokenKind::End;
    std::string_view Name;     // Word: its letters
    std::string_view Spelling; // Word: letters and number as written
    bool HasParam = false;     // Word: a number that fits 32 bits
    std::int32_t Param = 0;
    // Symbol: the character after the backslash; Hex, Byte: the byte;
    // DoubleByte: its lead byte.
    char Char = 0;
    char Trail = 0;       // DoubleByte: the byte after the lead byte
    std::size_t End = 0;  // past the token in the text
};

class TRtfTokenizer {
public:
    // AStop, when set, ends a long read with EReadCanceled.
    TRtfTokenizer(std::string_view AText, const std::atomic<bool>* AStop) : FText(AText), FStop(AStop) {}

    // The code page of raw bytes from here on: in a double-byte one a lead
    // byte takes the byte after it.
    void SetCodePage(std::int32_t ACodePage);

    TRtfToken Next();

    // Passes over raw bytes and line ends up to the next backslash or brace,
    // for a reader that has no use for the text there. True when it passed
    // a byte that is text (not a line end).
    bool SkipText()
    {
        // Most tokens follow one another without text between them.
        if (FPos < FText.size() && (FText[FPos] == '\\' || FText[FPos] == '{' || FText[FPos] == '}'))
            return false;
        return SkipRun();
    }

private:
    bool SkipRun();
    TRtfToken ReadToken();
    void ReadWord(TRtfToken& AToken);
    void ReadHexEscape(TRtfToken& AToken);
    void CheckStop();

    std::string_view FText;
    const std::atomic<bool>* FStop;
    std::uint64_t FRead = 0;
    std::size_t FPos = 0;
    // The lead bytes of the code page, none outside a double-byte one.
    bool (*FIsLead)(char) = nullptr;
};
