/*
 * Builds puzzle boards from a level number, a seed and curve data, and accepts one only when its
 * written text passes the checks. The two public entry points both run makeLevel, which takes a
 * hand-made design or draws a procedural one, applies any measured calibration, writes the text,
 * reads it back and tests it. A procedural board grows in a fixed order on one shared Board:
 * outline, pocket filling, colours, targets, then special bubbles, with the shot budget and star
 * scores computed last. Each step relies on the marks left by the one before, and they draw from
 * one random stream, so adding, removing or moving a draw changes what follows it.
 */
#include "levelgen/LevelGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "game/GridGeometry.h"
#include "game/LevelInfoData.h"
#include "levelgen/BoardCheck.h"
#include "levelgen/Calibration.h"
#include "levelgen/LevelWriter.h"

namespace levelgen {

// This is the splitmix64 generator: the state steps by a fixed odd constant and the output is a
// mix that never feeds back into it. It uses only wrapping unsigned arithmetic, so a given seed
// yields the same sequence on every platform.
uint64_t Rng::next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1. For n of zero or less it returns 0 without drawing, so the stream does not
// advance; callers that index with the result must check for an empty list themselves.
int Rng::below(int n) { return n <= 0 ? 0 : static_cast<int>((next() >> 11) % static_cast<uint64_t>(n)); }

// Scales the top 53 bits to a double in [0, 1), so p of 0 or less never hits and p of 1 or more
// always does. One draw is used whatever p is.
bool Rng::chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

namespace {

constexpr int kCols = grid::kBoardColumns;
constexpr int kMaxRows = level_file::kRows;
constexpr int kTarget = level_file::kTargetSubType;
// Sub value given to the first cell of a multi-cell piece; the other cells of the piece keep -1.
constexpr int kAnchor = 15;
// Also the stride between calibrated board numbers in makeLevel, so changing it shifts the seeds
// of redrawn boards.
constexpr int kAttempts = 20;

// The shape step sets only `used`; kind stays -1 until fillColours gives the cell a colour. Locked
// cells are passed over by the later placement steps.
struct Cell {
    bool used = false;
    int kind = -1;
    int data = -1;
    int sub = -1;
    bool locked = false;  // carries a special, a modifier or a target
};

// Row 0 is the ceiling and rows - 1 the bottom. Only the first `rows` rows count, and `used`
// answers false for coordinates off the board, so neighbour offsets can be passed to it unchecked.
struct Board {
    int rows = 0;
    Cell cells[kMaxRows][kCols];

