// KelAudioInfoAPE: the APE tag (versions 1000 and 2000) at the end of an
// audio file, its items and the seven standard texts. TAPEv2Tag is also the
// base of the WavPack and Monkey's Audio readers, which read their own stream
// header into the same object. Never writes. One object per file, one thread.
#pragma once

#include "readers/KelByteReader.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TAPEv2Tag;

// One item of a tag.
class TAPEv2Frame {
public:
    explicit TAPEv2Frame(TAPEv2Tag* AParent) : Parent(AParent) {}

    // The value as text (version-2000 rules): UTF-8, trailing bytes 0 to 32
    // cut; a binary item gives "BINARY " and the size text of its length.
    std::string GetText() const;
    // The same for a version-1000 value, read in the default code page only.
    std::string GetTextV1() const;
    // Replaces the value by the text's UTF-8 bytes; the item becomes text.
    bool SetText(std::string_view AText);

    // The key as stored (not case-folded).
    std::string Name;
    // 0 no value, 1 text, 2 binary.
    std::int32_t Kind = 0;
    // The raw value bytes.
    std::string Stream;
    // Position in the tag's list.
    std::int32_t Index = 0;
    TAPEv2Tag* Parent = nullptr;
};

class TAPEv2Tag {
public:
    TAPEv2Tag() { ResetData(); }
    virtual ~TAPEv2Tag() = default;

    // Result codes of ReadFromStream.
    static constexpr std::int32_t kRead = 0;
    static constexpr std::int32_t kNoTag = 1;
    static constexpr std::int32_t kBadItem = 7;
    static constexpr std::int32_t kBadVersion = 8;
    static constexpr std::int32_t kShortFooter = 9;
    static constexpr std::int32_t kError = 65535;

    // Reads the tag at the end of the data (before an ID3v1 tag, if any);
    // the reader's position is the same afterwards. Never raises, except
    // EReadCanceled from a stop flag.
    std::int32_t ReadFromStream(TByteReader& AReader);

    TAPEv2Frame* AddFrame(std::string_view AName);
    std::int32_t FrameCount() const { return static_cast<std::int32_t>(Frames.size()); }
    void ClearFrames() { Frames.clear(); }
    void ResetData();
    void FillTextFields();

    std::int64_t FileSize = 0;
    std::string Artist, Title, Album, Track, Year, Genre, Comment;
    double Duration = 0;
    std::string FileName;
    bool Exists = false;
    std::int32_t TagVersion = 0;
    std::int32_t TagSize = 0;
    std::int32_t TagFlags = 0;
    std::vector<std::unique_ptr<TAPEv2Frame>> Frames;

private:
    // The footer and every item: kRead when all were read, else the code of
    // what stopped the read. ABadItem tells of items with unknown flags.
    std::int32_t ReadFooterAndItems(TByteReader& AReader, bool& ABadItem);
};

// The read of the readers built on the tag: the tag (its result does not
// matter: the stream header alone decides), then ATag.ReadHeader; data that
// end early give false.
template <typename TTag>
bool ReadApeBasedStream(TTag& ATag, TByteReader& AReader)
{
    ATag.ResetData();
    ATag.ReadFromStream(AReader);
    ATag.FileSize = static_cast<std::int64_t>(AReader.Size());
    try {
        return ATag.ReadHeader(AReader);
    } catch (const EReadPastEnd&) {
        return false;
    }
}

// The file frame of the readers built on the tag (WavPack, Monkey's Audio):
// opens the file, lets ATag read tag and stream header (ReadFromReader), and
// sets FileName on success. A missing file gives false.
template <typename TTag>
bool ReadApeBasedFile(TTag& ATag, const std::string& AFileName, const std::atomic<bool>* AStop)
{
    TByteReader reader;
    ATag.ResetData();
    if (!reader.OpenFile(AFileName, AStop) || !ATag.ReadFromReader(reader))
        return false;
    ATag.FileName = AFileName;
    return true;
}

// True when the 8 bytes at the reader's position are "APETAGEX" (a short read
// does not match). Moves the position by the bytes read.
bool IsAPETagPreamble(TByteReader& AReader);
// True when no byte lies in 127-159; an empty text gives true.
bool IsLatin1Text(std::string_view AText);
