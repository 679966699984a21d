// The rules of play on the board model: one level's cell grid (the level
// record) with the shooter queue, the shot's notes, the combo, the targets
// and the level result, and every rule that changes them — the landing of a
// shot with its colour group and the special bubbles it meets, the booster
// shots, the rules that run after every turn, the falls, scrolling and the
// result test. A plain class: no node, no frame, no timer. Each operation
// leaves what it did in `outcome`, which the play layer animates and the
// simulator and the autoplayer count. Draws come from the play stream it is
// given, so a copy of the board with a copy of the stream looks ahead
// without changing what play will draw.
//
// The board also keeps, per cell, what the bubble on screen carries and the
// rules read (its hit points, its counter, whether there is a bubble to show
// at all): the rules see the same bubble whether or not anything is drawn.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "base/Rand48.h"
#include "engine/base/Geometry.h"
#include "game/BoardOutcome.h"
#include "game/GridGeometry.h"
#include "game/LevelInfoData.h"
#include "game/ShotFlight.h"

// A cell list: cells as (row, column) points.
using CellList = std::deque<engine::Vec2>;

// What the bubble shown in a cell carries that the cell record does not.
struct BubbleState {
    bool shown = false;    // a bubble answers for the cell
    int createdKind = -1;  // the kind it was made as (its class)
    int kind = -1;         // the kind it shows now
    int subType = -1;      // the modifier it was made with
    int hitPoints = 3;     // UFO
    int count = 0;         // countdown (3) and virus (5) counters
    bool stopped = false;  // a virus that infects no more
    bool bare = false;     // its decorations were taken off
    // Grows with every new bubble in the cell, so a late effect can tell
    // whether the bubble it was meant for is still there.
    unsigned generation = 0;
};

// The notes a search takes of the special bubbles it passes, for the
// landing's effects.
struct ShotNotes {
    CellList colourChangerList;
    bool colourChangerFound = false;
    // Set after the landed cell's own neighbours have been checked: the notes
    // looked for only next to the landed cell are closed from then on.
    bool neighbourNotesClosed = false;
    bool lightningFound = false;
    engine::Vec2 lightningCell{-1.0f, -1.0f};
    bool ufoFound = false;
    CellList ufoList;
    bool bowFound = false;
    CellList bowList;
    bool brushFound = false;
    CellList brushList;
    bool blackFound = false;
    bool transparentFound = false;
    CellList transparentList;
    bool dartFound = false;
    CellList dartList;
    bool cloudFound = false;
    CellList cloudList;
    bool umbrellaFound = false;
    CellList umbrellaParts;
    CellList umbrellaCells;
    bool bombFound = false;
    engine::Vec2 bombCell{-1.0f, -1.0f};
    bool magnifierFound = false;
    engine::Vec2 magnifierCell{-1.0f, -1.0f};
    bool balloonFound = false;
    CellList balloonList;
    bool randomFound = false;
    CellList randomList;
    bool deathFound = false;
    bool giftFound = false;
    bool changerFound = false;
    engine::Vec2 changerCell{-1.0f, -1.0f};
    bool eggFound = false;
    CellList eggList;
    bool hammerShot = false;
    bool hammerFall = false;
};

// One booster button: the booster type (0-3, -1 empty), its uses and
// whether the next shot is that booster.
struct PropSlot {
    int type = -1;
    int count = 0;
    bool armed = false;
};

// The screen numbers the rules use: where the board and the walls are.
struct BoardScreen {
    engine::Vec2 origin;
    float width = 720.0f;
    float height = 1280.0f;
    float scale = 1.0f;
    float ropeHeight = 0.0f;  // the rope picture's height; 0 without it
    bool hasRope = true;
};

class Board {
public:
    static constexpr int kLeftSide = 0;
    static constexpr int kRightSide = 2;

    // The board of `level` (null: an empty board of no rows), drawing from
    // `random`. The modes are the level's pre-level gifts.
    Board(LevelInfoData* level, TAVO_GAME_LIB::Rand48& random, bool extMode, bool switchMode);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;
    // A copy of `other` on `level` (a copy of other's record, or a record to
    // copy it into) drawing from `random`: the look-ahead's own board.
    Board(const Board& other, LevelInfoData& level, TAVO_GAME_LIB::Rand48& random);
    // Makes this board what `other` is, copying only the rows in use; both
    // must have come from the same level.
    void copyFrom(const Board& other);

