// The board's set-up, geometry, the turn (fire, flight, landing, settling),
// the shooter queue, the boosters and the outcome's bookkeeping. Matching and
// falling are in Board_match.cpp, the special bubbles' effects in
// Board_impact.cpp, the per-turn rules in Board_turns.cpp.
#include "game/Board.h"

#include <algorithm>

#include "game/BubbleKinds.h"
#include "game/PlayLayout.h"

namespace {

using namespace bubble_kind;
using board_outcome::Step;
using grid::cellPoint;

// Lower bound for boardRows: a level stored with 4 rows still gets a board of 11, and one with 20
// keeps its 20.
constexpr int kMinBoardRows = 11;
constexpr int kFirstWeight = 7;
constexpr int kWeightStep = 2;
constexpr int kWindowRows = 11;
constexpr int kSmallChange = 3;
constexpr int kLargeChange = 5;
constexpr int kStonePoints = 50;
constexpr int kRainbowType = 0;
constexpr int kBombType = 2;

// Kinds find_color reads as colours of the board.
bool isBoardColour(const int kind) {
    // A kind left out of this list is passed over by collectBoardColours entirely: it is never
    // dealt, and it does not count as a queue colour still being on the board.
    switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 69:
        case 70:
        case 86:
        case 87: return true;
        default: return false;
    }
}

bool isValidType(const int type) { return type >= 0 && type < 4; }

}  // namespace

// --- Set-up ---------------------------------------------------------------------------

Board::Board(LevelInfoData* level, TAVO_GAME_LIB::Rand48& random, const bool extMode, const bool switchMode)
    : extMode(extMode), switchMode(switchMode), _level(level), _hasLevel(level != nullptr), _random(&random) {
    // Without a level the board points at an empty one it owns, so code that reads _level needs no
    // null check. _hasLevel keeps the difference: it leaves boardRows at 0 and both colour lists
    // empty.
    if (!_level) {
        _empty = std::make_unique<LevelInfoData>(0);
        _level = _empty.get();
    }
    boardRows = _hasLevel ? std::max(_level->rowCount, kMinBoardRows) : 0;
    usedRows = boardRows;
    rowLimit = boardRows;
    if (_hasLevel) {
        currentKind = _level->forcedFirstBubble;
        nextKind = _level->forcedSecondBubble;
        shotsLeft = _level->remainingBubble;
        startShots = _level->remainingBubble;
    }
    rebuildStartColours();
}

Board::Board(const Board& other, LevelInfoData& level, TAVO_GAME_LIB::Rand48& random)
    : _level(&level), _random(&random) {
    // Only the cells and targetCount are copied into `level`. Its other fields, such as the star
    // limits and start chances, stay as the caller passed them, and draws on this copy come from
    // the generator given here.
    copyFrom(other);
}

