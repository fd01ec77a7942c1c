// The real client downloading a game from Debian's nginx, in front of the
// store stand-in, with either download tool: the download is interrupted
// half way (the client ended), the package is replaced on the server
// meanwhile, and the next start resumes: the resume asks for the rest with
// If-Range, nginx sends the new file whole, and the game is verified and
// installed without a failed download.

#include "tests/ClientDirectory.h"
#include "tests/ClientGameData.h"
#include "tests/DownloadTestSupport.h"
#include "tests/ScopedNginx.h"
#include "tests/StoreServer.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

const QString kPackage = QStringLiteral("/download/games/large-game.zip");
const QString kGameId = QStringLiteral("1002");
// Slow enough that the client is ended in the middle of the package.
const QString kRate = QStringLiteral("300k");
const qint64 kInterruptAfter = 400000;

// Writes a file whole under a new name, then gives it path (a new file for
// nginx: new inode, the given time of change, so new validators).
bool placeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.setFileTime(modified, QFileDevice::FileModificationTime))
        return false;
    file.close();
    return ::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) == 0;
}

// The bytes a resume of target would keep: the own downloader's ".tmp" as it
// is, of the engine's partial only what its resume record counts (saved
// every few seconds).
qint64 resumableBytes(const ClientDirectory &dir, const QString &tool, const QString &target)
{
    if (tool == QLatin1String("http"))
        return QFileInfo(target + QStringLiteral(".tmp")).size();
    QDirIterator records(dir.clientPath() + QStringLiteral("/download"), {QStringLiteral("*.xltask")}, QDir::Files);
    while (records.hasNext()) {
        const QByteArray record = fileBytes(records.next());
        if (!record.contains("\ntarget=" + target.toUtf8() + '\n'))
            continue;
        const int at = record.indexOf("\nbytes=");
        return at < 0 ? 0 : record.mid(at + 7, record.indexOf('\n', at + 1) - at - 7).toLongLong();
    }
    return 0;
}

// The body bytes nginx's access log lines state in all.
qint64 bytesSent(const QStringList &lines)
{
    qint64 sum = 0;
    for (const QString &line : lines)
        sum += line.section(QLatin1Char(' '), 3, 3).toLongLong();
    return sum;
}

} // namespace

class TestClientBehindWebServer : public QObject
{
    Q_OBJECT

    StoreServer server;

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(server.setUpdate(QStringLiteral("none")));
    }

    void packageReplacedWhileInterrupted_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("own downloader") << "http";
        QTest::newRow("engine") << "thunder";
    }

    void packageReplacedWhileInterrupted()
    {
        QFETCH(QString, tool);
        ScopedNginx nginx(server.host(), kRate);
        QVERIFY2(nginx.start(), qPrintable(nginx.error()));
        StoreServer::pointAllHostsAt(nginx.host());

        // nginx serves an older package of the same size first.
        const QByteArray package = fileBytes(server.filePath(kPackage));
        QVERIFY(!package.isEmpty());
        QByteArray older = package;
        for (char &byte : older)
            byte = char(byte ^ 0x5a);
        const QString served = nginx.root() + kPackage;
        QVERIFY(QDir().mkpath(QFileInfo(served).absolutePath()));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY(placeFile(served, older, now.addSecs(-3600)));

        ClientDirectory dir;
        QVERIFY(dir.isReady());
        {
            std::unique_ptr<VRAppInfo> game(VRAppInfo::fromGameData(server.game(kGameId)));
            game->serverAppSource.replace(server.host(), nginx.host());
            QVERIFY(game->serverAppSource.contains(nginx.host()));
            game->downloadStatus = VRAppInfo::Downloading;
            QVERIFY(storeClientData(dir, tool, *game));
        }
        const QString zips = dir.clientPath() + QStringLiteral("/zips");
        const QString name = kGameId + QStringLiteral(".zip");
        QProcess client;
        dir.prepare(client);
        client.start();
        QVERIFY(waitUntil([&] { return resumableBytes(dir, tool, zips + QLatin1Char('/') + name) > kInterruptAfter; },
                          60000));
        client.kill();
        QVERIFY(client.waitForFinished(10000));
        QVERIFY(!QFileInfo::exists(zips + QLatin1Char('/') + name));
        // nginx logs an answer once its connection has ended.
        QVERIFY(waitUntil([&] { return !nginx.accessLines(kPackage).isEmpty(); }, 30000));
        const QStringList firstRun = nginx.accessLines(kPackage);

        // The new package takes its place while the client is away.
        QVERIFY(placeFile(served, package, now));
        const int firstRunLog = dir.logText().size();
        auto secondRunLog = [&] { return dir.logText().mid(firstRunLog); };
        QProcess again;
        dir.prepare(again);
        again.start();
        const QByteArray failedRow = QStringLiteral("[Row] %1 state: 下载失败").arg(kGameId).toUtf8();
        const bool installed = waitUntil(
            [&] { return secondRunLog().contains("Install finished!") || secondRunLog().contains(failedRow); }, 120000);
        again.kill();
        again.waitForFinished(10000);
        const QStringList secondRun = nginx.accessLines(kPackage).mid(firstRun.size());
        qInfo("%s: nginx's lines for the package, first run:\n%s\nsecond run:\n%s\nbytes sent in all: %lld",
              qPrintable(tool), qPrintable(firstRun.join(QLatin1Char('\n'))),
              qPrintable(secondRun.join(QLatin1Char('\n'))), bytesSent(firstRun + secondRun));

        QVERIFY2(installed, "neither installed nor failed within 120 s");
        QVERIFY2(!secondRunLog().contains(failedRow), secondRunLog().right(3000).constData());
        QVERIFY(secondRunLog().contains("[Mivo] Md5 varify pass!"));
        QVERIFY(QFileInfo(dir.clientPath() + QStringLiteral("/VRGames/1002/bin/start.sh")).isExecutable());
        // The resume asked for the rest of the file it had, with its validator, and got the new file whole.
        QVERIFY(!secondRun.isEmpty());
        const QString resume = secondRun.first();
        QVERIFY2(resume.contains(QStringLiteral("\"range=bytes=")) && !resume.contains(QStringLiteral("\"if-range=-\"")),
                 qPrintable(resume));
        QCOMPARE(resume.section(QLatin1Char(' '), 2, 2), QStringLiteral("200"));
        QCOMPARE(secondRun.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestClientBehindWebServer)
#include "TestClientBehindWebServer.moc"
