// Single-instance channel. The first start takes a lock file and listens on
// a local socket, both in the user's runtime folder ($XDG_RUNTIME_DIR); a
// later start finds the lock held, connects, tells the first one that it was
// started again and hands it its command-line parameters, then ends.
//
// Frames on the socket: marker (32 bits), length (32 bits), then length bytes;
// little-endian. The parameter block is every parameter as UTF-8 followed by
// one zero byte, then one more zero byte. The first instance answers every
// data frame with 1 (also one with a foreign marker, which fires nothing) and
// the notification with 0. It reads at most 1 MiB per frame, gives up on a
// frame that does not arrive within ReceiveTimeout, and talks only to
// processes of its own user (the socket is the user's alone and the peer's
// user ID is checked). What arrives is data: the events hand it on and nothing
// here acts on it.
//
// GUI thread: the first instance serves in its event loop; a later start
// waits for each answer (bounded by SendTimeout).
#pragma once

#include "foundation/KelBasic.h"
#include "shell/KelInstanceFrames.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QWidget;

using TNewInstanceNotificationProc = std::function<void()>;
using TNewInstanceParamsProc = std::function<void(const TStrArray& AParams, bool ABatchProcess)>;

class TInstanceManager : public QObject {
    Q_OBJECT
public:
    // AMainWindow: the window a request to come forward raises (may be null).
    TInstanceManager(std::string_view AProgID, QWidget* AMainWindow = nullptr);
    ~TInstanceManager() override;

    bool DisableNewInstanceNotifyProcForBatchVersion = true;
    bool EnableNewInstanceNotifyProc = false;
    TNewInstanceNotificationProc OnNewInstanceNotification;
    TNewInstanceParamsProc OnNewInstanceParams;
    bool SetFirstInstanceToForeground = true;
    bool SendParamsToFistInstanceAutomatically = true;
    // This start's parameters; the stored command line unless a caller sets them.
    TStrArray Params;
    // Milliseconds a frame may take to arrive, and a later start waits for an answer.
    std::int32_t ReceiveTimeout = 5000;
    std::int32_t SendTimeout = 5000;

    // "PGW" + program code (ASCII letters and digits, upper case) + "M"/"F" + a
    // fixed identifier: the lock's and the socket's names.
    const std::string& MutexName() const { return FMutexName; }
    const std::string& MappingName() const { return FMappingName; }
    std::string LockFilePath() const;
    std::string SocketPath() const;

    // True when another instance holds the lock; it has then been notified and
    // handed this start's parameters as configured. A lock that cannot be made
    // at all means no channel: false, and this start goes on alone. A lock left
    // by a process that is gone is taken over.
    bool IsOtherInstanceRunning();
    // True when there was nothing to send or the first instance answered 1.
    bool SendParamsToFirstInstance();
    static bool BringToForeground(QWidget* AWindow);

    bool IsFirstInstance() const { return FIsFirst; }
    // In the first instance: itself plus the later starts still connected.
    std::int32_t InstanceCount() const;

private:
    void StartServer();
    void AcceptConnections();
    void HandleFrame(QLocalSocket* ASocket, const TInstanceFrame& AFrame);
    bool ConnectToFirst();
    bool SendFrame(std::uint32_t AMarker, std::string_view AData, std::uint32_t& AAnswer);

    std::string FMutexName;
    std::string FMappingName;
    QPointer<QWidget> FMainWindow;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
    QLocalSocket* FClient = nullptr;
    bool FIsFirst = false;
};
