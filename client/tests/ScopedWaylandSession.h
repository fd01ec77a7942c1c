/*
 * Builds a throwaway Wayland session in stages. The ScopedXServer member comes up first and sets
 * DISPLAY. The constructor then makes a private runtime folder, starts dbus-daemon, and starts
 * mutter or weston with an environment that points at both. It finishes by waiting for the Wayland
 * socket and for an Xwayland that answers xwininfo. A failing step stops the sequence and leaves
 * its text in problem, so callers check isReady() and error() first; tests then pass
 * clientEnvironment() to the programs they start and wrap X work in onXwayland().
 */
#pragma once
// A player's Wayland session of the test's own: a compositor with its
// Xwayland, drawn into an X server of the test's own (ScopedXServer, which
// DISPLAY names while it lives), whose pointer and keyboard are the
// compositor's input. mutter runs nested; weston on its X11 backend with its
// xwayland module. The compositor gets its own runtime folder and session bus.

#include "tests/ScopedXServer.h"
#include "tests/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ScopedWaylandSession
{
public:
    enum Compositor { Mutter, Weston };

    // Members are built in declaration order, so screen is running, and DISPLAY names it, before
    // any step here runs.
    ScopedWaylandSession(Compositor compositor, const QSize &screenSize)
        : size(screenSize)
        , screen(screenSize)
        , name(compositor == Mutter ? QStringLiteral("mutter") : QStringLiteral("weston"))
    {
        if (!screen.isRunning()) {
            problem = QStringLiteral("Xvfb did not start");
            return;
        }
        QDir().mkpath(runtimePath());
        // Owner-only permissions, as the XDG base directory rules ask of a runtime folder; the
        // Wayland socket and the bus socket both live here.
        QFile::setPermissions(runtimePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The bus comes before the compositor because its address is part of the compositor's
        // environment.
        if (!startBus())
            return;
        // Read after screen has set DISPLAY, so the compositor inherits the test's own X server.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Dropped so no Wayland session the test runner lives in reaches the compositor.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimePath());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        // Home and the config, cache and data folders all lie in the temporary folder, so the
        // compositor neither reads nor changes the user's files.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        compositorProcess.setProcessEnvironment(env);
        compositor == Mutter ? startMutter() : startWeston();
        if (!problem.isEmpty())
            return;
        // Two waits of up to 30 s in turn: first the socket file and a learned X display, then an
        // xwininfo through that Xwayland that exits 0. For weston the probe is also the first X
        // client, which starts its Xwayland.
        if (!waitUntil([this] { return QFile::exists(waylandDisplay()) && !xDisplay.isEmpty(); }, 30000)
            || !waitUntil([this] { return onXwayland([] { return xServerAnswers(); }); }, 30000)) {
            problem = name + QStringLiteral(" did not start with its Xwayland: ")
                      + QString::fromLocal8Bit(compositorProcess.readAllStandardError().right(2000));
            return;
        }
        ready = true;
    }
    ~ScopedWaylandSession()
    {
        // Compositor first, then bus, so the compositor never runs without its bus; each gets 10 s
        // after terminate() before it is killed. The members are destroyed afterwards in reverse
        // order, so the temporary folder goes after both processes and screen goes last.
        for (QProcess *process : {&compositorProcess, &bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(10000))
                    process->kill();
                process->waitForFinished(5000);
            }
        }
    }
    ScopedWaylandSession(const ScopedWaylandSession &) = delete;
    ScopedWaylandSession &operator=(const ScopedWaylandSession &) = delete;

    bool isReady() const { return ready; }
    QString error() const { return problem; }
    QString compositorName() const { return name; }
    // The compositor's socket by its full path: a client with a runtime
    // folder of its own finds it so.
    QString waylandDisplay() const { return runtimePath() + QStringLiteral("/wayland-orbela"); }

    // What a client started in the session finds: a Wayland session, no
    // window system chosen, and the session's X server only when asked for.
    QProcessEnvironment clientEnvironment(QProcessEnvironment env, bool withXDisplay) const
    {
        // Removing QT_QPA_PLATFORM leaves the choice of platform to the client; removing DISPLAY
        // and XAUTHORITY keeps the test's X server out of reach unless withXDisplay puts back the
        // session's Xwayland.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("XAUTHORITY"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay());
        if (withXDisplay) {
            env.insert(QStringLiteral("DISPLAY"), xDisplay);
            // xAuthority is only filled from mutter's file; with weston it stays empty and
            // XAUTHORITY stays removed.
            if (!xAuthority.isEmpty())
                env.insert(QStringLiteral("XAUTHORITY"), xAuthority);
        }
        return env;
    }

    // Runs work (X tools, the XScreen.h and ScopedDesktop.h helpers) with
    // DISPLAY naming the session's Xwayland; afterwards it names the test's
    // own X server again.
    template <class Work>
    auto onXwayland(Work work) const -> decltype(work())
    {
        // An empty value unsets the variable, so a variable that was unset before the work is
        // unset again afterwards; one set to an empty string also comes back unset.
        const auto set = [](const char *variable, const QByteArray &value) {
            value.isEmpty() ? qunsetenv(variable) : qputenv(variable, value);
        };
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray authority = qgetenv("XAUTHORITY");
        set("DISPLAY", xDisplay.toLocal8Bit());
        set("XAUTHORITY", xAuthority.toLocal8Bit());
        // The result is held while the environment is restored; work must return a value, since a
        // void result could not be stored here.
        const auto result = work();
        set("DISPLAY", display);
        set("XAUTHORITY", authority);
        return result;
    }

private:
    // Asks whatever DISPLAY names, which is why the constructor calls it inside onXwayland;
    // success means xwininfo ends normally with exit code 0 within 10 s.
    static bool xServerAnswers()
    {
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
        return info.waitForFinished(10000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
    }

    QString runtimePath() const { return home.filePath(QStringLiteral("runtime")); }

    bool startBus()
    {
        // --nofork keeps dbus-daemon a child of this QProcess so the destructor can stop it, and
        // --print-address=1 writes its address to standard output.
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                   QStringLiteral("--address=unix:path=") + runtimePath() + QStringLiteral("/bus")});
        QByteArray address;
        // Collects output until a full line arrives or 10 s pass with nothing new; a bus that
        // fails leaves no newline.
        while (!address.contains('\n') && bus.waitForReadyRead(10000))
            address += bus.readAllStandardOutput();
        busAddress = QString::fromUtf8(address.trimmed());
        if (busAddress.isEmpty())
            problem = QStringLiteral("the session bus did not start: ") + QString::fromLocal8Bit(bus.readAllStandardError());
        return !busAddress.isEmpty();
    }

    // mutter tells the X display it started to the command it runs, and
    // ends when that command ends: the command stays while mutter runs.
    void startMutter()
    {
        const QString told = home.filePath(QStringLiteral("xwayland"));
        QProcessEnvironment env = compositorProcess.processEnvironment();
        env.insert(QStringLiteral("MUTTER_DEBUG_DUMMY_MODE_SPECS"),
                   QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        compositorProcess.setProcessEnvironment(env);
        // The shell gets told as $1, with the first "sh" after the script as its $0. It writes
        // told.part and renames it, so the polling below never reads half a file; kill -0 only
        // checks that mutter still exists.
        compositorProcess.start(
            QStringLiteral("mutter"),
            {QStringLiteral("--wayland"), QStringLiteral("--nested"), QStringLiteral("--wayland-display=wayland-orbela"),
             QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > \"$1.part\" && mv \"$1.part\" \"$1\" "
                            "&& while kill -0 \"$PPID\" 2>/dev/null; do sleep 1; done"),
             QStringLiteral("sh"), told});
        if (!compositorProcess.waitForStarted(10000)) {
            problem = QStringLiteral("mutter did not start: ") + compositorProcess.errorString();
            return;
        }
        // The result is not checked: if the file never came, the open below fails, xDisplay stays
        // empty, and the constructor's wait reports the failure together with mutter's stderr.
        waitUntil([&] { return QFile::exists(told) || compositorProcess.state() == QProcess::NotRunning; }, 30000);
        QFile file(told);
        if (file.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
            xDisplay = lines.value(0);
            xAuthority = lines.value(1);
        }
    }

    // weston starts its Xwayland when the first X client comes, and logs
    // the display it listens on.
    void startWeston()
    {
        const QString config = home.filePath(QStringLiteral("weston.ini"));
        const QString log = home.filePath(QStringLiteral("weston.log"));
        QFile ini(config);
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[shell]\npanel-position=none\n[core]\nidle-time=0\n") <= 0) {
            problem = QStringLiteral("no weston.ini written");
            return;
        }
        ini.close();
        // The same socket name as mutter's, so waylandDisplay() holds for both compositors.
        compositorProcess.start(
            QStringLiteral("weston"),
            {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--width=%1").arg(size.width()),
             QStringLiteral("--height=%1").arg(size.height()), QStringLiteral("--use-pixman"),
             QStringLiteral("--xwayland"), QStringLiteral("--socket=wayland-orbela"), QStringLiteral("--config=") + config,
             QStringLiteral("--log=") + log});
        if (!compositorProcess.waitForStarted(10000)) {
            problem = QStringLiteral("weston did not start: ") + compositorProcess.errorString();
            return;
        }
        // Captures the display with its colon: a log line "xserver listening on display :2" gives
        // ":2".
        const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        waitUntil(
            [&] {
                QFile file(log);
                const QRegularExpressionMatch match =
                    listening.match(file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString());
                xDisplay = match.captured(1);
                // Stops early once weston has exited, so a crash does not cost the full 30 s.
                return !xDisplay.isEmpty() || compositorProcess.state() == QProcess::NotRunning;
            },
            30000);
        if (xDisplay.isEmpty()) {
            QFile file(log);
            problem = QStringLiteral("weston did not start its Xwayland: ")
                      + (file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(2000)) : QString());
        }
    }

    const QSize size;
    // Declared before home and the processes, so it starts first and is destroyed last.
    ScopedXServer screen;
    const QString name;
    QTemporaryDir home;
    QProcess bus;
    QProcess compositorProcess;
    QString busAddress;
    QString xDisplay;
    QString xAuthority;
    bool ready = false;
    QString problem;
};