    // The board's bubbles: `createdKind` and `shown` for every occupied cell
    // of a kind that has a picture, the flags of the kinds in play, the
    // colour-changers' colour.
    void build(const BoardScreen& screen);

    LevelInfoData& level() { return *_level; }
    const LevelInfoData& level() const { return *_level; }
    bool hasLevel() const { return _hasLevel; }
    TAVO_GAME_LIB::Rand48& random() { return *_random; }
    const TAVO_GAME_LIB::Rand48& random() const { return *_random; }
    BubbleState& bubble(int row, int column) { return _bubbles[row][column]; }
    const BubbleState& bubble(int row, int column) const { return _bubbles[row][column]; }

    // --- Geometry ------------------------------------------------------------
    grid::GridFrame gridFrame() const;
    shot_flight::FlightFrame flightFrame() const;
    // The rope's height inside the board layer.
    float ropeY() const;
    engine::Vec2 getMapcoordinate(int row, int column) const;
    engine::Vec2 launchPoint() const;
    // Where the board layer stands once it is at rest: its rise ends on the
    // visible origin and every row scrolled moves it a row's height.
    float restingLayerY() const;

    // --- Moves ---------------------------------------------------------------
    // Each operation below is a move on its own: the outcome starts empty and
    // its late points are settled when the move ends. Callers that run a rule
    // by itself (a forward of the play layer, a test) wrap it the same way.
    void beginMove() { outcome.clear(); }
    void endMove() { finishMove(); }
    // The landing wobble around `cell`, `depth` steps deep, as Wobble steps.
    void addWobble(const engine::Vec2& cell, int depth);

    // --- Turn --------------------------------------------------------------
    // A shot leaves the launcher: one shot fewer.
    void fire();
    // The shot flies with the launcher's kind now.
    void startFlight(float angleDeg);
    // One frame of the flight; cells it breaks are emptied (in `outcome`).
    shot_flight::FlightStep flyFrame(float dt);
    shot_flight::Flight flight;
    // The board and its walls as the flight in progress sees them: nothing a
    // flight does moves them.
    shot_flight::FlightFrame flightFrameNow;
    int flyKind = 0;
    engine::Vec2 hitCell{-1.0f, -1.0f};
    // The shot takes `cell` (when it is in the grid) and the launcher reloads.
    void add_snap_bubble(const engine::Vec2& cell);
    // The flight breaks a see-through bubble or an empty target holder.
    void breakThrough(int row, int column);
    // A bubble of `kind` takes `cell`, whatever was there going first; `step`
    // names the new bubble for the outcome (none: the caller shows it).
    void translateTo(const engine::Vec2& cell, int kind, int subType, board_outcome::Step step, bool show = true);
    // The shot lands in `cell`: snapping, its group or booster area, the
    // specials it meets, the per-turn rules and the next shooter bubble.
    void condition_collinsion(const engine::Vec2& cell);
    // The board and the launcher are at rest: loose clusters fall, the
    // colours dealt are repaired.
    void update_floating();
    // The same rest, next: visit marks cleared, the board may scroll down,
    // the result is decided. `layerY` is where the board layer stands.
    void update_checkstate(float layerY);
    // The second settling a cherry's or a producer's bubbles ask for on a
    // won board.
    void settleAfterNewBubbles();
    // A gift bubble's booster has reached its button.
    void giftArrived(int side, int uses);
    void update_comboCount() { comboCount = 0; }
    // The combo grows by the landing's step.
    void addComboCount();

    // --- Queue ---------------------------------------------------------------
    void find_color();
    // The colours exposed on the rows in play, into boardColours, without
    // touching the launcher's colours.
    struct ShownKinds {
        bool current = false;
        bool next = false;
        bool third = false;
    };
    ShownKinds collectBoardColours();
    // The colours dealt are repaired once the board is at rest.
    void repairQueue();
    void process_findbubble();
    void process_findbubble1();
    // The player's swap, in the mode's own way.
    void swapShooterKinds();
    void replace_pandabubble(int mode);
    void replace_pandabubble1(int mode);
    // A colour of the level's start colours; 0 when none.
    int drawStartColour();
    // A colour of the board's colours (the only one when one is left).
    int produceRandomKind();
    int drawBoardColour();
    bool isExposed(int row, int column) const;
    void delayTime_upbubblecount(int size, bool add);
    void init_addbubble(const engine::Vec2& cell, int size);
    void init_minusbubble(const engine::Vec2& cell, int size);
    // The pre-level extra shots arrive.
    void addExtraShots(int count);

