/*
 * Tests logMessageHandler by calling it directly, or once through Qt's installed handler, and then
 * reading back today's log file in getLogsDir(). init() deletes that file before every test and
 * data row, so each check sees only the lines it wrote. The checks cover the line shape
 * "[hh:mm:ss] Level: text" ended by CR LF, whole lines from two writing threads, a file left
 * without a final line end, a full filesystem whose lost lines go to standard error, and a deleted
 * logs folder. onlyWholeLines and CaughtStandardError exist for the full-disk test.
 */
#include "core/AppFolders.h"
#include "core/LogMessageHandler.h"
#include "tests/PrivateMounts.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every line of the log whole: the time, the level word and one of the texts
// the row wrote, each ended by CR LF.
bool onlyWholeLines(const QByteArray &log, const QString &texts)
{
    // A log that does not end in CR LF has a cut-off last line, so it fails before any line is
    // looked at.
    if (!log.endsWith("\r\n"))
        return false;
    // texts is put into the group as an alternation, so "a|b" accepts either text after "Info: ".
    const QRegularExpression line(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] Info: (%1)$").arg(texts));
    QList<QByteArray> lines = log.split('\n');
    // Splitting on LF leaves an empty piece after the final LF; without dropping it, that piece
    // would fail the CR check.
    lines.removeLast(); // after the last line end
    for (const QByteArray &text : lines) {
        // Each piece must keep its CR, which shows its LF came from a CR LF pair, and must match
        // the pattern once that CR is cut off.
        if (!text.endsWith('\r') || !line.match(QString::fromUtf8(text.left(text.size() - 1))).hasMatch()) {
            qWarning("not a whole line of the log: %s", text.constData());
            return false;
        }
    }
    return true;
}

// What this process writes to its standard error meanwhile, caught in a file.
class CaughtStandardError
{
public:
    // Points descriptor 2 at a temporary file until release() or destruction, keeping a duplicate
    // of the old descriptor 2 to put back.
    CaughtStandardError()
    {
        // Output still buffered in stderr is flushed first, so it goes to the real standard error
        // and not into the caught file.
        std::fflush(stderr);
        const bool made = file.open();
        // A second descriptor is opened by name for writing, and that descriptor is the one put
        // onto descriptor 2.
        const int caught = made ? open(qPrintable(file.fileName()), O_WRONLY) : -1;
        saved = dup(2);
        // ready is true only if the file was made and descriptor 2 now refers to it.
        ready = caught >= 0 && dup2(caught, 2) >= 0;
        // Descriptor 2 holds its own reference to the file, so the opening descriptor can be
        // closed.
        if (caught >= 0)
            close(caught);
    }
    ~CaughtStandardError() { release(); }
    // Restores the old standard error only once, because saved is set to -1 afterwards, then reads
    // the whole caught file from its start. The destructor calls it again, which only re-reads the
    // file.
    QByteArray release()
    {
        if (saved >= 0) {
            std::fflush(stderr);
            dup2(saved, 2);
            close(saved);
            saved = -1;
        }
        file.seek(0);
        return file.readAll();
    }
    bool ready = false;

private:
    QTemporaryFile file;
    int saved = -1;
};

} // namespace

