// PDF page count, cross-references, object streams and /Info on arbitrary bytes.
#include "readers/KelByteReader.h"
#include "readers/KelDocumentInfoPDF.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TByteReader reader(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    TDocumentInfoPDF pdf(std::string(), true);
    pdf.ReadFromStream(reader);
    return 0;
}
