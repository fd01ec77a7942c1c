#include "tests/RealClient.h"
#include "tests/ScopedDesktop.h"
#include "tests/ScopedTestWindowManager.h"

#include <QtTest>

#include <csignal>
#include <unistd.h>

// The real client under window managers that do not put a window exactly
// where it asked (the tests' own, in its placing kinds): after one move of
// the title bar by the window manager the pair settles at once, the body
// under the title bar, and then stays still, its client idle. Under one that
// maximises a window to the whole screen whatever its size hints say, a
// maximise of the title bar is the pair's maximise, and its undoing brings
// the pair back.
class TestPairSettlesUnderWindowManager : public QObject
{
    Q_OBJECT

private:
    const QSize screen{1366, 768};
    const QRect bodyRect{8, 40, 1348, 600};
    // Placements both windows may ask for after one move, and how long the
    // pair must then keep still.
    const int mostPlacements = 6;
    const int stillMs = 4000;
    StoreServer server;

    static QString describe(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // An X server of its own, the tests' window manager of a kind on it, and
    // the client with its body at bodyRect once started.
    struct ClientUnderTestWindowManager
    {
        ClientUnderTestWindowManager(const QSize &screen, const QString &kind) : display(screen), manager(kind) {}

        // What kept the client from starting with its windows shown; empty when nothing.
        QString start(const StoreServer &server, const QRect &bodyRect)
        {
            if (!display.isRunning())
                return QStringLiteral("Xvfb did not start");
            if (!manager.isReady())
                return manager.error();
            if (!dir.isReady())
                return QStringLiteral("no client directory");
            storeWindowSettings(dir, bodyRect);
            if (!startClientAndWait(server, dir, client))
                return QStringLiteral("the client did not start its services");
            if (!desktop::managedPair(titleBar, body))
                return QStringLiteral("the client's windows are not shown");
            return QString();
        }

        ScopedXServer display;
        ScopedTestWindowManager manager;
        ClientDirectory dir;
        QProcess client;
        quint32 titleBar = 0;
        quint32 body = 0;
    };

    // What keeps the pair from being one window with its body at expectedBody:
    // empty when nothing.
    static QString pairProblemAt(quint32 titleBar, quint32 body, const QRect &expectedBody)
    {
        const QRect top = desktop::windowView(titleBar).rect;
        const QRect bottom = desktop::windowView(body).rect;
        if (bottom == expectedBody && top == QRect(bottom.topLeft(), QSize(bottom.width(), 74)))
            return QString();
        return QStringLiteral("title bar at %1, body at %2, not %3")
            .arg(describe(top), describe(bottom), describe(expectedBody));
    }

    // The client's processor time so far, in seconds (user and system).
    static double processorSeconds(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // The fields after the parenthesised name, from the state (field 3) on.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return -1;
        return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }

    // Waits until the client has spent under 1% of a core for a second.
    static bool clientIdle(qint64 pid)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            const double before = processorSeconds(pid);
            QElapsedTimer second;
            second.start();
            QTest::qWait(1000);
            if ((processorSeconds(pid) - before) * 1000 / second.elapsed() < 0.01)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        server.serveAllHosts();
    }

