// Impact effects of special bubbles on the board model: what the group
// searches note about the special bubbles they pass, the fixed order in
// which the noted specials act when a shot lands, each special's effect, and
// the rest of a booster shot's landing.
#include <algorithm>
#include <vector>

#include "game/Board.h"
#include "game/BubbleKinds.h"

namespace {

using namespace bubble_kind;
using board_outcome::Step;
using grid::cellPoint;
using grid::columnOf;
using grid::rowOf;

constexpr int kDartCount = 3;
// Odds out of 100 that an opened gift gives the bomb; the remainder goes to the rainbow.
constexpr int kBombChance = 60;
// Upper end of the uses in a gift: throwGiftBooster adds 1 to a draw below this number, so a gift
// holds 1, 2 or 3.
constexpr int kMaxGiftUses = 3;
// The rainbow loops take the first five entries of the neighbour table, so this count depends on
// the lower right being its last entry.
constexpr int kRainbowNeighbours = 5;  // every neighbour but the lower right

// These two shots skip the hit counting of clouds, umbrellas and UFOs and destroy them at once;
// they are also the shots that a balloon or a black hole gives way to.
bool isBlastShot(const int kind) { return kind == kBombShot || kind == kFireShot; }

// The neighbours whose group a rainbow takes along.
bool joinsRainbow(const LevelCell& cell) {
    // A see-through bubble joins just when it holds a target, which is why the subtype is tested
    // below and not merely the kind.
    if (isOrdinaryColour(cell.typeID) || isChanger(cell.typeID) || cell.typeID == kBalloonKind) return true;
    return cell.typeID == kTransparentKind && cell.normalBubbleSubType == kTargetSubType;
}

bool contains(const CellList& list, const engine::Vec2& cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

// The in-grid cells around `cell` from an offset table of `count` entries.
template <class Visit>
void forEachAround(const engine::Vec2& cell, const engine::Vec2* table, const int count, Visit visit) {
    // The table holds row offsets in x and column offsets in y and depends on the row's parity, so
    // the caller must pass the one for the row of `cell`. The visitor cannot end the walk; code
    // that must stop at a certain neighbour, such as the bomb's, writes its own loop.
    for (int n = 0; n < count; ++n) {
        const int r = rowOf(cell) + static_cast<int>(table[n].x);
        const int c = columnOf(cell) + static_cast<int>(table[n].y);
        if (grid::isInGrid(r, c)) visit(cellPoint(r, c));
    }
}

// Group-search notes: the kind was seen, with the cells it stands in (at the
// back or the front, the order its effect walks them) or one cell of it.
void noteAppended(bool& found, CellList& cells, const engine::Vec2& at) {
    // Nothing filters duplicates: a cell seen by two searches is listed twice, so an effect has to
    // check that the cell still holds what was noted.
    found = true;
    cells.push_back(at);
}
void notePrepended(bool& found, CellList& cells, const engine::Vec2& at) {
    // The latest cell ends up in front: seen in the order A, B, C, the list reads C, B, A. For
    // effects that use just the front, as the dart does, this decides which bubble acts.
    found = true;
    cells.push_front(at);
}
void noteFirstSeen(bool& found, engine::Vec2& cell, const engine::Vec2& at) {
    // Later sightings are dropped, so the cell stays the one the search met first.
    if (found) return;
    found = true;
    cell = at;
}
void noteLatest(bool& found, engine::Vec2& cell, const engine::Vec2& at) {
    // The newer cell overwrites the older: with two bombs next to the landing, the one seen last
    // is the one that goes off in its own right.
    found = true;
    cell = at;
}

}  // namespace

// --- Notes of the group searches --------------------------------------------------

void Board::find_functionalBubble(const int row, const int column) {
    // Callers such as find_around_rainbow pass neighbours without a grid check, so this test has
    // to turn down cells off the grid as well as empty ones.
    if (!grid::isOccupiedCell(*_level, row, column)) return;
    const engine::Vec2 at = cellPoint(row, column);
    const int kind = _level->cells[row][column].typeID;
    // Noted next to every cell of the group.
    switch (kind) {
        case kBigUmbrellaKind:
        // A flag is enough here, because doUmbrellaLogic collects the touched parts itself from
        // the landing cell.
        case kSmallUmbrellaKind: notes.umbrellaFound = true; break;
        case kRandomKind: notePrepended(notes.randomFound, notes.randomList, at); break;
        case kDeathKind: notes.deathFound = true; break;
        case kGiftKind: notes.giftFound = true; break;
        case 120:
        // One cell stands for the changer; findChangerGroup and landSpecialShot grow it into its
        // whole group later.
        case 121: noteFirstSeen(notes.changerFound, notes.changerCell, at); break;
        case kEggKind:
            // Eggs enter this list for a hammer shot alone; other shots leave it untouched here.
            if (notes.hammerShot) noteAppended(notes.eggFound, notes.eggList, at);
            break;
        default: break;
    }
    // Once the flag is set, later searches still note the kinds above but none of those below. A
    // caller that closes it too early loses bombs, lightning and the like beside the landing.
    if (notes.neighbourNotesClosed) return;
    // Noted only next to the landed cell (or inside a booster's area).
    switch (kind) {
        case kLightningKind: noteFirstSeen(notes.lightningFound, notes.lightningCell, at); break;
        case kUfoKind:
        // UFOs and black holes share one list, and the landing acts on its front, so whichever was
        // seen first decides whether the shot is eaten.
        case kBlackholeKind: noteAppended(notes.ufoFound, notes.ufoList, at); break;
        case kBowKind: noteAppended(notes.bowFound, notes.bowList, at); break;
        case kBrushKind: noteAppended(notes.brushFound, notes.brushList, at); break;
        case kBlackKind: notes.blackFound = true; break;
        case kTransparentKind: notePrepended(notes.transparentFound, notes.transparentList, at); break;
        case kDartKind: notePrepended(notes.dartFound, notes.dartList, at); break;
        case kCloudKind: notePrepended(notes.cloudFound, notes.cloudList, at); break;
        case kBombKind: noteLatest(notes.bombFound, notes.bombCell, at); break;
        case kMagnifierKind: noteLatest(notes.magnifierFound, notes.magnifierCell, at); break;
        case kBalloonKind: notePrepended(notes.balloonFound, notes.balloonList, at); break;
        default: break;
    }
}

void Board::findChangerGroup() {
    // The note may be older than the board: the cell is checked again for its place, its bubble
    // and its kind before the search starts from it.
    if (!notes.changerFound || !grid::isInGrid(rowOf(notes.changerCell), columnOf(notes.changerCell))) return;
    const LevelCell& changer = _level->cells[rowOf(notes.changerCell)][columnOf(notes.changerCell)];
    if (!changer.occupied || !isChanger(changer.typeID)) return;
    // The search is given the changer's actual kind, and its cells go to a list of their own
    // instead of joining the match.
    find_bubbleset(notes.changerCell, changer.typeID, true, notes.colourChangerList);
}

// --- The landing's order -------------------------------------------------------------

void Board::runLandingEffects(const engine::Vec2& cell, const bool specialShot) {
    // The order below is a rule of the game: an early effect can cancel later ones by emptying
    // their lists. A special shot skips four steps, namely death, bow, brush and the see-through
    // rule; the others run for both sorts of shot.
    if (notes.deathFound && !specialShot) doDeadLogic(cell);
    // A hammer opens no gifts. A bomb shot takes the wider search, while the remaining shots open
    // the gifts that touch the landing.
    if (notes.giftFound && flyKind != kHammerShot) {
        if (flyKind == kBombShot) {
            doFlowerLogic1(cell);
        } else {
            doFlowerLogic(cell);
        }
    }
    // Random bubbles turn before the blasts, so a bomb or lightning meets the new kind in the cell
    // and not the unopened one.
    if (notes.randomFound && !notes.randomList.empty()) doRandomLogic(cell);
    if (notes.bombFound) {
        dobombLogic(notes.bombCell);
        // The explosion replaces the match: with the list empty, the shot's group does not pop a
        // second time as a group. UFOs, brushes and the black bubble lose their turn too, whereas
        // bows, darts, clouds and see-through bubbles keep theirs.
        matchList.clear();
        notes.ufoList.clear();
        notes.brushList.clear();
        notes.blackFound = false;
    }
    // This pops the landed bubble itself, so the steps after it can find the landing cell empty.
    // The umbrella and bow steps fall back on flyKind for that case.
    if (notes.magnifierFound) doZoomLogic(cell);
    if (notes.balloonFound) doFloatLogic(cell);
    if (notes.cloudFound) doCloudLogic(cell);
    if (notes.umbrellaFound) doUmbrellaLogic(cell);
    // Tested after the bomb because dobombLogic can raise this note itself when its ring touches a
    // lightning bubble. Moved ahead of the bomb, such a lightning would stay silent.
    if (notes.lightningFound) {
        effect_bluefire(cell);
        matchList.clear();
        notes.ufoList.clear();
        notes.brushList.clear();
        notes.lightningFound = false;
        notes.blackFound = false;
    }
    // The bow runs before the UFO and empties its list, so a shot that fires a bow is not eaten in
    // the same landing.
    if (notes.bowFound && !notes.bowList.empty() && !specialShot) {
        doCollideBowLogic(cell);
        matchList.clear();
        notes.ufoList.clear();
        notes.brushList.clear();
        notes.blackFound = false;
    }
    if (notes.ufoFound && !notes.ufoList.empty()) {
        const engine::Vec2 first = notes.ufoList.front();
        // A black hole lets a shot that makes a group go; a UFO never does.
        const bool spared = grid::isInGrid(rowOf(first), columnOf(first)) &&
                            _level->cells[rowOf(first)][columnOf(first)].typeID == kBlackholeKind &&
                            matchList.size() >= 3;
        // With a black hole in front, a match of 3 cells passes and one of 2 is swallowed. The
        // brush and the black bubble are cancelled just when the shot is not spared.
        if (!spared) {
            doCollideUFOLogic(cell);
            // An eaten shot can no longer complete its group. For the three booster shots the list
            // is the area they clear, which landSpecialShot reads, so it must survive.
            if (flyKind != kBombShot && flyKind != kFireShot && flyKind != kHammerShot) matchList.clear();
            notes.brushList.clear();
            notes.blackFound = false;
        }
    }
    // Reached with brushes still listed just when no bomb, lightning, bow or eating UFO has acted
    // before it, as each of those empties the list.
    if (notes.brushFound && !notes.brushList.empty() && !specialShot) {
        doCollideBrushLogic(cell);
        matchList.clear();
        notes.blackFound = false;
    }
    if (notes.dartFound && !notes.dartList.empty()) {
        doCollideDartLogic(cell);
        matchList.clear();
        notes.blackFound = false;
    }
    // The landing sound is emitted whatever happened above, even when the shot has already left
    // its cell.
    emit(Step::Sound, cell).sound = "audio/BubbleLand.wav";
    // This comes last because it judges the size of matchList, and an effect that emptied the list
    // makes the landing count as a small group.
    if (!specialShot) runTransparentRule(cell);
}

void Board::runTransparentRule(const engine::Vec2& cell) {
    if (notes.transparentFound && !notes.transparentList.empty()) {
        // Two cells in the match count as small, three do not. For a small one the landed bubble
        // pops together with a target it frees, since no group pop would take it.
        doCollideLucencyLogic(cell, matchList.size() < 3);
        notes.blackFound = false;
    }
}

// --- Death ----------------------------------------------------------------------------

void Board::doDeadLogic(const engine::Vec2& cell) {
    if (!_hasLevel) return;
    bool found = false;
    forEachAround(cell, grid::neighbourTable(rowOf(cell)), grid::kNeighbourCount, [&](const engine::Vec2& at) {
        const LevelCell& model = _level->cells[rowOf(at)][columnOf(at)];
        if (!model.occupied || model.typeID != kDeathKind) return;
        BubbleState& bubble = _bubbles[rowOf(at)][columnOf(at)];
        // A death cell without a visible bubble is passed over and does not lose the level.
        if (!bubble.shown) return;
        found = true;
        clear_bubble(rowOf(at), columnOf(at));
        // The cell is free now: the bubble stays for its show, but no longer
        // answers for the cell.
        emit(Step::DeathPulse, at);
        bubble.shown = false;
    });
    // Several death bubbles may pulse in one landing, but the loss is recorded and announced once,
    // after the walk.
    if (!found) return;
    deathStruck = true;
    failScheduled = true;
    levelResult = -1;
    emit(Step::Death, cell);
}

// --- Gift -------------------------------------------------------------------------------

void Board::throwGiftBooster(const engine::Vec2& from) {
    const bool bomb = _random->canHappen(kBombChance, 100);
    // The reference points at the newest entry of a growing vector, so its fields must be filled
    // before another step is emitted.
    board_outcome::Event& e = emit(Step::GiftFlight, from);
    e.value = bomb ? kRightSide : kLeftSide;
    e.kind = bomb ? kBombShot : kRainbowKind;
    // The second draw of the pair: side first, uses second. Swapping them would change the result
    // of a given random sequence. A draw of 0 gives 1 use and a draw of 2 gives 3.
    e.amount = 1 + _random->nextValue(kMaxGiftUses);
}

void Board::openGiftsAround(const engine::Vec2& cell, const engine::Vec2* table, const int count) {
    if (!_hasLevel) return;
    forEachAround(cell, table, count, [&](const engine::Vec2& at) {
        const LevelCell& model = _level->cells[rowOf(at)][columnOf(at)];
        if (!model.occupied || model.typeID != kGiftKind) return;
        BubbleState& gift = _bubbles[rowOf(at)][columnOf(at)];
        clear_bubble(rowOf(at), columnOf(at));
        // The show depends on a visible bubble, but the booster below does not: a gift cell whose
        // sprite is gone still pays out.
        if (gift.shown) {
            emit(Step::Die, at);
            gift.shown = false;
        }
        // The flight starts at the landing cell, not at the gift. Each opened gift throws its own
        // booster, so two gifts mean two flights.
        throwGiftBooster(cell);
    });
}

void Board::doFlowerLogic(const engine::Vec2& cell) {
    openGiftsAround(cell, grid::neighbourTable(rowOf(cell)), grid::kNeighbourCount);
}

// A bomb shot reaches the gifts up to two cells from its landing.
void Board::doFlowerLogic1(const engine::Vec2& cell) {
    openGiftsAround(cell, grid::ringTable(rowOf(cell)), grid::kRingCount);
}

// --- Random -----------------------------------------------------------------------------

int Board::createRandomSpecitalKind() {
    static const int kKinds[] = {10, kUfoKind, kBowKind, kBrushKind, kBlackKind, kBombKind, kMagnifierKind, 89};
    // The bound must equal the length of the table above: a larger one would read past its end,
    // and a smaller one would leave the last kinds out. Each entry has the same share, one in
    // eight.
    return kKinds[_random->nextValue(8)];
}

void Board::placeBubble(const int row, const int column, const int kind, const int subType) {
    BubbleState& bubble = _bubbles[row][column];
    // The counter outlives the reset of everything else. A bubble of generation 4 is replaced by
    // one of generation 5, so a pending see-through pop, which stores the generation, can be told
    // from a newcomer in the same cell.
    const unsigned generation = bubble.generation;
    bubble = BubbleState();
    bubble.generation = generation + 1;
    bubble.shown = true;
    // Both start equal but may part later: blackening changes `kind` and leaves `createdKind`,
    // which keeps what the bubble was made as.
    bubble.createdKind = kind;
    bubble.kind = kind;
    bubble.subType = subType;
    bubble.count = kind == kCountdownKind ? 3 : 5;
}

void Board::translateTo(const engine::Vec2& cell, const int kind, const int subType, const Step step, const bool show) {
    const int row = rowOf(cell);
    const int column = columnOf(cell);
    if (!_hasLevel || !grid::isInGrid(row, column)) return;
    // The old bubble must go first; removing it after the lines below would wipe out the new one.
    remove_bubble(cell);
    LevelCell& model = _level->cells[row][column];
    model.occupied = true;
    model.typeID = kind;
    // Kind, subtype and occupancy are all that is written here; other fields of the cell stay as
    // the removal left them.
    model.normalBubbleSubType = subType;
    // With `show` false the board changes without a step, so the caller has to see to the display
    // itself.
    if (show) emit(step, cell).kind = kind;
    placeBubble(row, column, kind, subType);
}

void Board::doRandomLogic(const engine::Vec2&) {
    // Works on a copy, so the walk holds even if the note list changes while cells are being
    // replaced.
    const CellList cells = notes.randomList;
    for (const engine::Vec2& at : cells) {
        // Drawn before the check, so a skipped duplicate uses up a draw too. Moving this below the
        // check would shift the kinds given to the cells after it.
        const int kind = createRandomSpecitalKind();
        // A cell listed twice was replaced the first time.
        const LevelCell& model = _level->cells[rowOf(at)][columnOf(at)];
        if (!model.occupied || model.typeID != kRandomKind) continue;
        translateTo(at, kind, -1, Step::PlaceSpecial);
    }
}

// --- Popping helpers -----------------------------------------------------------------------

void Board::popCellWithPoints(const engine::Vec2& cell) {
    const int row = rowOf(cell);
    const int column = columnOf(cell);
    if (!_hasLevel || !grid::isInGrid(row, column)) return;
    BubbleState& bubble = _bubbles[row][column];
    // Remembered before the cell is freed. A cell without a visible bubble is still emptied, but
    // brings no step and no points, which also makes a second call for the same cell score
    // nothing.
    const bool shown = bubble.shown;
    clear_bubble(row, column);
    if (!shown) return;
    // The bubble no longer answers for its cell, which a later shot may take.
    board_outcome::Event& e = emit(Step::DetachPop, cell);
    e.kind = bubble.kind;
    e.subType = bubble.subType;
    // The price is fixed now, with the combo as it stands. Callers raise the combo after their
    // pops, so bubbles of one effect are all paid at the same level.
    e.points = popPoints(e.kind, e.subType, comboCount);
    outcome.points += e.points;
    ++outcome.popped;
    bubble.shown = false;
}

void Board::popCellClone(const engine::Vec2& cell) {
    const int row = rowOf(cell);
    const int column = columnOf(cell);
    if (!_hasLevel || !grid::isInGrid(row, column)) return;
    BubbleState& bubble = _bubbles[row][column];
    // A colour-changer's copy takes the cell's colour for its particles.
    if (bubble.shown && isChanger(bubble.kind)) bubble.subType = _level->cells[row][column].dataValue + 1;
    clear_bubble(row, column);
    if (!bubble.shown) return;
    board_outcome::Event& e = emit(Step::ClonePop, cell);
    e.kind = bubble.kind;
    e.subType = bubble.subType;
    // The score is settled later and is therefore tied to the step's index; a reference to the
    // event could dangle once the vector grows.
    scoreLate(outcome.events.size() - 1);
    ++outcome.popped;
    bubble.shown = false;
}

void Board::popChangerGroup(const engine::Vec2& cell) {
    // There is no grid check here: the caller must pass a cell on the board.
    const LevelCell& model = _level->cells[rowOf(cell)][columnOf(cell)];
    if (!model.occupied) return;
    CellList parts;
    // The whole group is collected before the first pop, since popping a part empties cells the
    // search relies on.
    find_bubbleset(cell, model.typeID, true, parts);
    for (const engine::Vec2& part : parts) popCellClone(part);
}

// --- Bomb ---------------------------------------------------------------------------------

void Board::dobombLogic(const engine::Vec2& bombAt) {
    if (!_hasLevel || !grid::isInGrid(rowOf(bombAt), columnOf(bombAt))) return;
    // The ring is walked in table order, and three kinds end the walk. What comes before such a
    // cell pops and what comes after it stays, so the order of the table affects the result.
    const engine::Vec2* ring = grid::ringTable(rowOf(bombAt));
    for (int n = 0; n < grid::kRingCount; ++n) {
        const int r = rowOf(bombAt) + static_cast<int>(ring[n].x);
        const int c = columnOf(bombAt) + static_cast<int>(ring[n].y);
        // Placeholder cells are skipped along with empty ones, so they are not popped in their own
        // right.
        if (!grid::isOccupiedCell(*_level, r, c) || grid::isPlaceholderBubble(*_level, r, c)) continue;
        const engine::Vec2 at = cellPoint(r, c);
        const int kind = _level->cells[r][c].typeID;
        if (kind == kLightningKind) {
            // The lightning takes over: it fires in its own turn of the landing.
            notes.lightningFound = true;
            notes.lightningCell = at;
            break;
        }
        if (isUmbrella(kind)) {
            // The bomb still occupies its cell, as its removal comes last, so doUmbrellaLogic sees
            // a bomb as the striker and breaks the umbrellas beside it without counting hits.
            doUmbrellaLogic(bombAt);
            break;
        }
        if (isChanger(kind)) {
            // The changer goes as a whole, including parts outside the ring, and uses up the rest
            // of the blast.
            popChangerGroup(at);
            break;
        }
        if (_bubbles[r][c].shown) popCellClone(at);
    }
    // Emitted before the removal because it asks whether the bomb is still visible. This also runs
    // when the walk above ended early.
    if (_bubbles[rowOf(bombAt)][columnOf(bombAt)].shown) emit(Step::Blast, bombAt).kind = kBombShot;
    remove_bubble(bombAt);
}

// --- Magnifier -------------------------------------------------------------------------------

void Board::doZoomLogic(const engine::Vec2& cell) {
    // Shot and magnifier are both paid at the old combo level, as the combo grows after them.
    popCellWithPoints(cell);
    popCellWithPoints(notes.magnifierCell);
    addComboCount();
    // A board of 10 rows or fewer gets no camera step; from 11 on the step carries the used rows
    // and the board's rows.
    if (usedRows <= 10) return;
    board_outcome::Event& e = emit(Step::Zoom, cell);
    e.value = usedRows;
    e.amount = boardRows;
}

// --- Balloon and cloud -------------------------------------------------------------------------

void Board::doFloatLogic(const engine::Vec2&) {
    const CellList balloons = notes.balloonList;
    // The list is emptied even when the shot does nothing to balloons, so a plain shot's notes do
    // not linger.
    notes.balloonList.clear();
    if (!isBlastShot(flyKind)) return;
    for (const engine::Vec2& at : balloons) {
        if (!grid::isOccupiedCell(*_level, rowOf(at), columnOf(at))) continue;
        BubbleState& balloon = _bubbles[rowOf(at)][columnOf(at)];
        clear_bubble(rowOf(at), columnOf(at));
        if (balloon.shown) {
            emit(Step::Die, at);
            balloon.shown = false;
        }
    }
}

void Board::doCloudLogic(const engine::Vec2& cell) {
    // The floating step hands its clouds here with no cell: a cloud a
    // falling cluster reaches is left as it is.
    if (cell == grid::kNoCell) return;
    const CellList clouds = notes.cloudList;
    // Emptied before the walk, which runs on the copy, so these clouds are not handled again from
    // the same notes.
    notes.cloudList.clear();
    for (const engine::Vec2& at : clouds) {
        if (!grid::isInGrid(rowOf(at), columnOf(at))) continue;
        LevelCell& model = _level->cells[rowOf(at)][columnOf(at)];
        if (!model.occupied || model.typeID != kCloudKind) continue;
        if (!isBlastShot(flyKind)) {
            // Each ordinary shot costs the cloud one hit: from 2 it drops to 1 and stays, and the
            // next shot brings it to 0 and removes it. A blast skips the count.
            --model.extraValue;
            if (model.extraValue > 0) continue;
        }
        BubbleState& cloud = _bubbles[rowOf(at)][columnOf(at)];
        if (!cloud.shown || cloud.bare) continue;
        clear_bubble(rowOf(at), columnOf(at));
        emit(Step::Die, at);
        cloud.shown = false;
    }
}

// --- Umbrella ------------------------------------------------------------------------------------

void Board::hasUmbrellaAround(const engine::Vec2& cell) {
    if (!_hasLevel || !grid::isInGrid(rowOf(cell), columnOf(cell))) return;
    forEachAround(cell, grid::neighbourTable(rowOf(cell)), grid::kNeighbourCount, [&](const engine::Vec2& at) {
        const LevelCell& model = _level->cells[rowOf(at)][columnOf(at)];
        // Parts are added to what is there, so the caller empties the list first. One umbrella can
        // contribute several parts; listUmbrellas reduces them to one entry.
        if (model.occupied && isUmbrella(model.typeID)) notes.umbrellaParts.push_back(at);
    });
}

std::vector<CellList> Board::listUmbrellas(const CellList& parts) {
    // Offsets from a touched part to its anchor, by the parity of the part's row, and below them
    // from the anchor to its two lower cells. An anchor at row 4, column 3 has its body at (5,2)
    // and (5,3); from (5,2) the odd-row entry {-1,1} leads back to (4,3). The entry {0,0} covers a
    // hit on the anchor itself.
    static const engine::Vec2 kSmallAnchorEven[] = {{-1, -1}, {-1, 0}, {0, -1}, {0, 1}, {0, 0}};
    static const engine::Vec2 kSmallAnchorOdd[] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {0, 0}};
    static const engine::Vec2 kSmallBodyEven[] = {{1, -1}, {1, 0}};
    static const engine::Vec2 kSmallBodyOdd[] = {{1, 0}, {1, 1}};
    std::vector<CellList> umbrellas;
    if (!_hasLevel) return umbrellas;
    for (const engine::Vec2& part : parts) {
        if (!grid::isInGrid(rowOf(part), columnOf(part))) continue;
        const int kind = _level->cells[rowOf(part)][columnOf(part)].typeID;
        const bool small = kind == kSmallUmbrellaKind;
        const bool odd = grid::isOddRow(rowOf(part));
        // A big umbrella has its anchor in the middle, so its outer parts find it among their
        // ordinary neighbours.
        const engine::Vec2* search =
            small ? (odd ? kSmallAnchorOdd : kSmallAnchorEven) : grid::neighbourTable(rowOf(part));
        const int searchCount = small ? 5 : grid::kNeighbourCount;
        engine::Vec2 anchor = grid::kNoCell;
        forEachAround(part, search, searchCount, [&](const engine::Vec2& at) {
            const LevelCell& model = _level->cells[rowOf(at)][columnOf(at)];
            // The first match wins; the walk cannot be stopped, so later cells are turned away
            // here. The kind must agree, which keeps a small umbrella from claiming a big one's
            // anchor.
            if (anchor != grid::kNoCell || !model.occupied || model.typeID != kind) return;
            if (model.normalBubbleSubType != kAnchorSubType || model.visitMark) return;
            anchor = at;
        });
        if (anchor == grid::kNoCell) continue;
        // The mark makes the next part of the same umbrella find no anchor, so each umbrella is
        // listed once. It is not taken back here, so a later call sees these anchors as used until
        // the mark is cleared.
        _level->cells[rowOf(anchor)][columnOf(anchor)].visitMark = true;
        CellList umbrella;
        if (small) {
            umbrella.push_back(anchor);
            forEachAround(anchor, grid::isOddRow(rowOf(anchor)) ? kSmallBodyOdd : kSmallBodyEven, 2,
                          [&](const engine::Vec2& at) { umbrella.push_back(at); });
        } else {
            forEachAround(anchor, grid::neighbourTable(rowOf(anchor)), grid::kNeighbourCount,
                          [&](const engine::Vec2& at) { umbrella.push_back(at); });
            // The anchor comes last for a big umbrella and first for a small one, and
            // doUmbrellaLogic strikes the cells in this order. Big ones have seven cells when the
            // whole ring lies on the board.
            umbrella.push_back(anchor);
        }
        umbrellas.push_back(umbrella);
    }
    return umbrellas;
}

