#include "core/DevicePixels.h"
#include "core/WindowPair.h"
#include "tests/RealClient.h"
#include "tests/ScopedDesktop.h"

#include <QtTest>

#include <csignal>

// The real client on a player's desktop: a window manager (the one
// ORBELA_WINDOW_MANAGER names, openbox when unset: openbox, xfwm4, xfwm4-panel
// (with xfce4-panel's task list and tray in place of trayer), mutter,
// kwin, or mutter-xwayland and kwin-xwayland for the compositors of a Wayland
// session, whose Xwayland the client then runs on) manages its windows and
// trayer holds the tray. Whatever the window manager does to the title bar or
// the body (raising the one clicked, moving, resizing, lowering, minimising,
// maximising), the two stay one window: the title bar directly above the
// body, both in the window manager's stacking list and in the X server's own
// order of their frames, over the body's top 74 pixels, and neither flagged
// hidden or maximised where it is not. A question answered while the windows
// are in the tray never ends the client; its three ends still do.
class TestClientUnderWindowManager : public QObject
{
    Q_OBJECT

private:
    // The rows are written in the client's logical pixels; the X server and
    // the tools count device pixels. A scaled client (RealClient.h's
    // clientScale) runs on a screen of as many device pixels as a player's
    // 4K screen gives.
    const DevicePixels device{QPoint(), clientScaleRatio()};
    // ORBELA_SECOND_SCREEN: a second screen right of the first, of a 4K
    // screen's pixels (for its scale of 2), the first unscaled.
    const QSize secondScreen = qEnvironmentVariableIsSet("ORBELA_SECOND_SCREEN") ? QSize(2732, 1536) : QSize();
    const QSize screen =
        clientScale().isEmpty() || !secondScreen.isEmpty() ? QSize(1366, 768) : QSize(2732, 1536);
    // The screen without the tray's 24 device pixels along the bottom; a row
    // names it (and the whole screen) as it is at scale 1.
    const QRect workArea{0, 0, screen.width(), screen.height() - 24};
    const QRect rowWorkArea{0, 0, 1366, 744};
    const QRect rowScreen{0, 0, 1366, 768};
    // As wide as every title-bar item needs, so it is used as stored.
    const QRect bodyRect{8, 40, 1348, 600};
    // Points of the title bar, from its corner.
    const QPoint activityTab{611, 37};
    const QPoint settingsButton{bodyRect.width() - 184 + 9, 36};
    const QPoint closeButton{bodyRect.width() - 48 + 17, 37};
    // Points of the body: an empty spot of the page, and the first game row's
    // delete button on the local games page.
    const QPoint emptyPageSpot{1000, 260};
    const QPoint firstRowDeleteButton{20 + 5 + 340 + 9, 154 + 5 + 25 + 9};
    // The question's panel, centred in the popup, and its buttons.
    const QSize questionPanel{440, 258};
    const QPoint questionOkButton{245 + 45, 215 + 16};
    // Below the pair and above the tray: where a row's pointer starts.
    const QPoint offThePair{683, 700};

    // Each look at the desktop runs a few X tools: a few looks a second suffice.
    static constexpr int lookMs = 250;

    StoreServer server;
    QScopedPointer<ScopedDesktop> desktop;
    // The client the window manager's table shares: each row leaves it as
    // it found it, and a row that could not makes the next one start anew.
    QScopedPointer<ClientDirectory> clientDir;
    QScopedPointer<QProcess> client;
    bool clientClean = false;
    quint32 titleBar = 0;
    quint32 body = 0;
    // Another program's window on the screen, for the row that wants one.
    QScopedPointer<QProcess> anotherProgram;
    // Where the window of the last keyboard move lay when the move ended.
    QPoint keyboardMovedTo;
    // The client's user time before the row's last click into the pair.
    qint64 userTimeBeforeClick = -1;
    const QString anotherProgramTitle = QStringLiteral("another program");

    static bool pause(int ms)
    {
        QTest::qWait(ms);
        return true;
    }

    // Where a row's rectangle lies on the X server.
    QRect onServer(const QRect &rowRect) const
    {
        if (rowRect == rowWorkArea)
            return workArea;
        return rowRect == rowScreen ? QRect(QPoint(), screen) : device.rect(rowRect);
    }

    // Where the desktop puts a window asked for at rect: one that keeps
    // windows on the screen against their programs stops it at the edges.
    QRect keptOnScreen(const QRect &rect) const
    {
        if (!desktop->keepsWindowsOnScreen())
            return rect;
        return QRect(qBound(workArea.left(), rect.left(), workArea.right() + 1 - rect.width()),
                     qBound(workArea.top(), rect.top(), workArea.bottom() + 1 - rect.height()), rect.width(),
                     rect.height());
    }

    // The body where each row starts, on the X server.
    QRect startBody() const { return onServer(bodyRect); }

    // A point of the body at the body's device rectangle, from its corner in logical pixels.
    QPoint onBody(const QRect &deviceBody, const QPoint &logical) const
    {
        return deviceBody.topLeft() + device.point(logical);
    }

    // The title bar over a body at bodyRect, both in device pixels: the
    // body's x and width, its own height scaled.
    QRect titleBarOver(const QRect &deviceBody) const
    {
        return QRect(deviceBody.topLeft(), QSize(deviceBody.width(), device.length(WindowPair::kTitleBarHeight)));
    }

    // A window at rect where expected was asked for: the window manager
    // takes a size in the steps the window's hints give, one logical pixel
    // (two device pixels at 1.5), and may have cut a step short.
    bool sizedAsAsked(const QRect &rect, const QRect &expected) const
    {
        const int step = device.length(1);
        return rect.topLeft() == expected.topLeft() && qAbs(rect.width() - expected.width()) < step
               && qAbs(rect.height() - expected.height()) < step;
    }

    static bool click(const QPoint &point)
    {
        return desktop::input({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                               QStringLiteral("click"), QStringLiteral("1")});
    }

    static bool keys(const QString &keys)
    {
        return desktop::input(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")}
                              + keys.split(QLatin1Char(' ')));
    }

