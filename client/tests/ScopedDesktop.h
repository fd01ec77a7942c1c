#pragma once
// A player's desktop of the test's own: an X server with a window manager
// (openbox, xfwm4, mutter or KWin, as a player's desktop runs it, or mutter or
// KWin as a Wayland compositor nested in a window of it, managing the X
// clients of its Xwayland) and, when asked, a trayer system tray along the
// bottom edge, started in that order so the tray is there before any client
// asks for it. While it lives, DISPLAY (and XAUTHORITY for an Xwayland)
// names it. The free functions read the desktop as the window manager
// publishes it and as the X server itself stacks it, and act on it with the
// tools a player's desktop uses (xdotool, wmctrl).

#include "tests/ScopedSessionBus.h"
#include "tests/ScopedXServer.h"
#include "tests/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace desktop {

// The X server the player sits at when it is not DISPLAY's: the one a nested
// compositor's window lies on, which shows the desktop and takes the pointer
// and keys. Input faked on the compositor's Xwayland reaches only X clients;
// the compositor, which manages their windows, takes its input from its window.
inline QByteArray &playerDisplay()
{
    static QByteArray display;
    return display;
}

// Runs a tool; false when it failed. Its standard output goes to output when
// asked for. Tools for the player's screen, pointer and keys run at the
// player's display.
inline bool runTool(const QString &program, const QStringList &arguments, QString *output = nullptr,
                    bool atPlayersDisplay = false)
{
    QProcess tool;
    if (atPlayersDisplay && !playerDisplay().isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(playerDisplay()));
        tool.setProcessEnvironment(env);
    }
    tool.start(program, arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput());
    return true;
}

// A tool's standard output; empty when it failed.
inline QString run(const QString &program, const QStringList &arguments)
{
    QString output;
    runTool(program, arguments, &output);
    return output;
}

inline bool xdotool(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments);
}

// Pointer and keys as the player's (xdotool mousemove, click, key...).
inline bool input(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments, nullptr, true);
}

inline bool wmctrl(const QStringList &arguments)
{
    return runTool(QStringLiteral("wmctrl"), arguments);
}

inline QString hex(quint32 id)
{
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

// A window of the root property's list (xprop's "window id # 0x.., 0x..").
inline QVector<quint32> rootWindowList(const char *property)
{
    QVector<quint32> ids;
    const QString text = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QLatin1String(property)});
    QRegularExpressionMatchIterator matches = QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(text);
    while (matches.hasNext())
        ids << matches.next().captured(0).toUInt(nullptr, 16);
    return ids;
}

// The managed windows, bottom first, as the window manager stacks them.
inline QVector<quint32> stackingOrder()
{
    return rootWindowList("_NET_CLIENT_LIST_STACKING");
}

inline quint32 activeWindow()
{
    const QVector<quint32> active = rootWindowList("_NET_ACTIVE_WINDOW");
    return active.isEmpty() ? 0 : active.first();
}

// The atoms of a window's ATOM list property as the window manager keeps it:
// its states (_NET_WM_STATE: _NET_WM_STATE_MAXIMIZED_VERT, ...) or the
// actions it allows on the window (_NET_WM_ALLOWED_ACTIONS: _NET_WM_ACTION_MOVE, ...).
// A window of 0 is the root: what the window manager supports (_NET_SUPPORTED).
inline QStringList windowAtoms(quint32 id, const char *property)
{
    const QString text = run(QStringLiteral("xprop"), QStringList{id ? QStringLiteral("-id") : QStringLiteral("-root")}
                                                          + (id ? QStringList{hex(id)} : QStringList())
                                                          + QStringList{QLatin1String(property)});
    return text.contains(QLatin1Char('='))
               ? text.section(QLatin1Char('='), 1).simplified().split(QStringLiteral(", "), Qt::SkipEmptyParts)
               : QStringList();
}

