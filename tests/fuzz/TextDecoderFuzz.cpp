// The text decoder over arbitrary bytes: decoded in pieces it must give the
// text of decoding the bytes whole. The first byte picks the code page, the
// second the length of the pieces (1 to 256); the rest are the file's bytes.
#include "foundation/KelTextFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    static constexpr std::int32_t kCodePages[] = {0,     1,     1250,  1251,  1252,  1253,  88591, 88592,
                                                  1200,  1201,  12000, 12001, 64999, 65000, 65001, 65002,
                                                  100,   101,   102,   103,   54936, 6};
    if (ASize < 2)
        return 0;
    const std::int32_t codePage = kCodePages[AData[0] % std::size(kCodePages)];
    const std::size_t step = std::size_t(AData[1]) + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(AData) + 2, ASize - 2);
    const std::string whole = DecodeTextInCodePage(bytes, codePage);
    TTextDecoder decoder(codePage);
    std::string pieces;
    for (std::size_t from = 0; from < bytes.size(); from += step)
        decoder.Decode(bytes.substr(from, step), pieces);
    decoder.Finish(pieces);
    if (pieces != whole)
        std::abort();
    return 0;
}
