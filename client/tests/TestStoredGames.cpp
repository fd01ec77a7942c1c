/*
 * Tests two routines over stored game records: stepForStoredGame, which picks the next
 * StoredGameStep from a record's download status and platform and from whether its folder and its
 * package are present, and deleteInstalledPackages, which removes package files. The routing test
 * is table driven. The deletion test makes real empty files at pcPackagePath and in getZipsDir, so
 * it works in the folders AppFolders gives, and it removes what it made.
 */
#include "core/AppFolders.h"
#include "core/game/StoredGames.h"
#include "core/game/VRAppInfo.h"

#include <QFile>
#include <QtTest>

Q_DECLARE_METATYPE(StoredGameStep)

class TestStoredGames : public QObject
{
    Q_OBJECT

private slots:
    void routing_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("package");
        QTest::addColumn<StoredGameStep>("step");
        // Only the platform 0 rows depend on the two flags: a missing folder sends statuses 1, 3
        // and 5 to Forget. The platform 1 and 2 rows show a row with neither the folder nor the
        // package present.
        QTest::newRow("downloading") << 0 << 0 << false << false << StoredGameStep::Download;
        QTest::newRow("downloaded, package there") << 2 << 0 << false << true << StoredGameStep::Verify;
        QTest::newRow("downloaded, package gone") << 2 << 0 << false << false << StoredGameStep::Download;
        QTest::newRow("paused, folder gone") << 1 << 0 << false << false << StoredGameStep::Forget;
        QTest::newRow("failed, folder gone") << 3 << 0 << false << false << StoredGameStep::Forget;
        QTest::newRow("installed, folder there") << 5 << 0 << true << false << StoredGameStep::ShowRow;
        QTest::newRow("installed, folder gone") << 5 << 0 << false << false << StoredGameStep::Forget;
        QTest::newRow("android package") << 5 << 1 << false << false << StoredGameStep::ShowRow;
        QTest::newRow("paused ios package") << 1 << 2 << false << false << StoredGameStep::ShowRow;
    }

    void routing()
    {
        QFETCH(int, state);
        QFETCH(int, platform);
        QFETCH(bool, folder);
        QFETCH(bool, package);
        QFETCH(StoredGameStep, step);
        VRAppInfo game;
        game.gameId = QStringLiteral("1001");
        game.downloadStatus = state;
        game.platform = platform;
        QCOMPARE(stepForStoredGame(game, folder, package), step);
    }

    void exitDeletesOnlyInstalledGamesPackages()
    {
        // state -> whether its package may go
        const QList<QPair<int, bool>> states = {{0, false}, {2, false}, {4, false}, {5, true}, {6, false},
                                                {8, true}};
        // Ids 2000 to 2005 keep these files apart from each other, and opening each one for
        // writing creates it empty.
        QList<VRAppInfo *> games;
        for (int i = 0; i < states.size(); ++i) {
            auto *game = new VRAppInfo;
            game->gameId = QString::number(2000 + i);
            game->downloadStatus = states.at(i).first;
            games.append(game);
            QFile package(pcPackagePath(game->gameId));
            QVERIFY(package.open(QIODevice::WriteOnly));
        }
        QFile stray(getZipsDir() + QStringLiteral("stray.zip"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        // Only statuses 5 and 8 let the package go, so exactly two files are removed. stray.zip,
        // which no record names, must survive, so deletion goes by each record's path and not by
        // what the folder holds.
        QCOMPARE(deleteInstalledPackages(games), 2);
        for (int i = 0; i < states.size(); ++i)
            QCOMPARE(QFile::exists(pcPackagePath(games.at(i)->gameId)), !states.at(i).second);
        QVERIFY(stray.exists());
        for (VRAppInfo *game : games)
            QFile::remove(pcPackagePath(game->gameId));
        stray.remove();
        qDeleteAll(games);
    }
};

QTEST_GUILESS_MAIN(TestStoredGames)
#include "TestStoredGames.moc"
