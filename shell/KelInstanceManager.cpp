#include "shell/KelInstanceManager.h"

#include "foundation/KelUnicode.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Unique to this program; the same in every build.
constexpr std::string_view kIdentifier = "K7Q2MX9TRW4ZD8HB3NF";
// Later starts one first instance keeps connections for at a time.
constexpr int kMaxConnections = 64;
constexpr int kHeaderSize = 8;

std::uint32_t LoadU32(const char* AData)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(AData);
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
        std::uint32_t{bytes[3]} << 24;
}

void AppendU32(QByteArray& AData, std::uint32_t AValue)
{
    for (int shift = 0; shift < 32; shift += 8)
        AData.append(static_cast<char>((AValue >> shift) & 0xFF));
}

bool IsBatchSwitch(const std::string& AText)
{
    return AText == "-cl" || AText == "-batch";
}

// The peer runs as our own user. The socket file already admits only the
// user; this also holds where a folder's permissions are looser.
bool PeerIsOwnUser(QLocalSocket* ASocket)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    const auto fd = static_cast<int>(ASocket->socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
        credentials.uid == ::geteuid();
}

std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

// What the server keeps per connection: the bytes of the frame being read.
struct TConnectionState {
    QByteArray Buffer;
    QTimer* Deadline = nullptr;
};

} // namespace

std::string BuildInstanceParamsBlock(const TStrArray& AParams)
{
    std::string block;
    for (const std::string& param : AParams) {
        block += param;
        block += '\0';
    }
    block += '\0';
    return block;
}

