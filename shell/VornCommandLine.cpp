/*
 * Sorts command-line words into settings files, folders, files, other words and key=value pairs,
 * and carries the pairs into a file list's filters and an output panel's values.
 * FillBatchParameters makes the defaults that ClassifyParameters copies first, so every batch key
 * has a value before the words override it. The two Apply functions then read those keys, and a
 * missing key and an empty default read the same to them.
 */
#include "shell/VornCommandLine.h"

#include "filelist/FileListViewCore.h"
#include "filelist/KelFileFilterObjects.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelFileAndDirFuncs.h"
#include "platform/PlatformSafeFile.h"

namespace {

std::string Trimmed(const TKeyValueArrayObj& AKeyValues, std::string_view AKey)
{
    // A missing key reads as empty, and trimming makes a value of blanks count as empty too.
    return TrimChars(AKeyValues.GetValue(AKey, ""), kTrimCharSet);
}

// An empty value or "keep" leaves that part of the output unchanged.
std::string KeepOr(std::string AValue)
{
    // The comparison is exact: "" and "keep" give "<keep>", while "Keep" passes through unchanged.
    if (AValue.empty() || AValue == "keep")
        return std::string(BatchKeepValue);
    return AValue;
}

} // namespace

void FillBatchParameters(TKeyValueArrayObj& AParameters)
{
    // Cleared first, so a second call yields exactly the defaults rather than the defaults
    // appended after old pairs.
    AParameters.Items.clear();
    AParameters.Add("save", "");
    AParameters.Add("save-folder", "keep");
    AParameters.Add("save-name", "keep");
    AParameters.Add("save-ext", "keep");
    AParameters.Add("save-format", "keep");
    AParameters.Add("search-subdirs", "1");
    AParameters.Add("filter-ext", "");
    AParameters.Add("filter-name", "");
    AParameters.Add("filter-name-matchcase", "0");
    AParameters.Add("filter-name-regex", "0");
    AParameters.Add("filter-hiddenfiles", "0");
    AParameters.Add("filter-onlytextfiles", "0");
    AParameters.Add("openfile", "0");
    AParameters.Add("delfile", "0");
}

TCommandLineParameters ClassifyParameters(const TStrArray& AParameters, std::string_view ASettingsExtension,
                                          const TKeyValueArrayObj& ABatchDefaults)
{
    TCommandLineParameters result;
    // The defaults go in before any word, so a key given on the command line replaces its default
    // instead of adding a second entry.
    result.KeyValues.AddAll(ABatchDefaults);
    for (const std::string& parameter : AParameters) {
        // Paths relative to the folder the program was started in become
        // absolute: the list compares and shows whole paths.
        if (HasFileExt(parameter, ASettingsExtension)) {
            // The extension test comes first, so an existing settings file is never listed among
            // the plain files.
            result.SettingsFiles.push_back(AbsolutePathFromWorkingFolder(parameter));
        } else if (!parameter.empty() && FolderExistsByFind(parameter)) {
            std::string folder = AbsolutePathFromWorkingFolder(parameter);
            if (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            result.Folders.push_back(folder);
        } else if (!parameter.empty() && PlatformIsRegularFile(parameter)) {
            result.Files.push_back(AbsolutePathFromWorkingFolder(parameter));
        } else if (IsBatchSwitch(parameter)) {
            // A switch, read by the start-up itself.
        } else if (parameter.find('=') == std::string::npos) {
            result.Others.push_back(parameter);
        } else {
            // Split at the first "=": "a=b=c" gives key "a" and value "b=c", and "=x" gives an
            // empty key.
            const std::size_t equals = parameter.find('=');
            result.KeyValues.SetValue(parameter.substr(0, equals), parameter.substr(equals + 1));
        }
    }
    return result;
}

bool IsBatchFlagOn(const TKeyValueArrayObj& AKeyValues, std::string_view AKey)
{
    return AKeyValues.GetValue(AKey, "") == "1";
}

void ApplyBatchParametersToList(TFileListViewCore& AList, const TCommandLineParameters& AParameters)
{
    // Both are switched off before any file is added, so the batch run opens no progress window
    // and loads no icons.
    AList.ShowFileSearchProgressDialog = false;
    AList.ShowFileIcons = false;
    for (const std::string& file : AParameters.Files)
        AList.AddFile(file, false);
    // Without folders the filters are never set; the single files above are added regardless of
    // them.
    if (AParameters.Folders.empty())
        return;
    const TKeyValueArrayObj& values = AParameters.KeyValues;
    TFileNameFilterObj& nameFilter = AList.FileNameFilter();
    // The list's current name filter stays unless a non-empty filter-name replaces it, but
    // SetFilter still runs, so the regex and match-case flags always take the batch values.
    std::string filterText = nameFilter.FilterStr;
    const std::string filterName = Trimmed(values, "filter-name");
    if (!filterName.empty())
        filterText = filterName;
    const std::string filterExt = Trimmed(values, "filter-ext");
    if (!filterExt.empty())
        AList.FileExtensionFilter().AddExtensions(filterExt, "-", true);
    nameFilter.SetFilter(filterText, IsBatchFlagOn(values, "filter-name-regex"),
                         IsBatchFlagOn(values, "filter-name-matchcase"));
    AList.SearchSubDirectories = IsBatchFlagOn(values, "search-subdirs");
    AList.AddHiddenFiles = IsBatchFlagOn(values, "filter-hiddenfiles");
    AList.AddOnlyTextFiles = IsBatchFlagOn(values, "filter-onlytextfiles");
    // Folders come last, so the search runs with the subfolder, hidden-file and text-only switches
    // already set.
    for (const std::string& folder : AParameters.Folders)
        AList.AddFolder(folder);
}

void ApplyBatchParametersToOutput(TBatchOutputTarget& APanel, const TKeyValueArrayObj& AKeyValues)
{
    const std::string folder = KeepOr(Trimmed(AKeyValues, "save-folder"));
    const std::string name = KeepOr(Trimmed(AKeyValues, "save-name"));
    const std::string extension = KeepOr(Trimmed(AKeyValues, "save-ext"));
    std::string format = KeepOr(Trimmed(AKeyValues, "save-format"));
    // Example: save-ext "txt" with an empty save-format gives format "txt"; with both empty the
    // format is "<keep>".
    if (format == BatchKeepValue)
        format = extension;
    // The extension itself is never passed to the panel; it only serves as the format's fallback.
    APanel.SetValFolder(folder);
    APanel.SetValName(name);
    APanel.SetValFormat(format);
    APanel.SetOptOpenFileAfterCreating(IsBatchFlagOn(AKeyValues, "openfile"));
    APanel.SetOptDeleteOriginalFile(IsBatchFlagOn(AKeyValues, "delfile"));
    const std::string save = Trimmed(AKeyValues, "save");
    // Applied after the single values, so a save path overrides folder, name and format; its false
    // result is ignored.
    if (!save.empty())
        APanel.SetValuesFromPath(save);
}