    bool inside(int r, int c) const { return r >= 0 && r < rows && c >= 0 && c < kCols; }
    bool used(int r, int c) const { return inside(r, c) && cells[r][c].used; }
    // The test for a cell that may still be changed: an unlocked colour bubble with no sub value.
    // Targets, specials and modifiers all go through it, which keeps them from overwriting each
    // other.
    bool plain(int r, int c) const {
        return used(r, c) && !cells[r][c].locked && isColourKind(cells[r][c].kind) && cells[r][c].sub == -1;
    }
    int usedCount() const {
        int n = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kCols; ++c) n += cells[r][c].used ? 1 : 0;
        return n;
    }
};

// The offset table is chosen by row because staggered rows have different neighbours. Coordinates
// are passed on unclipped, so the callback must handle positions outside the board.
template <typename F>
void forNeighbours(int r, int c, F&& f) {
    const engine::Vec2* table = grid::neighbourTable(r);
    for (int i = 0; i < grid::kNeighbourCount; ++i) f(r + static_cast<int>(table[i].x), c + static_cast<int>(table[i].y));
}

// Mixes the level into the seed first, then adds a multiple of the attempt. The multiplier is odd,
// so different attempts at one level always get different seeds.
uint64_t levelSeed(uint64_t seed, int level, int attempt) {
    Rng mix(seed ^ (static_cast<uint64_t>(level) * 0xD1B54A32D192ED03ull));
    return mix.next() + static_cast<uint64_t>(attempt) * 0x632BE59BD9B4E019ull;
}

int roundi(double v) { return static_cast<int>(std::lround(v)); }

// ---- board shapes -------------------------------------------------------

void fillColumn(Board& b, int c, int fromRow, int toRow) {
    // toRow is exclusive and both ends are clipped, so callers may pass a depth beyond the board.
    // The column is not checked.
    for (int r = std::max(0, fromRow); r < std::min(b.rows, toRow); ++r) b.cells[r][c].used = true;
}

void shapeBlock(Board& b, Rng& rng) {
    const int jag = rng.range(0, 2);
    for (int c = 0; c < kCols; ++c) fillColumn(b, c, 0, b.rows - rng.below(jag + 1));
}

void shapeVee(Board& b, Rng& rng) {
    const bool sidesDeep = rng.chance(0.5);
    const int shallow = std::max(2, b.rows / 2);
    for (int c = 0; c < kCols; ++c) {
        // t is 0 at column 5 and 1 five columns away. With 10 rows, shallow is 5: column 2 has t =
        // 0.6 and gets 8 rows when the sides are deep, 7 when the middle is.
        const double t = std::abs(c - 5) / 5.0;
        const double depth = sidesDeep ? shallow + (b.rows - shallow) * t : b.rows - (b.rows - shallow) * t;
        fillColumn(b, c, 0, roundi(depth));
    }
}

void shapePillars(Board& b, Rng& rng) {
    // The full top rows join the pillars to the ceiling; without them the gaps would still leave
    // pillars attached, but the ceiling itself would be broken up.
    const int top = std::min(b.rows, 2);
    for (int c = 0; c < kCols; ++c) fillColumn(b, c, 0, top);
    for (int c = rng.below(2); c < kCols;) {
        const int width = rng.range(2, 3);
        const int depth = rng.range(std::max(top + 1, b.rows * 2 / 3), b.rows);
        for (int cc = c; cc < std::min(kCols, c + width); ++cc) fillColumn(b, cc, top, depth);
        c += width + rng.range(1, 2);
    }
}

// Blobs hanging from the ceiling by thin necks: cutting a neck drops a blob.
void shapeChandelier(Board& b, Rng& rng) {
    const int top = std::min(b.rows, 2);
    for (int c = 0; c < kCols; ++c) fillColumn(b, c, 0, top);
    const int arms = b.rows >= 8 ? rng.range(1, 2) : 1;
    const int neck = rng.range(1, 2);
    for (int a = 0; a < arms; ++a) {
        // Spreads the arms evenly: one arm hangs near the middle, two near a third and two thirds
        // of the width.
        const int centre = (a + 1) * kCols / (arms + 1) + rng.range(-1, 0);
        const int neckWidth = rng.range(1, 2);
        for (int r = top; r < std::min(b.rows, top + neck); ++r)
            for (int c = centre; c < centre + neckWidth; ++c)
                if (b.inside(r, c)) b.cells[r][c].used = true;
        const int blobTop = top + neck;
        const int blobRows = b.rows - blobTop;
        const int maxHalf = arms == 1 ? 4 : 2;
        for (int r = blobTop; r < b.rows; ++r) {
            const int k = r - blobTop;
            // The blob widens by one column a side per row and then tapers the same way. Five blob
            // rows with one arm give half-widths 1, 2, 3, 2, 1.
            const int half = std::min({maxHalf, k + 1, blobRows - k});
            for (int c = centre - half; c <= centre + half; ++c)
                if (b.inside(r, c)) b.cells[r][c].used = true;
        }
    }
}

// A block with single cells left out: shots meet them only once the bubbles
// around them have gone.
void shapeHoles(Board& b, Rng& rng) {
    shapeBlock(b, rng);
    const double rate = 0.05 + 0.04 * rng.below(3);
    // The first and last rows are left whole, so a hole never opens in the ceiling row or at the
    // very bottom.
    for (int r = 1; r < b.rows - 1; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (!rng.chance(rate)) continue;
            bool alone = true;
            // A cell is removed only while all its neighbours on the board are filled, so no hole
            // touches another hole or a gap in the ragged lower edge.
            forNeighbours(r, c, [&](int nr, int nc) { alone = alone && (!b.inside(nr, nc) || b.cells[nr][nc].used); });
            if (alone) b.cells[r][c].used = false;
        }
}

void shapeDiamond(Board& b, Rng& rng) {
    const int centre = 5 + rng.range(-1, 1);
    // The full ceiling row holds the diamond up, as the rows below start narrower than the board.
    for (int c = 0; c < kCols; ++c) fillColumn(b, c, 0, 1);
    for (int r = 1; r < b.rows; ++r) {
        // Grows to the middle row and shrinks again. With 8 rows, half is 2 in row 1, 5 in row 4
        // and 2 in row 7.
        const int k = std::min(r, b.rows - r);
        const int half = std::min(5, 1 + k);
        for (int c = centre - half; c <= centre + half; ++c)
            if (b.inside(r, c)) b.cells[r][c].used = true;
    }
}

// Tall boards: full bands with a row of single gaps between them, so a
// board cleared down to a gap row still stops every shot.
void shapeBands(Board& b, Rng& rng) {
    const int band = rng.range(3, 5);
    const int shift = rng.below(3);
    for (int r = 0; r < b.rows; ++r) {
        // With band = 3 the gap rows are 3, 7, 11 and so on, but never the last row. In a gap row
        // one column in four is empty, and the rest carry the band below.
        const bool gapRow = r > 0 && r < b.rows - 1 && r % (band + 1) == band;
        for (int c = 0; c < kCols; ++c) b.cells[r][c].used = !gapRow || (c + shift) % 4 != 1;
    }
}

// Floods from the used cells of row 0 and wipes whatever was not reached, since nothing would hold
// it up. Rows then shrinks to the lowest cell left, or to 0 if the ceiling row was empty.
void pruneToCeiling(Board& b) {
    bool reached[kMaxRows][kCols] = {};
    std::vector<std::pair<int, int>> stack;
    for (int c = 0; c < kCols; ++c)
        if (b.used(0, c)) {
            reached[0][c] = true;
            stack.emplace_back(0, c);
        }
    while (!stack.empty()) {
        const auto [r, c] = stack.back();
        stack.pop_back();
        forNeighbours(r, c, [&](int nr, int nc) {
            if (b.used(nr, nc) && !reached[nr][nc]) {
                reached[nr][nc] = true;
                stack.emplace_back(nr, nc);
            }
        });
    }
    int lowest = -1;
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (!reached[r][c]) b.cells[r][c] = Cell();
            if (b.cells[r][c].used) lowest = r;
        }
    b.rows = lowest + 1;
}

