// A job to a printer's queue reaches the queue whole or not at all.
#include "localization/ErrorBoxTexts.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "output/qt/KelImageAndPrintObj.h"
#include "output/qt/KelPrintQueue.h"

#include "tests/foundation/FileSizeLimit.h"
#include "tests/foundation/TempFolder.h"
#include "tests/output_qt/PictureTestSupport.h"
#include "tests/output_qt/RecordingPrintServer.h"
#include "tests/output_qt/SilentPrintServer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// Behaves as Qt 6.4's CUPS engine (qcupsprintengine.cpp): abort() cannot
// abort, and end() sends the pages drawn so far to the printer's queue
// unless the engine was given a file to print to.
class TQueueLikeEngine : public QPaintEngine, public QPrintEngine {
public:
    TQueueLikeEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<int> SentPages; // what the engine itself sent, per job
    int FilePages = -1;         // what it wrote to its file, when given one
    QStringList CupsOptions{"page-ranges", "2-3"};

    bool begin(QPaintDevice*) override
    {
        FPages = 1;
        FState = QPrinter::Active;
        // Its file is opened when the job begins, as Qt's engines do.
        if (!FOutputFileName.isEmpty())
            FOut.open(FOutputFileName.toStdString());
        return true;
    }
    bool end() override
    {
        if (!FOut.is_open())
            SentPages.push_back(FPages);
        else {
            FOut << "%PDF pages " << FPages;
            FOut.close();
            FilePages = FPages;
        }
        FState = QPrinter::Idle;
        return true;
    }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey AKey, const QVariant& AValue) override
    {
        if (AKey == PPK_OutputFileName)
            FOutputFileName = AValue.toString();
        else if (AKey == PPK_DocumentName)
            FTitle = AValue.toString();
        else if (int(AKey) == 0xfe00)
            CupsOptions = AValue.toStringList();
    }
    QVariant property(PrintEnginePropertyKey AKey) const override
    {
        switch (AKey) {
        case PPK_PrinterName: return QStringLiteral("office/duplex");
        case PPK_OutputFileName: return FOutputFileName;
        case PPK_DocumentName: return FTitle;
        case PPK_Resolution: return kDpi;
        case PPK_QPageLayout: return QVariant::fromValue(Layout());
        case PPK_CopyCount: return 2;
        case PPK_CollateCopies: return true;
        case PPK_Duplex: return int(QPrinter::DuplexAuto);
        default: break;
        }
        if (int(AKey) == 0xfe00) // the print dialog's CUPS options
            return CupsOptions;
        return {};
    }
    bool newPage() override
    {
        ++FPages;
        return true;
    }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric AMetric) const override
    {
        const QRect page = Layout().fullRectPixels(kDpi);
        switch (AMetric) {
        case QPaintDevice::PdmWidth: return page.width();
        case QPaintDevice::PdmHeight: return page.height();
        case QPaintDevice::PdmWidthMM: return 105;
        case QPaintDevice::PdmHeightMM: return 148;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return kDpi;
        case QPaintDevice::PdmNumColors: return INT_MAX;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    QPrinter::PrinterState printerState() const override { return FState; }

private:
    static constexpr int kDpi = 300;
    static QPageLayout Layout()
    {
        return QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5));
    }
    QString FOutputFileName, FTitle;
    std::ofstream FOut;
    QPrinter::PrinterState FState = QPrinter::Idle;
    int FPages = 0;
};

class TQueuePrinter : public QPrinter {
public:
    explicit TQueuePrinter(TQueueLikeEngine& AEngine) { setEngines(&AEngine, &AEngine); }
};

// Puts a recorder in place of the print system for one test: a job is
// made unless Answer tells why not, and its document is read whole.
class TRecordedQueue {
public:
    TRecordedQueue() : FSaved(PrintSystemSteps())
    {
        PrintSystemSteps().CreateJob = [this](const TPrintQueueJob& AJob, TPrintSystemError& AError) {
            Jobs.push_back(AJob);
            AError.Reason = Answer;
            return Answer.empty() ? int(Jobs.size()) : 0;
        };
        PrintSystemSteps().SendDocument = [this](const TPrintQueueJob&, int, int AHandle, TPrintSystemStop&) {
            std::string bytes;
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(AHandle, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, std::size_t(n));
            Contents.push_back(bytes);
            return TPrintSystemError();
        };
        PrintSystemSteps().CancelJob = [this](const TPrintQueueJob&, int AJobId, bool) {
            Canceled.push_back(AJobId);
            return CancelAnswer;
        };
        PrintSystemSteps().SettleJob = [this](const TPrintQueueJob&, int AJobId) {
            Asked.push_back(AJobId);
            return State;
        };
    }
    ~TRecordedQueue() { PrintSystemSteps() = FSaved; }
    std::vector<TPrintQueueJob> Jobs;
    std::vector<std::string> Contents;
    std::vector<int> Canceled;
    std::vector<int> Asked;
    std::string Answer;
    TPrintJobState State = pjsUnknown;
    TPrintJobState CancelAnswer = pjsNotPrinted;

private:
    TPrintSystemSteps FSaved;
};

// Points TMPDIR at a folder of the test, so that left-over job files show.
class TTempDirVariable {
public:
    explicit TTempDirVariable(const std::string& AFolder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            FOld = old;
        setenv("TMPDIR", AFolder.c_str(), 1);
    }
    ~TTempDirVariable()
    {
        if (FOld)
            setenv("TMPDIR", FOld->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> FOld;
};

// Points CUPS on this thread at a server of the test's choosing.
class TCupsServer {
public:
    explicit TCupsServer(const std::string& AServer) { cupsSetServer(AServer.c_str()); }
    ~TCupsServer() { cupsSetServer(nullptr); }
    TCupsServer(const TCupsServer&) = delete;
    TCupsServer& operator=(const TCupsServer&) = delete;
};

// While it lives, a password CUPS asks for on this thread is "secret",
// and counted.
struct TCountedPasswords {
    TCountedPasswords()
    {
        cupsSetPasswordCB2(
            [](const char*, http_t*, const char*, const char*, void* AData) -> const char* {
                ++*static_cast<int*>(AData);
                return "secret";
            },
            &Asked);
    }
    ~TCountedPasswords() { cupsSetPasswordCB2(nullptr, nullptr); }
    TCountedPasswords(const TCountedPasswords&) = delete;
    TCountedPasswords& operator=(const TCountedPasswords&) = delete;
    mutable int Asked = 0;
};

// A recording print server that CUPS's own steps reach, and a job's PDF of
// ASize bytes for them as the print object hands it over: open, its name
// already gone.
struct TJobForTheRecordingServer {
    explicit TJobForTheRecordingServer(std::size_t ASize)
        : Server(Sockets.File("cups.sock")), Cups(Server.Path()), Path(Temp.File("job.pdf"))
    {
        std::ofstream(Path, std::ios::binary) << std::string(ASize, 'x');
        Handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        std::filesystem::remove(Path);
    }
    TPrintSystemAnswer HandOver(const std::function<bool()>& AGoOn)
    {
        return HandOverToPrintQueue(TPrintQueueJob{"office", Path, "Queue job", {}}, Handle, AGoOn);
    }

    TTempFolder Temp;
    TTempFolder Sockets;
    TRecordingPrintServer Server;
    TCupsServer Cups;
    std::string Path;
    int Handle = -1;
};

// A print through the print object, by CUPS's own steps, to a recording
// server; the job's PDF is made in a folder of the test.
struct TPrintToTheRecordingServer {
    TTempFolder Temp;
    TTempFolder Sockets;
    TTempDirVariable TmpDir{Temp.Path()};
    TRecordingPrintServer Server{Sockets.File("cups.sock")};
    TCupsServer Cups{Server.Path()};
    TQueueLikeEngine Engine;
    TQueuePrinter Printer{Engine};
};

// The print system's steps, put back as they were when it goes; meanwhile
// a job found without its document is asked about again at once.
class TStepsAskingAgainAtOnce {
public:
    TStepsAskingAgainAtOnce() : Saved(PrintSystemSteps())
    {
        PrintSystemSteps().SettleWait = std::chrono::milliseconds(0);
    }
    ~TStepsAskingAgainAtOnce() { PrintSystemSteps() = Saved; }
    TStepsAskingAgainAtOnce(const TStepsAskingAgainAtOnce&) = delete;
    TStepsAskingAgainAtOnce& operator=(const TStepsAskingAgainAtOnce&) = delete;
    const TPrintSystemSteps Saved;
};

TStrArray Lines(int ACount)
{
    TStrArray lines;
    for (int i = 1; i <= ACount; ++i)
        lines.push_back("Line " + std::to_string(i));
    return lines;
}

// Prints 300 lines; a Cancel comes after line ACancelAt (0: none).
bool PrintLines(QPrinter& APrinter, int ACancelAt)
{
    const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &APrinter);
    obj->OnProgress = [&](TIPOProgressStep AStep, std::int64_t ADone, std::int64_t) {
        return !(ACancelAt > 0 && AStep == ipoStepDraw && ADone == ACancelAt);
    };
    obj->WriteLines(taLeftJustify, true, Lines(300));
    return obj->EndJob();
}

std::size_t FilesIn(const std::string& AFolder)
{
    return std::size_t(std::distance(std::filesystem::directory_iterator(AFolder), {}));
}

} // namespace

