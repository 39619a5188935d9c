// TSettingsObj: the settings files (start file, profiles, free files, the
// language file), resetting, and the settings dialog's file actions.
#include "settings/KelSettingsObject.h"

#include "foundation/KelBasic.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelErrors.h"
#include "foundation/KelProgramFolder.h"
#include "foundation/KelUnicode.h"
#include "localization/ErrorBoxTexts.h"
#include "localization/SprResGlobal.h"
#include "platform/PlatformSafeFile.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr std::string_view kLanguageFileName = "lang.cfg";
// "The profile "<X>" could not be saved: a profile name cannot contain ..."
constexpr std::int32_t kTextProfileNameRefused = 713;

bool IsNul(std::string_view AText)
{
    return AText.size() == 1 && AText[0] == '\0';
}

// A name that stays one file inside a settings folder.
bool IsPlainFileName(std::string_view AName)
{
    if (Trim(AName).empty() || AName == "." || AName == "..")
        return false;
    for (const char c : AName) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// Regular files (links followed) of a folder whose names end in ASuffix; a
// missing folder or one that is no folder gives none.
void CollectFiles(const std::string& AFolder, std::string_view ASuffix, TStrArray& ANames)
{
    DIR* dir = ::opendir(AFolder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= ASuffix.size() || name.compare(name.size() - ASuffix.size(), ASuffix.size(), ASuffix) != 0)
            continue;
        struct stat st {};
        if (::stat((AFolder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ANames.push_back(name);
    }
    ::closedir(dir);
}

// The file dialogs' filter for settings files.
std::string SettingsFileFilter(const std::string& AProgName, const std::string& AExtension)
{
    return AProgName + " " + SprTable[11] + " (*." + AExtension + ")|*." + AExtension;
}

} // namespace

// --- Saving ----------------------------------------------------------------

void TSettingsObj::SaveCustomValues(TConfigSaver& ADocument) const
{
    for (std::size_t tab = 0; tab < FCustomTabs.size(); ++tab)
        for (const auto& control : FCustomControls)
            if (control.HasKey && control.TabIndex == static_cast<std::int32_t>(tab))
                ADocument.WriteString(FCustomTabs[tab].INISection, control.INIKey, control.ValueText);
}

bool TSettingsObj::SaveSettings(std::int32_t AMode, std::string_view AName, bool AShowMessage)
{
    std::string failure;
    const bool saved = WriteSettingsFile(AMode, AName, failure);
    if (AShowMessage) {
        if (saved)
            Message(1, 139, false);
        else if (Prompts)
            Prompts->ShowMessage(SprTable[7], failure, true);
    }
    return saved;
}

bool TSettingsObj::WriteSettingsFile(std::int32_t AMode, std::string_view AName, std::string& AFailure)
{
    bool saved = false;
    std::string path;
    PlatformClearLastWriteFailure();
    const bool validName = AMode == 2 ? !AName.empty() : IsPlainFileName(AName);
    if (AMode >= 0 && AMode <= 2 && validName) {
        TConfigSaver document;
        for (const auto& host : FHostControls)
            if (host.Control && host.Control->Alive())
                host.Control->SaveSettings(document, HostCall(host));
        SaveCustomValues(document);
        if (TabCodePage) {
            document.WriteString("textfiles", "codepage", GetCodePageName(CodePage, false));
            document.WriteBool("textfiles", "bom", CodePageWriteBOM);
        }
        if (TabSaveSettings) {
            document.WriteBool("settings", "autosave", FAutoSaveOnExit);
            document.WriteBool("settings", "location", FSaveToAppDir);
            document.WriteBool("settings", "windowsize", FSaveWindowSize);
        }
        if (OnSaveSettings)
            OnSaveSettings(document);
        // The answer is this write's own success: an old file that stays after
        // a failed write is no success.
        if (AMode == 0) {
            saved = document.SaveToProgramFolder(AName);
            path = GetProgramFolder() + std::string(AName);
        } else if (AMode == 1) {
            saved = document.SaveToUserFolder(AName, ProgName);
            path = GetUserSettingsFolder(ProgName) + std::string(AName);
        } else {
            saved = document.SaveToFile(AName);
            path = AName;
        }
        if (saved && AName == FStartFileName)
            FStartFileRefused = false;
    }
    // The file and the system's reason: "could not be created" alone leaves
    // the user nothing to act on when a folder stands in the file's place.
    // A name refused before any write has neither.
    if (!saved)
        AFailure = FileFailureText(114, path, PlatformLastWriteFailure().ErrorCode);
    return saved;
}

// --- Loading ---------------------------------------------------------------

bool TSettingsObj::ReadSettingsDocument(std::string_view AName, TConfigSaver& ADocument,
                                        std::exception_ptr& ARefusal) const
{
    ARefusal = nullptr;
    try {
        if (!AName.empty() && AName.front() == '/')
            return ADocument.LoadFromFile(AName);
        // Other names only in the two settings folders, never in the
        // current folder.
        if (!IsPlainFileName(AName))
            return false;
        // A too large or unreadable file of a name without the settings
        // extension is no settings file (the program file itself, or a
        // folder, for a profile named like it): it does not hide the
        // profile's own file.
        std::exception_ptr bareRefusal;
        try {
            if (ADocument.LoadFromFolders(AName, ProgName, true))
                return true;
        } catch (const EFileError&) {
            if (HasFileExt(AName, FProgFileExtSettings))
                throw;
            bareRefusal = std::current_exception();
        }
        if (ADocument.LoadFromFolders(std::string(AName) + "." + FProgFileExtSettings, ProgName, true))
            return true;
        if (bareRefusal)
            std::rethrow_exception(bareRefusal);
        return false;
    } catch (const EFileError&) {
        // Too large, no permission, an I/O error, no regular file: there,
        // but not read.
        ARefusal = std::current_exception();
        return false;
    } catch (const EDorvaneError&) {
        return false;
    }
}

void TSettingsObj::LoadCustomValues(const TConfigSaver& ADocument)
{
    for (std::size_t tab = 0; tab < FCustomTabs.size(); ++tab) {
        for (std::size_t i = 0; i < FCustomControls.size(); ++i) {
            const auto& control = FCustomControls[i];
            if (!control.HasKey || control.TabIndex != static_cast<std::int32_t>(tab))
                continue;
            ReadCustomValue(static_cast<std::int32_t>(i),
                            ADocument.ReadString(FCustomTabs[tab].INISection, control.INIKey, control.ValueText));
        }
    }
}

bool TSettingsObj::LoadSettings(std::string_view AName, bool AShowMessage)
{
    TConfigSaver document;
    std::exception_ptr refusal;
    const bool loaded = ReadSettingsDocument(AName, document, refusal);
    if (AName == FStartFileName && (loaded || refusal))
        FStartFileRefused = !loaded;
    if (loaded) {
        for (const auto& host : FHostControls)
            if (host.Control && host.Control->Alive())
                host.Control->LoadSettings(document, HostCall(host));
        LoadCustomValues(document);
        if (TabCodePage) {
            CodePage = ParseCodePageName(document.ReadString("textfiles", "codepage", GetCodePageName(CodePage, false)));
            CodePageWriteBOM = document.ReadBool("textfiles", "bom", CodePageWriteBOM);
        }
        if (TabSaveSettings) {
            if (document.SectionExists("savesetting")) {
                FAutoSaveOnExit = document.ReadBool("savesetting", "autosave", FAutoSaveOnExit);
                FSaveToAppDir = document.ReadBool("savesetting", "location", FSaveToAppDir);
            } else {
                FAutoSaveOnExit = document.ReadBool("settings", "autosave", FAutoSaveOnExit);
                FSaveToAppDir = document.ReadBool("settings", "location", FSaveToAppDir);
                FSaveWindowSize = document.ReadBool("settings", "windowsize", FSaveWindowSize);
            }
        }
        if (OnLoadSettings)
            OnLoadSettings(document);
        if (DialogPushValuesHook)
            DialogPushValuesHook();
    }
    // A refused file is reported in every case: the user must learn why
    // the settings are not theirs, and a "not found" would be wrong.
    if (refusal)
        ReportFileError(refusal);
    else if (AShowMessage) {
        if (loaded)
            Message(1, 140, false);
        else
            Message(7, AName == FStartFileName ? 675 : 115, true);
    }
    return loaded;
}

bool TSettingsObj::LoadStartSettings()
{
    bool result = BatchMode ? true : LoadSettings(FStartFileName, false);
    // Settings files named on the command line, relative ones from the
    // folder the program was started in.
    for (const auto& param : GetCmdLineParams())
        if (HasFileExt(param, FProgFileExtSettings))
            result = LoadSettings(AbsolutePathFromWorkingFolder(param), false);
    return result;
}

void TSettingsObj::DoAutoSave()
{
    // A start file refused for its size or because it could not be read
    // holds what the user has not seen yet: replacing it unasked would lose
    // it.
    if (!FAutoSaveOnExit || BatchMode || FStartFileRefused)
        return;
    // The program ends after this: a failure not shown now loses the
    // session's settings without a word.
    std::string failure;
    if (!WriteSettingsFile(StartMode(), FStartFileName, failure) && Prompts)
        Prompts->ShowMessage(SprTable[7], failure, true);
}

void TSettingsObj::ReportFileError(const std::exception_ptr& AError)
{
    if (!AError)
        return;
    if (FHoldingReports) {
        FHeldReports.push_back(AError);
        return;
    }
    if (Prompts) {
        const TErrorBoxText box = GetErrorBoxText(AError);
        Prompts->ShowMessage(box.Caption, box.Text, true);
    }
}

void TSettingsObj::HoldReports()
{
    FHoldingReports = true;
}

void TSettingsObj::ShowHeldReports()
{
    FHoldingReports = false;
    const std::vector<std::exception_ptr> reports = std::move(FHeldReports);
    FHeldReports.clear();
    TStrArray shown;
    for (const auto& report : reports) {
        // Worded now, in the language the start has chosen meanwhile.
        const TErrorBoxText box = GetErrorBoxText(report);
        if (std::find(shown.begin(), shown.end(), box.Text) != shown.end())
            continue;
        shown.push_back(box.Text);
        if (Prompts)
            Prompts->ShowMessage(box.Caption, box.Text, true);
    }
}

// --- Profiles ----------------------------------------------------------------

TStrArray TSettingsObj::GetProfileNames(bool AProgramFolder, bool AUserFolder) const
{
    const std::string suffix = "." + FProgFileExtSettings;
    TStrArray files;
    if (AUserFolder && IsPlainFileName(ProgName))
        CollectFiles(GetUserSettingsFolder(ProgName), suffix, files);
    if (AProgramFolder)
        CollectFiles(GetProgramFolder(), suffix, files);
    // A sorted list that ignores case and keeps the first of a name.
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& file : files) {
        if (file == FStartFileName)
            continue;
        std::string name = file.substr(0, file.size() - suffix.size());
        std::string key = Utf8UpperCase(name);
        if (std::none_of(names.begin(), names.end(), [&](const auto& AEntry) { return AEntry.first == key; }))
            names.emplace_back(std::move(key), std::move(name));
    }
    std::stable_sort(names.begin(), names.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    TStrArray result;
    for (auto& entry : names)
        result.push_back(std::move(entry.second));
    return result;
}

// --- Splitters and reset -----------------------------------------------------

bool TSettingsObj::SaveSplitterPositions(TConfigSaver& ASettings) const
{
    for (const auto& host : FHostControls) {
        if (host.Kind != hckSplitterPanel || !host.Control || !host.Control->Alive())
            continue;
        if (const auto* splitter = dynamic_cast<const TSettingsHostSplitter*>(host.Control.get())) {
            const std::int32_t position = splitter->GetPositionPermyriad();
            if (position > 0)
                ASettings.WriteInteger(host.Section, host.Key, position);
        }
    }
    return true;
}

bool TSettingsObj::LoadSplitterPositions(const TConfigSaver& ASettings)
{
    for (const auto& host : FHostControls) {
        if (host.Kind != hckSplitterPanel || !host.Control || !host.Control->Alive())
            continue;
        if (auto* splitter = dynamic_cast<TSettingsHostSplitter*>(host.Control.get())) {
            const std::int32_t position = ASettings.ReadInteger(host.Section, host.Key, -1);
            if (position != -1)
                splitter->SetPositionPermyriad(position);
        }
    }
    return true;
}

void TSettingsObj::ResetSettings()
{
    CodePage = 65001;
    CodePageWriteBOM = false;
    for (auto& control : FCustomControls) {
        control.ValueText = control.DefaultText;
        control.ValueInt = control.DefaultInt;
    }
    for (const auto& host : FHostControls)
        if (host.Control && host.Control->Alive())
            host.Control->ResetSettings(HostCall(host));
    if (DialogPushValuesHook)
        DialogPushValuesHook();
    if (OnResetSettings)
        OnResetSettings(this);
}

// --- The settings dialog's actions -------------------------------------------

void TSettingsObj::DoSaveStartSettings()
{
    SaveSettings(StartMode(), FStartFileName, true);
}

void TSettingsObj::DoLoadStartSettings()
{
    LoadSettings(FStartFileName, true);
}

void TSettingsObj::DoSaveProfile()
{
    if (!Prompts)
        return;
    const std::string answer = Prompts->InputEdit(SprTable[671], SprTable[672], SprTable[156], SprTable[153], "");
    if (IsNul(answer) || answer.empty())
        return;
    const std::string fileName = answer + "." + FProgFileExtSettings;
    // A profile may not take the place of the start file or the language file.
    if (fileName == FStartFileName || fileName == kLanguageFileName)
        Message(7, 114, true);
    // Refused before any write: the box names the profile and the rule, as
    // no path and no reason of the system would.
    else if (!IsPlainFileName(fileName))
        Prompts->ShowMessage(SprTable[7], StrReplaceAll(SprTable[kTextProfileNameRefused], "<X>", answer), true);
    else
        SaveSettings(StartMode(), fileName, true);
    if (OnProfilesChange)
        OnProfilesChange();
}

void TSettingsObj::DoLoadProfile()
{
    const TStrArray names = GetProfileNames(true, true);
    if (names.empty()) {
        Message(7, 675, true);
        return;
    }
    if (!Prompts)
        return;
    const std::string answer =
        Prompts->InputList(SprTable[673], SprTable[674], SprTable[173], SprTable[153], std::string(1, '\0'), names);
    if (!IsNul(answer))
        LoadSettings(answer + "." + FProgFileExtSettings, true);
}

void TSettingsObj::DoSaveSettingsFile()
{
    if (!Prompts)
        return;
    const std::string filter = SettingsFileFilter(ProgName, FProgFileExtSettings);
    const std::string path = Prompts->SaveFileName(SprTable[466], SprTable[11], FProgFileExtSettings, filter);
    if (!path.empty())
        SaveSettings(2, path, true);
}

void TSettingsObj::DoLoadSettingsFile()
{
    if (!Prompts)
        return;
    const std::string filter = SettingsFileFilter(ProgName, FProgFileExtSettings);
    const std::string path = Prompts->OpenFileName(SprTable[467], FProgFileExtSettings, filter);
    if (!path.empty())
        LoadSettings(AbsolutePathFromWorkingFolder(path), true);
}

void TSettingsObj::DoDeleteSettings()
{
    if (DeleteUserSettingsFolder(ProgName)) {
        Message(1, 136, false);
        if (OnProfilesChange)
            OnProfilesChange();
    } else {
        Message(7, 137, true);
    }
}

void TSettingsObj::DoSaveLanguageFile()
{
    const std::string text = "lang=" + AsciiLowerCase(GetLanguageCode(FLanguage));
    PlatformClearLastWriteFailure();
    const bool saved = FSaveToAppDir ? SaveTextToProgramFolder(kLanguageFileName, text)
                                     : SaveTextToUserFolder(ProgName, kLanguageFileName, text);
    if (saved) {
        Message(1, 139, false);
        return;
    }
    // The file and the system's reason, as a language file that cannot be
    // read is reported at start: "could not be created" alone leaves the
    // user nothing to act on when a folder stands in the file's place.
    const std::string folder = FSaveToAppDir ? GetProgramFolder() : GetUserSettingsFolder(ProgName);
    if (Prompts)
        Prompts->ShowMessage(SprTable[7], FileFailureText(114, folder + std::string(kLanguageFileName),
                                                          PlatformLastWriteFailure().ErrorCode),
                             true);
}
