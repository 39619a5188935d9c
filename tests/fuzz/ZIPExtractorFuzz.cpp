// One member of an arbitrary archive, as the document reader asks for it.
#include "foundation/KelErrors.h"
#include "output/KelZIPObjects.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    // libzip opens archives by name: the input lives in a memory file.
    static const int handle = ::memfd_create("fuzz-zip", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(handle);
    if (::ftruncate(handle, 0) != 0 || ::pwrite(handle, AData, ASize, 0) != static_cast<ssize_t>(ASize))
        return 0;
    try {
        std::string content;
        TZipFileExtractor(path).ExtractFile("content.xml", content);
        if (content.size() > TZipFileExtractor::kZipMemberLimit)
            __builtin_trap();
    } catch (const EDorvaneError&) {
    }
    return 0;
}
