/*
 * Qt Test cases that drive an OrbelaDialog title bar together with its BackgroundDialog body,
 * which lies under it with the same x, y and width. initTestCase turns off the start-up checks
 * before any window exists. For each test, init deletes the settings file, builds a fresh dialog,
 * places the pair with a 1196x700 body at 40,30 and waits until the title bar is exposed; cleanup
 * destroys it. The cases check the start state, where the title bar's named children sit at
 * several widths, dragging, maximise and minimise round trips, hiding without a tray, page
 * switching by tab and by Ctrl plus a digit, Escape, and the load progress bar.
 */
#include "core/AppSettings.h"
#include "gui/BackgroundDialog.h"
#include "gui/OrbelaDialog.h"
#include "tests/gui/WebTestMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QtTest>

class TestOrbelaDialog : public QObject
{
    Q_OBJECT

private:
    // Owns the dialog under test; it is reset in init and cleanup, so no test sees another's
    // window.
    QScopedPointer<OrbelaDialog> window;

    // Finds a child by object name, as QWidget unless a type is given; a missing name ends the
    // whole run through qFatal rather than letting a test dereference null.
    template <typename T = QWidget>
    T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    BackgroundDialog *body() const { return window->bodyWindow(); }
    // Sends a synchronous mouse event to the title bar with the global point mapped from the local
    // one; button is the one that changes, buttons the set held after it.
    void sendMouse(QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, local, window->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window.data(), &event);
    }
    // The body takes the whole rectangle and the title bar only its top kTitleBarHeight strip, so
    // the title bar covers the body's upper edge.
    void placeWindows(const QRect &bodyRect)
    {
        body()->setGeometry(bodyRect);
        window->setGeometry(bodyRect.x(), bodyRect.y(), bodyRect.width(), OrbelaDialog::kTitleBarHeight);
    }

