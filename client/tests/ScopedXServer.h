#pragma once
// An X server of the test's own with a screen of a chosen size (a smaller
// desktop than the one the test runs on). While it lives, DISPLAY names it,
// so the clients the test starts and the XScreen.h helpers use it.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QString>

class ScopedXServer
{
public:
    explicit ScopedXServer(const QSize &screen)
        : earlierDisplay(qgetenv("DISPLAY"))
    {
        // Xvfb picks a free display itself and writes its number to standard output.
        // Without -noreset it resets whenever its last client leaves, and drops
        // a program that connects meanwhile (a window manager still starting
        // while a test's one-shot look-ups come and go).
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
        QByteArray number;
        while (!number.contains('\n') && server.waitForReadyRead(10000))
            number += server.readAllStandardOutput();
        bool isNumber = false;
        number.trimmed().toInt(&isNumber);
        if (isNumber) {
            display = ":" + number.trimmed();
            qputenv("DISPLAY", display);
            lockDisplay(number.trimmed());
        }
    }
    ~ScopedXServer()
    {
        qputenv("DISPLAY", earlierDisplay);
        server.terminate();
        server.waitForFinished(10000);
        unlockDisplay();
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
        if (ended)
            unlockDisplay();
        return ended;
    }

private:
    // Xvfb -displayfd takes no lock file for the number it found free. An X
    // server that picks its number by the lock files (a compositor's
    // Xwayland, one in a network namespace of its own) took the same number
    // and replaced or removed the socket file, which a program in another
    // network namespace (xsm) reaches the server by. The lock says the number
    // is taken, as an X server's own lock does.
    void lockDisplay(const QByteArray &number)
    {
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(QString::fromLatin1(number)));
        if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        lock.write(QByteArray::number(server.processId()).rightJustified(10, ' ') + '\n');
        lockFile = lock.fileName();
    }

    void unlockDisplay()
    {
        if (!lockFile.isEmpty())
            QFile::remove(lockFile);
        lockFile.clear();
    }

    QString lockFile;
    QByteArray earlierDisplay;
    QByteArray display;
    QProcess server;
};
