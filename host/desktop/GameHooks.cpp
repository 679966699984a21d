/*
 * Copies values out of the running game into plain structs for state dumps and aiming, and swaps
 * the cover for a play page on request. The readers start at the current UILayer or a page's
 * static accessor and follow pointers down, so a level or map that is not open comes back as false
 * or as a default target. Play values pass through a replaceable provider, which must be set
 * before readPlayState can succeed; the map is read directly. No game pointer is kept between
 * calls, so pages may come and go in between.
 */
#include "GameHooks.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "game/GameLayer.h"
#include "game/LSprite.h"
#include "game/LevelInfoData.h"
#include "pages/FengMianPage.h"
#include "pages/GameLayerPage.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"
// World map
#include "data/UserDataManager.h"
#include "engine/scroll/ScrollView.h"
#include "engine/sprite/Sprite.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "pages/GameMainPage.h"

namespace desktop {

namespace {

using TAVO_GAME_LIB::FengMianPage;
using TAVO_GAME_LIB::GameLayerPage;
using TAVO_GAME_LIB::UILayer;

// The provider lives in a function-local static, so it is constructed on first use and does not
// depend on the order in which globals are set up. It starts empty, which readPlayState treats as
// "no play values".
PlayStateProvider& provider() {
    static PlayStateProvider s_provider;
    return s_provider;
}

// Looks only at the page root's direct children, so a cover nested deeper would not be found.
FengMianPage* findCover(UILayer* ui) {
    engine::Node* root = ui->getPageRoot();
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (auto* cover = dynamic_cast<FengMianPage*>(child)) return cover;
    }
    return nullptr;
}

// The node and every node above it are visible.
bool shown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

PlayState::Box boxOf(const engine::Rect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }

// Where the node covers the screen now.
PlayState::Box screenBox(const engine::Node& node) {
    // The bounding box is in the parent's coordinates, so the parent's transform is the one to
    // apply; the node's own would count its position twice.
    const engine::Rect local = node.getBoundingBox();
    const engine::Node* parent = node.getParent();
    return boxOf(parent ? parent->getNodeToWorldTransform().apply(local) : local);
}

void readAimGhost(const GameLayer& layer, PlayState& s) {
    const int row = grid::rowOf(layer.aimGhostCell);
    const int column = grid::columnOf(layer.aimGhostCell);
    // A hidden ghost or a cell off the grid leaves the row and column at -1.
    if (!layer.aimGhost || !shown(layer.aimGhost) || !grid::isInGrid(row, column)) return;
    s.aimGhostShown = true;
    s.aimGhostRow = row;
    s.aimGhostColumn = column;
}

void readStarBar(const GameLayer& layer, GameLayerPage* page, PlayState& s) {
    const engine::Node* bar = page->getNodeIn(GameLayerPage::kProgressBlock, false);
    if (!bar || !shown(bar)) return;
    s.hasStarBar = true;
    const engine::Size size = TAVO_GAME_LIB::UIData::getInstance()->getBlockSize(GameLayerPage::kForm,
                                                                                 GameLayerPage::kProgressBlock);
    // The block's origin is taken as its centre: a 200 x 40 block gives a rectangle from (-100,
    // -20), which the bar's transform then carries to the screen.
    const engine::Rect local(-size.width / 2, -size.height / 2, size.width, size.height);
    s.starBarRect = boxOf(bar->getNodeToWorldTransform().apply(local));
    const int scores[3] = {g_LevelInfoData ? g_LevelInfoData->star1 : 0, g_LevelInfoData ? g_LevelInfoData->star2 : 0,
                           g_LevelInfoData ? g_LevelInfoData->star3 : 0};
    for (int i = 0; i < 3; ++i) {
        const engine::Node* mark = layer.starMarks[i];
        // A missing mark is left out rather than stored empty, so the list can be shorter than
        // three; the scores are indexed by i and still match their marks.
        if (!mark) continue;
        PlayState::StarMark m;
        m.score = scores[i];
        m.shown = shown(mark);
        m.lit = layer.starMarkers[i] && layer.starMarkers[i]->isVisible();
        m.rect = screenBox(*mark);
        s.starMarks.push_back(m);
    }
}

void readGoalBanner(const GameLayer& layer, PlayState& s) {
    if (!layer.goalBanner || !shown(layer.goalBanner)) return;
    s.goalBannerShown = true;
    s.goalBannerLeaving = layer.goalBannerLeaving;
    if (layer.goalBannerCount) s.goalBannerCount = layer.goalBannerCount->getString();
    if (layer.goalBannerLine) s.goalBannerLine = layer.goalBannerLine->getString();
    for (const engine::Node* child : layer.goalBanner->getChildren())
        if (dynamic_cast<const engine::Sprite*>(child) && child->isVisible()) s.goalBannerHasTarget = true;
    s.goalBannerRect = screenBox(*layer.goalBanner);
}

// Expects a fresh PlayState: the dot count is added to and the star marks are appended, so reusing
// a filled one would count both twice. The false return comes before anything is written.
bool readRunningPlayLayer(PlayState& s) {
    UILayer* ui = UILayer::getCurrent();
    GameLayerPage* page = ui ? ui->getGameLayerPage() : nullptr;
    GameLayer* layer = page ? page->getGameLayer() : nullptr;
    if (!layer) return false;
    s.level = page->getLevel();
    const Board& board = layer->board;
    s.levelResult = board.levelResult;
    s.shotsLeft = board.shotsLeft;
    s.g_nscore = g_nscore;
    s.freedTargets = board.freedTargets;
    s.targetCount = g_LevelInfoData ? g_LevelInfoData->targetCount : 0;
    s.boardRows = board.boardRows;
    s.usedRows = board.usedRows;
    s.scrollRows = board.scrollRows;
    s.comboCount = board.comboCount;
    s.currentKind = board.currentKind;
    s.nextKind = board.nextKind;
    s.thirdKind = board.thirdKind;
    // Boosters
    s.leftPropType = board.leftProp.type;
    s.leftPropCount = board.leftProp.count;
    s.leftPropArmed = board.leftProp.armed;
    s.rightPropType = board.rightProp.type;
    s.rightPropCount = board.rightProp.count;
    s.rightPropArmed = board.rightProp.armed;
    // --- end of Boosters
    s.aimAngle = layer->aimAngle;
    for (const LSprite* dot : layer->lineDots) s.aimDotsShown += dot && dot->isVisible() ? 1 : 0;
    if (grid::isInGrid(grid::rowOf(board.hitCell), grid::columnOf(board.hitCell))) {
        s.lastLandingRow = grid::rowOf(board.hitCell);
        s.lastLandingColumn = grid::columnOf(board.hitCell);
    }
    readAimGhost(*layer, s);
    readStarBar(*layer, page, s);
    readGoalBanner(*layer, s);
    return true;
}

GameLayer* runningLayer() { return GameLayerPage::runningGameLayer(); }

// A page above the play page (a hint, a dialog) has the screen.
bool isPlayPageCovered() {
    UILayer* ui = UILayer::getCurrent();
    GameLayerPage* page = ui ? ui->getGameLayerPage() : nullptr;
    // A play page that is not attached to the page root has nothing to be covered by.
    if (!page || page->getParent() != ui->getPageRoot()) return false;
    for (const engine::Node* node : ui->getPageRoot()->getChildren()) {
        if (node == page) continue;
        // An equal z-order counts as above, whichever of the two was added first.
        if (dynamic_cast<const TAVO_GAME_LIB::UIPage*>(node) && node->getLocalZOrder() >= page->getLocalZOrder()) {
            return true;
        }
    }
    return false;
}

// Below the launcher and outside the swap control's release area, where the
// layer neither fires (too low) nor swaps.
engine::Vec2 harmlessRelease(GameLayer& layer) {
    constexpr float kBelow = 200.0f;
    constexpr float kSwapAreaSide = 100.0f;  // the layer's own widening of the control
    constexpr float kSwapAreaBelow = 50.0f;
    // With launchY at 500 the release is at 300; with launchY at 150 the subtraction would go
    // below the screen, so it is held at 1.
    engine::Vec2 at(layer.launchX, std::max(1.0f, layer.launchY - kBelow));
    const engine::Node* control = layer.getChildByTag(GameLayer::kSwapControlTag);
    if (!control) return at;
    engine::Rect area = control->getBoundingBox();
    area.origin.x -= kSwapAreaSide;
    area.origin.y -= kSwapAreaBelow;
    area.size.width += 2.0f * kSwapAreaSide;
    // The height grows by just what the origin dropped, so the top edge stays put. A control from
    // y 100 to 180 becomes 50 to 180, and one from x 300 to 400 becomes 200 to 500, moving a
    // release inside it to x 520.
    area.size.height += kSwapAreaBelow;
    if (area.containsPoint(at)) at.x = area.getMaxX() + 20.0f;
    return at;
}

}  // namespace

