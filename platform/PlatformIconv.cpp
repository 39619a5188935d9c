#include "platform/PlatformIconv.h"

#include <cerrno>
#include <iconv.h>

namespace {

class TIconv {
public:
    TIconv(const char* ATo, const char* AFrom) : FHandle(iconv_open(ATo, AFrom)) {}
    ~TIconv()
    {
        if (Valid())
            iconv_close(FHandle);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return FHandle; }

private:
    iconv_t FHandle;
};

// Length of the UTF-8 sequence at the start of AText by its structure alone,
// 1 for a byte that begins none: how much input to skip past a character that
// the target cannot hold.
std::size_t SkipLength(std::string_view AText)
{
    const auto b0 = static_cast<unsigned char>(AText[0]);
    std::size_t len = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : 1;
    if (b0 > 0xF4)
        len = 1;
    if (len > AText.size())
        return 1;
    for (std::size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(AText[i]) & 0xC0) != 0x80)
            return 1;
    return len;
}

// Runs AInput through the descriptor and appends the result. AOnInvalid is
// called for input that cannot be converted and gives how many bytes to skip.
// With ACarry an incomplete sequence at the end of the input is moved there
// instead, to be converted with the next input.
template <typename TOnInvalid>
void Convert(iconv_t AHandle, std::string_view AInput, std::string& AResult, TOnInvalid AOnInvalid,
             std::string* ACarry = nullptr)
{
    char buffer[4096];
    char* in = const_cast<char*>(AInput.data());
    std::size_t inLeft = AInput.size();
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof(buffer);
        const std::size_t rc = iconv(AHandle, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        AResult.append(buffer, static_cast<std::size_t>(out - buffer));
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        if (error == EINVAL && ACarry) {
            ACarry->assign(in, inLeft);
            return;
        }
        // EILSEQ, or EINVAL (an incomplete sequence at the very end).
        const std::size_t skip = AOnInvalid(std::string_view(in, inLeft));
        in += skip;
        inLeft -= skip;
        iconv(AHandle, nullptr, nullptr, nullptr, nullptr);
    }
}

std::size_t ReplaceInvalid(std::string& AResult)
{
    AResult += "\xEF\xBF\xBD";
    return 1;
}

} // namespace

TPlatformCodePageDecoder::TPlatformCodePageDecoder(const char* ACharset) : FHandle(iconv_open("UTF-8", ACharset)) {}

TPlatformCodePageDecoder::~TPlatformCodePageDecoder()
{
    if (Valid())
        iconv_close(static_cast<iconv_t>(FHandle));
}

bool TPlatformCodePageDecoder::Valid() const
{
    return FHandle != reinterpret_cast<void*>(-1);
}

void TPlatformCodePageDecoder::ConvertPiece(std::string_view ABytes, bool ALast, std::string& AResult)
{
    if (!Valid())
        return;
    std::string input;
    if (!FCarry.empty()) {
        input = std::move(FCarry);
        FCarry.clear();
        input.append(ABytes);
        ABytes = input;
    }
    Convert(static_cast<iconv_t>(FHandle), ABytes, AResult,
              [&AResult](std::string_view) { return ReplaceInvalid(AResult); }, ALast ? nullptr : &FCarry);
}

void TPlatformCodePageDecoder::Decode(std::string_view ABytes, std::string& AResult)
{
    ConvertPiece(ABytes, false, AResult);
}

void TPlatformCodePageDecoder::Finish(std::string& AResult)
{
    ConvertPiece({}, true, AResult);
}

bool PlatformCodePageToUtf8(std::string_view ABytes, const char* ACharset, std::string& AResult)
{
    AResult.clear();
    TPlatformCodePageDecoder decoder(ACharset);
    if (!decoder.Valid())
        return false;
    decoder.Decode(ABytes, AResult);
    decoder.Finish(AResult);
    return true;
}

bool PlatformUtf8ToCodePage(std::string_view AText, const char* ACharset, std::string& AResult)
{
    AResult.clear();
    TIconv cd(ACharset, "UTF-8");
    if (!cd.Valid())
        return false;
    Convert(cd.Handle(), AText, AResult, [](std::string_view ARest) { return SkipLength(ARest); });
    return true;
}
