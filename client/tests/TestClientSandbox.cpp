#include "platform/PlatformServices.h"
#include "tests/RealClient.h"
#include "tests/ScopedXServer.h"
#include "tests/StoreServer.h"
#include "tests/XScreen.h"

#include <QDirIterator>
#include <QMap>
#include <QSet>
#include <QtTest>

// The page engine's sandbox in the real client, started as a player would
// start it, without QTWEBENGINE_DISABLE_SANDBOX: a user other than root gets
// sandboxed pages, root (as whom the engine refuses its sandbox) pages without
// one; either way the store page loads and the client ends through its exit.
class TestClientSandbox : public QObject
{
    Q_OBJECT

private:
    // The user other than root that the tests switch to when they run as
    // root (with a home folder of its own); otherwise the player is the user
    // running them.
    static const char *playerAccount() { return "nobody"; }

    StoreServer server;
    QScopedPointer<ScopedXServer> screen;
    const QRect bodyRect{100, 60, 1380, 760};

    static QString commandOutput(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(30000);
        if (exitCode)
            *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromLocal8Bit(process.readAll()).trimmed();
    }

    // The command that runs command as the player: through setpriv when the
    // tests run as root.
    static QStringList asPlayer(const QStringList &command)
    {
        if (!platform().runsAsSuperUser())
            return command;
        const QString account = QString::fromLatin1(playerAccount());
        const QString uid = commandOutput(QStringLiteral("id"), {QStringLiteral("-u"), account});
        return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=") + uid,
                           QStringLiteral("--regid=") + playerGroup(), QStringLiteral("--clear-groups"),
                           QStringLiteral("--")}
               + command;
    }

    static QString playerGroup()
    {
        return commandOutput(QStringLiteral("id"), {QStringLiteral("-g"), QString::fromLatin1(playerAccount())});
    }

    struct EngineProcess
    {
        qint64 parent = 0;
        QStringList commandLine;
    };

    // The page engine's processes below the client (QtWebEngineProcess), by id.
    static QMap<qint64, EngineProcess> engineProcesses(qint64 client)
    {
        QMap<qint64, qint64> parentOf;
        QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (processes.hasNext()) {
            bool isPid = false;
            const qint64 pid = QFileInfo(processes.next()).fileName().toLongLong(&isPid);
            QFile stat(processes.filePath() + QStringLiteral("/stat"));
            if (!isPid || !stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold spaces and parentheses.
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1)
                parentOf.insert(pid, fields.at(1).toLongLong());
        }
        QMap<qint64, EngineProcess> engine;
        for (auto entry = parentOf.cbegin(); entry != parentOf.cend(); ++entry) {
            qint64 up = entry.value();
            while (up > 1 && up != client)
                up = parentOf.value(up, 0);
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry.key()));
            if (up != client || !cmdline.open(QIODevice::ReadOnly))
                continue;
            QStringList line;
            for (const QByteArray &argument : cmdline.readAll().split('\0'))
                line << QString::fromLocal8Bit(argument);
            if (!line.isEmpty() && line.first().endsWith(QLatin1String("/QtWebEngineProcess")))
                engine.insert(entry.key(), EngineProcess{entry.value(), line});
        }
        return engine;
    }

    // The renderers: the engine forks them from its zygote without exec, so
    // they carry the zygote's command line. They are the leaves below the
    // zygote for pages (the other one runs with "--no-zygote-sandbox"), or,
    // started without a zygote, say "--type=renderer".
    static QList<qint64> renderers(const QMap<qint64, EngineProcess> &engine)
    {
        QSet<qint64> parents;
        for (const EngineProcess &process : engine)
            parents.insert(process.parent);
        QList<qint64> found;
        for (auto entry = engine.cbegin(); entry != engine.cend(); ++entry) {
            qint64 top = entry.key();
            while (engine.contains(engine.value(top).parent))
                top = engine.value(top).parent;
            const bool forkedForPages = top != entry.key() && !parents.contains(entry.key())
                                        && !engine.value(top).commandLine.contains(QStringLiteral("--no-zygote-sandbox"));
            if (forkedForPages || entry.value().commandLine.contains(QStringLiteral("--type=renderer")))
                found << entry.key();
        }
        return found;
    }

    static QString seccompMode(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return QStringLiteral("unreadable");
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Seccomp:"))
                return QString::fromLatin1(line.mid(8).trimmed());
        }
        return QStringLiteral("absent");
    }

    static QString userNamespace(qint64 pid)
    {
        return QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/user").arg(pid));
    }

    // The client folder, its runtime folder and its home folder, all the
    // player's: the copies are root's private temporary folders.
    static bool handToPlayer(const ClientDirectory &dir)
    {
        if (!platform().runsAsSuperUser())
            return true;
        int status = -1;
        commandOutput(QStringLiteral("chown"),
                      {QStringLiteral("-R"), QString::fromLatin1(playerAccount()) + QLatin1Char(':') + playerGroup(),
                       QFileInfo(dir.clientPath()).absolutePath()},
                      &status);
        return status == 0;
    }

    // The title bar's close button, then 确定 on the exit question (the
    // question's focused button, answered with Return).
    static bool exitThroughQuestion()
    {
        const QRect titleBar = findXWindow(QStringLiteral("Orbela游戏平台"));
        const QPoint closeButton = titleBar.topLeft() + QPoint(titleBar.width() - 48 + 17, 20 + 17);
        for (int attempt = 0; attempt < 3 && !titleBar.isEmpty(); ++attempt) {
            if (!clickOnScreen(closeButton))
                return false;
            if (waitUntil([] { return !viewableXWindows(QStringLiteral("Orbela弹出窗口")).isEmpty(); }, 10000)) {
                QTest::qWait(300); // the question maps before it takes the keyboard
                return pressKeyOnScreen("Return");
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        screen.reset(new ScopedXServer(QSize(1920, 1080)));
        QVERIFY2(screen->isRunning(), "Xvfb did not start");
        QVERIFY2(server.start(), qPrintable(server.error()));
        server.serveAllHosts();
    }

    void pageSandbox_data()
    {
        QTest::addColumn<bool>("player");
        QTest::newRow("a player: sandboxed pages") << true;
        QTest::newRow("root: the client switches the sandbox off") << false;
    }

    void pageSandbox()
    {
        QFETCH(bool, player);
        if (!player && !platform().runsAsSuperUser())
            QSKIP("this row runs the client as root; the tests run as another user");
        if (player) {
            // The engine's sandbox puts the pages in user namespaces of their own.
            const QStringList probe = asPlayer({QStringLiteral("unshare"), QStringLiteral("--user"), QStringLiteral("true")});
            int status = -1;
            const QString refusal = commandOutput(probe.first(), probe.mid(1), &status);
            QVERIFY2(status == 0, qPrintable(QStringLiteral("this machine refuses unprivileged user namespaces, so the "
                                                            "page engine cannot sandbox the pages (unshare --user: %1)")
                                                 .arg(refusal)));
        }

        ClientDirectory dir;
        QVERIFY(dir.isReady());
        storeWindowSettings(dir, bodyRect);
        const QString home = QFileInfo(dir.clientPath()).absolutePath() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home));
        QVERIFY(!player || handToPlayer(dir));

        QProcess client;
        dir.prepare(client);
        QProcessEnvironment env = client.processEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home);
        // A player's environment is the one the scripts and the harness give;
        // root's row takes the variable away, as a root who starts the
        // program directly does not have it.
        if (!player)
            env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        client.setProcessEnvironment(env);
        const QStringList command = player ? asPlayer({client.program()}) : QStringList{client.program()};
        client.setProgram(command.first());
        client.setArguments(command.mid(1));
        client.start();
        QVERIFY2(waitUntil([&] { return dir.logText().contains("WebGameForm load finished: OK!"); }, 60000),
                 dir.logText().right(3000).constData());

        const QMap<qint64, EngineProcess> engine = engineProcesses(client.processId());
        const QList<qint64> pages = renderers(engine);
        QVERIFY2(!pages.isEmpty(), "no renderer process below the client");
        const QByteArray switchedOff = "the page engine's sandbox is switched off";
        if (player) {
            for (qint64 pid : pages) {
                QVERIFY2(seccompMode(pid) == QLatin1String("2"),
                         qPrintable(QStringLiteral("renderer %1 runs without its system-call filter (Seccomp: %2)")
                                        .arg(pid)
                                        .arg(seccompMode(pid))));
                QVERIFY(!userNamespace(pid).isEmpty());
                QVERIFY2(userNamespace(pid) != userNamespace(client.processId()),
                         qPrintable(QStringLiteral("renderer %1 shares the client's user namespace").arg(pid)));
            }
            for (const EngineProcess &process : engine)
                QVERIFY2(!process.commandLine.contains(QStringLiteral("--no-sandbox")),
                         qPrintable(process.commandLine.join(QLatin1Char(' '))));
            QVERIFY(!dir.logText().contains(switchedOff));
        } else {
            for (const EngineProcess &process : engine)
                QVERIFY2(process.commandLine.contains(QStringLiteral("--no-sandbox")),
                         qPrintable(process.commandLine.join(QLatin1Char(' '))));
            QVERIFY(dir.logText().contains(switchedOff));
        }

        QVERIFY(exitThroughQuestion());
        QVERIFY(client.waitForFinished(30000));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestClientSandbox)
#include "TestClientSandbox.moc"