void Board::findUmbrellaList() {
    // This appends one flat list and loses the borders between umbrellas, which is why
    // doUmbrellaLogic keeps the grouped form for itself.
    for (const CellList& umbrella : listUmbrellas(notes.umbrellaParts))
        notes.umbrellaCells.insert(notes.umbrellaCells.end(), umbrella.begin(), umbrella.end());
}

void Board::doUmbrellaLogic(const engine::Vec2& cell) {
    if (!_hasLevel || !grid::isInGrid(rowOf(cell), columnOf(cell))) return;
    const LevelCell& landed = _level->cells[rowOf(cell)][columnOf(cell)];
    // A cell the landing has already emptied strikes as the shot would.
    const int striker = landed.occupied ? landed.typeID : flyKind;
    // The bomb bubble counts as a blast next to the two shots, because dobombLogic calls in with
    // the bomb's own cell.
    const bool blast = isBlastShot(striker) || striker == kBombKind;
    notes.umbrellaParts.clear();
    notes.umbrellaCells.clear();
    hasUmbrellaAround(cell);
    // The list of the cells, kept umbrella by umbrella so one breaks whole.
    const std::vector<CellList> umbrellas = listUmbrellas(notes.umbrellaParts);
    for (const CellList& umbrella : umbrellas)
        notes.umbrellaCells.insert(notes.umbrellaCells.end(), umbrella.begin(), umbrella.end());
    const auto hasAnchorAnimation = [this](const engine::Vec2& at) {
        // Tests the kind the bubble was created with and rejects a bare one, so an anchor that has
        // lost its look gets no umbrella animation.
        const BubbleState& b = _bubbles[rowOf(at)][columnOf(at)];
        return b.shown && !b.bare && isUmbrella(b.createdKind) && b.subType == kAnchorSubType;
    };
    std::vector<bool> broken(umbrellas.size(), false);
    const auto breakUmbrella = [&](const size_t u) {
        // Set first, so the outer loop passes over the umbrella's other cells and does not break
        // it twice.
        broken[u] = true;
        // The anchor falls away first, while its cell still holds it, so the
        // fall leaves it on the board for its own break.
        for (const engine::Vec2& at : umbrellas[u]) {
            if (!grid::isInGrid(rowOf(at), columnOf(at))) continue;
            if (!hasAnchorAnimation(at) || !_level->cells[rowOf(at)][columnOf(at)].occupied) continue;
            board_outcome::Event& fall = emit(Step::Fall, at);
            // The points are worked out while the cell still holds the anchor; after the clearing
            // below there would be nothing left to price.
            noteFallPoints(fall, rowOf(at), columnOf(at));
            fall.shown = true;
            outcome.points += fall.points;
            ++outcome.fallen;
            clear_bubble(rowOf(at), columnOf(at));
            emit(Step::Die, at);
            _bubbles[rowOf(at)][columnOf(at)].shown = false;
        }
        // All cells of the umbrella are handed over, the emptied anchor among them, so that the
        // floating step lets the rest come down.
        floatList.insert(floatList.end(), umbrellas[u].begin(), umbrellas[u].end());
    };
    for (size_t u = 0; u < umbrellas.size(); ++u) {
        for (const engine::Vec2& at : umbrellas[u]) {
            if (broken[u] || !grid::isInGrid(rowOf(at), columnOf(at))) continue;
            LevelCell& model = _level->cells[rowOf(at)][columnOf(at)];
            if (!model.occupied) continue;
            // Each cell has its own count, and one reaching zero brings down the whole umbrella.
            // Cells at 2 drop to 1 on the first hit, and on the next the first cell to reach 0
            // breaks it. For a blast the test stops at `blast`, so no count is touched.
            if (blast || --model.extraValue <= 0) {
                breakUmbrella(u);
            } else if (hasAnchorAnimation(at)) {
                // Cells without the anchor's sprite lose their hit silently, so the hit is shown
                // at the anchor alone.
                emit(Step::UmbrellaHit, at);
            }
            // Run after every struck cell, not once at the end. The board may change between two
            // cells, so occupancy is read afresh for each.
            do_floatingbubble();
        }
    }
    notes.umbrellaCells.clear();
}

