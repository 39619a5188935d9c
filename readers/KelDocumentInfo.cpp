#include "readers/KelDocumentInfo.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelTextFiles.h"
#include "foundation/KelUnicode.h"
#include "output/KelZIPObjects.h"
#include "platform/PlatformIconv.h"
#include "platform/PlatformPathAt.h"
#include "readers/KelByteArrays.h"
#include "readers/KelByteReader.h"
#include "readers/KelDocDOM.h"
#include "readers/KelDocumentInfoPDF.h"
#include "readers/KelReaderNumbers.h"
#include "readers/RtfProperties.h"

#include <span>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The namespaces of the document properties, as the formats define them.
constexpr std::string_view kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kDublinCoreTermsNamespace = "http://purl.org/dc/terms/";
constexpr std::string_view kOOXMLCoreNamespace =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr std::string_view kOOXMLAppNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr std::string_view kODFMetaNamespace = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";

bool FileExists(const std::string& AFileName)
{
    struct stat st {};
    return PlatformStatAt(AT_FDCWD, AFileName, st, true) && !S_ISDIR(st.st_mode);
}

// The first bytes of a file, up to the text limit; ACut tells that the
// file goes on.
std::string ReadHead(const std::string& AFileName, bool& ACut, const std::atomic<bool>* AStop)
{
    ACut = false;
    TByteReader reader;
    if (!reader.OpenFile(AFileName, AStop))
        return {};
    const std::uint64_t size = std::min<std::uint64_t>(reader.Size(), TDocumentInfo::kTextReadLimit);
    ACut = size < reader.Size();
    return reader.ReadBytes(size);
}

