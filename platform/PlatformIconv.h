// Conversions between UTF-8 and the single-byte code pages through glibc's
// iconv. Every call opens its own conversion descriptor: thread-safe.
#pragma once

#include <string>
#include <string_view>

// ACharset is an iconv name ("CP1252", "ISO-8859-2"). Bytes the code page
// does not define become U+FFFD. False (and an empty result) when iconv does
// not know the charset.
bool PlatformCodePageToUtf8(std::string_view ABytes, const char* ACharset, std::string& AResult);

// Characters the code page cannot hold and bytes that are not UTF-8 are left
// out, as `iconv -c` does. False when iconv does not know the charset.
bool PlatformUtf8ToCodePage(std::string_view AText, const char* ACharset, std::string& AResult);