// --- Lightning --------------------------------------------------------------------------------------

void Board::effect_bluefire(const engine::Vec2& cell) {
    emit(Step::Sound, cell).sound = "audio/lightning.wav";
    // The row is the lightning's own, which may differ from the row of the landing.
    const int row = rowOf(notes.lightningCell);
    if (_hasLevel && grid::isInGrid(row, 0)) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& model = _level->cells[row][column];
            if (!model.occupied) continue;
            if (isChanger(model.typeID)) {
                // The row is cleared from left to right, and a changer stops the bolt: its group
                // pops, and cells further right stay.
                popChangerGroup(cellPoint(row, column));
                break;
            }
            popCellWithPoints(cellPoint(row, column));
        }
    }
    emit(Step::Shake);
    // After the row, so each of its bubbles is paid at the same combo level.
    addComboCount();
}

// --- Bow ------------------------------------------------------------------------------

// A bubble an arrow or a dart takes: its cell is already free; it scores when
// the move ends, and is gone from the board's view at once.
void Board::popByMissile(const engine::Vec2& at, const engine::Vec2& from, const int missileKind) {
    // The caller must have freed the cell and checked that the bubble is visible; neither is
    // tested here.
    BubbleState& target = _bubbles[rowOf(at)][columnOf(at)];
    board_outcome::Event& e = emit(Step::MissilePop, at);
    e.from = from;
    // The missile goes into `value`, because `kind` and `subType` describe the bubble that is hit
    // and are needed for its score and its look.
    e.value = missileKind;
    e.kind = target.kind;
    e.subType = target.subType;
    scoreLate(outcome.events.size() - 1);
    ++outcome.popped;
    target.shown = false;
}

