// The settings files under a temporary XDG_CONFIG_HOME, HOME, program folder
// and current folder.
#include "settings/KelSettingsObject.h"

#include "SettingsFakes.h"
#include "foundation/KelBasic.h"
#include "foundation/KelCodePages.h"
#include "foundation/KelFormatSettings.h"
#include "platform/PlatformSafeFile.h"
#include "SettingsTestFolders.h"
#include "tests/MemoryTestSupport.h"
#include "tests/ReadSeamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SwitchLanguage(0);
        SetCmdLineParams(TStrArray{});
        FObj.ProgName = "Dorvane";
        FObj.SetProgFileExtSettings("dvs");
        FObj.Prompts = FPrompts;
        FObj.RegisterCheckBox(FCheck, "main", "add_files", true);
    }
    void TearDown() override
    {
        ResetPlatformWriteCallsForTest();
        ResetPlatformReadCallsForTest();
        SetCmdLineParams(TStrArray{});
    }
    std::string UserFolder() const { return FFolders.UserFolder(); }
    std::string ProgramFolder() const { return FFolders.ProgramFolder(); }
    std::string CurrentFolder() const { return FFolders.CurrentFolder(); }
    static std::string Marker(bool AChecked) { return std::string("[main]\r\nadd_files=") + (AChecked ? "1" : "0") + "\r\n"; }

    TSettingsTestFolders FFolders;
    TTempFolder& FRoot = FFolders.Root;
    TSettingsObj FObj;
    std::shared_ptr<TFakeCheck> FCheck = std::make_shared<TFakeCheck>();
    std::shared_ptr<TFakePrompts> FPrompts = std::make_shared<TFakePrompts>();
};

TEST_F(SettingsFiles, SaveModes)
{
    FCheck->Checked = true;
    EXPECT_TRUE(FObj.SaveSettings(0, "start.dvs", true));
    EXPECT_EQ(ReadBytes(ProgramFolder() + "start.dvs"),
              "[main]\r\nadd_files=1\r\n[settings]\r\nautosave=0\r\nlocation=0\r\nwindowsize=1\r\n");
    std::filesystem::remove_all(FRoot.File("config"));
    EXPECT_TRUE(FObj.SaveSettings(1, "work.dvs", true)); // the folder is made
    EXPECT_TRUE(std::filesystem::exists(UserFolder() + "work.dvs"));
    EXPECT_TRUE(FObj.SaveSettings(2, FRoot.File("free.settings"), true));
    EXPECT_TRUE(std::filesystem::exists(FRoot.File("free.settings")));
    EXPECT_EQ(FPrompts->Messages, TStrArray(3, "info:Information:The settings have been saved successfully."));

    FPrompts->Messages.clear();
    EXPECT_FALSE(FObj.SaveSettings(3, "start.dvs", true));
    EXPECT_FALSE(FObj.SaveSettings(-1, "start.dvs", false));
    EXPECT_EQ(FPrompts->Messages, TStrArray{"error:Error:File could not be created."});
}

TEST_F(SettingsFiles, RefusedNamesWriteNothing)
{
    const char* names[] = {"", "  ", ".", "..", "a/b", "../escape.dvs", "x\ny.dvs", "tab\t.dvs", "del\x7f.dvs"};
    for (const char* name : names) {
        for (const std::int32_t mode : {0, 1}) {
            FPrompts->Messages.clear();
            EXPECT_FALSE(FObj.SaveSettings(mode, name, true)) << name;
            EXPECT_EQ(FPrompts->Messages, TStrArray{"error:Error:File could not be created."}) << name;
        }
    }
    EXPECT_FALSE(FObj.SaveSettings(2, "", false));
    EXPECT_TRUE(std::filesystem::is_empty(ProgramFolder()));
    EXPECT_TRUE(std::filesystem::is_empty(UserFolder()));
    EXPECT_FALSE(std::filesystem::exists(FRoot.File("config/Pelgrave Works/escape.dvs")));
    EXPECT_FALSE(std::filesystem::exists(FRoot.File("escape.dvs")));
}

TEST_F(SettingsFiles, FailedWriteKeepsTheOldFile)
{
    WriteBytes(ProgramFolder() + "start.dvs", Marker(false));
    TPlatformWriteCalls calls;
    calls.Write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    SetPlatformWriteCallsForTest(calls);
    FCheck->Checked = true;
    EXPECT_FALSE(FObj.SaveSettings(0, "start.dvs", true));
    ResetPlatformWriteCallsForTest();
    EXPECT_EQ(ReadBytes(ProgramFolder() + "start.dvs"), Marker(false));
    // The file and the reason (python3 -c 'import os; print(os.strerror(28))').
    EXPECT_EQ(FPrompts->Messages, TStrArray{"error:Error:File could not be created.\n" + ProgramFolder() +
                                            "start.dvs\nNo space left on device"});
}