TEST(PrintQueue, ACanceledJobSendsNothing)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    TRecordedQueue queue;
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    EXPECT_THROW(PrintLines(printer, 100), EOutputCanceled);
    EXPECT_TRUE(engine.SentPages.empty()) << engine.SentPages.size() << " job(s) with the pages drawn so far";
    EXPECT_TRUE(queue.Jobs.empty());
    EXPECT_EQ(FilesIn(temp.Path()), 0U);
    EXPECT_TRUE(printer.outputFileName().isEmpty()) << "the printer prints to its queue again";
}

TEST(PrintQueue, AWholeJobIsSentOnceWithTheDialogsOptions)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    TRecordedQueue queue;
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    EXPECT_TRUE(PrintLines(printer, 0));
    EXPECT_TRUE(engine.SentPages.empty());
    ASSERT_EQ(queue.Jobs.size(), 1U);
    ASSERT_GT(engine.FilePages, 1);
    EXPECT_EQ(queue.Contents[0], "%PDF pages " + std::to_string(engine.FilePages)) << "every page, written out";
    const TPrintQueueJob& job = queue.Jobs[0];
    EXPECT_EQ(job.Printer, "office");
    EXPECT_EQ(job.Title, "Queue job");
    using TOptions = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(job.Options, (TOptions{{"media", "A6"},
                                     {"copies", "2"},
                                     {"Collate", "True"},
                                     {"sides", "two-sided-long-edge"},
                                     {"page-ranges", "2-3"}}));
    EXPECT_EQ(FilesIn(temp.Path()), 0U);
    EXPECT_TRUE(printer.outputFileName().isEmpty());
}

// The dialog's range (pages 2 to 2) is printed into the job's file; the
// copies are the queue's, so the file holds one.
TEST(PrintQueue, AJobHoldsTheChosenPagesOnceAndTheQueueMakesTheCopies)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    TRecordedQueue queue;
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    EXPECT_TRUE(PrintLines(printer, 0));
    ASSERT_EQ(queue.Jobs.size(), 1U);
    EXPECT_EQ(engine.FilePages, 1);
    const auto& options = queue.Jobs[0].Options;
    EXPECT_NE(std::find(options.begin(), options.end(), std::pair<std::string, std::string>("copies", "2")),
              options.end());
}

// A print system that fails in an unforeseen way (it throws): the job's
// file does not stay in the temporary folder, and the printer does not keep
// the name of the job's pipe, whose number the next opened file may take.
TEST(PrintQueue, AJobWhoseHandOverThrowsLeavesNothingBehind)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    TRecordedQueue queue;
    PrintSystemSteps().CreateJob = [](const TPrintQueueJob&, TPrintSystemError&) -> int {
        throw std::runtime_error("print system");
    };
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    EXPECT_THROW(PrintLines(printer, 0), std::runtime_error);
    EXPECT_EQ(FilesIn(temp.Path()), 0U);
    EXPECT_TRUE(printer.outputFileName().isEmpty()) << printer.outputFileName().toStdString();
    EXPECT_TRUE(engine.SentPages.empty());
}

// The pages of a job are no one else's to read in a shared temporary folder,
// while they are written as well as once they are whole (umask 022 would
// make a file the job creates readable by all).
TEST(PrintQueue, AJobsPagesAreTheUsersAlone)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    TRecordedQueue queue;
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    const mode_t oldMask = ::umask(022);
    const auto modes = [&] {
        std::vector<mode_t> found;
        for (const auto& entry : std::filesystem::directory_iterator(temp.Path())) {
            struct stat st {};
            if (::stat(entry.path().c_str(), &st) == 0)
                found.push_back(st.st_mode & 07777);
        }
        return found;
    };
    {
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &printer);
        obj->WriteLines(taLeftJustify, true, Lines(300));
        const std::vector<mode_t> drawing = modes();
        EXPECT_FALSE(drawing.empty());
        for (const mode_t mode : drawing)
            EXPECT_EQ(mode, 0600U) << "a job file others may read";
        EXPECT_TRUE(obj->EndJob());
    }
    ::umask(oldMask);
    ASSERT_EQ(queue.Jobs.size(), 1U);
    EXPECT_EQ(FilesIn(temp.Path()), 0U);
}

TEST(PrintQueue, AJobTheQueueRefusesIsNotDone)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    TRecordedQueue queue;
    queue.Answer = "The printer or class does not exist.";
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &printer);
    obj->WriteLines(taLeftJustify, true, Lines(300));
    EXPECT_FALSE(obj->EndJob());
    EXPECT_EQ(queue.Jobs.size(), 1U);
    // The failure carries the queue and the print system's own words.
    ASSERT_TRUE(obj->JobError());
    EXPECT_EQ(obj->JobError()->Printer, "office");
    EXPECT_EQ(obj->JobError()->Reason, queue.Answer);
    EXPECT_EQ(obj->JobError()->ErrorCode, 0);
    EXPECT_TRUE(engine.SentPages.empty());
    EXPECT_EQ(FilesIn(temp.Path()), 0U);
}

// A print dialog starts from all pages: the page range and page set that
// an earlier dialog handed to the print system go, the other choices stay.
TEST(PrintQueue, ResetPageSelectionDropsTheQueuesPageChoice)
{
    TQueueLikeEngine engine;
    engine.CupsOptions = {"page-ranges", "2-3", "number-up", "2", "page-set", "odd", "job-priority", "50"};
    TQueuePrinter printer(engine);
    ResetPageSelection(printer);
    EXPECT_EQ(engine.CupsOptions, (QStringList{"number-up", "2", "job-priority", "50"}));
    EXPECT_EQ(printer.printRange(), QPrinter::AllPages);
    EXPECT_TRUE(printer.pageRanges().isEmpty());
}

// The job's PDF in a full temporary folder (RLIMIT_FSIZE: writes past 5
// bytes fail with EFBIG; the engine's whole file is longer): nothing
// incomplete is sent, nothing stays in the folder, and the job tells the queue, the
// file and the system's reason.
TEST(PrintQueue, AJobWhosePdfIsNotWholeIsNotSent)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    TRecordedQueue queue;
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    std::optional<EPrintJobError> error;
    {
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &printer);
        obj->WriteLines(taLeftJustify, true, Lines(300));
        TFileSizeLimit full(5);
        EXPECT_FALSE(obj->EndJob());
        error = obj->JobError();
    }
    ASSERT_GT(engine.FilePages, 1) << "the engine wrote its whole file";
    EXPECT_TRUE(queue.Jobs.empty()) << "sent: " << queue.Contents[0];
    EXPECT_TRUE(engine.SentPages.empty());
    EXPECT_EQ(FilesIn(temp.Path()), 0U);
    EXPECT_TRUE(printer.outputFileName().isEmpty());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Printer, "office");
    EXPECT_EQ(error->ErrorCode, EFBIG);
    EXPECT_EQ(error->FileName.rfind(temp.Path() + "/dorvane-print-", 0), 0U) << error->FileName;

    // With room again the same printer sends its next job whole.
    EXPECT_TRUE(PrintLines(printer, 0));
    ASSERT_EQ(queue.Jobs.size(), 1U);
    EXPECT_EQ(queue.Contents[0], "%PDF pages " + std::to_string(engine.FilePages));
}

// No job file can be made in the temporary folder (here it is missing):
// the job does not start and tells the queue, the folder and the reason.
TEST(PrintQueue, AJobWithoutATemporaryFolderTellsWhy)
{
    TTempFolder temp;
    const std::string missing = temp.File("gone");
    TTempDirVariable tmpdir(missing);
    TRecordedQueue queue;
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    try {
        PrintLines(printer, 0);
        ADD_FAILURE() << "the job started";
    } catch (const EPrintJobError& e) {
        EXPECT_EQ(e.Printer, "office");
        EXPECT_EQ(e.FileName, missing);
        EXPECT_EQ(e.ErrorCode, ENOENT);
    }
    EXPECT_TRUE(queue.Jobs.empty());
    EXPECT_TRUE(engine.SentPages.empty());
    EXPECT_TRUE(printer.outputFileName().isEmpty());
}