private slots:
    void initTestCase()
    {
        // The window alone: no host look-up, no update check, no services.
        OrbelaDialog::setStartUpChecksEnabled(false);
    }

    void init()
    {
        // A rectangle or maximised state saved by an earlier test would otherwise change where the
        // new windows start.
        QFile::remove(settingsFilePath());
        window.reset(new OrbelaDialog(nullptr));
        placeWindows(QRect(40, 30, 1196, 700));
        window->show();
        // Geometry and visibility are only checked once the window is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    }

    void cleanup()
    {
        window.reset();
    }

    void titleAndStartState()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Orbela游戏平台"));
        QCOMPARE(child<QPushButton>("deviceBtn")->text(), QStringLiteral("设备选择"));
        QVERIFY(child<QRadioButton>("gameRadioBtn")->isChecked());
        QVERIFY(child<QProgressBar>("progressBar")->isHidden());
        // The store page, index 1, is the one shown at start; the others stay hidden.
        QVERIFY(body()->page(1)->isVisible());
        for (int i : {0, 2, 3, 4})
            QVERIFY(!body()->page(i)->isVisible());
        QCOMPARE(OrbelaDialog::instance(), window.data());
    }

    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1196") << 1196;
        QTest::newRow("1760") << 1760;
    }

    void layout()
    {
        QFETCH(int, width);
        // Only the title bar is resized; items on the left keep fixed places, and those on the
        // right are offsets from the width, e.g. closeBtn at 1148,20 for width 1196.
        window->resize(width, OrbelaDialog::kTitleBarHeight);
        const QList<QPair<const char *, QPoint>> expected = {
            {"avatorWidget", {0, 0}},          {"split_left", {210, 0}},
            {"deviceBtn", {242, 20}},          {"gameRadioBtn", {362, 0}},
            {"activityRadioBtn", {528, 0}},    {"exchangeRadioBtn", {694, 0}},
            {"localRadioBtn", {860, 0}},       {"closeBtn", {width - 48, 20}},
            {"maxBtn", {width - 88, 20}},      {"minBtn", {width - 128, 20}},
            {"split_right", {width - 144, 0}}, {"setBtn", {width - 184, 28}},
            {"onlinePeople", {width - 322, 27}},
        };
        for (const auto &item : expected)
            QCOMPARE(child(item.first)->pos(), item.second);
        // The drag area runs from localRadioBtn's x to one pixel left of setBtn, both corners
        // inclusive: for width 1196 that is 860,0 to 1011,73.
        QCOMPARE(window->dragArea(), QRect(QPoint(860, 0), QPoint(width - 185, 73)));
    }

    // The items layoutTitleBar places never overlap and each lies inside the
    // window, from the width where all fit down to where the online count has
    // given way; the window's default width on a 1366x768 screen is one of them.
    void titleBarItemsApart_data()
    {
        QTest::addColumn<QString>("widthName");
        QTest::newRow("minimum") << "minimum";
        QTest::newRow("1366x768 default") << "1366x768";
        QTest::newRow("1280x720 default") << "1280x720";
        QTest::newRow("1920x1080 default") << "1920x1080";
        QTest::newRow("narrowest") << "1210";
    }

    void titleBarItemsApart()
    {
        QFETCH(QString, widthName);
        // The minimum width is pinned at 1348, so the row "1210" lies below it.
        const int minimum = window->minimumWindowWidth();
        QCOMPARE(minimum, 1348);
        int width = minimum;
        // A name holding an x is a screen size: "1366x768" becomes QSize(1366, 768), and the width
        // is that of the default rectangle for that screen; any other name but "minimum" is a
        // width in pixels.
        if (widthName.contains(QLatin1Char('x'))) {
            const QStringList screen = widthName.split(QLatin1Char('x'));
            width = getDefaultWindowRect(QSize(screen[0].toInt(), screen[1].toInt()), minimum).width();
        } else if (widthName != QLatin1String("minimum")) {
            width = widthName.toInt();
        }
        window->resize(width, OrbelaDialog::kTitleBarHeight);
        // Confirms that the resize was not clamped, so widths under the minimum are really tested.
        QCOMPARE(window->width(), width);
        const char *const names[] = {"avatorWidget",     "deviceBtn",    "gameRadioBtn", "activityRadioBtn",
                                     "exchangeRadioBtn", "localRadioBtn", "onlinePeople", "setBtn",
                                     "minBtn",           "maxBtn",        "closeBtn"};
        QList<QPair<QString, QRect>> shown;
        for (const char *name : names) {
            QWidget *item = child(name);
            if (!item->isVisible()) {
                // Only the online count gives way, and only below the minimum.
                QCOMPARE(QByteArray(name), QByteArray("onlinePeople"));
                QVERIFY(width < minimum);
                continue;
            }
            const QRect rect = item->geometry();
            // Each shown item starts at or right of 0, ends left of the width, and has its top
            // within the title bar's height.
            QVERIFY2(rect.left() >= 0 && rect.right() < width && rect.top() >= 0
                         && rect.top() < OrbelaDialog::kTitleBarHeight,
                     name);
            // Each item is checked against every item accepted before it, so every pair is
            // compared once.
            for (const auto &other : shown)
                QVERIFY2(!rect.intersects(other.second), qPrintable(QStringLiteral("%1 overlaps %2").arg(name, other.first)));
            shown << qMakePair(QString::fromLatin1(name), rect);
        }
        // All 11 names are shown at or above the minimum; below it only onlinePeople is dropped,
        // leaving 10.
        QCOMPARE(shown.size(), width < minimum ? 10 : 11);
    }

    void dragMovesBothWindows()
    {
        const QPoint grab(1000, 10); // free title area right of the tabs
        sendMouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        // The local point stays put while the global point moves by 25,40; the expected 65,70 is
        // the start 40,30 plus that delta, so the drag follows global movement.
        QMouseEvent move(QEvent::MouseMove, grab, window->mapToGlobal(grab) + QPoint(25, 40), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.data(), &move);
        sendMouse(QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(window->pos(), QPoint(65, 70));
        QCOMPARE(body()->pos(), QPoint(65, 70));
        // The body moves along with the title bar but keeps its size.
        QCOMPARE(body()->size(), QSize(1196, 700));
    }

    void maximiseAndRestoreRoundTrip()
    {
        const QRect before = body()->geometry();
        // Maximising gives the body the primary screen's available area and the title bar that
        // area's top strip.
        child<QPushButton>("maxBtn")->click();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(window->isMaximizedState());
        QCOMPARE(body()->geometry(), area);
        QCOMPARE(window->geometry(), QRect(area.x(), area.y(), area.width(), OrbelaDialog::kTitleBarHeight));

        // Dragging while maximised moves nothing.
        sendMouse(QEvent::MouseButtonPress, QPoint(area.width() - 200, 10), Qt::LeftButton, Qt::LeftButton);
        QMouseEvent move(QEvent::MouseMove, QPoint(5, 5), QPoint(300, 300), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window.data(), &move);
        sendMouse(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(body()->geometry(), area);

        // A second click brings back the exact rectangles taken before the maximise.
        child<QPushButton>("maxBtn")->click();
        QVERIFY(!window->isMaximizedState());
        QCOMPARE(body()->geometry(), before);
        QCOMPARE(window->geometry(), QRect(before.x(), before.y(), before.width(), OrbelaDialog::kTitleBarHeight));
    }

    void doubleClickTogglesMaximiseOnlyInTheFreeArea()
    {
        // A double click on a tab must not maximise; only the same double click in the free area
        // at 1000,10 does.
        QTest::mouseDClick(child("localRadioBtn"), Qt::LeftButton);
        QVERIFY(!window->isMaximizedState());
        sendMouse(QEvent::MouseButtonDblClick, QPoint(1000, 10), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(window->isMaximizedState());
    }

    void minimiseThenRestoreGivesTheBodyBack()
    {
        const QRect before = body()->geometry();
        child<QPushButton>("minBtn")->click();
        // Minimising empties the body to height 0 instead of hiding it; clearing the minimised
        // flag restores its earlier geometry.
        QCOMPARE(body()->height(), 0); // emptied, its minimum width kept
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        QCOMPARE(body()->geometry(), before);
    }

    void hideTwiceThenShowKeepsTheRectangle()
    {
        const QRect before = body()->geometry();
        // The case relies on a desktop with no tray; the second hide must not replace the stored
        // rectangle with the emptied one.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        // Without a tray the hide minimises, so the windows can come back.
        window->HideOrbela();
        window->HideOrbela();
        QCOMPARE(body()->height(), 0); // emptied, its minimum width kept
        QVERIFY(window->windowState() & Qt::WindowMinimized);
        QVERIFY(!window->tray()->isVisible());
        window->ShowOrbela();
        QVERIFY(window->isVisible());
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        QCOMPARE(body()->geometry(), before);
    }

    void tabsSwitchPages_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("page");
        QTest::newRow("local") << "localRadioBtn" << int(Qt::Key_4) << 0;
        QTest::newRow("store") << "gameRadioBtn" << int(Qt::Key_1) << 1;
        QTest::newRow("activity") << "activityRadioBtn" << int(Qt::Key_2) << 2;
        QTest::newRow("exchange") << "exchangeRadioBtn" << int(Qt::Key_3) << 3;
    }

    void tabsSwitchPages()
    {
        QFETCH(QString, tab);
        QFETCH(int, key);
        QFETCH(int, page);
        // Gives the index of the only visible page among 0 to 4, -1 when none is visible and -2
        // when more than one is.
        auto onlyVisiblePage = [this]() {
            int shown = -1;
            for (int i = 0; i < 5; ++i) {
                if (body()->page(i)->isVisible()) {
                    if (shown != -1)
                        return -2;
                    shown = i;
                }
            }
            return shown;
        };
        QRadioButton *button = window->findChild<QRadioButton *>(tab);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        QCOMPARE(onlyVisiblePage(), page);

        // The keyboard reaches the same page from another one.
        body()->showUserCentralPage();
        // Ctrl with 1, 2, 3 or 4 reaches the page from the same row: Key_1 the store page 1, Key_4
        // the local page 0.
        QTest::keyClick(window.data(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(onlyVisiblePage(), page);

        // The marker slides to the tab's lower edge.
        QLabel *marker = child<QLabel>("lb_titlebar_btn_change");
        // The marker is animated, so its position is polled for up to 3000 ms until it reaches the
        // tab's x at y 71.
        QTRY_COMPARE_WITH_TIMEOUT(marker->pos(), QPoint(button->x(), 71), 3000);
    }

    void escapeDoesNotClose()
    {
        // After Escape the window must still be visible, with its result still 0.
        QTest::keyClick(window.data(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QCOMPARE(window->result(), 0);
    }

    void loadProgressHidesAtHundred()
    {
        QProgressBar *bar = child<QProgressBar>("progressBar");
        // A value under 100 shows the bar with that value; 100 hides it.
        window->getLoadProgress(40);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 40);
        window->getLoadProgress(100);
        QVERIFY(bar->isHidden());
    }
};

// Expands to the test program's main function, which runs this class's slots.
ORBELA_WEB_TEST_MAIN(TestOrbelaDialog)
#include "TestOrbelaDialog.moc"