// The code page of a byte-order mark at the start; 0 without one.
std::int32_t MarkCodePage(std::string_view ABytes)
{
    const auto b = [ABytes](std::size_t k) { return static_cast<unsigned char>(ABytes[k]); };
    if (ABytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        return 65001;
    if (ABytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE)
        return 1200;
    if (ABytes.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF)
        return 1201;
    return 0;
}

// The bytes as text as the whole-file detection decides: by the mark, else
// UTF-8 when well-formed (a sequence cut by the limit aside), else the ANSI
// code page.
std::string DecodeDetected(const std::string& ABytes, bool ACut)
{
    if (const std::int32_t codePage = MarkCodePage(ABytes); codePage != 0)
        return DecodeTextInCodePage(ABytes, codePage);
    std::string_view body = ABytes;
    if (ACut)
        for (int k = 0; k < 3 && !body.empty() && (static_cast<unsigned char>(body.back()) & 0x80) != 0; ++k)
            body.remove_suffix(1);
    if (IsValidUtf8(body))
        return ABytes;
    return DecodeTextInCodePage(ABytes, 1);
}

bool IsAsciiLetter(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// --- HTML character set ------------------------------------------------------------
// Found as browsers find it before they parse: the first <meta charset=...>
// or <meta http-equiv="Content-Type" content="...; charset=..."> outside
// comments whose label names an encoding.

bool IsHtmlSpace(char C)
{
    return C == '\t' || C == '\n' || C == '\f' || C == '\r' || C == ' ';
}

char AsciiLower(char C)
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// The next attribute of a tag from APos on, name and value in lower case;
// false at the tag's end or the text's. APos ends after the attribute.
bool NextHtmlAttribute(std::string_view AText, std::size_t& APos, std::string& AName, std::string& AValue)
{
    const std::size_t n = AText.size();
    AName.clear();
    AValue.clear();
    while (APos < n && (IsHtmlSpace(AText[APos]) || AText[APos] == '/'))
        ++APos;
    if (APos >= n || AText[APos] == '>')
        return false;
    // The name; a leading "=" belongs to it.
    bool equals = false;
    for (; APos < n; ++APos) {
        const char c = AText[APos];
        if (c == '=' && !AName.empty()) {
            equals = true;
            ++APos;
            break;
        }
        if (IsHtmlSpace(c))
            break;
        if (c == '/' || c == '>')
            return true;
        AName += AsciiLower(c);
    }
    if (!equals) {
        while (APos < n && IsHtmlSpace(AText[APos]))
            ++APos;
        if (APos >= n || AText[APos] != '=')
            return APos < n;
        ++APos;
    }
    while (APos < n && IsHtmlSpace(AText[APos]))
        ++APos;
    if (APos >= n)
        return false;
    const char quote = AText[APos];
    if (quote == '"' || quote == '\'') {
        for (++APos; APos < n; ++APos) {
            if (AText[APos] == quote) {
                ++APos;
                return true;
            }
            AValue += AsciiLower(AText[APos]);
        }
        return false;
    }
    for (; APos < n && !IsHtmlSpace(AText[APos]) && AText[APos] != '>'; ++APos)
        AValue += AsciiLower(AText[APos]);
    return APos < n;
}

// The encoding a content attribute names after "charset=" (the value in
// lower case).
const TWebEncoding* CharsetInContent(std::string_view AValue)
{
    const std::size_t n = AValue.size();
    for (std::size_t pos = 0;;) {
        const std::size_t at = AValue.find("charset", pos);
        if (at == std::string_view::npos)
            return nullptr;
        std::size_t i = at + 7;
        while (i < n && IsHtmlSpace(AValue[i]))
            ++i;
        if (i >= n || AValue[i] != '=') {
            pos = i;
            continue;
        }
        ++i;
        while (i < n && IsHtmlSpace(AValue[i]))
            ++i;
        if (i >= n)
            return nullptr;
        if (AValue[i] == '"' || AValue[i] == '\'') {
            const std::size_t close = AValue.find(AValue[i], i + 1);
            return close == std::string_view::npos ? nullptr : FindWebEncoding(AValue.substr(i + 1, close - i - 1));
        }
        std::size_t e = i;
        while (e < n && !IsHtmlSpace(AValue[e]) && AValue[e] != ';')
            ++e;
        return FindWebEncoding(AValue.substr(i, e - i));
    }
}

// The encoding of a <meta> tag whose attributes start at APos; APos ends at
// the tag's end.
const TWebEncoding* MetaEncoding(std::string_view AText, std::size_t& APos)
{
    std::string name;
    std::string value;
    // Only the first of attributes with the same name counts.
    bool seenHttpEquiv = false;
    bool seenContent = false;
    bool seenCharset = false;
    bool gotPragma = false;
    int needPragma = -1; // not yet known
    bool charsetSet = false;
    const TWebEncoding* charset = nullptr;
    while (NextHtmlAttribute(AText, APos, name, value)) {
        if (name == "http-equiv" && !seenHttpEquiv) {
            seenHttpEquiv = true;
            gotPragma = value == "content-type";
        } else if (name == "content" && !seenContent) {
            seenContent = true;
            const TWebEncoding* named = CharsetInContent(value);
            if (named != nullptr && !charsetSet) {
                charset = named;
                charsetSet = true;
                needPragma = 1;
            }
        } else if (name == "charset" && !seenCharset) {
            seenCharset = true;
            charset = FindWebEncoding(value);
            charsetSet = true;
            needPragma = 0;
        }
    }
    if (needPragma < 0 || (needPragma == 1 && !gotPragma))
        return nullptr;
    return charset;
}

const TWebEncoding* DeclaredHtmlEncoding(std::string_view AText)
{
    const std::size_t n = AText.size();
    for (std::size_t pos = AText.find('<'); pos != std::string_view::npos; pos = AText.find('<', pos)) {
        const std::string_view rest = AText.substr(pos);
        if (rest.substr(0, 4) == "<!--") {
            // The dashes of "<!--" may end it too: "<!-->".
            const std::size_t end = AText.find("-->", pos + 2);
            if (end == std::string_view::npos)
                return nullptr;
            pos = end + 3;
        } else if (rest.size() > 5 && AsciiLowerCase(rest.substr(1, 4)) == "meta" &&
                   (IsHtmlSpace(rest[5]) || rest[5] == '/')) {
            pos += 5;
            if (const TWebEncoding* encoding = MetaEncoding(AText, pos))
                return encoding;
            ++pos;
        } else if (rest.size() > 2 && (IsAsciiLetter(rest[1]) || (rest[1] == '/' && IsAsciiLetter(rest[2])))) {
            // Another tag: its attributes are passed over, so that a "<" in
            // a value starts nothing.
            while (pos < n && !IsHtmlSpace(AText[pos]) && AText[pos] != '>')
                ++pos;
            std::string name;
            std::string value;
            while (NextHtmlAttribute(AText, pos, name, value)) {
            }
            ++pos;
        } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '/' || rest[1] == '?')) {
            pos = AText.find('>', pos + 1);
            if (pos == std::string_view::npos)
                return nullptr;
            ++pos;
        } else {
            ++pos;
        }
    }
    return nullptr;
}