// Picks one outline with a single draw, then prunes it. The result always has cells and at least
// one row, which placeTargets needs for its row limits.
void buildShape(Board& b, Rng& rng, int level, bool tall) {
    using Shape = void (*)(Board&, Rng&);
    std::vector<Shape> shapes;
    if (tall) {
        shapes = {shapeBlock, shapeHoles, shapeBands};
    } else {
        shapes = {shapeBlock, shapeVee, shapeHoles, shapeDiamond};
        if (level >= 12) shapes.push_back(shapePillars);
        // The height limits leave room for a neck and a blob below the two full rows, and keep the
        // blob from growing very long.
        if (level >= 15 && b.rows >= 6 && b.rows <= 16) shapes.push_back(shapeChandelier);
    }
    shapes[static_cast<size_t>(rng.below(static_cast<int>(shapes.size())))](b, rng);
    pruneToCeiling(b);
    // A shape with too few cells is replaced by a full block of at least four rows. Cell{true}
    // sets `used` and leaves the other fields at their defaults.
    if (b.usedCount() < 12) {
        b.rows = std::max(b.rows, 4);
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < kCols; ++c) b.cells[r][c] = Cell{true};
    }
}

// The shape as a level record of plain bubbles: enough for a shot's flight.
void shapeRecord(const Board& b, LevelInfoData& record) {
    // Starts from a fresh record, because fillPockets hands in the same object on each pass.
    record = LevelInfoData(1);
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (!b.cells[r][c].used) continue;
            LevelCell& cell = record.cells[r][c];
            cell.occupied = true;
            cell.typeID = 0;
        }
    record.rowCount = b.rows;
    record.maxY = b.rows - 1;
}

// Fills every pocket a shot of the fan could fly into more than
// kMostRowsAboveBottom rows above the shape's lowest row: the cells such
// shots land in take a bubble, until no shot gets that far. What is left
// of the shape's outline is what the player sees and shoots at.
void fillPockets(Board& b) {
    auto record = std::make_unique<LevelInfoData>(1);
    // Filling one pocket can change where other shots land, so the fan is measured again after
    // each pass. The limit bounds the loop; makeLevel measures the finished board once more, so a
    // pocket still open here leads to a redraw.
    for (int pass = 0; pass < 80; ++pass) {
        shapeRecord(b, *record);
        const ReachReport reach = measureReach(*record, kReachStepDeg);
        if (reach.tooHigh.empty()) return;
        for (const FanLanding& landing : reach.tooHigh)
            if (b.inside(landing.row, landing.column)) b.cells[landing.row][landing.column].used = true;
    }
}

// ---- colours -------------------------------------------------------------

std::vector<int> choosePalette(const CurveParams& curve, int level, int count, Rng& rng) {
    // Only colours unlocked by this level take part. Kinds are drawn without repeats, so the
    // palette is shorter than `count` when too few are unlocked.
    std::vector<int> starters, others;
    for (const ColourUnlock& u : curve.palette) {
        if (u.from > level) continue;
        (u.kind <= 3 ? starters : others).push_back(u.kind);
    }
    std::vector<int> chosen;
    // At least two launcher start colours (kinds 0-3) in every level.
    for (int i = 0; i < 2 && !starters.empty(); ++i) {
        const int k = rng.below(static_cast<int>(starters.size()));
        chosen.push_back(starters[static_cast<size_t>(k)]);
        starters.erase(starters.begin() + k);
    }
    // Starters not yet picked compete with the other colours on equal terms for the remaining
    // places.
    std::vector<int> rest = starters;
    rest.insert(rest.end(), others.begin(), others.end());
    while (static_cast<int>(chosen.size()) < count && !rest.empty()) {
        const int k = rng.below(static_cast<int>(rest.size()));
        chosen.push_back(rest[static_cast<size_t>(k)]);
        rest.erase(rest.begin() + k);
    }
    return chosen;
}

// Size of the same-colour group that (r, c) would join with `colour`, counting
// only cells already coloured; stops counting past `limit`.
int groupSizeWith(const Board& b, int r, int c, int colour, int limit) {
    std::vector<std::pair<int, int>> stack{{r, c}};
    std::set<std::pair<int, int>> seen{{r, c}};
    while (!stack.empty() && static_cast<int>(seen.size()) <= limit) {
        const auto [cr, cc] = stack.back();
        stack.pop_back();
        forNeighbours(cr, cc, [&](int nr, int nc) {
            if (b.used(nr, nc) && b.cells[nr][nc].kind == colour && seen.insert({nr, nc}).second)
                stack.emplace_back(nr, nc);
        });
    }
    return static_cast<int>(seen.size());
}

