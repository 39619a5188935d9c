// Path lists and other text files from outside, read line by line in
// pieces: the lines must be those of the whole text split at once (lines
// over the limit left out), wherever the pieces end. The first byte chooses
// the piece size, the second the line limit; the rest is the file.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/TextLinesTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    if (ASize < 2)
        return 0;
    const std::size_t piece = 1 + AData[0] % 32;
    const std::size_t maxLine = AData[1] < 128 ? AData[1] % 16 : std::size_t{1} << 20;
    const int fd = ::memfd_create("lines", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(AData + 2);
    const std::size_t size = ASize - 2;
    if (::write(fd, bytes, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    bool complete = false;
    const TStrArray lines = text_lines::LinesReadInPieces(name, maxLine, piece, complete);
    const bool same = complete && lines == text_lines::WholeTextLines(name, maxLine);
    ::close(fd);
    Check(same);
    return 0;
}