void Board::copyFrom(const Board& other) {
    // Rows below the last one a move can reach are the same on both boards.
    const int rows = std::min(level_file::kRows, std::max(other.usedRows, usedRows) + 4);
    // The larger usedRows of the two boards counts, so that rows this board filled earlier are
    // overwritten too. With 12 used rows there and 20 here, 24 rows are copied, or kRows when that
    // is less.
    for (int row = 0; row < rows; ++row) {
        std::copy(other._level->cells[row], other._level->cells[row] + level_file::kColumns, _level->cells[row]);
        std::copy(other._bubbles[row], other._bubbles[row] + level_file::kColumns, _bubbles[row]);
    }
    _level->targetCount = other._level->targetCount;
    _hasLevel = other._hasLevel;
    screen = other.screen;
    boardRows = other.boardRows;
    usedRows = other.usedRows;
    rowLimit = other.rowLimit;
    scrollRows = other.scrollRows;
    boardOffsetY = other.boardOffsetY;
    flight = other.flight;
    flightFrameNow = other.flightFrameNow;
    flyKind = other.flyKind;
    hitCell = other.hitCell;
    leftProp = other.leftProp;
    rightProp = other.rightProp;
    savedKind = other.savedKind;
    currentKind = other.currentKind;
    nextKind = other.nextKind;
    thirdKind = other.thirdKind;
    shotsLeft = other.shotsLeft;
    startShots = other.startShots;
    shotsLanded = other.shotsLanded;
    shotsFired = other.shotsFired;
    startColours = other.startColours;
    boardColours = other.boardColours;
    extMode = other.extMode;
    switchMode = other.switchMode;
    matchList = other.matchList;
    workList = other.workList;
    floatList = other.floatList;
    notes = other.notes;
    hasIce = other.hasIce;
    hasEgg = other.hasEgg;
    hasProducer = other.hasProducer;
    hasChanger = other.hasChanger;
    hasCherries = other.hasCherries;
    cherryCount = other.cherryCount;
    cherryCells = other.cherryCells;
    emptyPlaces = other.emptyPlaces;
    discolorList = other.discolorList;
    newBubblesPlaced = other.newBubblesPlaced;
    leftGiftBox = other.leftGiftBox;
    rightGiftBox = other.rightGiftBox;
    comboCount = other.comboCount;
    levelResult = other.levelResult;
    failScheduled = other.failScheduled;
    deathStruck = other.deathStruck;
    freedTargets = other.freedTargets;
    pendingScrollRows = other.pendingScrollRows;
    // The pending lists hold indices into outcome.events, so they have to be emptied together with
    // it; a leftover index would point at an event that no longer exists.
    outcome.clear();
    _latePoints.clear();
    _lucencyPops.clear();
}

void Board::rebuildStartColours() {
    startColours.clear();
    if (!_hasLevel) return;
    // Blue first, then red, yellow, green: the colour draw depends on the order.
    const float chances[] = {_level->blueStartChance, _level->redStartChance, _level->yellowStartChance,
                             _level->greenStartChance};
    // A chance is only tested for being above zero, its size is not used: chances of 0.9 and 0.1
    // give two entries that are drawn from the list on equal terms.
    for (int kind = 0; kind < 4; ++kind)
        if (chances[kind] > 0.0f) startColours.push_back(kind);
}

void Board::build(const BoardScreen& board) {
    screen = board;
    boardOffsetY = grid::kBoardOffsetY;
    const int rows = std::min(boardRows, level_file::kRows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            LevelCell& cell = _level->cells[row][column];
            BubbleState& bubble = _bubbles[row][column];
            bubble = BubbleState();
            // Such a cell keeps the default BubbleState set just above, so nothing of an earlier
            // build remains in it, while the model cell itself is left as it was.
            if (!cell.occupied || cell.typeID < 0 || !hasBubble(cell.typeID)) continue;
            bubble.shown = true;
            bubble.createdKind = cell.typeID;
            bubble.kind = cell.typeID;
            bubble.subType = cell.normalBubbleSubType;
            bubble.count = cell.typeID == kCountdownKind ? 3 : 5;
            // The generation tells one bubble from a later one in the same cell. add_snap_bubble
            // raises it, and finishMove compares it before a delayed pop.
            bubble.generation = 1;
            switch (cell.typeID) {
                case kIceKind: hasIce = true; break;
                case kEggKind: hasEgg = true; break;
                case kProducerKind: hasProducer = true; break;
                case 120:
                case 121:
                    cell.dataValue = 0;
                    hasChanger = true;
                    break;
                default: break;
            }
            // A target carried by kind 103 or 104 does not count as a cherry, so a board with only
            // such cells leaves hasCherries unset.
            const bool targetOnHolder =
                cell.normalBubbleSubType == kTargetSubType && (cell.typeID == 103 || cell.typeID == 104);
            if (cell.normalBubbleSubType == kCherrySubType && !targetOnHolder) hasCherries = true;
        }
    }
    // The first shot's turn rules draw from these, before any dealing has
    // looked at the board.
    collectBoardColours();
}

