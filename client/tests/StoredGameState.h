#pragma once
// What the games database holds for a game, read as the next start reads it.

#include "core/game/LocalDatabase.h"
#include "core/game/VRAppInfo.h"

#include <QString>

#include <memory>

// The stored state of the game; -1 when the database holds no row for it,
// -2 when the database cannot be opened.
inline int storedState(const QString &gameId)
{
    LocalDatabase database;
    if (!database.open())
        return -2;
    std::unique_ptr<VRAppInfo> stored(database.loadGame(gameId));
    database.close();
    return stored ? stored->downloadStatus : -1;
}
