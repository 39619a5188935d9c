#include "readers/KelDocumentInfoPDF.h"

#include "foundation/KelBasic.h"
#include "readers/KelByteReader.h"
#include "readers/KelXMP.h"
#include "readers/PdfObjectStore.h"
#include "readers/PdfSyntax.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool IsAsciiLetter(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

// The reference a dictionary gives for the key; none when its value is
// anything else.
TPdfReference ReferenceValue(std::string_view ADictionary, std::string_view AKey)
{
    TPdfReference reference;
    PdfReference(PdfDictionaryValue(ADictionary, AKey), reference);
    return reference;
}

} // namespace

std::string ConvertPDFDate(std::string_view AText)
{
    if (AText.substr(0, 2) == "D:")
        AText.remove_prefix(2);
    if (AText.size() > 14)
        AText = AText.substr(0, 14);
    return Stamp14ToText(AText);
}

TKeyValueArrayObjItems ParsePDFDictionary(std::string_view AText)
{
    TKeyValueArrayObjItems result;
    ForEachPdfEntry(AText, [&result](std::string_view AKey, std::string_view AValue) {
        if (std::optional<std::string> value = PdfStringValue(AValue))
            result.push_back({std::string(AKey), std::move(*value)});
        return true;
    });
    return result;
}

TDocumentInfoPDF::TDocumentInfoPDF(const std::string& AFileName, bool AReadOutMetaInfo)
    : ReadOutMetaInfo(AReadOutMetaInfo)
{
    Clear();
    if (!AFileName.empty())
        Read(AFileName);
}

void TDocumentInfoPDF::Clear()
{
    PageCount = 0;
    MetaTitle.clear();
    MetaAuthor.clear();
    MetaSubject.clear();
    MetaKeywords.clear();
    MetaCreated.clear();
    MetaModified.clear();
    MetaApplication.clear();
    MetaCreatedWith.clear();
    PDFVersion.clear();
    FEncrypted = false;
    FWork = 0;
}

TDateTime TDocumentInfoPDF::MetaCreatedAsDateTime() const
{
    return ISODateTimeToDateTime(MetaCreated);
}

TDateTime TDocumentInfoPDF::MetaModifiedAsDateTime() const
{
    return ISODateTimeToDateTime(MetaModified);
}

bool TDocumentInfoPDF::Read(const std::string& AFileName)
{
    TByteReader stream;
    if (!stream.OpenFile(AFileName, Stop))
        return false;
    return ReadFromStream(stream);
}

bool TDocumentInfoPDF::ReadFromStream(TByteReader& AStream)
{
    ReadPageCount(AStream);
    if (!ReadOutMetaInfo || AStream.Size() < 35)
        return true;
    ReadHeader(AStream);
    TPdfObjectStore store(AStream);
    if (store.ReadCrossReferences()) {
        FEncrypted = store.Encrypted();
        // Without decryption an encrypted file's strings are noise.
        if (!FEncrypted)
            ReadInfo(store);
        const std::string catalog = store.Resolve(store.Root()).value_or(std::string());
        if (!FEncrypted)
            ReadMetadata(store, catalog);
        // The page tree counts what a viewer shows: the raw count misses
        // pages inside object streams and counts pages an update replaced.
        const bool counted = ReadPagesCount(store, catalog);
        // Object streams of an encrypted file are ciphertext: with the
        // catalog or the tree's root in one, the pages are out of reach
        // and the raw count sees none of them, or only some.
        const auto packed = [&store](const TPdfReference& AReference) {
            return AReference.Valid() && store.Row(AReference.Number).Kind == TPdfXRefRow::TKind::Packed;
        };
        if (!counted && FEncrypted && (packed(store.Root()) || packed(ReferenceValue(catalog, "Pages"))))
            PageCount = kPageCountUnknown;
    }
    FWork = store.Work();
    return true;
}