// --- Geometry -------------------------------------------------------------------------

grid::GridFrame Board::gridFrame() const {
    grid::GridFrame frame;
    frame.boardRows = boardRows;
    frame.scrollRows = scrollRows;
    frame.boardOffsetY = boardOffsetY;
    frame.scale = screen.scale;
    frame.origin = screen.origin;
    return frame;
}

float Board::ropeY() const {
    return shot_flight::ropeHeightInLayer(screen.hasRope ? screen.ropeHeight : 0.0f, boardOffsetY, boardRows);
}

shot_flight::FlightFrame Board::flightFrame() const {
    // The frame is a copy of the geometry at the moment of the call. Scrolling or a change of
    // usedRows afterwards does not reach a frame already made, such as the one startFlight keeps.
    return shot_flight::makeFrame(gridFrame(), screen.width, ropeY(), usedRows);
}

engine::Vec2 Board::getMapcoordinate(const int row, const int column) const {
    return grid::getMapcoordinate(row, column, gridFrame());
}

engine::Vec2 Board::launchPoint() const {
    return play_layout::launchPoint(screen.origin, engine::Size(screen.width, screen.height));
}

float Board::restingLayerY() const {
    // Each scrolled row lifts the layer by one scaled row pitch: with scrollRows 2 and scale 0.5
    // it rests exactly one kRowPitch above the screen's origin.
    return screen.origin.y + grid::kRowPitch * screen.scale * static_cast<float>(scrollRows);
}

// --- Outcome --------------------------------------------------------------------------

board_outcome::Event& Board::emit(const Step step, const engine::Vec2& cell) {
    // The returned reference points into the events vector and is valid only until the next emit,
    // which may move the storage. Fill in the event before calling anything that can emit, and
    // keep an index when it is needed later.
    outcome.events.push_back(board_outcome::Event{step});
    board_outcome::Event& event = outcome.events.back();
    event.cell = cell;
    return event;
}

int Board::popPoints(const int kind, const int subType, const int combo) {
    // Umbrella parts have no pop of their own, and a target's carrier scores
    // when its target is freed.
    if (isUmbrella(kind) || subType == kTargetSubType) return 0;
    // A stone pays a flat 50. Other kinds grow with the combo: 5 points at combo 0, 20 at combo 3.
    return isStone(kind) ? kStonePoints : 5 * combo + 5;
}

// Leaves an event's points open until finishMove, which works them out with the combo the whole
// move ended on. The event's kind and subType must be set by then, because popPoints reads them.
void Board::scoreLate(const size_t eventIndex) { _latePoints.push_back(eventIndex); }

void Board::finishMove() {
    // Transparent bubbles pop a moment after the landing; by then every rule
    // of the landing has run, and a bubble that took their cell stays.
    const std::vector<LucencyPop> pops = std::move(_lucencyPops);
    _lucencyPops.clear();
    for (const LucencyPop& pop : pops) {
        const int row = grid::rowOf(pop.cell);
        const int column = grid::columnOf(pop.cell);
        // If the pop was noted for generation 1 and a new bubble has since snapped into the cell
        // as generation 2, the event is marked not shown and the new bubble stays.
        const bool still = _bubbles[row][column].shown && _bubbles[row][column].generation == pop.generation;
        outcome.events[pop.event].shown = still;
        if (still) {
            clear_bubble(row, column);
            _bubbles[row][column].shown = false;
        }
    }
    for (const size_t index : _latePoints) {
        board_outcome::Event& event = outcome.events[index];
        // The combo is read here and not when the event was emitted: a pop recorded at combo 2
        // pays 20 instead of 15 if the move raised the combo to 3. Calling finishMove before the
        // combo has settled would therefore underpay.
        event.points = popPoints(event.kind, event.subType, comboCount);
        outcome.points += event.points;
    }
    _latePoints.clear();
}

