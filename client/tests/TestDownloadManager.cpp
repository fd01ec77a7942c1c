// The download manager's own HTTP path against the store stand-in: whole
// downloads, pause and resume with byte ranges, failures, the task list file,
// and a manager process killed in the middle of a download.

#include "tests/DownloadTestSupport.h"
#include "tests/FileSizeLimit.h"
#include "tests/PrivateMounts.h"
#include "tests/StoreServer.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Tests the download manager end to end against a local StoreServer: each test adds tasks through
// a RecordedManager and waits on its recording delegate. It then checks the final file's digest,
// the ".tmp" file, the task list written at DownloadManager::taskListPath() and the Range values
// the server logged. Faults are switched on per path with setFault strings, and init() clears
// them, the server log and the shared task list before every test. Two tests instead start a
// separate runner program and read its output line by line through waitForLine.
const QString kSmall = QStringLiteral("/download/games/small-game.zip");
const QString kLarge = QStringLiteral("/download/games/large-game.zip");
const QString kPicture = QStringLiteral("/download/pics/1001.png");
// Upper bound in ms for each wait on an outcome; the QTRY macros poll until the condition holds or
// this runs out.
const int kWait = 30000;
// Time limits for answers that never end (the client's are 30 s and 60 s).
const int kShortLimitMs = 2000;

// download-runner in a client folder of its own, so its "temp.xml" is private.
class RunnerFolder
{
public:
    // Copies the runner program named by ORBELA_DOWNLOAD_RUNNER into the temporary folder; ready
    // stays false if the folder or the copy fails.
    RunnerFolder()
    {
        const QString runner = QString::fromLocal8Bit(qgetenv("ORBELA_DOWNLOAD_RUNNER"));
        // The && short-circuits, so no copy is tried into a folder that was never created.
        ready = root.isValid() && QFile::copy(runner, program());
    }
    // Callers must check this before starting program().
    bool ready = false;
    QTemporaryDir root;
    QString program() const { return root.filePath(QStringLiteral("download-runner")); }
    // Where a runner started from program() keeps its list; killedManagerResumesFromTaskList reads
    // it here instead of at DownloadManager::taskListPath().
    QString taskList() const { return root.filePath(QStringLiteral("UserData/temp/temp.xml")); }
};

// Reads a runner's lines until one starts with prefix; returns it, or "" on timeout or exit.
QString waitForLine(QProcess &process, const QString &prefix, QStringList *seen = nullptr, int timeoutMs = kWait)
{
    // Measures the whole call; each pass waits at most 100 ms, so the timeout is noticed within
    // about that much after it is due.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Drains every complete line already buffered before waiting; a line without its newline
        // stays in the buffer.
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            // Every line read goes into seen, the match included, so a caller can print the whole
            // output when an assertion fails.
            if (seen)
                seen->append(line);
            if (line.startsWith(prefix))
                return line;
        }
        // Once the process has ended with no whole line left, no match can come, so this returns
        // at once instead of waiting out the timeout; any trailing partial line is left for
        // readAll.
        if (process.state() == QProcess::NotRunning && !process.canReadLine())
            return QString();
        // Returns early when output arrives, otherwise after 100 ms, so the loop rechecks both the
        // timeout and the process state.
        process.waitForReadyRead(100);
    }
    return QString();
}

} // namespace

// QtTest runs these slots in order: initTestCase once, init before each test function and each of
// its data rows, cleanupTestCase at the end; each *_data slot supplies the rows its namesake
// fetches with QFETCH.
class TestDownloadManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void completeDownload_data();
    void completeDownload();
    void pauseAndResume_data();
    void pauseAndResume();
    void failedDownloadStaysListedAndContinues_data();
    void failedDownloadStaysListedAndContinues();
    void retryAsTheFailureIsToldStartsAnew_data();
    void retryAsTheFailureIsToldStartsAnew();
    void redirectIsFollowedNotSaved();
    void stopReportsNoError_data();
    void stopReportsNoError();
    void oneUrlTwoTargets();
    void askingAgainForRunningTaskReturnsItsId();
    void taskListSurvivesRestart_data();
    void taskListSurvivesRestart();
    void plainTaskListIsRead();
    void damagedTaskListIsKeptAside();
    void unreadableEntryIsSkipped();
    void taskFileWithoutTaskIsClaimed();
    void failedSaveKeepsTheOldList();
    void rangeBeyondEnd_data();
    void rangeBeyondEnd();
    void failedRenameIsError();
    void fullDiskIsError();
    void killedManagerResumesFromTaskList();
    void withoutDelegateNothingHappens();
    void refusedDownloadStartsNothing_data();
    void refusedDownloadStartsNothing();
    void answersThatDoNotAddUp_data();
    void answersThatDoNotAddUp();

private:
    // One server for the whole run; faults and the request log are reset per test in init().
    std::unique_ptr<StoreServer> server;
    // Recreated for each test, so every download lands in an empty folder.
    std::unique_ptr<QTemporaryDir> folder;
    // Path of a file in the current test's folder; only valid after init() has run.
    QString target(const QString &name) const { return folder->filePath(name); }
};

void TestDownloadManager::initTestCase()
{
    server.reset(new StoreServer);
    // QVERIFY2 in initTestCase stops the whole run and reports the server's own error text.
    QVERIFY2(server->start(), qPrintable(server->error()));
}

