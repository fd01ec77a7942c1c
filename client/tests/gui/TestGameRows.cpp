// The local games manager page and its game rows, offscreen: looks by state
// and by signal, size and progress labels, names, the loading picture, the
// update and buy flags, row order, replacement, removal and the layout.

#include "core/AppFolders.h"
#include "core/game/VRAppInfo.h"
#include "gui/NetworkPicture.h"
#include "gui/games/listItem.h"
#include "gui/games/mangerForm.h"
#include "tests/LogCapture.h"
#include "tests/StoreServer.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Builds a heap record for one game with fixed names, a 32-digit md5 that names its cached
// picture, and localSize 512, which every size label below shows as 512MB. Platform 0 gives the PC
// look and 1 the mobile one (查看游戏 once installed).
std::unique_ptr<VRAppInfo> record(const QString &gameId, int state, int platform = 0)
{
    std::unique_ptr<VRAppInfo> info(new VRAppInfo);
    info->gameId = gameId;
    info->cnName = QStringLiteral("星际漫步");
    info->enName = QStringLiteral("Star Walk");
    info->md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    info->localSize = 512;
    info->platform = platform;
    info->downloadStatus = state;
    return info;
}

using Emit = void (VRAppInfo::*)();

} // namespace

// Each slot builds its own listItem or mangerForm offscreen over records from record() and reads
// the widgets back. Only the picture checks use the store server, for its test files.
class TestGameRows : public QObject
{
    Q_OBJECT

private slots:
    void lookByStoredState_data();
    void lookByStoredState();
    void lookBySignal_data();
    void lookBySignal();
    void progressLabel();
    void namesAndPicture();
    void hostilePictureShowsTheDefault_data();
    void hostilePictureShowsTheDefault();
    void staleOrOrphanDecodesAreDropped();
    void updateAndBuyFlags_data();
    void updateAndBuyFlags();
    void managerOrderRemovalLayout();

private:
    // Null until the first row of hostilePictureShowsTheDefault starts it; later rows reuse the
    // same running server.
    std::unique_ptr<StoreServer> server;
};

// One row per stored downloadStatus: 0 downloading, 1 paused, 2 downloaded, 3 failed, 5 installed,
// 6 install failed. Only state 2 hides both the action button and the bar, since installing leaves
// nothing to click.
void TestGameRows::lookByStoredState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("stateText");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<bool>("buttonShown");
    QTest::addColumn<bool>("barShown");
    QTest::newRow("downloading") << 0 << 0 << "下载中" << "暂停下载" << true << true;
    QTest::newRow("paused") << 1 << 0 << "暂停中" << "继续下载" << true << true;
    QTest::newRow("downloaded") << 2 << 0 << "安装中" << "开始游戏" << false << false;
    QTest::newRow("failed") << 3 << 0 << "下载失败" << "重新下载" << true << true;
    QTest::newRow("installed PC") << 5 << 0 << "" << "开始游戏" << true << false;
    QTest::newRow("installed mobile") << 5 << 1 << "" << "查看游戏" << true << false;
    QTest::newRow("install failed") << 6 << 0 << "安装失败" << "重新安装" << true << false;
}

void TestGameRows::lookByStoredState()
{
    QFETCH(int, state);
    QFETCH(int, platform);
    QFETCH(QString, stateText);
    QFETCH(QString, buttonText);
    QFETCH(bool, buttonShown);
    QFETCH(bool, barShown);
    auto info = record(QStringLiteral("1001"), state, platform);
    listItem row;
    row.setAppInfo(info.get());
    // show() is needed because isVisible() stays false for any child whose window was never shown.
    row.show();
    QCOMPARE(row.stateLabel()->text(), stateText);
    QCOMPARE(row.actionButton()->text(), buttonText);
    QCOMPARE(row.actionButton()->isVisible(), buttonShown);
    QCOMPARE(row.progress()->isVisible(), barShown);
    QVERIFY(!row.updateButton()->isVisible());
    QVERIFY(!row.buyButton()->isVisible());
    QCOMPARE(row.sizeLabel()->text(), QStringLiteral("游戏大小：512MB"));
}