// A print system that cannot be reached (no socket at its path, nothing
// listening at its port): the job is not done, nothing stays behind, and
// the failure names the queue, the server and the system's reason for the
// failed connection, which CUPS gives as its words.
TEST(PrintQueue, AQueueWhoseServerCannotBeReachedNamesTheServer)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    struct TCase {
        std::string Server;
        int ErrorCode;
    };
    // A socket whose server went without removing it, as after a crash.
    const std::string stale = temp.File("stale.sock");
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, stale.c_str());
        const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(handle);
    }
    const TCase cases[] = {
        {temp.File("cups.sock"), ENOENT}, {stale, ECONNREFUSED}, {"127.0.0.1:1", ECONNREFUSED}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Server);
        TCupsServer server(c.Server);
        TQueueLikeEngine engine;
        TQueuePrinter printer(engine);
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &printer);
        obj->WriteLines(taLeftJustify, true, Lines(30));
        EXPECT_FALSE(obj->EndJob());
        ASSERT_TRUE(obj->JobError());
        const EPrintJobError& error = *obj->JobError();
        EXPECT_EQ(error.Printer, "office");
        EXPECT_EQ(error.FileName, c.Server);
        EXPECT_EQ(error.Reason, std::generic_category().message(c.ErrorCode));
        EXPECT_FALSE(error.ToFile());
        EXPECT_TRUE(engine.SentPages.empty());
        EXPECT_EQ(FilesIn(temp.Path()), 1U) << "only the stale socket stays";
    }
}

// A printer with neither a file nor a queue (the dialog's printer could not
// be taken, as when the print system went away while the dialog was open):
// the job does not start and tells the print system's reason.
TEST(PrintQueue, APrinterWithoutAQueueOrAFileTellsWhy)
{
    TTempFolder temp;
    TCupsServer server(temp.File("cups.sock"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    ASSERT_TRUE(printer.outputFileName().isEmpty());
    try {
        TImageAndPrintObj::CreateForPrinter(false, "List", "", &printer);
        ADD_FAILURE() << "the job started";
    } catch (const EPrintJobError& e) {
        EXPECT_EQ(e.FileName, temp.File("cups.sock"));
        EXPECT_EQ(e.Reason, std::generic_category().message(ENOENT));
        EXPECT_TRUE(e.Printer.empty());
        EXPECT_FALSE(e.ToFile());
    }
}

namespace {

// No test may leave a hand-over running into the next; the bound only
// keeps a broken one from hanging the run.
constexpr std::chrono::seconds kHandOverBound(30);

// A place in a step of the print system where its thread stops until the
// test opens the gate, as CUPS waits for a server that does not answer.
class TGate {
public:
    void Pass()
    {
        std::unique_lock lock(FLock);
        FInside = true;
        FChanged.notify_all();
        FChanged.wait(lock, [this] { return FOpen; });
        FInside = false;
    }
    bool Inside()
    {
        const std::lock_guard lock(FLock);
        return FInside;
    }
    // A step reached the gate (within the bound).
    bool WaitUntilInside()
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, kHandOverBound, [this] { return FInside; });
    }
    void Open()
    {
        const std::lock_guard lock(FLock);
        FOpen = true;
        FChanged.notify_all();
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FInside = false;
    bool FOpen = false;
};

} // namespace

// The print system waits (its server does not answer) while the job is
// made or while its document is sent: the progress is asked all along
// (the window answers), a stop there ends the wait at once with the print
// system's thread still waiting, and the job's PDF is gone already. Once
// the print system answers, a job it made meanwhile is canceled, and one
// made before is canceled too, whole or not. A failure while sending
// cancels the half job and tells why.
TEST(PrintQueue, AStopWhileThePrintSystemWaitsEndsTheWaitAndLeavesNoJob)
{
    struct TCase {
        const char* Name;
        bool WaitInCreate;  // else in SendDocument
        bool Stop;          // else the document fails
    };
    for (const TCase& c : {TCase{"waits to make the job", true, true}, TCase{"waits while sending", false, true},
                           TCase{"fails while sending", false, false}}) {
        SCOPED_TRACE(c.Name);
        TTempFolder temp;
        TTempDirVariable tmpdir(temp.Path());
        TRecordedQueue queue;
        TGate gate;
        std::atomic<bool> sent{false};
        PrintSystemSteps().CreateJob = [&](const TPrintQueueJob& AJob, TPrintSystemError&) {
            queue.Jobs.push_back(AJob);
            if (c.WaitInCreate)
                gate.Pass();
            return 7;
        };
        PrintSystemSteps().SendDocument = [&](const TPrintQueueJob&, int, int,
                                              TPrintSystemStop&) -> TPrintSystemError {
            if (!c.WaitInCreate)
                gate.Pass();
            sent = true;
            if (!c.Stop)
                return {"", "Broken pipe"};
            return {};
        };
        TQueueLikeEngine engine;
        TQueuePrinter printer(engine);
        int askedWhileWaiting = 0;
        bool stillWaitingAtTheStop = false;
        {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &printer);
            obj->OnProgress = [&](TIPOProgressStep AStep, std::int64_t, std::int64_t) {
                if (AStep != ipoStepHandOver || !gate.Inside())
                    return true;
                if (++askedWhileWaiting < 5)
                    return true;
                if (!c.Stop) {
                    gate.Open();
                    return true;
                }
                stillWaitingAtTheStop = gate.Inside();
                return false;
            };
            obj->WriteLines(taLeftJustify, true, Lines(30));
            if (c.Stop) {
                EXPECT_THROW(obj->EndJob(), EOutputCanceled);
                EXPECT_TRUE(gate.Inside()) << "the wait ended only when the print system answered";
                EXPECT_EQ(FilesIn(temp.Path()), 0U) << "the job's PDF stays while the print system waits";
                EXPECT_FALSE(WaitForPrintSystemQuestions(std::chrono::milliseconds(0)))
                    << "the waiting thread is not counted, so the program's end would not wait for it";
                gate.Open();
            } else {
                EXPECT_FALSE(obj->EndJob());
                ASSERT_TRUE(obj->JobError());
                EXPECT_EQ(obj->JobError()->Reason, "Broken pipe");
                EXPECT_EQ(obj->JobError()->Printer, "office");
            }
        }
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        EXPECT_GE(askedWhileWaiting, 5);
        EXPECT_EQ(stillWaitingAtTheStop, c.Stop);
        EXPECT_EQ(queue.Jobs.size(), 1U);
        EXPECT_EQ(sent, !c.WaitInCreate) << "a job made after the stop gets no document";
        EXPECT_EQ(queue.Canceled, std::vector<int>{7}) << "the job is left in the queue";
        EXPECT_TRUE(engine.SentPages.empty());
        EXPECT_EQ(FilesIn(temp.Path()), 0U);
        EXPECT_TRUE(printer.outputFileName().isEmpty());
    }
}

// CUPS's own path with a server that takes the connection and never
// answers (a stopped server behind a firewall, a slow name lookup): while
// CUPS waits for it, to hand over a job or to tell why there is no printer,
// the progress is asked all along, and a stop there ends the wait at once,
// the server still silent, the job's PDF gone. Once the server goes, the
// print system's thread ends.
TEST(PrintQueue, AServerThatNeverAnswersDoesNotHoldTheProgress)
{
    for (const bool toQueue : {true, false}) {
        SCOPED_TRACE(toQueue ? "hand-over" : "why there is no printer");
        TTempFolder temp;
        TTempFolder sockets;
        TTempDirVariable tmpdir(temp.Path());
        // Made first: a QPrinter asks the print system for its default printer.
        TQueueLikeEngine engine;
        TQueuePrinter queuePrinter(engine);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        TSilentPrintServer server(sockets.File("cups.sock"));
        ASSERT_TRUE(server.Started());
        TCupsServer cups(server.Path());
        int askedWhileWaiting = 0;
        const TIPOProgress progress = [&](TIPOProgressStep AStep, std::int64_t, std::int64_t) {
            if (AStep != ipoStepHandOver || !server.Asked())
                return true;
            return ++askedWhileWaiting < 5;
        };
        if (toQueue) {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &queuePrinter);
            obj->OnProgress = progress;
            obj->WriteLines(taLeftJustify, true, Lines(30));
            EXPECT_THROW(obj->EndJob(), EOutputCanceled);
            EXPECT_TRUE(engine.SentPages.empty());
        } else {
            EXPECT_THROW(TImageAndPrintObj::CreateForPrinter(false, "List", "", &printer, progress), EOutputCanceled);
        }
        EXPECT_EQ(askedWhileWaiting, 5);
        EXPECT_FALSE(server.Released()) << (server.ReleasedBySafety() ? "the wait held the test's thread" : "");
        EXPECT_EQ(FilesIn(temp.Path()), 0U);
        server.Release();
        EXPECT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
    }
}

