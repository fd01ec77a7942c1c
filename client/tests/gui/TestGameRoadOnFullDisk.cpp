// The game road on a full disk, in the client against the store stand-in,
// on each download path. Each row runs in a mount namespace of its own, with
// small filesystems over the client's folders:
// - the package fits and the unpacked game does not: the row shows 安装失败,
//   the game's folder is emptied (the space is back) and state 6 is stored;
//   once there is room, 重新安装 installs the game whole;
// - the database's disk is full from the download's start: the game is
//   installed, the player is told once that its state was not saved; space
//   is freed while the client runs, and after the exit and a restart the
//   game is there, installed;
// - the installed state's write fails: the state waiting to be written is
//   the game's; the row's 开始游戏 starts the game once space is back (and
//   the state is written then) and while the disk stays full, the manager's
//   下载中 list leaves the game out, and the player is told once.

#include "core/AppFolders.h"
#include "core/game/LocalDatabase.h"
#include "core/game/VRAppInfo.h"
#include "gui/games/listItem.h"
#include "gui/games/mangerForm.h"
#include "gui/popups/PopupWindowDialog.h"
#include "tests/DownloadTestSupport.h"
#include "tests/PrivateMounts.h"
#include "tests/StoredGameState.h"
#include "tests/gui/StartedClient.h"
#include "tests/gui/WebTestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const int kRowLimitMs = 140000;
// Game 1005's package: this many MiB of zeros, stored.
const int kPackageMiB = 8;
const QString kNotSavedText = QStringLiteral("磁盘空间不足，游戏信息未能保存，请清理磁盘后重试！");

// Answers every popup that shows text, and counts them.
class NoticeCounter
{
public:
    explicit NoticeCounter(const QString &text)
    {
        QObject::connect(&poll, &QTimer::timeout, [this, text]() {
            PopupWindowDialog *popup = PopupWindowDialog::instance();
            if (!popup || !popup->isVisible() || popup == answered)
                return;
            auto *label = popup->findChild<QLabel *>(QStringLiteral("lb_info_text"));
            auto *ok = popup->findChild<QPushButton *>(QStringLiteral("pup_okBtn"));
            if (!label || label->text() != text || !ok || !ok->isVisible())
                return;
            answered = popup;
            ++count;
            ok->click();
        });
        poll.start(20);
    }
    int count = 0;

private:
    QTimer poll;
    QPointer<PopupWindowDialog> answered;
};

QString spaceText(const QString &folder)
{
    const QStorageInfo disk(folder);
    return QStringLiteral("%1 KiB of %2 KiB free").arg(disk.bytesAvailable() / 1024).arg(disk.bytesTotal() / 1024);
}

} // namespace

class TestGameRoadOnFullDisk : public QObject
{
    Q_OBJECT

    StoreServer server{{QStringLiteral("--big-file-mib"), QString::number(kPackageMiB)}};
    QScopedPointer<OrbelaDialog> window;

    // The client's folders on filesystems of this run's own; the games'
    // folder and the user data of the sizes given.
    bool mountClientFolders(const QString &gamesSize, const QString &userDataSize)
    {
        return PrivateMounts::mountTmpfs(getVrGamesDir(), gamesSize)
               && PrivateMounts::mountTmpfs(getZipsDir(), QStringLiteral("64m"))
               && PrivateMounts::mountTmpfs(getUserDataDir(), userDataSize);
    }

    void startWithTool(const QString &tool)
    {
        forgetClientState();
        AppSettings stored = loadSettings();
        stored.downloadTool = tool;
        saveSettings(stored);
        window.reset(startClient());
        window->downloadAvator(QStringLiteral("10001"), QStringLiteral("测试玩家"), QString());
    }

    static QString fillerPath() { return getUserDataDir() + QStringLiteral("filler"); }

