#include "tests/RealClient.h"
#include "tests/ScopedDesktop.h"
#include "tests/ScopedTestWindowManager.h"

#include <QtTest>

// The real client under a window manager that raises a window when it is
// clicked and publishes no stacking list (the tests' own, in its
// click-to-raise kinds, some with no check of their own on the root), alone or
// after openbox was stopped and left its own list and check behind on the
// root: clicks into the page raise the body, and the title bar comes back
// directly above it in the X server's order of their frames.
class TestPairKeptWithoutStackingList : public QObject
{
    Q_OBJECT

private:
    const QSize screen{1366, 768};
    const QRect bodyRect{8, 40, 1348, 600};
    // An empty spot of the page, from the body's corner.
    const QPoint emptyPageSpot{1000, 260};
    const int clicks = 3;
    StoreServer server;
    quint32 titleBar = 0;
    quint32 body = 0;

    // What keeps the title bar's frame from lying directly above the body's
    // among the root's shown children: empty when nothing.
    QString orderProblem() const
    {
        const QVector<quint32> frames = desktop::shownTopLevels();
        const int t = frames.indexOf(desktop::topLevelOf(titleBar));
        const int b = frames.indexOf(desktop::topLevelOf(body));
        if (t >= 0 && b >= 0 && t == b + 1)
            return QString();
        return QStringLiteral("body's frame at %1, title bar's at %2 of %3 shown, bottom first")
            .arg(b)
            .arg(t)
            .arg(frames.size());
    }

    static quint32 keyboardWindow()
    {
        return desktop::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toUInt();
    }

    bool inOrderSoon() const
    {
        return waitUntil([this] { return orderProblem().isEmpty(); }, 10000, 100);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        server.serveAllHosts();
    }

    void pageClicksKeepTitleBarAbove_data()
    {
        // The window manager that ran before and was stopped; none for the
        // test's own alone from the start.
        QTest::addColumn<QString>("stoppedFirst");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("options");
        const QStringList none;
        const QStringList noCheck{QStringLiteral("--no-check")};
        QTest::newRow("openbox's list left behind, then click-to-raise") << "openbox" << "click-to-raise" << none;
        QTest::newRow("openbox's list left behind, then click-to-raise with frames")
            << "openbox" << "click-to-raise-frames" << none;
        QTest::newRow("openbox's list and check left behind, then click-to-raise without a check")
            << "openbox" << "click-to-raise" << noCheck;
        QTest::newRow("openbox's list and check left behind, then click-to-raise with frames without a check")
            << "openbox" << "click-to-raise-frames" << noCheck;
        QTest::newRow("click-to-raise alone") << QString() << "click-to-raise" << none;
        QTest::newRow("click-to-raise with frames alone") << QString() << "click-to-raise-frames" << none;
    }

    void pageClicksKeepTitleBarAbove()
    {
        QFETCH(QString, stoppedFirst);
        QFETCH(QString, kind);
        QFETCH(QStringList, options);
        // Declared in this order so that the client goes first, the X server last.
        QScopedPointer<ScopedXServer> bareServer;
        QScopedPointer<ScopedDesktop> earlierDesktop;
        QScopedPointer<ScopedTestWindowManager> manager;
        const auto startManager = [&] {
            manager.reset(new ScopedTestWindowManager(kind, options));
            return manager->isReady();
        };
        ClientDirectory dir;
        QVERIFY(dir.isReady());
        storeWindowSettings(dir, bodyRect);
        QProcess client;
        if (stoppedFirst.isEmpty()) {
            bareServer.reset(new ScopedXServer(screen));
            QVERIFY2(bareServer->isRunning(), "Xvfb did not start");
            QVERIFY2(startManager(), qPrintable(manager->error()));
        } else {
            earlierDesktop.reset(new ScopedDesktop(screen, stoppedFirst, false));
            QVERIFY2(earlierDesktop->isReady(), qPrintable(earlierDesktop->error()));
        }
        QVERIFY2(startClientAndWait(server, dir, client), "the client did not start its services");
        QVERIFY2(desktop::managedPair(titleBar, body), "the client's windows are not shown");
        QVERIFY2(inOrderSoon(), qPrintable("at start: " + orderProblem()));

        if (!stoppedFirst.isEmpty()) {
            QVERIFY2(earlierDesktop->stopWindowManager(), qPrintable(stoppedFirst + " did not end on SIGTERM"));
            QVERIFY2(startManager(), qPrintable(manager->error()));
            // What the client finds on the root: the stopped manager's list,
            // naming the pair, and the running manager's check, or none that
            // runs where only the stopped one's names its destroyed window.
            const QVector<quint32> leftBehind = desktop::stackingOrder();
            QVERIFY2(leftBehind.contains(titleBar) && leftBehind.contains(body),
                     qPrintable(stoppedFirst + " left no stacking list naming the pair on the root"));
            QCOMPARE(desktop::runningWindowManager(),
                     options.contains(QStringLiteral("--no-check")) ? QString() : "orbela-test-wm-" + kind);
            QCOMPARE(desktop::rootWindowList("_NET_SUPPORTING_WM_CHECK").size(), 1);
            QVERIFY2(inOrderSoon(), qPrintable("under " + kind + ": " + orderProblem()));
        }

        for (int i = 1; i <= clicks; ++i) {
            // Apart, not one double click; the window manager raises the body.
            QTest::qWait(700);
            QVERIFY(desktop::input({QStringLiteral("mousemove"),
                                    QString::number(bodyRect.x() + emptyPageSpot.x()),
                                    QString::number(bodyRect.y() + emptyPageSpot.y()), QStringLiteral("click"),
                                    QStringLiteral("1")}));
            // The window manager raises the window clicked and gives it the keyboard.
            QVERIFY2(waitUntil([this] { return keyboardWindow() == body; }, 10000, 100),
                     qPrintable(QStringLiteral("after click %1 the keyboard is with %2, not the body")
                                    .arg(i)
                                    .arg(desktop::hex(keyboardWindow()))));
            QVERIFY2(inOrderSoon(),
                     qPrintable(QStringLiteral("after click %1 into the page: %2").arg(i).arg(orderProblem())));
        }
        // And it stays so.
        QTest::qWait(1000);
        QVERIFY2(orderProblem().isEmpty(), qPrintable("a second after the clicks: " + orderProblem()));
        QCOMPARE(client.state(), QProcess::Running);
        client.kill();
        client.waitForFinished(10000);
        QVERIFY2(manager->stop(), "the test window manager did not end cleanly on SIGTERM");
    }
};

QTEST_GUILESS_MAIN(TestPairKeptWithoutStackingList)
#include "TestPairKeptWithoutStackingList.moc"