void TestGameRows::lookBySignal_data()
{
    QTest::addColumn<int>("startState");
    // Member-function pointers are no registered test-data type, so each entry carries a heap copy
    // of one behind a void pointer.
    QTest::addColumn<void *>("signal");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("stateText");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<bool>("buttonShown");
    QTest::addColumn<QString>("sizeText");
    // Allocates the Emit copy that lookBySignal takes back and frees through its unique_ptr.
    const auto entry = [](Emit e) { return reinterpret_cast<void *>(new Emit(e)); };
    QTest::newRow("resume") << 1 << entry(&VRAppInfo::notifyDownloadResume) << 0 << "下载中" << "暂停下载" << true
                            << "游戏大小：512MB";
    QTest::newRow("pause") << 0 << entry(&VRAppInfo::notifyDownloadPause) << 1 << "暂停中" << "继续下载" << true
                           << "游戏大小：512MB";
    // The row keeps the previous button text 暂停下载 but hides the button while installing.
    QTest::newRow("downloaded") << 0 << entry(&VRAppInfo::notifyDownloadFinished) << 2 << "安装中" << "暂停下载"
                                << false << "游戏大小：512MB";
    // A package found on disk (state 0), or one reinstalled (state 6), is checked: nothing to click meanwhile.
    QTest::newRow("checking a package") << 0 << entry(&VRAppInfo::notifyPackageChecking) << 0 << "安装中" << "暂停下载"
                                        << false << "游戏大小：512MB";
    QTest::newRow("checking a reinstall") << 6 << entry(&VRAppInfo::notifyPackageChecking) << 6 << "安装中"
                                          << "重新安装" << false << "游戏大小：512MB";
    // Only the failed download shows the size with two decimals, 512.00MB; every other row keeps
    // 512MB.
    QTest::newRow("download failed") << 0 << entry(&VRAppInfo::notifyAppDownloadFail) << 3 << "下载失败" << "重新下载"
                                     << true << "游戏大小：512.00MB";
    QTest::newRow("installed") << 2 << entry(&VRAppInfo::notifyAppInstallFinished) << 5 << "" << "开始游戏" << true
                               << "游戏大小：512MB";
    QTest::newRow("install failed") << 2 << entry(&VRAppInfo::notifyAppInstallFail) << 6 << "安装失败" << "重新安装"
                                    << true << "游戏大小：512MB";
    // The three launch signals leave downloadStatus at 5 and change only the state text: 游戏中,
    // 启动失败, then empty again.
    QTest::newRow("launch start") << 5 << entry(&VRAppInfo::notifyAppLaunchStart) << 5 << "游戏中" << "开始游戏" << true
                                  << "游戏大小：512MB";
    QTest::newRow("launch failed") << 5 << entry(&VRAppInfo::notifyAppLaunchFail) << 5 << "启动失败" << "开始游戏"
                                   << true << "游戏大小：512MB";
    QTest::newRow("launch finished") << 5 << entry(&VRAppInfo::notifyAppLaunchFinished) << 5 << "" << "开始游戏" << true
                                     << "游戏大小：512MB";
}

void TestGameRows::lookBySignal()
{
    QFETCH(int, startState);
    QFETCH(void *, signal);
    QFETCH(int, state);
    QFETCH(QString, stateText);
    QFETCH(QString, buttonText);
    QFETCH(bool, buttonShown);
    QFETCH(QString, sizeText);
    // Takes ownership of the heap copy made by entry(), so it is freed when this row ends.
    std::unique_ptr<Emit> emitter(reinterpret_cast<Emit *>(signal));
    auto info = record(QStringLiteral("1001"), startState);
    listItem row;
    row.setAppInfo(info.get());
    row.show();
    (info.get()->**emitter)();
    // The signal has just been called on the record through the member pointer, and the row reacts
    // to it directly.
    QCOMPARE(info->downloadStatus, state);
    QCOMPARE(row.stateLabel()->text(), stateText);
    QCOMPARE(row.actionButton()->text(), buttonText);
    QCOMPARE(row.actionButton()->isVisible(), buttonShown);
    QCOMPARE(row.sizeLabel()->text(), sizeText);
}