TStrArray SplitInstanceParamsBlock(std::string_view ABlock)
{
    TStrArray texts;
    std::size_t start = 0;
    while (start < ABlock.size()) {
        const std::size_t end = ABlock.find('\0', start);
        const std::string_view text =
            ABlock.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (text.empty())
            break;
        texts.emplace_back(text);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return texts;
}

TInstanceManager::TInstanceManager(std::string_view AProgID, QWidget* AMainWindow)
    : Params(GetCmdLineParams()), FMainWindow(AMainWindow)
{
    const std::string code = FilterChars(AProgID, true, true, true, true);
    FMutexName = "PGW" + code + "M" + std::string(kIdentifier);
    FMappingName = "PGW" + code + "F" + std::string(kIdentifier);
}

TInstanceManager::~TInstanceManager()
{
    if (FServer)
        FServer->close();
    if (FClient)
        FClient->abort();
    if (FLock)
        FLock->unlock();
}

std::string TInstanceManager::LockFilePath() const
{
    return RuntimeFolder() + "/" + FMutexName + ".lock";
}

std::string TInstanceManager::SocketPath() const
{
    return RuntimeFolder() + "/" + FMappingName;
}

std::int32_t TInstanceManager::InstanceCount() const
{
    if (!FIsFirst)
        return 0;
    std::int32_t count = 1;
    if (FServer) {
        for (QLocalSocket* socket : FServer->findChildren<QLocalSocket*>())
            if (socket->state() == QLocalSocket::ConnectedState)
                ++count;
    }
    return count;
}

bool TInstanceManager::IsOtherInstanceRunning()
{
    if (!FLock) {
        FLock = std::make_unique<QLockFile>(QString::fromStdString(LockFilePath()));
        // A lock is stale only when its process is gone, never by age: the
        // first instance may run for days.
        FLock->setStaleLockTime(0);
    }
    if (FLock->tryLock(0)) {
        FIsFirst = true;
        StartServer();
        return false;
    }
    if (FLock->error() != QLockFile::LockFailedError)
        return false; // no channel: this start goes on alone
    if (!ConnectToFirst())
        return true;
    std::uint32_t answer = 0;
    bool batch = false;
    for (const std::string& param : Params)
        batch = batch || IsBatchSwitch(param);
    if (EnableNewInstanceNotifyProc && !(DisableNewInstanceNotifyProcForBatchVersion && batch))
        SendFrame(InstanceNotifyMarker, {}, answer);
    if (SetFirstInstanceToForeground)
        SendFrame(InstanceForegroundMarker, {}, answer);
    if (SendParamsToFistInstanceAutomatically)
        SendParamsToFirstInstance();
    return true;
}

bool TInstanceManager::SendParamsToFirstInstance()
{
    if (Params.empty())
        return true;
    if (!FClient && !ConnectToFirst())
        return false;
    std::uint32_t answer = 0;
    return SendFrame(InstanceParamsMarker, BuildInstanceParamsBlock(Params), answer) && answer == 1;
}

bool TInstanceManager::BringToForeground(QWidget* AWindow)
{
    if (!AWindow)
        return false;
    AWindow->setWindowState((AWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    AWindow->show();
    AWindow->raise();
    AWindow->activateWindow();
    return AWindow->isActiveWindow();
}

void TInstanceManager::StartServer()
{
    // We hold the lock, so a socket file left behind is stale.
    const QString path = QString::fromStdString(SocketPath());
    QLocalServer::removeServer(path);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(path)) {
        delete FServer;
        FServer = nullptr;
        return;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TInstanceManager::AcceptConnections);
}

void TInstanceManager::AcceptConnections()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        if (!PeerIsOwnUser(socket) || InstanceCount() > kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt's own buffer stays within one frame and its header.
        socket->setReadBufferSize(qint64{InstanceMaxFrameLength} + kHeaderSize);
        auto state = std::make_shared<TConnectionState>();
        state->Deadline = new QTimer(socket);
        state->Deadline->setSingleShot(true);
        connect(state->Deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, state] {
            // One frame at a time: take only what the current frame still needs.
            while (socket->bytesAvailable() > 0) {
                if (!state->Deadline->isActive())
                    state->Deadline->start(ReceiveTimeout);
                if (state->Buffer.size() < kHeaderSize) {
                    state->Buffer += socket->read(kHeaderSize - state->Buffer.size());
                    if (state->Buffer.size() < kHeaderSize)
                        return;
                }
                const std::uint32_t marker = LoadU32(state->Buffer.constData());
                const std::uint32_t length = LoadU32(state->Buffer.constData() + 4);
                if (marker == InstanceNotifyMarker || marker == InstanceForegroundMarker) {
                    state->Buffer.clear();
                    state->Deadline->stop();
                    QByteArray answer;
                    AppendU32(answer, 0);
                    socket->write(answer);
                    if (marker == InstanceNotifyMarker) {
                        if (OnNewInstanceNotification)
                            OnNewInstanceNotification();
                    } else {
                        BringToForeground(FMainWindow);
                    }
                    continue;
                }
                if (length > InstanceMaxFrameLength) {
                    socket->abort();
                    return;
                }
                const qint64 missing = qint64{kHeaderSize} + length - state->Buffer.size();
                if (missing > 0)
                    state->Buffer += socket->read(missing);
                if (state->Buffer.size() < qint64{kHeaderSize} + length)
                    return;
                const std::string block(state->Buffer.constData() + kHeaderSize, length);
                state->Buffer.clear();
                state->Deadline->stop();
                QByteArray answer;
                AppendU32(answer, 1);
                socket->write(answer);
                if (marker != InstanceParamsMarker)
                    continue;
                const TStrArray texts = SplitInstanceParamsBlock(block);
                bool batch = false;
                for (const std::string& text : texts)
                    batch = batch || IsBatchSwitch(text);
                if (OnNewInstanceParams)
                    OnNewInstanceParams(texts, batch);
            }
        });
        if (socket->bytesAvailable() > 0)
            emit socket->readyRead();
    }
}

bool TInstanceManager::ConnectToFirst()
{
    if (FClient && FClient->state() == QLocalSocket::ConnectedState)
        return true;
    delete FClient;
    FClient = new QLocalSocket(this);
    // The first instance may hold the lock a moment before it listens.
    QElapsedTimer waited;
    waited.start();
    const QString path = QString::fromStdString(SocketPath());
    while (true) {
        FClient->connectToServer(path);
        if (FClient->waitForConnected(SendTimeout))
            return true;
        FClient->abort();
        if (waited.elapsed() >= 1000)
            return false;
        QThread::msleep(50);
    }
}

bool TInstanceManager::SendFrame(std::uint32_t AMarker, std::string_view AData, std::uint32_t& AAnswer)
{
    if (!FClient || FClient->state() != QLocalSocket::ConnectedState || AData.size() > InstanceMaxFrameLength)
        return false;
    QByteArray frame;
    AppendU32(frame, AMarker);
    AppendU32(frame, static_cast<std::uint32_t>(AData.size()));
    frame.append(AData.data(), static_cast<qsizetype>(AData.size()));
    FClient->write(frame);
    QDeadlineTimer deadline(SendTimeout);
    while (FClient->bytesToWrite() > 0)
        if (!FClient->waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    while (FClient->bytesAvailable() < 4)
        if (!FClient->waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    AAnswer = LoadU32(FClient->read(4).constData());
    return true;
}
