// Shortcut texts of other programs: the target of a desktop entry and the
// URL of an internet shortcut, from the same arbitrary bytes.
#include "readers/KelAttributeInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string_view text(reinterpret_cast<const char*>(AData), ASize);
    DesktopEntryTarget(text);
    InternetShortcutURL(text);
    XMPRating(text);
    return 0;
}
