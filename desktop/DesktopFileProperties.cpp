/*
 * Shows a file's properties. ShowFileProperties normalises the path, and ShowFilePropertiesDialog
 * asks the session bus's FileManager1 service to show them. It falls back to the own dialog when
 * there is no bus or the call ends in an error. The dialog gathers caption and value rows into
 * FRows from the platform file info and a MIME lookup. It then lays out an icon and the bold name
 * above a form of selectable plain-text labels.
 */
#include "desktop/DesktopFileProperties.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicFormat.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"
#include "platform/PlatformFiles.h"
#include "desktop/DesktopClipboard.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QStyle>
#include <QVBoxLayout>

#include <sys/stat.h>

// Read by ShowOwnFilePropertiesDialog each time a dialog is built; its captions are copied into
// that dialog's rows, so later changes reach only later dialogs.
TFilePropertiesCaptions FilePropertiesCaptions;

namespace {

// Uses the string's explicit length, so an embedded zero byte does not cut the text short.
QString Q(const std::string& AText)
{
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

// File names may hold "<" and "&": shown as they are, never read as markup.
QLabel* PlainLabel(const std::string& AText, QWidget* AParent)
{
    auto* label = new QLabel(AParent);
    label->setTextFormat(Qt::PlainText);
    label->setText(Q(AText));
    return label;
}

std::string TimeText(const TPlatformTime& ATime)
{
    const TDateTime dt = UnixTimeToLocalDateTime(ATime.Seconds, ATime.NanoSeconds);
    return FormatDateTime(FormatSettings.ShortDateFormat + " " + FormatSettings.LongTimeFormat, dt);
}

// Builds an ls-style mode string: one type letter, then nine permission letters; e.g. 0100644
// gives "-rw-r--r--".
std::string ModeText(std::uint32_t AMode)
{
    std::string s;
    switch (AMode & S_IFMT) {
    case S_IFREG: s += '-'; break;
    case S_IFDIR: s += 'd'; break;
    case S_IFLNK: s += 'l'; break;
    case S_IFIFO: s += 'p'; break;
    case S_IFCHR: s += 'c'; break;
    case S_IFBLK: s += 'b'; break;
    case S_IFSOCK: s += 's'; break;
    default: s += '?'; break;
    }
    const char letters[] = "rwxrwxrwx";
    // The mask 0400 shifted right by i steps from owner read down to other execute, in the same
    // order as letters[i].
    for (int i = 0; i < 9; ++i)
        s += (AMode & (0400u >> i)) ? letters[i] : '-';
    return s;
}

QMimeType MimeTypeOf(const std::string& APath, const TPlatformFileInfo& AInfo)
{
    QMimeDatabase db;
    // Folders get inode/directory without any lookup by name or content.
    if (AInfo.Kind == pfkFolder)
        return db.mimeTypeForName(QStringLiteral("inode/directory"));
    // Only regular files may be looked into; anything else goes by its name.
    return db.mimeTypeForFile(Q(APath), AInfo.Kind == pfkFile ? QMimeDatabase::MatchDefault
                                                              : QMimeDatabase::MatchExtension);
}

} // namespace

TFilePropertiesDialog::TFilePropertiesDialog(const std::string& APath, const TFilePropertiesCaptions& ACaptions,
                                             QWidget* AParent)
    : QDialog(AParent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    std::string folder, name;
    if (!SplitAtLastBackslash(APath, folder, name))
        name = APath;
    // An absolute path that splits into an empty folder shows its location as "/".
    if (folder.empty() && !APath.empty() && APath.front() == '/')
        folder.assign(1, '/');
    // An empty name falls back to the whole path, so the window title is not empty for a non-empty
    // path.
    if (name.empty())
        name = APath;
    setWindowTitle(Q(name));

    TPlatformFileInfo info;
    // When the file info can't be read, only the Location row is added; the MIME lookup and icon
    // choice still run on whatever info holds.
    const bool exists = PlatformGetFileInfo(APath, info);
    const QMimeType mime = MimeTypeOf(APath, info);

    FRows.emplace_back(ACaptions.StrLocation, folder);
    if (exists) {
        FRows.emplace_back(ACaptions.StrType, mime.comment().toStdString());
        // Size is shown for regular files only.
        if (info.Kind == pfkFile)
            FRows.emplace_back(ACaptions.StrSize, FileSizeToBestUnitStr(static_cast<std::int64_t>(info.Size)));
        FRows.emplace_back(ACaptions.StrModified, TimeText(info.ModifyTime));
        // The Created row appears only where the platform reports a birth time.
        if (info.BirthTime.Valid)
            FRows.emplace_back(ACaptions.StrCreated, TimeText(info.BirthTime));
        FRows.emplace_back(ACaptions.StrAccessed, TimeText(info.AccessTime));
        FRows.emplace_back(ACaptions.StrPermissions, ModeText(info.Mode));
        FRows.emplace_back(ACaptions.StrOwner, PlatformUserName(info.Uid) + ":" + PlatformGroupName(info.Gid));
    }

    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    // Icon search order: the MIME type's own theme icon, then its generic one, then the style's
    // stock folder or file icon.
    QIcon themed = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    if (themed.isNull())
        themed = style()->standardIcon(info.Kind == pfkFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    icon->setPixmap(themed.pixmap(32, 32));
    head->addWidget(icon);
    auto* title = PlainLabel(name, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    head->addWidget(title, 1);
    top->addLayout(head);

    auto* form = new QFormLayout;
    // Each row gets its own caption label and a wrapping, selectable value label; being parented
    // to the dialog, they are freed with it.
    for (const auto& [caption, value] : FRows) {
        auto* valueLabel = PlainLabel(value, this);
        valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        valueLabel->setWordWrap(true);
        form->addRow(PlainLabel(caption, this), valueLabel);
    }
    top->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
    // At least 360 pixels wide, however short the values; the height follows the content.
    resize(sizeHint().expandedTo(QSize(360, 0)));
}

void ShowFileProperties(std::string_view APath)
{
    std::string path = Trim(APath);
    // Drops one trailing slash but keeps "/" itself, since the size must exceed one.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    ShowFilePropertiesDialog(path);
}

void ShowFilePropertiesDialog(std::string_view APath)
{
    const std::string path(APath);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus, the own dialog opens at once.
    if (!bus.isConnected()) {
        ShowOwnFilePropertiesDialog(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    // ShowItemProperties takes a list of URIs and a startup id, passed empty here.
    call << QStringList{QString::fromLatin1(FilePathToUri(path))} << QString();
    // Times out after 5000 ms; a timeout finishes as an error and so brings up the own dialog.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // The path is captured by value because APath's storage may be gone when the reply arrives;
    // with the watcher as context, the lambda is disconnected once the watcher is deleted.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher* AWatcher) {
        if (AWatcher->isError())
            ShowOwnFilePropertiesDialog(path);
        AWatcher->deleteLater();
    });
}

TFilePropertiesDialog* ShowOwnFilePropertiesDialog(std::string_view APath)
{
    // Parentless and deleting itself on close, so the returned pointer is valid only until the
    // user closes the dialog.
    auto* dialog = new TFilePropertiesDialog(std::string(APath), FilePropertiesCaptions);
    dialog->show();
    return dialog;
}
