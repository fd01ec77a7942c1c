/*
 * Drives one OrbelaDialog per test through start-up, tray and menus, device choice, settings, the
 * update offer and exit, and checks the results in the server's request log, the stored settings
 * file and the windows' geometry. initTestCase starts the server for every host, points
 * XDG_CONFIG_HOME into a temporary folder, copies the engine library beside the test binary and
 * turns the dialog's start-up checks off. init then removes settings, database, task list and
 * updater record and resets the server before each test, and cleanup destroys the window and
 * restores the API host. Popup answers are queued with answerNextPopup before the action that
 * raises the popup.
 */
#include "core/AppFolders.h"
#include "core/AppSettings.h"
#include "core/download/DownloadManager.h"
#include "core/game/LocalDatabase.h"
#include "core/game/StoredGames.h"
#include "core/game/VRAppInfo.h"
#include "gui/BackgroundDialog.h"
#include "gui/OrbelaDialog.h"
#include "gui/popups/PopupWindowDialog.h"
#include "gui/popups/pushWebDialog.h"
#include "tests/FixtureUpdater.h"
#include "tests/StoreServer.h"
#include "tests/gui/PopupAnswers.h"
#include "tests/gui/WebTestMain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The main window's life against the store stand-in, in this process: its
// menus, tray and popups, the start of its services, the update offer, and
// the orderly exit.
class TestStartUpAndExit : public QObject
{
    Q_OBJECT

private:
    // Shared by every test: started once in initTestCase, with its faults, update offer and
    // request log reset in init.
    StoreServer server;
    // Holds the config folder named by XDG_CONFIG_HOME and the games folder; it lives for the
    // whole test case, so those paths stay valid between tests.
    QTemporaryDir scratch;
    // A new dialog per test; cleanup resets it, and orderlyExit resets it earlier so that the
    // destructor's work can be checked.
    QScopedPointer<OrbelaDialog> window;

    QString appDir() const { return QCoreApplication::applicationDirPath(); }
    // The updater copy one folder above the application folder; after an accepted update,
    // optionalUpdate expects a file here.
    QString parentUpdater() const { return QDir(appDir() + QStringLiteral("/..")).absoluteFilePath("Update.exe"); }
    // The fixture updater records beside the copy that runs, in the parent folder.
    QString updaterFolder() const { return QFileInfo(parentUpdater()).absolutePath(); }
    // init and cleanup both delete this record, so a leftover from an accepted update cannot make
    // the declined case fail.
    QString updaterRecord() const { return updaterFolder() + QStringLiteral("/updater-ran.txt"); }
    // Ends in a slash so a game id can be appended directly, as gamesFolder() + "3002" does.
    QString gamesFolder() const { return scratch.filePath(QStringLiteral("games/VRGames/")); }

    void openWindow()
    {
        // The body and the title bar are separate windows: the body gets 1196x700 at (40,30), and
        // the title bar the same origin and width but only kTitleBarHeight tall. orderlyExit
        // expects exactly this rectangle in the saved settings.
        window.reset(new OrbelaDialog(nullptr));
        window->bodyWindow()->setGeometry(40, 30, 1196, 700);
        window->setGeometry(40, 30, 1196, OrbelaDialog::kTitleBarHeight);
        window->show();
        // A failure here only returns from this helper; QTest still records it, but the calling
        // test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    }

    void storeSettings(const QString &deviceId)
    {
        // Written before the window is created, so the dialog starts with device "7", name "Vive"
        // and an install path inside the scratch folder.
        AppSettings stored;
        stored.deviceId = deviceId;
        stored.deviceName = QStringLiteral("Vive");
        stored.installPath = gamesFolder();
        stored.downloadTool = QStringLiteral("http");
        stored.windowRect = QRect(40, 30, 1196, 700);
        saveSettings(stored);
    }

    int pageLoads(const QString &path, const QString &deviceId) const
    {
        // Counts the logged requests to path whose deviceId parameter equals the given id; the
        // request log is cleared in init, so counts start at zero in each test.
        return server.requestsWith(path, QStringLiteral("deviceId"), deviceId);
    }

    QStringList actionTexts(QMenu *menu) const
    {
        // Separators become "|" so a whole menu can be compared as one list, order included.
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return texts;
    }


private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        QVERIFY2(server.start(), qPrintable(server.error()));
        server.serveAllHosts();
        // Set before any window exists, so settings and the autostart entry land under the scratch
        // folder.
        qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
        const QString engine = appDir() + QStringLiteral("/libxldl.so");
        // QFile::copy does not overwrite an existing file, so any library left by an earlier run
        // is removed first.
        QFile::remove(engine);
        QVERIFY(QFile::copy(QString::fromLocal8Bit(qgetenv("ORBELA_ENGINE_LIBRARY")), engine));
        // Only failedLookUpEndsTheClient turns the checks on; cleanup turns them off again.
        OrbelaDialog::setStartUpChecksEnabled(false);
    }

