/*
 * Tests MyThread, which runs a program either to unpack or to launch, reports through
 * sendUnZipResault and sendLaunchResault, and updates VRAppInfo::downloadStatus. Each test starts
 * a runner through runToTheEnd, records every report as a string in a RunLog, and waits until the
 * runner has deleted itself before it compares the event list and the final status. The program is
 * a scripted child at SCRIPTED_CHILD_PATH, driven by flags such as --lines, --exit, --abort,
 * --sleep, --stderr, --pidfile and --descriptors. Statuses are compared as the plain numbers the
 * rows list.
 */
#include "core/jobs/MyThread.h"
#include "core/game/VRAppInfo.h"

#include <QTemporaryDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Every row that sets this status expects it to read as 5, as in "unzip:0@5".
const int kInitialState = VRAppInfo::Installed;

struct RunLog
{
    QStringList events; // "unzip:<ok>@<state>" and "launch:<state>", in order of arrival
    Qt::HANDLE reportThread = nullptr;
    // Set once any report runs on a thread other than the application's main thread.
    bool differentThreads = false;
};

// Starts a runner the way the main window does and waits until it has freed itself.
void runToTheEnd(RunLog &log, VRAppInfo *info, const QString &program, const QStringList &arguments,
                 MyThread::Purpose purpose, int unpackLimitMs = 0)
{
    // The runner has no parent; the wait below only ends once it has deleted itself.
    auto *runner = new MyThread(nullptr, info, program, arguments, purpose);
    // Zero keeps the runner's own unpack limit.
    if (unpackLimitMs > 0)
        runner->setUnpackTimeLimit(unpackLimitMs);
    // Connected without a context object, the lambdas run in whichever thread emits, which is what
    // lets differentThreads notice a report sent from another thread. Capturing log by reference
    // holds up because this function returns only after the runner, and with it these connections,
    // is gone.
    QObject::connect(runner, &MyThread::sendUnZipResault, [&log](bool ok, VRAppInfo *record) {
        log.events << QStringLiteral("unzip:%1@%2").arg(ok).arg(record->downloadStatus);
        log.differentThreads |= QThread::currentThread() != qApp->thread();
    });
    QObject::connect(runner, &MyThread::sendLaunchResault, [&log](VRAppInfo *record) {
        log.events << QStringLiteral("launch:%1").arg(record->downloadStatus);
        log.differentThreads |= QThread::currentThread() != qApp->thread();
    });
    QPointer<MyThread> alive(runner);
    runner->start();
    // The QTRY macro keeps the event loop running for up to 20 seconds, so queued work such as a
    // deferred deletion can finish.
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 20000);
}

QString child()
{
    // The child's path is fixed at build time through SCRIPTED_CHILD_PATH.
    return QStringLiteral(SCRIPTED_CHILD_PATH);
}

// Several "launch:7" in a row count as one entry, since how many notifications
// the output makes depends on timing.
QStringList collapseRepeats(const QStringList &events, int *outputReports)
{
    QStringList collapsed;
    *outputReports = 0;
    // For example {launch:7, launch:7, unzip:1@7, launch:8} becomes {launch:7, unzip:1@7,
    // launch:8}, with outputReports set to 2.
    for (const QString &event : events) {
        if (event == QLatin1String("launch:7")) {
            ++*outputReports;
            if (!collapsed.isEmpty() && collapsed.last() == event)
                continue;
        }
        collapsed << event;
    }
    return collapsed;
}

} // namespace

class TestMyThread : public QObject
{
    Q_OBJECT

private slots:
    void reportsFollowTheChild_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("events");
        // A lower bound only, since several printed lines may arrive as one report.
        QTest::addColumn<int>("minimumOutputReports");
        QTest::addColumn<int>("finalState");

