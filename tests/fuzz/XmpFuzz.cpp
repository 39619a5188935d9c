// XMP packets from outside, asked for what the PDF reader and the rating
// column ask for. One parse serves every property: each gets from it what a
// parse for that property alone gives, whatever the others' elements hold
// or how they nest. Whatever the packet's encoding, the values are UTF-8.
#include "foundation/KelUnicode.h"
#include "readers/KelXMP.h"

#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

// Whether the bytes may hold the property: it is found by its local name,
// which every encoding the packet is read in writes as its ASCII bytes,
// one to a letter or with a zero byte between them (UTF-16). A parse for a
// property they cannot hold is spared: it gives nothing.
bool MayHold(std::string_view APacket, std::string_view AUsualName)
{
    const std::string_view local = AUsualName.substr(AUsualName.find(':') + 1);
    std::string wide;
    for (const char c : local) {
        if (!wide.empty())
            wide += '\0';
        wide += c;
    }
    return APacket.find(local) != std::string_view::npos || APacket.find(wide) != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string_view packet(reinterpret_cast<const char*>(AData), ASize);
    const std::vector<TXMPName> names = {
        {"dc:title", kXMPNamespaceDC},          {"dc:creator", kXMPNamespaceDC},
        {"dc:subject", kXMPNamespaceDC},        {"pdf:Keywords", kXMPNamespacePDF},
        {"xmp:CreateDate", kXMPNamespaceXMP},   {"xmp:ModifyDate", kXMPNamespaceXMP},
        {"xmp:CreatorTool", kXMPNamespaceXMP},  {"pdf:Producer", kXMPNamespacePDF},
        {"xmp:Rating", kXMPNamespaceXMP},       {"MicrosoftPhoto:Rating", kXMPNamespaceMicrosoftPhoto},
    };
    const auto all = ReadXMPValues(packet, names);
    Check(all.size() == names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        Check(!all[k] || IsValidUtf8(*all[k]));
        if (MayHold(packet, names[k].UsualName))
            Check(ReadXMPValues(packet, {names[k]})[0] == all[k]);
        else
            Check(!all[k]);
    }
    return 0;
}
