/*
 * Lets the first start of the program serve later starts over a local socket, and lets later
 * starts deliver to it. IsOtherInstanceRunning decides the role through the lock file. The holder
 * starts a QLocalServer; each accepted socket gets its own TInstanceFrameReader and deadline
 * timer, and every complete frame goes to HandleFrame, which answers and fires the events. A later
 * start connects through ConnectToFirst and sends each frame through SendFrame, which blocks until
 * the four-byte answer arrives or SendTimeout runs out. The lock stays held for the object's
 * lifetime, so the destructor is what frees the first-instance role for the next start.
 */
#include "shell/KelInstanceManager.h"

#include "foundation/KelUnicode.h"
#include "shell/VornCommandLine.h"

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

#include <algorithm>
#include <cstdlib>

namespace {

// Unique to this program; the same in every build.
constexpr std::string_view kIdentifier = "K7Q2MX9TRW4ZD8HB3NF";
// Later starts one first instance keeps connections for at a time.
constexpr int kMaxConnections = 64;

// The peer runs as our own user. The socket file already admits only the
// user; this also holds where a folder's permissions are looser.
bool PeerIsOwnUser(QLocalSocket* ASocket)
{
    // SO_PEERCRED gives the credentials the peer process had when it connected; an invalid
    // descriptor or a failed query counts as a foreign user.
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    const auto fd = static_cast<int>(ASocket->socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
        credentials.uid == ::geteuid();
}

std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute XDG_RUNTIME_DIR is used; an unset or relative value falls back to Qt's
    // runtime location.
    if (runtime && runtime[0] == '/')
        return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

} // namespace

TInstanceManager::TInstanceManager(std::string_view AProgID, QWidget* AMainWindow)
    : Params(GetCmdLineParams()), FMainWindow(AMainWindow)
{
    const std::string code = FilterChars(AProgID, true, true, true, true);
    // The two names share the filtered code and the identifier and differ only in one letter. For
    // a code "ABC" they begin "PGWABCM" and "PGWABCF", so every start of one program meets on the
    // same lock and socket.
    FMutexName = "PGW" + code + "M" + std::string(kIdentifier);
    FMappingName = "PGW" + code + "F" + std::string(kIdentifier);
}

TInstanceManager::~TInstanceManager()
{
    if (FServer)
        FServer->close();
    if (FClient)
        FClient->abort();
    // QLockFile removes its file on unlock, so the next start can take the first-instance role.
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
    // A later start has no server and reports 0.
    if (!FIsFirst)
        return 0;
    std::int32_t count = 1;
    if (FServer) {
        // Sockets from nextPendingConnection are children of the server; only those still
        // connected are counted.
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
    // tryLock(0) does not wait: either the lock is free now, or another process holds it.
    if (FLock->tryLock(0)) {
        FIsFirst = true;
        StartServer();
        return false;
    }
    if (FLock->error() != QLockFile::LockFailedError)
        return false; // no channel: this start goes on alone
    // Another start holds the lock, but its socket cannot be reached: this still reports a running
    // instance, with nothing delivered.
    if (!ConnectToFirst())
        return true;
    std::uint32_t answer = 0;
    const bool batch = std::ranges::any_of(Params, IsBatchSwitch);
    // The answers to these signals are not checked. With the defaults (notification off,
    // foreground on), only the foreground request goes out before the parameters.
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
    // Nothing to hand over counts as success without opening a connection.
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
    // Clearing the minimized flag restores the window before it is raised; the result is false
    // when the window system keeps focus elsewhere.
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
    // removeServer deletes a socket file that an earlier first instance left at the path, which
    // would otherwise make listen fail.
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
        // A peer of another user, or one beyond the connection limit, is dropped before any byte
        // is read from it.
        if (!PeerIsOwnUser(socket) || InstanceCount() > kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt's own buffer stays within one frame and its header.
        socket->setReadBufferSize(qint64{InstanceMaxFrameLength} + InstanceFrameHeaderSize);
        // The reader and the timer belong to this one connection: the lambda holds the reader, and
        // the timer is a child of the socket and is deleted with it.
        auto reader = std::make_shared<TInstanceFrameReader>();
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader, deadline] {
            while (socket->bytesAvailable() > 0) {
                // The deadline starts with the first bytes of a frame and stops when the frame is
                // complete. A peer that stalls mid-frame is aborted after ReceiveTimeout, while an
                // idle connection between frames is not timed.
                if (!deadline->isActive())
                    deadline->start(ReceiveTimeout);
                // Reading only Wanted() bytes leaves the next frame's bytes in the socket for the
                // next pass of the loop.
                const QByteArray bytes = socket->read(static_cast<qint64>(reader->Wanted()));
                reader->Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
                if (reader->Failed()) {
                    socket->abort();
                    return;
                }
                if (!reader->HasFrame())
                    continue;
                deadline->stop();
                HandleFrame(socket, reader->TakeFrame());
            }
        });
        // Bytes that arrived before readyRead was connected raise no new signal, so they are
        // handed to the handler here.
        if (socket->bytesAvailable() > 0)
            emit socket->readyRead();
    }
}