void TestDownloadManager::init()
{
    // The manager reads this shared list when constructed, so a leftover list would carry tasks,
    // ids and partial files into the next test; tests rely on ids starting at 1.
    QFile::remove(DownloadManager::taskListPath());
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    // clearFaults reports success; a fault left active would break the next test.
    QVERIFY(server->clearFaults());
    // Lets requests() count only what this test sent.
    server->clearLog();
}

void TestDownloadManager::cleanupTestCase()
{
    server.reset();
}

void TestDownloadManager::completeDownload_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // The row name says which side of 1 MiB the file is on; the saved name need not match the
    // server path.
    QTest::newRow("package below 1 MiB") << kSmall << "small-game.zip";
    QTest::newRow("package above 1 MiB") << kLarge << "1002.zip";
    QTest::newRow("picture") << kPicture << "1001.png";
}

void TestDownloadManager::completeDownload()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    RecordedManager m;
    // The "unset" sentinel tells a delegate that never ran (list stays ["unset"]) from a list that
    // was empty when finishing was reported.
    QStringList listedWhenFinished{QStringLiteral("unset")};
    // Reads the list from inside the finish report, so the task must already be dropped from the
    // saved list before the delegate hears of it.
    m.delegate.onFinished = [&](int) { listedWhenFinished = listedTasks(DownloadManager::taskListPath()).keys(); };

    const int id = m->AddTask(server->url(path), name, folder->path(), false);
    // Id 1 holds because init() removed the task list, so the counter starts fresh.
    QCOMPARE(id, 1);
    // The list is saved as AddTask returns, before any data arrives.
    QVERIFY(listedTasks(DownloadManager::taskListPath()).contains(name));
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{id}, kWait);

    QVERIFY(m.delegate.errors.isEmpty());
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(path));
    // On success the temporary file is renamed away, not left beside the target.
    QVERIFY(!QFileInfo::exists(target(name) + QStringLiteral(".tmp")));
    QCOMPARE(listedWhenFinished, QStringList());
    const qint64 size = QFileInfo(target(name)).size();
    QVERIFY(!m.delegate.progress.isEmpty());
    QCOMPARE(m.delegate.progress.last().received, size);
    // Every report, the first included, already carries the final size as its total.
    for (const auto &report : m.delegate.progress)
        QCOMPARE(report.total, size);
    // Exactly one request, with no range, for a download started from nothing.
    QCOMPARE(rangesOf(server->requests(path)), QStringList{QString()});
}

void TestDownloadManager::pauseAndResume_data()
{
    QTest::addColumn<QString>("resumeFault");
    QTest::addColumn<bool>("appends");
    QTest::newRow("server honours the range") << QString() << true;
    // With "ignore-range" the resume is answered with the whole file, so progress restarts at zero
    // instead of going on from the kept bytes.
    QTest::newRow("server ignores the range") << QStringLiteral("ignore-range") << false;
}

void TestDownloadManager::pauseAndResume()
{
    QFETCH(QString, resumeFault);
    QFETCH(bool, appends);
    // Slows the answer so the pause lands in the middle of the file.
    QVERIFY(server->setFault(kLarge, QStringLiteral("slow:400000")));
    RecordedManager m;
    const int id = m->AddTask(server->url(kLarge), QStringLiteral("large.zip"), folder->path(), false);
    QTRY_VERIFY_WITH_TIMEOUT(m.delegate.lastReceived(id) > 300000, kWait);

    // StopTask(id, false, false) is the pause: the task stays listed and the temporary file stays.
    m->StopTask(id, false, false);
    const QString temp = target(QStringLiteral("large.zip.tmp"));
    // Read straight after the stop; the resume's range must equal this size exactly, so the stop
    // has already written out everything received.
    const qint64 kept = QFileInfo(temp).size();
    QVERIFY(kept > 300000);
    // Gives any late report time to arrive; a pause must produce neither an error nor a finish.
    QTest::qWait(300);
    QVERIFY(m.delegate.errors.isEmpty());
    QVERIFY(m.delegate.finished.isEmpty());

    QVERIFY(server->clearFaults());
    if (!resumeFault.isEmpty())
        QVERIFY(server->setFault(kLarge, resumeFault));
    const int progressBefore = m.delegate.progress.size();
    // The task is still listed, so adding it again returns its old id instead of a new one.
    QCOMPARE(m->AddTask(server->url(kLarge), QStringLiteral("large.zip"), folder->path(), false), id);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{id}, kWait);

    QVERIFY(m.delegate.errors.isEmpty());
    QCOMPARE(VarifyMD5::digestOfFile(target(QStringLiteral("large.zip"))), server->md5Of(kLarge));
    const QStringList ranges = rangesOf(server->requests(kLarge));
    // One request before the pause and one for the resume.
    QCOMPARE(ranges.size(), 2);
    // The resume asks for the rest from the kept size; with kept = 312345 this is "bytes=312345-".
    QCOMPARE(ranges.at(1), QStringLiteral("bytes=%1-").arg(kept));
    const qint64 size = QFileInfo(target(QStringLiteral("large.zip"))).size();
    // Progress after the resume counts from the bytes kept, or from zero when
    // the server sent the whole file again; the total is the file's size.
    QVERIFY(m.delegate.progress.size() > progressBefore);
    for (int i = progressBefore; i < m.delegate.progress.size(); ++i)
        QCOMPARE(m.delegate.progress.at(i).total, size);
    // Only when the range was honoured does the first report after the resume already exceed kept,
    // because received counts the kept bytes plus the new ones.
    if (appends)
        QVERIFY(m.delegate.progress.at(progressBefore).received > kept);
}

