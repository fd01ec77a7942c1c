#pragma once
// What a test stores in a client directory before the client starts (its
// settings and a database holding one game), and what it finds there after.

#include "core/AppSettings.h"
#include "core/game/LocalDatabase.h"
#include "core/game/VRAppInfo.h"
#include "tests/ClientDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRect>

// Settings (download tool, games folder) and a database holding one game,
// written by this program and copied into the client's folder.
inline bool storeClientData(const ClientDirectory &dir, const QString &tool, const VRAppInfo &game)
{
    AppSettings settings;
    settings.deviceId = QStringLiteral("1");
    settings.deviceName = QStringLiteral("Vive");
    settings.downloadTool = tool;
    settings.installPath = dir.clientPath() + QStringLiteral("/VRGames/");
    settings.windowRect = QRect(40, 30, 1196, 700);
    QFile::remove(settingsFilePath());
    saveSettings(settings);
    QFile::remove(LocalDatabase::filePath());
    LocalDatabase database;
    if (!database.open())
        return false;
    const bool saved = database.saveGame(const_cast<VRAppInfo *>(&game));
    database.close();
    const QString userData = dir.clientPath() + QStringLiteral("/UserData/");
    QFile::remove(userData + QStringLiteral("Settings.ini"));
    QFile::remove(userData + QStringLiteral("Orbela.db"));
    return saved && QDir().mkpath(userData)
           && QFile::copy(settingsFilePath(), userData + QStringLiteral("Settings.ini"))
           && QFile::copy(LocalDatabase::filePath(), userData + QStringLiteral("Orbela.db"));
}

// The largest file in a packages folder whose name starts with the package's
// (its partial download, of either tool).
inline qint64 largestPartial(const QString &zips, const QString &name)
{
    qint64 largest = 0;
    for (const QFileInfo &file : QDir(zips).entryInfoList({name + QLatin1Char('*')}, QDir::Files))
        largest = qMax(largest, file.size());
    return largest;
}
