// The client program ended hard (kill -9) and started again:
// - in the middle of a game's download on the engine path: the download goes
//   on from where it stopped with a range request, and the game ends verified
//   and installed;
// - during its own MD5 check of a package found on disk: the next start checks
//   anew, and unpacks only a package that passed;
// - while its extractor unpacks: no extractor is left running, and the next
//   start unpacks once, whole.

#include "core/AppSettings.h"
#include "core/game/LocalDatabase.h"
#include "core/game/VRAppInfo.h"
#include "tests/ClientDirectory.h"
#include "tests/ClientGameData.h"
#include "tests/DownloadTestSupport.h"
#include "tests/GatedExtractor.h"
#include "tests/ProcessGone.h"
#include "tests/StoreServer.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

// The package of game 1005 is this big (sparse at the stand-in): its MD5
// check takes seconds, long enough to kill the client during it.
const int kBigPackageMiB = 512;

// The state and size the client's database holds for a game; state -1 when
// it holds no row.
QPair<int, int> clientStoredGame(const ClientDirectory &dir, const QString &gameId)
{
    QPair<int, int> stored{-1, -1};
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("client"));
        database.setDatabaseName(dir.clientPath() + QStringLiteral("/UserData/Orbela.db"));
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("select downloadStatus, localSize from vr_game2 where gameId='%1'").arg(gameId))
                && query.next())
                stored = {query.value(0).toInt(), query.value(1).toInt()};
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("client"));
    return stored;
}

// Every file under folder, relative path to its bytes' MD5.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        files.insert(QDir(folder).relativeFilePath(path), hash.result().toHex());
    }
    return files;
}

} // namespace

class TestClientDownloadResume : public QObject
{
    Q_OBJECT

