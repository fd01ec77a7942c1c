/*
 * Decides what start-up does with each game record the database holds, based on the record's
 * stored state and on whether its folder and package are on disk. It resumes the download, checks
 * the package again, forgets the record or shows its row. It also builds a PC game's zip path and,
 * at exit, deletes the packages of installed PC games.
 */
#include "core/game/StoredGames.h"

#include "core/AppFolders.h"
#include "core/game/VRAppInfo.h"

#include <QFile>

StoredGameStep stepForStoredGame(const VRAppInfo &game, bool folderExists, bool packageExists)
{
    switch (game.downloadStatus) {
    case VRAppInfo::Downloading:
        return StoredGameStep::Download;
    case VRAppInfo::Downloaded:
        // Unpacking a package that is gone would "install" an empty game; one
        // that is there is checked again before it is unpacked.
        return packageExists ? StoredGameStep::Verify : StoredGameStep::Download;
    default:
        // Only a PC game is forgotten for a missing folder. For example, platform 0 with no folder
        // gives Forget, while platform 1 or 2 with no folder still gives ShowRow.
        if (!VRAppInfo::isMobilePlatform(game.platform) && !folderExists)
            return StoredGameStep::Forget;
        return StoredGameStep::ShowRow;
    }
}

QString pcPackagePath(const QString &gameId)
{
    return getZipsDir() + gameId + QStringLiteral(".zip");
}

int deleteInstalledPackages(const QList<VRAppInfo *> &games)
{
    int deleted = 0;
    for (const VRAppInfo *game : games) {
        // The id is checked before it becomes part of a file path. Records that are not installed,
        // or that are mobile, keep their package.
        if (!VRAppInfo::isInstalledState(game->downloadStatus) || VRAppInfo::isMobilePlatform(game->platform)
            || !VRAppInfo::isValidGameId(game->gameId))
            continue;
        // A failed removal, such as a file that is already gone, is not counted.
        if (QFile::remove(pcPackagePath(game->gameId)))
            ++deleted;
    }
    return deleted;
}
