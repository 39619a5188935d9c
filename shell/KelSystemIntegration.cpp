/*
 * Maps the program's desktop integration onto freedesktop files. Autostart entries and shortcuts
 * are .desktop launchers. A file association is a hidden handler entry in the user's applications
 * folder plus its name in the user's mimeapps.list, with a shared-MIME package of our own when the
 * extension has no type yet. Lookups walk the XDG folders in precedence order, user folders first,
 * while association writes go only to the user's own folders. Edits read a file whole, change it
 * in memory and replace it; AssociateFileExtension undoes its earlier steps when a later one
 * fails.
 */
#include "shell/KelSystemIntegration.h"

#include "controls/KelControlHelpers.h"
#include "foundation/KelBasic.h"
#include "foundation/KelUnicode.h"
#include "platform/PlatformSafeFile.h"
#include "platform/PlatformUserFolders.h"
#include "foundation/KelDesktopEntries.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Group names inside mimeapps.list: the defaults in order of preference, the associations added
// for a type, and the associations hidden for it.
constexpr std::string_view kDefaultGroup = "Default Applications";
constexpr std::string_view kAddedGroup = "Added Associations";
constexpr std::string_view kRemovedGroup = "Removed Associations";
// Our own MIME definitions: one package file per extension, so that removing
// one extension leaves the globs of the others.
constexpr std::string_view kPackagePrefix = "extension-";
constexpr std::string_view kPackageSuffix = ".xml";
// Upper bound for each cache tool run; RunTool blocks its caller while it waits.
constexpr int kToolTimeoutMs = 30000;

bool IsValidEntryName(std::string_view AName)
{
    // The name becomes one file name inside a folder. "My App" passes, while "", ".", "..", "a/b",
    // a control character or broken UTF-8 are refused.
    if (AName.empty() || AName == "." || AName == ".." || !IsValidUtf8(AName))
        return false;
    return std::none_of(AName.begin(), AName.end(),
                        [](char c) { return c == '/' || static_cast<unsigned char>(c) < 0x20; });
}

bool PathExists(const std::string& APath)
{
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as present.
    return ::lstat(APath.c_str(), &st) == 0;
}

// True when the file is gone afterwards.
bool RemoveFile(const std::string& APath)
{
    // A file that was already gone counts as success too, so removing twice is harmless.
    if (::unlink(APath.c_str()) == 0 || errno == ENOENT)
        return true;
    return !PathExists(APath);
}

// mimeapps.list, globs2 and our package files are far smaller.
constexpr std::size_t kMaxListFileSize = 16u << 20;

std::string ReadSmallFile(const std::string& APath)
{
    std::string text;
    // Any read failure, a missing file included, yields an empty text, and callers treat that like
    // a file without entries.
    if (PlatformReadFile(APath, text, kMaxListFileSize).Status != pfsOk)
        return {};
    return text;
}

// The whole text of a file that is edited and written back: "" for a missing
// file; false when it cannot be read whole, as writing back only a part
// would lose the rest.
bool ReadFileToEdit(const std::string& APath, std::string& AText)
{
    const TPlatformFileStatus status = PlatformReadFile(APath, AText, kMaxListFileSize + 1).Status;
    if (status == pfsMissing) {
        AText.clear();
        return true;
    }
    // The size check refuses a text longer than kMaxListFileSize even when the read itself
    // succeeded.
    return status == pfsOk && AText.size() <= kMaxListFileSize;
}

std::string ProgramFolder(std::string_view AProgramPath)
{
    const std::size_t slash = AProgramPath.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // "/usr/bin/prog" gives "/usr/bin", "/prog" gives "/", and a bare "prog" gives "", meaning no
    // folder is known.
    return slash == 0 ? std::string("/") : std::string(AProgramPath.substr(0, slash));
}

TStrArray SplitAtBlanks(std::string_view AText)
{
    TStrArray words;
    SplitAtCharSet(words, TCharSet(" "), AText, false);
    // Runs of blanks leave empty pieces, which are dropped: "-a  -b" gives {"-a", "-b"}.
    words.erase(std::remove(words.begin(), words.end(), std::string()), words.end());
    return words;
}

