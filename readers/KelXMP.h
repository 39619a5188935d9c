// XMP packets (the metadata that PDF, JPEG, TIFF and MP4 files carry) read
// as RDF: a property is found by its namespace and local name, whatever
// prefix the packet binds to the namespace, written as an element or as an
// attribute of rdf:Description. The value of a property element is its
// text, its rdf:resource or its rdf:value (a value with qualifiers); of a
// language alternative (rdf:Alt) the "x-default" item, else the first; of an
// ordered or unordered list (rdf:Seq, rdf:Bag) the items' values joined by
// blanks. A structure without rdf:value has no value; a shape RDF does not
// know (mixed content, elements of no RDF meaning) gives the element's
// texts joined by blanks. Values are trimmed; the first of a property in
// document order counts. A property is one of the packet's resources (an
// element inside rdf:Description, or an attribute of it): a structure's
// fields and the properties of a resource inside a value are none. An
// item's language is its xml:lang, else the one in scope inside the
// property, or that of its rdf:value (as XMP writes an item with
// qualifiers). Comments, CDATA sections and character references
// read as XML reads them. The packet's bytes are read in the encoding its
// byte-order mark or first "<" (UTF-16, as XMP allows) or its XML
// declaration names, as the tree parser reads an XML part; values are
// UTF-8, bytes that are none shown as U+FFFD, and a packet in an encoding
// the parser does not know holds no property.
//
// One filtered parse of the tree parser serves all the properties asked
// for: it keeps the first element of each and reads the attributes of the
// rdf:Description elements as they pass, so that what a read keeps grows
// with what it asks for, not with the packet. Plain C++, any thread.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kXMPNamespaceRDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr std::string_view kXMPNamespaceDC = "http://purl.org/dc/elements/1.1/";
// The basic schema; older packets bind it to the prefix "xap".
inline constexpr std::string_view kXMPNamespaceXMP = "http://ns.adobe.com/xap/1.0/";
inline constexpr std::string_view kXMPNamespacePDF = "http://ns.adobe.com/pdf/1.3/";
// Written with and without a closing "/".
inline constexpr std::string_view kXMPNamespaceMicrosoftPhoto = "http://ns.microsoft.com/photo/1.0";
inline constexpr std::string_view kXMPNamespaceMicrosoftPhotoSlash = "http://ns.microsoft.com/photo/1.0/";

// A property asked for: its usual name ("xmp:Rating"; the prefix stands in
// where a packet binds none) and its namespace.
struct TXMPName {
    std::string_view UsualName;
    std::string_view Namespace;
};

// The values of ANames in APacket, in their order; nullopt for a property
// the packet does not hold. AStop as the tree parser tests it (EReadCanceled).
std::vector<std::optional<std::string>> ReadXMPValues(std::string_view APacket, const std::vector<TXMPName>& ANames,
                                                      const std::atomic<bool>* AStop = nullptr);
