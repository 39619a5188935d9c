/*
 * Lookup tables map the program's integer IDs for code pages and line breaks to their display
 * names, settings names and list labels, and map typed or stored names back to IDs. Each Find
 * helper walks its table front to back and returns a pointer into static storage, or nullptr; the
 * public getters turn nullptr into "Unknown", "UNKNOWN" or CR LF. Both parsers normalise the text,
 * compare it for equality with a key table and return 65001 when no key matches. FindWebEncoding
 * works on a separate table of browser label lists that has nothing to do with the integer IDs.
 */
#include "foundation/KelCodePages.h"

#include "foundation/KelUnicode.h"

namespace {

// One row per code-page ID. Long is the display name, Short the name the settings store writes and
// Label the list-cell text. Every Long and Short name normalises to a key in kCodePageKeys that
// leads back to its own ID.
struct TCodePageNames {
    std::int32_t ID;
    const char* Long;
    const char* Short;
    const char* Label;
};

// Searched linearly by FindCodePage, so the rows need no order; each ID appears once. The Label of
// 64999 equals that of 65000, and the Label of 65002 equals that of 65001, so parsing those two
// labels gives 65000 and 65001.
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

// The pointer refers to the namespace-scope constexpr table, so it stays valid for the whole run;
// nullptr means the ID has no row.
const TCodePageNames* FindCodePage(std::int32_t AID)
{
    for (const auto& cp : kCodePages)
        if (cp.ID == AID)
            return &cp;
    return nullptr;
}

// Shared by both parsers: one exact normalised spelling and the ID it names. Only equality is
// tested, so the order of the keys has no effect.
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

// Chars is what LineBreakIDToStr returns. A null Short makes GetLineBreakName give the long name
// even when the short form is asked for.
struct TLineBreakNames {
    std::int32_t ID;
    const char* Chars;
    const char* Long;
    const char* Short;
    const char* Label;
};

// IDs 2 to 5 are choices rather than breaks and carry CR LF as their characters. The other rows
// hold the break's own bytes; NEL, LS and PS are written in UTF-8.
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

// Same lookup as FindCodePage: a pointer into the static table, or nullptr for an ID without a
// row.
const TLineBreakNames* FindLineBreak(std::int32_t AID)
{
    for (const auto& lb : kLineBreaks)
        if (lb.ID == AID)
            return &lb;
    return nullptr;
}

// Compared with text that is upper-cased but keeps its blanks. The long names of IDs 10 to 12029
// need no keys, because ParseLineBreakName first cuts them at " - " down to their label.
constexpr TParseKey kLineBreakKeys[] = {
    {"VT", 11}, {"SYSTEM", 4}, {"PS", 12029}, {"NL", 21}, {"NEL", 10085}, {"LS", 12028},
    {"LF", 10}, {"KEEP", 3}, {"FF", 10000}, {"CRLF", 1310}, {"CR", 13}, {"BINARY", 5},
    // "AUTO DETECT" is how the long name of 2 reads once upper-cased.
    {"AUTODETECT", 2}, {"AUTO DETECT", 2}, {"AUTO", 2},
};

// UTF-8's code-page ID, returned by both parsers on a miss. No line-break row has this ID, so
// GetLineBreakName(65001, …) gives "Unknown".
constexpr std::int32_t kParseFallback = 65001;

// The labels of every encoding, separated by blanks, as browsers list them.
struct TWebEncodingLabels {
    // Name is the browser's spelling and Charset the iconv name. FindWebEncoding returns the
    // address of this member, which lives in static storage.
    TWebEncoding Encoding;
    const char* Labels;
};

// The labels are lower case and separated by single blanks, which FindWebEncoding's whole-word
// test relies on after it lower-cases its input. The first entry whose list holds the label wins.
constexpr TWebEncodingLabels kWebEncodings[] = {
    {{"UTF-8", "UTF-8"}, "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
    {{"IBM866", "IBM866"}, "866 cp866 csibm866 ibm866"},
    {{"ISO-8859-2", "ISO-8859-2"},
     "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    {{"ISO-8859-3", "ISO-8859-3"},
     "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    {{"ISO-8859-4", "ISO-8859-4"},
     "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    {{"ISO-8859-5", "ISO-8859-5"},
     "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988"},
    {{"ISO-8859-6", "ISO-8859-6"},
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e iso-8859-6-i "
     "iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
    {{"ISO-8859-7", "ISO-8859-7"},
     "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 iso_8859-7 "
     "iso_8859-7:1987 sun_eu_greek"},
    {{"ISO-8859-8", "ISO-8859-8"},
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 iso_8859-8 "
     "iso_8859-8:1988 visual"},
    {{"ISO-8859-8-I", "ISO-8859-8"}, "csiso88598i iso-8859-8-i logical"},
    {{"ISO-8859-10", "ISO-8859-10"}, "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    {{"ISO-8859-13", "ISO-8859-13"}, "iso-8859-13 iso8859-13 iso885913"},
    {{"ISO-8859-14", "ISO-8859-14"}, "iso-8859-14 iso8859-14 iso885914"},
    {{"ISO-8859-15", "ISO-8859-15"}, "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
    {{"ISO-8859-16", "ISO-8859-16"}, "iso-8859-16"},
    {{"KOI8-R", "KOI8-R"}, "cskoi8r koi koi8 koi8-r koi8_r"},
    {{"KOI8-U", "KOI8-U"}, "koi8-ru koi8-u"},
    {{"macintosh", "MACINTOSH"}, "csmacintosh mac macintosh x-mac-roman"},
    {{"windows-874", "CP874"}, "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
    {{"windows-1250", "CP1250"}, "cp1250 windows-1250 x-cp1250"},
    {{"windows-1251", "CP1251"}, "cp1251 windows-1251 x-cp1251"},
    // Browsers read Latin-1 and ASCII pages as Windows-1252.
    {{"windows-1252", "CP1252"},
     "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1 "
     "iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
    {{"windows-1253", "CP1253"}, "cp1253 windows-1253 x-cp1253"},
    {{"windows-1254", "CP1254"},
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 latin5 "
     "windows-1254 x-cp1254"},
    {{"windows-1255", "CP1255"}, "cp1255 windows-1255 x-cp1255"},
    {{"windows-1256", "CP1256"}, "cp1256 windows-1256 x-cp1256"},
    {{"windows-1257", "CP1257"}, "cp1257 windows-1257 x-cp1257"},
    {{"windows-1258", "CP1258"}, "cp1258 windows-1258 x-cp1258"},
    {{"x-mac-cyrillic", "MAC-CYRILLIC"}, "x-mac-cyrillic x-mac-ukrainian"},
    // GBK pages are decoded as GB18030, its superset, as browsers do.
    {{"GBK", "GB18030"}, "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
    {{"gb18030", "GB18030"}, "gb18030"},
    {{"Big5", "BIG5-HKSCS"}, "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {{"EUC-JP", "EUC-JP"}, "cseucpkdfmtjapanese euc-jp x-euc-jp"},
    {{"ISO-2022-JP", "ISO-2022-JP"}, "csiso2022jp iso-2022-jp"},
    // Shift_JIS as browsers know it holds Microsoft's extensions and keeps
    // 0x5C a backslash.
    {{"Shift_JIS", "CP932"}, "csshiftjis ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
    {{"EUC-KR", "CP949"},
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 windows-949"},
    {{"UTF-16BE", "UTF-16BE"}, "unicodefffe utf-16be"},
    {{"UTF-16LE", "UTF-16LE"}, "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
};

} // namespace

std::string GetCodePageName(std::int32_t AID, bool ALong)
{
    // An ID without a row still gets a name, written in the case style of the form that was asked
    // for.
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
    // For example, 65001 with a BOM gives "UTF-8 BOM", the same text as the short name of ID
    // 65002.
    std::string label = GetCodePageLabel(AID);
    if (AHasBOM)
        label += " BOM";
    return label;
}

// Example: "Windows-1250 (Central European)" becomes "WINDOWS1250CENTRALEUROPEAN" and then 1250.
// "utf_8 bom" becomes "UTF8BOM" and then 65002.
std::int32_t ParseCodePageName(std::string_view AText)
{
    std::string key;
    for (char c : Trim(AText)) {
        if (c == ' ' || c == '-' || c == '_' || c == '(' || c == ')')
            continue;
        // Only ASCII letters are raised. Any other byte is kept as it is, so text holding
        // non-ASCII characters never equals a key and falls back to 65001.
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
    // IDs 2, 3, 5, 100 to 103 and 54936 have names but are left out, so they are never offered for
    // writing.
    return {0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000, 12001, 64999, 65002};
}

std::string CodePageCharset(std::int32_t ACodePage)
{
    // The named cases are checked first: 88591 and 88592 lie above 65535 and would otherwise give
    // "", and 1 would otherwise give "CP1".
    switch (ACodePage) {
    case 1:
        return "CP1252";
    case 88591:
        return "ISO-8859-1";
    case 88592:
        return "ISO-8859-2";
    case 10000:
        return "MACINTOSH";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    // Any other number from 1 to 65535 becomes "CP" followed by the number: 932 gives "CP932" and
    // 1200 gives "CP1200". Zero, negative numbers and numbers above 65535 give "".
    if (ACodePage <= 0 || ACodePage > 65535)
        return {};
    return "CP" + std::to_string(ACodePage);
}

const TWebEncoding* FindWebEncoding(std::string_view ALabel)
{
    // Only leading and trailing white space of these five kinds is trimmed.
    const auto space = [](char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\f' || C == '\r'; };
    while (!ALabel.empty() && space(ALabel.front()))
        ALabel.remove_prefix(1);
    while (!ALabel.empty() && space(ALabel.back()))
        ALabel.remove_suffix(1);
    // A blank still inside the text means two words, which no single label can equal. An empty
    // label matches nothing.
    if (ALabel.empty() || ALabel.find(' ') != std::string_view::npos)
        return nullptr;
    const std::string label = AsciiLowerCase(ALabel);
    for (const auto& e : kWebEncodings) {
        const std::string_view labels = e.Labels;
        // Every occurrence of the label is tried in turn, because a match may sit inside a longer
        // label. Example: "8859-2" is first found inside "iso-8859-2", where a '-' comes before
        // it, so the search goes on and finds no whole label.
        for (std::size_t at = labels.find(label); at != std::string_view::npos; at = labels.find(label, at + 1)) {
            const std::size_t end = at + label.size();
            // A hit counts only when it starts the list or follows a blank, and ends the list or
            // is followed by a blank.
            if ((at == 0 || labels[at - 1] == ' ') && (end == labels.size() || labels[end] == ' '))
                return &e.Encoding;
        }
    }
    return nullptr;
}

std::string LineBreakIDToStr(std::int32_t AID)
{
    if (const auto* lb = FindLineBreak(AID))
        return lb->Chars;
    // An ID without a row gets CR LF, the same characters the choices 2 to 5 carry.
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
    // Upper-cased through the UTF-8 routine, so keys compare in upper case while blanks stay;
    // "Auto Detect" becomes "AUTO DETECT".
    std::string text = Utf8UpperCase(Trim(AText));
    // Only the text before the first " - " is kept, trimmed again. A label written without the
    // blanks, such as "LF-x", is not cut.
    if (const auto dash = text.find(" - "); dash != std::string::npos)
        text = Trim(std::string_view(text).substr(0, dash));
    for (const auto& k : kLineBreakKeys)
        if (text == k.Key)
            return k.ID;
    return kParseFallback;
}

TIntArray GetLineBreakIDList(bool AExtended)
{
    // CRLF, LF and CR come first in both lists, so the short list is the start of the extended
    // one.
    if (AExtended)
        return {1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11};
    return {1310, 10, 13};
}
