// Plays a level on the board model alone: no scene, no frames drawn, no
// sprites. The level starts as the play layer starts it (its record, the
// play stream seeded with the run's seed, the gift boxes of the intro), and
// every turn runs as the layer runs it: the shot fired, its flight frame by
// frame, the landing, the settling and the result test, with the same rules
// and the same draws. Between turns the simulator keeps the time the game
// would have taken, which only the combo's five-second reset depends on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Autoplayer.h"
#include "game/Board.h"

class LevelInfoData;

namespace autoplay {

// What a run ended with; the columns of the run table.
struct RunResult {
    std::string result = "timeout";  // "won", "lost" or "timeout"
    int shotsGiven = 0;              // the level's remainingBubble
    int shotsFired = 0;
    int shotsLeft = 0;  // when the result was decided
    int score = 0;      // the final score, bonus volley included
    int stars = 0;
    int targets = 0;
    int freedTargets = 0;
    long long frames = 0;  // game frames the run took, as the game would count them
    // The fewest start shots with which the same decisions win the same way
    // (0 for a run not won): at every decision one more than the shots used
    // up by then, two more before a swap, and as many more as a landing or a
    // countdown on the board can take away. With more shots a run plays
    // alike (the autoplayer looks at the shots left only through these), so
    // one run with plenty of shots tells the result for every smaller count.
    int shotsNeeded = 0;
    int playScore = 0;   // the score before the bonus volley
    int lossReason = 0;  // a lost run: 1 out of shots, 2 too few targets left, 3 a death bubble
};

// Where the decisions come from: the autoplayer, or a list of recorded ones.
class DecisionSource {
public:
    virtual ~DecisionSource() = default;
    // The next decision for a board waiting for a shot; Kind::None ends the run.
    virtual Decision next(const Board& board) = 0;
};

// The autoplayer as a source.
class AutoplayerSource : public DecisionSource {
public:
    explicit AutoplayerSource(Autoplayer& player) : _player(player) {}
    Decision next(const Board& board) override { return _player.decide(board); }

private:
    Autoplayer& _player;
};

struct SimOptions {
    long seed = 1;
    // The player's chance of a gold gift box before the level's intro adds
    // its step (a new player's: 0).
    int goldGiftChance = 0;
    BoardScreen screen;  // the design screen of a headless run by default
    int maxTurns = 2000;
};

// The screen of a headless run: the design size at scale 1, the rope's
// picture as high as the one the game ships.
BoardScreen headlessScreen(float ropeHeight);

// Plays level `levelNumber` from its record `level` (copied, not changed).
// `onTurn`, when given, sees the board after every settled turn.
RunResult simulate(const LevelInfoData& level, int levelNumber, const SimOptions& options, DecisionSource& source,
                   const std::function<void(const Board&)>& onTurn = nullptr);

// Stars for a score with the record's thresholds, as the result page gives them.
int starsFor(const LevelInfoData& level, int score);

}  // namespace autoplay
