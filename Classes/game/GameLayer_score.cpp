// Scoring: points for popped, fallen and volley bubbles with their floating
// texts, the combo counter and its timer, the score label and the star bar
// with the flights of the earned stars.
#include "game/GameLayer.h"

#include <algorithm>
#include <cstdio>

#include "bubbles/MySprite.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/sprite/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "game/PlayLayout.h"
#include "media/SoundEffectManager.h"
#include "models/CacheHelper.h"

using TAVO_GAME_LIB::UserDataManager;

namespace {

using namespace bubble_kind;

using play_layout::kComboResetSec;
constexpr int kMaxComboSound = 13;
constexpr int kStonePoints = 50;
constexpr int kFallenPoints = 120;
constexpr float kScoreTextSize = 36.0f;
constexpr int kStarCount = 3;
constexpr const char* kStarPicture = "img/star2.png";
constexpr const char* kStarBarFillPicture = "img/tiao.png";
// The unearned stars on the bar: pale, a little smaller than a lit one, so
// the lit star covers its mark.
constexpr const char* kStarMarkPicture = "img/star_mark.png";
constexpr float kStarMarkScale = 0.18f;
constexpr const char* kStarBlink = "lizi/starblink.plist";
constexpr const char* kStarBurst = "lizi/star.plist";

// Points of one popped bubble: stones are worth a fixed 50, the rest grow
// with the combo (10, 15, 20, ... as the group's combo step is already counted).
int popPoints(const int kind, const int combo) { return isStone(kind) ? kStonePoints : 5 * combo + 5; }

// Higher combos repeat the last sound: a combo of 20 plays number 13.
int comboSoundNumber(const int combo) { return std::min(combo, kMaxComboSound); }

engine::Color3B scoreColour(const int kind) {
    return kind == kTransparentKind ? engine::Color3B::WHITE : MySprite::getBubbleColor3B(kind);
}

// How far the star bar has got for a score: the stars earned (0-3) and the
// segment being filled with its percentage (segment -1 once all are earned).
struct StarProgress {
    int stars = 0;
    int segment = -1;
    float percent = 0.0f;
};

// Expects ascending thresholds, and reaching one exactly earns its star. With thresholds 1000,
// 3000 and 6000, a score of 1500 gives one star and segment 1 at (1500 - 1000) / (3000 - 1000) =
// 25 percent. The second and third branches cannot divide by zero, since each is entered only when
// its upper threshold lies above its lower one.
StarProgress starProgress(const int score, const int s1, const int s2, const int s3) {
    StarProgress p;
    const auto share = [score](const int from, const int to) {
        return static_cast<float>(score - from) / static_cast<float>(to - from) * 100.0f;
    };
    if (score < s1) {
        p.segment = 0;
        p.percent = share(0, s1);
    } else if (score < s2) {
        p.stars = 1;
        p.segment = 1;
        p.percent = share(s1, s2);
    } else if (score < s3) {
        p.stars = 2;
        p.segment = 2;
        p.percent = share(s2, s3);
    } else {
        p.stars = 3;
    }
    return p;
}

void addParticle(engine::Node* parent, const char* file, const engine::Vec2& position, const float particleScale,
                 const int z) {
    if (!parent) return;
    engine::ParticleSystem* particle = TAVO_GAME_LIB::CacheHelper::createParticleEffect(file);
    if (!particle) return;
    particle->setPosition(position);
    particle->setScale(particleScale);
    // The effect takes itself away when it ends, which is why callers get no pointer back.
    particle->setAutoRemoveOnFinish(true);
    parent->addChild(particle, z);
}

// Falls back to the parent of the first segment when no panel was stored; the result is null if
// neither exists, and callers have to allow for that.
engine::Node* starPanelOf(const GameLayer& layer) {
    if (layer.starPanel) return layer.starPanel;
    return layer.starSegments[0] ? layer.starSegments[0]->getParent() : nullptr;
}

}  // namespace

// --- Combo ---------------------------------------------------------------------

void GameLayer::addComboCount() {
    runRule([](Board& b) { b.addComboCount(); });
}

