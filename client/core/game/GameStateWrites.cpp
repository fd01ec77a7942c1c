/*
 * Keeps, per game id, the latest write that has not been committed, as a copy of the record or as
 * a null entry for a removal. Every save, forget or writeKept commits the whole map in one
 * LocalDatabase transaction. Only a commit in which every write and the close succeeded empties
 * the map. Until then loadGames and loadGame lay the kept writes over what the database returns,
 * so readers see the latest intended state even while the disk refuses it.
 */
#include "core/game/GameStateWrites.h"

#include "core/game/LocalDatabase.h"
#include "core/game/VRAppInfo.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// The stored fields only: the record itself may change or go meanwhile.
std::unique_ptr<VRAppInfo> storedCopy(const VRAppInfo &info)
{
    // Copies field by field through the member pointers of gameFields, each entry naming either a
    // text or a number member.
    std::unique_ptr<VRAppInfo> copy(new VRAppInfo);
    for (const GameField &field : VRAppInfo::gameFields()) {
        if (field.text)
            copy.get()->*field.text = info.*field.text;
        else
            copy.get()->*field.number = info.*field.number;
    }
    return copy;
}

bool openDatabase(LocalDatabase &database)
{
    if (database.open())
        return true;
    // Callers take a failed open as nothing read, or as nothing written, so the kept writes stay.
    qWarning("the games database %s cannot be opened", qUtf8Printable(LocalDatabase::filePath()));
    return false;
}

} // namespace

GameStateWrites::GameStateWrites() = default;

GameStateWrites::~GameStateWrites() = default;

bool GameStateWrites::save(const VRAppInfo &info)
{
    // Refused by the database whatever the disk: never kept to be made again.
    if (!VRAppInfo::isValidGameId(info.gameId)) {
        qWarning("replace into vr_game2 failed! error : %s", "invalid game id");
        return false;
    }
    // Replaces any earlier kept write of this id: a game saved twice while the disk is full leaves
    // one entry, its latest copy.
    kept[info.gameId] = storedCopy(info);
    return commitKept();
}

bool GameStateWrites::forget(const QStringList &gameIds)
{
    // A null entry marks the removal and replaces a kept save of the same game.
    for (const QString &gameId : gameIds)
        kept[gameId].reset();
    return commitKept();
}

bool GameStateWrites::writeKept()
{
    // With nothing kept the database is not opened at all.
    return kept.empty() || commitKept();
}

QStringList GameStateWrites::keptGames() const
{
    QStringList games;
    for (const auto &write : kept)
        games << write.first;
    return games;
}

QList<VRAppInfo *> GameStateWrites::loadGames() const
{
    QList<VRAppInfo *> stored;
    LocalDatabase database;
    if (openDatabase(database)) {
        stored = database.loadGames();
        database.close();
    }
    QList<VRAppInfo *> games;
    for (VRAppInfo *game : stored) {
        const auto write = kept.find(game->gameId);
        if (write == kept.end()) {
            games << game;
            continue;
        }
        // The database's record gives way to the kept write: its copy, or nothing for a kept
        // removal.
        delete game;
        if (write->second)
            games << storedCopy(*write->second).release();
    }
    // Kept saves of games the database does not list yet, such as a game whose very first save
    // failed, are added at the end.
    for (const auto &write : kept) {
        if (!write.second)
            continue;
        const bool listed = std::any_of(games.cbegin(), games.cend(),
                                        [&write](const VRAppInfo *game) { return game->gameId == write.first; });
        if (!listed)
            games << storedCopy(*write.second).release();
    }
    return games;
}

VRAppInfo *GameStateWrites::loadGame(const QString &gameId) const
{
    const auto write = kept.find(gameId);
    // A kept write answers without opening the database; a kept removal answers null.
    if (write != kept.end())
        return write->second ? storedCopy(*write->second).release() : nullptr;
    LocalDatabase database;
    if (!openDatabase(database))
        return nullptr;
    VRAppInfo *game = database.loadGame(gameId);
    database.close();
    return game;
}

bool GameStateWrites::commitKept()
{
    LocalDatabase database;
    if (!openDatabase(database))
        return false;
    bool written = true;
    for (const auto &write : kept) {
        if (write.second)
            written = database.saveGame(write.second.get()) && written;
        else
            written = database.deleteGame(write.first) && written;
    }
    // Once a write failed, a full disk may have rolled back the others too:
    // all of them are made again next time (each write is the same again).
    if (database.close() && written) {
        kept.clear();
        return true;
    }
    return false;
}