// A number a window holds (_NET_WM_USER_TIME, ...); a window of 0 is the root
// (_NET_CURRENT_DESKTOP, ...). -1 where it holds none.
inline qint64 windowNumber(quint32 id, const char *property)
{
    const QString text = run(QStringLiteral("xprop"), QStringList{id ? QStringLiteral("-id") : QStringLiteral("-root")}
                                                          + (id ? QStringList{hex(id)} : QStringList())
                                                          + QStringList{QLatin1String(property)});
    bool ok = false;
    const qint64 value = text.section(QLatin1Char('='), 1).trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

inline qint64 rootNumber(const char *property)
{
    return windowNumber(0, property);
}

// The first managed window with exactly this title; 0 when there is none.
inline quint32 managedWindow(const QString &title)
{
    for (const QString &line : run(QStringLiteral("wmctrl"), {QStringLiteral("-l")}).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^(0x[0-9a-f]+)\\s+-?\\d+\\s+\\S+\\s(.*)$")).match(line);
        if (match.hasMatch() && match.captured(2) == title)
            return match.captured(1).toUInt(nullptr, 16);
    }
    return 0;
}

// Waits until the window manager has taken both of the client's windows in
// (its client list names them): a client posts its start once its services
// run, which a busy window manager may not have caught up with. False when
// the time ran out.
inline bool managedPair(quint32 &titleBar, quint32 &body, int timeoutMs = 20000)
{
    return waitUntil(
        [&] {
            titleBar = managedWindow(QStringLiteral("Orbela游戏平台"));
            body = managedWindow(QStringLiteral("Orbela"));
            return titleBar && body;
        },
        timeoutMs, 250);
}

struct WindowView
{
    QRect rect;
    bool viewable = false;
};

// Where the window lies on the screen and whether it is shown.
inline WindowView windowView(quint32 id)
{
    const QString text = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(id)});
    auto number = [&text](const char *label) {
        const QRegularExpressionMatch match =
            QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
        return match.captured(1).toInt();
    };
    return WindowView{QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                            number("Height")),
                      text.contains(QLatin1String("Map State: IsViewable"))};
}

