// The layer that plays one level: it builds the level's scene, drives one
// turn after another through scheduled callbacks until the level is won or
// lost, and shows what the rules do. The rules themselves live in `board`
// (game/Board.h), which works on the level record alone; every operation
// below that changes the board runs the board's rule and then animates its
// outcome.
//
// The operations are split by topic over GameLayer.cpp (construction, init,
// destruction, input gate, turn-cycle states, playing an outcome),
// GameLayer_board.cpp (board build and grid geometry), GameLayer_shoot.cpp
// (aiming, flight, landing), GameLayer_queue.cpp (the launcher's bubbles and
// the shots label), GameLayer_rules.cpp (pops and falls),
// GameLayer_score.cpp (points, combo, star bar), GameLayer_end.cpp
// (scrolling, targets, level end), GameLayer_impact.cpp (specials that act
// around the landing), GameLayer_reach.cpp (specials that strike at a
// distance or take the shot), GameLayer_turns.cpp (the per-turn rules),
// GameLayer_props.cpp (boosters), GameLayer_intro.cpp (entrance) and
// GameLayer_hints.cpp (hints, gift boxes, teasers, notices).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/event/KeyCode.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/Board.h"
#include "game/GridGeometry.h"

namespace engine {
class DrawNode;
class Event;
class Node;
class ProgressTimer;
class Ref;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

class GirlSpineNode;
class LSprite;
class MySprite;
class PlayHud;

// Process-wide flags of the input gate and the pre-level switches. Single
// bytes without locks: the game runs on one thread.
extern bool btouch;         // true: the current touch is ignored by move and end
extern bool baclick;        // a touch has begun on the play area
extern bool stillClick;     // the barrel shows its "pressed" scale while aiming
extern int addBubbleCount;  // extra shots granted from outside the level
extern bool g_isExt_code;   // pre-level long-aim gift: extended mode
extern bool g_bswitch;      // pre-level swap gift: third shooter bubble
extern int g_nscore;        // the score of the level being played
extern bool isShowPassAD;   // set by every new play layer
// pendingScrollRows: rows of the down-scroll in progress.
extern int bub_index;

// The stroke font of every label of the layer.
struct StrokeFontDef {
    engine::TTFConfig ttf;
    engine::Color3B strokeColour;
    engine::Color3B fillColour;
};

class GameLayer : public engine::Layer {
public:
    static constexpr int kLinePointCount = 150;
    static constexpr int kSwapControlTag = 8888;
    static constexpr int kThirdBubbleTag = 9998;
    static constexpr int kNextBubbleTag = 1;
    static constexpr int kFallingBubbleTag = 2;
    // A balloon rising off the screen, and the marker of a shot that landed
    // above the rows on screen.
    static constexpr int kFloatingAwayTag = 7701;
    static constexpr int kLandedAboveTag = 7702;
    static constexpr int kNoWifiTag = 666;
    static constexpr float kMaxFlySpeed = shot_flight::kMaxSpeed;
    static constexpr float kBoardRiseSpeed = 1219.0f;  // units per second
    static constexpr const char* kStrokeFontFile = "fonts/Banzai_Jua_Maru_011.ttf";
    static constexpr const char* kDotPicture = "bubbles/wdot.png";

    // Reads the level record g_LevelInfoData (which may be null: an empty
    // board of 0 rows) and sets the initial values; init() builds the scene.
    // `hud` is the page the layer plays in (null: none).
    explicit GameLayer(PlayHud* hud = nullptr);
    ~GameLayer() override;

    void onEnter() override;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // The rules of the level being played.
    Board board;
    PlayHud* hud() const { return _hud; }

    // --- Set-up (init steps) -------------------------------------------------
    void load_texture();
    StrokeFontDef init_strokefont(float size, const engine::Color3B& strokeColour,
                                  const engine::Color3B& fillColour) const;
    // A label in the stroke font; null when the font cannot be opened.
    static engine::Label* createStrokeLabel(const std::string& text, const StrokeFontDef& font);
    void load_gameuis();
    void load_initvalue();
    void add_bubblelayer();
    void init_new_lbubble();
    // The modifier's picture on a board bubble (target, shot marks, arrows,
    // cherry, double shell), tagged 30000 + 11 row + column. Nothing for other
    // modifiers, and no target on kinds 103 and 104.
    void addModifierPicture(MySprite* bubble, int subType);