TEST_F(SettingsFiles, WhereLoadLooks)
{
    struct TCase {
        const char* What;
        std::string Name;
        std::vector<std::pair<std::string, bool>> Files; // path, value of add_files
        bool Loaded;
        bool Checked;
    };
    const TCase cases[] = {
        {"profile only in the user folder", "work", {{UserFolder() + "work.dvs", true}}, true, true},
        {"both folders: program folder wins",
         "work",
         {{UserFolder() + "work.dvs", false}, {ProgramFolder() + "work.dvs", true}},
         true,
         true},
        {"exact file name first", "work", {{UserFolder() + "work", true}, {ProgramFolder() + "work.dvs", false}}, true,
         true},
        {"stray start file in the current folder", "start.dvs", {{CurrentFolder() + "start.dvs", true}}, false, false},
        {"stray profile in the current folder", "work", {{CurrentFolder() + "work", true}}, false, false},
        {"relative path", "sub/work.dvs", {{CurrentFolder() + "sub/work.dvs", true}}, false, false},
        {"absolute path", FRoot.File("free.txt"), {{FRoot.File("free.txt"), true}}, true, true},
    };
    for (const auto& c : cases) {
        for (const auto& [path, value] : c.Files) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            WriteBytes(path, Marker(value));
        }
        FCheck->Checked = false;
        EXPECT_EQ(FObj.LoadSettings(c.Name, false), c.Loaded) << c.What;
        EXPECT_EQ(FCheck->Checked, c.Checked) << c.What;
        for (const auto& file : c.Files)
            std::filesystem::remove(file.first);
    }
}

TEST_F(SettingsFiles, LoadMessagesTellTheStartFileApart)
{
    EXPECT_FALSE(FObj.LoadSettings("start.dvs", true));
    EXPECT_FALSE(FObj.LoadSettings("work", true));
    WriteBytes(UserFolder() + "start.dvs", Marker(true));
    EXPECT_TRUE(FObj.LoadSettings("start.dvs", true));
    EXPECT_EQ(FPrompts->Messages, (TStrArray{"error:Error:At the moment, you do not have any stored settings.",
                                             "error:Error:File not found.",
                                             "info:Information:The settings have been loaded successfully."}));
}

TEST_F(SettingsFiles, CommandLineSettingsFilesAndBatchMode)
{
    WriteBytes(ProgramFolder() + "start.dvs", Marker(true));
    std::filesystem::create_directories(CurrentFolder() + "here");
    WriteBytes(CurrentFolder() + "here/cmd.dvs", "[main]\r\nadd_files=0\r\n");
    SetCmdLineParams(TStrArray{"/some/folder", "here/cmd.dvs", "notes.txt"});
    FCheck->Checked = false;
    EXPECT_TRUE(FObj.LoadStartSettings());
    EXPECT_FALSE(FCheck->Checked); // the command line comes after the start file

    SetCmdLineParams(TStrArray{"here/missing.dvs"});
    EXPECT_FALSE(FObj.LoadStartSettings()); // the last load answers

    FObj.BatchMode = true;
    SetCmdLineParams(TStrArray{});
    FCheck->Checked = false;
    EXPECT_TRUE(FObj.LoadStartSettings());
    EXPECT_FALSE(FCheck->Checked); // start file skipped
    SetCmdLineParams(TStrArray{"here/cmd.dvs"});
    FCheck->Checked = true;
    EXPECT_TRUE(FObj.LoadStartSettings());
    EXPECT_FALSE(FCheck->Checked);

    // Automatic saving: never in batch mode, else into the chosen folder.
    std::filesystem::remove(ProgramFolder() + "start.dvs");
    FObj.SetAutoSaveOnExit(true);
    FObj.DoAutoSave();
    EXPECT_FALSE(std::filesystem::exists(ProgramFolder() + "start.dvs"));
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "start.dvs"));
    FObj.BatchMode = false;
    FObj.DoAutoSave();
    EXPECT_TRUE(std::filesystem::exists(UserFolder() + "start.dvs"));
    FObj.SetSaveToAppDir(true);
    FObj.DoAutoSave();
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "start.dvs"));
    EXPECT_FALSE(std::filesystem::exists(ProgramFolder() + "lang.cfg"));
    EXPECT_TRUE(FPrompts->Messages.empty());
}