void Board::addComboCount() {
    ++comboCount;
    emit(Step::ComboUp).value = comboCount;
}

// --- Turn ----------------------------------------------------------------------------

void Board::fire() {
    // The shot is taken off at firing. shotsLanded follows only when the queue advances after the
    // landing.
    --shotsLeft;
    ++shotsFired;
}

void Board::startFlight(const float angleDeg) {
    // The kind is copied so that the landing works with what was fired, even if currentKind
    // changes during the flight.
    flyKind = currentKind;
    hitCell = grid::kNoCell;
    flight = shot_flight::launch(launchPoint(), angleDeg);
    // Every flyFrame of this shot is stepped with the frame taken here, so the geometry has to be
    // up to date before the launch.
    flightFrameNow = flightFrame();
}

// Lets the flight code report a cell it passes through back to the board, without the flight code
// knowing Board.
class Board::Breaker : public shot_flight::CellBreaker {
public:
    explicit Breaker(Board& board) : _board(board) {}
    void breakThrough(const int row, const int column) override { _board.breakThrough(row, column); }

private:
    Board& _board;
};

shot_flight::FlightStep Board::flyFrame(const float dt) {
    // Each frame starts with an empty outcome, so the caller has to take the events of one frame
    // before it asks for the next.
    outcome.clear();
    Breaker breaker(*this);
    const shot_flight::FlightStep step =
        shot_flight::stepFrame(flight, flightFrameNow, *_level, dt, launchPoint(), &breaker);
    // Only the cell is noted. The landing's rules run in condition_collinsion, which is a separate
    // call.
    if (step.status == shot_flight::FlightStatus::Landed) hitCell = step.cell;
    finishMove();
    return step;
}

void Board::breakThrough(const int row, const int column) {
    LevelCell& cell = _level->cells[row][column];
    BubbleState& bubble = _bubbles[row][column];
    const engine::Vec2 at = cellPoint(row, column);
    if (cell.typeID == kTransparentKind && cell.normalBubbleSubType <= 0) {
        if (bubble.shown) {
            board_outcome::Event& e = emit(Step::FlightBreak, at);
            e.kind = bubble.kind;
            e.subType = bubble.subType;
            // Scored at once with the combo as it stands during the flight, so a combo gained by
            // the landing that follows does not raise these points.
            e.points = popPoints(e.kind, e.subType, comboCount);
            outcome.points += e.points;
            ++outcome.popped;
        }
    } else {
        // A target holder: cleared first, so emptying the cell below cannot
        // free the item twice.
        cell.normalBubbleSubType = -1;
        init_babyheaderUp(at);
        if (bubble.shown) {
            bubble.subType = -1;
            board_outcome::Event& e = emit(Step::FlightBreak, at);
            e.kind = bubble.kind;
            // Subtype -1 also matters for the score: with the target subtype popPoints would
            // return 0 for the holder.
            e.subType = -1;
            e.points = popPoints(e.kind, -1, comboCount);
            outcome.points += e.points;
            ++outcome.popped;
        }
    }
    if (bubble.shown) {
        remove_bubble(at);
    } else {
        clear_bubble(row, column);
    }
}

void Board::addWobble(const engine::Vec2& cell, int depth) {
    if (depth <= 0) return;
    // The strength is fixed before depth is reduced, so all neighbours of one cell get the same
    // value: 16.8 around the landing cell at depth 2, and 8.4 around the one neighbour that passes
    // it on.
    const float amount = 8.4f * static_cast<float>(depth);
    const int row = grid::rowOf(cell);
    const int column = grid::columnOf(cell);
    const engine::Vec2* table = grid::neighbourTable(row);
    for (int i = 0; i < grid::kNeighbourCount; ++i) {
        const int r = row + static_cast<int>(table[i].x);
        const int c = column + static_cast<int>(table[i].y);
        if (!grid::isOccupiedCell(*_level, r, c)) continue;
        if (_level->cells[r][c].normalBubbleSubType == kNoWobbleSubType) continue;
        if (!_bubbles[r][c].shown) continue;
        // The decrease carries over: only the first neighbour passes the
        // wobble on to its own neighbours.
        --depth;
        // The recursion comes before the emit, so inner wobbles precede the outer one in the event
        // list. At depth 2 the first neighbour recurses with 1; the second is called with 0 and
        // returns at once.
        addWobble(cellPoint(r, c), depth);
        board_outcome::Event& e = emit(Step::Wobble, cellPoint(r, c));
        // In a wobble event amount holds the index in the neighbour table, which gives the
        // direction, and delay holds the strength.
        e.amount = i;
        e.delay = amount;
    }
}

