#pragma once
// The tests' own window manager (helpers/TestWindowManager.cpp, the program
// ORBELA_TEST_WINDOW_MANAGER names) of a chosen kind, on the X server DISPLAY
// names, from construction until it is stopped or destroyed. It tells how
// many placements (ConfigureRequests that move or resize) each window has
// asked of it.

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

class ScopedTestWindowManager
{
public:
    // kind: shift, border, clamp-top, click-to-raise, click-to-raise-frames,
    // maximise-whole-screen or tile;
    // options: --no-check for one that publishes nothing on the root.
    explicit ScopedTestWindowManager(const QString &kind, const QStringList &options = QStringList())
    {
        manager.start(QString::fromLocal8Bit(qgetenv("ORBELA_TEST_WINDOW_MANAGER")), QStringList{kind} + options);
        while (!output.contains("ready\n") && manager.waitForReadyRead(10000))
            output += manager.readAllStandardOutput();
        if (!output.contains("ready\n"))
            problem = QStringLiteral("the test window manager (%1) did not take the screen: %2")
                          .arg(kind, QString::fromLocal8Bit(manager.readAllStandardError()));
    }
    ~ScopedTestWindowManager() { stop(); }
    ScopedTestWindowManager(const ScopedTestWindowManager &) = delete;
    ScopedTestWindowManager &operator=(const ScopedTestWindowManager &) = delete;

    bool isReady() const { return problem.isEmpty(); }
    QString error() const { return problem; }

    // The placements the window (its id) has asked for since the manager started.
    int placementsAsked(quint32 window)
    {
        // What it has written so far, also while this thread ran no events.
        while (manager.waitForReadyRead(0))
            ;
        output += manager.readAllStandardOutput();
        return output.count(QStringLiteral("\nconfigure-request 0x%1 placement ").arg(window, 0, 16).toLatin1());
    }

    // The window (its id) has asked to be placed at rect since the manager started.
    bool placementAsked(quint32 window, const QRect &rect)
    {
        while (manager.waitForReadyRead(0))
            ;
        output += manager.readAllStandardOutput();
        return output.contains(QStringLiteral("\nconfigure-request 0x%1 placement %2,%3 %4x%5\n")
                                   .arg(window, 0, 16)
                                   .arg(rect.x())
                                   .arg(rect.y())
                                   .arg(rect.width())
                                   .arg(rect.height())
                                   .toLatin1());
    }

    // Ends it as a desktop's session does (SIGTERM); true when it ended by itself, cleanly.
    bool stop()
    {
        if (manager.state() == QProcess::NotRunning)
            return manager.exitStatus() == QProcess::NormalExit && manager.exitCode() == 0;
        manager.terminate();
        if (manager.waitForFinished(5000))
            return manager.exitStatus() == QProcess::NormalExit && manager.exitCode() == 0;
        manager.kill();
        manager.waitForFinished(5000);
        return false;
    }

private:
    QProcess manager;
    QByteArray output;
    QString problem;
};
