/*
 * Splits, compares and rewrites slash-separated paths as text: extensions, names, folder levels
 * and depth, shortened display forms, and short names of at most eight characters plus a
 * three-character extension. Only AbsolutePathFromWorkingFolder, GetShortPathByAPI and
 * IsRunningFromZip ask the system; the rest work on the bytes, and ShortenPath counts UTF-8
 * characters through the Utf8 helpers. The helpers differ in which dot counts: some take the last
 * dot in the whole path, others only a dot in the name after the last slash.
 */
#include "foundation/KelBasicPaths.h"

#include "foundation/KelBasic.h"
#include "foundation/KelProgramFolder.h"
#include "foundation/KelUnicode.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kDelim = '/';

// Drops every dot, so ".txt", "txt" and "..txt" compare alike.
std::string WithoutDots(std::string_view AText)
{
    std::string s;
    for (char c : AText)
        if (c != '.')
            s += c;
    return s;
}

// The text after the last '/', or the whole path when it has none.
std::string_view NamePart(std::string_view APath)
{
    const std::size_t slash = APath.rfind(kDelim);
    return slash == std::string_view::npos ? APath : APath.substr(slash + 1);
}

// Byte offset of the character with index AChars (clamped to the end).
std::size_t Utf8Offset(std::string_view AText, std::size_t AChars)
{
    std::size_t pos = 0;
    while (AChars > 0 && pos < AText.size()) {
        pos += Utf8SeqLen(AText, pos);
        --AChars;
    }
    return pos;
}

std::int32_t CharCount(std::string_view AText)
{
    return static_cast<std::int32_t>(Utf8Length(AText));
}

} // namespace

std::string ExtractFileExtNoDot(std::string_view AFileName)
{
    // Looks at the last dot in the whole path; when a '/' follows it, the dot belongs to a folder
    // and there is no extension. "a.tar.gz" gives "gz", ".bashrc" gives "bashrc" and "file." gives
    // an empty text.
    const std::size_t dot = AFileName.rfind('.');
    if (dot == std::string_view::npos)
        return std::string();
    const std::string_view after = AFileName.substr(dot + 1);
    if (after.find(kDelim) != std::string_view::npos)
        return std::string();
    return std::string(after);
}

bool HasFileExt(std::string_view AFileName, std::string_view AExtension)
{
    const std::string_view name = NamePart(AFileName);
    const std::size_t dot = name.rfind('.');
    std::string_view ext;
    // A dot at the start of the name does not begin an extension, so ".bashrc" has none and
    // matches only an empty extension. Dots and ASCII case are ignored, so "Photo.JPG" matches
    // both ".jpg" and "jpg".
    if (dot != std::string_view::npos && dot > 0)
        ext = name.substr(dot);
    return AsciiLowerCase(WithoutDots(ext)) == AsciiLowerCase(WithoutDots(AExtension));
}

bool HasFileExt2(std::string_view AFileName, std::string_view AExtension1, std::string_view AExtension2)
{
    return HasFileExt(AFileName, AExtension1) || HasFileExt(AFileName, AExtension2);
}

