// A dbus-daemon of the test's own, made the session bus of this process, so a
// test can stand in for the file manager. Qt opens the session bus once per
// process; ctest runs every test in a process of its own.
#pragma once

#include <QProcess>
#include <QStandardPaths>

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
