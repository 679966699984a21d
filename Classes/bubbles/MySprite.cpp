/*
 * Provides the construction, effects, colours and sound timing that the bubble classes share. A
 * factory initialises the sprite, stores the cell values and then decorates. At death the effects
 * go on the parent, since they must outlive the bubble, and removal comes last. The sound gap is
 * kept in UserDataManager::playMusicCount, one stamp shared by all bubbles.
 */
#include "bubbles/MySprite.h"

#include <sys/time.h>

#include <cstdio>

#include "data/UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/text/Label.h"
#include "engine/texture/SpriteFrame.h"
#include "engine/texture/Texture2D.h"
#include "media/SoundEffectManager.h"
#include "models/AniPlayer.h"
#include "models/ResourceDataCache.h"
#include "ui/ScenesHelper.h"

using TAVO_GAME_LIB::ResourceDataCache;
using TAVO_GAME_LIB::SoundEffectManager;
using TAVO_GAME_LIB::UserDataManager;

namespace {

constexpr const char* kBoomParticle = "lizi/bubble_boom.plist";
constexpr const char* kPopSound = "sounds/BubblePop.wav";
constexpr double kPopSoundGapSec = 0.06;
// Side in pixels of the square cut from the texture's origin, whatever the texture's full size.
constexpr float kTextureBubbleSize = 62.0f;
constexpr const char* kCounterFont = "fonts/Banzai_Jua_Maru_011.ttf";
constexpr float kCounterFontSize = 36.0f;
constexpr int kCounterZ = 1;
constexpr int kCounterTag = 1111;
// Key-frame effect mask every bubble animation is played with.
constexpr int kKeyFrameEffects = 7926;

}  // namespace

MySprite* MySprite::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<MySprite>(frame, kind, subType, row, col);
}

MySprite* MySprite::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<MySprite>(texture, kind, subType, row, col);
}

bool MySprite::initBubble(engine::SpriteFrame* frame, int kind_, int subType_, int row_, int col_) {
    // The null check comes first, so a failed frame lookup ends in a null bubble. The cell fields
    // are written only after the sprite is ready and stay at -1 on failure.
    if (!frame || !initWithSpriteFrame(frame)) {
        return false;
    }
    kind = kind_;
    subType = subType_;
    row = row_;
    col = col_;
    return true;
}

bool MySprite::initBubble(engine::Texture2D* texture, int kind_, int subType_, int row_, int col_) {
    if (!texture || !initWithTexture(texture, engine::Rect(0, 0, kTextureBubbleSize, kTextureBubbleSize), false)) {
        return false;
    }
    kind = kind_;
    subType = subType_;
    row = row_;
    col = col_;
    return true;
}

MySprite* MySprite::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void MySprite::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    addBoomParticle(parent, getBubbleColor(kind));
    // Checked in this order so that a muted game does not use up the gap.
    if (UserDataManager::g_bsound_flag && isTimeOK()) {
        SoundEffectManager::getInstance()->playSoundEffect(kPopSound);
    }
    // Must stay last: the parent may hold the final reference, and the effect above still reads
    // this bubble's position.
    removeSelf();
}

// Half the content size, so a bubble of 62 by 62 yields (31, 31). Decorations use it as their
// position because they are children in the bubble's own space.
engine::Vec2 MySprite::centre() const {
    const engine::Size& size = getContentSize();
    return engine::Vec2(size.width * 0.5f, size.height * 0.5f);
}

TAVO_GAME_LIB::AniPlayer* MySprite::createAniPlayer(const char* className, int action) {
    TAVO_GAME_LIB::Animation* animation = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName(className);
    if (!animation) {
        // A missing animation costs only the effect: callers test for null and carry on, so a
        // bubble still dies without it.
        engine::logOnce("BUBBLES: [%s] no frame animation, effect skipped", className);
        return nullptr;
    }
    return TAVO_GAME_LIB::AniPlayer::create(animation, action, kKeyFrameEffects);
}

void MySprite::addDeathAnimation(engine::Node* parent, const char* className, int action, int z, int tag) const {
    TAVO_GAME_LIB::AniPlayer* player = createAniPlayer(className, action);
    if (!player) {
        return;
    }
    // The player becomes a sibling of the bubble, so it takes the bubble's position in the
    // parent's space, not centre().
    player->setPosition(getPosition());
    // The callback is stored in the player itself, so it captures a plain pointer; a counted one
    // would make the player keep itself alive.
    player->actionOverCallback = [player]() { player->removeFromParentAndCleanup(true); };
    parent->addChild(player, z, tag);
}

