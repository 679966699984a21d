// Where a run of the desktop program keeps its player data, and who else may
// touch it. A run that saves into the data folder holds the folder's lock for
// its whole life, so a second program on the same folder cannot write over
// the first one's progress. The autoplayer plays on a temporary copy of the
// player record instead (a batch starts each run as a new player), so the
// player's own record is never written by a run it did not start from.
#pragma once

#include <string>

namespace desktop {

class PlayerDataGuard {
public:
    // The lock file in the data folder.
    static constexpr const char* kLockFile = "bubbles.lock";

    PlayerDataGuard() = default;
    // Releases the lock; removes the temporary copy.
    ~PlayerDataGuard();
    PlayerDataGuard(const PlayerDataGuard&) = delete;
    PlayerDataGuard& operator=(const PlayerDataGuard&) = delete;

    // Takes the lock of `dataDir`. False, with `error` for the person at the
    // keyboard, when another program holds it; a lock that cannot be made
    // at all (logged) does not stop the run.
    bool lock(const std::string& dataDir, std::string& error);
    // Makes a temporary folder holding copies of the player record and its
    // backup from `dataDir` (those that are there and readable). False with
    // `error` when no folder can be made.
    bool useTemporaryCopyOf(const std::string& dataDir, std::string& error);

    // Where the game reads and writes its player data from now on.
    const std::string& folder() const { return _folder; }
    bool isTemporary() const { return _temporary; }

private:
    void release();

    std::string _folder;
    bool _temporary = false;
    int _lockFd = -1;
};

}  // namespace desktop
