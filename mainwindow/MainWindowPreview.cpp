#include "mainwindow/MainWindowPreview.h"

#include "filelist/FileListTextLines.h"
#include "filelist/FileListViewCore.h"

namespace {

// A line of the list's text told in parts: a padded row is made only as far
// as it is read.
class TListPreviewLine : public TPreviewLine {
public:
    explicit TListPreviewLine(TTextLineParts AParts) : FParts(std::move(AParts)) {}
    std::size_t Size() const override { return FParts.Size(); }
    std::string_view Part(std::size_t ABegin, std::size_t AEnd, std::string& AScratch) const override
    {
        FParts.Append(ABegin, AEnd, AScratch);
        return AScratch;
    }
    std::vector<TRun> PlainRuns() const override { return FParts.PlainRuns(); }
    std::int64_t Columns() const override { return static_cast<std::int64_t>(FParts.Columns()); }
    std::size_t HeldBytes() const override { return FParts.HeldBytes(); }

private:
    TTextLineParts FParts;
};

class TListPreviewSource : public TPreviewTextSource {
public:
    TListPreviewSource(std::unique_ptr<TFileListTextLines> ALines, const TFileListViewCore& AList)
        : FLines(std::move(ALines)), FList(AList)
    {
    }
    std::size_t LineCount() const override { return FLines->LineCount(); }
    std::string MakeLine(std::size_t AIndex) const override { return FLines->Line(AIndex); }
    std::unique_ptr<TPreviewLine> MakeLineParts(std::size_t AIndex) const override
    {
        return std::make_unique<TListPreviewLine>(FLines->LineParts(AIndex));
    }
    std::string WholeText() const override { return FLines->MakeWholeText(); }
    std::size_t Columns() const override { return FLines->Columns(); }
    // Rows are made of the list's current values: a hand-over changes those
    // of the entries whose records it brought. The text around the rows was
    // laid out once.
    std::uint64_t LineStamp(std::size_t AIndex) const override
    {
        const std::int32_t entry = FLines->EntryOfLine(AIndex);
        return entry < 0 ? 0 : FList.EntryValuesStamp(entry);
    }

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