        const int unpack = MyThread::Unpack;
        const int launch = MyThread::Launch;
        QTest::newRow("unpack printing, exit 0") << unpack << QStringList{"--lines", "3", "--exit", "0"}
                                                 << QStringList{"launch:7", "unzip:1@7", "launch:8"} << 2 << 8;
        QTest::newRow("unpack silent, exit 0") << unpack << QStringList{"--exit", "0"}
                                               << QStringList{"unzip:1@5", "launch:8"} << 0 << 8;
        QTest::newRow("unpack exit 2 fails") << unpack << QStringList{"--lines", "1", "--exit", "2"}
                                             << QStringList{"launch:7", "unzip:0@7", "launch:8"} << 1 << 8;
        QTest::newRow("unpack crash") << unpack << QStringList{"--lines", "1", "--abort"}
                                      << QStringList{"launch:7", "unzip:0@7", "launch:9"} << 1 << 9;
        // A launch reports success even when its program exits with 2, unlike the unpack row above
        // it.
        QTest::newRow("launch printing, exit 2") << launch << QStringList{"--lines", "3", "--exit", "2"}
                                                 << QStringList{"launch:7", "unzip:1@7", "launch:8"} << 2 << 8;
        QTest::newRow("launch crash") << launch << QStringList{"--abort"}
                                      << QStringList{"unzip:0@5", "launch:9"} << 0 << 9;
        // The child sleeps 1500 ms, past the 1000 ms unpack limit given to every row, and still
        // succeeds.
        QTest::newRow("launch has no time limit") << launch << QStringList{"--sleep", "1500", "--exit", "0"}
                                                  << QStringList{"unzip:1@5", "launch:8"} << 0 << 8;
    }

    void reportsFollowTheChild()
    {
        QFETCH(int, purpose);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, events);
        QFETCH(int, minimumOutputReports);
        QFETCH(int, finalState);

        VRAppInfo info;
        info.downloadStatus = kInitialState;
        // A short unpack limit shows that a launch does not use it.
        RunLog log;
        // Every row gets the 1000 ms unpack limit; the unpack rows' children finish well within
        // it.
        runToTheEnd(log, &info, child(), arguments, MyThread::Purpose(purpose), 1000);
        int outputReports = 0;
        QCOMPARE(collapseRepeats(log.events, &outputReports), events);
        QVERIFY2(outputReports >= minimumOutputReports, qPrintable(log.events.join(' ')));
        QCOMPARE(info.downloadStatus, finalState);
        // Every report must have arrived on the main thread.
        QVERIFY(!log.differentThreads);
    }

    void programThatCannotStartFails_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("finalState");
        const QString missing = QCoreApplication::applicationDirPath() + "/no-such-program";
        const QString notExecutable = QCoreApplication::applicationDirPath() + "/not-executable";
        QTest::newRow("unpack, missing") << int(MyThread::Unpack) << missing << QStringList{"unzip:0@5"}
                                         << kInitialState;
        QTest::newRow("unpack, not executable") << int(MyThread::Unpack) << notExecutable
                                                << QStringList{"unzip:0@5"} << kInitialState;
        // Only the launch row changes the status, to 9; the unpack rows leave it at the starting
        // value.
        QTest::newRow("launch, missing") << int(MyThread::Launch) << missing
                                         << QStringList{"unzip:0@5", "launch:9"} << 9;
    }

    void programThatCannotStartFails()
    {
        QFETCH(int, purpose);
        QFETCH(QString, program);
        QFETCH(QStringList, events);
        QFETCH(int, finalState);
        // Written afresh each time as a script with only owner read and write, so starting it as a
        // program fails.
        QFile plain(QCoreApplication::applicationDirPath() + "/not-executable");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("#!/bin/sh\nexit 0\n");
        plain.close();
        QVERIFY(plain.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        VRAppInfo info;
        info.downloadStatus = kInitialState;
        // Both warnings are expected from the runner when the program cannot start.
        QTest::ignoreMessage(QtWarningMsg, "this process can not be called!");
        QTest::ignoreMessage(QtWarningMsg, "time out (default 1h).");
        RunLog log;
        runToTheEnd(log, &info, program, {}, MyThread::Purpose(purpose));
        QCOMPARE(log.events, events);
        QCOMPARE(info.downloadStatus, finalState);
    }

    void unpackBeyondItsLimitFailsOnceAndEndsTheChild()
    {
        VRAppInfo info;
        info.downloadStatus = kInitialState;
        QTest::ignoreMessage(QtWarningMsg, "time out (default 1h).");
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("child.pid"));
        RunLog log;
        // The child sleeps for 600000 ms against a 2000 ms limit and writes its process number to
        // pidFile.
        runToTheEnd(log, &info, child(), {"--pidfile", pidFile, "--sleep", "600000"}, MyThread::Unpack, 2000);
        QCOMPARE(log.events, QStringList{"unzip:0@5"});
        QCOMPARE(info.downloadStatus, kInitialState);
        // The child was ended (and reaped), not waited for.
        QFile written(pidFile);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const pid_t pid = static_cast<pid_t>(written.readAll().trimmed().toLong());
        QVERIFY(pid > 0);
        errno = 0;
        // Signal 0 only probes for the process. ESRCH means no such process remains, and since an
        // unreaped child would still answer, the child was also reaped.
        QCOMPARE(::kill(pid, 0), -1);
        QCOMPARE(errno, ESRCH);
    }

    void standardErrorIsLogged()
    {
        VRAppInfo info;
        // The runner is expected to log the child's standard error text as a warning that starts
        // with "2.return Error:".
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^2\\.return Error:.*磁盘已满")));
        RunLog log;
        runToTheEnd(log, &info, child(), {"--stderr", "磁盘已满", "--exit", "0"}, MyThread::Unpack);
        // A default VRAppInfo is expected to report status 0 here.
        QCOMPARE(log.events, (QStringList{"unzip:1@0", "launch:8"}));
    }

    // The extractor and a game get only their standard input, output and
    // error: none of the client's descriptors, however it opened them.
    void childHoldsOnlyStandardDescriptors_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::newRow("unpack (the extractor)") << int(MyThread::Unpack);
        QTest::newRow("launch (a game)") << int(MyThread::Launch);
    }

    void childHoldsOnlyStandardDescriptors()
    {
        QFETCH(int, purpose);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Opened as a library the client uses might: without close-on-exec.
        const int file = ::open(QFile::encodeName(folder.filePath(QStringLiteral("held"))).constData(),
                                O_WRONLY | O_CREAT, 0600);
        // pipe() also sets no close-on-exec, so both ends would pass to a child unless the runner
        // closes them.
        int ends[2] = {-1, -1};
        QVERIFY(file >= 0 && ::pipe(ends) == 0);
        // The guard closes the three descriptors on every return, including an early one from a
        // failed QVERIFY.
        const auto closeOnReturn = qScopeGuard([&] {
            ::close(file);
            ::close(ends[0]);
            ::close(ends[1]);
        });
        const QString listed = folder.filePath(QStringLiteral("descriptors"));
        VRAppInfo info;
        RunLog log;
        // The child writes the numbers of its open descriptors to listed, one per line.
        runToTheEnd(log, &info, child(), {"--descriptors", listed}, MyThread::Purpose(purpose));
        QFile written(listed);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QList<int> descriptors;
        for (const QByteArray &number : written.readAll().split('\n')) {
            if (!number.isEmpty())
                descriptors << number.toInt();
        }
        // Sorting makes the order in which the child lists them irrelevant; exactly 0, 1 and 2
        // must remain.
        std::sort(descriptors.begin(), descriptors.end());
        QStringList named;
        for (const int descriptor : descriptors)
            named << QString::number(descriptor);
        QCOMPARE(named.join(QLatin1Char(' ')), QStringLiteral("0 1 2"));
    }

    void unpackIsTheDefaultPurpose()
    {
        VRAppInfo info;
        // Made without a purpose argument, so it must behave as Unpack: exit code 3 gives a failed
        // unpack.
        auto *runner = new MyThread(nullptr, &info, child(), {"--exit", "3"});
        // Starts at true, so the check below passes only if the report really arrived with false.
        bool result = true;
        connect(runner, &MyThread::sendUnZipResault, [&result](bool ok, VRAppInfo *) { result = ok; });
        QPointer<MyThread> alive(runner);
        runner->start();
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 20000);
        QVERIFY(!result);
        QCOMPARE(info.downloadStatus, 8);
    }
};

QTEST_GUILESS_MAIN(TestMyThread)
#include "TestMyThread.moc"
