// File lists on the desktop clipboard: text/uri-list for every program that
// takes dropped or pasted files, x-special/gnome-copied-files for file
// managers, which read "copy" or "cut" from it. GUI thread only.
#pragma once

#include "foundation/KelBasic.h"

#include <cstdint>
#include <string>
#include <string_view>

class QMimeData;

// Drop effects as the list passes them: none, copy, move, link.
inline constexpr std::int32_t kDropEffectNone = 0;
inline constexpr std::int32_t kDropEffectCopy = 1;
inline constexpr std::int32_t kDropEffectMove = 2;
inline constexpr std::int32_t kDropEffectLink = 3;

// "file://" URI of a path with every byte but unreserved ASCII and "/"
// percent-encoded, so any file name survives; relative paths are made
// absolute first.
std::string FilePathToUri(std::string_view APath);

// The clipboard data for a list of paths; the caller owns the result.
// Move becomes "cut"; every other effect "copy" (file managers know no link).
QMimeData* CreateFileListMimeData(const TStrArray& APaths, std::int32_t AEffect);

// Replaces the clipboard's contents with the paths.
void CopyFilesToClipboard(const TStrArray& APaths, std::int32_t AEffect);