    // --- Grid geometry --------------------------------------------------------
    engine::Vec2 getBubblePosition(int row, int column) const;
    engine::Vec2 getMapcoordinate(int row, int column) const;
    engine::Vec2 gettiledmapcoordinate(int row, int column) const;
    // The board layer's child with the cell's tag; null when there is none.
    MySprite* getBubbleSprite(const engine::Vec2& cell) const;
    engine::Vec2 get_MapPosition111(const engine::Vec2& point, int row, int column) const;
    bool isNormalBubble(int row, int column) const;
    bool isPlaceholderBubble(int row, int column) const;

    // --- Turn cycle and input gate ------------------------------------------
    // Every scheduled callback is keyed by its own name ("update_bubble",
    // "update_floating", "update_checkstate", "update_comboCount", ...).
    // 0 when the board layer runs no action and the shooter bubble stands
    // exactly at the launch point; 1 otherwise.
    int getrunningtouchAction();
    void resume_game(float dt);
    void update_bubble(float dt);
    void condition_collinsion(const engine::Vec2& cell, MySprite* shot);
    void update_floating(float dt);
    void update_checkstate(float dt);
    // Shows what the board's last move did, step by step.
    void playOutcome();
    // True while a gift bubble's booster is still flying to its button.
    bool isGiftInFlight() const { return giftsInFlight > 0; }

    // --- Aiming ----------------------------------------------------------------
    void get_curve_line(const engine::Vec2& point);
    void update_Line(const engine::Vec2& point);
    void set_curve_state_reset();
    void drawLine(LSprite** dots, engine::Vec2* points, int count);
    void resetRotation();
    engine::Vec2 get_new_collinsionpos(const engine::Vec2& point);

    // --- Flight and snapping ----------------------------------------------------
    engine::Vec2 get_collinsioncoord(const engine::Vec2& point);
    engine::Vec2 get_topcolinsion(const engine::Vec2& point);
    void add_snap_bubble(const engine::Vec2& cell, MySprite* shot);
    void translate_bubble(const engine::Vec2& cell, MySprite* sprite);
    void translate_bubble111(const engine::Vec2& cell, MySprite* sprite);
    void effect_addbubblearound(const engine::Vec2& cell, int depth);

    // --- Shooter queue ----------------------------------------------------------
    // Autoreleased launcher bubble, or null for a kind the launcher never holds.
    MySprite* createShootBubble(int kind);
    void swapShootBubble(int kind, MySprite* sprite);
    void swap_texture(int kind, MySprite* sprite);
    MySprite* createRandomBubblue();
    MySprite* produceRandomBubble();
    void find_color();
    void process_findbubble();
    void process_findbubble1();
    void replace_pandabubble(int mode);
    void replace_pandabubble1(int mode);
    void display_upbubblecount(int mode);
    void init_addbubble(const engine::Vec2& cell, int size);
    void init_minusbubble(const engine::Vec2& cell, int size);
    void delayTime_upbubblecount(int size, bool add);
    void addBubbleCountAction();

    // --- Matching and falling ---------------------------------------------------
    void find_bubbleset(const engine::Vec2& start, int kind, bool clearFirst, bool matchColour, bool noSpecial);
    void find_bubbleset(const engine::Vec2& start, int kind, bool matchColour, CellList& out);
    void find_around(int row, int column, int kind, bool matchColour, bool noSpecial);
    void find_oneAround(int row, int column);
    void find_twoAround(int row, int column);
    void process_findingbubble(const engine::Vec2& cell);
    void clear_bubble(int row, int column);
    void remove_bubble(const engine::Vec2& cell);
    void reset_bubble_state1();
    void find_floatingbubble();
    void do_floatingbubble();
    void process_floating_bubble();
    void add_floating_bubble();
    // A board bubble comes loose and falls from where it is; it stays on the
    // board only as an umbrella anchor still held by its cell.
    void effect_floating_cluster(MySprite* sprite, int total, int index);

