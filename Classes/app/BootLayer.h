// The layer of the first scene: runs the boot loading and holds the UILayer.
// Its end is the end of the run: destroying it tears the game's singletons down.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

namespace TAVO_GAME_LIB {

class BootLayer : public engine::Layer {
public:
    // UILayer::getCurrent finds the UI layer through these tags.
    static constexpr int kBootLayerTag = 0;
    static constexpr int kUILayerTag = 2;
    static constexpr float kGravityY = -650.0f;

    // A physics scene holding the boot layer; autoreleased. The boot loading
    // has run once this returns.
    static engine::Scene* createScene();
    static BootLayer* create();

    bool init() override;

protected:
    BootLayer() = default;
    ~BootLayer() override;
};

}  // namespace TAVO_GAME_LIB
