// Conversions between UTF-8 and the single-byte code pages through glibc's
// iconv. Every call (and every decoder object) opens its own conversion
// descriptor: thread-safe.
#pragma once

#include <string>
#include <string_view>

// PlatformCodePageToUtf8 for bytes handed in pieces: one conversion state
// for the whole text, and a sequence that a piece ends in the middle of waits
// for the next piece, so the joined results equal the conversion of the
// joined bytes. One thread.
class TPlatformCodePageDecoder {
public:
    explicit TPlatformCodePageDecoder(const char* ACharset);
    ~TPlatformCodePageDecoder();
    TPlatformCodePageDecoder(const TPlatformCodePageDecoder&) = delete;
    TPlatformCodePageDecoder& operator=(const TPlatformCodePageDecoder&) = delete;
    // False when iconv does not know the charset; nothing is converted then.
    bool Valid() const;
    // Appends the UTF-8 of ABytes to AResult.
    void Decode(std::string_view ABytes, std::string& AResult);
    // After the last piece: an unfinished sequence becomes U+FFFD.
    void Finish(std::string& AResult);

private:
    void ConvertPiece(std::string_view ABytes, bool ALast, std::string& AResult);
    void* FHandle;
    std::string FCarry;
};

// ACharset is an iconv name ("CP1252", "ISO-8859-2"). Bytes the code page
// does not define become U+FFFD. False (and an empty result) when iconv does
// not know the charset.
bool PlatformCodePageToUtf8(std::string_view ABytes, const char* ACharset, std::string& AResult);

// Characters the code page cannot hold and bytes that are not UTF-8 are left
// out, as `iconv -c` does. False when iconv does not know the charset.
bool PlatformUtf8ToCodePage(std::string_view AText, const char* ACharset, std::string& AResult);
