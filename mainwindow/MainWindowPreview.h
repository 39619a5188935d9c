// The list's text output in the preview view: a source of lines made when
// they are shown (TFileListViewCore::ExportToTextLines), or the text held
// whole where the lines cannot be made one by one. GUI thread.
#pragma once

#include "controls/PreviewTextView.h"

#include <cstdint>
#include <memory>

class TFileListViewCore;

// AFormat: the list's text format (a TFileListViewTextFormat).
std::unique_ptr<TPreviewTextSource> MakeListPreviewSource(TFileListViewCore& AList, std::int32_t AFormat);