    // Impact effects of special bubbles
    void find_functionalBubble(int row, int column);
    void runLandingEffects(const engine::Vec2& cell, bool specialShot);
    void runTransparentRule(const engine::Vec2& cell);
    void findChangerGroup();
    void doDeadLogic(const engine::Vec2& cell);
    void doFlowerLogic(const engine::Vec2& cell);
    void doFlowerLogic1(const engine::Vec2& cell);
    void doRandomLogic(const engine::Vec2& cell);
    // Stone, UFO, bow, brush, black, bomb, magnifier or virus; autoreleased,
    // not placed; null when its picture is missing.
    MySprite* createRandomSpecitalBubble();
    void dobombLogic(const engine::Vec2& bombAt);
    void doZoomLogic(const engine::Vec2& cell);
    void showSwitchButton();
    void doFloatLogic(const engine::Vec2& cell);
    // (-1, -1), from the floating step, leaves the clouds alone.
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
    void effect_specialbubble(const engine::Vec2& cell, int kind);
    void shakeScreen();
    void clearAroundBubble(const engine::Vec2& cell, int kind);
    // The cell is cleared and its bubble pops with points.
    void popCellWithPoints(const engine::Vec2& cell);
    // --- end of Impact effects of special bubbles

    // --- Scoring ----------------------------------------------------------------
    void addComboCount();
    void resetComboCount();
    void update_comboCount(float dt);
    // The points of a popped `bubble` at the combo now show where it is and
    // are counted; a target's carrier scores nothing.
    void effect_cluster_score(MySprite* bubble);
    // The same with the points the board gave the pop.
    void effect_cluster_score(MySprite* bubble, int points);
    // A popped bubble scores and plays its end; umbrella parts do neither.
    void effect_clusteringsuccess(engine::Node* node);
    void effect_clusteringsuccess(engine::Node* node, int points);
    void remove_bubbleWithEffect(engine::Node* node, const engine::Vec2& cell);
    // A fallen bubble's 120 points where it landed.
    void effect_cluster_score2(MySprite* bubble);
    void effect_cluster_score2(MySprite* bubble, int points);
    void effect_combo_shooting1(int points);
    void effect_success_linefire(engine::Node* node, int count);
    void init_score_progress1(int score);
    void remove_score(engine::Node* node);
    void callBack_ShowStar1();
    void callBack_ShowStar2();
    void callBack_ShowStar3();
    // The one place that adds to g_nscore: the score label and the star bar follow.
    void addPoints(int points);

    // --- Scrolling and level end ------------------------------------------------
    int check_gameisover();
    void update_bottomlineDown();
    void update_bottomlineUp();
    void move_bubblelayer(int rows);
    void update_bLayer(float dt);
    void invisible_bubble_lot();
    void object_visible(engine::Node* node);
    void affterTimeToSucess();
    void update_sucess_actionisover(float dt);
    void game_success();
    void goto_completelayer();
    void game_level_failed(float dt);
    void goto_gamefaillayer();
    void shootBubble(engine::Node* node, bool isLast);
    void do_bubbleVisible_logic(engine::Node* node, bool isLast);
    void init_babyheaderUp(const engine::Vec2& cell);
    void scorebabyheaderanimation(engine::Node* node);
    // The level is decided: the host page shows the result.
    void showResult(bool win);

    // --- Level entrance ---------------------------------------------------------
    // Called once per level by the transition page or, for the first game, by
    // the in-play page: the board rises into place, then the intro chain runs.
    void curtainHasReady();
    // A tap while the board rises: the rise restarts from where the board is,
    // at the higher speed.
    void action_moveQuickly();
    void action_basket();
    void action_girlStart();
    void action_batteryDrop();
    void action_superBatteryUp();
    void show_attackBobble();
    void add_readytitle();
    void add_moveaction_cannon();

    // Level intro
    // The gift teaser beside the board on levels 29-35 (left) and 64-70
    // (right): a frame animation whose stage is the level's place in its run
    // of seven. Stages 0-5 rest on their last frame; stage 6 hops once and
    // becomes that side's plain gift box. Touches go on here unless in
    // extended mode.
    void showLeftFlowerAction();
    void showRightFlowerAction();
    // The play layer's no-network notice: a dim veil with the no-network
    // picture (tag 666) for 2 s, then removeDrawNode. Nothing while one is
    // showing; the layer's touches stay as they are.
    void drawNoWifiPic();
    void removeDrawNode();
    // True once the player has fired a shot in this level: leaving then
    // costs a life and is confirmed first.
    bool hasFiredShot() const;
    // The hint page kind (1-4) popped up on levels 3, 36, 69 and 79; 0 elsewhere.
    static int hintPageKind(int level);
    // The stage (frame animation action 0-6) of a teaser level; -1 elsewhere.
    static int teaserStage(int level, bool left);
    // Set when the sign has arrived and the pre-level extra shots were added.
    bool extraShotsGiven = false;
    // Set when the entrance has switched touches on: play may begin. A
    // resumed pause gives touches back only from then on.
    bool introTouchesOn = false;
    // The entrance's own switch-on of the layer's touches.
    void switchOnIntroTouches();
    // The goal shown briefly as the entrance starts: a card with the target
    // picture, "0/N" as the counter starts and a localised line. It pops in,
    // waits, then flies to the target counter and goes; the player's first
    // touch sends it off at once. It never waits on the entrance nor holds it
    // up, and takes no touch. Null while none shows (and on a level without
    // targets).
    engine::Node* goalBanner = nullptr;
    engine::Label* goalBannerCount = nullptr;
    engine::Label* goalBannerLine = nullptr;
    bool goalBannerLeaving = false;
    void showGoalBanner();
    void dismissGoalBanner();
    // --- end of Level intro

