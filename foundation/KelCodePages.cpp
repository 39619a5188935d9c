#include "foundation/KelCodePages.h"

#include "foundation/KelUnicode.h"

namespace {

struct TCodePageNames {
    std::int32_t ID;
    const char* Long;
    const char* Short;
    const char* Label;
};

constexpr TCodePageNames kCodePages[] = {
    {0, "ASCII (7 BIT)", "ASCII", "US-ASCII"},
    {1, "WINDOWS CODEPAGE (ANSI)", "WINDOWS ANSI", "WIN-ANSI"},
    {2, "Auto Detect", "AUTO", "AUTO"},
    {3, "Keep", "KEEP", "KEEP"},
    {5, "BINARY", "BINARY", "BINARY"},
    {100, "UTF-1", "UTF-1", "UTF-1"},
    {101, "SCSU", "SCSU", "SCSU"},
    {102, "BOCU-1", "BOCU-1", "BOCU-1"},
    {103, "UTF-EBCDIC", "UTF-EBCDIC", "UTF-EBCDIC"},
    {1200, "UTF-16 Little Endian", "UTF-16 LE", "UTF-16LE"},
    {1201, "UTF-16 Big Endian", "UTF-16 BE", "UTF-16BE"},
    {1250, "WINDOWS-1250 (Central European)", "WINDOWS-1250", "WIN-1250"},
    {1251, "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251", "WIN-1251"},
    {1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252", "WIN-1252"},
    {1253, "WINDOWS-1253 (Greek)", "WINDOWS-1253", "WIN-1253"},
    {12000, "UTF-32 Little Endian", "UTF-32 LE", "UTF-32LE"},
    {12001, "UTF-32 Big Endian", "UTF-32 BE", "UTF-32BE"},
    {54936, "GB-18030", "GB-18030", "GB-18030"},
    {64999, "UTF-7 ANSI", "UTF-7 ANSI", "UTF-7"},
    {65000, "UTF-7", "UTF-7", "UTF-7"},
    {65001, "UTF-8", "UTF-8", "UTF-8"},
    {65002, "UTF-8 BOM", "UTF-8 BOM", "UTF-8"},
    {88591, "LATIN-1 (ISO 8859-1)", "LATIN-1", "ISO-8859-1"},
    {88592, "LATIN-2 (ISO 8859-2)", "LATIN-2", "ISO-8859-2"},
};

const TCodePageNames* FindCodePage(std::int32_t AID)
{
    for (const auto& cp : kCodePages)
        if (cp.ID == AID)
            return &cp;
    return nullptr;
}

struct TParseKey {
    const char* Key;
    std::int32_t ID;
};

// Compared after upper-casing and removing blanks, "-", "_", "(" and ")".
constexpr TParseKey kCodePageKeys[] = {
    {"WINDOWSCODEPAGEANSI", 1}, {"WINDOWSCODEPAGE", 1}, {"WINDOWSANSI", 1},
    {"WINDOWS1253GREEK", 1253}, {"WINDOWS1253", 1253},
    {"WINDOWS1252WESTERNEUROPEAN", 1252}, {"WINDOWS1252", 1252},
    {"WINDOWS1251CYRILLIC", 1251}, {"WINDOWS1251", 1251},
    {"WINDOWS1250CENTRALEUROPEAN", 1250}, {"WINDOWS1250", 1250},
    {"WINCODEPAGEANSI", 1}, {"WINCODEPAGE", 1}, {"WINANSI", 1},
    {"WIN1253", 1253}, {"WIN1252", 1252}, {"WIN1251", 1251}, {"WIN1250", 1250},
    {"UTFEBCDIC", 103}, {"UTF8BOM", 65002}, {"UTF8", 65001}, {"UTF7ANSI", 64999}, {"UTF7", 65000},
    {"UTF32LITTLEENDIAN", 12000}, {"UTF32LE", 12000}, {"UTF32BIGENDIAN", 12001}, {"UTF32BE", 12001},
    {"UTF16LITTLEENDIAN", 1200}, {"UTF16LE", 1200}, {"UTF16BIGENDIAN", 1201}, {"UTF16BE", 1201},
    {"UTF1", 100}, {"USASCII", 0}, {"SCSU", 101},
    {"LATIN2ISO88592", 88592}, {"LATIN2", 88592}, {"LATIN1ISO88591", 88591}, {"LATIN1", 88591},
    {"KEEP", 3}, {"ISO88592", 88592}, {"ISO88591", 88591}, {"GB18030", 54936}, {"BOCU1", 102},
    {"BINARY", 5}, {"AUTODETECT", 2}, {"AUTO", 2}, {"ASCII7BIT", 0}, {"ASCII", 0},
};

struct TLineBreakNames {
    std::int32_t ID;
    const char* Chars;
    const char* Long;
    const char* Short;
    const char* Label;
};

constexpr TLineBreakNames kLineBreaks[] = {
    {2, "\r\n", "Auto Detect", "AUTO", "AUTO"},
    {3, "\r\n", "Keep", "KEEP", "KEEP"},
    {4, "\r\n", "System", "SYSTEM", "SYSTEM"},
    {5, "\r\n", "BINARY", "BINARY", "BINARY"},
    {10, "\n", "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", nullptr, "LF"},
    {11, "\v", "VT - Vertical Tab (U+000B)", nullptr, "VT"},
    {13, "\r", "CR - Classic Mac OS, Apple II, Commodore (U+000D)", nullptr, "CR"},
    {21, "\x15", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", nullptr, "NL"},
    {1310, "\r\n", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", nullptr, "CRLF"},
    {10000, "\f", "FF - Unicode Form Feed (U+000C)", nullptr, "FF"},
    {10085, "\xC2\x85", "NEL - Unicode New Line (U+0085)", nullptr, "NEL"},
    {12028, "\xE2\x80\xA8", "LS - Unicode Line Seperator (U+2028)", nullptr, "LS"},
    {12029, "\xE2\x80\xA9", "PS - Unicode Paragraph Separator (U+2029)", nullptr, "PS"},
};

const TLineBreakNames* FindLineBreak(std::int32_t AID)
{
    for (const auto& lb : kLineBreaks)
        if (lb.ID == AID)
            return &lb;
    return nullptr;
}

constexpr TParseKey kLineBreakKeys[] = {
    {"VT", 11}, {"SYSTEM", 4}, {"PS", 12029}, {"NL", 21}, {"NEL", 10085}, {"LS", 12028},
    {"LF", 10}, {"KEEP", 3}, {"FF", 10000}, {"CRLF", 1310}, {"CR", 13}, {"BINARY", 5},
    // "AUTO DETECT" is how the long name of 2 reads once upper-cased.
    {"AUTODETECT", 2}, {"AUTO DETECT", 2}, {"AUTO", 2},
};

constexpr std::int32_t kParseFallback = 65001;

} // namespace

std::string GetCodePageName(std::int32_t AID, bool ALong)
{
    if (const auto* cp = FindCodePage(AID))
        return ALong ? cp->Long : cp->Short;
    return ALong ? "Unknown" : "UNKNOWN";
}

std::string GetCodePageLabel(std::int32_t AID)
{
    if (const auto* cp = FindCodePage(AID))
        return cp->Label;
    return "UNKNOWN";
}

std::string GetCodePageLabelBOM(std::int32_t AID, bool AHasBOM)
{
    std::string label = GetCodePageLabel(AID);
    if (AHasBOM)
        label += " BOM";
    return label;
}

std::int32_t ParseCodePageName(std::string_view AText)
{
    std::string key;
    for (char c : Trim(AText)) {
        if (c == ' ' || c == '-' || c == '_' || c == '(' || c == ')')
            continue;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        key += c;
    }
    for (const auto& k : kCodePageKeys)
        if (key == k.Key)
            return k.ID;
    return kParseFallback;
}

TIntArray GetCodePageIDList()
{
    return {0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000, 12001, 64999, 65002};
}

std::string LineBreakIDToStr(std::int32_t AID)
{
    if (const auto* lb = FindLineBreak(AID))
        return lb->Chars;
    return "\r\n";
}

std::string GetLineBreakName(std::int32_t AID, bool ALong)
{
    if (const auto* lb = FindLineBreak(AID))
        return (ALong || !lb->Short) ? lb->Long : lb->Short;
    return ALong ? "Unknown" : "UNKNOWN";
}

std::string GetLineBreakLabel(std::int32_t AID)
{
    if (const auto* lb = FindLineBreak(AID))
        return lb->Label;
    return "UNKNOWN";
}

std::int32_t ParseLineBreakName(std::string_view AText)
{
    std::string text = Utf8UpperCase(Trim(AText));
    if (const auto dash = text.find(" - "); dash != std::string::npos)
        text = Trim(std::string_view(text).substr(0, dash));
    for (const auto& k : kLineBreakKeys)
        if (text == k.Key)
            return k.ID;
    return kParseFallback;
}

TIntArray GetLineBreakIDList(bool AExtended)
{
    if (AExtended)
        return {1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11};
    return {1310, 10, 13};
}