TEST_F(SettingsFiles, BrokenStartFilesNeitherHangNorCrash)
{
    const std::string start = ProgramFolder() + "start.dvs";
    ASSERT_EQ(::mkfifo(start.c_str(), 0600), 0);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(FObj.LoadSettings("start.dvs", false));
    // At once when the FIFO is left alone; the limit only marks a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
    std::filesystem::remove(start);

    std::filesystem::create_directory(start);
    EXPECT_FALSE(FObj.LoadSettings("start.dvs", false));
    std::filesystem::remove(start);

    WriteBytes(start, "");
    EXPECT_FALSE(FObj.LoadSettings("start.dvs", false));

    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary.push_back(static_cast<char>((i * 131 + 7) % 256));
    WriteBytes(start, binary);
    FCheck->Checked = true;
    FObj.LoadSettings("start.dvs", false);
    EXPECT_TRUE(FCheck->Checked);

    WriteBytes(start, "[main]\r\nadd_files=0\r\n[settings]\r\nautos");
    EXPECT_TRUE(FObj.LoadSettings("start.dvs", false));
    EXPECT_FALSE(FCheck->Checked);

    // A file that cannot be read changes nothing.
    WriteBytes(start, Marker(true));
    TPlatformReadCalls calls;
    calls.Read = [](int, void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    SetPlatformReadCallsForTest(calls);
    const bool loaded = FObj.LoadSettings("start.dvs", false);
    ResetPlatformReadCallsForTest();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(FCheck->Checked);
}

// A start file or profile an editor saved with a byte-order mark is read in
// the encoding the mark names (fixtures: the same text made with
// iconv -t UTF-16LE, UTF-16BE and UTF-32LE after the mark's bytes); a mark
// of an encoding that cannot be read loads nothing and says so.
TEST_F(SettingsFiles, MarkedFilesAreReadByTheirMark)
{
    std::string caption;
    FObj.OnLoadSettings = [&caption](TConfigSaver& ADoc) { caption = ADoc.ReadString("windowsize", "caption", ""); };
    for (const char* fixture :
         {"start-utf16le-bom.dvs", "start-utf16be-bom.dvs", "start-utf32le-bom.dvs", "start-utf8-bom.dvs"}) {
        SCOPED_TRACE(fixture);
        std::filesystem::copy_file(std::filesystem::path(DORVANE_TEST_DATA_DIR) / fixture, UserFolder() + "start.dvs",
                                   std::filesystem::copy_options::overwrite_existing);
        FCheck->Checked = true;
        caption.clear();
        EXPECT_TRUE(FObj.LoadSettings("start.dvs", false));
        EXPECT_FALSE(FCheck->Checked);
        EXPECT_EQ(caption, "Gr\xC3\xB6\xC3\x9F" "e \xE5\xA4\xA7\xE5\xB0\x8F");
    }
    std::filesystem::copy_file(std::filesystem::path(DORVANE_TEST_DATA_DIR) / "start-utf1-mark.dvs",
                               UserFolder() + "work.dvs", std::filesystem::copy_options::overwrite_existing);
    FCheck->Checked = true;
    EXPECT_FALSE(FObj.LoadSettings("work", true));
    EXPECT_TRUE(FCheck->Checked);
    EXPECT_EQ(FPrompts->Messages, (TStrArray{"error:Error:File not found."}));
}

namespace {

// The file's bytes and modification time, to show it was left alone.
struct TFileState {
    std::string Bytes;
    std::int64_t ModifySeconds = 0;
    std::int64_t ModifyNanoSeconds = 0;
    bool operator==(const TFileState&) const = default;
};

TFileState StateOf(const std::string& APath)
{
    struct stat st {};
    ::stat(APath.c_str(), &st);
    return {ReadBytes(APath), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

std::string TooLargeMessage(const std::string& ASize, const std::string& APath)
{
    return "error:Error:The settings file was not loaded because it is too large: it is " + ASize +
           " in size, and a settings file can be at most 4 MB.\n" + APath;
}

// A settings file one byte past the limit, text all through (settings the
// user could still want), with a modification time a day back.
void WriteTooLargeSettings(const std::string& APath)
{
    std::string text = "[main]\r\nadd_files=0\r\n";
    while (text.size() < kMaxSettingsFileBytes + 1)
        text += "# " + std::string(60, 'x') + "\r\n";
    text.resize(kMaxSettingsFileBytes + 1);
    WriteBytes(APath, text);
    SetOldModifyTime(APath);
}

} // namespace

// A start file past the limit: refused unread with a message naming it, its
// size and the limit; the settings stay the defaults; neither the automatic
// save nor anything else touches the file until the user saves over it.
TEST_F(SettingsFiles, AStartFileTooLargeIsRefusedAndKept)
{
    const TFormatSettings saved = FormatSettings;
    FormatSettings = DefaultFormatSettings();
    const std::string start = UserFolder() + "start.dvs";
    WriteTooLargeSettings(start);
    const TFileState before = StateOf(start);
    bool loadEvent = false;
    FObj.OnLoadSettings = [&loadEvent](TConfigSaver&) { loadEvent = true; };
    FObj.SetAutoSaveOnExit(true);
    FCheck->Checked = true;

    EXPECT_FALSE(FObj.LoadStartSettings());
    EXPECT_TRUE(FCheck->Checked);
    EXPECT_FALSE(loadEvent);
    const std::string message = TooLargeMessage("4.0 MB (4,194,305 Byte)", start);
    EXPECT_EQ(FPrompts->Messages, TStrArray{message});
    FObj.DoAutoSave();
    EXPECT_TRUE(StateOf(start) == before);

    // Loaded again from the dialog: the same message, not "no stored settings".
    FObj.DoLoadStartSettings();
    EXPECT_EQ(FPrompts->Messages, (TStrArray{message, message}));
    FObj.DoAutoSave();
    EXPECT_TRUE(StateOf(start) == before);

    // The user saves over it: from then on the automatic save writes it too.
    FObj.DoSaveStartSettings();
    EXPECT_EQ(ReadBytes(start).rfind(Marker(true), 0), 0u);
    FCheck->Checked = false;
    FObj.DoAutoSave();
    EXPECT_EQ(ReadBytes(start).rfind(Marker(false), 0), 0u);
    FormatSettings = saved;
}

// Profiles and free files past the limit: refused with the message whether
// or not the load shows messages of its own; held reports wait and show each
// text once. A refused profile does not stop the automatic save of the start
// file.
TEST_F(SettingsFiles, ProfilesTooLargeAreRefusedWithOneMessageEach)
{
    const TFormatSettings saved = FormatSettings;
    FormatSettings = DefaultFormatSettings();
    const std::string profile = UserFolder() + "big.dvs";
    WriteTooLargeSettings(profile);
    const TFileState before = StateOf(profile);
    const std::string message = TooLargeMessage("4.0 MB (4,194,305 Byte)", profile);
    FCheck->Checked = true;

    EXPECT_FALSE(FObj.LoadSettings("big", true));
    EXPECT_FALSE(FObj.LoadSettings(profile, false));
    EXPECT_EQ(FPrompts->Messages, (TStrArray{message, message}));
    FPrompts->Messages.clear();

    // The start: a profile named on the command line is loaded twice.
    FObj.HoldReports();
    SetCmdLineParams(TStrArray{profile});
    EXPECT_FALSE(FObj.LoadStartSettings());
    EXPECT_FALSE(FObj.LoadSettings(profile, false));
    EXPECT_TRUE(FPrompts->Messages.empty());
    FObj.ShowHeldReports();
    EXPECT_EQ(FPrompts->Messages, TStrArray{message});
    FObj.ShowHeldReports();
    EXPECT_EQ(FPrompts->Messages.size(), 1u);
    EXPECT_TRUE(FCheck->Checked);

    FObj.SetAutoSaveOnExit(true);
    FObj.DoAutoSave();
    EXPECT_EQ(ReadBytes(UserFolder() + "start.dvs").rfind(Marker(true), 0), 0u);
    EXPECT_TRUE(StateOf(profile) == before);
    FormatSettings = saved;
}

// A profile named like a large file without extension in the program folder
// (the program file itself, for a profile named like the program): that file
// is passed over and the profile loads, without a message about the other
// file. Only when no profile file exists is the large file reported.
TEST_F(SettingsFiles, AProfileNamedLikeALargeProgramFileLoads)
{
    const TFormatSettings saved = FormatSettings;
    FormatSettings = DefaultFormatSettings();
    const std::string program = ProgramFolder() + "dorvane";
    WriteBytes(program, "\x7F" "ELF");
    std::filesystem::resize_file(program, kMaxSettingsFileBytes + 1);
    WriteBytes(UserFolder() + "dorvane.dvs", Marker(true));
    FCheck->Checked = false;

    EXPECT_TRUE(FObj.LoadSettings("dorvane", true));
    EXPECT_TRUE(FCheck->Checked);
    EXPECT_EQ(FPrompts->Messages, TStrArray{"info:Information:The settings have been loaded successfully."});

    FPrompts->Messages.clear();
    std::filesystem::remove(UserFolder() + "dorvane.dvs");
    EXPECT_FALSE(FObj.LoadSettings("dorvane", true));
    EXPECT_EQ(FPrompts->Messages, TStrArray{TooLargeMessage("4.0 MB (4,194,305 Byte)", program)});

    // A name with the settings extension is the settings file itself: its
    // refusal stands, whatever else lies beside it.
    FPrompts->Messages.clear();
    const std::string start = UserFolder() + "start.dvs";
    WriteBytes(start, Marker(true));
    std::filesystem::resize_file(start, kMaxSettingsFileBytes + 1);
    WriteBytes(UserFolder() + "start.dvs.dvs", Marker(true));
    FCheck->Checked = false;
    EXPECT_FALSE(FObj.LoadSettings("start.dvs", false));
    EXPECT_FALSE(FCheck->Checked);
    EXPECT_EQ(FPrompts->Messages, TStrArray{TooLargeMessage("4.0 MB (4,194,305 Byte)", start)});
    FormatSettings = saved;
}

// A 2 GiB start file (a text header, the rest sparse) is refused without
// being read: the load used to read it whole, at two bytes of memory per
// byte of the file, while only the splash showed.
TEST_F(SettingsFiles, AHugeStartFileCostsNoMemory)
{
    const std::string start = ProgramFolder() + "start.dvs";
    WriteBytes(start, Marker(false));
    std::filesystem::resize_file(start, std::uintmax_t(2) << 30);
    FCheck->Checked = true;
    const TPeakGrowth growth = MeasurePeakGrowthInChild(
        [&] {
            const bool loaded = FObj.LoadSettings("start.dvs", false);
            return !loaded && FCheck->Checked && FPrompts->Messages.size() == 1 &&
                   FPrompts->Messages[0].find("2.0 GB (2,147,483,648 Byte)") != std::string::npos;
        },
        std::int64_t(512) << 20);
    EXPECT_TRUE(growth.Completed);
    EXPECT_LT(growth.Bytes, std::int64_t(4) << 20);
}

namespace {

// The ways a settings file can be there and still not be read, with glibc's
// words for them (python3 -c 'import os; print(os.strerror(13))', likewise
// 5 and 21). No errno says "not a regular file" (EINVAL, "Invalid argument",
// has other causes): that reason is the program's own text.
enum TUnreadable { urNoPermission, urIOError, urFolder, urFIFO };

struct TUnreadableCase {
    TUnreadable Kind;
    const char* Reason;
};

const TUnreadableCase kUnreadableCases[] = {
    {urNoPermission, "Permission denied"},
    {urIOError, "Input/output error"},
    {urFolder, "Is a directory"},
    {urFIFO, "Not a regular file"},
};

// Puts such a file at each of APaths: the text AText for the first two kinds,
// read through a seam that fails as the system would for mode 000 or a bad
// disk (root may open anything), a folder or a FIFO for the others. Other
// files read as they are. The seam stays until ResetPlatformReadCallsForTest.
void MakeUnreadable(TUnreadable AKind, const TStrArray& APaths, const std::string& AText)
{
    for (const auto& path : APaths) {
        if (AKind == urFolder) {
            std::filesystem::create_directory(path);
        } else if (AKind == urFIFO) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            WriteBytes(path, AText);
            SetOldModifyTime(path);
        }
    }
    auto failing = std::make_shared<std::set<int>>();
    TPlatformReadCalls calls;
    calls.Open = [AKind, APaths, failing](const char* APath, int AFlags) {
        const bool listed = std::find(APaths.begin(), APaths.end(), APath) != APaths.end();
        if (listed && AKind == urNoPermission) {
            errno = EACCES;
            return -1;
        }
        const int handle = ::open(APath, AFlags);
        if (listed && AKind == urIOError)
            failing->insert(handle);
        else
            failing->erase(handle);
        return handle;
    };
    calls.Read = [failing](int AHandle, void* AData, std::size_t ACount) -> ssize_t {
        if (failing->count(AHandle)) {
            errno = EIO;
            return -1;
        }
        return ::read(AHandle, AData, ACount);
    };
    SetPlatformReadCallsForTest(calls);
}

// What is at APath (a file, folder or FIFO), to show it was left alone.
struct TNodeState {
    mode_t Mode = 0;
    std::string Bytes;
    std::int64_t ModifySeconds = 0;
    std::int64_t ModifyNanoSeconds = 0;
    bool operator==(const TNodeState&) const = default;
};

TNodeState NodeStateOf(const std::string& APath)
{
    struct stat st {};
    ::lstat(APath.c_str(), &st);
    return {st.st_mode, S_ISREG(st.st_mode) ? ReadBytes(APath) : std::string(), st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec};
}

std::string LoadingFailedMessage(const std::string& APath, const char* AReason)
{
    return "error:Error:Loading Failed\n" + APath + "\n" + AReason;
}

} // namespace

// A start file that is there but cannot be read: the load says why, with the
// system's reason, the settings stay as they are, and the automatic save
// leaves the file alone, as it does a too large one. Loading it again and
// "Load file" on such a file give the reason too, not "no stored settings"
// or "File not found.".
TEST_F(SettingsFiles, AnUnreadableStartFileIsKeptAndSaysWhy)
{
    const std::string start = UserFolder() + "start.dvs";
    const std::string chosen = FRoot.File("chosen.dvs");
    for (const TUnreadableCase& c : kUnreadableCases) {
        SCOPED_TRACE(c.Reason);
        FPrompts->Messages.clear();
        MakeUnreadable(c.Kind, {start, chosen}, "[main]\r\nadd_files=0\r\n[settings]\r\nautosave=1\r\n");
        const TNodeState before = NodeStateOf(start);
        FObj.SetAutoSaveOnExit(true);
        FCheck->Checked = true;

        EXPECT_FALSE(FObj.LoadStartSettings());
        EXPECT_TRUE(FCheck->Checked);
        const std::string message = LoadingFailedMessage(start, c.Reason);
        EXPECT_EQ(FPrompts->Messages, TStrArray{message});
        FObj.DoAutoSave();
        EXPECT_TRUE(NodeStateOf(start) == before);

        FObj.DoLoadStartSettings();
        FPrompts->Paths = {chosen};
        FObj.DoLoadSettingsFile();
        EXPECT_EQ(FPrompts->Messages, (TStrArray{message, message, LoadingFailedMessage(chosen, c.Reason)}));
        EXPECT_TRUE(FCheck->Checked);
        FObj.DoAutoSave();
        EXPECT_TRUE(NodeStateOf(start) == before);
        ResetPlatformReadCallsForTest();
        std::filesystem::remove_all(start);
        std::filesystem::remove_all(chosen);
    }
    // Once it can be read again, the automatic save writes it as before.
    WriteBytes(start, Marker(false));
    EXPECT_TRUE(FObj.LoadStartSettings());
    FCheck->Checked = true;
    FObj.DoAutoSave();
    EXPECT_EQ(ReadBytes(start).rfind(Marker(true), 0), 0u);
}

// A start file that is a link to a file that is gone (a folder elsewhere
// not mounted now) is there: the load says why, and the automatic save keeps
// the link instead of putting a file in its place. The reason is glibc's
// (python3 -c 'import os; print(os.strerror(2))').
TEST_F(SettingsFiles, AStartFileLinkedToNothingIsKeptAndSaysWhy)
{
    const std::string start = UserFolder() + "start.dvs";
    ASSERT_EQ(::symlink(FRoot.File("gone/start.dvs").c_str(), start.c_str()), 0);
    const TNodeState before = NodeStateOf(start);
    ASSERT_TRUE(S_ISLNK(before.Mode));
    FObj.SetAutoSaveOnExit(true);
    FCheck->Checked = true;

    EXPECT_FALSE(FObj.LoadStartSettings());
    EXPECT_EQ(FPrompts->Messages, TStrArray{LoadingFailedMessage(start, "No such file or directory")});
    FObj.DoAutoSave();
    EXPECT_TRUE(NodeStateOf(start) == before);
    // The user's own save writes where the link points: not while its folder
    // is missing (the link stays and the message says why) ...
    FObj.DoSaveStartSettings();
    EXPECT_TRUE(NodeStateOf(start) == before);
    EXPECT_FALSE(std::filesystem::exists(FRoot.File("gone")));
    EXPECT_EQ(FPrompts->Messages.back(),
              "error:Error:File could not be created.\n" + start + "\nNo such file or directory");
    // ... and once it is there, through the link, which stays a link.
    std::filesystem::create_directory(FRoot.File("gone"));
    FObj.DoSaveStartSettings();
    EXPECT_TRUE(NodeStateOf(start) == before);
    EXPECT_EQ(ReadBytes(FRoot.File("gone/start.dvs")).rfind(Marker(true), 0), 0u);
    EXPECT_EQ(FPrompts->Messages.back(), "info:Information:The settings have been saved successfully.");
}

// Something put in the start file's place while the program runs: the
// automatic save on closing fails, and says so with the file and the
// system's reason, since the session's settings are lost otherwise. The
// reasons are glibc's (python3 -c 'import os; print(os.strerror(N))'), but
// for what is no regular file, which no errno names.
TEST_F(SettingsFiles, AFailedAutomaticSaveSaysWhy)
{
    struct TCase {
        const char* What;
        std::function<void(const std::string&)> Replace;
        const char* Reason;
    };
    const TCase cases[] = {
        {"a folder", [](const std::string& APath) { std::filesystem::create_directory(APath); }, "Is a directory"},
        {"a FIFO", [](const std::string& APath) { ASSERT_EQ(::mkfifo(APath.c_str(), 0600), 0); },
         "Not a regular file"},
        {"a link into a missing folder",
         [this](const std::string& APath) { std::filesystem::create_symlink(FRoot.File("gone/start.dvs"), APath); },
         "No such file or directory"},
        {"a full disk",
         [](const std::string&) {
             TPlatformWriteCalls calls;
             calls.Write = [](int, const void*, std::size_t) -> ssize_t {
                 errno = ENOSPC;
                 return -1;
             };
             SetPlatformWriteCallsForTest(calls);
         },
         "No space left on device"},
    };
    FObj.SetAutoSaveOnExit(true);
    for (const bool toProgramFolder : {false, true}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (toProgramFolder ? " in the program folder" : " in the user folder"));
            FObj.SetSaveToAppDir(toProgramFolder);
            const std::string start = (toProgramFolder ? ProgramFolder() : UserFolder()) + "start.dvs";
            WriteBytes(start, Marker(false));
            EXPECT_TRUE(FObj.LoadStartSettings());
            std::filesystem::remove(start);
            c.Replace(start);
            const TNodeState before = NodeStateOf(start);
            FPrompts->Messages.clear();

            FObj.DoAutoSave();
            ResetPlatformWriteCallsForTest();
            EXPECT_EQ(FPrompts->Messages,
                      TStrArray{"error:Error:File could not be created.\n" + start + "\n" + c.Reason});
            EXPECT_TRUE(NodeStateOf(start) == before);
            std::filesystem::remove_all(start);
        }
    }
}

