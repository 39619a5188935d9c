// The document properties of RTF: the information group ({\info ...}) with
// its text properties, dates and statistics, read by the format's group
// rules in one pass over the tokens.
//
// A property's value is all the text of its group, inner groups included
// but for destinations; of several groups of one property the last one
// counts, and one that gives nothing leaves the property as it was. Inside
// an \upr group the Unicode form (its \*\ud group) wins over the other.
// Control words before a destination's keyword in its group do not hide it.
// The information group is read wherever it stands (LibreOffice too reads
// one after the body); the read ends with it. Without one, the property
// groups before the first "}}" count, and nothing without one.
#pragma once

#include <cstdint>
#include <string_view>

class TDocumentInfo;

// Reads AText into AInfo's RTF properties (texts, dates as written, page
// and word counts, revision, editing time); AInfo.Stop ends a long read
// with EReadCanceled. ARawCodePage: the code page of bytes written as they
// are (65001 for a file written as UTF-8 with a byte-order mark); 0: the
// document's.
void ReadRtfProperties(std::string_view AText, std::int32_t ARawCodePage, TDocumentInfo& AInfo);