void GameLayer::showComboUp(const board_outcome::Event& e) {
    // The timer restarts before the sound setting is checked, so muting the game does not change
    // how long a combo lasts.
    resetComboCount();
    if (!UserDataManager::g_bsound_flag) return;
    char sound[32];
    std::snprintf(sound, sizeof sound, "sounds/bomb%d.wav", comboSoundNumber(e.value));
    TAVO_GAME_LIB::SoundEffectManager::getInstance()->playSoundEffect(sound);
}

void GameLayer::resetComboCount() {
    // Dropping the running timer first makes the countdown start again from zero, so each combo
    // step gets the full interval.
    unschedule("update_comboCount");
    schedule([this](float dt) { update_comboCount(dt); }, kComboResetSec, "update_comboCount");
}

void GameLayer::update_comboCount(float) { board.update_comboCount(); }

// --- Points ----------------------------------------------------------------------

void GameLayer::addPoints(const int points) {
    g_nscore += points;
    refreshScore();
}

void GameLayer::effect_cluster_score(MySprite* bubble) {
    // A target carrier scores when its target is freed, not here.
    if (!bubble || bubble->subType == kTargetSubType) return;
    // The combo is read at the moment of the pop. Delayed pops whose worth was settled earlier use
    // the overload that takes the points instead.
    effect_cluster_score(bubble, popPoints(bubble->kind, board.comboCount));
}

// Does not look at the target subtype, unlike the version above; a caller that wants no score
// passes 0, which shows no text and adds nothing. The text goes into the bubble layer because the
// bubble's position is measured there.
void GameLayer::effect_cluster_score(MySprite* bubble, const int points) {
    if (!bubble || points <= 0) return;
    showFloatingScore(bubbleLayer, bubble->getPosition(), std::to_string(points), scoreColour(bubble->kind));
    addPoints(points);
}

void GameLayer::effect_clusteringsuccess(engine::Node* node) {
    auto* bubble = dynamic_cast<MySprite*>(node);
    // Umbrellas are left alone entirely: they neither score nor die here.
    if (!bubble || isUmbrella(bubble->kind)) return;
    effect_cluster_score(bubble);
    bubble->die();
}

void GameLayer::effect_clusteringsuccess(engine::Node* node, const int points) {
    auto* bubble = dynamic_cast<MySprite*>(node);
    if (!bubble || isUmbrella(bubble->kind)) return;
    // Scoring comes first because it reads the bubble's position and kind, which must happen
    // before the bubble dies.
    effect_cluster_score(bubble, points);
    bubble->die();
}

void GameLayer::remove_bubbleWithEffect(engine::Node*, const engine::Vec2& cell) {
    MySprite* sprite = getBubbleSprite(cell);
    if (!sprite) return;
    // Flips the visibility, so a bubble on show disappears before its pop effect starts, as the
    // delayed group pops do with ToggleVisibility.
    sprite->setVisible(!sprite->isVisible());
    effect_clusteringsuccess(sprite);
}

void GameLayer::effect_cluster_score2(MySprite* bubble) {
    if (!bubble || bubble->subType == kTargetSubType) return;
    effect_cluster_score2(bubble, kFallenPoints);
}

void GameLayer::effect_cluster_score2(MySprite* bubble, const int points) {
    if (!bubble || points <= 0) return;
    // Falling copies are children of the game layer itself, with positions converted to its space,
    // so their text is added here and not to the bubble layer. Using the other parent would
    // misplace it whenever the board is shifted or scaled.
    showFloatingScore(this, bubble->getPosition(), std::to_string(points), scoreColour(bubble->kind));
    addPoints(points);
}

void GameLayer::effect_combo_shooting1(const int points) { addPoints(points); }

void GameLayer::effect_success_linefire(engine::Node*, const int count) {
    if (shotsLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        shotsLabel->setString(text);
    }
    // Adds no points; the bar is only brought in line with the current score.
    init_score_progress1(g_nscore);
}

void GameLayer::refreshScore() {
    if (scoreLabel) scoreLabel->setString(scoreText(g_nscore));
    init_score_progress1(g_nscore);
}

