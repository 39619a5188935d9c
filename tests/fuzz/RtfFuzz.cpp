// The RTF reader on arbitrary bytes: its tokenizer alone (every token moves
// on and stays within the bytes, passing over text or not, in a
// single-byte code page and in Shift-JIS and GBK) and the property reader as the document reader calls it, a file
// with a byte-order mark decoded first.
#include "readers/KelDocumentInfo.h"
#include "readers/RtfTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string_view bytes(reinterpret_cast<const char*>(AData), ASize);
    for (const std::int32_t codePage : {1252, 932, 936}) {
        TRtfTokenizer tokens(bytes, nullptr);
        tokens.SetCodePage(codePage);
        std::size_t end = 0;
        for (std::size_t k = 0;; ++k) {
            if (k % 2 == 0)
                tokens.SkipText();
            const TRtfToken token = tokens.Next();
            if (token.End > ASize || (token.Kind != TRtfTokenKind::End && token.End <= end))
                std::abort();
            if (token.Kind == TRtfTokenKind::End)
                break;
            end = token.End;
        }
    }
    TDocumentInfo info;
    info.ReadRTFText(std::string(bytes));
    return 0;
}
