#include "Bot.h"

#include "engine/sprite/Sprite.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "pages/GameLayerPage.h"
#include "ui/UILayer.h"
#include "ui/UIPage.h"

namespace desktop {

namespace {

constexpr int kCoveredWaitFrames = 90;

// A page above the play page (a hint, a dialog) has the screen.
bool isPlayPageCovered() {
    TAVO_GAME_LIB::UILayer* ui = TAVO_GAME_LIB::UILayer::getCurrent();
    TAVO_GAME_LIB::GameLayerPage* page = ui ? ui->getGameLayerPage() : nullptr;
    return page && page->isCovered();
}

}  // namespace

bool botSkillByName(const std::string& name, BotSkill& out) { return autoplay::skillByName(name, out); }

Autoplayer::Autoplayer(BotSkill skill, const uint64_t seed) : _player(std::move(skill), seed) {}

void Autoplayer::reset(const uint64_t seed) {
    _player.reset(seed);
    _coveredFrames = 0;
}

bool Autoplayer::isWaitingForShot(GameLayer& layer) {
    const Board& board = layer.board;
    if (board.levelResult != 0 || board.failScheduled || board.shotsLeft < 1) return false;
    if (!layer.isTouchEnabled() || layer.getrunningtouchAction() != 0 || layer.isGiftInFlight()) return false;
    // Touches come back on while a shot flies and while the turn settles:
    // wait for the whole turn, as a player waits for the board to calm down.
    for (const char* step : {"resume_game", "update_bubble", "update_floating", "update_checkstate", "update_bLayer"}) {
        if (layer.isScheduled(step)) return false;
    }
    return true;
}

bool Autoplayer::beforeFrame(BotInput& input) {
    GameLayer* layer = TAVO_GAME_LIB::GameLayerPage::runningGameLayer();
    if (layer && layer->board.levelResult == 0 && isPlayPageCovered()) {
        // A hint or a dialog waits for the player: the back key closes it,
        // as it would for a person after reading it.
        if (++_coveredFrames % kCoveredWaitFrames != 0) return false;
        input.botKey(engine::KeyCode::KEY_BACK);
        return true;
    }
    _coveredFrames = 0;
    if (!layer || !g_LevelInfoData || !isWaitingForShot(*layer)) return false;
    const autoplay::Decision decision = _player.decide(layer->board);
    switch (decision.kind) {
        case autoplay::Decision::Kind::None: return false;
        case autoplay::Decision::Kind::Swap: input.botKey(engine::KeyCode::KEY_SWAP); return true;
        case autoplay::Decision::Kind::Arm: {
            engine::Sprite* button = decision.left ? layer->leftPropButton : layer->rightPropButton;
            if (!button) return false;
            const engine::Vec2 at = layer->convertToWorldSpace(button->getPosition());
            input.botTouchDown(at);
            input.botTouchUp(at);
            return true;
        }
        case autoplay::Decision::Kind::Fire:
            input.botTouchDown(decision.touch);
            input.botTouchUp(decision.touch);
            return true;
    }
    return false;
}

}  // namespace desktop
