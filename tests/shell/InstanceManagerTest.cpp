// The single-instance channel between real processes: this test binary starts
// itself as the later instance (InstanceManagerChild.Run, which does nothing
// unless DORVANE_INSTANCE_CHILD is set) over the real socket in a temporary
// runtime folder. Hostile peers are raw sockets in this process.
#include "shell/KelInstanceManager.h"

#include "tests/foundation/TempFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;

// --- The child: a later start (or a first one that holds the lock) ----------

TStrArray ReadChildParams()
{
    TStrArray params;
    const char* file = std::getenv("DORVANE_INSTANCE_PARAMS");
    if (!file)
        return params;
    const std::string bytes = ReadBytes(file);
    // One parameter per zero-terminated piece.
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\0', start);
        params.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return params;
}

TEST(InstanceManagerChild, Run)
{
    const char* mode = std::getenv("DORVANE_INSTANCE_CHILD");
    if (!mode)
        GTEST_SKIP() << "runs only when the instance tests start this binary";
    TInstanceManager manager("DV");
    manager.Params = ReadChildParams();
    manager.EnableNewInstanceNotifyProc = true;
    manager.SetFirstInstanceToForeground = false;
    const bool other = manager.IsOtherInstanceRunning();
    std::printf("%s\n", other ? "other" : "first");
    std::fflush(stdout);
    // "stay": keep the lock or the connection, serving the channel, until the
    // parent closes stdin.
    if (std::string(mode) == "stay") {
        char byte = 0;
        while (true) {
            pollfd input{0, POLLIN, 0};
            if (::poll(&input, 1, 10) > 0 && ::read(0, &byte, 1) <= 0)
                break;
            QApplication::processEvents();
        }
    }
    std::_Exit(other ? 0 : 3);
}

// --- The parent ---------------------------------------------------------------