void TestDownloadManager::failedDownloadStaysListedAndContinues_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("keptBytes");
    // Each row: the fault, the QNetworkReply code the delegate must get, and the bytes left in the
    // temporary file; for 404 nothing of the error page is kept.
    QTest::newRow("404") << QStringLiteral("404") << int(QNetworkReply::ContentNotFoundError) << qint64(0);
    QTest::newRow("connection cut mid-body") << QStringLiteral("cut:100000")
                                             << int(QNetworkReply::RemoteHostClosedError) << qint64(100000);
    // The time limits are set short below; the server never ends these answers.
    QTest::newRow("headers that never end") << QStringLiteral("drip-headers:100") << int(QNetworkReply::TimeoutError)
                                            << qint64(0);
    // Like the cut row, this one expects 100000 bytes kept, but the answer stalls instead of
    // closing, so the failure is a timeout.
    QTest::newRow("body that stops") << QStringLiteral("stall:100000") << int(QNetworkReply::TimeoutError)
                                     << qint64(100000);
}

void TestDownloadManager::failedDownloadStaysListedAndContinues()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    QFETCH(qint64, keptBytes);
    QVERIFY(server->setFault(kLarge, fault));
    RecordedManager m;
    // Both limits shortened so the timeout rows fail within kWait.
    m->setTimeLimits(kShortLimitMs, kShortLimitMs);
    const QString name = QStringLiteral("large.zip");
    // The failure reaches the client's log, not only the delegate.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^download 1 failed: error %1: ").arg(code)));
    const int id = m->AddTask(server->url(kLarge), name, folder->path(), false);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.errors.size(), 1, kWait);
    // A short grace period, then the count must still be 1: a failure is reported once.
    QTest::qWait(200);

    QCOMPARE(m.delegate.errors.size(), 1);
    QCOMPARE(m.delegate.errors.first().id, id);
    QCOMPARE(m.delegate.errors.first().code, code);
    QVERIFY(!m.delegate.errors.first().message.isEmpty());
    QVERIFY(m.delegate.finished.isEmpty());
    QVERIFY(!QFileInfo::exists(target(name)));
    // An error page never lands in the temporary file.
    QCOMPARE(QFileInfo(target(name + QStringLiteral(".tmp"))).size(), keptBytes);
    // A failed task stays listed under its id, ready to be resumed.
    QCOMPARE(listedTasks(DownloadManager::taskListPath()).value(name).attribute(QStringLiteral("id")).toInt(), id);

    QVERIFY(server->clearFaults());
    // Adding it again reuses the listed id.
    QCOMPARE(m->AddTask(server->url(kLarge), name, folder->path(), false), id);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{id}, kWait);
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kLarge));
    // Even from nothing the retry sends a range: for the 404 row this is "bytes=0-".
    QCOMPARE(rangesOf(server->requests(kLarge)).last(), QStringLiteral("bytes=%1-").arg(keptBytes));
}

void TestDownloadManager::retryAsTheFailureIsToldStartsAnew_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<qint64>("keptBytes");
    // Each row pairs a fault with the bytes it leaves in the temporary file when the error is
    // reported.
    QTest::newRow("404") << QStringLiteral("404") << qint64(0);
    QTest::newRow("connection cut mid-body") << QStringLiteral("cut:100000") << qint64(100000);
}

// A retry asked for while the failure is being told (the player's click as
// the row turns to failed) finds the task ended and downloads anew, from
// what the failed answer left.
void TestDownloadManager::retryAsTheFailureIsToldStartsAnew()
{
    QFETCH(QString, fault);
    QFETCH(qint64, keptBytes);
    QVERIFY(server->setFault(kLarge, fault));
    RecordedManager m;
    const QString name = QStringLiteral("large.zip");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^download 1 failed: ")));
    int retried = 0;
    qint64 keptWhenTold = -1;
    // Runs inside the error report: records the temporary file's size at that moment and asks
    // again for the same task.
    m.delegate.onError = [&](int, int) {
        keptWhenTold = QFileInfo(target(name + QStringLiteral(".tmp"))).size();
        // Only if the faults were cleared; otherwise retried stays 0 and the id check below fails.
        if (server->clearFaults())
            retried = m->AddTask(server->url(kLarge), name, folder->path(), false);
    };
    const int id = m->AddTask(server->url(kLarge), name, folder->path(), false);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.errors.size(), 1, kWait);
    // The retry made from inside the error report gets the original id, not 0 or a fresh one.
    QCOMPARE(retried, id);
    // What is kept must already be on disk when the delegate is told of the failure.
    QCOMPARE(keptWhenTold, keptBytes);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{id}, kWait);
    // The retry succeeded, so the single error is still the only one.
    QCOMPARE(m.delegate.errors.size(), 1);
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kLarge));
    // The first answer, which the network library may ask for again after a
    // cut connection, then the one retry from what was kept.
    QStringList ranges = rangesOf(server->requests(kLarge));
    // The last request is the retry, e.g. "bytes=100000-" for the cut row.
    QCOMPARE(ranges.takeLast(), QStringLiteral("bytes=%1-").arg(keptBytes));
    QVERIFY(!ranges.isEmpty());
    // "." matches any non-empty string, so every earlier request carried no range.
    QCOMPARE(ranges.filter(QRegularExpression(QStringLiteral("."))), QStringList());
}