    // --- Screen -----------------------------------------------------------------
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    float scale = 1.0f;
    engine::Vec2 evenNeighbours[7];
    engine::Vec2 oddNeighbours[7];

    // --- Nodes (children of this layer unless said otherwise) -------------------
    engine::Layer* bubbleLayer = nullptr;
    engine::Sprite* ropeSprite = nullptr;  // child of bubbleLayer
    engine::Sprite* background = nullptr;
    engine::Sprite* launcherBase = nullptr;
    engine::Sprite* launcherBarrel = nullptr;
    // Extended mode: the ordinary pair that slides in and drops away.
    engine::Sprite* introLauncherBase = nullptr;
    engine::Sprite* introLauncherBarrel = nullptr;
    float launchX = 0.0f;
    float launchY = 0.0f;
    GirlSpineNode* girl = nullptr;
    engine::Sprite* signSprite = nullptr;
    engine::Sprite* switchSignSprite = nullptr;  // switch mode only
    engine::Node* grassNode = nullptr;
    // The decorative first shooter bubble that rises with the board.
    MySprite* introBubble = nullptr;

    // --- Shooter -----------------------------------------------------------------
    MySprite* shooterBubble = nullptr;
    MySprite* nextBubble = nullptr;
    MySprite* nextBubbleDisplay = nullptr;
    engine::Vec2 nextBubbleHome;
    MySprite* thirdBubble = nullptr;  // tag 9998
    engine::Label* shotsLabel = nullptr;

    // --- Aim ---------------------------------------------------------------------
    float aimAngle = 270.0f;
    engine::Vec2 linePoints[kLinePointCount];
    LSprite* lineDots[kLinePointCount] = {};
    int lineCount = 0;
    // Where the aiming line ends. Kept apart from the shot's hit cell: the
    // player may aim again while a shot flies, and the line must not settle
    // that shot.
    engine::Vec2 lineHitCell{-1.0f, -1.0f};
    // The aim helper (a play option): the line runs on to the landing and a
    // faint ghost bubble (a child of the board layer) stands on the cell the
    // shot at aimAngle would take, found by flying it on a copy of the board.
    // aimGhostCell is (-1, -1) while no ghost shows.
    static constexpr int kAimGhostTag = 7321;
    engine::Sprite* aimGhost = nullptr;
    engine::Vec2 aimGhostCell{-1.0f, -1.0f};
    // The cell a shot fired now at `angleDeg` lands in, flown frame by frame
    // on a copy of the board (what it breaks on its way included); (-1, -1)
    // when it would not land. The board itself is left as it is.
    engine::Vec2 predictLanding(float angleDeg);

    // --- Scoring -------------------------------------------------------------------
    engine::Label* scoreLabel = nullptr;   // on the host page's score block
    engine::Label* targetLabel = nullptr;  // on the host page's target block
    engine::ProgressTimer* starSegments[3] = {};
    engine::Node* starMarkers[3] = {};
    // The three thresholds drawn on the bar from the start: a pale star where
    // each star is earned, under its lit marker.
    engine::Node* starMarks[3] = {};
    engine::Sprite* flyingStars[3] = {};

    // --- Level end ----------------------------------------------------------------
    bool resultShown = false;

    // --- Heads-up layout -------------------------------------------------------------
    engine::Size topBarSize;