// A password CUPS wants while handing a job over (a queue that asks who
// prints) is asked on the waiting thread, through its own password
// callback (Qt's shows a dialog there), and the user given with it is the
// one the print system's thread goes on with.
TEST(PrintQueue, APasswordThePrintSystemWantsIsAskedOnTheWaitingThread)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    // Nothing listens there: CUPS's own connection for the question fails at once.
    TCupsServer server(temp.File("cups.sock"));
    TRecordedQueue queue;
    struct TAsked {
        std::thread::id Thread;
        std::string Prompt;
        std::string Resource;
    } asked;
    std::string password;
    std::string userAfter;
    PrintSystemSteps().CreateJob = [&](const TPrintQueueJob&, TPrintSystemError&) {
        const char* answer = cupsGetPassword2("Password for office?", nullptr, "POST", "/printers/office");
        password = answer ? answer : "(none)";
        userAfter = cupsUser();
        return 1;
    };
    // Made first: the first printer loads Qt's CUPS plugin, which puts its
    // own password callback (a dialog) in place.
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    cupsSetPasswordCB2(
        [](const char* APrompt, http_t*, const char*, const char* AResource, void* AData) -> const char* {
            auto& record = *static_cast<TAsked*>(AData);
            record = {std::this_thread::get_id(), APrompt, AResource};
            cupsSetUser("print-user");
            return "secret";
        },
        &asked);
    const auto restore = qScopeGuard([] {
        cupsSetPasswordCB2(nullptr, nullptr);
        cupsSetUser(nullptr);
    });
    EXPECT_TRUE(PrintLines(printer, 0));
    EXPECT_EQ(asked.Thread, std::this_thread::get_id());
    EXPECT_EQ(asked.Prompt, "Password for office?");
    EXPECT_EQ(asked.Resource, "/printers/office");
    EXPECT_EQ(password, "secret");
    EXPECT_EQ(userAfter, "print-user");
    EXPECT_EQ(FilesIn(temp.Path()), 0U);
}

// A stop while CUPS sends a big job's document (a slow network) must not
// end the document: a document ended is a job the queue may print, half as
// it is, before the cancel that follows reaches it. The document is cut
// off instead, and the job, which has no document then, is canceled. A
// read failure of the job's file is the same. A queue that wants a
// password gets it asked once for the whole hand-over. CUPS's own steps
// talk to a recording server.
TEST(PrintQueue, AStopWhileTheDocumentIsSentNeverEndsTheDocument)
{
    struct TCase {
        const char* Name;
        bool Stop;         // else the job's file cannot be read
        bool WantPassword;
    };
    for (const TCase& c : {TCase{"a stop mid-document", true, false}, TCase{"an unreadable file", false, false},
                           TCase{"a stop, with a password", true, true}}) {
        SCOPED_TRACE(c.Name);
        TTempFolder temp;
        TTempFolder sockets;
        TTempDirVariable tmpdir(temp.Path());
        TRecordingPrintServer server(sockets.File("cups.sock"));
        ASSERT_TRUE(server.Started());
        server.WantPassword = c.WantPassword;
        TCupsServer cups(server.Path());
        const TCountedPasswords passwords;
        // Far more than the socket holds: the sending thread is mid-document
        // at the stop. A folder's handle fails its first read (EISDIR).
        const std::string path = temp.File("job.pdf");
        if (c.Stop)
            std::ofstream(path, std::ios::binary) << std::string(8 << 20, 'x');
        else
            std::filesystem::create_directory(path);
        const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(handle, 0);
        std::filesystem::remove(path);
        const TPrintSystemAnswer answer = HandOverToPrintQueue(TPrintQueueJob{"office", path, "Queue job", {}}, handle,
                                                               [&] { return !c.Stop || !server.Holding(); });
        EXPECT_EQ(answer.Stopped, c.Stop);
        EXPECT_EQ(answer.Error.Reason, c.Stop ? std::string() : std::generic_category().message(EISDIR));
        server.OpenGate();
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        EXPECT_TRUE(server.WaitFor("Cancel-Job 5", 30));
        server.Release();
        // The document's end is seen on its connection's own thread of the
        // server, which may note it after another one served the cancel: the
        // cut is looked for apart from the order of the requests.
        std::vector<std::string> events = server.Events();
        const auto cut = std::find(events.begin(), events.end(), "send-document 5 cut");
        EXPECT_NE(cut, events.end());
        if (cut != events.end())
            events.erase(cut);
        std::vector<std::string> expected{"Create-Job", "Get-Job-Attributes 5", "Cancel-Job 5"};
        if (c.WantPassword)
            expected.insert(expected.begin(), "unauthorized");
        EXPECT_EQ(events, expected);
        EXPECT_EQ(passwords.Asked, c.WantPassword ? 1 : 0);
    }
}

// A server that stops reading mid-document and never goes on (a hung
// server, a network that drops every packet) must not hold the print
// system's thread, the job's PDF and its connection for ever after a stop:
// the document is cut off all the same and the job canceled, while the
// server still holds the document back.
TEST(PrintQueue, AStopEndsTheHandOverThoughTheServerNeverReadsOn)
{
    // Far more than the socket holds: the sending thread waits to write.
    TJobForTheRecordingServer job(8 << 20);
    TRecordingPrintServer& server = job.Server;
    ASSERT_TRUE(server.Started());
    ASSERT_GE(job.Handle, 0);
    const TPrintSystemAnswer answer = job.HandOver([&] { return !server.Holding(); });
    EXPECT_TRUE(answer.Stopped);
    EXPECT_TRUE(WaitForPrintSystemQuestions(kHandOverBound)) << "the print system's thread still writes the document";
    EXPECT_TRUE(server.WaitFor("Cancel-Job 5", 0));
    EXPECT_TRUE(server.Holding());
    server.OpenGate();
    EXPECT_TRUE(server.WaitFor("send-document 5 cut", 30));
    server.Release();
}

// A Cancel that meets the end of the hand-over: the progress is asked
// (the window answers a click) while the print system's thread ends. Here
// that thread ends while the progress is asked: its document step waits
// until the progress is asked, which waits until the thread has finished
// and then says stop. The job, sent whole and not canceled, is printed,
// and the print says so: no "canceled".
TEST(PrintQueue, ACancelAfterTheJobWasSentWholeIsTooLate)
{
    TTempFolder temp;
    TTempDirVariable tmpdir(temp.Path());
    TRecordedQueue queue;
    TGate gate;
    const auto send = PrintSystemSteps().SendDocument;
    PrintSystemSteps().SendDocument = [&](const TPrintQueueJob& AJob, int AJobId, int AHandle,
                                          TPrintSystemStop& AStop) {
        gate.Pass();
        return send(AJob, AJobId, AHandle, AStop);
    };
    TQueueLikeEngine engine;
    TQueuePrinter printer(engine);
    bool finishedAtTheStop = false;
    {
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &printer);
        obj->OnProgress = [&](TIPOProgressStep AStep, std::int64_t, std::int64_t) {
            if (AStep != ipoStepHandOver || !gate.Inside())
                return true;
            gate.Open();
            finishedAtTheStop = WaitForPrintSystemQuestions(kHandOverBound);
            return false;
        };
        obj->WriteLines(taLeftJustify, true, Lines(30));
        bool printed = false;
        EXPECT_NO_THROW(printed = obj->EndJob());
        EXPECT_TRUE(printed);
        EXPECT_FALSE(obj->JobError());
    }
    ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
    EXPECT_TRUE(finishedAtTheStop);
    ASSERT_EQ(queue.Contents.size(), 1U);
    EXPECT_EQ(queue.Contents[0], "%PDF pages " + std::to_string(engine.FilePages));
    EXPECT_TRUE(queue.Canceled.empty());
    EXPECT_EQ(FilesIn(temp.Path()), 0U);
}