// Colours cells row by row, left to right, so a cell can only follow neighbours above it or to its
// left. The palette must not be empty, as it is indexed directly.
void fillColours(Board& b, const std::vector<int>& palette, double coherence, Rng& rng) {
    const int n = static_cast<int>(palette.size());
    const int style = rng.below(4);  // 0-1 coherent patches, 2 row bands, 3 column bands
    // Bigger groups make easier levels; the cap keeps one shot from clearing half the board.
    const int maxGroup = 2 + roundi(coherence * 7);
    std::vector<int> bands(static_cast<size_t>(4 * kMaxRows + kCols));
    for (int& c : bands) c = palette[static_cast<size_t>(rng.below(n))];
    const int bandShift = rng.below(4);
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            Cell& cell = b.cells[r][c];
            if (!cell.used) continue;
            int colour = palette[static_cast<size_t>(rng.below(n))];
            if (style >= 2) {
                // Style 2 uses blocks two rows high and up to four columns wide, style 3 stripes
                // two columns wide. Row 5, column 6 with shift 1 gives 2 * 4 + 7 / 4 = 9 in style
                // 2.
                const int band = style == 2 ? (r / 2) * 4 + (c + bandShift) / 4 : c / 2;
                if (rng.chance(0.3 + 0.5 * coherence)) colour = bands[static_cast<size_t>(band)];
            } else {
                std::vector<int> near;
                forNeighbours(r, c, [&](int nr, int nc) {
                    if ((nr < r || (nr == r && nc < c)) && b.used(nr, nc)) near.push_back(b.cells[nr][nc].kind);
                });
                // A colour held by several of these neighbours is listed several times and so is
                // more likely to be picked.
                if (!near.empty() && rng.chance(coherence))
                    colour = near[static_cast<size_t>(rng.below(static_cast<int>(near.size())))];
            }
            if (groupSizeWith(b, r, c, colour, maxGroup) > maxGroup) {
                int best = colour;
                int bestSize = maxGroup + 1;
                const int start = rng.below(n);
                // Tries the palette from a random start, so no colour is favoured, and takes the
                // first one that stays within the cap. If none does, the colour chosen first stays
                // and the group goes over the cap.
                for (int i = 0; i < n; ++i) {
                    const int other = palette[static_cast<size_t>((start + i) % n)];
                    const int size = groupSizeWith(b, r, c, other, maxGroup);
                    if (size < bestSize) {
                        best = other;
                        bestSize = size;
                    }
                    if (size <= maxGroup) break;
                }
                colour = best;
            }
            cell.kind = colour;
        }
    }
}

// ---- targets -------------------------------------------------------------

bool featureActive(const std::vector<std::string>& chosen, const char* name) {
    return std::find(chosen.begin(), chosen.end(), name) != chosen.end();
}

// Positions off the board are not plain, so a cell at the edge fails and a big holder always has
// its whole ring.
bool allPlainAround(const Board& b, int r, int c) {
    bool ok = true;
    forNeighbours(r, c, [&](int nr, int nc) { ok = ok && b.plain(nr, nc); });
    return ok;
}

// Targets go between `depth` of the board's height (from the bottom) and
// `lift` rows above its bottom row, so the first shots do not free them.
int placeTargets(Board& b, int count, double depth, int lift, const std::vector<std::string>& features, Rng& rng) {
    // Row 0 is at the top, so a greater depth gives a smaller minRow. With 11 rows, depth 0.5 and
    // lift 2, targets go in rows 5 to 8. If the lift leaves no room, maxRow falls back to minRow.
    const int minRow = std::clamp(static_cast<int>(std::floor((1.0 - depth) * (b.rows - 1))), 0, b.rows - 1);
    const int maxRow = std::clamp(b.rows - 1 - lift, minRow, b.rows - 1);
    std::vector<std::pair<int, int>> candidates;
    for (int r = minRow; r <= maxRow; ++r)
        for (int c = 0; c < kCols; ++c)
            if (b.plain(r, c)) candidates.emplace_back(r, c);
    const bool big = featureActive(features, "bigAirHolder");
    const bool small = featureActive(features, "airHolder");
    const bool holder = featureActive(features, "targetHolder");
    int placed = 0;
    while (placed < count && !candidates.empty()) {
        const size_t k = static_cast<size_t>(rng.below(static_cast<int>(candidates.size())));
        const auto [r, c] = candidates[k];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
        // A big holder placed earlier may have taken this cell since the list was made.
        if (!b.plain(r, c)) continue;
        Cell& cell = b.cells[r][c];
        // With all three holders active and room for the big one, the odds are 0.35 big, 0.65 *
        // 0.4 = 0.26 small, 0.39 * 0.4 = 0.156 plain holder, and 0.234 for a bare target that
        // keeps its colour.
        if (big && rng.chance(0.35) && allPlainAround(b, r, c)) {
            cell.kind = 103;
            forNeighbours(r, c, [&](int nr, int nc) {
                Cell& part = b.cells[nr][nc];
                part.kind = 103;
                part.locked = true;
            });
        } else if (small && r > 0 && rng.chance(0.4)) {
            // An air holder is freed by falling, which the top row never does.
            cell.kind = 104;
        } else if (holder && rng.chance(0.4)) {
            cell.kind = 108;
        }
        cell.sub = kTarget;
        cell.locked = true;
        ++placed;
        // Keep targets apart so they are freed by different shots.
        forNeighbours(r, c, [&](int nr, int nc) {
            if (b.inside(nr, nc)) b.cells[nr][nc].locked |= b.cells[nr][nc].kind == 103;
        });
    }
    return placed;
}

// ---- special bubbles and modifiers -----------------------------------------

enum class Form { Kind, Modifier, SmallPiece, BigPiece };

struct Feature {
    const char* name;
    Form form;
    int code;  // kind, or modifier for Form::Modifier
    int cap;   // most per level
};