// Whether a player sees the window: shown, and not minimised by a window
// manager that keeps its minimised windows mapped (mutter does).
inline bool inSight(quint32 id)
{
    return windowView(id).viewable
           && !windowAtoms(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

// The shown child windows of a window (the icons a tray panel holds).
inline QVector<quint32> shownChildren(quint32 id)
{
    QVector<quint32> children;
    const QString text = run(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"), hex(id)});
    QRegularExpressionMatchIterator matches =
        QRegularExpression(QStringLiteral("^\\s+(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)[+-]"),
                           QRegularExpression::MultilineOption)
            .globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const quint32 child = match.captured(1).toUInt(nullptr, 16);
        if (match.captured(2).toInt() > 1 && match.captured(3).toInt() > 1 && windowView(child).viewable)
            children << child;
    }
    return children;
}

// A connection to the X server DISPLAY names, closed when it goes.
using XConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

inline XConnection connectX()
{
    return XConnection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
}

template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    return std::unique_ptr<Reply, decltype(&std::free)>(reply, &std::free);
}

inline xcb_window_t rootWindow(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

inline xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto reply =
        owned(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// The window a WINDOW property names; 0 when it names none or the window is gone.
inline quint32 windowProperty(xcb_connection_t *connection, quint32 window, const char *name)
{
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom(connection, name), XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

// The window manager that runs now, by its name: the root's
// _NET_SUPPORTING_WM_CHECK names a live window that names itself (a window
// manager that ended leaves the root's property naming a destroyed window).
// Empty when none runs.
inline QString runningWindowManager()
{
    const XConnection connection = connectX();
    if (xcb_connection_has_error(connection.get()))
        return QString();
    const quint32 check = windowProperty(connection.get(), rootWindow(connection.get()), "_NET_SUPPORTING_WM_CHECK");
    if (!check || windowProperty(connection.get(), check, "_NET_SUPPORTING_WM_CHECK") != check)
        return QString();
    const auto name = owned(xcb_get_property_reply(
        connection.get(),
        xcb_get_property(connection.get(), 0, check, atom(connection.get(), "_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY,
                         0, 256),
        nullptr));
    const QString text = name ? QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name.get())),
                                                  xcb_get_property_value_length(name.get()))
                              : QString();
    return text.isEmpty() ? hex(check) : text;
}

// The shown windows among the root's children, bottom first, as the X server
// itself stacks them: under a reparenting window manager, the frames.
inline QVector<quint32> shownTopLevels()
{
    QVector<quint32> shown;
    const XConnection connection = connectX();
    if (xcb_connection_has_error(connection.get()))
        return shown;
    const xcb_window_t root = rootWindow(connection.get());
    const auto tree = owned(xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), root), nullptr));
    if (!tree)
        return shown;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = owned(xcb_get_window_attributes_reply(
            connection.get(), xcb_get_window_attributes(connection.get(), children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            shown << children[i];
    }
    return shown;
}

// The root's child that holds the window: its frame, or the window itself
// where the window manager did not reparent it; 0 when it is gone.
inline quint32 topLevelOf(quint32 window)
{
    const XConnection connection = connectX();
    while (!xcb_connection_has_error(connection.get())) {
        const auto tree =
            owned(xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), window), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
    return 0;
}

// The window that has the keyboard, as the X server says; 0 when none has.
inline quint32 inputFocus()
{
    const XConnection connection = connectX();
    if (xcb_connection_has_error(connection.get()))
        return 0;
    const auto reply =
        owned(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
    return reply && reply->focus > XCB_INPUT_FOCUS_POINTER_ROOT ? reply->focus : 0;
}

// Sends the window manager a client message about the window, as a pager or
// a task bar does (to the root); false when it could not be sent.
inline bool askWindowManager(quint32 window, const char *type, const std::array<quint32, 5> &data)
{
    const XConnection connection = connectX();
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection.get(), type);
    std::copy(data.begin(), data.end(), message.data.data32);
    const auto error = owned(xcb_request_check(
        connection.get(),
        xcb_send_event_checked(connection.get(), 0, rootWindow(connection.get()),
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char *>(&message))));
    return message.type != XCB_ATOM_NONE && !xcb_connection_has_error(connection.get()) && !error;
}

// The source a pager gives in its messages to the window manager.
const quint32 fromPager = 2;

// Asks the window manager to put the window at the bottom, as a pager or a
// task bar's window menu does (_NET_RESTACK_WINDOW from a pager): some window
// managers take a program's own request to lower a window as one to lower it
// among that program's windows only.
inline bool lowerWindow(quint32 window)
{
    return askWindowManager(window, "_NET_RESTACK_WINDOW", {fromPager, XCB_NONE, XCB_STACK_MODE_BELOW, 0, 0});
}

// Starts the window manager's keyboard move of the window, as a pager does
// (_NET_WM_MOVERESIZE_MOVE_KEYBOARD): the arrow keys then move it, Return ends it.
inline bool startKeyboardMove(quint32 window)
{
    const quint32 moveKeyboard = 10;
    return askWindowManager(window, "_NET_WM_MOVERESIZE", {0, 0, moveKeyboard, 0, fromPager});
}

// Whether some client owns the system tray of the first screen.
inline bool trayIsOwned()
{
    const XConnection connection = connectX();
    if (xcb_connection_has_error(connection.get()))
        return false;
    const auto owner = owned(xcb_get_selection_owner_reply(
        connection.get(), xcb_get_selection_owner(connection.get(), atom(connection.get(), "_NET_SYSTEM_TRAY_S0")),
        nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace desktop

class ScopedDesktop
{
public:
    // How a window manager starts as a player's desktop runs it, and what a
    // player presses under it.
    struct Kind
    {
        QString program;
        QStringList arguments;
        // Desktop window managers talk to their settings and to each other
        // over a session bus; each gets one and a runtime folder of its own.
        bool needsSessionBus = false;
        QStringList environment;
        // The key that lowers the active window; empty where the desktop binds
        // none (GNOME's Alt+Escape cycles windows, KWin leaves it unbound).
        QString lowerKey;
        // Held to drag a window by any point (GNOME's and KWin's: Super).
        QString moveModifier;
        // The key that starts the keyboard move of the active window; empty
        // where the desktop binds none that works here (a pager's message
        // starts it then).
        QString keyboardMoveKey;
        // A Wayland compositor in a window on the X server, its X clients on
        // the Xwayland it starts: the desktop is then that Xwayland.
        bool nested = false;
        // Xfce's own panel, with its task list and its tray, in place of
        // trayer; no desktop window lies below the windows.
        bool xfcePanel = false;
        // A window that lay wholly on the screen stays there against its
        // program's requests (mutter's): only the player's own move takes it
        // past the edge.
        bool keepsWindowsOnScreen = false;
        // A tiling desktop's bar holds its tray: the desktop has none.
        bool hasTray = true;
        // The window manager's stacking list tells only the order it made
        // itself (i3's): a client's own restack of its frames is not in it.
        bool listsOwnOrderOnly = false;
        // Its list is the order in which the windows were shown (fluxbox's):
        // where another program's window lies against the pair is not in it.
        bool listsInShownOrder = false;
        // It has no keyboard move (fluxbox): a pager's request for one is refused.
        bool hasKeyboardMove = true;
    };

    // The window managers the desktop can run: openbox, xfwm4, mutter, kwin,
    // fluxbox and i3 (a tiling one, with no bar) on the X server; xfwm4-panel, xfwm4 with xfce4-panel; mutter-xwayland and
    // kwin-xwayland, the compositors nested in a window of the X server, as
    // the X window managers of their Xwayland.
    static Kind kindNamed(const QString &name, const QSize &screen, const QString &hostDisplay)
    {
        Kind kind = startedKind(name, screen, hostDisplay);
        kind.keepsWindowsOnScreen = kind.program == QLatin1String("mutter");
        return kind;
    }

    // How each window manager starts, and the keys of its desktop.
    static Kind startedKind(const QString &name, const QSize &screen, const QString &hostDisplay)
    {
        if (name == QLatin1String("xfwm4-panel")) {
            Kind xfce = kindNamed(QStringLiteral("xfwm4"), screen, hostDisplay);
            xfce.xfcePanel = true;
            // No accessibility bus, which would outlive the desktop.
            xfce.environment << QStringLiteral("NO_AT_BRIDGE=1");
            return xfce;
        }
        if (name == QLatin1String("openbox"))
            return Kind{name, {QStringLiteral("--sm-disable")}, false, {}, QStringLiteral("alt+Escape"),
                        QStringLiteral("alt")};
        if (name == QLatin1String("xfwm4"))
            return Kind{name,
                        {QStringLiteral("--replace"), QStringLiteral("--sm-client-disable")},
                        true,
                        {},
                        QStringLiteral("shift+alt+Page_Down"),
                        QStringLiteral("alt"),
                        QStringLiteral("alt+F7")};
        if (name == QLatin1String("mutter"))
            return Kind{name,
                        {QStringLiteral("--x11"), QStringLiteral("--replace"), QStringLiteral("--sm-disable")},
                        true,
                        {},
                        QString(),
                        QStringLiteral("super"),
                        QStringLiteral("alt+F7")};
        if (name == QLatin1String("kwin"))
            return Kind{QStringLiteral("kwin_x11"), {QStringLiteral("--replace")}, true,
                        {QStringLiteral("QT_QPA_PLATFORM=xcb")}, QString(), QStringLiteral("super"),
                        QStringLiteral("alt+F7")};
        // fluxbox's own toolbar is off (trayer holds the tray); its keys are
        // the ones it ships, Alt dragging a window by any point, and
        // Alt+Escape lowering the active window, as openbox's does.
        if (name == QLatin1String("fluxbox")) {
            Kind fluxbox{name, {}, false, {}, QStringLiteral("alt+Escape"), QStringLiteral("alt")};
            fluxbox.listsInShownOrder = true;
            fluxbox.hasKeyboardMove = false;
            return fluxbox;
        }
        if (name == QLatin1String("i3")) {
            Kind i3{name, {}, false, {}, QString(), QStringLiteral("alt")};
            i3.hasTray = false;
            i3.listsOwnOrderOnly = true;
            return i3;
        }
        if (name == QLatin1String("mutter-xwayland"))
            return Kind{QStringLiteral("mutter"),
                        {QStringLiteral("--wayland"), QStringLiteral("--nested"), QStringLiteral("--sm-disable")},
                        true,
                        {QStringLiteral("MUTTER_DEBUG_DUMMY_MODE_SPECS=%1x%2")
                             .arg(screen.width())
                             .arg(screen.height())},
                        QString(),
                        QStringLiteral("super"),
                        QString(),
                        true};
        if (name == QLatin1String("kwin-xwayland"))
            return Kind{QStringLiteral("kwin_wayland"),
                        {QStringLiteral("--x11-display"), hostDisplay, QStringLiteral("--width"),
                         QString::number(screen.width()), QStringLiteral("--height"), QString::number(screen.height()),
                         QStringLiteral("--xwayland")},
                        true,
                        {},
                        QString(),
                        QStringLiteral("super"),
                        QStringLiteral("alt+F7"),
                        true};
        return Kind();
    }

    // secondScreen: a second screen right of the first, where given.
    ScopedDesktop(const QSize &screen, const QString &windowManagerName, bool withTray,
                  const QSize &secondScreen = QSize())
        : server(screen, secondScreen)
        , hostDisplay(qgetenv("DISPLAY"))
        , earlierAuthority(qgetenv("XAUTHORITY"))
        , kind(kindNamed(windowManagerName, screen, QString::fromLocal8Bit(hostDisplay)))
        , name(windowManagerName)
    {
        if (!server.isRunning()) {
            problem = QStringLiteral("Xvfb did not start");
            return;
        }
        if (kind.program.isEmpty()) {
            problem = QStringLiteral("no window manager is called \"%1\"").arg(name);
            return;
        }
        // The window manager and the tray keep their settings and caches here.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (kind.xfcePanel && !writeXfcePanelSettings()) {
            problem = QStringLiteral("could not write xfce4-panel's settings");
            return;
        }
        if (kind.program.startsWith(QLatin1String("kwin")) && !writeKWinSettings()) {
            problem = QStringLiteral("could not write KWin's settings");
            return;
        }
        if ((kind.program == QLatin1String("fluxbox") || kind.program == QLatin1String("i3"))
            && !writeOwnSettings()) {
            problem = QStringLiteral("could not write the settings of ") + name;
            return;
        }
        if (kind.needsSessionBus) {
            // What the bus starts (xfconfd with the panel's layout, KWin's
            // shortcut daemon) reads and writes the desktop's folders.
            bus.reset(new ScopedSessionBus(env));
            if (!bus->isRunning()) {
                problem = name + QStringLiteral(" has no session bus: ") + bus->error();
                return;
            }
            env = bus->environment(env);
        }
        for (const QString &variable : kind.environment)
            env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        windowManager.setProcessEnvironment(env);
        windowManager.setProcessChannelMode(QProcess::MergedChannels);
        windowManager.setStandardOutputFile(logPath());
        windowManager.start(programPath(), kind.arguments + settingsArguments());
        if (!waitUntil([this] { return windowManager.state() == QProcess::NotRunning
                                       || ((!kind.nested || onXwayland())
                                           && !desktop::runningWindowManager().isEmpty()); },
                       30000)
            || windowManager.state() == QProcess::NotRunning) {
            problem = startProblem();
            return;
        }
        if (withTray && !kind.hasTray) {
            // Nothing to hold the tray.
        } else if (withTray && kind.xfcePanel) {
            if (!startXfcePanel(env))
                return;
        } else if (withTray) {
            // On the compositor's Xwayland, where it runs nested.
            env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(qgetenv("DISPLAY")));
            if (qEnvironmentVariableIsSet("XAUTHORITY"))
                env.insert(QStringLiteral("XAUTHORITY"), qEnvironmentVariable("XAUTHORITY"));
            tray.setProcessEnvironment(env);
            tray.setProcessChannelMode(QProcess::MergedChannels);
            tray.setStandardOutputFile(home.filePath(QStringLiteral("tray.log")));
            // A window manager still starting may drop the panel's map request
            // (openbox does, before it has taken the windows already there):
            // the panel then never shows, and the tray is started again.
            bool trayHeld = false;
            for (int attempt = 0; attempt < 3 && !trayHeld; ++attempt) {
                if (tray.state() != QProcess::NotRunning) {
                    tray.kill();
                    tray.waitForFinished(5000);
                }
                tray.start(QStringLiteral("trayer"),
                           {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("percent"),
                            QStringLiteral("--width"), QStringLiteral("100"),
                            QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                            QStringLiteral("true"), QStringLiteral("--SetPartialStrut"), QStringLiteral("true"),
                            QStringLiteral("--transparent"), QStringLiteral("false"), QStringLiteral("--tint"),
                            QStringLiteral("0x404040")});
                trayHeld = waitUntil(
                    [] { return desktop::trayIsOwned() && desktop::managedWindow(QStringLiteral("panel")); }, 10000,
                    100);
            }
            if (!trayHeld) {
                problem = QStringLiteral("trayer did not hold the tray under %1 in three starts").arg(name)
                          + lastWords(home.filePath(QStringLiteral("tray.log")));
                return;
            }
        }
        ready = true;
    }
    ~ScopedDesktop()
    {
        for (QProcess *process : {&tray, &windowManager}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(5000);
            }
        }
        desktop::playerDisplay().clear();
        qputenv("DISPLAY", hostDisplay);
        if (earlierAuthority.isNull())
            qunsetenv("XAUTHORITY");
        else
            qputenv("XAUTHORITY", earlierAuthority);
    }
    ScopedDesktop(const ScopedDesktop &) = delete;
    ScopedDesktop &operator=(const ScopedDesktop &) = delete;

    bool isReady() const { return ready; }
    QString error() const { return problem; }
    // Ends the window manager as a session's end does (SIGTERM), the X server
    // and the clients left running; true when it ended in time.
    bool stopWindowManager()
    {
        windowManager.terminate();
        return windowManager.waitForFinished(10000);
    }
    // Ends the X server under the window manager and the clients; the
    // desktop is gone then, and only its destruction is left.
    bool endXServer() { return server.end(); }
    QString windowManagerName() const { return name; }
    qint64 windowManagerProcess() const { return windowManager.processId(); }
    QString lowerKey() const { return kind.lowerKey; }
    QString moveModifier() const { return kind.moveModifier; }
    QString keyboardMoveKey() const { return kind.keyboardMoveKey; }
    bool keepsWindowsOnScreen() const { return kind.keepsWindowsOnScreen; }
    bool listsOwnOrderOnly() const { return kind.listsOwnOrderOnly; }
    bool listsInShownOrder() const { return kind.listsInShownOrder; }
    bool hasKeyboardMove() const { return kind.hasKeyboardMove; }
    // The tray's panel window; 0 without a tray.
    quint32 trayPanel() const { return desktop::managedWindow(QStringLiteral("panel")); }

    // A point of xfce4-panel's task list on its one entry; a null point
    // without one. The entry fills the task list, which starts at the panel's
    // left edge and ends where the tray plugin's window, the panel's one
    // shown child window, begins.
    QPoint taskListEntry() const
    {
        const quint32 panel = desktop::managedWindow(QStringLiteral("xfce4-panel"));
        const desktop::XConnection connection = desktop::connectX();
        if (!kind.xfcePanel || !panel || xcb_connection_has_error(connection.get()))
            return QPoint();
        const QRect panelRect = desktop::windowView(panel).rect;
        const auto tree = desktop::owned(
            xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), panel), nullptr));
        if (!tree)
            return QPoint();
        int end = 0;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const auto geometry = desktop::owned(
                xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), children[i]), nullptr));
            if (geometry && geometry->height > 1 && desktop::windowView(children[i]).viewable)
                end = geometry->x;
        }
        return end > 0 ? QPoint(panelRect.x() + end / 2, panelRect.center().y()) : QPoint();
    }