// CUPS's own steps: a stop that comes once the server has the document
// whole (its end came) is too late for the job, which the server may print
// at once. The hand-over is not stopped and no cancel follows; a stop while
// the server still reads the document cuts it off (see above).
TEST(PrintQueue, AStopOnceTheServerHasTheDocumentWholeIsTooLate)
{
    TJobForTheRecordingServer job(1 << 20);
    TRecordingPrintServer& server = job.Server;
    ASSERT_TRUE(server.Started());
    ASSERT_GE(job.Handle, 0);
    bool wholeAtTheStop = false;
    const TPrintSystemAnswer answer = job.HandOver([&] {
        if (!server.Holding())
            return true;
        server.OpenGate();
        wholeAtTheStop = server.WaitFor("send-document 5 whole", 30);
        return false;
    });
    EXPECT_TRUE(wholeAtTheStop);
    EXPECT_FALSE(answer.Stopped) << "told canceled, while the server holds the job whole";
    EXPECT_EQ(answer.Error.Reason, "");
    ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
    server.Release();
    EXPECT_EQ(server.Events(), (std::vector<std::string>{"Create-Job", "send-document 5 whole"}));
}

// A document whose answer never comes: the server's connection ends right
// after the document's end (it went down, or a proxy closed both sides),
// or the server hangs there until the answer wait, shortened here, runs
// out. The end's bytes taken by the local socket say nothing of what the
// server got, so the server is asked on a new connection: a job it holds
// with its document, done or printing, is a print done (no box); one still
// without its document when asked again (as cupsd keeps it when the end
// never came) is canceled there and then and told as not printed, unless
// the server refuses the cancel because the job is done by then (it read
// the end only after the first question); a server that cannot be asked
// (it takes no new connection, or does not answer the question either)
// leaves it not known whether it got the whole job: a warning, and no
// cancel. CUPS tells an ended connection as EPIPE and its given-up wait as
// ETIMEDOUT. CUPS's own steps talk to a recording server, through the
// print object.
TEST(PrintQueue, ADocumentWhoseAnswerNeverCameIsAskedAbout)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    using TServer = TRecordingPrintServer;
    const std::string pipe = std::generic_category().message(EPIPE);
    const std::string timedOut = std::generic_category().message(ETIMEDOUT);
    enum TTold { tPrinted, tNotPrinted, tNotKnown };
    struct TCase {
        const char* Name;
        TServer::TDocumentAnswer Document;
        TServer::TJobAnswer Job;
        TTold Told;
        std::string Reason;
        int Questions; // before and after the cancel, if any
        bool Canceled;
    };
    const TCase cases[] = {
        {"ends after the end, the job done", TServer::daConnectionEnds, TServer::jaAsCups, tPrinted, "", 1, false},
        {"ends after the end, the job printing", TServer::daConnectionEnds, TServer::jaProcessing, tPrinted, "", 1,
         false},
        {"ends at the end, the job without it", TServer::daDroppedAtTheEnd, TServer::jaAsCups, tNotPrinted, pipe, 3,
         true},
        {"ends at the end, the job done at the cancel", TServer::daDroppedAtTheEnd, TServer::jaDoneAtTheCancel,
         tPrinted, "", 3, true},
        {"ends after the end, no new connection", TServer::daConnectionEnds, TServer::jaRefused, tNotKnown, pipe, 0,
         false},
        {"ends after the end, no answer to the question", TServer::daConnectionEnds, TServer::jaSilent, tNotKnown,
         pipe, 1, false},
        {"hangs after the end, the job done", TServer::daSilent, TServer::jaAsCups, tPrinted, "", 1, false},
        {"hangs after the end and at the question", TServer::daSilent, TServer::jaSilent, tNotKnown, timedOut, 1,
         false},
    };
    const TStepsAskingAgainAtOnce steps;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Short only where the server stays silent: a server that answers
        // is never waited for that long.
        PrintSystemSteps().AnswerWait =
            c.Document == TServer::daSilent ? std::chrono::milliseconds(200) : steps.Saved.AnswerWait;
        PrintSystemSteps().QuestionWait =
            c.Job == TServer::jaSilent ? std::chrono::milliseconds(200) : std::chrono::milliseconds(kHandOverBound);
        TPrintToTheRecordingServer print;
        TServer& server = print.Server;
        ASSERT_TRUE(server.Started());
        server.DocumentAnswer = c.Document;
        server.JobAnswer = c.Job;
        server.OpenGate();
        std::optional<EPrintJobError> error;
        bool printed = false;
        {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &print.Printer);
            obj->WriteLines(taLeftJustify, true, Lines(30));
            EXPECT_NO_THROW(printed = obj->EndJob());
            error = obj->JobError();
        }
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        server.Release();
        EXPECT_FALSE(server.ReleasedBySafety()) << "the hand-over waited for the server's release";
        std::vector<std::string> events{"Create-Job", c.Document == TServer::daDroppedAtTheEnd
                                                          ? "send-document 5 dropped at its end"
                                                          : "send-document 5 whole"};
        for (int i = 0; i < c.Questions; ++i) {
            events.push_back("Get-Job-Attributes 5");
            if (c.Canceled && i == 1)
                events.push_back("Cancel-Job 5");
        }
        EXPECT_EQ(server.Events(), events);
        EXPECT_EQ(printed, c.Told == tPrinted);
        EXPECT_EQ(error.has_value(), c.Told != tPrinted);
        EXPECT_EQ(FilesIn(print.Temp.Path()), 0U);
        if (!error)
            continue;
        EXPECT_EQ(error->Unconfirmed, c.Told == tNotKnown ? pjuUnanswered : pjuNone);
        const TErrorBoxText box = GetErrorBoxText(std::make_exception_ptr(*error));
        EXPECT_EQ(box.Caption, SprTable[c.Told == tNotKnown ? 3 : 7]); // "Warning", "Error"
        // "Processing Failed", or that it is not known whether the server
        // got the whole job.
        EXPECT_EQ(box.Text, SprTable[c.Told == tNotKnown ? 947 : 111] + "\n" + SprTable[183] + ": office\n" + c.Reason);
    }
}

// The question about a job whose answer never came (its connection ended
// at the document's end, the server holding the job without it) is
// answered about another job than the one the hand-over made: of another
// owner, queue, name or number (a proxy sent the question to another
// server). Nothing is canceled, and it is not known whether the server got
// the whole job. The job as it was made, also on a class of the queue's
// name at the server's own host name, or with its owner and name left out
// (as cupsd 2.4 answers a user who does not own the job), is canceled as
// before. So is no job whose cancel would go out on a new connection: the
// server ends the question's connection after each answer.
TEST(PrintQueue, TheQuestionAfterAnUnansweredJobCancelsOnlyThatJob)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    const std::string pipe = std::generic_category().message(EPIPE);
    struct TCase {
        const char* Name;
        std::map<std::string, std::string> NamedAs;
        bool Closes;
        bool Canceled;
    };
    const TCase cases[] = {
        {"the job as made", {}, false, true},
        {"another owner", {{"job-originating-user-name", "someone-else"}}, false, false},
        {"another queue", {{"job-printer-uri", "ipp://localhost/printers/lab"}}, false, false},
        {"another name", {{"job-name", "Another job"}}, false, false},
        {"another number", {{"job-id", "1"}}, false, false},
        {"a class of the queue's name", {{"job-printer-uri", "ipp://print-server:631/classes/Office"}}, false, true},
        {"owner and name left out", {{"job-originating-user-name", ""}, {"job-name", ""}}, false, true},
        {"the connection ends after each answer", {}, true, false},
    };
    const TStepsAskingAgainAtOnce steps;
    PrintSystemSteps().QuestionWait = std::chrono::milliseconds(kHandOverBound);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPrintToTheRecordingServer print;
        TRecordingPrintServer& server = print.Server;
        ASSERT_TRUE(server.Started());
        server.DocumentAnswer = TRecordingPrintServer::daDroppedAtTheEnd;
        server.JobNamedAs = c.NamedAs;
        server.ClosesAfterTheJobAnswer = c.Closes;
        server.OpenGate();
        std::optional<EPrintJobError> error;
        {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &print.Printer);
            obj->WriteLines(taLeftJustify, true, Lines(30));
            EXPECT_NO_THROW(EXPECT_FALSE(obj->EndJob()));
            error = obj->JobError();
        }
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        server.Release();
        std::vector<std::string> events{"Create-Job", "send-document 5 dropped at its end", "Get-Job-Attributes 5"};
        if (c.Canceled)
            events.insert(events.end(), {"Get-Job-Attributes 5", "Cancel-Job 5", "Get-Job-Attributes 5"});
        else if (c.Closes)
            events.push_back("Get-Job-Attributes 5");
        EXPECT_EQ(server.Events(), events);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Unconfirmed, c.Canceled ? pjuNone : pjuUnanswered);
        const TErrorBoxText box = GetErrorBoxText(std::make_exception_ptr(*error));
        EXPECT_EQ(box.Caption, SprTable[c.Canceled ? 7 : 3]); // "Error", "Warning"
        EXPECT_EQ(box.Text, SprTable[c.Canceled ? 111 : 947] + "\n" + SprTable[183] + ": office\n" + pipe);
    }
}