void Board::doCollideBowLogic(const engine::Vec2& cell) {
    if (notes.bowList.empty()) return;
    // One bow fires per landing, the first one noted; the others are forgotten with the list.
    const engine::Vec2 bowCell = notes.bowList.front();
    notes.bowList.clear();
    if (!grid::isInGrid(rowOf(bowCell), columnOf(bowCell)) || !_bubbles[rowOf(bowCell)][columnOf(bowCell)].shown)
        return;
    const LevelCell& landed = _level->cells[rowOf(cell)][columnOf(cell)];
    // The colour to shoot at is the landed bubble's, or the shot's kind when an earlier effect has
    // emptied the cell.
    const int colour = landed.occupied ? landed.typeID : flyKind;
    std::vector<engine::Vec2> targets;
    // Starts one row past usedRows, held to the last row of the level, and goes upwards: with 10
    // used rows it begins at row 11. The landed bubble matches its own colour and is therefore
    // among the targets.
    for (int row = std::min(usedRows + 1, level_file::kRows - 1); row >= 0; --row)
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (_level->cells[row][column].occupied && _level->cells[row][column].typeID == colour)
                targets.push_back(cellPoint(row, column));
    // Targets were gathered first, so clearing a cell cannot disturb the scan.
    for (const engine::Vec2& at : targets) {
        BubbleState& target = _bubbles[rowOf(at)][columnOf(at)];
        clear_bubble(rowOf(at), columnOf(at));
        // The cell is free from now on; the bubble waits for its arrow.
        if (target.shown) popByMissile(at, bowCell, kBowKind);
    }
    // The bow is paid at once while its targets score later; the combo grows after both have been
    // recorded.
    popCellWithPoints(bowCell);
    addComboCount();
}

