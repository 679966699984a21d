/*
 * Keeps the UFO's hit points and matches its skeleton to them. hurt() takes one point per call:
 * the first two hits change the looping animation, and the third replaces the bubble with a wreck
 * on the parent. die() skips the counting and goes straight to the explosion. Both leave a bubble
 * without a parent untouched.
 */
#include "bubbles/UFObubble.h"

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/CacheHelper.h"

namespace {

constexpr float kUfoScale = 0.4f;

// Loops `next` once the entry's animation completes. Nothing is chained to an
// entry the skeleton could not start.
void loopAfter(engine::SkeletonAnimation* skeleton, engine::skeleton::TrackEntry* entry, const char* next) {
    if (!entry) {
        return;
    }
    // The lambda keeps `next` as a bare pointer, so the text must outlive the listener; hurt()
    // passes string literals.
    skeleton->setTrackCompleteListener(entry, [skeleton, next](engine::skeleton::TrackEntry*) {
        skeleton->setAnimation(0, next, true);
    });
}

// The wreck left on the parent by the last hit: the hit animation, then the
// explosion, then it goes away.
void addWreck(engine::Node* parent, const engine::Vec2& position) {
    engine::SkeletonAnimation* wreck = TAVO_GAME_LIB::CacheHelper::createSpineEffect("UFO", "chiqiu_04", false);
    engine::skeleton::TrackEntry* hit = wreck->getCurrent(0);
    if (!hit) {
        return;  // no skeleton to play: an empty node would stay for good
    }
    wreck->setScale(kUfoScale);
    wreck->setPosition(position);
    // The stages are chained by listeners: the end of the hit starts the blast, and the end of the
    // blast removes the node. If the blast cannot start, no second completion would come, so the
    // node is removed right there.
    wreck->setTrackCompleteListener(hit, [wreck](engine::skeleton::TrackEntry*) {
        engine::skeleton::TrackEntry* blast = wreck->setAnimation(0, "baozha_05", false);
        if (!blast) {
            wreck->removeFromParentAndCleanup(true);
            return;
        }
        wreck->setTrackCompleteListener(blast, [wreck](engine::skeleton::TrackEntry*) {
            wreck->removeFromParentAndCleanup(true);
        });
    });
    parent->addChild(wreck, 8, 8);
}

}  // namespace

UFObubble* UFObubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<UFObubble>(frame, kind, subType, row, col);
}

UFObubble* UFObubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<UFObubble>(texture, kind, subType, row, col);
}

// The damage is not passed on: hp is not among the arguments.
MySprite* UFObubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void UFObubble::decorate(bool) {
    spine = TAVO_GAME_LIB::CacheHelper::createSpineEffect("UFO", "fangdasuxiao_01", true);
    spine->setScale(kUfoScale);
    spine->setPosition(centre());
    addChild(spine.get(), 8, 8);
}

int UFObubble::hurt() {
    engine::Node* parent = getParent();
    if (!parent) {
        return hp;
    }
    --hp;
    // From 3 points, the first hit leaves 2 and ends in the "bianse_02" loop, the second leaves 1
    // and ends in "yaobai_03"; "chiqiu_04" plays once before either.
    if (hp == 2 || hp == 1) {
        if (spine) {
            loopAfter(spine.get(), spine->setAnimation(0, "chiqiu_04", false), hp == 2 ? "bianse_02" : "yaobai_03");
        }
        return hp;
    }
    if (hp <= 0) {
        hp = 0;
        // The wreck hangs on the parent because the bubble, with its own skeleton, goes on the
        // next line. The position is read while the bubble is still in place.
        addWreck(parent, getPosition());
        removeSelf();
    }
    return hp;
}

void UFObubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    hp = 0;
    engine::SkeletonAnimation* blast = TAVO_GAME_LIB::CacheHelper::createShowOnceSpineEffect("UFO", "baozha_05");
    blast->setScale(kUfoScale);
    blast->setPosition(getPosition());
    parent->addChild(blast, 8, 8);
    removeSelf();
}