// A queue that wants a password for every request, whose connection ends
// at the document's end without the server taking it: the password given
// for the job serves the question about it and its cancel on the new
// connection, as it serves the whole hand-over; it is asked once.
TEST(PrintQueue, APasswordGivenForAJobServesTheQuestionAboutIt)
{
    TJobForTheRecordingServer job(1 << 16);
    TRecordingPrintServer& server = job.Server;
    ASSERT_TRUE(server.Started());
    ASSERT_GE(job.Handle, 0);
    server.WantPassword = true;
    server.DocumentAnswer = TRecordingPrintServer::daDroppedAtTheEnd;
    server.OpenGate();
    const TStepsAskingAgainAtOnce steps;
    const TCountedPasswords passwords;
    const TPrintSystemAnswer answer = job.HandOver([] { return true; });
    ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
    server.Release();
    EXPECT_EQ(passwords.Asked, 1);
    EXPECT_EQ(answer.Error.Reason, std::generic_category().message(EPIPE));
    EXPECT_FALSE(answer.Error.Unanswered);
    EXPECT_EQ(server.Events(),
              (std::vector<std::string>{"unauthorized", "Create-Job", "send-document 5 dropped at its end",
                                        "Get-Job-Attributes 5", "Get-Job-Attributes 5", "Cancel-Job 5",
                                        "Get-Job-Attributes 5"}));
}

// A Cancel while the server is asked what became of a job whose answer
// never came (it does not answer the question): the window is given back
// at the very poll, with the warning that the job may still print, while
// the question goes on alone, within its own bound (here the server's
// release ends it). Nothing is canceled: the job may hold its document.
TEST(PrintQueue, ACancelWhileTheServerIsAskedAboutTheJobLeavesAtOnce)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    TPrintToTheRecordingServer print;
    TRecordingPrintServer& server = print.Server;
    ASSERT_TRUE(server.Started());
    server.DocumentAnswer = TRecordingPrintServer::daConnectionEnds;
    server.JobAnswer = TRecordingPrintServer::jaSilent;
    server.OpenGate();
    std::optional<EPrintJobError> error;
    bool questionRunning = false;
    {
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &print.Printer);
        obj->OnProgress = [&](TIPOProgressStep AStep, std::int64_t, std::int64_t) {
            return AStep != ipoStepHandOver || !server.WaitFor("Get-Job-Attributes 5", 0);
        };
        obj->WriteLines(taLeftJustify, true, Lines(30));
        bool printed = true;
        EXPECT_NO_THROW(printed = obj->EndJob());
        EXPECT_FALSE(printed);
        questionRunning = !WaitForPrintSystemQuestions(std::chrono::milliseconds(0));
        error = obj->JobError();
    }
    EXPECT_TRUE(questionRunning) << "the window waited for the question";
    server.Release();
    ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
    EXPECT_FALSE(server.ReleasedBySafety());
    EXPECT_EQ(server.Events(),
              (std::vector<std::string>{"Create-Job", "send-document 5 whole", "Get-Job-Attributes 5"}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Unconfirmed, pjuCanceledWhole);
    const TErrorBoxText box = GetErrorBoxText(std::make_exception_ptr(*error));
    EXPECT_EQ(box.Caption, SprTable[3]);
    EXPECT_EQ(box.Text, SprTable[948] + "\n" + SprTable[183] + ": office");
    EXPECT_EQ(FilesIn(print.Temp.Path()), 0U);
}

// A document the server refuses (an IPP error) or cuts off before its end
// (it went down after the last data, before the end's bytes): not whole
// at the server, the job is not accepted, with the reason, and canceled
// (the refused one while the answer waits, the cut-off one, which the
// server is asked about, there and then); nothing is told as one that may
// print. CUPS tells no failure of the end's own bytes but in the
// connection's error. The cut-off job's pages come through a pipe, closed
// once the server went: the data went out whole, its end did not.
TEST(PrintQueue, ADocumentRefusedOrCutOffBeforeItsEndIsNotAccepted)
{
    constexpr std::size_t kBytes = 60000; // more than CUPS buffers: sent at once
    const TStepsAskingAgainAtOnce steps;
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut off before its end" : "refused");
        TTempFolder sockets;
        TRecordingPrintServer server(sockets.File("cups.sock"));
        ASSERT_TRUE(server.Started());
        TCupsServer cups(server.Path());
        if (cut)
            server.CutAfterBytes = kBytes;
        else
            server.DocumentAnswer = TRecordingPrintServer::daRefused;
        server.OpenGate();
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        const std::string pages(kBytes, 'x');
        ASSERT_EQ(::write(pipe[1], pages.data(), pages.size()), static_cast<ssize_t>(pages.size()));
        if (!cut) {
            ::close(pipe[1]);
            pipe[1] = -1;
        }
        const TPrintSystemAnswer answer =
            HandOverToPrintQueue(TPrintQueueJob{"office", "job.pdf", "Queue job", {}}, pipe[0], [&] {
                if (pipe[1] >= 0 && server.WaitFor("send-document 5 cut", 0)) {
                    ::close(pipe[1]);
                    pipe[1] = -1;
                }
                return true;
            });
        if (pipe[1] >= 0)
            ::close(pipe[1]);
        EXPECT_FALSE(answer.Stopped);
        EXPECT_FALSE(answer.Left);
        EXPECT_FALSE(answer.Error.Unanswered) << "told as whole at the server: " << answer.Error.Reason;
        if (cut)
            EXPECT_EQ(answer.Error.Reason, std::generic_category().message(EPIPE));
        else
            EXPECT_NE(answer.Error.Reason, "");
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        EXPECT_TRUE(server.WaitFor("Cancel-Job 5", 30));
        server.Release();
        // The end's write failed: the server, asked, says it has no document,
        // and the job is canceled there and then.
        const std::vector<std::string> events =
            cut ? std::vector<std::string>{"Create-Job", "send-document 5 cut", "Get-Job-Attributes 5",
                                           "Get-Job-Attributes 5", "Cancel-Job 5", "Get-Job-Attributes 5"}
                : std::vector<std::string>{"Create-Job", "send-document 5 whole", "Get-Job-Attributes 5",
                                           "Cancel-Job 5"};
        EXPECT_EQ(server.Events(), events);
    }
}

// A document cut off mid-way (the server ends its connection after 64 KiB
// of 4 MiB, as a proxy that closed it did to cupsd; CUPS tells EPIPE) is
// canceled while the answer waits. A server that took the part that came
// for the whole document, and printed it, refuses the cancel ("not
// possible", as cupsd 2.4 answers: "Job #5 is already completed - can't
// cancel.") and, asked, tells the job done: the answer says that it
// printed what it had received. The cancel taken, refused for a job the
// server aborted, not answered within the question's wait (tried again
// once the answer went back), or the server gone: the failure alone. The
// cancel goes out on a connection made anew, which may reach another
// server: it goes only to a job the server told of as the hand-over's own,
// and one told of as another's (another owner) is canceled neither while
// the answer waits nor after.
TEST(PrintQueue, ARefusedCancelAfterAFailedDocumentIsTold)
{
    using TServer = TRecordingPrintServer;
    struct TCase {
        const char* Name;
        TServer::TJobAnswer Job;
        std::map<std::string, std::string> NamedAs;
        bool PrintedAsReceived;
        std::vector<std::string> Events; // after the document's, the retry too
        bool AskedAgain;                 // the retry once the answer went back
    };
    const std::string ask = "Get-Job-Attributes 5";
    const std::map<std::string, std::string> anotherOwner{{"job-originating-user-name", "someone-else"}};
    const TCase cases[] = {
        {"the cancel taken", TServer::jaAsCups, {}, false, {ask, "Cancel-Job 5"}, false},
        {"refused, the job done", TServer::jaDoneAtTheCancel, {}, true, {ask, "Cancel-Job 5", ask}, false},
        {"refused, the job aborted", TServer::jaAbortedAtTheCancel, {}, false, {ask, "Cancel-Job 5", ask}, false},
        {"not answered", TServer::jaSilent, {}, false, {ask, ask}, true},
        {"the server gone", TServer::jaRefused, {}, false, {}, false},
        {"another owner's job", TServer::jaAsCups, anotherOwner, false, {ask, ask}, true},
        {"another owner's job, done", TServer::jaDoneAtTheCancel, anotherOwner, false, {ask, ask}, true},
    };
    const TStepsAskingAgainAtOnce steps;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool silent = c.Job == TServer::jaSilent;
        PrintSystemSteps().QuestionWait =
            silent ? std::chrono::milliseconds(200) : std::chrono::milliseconds(kHandOverBound);
        TJobForTheRecordingServer job(4 << 20);
        TServer& server = job.Server;
        ASSERT_TRUE(server.Started());
        ASSERT_GE(job.Handle, 0);
        server.CutAfterBytes = 1 << 16;
        server.JobAnswer = c.Job;
        server.JobNamedAs = c.NamedAs;
        server.OpenGate();
        const TPrintSystemAnswer answer = job.HandOver([] { return true; });
        EXPECT_EQ(server.Silent(), silent) << "the answer waited for the server's release";
        if (c.AskedAgain) {
            EXPECT_TRUE(server.WaitFor(ask, 30, 2)) << "not asked again after the answer";
        }
        server.Release();
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        EXPECT_FALSE(server.ReleasedBySafety());
        EXPECT_FALSE(answer.Stopped);
        EXPECT_FALSE(answer.Error.Unanswered);
        // (A server gone may be told by its socket's reason.)
        if (c.Job != TServer::jaRefused) {
            EXPECT_EQ(answer.Error.Reason, std::generic_category().message(EPIPE));
        }
        EXPECT_NE(answer.Error.Reason, "");
        EXPECT_EQ(answer.Error.PrintedAsReceived, c.PrintedAsReceived);
        std::vector<std::string> events{"Create-Job", "send-document 5 cut"};
        events.insert(events.end(), c.Events.begin(), c.Events.end());
        EXPECT_EQ(server.Events(), events);
    }
}