    void init()
    {
        // Each test starts as a first start; noSettingsOpensTheDevicePopup relies on there being
        // no settings file.
        QFile::remove(settingsFilePath());
        QFile::remove(LocalDatabase::filePath());
        QFile::remove(DownloadManager::taskListPath());
        QFile::remove(updaterRecord());
        QVERIFY(server.clearFaults());
        // No test sees an update offer unless it sets one itself.
        QVERIFY(server.setUpdate(QStringLiteral("none")));
        server.clearLog();
    }

    void cleanup()
    {
        // The window goes first, before the files it may still write are removed.
        window.reset();
        OrbelaDialog::setStartUpChecksEnabled(false);
        QFile::remove(appDir() + QStringLiteral("/Update.exe"));
        QFile::remove(parentUpdater());
        QFile::remove(updaterRecord());
        // failedLookUpEndsTheClient sets a host with no name; this points the following tests at
        // the server's host again.
        qputenv("ORBELA_APP_API_HOST", server.host().toUtf8());
    }

    void trayAndSettingsMenus()
    {
        openWindow();
        QCOMPARE(window->tray()->toolTip(), QStringLiteral("Orbela游戏平台"));
        // exitWhileHiddenSavesTheLastRectangleInSight and trayExitInsideAQuestion rely on the exit
        // being the last action here.
        QCOMPARE(actionTexts(window->tray()->contextMenu()),
                 (QStringList{" 显示大厅 ", "|", " 问题反馈 ", "|", " 版本信息 ", "|", " 退出大厅 "}));

        QPushButton *settingsButton = window->findChild<QPushButton *>(QStringLiteral("setBtn"));
        settingsButton->click();
        QMenu *menu = nullptr;
        // The settings menu is taken to be whichever QMenu child is visible after the click; if
        // several are, the last one found wins.
        for (QMenu *candidate : window->findChildren<QMenu *>()) {
            if (candidate->isVisible())
                menu = candidate;
        }
        QVERIFY(menu);
        QCOMPARE(actionTexts(menu), (QStringList{" 设置 ", "|", " 反馈 ", "|", " 版本信息 "}));
        // It unfolds from the button's lower right corner, its right edge one pixel left of it.
        const QPoint corner = window->mapToGlobal(settingsButton->geometry().bottomRight() + QPoint(1, 1));
        // Example: if the button's bottom right maps to (500,80), corner is (501,81), and the
        // menu's top right must reach (499,86), five pixels below the corner. QTRY allows the menu
        // to be moved after it first shows.
        QTRY_COMPARE_WITH_TIMEOUT(menu->geometry().topRight() + QPoint(1, 0), corner + QPoint(-1, 5), 3000);
        menu->close();
    }

