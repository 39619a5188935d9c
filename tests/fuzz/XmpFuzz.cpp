// XMP packets from outside, asked for what the PDF reader and the rating
// column ask for. One parse serves every property: each gets from it what a
// parse for that property alone gives, whatever the others' elements hold
// or how they nest. Whatever the packet's encoding, the values are UTF-8.
#include "foundation/KelUnicode.h"
#include "readers/KelXMP.h"

#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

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
        Check(ReadXMPValues(packet, {names[k]})[0] == all[k]);
    }
    return 0;
}