// --- UFO and black hole ----------------------------------------------------------------------

void Board::doCollideUFOLogic(const engine::Vec2& cell) {
    if (notes.ufoList.empty()) return;
    const engine::Vec2 target = notes.ufoList.front();
    notes.ufoList.clear();
    // A hammer is not eaten and does no harm here, but the list has already been emptied.
    if (!_hasLevel || !grid::isInGrid(rowOf(target), columnOf(target)) || flyKind == kHammerShot) return;
    LevelCell& model = _level->cells[rowOf(target)][columnOf(target)];
    BubbleState& bubble = _bubbles[rowOf(target)][columnOf(target)];
    bool eat = false;
    if (model.typeID == kUfoKind) {
        // A blast destroys the UFO whatever hit points it has left, and the shot is not eaten.
        if (isBlastShot(flyKind)) {
            clear_bubble(rowOf(target), columnOf(target));
            if (bubble.shown) {
                emit(Step::Die, target);
                bubble.shown = false;
            }
        } else {
            // A UFO without its own bubble takes the hit as its last.
            const bool ufo = bubble.shown && bubble.createdKind == kUfoKind;
            int left = 0;
            if (ufo) {
                // From 3 hit points a shot leaves 2 and the UFO stays; from 1 it leaves 0, and the
                // UFO frees its cell below. The clamp keeps the reported value from going
                // negative.
                left = std::max(0, --bubble.hitPoints);
                emit(Step::UfoHit, target).value = left;
                if (left == 0) bubble.shown = false;
            }
            if (!ufo || left == 0) clear_bubble(rowOf(target), columnOf(target));
            // The shot is eaten even when its hit was the UFO's last.
            eat = true;
        }
    } else if (model.typeID == kBlackholeKind && isBlastShot(flyKind)) {
        const bool hole = bubble.shown && !bubble.bare && bubble.createdKind == kBlackholeKind;
        if (!hole) {
            remove_bubble(target);
        } else {
            // The blast destroys the hole now; it only shows its swallow
            // before it goes, so the turn's falls already see its cell free.
            clear_bubble(rowOf(target), columnOf(target));
            emit(Step::Swallow, target);
            bubble.shown = false;
        }
    } else {
        // A plain shot at a black hole ends here: the hole keeps its cell and takes the shot.
        eat = true;
    }
    if (!eat) return;
    // Checked before the removal, which would take away the bubble the step is about.
    if (_bubbles[rowOf(cell)][columnOf(cell)].shown) emit(Step::UfoEat, cell).from = target;
    remove_bubble(cell);
    // A shot without a bubble still leaves its cell.
    if (_level->cells[rowOf(cell)][columnOf(cell)].occupied) clear_bubble(rowOf(cell), columnOf(cell));
}