    static QString describe(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // What keeps the pair from being one window at body: empty when nothing.
    QString pairProblem(const QRect &expectedBody) const
    {
        const desktop::WindowView top = desktop::windowView(titleBar);
        const desktop::WindowView bottom = desktop::windowView(body);
        const QVector<quint32> order = desktop::stackingOrder();
        QStringList problems;
        if (!top.viewable || !bottom.viewable)
            problems << QStringLiteral("shown: title bar %1, body %2").arg(top.viewable).arg(bottom.viewable);
        const int t = order.indexOf(titleBar);
        const int b = order.indexOf(body);
        if (!desktop->listsOwnOrderOnly() && (t < 0 || b < 0 || t != b + 1))
            problems << QStringLiteral("stacking: body at %1, title bar at %2 of %3").arg(b).arg(t).arg(order.size());
        // The window manager's list can say one thing while the frames lie otherwise.
        const QVector<quint32> frames = desktop::shownTopLevels();
        const int tf = frames.indexOf(desktop::topLevelOf(titleBar));
        const int bf = frames.indexOf(desktop::topLevelOf(body));
        if (tf < 0 || bf < 0 || tf != bf + 1) {
            QStringList names;
            for (const quint32 frame : frames)
                names << nameOfTopLevel(frame) + QLatin1Char(' ') + namedWithin(frame);
            problems << QStringLiteral("server order: body's frame at %1, title bar's at %2 of %3 shown (bottom first: %4)")
                            .arg(bf)
                            .arg(tf)
                            .arg(frames.size())
                            .arg(names.join(QStringLiteral(", ")));
        }
        for (const quint32 window : {titleBar, body}) {
            const QStringList states = desktop::windowAtoms(window, "_NET_WM_STATE");
            const QString which = window == titleBar ? QStringLiteral("title bar") : QStringLiteral("body");
            if (states.contains(QStringLiteral("_NET_WM_STATE_HIDDEN")))
                problems << QStringLiteral("the %1 is flagged hidden").arg(which);
            if (expectedBody != workArea
                && (states.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"))
                    || states.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"))))
                problems << QStringLiteral("the %1 is flagged maximised at its normal rectangle").arg(which);
        }
        if (!sizedAsAsked(bottom.rect, expectedBody))
            problems << QStringLiteral("body at %1, not %2").arg(describe(bottom.rect), describe(expectedBody));
        if (top.rect.topLeft() != bottom.rect.topLeft() || top.rect.width() != bottom.rect.width()
            || !sizedAsAsked(top.rect, titleBarOver(bottom.rect)))
            problems << QStringLiteral("title bar at %1 over a body at %2").arg(describe(top.rect), describe(bottom.rect));
        return problems.join(QStringLiteral("; "));
    }

    // The time of the last press the pair's windows took: Qt writes it as it
    // takes each press, to _NET_WM_USER_TIME on the window the pair's
    // _NET_WM_USER_TIME_WINDOW names, or on the window itself; -1 when none.
    qint64 pairUserTime() const
    {
        const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
        qint64 latest = -1;
        for (const quint32 window : {titleBar, body}) {
            const QRegularExpressionMatch named = id.match(desktop::run(
                QStringLiteral("xprop"),
                {QStringLiteral("-id"), desktop::hex(window), QStringLiteral("_NET_WM_USER_TIME_WINDOW")}));
            const quint32 timeWindow = named.hasMatch() ? named.captured(0).toUInt(nullptr, 16) : window;
            latest = qMax(latest, desktop::windowNumber(timeWindow, "_NET_WM_USER_TIME"));
        }
        return latest;
    }

    // Writes the window's _NET_WM_STATE without one of its states.
    static bool writeStateWithout(quint32 window, const QString &state)
    {
        const desktop::XConnection x = desktop::connectX();
        if (xcb_connection_has_error(x.get()))
            return false;
        const xcb_atom_t property = desktop::atom(x.get(), "_NET_WM_STATE");
        const xcb_atom_t dropped = desktop::atom(x.get(), state.toLatin1().constData());
        const auto reply = desktop::owned(xcb_get_property_reply(
            x.get(), xcb_get_property(x.get(), 0, window, property, XCB_ATOM_ATOM, 0, 64), nullptr));
        if (!reply)
            return false;
        const auto *held = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        QVector<xcb_atom_t> kept;
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
            if (held[i] != dropped)
                kept << held[i];
        }
        xcb_generic_error_t *error = xcb_request_check(
            x.get(), xcb_change_property_checked(x.get(), XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                                                 uint32_t(kept.size()), kept.constData()));
        std::free(error);
        return !error;
    }

    // Writes the window's WM_NORMAL_HINTS with resize steps of step pixels,
    // as Qt writes them with each placement of a scaled window.
    static bool writeResizeSteps(quint32 window, int step)
    {
        const desktop::XConnection x = desktop::connectX();
        if (xcb_connection_has_error(x.get()))
            return false;
        const auto reply = desktop::owned(xcb_get_property_reply(
            x.get(), xcb_get_property(x.get(), 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
            nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) < 11 * 4)
            return false;
        const auto *held = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        QVector<uint32_t> hints(held, held + xcb_get_property_value_length(reply.get()) / 4);
        // The flags (resize steps given), then the steps at 9 and 10.
        hints[0] |= 1u << 6;
        hints[9] = uint32_t(step);
        hints[10] = uint32_t(step);
        xcb_generic_error_t *error = xcb_request_check(
            x.get(), xcb_change_property_checked(x.get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                                                 XCB_ATOM_WM_SIZE_HINTS, 32, uint32_t(hints.size()),
                                                 hints.constData()));
        std::free(error);
        return !error;
    }

    // Clicks into the pair, noting the client's user time before the click
    // for "expect the click taken".
    bool clickPair(const QPoint &point)
    {
        userTimeBeforeClick = pairUserTime();
        return click(point);
    }

    // The pair settles as one window at expectedBody. When it does not, the
    // screen as it was is kept to show what the window manager made of it.
    bool pairSettlesAt(const QRect &expectedBody, QString *problem) const
    {
        pause(300); // the window manager has acted on what was sent
        const bool settled = waitUntil([&] { return pairProblem(expectedBody).isEmpty(); }, 10000, lookMs);
        *problem = pairProblem(expectedBody);
        // The two frames as the X server has them, for a table of what each
        // window manager makes of the pair at each scale.
        qInfo("frames: title bar %s, body %s", qPrintable(describe(desktop::windowView(titleBar).rect)),
              qPrintable(describe(desktop::windowView(body).rect)));
        if (settled && problem->isEmpty())
            return true;
        *problem += allowedActions() + sizeHints();
        const QString picture = QStringLiteral(ORBELA_SCREENSHOT_DIR "/%1 %2.png")
                                    .arg(desktop->windowManagerName(), QString::fromUtf8(QTest::currentDataTag()));
        if (QDir().mkpath(QStringLiteral(ORBELA_SCREENSHOT_DIR))
            && desktop::runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), picture},
                                nullptr, true))
            *problem += QStringLiteral(" (screen: %1)").arg(picture);
        return false;
    }

    // What the window manager allows on each window, to tell a refusal from a fault.
    QString allowedActions() const
    {
        const auto actions = [](quint32 window) {
            return desktop::windowAtoms(window, "_NET_WM_ALLOWED_ACTIONS")
                .replaceInStrings(QStringLiteral("_NET_WM_ACTION_"), QString())
                .join(QLatin1Char(' '));
        };
        return QStringLiteral(" (allowed: title bar %1; body %2)").arg(actions(titleBar), actions(body));
    }

