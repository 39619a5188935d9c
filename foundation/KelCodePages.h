// Code-page and line-break identifiers: the integers that name a text encoding
// or a line break everywhere in the program, with their display names, the
// short names stored in settings files and the labels shown in list cells.
// Pure functions without state; safe in any thread.
//
// An unknown ID is named "Unknown" and "UNKNOWN". Parsing reads a stored
// "UNKNOWN", and the "UNKOWN" earlier versions wrote, as any other text that
// names nothing: the fallback 65001.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/KelBasic.h"

// --- Code pages ----------------------------------------------------------
// Long (display) name with ALong, else the short name the settings store writes.
std::string GetCodePageName(std::int32_t AID, bool ALong);
std::string GetCodePageLabel(std::int32_t AID);
// The label, followed by " BOM" when the file has a byte-order mark.
std::string GetCodePageLabelBOM(std::int32_t AID, bool AHasBOM);
// Any written form of a name or label (case, blanks, "-", "_", "(" and ")"
// ignored); 65001 (UTF-8) for a text that names no code page.
std::int32_t ParseCodePageName(std::string_view AText);
// The code pages offered for writing, in the order the program lists them.
TIntArray GetCodePageIDList();

// --- iconv charsets ------------------------------------------------------
// The iconv charset of a code page: Windows' numbers below 65536 (10000 Mac
// Roman, 65001 UTF-8, any other "CP" and the number: "CP1252", "CP932") and
// the program's own IDs 1 (ANSI, that is Windows-1252), 88591 and 88592
// (ISO-8859-1 and -2); empty for any other number. iconv may know no charset
// of that name.
std::string CodePageCharset(std::int32_t ACodePage);

// --- Character sets of web pages -----------------------------------------
// An encoding as browsers name it ("windows-1251", "Shift_JIS") and the
// iconv charset that decodes it as they do.
struct TWebEncoding {
    const char* Name;
    const char* Charset;
};
// The encoding a page's charset label names, by the labels browsers accept
// (ASCII letter case and surrounding white space ignored: " Latin1" is
// windows-1252, "sjis" Shift_JIS); nullptr for a label they do not know.
// Labels of encodings browsers refuse to decode (ISO-2022-KR, HZ ...) and
// x-user-defined are unknown here.
const TWebEncoding* FindWebEncoding(std::string_view ALabel);

// --- Line breaks ---------------------------------------------------------
// The characters written for a line-break ID; CR LF for the choices (2 to 5)
// and for every ID without characters of its own.
std::string LineBreakIDToStr(std::int32_t AID);
std::string GetLineBreakName(std::int32_t AID, bool ALong);
std::string GetLineBreakLabel(std::int32_t AID);
// A name, label or long name ("LF - Unix ..." parses by its leading label);
// 65001 for any other text, which is no line-break ID.
std::int32_t ParseLineBreakName(std::string_view AText);
// CRLF, LF, CR; with AExtended also NL, FF, NEL, LS, PS, VT.
TIntArray GetLineBreakIDList(bool AExtended);