// --- Brush --------------------------------------------------------------------------------------

void Board::doCollideBrushLogic(const engine::Vec2& cell) {
    // Painting may replace the shot's own cell: the paint is what the shot was.
    const BubbleState shot = _bubbles[rowOf(cell)][columnOf(cell)];
    const CellList brushes = notes.brushList;
    notes.brushList.clear();
    if (!shot.shown || !_hasLevel) return;
    emit(Step::PaintSource, cell);
    const auto paint = [&](const engine::Vec2& at) {
        translateTo(at, shot.kind, shot.subType, Step::Paint);
        // The paint's copies are of the shot's own kind of bubble.
        _bubbles[rowOf(at)][columnOf(at)].createdKind = shot.createdKind;
    };
    for (const engine::Vec2& brush : brushes) {
        const LevelCell& brushModel = _level->cells[rowOf(brush)][columnOf(brush)];
        // An earlier brush may already have painted this one over; it then has nothing left to do.
        if (!brushModel.occupied || brushModel.typeID != kBrushKind) continue;
        CellList group;
        // Touching brushes work as one. The group is fixed before painting starts, so a part
        // painted over along the way still paints its own surroundings.
        find_bubbleset(brush, kBrushKind, true, group);
        for (const engine::Vec2& part : group) {
            const engine::Vec2* table = grid::neighbourTable(rowOf(part));
            for (int n = 0; n < grid::kNeighbourCount; ++n) {
                const int r = rowOf(part) + static_cast<int>(table[n].x);
                const int c = columnOf(part) + static_cast<int>(table[n].y);
                if (!grid::isInGrid(r, c)) continue;
                const LevelCell& next = _level->cells[r][c];
                // Cells with a subtype of 1 or more are left alone; those at 0 or below take the
                // paint.
                if (!next.occupied || next.normalBubbleSubType >= 1) continue;
                // The paint does not cross a colour-changer.
                if (isChanger(next.typeID)) break;
                paint(cellPoint(r, c));
            }
        }
        // The brush itself turns last. A single brush is not its own neighbour, so without this
        // line it would stay behind.
        if (_level->cells[rowOf(brush)][columnOf(brush)].occupied) paint(brush);
    }
}