class InstanceManager : public ::testing::Test {
protected:
    // How long a wait for the child or the channel may take before the test
    // gives up: generous, as a loaded machine starts and schedules the child
    // slowly; waits end as soon as what they wait for has happened.
    static constexpr int kPatience = 60000;

    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        FSaved = old ? std::optional<std::string>(old) : std::nullopt;
        ::chmod(Runtime.Path().c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", Runtime.Path().substr(0, Runtime.Path().size() - 1).c_str(), 1);
    }
    void TearDown() override
    {
        if (FSaved)
            ::setenv("XDG_RUNTIME_DIR", FSaved->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    std::unique_ptr<QProcess> StartChild(const char* AMode, const TStrArray& AParams)
    {
        std::string bytes;
        for (const auto& param : AParams)
            bytes += param + '\0';
        const std::string file = Runtime.File("params-" + std::to_string(++FChildren));
        WriteBytes(file, bytes);
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DORVANE_INSTANCE_CHILD"), QString::fromLatin1(AMode));
        environment.insert(QStringLiteral("DORVANE_INSTANCE_PARAMS"), QString::fromStdString(file));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child->setProcessEnvironment(environment);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=InstanceManagerChild.Run")});
        EXPECT_TRUE(child->waitForStarted(10000));
        return child;
    }

    // Serves this process's channel while the child runs; its exit code. The
    // child often ends while events are served: QProcess then already knows,
    // and waitForFinished() answers false for a process that is not running,
    // so the state is asked first. The time limit only ends a hung child.
    static int Finish(QProcess& AChild)
    {
        QElapsedTimer waited;
        waited.start();
        while (AChild.state() != QProcess::NotRunning && !AChild.waitForFinished(5)) {
            QApplication::processEvents();
            if (waited.elapsed() > kPatience) {
                AChild.kill();
                AChild.waitForFinished();
                return -1;
            }
        }
        return AChild.exitStatus() == QProcess::NormalExit ? AChild.exitCode() : -1;
    }

    int RunChild(const TStrArray& AParams)
    {
        auto child = StartChild("once", AParams);
        return Finish(*child);
    }

    // Serves events until the condition holds or AMilliseconds pass.
    template <typename F>
    static bool ServeUntil(F ACondition, int AMilliseconds = kPatience)
    {
        QElapsedTimer waited;
        waited.start();
        while (!ACondition()) {
            if (waited.elapsed() > AMilliseconds)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    // The first instance in this process, recording what arrives.
    void MakeFirst()
    {
        First = std::make_unique<TInstanceManager>("DV");
        First->Params = {};
        First->ReceiveTimeout = 300;
        ASSERT_FALSE(First->IsOtherInstanceRunning());
        ASSERT_TRUE(First->IsFirstInstance());
        First->OnNewInstanceNotification = [this] { ++Notifications; };
        First->OnNewInstanceParams = [this](const TStrArray& AParams, bool ABatch) {
            Received.push_back(AParams);
            Batch.push_back(ABatch);
        };
    }

    TTempFolder Runtime;
    std::unique_ptr<TInstanceManager> First;
    int Notifications = 0;
    std::vector<TStrArray> Received;
    std::vector<bool> Batch;

private:
    std::optional<std::string> FSaved;
    int FChildren = 0;
};

TEST_F(InstanceManager, NamesFromTheProgramCode)
{
    TInstanceManager manager("d-v!");
    EXPECT_EQ(manager.MutexName(), "PGWDVMK7Q2MX9TRW4ZD8HB3NF");
    EXPECT_EQ(manager.MappingName(), "PGWDVFK7Q2MX9TRW4ZD8HB3NF");
    EXPECT_EQ(manager.MutexName().size(), 3u + 2u + 1u + 19u);
    EXPECT_EQ(manager.SocketPath(), Runtime.File("PGWDVFK7Q2MX9TRW4ZD8HB3NF"));
}

TEST_F(InstanceManager, ParamsBlockFormat)
{
    EXPECT_EQ(BuildInstanceParamsBlock({}), std::string("\0", 1));
    EXPECT_EQ(BuildInstanceParamsBlock({"a", "bc"}), std::string("a\0bc\0\0", 6));
    EXPECT_THAT(SplitInstanceParamsBlock(std::string("a\0bc\0\0", 6)), ElementsAre("a", "bc"));
    // An empty text ends the list; the end of the block ends it too.
    EXPECT_THAT(SplitInstanceParamsBlock(std::string("a\0\0c\0\0", 6)), ElementsAre("a"));
    EXPECT_THAT(SplitInstanceParamsBlock("abc"), ElementsAre("abc"));
    EXPECT_THAT(SplitInstanceParamsBlock(""), ElementsAre());
}

// Feeds a stream in pieces of ASize bytes, taking frames as they complete.
std::vector<TInstanceFrame> ReadFrames(const std::string& AStream, std::size_t ASize, bool& AFailed)
{
    TInstanceFrameReader reader;
    std::vector<TInstanceFrame> frames;
    std::size_t pos = 0;
    while (pos < AStream.size() && !reader.Failed()) {
        // Offered more than it wants, the reader takes only the current step.
        const std::size_t wanted = reader.Wanted();
        const std::size_t taken = reader.Feed(std::string_view(AStream).substr(pos, ASize));
        EXPECT_EQ(taken, std::min({ASize, wanted, AStream.size() - pos}));
        pos += taken;
        if (reader.HasFrame())
            frames.push_back(reader.TakeFrame());
    }
    AFailed = reader.Failed();
    return frames;
}

TEST(InstanceFrames, ReadInAnyPieces)
{
    const std::string stream = BuildInstanceFrame(InstanceNotifyMarker, {}) +
        BuildInstanceFrame(InstanceParamsMarker, BuildInstanceParamsBlock({"a b", "c"})) +
        BuildInstanceFrame(0x12345678u, "xyz") + BuildInstanceFrame(InstanceParamsMarker, {});
    for (std::size_t size : {1u, 3u, 8u, 1000u}) {
        SCOPED_TRACE(size);
        bool failed = true;
        const auto frames = ReadFrames(stream, size, failed);
        EXPECT_FALSE(failed);
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_EQ(frames[0].Marker, InstanceNotifyMarker);
        EXPECT_EQ(frames[1].Marker, InstanceParamsMarker);
        EXPECT_THAT(SplitInstanceParamsBlock(frames[1].Data), ElementsAre("a b", "c"));
        EXPECT_EQ(frames[2].Data, "xyz");
        EXPECT_EQ(frames[3].Data, "");
    }
}

TEST(InstanceFrames, TheLengthOfASignalIsNotRead)
{
    // A notification carries no block, whatever its length says.
    std::string stream = BuildInstanceFrame(InstanceNotifyMarker, {});
    stream[4] = '\x7f';
    stream += BuildInstanceFrame(InstanceParamsMarker, std::string("x\0\0", 3));
    bool failed = true;
    const auto frames = ReadFrames(stream, 5, failed);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].Data, std::string("x\0\0", 3));
}

TEST(InstanceFrames, OverlongFramesFailBeforeReading)
{
    TInstanceFrameReader reader;
    std::string header = BuildInstanceFrame(InstanceParamsMarker, {});
    header[4] = header[5] = header[6] = '\0';
    header[7] = '\x80'; // 2^31
    EXPECT_EQ(reader.Feed(header + "more"), 8u); // the header only
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Wanted(), 0u);
    EXPECT_FALSE(reader.HasFrame());
    TInstanceFrameReader atCap;
    const std::string exact = BuildInstanceFrame(1u, std::string(InstanceMaxFrameLength, 'x'));
    EXPECT_EQ(atCap.Feed(exact), 8u);
    EXPECT_EQ(atCap.Wanted(), InstanceMaxFrameLength);
    EXPECT_EQ(atCap.Feed(std::string_view(exact).substr(8)), InstanceMaxFrameLength);
    EXPECT_TRUE(atCap.HasFrame());
    EXPECT_EQ(EncodeInstanceAnswer(1), std::string("\1\0\0\0", 4));
    EXPECT_EQ(DecodeInstanceAnswer(EncodeInstanceAnswer(0xA1B2C3D4u)), 0xA1B2C3D4u);
    EXPECT_EQ(DecodeInstanceAnswer("\1"), 0u);
}

TEST_F(InstanceManager, ALaterStartHandsOverItsParameters)
{
    MakeFirst();
    const TStrArray params = {"/tmp/with blanks", "/tmp/Ünïcödé/日本", "line\nbreak", "-x"};
    EXPECT_EQ(RunChild(params), 0);
    EXPECT_EQ(Notifications, 1);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0], params);
    EXPECT_FALSE(Batch[0]);
    // The socket is the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat(First->SocketPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(InstanceManager, NoArgumentsOnlyNotify)
{
    MakeFirst();
    EXPECT_EQ(RunChild({}), 0);
    EXPECT_EQ(Notifications, 1);
    EXPECT_TRUE(Received.empty());
}