    // --- Boosters: one button per side ----------------------------------------------
    engine::Sprite* leftPropButton = nullptr;
    engine::Sprite* rightPropButton = nullptr;
    engine::Label* leftPropLabel = nullptr;
    engine::Label* rightPropLabel = nullptr;
    engine::SkeletonAnimation* leftGift = nullptr;
    engine::SkeletonAnimation* rightGift = nullptr;
    bool leftGiftGold = false;
    bool rightGiftGold = false;
    int flyingPropSide = 0;  // 0 left, 2 right
    // The gift dialog's remembered booster kind; -1 before the first gift.
    int lastGiftKind = -1;

    // Boosters
    // Booster types 0-3 (rainbow, fire, bomb, hammer) and the sides a gift
    // bubble's booster flies to.
    static constexpr int kPropTypeCount = 4;
    static constexpr int kLeftPropSide = Board::kLeftSide;
    static constexpr int kRightPropSide = Board::kRightSide;
    // The touch phases a booster button reports to its side's event.
    enum class PropTouch { Began, Moved, Ended, Cancelled };
    // The launcher kind a booster type shoots (14, 91, 90, 92); -1 outside 0-3.
    static int propShotKind(int type);
    // Fills the side's button with `count` uses of `type` and removes that
    // side's gift box; a type outside 0-3 is refused. The gift dialog calls
    // this when the player takes its booster.
    void setPropType(int type, int count, bool left);
    // The same for a gift bubble's booster; the gift box stays.
    void setFlowerPropType(int type, int count, bool left);
    // The booster a gift bubble throws: a bomb shot bound for the right button
    // (60 %) or a rainbow bound for the left one; flyingPropSide tells which.
    // Autoreleased, not yet placed; null when its picture is missing.
    MySprite* createFlowerBubble();
    // The flying booster `node` (may be null) has reached the button of
    // `side` (kLeftPropSide or kRightPropSide): it goes, and 1-3 uses arrive.
    void dropToTargetPos(engine::Node* node, int side);
    // The same with the uses already drawn: a gift decides its uses when it
    // opens, so the draw does not wait for the flight.
    void dropToTargetPos(engine::Node* node, int side, int uses);
    // The uses (1-3) a gift bubble's booster brings, from the play stream.
    static int drawGiftUses();
    // A booster button was touched: a release arms the side, or disarms it
    // and puts back the bubble arming replaced.
    void leftPropEvent(engine::Ref* sender, PropTouch type);
    void rightPropEvent(engine::Ref* sender, PropTouch type);
    // The rainbow's selection: the groups of the colours around the landed
    // cell, then the cell itself.
    void find_around_rainbow(int row, int col);
    // Random bubbles next to the selection become random special bubbles.
    void daojuBubbleHappened();
    // A gift box was tapped: the gift dialog, or without a network the notice.
    void openGiftDialog(bool left);
    // The rest of a booster shot's landing once the noted specials have acted.
    void landSpecialShot(const engine::Vec2& cell);
    // True while a booster button shows and has a use left.
    bool isPropButtonEnabled(bool left) const;
    // The gift box of a side came or went: the board's arrivals fill the
    // button afresh while one shows.
    void noteGiftBoxes();
    // Places a hidden booster button on the layer with the touch listener
    // that reports to its side's event.
    void addPropButton(engine::Sprite* button, const engine::Vec2& place, bool left);
    // --- end of Boosters

    // --- Entrance and notices ----------------------------------------------------------
    engine::Node* swipeHint = nullptr;
    engine::Node* swapHint = nullptr;
    engine::Node* giftTeaser = nullptr;
    engine::DrawNode* noWifiNode = nullptr;