// A start file that became a link to nothing while the program runs (its
// file moved away) is saved where the link points, and the link stays.
TEST_F(SettingsFiles, TheAutomaticSaveWritesThroughALinkToNothing)
{
    const std::string start = UserFolder() + "start.dvs";
    WriteBytes(start, Marker(false));
    FObj.SetAutoSaveOnExit(true);
    EXPECT_TRUE(FObj.LoadStartSettings());
    std::filesystem::remove(start);
    std::filesystem::create_directory(FRoot.File("elsewhere"));
    std::filesystem::create_symlink("../../../elsewhere/start.dvs", start);
    FCheck->Checked = true;

    FObj.DoAutoSave();
    EXPECT_TRUE(FPrompts->Messages.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(start));
    EXPECT_EQ(std::filesystem::read_symlink(start).string(), "../../../elsewhere/start.dvs");
    EXPECT_EQ(ReadBytes(FRoot.File("elsewhere/start.dvs")).rfind(Marker(true), 0), 0u);
}

// A folder in the place of the language file: saving the language says why
// it could not, with the file and the system's reason, and leaves the folder.
TEST_F(SettingsFiles, ALanguageFileThatIsAFolderSaysWhyItIsNotSaved)
{
    for (const bool toProgramFolder : {false, true}) {
        const std::string folder = (toProgramFolder ? ProgramFolder() : UserFolder()) + "lang.cfg";
        std::filesystem::create_directory(folder);
        WriteBytes(folder + "/kept", "x");
        FObj.SetSaveToAppDir(toProgramFolder);
        FObj.DoSaveLanguageFile();
        // "Is a directory": python3 -c 'import os; print(os.strerror(21))'
        EXPECT_EQ(FPrompts->Messages.back(), "error:Error:File could not be created.\n" + folder + "\nIs a directory");
        EXPECT_EQ(ReadBytes(folder + "/kept"), "x");
    }
    EXPECT_EQ(FPrompts->Messages.size(), 2u);
}