    // Installs the game with the tool while the database's disk is full from
    // the download's start: its row offers 开始游戏 and the player was told.
    void installOnAFullDatabaseDisk(const QString &tool, const QString &gameId, const NoticeCounter &notices)
    {
        QVERIFY(mountClientFolders(QStringLiteral("64m"), QStringLiteral("2m")));
        startWithTool(tool);
        QVERIFY(PrivateMounts::fill(fillerPath()));
        window->startDownload(VRAppInfo::fromGameData(server.game(gameId)));
        mangerForm *manager = mangerForm::instance();
        WAIT_VERIFY(manager->row(gameId), 20000);
        listItem *row = manager->row(gameId);
        WAIT_VERIFY(row->actionButton()->text() == QStringLiteral("开始游戏") && row->actionButton()->isVisible()
                        && row->stateLabel()->text().isEmpty(),
                    120000);
        WAIT_COMPARE(notices.count, 1, 20000);
    }

private slots:
    void initTestCase()
    {
        // Outside the namespaces nothing runs but the rows' new runs.
        if (!PrivateMounts::inside())
            return;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(prepareStartedClient(server));
        QFile::remove(getToolsDir() + QStringLiteral("7z"));
        QVERIFY(QFile::link(QStringLiteral("/usr/bin/7z"), getToolsDir() + QStringLiteral("7z")));
    }

    void cleanup() { window.reset(); }