void Board::resetShotNotes() {
    // The floating list too: a fall inside the landing must only see what
    // the landing put there.
    matchList.clear();
    workList.clear();
    floatList.clear();
    notes = ShotNotes();
}

void Board::add_snap_bubble(const engine::Vec2& cell) {
    const int row = grid::rowOf(cell);
    const int column = grid::columnOf(cell);
    if (grid::isInGrid(row, column)) {
        LevelCell& model = _level->cells[row][column];
        BubbleState& bubble = _bubbles[row][column];
        // The counter has to survive the reset of the state, otherwise a delayed pop noted for the
        // cell's former bubble could match the new one.
        const unsigned generation = bubble.generation;
        bubble = BubbleState();
        bubble.generation = generation + 1;
        // A level may hand the launcher a kind it has no launcher picture
        // for; the board still gets that kind's own bubble.
        bubble.shown = isLauncherKind(flyKind) || hasBubble(flyKind);
        bubble.createdKind = bubble.shown ? flyKind : -1;
        bubble.kind = bubble.createdKind;
        board_outcome::Event& snap = emit(Step::Snap, cell);
        snap.kind = flyKind;
        snap.shown = bubble.shown;
        // The model takes the kind even when there is no bubble to show, so the matching that
        // follows still finds the cell occupied.
        model.occupied = true;
        model.typeID = flyKind;
        addWobble(cell, 2);
    } else {
        emit(Step::Snap, cell).kind = flyKind;
    }
    emit(Step::Reload).value = shotsLeft;
}

void Board::condition_collinsion(const engine::Vec2& cell) {
    outcome.clear();
    outcome.landed = true;
    const int row = grid::rowOf(cell);
    const int column = grid::columnOf(cell);
    add_snap_bubble(cell);
    resetShotNotes();
    // A neighbour of the last stored row is below the model: the shot was not
    // kept, so there is nothing to match.
    if (!grid::isInGrid(row, column)) {
        // The shot still counts as landed and the queue moves on, but no effects or turn rules run
        // and the combo is not touched.
        advanceQueue();
        finishMove();
        return;
    }
    const bool special =
        flyKind == kRainbowKind || flyKind == kBombShot || flyKind == kFireShot || flyKind == kHammerShot;
    if (flyKind == kRainbowKind) {
        emit(Step::RainbowParticle, cell);
        find_around_rainbow(row, column);
    } else if (flyKind == kFireShot) {
        find_oneAround(row, column);
    } else if (flyKind == kBombShot || flyKind == kHammerShot) {
        // Both notes have to be set before the search, and they are taken back once the hammer's
        // landing is done.
        if (flyKind == kHammerShot) notes.hammerShot = notes.hammerFall = true;
        find_twoAround(row, column);
    } else {
        find_bubbleset(cell, flyKind, true, true, false);
        findChangerGroup();
    }
    runLandingEffects(cell, special);
    if (special) {
        landSpecialShot(cell);
        runTransparentRule(cell);
        // The hammer's notes end with its landing: the turn's floating search
        // must not drop the board's eggs and balloons.
        notes.hammerShot = notes.hammerFall = notes.eggFound = false;
    } else if (groupPops()) {
        runPopTurnRules();
        process_findingbubble();
    } else {
        update_comboCount();
        if (notes.blackFound) doCollideBallLogic(cell);
    }
    // The order from here on matters. The queue advances after the pops and turn rules, so new
    // colours are drawn from what is left on the board, and finishMove comes last because it needs
    // the final combo and the final state of the cells.
    runTurnRules();
    advanceQueue();
    update_bottomlineUp();
    finishMove();
}