// A value of an XML member of a package: the text or number of the first
// element of a name, by its namespace, not by its prefix (XML libraries
// choose their own, "ns0:", a default namespace).
struct TMemberValue {
    std::string_view Name;
    std::string_view Namespace;
    std::string TDocumentInfo::*Text;
    std::int32_t TDocumentInfo::*Number;
    bool Minutes = false; // a number of minutes, kept as seconds
};

constexpr TMemberValue kDOCXCoreValues[] = {
    {"dc:title", kDublinCoreNamespace, &TDocumentInfo::MetaTitle, nullptr},
    {"dc:creator", kDublinCoreNamespace, &TDocumentInfo::MetaAuthor, nullptr},
    {"dc:subject", kDublinCoreNamespace, &TDocumentInfo::MetaSubject, nullptr},
    {"dc:description", kDublinCoreNamespace, &TDocumentInfo::MetaDescription, nullptr},
    {"dcterms:created", kDublinCoreTermsNamespace, &TDocumentInfo::MetaCreated, nullptr},
    {"dcterms:modified", kDublinCoreTermsNamespace, &TDocumentInfo::MetaModified, nullptr},
    {"cp:lastPrinted", kOOXMLCoreNamespace, &TDocumentInfo::MetaPrinted, nullptr},
    {"cp:keywords", kOOXMLCoreNamespace, &TDocumentInfo::MetaKeywords, nullptr},
    {"cp:revision", kOOXMLCoreNamespace, nullptr, &TDocumentInfo::Revision},
};

constexpr TMemberValue kDOCXAppValues[] = {
    {"Application", kOOXMLAppNamespace, &TDocumentInfo::MetaCreatedWith, nullptr},
    {"Application", kOOXMLAppNamespace, &TDocumentInfo::MetaApplication, nullptr},
    {"Pages", kOOXMLAppNamespace, nullptr, &TDocumentInfo::PageCount},
    {"Paragraphs", kOOXMLAppNamespace, nullptr, &TDocumentInfo::ParagraphCount},
    {"Words", kOOXMLAppNamespace, nullptr, &TDocumentInfo::WordCount},
    {"CharactersWithSpaces", kOOXMLAppNamespace, nullptr, &TDocumentInfo::CharCountWithSpaces},
    {"Characters", kOOXMLAppNamespace, nullptr, &TDocumentInfo::CharCountWithoutSpaces},
    {"TotalTime", kOOXMLAppNamespace, nullptr, &TDocumentInfo::EditingTime, true},
};

constexpr TMemberValue kODTMetaValues[] = {
    {"dc:title", kDublinCoreNamespace, &TDocumentInfo::MetaTitle, nullptr},
    {"meta:keyword", kODFMetaNamespace, &TDocumentInfo::MetaKeywords, nullptr},
    {"meta:creation-date", kODFMetaNamespace, &TDocumentInfo::MetaCreated, nullptr},
    {"dc:date", kDublinCoreNamespace, &TDocumentInfo::MetaModified, nullptr},
    {"meta:print-date", kODFMetaNamespace, &TDocumentInfo::MetaPrinted, nullptr},
    {"dc:subject", kDublinCoreNamespace, &TDocumentInfo::MetaSubject, nullptr},
    {"dc:description", kDublinCoreNamespace, &TDocumentInfo::MetaDescription, nullptr},
    {"dc:creator", kDublinCoreNamespace, &TDocumentInfo::MetaAuthor, nullptr},
    {"meta:generator", kODFMetaNamespace, &TDocumentInfo::MetaCreatedWith, nullptr},
    {"meta:generator", kODFMetaNamespace, &TDocumentInfo::MetaApplication, nullptr},
    {"meta:editing-cycles", kODFMetaNamespace, nullptr, &TDocumentInfo::Revision},
};