void TestDownloadManager::redirectIsFollowedNotSaved()
{
    const QString moved = QStringLiteral("/download/games/moved.zip");
    // The moved path answers with a redirect to kSmall.
    QVERIFY(server->setFault(moved, QStringLiteral("redirect:") + kSmall));
    RecordedManager m;
    const int id = m->AddTask(server->url(moved), QStringLiteral("moved.zip"), folder->path(), false);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{id}, kWait);
    QVERIFY(m.delegate.errors.isEmpty());
    QCOMPARE(VarifyMD5::digestOfFile(target(QStringLiteral("moved.zip"))), server->md5Of(kSmall));
    // One request to each path: the redirect was followed once and its own body was not saved as
    // the file.
    QCOMPARE(server->requests(moved).size(), 1);
    QCOMPARE(server->requests(kSmall).size(), 1);
}

void TestDownloadManager::stopReportsNoError_data()
{
    // The two columns are passed as StopTask's second and third arguments.
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("deleteTemp");
    QTest::newRow("pause keeps task and data") << false << false;
    QTest::newRow("uninstall drops task and data") << true << true;
}

void TestDownloadManager::stopReportsNoError()
{
    QFETCH(bool, remove);
    QFETCH(bool, deleteTemp);
    // Slows the answer so the stop lands while data is still arriving.
    QVERIFY(server->setFault(kLarge, QStringLiteral("slow:200000")));
    RecordedManager m;
    const QString name = QStringLiteral("large.zip");
    const int id = m->AddTask(server->url(kLarge), name, folder->path(), false);
    QTRY_VERIFY_WITH_TIMEOUT(m.delegate.lastReceived(id) > 0, kWait);
    m->StopTask(id, remove, deleteTemp);
    // Gives any late error or finish report time to show up.
    QTest::qWait(500);

    QVERIFY(m.delegate.errors.isEmpty());
    QVERIFY(m.delegate.finished.isEmpty());
    // The temporary file survives exactly when deleteTemp is false.
    QCOMPARE(QFileInfo::exists(target(name + QStringLiteral(".tmp"))), !deleteTemp);
    // The task stays listed exactly when remove is false.
    QCOMPARE(listedTasks(DownloadManager::taskListPath()).contains(name), !remove);
    // A stopped task (known or not) stops again without harm.
    m->StopTask(id, false, false);
    // 9999 was never issued, so this is the unknown-task case.
    m->StopTask(9999, true, true);
    QVERIFY(m.delegate.errors.isEmpty());
}

void TestDownloadManager::oneUrlTwoTargets()
{
    QTemporaryDir other;
    RecordedManager m;
    const QString name = QStringLiteral("small.zip");
    // Same address and name, different folder: two separate tasks with distinct ids.
    const int first = m->AddTask(server->url(kSmall), name, folder->path(), false);
    const int second = m->AddTask(server->url(kSmall), name, other.path(), false);
    QVERIFY(first != second);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished.size(), 2, kWait);
    QVERIFY(m.delegate.errors.isEmpty());
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kSmall));
    QCOMPARE(VarifyMD5::digestOfFile(other.filePath(name)), server->md5Of(kSmall));
    // Each task sent its own request; the two were not merged.
    QCOMPARE(server->requests(kSmall).size(), 2);
}

void TestDownloadManager::askingAgainForRunningTaskReturnsItsId()
{
    QVERIFY(server->setFault(kSmall, QStringLiteral("slow:100000")));
    RecordedManager m;
    const QString name = QStringLiteral("small.zip");
    const int id = m->AddTask(server->url(kSmall), name, folder->path(), false);
    QTRY_VERIFY_WITH_TIMEOUT(m.delegate.lastReceived(id) > 0, kWait);
    // Asking again for a running task returns its id and starts no second download, so the server
    // sees one request.
    QCOMPARE(m->AddTask(server->url(kSmall), name, folder->path(), false), id);
    QVERIFY(server->clearFaults());
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{id}, kWait);
    QCOMPARE(server->requests(kSmall).size(), 1);
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kSmall));
}

void TestDownloadManager::taskListSurvivesRestart_data()
{
    QTest::addColumn<QString>("name");
    // The other two rows use names that cannot be XML element names (a leading digit, a space);
    // the list must still round-trip them.
    QTest::newRow("plain file name") << QStringLiteral("large-game.zip");
    QTest::newRow("name beginning with a digit") << QStringLiteral("1002.zip");
    QTest::newRow("name with a space") << QStringLiteral("deep sea.zip");
}