void setPlayStateProvider(PlayStateProvider p) { provider() = std::move(p); }

bool readPlayState(PlayState& state) {
    const PlayStateProvider& p = provider();
    return p && p(state);
}

// The same step as the cover's play button for a new player, with any level.
bool openInPlayPage(const int level) {
    UILayer* ui = UILayer::getCurrent();
    FengMianPage* cover = ui ? findCover(ui) : nullptr;
    if (!cover) {
        engine::log("HOST: no cover page to leave; level %d not opened", level);
        return false;
    }
    // The new page is made before the cover is touched, so a failure here leaves the cover on
    // screen.
    GameLayerPage* page = GameLayerPage::create(level);
    if (!page) {
        engine::log("HOST: the in-play page of level %d could not be made", level);
        return false;
    }
    cover->replaceBy(page, 0, false, false);
    return true;
}

void installPlayStateProvider() { setPlayStateProvider(readRunningPlayLayer); }

AimTarget readAimTarget() {
    AimTarget target;
    GameLayer* layer = runningLayer();
    // A level that already has a result counts as not in play, so the default target is returned.
    if (!layer || layer->board.levelResult != 0 || !layer->isRunning() || isPlayPageCovered()) return target;
    target.inPlay = true;
    target.launch = engine::Vec2(layer->launchX, layer->launchY);
    target.release = harmlessRelease(*layer);
    const GameLayerPage* page = UILayer::getCurrent()->getGameLayerPage();
    // Being in play and being ready are separate: with no shots left or touch switched off, the
    // launch and release points are still filled in, but ready is false.
    target.ready = layer->isTouchEnabled() && page->isTouchEnable() && layer->getrunningtouchAction() == 0 &&
                   layer->board.shotsLeft >= 1 && !layer->board.failScheduled;
    return target;
}