void MySprite::addDeathParticle(engine::Node* parent, const char* file, const engine::Color4F* colour) const {
    const engine::ParticleDefinition* model = ResourceDataCache::getInstance()->addParticleModel(file);
    if (!model) {
        return;  // the cache has logged the file
    }
    // Works on a copy because the model belongs to the cache; recolouring it in place would tint
    // later effects made from the same file.
    engine::ParticleDefinition settings = *model;
    if (colour) {
        settings.startColor = *colour;
        settings.endColor = *colour;
    }
    engine::ParticleSystem* particle = engine::ParticleSystem::createWithDefinition(settings);
    if (!particle) {
        return;
    }
    particle->setPosition(getPosition());
    // Nothing else keeps track of the particle node, so it has to leave the parent by itself.
    particle->setAutoRemoveOnFinish(true);
    parent->addChild(particle, 2);
}

void MySprite::addBoomParticle(engine::Node* parent, const engine::Color4F& colour) const {
    addDeathParticle(parent, kBoomParticle, &colour);
}

void MySprite::showCounter(engine::RefPtr<engine::Label>& label, int step) {
    // Sixteen characters hold the longest 32-bit value, -2147483648, which takes 11 plus the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", step);
    // The caller's reference can outlive the label's place in the tree, for example after
    // swap_texture has removed all children. Such a label has another parent or none, so a new one
    // is made instead of updating text nobody sees.
    if (label && label->getParent() == this) {
        label->setString(text);
        return;
    }
    label = engine::Label::createWithTTF(text, kCounterFont, kCounterFontSize);
    if (label) {
        label->setPosition(centre());
        addChild(label.get(), kCounterZ, kCounterTag);
    }
}

void MySprite::playPopSound() {
    if (UserDataManager::g_bsound_flag) {
        SoundEffectManager::getInstance()->playSoundEffect(kPopSound);
    }
}

void MySprite::removeSelf() {
    removeFromParentAndCleanup(true);
}

// Tints for the particles, darker for some kinds than the getBubbleColor3B table: kind 0 is (6,
// 183, 190) here and (102, 251, 250) there. Change the two separately.
engine::Color4F MySprite::getBubbleColor(int kind) {
    switch (kind) {
        case 0: return engine::Color4F(engine::Color3B(6, 183, 190));
        case 1: return engine::Color4F(1.0f, 0.0f, 0.0f, 1.0f);
        case 2: return engine::Color4F(engine::Color3B(254, 247, 68));
        case 3: return engine::Color4F(0.0f, 1.0f, 0.0f, 1.0f);
        case 69: return engine::Color4F(engine::Color3B(198, 112, 246));
        case 70: return engine::Color4F(engine::Color3B(255, 0, 255));
        case 87: return engine::Color4F(engine::Color3B(22, 112, 241));
        case 120:
        case 121: return engine::Color4F(0.0f, 0.0f, 0.0f, 0.0f);
        default: return engine::Color4F(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

engine::Color3B MySprite::getBubbleColor3B(int kind) {
    switch (kind) {
        case 0: return engine::Color3B(102, 251, 250);
        case 1: return engine::Color3B(252, 134, 150);
        case 2: return engine::Color3B(254, 247, 68);
        case 3: return engine::Color3B(133, 250, 134);
        case 69: return engine::Color3B(198, 112, 246);
        case 70: return engine::Color3B(255, 0, 255);
        case 87: return engine::Color3B(22, 112, 241);
        // Kinds 120 and 121 also end up here as white, since this colour type has no alpha to make
        // them transparent.
        default: return engine::Color3B::WHITE;
    }
}

namespace {
MySprite::TimeSource g_timeSource = nullptr;
}  // namespace

void MySprite::setTimeSource(const TimeSource source) { g_timeSource = source; }

double MySprite::getCurrentTime() {
    // An installed source replaces the clock for isTimeOK as well, which reads its time through
    // this method.
    if (g_timeSource) return g_timeSource();
    timeval now{};
    gettimeofday(&now, nullptr);
    // Joins both parts into one number: 5 s and 250000 microseconds give 5.25.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
}

bool MySprite::isTimeOK() {
    const double now = getCurrentTime();
    // With the last accepted time at 10.00, a call at 10.05 is refused and one at 10.07 is
    // accepted and stored. A refused call leaves the stamp alone, so a steady stream of pops still
    // sounds at intervals.
    if (now - UserDataManager::playMusicCount <= kPopSoundGapSec) {
        return false;
    }
    UserDataManager::playMusicCount = now;
    return true;
}