// Names must match those in the curve. The three holder features have no row here, so findFeature
// returns null for them and they act only through placeTargets.
constexpr Feature kFeatures[] = {
    {"stone", Form::Kind, 10, 12},          {"inert", Form::Kind, 300, 8},
    {"plusThree", Form::Modifier, 62, 3},    {"plusFive", Form::Modifier, 77, 2},
    {"minusThree", Form::Modifier, 14, 3},   {"minusFive", Form::Modifier, 76, 2},
    {"cherry", Form::Modifier, 78, 3},       {"double", Form::Modifier, 79, 6},
    {"ice", Form::Kind, 12, 10},             {"bomb", Form::Kind, 107, 3},
    {"lightning", Form::Kind, 6, 3},         {"cloud", Form::Kind, 63, 6},
    {"balloon", Form::Kind, 111, 5},         {"blackHole", Form::Kind, 101, 2},
    {"bow", Form::Kind, 83, 2},              {"ufo", Form::Kind, 82, 2},
    {"brush", Form::Kind, 84, 3},            {"egg", Form::Kind, 102, 6},
    {"transparent", Form::Kind, 81, 8},      {"dart", Form::Kind, 88, 2},
    {"magnifier", Form::Kind, 110, 2},       {"countdown", Form::Kind, 100, 2},
    {"virus", Form::Kind, 89, 3},            {"blackBubble", Form::Kind, 85, 4},
    {"random", Form::Kind, 112, 3},          {"gift", Form::Kind, 66, 2},
    {"death", Form::Kind, 13, 2},            {"producer", Form::Kind, 118, 2},
    {"smallUmbrella", Form::SmallPiece, 106, 2}, {"bigUmbrella", Form::BigPiece, 105, 1},
    {"smallChanger", Form::SmallPiece, 121, 2},  {"bigChanger", Form::BigPiece, 120, 1},
};

const Feature* findFeature(const std::string& name) {
    for (const Feature& f : kFeatures)
        if (name == f.name) return &f;
    return nullptr;
}

bool isPieceKind(int kind) { return kind == 105 || kind == 106 || kind == 120 || kind == 121; }

bool nearTarget(const Board& b, int r, int c) {
    const engine::Vec2* ring = grid::ringTable(r);
    for (int i = 0; i < grid::kRingCount; ++i) {
        const int nr = r + static_cast<int>(ring[i].x), nc = c + static_cast<int>(ring[i].y);
        if (b.used(nr, nc) && b.cells[nr][nc].sub == kTarget) return true;
    }
    return false;
}

// Kind-specific limits that keep a level winnable.
bool allowedAt(const Board& b, const Feature& f, int r, int c) {
    switch (f.code) {
    case 13:  // a shot landing next to it loses: keep it off the bottom and away from targets
        return f.form == Form::Kind && r < b.rows - 2 && !nearTarget(b, r, c);
    case 89: {  // spreads downwards and destroys targets below it
        bool ok = true;
        // The two cells below sit at columns c - 1 and c for an even row, c and c + 1 for an odd
        // one. From row 4, column 5 they are columns 4 and 5 of row 5.
        const int lower = grid::isOddRow(r) ? 0 : -1;
        for (int dc : {lower, lower + 1}) ok = ok && !(b.used(r + 1, c + dc) && b.cells[r + 1][c + dc].sub == kTarget);
        return ok;
    }
    default: return true;
    }
}

// Returns the anchor first, then the rest of the piece: the two cells below for a small one, the
// whole neighbour ring for a big one. The list is empty if a cell is not plain or touches another
// piece, so two pieces never merge.
std::vector<std::pair<int, int>> pieceCells(const Board& b, const Feature& f, int r, int c) {
    std::vector<std::pair<int, int>> cells{{r, c}};
    if (f.form == Form::SmallPiece) {
        const int lower = grid::isOddRow(r) ? 0 : -1;
        cells.emplace_back(r + 1, c + lower);
        cells.emplace_back(r + 1, c + lower + 1);
    } else {
        forNeighbours(r, c, [&](int nr, int nc) { cells.emplace_back(nr, nc); });
    }
    for (const auto& [pr, pc] : cells) {
        bool clear = b.plain(pr, pc);
        forNeighbours(pr, pc, [&](int nr, int nc) { clear = clear && !(b.used(nr, nc) && isPieceKind(b.cells[nr][nc].kind)); });
        if (!clear) return {};
    }
    return cells;
}

// Tries candidates in random order, each at most once, so the loop ends even when the board has no
// room; the returned count can be below `count`.
int placeFeature(Board& b, const Feature& f, int count, Rng& rng) {
    std::vector<std::pair<int, int>> candidates;
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (b.plain(r, c)) candidates.emplace_back(r, c);
    int placed = 0;
    while (placed < count && !candidates.empty()) {
        const size_t k = static_cast<size_t>(rng.below(static_cast<int>(candidates.size())));
        const auto [r, c] = candidates[k];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
        if (!b.plain(r, c) || !allowedAt(b, f, r, c)) continue;
        Cell& cell = b.cells[r][c];
        switch (f.form) {
        case Form::Modifier: cell.sub = f.code; break;
        case Form::Kind:
            // Code 300 stands for a family: each bubble placed gets one of six kinds at random.
            cell.kind = f.code == 300 ? std::array<int, 6>{5, 7, 300, 301, 302, 303}[static_cast<size_t>(rng.below(6))]
                                      : f.code;
            // Some ice carries arrows, which turn into a minus-three mark when it thaws.
            if (f.code == 12 && rng.chance(0.3)) cell.sub = 1;
            break;
        case Form::SmallPiece:
        case Form::BigPiece: {
            const auto cells = pieceCells(b, f, r, c);
            // Goes on to the next candidate of the outer loop, leaving this cell unlocked and
            // uncounted.
            if (cells.empty()) continue;
            const bool changer = f.code == 120 || f.code == 121;
            for (const auto& [pr, pc] : cells) {
                Cell& part = b.cells[pr][pc];
                part.kind = f.code;
                part.data = changer ? 0 : -1;
                part.locked = true;
            }
            cell.sub = kAnchor;
            break;
        }
        }
        cell.locked = true;
        ++placed;
    }
    return placed;
}