// The ODF statistics: attributes of one element.
constexpr std::string_view kODFStatistics = "meta:document-statistic";
constexpr TMemberValue kODTStatistics[] = {
    {"meta:page-count", kODFMetaNamespace, nullptr, &TDocumentInfo::PageCount},
    {"meta:paragraph-count", kODFMetaNamespace, nullptr, &TDocumentInfo::ParagraphCount},
    {"meta:word-count", kODFMetaNamespace, nullptr, &TDocumentInfo::WordCount},
    {"meta:character-count", kODFMetaNamespace, nullptr, &TDocumentInfo::CharCountWithSpaces},
    {"meta:non-whitespace-character-count", kODFMetaNamespace, nullptr, &TDocumentInfo::CharCountWithoutSpaces},
};

// Parses an XML member into ADom, which keeps the elements AValues name
// (and those its caller asked for before), and fills them in.
void ReadMemberValues(TDocDOM& ADom, const std::string& AXml, std::span<const TMemberValue> AValues,
                      TDocumentInfo& AInfo)
{
    ADom.Stop = AInfo.Stop;
    for (std::size_t k = 0; k < AValues.size(); ++k)
        if (k == 0 || AValues[k].Name != AValues[k - 1].Name)
            ADom.WantNodeNS(AValues[k].Name, AValues[k].Namespace);
    ADom.ParseXMLBytes(AXml);
    for (const TMemberValue& value : AValues) {
        if (value.Text != nullptr) {
            AInfo.*value.Text = ADom.GetNodeTextNS(value.Name, value.Namespace);
        } else {
            const std::int32_t number = ADom.GetNodeIntNS(value.Name, value.Namespace, 0);
            AInfo.*value.Number = value.Minutes ? MinutesToSeconds(number) : number;
        }
    }
}

// A member of a package, empty when it has none.
std::string ExtractMember(const std::string& AFileName, const char* AMember)
{
    std::string content;
    TZipFileExtractor(AFileName).ExtractFile(AMember, content);
    return content;
}

} // namespace

namespace {

std::string DecodeHTMLBytesAsDeclared(const std::string& ABytes, bool ACut)
{
    if (MarkCodePage(ABytes) != 0)
        return DecodeDetected(ABytes, ACut);
    if (const TWebEncoding* encoding = DeclaredHtmlEncoding(ABytes)) {
        const std::string_view name = encoding->Name;
        // A page of single bytes cannot be UTF-16, whatever it says.
        if (name == "UTF-8" || name == "UTF-16LE" || name == "UTF-16BE")
            return ABytes;
        std::string text;
        if (PlatformCodePageToUtf8(ABytes, encoding->Charset, text))
            return text;
    }
    return DecodeDetected(ABytes, ACut);
}

} // namespace

std::string DecodeHTMLBytes(const std::string& ABytes, bool ACut)
{
    // Bytes that are no UTF-8 become U+FFFD, as a browser shows them: past
    // a mark, in a page that says UTF-8, and a sequence the limit cut.
    std::string text = DecodeHTMLBytesAsDeclared(ABytes, ACut);
    if (IsValidUtf8(text))
        return text;
    return Utf8WithReplacements(text);
}

TDocumentInfo::TDocumentInfo(const std::string& AFileName)
{
    Clear();
    if (!AFileName.empty())
        Read(AFileName);
}

void TDocumentInfo::Clear()
{
    FileName.clear();
    for (std::string* text : {&MetaTitle, &MetaAuthor, &MetaSubject, &MetaDescription, &MetaKeywords, &MetaCreated,
                              &MetaModified, &MetaPrinted, &MetaApplication, &MetaCreatedWith, &PDFVersion})
        text->clear();
    for (std::int32_t* number : {&PageCount, &ParagraphCount, &WordCount, &CharCountWithSpaces,
                                 &CharCountWithoutSpaces, &EditingTime, &Revision})
        *number = 0;
    Format = TDocumentInfoFormat::difUnknow;
}

bool TDocumentInfo::Read(const std::string& AFileName)
{
    Clear();
    const std::string ext = AsciiUpperCase(ExtractFileExtNoDot(AFileName));
    if (!FileExists(AFileName))
        return false;
    FileName = AFileName;
    bool cut = false;
    if (ext == "RTF") {
        ReadRTFText(ReadHead(AFileName, cut, Stop));
        return true;
    }
    if (ext == "PDF")
        return ReadPDF(AFileName);
    if (ext == "ODT")
        return ReadODT(AFileName);
    if (ext == "HTML" || ext == "HTM") {
        ReadHTMLText(DecodeHTMLBytes(ReadHead(AFileName, cut, Stop), cut));
        return true;
    }
    if (ext == "DOCX")
        return ReadDOCX(AFileName);
    if (ext == "DOC")
        return true;
    return false;
}

