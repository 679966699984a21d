// The dotted line's prediction against the real flight, over many random aims
// on the generated levels, as they are and thinned out.
#include "ShootTest.h"

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace shoot_test {
namespace {

using PreviewTest = PlayLayerTest;

std::string generatedLevel(const int level) {
    std::ifstream in(std::string(BUBBLES_ASSET_ROOT) + "/" + level_file::fileName(level), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isNeighbour(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2* table = grid::neighbourTable(static_cast<int>(a.x));
    for (int i = 0; i < grid::kNeighbourCount; ++i)
        if (a + table[i] == b) return true;
    return false;
}

bool hasFreeNeighbour(const engine::Vec2& cell) {
    const int row = static_cast<int>(cell.x);
    const int col = static_cast<int>(cell.y);
    const engine::Vec2* table = grid::neighbourTable(row);
    for (int i = 0; i < grid::kNeighbourCount; ++i) {
        const int r = row + static_cast<int>(table[i].x);
        const int c = col + static_cast<int>(table[i].y);
        if (r >= 0 && c >= 0 && c < grid::kBoardColumns && !grid::isOccupiedCell(*g_LevelInfoData, r, c)) return true;
    }
    return false;
}

// True when a bubble lies in the rows above the twelve the line looks at.
bool bubblesAboveWindow(const int usedRows) {
    for (int row = 0; row < usedRows - 11; ++row)
        for (int col = 0; col < grid::kBoardColumns; ++col)
            if (g_LevelInfoData->cells[row][col].occupied) return true;
    return false;
}

// The top rule takes the first free row-0 cell the shot's band (15 units
// either side) overlaps where it reaches the top. The line stops 26.5 units
// lower and both move in steps (the line's 16.6, the shot's up to 19), so
// the two stand 10 to 46 units apart in height: where a band's edge crosses
// the edge between two row-0 cells within that drift, each may take one of them.
bool topCellsMayPart(const GameLayer& layer, const engine::Vec2& preview, const engine::Vec2& landed) {
    if (preview.x != 0.0f || landed.x != 0.0f || std::fabs(preview.y - landed.y) != 1.0f || layer.lineCount < 2)
        return false;
    const engine::Vec2 last = layer.linePoints[layer.lineCount - 1];
    const engine::Vec2 before = layer.linePoints[layer.lineCount - 2];
    const float rise = std::fabs(last.y - before.y);
    if (rise <= 0.0f) return false;
    const float drift = std::fabs(last.x - before.x) / rise * 46.0f * layer.scale;
    const float edge = (layer.getMapcoordinate(0, static_cast<int>(preview.y)).x +
                        layer.getMapcoordinate(0, static_cast<int>(landed.y)).x) / 2.0f;
    for (const float side : {-1.0f, 1.0f}) {
        const float band = last.x + side * shot_flight::kShotRadius * layer.scale;
        if (std::fabs(band - edge) <= drift) return true;
    }
    return false;
}

// Where the two must agree: the line and the shot leave the launch point on
// the same straight path until the first wall, so a bubble whose centre lies
// within the shot's reach (its 15 units plus the bubble's 31) of that path is
// hit by both. By design they part in these cases, which are not compared:
// - the line stops six points after its first bounce, with no cell;
// - after a bounce the paths part a little (the line's steps are 16.6
//   units, the shot's 13 to 19, and a bounce keeps the height of the step
//   before);
// - the line's probe is 18 units wide, so a bubble 46 to 49 units from the
//   path stops the line but not the shot;
// - a bubble without a free neighbour stops the line while the shot flies on;
// - a path that only grazes a bubble (44 to 46 units away) may pass between
//   two of the shot's steps;
// - the line looks only at the lowest twelve rows, so with bubbles above them
//   its top-rule cell is no prediction; it also takes the top rule 26.5 units
//   lower than the shot, so near the edge of two row-0 cells they may take
//   either (topCellsMayPart).
TEST_F(PreviewTest, LineAndFlightAgreeWhereTheirPathsAgree) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> angles(200.5f, 339.5f);
    std::bernoulli_distribution keep(0.25);
    std::bernoulli_distribution sparseKeep(0.3);
    int compared = 0;
    int topCompared = 0;
    for (int level = 1; level <= 1700; level += 37) {
        const std::string text = generatedLevel(level);
        ASSERT_FALSE(text.empty()) << level;
        for (int aim = 0; aim < 36; ++aim) {
            const float angle = angles(random);
            // Every third aim on the board as it is, the others on a thinned
            // board; every third one on a sparse board of the lowest rows.
            const int variant = aim % 3;
            const bool thinned = variant != 0;
            GameLayer* layer = build(text);
            ASSERT_NE(layer, nullptr);
            for (int r = 0; thinned && r < level_file::kRows; ++r) {
                for (LevelCell& cell : g_LevelInfoData->cells[r]) {
                    const bool sparse = variant == 2 && (r < layer->board.usedRows - 11 || !sparseKeep(random));
                    if (cell.occupied && (sparse || !keep(random))) cell = LevelCell{};
                }
            }
            layer->get_curve_line(aimPoint(angle));
            const engine::Vec2 preview = layer->lineHitCell;
            bool bounced = false;
            for (int i = 0; i < layer->lineCount; ++i)
                bounced |= layer->linePoints[i].x == 689.0f || layer->linePoints[i].x == 36.0f;
            if (preview == grid::kNoCell || bounced) continue;
            const int row = static_cast<int>(preview.x);
            const int col = static_cast<int>(preview.y);
            const bool top = !model(row, col).occupied;
            // The distance of the predicted bubble's centre from the path.
            const engine::Vec2 centre = layer->getMapcoordinate(row, col);
            const double radians = angle * 3.14159265358979323846 / 180.0;
            const double reach = std::fabs((centre.x - layer->launchX) * -std::sin(radians) -
                                           (centre.y - layer->launchY) * std::cos(radians));
            if (!top && (reach >= 44.0 * layer->scale || !hasFreeNeighbour(preview))) continue;
            if (top && bubblesAboveWindow(layer->board.usedRows)) continue;

            const engine::Vec2 landed = flyDirect();
            if (top && landed != preview && topCellsMayPart(*layer, preview, landed)) continue;
            const bool agree = top ? landed == preview : isNeighbour(preview, landed);
            ++compared;
            topCompared += top ? 1 : 0;
            EXPECT_TRUE(agree) << "level " << level << (thinned ? " thinned" : "") << " at " << angle
                               << " degrees: the line ends at (" << preview.x << ", " << preview.y << ")"
                               << (top ? " by the top rule" : "") << ", the shot lands at (" << landed.x << ", "
                               << landed.y << ")";
        }
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(topCompared, 20);
}

// The aim helper's ghost stands where a flight on a copy of the board lands:
// the same cell as the real shot, straight or banked off the walls, through
// see-through bubbles too, and the look-ahead leaves the board and the play
// stream as they were.
TEST_F(PreviewTest, TheAimHelpersLandingIsTheShotsOwn) {
    std::mt19937 random(23);
    std::uniform_real_distribution<float> angles(200.5f, 339.5f);
    std::bernoulli_distribution keep(0.35);
    int compared = 0;
    int banked = 0;
    for (int level = 3; level <= 1700; level += 53) {
        const std::string text = generatedLevel(level);
        ASSERT_FALSE(text.empty()) << level;
        for (int aim = 0; aim < 12; ++aim) {
            const float angle = angles(random);
            GameLayer* layer = build(text);
            ASSERT_NE(layer, nullptr);
            if (aim % 2 == 1) {
                for (int r = 0; r < level_file::kRows; ++r)
                    for (LevelCell& cell : g_LevelInfoData->cells[r])
                        if (cell.occupied && !keep(random)) cell = LevelCell{};
            }
            const LevelInfoData before = *g_LevelInfoData;
            const TAVO_GAME_LIB::Rand48 stream = layer->board.random();
            const engine::Vec2 predicted = layer->predictLanding(angle);
            EXPECT_EQ(std::memcmp(before.cells, g_LevelInfoData->cells, sizeof before.cells), 0) << level;
            EXPECT_TRUE(layer->board.random() == stream) << level;
            layer->aimAngle = angle;
            const engine::Vec2 landed = flyDirect();
            ++compared;
            // Well off the vertical the shot meets a wall before the board.
            banked += angle < 235.0f || angle > 305.0f ? 1 : 0;
            EXPECT_EQ(predicted, landed) << "level " << level << (aim % 2 ? " thinned" : "") << " at " << angle
                                         << " degrees: the ghost at (" << predicted.x << ", " << predicted.y
                                         << "), the shot at (" << landed.x << ", " << landed.y << ")";
        }
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(banked, 100);
}

}  // namespace
}  // namespace shoot_test