// A key given twice, in one section or in a repeated section, is read the
// same way by every reader: the first one counts.
TEST_F(SettingsFiles, AKeyGivenTwiceCountsOnce)
{
    std::string text;
    std::int32_t number = 0;
    bool flag = false;
    FObj.OnLoadSettings = [&](TConfigSaver& ADoc) {
        text = ADoc.ReadString("windowsize", "width", "");
        number = ADoc.ReadInteger("windowsize", "width", 0);
        flag = ADoc.ReadBool("windowsize", "max", false);
    };
    for (const char* file : {"[main]\r\nadd_files=0\r\n[windowsize]\r\nwidth=800\r\nmax=1\r\n"
                             "[main]\r\nadd_files=1\r\n[windowsize]\r\nwidth=600\r\nmax=0\r\n",
                             "[main]\r\nadd_files=0\r\nadd_files=1\r\n[windowsize]\r\nwidth=800\r\nwidth=600\r\n"
                             "max=1\r\nmax=0\r\n"}) {
        SCOPED_TRACE(file);
        WriteBytes(UserFolder() + "start.dvs", file);
        FCheck->Checked = true;
        EXPECT_TRUE(FObj.LoadSettings("start.dvs", false));
        EXPECT_FALSE(FCheck->Checked);
        EXPECT_EQ(text, "800");
        EXPECT_EQ(number, 800);
        EXPECT_TRUE(flag);
    }
}

