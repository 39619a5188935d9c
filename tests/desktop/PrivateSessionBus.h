// A dbus-daemon of the test's own, made the session bus of this process, and
// a stand-in for the file manager on it. Qt opens the session bus once per
// process; ctest runs every test in a process of its own.
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>

class TPrivateSessionBus : public QProcess {
public:
    ~TPrivateSessionBus() override
    {
        kill();
        waitForFinished(5000);
    }
    static bool Installed() { return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(); }
    // True when the daemon runs and its address is the session bus's.
    bool Start()
    {
        start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!waitForStarted(5000) || !waitForReadyRead(5000))
            return false;
        const QByteArray address = readLine().trimmed();
        if (address.isEmpty())
            return false;
        setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
        return true;
    }
};

// Takes the file manager's name on the bus and keeps what it is asked to show.
class TFakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList Received;

    ~TFakeFileManager() override
    {
        if (FBus)
            QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }
    bool Register()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        FBus = bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
        return FBus;
    }
    // Runs the event loop until ACount paths came in; the limit only ends a
    // hang (a loaded machine starts the daemon slowly).
    void WaitFor(int ACount)
    {
        QElapsedTimer timer;
        timer.start();
        while (Received.size() < ACount && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

public slots:
    void ShowItemProperties(const QStringList& AUris, const QString& AStartupId)
    {
        Q_UNUSED(AStartupId);
        Received += AUris;
    }

private:
    bool FBus = false;
};