void TestGameRows::progressLabel()
{
    auto info = record(QStringLiteral("1001"), VRAppInfo::Installed);
    listItem row;
    row.setAppInfo(info.get());
    row.show();
    QVERIFY(!row.progress()->isVisible());
    // 307200 bytes is 300 KiB and 1073741824 is 1 GiB, so the label reads 300kb/1GB. localSize
    // becomes the total in MB (1024), and the bar sits at 0 because 300 KiB is under one percent.
    info->notifyUpdateDownloadProgress(307200, 1073741824);
    QCOMPARE(row.sizeLabel()->text(), QStringLiteral("游戏大小：300kb/1GB"));
    QCOMPARE(info->localSize, 1024);
    QVERIFY(row.progress()->isVisible());
    QCOMPARE(row.progress()->value(), 0);
    // A row showing "开始游戏" takes the downloading look at the first progress.
    QCOMPARE(row.actionButton()->text(), QStringLiteral("暂停下载"));
    QCOMPARE(row.stateLabel()->text(), QStringLiteral("下载中"));
    // 805306368 bytes is 768 MiB of 1610612736 (1.5 GiB), half the total, so the bar shows 50.
    info->notifyUpdateDownloadProgress(805306368, 1610612736);
    QCOMPARE(row.sizeLabel()->text(), QStringLiteral("游戏大小：768MB/1.50GB"));
    QCOMPARE(row.progress()->value(), 50);
}

void TestGameRows::namesAndPicture()
{
    auto info = record(QStringLiteral("1001"), VRAppInfo::Installed);
    info->cnName = QStringLiteral("一二三四五六七八九十壹贰");
    info->enName = QStringLiteral("Tom's Game");
    listItem row;
    row.setAppInfo(info.get());
    row.show();
    // The 12-character Chinese name is cut to its first 11 characters plus "...".
    QCOMPARE(row.cnNameLabel()->text(), QStringLiteral("一二三四五六七八九十壹..."));
    QCOMPARE(row.enNameLabel()->text(), QStringLiteral("Tom's Game"));
    // No picture yet: the loading animation until the picture arrives.
    QVERIFY(row.loadingLabel()->isVisible());
    QVERIFY(row.loadingLabel()->movie());
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The row looks for its picture in the caches folder under the record's md5, so the file has
    // to be there before the notify.
    QVERIFY(image.save(getCachesDir() + info->md5, "PNG"));
    // Kept only for its file name, so the cached picture can be removed at the end.
    QFile picture(getCachesDir() + info->md5);
    info->notifyPicDownloadFinished();
    // Decoded beside the window thread.
    QTRY_VERIFY(!row.loadingLabel()->isVisible());
    QVERIFY(row.iconLabel()->isVisible());
    QCOMPARE(row.iconLabel()->pixmap()->size(), QSize(64, 36));
    QFile::remove(picture.fileName());
}

void TestGameRows::hostilePictureShowsTheDefault_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("reason");
    // An empty picture path means the test writes an oversized file itself. The reason is matched
    // right after the fixed log prefix, so an empty reason accepts any text there.
    QTest::newRow("declared 30000x30000") << "/download/pics/huge.png" << "it declares 30000x30000 pixels";
    QTest::newRow("truncated") << "/download/pics/truncated.png" << "";
    QTest::newRow("not a picture") << "/download/pics/not-a-picture.png" << "";
    QTest::newRow("file over 16 MiB") << "" << "16777217 bytes";
    const QString notDecoded = QStringLiteral("it is no PNG, JPEG, GIF or BMP picture");
    QTest::newRow("ICO holding a 16000x16000 PNG, named .png") << "/download/pics/icon-bomb.png" << notDecoded;
    QTest::newRow("TIFF") << "/download/pics/picture.tiff" << notDecoded;
    QTest::newRow("SVG") << "/download/pics/picture.svg" << notDecoded;
    QTest::newRow("GIF frame past its screen") << "/download/pics/frame-past-screen.gif"
                                               << "a frame of 5000x5000 pixels lies outside its 16x16 screen";
}

