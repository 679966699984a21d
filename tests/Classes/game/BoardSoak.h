// The soak of the play layer: real shots at fixed aims into a hand-made board
// until the level ends, checking after every turn at rest that the cell grid
// and the bubbles on the board still agree.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/game/ShootTest.h"
#include "base/Tools.h"

namespace shoot_test {

// Every occupied cell has one bubble of its kind under its tag, and a free
// cell has none. Returns the first disagreement, or an empty text.
inline std::string boardMismatch(const GameLayer& layer) {
    const int lastRow = std::min(layer.board.usedRows + 2, level_file::kRows - 1);
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c < 11; ++c) {
            const LevelCell& cell = g_LevelInfoData->cells[r][c];
            const MySprite* sprite = layer.getBubbleSprite(cellAt(r, c));
            const std::string at = "(" + std::to_string(r) + ", " + std::to_string(c) + ")";
            if (cell.occupied && !sprite) return at + " is occupied without a bubble";
            if (!cell.occupied && sprite) return at + " is free but shows a bubble";
            if (sprite && sprite->kind != cell.typeID)
                return at + " holds kind " + std::to_string(cell.typeID) + " but shows " + std::to_string(sprite->kind);
        }
    }
    return {};
}

class BoardSoakTest : public PlayLayerTest {
protected:
    // Plays `level` (pictured `rows`, then `specials` over them: later cell
    // elements of a level file win) with one of `angles` per shot, drawn from
    // the rules' own random source seeded with `seed`, so every run aims and
    // draws alike. Returns the turns that came to rest; a disagreement between
    // grid and bubbles fails the test and ends the soak.
    int soak(const std::vector<std::string>& rows, const std::vector<Cell>& specials, const long seed,
             const std::vector<float>& angles) {
        Level level;
        level.shots = kShots;
        level.cells = art(rows);
        level.cells.insert(level.cells.end(), specials.begin(), specials.end());
        if (!play(level)) {
            ADD_FAILURE() << "the level did not start";
            return 0;
        }
        TAVO_GAME_LIB::Tools::playRandom().setSeed(seed);
        srand48(seed);
        int turns = 0;
        for (int shot = 0; shot < kShots && _layer->board.levelResult == 0 && !_layer->board.failScheduled; ++shot) {
            SCOPED_TRACE("shot " + std::to_string(shot));
            const float angle = angles[TAVO_GAME_LIB::Tools::nextValue(static_cast<int>(angles.size()))];
            tap(aimPoint(angle));
            stepUntilLanded();
            for (int frame = 0; frame < 300 && !ready(); ++frame) step();
            if (!ready()) break;  // the level has ended
            // Arrows, darts and falls finish up to a second after the board is at rest.
            step(90);
            const std::string mismatch = boardMismatch(*_layer);
            if (!mismatch.empty()) {
                ADD_FAILURE() << mismatch;
                break;
            }
            ++turns;
        }
        return turns;
    }

    static constexpr int kShots = 40;
};

}  // namespace shoot_test
