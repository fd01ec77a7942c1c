// The real client on a desktop of its own (openbox), ended every way a
// desktop ends it: its own exit, SIGTERM, SIGHUP, both at once (as systemd
// ends a session), SIGKILL, a SIGTERM to its whole process group, and a
// session manager's logout.
// - A game it started keeps running, and keeps writing, after each end; it
//   holds none of the client's descriptors, so no process of the client
//   lives on beside it.
// - The pair's place after a move by the window manager is kept after each
//   signal; an orderly end by signal also removes installed games' packages
//   and lists the running download, which the next start resumes from the
//   bytes on disk.
// - A session manager's logout is not cancelled: the client saves and ends,
//   and the session's restart starts it again.

#include "core/game/VRAppInfo.h"
#include "tests/DownloadTestSupport.h"
#include "tests/NamespaceProbe.h"
#include "tests/ProcessGone.h"
#include "tests/RealClient.h"
#include "tests/ScopedDesktop.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The client as the leader of a process group of its own, so that a signal
// to its whole group does not reach the test.
class ClientInOwnGroup : public QProcess
{
protected:
    void setupChildProcess() override { setpgid(0, 0); }
};

// The window rectangle Settings.ini holds, read from the file as it is now.
QRect storedWindowRect(const ClientDirectory &dir)
{
    QMap<QString, int> values;
    QString section;
    const QList<QByteArray> lines =
        fileBytes(dir.clientPath() + QStringLiteral("/UserData/Settings.ini")).split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            section = line.mid(1, line.size() - 2);
        else if (line.contains(QLatin1Char('=')))
            values.insert(section + QLatin1Char('/') + line.section(QLatin1Char('='), 0, 0),
                          line.section(QLatin1Char('='), 1).toInt());
    }
    return QRect(values.value(QStringLiteral("WindowLocation/X"), -1), values.value(QStringLiteral("WindowLocation/Y"), -1),
                 values.value(QStringLiteral("WindowSize/Width"), -1), values.value(QStringLiteral("WindowSize/Height"), -1));
}

// Ends the game a row started (its whole session, where it has one of its
// own) when the row ends, however it ends.
struct GameReaper
{
    QString pidFile;
    ~GameReaper()
    {
        const int pid = fileBytes(pidFile).trimmed().toInt();
        if (pid <= 0)
            return;
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
};

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

// The largest file in the folder whose name starts with the package's: the
// download's bytes on disk.
qint64 partialBytes(const QString &folder, const QString &name)
{
    qint64 largest = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList({name + QLatin1Char('*')}, QDir::Files))
        largest = qMax(largest, file.size());
    return largest;
}

// What a process's descriptor names (a file's path, "socket:[...]", "pipe:[...]").
QString descriptorTarget(const QString &link)
{
    char target[PATH_MAX];
    const ssize_t length = readlink(QFile::encodeName(link).constData(), target, sizeof target - 1);
    return length < 0 ? QString() : QString::fromLocal8Bit(target, int(length));
}

// A process's open descriptors, each with what it names.
QMap<int, QString> openDescriptors(const QString &pid)
{
    QMap<int, QString> open;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &number : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        open.insert(number.toInt(), descriptorTarget(folder + QLatin1Char('/') + number));
    return open;
}

QString describe(const QMap<int, QString> &descriptors)
{
    QStringList described;
    for (auto it = descriptors.cbegin(); it != descriptors.cend(); ++it)
        described << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return described.join(QStringLiteral("; "));
}

struct ProcessEntry
{
    QString pid;
    QString parent;
    QString session;
};

// Every process of the system as /proc lists it now.
QList<ProcessEntry> allProcesses()
{
    QList<ProcessEntry> processes;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.toLongLong() <= 0)
            continue;
        const QByteArray stat = fileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
        const int nameEnd = stat.lastIndexOf(')');
        if (nameEnd < 0)
            continue;
        // After the name: state, parent, process group, session.
        const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
        if (fields.size() > 3)
            processes.append({pid, QString::fromLatin1(fields.at(1)), QString::fromLatin1(fields.at(3))});
    }
    return processes;
}

// The client and every process under it (the page engine's helpers), but
// the game's session: what must end with the client.
QStringList clientProcesses(const QString &clientPid, const QString &gameSession)
{
    const QList<ProcessEntry> processes = allProcesses();
    QStringList found{clientPid};
    for (int next = 0; next < found.size(); ++next) {
        for (const ProcessEntry &process : processes) {
            if (process.parent == found.at(next) && process.session != gameSession)
                found << process.pid;
        }
    }
    return found;
}