// --- World map -------------------------------------------------------------
bool readMapState(MapState& s) {
    using TAVO_GAME_LIB::GameMainPage;
    GameMainPage* page = GameMainPage::instance;
    engine::ScrollView* view = page ? page->getScrollView() : nullptr;
    if (!view) return false;
    s.offsetY = view->getContentOffset().y;
    s.contentHeight = view->getContentSize().height;
    for (engine::TMXTiledMap* map : page->getSegmentMaps()) {
        // Tags and file names are appended together, so the same index in both lists means the
        // same segment.
        s.segments.push_back(map->getTag());
        s.segmentFiles.push_back(GameMainPage::segmentFile(map->getTag()));
    }
    // The icon stands 80 above its level's centre; where it walks to counts.
    engine::Vec2 icon;
    // Without an icon sprite the position stays (0, 0), and the level nearest to that point is
    // reported.
    if (engine::Sprite* sprite = page->getPlayerIcon()) icon = sprite->getPosition();
    float best = -1.0f;
    for (const auto& [level, rect] : GameMainPage::touchBlock) {
        const engine::Vec2 spot(rect.getMidX(), rect.getMidY() + 80.0f);
        const float distance = (spot - icon).length();
        // A negative best means no level has been measured yet. The comparison is strict, so of
        // two equally near levels the first one visited is kept.
        if (best < 0.0f || distance < best) {
            best = distance;
            s.iconLevel = level;
        }
        // Scrolling shifts only y: a button at 1400 with an offset of -1000 stands at 400 on the
        // screen.
        const float screenY = rect.getMidY() + s.offsetY;
        const bool onScreen = screenY >= 0.0f && screenY <= view->getViewSize().height;
        if (onScreen && level <= GameMainPage::kLastLevel) s.visibleLevels.push_back({level, rect.getMidX(), screenY});
    }
    // While the icon walks it is between buttons and the nearest one says little, so the level it
    // is heading for replaces the result of the search.
    if (page->isMoving()) {
        s.moving = true;
        s.iconLevel = TAVO_GAME_LIB::UserDataManager::g_nAvailable_Level;
    }
    s.cloudY = page->getCloudY();
    s.cloudLevel = TAVO_GAME_LIB::UserDataManager::g_nPreYun_Level;
    s.touchEnabled = page->isTouchEnable();
    return true;
}

}  // namespace desktop
