// How long the shown main window goes without handling an event (the
// longest stretch between two turns of a 2 ms timer, which stands for the
// user's input and the window system's pings; counter longest_ms), with
// the TXT preview on beside its peer, the preview off:
//
// BM_AddToWindow: adding a folder tree as the user adds it, until the
// window is painted with the new list; also the stretch from the progress
// window's end until then (after_walk_ms). The short pair adds one folder
// of 1,000 files, made by the benchmark; with DORVANE_BENCH_TREE naming a
// tree of 1,000 folders of 1,000 files (scripts/bench_filelist.py makes
// one), it is added too.
//
// BM_TickAudioTitle: ticking Audio > Title on ten MP3 files whose titles
// hold 1 MiB each, beside ten with short titles, until the read is done
// and the window painted; the files are made by the benchmark. Counters:
// the longest stretch, the hand-overs and previews built per tick.
//
// The long-cell list: those ten MP3 files and an RTF whose title holds
// 4 MiB, beside the same files with short titles, in the TXT, CSV, HTML and
// DIF previews; a third set has song titles of 1 MiB of characters of two,
// three and four bytes. BM_TickLongCellTitles: ticking Audio > Title and
// Documents > Title together, until the read is done and the window
// painted. BM_HeaderClickLongCells: with both ticked and read, a click on
// the name header (the list sorted, the preview built anew) until the
// window is painted.
//
// BM_SaveFromWindow1M: the tree of DORVANE_BENCH_TREE (1,000 folders of
// 1,000 empty files) listed, saved from the window as the user saves it
// (the Save button, the file chosen, the progress window as it comes) in
// every file format of the list, TXT, CSV, HTML, XLSX, ODS and DIF, and as
// the path list of Export File List (its file dialog answered): the time
// of the save beside the longest stretch the window went without an event
// meanwhile (longest_ms), the CPU time of all threads per save
// (process_cpu_ms; cpu_time is the GUI thread's), and the entries. The
// label names the format.
//
// The home folder: 5,000 everyday files (songs, photos, office files and
// notes) with the song's artist, title and album shown; two songs carry
// descriptions of 2,048 to 4,000 bytes in their tags (three long cells in
// two rows, every line of the text table padded to about 8,000 characters),
// once with each sentence ending in a line separator (U+2028), which breaks
// the preview's line there, beside the same folder with short tags.
// BM_HeaderClickHomeFolder: a click on the name header until the window is
// painted; BM_FormatChangeHomeFolder: the storage format chosen from TXT to
// CSV and back. Counters: longest_ms (until the window answers), the CPU
// time of all threads a step, the previews built, and the preview's lines
// and horizontal range (the same before and after a change that keeps what
// it shows).
//
// Run on one core and on all:
//   taskset -c 0 build/benchmarks/bench_mainwindow_answer
//   build/benchmarks/bench_mainwindow_answer
#include "controls/CheckBoxML.h"
#include "controls/ComboBoxSpr.h"
#include "filelist/gui/FileListDialogRunner.h"
#include "filelist/gui/FileListView.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/KelSaveFileDialogSpr.h"
#include "mainwindow/MainWindow.h"
#include "settings/gui/SettingsContainerSpr.h"

#include <QApplication>
#include <QFileDialog>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

double MsBetween(TClock::time_point AFrom, TClock::time_point ATo)
{
    return std::chrono::duration<double, std::milli>(ATo - AFrom).count();
}

// The longest stretch between turns of the event loop while it lives.
class TStretchWatch {
public:
    TStretchWatch()
    {
        FTick.setInterval(2);
        QObject::connect(&FTick, &QTimer::timeout, [this] { Turn(); });
        FLast = TClock::now();
        FTick.start();
    }
    void Turn()
    {
        const TClock::time_point now = TClock::now();
        FLongest = std::max(FLongest, MsBetween(FLast, now));
        FLast = now;
    }
    // The stretch up to now counts too.
    double Longest()
    {
        Turn();
        return FLongest;
    }

private:
    QTimer FTick;
    TClock::time_point FLast;
    double FLongest = 0;
};

