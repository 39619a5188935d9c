#include "mainwindow/MainWindowPreview.h"

#include "filelist/FileListTextLines.h"
#include "filelist/FileListViewCore.h"

namespace {

class TListPreviewSource : public TPreviewTextSource {
public:
    TListPreviewSource(std::unique_ptr<TFileListTextLines> ALines, const TFileListViewCore& AList)
        : FLines(std::move(ALines)), FList(AList)
    {
    }
    std::size_t LineCount() const override { return FLines->LineCount(); }
    std::string MakeLine(std::size_t AIndex) const override { return FLines->Line(AIndex); }
    std::string WholeText() const override { return FLines->MakeWholeText(); }
    std::size_t Columns() const override { return FLines->Columns(); }
    // Rows are made of the list's current values: a hand-over changes them.
    std::uint64_t Stamp() const override { return FList.ContentGeneration(); }

private:
    std::unique_ptr<TFileListTextLines> FLines;
    const TFileListViewCore& FList;
};

} // namespace

std::unique_ptr<TPreviewTextSource> MakeListPreviewSource(TFileListViewCore& AList, std::int32_t AFormat)
{
    std::unique_ptr<TFileListTextLines> lines = AList.ExportToTextLines(AFormat);
    if (lines->IsWhole())
        return std::make_unique<TPreviewTextLines>(std::move(lines->WholeText()));
    return std::make_unique<TListPreviewSource>(std::move(lines), AList);
}