    // --- Boosters ------------------------------------------------------------
    static int propShotKind(int type);
    PropSlot& prop(bool left) { return left ? leftProp : rightProp; }
    const PropSlot& prop(bool left) const { return left ? leftProp : rightProp; }
    // Fills a side with `count` uses of `type` (disarming it first).
    void fillProp(bool left, int type, int count);
    // Arms or disarms a side; false when nothing changed.
    bool arm(bool left);
    bool disarm(bool left);
    // Armed sides are used up by the shot being fired.
    void usePropShots();
    PropSlot leftProp;
    PropSlot rightProp;
    int savedKind = 0;

    // --- Matching --------------------------------------------------------------
    void find_bubbleset(const engine::Vec2& start, int kind, bool clearFirst, bool matchColour, bool noSpecial);
    void find_bubbleset(const engine::Vec2& start, int kind, bool matchColour, CellList& out);
    void find_around(int row, int column, int kind, bool matchColour, bool noSpecial);
    void find_oneAround(int row, int column);
    void find_twoAround(int row, int column);
    void find_around_rainbow(int row, int col);
    void find_functionalBubble(int row, int column);
    void findChangerGroup();
    bool groupPops() const;
    // The colour-changers among a group's changer cells.
    int countChangers(const std::vector<engine::Vec2>& cells) const;
    void process_findingbubble();
    void clear_bubble(int row, int column);
    void remove_bubble(const engine::Vec2& cell);
    void reset_bubble_state1();
    void find_floatingbubble();
    void do_floatingbubble();
    // A balloon with nothing to hold rises off the screen: its cell and its
    // target are freed.
    void floatAway(const engine::Vec2& cell);
    void process_floating_bubble();
    void add_floating_bubble();
    void init_babyheaderUp(const engine::Vec2& cell);
    int check_gameisover() const;
    // Why a lost level was lost: 1 out of shots, 2 too few targets left to
    // win, 3 a death bubble; 0 for a level not lost.
    int lossReason() const;
    void update_bottomlineDown(float layerY);
    void update_bottomlineUp();
    int measureUsedRows() const;

    // --- Impact effects of special bubbles -------------------------------------
    void runLandingEffects(const engine::Vec2& cell, bool specialShot);
    void runTransparentRule(const engine::Vec2& cell);
    void doDeadLogic(const engine::Vec2& cell);
    void doFlowerLogic(const engine::Vec2& cell);
    void doFlowerLogic1(const engine::Vec2& cell);
    void doRandomLogic(const engine::Vec2& cell);
    int createRandomSpecitalKind();
    void dobombLogic(const engine::Vec2& bombAt);
    void doZoomLogic(const engine::Vec2& cell);
    void doFloatLogic(const engine::Vec2& cell);
    void doCloudLogic(const engine::Vec2& cell);
    void doUmbrellaLogic(const engine::Vec2& cell);
    void hasUmbrellaAround(const engine::Vec2& cell);
    void findUmbrellaList();
    void effect_bluefire(const engine::Vec2& cell);
    void doCollideBowLogic(const engine::Vec2& cell);
    void doCollideUFOLogic(const engine::Vec2& cell);
    void doCollideBrushLogic(const engine::Vec2& cell);
    void doCollideDartLogic(const engine::Vec2& cell);
    void doCollideLucencyLogic(const engine::Vec2& cell, bool smallGroup);
    void doCollideBallLogic(const engine::Vec2& cell);
    void popCellWithPoints(const engine::Vec2& cell);
    void clearAroundBubble(const engine::Vec2& cell, int kind);
    void landSpecialShot(const engine::Vec2& cell);
    void daojuBubbleHappened();
    void change_eggBubble();
    void change_icebubble11();