bool TDocumentInfo::ReadPDF(const std::string& AFileName)
{
    TDocumentInfoPDF pdf(std::string(), true);
    pdf.Stop = Stop;
    if (!pdf.Read(AFileName))
        return false;
    PageCount = pdf.PageCount;
    MetaApplication = pdf.MetaApplication;
    MetaAuthor = pdf.MetaAuthor;
    MetaCreated = pdf.MetaCreated;
    MetaKeywords = pdf.MetaKeywords;
    MetaModified = pdf.MetaModified;
    MetaTitle = pdf.MetaTitle;
    MetaSubject = pdf.MetaSubject;
    MetaCreatedWith = pdf.MetaCreatedWith;
    PDFVersion = pdf.PDFVersion;
    return true;
}

void TDocumentInfo::ReadRTFText(const std::string& ABytes)
{
    // RTF is bytes in the document's code page. A file with a byte-order
    // mark was written as text of that encoding instead: its characters
    // are taken as they are, its escapes still in the code page.
    if (const std::int32_t mark = MarkCodePage(ABytes); mark != 0)
        ReadRtfProperties(DecodeTextInCodePage(ABytes, mark), 65001, *this);
    else
        ReadRtfProperties(ABytes, 0, *this);
}

void TDocumentInfo::ReadHTMLText(const std::string& AText)
{
    TDocDOM dom;
    // HTML names, of tags and of meta entries alike, ignore letter case.
    dom.IgnoreTagCase = true;
    dom.HTMLSyntax = true;
    dom.Stop = Stop;
    // The first title is kept; every meta element, nested ones included, is
    // read as the parse meets it, in document order, and not kept.
    dom.WantNode("title");
    dom.VisitNodes("meta", [this](const TDOMNode& AMeta) {
        const std::string name = AsciiLowerCase(AMeta.GetAttribute("name"));
        const std::string content = AMeta.GetAttribute("content");
        if (name.empty() || content.empty())
            return;
        if (name == "last-modified")
            MetaModified = content;
        else if (name == "keywords")
            MetaKeywords = content;
        else if (name == "description")
            MetaDescription = content;
        else if (name == "author")
            MetaAuthor = content;
        else if (name == "dc.creator" && MetaAuthor.empty())
            MetaAuthor = content;
        else if (name == "application-name")
            MetaApplication = content;
    });
    dom.Parse(AText);
    PageCount = 1;
    MetaTitle = dom.GetNodeText("title", true, "");
}

bool TDocumentInfo::ReadDOCXMembers(const std::string& ACore, const std::string& AApp)
{
    bool result = false;
    if (!ACore.empty()) {
        TDocDOM dom;
        ReadMemberValues(dom, ACore, kDOCXCoreValues, *this);
        result = true;
    }
    if (!AApp.empty()) {
        TDocDOM dom;
        ReadMemberValues(dom, AApp, kDOCXAppValues, *this);
        result = true;
    }
    return result;
}

bool TDocumentInfo::ReadODTMeta(const std::string& AMeta)
{
    if (AMeta.empty())
        return false;
    TDocDOM dom;
    dom.WantNodeNS(kODFStatistics, kODFMetaNamespace);
    ReadMemberValues(dom, AMeta, kODTMetaValues, *this);
    if (const TDOMNode* statistics = dom.FindNodeNS(kODFStatistics, kODFMetaNamespace))
        for (const TMemberValue& value : kODTStatistics)
            this->*value.Number = statistics->GetAttributeIntNS(value.Name, value.Namespace, 0);
    return true;
}

bool TDocumentInfo::ReadDOCX(const std::string& AFileName)
{
    const std::string core = ExtractMember(AFileName, "docProps/core.xml");
    const std::string app = ExtractMember(AFileName, "docProps/app.xml");
    return ReadDOCXMembers(core, app);
}

bool TDocumentInfo::ReadODT(const std::string& AFileName)
{
    return ReadODTMeta(ExtractMember(AFileName, "meta.xml"));
}