TEST_F(SettingsFiles, ProfileNames)
{
    WriteBytes(ProgramFolder() + "start.dvs", "x");
    WriteBytes(ProgramFolder() + "Start.dvs", "x");
    WriteBytes(UserFolder() + "start.dvs", "x");
    WriteBytes(UserFolder() + "Alpha.dvs", "x");
    WriteBytes(ProgramFolder() + "alpha.dvs", "x");
    WriteBytes(ProgramFolder() + "beta.dvs", "x");
    WriteBytes(UserFolder() + "gamma.DVS", "x");
    WriteBytes(UserFolder() + "notes.txt", "x");
    std::filesystem::create_directory(UserFolder() + "folder.dvs");
    EXPECT_EQ(FObj.GetProfileNames(true, true), (TStrArray{"Alpha", "beta", "Start"}));
    EXPECT_EQ(FObj.GetProfileNames(true, false), (TStrArray{"alpha", "beta", "Start"}));
    EXPECT_EQ(FObj.GetProfileNames(false, true), (TStrArray{"Alpha"}));
    EXPECT_EQ(FObj.GetProfileNames(false, false), TStrArray{});
}

TEST_F(SettingsFiles, OlderSaveSectionWinsAndLeavesWindowSize)
{
    WriteBytes(ProgramFolder() + "old.dvs",
               "[settings]\r\nautosave=0\r\nlocation=0\r\nwindowsize=0\r\n[savesetting]\r\nautosave=1\r\nlocation=1\r\n");
    int changes = 0;
    FObj.OnSaveSettingsChange = [&] { ++changes; };
    EXPECT_TRUE(FObj.LoadSettings("old", false));
    EXPECT_TRUE(FObj.AutoSaveOnExit());
    EXPECT_TRUE(FObj.SaveToAppDir());
    EXPECT_TRUE(FObj.SaveWindowSize());
    EXPECT_EQ(changes, 0);

    WriteBytes(ProgramFolder() + "new.dvs", "[settings]\r\nautosave=0\r\nwindowsize=0\r\n");
    EXPECT_TRUE(FObj.LoadSettings("new", false));
    EXPECT_FALSE(FObj.AutoSaveOnExit());
    EXPECT_TRUE(FObj.SaveToAppDir());
    EXPECT_FALSE(FObj.SaveWindowSize());

    FObj.TabSaveSettings = false;
    EXPECT_TRUE(FObj.LoadSettings("old", false));
    EXPECT_FALSE(FObj.AutoSaveOnExit());
}