std::string ExtractFileNameNoExt(std::string_view APath)
{
    const std::string_view name = NamePart(APath);
    // Drops everything from the last dot of the name on: "/x/a.tar.gz" gives "a.tar", and
    // ".bashrc" gives an empty name.
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool SplitNameAndExt(std::string_view AFileName, std::string& AName, std::string& AExt)
{
    const std::size_t dot = AFileName.rfind('.');
    // AName keeps the folder: "/d/a.txt" gives "/d/a" and "txt". A dot found only in a folder
    // leaves the whole path as AName, and the result tells whether an extension was found.
    if (dot != std::string_view::npos && AFileName.find(kDelim, dot) == std::string_view::npos)
        AName = std::string(AFileName.substr(0, dot));
    else
        AName = std::string(AFileName);
    AExt = ExtractFileExtNoDot(AFileName);
    return !AExt.empty();
}

bool SplitAtLastBackslash(std::string_view APath, std::string& AFolder, std::string& AName)
{
    // Splits at the last '/': "/a" gives an empty folder and the name "a". Without a '/' both
    // outputs are cleared.
    const std::size_t slash = APath.rfind(kDelim);
    if (slash == std::string_view::npos) {
        AFolder.clear();
        AName.clear();
        return false;
    }
    AFolder = std::string(APath.substr(0, slash));
    AName = std::string(APath.substr(slash + 1));
    return true;
}

bool SplitPathNameExt(std::string_view APath, std::string& AFolder, std::string& AName, std::string& AExt)
{
    AFolder.clear();
    AName.clear();
    AExt.clear();
    // The extension is everything after the last dot of the whole path, and folder and name are
    // looked for only in front of it. "/d/a.txt" gives "/d", "a", "txt" and true; "a.txt" gives
    // "a" and "txt" but false, since the result is true only when both a dot and a slash are
    // found.
    const std::size_t dot = APath.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    AExt = std::string(APath.substr(dot + 1));
    const std::string_view before = APath.substr(0, dot);
    const std::size_t slash = before.rfind(kDelim);
    if (slash == std::string_view::npos) {
        AName = std::string(before);
        return false;
    }
    AFolder = std::string(before.substr(0, slash));
    AName = std::string(before.substr(slash + 1));
    return true;
}

std::string GetFolderNameByLevel(std::string_view APath, std::int32_t ALevel)
{
    std::string_view p = APath;
    // The trailing '/' and then the last element are dropped, leaving only folders:
    // "/home/u/docs/f.txt" splits into "", "home", "u" and "docs".
    if (!p.empty() && p.back() == kDelim)
        p.remove_suffix(1);
    const std::size_t slash = p.rfind(kDelim);
    p = slash == std::string_view::npos ? std::string_view() : p.substr(0, slash);
    TStrArray parts;
    SplitText(parts, "/", p);
    const auto count = static_cast<std::int64_t>(parts.size());
    std::int64_t index = ALevel;
    // Negative levels count back from the innermost folder: in that example -1 gives "docs" and 1
    // gives "home". A level that reaches or passes the count in either direction gives an empty
    // text, so -4 gives nothing.
    if (ALevel < 0) {
        if (-static_cast<std::int64_t>(ALevel) >= count)
            return std::string();
        index = count + ALevel;
    }
    if (index >= count)
        return std::string();
    // The drive part of an absolute path is its leading "/".
    if (index == 0 && parts[0].empty() && !APath.empty() && APath.front() == kDelim)
        return "/";
    return parts[static_cast<std::size_t>(index)];
}

std::string GetPathFromLevel(std::string_view APath, std::int32_t ALevel)
{
    if (ALevel == 0)
        return std::string(APath);
    // A positive level keeps the text from its ALevel-th '/' on: "/a/b/c" with 2 gives "/b/c".
    // With fewer slashes than that, the result is "/".
    if (ALevel > 0) {
        std::size_t pos = std::string_view::npos;
        std::size_t from = 0;
        for (std::int32_t n = 0; n < ALevel; ++n) {
            pos = APath.find(kDelim, from);
            if (pos == std::string_view::npos)
                return "/";
            from = pos + 1;
        }
        return std::string(APath.substr(pos));
    }
    // A negative level walks back over -ALevel + 1 slashes, so "/a/b/c" with -1 stops at the '/'
    // before b and gives "/b/c". Running out of slashes gives the whole path; the zero test keeps
    // pos - 1 from wrapping to npos, which would make rfind search from the end again.
    std::size_t pos = APath.size();
    for (std::int64_t n = 0; n < -static_cast<std::int64_t>(ALevel) + 1; ++n) {
        if (pos == 0)
            return std::string(APath);
        pos = APath.rfind(kDelim, pos - 1);
        if (pos == std::string_view::npos)
            return std::string(APath);
    }
    return std::string(APath.substr(pos));
}

std::int32_t GetFolderDepth(std::string_view APath)
{
    std::int32_t n = 0;
    for (char c : APath)
        if (c == kDelim)
            ++n;
    // Slashes minus the one before the file name: "/a/b/f" has depth 2, while "/f" and "f" have 0.
    return n > 1 ? n - 1 : 0;
}

void DropFirstFolder(std::string& AText)
{
    const std::size_t slash = AText.find(kDelim);
    // A text without '/' is left as it is.
    if (slash != std::string::npos)
        AText.erase(0, slash + 1);
}

std::string ShortenPath(std::string_view APath, std::int32_t AMaxLength)
{
    // Lengths are compared in characters, not bytes; texts without a '/' or short enough come back
    // unchanged.
    if (APath.find(kDelim) == std::string_view::npos || CharCount(APath) <= AMaxLength)
        return std::string(APath);
    const std::size_t lastSlash = APath.rfind(kDelim);
    const std::string name(APath.substr(lastSlash + 1));
    std::string drive;
    std::string rest(APath.substr(0, lastSlash + 1));
    // Leading slashes are kept apart as the drive and stay in front of every candidate. A path
    // made only of leading slashes and a name gives the bare name.
    while (!rest.empty() && rest.front() == kDelim) {
        drive += kDelim;
        rest.erase(0, 1);
    }
    if (rest.empty())
        return name;
    // The rest ends in "/", so every pass drops one folder until it is empty.
    while (true) {
        const std::size_t before = rest.size();
        DropFirstFolder(rest);
        if (rest.size() == before)
            rest.clear();
        // Folders are dropped from the front until the text fits: "/home/user/docs/report.txt"
        // with 20 tries "/.../user/docs/report.txt" (25) and then "/.../docs/report.txt" (20),
        // which fits.
        const std::string candidate = drive + "..." + "/" + rest + name;
        if (CharCount(candidate) <= AMaxLength)
            return candidate;
        // When every folder is gone and the text is still too long, its middle is cut: AMaxLength
        // / 2 - 2 characters from the front, "...", and AMaxLength / 2 - 1 from the end, at most
        // AMaxLength in all, e.g. 8 + 3 + 9 for 20. A limit of 5 or less gives the name alone,
        // which may exceed it.
        if (rest.empty()) {
            if (AMaxLength <= 5)
                return name;
            const std::size_t headChars = static_cast<std::size_t>(AMaxLength / 2 - 2);
            const std::size_t tailChars = static_cast<std::size_t>(AMaxLength / 2 - 1);
            const std::size_t total = Utf8Length(candidate);
            const std::size_t head = Utf8Offset(candidate, headChars);
            const std::size_t tail = Utf8Offset(candidate, total - tailChars);
            return candidate.substr(0, head) + "..." + candidate.substr(tail);
        }
    }
}

bool IsRunningFromZip()
{
    // True when the upper-cased program folder ends in ".ZIP/", so case does not matter, but the
    // trailing '/' must be there.
    const std::string folder = Utf8UpperCase(GetProgramFolder());
    const std::string_view suffix = ".ZIP/";
    return folder.size() >= suffix.size() && folder.compare(folder.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string AbsolutePathFromWorkingFolder(std::string_view APath)
{
    // Empty and absolute paths are returned as given.
    if (APath.empty() || APath.front() == kDelim)
        return std::string(APath);
    std::string folder(4096, '\0');
    // getcwd fails with ERANGE while the buffer is too small; the buffer then doubles until it
    // passes 1 MiB, and any other failure returns the path as given.
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE || folder.size() > (std::size_t(1) << 20))
            return std::string(APath);
        folder.resize(folder.size() * 2);
    }
    // Cuts the buffer at the terminating zero that getcwd wrote.
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    // The views point into joined, which must outlive them.
    std::vector<std::string_view> parts;
    const std::string joined = folder + kDelim + std::string(APath);
    const std::string_view text = joined;
    bool wentUp = false;
    // Runs while start <= size so that the part after the last '/' is read too. Empty parts and
    // "." are dropped, and ".." removes the previous part but never climbs above the root; with
    // working folder "/home/u", "../x/./y" gives "/home/x/y".
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(kDelim, start), text.size());
        const std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            wentUp = true;
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string_view part : parts) {
        result += kDelim;
        result += part;
    }
    // A trailing "/" stays: the caller may look for it.
    if (result.empty() || APath.back() == kDelim)
        result += kDelim;
    // ".." after a link leads where the link's target is: where the text
    // taken back names another file than the system finds, the path stays
    // as joined.
    struct stat asGiven {}, asTaken {};
    // Only texts that used ".." are checked. When the joined path exists and the normalized one is
    // missing or has another device and inode, the joined text is returned; a joined path that
    // does not exist keeps the normalized result.
    if (wentUp && ::stat(joined.c_str(), &asGiven) == 0 &&
        (::stat(result.c_str(), &asTaken) != 0 || asGiven.st_dev != asTaken.st_dev || asGiven.st_ino != asTaken.st_ino))
        return joined;
    return result;
}

