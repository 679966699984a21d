// One dot of the aiming line. The first dot of the line also serves as the
// probe the preview simulation moves along the path.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/sprite/Sprite.h"
// NOTE: Sprite holds its texture by RefPtr, so the destructor needs the type.
#include "engine/texture/Texture2D.h"

namespace engine {
class SpriteFrame;
}  // namespace engine

class LSprite : public engine::Sprite {
public:
    // Autoreleased dot showing `frame`; null when the frame is null or the
    // sprite cannot be initialised.
    static LSprite* createsprite(engine::SpriteFrame* frame, int kind);
    // The same from the (0, 0, 22, 22) corner of a texture.
    static LSprite* createsprite(engine::Texture2D* texture, int kind);

    int kind = 0;
    engine::Vec2 point;
    // The dot's slot in its array, and the point index once it is drawn.
    int index = -1;

protected:
    LSprite() = default;
    ~LSprite() override = default;
};