TEST_F(SettingsFiles, CodePageSectionOnlyWithItsTab)
{
    WriteBytes(ProgramFolder() + "cp.dvs", "[textfiles]\r\ncodepage=WINDOWS-1252\r\nbom=1\r\n");
    EXPECT_TRUE(FObj.LoadSettings("cp", false));
    EXPECT_EQ(FObj.CodePage, 65001);
    EXPECT_FALSE(FObj.CodePageWriteBOM);
    FObj.CodePage = 1252;
    EXPECT_TRUE(FObj.SaveSettings(0, "out.dvs", false));
    EXPECT_EQ(ReadBytes(ProgramFolder() + "out.dvs").find("textfiles"), std::string::npos);

    FObj.TabCodePage = true;
    FObj.CodePage = 65001;
    EXPECT_TRUE(FObj.LoadSettings("cp", false));
    EXPECT_EQ(FObj.CodePage, 1252);
    EXPECT_TRUE(FObj.CodePageWriteBOM);
    EXPECT_TRUE(FObj.SaveSettings(0, "out.dvs", false));
    TConfigSaver saved;
    ASSERT_TRUE(saved.LoadFromFile(ProgramFolder() + "out.dvs"));
    EXPECT_EQ(ParseCodePageName(saved.ReadString("textfiles", "codepage", "")), 1252);
    EXPECT_TRUE(saved.ReadBool("textfiles", "bom", false));
}

TEST_F(SettingsFiles, CustomValuesFollowTheHosts)
{
    const auto tab = FObj.AddCustomTab(1, "export_text");
    const auto other = FObj.AddCustomTab(2, "export_html");
    const auto htmlEdit = FObj.AddCustomEdit(other, 1, false, "title", "T", false, 0, 0);
    FObj.AddCustomLabel(tab, 1, true, false, 0, 0);
    const auto edit = FObj.AddCustomEdit(tab, 1, false, "width", "10", false, 0, 0);
    const auto group = FObj.AddCustomRadioGroup(tab, "style", 1);
    FObj.AddCustomRadioButton(tab, group, 1, "plain", 1, false, 0, 0);
    FObj.AddCustomRadioButton(tab, group, 2, "html", 1, false, 0, 0);
    EXPECT_TRUE(FObj.SaveSettings(0, "c.dvs", false));
    EXPECT_EQ(ReadBytes(ProgramFolder() + "c.dvs"), "[main]\r\nadd_files=0\r\n"
                                                    "[export_text]\r\nwidth=10\r\nstyle=1\r\n"
                                                    "[export_html]\r\ntitle=T\r\n"
                                                    "[settings]\r\nautosave=0\r\nlocation=0\r\nwindowsize=1\r\n");
    WriteBytes(ProgramFolder() + "c.dvs", "[export_text]\r\nstyle=html\r\n");
    EXPECT_TRUE(FObj.LoadSettings("c", false));
    EXPECT_EQ(FObj.GetCustomValueInt(group, 0), 2);
    EXPECT_EQ(FObj.GetCustomValueText(edit, ""), "10");
    EXPECT_EQ(FObj.GetCustomValueText(htmlEdit, ""), "T");
}

