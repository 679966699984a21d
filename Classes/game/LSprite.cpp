/*
 * Builds aiming-line dots from a sprite frame or a texture. Both factories reject null, initialise
 * the sprite, store its kind and hand it over autoreleased, so a caller that keeps a dot must
 * retain or parent it.
 */
#include "game/LSprite.h"

#include "engine/texture/SpriteFrame.h"

namespace {

constexpr float kDotTextureSize = 22.0f;

}  // namespace

LSprite* LSprite::createsprite(engine::SpriteFrame* frame, const int kind) {
    if (!frame) return nullptr;
    auto* dot = new LSprite();
    if (!dot->initWithSpriteFrame(frame)) {
        // Initialisation failed before autorelease(), so the reference from new is dropped here.
        dot->release();
        return nullptr;
    }
    dot->kind = kind;
    dot->autorelease();
    return dot;
}

LSprite* LSprite::createsprite(engine::Texture2D* texture, const int kind) {
    if (!texture) return nullptr;
    auto* dot = new LSprite();
    if (!dot->initWithTexture(texture, engine::Rect(0, 0, kDotTextureSize, kDotTextureSize), false)) {
        dot->release();
        return nullptr;
    }
    dot->kind = kind;
    dot->autorelease();
    return dot;
}