    void failedUnpackGivesTheSpaceBack_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("engine") << "thunder";
        QTest::newRow("http") << "http";
    }

    void failedUnpackGivesTheSpaceBack()
    {
        RUN_ROW_IN_PRIVATE_MOUNTS(kRowLimitMs);
        QFETCH(QString, tool);
        QVERIFY(mountClientFolders(QStringLiteral("%1m").arg(kPackageMiB / 2), QStringLiteral("64m")));
        startWithTool(tool);
        window->startDownload(VRAppInfo::fromGameData(server.game(QStringLiteral("1005"))));

        mangerForm *manager = mangerForm::instance();
        WAIT_VERIFY(manager->row(QStringLiteral("1005")), 20000);
        listItem *row = manager->row(QStringLiteral("1005"));
        WAIT_COMPARE(row->stateLabel()->text(), QStringLiteral("安装失败"), 120000);
        const QString folder = getVrGamesDir() + QStringLiteral("1005");
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QStorageInfo games(getVrGamesDir());
        qInfo("after the failed unpack: row %s / %s, %s holds [%s], stored state %d, %s", qUtf8Printable(row->stateLabel()->text()),
              qUtf8Printable(row->actionButton()->text()), qUtf8Printable(folder), qUtf8Printable(left.join(QLatin1Char(' '))),
              storedState(QStringLiteral("1005")), qUtf8Printable(spaceText(getVrGamesDir())));
        QCOMPARE(row->actionButton()->text(), QStringLiteral("重新安装"));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(left, QStringList());
        QCOMPARE(storedState(QStringLiteral("1005")), int(VRAppInfo::InstallFailed));
        QVERIFY(games.bytesAvailable() >= games.bytesTotal() - 64 * 1024);

        // Room for the game: the row's 重新安装 installs it whole.
        QVERIFY(PrivateMounts::resizeTmpfs(getVrGamesDir(), QStringLiteral("%1m").arg(kPackageMiB * 4)));
        QTest::mouseClick(row->actionButton(), Qt::LeftButton);
        WAIT_VERIFY(row->actionButton()->text() == QStringLiteral("开始游戏") && row->stateLabel()->text().isEmpty(),
                    120000);
        QVERIFY(QFileInfo(folder + QStringLiteral("/launch.sh")).isExecutable());
        QCOMPARE(QFileInfo(folder + QStringLiteral("/data/benchmark.bin")).size(), qint64(kPackageMiB) * 1048576);
        WAIT_COMPARE(storedState(QStringLiteral("1005")), int(VRAppInfo::Installed), 20000);
    }

    void databaseDiskFullFromTheDownloadsStart_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("engine") << "thunder";
        QTest::newRow("http") << "http";
    }

    void databaseDiskFullFromTheDownloadsStart()
    {
        RUN_ROW_IN_PRIVATE_MOUNTS(kRowLimitMs);
        QFETCH(QString, tool);
        NoticeCounter notices(kNotSavedText);
        installOnAFullDatabaseDisk(tool, QStringLiteral("1002"), notices);
        if (QTest::currentTestFailed())
            return;
        mangerForm *manager = mangerForm::instance();
        listItem *row = manager->row(QStringLiteral("1002"));
        const QString filler = fillerPath();
        qInfo("installed on a full database disk: the player was told %d time(s); stored state %d",
              notices.count, storedState(QStringLiteral("1002")));

        // Space is freed while the client runs; the player ends it.
        QVERIFY(QFile::remove(filler));
        QTest::qWait(1000);
        QCOMPARE(notices.count, 1);
        window->ExitOrbela();
        window.reset();
        QCOMPARE(notices.count, 1);
        const int stored = storedState(QStringLiteral("1002"));
        QCOMPARE(stored, int(VRAppInfo::Installed));

        window.reset(startClient());
        manager = mangerForm::instance();
        WAIT_VERIFY(manager->row(QStringLiteral("1002")), 20000);
        row = manager->row(QStringLiteral("1002"));
        qInfo("after the restart: row %s / %s, stored state %d", qUtf8Printable(row->stateLabel()->text()),
              qUtf8Printable(row->actionButton()->text()), storedState(QStringLiteral("1002")));
        QCOMPARE(row->actionButton()->text(), QStringLiteral("开始游戏"));
        QVERIFY(QFileInfo(getVrGamesDir() + QStringLiteral("1002/bin/start.sh")).isExecutable());
    }

    void installedStateNotWritten_data()
    {
        // What the player does once the installed state's write failed.
        QTest::addColumn<QString>("act");
        QTest::newRow("开始游戏 once space is back") << "start, space back";
        QTest::newRow("开始游戏 while the disk stays full") << "start, disk full";
        QTest::newRow("the manager's 下载中 list while the disk stays full") << "list";
    }

    void installedStateNotWritten()
    {
        RUN_ROW_IN_PRIVATE_MOUNTS(kRowLimitMs);
        QFETCH(QString, act);
        const bool spaceBack = act == QLatin1String("start, space back");
        NoticeCounter notices(kNotSavedText);
        installOnAFullDatabaseDisk(QStringLiteral("http"), QStringLiteral("1001"), notices);
        if (QTest::currentTestFailed())
            return;
        mangerForm *manager = mangerForm::instance();
        listItem *row = manager->row(QStringLiteral("1001"));
        QCOMPARE(storedState(QStringLiteral("1001")), -1);
        if (spaceBack)
            QVERIFY(QFile::remove(fillerPath()));

        if (act == QLatin1String("list")) {
            auto *filter = manager->findChild<QComboBox *>(QStringLiteral("comboBox"));
            QVERIFY(filter);
            QListWidgetItem *item = nullptr;
            for (int i = 0; i < manager->list()->count() && !item; ++i) {
                if (manager->list()->itemWidget(manager->list()->item(i)) == row)
                    item = manager->list()->item(i);
            }
            QVERIFY(item);
            filter->setCurrentIndex(1);
            const bool hiddenWhileDownloadsShown = item->isHidden();
            filter->setCurrentIndex(0);
            qInfo("the installed game with its state not written, under 下载中: %s",
                  hiddenWhileDownloadsShown ? "not listed" : "listed");
            QVERIFY(hiddenWhileDownloadsShown);
            QVERIFY(!item->isHidden());
        } else {
            const QString started = getVrGamesDir() + QStringLiteral("1001/launch-arguments.txt");
            QTest::mouseClick(row->actionButton(), Qt::LeftButton);
            const bool ran = waitUntil([&]() { return QFileInfo::exists(started); }, 20000);
            qInfo("a click on %s with the installed state not written, %s: launch.sh %s; stored state %d; told %d time(s)",
                  qUtf8Printable(row->actionButton()->text()), spaceBack ? "space back" : "the disk still full",
                  ran ? "ran" : "did not run", storedState(QStringLiteral("1001")), notices.count);
            QVERIFY2(ran, "launch.sh did not run");
            QCOMPARE(fileBytes(started), QByteArray("[-vr]\n[fullscreen]\n"));
        }
        // Written once there is room; the player is not told again.
        QCOMPARE(storedState(QStringLiteral("1001")), spaceBack ? int(VRAppInfo::Installed) : -1);
        QCOMPARE(notices.count, 1);
    }
};

ORBELA_WEB_TEST_MAIN(TestGameRoadOnFullDisk)
#include "TestGameRoadOnFullDisk.moc"