void Board::update_floating() {
    outcome.clear();
    process_floating_bubble();
    // Falling bubbles can take the last of a colour with them, so the queue is checked again after
    // the fall. The outcome was cleared above: the landing's events must have been taken before
    // this call.
    repairQueue();
    finishMove();
}

void Board::repairQueue() {
    find_color();
    // With no exposed colour left there is nothing to replace a queue colour with, so the queue
    // stays as it is and no event is sent. Otherwise the event is sent even when nothing changed.
    if (boardColours.empty()) return;
    board_outcome::Event& e = emit(Step::QueueRepaired);
    e.kind = currentKind;
    e.value = nextKind;
    e.amount = thirdKind;
}

void Board::update_checkstate(const float layerY) {
    outcome.clear();
    if (failScheduled) {
        // A level already lost (a death bubble) stays lost, whatever the
        // board has come to show since: no win sequence may start over it.
        levelResult = -1;
        return;
    }
    reset_bubble_state1();
    update_bottomlineDown(layerY);
    levelResult = check_gameisover();
    // Makes the loss stick: the next call stops at the check above and reports -1 again.
    if (levelResult == -1) failScheduled = true;
    finishMove();
}

void Board::settleAfterNewBubbles() {
    outcome.clear();
    if (levelResult == 1) process_floating_bubble();
    finishMove();
}

// --- Queue -----------------------------------------------------------------------------

void Board::advanceQueue() {
    if (switchMode) {
        process_findbubble1();
    } else {
        process_findbubble();
    }
}

bool Board::isExposed(const int row, const int column) const {
    const engine::Vec2* table = grid::neighbourTable(row);
    for (int n = 0; n < grid::kNeighbourCount; ++n) {
        const int r = row + static_cast<int>(table[n].x);
        const int c = column + static_cast<int>(table[n].y);
        // Places above the top row or beyond the sides do not expose a bubble, while a place below
        // the last stored row does.
        if (r < 0 || c < 0 || c >= grid::kBoardColumns) continue;
        if (r >= level_file::kRows) return true;
        const BubbleState& bubble = _bubbles[r][c];
        // A transparent bubble counts as open space, so a colour enclosed only by transparent ones
        // can still be dealt.
        if (!bubble.shown || bubble.kind == kTransparentKind) return true;
    }
    return false;
}

void Board::find_color() {
    const ShownKinds shown = collectBoardColours();
    if (boardColours.empty()) return;
    // Counts weighted entries, not different colours. The list starts with the lowest exposed row,
    // so one exposed bubble in the row of weight 7 fills the first seven entries and every missing
    // queue colour becomes its kind.
    const size_t n = boardColours.size();
    if (!shown.next && n > 1) nextKind = boardColours[0];
    if (!shown.third) thirdKind = n >= 3 ? boardColours[1] : boardColours[0];
    if (!shown.current) currentKind = n >= 4 ? boardColours[2] : boardColours[0];
}