std::string AutostartEntryPath(std::string_view AName, bool AAllUsers)
{
    const std::string folder = AutostartFolder(AAllUsers);
    if (folder.empty() || !IsValidEntryName(AName))
        return {};
    // Empty when there is no autostart folder or the name is unusable, which makes the callers
    // fail.
    return folder + "/" + std::string(AName) + ".desktop";
}

// The program and the rest of an entry's command line; false when the entry
// is missing, hidden (switched off) or has no usable Exec.
bool ReadEntryCommand(const std::string& APath, TStrArray& AArguments)
{
    TDesktopEntryKeys keys;
    // Hidden=true is how an autostart entry is switched off, so such an entry counts as absent.
    if (!ReadDesktopEntryFile(APath, keys) || DesktopEntryValue(keys, "Hidden") == "true")
        return false;
    return ParseExecValue(DesktopEntryValue(keys, "Exec"), AArguments) && !AArguments.empty();
}

// --- MIME types -----------------------------------------------------------

std::vector<std::string> DataFolders()
{
    std::vector<std::string> dirs;
    // The user's data folder comes first, which gives it precedence over the system folders in
    // every lookup that takes the first match.
    if (const std::string home = PlatformXdgDataHome(); !home.empty())
        dirs.push_back(home);
    for (auto& dir : PlatformXdgDataDirs())
        dirs.push_back(std::move(dir));
    return dirs;
}

std::string PackagesFolder()
{
    const std::string home = PlatformXdgDataHome();
    // Own packages are only ever written for the current user.
    return home.empty() ? std::string() : home + "/mime/packages";
}

std::string OwnPackagePath(std::string_view AExtension)
{
    const std::string folder = PackagesFolder();
    if (folder.empty())
        return {};
    // One file per extension: "abc" maps to <data home>/mime/packages/extension-abc.xml.
    return folder + "/" + std::string(kPackagePrefix) + std::string(AExtension) + std::string(kPackageSuffix);
}