// A scratch folder removed at exit.
struct TScratch {
    std::string Root;
    TScratch()
    {
        Root = (fs::temp_directory_path() / "dorvane-bench-XXXXXX").string();
        if (!::mkdtemp(Root.data()))
            std::abort();
    }
    ~TScratch()
    {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
};

// One folder of 1,000 empty files.
const std::string& ShortTree()
{
    static const TScratch tree = [] {
        TScratch scratch;
        fs::create_directory(scratch.Root + "/folder");
        for (int f = 0; f < 1000; ++f)
            std::ofstream(scratch.Root + "/folder/file" + std::to_string(f) + ".txt");
        return scratch;
    }();
    return tree.Root;
}

// The progress window of the walk, noting when it goes.
class TNotedProgress : public TFileSearchProgress {
public:
    TNotedProgress(std::unique_ptr<TFileSearchProgress> AInner, TClock::time_point& AGone)
        : FInner(std::move(AInner)), FGone(AGone)
    {
    }
    ~TNotedProgress() override
    {
        FInner.reset();
        FGone = TClock::now();
    }
    void Start(const std::string& ATitle, const std::string& AFound, const std::string& ALastFound,
               const std::string& ACurrentFolder, const std::string& ASearchedFiles,
               const std::string& ASearchedFolders, const std::string& ACancel) override
    {
        FInner->Start(ATitle, AFound, ALastFound, ACurrentFolder, ASearchedFiles, ASearchedFolders, ACancel);
    }
    void ShowFound(const std::string& APath, std::int32_t AFiles, std::int32_t AFolders) override
    {
        FInner->ShowFound(APath, AFiles, AFolders);
    }
    void ShowFolder(const std::string& AFolder, std::int32_t AFiles, std::int32_t AFolders) override
    {
        FInner->ShowFolder(AFolder, AFiles, AFolders);
    }
    void Refresh() override { FInner->Refresh(); }
    bool Canceled() const override { return FInner->Canceled(); }

private:
    std::unique_ptr<TFileSearchProgress> FInner;
    TClock::time_point& FGone;
};

// The window of a first start, TXT preview, shown; left to the end of the process.
Tprog& Window()
{
    static Tprog* prog = [] {
        InstallProgramTexts();
        SwitchLanguage(0);
        auto* window = new Tprog;
        window->RefreshStorageFormat(sfTXT);
        window->resize(1079, 792);
        window->show();
        QApplication::processEvents();
        return window;
    }();
    return *prog;
}

void AddToWindow(benchmark::State& AState, const std::string& ARoot)
{
    Tprog& prog = Window();
    prog.cb_showpreview->setChecked(AState.range(0) == 1);
    TFileListView& list = *prog.lv_files;
    const auto factory = list.SearchProgressFactory;
    TClock::time_point gone;
    list.SearchProgressFactory = [&] { return std::make_unique<TNotedProgress>(factory(), gone); };
    double longest = 0, afterWalk = 0;
    std::int64_t entries = 0;
    const std::int32_t builds = prog.PreviewBuildCount();
    for (auto _ : AState) {
        AState.PauseTiming();
        list.RemoveAll();
        QApplication::processEvents();
        AState.ResumeTiming();
        TStretchWatch watch;
        prog.SPOpenFiles({}, {ARoot});
        QApplication::processEvents();
        prog.repaint();
        afterWalk = std::max(afterWalk, MsBetween(gone, TClock::now()));
        longest = std::max(longest, watch.Longest());
        entries = list.GetItemCount();
    }
    list.SearchProgressFactory = factory;
    AState.counters["longest_ms"] = longest;
    AState.counters["after_walk_ms"] = afterWalk;
    AState.counters["entries"] = static_cast<double>(entries);
    AState.counters["previews"] =
        static_cast<double>(prog.PreviewBuildCount() - builds) / static_cast<double>(AState.iterations());
}

// Args: preview (1 on, 0 off).
void BM_AddToWindow1k(benchmark::State& AState)
{
    AddToWindow(AState, ShortTree());
}
BENCHMARK(BM_AddToWindow1k)->Arg(1)->Arg(0)->ArgName("preview")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddToWindow1M(benchmark::State& AState)
{
    const char* tree = std::getenv("DORVANE_BENCH_TREE");
    if (!tree || !*tree) {
        AState.SkipWithError("DORVANE_BENCH_TREE names no folder tree");
        return;
    }
    AddToWindow(AState, tree);
}
BENCHMARK(BM_AddToWindow1M)->Arg(1)->Arg(0)->ArgName("preview")->Unit(benchmark::kMillisecond)->Iterations(2);

// An MP3 file: an ID3v2.4 tag of the text frames given (ID, text), then
// AFrames silent MPEG-1 Layer III frames (128 kb/s, 44.1 kHz, 417 bytes
// each).
void WriteMP3Frames(const std::string& AFile, const std::vector<std::pair<const char*, std::string>>& ATexts,
                    int AFrames)
{
    const auto syncSafe = [](std::size_t ASize) {
        std::string bytes(4, '\0');
        for (int i = 3; i >= 0; --i, ASize >>= 7)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(ASize & 0x7F);
        return bytes;
    };
    std::string frames;
    for (const auto& [id, text] : ATexts)
        frames += std::string(id) + syncSafe(text.size() + 1) + std::string(2, '\0') + '\x03' + text;
    std::string data = std::string("ID3\x04\x00\x00", 6) + syncSafe(frames.size()) + frames;
    for (int i = 0; i < AFrames; ++i) {
        std::string mpeg(417, '\0');
        mpeg[0] = '\xFF';
        mpeg[1] = '\xFB';
        mpeg[2] = '\x90';
        mpeg[3] = '\x64';
        data += mpeg;
    }
    std::ofstream(AFile, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// A second of sound whose tag holds a title.
void WriteMP3(const std::string& AFile, const std::string& ATitle)
{
    WriteMP3Frames(AFile, {{"TIT2", ATitle}}, 38);
}

const TStrArray& Songs(bool ALong)
{
    static const TScratch folder;
    static TStrArray songs[2];
    TStrArray& made = songs[ALong ? 1 : 0];
    if (made.empty()) {
        for (int i = 0; i < 10; ++i) {
            made.push_back(folder.Root + (ALong ? "/long" : "/short") + std::to_string(i) + ".mp3");
            WriteMP3(made.back(), ALong ? std::string(std::size_t(1) << 20, static_cast<char>('A' + i))
                                        : "Title " + std::to_string(i));
        }
    }
    return made;
}

// Args: titles (1 of 1 MiB, 0 short), preview (1 on, 0 off). Untimed
// between ticks: the title unticked and the songs added anew, so that each
// tick reads them.
void BM_TickAudioTitle(benchmark::State& AState)
{
    constexpr std::int32_t kAudioTitleTab = 24;
    Tprog& prog = Window();
    prog.cb_showpreview->setChecked(AState.range(1) == 1);
    TFileListView& list = *prog.lv_files;
    const auto done = list.OnReadingOutDone;
    bool finished = false;
    list.OnReadingOutDone = [&](TFileListViewCore& AList) {
        done(AList);
        finished = true;
    };
    const auto status = list.OnReadingOutStatus;
    std::int64_t handOvers = 0;
    list.OnReadingOutStatus = [&](TFileListViewCore& AList, std::int32_t ACurrent, std::int32_t ACount,
                                  const TFileListViewReadingOutStatusInfoArray& AInfos) {
        ++handOvers;
        status(AList, ACurrent, ACount, AInfos);
    };
    double longest = 0;
    const std::int32_t builds = prog.PreviewBuildCount();
    for (auto _ : AState) {
        AState.PauseTiming();
        prog.SC->SetTabActive(kAudioTitleTab, false);
        list.RemoveAll();
        prog.SPOpenFiles(Songs(AState.range(0) == 1), {});
        finished = false;
        while (!list.IsReadingOutDone())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        finished = false;
        AState.ResumeTiming();
        TStretchWatch watch;
        prog.SC->SetTabActive(kAudioTitleTab, true);
        while (!finished)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        prog.repaint();
        longest = std::max(longest, watch.Longest());
    }
    prog.SC->SetTabActive(kAudioTitleTab, false);
    list.OnReadingOutDone = done;
    list.OnReadingOutStatus = status;
    const auto perTick = [&AState](double AValue) { return AValue / static_cast<double>(AState.iterations()); };
    AState.counters["longest_ms"] = longest;
    AState.counters["hand_overs"] = perTick(static_cast<double>(handOvers));
    AState.counters["previews"] = perTick(prog.PreviewBuildCount() - builds);
}
BENCHMARK(BM_TickAudioTitle)
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->ArgNames({"long", "preview"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The titles of the long-cell list.
enum TLongCellTitles : std::int64_t { kShortCellTitles = 0, kLongCellTitles = 1, kLongMultiByteTitles = 2 };

// The long-cell list's files: the songs and an RTF document whose title
// holds 4 MiB of ASCII (long titles) or a short one.
const TStrArray& LongCellFiles(TLongCellTitles ATitles)
{
    static const TScratch folder;
    static TStrArray files[3];
    TStrArray& made = files[ATitles];
    if (!made.empty())
        return made;
    const std::string kind = std::to_string(ATitles);
    if (ATitles == kLongMultiByteTitles) {
        std::string title;
        while (title.size() < (std::size_t(1) << 20))
            title += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ";
        for (int i = 0; i < 10; ++i) {
            made.push_back(folder.Root + "/song" + kind + "-" + std::to_string(i) + ".mp3");
            WriteMP3(made.back(), std::to_string(i) + title);
        }
    } else {
        made = Songs(ATitles == kLongCellTitles);
    }
    std::string title = "Report";
    while (ATitles != kShortCellTitles && title.size() < (std::size_t(4) << 20))
        title += " Title-0123456789";
    made.push_back(folder.Root + "/report" + kind + ".rtf");
    std::ofstream(made.back(), std::ios::binary) << "{\\rtf1\\ansi{\\info{\\title " << title << "}}Body\\par}";
    return made;
}

constexpr std::int32_t kAudioTitleTab = 24;
constexpr std::int32_t kDocumentTitleTab = 57;

// Watches the list's read-outs: done when the last one ends.
class TReadWatch {
public:
    explicit TReadWatch(TFileListView& AList) : FList(AList), FDone(AList.OnReadingOutDone)
    {
        FList.OnReadingOutDone = [this](TFileListViewCore& ACore) {
            FDone(ACore);
            Finished = true;
        };
    }
    ~TReadWatch() { FList.OnReadingOutDone = FDone; }
    void Wait()
    {
        while (!Finished || !FList.IsReadingOutDone())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
    }
    bool Finished = false;

private:
    TFileListView& FList;
    std::function<void(TFileListViewCore&)> FDone;
};

// The long-cell list in the window, read, with the titles ticked or not,
// the preview in AFormat.
void ShowLongCellList(Tprog& AProg, TLongCellTitles ATitles, bool ATicked, std::int32_t AFormat)
{
    AProg.cb_showpreview->setChecked(true);
    AProg.RefreshStorageFormat(AFormat);
    AProg.SC->SetTabActive(kAudioTitleTab, false);
    AProg.SC->SetTabActive(kDocumentTitleTab, false);
    TFileListView& list = *AProg.lv_files;
    list.RemoveAll();
    TReadWatch watch(list);
    AProg.SPOpenFiles(LongCellFiles(ATitles), {});
    while (!list.IsReadingOutDone())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (ATicked) {
        watch.Finished = false;
        AProg.SC->SetTabActive(kAudioTitleTab, true);
        AProg.SC->SetTabActive(kDocumentTitleTab, true);
        watch.Wait();
    }
    QApplication::processEvents();
    AProg.repaint();
}

// Args: titles (TLongCellTitles), storage format. Untimed between ticks:
// the titles unticked and the files added anew, so that each tick reads them.
void BM_TickLongCellTitles(benchmark::State& AState)
{
    Tprog& prog = Window();
    const auto format = static_cast<std::int32_t>(AState.range(1));
    double longest = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        ShowLongCellList(prog, static_cast<TLongCellTitles>(AState.range(0)), false, format);
        TReadWatch read(*prog.lv_files);
        AState.ResumeTiming();
        TStretchWatch watch;
        prog.SC->SetTabActive(kAudioTitleTab, true);
        prog.SC->SetTabActive(kDocumentTitleTab, true);
        read.Wait();
        prog.repaint();
        longest = std::max(longest, watch.Longest());
    }
    prog.RefreshStorageFormat(sfTXT);
    AState.counters["longest_ms"] = longest;
}
BENCHMARK(BM_TickLongCellTitles)
    ->ArgsProduct({{kLongCellTitles, kLongMultiByteTitles, kShortCellTitles}, {sfTXT, sfCSV, sfHTML, sfDIF}})
    ->ArgNames({"titles", "format"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Args: titles (TLongCellTitles), storage format. Each click turns the order.
void BM_HeaderClickLongCells(benchmark::State& AState)
{
    Tprog& prog = Window();
    ShowLongCellList(prog, static_cast<TLongCellTitles>(AState.range(0)), true,
                     static_cast<std::int32_t>(AState.range(1)));
    double longest = 0;
    const std::int32_t builds = prog.PreviewBuildCount();
    for (auto _ : AState) {
        TStretchWatch watch;
        prog.lv_files->SortByHeaderClick(0);
        QApplication::processEvents();
        prog.repaint();
        longest = std::max(longest, watch.Longest());
    }
    prog.RefreshStorageFormat(sfTXT);
    AState.counters["longest_ms"] = longest;
    AState.counters["previews"] =
        static_cast<double>(prog.PreviewBuildCount() - builds) / static_cast<double>(AState.iterations());
}
BENCHMARK(BM_HeaderClickLongCells)
    ->ArgsProduct({{kLongCellTitles, kLongMultiByteTitles, kShortCellTitles}, {sfTXT, sfCSV, sfHTML, sfDIF}})
    ->ArgNames({"titles", "format"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);


} // namespace

namespace {

// The CPU time of every thread of the process so far.
double ProcessCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Beside the storage formats: the path list of Export File List.
constexpr std::int64_t kPathList = -1;

// Args: storage format, or kPathList.
void BM_SaveFromWindow1M(benchmark::State& AState)
{
    const char* tree = std::getenv("DORVANE_BENCH_TREE");
    if (!tree || !*tree) {
        AState.SkipWithError("DORVANE_BENCH_TREE names no folder tree");
        return;
    }
    Tprog& prog = Window();
    TFileListView& list = *prog.lv_files;
    if (list.GetItemCount() < 1000000) {
        list.RemoveAll();
        prog.SPOpenFiles({}, {tree});
        QApplication::processEvents();
    }
    const bool pathList = AState.range(0) == kPathList;
    // The path list leaves the preview as it is: the TXT one stands beside it.
    const auto format = pathList ? std::int32_t(sfTXT) : static_cast<std::int32_t>(AState.range(0));
    AState.SetLabel(pathList ? "path list" : FindStorageFormat(format)->Extension);
    prog.RefreshStorageFormat(format);
    prog.CreatePreview();
    prog.cb_openfileaftercreation->setChecked(false);
    QApplication::processEvents();
    const TScratch scratch;
    std::string file;
    const TSaveFileDialogRunner previous = SetSaveFileDialogRunner([&](const TSaveFileDialogRequest& ARequest) {
        return file = scratch.Root + "/list." + ARequest.DefaultExtension;
    });
    const TFileListDialogRunner previousList = SetFileListDialogRunner([&](QDialog& ADialog) {
        auto& dialog = static_cast<QFileDialog&>(ADialog);
        dialog.setDirectory(QString::fromStdString(scratch.Root));
        dialog.selectFile(QStringLiteral("list.filelist"));
        file = scratch.Root + "/list.filelist";
        ADialog.done(QDialog::Accepted);
        return ADialog.result();
    });
    double longest = 0, cpu = 0;
    for (auto _ : AState) {
        TStretchWatch watch;
        const double cpuBefore = ProcessCpuMs();
        if (pathList)
            prog.m_exportfilelist->trigger();
        else
            prog.bt_saveClick();
        cpu += ProcessCpuMs() - cpuBefore;
        longest = std::max(longest, watch.Longest());
        if (file.empty() || !fs::exists(file))
            AState.SkipWithError("nothing was saved");
        AState.PauseTiming();
        if (!file.empty())
            fs::remove(file);
        QApplication::processEvents();
        AState.ResumeTiming();
    }
    SetFileListDialogRunner(previousList);
    SetSaveFileDialogRunner(previous);
    AState.counters["longest_ms"] = longest;
    AState.counters["process_cpu_ms"] = cpu / static_cast<double>(AState.iterations());
    AState.counters["entries"] = static_cast<double>(list.GetItemCount());
}

} // namespace

BENCHMARK(BM_SaveFromWindow1M)
    ->ArgsProduct({{sfTXT, sfCSV, sfHTML, sfXLSX, sfODS, sfDIF, kPathList}})
    ->ArgName("format")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

namespace {

// A short MP3 file whose tag holds a title, an artist and an album.
void WriteTaggedMP3(const std::string& AFile, const std::string& ATitle, const std::string& AArtist,
                    const std::string& AAlbum)
{
    WriteMP3Frames(AFile, {{"TIT2", ATitle}, {"TPE1", AArtist}, {"TALB", AAlbum}}, 4);
}

// The tags of the home folder's songs.
enum THomeTags : std::int64_t { kShortTags = 0, kDescriptions = 1, kDescriptionsInLines = 2 };

// A description a tagger put into a tag: ABytes bytes of sentences, with
// ALines each ends with a line separator (U+2028), as a text copied from a
// web page brings it along (the tag's reader keeps it; CR and LF it turns
// into blanks).
std::string Description(std::size_t ABytes, bool ALines)
{
    std::string text;
    while (text.size() < ABytes) {
        text += "Recorded live in the old town hall \xE2\x80\x94 remastered from the original tapes by M\xC3\xBCller.";
        text += ALines ? "\xE2\x80\xA8" : " ";
    }
    // Cut after a whole sentence's character.
    while (text.size() > ABytes && (static_cast<unsigned char>(text[ABytes]) & 0xC0) == 0x80)
        --ABytes;
    text.resize(ABytes);
    return text;
}

// A home folder of 5,000 everyday files in one folder: songs (title,
// artist, album), photos, office files and notes. With descriptions two
// songs carry them in their tags: a title of 2,048 bytes, and an artist of
// 4,000 and an album of 2,500 (three long cells in two rows; each line of
// the text table is padded to about 8,000 characters, 40 MB in all).
const std::string& HomeFolder(THomeTags ATags)
{
    static TScratch folders[3];
    static bool made[3] = {false, false, false};
    TScratch& scratch = folders[ATags];
    if (made[ATags])
        return scratch.Root;
    made[ATags] = true;
    const std::string root = scratch.Root + "/home";
    fs::create_directory(root);
    const bool lines = ATags == kDescriptionsInLines;
    for (int i = 0; i < 5000; ++i) {
        const std::string number = std::to_string((i * 7919) % 5000);
        switch (i % 4) {
        case 0: {
            std::string title = "Song " + number;
            std::string artist = "Artist " + std::to_string(i % 37);
            std::string album = "Album " + std::to_string(i % 11);
            if (ATags != kShortTags && i == 1000)
                title = Description(2048, lines);
            if (ATags != kShortTags && i == 3000) {
                artist = Description(4000, lines);
                album = Description(2500, lines);
            }
            WriteTaggedMP3(root + "/song " + number + ".mp3", title, artist, album);
            break;
        }
        case 1: std::ofstream(root + "/IMG_" + number + ".jpg"); break;
        case 2: std::ofstream(root + "/letter " + number + ".odt") << "letter"; break;
        default: std::ofstream(root + "/notes " + number + ".txt") << "notes\n"; break;
        }
    }
    return scratch.Root;
}

constexpr std::int32_t kAudioArtistTab = 23, kAudioAlbumTab = 25;

// The home folder in the window with Audio > Artist, Title and Album ticked
// and read, the TXT preview shown.
void ShowHomeFolder(Tprog& AProg, THomeTags ATags)
{
    AProg.cb_showpreview->setChecked(true);
    AProg.RefreshStorageFormat(sfTXT);
    TFileListView& list = *AProg.lv_files;
    list.RemoveAll();
    TReadWatch watch(list);
    AProg.SC->SetTabActive(kAudioArtistTab, true);
    AProg.SC->SetTabActive(kAudioTitleTab, true);
    AProg.SC->SetTabActive(kAudioAlbumTab, true);
    AProg.SPOpenFiles({}, {HomeFolder(ATags) + "/home"});
    watch.Wait();
    QApplication::processEvents();
    AProg.CreatePreview();
    AProg.repaint();
}

// The window as the other benchmarks find it: an empty list, the songs' columns off.
void HideHomeFolder(Tprog& AProg)
{
    AProg.lv_files->RemoveAll();
    AProg.SC->SetTabActive(kAudioArtistTab, false);
    AProg.SC->SetTabActive(kAudioTitleTab, false);
    AProg.SC->SetTabActive(kAudioAlbumTab, false);
    QApplication::processEvents();
}

// Times AStep and the window's paint after it: the longest stretch without
// an event (longest_ms, the time until the window answers), the CPU time of
// all threads per step, the previews built per step, and what the preview
// shows (its lines and its horizontal range in pixels).
template <typename TStep>
void TimeHomeSteps(benchmark::State& AState, Tprog& AProg, TStep&& AStep)
{
    double longest = 0, cpu = 0;
    const std::int32_t builds = AProg.PreviewBuildCount();
    for (auto _ : AState) {
        TStretchWatch watch;
        const double cpuBefore = ProcessCpuMs();
        AStep();
        QApplication::processEvents();
        AProg.repaint();
        cpu += ProcessCpuMs() - cpuBefore;
        longest = std::max(longest, watch.Longest());
    }
    const auto iterations = static_cast<double>(AState.iterations());
    AState.counters["longest_ms"] = longest;
    AState.counters["process_cpu_ms"] = cpu / iterations;
    AState.counters["previews"] = static_cast<double>(AProg.PreviewBuildCount() - builds) / iterations;
    AState.counters["entries"] = static_cast<double>(AProg.lv_files->GetItemCount());
    // A range widened by a paint is set after it.
    QApplication::processEvents();
    AState.counters["preview_lines"] = static_cast<double>(AProg.memo_preview->Lines().LineCount());
    AState.counters["preview_range_px"] = AProg.memo_preview->horizontalScrollBar()->maximum();
}

// Arg: the songs' tags (THomeTags). Each click on the name header turns the
// order.
void BM_HeaderClickHomeFolder(benchmark::State& AState)
{
    Tprog& prog = Window();
    ShowHomeFolder(prog, static_cast<THomeTags>(AState.range(0)));
    TimeHomeSteps(AState, prog, [&] { prog.lv_files->SortByHeaderClick(0); });
    HideHomeFolder(prog);
}

// Arg as above. The storage format chosen from TXT to CSV and back, as the
// user picks it: two preview builds a step.
void BM_FormatChangeHomeFolder(benchmark::State& AState)
{
    Tprog& prog = Window();
    ShowHomeFolder(prog, static_cast<THomeTags>(AState.range(0)));
    TimeHomeSteps(AState, prog, [&] {
        emit prog.cb_storageformat->OnSelectionChange("csv", sfCSV);
        QApplication::processEvents();
        prog.repaint();
        emit prog.cb_storageformat->OnSelectionChange("txt", sfTXT);
    });
    HideHomeFolder(prog);
}

} // namespace

BENCHMARK(BM_HeaderClickHomeFolder)
    ->Arg(kDescriptionsInLines)
    ->Arg(kDescriptions)
    ->Arg(kShortTags)
    ->ArgName("tags")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_FormatChangeHomeFolder)
    ->Arg(kDescriptionsInLines)
    ->Arg(kDescriptions)
    ->Arg(kShortTags)
    ->ArgName("tags")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
