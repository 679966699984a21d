#include "Bot.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "pages/GameLayerPage.h"
#include "ui/UILayer.h"
#include "ui/UIPage.h"

namespace desktop {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A swap must gain at least this much to be worth the turn it costs.
constexpr double kSwapGain = 50.0;
constexpr int kCoveredWaitFrames = 90;
// A booster is scarce: it is armed when it frees about a target more.
constexpr double kBoosterGain = 5000.0;

uint64_t splitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

GameLayer* runningLayer() {
    TAVO_GAME_LIB::UILayer* ui = TAVO_GAME_LIB::UILayer::getCurrent();
    TAVO_GAME_LIB::GameLayerPage* page = ui ? ui->getGameLayerPage() : nullptr;
    return page ? page->getGameLayer() : nullptr;
}

// A page above the play page (a hint, a dialog) has the screen.
bool isPlayPageCovered() {
    TAVO_GAME_LIB::UILayer* ui = TAVO_GAME_LIB::UILayer::getCurrent();
    TAVO_GAME_LIB::GameLayerPage* page = ui ? ui->getGameLayerPage() : nullptr;
    if (!page || page->getParent() != ui->getPageRoot()) return false;
    for (const engine::Node* node : ui->getPageRoot()->getChildren()) {
        if (node == page) continue;
        if (dynamic_cast<const TAVO_GAME_LIB::UIPage*>(node) && node->getLocalZOrder() >= page->getLocalZOrder()) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool botSkillByName(const std::string& name, BotSkill& out) {
    // The strong player aims exactly and always takes the best landing; the
    // others stand for players who miss by a degree or two and see less.
    static const BotSkill kSkills[] = {
        {"strong", 0.0f, 0.0f, 1},
        {"average", 0.7f, 0.25f, 3},
        {"weak", 1.6f, 0.5f, 5},
    };
    for (const BotSkill& skill : kSkills) {
        if (skill.name == name) {
            out = skill;
            return true;
        }
    }
    return false;
}

Autoplayer::Autoplayer(BotSkill skill, const uint64_t seed) : _skill(std::move(skill)) { reset(seed); }

void Autoplayer::reset(const uint64_t seed) {
    _rng = seed ^ 0x5DEECE66Dull;
    _shotsFired = 0;
    _swappedAtShotsLeft = -1;
    _boosterAtShotsLeft = -1;
    _idleFrames = 0;
    _coveredFrames = 0;
}

double Autoplayer::nextUniform() { return static_cast<double>(splitMix(_rng) >> 11) * (1.0 / 9007199254740992.0); }

double Autoplayer::nextGaussian() {
    const double u1 = std::max(nextUniform(), 1e-12);
    const double u2 = nextUniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

bool Autoplayer::isWaitingForShot(GameLayer& layer) {
    if (layer.levelResult != 0 || layer.failScheduled || layer.shotsLeft < 1) return false;
    if (!layer.isTouchEnabled() || layer.getrunningtouchAction() != 0) return false;
    // Touches come back on while a shot flies and while the turn settles:
    // wait for the whole turn, as a player waits for the board to calm down.
    for (const char* step : {"resume_game", "update_bubble", "update_floating", "update_checkstate", "update_bLayer"}) {
        if (layer.isScheduled(step)) return false;
    }
    return true;
}

bool Autoplayer::armBoosterIfBetter(GameLayer& layer, const std::vector<BotShot>& shots, BotInput& input) {
    if (layer.leftPropArmed || layer.rightPropArmed || _boosterAtShotsLeft == layer.shotsLeft) return false;
    const double now = shots.empty() ? -1e18 : shots.front().value;
    for (const bool left : {true, false}) {
        engine::Sprite* button = left ? layer.leftPropButton : layer.rightPropButton;
        if (!button || !layer.isPropButtonEnabled(left)) continue;
        const int kind = GameLayer::propShotKind(left ? layer.leftPropType : layer.rightPropType);
        if (kind < 0) continue;
        const std::vector<BotShot> boosted = planBotShots(layer, kind);
        if (boosted.empty() || boosted.front().value < now + kBoosterGain) continue;
        // A tap on the button arms it; the next turn's plan flies its shot.
        _boosterAtShotsLeft = layer.shotsLeft;
        const engine::Vec2 at = layer.convertToWorldSpace(button->getPosition());
        input.botTouchDown(at);
        input.botTouchUp(at);
        return true;
    }
    return false;
}

const BotShot* Autoplayer::pick(const std::vector<BotShot>& shots) {
    if (shots.empty()) return nullptr;
    if (_skill.weakChoiceDepth <= 1 || nextUniform() >= _skill.weakChoiceShare) return &shots.front();
    // A weaker player sees one of the better landings, never a deadly one.
    int depth = 0;
    while (depth < _skill.weakChoiceDepth && depth < static_cast<int>(shots.size()) && !shots[depth].deadly) ++depth;
    if (depth == 0) return &shots.front();
    return &shots[static_cast<std::size_t>(nextUniform() * depth) % static_cast<std::size_t>(depth)];
}

engine::Vec2 Autoplayer::withAimError(const GameLayer& layer, const BotShot& shot) {
    if (_skill.aimErrorDeg <= 0.0f) return shot.touch;
    const double error = nextGaussian() * _skill.aimErrorDeg * kPi / 180.0;
    const engine::Vec2 from(layer.launchX, layer.launchY);
    const engine::Vec2 arm = shot.touch - from;
    const double c = std::cos(error);
    const double s = std::sin(error);
    return from + engine::Vec2(static_cast<float>(arm.x * c - arm.y * s), static_cast<float>(arm.x * s + arm.y * c));
}

bool Autoplayer::beforeFrame(BotInput& input) {
    GameLayer* layer = runningLayer();
    if (layer && layer->levelResult == 0 && isPlayPageCovered()) {
        // A hint or a dialog waits for the player: the back key closes it,
        // as it would for a person after reading it.
        if (++_coveredFrames % kCoveredWaitFrames != 0) return false;
        input.botKey(engine::KeyCode::KEY_BACK);
        return true;
    }
    _coveredFrames = 0;
    if (!layer || !g_LevelInfoData || !isWaitingForShot(*layer)) {
        _idleFrames = 0;
        return false;
    }
    std::vector<BotShot> shots = planBotShots(*layer, layer->currentKind);
    if (armBoosterIfBetter(*layer, shots, input)) return true;
    // The swap is worth it when the next bubble lands clearly better.
    if (!layer->switchMode && layer->shotsLeft > 1 && layer->nextKind != layer->currentKind &&
        _swappedAtShotsLeft != layer->shotsLeft) {
        const std::vector<BotShot> swapped = planBotShots(*layer, layer->nextKind);
        const double now = shots.empty() ? -1e18 : shots.front().value;
        if (!swapped.empty() && swapped.front().value > now + kSwapGain) {
            _swappedAtShotsLeft = layer->shotsLeft;
            input.botKey(engine::KeyCode::KEY_SWAP);
            return true;
        }
    }
    const BotShot* best = pick(shots);
    if (!best) {
        // Nothing in the fan lands (a full board): aim straight up.
        if (++_idleFrames == 1) engine::log("BOT: no landing found; firing straight up");
        BotShot up;
        up.touch = engine::Vec2(layer->launchX, layer->launchY + 300.0f);
        shots.push_back(up);
        best = &shots.back();
    }
    const engine::Vec2 touch = withAimError(*layer, *best);
    input.botTouchDown(touch);
    input.botTouchUp(touch);
    ++_shotsFired;
    return true;
}

}  // namespace desktop
