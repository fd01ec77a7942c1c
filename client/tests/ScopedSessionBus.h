#pragma once
// A D-Bus session bus and a runtime folder of the test's own, for desktop
// programs that need them to start (mutter, KWin, xfwm4's settings daemon)
// and must not meet the machine's bus or another test's programs. The bus
// daemon ends with this object; what it started for its clients ends with it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class ScopedSessionBus
{
public:
    // The programs the bus starts for its clients (xfconfd, which keeps
    // Xfce's settings) run in environment: given a desktop's, they read and
    // write its own folders, not the machine's.
    explicit ScopedSessionBus(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        if (!folder.isValid() || !QDir().mkpath(runtimePath())) {
            problem = QStringLiteral("no runtime folder");
            return;
        }
        QFile::setPermissions(runtimePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        daemon.setProcessEnvironment(environment);
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        // The daemon prints its address once it listens.
        QByteArray line;
        while (!line.contains('\n') && daemon.waitForReadyRead(10000))
            line += daemon.readAllStandardOutput();
        busAddress = QString::fromUtf8(line).trimmed();
        if (busAddress.isEmpty())
            problem = QStringLiteral("dbus-daemon did not start: %1 %2")
                          .arg(QString::fromLocal8Bit(daemon.readAllStandardError()), daemon.errorString());
    }
    ~ScopedSessionBus()
    {
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            if (!daemon.waitForFinished(5000))
                daemon.kill();
            daemon.waitForFinished(5000);
        }
    }
    ScopedSessionBus(const ScopedSessionBus &) = delete;
    ScopedSessionBus &operator=(const ScopedSessionBus &) = delete;

    bool isRunning() const { return !busAddress.isEmpty(); }
    QString error() const { return problem; }
    QString runtimePath() const { return folder.filePath(QStringLiteral("runtime")); }

    // The environment with this bus and runtime folder in place of the caller's.
    QProcessEnvironment environment(QProcessEnvironment env) const
    {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimePath());
        return env;
    }

private:
    QTemporaryDir folder;
    QProcess daemon;
    QString busAddress;
    QString problem;
};