void TestDownloadManager::taskListSurvivesRestart()
{
    QFETCH(QString, name);
    QVERIFY(server->setFault(kLarge, QStringLiteral("slow:400000")));
    int id = 0;
    qint64 kept = 0;
    {
        RecordedManager m;
        // A finished first task uses id 1, so the task below must get 2.
        QCOMPARE(m->AddTask(server->url(kSmall), QStringLiteral("done.zip"), folder->path(), false), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished.size(), 1, kWait);
        id = m->AddTask(server->url(kLarge), name, folder->path(), false);
        QCOMPARE(id, 2);
        QTRY_VERIFY_WITH_TIMEOUT(m.delegate.lastReceived(id) > 100000, kWait);
    } // shut down in the middle: the data received so far is flushed and kept
    kept = QFileInfo(target(name + QStringLiteral(".tmp"))).size();
    QVERIFY(kept > 100000);

    QFile file(DownloadManager::taskListPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Exact header bytes: UTF-8 declaration, CRLF line ends, four-space indent, and a counter
    // holding 2, the last id issued.
    QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n    <id value=\"2\"/>\r\n"));
    // Every line feed is part of a CRLF; no bare "\n" is written.
    QCOMPARE(text.count("\n"), text.count("\r\n"));
    const QDomElement listed = listedTasks(DownloadManager::taskListPath()).value(name);
    QCOMPARE(listed.attribute(QStringLiteral("id")).toInt(), id);
    QCOMPARE(listed.attribute(QStringLiteral("url")), server->url(kLarge).toString());
    // "0" is what the list records for useEngine false.
    QCOMPARE(listed.attribute(QStringLiteral("engine")), QStringLiteral("0"));
    // cleanPath on both sides so separators and trailing slashes do not matter.
    QCOMPARE(QDir::cleanPath(listed.attribute(QStringLiteral("path"))), QDir::cleanPath(folder->path()));

    QVERIFY(server->clearFaults());
    RecordedManager again;
    // A new manager reads the list and returns the saved id 2.
    QCOMPARE(again->AddTask(server->url(kLarge), name, folder->path(), false), id);
    QTRY_COMPARE_WITH_TIMEOUT(again.delegate.finished, QList<int>{id}, kWait);
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kLarge));
    QCOMPARE(rangesOf(server->requests(kLarge)).last(), QStringLiteral("bytes=%1-").arg(kept));
    // Ids go on from the saved counter.
    QCOMPARE(again->AddTask(server->url(kSmall), QStringLiteral("next.zip"), folder->path(), false), 3);
}

void TestDownloadManager::plainTaskListIsRead()
{
    // A list written with plain element names, as older clients wrote it.
    const QString name = QStringLiteral("large-game.zip");
    QFile list(DownloadManager::taskListPath());
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Counter 41, and one entry whose element name is the file name, with id 40.
    list.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n    <id value=\"41\"/>\r\n"
                              "    <items>\r\n        <%1 url=\"%2\" id=\"40\" engine=\"0\" path=\"%3\"/>\r\n"
                              "    </items>\r\n</root>\r\n")
                   .arg(name, server->url(kLarge).toString(), folder->path())
                   .toUtf8());
    list.close();
    QFile part(target(name + QStringLiteral(".tmp")));
    QVERIFY(part.open(QIODevice::WriteOnly));
    QFile source(server->filePath(kLarge));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // A partial file of the real file's first 123456 bytes, as if an earlier run had stopped
    // there.
    part.write(source.read(123456));
    part.close();

    RecordedManager m;
    QCOMPARE(m->AddTask(server->url(kLarge), name, folder->path(), false), 40);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{40}, kWait);
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kLarge));
    // A single request continuing from the partial file.
    QCOMPARE(rangesOf(server->requests(kLarge)), QStringList{QStringLiteral("bytes=123456-")});
    // The next id is the read counter 41 plus one.
    QCOMPARE(m->AddTask(server->url(kSmall), QStringLiteral("next.zip"), folder->path(), false), 42);
}

namespace {
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A failing QVERIFY here only returns from this helper; the test is still marked failed but
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

void TestDownloadManager::damagedTaskListIsKeptAside()
{
    // Filled with an older copy first, to show that setting the list aside overwrites it.
    const QString damaged = DownloadManager::taskListPath() + QStringLiteral(".damaged");
    // Cut off inside an element, so the list cannot parse.
    const QByteArray broken = "<?xml version=\"1.0\"?>\r\n<root>\r\n    <items>\r\n        <task name=\"a.zip\" ";
    writeFile(damaged, "an older copy");
    writeFile(DownloadManager::taskListPath(), broken);

    // Expected while the manager is constructed, since that is when the list is read.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("temp\\.xml does not parse.*copied to .*temp\\.xml\\.damaged")));
    RecordedManager m;
    // Right after construction the broken bytes sit in the ".damaged" copy, replacing the older
    // copy.
    QCOMPARE(readFile(damaged), broken);
    // The next save writes a new list; the damaged one stays aside.
    QCOMPARE(m->AddTask(server->url(kSmall), QStringLiteral("small.zip"), folder->path(), false), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{1}, kWait);
    QCOMPARE(readFile(damaged), broken);
    // After the next save the list exists, starts with a declaration, and holds no task, since the
    // only one finished.
    QVERIFY(listedTasks(DownloadManager::taskListPath()).isEmpty());
    QVERIFY(readFile(DownloadManager::taskListPath()).startsWith("<?xml"));
}

void TestDownloadManager::unreadableEntryIsSkipped()
{
    const QString name = QStringLiteral("large-game.zip");
    writeFile(DownloadManager::taskListPath(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n    <id value=\"41\"/>\r\n"
                             "    <items>\r\n        <task name=\"../escape.zip\" url=\"%2\" id=\"7\" engine=\"0\" path=\"%3\"/>\r\n"
                             "        <%1 url=\"%2\" id=\"40\" engine=\"0\" path=\"%3\"/>\r\n"
                             "    </items>\r\n</root>\r\n")
                  .arg(name, server->url(kLarge).toString(), folder->path())
                  .toUtf8());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("entry at line 5 is skipped")));
    RecordedManager m;
    QCOMPARE(m->AddTask(server->url(kLarge), name, folder->path(), false), 40);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{40}, kWait);
    // The skipped entry is not written back when the list is saved again.
    QVERIFY(!listedTasks(DownloadManager::taskListPath()).contains(QStringLiteral("../escape.zip")));
}