void TDocumentInfoPDF::ReadPageCount(TByteReader& AStream)
{
    // The file streamed block by block; the carry keeps the 8 bytes before a
    // "/Page" and the name itself, so a hit across two blocks counts once.
    constexpr std::size_t kCarry = 13;
    PageCount = 0;
    std::string buffer;
    std::size_t carryLength = 0;
    std::uint64_t pos = 0;
    while (pos < AStream.Size()) {
        AStream.CheckStop();
        const std::string_view block = AStream.Window(pos, TByteReader::kWindowSize);
        if (block.empty())
            break;
        pos += block.size();
        buffer.append(block);
        for (std::size_t p = buffer.find("/Page"); p != std::string::npos; p = buffer.find("/Page", p + 1)) {
            // The character after the name decides; hits whose next character
            // lay in the carry were counted with the block before.
            if (p + 5 < carryLength || p + 5 >= buffer.size())
                continue;
            if (IsAsciiLetter(buffer[p + 5]))
                continue;
            const std::size_t from = p >= 8 ? p - 8 : 0;
            const std::string before = Trim(std::string_view(buffer).substr(from, p - from));
            if (before.size() >= 5 && before.compare(before.size() - 5, 5, "/Type") == 0)
                ++PageCount;
        }
        if (buffer.size() > kCarry)
            buffer.erase(0, buffer.size() - kCarry);
        carryLength = buffer.size();
    }
}

bool TDocumentInfoPDF::ReadHeader(TByteReader& AStream)
{
    char head[9] = {};
    if (!AStream.PeekAt(0, head, sizeof head))
        return false;
    const std::string_view text(head, sizeof head);
    if (text.substr(0, 5) != "%PDF-")
        return false;
    PDFVersion = Trim(text.substr(5, 4));
    return true;
}

namespace {

// Each text value: its key in the information dictionary, its name in the
// XMP packet, where it goes. A value of the packet counts where the
// dictionary leaves the value empty.
struct TMetaValue {
    std::string_view InfoKey;
    TXMPName XMPName;
    std::string TDocumentInfoPDF::*Member;
    bool AsDate;
};

const TMetaValue kMetaValues[] = {
    {"Title", {"dc:title", kXMPNamespaceDC}, &TDocumentInfoPDF::MetaTitle, false},
    {"Author", {"dc:creator", kXMPNamespaceDC}, &TDocumentInfoPDF::MetaAuthor, false},
    {"Subject", {"dc:subject", kXMPNamespaceDC}, &TDocumentInfoPDF::MetaSubject, false},
    {"Keywords", {"pdf:Keywords", kXMPNamespacePDF}, &TDocumentInfoPDF::MetaKeywords, false},
    {"Creator", {"xmp:CreatorTool", kXMPNamespaceXMP}, &TDocumentInfoPDF::MetaApplication, false},
    {"Producer", {"pdf:Producer", kXMPNamespacePDF}, &TDocumentInfoPDF::MetaCreatedWith, false},
    {"CreationDate", {"xmp:CreateDate", kXMPNamespaceXMP}, &TDocumentInfoPDF::MetaCreated, true},
    {"ModDate", {"xmp:ModifyDate", kXMPNamespaceXMP}, &TDocumentInfoPDF::MetaModified, true},
};

} // namespace