// Death bubbles a few rows above the bottom, where shots land: a shot
// aimed a degree off lands next to one now and then. Never beside a target
// or another death bubble, and never in the two lowest rows.
int placeDeathNearBottom(Board& b, int count, Rng& rng) {
    std::vector<std::pair<int, int>> candidates;
    // With 10 rows this covers rows 4 to 7; the ceiling row is always left out.
    for (int r = std::max(1, b.rows - 6); r < b.rows - 2; ++r)
        for (int c = 0; c < kCols; ++c)
            if (b.plain(r, c) && !nearTarget(b, r, c)) candidates.emplace_back(r, c);
    int placed = 0;
    while (placed < count && !candidates.empty()) {
        const size_t k = static_cast<size_t>(rng.below(static_cast<int>(candidates.size())));
        const auto [r, c] = candidates[k];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
        // Targets do not move in this loop, so they were checked once when listing. Death bubbles
        // are added as it runs, so their spacing is checked again for each pick.
        bool apart = b.plain(r, c);
        const engine::Vec2* ring = grid::ringTable(r);
        for (int i = 0; i < grid::kRingCount && apart; ++i) {
            const int nr = r + static_cast<int>(ring[i].x), nc = c + static_cast<int>(ring[i].y);
            apart = !(b.used(nr, nc) && b.cells[nr][nc].kind == 13);
        }
        if (!apart) continue;
        b.cells[r][c].kind = 13;
        b.cells[r][c].locked = true;
        ++placed;
    }
    return placed;
}

// Tallies that designProcedural turns into extra shots, so hazards on the board are paid for in
// the shot budget.
struct Counts {
    int countdowns = 0;
    int minusShots = 0;
    int viruses = 0;
};

Counts countHazards(const Board& b) {
    Counts n;
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const Cell& cell = b.cells[r][c];
            if (!cell.used) continue;
            n.countdowns += cell.kind == 100 ? 1 : 0;
            n.viruses += cell.kind == 89 ? 1 : 0;
            // Counted in shots rather than bubbles: each mark adds the 3 or 5 shots it takes away.
            n.minusShots += cell.sub == 14 ? 3 : cell.sub == 76 ? 5 : 0;
        }
    return n;
}

std::vector<std::string> chooseFeatures(const CurveParams& curve, int level, Rng& rng) {
    std::vector<std::string> fresh, pool;
    for (const FeatureIntro& f : curve.features) {
        // With from = 20 and three spotlight levels, a feature is fresh at levels 20 to 22 and
        // joins the pool from 23.
        if (f.from > level) continue;
        (level < f.from + curve.spotlightLevels ? fresh : pool).push_back(f.name);
    }
    const int mix = std::max(0, roundi(curve.mixSize.at(level)));
    // A feature being introduced leaves room for fewer others.
    const int others = fresh.empty() ? mix : std::max(0, mix - static_cast<int>(fresh.size()));
    std::vector<std::string> chosen = fresh;
    for (int i = 0; i < others && !pool.empty(); ++i) {
        const size_t k = static_cast<size_t>(rng.below(static_cast<int>(pool.size())));
        chosen.push_back(pool[k]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return chosen;
}

// ---- header values --------------------------------------------------------

void chooseForcedBubbles(const Board& b, Rng& rng, LevelDesign& d) {
    std::vector<int> weighted;
    for (int r = 0; r < b.rows; ++r) {
        const int fromBottom = b.rows - 1 - r;
        // Each exposed bubble enters the draw this many times: 7 in the bottom row, then 5, 3, and
        // 1 from there up. Colours the player can reach first are the likeliest.
        const int weight = std::max(1, 7 - 2 * fromBottom);
        for (int c = 0; c < kCols; ++c) {
            if (!b.used(r, c) || !isColourKind(b.cells[r][c].kind)) continue;
            bool exposed = r == b.rows - 1;
            forNeighbours(r, c, [&](int nr, int nc) {
                // Ceiling and side walls do not count as openings; an empty cell or the space
                // under the board does.
                exposed = exposed || (nr >= 0 && nc >= 0 && nc < kCols && !b.used(nr, nc));
            });
            if (exposed) weighted.insert(weighted.end(), static_cast<size_t>(weight), b.cells[r][c].kind);
        }
    }
    // With no exposed colour bubble, all colour bubbles take part with equal weight. If there are
    // none at all, the forced values are left as they were.
    if (weighted.empty()) {
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < kCols; ++c)
                if (b.used(r, c) && isColourKind(b.cells[r][c].kind)) weighted.push_back(b.cells[r][c].kind);
    }
    if (weighted.empty()) return;
    d.forcedFirstBubble = weighted[static_cast<size_t>(rng.below(static_cast<int>(weighted.size())))];
    d.forcedSecondBubble = weighted[static_cast<size_t>(rng.below(static_cast<int>(weighted.size())))];
}

// Gives equal chance to the kinds present in d.cells and none to the rest, so it must run after
// the cells are filled in.
void setChancesFromBoard(LevelDesign& d) {
    for (float& c : d.chances) c = 0.0f;
    for (const DesignCell& cell : d.cells) {
        const int i = chanceIndexForKind(cell.typeID);
        if (i >= 0) d.chances[i] = 1.0f;
    }
}

// With step 100, 1230 becomes 1300 and 1300 stays as it is. The step must not be zero.
int roundUp(double v, int step) { return static_cast<int>(std::ceil(v / step)) * step; }

// Takes the row count from maxY, which must be up to date: cells below it are dropped. All cells
// come out locked, so the board is for reading, not for placing more on it.
Board boardFromDesign(const LevelDesign& d) {
    Board b;
    b.rows = d.maxY + 1;
    for (const DesignCell& c : d.cells) {
        if (!b.inside(c.row, c.column)) continue;
        b.cells[c.row][c.column] = Cell{true, c.typeID, c.dataValue, c.subType, true};
    }
    return b;
}

void designFromBoard(const Board& b, LevelDesign& d) {
    d.cells.clear();
    d.maxY = std::max(0, b.rows - 1);
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const Cell& cell = b.cells[r][c];
            if (cell.used) d.cells.push_back({r, c, cell.kind, cell.data, cell.sub});
        }
}

