// Document metadata (title, author, dates, statistics) of PDF, RTF, DOCX,
// ODT and HTML files, chosen by extension. Texts are what the format gives
// as text: XML's and HTML's character references and RTF's escapes (\'hh,
// \uN, \\, \{, \}) decoded, RTF's bytes in the code page the document
// names, CDATA sections as text, an HTML page read in the character set it
// declares and a DOCX or ODT member in the encoding its byte-order mark or
// XML declaration names (an encoding the text files' code pages do not hold
// gives none of its texts), bytes that are no UTF-8 shown as U+FFFD; dates
// stay in the file's notation. DOC files are recognised and give nothing.
// Encrypted PDFs give no texts, and -1 pages where their page tree sits in
// an object stream (not known without decrypting).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

enum class TDocumentInfoFormat { difUnknow, difPDF, difRTF, difDOCX, difODT, difDOC, difHTML };

class TDocumentInfo {
public:
    // HTML and RTF keep their header information near the start; a huge
    // file is read only this far.
    static constexpr std::size_t kTextReadLimit = 8u * 1024u * 1024u;

    explicit TDocumentInfo(const std::string& AFileName = {});

    // True when the extension is one of the formats and the file exists. A
    // DOCX or ODT that is no readable ZIP archive raises the extractor's
    // error.
    bool Read(const std::string& AFileName);
    void Clear();

    std::string FileName;
    std::string MetaTitle;
    std::string MetaAuthor;
    std::string MetaSubject;
    std::string MetaDescription;
    std::string MetaKeywords;
    std::string MetaCreated;
    std::string MetaModified;
    std::string MetaPrinted;
    std::string MetaApplication;
    std::string MetaCreatedWith;
    std::int32_t PageCount = 0;
    std::int32_t ParagraphCount = 0;
    std::int32_t WordCount = 0;
    std::int32_t CharCountWithSpaces = 0;
    std::int32_t CharCountWithoutSpaces = 0;
    std::int32_t EditingTime = 0;
    std::int32_t Revision = 0;
    std::string PDFVersion;
    std::int32_t Tag = 0;
    TDocumentInfoFormat Format = TDocumentInfoFormat::difUnknow;
    // Tested while a file is read and its markup parsed; set from another
    // thread to give up (EReadCanceled leaves Read).
    const std::atomic<bool>* Stop = nullptr;

    // The format readers over bytes, text or member contents already in
    // memory. RTF is read as its bytes, by the format's own rules: a
    // property's value is all the text of its group, inner groups included
    // but for destinations; \'hh and bytes written as they are in the
    // document's code page, \uN with \ucN fallbacks, raw line ends no text.
    void ReadRTFText(const std::string& ABytes);
    void ReadHTMLText(const std::string& AText);
    bool ReadDOCXMembers(const std::string& ACore, const std::string& AApp);
    bool ReadODTMeta(const std::string& AMeta);

private:
    bool ReadPDF(const std::string& AFileName);
    bool ReadDOCX(const std::string& AFileName);
    bool ReadODT(const std::string& AFileName);
};

// The bytes of an HTML page as UTF-8 text, decoded as browsers decode them:
// by the byte-order mark, else by the character set the page declares in a
// <meta> tag, else UTF-8 when well-formed and Windows-1252 otherwise. ACut:
// the bytes are the head of a longer file (a sequence cut at their end does
// not count against UTF-8). Always UTF-8: bytes that are none in a page read
// as UTF-8 become U+FFFD, one for each maximal part of a sequence.
std::string DecodeHTMLBytes(const std::string& ABytes, bool ACut);