// --- Darts ----------------------------------------------------------------------------------------

void Board::doCollideDartLogic(const engine::Vec2& cell) {
    if (notes.dartList.empty()) return;
    // The front is the dart seen last, since darts are noted at the front. One dart bubble acts
    // per landing.
    const engine::Vec2 dartCell = notes.dartList.front();
    notes.dartList.clear();
    std::vector<engine::Vec2> candidates;
    for (int row = std::min(usedRows + 1, level_file::kRows - 1); row >= 0; --row)
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const engine::Vec2 at = cellPoint(row, column);
            // The landed bubble is kept out because it pops on its own below, with its points at
            // once.
            if (_level->cells[row][column].occupied && at != cell &&
                isOrdinaryColour(_level->cells[row][column].typeID))
                candidates.push_back(at);
        }
    // With fewer than three candidates the loop ends early; two candidates mean two darts.
    for (int i = 0; i < kDartCount && !candidates.empty(); ++i) {
        const int pick = _random->nextValue(static_cast<int>(candidates.size()));
        const engine::Vec2 at = candidates[static_cast<size_t>(pick)];
        // A chosen cell leaves the pool, so no two darts hit the same bubble.
        candidates.erase(candidates.begin() + pick);
        LevelCell& model = _level->cells[rowOf(at)][columnOf(at)];
        BubbleState& target = _bubbles[rowOf(at)][columnOf(at)];
        if (model.normalBubbleSubType == kTargetSubType) {
            // Reset before the target is freed, so the cell no longer claims to hold one.
            model.normalBubbleSubType = -1;
            init_babyheaderUp(at);
        }
        // The dart takes the bubble alone: the cell's other marks go with it
        // unspent, so a later shot there starts clean.
        model.occupied = false;
        model.visitMark = false;
        model.typeID = -1;
        model.normalBubbleSubType = -1;
        model.dataValue = -1;
        if (target.shown) popByMissile(at, dartCell, kDartKind);
    }
    popCellWithPoints(dartCell);
    // Dart and shot are both paid before the combo grows.
    popCellWithPoints(cell);
    addComboCount();
}

// --- Transparent and black bubbles --------------------------------------------------------------------

void Board::doCollideLucencyLogic(const engine::Vec2& cell, const bool smallGroup) {
    const CellList cells = notes.transparentList;
    notes.transparentList.clear();
    int i = 0;
    for (const engine::Vec2& at : cells) {
        if (!grid::isInGrid(rowOf(at), columnOf(at))) continue;
        LevelCell& model = _level->cells[rowOf(at)][columnOf(at)];
        const BubbleState& bubble = _bubbles[rowOf(at)][columnOf(at)];
        // Checked by the created kind: a bubble that has vanished or been replaced since it was
        // noted takes no turn.
        if (!bubble.shown || bubble.createdKind != kTransparentKind) continue;
        if (model.normalBubbleSubType == kTargetSubType) {
            model.normalBubbleSubType = -1;
            init_babyheaderUp(at);
            // May run for several targets in one landing, but the landed bubble scores once,
            // because after the first pop it is no longer visible.
            if (smallGroup) popCellWithPoints(cell);
        }
        // The bubble keeps its cell until its turn to pop comes.
        board_outcome::Event& e = emit(Step::LucencyPop, at);
        // Counts the bubbles that really pop, not places in the list: if the second of three is
        // skipped, the others get 0 and 1 and no gap appears.
        e.value = i;
        e.kind = bubble.kind;
        e.subType = bubble.subType;
        scoreLate(outcome.events.size() - 1);
        ++outcome.popped;
        // Kept as cell, generation and event index, because the bubble stays on the board after
        // this returns and something else may take the cell before its pop.
        _lucencyPops.push_back(LucencyPop{at, bubble.generation, outcome.events.size() - 1});
        ++i;
    }
    // One step of combo for the whole set, however many bubbles it holds.
    addComboCount();
}