void TestDownloadManager::taskFileWithoutTaskIsClaimed()
{
    // The list is gone, the bytes received so far are not: a new task for the
    // same target goes on from them instead of truncating them.
    const QString name = QStringLiteral("large-game.zip");
    QFile source(server->filePath(kLarge));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // 123456 bytes in the temporary file, and no list at all.
    writeFile(target(name + QStringLiteral(".tmp")), source.read(123456));

    RecordedManager m;
    const int id = m->AddTask(server->url(kLarge), name, folder->path(), false);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{id}, kWait);
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kLarge));
    // The new task resumes from the file's size instead of requesting from the start.
    QCOMPARE(rangesOf(server->requests(kLarge)), QStringList{QStringLiteral("bytes=123456-")});
}

void TestDownloadManager::failedSaveKeepsTheOldList()
{
    // The stall keeps the first task running, so it stays listed for the whole test.
    QVERIFY(server->setFault(kLarge, QStringLiteral("stall")));
    RecordedManager m;
    const int first = m->AddTask(server->url(kLarge), QStringLiteral("first.zip"), folder->path(), false);
    // Snapshot of the list as saved for the first task.
    const QByteArray saved = readFile(DownloadManager::taskListPath());
    QVERIFY(listedTasks(DownloadManager::taskListPath()).contains(QStringLiteral("first.zip")));
    {
        FileSizeLimit fullDisk(16);
        QVERIFY(fullDisk.isActive());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("task list .*temp\\.xml was not saved")));
        // While fullDisk is in scope the save fails with the expected warning, yet AddTask still
        // returns the next id.
        QCOMPARE(m->AddTask(server->url(kLarge), QStringLiteral("second.zip"), folder->path(), false), first + 1);
    }
    // Byte for byte the earlier list: the failed save did not truncate or replace it.
    QCOMPARE(readFile(DownloadManager::taskListPath()), saved);
}

void TestDownloadManager::rangeBeyondEnd_data()
{
    QTest::addColumn<qint64>("extraBytes");
    QTest::addColumn<int>("requests");
    // With no extra bytes the row expects one request in total; with 100 bytes past the end it
    // expects two.
    QTest::newRow("temporary file complete") << qint64(0) << 1;
    QTest::newRow("temporary file longer than the file") << qint64(100) << 2;
}

void TestDownloadManager::rangeBeyondEnd()
{
    QFETCH(qint64, extraBytes);
    QFETCH(int, requests);
    const QString name = QStringLiteral("small.zip");
    {
        // A paused task whose temporary file holds the whole file (plus junk).
        RecordedManager m;
        QVERIFY(server->setFault(kSmall, QStringLiteral("slow:10000")));
        const int id = m->AddTask(server->url(kSmall), name, folder->path(), false);
        QTRY_VERIFY_WITH_TIMEOUT(m.delegate.lastReceived(id) > 0, kWait);
        // The first manager pauses the task and is destroyed at the brace, leaving it listed.
        m->StopTask(id, false, false);
    }
    QVERIFY(server->clearFaults());
    QFile source(server->filePath(kSmall));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile part(target(name + QStringLiteral(".tmp")));
    QVERIFY(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Replaces the partial file with the whole file plus extraBytes bytes of 'x'.
    part.write(source.readAll() + QByteArray(extraBytes, 'x'));
    part.close();
    // Only the second manager's requests are counted.
    server->clearLog();

    RecordedManager m;
    const int id = m->AddTask(server->url(kSmall), name, folder->path(), false);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{id}, kWait);
    QVERIFY(m.delegate.errors.isEmpty());
    // The final file matches the server's, so bytes past the end did not survive.
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kSmall));
    QCOMPARE(server->requests(kSmall).size(), requests);
}

void TestDownloadManager::failedRenameIsError()
{
    const QString name = QStringLiteral("small.zip");
    // A folder in the target's place, with something in it, cannot be replaced by the file.
    QVERIFY(QDir().mkpath(target(name) + QStringLiteral("/inside")));
    RecordedManager m;
    const int id = m->AddTask(server->url(kSmall), name, folder->path(), false);
    QTRY_COMPARE_WITH_TIMEOUT(m.delegate.errors.size(), 1, kWait);
    QCOMPARE(m.delegate.errors.first().id, id);
    // The rename failure has its own code, kRenameFailed.
    QCOMPARE(m.delegate.errors.first().code, int(DownloadManager::kRenameFailed));
    QVERIFY(m.delegate.finished.isEmpty());
    // The complete download stays in the temporary file and the task stays listed.
    QCOMPARE(VarifyMD5::digestOfFile(target(name + QStringLiteral(".tmp"))), server->md5Of(kSmall));
    QVERIFY(listedTasks(DownloadManager::taskListPath()).contains(name));
}