TEST_F(InstanceManager, BatchStartSendsParametersWithoutNotifying)
{
    MakeFirst();
    EXPECT_EQ(RunChild({"-batch", "save=/x.csv"}), 0);
    EXPECT_EQ(Notifications, 0);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_THAT(Received[0], ElementsAre("-batch", "save=/x.csv"));
    EXPECT_TRUE(Batch[0]);
}

TEST_F(InstanceManager, AnEmptyParameterEndsTheList)
{
    MakeFirst();
    EXPECT_EQ(RunChild({"a", "", "c"}), 0);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_THAT(Received[0], ElementsAre("a"));
}

TEST_F(InstanceManager, CountFollowsLaterStarts)
{
    MakeFirst();
    EXPECT_EQ(First->InstanceCount(), 1);
    auto later = StartChild("stay", {"x"});
    EXPECT_TRUE(ServeUntil([&] { return First->InstanceCount() == 2; }));
    later->closeWriteChannel();
    EXPECT_EQ(Finish(*later), 0);
    EXPECT_TRUE(ServeUntil([&] { return First->InstanceCount() == 1; }));
    // The count lives in the first instance and ends with it: the next start
    // is the first again.
    First.reset();
    EXPECT_EQ(RunChild({}), 3);
}

TEST_F(InstanceManager, AKilledFirstInstanceIsReplaced)
{
    auto first = StartChild("stay", {});
    QByteArray output;
    while (!output.contains("first\n") && !output.contains("other\n") && first->waitForReadyRead(10000))
        output += first->readAllStandardOutput();
    EXPECT_TRUE(output.contains("first\n")) << output.toStdString();
    // A second start while it lives finds it.
    EXPECT_EQ(RunChild({}), 0);
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    first->waitForFinished(10000);
    // Its lock and socket are left behind; the next start takes them over.
    TInstanceManager next("DV");
    next.Params = {};
    EXPECT_FALSE(next.IsOtherInstanceRunning());
    EXPECT_TRUE(next.IsFirstInstance());
}

