// The cloud bubble, drawn by its looping cloud animation.
#pragma once

#include "bubbles/MySprite.h"

class CloudBubble : public MySprite {
public:
    static CloudBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static CloudBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

protected:
    friend class MySprite;
    CloudBubble() = default;
    ~CloudBubble() override = default;
    // Hides the base decorate instead of overriding it: createBubble calls it on the concrete
    // class, so the signature must stay callable with one bool or the factories stop compiling.
    void decorate(bool fromFrame);
};
