/*
 * Maps file names and paths to indices in an owned list of square pixmaps, fetching each icon at
 * most once. GetFileIconIndex routes by upper-cased extension: most names go to FetchByExtension,
 * keyed by the extension, while EXE and ICO names go to FetchByPath, keyed by the whole path. Both
 * lookups try the theme icon of a MIME type before Qt's file icon provider. Only successful
 * indices are cached, so a failed lookup is tried again at the next call. Add only appends, so an
 * index stays valid once handed out.
 */
#include "controls/KelSysIcons.h"

#include "controls/KelTextMeasurer.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelUnicode.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// An invalid MIME type yields a null icon, so callers move on to their fallback.
QIcon ThemeIconOf(const QMimeType& AMime)
{
    if (!AMime.isValid())
        return {};
    QIcon icon = QIcon::fromTheme(AMime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(AMime.genericIconName());
    return icon;
}

} // namespace

TSysIconsImageList::TSysIconsImageList() = default;

QPixmap TSysIconsImageList::Image(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return {};
    return FImages[static_cast<std::size_t>(AIndex)];
}

std::int32_t TSysIconsImageList::Add(const QIcon& AIcon)
{
    if (AIcon.isNull())
        return -1;
    // A null icon, or one that gives no pixmap at FIconSize, adds nothing and yields -1.
    const QPixmap pixmap = AIcon.pixmap(FIconSize, FIconSize);
    if (pixmap.isNull())
        return -1;
    FImages.push_back(pixmap);
    return Count() - 1;
}

std::int32_t TSysIconsImageList::FetchByExtension(const std::string& AUpperExt)
{
    // Callers pass the extension upper-cased, so "txt" and "TXT" share one entry.
    if (const auto it = FExtensionCache.find(AUpperExt); it != FExtensionCache.end())
        return it->second;
    // The file need not exist: the type is told by the name alone.
    const QString name = QStringLiteral("file.") + ToQ(Utf8LowerCase(AUpperExt));
    // MatchExtension decides from the name only, so no file is opened.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = ThemeIconOf(mime);
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    const std::int32_t index = Add(icon);
    // A failure is not cached, so the same extension is fetched again next time.
    if (index >= 0)
        FExtensionCache.emplace(AUpperExt, index);
    return index;
}

std::int32_t TSysIconsImageList::FetchByPath(std::string_view APath)
{
    const std::string key(APath);
    if (const auto it = FPathCache.find(key); it != FPathCache.end())
        return it->second;
    const QString path = ToQ(APath);
    const QFileInfo info(path);
    std::int32_t index = -1;
    // A regular .ico file is loaded as its own picture; other files skip this step.
    if (info.isFile() && Utf8UpperCase(ExtractFileExtNoDot(APath)) == "ICO")
        index = Add(QIcon(path));
    // A path that does not exist gets -1 and stays uncached.
    if (index < 0 && info.exists())
        index = Add(ThemeIconOf(QMimeDatabase().mimeTypeForFile(info)));
    if (index < 0 && info.exists())
        index = Add(QFileIconProvider().icon(info));
    if (index >= 0)
        FPathCache.emplace(key, index);
    return index;
}

std::int32_t TSysIconsImageList::GetFileIconIndex(std::string_view AFileName)
{
    const std::string ext = Utf8UpperCase(ExtractFileExtNoDot(AFileName));
    // A name without an extension is looked up by the empty extension, so all such names share one
    // icon.
    if (ext != "EXE" && ext != "ICO")
        return FetchByExtension(ext);
    return FetchByPath(AFileName);
}

std::int32_t TSysIconsImageList::GetFolderIconIndex(std::string_view APath)
{
    // FolderIconIndex stays -1 after a failed fetch, which is what makes the next call retry.
    if (FolderIconIndex == -1)
        FolderIconIndex = FetchByPath(APath);
    return FolderIconIndex;
}

std::int32_t TSysIconsImageList::GetPathIconIndex(std::string_view APath)
{
    // Unlike GetFileIconIndex, every path is looked up by itself, whatever its extension.
    return FetchByPath(APath);
}
