// A resume continues only the file its partial is a part of, with either
// download tool, each run as a player's would: download-runner starts the
// download, pauses it and exits; the server's file may change meanwhile; a
// second run resumes. A changed file starts anew at its first answer, never
// as a failure; a 416 without Content-Range means complete only for a partial
// whose validator went out as If-Range.

#include "tests/DownloadTestSupport.h"
#include "tests/StoreServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kLarge = QStringLiteral("/download/games/large-game.zip");
const QString kName = QStringLiteral("1002.zip");
const int kWait = 60000;
// Slow enough that the pause lands in the middle of the file.
const QString kSlow = QStringLiteral("slow:300000");
const qint64 kPauseAfter = 400000;

// download-runner with the engine beside it, in a client folder of its own
// (its "temp.xml" and the engine's records are private).
class Runner
{
public:
    Runner()
    {
        const QString runner = QString::fromLocal8Bit(qgetenv("ORBELA_DOWNLOAD_RUNNER"));
        const QString engine = QString::fromLocal8Bit(qgetenv("ORBELA_ENGINE_LIBRARY"));
        ready = root.isValid() && QFile::copy(runner, program())
                && QFile::copy(engine, root.filePath(QFileInfo(engine).fileName()));
    }
    bool ready = false;
    QTemporaryDir root;
    QString program() const { return root.filePath(QStringLiteral("download-runner")); }
    QString taskList() const { return root.filePath(QStringLiteral("UserData/temp/temp.xml")); }

    // Runs one download to its end (or its pause); the exit code, its lines in *lines.
    int run(const QStringList &arguments, QStringList *lines)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program(), arguments);
        if (!process.waitForFinished(kWait)) {
            process.kill();
            process.waitForFinished();
            lines->append(QStringLiteral("(no end within %1 ms)").arg(kWait));
            return -1;
        }
        *lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The engine's resume record of target ("" when there is none).
    QString engineRecord(const QString &target) const
    {
        QDirIterator it(root.filePath(QStringLiteral("download")), {QStringLiteral("*.xltask")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            if (fileBytes(path).contains("\ntarget=" + target.toUtf8() + '\n'))
                return path;
        }
        return QString();
    }
};

// A partial made whole by hand, as a crash after the last byte was written
// (and, for the engine, counted) and before the file took its name leaves it.
bool completePartial(const Runner &runner, bool engine, const QString &target, const QByteArray &file)
{
    const QString partial = target + (engine ? QStringLiteral(".xltd") : QStringLiteral(".tmp"));
    QFile part(partial);
    if (!part.open(QIODevice::ReadWrite) || part.size() <= 0 || part.size() >= file.size())
        return false;
    const QByteArray rest = file.mid(int(part.size()));
    if (!part.seek(part.size()) || part.write(rest) != rest.size())
        return false;
    part.close();
    if (!engine)
        return QFileInfo(partial).size() == file.size();
    const QString recordPath = runner.engineRecord(target);
    QByteArray record = fileBytes(recordPath);
    const int at = record.indexOf("\nbytes=");
    const int end = record.indexOf('\n', at + 1);
    if (recordPath.isEmpty() || at < 0 || end < 0)
        return false;
    record.replace(at + 7, end - at - 7, QByteArray::number(file.size()));
    QFile out(recordPath);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(record) == record.size();
}

} // namespace

class TestResumeChangedFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void resumeOfAChangedFile_data();
    void resumeOfAChangedFile();

private:
    std::unique_ptr<StoreServer> server;
    std::unique_ptr<QTemporaryDir> folder;
};

void TestResumeChangedFile::initTestCase()
{
    server.reset(new StoreServer);
    QVERIFY2(server->start(), qPrintable(server->error()));
}

void TestResumeChangedFile::init()
{
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    QVERIFY(server->clearFaults());
    server->clearLog();
}