    void pairSettlesAfterOneMove_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPoint>("moveTo");
        // Where the window manager puts the title bar moved there.
        QTest::addColumn<QPoint>("titleBarAt");
        QTest::newRow("every placement shifted by 3 pixels") << "shift" << QPoint(100, 90) << QPoint(103, 93);
        QTest::newRow("a 1-pixel border round each window") << "border" << QPoint(100, 90) << QPoint(100, 90);
        QTest::newRow("the top clamped") << "clamp-top" << QPoint(100, 5) << QPoint(100, 20);
    }

    void pairSettlesAfterOneMove()
    {
        QFETCH(QString, kind);
        QFETCH(QPoint, moveTo);
        QFETCH(QPoint, titleBarAt);
        ClientUnderTestWindowManager run(screen, kind);
        const QString startProblem = run.start(server, bodyRect);
        QVERIFY2(startProblem.isEmpty(), qPrintable(startProblem));
        ScopedTestWindowManager &manager = run.manager;
        QProcess &client = run.client;
        const quint32 titleBar = run.titleBar;
        const quint32 body = run.body;
        const auto place = [&](quint32 window) { return desktop::windowView(window).rect; };
        const auto pairProblem = [&]() {
            const QRect top = place(titleBar);
            const QRect bottom = place(body);
            if (top.topLeft() == bottom.topLeft() && top.width() == bottom.width() && top.height() == 74)
                return QString();
            return QStringLiteral("title bar at %1, body at %2").arg(describe(top), describe(bottom));
        };
        QVERIFY2(waitUntil([&] { return pairProblem().isEmpty(); }), qPrintable("at start: " + pairProblem()));
        const auto placements = [&] { return manager.placementsAsked(titleBar) + manager.placementsAsked(body); };
        QVERIFY2(clientIdle(client.processId()), "the client keeps busy after its start");

        // What the client spends when nothing happens, over as long as it must keep still after the move.
        const double secondsIdle = processorSeconds(client.processId());
        QElapsedTimer idle;
        idle.start();
        QTest::qWait(stillMs);
        const int placementsBefore = placements();
        const double secondsBefore = processorSeconds(client.processId());
        const double idleLoad = 100 * (secondsBefore - secondsIdle) * 1000 / idle.elapsed();
        QElapsedTimer sinceMove;
        sinceMove.start();
        QVERIFY(desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(titleBar),
                                 QStringLiteral("-e"),
                                 QStringLiteral("0,%1,%2,-1,-1").arg(moveTo.x()).arg(moveTo.y())}));
        const bool settled = waitUntil([&] { return place(titleBar).topLeft() == titleBarAt && pairProblem().isEmpty(); });
        const int placementsSettling = placements() - placementsBefore;
        const double secondsSettled = processorSeconds(client.processId());
        QElapsedTimer still;
        still.start();
        QTest::qWait(stillMs);
        const int placementsStill = placements() - placementsBefore - placementsSettling;
        const double secondsAfter = processorSeconds(client.processId());
        const double stillLoad = 100 * (secondsAfter - secondsSettled) * 1000 / still.elapsed();
        const QString figures =
            QStringLiteral("%1 placements asked after the move, %2 of them in the %3 s after it settled; "
                           "the client used %4% of a core while still, %5% while idle before the move, "
                           "%6% over the %7 s since the move; %8")
                .arg(placementsSettling + placementsStill)
                .arg(placementsStill)
                .arg(stillMs / 1000)
                .arg(stillLoad, 0, 'f', 1)
                .arg(idleLoad, 0, 'f', 1)
                .arg(100 * (secondsAfter - secondsBefore) * 1000 / sinceMove.elapsed(), 0, 'f', 1)
                .arg(sinceMove.elapsed() / 1000.0, 0, 'f', 1)
                .arg(pairProblem().isEmpty() ? QStringLiteral("pair at ") + describe(place(body)) : pairProblem());
        qInfo().noquote() << kind << figures;
        QVERIFY2(settled, qPrintable(QStringLiteral("the pair did not settle with the title bar at %1,%2: ")
                                         .arg(titleBarAt.x())
                                         .arg(titleBarAt.y())
                                     + figures));
        QVERIFY2(placementsStill == 0 && placementsSettling <= mostPlacements, qPrintable(figures));
        QVERIFY2(pairProblem().isEmpty(), qPrintable(figures));
        // An idle client already spends about 1% of a core on a busy machine
        // (its timers, the web engine's): the settled pair adds less than 1% to it.
        QVERIFY2(stillLoad < idleLoad + 1.0, qPrintable(figures));
        QCOMPARE(client.state(), QProcess::Running);
        client.kill();
        client.waitForFinished(10000);
        QVERIFY2(manager.stop(), "the window manager did not end cleanly on SIGTERM");
    }

    // wmctrl maximises the title bar, whose 74 pixels the window manager
    // ignores; the maximise is then undone by wmctrl on the window that holds
    // the maximised state, or by the client's maximise button.
    void maximiseIgnoringSizeHints_data()
    {
        QTest::addColumn<QString>("restore");
        QTest::newRow("a maximise of the title bar, undone by the window manager") << "wmctrl";
        QTest::newRow("a maximise of the title bar, undone by the client's button") << "button";
    }

    void maximiseIgnoringSizeHints()
    {
        QFETCH(QString, restore);
        ClientUnderTestWindowManager run(screen, QStringLiteral("maximise-whole-screen"));
        const QString startProblem = run.start(server, bodyRect);
        QVERIFY2(startProblem.isEmpty(), qPrintable(startProblem));
        QProcess &client = run.client;
        const quint32 titleBar = run.titleBar;
        const quint32 body = run.body;
        QVERIFY2(waitUntil([&] { return pairProblemAt(titleBar, body, bodyRect).isEmpty(); }),
                 qPrintable("at start: " + pairProblemAt(titleBar, body, bodyRect)));
        const QString maximised = QStringLiteral("maximized_vert,maximized_horz");
        QVERIFY(desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(titleBar),
                                 QStringLiteral("-b"), QStringLiteral("add,") + maximised}));
        const QRect wholeScreen(QPoint(0, 0), screen);
        QVERIFY2(waitUntil([&] { return pairProblemAt(titleBar, body, wholeScreen).isEmpty(); }),
                 qPrintable("maximised: " + pairProblemAt(titleBar, body, wholeScreen)));
        if (restore == QLatin1String("button")) {
            QVERIFY(desktop::input({QStringLiteral("mousemove"), QString::number(screen.width() - 88 + 17),
                                    QStringLiteral("37"), QStringLiteral("click"), QStringLiteral("1")}));
        } else {
            const auto holdsMaximised = [](quint32 window) {
                return desktop::windowAtoms(window, "_NET_WM_STATE")
                    .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
            };
            const quint32 holder = holdsMaximised(titleBar) ? titleBar : body;
            QVERIFY2(holdsMaximised(holder), "neither window holds the maximised state");
            QVERIFY(desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(holder),
                                     QStringLiteral("-b"), QStringLiteral("remove,") + maximised}));
        }
        QVERIFY2(waitUntil([&] { return pairProblemAt(titleBar, body, bodyRect).isEmpty(); }),
                 qPrintable("restored: " + pairProblemAt(titleBar, body, bodyRect)));
        QCOMPARE(client.state(), QProcess::Running);
        client.kill();
        client.waitForFinished(10000);
    }

    // Under a window manager that tiles the body (giving it the maximised
    // states) and floats the title bar where it likes, ignoring the
    // client's placing (as sway does), the pair lies apart: the place it
    // has there is the tiling's, not the player's, and the exit keeps the
    // player's saved rectangle and state.
    void tilingPlaceNotSaved()
    {
        ClientUnderTestWindowManager run(screen, QStringLiteral("tile"));
        const QString startProblem = run.start(server, bodyRect);
        QVERIFY2(startProblem.isEmpty(), qPrintable(startProblem));
        QProcess &client = run.client;
        const QRect tiled(2, 2, screen.width() - 4, screen.height() - 4);
        QVERIFY2(waitUntil([&] { return desktop::windowView(run.body).rect == tiled; }),
                 qPrintable("the body is not tiled: " + describe(desktop::windowView(run.body).rect)));
        // The client took the tiling's maximised state for a maximise: it
        // asked for the title bar over the whole screen's top.
        QVERIFY2(waitUntil([&] { return run.manager.placementAsked(run.titleBar, QRect(0, 0, screen.width(), 74)); }),
                 "the client did not take the body's maximised state");
        QVERIFY(::kill(pid_t(client.processId()), SIGTERM) == 0);
        QVERIFY2(client.waitForFinished(30000), "the client did not end on SIGTERM");
        const QSettings saved(run.dir.clientPath() + QStringLiteral("/UserData/Settings.ini"), QSettings::IniFormat);
        const QRect savedRect(saved.value(QStringLiteral("WindowLocation/X")).toInt(),
                              saved.value(QStringLiteral("WindowLocation/Y")).toInt(),
                              saved.value(QStringLiteral("WindowSize/Width")).toInt(),
                              saved.value(QStringLiteral("WindowSize/Height")).toInt());
        QVERIFY2(savedRect == bodyRect && !saved.value(QStringLiteral("WindowState/isMaximized")).toBool(),
                 qPrintable(QStringLiteral("saved %1, maximised %2; the player's was %3, not maximised")
                                .arg(describe(savedRect), saved.value(QStringLiteral("WindowState/isMaximized")).toString(),
                                     describe(bodyRect))));
        QVERIFY2(run.manager.stop(), "the window manager did not end cleanly on SIGTERM");
    }
};

QTEST_GUILESS_MAIN(TestPairSettlesUnderWindowManager)
#include "TestPairSettlesUnderWindowManager.moc"