int targetCount(const LevelDesign& d) {
    int n = 0;
    for (const DesignCell& c : d.cells) n += c.subType == kTarget ? 1 : 0;
    return n;
}

// Fills in what the hand design leaves open and keeps its forced bubbles and stars when it has
// them. maxY comes first, because boardFromDesign depends on it.
void finishHandLevel(const HandLevel& hand, const CurveParams& curve, uint64_t seed, LevelDesign& out) {
    out = hand.design;
    int lowest = 0;
    for (const DesignCell& c : out.cells) lowest = std::max(lowest, c.row);
    out.maxY = lowest;
    setChancesFromBoard(out);
    if (!hand.hasForced) {
        Rng rng(levelSeed(seed, out.level, 0));
        chooseForcedBubbles(boardFromDesign(out), rng, out);
    }
    if (!hand.hasStars) applyStarRule(curve.stars, out);
}

// Draws one whole board. The result depends only on the arguments, so a level can be rebuilt from
// its seed, attempt and tune.
void designProcedural(int level, const CurveParams& curve, uint64_t seed, int attempt, int tune, LevelDesign& d) {
    Rng rng(levelSeed(seed, level, attempt));
    // Repeats every ten levels: levels 1 and 11 share an entry. Levels start at 1, and the value
    // must not be zero because the shot budget divides by it.
    const double rhythm = curve.chapterRhythm[static_cast<size_t>((level - 1) % 10)];
    const bool tall = rng.chance(curve.tallChance.at(level));
    const TuneStep& step = curve.tune;
    // Where death bubbles are known, a tune step is one more of them on the
    // same board (the board's own draws come first, so a step changes
    // nothing else); before that, a step draws a board with more colours,
    // smaller groups and more targets set higher.
    const bool deathTune = deathTuned(level, curve);
    const int boardTune = deathTune || tune <= kPlainBoardTune ? 0 : tune;

    auto board = std::make_unique<Board>();
    Board& b = *board;
    if (tall) {
        // Scales the curve's height by 0.8 to 1.2 in steps of 0.05, so a curve value of 30 gives
        // 24 to 36 rows before the clamp.
        b.rows = roundi(curve.tallRows.at(level) * (0.8 + 0.05 * rng.below(9)));
        b.rows = std::clamp(b.rows, 12, kMaxRows);
    } else {
        b.rows = roundi(curve.rows.at(level) * (0.85 + 0.15 * rhythm)) + rng.range(-1, 1);
        b.rows = std::clamp(b.rows, 3, kMaxRows);
    }
    buildShape(b, rng, level, tall);
    // Must come before fillColours, since the cells added here have no kind yet.
    fillPockets(b);

    const int colourCount = std::clamp(roundi(curve.colours.at(level) + step.colours * boardTune), 2, 8);
    const std::vector<int> palette = choosePalette(curve, level, colourCount, rng);
    fillColours(b, palette, std::clamp(curve.coherence.at(level) + step.coherence * boardTune, 0.0, 0.95), rng);

    std::vector<std::string> features = chooseFeatures(curve, level, rng);
    // The features are drawn first and dropped after, so the shape and colours match those of the
    // same attempt at tune 0.
    if (tune <= kPlainBoardTune) features.clear();
    // Later steps change what cells hold but never add or remove any, so this count stays right
    // for the special share and the shot budget.
    const int used = b.usedCount();
    const int wantTargets = roundi(curve.targets.at(level) * rhythm + step.targets * boardTune) + (b.rows > 20 ? b.rows / 12 : 0);
    const int lift = std::max(0, roundi(curve.targetLift.at(level) + step.targetLift * boardTune));
    // At least one target and at most 14, and no more than a fifth of the cells: 60 cells allow
    // 12.
    placeTargets(b, std::clamp(wantTargets, 1, std::max(1, std::min(14, used / 5))),
                 std::clamp(curve.targetDepth.at(level), 0.05, 1.0), std::min(lift, b.rows / 2), features, rng);

    std::vector<const Feature*> specials;
    for (const std::string& name : features)
        if (const Feature* f = findFeature(name)) specials.push_back(f);
    if (!specials.empty()) {
        const double share = std::max(0.0, curve.specialShare.at(level) + step.specialShare * boardTune);
        // The share is split evenly. With 80 cells, a share of 0.2 and rhythm 1, the total is 16,
        // so three features ask for 5 each, cut down to their caps. Tall boards double the cap.
        const int total = std::max(static_cast<int>(specials.size()), roundi(share * used * rhythm));
        for (const Feature* f : specials) {
            const int each = std::max(1, total / static_cast<int>(specials.size()));
            placeFeature(b, *f, std::min(f->cap + (tall ? f->cap : 0), each), rng);
        }
    }
    // The death bubbles of the tune are the last draws of the board.
    Rng deathRng(levelSeed(seed, level, attempt) ^ 0xDEA7B0B5ull);
    if (deathTune && tune > 0) placeDeathNearBottom(b, roundi(step.deathBubbles * tune), deathRng);

    d = LevelDesign();
    d.level = level;
    // The cells go into the design before the chances, targets and stars are worked out, as all
    // three are read from them.
    designFromBoard(b, d);
    setChancesFromBoard(d);
    chooseForcedBubbles(b, rng, d);

    const Counts hazards = countHazards(b);
    const ShotRule& s = curve.shots;
    const double need = s.base + s.perTarget * targetCount(d) + s.perCell * used;
    // A need of 36 with slack 1.25 and rhythm 0.9 gives 36 * 1.25 / 0.9 = 50 shots, and one
    // countdown makes it 56. The clamp comes last, so hazards cannot push past the maximum.
    const int shots = roundi(need * curve.shotSlack.at(level) / rhythm) + 6 * hazards.countdowns +
                      hazards.minusShots + 2 * hazards.viruses;
    d.remainingBubble = std::clamp(shots, s.min, s.max);
    // Must follow remainingBubble, which the star scores are partly based on.
    applyStarRule(curve.stars, d);
}

}  // namespace