    // The size hints of each window, to tell a window manager's rounding.
    QString sizeHints() const
    {
        const auto hints = [](quint32 window) {
            return desktop::run(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), desktop::hex(window), QStringLiteral("WM_NORMAL_HINTS")})
                .simplified();
        };
        return QStringLiteral(" (size hints: title bar %1; body %2)").arg(hints(titleBar), hints(body));
    }

    // Where a window lies against both windows of the pair, in the window
    // manager's list where it publishes one and in the server's order of the
    // frames: each place where it is not above (or below) one of them.
    QStringList placeAgainstPair(quint32 window, bool above, const QString &what) const
    {
        const QVector<quint32> order = desktop::stackingOrder();
        const QVector<quint32> frames = desktop::shownTopLevels();
        const auto lies = [above](const QVector<quint32> &list, quint32 one, quint32 other) {
            return above ? list.indexOf(one) > list.indexOf(other) : list.indexOf(one) < list.indexOf(other);
        };
        QStringList problems;
        for (const quint32 pairWindow : {titleBar, body}) {
            const QString which = pairWindow == titleBar ? QStringLiteral("title bar") : QStringLiteral("body");
            const QString where = QStringLiteral("%1 not %2 the %3").arg(what, above ? "above" : "below", which);
            if (!order.isEmpty() && !desktop->listsInShownOrder() && !lies(order, window, pairWindow))
                problems << where + QStringLiteral(" in the window manager's list");
            if (!lies(frames, desktop::topLevelOf(window), desktop::topLevelOf(pairWindow)))
                problems << where + QStringLiteral(" in the server's order");
        }
        return problems;
    }

    // What keeps another program's window from lying above (or below) both
    // windows of the pair: empty when nothing.
    QString anotherProgramProblem(bool above) const
    {
        const quint32 other = desktop::managedWindow(anotherProgramTitle);
        if (!other || !desktop::windowView(other).viewable)
            return QStringLiteral("another program's window is not shown");
        const QStringList problems = placeAgainstPair(other, above, QStringLiteral("another program's window"));
        if (problems.isEmpty())
            return QString();
        // The server's order, bottom first: t the title bar, b the body, o
        // the other program, - any other window.
        QString letters;
        for (const quint32 frame : desktop::shownTopLevels())
            letters += frame == desktop::topLevelOf(titleBar) ? 't'
                       : frame == desktop::topLevelOf(body)   ? 'b'
                       : frame == desktop::topLevelOf(other)  ? 'o'
                                                              : '-';
        return QStringLiteral("%1 (server's order, bottom first: %2)").arg(problems.join(QStringLiteral("; ")), letters);
    }

    // The popup: a question, or a page such as the settings.
    quint32 popup() const { return desktop::managedWindow(QStringLiteral("Orbela弹出窗口")); }

    bool popupShown() const
    {
        const quint32 id = popup();
        return id && desktop::inSight(id);
    }

    // The open popup lies above both windows of the pair and has the keyboard.
    QString popupProblem() const
    {
        const quint32 id = popup();
        if (!id || !desktop::windowView(id).viewable)
            return QStringLiteral("no popup shown");
        QStringList problems = placeAgainstPair(id, true, QStringLiteral("the popup"));
        const quint32 active = desktop::activeWindow();
        const quint32 focus = desktop::topLevelOf(desktop::inputFocus());
        if (active != id || focus != desktop::topLevelOf(id))
            problems << QStringLiteral("the keyboard is with %1 (the window manager's active window %2), not the "
                                       "popup %3")
                            .arg(nameOfTopLevel(focus), nameOfTopLevel(desktop::topLevelOf(active)),
                                 desktop::hex(id));
        return problems.join(QStringLiteral("; "));
    }

    // The first name xwininfo finds in a root's child or its children.
    static QString namedWithin(quint32 topLevel)
    {
        const QStringList lines = desktop::run(QStringLiteral("xwininfo"),
                                               {QStringLiteral("-id"), desktop::hex(topLevel), QStringLiteral("-tree")})
                                      .split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const int quote = line.indexOf(QLatin1Char('"'));
            if (quote >= 0 && line.contains(QLatin1String("0x")))
                return line.mid(quote, line.indexOf(QLatin1Char('"'), quote + 1) - quote + 1);
        }
        return QString();
    }

    // Which of the client's windows a root's child holds, for messages.
    QString nameOfTopLevel(quint32 topLevel) const
    {
        if (topLevel && topLevel == desktop::topLevelOf(titleBar))
            return QStringLiteral("the title bar");
        if (topLevel && topLevel == desktop::topLevelOf(body))
            return QStringLiteral("the body");
        return desktop::hex(topLevel);
    }

    // Starts the client (with a logged-in user and an installed game where
    // asked) and finds its windows; false with startProblem saying why.
    QString startProblem;
    bool startClient(bool withGame)
    {
        startProblem = startFailure(withGame);
        return startProblem.isEmpty();
    }

    QString startFailure(bool withGame)
    {
        if (client) {
            client->kill();
            client->waitForFinished(10000);
        }
        client.reset(new QProcess);
        clientDir.reset(new ClientDirectory);
        if (!clientDir->isReady())
            return QStringLiteral("no client directory");
        storeWindowSettings(*clientDir, bodyRect);
        if (withGame && !storeUserAndInstalledGame(server, *clientDir))
            return QStringLiteral("no user and game stored");
        if (!startClientAndWait(server, *clientDir, *client, withGame ? QStringLiteral("/api/getUserResource") : QString()))
            return withGame ? QStringLiteral("the client did not start its services or log in")
                            : QStringLiteral("the client did not start its services");
        if (!desktop::managedPair(titleBar, body))
            return QStringLiteral("the window manager did not take the client's windows in");
        return QString();
    }

    // The icon the client put into the tray; 0 when there is none.
    quint32 trayIcon() const
    {
        const QVector<quint32> icons = desktop::shownChildren(desktop->trayPanel());
        return icons.size() == 1 ? icons.first() : 0;
    }

    // Opens a menu with a click at point (the tray icon's right click, the
    // title bar's ☰) and clicks one of its entries, of equal height, as a
    // player does: keys reach a menu only where its program has the keyboard,
    // which a program whose windows are in the tray lacks under a Wayland
    // compositor.
    bool pickMenuEntry(const QPoint &point, int button, int entry, int entries) const
    {
        const QVector<quint32> before = desktop::shownTopLevels();
        quint32 menu = 0;
        const auto menuShown = [&] {
            for (const quint32 window : desktop::shownTopLevels()) {
                if (!before.contains(window))
                    menu = window;
            }
            return menu != 0;
        };
        if (!desktop::input({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                             QStringLiteral("click"), QString::number(button)})
            || !waitUntil(menuShown, 10000, lookMs))
            return false;
        // Clicked once the menu lies still: the title bar's grows into its place
        // for a second.
        QRect menuRect;
        const auto menuStill = [&] {
            const QRect now = desktop::windowView(menu).rect;
            const bool still = now == menuRect && !now.isEmpty();
            menuRect = now;
            return still;
        };
        return waitUntil(menuStill, 10000, lookMs)
               && click(QPoint(menuRect.center().x(),
                               menuRect.top() + (2 * entry + 1) * menuRect.height() / (2 * entries)));
    }

    // The tray icon's menu: 显示大厅, 问题反馈, 版本信息, 退出大厅.
    bool pickTrayEntry(int entry) const
    {
        const quint32 icon = trayIcon();
        return icon && pickMenuEntry(desktop::windowView(icon).rect.center(), 3, entry, 4);
    }

    // Clicks a button of the question's panel, centred over the body.
    bool clickQuestionButton(const QPoint &button) const
    {
        const QRect shown = desktop::windowView(popup()).rect;
        const QSize panelSize = device.size(questionPanel);
        const QPoint panel(shown.x() + (shown.width() - panelSize.width()) / 2,
                           shown.y() + (shown.height() - panelSize.height()) / 2);
        return pause(300) && click(panel + device.point(button));
    }

    // Moves a window with the keyboard, as a player does from its window menu:
    // the window manager's keyboard move starts (by the desktop's key, the
    // window active, or as a pager asks), the arrow keys move it, each pressed
    // once the window has followed the last, until it has come by, and Return
    // ends the move; movedTo is where the window lay then. The body, with no
    // entry in a task list, gets the keyboard as a player gives it: by a click
    // into its page (pageSpot), after which a window manager may hold the
    // title bar active (xfwm4 does) and move it, the body following. What
    // went wrong; empty when nothing.
    QString keyboardMove(quint32 window, const QPoint &by, const QPoint &pageSpot, QPoint *movedTo) const
    {
        const auto at = [window] { return desktop::windowView(window).rect.topLeft(); };
        const QPoint from = at();
        if (!desktop->hasKeyboardMove()) {
            // Refused: asked as a pager asks, the keys pressed all the same,
            // the pair stays where it was.
            *movedTo = from;
            return desktop::startKeyboardMove(window) && pause(500) && keys(QStringLiteral("Right Down Escape"))
                       ? QString()
                       : QStringLiteral("could not ask for the keyboard move or press its keys");
        }
        if (desktop->keyboardMoveKey().isEmpty()) {
            if (!desktop::startKeyboardMove(window))
                return QStringLiteral("the keyboard move could not be asked for");
        } else {
            const bool activated =
                window == body ? pause(700) && click(pageSpot)
                               : desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), desktop::hex(window)});
            const auto active = [&] {
                const quint32 now = desktop::activeWindow();
                return now == window || (window == body && now == titleBar);
            };
            if (!activated || !waitUntil(active, 10000, lookMs))
                return QStringLiteral("the window did not become the active one (%1 is)")
                    .arg(nameOfTopLevel(desktop::topLevelOf(desktop::activeWindow())));
            if (!pause(300) || !keys(desktop->keyboardMoveKey()))
                return QStringLiteral("could not press ") + desktop->keyboardMoveKey();
        }
        pause(500); // the window manager has taken the keyboard
        // Across, then down.
        for (const bool across : {true, false}) {
            const auto along = [across](const QPoint &p) { return across ? p.x() : p.y(); };
            const int wanted = along(by);
            const QString key = across ? (wanted > 0 ? QStringLiteral("Right") : QStringLiteral("Left"))
                                       : (wanted > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
            QPoint now = at();
            for (int presses = 0; qAbs(along(now - from)) < qAbs(wanted); ++presses) {
                const QPoint before = now;
                if (presses == 100 || !keys(key) || !waitUntil([&] { return (now = at()) != before; }, 3000, 50))
                    return QStringLiteral("the window did not follow %1 (at %2,%3, from %4,%5)")
                        .arg(key)
                        .arg(now.x())
                        .arg(now.y())
                        .arg(from.x())
                        .arg(from.y());
            }
        }
        *movedTo = at();
        return keys(QStringLiteral("Return")) ? QString() : QStringLiteral("could not press Return");
    }

    // A row of what the window manager does: its steps, "; " apart.
    static void stepsRow(const char *name, const char *steps)
    {
        QTest::newRow(name) << QString::fromLatin1(steps).split(QStringLiteral("; "));
    }

    // Runs the row's steps on the client the table shares.
    void windowManagerActs()
    {
        QFETCH(QStringList, steps);
        // What a window manager refuses the client, as a player sees it there
        // (the README's limits name it): the row's steps under that manager.
        // fluxbox takes no raise of the title bar while the clicked body has
        // the keyboard, so the client stacks the frames itself; fluxbox's own
        // order still holds the title bar below the other program, and its
        // lower of the body, made from that order, moves nothing: the pair
        // stays whole, above the other program.
        static const QHash<QString, QString> refused{
            {QStringLiteral("fluxbox/a lower of the body below another program's window"),
             QStringLiteral("start another program; click page; expect the click taken; expect another program below; "
                            "lower body; wait 1000; expect another program below; expect 8 40 1348 600")}};
        // What the client does not keep yet under a manager, as the README says.
        static const QHash<QString, QString> notKept{
            {QStringLiteral("kwin/an open question, the keyboard given to the body while the client is busy"),
             QStringLiteral("KWin minimises the open question when a pager gives the body the keyboard")}};
        // KWin's Wayland session does the same as KWin on an X server.
        const QString manager = desktop->windowManagerName().remove(QStringLiteral("-xwayland"));
        const QString notKeptWhy =
            notKept.value(manager + QLatin1Char('/') + QString::fromUtf8(QTest::currentDataTag()));
        if (!notKeptWhy.isEmpty())
            QSKIP(qPrintable(notKeptWhy));
        const QString refusedSteps = refused.value(desktop->windowManagerName() + QLatin1Char('/')
                                                   + QString::fromUtf8(QTest::currentDataTag()));
        if (!refusedSteps.isEmpty())
            steps = refusedSteps.split(QStringLiteral("; "));
        if (!clientClean || !client || client->state() != QProcess::Running) {
            // A row that ended early may have left another workspace in view.
            QVERIFY(desktop::rootNumber("_NET_CURRENT_DESKTOP") <= 0
                    || desktop::wmctrl({QStringLiteral("-s"), QStringLiteral("0")}));
            QVERIFY2(startClient(false), qPrintable(startProblem));
        }
        clientClean = false;
        // Another program a row started ends with the row, however it ended.
        const auto endAnotherProgram = qScopeGuard([this] {
            if (anotherProgram) {
                anotherProgram->kill();
                anotherProgram->waitForFinished(5000);
                anotherProgram.reset();
            }
        });
        // A program a row held goes on, however the row ended.
        QVector<qint64> held;
        const auto releaseHeld = qScopeGuard([&held] {
            for (qint64 program : held)
                ::kill(pid_t(program), SIGCONT);
        });
        QString problem;
        QVERIFY2(pairSettlesAt(startBody(), &problem), qPrintable(QStringLiteral("before the row: ") + problem));
        // Each row's pointer starts off the pair, not where the last row left
        // it. KWin in a Wayland session keeps the pointer on a window's old
        // surface when a minimise and restore within a second replaced it
        // (its X server drops the old one a second late) until the pointer
        // crosses into another window: a row jumping the pointer within the
        // title bar after such a restore clicked nothing.
        const QPoint pointerStart = device.point(offThePair);
        QVERIFY(desktop::input({QStringLiteral("mousemove"), QString::number(pointerStart.x()),
                                QString::number(pointerStart.y())}));
        // Where the body is now, in device pixels.
        QRect bodyNow = startBody();
        for (const QString &step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            const auto number = [&w](int i) { return w.at(i).toInt(); };
            const quint32 window = w.size() > 1 && w.at(1) == QLatin1String("body") ? body : titleBar;
            bool done = true;
            if (step == QLatin1String("start another program")) {
                anotherProgram.reset(new QProcess);
                anotherProgram->start(QStringLiteral("xmessage"),
                                      {QStringLiteral("-title"), anotherProgramTitle, QStringLiteral("-geometry"),
                                       QStringLiteral("500x300+400+200"), anotherProgramTitle});
                // Taken to the front as a player's click on it does (a window
                // manager may open it behind the active one).
                done = waitUntil([&] { return desktop::managedWindow(anotherProgramTitle) != 0; }, 10000, lookMs)
                       && desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-a"),
                                           desktop::hex(desktop::managedWindow(anotherProgramTitle))})
                       && waitUntil([&] { return anotherProgramProblem(true).isEmpty(); }, 10000, lookMs);
                QVERIFY2(done, qPrintable(step + QStringLiteral(": ") + anotherProgramProblem(true)));
            } else if (step.startsWith(QLatin1String("expect another program"))) {
                const bool above = w.last() == QLatin1String("above");
                done = waitUntil([&] { return anotherProgramProblem(above).isEmpty(); }, 10000, lookMs);
                QVERIFY2(done, qPrintable(step + QStringLiteral(": ") + anotherProgramProblem(above)));
            } else if (w.first() == QLatin1String("wait")) {
                done = pause(number(1));
            } else if (w.first() == QLatin1String("hold") || w.first() == QLatin1String("release")) {
                // A program busy elsewhere (the client, or the window manager
                // on a loaded machine) reads what came meanwhile later, all at
                // once, in the order it came.
                const qint64 program = w.last() == QLatin1String("client") ? client->processId()
                                                                           : desktop->windowManagerProcess();
                done = ::kill(pid_t(program), w.first() == QLatin1String("hold") ? SIGSTOP : SIGCONT) == 0;
                if (w.first() == QLatin1String("hold"))
                    held << program;
                else
                    held.removeAll(program);
            } else if (step.startsWith(QLatin1String("slow the client for "))) {
                // As on a machine busy with other programs: the client runs
                // 30 ms of every 530, so that it may read what came, then
                // stop with its timers running out together.
                QElapsedTimer slowed;
                slowed.start();
                const pid_t program = pid_t(client->processId());
                while (done && slowed.elapsed() < number(4)) {
                    done = ::kill(program, SIGSTOP) == 0 && pause(500) && ::kill(program, SIGCONT) == 0 && pause(30);
                }
                ::kill(program, SIGCONT);
            } else if (w.size() == 5 && w.first() == QLatin1String("state") && w.at(2) == QLatin1String("written")) {
                // "state body written without FULLSCREEN": the window's state
                // as a window manager writes it after the first of two
                // requests it reads together (the client may read it
                // before the manager gets to the second); the manager is
                // held meanwhile, and writes its own at its next step.
                done = writeStateWithout(window, QStringLiteral("_NET_WM_STATE_") + w.at(4));
            } else if (step.startsWith(QLatin1String("hints")) && step.endsWith(QLatin1String("in Qt's steps"))) {
                // "hints body written in Qt's steps": a logical pixel's device
                // pixels, which a window manager may round the window's size
                // to before the client writes single pixels again.
                done = writeResizeSteps(window, device.length(1));
            } else if (step == QLatin1String("click minimise button")) {
                done = click(bodyNow.topLeft() + QPoint(bodyNow.width() - device.length(128 - 17), device.length(37)));
            } else if (w.first() == QLatin1String("state")) {
                done = desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(window),
                                        QStringLiteral("-b"), w.at(2) + QLatin1Char(',') + w.at(3)});
            } else if (step.startsWith(QLatin1String("expect state")) || step.startsWith(QLatin1String("expect no state"))) {
                const QString name = w.at(1) == QLatin1String("state") ? w.at(2) : w.at(3);
                const QString state = QStringLiteral("_NET_WM_STATE_") + name;
                // "where supported": a state the window manager lacks (openbox
                // has no sticky one) stays off on both. Allowed actions tell
                // nothing here: mutter sticks windows it lists no STICK for.
                const bool wanted = w.at(1) == QLatin1String("state")
                                    && (!step.endsWith(QLatin1String(" where supported"))
                                        || desktop::windowAtoms(0, "_NET_SUPPORTED").contains(state));
                const auto has = [&](quint32 id) {
                    return desktop::windowAtoms(id, "_NET_WM_STATE").contains(state) == wanted;
                };
                done = waitUntil([&] { return has(titleBar) && has(body); }, 10000, lookMs);
                QVERIFY2(done, qPrintable(QStringLiteral("%1 (%2 on both): title bar %3; body %4")
                                              .arg(step, wanted ? QStringLiteral("on") : QStringLiteral("off"),
                                                   desktop::windowAtoms(titleBar, "_NET_WM_STATE").join(' '),
                                                   desktop::windowAtoms(body, "_NET_WM_STATE").join(' '))
                                          + allowedActions()));
            } else if (step == QLatin1String("two workspaces")) {
                // A desktop may start with one (KWin's does).
                done = desktop::wmctrl({QStringLiteral("-n"), QStringLiteral("2")})
                       && waitUntil([] { return desktop::rootNumber("_NET_NUMBER_OF_DESKTOPS") >= 2; }, 10000, lookMs);
            } else if (w.first() == QLatin1String("workspace")) {
                // wmctrl takes no "all workspaces" (0xFFFFFFFF); xdotool takes it as -1.
                done = w.at(2) == QLatin1String("all")
                           ? desktop::xdotool({QStringLiteral("set_desktop_for_window"), desktop::hex(window),
                                               QStringLiteral("-1")})
                           : desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(window),
                                              QStringLiteral("-t"), w.at(2)});
            } else if (step.startsWith(QLatin1String("switch to workspace"))) {
                done = desktop::wmctrl({QStringLiteral("-s"), w.last()})
                       && waitUntil([&] { return desktop::rootNumber("_NET_CURRENT_DESKTOP") == number(3); }, 10000,
                                    lookMs);
            } else if (step.startsWith(QLatin1String("expect workspace"))) {
                const auto workspaces = [&] {
                    return QStringLiteral("title bar on %1, body on %2")
                        .arg(desktop::windowAtoms(titleBar, "_NET_WM_DESKTOP").join(','),
                             desktop::windowAtoms(body, "_NET_WM_DESKTOP").join(','));
                };
                const QString workspace = w.last() == QLatin1String("all") ? QStringLiteral("4294967295") : w.last();
                const QString wanted = QStringLiteral("title bar on %1, body on %1").arg(workspace);
                done = waitUntil([&] { return workspaces() == wanted; }, 10000, lookMs);
                QVERIFY2(done, qPrintable(step + QStringLiteral(": ") + workspaces()));
            } else if (step == QLatin1String("expect the pair where its workspace is")) {
                // Both on one workspace, or both sticky, and together in view
                // where that is the one in view (a sticky window keeps its
                // workspace under KWin). Out of view nothing tells what is
                // seen: KWin keeps such windows mapped.
                const auto onItsWorkspace = [&] {
                    const QStringList workspace = desktop::windowAtoms(body, "_NET_WM_DESKTOP");
                    const auto sticky = [](quint32 id) {
                        return desktop::windowAtoms(id, "_NET_WM_STATE")
                            .contains(QStringLiteral("_NET_WM_STATE_STICKY"));
                    };
                    if (desktop::windowAtoms(titleBar, "_NET_WM_DESKTOP") != workspace || workspace.size() != 1
                        || sticky(titleBar) != sticky(body))
                        return QStringLiteral("title bar on %1, body on %2; sticky: title bar %3, body %4")
                            .arg(desktop::windowAtoms(titleBar, "_NET_WM_DESKTOP").join(','), workspace.join(','))
                            .arg(sticky(titleBar))
                            .arg(sticky(body));
                    if (sticky(body) || workspace.first() == QLatin1String("4294967295")
                        || workspace.first().toLongLong() == desktop::rootNumber("_NET_CURRENT_DESKTOP"))
                        return pairProblem(bodyNow);
                    return QString();
                };
                done = waitUntil([&] { return onItsWorkspace().isEmpty(); }, 10000, lookMs);
                QVERIFY2(done, qPrintable(step + QStringLiteral(": ") + onItsWorkspace()));
            } else if (step.startsWith(QLatin1String("expect minimised"))) {
                // "where allowed": a window manager may keep the body from
                // minimising by itself (it leaves that to the title bar).
                const bool bodyMayStay = step.endsWith(QLatin1String(" where allowed"));
                done = waitUntil(
                    [&] {
                        return !desktop::inSight(titleBar) && !popupShown()
                               && (!desktop::inSight(body)
                                   || (bodyMayStay
                                       && !desktop::windowAtoms(body, "_NET_WM_ALLOWED_ACTIONS")
                                               .contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE"))));
                    },
                    10000, lookMs);
                QVERIFY2(done, qPrintable(QStringLiteral("%1: still shown: title bar %2, body %3, popup %4")
                                              .arg(step)
                                              .arg(desktop::inSight(titleBar))
                                              .arg(desktop::inSight(body))
                                              .arg(popupShown())
                                          + allowedActions()));
            } else if (step == QLatin1String("expect popup")) {
                waitUntil([&] { return popupProblem().isEmpty(); }, 10000, lookMs);
                QVERIFY2(popupProblem().isEmpty(), qPrintable(popupProblem()));
            } else if (step == QLatin1String("expect no popup")) {
                QVERIFY2(waitUntil([&] { return !popupShown(); }, 10000, lookMs), "the popup is still open");
            } else if (step == QLatin1String("expect the click taken")) {
                // The client answers a press (activations, raises) once it has
                // read it: on a loaded machine that can come after the row's
                // next step, and undo it.
                done = waitUntil([&] { return pairUserTime() > userTimeBeforeClick; }, 10000, lookMs);
                QVERIFY2(done, qPrintable(step + QStringLiteral(": the client took no press")));
            } else if (step == QLatin1String("expect the keyboard in the page")) {
                // The keys typed now go to the body, where the page is.
                const auto keyboardProblem = [&] {
                    const quint32 focus = desktop::topLevelOf(desktop::inputFocus());
                    return focus == desktop::topLevelOf(body)
                               ? QString()
                               : QStringLiteral("the keyboard is with %1, not the body").arg(nameOfTopLevel(focus));
                };
                done = waitUntil([&] { return keyboardProblem().isEmpty(); }, 10000, lookMs);
                QVERIFY2(done, qPrintable(step + QStringLiteral(": ") + keyboardProblem()));
            } else if (step.startsWith(QLatin1String("expect on the screen"))) {
                // Where the desktop keeps a window that lay wholly on the
                // screen there against a program's move (a pager's too), it
                // stops at the screen's edge, the other window with it.
                bodyNow = onServer(QRect(number(4), number(5), number(6), number(7)));
                bodyNow = keptOnScreen(bodyNow);
                QVERIFY2(pairSettlesAt(bodyNow, &problem), qPrintable(step + QStringLiteral(": ") + problem));
            } else if (step.startsWith(QLatin1String("expect or on the screen"))) {
                // Where the desktop keeps a window that lay wholly on the
                // screen there against its program, the window moved past the
                // edge cannot take the other along: the pair stops at the edge.
                // "where the keyboard move ended": GNOME's manager snaps a
                // keyboard move to the edges other windows had when it began
                // (the title bar's bottom, for the body), so the move's own
                // end is where the pair belongs.
                // A refused keyboard move leaves the pair where it was.
                bodyNow = w.at(5) == QLatin1String("where") || !desktop->hasKeyboardMove()
                              ? QRect(keyboardMovedTo, bodyNow.size())
                              : onServer(QRect(number(5), number(6), number(7), number(8)));
                bodyNow = keptOnScreen(bodyNow);
                QVERIFY2(pairSettlesAt(bodyNow, &problem), qPrintable(step + QStringLiteral(": ") + problem));
            } else if (step == QLatin1String("expect the pair where the body ended")) {
                // Wherever the window manager let the body go, it went, and
                // the title bar over it.
                const QSize size = bodyNow.size();
                const QRect from = bodyNow;
                pause(300);
                const auto bodyThere = [&] { return QRect(desktop::windowView(body).rect.topLeft(), size); };
                done = waitUntil([&] { return bodyThere() != from && pairProblem(bodyThere()).isEmpty(); }, 10000,
                                 lookMs);
                bodyNow = bodyThere();
                QVERIFY2(pairSettlesAt(bodyNow, &problem) && bodyNow != from,
                         qPrintable(step + QStringLiteral(": ") + problem));
            } else if (w.first() == QLatin1String("expect")) {
                bodyNow = onServer(QRect(number(1), number(2), number(3), number(4)));
                QVERIFY2(pairSettlesAt(bodyNow, &problem), qPrintable(step + QStringLiteral(": ") + problem));
            } else if (step == QLatin1String("click activity tab")) {
                done = click(onBody(bodyNow, activityTab));
            } else if (step == QLatin1String("choose settings in the title bar's menu")) {
                // The menu's entries: 设置, 反馈, 版本信息.
                done = pickMenuEntry(onBody(bodyNow, settingsButton), 1, 0, 3);
            } else if (step == QLatin1String("click settings button")) {
                done = click(onBody(bodyNow, settingsButton)) && pause(600);
            } else if (step == QLatin1String("click close button")) {
                done = click(onBody(bodyNow, closeButton))
                       && waitUntil([&] { return popupShown(); }, 10000, lookMs);
            } else if (step == QLatin1String("click maximise button")) {
                done = click(bodyNow.topLeft() + QPoint(bodyNow.width() - device.length(88 - 17), device.length(37)));
            } else if (step == QLatin1String("click page")) {
                // Two clicks a while apart, not one double click.
                done = pause(700) && clickPair(onBody(bodyNow, emptyPageSpot));
            } else if (w.first() == QLatin1String("click")) {
                done = clickPair(onBody(bodyNow, QPoint(number(2), number(3))));
            } else if (w.first() == QLatin1String("key")) {
                done = pause(300) && keys(w.at(1));
            } else if (w.first() == QLatin1String("lower")) {
                if (desktop->lowerKey().isEmpty()) {
                    done = desktop::lowerWindow(window);
                } else {
                    // The window manager's key lowers the window with the keyboard.
                    const auto inPair = [&] {
                        return desktop::activeWindow() == titleBar || desktop::activeWindow() == body;
                    };
                    QVERIFY2(pause(300) && waitUntil(inPair, 10000, lookMs),
                             qPrintable(QStringLiteral("%1: the keyboard is with %2, not the pair")
                                            .arg(step, desktop::hex(desktop::activeWindow()))));
                    done = keys(desktop->lowerKey());
                }
            } else if (w.first() == QLatin1String("modifier-drag") || w.first() == QLatin1String("drag")) {
                // With the window manager's move modifier held, or as a
                // player drags the title bar's empty part.
                const bool held = w.first() == QLatin1String("modifier-drag");
                const QPoint from = onBody(bodyNow, QPoint(number(2), number(3)));
                const QPoint to = from + device.point(QPoint(number(5), number(6)));
                const QPoint halfway = (from + to) / 2;
                QStringList drag{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())};
                if (held)
                    drag << QStringLiteral("keydown") << desktop->moveModifier();
                drag << QStringLiteral("mousedown") << QStringLiteral("1");
                for (const QPoint &p : {from + QPoint(0, 12), halfway, to})
                    drag << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mousemove")
                         << QString::number(p.x()) << QString::number(p.y());
                drag << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
                     << QStringLiteral("1");
                if (held)
                    drag << QStringLiteral("keyup") << desktop->moveModifier();
                done = desktop::input(drag);
            } else if (w.first() == QLatin1String("keyboard-move")) {
                const QString moveProblem = keyboardMove(window, device.point(QPoint(number(3), number(4))),
                                                         onBody(bodyNow, emptyPageSpot), &keyboardMovedTo);
                QVERIFY2(moveProblem.isEmpty(), qPrintable(step + QStringLiteral(": ") + moveProblem));
            } else if (w.first() == QLatin1String("wmctrl-e")) {
                // In device pixels; -1 keeps what the window has.
                QStringList values;
                for (int i = 2; i <= 5; ++i)
                    values << QString::number(number(i) < 0 ? number(i) : device.length(number(i)));
                done = desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(window),
                                        QStringLiteral("-e"), QStringLiteral("0,") + values.join(QLatin1Char(','))});
            } else if (w.first() == QLatin1String("minimise")) {
                done = desktop::xdotool({QStringLiteral("windowminimize"), desktop::hex(window)});
            } else if (step == QLatin1String("restore from the task list")) {
                // A click on the panel's entry for the title bar, the body being out of its list.
                const QPoint entry = desktop->taskListEntry();
                done = !entry.isNull() && click(entry);
            } else if (w.first() == QLatin1String("activate")) {
                // As a pager does: the window manager gives the window the keyboard.
                done = desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), desktop::hex(window)});
            } else if (w.first() == QLatin1String("restore")) {
                // As a task bar does: the window manager activates the title bar.
                done = desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), desktop::hex(titleBar)});
            } else if (w.first() == QLatin1String("maximise") || w.first() == QLatin1String("unmaximise")) {
                done = desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(window),
                                        QStringLiteral("-b"),
                                        (w.first() == QLatin1String("maximise") ? QStringLiteral("add,")
                                                                                : QStringLiteral("remove,"))
                                            + QStringLiteral("maximized_vert,maximized_horz")});
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
            QVERIFY2(done, qPrintable(QStringLiteral("could not ") + step));
        }
        QCOMPARE(client->state(), QProcess::Running);
        // The next row starts where this one began.
        if (bodyNow != startBody()) {
            QVERIFY(desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(body),
                                     QStringLiteral("-e"),
                                     QStringLiteral("0,%1,%2,%3,%4")
                                         .arg(startBody().x())
                                         .arg(startBody().y())
                                         .arg(startBody().width())
                                         .arg(startBody().height())}));
            QVERIFY2(pairSettlesAt(startBody(), &problem), qPrintable(QStringLiteral("put back: ") + problem));
        }
        clientClean = true;
    }