    // Game 1005 with a big (sparse) package.
    StoreServer server{{QStringLiteral("--big-file-mib"), QString::number(kBigPackageMiB)}};

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        server.serveAllHosts();
        QVERIFY(server.setUpdate(QStringLiteral("none")));
    }

    void killedMidDownloadResumesWithRange()
    {
        ClientDirectory dir;
        QVERIFY(dir.isReady());
        const QString package = QStringLiteral("/download/games/large-game.zip");
        QVERIFY(server.setFault(package, QStringLiteral("slow:150000")));

        // Settings and a database that remembers the download.
        {
            std::unique_ptr<VRAppInfo> game(VRAppInfo::fromGameData(server.game(QStringLiteral("1002"))));
            game->downloadStatus = VRAppInfo::Downloading;
            QVERIFY(storeClientData(dir, QStringLiteral("thunder"), *game));
        }
        const QString installPath = dir.clientPath() + QStringLiteral("/VRGames/");

        const QString zips = dir.clientPath() + QStringLiteral("/zips");
        QProcess client;
        dir.prepare(client);
        client.start();
        QVERIFY(waitUntil([&] { return largestPartial(zips, QStringLiteral("1002.zip")) > 400000; }, 60000));
        client.kill(); // SIGKILL: nothing is saved on the way out
        QVERIFY(client.waitForFinished(10000));
        const qint64 kept = largestPartial(zips, QStringLiteral("1002.zip"));
        QVERIFY(!QFileInfo::exists(zips + QStringLiteral("/1002.zip")));

        QVERIFY(server.clearFaults());
        server.clearLog();
        // Only what the second run logs counts.
        const int firstRunLog = dir.logText().size();
        auto secondRunLog = [&] { return dir.logText().mid(firstRunLog); };
        QProcess again;
        dir.prepare(again);
        again.start();
        // The game's row, restored at start, says it is downloading.
        const QByteArray downloadingRow = QStringLiteral("[Row] 1002 state: 下载中").toUtf8();
        QVERIFY(waitUntil([&] { return secondRunLog().contains(downloadingRow); }, 60000));
        QVERIFY(waitUntil([&] { return secondRunLog().contains("[Mivo] Md5 varify pass!"); }, 90000));
        QVERIFY(waitUntil([&] { return secondRunLog().contains("Install finished!"); }, 60000));
        const QByteArray log = secondRunLog();
        QVERIFY(log.indexOf(downloadingRow) < log.indexOf("[Mivo] Md5 varify pass!"));
        QVERIFY(QFileInfo(installPath + QStringLiteral("1002/bin/start.sh")).isExecutable());
        // The restart asked only for the rest.
        bool resumed = false;
        for (const QJsonObject &request : server.requests(package)) {
            const QString range = request.value(QStringLiteral("range")).toString();
            resumed = resumed || (range.startsWith(QStringLiteral("bytes=")) && range != QStringLiteral("bytes=0-"));
        }
        QVERIFY2(resumed, qPrintable(QString::number(kept)));
        again.kill();
        again.waitForFinished(10000);
    }

    void killedDuringMd5CheckAfterRestart_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("right");
        QTest::newRow("engine, tampered package") << "thunder" << false;
        QTest::newRow("http, right package") << "http" << true;
    }

    // The package is complete in zips/ and the database still says 0 (the
    // client ended before the check's result): the start checks it, and is
    // killed during that check; the next start checks it anew.
    void killedDuringMd5CheckAfterRestart()
    {
        QFETCH(QString, tool);
        QFETCH(bool, right);
        ClientDirectory dir;
        QVERIFY(dir.isReady());
        const QString gameId = QStringLiteral("1005");
        std::unique_ptr<VRAppInfo> game(VRAppInfo::fromGameData(server.game(gameId)));
        QVERIFY(game && !game->gameId.isEmpty());
        game->downloadStatus = VRAppInfo::Downloading;
        game->localSize = 0;
        QVERIFY(storeClientData(dir, tool, *game));
        const QString served = QStringLiteral("/download/games/benchmark-game.zip");
        const QString package = dir.clientPath() + QStringLiteral("/zips/") + gameId + QStringLiteral(".zip");
        QVERIFY(QDir().mkpath(QFileInfo(package).path()));
        if (right) {
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("--sparse=always"),
                                                              server.filePath(served), package}),
                     0);
        } else {
            // As big, all zeros: not the catalogue's digest.
            QFile tampered(package);
            QVERIFY(tampered.open(QIODevice::WriteOnly));
            QVERIFY(tampered.resize(qint64(kBigPackageMiB) * 1048576));
        }
        const qint64 size = QFileInfo(package).size();
        const QString folder = dir.clientPath() + QStringLiteral("/VRGames/") + gameId;
        server.clearLog();

        QProcess client;
        dir.prepare(client);
        client.start();
        const QByteArray checking = "[Mivo] md5 check of game " + gameId.toLatin1();
        QVERIFY(waitUntil([&] { return dir.logText().contains(checking) || dir.logText().contains("install path:"); },
                          60000));
        QVERIFY2(!dir.logText().contains("install path:"), "unpacked with no MD5 check");
        client.kill();
        QVERIFY(client.waitForFinished(10000));
        const QByteArray firstRun = dir.logText();
        // Killed during the check: no result yet, nothing unpacked, nothing stored as passed.
        QVERIFY2(!firstRun.contains("md5_1 :"), "the check ended before the kill");
        QVERIFY(!firstRun.contains("install path:"));
        QCOMPARE(clientStoredGame(dir, gameId).first, int(VRAppInfo::Downloading));
        QVERIFY(!QFileInfo::exists(folder));

        const int firstRunLog = firstRun.size();
        auto secondRunLog = [&] { return dir.logText().mid(firstRunLog); };
        QProcess again;
        dir.prepare(again);
        again.start();
        const QByteArray verdict = right ? "[Mivo] Md5 varify pass!" : "[Mivo] Md5 varify fail";
        QVERIFY(waitUntil([&] { return secondRunLog().contains(verdict); }, 120000));
        if (right) {
            QVERIFY(waitUntil([&] { return secondRunLog().contains("Install finished!"); }, 120000));
            const QByteArray log = secondRunLog();
            QVERIFY(log.indexOf("md5_1 :") < log.indexOf("install path:"));
            QVERIFY(QFileInfo(folder + QStringLiteral("/launch.sh")).isExecutable());
            QCOMPARE(QFileInfo(folder + QStringLiteral("/data/benchmark.bin")).size(),
                     qint64(kBigPackageMiB) * 1048576);
            QVERIFY(waitUntil([&] { return clientStoredGame(dir, gameId).first == VRAppInfo::Installed; }, 10000));
            QCOMPARE(clientStoredGame(dir, gameId).second, int(size / 1048576));
        } else {
            const QByteArray failedRow = QStringLiteral("[Row] %1 state: 下载失败").arg(gameId).toUtf8();
            QVERIFY(waitUntil([&] { return secondRunLog().contains(failedRow); }, 10000));
            QVERIFY(waitUntil([&] { return clientStoredGame(dir, gameId).first == VRAppInfo::DownloadFailed; }, 10000));
            QTest::qWait(500);
            QVERIFY(!secondRunLog().contains("install path:"));
            QVERIFY(!QFileInfo::exists(folder));
            QVERIFY(!QFileInfo::exists(package));
        }
        QVERIFY(server.requests(served).isEmpty());
        again.kill();
        again.waitForFinished(10000);
    }

    // The client killed while its extractor unpacks (held at a gate): the
    // extractor ends with it, and the next start unpacks once, whole.
    void killedDuringUnpackLeavesNoExtractor()
    {
        ClientDirectory dir;
        QVERIFY(dir.isReady());
        const QString gameId = QStringLiteral("1002");
        std::unique_ptr<VRAppInfo> game(VRAppInfo::fromGameData(server.game(gameId)));
        QVERIFY(game && !game->gameId.isEmpty());
        const QString served = QStringLiteral("/download/games/large-game.zip");
        const QString package = dir.clientPath() + QStringLiteral("/zips/") + gameId + QStringLiteral(".zip");
        QVERIFY(QDir().mkpath(QFileInfo(package).path()));
        QVERIFY(QFile::copy(server.filePath(served), package));
        // Downloaded and passed in an earlier run: stored 2.
        game->downloadStatus = VRAppInfo::Downloaded;
        game->localSize = int(QFileInfo(package).size() / 1048576);
        game->localSource = package;
        QVERIFY(storeClientData(dir, QStringLiteral("http"), *game));
        QTemporaryDir gateFolder;
        QVERIFY(gateFolder.isValid());
        GatedExtractor extractor(gateFolder.path(), dir.clientPath() + QStringLiteral("/Tools/"));
        const QString folder = dir.clientPath() + QStringLiteral("/VRGames/") + gameId;

        QProcess client;
        dir.prepare(client);
        client.start();
        QVERIFY(waitUntil([&] { return extractor.started(); }, 60000));
        const QString pid = extractor.pid();
        client.kill();
        QVERIFY(client.waitForFinished(10000));
        QTest::qWait(1000);
        const bool gone = processGone(pid);
        qInfo("extractor %s one second after the kill: %s", qPrintable(pid), gone ? "gone" : "still running");
        if (!gone)
            ::kill(pid.toInt(), SIGKILL); // not left behind by a failing run
        QVERIFY2(gone, "the extractor outlived the client");

        extractor.open();
        const int firstRunLog = dir.logText().size();
        auto secondRunLog = [&] { return dir.logText().mid(firstRunLog); };
        QProcess again;
        dir.prepare(again);
        again.start();
        QVERIFY(waitUntil([&] { return secondRunLog().contains("Install finished!"); }, 90000));
        QTest::qWait(500);
        const QByteArray log = secondRunLog();
        QCOMPARE(extractor.starts(), 2);
        QCOMPARE(log.count("install path:"), 1);
        QVERIFY(log.indexOf("md5_1 :") >= 0 && log.indexOf("md5_1 :") < log.indexOf("install path:"));
        // Whole: every file as the package holds it.
        QTemporaryDir reference;
        QVERIFY(reference.isValid());
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/7z"), {QStringLiteral("x"), QStringLiteral("-bso0"),
                                                                  QStringLiteral("-o") + reference.path(), package}),
                 0);
        const QMap<QString, QByteArray> expected = filesUnder(reference.path());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(filesUnder(folder), expected);
        again.kill();
        again.waitForFinished(10000);
    }
};

QTEST_GUILESS_MAIN(TestClientDownloadResume)
#include "TestClientDownloadResume.moc"