void TestDownloadManager::fullDiskIsError()
{
    // The target folder is a 256 KiB tmpfs in a mount namespace of the runner's own.
    RunnerFolder runner;
    QVERIFY(runner.ready);
    const QString small = runner.root.filePath(QStringLiteral("small-disk"));
    QVERIFY(QDir().mkpath(small));
    // Non-empty when private mounts cannot be made here; the test is skipped with that reason.
    const QString refused = PrivateMounts::refusal();
    if (!refused.isEmpty())
        QSKIP(qPrintable(refused));

    QProcess process;
    // unshare maps the user to root in a new mount namespace so the tmpfs can be mounted; in the
    // sh -c script $1 is the small folder, $2 the runner and $3 the address, and exec makes the
    // runner's exit code the process's.
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("--mount"), QStringLiteral("--map-root-user"), QStringLiteral("sh"),
                   QStringLiteral("-c"), QStringLiteral("mount -t tmpfs -o size=256k tmpfs \"$1\" && exec \"$2\" \"$3\" large.zip \"$1\""),
                   QStringLiteral("sh"), small, runner.program(), server->url(kLarge).toString()});
    QVERIFY(process.waitForStarted());
    QStringList lines;
    // Collects every line up to the first "error " line.
    const QString error = waitForLine(process, QStringLiteral("error "), &lines);
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(kWait));
    // Adds whatever the runner printed after that line.
    lines += QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A "task " line must have come, so the task started before failing; all lines joined by "|"
    // show on failure.
    QVERIFY2(!lines.filter(QRegularExpression(QStringLiteral("^task "))).isEmpty(), qPrintable(lines.join(QLatin1Char('|'))));
    // The third space-separated field of the error line is the code.
    QCOMPARE(error.section(QLatin1Char(' '), 2, 2).toInt(), int(DownloadManager::kWriteFailed));
    // The system's own words, also when the disk took part of a write.
    QCOMPARE(error.section(QLatin1Char(' '), 3), QStringLiteral("No space left on device"));
    // The runner exits with 1 after the error.
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(lines.filter(QStringLiteral("finished")).isEmpty());
}

void TestDownloadManager::killedManagerResumesFromTaskList()
{
    RunnerFolder runner;
    QVERIFY(runner.ready);
    const QString name = QStringLiteral("1002.zip");
    // Both runs get the same address, name and folder, so the second finds the listed task.
    const QStringList arguments{server->url(kLarge).toString(), name, folder->path()};
    QVERIFY(server->setFault(kLarge, QStringLiteral("slow:400000")));

    QProcess first;
    first.start(runner.program(), arguments);
    // Kept to compare with the second run: the same line means the same task id.
    const QString task = waitForLine(first, QStringLiteral("task "));
    QVERIFY(!task.isEmpty());
    qint64 received = 0;
    // Reads progress lines until the third field shows at least 500000 bytes received.
    while (received < 500000) {
        const QString line = waitForLine(first, QStringLiteral("progress "));
        QVERIFY2(!line.isEmpty(), "no progress before the kill");
        received = line.section(QLatin1Char(' '), 2, 2).toLongLong();
    }
    first.kill(); // SIGKILL: no shut-down, no flush
    QVERIFY(first.waitForFinished(kWait));
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);

    const qint64 kept = QFileInfo(target(name + QStringLiteral(".tmp"))).size();
    // The bytes were on disk before the kill, without any shutdown flush.
    QVERIFY(kept >= 500000);
    // The list in the runner's own folder still names the task.
    QVERIFY(listedTasks(runner.taskList()).contains(name));
    QVERIFY(server->clearFaults());

    QProcess second;
    second.start(runner.program(), arguments);
    // The restarted runner reports the same task line, so it reused the listed id.
    QCOMPARE(waitForLine(second, QStringLiteral("task ")), task);
    QVERIFY(!waitForLine(second, QStringLiteral("finished ")).isEmpty());
    QVERIFY(second.waitForFinished(kWait));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kLarge));
    const QStringList ranges = rangesOf(server->requests(kLarge));
    QCOMPARE(ranges.size(), 2);
    // The resume request continues from exactly the bytes the killed run left.
    QCOMPARE(ranges.last(), QStringLiteral("bytes=%1-").arg(kept));
    // Once finished, the task is dropped from that list.
    QVERIFY(!listedTasks(runner.taskList()).contains(name));
}

void TestDownloadManager::withoutDelegateNothingHappens()
{
    // With no delegate, AddTask returns 0 and the stop and shutdown calls do nothing visible.
    DownloadManager manager(nullptr);
    QCOMPARE(manager.AddTask(server->url(kSmall), QStringLiteral("small.zip"), folder->path(), false), 0);
    manager.StopTask(1, true, true);
    manager.StopAllTasks(true, true);
    manager.Shutdown();
    QTest::qWait(200);
    // No list file is written and no request reaches the server.
    QVERIFY(!QFileInfo::exists(DownloadManager::taskListPath()));
    QVERIFY(server->requests(kSmall).isEmpty());
}

void TestDownloadManager::refusedDownloadStartsNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<bool>("useEngine");
    // Each row is made once per path; the suffix keeps row names unique.
    for (const bool useEngine : {false, true}) {
        const QString path = useEngine ? QStringLiteral(", engine") : QStringLiteral(", HTTP");
        QTest::newRow(qPrintable("file address" + path)) << QStringLiteral("file:///etc/passwd") << "" << useEngine;
        QTest::newRow(qPrintable("ftp address" + path)) << QStringLiteral("ftp://127.0.0.1/small-game.zip") << ""
                                                        << useEngine;
        QTest::newRow(qPrintable("data address" + path)) << QStringLiteral("data:application/zip;base64,UEsDBA==")
                                                         << "" << useEngine;
        // An empty address means the server's own URL, so only the folder is at fault in this row.
        QTest::newRow(qPrintable("folder climbing out" + path)) << QString() << "games/../.." << useEngine;
    }
}

