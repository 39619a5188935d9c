// Command-line parameters: sorting them into settings files, folders, files,
// key=value batch parameters and other words, and the batch path that turns
// the key=value pairs into the filters of a file list and the values of an
// output panel. Plain functions over the file system; GUI thread (the list
// core is the GUI thread's).
#pragma once

#include "foundation/KelArrayObjects.h"
#include "foundation/KelBasic.h"

#include <string>
#include <string_view>

class TFileListViewCore;

// Replaces the pairs with the 14 batch keys and their defaults, in order:
// "save", "save-folder", "save-name", "save-ext", "save-format",
// "search-subdirs", "filter-ext", "filter-name", "filter-name-matchcase",
// "filter-name-regex", "filter-hiddenfiles", "filter-onlytextfiles",
// "openfile", "delfile".
void FillBatchParameters(TKeyValueArrayObj& AParameters);

// "-batch" or "-cl": the switches that start the batch path.
inline bool IsBatchSwitch(std::string_view AText) { return AText == "-batch" || AText == "-cl"; }

// The word an output panel reads as "leave this part unchanged".
inline constexpr std::string_view BatchKeepValue = "<keep>";

struct TCommandLineParameters {
    // Parameters with the settings extension, as absolute paths, in order.
    TStrArray SettingsFiles;
    // Existing folders without a trailing "/" ("/" itself stays "/").
    TStrArray Folders;
    // Existing regular files, unchanged.
    TStrArray Files;
    // Everything else without "=".
    TStrArray Others;
    // The batch defaults with every key=value parameter applied (split at the
    // first "=", nothing trimmed; a later parameter wins, new keys appended).
    TKeyValueArrayObj KeyValues;
};

// Sorts the parameters by the first rule that fits: the settings extension
// (no dot, case ignored), an existing folder, an existing regular file,
// "-batch" or "-cl" (dropped), no "=" (other words), else a key=value pair.
// Relative paths are taken from the current folder.
TCommandLineParameters ClassifyParameters(const TStrArray& AParameters, std::string_view ASettingsExtension,
                                          const TKeyValueArrayObj& ABatchDefaults);

// What the batch path sets on an output panel. The panel type lives with the
// settings framework; it is reached through this interface.
class TBatchOutputTarget {
public:
    virtual ~TBatchOutputTarget() = default;
    virtual void SetValFolder(std::string_view AValue) = 0;
    virtual void SetValName(std::string_view AValue) = 0;
    virtual void SetValFormat(std::string_view AValue) = 0;
    virtual void SetOptOpenFileAfterCreating(bool AValue) = 0;
    virtual void SetOptDeleteOriginalFile(bool AValue) = 0;
    // Folder, name and format from a full path; false when it cannot be split.
    virtual bool SetValuesFromPath(std::string_view APath) = 0;
};

// A flag value is on only when it is exactly "1".
bool IsBatchFlagOn(const TKeyValueArrayObj& AKeyValues, std::string_view AKey);

// The batch path on a list: no progress window and no icons; the files are
// added first, then, only when there are folders, the filter keys are set and
// the folders searched.
void ApplyBatchParametersToList(TFileListViewCore& AList, const TCommandLineParameters& AParameters);

// The batch path on an output panel: folder, name, extension and format
// ("<keep>" for an empty or "keep" value; the format falls back to the
// extension), the two flags, then a non-empty "save" path overriding the three.
void ApplyBatchParametersToOutput(TBatchOutputTarget& APanel, const TKeyValueArrayObj& AKeyValues);