private:
    QString logPath() const { return home.filePath(QStringLiteral("window-manager.log")); }

    // xfce4-panel's layout, in the folder where the settings daemon reads it:
    // one panel of size 24 along the bottom edge, the task list, then the
    // tray. Written before the session bus starts the daemon.
    bool writeXfcePanelSettings()
    {
        const QString folder = home.filePath(QStringLiteral("config/xfce4/xfconf/xfce-perchannel-xml"));
        QFile settings(folder + QStringLiteral("/xfce4-panel.xml"));
        return QDir().mkpath(folder) && settings.open(QIODevice::WriteOnly)
               && settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=10;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="24"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="systray"/>
  </property>
</channel>
)") > 0;
    }

    // KWin binds no key to its keyboard move: Alt+F7, as it once did and
    // the other desktops still do. Its pull of a moved window onto the
    // screen's edges and onto other windows near it is off, so that a move
    // comes where the keys take it.
    bool writeKWinSettings()
    {
        const auto write = [this](const char *name, const char *text) {
            QFile file(home.filePath(QStringLiteral("config/") + QLatin1String(name)));
            return file.open(QIODevice::WriteOnly) && file.write(text) > 0;
        };
        return QDir().mkpath(home.filePath(QStringLiteral("config")))
               && write("kglobalshortcutsrc", "[kwin]\nWindow Move=Alt+F7,,Move Window\n")
               && write("kwinrc", "[Windows]\nBorderSnapZone=0\nWindowSnapZone=0\nCenterSnapZone=0\n");
    }

    // fluxbox's and i3's settings, in a file of the desktop's own. fluxbox
    // writes its defaults over the file it is given where its folder in
    // HOME has none: its settings are that one.
    QString ownSettingsPath() const
    {
        return home.filePath(kind.program == QLatin1String("fluxbox") ? QStringLiteral(".fluxbox/init")
                                                                       : QStringLiteral("config/i3"));
    }

    // fluxbox: no toolbar, the keys it ships, no wallpaper (its setter
    // would open a window to say it has no image viewer). i3: no bar, no
    // rule for any window, Alt dragging a floating window, the keyboard not
    // following the pointer.
    bool writeOwnSettings()
    {
        const auto write = [](const QString &path, const QByteArray &text) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        if (!QDir().mkpath(QFileInfo(ownSettingsPath()).path()))
            return false;
        if (kind.program == QLatin1String("i3"))
            return write(ownSettingsPath(), "font pango:monospace 8\nfloating_modifier Mod1\nfocus_follows_mouse no\n");
        const QString overlay = ownSettingsPath() + QStringLiteral("-overlay");
        const QString keys = ownSettingsPath() + QStringLiteral("-keys");
        QFile shipped(QStringLiteral("/etc/X11/fluxbox/keys"));
        return shipped.open(QIODevice::ReadOnly) && write(keys, shipped.readAll() + "\nMod1 Escape :Lower\n")
               && write(overlay, "background: none\n")
               && write(ownSettingsPath(), "session.configVersion: 13\n"
                                           "session.screen0.toolbar.visible: false\n"
                                           "session.screen0.workspaces: 4\n"
                                           "session.keyFile: "
                                               + keys.toLocal8Bit() + "\n"
                                           "session.menuFile: /etc/X11/fluxbox/fluxbox-menu\n"
                                           "session.styleFile: /usr/share/fluxbox/styles/Squared_for_Debian\n"
                                           "session.styleOverlay: "
                                               + overlay.toLocal8Bit() + "\n");
    }

    QStringList settingsArguments() const
    {
        if (kind.program == QLatin1String("fluxbox"))
            return {QStringLiteral("-rc"), ownSettingsPath()};
        if (kind.program == QLatin1String("i3"))
            return {QStringLiteral("-c"), ownSettingsPath()};
        return {};
    }

    // xfce4-panel, holding the tray once it has taken its place.
    bool startXfcePanel(const QProcessEnvironment &env)
    {
        tray.setProcessEnvironment(env);
        tray.setProcessChannelMode(QProcess::MergedChannels);
        tray.setStandardOutputFile(home.filePath(QStringLiteral("tray.log")));
        tray.start(QStringLiteral("xfce4-panel"), {QStringLiteral("--sm-client-disable")});
        if (waitUntil([] { return desktop::trayIsOwned() && desktop::managedWindow(QStringLiteral("xfce4-panel")); },
                      30000, 100))
            return true;
        problem = QStringLiteral("xfce4-panel did not hold the tray under xfwm4 in 30 s")
                  + lastWords(home.filePath(QStringLiteral("tray.log")));
        return false;
    }

    // kwin_wayland carries the file capability CAP_SYS_RESOURCE, and the
    // kernel refuses to run it where the bounding set lacks that (containers):
    // a copy has no capabilities. Its Qt platform plugin wants the file name.
    QString programPath()
    {
        if (kind.program != QLatin1String("kwin_wayland"))
            return kind.program;
        const QString copy = home.filePath(kind.program);
        QFile::copy(QStandardPaths::findExecutable(kind.program), copy);
        return copy;
    }

    // Once the compositor has started its Xwayland, the desktop is there:
    // DISPLAY and XAUTHORITY name it (also for the programs the test starts),
    // and the player's input goes to the compositor's window.
    bool onXwayland()
    {
        if (!desktop::playerDisplay().isEmpty())
            return true;
        QString display;
        QString authority;
        if (!findXwayland(windowManager.processId(), &display, &authority))
            return false;
        desktop::playerDisplay() = hostDisplay;
        qputenv("DISPLAY", display.toLocal8Bit());
        if (!authority.isEmpty())
            qputenv("XAUTHORITY", authority.toLocal8Bit());
        return true;
    }

    // The display and the authority file of the Xwayland a compositor started,
    // from the child's command line.
    static bool findXwayland(qint64 compositor, QString *display, QString *authority)
    {
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (!stat.open(QIODevice::ReadOnly) || !commandLine.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state parent ...": the name may hold spaces and brackets.
            const QByteArray status = stat.readAll();
            const QList<QByteArray> fields = status.mid(status.lastIndexOf(')') + 2).split(' ');
            const QList<QByteArray> arguments = commandLine.readAll().split('\0');
            if (fields.size() < 2 || fields.at(1).toLongLong() != compositor
                || !arguments.first().endsWith("Xwayland"))
                continue;
            for (int i = 1; i < arguments.size(); ++i) {
                if (arguments.at(i).startsWith(':'))
                    *display = QString::fromLocal8Bit(arguments.at(i));
                else if (arguments.at(i) == "-auth" && i + 1 < arguments.size())
                    *authority = QString::fromLocal8Bit(arguments.at(i + 1));
            }
            return !display->isEmpty();
        }
        return false;
    }

    // Why the window manager did not take the screen, with the end of its log.
    QString startProblem()
    {
        QString why = name + QStringLiteral(" did not take the screen");
        if (windowManager.error() == QProcess::FailedToStart)
            why += QStringLiteral(": %1 could not start: %2").arg(kind.program, windowManager.errorString());
        else if (windowManager.state() == QProcess::NotRunning)
            why += QStringLiteral(": it ended with status %1").arg(windowManager.exitCode());
        else
            why += kind.nested && desktop::playerDisplay().isEmpty()
                       ? QStringLiteral(" in 30 s (it started no Xwayland)")
                       : QStringLiteral(" in 30 s (no live _NET_SUPPORTING_WM_CHECK on the root)");
        return why + lastWords(logPath());
    }

    // The end of a program's log, to tell why it failed.
    static QString lastWords(const QString &path)
    {
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly))
            return QString();
        const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'));
        return QStringLiteral("; its last words:\n") + lines.mid(qMax(0, lines.size() - 20)).join(QLatin1Char('\n'));
    }

    ScopedXServer server;
    const QByteArray hostDisplay;
    const QByteArray earlierAuthority;
    QTemporaryDir home;
    const Kind kind;
    const QString name;
    std::unique_ptr<ScopedSessionBus> bus;
    QProcess windowManager;
    QProcess tray;
    bool ready = false;
    QString problem;
};