    // --- board rules ---
    // Where the flying stars and their particles live: the host page's star
    // bar block. When unset, the first segment's parent is used; with neither,
    // a star's sequence ends at once without its flight.
    engine::Node* starPanel = nullptr;
    // Each star's earned sequence runs once per level, whether or not its
    // sprite could be made.
    bool starEarned[3] = {};
    // The failure page opens once, whichever loss reached it first.
    bool failPageShown = false;
    // Volley bubbles still in the air: the result opens after the last lands,
    // so the page sees every point they bring.
    int volleyInFlight = 0;
    // The win sequence runs once, even when a shot fired while it waited
    // ends in a second win.
    bool successStarted = false;
    // A floating score text on `parent` at `position` (z 3): it waits 0.5 s,
    // rises 45 units while fading in and out, then removes itself. Skipped
    // when the label cannot be made.
    void showFloatingScore(engine::Node* parent, const engine::Vec2& position, const std::string& text,
                           const engine::Color3B& colour);
    // The score label shows g_nscore and the star bar follows it.
    void refreshScore();
    // Star 0-2's earned sequence: its flight into the bar, then showLitStar.
    void runStarSequence(int star);
    // The star's marker lights up with a burst and its segment is full.
    void showLitStar(int star);
    // A freed target's picture flies from its screen position to the host
    // page's target counter; nothing without the page.
    void flyTargetToCounter(const engine::Vec2& screen);
    // Builds the three star-bar segments and their hidden lit-star markers in
    // `panel` (the host page's star-bar block), which becomes the star panel.
    void load_starBar(engine::Node* panel);
    // The score as the labels show it: "%d" below 1000, "%d,%03d" from then on.
    static std::string scoreText(int score);
    // Plays a sound effect when the player's sound switch is on.
    static void playSound(const char* path);
    // --- end of board rules ---

    // Board-changing bubbles over turns
    // The landing calls runPopTurnRules just before an ordinary group pops and
    // runTurnRules after every landing; each rule looks at the active window,
    // rows usedRows down to usedRows - 11 (to row 0 on short boards).
    void runPopTurnRules();
    void runTurnRules();
    // Ice next to the popping group (matchList) thaws into the group's kind.
    void change_icebubble11();
    // Eggs next to the popping group crack, and break on their second group.
    void change_eggBubble();
    // Each cherry cleared since the last turn throws two colour bubbles into
    // free places next to the board.
    void update_CherryBubble();
    // emptyPlaces: the free cells of the window that touch a bubble.
    void find_emptyPlace();
    // True when an in-grid neighbour of the cell is occupied.
    bool hasBubbleAround(const engine::Vec2& cell) const;
    void update_ReduceBubble();
    void update_VirusBubble();
    // The cell below the virus it infects next, or (-1, -1).
    engine::Vec2 find_InfectBubble(int row, int col);
    // The cell becomes a fresh virus and the infecting virus stops.
    void InfectBubble(const engine::Vec2& virus, const engine::Vec2& cell);
    // Warns the targets right below the cell; true when there is one.
    bool isPandaAround(int row, int col);
    void updateProduceBubble();
    void doProduceBubbleLogic(const engine::Vec2& cell);
    // The nearest free in-grid cell around the producer, ring by ring; (-1, -1)
    // when the search runs out of cells.
    engine::Vec2 find_producePlace(const engine::Vec2& cell) const;
    void produceBubbleToTarget(const engine::Vec2& from, const engine::Vec2& to);
    // discolorList: the colour-changer anchors of the window, lowest row first.
    void find_discolorBubble();
    // The anchor and the changer cells around it take a new colour.
    void doDiscolorLogic(const engine::Vec2& cell);
    // --- end of Board-changing bubbles over turns

private:
    // Runs one rule of the board as a move of its own and shows its outcome.
    template <class Rule>
    void runRule(Rule rule) {
        board.beginMove();
        rule(board);
        board.endMove();
        playOutcome();
    }
    // The steps of an outcome, by topic (the files above).
    void showSnap(const board_outcome::Event& e);
    void showWobble(const board_outcome::Event& e);
    void showTargetFreed(const board_outcome::Event& e);
    void showAirHolderBurst(const board_outcome::Event& e);
    void showShotsChanged(const board_outcome::Event& e);
    void showGroupPop(const board_outcome::Event& e);
    void showClonePop(const board_outcome::Event& e);
    void showDetachPop(const board_outcome::Event& e);
    void showMissilePop(const board_outcome::Event& e);
    void showLucencyPop(const board_outcome::Event& e);
    void showFlightBreak(const board_outcome::Event& e);
    void showDeathPulse(const board_outcome::Event& e);
    void showDeath(const board_outcome::Event& e);
    void showFall(const board_outcome::Event& e);
    void showFloatAway(const board_outcome::Event& e);
    // A shot that snapped into a cell above the rows on screen: a marker at
    // the top edge shows where it went.
    void showLandedAbove(const board_outcome::Event& e);
    void showPlaced(const board_outcome::Event& e);
    void showCherryThrow(const board_outcome::Event& e);
    void showProduce(const board_outcome::Event& e);
    void showInfect(const board_outcome::Event& e);
    void showIceThaw(const board_outcome::Event& e);
    void showUfoHit(const board_outcome::Event& e);
    void showVirusAlarm(const board_outcome::Event& e);
    void showTargetWarning(const board_outcome::Event& e);
    void showChangerColour(const board_outcome::Event& e);
    void showShellBreak(const board_outcome::Event& e);
    void showBlacken(const board_outcome::Event& e);
    void showZoom(const board_outcome::Event& e);
    void showGiftFlight(const board_outcome::Event& e);
    void showUfoEat(const board_outcome::Event& e);
    void showSwallow(const board_outcome::Event& e);
    void showQueue(const board_outcome::Event& e, bool advanced);
    void showScrollDown(const board_outcome::Event& e);
    void showSettleLater(const board_outcome::Event& e);
    void showReload(const board_outcome::Event& e);
    void showReskin(const board_outcome::Event& e);
    void showRainbowParticle(const board_outcome::Event& e);
    void showComboUp(const board_outcome::Event& e);
    // The paint of the brush being shown: the shot's own bubble.
    engine::RefPtr<MySprite> _paint;
    // The falling copy of a board bubble; `keep` leaves the bubble itself.
    void fallFrom(MySprite* sprite, bool keep, int points);
    // The pop of a bubble that has left its cell: hidden, scored, gone.
    void popOnArrival(MySprite* bubble, int points);