QString processName(const QString &pid)
{
    return QString::fromLocal8Bit(fileBytes(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed());
}

// What xsm, in a network namespace of its own, reaches the X server by: the
// socket file DISPLAY names (the abstract socket stays in the test's
// namespace). An X server another program started in a namespace of its own
// can take the same number and replace the file, or remove it at its end.
QString displaySocketFile()
{
    const QByteArray display = qgetenv("DISPLAY");
    return QStringLiteral("/tmp/.X11-unix/X") + QString::fromLatin1(display.mid(display.indexOf(':') + 1).split('.').first());
}

QString displaySocketIdentity()
{
    struct stat file = {};
    if (stat(QFile::encodeName(displaySocketFile()).constData(), &file) != 0)
        return QString();
    return QStringLiteral("%1:%2").arg(file.st_dev).arg(file.st_ino);
}

// The restart command a session file of xsm holds for its one client: after
// the property's name and its type, one value a line, each behind a tab.
QStringList savedRestartCommand(const QString &sessionFile)
{
    const QList<QByteArray> lines = fileBytes(sessionFile).split('\n');
    QStringList command;
    for (int line = lines.indexOf("RestartCommand") + 2; line > 1 && line < lines.size(); ++line) {
        if (!lines.at(line).startsWith('\t'))
            break;
        command << QString::fromLocal8Bit(lines.at(line).mid(1));
    }
    return command;
}

} // namespace

class TestClientEnds : public QObject
{
    Q_OBJECT

private:
    const QSize screen{1920, 1080};
    // As wide as every title-bar item needs, so it is used as stored.
    const QRect bodyRect{200, 150, 1348, 600};
    // Where the window manager moves the pair.
    const QRect movedBodyRect{310, 260, 1348, 600};
    // The close button, from the title bar's corner.
    const QPoint closeButton{bodyRect.width() - 48 + 17, 37};
    // The question's panel, centred in the popup, and its 确定.
    const QSize questionPanel{440, 258};
    const QPoint questionOkButton{245 + 45, 215 + 16};
    static constexpr int lookMs = 250;

    StoreServer server;
    QScopedPointer<ScopedDesktop> desktop;
    // A row ended the desktop's X server: the next row needs a desktop anew.
    bool desktopEnded = false;
    // The desktop's X server socket file as its server made it.
    QString displaySocket;

    // Said where xsm could not reach the X server through its socket file.
    QString socketReplaced() const
    {
        const QString now = displaySocketIdentity();
        if (now == displaySocket)
            return QString();
        return QStringLiteral(" (the X server's socket file %1 was %2 by another program since the desktop started)")
            .arg(displaySocketFile(), now.isEmpty() ? QStringLiteral("removed") : QStringLiteral("replaced"));
    }

    static bool click(const QPoint &point)
    {
        return desktop::input({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                               QStringLiteral("click"), QStringLiteral("1")});
    }

    // The client's windows, found once it has shown them.
    quint32 titleBar = 0;
    quint32 body = 0;

    bool findPair()
    {
        return desktop::managedPair(titleBar, body);
    }

    static quint32 popup() { return desktop::managedWindow(QStringLiteral("Orbela弹出窗口")); }

    // Both windows shown, the title bar over the body's top at bodyAt.
    bool pairAt(const QRect &bodyAt) const
    {
        const desktop::WindowView top = desktop::windowView(titleBar);
        const desktop::WindowView bottom = desktop::windowView(body);
        return top.viewable && bottom.viewable && bottom.rect == bodyAt
               && top.rect == QRect(bodyAt.topLeft(), QSize(bodyAt.width(), 74));
    }

    QString pairDescribed() const
    {
        const desktop::WindowView top = desktop::windowView(titleBar);
        const desktop::WindowView bottom = desktop::windowView(body);
        return QStringLiteral("title bar %1 at %2, body %3 at %4")
            .arg(top.viewable ? "shown" : "not shown", describe(top.rect), bottom.viewable ? "shown" : "not shown",
                 describe(bottom.rect));
    }

