#pragma once
// The game road's writes of games into the database. A write counts once it
// is committed: one that was not is kept, a game's latest write replacing its
// earlier one, and made again with the next write and when asked (the
// player's next act on a game, the exit). Until then the kept write is the
// game's state for every reader. GUI thread only.

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class VRAppInfo;

class GameStateWrites
{
public:
    GameStateWrites();
    ~GameStateWrites();

    // Each writes, in one transaction with every kept write, the game's record
    // or the removal of the games; true when all of it was committed.
    bool save(const VRAppInfo &info);
    bool forget(const QStringList &gameIds);
    // Makes the kept writes again; true when none is left.
    bool writeKept();
    // The games whose latest write has not been committed.
    QStringList keptGames() const;

    // The stored games as the kept writes make them: the database's records,
    // a kept write in place of its game's record (a kept removal drops it),
    // and the kept games the database lacks. The caller frees them.
    QList<VRAppInfo *> loadGames() const;
    // One game so; null when it is not stored.
    VRAppInfo *loadGame(const QString &gameId) const;

private:
    bool commitKept();

    // A copy of the record to save, or null for the game's removal.
    std::map<QString, std::unique_ptr<VRAppInfo>> kept;
};