// Only web addresses are downloaded, and only into the folder named: any
// other address or a folder with ".." starts no task and sends nothing.
void TestDownloadManager::refusedDownloadStartsNothing()
{
    QFETCH(QString, address);
    QFETCH(QString, subfolder);
    QFETCH(bool, useEngine);
    const QUrl url = address.isEmpty() ? server->url(kSmall) : QUrl(address);
    // "games/../.." climbs from the test folder to its parent.
    const QString dir = folder->path() + (subfolder.isEmpty() ? QString() : QLatin1Char('/') + subfolder);
    RecordedManager m;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^download refused: ")));
    QCOMPARE(m->AddTask(url, QStringLiteral("small.zip"), dir, useEngine), 0);
    QTest::qWait(200);
    QVERIFY(m.delegate.errors.isEmpty());
    // A refusal leaves no list entry and reports no error to the delegate.
    QVERIFY(listedTasks(DownloadManager::taskListPath()).isEmpty());
    QVERIFY(server->requests(kSmall).isEmpty());
    // Not even the named subfolder is created.
    QVERIFY(QDir(folder->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // For the climbing row this is the parent of the test folder, where the temporary file would
    // otherwise land.
    QVERIFY(!QFileInfo::exists(QDir::cleanPath(dir + QStringLiteral("/small.zip.tmp"))));
}

void TestDownloadManager::answersThatDoNotAddUp_data()
{
    // Builds the rows from the small file's size; the columns fetched below come from there.
    addAnswerFaultTable(QFileInfo(server->filePath(kSmall)).size(), false);
}

// The manager's own HTTP path: an answer that does not add up is an error with
// its code that leaves the partial file as it was (nothing past its end), and
// "finished" always means the whole stated file.
void TestDownloadManager::answersThatDoNotAddUp()
{
    QFETCH(QString, fault);
    QFETCH(bool, resume);
    QFETCH(int, code);
    QFETCH(qint64, partialBytes);
    QFETCH(qint64, completeBytes);
    // The file as served; outcomes are compared against its prefixes.
    const QByteArray served = fileBytes(server->filePath(kSmall));
    const QString name = QStringLiteral("game.zip");
    const QString temp = target(name) + QStringLiteral(".tmp");
    RecordedManager m;

    int id = 0;
    if (resume) {
        // Resume rows first leave half the file; for a 9001-byte file the cut is at 4500, by
        // integer division.
        QVERIFY(server->setFault(kSmall, QStringLiteral("cut:%1").arg(served.size() / 2)));
        id = m->AddTask(server->url(kSmall), name, folder->path(), false);
        QTRY_COMPARE_WITH_TIMEOUT(m.delegate.errors.size(), 1, kWait);
        QCOMPARE(fileBytes(temp), served.left(served.size() / 2));
        QVERIFY(server->clearFaults());
    }
    // An empty fault means an honest answer.
    if (!fault.isEmpty())
        QVERIFY(server->setFault(kSmall, fault));
    const int errorsBefore = m.delegate.errors.size();
    // Without a resume this is the first task, so the id is 1.
    QCOMPARE(m->AddTask(server->url(kSmall), name, folder->path(), false), resume ? id : 1);
    id = resume ? id : 1;
    // Waits for either outcome, whichever comes first.
    QTRY_VERIFY_WITH_TIMEOUT(m.delegate.errors.size() > errorsBefore || !m.delegate.finished.isEmpty(), kWait);
    QTest::qWait(50); // nothing else may follow the outcome
    if (code == 0) {
        QCOMPARE(m.delegate.finished, QList<int>{id});
        QCOMPARE(m.delegate.errors.size(), errorsBefore);
        // The final file is exactly the first completeBytes bytes served, no more.
        QCOMPARE(VarifyMD5::digestOfFile(target(name)), md5Hex(served.left(completeBytes)));
        for (const auto &report : m.delegate.progress)
            QVERIFY(report.received <= report.total);
    } else {
        QVERIFY(m.delegate.finished.isEmpty());
        QCOMPARE(m.delegate.errors.size(), errorsBefore + 1);
        QCOMPARE(m.delegate.errors.last().code, code);
        QVERIFY(!QFileInfo::exists(target(name)));
        // The partial file holds exactly partialBytes of the served prefix, nothing written past
        // it.
        QCOMPARE(fileBytes(temp), served.left(partialBytes));

        // What was kept serves the next honest resume.
        QVERIFY(server->clearFaults());
        // The same id resumes from what was kept and ends with the whole file.
        QCOMPARE(m->AddTask(server->url(kSmall), name, folder->path(), false), id);
        QTRY_COMPARE_WITH_TIMEOUT(m.delegate.finished, QList<int>{id}, kWait);
        QCOMPARE(VarifyMD5::digestOfFile(target(name)), server->md5Of(kSmall));
    }
}

// Runs the tests without a GUI application; the event loop it provides lets network replies and
// QTRY polling proceed.
QTEST_GUILESS_MAIN(TestDownloadManager)
#include "TestDownloadManager.moc"