// A game's picture that is too large, declares too many pixels or does not
// decode leaves the row with the default picture and one log line.
void TestGameRows::hostilePictureShowsTheDefault()
{
    QFETCH(QString, picture);
    QFETCH(QString, reason);
    if (!server) {
        server.reset(new StoreServer);
        QVERIFY2(server->start(), qPrintable(server->error()));
    }
    auto info = record(QStringLiteral("1001"), VRAppInfo::Installed);
    const QString cached = getCachesDir() + info->md5;
    // Clears a file left by an earlier row, because QFile::copy does not overwrite an existing
    // target.
    QFile::remove(cached);
    if (picture.isEmpty()) {
        QFile big(cached);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Extends the empty file to one byte past kMaxPictureBytes, which is the 16777217 bytes
        // the reason expects.
        QVERIFY(big.resize(kMaxPictureBytes + 1));
    } else {
        QVERIFY(QFile::copy(server->filePath(picture), cached));
    }
    listItem row;
    row.setAppInfo(info.get());
    row.show();
    // The capture must exist before the notify so the decode's log line is caught.
    LogCapture log;
    info->notifyPicDownloadFinished();
    // Waits for the single line, because the decode finishes off the window thread.
    QTRY_COMPARE(LogCapture::lines().size(), 1);
    QFile::remove(cached);
    QCOMPARE(LogCapture::count(QRegularExpression(QStringLiteral("^\\[Mivo\\] the picture of game 1001 is not shown: ")
                                                  + QRegularExpression::escape(reason))),
             1);
    QVERIFY(!row.loadingLabel()->isVisible());
    QVERIFY(row.iconLabel()->isVisible());
    // No pixmap is set; the default picture comes from the label's style sheet.
    QVERIFY(row.iconLabel()->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(row.iconLabel()->styleSheet().contains(QStringLiteral("yinyangshi.png")));
}

// Only a row's newest picture decode is shown, and none for a row that is
// gone by the time it is decoded.
void TestGameRows::staleOrOrphanDecodesAreDropped()
{
    // The cache file for this md5 is removed below, so a decode under it always fails.
    const QString missing = QStringLiteral("00000000000000000000000000000000");
    auto info = record(QStringLiteral("1001"), VRAppInfo::Installed);
    const QString cached = getCachesDir() + info->md5;
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(cached, "PNG"));
    QFile::remove(getCachesDir() + missing);
    auto *row = new listItem;
    row->setAppInfo(info.get());
    // setAppInfo alone starts a decode of the cached picture. The row is never shown, so the
    // pixmap is checked instead of visibility.
    QTRY_VERIFY(!row->iconLabel()->pixmap(Qt::ReturnByValue).isNull());
    LogCapture log;
    // A missing picture would be refused with a log line, but a newer decode comes first.
    const QString shown = info->md5;
    info->md5 = missing;
    info->notifyPicDownloadFinished();
    info->md5 = shown;
    info->notifyPicDownloadFinished();
    // Waits for the decode threads. The 50 ms wait then lets their queued results reach the window
    // thread before anything is checked.
    QVERIFY(NetworkPicture::threads().waitForDone(5000));
    QTest::qWait(50);
    QVERIFY(!row->iconLabel()->pixmap(Qt::ReturnByValue).isNull());
    // The failed decode of the missing picture was older than the good one, so it was dropped with
    // no log line and no change to the picture.
    QVERIFY(LogCapture::lines().isEmpty());
    // The row goes while its picture decodes.
    info->md5 = missing;
    info->notifyPicDownloadFinished();
    // Deleting the row while its failing decode runs must produce no log line once the result
    // arrives.
    delete row;
    QVERIFY(NetworkPicture::threads().waitForDone(5000));
    QTest::qWait(50);
    QVERIFY(LogCapture::lines().isEmpty());
    QFile::remove(cached);
}

