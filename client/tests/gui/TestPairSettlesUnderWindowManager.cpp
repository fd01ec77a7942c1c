#include "tests/RealClient.h"
#include "tests/ScopedDesktop.h"
#include "tests/ScopedTestWindowManager.h"

#include <QtTest>

#include <unistd.h>

// The real client under window managers that do not put a window exactly
// where it asked (the tests' own, in its placing kinds): after one move of
// the title bar by the window manager the pair settles at once, the body
// under the title bar, and then stays still, its client idle.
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
        ScopedXServer display(screen);
        QVERIFY2(display.isRunning(), "Xvfb did not start");
        ScopedTestWindowManager manager(kind);
        QVERIFY2(manager.isReady(), qPrintable(manager.error()));
        ClientDirectory dir;
        QVERIFY(dir.isReady());
        storeWindowSettings(dir, bodyRect);
        QProcess client;
        QVERIFY2(startClientAndWait(server, dir, client), "the client did not start its services");
        quint32 titleBar = 0;
        quint32 body = 0;
        QVERIFY2(waitUntil([&] {
                     titleBar = desktop::managedWindow(QStringLiteral("Orbela游戏平台"));
                     body = desktop::managedWindow(QStringLiteral("Orbela"));
                     return titleBar && body;
                 }),
                 "the client's windows are not shown");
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
};

QTEST_GUILESS_MAIN(TestPairSettlesUnderWindowManager)
#include "TestPairSettlesUnderWindowManager.moc"
