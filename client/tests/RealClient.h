#pragma once
// The real client program in a copied client directory (ClientDirectory.h),
// against the store stand-in, on the X server DISPLAY names: what the tests
// that drive it as a player store before it starts, and how they start it.

#include "core/game/LocalDatabase.h"
#include "core/game/VRAppInfo.h"
#include "core/webapi/LoginForm.h"
#include "tests/ClientDirectory.h"
#include "tests/StoreServer.h"
#include "tests/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLockFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSettings>

// Where a player clicks: the local games tab, from the title bar's corner, and
// the first game row's "开始游戏" on that page (the list's corner, its spacing,
// the button's centre), from the body's.
namespace ClientPoints {
const QPoint localTab{943, 37};
const QPoint firstRowStartButton{20 + 5 + 270 + 45, 154 + 5 + 100 + 16};
} // namespace ClientPoints

// A stored device and window rectangle: no device popup, a known place.
inline void storeWindowSettings(const ClientDirectory &dir, const QRect &body, bool maximised = false)
{
    QDir().mkpath(dir.clientPath() + QStringLiteral("/UserData"));
    QSettings ini(dir.clientPath() + QStringLiteral("/UserData/Settings.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("DeviceInfo/Id"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("DeviceInfo/Name"), QStringLiteral("Vive"));
    ini.setValue(QStringLiteral("WindowLocation/X"), body.x());
    ini.setValue(QStringLiteral("WindowLocation/Y"), body.y());
    ini.setValue(QStringLiteral("WindowSize/Width"), body.width());
    ini.setValue(QStringLiteral("WindowSize/Height"), body.height());
    ini.setValue(QStringLiteral("WindowState/isMaximized"), maximised);
}

// A user logged in automatically at start, and one installed game, 1001,
// whose launcher (by default one that says a word and ends) its row's start
// plays; alsoStored are saved beside it.
inline bool storeUserAndInstalledGame(const StoreServer &server, const ClientDirectory &dir,
                                      const QByteArray &launcherScript = "#!/bin/sh\necho playing\n",
                                      const QList<VRAppInfo *> &alsoStored = {})
{
    const QJsonObject game = server.game(QStringLiteral("1001"));
    // The database is made beside the test program, which the tables of
    // several window managers run side by side: one at a time.
    QLockFile made(LocalDatabase::filePath() + QStringLiteral(".lock"));
    if (!made.lock())
        return false;
    LocalDatabase database;
    QFile::remove(LocalDatabase::filePath());
    if (game.isEmpty() || !database.open())
        return false;
    VRAppInfo info;
    info.gameId = QStringLiteral("1001");
    info.cnName = game.value(QStringLiteral("cnName")).toString();
    info.enName = game.value(QStringLiteral("enName")).toString();
    info.version = game.value(QStringLiteral("version")).toString();
    info.md5 = game.value(QStringLiteral("md5")).toString();
    info.deviceId = QStringLiteral("1");
    info.launcher = QStringLiteral("launch.sh");
    info.launchParameter = QStringLiteral("vr fullscreen");
    info.localSize = 1;
    info.downloadStatus = VRAppInfo::Installed;
    bool saved = database.saveGame(&info);
    for (VRAppInfo *other : alsoStored)
        saved = saved && database.saveGame(other);
    saved = saved
            && database.saveUser(QStringLiteral("10001"), QStringLiteral("true"), QStringLiteral("true"),
                                 QStringLiteral("false"), rememberedText(QStringLiteral("tester")),
                                 rememberedText(QStringLiteral("orbela123")));
    database.close();
    const QString folder = dir.clientPath() + QStringLiteral("/VRGames/1001");
    QFile launcher(folder + QStringLiteral("/launch.sh"));
    QFile::remove(dir.clientPath() + QStringLiteral("/UserData/Orbela.db"));
    return saved && QDir().mkpath(folder)
           && QFile::copy(LocalDatabase::filePath(), dir.clientPath() + QStringLiteral("/UserData/Orbela.db"))
           && launcher.open(QIODevice::WriteOnly) && launcher.write(launcherScript) > 0
           && launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner);
}

// The scale a test runs the client at, ORBELA_CLIENT_SCALE: one factor for
// the whole client ("2", "1.5", QT_SCALE_FACTOR), or each screen's, as KDE
// sets them (QT_SCREEN_SCALE_FACTORS): by name ("screen=2", Xvfb's one
// output being "screen") or in the screens' order, comma-separated ("1,2":
// a CTest environment holds no semicolon); empty when unset.
inline QString clientScale()
{
    return qEnvironmentVariable("ORBELA_CLIENT_SCALE");
}

inline bool scalesEachScreen()
{
    return clientScale().contains(QLatin1Char('=')) || clientScale().contains(QLatin1Char(','));
}

// The device pixels a logical pixel of the client takes at that scale, on
// the first screen.
inline qreal clientScaleRatio()
{
    return clientScale().isEmpty()
               ? 1
               : clientScale().section(QLatin1Char(','), 0, 0).section(QLatin1Char('='), -1).toDouble();
}

// Starts the client on the X server; an app API host of its own when given.
// Only the client is scaled: a window manager may be a Qt program too.
inline void startClientOnX(const ClientDirectory &dir, QProcess &client, const QString &appApiHost = QString())
{
    dir.prepare(client);
    QProcessEnvironment env = client.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (scalesEachScreen())
        env.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"),
                   QString(clientScale()).replace(QLatin1Char(','), QLatin1Char(';')) + QLatin1Char(';'));
    else if (!clientScale().isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), clientScale());
    if (!appApiHost.isEmpty())
        env.insert(QStringLiteral("ORBELA_APP_API_HOST"), appApiHost);
    client.setProcessEnvironment(env);
    client.start();
}

// Starts the client and waits for its services (and for what else it asks
// for at start); false when they did not come.
inline bool startClientAndWait(const StoreServer &server, const ClientDirectory &dir, QProcess &client,
                               const QString &alsoRequested = QString())
{
    const int starts = server.hitsWithStatus(QStringLiteral("startOrbela"));
    const int requested = alsoRequested.isEmpty() ? 0 : server.requests(alsoRequested).size();
    startClientOnX(dir, client);
    return waitUntil([&] { return server.hitsWithStatus(QStringLiteral("startOrbela")) == starts + 1; }, 60000)
           && (alsoRequested.isEmpty()
               || waitUntil([&] { return server.requests(alsoRequested).size() == requested + 1; }, 30000));
}