void GameLayer::showFloatingScore(engine::Node* parent, const engine::Vec2& position, const std::string& text,
                                  const engine::Color3B& colour) {
    if (!parent) return;
    engine::Label* label = createStrokeLabel(text, init_strokefont(kScoreTextSize, colour, colour));
    if (!label) return;
    label->setPosition(position);
    // Starts invisible, otherwise the text would stand there in full during the half-second delay
    // before it fades in.
    label->setOpacity(0);
    parent->addChild(label, 3);
    // Both branches of the Spawn last one second: 0.2 waiting and 0.8 rising, against 0.2 fading
    // in, 0.2 holding and 0.6 fading out. The text therefore vanishes as it reaches the top, 1.5
    // seconds after it was made. Change one branch and the other has to follow, or the removal
    // cuts the rise short.
    label->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f),
        engine::Spawn::create(
            engine::Sequence::create(engine::DelayTime::create(0.2f),
                                     engine::MoveTo::create(0.8f, position + engine::Vec2(0.0f, 45.0f))),
            engine::Sequence::create(engine::FadeIn::create(0.2f), engine::DelayTime::create(0.2f),
                                     engine::FadeOut::create(0.6f),
                                     engine::CallFuncN::create([this](engine::Node* node) { remove_score(node); })))));
}

void GameLayer::remove_score(engine::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
}

// --- Star bar ---------------------------------------------------------------------

void GameLayer::init_score_progress1(const int score) {
    // The thresholds come from the level, so without one there is nothing to measure the score
    // against.
    if (!board.hasLevel()) return;
    const LevelInfoData& level = board.level();
    const StarProgress p = starProgress(score, level.star1, level.star2, level.star3);
    // The flag is set before the flight starts, so a star flies once however often the score is
    // refreshed. The three checks are separate rather than chained: a jump from 0 past the second
    // threshold launches two stars in one call. A star is not taken back if the score drops.
    if (p.stars >= 1 && !starEarned[0]) {
        starEarned[0] = true;
        runStarSequence(0);
    }
    if (p.stars >= 2 && !starEarned[1]) {
        starEarned[1] = true;
        runStarSequence(1);
    }
    if (p.stars >= 3 && !starEarned[2]) {
        starEarned[2] = true;
        runStarSequence(2);
    }
    // Updates just the segment now being filled. A segment that was passed keeps its last
    // percentage until its star lands and showLitStar fills it; the segment is -1 once all stars
    // are earned, hence the range check.
    if (p.segment >= 0 && starSegments[p.segment]) starSegments[p.segment]->setPercentage(p.percent);
}

// Accepts 0 to 2 and uses it as an index without checking it.
void GameLayer::runStarSequence(const int star) {
    static const char* const kSounds[kStarCount] = {"sounds/star1.wav", "sounds/star2.wav", "sounds/star3.wav"};
    // These must match the last three edges in load_starBar, where the lit markers sit; otherwise
    // a star lands beside its marker.
    static const float kLandingX[kStarCount] = {-50.0f, 40.0f, 130.0f};
    playSound(kSounds[star]);
    // Captures by value because it normally runs about 0.9 seconds later, after this method has
    // returned.
    const auto landed = [this, star] {
        if (star == 0) callBack_ShowStar1();
        if (star == 1) callBack_ShowStar2();
        if (star == 2) callBack_ShowStar3();
    };
    engine::Node* panel = starPanelOf(*this);
    engine::Sprite* sprite = panel ? engine::Sprite::create(kStarPicture) : nullptr;
    if (!sprite) {
        // Nothing to fly: the bar still ends lit.
        landed();
        return;
    }
    flyingStars[star] = sprite;
    sprite->setPosition(60.0f, -300.0f);
    sprite->setScale(0.45f);
    panel->addChild(sprite, 4);
    // The sparkle is a child of the star, so it travels and shrinks with it, and its position is
    // measured in the star's own space.
    addParticle(sprite, kStarBlink, engine::Vec2(180.0f, 350.0f), 2.0f, 100);
    // Four pulses of 0.15 seconds swing the size around the starting 0.45, then a 0.3 second
    // flight brings it to 0.2, the scale of the lit marker. The star is not removed afterwards, so
    // it rests over the marker that appears beneath it.
    sprite->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.15f, 0.54f), engine::ScaleTo::create(0.15f, 0.405f),
        engine::ScaleTo::create(0.15f, 0.3825f), engine::ScaleTo::create(0.15f, 0.405f),
        engine::Spawn::create(engine::MoveTo::create(0.3f, engine::Vec2(kLandingX[star], 0.0f)),
                              engine::ScaleTo::create(0.3f, 0.2f)),
        engine::CallFunc::create(landed)));
}

