#include "bubbles/MySprite.h"

#include <sys/time.h>

#include "data/UserDataManager.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/texture/SpriteFrame.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/Texture2D.h"
#include "media/SoundEffectManager.h"
#include "models/ResourceDataCache.h"

using TAVO_GAME_LIB::ResourceDataCache;
using TAVO_GAME_LIB::SoundEffectManager;
using TAVO_GAME_LIB::UserDataManager;

namespace {

constexpr const char* kBoomParticle = "lizi/bubble_boom.plist";
constexpr const char* kPopSound = "sounds/BubblePop.wav";
constexpr double kPopSoundGapSec = 0.06;
constexpr float kTextureBubbleSize = 62.0f;

}  // namespace

MySprite* MySprite::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<MySprite>(frame, kind, subType, row, col);
}

MySprite* MySprite::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<MySprite>(texture, kind, subType, row, col);
}

bool MySprite::initBubble(engine::SpriteFrame* frame, int kind_, int subType_, int row_, int col_) {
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
    if (UserDataManager::g_bsound_flag && isTimeOK()) {
        SoundEffectManager::getInstance()->playSoundEffect(kPopSound);
    }
    removeSelf();
}

void MySprite::addBoomParticle(engine::Node* parent, const engine::Color4F& colour) const {
    const engine::ParticleDefinition* model = ResourceDataCache::getInstance()->addParticleModel(kBoomParticle);
    if (!model) {
        return;  // the cache has logged the file
    }
    engine::ParticleDefinition tinted = *model;
    tinted.startColor = colour;
    tinted.endColor = colour;
    engine::ParticleSystem* particle = engine::ParticleSystem::createWithDefinition(tinted);
    if (!particle) {
        return;
    }
    particle->setPosition(getPosition());
    particle->setAutoRemoveOnFinish(true);
    parent->addChild(particle, 2);
}

void MySprite::removeSelf() {
    removeFromParentAndCleanup(true);
}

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
        default: return engine::Color3B::WHITE;
    }
}

double MySprite::getCurrentTime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
}

bool MySprite::isTimeOK() {
    const double now = getCurrentTime();
    if (now - UserDataManager::playMusicCount <= kPopSoundGapSec) {
        return false;
    }
    UserDataManager::playMusicCount = now;
    return true;
}

const char* MySprite::pictureForKind(int kind) {
    switch (kind) {
        case 0: return "bubbles/blue_bubble.png";
        case 1: return "bubbles/red_bubble.png";
        case 2: return "bubbles/yellow_bubble.png";
        case 3: return "bubbles/green_bubble.png";
        case 4: return "bubbles/purple_bubble.png";
        case 5: return "bubbles/green_bubble.png";
        case 6: return "bubbles/lucency.png";
        case 7: return "bubbles/green_bubble.png";
        case 10: return "bubbles/iron.png";
        case 12: return "bubbles/ice.png";
        case 13: return "bubbles/bei.png";
        case 14: return "bubbles/b.png";
        case 63: return "bubbles/nothing.png";
        case 66: return "bubbles/libao.png";
        case 69: return "bubbles/purple_bubble.png";
        case 70: return "bubbles/pink_bubble.png";
        case 81: return "bubbles/lucency.png";
        case 82: return "bubbles/nothing.png";
        case 83: return "bubbles/gongjian.png";
        case 84: return "bubbles/shuazi.png";
        case 85: return "bubbles/heiqiu.png";
        case 86: return "bubbles/brown_bubble.png";
        case 87: return "bubbles/darkblue_bubble.png";
        case 88: return "bubbles/nothing.png";
        case 89: return "bubbles/nothing.png";
        case 90: return "bubbles/g.png";
        case 91: return "bubbles/f.png";
        case 92: return "bubbles/h.png";
        case 100: return "bubbles/nothing.png";
        case 101: return "bubbles/nothing.png";
        case 102: return "bubbles/nothing.png";
        case 103: return "bubbles/nothing.png";
        case 104: return "bubbles/nothing.png";
        case 105: return "bubbles/nothing.png";
        case 106: return "bubbles/nothing.png";
        case 107: return "bubbles/g.png";
        case 108: return "bubbles/nothing.png";
        case 110: return "bubbles/fangdaj.png";
        case 111: return "bubbles/qiqiu.png";
        case 112: return "bubbles/renyi.png";
        case 118: return "bubbles/superEgg.png";
        case 120: return "bubbles/nothing.png";
        case 121: return "bubbles/nothing.png";
        case 300: return "bubbles/blue_bubble.png";
        case 301: return "bubbles/red_bubble.png";
        case 302: return "bubbles/yellow_bubble.png";
        case 303: return "bubbles/green_bubble.png";
        default: return nullptr;  // 11, 26, 65, 72 and kinds no level uses
    }
}

namespace {

// The pictures a bubble can be re-skinned to: the launcher's colours and the
// booster shots.
bool hasSwapPicture(int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 69: case 70: case 85: case 86: case 87:
        case 14: case 90: case 91: case 92:
            return true;
        default:
            return false;
    }
}

}  // namespace

void MySprite::swap_texture(int kind, MySprite* bubble) {
    if (!bubble) {
        return;
    }
    bubble->kind = kind;
    if (hasSwapPicture(kind)) {
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(pictureForKind(kind))) {
            bubble->setSpriteFrame(frame);
        }
    }
    bubble->removeAllChildrenWithCleanup(true);
}
