// The root of a running node tree; sized to the visible area.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    // A scene that carries a gravity vector (design units per second²) for
    // code that simulates falling; no bodies are simulated by the engine.
    static Scene* createWithPhysics();

    bool init() override;

    bool isPhysicsEnabled() const { return _physicsEnabled; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    const Vec2& getGravity() const { return _gravity; }

protected:
    Scene() = default;

    bool _physicsEnabled = false;
    Vec2 _gravity{0.0f, -98.0f};
};

}  // namespace engine