std::string GetShortPath(std::string_view APath)
{
    // No conversion is made; the path comes back as given.
    return std::string(APath);
}

std::string GetShortPathByAPI(std::string_view APath)
{
    struct stat st {};
    const std::string path(APath);
    // Empty when the path is empty or stat cannot read it; otherwise the path comes back
    // unchanged, not shortened.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::string();
    return path;
}

std::string BuildShortPath(std::string_view APath)
{
    TStrArray parts;
    SplitText(parts, "/", APath);
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string part;
        for (char c : parts[i]) {
            // Keeps letters, digits and ( ) - . _, maps + , ; = [ ] to '_', keeps ':' only in the
            // first element, and drops every other byte, spaces and non-ASCII bytes included.
            if (c == '(' || c == ')' || c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') ||
                (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                part += c;
            else if (c == '+' || c == ',' || c == ';' || c == '=' || c == '[' || c == ']')
                part += '_';
            else if (c == ':' && i == 0)
                part += c;
        }
        const bool hasDot = part.find('.') != std::string::npos;
        // Elements longer than 8 without a dot, or 12 with one, become six characters, "~1" and up
        // to three extension characters, upper-cased. "Program Files" becomes "ProgramFiles" and
        // then "PROGRA~1"; "longfilename.html" becomes "LONGFI~1.HTM". Shorter elements keep their
        // case.
        if ((!hasDot && part.size() > 8) || (hasDot && part.size() > 12)) {
            std::string name, ext;
            if (SplitNameAndExt(part, name, ext))
                part = AsciiUpperCase(name.substr(0, 6) + "~1." + ext.substr(0, 3));
            else
                part = AsciiUpperCase(part.substr(0, 6) + "~1");
        }
        // Elements are joined by '/' again, so the empty first element of an absolute path keeps
        // its leading '/'.
        if (i > 0)
            out += kDelim;
        out += part;
    }
    return out;
}