void TInstanceManager::HandleFrame(QLocalSocket* ASocket, const TInstanceFrame& AFrame)
{
    const bool signal = AFrame.Marker == InstanceNotifyMarker || AFrame.Marker == InstanceForegroundMarker;
    // Every data frame is answered 1, also one with a foreign marker.
    const std::string answer = EncodeInstanceAnswer(signal ? 0u : 1u);
    // The answer is queued before any event runs. Notify and foreground frames get 0, a parameter
    // block gets 1, and a frame with marker 7 gets 1 and fires nothing.
    ASocket->write(answer.data(), static_cast<qint64>(answer.size()));
    if (AFrame.Marker == InstanceNotifyMarker) {
        if (OnNewInstanceNotification)
            OnNewInstanceNotification();
    } else if (AFrame.Marker == InstanceForegroundMarker) {
        BringToForeground(FMainWindow);
    } else if (AFrame.Marker == InstanceParamsMarker) {
        const TStrArray texts = SplitInstanceParamsBlock(AFrame.Data);
        if (OnNewInstanceParams)
            OnNewInstanceParams(texts, std::ranges::any_of(texts, IsBatchSwitch));
    }
}

bool TInstanceManager::ConnectToFirst()
{
    if (FClient && FClient->state() == QLocalSocket::ConnectedState)
        return true;
    // A client left in any other state is replaced rather than reused.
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
        // Retries every 50 ms until about one second has passed. Each try may itself wait up to
        // SendTimeout, and all of it blocks the calling thread.
        if (waited.elapsed() >= 1000)
            return false;
        QThread::msleep(50);
    }
}

bool TInstanceManager::SendFrame(std::uint32_t AMarker, std::string_view AData, std::uint32_t& AAnswer)
{
    // The reader on the other side would refuse a block over InstanceMaxFrameLength, so such a
    // block is not sent at all.
    if (!FClient || FClient->state() != QLocalSocket::ConnectedState || AData.size() > InstanceMaxFrameLength)
        return false;
    const std::string frame = BuildInstanceFrame(AMarker, AData);
    FClient->write(frame.data(), static_cast<qint64>(frame.size()));
    // One deadline covers both the writing and the wait for the answer, so the whole exchange
    // takes about SendTimeout at most.
    QDeadlineTimer deadline(SendTimeout);
    while (FClient->bytesToWrite() > 0)
        if (!FClient->waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    while (FClient->bytesAvailable() < 4)
        if (!FClient->waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    const QByteArray answer = FClient->read(4);
    AAnswer = DecodeInstanceAnswer(std::string_view(answer.constData(), static_cast<std::size_t>(answer.size())));
    return true;
}
