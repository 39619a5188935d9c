// DOCX and ODT packages from outside: the bytes as a file of each kind, read
// through the ZIP extractor and the tree parser. Errors of the archive are
// typed and expected; anything else is a finding.
#include "foundation/KelErrors.h"
#include "readers/KelDocumentInfo.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    static const std::string base = "/tmp/dorvane-fuzz-zipdoc-" + std::to_string(getpid());
    for (const char* ext : {".docx", ".odt"}) {
        const std::string path = base + ext;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(AData, 1, ASize, f);
            std::fclose(f);
        }
        TDocumentInfo info;
        try {
            info.Read(path);
        } catch (const EFileReadError&) {
        } catch (const EFileOpenError&) {
        }
        std::remove(path.c_str());
    }
    return 0;
}
