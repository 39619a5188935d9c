/*
 * Implements the bounds-checked reader in its two modes. Over memory, FFile stays null and reads
 * copy from FBytes. Over a file, small reads go through a window buffer that Refill loads, and
 * large reads go straight to the file. Counts are checked against the size before bytes are
 * touched, and the position moves only after a read has fully succeeded. Short file reads surface
 * as EReadPastEnd and platform failures as EFileReadError, while the stop flag is tested at each
 * refill and each direct read.
 */
#include "readers/KelByteReader.h"

#include <algorithm>
#include <system_error>

namespace {

std::string ErrorText(int AErrorCode)
{
    // Text for an errno-style code through the standard generic category.
    return std::generic_category().message(AErrorCode);
}

template <std::size_t N, typename TLoad>
auto ReadNumber(TByteReader& AReader, TLoad ALoad)
{
    unsigned char bytes[N];
    AReader.Read(bytes, N);
    return ALoad(bytes);
}

} // namespace

TByteReader::TByteReader(std::string_view ABytes, const std::atomic<bool>* AStop)
    : FStop(AStop), FSize(ABytes.size()), FBytes(ABytes)
{
}

TByteReader::TByteReader() = default;
TByteReader::~TByteReader() = default;

bool TByteReader::OpenFile(const std::string& AFileName, const std::atomic<bool>* AStop)
{
    // The file is opened into a local first, so a failure leaves this reader's earlier state as it
    // was.
    auto file = std::make_unique<TPlatformInputFile>();
    const TPlatformFileResult opened = file->Open(AFileName);
    if (opened.Status == pfsMissing)
        return false;
    if (opened.Status != pfsOk)
        throw EFileOpenError("Cannot open file \"" + AFileName + "\": " + ErrorText(opened.ErrorCode), AFileName,
                             opened.ErrorCode);
    // All window state is reset so bytes of a previous file are never served; the buffer itself is
    // kept for reuse.
    FName = AFileName;
    FStop = AStop;
    FSize = file->Size();
    FPos = 0;
    FBytes = {};
    FFile = std::move(file);
    FWindowSize = 0;
    FWinStart = 0;
    FFileBytesRead = 0;
    return true;
}

void TByteReader::CheckStop() const
{
    // The flag is read on its own, with relaxed ordering.
    if (FStop && FStop->load(std::memory_order_relaxed))
        throw EReadCanceled("Reading \"" + FName + "\" was stopped");
}

void TByteReader::ThrowPastEnd(std::uint64_t ACount) const
{
    // Raised before the position moves, so the FPos in the message is where the failed read
    // started.
    throw EReadPastEnd("Read of " + std::to_string(ACount) + " bytes at " + std::to_string(FPos) +
                           " passes the end of \"" + FName + "\"",
                       FName);
}

void TByteReader::Seek(std::uint64_t APos)
{
    // Size() itself is allowed: a position at the end, from which any further read of one byte
    // fails.
    if (APos > FSize)
        throw EReadPastEnd("Seek to " + std::to_string(APos) + " passes the end of \"" + FName + "\"", FName);
    FPos = APos;
}

void TByteReader::Skip(std::uint64_t ACount)
{
    if (ACount > Remaining())
        ThrowPastEnd(ACount);
    FPos += ACount;
}

void TByteReader::Refill(std::uint64_t APos)
{
    CheckStop();
    // Near the end the window is shorter: with 70,000 bytes and APos 65,536 it holds 4,464.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, FSize - APos));
    // The buffer is allocated on the first refill and reused afterwards.
    if (FWindow.Size() == 0)
        FWindow = TPlatformReadBuffer(kWindowSize);
    // Emptied before the read so that a throwing ReadAt leaves no window claiming old bytes at the
    // new start.
    FWindowSize = 0;
    FWinStart = APos;
    std::size_t done = 0;
    TPlatformFileResult result;
    if (!FFile->ReadAt(APos, FWindow.Data(), want, done, result))
        throw EFileReadError("Cannot read file \"" + FName + "\": " + ErrorText(result.ErrorCode), FName,
                             result.ErrorCode);
    FFileBytesRead += done;
    // A file that shrank since it was opened simply ends earlier.
    FWindowSize = done;
}

void TByteReader::ReadFileAt(std::uint64_t APos, void* ADest, std::size_t ACount)
{
    CheckStop();
    std::size_t done = 0;
    TPlatformFileResult result;
    if (!FFile->ReadAt(APos, ADest, ACount, done, result))
        throw EFileReadError("Cannot read file \"" + FName + "\": " + ErrorText(result.ErrorCode), FName,
                             result.ErrorCode);
    FFileBytesRead += done;
    // Reads larger than the window come here; a short count means the data ended early.
    if (done != ACount)
        ThrowPastEnd(ACount);
}