    // Ends the client the row's way: "exit" (its windows brought back by the
    // window manager, then close and 确定), a signal to it or its group, or
    // the end of its X server.
    bool endClient(QProcess &client, const QString &end)
    {
        const pid_t pid = pid_t(client.processId());
        if (end == QLatin1String("exit")) {
            // The game's start put the windows away; the window manager brings them back.
            if (!desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), desktop::hex(titleBar)})) {
                qWarning("wmctrl could not bring the windows back");
                return false;
            }
            if (!waitUntil([&] { return pairAt(bodyRect); }, 20000, lookMs)) {
                qWarning("the windows did not come back: %s", qPrintable(pairDescribed()));
                return false;
            }
            // Clicked again, as a player would, where the windows just brought
            // back took the first click before they took input.
            quint32 question = 0;
            const auto asked = [&] { return (question = popup()) && desktop::inSight(question); };
            for (int attempt = 0; attempt < 3 && !asked(); ++attempt) {
                QTest::qWait(300);
                if (!click(bodyRect.topLeft() + closeButton))
                    return false;
                waitUntil(asked, 5000, lookMs);
            }
            if (!asked()) {
                qWarning("the close button asked nothing: %s", qPrintable(pairDescribed()));
                return false;
            }
            return clickQuestionOk(question);
        }
        if (end == QLatin1String("X server")) {
            desktopEnded = true;
            return desktop->endXServer();
        }
        // "SIGTERM then SIGHUP": sent one right after the other, as systemd
        // ends a session's processes.
        const pid_t target = end.endsWith(QLatin1String("group")) ? -pid : pid;
        for (const QString &sent : end.split(QStringLiteral(" then "))) {
            const int signalNumber = sent.startsWith(QLatin1String("SIGHUP")) ? SIGHUP
                                     : sent.startsWith(QLatin1String("SIGKILL")) ? SIGKILL
                                                                                 : SIGTERM;
            if (::kill(target, signalNumber) != 0)
                return false;
        }
        return true;
    }

    bool clickQuestionOk(quint32 question) const
    {
        QTest::qWait(300);
        const QRect shown = desktop::windowView(question).rect;
        const QPoint panel(shown.x() + (shown.width() - questionPanel.width()) / 2,
                           shown.y() + (shown.height() - questionPanel.height()) / 2);
        return click(panel + questionOkButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        server.serveAllHosts();
        QVERIFY(server.setUpdate(QStringLiteral("none")));
        desktop.reset(new ScopedDesktop(screen, QStringLiteral("openbox"), false));
        QVERIFY2(desktop->isReady(), qPrintable(desktop->error()));
        displaySocket = displaySocketIdentity();
    }

    void cleanupTestCase() { desktop.reset(); }

    // A row that ended the X server leaves the next row a desktop of its own.
    void cleanup()
    {
        if (desktopEnded) {
            desktopEnded = false;
            desktop.reset();
            desktop.reset(new ScopedDesktop(screen, QStringLiteral("openbox"), false));
            QVERIFY2(desktop->isReady(), qPrintable(desktop->error()));
            displaySocket = displaySocketIdentity();
        }
    }

    // A game that appends a line to a file every 100 ms and writes to its
    // output, started from its row: 2 s after the client's end it still runs
    // and its file still grows. It holds only its standard descriptors and
    // what its own script opens, and 3 s after the end no process of the
    // client is left.
    void startedGameOutlivesTheClient_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("the exit (close, then 确定)") << QStringLiteral("exit");
        QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
        QTest::newRow("SIGHUP") << QStringLiteral("SIGHUP");
        QTest::newRow("SIGKILL") << QStringLiteral("SIGKILL");
        QTest::newRow("SIGTERM to the client's process group") << QStringLiteral("SIGTERM to the group");
        QTest::newRow("the X server's end") << QStringLiteral("X server");
    }

    void startedGameOutlivesTheClient()
    {
        QFETCH(QString, end);
        ClientDirectory dir;
        QVERIFY(dir.isReady());
        const QString gameFolder = dir.clientPath() + QStringLiteral("/VRGames/1001");
        const QString beats = gameFolder + QStringLiteral("/beats.txt");
        const QString pidFile = gameFolder + QStringLiteral("/game.pid");
        const QByteArray game = QStringLiteral("#!/bin/sh\n"
                                               "echo $$ > '%1'\n"
                                               "while :; do\n"
                                               "  echo beat >> '%2'\n"
                                               "  echo playing\n"
                                               "  sleep 0.1\n"
                                               "done\n")
                                    .arg(pidFile, beats)
                                    .toUtf8();
        GameReaper reaper{pidFile};
        storeWindowSettings(dir, bodyRect);
        QVERIFY(storeUserAndInstalledGame(server, dir, game));
        ClientInOwnGroup client;
        QVERIFY2(startClientAndWait(server, dir, client, QStringLiteral("/api/getUserResource")),
                 "the client did not start its services or log in");
        QVERIFY2(findPair(), "the client shows no windows");
        QVERIFY2(waitUntil([&] { return pairAt(bodyRect); }, 20000, lookMs), qPrintable(pairDescribed()));

        // The row's start, clicked again where a loaded machine showed the page after the click.
        const int startsBefore = server.hitsWithStatus(QStringLiteral("startGame"));
        for (int attempt = 0; attempt < 5 && !QFile::exists(pidFile); ++attempt) {
            QVERIFY(click(bodyRect.topLeft() + ClientPoints::localTab));
            QTest::qWait(400);
            QVERIFY(click(bodyRect.topLeft() + ClientPoints::firstRowStartButton));
            waitUntil([&] { return QFile::exists(pidFile); }, 5000, lookMs);
        }
        QVERIFY2(waitUntil([&] { return fileBytes(pidFile).trimmed().toLongLong() > 0; }, 20000),
                 "the game did not start");
        const QString gamePid = QString::fromLatin1(fileBytes(pidFile).trimmed());
        QVERIFY(waitUntil([&] { return fileSize(beats) > 0; }));
        QVERIFY(waitUntil([&] { return server.hitsWithStatus(QStringLiteral("startGame")) == startsBefore + 1; }));
        // The windows went away for the game (minimised: this desktop has no tray).
        QVERIFY(waitUntil([&] { return !desktop::windowView(body).viewable; }, 20000, lookMs));

        const QMap<int, QString> descriptors = openDescriptors(gamePid);
        qInfo("the game's descriptors: %s", qPrintable(describe(descriptors)));
        QStringList notTheGames;
        for (auto it = descriptors.cbegin(); it != descriptors.cend(); ++it) {
            if (it.key() > 2 && !it.value().startsWith(gameFolder + QLatin1Char('/')))
                notTheGames << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        }
        QVERIFY2(descriptors.contains(0) && descriptors.contains(1) && descriptors.contains(2),
                 qPrintable(describe(descriptors)));
        QVERIFY2(notTheGames.isEmpty(), qPrintable(QStringLiteral("the game holds the client's descriptors: ")
                                                   + notTheGames.join(QStringLiteral("; "))));
        // Recorded now: once the client is gone they belong to another parent.
        const QStringList ofTheClient = clientProcesses(QString::number(client.processId()), gamePid);

        QVERIFY2(endClient(client, end), "the client could not be ended");
        QElapsedTimer sinceEnd;
        sinceEnd.start();
        QVERIFY2(client.waitForFinished(30000), "the client did not end");
        const qint64 endedMs = sinceEnd.elapsed();
        QTest::qWait(2000);
        const bool runsAfter2s = !processGone(gamePid);
        const qint64 bytesAfter2s = fileSize(beats);
        QTest::qWait(1000);
        const bool runsAfter3s = !processGone(gamePid);
        const qint64 bytesAfter3s = fileSize(beats);
        qInfo("%s: the client ended %lld ms after it (status %d, code %d); the game (pid %s) %s 3 s after, "
              "its file %lld bytes 2 s after, %lld bytes 3 s after",
              qPrintable(end), endedMs, int(client.exitStatus()), client.exitCode(), qPrintable(gamePid),
              runsAfter3s ? "runs" : "is gone", bytesAfter2s, bytesAfter3s);
        QStringList leftAfter3s;
        for (const QString &pid : ofTheClient) {
            if (!processGone(pid))
                leftAfter3s << QStringLiteral("%1 (%2)").arg(pid, processName(pid));
        }
        qInfo("of the client's %d processes, %d left 3 s after its end: %s", int(ofTheClient.size()),
              int(leftAfter3s.size()), qPrintable(leftAfter3s.join(QStringLiteral(", "))));
        QVERIFY2(runsAfter2s && runsAfter3s, "the game did not outlive the client");
        QVERIFY2(bytesAfter3s > bytesAfter2s, "the game's file stopped growing");
        QVERIFY2(leftAfter3s.isEmpty(), qPrintable(QStringLiteral("the client's processes left beside the game: ")
                                                  + leftAfter3s.join(QStringLiteral(", "))));
    }

    // A move of the pair by the window manager, then a signal: Settings.ini
    // holds the new rectangle. The orderly end by SIGTERM also removes the
    // installed game's package, lists the running download, and the next
    // start resumes it from the bytes on disk.
    void placeKeptWhenEndedFromOutside_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
        QTest::newRow("SIGHUP") << QStringLiteral("SIGHUP");
        // One request, as systemd stops a session: the exit runs.
        QTest::newRow("SIGTERM then SIGHUP") << QStringLiteral("SIGTERM then SIGHUP");
        QTest::newRow("SIGHUP then SIGTERM") << QStringLiteral("SIGHUP then SIGTERM");
        QTest::newRow("SIGKILL") << QStringLiteral("SIGKILL");
        QTest::newRow("the X server's end") << QStringLiteral("X server");
    }

    void placeKeptWhenEndedFromOutside()
    {
        QFETCH(QString, end);
        // Killed, or left without its display, the client saves nothing on its way out.
        const bool orderly = end != QLatin1String("SIGKILL") && end != QLatin1String("X server");
        ClientDirectory dir;
        QVERIFY(dir.isReady());
        const QString zips = dir.clientPath() + QStringLiteral("/zips/");
        const QString package = QStringLiteral("/download/games/large-game.zip");
        QVERIFY(server.setFault(package, QStringLiteral("slow:150000")));
        std::unique_ptr<VRAppInfo> downloading(VRAppInfo::fromGameData(server.game(QStringLiteral("1002"))));
        downloading->downloadStatus = VRAppInfo::Downloading;
        storeWindowSettings(dir, bodyRect);
        {
            // The client's own downloader, whose partial file holds exactly the bytes received.
            QSettings ini(dir.clientPath() + QStringLiteral("/UserData/Settings.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Download/Tool"), QStringLiteral("http"));
        }
        QVERIFY(storeUserAndInstalledGame(server, dir, "#!/bin/sh\necho playing\n", {downloading.get()}));
        // The installed game's package, left by its install.
        QVERIFY(QDir().mkpath(zips));
        QFile installedPackage(zips + QStringLiteral("1001.zip"));
        QVERIFY(installedPackage.open(QIODevice::WriteOnly) && installedPackage.write(QByteArray(205 * 1024, 'z')) > 0);
        installedPackage.close();

        ClientInOwnGroup client;
        QVERIFY2(startClientAndWait(server, dir, client), "the client did not start its services");
        QVERIFY2(findPair(), "the client shows no windows");
        QVERIFY2(waitUntil([&] { return pairAt(bodyRect); }, 20000, lookMs), qPrintable(pairDescribed()));
        QVERIFY2(waitUntil([&] { return partialBytes(zips, QStringLiteral("1002.zip")) > 100000; }, 60000),
                 dir.logText().right(3000).constData());

        QVERIFY(desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(titleBar),
                                 QStringLiteral("-e"),
                                 QStringLiteral("0,%1,%2,-1,-1").arg(movedBodyRect.x()).arg(movedBodyRect.y())}));
        QVERIFY2(waitUntil([&] { return pairAt(movedBodyRect); }, 20000, lookMs), qPrintable(pairDescribed()));
        if (!orderly) {
            // Nothing is saved on the way out: the place must be on disk once the pair settled.
            const bool saved = waitUntil([&] { return storedWindowRect(dir) == movedBodyRect; }, 10000);
            qInfo("before the end: Settings.ini holds %s", qPrintable(describe(storedWindowRect(dir))));
            QVERIFY2(saved, "the settled pair's place was not saved");
        }
        const int closeReportsBefore = server.hitsWithStatus(QStringLiteral("closeOrbela"));
        QVERIFY(endClient(client, end));
        QElapsedTimer sinceEnd;
        sinceEnd.start();
        QVERIFY2(client.waitForFinished(30000), "the client did not end");
        const qint64 endedMs = sinceEnd.elapsed();
        // The client's own words about its end, past the download's progress.
        QList<QByteArray> logLines;
        for (const QByteArray &line : dir.logText().split('\n')) {
            if (line.contains("[Mivo]") && !line.contains(" rate:"))
                logLines << line.trimmed();
        }
        qInfo("%s after a move to %s: the client ended %lld ms after it (status %d, code %d); Settings.ini holds %s; "
              "the installed game's package is %s; zips holds %s; the log ends with:\n%s",
              qPrintable(end), qPrintable(describe(movedBodyRect)), endedMs, int(client.exitStatus()),
              client.exitCode(), qPrintable(describe(storedWindowRect(dir))),
              QFile::exists(zips + QStringLiteral("1001.zip")) ? "kept" : "removed",
              qPrintable(QDir(zips).entryList(QDir::Files).join(QStringLiteral(", "))),
              logLines.mid(qMax(0, logLines.size() - 4)).join('\n').constData());
        QCOMPARE(storedWindowRect(dir), movedBodyRect);
        if (!orderly)
            return;
        // Ended as the exit ends it, within the exit's bound.
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        QVERIFY2(endedMs < 15000, qPrintable(QString::number(endedMs)));
        QCOMPARE(server.hitsWithStatus(QStringLiteral("closeOrbela")), closeReportsBefore + 1);
        QVERIFY(!QFile::exists(zips + QStringLiteral("1001.zip")));
        const QMap<QString, QDomElement> tasks =
            listedTasks(dir.clientPath() + QStringLiteral("/UserData/temp/temp.xml"));
        QVERIFY2(tasks.contains(QStringLiteral("1002.zip")), qPrintable(QStringList(tasks.keys()).join(", ")));
        if (end != QLatin1String("SIGTERM"))
            return;

        // The next start resumes the download from the bytes on disk.
        const qint64 onDisk = partialBytes(zips, QStringLiteral("1002.zip"));
        QVERIFY(onDisk > 0);
        server.clearLog();
        ClientInOwnGroup again;
        startClientOnX(dir, again);
        QVERIFY2(waitUntil([&] { return !server.requests(package).isEmpty(); }, 60000), "the download did not resume");
        const QString range = server.requests(package).first().value(QStringLiteral("range")).toString();
        qInfo("the next start asked for %s with %lld bytes on disk", qPrintable(range), onDisk);
        QCOMPARE(range, QStringLiteral("bytes=%1-").arg(onDisk));
        again.kill();
        again.waitForFinished(10000);
    }

    // The client in a session of xsm, the X session manager, which ends the
    // session: by its Shutdown button (with a checkpoint, any interaction
    // allowed, as a player logs out), or on SIGTERM (its shutdown without
    // interaction). The logout is not cancelled, and the client saves and
    // ends as its exit does. The client, started by a relative path from its
    // folder, registered its program by its absolute path, and xsm's restart
    // of the saved session from another folder starts it again.
    void sessionManagersLogout_data()
    {
        QTest::addColumn<QString>("logout");
        QTest::newRow("xsm's Shutdown button, any interaction") << QStringLiteral("button");
        QTest::newRow("xsm's SIGTERM, no interaction") << QStringLiteral("SIGTERM");
    }

    void sessionManagersLogout()
    {
        QFETCH(QString, logout);
        // The session manager's home, where it keeps its sessions and its ICE authority.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // The one program the session starts tells the address of its session manager.
        const QString address = home.filePath(QStringLiteral("session-manager"));
        QFile startup(home.filePath(QStringLiteral(".xsmstartup")));
        QVERIFY(startup.open(QIODevice::WriteOnly)
                && startup.write(QStringLiteral("echo \"$SESSION_MANAGER\" > '%1'\n").arg(address).toUtf8()) > 0);
        startup.close();
        QProcess xsm;
        QProcessEnvironment xsmEnvironment = QProcessEnvironment::systemEnvironment();
        xsmEnvironment.insert(QStringLiteral("HOME"), home.path());
        // Where it writes the authority its clients show; the client reads it there too.
        const QString authority = home.filePath(QStringLiteral(".ICEauthority"));
        xsmEnvironment.insert(QStringLiteral("ICEAUTHORITY"), authority);
        xsmEnvironment.remove(QStringLiteral("SESSION_MANAGER"));
        xsm.setProcessEnvironment(xsmEnvironment);
        xsm.setProcessChannelMode(QProcess::MergedChannels);
        // xsm listens for its clients on TCP too, on every address: in a
        // network namespace of its own that listener is out of reach. Its
        // clients come through its Unix socket, the X server's as well.
        const QString refusal =
            unshareRefusal({QStringLiteral("--net"), QStringLiteral("--map-root-user"), QStringLiteral("true")},
                           QStringLiteral("network namespace"));
        if (!refusal.isEmpty())
            QSKIP(qPrintable(refusal));
        xsm.start(QStringLiteral("unshare"), {QStringLiteral("--net"), QStringLiteral("--map-root-user"),
                                              QStringLiteral("xsm"), QStringLiteral("-verbose")});
        const bool sessionStarted = waitUntil([&] { return fileBytes(address).endsWith('\n'); }, 20000);
        QVERIFY2(sessionStarted, qPrintable(QStringLiteral("xsm started no session; it said: ")
                                            + QString::fromLocal8Bit(xsm.readAll()) + socketReplaced()));
        const QByteArray sessionManager = fileBytes(address).trimmed();
        QVERIFY(!sessionManager.isEmpty());
        QByteArray xsmSays;

        ClientDirectory dir;
        QVERIFY(dir.isReady());
        const QString zips = dir.clientPath() + QStringLiteral("/zips/");
        storeWindowSettings(dir, bodyRect);
        QVERIFY(storeUserAndInstalledGame(server, dir));
        QVERIFY(QDir().mkpath(zips));
        QFile installedPackage(zips + QStringLiteral("1001.zip"));
        QVERIFY(installedPackage.open(QIODevice::WriteOnly) && installedPackage.write(QByteArray(205 * 1024, 'z')) > 0);
        installedPackage.close();
        // The client joins the session as a program the session started does,
        // started by a relative path from its own folder, as from a terminal there.
        qputenv("SESSION_MANAGER", sessionManager);
        qputenv("ICEAUTHORITY", QFile::encodeName(authority));
        ClientInOwnGroup client;
        const int starts = server.hitsWithStatus(QStringLiteral("startOrbela"));
        dir.prepare(client);
        QProcessEnvironment clientEnvironment = client.processEnvironment();
        clientEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        client.setProcessEnvironment(clientEnvironment);
        client.setProgram(QStringLiteral("./Orbela"));
        client.start();
        const bool started =
            waitUntil([&] { return server.hitsWithStatus(QStringLiteral("startOrbela")) == starts + 1; }, 60000);
        qunsetenv("SESSION_MANAGER");
        qunsetenv("ICEAUTHORITY");
        QVERIFY2(started, "the client did not start its services");
        QVERIFY2(findPair(), "the client shows no windows");
        QVERIFY2(waitUntil([&] { return pairAt(bodyRect); }, 20000, lookMs), qPrintable(pairDescribed()));
        const int closeReportsBefore = server.hitsWithStatus(QStringLiteral("closeOrbela"));

        QElapsedTimer sinceLogout;
        if (logout == QLatin1String("button")) {
            const quint32 main = desktop::managedWindow(QStringLiteral("xsm: Default"));
            QVERIFY2(main, "xsm shows no window");
            // Raised over the client's windows, as a player brings it up.
            QVERIFY(desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), desktop::hex(main)}));
            QVERIFY2(waitUntil([&] { return desktop::activeWindow() == main; }, 10000, lookMs), "xsm stays below");
            QTest::qWait(300);
            const QPoint corner = desktop::windowView(main).rect.topLeft();
            // Its Shutdown menu button, held, and the menu's "With Checkpoint".
            QVERIFY(desktop::input({QStringLiteral("mousemove"), QString::number(corner.x() + 140),
                                    QString::number(corner.y() + 50), QStringLiteral("mousedown"), QStringLiteral("1"),
                                    QStringLiteral("sleep"), QStringLiteral("0.7"), QStringLiteral("mousemove"),
                                    QString::number(corner.x() + 150), QString::number(corner.y() + 78),
                                    QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"),
                                    QStringLiteral("1")}));
            quint32 dialog = 0;
            const bool dialogShown = waitUntil(
                [&] { return (dialog = desktop::managedWindow(QStringLiteral("Shutdown"))) != 0; }, 10000, lookMs);
            QVERIFY2(dialogShown, qPrintable(QStringLiteral("xsm's shutdown dialog did not open; xsm's window at ")
                                             + describe(desktop::windowView(main).rect)));
            QTest::qWait(500);
            const QPoint dialogCorner = desktop::windowView(dialog).rect.topLeft();
            // A session name, then its Shutdown button (save type Both, interaction Any).
            QVERIFY(click(dialogCorner + QPoint(175, 18)));
            QVERIFY(desktop::input({QStringLiteral("type"), QStringLiteral("orbela")}));
            sinceLogout.start();
            QVERIFY(click(dialogCorner + QPoint(48, 137)));
        } else {
            sinceLogout.start();
            QVERIFY(::kill(pid_t(xsm.processId()), SIGTERM) == 0);
        }
        const bool clientEnded = client.waitForFinished(30000);
        const qint64 clientEndedMs = sinceLogout.elapsed();
        const bool sessionEnded = xsm.waitForFinished(30000);
        xsmSays += xsm.readAll();
        const QByteArray log = dir.logText();
        qInfo("%s: the client %s after %lld ms (status %d, code %d); the session %s; the exit report %s; the "
              "installed game's package %s; Settings.ini holds %s",
              qPrintable(logout), clientEnded ? "ended" : "still ran", clientEndedMs, int(client.exitStatus()),
              client.exitCode(), sessionEnded ? "ended" : "did not end within 30 s",
              server.hitsWithStatus(QStringLiteral("closeOrbela")) > closeReportsBefore ? "sent" : "not sent",
              QFile::exists(zips + QStringLiteral("1001.zip")) ? "kept" : "removed",
              qPrintable(describe(storedWindowRect(dir))));
        if (!sessionEnded) {
            xsm.kill();
            xsm.waitForFinished(10000);
        }
        QVERIFY2(clientEnded, xsmSays.constData());
        QVERIFY2(sessionEnded, xsmSays.constData());
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        QVERIFY2(log.contains("[Mivo] the session manager asked to save"), log.right(600).constData());
        QCOMPARE(server.hitsWithStatus(QStringLiteral("closeOrbela")), closeReportsBefore + 1);
        QVERIFY(!QFile::exists(zips + QStringLiteral("1001.zip")));
        QCOMPARE(storedWindowRect(dir), bodyRect);

        // The session as saved: the client's restart command names the program by its absolute path.
        const QStringList saved = QDir(home.path()).entryList({QStringLiteral(".XSM-*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(saved.size() == 1, qPrintable(QStringLiteral("xsm saved: ") + saved.join(QStringLiteral(", "))));
        const QString sessionName = saved.first().mid(5);
        const QStringList restart = savedRestartCommand(home.filePath(saved.first()));
        qInfo("%s: the restart command registered: %s", qPrintable(logout), qPrintable(restart.join(QLatin1Char(' '))));
        QVERIFY2(!restart.isEmpty() && restart.first() == QFileInfo(dir.program()).canonicalFilePath(),
                 qPrintable(restart.join(QLatin1Char(' '))));

        // xsm's restart of the saved session, from its own folder, starts the client again.
        const int logStartsBefore = dir.logText().count("[Mivo] window system:");
        QProcess restarted;
        QProcessEnvironment restartEnvironment = dir.environment();
        restartEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        restartEnvironment.insert(QStringLiteral("HOME"), home.path());
        restartEnvironment.insert(QStringLiteral("ICEAUTHORITY"), authority);
        restartEnvironment.remove(QStringLiteral("SESSION_MANAGER"));
        restarted.setProcessEnvironment(restartEnvironment);
        restarted.setWorkingDirectory(home.path());
        restarted.setProcessChannelMode(QProcess::MergedChannels);
        QFile::remove(address);
        restarted.start(QStringLiteral("unshare"),
                        {QStringLiteral("--net"), QStringLiteral("--map-root-user"), QStringLiteral("xsm"),
                         QStringLiteral("-session"), sessionName, QStringLiteral("-verbose")});
        // The restarted client, however the row ends.
        const QString lockFile = dir.runtimePath() + QStringLiteral("/Orbela.exe.lock");
        const auto endRestarted = qScopeGuard([&] {
            if (restarted.processId() > 0)
                ::kill(pid_t(restarted.processId()), SIGTERM);
            restarted.waitForFinished(20000);
            const QByteArray pid = fileBytes(lockFile).split('\n').first();
            if (pid.toInt() > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(pid)))
                                           .canonicalFilePath()
                                       == QFileInfo(dir.program()).canonicalFilePath())
                ::kill(pid.toInt(), SIGKILL);
        });
        const bool clientRestarted =
            waitUntil([&] { return dir.logText().count("[Mivo] window system:") > logStartsBefore; }, 30000);
        const bool pairShown = clientRestarted && findPair();
        const bool restartedSessionRan = restarted.processId() > 0;
        if (restartedSessionRan)
            ::kill(pid_t(restarted.processId()), SIGTERM);
        const bool restartedSessionEnded = restarted.waitForFinished(30000);
        const QByteArray restartSays = restarted.readAll()
                                       + QByteArray(restartedSessionRan ? "" : "(xsm had already ended)");
        qInfo("%s: xsm's restart of the session %s the client; it %s its windows", qPrintable(logout),
              clientRestarted ? "started" : "did not start", pairShown ? "showed" : "did not show");
        QVERIFY2(clientRestarted, (restartSays + socketReplaced().toLocal8Bit()).constData());
        QVERIFY2(pairShown, "the restarted client shows no windows");
        QVERIFY2(restartedSessionEnded, restartSays.constData());
    }
};

QTEST_GUILESS_MAIN(TestClientEnds)
#include "TestClientEnds.moc"
