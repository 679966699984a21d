// The virus: after `step` turns it infects a neighbour, unless something
// stops it; its counter shows the turns left.
#pragma once

#include "bubbles/MySprite.h"
#include "engine/base/Ref.h"

namespace engine {
class Label;
class SkeletonAnimation;
}  // namespace engine

class VirusBubble : public MySprite {
public:
    static VirusBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static VirusBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

    // Shows `step` on the counter label, creating it on the first call.
    void updateStep();
    // The virus goes still for good: its skeleton loops the stopped animation
    // and the counter goes away.
    void stopInfect();

    int step = 5;
    // Retained, so a bubble stripped of its children (a re-skin) can still be
    // asked safely; the label counts only while it is this bubble's child.
    engine::RefPtr<engine::Label> stepLabel;
    engine::RefPtr<engine::SkeletonAnimation> spine;
    bool stopped = false;

protected:
    friend class MySprite;
    VirusBubble() = default;
    ~VirusBubble() override = default;
    void decorate(bool fromFrame);
};