// key is the game the flags are for and is compared with the row's game 1001. State 8 counts as
// installed here, while state 0 shows no flags.
void TestGameRows::updateAndBuyFlags_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("updateFlag");
    QTest::addColumn<int>("buyFlag");
    QTest::addColumn<bool>("updateShown");
    QTest::addColumn<bool>("buyShown");
    QTest::addColumn<bool>("actionShown");
    QTest::newRow("installed, update, not bought") << 5 << 1001 << 1 << 0 << true << true << false;
    QTest::newRow("installed, current, bought") << 5 << 1001 << 0 << 1 << false << false << true;
    QTest::newRow("unpacked this run") << 8 << 1001 << 1 << 0 << true << true << false;
    QTest::newRow("another game") << 5 << 1002 << 1 << 0 << false << false << true;
    QTest::newRow("downloading") << 0 << 1001 << 1 << 0 << false << false << true;
}

void TestGameRows::updateAndBuyFlags()
{
    QFETCH(int, state);
    QFETCH(int, key);
    QFETCH(int, updateFlag);
    QFETCH(int, buyFlag);
    QFETCH(bool, updateShown);
    QFETCH(bool, buyShown);
    QFETCH(bool, actionShown);
    auto info = record(QStringLiteral("1001"), state);
    listItem row;
    row.setAppInfo(info.get());
    row.show();
    // An update or buy flag that is shown hides the action button, as actionShown expects.
    row.setUpdateBtn(key, updateFlag);
    row.setBuyBtn(key, buyFlag);
    QCOMPARE(row.updateButton()->isVisible(), updateShown);
    QCOMPARE(row.buyButton()->isVisible(), buyShown);
    QCOMPARE(row.actionButton()->isVisible(), actionShown);
    // A later "current" answer brings the action button back.
    row.setUpdateBtn(key, 0);
    QVERIFY(!row.updateButton()->isVisible());
    QVERIFY(row.actionButton()->isVisible());
}

void TestGameRows::managerOrderRemovalLayout()
{
    mangerForm page;
    // A live page is what mangerForm::instance() returns.
    QCOMPARE(mangerForm::instance(), &page);
    page.resize(1102, 626);
    page.show();
    QVERIFY(page.emptyPanel()->isVisible());
    // At 1102x626 the list and the empty panel both start 153 pixels down; the list is 1061 wide.
    QCOMPARE(page.list()->geometry(), QRect(20, 153, 1061, 478));
    QCOMPARE(page.emptyPanel()->y(), 153);
    // The filter combo box stays hidden while the page has no games.
    QVERIFY(!page.findChild<QWidget *>(QStringLiteral("comboBox"))->isVisible());
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("lb_notify"))->text(), QStringLiteral("矮油，您的本地暂时还木有游戏哇~"));

    // The rows are added in the order 1, 2, 3; the newest goes to the top, so the list reads 3, 2,
    // 1.
    auto a = record(QStringLiteral("1"), 5), b = record(QStringLiteral("2"), 5), c = record(QStringLiteral("3"), 5);
    for (VRAppInfo *info : {a.get(), b.get(), c.get()})
        page.addItem(info);
    QVERIFY(!page.emptyPanel()->isVisible());
    const auto keys = [&]() {
        QStringList list;
        for (int i = 0; i < page.list()->count(); ++i)
            list << page.list()->item(i)->text();
        return list;
    };
    QCOMPARE(keys(), (QStringList{"3", "2", "1"}));
    QCOMPARE(page.list()->item(0)->sizeHint(), QSize(377, 167));

    // The same game again replaces its row and goes to the top.
    auto again = record(QStringLiteral("1"), 0);
    // A second record for game 1, now in state 0, replaces the old row instead of adding a fourth.
    page.addItem(again.get());
    QCOMPARE(keys(), (QStringList{"1", "3", "2"}));
    // The new row points at the new record, not the old one.
    QCOMPARE(page.row(QStringLiteral("1"))->appInfo(), again.get());

    page.setItemHidden(QStringLiteral("3"), true);
    // Game 3 is second in the list after game 1 moved to the top.
    QVERIFY(page.list()->item(1)->isHidden());
    // An unknown key is passed first. The three known removals after it must still empty the list
    // and bring back the empty panel.
    page.removeItem(QStringLiteral("unknown"));
    for (const char *key : {"1", "2", "3"})
        page.removeItem(QLatin1String(key));
    QCOMPARE(page.list()->count(), 0);
    QVERIFY(page.emptyPanel()->isVisible());
}

QTEST_MAIN(TestGameRows)
#include "TestGameRows.moc"