    // The settling state starts: update_floating every frame.
    void scheduleSettling();
    grid::GridFrame gridFrame() const;
    void addBackground();
    engine::Sprite* addLauncherSprite(const char* picture, const engine::Vec2& position);
    void addLauncher();
    void addCharacterAndSign();
    void addShotsLabel();
    void addPropButtons();
    void addGrass();
    void addBoardBubble(int row, int column);
    void addBoardEffect(MySprite* bubble, int row, int column);
    void startIntroBubble();
    void returnUnusedBoosters() const;
    float riseDistance() const;
    // The flown sprite jumps back to the launch point and the queue behind it
    // moves up one place.
    void reload();
    // Where the launcher stands once it has slid in.
    engine::Vec2 launcherPlace() const;

    PlayHud* _hud = nullptr;
    bool curtainStarted = false;
    bool boardArrived = false;
    int giftsInFlight = 0;

    // --- shooting ---
    // Touch areas and the firing step of a release.
    bool touchesGiftBox(const engine::Vec2& p);
    void releaseOnSwapControl(const engine::Vec2& p);
    void fire();
    // The player's swap, only for a launcher at rest holding more than one
    // shot with no booster armed; false when nothing was swapped.
    bool swapShooterBubbles();
    void pressBarrel();
    // The barrel springs back and then resetRotation runs.
    void releaseBarrel();
    // The preview walk from the launch point into linePoints.
    void simulateLine();
    // The ghost follows the line: placed on the predicted landing while a
    // line shows and the launcher is at rest, hidden otherwise. It is looked
    // at every frame while the line shows, since the board may still settle
    // under a finger held still.
    void refreshAimGhost();
    void hideAimGhost();
    // The look-ahead's own record, stream and board, made on first use.
    std::unique_ptr<LevelInfoData> _aimRecord;
    TAVO_GAME_LIB::Rand48 _aimRandom;
    std::unique_ptr<Board> _aimBoard;
    // What the last look-ahead was made for, and its cell: the ghost is
    // refreshed every frame while aiming, but the flight is flown again only
    // when the angle, the shot or the board it meets has changed.
    struct AimLook {
        float angle = -1.0f;
        int kind = -1, landed = -1, usedRows = -1;
        bool leftArmed = false, rightArmed = false;
        engine::Vec2 from;
        bool operator==(const AimLook&) const = default;
    };
    AimLook _aimLook;
    engine::Vec2 _aimLookCell{-1.0f, -1.0f};
    // Armed boosters are used up by the shot being fired.
    void usePropShots();
    void abandonShot();
    engine::Vec2 nextBubblePlace() const;
    engine::Vec2 thirdBubblePlace() const;
    void flyNextToLauncher(float nextScale);
    void flyThirdToNext();
    void shrinkShooter(bool reskinThird);
    void startShotsWarning();
    // The launcher's bubbles and the shots label for `shotsLeft` shots.
    void displayShots(int shotsLeft);
    void placeSprite(const engine::Vec2& cell, MySprite* sprite);
    void showShotsChange(const engine::Vec2& cell, const char* text, const engine::Color3B& colour);
};
