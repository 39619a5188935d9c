// Runs the document reader's markup readers on records from standard input
// and writes what they read, for tools/compare_document_texts.py, which
// compares them with html5lib and xml.etree. Not run by the build.
//
// A record is a header line and its bytes: "html N" (a page as text),
// "docx N M" (core.xml and app.xml) or "odt N" (meta.xml). The answer is one
// JSON object a line, in the order of the records.
#include "readers/KelDocumentInfo.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string Json(const std::string& AText)
{
    std::string out = "\"";
    for (const char c : AText) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string ReadBytes(std::size_t ACount)
{
    std::string bytes(ACount, '\0');
    std::cin.read(bytes.data(), static_cast<std::streamsize>(ACount));
    bytes.resize(static_cast<std::size_t>(std::cin.gcount()));
    return bytes;
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    for (std::string header; std::getline(std::cin, header);) {
        std::istringstream in(header);
        std::string kind;
        std::size_t first = 0, second = 0;
        in >> kind >> first >> second;
        TDocumentInfo info;
        if (kind == "html") {
            info.ReadHTMLText(ReadBytes(first));
        } else if (kind == "docx") {
            const std::string core = ReadBytes(first);
            info.ReadDOCXMembers(core, ReadBytes(second));
        } else if (kind == "odt") {
            info.ReadODTMeta(ReadBytes(first));
        } else {
            std::cerr << "unknown record: " << header << "\n";
            return 2;
        }
        std::cout << "{\"title\": " << Json(info.MetaTitle) << ", \"author\": " << Json(info.MetaAuthor)
                  << ", \"subject\": " << Json(info.MetaSubject) << ", \"description\": "
                  << Json(info.MetaDescription) << ", \"keywords\": " << Json(info.MetaKeywords)
                  << ", \"created\": " << Json(info.MetaCreated) << ", \"modified\": " << Json(info.MetaModified)
                  << ", \"printed\": " << Json(info.MetaPrinted) << ", \"application\": "
                  << Json(info.MetaApplication) << ", \"generator\": " << Json(info.MetaCreatedWith)
                  << ", \"revision\": " << info.Revision << ", \"pages\": " << info.PageCount
                  << ", \"paragraphs\": " << info.ParagraphCount << ", \"words\": " << info.WordCount
                  << ", \"characters\": " << info.CharCountWithoutSpaces
                  << ", \"characters_with_spaces\": " << info.CharCountWithSpaces
                  << ", \"editing_time\": " << info.EditingTime << "}\n";
    }
    return 0;
}
