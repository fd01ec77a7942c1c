#pragma once
// An X server of the test's own with a screen of a chosen size (a smaller
// desktop than the one the test runs on), or a second screen beside it.
// While it lives, DISPLAY names it, so the clients the test starts and the
// XScreen.h helpers use it. Xvfb's heads all lie at the origin: two screens
// side by side are Xephyr's, drawn in an Xvfb of their own, the second at
// the first one's width (Qt sees two screens there, with no RandR).

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

class ScopedXServer
{
public:
    explicit ScopedXServer(const QSize &screen, const QSize &secondScreen = QSize())
        : earlierDisplay(qgetenv("DISPLAY"))
    {
        // Without -noreset a server resets whenever its last client leaves,
        // and drops a program that connects meanwhile (a window manager still
        // starting while a test's one-shot look-ups come and go).
        const QStringList common{QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp")};
        const auto size = [](const QSize &s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
        if (secondScreen.isEmpty()) {
            display = started(server, QStringLiteral("Xvfb"),
                              common + QStringList{QStringLiteral("-screen"), QStringLiteral("0"), size(screen) + "x24"});
        } else {
            const QSize both(screen.width() + secondScreen.width(), qMax(screen.height(), secondScreen.height()));
            const QByteArray host = started(
                hostServer, QStringLiteral("Xvfb"),
                common + QStringList{QStringLiteral("-screen"), QStringLiteral("0"), size(both) + "x24"});
            if (host.isEmpty())
                return;
            QStringList arguments = common;
            for (const QSize &each : {screen, secondScreen})
                arguments << QStringLiteral("-screen") << size(each);
            arguments << QStringLiteral("+xinerama") << QStringLiteral("-extension") << QStringLiteral("RANDR");
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(host));
            server.setProcessEnvironment(env);
            display = started(server, QStringLiteral("Xephyr"), arguments);
        }
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
    }
    ~ScopedXServer()
    {
        qputenv("DISPLAY", earlierDisplay);
        for (QProcess *process : {&server, &hostServer}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(10000);
            }
        }
        unlockDisplays();
    }
    ScopedXServer(const ScopedXServer &) = delete;
    ScopedXServer &operator=(const ScopedXServer &) = delete;

    bool isRunning() const { return !display.isEmpty(); }
    // Ends the server under its clients, as a machine's shutdown or a crash
    // of it does; true once it is gone.
    bool end()
    {
        server.terminate();
        const bool ended = server.waitForFinished(10000);
        if (ended && hostServer.state() == QProcess::NotRunning)
            unlockDisplays();
        return ended;
    }

private:
    // Starts an X server that picks a free display itself and writes its
    // number to standard output; the display, empty where it did not start.
    QByteArray started(QProcess &process, const QString &program, const QStringList &arguments)
    {
        process.start(program, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1")} + arguments);
        QByteArray number;
        while (!number.contains('\n') && process.waitForReadyRead(10000))
            number += process.readAllStandardOutput();
        bool isNumber = false;
        number = number.trimmed();
        number.toInt(&isNumber);
        if (!isNumber)
            return QByteArray();
        lockDisplay(number, process.processId());
        return ":" + number;
    }

    // A server started with -displayfd takes no lock file for the number it
    // found free. An X server that picks its number by the lock files (a
    // compositor's Xwayland, one in a network namespace of its own) took the
    // same number and replaced or removed the socket file, which a program in
    // another network namespace (xsm) reaches the server by. The lock says
    // the number is taken, as an X server's own lock does.
    void lockDisplay(const QByteArray &number, qint64 pid)
    {
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(QString::fromLatin1(number)));
        if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        lock.write(QByteArray::number(pid).rightJustified(10, ' ') + '\n');
        lockFiles << lock.fileName();
    }

    void unlockDisplays()
    {
        for (const QString &lockFile : lockFiles)
            QFile::remove(lockFile);
        lockFiles.clear();
    }

    QStringList lockFiles;
    QByteArray earlierDisplay;
    QByteArray display;
    QProcess server;
    // The Xvfb that shows Xephyr's screens.
    QProcess hostServer;
};