void TestResumeChangedFile::resumeOfAChangedFile_data()
{
    QTest::addColumn<bool>("engine");
    QTest::addColumn<QString>("firstFault");  // while the first run downloads and pauses
    QTest::addColumn<bool>("completeByHand"); // the partial is then made whole
    QTest::addColumn<QString>("resumeFault"); // while the second run resumes
    QTest::addColumn<QString>("served");      // the file the target must hold: "" the original, else its suffix
    QTest::addColumn<QStringList>("requests"); // the resume's requests: "range" or "whole", "+if-range"

    const QString withValidators = kSlow;
    const QString bare = kSlow + QStringLiteral("+no-validators");
    for (const bool engine : {false, true}) {
        const QString tool = engine ? QStringLiteral("engine: ") : QStringLiteral("own downloader: ");
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(tool + QLatin1String(name))) << engine; };
        // The server honours If-Range: its 200 starts the file anew.
        row("replaced by a file of the same size") << withValidators << false << "replaced:same" << ".replaced-same"
                                                   << QStringList{"range+if-range"};
        row("replaced by a file of another size") << withValidators << false << "replaced:size" << ".replaced-size"
                                                  << QStringList{"range+if-range"};
        // Nothing to send as If-Range: the 206's total shows the change.
        row("no validators, replaced by a file of another size")
            << bare << false << "replaced:size+no-validators" << ".replaced-size" << QStringList{"range", "whole"};
        // Validators that cannot go out as If-Range: the 206's own show the change.
        row("weak ETag, replaced by a file of the same size")
            << kSlow + QStringLiteral("+weak-etag") << false << "replaced:same+weak-etag" << ".replaced-same"
            << QStringList{"range", "whole"};
        row("Last-Modified only, in the second of its Date, replaced by a file of the same size")
            << kSlow + QStringLiteral("+date-in-its-second") << false << "replaced:same+date-in-its-second"
            << ".replaced-same" << QStringList{"range", "whole"};
        row("416 without Content-Range after a complete partial")
            << withValidators << true << "bare-416" << "" << QStringList{"range+if-range"};
        row("416 without Content-Range and no If-Range") << bare << true << "bare-416+no-validators" << ""
                                                         << QStringList{"range", "whole"};
    }
}

void TestResumeChangedFile::resumeOfAChangedFile()
{
    QFETCH(bool, engine);
    QFETCH(QString, firstFault);
    QFETCH(bool, completeByHand);
    QFETCH(QString, resumeFault);
    QFETCH(QString, served);
    QFETCH(QStringList, requests);
    Runner runner;
    QVERIFY(runner.ready);
    const QString target = folder->filePath(kName);
    QStringList arguments{server->url(kLarge).toString(), kName, folder->path()};
    if (engine)
        arguments.prepend(QStringLiteral("--engine"));

    // The first run pauses half way and exits.
    QVERIFY(server->setFault(kLarge, firstFault));
    QStringList lines;
    QCOMPARE(runner.run(QStringList{QStringLiteral("--stop-after"), QString::number(kPauseAfter)} + arguments, &lines),
             3);
    QVERIFY2(lines.filter(QStringLiteral("error ")).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(!QFileInfo::exists(target));
    const QByteArray original = fileBytes(server->filePath(kLarge));
    if (completeByHand)
        QVERIFY(completePartial(runner, engine, target, original));

    // The second resumes against what the server has now.
    QVERIFY(server->clearFaults());
    QVERIFY(server->setFault(kLarge, resumeFault));
    server->clearLog();
    QCOMPARE(runner.run(arguments, &lines), 0);
    QVERIFY2(lines.filter(QStringLiteral("error ")).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(!lines.filter(QStringLiteral("finished ")).isEmpty());

    const QByteArray expected = served.isEmpty() ? original : fileBytes(server->filePath(kLarge) + served);
    QVERIFY(!expected.isEmpty());
    if (resumeFault.contains(QLatin1String("date-in-its-second"))) {
        // The replacement is known by its Last-Modified alone: it must be another second's.
        const qint64 before = QFileInfo(server->filePath(kLarge)).lastModified().toSecsSinceEpoch();
        const qint64 after = QFileInfo(server->filePath(kLarge) + served).lastModified().toSecsSinceEpoch();
        QVERIFY2(before != after, qPrintable(QStringLiteral("both files are of second %1").arg(before)));
    }
    QStringList seen, asked;
    for (const QJsonObject &request : server->requests(kLarge)) {
        const QString range = request.value(QStringLiteral("range")).toString();
        const QString ifRange = request.value(QStringLiteral("if_range")).toString();
        seen.append((range.isEmpty() ? QStringLiteral("whole") : QStringLiteral("range"))
                    + (ifRange.isEmpty() ? QString() : QStringLiteral("+if-range")));
        asked.append(QStringLiteral("[Range: %1, If-Range: %2]").arg(range, ifRange));
    }
    qInfo("the resume asked %s; the run said: %s; the file's MD5 %s, the server's file's %s",
          qUtf8Printable(asked.join(QLatin1Char(' '))), qUtf8Printable(lines.join(QStringLiteral(" / "))),
          qPrintable(md5Hex(fileBytes(target))), qPrintable(md5Hex(expected)));
    QCOMPARE(md5Hex(fileBytes(target)), md5Hex(expected));
    QVERIFY2(seen == requests, qPrintable(seen.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestResumeChangedFile)
#include "TestResumeChangedFile.moc"