std::string XmlEscape(std::string_view AText)
{
    // Covers the characters that matter in the double-quoted attributes and the element text that
    // WriteOwnPackage produces.
    std::string out;
    for (const char c : AText) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The type our package file for the extension defines; we write these files
// ourselves, so the first type attribute is the one.
std::string OwnPackageMimeType(const std::string& APath)
{
    const std::string text = ReadSmallFile(APath);
    constexpr std::string_view marker = "<mime-type type=\"";
    // Without a file, or without the marker, the result is empty, which callers read as no own
    // package.
    const std::size_t start = text.find(marker);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + marker.size();
    const std::size_t end = text.find('"', from);
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

bool WriteOwnPackage(const std::string& APath, std::string_view AMimeType, std::string_view AComment,
                     std::string_view AExtension)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    // For the type "application/x-myfiles", the comment "My files" and the extension "abc", this
    // yields one mime-type element with the glob "*.abc".
    xml += "  <mime-type type=\"" + XmlEscape(AMimeType) + "\">\n";
    xml += "    <comment>" + XmlEscape(AComment) + "</comment>\n";
    xml += "    <glob pattern=\"*." + XmlEscape(AExtension) + "\"/>\n";
    xml += "  </mime-type>\n</mime-info>\n";
    return PlatformWriteFileReplacing(APath, xml, true).Status == pfsOk;
}

// The shared MIME database's type for "*.<ext>": the globs2 files in order
// of precedence, the highest weight winning.
std::string DatabaseMimeType(std::string_view AExtension)
{
    std::string best;
    int bestWeight = -1;
    // bestWeight carries over from folder to folder, and a non-empty result replaces the type
    // found so far.
    for (const auto& dir : DataFolders()) {
        if (std::string type = GlobsMimeType(ReadSmallFile(dir + "/mime/globs2"), AExtension, bestWeight);
            !type.empty())
            best = std::move(type);
    }
    return best;
}

// The first file of the desktop entry ID in the application folders; a
// "-" in the ID may stand for a subfolder.
std::string FindDesktopEntry(std::string_view AID)
{
    for (const auto& dir : DataFolders()) {
        const std::string base = dir + "/applications/";
        if (PlatformIsRegularFile(base + std::string(AID)))
            return base + std::string(AID);
        // Each candidate turns exactly one dash into a slash. "org-foo-bar.desktop" is tried as
        // itself, then as "org/foo-bar.desktop", then as "org-foo/bar.desktop"; deeper nesting is
        // not tried.
        for (std::size_t dash = AID.find('-'); dash != std::string_view::npos; dash = AID.find('-', dash + 1)) {
            std::string nested(AID);
            nested[dash] = '/';
            if (PlatformIsRegularFile(base + nested))
                return base + nested;
        }
    }
    return {};
}

bool IsInstalledEntry(std::string_view AID)
{
    const std::string path = FindDesktopEntry(AID);
    if (path.empty())
        return false;
    TDesktopEntryKeys keys;
    // A hidden entry counts as not installed, so a default naming it is passed over.
    return ReadDesktopEntryFile(path, keys) && DesktopEntryValue(keys, "Hidden") != "true";
}

std::vector<std::string> MimeAppsListFiles()
{
    TStrArray desktops;
    if (const char* current = std::getenv("XDG_CURRENT_DESKTOP"))
        SplitAtCharSet(desktops, TCharSet(":"), Utf8LowerCase(current), false);
    std::vector<std::string> files;
    auto add = [&](const std::string& ADir) {
        for (const auto& desktop : desktops) {
            if (!desktop.empty())
                files.push_back(ADir + "/" + desktop + "-mimeapps.list");
        }
        files.push_back(ADir + "/mimeapps.list");
    };
    // The order is the lookup precedence: the user's config folder, the system config folders,
    // then the applications folders of the data directories.
    if (const std::string home = PlatformXdgConfigHome(); !home.empty())
        add(home);
    for (const auto& dir : PlatformXdgConfigDirs())
        add(dir);
    for (const auto& dir : DataFolders())
        add(dir + "/applications");
    return files;
}

std::string UserMimeAppsList()
{
    const std::string home = PlatformXdgConfigHome();
    // The only mimeapps.list that this code writes.
    return home.empty() ? std::string() : home + "/mimeapps.list";
}

std::string UserApplicationsFolder()
{
    const std::string home = PlatformXdgDataHome();
    return home.empty() ? std::string() : home + "/applications";
}

TStrArray WithoutItem(TStrArray AItems, std::string_view AItem)
{
    // Removes every copy of the item from the copy passed in and returns it.
    AItems.erase(std::remove(AItems.begin(), AItems.end(), AItem), AItems.end());
    return AItems;
}

// Another of our extensions still gives files the type.
bool OtherOwnExtensionHasType(std::string_view AExtension, std::string_view AMimeType)
{
    std::error_code error;
    const std::string own = OwnPackagePath(AExtension);
    // The error_code overload turns a missing packages folder into an empty walk instead of an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(PackagesFolder(), error)) {
        const std::string path = item.path().string();
        const std::string name = item.path().filename().string();
        // Only files named like our own packages count, and the package of the extension itself is
        // skipped.
        if (path == own || name.rfind(kPackagePrefix, 0) != 0 || !name.ends_with(kPackageSuffix))
            continue;
        if (OwnPackageMimeType(path) == AMimeType)
            return true;
    }
    return false;
}

void RunTool(const char* AProgram, const std::string& AFolder)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(AProgram));
    // A tool that is not installed, or a folder that does not exist yet, means there is nothing to
    // rebuild.
    if (program.isEmpty() || !PathExists(AFolder))
        return;
    QProcess process;
    // Their reports are of no use to the user; a failure only leaves the old database.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, QStringList{QString::fromStdString(AFolder)});
    // Waits at most kToolTimeoutMs for the tool to end.
    if (process.waitForStarted())
        process.waitForFinished(kToolTimeoutMs);
}

} // namespace