void TDocumentInfoPDF::ReadInfo(TPdfObjectStore& AStore)
{
    const std::optional<std::string> text = AStore.Resolve(AStore.Info());
    if (!text)
        return;
    // The first string of each key, written in place or as an object of its
    // own that a reference names (as the PDF library of macOS writes every
    // value). One reference a key is followed: a file that repeats the key
    // costs nothing more.
    struct TEntry {
        std::size_t Value;
        std::string_view Text;
    };
    std::vector<TEntry> entries;
    bool any = false;
    ForEachPdfEntry(*text, [&](std::string_view AKey, std::string_view AValue) {
        any = any || IsPdfString(AValue);
        for (std::size_t k = 0; k < std::size(kMetaValues); ++k)
            if (kMetaValues[k].InfoKey == AKey)
                entries.push_back({k, AValue});
        return true;
    });
    const auto value = [&](std::size_t AValue) {
        bool followed = false;
        for (const TEntry& entry : entries) {
            if (entry.Value != AValue)
                continue;
            if (std::optional<std::string> string = PdfStringValue(entry.Text))
                return std::move(*string);
            TPdfReference reference;
            if (PdfReference(entry.Text, reference) && reference.Valid() && !followed) {
                followed = true;
                const std::optional<std::string> object = AStore.Resolve(reference);
                if (std::optional<std::string> string = object ? PdfStringValue(*object) : std::nullopt) {
                    any = true;
                    return std::move(*string);
                }
            }
        }
        return std::string();
    };
    std::string values[std::size(kMetaValues)];
    for (std::size_t k = 0; k < std::size(kMetaValues); ++k)
        values[k] = value(k);
    // A dictionary without any string sets nothing, not even the empty dates.
    if (!any)
        return;
    for (std::size_t k = 0; k < std::size(kMetaValues); ++k)
        this->*kMetaValues[k].Member = kMetaValues[k].AsDate ? ConvertPDFDate(values[k]) : values[k];
}

bool TDocumentInfoPDF::ReadPagesCount(TPdfObjectStore& AStore, std::string_view ACatalog)
{
    const std::optional<std::string> text = AStore.Resolve(ReferenceValue(ACatalog, "Pages"));
    if (!text)
        return false;
    // A count of its own ("/Count 7 0 R" refers to another object), and one
    // a file of this many objects can hold: every page is an object.
    std::int64_t n = 0;
    if (!PdfInteger(PdfDictionaryValue(*text, "Count"), n) || n <= 0 || n > INT32_MAX ||
        static_cast<std::uint64_t>(n) > AStore.RowCount())
        return false;
    PageCount = static_cast<std::int32_t>(n);
    return true;
}

namespace {

// A packet's value as the property shows it; dates as yyyy-mm-dd hh:nn:ss.
std::string GetXMPValue(const std::optional<std::string>& AValue, bool AAsDate)
{
    std::string value = AValue.value_or("");
    if (AAsDate) {
        if (value.size() > 19)
            value.resize(19);
        std::replace(value.begin(), value.end(), 'T', ' ');
    }
    return value;
}

} // namespace

void TDocumentInfoPDF::ReadMetadata(TPdfObjectStore& AStore, std::string_view ACatalog)
{
    const TPdfReference metadata = ReferenceValue(ACatalog, "Metadata");
    if (!metadata.Valid())
        return;
    const std::string text = AStore.Resolve(metadata).value_or(std::string());
    // The stream's dictionary, then its keyword: the data, stored as it is,
    // runs from there to "endstream".
    const std::size_t dictionary = PdfObjectEnd(text, 0);
    if (dictionary == std::string::npos)
        return;
    std::size_t pos = dictionary;
    const TPdfToken keyword = NextPdfToken(text, pos);
    if (keyword.Kind != TPdfTokenKind::Keyword || keyword.Text != "stream")
        return;
    const std::size_t e = text.find("endstream", pos);
    std::string packet;
    // Line ends and blanks only: a UTF-16 packet begins or ends with NUL.
    if (e != std::string::npos && e > pos)
        packet = TrimChars(std::string_view(text).substr(pos, e - pos), TCharSet(" \t\r\n"));
    const std::string kNoDate = "0000-00-00 00:00:00";
    // What the information dictionary left empty, from the packet.
    std::vector<TXMPName> names;
    std::vector<const TMetaValue*> asked;
    for (const TMetaValue& value : kMetaValues) {
        const std::string& member = this->*value.Member;
        if (member.empty() || (value.AsDate && member == kNoDate)) {
            names.push_back(value.XMPName);
            asked.push_back(&value);
        }
    }
    if (names.empty())
        return;
    const auto values = ReadXMPValues(packet, names, Stop);
    for (std::size_t k = 0; k < asked.size(); ++k)
        this->*asked[k]->Member = GetXMPValue(values[k], asked[k]->AsDate);
}