Board::ShownKinds Board::collectBoardColours() {
    boardColours.clear();
    ShownKinds shown;
    if (!_hasLevel) return shown;
    bool& nextPresent = shown.next;
    bool& thirdPresent = shown.third;
    bool& currentPresent = shown.current;
    const int bottom = std::min(usedRows, level_file::kRows - 1);
    // The window moves with the lowest used row: usedRows 20 looks at rows 20 up to 9, usedRows 10
    // or less goes up to row 0.
    const int topRow = usedRows <= 10 ? 0 : usedRows - kWindowRows;
    int weight = kFirstWeight;
    for (int row = bottom; row >= topRow; --row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& cell = _level->cells[row][column];
            if (!cell.occupied || !isBoardColour(cell.typeID)) continue;
            // These flags are set before the exposure test, so a queue colour that is on the board
            // but fully enclosed is still kept.
            nextPresent |= cell.typeID == nextKind;
            thirdPresent |= cell.typeID == thirdKind;
            currentPresent |= cell.typeID == currentKind;
            // NOTE: the board-only purple is never dealt: the launcher has no
            // such bubble and would keep showing the previous colour.
            if (cell.typeID == kPurpleBoardKind || !isExposed(row, column)) continue;
            // The repeated entries are the weighting: one exposed bubble in the weight 7 row and
            // one in the weight 3 row give the first 7 of 10 entries.
            boardColours.insert(boardColours.end(), static_cast<size_t>(weight), cell.typeID);
        }
        // Falls with each row, empty or not: 7, 5, 3, then 1 for all rows above. The lower bound
        // of 1 keeps far rows in the draw.
        weight = std::max(1, weight - kWeightStep);
    }
    return shown;
}

int Board::drawBoardColour() {
    if (boardColours.empty()) return 0;
    return boardColours[static_cast<size_t>(_random->nextValue(static_cast<int>(boardColours.size())))];
}

int Board::produceRandomKind() {
    // A single entry is returned without taking a random number, which drawBoardColour would do.
    // Swapping one for the other shifts every later draw from the same generator.
    if (boardColours.size() == 1) return boardColours.front();
    return drawBoardColour();
}

int Board::drawStartColour() {
    if (startColours.empty()) return produceRandomKind();
    return startColours[static_cast<size_t>(_random->nextValue(static_cast<int>(startColours.size())))];
}

void Board::process_findbubble() {
    ++shotsLanded;
    // Has to come before the shift: it replaces a next colour that has left the board, and it
    // rebuilds the list that drawBoardColour uses below.
    find_color();
    currentKind = nextKind;
    nextKind = drawBoardColour();
    // With a single entry left the shooter gets that colour at once, so the bubble moved up from
    // nextKind is overridden as well.
    if (boardColours.size() == 1) currentKind = nextKind = boardColours.front();
    board_outcome::Event& e = emit(Step::QueueAdvanced);
    e.kind = currentKind;
    e.value = nextKind;
    e.amount = thirdKind;
    // This event carries the remaining shots in subType; kind, value and amount hold the current,
    // next and third bubble.
    e.subType = shotsLeft;
}

void Board::process_findbubble1() {
    ++shotsLanded;
    find_color();
    currentKind = nextKind;
    nextKind = thirdKind;
    thirdKind = drawBoardColour();
    if (boardColours.size() == 1) currentKind = nextKind = thirdKind = boardColours.front();
    board_outcome::Event& e = emit(Step::QueueAdvanced);
    e.kind = currentKind;
    e.value = nextKind;
    e.amount = thirdKind;
    e.subType = shotsLeft;
}

void Board::swapShooterKinds() {
    if (switchMode) {
        replace_pandabubble1(1);
    } else {
        replace_pandabubble(0);
    }
}

void Board::replace_pandabubble(int) { std::swap(currentKind, nextKind); }

void Board::replace_pandabubble1(const int mode) {
    // With more than two shots left all three turn: 0, 1, 2 becomes 1, 2, 0. With two or fewer the
    // third bubble would not be reached, so only the first two change places.
    if (mode == 1 && shotsLeft > 2) {
        const int oldCurrent = currentKind;
        currentKind = nextKind;
        nextKind = thirdKind;
        thirdKind = oldCurrent;
    } else {
        std::swap(currentKind, nextKind);
    }
}

