#pragma once
// The game road's writes of games into the database. A write counts once it
// is committed: one that was not is kept, a game's latest write replacing its
// earlier one, and made again with the next write and when asked (the exit).
// GUI thread only.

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

private:
    bool commitKept();

    // A copy of the record to save, or null for the game's removal.
    std::map<QString, std::unique_ptr<VRAppInfo>> kept;
};