class TestLogMessageHandler : public QObject
{
    Q_OBJECT

private:
    static QString todaysLog()
    {
        // The file name is the current date in yyyy-MM-dd form plus ".log", appended straight
        // after getLogsDir().
        return getLogsDir() + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    }
    static QByteArray readLog()
    {
        QFile file(todaysLog());
        // A missing or unreadable log reads as an empty array, which the checks then reject.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void log(QtMsgType type, const QString &text)
    {
        // An empty context is passed, so each line depends only on the type and the text.
        logMessageHandler(type, QMessageLogContext(), text);
    }

private slots:
    void init()
    {
        QFile::remove(todaysLog());
    }

    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expectedTail");
        QTest::newRow("debug") << int(QtDebugMsg) << "[Mivo] hello" << " Debug: [Mivo] hello";
        QTest::newRow("warning") << int(QtWarningMsg) << "w" << " Warning: w";
        QTest::newRow("critical") << int(QtCriticalMsg) << "c" << " Critical: c";
        QTest::newRow("fatal") << int(QtFatalMsg) << "f" << " Fatal: f";
        QTest::newRow("info") << int(QtInfoMsg) << "i" << " Info: i";
        // 7 is no QtMsgType value; the row expects an empty level word, leaving two blanks before
        // the text.
        QTest::newRow("unknown type: empty word, two blanks") << 7 << "x" << "  x";
        // Placeholders and a percent sign must reach the file unchanged.
        QTest::newRow("placeholders stay") << int(QtDebugMsg) << "%1 %2 100%" << " Debug: %1 %2 100%";
        QTest::newRow("chinese") << int(QtInfoMsg) << QStringLiteral("设备选择") << QStringLiteral(" Info: 设备选择");
    }

    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, expectedTail);
        log(QtMsgType(type), text);
        const QByteArray content = readLog();
        QVERIFY2(content.endsWith("\r\n"), content.constData());
        // Exactly one LF shows the handler wrote a single line.
        QCOMPARE(content.count('\n'), 1);
        const QString line = QString::fromUtf8(content.left(content.size() - 2));
        // The "[hh:mm:ss]" stamp is 10 characters, so mid(10) below starts at the blank before the
        // level word.
        const QRegularExpression shape(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\]"));
        QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
        QCOMPARE(line.mid(10), expectedTail);
    }

    void qtMessagesReachTheFileThroughTheInstalledHandler()
    {
        QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
        qWarning("through qWarning %d", 42);
        // The earlier handler is put back before the check, so later messages do not pass through
        // logMessageHandler.
        qInstallMessageHandler(previous);
        QVERIFY(readLog().contains("Warning: through qWarning 42\r\n"));
    }

    void concurrentWritersGiveWholeLines()
    {
        const int perThread = 300;
        auto writer = [](char tag) {
            return QThread::create([tag]() {
                const QString text = QString(200, QLatin1Char(tag));
                for (int i = 0; i < perThread; ++i)
                    log(QtDebugMsg, text);
            });
        };
        QScopedPointer<QThread> a(writer('a')), b(writer('b'));
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        const QList<QByteArray> lines = readLog().split('\n');
        // 2 × 300 = 600 lines, plus the empty piece after the last LF, makes 601.
        QCOMPARE(lines.size(), 2 * perThread + 1); // the last split is empty
        int countA = 0, countB = 0;
        for (int i = 0; i < lines.size() - 1; ++i) {
            const QByteArray &line = lines[i];
            QVERIFY(line.endsWith('\r'));
            // The text starts after "[hh:mm:ss]" (10 characters) and " Debug: " (8), at offset 18.
            // Any interleaving of the two threads gives 200 characters that are neither all 'a'
            // nor all 'b'.
            const QByteArray text = line.mid(18, 200);
            if (text == QByteArray(200, 'a'))
                ++countA;
            else if (text == QByteArray(200, 'b'))
                ++countB;
            else
                QFAIL(line.constData());
        }
        QCOMPARE(countA, perThread);
        QCOMPARE(countB, perThread);
    }

    // A file an earlier run left cut off in the middle of a line: the next
    // line starts on a line of its own.
    void lineAfterACutOffFileStandsAlone()
    {
        QFile left(todaysLog());
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("[19:36:35] Info: [Mivo] look up");
        left.close();
        log(QtInfoMsg, QStringLiteral("next run"));
        const QByteArray content = readLog();
        // The handler is expected to end the cut-off line with CR LF before the new line, giving
        // two line ends in all.
        QVERIFY2(content.startsWith("[19:36:35] Info: [Mivo] look up\r\n["), content.constData());
        QVERIFY2(content.endsWith("] Info: next run\r\n"), content.constData());
        QCOMPARE(content.count('\n'), 2);
    }

    // The log on a filesystem that fills in the middle of a page: the file
    // keeps whole lines only, the lines it cannot take go to standard error
    // with the system's reason, and once there is room again the next line
    // stands on a line of its own.
    void fullDiskKeepsWholeLines()
    {
        RUN_ROW_IN_PRIVATE_MOUNTS(100000);
        // The log now sits on a small filesystem; the five "before" lines are written while it
        // still has room.
        QVERIFY(PrivateMounts::mountTmpfs(getLogsDir(), QStringLiteral("64k")));
        for (int i = 0; i < 5; ++i)
            log(QtInfoMsg, QStringLiteral("before %1").arg(i));
        const QString filler = getLogsDir() + QStringLiteral("filler");
        // The filler takes up the remaining space, so the writes below run out of room partway
        // through.
        QVERIFY(PrivateMounts::fill(filler));
        const QString padding(60, QLatin1Char('x'));
        const int count = 100;
        CaughtStandardError caught;
        QVERIFY(caught.ready);
        for (int i = 0; i < count; ++i)
            log(QtInfoMsg, QStringLiteral("line %1 %2").arg(i, 3, 10, QLatin1Char('0')).arg(padding));
        const QByteArray standardError = caught.release();
        const QByteArray full = readLog();
        const int kept = full.count("] Info: line ");
        qInfo("the log kept %d bytes, %d of %d lines; standard error got %d bytes", int(full.size()), kept, count,
              int(standardError.size()));
        QVERIFY2(onlyWholeLines(full, QStringLiteral("before \\d|line \\d{3} x{60}")), full.right(200).constData());
        // Some lines but not all must fit, so the filesystem really filled during the loop.
        QVERIFY(kept > 0 && kept < count);
        QVERIFY(standardError.contains(QStringLiteral("the log file %1 cannot be written: No space left on device")
                                           .arg(todaysLog())
                                           .toUtf8()));
        // The kept lines must be the first ones, so every line from number kept onward has to
        // appear on standard error.
        for (int i = kept; i < count; ++i)
            QVERIFY2(standardError.contains(QStringLiteral("] Info: line %1 ").arg(i, 3, 10, QLatin1Char('0')).toUtf8()),
                     qPrintable(QString::number(i)));

        // Deleting the filler frees room; the next line must then stand on its own, and the file
        // must still hold only whole lines.
        QVERIFY(QFile::remove(filler));
        log(QtInfoMsg, QStringLiteral("next session"));
        const QByteArray after = readLog();
        QVERIFY2(onlyWholeLines(after, QStringLiteral("before \\d|line \\d{3} x{60}|next session")),
                 after.right(200).constData());
        QVERIFY(after.endsWith("] Info: next session\r\n"));
    }

    void deletedLogsFolderComesBack()
    {
        // The whole logs folder goes, so the handler must create the folder again as well as the
        // file.
        QVERIFY(QDir(getLogsDir()).removeRecursively());
        QVERIFY(!QFile::exists(todaysLog()));
        log(QtInfoMsg, QStringLiteral("after removal"));
        QVERIFY(readLog().contains("Info: after removal\r\n"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLogMessageHandler)
#include "TestLogMessageHandler.moc"