std::string_view TByteReader::Window(std::uint64_t APos, std::size_t ACount)
{
    if (APos >= FSize)
        return {};
    // Clamped to the request, one window and what is left, so a view never spans more than one
    // window.
    ACount = static_cast<std::size_t>(std::min<std::uint64_t>({ACount, kWindowSize, FSize - APos}));
    if (!FFile)
        return FBytes.substr(static_cast<std::size_t>(APos), ACount);
    // Refills unless the whole range lies in the current window. Example: with a window over
    // 0..65535, 16 bytes at 65530 reach 65546, so the window restarts at 65530.
    if (APos < FWinStart || APos + ACount > FWinStart + FWindowSize)
        Refill(APos);
    const auto offset = static_cast<std::size_t>(APos - FWinStart);
    return FWindow.View(FWindowSize).substr(offset, ACount);
}

std::string_view TByteReader::HeldFrom(std::uint64_t APos)
{
    if (APos >= FSize)
        return {};
    if (!FFile)
        return FBytes.substr(static_cast<std::size_t>(APos));
    // Refills only when APos lies outside the window, so a forward scan reads each file byte once.
    if (APos < FWinStart || APos >= FWinStart + FWindowSize)
        Refill(APos);
    return FWindow.View(FWindowSize).substr(static_cast<std::size_t>(APos - FWinStart));
}

bool TByteReader::PeekAt(std::uint64_t APos, void* ADest, std::size_t ACount)
{
    // Testing APos > FSize first keeps FSize - APos from wrapping, and comparing with the
    // difference avoids computing APos + ACount.
    if (APos > FSize || ACount > FSize - APos) {
        std::memset(ADest, 0, ACount);
        return false;
    }
    if (!FFile) {
        std::memcpy(ADest, FBytes.data() + APos, ACount);
        return true;
    }
    // Served from the window when it holds every byte; otherwise the bytes are read directly
    // without refilling, leaving the window to the scan. No stop check is made here.
    if (APos >= FWinStart && APos + ACount <= FWinStart + FWindowSize) {
        std::memcpy(ADest, FWindow.Data() + (APos - FWinStart), ACount);
        return true;
    }
    std::size_t done = 0;
    TPlatformFileResult result;
    if (!FFile->ReadAt(APos, ADest, ACount, done, result))
        throw EFileReadError("Cannot read file \"" + FName + "\": " + ErrorText(result.ErrorCode), FName,
                             result.ErrorCode);
    FFileBytesRead += done;
    if (done != ACount) {
        std::memset(ADest, 0, ACount);
        return false;
    }
    return true;
}

void TByteReader::Read(void* ADest, std::size_t ACount)
{
    if (ACount > Remaining())
        ThrowPastEnd(ACount);
    // A zero count returns before touching the window or the file.
    if (ACount == 0)
        return;
    if (!FFile) {
        std::memcpy(ADest, FBytes.data() + FPos, ACount);
    } else if (ACount <= kWindowSize) {
        const std::string_view view = Window(FPos, ACount);
        if (view.size() != ACount)
            ThrowPastEnd(ACount);
        std::memcpy(ADest, view.data(), ACount);
    } else {
        ReadFileAt(FPos, ADest, ACount);
    }
    // Advanced only after the copy; every failure above throws first, leaving FPos unchanged.
    FPos += ACount;
}

std::size_t TByteReader::ReadZeroFilled(void* ADest, std::size_t ACount)
{
    // Example: 10 bytes asked with 4 remaining reads 4, zero-fills 6 and returns 4; at the end it
    // reads nothing and fills all.
    const auto have = static_cast<std::size_t>(std::min<std::uint64_t>(ACount, Remaining()));
    Read(ADest, have);
    std::memset(static_cast<char*>(ADest) + have, 0, ACount - have);
    return have;
}

std::string TByteReader::ReadBytes(std::uint64_t ACount)
{
    if (ACount > Remaining())
        ThrowPastEnd(ACount);
    std::string bytes(static_cast<std::size_t>(ACount), '\0');
    Read(bytes.data(), bytes.size());
    return bytes;
}

std::uint8_t TByteReader::U8()
{
    std::uint8_t b = 0;
    Read(&b, 1);
    return b;
}

// Each advances the position by its width and raises EReadPastEnd through Read when too few bytes
// remain.
std::uint16_t TByteReader::U16LE() { return ReadNumber<2>(*this, LoadU16LE); }
std::uint16_t TByteReader::U16BE() { return ReadNumber<2>(*this, LoadU16BE); }
std::uint32_t TByteReader::U24BE() { return ReadNumber<3>(*this, LoadU24BE); }
std::uint32_t TByteReader::U32LE() { return ReadNumber<4>(*this, LoadU32LE); }
std::uint32_t TByteReader::U32BE() { return ReadNumber<4>(*this, LoadU32BE); }
std::uint64_t TByteReader::U64LE() { return ReadNumber<8>(*this, LoadU64LE); }
std::uint32_t TByteReader::Synchsafe32() { return ReadNumber<4>(*this, LoadSynchsafe32); }