// Raw frames from a peer in this process.
class RawPeer {
public:
    explicit RawPeer(const std::string& APath)
    {
        FSocket.connectToServer(QString::fromStdString(APath));
        FSocket.waitForConnected(2000);
    }
    void Write(const QByteArray& ABytes)
    {
        FSocket.write(ABytes);
        FSocket.flush();
    }
    QLocalSocket& Socket() { return FSocket; }

private:
    QLocalSocket FSocket;
};

QByteArray Frame(std::uint32_t AMarker, std::uint32_t ALength, const QByteArray& AData)
{
    QByteArray frame;
    for (std::uint32_t value : {AMarker, ALength})
        for (int shift = 0; shift < 32; shift += 8)
            frame.append(static_cast<char>((value >> shift) & 0xFF));
    return frame + AData;
}

TEST_F(InstanceManager, AForeignMarkerIsAnsweredAndIgnored)
{
    MakeFirst();
    RawPeer peer(First->SocketPath());
    peer.Write(Frame(0x12345678u, 4, QByteArray("ab\0\0", 4)));
    ASSERT_TRUE(ServeUntil([&] { return peer.Socket().bytesAvailable() >= 4; }));
    EXPECT_EQ(peer.Socket().read(4), QByteArray("\1\0\0\0", 4));
    // Our own marker on the same connection still arrives.
    peer.Write(Frame(InstanceParamsMarker, 4, QByteArray("ok\0\0", 4)));
    ASSERT_TRUE(ServeUntil([&] { return !Received.empty(); }));
    EXPECT_THAT(Received[0], ElementsAre("ok"));
    EXPECT_EQ(Notifications, 0);
}

TEST_F(InstanceManager, HostilePeersCannotHarmTheFirstInstance)
{
    MakeFirst();
    {
        // A length of 2^31: dropped without reading or allocating.
        RawPeer peer(First->SocketPath());
        peer.Write(Frame(InstanceParamsMarker, 0x80000000u, QByteArray(64, 'x')));
        EXPECT_TRUE(ServeUntil([&] { return peer.Socket().state() != QLocalSocket::ConnectedState; }));
    }
    {
        // Just over the cap.
        RawPeer peer(First->SocketPath());
        peer.Write(Frame(InstanceParamsMarker, InstanceMaxFrameLength + 1, QByteArray(16, 'x')));
        EXPECT_TRUE(ServeUntil([&] { return peer.Socket().state() != QLocalSocket::ConnectedState; }));
    }
    {
        // A truncated header and a truncated block: cut off after the timeout.
        RawPeer header(First->SocketPath());
        header.Write(QByteArray("\x4b\x50", 2));
        RawPeer block(First->SocketPath());
        block.Write(Frame(InstanceParamsMarker, 100, QByteArray("abc")));
        EXPECT_TRUE(ServeUntil([&] {
            return header.Socket().state() != QLocalSocket::ConnectedState &&
                block.Socket().state() != QLocalSocket::ConnectedState;
        }));
    }
    {
        // Garbage: read as a frame with a foreign marker and a huge length.
        RawPeer peer(First->SocketPath());
        peer.Write(QByteArray("GET / HTTP/1.0\r\n\r\n garbage garbage garbage"));
        EXPECT_TRUE(ServeUntil([&] { return peer.Socket().state() != QLocalSocket::ConnectedState; }));
    }
    // A silent peer is only an idle connection; the channel keeps working.
    RawPeer silent(First->SocketPath());
    ServeUntil([] { return false; }, 100);
    EXPECT_TRUE(Received.empty());
    EXPECT_EQ(Notifications, 0);
    EXPECT_EQ(RunChild({"after"}), 0);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_THAT(Received[0], ElementsAre("after"));
}

} // namespace