// --- Autostart ------------------------------------------------------------

std::string AutostartFolder(bool AAllUsers)
{
    // For all users, the entry goes into the first XDG config folder; for the user, into the
    // config home, or nowhere when that is unknown.
    if (AAllUsers)
        return PlatformXdgConfigDirs().front() + "/autostart";
    const std::string home = PlatformXdgConfigHome();
    return home.empty() ? std::string() : home + "/autostart";
}

bool SetAutostartRegistry(std::string_view AName, std::string_view AProgramPath, std::string_view AParameters,
                          bool ADelete, bool AAllUsers)
{
    const std::string path = AutostartEntryPath(AName, AAllUsers);
    if (path.empty() || AProgramPath.empty())
        return false;
    if (ADelete)
        return RemoveFile(path);
    std::string exec;
    // Each blank-separated parameter becomes one Exec argument: "-a  -b" gives two.
    if (!BuildExecValue(AProgramPath, SplitAtBlanks(AParameters), exec))
        return false;
    const TDesktopEntryKeys keys = {{"Type", "Application"}, {"Name", std::string(AName)}, {"Exec", exec}};
    // The user's folder is made like the Run key that always exists; the
    // folder of all users belongs to the system.
    if (!WriteDesktopEntryFile(path, keys, !AAllUsers))
        return false;
    // Reading the entry back confirms that the Exec on disk is the one that was built.
    TDesktopEntryKeys written;
    return ReadDesktopEntryFile(path, written) && DesktopEntryValue(written, "Exec") == exec;
}

bool ReadAutostartRegistry(std::string_view AName, std::string_view AProgramPath, bool AAllUsers,
                           std::string& AParameters)
{
    AParameters.clear();
    const std::string path = AutostartEntryPath(AName, AAllUsers);
    TStrArray arguments;
    // Only an entry whose first Exec argument is exactly AProgramPath counts; an entry that starts
    // another program is reported as absent.
    if (path.empty() || AProgramPath.empty() || !ReadEntryCommand(path, arguments) || arguments[0] != AProgramPath)
        return false;
    std::string parameters;
    // The arguments come back joined by single blanks: an Exec of "/opt/p -a -b" gives "-a -b".
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1)
            parameters += ' ';
        parameters += arguments[i];
    }
    AParameters = Trim(parameters);
    return true;
}

// --- Shortcuts ------------------------------------------------------------

std::string GetShortcutPath(std::string_view AName, std::int32_t AFolderKind, std::string_view AFolder)
{
    if (!IsValidEntryName(AName))
        return {};
    std::string folder;
    switch (AFolderKind) {
    case sfkDesktop: folder = PlatformXdgUserDir("DESKTOP"); break;
    case sfkStartup: folder = AutostartFolder(false); break;
    case sfkCommonStartup: folder = AutostartFolder(true); break;
    case sfkGivenFolder:
        folder = std::string(AFolder);
        // Trailing slashes are stripped, but a lone "/" stays: "/tmp//" with the name "X" gives
        // "/tmp/X.desktop".
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        break;
    // An unknown folder kind gives an empty path, which makes every shortcut call fail.
    default: return {};
    }
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder + std::string(AName) + ".desktop";
}

bool CreateShortcut(std::string_view AProgramPath, std::string_view AArguments, std::string_view AName,
                    std::string_view AFolder, std::int32_t AFolderKind)
{
    const std::string path = GetShortcutPath(AName, AFolderKind, AFolder);
    std::string exec;
    if (path.empty() || AProgramPath.empty() || !BuildExecValue(AProgramPath, SplitAtBlanks(AArguments), exec))
        return false;
    TDesktopEntryKeys keys = {{"Type", "Application"}, {"Name", std::string(AName)}, {"Exec", exec}};
    // Path sets the launcher's working folder to the folder the program lies in.
    if (const std::string folder = ProgramFolder(AProgramPath); !folder.empty())
        keys.emplace_back("Path", folder);
    if (!WriteDesktopEntryFile(path, keys, AFolderKind == sfkStartup))
        return false;
    // File managers start only launchers that are executable.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        (void)::chmod(path.c_str(), (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2));
    return true;
}