private slots:
    void initTestCase()
    {
        desktop.reset(new ScopedDesktop(
            screen, qEnvironmentVariable("ORBELA_WINDOW_MANAGER", QStringLiteral("openbox")), true, secondScreen));
        QVERIFY2(desktop->isReady(), qPrintable(desktop->error()));
        QVERIFY2(server.start(), qPrintable(server.error()));
        server.serveAllHosts();
    }

    void cleanupTestCase()
    {
        if (client) {
            client->kill();
            client->waitForFinished(10000);
        }
        desktop.reset();
    }

    // What the window manager does, driven as a player's desktop does it;
    // each row ends with the pair as one window where it should be. Two
    // tables, so that each runs as a short test of its own.
    void raisesMovesAndLowers_data()
    {
        QTest::addColumn<QStringList>("steps");
        stepsRow("two clicks into the page", "click activity tab; click page; click page; expect 8 40 1348 600");
        stepsRow("the settings menu, then clicks into the page",
                 "click settings button; click page; click page; expect 8 40 1348 600");
        stepsRow("the settings popup from the title bar's menu, closed with Escape",
                 "choose settings in the title bar's menu; expect popup; expect 8 40 1348 600; key Escape; "
                 "expect no popup; expect 8 40 1348 600");
        stepsRow("a drag of the title bar with the window manager's move modifier",
                 "modifier-drag title 700 20 by -8 40; expect 0 80 1348 600");
        stepsRow("a move of the title bar", "wmctrl-e title 4 30 -1 -1; expect 4 30 1348 600");
        stepsRow("a move of the body", "wmctrl-e body 18 200 -1 -1; expect on the screen 18 200 1348 600");
        stepsRow("a move and resize of the body", "wmctrl-e body 10 50 1356 500; expect 10 50 1356 500");
        stepsRow("a drag of the title bar", "drag title 1040 10 by -8 60; expect 0 100 1348 600");
        // KWin stops the body at the screen's bottom and lets the title bar
        // go on; openbox takes both past it.
        stepsRow("a drag of the title bar past the screen's bottom",
                 "drag title 1040 10 by 72 610; expect the pair where the body ended");
        stepsRow("a resize of the title bar", "wmctrl-e title 0 20 1366 300; expect 0 20 1366 600");
        // Qt writes a scaled window's size hints in steps of a logical
        // pixel with each placement (two device pixels at 1.5): a window
        // manager reading them first rounds the body a device pixel
        // narrower (the body put at a width off those steps first), and
        // that notice comes with the title bar's resize.
        stepsRow("a resize of the title bar while the body is rounded to Qt's steps",
                 "wmctrl-e body 8 40 1348 600; expect 8 40 1348 600; hold the client; hints body written in Qt's steps; wait 500; wmctrl-e title 0 20 1366 300; wait 500; "
                 "release the client; expect 0 20 1366 600");
        stepsRow("a lower of the title bar, by the window manager's key where it has one",
                 "click title 1040 10; expect the click taken; lower title; expect 8 40 1348 600");
        // A lower goes below another program's window for both windows, and
        // the pair stays there: the keeper takes nothing back.
        stepsRow("a lower of the title bar below another program's window",
                 "start another program; click title 1040 10; expect the click taken; expect another program below; "
                 "lower title; expect another program above; expect 8 40 1348 600; wait 1000; "
                 "expect another program above; expect 8 40 1348 600");
        stepsRow("a lower of the body below another program's window",
                 "start another program; click page; expect the click taken; expect another program below; lower body; "
                 "expect another program above; expect 8 40 1348 600; wait 1000; expect another program above; "
                 "expect 8 40 1348 600");
        // Narrower than that, the title bar's items would lie over one another.
        stepsRow("a resize of the body to 600 pixels wide", "wmctrl-e body 8 40 600 600; expect 8 40 1210 600");
        // Over the screen's right edge, from a place away from the edges,
        // by as many pixels as every window manager's steps add up to.
        stepsRow("a keyboard move of the body",
                 "wmctrl-e body 108 40 1210 600; expect 108 40 1210 600; keyboard-move body by 80 80; "
                 "expect or on the screen where the keyboard move ended");
        stepsRow("a keyboard move of the title bar",
                 "wmctrl-e body 108 40 1210 600; expect 108 40 1210 600; keyboard-move title by 80 80; "
                 "expect or on the screen 188 120 1210 600");
    }

    void raisesMovesAndLowers() { windowManagerActs(); }

    void minimisesAndMaximises_data()
    {
        QTest::addColumn<QStringList>("steps");
        stepsRow("a minimise of the title bar and the restore",
                 "minimise title; expect minimised; restore; expect 8 40 1348 600");
        stepsRow("a minimise of the body and the restore",
                 "minimise body; expect minimised; restore; expect 8 40 1348 600");
        stepsRow("both windows minimised while the client is busy and the window manager slow, and the restore",
                 "hold the client; minimise title; minimise body; expect minimised where allowed; hold the window manager; "
                 "release the client; wait 1000; release the window manager; wait 1000; expect minimised; restore; "
                 "expect 8 40 1348 600");
        stepsRow("a minimise with an open question and the restore",
                 "click close button; expect popup; minimise title; expect minimised; restore; expect 8 40 1348 600; "
                 "expect popup; key Escape; expect no popup; expect 8 40 1348 600");
        // The window manager gives the body the keyboard while a question is
        // open and the client is busy: it reads the loss of the question's
        // keyboard and then runs its waits out together.
        stepsRow("an open question, the keyboard given to the body while the client is busy",
                 "click close button; expect popup; hold the client; activate body; wait 500; "
                 "slow the client for 3000; expect popup; key Escape; expect no popup; expect 8 40 1348 600");
        stepsRow("a maximise and un-maximise of the title bar",
                 "maximise title; expect 0 0 1366 744; unmaximise title; expect 8 40 1348 600");
        stepsRow("a maximise and un-maximise of the body",
                 "maximise body; expect 0 0 1366 744; unmaximise body; expect 8 40 1348 600");
        stepsRow("a maximise by the window manager, a restore by the client's button",
                 "maximise title; expect 0 0 1366 744; click maximise button; expect 8 40 1348 600");
        stepsRow("a maximise of the body by the window manager, a restore by the client's button",
                 "maximise body; expect 0 0 1366 744; click maximise button; expect 8 40 1348 600");
        stepsRow("the client's own minimise, then a restore from outside",
                 "click minimise button; expect minimised; restore; expect 8 40 1348 600");
        // A width off the narrowest by an odd number of pixels comes back
        // as it was, the title bar as wide, and the window manager's next
        // resize is followed.
        stepsRow("a resize of the body to an odd width, the client's own minimise, a restore from outside and a resize",
                 "wmctrl-e body 8 40 1347 600; expect 8 40 1347 600; click minimise button; expect minimised; restore; "
                 "expect 8 40 1347 600; wmctrl-e body 8 40 1350 600; expect 8 40 1350 600");
        stepsRow("the client's maximise and restore",
                 "click maximise button; expect 0 0 1366 744; click maximise button; expect 8 40 1348 600");
        stepsRow("full screen asked for the title bar, a restore by the client's button",
                 "state title add fullscreen; expect 0 0 1366 744; expect no state FULLSCREEN; click maximise button; "
                 "expect 8 40 1348 600");
        stepsRow("full screen asked for the body, a restore by the client's button",
                 "state body add fullscreen; expect 0 0 1366 744; expect no state FULLSCREEN; click maximise button; "
                 "expect 8 40 1348 600");
        // A busy window manager reads the client's two requests (leave full
        // screen, maximise) together, and the client reads the body's state
        // as the first answer left it: no maximised state, which is no
        // restore of the window manager's.
        stepsRow("full screen asked for the body, its state read between the window manager's two answers, "
                 "a restore by the client's button",
                 "hold the client; state body add fullscreen; wait 1000; hold the window manager; release the client; "
                 "wait 500; state body written without FULLSCREEN; wait 500; release the window manager; "
                 "expect 0 0 1366 744; expect no state FULLSCREEN; click maximise button; expect 8 40 1348 600");
    }

    void minimisesAndMaximises() { windowManagerActs(); }

    // The workspace and the sticky, above and below states the window manager
    // gives one window are the other's too: the pair is shown together on
    // every workspace, and in the layer of either, the title bar directly
    // above the body. Each row ends on the first workspace with no state left.
    void sharesDesktopStates_data()
    {
        QTest::addColumn<QStringList>("steps");
        stepsRow("the title bar kept above others, then not",
                 "state title add above; expect state ABOVE where supported; expect 8 40 1348 600; wait 1000; "
                 "expect 8 40 1348 600; state title remove above; expect no state ABOVE; expect 8 40 1348 600");
        stepsRow("the body kept above others, then not",
                 "state body add above; expect state ABOVE where supported; expect 8 40 1348 600; wait 1000; "
                 "expect 8 40 1348 600; state body remove above; expect no state ABOVE; expect 8 40 1348 600");
        stepsRow("the title bar kept below others, then not",
                 "state title add below; expect state BELOW where supported; expect 8 40 1348 600; wait 1000; "
                 "expect 8 40 1348 600; state title remove below; expect no state BELOW; expect 8 40 1348 600");
        stepsRow("the body kept below others, then not",
                 "state body add below; expect state BELOW where supported; expect 8 40 1348 600; wait 1000; "
                 "expect 8 40 1348 600; state body remove below; expect no state BELOW; expect 8 40 1348 600");
        stepsRow("the title bar moved to the second workspace",
                 "two workspaces; workspace title 1; expect workspace 1; switch to workspace 1; expect 8 40 1348 600; "
                 "workspace title 0; expect workspace 0; switch to workspace 0; expect 8 40 1348 600");
        stepsRow("the body moved to the second workspace",
                 "two workspaces; workspace body 1; expect workspace 1; switch to workspace 1; expect 8 40 1348 600; "
                 "workspace body 0; expect workspace 0; switch to workspace 0; expect 8 40 1348 600");
        stepsRow("the title bar on all workspaces, then on the first",
                 "two workspaces; workspace title all; expect workspace all; switch to workspace 1; "
                 "expect 8 40 1348 600; switch to workspace 0; workspace title 0; expect workspace 0; "
                 "expect no state STICKY; expect 8 40 1348 600");
        stepsRow("the body on all workspaces, then on the first",
                 "two workspaces; workspace body all; expect workspace all; switch to workspace 1; "
                 "expect 8 40 1348 600; switch to workspace 0; workspace body 0; expect workspace 0; "
                 "expect no state STICKY; expect 8 40 1348 600");
        stepsRow("the title bar made sticky, then not",
                 "two workspaces; state title add sticky; expect state STICKY where supported; switch to workspace 1; "
                 "expect the pair where its workspace is; switch to workspace 0; expect 8 40 1348 600; "
                 "state title remove sticky; expect no state STICKY; expect workspace 0; expect 8 40 1348 600");
        stepsRow("the body made sticky, then not",
                 "two workspaces; state body add sticky; expect state STICKY where supported; switch to workspace 1; "
                 "expect the pair where its workspace is; switch to workspace 0; expect 8 40 1348 600; "
                 "state body remove sticky; expect no state STICKY; expect workspace 0; expect 8 40 1348 600");
    }

    void sharesDesktopStates() { windowManagerActs(); }

    // Under a tiling window manager (i3), which floats the pair: it stays
    // one window where the client puts it, through the client's own drag and
    // the window manager's move, a click and keys into the page, the
    // client's minimise (which such a manager refuses) and its maximise.
    void floatsTogether_data()
    {
        QTest::addColumn<QStringList>("steps");
        stepsRow("after the start", "expect 8 40 1348 600");
        stepsRow("a drag of the title bar", "drag title 1040 10 by 100 60; expect 108 100 1348 600");
        stepsRow("a drag of the title bar with the window manager's move modifier",
                 "modifier-drag title 700 20 by -8 40; expect 0 80 1348 600");
        stepsRow("a click into the page, then keys typed into it",
                 "click page; expect the click taken; expect the keyboard in the page; key a; key b; "
                 "expect the keyboard in the page; expect 8 40 1348 600");
        stepsRow("the client's own minimise, refused",
                 "click minimise button; wait 3000; expect 8 40 1348 600; click page; expect the click taken; "
                 "expect the keyboard in the page; expect 8 40 1348 600");
        stepsRow("the client's maximise and restore",
                 "click maximise button; expect 0 0 1366 768; click maximise button; expect 8 40 1348 600");
    }

    void floatsTogether() { windowManagerActs(); }

    // Restores by the panel's task list, where the desktop has one (xfwm4-panel).
    void restoresFromTheTaskList_data()
    {
        QTest::addColumn<QStringList>("steps");
        stepsRow("the client's own minimise, then a restore from the task list",
                 "click minimise button; expect minimised; restore from the task list; expect 8 40 1348 600");
        stepsRow("a minimise of the title bar, then a restore from the task list",
                 "minimise title; expect minimised; restore from the task list; expect 8 40 1348 600");
    }

    void restoresFromTheTaskList() { windowManagerActs(); }

    // A question open when a game's start hides both windows to the tray,
    // answered there: the client still runs with its tray icon, sends no
    // exit report, and the tray menu's "显示大厅" brings the windows back.
    void questionAnsweredInTheTray_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::addColumn<QString>("answer");
        QTest::newRow("the exit question, Escape") << false << QStringLiteral("Escape");
        QTest::newRow("the removal question, Return on 确定") << true << QStringLiteral("Return");
    }

    void questionAnsweredInTheTray()
    {
        QFETCH(bool, removal);
        QFETCH(QString, answer);
        clientClean = false;
        QVERIFY2(startClient(true), qPrintable(startProblem));
        QVERIFY2(waitUntil([&] { return trayIcon() != 0; }, 10000, lookMs), "no tray icon");
        QString problem;
        QVERIFY2(pairSettlesAt(startBody(), &problem), qPrintable(problem));
        const int startsBefore = server.hitsWithStatus(QStringLiteral("startGame"));
        QVERIFY(server.setFault(QStringLiteral("/client/api/ajaxGetGame"), QStringLiteral("delay-headers:4")));
        // The start button asks the store for the game once the local page is
        // shown. A loaded machine can show the page after the click, which then
        // starts nothing; the player clicks again, as they would.
        const QString gameRoute = QStringLiteral("/client/api/ajaxGetGame");
        const int asksBefore = server.requests(gameRoute).size();
        auto storeAsked = [&] { return server.requests(gameRoute).size() > asksBefore; };
        for (int attempt = 0; attempt < 5 && !storeAsked(); ++attempt) {
            QVERIFY(click(onBody(startBody(), ClientPoints::localTab)));
            QVERIFY(pause(400) && click(onBody(startBody(), ClientPoints::firstRowStartButton)));
            waitUntil(storeAsked, 3000, lookMs);
        }
        QVERIFY2(storeAsked(), "the start button did not ask the store for the game");
        // While the store is slow to answer, the question opens.
        QVERIFY(pause(300) && click(onBody(startBody(), removal ? firstRowDeleteButton : closeButton)));
        QVERIFY2(waitUntil([&] { return popupShown(); }, 10000, lookMs),
                 qPrintable(QStringLiteral("no question; the pair: ") + pairProblem(startBody())));
        QVERIFY2(waitUntil([&] { return server.hitsWithStatus(QStringLiteral("startGame")) == startsBefore + 1; },
                           20000),
                 "the game did not start");
        QVERIFY2(waitUntil([&] { return !desktop::windowView(titleBar).viewable && !desktop::windowView(body).viewable; },
                           10000, lookMs),
                 "the windows did not go to the tray");
        QVERIFY2(popupShown(), "the question went with the windows");
        QVERIFY(server.clearFaults());
        QVERIFY(keys(answer));
        QVERIFY2(waitUntil([&] { return !popupShown(); }, 10000, lookMs), "the question was not answered");
        // Had the answer ended the client, it would be gone by now.
        QVERIFY2(!client->waitForFinished(2000),
                 qPrintable(QStringLiteral("the answer ended the client with status %1").arg(client->exitCode())));
        QCOMPARE(client->state(), QProcess::Running);
        QVERIFY2(trayIcon() != 0, "the tray icon is gone");
        QCOMPARE(server.hitsWithStatus(QStringLiteral("closeOrbela")), 0);
        if (removal) {
            QVERIFY2(waitUntil([&] { return !QDir(clientDir->clientPath() + QStringLiteral("/VRGames/1001")).exists(); }),
                     "the confirmed removal did not remove the game");
        }
        QVERIFY2(pickTrayEntry(0), "no tray menu"); // " 显示大厅 "
        QVERIFY2(pairSettlesAt(startBody(), &problem), qPrintable(problem));
        client->kill();
        client->waitForFinished(10000);
    }

    // The client's three ends still end it: the exit (from the title bar's
    // question or the tray menu) with its report, and a confirmed look-up
    // failure; the updater's hand-over is TestClientStartUp's.
    // The window manager moves the body onto the second screen, scaled
    // otherwise than the first: the title bar follows it there, over it to
    // the device pixel, at that screen's scale.
    void followsOntoTheSecondScreen()
    {
        if (secondScreen.isEmpty())
            QSKIP("the desktop has one screen (ORBELA_SECOND_SCREEN gives it two)");
        const QString factors = clientScale();
        const qreal secondRatio = factors.section(QLatin1Char(','), 1, 1).toDouble();
        QVERIFY2(secondRatio > 0, "ORBELA_CLIENT_SCALE names no factor of the second screen");
        clientClean = false;
        QVERIFY2(startClient(false), qPrintable(startProblem));
        QString problem;
        QVERIFY2(pairSettlesAt(startBody(), &problem), qPrintable(QStringLiteral("on the first screen: ") + problem));
        // Onto the second screen, which starts at the first one's width, and
        // there once more, where the windows are of that screen's size already.
        for (const QPoint &into : {QPoint(40, 60), QPoint(100, 120)}) {
            const QPoint secondCorner(screen.width() + into.x(), into.y());
            QVERIFY(desktop::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(body),
                                     QStringLiteral("-e"),
                                     QStringLiteral("0,%1,%2,-1,-1").arg(secondCorner.x()).arg(secondCorner.y())}));
            const int titleBarHeight = qRound(WindowPair::kTitleBarHeight * secondRatio);
            const auto secondScreenProblem = [&] {
                const QRect top = desktop::windowView(titleBar).rect;
                const QRect bottom = desktop::windowView(body).rect;
                QStringList problems;
                if (bottom.topLeft() != secondCorner)
                    problems << QStringLiteral("body at %1, not at %2,%3")
                                    .arg(describe(bottom))
                                    .arg(secondCorner.x())
                                    .arg(secondCorner.y());
                if (top != QRect(bottom.topLeft(), QSize(bottom.width(), titleBarHeight)))
                    problems << QStringLiteral("title bar at %1 over a body at %2").arg(describe(top), describe(bottom));
                return problems.join(QStringLiteral("; "));
            };
            pause(300);
            waitUntil([&] { return secondScreenProblem().isEmpty(); }, 10000, lookMs);
            qInfo("frames: title bar %s, body %s", qPrintable(describe(desktop::windowView(titleBar).rect)),
                  qPrintable(describe(desktop::windowView(body).rect)));
            QVERIFY2(secondScreenProblem().isEmpty(), qPrintable(secondScreenProblem()));
            // Still so once the pair has settled.
            pause(1000);
            QVERIFY2(secondScreenProblem().isEmpty(), qPrintable(QStringLiteral("settled: ") + secondScreenProblem()));
        }
    }

    void threeEndsStillEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("the exit question confirmed") << QStringLiteral("close");
        QTest::newRow("the tray menu's 退出大厅") << QStringLiteral("tray");
        QTest::newRow("a confirmed look-up failure") << QStringLiteral("look-up");
    }

    void threeEndsStillEnd()
    {
        QFETCH(QString, end);
        clientClean = false;
        const int reportsBefore = server.hitsWithStatus(QStringLiteral("closeOrbela"));
        if (end == QLatin1String("look-up")) {
            if (client)
                client->kill();
            client.reset(new QProcess);
            clientDir.reset(new ClientDirectory);
            QVERIFY(clientDir->isReady());
            storeWindowSettings(*clientDir, bodyRect);
            // An empty host part fails without a query leaving the machine.
            startClientOnX(*clientDir, *client, QStringLiteral(":8801"));
            QVERIFY2(waitUntil([&] { return popupShown(); }, 60000, lookMs), "no look-up failure shown");
            QVERIFY(clickQuestionButton(QPoint(340 + 45, 215 + 16))); // the one button, at the right
        } else {
            QVERIFY2(startClient(false), qPrintable(startProblem));
            QString problem;
            QVERIFY2(pairSettlesAt(startBody(), &problem), qPrintable(problem));
            if (end == QLatin1String("tray")) {
                QVERIFY2(waitUntil([&] { return trayIcon() != 0; }, 10000, lookMs), "no tray icon");
                QVERIFY2(pickTrayEntry(3), "no tray menu"); // " 退出大厅 "
            } else {
                QVERIFY(click(onBody(startBody(), closeButton)));
                QVERIFY2(waitUntil([&] { return popupShown(); }, 10000, lookMs),
                         qPrintable(QStringLiteral("no question; the pair: ") + pairProblem(startBody())));
                QVERIFY(clickQuestionButton(questionOkButton));
            }
        }
        QVERIFY2(client->waitForFinished(30000), "the client did not end");
        QCOMPARE(client->exitStatus(), QProcess::NormalExit);
        QCOMPARE(client->exitCode(), 0);
        QCOMPARE(server.hitsWithStatus(QStringLiteral("closeOrbela")), reportsBefore + (end == "look-up" ? 0 : 1));
    }
};

QTEST_GUILESS_MAIN(TestClientUnderWindowManager)
#include "TestClientUnderWindowManager.moc"