    void trayActivation_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("shows");
        // Click and double click bring the windows back; the context menu and middle click leave
        // them minimised.
        QTest::newRow("click") << int(QSystemTrayIcon::Trigger) << true;
        QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << true;
        QTest::newRow("context menu") << int(QSystemTrayIcon::Context) << false;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false;
    }

    void trayActivation()
    {
        QFETCH(int, reason);
        QFETCH(bool, shows);
        openWindow();
        const QRect before = window->bodyWindow()->geometry();
        // No tray here: the hide minimises, and the windows can come back.
        window->HideOrbela();
        QCOMPARE(window->bodyWindow()->height(), 0); // emptied, its minimum width kept
        // Called directly, as the tray icon's activated signal would.
        window->trayActived(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(window->bodyWindow()->geometry(),
                 shows ? before : QRect(before.topLeft(), QSize(window->bodyWindow()->minimumWidth(), 0)));
        QCOMPARE(bool(window->windowState() & Qt::WindowMinimized), !shows);
    }

    void popupWhileHiddenShowsTheWindowsFirst()
    {
        openWindow();
        const QRect before = window->bodyWindow()->geometry();
        window->HideOrbela();
        // A popup raised while hidden restores the body to its last rectangle and un-minimises it,
        // and the popup covers exactly the body.
        window->showExchangeTips();
        QCOMPARE(window->bodyWindow()->geometry(), before);
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        QCOMPARE(window->lastPopup()->geometry(), before);
        QCOMPARE(window->lastPopup()->pageKindShown(), int(PopupWindowDialog::Exchange));
    }

    void deviceChoice_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("storedId");
        // Stored id is "7". An empty or unchanged id reloads nothing, and a given name only
        // changes the button; a new id "9" is stored and reloads the pages, and without a name the
        // button keeps "Vive".
        QTest::newRow("empty id") << "" << "Quest" << false << "Vive" << "7";
        QTest::newRow("same id, no name") << "7" << "" << false << "Vive" << "7";
        QTest::newRow("same id, a name") << "7" << "Vive Pro" << false << "Vive Pro" << "7";
        QTest::newRow("new id, no name") << "9" << "" << true << "Vive" << "9";
        QTest::newRow("new id, a name") << "9" << "Quest" << true << "Quest" << "9";
    }

    void deviceChoice()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(bool, loads);
        QFETCH(QString, buttonText);
        QFETCH(QString, storedId);
        storeSettings(QStringLiteral("7"));
        openWindow();
        // Entered as if the version check found no update; this begins the start's page loads with
        // device "7".
        window->getNoNeedUpdateOrbela();
        QCOMPARE(window->deviceId(), QStringLiteral("7"));
        QTRY_COMPARE_WITH_TIMEOUT(pageLoads("/client/task", "7"), 1, 20000);
        // The start's own store page load must be counted before the choice.
        QTRY_COMPARE_WITH_TIMEOUT(pageLoads("/client/index", "7"), 1, 20000);
        // For the "7" rows this baseline already includes the start's own load.
        const int storeLoadsBefore = pageLoads("/client/index", id);
        window->getDeviceSelection(id, name);
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("deviceBtn"))->text(), buttonText);
        QCOMPARE(window->windowSettings().deviceId, storedId);
        // Saved when chosen: a kill now keeps the choice.
        QCOMPARE(loadSettings().deviceId, storedId);
        // Only a new id is checked for its stored name.
        if (loads)
            QCOMPARE(loadSettings().deviceName, buttonText);
        if (loads) {
            QTRY_COMPARE_WITH_TIMEOUT(pageLoads("/client/index", id), storeLoadsBefore + 1, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(pageLoads("/client/activity", id), 1, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(pageLoads("/client/task", id), 1, 20000);
        } else {
            // Gives a stray reload 300 ms to show up before the count is compared.
            QTest::qWait(300);
            QCOMPARE(pageLoads("/client/index", id), storeLoadsBefore);
        }
    }

    void settingsAreSavedWithAutostart()
    {
        openWindow();
        // The desktop entry lies under the scratch config folder because of XDG_CONFIG_HOME.
        const QString autostart = scratch.filePath(QStringLiteral("config/autostart/"))
                                  + QCoreApplication::applicationName() + QStringLiteral(".desktop");
        // With autorun true the autostart entry is created; the call with false below removes it,
        // and both calls save the settings.
        window->getSettings(QStringLiteral("/data/games/VRGames/"), QStringLiteral("http"), true);
        QVERIFY(QFile::exists(autostart));
        const AppSettings &saved = loadSettings();
        // A first start: no rectangle was stored, and the default one is saved, not an empty one.
        QCOMPARE(saved.windowRect, getDefaultWindowRect(QGuiApplication::primaryScreen()->availableGeometry().size(),
                                                        window->minimumWindowWidth()));
        QCOMPARE(saved.installPath, QStringLiteral("/data/games/VRGames/"));
        QCOMPARE(saved.downloadTool, QStringLiteral("http"));
        QCOMPARE(saved.isAutoRun, true);
        window->getSettings(QStringLiteral("/data/games/VRGames/"), QStringLiteral("thunder"), false);
        QVERIFY(!QFile::exists(autostart));
        QCOMPARE(loadSettings().isAutoRun, false);
        QCOMPARE(loadSettings().downloadTool, QStringLiteral("thunder"));
    }

    void failedLookUpEndsTheClient()
    {
        // An empty host part fails without asking anybody.
        qputenv("ORBELA_APP_API_HOST", ":8801");
        // The start-up checks make openWindow run the host lookup; the answer is queued first
        // because the error popup comes during the start.
        OrbelaDialog::setStartUpChecksEnabled(true);
        QString shown;
        answerNextPopup("pup_okBtn", PopupWindowDialog::Information, &shown);
        openWindow();
        // No event loop runs here, as before main's exec(): the quit still holds.
        QTRY_VERIFY_WITH_TIMEOUT(window->hasQuit(), 20000);
        // The popup's title and message, joined by a newline.
        QCOMPARE(shown, QStringLiteral("提示信息\nHost Not Found!"));
    }

    void versionCheckWithoutAnswerStartsTheServices()
    {
        storeSettings(QStringLiteral("7"));
        // An unreadable version answer still leads to the services starting, with one startOrbela
        // hit.
        QVERIFY(server.setFault(QStringLiteral("/client/api/ajaxGetVersion"), QStringLiteral("bad-json")));
        openWindow();
        window->startUpdateCheck();
        QTRY_VERIFY_WITH_TIMEOUT(window->servicesStarted(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(server.hitsWithStatus("startOrbela"), 1, 10000);
    }

    void optionalUpdate_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }

    void optionalUpdate()
    {
        QFETCH(bool, accept);
        storeSettings(QStringLiteral("7"));
        // The marker "packaged" lets the record show which updater copy ran.
        QVERIFY(writeFixtureUpdater(appDir() + QStringLiteral("/Update.exe"), "packaged"));
        QVERIFY(server.setUpdate(QStringLiteral("optional"), QStringLiteral("1.1.1.90"),
                                 server.url("/download/orbela-update.7z").toString(), QStringLiteral("修复问题")));
        QString shown;
        // The update popup is answered before the check that raises it.
        answerNextPopup(accept ? "pup_okBtn" : "pup_cancelBtn", PopupWindowDialog::Information, &shown);
        openWindow();
        window->startUpdateCheck();
        if (accept) {
            // Checked without waiting: by the time startUpdateCheck returns, the updater has run
            // and recorded its marker, the version and the package URL.
            QCOMPARE(fixtureUpdaterRecord(updaterFolder()),
                     (QStringList{"packaged", "1.1.1.90", server.url("/download/orbela-update.7z").toString()}));
            QVERIFY(window->hasQuit());
            QVERIFY(!window->servicesStarted());
            QVERIFY(QFile::exists(parentUpdater()));
            // The quit for the update still saves the body's rectangle.
            QCOMPARE(loadSettings().windowRect, window->bodyWindow()->geometry());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(window->servicesStarted(), 20000);
            QTRY_COMPARE_WITH_TIMEOUT(server.hitsWithStatus("startOrbela"), 1, 10000);
            QVERIFY(!window->hasQuit());
            QVERIFY(!QFile::exists(updaterRecord()));
        }
        // The new version in the title, the release notes below it.
        QCOMPARE(shown, QStringLiteral("检测到可用的新版本 (1.1.1.90)\n修复问题"));
    }

    void noSettingsOpensTheDevicePopup()
    {
        openWindow();
        // init removed the settings, so with no device stored the device popup opens, and the
        // device list, online total and startOrbela hit still follow.
        window->getNoNeedUpdateOrbela();
        QCOMPARE(window->lastPopup()->pageKindShown(), int(PopupWindowDialog::DeviceSelection));
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests("/client/api/ajaxGetDevices").isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests("/client/api/ajaxGetOnlineTotal").isEmpty(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(server.hitsWithStatus("startOrbela"), 1, 10000);
    }

    void onlineTotalWithNobodyLoggedIn()
    {
        openWindow();
        // The online-users field shows the server's total; onlineSeconds of -1 and no
        // online-length request show that no session is counted.
        window->getConcurrentUsers();
        auto *field = window->findChild<QLineEdit *>(QStringLiteral("onlinePeople"));
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("在线：128 人"), 20000);
        QCOMPARE(window->onlineSession().onlineSeconds(), -1);
        QCOMPARE(server.requests("/api/CurrentOnlineLength").size(), 0);
    }

    void orderlyExit()
    {
        storeSettings(QStringLiteral("7"));
        // Only game 3002 gets a folder; the statuses 2 and 5 below give the two outcomes checked
        // after the exit.
        QVERIFY(QDir().mkpath(gamesFolder() + QStringLiteral("3002")));
        LocalDatabase database;
        QVERIFY(database.open());
        for (const QPair<QString, int> &stored : {qMakePair(QStringLiteral("3001"), 2), qMakePair(QStringLiteral("3002"), 5)}) {
            VRAppInfo game;
            game.gameId = stored.first;
            game.cnName = QStringLiteral("游戏") + stored.first;
            game.downloadStatus = stored.second;
            game.localSize = 1;
            // The (empty) package's own digest: it passes the check made before an unpacking.
            game.md5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
            QVERIFY(database.saveGame(&game));
            // An empty package file for each game, opened for writing and closed at the end of the
            // loop.
            QFile package(pcPackagePath(game.gameId));
            QVERIFY(package.open(QIODevice::WriteOnly));
        }
        // Closed before the window opens the same database file.
        database.close();

        openWindow();
        window->getNoNeedUpdateOrbela();
        const QString path = QStringLiteral("/download/games/small-game.zip");
        // The stall keeps the download running at exit, so it has to be stopped and listed then.
        QVERIFY(server.setFault(path, QStringLiteral("stall:1000")));
        QVERIFY(window->downloads()->AddTask(server.url(path), QStringLiteral("small-game.zip"), getZipsDir(), false));
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests(path).isEmpty(), 10000);
        // Once the request has reached the server, the log is cleared so that only the exit's
        // requests are counted.
        server.clearLog();

        answerNextPopup("pup_okBtn");
        window->findChild<QPushButton *>(QStringLiteral("closeBtn"))->click();
        // Both windows are hidden at once; the quit itself comes later.
        QVERIFY(!window->isVisible());
        QVERIFY(!window->bodyWindow()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(window->hasQuit(), 10000);

        QCOMPARE(server.hitsWithStatus("closeOrbela"), 1);
        // The first /hits request's form: app id 1002, empty device, user and type fields, and the
        // loopback address.
        const QJsonObject form = server.requests("/hits").first().value("form").toObject();
        QCOMPARE(form.value("app_id").toString(), QStringLiteral("1002"));
        QCOMPARE(form.value("device_id").toString(), QString());
        QCOMPARE(form.value("user_id").toString(), QString());
        QCOMPARE(form.value("type_id").toString(), QString());
        QCOMPARE(form.value("net_ip").toString(), QStringLiteral("127.0.0.1"));
        // Nobody logged in: no online time.
        QCOMPARE(server.requests("/api/CurrentOnlineLength").size(), 0);

        const AppSettings &saved = loadSettings();
        QCOMPARE(saved.isMaximized, false);
        // The rectangle set by openWindow, unchanged.
        QCOMPARE(saved.windowRect, QRect(40, 30, 1196, 700));
        QCOMPARE(saved.deviceId, QStringLiteral("7"));
        // Not yet unpacked: kept. Installed: gone.
        QVERIFY(QFile::exists(pcPackagePath(QStringLiteral("3001"))));
        QVERIFY(!QFile::exists(pcPackagePath(QStringLiteral("3002"))));

        window.reset(); // the destructor stops the download and lists it
        QFile taskList(DownloadManager::taskListPath());
        QVERIFY(taskList.open(QIODevice::ReadOnly));
        QVERIFY(taskList.readAll().contains(server.url(path).toString().toUtf8()));
        // init does not remove packages, so the kept one is deleted here.
        QFile::remove(pcPackagePath(QStringLiteral("3001")));
    }

    // The tray's exit while the windows are hidden saves where the body was
    // last seen, not the empty body.
    void exitWhileHiddenSavesTheLastRectangleInSight_data()
    {
        QTest::addColumn<bool>("maximise");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }

    void exitWhileHiddenSavesTheLastRectangleInSight()
    {
        QFETCH(bool, maximise);
        openWindow();
        // Called directly rather than by clicking maxBtn.
        if (maximise)
            window->on_maxBtn_clicked();
        const QRect inSight = window->bodyWindow()->geometry();
        window->HideOrbela();
        QCOMPARE(window->bodyWindow()->height(), 0); // emptied, its minimum width kept
        // The exit, the tray menu's last action.
        window->tray()->contextMenu()->actions().last()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window->hasQuit(), 10000);
        const AppSettings &saved = loadSettings();
        // The rectangle from before the hide, with the maximised flag as it was.
        QCOMPARE(saved.windowRect, inSight);
        QCOMPARE(saved.isMaximized, maximise);
    }

    // Saved maximised with a rectangle of another desktop: both windows come
    // up over this screen's available area, and the restore puts them on the
    // screen, the push panel still along the body's bottom and inside it.
    void storedMaximisedStateComesUpMaximised_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::newRow("0,0 1280x720, larger than the screen") << QRect(0, 0, 1280, 720);
        // The restore changes the body's height only: the title bar's width stays.
        QTest::newRow("0,0 700x500") << QRect(0, 0, 700, 500);
    }

    void storedMaximisedStateComesUpMaximised()
    {
        QFETCH(QRect, saved);
        AppSettings stored;
        stored.deviceId = QStringLiteral("1");
        stored.windowRect = saved;
        stored.isMaximized = true;
        saveSettings(stored);
        // Made without openWindow so the stored geometry is not overwritten, and checked before it
        // is shown.
        window.reset(new OrbelaDialog(nullptr));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(window->isMaximizedState());
        QCOMPARE(window->bodyWindow()->geometry(), area);
        // The title bar spans the available width at kTitleBarHeight.
        QCOMPARE(window->geometry(), QRect(area.topLeft(), QSize(area.width(), OrbelaDialog::kTitleBarHeight)));
        window->show();
        window->getNoNeedUpdateOrbela();
        pushWebDialog *panel = window->pushPanelWindow();
        // Waits until no property animation is left under the panel, so its final geometry is the
        // one checked.
        QTRY_VERIFY_WITH_TIMEOUT(panel->findChildren<QPropertyAnimation *>().isEmpty(), 5000);
        // The panel's geometry is in the body's own coordinates, hence the origin at (0,0).
        QVERIFY(QRect(QPoint(0, 0), area.size()).contains(panel->geometry()));

        window->findChild<QPushButton *>(QStringLiteral("maxBtn"))->click();
        QVERIFY(!window->isMaximizedState());
        const QRect body = window->bodyWindow()->geometry();
        QVERIFY2(area.contains(QRect(body.topLeft(), QSize(body.width(), OrbelaDialog::kTitleBarHeight))),
                 "the title bar is off the screen");
        QCOMPARE(window->geometry(), QRect(body.topLeft(), QSize(body.width(), OrbelaDialog::kTitleBarHeight)));
        // The panel's bottom is the body's last row: for a body 500 tall, row 499.
        QCOMPARE(panel->geometry().bottom(), body.height() - 1);
        QVERIFY(QRect(QPoint(0, 0), body.size()).contains(panel->geometry()));
    }

    void declinedExitQuestionKeepsTheClient()
    {
        openWindow();
        QString shown;
        answerNextPopup("pup_cancelBtn", PopupWindowDialog::Information, &shown);
        window->findChild<QPushButton *>(QStringLiteral("closeBtn"))->click();
        // The exit question's title and text, joined by a newline.
        QCOMPARE(shown, QStringLiteral("提示信息\n确定要退出吗？"));
        QVERIFY(window->isVisible());
        QVERIFY(!window->hasQuit());
        // Gives a late closeOrbela hit 300 ms to arrive.
        QTest::qWait(300);
        QCOMPARE(server.hitsWithStatus("closeOrbela"), 0);
    }

    void trayExitInsideAQuestion()
    {
        openWindow();
        // Stays -1 until showMessage returns.
        int answer = -1;
        // The tray's exit is chosen while the exit question waits.
        auto *poll = new QTimer(this);
        // Every 20 ms it looks for a visible question; once found, it deletes the timer and
        // triggers the tray's exit once.
        connect(poll, &QTimer::timeout, this, [this, poll]() {
            PopupWindowDialog *question = PopupWindowDialog::instance();
            if (!question || !question->isVisible())
                return;
            poll->deleteLater();
            window->tray()->contextMenu()->actions().last()->trigger();
        });
        poll->start(20);
        // Posted so that showMessage runs inside the event loop QTRY spins; answer is taken by
        // reference and stays valid because the test waits in this frame.
        QTimer::singleShot(0, this, [this, &answer]() {
            answer = window->showMessage(QString(), QStringLiteral("确定要退出吗？"), QString(), QString(), 0);
        });
        QTRY_VERIFY_WITH_TIMEOUT(answer != -1, 10000);
        QCOMPARE(answer, 0);
        // The tray exit closes the question, which answers 0 and leaves no popup instance.
        QCOMPARE(PopupWindowDialog::instance(), nullptr);
        QVERIFY(!window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(window->hasQuit(), 10000);
        QCOMPARE(server.hitsWithStatus("closeOrbela"), 1);
    }
};

ORBELA_WEB_TEST_MAIN(TestStartUpAndExit)
#include "TestStartUpAndExit.moc"
