// TAttributeInfo: where a shortcut points and how many stars a file carries.
//
// Shortcuts here are symbolic links (their canonical target, empty when it
// is missing), desktop entries (Type=Link: the URL; Type=Application: the
// program of Exec, as written) and internet shortcuts (.url: the URL key of
// [InternetShortcut]). Windows .lnk files get no target: their targets are
// Windows paths. Link texts are only read, never opened or run.
//
// Ratings (0 to 5 stars) for the media and image extensions the rating
// column knows: first the rating written into the file (XMP in JPEG, TIFF
// and MP4/MOV, ID3v2 POPM in MP3, WM/SharedUserRating in ASF), else the
// desktop's own store, the user.baloo.rating extended attribute. Every scan
// is bounded; no file is read whole.
//
// The file list's attribute thread makes one object and reads all its files
// with it; one thread.
#pragma once

#include "readers/KelByteReader.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class TAttributeInfo {
public:
    explicit TAttributeInfo(std::string_view AFileName = {});

    void Clear();
    // True for every existing file (a symbolic link counts, also a dangling
    // one), false for a missing one or a folder. A file that cannot be read
    // raises EFileOpenError or EFileReadError; AStop raises EReadCanceled.
    bool Read(std::string_view AFileName, const std::atomic<bool>* AStop = nullptr);

    std::string FileName;
    std::string Link;
    std::int32_t Rating = 0;
    std::int32_t Tag = 0;
};

// The rating of a file, 0 to 5, as Read gives it for its extension.
std::int32_t GetFileRating(const std::string& AFileName, const std::atomic<bool>* AStop = nullptr);
// The target of a symbolic link or desktop entry; empty when there is none.
std::string GetShortcutTarget(const std::string& AFileName);
// The URL of an internet shortcut; empty when there is none.
std::string GetInternetShortcutURL(const std::string& AFileName);

// The parts, over bytes already open (tests and fuzz targets).
// Embedded rating by upper-case extension; -1 when the file holds none.
std::int32_t ReadEmbeddedRating(TByteReader& AReader, std::string_view AUpperExtension);
// The desktop entry's target from its text.
std::string DesktopEntryTarget(std::string_view AText);
// The URL key of an internet shortcut's text.
std::string InternetShortcutURL(std::string_view AText);
// The rating of an XMP packet: xmp:Rating (1-5), else MicrosoftPhoto:Rating
// (0-99); -1 when it holds neither. AStop as the packet's parse tests it.
std::int32_t XMPRating(std::string_view APacket, const std::atomic<bool>* AStop = nullptr);

// The scales in stars: a shell percentage (0-99), an ID3v2 POPM byte
// (1-255), a desktop attribute (0-10). Out of range gives 0.
std::int32_t PercentToStars(std::int64_t AValue);
std::int32_t PopularimeterToStars(std::int64_t AValue);
std::int32_t DesktopRatingToStars(std::int64_t AValue);