// Through the print object: a document that failed on the way whose cancel
// the server refused as the job was done is told as a failure of which the
// server printed what it had received, with the queue and the reason; one
// whose cancel was taken, or not told (canceled again once the answer went
// back), as the failure alone.
TEST(PrintQueue, AFailedJobTheServerPrintedAsReceivedSaysSo)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    for (const TPrintJobState cancel : {pjsPrinting, pjsNotPrinted, pjsUnknown}) {
        SCOPED_TRACE(cancel);
        TTempFolder temp;
        TTempDirVariable tmpdir(temp.Path());
        TRecordedQueue queue;
        queue.CancelAnswer = cancel;
        PrintSystemSteps().SendDocument = [](const TPrintQueueJob&, int, int, TPrintSystemStop&) {
            return TPrintSystemError{"", "Broken pipe"};
        };
        TQueueLikeEngine engine;
        TQueuePrinter printer(engine);
        std::optional<EPrintJobError> error;
        {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &printer);
            obj->WriteLines(taLeftJustify, true, Lines(30));
            EXPECT_NO_THROW(EXPECT_FALSE(obj->EndJob()));
            error = obj->JobError();
        }
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        EXPECT_EQ(queue.Canceled, (cancel == pjsUnknown ? std::vector<int>{1, 1} : std::vector<int>{1}));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Unconfirmed, cancel == pjsPrinting ? pjuPrintedAsReceived : pjuNone);
        const TErrorBoxText box = GetErrorBoxText(std::make_exception_ptr(*error));
        EXPECT_EQ(box.Caption, SprTable[7]); // "Error"
        // The server printed what it had received, or "Processing Failed".
        EXPECT_EQ(box.Text,
                  SprTable[cancel == pjsPrinting ? 950 : 111] + "\n" + SprTable[183] + ": office\nBroken pipe");
        EXPECT_EQ(FilesIn(temp.Path()), 0U);
    }
}

// The cancel of a failed document, asked for a password (a queue that
// wants one for canceling), gets none at once, while the answer waits for
// it (the user is not asked to cancel what failed) as well as once the
// answer went back (no one waits to ask the user): here the first cancel
// is not told, and tried again after the answer. The question's thread
// ends.
TEST(PrintQueue, ACancelAsksForNoPassword)
{
    TRecordedQueue queue;
    PrintSystemSteps().SendDocument = [](const TPrintQueueJob&, int, int, TPrintSystemStop&) {
        return TPrintSystemError{"", "Broken pipe"};
    };
    std::vector<std::string> cancelGot;
    PrintSystemSteps().CancelJob = [&](const TPrintQueueJob&, int AJobId, bool) {
        const char* password = cupsGetPassword2("Password for office?", nullptr, "POST", "/jobs");
        cancelGot.push_back(password ? password : "(none)");
        queue.Canceled.push_back(AJobId);
        return pjsUnknown;
    };
    const TCountedPasswords passwords;
    const int handle = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(handle, 0);
    const TPrintSystemAnswer answer =
        HandOverToPrintQueue(TPrintQueueJob{"office", "", "Queue job", {}}, handle, [] { return true; });
    EXPECT_EQ(answer.Error.Reason, "Broken pipe");
    ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound)) << "the cancel waits for a password nobody asks for";
    EXPECT_EQ(passwords.Asked, 0);
    EXPECT_EQ(cancelGot, (std::vector<std::string>{"(none)", "(none)"}));
    EXPECT_EQ(queue.Canceled, (std::vector<int>{1, 1}));
}

// A Cancel once the server has the whole job, which it does not answer (a
// hung server): the wait ends at the very poll, the server still silent,
// told that the job was left to the server (not stopped: it may print).
// The print system's thread gives up its wait for the answer then, without
// the server, and neither asks after the job nor cancels it.
TEST(PrintQueue, ACancelOnceTheServerHasTheWholeJobLeavesTheJobToIt)
{
    TJobForTheRecordingServer job(1 << 20);
    TRecordingPrintServer& server = job.Server;
    ASSERT_TRUE(server.Started());
    ASSERT_GE(job.Handle, 0);
    server.DocumentAnswer = TRecordingPrintServer::daSilent;
    server.OpenGate();
    const TPrintSystemAnswer answer = job.HandOver([&] { return !server.Silent(); });
    EXPECT_TRUE(server.Silent()) << (server.ReleasedBySafety() ? "the wait held the test's thread" : "");
    EXPECT_TRUE(answer.Left);
    EXPECT_FALSE(answer.Stopped) << "told canceled, while the server holds the job whole";
    EXPECT_EQ(answer.Error.Reason, "");
    EXPECT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
    EXPECT_TRUE(server.Silent()) << "the print system's thread waited for the server's release";
    const std::vector<std::string> whole{"Create-Job", "send-document 5 whole"};
    EXPECT_EQ(server.Events(), whole);
    server.Release();
    EXPECT_FALSE(server.ReleasedBySafety());
    EXPECT_EQ(server.Events(), whole);
}

// A Cancel once the whole job went out to a server that still reads it (a
// slow network holds the end in the sockets between; the server reads no
// more until the gate opens, and would tell the job as still without its
// document): the window leaves, and the job, which the server then gets
// whole, is neither asked after nor canceled.
TEST(PrintQueue, ACancelWhileTheServerStillReadsTheWholeJobCancelsNothing)
{
    TJobForTheRecordingServer job(16 << 10); // held whole by the sockets
    TRecordingPrintServer& server = job.Server;
    ASSERT_TRUE(server.Started());
    ASSERT_GE(job.Handle, 0);
    const TStepsAskingAgainAtOnce steps;
    std::atomic<TPrintSystemStop*> stop{nullptr};
    PrintSystemSteps().SendDocument = [&, send = steps.Saved.SendDocument](const TPrintQueueJob& AJob, int AJobId,
                                                                     int AHandle, TPrintSystemStop& AStop) {
        stop = &AStop;
        return send(AJob, AJobId, AHandle, AStop);
    };
    const TPrintSystemAnswer answer = job.HandOver([&] {
        const TPrintSystemStop* kept = stop;
        return !(kept && kept->Kept() && server.Holding());
    });
    EXPECT_TRUE(answer.Left);
    EXPECT_FALSE(answer.Stopped);
    ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
    server.OpenGate();
    EXPECT_TRUE(server.WaitFor("send-document 5 whole", 30));
    server.Release();
    EXPECT_EQ(server.Events(), (std::vector<std::string>{"Create-Job", "send-document 5 whole"}));
}

