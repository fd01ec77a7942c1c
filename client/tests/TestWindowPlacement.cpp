/*
 * Drives a WindowPlacement through scripted title-bar steps and checks three results: the body
 * rectangle, the rectangle the placement reports as last shown, and its maximised flag. apply
 * turns each named step into calls on the placement and edits to the body. sequences runs each row
 * of sequences_data from the start rectangle, not maximised, with the steps 1000 ms apart.
 * startedMaximised checks what a placement built as maximised restores to.
 */
#include "core/WindowPlacement.h"

#include <QtTest>

// The body's rectangles through the title bar's buttons in any order: a body
// that comes back is where it was last shown, and that is what is saved.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private:
    // The start rectangle is both the body's first rectangle and the normal rectangle the
    // placement is built with.
    const QRect start{100, 60, 1380, 760};
    // Stands for the screen's available area and is passed to every maximise and follow.
    const QRect area{0, 0, 1920, 1080};

    // What the title bar does to the body for each step; each step comes a
    // second after the one before, at nowMs.
    static void apply(WindowPlacement &placement, QRect &body, const QString &step, const QRect &area, qint64 nowMs)
    {
        // Minimise and hide both stash the body and then empty it. The row "hide twice, show"
        // expects a second stash of the already emptied body to leave the first stash in place.
        if (step == QLatin1String("minimise") || step == QLatin1String("hide")) {
            placement.stash(body);
            // Only the size changes and the top-left stays, so the hidden rows expect a zero-size
            // rectangle at the corner of start or of area.
            body.setSize(QSize(0, 0));
        } else if (step == QLatin1String("maximise button")) {
            // The same button both maximises and restores; the body takes whatever rectangle the
            // placement hands back.
            body = placement.toggleMaximized(body, area);
        } else if (step == QLatin1String("show")) {
            // With nothing stashed, show leaves the body where it is, which the row "show with
            // nothing hidden keeps the place" relies on.
            if (placement.isStashed())
                body = placement.unstash(area);
        } else if (step == QLatin1String("drag")) {
            // A drag is dropped while the body is stashed or maximised, so "maximise, drag,
            // restore" ends back at start.
            if (!placement.isStashed() && !placement.isMaximized()) {
                body.translate(30, 20);
                placement.follow(body, area, nowMs);
            }
        } else if (step == QLatin1String("drag, then the maximise button at once")) {
            // There is no guard here: the move and the button press share one nowMs, and the
            // restore is still expected to reach the dragged rectangle.
            body.translate(30, 20);
            placement.follow(body, area, nowMs);
            body = placement.toggleMaximized(body, area);
        } else if (step.startsWith(QLatin1String("window manager's"))) {
            // The body is moved to the area's corner, then sized to the area
            // (or the whole screen), 50 ms apart; the client follows it there
            // before it learns of the state and takes it as its maximise.
            body.moveTopLeft(area.topLeft());
            // The corner and the area are both followed before the state is told. The late-told
            // rows expect the restore to skip them and go back to the dragged rectangle.
            placement.follow(body, area, nowMs);
            // Full screen is 24 pixels taller than the area: 0,0 1920x1080 becomes 0,0 1920x1104.
            body = step.contains(QLatin1String("full screen")) ? area.adjusted(0, 0, 0, 24) : area;
            placement.follow(body, area, nowMs + 50);
            body = placement.toggleMaximizedByWindowManager(area, nowMs + 60);
        } else {
            // QFAIL only returns from apply, but the test is already marked failed.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private slots:
    // The columns are the steps, the expected body, the expected lastShownRect and the expected
    // maximised flag.
    void sequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QRect>("body");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<bool>("maximized");
        // The start rectangle moved by (30, 20) is 130,80 1380x760.
        const QRect dragged = start.translated(30, 20);
        const QRect empty(start.topLeft(), QSize(0, 0));
        QTest::newRow("minimise, show") << QStringList{"minimise", "show"} << start << start << false;
        QTest::newRow("minimise, maximise, restore")
            << QStringList{"minimise", "maximise button", "maximise button"} << start << start << false;
        QTest::newRow("hide twice, show") << QStringList{"hide", "hide", "show"} << start << start << false;
        QTest::newRow("maximise, hide, show")
            << QStringList{"maximise button", "hide", "show"} << area << area << true;
        QTest::newRow("maximise, minimise, restore")
            << QStringList{"maximise button", "minimise", "maximise button"} << start << start << false;
        QTest::newRow("drag, minimise, maximise, restore")
            << QStringList{"drag", "minimise", "maximise button", "maximise button"} << dragged << dragged << false;
        QTest::newRow("maximise, drag, restore")
            << QStringList{"maximise button", "drag", "maximise button"} << start << start << false;
        // The body is emptied but the saved rectangle is start, so lastShownRect reports the stash
        // rather than the current body.
        QTest::newRow("hidden: the rectangle before the hide is saved") << QStringList{"hide"} << empty << start
                                                                       << false;
        // Maximised and then hidden twice, the placement still saves the full area and stays
        // maximised.
        QTest::newRow("hidden while maximised") << QStringList{"maximise button", "hide", "hide"}
                                                << QRect(area.topLeft(), QSize(0, 0)) << area << true;
        QTest::newRow("drag, the window manager's maximise told late, restore")
            << QStringList{"drag", "window manager's maximise, its state told late", "maximise button"} << dragged
            << dragged << false;
        QTest::newRow("drag, the window manager's full screen told late, restore")
            << QStringList{"drag", "window manager's full screen, its state told late", "maximise button"} << dragged
            << dragged << false;
        QTest::newRow("a drag, the maximise button at once, restore")
            << QStringList{"drag, then the maximise button at once", "maximise button"} << dragged << dragged << false;
        // A window-manager maximise from start, then a minimise, then the button must restore
        // start itself.
        QTest::newRow("the window manager's maximise told late, minimise, restore")
            << QStringList{"window manager's maximise, its state told late", "minimise", "maximise button"} << start
            << start << false;
        QTest::newRow("show with nothing hidden keeps the place")
            << QStringList{"drag", "show"} << dragged << dragged << false;
    }

    void sequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(QRect, body);
        QFETCH(QRect, saved);
        QFETCH(bool, maximized);
        WindowPlacement placement(start, false);
        QRect current = start;
        qint64 nowMs = 0;
        // The first step runs at 1000 ms and each later one 1000 ms after it.
        for (const QString &step : steps)
            apply(placement, current, step, area, nowMs += 1000);
        QCOMPARE(current, body);
        QCOMPARE(placement.lastShownRect(current), saved);
        QCOMPARE(placement.isMaximized(), maximized);
    }

    // Started maximised, the restore goes to the normal rectangle given.
    void startedMaximised()
    {
        WindowPlacement placement(start, true);
        // The body handed in is the full area, yet the restore must return the normal rectangle
        // given at construction.
        QCOMPARE(placement.toggleMaximized(area, area), start);
        QVERIFY(!placement.isMaximized());
    }
};

// Runs with a QCoreApplication, since nothing here creates widgets.
QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "TestWindowPlacement.moc"