// Marker and segment are checked separately, since load_starBar may have created only one of them.
// The burst uses the marker's position because both are children of the panel.
void GameLayer::showLitStar(const int star) {
    if (engine::Node* marker = starMarkers[star]) {
        addParticle(starPanelOf(*this), kStarBurst, marker->getPosition(), 1.0f, 5);
        marker->setVisible(true);
    }
    if (starSegments[star]) starSegments[star]->setPercentage(100.0f);
}

void GameLayer::callBack_ShowStar1() { showLitStar(0); }

void GameLayer::callBack_ShowStar2() { showLitStar(1); }

void GameLayer::callBack_ShowStar3() { showLitStar(2); }

// A million or more still gets the one separator before the last three digits.
std::string GameLayer::scoreText(const int score) {
    char text[32];
    if (score < 1000) {
        std::snprintf(text, sizeof text, "%d", score);
    } else {
        // The remainder is padded to three digits, so 5042 becomes 5,042 and not 5,42; 1234567
        // becomes 1234,567.
        std::snprintf(text, sizeof text, "%d,%03d", score / 1000, score % 1000);
    }
    return text;
}

void GameLayer::load_starBar(engine::Node* panel) {
    if (!panel) return;
    starPanel = panel;
    // The segments run between the points where the flying stars land (their
    // last move ends at x = -50, 40 and 130 in the panel), the first one from
    // the bar's left end; each lit-star marker sits at its segment's end.
    constexpr float kEdges[4] = {-140.0f, -50.0f, 40.0f, 130.0f};
    constexpr float kSegmentHeight = 18.0f;
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* fill = engine::Sprite::create(kStarBarFillPicture);
        // The remaining segments use the same picture, so the loop gives up here. Their slots stay
        // unfilled, which the code that uses them checks for.
        if (!fill) break;  // the texture cache has logged the missing picture
        engine::ProgressTimer* segment = engine::ProgressTimer::create(fill);
        if (!segment) break;
        const engine::Size fillSize = fill->getContentSize();
        segment->setType(engine::ProgressTimer::Type::Bar);
        // Midpoint at the left edge and change along x only: the bar grows from left to right at
        // full height.
        segment->setMidpoint(engine::Vec2(0.0f, 0.5f));
        segment->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
        segment->setPercentage(0.0f);
        segment->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Stretches the picture to its stretch of the bar. Each one is 90 wide, so a picture 180
        // by 36 would be scaled by 0.5 both ways. A picture without size keeps its scale, which
        // avoids dividing by zero.
        if (fillSize.width > 0.0f && fillSize.height > 0.0f)
            segment->setScale((kEdges[i + 1] - kEdges[i]) / fillSize.width, kSegmentHeight / fillSize.height);
        // The anchor is the centre, so the segment goes halfway between its edges: the first at
        // (-140 - 50) / 2 = -95.
        segment->setPosition(0.5f * (kEdges[i] + kEdges[i + 1]), 0.0f);
        panel->addChild(segment, 1);
        starSegments[i] = segment;

        // The layers build up from the fill at 1 through the pale mark at 2 and the lit marker at
        // 3 to the flying star at 4, so each later stage covers the one before.
        if (engine::Sprite* mark = engine::Sprite::create(kStarMarkPicture)) {
            mark->setScale(kStarMarkScale);
            mark->setPosition(kEdges[i + 1], 0.0f);
            panel->addChild(mark, 2);
            starMarks[i] = mark;
        }
        if (engine::Sprite* marker = engine::Sprite::create(kStarPicture)) {
            marker->setScale(0.2f);
            marker->setPosition(kEdges[i + 1], 0.0f);
            // Stays hidden until its star lands; showLitStar turns it on.
            marker->setVisible(false);
            panel->addChild(marker, 3);
            starMarkers[i] = marker;
        }
    }
}