TEST_F(SettingsFiles, EventsSeeTheDocument)
{
    FObj.OnSaveSettings = [](TConfigSaver& ADoc) { ADoc.WriteInteger("windowsize", "width", 800); };
    std::int32_t width = 0;
    FObj.OnLoadSettings = [&](TConfigSaver& ADoc) { width = ADoc.ReadInteger("windowsize", "width", 0); };
    int pushes = 0;
    FObj.DialogPushValuesHook = [&] { ++pushes; };
    EXPECT_TRUE(FObj.SaveSettings(1, "start.dvs", false));
    EXPECT_TRUE(FObj.LoadSettings("start.dvs", false));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(pushes, 1);
    EXPECT_FALSE(FObj.LoadSettings("missing", false));
    EXPECT_EQ(pushes, 1);
}

TEST_F(SettingsFiles, LanguageFileByteForByte)
{
    const char* codes[] = {"en", "de", "da", "ptbr", "es", "zhsimp", "fr", "ru", "nl", "it", "ja", "sr", "pl"};
    for (std::int32_t language = 0; language < 13; ++language) {
        FObj.SetLanguage(language);
        FObj.DoSaveLanguageFile();
        EXPECT_EQ(ReadBytes(UserFolder() + "lang.cfg"), std::string("lang=") + codes[language]) << language;
    }
    FObj.SetLanguage(0);
    FObj.SetSaveToAppDir(true);
    FObj.DoSaveLanguageFile();
    EXPECT_EQ(ReadBytes(ProgramFolder() + "lang.cfg"), "lang=en");
    EXPECT_EQ(FPrompts->Messages.back(), "info:Information:The settings have been saved successfully.");
}

TEST_F(SettingsFiles, ProfileActions)
{
    int profileChanges = 0;
    FObj.OnProfilesChange = [&] { ++profileChanges; };
    FCheck->Checked = true;
    FPrompts->Answers = {"work", std::string(1, '\0'), "", "start", "lang"};
    FObj.SetProgFileExtSettings("cfg");
    FObj.DoSaveProfile();
    EXPECT_TRUE(std::filesystem::exists(UserFolder() + "work.cfg"));
    FObj.DoSaveProfile(); // cancelled
    FObj.DoSaveProfile(); // empty
    FObj.DoSaveProfile(); // would be the start file
    FObj.DoSaveProfile(); // would be the language file
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "start.cfg"));
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "lang.cfg"));
    EXPECT_EQ(profileChanges, 3);
    EXPECT_EQ(FPrompts->Messages, (TStrArray{"info:Information:The settings have been saved successfully.",
                                             "error:Error:File could not be created.",
                                             "error:Error:File could not be created."}));

    FPrompts->Messages.clear();
    FCheck->Checked = false;
    FPrompts->Answers = {"work"};
    FObj.DoLoadProfile();
    EXPECT_EQ(FPrompts->ListItems, TStrArray{"work"});
    EXPECT_TRUE(FCheck->Checked);

    std::filesystem::remove(UserFolder() + "work.cfg");
    FObj.DoLoadProfile();
    EXPECT_EQ(FPrompts->Messages.back(), "error:Error:At the moment, you do not have any stored settings.");
}

TEST_F(SettingsFiles, FileActionsAndDeletion)
{
    FObj.SetProgFileExtSettings("dvs");
    FPrompts->Paths = {FRoot.File("mine.dvs")};
    FCheck->Checked = true;
    FObj.DoSaveSettingsFile();
    EXPECT_EQ(FPrompts->Filter, "Dorvane Settings (*.dvs)|*.dvs");
    EXPECT_TRUE(std::filesystem::exists(FRoot.File("mine.dvs")));
    FCheck->Checked = false;
    FPrompts->Paths = {FRoot.File("mine.dvs")};
    FObj.DoLoadSettingsFile();
    EXPECT_TRUE(FCheck->Checked);
    FObj.DoSaveSettingsFile(); // cancelled: nothing
    EXPECT_EQ(FPrompts->Messages.size(), 2u);

    FObj.DoSaveStartSettings();
    EXPECT_TRUE(std::filesystem::exists(UserFolder() + "start.dvs"));
    WriteBytes(ProgramFolder() + "kept.dvs", "x");
    int profileChanges = 0;
    FObj.OnProfilesChange = [&] { ++profileChanges; };
    FObj.DoDeleteSettings();
    EXPECT_FALSE(std::filesystem::exists(UserFolder()));
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "kept.dvs"));
    EXPECT_EQ(profileChanges, 1);
    EXPECT_EQ(FPrompts->Messages.back(), "info:Information:Deleted successfully.");
    FObj.DoLoadStartSettings();
    EXPECT_EQ(FPrompts->Messages.back(), "error:Error:At the moment, you do not have any stored settings.");
}

} // namespace