// Rounds each score up to a multiple of `round` and keeps them at least one step apart. With round
// 100, raw scores 430, 480 and 470 become 500, 600 and 700.
void applyStarRule(const StarRule& rule, LevelDesign& d) {
    const double targets = targetCount(d);
    const double cells = static_cast<double>(d.cells.size());
    int stars[3];
    for (int i = 0; i < 3; ++i) {
        stars[i] = roundUp(rule.perTarget * targets + rule.perCell[i] * cells + rule.perShot[i] * d.remainingBubble,
                           rule.round);
        stars[i] = std::max(stars[i], rule.round);
        if (i > 0) stars[i] = std::max(stars[i], stars[i - 1] + rule.round);
    }
    d.star1 = stars[0];
    d.star2 = stars[1];
    d.star3 = stars[2];
}

namespace {

// One accepted design and its text: a hand design must pass the checks as it
// is; a procedural one is redrawn from the next sub-seed until it does.
bool makeLevel(int level, const LevelSources& sources, uint64_t seed, LevelDesign& design, std::string& text,
               std::string& error) {
    auto parsed = std::make_unique<LevelInfoData>(level);
    const auto hand = sources.hand.find(level);
    const bool handMade = hand != sources.hand.end();
    // A hand design comes out the same each time, so trying again could not help.
    const int attempts = handMade ? 1 : kAttempts;
    const auto measured = sources.calibration.levels.find(level);
    const bool calibrated = measured != sources.calibration.levels.end();
    // A hand-designed board is used as drawn: only the measured shots and
    // stars apply to it. A redrawn board starts from sub-seeds no earlier
    // board used.
    const int firstAttempt = calibrated && !handMade ? measured->second.board * kAttempts : 0;
    const int tune = calibrated && !handMade ? measured->second.tune : 0;
    std::string problem;
    for (int attempt = firstAttempt; attempt < firstAttempt + attempts; ++attempt) {
        if (handMade) {
            finishHandLevel(hand->second, sources.curve, seed, design);
        } else {
            designProcedural(level, sources.curve, seed, attempt, tune, design);
        }
        // Applied before the text is written, so the design and the text carry the same values.
        if (calibrated) applyCalibration(measured->second, design);
        text = writeLevelText(design);
        // The checks run on the record read back from the text, so they also cover the writing and
        // the parsing.
        parsed->load_text(text.c_str());
        std::vector<std::string> problems = findProblems(*parsed);
        if (problems.empty() && !handMade) {
            // The colours and the special bubbles are on the board now: a
            // see-through bubble may open a path the shape did not have.
            const ReachReport reach = measureReach(*parsed, kReachStepDeg);
            if (!reach.tooHigh.empty())
                problems.push_back("a shot path stops " + std::to_string(reach.rowsAbove()) +
                                   " rows above the lowest row");
        }
        if (problems.empty()) return true;
        // Only the first problem of the last attempt reaches the error message.
        problem = problems.front();
    }
    error = (handMade ? "hand-designed level " : "level ") + std::to_string(level) + ": " + problem;
    return false;
}

}  // namespace

// On failure `out` still holds the last rejected design, so use it only when this returns true.
bool designLevel(int level, const LevelSources& sources, uint64_t seed, LevelDesign& out, std::string& error) {
    std::string text;
    return makeLevel(level, sources, seed, out, text, error);
}

// As with designLevel, the text of the last rejected attempt is left in `text` when this returns
// false.
bool generateLevelText(int level, const LevelSources& sources, uint64_t seed, std::string& text, std::string& error) {
    LevelDesign design;
    return makeLevel(level, sources, seed, design, text, error);
}

}  // namespace levelgen
