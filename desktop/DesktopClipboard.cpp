/*
 * Builds clipboard data for a list of files: each path becomes an absolute file URI, added once to
 * a CRLF-separated uri-list and once to a gnome list whose first line names the operation.
 */
#include "desktop/DesktopClipboard.h"

#include "output/KelOutputText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <filesystem>

std::string FilePathToUri(std::string_view APath)
{
    std::string path(APath);
    // Only paths not starting with '/' are resolved against the current directory; if that fails,
    // the path is used as given.
    if (path.empty() || path.front() != '/') {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
        if (!ec)
            path = absolute.string();
    }
    return FilePathToURL(path);
}

QMimeData* CreateFileListMimeData(const TStrArray& APaths, std::int32_t AEffect)
{
    QByteArray uriList;
    QByteArray gnome = AEffect == kDropEffectMove ? "cut" : "copy";
    for (const auto& path : APaths) {
        const QByteArray uri = QByteArray::fromStdString(FilePathToUri(path));
        uriList += uri + "\r\n";
        gnome += "\n" + uri;
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), uriList);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    return data;
}

void CopyFilesToClipboard(const TStrArray& APaths, std::int32_t AEffect)
{
    // The clipboard takes ownership of the new QMimeData.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(CreateFileListMimeData(APaths, AEffect));
}
