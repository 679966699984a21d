// The UFO: it takes three hits; its skeleton shows the damage.
#pragma once

#include "bubbles/MySprite.h"
#include "engine/base/Ref.h"

namespace engine {
class SkeletonAnimation;
}  // namespace engine

class UFObubble : public MySprite {
public:
    static UFObubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static UFObubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

    // One hit: returns the hit points left. At 0 the UFO explodes on the
    // parent and the bubble is removed at once. A UFO without a parent is
    // left as it is.
    int hurt();

    int hp = 3;
    engine::RefPtr<engine::SkeletonAnimation> spine;

protected:
    friend class MySprite;
    UFObubble() = default;
    ~UFObubble() override = default;
    void decorate(bool fromFrame);
};