bool ShortcutExists(std::string_view AName, std::int32_t AFolderKind, std::string_view AFolder)
{
    const std::string path = GetShortcutPath(AName, AFolderKind, AFolder);
    return !path.empty() && PlatformIsRegularFile(path);
}

bool DeleteShortcut(std::string_view AName, std::int32_t AFolderKind, std::string_view AFolder)
{
    const std::string path = GetShortcutPath(AName, AFolderKind, AFolder);
    return !path.empty() && RemoveFile(path);
}

// --- File associations ----------------------------------------------------

std::string NormalizeAssociationExtension(std::string_view AExtension)
{
    // The leading dot is optional: ".TXT" and "TXT" both give "txt".
    if (!AExtension.empty() && AExtension.front() == '.')
        AExtension.remove_prefix(1);
    if (AExtension.empty() || !IsValidUtf8(AExtension))
        return {};
    for (const char c : AExtension) {
        // Glob and path characters would change the package's glob pattern or its file name, so
        // such an extension is refused.
        if (c == '/' || c == '*' || c == '?' || c == '[' || c == ']' || c == '\\' ||
            static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {};
    }
    return Utf8LowerCase(AExtension);
}

std::string AssociationTypeID(std::string_view ADescription)
{
    // Blanks are dropped, and every other byte outside letters, digits, "-", "_" and "." becomes
    // "_": "My Files (v2)" gives "MyFiles_v2_". A non-ASCII letter becomes one "_" per UTF-8 byte.
    std::string id;
    for (const char c : ADescription) {
        if (c == ' ')
            continue;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        id += plain ? c : '_';
    }
    // A leading "." would hide the handler entry.
    if (!id.empty() && id.front() == '.')
        id.front() = '_';
    return id;
}

std::string AssociationMimeType(std::string_view AExtension)
{
    const std::string extension = NormalizeAssociationExtension(AExtension);
    if (extension.empty())
        return {};
    // Our own package wins over the shared database, so a type we defined is found even before the
    // database is rebuilt.
    if (std::string own = OwnPackageMimeType(OwnPackagePath(extension)); !own.empty())
        return own;
    return DatabaseMimeType(extension);
}

std::string DefaultDesktopEntryID(std::string_view AMimeType)
{
    if (AMimeType.empty())
        return {};
    for (const auto& file : MimeAppsListFiles()) {
        const std::string text = ReadSmallFile(file);
        if (text.empty())
            continue;
        // Files are searched in precedence order, and within a file a listed default that is not
        // installed is passed over for the next one.
        for (const auto& id : MimeAppsListItems(text, kDefaultGroup, AMimeType)) {
            if (IsInstalledEntry(id))
                return id;
        }
    }
    return {};
}

bool AssociateFileExtension(std::string_view AExtension, std::string_view ATypeDescription,
                            std::string_view AProgramPath, const TFileAssociationOptions& AOptions)
{
    const std::string extension = NormalizeAssociationExtension(AExtension);
    const std::string typeID = AssociationTypeID(ATypeDescription);
    const std::string applications = UserApplicationsFolder();
    const std::string mimeApps = UserMimeAppsList();
    if (extension.empty() || typeID.empty() || AProgramPath.empty() || applications.empty() || mimeApps.empty())
        return false;

    // "%1" is the file in the command argument; the desktop calls it %f.
    TStrArray arguments;
    // A command argument of "-o %1" gives the Exec "<program> -o %f".
    if (!ParseExecValue(AOptions.CommandArgument, arguments))
        return false;
    for (auto& argument : arguments) {
        if (argument == "%1")
            argument = "%f";
    }
    std::string exec;
    std::string text;
    if (!BuildExecValue(AProgramPath, arguments, exec) || !ReadFileToEdit(mimeApps, text))
        return false;

    std::string mimeType = AssociationMimeType(extension);
    const std::string packagePath = OwnPackagePath(extension);
    bool packageWritten = false;
    // With no known type, a new one is made from the description ("MyFiles_v2_" gives
    // "application/x-myfiles_v2_") and defined by our own package.
    if (mimeType.empty()) {
        mimeType = "application/x-" + AsciiLowerCase(typeID);
        if (!WriteOwnPackage(packagePath, mimeType, ATypeDescription, extension))
            return false;
        packageWritten = true;
    }
    const std::string handlerID = typeID + ".desktop";
    const std::string handlerPath = applications + "/" + handlerID;
    // A failed step puts back what the earlier steps replaced.
    const bool hadHandler = PathExists(handlerPath);
    std::string oldHandlerText;
    // canRestore is false when an existing handler cannot be read whole; fail() then leaves the
    // new handler in place.
    const bool canRestore = ReadFileToEdit(handlerPath, oldHandlerText);
    bool handlerWritten = false;
    // fail() undoes the steps in reverse order: the handler file is restored or removed, then a
    // package written here is removed. A type taken from the database leaves the packages alone.
    auto fail = [&] {
        if (handlerWritten) {
            if (hadHandler && canRestore)
                (void)PlatformWriteFileReplacing(handlerPath, oldHandlerText, false);
            else if (!hadHandler)
                RemoveFile(handlerPath);
        }
        if (packageWritten)
            RemoveFile(packagePath);
        return false;
    };

    TDesktopEntryKeys old;
    TStrArray types;
    // Types the handler already lists are kept, so one handler can serve several extensions of
    // different types.
    if (ReadDesktopEntryFile(handlerPath, old))
        types = SplitDesktopEntryList(DesktopEntryValue(old, "MimeType"));
    if (std::find(types.begin(), types.end(), mimeType) == types.end())
        types.push_back(mimeType);
    TDesktopEntryKeys keys = {{"Type", "Application"},
                              {"Name", std::string(ATypeDescription)},
                              {"Exec", exec},
                              {"NoDisplay", "true"},
                              {"MimeType", JoinDesktopEntryList(types)}};
    if (!AOptions.Icon.empty())
        keys.emplace_back("Icon", AOptions.Icon);
    if (!WriteDesktopEntryFile(handlerPath, keys, true))
        return fail();
    handlerWritten = true;

    // The handler goes first; earlier defaults stay behind it as fallbacks.
    TStrArray defaults = WithoutItem(MimeAppsListItems(text, kDefaultGroup, mimeType), handlerID);
    // For the handler H.desktop, the defaults [a.desktop, H.desktop] become [H.desktop,
    // a.desktop].
    defaults.insert(defaults.begin(), handlerID);
    text = SetMimeAppsListItems(text, kDefaultGroup, mimeType, defaults);
    TStrArray added = WithoutItem(MimeAppsListItems(text, kAddedGroup, mimeType), handlerID);
    added.insert(added.begin(), handlerID);
    text = SetMimeAppsListItems(text, kAddedGroup, mimeType, added);
    const TStrArray removed = MimeAppsListItems(text, kRemovedGroup, mimeType);
    // A handler listed under Removed Associations would stay hidden for the type, so it is taken
    // out there.
    if (std::find(removed.begin(), removed.end(), handlerID) != removed.end())
        text = SetMimeAppsListItems(text, kRemovedGroup, mimeType, WithoutItem(removed, handlerID));
    // Until this write succeeds no association exists, and fail() returns the files to their
    // earlier state.
    if (PlatformWriteFileReplacing(mimeApps, text, true).Status != pfsOk)
        return fail();

    // A newly written package enters the shared MIME database only when update-mime-database runs,
    // which NotifyFileAssociationChange does.
    if (AOptions.NotifyShell)
        NotifyFileAssociationChange();
    return true;
}

bool RemoveFileAssociation(std::string_view AExtension, bool ANotify)
{
    const std::string extension = NormalizeAssociationExtension(AExtension);
    const std::string mimeType = AssociationMimeType(extension);
    const std::string mimeApps = UserMimeAppsList();
    const std::string applications = UserApplicationsFolder();
    std::string text;
    if (mimeType.empty() || mimeApps.empty() || applications.empty() || !ReadFileToEdit(mimeApps, text))
        return false;
    const TStrArray defaults = MimeAppsListItems(text, kDefaultGroup, mimeType);
    if (defaults.empty())
        return false;
    // The first default is taken as this program's handler, and it must be a file in the user's
    // applications folder; otherwise nothing is changed.
    const std::string handlerID = defaults.front();
    const std::string handlerPath = applications + "/" + handlerID;
    if (!IsValidEntryName(handlerID) || !PlatformIsRegularFile(handlerPath))
        return false;

    // Extensions of one type share its default: it goes with the last of them.
    const bool typeStillUsed = OtherOwnExtensionHasType(extension, mimeType);
    const TStrArray otherDefaults = WithoutItem(defaults, handlerID);
    // For example, when own packages for "abc" and "abd" both define application/x-foo, removing
    // "abc" leaves mimeapps.list and the handler as they are and deletes only extension-abc.xml.
    if (!typeStillUsed) {
        text = SetMimeAppsListItems(text, kDefaultGroup, mimeType, otherDefaults);
        text = SetMimeAppsListItems(text, kAddedGroup, mimeType,
                                    WithoutItem(MimeAppsListItems(text, kAddedGroup, mimeType), handlerID));
        // Only the default and added lists change; Removed Associations is left as it is.
        if (PlatformWriteFileReplacing(mimeApps, text, false).Status != pfsOk)
            return false;
    }
    // The glob stays while an earlier default still needs the type.
    if ((typeStillUsed || otherDefaults.empty()) && !RemoveFile(OwnPackagePath(extension)))
        return false;

    // The handler file goes once no Default Applications key in the edited text names it;
    // otherwise only this type leaves its MimeType list. For a type taken from the database, the
    // own package path is missing, and RemoveFile counts that as removed.
    if (MimeAppsListKeysNaming(text, kDefaultGroup, handlerID).empty()) {
        if (!RemoveFile(handlerPath))
            return false;
    } else if (!typeStillUsed) {
        TDesktopEntryKeys keys;
        if (ReadDesktopEntryFile(handlerPath, keys)) {
            for (auto& [key, value] : keys) {
                if (key == "MimeType")
                    value = JoinDesktopEntryList(WithoutItem(SplitDesktopEntryList(value), mimeType));
            }
            if (!WriteDesktopEntryFile(handlerPath, keys, false))
                return false;
        }
    }
    if (ANotify)
        NotifyFileAssociationChange();
    return true;
}

std::string GetAssociatedProgram(std::string_view AExtension)
{
    const std::string id = DefaultDesktopEntryID(AssociationMimeType(AExtension));
    // Any failed step gives NulMarker() rather than an empty text.
    if (id.empty())
        return NulMarker();
    TDesktopEntryKeys keys;
    if (!ReadDesktopEntryFile(FindDesktopEntry(id), keys))
        return NulMarker();
    // Too short to name a program, as a bare quote pair.
    const std::string exec = DesktopEntryValue(keys, "Exec");
    TStrArray arguments;
    // Only the program, which is the first Exec argument, is returned, without its arguments.
    if (exec.size() <= 2 || !ParseExecValue(exec, arguments) || arguments.empty() || arguments[0].empty())
        return NulMarker();
    return arguments[0];
}

void NotifyFileAssociationChange()
{
    // Only the user's own caches are rebuilt; without a data home nothing runs.
    const std::string home = PlatformXdgDataHome();
    if (home.empty())
        return;
    RunTool("update-mime-database", home + "/mime");
    RunTool("update-desktop-database", home + "/applications");
}

bool IsAdmin()
{
    // An effective user ID of 0 is the root user.
    return ::geteuid() == 0;
}