// A job to cancel once the answer went back (its step threw, its server
// could not be reached, or its document failed and the cancel the answer
// waited for was not told: as CUPS's, given up at its bound) is canceled
// on the print system's thread after the answer went back: the cancel may
// wait for the server as long as CUPS does (here it waits at a gate), and
// the window does not. Its failure is nobody's to hear. The program's end
// waits for it as for any question.
TEST(PrintQueue, ACancelAfterTheAnswerNeverHoldsIt)
{
    struct TCase {
        const char* Name;
        bool SendThrows;   // else the document fails
        bool Unreachable;  // its server, which the failure names
        bool CancelThrows; // else it waits at the gate
        int Waited;        // cancels the answer waited for
    };
    for (const TCase& c : {TCase{"a failed document", false, false, false, 1},
                           TCase{"a server that cannot be reached", false, true, false, 0},
                           TCase{"a step that throws", true, false, false, 0},
                           TCase{"a cancel that throws", false, false, true, 1}}) {
        SCOPED_TRACE(c.Name);
        TRecordedQueue queue;
        TGate gate;
        PrintSystemSteps().CreateJob = [](const TPrintQueueJob&, TPrintSystemError&) { return 7; };
        PrintSystemSteps().SendDocument = [&](const TPrintQueueJob&, int, int,
                                              TPrintSystemStop&) -> TPrintSystemError {
            if (c.SendThrows)
                throw std::runtime_error("print system");
            if (c.Unreachable)
                return {"/run/cups/cups.sock", "Connection refused"};
            return {"", "Broken pipe"};
        };
        int waited = 0;
        PrintSystemSteps().CancelJob = [&](const TPrintQueueJob&, int AJobId, bool AAnswerWaits) {
            waited += AAnswerWaits;
            if (c.CancelThrows)
                throw std::runtime_error("print system");
            if (AAnswerWaits)
                return pjsUnknown;
            gate.Pass();
            queue.Canceled.push_back(AJobId);
            return pjsNotPrinted;
        };
        // Seen at the gate on two polls, the cancel holds the answer: the
        // gate is opened then, so that the test ends.
        int pollsAtTheGate = 0;
        const auto goOn = [&] {
            if (gate.Inside() && ++pollsAtTheGate == 2)
                gate.Open();
            return true;
        };
        const int handle = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(handle, 0);
        const auto handOver = [&] {
            return HandOverToPrintQueue(TPrintQueueJob{"office", "", "Queue job", {}}, handle, goOn);
        };
        if (c.SendThrows) {
            EXPECT_THROW(handOver(), std::runtime_error);
        } else {
            const TPrintSystemAnswer answer = handOver();
            EXPECT_EQ(answer.Error.Reason, c.Unreachable ? "Connection refused" : "Broken pipe");
            EXPECT_FALSE(answer.Stopped);
        }
        EXPECT_LT(pollsAtTheGate, 2) << "the answer waited for the cancel";
        EXPECT_EQ(waited, c.Waited);
        if (!c.CancelThrows && pollsAtTheGate < 2) {
            EXPECT_TRUE(gate.WaitUntilInside());
            EXPECT_FALSE(WaitForPrintSystemQuestions(std::chrono::milliseconds(0)))
                << "the program's end would not wait for the cancel";
            gate.Open();
        }
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        EXPECT_EQ(queue.Canceled, c.CancelThrows ? std::vector<int>{} : std::vector<int>{7});
    }
}

// What the server tells of a job whose document went unanswered settles
// the hand-over: a job it holds with its document is done; one it canceled
// or aborted is not done and needs no further cancel; a job it does not
// tell of stays unanswered and is not canceled.
TEST(PrintQueue, WhatTheServerTellsOfAnUnansweredJobSettlesIt)
{
    const std::string pipe = std::generic_category().message(EPIPE);
    struct TCase {
        TPrintJobState State;
        std::string Reason;
        bool Unanswered;
    };
    for (const TCase& c : {TCase{pjsPrinting, "", false}, TCase{pjsNotPrinted, pipe, false},
                           TCase{pjsUnknown, pipe, true}}) {
        SCOPED_TRACE(c.State);
        TRecordedQueue queue;
        queue.State = c.State;
        PrintSystemSteps().SendDocument = [&](const TPrintQueueJob&, int, int, TPrintSystemStop& AStop) {
            AStop.Keep();
            return TPrintSystemError{"", pipe, true};
        };
        const int handle = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(handle, 0);
        const TPrintSystemAnswer answer =
            HandOverToPrintQueue(TPrintQueueJob{"office", "", "Queue job", {}}, handle, [] { return true; });
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        EXPECT_FALSE(answer.Stopped);
        EXPECT_FALSE(answer.Left);
        EXPECT_EQ(answer.Error.Reason, c.Reason);
        EXPECT_EQ(answer.Error.Unanswered, c.Unanswered);
        EXPECT_EQ(queue.Asked, std::vector<int>{1});
        EXPECT_TRUE(queue.Canceled.empty());
    }
}

// Through the print object: a job whose document went out whole and was
// not confirmed (the server never answered; a Cancel came first) is not
// done, not canceled and not told as refused: its error says which, with
// the queue, and the box warns that the job may still print.
TEST(PrintQueue, AnUnconfirmedJobSaysItMayStillPrint)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    struct TCase {
        const char* Name;
        TPrintJobUnconfirmed Kind;
        std::int32_t TextId;
        std::string Reason;
    };
    const TCase cases[] = {{"no answer", pjuUnanswered, 947, std::generic_category().message(ETIMEDOUT)},
                           {"a Cancel", pjuCanceledWhole, 948, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder temp;
        TTempDirVariable tmpdir(temp.Path());
        TRecordedQueue queue;
        TGate gate;
        std::atomic<bool> leftSeen{false};
        PrintSystemSteps().SendDocument = [&](const TPrintQueueJob&, int, int, TPrintSystemStop& AStop) {
            AStop.Keep();
            if (c.Kind == pjuUnanswered)
                return TPrintSystemError{"", c.Reason, true};
            // The server's answer is waited for until the waiting thread left.
            gate.Pass();
            leftSeen = AStop.Left();
            return TPrintSystemError{"", std::generic_category().message(ETIMEDOUT), true};
        };
        TQueueLikeEngine engine;
        TQueuePrinter printer(engine);
        std::optional<EPrintJobError> error;
        // Asked again after its stop, the wait went on: the gate is opened
        // then, so that the test ends.
        int stopsAsked = 0;
        {
            const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Queue job", "", &printer);
            obj->OnProgress = [&](TIPOProgressStep AStep, std::int64_t, std::int64_t) {
                if (AStep != ipoStepHandOver || !gate.Inside())
                    return true;
                if (++stopsAsked == 2)
                    gate.Open();
                return false;
            };
            obj->WriteLines(taLeftJustify, true, Lines(30));
            bool printed = true;
            EXPECT_NO_THROW(printed = obj->EndJob());
            EXPECT_FALSE(printed);
            error = obj->JobError();
        }
        EXPECT_LT(stopsAsked, 2) << "the wait went on after the stop";
        gate.Open();
        ASSERT_TRUE(WaitForPrintSystemQuestions(kHandOverBound));
        EXPECT_EQ(leftSeen, c.Kind == pjuCanceledWhole);
        EXPECT_TRUE(queue.Canceled.empty()) << "a job the server holds whole was canceled";
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Unconfirmed, c.Kind);
        EXPECT_EQ(error->Printer, "office");
        EXPECT_EQ(error->Reason, c.Reason);
        const TErrorBoxText box = GetErrorBoxText(std::make_exception_ptr(*error));
        EXPECT_EQ(box.Caption, SprTable[3]);
        std::string text = SprTable[c.TextId] + "\n" + SprTable[183] + ": office";
        if (!c.Reason.empty())
            text += "\n" + c.Reason;
        EXPECT_EQ(box.Text, text);
        EXPECT_EQ(FilesIn(temp.Path()), 0U);
    }
}

// With a real CUPS queue: DORVANE_TEST_CUPS_QUEUE names one that may take
// test jobs (a file: or cups-pdf device); lpstat counts its jobs.
TEST(PrintQueue, ARealQueueGetsNothingOrAWholeJob)
{
    const char* name = std::getenv("DORVANE_TEST_CUPS_QUEUE");
    if (!name || !*name)
        GTEST_SKIP() << "DORVANE_TEST_CUPS_QUEUE names no CUPS queue for test jobs";
    if (!HaveTool("/usr/bin/lpstat"))
        GTEST_SKIP() << "lpstat (cups-client) is not installed";
    const QString queueName = QString::fromUtf8(name);
    if (!QPrinterInfo::availablePrinterNames().contains(queueName))
        GTEST_SKIP() << "CUPS has no queue " << name;
    const auto jobs = [&] {
        const auto result = RunCommand("/usr/bin/lpstat -W all -o " + Quoted(name));
        return std::count(result.Output.begin(), result.Output.end(), '\n');
    };
    const auto before = jobs();
    {
        QPrinter printer(QPrinterInfo::printerInfo(queueName), QPrinter::HighResolution);
        ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        EXPECT_THROW(PrintLines(printer, 100), EOutputCanceled);
    }
    EXPECT_EQ(jobs(), before) << "a canceled job reached the queue";
    QPrinter printer(QPrinterInfo::printerInfo(queueName), QPrinter::HighResolution);
    EXPECT_TRUE(PrintLines(printer, 0));
    EXPECT_EQ(jobs(), before + 1);
}