    // --- Per-turn rules ----------------------------------------------------------
    void runPopTurnRules();
    void runTurnRules();
    void update_CherryBubble();
    void find_emptyPlace();
    bool hasBubbleAround(const engine::Vec2& cell) const;
    void update_ReduceBubble();
    void update_VirusBubble();
    engine::Vec2 find_InfectBubble(int row, int col);
    void InfectBubble(const engine::Vec2& virus, const engine::Vec2& cell);
    bool isPandaAround(int row, int col);
    void updateProduceBubble();
    void doProduceBubbleLogic(const engine::Vec2& cell);
    engine::Vec2 find_producePlace(const engine::Vec2& cell) const;
    void produceBubbleToTarget(const engine::Vec2& from, const engine::Vec2& to);
    void find_discolorBubble();
    void doDiscolorLogic(const engine::Vec2& cell);

    // --- Stars --------------------------------------------------------------------
    // Stars (0-3) a score earns with the level's thresholds.
    static int starsForScore(int score, int star1, int star2, int star3);
    int starsForScore(int score) const;

    // --- State ----------------------------------------------------------------------
    BoardScreen screen;
    int boardRows = 0;
    int usedRows = 0;
    // The second copy of boardRows that board scrolling compares with.
    int rowLimit = 0;
    int scrollRows = 0;
    float boardOffsetY = grid::kBoardOffsetY;

    int currentKind = 0;
    int nextKind = 0;
    int thirdKind = 0;
    int shotsLeft = 0;
    int startShots = 0;  // the level's remainingBubble
    int shotsLanded = 0;
    int shotsFired = 0;
    std::vector<int> startColours;
    std::vector<int> boardColours;
    bool extMode = false;
    bool switchMode = false;

    CellList matchList;
    CellList workList;
    CellList floatList;
    ShotNotes notes;

    bool hasIce = false;
    bool hasEgg = false;
    bool hasProducer = false;
    bool hasChanger = false;
    bool hasCherries = false;
    int cherryCount = 0;
    CellList cherryCells;
    CellList emptyPlaces;
    CellList discolorList;
    // A cherry's or a producer's bubbles asked for a second settling.
    bool newBubblesPlaced = false;
    // The gift box each side shows until its first booster arrives (or the
    // player takes it): a booster arriving then fills the button afresh.
    bool leftGiftBox = false;
    bool rightGiftBox = false;

    int comboCount = 0;
    int levelResult = 0;  // 1 won, -1 lost, 0 playing
    bool failScheduled = false;
    bool deathStruck = false;
    int freedTargets = 0;
    // Rows the board is to scroll down (the host moves the layer).
    int pendingScrollRows = 0;

    board_outcome::Outcome outcome;

private:
    void rebuildStartColours();
    void resetShotNotes();
    void advanceQueue();
    board_outcome::Event& emit(board_outcome::Step step, const engine::Vec2& cell = grid::kNoCell);
    // Points of a popped bubble of `kind` made with `subType` at combo `combo`.
    static int popPoints(int kind, int subType, int combo);
    // Pops that score when they show, after this move: their points follow
    // the combo the move ends with.
    void scoreLate(size_t eventIndex);
    void popByMissile(const engine::Vec2& at, const engine::Vec2& from, int missileKind);
    void finishMove();
    void breakShell(int row, int column);
    // Empties a cell without its modifier's effects (a dart, a virus).
    void freeCell(int row, int column);
    void placeBubble(int row, int column, int kind, int subType);
    void popCellClone(const engine::Vec2& cell);
    void popChangerGroup(const engine::Vec2& cell);
    void openGiftsAround(const engine::Vec2& cell, const engine::Vec2* table, int count);
    void throwGiftBooster(const engine::Vec2& from);
    std::vector<CellList> listUmbrellas(const CellList& parts);
    void noteFallPoints(board_outcome::Event& event, int row, int column) const;
    void removeSelfShown(int row, int column);

    class Breaker;
    friend class Breaker;

    LevelInfoData* _level = nullptr;
    std::unique_ptr<LevelInfoData> _empty;
    bool _hasLevel = false;
    TAVO_GAME_LIB::Rand48* _random = nullptr;
    BubbleState _bubbles[level_file::kRows][level_file::kColumns];
    std::vector<size_t> _latePoints;
    // Transparent bubbles to pop when the move ends: (cell, its bubble).
    struct LucencyPop {
        engine::Vec2 cell;
        unsigned generation;
        size_t event;
    };
    std::vector<LucencyPop> _lucencyPops;
};
