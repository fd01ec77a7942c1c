#include "core/TitleBarLayout.h"
#include "core/WindowPair.h"
#include "tests/RealClient.h"
#include "tests/ScopedDesktop.h"
#include "tests/ScopedWaylandSession.h"
#include "tests/XScreen.h"

#include <QImage>
#include <QtTest>

Q_DECLARE_METATYPE(ScopedWaylandSession::Compositor)

// The real client in a player's Wayland session under a real compositor,
// started as a player's desktop starts it: no window system chosen for it.
// Where the session has an X server (Xwayland) the client runs there, and
// its two windows stay one window; on Wayland alone it says once that it
// cannot keep them together, and its own buttons never end it.
class TestClientInWaylandSession : public QObject
{
    Q_OBJECT

private:
    const QSize screen{1366, 768};
    // As wide as every title-bar item needs, so it is used as stored.
    const QRect bodyRect{8, 40, 1348, 600};
    // A spot of the title bar with no button on it, from its corner.
    const QPoint titleBarSpot{1040, 10};
    const QString titleBarTitle = QStringLiteral("Orbela游戏平台");
    const QString bodyTitle = QStringLiteral("Orbela");

    StoreServer server;

    static QString describe(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    static QString ended(const QProcess &client)
    {
        return client.state() == QProcess::Running
                   ? QString()
                   : QStringLiteral("the client ended with status %1").arg(client.exitCode());
    }

    bool startClient(const ScopedWaylandSession &session, bool withXDisplay, const ClientDirectory &dir,
                     QProcess &client) const
    {
        storeWindowSettings(dir, bodyRect);
        const int starts = server.hitsWithStatus(QStringLiteral("startOrbela"));
        dir.prepare(client);
        client.setProcessEnvironment(session.clientEnvironment(client.processEnvironment(), withXDisplay));
        client.start();
        return waitUntil([&] { return server.hitsWithStatus(QStringLiteral("startOrbela")) == starts + 1; }, 60000);
    }

    // The window system the client logged it uses; empty while it logged none.
    static QString loggedWindowSystem(const ClientDirectory &dir)
    {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\[Mivo\\] window system: (\\S+)"))
                                                  .match(QString::fromUtf8(dir.logText()));
        return match.captured(1);
    }

    // The one window with the title the session's X server shows; empty when
    // it shows none or more.
    static XWindow shownOnXwayland(const ScopedWaylandSession &session, const QString &title)
    {
        return session.onXwayland([&title] {
            XWindow shown;
            int count = 0;
            for (const XWindow &window : findXWindows(title)) {
                if (isXWindowViewable(window.id)) {
                    shown = window;
                    ++count;
                }
            }
            return count == 1 ? shown : XWindow();
        });
    }

    // What keeps the pair from being one window with the body at expectedBody
    // (anywhere, for a null one): empty when nothing.
    QString pairProblem(const ScopedWaylandSession &session, const QRect &expectedBody) const
    {
        const QRect top = shownOnXwayland(session, titleBarTitle).rect;
        const QRect bottom = shownOnXwayland(session, bodyTitle).rect;
        if (top.isEmpty() || bottom.isEmpty())
            return QStringLiteral("the session's X server shows no title bar (%1) or body (%2)")
                .arg(describe(top), describe(bottom));
        QStringList problems;
        if (expectedBody.isNull() ? bottom.size() != bodyRect.size() : bottom != expectedBody)
            problems << QStringLiteral("body at %1, not %2").arg(describe(bottom), describe(expectedBody));
        if (top != WindowPair::titleBarRect(bottom))
            problems << QStringLiteral("title bar at %1 over a body at %2").arg(describe(top), describe(bottom));
        return problems.join(QStringLiteral("; "));
    }

    bool pairSettlesAt(const ScopedWaylandSession &session, const QRect &expectedBody, QString *problem) const
    {
        waitUntil([&] { return pairProblem(session, expectedBody).isEmpty(); }, 10000);
        *problem = pairProblem(session, expectedBody);
        return problem->isEmpty();
    }

    // A picture of the compositor's screen, as the test's X server shows it.
    static QImage screenPicture()
    {
        QTemporaryDir dir;
        const QString shot = dir.filePath(QStringLiteral("screen.png"));
        QProcess::execute(QStringLiteral("/usr/bin/import"), {"-window", "root", shot});
        return QImage(shot).convertToFormat(QImage::Format_RGB32);
    }

    // A title-bar button's picture at rest, as the client draws it.
    static QImage buttonImage(const char *name)
    {
        return QImage(QStringLiteral(ORBELA_TITLE_BAR_IMAGES "/%1_normal.png").arg(QLatin1String(name)))
            .convertToFormat(QImage::Format_ARGB32);
    }

    // The centre of the one place of the screen that shows the button's
    // opaque pixels (what lies behind the window shows through the rest); a
    // null point when no place or several do.
    static QPoint buttonOnScreen(const QImage &button)
    {
        struct Pixel
        {
            int x, y;
            QRgb colour;
        };
        QVector<Pixel> opaque;
        for (int y = 0; y < button.height(); ++y) {
            for (int x = 0; x < button.width(); ++x) {
                if (qAlpha(button.pixel(x, y)) == 255)
                    opaque.append(Pixel{x, y, button.pixel(x, y)});
            }
        }
        const QImage picture = screenPicture();
        const auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
        };
        QVector<QPoint> found;
        for (int top = 0; !opaque.isEmpty() && top + button.height() <= picture.height(); ++top) {
            for (int left = 0; left + button.width() <= picture.width(); ++left) {
                bool all = true;
                for (const Pixel &pixel : opaque) {
                    const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(top + pixel.y));
                    if (!near(line[left + pixel.x], pixel.colour)) {
                        all = false;
                        break;
                    }
                }
                if (all)
                    found << QPoint(left + button.width() / 2, top + button.height() / 2);
            }
        }
        return found.size() == 1 ? found.first() : QPoint();
    }

    // A drag of the title bar with the first button from a point by an
    // offset, held halfway until the pair lies there: the compositor then has
    // the window where the client put it when the pointer moves on (the
    // pointer an X client reads in a Wayland session is placed against the
    // compositor's picture of the window).
    bool dragTitleBar(const ScopedWaylandSession &session, const QPoint &from, const QRect &body, const QPoint &by,
                      QString *problem) const
    {
        const QPoint halfway = from + by / 2;
        const QPoint to = from + by;
        if (!desktop::xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                               QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                               QStringLiteral("0.2"), QStringLiteral("mousemove"), QString::number(halfway.x()),
                               QString::number(halfway.y())})) {
            *problem = QStringLiteral("could not press and move halfway");
            return false;
        }
        const bool held = pairSettlesAt(session, body.translated(halfway - from), problem);
        if (held)
            problem->clear();
        else
            problem->prepend(QStringLiteral("halfway: "));
        const bool ended = desktop::xdotool({QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousemove"),
                                             QString::number(to.x()), QString::number(to.y()), QStringLiteral("sleep"),
                                             QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1")});
        if (held && !ended)
            *problem = QStringLiteral("could not move on and release");
        return held && ended;
    }

    // The pointer away from the title bar's buttons, so they show at rest.
    static bool pointerAside() { return desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}); }

    static bool buttonShown(const QImage &button) { return pointerAside() && !buttonOnScreen(button).isNull(); }

    // Clicks the button where the screen shows it (or the one the title
    // bar's layout puts that far from it), with the compositor's own input.
    static bool clickButton(const QImage &button, const QPoint &offset = QPoint())
    {
        QPoint at = pointerAside() ? buttonOnScreen(button) : QPoint();
        if (!at.isNull())
            at += offset;
        return !at.isNull()
               && desktop::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                    QStringLiteral("click"), QStringLiteral("1")});
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        server.serveAllHosts();
    }

    // With the session's X display there, the client takes it: it logs xcb,
    // the title bar lies over the body's top 74 pixels on that X server, and a
    // move of the title bar takes the body along.
    void throughXwayland_data()
    {
        QTest::addColumn<ScopedWaylandSession::Compositor>("compositor");
        QTest::addColumn<QString>("move");
        QTest::newRow("mutter: the client's drag") << ScopedWaylandSession::Mutter << QStringLiteral("drag");
        QTest::newRow("mutter: a move by the window manager") << ScopedWaylandSession::Mutter << QStringLiteral("wmctrl");
    }

    void throughXwayland()
    {
        QFETCH(ScopedWaylandSession::Compositor, compositor);
        QFETCH(QString, move);
        ScopedWaylandSession session(compositor, screen);
        QVERIFY2(session.isReady(), qPrintable(session.error()));
        ClientDirectory dir;
        QVERIFY(dir.isReady());
        QProcess client;
        QVERIFY2(startClient(session, true, dir, client), "the client did not start its services");
        QString problem;
        QVERIFY2(pairSettlesAt(session, QRect(), &problem), qPrintable(QStringLiteral("at start: ") + problem));
        // The compositor takes input for a window once it shows it, which
        // comes after the X server has it in place.
        QVERIFY2(waitUntil([&] { return buttonShown(buttonImage("max")); }),
                 "the compositor does not show the title bar's maximise button");

        const XWindow titleBar = shownOnXwayland(session, titleBarTitle);
        const QRect before = shownOnXwayland(session, bodyTitle).rect;
        // Within the screen: mutter keeps a window that fits on it there.
        const QPoint by(-6, 50);
        if (move == QLatin1String("drag")) {
            // There and back: the second drag starts with a press the client
            // must see as one after the first drag's end.
            QVERIFY2(dragTitleBar(session, titleBar.rect.topLeft() + titleBarSpot, before, by, &problem),
                     qPrintable(QStringLiteral("the drag: ") + problem));
            QVERIFY2(pairSettlesAt(session, before.translated(by), &problem),
                     qPrintable(QStringLiteral("after the drag: ") + problem));
            QVERIFY2(dragTitleBar(session, titleBar.rect.topLeft() + by + titleBarSpot, before.translated(by), -by,
                                  &problem),
                     qPrintable(QStringLiteral("the drag back: ") + problem));
            QVERIFY2(pairSettlesAt(session, before, &problem),
                     qPrintable(QStringLiteral("after the drag back: ") + problem));
        } else {
            const QPoint corner = titleBar.rect.topLeft() + by;
            const bool moved = session.onXwayland([&] {
                return desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), titleBar.id, QStringLiteral("-e"),
                                        QStringLiteral("0,%1,%2,-1,-1").arg(corner.x()).arg(corner.y())});
            });
            QVERIFY2(moved, "could not move by wmctrl");
            QVERIFY2(pairSettlesAt(session, before.translated(by), &problem),
                     qPrintable(QStringLiteral("after the move: ") + problem));
        }
        QVERIFY2(ended(client).isEmpty(), qPrintable(ended(client)));
        QCOMPARE(loggedWindowSystem(dir), QStringLiteral("xcb"));
        client.kill();
        client.waitForFinished(10000);
    }

    // Without an X display the client runs on Wayland, says once that its
    // windows cannot be kept together there, and what its own buttons do
    // leaves it running with both windows to come back to.
    void onWaylandAlone_data()
    {
        QTest::addColumn<ScopedWaylandSession::Compositor>("compositor");
        QTest::addColumn<QString>("buttons");
        QTest::newRow("mutter: three maximise and restore cycles")
            << ScopedWaylandSession::Mutter << QStringLiteral("maximise");
        QTest::newRow("weston: three maximise and restore cycles")
            << ScopedWaylandSession::Weston << QStringLiteral("maximise");
        QTest::newRow("mutter: a minimise, then a second start")
            << ScopedWaylandSession::Mutter << QStringLiteral("minimise");
        QTest::newRow("weston: a minimise, then a second start")
            << ScopedWaylandSession::Weston << QStringLiteral("minimise");
    }

    void onWaylandAlone()
    {
        QFETCH(ScopedWaylandSession::Compositor, compositor);
        QFETCH(QString, buttons);
        ScopedWaylandSession session(compositor, screen);
        QVERIFY2(session.isReady(), qPrintable(session.error()));
        ClientDirectory dir;
        QVERIFY(dir.isReady());
        QProcess client;
        QVERIFY2(startClient(session, false, dir, client), "the client did not start its services");
        const QImage maximise = buttonImage("max");
        const QImage restore = buttonImage("restore");
        QVERIFY2(!maximise.isNull() && !restore.isNull(), "no button pictures");
        QVERIFY2(waitUntil([&] { return buttonShown(maximise); }), "the title bar's maximise button is not on the screen");
        if (buttons == QLatin1String("maximise")) {
            for (int cycle = 1; cycle <= 3; ++cycle) {
                const QString at = QStringLiteral("cycle %1: ").arg(cycle);
                QVERIFY2(clickButton(maximise), qPrintable(at + QStringLiteral("could not click maximise")));
                waitUntil([&] { return !ended(client).isEmpty() || buttonShown(restore); });
                QVERIFY2(ended(client).isEmpty(), qPrintable(at + QStringLiteral("after the maximise, ") + ended(client)));
                QVERIFY2(buttonShown(restore), qPrintable(at + QStringLiteral("no restore button after the maximise")));
                QVERIFY2(clickButton(restore), qPrintable(at + QStringLiteral("could not click restore")));
                waitUntil([&] { return !ended(client).isEmpty() || buttonShown(maximise); });
                QVERIFY2(ended(client).isEmpty(), qPrintable(at + QStringLiteral("after the restore, ") + ended(client)));
                QVERIFY2(buttonShown(maximise), qPrintable(at + QStringLiteral("no maximise button after the restore")));
            }
        } else {
            // The minimise button's picture, a line, is also part of others'.
            const TitleBarLayout layout(QVector<QSize>(TitleBarLayout::ItemCount, QSize(34, 34)));
            const QPoint minimiseFromMaximise = layout.place(TitleBarLayout::MinimizeButton, bodyRect.width()).center()
                                                - layout.place(TitleBarLayout::MaximizeButton, bodyRect.width()).center();
            QVERIFY2(clickButton(maximise, minimiseFromMaximise), "could not click minimise");
            QVERIFY2(waitUntil([&] { return !buttonShown(maximise); }), "the title bar is still on the screen");
            QProcess second;
            dir.prepare(second);
            second.setProcessEnvironment(client.processEnvironment());
            second.start();
            QVERIFY2(second.waitForFinished(30000) && second.exitCode() == 0, "the second start did not hand over");
            QVERIFY2(waitUntil([&] { return buttonShown(maximise); }),
                     "after the second start the title bar is not back on the screen");
        }
        QVERIFY2(ended(client).isEmpty(), qPrintable(ended(client)));
        QCOMPARE(loggedWindowSystem(dir), QStringLiteral("wayland"));
        QCOMPARE(dir.logText().count("the title bar and the body cannot be kept together"), 1);
        client.kill();
        client.waitForFinished(10000);
    }
};

QTEST_GUILESS_MAIN(TestClientInWaylandSession)
#include "TestClientInWaylandSession.moc"