void Board::doCollideBallLogic(const engine::Vec2& cell) {
    if (!_hasLevel || !grid::isInGrid(rowOf(cell), columnOf(cell))) return;
    LevelCell& model = _level->cells[rowOf(cell)][columnOf(cell)];
    // The shot may be gone already (a magnifier took it): an emptied cell
    // stays empty, or it would hold a bubble nobody sees.
    if (!model.occupied) return;
    // The cell stays occupied, so the shot remains on the board as a black bubble instead of
    // popping.
    model.typeID = kBlackKind;
    model.visitMark = false;
    BubbleState& bubble = _bubbles[rowOf(cell)][columnOf(cell)];
    if (!bubble.shown) return;
    emit(Step::Blacken, cell);
    bubble.kind = kBlackKind;
    // Bare marks the lost decorations; tests that pair the created kind with `!bare` no longer
    // take it for what it was.
    bubble.bare = true;
}

void Board::clearAroundBubble(const engine::Vec2& cell, const int kind) {
    if (!_hasLevel || !grid::isInGrid(rowOf(cell), columnOf(cell))) return;
    const engine::Vec2* table = grid::neighbourTable(rowOf(cell));
    for (int n = 0; n < grid::kNeighbourCount; ++n) {
        const int r = rowOf(cell) + static_cast<int>(table[n].x);
        const int c = columnOf(cell) + static_cast<int>(table[n].y);
        if (!grid::isInGrid(r, c)) continue;
        const LevelCell& model = _level->cells[r][c];
        // Just the six neighbours are looked at; `cell` itself stays even when it is of the same
        // kind.
        if (model.occupied && model.typeID == kind) remove_bubble(cellPoint(r, c));
    }
}

// --- Booster shots ---------------------------------------------------------------------------------------

void Board::find_around_rainbow(const int row, const int col) {
    if (!_hasLevel || !grid::isInGrid(row, col)) return;
    const engine::Vec2* table = grid::neighbourTable(row);
    // The special check comes first for all five: the group searches below
    // close the notes looked for only next to the landed cell.
    for (int n = 0; n < kRainbowNeighbours; ++n)
        find_functionalBubble(row + static_cast<int>(table[n].x), col + static_cast<int>(table[n].y));
    for (int n = 0; n < kRainbowNeighbours; ++n) {
        const int r = row + static_cast<int>(table[n].x);
        const int c = col + static_cast<int>(table[n].y);
        if (!grid::isInGrid(r, c)) continue;
        const LevelCell& cell = _level->cells[r][c];
        // A marked cell already belongs to a group taken from an earlier neighbour.
        if (!cell.occupied || cell.visitMark || !joinsRainbow(cell)) continue;
        find_bubbleset(cellPoint(r, c), cell.typeID, false, true, true);
    }
    LevelCell& own = _level->cells[row][col];
    // The rainbow's own cell must be in the list exactly once; it is added here unless a group
    // search has already brought it in.
    if (own.occupied && !contains(matchList, cellPoint(row, col))) {
        own.visitMark = true;
        matchList.push_back(cellPoint(row, col));
    }
    // Closed just after all five neighbours have been noted, so later searches cannot add specials
    // that lie away from the landing.
    notes.neighbourNotesClosed = true;
}

void Board::daojuBubbleHappened() {
    if (!_hasLevel) return;
    // A copy keeps this walk independent of matchList, since replacing a bubble changes the board
    // while it runs.
    const CellList selection = matchList;
    for (const engine::Vec2& at : selection) {
        const int row = rowOf(at);
        const engine::Vec2* table = grid::neighbourTable(row);
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const int r = row + static_cast<int>(table[n].x);
            const int c = columnOf(at) + static_cast<int>(table[n].y);
            if (!grid::isInGrid(r, c)) continue;
            const LevelCell& cell = _level->cells[r][c];
            // The kind is read again for each selected cell, so a random bubble that touches two
            // of them changes once.
            if (!cell.occupied || cell.typeID != kRandomKind) continue;
            translateTo(cellPoint(r, c), createRandomSpecitalKind(), -1, Step::PlaceSpecial);
        }
    }
}

void Board::landSpecialShot(const engine::Vec2& cell) {
    const int row = rowOf(cell);
    const int column = columnOf(cell);
    if (!_hasLevel || !grid::isInGrid(row, column)) return;
    const bool rainbow = flyKind == kRainbowKind;
    // The rainbow is left out because find_around_rainbow already takes in changers next to it.
    // For other boosters one touched part adds the whole changer, including cells outside the
    // booster's area.
    if (!rainbow && notes.changerFound && grid::isInGrid(rowOf(notes.changerCell), columnOf(notes.changerCell))) {
        const int changerKind = _level->cells[rowOf(notes.changerCell)][columnOf(notes.changerCell)].typeID;
        CellList changer;
        find_bubbleset(notes.changerCell, changerKind, true, changer);
        for (const engine::Vec2& c : changer)
            if (!contains(matchList, c)) matchList.push_back(c);
    }
    // Comes after the changer's cells have joined, so random bubbles next to those open as well.
    daojuBubbleHappened();
    if (_bubbles[row][column].shown && (flyKind == kFireShot || flyKind == kBombShot || flyKind == kHammerShot))
        emit(Step::Blast, cell).kind = flyKind;
    if (flyKind == kHammerShot) {
        // What a hammer hits is handed to the floating step and not to process_findingbubble. The
        // list is then emptied, so the same cells are not dealt with twice.
        floatList.insert(floatList.end(), matchList.begin(), matchList.end());
        emit(Step::Shake);
        do_floatingbubble();
        matchList.clear();
        remove_bubble(cell);
        return;
    }
    if (rainbow && hasEgg) change_eggBubble();
    // Next to a black bubble the rainbow turns black and stays in its cell. Returning here keeps
    // both the group and the shot from being removed.
    if (rainbow && notes.blackFound) {
        doCollideBallLogic(cell);
        return;
    }
    process_findingbubble();
    remove_bubble(cell);
}
