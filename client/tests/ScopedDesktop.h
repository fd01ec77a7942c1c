#pragma once
// A player's desktop of the test's own: an X server with the openbox window
// manager and, when asked, a trayer system tray along the bottom edge,
// started in that order so the tray is there before any client asks for it.
// While it lives, DISPLAY names it. The free functions read the desktop as
// the window manager publishes it and act on it with the tools a player's
// desktop uses (xdotool, wmctrl).

#include "tests/ScopedXServer.h"
#include "tests/WaitUntil.h"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace desktop {

// Runs a tool; false when it failed. Its standard output goes to output when asked for.
inline bool runTool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess tool;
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

// Whether some client owns the system tray of the first screen.
inline bool trayIsOwned()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool owned = false;
    if (!xcb_connection_has_error(connection)) {
        const char name[] = "_NET_SYSTEM_TRAY_S0";
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        if (atom) {
            xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_NONE;
            std::free(owner);
            std::free(atom);
        }
    }
    xcb_disconnect(connection);
    return owned;
}

} // namespace desktop

class ScopedDesktop
{
public:
    ScopedDesktop(const QSize &screen, bool withTray)
        : server(screen)
    {
        if (!server.isRunning()) {
            problem = QStringLiteral("Xvfb did not start");
            return;
        }
        // The window manager and the tray keep their settings and caches here.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("HOME"), home.path());
        windowManager.setProcessEnvironment(env);
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!waitUntil([] { return !desktop::rootWindowList("_NET_SUPPORTING_WM_CHECK").isEmpty(); }, 20000)) {
            problem = QStringLiteral("openbox did not take the screen: ") + QString::fromLocal8Bit(windowManager.readAllStandardError());
            return;
        }
        if (withTray) {
            tray.setProcessEnvironment(env);
            tray.start(QStringLiteral("trayer"),
                       {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                        QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                        QStringLiteral("true"), QStringLiteral("--SetPartialStrut"), QStringLiteral("true"),
                        QStringLiteral("--transparent"), QStringLiteral("false"), QStringLiteral("--tint"),
                        QStringLiteral("0x404040")});
            if (!waitUntil([] { return desktop::trayIsOwned() && desktop::managedWindow(QStringLiteral("panel")); },
                           20000)) {
                problem = QStringLiteral("trayer did not hold the tray: ") + QString::fromLocal8Bit(tray.readAllStandardError());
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
    }
    ScopedDesktop(const ScopedDesktop &) = delete;
    ScopedDesktop &operator=(const ScopedDesktop &) = delete;

    bool isReady() const { return ready; }
    QString error() const { return problem; }
    // The tray's panel window; 0 without a tray.
    quint32 trayPanel() const { return desktop::managedWindow(QStringLiteral("panel")); }

private:
    ScopedXServer server;
    QTemporaryDir home;
    QProcess windowManager;
    QProcess tray;
    bool ready = false;
    QString problem;
};