void Board::delayTime_upbubblecount(const int size, const bool add) {
    const int amount = size == 0 ? kSmallChange : kLargeChange;
    const int before = shotsLeft;
    shotsLeft = add ? shotsLeft + amount : std::max(0, shotsLeft - amount);
    // Records the real change, not the nominal one: taking 5 from 2 shots leaves 0 and adds -2.
    outcome.shotsGained += shotsLeft - before;
}

void Board::init_addbubble(const engine::Vec2& cell, const int size) {
    delayTime_upbubblecount(size, true);
    board_outcome::Event& e = emit(Step::ShotsChanged, cell);
    e.amount = size == 0 ? kSmallChange : kLargeChange;
    e.value = shotsLeft;
}

void Board::init_minusbubble(const engine::Vec2& cell, const int size) {
    delayTime_upbubblecount(size, false);
    board_outcome::Event& e = emit(Step::ShotsChanged, cell);
    // The event carries the nominal amount, so it can say -5 where shotsGained went down by only
    // 2; value has the true number of shots.
    e.amount = -(size == 0 ? kSmallChange : kLargeChange);
    e.value = shotsLeft;
}

void Board::addExtraShots(const int count) {
    // Zero and negative counts are ignored, and the gain is not entered in outcome.shotsGained.
    if (count > 0) shotsLeft += count;
}

// --- Boosters -----------------------------------------------------------------------------

int Board::propShotKind(const int type) {
    // Indexed by booster type 0 to 3. Any other type gives -1, which arm takes as a refusal.
    static const int kShots[4] = {kRainbowKind, kFireShot, kBombShot, kHammerShot};
    return isValidType(type) ? kShots[type] : -1;
}

bool Board::disarm(const bool left) {
    PropSlot& slot = prop(left);
    if (!slot.armed) return false;
    slot.armed = false;
    currentKind = savedKind;
    return true;
}

bool Board::arm(const bool left) {
    PropSlot& slot = prop(left);
    const int shot = propShotKind(slot.type);
    if (shot < 0) return false;
    // Both sides share savedKind, so the other side has to be disarmed first; otherwise its
    // booster shot would be saved here as the bubble to return to.
    savedKind = currentKind;
    slot.armed = true;
    currentKind = shot;
    return true;
}

void Board::fillProp(const bool left, const int type, const int count) {
    // A side armed with another type would fire the old shot on the new uses.
    disarm(left);
    PropSlot& slot = prop(left);
    slot.type = type;
    slot.count = count;
}

void Board::usePropShots() {
    for (PropSlot* slot : {&leftProp, &rightProp}) {
        if (!slot->armed) continue;
        // Unlike disarm, this does not put savedKind back: the booster has been spent, not
        // cancelled. A count of 3 becomes 2, and 1 or less becomes 0.
        slot->armed = false;
        if (slot->count < 2) {
            slot->count = 0;
        } else {
            --slot->count;
        }
    }
}

void Board::giftArrived(const int side, const int uses) {
    const bool left = side == kLeftSide;
    const int type = left ? kRainbowType : kBombType;
    PropSlot& slot = prop(left);
    bool& giftBox = left ? leftGiftBox : rightGiftBox;
    // A side that still shows its gift box or holds another type is refilled from scratch, and its
    // old count is lost. Only a side already holding the gift's own type adds to what it has.
    if (giftBox || slot.type != type) {
        fillProp(left, type, uses);
        giftBox = false;
        return;
    }
    slot.count = std::max(0, slot.count) + uses;
}

// --- Stars -------------------------------------------------------------------------------

int Board::starsForScore(const int score, const int star1, const int star2, const int star3) {
    // Reaching a limit exactly earns its star. With limits 1000, 2000 and 3000, a score of 999
    // gives 0 stars and 2000 gives 2. The limits must be in rising order, since the first one not
    // reached decides.
    if (score < star1) return 0;
    if (score < star2) return 1;
    if (score < star3) return 2;
    return 3;
}

int Board::starsForScore(const int score) const {
    return starsForScore(score, _level->star1, _level->star2, _level->star3);
}
