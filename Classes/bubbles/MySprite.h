// The sprite of every bubble on the board and in the launcher, the base of the
// twenty special bubble classes. It carries a copy of its cell's kind,
// modifier, row and column.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/sprite/Sprite.h"
// NOTE: Sprite holds its texture by RefPtr, so a subclass's destructor needs
// the complete type.
#include "engine/texture/Texture2D.h"

namespace engine {
class Label;
class SpriteFrame;
}  // namespace engine

namespace TAVO_GAME_LIB {
class AniPlayer;
}  // namespace TAVO_GAME_LIB

class MySprite : public engine::Sprite {
public:
    // Initialises from `frame`, stores the four integers and returns the
    // bubble autoreleased; null when the sprite cannot be initialised.
    static MySprite* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    // The same from the (0, 0, 62, 62) corner of a texture.
    static MySprite* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    // A new autoreleased bubble of the same class, from the frame shown now,
    // with the same kind, subType, row and col (so the same decorations).
    virtual MySprite* clone();
    // Plays the class's death effect on the parent at the bubble's position and
    // removes the bubble with cleanup; nothing happens without a parent.
    virtual void die();

    // Effect colours of the ordinary colours; white for every other kind,
    // transparent black (4-float) for the colour changers 120 and 121.
    static engine::Color4F getBubbleColor(int kind);
    static engine::Color3B getBubbleColor3B(int kind);
    // Wall-clock seconds with microseconds, or the installed time source.
    static double getCurrentTime();
    // Tests install a clock of their own so the pop-sound gap doesn't depend on
    // how fast the machine runs; null restores the wall clock.
    using TimeSource = double (*)();
    static void setTimeSource(TimeSource source);
    // True when more than 0.06 s passed since it last returned true; keeps many
    // bubbles popping in one instant from playing the pop sound many times.
    static bool isTimeOK();

    // Sprite-frame name of a kind's picture, or null for kinds drawn without
    // one (11, 26, 65, 72 and unknown kinds).
    static const char* pictureForKind(int kind);
    // The bubble of the class a kind uses, with the kind's picture from the
    // sprite-frame cache and its creation decorations; null for kinds without
    // a picture. Board-only set-up (scales, kind 6/88/101/103/104 effects,
    // layer flags, modifier pictures) is left to the board builder.
    static MySprite* createForKind(int kind, int subType, int row, int col);
    // Gives `bubble` the kind and that kind's picture (kinds 0-3, 69, 70, 85,
    // 86, 87, 14, 90, 91, 92; any other kind keeps its frame) and removes all
    // of its children. The play layer's swap_texture forwards here.
    static void swap_texture(int kind, MySprite* bubble);

    int kind = -1;
    int subType = -1;
    int row = -1;
    int col = -1;
    // While a shot flies: the shot's position in the previous frame.
    engine::Vec2 lastPosition{-1.0f, -1.0f};

protected:
    MySprite() = default;
    ~MySprite() override = default;

    // Shared body of the factories of every class: `Bubble` supplies a
    // default constructor and a non-virtual decorate(bool fromFrame).
    template <class Bubble>
    static Bubble* createBubble(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    template <class Bubble>
    static Bubble* createBubble(engine::Texture2D* texture, int kind, int subType, int row, int col);
    bool initBubble(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    bool initBubble(engine::Texture2D* texture, int kind, int subType, int row, int col);
    // Creation decoration; `fromFrame` tells the sprite-frame factory from
    // the texture one. The base class has none.
    void decorate(bool) {}

    // Centre of the bubble in its own space, where decorations sit.
    engine::Vec2 centre() const;
    // A player of the frame-animation class (key-frame effects 7926), looping
    // by default; null when the class has no frame animation.
    static TAVO_GAME_LIB::AniPlayer* createAniPlayer(const char* className, int action);
    // A death animation on `parent` at the bubble's position that removes
    // itself when its action ends.
    void addDeathAnimation(engine::Node* parent, const char* className, int action, int z, int tag) const;
    // A particle effect of `file` on `parent` at the bubble's position (z 2)
    // that removes itself when finished; `colour` replaces the start and end
    // colours of the file when given.
    void addDeathParticle(engine::Node* parent, const char* file, const engine::Color4F* colour) const;
    // The pop of an ordinary bubble: "lizi/bubble_boom.plist" in `colour`.
    void addBoomParticle(engine::Node* parent, const engine::Color4F& colour) const;
    // The turn counter of the counting bubbles: `label` shows `step`, made
    // (centred, z 1, tag 1111) unless it is still this bubble's child.
    void showCounter(engine::RefPtr<engine::Label>& label, int step);
    // The pop sound, when sound is on; callers decide about throttling.
    static void playPopSound();
    // Removes the bubble from its parent with cleanup.
    void removeSelf();
};

template <class Bubble>
Bubble* MySprite::createBubble(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    auto* bubble = new Bubble();
    if (!bubble->initBubble(frame, kind, subType, row, col)) {
        bubble->release();
        return nullptr;
    }
    bubble->autorelease();
    bubble->decorate(true);
    return bubble;
}

template <class Bubble>
Bubble* MySprite::createBubble(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    auto* bubble = new Bubble();
    if (!bubble->initBubble(texture, kind, subType, row, col)) {
        bubble->release();
        return nullptr;
    }
    bubble->autorelease();
    bubble->decorate(false);
    return bubble;
}
