// TSysIconsImageList: 16 x 16 icons of files, folders and paths, fetched on
// demand from the desktop's icon theme (through the MIME database) with Qt's
// file icon provider as fallback. Icons by extension are fetched once per
// extension, the folder icon once, icons by path once per path. The list owns
// its pixmaps. GUI thread only.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TSysIconsImageList {
public:
    TSysIconsImageList();

    // The icon of the file's type by its extension; "ICO" and "EXE" files
    // get their own icon by path (an ICO file is its own picture). -1 when
    // no icon can be had.
    std::int32_t GetFileIconIndex(std::string_view AFileName);
    // The first folder asked about supplies the icon of every folder; a
    // failed fetch is tried again at the next call.
    std::int32_t GetFolderIconIndex(std::string_view APath);
    // The icon of a path itself (a mount point, a special folder).
    std::int32_t GetPathIconIndex(std::string_view APath);

    std::int32_t FolderIconIndex = -1;

    std::int32_t Count() const { return static_cast<std::int32_t>(FImages.size()); }
    // The picture of an index; a null pixmap for an index out of range.
    QPixmap Image(std::int32_t AIndex) const;
    std::int32_t IconSize() const { return FIconSize; }

private:
    std::int32_t FetchByExtension(const std::string& AUpperExt);
    std::int32_t FetchByPath(std::string_view APath);
    std::int32_t Add(const QIcon& AIcon);

    std::int32_t FIconSize = 16;
    std::vector<QPixmap> FImages;
    std::unordered_map<std::string, std::int32_t> FExtensionCache;
    std::unordered_map<std::string, std::int32_t> FPathCache;
};
